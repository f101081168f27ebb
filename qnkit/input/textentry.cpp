/* The one-line text entry class (VNtext): the text of its variable in a
 * row of fixed-width cells inside "Text_Echo.area", a caret, and the key
 * commands that edit it; every edit is written back to the variable at
 * once. VOinEval (inobject.cpp) runs the methods; the text fields of the
 * specific part are shared with the standard takedata and datareset
 * routines (support.cpp), which fill the pending text. */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_graphrec.h"
#include "qn_location.h"
#include "qn_objtext.h"
#include "qn_objutil.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qn_textentry.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

struct DRAWPORT;

/* Besides the class words below the entry keeps, in the shared fields of
 * the specific part: the length in itemCount, the first shown character
 * in firstShown, the insert mode in editSetting, the start x in value and
 * the baseline y in shownValue; the edit buffer (editBuffer, editSize
 * bytes), the pending text (incoming; the edit buffer itself after an
 * edit in place) and its capacity (incomingSize), the initial text
 * (beforeEdit), the direction (leftToRight: 1, or 255 for right to left)
 * and read-only (delimited). */

namespace {

const char *const tx_word = "VNtext";

enum TxWord {
    TX_ECHOSHOWN,       /* there is an echo box to draw in */
    TX_ECHOCOLLAPSED,   /* the echo box shrunk by 1 is empty */
    TX_MOVABLE,         /* the caret may be moved */
    TX_STYLE,           /* caret style */
    TX_CURSOR,          /* index of the character under the caret */
    TX_PREVTAIL,        /* last shown index (from first shown) at the last draw */
    TX_CARETCELL,       /* caret cell at the last draw */
    TX_CELLS,           /* cells in the echo box */
    TX_FORE,            /* text colour index */
    TX_BACK,            /* background colour index */
    TX_CHANGE,          /* change kind */
    TX_SIGNAL,          /* bit 0 bell, bit 1 flash */
    TX_FONT,            /* character size index */
    TX_CELLW,           /* cell width */
    TX_CHARH,           /* character height */
    TX_KEYS             /* erase character | kill character << 8 */
};
enum { TX_NONE = 0, TX_REVERSE = 1, TX_BOX = 2, TX_BAR = 3, TX_UNDERSCORE = 4 };
enum { CH_NONE, CH_INPUT, CH_REDRAW, CH_NEWTEXT, CH_INSERTED, CH_DELETED, CH_MOVED };
enum { TX_DONE = 1, TX_CANCEL = 2, TX_RESTORE = 3, TX_CLEAR = 4, TX_KEY = 1001, TX_COMPLETED = 106 };
enum : int32_t { KS_LEFT = 0xFF51, KS_UP = 0xFF52, KS_RIGHT = 0xFF53, KS_DOWN = 0xFF54 };

intptr_t &tx(SDP *s, TxWord w)
{
    return s->classWords[w];
}
int32_t txi(const SDP *s, TxWord w)
{
    return (int32_t)s->classWords[w];
}
int32_t tx_dir(const SDP *s)
{
    return s->leftToRight == 1 ? 1 : -1;
}

/* The template's named objects while bound (one bind at a time). */
struct TxBound {
    VOhandle layout, echoArea, echoText, promptArea, promptText;
    VOhandle restoreArea, clearArea, doneArea, cancelArea;
    VOhandle restoreText, clearText, doneText, cancelText;
    VOhandle restoreButton, clearButton, doneButton, cancelButton;
};
TxBound tx_bound = {};

struct TxButton {
    VOhandle TxBound::*area;
    VOhandle TxBound::*text;
    VOhandle TxBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr TxButton tx_buttons[] = {
    {&TxBound::doneArea, &TxBound::doneText, &TxBound::doneButton, TX_DONE, VUER_DONE_KEYS},
    {&TxBound::cancelArea, &TxBound::cancelText, &TxBound::cancelButton, TX_CANCEL, VUER_CANCEL_KEYS},
    {&TxBound::restoreArea, &TxBound::restoreText, &TxBound::restoreButton, TX_RESTORE, VUER_RESTORE_KEYS},
    {&TxBound::clearArea, &TxBound::clearText, &TxBound::clearButton, TX_CLEAR, VUER_CLEAR_KEYS},
};

/* The caret styles of "Carat.flag", tested in order. */
constexpr struct {
    const char *pattern;
    int32_t style;
} tx_carets[] = {
    {": *No", TX_NONE}, {": *Reverse", TX_REVERSE}, {": *Box", TX_BOX}, {": *Bar", TX_BAR},
    {": *Underscore", TX_UNDERSCORE},
};

/* The keys a function key stands for: symbol, left to right, right to left. */
constexpr struct {
    int32_t symbol, ltr, rtl;
} tx_arrows[] = {
    {KS_LEFT, 14, 12}, {KS_RIGHT, 12, 14}, {KS_UP, 6, 7}, {KS_DOWN, 7, 6},
};

/* Characters that map to commands (the erase and kill characters are
 * tested first, from the terminal's settings). */
constexpr struct {
    int32_t from, to;
} tx_char_keys[] = {
    {21, 24}, {9, 6}, {11, 7}, {27, 13}, {10, 13},
};

VOhandle tx_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

bool tx_empty_inside(const double *box)
{
    return box[2] - 1 < box[0] + 1 || box[3] - 1 < box[1] + 1;
}

/* Binds the template's names; 0 when its "VNtype.flag" names another
 * class. With decorations, the unnamed objects of "Layout.area" go into a
 * new deque. */
int32_t tx_bind(VOhandle ob, VOhandle *decorations)
{
    tx_bound = TxBound{};
    if (decorations)
        *decorations = 0;
    VOhandle templ = tx_templ(ob);
    if (!templ)
        return 1;
    if (!decorations) {
        VOhandle type = 0;
        VNXtod flags[] = {{"VNtype.flag", &type, 0, 0}, {nullptr, nullptr, 0, 0}};
        VNXExtractObjects(templ, "Flags.area", flags, nullptr);
        if (!VNXCheckTemplateType(type, tx_word))
            return 0;
    }
    TxBound &b = tx_bound;
    VNXtod layout[] = {
        {"Text_Echo.text", &b.echoText, 0, 0},    {"Restore.text", &b.restoreText, 0, 0},
        {"Clear.text", &b.clearText, 0, 0},       {"Done.text", &b.doneText, 0, 0},
        {"Cancel.text", &b.cancelText, 0, 0},     {"Prompt.text", &b.promptText, 0, 0},
        {"Layout.area", &b.layout, 0, 0},         {"Text_Echo.area", &b.echoArea, 0, 0},
        {"Restore.area", &b.restoreArea, 0, 0},   {"Clear.area", &b.clearArea, 0, 0},
        {"Done.area", &b.doneArea, 0, 0},         {"Cancel.area", &b.cancelArea, 0, 0},
        {"Prompt.area", &b.promptArea, 0, 0},     {"Restore.button", &b.restoreButton, 0, 0},
        {"Clear.button", &b.clearButton, 0, 0},   {"Done.button", &b.doneButton, 0, 0},
        {"Cancel.button", &b.cancelButton, 0, 0}, {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Layout.area", layout, decorations);
    return 1;
}

/* Reads "PostType", "Carat", "Bell", "Flash" and "Direction" of the
 * template's "Flags.area" (absent flags keep the defaults). */
void tx_read_flags(SDP *s, VOhandle templ)
{
    tx(s, TX_SIGNAL) = 3;
    s->leftToRight = 1;
    if (!templ)
        return;
    VOhandle post = 0, caret = 0, bell = 0, flash = 0, dir = 0;
    VNXtod list[] = {
        {"PostType.flag", &post, 0, 0}, {"Carat.flag", &caret, 0, 0},    {"Bell.flag", &bell, 0, 0},
        {"Flash.flag", &flash, 0, 0},   {"Direction.flag", &dir, 0, 0}, {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    s->postByObject = VNXGetTwoStateFlag(post, ": *Object", nullptr, 1, 0, 0);
    if (caret)
        for (const auto &c : tx_carets)
            if (VNXGetTwoStateFlag(caret, c.pattern, nullptr, 1, 0, 0)) {
                tx(s, TX_STYLE) = c.style;
                if (c.style == TX_NONE)
                    tx(s, TX_MOVABLE) = 0;
                break;
            }
    int32_t ring = VNXGetTwoStateFlag(bell, nullptr, nullptr, 1, 0, 1);
    int32_t show = VNXGetTwoStateFlag(flash, nullptr, nullptr, 1, 0, 1);
    tx(s, TX_SIGNAL) = ring | show << 1;
    if (VNXGetTwoStateFlag(dir, ": *R_to_L", nullptr, 1, 0, 0))
        s->leftToRight = (uint8_t)-1;
}

void tx_release_bound()
{
    tx_bound = TxBound{};
}

void tx_draw_buttons(VOhandle ob)
{
    for (const TxButton &b : tx_buttons) {
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, tx_bound.*b.area, tx_bound.*b.text, tx_bound.*b.button, b.label, b.keyType, 0);
    }
}

/* The edit buffer's text length, never past its capacity. */
int32_t tx_strlen(const SDP *s)
{
    return s->editBuffer && s->editSize > 0 ? (int32_t)strnlen(s->editBuffer, (size_t)s->editSize) : 0;
}

/* Drops the pending text (freed unless it is the edit buffer). */
void tx_drop_pending(SDP *s)
{
    if (s->incoming && s->incoming != s->editBuffer)
        VUfree(s->incoming);
    s->incoming = nullptr;
}

/* Writes the edit buffer into the variable (reversed for right to left),
 * unless it is read-only. */
void tx_store(SDP *s)
{
    if (s->delimited || !s->dataVar || !s->editBuffer)
        return;
    if (tx_dir(s) == 1) {
        VPvdSValue(s->dataVar, s->editBuffer);
        return;
    }
    char *rev = VIstrrev(s->editBuffer);
    VPvdSValue(s->dataVar, rev ? rev : "");
    if (rev)
        VUfree(rev);
}

bool tx_word_char(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 128;
}

/* Word characters after the cursor up to a separator or the end. */
int32_t tx_scan_forward(const SDP *s)
{
    int32_t len = s->itemCount, n = 0;
    for (int32_t i = txi(s, TX_CURSOR) + 1; i < len; i++, n++)
        if (!tx_word_char((unsigned char)s->editBuffer[i]))
            break;
    return n;
}

/* The negative offset back to the first separator before the cursor
 * (-cursor at the start of the text). */
int32_t tx_scan_backward(const SDP *s)
{
    int32_t cur = txi(s, TX_CURSOR);
    for (int32_t i = cur - 1; i >= 1; i--)
        if (!tx_word_char((unsigned char)s->editBuffer[i]))
            return i - cur;
    return -cur;
}

/* The cell box of cell i (left, bottom, right, top by the baseline). */
void tx_cell_box(const SDP *s, int32_t i, double *box)
{
    double cw = (double)s->classWords[TX_CELLW], h = (double)s->classWords[TX_CHARH];
    double x = tx_dir(s) == 1 ? s->value + i * cw : s->value - (i + 1) * cw;
    box[0] = x;
    box[1] = s->shownValue;
    box[2] = x + cw;
    box[3] = s->shownValue + h;
}

/* The bell: BEL on standard output and a flash of the echo box, as the
 * flags say; the whole text is redrawn afterwards. */
void tx_bell(VOhandle ob, SDP *s)
{
    if (txi(s, TX_SIGNAL) & 1) {
        std::fputc(7, stdout);
        std::fflush(stdout);
    }
    InputObject *o = in_get(ob);
    if ((txi(s, TX_SIGNAL) & 2) && !s->collapsed && o && o->gdp && txi(s, TX_ECHOSHOWN)) {
        GDP *g = o->gdp;
        double box[4] = {g->echoBox[0] + 1, g->echoBox[1] + 1, g->echoBox[2] - 1, g->echoBox[3] - 1};
        if (box[0] <= box[2] && box[1] <= box[3] && VOuVpIntersect(box, g->clipBox, box)) {
            int32_t erase = s->eraseColor ? VOcoIndex(s->eraseColor) : g->backIndex;
            VNXDrawRect(txi(s, TX_FORE), box, g->clipBox, g->ctx.obscure);
            GRflush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            VNXDrawRect(erase, box, g->clipBox, g->ctx.obscure);
            GRflush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    s->incoming = s->editBuffer;
    tx(s, TX_CHANGE) = CH_REDRAW;
}

void tx_moved(SDP *s)
{
    tx(s, TX_CHANGE) = CH_MOVED;
    if (!s->incoming)
        s->incoming = s->editBuffer;
}

/* Deletes the span a..b (both included) and moves the cursor by shift;
 * a span outside the text rings the bell. */
void tx_delete(VOhandle ob, SDP *s, int32_t a, int32_t b, int32_t shift)
{
    int32_t len = s->itemCount;
    if (a < 0 || b >= len || a > b) {
        tx_bell(ob, s);
        return;
    }
    std::memmove(s->editBuffer + a, s->editBuffer + b + 1, (size_t)(len - b));   /* with the zero */
    s->itemCount = len - (b - a + 1);
    tx(s, TX_CURSOR) += shift;
    tx(s, TX_CHANGE) = CH_DELETED;
    s->incoming = s->editBuffer;
}

/* A new text to take at the next update (a copy owned by the entry). */
void tx_new_text(SDP *s, const char *text, bool reversed)
{
    tx_drop_pending(s);
    s->incoming = reversed ? VIstrrev(text ? text : "") : VIstrclone(text ? text : "");
    tx(s, TX_CHANGE) = CH_NEWTEXT;
}

/* Types the character at the cursor. */
void tx_type(VOhandle ob, SDP *s, int32_t key)
{
    int32_t len = s->itemCount, cur = txi(s, TX_CURSOR);
    if (s->delimited || len >= s->editSize - 1 || cur < 0 || cur > len) {
        tx_bell(ob, s);
        return;
    }
    std::memmove(s->editBuffer + cur + 1, s->editBuffer + cur, (size_t)(len - cur + 1));
    s->editBuffer[cur] = (char)key;
    s->itemCount = len + 1;
    if (s->editSetting == 1)
        tx(s, TX_CURSOR) = cur + 1;
    tx(s, TX_CHANGE) = CH_INSERTED;
    s->incoming = s->editBuffer;
}

/* Commands that need a movable caret. */
bool tx_needs_movable(int32_t key)
{
    static constexpr int32_t keys[] = {1, 5, 6, 7, 12, 14, 15, 16, 22, 23};
    for (int32_t k : keys)
        if (k == key)
            return true;
    return false;
}

/* One key on the text: a typed character or a command. Returns the
 * input result. */
int32_t tx_edit(VOhandle ob, SDP *s, int32_t key, const double *point)
{
    if (!s->editBuffer || s->editSize < 1)
        return VN_NOT_HANDLED;
    s->itemCount = tx_strlen(s);
    if ((key >= 32 && key < 127) || (key >= 128 && key <= 255)) {
        tx_type(ob, s, key);
        return VN_ACCEPT;
    }
    if (tx_needs_movable(key) && !txi(s, TX_MOVABLE))
        return VN_NOT_HANDLED;
    int32_t cur = txi(s, TX_CURSOR), len = s->itemCount;
    bool ro = s->delimited != 0;
    switch (key) {
    case 1: {
        int32_t cells = txi(s, TX_CELLS), cw = txi(s, TX_CELLW);
        if (cells <= 0 || cw <= 0 || !point)
            return VN_ACCEPT;
        double d = tx_dir(s) * (point[0] - s->value) / cw;
        int32_t cell = d < 0 ? 0 : d > cells - 1 ? cells - 1 : (int32_t)d;
        if (cell > len - s->firstShown)
            cell = len - s->firstShown;
        if (cell < 0)
            cell = 0;
        if (cell != cur - s->firstShown) {
            tx(s, TX_CURSOR) = s->firstShown + cell;
            tx_moved(s);
        }
        break;
    }
    case 5: {
        int32_t n = tx_scan_forward(s);
        if (ro || n == 0)
            tx_bell(ob, s);
        else
            tx_delete(ob, s, cur, cur + n, 0);
        break;
    }
    case 6: tx(s, TX_CURSOR) = 0; tx_moved(s); break;
    case 7: tx(s, TX_CURSOR) = len; tx_moved(s); break;
    case 8:
        if (ro)
            tx_bell(ob, s);
        else
            tx_delete(ob, s, cur - 1, cur - 1, -1);
        break;
    case 12:
        if (cur >= len) {
            tx_bell(ob, s);
        } else {
            tx(s, TX_CURSOR) = cur + 1;
            tx_moved(s);
        }
        break;
    case 13: return VN_DONE;
    case 14:
        if (cur <= 0) {
            tx_bell(ob, s);
        } else {
            tx(s, TX_CURSOR) = cur - 1;
            tx_moved(s);
        }
        break;
    case 15:
    case 16: {
        int32_t n = key == 15 ? tx_scan_backward(s) : tx_scan_forward(s);
        if (n == 0) {
            tx_bell(ob, s);
        } else {
            tx(s, TX_CURSOR) = cur + n;
            tx_moved(s);
        }
        break;
    }
    case 18:
        /* The initial text is the variable's, stored reversed for right
         * to left: it goes back into the buffer in typing order. */
        if (ro)
            tx_bell(ob, s);
        else
            tx_new_text(s, s->beforeEdit, tx_dir(s) != 1);
        break;
    case 22:
        if (ro)
            tx_bell(ob, s);
        else
            tx_delete(ob, s, cur, cur, 0);
        break;
    case 23: {
        int32_t n = tx_scan_backward(s);
        if (ro || n == 0)
            tx_bell(ob, s);
        else
            tx_delete(ob, s, cur + n, cur - 1, n);
        break;
    }
    case 24:
        if (ro)
            tx_bell(ob, s);
        else
            tx_new_text(s, "", false);
        break;
    case 28: s->editSetting = s->editSetting == 1 ? -1 : 1; break;
    default: return VN_NOT_HANDLED;
    }
    return VN_ACCEPT;
}

/* The key of a press or key event on the text (0: none). */
int32_t tx_key_of(SDP *s, int32_t key, int32_t symbol)
{
    int32_t dir = tx_dir(s);
    if (key == 0 || key > 0xFF) {
        for (const auto &a : tx_arrows)
            if (a.symbol == symbol)
                return dir == 1 ? a.ltr : a.rtl;
        return 0;
    }
    int32_t keys = txi(s, TX_KEYS);
    if (key == (keys & 0xFF))
        return 8;
    if (key == ((keys >> 8) & 0xFF))
        return 24;
    for (const auto &k : tx_char_keys)
        if (k.from == key)
            return k.to;
    return key;
}

/* Draws text[a..b] (b may be the length: a blank there) from cell
 * a - first in the colours given. */
void tx_draw_piece(SDP *s, GDP *g, int32_t a, int32_t b, int32_t fore, int32_t back)
{
    if (a > b)
        return;
    int32_t n = b - a + 1;
    char stackText[128];
    char *piece = n < (int32_t)sizeof stackText ? stackText : static_cast<char *>(VUmalloc((size_t)n + 1));
    for (int32_t i = 0; i < n; i++) {
        int32_t k = a + i;
        char c = k < s->itemCount ? s->editBuffer[k] : ' ';
        piece[tx_dir(s) == 1 ? i : n - 1 - i] = c;
    }
    piece[n] = 0;
    double box[4];
    tx_cell_box(s, tx_dir(s) == 1 ? a - s->firstShown : b - s->firstShown, box);
    double anchor[2] = {box[0], s->shownValue};
    GRcolor(fore);
    GRbackcolor(back);
    VOgText(piece, anchor, 'h', 6, g->clipBox, g->ctx.obscure);
    if (piece != stackText)
        VUfree(piece);
}

/* Draws a box, bar or underscore caret at the cell in the colour. */
void tx_draw_caret_shape(SDP *s, GDP *g, int32_t cell, int32_t colour)
{
    double box[4];
    tx_cell_box(s, cell, box);
    GRcolor(colour);
    double lead = tx_dir(s) == 1 ? box[0] : box[2];
    GRpoint a, b;
    switch (txi(s, TX_STYLE)) {
    case TX_BOX:
        a = {box[0], box[1]};
        b = {box[2], box[3]};
        VOgFrame(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
        break;
    case TX_BAR:
        a = {lead, box[1]};
        b = {lead, box[3]};
        VOgLine(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
        break;
    case TX_UNDERSCORE:
        a = {box[0], box[1]};
        b = {box[2], box[1]};
        VOgLine(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
        break;
    default: break;
    }
}

/* Steps 4 to 8 of an update: the visible part of the row redrawn by the
 * change kind, the tail cleared, and the caret. */
void tx_draw_row(InputObject *o, SDP *s)
{
    GDP *g = o->gdp;
    int32_t cells = txi(s, TX_CELLS);
    int32_t change = txi(s, TX_CHANGE);
    int32_t len = s->itemCount, cur = txi(s, TX_CURSOR);
    /* A box narrower than one cell holds no text and no caret. */
    if (cells <= 0 || txi(s, TX_CELLW) <= 0)
        return;
    int prevFore = 0, prevBack = 0;
    GRg_color(&prevFore);
    GRg_backcolor(&prevBack);
    VOgChSize(txi(s, TX_FONT));
    int32_t fore = txi(s, TX_FORE), back = txi(s, TX_BACK);
    int32_t oldCell = txi(s, TX_CARETCELL);
    int32_t style = txi(s, TX_STYLE);
    if (oldCell >= 0 && oldCell < cells && (style == TX_BOX || style == TX_BAR || style == TX_UNDERSCORE))
        tx_draw_caret_shape(s, g, oldCell, back);

    int32_t first = 0;
    if (len >= cells) {
        first = cur - cells / 2;
        if (first > len - cells + 1)
            first = len - cells + 1;
        if (first < 0)
            first = 0;
    }
    if (first != s->firstShown)
        change = CH_NEWTEXT;
    s->firstShown = first;
    int32_t last = first + cells - 1 < len ? first + cells - 1 : len;

    int32_t from = last + 1;
    switch (change) {
    case CH_REDRAW:
    case CH_NEWTEXT: from = first; break;
    case CH_INSERTED: from = cur - 1; break;
    case CH_DELETED: from = cur; break;
    default: break;
    }
    if (from < first)
        from = first;
    tx_draw_piece(s, g, from, last, fore, back);
    if ((change == CH_DELETED || change == CH_MOVED) && oldCell >= 0 && oldCell < cells &&
        first + oldCell <= last && (first + oldCell < from || first + oldCell > last))
        tx_draw_piece(s, g, first + oldCell, first + oldCell, fore, back);

    int32_t shownTail = last - first;
    if (len - first < txi(s, TX_PREVTAIL) && len - first < cells) {
        double cell[4];
        tx_cell_box(s, len - first, cell);
        double edge = tx_dir(s) == 1 ? g->echoBox[2] : g->echoBox[0];
        double box[4] = {tx_dir(s) == 1 ? cell[0] : edge, cell[1], tx_dir(s) == 1 ? edge : cell[2], cell[3]};
        int32_t fill = s->templatePresent ? back : s->eraseColor ? VOcoIndex(s->eraseColor) : g->backIndex;
        if (box[0] <= box[2])
            VNXDrawRect(fill, box, g->clipBox, g->ctx.obscure);
    }

    int32_t caret = cur - first;
    if (caret < 0)
        caret = 0;
    if (caret > cells - 1)
        caret = cells - 1;
    if (style == TX_REVERSE)
        tx_draw_piece(s, g, first + caret, first + caret, back, fore);
    else if (style != TX_NONE)
        tx_draw_caret_shape(s, g, caret, fore);
    tx(s, TX_PREVTAIL) = shownTail;
    tx(s, TX_CARETCELL) = caret;
    GRcolor(prevFore);
    GRbackcolor(prevBack);
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNtext = VNtextClass;

VNclass *VNtextClass(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{VNtextSetup,     VNtextDraw,     VNtextUpdate,  VNtextInput,  VNtextTakeData,
                 VNtextDataReset, VNtextUserEcho, VNtextCleanup, VNtextFreeData};
    return t;
}

int32_t VNtextSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = tx_word;
        VDP **vars = VNXGetVarList(ob);
        if (!vars || !vars[0])
            return 0;
        s->dataVar = vars[0];
        /* The template is checked before anything is allocated: a failed
         * setup is never cleaned up. */
        VOhandle templ = tx_templ(ob);
        if (!tx_bind(ob, nullptr)) {
            tx_release_bound();
            VEerrsignal(VE_SEVERE, 24, "Supplied template is not a text template. Check VNtype.flag.", tx_word);
            return 0;
        }
        struct Release {
            ~Release() { tx_release_bound(); }
        } release;
        TxBound &b = tx_bound;
        int32_t size = 0, delimited = 0;
        VNXGetVdpString(s->dataVar, &size, &delimited);
        s->delimited = (uint8_t)delimited;
        int32_t cap = size > 0 ? size : 1;
        char *buffer = static_cast<char *>(VUmalloc((size_t)cap));
        buffer[0] = 0;
        if (s->editBuffer) {
            size_t keep = strnlen(s->editBuffer, (size_t)(s->editSize > 0 ? s->editSize : 0));
            if (keep > (size_t)cap - 1)
                keep = (size_t)cap - 1;
            std::memcpy(buffer, s->editBuffer, keep);
            buffer[keep] = 0;
            if (s->incoming == s->editBuffer)
                s->incoming = nullptr;
            VUfree(s->editBuffer);
        }
        s->editBuffer = buffer;
        s->editSize = cap;
        s->incomingSize = cap;
        s->itemCount = tx_strlen(s);

        tx(s, TX_STYLE) = TX_REVERSE;
        tx(s, TX_MOVABLE) = 1;
        tx(s, TX_CHANGE) = CH_NONE;
        s->editSetting = 1;
        tx(s, TX_CARETCELL) = -1;
        tx(s, TX_PREVTAIL) = -1;
        tx(s, TX_CURSOR) = 0;
        tx(s, TX_CELLS) = 0;
        tx(s, TX_ECHOSHOWN) = 0;
        tx(s, TX_ECHOCOLLAPSED) = 0;
        s->firstShown = 0;

        tx_read_flags(s, templ);
        s->templatePresent = templ ? 1 : 0;
        int32_t erase = 8, kill = 21;
        VIttyparams(&erase, &kill);
        tx(s, TX_KEYS) = (erase & 0xFF) | (kill & 0xFF) << 8;

        if (s->refTransform)
            VOxfDereference(s->refTransform);
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        if (b.echoArea) {
            VNXGetRectangle(b.echoArea, s->refTransform, g->echoBox);
            tx(s, TX_ECHOSHOWN) = 1;
            s->eraseColor = VNXGetEraseColor(b.echoArea, b.layout, ob);
        } else if (!templ) {
            std::memcpy(g->echoBox, g->screenBox, sizeof g->echoBox);
            tx(s, TX_ECHOSHOWN) = 1;
            s->eraseColor = VNXGetEraseColor(0, 0, ob);
        } else {
            s->eraseColor = VNXGetEraseColor(0, b.layout, ob);
        }
        int32_t fore = 0, back = 0, font = 4;
        VNXGetTextInfo(ob, b.echoText, &fore, &back, &font);
        tx(s, TX_FORE) = fore;
        tx(s, TX_BACK) = back;
        int32_t dir = tx_dir(s);
        s->value = dir == 1 ? g->echoBox[0] : g->echoBox[2];
        if (txi(s, TX_ECHOSHOWN)) {
            tx(s, TX_ECHOCOLLAPSED) = tx_empty_inside(g->echoBox) ? 1 : 0;
            int32_t w = 0, h = 0;
            VNXFitFont(&font, g->echoBox, &w, &h);
            tx(s, TX_CELLW) = w;
            tx(s, TX_CHARH) = h;
            int32_t width = (int32_t)(g->echoBox[2] - g->echoBox[0] + 1);
            int32_t cells = w > 0 ? (width - w / 2) / w : 0;
            if (cells < 0)
                cells = 0;
            tx(s, TX_CELLS) = cells;
            int32_t left = width - cells * w;
            s->value += dir * (left / 2);
        }
        tx(s, TX_FONT) = font;
        s->shownValue = (g->echoBox[3] + g->echoBox[1] - (double)txi(s, TX_CHARH)) / 2;

        s->collapsed = tx_empty_inside(g->screenBox) ? 1 : 0;
        if (!s->collapsed) {
            auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, "", TX_KEY, dp, g->clipBox);
        }
        g->ctx.transform = s->refTransform;
        tx_draw_buttons(ob);
        return in_get(ob) ? 1 : 0;
    } catch (...) {
        tx_release_bound();
        return 0;
    }
}

void VNtextDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        VOhandle decorations = 0;
        tx_bind(ob, &decorations);
        VNXDrawLayoutBox(ob, tx_templ(ob), tx_bound.layout);
        if (decorations && (o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            if (tx_bound.promptText) {
                VOhandle copy = VOobReference(VNXobClone(tx_bound.promptText));
                if (copy) {
                    VNXFitDrawText(tx_bound.promptArea, copy, &c);
                    VOobDereference(copy);
                }
            }
            if ((o->flags & IN_ECHOBOUND) && tx_bound.echoArea)
                VOobEval(tx_bound.echoArea, 1, &c, nullptr);
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval((VOhandle)VOdqGetEntry(decorations, i), 1, &c, nullptr);
            tx_draw_buttons(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        tx_release_bound();
    } catch (...) {
        tx_release_bound();
    }
}

void VNtextUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        SDP *s = o->sdp;
        bool full = (o->flags & IN_FULLDRAW) != 0, update = (o->flags & IN_UPDATE) != 0;
        if (!full && (!update || !s->incoming))
            return;
        if (txi(s, TX_CHANGE) == CH_NONE)
            tx(s, TX_CHANGE) = ((o->flags & IN_NEWDE) || update) ? CH_NEWTEXT : CH_REDRAW;
        if (update && s->incoming) {
            if (s->incomingSize > 0 && s->incomingSize != s->editSize) {
                char *buffer = static_cast<char *>(VUmalloc((size_t)s->incomingSize));
                size_t keep = (size_t)tx_strlen(s);
                if (keep > (size_t)s->incomingSize - 1)
                    keep = (size_t)s->incomingSize - 1;
                if (s->editBuffer)
                    std::memcpy(buffer, s->editBuffer, keep);
                buffer[keep] = 0;
                if (s->incoming == s->editBuffer)
                    s->incoming = buffer;
                if (s->editBuffer)
                    VUfree(s->editBuffer);
                s->editBuffer = buffer;
                s->editSize = s->incomingSize;
            }
            if (s->incoming != s->editBuffer) {
                size_t n = strnlen(s->incoming, (size_t)s->editSize);
                if (n > (size_t)s->editSize - 1)
                    n = (size_t)s->editSize - 1;
                std::memcpy(s->editBuffer, s->incoming, n);
                s->editBuffer[n] = 0;
                VUfree(s->incoming);
            }
            s->incoming = nullptr;
        }
        if (s->incoming == s->editBuffer)
            s->incoming = nullptr;   /* nothing left to take: the buffer holds it */
        if (!s->editBuffer)
            return;
        if (char *nl = static_cast<char *>(std::memchr(s->editBuffer, '\n', (size_t)tx_strlen(s)))) {
            *nl = 0;
            tx_store(s);
        }
        s->itemCount = tx_strlen(s);
        if (txi(s, TX_CHANGE) == CH_NEWTEXT)
            tx(s, TX_CURSOR) = s->itemCount;
        if (txi(s, TX_CURSOR) > s->itemCount)
            tx(s, TX_CURSOR) = s->itemCount;
        if (txi(s, TX_CURSOR) < 0)
            tx(s, TX_CURSOR) = 0;
        GDP *g = o->gdp;
        double meet[4];
        if (!s->collapsed && !txi(s, TX_ECHOCOLLAPSED) && txi(s, TX_ECHOSHOWN) && txi(s, TX_CHANGE) != CH_INPUT &&
            VOuVpIntersect(g->echoBox, g->clipBox, meet))
            tx_draw_row(o, s);
        if (txi(s, TX_CHANGE) != CH_INPUT)
            tx(s, TX_CHANGE) = CH_NONE;
        if (VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

int32_t VNtextInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        if (!request) {
            /* A report from a button child. */
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m || m->code != TX_COMPLETED || m->label < TX_DONE || m->label > TX_CLEAR)
                return VN_NOT_HANDLED;
            label = m->label;
        }
        int32_t key = 0, forced = 0;
        double point[2] = {0, 0};
        bool hasPoint = false;
        switch (label) {
        case TX_DONE: key = 13; break;
        case TX_CANCEL: key = 18; forced = VN_CANCEL; break;
        case TX_RESTORE: key = 18; break;
        case TX_CLEAR: key = 24; break;
        case TX_KEY: {
            if (!request || !location)
                return VN_NOT_HANDLED;
            if (const double *p = VOloScpGet(location)) {
                point[0] = p[0];
                point[1] = p[1];
                hasPoint = true;
            }
            int32_t ch = VOloKey(location);
            int32_t symbol = ch > 0xFF ? ch : VOloKeySym(location);
            key = tx_key_of(s, ch, symbol);
            if (key == 0)
                return VN_NOT_HANDLED;   /* another function key: ignored */
            break;
        }
        default: return VN_NOT_HANDLED;
        }
        tx_drop_pending(s);
        tx(s, TX_CHANGE) = CH_INPUT;
        int32_t result = tx_edit(ob, s, key, hasPoint ? point : nullptr);
        if (forced)
            result = forced;
        VOevalCtx c = o->gdp->ctx;
        VOinEval(ob, 10, &c, nullptr);
        VOinEval(ob, 2, &c, nullptr);
        if (!(o = in_get(ob)) || !o->sdp)
            return result;
        s = o->sdp;
        tx_store(s);
        tx(s, TX_CHANGE) = CH_NONE;
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNtextTakeData(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (s && s->incoming == s->editBuffer)
        s->incoming = nullptr;   /* the standard routine frees what it replaces */
    VNXTakeData(ob);
}

void VNtextDataReset(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (s && s->incoming == s->editBuffer)
        s->incoming = nullptr;
    VNXDataReset(ob);
}

void VNtextUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

void VNtextCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        tx_drop_pending(s);
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

void VNtextFreeData(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (!s)
        return;
    tx_drop_pending(s);
    if (s->beforeEdit)
        VUfree(s->beforeEdit);
    s->beforeEdit = nullptr;
    if (s->editBuffer)
        VUfree(s->editBuffer);
    s->editBuffer = nullptr;
    s->editSize = 0;
}

QN_END_DECLS

namespace {

// Fills the graph-name table's row of the class word when the library
// loads, so views naming it find the class.
[[maybe_unused]] const bool tx_registered = [] {
    VI_register_builtin_graph("VNtext", &VNtext);
    return true;
}();

} // namespace
