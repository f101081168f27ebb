// The title and text graphs VDtitle and VDtext: both words fill the same
// methods and are linked by the shipped table ("Title", "Text"); the text
// is fitted at the largest of the sizes 4, 3, 2, 1 that holds it and drawn
// at size 1 when none does; an unchanged text in an unchanged colour is
// redrawn on selectors 0 and 2 but not 1; a numeric second variable colours
// it through its thresholds; a second text variable warns; the title is
// drawn at 2 x 2 when it fits there, else at 1 x 1; the queries answer the
// text box, the fitted box and the size.
#include <gtest/gtest.h>

#include <string>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_tablefile.h"
#include "qn_textgraph.h"

namespace {

using namespace fxt;

class TextGraphTest : public FormatterTest {
protected:
    // Appends a text variable reading *text (indirect access).
    void add_text(QN_DATAGROUP *dg, const char **text)
    {
        VDP *vd = VPvdcreate(text, 9);
        VPvd_accmode(vd, 1);
        VPvdclrndx(vd, kRed);
        VPdgvdadd(dg, vd);
    }
    // The texts drawn since the recording began (or was cleared).
    std::string drawn(const gcall::Recording &rec) const
    {
        std::string s;
        for (const gcall::Call &c : rec.of(GR_OP_TEXT))
            s += c.text;
        return s;
    }
    void take_and_draw(QN_DATAGROUP *dg, int sel)
    {
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, sel), 1);
    }
    const char *text_ = "HELLO";
};

TEST_F(TextGraphTest, BothWordsFillTheSameMethodsAndAreLinked)
{
    for (VDbuilder *w : {&VDtitle, &VDtext}) {
        VDformatter t{};
        EXPECT_EQ((*w)(&t), &t);
        EXPECT_EQ(t.setup, VDtextSetup);
        EXPECT_EQ(t.drdata, VDtextDrData);
        EXPECT_EQ(t.cleanup, VDtextCleanup);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
        EXPECT_NE((*w)(nullptr), nullptr);
    }
    for (const char *name : {"VDtitle", "VDtext"}) {
        void *f = nullptr;
        EXPECT_EQ(VIgetExtGraph(name, &f), 1) << name;
    }
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    EXPECT_FALSE(saw("Display Format Not Linked [Text]"));
    EXPECT_FALSE(saw("Display Format Not Linked [Title]"));
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(VDtextCleanup(nullptr), 0);
}

TEST_F(TextGraphTest, UnchangedTextIsRedrawnOnSelectorsZeroAndTwoOnly)
{
    QN_DATAGROUP *dg = graph(VDtext, 0, 1, 0);
    add_text(dg, &text_);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take_and_draw(dg, 1);
    EXPECT_EQ(drawn(rec), "HELLO");
    EXPECT_GT(count(kPixRed), 0);
    int32_t size = 0;
    ASSERT_EQ(VDtextQuery(dg, V_Q_TITLECHARSIZE, 0, &size), 1);
    EXPECT_EQ(size, 4) << "a short text fits at the largest size";
    const struct {
        int sel;
        bool redrawn;
    } cases[] = {{1, false}, {0, true}, {2, true}};
    for (const auto &c : cases) {
        rec.clear();
        if (c.sel == 2)
            ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
        else
            take_and_draw(dg, c.sel);
        EXPECT_EQ(drawn(rec).empty(), !c.redrawn) << "selector " << c.sel;
    }
    // A new text is drawn on selector 1.
    text_ = "WORLD";
    rec.clear();
    take_and_draw(dg, 1);
    EXPECT_EQ(drawn(rec), "WORLD");
}

TEST_F(TextGraphTest, TooLongATextIsStillDrawnAtSizeOne)
{
    std::string longText;
    for (int i = 0; i < 200; i++)
        longText += "WORD ";
    text_ = longText.c_str();
    QN_DATAGROUP *dg = graph(VDtext, 0, 1, 0);
    add_text(dg, &text_);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take_and_draw(dg, 1);
    int32_t size = 0;
    ASSERT_EQ(VDtextQuery(dg, V_Q_TITLECHARSIZE, 0, &size), 1);
    EXPECT_EQ(size, 1);
    EXPECT_FALSE(drawn(rec).empty()) << "drawn although it does not fit";
}

TEST_F(TextGraphTest, ANumericSecondVariableColoursTheText)
{
    QN_DATAGROUP *dg = graph(VDtext, 0, 1, 0);
    add_text(dg, &text_);
    values_.assign(10, 0.0);
    VDP *num = VPvdcreate(&values_[0], 8);
    VPvd_drange(num, 0, 100);
    const VIctt table[2] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(num, 2, table);
    VPdgvdadd(dg, num);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    values_[0] = 10;
    take_and_draw(dg, 1);
    ASSERT_FALSE(rec.of(GR_OP_TEXT).empty());
    EXPECT_EQ(rec.of(GR_OP_TEXT).back().color, kPixRed);
    // Same text, new colour: drawn again on selector 1.
    rec.clear();
    values_[0] = 90;
    take_and_draw(dg, 1);
    ASSERT_FALSE(rec.of(GR_OP_TEXT).empty());
    EXPECT_EQ(rec.of(GR_OP_TEXT).back().color, kPixGreen);
}

TEST_F(TextGraphTest, ASecondTextVariableWarnsAndIsIgnored)
{
    QN_DATAGROUP *dg = graph(VDtext, 0, 1, 0);
    const char *other = "OTHER";
    add_text(dg, &text_);
    add_text(dg, &other);
    ASSERT_TRUE(start(dg));
    EXPECT_TRUE(saw("1/6 More text variables than the graph type can handle; extra ones ignored. [VDtext]"));
    gcall::Recording rec;
    take_and_draw(dg, 1);
    EXPECT_EQ(drawn(rec), "HELLO");
}

TEST_F(TextGraphTest, TitleAloneAtTwoByTwoWhenItFitsElseOneByOne)
{
    const struct {
        const char *title;
        int size;
    } cases[] = {{"Temp", 2}, {"A title much too long for two by two characters in this box", 1}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDtext, 1, 1, 0);
        dg->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
        VPdgtitle(dg, c.title);
        // In the hardware font, so the character size decides.
        VPdgtitlefont(dg, nullptr);
        dg->vp[3] = 40.0f / H;
        gcall::Recording rec;
        ASSERT_TRUE(start(dg));
        int last = 0;
        std::string title;
        for (const gcall::Call &call : gcall::calls) {
            if (call.code == GR_OP_CH_SIZE)
                last = call.value[0];
            else if (call.code == GR_OP_TEXT && title.empty()) {
                title = call.text;
                EXPECT_EQ(last, c.size) << c.title;
            }
        }
        EXPECT_FALSE(title.empty()) << c.title;
        // No text variable: only background, frame and title; the text box
        // lies under the title.
        double b[4], vp[4];
        VGdgscreenvp(dg, vp);
        ASSERT_EQ(VDtextQuery(dg, V_Q_DATABOX, 0, b), 1);
        EXPECT_LT(b[3], vp[3] - 1);
        EXPECT_DOUBLE_EQ(b[1], vp[1] + 1);
        const size_t titleLines = rec.count(GR_OP_TEXT);
        frame(dg, {5});
        EXPECT_EQ(rec.count(GR_OP_TEXT), titleLines) << "nothing but the title";
    }
}

TEST_F(TextGraphTest, QueriesNeedARecordAndWarnOnUnknownFlags)
{
    QN_DATAGROUP *dg = graph(VDtext, 0, 1, 0);
    add_text(dg, &text_);
    double b[4];
    EXPECT_EQ(VDtextQuery(dg, V_Q_DATABOX, 0, b), 0) << "no record before setup";
    ASSERT_TRUE(start(dg));
    frame(dg, {});
    double fitted[4] = {0, 0, 0, 0};
    ASSERT_EQ(VDtextQuery(dg, V_Q_TITLETEXTBOX, 0, fitted), 1);
    EXPECT_GT(fitted[2], fitted[0]) << "the fitted box holds the text drawn";
    uint8_t clip = 0;
    EXPECT_EQ(VDtextQuery(dg, V_Q_CLIPPING, 0, &clip), 1);
    EXPECT_EQ(clip, 1);
    reports.clear();
    EXPECT_EQ(VDtextQuery(dg, V_Q_SLOTSIZE, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDtext]"));
}

}  // namespace
