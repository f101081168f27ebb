/* Character-cell text areas (VUta): cells and changed spans in memory, drawn
 * on the current device through the GR wrappers. Writers only mark what
 * changed; VUtaDraw sends the changed spans and the cursor, VUtaRedraw the
 * whole grid. The message panes build on this file. */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "qnkit/graphics/graphics_internal.h"
#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_grtextarea.h"
#include "qn_memory.h"

namespace {

// Column indexes are kept in bytes. With at most 255 columns the highest index is 254, which
// leaves 255 free as the mark of a clean row.
constexpr int kMaxColumns = 255;
constexpr uint8_t kNoFirst = 255;  // first changed column of a clean row
constexpr uint8_t kSpace = ' ';
// The high four bits of an attribute are the foreground slot and the low four the background slot,
// so 0x10 is slot 1 on slot 0: white on black with the default colours.
constexpr uint8_t kNewAttribute = 0x10;

// The default colour slots as red, green, blue.
constexpr uint8_t kDefaultRgb[16][3] = {
    {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {127, 0, 0},     {0, 127, 0},     {0, 255, 255},
    {0, 0, 255},     {255, 0, 255},   {127, 127, 127}, {127, 127, 255},
    {127, 0, 127},   {0, 0, 0},       {127, 127, 0},   {255, 127, 127}};

// 1, or -1 for the length of one reversed call.
int ta_direction = 1;

// Turns the file-wide direction round and puts it back on every way out of the scope. The
// destructor sets 1 rather than the former value, so these must not be nested: the inner one would
// end the reversal for the outer one too.
struct ReversedCall {
    ReversedCall() { ta_direction = -1; }
    ~ReversedCall() { ta_direction = 1; }
};

bool ta_valid(const VUta_s *a) { return a != nullptr && a->cells != nullptr && a->rows > 0 && a->columns > 0; }

// Cells lie row by row, two bytes each, the character first and the attribute second. With 80
// columns, row 2 column 5 starts at byte 2 * (2 * 80 + 5) = 330.
uint8_t *ta_cell(VUta_s *a, int r, int c) {
    assert(r >= 0 && r < a->rows && c >= 0 && c < a->columns);
    return a->cells + 2 * (static_cast<size_t>(r) * a->columns + c);
}

// Widens row r's changed span to cover columns c1..c2 (clamped to the grid).
void ta_mark(VUta_s *a, int r, int c1, int c2) {
    if (r < 0 || r >= a->rows)
        return;
    // An empty range is dropped after clamping, so writers may pass from and to - 1 without first
    // testing whether their run held any column.
    c1 = std::max(c1, 0);
    c2 = std::min(c2, a->columns - 1);
    if (c1 > c2)
        return;
    uint8_t *span = a->changed + 2 * r;
    // A clean row holds 255 and 0, so the minimum and maximum need no special case. Marking 3..7
    // gives (3, 7), and marking 10..12 after that gives (3, 12): there is one span for each row,
    // and columns 8 and 9 are redrawn with it.
    span[0] = static_cast<uint8_t>(std::min<int>(span[0], c1));
    span[1] = static_cast<uint8_t>(std::max<int>(span[1], c2));
}

void ta_mark_all(VUta_s *a) {
    for (int r = 0; r < a->rows; r++)
        ta_mark(a, r, 0, a->columns - 1);
}

void ta_clear_changes(VUta_s *a) {
    for (int r = 0; r < a->rows; r++) {
        // First 255 and last 0 is a span that no column can lie in, and the first ta_mark replaces
        // both ends.
        a->changed[2 * r] = kNoFirst;
        a->changed[2 * r + 1] = 0;
    }
}

// Stores the low byte of both values and marks nothing, so the caller must follow with ta_mark or
// the next VUtaDraw will not show the cell.
void ta_set(VUta_s *a, int r, int c, int character, int attribute) {
    uint8_t *cell = ta_cell(a, r, c);
    cell[0] = static_cast<uint8_t>(character);
    cell[1] = static_cast<uint8_t>(attribute);
}

using Rect = gr::CellRect;

Rect ta_rect(const VUta_s *a, const VUtaRect *rect) { return gr::cell_rect(a->rows, a->columns, rect); }

bool ta_empty(const Rect &r) { return r.r1 > r.r2 || r.c1 > r.c2; }

// Clips a sorted rectangle to the grid; false when it lies wholly outside.
bool ta_clip(const VUta_s *a, Rect &r) { return gr::cell_clip(a->rows, a->columns, r); }

// The row and column a row writer starts from; false when the row lies
// outside the grid or the column is not below the column count.
bool ta_start(const VUta_s *a, const VUtaPos *pos, int &r, int &c) {
    // A negative column is let through on purpose: the run may begin left of the grid and still
    // reach into it. Callers must therefore clamp, with ta_run or by testing each column.
    r = pos != nullptr ? pos->row : 0;
    c = pos != nullptr ? pos->column : 0;
    return r >= 0 && r < a->rows && c < a->columns;
}

// The columns c .. c + count - 1 that lie in the grid, as [from, to).
void ta_run(const VUta_s *a, int c, int count, int &from, int &to) {
    // The sum is taken in 64 bits so that a huge count cannot overflow, and a negative count is
    // taken as 0. Column -3 with count 5 gives [0, 2). When the run ends left of the grid, to is
    // less than from and the callers' loops do nothing.
    from = std::max(c, 0);
    to = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(c) + std::max(count, 0), a->columns));
}

// True only when both bits of one pair are set, 0x40 with 0x80 or 0x100 with 0x200; one bit from
// each pair is not enough. Plain draws then leave the margins alone, and only a redraw fills them.
bool ta_fixed_grid(uint32_t flags) {
    return (flags & 0xC0u) == 0xC0u || (flags & 0x300u) == 0x300u;
}

// ---- Creation ----

void ta_empty_box(double *box) {
    // Both minimums are greater than the maximums, so no point lies inside. VUtaCreate starts both
    // boxes this way and places them only if the requested width and height are positive.
    box[0] = 16383.0;
    box[1] = 16383.0;
    box[2] = -16384.0;
    box[3] = -16384.0;
}

// Places a w x h box at the anchor by the placement flags, or at the top
// left of the device without an anchor.
void ta_place(double *box, const GRpoint *anchor, double w, double h, uint32_t flags, const GRpoint &corner) {
    // Screen y grows upward, so the top of the device is corner.y. With corner.y 479 and h 100 the
    // box runs from 380 to 479, both ends included.
    if (anchor == nullptr) {
        box[0] = 0.0;
        box[2] = w - 1.0;
        box[3] = corner.y;
        box[1] = box[3] - h + 1.0;
        return;
    }
    gr::anchor_box(box, anchor->x, anchor->y, w, h, flags);
}

// One axis of the requested size: the size, the cells' extent, or the
// larger or smaller of both.
double ta_extent(const double *size, int axis, const int16_t *cells, int cellIndex, double unit, bool larger,
                 double fallbackCells) {
    // The sizes are in screen units and the cells are counts, so the counts are multiplied first.
    // For a size of 500 and 80 cells of width 8, the larger is 640 and the smaller 500. The size
    // array holds width then height, but the cell array holds rows then columns, which is why the
    // caller passes a separate cell index.
    if (size != nullptr && cells != nullptr) {
        double byCells = cells[cellIndex] * unit;
        return larger ? std::max(size[axis], byCells) : std::min(size[axis], byCells);
    }
    if (size != nullptr)
        return size[axis];
    if (cells != nullptr)
        return cells[cellIndex] * unit;
    return fallbackCells * unit;
}

// ---- Drawing ----

struct Painter {
    VUta_s *a;
    bool redraw;
    // Once false it stays false. A failed call does not stop the pass, so the remaining cells are
    // still drawn and the viewport is still put back before the failure is returned.
    bool ok = true;

    void check(int result) {
        if (result == 0)
            ok = false;
    }

    double cell_x(int c) const { return a->grid[0] + c * a->charWidth; }
    // Rows count down from the top while y grows upward, and text is placed by its lower edge.
    // With grid[3] 479 and height 16, row 0 is drawn at 463 and row 1 at 447.
    double cell_y(int r) const { return a->grid[3] - (r + 1) * a->charHeight; }
    // The left edge of a run of length columns starting at screen x, seen
    // in the current direction.
    double run_x(double x, int length) const {
        // Mirrors the run inside the grid. The length is subtracted because text is placed by its
        // left edge, which is the mirrored right end of the run.
        if (ta_direction < 0)
            return a->grid[2] - (x - a->grid[0]) - length * a->charWidth;
        return x;
    }

    void text_at(double x, double y, const char *text) {
        GRpoint p{x, y};
        // The text starts at the current point, so the move must come first.
        check(GRmove(&p));
        check(GRtext(text));
    }

    void colours(int foregroundSlot, int backgroundSlot) {
        // Masking with 15 keeps the index inside the sixteen colours for whatever slot is passed.
        check(GRcolor(a->colors[foregroundSlot & 15]));
        check(GRbackcolor(a->colors[backgroundSlot & 15]));
    }

    // One run of equal attribute: columns c .. c + length - 1 of row r.
    void run(int r, int c, char *text, int length, uint8_t attribute) {
        // Writes into the caller's buffer, which needs room for length + 1 bytes. In a reversed
        // call the characters are also turned round in place, so "abc" goes out as "cba" at its
        // mirrored position.
        text[length] = '\0';
        if (ta_direction < 0)
            std::reverse(text, text + length);
        colours(attribute >> 4, attribute & 15);
        text_at(run_x(cell_x(c), length), cell_y(r), text);
    }

    // Columns c1..c2 of row r, grouped into runs of equal attribute.
    void span(int r, int c1, int c2) {
        char text[kMaxColumns + 1];
        int c = c1;
        while (c <= c2) {
            uint8_t attribute = ta_cell(a, r, c)[1];
            int length = 0;
            // Attributes 0x10, 0x10, 0x20 make two runs and thus two text calls. A tab is shown as
            // a space here, while the cell keeps the tab. The length limit leaves room for the
            // terminator that run() adds.
            while (c + length <= c2 && ta_cell(a, r, c + length)[1] == attribute && length < kMaxColumns) {
                uint8_t ch = ta_cell(a, r, c + length)[0];
                text[length++] = static_cast<char>(ch == '\t' ? kSpace : ch);
            }
            run(r, c, text, length, attribute);
            c += length;
        }
    }

    char cell_char(int r, int c) {
        uint8_t ch = ta_cell(a, r, c)[0];
        return static_cast<char>(ch == '\t' ? kSpace : ch);
    }

    // Draws one cell in its own attribute, which wipes out a cursor that was drawn there before.
    void plain(int r, int c) {
        char text[2] = {cell_char(r, c), '\0'};
        run(r, c, text, 1, ta_cell(a, r, c)[1]);
    }

    void cursor(const VUtaCursor &k) {
        const int r = k.row, c = k.column;
        const uint8_t attribute = ta_cell(a, r, c)[1];
        const double x = run_x(cell_x(c), 1), y = cell_y(r);
        const char text[2] = {cell_char(r, c), '\0'};
        switch (k.style) {
        // This style draws only a line along the bottom of the cell, in the cell's foreground
        // colour, and relies on the character already being on the screen. The end point is
        // charWidth - 1 further on, so the line stays within the cell.
        case 1: {
            colours(attribute >> 4, attribute & 15);
            GRpoint from{x, y}, to{x + a->charWidth - 1.0, y};
            check(GRmove(&from));
            check(GRline(&to, 2, 0));
            break;
        }
        case 2:
            // The two halves of the attribute change places: a cell of 0x10, slot 1 on slot 0, is
            // shown as slot 0 on slot 1.
            colours(attribute & 15, attribute >> 4);
            text_at(x, y, text);
            break;
        case 3:
            // Uses the cursor's own attribute, the one stored by VUtaSetCursorStyle, and takes
            // nothing but the character from the cell.
            colours(k.attribute >> 4, k.attribute & 15);
            text_at(x, y, text);
            break;
        // Other styles draw nothing. The previous cursor's cell has been repainted by then, so the
        // cursor disappears.
        default: break;
        }
    }

    // The cell column of a screen x and the cell row of a screen y; a
    // coordinate outside the grid box counts toward the cell it falls in.
    int column_of(double x) const {
        // Truncation goes toward zero, so without the shift a point just left of the grid would
        // land in column 0. With grid[0] 100 and width 8, x = 99 gives (-1 - 7) / 8 = -1, and x =
        // 91 gives (-9 - 7) / 8 = -2.
        double shift = x < a->grid[0] ? a->charWidth - 1.0 : 0.0;
        return gr::trunc32((x - a->grid[0] - shift) / a->charWidth);
    }
    int row_of(double y) const {
        // The same correction for points above the grid, with the distance measured downward from
        // the top edge.
        double shift = y > a->grid[3] ? a->charHeight - 1.0 : 0.0;
        return gr::trunc32((a->grid[3] - y - shift) / a->charHeight);
    }

    bool covers(const Rect &k, int r, int c) const { return r >= k.r1 && r <= k.r2 && c >= k.c1 && c <= k.c2; }
    bool in_span(int r, int c) const {
        // For a clean row this is 255..0, so the answer is false for every column.
        const uint8_t *s = a->changed + 2 * r;
        return c >= s[0] && c <= s[1];
    }
    bool on_grid(const VUtaCursor &k) const { return k.row >= 0 && k.row < a->rows && k.column >= 0 && k.column < a->columns; }

    // Draws what one clip rectangle (sorted, inside the device) covers.
    void clip_rect(const double *rect) {
        // GXcliprect cuts its first argument in place, so it works on a copy and the caller's
        // rectangle stays as it was.
        double box[4] = {rect[0], rect[1], rect[2], rect[3]};
        if (!GXcliprect(box, a->grid))
            return;
        // The upper edge, box[3], gives the first row and the lower edge, box[1], the last,
        // because rows count from the top.
        Rect k{row_of(box[3]), column_of(box[0]), row_of(box[1]), column_of(box[2])};
        // Clamping is needed because a grid can end in part of a cell, whose points would
        // otherwise count as one row or column too many.
        k.r1 = std::clamp(k.r1, 0, a->rows - 1);
        k.r2 = std::clamp(k.r2, 0, a->rows - 1);
        k.c1 = std::clamp(k.c1, 0, a->columns - 1);
        k.c2 = std::clamp(k.c2, 0, a->columns - 1);
        if (ta_direction < 0) {
            // Turns screen columns into cell columns for a reversed call: with 80 columns, 0..9
            // becomes 70..79. The new first column is held in a local because both new ends need
            // the old values.
            int c1 = a->columns - 1 - k.c2;
            k.c2 = a->columns - 1 - k.c1;
            k.c1 = c1;
        }
        for (int r = k.r1; r <= k.r2; r++) {
            if (redraw) {
                span(r, k.c1, k.c2);
                continue;
            }
            const uint8_t *s = a->changed + 2 * r;
            // Only the overlap of the clip rectangle and the changed span is drawn. A clean row
            // gives c1 = 255 and c2 = 0, so it is skipped.
            int c1 = std::max<int>(k.c1, s[0]), c2 = std::min<int>(k.c2, s[1]);
            if (c1 <= c2)
                span(r, c1, c2);
        }
        // The order matters: the spans first, then the old cursor's cell in its plain form, then
        // the new cursor. If the cursor stayed in the same cell, the plain character is drawn
        // first and the cursor ends on top.
        const VUtaCursor &old = a->previous;
        if (on_grid(old) && covers(k, old.row, old.column) && (redraw || a->cursorChanged))
            plain(old.row, old.column);
        const VUtaCursor &now = a->cursor;
        // The span test covers a cursor that has not moved: the span drawn above has just painted
        // over it, so it must be drawn again.
        if (on_grid(now) && covers(k, now.row, now.column) &&
            (redraw || a->cursorChanged || in_span(now.row, now.column)))
            cursor(now);
    }

    void margins(const double *const *clipList, const double *device) {
        const double *g = a->grid, *b = a->box;
        GRpoint g1{g[0], g[1]}, g2{g[2], g[3]};
        // Only a result of 1 goes on, where run_pass accepts any nonzero one. Leaving here does
        // not set the state bit, so a later draw tries the margins again.
        if (GXrectIntersect(&g1, &g2, device) != 1)
            return;
        double strips[4][4];
        int n = 0;
        // A strip is kept only if some of it lies on the device. The four tests below add at most
        // one strip each, which is what the array holds.
        auto add = [&](double x1, double y1, double x2, double y2) {
            double s[4] = {x1, y1, x2, y2};
            if (GXcliprect(s, device))
                std::copy(s, s + 4, strips[n++]);
        };
        // The top and bottom strips take the full width of the box and the side strips its full
        // height, so they may overlap at the corners, where both paint the same colour.
        if (b[3] > g[3])
            add(b[0], g[3] + 1.0, b[2], b[3]);
        if (b[1] < g[1])
            add(b[0], b[1], b[2], g[1] - 1.0);
        if (b[0] < g[0])
            add(b[0], b[1], g[0] - 1.0, b[3]);
        if (b[2] > g[2])
            add(g[2] + 1.0, b[1], b[2], b[3]);
        auto fill = [&] {
            check(GRcolor(a->colors[0]));
            for (int i = 0; i < n; i++) {
                GRpoint p1{strips[i][0], strips[i][1]}, p2{strips[i][2], strips[i][3]};
                check(GRf_rectangle(&p1, &p2));
            }
        };
        if (clipList == nullptr) {
            check(GRviewport(nullptr, nullptr));
            fill();
        } else {
            for (int i = 0; clipList[i] != nullptr; i++) {
                const double *c = clipList[i];
                // Clip rectangles may give their corners in either order, so they are sorted
                // before they become a viewport.
                GRpoint p1{std::min(c[0], c[2]), std::min(c[1], c[3])};
                GRpoint p2{std::max(c[0], c[2]), std::max(c[1], c[3])};
                check(GRviewport(&p1, &p2));
                fill();
            }
        }
        // Remembers that the margins are painted, so that plain draws can skip them. VUtaSetColor
        // clears the bit when the margin colour changes.
        a->state |= 1u;
    }

    int run_pass(const double *const *clipList) {
        GRpoint saved1{0, 0}, saved2{0, 0};
        // Drawing changes the viewport once for each clip rectangle, so the caller's is fetched
        // first and put back at the end, but only if it could be read.
        const bool haveViewport = GRg_viewport(&saved1, &saved2) != 0;
        check(haveViewport);
        // The character size belongs to the device, not to the area, so another caller may have
        // changed it since the last draw.
        check(GRch_size(a->charSize, a->charSize));
        const double device[4] = {0.0, 0.0, a->corner.x, a->corner.y};
        // A redraw always tries the margins. A plain draw does so only until they have been
        // painted, and not at all for a fixed grid.
        if (redraw || ((a->state & 1u) == 0 && !ta_fixed_grid(a->flags)))
            margins(clipList, device);
        GRpoint g1{a->grid[0], a->grid[1]}, g2{a->grid[2], a->grid[3]};
        if (GXrectIntersect(&g1, &g2, device) != 0) {
            if (clipList == nullptr) {
                check(GRviewport(nullptr, nullptr));
                clip_rect(device);
            } else {
                for (int i = 0; clipList[i] != nullptr; i++) {
                    const double *c = clipList[i];
                    double rect[4] = {std::min(c[0], c[2]), std::min(c[1], c[3]), std::max(c[0], c[2]),
                                      std::max(c[1], c[3])};
                    // A clip rectangle wholly off the device is passed over without counting as a
                    // failure.
                    if (!GXcliprect(rect, device))
                        continue;
                    GRpoint p1{rect[0], rect[1]}, p2{rect[2], rect[3]};
                    check(GRviewport(&p1, &p2));
                    clip_rect(rect);
                }
            }
        }
        // Cleared only after the last clip rectangle, because each of them needs the same spans.
        // It happens whatever the clip list covered and whether or not the calls succeeded, so
        // changes outside the list are not drawn by the next VUtaDraw; VUtaRedraw brings them
        // back.
        ta_clear_changes(a);
        if (a->cursorChanged) {
            // The cursor just handled becomes the one to wipe out next time. This too waits for
            // the end of the list, so that each clip rectangle can repaint its part of the old
            // position.
            a->previous = a->cursor;
            a->cursorChanged = 0;
        }
        if (haveViewport)
            check(GRviewport(&saved1, &saved2));
        return ok ? 1 : 0;
    }
};

int ta_draw(VUta a, const double *const *clipList, bool redraw) {
    if (!ta_valid(a))
        return 0;
    Painter p{a, redraw};
    return p.run_pass(clipList);
}

int ta_screen_to_char(VUta a, const GRpoint *point, VUtaPos *pos) {
    if (!ta_valid(a) || point == nullptr)
        return 0;
    const double *g = a->grid;
    double x = point->x, y = point->y;
    // Points on the edges count as inside. For a point outside, the call returns 0 and leaves pos
    // as it was.
    if (x < g[0] || x > g[2] || y < g[1] || y > g[3])
        return 0;
    if (ta_direction < 0)
        x = g[2] - (x - g[0]);
    // A grid box wider than its whole cells has a partial column (row) at
    // its far edge: points there belong to the last cell.
    int c = std::clamp(gr::trunc32((x - g[0]) / a->charWidth), 0, a->columns - 1);
    int r = std::clamp(gr::trunc32((g[3] - y) / a->charHeight), 0, a->rows - 1);
    // pos may be null, which makes the call a plain test of whether the point lies in the grid.
    if (pos != nullptr) {
        pos->row = static_cast<int16_t>(r);
        pos->column = static_cast<int16_t>(c);
    }
    return 1;
}

}  // namespace

namespace gr {

void anchor_box(double *box, double ax, double ay, double w, double h, uint32_t flags) {
    // A fraction is not even, so a fractional size is centred like an odd one. The even case gives
    // up one unit because both edges are included: w = 80 around 100 gives 60..139, and w = 81
    // gives 60..140.
    auto even = [](double v) { return v == std::floor(v) && std::fmod(v, 2.0) == 0.0; };
    switch (flags & 0xCu) {
    case 0x4u: box[0] = ax; box[2] = ax + w - 1.0; break;
    case 0x8u: box[0] = ax - w + 1.0; box[2] = ax; break;
    default:
        box[0] = ax - std::floor(w / 2.0);
        box[2] = ax + std::floor(w / 2.0) - (even(w) ? 1.0 : 0.0);
        break;
    }
    // With 0x2 the anchor is the bottom edge and the box goes up from it; with 0x1 it is the top
    // edge. Centred, an even height gives up its unit at the bottom: h = 24 around 100 gives
    // 89..112.
    switch (flags & 0x3u) {
    case 0x2u: box[1] = ay; box[3] = ay + h - 1.0; break;
    case 0x1u: box[1] = ay - h + 1.0; box[3] = ay; break;
    default:
        box[1] = ay - std::floor(h / 2.0) + (even(h) ? 1.0 : 0.0);
        box[3] = ay + std::floor(h / 2.0);
        break;
    }
}

}  // namespace gr

// ---- Creation and destruction ----

VUta VUtaCreate(uint32_t flags, const GRpoint *anchor, const double *size, const int16_t *cells, int32_t charSize,
                const int32_t *colors) {
    VUta_s *a = static_cast<VUta_s *>(VUmalloc(sizeof(VUta_s)));
    // Zeroing leaves the cell pointer null, which ta_valid and VUtaDestroy take as the sign of an
    // unusable area.
    std::memset(a, 0, sizeof(VUta_s));
    for (int i = 0; i < 16; i++) {
        if (colors != nullptr) {
            a->colors[i] = colors[i];
        } else {
            // The index starts at 0, so a colour that the device does not resolve falls back to
            // index 0.
            int index = 0;
            GRrgbtoindex(kDefaultRgb[i][0], kDefaultRgb[i][1], kDefaultRgb[i][2], &index);
            a->colors[i] = index;
        }
    }
    a->charSize = charSize < 1 ? 1 : charSize;
    ta_empty_box(a->grid);
    ta_empty_box(a->box);
    // The far corner of the virtual coordinates, turned into screen coordinates, gives the highest
    // x and y of the device. Later passes clip against 0..corner.
    const GRpoint far{32767.0, 32767.0};
    if (!GRvcs_to_scs(&far, &a->corner))
        a->corner = GRpoint{0.0, 0.0};
    a->flags = flags;

    // The size must be set before "M" is measured, since the measurement is of the character size
    // in force. It is not put back afterwards.
    GRch_size(a->charSize, a->charSize);
    double cw = 0.0, ch = 0.0;
    GRtextsize("M", &cw, &ch);
    a->charWidth = cw;
    a->charHeight = ch;
    // A device that measures no character cell gives no grid (and the cell
    // arithmetic below would divide by zero).
    if (!(cw > 0.0) || !(ch > 0.0) || !std::isfinite(cw) || !std::isfinite(ch)) {
        VUfree(a);
        return nullptr;
    }

    // With neither a size nor cells given, the area is 80 columns by 24 rows. Flags 0x10 and 0x20
    // choose the larger of the two requests for the width and the height.
    const double w = ta_extent(size, 0, cells, 1, cw, (flags & 0x10u) != 0, 80.0);
    const double h = ta_extent(size, 1, cells, 0, ch, (flags & 0x20u) != 0, 24.0);
    double columns = std::trunc(w / cw), rows = std::trunc(h / ch);
    double gw = w, gh = h;
    // For a width of 500 and cells of 8 there are 62 whole columns. Flag 0x40 shrinks the grid to
    // 496, 0x100 adds a column and widens it to 504, and with neither it stays 500 with 4 units
    // left over. The added column comes even when the size divides exactly, and 0x100 wins over
    // 0x40. The box keeps the requested size, and what the grid leaves of it becomes margin.
    if (size != nullptr) {
        if (flags & 0x100u) {
            columns += 1.0;
            gw = columns * cw;
        } else if (flags & 0x40u) {
            gw = columns * cw;
        }
        if (flags & 0x200u) {
            rows += 1.0;
            gh = rows * ch;
        } else if (flags & 0x80u) {
            gh = rows * ch;
        }
    }
    if (w > 0.0 && h > 0.0) {
        ta_place(a->box, anchor, w, h, flags, a->corner);
        ta_place(a->grid, anchor, gw, gh, flags, a->corner);
    }
    // The limits keep column indexes within a byte and rows within int16_t. The test is written as
    // a negated "all hold" so that a value that is not a number is refused as well.
    if (!(rows >= 1.0 && columns >= 1.0 && columns <= kMaxColumns && rows <= 32767.0)) {
        VUfree(a);
        return nullptr;
    }
    a->rows = static_cast<int16_t>(rows);
    a->columns = static_cast<int16_t>(columns);
    const size_t n = static_cast<size_t>(a->rows) * a->columns;
    a->cells = static_cast<uint8_t *>(VUmalloc(2 * n));
    for (size_t i = 0; i < n; i++) {
        a->cells[2 * i] = kSpace;
        a->cells[2 * i + 1] = kNewAttribute;
    }
    a->changed = static_cast<uint8_t *>(VUmalloc(2 * static_cast<size_t>(a->rows)));
    ta_clear_changes(a);
    a->cursor = VUtaCursor{1, 1, -1, -1};
    a->previous = a->cursor;
    a->cursorChanged = 1;
    // Everything is marked, so the first VUtaDraw paints the whole grid without needing a redraw.
    ta_mark_all(a);
    return a;
}

int VUtaDestroy(VUta area) {
    // An area without cells is refused rather than freed. The cells and spans go first, because
    // their pointers are read from the area itself.
    if (area == nullptr || area->cells == nullptr)
        return 0;
    VUfree(area->cells);
    if (area->changed != nullptr)
        VUfree(area->changed);
    VUfree(area);
    return 1;
}

// ---- Writers ----

int VUtaFillRect(VUta area, const VUtaRect *rect, int character, int attribute) {
    if (!ta_valid(area))
        return 0;
    Rect k = ta_rect(area, rect);
    // A rectangle partly outside is cut to the grid and filled; only one wholly outside returns 0.
    if (!ta_clip(area, k))
        return 0;
    for (int r = k.r1; r <= k.r2; r++) {
        for (int c = k.c1; c <= k.c2; c++)
            ta_set(area, r, c, character, attribute);
        ta_mark(area, r, k.c1, k.c2);
    }
    return 1;
}

int VUtaPutChar(VUta area, int character, int attribute, const VUtaPos *pos, int count) {
    int r, c, from, to;
    if (!ta_valid(area) || !ta_start(area, pos, r, c))
        return 0;
    // A run that holds no column in the grid, such as one with count 0, still returns 1, provided
    // the starting position was accepted.
    ta_run(area, c, count, from, to);
    for (int i = from; i < to; i++)
        ta_set(area, r, i, character, attribute);
    ta_mark(area, r, from, to - 1);
    return 1;
}

int VUtaPutString(VUta area, const char *string, int attribute, const VUtaPos *pos, int count) {
    int r, c;
    if (!ta_valid(area) || string == nullptr || !ta_start(area, pos, r, c))
        return 0;
    for (int k = 0; k < count && string[k] != '\0'; k++) {
        int64_t column = static_cast<int64_t>(c) + k;
        if (column >= area->columns)
            break;
        // Characters left of the grid are used up without being stored: "abcd" from column -2 puts
        // 'c' in column 0 and 'd' in column 1.
        if (column < 0)
            continue;
        ta_set(area, r, static_cast<int>(column), static_cast<uint8_t>(string[k]), attribute);
        ta_mark(area, r, static_cast<int>(column), static_cast<int>(column));
    }
    return 1;
}

int VUtaSwapColor(VUta area, const VUtaPos *pos, int count) {
    int r, c, from, to;
    if (!ta_valid(area) || !ta_start(area, pos, r, c))
        return 0;
    ta_run(area, c, count, from, to);
    for (int i = from; i < to; i++) {
        uint8_t *cell = ta_cell(area, r, i);
        // Exchanges foreground and background: 0x1F becomes 0xF1. A second call over the same
        // cells restores them.
        cell[1] = static_cast<uint8_t>((cell[1] << 4) | (cell[1] >> 4));
    }
    ta_mark(area, r, from, to - 1);
    return 1;
}

int VUtaRecolor(VUta area, int attribute, const VUtaPos *pos, int count) {
    int r, c, from, to;
    if (!ta_valid(area) || !ta_start(area, pos, r, c))
        return 0;
    ta_run(area, c, count, from, to);
    for (int i = from; i < to; i++)
        ta_cell(area, r, i)[1] = static_cast<uint8_t>(attribute);
    ta_mark(area, r, from, to - 1);
    return 1;
}

int VUtaRecolorArea(VUta area, int attribute, const VUtaPos *range, int mode) {
    if (!ta_valid(area) || range == nullptr)
        return 0;
    // Mode 1 recolours a rectangle. The other modes recolour like running text when the rows
    // differ: from (2, 10) to (4, 5) with 80 columns they take row 2 from 10 to 79, all of row 3,
    // and row 4 from 0 to 5. On one row both readings are the same.
    const bool running = mode != 1 && range[0].row != range[1].row;
    int r1, c1, r2, c2;
    if (running) {
        // Sorts a copy, so the caller's range keeps its order. Sorting by row is enough here
        // because the rows are known to differ.
        VUtaPos p[2] = {range[0], range[1]};
        VUtaCrAreaSort(p);
        r1 = p[0].row, c1 = p[0].column, r2 = p[1].row, c2 = p[1].column;
    } else {
        r1 = std::min(range[0].row, range[1].row), r2 = std::max(range[0].row, range[1].row);
        c1 = std::min(range[0].column, range[1].column), c2 = std::max(range[0].column, range[1].column);
    }
    const int lastRow = area->rows - 1, lastColumn = area->columns - 1;
    if (r1 > lastRow || r2 < 0)
        return 0;
    // In a running range of mode 2 an end column outside the grid does not rule out the other
    // rows, so only the other cases return 0 for it.
    if (!(mode == 2 && running) && (c1 > lastColumn || c2 < 0))
        return 0;
    if (r1 < 0) {
        r1 = 0;
        // The rows cut off above the grid make row 0 a continued line, so in mode 2 it starts at
        // column 0 and not at the column of the lost first row.
        if (mode == 2)
            c1 = 0;
    }
    c1 = std::max(c1, 0);
    if (r2 > lastRow) {
        r2 = lastRow;
        if (mode == 2)
            c2 = lastColumn;
    }
    c2 = std::min(c2, lastColumn);
    auto recolor = [&](int r, int from, int to) {
        for (int c = from; c <= to; c++)
            ta_cell(area, r, c)[1] = static_cast<uint8_t>(attribute);
        ta_mark(area, r, from, to);
    };
    if (running) {
        recolor(r1, c1, lastColumn);
        for (int r = r1 + 1; r < r2; r++)
            recolor(r, 0, lastColumn);
        recolor(r2, 0, c2);
    } else {
        for (int r = r1; r <= r2; r++)
            recolor(r, c1, c2);
    }
    return 1;
}

int VUtaMoveRect(VUta area, const VUtaRect *rect, int rowOffset, int columnOffset) {
    if (!ta_valid(area))
        return 0;
    Rect k = ta_rect(area, rect);
    if (!ta_clip(area, k))
        return 0;
    // Taken in 64 bits so that negating or subtracting an extreme offset cannot overflow.
    const int64_t dr = rowOffset, dc = columnOffset;
    const int lastRow = area->rows - 1, lastColumn = area->columns - 1;
    // Keeps only source rows whose target is in the grid. In 24 rows, an offset of -2 starts at
    // row 2, and an offset of 3 ends at row 20. The columns are cut the same way, so the loop
    // needs no bounds test.
    if (dr < 1)
        k.r1 = static_cast<int>(std::max<int64_t>(k.r1, -dr));
    else
        k.r2 = static_cast<int>(std::min<int64_t>(k.r2, lastRow - dr));
    if (dc < 1)
        k.c1 = static_cast<int>(std::max<int64_t>(k.c1, -dc));
    else
        k.c2 = static_cast<int>(std::min<int64_t>(k.c2, lastColumn - dc));
    if (ta_empty(k))
        return 0;
    // From the far side of the move, so that no cell is overwritten before
    // it has been copied.
    const int rStep = dr > 0 ? -1 : 1, cStep = dc > 0 ? -1 : 1;
    // The end values lie one step beyond the last row or column in the direction of travel,
    // because the loops stop on inequality.
    const int rFirst = dr > 0 ? k.r2 : k.r1, rEnd = dr > 0 ? k.r1 - 1 : k.r2 + 1;
    const int cFirst = dc > 0 ? k.c2 : k.c1, cEnd = dc > 0 ? k.c1 - 1 : k.c2 + 1;
    for (int r = rFirst; r != rEnd; r += rStep) {
        const int to = r + rowOffset;
        for (int c = cFirst; c != cEnd; c += cStep)
            std::memcpy(ta_cell(area, to, c + columnOffset), ta_cell(area, r, c), 2);
        // The marked span is one column wider than the target, on the side the cells came from;
        // ta_mark cuts it at the grid's edge. The source cells that are not overwritten keep their
        // contents.
        if (columnOffset > 0)
            ta_mark(area, to, k.c1 + columnOffset - 1, k.c2 + columnOffset);
        else
            ta_mark(area, to, k.c1 + columnOffset, k.c2 + columnOffset + 1);
    }
    return 1;
}

int VUtaCopyRect(VUta destination, const VUtaRect *destinationRect, VUta source, const VUtaRect *sourceRect) {
    // A null area stands for the other one, which makes the call a copy within a single area. With
    // both null, the validity test fails.
    VUta d = destination != nullptr ? destination : source;
    VUta s = source != nullptr ? source : destination;
    if (!ta_valid(d) || !ta_valid(s))
        return 0;
    Rect dk = ta_rect(d, destinationRect), sk = ta_rect(s, sourceRect);
    // Cuts one rectangle to its grid and moves the same edges of the other
    // by the same amounts.
    auto cut = [](const VUta_s *a, Rect &k, Rect &other) {
        // If the target starts at row -2, its first row moves to 0 and the source's first row
        // moves down by 2, so each source cell still lands where it would have without the cut.
        if (k.r1 < 0) {
            other.r1 -= k.r1;
            k.r1 = 0;
        }
        if (k.c1 < 0) {
            other.c1 -= k.c1;
            k.c1 = 0;
        }
        if (k.r2 > a->rows - 1) {
            other.r2 -= k.r2 - (a->rows - 1);
            k.r2 = a->rows - 1;
        }
        if (k.c2 > a->columns - 1) {
            other.c2 -= k.c2 - (a->columns - 1);
            k.c2 = a->columns - 1;
        }
    };
    cut(d, dk, sk);
    // The source is held to its grid the same way, so that no cell outside
    // the source area is ever read.
    cut(s, sk, dk);
    // Each cut only moves edges inward, so the second one cannot push the destination back out of
    // its grid; it can only leave it empty.
    if (ta_empty(dk) || ta_empty(sk))
        return 0;
    // h and w are one less than the number of rows and columns. When the two rectangles differ in
    // size the smaller extent wins, counted from the upper left corner.
    const int h = std::min(dk.r2 - dk.r1, sk.r2 - sk.r1), w = std::min(dk.c2 - dk.c1, sk.c2 - sk.c1);
    dk.r2 = dk.r1 + h, sk.r2 = sk.r1 + h, dk.c2 = dk.c1 + w, sk.c2 = sk.c1 + w;
    // Within one area the rectangles may overlap, which memcpy does not allow, so VUtaMoveRect
    // chooses a suitable order. The narrowing casts hold because the source already lies in the
    // grid.
    if (d == s) {
        VUtaRect k{static_cast<int16_t>(sk.r1), static_cast<int16_t>(sk.c1), static_cast<int16_t>(sk.r2),
                   static_cast<int16_t>(sk.c2)};
        return VUtaMoveRect(s, &k, dk.r1 - sk.r1, dk.c1 - sk.c1);
    }
    for (int i = 0; i <= h; i++) {
        std::memcpy(ta_cell(d, dk.r1 + i, dk.c1), ta_cell(s, sk.r1 + i, sk.c1), 2 * static_cast<size_t>(w + 1));
        ta_mark(d, dk.r1 + i, dk.c1, dk.c2);
    }
    return 1;
}

int VUtaFillWithStringList(VUta area, VUsl list, const VUtaPos *pos, int firstIndex, int offset, int attribute) {
    if (!ta_valid(area))
        return 0;
    int rFirst = 0, rLast = area->rows - 1, c = 0;
    if (pos != nullptr) {
        if (pos->row < 0 || pos->row >= area->rows)
            return 0;
        // With a position, one row is filled, from its column on. Without one, every row is filled
        // from column 0.
        rFirst = rLast = pos->row;
        c = pos->column;
    }
    const int32_t n = VUslLength(list);
    char **texts = VUslList(list);
    for (int r = rFirst; r <= rLast; r++) {
        int end = std::max(c, 0);
        // The row number is part of the index even when a single row is asked for: row 3 with
        // firstIndex 10 shows string 13. An index outside the list leaves the text null and the
        // row blank.
        const int64_t index = static_cast<int64_t>(firstIndex) + r;
        const char *text = index >= 0 && index < n && texts != nullptr ? texts[index] : nullptr;
        if (text != nullptr) {
            const int64_t length = static_cast<int64_t>(std::strlen(text));
            for (int col = end; col < area->columns; col++) {
                // The offset counts from column 0, not from the starting column. Starting at
                // column 5 with offset 0 shows text[5] first; offset -5 would show text[0] there.
                // Positions before the text are filled with spaces.
                const int64_t at = static_cast<int64_t>(offset) + col;
                if (at >= length)
                    break;
                ta_set(area, r, col, at >= 0 ? static_cast<uint8_t>(text[at]) : kSpace, attribute);
                end = col + 1;
            }
        }
        // Blanks the rest of the row after the text, so that nothing of a longer earlier string
        // remains.
        for (int col = end; col < area->columns; col++)
            ta_set(area, r, col, kSpace, attribute);
        ta_mark(area, r, std::max(c, 0), area->columns - 1);
    }
    return 1;
}

char *VUtaGetString(VUta area, char *buffer, uint8_t *attribute, const VUtaPos *pos, int count) {
    int r, c;
    if (!ta_valid(area) || buffer == nullptr)
        return nullptr;
    r = pos != nullptr ? pos->row : 0;
    c = pos != nullptr ? pos->column : 0;
    if (r < 0 || r >= area->rows)
        return nullptr;
    int from, to;
    // ta_start is not used here because a column beyond the grid is no failure when reading: the
    // run is empty and the result is an empty string. The buffer needs room for the characters
    // read and a terminator.
    ta_run(area, c, count, from, to);
    int n = 0;
    for (int i = from; i < to; i++)
        buffer[n++] = static_cast<char>(ta_cell(area, r, i)[0]);
    buffer[n] = '\0';
    // The attribute is that of the first cell read; when nothing is read it is left as it was.
    if (attribute != nullptr && from < to)
        *attribute = ta_cell(area, r, from)[1];
    return buffer;
}

// ---- Drawing and conversions ----

int VUtaDraw(VUta area, const double *const *clipList) { return ta_draw(area, clipList, false); }
int VUtaRedraw(VUta area, const double *const *clipList) { return ta_draw(area, clipList, true); }

int VUtaDrawReversed(VUta area, const double *const *clipList) {
    // Must live until the draw returns, since the painter reads the direction at each step.
    ReversedCall reversed;
    return ta_draw(area, clipList, false);
}

int VUtaRedrawReversed(VUta area, const double *const *clipList) {
    ReversedCall reversed;
    return ta_draw(area, clipList, true);
}

int VUtaScreenToChar(VUta area, const GRpoint *point, VUtaPos *pos) { return ta_screen_to_char(area, point, pos); }

int VUtaScreenToCharReversed(VUta area, const GRpoint *point, VUtaPos *pos) {
    ReversedCall reversed;
    return ta_screen_to_char(area, point, pos);
}

int VUtaCharToScreen(VUta area, const VUtaRect *rect, double *screen) {
    if (!ta_valid(area) || screen == nullptr)
        return 0;
    // The rectangle is neither sorted nor clipped, and a single corner outside the grid makes the
    // call fail. Null stands for the whole grid.
    Rect k = rect != nullptr ? Rect{rect->row1, rect->column1, rect->row2, rect->column2}
                             : Rect{0, 0, area->rows - 1, area->columns - 1};
    auto inside = [&](int r, int c) { return r >= 0 && r < area->rows && c >= 0 && c < area->columns; };
    if (!inside(k.r1, k.c1) || !inside(k.r2, k.c2))
        return 0;
    const double *g = area->grid;
    // The result is left, bottom, right, top. With grid[0] 0 and width 8, columns 2..4 give 16 and
    // 39, the right edge being the last unit of column 4. The direction plays no part, so this
    // gives the place in an unreversed drawing.
    screen[0] = k.c1 * area->charWidth + g[0];
    screen[2] = (k.c2 + 1) * area->charWidth + g[0] - 1.0;
    screen[1] = g[3] - (k.r2 + 1) * area->charHeight;
    screen[3] = g[3] - k.r1 * area->charHeight - 1.0;
    return 1;
}

int VUtaBox(VUta area, double *screen) {
    // Only the area pointer is tested, not the cells, because the box does not depend on them.
    if (area == nullptr || screen == nullptr)
        return 0;
    std::copy(area->box, area->box + 4, screen);
    return 1;
}

// ---- Getters and setters ----

int VUtaGetHeight(VUta area) { return area != nullptr ? area->rows : 0; }
int VUtaGetWidth(VUta area) { return area != nullptr ? area->columns : 0; }
int VUtaGetMaxWidth(void) { return kMaxColumns; }
int32_t VUtaGetCharSize(VUta area) { return area != nullptr ? area->charSize : -1; }

int32_t VUtaGetColor(VUta area, int slot) {
    if (area == nullptr || slot < 0 || slot > 15)
        return -1;
    return area->colors[slot];
}

int32_t VUtaSetColor(VUta area, int slot, int32_t color) {
    if (area == nullptr || slot < 0 || slot > 15)
        return -1;
    const int32_t old = area->colors[slot];
    area->colors[slot] = color;
    if (ta_valid(area)) {
        for (int r = 0; r < area->rows; r++)
            for (int c = 0; c < area->columns; c++) {
                const uint8_t attribute = ta_cell(area, r, c)[1];
                // A cell must be drawn again if either half of its attribute uses the slot. The
                // cells themselves do not change, so without these marks the next VUtaDraw would
                // leave the old colour on the screen.
                if ((attribute >> 4) == slot || (attribute & 15) == slot)
                    ta_mark(area, r, c, c);
            }
    }
    // Slot 0 is also the colour of the margins, so the next plain draw has to fill them again.
    if (slot == 0 && !ta_fixed_grid(area->flags))
        area->state &= ~1u;
    return old;
}

int VUtaSetCursorStyle(VUta area, uint32_t style, int attribute) {
    if (area == nullptr)
        return 0;
    area->cursor.style = style;
    // The attribute is stored for style 3 only, the one style that draws with it; other styles
    // leave the earlier value in place.
    if (style == 3)
        area->cursor.attribute = static_cast<uint8_t>(attribute);
    area->cursorChanged = 1;
    return 1;
}

uint32_t VUtaGetCursorStyle(VUta area, uint8_t *attribute) {
    if (area == nullptr)
        return 0;
    if (area->cursor.style == 3 && attribute != nullptr)
        *attribute = area->cursor.attribute;
    return area->cursor.style;
}

int VUtaSetCursorPos(VUta area, const VUtaPos *pos) {
    if (area == nullptr || pos == nullptr)
        return 0;
    // The position is not checked against the grid. One outside it is allowed and simply hides the
    // cursor, since the painter draws only a cursor on the grid.
    area->cursor.row = pos->row;
    area->cursor.column = pos->column;
    area->cursorChanged = 1;
    return 1;
}

VUtaPos *VUtaGetCursorPos(VUta area, VUtaPos *pos) {
    if (pos == nullptr)
        return nullptr;
    if (area == nullptr)
        *pos = VUtaPos{0, 0};
    else
        *pos = VUtaPos{area->cursor.row, area->cursor.column};
    return pos;
}

VUtaRect *VUtaCrSort(VUtaRect *rect) {
    if (rect == nullptr)
        return nullptr;
    // Columns and rows are sorted separately, so the result is the same rectangle named by its
    // other two corners when only one pair was reversed.
    if (rect->column1 > rect->column2)
        std::swap(rect->column1, rect->column2);
    if (rect->row1 > rect->row2)
        std::swap(rect->row1, rect->row2);
    return rect;
}

VUtaPos *VUtaCrAreaSort(VUtaPos *range) {
    if (range == nullptr)
        return nullptr;
    // Whole positions change places, so each column stays with its row. Two positions on the same
    // row are left as they are, even if their columns run backwards.
    if (range[0].row > range[1].row)
        std::swap(range[0], range[1]);
    return range;
}
