// Object streams holding the graphical object types (points in their
// inline, shared and older forms, lines, fill effects, rectangles,
// polygons, arcs, circles and ellipses): the input is read
// object after object with the types installed, each object read is saved
// again in both forms and read back, then everything is released. A stream
// the library wrote itself must read back without damage, and no object
// made along the way may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "qn_drawing.h"
#include "qn_filleffect.h"
#include "qn_line.h"
#include "qn_arc.h"
#include "qn_circle.h"
#include "qn_ellipse.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_vtext.h"
#include "qn_sftext.h"
#include "qn_graphnode.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qnkit/objects/objects_internal.h"
#include "fuzz_objects.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using qnfuzz::read_all;
using qnfuzz::read_write_read;
using qnfuzz::release;

struct Live {
    int32_t pt = VOptStatistic(99), ln = VOlnStatistic(99), fe = VOfeStatistic(99),
            dr = VOdrStatistic(99), st = VOstStatistic(99), sm = VOsmStatistic(99);
    int32_t re = VOreStatistic(99), py = VOpyStatistic(99), ar = VOarStatistic(99),
            ci = VOciStatistic(99), el = VOelStatistic(99);
    int32_t tx = VOtxStatistic(99), vt = VOvtStatistic(99), sf = VOsfStatistic(99),
            no = VOnoStatistic(99), ed = VOedStatistic(99);
    bool operator==(const Live &o) const
    {
        return pt == o.pt && ln == o.ln && fe == o.fe && dr == o.dr && st == o.st && sm == o.sm &&
               re == o.re && py == o.py && ar == o.ar && ci == o.ci && el == o.el &&
               tx == o.tx && vt == o.vt && sf == o.sf && no == o.no && ed == o.ed;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    // The same bytes as a stream of an older release: the versions at which
    // points, fill effects and their bands change form.
    static const int32_t older[] = {130, 43, 15, 4};
    read_write_read(data, size, older, sizeof older / sizeof older[0]);
    // Graphs hold themselves through their node-edge cycles until their
    // links are broken.
    vo_graph_unlink_all();
    if (!(Live() == before))
        abort();  // an object made while reading outlived every holder
    return 0;
}
