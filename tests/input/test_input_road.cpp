// The input road end to end: a view file holding an input object of a
// small class with a rule on accept is run through TprotoInit; a button
// press handed to TprotoHandleInput reaches the class through the event
// request its setup posted (VNXDrawButton), the class answers, and the
// run loop's echo (Handle_Input_Rules) fires the accept rule, which goes
// to a second view.
#include "runtime/proto_fixture.h"

#include <string>
#include <vector>

#include <algorithm>
#include <memory>

#include "qn_registry.h"
#include "qnkit/core/core_internal.h"
#include "qn_rule.h"
#include "qnkit/input/input_internal.h"
#include "input/row_loan.h"

namespace {

const double kWindow[4] = {0, 0, 200, 100};
const PROTO_OPTIONS kOptions = {nullptr, kWindow, 0};

// What the road class saw and what it answers.
struct Road {
    std::vector<intptr_t> labels;     // labels its input method was called with
    std::vector<int32_t> echoes;      // userecho reasons
    int32_t answer = VN_ACCEPT;
    int32_t setups = 0;
};
Road &road()
{
    static Road r;
    return r;
}

constexpr int32_t kButtonLabel = 1001;

// A button-like class: its setup takes the drawing box as its area, maps
// it with the context's transform (its reference transform) and posts the
// request through VNXDrawButton; its input shows the value 1 and answers.
int32_t road_setup(VOhandle ob, VOevalCtx *ctx)
{
    road().setups++;
    SDP *s = VOinGetData(ob);
    GDP *g = VOinGetGenericData(ob);
    s->className = "VNroad";
    s->refTransform = ctx->transform ? VOxfReference(ctx->transform) : 0;
    VOhandle area = VOobReference(VOreCreate(VOptCreate('w', g->drawBox[0], g->drawBox[1], 0),
                                             VOptCreate('w', g->drawBox[2], g->drawBox[3], 0), nullptr));
    s->classWords[0] = (intptr_t)area;
    VNXDrawButton(ob, area, 0, 0, kButtonLabel, 0, 0);
    return 1;
}
void road_draw(VOhandle, VOevalCtx *) {}
void road_update(VOhandle, VOevalCtx *) {}
int32_t road_input(VOhandle ob, VUerRequest *, intptr_t label, VOhandle)
{
    road().labels.push_back(label);
    VOinGetData(ob)->shownValue = 1;
    return road().answer;
}
void road_userecho(VOhandle ob, int32_t reason, int32_t result)
{
    road().echoes.push_back(reason);
    VNXUserEcho(ob, reason, result);
}
void road_cleanup(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (VOhandle area = (VOhandle)s->classWords[0])
        VOobDereference(area);
    s->classWords[0] = 0;
    if (s->refTransform)
        VOxfDereference(s->refTransform);
    s->refTransform = 0;
}
void road_none(VOhandle) {}

VNclass *road_class(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{road_setup, road_draw, road_update, road_input, road_none, road_none, road_userecho,
                 road_cleanup, road_none};
    return t;
}
VNclassFn road_word = road_class;

// Rule events of the run loop.
enum { EV_ACCEPT_KIND = 3, EV_CANCEL_KIND = 4 };

class InputRoad : public prtest::ProtoTest {
protected:
    void SetUp() override
    {
        ProtoTest::SetUp();
        vo_in_install();
        // The class is saved and read back under the word of a native
        // class (none is defined in this system).
        wtext_ = std::make_unique<intest::RowLoan>("VNwtext", &road_word);
        road() = Road();
        // The select keys an application's start-up gives: the buttons.
        const char *old = VUerGetKeys(VUER_SELECT_KEYS);
        oldKeys_ = old ? old : "";
        hadKeys_ = old != nullptr;
        VUerPutKeys(VUER_SELECT_KEYS, "\x01\x02\x03");
    }
    void TearDown() override
    {
        ProtoTest::TearDown();
        VUerPutKeys(VUER_SELECT_KEYS, hadKeys_ ? oldKeys_.c_str() : nullptr);
        wtext_.reset();
    }

    // The first view: an input object of the road class over 40..100 x
    // 30..80 with a rule of the event kind going to the second view.
    std::string views(int32_t event)
    {
        VIEW *second = view();
        box(second, 0, 0, 50, 50, "other");
        second_ = save(second, "second.vw");
        VIEW *first = view();
        VOhandle ob = VOinCreate(VOptCreate('w', 40, 30, 0), VOptCreate('w', 100, 80, 0), nullptr);
        EXPECT_NE(ob, 0u);
        VOinTechnique(ob, VOitCreate(road_class, 0));
        VOdrObAdd(TviGetDrawing(first), ob);
        rule(ob, event, prtest::AC_GOTO, second_);
        return save(first, "first.vw");
    }
    // A press of button 1 at a drawing point of the current view.
    int32_t press(PROTO_ENV *env, double x, double y)
    {
        ProtoView *cur = proto_current(env);
        double in[2] = {x, y}, out[2] = {0, 0};
        TdpWorldToScreen(cur->drawport, in, out);
        GRwindow_event e = lptest::event_of(V_BUTTONPRESS, out[0], out[1], devnum(VOscCurrent()));
        e.button = 1;
        VOhandle lo = location();
        VOloWinEventSetup(lo, &e, TdpGetVpObject(cur->drawport));
        return TprotoHandleInput(env, lo);
    }
    // The view the loop shows now.
    static bool showing(PROTO_ENV *env, const std::string &file)
    {
        return proto_cached(env, file.c_str()) == proto_current(env);
    }

    std::unique_ptr<intest::RowLoan> wtext_;  // the row's own word comes back at the end
    std::string second_;
    std::string oldKeys_;
    bool hadKeys_ = false;
};

TEST_F(InputRoad, AcceptFromTheClassFiresTheAcceptRule)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string first = views(EV_ACCEPT_KIND);
    PROTO_ENV *env = start(sc, first, 1, &kOptions);
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(showing(env, first));
    EXPECT_EQ(road().setups, 1) << "the view's input object is set up when drawn";
    // The loop put its echo on the technique of the object read back.
    ProtoView *cur = proto_current(env);
    VOhandle ob = 0;
    VOdrTraverse(TviGetDrawing(cur->view), [](VOhandle o, intptr_t a) -> int32_t {
        if (VOobType(o) == VO_INPUT) {
            *reinterpret_cast<VOhandle *>(a) = o;
            return 1;
        }
        return 0;
    }, (intptr_t)&ob);
    ASSERT_NE(ob, 0u);
    EXPECT_EQ(VOitGetInteraction(VOinTechnique(ob, VO_UNSET_COLOR)), &road_class);
    EXPECT_NE(VOinGetGenericData(ob), nullptr) << "set up";
    EXPECT_EQ(VOinIsDrawn(ob), 1);
    EXPECT_EQ(VOitGetEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), nullptr, nullptr),
              &Handle_Input_Rules);

    // A press outside the object does not reach the class.
    press(env, 150, 90);
    EXPECT_TRUE(road().labels.empty());
    EXPECT_TRUE(showing(env, first));

    EXPECT_EQ(press(env, 70, 50), 1);
    ASSERT_EQ(road().labels.size(), 1u);
    EXPECT_EQ(road().labels[0], kButtonLabel);
    EXPECT_NE(std::find(road().echoes.begin(), road().echoes.end(), 1), road().echoes.end())
        << "the input echo (reason 1) ran";
    EXPECT_TRUE(showing(env, second_)) << "the accept rule went to the second view";
}

TEST_F(InputRoad, OnlyTheAnswerTheRuleWaitsForFiresIt)
{
    const struct {
        int32_t event;
        int32_t answer;
        bool goes;
    } cases[] = {
        {EV_ACCEPT_KIND, VN_ACCEPT, true},
        {EV_ACCEPT_KIND, VN_CANCEL, false},
        {EV_ACCEPT_KIND, 0, false},
        {EV_ACCEPT_KIND, VN_ACCEPT | VN_DONE, true},
        {EV_CANCEL_KIND, VN_CANCEL, true},
        {EV_CANCEL_KIND, VN_ACCEPT, false},
    };
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    for (auto &c : cases) {
        std::string first = views(c.event);
        PROTO_ENV *env = start(sc, first, 1, &kOptions);
        ASSERT_NE(env, nullptr);
        road().labels.clear();
        road().answer = c.answer;
        press(env, 70, 50);
        EXPECT_EQ(road().labels.size(), 1u) << c.event << "/" << c.answer;
        EXPECT_EQ(showing(env, second_), c.goes) << c.event << "/" << c.answer;
        end(env);
    }
}

}  // namespace
