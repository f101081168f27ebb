// The null class on a headless window screen: the words that hold it, a
// technique of an unregistered interaction read back as the null class,
// its caption and frame, the frame alone on a small box, input that
// changes nothing, and the native-widget entries that do nothing.
#include "input_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_deque.h"
#include "qn_rectangle.h"
#include "qn_transform.h"
#include "qn_vtext.h"
#include "qn_graphics.h"
#include "qn_nullclass.h"
#include "qn_vtext.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

// The codes of the drawing operations while the log hook is on.
std::vector<int32_t> &drawn()
{
    static std::vector<int32_t> codes;
    return codes;
}
void log_ops(const GRlogRecord *r)
{
    drawn().push_back(r->code);
}

struct NamedWord {
    const char *name;
    VNclassFn *word;
};
const NamedWord kWords[] = {
    {"VNnull", &VNnull},
    {"VNwcheck", &VNwcheck},   {"VNmcheck", &VNmcheck},   {"VNolcheck", &VNolcheck},
    {"VNwtoggle", &VNwtoggle}, {"VNmtoggle", &VNmtoggle}, {"VNoltoggle", &VNoltoggle},
    {"VNwmenu", &VNwmenu},     {"VNmmenu", &VNmmenu},     {"VNolmenu", &VNolmenu},
    {"VNwradio", &VNwradio},   {"VNmradio", &VNmradio},   {"VNolradio", &VNolradio},
    {"VNwslider", &VNwslider}, {"VNmslider", &VNmslider}, {"VNolslider", &VNolslider},
    {"VNwtext", &VNwtext},     {"VNmtext", &VNmtext},     {"VNoltext", &VNoltext},
};

class NullTest : public InputTest {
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
        drawn().clear();
    }
    void TearDown() override
    {
        GRsetLogHook(nullptr);
        for (VOhandle ob : held_)
            VOinReset(ob);
        InputTest::TearDown();
        EXPECT_EQ(live(), parts_) << "deques, rectangles, vector texts and transforms left";
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }
    // The operations of drawing the object once more (mode 1).
    std::vector<int32_t> redraw(VOhandle ob)
    {
        drawn().clear();
        GRsetLogHook(log_ops);
        VOinEval(ob, 1, &ctx_, nullptr);
        GRsetLogHook(nullptr);
        return drawn();
    }
    VOhandle screen_ = 0;
    std::vector<int32_t> parts_;
};

TEST_F(NullTest, NativeWordsHoldTheNullClass)
{
    for (const NamedWord &w : kWords) {
        EXPECT_EQ(*w.word, &VNnullClass) << w.name;
        void *value = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &value), 1) << w.name;
        EXPECT_EQ(reinterpret_cast<VNclassFn>(value), &VNnullClass) << w.name << " is registered";
    }
    const VNclass *t = VNnullClass(nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->setup, &VNnullSetup);
    EXPECT_NE(t->input, nullptr) << "an input method: not a native class to the protocol";
}

// A technique saved under an interaction name that is not registered
// when it is read reads back as the null class and shows the caption. The
// name is lent for the save by a row of the name table, cleared for the
// read and given back afterwards.
TEST_F(NullTest, UnregisteredInteractionReadsBackAsNull)
{
    static VNclassFn lent = test_class;
    const char *name = "VNpalette";
    void *before = nullptr;
    VIgetExtGraph(name, &before);
    ASSERT_EQ(VI_register_builtin_graph(name, &lent), 1);
    VOhandle t = VOitReference(VOitCreate(test_class, 0));
    std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { VOitSave(t, sm); });
    VOitDereference(t);
    VI_register_builtin_graph(name, nullptr);
    ASSERT_FALSE(bytes.empty());
    VOhandle sm = VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
    ASSERT_NE(sm, 0u);
    VOhandle back = VOitRetrieve(sm);
    VOsmClose(sm);
    // The row's own word again (the class's, when it is linked).
    static VNclassFn restored;
    restored = reinterpret_cast<VNclassFn>(before);
    VI_register_builtin_graph(name, before ? &restored : nullptr);
    ASSERT_NE(back, 0u);
    EXPECT_EQ(VOitGetInteraction(back), &VNnullClass);
    VOhandle ob = input(nullptr);
    VOinTechnique(ob, back);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    EXPECT_STREQ(s->className, "VNnull");
    ASSERT_NE(s->caption, 0u);
    EXPECT_STREQ(VOvtGetString(s->caption), "Null Input Object");
    EXPECT_FALSE(redraw(ob).empty());
}

// The caption: centred, italic, fitted to the box and then narrowed to
// half its width factor and a quarter of its height factor.
TEST_F(NullTest, CaptionIsAFittedItalicText)
{
    VOhandle ob = input(VNnullClass, 10, 10, 110, 60);
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    ASSERT_EQ(s->collapsed, 0);
    ASSERT_NE(s->caption, 0u);
    VOattr a;
    VOuAtInit(&a);
    VOvtAtGet(s->caption, &a);
    EXPECT_STREQ(a.vectorFont, "italic.vf");
    EXPECT_EQ(a.textPosition, 16);
    // Fitting the text again with its factors doubled and quadrupled gives
    // back about the same factors (to the stroke box's rounding): it was
    // fitted before being narrowed.
    VOattr wide;
    VOuAtInit(&wide);
    wide.textWidth = a.textWidth * 2;
    wide.textHeight = a.textHeight * 4;
    VOhandle copy = VOvtReference(VOvtClone(s->caption));
    VOvtAtSet(copy, &wide);
    double box[4] = {10, 10, 110, 60};
    float sx = 0, sy = 0;
    VOvtFitRect(copy, box, &sx, &sy, nullptr);
    VOvtDereference(copy);
    EXPECT_NEAR(sx, a.textWidth * 2, 0.03 * std::abs(a.textWidth * 2));
    EXPECT_NEAR(sy, a.textHeight * 4, 0.03 * std::abs(a.textHeight * 4));
    // Its box lies inside the object's box.
    double tb[4], pb[4];
    VOvtBox(s->caption, tb, pb);
    EXPECT_GE(tb[0], 10 - 1);
    EXPECT_LE(tb[2], 110 + 1);
    EXPECT_NEAR((tb[0] + tb[2]) / 2, 60, 2);
    EXPECT_NEAR((tb[1] + tb[3]) / 2, 35, 2);
}

// A box at most 4 units wide or high gets no caption: it draws only the
// frame, which every null object draws.
TEST_F(NullTest, SmallBoxDrawsOnlyTheFrame)
{
    VOhandle big = input(VNnullClass, 10, 10, 110, 60);
    ASSERT_TRUE(draw(big));
    std::vector<int32_t> full = redraw(big);
    const struct {
        double x1, y1;
        bool collapsed;
    } cases[] = {{14, 60, true}, {110, 14, true}, {14, 14, true}, {15, 15, false}};
    for (auto &c : cases) {
        VOhandle ob = input(VNnullClass, 10, 10, c.x1, c.y1);
        ASSERT_TRUE(draw(ob)) << "always drawable";
        SDP *s = VOinGetData(ob);
        EXPECT_EQ(s->collapsed, c.collapsed ? 1 : 0) << c.x1 << "x" << c.y1;
        EXPECT_EQ(s->caption == 0, c.collapsed) << c.x1 << "x" << c.y1;
        if (c.collapsed) {
            std::vector<int32_t> frame = redraw(ob);
            EXPECT_FALSE(frame.empty()) << "the frame is drawn";
            EXPECT_LT(frame.size(), full.size()) << "but no caption";
        }
    }
}

// Input reaches the null class and changes nothing: the answer is 0 and
// the echo function hears nothing.
TEST_F(NullTest, InputChangesNothingAndAnswersZero)
{
    VOhandle ob = input(VNnullClass);
    ASSERT_TRUE(draw(ob));
    VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
    SDP *s = VOinGetData(ob);
    s->value = 3;
    s->shownValue = 4;
    echoes().clear();
    for (int32_t label : {0, 1, 103, 1001})
        EXPECT_EQ(VOinHandleInput(ob, nullptr, label, 0), 0) << label;
    EXPECT_TRUE(echoes().empty());
    EXPECT_DOUBLE_EQ(s->value, 3);
    EXPECT_DOUBLE_EQ(s->shownValue, 4);
    EXPECT_EQ(VOinIsDrawn(ob), 1);
    // Data updates run through the empty methods.
    EXPECT_EQ(VOinEval(ob, 17, &ctx_, nullptr), 1);
    EXPECT_TRUE(echoes().empty());
}

TEST_F(NullTest, NativeWidgetEntriesDoNothing)
{
    EXPECT_EQ(VNXArrowButtonCreate(1, 2, 3), 0);
    EXPECT_EQ(VNXButtonCreate(1, "label"), 0);
    EXPECT_EQ(VNXButtonSetLabel(1, "label"), 0);
    EXPECT_EQ(VNXLabelCreate(1, "label"), 0);
    EXPECT_EQ(VNXLabelSetLabel(1, "label"), 0);
    EXPECT_EQ(VNXLayoutCreate(0, 0, 10, 10), 0);
    EXPECT_EQ(VNXLayoutDestroy(1), 0);
    EXPECT_EQ(VNXLayoutHide(1), 0);
    EXPECT_EQ(VNXLayoutShow(1), 0);
    EXPECT_EQ(VNXSliderCreate(1, 0.0, 1.0), 0);
    EXPECT_EQ(VNXSliderGetValue(1), 0);
    EXPECT_EQ(VNXSliderSetValue(1, 0.5), 0);
    EXPECT_EQ(VNXTextCreate(1, "text"), 0);
    EXPECT_EQ(VNXTextGetValue(1), 0);
    EXPECT_EQ(VNXSetSensitive(1, 1), 0);
    EXPECT_EQ(VNXTextSetValue(1, "text"), 0);
    EXPECT_EQ(VNXToggleCreate(1, "label", 0), 0);
    EXPECT_EQ(VNXToggleSetState(1, 1), 0);
}

}  // namespace
