/* Graph objects (type 8, VOdg): a data group shown in the rectangle of two
 * points, with the twelve colour objects of its texts and labels. The
 * evaluation modes become bounds, static and data passes that drive the
 * group's formatter through VIshowgraph (a placeholder is drawn when the
 * formatter cannot set up); the view-file body carries a version-gated
 * extended section whose bindings part lives in graphbind.cpp. Row 8 of the
 * object-type interface and the seams that wait for graphs are filled at
 * the end. */
#include <cmath>
#include <cstring>

#include "graphobj_internal.h"
#include "graphs_internal.h"
#include "qnkit/runtime/select_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_blink.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphbody.h"
#include "qn_graphics.h"
#include "qn_graphobj.h"
#include "qn_histbuf.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_shape.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_symbols.h"
#include "qn_tablefile.h"
#include "qn_ticks.h"
#include "qn_transform.h"
#include "qn_vardesc.h"

namespace {

// Adding, finding, counting and releasing graph records all go through this one kind record, so
// the sh_ helpers agree on the type and on the size of DgObject.
ShapeKind dg_kind = {VO_GRAPH, sizeof(DgObject), &dgInitialHeapSize, "Out of QN_DATAGROUP heap space.",
                     nullptr, 0};

/* ---- Colours ---- */

bool dg_is_colour(VOhandle c)
{
    int t = vo_type(c);
    return t == VO_INDEX_COLOR || t == VO_RGB_COLOR || t == VO_COLOR_REF;
}

/* The colour spec of a colour object, or of the named colour when there
 * is none. */
int32_t dg_spec(VOhandle c, const char *fallback)
{
    // A handle that is not a colour object takes the same path as zero, so the caller gets the
    // word of the fallback colour and never a word read from some other object.
    uint32_t w = 0;
    if (c && dg_is_colour(c))
        VOcoCsGet(c, &w);
    else
        VOcoCsGet(VOcoCreate('n', fallback, 0, 0), &w);
    return (int32_t)w;
}

/* The device index of a colour spec on the group's logical device. */
int32_t dg_index_of(QN_DATAGROUP *dg, int32_t spec)
{
    // An index spec already names a device colour and passes through unchanged; only an RGB spec
    // needs the lookup on the group's own device.
    if (!vg_is_rgb(spec))
        return spec;
    int r, g, b;
    vg_spec_rgb(spec, &r, &g, &b);
    return VUrgbtoindex(VGdgdevice(dg), r, g, b);
}

/* The six colour setters and getters (by kind), with the names their
 * warnings carry. */
struct ColourPlace {
    const char *setter;
    const char *getter;
    // The kind equals the row's position in dg_places, because the setter and getter index the
    // table with it directly. A new row has to keep that match.
    int kind;           /* 0 title, 1 axis label, 2 axis tick labels, 3 value label, 4 value ticks, 5 data back */
};
const ColourPlace dg_places[] = {
    {"VOdgSetTitleColor", "VOdgGetTitleColor", 0},
    {"VOdgSetLabelColor", "VOdgGetLabelColor", 1},
    {"VOdgSetTiclColor", "VOdgGetTiclColor", 2},
    {"VOdgSetValueLabelColor", "VOdgGetValueLabelColor", 3},
    {"VOdgSetValueTiclColor", "VOdgGetValueTiclColor", 4},
    {"VOdgSetDataBackColor", "VOdgGetDataBackColor", 5},
};

/* The colour slot of a kind and selector; -1 with the warning of the
 * named routine when the selector is not one of the kind. */
int dg_colour_slot(int kind, int32_t sel, const char *routine)
{
    // Both tables are ordered as dg_axis_slot numbers the axes: 't' is 0, '1' is 1 and '2' is 2.
    // Changing one order without the other would store a colour under the wrong axis.
    static const int axis_base[3] = {DG_COL_LABELT, DG_COL_LABEL1, DG_COL_LABEL2};
    static const int ticl_base[3] = {DG_COL_TICLT, DG_COL_TICL1, DG_COL_TICL2};
    switch (kind) {
    case 0: return DG_COL_TITLE;
    case 5: return DG_COL_DATABACK;
    case 1:
    case 2: {
        int a = dg_axis_slot(sel);
        if (a < 0) {
            VEerrsignal(VE_WARNING, 4, "Unknown axis type", routine);
            return -1;
        }
        return kind == 1 ? axis_base[a] : ticl_base[a];
    }
    default:
        // Kinds 3 and 4 take the numbers 1 and 2, not the characters used for axes. Kind 4 with
        // sel 2 gives DG_COL_VALTICL1 + 1, so the two slots of each pair must stay adjacent in the
        // enumeration.
        if (sel != 1 && sel != 2) {
            VEerrsignal(VE_WARNING, 4, "Invalid index", routine);
            return -1;
        }
        return (kind == 3 ? DG_COL_VALLABEL1 : DG_COL_VALTICL1) + (sel - 1);
    }
}

/* Hands the group the colour word of col (none: back on its default). */
void dg_put_colour(QN_DATAGROUP *dg, int kind, int32_t sel, VOhandle col)
{
    // A null spec tells the group to use its default. Otherwise spec points at the local w, which
    // lives only until this function returns.
    uint32_t w = 0;
    const int32_t *spec = nullptr;
    if (col && dg_is_colour(col)) {
        VOcoCsGet(col, &w);
        spec = reinterpret_cast<const int32_t *>(&w);
    }
    switch (kind) {
    case 0: VPdgtitlecolor(dg, spec); break;
    case 1: VPdgaxlabelcolor(dg, sel, spec); break;
    case 2: VPdgticlcolor(dg, sel, spec); break;
    case 3: VPdgvdvallabelcolor(dg, sel, spec); break;
    case 4: VPdgvdvalticlcolor(dg, sel, spec); break;
    default: VPdgdatabkcolor(dg, spec); break;
    }
}

void dg_set_colour(VOhandle g, int kind, int32_t sel, VOhandle col)
{
    const ColourPlace &p = dg_places[kind];
    // The new colour is held before anything else and the old one is dropped only after the slot
    // has changed, so setting the colour already in the slot cannot release it midway. A bad
    // handle or selector gives the hold back and leaves the object as it was; a bad handle does so
    // without a warning.
    VOhandle held = sh_hold(col);
    DgObject *d = dg_get(g);
    int slot = d ? dg_colour_slot(kind, sel, p.setter) : -1;
    if (slot < 0) {
        VOobDereference(held);
        return;
    }
    VOhandle old = d->colors[slot];
    d->colors[slot] = held;
    VOobDereference(old);
    dg_put_colour(d->dg, kind, sel, col);
}

VOhandle dg_get_colour(VOhandle g, int kind, int32_t sel)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    // The handle in the slot is returned as it stands, with no reference added for the caller.
    // Zero means no colour, a bad graph or a bad selector; only the bad selector raises a warning.
    int slot = dg_colour_slot(kind, sel, dg_places[kind].getter);
    return slot < 0 ? 0 : d->colors[slot];
}

/* Makes the object's colours current for a pass and the previous ones
 * current again afterwards. */
class DgColours {
public:
    DgColours(const DgObject *d)
    {
        // The setters return what was current before, and the destructor puts it back on every way
        // out of a pass. dg_static also reads the saved foreground through fore() when the graph
        // has none of its own.
        fore_ = VOcoForeSet(d->fore);
        back_ = VOcoBackSet(d->back);
    }
    ~DgColours()
    {
        if (fore_)
            VOcoForeSet(fore_);
        if (back_)
            VOcoBackSet(back_);
    }
    DgColours(const DgColours &) = delete;
    DgColours &operator=(const DgColours &) = delete;
    VOhandle fore() const { return fore_; }

private:
    VOhandle fore_ = 0, back_ = 0;
};

/* ---- Passes ---- */

bool dg_overlap(const double *a, const double *b)
{
    // Boxes are low x, low y, high x, high y, and touching edges count as overlap: 0,0,10,10 meets
    // 10,10,20,20. The obscuring test in dg_static is strict, so there the same two boxes would
    // not meet.
    return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
}

bool dg_new_style(QN_DATAGROUP *dg)
{
    // Both conditions are needed: the query must succeed and the formatter must answer 1. A group
    // whose query fails is handled as old style throughout this code.
    uint8_t out = 0;
    return VPdgdfquery(dg, V_Q_CLIPPING, 0, &out) == 1 && out == 1;
}

/* The clip of a pass: the context's, or the screen box. */
const double *dg_clip(const DgObject *d, const VOevalCtx *ctx)
{
    // The box is whatever the last bounds pass stored, so mode 6 has to run before a pass that
    // relies on it.
    return ctx && ctx->clip ? ctx->clip : d->box;
}

/* The display format's "TYPE" attribute (a number in the table), 0 when
 * absent. */
int32_t dg_format_type(QN_DATAGROUP *dg)
{
    intptr_t value = 0;
    if (intptr_t f = VGdgdf(dg))
        MGalistnode(MGdfattrib(reinterpret_cast<const void *>(f)), "TYPE", &value);
    return (int32_t)value;
}

void dg_bounds(DgObject *d, VOevalCtx *ctx)
{
    QN_DATAGROUP *dg = d->dg;
    // The formatter is reset first and then given its viewport and device, since VPdgsetup at the
    // end works from these. The later passes reuse the box computed here.
    VOgGetScreenVp(d->p1, d->p2, ctx->transform, d->box);
    d->env = VOobSetBoxDspEnv(d->box, d->env);
    VPdgdfreset(dg);
    VPdgscreenvp(dg, d->box);
    int dev = -1;
    if (GRcurrent_dev(&dev) == 1 && dev >= 0)
        VPdgdevice(dg, VUgetdevindex(dev));
    // Default time labels are prepared only before a new-style graph has a history buffer or a
    // drawn context, so a running graph keeps its labels. The range starts at the current
    // iteration: with M_curiter 100, varsize 1, start 10 and increment 0.5, lo is 60 and hi is
    // 16393. Format types 8 and 2 leave varsize out of the product.
    if (dg_new_style(dg) && !VGdgdfbuffer(dg) && !VGdgdfstatus(dg, V_DF_CONTEXT_DRAWN)) {
        int32_t type = dg_format_type(dg);
        double n = (type == 8 || type == 2) ? (double)M_curiter : (double)M_curiter * varsize(dg);
        float start = 0, incr = 1;
        VGdgtime_start_incr(dg, &start, &incr);
        double lo = n * incr + start, hi = 32766.0 * incr + start;
        // A tick-label function already set on the time axis wins; the default range is applied
        // only when there is none.
        if (!VGdgticlabfcn(dg, 't')) {
            VPdgticlabfcn(dg, 't', nullptr, nullptr, 0);
            VXdgdeflabel(dg, 't', lo, hi);
        }
    }
    // The result is kept, not acted on here: dg_static reads it to choose between the real graph
    // and the placeholder for new-style formatters.
    d->setupResult = VPdgsetup(dg) == 1 ? 1 : 0;
}

/* The placeholder of a graph that cannot be drawn: the back colour, the
 * display-format name fitted into the box, the outline. */
void dg_placeholder(DgObject *d, const double *clip, double **obscure)
{
    double inner[4] = {d->box[0], d->box[1], d->box[2], d->box[3]};
    VXvpshrink(inner, 1);
    if (!dg_overlap(inner, clip))
        return;
    GRpoint lo{inner[0], inner[1]}, hi{inner[2], inner[3]};
    {
        // VOgRect fills with the current foreground, so the back colour is made the foreground
        // just for this fill and the earlier one is put back before the text and outline are
        // drawn.
        VOhandle previous = d->back ? VOcoForeSet(d->back) : 0;
        VOgRect(&lo, &hi, clip, obscure);
        if (previous)
            VOcoForeSet(previous);
    }
    int32_t bk = 0, fr = 0;
    VGdgbkcolor(d->dg, &bk);
    VGdgfrcolor(d->dg, &fr);
    GRbackcolor(dg_index_of(d->dg, bk));
    GRcolor(dg_index_of(d->dg, fr));
    const double *b = d->box;
    const char *name = MGdfname(reinterpret_cast<const void *>(VGdgdf(d->dg)));
    // The name is written only when the box spans more than 2 in both directions and the formatter
    // has a non-empty name. Smaller boxes get the fill and the outline alone.
    if (b[2] - b[0] > 2 && b[3] - b[1] > 2 && name && *name) {
        int32_t previous = VOgChSize(2);
        size_t len = std::strlen(name);
        // The text is copied because a blank in it may be overwritten with a newline below, which
        // must not reach the formatter's own name.
        char *text = static_cast<char *>(VUmalloc(len + 1));
        std::memcpy(text, name, len + 1);
        int32_t w = 0, h = 0;
        // One is added because both edge pixels belong to the box: edges at 10 and 49 leave room
        // for 40. The name is tried at size 2; if too high it drops to size 1, and if only too
        // wide it is split at its first blank and measured again, dropping to size 1 if it still
        // does not fit.
        int32_t roomW = (int32_t)std::trunc(b[2] - b[0] + 1), roomH = (int32_t)std::trunc(b[3] - b[1] + 1);
        VOgTextsize(text, 'h', &w, &h);
        if (h > roomH) {
            VOgChSize(1);
        } else if (w > roomW) {
            if (char *blank = std::strchr(text, ' '))
                *blank = '\n';
            VOgTextsize(text, 'h', &w, &h);
            if (w > roomW || h > roomH)
                VOgChSize(1);
        }
        double anchor[2] = {std::trunc((b[0] + b[2]) / 2), std::trunc((b[1] + b[3]) / 2)};
        VOgText(text, anchor, 'h', 16, clip, obscure);
        VUfree(text);
        // The character size is shared drawing state, so the size found on entry is set again
        // after the text.
        VOgChSize(previous);
    }
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    VOgFrame(&p1, &p2, 0, 1, clip, obscure);
}

void dg_static(VOhandle g, DgObject *d, VOevalCtx *ctx, int32_t sel)
{
    const double *clip = dg_clip(d, ctx);
    if (!dg_overlap(d->box, clip))
        return;
    double **obscure = ctx ? ctx->obscure : nullptr;
    DgColours colours(d);
    QN_DATAGROUP *dg = d->dg;
    // A graph with its own foreground already gave it to the group in VOdgAtSet, so only the
    // device colour is set. Without one, the foreground that was current before this pass is
    // copied into the group, so the graph follows its surroundings.
    if (d->fore) {
        int32_t fr = 0;
        VGdgfrcolor(dg, &fr);
        GRcolor(dg_index_of(dg, fr));
    } else if (colours.fore()) {
        uint32_t w = 0;
        VOcoCsGet(colours.fore(), &w);
        int32_t spec = (int32_t)w;
        VPdgfrcolor(dg, &spec);
        VOcoForeSet(colours.fore());
    }
    bool newStyle = dg_new_style(dg);
    // The choice is made afresh in each static pass and kept for the data pass. A new-style
    // formatter falls back when its setup failed; an old-style one falls back as soon as one
    // rectangle of the null-terminated obscuring list really overlaps the box.
    d->fallback = 0;
    if (newStyle) {
        d->fallback = d->setupResult == 0 ? 1 : 0;
    } else if (obscure) {
        for (double **o = obscure; *o; o++) {
            const double *r = *o;
            if (r[0] < d->box[2] && r[2] > d->box[0] && r[1] < d->box[3] && r[3] > d->box[1]) {
                d->fallback = 1;
                break;
            }
        }
    }
    // The clip is read-only while the drawing calls take a writable array, so they get a copy. The
    // context's clip or the stored box stays untouched.
    double area[4] = {clip[0], clip[1], clip[2], clip[3]};
    if (!d->fallback) {
        // The draw information describes one static drawing, so the previous record is freed and a
        // new one made and set as the last. A placeholder leaves the old record in place.
        if (d->drawInfo)
            VOuDIFree(d->drawInfo);
        d->drawInfo = VOuDICreate(d->p1, d->p2, ctx, g, d->fore, d->back);
        VOuDISetLast(d->drawInfo);
        if (!newStyle)
            VPdgdfreset(dg);
        if (!VGdgdf(dg))
            VPdgdrawnull(dg, area, obscure);   /* the formatter is not linked */
        else
            VIshowgraph(dg, 0, area, obscure, sel);
    } else {
        dg_placeholder(d, clip, obscure);
    }
    // A static pass alone does not count as drawn. The flag comes back only when dg_data succeeds,
    // and VOdgUpdateDraw does nothing until then.
    d->drawn = 0;
}

void dg_data(DgObject *d, VOevalCtx *ctx, int32_t sel)
{
    // After a placeholder there is no graph context to add data to, so the pass ends before
    // touching colours or draw information.
    if (d->fallback)
        return;
    DgColours colours(d);
    const double *clip = dg_clip(d, ctx);
    if (!dg_overlap(d->box, clip))
        return;
    double area[4] = {clip[0], clip[1], clip[2], clip[3]};
    VOuDISetLast(d->drawInfo);
    if (VIshowgraph(d->dg, 1, area, ctx ? ctx->obscure : nullptr, sel))
        d->drawn = 1;
}

void dg_erase(DgObject *d, VOevalCtx *ctx)
{
    // No colour is made current here, so the fill takes whatever foreground the caller has set.
    GRpoint lo{d->box[0], d->box[1]}, hi{d->box[2], d->box[3]};
    VOgRect(&lo, &hi, dg_clip(d, ctx), ctx ? ctx->obscure : nullptr);
}

/* The history buffer of the group when its formatter is new style. */
VUbf *dg_buffer(DgObject *d)
{
    return dg_new_style(d->dg) ? VGdgdfbuffer(d->dg) : nullptr;
}

int32_t dg_eval(VOhandle g, DgObject *d, int32_t mode, VOevalCtx *ctx)
{
    // This value says how modes 1 and 2 draw: 2 when no new data was announced, 1 when new data
    // was announced and taken, and -1 when it was announced but not taken yet. With -1 the drawing
    // is skipped.
    int32_t sel = !d->newData ? 2 : (d->dataTaken ? 1 : -1);
    switch (mode) {
    case 1:
        if (sel != -1)
            dg_static(g, d, ctx, sel);
        return 1;
    case 2:
        if (sel != -1)
            dg_data(d, ctx, sel);
        // Both flags are cleared even when the drawing was skipped, so one announcement serves at
        // most one data pass.
        d->newData = d->dataTaken = 0;
        return 1;
    case 3:
        // The buffer is shifted only when new data was both announced and taken. As newData is
        // cleared below, a second redraw without new data draws the same history without shifting
        // again.
        if (d->newData && d->dataTaken)
            if (VUbf *bf = VGdgdfbuffer(d->dg))
                VUbfShift(bf, 0, 0, 1);
        dg_static(g, d, ctx, 2);
        dg_data(d, ctx, 2);
        d->newData = d->redrawNeeded = 0;
        return 1;
    case 4:
        // This draws as mode 3 does but leaves the buffer and the flags alone, so pending new data
        // is still pending afterwards.
        dg_static(g, d, ctx, 2);
        dg_data(d, ctx, 2);
        return 1;
    case 5:
        dg_erase(d, ctx);
        return 1;
    case 6:
        dg_bounds(d, ctx);
        return 1;
    case 7:
        // The draw information and formatter go first through mode 12, then the history buffer and
        // the data flags through mode 11.
        dg_eval(g, d, 12, ctx);
        dg_eval(g, d, 11, ctx);
        return 1;
    case 8:
        // Flushing empties the history but keeps the buffer attached, unlike mode 11, which
        // destroys it.
        if (VUbf *bf = dg_buffer(d))
            VUbfFlushData(bf);
        d->dataTaken = d->newData = 0;
        return 1;
    case 9:
        // Only a new-style formatter takes its data here. For an old-style one the mode merely
        // records that the data counts as taken, which lets the next pass draw.
        if (dg_new_style(d->dg)) {
            VPdgtakedata(d->dg);
            gb_refresh(d);
        }
        d->dataTaken = 1;
        return 1;
    case 10:
        d->newData = 1;
        return 1;
    case 11:
        if (VUbf *bf = dg_buffer(d)) {
            // The group's pointer is cleared right after the buffer is destroyed, so that later
            // calls to VGdgdfbuffer do not find a freed buffer.
            VUbfDestroy(bf);
            VPdgdfbuffer(d->dg, nullptr);
        }
        d->dataTaken = d->newData = 0;
        return 1;
    case 12:
        if (d->drawInfo)
            VOuDIFree(d->drawInfo);
        d->drawInfo = nullptr;
        VPdgdfreset(d->dg);
        return 1;
    case 15:
        VOdgDraw(g, ctx);
        // VOdgDraw works through the handle and evaluates several modes, so the record is looked
        // up again before it is written to.
        if ((d = dg_get(g)) != nullptr)
            d->dataTaken = d->newData = 0;
        return 1;
    case 16:
        VOdgRedraw(g, ctx);
        return 1;
    case 17:
        // Takes the data, draws it at once when the graph is visible, then refreshes the bindings.
        // redrawNeeded is tested after the refresh, so a request raised by then is met by a full
        // redraw in the same pass.
        if (dg_new_style(d->dg))
            VPdgtakedata(d->dg);
        d->dataTaken = 1;
        if (VOuIsVisible(g)) {
            dg_data(d, ctx, 1);
            d->newData = d->dataTaken = 0;
        }
        gb_refresh(d);
        if (d->redrawNeeded) {
            dg_static(g, d, ctx, 2);
            dg_data(d, ctx, 2);
            d->redrawNeeded = 0;
        }
        return 1;
    case 19:
        return 1;
    default:
        return 0;
    }
}

/* The message display of VOdgIsDrawable: shows nothing. */
int32_t dg_quiet(const char *)
{
    return 0;
}

/* ---- The extended section ---- */

/* Whether a version holds the extended section: 132 on and 34..129, and 0
 * (the current release). */
bool dg_has_extended(int32_t v)
{
    // Versions 1 to 33 and also 130 and 131 lack the section. Saving and retrieving both ask this
    // function, so they agree on where a body ends.
    return v == 0 || v >= 132 || (v >= 34 && v <= 129);
}

/* The colours of the extended section in stream order, with the colour
 * kind and selector each is set through. */
struct SavedColour {
    int slot;
    int kind;
    int32_t sel;
};
// The row order is the stream order, so rows cannot be moved without breaking existing bodies.
// Data background must stay last, because a count of six, as for version 34, drops just the final
// row. Tick-label colours are not among these rows.
const SavedColour dg_saved_colours[7] = {
    {DG_COL_TITLE, 0, 0},       {DG_COL_LABEL1, 1, '1'},    {DG_COL_LABEL2, 1, '2'},
    {DG_COL_LABELT, 1, 't'},    {DG_COL_VALLABEL1, 3, 1},   {DG_COL_VALLABEL2, 3, 2},
    {DG_COL_DATABACK, 5, 0},
};

/* The colours of the extended section at a version: the data-background
 * colour joined them in 35 ("10.1a"); "10.1" has six. The writer keeps to
 * the same count, so that a body it writes for "10.1" reads back. */
int dg_saved_count(int32_t version)
{
    return version == 0 || version >= 35 ? 7 : 6;
}

/* A colour of the body (VOcoRetrieve); "no colour" (-1) reads as none. */
VOhandle dg_read_colour(VOhandle stream, bool *ok)
{
    // Stream failure or damage clears ok, but ok is never set back to true, so one flag can cover
    // several reads. An object that is not a colour is handed to the stream to hold and reads as
    // none, without counting as a failure.
    VOhandle c = VOcoRetrieve(stream);
    if (vo_sm_failed(stream) || vo_sm_damaged(stream))
        *ok = false;
    if (c == (VOhandle)-1)
        return 0;
    if (c && !dg_is_colour(c)) {
        vo_sm_hold(stream, c);
        return 0;
    }
    return c;
}

/* Reads the extended section into the object; false on a failed read. */
bool dg_read_extended(VOhandle g, DgObject *d, VOhandle stream, int32_t version)
{
    // Colours go in through dg_set_colour so that the slot and the data group both get them. The
    // loop stops at the first failed read, and the bindings are read last, matching the order in
    // which VOdgSave writes.
    bool ok = true;
    for (int i = 0; i < dg_saved_count(version) && ok; i++) {
        VOhandle c = dg_read_colour(stream, &ok);
        if (c && ok)
            dg_set_colour(g, dg_saved_colours[i].kind, dg_saved_colours[i].sel, c);
        else if (c)
            vo_sm_hold(stream, c);
    }
    if (!ok || vo_sm_failed(stream))
        return false;
    return gb_read(d, g, stream, version) && !vo_sm_failed(stream);
}

/* ---- Seams ---- */

intptr_t dg_seam_dgp(VOhandle g)
{
    return reinterpret_cast<intptr_t>(VOdgGetDgp(g));
}

intptr_t dg_seam_buffer(intptr_t dg)
{
    // The group arrives as a plain integer, so VIdgvalid is asked before the buffer is fetched; an
    // invalid group yields 0.
    QN_DATAGROUP *group = reinterpret_cast<QN_DATAGROUP *>(dg);
    return VIdgvalid(group, nullptr) ? reinterpret_cast<intptr_t>(VGdgdfbuffer(group)) : 0;
}

void dg_seam_reset(intptr_t dg, intptr_t buffer)
{
    QN_DATAGROUP *group = reinterpret_cast<QN_DATAGROUP *>(dg);
    if (buffer && VIdgvalid(group, nullptr))
        VUbfReset(group, reinterpret_cast<VUbf *>(buffer));
}

} // namespace

DgObject *dg_get(VOhandle g)
{
    // Gives null when the handle is not a live graph. The public routines start from this lookup
    // and turn null into a harmless result.
    return sh_get<DgObject>(dg_kind, g);
}

int dg_axis_slot(int32_t sel)
{
    // Axis selectors are characters, so '1' is accepted and the number 1 is not. Both cases of the
    // letter t name the same axis.
    switch (sel) {
    case 't': case 'T': return 0;
    case '1': return 1;
    case '2': return 2;
    default: return -1;
    }
}

int32_t dg_axis_sel(int slot)
{
    // The reverse of dg_axis_slot, for slots 0 to 2 only. A selector 'T' comes back as 't' after
    // the round trip.
    static const int32_t sels[3] = {'t', '1', '2'};
    return sels[slot];
}

QN_BEGIN_DECLS

VOhandle VOdgCreate(QN_DATAGROUP *dg, VOhandle p1, VOhandle p2, const VOattr *attr)
{
    DgObject rec;
    std::memset(&rec, 0, sizeof rec);
    rec.h.type = VO_GRAPH;
    rec.h.flags = VO_FLAG_CURRENT;
    // Remembers who owns the group. If the object cannot be added, a group made here is freed,
    // while one passed in stays with the caller; VOdgClone and VOdgRetrieve count on this and free
    // theirs themselves.
    bool made = false;
    if (!dg) {
        dg = MCdg();
        made = true;
    }
    if (!dg)
        return 0;
    rec.dg = dg;
    rec.p1 = sh_hold(p1);
    rec.p2 = sh_hold(p2);
    VOhandle h = sh_add(dg_kind, &rec, "VOdgCreate");
    if (!h) {
        VOobDereference(rec.p1);
        VOobDereference(rec.p2);
        if (made)
            MRdg(dg);
        return 0;
    }
    // These steps need the finished handle: the group learns its parent, then the attributes are
    // set, which also passes both colours on to the group.
    VPdgparent(dg, h);
    VOdgAtSet(h, attr ? attr : VOuAtDefault(nullptr));
    return h;
}

int32_t VOdgStatistic(int32_t which)
{
    return sh_statistic(dg_kind, which);
}

VOhandle VOdgReference(VOhandle g)
{
    if (DgObject *d = dg_get(g))
        d->h.refCount++;
    return g;
}

void VOdgDereference(VOhandle g)
{
    DgObject *d = dg_get(g);
    // Only the last reference goes on to the teardown. Bindings are released while the group still
    // exists, the group loses its parent before it is freed, and the record goes last because the
    // slot table and display environment are still reached through the handle.
    if (!d || --d->h.refCount >= 1)
        return;
    VOobEnableBlink(g, nullptr, 0);
    gb_release_all(d);
    if (d->dg) {
        VPdgparent(d->dg, 0);
        MRdg(d->dg);
        d->dg = nullptr;
    }
    VOobDereference(d->p1);
    VOobDereference(d->p2);
    VOobDereference(d->fore);
    VOobDereference(d->back);
    for (VOhandle &c : d->colors) {
        VOobDereference(c);
        c = 0;
    }
    if (d->drawInfo)
        VOuDIFree(d->drawInfo);
    d->drawInfo = nullptr;
    sh_set_slot_table(g, d->slots, 0);
    if (d->env)
        VOobClearDspEnv(g);
    sh_release(dg_kind, d);
}

int32_t VOdgRefCount(VOhandle g)
{
    DgObject *d = dg_get(g);
    return d ? d->h.refCount : -1;
}

VOhandle VOdgClone(VOhandle g)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    // Fields left as VOuAtInit set them count as not given, so a colour the original lacks is not
    // set on the copy.
    VOattr a;
    VOuAtInit(&a);
    if (d->fore)
        a.foreground = d->fore;
    if (d->back)
        a.background = d->back;
    VOhandle p1 = VOptClone(d->p1), p2 = VOptClone(d->p2);
    QN_DATAGROUP *dg = MCdgclone(d->dg);
    if (!dg) {
        sh_drop(p1);
        sh_drop(p2);
        return 0;
    }
    VOhandle copy = VOdgCreate(dg, p1, p2, &a);
    if (!copy) {
        MRdg(dg);
        sh_drop(p1);
        sh_drop(p2);
        return 0;
    }
    // Creating the copy added a record to the same store, so the original is looked up again
    // instead of trusting the earlier pointer.
    d = dg_get(g);
    DgObject *c = dg_get(copy);
    if (d->slots)
        VOdgSetSlotTable(copy, VOstCloneForObject(d->slots, copy));
    for (const SavedColour &s : dg_saved_colours)
        if (d->colors[s.slot])
            dg_set_colour(copy, s.kind, s.sel, d->colors[s.slot]);
    // The tick-label colours are not part of the saved set, so cloning needs this second list to
    // carry over all twelve colours. The copy shares the colour objects and holds its own
    // references.
    static const SavedColour ticl[5] = {{DG_COL_TICL1, 2, '1'}, {DG_COL_TICL2, 2, '2'}, {DG_COL_TICLT, 2, 't'},
                                        {DG_COL_VALTICL1, 4, 1}, {DG_COL_VALTICL2, 4, 2}};
    for (const SavedColour &s : ticl)
        if (d->colors[s.slot])
            dg_set_colour(copy, s.kind, s.sel, d->colors[s.slot]);
    gb_copy_all(d, c, copy);
    return copy;
}

int32_t VOdgValid(VOhandle g)
{
    return dg_get(g) ? 1 : 0;
}

int32_t VOdgSave(VOhandle g, VOhandle stream)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    return sh_save(g, &d->h, d->slots, nullptr, stream, [&] {
        // Group, two points, foreground, background, then the extended section: VOdgRetrieve reads
        // in exactly this order, so a change here needs the same change there. The stream's
        // version decides whether the section is written and how many colours it has.
        MAdgsave(d->dg, stream);
        VOptSave(d->p1, stream);
        VOptSave(d->p2, stream);
        VOcoSave(d->fore, stream);
        VOcoSave(d->back, stream);
        int32_t version = sh_write_version(stream);
        if (dg_has_extended(version)) {
            for (int i = 0; i < dg_saved_count(version); i++)
                VOcoSave(d->colors[dg_saved_colours[i].slot], stream);
            gb_save(d, stream);
        }
    });
}

VOhandle VOdgRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_GRAPH, "VOdgRetrieve", VOdgSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        QN_DATAGROUP *dg = MAdgretrieve(stream);
        if (!dg || vo_sm_failed(stream)) {
            if (dg)
                MRdg(dg);
            return 0;
        }
        VOhandle p1 = VOptRetrieve(stream);
        VOhandle p2 = VOptRetrieve(stream);
        // A missing point only clears the flag; the colours are still read, and everything
        // retrieved so far is then discarded together below.
        if (!p1 || !p2)
            ok = false;
        VOattr a;
        VOuAtInit(&a);
        a.foreground = dg_read_colour(stream, &ok);
        a.background = dg_read_colour(stream, &ok);
        VOhandle ob = 0;
        if (ok && !vo_sm_failed(stream))
            ob = VOdgCreate(dg, p1, p2, &a);
        if (!ob) {
            MRdg(dg);
            sh_discard(stream, {p1, p2, a.foreground, a.background});
            return 0;
        }
        int32_t version = VOsmGetVersion(stream);
        // From here the new object owns the group and its points, so a failed extended section is
        // undone by discarding the object alone.
        if (dg_has_extended(version) && !dg_read_extended(ob, dg_get(ob), stream, version)) {
            sh_discard(stream, {ob});
            return 0;
        }
        return ob;
    });
}

int32_t VOdgTraverse(VOhandle g, VOtraverseFn fn, intptr_t data)
{
    DgObject *d = dg_get(g);
    if (!d || !fn)
        return 0;
    // The first nonzero answer from fn ends the walk with 1. Both points are always offered, while
    // colours are offered only when set.
    for (VOhandle h : {d->p1, d->p2})
        if (fn(h, data))
            return 1;
    for (VOhandle h : {d->fore, d->back})
        if (h && fn(h, data))
            return 1;
    for (VOhandle h : d->colors)
        if (h && fn(h, data))
            return 1;
    return 0;
}

int32_t VOdgAtGet(VOhandle g, VOattr *attr)
{
    if (!attr)
        return 0;
    VOuAtInit(attr);
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    attr->foreground = d->fore;
    attr->background = d->back;
    return 1;
}

int32_t VOdgAtSet(VOhandle g, const VOattr *attr)
{
    DgObject *d = dg_get(g);
    if (!d || !attr)
        return 0;
    // Only fields that carry a setting are applied, so one colour can be changed alone. Setting no
    // colour still gives the group a definite word: white for the foreground, black for the
    // background.
    if (sh_color_set(attr->foreground)) {
        sh_replace(d->fore, attr->foreground);
        int32_t spec = dg_spec(d->fore, "white");
        VPdgfrcolor(d->dg, &spec);
    }
    if (sh_color_set(attr->background)) {
        sh_replace(d->back, attr->background);
        int32_t spec = dg_spec(d->back, "black");
        VPdgbkcolor(d->dg, &spec);
    }
    return 1;
}

VOhandle VOdgPtGet(VOhandle g, int32_t n)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    switch (n) {
    // Index 0 asks how many points there are, and the count comes back in the handle type. The
    // points themselves are numbered from 1.
    case 0: return 2;
    case 1: return d->p1;
    case 2: return d->p2;
    default: return 0;
    }
}

void VOdgPtSet(VOhandle g, int32_t n, VOhandle point)
{
    DgObject *d = dg_get(g);
    if (!d || (n != 1 && n != 2))
        return;
    sh_replace(n == 1 ? d->p1 : d->p2, point);
}

void VOdgBox(VOhandle g, double *world, double *pixel)
{
    DgObject *d = dg_get(g);
    if (!d) {
        VOuVpEmpty(world);
        for (int i = 0; i < 4; i++)
            pixel[i] = 0;
        return;
    }
    const VOhandle pts[2] = {d->p1, d->p2};
    sh_points_box(pts, 2, world, pixel);
}

int32_t VOdgXfBox(VOhandle g, VOhandle xf, double *out)
{
    DgObject *d = dg_get(g);
    if (!d || !out)
        return 0;
    double w1[2] = {0, 0}, px1[2] = {0, 0}, w2[2] = {0, 0}, px2[2] = {0, 0};
    VOptGet(d->p1, w1, px1);
    VOptGet(d->p2, w2, px2);
    VOxfPoint(xf, w1);
    VOxfPoint(xf, w2);
    out[0] = w1[0];
    out[1] = w1[1];
    out[2] = w2[0];
    out[3] = w2[1];
    VOuVpSort(out);
    // Pixel offsets are added after the transform and the sort, so they are not scaled: a world x
    // of 10 with an offset of 5 under a doubling transform gives 25, not 30.
    out[0] += px1[0];
    out[1] += px1[1];
    out[2] += px2[0];
    out[3] += px2[1];
    return 1;
}

int32_t VOdgXformBox(VOhandle g, VOhandle xf, double *out)
{
    DgObject *d = dg_get(g);
    if (!d || !out)
        return 0;
    VOgGetScreenVp(d->p1, d->p2, xf, out);
    return 1;
}

int32_t VOdgIntersect(VOhandle g, VOhandle xf, const double *rect)
{
    DgObject *d = dg_get(g);
    if (!d || !rect)
        return 0;
    // The box is worked out for the given transform on the spot, so the answer does not depend on
    // an earlier bounds pass and leaves the stored box alone.
    double b[4];
    VOgGetScreenVp(d->p1, d->p2, xf, b);
    return dg_overlap(b, rect) ? 1 : 0;
}

int32_t VOdgEval(VOhandle g, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    DgObject *d = dg_get(g);
    if (!d || mode < 1 || mode > 19)
        return 0;
    /* The passes that draw or bound need the context's transform. */
    if (!ctx && (mode <= 7 || mode == 15 || mode == 16 || mode == 17))
        return 0;
    return dg_eval(g, d, mode, ctx);
}

VOhandle VOdgGetSlotTable(VOhandle g)
{
    DgObject *d = dg_get(g);
    return d ? d->slots : 0;
}

int32_t VOdgSetSlotTable(VOhandle g, VOhandle st)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    sh_set_slot_table(g, d->slots, st);
    return 1;
}

VOhandle VOdgDspEnv(VOhandle g, const VOhandle *env)
{
    DgObject *d = dg_get(g);
    return d ? sh_dspenv(d->env, env) : 0;
}

QN_DATAGROUP *VOdgGetDgp(VOhandle g)
{
    DgObject *d = dg_get(g);
    return d ? d->dg : nullptr;
}

QN_DATAGROUP *VOdgAddress(VOhandle g)
{
    return VOdgGetDgp(g);
}

int32_t VOdgSetInfo(VOhandle g, ...)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    va_list ap;
    va_start(ap, g);
    int32_t r = VPdgvainfo(d->dg, ap);
    va_end(ap);
    return r;
}

int32_t VOdgGetInfo(VOhandle g, ...)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    va_list ap;
    va_start(ap, g);
    int32_t r = VGdgvainfo(d->dg, ap);
    va_end(ap);
    return r;
}

VDP *VOdgVdAdd(VOhandle g, VDP *vd)
{
    DgObject *d = dg_get(g);
    return d ? VPdgvdadd(d->dg, vd) : nullptr;
}

VDP *VOdgVdInsert(VOhandle g, int32_t n, VDP *vd)
{
    DgObject *d = dg_get(g);
    return d ? VPdgvdinsert(d->dg, n, vd) : nullptr;
}

VDP *VOdgVdRemove(VOhandle g, int32_t n)
{
    DgObject *d = dg_get(g);
    return d ? VPdgvdremove(d->dg, n) : nullptr;
}

VDP *VOdgVdSwitch(VOhandle g, int32_t n, VDP *vd)
{
    DgObject *d = dg_get(g);
    return d ? VPdgvdswitch(d->dg, n, vd) : nullptr;
}

VDP *VOdgVd(VOhandle g, int32_t n)
{
    DgObject *d = dg_get(g);
    return d ? VGdgvd(d->dg, n) : nullptr;
}

void VOdgSetLegendOrientation(VOhandle g, int32_t orientation)
{
    if (DgObject *d = dg_get(g))
        VPdglegend_orientation(d->dg, orientation);
}

int32_t VOdgGetLegendOrientation(VOhandle g)
{
    DgObject *d = dg_get(g);
    return d ? VGdglegend_orientation(d->dg) : 0;
}

void VOdgSetTitleColor(VOhandle g, VOhandle col) { dg_set_colour(g, 0, 0, col); }
void VOdgSetLabelColor(VOhandle g, int32_t axis, VOhandle col) { dg_set_colour(g, 1, axis, col); }
void VOdgSetTiclColor(VOhandle g, int32_t axis, VOhandle col) { dg_set_colour(g, 2, axis, col); }
void VOdgSetValueLabelColor(VOhandle g, int32_t n, VOhandle col) { dg_set_colour(g, 3, n, col); }
void VOdgSetValueTiclColor(VOhandle g, int32_t n, VOhandle col) { dg_set_colour(g, 4, n, col); }
void VOdgSetDataBackColor(VOhandle g, VOhandle col) { dg_set_colour(g, 5, 0, col); }
VOhandle VOdgGetTitleColor(VOhandle g) { return dg_get_colour(g, 0, 0); }
VOhandle VOdgGetLabelColor(VOhandle g, int32_t axis) { return dg_get_colour(g, 1, axis); }
VOhandle VOdgGetTiclColor(VOhandle g, int32_t axis) { return dg_get_colour(g, 2, axis); }
VOhandle VOdgGetValueLabelColor(VOhandle g, int32_t n) { return dg_get_colour(g, 3, n); }
VOhandle VOdgGetValueTiclColor(VOhandle g, int32_t n) { return dg_get_colour(g, 4, n); }
VOhandle VOdgGetDataBackColor(VOhandle g) { return dg_get_colour(g, 5, 0); }

int32_t VOdgDraw(VOhandle g, VOevalCtx *ctx)
{
    // Bounds come first, then the history is flushed, data is taken and marked new. Mode 8 clears
    // both flags and modes 9 and 10 set them, so the final mode 3 finds both set and shifts the
    // buffer before drawing.
    for (int32_t mode : {6, 8, 9, 10})
        VOdgEval(g, mode, ctx, nullptr);
    return VOdgEval(g, 3, ctx, nullptr);
}

int32_t VOdgRedraw(VOhandle g, VOevalCtx *ctx)
{
    // No data is taken or announced here: the bounds are renewed and the existing history is drawn
    // again.
    VOdgEval(g, 6, ctx, nullptr);
    return VOdgEval(g, 3, ctx, nullptr);
}

int32_t VOdgSimpleRedraw(VOhandle g, VOevalCtx *ctx)
{
    // Relies on the box and setup result of an earlier bounds pass, so it suits a graph whose
    // place has not changed.
    return VOdgEval(g, 3, ctx, nullptr);
}

void VOdgUpdate(VOhandle g)
{
    DgObject *d = dg_get(g);
    if (!d)
        return;
    double box[4] = {0, 0, 0, 0};
    VGdgscreenvp(d->dg, box);
    VOdgUpdateDraw(g, box, nullptr);
}

void VOdgUpdateDraw(VOhandle g, double *area, double **obscured)
{
    DgObject *d = dg_get(g);
    // An update adds to an existing drawing, so nothing happens until a data pass has succeeded
    // since the last static one. The current colours are saved and restored around the formatter
    // call.
    if (!d || !d->drawn)
        return;
    VOhandle fore = VOcoForeSet(0), back = VOcoBackSet(0);
    VOuDISetLast(d->drawInfo);
    gb_refresh(d);
    VIshowgraph(d->dg, 1, area, obscured, 1);
    if (fore)
        VOcoForeSet(fore);
    if (back)
        VOcoBackSet(back);
}

void VOdgReset(VOhandle g)
{
    if (DgObject *d = dg_get(g))
        VPdgdfreset(d->dg);
}

int32_t VOdgIsDrawable(VOhandle g, VOhandle xf)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    VOgGetScreenVp(d->p1, d->p2, xf, d->box);
    // Setup is tried on a copy so that the graph's own group and formatter state are not
    // disturbed. Messages are silenced until the copy is deleted, and the previous display
    // function is then put back.
    QN_DATAGROUP *copy = VPdgclone(d->dg);
    if (!copy)
        return 0;
    VPdgscreenvp(copy, d->box);
    VEdisplayFunction previous = VEdspfunset(dg_quiet);
    int32_t r = VPdgsetup(copy);
    VPdgdelete(copy);
    VEdspfunset(previous);
    return r == 1 ? 1 : 0;
}

int32_t VOdgIsDrawn(VOhandle g)
{
    DgObject *d = dg_get(g);
    if (!d || !d->drawInfo)
        return 0;
    // Both bits must be set: a formatter that is set up but has not drawn its context does not
    // count as drawn.
    uint32_t both = V_DF_SET_UP | V_DF_CONTEXT_DRAWN;
    return VGdgdfstatus(d->dg, both) == both ? 1 : 0;
}

VOuDrawInfo *VOdgGetDrawInfo(VOhandle g)
{
    DgObject *d = dg_get(g);
    // A handle that is not a graph falls back to the draw information last made current, not to
    // null.
    return d ? d->drawInfo : VOuDIGetLast();
}

int32_t VOdgForEachVdp(VOhandle g, VOvdpFn fn, void *data)
{
    DgObject *d = dg_get(g);
    if (!d || !fn)
        return 0;
    // Asked for index 0, VGdgvd returns the number of variables in place of a pointer; the
    // variables themselves run from 1. A nonzero result from fn stops the walk and is returned,
    // and the bindings are visited only after the group's own variables.
    intptr_t n = reinterpret_cast<intptr_t>(VGdgvd(d->dg, 0));
    for (int32_t i = 1; i <= n; i++)
        if (VDP *vd = VGdgvd(d->dg, i))
            if (int32_t r = fn(g, vd, data))
                return r;
    return gb_for_each_vdp(d, g, fn, data);
}

QN_END_DECLS

namespace {

// The entries are matched by position, so their order must follow the fields of ShapeRow. The walk
// over parts fills the field marked test, and destroy stays empty.
const ShapeRow dg_row = {
    VOdgDereference,   /* dereference */
    nullptr,           /* destroy */
    VOdgReference,     /* reference */
    VOdgRefCount,      /* refcount */
    VOdgClone,         /* clone */
    VOdgValid,         /* valid */
    VOdgRetrieve,      /* retrieve */
    VOdgSave,          /* save */
    VOdgTraverse,      /* test */
    VOdgAtGet,         /* AtGet */
    VOdgAtSet,         /* AtSet */
    VOdgPtGet,         /* PtGet */
    VOdgPtSet,         /* PtSet */
    VOdgBox,           /* Box */
    VOdgXfBox,         /* XfBox */
    VOdgXformBox,      /* XformBox */
    VOdgIntersect,     /* intersect */
    VOdgEval,          /* eval */
    VOdgGetSlotTable,  /* GetSlotTable */
    VOdgSetSlotTable,  /* SetSlotTable */
    VOdgDspEnv,        /* DspEnv */
};

} // namespace

void vo_dg_install()
{
    sh_install(VO_GRAPH, dg_row);
    VO_services.dgGetDgp = dg_seam_dgp;
    VO_services.dgDfBuffer = dg_seam_buffer;
    VO_services.bfReset = dg_seam_reset;
    SE_services.dgForEachVdp = VOdgForEachVdp;
}

namespace {
// Initialising this constant runs the installation during static initialisation; the comma
// expression exists only to give the constant a value.
[[maybe_unused]] const bool dg_installed = (vo_dg_install(), true);
}
