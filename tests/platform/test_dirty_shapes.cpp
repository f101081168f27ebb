/* The dirty rectangle left by a filled or outlined shape is the box of the
 * pixels it changed: no row or corner of the drawing is left out of it (the
 * flush would not send that part), and nothing beyond the drawing is added,
 * with and without a clip. */
#include "pl_test_util.h"
#include "platform/pl_gfx.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs a table of shapes under several clips, each on a fresh white canvas, and compares the
// surface's dirty rectangle with the box of the pixels that are no longer white. A ShapeCase names
// the pen and brush to select and holds the drawing call; the test sets up the context, clears the
// dirty rectangle, draws and then scans. Edges must match exactly, unless nothing was drawn, when
// the rectangle only has to be empty. A last test draws with an operation that changes no pixel.
struct ShapeCase {
    const char *name;
    int pen;      /* 0 black thin, 1 none, 2 wide (4 pixels) */
    int brush;    /* 0 red, 1 none, 2 blue cross hatch on an opaque back */
    std::function<void(PLdc *)> draw;
};

PLrect changed_box(const Canvas &cv)
{
    // Starts inside out, so the first changed pixel sets all four edges and an untouched canvas
    // ends with right not above left. Right and bottom are exclusive: a single pixel at x 5 gives
    // 5 and 6. White drawn on white would not be seen, so the cases use other colours.
    PLrect box{cv.s->width, cv.s->height, 0, 0};
    for (int y = 0; y < cv.s->height; y++)
        for (int x = 0; x < cv.s->width; x++)
            if (cv.at(x, y) != 0xFFFFFF) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

TEST(PlatformDirty, ShapesMarkTheBoxOfTheirPixelsDirty)
{
    // The edges cross one another, so the outline's box, not its area, decides the result: x from
    // 4 to 36 and y from 2 to 30. The polygon cases capture this array by reference, so it has to
    // outlive them.
    const PLpoint star[] = {{20, 2}, {26, 30}, {4, 12}, {36, 12}, {14, 30}};
    const ShapeCase cases[] = {
        {"rectangle", 0, 0, [](PLdc *dc) { PLdc_rectangle(dc, 5, 4, 31, 22); }},
        {"rectangle, null pen", 1, 0, [](PLdc *dc) { PLdc_rectangle(dc, 5, 4, 31, 22); }},
        {"rectangle, null brush", 0, 1, [](PLdc *dc) { PLdc_rectangle(dc, 5, 4, 31, 22); }},
        {"rectangle, wide pen", 2, 0, [](PLdc *dc) { PLdc_rectangle(dc, 5, 4, 31, 22); }},
        {"rectangle, hatch", 0, 2, [](PLdc *dc) { PLdc_rectangle(dc, 5, 4, 31, 22); }},
        {"thin rectangle", 0, 0, [](PLdc *dc) { PLdc_rectangle(dc, 9, 3, 11, 29); }},
        {"ellipse", 0, 0, [](PLdc *dc) { PLdc_ellipse(dc, 3, 2, 37, 27); }},
        {"ellipse, null pen", 1, 0, [](PLdc *dc) { PLdc_ellipse(dc, 3, 2, 37, 27); }},
        {"ellipse, null brush", 0, 1, [](PLdc *dc) { PLdc_ellipse(dc, 3, 2, 37, 27); }},
        {"ellipse, wide pen", 2, 1, [](PLdc *dc) { PLdc_ellipse(dc, 3, 2, 37, 27); }},
        {"polygon", 0, 0, [&](PLdc *dc) { PLdc_polygon(dc, star, 5); }},
        {"polygon, null pen", 1, 0, [&](PLdc *dc) { PLdc_polygon(dc, star, 5); }},
        {"fill_rect", 1, 0,
         [](PLdc *dc) {
             PLbrush *b = PLbrush_create_solid(PL_RGB(0, 160, 0));
             // Reaches past the left and bottom edges of the 40 x 32 canvas. With the full clip
             // the dirty rectangle must be cut to 0, 6, 17, 32.
             PLrect r{-4, 6, 17, 40};
             PLdc_fill_rect(dc, &r, b);
             PLbrush_delete(b);
         }},
    };
    // The second clip lies wholly inside the rectangle's thin outline, which runs along x 5 and 30
    // and y 4 and 21. With the null brush nothing is drawn there, while a filled one gives exactly
    // the clip's box.
    const PLrect clips[] = {{0, 0, 40, 32}, {8, 5, 27, 19}, {0, 20, 40, 32}};
    for (const PLrect &clip : clips)
        for (const ShapeCase &c : cases) {
            Canvas cv(40, 32);
            PLdc_set_clip(cv.dc, &clip);
            // Stays null for kind 1; the stock null pen is selected instead, and the clean-up
            // below then has nothing to delete.
            PLpen *pen = nullptr;
            if (c.pen == 0)
                pen = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 0, 0));
            else if (c.pen == 2)
                pen = PLpen_create(PL_PS_SOLID, 4, PL_RGB(0, 0, 0));
            PLdc_select_pen(cv.dc, pen ? pen : PLstock_pen(PL_NULL_PEN));
            PLbrush *brush = nullptr;
            if (c.brush == 0)
                brush = PLbrush_create_solid(PL_RGB(255, 0, 0));
            else if (c.brush == 2)
                brush = PLbrush_create_hatch(PL_HS_CROSS, PL_RGB(0, 0, 255));
            PLdc_select_brush(cv.dc, brush ? brush : PLstock_brush(PL_NULL_BRUSH));
            if (c.brush == 2) {
                // Opaque mode paints the gaps between the hatch lines yellow, so the whole inside
                // changes and not just the blue lines.
                PLdc_set_bk_mode(cv.dc, PL_OPAQUE);
                PLdc_set_bk_color(cv.dc, PL_RGB(255, 255, 0));
            }
            // Comes after the set-up and right before the drawing, so that only marks made by the
            // shape are compared.
            PLsurface_clear_dirty(cv.s);
            c.draw(cv.dc);
            PLrect box = changed_box(cv);
            // An empty box is known by its width alone; where an empty dirty rectangle lies does
            // not matter.
            if (box.right <= box.left) {
                /* The clip hides the whole drawing (an outline round it). */
                EXPECT_LE(cv.s->dirty.right, cv.s->dirty.left) << c.name;
            } else {
                EXPECT_EQ(cv.s->dirty.left, box.left) << c.name << " clip " << clip.left << "," << clip.top;
                EXPECT_EQ(cv.s->dirty.top, box.top) << c.name << " clip " << clip.left << "," << clip.top;
                EXPECT_EQ(cv.s->dirty.right, box.right) << c.name << " clip " << clip.left << "," << clip.top;
                EXPECT_EQ(cv.s->dirty.bottom, box.bottom) << c.name << " clip " << clip.left << "," << clip.top;
            }
            // The stock pen and brush go back in first, so that the created ones are no longer
            // selected when they are deleted.
            PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
            PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
            if (pen)
                PLpen_delete(pen);
            if (brush)
                PLbrush_delete(brush);
        }
}

/* A drawing with the raster operation that leaves the target alone changes
 * nothing and marks nothing. */
TEST(PlatformDirty, NoOperationDrawingMarksNothing)
{
    Canvas cv(40, 32);
    PLbrush *red = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLdc_select_brush(cv.dc, red);
    // The operation applies to the pen's outline as well as to the red fill, so both parts of each
    // shape must leave no mark.
    PLdc_set_rop2(cv.dc, PL_R2_NOP);
    PLsurface_clear_dirty(cv.s);
    PLdc_rectangle(cv.dc, 5, 4, 31, 22);
    PLdc_ellipse(cv.dc, 3, 2, 37, 27);
    EXPECT_LE(cv.s->dirty.right, cv.s->dirty.left);
    // The empty dirty rectangle alone would not prove that no pixel changed, so the pixels are
    // checked too.
    EXPECT_TRUE(cv.all_white());
    PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(red);
}

}  // namespace
