// The two-dimensional slider driven through its event requests: the eight
// step buttons move both variables and stop at each axis's bounds, clicks
// and motion in the field take the point, Cancel, Restore and Done, the
// increment flags, setup failures, the marker's shapes and fixed point,
// and both class words kept through a saved view file.
#include "class_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_registry.h"
#include "qn_slider2d.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

// The step buttons' centres on the screen, in label order 10..17 (North,
// South, East, West, NE, NW, SE, SW), and their names.
struct Button {
    const char *name;
    double x, y;
    double dx, dy;
};
const Button kButtons[] = {
    {"North.area", 157, 77, 0, 1},  {"South.area", 157, 37, 0, -1}, {"East.area", 177, 57, 1, 0},
    {"West.area", 137, 57, -1, 0},  {"NE.area", 177, 77, 1, 1},     {"NW.area", 137, 77, -1, 1},
    {"SE.area", 177, 37, 1, -1},    {"SW.area", 137, 37, -1, -1},
};

class Slider2DTest : public ClassTest {
protected:
    // The usual template: "Layout.area" 0..200 x 0..120 with the field
    // 10..110 x 10..110, the eight step buttons in a 3 x 3 block right of
    // it, Done, Cancel and Restore under them, digits areas above them and
    // the flags given (name, text).
    VOhandle slider_template(std::vector<std::pair<const char *, const char *>> flags = {{"VNtype.flag", ": VNslider2D"}})
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 200, 120);
        rect(dr, "Slider2D.area", 10, 10, 110, 110);
        for (const Button &b : kButtons)
            rect(dr, b.name, b.x - 7, b.y - 7, b.x + 7, b.y + 7);
        rect(dr, "Done.area", 120, 5, 140, 20);
        rect(dr, "Cancel.area", 145, 5, 165, 20);
        rect(dr, "Restore.area", 170, 5, 190, 20);
        rect(dr, "Digits_X.area", 125, 90, 160, 110);
        text(dr, "Digits_X.text", "%.1f", 142, 100);
        rect(dr, "Digits_Y.area", 162, 90, 198, 110);
        text(dr, "Digits_Y.text", "%d", 180, 100);   // not a floating format: "%.6g" serves
        rect(dr, "Flags.area", 300, 0, 2000, 400);
        double y = 20;
        for (auto &f : flags) {
            text(dr, f.first, f.second, 800, y);
            y += 40;
        }
        return dr;
    }
    // A slider over the layout's own box (its reference transform is the
    // identity), x over 0..100 and y over 0..50.
    VOhandle slider(VOhandle tp, double *x, double *y, VNclassFn cls = VNslider2DClass)
    {
        VOhandle ob = input(nullptr, 0, 0, 200, 120);
        VOinTechnique(ob, VOitCreate(cls, tp));
        put_vars(ob, x, y);
        return ob;
    }
    // Variables at the cells given: x over 0..100, y over 0..50.
    static void put_vars(VOhandle ob, double *x, double *y)
    {
        std::vector<VDP *> vars;
        for (auto [cell, high] : {std::pair{x, 100.0}, std::pair{y, 50.0}}) {
            if (!cell)
                continue;
            VDP *vd = VPvdcreate(cell, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, high);
            vars.push_back(vd);
        }
        VOinPutVarList(ob, vars.data(), (int32_t)vars.size());
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

    int32_t on(const Button &b) { return press(kSelect, b.x, b.y); }

};

// Each step button moves the marker by the axis increments (5 % of each
// range: 5 in x, 2.5 in y) and writes both variables.
TEST_F(Slider2DTest, StepButtonsSetBothVariables)
{
    for (const Button &b : kButtons) {
        SCOPED_TRACE(b.name);
        double x = 50, y = 25;
        VOhandle ob = slider(slider_template(), &x, &y);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(on(b), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(x, 50 + 5 * b.dx);
        EXPECT_DOUBLE_EQ(y, 25 + 2.5 * b.dy);
        EXPECT_EQ(on(b), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(x, 50 + 10 * b.dx) << "a second press steps on";
        EXPECT_DOUBLE_EQ(y, 25 + 5 * b.dy);
        EXPECT_DOUBLE_EQ(VOinGetData(ob)->newX, x);
        VOinReset(ob);
    }
}

// At a bound a step keeps that axis at the bound while the other moves.
TEST_F(Slider2DTest, StepsClampPerAxis)
{
    const struct {
        int32_t button;   // index in kButtons
        double x, y, toX, toY;
    } cases[] = {
        {4, 100, 25, 100, 27.5},   // NE at the right edge: only y moves
        {4, 50, 50, 55, 50},       // NE at the top
        {4, 100, 50, 100, 50},     // NE in the corner
        {7, 0, 0, 0, 0},           // SW in the corner
        {7, 2, 1, 0, 0},           // SW short of the corner stops at it
        {5, 0, 10, 0, 12.5},       // NW at the left edge
        {6, 98, 1, 100, 0},        // SE past both
        {1, 30, 0, 30, 0},         // South at the bottom
    };
    for (auto &c : cases) {
        double x = c.x, y = c.y;
        VOhandle ob = slider(slider_template(), &x, &y);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(on(kButtons[c.button]), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(x, c.toX) << kButtons[c.button].name << " from " << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(y, c.toY) << kButtons[c.button].name << " from " << c.x << "," << c.y;
        VOinReset(ob);
    }
}

// A click in the field takes the point into both variables (the nearest
// marks of each axis) and ends with Done; pointer motion with poll on
// takes it too but only accepts. With "Poll.flag: no" motion is ignored.
TEST_F(Slider2DTest, ClickAndMotionTakeThePoint)
{
    VItd *tx = VNXTdpCreate(0, 100, 100), *ty = VNXTdpCreate(0, 50, 100);
    const double wantX = VNXFindNearestMark(50, tx), wantY = VNXFindNearestMark(80, ty);
    const double wantX2 = VNXFindNearestMark(20, tx), wantY2 = VNXFindNearestMark(30, ty);
    VItdfree(tx);
    VItdfree(ty);
    EXPECT_NEAR(wantX, 50, 10);
    EXPECT_NEAR(wantY, 40, 5);

    double x = 0, y = 0;
    VOhandle ob = slider(slider_template(), &x, &y);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(press(kSelect, 60, 90), VN_DONE);
    EXPECT_DOUBLE_EQ(x, wantX);
    EXPECT_DOUBLE_EQ(y, wantY);
    EXPECT_EQ(press(0, 30, 40), VN_ACCEPT) << "motion";
    EXPECT_DOUBLE_EQ(x, wantX2);
    EXPECT_DOUBLE_EQ(y, wantY2);
    EXPECT_DOUBLE_EQ(VOinGetData(ob)->shownX, wantX2) << "the update shows the value";
    VOinReset(ob);

    x = y = 0;
    ob = slider(slider_template({{"Poll.flag", ": no"}}), &x, &y);
    ASSERT_TRUE(draw(ob));
    EXPECT_NE(press(0, 30, 40), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_EQ(press(kSelect, 60, 90), VN_DONE) << "clicks still count";
    EXPECT_DOUBLE_EQ(x, wantX);
}

// Cancel and Restore go back to the values at data reset; Done keeps them.
TEST_F(Slider2DTest, CancelRestoreAndDone)
{
    const struct {
        int32_t key;
        int32_t answer;
        bool back;
    } cases[] = {{kCancel, VN_CANCEL, true}, {kRestore, VN_ACCEPT, true}, {kDone, VN_DONE, false}};
    for (auto &c : cases) {
        double x = 40, y = 20;
        VOhandle ob = slider(slider_template(), &x, &y);
        VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
        ASSERT_TRUE(draw(ob));
        on(kButtons[4]);
        ASSERT_DOUBLE_EQ(x, 45);
        echoes().clear();
        EXPECT_EQ(press(c.key, 60, 60), c.answer) << (char)c.key;
        EXPECT_DOUBLE_EQ(x, c.back ? 40 : 45) << (char)c.key;
        EXPECT_DOUBLE_EQ(y, c.back ? 20 : 22.5) << (char)c.key;
        ASSERT_FALSE(echoes().empty());
        EXPECT_EQ(echoes().back().result, c.answer);
        EXPECT_DOUBLE_EQ(echoes().back().value, x) << "the echo sees the shown x";
        VOinReset(ob);
    }
}

// "Increment.flag" sets both steps as a percentage of each range, the
// axis flags one each; a flag without a number keeps the default.
TEST_F(Slider2DTest, IncrementFlags)
{
    const struct {
        std::vector<std::pair<const char *, const char *>> flags;
        double stepX, stepY;
    } cases[] = {
        {{{"Increment.flag", "Increment: 10"}}, 10, 5},
        {{{"IncrementX.flag", "IncrementX: 20"}}, 20, 2.5},
        {{{"Increment.flag", "Increment: 10"}, {"IncrementY.flag", "IncrementY: 2"}}, 10, 1},
        {{{"Increment.flag", "Increment: lots"}}, 5, 2.5},
        {{{"Increment.flag", "Increment"}}, 5, 2.5},
    };
    for (auto &c : cases) {
        double x = 50, y = 25;
        VOhandle ob = slider(slider_template(c.flags), &x, &y);
        ASSERT_TRUE(draw(ob));
        on(kButtons[4]);
        EXPECT_DOUBLE_EQ(x, 50 + c.stepX) << c.flags[0].second;
        EXPECT_DOUBLE_EQ(y, 25 + c.stepY) << c.flags[0].second;
        VOinReset(ob);
    }
}

// Setup fails, with its message, for a template of another class, one
// without "Layout.area" or "Slider2D.area", and without two variables.
TEST_F(Slider2DTest, SetupFailures)
{
    {
        shtest::Reports reports;
        double x = 1, y = 1;
        VOhandle ob = slider(slider_template({{"VNtype.flag", ": VNmenu"}}), &x, &y);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0);
        EXPECT_TRUE(reports.saw("2/24 Supplied template is not a 2D slider template. Check VNtype.flag  [VNslider2D]"))
            << (reports.texts.empty() ? "" : reports.texts[0]);
        EXPECT_NE(press(kSelect, 60, 60), VN_DONE) << "no requests are left";
        VOinReset(ob);
    }
    {
        shtest::Reports reports;
        VOhandle tp = templ();
        rect(tp, "North.area", 150, 70, 164, 84);
        double x = 1, y = 1;
        VOhandle ob = slider(tp, &x, &y);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0);
        EXPECT_TRUE(reports.saw("3/24 Layout must contain Layout.area [VNslider2D]"))
            << (reports.texts.empty() ? "" : reports.texts[0]);
        VOinReset(ob);
    }
    {
        shtest::Reports reports;
        double x = 1;
        VOhandle ob = slider(slider_template(), &x, nullptr);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0);
        EXPECT_TRUE(reports.saw("Interaction needs two vdps."));
        VOinReset(ob);
    }
}

// A field without "Layout.area" works from "Slider2D.area" alone, and
// without a template the whole object is the field.
TEST_F(Slider2DTest, FieldWithoutLayoutOrTemplate)
{
    VItd *tx = VNXTdpCreate(0, 100, 100);
    const double wantX = VNXFindNearestMark(50, tx);
    VItdfree(tx);
    {
        VOhandle tp = templ();
        rect(tp, "Slider2D.area", 10, 10, 110, 110);
        double x = 0, y = 0;
        VOhandle ob = input(nullptr, 10, 10, 110, 110);
        VOinTechnique(ob, VOitCreate(VNslider2DClass, tp));
        put_vars(ob, &x, &y);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(press(kSelect, 60, 60), VN_DONE);
        EXPECT_DOUBLE_EQ(x, wantX);
        VOinReset(ob);
    }
    {
        double x = 0, y = 0;
        VOhandle ob = input(nullptr, 0, 0, 100, 100);
        VOinTechnique(ob, VOitCreate(VNxyClass, 0));
        put_vars(ob, &x, &y);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(press(kSelect, 50, 50), VN_DONE);
        EXPECT_DOUBLE_EQ(x, wantX);
        VOinReset(ob);
    }
}

// Flags of the marker: without "Echo.flag" the digits still follow the
// values; shapes, fixed points and sizes from the template set up and
// draw; a marker object replaces the shapes.
TEST_F(Slider2DTest, MarkerFlagsSetUpAndDraw)
{
    const std::vector<std::pair<const char *, const char *>> cases[] = {
        {{"Echo.flag", "Echo: no"}},
        {{"Fixed.flag", "Fixed: corner: ul"}, {"IconSize.flag", "IconSize: 12"}},
        {{"EchoMethod.flag", "EchoMethod: filled circle: unfilled rect: dot"}},
        {{"EchoMarker.flag", "EchoMarker: filled rect"}, {"EraseMethod.flag", "EraseMethod: erase"}},
        {{"IconSize.flag", "IconSize: -40"}, {"MarkerEraseMethod.flag", "MarkerEraseMethod: restore_raster"}},
    };
    for (auto &flags : cases) {
        SCOPED_TRACE(flags[0].second);
        double x = 50, y = 25;
        VOhandle ob = slider(slider_template(flags), &x, &y);
        ASSERT_TRUE(draw(ob));
        for (int32_t i = 0; i < 3; i++)
            EXPECT_EQ(on(kButtons[0]), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(y, 32.5);
        EXPECT_DOUBLE_EQ(VOinGetData(ob)->shownY, 32.5);
        VOinReset(ob);
    }
    // A marker object in the template.
    VOhandle tp = slider_template();
    rect(tp, "Marker.object", 20, 20, 60, 60);
    double x = 50, y = 25;
    VOhandle ob = slider(tp, &x, &y);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(on(kButtons[2]), VN_ACCEPT);
    EXPECT_EQ(on(kButtons[2]), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(x, 60);
    VOinReset(ob);
}

// Both class words are registered and name their own class function; a
// technique of either, saved in a view file, reads back under its word.
TEST_F(Slider2DTest, BothWordsRoundTripThroughAViewFile)
{
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNxyClass)), "VNxy");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNslider2DClass)), "VNslider2D");
    for (VNclassFn cls : {VNxyClass, VNslider2DClass}) {
        const char *word = VIsubrname(reinterpret_cast<const void *>(cls));
        SCOPED_TRACE(word ? word : "(none)");
        void *value = nullptr;
        ASSERT_EQ(VIgetExtGraph(word, &value), 1);
        EXPECT_EQ(value, reinterpret_cast<void *>(cls));

        mftest::TempDir dir;
        std::string file = dir.file("xy.v");
        {
            VOhandle dr = VOdrReference(VOdrCreate());
            VOhandle ob = VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 200, 120, 0), nullptr);
            VOinTechnique(ob, VOitCreate(cls, 0));
            VOdrObAddNamed(dr, ob, "xy");
            VIEW *view = TviCreateFromDrawing(dr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(TviSave(view, file.c_str()), 1);
            TviDestroy(view);
            VOdrDereference(dr);
        }
        VIEW *back = TviLoad(file.c_str());
        ASSERT_NE(back, nullptr);
        VOhandle ob = VOdrGetNamedObject(TviGetDrawing(back), "xy");
        ASSERT_NE(ob, 0u);
        VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
        ASSERT_NE(t, 0u);
        EXPECT_EQ(VOitGetInteraction(t), cls) << "not the null class";
        TviDestroy(back);
    }
}

// Messages from button children act as their labels.
TEST_F(Slider2DTest, ChildReportsActAsTheirLabels)
{
    double x = 50, y = 25;
    VOhandle ob = slider(slider_template(), &x, &y);
    ASSERT_TRUE(draw(ob));
    const struct {
        int32_t label, code, answer;
        double x, y;
    } cases[] = {
        {12, 106, VN_ACCEPT, 55, 25}, {14, 106, VN_ACCEPT, 60, 27.5}, {12, 105, VN_NOT_HANDLED, 60, 27.5},
        {18, 106, VN_NOT_HANDLED, 60, 27.5}, {3, 106, VN_ACCEPT, 50, 25}, {1, 106, VN_DONE, 50, 25},
    };
    for (auto &c : cases) {
        VNXmessage m{c.label, c.code, 0, 0, 0};
        EXPECT_EQ(VNxyInput(ob, nullptr, (intptr_t)&m, 0), c.answer) << c.label << "/" << c.code;
        EXPECT_DOUBLE_EQ(x, c.x) << c.label << "/" << c.code;
        EXPECT_DOUBLE_EQ(y, c.y) << c.label << "/" << c.code;
    }
}

} // namespace
