// The menu and multiplexor classes driven through their event requests:
// highlight by pointer motion (10001 + k) and selection by press or key
// (20001 + k), scrolling by Up, Down and the scroll bar, Restore and
// Cancel, the default look placed at the cursor, multiplexors switching
// their embedded objects, button-item reports, and setup failures.
#include "input_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_config.h"
#include "qn_graphics.h"
#include "qn_menu.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_toggle.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

constexpr int32_t kMotion = 0, kSelect = 1, kDone = 'd', kCancel = 'c', kRestore = 'r';

// The cursor the test device reports, in device units (y up).
double g_cursor[2] = {0, 0};

intptr_t fake_cr_status(intptr_t flag, intptr_t point, intptr_t, intptr_t)
{
    if (flag)
        *reinterpret_cast<uint8_t *>(flag) = 0;
    if (point) {
        auto *p = reinterpret_cast<double *>(point);
        p[0] = g_cursor[0];
        p[1] = g_cursor[1];
    }
    return 1;
}

// The window driver with the cursor status replaced by the test's.
GRoperation *cursor_table()
{
    static GRoperation table[GR_NUM_OPERATIONS];
    GRoperation *base = DDw_make_table();
    for (int i = 0; i < GR_NUM_OPERATIONS; i++)
        table[i] = base[i];
    VUfree(base);   /* the driver hands out a fresh table per call */
    table[GR_OP_CR_STATUS] = fake_cr_status;
    return table;
}

class MenuTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", cursor_table);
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
        savedPost90_ = VUconfigOut[56];
        VUconfigOut[56] = nullptr;
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        for (VOhandle ob : listed_)
            VOinDereference(ob);
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        InputTest::TearDown();
        EXPECT_EQ(VOdqStatistic(99), deques_) << "deques left";
        for (auto &k : saved_)
            VUerPutKeys(k.type, k.had ? k.keys.c_str() : nullptr);
        VUconfigOut[56] = savedPost90_;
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
    static void rect(VOhandle dr, const std::string &name, double x0, double y0, double x1, double y1,
                     uint8_t fill = 'u')
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = fill;
        VOdrObAddNamed(dr, VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a), name.c_str());
    }
    static void text(VOhandle dr, const std::string &name, const char *s, double x, double y)
    {
        VOdrObAddNamed(dr, VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr), name.c_str());
    }
    // Row k (1-based) of the item areas: y 5..20, 25..40, ...
    static double row(int32_t k) { return 5 + 20.0 * (k - 1); }

    // "Layout.area" 0..200 x 0..100, the slots in rows at x 10..60, one
    // item text, Up at 150..190 x 5..20, Down at 150..190 x 25..40, an
    // "Input.area" 100..140 x 50..90 for a multiplexor, and the flags.
    VOhandle menu_template(int32_t slots, std::vector<std::pair<const char *, const char *>> flags = {},
                           const char *type = ": VNmenu", bool inputArea = false)
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 200, 100);
        for (int32_t k = 1; k <= slots; k++)
            rect(dr, "Item_" + std::to_string(k) + ".area", 10, row(k), 60, row(k) + 15);
        text(dr, "Item_1.text", "x", 35, 12);
        rect(dr, "Up.area", 150, 5, 190, 20);
        rect(dr, "Down.area", 150, 25, 190, 40);
        if (inputArea)
            rect(dr, "Input.area", 100, 50, 140, 90);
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
    static VDP *variable(double *cell)
    {
        VDP *vd = VPvdcreate(cell, 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, -100, 100);
        return vd;
    }
    // A menu over 10..210 x 10..110 (the layout moved by 10) of the items,
    // with the values when given, its variable at the cell.
    VOhandle menu(VOhandle tp, std::vector<const char *> items, double *cell, std::vector<float> values = {},
                  VNclassFn cls = VNmenuClass)
    {
        VOhandle ob = input(nullptr, 10, 10, 210, 110);
        VOhandle t = VOitCreate(cls, tp);
        if (!items.empty())
            VOitPutList(t, 't', items.data(), (int32_t)items.size());
        if (!values.empty())
            VOitPutListValues(t, values.data(), (int32_t)values.size());
        VOinTechnique(ob, t);
        if (cell) {
            VDP *vd = variable(cell);
            VOinPutVarList(ob, &vd, 1);
        }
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
    // Slot k's item area on the screen (its centre), Up, Down.
    int32_t on_slot(int32_t k, int32_t key = kSelect) { return press(key, 45, row(k) + 17.5); }
    int32_t on_up() { return press(kSelect, 180, 22.5); }
    int32_t on_down() { return press(kSelect, 180, 42.5); }
    int32_t key_at(int32_t key) { return press(key, 120, 105); }

    static int32_t first(VOhandle ob) { return VOinGetData(ob)->firstShown; }
    static std::vector<const char *> names(int32_t n)
    {
        static const char *const all[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        return std::vector<const char *>(all, all + n);
    }

    struct Keys {
        int32_t type;
        std::string keys;
        bool had;
    };
    std::vector<Keys> saved_;
    std::vector<VOhandle> drawings_, locations_, listed_;
    VOhandle screen_ = 0;
    int32_t deques_ = 0;
    void *savedPost90_ = nullptr;
};

// Pointer motion over a polling menu highlights (accept) and a press
// selects (done); the variable takes the item's value either way.
TEST_F(MenuTest, MotionHighlightsPressSelects)
{
    double cell = 0;
    VOhandle ob = menu(menu_template(3), {"one", "two", "three"}, &cell, {10, 20, 30});
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(on_slot(2, kMotion), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cell, 20);
    EXPECT_EQ(VNmenuShownIndex(ob), 2);
    EXPECT_EQ(on_slot(3), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 30);
    EXPECT_EQ(VNmenuShownIndex(ob), 3);
    EXPECT_EQ(on_slot(1, kDone), VN_DONE) << "a key selection ends the input";
    EXPECT_DOUBLE_EQ(cell, 10);
}

// The labels themselves: 10001 + k and 20001 + k address slot k (from 0);
// without a location the result is done, and labels outside the list or
// unknown are not handled.
TEST_F(MenuTest, LabelsAddressSlots)
{
    double cell = 0;
    VOhandle ob = menu(menu_template(3), {"one", "two", "three"}, &cell);
    ASSERT_TRUE(draw(ob));
    const struct {
        intptr_t label;
        int32_t result;
        int32_t shown;
    } cases[] = {{10001, VN_DONE, 1}, {20003, VN_DONE, 3}, {10002, VN_DONE, 2}, {20009, VN_NOT_HANDLED, 2},
                 {10000 + 0, VN_NOT_HANDLED, 2}, {999, VN_NOT_HANDLED, 2}};
    for (auto &c : cases) {
        EXPECT_EQ(in_handle_input(ob, nullptr, c.label, 0), c.result) << c.label;
        EXPECT_EQ(VNmenuShownIndex(ob), c.shown) << c.label;
    }
    EXPECT_DOUBLE_EQ(cell, 2);
}

// Six items in three slots: Down and Up move the first shown item by the
// increment, clamped to the list; a press then picks the item in the slot.
TEST_F(MenuTest, ScrollsByUpDownAndTheScrollBar)
{
    double cell = 0;
    VOhandle ob = menu(menu_template(3, {{"Increment.flag", "Increment: 2"}}), names(6), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(VOinGetData(ob)->visibleSlots, 3);
    EXPECT_EQ(on_down(), VN_ACCEPT);
    EXPECT_EQ(first(ob), 3);
    EXPECT_EQ(on_down(), VN_ACCEPT);
    EXPECT_EQ(first(ob), 4) << "clamped to item count - slots + 1";
    EXPECT_EQ(on_slot(1), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 4) << "slot 1 holds item 4";
    EXPECT_EQ(on_up(), VN_ACCEPT);
    EXPECT_EQ(first(ob), 2);
    // The scroll bar reports its position: range - value + 1.5.
    VNXmessage m = {5, 105, 0, 4.0, 0};
    EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), VN_ACCEPT);
    EXPECT_EQ(first(ob), 1);
    EXPECT_EQ(VOitListStart(VOinTechnique(ob, VO_UNSET_COLOR), 0), 1) << "the list start follows";
}

// With QNPOST90SCROLLING false a long menu stays put, but still accepts.
TEST_F(MenuTest, ScrollingCanBeSwitchedOff)
{
    uint8_t off = 0;
    VUconfigOut[56] = &off;
    double cell = 0;
    VOhandle ob = menu(menu_template(3), names(6), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(on_down(), VN_ACCEPT);
    EXPECT_EQ(first(ob), 1);
    VNXmessage m = {5, 106, 0, 1.0, 0};
    EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), VN_ACCEPT);
    EXPECT_EQ(first(ob), 1);
    VUconfigOut[56] = nullptr;
}

// Restore with status off clears the selection to the none value; with
// status on it selects the item closest to the none value. Cancel ends.
TEST_F(MenuTest, RestoreAndCancel)
{
    for (bool status : {false, true}) {
        double cell = 0;
        std::vector<std::pair<const char *, const char *>> flags;
        if (status)
            flags.push_back({"Status.flag", ": yes"});
        VOhandle tp = menu_template(3, flags);
        rect(tp, "Restore.area", 150, 50, 190, 65);
        VOhandle ob = menu(tp, {"one", "two", "three"}, &cell, {5, 6, 7});
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(on_slot(3), VN_DONE);
        ASSERT_DOUBLE_EQ(cell, 7);
        EXPECT_EQ(press(kSelect, 170, 67.5), VN_ACCEPT) << status;
        if (!status) {
            EXPECT_EQ(VNmenuShownIndex(ob), 0);
            EXPECT_DOUBLE_EQ(cell, 4) << "none value: smallest value - 1";
        } else {
            EXPECT_EQ(VNmenuShownIndex(ob), 1);
            EXPECT_DOUBLE_EQ(cell, 5);
        }
        ASSERT_EQ(on_slot(2), VN_DONE);
        EXPECT_EQ(key_at(kCancel), VN_CANCEL);
    }
}

// The flags: a template naming another class fails; the others are read.
TEST_F(MenuTest, SetupFailures)
{
    double cell = 0;
    const struct {
        const char *name;
        VOhandle templ;
        std::vector<const char *> items;
        bool withVar;
        VNclassFn cls;
        const char *report;
    } cases[] = {
        {"wrong type", menu_template(3, {}, ": VNcheck"), {"a"}, true, VNmenuClass,
         "2/24 Supplied template is not a menu template. Check VNtype.flag [VNmenu]"},
        {"no areas", menu_template(0), {"a"}, true, VNmenuClass, "2/24 No item areas defined. [VNmenu]"},
        {"default look, no list", 0, {}, true, VNmenuClass,
         "1/24 Null or missing list of strings. Check VOitPutList call [VNmenu]"},
        {"no variable", menu_template(3), {"a"}, false, VNmenuClass, nullptr},
        {"multiplexor of strings", menu_template(2, {}, ": VNmulti", true), {"a"}, true, VNmultiClass,
         "2/23 List of input objects should be of type 'o'. Check VOitPutList call [VNmulti]"},
    };
    for (auto &c : cases) {
        shtest::Reports reports;
        VOhandle ob = menu(c.templ, c.items, c.withVar ? &cell : nullptr, {}, c.cls);
        EXPECT_FALSE(draw(ob)) << c.name;
        if (c.report) {
            EXPECT_TRUE(reports.saw(c.report)) << c.name << ": " << (reports.texts.empty() ? "" : reports.texts[0]);
        }
        EXPECT_NE(key_at(kDone), VN_DONE) << c.name << ": nothing is left posted";
        VOinReset(ob);
    }
}

// A value list shorter than the items is dropped with a warning; the
// items' numbers serve as values.
TEST_F(MenuTest, ShortValueListIsDropped)
{
    shtest::Reports reports;
    double cell = 0;
    VOhandle ob = menu(menu_template(3), {"one", "two", "three"}, &cell, {10, 20});
    ASSERT_TRUE(draw(ob));
    EXPECT_TRUE(reports.saw("1/19 Number of values must equal number of options. [VNmenu]"));
    EXPECT_EQ(on_slot(2), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 2);
}

// ---- The default look ----

// Without a template the menu opens with its top-left corner at the
// cursor and its rows go downward; motion over the first row highlights
// it like every other row, a press selects, the cancel key cancels.
TEST_F(MenuTest, PopupOpensAtTheCursor)
{
    g_cursor[0] = 40;
    g_cursor[1] = 100;
    double cell = 0;
    VOhandle ob = menu(0, {"alpha", "beta", "gamma"}, &cell, {1, 2, 3});
    ASSERT_TRUE(draw(ob));
    double left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(VNmenuDefaultBox(ob, &left, &top, &w, &h));
    EXPECT_DOUBLE_EQ(left, 40);
    EXPECT_DOUBLE_EQ(top, 100);
    ASSERT_GT(w, 4);
    ASSERT_GT(h, 2);
    auto at_row = [&](int32_t k, int32_t key) { return press(key, left + w / 2, top - k * h - h / 2); };
    int foreBefore = -1, backBefore = -1, fore = -2, back = -2;
    GRg_color(&foreBefore);
    GRg_backcolor(&backBefore);
    EXPECT_EQ(at_row(0, kMotion), VN_ACCEPT);
    GRg_color(&fore);
    GRg_backcolor(&back);
    EXPECT_EQ(fore, foreBefore) << "drawing an inverted row gives the colours back";
    EXPECT_EQ(back, backBefore);
    EXPECT_EQ(VNmenuShownIndex(ob), 1);
    EXPECT_DOUBLE_EQ(cell, 1);
    EXPECT_EQ(at_row(2, kMotion), VN_ACCEPT);
    EXPECT_EQ(VNmenuShownIndex(ob), 3);
    EXPECT_EQ(at_row(1, kSelect), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 2);
    EXPECT_EQ(press(kCancel, left + 1, top - 1), VN_CANCEL);
}

// A cursor near an edge pushes the menu back inside the object box.
TEST_F(MenuTest, PopupIsPushedInsideTheBox)
{
    const struct {
        double x, y;
        bool right, below;
    } cases[] = {{205, 105, true, false}, {0, 190, false, false}, {100, 12, false, true}};
    for (auto &c : cases) {
        g_cursor[0] = c.x;
        g_cursor[1] = c.y;
        double cell = 0;
        VOhandle ob = menu(0, {"alpha", "beta", "gamma"}, &cell);
        ASSERT_TRUE(draw(ob));
        double left = 0, top = 0, w = 0, h = 0;
        ASSERT_TRUE(VNmenuDefaultBox(ob, &left, &top, &w, &h));
        EXPECT_GE(left, 10) << c.x;
        EXPECT_LE(left + w, 210) << c.x;
        EXPECT_LE(top, 110) << c.y;
        EXPECT_GE(top - 3 * h, 10) << c.y;
        if (c.right) {
            EXPECT_DOUBLE_EQ(left + w, 210);
        }
        if (c.below) {
            EXPECT_DOUBLE_EQ(top - 3 * h, 10);
        }
        VOinReset(ob);
    }
}

// ---- Multiplexors ----

class MultiTest : public MenuTest {
protected:
    // A toggle template: layout 0..100 x 0..40, the item area 10..60 x 10..30.
    VOhandle toggle_template()
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 100, 40);
        rect(dr, "Item.area", 10, 10, 60, 30);
        text(dr, "Item.text", "x", 35, 20);
        rect(dr, "Flags.area", 200, 0, 300, 40);
        text(dr, "Wrap.flag", ": no", 210, 20);
        return dr;
    }
    VOhandle listed_toggle(VOhandle tp, double *cell)
    {
        VOhandle ob = VOinReference(VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 100, 40, 0), nullptr));
        listed_.push_back(ob);
        VOhandle t = VOitCreate(VNtoggleClass, tp);
        const char *items[] = {"one", "two", "three"};
        VOitPutList(t, 't', items, 3);
        VOinTechnique(ob, t);
        if (cell) {
            VDP *vd = variable(cell);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    VOhandle multi(std::vector<VOhandle> objects, double *selector, VNclassFn cls = VNmultiplexorClass,
                   int templ = 1)
    {
        VOhandle ob = input(nullptr, 10, 10, 210, 110);
        VOhandle tp = templ == 1 ? menu_template(2, {}, ": VNmulti", true)
                      : templ == 2 ? menu_template(2, {}, ": VNmenu", true) : 0;
        VOhandle t = VOitCreate(cls, tp);
        VOitPutList(t, 'o', objects.data(), (int32_t)objects.size());
        VOinTechnique(ob, t);
        VDP *vd = variable(selector);
        VOinPutVarList(ob, &vd, 1);
        return ob;
    }
    static VOhandle embedded(VOhandle ob, int32_t i)
    {
        SDP *s = VOinGetData(ob);
        return s && s->embedded && i <= VOdqSize(s->embedded) ? (VOhandle)VOdqGetEntry(s->embedded, i) : 0;
    }
};

// Picking slot k shows embedded object k in the input area (and takes the
// other down); the selector variable takes k. Picks only accept.
TEST_F(MultiTest, SwitchesTheEmbeddedObject)
{
    double sel = 0, a = 1, b = 1;
    VOhandle tp = toggle_template();
    VOhandle ob = multi({listed_toggle(tp, &a), listed_toggle(tp, &b)}, &sel);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(VOinGetData(ob)->className, "VNmulti");
    ASSERT_NE(embedded(ob, 1), 0u);
    ASSERT_NE(embedded(ob, 2), 0u);
    EXPECT_EQ(on_slot(1), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(sel, 1);
    EXPECT_TRUE(VOinIsDrawn(embedded(ob, 1)));
    EXPECT_FALSE(VOinIsDrawn(embedded(ob, 2)));
    EXPECT_EQ(on_slot(2, kDone), VN_ACCEPT) << "a multiplexor never ends by a pick";
    EXPECT_DOUBLE_EQ(sel, 2);
    EXPECT_FALSE(VOinIsDrawn(embedded(ob, 1)));
    EXPECT_TRUE(VOinIsDrawn(embedded(ob, 2)));
}

// Both multiplexor words give the multiplexor; the menu words a menu.
TEST_F(MultiTest, ClassWords)
{
    for (VNclassFn cls : {VNmultiClass, VNmultiplexorClass}) {
        double sel = 0, a = 1;
        VOhandle ob = multi({listed_toggle(toggle_template(), &a)}, &sel, cls);
        ASSERT_TRUE(draw(ob));
        EXPECT_STREQ(VOinGetData(ob)->className, "VNmulti");
        VOinReset(ob);
    }
    double cell = 0;
    VOhandle m = menu(menu_template(2), {"a", "b"}, &cell, {}, VNobjmenuClass);
    ASSERT_TRUE(draw(m));
    EXPECT_STREQ(VOinGetData(m)->className, "VNmenu");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNmultiplexorClass)), "VNmultiplexor");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNmenuClass)), "VNmenu");
}

// A multiplexor needs a template of its own type.
TEST_F(MultiTest, TemplateFailures)
{
    const struct {
        int templ;
        const char *report;
    } cases[] = {{0, "2/24 Template required but missing. [VNmulti]"},
                 {2, "2/24 Supplied template is not a multiplexor template. Check VNtype.flag. [VNmulti]"}};
    for (auto &c : cases) {
        double sel = 0, a = 1;
        shtest::Reports reports;
        VOhandle ob = multi({listed_toggle(toggle_template(), &a)}, &sel, VNmultiClass, c.templ);
        EXPECT_FALSE(draw(ob)) << c.templ;
        EXPECT_TRUE(reports.saw(c.report)) << (reports.texts.empty() ? "" : reports.texts[0]);
        EXPECT_NE(key_at(kDone), VN_DONE) << "nothing is left posted";
        VOinReset(ob);
    }
}

// A multiplexor embedding a multiplexor fails in the variable setup.
TEST_F(MultiTest, RefusesNestedComposites)
{
    double sel = 0, inner = 0, a = 1;
    VOhandle nested = multi({listed_toggle(toggle_template(), &a)}, &inner);
    shtest::Reports reports;
    VOhandle ob = multi({nested}, &sel);
    EXPECT_FALSE(draw(ob));
    EXPECT_TRUE(reports.saw("2/23 Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor [VNmulti]"))
        << (reports.texts.empty() ? "" : reports.texts[0]);
}

// Children's reports: completed Done, Cancel, Up and Down act as their
// labels; a button item's completion selects its item without location.
TEST_F(MenuTest, ChildReports)
{
    double cell = 0;
    VOhandle ob = menu(menu_template(3), names(3), &cell);
    ASSERT_TRUE(draw(ob));
    const struct {
        int32_t label, code, index, answer;
    } cases[] = {{1, 106, 0, VN_DONE}, {2, 106, 0, VN_CANCEL}, {6, 106, 0, VN_ACCEPT}, {1, 105, 0, VN_NOT_HANDLED},
                 {26, 106, 1, VN_DONE}, {26, 105, 1, VN_NOT_HANDLED}, {9, 106, 0, VN_NOT_HANDLED}};
    for (auto &c : cases) {
        VNXmessage m = {c.label, c.code, c.index, 0, 0};
        EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), c.answer)
            << c.label << "/" << c.code;
    }
    EXPECT_DOUBLE_EQ(cell, 2) << "button item index 1 is item 2";
}

} // namespace

namespace {

// A popup unmarks its item when the pointer leaves it: the leave request,
// armed by the highlight, clears the index; the variable keeps the value of
// the last highlight. The leave request fires once, until armed again.
TEST_F(MenuTest, PopupLeaveClearsTheHighlight)
{
    g_cursor[0] = 40;
    g_cursor[1] = 100;
    double cell = 0;
    VOhandle ob = menu(0, {"alpha", "beta", "gamma"}, &cell, {1, 2, 3});
    ASSERT_TRUE(draw(ob));
    double left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(VNmenuDefaultBox(ob, &left, &top, &w, &h));
    ASSERT_EQ(press(kMotion, left + w / 2, top - h / 2), VN_ACCEPT);
    ASSERT_EQ(VNmenuShownIndex(ob), 1);
    EXPECT_EQ(press(kMotion, 200, 15), VN_ACCEPT);
    EXPECT_EQ(VNmenuShownIndex(ob), 0);
    EXPECT_DOUBLE_EQ(cell, 1);
    EXPECT_EQ(press(kMotion, 200, 15), VN_NOT_HANDLED) << "disarmed";
    ASSERT_EQ(press(kMotion, left + w / 2, top - 2 * h - h / 2), VN_ACCEPT);
    EXPECT_EQ(VNmenuShownIndex(ob), 3);
    EXPECT_DOUBLE_EQ(cell, 3);
}

// Object items: as many items as "Item_%d.object" prototypes, picked by
// the object under the pointer with "PostType.flag" Object; the status
// area and fill echo draw along.
TEST_F(MenuTest, ObjectItemsAndTheStatusArea)
{
    VOhandle tp = menu_template(0, {{"PostType.flag", "PostType: Object"}, {"Echo.flag", "Echo: Fill"}});
    for (int32_t k = 1; k <= 3; k++) {
        rect(tp, "Item_" + std::to_string(k) + ".area", 10, row(k), 60, row(k) + 15);
        rect(tp, "Item_" + std::to_string(k) + ".object", 20, row(k) + 3, 50, row(k) + 12, 'f');
    }
    rect(tp, "Status.area", 100, 50, 140, 90);
    double cell = 0;
    VOhandle ob = menu(tp, {"one", "two", "three", "four"}, &cell);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    EXPECT_EQ(s->itemCount, 3) << "object items count their prototypes";
    EXPECT_EQ(s->classWords[0], 1);
    EXPECT_NE(s->classWords[4], 0) << "the status area is cloned";
    EXPECT_EQ(press(kSelect, 65, row(2) + 17.5), VN_NOT_HANDLED) << "beside the object, inside its slot";
    EXPECT_EQ(press(kSelect, 45, row(2) + 17.5), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 2);
}

} // namespace

namespace {

// The shipped look (menu.v, a copy of its builder): five slots with fill
// echo, Up and Down, a status area; eight items scroll through it.
TEST_F(MenuTest, ShippedTemplateLook)
{
    VOhandle tp = templ();
    rect(tp, "Layout.area", -130, -140, 130, 140, 'f');
    for (int32_t i = 0; i < 5; i++)
        rect(tp, "Item_" + std::to_string(i + 1) + ".area", -120, 95 - 40 * i, 70, 130 - 40 * i);
    text(tp, "Item_1.text", "Item", -25, 112);
    rect(tp, "Up.area", 80, 60, 120, 130, 'f');
    rect(tp, "Down.area", 80, -30, 120, 40, 'f');
    rect(tp, "Status.area", -120, -130, 120, -80);
    rect(tp, "Flags.area", -150, 160, 150, 300);
    text(tp, "VNtype.flag", "VNtype: VNmenu", 0, 175);
    text(tp, "Echo.flag", "Echo: Fill", 0, 205);
    text(tp, "Poll.flag", "Poll: yes", 0, 235);
    text(tp, "Status.flag", "Status: no", 0, 265);
    double cell = 0;
    VOhandle ob = menu(tp, names(8), &cell);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    ASSERT_EQ(s->visibleSlots, 5);
    EXPECT_TRUE(s->echoFill);
    EXPECT_EQ(s->classWords[2], 1) << "scrolling";
    auto centre = [&](int32_t slot, double *p) {
        double r[4];
        VNXGetRectangle((VOhandle)VOdqGetEntry(VOinGetData(ob)->itemAreas, slot), VOinGetData(ob)->refTransform, r);
        p[0] = (r[0] + r[2]) / 2;
        p[1] = (r[1] + r[3]) / 2;
    };
    double p[2];
    centre(5, p);
    EXPECT_EQ(press(kMotion, p[0], p[1]), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cell, 5);
    EXPECT_EQ(in_handle_input(ob, nullptr, 7, 0), VN_ACCEPT) << "Down";
    EXPECT_EQ(first(ob), 2);
    centre(5, p);
    EXPECT_EQ(press(kSelect, p[0], p[1]), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 6);
}

} // namespace
