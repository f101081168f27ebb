// The check-list classes driven through their event requests: presses on
// the item slots check and uncheck items (each variable 0 or its item's
// value), Cancel, Restore and Done by keys, scrolling by Up and Down and by
// the scroll bar's reports, object and button items, the template flags,
// setup failures and what cleanup gives back.
#include "input_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_button.h"
#include "qn_checklist.h"
#include "qn_color.h"
#include "qn_graphics.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

constexpr int32_t kSelect = 1, kDone = 'd', kCancel = 'c', kRestore = 'r';

// The class words of the specific part the tests look at.
enum { kMode = 0, kAllCloned = 1, kScrolling = 2, kSymbol = 3, kCheckAreas = 5, kCheckDrawn = 6 };

// Check lists on a headless window screen, global keys set for the
// select, cancel, done and restore key types, presses delivered through
// the event-request system.
class CheckTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
        ASSERT_NE(screen_, 0u);
        const std::pair<int32_t, const char *> keys[] = {
            {VUER_SELECT_KEYS, "\x01"}, {VUER_CANCEL_KEYS, "c"}, {VUER_DONE_KEYS, "d"}, {VUER_RESTORE_KEYS, "r"}};
        for (auto &k : keys) {
            const char *old = VUerGetKeys(k.first);
            saved_.push_back({k.first, old ? old : "", old != nullptr});
            VUerPutKeys(k.first, k.second);
        }
        deques_ = VOdqStatistic(99);
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        InputTest::TearDown();
        EXPECT_EQ(VOdqStatistic(99), deques_) << "deques left";
        for (auto &k : saved_)
            VUerPutKeys(k.type, k.had ? k.keys.c_str() : nullptr);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }

    VOhandle templ()
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        return dr;
    }
    static VOhandle rect(VOhandle dr, const std::string &name, double x0, double y0, double x1, double y1)
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'u';
        VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a);
        VOdrObAddNamed(dr, re, name.c_str());
        return re;
    }
    static VOhandle text(VOhandle dr, const std::string &name, const char *s, double x, double y)
    {
        VOhandle tx = VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr);
        VOdrObAddNamed(dr, tx, name.c_str());
        return tx;
    }
    // Row k (1-based) of the item and check areas: y 5..20, 25..40, ...
    static double row(int32_t k) { return 5 + 20.0 * (k - 1); }

    // The usual template: "Layout.area" 0..200 x 0..100 with the given
    // number of item areas (x 10..60) and check areas (x 70..85) in rows,
    // Up at 150..190 x 5..20, Down at 150..190 x 25..40, one item text,
    // and a "Flags.area" with the type and the extra flags (name, text).
    VOhandle check_template(int32_t slots, int32_t checks = -1,
                            std::vector<std::pair<const char *, const char *>> flags = {},
                            const char *type = ": VNcheck", bool itemText = true)
    {
        if (checks < 0)
            checks = slots;
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 200, 100);
        for (int32_t k = 1; k <= slots; k++)
            rect(dr, "Item_" + std::to_string(k) + ".area", 10, row(k), 60, row(k) + 15);
        for (int32_t k = 1; k <= checks; k++)
            rect(dr, "Check_" + std::to_string(k) + ".area", 70, row(k), 85, row(k) + 15);
        if (itemText)
            text(dr, "Item_1.text", "x", 35, 12);
        rect(dr, "Up.area", 150, 5, 190, 20);
        rect(dr, "Down.area", 150, 25, 190, 40);
        rect(dr, "Flags.area", 300, 0, 400, 100);
        if (type)
            text(dr, "VNtype.flag", type, 310, 10);
        double y = 20;
        for (auto &f : flags) {
            text(dr, f.first, f.second, 310, y);
            y += 10;
        }
        return dr;
    }
    // A check list over 10..210 x 10..110 (the layout moved by 10), one
    // number variable per cell.
    VOhandle checklist(VOhandle tp, std::vector<const char *> items, std::vector<double> &cells,
                       VNclassFn cls = VNcheckClass)
    {
        VOhandle ob = input(nullptr, 10, 10, 210, 110);
        VOhandle t = VOitCreate(cls, tp);
        if (!items.empty())
            VOitPutList(t, 't', items.data(), (int32_t)items.size());
        VOinTechnique(ob, t);
        std::vector<VDP *> vds;
        for (double &c : cells) {
            VDP *vd = VPvdcreate(&c, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, 100);
            vds.push_back(vd);
        }
        if (!vds.empty())
            VOinPutVarList(ob, vds.data(), (int32_t)vds.size());
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

    int32_t press(int32_t key, double x, double y)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return VUerHandleLocEvent(lo);
    }
    // A press on slot k's item area (its centre on the screen), on Up, on Down.
    int32_t on_slot(int32_t k) { return press(kSelect, 45, row(k) + 17.5); }
    int32_t on_up() { return press(kSelect, 180, 22.5); }
    int32_t on_down() { return press(kSelect, 180, 42.5); }

    static int32_t first(VOhandle ob) { return VOinGetData(ob)->firstShown; }
    static intptr_t word(VOhandle ob, int32_t w) { return VOinGetData(ob)->classWords[w]; }
    static std::vector<const char *> names(int32_t n)
    {
        static const char *const all[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        return std::vector<const char *>(all, all + n);
    }

    struct Keys {
        int32_t type;
        std::string keys;
        bool had;
    };
    std::vector<Keys> saved_;
    std::vector<VOhandle> drawings_, locations_;
    VOhandle screen_ = 0;
    int32_t deques_ = 0;
};

// Three items without item values: checking items 1 and 3 gives the
// variables 1, 0, 3; a second press unchecks.
TEST_F(CheckTest, CheckedItemsGiveTheirNumbersUncheckedZero)
{
    std::vector<double> cells = {0, 0, 0};
    VOhandle ob = checklist(check_template(3), {"one", "two", "three"}, cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(on_slot(1), VN_ACCEPT);
    EXPECT_EQ(on_slot(3), VN_ACCEPT);
    EXPECT_EQ(cells, (std::vector<double>{1, 0, 3}));
    SDP *s = VOinGetData(ob);
    EXPECT_TRUE(VNcheckIsChecked(s, 1));
    EXPECT_FALSE(VNcheckIsChecked(s, 2));
    EXPECT_TRUE(VNcheckIsChecked(s, 3));
    EXPECT_EQ(on_slot(1), VN_ACCEPT);
    EXPECT_EQ(cells, (std::vector<double>{0, 0, 3}));
    EXPECT_EQ(word(ob, 9), 1) << "the current item is the one last toggled";
}

// The input echo (reason 1) hands one shown value per item.
std::vector<std::vector<double>> &list_echoes()
{
    static std::vector<std::vector<double>> log;
    return log;
}
void record_list(VOhandle, int32_t reason, int32_t, const double *values, VDP **vars, const double *, void *)
{
    if (reason == 1 && values && vars)
        list_echoes().push_back(std::vector<double>(values, values + 3));
}

TEST_F(CheckTest, InputEchoHandsEveryShownValue)
{
    list_echoes().clear();
    std::vector<double> cells = {0, 0, 0};
    VOhandle ob = checklist(check_template(3), {"one", "two", "three"}, cells);
    VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_list, nullptr, 0);
    ASSERT_TRUE(draw(ob));
    on_slot(3);
    on_slot(2);
    ASSERT_EQ(list_echoes().size(), 2u);
    EXPECT_EQ(list_echoes()[0], (std::vector<double>{0, 0, 3}));
    EXPECT_EQ(list_echoes()[1], (std::vector<double>{0, 2, 3}));
}

// Item values are what a checked item gives; an item whose value is 0
// cannot be checked; fewer values than items are dropped with a warning
// and the item numbers serve.
TEST_F(CheckTest, ItemValuesOrItemNumbers)
{
    const float three[] = {5, 0, 7};
    const float two[] = {5, 0};
    const struct {
        const float *values;
        int32_t count;
        std::vector<double> after;   // after pressing every slot once
        bool warned;
    } cases[] = {{three, 3, {5, 0, 7}, false}, {two, 2, {1, 2, 3}, true}};
    for (auto &c : cases) {
        shtest::Reports reports;
        std::vector<double> cells = {0, 0, 0};
        VOhandle ob = checklist(check_template(3), {"one", "two", "three"}, cells);
        VOitPutListValues(VOinTechnique(ob, VO_UNSET_COLOR), c.values, c.count);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(reports.saw("1/19 Number of values must equal number of options. [VNcheck]"), c.warned);
        for (int32_t k = 1; k <= 3; k++)
            EXPECT_EQ(on_slot(k), VN_ACCEPT);
        EXPECT_EQ(cells, c.after) << c.count;
        EXPECT_EQ(VNcheckIsChecked(VOinGetData(ob), 2), c.warned ? 1 : 0) << "a value of 0 stays unchecked";
        VOinReset(ob);
    }
}

// The data taken at each update become what is shown; the values at the
// last data reset come back with Cancel (answer 4) and Restore (answer 1);
// Done answers 2 and keeps the values. All by keys pressed anywhere.
TEST_F(CheckTest, CancelRestoreAndDoneByKeys)
{
    const struct {
        int32_t key;
        int32_t answer;
        std::vector<double> after;
    } cases[] = {
        {kCancel, VN_CANCEL, {0, 2, 0}},
        {kRestore, VN_ACCEPT, {0, 2, 0}},
        {kDone, VN_DONE, {1, 0, 0}},
    };
    for (auto &c : cases) {
        std::vector<double> cells = {0, 2, 0};
        VOhandle ob = checklist(check_template(3), {"one", "two", "three"}, cells);
        ASSERT_TRUE(draw(ob));
        EXPECT_TRUE(VNcheckIsChecked(VOinGetData(ob), 2)) << "the taken data are shown";
        on_slot(1);
        on_slot(2);
        ASSERT_EQ(cells, (std::vector<double>{1, 0, 0}));
        EXPECT_EQ(press(c.key, 120, 90), c.answer) << (char)c.key;
        EXPECT_EQ(cells, c.after) << (char)c.key;
        VOinReset(ob);
    }
    // A value set from outside reaches the shown state at the next update.
    std::vector<double> cells = {0, 0, 0};
    VOhandle ob = checklist(check_template(3), {"one", "two", "three"}, cells);
    ASSERT_TRUE(draw(ob));
    cells[2] = 3;
    VOinUpdate(ob);
    EXPECT_TRUE(VNcheckIsChecked(VOinGetData(ob), 3));
    EXPECT_EQ(on_slot(3), VN_ACCEPT);
    EXPECT_EQ(cells[2], 0);
}

// Ten items in four item areas scroll: Down with increment 1 moves the
// first shown item from 1 to 2 and never beyond 7; Up goes back and not
// below 1; a press on a slot toggles the item shown there; the checked
// state of items scrolled away is kept.
TEST_F(CheckTest, TenItemsInFourSlotsScroll)
{
    std::vector<double> cells(10, 0.0);
    VOhandle ob = checklist(check_template(4), names(10), cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(word(ob, kScrolling), 1);
    EXPECT_EQ(VOinGetData(ob)->visibleSlots, 4);
    on_slot(1);
    EXPECT_EQ(on_down(), VN_ACCEPT);
    EXPECT_EQ(first(ob), 2);
    EXPECT_EQ(on_slot(1), VN_ACCEPT);
    EXPECT_EQ(cells[1], 2) << "slot 1 shows item 2";
    for (int32_t i = 0; i < 9; i++)
        on_down();
    EXPECT_EQ(first(ob), 7);
    EXPECT_EQ(on_slot(4), VN_ACCEPT);
    EXPECT_EQ(cells[9], 10);
    EXPECT_EQ(VOitListStart(VOinTechnique(ob, VO_UNSET_COLOR), 0), 7) << "the list start follows";
    for (int32_t i = 0; i < 9; i++)
        on_up();
    EXPECT_EQ(first(ob), 1);
    EXPECT_EQ(cells, (std::vector<double>{1, 2, 0, 0, 0, 0, 0, 0, 0, 10}));
    SDP *s = VOinGetData(ob);
    EXPECT_TRUE(VNcheckIsChecked(s, 1));
    EXPECT_TRUE(VNcheckIsChecked(s, 10));
    // Cancel goes back to the list start of the data reset.
    on_down();
    EXPECT_EQ(press(kCancel, 120, 90), VN_CANCEL);
    EXPECT_EQ(first(ob), 1);
    EXPECT_EQ(cells, std::vector<double>(10, 0.0));
}

// "Increment.flag" sets the step of Up and Down; a step that is not a
// finite number keeps 1; a huge step stops at the ends. A list that fits
// its slots does not scroll.
TEST_F(CheckTest, IncrementFlagAndNoScrollWhenItFits)
{
    const struct {
        const char *flag;
        int32_t afterDown;
    } cases[] = {{"Increment: 3", 4}, {"Increment: 2.9", 3}, {"Increment: lots", 2},
                 {"Increment: 1e300", 7}, {"Increment: nan", 2}, {"no colon 5", 2}};
    for (auto &c : cases) {
        std::vector<double> cells(10, 0.0);
        VOhandle ob = checklist(check_template(4, -1, {{"Increment.flag", c.flag}}), names(10), cells);
        ASSERT_TRUE(draw(ob));
        on_down();
        EXPECT_EQ(first(ob), c.afterDown) << c.flag;
        on_up();
        EXPECT_EQ(first(ob), 1) << c.flag;
        VOinReset(ob);
    }
    std::vector<double> cells(3, 0.0);
    VOhandle ob = checklist(check_template(4), names(3), cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(VOinGetData(ob)->visibleSlots, 3) << "at most the item count";
    EXPECT_EQ(word(ob, kScrolling), 0);
    on_down();
    EXPECT_EQ(first(ob), 1);
}

// Reports of embedded children act as their labels: Done, Cancel,
// Restore, Up and Down on completion, the scroll bar on its reports with
// its value, a button item as a press on its item; others change nothing.
TEST_F(CheckTest, ChildReportsActAsTheirLabels)
{
    std::vector<double> cells(10, 0.0);
    VOhandle ob = checklist(check_template(4), names(10), cells);
    ASSERT_TRUE(draw(ob));
    // The scroll range is 10 - 4 + 1 = 7: a bar value v shows item 7 - v + 1.
    const struct {
        int32_t label;
        int32_t code;
        int32_t index;
        double reported;
        int32_t answer;
        int32_t first;
    } cases[] = {
        {7, 106, 0, 0, VN_ACCEPT, 2},      {7, 105, 0, 0, VN_NOT_HANDLED, 2}, {5, 106, 0, 3, VN_ACCEPT, 5},
        {5, 2, 0, 7, VN_ACCEPT, 1},        {5, 105, 0, -50, VN_ACCEPT, 7},    {5, 104, 0, 7, VN_NOT_HANDLED, 7},
        {6, 106, 0, 0, VN_ACCEPT, 6},      {26, 106, 7, 0, VN_ACCEPT, 6},     {26, 107, 7, 0, VN_ACCEPT, 6},
        {26, 106, 40, 0, VN_NOT_HANDLED, 6}, {9, 106, 0, 0, VN_NOT_HANDLED, 6}, {1, 106, 0, 0, VN_DONE, 6},
        {3, 106, 0, 0, VN_ACCEPT, 1},
    };
    for (auto &c : cases) {
        VNXmessage m = {c.label, c.code, c.index, c.reported, 0};
        EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), c.answer)
            << c.label << "/" << c.code;
        EXPECT_EQ(first(ob), c.first) << c.label << "/" << c.code;
        EXPECT_EQ(VOinGetGenericData(ob)->scrollReport, 0);
    }
    EXPECT_EQ(cells[7], 0) << "item 8 was checked twice by its button, then restored";
    VNXmessage once = {26, 106, 2, 0, 0};
    in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&once), 0);
    EXPECT_EQ(cells[2], 3);
}

// Object items: "Object_%d.obj" or "Item_%d.object" prototypes in the
// layout, pressed like text items, without strings and without their
// warning; prototypes of "Objects.area" give one instance per item.
TEST_F(CheckTest, ObjectItems)
{
    const struct {
        const char *pattern;
        bool inObjects;
        int32_t protos;
        int32_t allCloned;
    } cases[] = {{"Object_%d.obj", false, 3, 0}, {"Item_%d.object", false, 3, 0}, {"Item_%d.object", true, 1, 1}};
    for (auto &c : cases) {
        shtest::Reports reports;
        VOhandle tp = check_template(3, -1, {}, ": VNcheck", !c.inObjects);
        if (c.inObjects)
            rect(tp, "Objects.area", 0, 150, 200, 200);
        for (int32_t k = 1; k <= c.protos; k++) {
            char name[32];
            std::snprintf(name, sizeof name, c.pattern, k);
            double y = c.inObjects ? 160 : row(k) + 3;
            rect(tp, name, 20, y, 40, y + 8);
        }
        std::vector<double> cells(3, 0.0);
        VOhandle ob = checklist(tp, {}, cells, VNobjchecklistClass);
        ASSERT_TRUE(draw(ob)) << c.pattern;
        EXPECT_EQ(word(ob, kMode), 1) << c.pattern;
        EXPECT_EQ(word(ob, kAllCloned), c.allCloned) << c.pattern;
        EXPECT_EQ(VOdqSize(VOinGetData(ob)->itemInstances), 3) << "one per slot, or padded to one per item";
        EXPECT_FALSE(reports.saw("Number of strings")) << c.pattern;
        on_slot(2);
        on_slot(3);
        EXPECT_EQ(cells, (std::vector<double>{0, 2, 3})) << c.pattern;
        VOinReset(ob);
    }
}

// Without item areas each item instance takes its own presses, and the
// check is a frame around it.
TEST_F(CheckTest, ItemsWithoutItemAreas)
{
    VOhandle tp = check_template(0);
    for (int32_t k = 2; k <= 3; k++)
        text(tp, "Item_" + std::to_string(k) + ".text", "x", 35, row(k) + 7);
    std::vector<double> cells(3, 0.0);
    VOhandle ob = checklist(tp, {"one", "two", "three"}, cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(VOinGetData(ob)->visibleSlots, 0);
    EXPECT_EQ(word(ob, kCheckAreas), 0);
    // The request covers the instance's box without its text offsets: the
    // text's anchor point on the screen.
    EXPECT_EQ(press(kSelect, 45, row(2) + 17), VN_ACCEPT);
    EXPECT_EQ(cells, (std::vector<double>{0, 2, 0}));
}

// Button items: each item is an embedded push button in its item area;
// its completed press toggles its item.
TEST_F(CheckTest, ButtonItemsToggleTheirItem)
{
    VOhandle bp = templ();
    rect(bp, "Layout.area", 0, 0, 100, 40);
    rect(bp, "Objects.area", 0, 100, 100, 200);
    rect(bp, "Off.object", 10, 110, 60, 130);
    rect(bp, "Off_press.object", 10, 150, 60, 170);
    VOhandle tp = check_template(2);
    for (int32_t k = 1; k <= 2; k++) {
        VOhandle b = VOinCreate(VOptCreate(119, 15, row(k) + 2, 0), VOptCreate(119, 55, row(k) + 13, 0), nullptr);
        VOinTechnique(b, VOitCreate(VNbuttonClass, bp));
        VOdrObAddNamed(tp, b, ("Item_" + std::to_string(k) + ".button").c_str());
    }
    std::vector<double> cells(2, 0.0);
    VOhandle ob = checklist(tp, {"a", "b"}, cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(word(ob, kMode), 2) << "button items";
    ASSERT_NE(VNXFindNamedChild(ob, 26, 0), 0u);
    ASSERT_NE(VNXFindNamedChild(ob, 26, 1), 0u);
    EXPECT_NE(on_slot(2), VN_NOT_HANDLED);
    EXPECT_EQ(cells, (std::vector<double>{0, 2}));
}

// The check mark: "Check.sym" is drawn in the check areas (its own copy,
// the template's object keeps its colours); "CheckArea.flag" UNDRAWN
// and DRAWN clear and set the drawing of the check areas, anything else
// or none clears it.
TEST_F(CheckTest, CheckSymbolAndCheckAreaFlag)
{
    const struct {
        const char *flag;
        intptr_t drawn;
    } cases[] = {{": UNDRAWN", 0}, {": DRAWN", 1}, {": drawn", 1}, {": maybe", 0}, {nullptr, 0}};
    for (auto &c : cases) {
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.flag)
            flags.push_back({"CheckArea.flag", c.flag});
        VOhandle tp = check_template(3, -1, flags);
        VOhandle sym = rect(tp, "Check.sym", 320, 70, 330, 80);
        rect(tp, "Check.area", 315, 65, 335, 85);
        std::vector<double> cells = {1, 0, 0};
        VOhandle ob = checklist(tp, {"one", "two", "three"}, cells);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(word(ob, kCheckDrawn), c.drawn) << (c.flag ? c.flag : "none");
        EXPECT_NE(word(ob, kSymbol), 0);
        EXPECT_NE((VOhandle)word(ob, kSymbol), sym) << "a copy";
        EXPECT_EQ(on_slot(2), VN_ACCEPT);
        EXPECT_EQ(cells, (std::vector<double>{1, 2, 0}));
        VOinReset(ob);
    }
}

TEST_F(CheckTest, SetupFailuresAndWarnings)
{
    const struct {
        const char *type;
        bool noTemplate;
        int32_t vars;
        bool drawn;
        const char *report;
    } cases[] = {
        {": VNmenu", false, 3, false, "2/24 Supplied template is not a checklist template. Check VNtype.flag [VNcheck]"},
        {": VNcheck", true, 3, false, "2/24 Template required but missing. [VNcheck]"},
        {": VNcheck", false, 0, false, "2/22 Interaction needs at least one vdp. [VNcheck]"},
        {nullptr, false, 4, true, "1/19 Number of strings in list must equal number of options. [VNcheck]"},
    };
    for (auto &c : cases) {
        shtest::Reports reports;
        std::vector<double> cells(c.vars, 0.0);
        VOhandle ob = checklist(c.noTemplate ? 0 : check_template(3, -1, {}, c.type), {"a", "b", "c"}, cells);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob) != 0, c.drawn) << c.report;
        EXPECT_TRUE(reports.saw(c.report)) << (reports.texts.empty() ? "" : reports.texts[0]);
        if (!c.drawn) {
            EXPECT_NE(on_slot(1), VN_ACCEPT) << "no requests are left";
        } else {
            EXPECT_EQ(on_slot(1), VN_ACCEPT);
            EXPECT_EQ(cells[0], 1);
        }
        VOinReset(ob);
    }
    // Fewer check areas than item areas: reported, set up without them.
    shtest::Reports reports;
    std::vector<double> cells(3, 0.0);
    VOhandle ob = checklist(check_template(3, 2), {"a", "b", "c"}, cells);
    ASSERT_TRUE(draw(ob));
    EXPECT_TRUE(reports.saw("2/24 Number of check areas not equel to the number of item areas. [VNcheck]"));
    EXPECT_EQ(word(ob, kCheckAreas), 0);
    EXPECT_EQ(on_slot(3), VN_ACCEPT);
    EXPECT_EQ(cells[2], 3);
}

// A second data reset of the same instance (an initial draw again) keeps
// one set of value arrays; reset and cleanup give everything back (the
// fixture counts input objects, techniques and deques).
TEST_F(CheckTest, RedrawAndResetGiveEverythingBack)
{
    std::vector<double> cells(10, 0.0);
    VOhandle tp = check_template(4);
    rect(tp, "Check.sym", 320, 70, 330, 80);
    rect(tp, "Check.area", 315, 65, 335, 85);
    VOhandle ob = checklist(tp, names(10), cells);
    ASSERT_TRUE(draw(ob));
    on_slot(1);
    on_down();
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(on_slot(2), VN_ACCEPT);
    EXPECT_EQ(cells[2], 3) << "slot 2 after the list start 2 was kept";
    VOinReset(ob);
    EXPECT_EQ(VOinGetData(ob), nullptr);
}

// "PostType.flag" with Object posts pick requests on the item areas.
TEST_F(CheckTest, PostTypeFlag)
{
    for (const char *flag : {": Object", ": Rect"}) {
        std::vector<double> cells(3, 0.0);
        VOhandle ob = checklist(check_template(3, -1, {{"PostType.flag", flag}}), names(3), cells);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(VOinGetData(ob)->postByObject, flag[2] == 'O' ? 1 : 0) << flag;
        VOinReset(ob);
    }
}

// The colour index of one screen pixel.
int32_t pixel(double x, double y)
{
    GRflush();
    GRpoint corner{x, y}, origin{0, 0};
    intptr_t r = 0;
    if (GRrasget(&corner, 1, 1, &r) != 1)
        return -1;
    int32_t v = GRrasgpix(r, &origin);
    GRrasfree(r);
    return v;
}

// What a check looks like: the symbol drawn into the check area and
// erased again in the erase colour; without check areas, a frame in the
// foreground colour one unit outside the item, erased when unchecked.
TEST_F(CheckTest, ChecksAreDrawnAndErased)
{
    VOhandle tp = check_template(3);
    VOattr a;
    VOuAtInit(&a);
    a.fillStatus = 'f';
    a.foreground = VOcoCreate('i', 3);
    VOhandle sym = VOreCreate(VOptCreate(119, 320, 70, 0), VOptCreate(119, 330, 80, 0), &a);
    VOdrObAddNamed(tp, sym, "Check.sym");
    rect(tp, "Check.area", 315, 65, 335, 85);
    std::vector<double> cells(3, 0.0);
    VOhandle ob = checklist(tp, names(3), cells);
    ASSERT_TRUE(draw(ob));
    // Check area 2 is 70..85 x 25..40 in the template, 80..95 x 35..50 on
    // the screen; the symbol covers its middle half.
    int32_t before = pixel(87, 42);
    EXPECT_NE(before, 3);
    on_slot(2);
    EXPECT_EQ(pixel(87, 42), 3) << "checked: the symbol";
    EXPECT_EQ(pixel(87, 62), before) << "item 3 stays unchecked";
    on_slot(2);
    EXPECT_EQ(pixel(87, 42), before) << "unchecked: erased";
    VOinReset(ob);

    std::vector<double> two(3, 0.0);
    VOhandle framed = checklist(check_template(3, 0), names(3), two);
    ASSERT_TRUE(draw(framed));
    SDP *s = VOinGetData(framed);
    double box[4];
    VNXGetRectangle((VOhandle)VOdqGetEntry(s->itemInstances, 1), s->refTransform, box);
    double x = box[0] - 1, y = (box[1] + box[3]) / 2;
    int32_t plain = pixel(x, y);
    on_slot(1);
    EXPECT_EQ(pixel(x, y), VOinGetGenericData(framed)->foreIndex) << "checked: the frame";
    EXPECT_NE(plain, VOinGetGenericData(framed)->foreIndex);
    on_slot(1);
    EXPECT_EQ(pixel(x, y), plain) << "unchecked: erased";
}

// The three class words are registered by name and name their class
// functions, which fill the same methods.
TEST_F(CheckTest, ClassWords)
{
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNcheckClass)), "VNcheck");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNchecklistClass)), "VNchecklist");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNobjchecklistClass)), "VNobjchecklist");
    VNclass a{}, b{};
    VNchecklistClass(&a);
    VNobjchecklistClass(&b);
    EXPECT_EQ(a.input, VNcheckInput);
    EXPECT_EQ(b.setup, VNcheckSetup);
    EXPECT_EQ(VNcheck, VNcheckClass);
}

} // namespace
