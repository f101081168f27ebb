/* Text areas on a device (GRta): every cell write is drawn at once through
 * the GR wrappers, or through the object layer's clipped text (a hook that
 * layer installs) while a clip box or obscuring list is set. A shown cursor
 * is a cell whose attribute is reversed; operations that touch its cell
 * hide it first and show it again afterwards. */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qnkit/graphics/graphics_internal.h"
#include "qn_grdevtext.h"
#include "qn_memory.h"

namespace {

// GRtaWrite counts the characters it skips left of the grid against this limit as well as the ones
// it stores.
constexpr int kMaxWrite = 127;  // characters one GRtaWrite or fill piece takes
constexpr int kMaxRun = 159;    // characters drawn by one text call
// The high colour field (7) is the text colour and the low one (0) the background. GRtaCreate
// paints the box in colour 0, so fresh blank cells already look right without being drawn.
constexpr uint8_t kNewAttribute = 0x70;
constexpr int kClippedPosition = 6;  // left edge, top edge

// One pair of hooks serves every area. Both may be null: the size hook is then skipped, and
// clipped text is not drawn at all.
GRtaTextHook ta_text_hook = nullptr;
GRtaChSizeHook ta_chsize_hook = nullptr;

bool ta_valid(const GRta *a) { return a != nullptr && a->cells != nullptr && a->rows > 0 && a->columns > 0; }

// Cells lie row by row, two bytes each: attribute first, then character. The range is only
// asserted, so callers must clip r and c beforehand.
uint8_t *ta_cell(GRta *a, int r, int c) {
    assert(r >= 0 && r < a->rows && c >= 0 && c < a->columns);
    return a->cells + 2 * (static_cast<size_t>(r) * a->columns + c);
}

// Exchanges the two 3-bit colour fields and keeps bits 3 and 7: 0x1E becomes 0x69, and 0x70
// becomes 0x07. Applying it twice gives the old attribute back, which is what lets GRtaShowCursor
// use it both to show and to hide.
uint8_t ta_swapped(uint8_t attribute) {
    return static_cast<uint8_t>((attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07));
}

// The character size is set again before each batch of drawing, since the area only remembers its
// own size and other GR callers may have set another. The hook passes the same size to the object
// layer.
void ta_set_size(const GRta *a) {
    GRch_size(static_cast<int>(a->charSize), static_cast<int>(a->charSize));
    if (ta_chsize_hook != nullptr)
        ta_chsize_hook(static_cast<int32_t>(a->charSize));
}

// Draws a text in the attribute's colours with its first character in
// cell (r, c).
void ta_text(GRta *a, int r, int c, const char *text, uint8_t attribute) {
    GRcolor(static_cast<int>(a->colors[(attribute >> 4) & 7]));
    GRbackcolor(static_cast<int>(a->colors[attribute & 7]));
    // The point is the lower left corner of the cell. Box edges are inclusive and y grows upward,
    // hence the 1.0: with the top edge at 479 and cells 16 high, row 0 starts at 464 and row 1 at
    // 448.
    GRpoint p{c * a->charWidth + a->box[0], a->box[3] + 1.0 - (r + 1) * a->charHeight};
    if (a->clip != nullptr || a->obscured != nullptr) {
        if (ta_text_hook != nullptr)
            ta_text_hook(text, &p, 'h', kClippedPosition, a->clip, a->obscured);
        return;
    }
    GRmove(&p);
    GRtext(text);
}

// Columns c1..c2 of row r as runs of equal attribute. A run longer than the
// run buffer goes out in several pieces, each at its own cell.
void ta_span(GRta *a, int r, int c1, int c2) {
    c1 = std::max(c1, 0);
    c2 = std::min(c2, a->columns - 1);
    ta_set_size(a);
    char text[kMaxRun + 1];
    int c = c1;
    while (c <= c2) {
        const uint8_t attribute = ta_cell(a, r, c)[0];
        int n = 0;
        // The first cell always matches its own attribute, so n is at least 1 and the outer loop
        // always advances.
        while (c + n <= c2 && n < kMaxRun && ta_cell(a, r, c + n)[0] == attribute) {
            text[n] = static_cast<char>(ta_cell(a, r, c + n)[1]);
            n++;
        }
        text[n] = '\0';
        ta_text(a, r, c, text, attribute);
        c += n;
    }
}

using Rect = gr::CellRect;

Rect ta_rect(const GRta *a, const GRtaRect *rect) { return gr::cell_rect(a->rows, a->columns, rect); }

bool ta_clip(const GRta *a, Rect &k) { return gr::cell_clip(a->rows, a->columns, k); }

// Hides a shown cursor for the length of a scope when the condition holds.
class CursorHidden {
public:
    // hidden_ records whether this object did the hiding, so a cursor that was not shown at the
    // start stays hidden at the end. The destructor reverses whatever the cell holds by then, so
    // new contents written inside the scope get the cursor on top of them.
    CursorHidden(GRta *a, bool when) : a_(a), hidden_(when && a->cursorShown) {
        if (hidden_)
            GRtaShowCursor(a_, 0);
    }
    ~CursorHidden() {
        if (hidden_)
            GRtaShowCursor(a_, 1);
    }
    CursorHidden(const CursorHidden &) = delete;
    CursorHidden &operator=(const CursorHidden &) = delete;

private:
    GRta *a_;
    bool hidden_;
};

// Extent of one axis in device units. When both a size and a cell count are given, the flag picks
// between them: size 200 against 30 cells of 8 (240) gives 240 with larger, otherwise 200. The two
// arrays are ordered differently: size is width, height, while cells is rows, columns, which is
// why the caller passes axis and cellIndex separately.
double ta_extent(const double *size, int axis, const int16_t *cells, int cellIndex, double unit, bool larger,
                 double fallbackCells) {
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

// Moves the box right and up by whole units until its lower left corner
// lies on the device.
void ta_onto_device(double *box) {
    // Rounding the shift up keeps the fraction of the position: a left edge of -2.3 moves by 3 to
    // 0.7. Both edges move together, so the size is kept. A box past the right or top edge is not
    // moved.
    if (box[0] < 0.0) {
        double k = std::ceil(-box[0]);
        box[0] += k;
        box[2] += k;
    }
    if (box[1] < 0.0) {
        double k = std::ceil(-box[1]);
        box[1] += k;
        box[3] += k;
    }
}

}  // namespace

void GRtaSetObjectHooks(GRtaTextHook text, GRtaChSizeHook chSize) {
    ta_text_hook = text;
    ta_chsize_hook = chSize;
}

GRta *GRtaCreate(uint32_t flags, const GRpoint *anchor, const double *size, const int16_t *cells, uint32_t charSize,
                 const uint32_t *colors) {
    GRta *a = static_cast<GRta *>(VUmalloc(sizeof(GRta)));
    // Zeroing leaves the cursor hidden at cell (0, 0) and no clip or obscuring list, so the first
    // drawing goes straight to the device.
    std::memset(a, 0, sizeof(GRta));
    a->charSize = charSize;
    // The size must be in force before the measuring below, which takes the cell from the current
    // device's text.
    ta_set_size(a);
    double w1 = 0.0, h1 = 0.0, w2 = 0.0, h2 = 0.0;
    GRtextsize("M", &w1, &h1);
    GRtextsize("MM", &w2, &h2);
    // The difference of the two widths is the advance of one character, free of any constant
    // margin in a measured text: widths of 9 and 17 give 8.
    a->charWidth = w2 - w1;
    a->charHeight = h2;
    for (int i = 0; i < 8; i++)
        a->colors[i] = colors != nullptr ? colors[i] : static_cast<uint32_t>(i);
    const double cw = a->charWidth, ch = a->charHeight;
    // A device that measures no cell gives no grid (the cell arithmetic
    // would divide by zero).
    if (!(cw > 0.0) || !(ch > 0.0) || !std::isfinite(cw) || !std::isfinite(ch)) {
        VUfree(a);
        return nullptr;
    }
    double w = ta_extent(size, 0, cells, 1, cw, (flags & 0x10u) != 0, 80.0);
    double h = ta_extent(size, 1, cells, 0, ch, (flags & 0x20u) != 0, 24.0);
    double columns = std::trunc(w / cw), rows = std::trunc(h / ch);
    if (size != nullptr) {
        // With a given size, 0x80 shrinks the box to whole cells and 0x40 adds one cell each way.
        // For a width of 100 and cells of 8, the first gives 12 columns and 96 units, the second
        // 13 columns and 104. Otherwise the box keeps its size and may end in a partial cell.
        if ((flags & 0xC0u) == 0x80u) {
            w = columns * cw;
            h = rows * ch;
        } else if ((flags & 0xC0u) == 0x40u) {
            columns += 1.0;
            rows += 1.0;
            w = columns * cw;
            h = rows * ch;
        }
    }
    const double ax = anchor != nullptr ? anchor->x : 0.0, ay = anchor != nullptr ? anchor->y : 0.0;
    double *b = a->box;
    gr::anchor_box(b, ax, ay, w, h, flags);
    ta_onto_device(b);
    // Rows and columns are 16-bit words: a grid that does not fit is not made.
    if (!(rows >= 1.0 && columns >= 1.0 && rows <= 32767.0 && columns <= 32767.0)) {
        VUfree(a);
        return nullptr;
    }
    a->rows = static_cast<int16_t>(rows);
    a->columns = static_cast<int16_t>(columns);
    const size_t n = static_cast<size_t>(a->rows) * a->columns;
    a->cells = static_cast<uint8_t *>(VUmalloc(2 * n));
    for (size_t i = 0; i < n; i++) {
        a->cells[2 * i] = kNewAttribute;
        a->cells[2 * i + 1] = ' ';
    }
    // Clears the whole box, including any partial cells at its edges, which text drawing does not
    // reach.
    GRcolor(static_cast<int>(a->colors[0]));
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    GRf_rectangle(&p1, &p2);
    return a;
}

// Frees the cells and the area only; the clip box and obscuring list set by GRtaClip are left to
// their owner.
int GRtaDestroy(GRta *area) {
    if (area == nullptr || area->cells == nullptr)
        return 0;
    VUfree(area->cells);
    VUfree(area);
    return 1;
}

int GRtaGetWidth(GRta *area) { return area != nullptr ? area->columns : 0; }
int GRtaGetHeight(GRta *area) { return area != nullptr ? area->rows : 0; }

int GRtaBox(GRta *area, double *rect) {
    if (area == nullptr || rect == nullptr)
        return 0;
    std::copy(area->box, area->box + 4, rect);
    return 1;
}

int GRtaGetSize(GRta *area, double *rect) { return GRtaBox(area, rect); }

int GRtaGetDim(GRta *area, double *dim) {
    if (area == nullptr || dim == nullptr)
        return 0;
    // Both edges belong to the box, so a box from 0 to 639 is 640 wide.
    dim[0] = area->box[2] - area->box[0] + 1.0;
    dim[1] = area->box[3] - area->box[1] + 1.0;
    return 1;
}

// Rows count down from the top edge while y grows upward, so the row comes from the distance below
// box[3]. Points outside the box give 0 and leave row and column untouched.
int GRtaGetPosition(GRta *area, const GRpoint *point, int *row, int *column) {
    if (!ta_valid(area) || point == nullptr)
        return 0;
    const double *b = area->box;
    if (point->x < b[0] || point->x > b[2] || point->y < b[1] || point->y > b[3])
        return 0;
    // A box wider (higher) than its whole cells has a partial cell at its
    // far edge: points there belong to the last cell.
    if (column != nullptr)
        *column = std::clamp(gr::trunc32((point->x - b[0]) / area->charWidth), 0, area->columns - 1);
    if (row != nullptr)
        *row = std::clamp(gr::trunc32((b[3] - point->y) / area->charHeight), 0, area->rows - 1);
    return 1;
}

int GRtaGetCursorPosition(GRta *area, int *row, int *column) {
    if (area == nullptr)
        return 0;
    if (row != nullptr)
        *row = area->cursorRow;
    if (column != nullptr)
        *column = area->cursorColumn;
    return area->cursorShown;
}

// Reverses the stored attribute of the cursor's cell, not just its picture, and returns the
// previous state. Code that reads or replaces that cell must therefore hide the cursor first;
// otherwise it sees the reversed attribute, or a later hide reverses a cell that was never
// reversed. Asking for the present state changes nothing.
int GRtaShowCursor(GRta *area, int on) {
    if (!ta_valid(area))
        return 0;
    const int was = area->cursorShown;
    const int want = on != 0 ? 1 : 0;
    if (want == was)
        return was;
    const int r = area->cursorRow, c = area->cursorColumn;
    if (r >= 0 && r < area->rows && c >= 0 && c < area->columns) {
        uint8_t *cell = ta_cell(area, r, c);
        cell[0] = ta_swapped(cell[0]);
        ta_span(area, r, c, c);
    }
    area->cursorShown = static_cast<uint8_t>(want);
    return was;
}

int GRtaMoveCursor(GRta *area, int row, int column) {
    if (!ta_valid(area) || row < 0 || row >= area->rows || column < 0 || column >= area->columns)
        return 0;
    // The cursor has to be hidden while the old position is still stored, or the old cell would
    // stay reversed and the new one be swapped in its place.
    const int was = area->cursorShown;
    if (was)
        GRtaShowCursor(area, 0);
    area->cursorRow = static_cast<int16_t>(row);
    area->cursorColumn = static_cast<int16_t>(column);
    if (was)
        GRtaShowCursor(area, 1);
    return 1;
}

// A negative column is allowed: the characters before the grid are skipped but still counted.
// Writing "abcde" at column -2 with count 5 stores "cde" in columns 0 to 2. The text is cut at the
// row's end and does not wrap. The result is 1 even when no character lands in the grid.
int GRtaWrite(GRta *area, int row, int column, int count, const char *text, int attribute) {
    if (!ta_valid(area) || text == nullptr || text[0] == '\0' || row < 0 || row >= area->rows ||
        column >= area->columns)
        return 0;
    CursorHidden hidden(area, area->cursorRow == row);
    char collected[kMaxWrite + 1];
    int n = 0, taken = 0;
    int64_t c = column;
    for (const char *s = text; *s != '\0' && c < area->columns && taken < count && taken < kMaxWrite; s++, c++) {
        taken++;
        if (c < 0)
            continue;
        uint8_t *cell = ta_cell(area, row, static_cast<int>(c));
        cell[0] = static_cast<uint8_t>(attribute);
        cell[1] = static_cast<uint8_t>(*s);
        collected[n++] = *s;
    }
    collected[n] = '\0';
    if (n > 0) {
        ta_set_size(area);
        // collected holds just the characters inside the grid, so drawing starts at column 0 when
        // the text began left of it.
        ta_text(area, row, std::max(column, 0), collected, static_cast<uint8_t>(attribute));
    }
    return 1;
}

// count is in cells, so the source holds two bytes for each. Unlike GRtaWrite, a negative column
// is refused. Attributes may vary along the row, so the drawing goes through ta_span, which splits
// it into runs.
int GRtaWrtCells(GRta *area, int row, int column, const uint8_t *cells, int count) {
    if (!ta_valid(area) || cells == nullptr || count < 1 || row < 0 || row >= area->rows || column < 0 ||
        column >= area->columns)
        return 0;
    CursorHidden hidden(area, area->cursorRow == row);
    const int n = std::min(count, area->columns - column);
    std::memcpy(ta_cell(area, row, column), cells, 2 * static_cast<size_t>(n));
    ta_span(area, row, column, column + n - 1);
    return 1;
}

int GRtaGetCells(GRta *area, int row, int column, uint8_t *cells, int count) {
    if (!ta_valid(area) || cells == nullptr || count < 1 || row < 0 || row >= area->rows || column < 0 ||
        column >= area->columns)
        return 0;
    // Hidden so that the copy gets the cell's own attribute instead of the reversed one.
    CursorHidden hidden(area, area->cursorRow == row);
    const int n = std::min(count, area->columns - column);
    std::memcpy(cells, ta_cell(area, row, column), 2 * static_cast<size_t>(n));
    return 1;
}

// Returns 0 when nothing of the rectangle is left after clipping, where GRtaSlide and GRtaRefresh
// return 1.
int GRtaCharFill(GRta *area, const GRtaRect *rect, int character, int attribute) {
    if (!ta_valid(area))
        return 0;
    Rect k = ta_rect(area, rect);
    if (!ta_clip(area, k))
        return 0;
    const bool onCursor = area->cursorRow >= k.r1 && area->cursorRow <= k.r2 && area->cursorColumn >= k.c1 &&
                          area->cursorColumn <= k.c2;
    CursorHidden hidden(area, onCursor);
    ta_set_size(area);
    char text[kMaxWrite + 1];
    for (int r = k.r1; r <= k.r2; r++) {
        for (int c = k.c1; c <= k.c2; c++) {
            uint8_t *cell = ta_cell(area, r, c);
            cell[0] = static_cast<uint8_t>(attribute);
            cell[1] = static_cast<uint8_t>(character);
        }
        // A row wider than the text buffer is drawn in several pieces.
        for (int c = k.c1; c <= k.c2; c += kMaxWrite) {
            // A row 200 cells wide goes out as 127 and then 73 characters.
            const int n = std::min(kMaxWrite, k.c2 - c + 1);
            std::memset(text, character, static_cast<size_t>(n));
            text[n] = '\0';
            ta_text(area, r, c, text, static_cast<uint8_t>(attribute));
        }
    }
    return 1;
}

// Moves a block of cells within the grid and redraws the destination. The sign of amount is
// ignored; direction alone decides, and a value other than up, left or down slides right. Cells
// that would leave the grid are dropped, and vacated cells keep their old contents. Sliding all of
// a 25-row grid up by 3 copies rows 3 to 24 onto 0 to 21 and leaves 22 to 24 as they were.
int GRtaSlide(GRta *area, const GRtaRect *rect, int direction, int amount) {
    if (!ta_valid(area))
        return 0;
    Rect k = ta_rect(area, rect);
    if (!ta_clip(area, k))
        return 1;
    // Widened before taking the absolute value, since the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    const int64_t n = std::llabs(static_cast<int64_t>(amount));
    int64_t dr = 0, dc = 0;
    switch (direction) {
    case GRTA_UP: dr = -n; break;
    case GRTA_LEFT: dc = -n; break;
    case GRTA_DOWN: dr = n; break;
    default: dc = n; break;
    }
    // Keep the source cells whose destination lies in the grid.
    const int r1 = static_cast<int>(std::max<int64_t>(k.r1, -dr));
    const int r2 = static_cast<int>(std::min<int64_t>(k.r2, area->rows - 1 - dr));
    const int c1 = static_cast<int>(std::max<int64_t>(k.c1, -dc));
    const int c2 = static_cast<int>(std::min<int64_t>(k.c2, area->columns - 1 - dc));
    if (r1 > r2 || c1 > c2)
        return 1;
    // Hidden whatever the rectangle, since the cursor may lie in the source or the destination,
    // and its reversed attribute would be copied along.
    CursorHidden hidden(area, true);
    // Source and destination may overlap, so copying starts at the end the block moves towards.
    // Sliding down by 1 from the top row would overwrite each next row before it had been read.
    const int rowStep = dr > 0 ? -1 : 1, columnStep = dc > 0 ? -1 : 1;
    const int rFirst = dr > 0 ? r2 : r1, rEnd = dr > 0 ? r1 - 1 : r2 + 1;
    const int cFirst = dc > 0 ? c2 : c1, cEnd = dc > 0 ? c1 - 1 : c2 + 1;
    for (int r = rFirst; r != rEnd; r += rowStep) {
        const int to = r + static_cast<int>(dr);
        for (int c = cFirst; c != cEnd; c += columnStep)
            std::memcpy(ta_cell(area, to, c + static_cast<int>(dc)), ta_cell(area, r, c), 2);
        ta_span(area, to, c1 + static_cast<int>(dc), c2 + static_cast<int>(dc));
    }
    return 1;
}

// Converts an inclusive cell rectangle to inclusive device edges: left, bottom, right, top. With
// cells 8 wide and a left edge of 0, columns 0 to 1 give 0 to 15. out is filled even when the
// result is 0 because the rectangle reaches outside the box.
int GRtaGetScreenVp(GRta *area, const GRtaRect *rect, double *out) {
    if (area == nullptr || rect == nullptr || out == nullptr)
        return 0;
    const double *b = area->box;
    out[0] = rect->column1 * area->charWidth + b[0];
    out[2] = (rect->column2 + 1) * area->charWidth + b[0] - 1.0;
    out[1] = b[3] + 1.0 - (rect->row2 + 1) * area->charHeight;
    out[3] = b[3] - rect->row1 * area->charHeight;
    return out[0] >= b[0] && out[2] <= b[2] && out[1] >= b[1] && out[3] <= b[3] ? 1 : 0;
}

// Reads a running range, not a block: the first row from column1, full rows between, the last row
// up to column2, with a newline between rows. The cursor can stay shown, as it alters attributes
// only. Returns 0 when the buffer was too small; it then holds the terminated part that fitted. A
// range wholly outside the rows gives an empty string and 1.
int GRtaGetString(GRta *area, char *buffer, int size, int row1, int column1, int row2, int column2) {
    if (!ta_valid(area) || buffer == nullptr || size < 1)
        return 0;
    // The range is held to the grid: a start before it starts at its first
    // cell, an end past it ends at its last.
    const int lastRow = area->rows - 1, lastColumn = area->columns - 1;
    if (row1 < 0)
        row1 = 0, column1 = 0;
    if (row2 > lastRow)
        row2 = lastRow, column2 = lastColumn;
    column1 = std::clamp(column1, 0, lastColumn);
    column2 = std::clamp(column2, 0, lastColumn);
    int n = 0;
    auto put = [&](char ch) {
        // Keeps one byte free for the terminator.
        if (n >= size - 1)
            return false;
        buffer[n++] = ch;
        return true;
    };
    bool fitted = true;
    for (int r = row1; r <= row2 && fitted; r++) {
        if (r > row1 && !put('\n')) {
            fitted = false;
            break;
        }
        const int from = r == row1 ? column1 : 0, to = r == row2 ? column2 : lastColumn;
        for (int c = from; c <= to; c++)
            if (!put(static_cast<char>(ta_cell(area, r, c)[1]))) {
                fitted = false;
                break;
            }
    }
    buffer[n] = '\0';
    return fitted ? 1 : 0;
}

// Changes only the stored box and draws nothing; GRtaRefresh then draws the cells at the new
// place.
int GRtaMove(GRta *area, double dx, double dy) {
    if (area == nullptr)
        return 0;
    area->box[0] += dx;
    area->box[2] += dx;
    area->box[1] += dy;
    area->box[3] += dy;
    ta_onto_device(area->box);
    return 1;
}

int GRtaRefresh(GRta *area, const GRtaRect *rect) {
    if (!ta_valid(area))
        return 0;
    Rect k = ta_rect(area, rect);
    if (!ta_clip(area, k))
        return 1;
    // The cells are redrawn with their own attributes, and the cursor is put back on top when the
    // scope ends.
    CursorHidden hidden(area, true);
    for (int r = k.r1; r <= k.r2; r++)
        ta_span(area, r, k.c1, k.c2);
    return 1;
}

// Keeps the pointers themselves, so both lists must stay valid while they are set. Setting both to
// null returns to direct drawing. Nothing is redrawn here, and the result is the list passed in,
// not the previous one.
double **GRtaClip(GRta *area, const double *clip, double **obscured) {
    if (area == nullptr)
        return obscured;
    area->clip = clip;
    area->obscured = obscured;
    return obscured;
}
