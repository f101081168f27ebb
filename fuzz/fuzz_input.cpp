// Object streams holding input objects and input techniques (with their
// points, colours, variable descriptors, template drawings, key strings
// and item lists): read object after object, saved again in both forms
// and read back, then released. No object made along the way may
// outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "qn_drawing.h"
#include "qn_point.h"
#include "qn_stream.h"
#include "qn_technique.h"
#include "qnkit/objects/objects_internal.h"
#include "fuzz_objects.h"
#include "qnkit/input/input_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

struct Live {
    int32_t in = VOinStatistic(99), it = VOitStatistic(99), pt = VOptStatistic(99),
            dr = VOdrStatistic(99), sm = VOsmStatistic(99);
    bool operator==(const Live &o) const
    {
        return in == o.in && it == o.it && pt == o.pt && dr == o.dr && sm == o.sm;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_in_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    static const int32_t older[] = {130, 39};
    qnfuzz::read_write_read(data, size, older, sizeof older / sizeof older[0]);
    vo_graph_unlink_all();
    /* Dynamic objects read on their own belong to nobody. */
    dy_collect_unattached();
    if (!(Live() == before))
        abort();  // an object made while reading outlived every holder
    return 0;
}
