// Object streams holding dynamic objects with their actions, sources
// (variable-descriptor objects, threshold tables), reference points, paths,
// range variables and attached objects, in both stream forms: the input is
// read object after object with the types installed, at the current release
// and at an older one; each object read is saved again in both forms and
// read back, then everything is released. A stream the library wrote itself
// must read back without damage, and no object made along the way may
// outlive its holders (a dynamic object that no object holds is collected
// first: such an object has no holder by design).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_objects.h"
#include "qn_datagroup.h"
#include "qn_dynamic.h"
#include "qn_graphrec.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_line.h"
#include "qn_text.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_threshold.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using qnfuzz::read_all;
using qnfuzz::read_write_read;
using qnfuzz::release;

// Unattached variable descriptors (the range variables of actions).
int32_t free_descriptors()
{
    int32_t n = 0;
    for (VDP *v = VC_hvdlist; v; v = v->next)
        n++;
    return n;
}

struct Live {
    int32_t vdp = free_descriptors();
    int32_t dy = VOdyStatistic(99), vd = VOvdStatistic(99), tt = VOttStatistic(99),
            pt = VOptStatistic(99), py = VOpyStatistic(99), re = VOreStatistic(99),
            ln = VOlnStatistic(99), tx = VOtxStatistic(99), st = VOstStatistic(99),
            sm = VOsmStatistic(99);
    bool operator==(const Live &o) const
    {
        return vdp == o.vdp && dy == o.dy && vd == o.vd && tt == o.tt && pt == o.pt && py == o.py && re == o.re &&
               ln == o.ln && tx == o.tx && st == o.st && sm == o.sm;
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
        vo_dy_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    // The same bytes as a stream of an older release: the versions at which
    // the reference point mode and range variables (34), the off byte (25)
    // and the erase colour (24) appear, and the old form of references.
    static const int32_t older[] = {34, 33, 25, 24, 23, 40};
    read_write_read(data, size, older, sizeof older / sizeof older[0]);
    vo_graph_unlink_all();
    dy_collect_unattached();
    Live after;
    if (!(after == before)) {
        // an object made while reading outlived every holder
        fprintf(stderr,
                "left alive: descriptors %d, dynamics %d, vd %d, tables %d, points %d, polygons %d, "
                "rectangles %d, lines %d, texts %d, slot tables %d, streams %d\n",
                after.vdp - before.vdp, after.dy - before.dy, after.vd - before.vd, after.tt - before.tt,
                after.pt - before.pt, after.py - before.py, after.re - before.re,
                after.ln - before.ln, after.tx - before.tx, after.st - before.st,
                after.sm - before.sm);
        abort();
    }
    return 0;
}
