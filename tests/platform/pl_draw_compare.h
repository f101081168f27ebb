/* Shared by the platform layer's tests that draw one thing two ways on
 * fresh canvases and compare: the pixels and change note of a drawing, the
 * end of such a drawing, a shape drawn with a solid pen and brush, and how
 * to compare and describe what was drawn. */
#ifndef PL_DRAW_COMPARE_H
#define PL_DRAW_COMPARE_H

#include "pl_test_util.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plcmp {

/* Pixels and change note of a drawing. */
struct Result {
    std::vector<uint32_t> px;
    PLrect dirty{};
};

/* Takes the canvas's pixels (every row, the padding of the rows too) and
 * change note, then puts the stock pen and brush back into its context and
 * deletes the pen (when there is one) and the brush of the drawing. */
inline Result take(Canvas &cv, PLpen *pen, PLbrush *brush)
{
    Result r;
    r.px.assign(cv.s->pixels, cv.s->pixels + (size_t)cv.s->stride * cv.s->height);
    r.dirty = cv.s->dirty;
    PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
    PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
    if (pen)
        PLpen_delete(pen);
    PLbrush_delete(brush);
    return r;
}

/* Draws a shape on the canvas as drawn(cv.dc) draws it, clipped to clip,
 * with a thin solid pen of pen_color (the null pen without with_pen), a
 * solid brush of brush_color and the raster operation rop2, the change
 * note emptied first; then takes what was drawn as take() does. */
template <class F>
Result draw_solid(Canvas &cv, const PLrect &clip, bool with_pen, PLcolor pen_color, PLcolor brush_color, int rop2,
                  F &&drawn)
{
    PLdc_set_clip(cv.dc, &clip);
    PLpen *pen = with_pen ? PLpen_create(PL_PS_SOLID, 1, pen_color) : nullptr;
    PLbrush *brush = PLbrush_create_solid(brush_color);
    PLdc_select_pen(cv.dc, pen ? pen : PLstock_pen(PL_NULL_PEN));
    PLdc_select_brush(cv.dc, brush);
    PLdc_set_rop2(cv.dc, rop2);
    PLsurface_clear_dirty(cv.s);
    drawn(cv.dc);
    return take(cv, pen, brush);
}

inline bool dirty_empty(const PLrect &a) { return a.right <= a.left || a.bottom <= a.top; }

/* Two change notes are the same when both are empty or both are the same
 * rectangle. */
inline bool same_dirty(const PLrect &a, const PLrect &b)
{
    if (dirty_empty(a) || dirty_empty(b))
        return dirty_empty(a) == dirty_empty(b);
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/* The points as "(x,y)(x,y)...", for the messages of failed comparisons. */
inline std::string describe(const std::vector<PLpoint> &p)
{
    std::string s;
    for (const PLpoint &q : p)
        s += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
    return s;
}

}  // namespace plcmp

#endif
