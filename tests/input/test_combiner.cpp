// The combiner class with toggles embedded in its input areas and driven
// through the event requests: how many it embeds and where, the variables
// it owns or hands out, Cancel and Restore putting back the values of the
// last data reset, the echo of all values, the state reaching every
// embedded object, and the setup failures.
#include "class_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_button.h"
#include "qn_combiner.h"
#include "qn_registry.h"
#include "qn_toggle.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

// What the combiner's echo saw: reason, result and the values of all its
// variables (the echo hands value blocks, one per variable).
struct CombinedEcho {
    int32_t reason;
    int32_t result;
    std::vector<double> values;
};
std::vector<CombinedEcho> &combined()
{
    static std::vector<CombinedEcho> log;
    return log;
}
int32_t g_echoCount = 0;
void record_combined(VOhandle, int32_t reason, int32_t result, const double *values, VDP **, const double *,
                     void *)
{
    CombinedEcho e{reason, result, {}};
    auto *blocks = reinterpret_cast<void *const *>(values);
    for (int32_t i = 0; blocks && i < g_echoCount; i++)
        e.values.push_back(blocks[i] ? *static_cast<const double *>(blocks[i]) : -1);
    combined().push_back(e);
}

class CombinerTest : public ClassTest {
protected:
    void SetUp() override
    {
        ClassTest::SetUp();
        combined().clear();
    }
    void release() override
    {
        for (VOhandle ob : listed_)
            VOinDereference(ob);
    }

    // A toggle template: layout 0..100 x 0..40, the item area 10..60 x
    // 10..30, no wrap.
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
    // A combiner template: layout 0..200 x 0..100 with the input areas
    // 10..90 x 10..50 and 110..190 x 10..50 (as many as asked).
    VOhandle combiner_template(int32_t areas = 2, const char *type = ": VNcombine")
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 200, 100);
        const double x[] = {10, 110};
        for (int32_t i = 0; i < areas && i < 2; i++)
            rect(dr, ("Input_" + std::to_string(i + 1) + ".area").c_str(), x[i], 10, x[i] + 80, 50);
        rect(dr, "Flags.area", 300, 0, 400, 40);
        if (type)
            text(dr, "VNtype.flag", type, 310, 10);
        return dr;
    }
    static VDP *variable(double *cell)
    {
        VDP *vd = VPvdcreate(cell, 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        return vd;
    }
    // A toggle of three items for the combiner's list, with a variable
    // at the cell when given.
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
    // A combiner over 0..200 x 0..100 with the objects listed.
    VOhandle combiner(VOhandle tp, std::vector<VOhandle> objects, VNclassFn cls = VNcombineClass)
    {
        VOhandle ob = input(nullptr, 0, 0, 200, 100);
        VOhandle t = VOitCreate(cls, tp);
        VOitPutList(t, 'o', objects.data(), (int32_t)objects.size());
        VOinTechnique(ob, t);
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }
    static VOhandle embedded(VOhandle ob, int32_t i)
    {
        SDP *s = VOinGetData(ob);
        return s && s->embedded && i <= VOdqSize(s->embedded) ? (VOhandle)VOdqGetEntry(s->embedded, i) : 0;
    }
    static int32_t shown(VOhandle toggle) { return (int32_t)VOinGetData(toggle)->classWords[3]; }

    // The item area of embedded toggle 1 and 2 on the screen (the toggle's
    // layout is stretched over the input area: x by 0.8).
    int32_t on_first() { return press(kSelect, 30, 30); }
    int32_t on_second() { return press(kSelect, 130, 30); }
    // A point of the combiner outside both embedded objects.
    int32_t key_outside(int32_t key) { return press(key, 100, 80); }

    std::vector<VOhandle> listed_;
};

// Three listed objects and two input areas: the first two are cloned, in
// order, into the areas; each clone is an input object of its own.
TEST_F(CombinerTest, EmbedsAsManyAsThereAreAreas)
{
    double cells[3] = {1, 2, 3};
    VOhandle tp = toggle_template();
    std::vector<VOhandle> list = {listed_toggle(tp, &cells[0]), listed_toggle(tp, &cells[1]),
                                  listed_toggle(tp, &cells[2])};
    VOhandle ob = combiner(combiner_template(2), list);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    EXPECT_EQ(s->itemCount, 2);
    ASSERT_EQ(VOdqSize(s->embedded), 2);
    for (int32_t i = 1; i <= 2; i++) {
        VOhandle child = embedded(ob, i);
        EXPECT_NE(child, list[i - 1]) << "a clone";
        EXPECT_EQ(VOinIsDrawn(child), 1);
        EXPECT_EQ(shown(child), i) << "each shows its own variable";
        double box[4], offsets[4];
        VOobBox(child, box, offsets);
        VOuVpSort(box);
        EXPECT_DOUBLE_EQ(box[0], i == 1 ? 10 : 110) << "moved into input area " << i;
        EXPECT_DOUBLE_EQ(box[3], 50);
    }
    EXPECT_EQ(s->varCount, 2);
    ASSERT_EQ(s->varsOwned, 1) << "no variables of its own: the children's are gathered";
    // Presses reach each embedded toggle through its own requests.
    EXPECT_EQ(on_first(), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cells[0], 2);
    EXPECT_EQ(on_second(), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cells[1], 3);
    EXPECT_DOUBLE_EQ(cells[2], 3) << "the third is not embedded";
}

// With variables of its own the combiner hands one to each embedded
// object; presses change them.
TEST_F(CombinerTest, HandsItsOwnVariablesOut)
{
    double cells[2] = {3, 1};
    VOhandle tp = toggle_template();
    VOhandle ob = combiner(combiner_template(2), {listed_toggle(tp, nullptr), listed_toggle(tp, nullptr)});
    VDP *own[2] = {variable(&cells[0]), variable(&cells[1])};
    VOinPutVarList(ob, own, 2);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    EXPECT_EQ(s->varsOwned, 0);
    EXPECT_EQ(shown(embedded(ob, 1)), 3);
    EXPECT_EQ(shown(embedded(ob, 2)), 1);
    on_first();
    EXPECT_DOUBLE_EQ(cells[0], 2) << "from the last item back";
    on_second();
    EXPECT_DOUBLE_EQ(cells[1], 2);
}

// Cancel and Restore give every variable back its value at the last data
// reset, and the embedded toggles show it again; Done keeps the values.
// The echo reports the values of all variables.
TEST_F(CombinerTest, CancelAndRestorePutTheValuesBack)
{
    const struct {
        int32_t key;
        int32_t answer;
        double first, second;
    } cases[] = {{kCancel, VN_CANCEL, 1, 2}, {kRestore, VN_ACCEPT, 1, 2}, {kDone, VN_DONE, 2, 3}};
    for (auto &c : cases) {
        double cells[2] = {1, 2};
        VOhandle tp = toggle_template();
        VOhandle ob = combiner(combiner_template(2), {listed_toggle(tp, &cells[0]), listed_toggle(tp, &cells[1])});
        VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_combined, nullptr, 0);
        g_echoCount = 2;
        ASSERT_TRUE(draw(ob));
        on_first();
        on_second();
        ASSERT_DOUBLE_EQ(cells[0], 2);
        ASSERT_DOUBLE_EQ(cells[1], 3);
        combined().clear();
        EXPECT_EQ(key_outside(c.key), c.answer) << (char)c.key;
        EXPECT_DOUBLE_EQ(cells[0], c.first) << (char)c.key;
        EXPECT_DOUBLE_EQ(cells[1], c.second) << (char)c.key;
        EXPECT_EQ(shown(embedded(ob, 1)), (int32_t)c.first) << "the toggle shows the value again";
        EXPECT_EQ(shown(embedded(ob, 2)), (int32_t)c.second);
        ASSERT_FALSE(combined().empty());
        const CombinedEcho &e = combined().back();
        EXPECT_EQ(e.reason, 1);
        EXPECT_EQ(e.result, c.answer);
        EXPECT_EQ(e.values, (std::vector<double>{c.first, c.second}));
        VOinReset(ob);
    }
}

// A new data reset takes a new snapshot: Cancel then goes back to it.
TEST_F(CombinerTest, DataResetTakesANewSnapshot)
{
    double cells[2] = {1, 1};
    VOhandle tp = toggle_template();
    VOhandle ob = combiner(combiner_template(2), {listed_toggle(tp, &cells[0]), listed_toggle(tp, &cells[1])});
    ASSERT_TRUE(draw(ob));
    on_first();
    ASSERT_DOUBLE_EQ(cells[0], 2);
    VOinEval(ob, 8, &ctx_, nullptr);
    on_first();
    ASSERT_DOUBLE_EQ(cells[0], 3);
    EXPECT_EQ(key_outside(kCancel), VN_CANCEL);
    EXPECT_DOUBLE_EQ(cells[0], 2);
}

// Reports of children: completed Done, Cancel and Restore act as those
// labels; anything else is not handled.
TEST_F(CombinerTest, ChildReportsActAsTheirLabels)
{
    double cells[1] = {1};
    VOhandle tp = toggle_template();
    VOhandle ob = combiner(combiner_template(1), {listed_toggle(tp, &cells[0])});
    ASSERT_TRUE(draw(ob));
    const struct {
        int32_t label, code, answer;
    } cases[] = {{1, 106, VN_DONE}, {2, 106, VN_CANCEL}, {3, 106, VN_ACCEPT}, {2, 105, VN_NOT_HANDLED},
                 {7, 106, VN_NOT_HANDLED}};
    for (auto &c : cases) {
        VNXmessage m = {c.label, c.code, 0, 0, 0};
        EXPECT_EQ(in_handle_input(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0), c.answer)
            << c.label << "/" << c.code;
    }
}

// Deactivating the combiner deactivates the requests of every embedded
// object; activating it again brings them back.
TEST_F(CombinerTest, StateReachesTheEmbeddedObjects)
{
    double cells[2] = {1, 1};
    VOhandle tp = toggle_template();
    VOhandle ob = combiner(combiner_template(2), {listed_toggle(tp, &cells[0]), listed_toggle(tp, &cells[1])});
    ASSERT_TRUE(draw(ob));
    VOinState(ob, 2);
    on_first();
    on_second();
    EXPECT_DOUBLE_EQ(cells[0], 1);
    EXPECT_DOUBLE_EQ(cells[1], 1);
    VOinState(ob, 1);
    on_second();
    EXPECT_DOUBLE_EQ(cells[1], 2);
}

TEST_F(CombinerTest, SetupFailures)
{
    double cells[2] = {1, 2};
    VOhandle tp = toggle_template();
    VOhandle nested = combiner(combiner_template(1), {listed_toggle(tp, &cells[1])});
    const struct {
        const char *name;
        VOhandle templ;
        std::vector<VOhandle> list;
        bool strings;
        const char *report;
    } cases[] = {
        {"no template", 0, {listed_toggle(tp, &cells[0])}, false, "2/24 Template required but missing. [VNcombine]"},
        {"wrong type", combiner_template(2, ": VNmenu"), {listed_toggle(tp, &cells[0])}, false,
         "2/24 Supplied template is not a combiner template. Check VNtype.flag [VNcombine]"},
        {"no list", combiner_template(2), {}, false,
         "2/23 Null or missing list of input objects. Check VOitPutList call [VNcombine]"},
        {"strings", combiner_template(2), {}, true,
         "2/23 List of input objects should be of type 'o'. Check VOitPutList call [VNcombine]"},
        {"nested", combiner_template(2), {nested}, false,
         "2/23 Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor [VNcombine]"},
        // The support layer fails a child without variable silently.
        {"child without variable", combiner_template(2), {listed_toggle(tp, nullptr)}, false, nullptr},
    };
    for (auto &c : cases) {
        shtest::Reports reports;
        VOhandle ob = combiner(c.templ, c.list);
        if (c.strings) {
            const char *items[] = {"a"};
            VOitPutList(VOinTechnique(ob, VO_UNSET_COLOR), 't', items, 1);
        }
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0) << c.name;
        if (c.report) {
            EXPECT_TRUE(reports.saw(c.report)) << c.name << ": " << (reports.texts.empty() ? "" : reports.texts[0]);
        }
        EXPECT_NE(key_outside(kDone), VN_DONE) << c.name << ": nothing is left posted";
        VOinReset(ob);
    }
}

// A two-state button beside a toggle: a press turns the button on, and
// Cancel turns it off again with the toggle back at its first item.
TEST_F(CombinerTest, EmbedsAButtonBesideAToggle)
{
    VOhandle bp = templ();
    rect(bp, "Layout.area", 0, 0, 100, 40);
    rect(bp, "Item.area", 10, 10, 60, 30);
    rect(bp, "Objects.area", 0, 100, 100, 200);
    rect(bp, "Off.object", 10, 110, 60, 130);
    rect(bp, "On.object", 10, 150, 60, 170);
    double cells[2] = {1, 0};
    VOhandle button = VOinReference(VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 100, 40, 0), nullptr));
    listed_.push_back(button);
    VOinTechnique(button, VOitCreate(VNbuttonClass, bp));
    VDP *vd = variable(&cells[1]);
    VOinPutVarList(button, &vd, 1);
    VOhandle ob = combiner(combiner_template(2), {listed_toggle(toggle_template(), &cells[0]), button});
    ASSERT_TRUE(draw(ob));
    ASSERT_EQ(VOinIsDrawn(embedded(ob, 2)), 1);
    EXPECT_STREQ(VOinGetData(embedded(ob, 2))->className, "VNbutton");
    on_first();
    on_second();
    EXPECT_DOUBLE_EQ(cells[0], 2);
    EXPECT_DOUBLE_EQ(cells[1], 32767) << "the button is on";
    EXPECT_EQ(key_outside(kCancel), VN_CANCEL);
    EXPECT_DOUBLE_EQ(cells[0], 1);
    EXPECT_DOUBLE_EQ(cells[1], 0);
}

// Both class words are registered and name their class function; the
// second class is a combiner too.
TEST_F(CombinerTest, ClassWordsAndTheSecondClass)
{
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNcombineClass)), "VNcombine");
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNcombinerClass)), "VNcombiner");
    double cells[1] = {1};
    VOhandle tp = toggle_template();
    VOhandle ob = combiner(combiner_template(1), {listed_toggle(tp, &cells[0])}, VNcombinerClass);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(VOinGetData(ob)->className, "VNcombine");
    on_first();
    EXPECT_EQ(key_outside(kCancel), VN_CANCEL);
    EXPECT_DOUBLE_EQ(cells[0], 1);
}

} // namespace
