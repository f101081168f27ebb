// The message list VDmessage: the word is registered; a text repeated is
// shown once; with 5 slots the pane keeps the 5 newest messages; without a
// scroll variable, and with a negative scroll value, the newest message
// sits on the bottom row, while a positive one shows the pane from that
// line; a group without text variables sets up without a text area and
// draws its background and title only; the size variable gives the
// character size (2 when it is not finite or rounds below 1); a scroll
// value that is not finite counts as absent; the message method warns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_msglist.h"
#include "qnkit/formatters/msglist_internal.h"

namespace {

using namespace fxt;

class MessageTest : public FormatterTest {
protected:
    // A message list of `slots` slots with one text variable reading text_
    // and `numbers` numeric variables (scroll, size) reading values_.
    QN_DATAGROUP *messages(int slots, int numbers)
    {
        QN_DATAGROUP *dg = graph(VDmessage, 0, slots, 0);
        VDP *vd = VPvdcreate(&text_, 9);
        VPvd_accmode(vd, 1);
        VPdgvdadd(dg, vd);
        values_.assign(10, 0.0);
        for (int i = 0; i < numbers; i++) {
            VDP *n = VPvdcreate(&values_[i], 8);
            VPvd_drange(n, -100, 100);
            VPdgvdadd(dg, n);
        }
        return dg;
    }
    void say(QN_DATAGROUP *dg, const std::string &text)
    {
        current_ = text;
        text_ = current_.c_str();
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    // The rows of the text area, blanks stripped at the right.
    std::vector<std::string> rows(QN_DATAGROUP *dg)
    {
        std::vector<std::string> out;
        VUta a = vd_message_area(dg);
        if (!a)
            return out;
        std::vector<char> buf((size_t)a->columns + 1);
        for (int r = 0; r < a->rows; r++) {
            VUtaPos pos{(int16_t)r, 0};
            VUtaGetString(a, buf.data(), nullptr, &pos, a->columns);
            std::string s(buf.data());
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    std::vector<std::string> nonblank(QN_DATAGROUP *dg)
    {
        std::vector<std::string> out;
        for (const std::string &r : rows(dg))
            if (!r.empty())
                out.push_back(r);
        return out;
    }
    const char *text_ = "";
    std::string current_;
};

TEST_F(MessageTest, WordIsRegisteredAndTheMessageMethodWarns)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDmessage", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDmessage));
    VDformatter t{};
    EXPECT_EQ(VDmessageFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDmessageSetup);
    QN_DATAGROUP *dg = messages(5, 0);
    EXPECT_EQ(VDmessageMessage(dg, 1, 0, 0), 0);
    EXPECT_TRUE(reports.empty()) << "not set up: no warning";
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VDmessageMessage(dg, 1, 0, 0), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDmessage]"));
    EXPECT_EQ(VDmessageCleanup(nullptr), 0);
}

TEST_F(MessageTest, RepeatsShowOnceAndFiveSlotsKeepTheFiveNewest)
{
    QN_DATAGROUP *dg = messages(5, 0);
    ASSERT_TRUE(start(dg));
    ASSERT_NE(vd_message_area(dg), nullptr);
    ASSERT_GE(vd_message_area(dg)->rows, 5);
    say(dg, "one");
    say(dg, "one");
    EXPECT_EQ(nonblank(dg), (std::vector<std::string>{"one"}));
    // The same text again takes no data but answers 1.
    EXPECT_EQ(VPdgtakedata(dg), 1);
    for (const char *m : {"two", "three", "four", "five", "six", "seven"})
        say(dg, m);
    EXPECT_EQ(nonblank(dg), (std::vector<std::string>{"three", "four", "five", "six", "seven"}));
}

TEST_F(MessageTest, ScrollValuesAnchorAtTheBottomOrShowFromALine)
{
    QN_DATAGROUP *dg = messages(40, 1);
    ASSERT_TRUE(start(dg));
    ASSERT_NE(vd_message_area(dg), nullptr);
    const int n = vd_message_area(dg)->rows + 3;
    values_[0] = -1;
    for (int i = 1; i <= n; i++)
        say(dg, "m" + std::to_string(i));
    EXPECT_EQ(rows(dg).back(), "m" + std::to_string(n)) << "negative: the newest on the bottom row";
    values_[0] = 2;
    say(dg, "last");
    EXPECT_EQ(rows(dg).front(), "m2") << "shown from line 2";
    values_[0] = std::numeric_limits<double>::quiet_NaN();
    say(dg, "after");
    EXPECT_EQ(rows(dg).back(), "after") << "not finite: as without a scroll variable";
}

TEST_F(MessageTest, WithoutAScrollVariableTheNewestIsOnTheBottomRow)
{
    QN_DATAGROUP *dg = messages(40, 0);
    ASSERT_TRUE(start(dg));
    ASSERT_NE(vd_message_area(dg), nullptr);
    const int n = vd_message_area(dg)->rows + 2;
    for (int i = 1; i <= n; i++)
        say(dg, "m" + std::to_string(i));
    EXPECT_EQ(rows(dg).back(), "m" + std::to_string(n));
    EXPECT_EQ(rows(dg).front(), "m3");
}

TEST_F(MessageTest, TheSizeVariableGivesTheCharacterSize)
{
    const struct {
        double size;
        int32_t expected;
    } cases[] = {{3, 3}, {1.4, 1}, {0.2, 2}, {-5, 2}, {std::numeric_limits<double>::quiet_NaN(), 2},
                 {std::numeric_limits<double>::infinity(), 2}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = messages(5, 2);
        values_[1] = c.size;
        ASSERT_EQ(VPdgsetup(dg), 1);
        int32_t size = 0;
        ASSERT_EQ(VDmessageQuery(dg, V_Q_TITLECHARSIZE, 0, &size), 1);
        EXPECT_EQ(size, c.expected) << c.size;
    }
}

TEST_F(MessageTest, WithoutTextVariablesOnlyBackgroundAndTitle)
{
    QN_DATAGROUP *dg = graph(VDmessage, 1, 5, 0);
    VPdgtitle(dg, "Log");
    gcall::Recording rec;
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(vd_message_area(dg), nullptr);
    std::string drawn;
    for (const gcall::Call &c : rec.of(GR_OP_TEXT))
        drawn += c.text;
    EXPECT_EQ(drawn, "Log");
    EXPECT_GT(count(kPixWhite), 0) << "the background";
    rec.clear();
    frame(dg, {5});
    EXPECT_EQ(rec.count(GR_OP_TEXT), 0u);
}

TEST_F(MessageTest, QueryThreeAnswersTheTextAreaRectangle)
{
    QN_DATAGROUP *dg = messages(5, 0);
    double b[4];
    EXPECT_EQ(VDmessageQuery(dg, V_Q_TITLETEXTBOX, 0, b), 0) << "no record";
    ASSERT_TRUE(start(dg));
    double expected[4];
    ASSERT_NE(vd_message_area(dg), nullptr);
    VUtaBox(vd_message_area(dg), expected);
    ASSERT_EQ(VDmessageQuery(dg, V_Q_TITLETEXTBOX, 0, b), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(b[i], expected[i]);
    EXPECT_GT(b[2], b[0]);
    uint8_t clip = 0;
    EXPECT_EQ(VDmessageQuery(dg, V_Q_CLIPPING, 0, &clip), 1);
    EXPECT_EQ(clip, 1);
    reports.clear();
    EXPECT_EQ(VDmessageQuery(dg, V_Q_DATABOX, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDmessage]"));
}

}  // namespace
