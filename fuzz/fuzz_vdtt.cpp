// Object streams holding variable-descriptor objects and threshold tables
// (regular, bitset and referencing tables, with datums of every type, the
// objects among them of any installed type): the input is read object
// after object, at the current release and at one of the releases whose
// forms differ, each object read is saved again in both forms and read
// back, then everything is released. A stream the library wrote itself
// must read back without damage, and nothing made along the way (objects,
// descriptors, deques, colour references) may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_objects.h"
#include "qn_datagroup.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_threshold.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using qnfuzz::read_all;
using qnfuzz::read_write_read;
using qnfuzz::release;

intptr_t descriptors()
{
    return reinterpret_cast<intptr_t>(VGvdget(nullptr, 0));
}

struct Live {
    int32_t tt = VOttStatistic(99), vd = VOvdStatistic(99), dq = VOdqStatistic(99),
            co = vo_co_live(), sm = VOsmStatistic(99), st = VOstStatistic(99),
            pt = VOptStatistic(99), dr = VOdrStatistic(99);
    intptr_t vdp = descriptors();
    bool operator==(const Live &o) const
    {
        return tt == o.tt && vd == o.vd && dq == o.dq && co == o.co && sm == o.sm && st == o.st &&
               pt == o.pt && dr == o.dr && vdp == o.vdp;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
        // Dynamic objects read descriptors of their own; their program is
        // fuzz_dynamic.
        VOfcntblClear(VO_DYNAMIC);
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    // The same bytes as a stream of an older release: where the bitset byte
    // of tables and the forms of the descriptor's fields change.
    static const int32_t older[] = {130, 129, 38, 19};
    read_write_read(data, size, older, sizeof older / sizeof older[0]);
    vo_graph_unlink_all();
    if (!(Live() == before))
        abort();  // something made while reading outlived every holder
    return 0;
}
