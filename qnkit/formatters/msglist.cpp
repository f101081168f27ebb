/* The message list VDmessage: whenever the concatenated text of the text
 * variables changes, the new text is appended as a line to a message pane
 * shown in a character-cell text area below the title; the pane keeps as
 * many messages as the group has slots. The first numeric variable selects
 * the scroll position, the second the character size. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formatter_common.h"
#include "msglist_internal.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_grmsgpane.h"
#include "qn_grtextarea.h"
#include "qn_legend.h"
#include "qn_logdev.h"
#include "qn_msglist.h"
#include "qn_prim.h"
#include "qn_rectlist.h"
#include "qn_string.h"
#include "qn_symbols.h"
#include "qn_vardesc.h"
#include "qn_vprect.h"

namespace {

// Keeps a scrolling pane of text lines, adding one only when the joined text differs from the last
// line shown. Setup sorts the variables into text parts, scroll and size, and builds the text area
// below the measured title. The context draw paints background, outline and title but no messages.
// Taking data skips unchanged text; the data draw joins the buffered text, appends it, drops old
// lines beyond the slot count and displays the pane. Scroll position is read straight from its
// variable, so it can change without new data. The record's last text and message count link these
// steps.
constexpr const char *ms_routine = "VDmessage";
constexpr int32_t MS_MAXVARS = 18;
// This limits only the recorded count; the loops that join the message still walk all text
// variables.
constexpr int32_t MS_MAXPARTS = 16;
// The largest character size taken from the size variable: beyond it no
// character cell would fit any graph.
constexpr int32_t MS_MAXSIZE = 100;

VDlimits ms_limits = {"VDmessage", 32767, 32767, MS_MAXVARS, 0};

// The base must stay the first member, because the dial record is cast to this type. The record
// owns the text area and the copy of the last message, and ms_cleanup releases both.
struct MessageRecord {
    DialBase base;
    // The space below the title, worked out anew by each context draw.
    double paneBox[4];
    int32_t charSize;
    double textBox[4];
    int32_t parts;             // recorded number of message parts, at most 16
    VUta area;                 // or null without message parts
    // How many messages the pane is taken to hold, never more than the slot count.
    int32_t messages;
    char *last;                // copy of the last message, or null
    int32_t lastScroll;
    int32_t scrollVar;         // index, -1 without
    int32_t sizeVar;           // index, -1 without
};

MessageRecord *ms_record(QN_DATAGROUP *dg) { return reinterpret_cast<MessageRecord *>(vd_dial_record(dg)); }

// The text a text variable holds now: the base itself (direct access) or
// what it points to, bounded by the variable's size when it has one.
std::string ms_current_text(VDP *vd)
{
    if (!vd || !vd->base)
        return {};
    const char *src = static_cast<const char *>(vd->base);
    if ((vd->flags & VI_VD_ACCMODE) != 0) {
        // The pointer is copied out of the variable's memory bytewise, so the address needs no
        // particular alignment.
        std::memcpy(&src, vd->base, sizeof src);
        if (!src)
            return {};
    }
    // Multiplied in 64 bits against overflow. A size above 1 bounds the search for the terminator,
    // so an unterminated buffer is not read past its end; otherwise the text has to be terminated.
    const int64_t room = (int64_t)vd->samples * vd->dim2 * vd->dim1;
    return std::string(src, room > 1 ? strnlen(src, (size_t)room) : std::strlen(src));
}

// The concatenated current text of every text variable, in variable order.
std::string ms_current_message(QN_DATAGROUP *exp)
{
    std::string m;
    for (VDP *vd = exp->first; vd; vd = vd->next)
        if (VGvdtype(vd) == 9)
            m += ms_current_text(vd);
    return m;
}

// The current value of variable index v, NaN when there is none.
double ms_current_value(QN_DATAGROUP *exp, int32_t v)
{
    // Indices in the record count from 0 while VGvdget is given numbers from 1.
    VDP *vd = v >= 0 ? VGvdget(exp, v + 1) : nullptr;
    return vd ? VGvdDValue(vd, 0, 0, 0) : std::nan("");
}

// The title fitted into box at size 2 (size 1 when it does not fit there),
// its placed block in out; drawn in colour when draw is set.
struct TitleArg {
    const char *text;
    double box[4];
    double out[4];
    int32_t justify;
    VItitlefont *font;
};
// Repeats the call made by ms_fit_title with the draw argument set to 1, so the title lands where
// it was measured. The character size must still be the one that function left behind.
void ms_title_cb(void *arg)
{
    auto *t = static_cast<TitleArg *>(arg);
    VXfmttitle(t->text, t->box, t->out, t->justify, 1, 1, t->font, nullptr);
}
void ms_fit_title(TitleArg &t)
{
    GRch_size(2, 2);
    // A result of 0 means the title fits. If it does not, the second measurement at size 1
    // replaces the block in out.
    const bool fits = VXfmttitle(t.text, t.box, t.out, t.justify, 0, 1, t.font, nullptr) == 0;
    if (!fits) {
        GRch_size(1, 1);
        VXfmttitle(t.text, t.box, t.out, t.justify, 0, 1, t.font, nullptr);
    }
    // Measuring restores the size it found; set the one to draw at.
    GRch_size(fits ? 2 : 1, fits ? 2 : 1);
}

int32_t ms_title_colour(QN_DATAGROUP *exp)
{
    return exp->titleColor && !exp->titleColor->useDefault ? exp->titleColor->color : exp->frColor;
}

int32_t ms_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<MessageRecord *>(vd_dial_alloc(dg, &ms_limits, sizeof(MessageRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    QN_DATAGROUP *exp = b->head.dg;
    b->head.devnum = VUgetdevnum(VGdgdevice(dg));
    r->scrollVar = r->sizeVar = -1;
    // Scroll positions are at least 1, so -99 equals none of them and the first data draw counts
    // as scrolled.
    r->lastScroll = -99;
    int32_t i = 0;
    // The index counts text variables as well, as VGvdget needs the position among all variables.
    // For text, number, text, number the result is 2 parts, scroll variable 1 and size variable 3.
    for (VDP *vd = exp->first; vd; vd = vd->next, i++) {
        if (VGvdtype(vd) == 9) {
            if (r->parts < MS_MAXPARTS)
                r->parts++;
        } else if (i < MS_MAXVARS) {
            if (r->scrollVar < 0)
                r->scrollVar = i;
            else if (r->sizeVar < 0)
                r->sizeVar = i;
        }
    }
    // Without text variables there is nothing to list, so no area is made and the functions below
    // must accept a null one.
    if (r->parts > 0) {
        double box[4];
        VGdgscreenvp(exp, box);
        if (VGdgcontext(exp, V_CTX_OUTLINE))
            VXvpshrink(box, 1);
        const char *title = VGdgtitle(exp);
        if (title && *title) {
            // The title is only measured here, to learn how much height is left; ms_drcontext
            // draws it.
            TitleArg t{title, {box[0], box[1], box[2], box[3]}, {0, 0, 0, 0}, 5, exp->titleFont};
            ms_fit_title(t);
            if (t.out[2] > t.out[0] && t.out[1] - 1 < box[3])
                box[3] = t.out[1] - 1;
            // A title taller than the graph would turn the box upside down. The height becomes 0
            // instead and no text area is created.
            if (box[3] < box[1])
                box[3] = box[1];
        }
        // A size that is not finite or rounds below 1 gives size 2.
        const double sv = ms_current_value(exp, r->sizeVar);
        const double rs = std::isfinite(sv) ? std::round(sv) : 0;
        // The limit is applied before the conversion, since a huge double does not fit an int32_t.
        // A value of 3.4 gives 3, 0.4 gives 2 and 250 gives 100.
        r->charSize = rs >= 1 ? (int32_t)std::min<double>(rs, MS_MAXSIZE) : 2;
        GRch_size(r->charSize, r->charSize);
        double w2 = 0, w1 = 0, h = 0, hh = 0;
        GRtextsize("MM", &w2, &h);
        GRtextsize("M", &w1, &hh);
        GRch_size(1, 1);
        // The difference of the two widths is the advance from one character to the next,
        // including any gap that a single letter's width may leave out. Widths of 11 and 5 give a
        // cell of 6.
        const double cw = w2 - w1, ch = h;
        const double bw = box[2] - box[0], bh = box[3] - box[1];
        if (cw > 0 && ch > 0 && bw > 0 && bh > 0) {
            // The part of the box that holds no whole cell is split evenly between both sides. A
            // width of 205 with 8-pixel cells leaves 5, so the text starts 2.5 pixels in.
            const GRpoint anchor{box[0] + std::fmod(bw, cw) / 2, box[1] + std::fmod(bh, ch) / 2};
            const double size[2] = {bw, bh};
            // Even entries hold the background colour and odd ones the frame colour.
            int32_t colours[16];
            for (int32_t k = 0; k < 16; k++)
                colours[k] = k % 2 ? exp->frColor : exp->bkColor;
            r->area = VUtaCreate(198, &anchor, size, nullptr, r->charSize, colours);
            if (r->area)
                VUmsgInit(r->area, r->area->rows, 0, std::max<int32_t>(VGdgslots(exp), 1) / 8 + 7);
        }
    } else {
        r->charSize = 2;
    }
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    b->head.firstPass = 1;
    return 1;
}

int32_t ms_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    MessageRecord *r = ms_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    QN_DATAGROUP *exp = b->head.dg;
    // The list of visible parts belongs to this call and is destroyed before returning; it may be
    // null.
    double **parts = VUvlCreate(area, obscured);
    double box[4];
    VGdgscreenvp(exp, box);
    GRpoint p1{box[0], box[1]}, p2{box[2], box[3]};
    GRcolor(exp->bkColor);
    GRbackcolor(exp->bkColor);
    GXvpf_rectangle(parts, &p1, &p2);
    GRcolor(exp->frColor);
    if (VGdgcontext(exp, V_CTX_OUTLINE)) {
        GXvprectangle(parts, &p1, &p2);
        VXvpshrink(box, 1);
    }
    // Starts as the whole inner box and is cut down below only if a title was placed.
    std::memcpy(r->paneBox, box, sizeof box);
    const char *title = VGdgtitle(exp);
    if (title && *title) {
        TitleArg t{title, {box[0], box[1], box[2], box[3]}, {0, 0, 0, 0}, r->parts ? 5 : 10, exp->titleFont};
        ms_fit_title(t);
        GRcolor(ms_title_colour(exp));
        VOgGenericDraw(ms_title_cb, &t, box, area, obscured);
        // ms_fit_title leaves the title's size selected, so it is set back to 1 for whatever draws
        // next.
        GRch_size(1, 1);
        GRcolor(exp->frColor);
        if (t.out[2] > t.out[0])
            r->paneBox[3] = std::max(r->paneBox[1], t.out[1] - 1);
    }
    if (r->area)
        VUtaBox(r->area, r->textBox);
    if (parts)
        VUvlDestroy(parts);
    return 1;
}

int32_t ms_takedata(QN_DATAGROUP *dg)
{
    MessageRecord *r = ms_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    const std::string m = ms_current_message(r->base.head.dg);
    // The last text is recorded by the data draw, not here, so the comparison is with the message
    // last added to the pane. Before the first one there is nothing to compare with and the data
    // is taken.
    if (r->last && VIstrcmp(r->last, m.c_str()) == 0)
        return 1;
    return fmt_takedata(dg, &r->base);
}

// Positions count from 1 here and from 0 in VUmsgDisplay. The area was created for charSize, which
// therefore has to be selected while it draws.
void ms_show(MessageRecord *r, int32_t s, bool bottom, double **parts)
{
    if (!r->area)
        return;
    GRch_size(r->charSize, r->charSize);
    VUmsgDisplay(r->area, s - 1, bottom ? 1 : 0, parts);
    GRch_size(1, 1);
}

int32_t ms_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    MessageRecord *r = ms_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    QN_DATAGROUP *exp = b->head.dg;
    double **parts = VUvlCreate(area, obscured);
    VUbf *buffer = VGdgdfbuffer(dg);
    // A pure redraw repeats what the area already holds and leaves the buffer alone. Before the
    // first data there is nothing to repeat, so the normal path runs.
    if (sel == 2 && !b->head.firstPass) {
        if (r->area) {
            GRch_size(r->charSize, r->charSize);
            VUtaRedraw(r->area, parts);
            GRch_size(1, 1);
        }
        if (parts)
            VUvlDestroy(parts);
        return 1;
    }
    const int32_t rows = r->area ? r->area->rows : 0;
    // Without a scroll variable the position follows the newest messages: 30 messages in 10 rows
    // give 20.
    int64_t s = (int64_t)r->messages - rows;
    bool bottom = true;
    if (r->scrollVar >= 0) {
        // A scroll value that is not finite counts as absent.
        const double v = ms_current_value(exp, r->scrollVar);
        if (std::isfinite(v)) {
            const double rv = std::round(v);
            // Limited before the conversion, as a double outside the integer range has no defined
            // result there.
            s = (int64_t)std::clamp(rv, -2147483648.0, 2147483647.0);
            // Only a negative value asks for the bottom. Zero does not and becomes position 1
            // below.
            bottom = s < 0;
        }
    }
    // The lower limit is applied last, so an empty pane gives 1 and not 0. With 30 messages a
    // value of 50 becomes 30.
    s = std::max<int64_t>(std::min<int64_t>(s, r->messages), 1);
    bool scrolled = false;
    if (s != r->lastScroll) {
        r->lastScroll = (int32_t)s;
        scrolled = true;
    }
    bool shown = false;
    const int32_t slots = std::max<int32_t>(VGdgslots(exp), 1);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        bool added = false;
        if (r->parts > 0) {
            std::string m;
            // Counts all variables, not just the text ones, to match the variable index the buffer
            // expects.
            int32_t v = 0;
            for (VDP *vd = exp->first; vd; vd = vd->next, v++) {
                if (VGvdtype(vd) != 9)
                    continue;
                char *t = nullptr;
                if (VUbfGetTextValue(it, v, 0, 0, &t) && t)
                    m += t;
            }
            // Empty text and a repeat of the last message add nothing. The texts A, A, B, A give
            // three lines, because only the direct predecessor is compared.
            if (!m.empty() && (!r->last || VIstrcmp(r->last, m.c_str()) != 0) && r->area) {
                char *copy = static_cast<char *>(VUmalloc(m.size() + 1));
                std::memcpy(copy, m.c_str(), m.size() + 1);
                if (r->last)
                    VUfree(r->last);
                r->last = copy;
                VUmsgAdd(r->area, copy, 16);
                // A full pane loses its oldest line for the new one and the count stays put. With
                // 5 slots and 5 messages the range passed is 0 to 0 and the count remains 5.
                if (r->messages >= slots) {
                    VUmsgDelete(r->area, 0, r->messages - slots);
                    r->messages = slots;
                } else {
                    r->messages++;
                }
                added = true;
            }
        }
        // With sel at 1 an iteration that neither added a line nor moved the position would
        // repaint the same picture, so it is skipped; other values of sel display each iteration.
        if (!(sel == 1 && !added && !scrolled)) {
            // The newest messages count once they are in.
            int64_t first = s;
            // The position from before the loop is out of date once a line has been added. One set
            // by a scroll variable is kept as it was.
            if (r->scrollVar < 0)
                first = std::max<int64_t>(std::min<int64_t>((int64_t)r->messages - rows, r->messages), 1);
            ms_show(r, (int32_t)first, bottom, parts);
            shown = true;
        }
        b->head.iterCount++;
        b->head.firstPass = 0;
    }
    // Reached when the scroll variable moved but the buffer had no iteration to draw, which
    // happens because ms_takedata skips unchanged text.
    if (!shown && scrolled && sel == 1)
        ms_show(r, (int32_t)s, bottom, parts);
    VUbfShift(buffer, sel, VGdgscroll_amount(dg), 1);
    if (parts)
        VUvlDestroy(parts);
    return 1;
}

int32_t ms_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    MessageRecord *r = ms_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    // The box is the one stored by the latest context draw. As with the other known flags, a null
    // out still returns 1.
    case V_Q_TITLETEXTBOX:
        if (out)
            std::memcpy(out, r->textBox, sizeof r->textBox);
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
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", ms_routine);
        return 0;
    }
}

// Returns 0 whatever the message; the warning is given only for a group that has a record.
int32_t ms_message(QN_DATAGROUP *dg)
{
    if (ms_record(dg))
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", ms_routine);
    return 0;
}

void ms_cleanup(MessageRecord *r)
{
    if (r->area) {
        // The message list works on the area, so it is ended before the area is destroyed.
        VUmsgTerm(r->area);
        VUtaDestroy(r->area);
    }
    if (r->last)
        VUfree(r->last);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool ms_registered = fmt_register("VDmessage", &VDmessage);

}  // namespace

// The area stays owned by the group's record, so the caller must not destroy it or use it after
// cleanup. The result is null without a record or when setup made no area.
VUta vd_message_area(QN_DATAGROUP *dg)
{
    MessageRecord *r = ms_record(dg);
    return r ? r->area : nullptr;
}

QN_BEGIN_DECLS

VDbuilder VDmessage = VDmessageFormatter;

VDformatter *VDmessageFormatter(VDformatter *table)
{
    // Static, so that the table outlives the call.
    static VDformatter own;
    return fmt_methods(table, &own,
                       VDformatter{nullptr, VDmessageCleanup, nullptr, nullptr, VDmessageQuery, VDmessageSetup,
                                   VDmessageDrContext, VDmessageDrData, VDmessageTakeData, VDmessageMessage});
}

int32_t VDmessageSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ms_setup, dg) : 0; }

int32_t VDmessageDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return dg ? fmt_guard(ms_drcontext, dg, area, obscured) : 0;
}

int32_t VDmessageDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(ms_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDmessageTakeData(QN_DATAGROUP *dg) { return dg ? fmt_guard(ms_takedata, dg) : 0; }

int32_t VDmessageQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(ms_query, dg, flag, out) : 0;
}

int32_t VDmessageMessage(QN_DATAGROUP *dg, int32_t, intptr_t, intptr_t)
{
    return dg ? fmt_guard(ms_message, dg) : 0;
}

int32_t VDmessageCleanup(void *record) { return fmt_cleanup(ms_cleanup, record); }

QN_END_DECLS
