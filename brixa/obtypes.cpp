/* Object type names and the predicates of the attribute rows: which rows
 * of the graphical-object table apply to a handle. The predicates look only
 * at the handle, through qnkit's handle decoder, so any word is safe to
 * test. The graph-format predicates find their formatter words by name. */
#include <stdint.h>
#include <string.h>

#include "brixa_internal.h"
#include "qn_arc.h"
#include "qn_blink.h"
#include "qn_filleffect.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_input.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_registry.h"
#include "qn_sftext.h"
#include "qn_slot.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_vtext.h"

extern "C" {

const BAttrEnumEntry bobtypetab[] = {
    {"ar", 1, 0},  {"ci", 3, 0},  {"co", 4, 0},  {"ds", 6, 0},  {"dq", 7, 0},  {"dg", 8, 0},
    {"dr", 9, 0},  {"dy", 37, 0}, {"ed", 30, 0}, {"el", 32, 0}, {"fe", 43, 0}, {"ic", 13, 0},
    {"in", 27, 0}, {"it", 28, 0}, {"im", 5, 0},  {"ln", 11, 0}, {"lo", 12, 0}, {"no", 31, 0},
    {"pm", 2, 0},  {"pt", 15, 0}, {"py", 16, 0}, {"re", 17, 0}, {"ru", 36, 0}, {"sd", 21, 0},
    {"sk", 33, 0}, {"st", 42, 0}, {"tx", 22, 0}, {"tt", 23, 0}, {"vd", 24, 0}, {"vp", 25, 0},
    {"vt", 29, 0}, {"xf", 26, 0}, {"slottable", 34, 0}, {"rgb", 18, 0}, {"parameter", 14, 0},
    {"refcolor", 38, 0}, {nullptr, 0, 0},
};

}

namespace {

/* The object word as a handle; a word wider than a handle names nothing
 * (it would otherwise alias a live handle once cut to 32 bits). */
VOhandle bx_handle(intptr_t object)
{
    return (object < 0 || (uintmax_t)object > UINT32_MAX) ? 0 : (VOhandle)object;
}

int bx_type(intptr_t object)
{
    VOhandle h = bx_handle(object);
    return h ? VOobType(h) : 0;
}

bool bx_valid(intptr_t object)
{
    VOhandle h = bx_handle(object);
    return h && VOobValid(h);
}

template <size_t N> bool bx_type_in(intptr_t object, const int (&codes)[N])
{
    int t = bx_type(object);
    for (int c : codes)
        if (t == c)
            return true;
    return false;
}

/* The formatter held by the exported word of that name, or 0 while the
 * layer that owns the word has not filled it. */
intptr_t bx_formatter_named(const char *word)
{
    for (const M_usrRow *row = M__usrGraphs; row->name; row++)
        if (strcmp(row->name, word) == 0)
            return row->pointer ? reinterpret_cast<intptr_t>(*static_cast<const VDbuilder *>(row->pointer)) : 0;
    return 0;
}

/* True when object is a graph bound to one of the named formatters. */
bool bx_graph_format(intptr_t object, const char *first, const char *second)
{
    if (!bx_handle(object) || !VOdgValid(bx_handle(object)))
        return false;
    QN_DATAGROUP *dg = VOdgGetDgp(bx_handle(object));
    if (!dg)
        return false;
    intptr_t f = VGdgdf(dg);
    if (!f)
        return false;
    return f == bx_formatter_named(first) || (second && f == bx_formatter_named(second));
}

} // namespace

extern "C" {

int BIsObject(intptr_t object, intptr_t) { return bx_valid(object); }

int BIsNotFillEffect(intptr_t object, intptr_t) { return bx_valid(object) && bx_type(object) != 43; }

int BIsFillEffect(intptr_t object, intptr_t) { return bx_valid(object) && bx_type(object) == 43; }

int BSupportsBlink(intptr_t object, intptr_t)
{
    return bx_valid(object) && VOobSupportsBlink(bx_handle(object));
}

int BSupportsDfs(intptr_t object, intptr_t)
{
    VOhandle h = bx_handle(object);
    return bx_valid(object) && !VOdgValid(h) && !VOinValid(h) && !VOfeValid(h);
}

int BHasLineAttrs(intptr_t object, intptr_t)
{
    static const int none[] = {8, 15, 22, 27, 29, 42, 43};
    return !bx_type_in(object, none);
}

int BHasFillEffect(intptr_t object, intptr_t)
{
    static const int filled[] = {1, 3, 16, 17, 32};
    return bx_type_in(object, filled);
}

int BIsPolygon(intptr_t object, intptr_t) { return bx_handle(object) && VOpyValid(bx_handle(object)); }

int BSupportsSlots(intptr_t object, intptr_t)
{
    return bx_valid(object) && VOobSupportsSlots(bx_handle(object));
}

int BIsPoint(intptr_t object, intptr_t) { return bx_handle(object) && VOptValid(bx_handle(object)); }

int BIsArc(intptr_t object, intptr_t) { return bx_handle(object) && VOarValid(bx_handle(object)); }

int BIsInput(intptr_t object, intptr_t) { return bx_handle(object) && VOinValid(bx_handle(object)); }

int BIsText(intptr_t object, intptr_t) { return bx_handle(object) && VOtxValid(bx_handle(object)); }

int BIsVectorText(intptr_t object, intptr_t) { return bx_handle(object) && VOvtValid(bx_handle(object)); }

int BIsScalableText(intptr_t object, intptr_t) { return bx_handle(object) && VOsfValid(bx_handle(object)); }

int BIsAnyText(intptr_t object, intptr_t)
{
    static const int texts[] = {29, 22, 42};
    return bx_type_in(object, texts);
}

int BIsPixmap(intptr_t object, intptr_t) { return bx_type(object) == 2; }

int BIsImage(intptr_t object, intptr_t) { return bx_type(object) == 5; }

int BIsIcon(intptr_t object, intptr_t) { return bx_type(object) == 13; }

int BIsImageOrIcon(intptr_t object, intptr_t key) { return BIsImage(object, key) || BIsIcon(object, key); }

int BIsSubdrawing(intptr_t object, intptr_t) { return bx_handle(object) && VOsdValid(bx_handle(object)); }

int BIsGraph(intptr_t object, intptr_t) { return bx_handle(object) && VOdgValid(bx_handle(object)); }

int BIsTextGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDtext", "VDmessage"); }

int BIsPigGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDpig", "VDlinefill"); }

int BIsRadialGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDradial", "VDne_radial"); }

int BIsLegendGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDlegend", nullptr); }

int BIsSpectroGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDspectro", nullptr); }

int BIsDigitsGraph(intptr_t object, intptr_t) { return bx_graph_format(object, "VDdigits", nullptr); }

}
