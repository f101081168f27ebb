// The button class on a headless window screen: the transition table
// that the template's state pictures choose, the walk through each of the
// twelve tables with its results and values, presses and releases through
// the event requests, the release selection behind its configuration key,
// data coming in, the enter and leave requests, a menu's button item, the
// alternative picture names and the setup failures.
#include "input_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_deque.h"
#include "qn_rectangle.h"
#include "qn_transform.h"
#include "qn_vtext.h"
#include "qn_button.h"
#include "qn_config.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_vardesc.h"

using namespace intest;

namespace {

// The codes of the shape operations drawn while the log hook is on.
std::vector<int32_t> &drawn()
{
    static std::vector<int32_t> codes;
    return codes;
}
void log_ops(const GRlogRecord *r)
{
    if (r->code >= GR_OP_MOVE && r->code <= GR_OP_ERASE)   // shapes only
        drawn().push_back(r->code);
}

constexpr int32_t kKeyReleaseInButton = 53;   // QNUSE_KEYRELEASE_IN_BUTTON
constexpr double kOn = 32767;

// The picture names by state, 1..6.
const char *const kPictures[7] = {nullptr,     "Off.object", "Off_hilite.object", "Off_press.object",
                                  "On.object", "On_hilite.object", "On_press.object"};

class ButtonTest : public InputTest {
protected:
    static std::vector<int32_t> live()
    {
        return {VOdqStatistic(99), VOreStatistic(99), VOvtStatistic(99), VOxfStatistic(99)};
    }
    void SetUp() override
    {
        parts_ = live();
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
        ASSERT_NE(screen_, 0u);
        const char *old = VUerGetKeys(VUER_SELECT_KEYS);
        oldKeys_ = old ? old : "";
        hadKeys_ = old != nullptr;
        VUerPutKeys(VUER_SELECT_KEYS, "\x01");
        savedConfig_ = VUconfigOut[kKeyReleaseInButton];
        VUconfigOut[kKeyReleaseInButton] = nullptr;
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
        EXPECT_EQ(live(), parts_) << "deques, rectangles, vector texts and transforms left";
        VUerPutKeys(VUER_SELECT_KEYS, hadKeys_ ? oldKeys_.c_str() : nullptr);
        if (VUconfigOut[kKeyReleaseInButton])
            VUfree(VUconfigOut[kKeyReleaseInButton]);
        VUconfigOut[kKeyReleaseInButton] = savedConfig_;
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }

    static void rect(VOhandle dr, const char *name, double x0, double y0, double x1, double y1)
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'u';
        VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a);
        if (name)
            VOdrObAddNamed(dr, re, name);
        else
            VOdrObAdd(dr, re);
    }
    static void text(VOhandle dr, const char *name, const char *s, double x, double y)
    {
        VOdrObAddNamed(dr, VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr), name);
    }
    // A button template: layout 0..100 x 0..50 with the item area 10..90 x
    // 10..40, the pictures of the states in the mask (bit s for state s) in
    // "Objects.area" (200..300 x 0..50), and the flags given.
    VOhandle button_template(uint32_t states, std::vector<std::pair<const char *, const char *>> flags = {})
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        rect(dr, "Layout.area", 0, 0, 100, 50);
        rect(dr, "Item.area", 10, 10, 90, 40);
        rect(dr, "Objects.area", 200, 0, 300, 50);
        for (int s = 1; s <= 6; s++)
            if (states & (1u << s))
                rect(dr, kPictures[s], 205 + 10 * s, 5, 212 + 10 * s, 45);
        rect(dr, "Flags.area", 400, 0, 500, 50);
        for (auto &f : flags)
            text(dr, f.first, f.second, 410, 25);
        return dr;
    }
    // A button over 0..100 x 0..50 with the template and a variable at the
    // cell (none for null).
    VOhandle button(VOhandle tp, double *cell)
    {
        VOhandle ob = input(nullptr, 0, 0, 100, 50);
        VOinTechnique(ob, VOitCreate(VNbuttonClass, tp));
        if (cell) {
            VDP *vd = VPvdcreate(cell, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, 32767);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }
    static int32_t table(VOhandle ob) { return (int32_t)VOinGetData(ob)->classWords[9]; }
    static int32_t state(VOhandle ob) { return VOinGetData(ob)->buttonShownState; }
    static VUerRequest *request(VOhandle ob, int32_t word)
    {
        return reinterpret_cast<VUerRequest *>(VOinGetData(ob)->classWords[word]);
    }
    int32_t at(int32_t key, double x, double y)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return VUerHandleLocEvent(lo);
    }
    void release_in_button(bool on)
    {
        if (VUconfigOut[kKeyReleaseInButton])
            VUfree(VUconfigOut[kKeyReleaseInButton]);
        auto *b = static_cast<uint8_t *>(VUmalloc(1));
        *b = on ? 1 : 0;
        VUconfigOut[kKeyReleaseInButton] = b;
    }

    VOhandle screen_ = 0;
    std::vector<int32_t> parts_;
    std::string oldKeys_;
    bool hadKeys_ = false;
    void *savedConfig_ = nullptr;
    std::vector<VOhandle> drawings_, locations_;
};

constexpr uint32_t bits(std::initializer_list<int> states)
{
    uint32_t m = 0;
    for (int s : states)
        m |= 1u << s;
    return m;
}
constexpr uint32_t kAll = bits({1, 2, 3, 4, 5, 6});

// The first row whose pictures all exist wins; the rows asking for the
// release flag only with "Selection.flag" saying RELEASE and the key on.
TEST_F(ButtonTest, PicturesChooseTheTable)
{
    const std::pair<const char *, const char *> release = {"Selection.flag", "Selection: RELEASE"};
    const struct {
        uint32_t states;
        bool release;
        int32_t table;
    } cases[] = {
        {kAll, true, 1},
        {kAll, false, 2},
        {bits({1, 3, 4, 6}), true, 3},
        {bits({1, 3, 4, 6}), false, 4},
        {bits({1, 2, 4, 5}), false, 5},
        {bits({1, 2, 4, 5}), true, 5},
        {bits({1, 2, 3}), true, 6},
        {bits({1, 2, 3}), false, 7},
        {bits({1, 4}), false, 8},
        {bits({1, 2, 3, 4}), false, 7},   // row 7 comes before row 8
        {bits({1, 3}), true, 9},
        {bits({1, 3}), false, 10},
        {bits({1, 5}), false, 11},
        {bits({1, 2}), false, 12},
        {bits({1, 2, 6}), false, 12},
    };
    release_in_button(true);
    for (auto &c : cases) {
        double cell = 0;
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.release)
            flags.push_back(release);
        VOhandle ob = button(button_template(c.states, flags), &cell);
        ASSERT_TRUE(draw(ob)) << "table " << c.table;
        EXPECT_EQ(table(ob), c.table) << "states " << c.states << (c.release ? " release" : "");
        EXPECT_EQ(VNbuttonIsTwoState(c.table), c.table <= 5 || c.table == 8 || c.table == 11);
    }
}

// One walk per table: events through the input method, with the state,
// result and variable value after each.
TEST_F(ButtonTest, EveryTableWalksItsTransitions)
{
    struct Step {
        int32_t event;
        int32_t state;
        int32_t result;
        double value;
    };
    const struct {
        uint32_t states;
        bool release;
        int32_t table;
        std::vector<Step> steps;
    } walks[] = {
        {kAll, true, 1, {{101, 2, 1, 0}, {103, 3, 1, 0}, {104, 5, 2, kOn}, {103, 6, 1, kOn},
                         {104, 2, 2, 0}, {102, 1, 1, 0}, {103, 6, 2, kOn}, {102, 4, 1, kOn},
                         {103, 3, 2, 0}}},
        {kAll, false, 2, {{101, 2, 1, 0}, {103, 6, 2, kOn}, {104, 5, 1, kOn}, {103, 3, 2, 0},
                          {104, 2, 1, 0}, {102, 1, 1, 0}}},
        {bits({1, 3, 4, 6}), true, 3, {{103, 3, 1, 0}, {104, 4, 2, kOn}, {103, 6, 1, kOn},
                                       {104, 1, 2, 0}, {101, 1, 1, 0}}},
        {bits({1, 3, 4, 6}), false, 4, {{103, 6, 2, kOn}, {104, 4, 1, kOn}, {103, 3, 2, 0},
                                        {104, 1, 1, 0}}},
        {bits({1, 2, 4, 5}), false, 5, {{101, 2, 1, 0}, {103, 5, 2, kOn}, {102, 4, 1, kOn},
                                        {101, 5, 1, kOn}, {103, 2, 2, 0}}},
        {bits({1, 2, 3}), true, 6, {{101, 2, 1, 0}, {103, 3, 1, kOn}, {104, 2, 2, 0},
                                    {102, 1, 1, 0}}},
        {bits({1, 2, 3}), false, 7, {{101, 2, 1, 0}, {103, 3, 2, kOn}, {104, 2, 1, 0},
                                     {103, 3, 2, kOn}, {102, 1, 1, 0}}},
        {bits({1, 4}), false, 8, {{103, 4, 2, kOn}, {104, 4, 1, kOn}, {103, 1, 2, 0},
                                  {101, 1, 1, 0}}},
        {bits({1, 3}), true, 9, {{103, 3, 1, kOn}, {104, 1, 2, 0}, {103, 3, 1, kOn},
                                 {102, 1, 1, 0}}},
        {bits({1, 3}), false, 10, {{103, 3, 2, kOn}, {104, 1, 1, 0}, {103, 3, 2, kOn},
                                   {102, 1, 1, 0}}},
        {bits({1, 5}), false, 11, {{101, 5, 2, kOn}, {103, 5, 1, kOn}, {102, 1, 2, 0}}},
        {bits({1, 2}), false, 12, {{101, 2, 2, kOn}, {103, 2, 1, kOn}, {102, 1, 1, 0}}},
    };
    release_in_button(true);
    for (auto &w : walks) {
        double cell = 0;
        std::vector<std::pair<const char *, const char *>> flags;
        if (w.release)
            flags.push_back({"Release.flag", "Release: yes"});
        VOhandle ob = button(button_template(w.states, flags), &cell);
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(table(ob), w.table);
        int32_t n = 0;
        for (const Step &s : w.steps) {
            n++;
            echoes().clear();
            EXPECT_EQ(VOinHandleInput(ob, nullptr, s.event, 0), s.result)
                << "table " << w.table << " step " << n;
            EXPECT_EQ(state(ob), s.state) << "table " << w.table << " step " << n;
            EXPECT_DOUBLE_EQ(cell, s.value) << "table " << w.table << " step " << n;
            EXPECT_DOUBLE_EQ(VOinGetData(ob)->shownValue, s.value);
        }
    }
}

// Events outside the tables' alphabet are not handled and change nothing;
// event 28 is taken but moves nothing.
TEST_F(ButtonTest, UnknownEventsAreNotHandled)
{
    double cell = 0;
    VOhandle ob = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(ob));
    ASSERT_EQ(VOinHandleInput(ob, nullptr, 103, 0), 2);
    for (int32_t label : {0, 1, 105, 106, 1001}) {
        EXPECT_EQ(VOinHandleInput(ob, nullptr, label, 0), VN_NOT_HANDLED) << label;
        EXPECT_EQ(state(ob), 4);
        EXPECT_DOUBLE_EQ(cell, kOn);
    }
    EXPECT_EQ(VOinHandleInput(ob, nullptr, 28, 0), VN_ACCEPT);
    EXPECT_EQ(state(ob), 4);
}

// A push button (off and off pressed) pressed and released at a point of
// the screen: the requests of its setup deliver the events; it selects on
// press, and on release only with the release flag and the key.
TEST_F(ButtonTest, PressAndReleaseThroughTheRequests)
{
    const struct {
        bool key;
        const char *selection;
        int32_t table;
        int32_t pressResult, releaseResult;
    } cases[] = {
        {true, "Selection: RELEASE", 9, VN_ACCEPT, VN_DONE},
        {false, "Selection: RELEASE", 10, VN_DONE, VN_ACCEPT},
        {true, "Selection: PRESS", 10, VN_DONE, VN_ACCEPT},
    };
    for (auto &c : cases) {
        release_in_button(c.key);
        double cell = 0;
        VOhandle ob = button(button_template(bits({1, 3}), {{"Selection.flag", c.selection}}), &cell);
        ASSERT_TRUE(draw(ob));
        ASSERT_EQ(table(ob), c.table);
        VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
        echoes().clear();
        at(0, 150, 25);   // outside: the leave request, which moves nothing here
        EXPECT_EQ(state(ob), 1);
        EXPECT_DOUBLE_EQ(cell, 0);
        EXPECT_EQ(at(1, 50, 25), c.pressResult) << c.table;
        EXPECT_EQ(state(ob), 3);
        EXPECT_DOUBLE_EQ(cell, kOn) << "pressed";
        ASSERT_FALSE(echoes().empty());
        EXPECT_DOUBLE_EQ(echoes().back().value, kOn) << "the echo sees the shown value";
        EXPECT_EQ(echoes().back().result, c.pressResult);
        VOinHandleInput(ob, nullptr, 104, 0);
        EXPECT_EQ(state(ob), 1);
        EXPECT_DOUBLE_EQ(cell, 0) << "released";
        EXPECT_EQ(echoes().back().result, c.releaseResult);
        VOinReset(ob);
    }
}

// A two-state button (off and on) toggles on each press and reports
// selection and deselection; setting its variable to any non-zero value
// shows it on with the value 32767, zero shows it off.
TEST_F(ButtonTest, TwoStateButtonFollowsPressesAndData)
{
    double cell = 0;
    VOhandle ob = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(at(1, 50, 25), VN_DONE);
    EXPECT_EQ(state(ob), 4);
    EXPECT_EQ(at(1, 50, 25), VN_DONE);
    EXPECT_EQ(state(ob), 1);
    for (double v : {5.0, 0.0, 1.0}) {
        cell = v;
        VOinEval(ob, 17, &ctx_, nullptr);
        EXPECT_EQ(state(ob), v ? 4 : 1) << v;
        EXPECT_DOUBLE_EQ(VOinGetData(ob)->shownValue, v ? kOn : 0) << v;
    }
}

// The enter request is live while the pointer is outside, the leave
// request while it is inside; tables without highlight post no enter
// request, table 8 no leave request either.
TEST_F(ButtonTest, EnterAndLeaveRequestsSwapOnTheBoundary)
{
    double cell = 0;
    VOhandle ob = button(button_template(bits({1, 2})), &cell);
    ASSERT_TRUE(draw(ob));
    VUerRequest *enter = request(ob, 7), *leave = request(ob, 8);
    ASSERT_NE(enter, nullptr);
    ASSERT_NE(leave, nullptr);
    for (int32_t event : {101, 102, 103, 102, 104}) {
        VOinHandleInput(ob, nullptr, event, 0);
        bool inside = event != 102;
        EXPECT_EQ(VUerIsActive(enter) != 0, !inside) << event;
        EXPECT_EQ(VUerIsActive(leave) != 0, inside) << event;
    }
    VOhandle plain = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(plain));
    EXPECT_EQ(request(plain, 7), nullptr);
    EXPECT_EQ(request(plain, 8), nullptr);
    VOhandle pressed = button(button_template(bits({1, 3})), &cell);
    ASSERT_TRUE(draw(pressed));
    EXPECT_EQ(request(pressed, 7), nullptr);
    EXPECT_NE(request(pressed, 8), nullptr);
}

// Messages of a parent: 27 sets a two-state button by its first value and
// is ignored by a push button; 28 acts as entering.
TEST_F(ButtonTest, ParentMessagesSetTheState)
{
    double cell = 0;
    VOhandle two = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(two));
    EXPECT_EQ(VNXSendMessageDown(two, 0, 27, 0, 1.0, 0), 1) << "redrawn";
    EXPECT_EQ(state(two), 4);
    EXPECT_DOUBLE_EQ(cell, kOn);
    VNXSendMessageDown(two, 0, 27, 0, 0.0, 0);
    EXPECT_EQ(state(two), 1);
    VNXSendMessageDown(two, 0, 108, 0, 0, 0);
    EXPECT_EQ(state(two), 4);

    double pushed = 0;
    VOhandle push = button(button_template(bits({1, 2})), &pushed);
    ASSERT_TRUE(draw(push));
    VNXdownMessage set = {27, {0, 0, 0}, 1.0, 0};
    EXPECT_EQ(VOinHandleInput(push, nullptr, 0, 0), VN_NOT_HANDLED);
    EXPECT_EQ(in_handle_input(push, nullptr, reinterpret_cast<intptr_t>(&set), 0), VN_NOT_HANDLED);
    EXPECT_EQ(state(push), 1);
    VNXdownMessage enter = {28, {0, 0, 0}, 0, 0};
    EXPECT_EQ(in_handle_input(push, nullptr, reinterpret_cast<intptr_t>(&enter), 0), VN_DONE);
    EXPECT_EQ(state(push), 2);
}

// A button item of a menu (child label 26 of a "VNmenu" parent) stays on
// when pressed again or left, and reports the selection instead.
TEST_F(ButtonTest, MenuButtonItemStaysOn)
{
    double cell = 0;
    VOhandle parent = input();
    ASSERT_TRUE(draw(parent));
    VOhandle ob = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(ob));
    GDP *g = VOinGetGenericData(ob);
    g->parent = parent;
    g->message.label = 26;
    int32_t message = 0;
    for (const char *cls : {"VNmenu", "VNmulti"}) {
        VOinGetData(parent)->className = cls;
        EXPECT_EQ(VNbuttonTransition(ob, 8, 4, 103, &message), 4) << cls;
        EXPECT_EQ(message, 106) << cls;
    }
    EXPECT_EQ(VNbuttonTransition(ob, 8, 4, 109, &message), 1) << "set off still turns it off";
    VOinGetData(parent)->className = "VNtoggle";
    EXPECT_EQ(VNbuttonTransition(ob, 8, 4, 103, &message), 1);
    EXPECT_EQ(message, 107);
    VOinGetData(parent)->className = "VNmenu";
    g->message.label = 7;
    EXPECT_EQ(VNbuttonTransition(ob, 8, 4, 103, &message), 1) << "not a menu item";
    g->parent = 0;
}

// Each change of state redraws the echo box: the erase fill (unless
// "Erase.flag" says no) and the picture of the new state; an event that
// moves nothing draws nothing.
TEST_F(ButtonTest, StateChangesRedrawThePicture)
{
    auto ops = [&](VOhandle ob, int32_t event) {
        drawn().clear();
        GRsetLogHook(log_ops);
        VOinHandleInput(ob, nullptr, event, 0);
        GRsetLogHook(nullptr);
        return drawn().size();
    };
    double cell = 0;
    VOhandle erasing = button(button_template(bits({1, 4})), &cell);
    ASSERT_TRUE(draw(erasing));
    VOhandle plain = button(button_template(bits({1, 4}), {{"Erase.flag", "Erase: no"}}), &cell);
    ASSERT_TRUE(draw(plain));
    size_t withErase = ops(erasing, 103), without = ops(plain, 103);
    EXPECT_GT(without, 0u) << "the on picture";
    EXPECT_GT(withErase, without) << "the fill comes first";
    EXPECT_EQ(ops(plain, 104), 0u) << "table 8 has no move on release";
}

// Of several names of one state's picture the later one in its list wins.
TEST_F(ButtonTest, LaterPictureNamesWin)
{
    double cell = 0;
    VOhandle tp = button_template(bits({1}));
    rect(tp, "Off_neutral.object", 260, 5, 270, 25);
    rect(tp, "Off_highlight.object", 280, 5, 290, 25);
    VOhandle ob = button(tp, &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(table(ob), 12) << "the alternative name gives the highlight picture";
    VOhandle off = (VOhandle)VOinGetData(ob)->classWords[0];
    ASSERT_NE(off, 0u);
    double box[4], offsets[4];
    VOobBox(off, box, offsets);
    EXPECT_DOUBLE_EQ(box[0], 260) << "a clone of Off_neutral.object";
}

// Setup failures: no template, a template of another class, no "Off"
// picture, no variable; each leaves the object undrawable.
TEST_F(ButtonTest, SetupFailuresAreReported)
{
    const struct {
        bool templ;
        uint32_t states;
        const char *type;
        bool variable;
        const char *message;
    } cases[] = {
        {false, bits({1, 3}), nullptr, true, "2/24 Template is required. [VNbutton]"},
        {true, bits({1, 3}), "VNtype: VNtoggle", true,
         "2/24 Supplied template is not a button template. Check VNtype.flag. [VNbutton]"},
        {true, bits({2, 3, 4}), nullptr, true, "2/22 Illegal combination of the subdrawing's names []"},
        {true, bits({1, 3}), nullptr, false, "Input object missing variable"},
    };
    for (auto &c : cases) {
        shtest::Reports reports;
        double cell = 0;
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.type)
            flags.push_back({"VNtype.flag", c.type});
        VOhandle ob = button(c.templ ? button_template(c.states, flags) : 0, c.variable ? &cell : nullptr);
        EXPECT_FALSE(draw(ob)) << c.message;
        EXPECT_TRUE(reports.saw(c.message)) << c.message;
    }
    // The right class word passes.
    double cell = 0;
    VOhandle ob = button(button_template(bits({1, 3}), {{"VNtype.flag", "VNtype: VNbutton"}}), &cell);
    EXPECT_TRUE(draw(ob));
}

// What a listening parent heard from its children: the report codes.
std::vector<int32_t> &heard()
{
    static std::vector<int32_t> codes;
    return codes;
}
int32_t listen_input(VOhandle, VUerRequest *, intptr_t label, VOhandle)
{
    heard().push_back(reinterpret_cast<const VNXmessage *>(label)->code);
    return VN_ACCEPT;
}
VNclass *listening_class(VNclass *table)
{
    VNclass *t = test_class(table);
    t->input = listen_input;
    return t;
}

// An embedded button has no variable: its value stays in the message
// record, and it reports its events and messages to the parent.
TEST_F(ButtonTest, ParentHearsTheEventsOfItsButton)
{
    heard().clear();
    VOhandle parent = input(listening_class);
    ASSERT_TRUE(draw(parent));
    VOhandle ob = button(button_template(bits({1, 3})), nullptr);
    // Set up as a child of the parent.
    vnx_embedding = VNXembedding{parent, parent, 4, 0, 0};
    bool drawn = draw(ob);
    vnx_embedding = VNXembedding{};
    ASSERT_TRUE(drawn);
    GDP *g = VOinGetGenericData(ob);
    ASSERT_EQ(g->parent, parent);
    EXPECT_EQ(VOinHandleInput(ob, nullptr, 103, 0), VN_DONE);
    EXPECT_DOUBLE_EQ(g->message.own, kOn);
    VOinHandleInput(ob, nullptr, 104, 0);
    EXPECT_DOUBLE_EQ(g->message.own, 0);
    EXPECT_EQ(heard(), (std::vector<int32_t>{103, 106, 104}));
    g->parent = 0;
}

}  // namespace
