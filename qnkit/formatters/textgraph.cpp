/* The title and text graphs VDtitle and VDtext: the current value of a text
 * variable fitted into the graph area (sizes 4, 3, 2, 1 tried in turn),
 * under the graph's title, in the colour a following numeric variable's
 * thresholds give. Both builders fill the same methods. */
#include <algorithm>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_legend.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qn_symbols.h"
#include "qn_textgraph.h"

namespace {

// Used in the messages of both builders, so a VDtitle graph reports its warnings as VDtext too.
constexpr const char *tx_routine = "VDtext";

VDlimits tx_limits = {"VDtext", 32767, 32767, 2, VD_LIM_ONESLOT};

// The one text shown: the text last drawn and its colour, and the
// thresholds that colour it.
struct TextEntry {
    char *text;       // owned copy, or null
    int32_t colour;
    int32_t nctt;
    VIctt *ctt;       // owned copy
};

// base has to remain the first member: the dial helpers work with a DialBase pointer, which is
// cast to and from this type.
struct TextRecord {
    DialBase base;        // head, box, access arrays; no layout
    int32_t devnum;
    int32_t nvars;
    int32_t justify;      // 5 with a text variable, 10 without
    int32_t textVar;      // index of the text variable, -1 without
    double textBox[4];
    int32_t charSize;
    double fitted[4];
    int32_t back;
    int32_t nentries;
    TextEntry entry;
};

// A copy of text through VUmalloc.
char *tx_dup(const char *text)
{
    const size_t n = std::strlen(text) + 1;
    char *c = static_cast<char *>(VUmalloc(n));
    std::memcpy(c, text, n);
    return c;
}

TextRecord *tx_record(QN_DATAGROUP *dg) { return reinterpret_cast<TextRecord *>(vd_dial_record(dg)); }

// Leaves entry.text unset, and entry.nctt and ctt too when there are no thresholds, so it depends
// on vd_dial_alloc handing over a zeroed record. The fields for drawing get provisional values
// that tx_drcontext replaces.
int32_t tx_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<TextRecord *>(vd_dial_alloc(dg, &tx_limits, sizeof(TextRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    r->devnum = b->head.devnum;
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    QN_DATAGROUP *exp = b->head.dg;
    // Variables after the second are ignored, both here and when drawing.
    r->nvars = std::min<int32_t>(exp->varCount, 2);
    r->textVar = -1;
    int32_t texts = 0, i = 0;
    for (VDP *vd = exp->first; vd && i < r->nvars; vd = vd->next, i++)
        if (VGvdtype(vd) == 9) {
            if (r->textVar < 0)
                r->textVar = i;
            texts++;
        }
    if (texts > 1)
        VEerrsignal(VE_WARNING, 6, "More text variables than the graph type can handle; extra ones ignored.",
                    tx_routine);
    r->justify = texts ? 5 : 10;
    if (r->textVar >= 0) {
        r->nentries = 1;
        // textVar counts from 0 but VGvdget from 1, hence the + 1 here and the + 2 for the
        // variable after it.
        VDP *tv = VGvdget(exp, r->textVar + 1);
        VDP *next = r->textVar + 1 < r->nvars ? VGvdget(exp, r->textVar + 2) : nullptr;
        // Only a numeric variable after the text can colour it. With a number first and the text
        // second there is no next variable, and the text variable's own thresholds are used.
        VDP *source = next && VGvdtype(next) != 9 ? next : tv;
        int32_t n = 0;
        VIctt *table = nullptr;
        VGvdctt(source, &n, &table);
        if (n > 0 && table) {
            r->entry.nctt = n;
            // The table is cloned so that the record has its own, which tx_cleanup frees.
            r->entry.ctt = VIcttclone(table, n);
        }
        r->entry.colour = -1;
    }
    VGdgscreenvp(exp, b->box);
    std::memcpy(r->textBox, b->box, sizeof r->textBox);
    std::memcpy(b->head.dataBox, b->box, sizeof b->head.dataBox);
    r->charSize = 1;
    vd_dial_register(dg, b);
    return 1;
}

// Carries the arguments of VXfmttitle through the drawing callback and brings the box of the drawn
// text back in out. The text is borrowed, so it has to live until VOgGenericDraw returns.
struct TitleArg {
    const char *text;
    double box[4];
    double out[4];
    int32_t justify;
    VItitlefont *font;
};
void tx_title_cb(void *arg)
{
    auto *t = static_cast<TitleArg *>(arg);
    VXfmttitle(t->text, t->box, t->out, t->justify, 1, 1, t->font, nullptr);
}

// Has to run before tx_drdata, which erases with the back colour and fits the text into the box
// left over here. The viewport is read again on each call, so a changed area is picked up.
int32_t tx_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    TextRecord *r = tx_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    QN_DATAGROUP *exp = b->head.dg;
    double box[4];
    VGdgscreenvp(exp, box);
    std::memcpy(b->box, box, sizeof box);
    const int32_t back = exp->bkColor;
    GRbackcolor(back);
    if (r->nentries)
        r->back = back;
    if (VGdgcontext(exp, V_CTX_OPAQUE)) {
        GRpoint p1{box[0], box[1]}, p2{box[2], box[3]};
        GRcolor(back);
        VOgRect(&p1, &p2, area, obscured);
    }
    GRcolor(exp->frColor);
    if (VGdgcontext(exp, V_CTX_OUTLINE)) {
        fmt_outline(exp, box, back, area, obscured);
        // Takes the box in by one so that the title and text stay inside the outline.
        VXvpshrink(box, 1);
        GRcolor(exp->frColor);
    }
    std::memcpy(r->textBox, box, sizeof box);
    const char *title = VGdgtitle(exp);
    if (title && *title) {
        TitleArg t{title, {box[0], box[1], box[2], box[3]}, {0, 0, 0, 0}, r->justify, exp->titleFont};
        // Drawn at 2 x 2 when it fits there, else at 1 x 1.
        GRch_size(2, 2);
        const bool fits = VXfmttitle(title, t.box, t.out, r->justify, 0, 1, t.font, nullptr) == 0;
        // Measuring restores the size it found; set the one to draw at.
        GRch_size(fits ? 2 : 1, fits ? 2 : 1);
        // The title's own colour applies unless it is marked as default; then the graph's
        // foreground colour is used.
        const int32_t colour =
            exp->titleColor && !exp->titleColor->useDefault ? exp->titleColor->color : exp->frColor;
        GRcolor(colour);
        VOgGenericDraw(tx_title_cb, &t, box, area, obscured);
        GRcolor(exp->frColor);
        // When the title has taken up space, the text area ends one unit below it, but never under
        // its own bottom edge. A title from y = 80 to 100 leaves a top of 79.
        if (t.out[3] > t.out[1] || t.out[2] > t.out[0])
            r->textBox[3] = std::max(r->textBox[1], t.out[1] - 1);
        GRch_size(1, 1);
    }
    std::memcpy(b->head.dataBox, r->textBox, sizeof r->textBox);
    b->head.firstPass = 1;
    return 1;
}

// Each iteration is drawn over the one before, so the newest text remains. Without a text variable
// the loop does not run, but the buffer is still shifted.
int32_t tx_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    TextRecord *r = tx_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VUbf *buffer = VGdgdfbuffer(dg);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it && r->textVar >= 0;
         it = VUbfGetNextIterData(buffer, sel, it)) {
        char *value = nullptr;
        // A missing value becomes an empty string, so the previous text is erased and not left
        // standing.
        if (!VUbfGetTextValue(it, r->textVar, 0, 0, &value) || !value)
            value = const_cast<char *>("");
        int16_t n = 0;
        const int32_t next = r->textVar + 1;
        // n stays 0 when no numeric variable follows, so the text variable's own thresholds are
        // looked up at 0. Negative normalised values are also raised to 0.
        if (next < r->nvars && VGvdtype(VGvdget(b->head.dg, next + 1)) != 9)
            n = std::max<int16_t>(dp_norm(it, next, 0, 0), 0);
        VXdispattr attr{};
        attr.nctt = (int16_t)r->entry.nctt;
        attr.ctt = r->entry.ctt;
        const int32_t colour = r->entry.nctt > 0 ? VXclrndx(&attr, n) : 0;
        TextEntry &e = r->entry;
        // Unchanged text in an unchanged colour is left as it stands, except when sel is 0 or 2,
        // where it is always drawn again.
        if (e.text && VIstrcmp(e.text, value) == 0 && e.colour == colour && sel != 0 && sel != 2)
            continue;
        GRpoint p1{r->textBox[0], r->textBox[1]}, p2{r->textBox[2], r->textBox[3]};
        GRcolor(r->back);
        // The whole text box is erased, since the new text may cover less of it than the old one
        // did.
        VOgRect(&p1, &p2, area, obscured);
        GRbackcolor(r->back);
        GRcolor(colour);
        int32_t size = 4;
        // Takes the largest size that fits. Size 1 is never measured: it is the fallback and is
        // used even if the text is too long for it.
        for (; size > 1; size--) {
            GRch_size(size, size);
            double out[4];
            if (VXfmttitle(value, r->textBox, out, 9, 0, 1, nullptr, nullptr) == 0)
                break;
        }
        // Needed after the loop as well: when nothing fitted, size is 1 but the last size set was
        // 2.
        GRch_size(size, size);
        TitleArg t{value, {r->textBox[0], r->textBox[1], r->textBox[2], r->textBox[3]}, {0, 0, 0, 0}, 9, nullptr};
        VOgGenericDraw(tx_title_cb, &t, r->textBox, area, obscured);
        std::memcpy(r->fitted, t.out, sizeof r->fitted);
        r->charSize = size;
        GRch_size(1, 1);
        // The copy is kept for the comparison in later iterations and calls, and it is made before
        // the old one is freed.
        char *copy = tx_dup(value);
        if (e.text)
            VUfree(e.text);
        e.text = copy;
        e.colour = colour;
    }
    b->head.firstPass = 0;
    VUbfShift(buffer, sel, VGdgscroll_amount(dg), 1);
    return 1;
}

// The title flags report on the last text drawn; before any drawing the size is the 1 set in
// tx_setup. A null out is accepted for the known flags.
int32_t tx_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    TextRecord *r = tx_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, r->textBox, sizeof r->textBox);
        return 1;
    case V_Q_TITLETEXTBOX:
        if (out)
            std::memcpy(out, r->fitted, sizeof r->fitted);
        return 1;
    case V_Q_TITLECHARSIZE:
        if (out)
            *static_cast<int32_t *>(out) = r->charSize;
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", tx_routine);
        return 0;
    }
}

// Frees the two parts the entry owns, then what the dial helpers hold in base, and the record
// itself last because the earlier calls read it.
void tx_cleanup(TextRecord *r)
{
    if (r->entry.text)
        VUfree(r->entry.text);
    if (r->entry.ctt)
        VUfree(r->entry.ctt);
    vd_dial_release(&r->base);
    VUfree(r);
}

// Registers both names during static initialisation; the variable itself is not read.
[[maybe_unused]] const bool tx_registered = fmt_register({{"VDtitle", &VDtitle}, {"VDtext", &VDtext}});

VDformatter *tx_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDtextCleanup, nullptr, nullptr, VDtextQuery, VDtextSetup,
                                               VDtextDrContext, VDtextDrData, VDtextTakeData, VDtextMessage});
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDtitle = VDtitleFormatter;
VDbuilder VDtext = VDtextFormatter;

VDformatter *VDtitleFormatter(VDformatter *table)
{
    // A static table for each builder keeps the two names apart although their methods are the
    // same.
    static VDformatter own;
    return tx_fill(table, &own);
}

VDformatter *VDtextFormatter(VDformatter *table)
{
    static VDformatter own;
    return tx_fill(table, &own);
}

int32_t VDtextSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(tx_setup, dg) : 0; }

int32_t VDtextDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return dg ? fmt_guard(tx_drcontext, dg, area, obscured) : 0;
}

int32_t VDtextDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(tx_drdata, dg, area, obscured, sel) : 0;
}

// Nothing specific to text is needed when data arrives, so the shared dial helper does the work;
// the drawing happens in tx_drdata.
int32_t VDtextTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDtextQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(tx_query, dg, flag, out) : 0;
}

// Any message is accepted without effect.
int32_t VDtextMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDtextCleanup(void *record) { return fmt_cleanup(tx_cleanup, record); }

QN_END_DECLS
