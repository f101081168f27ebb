/* The text editor's engine: the line store with its cursor and view, the
 * marked regions, the commands 257 to 294 with their key tables, the
 * prefix, highlight and help modes on the mode stack, and the end-of-input
 * step that writes the text back. texteditor.cpp calls it from the class
 * methods; the cells are drawn through the VUta text area when one exists. */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "input_internal.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "texteditor_internal.h"

namespace {

/* ---- fixed texts and tables ---- */

const char *const te_help_text[TE_HELP_LINES] = {
    "    Editor commands:",
    "",
    " <Ctrl-Q>          Toggle Help display on and off.",
    " Left mouse button Select position of cursor or highlight.",
    " <Ctrl-X Ctrl-L>   Go to the left.",
    " <Ctrl-X Ctrl-R>   Go to the right.",
    " <Ctrl-L>          Go forward one character.",
    " <Ctrl-N>          Go back one character.",
    " <Ctrl-P>          Go forward to next word.",
    " <Ctrl-O>          Go back to previous word.",
    " <Ctrl-F>          Go to beginning of line.",
    " <Ctrl-G>          Go to end of line.",
    " <Ctrl-X u>        Go up one line.",
    " <Ctrl-X d>        Go down one line.",
    " <Ctrl-X Ctrl-U>   Go up one page.",
    " <Ctrl-X Ctrl-D>   Go down one page.",
    " <Delete> or",
    " <Backspace>       Delete previous character.",
    " <Ctrl-V>          Delete current character.",
    " <Ctrl-E>          Delete to next white space.",
    " <Ctrl-W>          Delete to previous white character.",
    " <Ctrl-U>          Delete current line",
    " <Ctrl-K>          Delete to end of line or",
    "                   Delete new-line character.",
    " <Return> or",
    " <LineFeed>        Add New Line.",
    " <Ctrl-I>          Toggle insert/overwrite mode.",
    " <Ctrl-X t>        Cut marked region into paste buffer.",
    " <Ctrl-X c>        Copy marked region into paste buffer.",
    " <Ctrl-X p>        Paste marked region or buffer",
    "                   at the cursor position.",
    " <Ctrl-X m>        Toggle cut/paste mode between area,",
    "                   rectangle or lines.",
    " <Ctrl-X h>        Enter highlight mode.",
    "                   Use left mouse button to select",
    "                   start and end of highlight region.",
    " <Ctrl-R> or",
    " <Restore Keys>    Restore original text.",
    " <Ctrl-X Ctrl-S>",
    " or <Cancel Keys>  Cancel.",
    " <Esc> or",
    " <Done Keys>       Done.",
};

// Numbers run on from 257, above the character codes, so one key table can hold characters and
// commands together. The button table in texteditor.cpp uses the bare numbers: its Up and Down,
// 270 and 269, are C_PGUP and C_PGDOWN.
enum : int32_t {
    C_DONE = 257, C_CANCEL, C_DELCUR, C_DELPREV, C_FORWARD, C_BACK, C_DOWN, C_UP, C_BOL, C_EOL,
    C_NEWLINE, C_DELLINE, C_PGDOWN, C_PGUP, C_VLEFT, C_VRIGHT, C_INSERT, C_NEXTWORD, C_PREVWORD,
    C_DELNEXTWORD, C_DELPREVWORD, C_HELP, C_SHAPE, C_MOUSE, C_281, C_282, C_CUT, C_COPY, C_PASTE,
    C_RESTORE, C_CLEAR, C_288, C_HIGHLIGHT, C_PREFIX, C_DELEOL, C_VBAR, C_HBAR, C_CARET
};
// Catches an entry added or removed in the middle, which would shift the numbers used elsewhere.
static_assert(C_CARET == 294, "command numbers");

// Keeps the low five bits, as the Ctrl key does in ASCII: 'V' is 0x56 and gives 0x16, or 22.
constexpr int ctl(char c)
{
    return c & 0x1f;
}

/* Key bindings: table (0 normal, 1 after the prefix), key, command. */
struct TeBinding {
    uint8_t prefix;
    uint8_t key;
    int16_t command;
};
// Keys not listed stand for their own character code. C_MOUSE sits on key 1, and the key handlers
// act on it for event type 4 only.
constexpr TeBinding te_bindings[] = {
    {0, 27, C_DONE},          {1, ctl('S'), C_CANCEL},   {0, ctl('V'), C_DELCUR},
    {0, 8, C_DELPREV},        {0, ctl('L'), C_FORWARD},  {0, ctl('N'), C_BACK},
    {1, 'd', C_DOWN},         {1, 'u', C_UP},            {0, ctl('F'), C_BOL},
    {0, ctl('G'), C_EOL},     {0, 13, C_NEWLINE},        {0, 10, C_NEWLINE},
    {0, ctl('U'), C_DELLINE}, {1, ctl('D'), C_PGDOWN},   {1, ctl('U'), C_PGUP},
    {1, ctl('L'), C_VLEFT},   {1, ctl('R'), C_VRIGHT},   {0, 9, C_INSERT},
    {0, ctl('P'), C_NEXTWORD}, {0, ctl('O'), C_PREVWORD}, {0, ctl('E'), C_DELNEXTWORD},
    {0, ctl('W'), C_DELPREVWORD}, {0, ctl('Q'), C_HELP}, {1, 'm', C_SHAPE},
    {0, ctl('A'), C_MOUSE},   {1, 't', C_CUT},           {1, 'c', C_COPY},
    {1, 'p', C_PASTE},        {0, ctl('R'), C_RESTORE},  {1, 'h', C_HIGHLIGHT},
    {0, 24, C_PREFIX},        {0, ctl('K'), C_DELEOL},   {0, 28, C_CARET},
};

/* Commands that never need write access. */
constexpr int16_t te_readonly_ok[] = {C_DONE, C_CANCEL, C_FORWARD, C_BACK, C_DOWN, C_UP, C_BOL,
                                      C_EOL, C_PGDOWN, C_PGUP, C_VLEFT, C_VRIGHT, C_NEXTWORD,
                                      C_PREVWORD, C_HELP, C_SHAPE, C_COPY, C_HIGHLIGHT, C_PREFIX,
                                      C_VBAR, C_HBAR};
/* Commands that change the text. */
constexpr int16_t te_editing[] = {C_DELCUR, C_DELPREV, C_NEWLINE, C_DELLINE, C_DELNEXTWORD,
                                  C_DELPREVWORD, C_CUT, C_PASTE, C_CLEAR, C_DELEOL};
/* The cursor and view commands the highlight and help filters run. */
constexpr int16_t te_motion[] = {C_FORWARD, C_BACK, C_DOWN, C_UP, C_BOL, C_EOL, C_PGDOWN, C_PGUP,
                                 C_VLEFT, C_VRIGHT, C_NEXTWORD, C_PREVWORD, C_PREFIX, C_VBAR, C_HBAR};
/* What the prefix filter passes on. */
constexpr int16_t te_prefixed[] = {C_CANCEL, C_DOWN, C_UP, C_PGDOWN, C_PGUP, C_VLEFT, C_VRIGHT,
                                   C_SHAPE, C_CUT, C_COPY, C_PASTE, C_RESTORE, C_HIGHLIGHT};

template <size_t N>
bool te_in(const int16_t (&set)[N], int32_t c)
{
    for (int16_t v : set)
        if (v == c)
            return true;
    return false;
}

// Gives 0 for a line number outside the text, because te_line answers with an empty string there.
int32_t te_len(const TeRecord *r, int32_t i)
{
    const char *s = te_line(r, i);
    return (int32_t)std::strlen(s);
}

// Takes the pointer by reference and nulls it, so a second call is harmless.
void te_free_text(char *&p)
{
    if (p)
        VUfree(p);
    p = nullptr;
}

/* ---- cells ---- */

void te_cursor_cell(TeInst *t)
{
    TeRecord *r = t->ed;
    r->cursorCell[0] = (int16_t)(r->line - r->top);
    r->cursorCell[1] = (int16_t)(r->column - r->left);
    if (r->area) {
        VUtaPos p{r->cursorCell[0], r->cursorCell[1]};
        VUtaSetCursorPos(r->area, &p);
    }
}

void te_keep_visible(TeInst *t)
{
    // Commands run from inside another command pass through positions that are not final; only the
    // outermost one may move the view.
    if (t->depth > 1)
        return;
    TeRecord *r = t->ed;
    int32_t row = r->line - r->top, col = r->column - r->left;
    if (r->rows > 0 && (row < 0 || row >= r->rows)) {
        r->top = r->line - r->rows / 2;
        if (r->top < 0)
            r->top = 0;
        t->fullRedraw = 1;
    }
    if (r->columns > 0 && (col < 0 || col >= r->columns)) {
        r->left = r->column - r->columns / 2;
        if (r->left < 0)
            r->left = 0;
        t->fullRedraw = 1;
    }
    te_cursor_cell(t);
}

/* The region sorted: by corners for rectangles, in reading order else. */
void te_sorted(const TeRecord *r, int32_t *s)
{
    int32_t sl = r->region[0], sc = r->region[1], el = r->region[2], ec = r->region[3];
    if (r->shape == TE_RECT) {
        s[0] = sl < el ? sl : el;
        s[2] = sl < el ? el : sl;
        s[1] = sc < ec ? sc : ec;
        s[3] = sc < ec ? ec : sc;
        return;
    }
    if (sl > el || (sl == el && sc > ec)) {
        std::swap(sl, el);
        std::swap(sc, ec);
    }
    s[0] = sl;
    s[1] = sc;
    s[2] = el;
    s[3] = ec;
}

// The cells are recoloured from the region fields, so this must happen before those fields change.
void te_unmark(TeInst *t)
{
    if (!t->ed->marked)
        return;
    te_mark_cells(t, 0);
    t->ed->marked = 0;
    t->markChanged = 1;
}

// An edit ends the chance to switch back through C_RESTORE, and drops the mark, whose positions
// would no longer match the text.
void te_edit_start(TeInst *t)
{
    te_free_text(t->restore);
    te_unmark(t);
}

/* ---- regions ---- */

VUsl te_copy_region(const TeRecord *r, int32_t *width)
{
    // Returns a new list that the caller owns. The width is set for rectangles and 0 for the other
    // shapes; te_insert_buffer takes 0 as unknown.
    int32_t s[4];
    te_sorted(r, s);
    VUsl out = VUslCreate(s[2] - s[0] + 2);
    std::string piece;
    for (int32_t i = s[0]; i <= s[2]; i++) {
        std::string line = te_line(r, i);
        int32_t len = (int32_t)line.size();
        if (r->shape == TE_LINES) {
            piece = line;
        } else if (r->shape == TE_RECT || s[0] == s[2]) {
            // For a rectangle over columns 2 to 4, "abcdef" gives "cde" and "ab" gives an empty
            // piece, so the copy still has one entry per line.
            int32_t a = s[1], b = s[3] + 1;
            piece = a < len ? line.substr((size_t)a, (size_t)((b < len ? b : len) - a)) : "";
        } else if (i == s[0]) {
            piece = s[1] < len ? line.substr((size_t)s[1]) : "";
        } else if (i == s[2]) {
            piece = line.substr(0, (size_t)(s[3] + 1 < len ? s[3] + 1 : len));
        } else {
            piece = line;
        }
        VUslAddString(out, piece.c_str());
    }
    /* An area ending at or past its line's end takes the line break. */
    if (r->shape == TE_AREA && s[3] >= te_len(r, s[2]))
        VUslAddString(out, "");
    *width = r->shape == TE_RECT ? s[3] - s[1] + 1 : 0;
    return out;
}

// Removes the region and moves cursor and view along with the text that shifts. It reads the
// region fields alone, so C_CUT may clear the mark first.
void te_delete_region(TeInst *t)
{
    TeRecord *r = t->ed;
    int32_t s[4];
    te_sorted(r, s);
    int32_t n = te_count(r);
    if (s[0] >= n)
        return;
    // A region reaching below the text is cut back to the last line, with a column large enough to
    // mean that line's end.
    if (s[2] >= n)
        s[2] = n - 1, s[3] = 1 << 30;
    if (r->shape == TE_LINES) {
        // The same index is deleted again and again, because the lines below move up after each
        // deletion.
        int32_t removed = s[2] - s[0] + 1;
        for (int32_t i = 0; i < removed; i++)
            VUslDeleteString(r->lines, s[0]);
        // The list must keep at least one line, so that the cursor has a place to stand.
        if (te_count(r) == 0)
            VUslAddString(r->lines, "");
        if (r->top > s[2])
            r->top -= removed;
        if (r->line > s[2])
            r->line -= removed;
        else if (r->line >= s[0])
            r->line = s[0];
    } else if (r->shape == TE_RECT) {
        int32_t w = s[3] - s[1] + 1;
        for (int32_t i = s[0]; i <= s[2]; i++) {
            int32_t len = te_len(r, i);
            // Lines ending before the rectangle are left alone, and those ending inside it lose
            // just their tail.
            if (s[1] < len)
                VUslDeleteSubstring(r->lines, i, s[1], (s[3] < len ? s[3] + 1 : len) - s[1]);
        }
        if (r->line >= s[0] && r->line <= s[2]) {
            // Removing columns 2 to 5 takes a cursor in column 9 to column 5, still on the same
            // character; one inside goes to column 2.
            if (r->column > s[3])
                r->column -= w;
            else if (r->column > s[1])
                r->column = s[1];
        }
    } else {
        /* The run from (sl, sc) up to the end point E, exclusive; an end
         * column at or past its line's end takes the line break too. */
        int32_t sl = s[0], sc = s[1];
        if (sc > te_len(r, sl))
            sc = te_len(r, sl);
        int32_t el = s[2], ec = s[3] + 1;
        if (s[3] >= te_len(r, el)) {
            el++;
            ec = 0;
        }
        // There is no line break after the last line, so the end goes back to that line's end.
        if (el >= n) {
            el = n - 1;
            ec = te_len(r, el);
        }
        // Head of the first line plus tail of the last: with "abcdef" and "uvwxyz", a region from
        // (0,2) to (1,1) gives "ab" and "wxyz", joined as "abwxyz".
        std::string joined = std::string(te_line(r, sl)).substr(0, (size_t)sc) + (te_line(r, el) + ec);
        for (int32_t i = sl + 1; i <= el; i++)
            VUslDeleteString(r->lines, sl + 1);
        VUslCutString(r->lines, sl, 0);
        VUslInsertSubstring(r->lines, sl, 0, joined.c_str());
        // The cursor still holds its old position here, so it is compared with the old end. In the
        // example above, (1,4) becomes (0, 2 + 4 - 2), which is the same 'y'.
        bool after = r->line > el || (r->line == el && r->column >= ec);
        bool inside = !after && (r->line > sl || (r->line == sl && r->column >= sc));
        if (inside) {
            r->line = sl;
            r->column = sc;
        } else if (after && r->line == el) {
            r->line = sl;
            r->column = sc + r->column - ec;
        } else if (after) {
            r->line -= el - sl;
        }
        if (r->top > el)
            r->top -= el - sl;
    }
    if (r->top >= te_count(r))
        r->top = te_count(r) - 1;
    // A move by 0 clamps line and column to the remaining text and sets the cursor cell.
    te_move_line(t, 0);
}

// Inserts by the current shape, not the one in force when the buffer was copied, so C_SHAPE in
// between changes how it goes in. The buffer stays with the caller.
void te_insert_buffer(TeInst *t, VUsl buf, int32_t width)
{
    TeRecord *r = t->ed;
    int32_t n = VUslLength(buf);
    if (n <= 0)
        return;
    char **b = VUslList(buf);
    if (r->shape == TE_RECT) {
        if (width <= 0)
            width = VUslLongest(buf);
        // Lines are added below the text, and short lines filled with blanks up to the cursor
        // column, so that each row of the rectangle has a place to go.
        VUslPadList(r->lines, r->line + n, "");
        for (int32_t i = 0; i < n; i++) {
            VUslPadString(r->lines, r->line + i, r->column, ' ');
            std::string piece = b[i];
            // Short pieces are filled up too: with width 3, "a" goes in with two blanks, which
            // keeps the text to the right aligned.
            if ((int32_t)piece.size() < width)
                piece.append((size_t)(width - (int32_t)piece.size()), ' ');
            VUslInsertSubstring(r->lines, r->line + i, r->column, piece.c_str());
        }
        r->column += width;
    } else if (r->shape == TE_LINES) {
        // Whole lines go in above the cursor's line. Moving cursor and top by the same count keeps
        // the same text in view.
        for (int32_t i = 0; i < n; i++)
            VUslInsertString(r->lines, r->line + i, b[i]);
        r->top += n;
        r->line += n;
        r->column = 0;
    } else if (n == 1) {
        VUslInsertSubstring(r->lines, r->line, r->column, b[0]);
        r->column += (int32_t)std::strlen(b[0]);
    } else {
        // At column 2 of "abcd", the pieces "X", "Y" and "Z" give "abX", "Y" and "Zcd", with the
        // cursor after the Z. An empty last piece therefore acts as a plain line break.
        VUslSplitString(r->lines, r->line, r->column);
        VUslInsertSubstring(r->lines, r->line, r->column, b[0]);
        for (int32_t i = 1; i < n - 1; i++)
            VUslInsertString(r->lines, r->line + i, b[i]);
        VUslInsertSubstring(r->lines, r->line + n - 1, 0, b[n - 1]);
        r->line += n - 1;
        r->column = (int32_t)std::strlen(b[n - 1]);
    }
    te_move_line(t, 0);
}

/* ---- word scans ---- */

int32_t te_word_forward(const TeRecord *r)
{
    // Returns the distance to the next stop within the line, 0 at its end. The character at the
    // cursor is passed over whatever it is: in "foo bar", column 0 gives 3, and column 3, the
    // blank, gives 4.
    const char *s = te_line(r, r->line);
    int32_t len = (int32_t)std::strlen(s);
    if (r->column >= len)
        return 0;
    int32_t i = r->column + 1;
    while (i < len && std::isalnum((unsigned char)s[i]))
        i++;
    return i - r->column;
}

int32_t te_word_backward(const TeRecord *r)
{
    // Returns a distance of 0 or less. In "foo bar", column 7 gives -4 and lands on the blank;
    // from there -3 leads to the line's start.
    const char *s = te_line(r, r->line);
    if (r->column <= 0)
        return 0;
    int32_t i = r->column - 1;
    while (i > 0 && std::isalnum((unsigned char)s[i]))
        i--;
    return i - r->column;
}

/* ---- modes ---- */

void te_push(TeInst *t, TeKeyFn key, TeCmdFn cmd)
{
    // The copy goes underneath and the top record keeps its address, so pointers to t->ed stay
    // good across a push. The copy is shallow: both records share lines, paste buffer and text
    // area.
    TeRecord *copy = new TeRecord(*t->ed);
    t->ed->below = copy;
    t->ed->key = key;
    t->ed->command = cmd;
}

/* Pops the top mode. The help mode gives back the whole stacked record;
 * the others only the handler pair (what they marked or moved stays). */
void te_pop(TeInst *t, bool whole)
{
    TeRecord *r = t->ed;
    TeRecord *b = r->below;
    // The bottom record has nothing below it and cannot be popped.
    if (!b)
        return;
    if (whole) {
        // Only a list of the top record's own is destroyed; a shared one is still needed by the
        // record that comes back.
        if (r->lines != b->lines)
            VUslDestroy(r->lines);
        if (r->paste != b->paste)
            VUslDestroy(b->paste), b->paste = r->paste;   /* keep the newest paste buffer */
        *r = *b;
    } else {
        r->key = b->key;
        r->command = b->command;
        r->below = b->below;
        r->highlightMode = b->highlightMode;
    }
    // Only the record itself goes; its lists live on in the top one.
    delete b;
}

int te_execute(TeInst *t, int32_t type, int32_t cmd);

/* The cell under a click, as a text position; false off the cells. */
bool te_click_cell(TeInst *t, VOhandle location, int32_t *line, int32_t *column)
{
    TeRecord *r = t->ed;
    if (!location || !r->area)
        return false;
    const double *xy = VOloScpGet(location);
    if (!xy)
        return false;
    GRpoint pt{xy[0], xy[1]};
    VUtaPos p{0, 0};
    int on = t->direction < 0 ? VUtaScreenToCharReversed(r->area, &pt, &p) : VUtaScreenToChar(r->area, &pt, &p);
    if (!on)
        return false;
    *line = p.row + r->top;
    *column = p.column + r->left;
    return true;
}

// Returns 1 when the event is used up, which keeps te_key from handing it on to the command
// handler; a click off the cells counts as used up too.
int te_normal_key(TeInst *t, int32_t type, int32_t cmd, VOhandle location)
{
    if (type != 4 || cmd != C_MOUSE)
        return 0;
    TeRecord *r = t->ed;
    int32_t l, c;
    if (te_click_cell(t, location, &l, &c)) {
        // A click below the last line goes to the end of the text, and one above the first line to
        // its start. Otherwise te_move_column limits the column to the line's length.
        bool clamped = te_move_line(t, l - r->line) != 0;
        if (!clamped)
            te_move_column(t, c - r->column);
        else if (l < 0)
            te_move_column(t, -r->column);
        else
            te_move_column(t, te_len(r, r->line) - r->column);
    }
    return 1;
}

int te_second_click(TeInst *t, int32_t type, int32_t cmd, VOhandle location);

// Marks the single cell clicked and remembers it as the anchor, then hands the next click to
// te_second_click. A click off the cells changes nothing, and the mode goes on waiting.
int te_first_click(TeInst *t, int32_t type, int32_t cmd, VOhandle location)
{
    if (type != 4 || cmd != C_MOUSE)
        return 0;
    int32_t l, c;
    if (te_click_cell(t, location, &l, &c)) {
        TeRecord *r = t->ed;
        r->anchor[0] = r->region[0] = r->region[2] = l;
        r->anchor[1] = r->region[1] = r->region[3] = c;
        r->marked = 1;
        te_mark_cells(t, 1);
        t->markChanged = 1;
        r->key = te_second_click;
    }
    return 1;
}

int te_second_click(TeInst *t, int32_t type, int32_t cmd, VOhandle location)
{
    if (type != 4 || cmd != C_MOUSE)
        return 0;
    int32_t l, c;
    if (te_click_cell(t, location, &l, &c)) {
        TeRecord *r = t->ed;
        // The old cells must lose their colour before the region changes, because te_mark_cells
        // works from the region fields.
        te_mark_cells(t, 0);
        r->region[0] = r->anchor[0];
        r->region[1] = r->anchor[1];
        r->region[2] = l;
        r->region[3] = c;
        r->marked = 1;
        te_mark_cells(t, 1);
        t->markChanged = 1;
        // Ends the highlight mode but leaves the region marked, ready for a cut, copy or paste.
        te_pop(t, false);
    }
    return 1;
}

int te_prefix_filter(TeInst *t, int32_t type, int32_t cmd)
{
    // Popped before the command runs, so the prefix holds for one command, and that command goes
    // to whichever mode lay beneath.
    te_pop(t, false);
    if (te_in(te_prefixed, cmd))
        return t->ed->command(t, type, cmd);
    // Makes te_end_input ring the bell or flash, as the template's flags allow.
    t->refused = 1;
    return 1;
}

int te_highlight_filter(TeInst *t, int32_t type, int32_t cmd)
{
    // Moving about, including the prefix itself, keeps the mode. Another command ends it, drops
    // the mark and then runs in the mode below.
    if (te_in(te_motion, cmd))
        return te_execute(t, type, cmd);
    te_pop(t, false);
    te_unmark(t);
    return t->ed->command(t, type, cmd);
}

int te_help_filter(TeInst *t, int32_t type, int32_t cmd)
{
    if (te_in(te_motion, cmd))
        return te_execute(t, type, cmd);
    if (type != 1)
        return 0;
    // The command that leaves help is used up here and does not run. The pop brings back the
    // user's lines, cursor and view, and leaveHelp has te_end_input deal with the set-aside text.
    te_pop(t, true);
    t->fullRedraw = 1;
    t->leaveHelp = 1;
    return 1;
}

void te_enter_help(TeInst *t)
{
    // From here on t->ed is the help record. The user's lines stay in the copy below, so replacing
    // r->lines does not lose them.
    te_push(t, te_normal_key, te_help_filter);
    TeRecord *r = t->ed;
    r->lines = VUslCreate(TE_HELP_LINES);
    for (int32_t i = 0; i < TE_HELP_LINES; i++) {
        // Right-to-left drawing reverses the line again, so the help text is stored backwards to
        // come out readable.
        std::string s = te_help_line(i);
        if (t->direction < 0)
            s.assign(s.rbegin(), s.rend());
        VUslAddString(r->lines, s.c_str());
    }
    r->line = r->column = r->top = r->left = 0;
    r->marked = 0;
    r->helpShown = 1;
    t->fullRedraw = 1;
    te_free_text(t->saved);
    // Data arriving while help is shown replaces this copy through VNtexteditTakeData.
    t->saved = t->buffer ? VIstrclone(t->buffer) : VIstrclone("");
    t->savedCapacity = t->capacity;
    te_cursor_cell(t);
}

void te_restore_or_clear(TeInst *t, const char *text)
{
    te_set_lines(t, text);
    TeRecord *r = t->ed;
    // Set directly, since the old positions may lie outside the new text. The full redraw removes
    // old mark colours, so clearing the flag is enough.
    r->line = r->column = r->top = r->left = 0;
    r->marked = 0;
    t->fullRedraw = 1;
    te_cursor_cell(t);
}

void te_type(TeInst *t, int32_t ch)
{
    te_edit_start(t);
    TeRecord *r = t->ed;
    char s[2] = {(char)ch, 0};
    int32_t len = te_len(r, r->line);
    // Overwriting needs a character under the cursor; at the line's end the character is inserted
    // in either mode.
    if (!r->insert && r->column < len) {
        r->lines->texts[r->line][r->column] = (char)ch;
        // Only one cell changed, so just that one is written. With a full redraw pending, the
        // refill will cover it.
        if (r->area && !t->fullRedraw) {
            VUtaPos p{r->cursorCell[0], r->cursorCell[1]};
            VUtaPutChar(r->area, ch, r->normal, &p, 1);
        }
        te_move_column(t, t->caret);
    } else {
        VUslInsertSubstring(r->lines, r->line, r->column, s);
        // With caret at -1 the cursor stays in front of the new character, so typing a and then b
        // gives "ba".
        if (t->caret == 1)
            te_move_column(t, 1);
        te_refill(t);
    }
    te_keep_visible(t);
}

/* Runs a command; 0 when the command handler declines it. */
int te_execute(TeInst *t, int32_t type, int32_t cmd)
{
    if (type != 1)
        return 0;
    TeRecord *r = t->ed;
    bool outer = t->depth == 0;
    // Only the outermost command resets the flag, so a change made by a nested one is still known
    // to te_end_input.
    if (outer)
        t->changed = 0;
    // Commands outside the read-only list and characters that can be typed count as changes, even
    // if the text ends up the same. Unbound control codes pass by and are declined at the end of
    // the switch.
    if (cmd != 0 && !te_in(te_readonly_ok, cmd) && (cmd >= TE_FIRST_CMD || std::isprint(cmd) || cmd >= 128)) {
        if (t->readOnly) {
            t->refused = 1;
            return 1;
        }
        t->changed = 1;
    }
    // Counted by an object so that depth drops again on each early return below, and when an
    // exception passes through.
    struct Depth {
        int32_t &d;
        Depth(int32_t &v) : d(v) { d++; }
        ~Depth() { d--; }
    } depth(t->depth);
    /* Cut and paste take the marked region before they unmark it. */
    if (te_in(te_editing, cmd)) {
        if (cmd == C_CUT || cmd == C_PASTE)
            te_free_text(t->restore);
        else
            te_edit_start(t);
    }
    // A page is three quarters of the view, so 20 rows scroll by 15. One row would give 0, and
    // then the full height is used.
    int32_t rowsPage = r->rows * 3 / 4 ? r->rows * 3 / 4 : r->rows;
    int32_t colsPage = r->columns * 3 / 4 ? r->columns * 3 / 4 : r->columns;
    switch (cmd) {
    case C_DONE: t->done = 1; break;
    case C_CANCEL:
        // With the saved text gone, C_RESTORE must take the branch that loads the initial text and
        // cannot switch back to an edited one.
        te_free_text(t->restore);
        t->cancel = 1;
        if (!t->readOnly)
            te_execute(t, 1, C_RESTORE);
        break;
    case C_DELCUR:
        // At the line's end the character to delete is the line break, so the next line is joined
        // on.
        if (r->column >= te_len(r, r->line))
            VUslJoinStrings(r->lines, r->line);
        else
            VUslDeleteSubstring(r->lines, r->line, r->column, 1);
        te_refill(t);
        break;
    case C_DELPREV:
        // Without this test C_BACK would stay put, and C_DELCUR would then remove the first
        // character.
        if (r->line == 0 && r->column == 0)
            break;
        te_execute(t, 1, C_BACK);
        te_execute(t, 1, C_DELCUR);
        t->markChanged = 1;
        break;
    case C_FORWARD:
        // te_move_column reports a crossing only when there is a line to go to. The column is set
        // to 0 before moving down, and C_BACK goes up before it looks for the line's end.
        if (te_move_column(t, 1) && r->line + 1 < te_count(r)) {
            te_execute(t, 1, C_BOL);
            te_execute(t, 1, C_DOWN);
        }
        break;
    case C_BACK:
        if (te_move_column(t, -1) && r->line > 0) {
            te_execute(t, 1, C_UP);
            te_execute(t, 1, C_EOL);
        }
        break;
    case C_DOWN: te_move_line(t, 1); break;
    case C_UP: te_move_line(t, -1); break;
    case C_BOL: te_move_column(t, -r->column); break;
    case C_EOL: te_move_column(t, te_len(r, r->line) - r->column); break;
    case C_NEWLINE:
        VUslSplitString(r->lines, r->line, r->column);
        te_execute(t, 1, C_DOWN);
        te_execute(t, 1, C_BOL);
        te_refill(t);
        break;
    case C_DELLINE:
        // The only line is emptied, not deleted, which keeps at least one line in the list.
        if (te_count(r) > 1)
            VUslDeleteString(r->lines, r->line);
        else
            VUslCutString(r->lines, 0, 0);
        te_move_line(t, 0);
        te_refill(t);
        break;
    // The scrolling commands return at once: te_keep_visible at the end would pull the view back
    // to a cursor that had been scrolled out.
    case C_PGDOWN: te_scroll_v(t, rowsPage); return 1;
    case C_PGUP: te_scroll_v(t, -rowsPage); return 1;
    case C_VLEFT: te_scroll_h(t, -colsPage); return 1;
    case C_VRIGHT: te_scroll_h(t, colsPage); return 1;
    case C_INSERT: r->insert = !r->insert; break;
    case C_NEXTWORD: te_move_column(t, te_word_forward(r)); break;
    case C_PREVWORD: te_move_column(t, te_word_backward(r)); break;
    case C_DELNEXTWORD: {
        int32_t n = te_word_forward(r);
        if (n > 0)
            VUslDeleteSubstring(r->lines, r->line, r->column, n);
        te_refill(t);
        break;
    }
    case C_DELPREVWORD: {
        // The cursor moves to the start of the stretch first, so the deletion can run forward from
        // there.
        int32_t n = -te_word_backward(r);
        te_move_column(t, -n);
        if (n > 0)
            VUslDeleteSubstring(r->lines, r->line, r->column, n);
        te_refill(t);
        break;
    }
    case C_HELP: te_enter_help(t); return 1;
    case C_SHAPE:
        // The cells are uncoloured under the old shape before it changes; afterwards te_mark_cells
        // would cover other cells.
        if (r->marked)
            te_mark_cells(t, 0);
        r->shape = (r->shape + 1) % 3;
        if (r->marked) {
            te_mark_cells(t, 1);
            t->markChanged = 1;
        }
        return 1;
    case C_MOUSE: case C_281: case C_282: case C_288: return 1;
    case C_CUT:
        if (r->marked) {
            int32_t w = 0;
            // Copied before deletion. The mark is simply cleared, because the full redraw refills
            // the cells.
            VUsl copy = te_copy_region(r, &w);
            VUslDestroy(r->paste);
            r->paste = copy;
            r->pasteWidth = w;
            r->marked = 0;
            te_delete_region(t);
            t->fullRedraw = 1;
        }
        break;
    case C_COPY:
        if (r->marked) {
            int32_t w = 0;
            VUsl copy = te_copy_region(r, &w);
            VUslDestroy(r->paste);
            r->paste = copy;
            r->pasteWidth = w;
            te_unmark(t);
        }
        return 1;
    case C_PASTE:
        if (r->marked) {
            int32_t w = 0;
            // A marked region goes straight to the cursor and leaves the paste buffer as it was.
            // It is copied first because the insertion changes the lines it is read from.
            VUsl copy = te_copy_region(r, &w);
            te_unmark(t);
            te_insert_buffer(t, copy, w);
            VUslDestroy(copy);
        } else if (r->paste) {
            te_insert_buffer(t, r->paste, r->pasteWidth);
        }
        t->fullRedraw = 1;
        break;
    case C_RESTORE:
        // Works as a switch: the first call loads the initial text and keeps the current one, the
        // next brings it back. An edit in between frees the kept text, and the next call starts
        // afresh.
        if (t->restore) {
            char *text = t->restore;
            t->restore = nullptr;
            te_restore_or_clear(t, text);
            VUfree(text);
        } else {
            char *now = t->direction < 0 ? VUslConvertToStringReversed(r->lines) : VUslConvertToString(r->lines);
            te_restore_or_clear(t, t->initial ? t->initial : "");
            t->restore = now;
        }
        break;
    case C_CLEAR: te_restore_or_clear(t, ""); break;
    case C_HIGHLIGHT:
        // An old mark is dropped first, since the first click starts a new region.
        te_unmark(t);
        te_push(t, te_first_click, te_highlight_filter);
        t->ed->highlightMode = 1;
        return 1;
    // The current key handler is kept, so clicks go on working between the prefix and its command.
    case C_PREFIX: te_push(t, t->ed->key, te_prefix_filter); return 1;
    case C_DELEOL:
        if (r->column >= te_len(r, r->line))
            VUslJoinStrings(r->lines, r->line);
        else
            VUslCutString(r->lines, r->line, r->column);
        te_refill(t);
        break;
    case C_VBAR: {
        // The inverse of te_scroll_values: with 11 lines, value 0.5 and top 0, the move is 10 *
        // 0.5 = 5 lines. The added 0.1 keeps a result such as 4.9999999 from being truncated to 4.
        double d = (te_count(r) - 1) * (1 - t->vValue) - r->top;
        te_scroll_v(t, (int32_t)(d + (d < 0 ? -0.1 : 0.1)));
        return 1;
    }
    case C_HBAR: {
        // The bar's left end is the far end of a reversed line, so its value is turned round.
        double v = t->direction < 0 ? 1 - t->hValue : t->hValue;
        double d = te_widest_shown(r) * v - r->left;
        te_scroll_h(t, (int32_t)(d + (d < 0 ? -0.1 : 0.1)));
        return 1;
    }
    case C_CARET: t->caret = t->caret == 1 ? -1 : 1; return 1;
    default:
        if (cmd > 0 && cmd < 256 && (std::isprint(cmd) || cmd >= 128)) {
            te_type(t, cmd);
            return 1;
        }
        // A declined command changed nothing, so te_end_input must not write the text back for it.
        if (t->changed && outer)
            t->changed = 0;
        return 0;
    }
    te_keep_visible(t);
    return 1;
}

} // namespace

/* ---- line store and view ---- */

int32_t te_count(const TeRecord *r)
{
    return r && r->lines ? VUslLength(r->lines) : 0;
}

// The pointer leads into the list itself, so do not keep it while that line is edited. Lines
// outside the text read as empty.
const char *te_line(const TeRecord *r, int32_t i)
{
    if (i < 0 || i >= te_count(r))
        return "";
    const char *s = VUslList(r->lines)[i];
    return s ? s : "";
}

int32_t te_widest_shown(const TeRecord *r)
{
    // Only lines inside the view count, so the horizontal limit changes as the text scrolls.
    // Without rows, one line is looked at.
    int32_t w = 0, end = r->top + (r->rows ? r->rows : 1);
    for (int32_t i = r->top < 0 ? 0 : r->top; i < end && i < te_count(r); i++) {
        int32_t n = te_len(r, i);
        if (n > w)
            w = n;
    }
    return w;
}

int te_move_line(TeInst *t, int32_t d)
{
    TeRecord *r = t->ed;
    int32_t n = te_count(r);
    int64_t target = (int64_t)r->line + d;
    int clamped = 0;
    if (target >= n) {
        target = n > 0 ? n - 1 : 0;
        clamped = 1;
    }
    if (target < 0) {
        target = 0;
        clamped = 1;
    }
    r->line = (int32_t)target;
    // The new line may be shorter than the old one, so the column is clamped again.
    te_move_column(t, 0);
    return clamped;
}

// The column may equal the line's length, which is the place after its last character. A nonzero
// result means that the move ran over an end with another line beyond it, not merely that it was
// limited.
int te_move_column(TeInst *t, int32_t d)
{
    TeRecord *r = t->ed;
    int32_t len = te_len(r, r->line);
    int64_t target = (int64_t)r->column + d;
    int crossed = 0;
    if (target > len) {
        target = len;
        crossed = r->line + 1 < te_count(r);
    } else if (target < 0) {
        target = 0;
        crossed = r->line > 0;
    }
    r->column = (int32_t)target;
    te_cursor_cell(t);
    return crossed;
}

// Moves the view and leaves the cursor's text position alone. The last line can come to stand at
// the top, but the view goes no further.
void te_scroll_v(TeInst *t, int32_t d)
{
    TeRecord *r = t->ed;
    int64_t top = (int64_t)r->top + d;
    if (top < 0)
        top = 0;
    if (top >= te_count(r))
        top = te_count(r) > 0 ? te_count(r) - 1 : 0;
    if (top != r->top)
        t->fullRedraw = 1;
    r->top = (int32_t)top;
    te_cursor_cell(t);
}

void te_scroll_h(TeInst *t, int32_t d)
{
    TeRecord *r = t->ed;
    int64_t left = (int64_t)r->left + d;
    if (left < 0)
        left = 0;
    int32_t w = te_widest_shown(r);
    // The limit is the widest line in view, so at most the view starts just past its end.
    if (left > w)
        left = w;
    if (left != r->left)
        t->fullRedraw = 1;
    r->left = (int32_t)left;
    te_cursor_cell(t);
}

void te_set_lines(TeInst *t, const char *text)
{
    TeRecord *r = t->ed;
    VUsl fresh = t->direction < 0 ? VUslCreateFromStringReversed(text ? text : "")
                                  : VUslCreateFromString(text ? text : "");
    if (!fresh)
        fresh = VUslCreate(1);
    if (VUslLength(fresh) == 0)
        VUslAddString(fresh, "");
    VUslDestroy(r->lines);
    r->lines = fresh;
}

void te_refill(TeInst *t)
{
    TeRecord *r = t->ed;
    if (!r->area)
        return;
    VUtaPos p{0, 0};
    VUtaFillWithStringList(r->area, r->lines, &p, r->top, r->left, r->normal);
    // The fill writes the normal attribute to the cells, so a marked region must be coloured
    // again.
    if (r->marked)
        te_mark_cells(t, 1);
}

void te_mark_cells(TeInst *t, int on)
{
    TeRecord *r = t->ed;
    int32_t s[4];
    te_sorted(r, s);
    int32_t rows = r->rows, cols = r->columns;
    auto clip = [](int32_t v, int32_t hi) { return (int16_t)(v < 0 ? 0 : v > hi ? hi : v); };
    int32_t r1 = s[0] - r->top, r2 = s[2] - r->top;
    // Whole lines are coloured across the visible width, however short their text is.
    if (r->shape == TE_LINES) {
        s[1] = r->left;
        s[3] = r->left + cols - 1;
    }
    r->regionCells[0] = clip(r1, rows - 1);
    r->regionCells[1] = clip(s[1] - r->left, cols - 1);
    r->regionCells[2] = clip(r2, rows - 1);
    r->regionCells[3] = clip(s[3] - r->left, cols - 1);
    // A region entirely above or below the view touches no cells; regionCells is still updated.
    if (!r->area || r2 < 0 || r1 >= rows)
        return;
    VUtaPos range[2] = {{r->regionCells[0], r->regionCells[1]}, {r->regionCells[2], r->regionCells[3]}};
    // A running region that begins above the view covers the first visible row from column 0. For
    // a start at (3,6) with top 5, the clipped row 0 would otherwise keep column 6. The end below
    // the view is treated likewise.
    if (r->shape == TE_AREA) {
        if (r1 < 0)
            range[0] = VUtaPos{0, 0};
        if (r2 >= rows)
            range[1] = VUtaPos{(int16_t)(rows - 1), (int16_t)(cols - 1)};
    }
    VUtaRecolorArea(r->area, on ? r->highlight : r->normal, range, r->shape == TE_AREA ? 0 : 1);
}

// Line, column, top, left: Update builds its position array in this same order for
// te_load_positions.
void te_save_positions(TeInst *t, int32_t *p)
{
    p[0] = t->ed->line;
    p[1] = t->ed->column;
    p[2] = t->ed->top;
    p[3] = t->ed->left;
}

// Accepts positions from another text. The top is limited here, and line and column by the move of
// 0 at the end.
void te_load_positions(TeInst *t, const int32_t *p)
{
    TeRecord *r = t->ed;
    r->top = p[2] < 0 ? 0 : p[2];
    r->left = p[3] < 0 ? 0 : p[3];
    if (r->top >= te_count(r))
        r->top = te_count(r) > 0 ? te_count(r) - 1 : 0;
    r->line = p[0];
    r->column = p[1];
    te_move_line(t, 0);
}

void te_scroll_values(const TeInst *t, double *vValue, double *hValue, double *vStep, double *hStep)
{
    const TeRecord *r = t->ed;
    int32_t n = te_count(r);
    // 1 at the top and 0 with the last line on top: 11 lines with top 5 give 0.5. A text of one
    // line gives 1, which avoids a division by 0.
    double v = n > 1 ? 1.0 - (double)r->top / (n - 1) : 1.0;
    int32_t w = te_widest_shown(r);
    /* Every shown line empty: no width to divide by. */
    double h = w > 0 ? (double)r->left / w : 0.0;
    *vValue = v < 0 ? 0 : v > 1 ? 1 : v;
    *hValue = h < 0 ? 0 : h > 1 ? 1 : h;
    *vStep = n >= 2 ? 1.0 / (n - 1) : 1.0;
    *hStep = w > 0 ? 1.0 / w : 1.0;
}

// The lines are padded with blanks on the first call and kept in static storage, so callers must
// not free them.
const char *te_help_line(int32_t i)
{
    static char padded[TE_HELP_LINES][TE_HELP_WIDTH + 1];
    static bool ready = false;
    if (!ready) {
        for (int32_t k = 0; k < TE_HELP_LINES; k++)
            std::snprintf(padded[k], sizeof padded[k], "%-58s", te_help_text[k]);
        ready = true;
    }
    return i >= 0 && i < TE_HELP_LINES ? padded[i] : "";
}

TeRecord *te_record_create(const char *text, int32_t direction)
{
    TeRecord *r = new TeRecord();
    r->normal = 1;
    r->highlight = 16;
    // Typing inserts until C_INSERT switches to overwriting.
    r->insert = 1;
    r->lines = direction < 0 ? VUslCreateFromStringReversed(text ? text : "") : VUslCreateFromString(text ? text : "");
    if (!r->lines)
        r->lines = VUslCreate(1);
    if (VUslLength(r->lines) == 0)
        VUslAddString(r->lines, "");
    // The text area is left null here; Setup creates it and fills in the rows and columns.
    te_normal_handlers(r);
    return r;
}

void te_normal_handlers(TeRecord *r)
{
    r->key = te_normal_key;
    r->command = te_execute;
}

// Frees this record only and not the ones below, so a stack must be emptied through te_pop_all
// first.
void te_record_free(TeRecord *r)
{
    if (!r)
        return;
    VUslDestroy(r->lines);
    VUslDestroy(r->paste);
    if (r->area)
        VUtaDestroy(r->area);
    delete r;
}

// A prefix on top of help also carries helpShown, copied from below, and is popped as an ordinary
// mode. The record above the first one without the flag is the help mode itself and is popped
// whole.
void te_pop_all(TeInst *t)
{
    /* Only the help mode's record replaces the lines; the others share
     * them with the record below. */
    while (t->ed && t->ed->below)
        te_pop(t, t->ed->helpShown && !t->ed->below->helpShown);
}

void te_keys_init(TeInst *t)
{
    // Each key first stands for its own code, which is how ordinary characters reach te_type
    // through the same tables.
    for (int k = 0; k < 256; k++)
        t->normalKeys[k] = t->prefixKeys[k] = (int16_t)k;
    for (const TeBinding &b : te_bindings)
        (b.prefix ? t->prefixKeys : t->normalKeys)[b.key] = b.command;
    // Entered last, so the terminal's own erase and kill characters win over a fixed binding of
    // the same key. Values outside 1 to 255 are ignored.
    if (t->erase > 0 && t->erase < 256)
        t->normalKeys[t->erase] = C_DELPREV;
    if (t->kill > 0 && t->kill < 256)
        t->normalKeys[t->kill] = C_DELLINE;
}

void te_key(TeInst *t, int32_t type, int32_t key, int32_t keysym, VOhandle location)
{
    // te_end_input returns to this position when the edit turns out too long for the variable.
    te_save_positions(t, t->beforeCommand);
    int32_t cmd = 0;
    if (type == 1 || type == 4) {
        bool rtl = t->direction < 0;
        // The X key symbols of the Left, Up, Right and Down arrows, looked at only when the key
        // gives no character. Left and right swap for reversed text.
        if (key == 0 && keysym == 0xFF51)
            cmd = rtl ? C_FORWARD : C_BACK;
        else if (key == 0 && keysym == 0xFF52)
            cmd = C_UP;
        else if (key == 0 && keysym == 0xFF53)
            cmd = rtl ? C_BACK : C_FORWARD;
        else if (key == 0 && keysym == 0xFF54)
            cmd = C_DOWN;
        else if (key < 0 || key > 255)
            cmd = 0;
        else
            cmd = t->ed->command == te_prefix_filter ? t->prefixKeys[key] : t->normalKeys[key];
    }
    // The mode's key handler sees the event first, and the command handler runs only if it returns
    // 0.
    if (!t->ed->key(t, type, cmd, location))
        t->ed->command(t, type, cmd);
}

// Buttons and bars skip the key handler but still pass the mode's filter, so a button such as Copy
// pressed during help closes the help.
void te_run(TeInst *t, int32_t cmd)
{
    te_save_positions(t, t->beforeCommand);
    t->ed->command(t, 1, cmd);
}

int32_t te_end_input(TeInst *t)
{
    TeRecord *r = t->ed;
    if (t->leaveHelp) {
        /* The user's text comes back as it was set aside. */
        /* The user's text comes back; the data side may have replaced
         * it meanwhile (the saved buffer then holds the new text). */
        if (t->saved && t->buffer && std::strcmp(t->saved, t->buffer) != 0) {
            size_t len = std::strlen(t->saved);
            if ((int64_t)len >= (int64_t)t->capacity)
                len = t->capacity > 0 ? (size_t)t->capacity - 1 : 0;
            if (t->capacity > 0) {
                std::memcpy(t->buffer, t->saved, len);
                t->buffer[len] = 0;
            }
            te_set_lines(t, t->buffer);
            te_load_positions(t, t->afterInput);
        }
        te_free_text(t->saved);
        te_free_text(t->restore);
        t->leaveHelp = 0;
    } else if (!t->readOnly && t->changed && !r->helpShown) {
        char *joined = t->direction < 0 ? VUslConvertToStringReversed(r->lines) : VUslConvertToString(r->lines);
        size_t len = joined ? std::strlen(joined) : 0;
        // The length must stay below the capacity, as the terminator needs a byte: a capacity of
        // 10 accepts 9 characters.
        if (!joined || !t->buffer || (int64_t)len >= (int64_t)t->capacity) {
            /* Too long for the variable: the whole edit is undone. */
            t->refused = 1;
            te_set_lines(t, t->buffer ? t->buffer : "");
            t->fullRedraw = 1;
            te_load_positions(t, t->beforeCommand);
        } else {
            std::memcpy(t->buffer, joined, len + 1);
        }
        if (joined)
            VUfree(joined);
    }
    t->changed = 0;
    // Update returns to this place when new data arrives and the text does not scroll to the
    // bottom.
    te_save_positions(t, t->afterInput);
    if (t->refused) {
        if (t->bell) {
            std::fputc(7, stdout);
            std::fflush(stdout);
        }
        if (t->flash && r->area) {
            // The attributes are swapped just long enough to draw one inverted picture. The full
            // redraw requested below lets the next Update put the normal colours back.
            std::swap(r->normal, r->highlight);
            te_refill(t);
            VUtaDraw(r->area, nullptr);
            GRflush();
            std::swap(r->normal, r->highlight);
            t->fullRedraw = 1;
        }
    }
    // Done goes before cancel if both are set. The flags are then cleared, so they hold for one
    // input only.
    int32_t result = t->done ? 2 : t->cancel ? 4 : 1;
    t->done = t->cancel = 0;
    return result;
}
