// The evaluation of objects with dynamics: the modes with their pending
// marks, the change test, the seven erase methods as seen in the device
// operations, the restore of the initial state, dynamics switched off and
// on, range variables, and the hand-over of the pending marks to objects
// that take them themselves.
#include "dyeval_fixture.h"

#include <deque>
#include <functional>

#include "qn_deque.h"
#include "qn_drawport.h"

#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"

using namespace dytest;

namespace {

class DyEval : public DyEvalFixture {
public:
    // A number variable read from *v (a double, range 0..1).
    VOhandle number(double *v) { return VOvdCreate(VPvdcreate(v, 8), 'n', 0); }
    // A Visible action through a table of integers: 0 below the middle of
    // the range, 1 from it on.
    VOhandle visible_by_table(double *v) {
        VOhandle table = VOttCreate(number(v), VO_TT_INT, 0);
        EXPECT_EQ(VOttAddThresh(table, 16383, 1), 1);
        VOhandle dyn = VOdyCreate();
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_VISIBLE, table, nullptr, nullptr, 0, 0), 1);
        return dyn;
    }
    double *value(double v) {
        values_.push_back(v);
        return &values_.back();
    }
    // A dynamic object moving its objects in x by the variable *v.
    VOhandle move_x(double *v, int method = VO_DY_ERASE_OBJECT) {
        VOhandle dyn = VOdyCreate();
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_X, number(v), nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(VOdySetEraseMethod(dyn, method), 1);
        return dyn;
    }
    uint32_t flags(VOhandle dyn, VOhandle ob) {
        DyObject *d = dy_get(dyn);
        DyState *st = d ? dy_state(d, ob) : nullptr;
        return st ? st->flags : 0xFFFFFFFFu;
    }
    // One evaluation through the viewport, as a drawport makes it.
    void pass(int32_t mode) { VOvpEval(vp_, mode, nullptr, nullptr); }
    void clear_drawing() {
        VOhandle dq = VOdrGetObjectDeque(dr_);
        while (VOdqSize(dq) > 0)
            ASSERT_NE(VOdrObDelete(dr_, (VOhandle)VOdqGetEntry(dq, 1)), 0);
    }

    std::deque<double> values_;
};

constexpr uint32_t MARKS = DY_S_NOT_DRAWN | DY_S_PREP8 | DY_S_PREP9 | DY_S_PREP10;

// One mode on an object just attached: what its own Eval is given, the
// marks left, and the answer.
TEST_F(DyEval, EachModeOnAFreshObject) {
    struct Row {
        int32_t mode;
        std::vector<int32_t> own;
        uint32_t marks;
    } rows[] = {
        {1, {}, 0},
        {5, {5}, 0},
        {6, {}, DY_S_NOT_DRAWN},
        {7, {7}, 0},
        {8, {}, DY_S_PREP8},
        {9, {}, DY_S_PREP9},
        {10, {}, DY_S_PREP10},
        {12, {12}, 0},
        {15, {16}, 0},
        {16, {16}, 0},
        {17, {16}, 0},
        {19, {19}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode));
        VOhandle ob = add_rec(10, 10, 50, 50, 1);
        double *v = value(0);
        VOhandle dyn = move_x(v);
        VOobDySet(ob, dyn);
        seen().clear();
        VOevalCtx ctx = context();
        EXPECT_EQ(VOdyEval(dyn, ob, r.mode, &ctx, nullptr), 1);
        EXPECT_EQ(modes_of(1), r.own);
        for (const Seen &s : seen())
            EXPECT_TRUE(s.evaluating) << "own Eval reached without the evaluating mark";
        EXPECT_EQ(flags(dyn, ob) & MARKS, r.marks);
        EXPECT_EQ(VOdyEvaluating(dyn, ob), 0);
        clear_drawing();
    }
}

TEST_F(DyEval, ObjectNotAttachedIsLeftAlone) {
    VOhandle ob = add_rec(10, 10, 50, 50, 1);
    VOhandle other = add_rec(60, 10, 90, 50, 2);
    VOhandle dyn = move_x(value(0));
    VOobDySet(ob, dyn);
    VOevalCtx ctx = context();
    EXPECT_EQ(VOdyEval(dyn, other, 3, &ctx, nullptr), 0);
    EXPECT_EQ(VOdyEval(0, ob, 3, &ctx, nullptr), 0);
    EXPECT_EQ(VOdyChanged(dyn, other), 0);
    EXPECT_EQ(VOdyEvaluating(dyn, other), 0);
    EXPECT_TRUE(seen().empty());
}

// The cycle a drawport runs: the first draw, updates without and with a
// change of the data, and the object moving by it.
TEST_F(DyEval, UpdateOnlyWhenTheDataChanged) {
    double *v = value(0);
    VOhandle ob = add_rec(10, 10, 50, 50, 1);
    VOhandle dyn = move_x(v);
    VOobDySet(ob, dyn);
    pass(15);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{16}));
    EXPECT_TRUE(flags(dyn, ob) & DY_S_SAVED);
    EXPECT_TRUE(flags(dyn, ob) & DY_S_BOX_VALID);

    struct Step {
        double value;
        std::vector<int32_t> own;
        double x0;  // the object's left edge afterwards
    } steps[] = {
        {0, {2}, 10},        // no change: handed on as it is, not redrawn
        {25, {5, 16}, 35},   // erased at the old place, drawn at the new
        {25, {2}, 35},
        {-5, {5, 16}, 5},    // from the initial state, not from the last one
    };
    for (const Step &s : steps) {
        SCOPED_TRACE("value " + std::to_string(s.value));
        *v = s.value;
        seen().clear();
        pass(17);
        EXPECT_EQ(modes_of(1), s.own);
        double box[4], px[4];
        VOobBox(ob, box, px);
        EXPECT_DOUBLE_EQ(box[0], s.x0);
        EXPECT_DOUBLE_EQ(box[2], s.x0 + 40);
    }
}

// The device operations of one changing update by erase method. The
// object (id 2, drawn in colour 2) moves right by 50 between a static
// object below it (id 1) and one above it (id 3); the back colour is 7.
// Drawing (x, y) is screen (x + 319, y + 239): the object goes from
// 419,339 459,379 to 469,339 509,379; its recorded boxes are a pixel
// wider (418,338 460,380 and 468,338 510,380).
TEST_F(DyEval, EraseMethodsInTheDeviceOperations) {
    ASSERT_EQ(screen_box(100, 100, 140, 140), "419,339 459,379");
    struct Row {
        int method;
        VOhandle eraseColor;
        std::vector<int32_t> below, own, above;
        std::string ops;
    } rows[] = {
        // Erased in the back colour; both boxes queued and repaired in
        // drawing order, the object itself only in the box it did not
        // make alone.
        {VO_DY_ERASE_REDRAWDELAYED, VO_NO_COLOR, {17, 4, 4}, {5, 16, 3}, {17, 4, 4},
         "C7 | R 419,339 459,379 | C2 | R 469,339 509,379 | C1 | R 418,338 460,380 | "
         "R 468,338 510,380 | C2 | R 469,339 509,379 | C3 | R 449,339 460,379 | "
         "R 468,339 510,379"},
        // The raster saved under the old box is put back, and one under the
        // new box saved before the object is drawn there.
        {VO_DY_ERASE_RASTER, VO_NO_COLOR, {17}, {6, 3}, {17},
         "put 100 418,338 | free 100 | get 468,338 43x43 | C2 | R 469,339 509,379"},
        {VO_DY_ERASE_OBJECT, VO_NO_COLOR, {17}, {5, 16}, {17},
         "C7 | R 419,339 459,379 | C2 | R 469,339 509,379"},
        {VO_DY_ERASE_OBJECT, VOcoCreate('i', 5), {17}, {5, 16}, {17},
         "C5 | R 419,339 459,379 | C2 | R 469,339 509,379"},
        {VO_DY_ERASE_XOR, VO_NO_COLOR, {17}, {3, 16}, {17},
         "xor | C2 | R 419,339 459,379 | plain | xor | R 469,339 509,379 | plain"},
        {VO_DY_ERASE_NONE, VO_NO_COLOR, {17}, {16}, {17}, "C2 | R 469,339 509,379"},
        // The objects in the old box redrawn at once, then the ones above
        // it in the new box.
        {VO_DY_ERASE_REDRAWIMMEDIATE, VO_NO_COLOR, {17, 4}, {5, 16}, {4, 4, 17},
         "C7 | R 419,339 459,379 | C1 | R 418,338 460,380 | C3 | R 449,339 460,379 | "
         "C2 | R 469,339 509,379 | C3 | R 468,339 510,379"},
        // The old box filled in the back colour.
        {VO_DY_ERASE_BOX, VO_NO_COLOR, {17}, {16}, {17},
         "C7 | R 418,338 460,380 | C2 | R 469,339 509,379"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("erase method " + std::to_string(r.method));
        double *v = value(0);
        add_rec(0, 0, 300, 300, 1);
        VOhandle ob = add_rec(100, 100, 140, 140, 2);
        add_rec(130, 100, 200, 140, 3);
        VOhandle dyn = move_x(v, r.method);
        VOdySetEraseColor(dyn, r.eraseColor);
        VOobDySet(ob, dyn);
        VOcoBackSet(VOcoCreate('i', 7));
        pass(15);
        *v = 50;
        seen().clear();
        log_device();
        pass(17);
        EXPECT_EQ(modes_of(1), r.below);
        EXPECT_EQ(modes_of(2), r.own);
        EXPECT_EQ(modes_of(3), r.above);
        EXPECT_EQ(joined(devlog()), r.ops);
        EXPECT_EQ(dy_repair_count(), 0);
        clear_drawing();
    }
}

// The change test by source: it answers 1 only when what the action reads
// changed since the update last took it.
TEST_F(DyEval, ChangeTestBySource) {
    struct Row {
        const char *name;
        int type;                                             // of the object
        std::function<VOhandle(DyEval &, double *)> make;     // the dynamic object
        double next;                                          // the variable's new value
        bool changed;
    } rows[] = {
        {"plain value", 35,
         [](DyEval &t, double *v) { return t.move_x(v); }, 0.5, true},
        {"mapped value", 35,
         [](DyEval &t, double *v) {
             VOhandle dyn = VOdyCreate();
             float lo = 0, hi = 100;
             VOdyAttachData(dyn, VO_DY_REL_MOVE_X, t.number(v), &lo, &hi, 0, 0);
             return dyn;
         },
         0.5, true},
        {"table datum crosses a key", 35,
         [](DyEval &t, double *v) { return t.visible_by_table(v); }, 0.75, true},
        {"table datum stays in its band", 35,
         [](DyEval &t, double *v) { return t.visible_by_table(v); }, 0.25, false},
        {"range variable", 35,
         [](DyEval &t, double *v) {
             VOhandle dyn = t.move_x(t.value(3));
             VOdySetRangeVars(dyn, VO_DY_REL_MOVE_X, 0, nullptr, VPvdcreate(v, 8));
             return dyn;
         },
         0.5, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        double *v = value(0);
        VOhandle ob = add_rec(10, 10, 50, 50, 1, r.type);
        VOhandle dyn = r.make(*this, v);
        VOobDySet(ob, dyn);
        EXPECT_EQ(VOdyChanged(dyn, ob), 1) << "a fresh attachment counts as changed";
        VOdyUpdate(dyn, ob);
        EXPECT_EQ(VOdyChanged(dyn, ob), 0);
        *v = r.next;
        EXPECT_EQ(VOdyChanged(dyn, ob), r.changed ? 1 : 0);
        VOdyUpdate(dyn, ob);
        EXPECT_EQ(VOdyChanged(dyn, ob), 0);
        clear_drawing();
    }
}

// A text variable's text is compared with the copy the last update took.
TEST_F(DyEval, ChangeTestOfATextVariable) {
    char text[32] = "one";
    VOhandle tv = VOvdCreate(VPvdcreate(text, 9), 't', (intptr_t) "");
    ASSERT_NE(tv, 0u);
    VOhandle tx = VOtxCreate("start", VOptCreate('w', 0, 0, 0), nullptr);
    VOdrObAdd(dr_, tx);
    VOhandle dyn = VOdyCreate();
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_TEXT, tv, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdySetTextFormat(dyn, VO_DY_TEXT, nullptr), 1);
    VOobDySet(tx, dyn);
    VOdyUpdate(dyn, tx);
    EXPECT_STREQ(VOtxGetString(tx), "one");
    EXPECT_EQ(VOdyChanged(dyn, tx), 0);
    std::snprintf(text, sizeof text, "two");
    EXPECT_EQ(VOdyChanged(dyn, tx), 1);
    VOdyUpdate(dyn, tx);
    EXPECT_STREQ(VOtxGetString(tx), "two");
    EXPECT_EQ(VOdyChanged(dyn, tx), 0);
}

// A change in a range variable alone recomputes every attached object.
TEST_F(DyEval, RangeVariableUpdatesEveryObject) {
    double *v = value(0.5), *hi = value(100);
    VOhandle a = add_rec(10, 10, 50, 50, 1);
    VOhandle b = add_rec(60, 10, 90, 50, 2);
    VOhandle dyn = VOdyCreate();
    float lo = 0, top = 1;
    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, number(v), &lo, &top, 0, 0);
    VOdySetRangeVars(dyn, VO_DY_REL_MOVE_X, 0, nullptr, VPvdcreate(hi, 8));
    VOobDySet(a, dyn);
    VOobDySet(b, dyn);
    pass(15);
    pass(17);
    seen().clear();
    *hi = 200;
    pass(17);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{5, 16}));
    EXPECT_EQ(modes_of(2), (std::vector<int32_t>{5, 16}));
    seen().clear();
    pass(17);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(modes_of(2), (std::vector<int32_t>{2}));
}

// Mode 7 puts the object back as it was before the first update and the
// next draw starts from there again.
TEST_F(DyEval, DonePutsTheInitialStateBack) {
    double *v = value(30);
    VOhandle ob = add_rec(10, 10, 50, 50, 1);
    VOhandle dyn = move_x(v, VO_DY_ERASE_RASTER);
    VOobDySet(ob, dyn);
    pass(15);
    double box[4], px[4];
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 40);
    ASSERT_EQ(device_state().rasters, 1);
    seen().clear();
    pass(7);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{7}));
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 10);
    EXPECT_EQ(device_state().rasters, 0) << "the saved raster is freed";
    uint32_t f = flags(dyn, ob);
    EXPECT_EQ(f & (DY_S_SAVED | DY_S_BOX_KNOWN | MARKS), 0u);
    EXPECT_TRUE(f & DY_S_CHANGED);
    *v = 5;
    pass(15);
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 15);
}

// Dynamics switched off leave the object as it is shown; switched on
// again, the next update recomputes it.
TEST_F(DyEval, OffAndOnAgain) {
    double *v = value(0);
    VOhandle ob = add_rec(10, 10, 50, 50, 1);
    VOhandle dyn = move_x(v);
    VOobDySet(ob, dyn);
    pass(15);
    EXPECT_EQ(VOdySetState(dyn, ob, 0), 1);
    *v = 20;
    seen().clear();
    pass(17);
    pass(17);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{2, 2}));
    double box[4], px[4];
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 10);
    EXPECT_EQ(VOdySetState(dyn, ob, 1), 1);
    seen().clear();
    pass(17);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{5, 16}));
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 30);
}

// Hidden by its Visible action the object is erased and evaluated as not
// visible; shown again it is drawn without an erase first.
TEST_F(DyEval, HiddenAndShownByData) {
    double *v = value(1);
    VOhandle ob = add_rec(10, 10, 50, 50, 1);
    VOhandle dyn = VOdyCreate();
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_VISIBLE, number(v), nullptr, nullptr, 0, 0), 1);
    VOobDySet(ob, dyn);
    pass(15);
    struct Step {
        double value;
        std::vector<int32_t> own;
    } steps[] = {
        {0, {5, 6, 19}},   // erased, bounds kept, not drawn
        {0, {19}},
        {1, {16}},
        {2, {5, 16}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE("visible " + std::to_string(s.value));
        *v = s.value;
        seen().clear();
        pass(17);
        EXPECT_EQ(modes_of(1), s.own);
    }
}

// Erase method 2 keeps its raster while the object's box stays and takes
// a new one when it moves.
TEST_F(DyEval, RasterKeptWhileTheBoxStays) {
    double *x = value(0), *shown = value(1);
    VOhandle ob = add_rec(100, 100, 140, 140, 2);
    VOhandle dyn = move_x(x, VO_DY_ERASE_RASTER);
    VOdyAttachData(dyn, VO_DY_VISIBLE, number(shown), nullptr, nullptr, 0, 0);
    VOobDySet(ob, dyn);
    log_device();
    pass(15);
    EXPECT_EQ(joined(devlog()), "get 418,338 43x43 | C2 | R 419,339 459,379");
    *shown = 2;
    log_device();
    pass(17);
    EXPECT_EQ(joined(devlog()), "put 100 418,338 | R 419,339 459,379");
    *x = 10;
    log_device();
    pass(17);
    EXPECT_EQ(joined(devlog()),
              "put 100 418,338 | free 100 | get 428,338 43x43 | R 429,339 469,379");
}

// A real rectangle is erased in the back colour at its old place, then
// drawn in its own colour at the new one.
TEST_F(DyEval, RectangleErasedInTheBackColour) {
    double *v = value(0);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('i', 3);
    a.fillStatus = 'f';
    VOhandle re = VOreCreate(VOptCreate('w', 100, 100, 0), VOptCreate('w', 140, 140, 0), &a);
    VOdrObAdd(dr_, re);
    VOobDySet(re, move_x(v));
    VOcoBackSet(VOcoCreate('i', 6));
    pass(15);
    *v = 50;
    log_device();
    pass(17);
    std::vector<std::string> fills;
    for (const std::string &op : devlog())
        if (op[0] == 'C' || op[0] == 'R')
            fills.push_back(op);
    EXPECT_EQ(joined(fills), "C6 | R 419,339 459,379 | C3 | R 469,339 509,379");
}

// Objects that take their pending marks themselves (sub-drawings) get
// them handed over, in the order 8, 9, 10, before they are drawn.
TEST_F(DyEval, PendingMarksHandedToSubdrawings) {
    SavedRow row(VO_SUBDRAWING);
    auto previous = VO_services.sdGetDynamicFlag;
    VO_services.sdGetDynamicFlag = [](VOhandle) -> int32_t { return 1; };
    double *v = value(0);
    VOhandle sd = add_rec(10, 10, 50, 50, 1, VO_SUBDRAWING);
    VOhandle dyn = move_x(v);
    VOobDySet(sd, dyn);
    VOevalCtx ctx = context();
    struct Step {
        int32_t mode;
        std::vector<int32_t> own;
    } steps[] = {
        {15, {6, 8, 9, 10, 3}},
        {8, {}},
        {9, {8}},       // the mark of 8 goes before 9 is kept
        {5, {9, 5}},
        {17, {9, 10, 2}},   // no change: marks 9 and 10 handed over, mode 2 passed on
    };
    for (const Step &s : steps) {
        SCOPED_TRACE("mode " + std::to_string(s.mode));
        seen().clear();
        VOdyEval(dyn, sd, s.mode, &ctx, nullptr);
        EXPECT_EQ(modes_of(1), s.own);
    }
    clear_drawing();
    VO_services.sdGetDynamicFlag = previous;
}

// Path Move follows a path polygon that has dynamics of its own: a change
// of the path counts as a change of every object moving along it.
TEST_F(DyEval, PathChangeReachesObjectsOnThePath) {
    double *f = value(0.5), *y = value(0);
    VOhandle path = VOpyCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 100, 0, 0), nullptr);
    VOdrObAdd(dr_, path);
    VOhandle pathDyn = VOdyCreate();
    VOdyAttachData(pathDyn, VO_DY_REL_MOVE_Y, number(y), nullptr, nullptr, 0, 0);
    VOobDySet(path, pathDyn);
    VOhandle ob = add_rec(10, 10, 20, 20, 1);
    VOhandle dyn = VOdyCreate();
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_PATH_MOVE, number(f), nullptr, nullptr, 0, path), 1);
    VOobDySet(ob, dyn);
    VOdyUpdate(pathDyn, path);
    VOdyUpdate(dyn, ob);
    EXPECT_EQ(VOdyChanged(dyn, ob), 1) << "first look at the path";
    VOdyUpdate(dyn, ob);
    EXPECT_EQ(VOdyChanged(dyn, ob), 0);
    *y = 5;
    EXPECT_EQ(VOdyChanged(pathDyn, path), 1);
    EXPECT_EQ(VOdyChanged(dyn, ob), 1) << "the path moved";
    VOdyUpdate(dyn, ob);
    EXPECT_EQ(VOdyChanged(dyn, ob), 0);
}

// The passes of a drawport reach the object through its dynamics: the
// first draw, then each update over the view's dynamic objects.
TEST_F(DyEval, ThroughADrawport) {
    VIEW *view = TviReference(TviCreate());
    double *v = value(0);
    VOhandle ob = rec_make(10, 10, 50, 50, 1);
    VOdrObAdd(TviGetDrawing(view), ob);
    VOhandle dyn = move_x(v);
    VOobDySet(ob, dyn);
    double window[4] = {0, 0, 640, 480};
    DRAWPORT *dp = TdpCreate(screen_, view, nullptr, window);
    ASSERT_NE(dp, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{16}));
    struct Step {
        double value;
        std::vector<int32_t> own;
    } steps[] = {{0, {2}}, {10, {5, 16}}, {10, {2}}};
    for (const Step &s : steps) {
        SCOPED_TRACE("value " + std::to_string(s.value));
        *v = s.value;
        seen().clear();
        ASSERT_EQ(TdpDrawNext(dp), 1);
        EXPECT_EQ(modes_of(1), s.own);
    }
    double box[4], px[4];
    VOobBox(ob, box, px);
    EXPECT_DOUBLE_EQ(box[0], 20);
    TdpDestroy(dp);
    TviDereference(view);
    TviDestroy(view);
}

}  // namespace
