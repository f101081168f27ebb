// Sub-drawings in the display runtime: a dynamic object whose Subdrawing
// action shows the view of the sub-drawing that a threshold table picks by
// a variable's value, and gives the own view back when its state is
// restored; the keep flag shared with the table's sub-drawings; picking
// inside a sub-drawing through a location on a screen.
#include <gtest/gtest.h>

#include <string>

#include "qn_datasource.h"
#include "qn_location.h"
#include "qn_select.h"
#include "qn_subdrawing.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "runtime/dynamic_fixture.h"
#include "runtime/location_fixture.h"

namespace {

// A view with one rectangle (and, dynamic, a threshold table).
VIEW *small_view(bool dynamic)
{
    VIEW *v = TviCreate();
    VOdrObAdd(v->drawing, VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 4, 4, 0), nullptr));
    if (dynamic) {
        DATASOURCE *s = MCdsrcTyped(v, M_DS_CONSTANT);
        DSVAR *x = MCdsvarmakeTyped(s, 8);
        VOdrObAdd(v->drawing, VOttObCreate(VOvdCreate(x, VO_VD_NUMBER, 0), 0));
    }
    return v;
}

class DynamicSubDrawing : public dytest::DynamicFixture {
protected:
    void SetUp() override
    {
        DynamicFixture::SetUp();
        vo_sd_install();
        sds_ = VOsdStatistic(99);
    }
    void TearDown() override
    {
        DynamicFixture::TearDown();
        EXPECT_EQ(VOsdStatistic(99), sds_) << "sub-drawings left alive";
    }
    VOhandle sd(VIEW *view)
    {
        return hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(view), VOptCreate('w', 0, 0, 0), 1, nullptr));
    }
    int32_t sds_ = 0;
};

TEST_F(DynamicSubDrawing, TheTableDatumsViewIsShownAndTheOwnOneComesBack)
{
    VIEW *own = small_view(false), *a = small_view(false), *b = small_view(true);
    VOhandle target = sd(own), srcA = sd(a), srcB = sd(b);
    ASSERT_EQ(VOsdGetDynamicFlag(srcB), 1);
    double *value = nullptr;
    VOhandle vd = number(0, 0, 100, &value);
    VOhandle tt = object_table(vd, srcA, {{16384, srcB}});
    VOhandle dyn = dynamic_on(target);
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_SUBDRAWING, tt, nullptr, nullptr, 0, 0), 1);

    struct Step {
        double value;
        VIEW *shown;
        int32_t mode;
    } steps[] = {{100, b, 1}, {0, a, 0}, {90, b, 1}};
    for (const Step &s : steps) {
        *value = s.value;
        ASSERT_EQ(VOdyUpdate(dyn, target), 1) << s.value;
        EXPECT_EQ(VOsdViGet(target), s.shown) << s.value;
        EXPECT_EQ(VOsdGetDynamicFlag(target), s.mode) << s.value;
        EXPECT_EQ(VOsdDrGet(target), s.shown->drawing) << s.value;
    }
    // The sources keep their own views.
    EXPECT_EQ(VOsdViGet(srcA), a);
    EXPECT_EQ(VOsdViGet(srcB), b);
    EXPECT_EQ(TviGetParent(b), (intptr_t)srcB);

    // The keep flag set on the target goes to the table's sub-drawings.
    EXPECT_EQ(VOsdViKeep(srcA, -1), 1);
    VOsdViKeep(target, 0);
    EXPECT_EQ(VOsdViKeep(srcA, -1), 0);
    EXPECT_EQ(VOsdViKeep(srcB, -1), 0);
    VOsdViKeep(target, 1);
    EXPECT_EQ(VOsdViKeep(srcB, -1), 1);

    // Restoring the saved state shows the own view again, static again.
    dy_restore_initial(dy_get(dyn), state_of(dyn, target));
    EXPECT_EQ(VOsdViGet(target), own);
    EXPECT_EQ(VOsdGetDynamicFlag(target), 0);
    EXPECT_EQ(MGviewsd(own), target);
    EXPECT_EQ(MGviewsd(b), srcB);
}

TEST_F(DynamicSubDrawing, FreedWhileShowingAnotherViewItReleasesItsOwn)
{
    VIEW *own = small_view(false), *b = small_view(true);
    VOhandle target = VOobReference(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(own),
                                               VOptCreate('w', 0, 0, 0), 1, nullptr));
    VOhandle srcB = sd(b);
    double *value = nullptr;
    VOhandle vd = number(100, 0, 100, &value);
    VOhandle tt = object_table(vd, srcB);
    VOhandle dyn = dynamic_on(target);
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_SUBDRAWING, tt, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyUpdate(dyn, target), 1);
    ASSERT_EQ(VOsdViGet(target), b);
    VOobDereference(target);
    EXPECT_EQ(TviValid(b), 1);
    EXPECT_EQ(VOsdViGet(srcB), b);
}

// The view shown for a table's sub-drawing outlives that sub-drawing: it
// stays whole while the target shows it, and goes when the target lets it
// go.
TEST_F(DynamicSubDrawing, AShownViewOutlivesTheSubDrawingItCameFrom)
{
    VIEW *own = small_view(false), *a = small_view(false), *b = small_view(true);
    VOhandle target = sd(own), srcA = sd(a);
    VOhandle srcB = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(b), VOptCreate('w', 0, 0, 0), 1,
                               nullptr);
    double *value = nullptr;
    VOhandle vd = number(100, 0, 100, &value);
    VOhandle tt = object_table(vd, srcA, {{16384, srcB}});
    VOhandle dyn = dynamic_on(target);
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_SUBDRAWING, tt, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyUpdate(dyn, target), 1);
    ASSERT_EQ(VOsdViGet(target), b);
    int32_t live = VOsdStatistic(99);
    // The table drops its entry, and with it the only holder of srcB.
    ASSERT_EQ(VOttDelThresh(tt, 16384), 1);
    EXPECT_EQ(VOsdStatistic(99), live - 1);
    EXPECT_EQ(TviValid(b), 1);
    EXPECT_EQ(VOsdViGet(target), b);
    EXPECT_EQ(VOsdDrGet(target), b->drawing);
    EXPECT_TRUE(VOdrValid(VOsdDrGet(target)));
    // The next update shows the default's view; restoring shows the own.
    ASSERT_EQ(VOdyUpdate(dyn, target), 1);
    EXPECT_EQ(VOsdViGet(target), a);
    dy_restore_initial(dy_get(dyn), state_of(dyn, target));
    EXPECT_EQ(VOsdViGet(target), own);
}

// ---- Picking through a location ----

class SubDrawingPick : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_sd_install();
        screen_ = metafile_screen();
        ASSERT_NE(screen_, 0u);
        dr_ = drawing();
        vp_ = viewport(screen_, 0, 0, 1, 1, dr_);
        lo_ = location();
    }
    VOhandle at(double x, double y)
    {
        double p[2] = {x, y};
        VOxfPoint(VOvpXfGet(vp_, 3), p);
        VOloSetup(lo_, 1, p[0], p[1], vp_);
        return lo_;
    }
    VOhandle screen_ = 0, dr_ = 0, vp_ = 0, lo_ = 0;
};

TEST_F(SubDrawingPick, PicksInsideThePlacedView)
{
    VIEW *inner = TviCreate();
    VOhandle named = rect(inner->drawing, 0, 0, 100, 100, "box");
    VOhandle plain = rect(inner->drawing, 200, 0, 300, 100);
    // Placed at (1000, 1000), twice as large.
    VOhandle sd = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(inner),
                             VOptCreate('w', 1000, 1000, 0), 2, nullptr);
    ASSERT_NE(sd, 0u);
    VOdrObAddNamed(dr_, sd, "sub");
    struct Case {
        double x, y;
        VOhandle any, onlyNamed;
        const char *name;
    } cases[] = {
        {1100, 1100, named, named, "box"},
        {1500, 1100, plain, 0, nullptr},
        {1300, 1100, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VOsdGetSelectedObject(sd, at(c.x, c.y), 0, 1), c.any) << c.x;
        EXPECT_EQ(VOsdGetSelectedObject(sd, at(c.x, c.y), 0, 0), c.onlyNamed) << c.x;
        EXPECT_EQ(VOsdGetSelectedSubObject(sd, at(c.x, c.y), 0, 1), c.any) << c.x;
        const char *n = VOsdGetSelectedSubObjectName(sd, at(c.x, c.y), 0);
        EXPECT_EQ(n ? std::string(n) : "", c.name ? c.name : "") << c.x;
    }
    // The drawing's selection reaches into it, and so does a nested one.
    EXPECT_EQ(TdrGetSelectedSubObject(dr_, at(1100, 1100), 1), named);
    EXPECT_STREQ(TdrGetSelectedSubObjectName(dr_, at(1100, 1100)), "box");
    VIEW *deeper = TviCreate();
    VOhandle deep = rect(deeper->drawing, 0, 0, 10, 10, "deep");
    VOhandle nested = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(deeper),
                                 VOptCreate('w', 400, 0, 0), 1, nullptr);
    VOdrObAddNamed(inner->drawing, nested, "nested");
    EXPECT_EQ(VOsdGetSelectedSubObject(sd, at(1810, 10 + 1000), 0, 1), deep);
    EXPECT_STREQ(VOsdGetSelectedSubObjectName(sd, at(1810, 1010), 0), "deep");
}

}  // namespace
