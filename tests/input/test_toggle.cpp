// The toggle class driven through its event requests: presses on the item
// area step back and forth or go round, Next and Previous stop or wrap,
// Cancel and Restore go back to the value at data reset, item values,
// the three kinds of item prototypes, embedded children's reports, setup
// failures, and what cleanup gives back.
#include "class_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_button.h"
#include "qn_registry.h"
#include "qn_toggle.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

class ToggleTest : public ClassTest {
protected:
    // The usual toggle template: "Layout.area" 0..100 x 0..40 with the
    // item area 10..60 x 10..30, Next 70..80 and Previous 85..95 on the
    // same row, and a "Flags.area" with the type and, when given, wrap.
    VOhandle toggle_template(const char *wrap = nullptr, const char *type = ": VNtoggle")
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 100, 40);
        rect(dr, "Item.area", 10, 10, 60, 30);
        text(dr, "Item.text", "x", 35, 20);
        rect(dr, "Next.area", 70, 10, 80, 30);
        rect(dr, "Previous.area", 85, 10, 95, 30);
        rect(dr, "Flags.area", 200, 0, 300, 40);
        if (type)
            text(dr, "VNtype.flag", type, 210, 10);
        if (wrap)
            text(dr, "Wrap.flag", wrap, 210, 20);
        return dr;
    }
    // A toggle over 10..110 x 10..50 (the layout moved by 10) with the
    // strings, its variable at the cell.
    VOhandle toggle(VOhandle tp, std::vector<const char *> items, double *cell, VNclassFn cls = VNtoggleClass)
    {
        VOhandle ob = input(nullptr, 10, 10, 110, 50);
        VOhandle t = VOitCreate(cls, tp);
        VOitPutList(t, 't', items.data(), (int32_t)items.size());
        VOinTechnique(ob, t);
        if (cell) {
            VDP *vd = VPvdcreate(cell, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, 100);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

    // A press of a key at a screen point; the answer of the requests.
    // The item area's centre on the screen, and Next's and Previous'.
    int32_t on_item() { return press(kSelect, 45, 30); }
    int32_t on_next() { return press(kSelect, 85, 30); }
    int32_t on_previous() { return press(kSelect, 100, 30); }

    static int32_t shown(VOhandle ob) { return (int32_t)VOinGetData(ob)->classWords[3]; }

};

// Presses on the item area: back and forth between the ends without
// wrap, round with it; the variable follows the shown item.
TEST_F(ToggleTest, PressesOnTheItemStepByTheWrapFlag)
{
    const struct {
        const char *wrap;
        std::vector<int32_t> shows;
    } cases[] = {
        {": no", {2, 3, 2, 1, 2, 3}},
        {": yes", {2, 3, 1, 2, 3, 1}},
        {nullptr, {2, 3, 1, 2}},   // without the flag the toggle goes round
    };
    for (auto &c : cases) {
        double cell = 1;
        VOhandle ob = toggle(toggle_template(c.wrap), {"one", "two", "three"}, &cell);
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(shown(ob), 1);
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.shows.size(); i++) {
            EXPECT_EQ(on_item(), VN_ACCEPT);
            seen.push_back(shown(ob));
            EXPECT_DOUBLE_EQ(cell, shown(ob)) << "the variable takes the item number";
        }
        EXPECT_EQ(seen, c.shows) << (c.wrap ? c.wrap : "no flag");
        VOinReset(ob);
    }
}

// Next and Previous stop at the ends without wrap and go round with it.
TEST_F(ToggleTest, NextAndPreviousStopOrWrap)
{
    const struct {
        const char *wrap;
        double start;
        bool next;
        int32_t shows;
    } cases[] = {
        {": no", 3, true, 3},  {": yes", 3, true, 1},  {": no", 1, false, 1},
        {": yes", 1, false, 3}, {": no", 2, true, 3},  {": no", 2, false, 1},
    };
    for (auto &c : cases) {
        double cell = c.start;
        VOhandle ob = toggle(toggle_template(c.wrap), {"one", "two", "three"}, &cell);
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(shown(ob), (int32_t)c.start);
        EXPECT_EQ(c.next ? on_next() : on_previous(), VN_ACCEPT);
        EXPECT_EQ(shown(ob), c.shows) << c.wrap << " from " << c.start << (c.next ? " next" : " previous");
        EXPECT_DOUBLE_EQ(cell, c.shows);
        VOinReset(ob);
    }
}

// Cancel and Restore go back to the item closest to the value the
// variable had at data reset; Done keeps the choice. The answers reach
// the technique's echo.
TEST_F(ToggleTest, CancelRestoreAndDone)
{
    const struct {
        int32_t key;
        int32_t answer;
        int32_t shows;
    } cases[] = {{kCancel, VN_CANCEL, 2}, {kRestore, VN_ACCEPT, 2}, {kDone, VN_DONE, 3}};
    for (auto &c : cases) {
        double cell = 2.2;   // closest to item 2
        VOhandle ob = toggle(toggle_template(": no"), {"one", "two", "three"}, &cell);
        VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(shown(ob), 2);
        on_item();
        ASSERT_EQ(shown(ob), 3);
        echoes().clear();
        EXPECT_EQ(press(c.key, 45, 30), c.answer) << (char)c.key;
        EXPECT_EQ(shown(ob), c.shows) << (char)c.key;
        EXPECT_DOUBLE_EQ(cell, c.shows);
        ASSERT_FALSE(echoes().empty());
        EXPECT_EQ(echoes().back().reason, 1);
        EXPECT_EQ(echoes().back().result, c.answer);
        EXPECT_DOUBLE_EQ(echoes().back().value, c.shows) << "the echo shows the new value";
        VOinReset(ob);
    }
    // A press nothing posted for is not taken.
    double cell = 1;
    VOhandle ob = toggle(toggle_template(), {"a", "b"}, &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_NE(press('q', 45, 30), VN_ACCEPT);
    EXPECT_EQ(shown(ob), 1);
}

// Item values give the variable's values; a count that differs from the
// item count is dropped with a warning and the item numbers serve.
TEST_F(ToggleTest, ItemValuesOrItemNumbers)
{
    const float three[] = {10, 20, 30};
    const float two[] = {10, 20};
    const struct {
        const float *values;
        int32_t count;
        double start;
        int32_t startShown;
        double after;   // the variable after one press
        bool warned;
    } cases[] = {{three, 3, 21, 2, 30, false}, {two, 2, 2, 2, 3, true}};
    for (auto &c : cases) {
        shtest::Reports reports;
        double cell = c.start;
        VOhandle ob = toggle(toggle_template(": no"), {"one", "two", "three"}, &cell);
        VOitPutListValues(VOinTechnique(ob, VO_UNSET_COLOR), c.values, c.count);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(reports.saw("1/4 Number of values must equal number of options. [VNtoggle]"), c.warned);
        EXPECT_EQ(shown(ob), c.startShown);
        on_item();
        EXPECT_DOUBLE_EQ(cell, c.after);
        VOinReset(ob);
    }
}

// With only "Item.text", one shared instance shows every item string,
// labelled anew at each update.
TEST_F(ToggleTest, OneSharedTextShowsEveryString)
{
    double cell = 1;
    VOhandle ob = toggle(toggle_template(": yes"), {"red", "green", "blue"}, &cell);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    ASSERT_NE(s->itemInstances, 0u);
    ASSERT_EQ(VOdqSize(s->itemInstances), 1);
    VOhandle shared = (VOhandle)VOdqGetEntry(s->itemInstances, 1);
    EXPECT_STREQ(VOtxGetString(shared), "red");
    const char *expect[] = {"green", "blue", "red"};
    for (const char *e : expect) {
        on_item();
        EXPECT_STREQ(VOtxGetString(shared), e);
    }
    EXPECT_EQ(s->itemCount, 3);
}

// Item prototypes: numbered texts of "Layout.area" (one shared instance),
// objects of "Objects.area" (one instance each, counted from the objects),
// and no template at all (a default text over the whole object).
TEST_F(ToggleTest, ItemPrototypesByTemplate)
{
    {
        VOhandle tp = toggle_template(": yes");
        text(tp, "Item_1.text", "p1", 20, 15);
        text(tp, "Item_2.text", "p2", 40, 15);
        double cell = 1;
        VOhandle ob = toggle(tp, {"a", "b"}, &cell);
        ASSERT_TRUE(draw(ob));
        SDP *s = VOinGetData(ob);
        EXPECT_EQ(s->itemCount, 2);
        EXPECT_EQ(s->classWords[2], 0) << "layout prototypes share one instance";
        on_item();
        EXPECT_STREQ(VOtxGetString((VOhandle)VOdqGetEntry(s->itemInstances, 1)), "b");
        VOinReset(ob);
    }
    {
        VOhandle tp = toggle_template(": yes");
        rect(tp, "Objects.area", 0, 100, 100, 200);
        rect(tp, "Item_1.object", 10, 110, 20, 120);
        rect(tp, "Item_2.object", 30, 110, 40, 120);
        rect(tp, "Item_3", 50, 110, 60, 120);   // a second name form, not read with the first
        double cell = 1;
        VOhandle ob = toggle(tp, {"a", "b", "c", "d"}, &cell);
        ASSERT_TRUE(draw(ob));
        SDP *s = VOinGetData(ob);
        EXPECT_EQ(s->classWords[1], 1) << "object items";
        EXPECT_EQ(s->itemCount, 2) << "object items are counted, not the strings";
        EXPECT_EQ(VOdqSize(s->itemInstances), 2);
        on_item();
        on_item();
        EXPECT_EQ(shown(ob), 1);
        VOinReset(ob);
    }
    {
        double cell = 2;
        VOhandle ob = toggle(0, {"short", "the longest", "mid"}, &cell);
        ASSERT_TRUE(draw(ob));
        SDP *s = VOinGetData(ob);
        ASSERT_EQ(VOdqSize(s->itemInstances), 1);
        EXPECT_EQ(shown(ob), 2);
        // The echo box is the whole object.
        EXPECT_EQ(press(kSelect, 105, 45), VN_ACCEPT);
        EXPECT_EQ(shown(ob), 3);
        EXPECT_STREQ(VOtxGetString((VOhandle)VOdqGetEntry(s->itemInstances, 1)), "mid");
    }
}

// Button items: each item is an embedded push button drawn in the item
// area; its completed press steps the toggle, which puts up the next
// item's button.
TEST_F(ToggleTest, ButtonItemsStepTheToggle)
{
    VOhandle bp = templ();
    rect(bp, "Layout.area", 0, 0, 100, 40);
    rect(bp, "Objects.area", 0, 100, 100, 200);
    rect(bp, "Off.object", 10, 110, 60, 130);
    rect(bp, "Off_press.object", 10, 150, 60, 170);
    VOhandle tp = toggle_template(": yes");
    for (int32_t i = 1; i <= 2; i++) {
        VOhandle b = VOinCreate(VOptCreate(119, 20, 12, 0), VOptCreate(119, 50, 28, 0), nullptr);
        VOinTechnique(b, VOitCreate(VNbuttonClass, bp));
        VOdrObAddNamed(tp, b, ("Item_" + std::to_string(i) + ".button").c_str());
    }
    double cell = 1;
    VOhandle ob = toggle(tp, {"a", "b"}, &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(VOinGetData(ob)->classWords[1], 2) << "button items";
    ASSERT_NE(VNXFindNamedChild(ob, 26, 0), 0u) << "the first item's button is up";
    EXPECT_NE(on_item(), VN_NOT_HANDLED) << "the button answers its press";
    EXPECT_EQ(shown(ob), 2);
    EXPECT_DOUBLE_EQ(cell, 2);
    EXPECT_NE(VNXFindNamedChild(ob, 26, 1), 0u) << "the second item's button is up";
    EXPECT_EQ(VNXFindNamedChild(ob, 26, 0), 0u);
    on_item();
    EXPECT_EQ(shown(ob), 1) << "round with wrap";
}

// Reports of embedded children: completed reports of Done, Cancel,
// Restore, Previous, Next and a button item act as those; others are not
// handled and change nothing.
TEST_F(ToggleTest, ChildReportsActAsTheirLabels)
{
    double cell = 1;
    VOhandle ob = toggle(toggle_template(": no"), {"one", "two", "three"}, &cell);
    ASSERT_TRUE(draw(ob));
    const struct {
        int32_t label;
        int32_t code;
        int32_t answer;
        int32_t shows;
    } cases[] = {
        {7, 106, VN_ACCEPT, 2}, {26, 106, VN_ACCEPT, 3}, {6, 106, VN_ACCEPT, 2}, {1, 106, VN_DONE, 2},
        {7, 105, VN_NOT_HANDLED, 2}, {9, 106, VN_NOT_HANDLED, 2}, {2, 106, VN_CANCEL, 1},
    };
    for (auto &c : cases) {
        VNXmessage m = {c.label, c.code, 0, 0, 0};
        EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), c.answer)
            << c.label << "/" << c.code;
        EXPECT_EQ(shown(ob), c.shows) << c.label << "/" << c.code;
    }
}

TEST_F(ToggleTest, SetupFailures)
{
    const struct {
        bool wrongType;
        std::vector<const char *> items;
        const char *report;
    } cases[] = {
        {true, {"a"}, "2/24 Supplied template is not a toggle template. Check VNtype.flag. [VNtoggle]"},
        // No strings and no prototype: the default text cannot be made.
        {false, {}, "1/24 Null or missing list of strings. Check VOitPutList call [VNtoggle]"},
    };
    for (auto &c : cases) {
        shtest::Reports reports;
        VOhandle tp = templ();
        rect(tp, "Layout.area", 0, 0, 100, 40);
        rect(tp, "Item.area", 10, 10, 60, 30);
        rect(tp, "Flags.area", 200, 0, 300, 40);
        text(tp, "VNtype.flag", c.wrongType ? ": VNmenu" : ": VNtoggle", 210, 10);
        double cell = 1;
        VOhandle ob = toggle(tp, c.items, &cell);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0);
        EXPECT_TRUE(reports.saw(c.report)) << (reports.texts.empty() ? "" : reports.texts[0]);
        EXPECT_NE(press(kSelect, 45, 30), VN_ACCEPT) << "no requests are left";
        VOinReset(ob);
    }
    // Without a variable, the standard message of the support layer.
    shtest::Reports reports;
    VOhandle ob = toggle(toggle_template(), {"a", "b"}, nullptr);
    draw(ob);
    EXPECT_EQ(VOinIsDrawn(ob), 0);
    EXPECT_TRUE(reports.saw("Input object missing variable"));
}

// Both class words are registered by name and name their class function;
// the object toggle behaves as the toggle.
TEST_F(ToggleTest, ClassWordsAndTheObjectToggle)
{
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNtoggleClass)), "VNtoggle");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNobjtoggleClass)), "VNobjtoggle");
    void *word = nullptr;
    ASSERT_EQ(VIusrsubr("VNobjtoggle", &word), 1);
    EXPECT_EQ(word, reinterpret_cast<void *>(VNobjtoggleClass)) << "the word's value";
    double cell = 1;
    VOhandle ob = toggle(toggle_template(": no"), {"a", "b"}, &cell, VNobjtoggleClass);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(VOinGetData(ob)->className, "VNtoggle");
    on_item();
    EXPECT_DOUBLE_EQ(cell, 2);
}

// A toggle whose box holds nothing inside its edge draws no item but still
// steps.
TEST_F(ToggleTest, CollapsedToggleStillSteps)
{
    double cell = 1;
    VOhandle ob = input(nullptr, 10, 10, 11, 11);
    VOhandle t = VOitCreate(VNtoggleClass, 0);
    const char *items[] = {"a", "b"};
    VOitPutList(t, 't', items, 2);
    VOinTechnique(ob, t);
    VDP *vd = VPvdcreate(&cell, 8);
    VPvddim(vd, 1, 1, 1);
    VPvd_drange(vd, 0, 100);
    VOinPutVarList(ob, &vd, 1);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(VOinGetData(ob)->collapsed, 1);
    EXPECT_EQ(press(kSelect, 10.5, 10.5), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cell, 2);
}

} // namespace
