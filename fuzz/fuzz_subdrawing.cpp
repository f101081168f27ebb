// Object streams holding sub-drawings: views inline, views by file name,
// older forms (a drawing in place of the view, no dynamic mode, rule flag
// or mappings) and stored mappings. The input is read object after object
// at the current release and at one of the releases whose forms differ,
// with the post-load fix-up on for every other input; each sub-drawing
// read is copied, rotated, mapped and unmapped; everything read is saved
// again in both forms and read back, which must succeed; then all is
// released. Nothing made along the way may outlive its holders, and the
// view pool may name no sub-drawing that is gone.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_objects.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_tables.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vdobject.h"
#include "qn_view.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using qnfuzz::read_write_read;

struct Live {
    int32_t sd = VOsdStatistic(99), dr = VOdrStatistic(99), dq = VOdqStatistic(99),
            st = VOstStatistic(99), sm = VOsmStatistic(99), pt = VOptStatistic(99),
            vd = VOvdStatistic(99), tt = VOttStatistic(99), tx = VOtxStatistic(99),
            xf = VOxfStatistic(99), co = vo_co_live();
    bool operator==(const Live &o) const
    {
        return sd == o.sd && dr == o.dr && dq == o.dq && st == o.st && sm == o.sm && pt == o.pt &&
               vd == o.vd && tt == o.tt && tx == o.tx && xf == o.xf && co == o.co;
    }
};

void exercise(VOhandle ob)
{
    if (VOobType(ob) != VO_SUBDRAWING)
        return;
    VOsdRotate(ob, 1e30);
    VOsdMapVars(ob);
    VOsdGetDsvMapping(ob, 0, nullptr, nullptr);
    if (VOhandle xf = VOsdGetXform(ob))
        VOxfDereference(xf);
    if (VOhandle copy = VOobClone(ob)) {
        VOobReference(copy);
        VOobDereference(copy);
    }
    VOsdUnMapVars(ob);
}

void pool_check(intptr_t, intptr_t value, void *)
{
    VOhandle sd = *reinterpret_cast<const VOhandle *>(value);
    if (sd && !VOsdValid(sd))
        abort();  // the pool names a sub-drawing that is gone
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
        vo_sd_install();
        vf::vf_install();
        // Dynamic objects have their own program (fuzz_dynamic).
        VOfcntblClear(VO_DYNAMIC);
        return true;
    }();
    (void)ready;
    if (size > (1u << 18))
        return 0;
    Live before;
    VOsdEnablePostLoadFixup((int32_t)(size & 1));
    // Older releases: mode, rule flag and mappings come and go at 16 and
    // 32; the view is a drawing below 18, absent at 18, inline from 19.
    static const int32_t older[] = {130, 38, 19, 18, 15, 13};
    read_write_read(data, size, older, sizeof older / sizeof older[0], exercise);
    VThttraverse(VThtget("SdViewPool"), pool_check, nullptr);
    VOsdEnablePostLoadFixup(0);
    VOsdPoolReset();
    // Copies of views with variables keep a work deque until shutdown.
    MGviewcleanup();
    vo_graph_unlink_all();
    if (!(Live() == before))
        abort();  // something made while reading outlived every holder
    return 0;
}
