/* Shapes drawn from what an earlier drawing kept (the runs and outline of
 * a polygon drawn before, the stores of rectangle rows of one length) give
 * the pixels and change note of the general ways, however the drawings
 * before them went: the shape found last drawn again, moved, recoloured,
 * on a surface of another width, after being pushed out by others, or
 * with corners that share all but one offset with it. */
#include "pl_draw_compare.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using plcmp::Result;
using plcmp::describe;
using plcmp::same_dirty;

/* A polygon or rectangle drawn on a fresh w x h canvas, by the direct
 * ways or (reference) by the general ones. */
struct Drawn {
    int w = 64, h = 48;
    PLcolor pen = PL_RGB(20, 40, 60);
    PLcolor brush = PL_RGB(20, 40, 60);
    bool with_pen = true;
    PLrect clip{0, 0, 64, 48};
    int rop2 = PL_R2_COPYPEN;
    bool reference = false;
};

template <class F>
Result draw(const Drawn &st, F &&shape)
{
    pl_set_reference_paths(st.reference ? 1 : 0);
    Canvas cv(st.w, st.h);
    /* Black below, so that merging the pen draws what copying draws. */
    for (int i = 0; i < st.w * st.h; i++)
        cv.s->pixels[i] = 0;
    Result r = plcmp::draw_solid(cv, st.clip, st.with_pen, st.pen, st.brush, st.rop2, shape);
    pl_set_reference_paths(0);
    return r;
}

std::vector<PLpoint> ellipse_corners(double a, double b, int n, int dx, int dy)
{
    std::vector<PLpoint> p;
    for (int i = 0; i < n; i++)
        p.push_back(PLpoint{(int)std::lround(a * std::cos(2 * M_PI * i / n)) + dx,
                            (int)std::lround(b * std::sin(2 * M_PI * i / n)) + dy});
    return p;
}

std::vector<PLpoint> moved(const std::vector<PLpoint> &p, int dx, int dy)
{
    std::vector<PLpoint> q;
    for (const PLpoint &c : p)
        q.push_back(PLpoint{c.x + dx, c.y + dy});
    return q;
}

/* The polygon drawn fast (from what is kept, once seen) and by the general
 * ways: the same pixels and change note. */
void expect_polygon_as_reference(const Drawn &st, const std::vector<PLpoint> &p, const std::string &what)
{
    auto poly = [&](PLdc *dc) { PLdc_polygon(dc, p.data(), (int)p.size()); };
    Drawn ref = st;
    ref.reference = true;
    Result fast = draw(st, poly), general = draw(ref, poly);
    ASSERT_EQ(fast.px, general.px) << what << " " << describe(p);
    ASSERT_TRUE(same_dirty(fast.dirty, general.dirty)) << what << " " << describe(p);
}

/* One shape drawn as an object is erased and drawn again: in the back
 * colour, then moved and in its new colour, over and over, with or without
 * an outline of the fill's colour; each drawing as the general ways draw
 * it. */
TEST(PlatformKeptRuns, ShapeDrawnAgainAndAgainMovedAndRecoloured)
{
    const std::vector<PLpoint> shape = ellipse_corners(12, 9, 20, 0, 0);
    const PLcolor colours[] = {PL_RGB(255, 255, 255), PL_RGB(200, 10, 10), PL_RGB(255, 255, 255),
                               PL_RGB(10, 200, 10)};
    for (int with_pen = 0; with_pen < 2; with_pen++)
        for (int step = 0; step < 12; step++) {
            Drawn st;
            st.with_pen = with_pen != 0;
            st.pen = st.brush = colours[step % 4];
            /* Moved by (+2, +1) and back in turn, as a dynamic move does. */
            const int dx = 30 + (step / 2 % 2) * 2, dy = 22 + (step / 2 % 2);
            expect_polygon_as_reference(st, moved(shape, dx, dy), "step " + std::to_string(step));
        }
}

/* The outline in another colour than the fill, then in the same: the
 * fill's runs, the outline's pixels and their joined runs each drawn from
 * what was kept, the colours of this drawing and no earlier one. */
TEST(PlatformKeptRuns, OutlineColourChangesBetweenDrawings)
{
    const std::vector<PLpoint> shape = moved(ellipse_corners(10, 7, 16, 0, 0), 25, 20);
    struct Case {
        PLcolor pen, brush;
        bool with_pen;
    };
    const Case cases[] = {
        {PL_RGB(1, 2, 3), PL_RGB(1, 2, 3), true},     {PL_RGB(9, 9, 9), PL_RGB(1, 2, 3), true},
        {PL_RGB(1, 2, 3), PL_RGB(1, 2, 3), false},    {PL_RGB(1, 2, 3), PL_RGB(200, 2, 3), true},
        {PL_RGB(7, 7, 250), PL_RGB(7, 7, 250), true}, {PL_RGB(7, 7, 250), PL_RGB(7, 7, 250), true},
    };
    for (int round = 0; round < 2; round++)
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
            Drawn st;
            st.pen = cases[i].pen;
            st.brush = cases[i].brush;
            st.with_pen = cases[i].with_pen;
            expect_polygon_as_reference(st, shape, "case " + std::to_string(i));
        }
}

/* The stores worked out for rows of one width are not those of another:
 * the same shape in turn on surfaces of three widths (and the clip of the
 * one, then the whole of the next). */
TEST(PlatformKeptRuns, SurfacesOfOtherWidthsInTurn)
{
    const std::vector<PLpoint> shape = ellipse_corners(9, 6, 14, 0, 0);
    const int widths[] = {64, 97, 40, 64, 40, 97};
    for (int round = 0; round < 3; round++)
        for (int w : widths) {
            Drawn st;
            st.w = w;
            st.clip = round == 1 ? PLrect{0, 0, w / 2 + 3, 30} : PLrect{0, 0, w, 48};
            expect_polygon_as_reference(st, moved(shape, w / 2, 20), "width " + std::to_string(w));
        }
}

/* Shapes alike but for one corner, for the number of corners or for the
 * first corner (the same corners, another one first): none is taken for
 * the shape found last, in any order. */
TEST(PlatformKeptRuns, NearlyTheSameCornersAreOtherShapes)
{
    const std::vector<PLpoint> base = moved(ellipse_corners(11, 8, 18, 0, 0), 30, 24);
    std::vector<std::vector<PLpoint>> shapes{base};
    std::vector<PLpoint> one = base;
    one[9].x += 1;
    shapes.push_back(one);
    std::vector<PLpoint> last = base;
    last.back().y -= 1;
    shapes.push_back(last);
    std::vector<PLpoint> fewer(base.begin(), base.end() - 1);
    shapes.push_back(fewer);
    std::vector<PLpoint> more = base;
    more.push_back(PLpoint{base.back().x + 1, base.back().y});
    shapes.push_back(more);
    std::vector<PLpoint> turned(base.begin() + 1, base.end());
    turned.push_back(base.front());
    shapes.push_back(turned);
    const int order[] = {0, 0, 1, 1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 0, 5, 5, 0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0};
    for (int k : order) {
        Drawn st;
        expect_polygon_as_reference(st, shapes[(size_t)k], "shape " + std::to_string(k));
        st.with_pen = false;
        st.brush = PL_RGB(90, 0, 90);
        expect_polygon_as_reference(st, shapes[(size_t)k], "fill of shape " + std::to_string(k));
    }
}

/* The shapes found last pushed out of what is kept by many others, then
 * drawn again, near and far (the corners' box, worked out from what is
 * kept, beyond the limits of kept shapes too). */
TEST(PlatformKeptRuns, ShapeFoundLastAfterManyOthers)
{
    const std::vector<PLpoint> shape = ellipse_corners(8, 5, 12, 0, 0);
    Drawn st;
    expect_polygon_as_reference(st, moved(shape, 30, 20), "first");
    expect_polygon_as_reference(st, moved(shape, 31, 21), "again");
    for (int k = 0; k < 40; k++) {
        const std::vector<PLpoint> other = ellipse_corners(3 + k % 13, 2 + k % 9, 5 + k % 11, 30, 22);
        expect_polygon_as_reference(st, other, "other " + std::to_string(k));
        expect_polygon_as_reference(st, other, "other again " + std::to_string(k));
    }
    expect_polygon_as_reference(st, moved(shape, 33, 25), "after the others");
    expect_polygon_as_reference(st, moved(shape, 33, 25), "after the others again");
    /* Beyond the limits of kept shapes: drawn as the general ways do. */
    for (int far : {(1 << 20) - 4, (1 << 20) + 30, -(1 << 20) - 30}) {
        Drawn out;
        expect_polygon_as_reference(out, moved(shape, far, 20), "far " + std::to_string(far));
        expect_polygon_as_reference(out, moved(shape, 30, 20), "back " + std::to_string(far));
    }
}

/* Rectangles of every width from 1 to 40 pixels (the row stores chosen by
 * the width), the pen of the brush's colour or another or none, whole or
 * cut by the clip: the pixels and change note of the same rectangle
 * merged onto black, which takes the general way. */
TEST(PlatformKeptRuns, RectangleRowsOfEveryWidth)
{
    struct Pens {
        bool with_pen;
        PLcolor pen, brush;
    };
    const Pens pens[] = {
        {true, PL_RGB(30, 60, 90), PL_RGB(30, 60, 90)},
        {true, PL_RGB(30, 60, 90), PL_RGB(200, 60, 90)},
        {false, PL_RGB(0, 0, 0), PL_RGB(200, 60, 90)},
    };
    const PLrect clips[] = {{0, 0, 64, 48}, {5, 4, 30, 40}, {20, 0, 64, 11}};
    for (const Pens &p : pens)
        for (const PLrect &clip : clips)
            for (int width = 1; width <= 40; width++) {
                const int l = 3 + width % 5, t = 2 + width % 3;
                Drawn st;
                st.with_pen = p.with_pen;
                st.pen = p.pen;
                st.brush = p.brush;
                st.clip = clip;
                auto rect = [&](PLdc *dc) { PLdc_rectangle(dc, l, t, l + width, t + 9 + width % 7); };
                Result copy = draw(st, rect);
                st.rop2 = PL_R2_MERGEPEN;
                Result merge = draw(st, rect);
                ASSERT_EQ(copy.px, merge.px) << "width " << width << " pen " << p.with_pen << " clip " << clip.left;
                ASSERT_TRUE(same_dirty(copy.dirty, merge.dirty)) << "width " << width;
            }
}

/* Single segments and closed paths along the four diagonals, of every
 * length up to 30 (and level, upright and steep neighbours of them), inside
 * the surface and crossing its edge: the pixels and change note of the
 * reference ways. */
TEST(PlatformKeptRuns, DiagonalsDrawAsTheReferenceWaysDo)
{
    const int dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto &d : dirs)
        for (int len = 0; len <= 30; len++)
            for (int bend = -1; bend <= 1; bend++) {
                const PLpoint a{31, 24};
                const PLpoint b{a.x + d[0] * len, a.y + d[1] * (len + bend)};
                for (int closed = 0; closed < 2; closed++) {
                    /* Closed: a diamond of four diagonal sides. */
                    std::vector<PLpoint> p{a, b};
                    if (closed)
                        p = {a, PLpoint{a.x + len, a.y + len + bend}, PLpoint{a.x, a.y + 2 * len},
                             PLpoint{a.x - len, a.y + len}};
                    auto path = [&](PLdc *dc) {
                        if (closed) {
                            PLdc_select_brush(dc, PLstock_brush(PL_NULL_BRUSH));
                            PLdc_polygon(dc, p.data(), (int)p.size());
                        } else {
                            PLdc_polyline(dc, p.data(), (int)p.size());
                        }
                    };
                    Drawn st;
                    st.pen = PL_RGB(250, 120, 7);
                    Drawn ref = st;
                    ref.reference = true;
                    Result fast = draw(st, path), general = draw(ref, path);
                    ASSERT_EQ(fast.px, general.px) << describe(p) << " closed " << closed;
                    ASSERT_TRUE(same_dirty(fast.dirty, general.dirty)) << describe(p) << " closed " << closed;
                }
            }
}

/* Colours of the palette and the 1-bit surface still resolve by their
 * kind beside the inline way of plain colours: an index through the
 * palette (entry 0 beyond it), plain and nearest-palette colours as they
 * are, and on a 1-bit surface the nearer of black and white. */
TEST(PlatformKeptRuns, ColoursResolveByTheirKind)
{
    Canvas cv(8, 8);
    const PLpalentry entries[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    PLpalette *pal = PLpalette_create(entries, 2);
    PLdc_select_palette(cv.dc, pal, 0);
    EXPECT_EQ(pl_resolve(cv.dc, PL_PALETTEINDEX(1)), 0xC86432u);
    EXPECT_EQ(pl_resolve(cv.dc, PL_PALETTEINDEX(7)), 0x0A141Eu);
    EXPECT_EQ(pl_resolve(cv.dc, PL_RGB(1, 2, 3)), 0x010203u);
    EXPECT_EQ(pl_resolve(cv.dc, PL_PALETTERGB(1, 2, 3)), 0x010203u);
    PLdc_select_palette(cv.dc, PLstock_palette(), 0);
    PLpalette_delete(pal);
    Canvas mono(8, 8, 1);
    EXPECT_EQ(pl_resolve(mono.dc, PL_RGB(200, 200, 10)), 0xFFFFFFu);
    EXPECT_EQ(pl_resolve(mono.dc, PL_RGB(100, 100, 100)), 0u);
    EXPECT_EQ(pl_resolve(mono.dc, PL_PALETTERGB(255, 255, 255)), 0xFFFFFFu);
}

}  // namespace
