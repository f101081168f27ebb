// The evaluation protocol on a screen of the metafile device: passes by
// mode, culling against obscuring viewports, update rectangles, the
// invisible expansion, the mode sequences and partial re-evaluation; the
// drawn output is compared with golden command streams (tests/data/eval_*).
#include "eval_fixture.h"

#include "qn_deque.h"

using evtest::box_make;
using evtest::calls;

namespace {

class Eval : public evtest::ScreenTest {};

std::vector<int32_t> modes_of(int32_t id) {
    std::vector<int32_t> m;
    for (const auto &c : calls())
        if (c.id == id)
            m.push_back(c.mode);
    return m;
}

// A drawing covering the screen behind a viewport in front: the back
// drawing's fill is split into four pieces around the front viewport.
TEST_F(Eval, FillSplitAroundObscuringViewport) {
    VOhandle back = drawing(), front = drawing();
    VOdrBackcolor(back, VO_NO_COLOR);
    VOdrObAdd(back, box_make(-300, -200, 300, 200, 1));
    VOhandle vb = viewport(0, 0, 1, 1, back);
    VOhandle vf = viewport(0.25f, 0.25f, 0.5f, 0.5f, front);
    ASSERT_NE(vf, 0u);
    double **list = VOvpObsvpGet(vb);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(VOvpObsvpGet(vf)[0], nullptr);
    mark();
    VOvpEval(vb, 6, nullptr, nullptr);
    VOvpEval(vb, 3, nullptr, nullptr);
    expect_golden("eval_obscured_fill.mf", since_mark());
}

// A viewport in front whose drawing has no background hides nothing;
// giving it one bumps the order version and the list is rebuilt.
TEST_F(Eval, TransparentViewportHidesNothing) {
    VOhandle back = drawing(), front = drawing();
    VOdrBackcolor(front, VO_NO_COLOR);
    VOhandle vb = viewport(0, 0, 1, 1, back);
    viewport(0.25f, 0.25f, 0.5f, 0.5f, front);
    EXPECT_EQ(VOvpObsvpGet(vb)[0], nullptr);
    int32_t version = VOscVpVersion(0);
    VOdrBackcolor(front, VOcoCreate('i', 3));
    EXPECT_EQ(VOscVpVersion(0), version + 1);
    EXPECT_NE(VOvpObsvpGet(vb)[0], nullptr);
}

// Grid dots (spacing 8 at scale 1) and the frame around a small viewport.
TEST_F(Eval, GridDotsAndFrame) {
    VOhandle dr = drawing();
    VOdrObAdd(dr, box_make(-10, -10, 10, 10, 1));
    VOhandle vp = viewport(0, 0, 0.1f, 0.1f, dr, 1);
    VOvpSetGrid(vp, 'd', 1, 0);
    mark();
    EXPECT_EQ(VOvpDraw(vp), 1);
    expect_golden("eval_grid_frame.mf", since_mark());
    EXPECT_EQ(VOvpGridSpacing(vp), 8);
}

// An update rectangle on the right edge: only the right frame edge is
// drawn, and the fill is cut to the rectangle.
TEST_F(Eval, UpdateRectangleFrameEdges) {
    VOhandle dr = drawing();
    VOdrObAdd(dr, box_make(-100, -100, 100, 100, 1));
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, dr, 1);
    VOvpDraw(vp);
    mark();
    double rect[4] = {300, 20, 400, 60};
    VOvpRedraw(vp, rect);
    expect_golden("eval_update_edges.mf", since_mark());
}

// A viewport wholly covered by an opaque one draws nothing; mode 15 still
// runs its bookkeeping expansion, which plain objects ignore.
TEST_F(Eval, HiddenViewportDrawsNothing) {
    VOhandle back = drawing(), front = drawing();
    VOdrObAdd(back, box_make(-10, -10, 10, 10, 1));
    VOhandle vb = viewport(0.25f, 0.25f, 0.5f, 0.5f, back);
    viewport(0, 0, 1, 1, front);
    mark();
    calls().clear();
    VOvpEval(vb, 15, nullptr, nullptr);
    VOvpEval(vb, 3, nullptr, nullptr);
    EXPECT_EQ(VOvpInitialDraw(vb, nullptr), 0);
    EXPECT_TRUE(modes_of(1) == std::vector<int32_t>{6}) << modes_of(1).size();
    EXPECT_EQ(since_mark(), "");
}

// An update rectangle that misses the viewport: nothing in mode 3 (the
// static list covers the clip) and nothing in mode 13.
TEST_F(Eval, RectangleMissingViewportPaintsNothing) {
    VOhandle dr = drawing();
    VOdrObAdd(dr, box_make(-10, -10, 10, 10, 1));
    VOhandle vp = viewport(0, 0, 0.25f, 0.25f, dr);
    VOvpDraw(vp);
    mark();
    double rect[4] = {400, 400, 500, 450};
    VOvpEval(vp, 13, rect, nullptr);
    VOvpEval(vp, 3, rect, nullptr);
    EXPECT_EQ(since_mark(), "");
}

// Mode 6 with a rectangle moves and resizes the viewport to it, clamped.
TEST_F(Eval, BoundsModeWithRectangleResizes) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 0.25f, 0.25f, dr);
    double rect[4] = {600, 400, 100, 500};
    VOvpEval(vp, 6, rect, nullptr);
    const double *o = VOvpOutvpGet(vp);
    const double *size = VOscSize();
    EXPECT_EQ(o[0], 100);
    EXPECT_EQ(o[1], 400);
    EXPECT_EQ(o[2], 600);
    EXPECT_EQ(o[3], size[1]);
}

// Modes by sequence: the drawn flag gates redraw; erase drops every
// cached box so that the next redraw bounds first.
TEST_F(Eval, ModeSequences) {
    VOhandle dr = drawing();
    VOhandle ob = box_make(-10, -10, 10, 10, 1);
    VOdrObAdd(dr, ob);
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, dr);
    EXPECT_EQ(VOvpRedraw(vp, nullptr), 0);
    EXPECT_TRUE(calls().empty());
    VOvpDraw(vp);
    EXPECT_TRUE((modes_of(1) == std::vector<int32_t>{6, 3}));
    EXPECT_NE(VOobGetBoxDspEnv(ob), nullptr);
    calls().clear();
    VOvpErase(vp);
    EXPECT_EQ(VOobGetBoxDspEnv(ob), nullptr);
    VOvpRedraw(vp, nullptr);
    EXPECT_TRUE((modes_of(1) == std::vector<int32_t>{6, 3}));
    calls().clear();
    VOvpRedraw(vp, nullptr);
    EXPECT_TRUE((modes_of(1) == std::vector<int32_t>{3}));
}

// Mode 14 paints the whole clip box in black when the off colour is 0 and
// the drawing has none; nothing when the drawing's back colour is -1.
TEST_F(Eval, EraseBackgroundColours) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 0.25f, 0.25f, dr);
    mark();
    VOvpEraseBg(vp);
    std::string painted = since_mark();
    EXPECT_NE(painted.find("R 0,0 160,120"), std::string::npos) << painted;
    VOdrBackcolor(dr, VO_NO_COLOR);
    mark();
    VOvpEraseBg(vp);
    EXPECT_EQ(since_mark().find('R'), std::string::npos);
}

// Partial re-evaluation: how = -1 evaluates what lies below the object,
// 1 what lies above, 0 all but it; an object not in the drawing gives the
// whole drawing.
TEST_F(Eval, EvalExceptSelectsMembers) {
    VOhandle dr = drawing();
    VOhandle a = box_make(-10, -10, 10, 10, 1), b = box_make(-5, -5, 5, 5, 2),
             c = box_make(-2, -2, 2, 2, 3);
    VOdrObAdd(dr, a);
    VOdrObAdd(dr, b);
    VOdrObAdd(dr, c);
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, dr);
    VOvpDraw(vp);
    double rect[4] = {0, 0, 300, 200};
    struct Case {
        int32_t how;
        std::vector<int32_t> ids;
    } cases[] = {{-1, {1}}, {1, {3}}, {0, {1, 3}}, {7, {1, 2, 3}}};
    for (const Case &k : cases) {
        calls().clear();
        EXPECT_EQ(VOvpEvalExcept(vp, 3, rect, b, k.how), 1);
        std::vector<int32_t> ids;
        for (const auto &call : calls())
            ids.push_back(call.id);
        EXPECT_EQ(ids, k.ids) << "how " << k.how;
    }
    VOhandle stranger = box_make(0, 0, 1, 1, 9);
    calls().clear();
    VOvpEvalExcept(vp, 3, rect, stranger, -1);
    EXPECT_EQ(calls().size(), 3u);
    EXPECT_EQ(VOvpEvalExcept(vp, 3, nullptr, b, 0), 0);
    VOobReference(stranger);
    VOobDereference(stranger);
}

// Culling: an object outside the update rectangle gets mode 19 in place
// of 3 (which a plain type ignores); one wholly inside the clip box
// is evaluated with the clip cleared.
TEST_F(Eval, CullingByCachedBoxes) {
    VOhandle dr = drawing();
    VOhandle left = box_make(-200, -10, -150, 10, 1), mid = box_make(-5, -5, 5, 5, 2);
    VOdrObAdd(dr, left);
    VOdrObAdd(dr, mid);
    VOhandle vp = viewport(0, 0, 1, 1, dr);
    VOvpDraw(vp);
    calls().clear();
    double rect[4] = {300, 200, 340, 280};
    VOvpEval(vp, 3, rect, nullptr);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].id, 1);
    EXPECT_EQ(calls()[0].mode, 19);
    EXPECT_EQ(calls()[1].id, 2);
    EXPECT_EQ(calls()[1].mode, 3);
    EXPECT_FALSE(calls()[1].clip);
    EXPECT_FALSE(calls()[1].list);
}

// Zoom limits and snapping, and the stream of a zoomed redraw.
TEST_F(Eval, ZoomLimitsAndSnap) {
    VOhandle dr = drawing();
    VOdrObAdd(dr, box_make(-10, -10, 10, 10, 1));
    VOhandle vp = viewport(0, 0, 0.25f, 0.25f, dr);
    EXPECT_EQ(VOvpZoom(vp, 5.0), 0);
    EXPECT_EQ(VOvpZoom(vp, 4.9), 1);
    EXPECT_EQ(VOvpZoom(vp, 1.1), 0);  // 4.9 x 1.1 is over the limit
    EXPECT_EQ(VOvpZoom(vp, 1.0 / 4.9 / 40000), 0);
    mark();
    VOvpDraw(vp);
    expect_golden("eval_zoom.mf", since_mark());
}

// More than 300 viewports in front: no obscuring list, so the background
// pass of mode 13 paints nothing outside the drawing, even when a list
// was built before they came.
TEST_F(Eval, TooManyViewportsInFrontMeansNoList) {
    VOhandle dr = drawing();
    VOhandle vb = viewport(0, 0, 0.5f, 0.5f, dr, 0, VOxfStCreate(0.001, 0, 0));
    mark();
    VOvpEval(vb, 13, nullptr, nullptr);
    std::string with_list = since_mark();
    EXPECT_NE(with_list.find("R 0,0 "), std::string::npos) << with_list;
    for (int i = 0; i < 301; i++)
        ASSERT_NE(viewport(0.9f, 0.9f, 0.95f, 0.95f, 0), 0u);
    EXPECT_EQ(VOvpObsvpGet(vb), nullptr);
    mark();
    VOvpEval(vb, 13, nullptr, nullptr);
    std::string without = since_mark();
    EXPECT_EQ(without.find("R 0,0 "), std::string::npos) << without;
}

}  // namespace
