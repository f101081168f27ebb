// Object streams holding graph objects: their data-group body, points and
// colours, and the version-gated extended section (colour objects,
// tick-label sources with their string counts, variable records and the
// per-variable section). The input is read object after object as the
// current release and as an older one, each object read is saved again in
// both forms and read back, and then everything is released. A stream the
// library wrote itself must read back without damage, and no graph object,
// data group, variable descriptor, point or stream may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_objects.h"
#include "qn_datagroup.h"
#include "qn_graphobj.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qnkit/graphs/graphobj_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

int unattached()
{
    int n = 0;
    for (VDP *vd = VC_hvdlist; vd; vd = vd->next)
        n++;
    return n;
}

struct Live {
    int32_t dg = VOdgStatistic(99), pt = VOptStatistic(99), st = VOstStatistic(99), sm = VOsmStatistic(99);
    intptr_t groups = reinterpret_cast<intptr_t>(VGdgget(0));
    int vds = unattached();
    bool operator==(const Live &o) const
    {
        return dg == o.dg && pt == o.pt && st == o.st && sm == o.sm && groups == o.groups && vds == o.vds;
    }
};

// Every object read is exercised a little before it is written again:
// cloned (bindings copied) and its data taken once (bindings refreshed).
void visit(VOhandle ob)
{
    if (!VOdgValid(ob))
        return;
    VOhandle copy = VOdgClone(ob);
    VOobDereference(VOobReference(copy));
    gb_refresh(dg_get(ob));
    VOdgForEachVdp(ob, [](VOhandle, VDP *, void *) -> int32_t { return 0; }, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_dg_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    // The releases at which the extended section changes: none in "12.0",
    // six colours and no axis-label records in "10.1", all from "10.1a".
    static const int32_t older[] = {130, 35, 34, 129};
    qnfuzz::read_write_read(data, size, older, sizeof older / sizeof older[0], visit);
    if (!(Live() == before))
        abort();  // something made while reading outlived every holder
    return 0;
}
