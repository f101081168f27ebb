// The dials on the headless "X" device and on a metafile: the words are
// registered and fill their tables; the half dial's needle stands straight
// up at mid range and moves clockwise with the value, moved needles are
// erased in the background colour while needles that stay are drawn again
// without erasing; five needles need a needle length of 25; the
// full-circle dials turn a short needle once and a long one ten times over
// the power of ten covering the range (also for an empty range) and
// redraw only when the normalised value changes; and the queries answer
// the family's flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "formatter_fixture.h"
#include "qn_dial.h"
#include "qn_readout.h"
#include "qn_utility.h"

namespace {

using namespace fxt;

// The geometry the dial's setup gives a cell of sw x sh without value
// labels and without value tick marks.
struct HalfDial {
    int cx, cy, radius, needle;
};
HalfDial half_dial(double sw, double sh)
{
    HalfDial d;
    d.cx = (int)std::trunc(sw / 2);
    d.radius = (int)std::trunc(std::min<double>(d.cx, sh - 3) - 1);
    d.cy = (int)std::trunc(std::max<double>(3, (sh - d.radius) / 2));
    d.needle = d.radius - 1;
    return d;
}

// The geometry of a full-circle dial's cell without value labels.
struct FullDial {
    int cx, cy, radius, shortNeedle, longNeedle;
};
FullDial full_dial(double sw, double sh)
{
    FullDial d;
    d.cx = (int)std::trunc(sw / 2);
    d.cy = (int)std::trunc(sh / 2);
    d.radius = (int)std::trunc(std::min<double>(d.cx, sh - d.cy) - 1);
    d.cy = std::max(d.cy, (int)std::trunc((sh - d.radius) / 2));
    d.longNeedle = d.radius - 2;
    d.shortNeedle = d.longNeedle - 10;
    return d;
}

class DialTest : public FormatterTest {
protected:
    // The centre of element (0, 0) of a set-up half dial.
    void centre(QN_DATAGROUP *dg, int *x, int *y, HalfDial *geometry = nullptr)
    {
        double b[4], s[2];
        box(dg, b, s);
        HalfDial d = half_dial(s[0], s[1]);
        *x = (int)b[0] + d.cx;
        *y = (int)b[1] + d.cy;
        if (geometry)
            *geometry = d;
    }
};

TEST_F(DialTest, WordsAreRegisteredAndFillTheirTables)
{
    const struct {
        const char *name;
        VDbuilder *word;
        VDgroupFn setup;
        VDcleanupFn cleanup;
    } words[] = {{"VDdial", &VDdial, VDdialSetup, VDdialCleanup},
                 {"VDdial360", &VDdial360, VDdial360Setup, VDdial360Cleanup},
                 {"VDalt12", &VDalt12, VDdial360Setup, VDdial360Cleanup},
                 {"VDdigits", &VDdigits, VDdigitsSetup, VDdigitsCleanup}};
    for (const auto &w : words) {
        void *f = nullptr;
        // The graph-name table has no row for the altimeter word yet.
        if (std::string(w.name) != "VDalt12") {
            ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
            EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        }
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.reserved, nullptr);
        EXPECT_EQ(t.setup, w.setup) << w.name;
        EXPECT_EQ(t.cleanup, w.cleanup) << w.name;
        EXPECT_NE(t.query, nullptr);
        EXPECT_NE(t.drcontext, nullptr);
        EXPECT_NE(t.drdata, nullptr);
        EXPECT_NE(t.takedata, nullptr);
        EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
}

// ---- The half dial ----

TEST_F(DialTest, NeedleStandsUpAtMidRangeAndTurnsClockwise)
{
    QN_DATAGROUP *dg = graph(VDdial, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    int x, y;
    HalfDial d;
    centre(dg, &x, &y, &d);
    ASSERT_GT(d.needle, 10);
    const int half = d.needle / 2;
    frame(dg, {50});
    // Straight up, two pixels wide (the second line one pixel left).
    EXPECT_EQ(at(x, y + half), kPixRed);
    EXPECT_EQ(at(x - 1, y + half), kPixRed);
    EXPECT_NE(at(x + half, y), kPixRed);
    EXPECT_NE(at(x - half, y), kPixRed);

    // The range high lies at the right end: the old needle is gone.
    frame(dg, {100});
    EXPECT_EQ(at(x + half, y), kPixRed);
    EXPECT_EQ(at(x, y + half), kPixWhite) << "the moved needle is erased in the background colour";
    // The range low lies at the left end.
    frame(dg, {0});
    EXPECT_EQ(at(x - half, y), kPixRed);
    EXPECT_EQ(at(x + half, y), kPixWhite);
}

TEST_F(DialTest, FurtherNeedlesAreFivePixelsShorter)
{
    QN_DATAGROUP *dg = graph(VDdial, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    int x, y;
    HalfDial d;
    centre(dg, &x, &y, &d);
    // Both straight up: the green one is drawn last and 5 pixels shorter,
    // so the red one shows only in its last 5 pixels.
    frame(dg, {50, 50});
    EXPECT_EQ(at(x, y + d.needle - 7), kPixGreen);
    EXPECT_EQ(at(x, y + d.needle - 2), kPixRed);
    EXPECT_NE(at(x, y + d.needle - 3), kPixGreen);
}

TEST_F(DialTest, FiveNeedlesNeedALengthOf25)
{
    // Find the viewport heights whose cells give needle lengths 25 and 24
    // (one variable always fits), then ask five variables of both.
    int heightFor[2] = {0, 0};
    for (int h = 20; h <= 100 && (!heightFor[0] || !heightFor[1]); h++) {
        QN_DATAGROUP *dg = graph(VDdial, 1, 1, 0);
        dg->vp[1] = 10.0f / H;
        dg->vp[3] = (10.0f + h) / H;
        if (!start(dg))
            continue;
        double b[4], s[2];
        box(dg, b, s);
        const int needle = half_dial(s[0], s[1]).needle;
        if (needle == 25 && !heightFor[0])
            heightFor[0] = h;
        if (needle == 24 && !heightFor[1])
            heightFor[1] = h;
    }
    ASSERT_TRUE(heightFor[0] && heightFor[1]) << "no viewport gives needles of 24 and 25";
    for (int k = 0; k < 2; k++) {
        reports.clear();
        QN_DATAGROUP *dg = graph(VDdial, 5, 1, 0);
        dg->vp[1] = 10.0f / H;
        dg->vp[3] = (10.0f + heightFor[k]) / H;
        EXPECT_EQ(VPdgsetup(dg), k == 0 ? 1 : 0) << "needle length " << 25 - k;
        EXPECT_EQ(saw("2/15 Graph too small to display. [VDdial]"), k == 1);
        if (k == 1) {
            EXPECT_EQ(VGdgdfdata(dg), nullptr) << "the failed setup keeps no record";
        }
    }
}

TEST_F(DialTest, ValueLabelsThatDoNotFitAreDroppedWithAWarning)
{
    QN_DATAGROUP *dg = graph(VDdial, 5, 1, 0);
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    dg->vp[3] = 70.0f / H;    // 60 pixels: no room for a column of five labels
    ASSERT_TRUE(start(dg));
    EXPECT_TRUE(saw("1/15 Graph too small: value labels not displayed. [VDdial]"));
}

TEST_F(DialTest, QueriesAnswerTheFamilyFlags)
{
    QN_DATAGROUP *dg = graph(VDdial, 1, 1, 0);
    EXPECT_EQ(VDdialQuery(nullptr, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
    EXPECT_EQ(VDdialQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1) << "17 answers before setup";
    double b[4] = {0, 0, 0, 0};
    EXPECT_EQ(VDdialQuery(dg, V_Q_DATABOX, 0, b), 0) << "no record yet";
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VDdialQuery(dg, V_Q_DATABOX, 0, b), 1);
    EXPECT_GT(b[2], b[0]);
    uint8_t clipping = 0;
    EXPECT_EQ(VDdialQuery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    reports.clear();
    EXPECT_EQ(VDdialQuery(dg, 18, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag.  [VDdial]")) << "the message keeps its trailing blank";
    reports.clear();
    EXPECT_EQ(VDdial360Query(dg, 18, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag.  [VDdial360]"));
}

// ---- The half dial on a metafile: what is erased ----

class DialMetafileTest : public DialTest {
protected:
    void SetUp() override
    {
        DialTest::SetUp();
        std::string description = dir_.file("dial.desc");
        // 320 x 200, eight colours (0 black, 1 red, 2 green, 7 white).
        mftest::write_file(description, "320 200 8\n8\n0 0 0\n255 0 0\n0 255 0\n255 255 0\n0 0 255\n"
                                        "255 0 255\n0 255 255\n255 255 255\n4\n6 8\n8 12\n12 16\n16 24\n");
        path_ = dir_.file("dial.mf");
        mf_ = VUopendevice(("METAFILE:A:" + description + ":O" + path_).c_str());
        ASSERT_GE(mf_, 1);
    }
    void TearDown() override
    {
        for (QN_DATAGROUP *dg : mine_)
            VPdgdfreset(dg);
        VUclosedevice(mf_);
        DialTest::TearDown();
    }
    QN_DATAGROUP *metagraph(int n, VDbuilder word = VDdial)
    {
        QN_DATAGROUP *dg = graph(word, n, 1, 0);
        dg->device = (uint8_t)mf_;
        VPdgbkclrndx(dg, 7);
        VPdgdatabkclrndx(dg, 7);
        int k = 1;
        for (VDP *vd = dg->first; vd; vd = vd->next)
            VPvdclrndx(vd, k++);
        return dg;
    }
    std::vector<std::string> lines()
    {
        GRflush();
        mftest::Stream s = mftest::Reader(mftest::read_file(path_), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        return mftest::describe(s);
    }
    // The vectors drawn in each colour since line `from`.
    std::vector<std::pair<int, std::string>> vectors(size_t from)
    {
        std::vector<std::string> all = lines();
        std::vector<std::pair<int, std::string>> out;
        int colour = -1;
        for (size_t i = 0; i < all.size(); i++) {
            const std::string &l = all[i];
            if (l.rfind("C ", 0) == 0)
                colour = std::stoi(l.substr(2));
            else if (i >= from && l.rfind("v ", 0) == 0)
                out.push_back({colour, l});
        }
        return out;
    }
    static int in_colour(const std::vector<std::pair<int, std::string>> &v, int c)
    {
        int k = 0;
        for (const auto &p : v)
            k += p.first == c;
        return k;
    }
    mftest::TempDir dir_;
    std::string path_;
    int mf_ = -1;
};

TEST_F(DialMetafileTest, MovedNeedlesAreErasedAndStillOnesDrawnAgain)
{
    QN_DATAGROUP *dg = metagraph(2);
    ASSERT_TRUE(start(dg));
    size_t mark = lines().size();
    frame(dg, {50, 20});
    auto first = vectors(mark);
    EXPECT_EQ(in_colour(first, 7), 0) << "right after drcontext nothing is erased";
    EXPECT_EQ(in_colour(first, 1), 2) << "each needle is two lines";
    EXPECT_EQ(in_colour(first, 2), 2);

    mark = lines().size();
    frame(dg, {50, 80});
    auto second = vectors(mark);
    EXPECT_EQ(in_colour(second, 7), 2) << "only the moved needle is erased";
    EXPECT_EQ(in_colour(second, 1), 2) << "the still needle is drawn again";
    EXPECT_EQ(in_colour(second, 2), 2);
    // The erase runs over the needle as it was drawn before.
    std::vector<std::string> erased, old;
    for (const auto &p : second)
        if (p.first == 7)
            erased.push_back(p.second);
    for (const auto &p : first)
        if (p.first == 2)
            old.push_back(p.second);
    EXPECT_EQ(erased, old);

    mark = lines().size();
    frame(dg, {50, 80});
    EXPECT_EQ(in_colour(vectors(mark), 7), 0) << "nothing moved: nothing erased";
}

// ---- The full-circle dials ----

class Dial360Test : public DialTest {
protected:
    void centre360(QN_DATAGROUP *dg, int *x, int *y, FullDial *geometry)
    {
        double b[4], s[2];
        box(dg, b, s);
        *geometry = full_dial(s[0], s[1]);
        *x = (int)b[0] + geometry->cx;
        *y = (int)b[1] + geometry->cy;
    }
};

TEST_F(Dial360Test, QuarterOfTheRangePutsTheShortNeedleAtThreeOClock)
{
    QN_DATAGROUP *dg = graph(VDdial360, 1, 1, 0, 0, 1000);
    ASSERT_TRUE(start(dg));
    int x, y;
    FullDial d;
    centre360(dg, &x, &y, &d);
    ASSERT_GE(d.shortNeedle, 6);
    frame(dg, {250});
    // Short needle (turn 1000) at 3 o'clock, 2 pixels wide; long needle
    // (turn 100, rest 50) at 6 o'clock.
    EXPECT_EQ(at(x + d.shortNeedle / 2, y), kPixRed);
    EXPECT_EQ(at(x, y - d.longNeedle + 2), kPixRed);
    EXPECT_NE(at(x, y + d.longNeedle / 2), kPixRed) << "nothing at 12 o'clock";
    EXPECT_NE(at(x - d.longNeedle / 2, y), kPixRed) << "nothing at 9 o'clock";
}

TEST_F(Dial360Test, TurnValuesArePowersOfTenOverTheRange)
{
    // (low, high, a value a quarter turn of the short needle past zero).
    const struct {
        double lo, hi, quarter;
    } cases[] = {
        {0, 1, 0.25},      {0, 0.05, 0.025}, {0, 1001, 2500},
        {0, 1000, 250},    {0, 0.1, 0.025},  {-500, 500, 250},
        {5, 5, 5.25},      // empty range: turns over 1 (and setup ends)
        {10, 0, 10.25},    // inverted range: the same
    };
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDdial360, 1, 1, 0, c.lo, c.hi);
        ASSERT_TRUE(start(dg)) << c.lo << ".." << c.hi;
        int x, y;
        FullDial d;
        centre360(dg, &x, &y, &d);
        frame(dg, {c.quarter});
        EXPECT_EQ(at(x + d.shortNeedle / 2, y), kPixRed) << c.lo << ".." << c.hi;
        VPdgdfreset(dg);
        VPdgdelete(dg);
        mine_.pop_back();
    }
}

TEST_F(Dial360Test, SameNormalisedValueIsNotRedrawn)
{
    QN_DATAGROUP *dg = graph(VDdial360, 1, 1, 0, 0, 1000);
    ASSERT_TRUE(start(dg));
    int x, y;
    FullDial d;
    centre360(dg, &x, &y, &d);
    frame(dg, {250});
    ASSERT_EQ(at(x + d.shortNeedle / 2, y), kPixRed);
    // Paint the needle over; the same normalised value leaves it so,
    // even though the raw value moved within the step.
    GRselect(physical_);
    GRcolor(kWhite);
    GRpoint p1{(double)x + 1, (double)y - 3}, p2{(double)x + d.shortNeedle, (double)y + 3};
    GRf_rectangle(&p1, &p2);
    GRflush();
    ASSERT_EQ(at(x + d.shortNeedle / 2, y), kPixWhite);
    frame(dg, {250.001});
    EXPECT_EQ(at(x + d.shortNeedle / 2, y), kPixWhite);
    frame(dg, {260});
    EXPECT_GT(column(x + d.shortNeedle / 2, y - 3, y + 3, kPixRed), 0) << "a new normalised value draws";
}

TEST_F(DialMetafileTest, ScaleMarksEvery36Or30Degrees)
{
    // With value tick marks and labels the marks have the tick length;
    // the altimeter draws two more of them than the 360-degree dial.
    int marks[2] = {0, 0};
    int k = 0;
    for (VDbuilder word : {VDdial360, VDalt12}) {
        QN_DATAGROUP *dg = metagraph(1, word);
        VPvd_drange(dg->first, 0, 1000);
        VPdgfrclrndx(dg, 3);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
        size_t mark = lines().size();
        ASSERT_TRUE(start(dg));
        marks[k++] = in_colour(vectors(mark), 3);
    }
    EXPECT_GE(marks[0], 10);
    EXPECT_EQ(marks[1] - marks[0], 2);
}

}  // namespace
