/* The palette class (VNpalette): the device's colour table as a grid of
 * filled cells; a pick sets the variable to the cell's colour index and an
 * echo area shows it. VOinEval (inobject.cpp) runs the methods; they bind
 * the template through VNXExtractObjects and post and draw through the
 * support layer (support.cpp, support_draw.cpp). */
#include <cmath>
#include <cstring>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_palette.h"
#include "qn_prim.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

// Shows the device's colours as a grid of cells and turns a pointer position back into a colour
// index. Setup allocates a PaData, hangs it on the object's first class word, binds the template,
// works out the grid and posts the edges that later reach Input. Draw, Update and Input all read
// that PaData, so they return early until Setup has run and again after Cleanup. Draw and Input
// share one index formula, which keeps the colour picked equal to the colour seen. Template
// handles pass through a single file-wide binding that is filled just before use and cleared
// straight after.
struct DRAWPORT;

namespace {

const char *const pa_word = "VNpalette";

// The first three labels must stay consecutive, because Input accepts a button report by testing
// the range PA_DONE to PA_RESTORE. PA_MOTION and PA_SELECT are the labels posted on the grid's
// edges, and PA_COMPLETED is the only message code Input takes from a button.
enum { PA_DONE = 1, PA_CANCEL = 2, PA_RESTORE = 3, PA_MOTION = 1001, PA_SELECT = 1002, PA_COMPLETED = 106 };

/* The class's own part, kept beside the specific part (its first class
 * word) and made at setup with VUmalloc. */
struct PaData {
    // Ends up 1 only when the template has both Echo.area and Palette.area; Update draws no echo
    // otherwise.
    uint8_t echo;
    // Set once pa_layout has found room for cells at least one unit wide and high. The cell sizes
    // may be used as divisors only while this is 1.
    uint8_t drawable;
    VOhandle echoObj;       /* referenced clone of "Echo.area" */
    VOhandle echoColour;
    double box[4];          /* the grid: x1, y1, x2, y2 */
    double cellW, cellH;
    int32_t stepRow;        /* index step from cell to cell along a row */
    int32_t stepPerRow;     /* index step from row to row */
    int32_t columns, rows;
    int32_t colours;        /* colours of the device's table */
};

// The class word holds the pointer as an integer. It is null before setup and after cleanup, and
// callers treat that as an object with nothing to draw or pick.
PaData *pa_data(SDP *s)
{
    return s ? reinterpret_cast<PaData *>(s->classWords[0]) : nullptr;
}

/* The template's named objects while bound (one bind at a time). */
struct PaBound {
    VOhandle layout, palette, echo, cancelArea, doneArea, restoreArea;
    VOhandle cancelButton, doneButton, restoreButton;
    VOhandle paletteText, echoText, cancelText, doneText, restoreText;
};
// Shared by every palette object, so the handles are meaningful only between pa_bind and the next
// reset. No reference is taken here; whatever must outlive the binding, such as the echo object,
// is cloned and referenced separately.
PaBound pa_bound = {};

VOhandle pa_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

void pa_bind(VOhandle templ, VOhandle *decorations)
{
    if (decorations)
        *decorations = 0;
    PaBound &b = pa_bound;
    b = PaBound{};
    if (!templ)
        return;
    // Each entry pairs a template name with the slot to fill, and the null name ends the list. All
    // slots were zeroed above, so a name that is not found reads as 0 in later tests.
    VNXtod list[] = {
        {"Layout.area", &b.layout, 0, 0},       {"Palette.area", &b.palette, 0, 0},
        {"Echo.area", &b.echo, 0, 0},           {"Cancel.area", &b.cancelArea, 0, 0},
        {"Done.area", &b.doneArea, 0, 0},       {"Restore.area", &b.restoreArea, 0, 0},
        {"Cancel.button", &b.cancelButton, 0, 0}, {"Done.button", &b.doneButton, 0, 0},
        {"Restore.button", &b.restoreButton, 0, 0}, {"Palette.text", &b.paletteText, 0, 0},
        {"Echo.text", &b.echoText, 0, 0},       {"Cancel.text", &b.cancelText, 0, 0},
        {"Done.text", &b.doneText, 0, 0},       {"Restore.text", &b.restoreText, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Layout.area", list, decorations);
}

void pa_buttons(VOhandle ob)
{
    PaBound &b = pa_bound;
    const struct {
        VOhandle area, text, button;
        int32_t label, keys;
    } buttons[] = {
        {b.doneArea, b.doneText, b.doneButton, PA_DONE, VUER_DONE_KEYS},
        {b.cancelArea, b.cancelText, b.cancelButton, PA_CANCEL, VUER_CANCEL_KEYS},
        {b.restoreArea, b.restoreText, b.restoreButton, PA_RESTORE, VUER_RESTORE_KEYS},
    };
    for (const auto &f : buttons) {
        // The object is looked up before every button, since the previous VNXDrawButton call may
        // have left it gone.
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, f.area, f.text, f.button, f.label, f.keys, 0);
    }
}

bool pa_meets(const double *a, const double *b)
{
    double out[4];
    return VOuVpIntersect(a, b, out) != 0;
}

/* The number of colours of the current device's table, 0 without one. */
int32_t pa_colour_count()
{
    GRcolor_table *table = nullptr;
    if (!GRg_color_table(&table) || !table)
        return 0;
    // The cap of 256 keeps indices within 0 to 255 and the grid to at most 16 runs of 16.
    int32_t c = table->count;
    return c < 0 ? 0 : c > 256 ? 256 : c;
}

/* Lays the grid out in the palette box: n colours to a run (16 above 32
 * colours, else up to 8), the longer side holding the larger count. */
void pa_layout(PaData *d)
{
    d->drawable = 0;
    int32_t c = d->colours;
    if (c < 1)
        return;
    // With 40 colours, n is 16 and m is (40 + 15) / 16 = 3 runs, the last holding only 8 colours.
    // With 5 colours, n is 5 and m is 1.
    int32_t n = c > 32 ? 16 : (c < 8 ? c : 8);
    int32_t m = (c + n - 1) / n;
    double *box = d->box;
    VOuVpSort(box);
    // The box includes both its edges, hence the + 1 here and the - 1 when the far edges are set
    // again below.
    double w = box[2] - box[0] + 1, h = box[3] - box[1] + 1;
    // For 40 colours a wide box gets 16 columns by 3 rows, and indices rise by 1 along a row. A
    // tall box gets 3 columns by 16 rows, so a step along a row adds 16 and a step down adds 1.
    if ((w >= h && n >= m) || (w < h && n < m)) {
        d->columns = n;
        d->rows = m;
        d->stepRow = 1;
        d->stepPerRow = n;
    } else {
        d->columns = m;
        d->rows = n;
        d->stepRow = n;
        d->stepPerRow = 1;
    }
    // Cells get whole sizes and the remainder becomes margin. A width of 100 with 16 columns gives
    // cells of 6, using 96; the left edge moves in by 2 and the grid covers exactly those 96
    // units. Since the box is shrunk in place, it must hold the full area on entry.
    d->cellW = std::trunc(w / d->columns);
    d->cellH = std::trunc(h / d->rows);
    if (d->cellW == 0 || d->cellH == 0)
        return;
    box[0] += std::trunc((w - d->columns * d->cellW) / 2);
    box[1] += std::trunc((h - d->rows * d->cellH) / 2);
    box[2] = box[0] + d->columns * d->cellW - 1;
    box[3] = box[1] + d->rows * d->cellH - 1;
    d->drawable = 1;
}

/* The colour index of the cell in row r, column k. */
int32_t pa_index(const PaData *d, int32_t r, int32_t k)
{
    // For 40 colours in a wide box, row 2, column 7 gives 2 * 16 + 7 = 39, the last colour. Column
    // 8 gives 40, which callers must reject against the colour count.
    return r * d->stepPerRow + k * d->stepRow;
}

/* The colour index of a value: its integer part, kept to 0..255 (a value
 * from the data that is no number, or out of range, names no colour). */
int32_t pa_colour_index(double v)
{
    // Written as a negated test so that NaN is caught along with negatives. Both bounds are
    // checked before the cast, because converting an out-of-range double to an integer is
    // undefined.
    if (!(v >= 0))
        return 0;
    return v >= 255 ? 255 : (int32_t)v;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNpalette = VNpaletteClass;

VNclass *VNpaletteClass(VNclass *table)
{
    static VNclass own;
    // A null table selects the static one, which is shared by all such callers and refilled on
    // each call.
    VNclass *t = table ? table : &own;
    *t = VNclass{VNpaletteSetup,     VNpaletteDraw,     VNpaletteUpdate,  VNpaletteInput,  VNpaletteTakeData,
                 VNpaletteDataReset, VNpaletteUserEcho, VNpaletteCleanup, VNpaletteFreeData};
    return t;
}

int32_t VNpaletteSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = pa_word;
        VNpaletteCleanup(ob);   /* a second setup starts afresh */
        VDP **vars = VNXGetVarList(ob);
        if (!vars)
            return 0;
        s->dataVar = vars[0];
        auto *d = static_cast<PaData *>(VUmalloc(sizeof(PaData)));
        if (!d)
            return 0;
        // Zeroed handles and flags let cleanup run on a half-built PaData, and leave the grid
        // undrawable until pa_layout says otherwise.
        std::memset(d, 0, sizeof *d);
        s->classWords[0] = (intptr_t)d;
        // Without a Palette.area the grid takes the whole screen box.
        std::memcpy(d->box, g->screenBox, sizeof d->box);
        s->poll = 1;

        // Guards every exit from here on. The binding is always cleared, and the object's partly
        // made state is undone unless done was set just before the successful return.
        struct Release {
            VOhandle ob;
            bool done = false;
            ~Release()
            {
                pa_bound = PaBound{};
                if (!done)
                    VNpaletteCleanup(ob);
            }
        } release{ob};

        VOhandle templ = pa_templ(ob);
        if (templ) {
            VOhandle type = 0;
            VNXtod flags[] = {{"VNtype.flag", &type, 0, 0}, {nullptr, nullptr, 0, 0}};
            VNXExtractObjects(templ, "Flags.area", flags, nullptr);
            if (!VNXCheckTemplateType(type, pa_word)) {
                VEerrsignal(VE_SEVERE, 24, "Supplied template is not a palette template. Check VNtype.flag.",
                            pa_word);
                return 0;
            }
            VNXGetFlagsFromTemplate(templ, s);
            pa_bind(templ, nullptr);
        }
        PaBound &b = pa_bound;
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        if (templ) {
            if (b.echo) {
                VNXGetRectangle(b.echo, s->refTransform, g->echoBox);
                // Update recolours this object on each change, so it works on a clone and not on
                // the template's own Echo.area.
                d->echoObj = VOobReference(VNXobClone(b.echo));
                VOattr now;
                VOuAtInit(&now);
                VOobAtGet(d->echoObj, &now);
                // Three fill values are kept as the template gives them; any other is replaced by
                // 'f'. Update looks at the same attribute to decide which colour to change.
                if (now.fillStatus != 'f' && now.fillStatus != 251 && now.fillStatus != 191) {
                    VOattr a;
                    VOuAtInit(&a);
                    a.fillStatus = 'f';
                    VOobAtSet(d->echoObj, &a);
                }
                d->echo = 1;
            }
            // When the grid has no area of its own it covers the screen box, so the echo is
            // switched off.
            if (b.palette)
                VNXGetRectangle(b.palette, s->refTransform, d->box);
            else
                d->echo = 0;
        }
        // The area must span at least three units each way. If not, colours and drawable stay 0,
        // and nothing is drawn, posted or picked.
        double inner[4] = {d->box[0] + 1, d->box[1] + 1, d->box[2] - 1, d->box[3] - 1};
        if (inner[0] <= inner[2] && inner[1] <= inner[3]) {
            d->colours = pa_colour_count();
            pa_layout(d);
        }
        g->ctx.transform = s->refTransform;
        pa_buttons(ob);
        if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
            return 0;
        g = o->gdp;
        if (d->drawable && pa_meets(d->box, g->clipBox)) {
            auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
            // Motion over the grid is followed only if poll is still set after the template's
            // flags were read.
            if (s->poll)
                VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->box, 1, nullptr, PA_MOTION, dp, g->clipBox);
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->box, 1, VNXGetKeys(ob, VUER_SELECT_KEYS), PA_SELECT, dp,
                               g->clipBox);
            // The done keys are posted over the grid as selections, so pressing one there picks
            // the cell under the pointer as well as finishing.
            if (const char *done = VNXGetKeys(ob, VUER_DONE_KEYS))
                VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->box, 1, done, PA_SELECT, dp, g->clipBox);
        }
        release.done = true;
        return 1;
    } catch (...) {
        pa_bound = PaBound{};
        return 0;
    }
}

void VNpaletteDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !pa_data(o->sdp))
            return;
        VOhandle decorations = 0;
        VOhandle templ = pa_templ(ob);
        pa_bind(templ, &decorations);
        VNXDrawLayoutBox(ob, templ, pa_bound.layout);
        // Decorations go down first, then the buttons, then the palette area, and the cells last
        // so that they lie on top. The context is copied because the object is looked up afresh
        // after the buttons.
        if (decorations && (o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            // Deque entries are numbered from 1, so the loop includes the size itself.
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval((VOhandle)VOdqGetEntry(decorations, i), 1, &c, nullptr);
            pa_buttons(ob);
            if ((o = in_get(ob)) && (o->flags & IN_ECHOBOUND) && pa_bound.palette)
                VOobEval(pa_bound.palette, 1, &c, nullptr);
        }
        if (decorations)
            VOdqDereference(decorations);
        // Cleared only now, since the layout box, the buttons and the palette area above all read
        // the binding.
        pa_bound = PaBound{};
        if (!(o = in_get(ob)) || !o->gdp)
            return;
        GDP *g = o->gdp;
        PaData *d = pa_data(o->sdp);
        if (!d || !d->drawable || !pa_meets(d->box, g->clipBox))
            return;
        for (int32_t r = 0; r < d->rows; r++)
            for (int32_t k = 0; k < d->columns; k++) {
                int32_t index = pa_index(d, r, k);
                if (index >= d->colours)
                    continue;   /* the last run may be short: no colour there */
                GRpoint p1 = {d->box[0] + k * d->cellW, d->box[1] + r * d->cellH};
                GRpoint p2 = {p1.x + d->cellW - 1, p1.y + d->cellH - 1};
                GRcolor(index);
                VOgRect(&p1, &p2, g->clipBox, g->ctx.obscure);
            }
        // The loop leaves the last cell's colour current, so the object's foreground is put back
        // for later drawing.
        GRcolor(g->foreIndex);
    } catch (...) {
        pa_bound = PaBound{};
    }
}

void VNpaletteUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !pa_data(o->sdp))
            return;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        PaData *d = pa_data(s);
        // A full draw always goes on, even with an unchanged value. Otherwise the update state
        // must be on and the value must differ from the one last shown.
        if (!VOinFullDraw(ob) && (!VOinGetUpdateState(ob) || s->value == s->shownValue))
            return;
        if (VOinGetUpdateState(ob))
            s->shownValue = s->value;
        double inner[4] = {g->screenBox[0] + 1, g->screenBox[1] + 1, g->screenBox[2] - 1, g->screenBox[3] - 1};
        if (!d->echo || !d->echoObj || inner[0] > inner[2] || inner[1] > inner[3] || !pa_meets(inner, g->clipBox))
            return;
        // PaData holds one reference to the current echo colour, so the old one is given up before
        // its handle is overwritten. A value of 37.8 shows colour 37, and 300 shows 255.
        if (d->echoColour)
            VOcoDereference(d->echoColour);
        d->echoColour = VOcoReference(VOcoCreate('i', pa_colour_index(s->shownValue)));
        VOattr now, a;
        VOuAtInit(&now);
        VOuAtInit(&a);
        VOobAtGet(d->echoObj, &now);
        // With fill 191 the echo's colour goes into the background attribute; with the other fills
        // it goes into the foreground.
        if (now.fillStatus == 191)
            a.background = d->echoColour;
        else
            a.foreground = d->echoColour;
        VOobAtSet(d->echoObj, &a);
        VOevalCtx c = g->ctx;
        c.clip = g->clipBox;
        VOobEval(d->echoObj, 1, &c, nullptr);
        if (VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

int32_t VNpaletteInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !pa_data(o->sdp))
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        PaData *d = pa_data(s);
        // With no request, label is really a pointer to a message. It is replaced by the message's
        // own label, so a button report and a direct event share the switch below.
        if (!request) {
            /* A report from a button child. */
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m || m->code != PA_COMPLETED || m->label < PA_DONE || m->label > PA_RESTORE)
                return VN_NOT_HANDLED;
            label = m->label;
            location = 0;
        }
        int32_t result;
        switch (label) {
        case PA_DONE: result = VN_DONE; break;
        // Cancel and restore set the same value and differ only in the result returned.
        case PA_CANCEL:
            s->value = s->noneValue;
            result = VN_CANCEL;
            break;
        case PA_RESTORE:
            s->value = s->noneValue;
            result = VN_ACCEPT;
            break;
        case PA_MOTION:
        case PA_SELECT: {
            const double *p = location ? VOloScpGet(location) : nullptr;
            // Both edges of the box count as inside. With cells of 6 starting at 12, the right
            // edge of 16 columns is 107, and (107 - 12) / 6 truncates to 15, still the last
            // column.
            if (p && d->drawable && d->box[0] <= p[0] && p[0] <= d->box[2] && d->box[1] <= p[1] &&
                p[1] <= d->box[3]) {
                int32_t r = (int32_t)std::trunc((p[1] - d->box[1]) / d->cellH);
                int32_t k = (int32_t)std::trunc((p[0] - d->box[0]) / d->cellW);
                int32_t index = pa_index(d, r, k);
                if (index < d->colours)   /* a cell of the short last run holds no colour */
                    s->value = index;
            }
            // The result depends on the event and not on whether a cell was hit: a key or button
            // ends the interaction even over a margin or an empty cell, while plain motion only
            // accepts.
            result = location && (VOloKey(location) != 0 || VOloButton(location) != 0) ? VN_DONE : VN_ACCEPT;
            break;
        }
        default: return VN_NOT_HANDLED;
        }
        // The new value is stored before these calls, which run the object's methods through
        // VOinEval. They may remove the object, so it is looked up again before the data variable
        // is set, and the result is returned either way.
        VOevalCtx c = o->gdp->ctx;
        VOinEval(ob, 10, &c, nullptr);
        VOinEval(ob, 2, &c, nullptr);
        if (!(o = in_get(ob)) || !o->sdp)
            return result;
        s = o->sdp;
        if (s->dataVar)
            VPvdDValue(s->dataVar, s->value);
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNpaletteTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNpaletteDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNpaletteUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

// Runs as a class method, at the start of Setup and from Setup's guard, so it must cope with an
// object that has no PaData. Zeroing the class word afterwards keeps a second call from freeing
// twice.
void VNpaletteCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        if (PaData *d = pa_data(s)) {
            // Both references are dropped before the block holding their handles is freed.
            if (d->echoObj)
                VOobDereference(d->echoObj);
            if (d->echoColour)
                VOcoDereference(d->echoColour);
            VUfree(d);
            s->classWords[0] = 0;
        }
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

// Nothing remains to be done here, since Cleanup already frees the PaData.
void VNpaletteFreeData(VOhandle) {}

QN_END_DECLS

namespace {

// Fills the graph-name table's row of the class word when the library
// loads, so views naming it find the class.
[[maybe_unused]] const bool pa_registered = [] {
    // The address of the VNpalette variable is registered, not the class function it holds.
    VI_register_builtin_graph("VNpalette", &VNpalette);
    return true;
}();

} // namespace
