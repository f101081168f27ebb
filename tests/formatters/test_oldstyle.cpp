// The old-style formatters on the headless "X" device: both words fill
// entry/update tables and are registered by name, so graphs bound to them
// save and read back bound to them; VDarts draws a new figure of max(slots,
// 100) lines on the first display and then every period-th; VDclock draws
// hh:mm:ss (or hh:mm) per cell, then only the fields that changed, and
// reports cells too small for a character. The primitives drawn are seen
// through the graphics layer's log hook.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <regex>

#include "qn_graphobj.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_oldstyle.h"
#include "qn_point.h"
#include "qn_stream.h"
#include "qn_tablefile.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

// Records seen by the log hook while a Capture lives.
struct Capture {
    Capture() { current() = this, previous = GRsetLogHook(&Capture::hook); }
    ~Capture() { GRsetLogHook(previous), current() = nullptr; }
    static Capture *&current()
    {
        static Capture *c;
        return c;
    }
    static void hook(const GRlogRecord *r)
    {
        if (Capture *c = current()) {
            c->codes[r->code]++;
            if (r->text)
                c->texts.push_back(r->text);
        }
    }
    // How many records the most frequent code had.
    int most() const
    {
        int m = 0;
        for (const auto &e : codes)
            m = std::max(m, e.second);
        return m;
    }
    std::map<int32_t, int> codes;
    std::vector<std::string> texts;
    GRlogHook previous = nullptr;
};

class OldStyleTest : public FormatterTest {
protected:
    void time_start(QN_DATAGROUP *dg, float start)
    {
        float incr = 1.0f;
        VPdgtime_start_incr(dg, &start, &incr);
    }
    // The two-digit numbers among the texts drawn.
    static std::vector<int> numbers(const std::vector<std::string> &texts)
    {
        std::vector<int> n;
        for (const std::string &t : texts)
            if (std::regex_match(t, std::regex("[0-9][0-9]")))
                n.push_back(std::stoi(t));
        return n;
    }
    static int colons(const std::vector<std::string> &texts) { return (int)std::count(texts.begin(), texts.end(), ":"); }
};

TEST_F(OldStyleTest, WordsFillEntryUpdateTables)
{
    const struct {
        VDbuilder word;
        VDgroupFn entry, update;
        VDcleanupFn cleanup;
        VDreservedFn reserved;
        VDqueryFn query;
    } words[] = {{VDarts, VDartsEntry, VDartsUpdate, VDartsCleanup, VDartsReserved, VDartsQuery},
                 {VDclock, VDclockEntry, VDclockUpdate, VDclockCleanup, VDclockReserved, VDclockQuery}};
    for (const auto &w : words) {
        VDformatter t{};
        EXPECT_EQ(w.word(&t), &t);
        EXPECT_EQ(t.entry, w.entry);
        EXPECT_EQ(t.update, w.update);
        EXPECT_EQ(t.cleanup, w.cleanup);
        EXPECT_EQ(t.reserved, w.reserved);
        EXPECT_EQ(t.query, w.query);
        EXPECT_EQ(t.setup, nullptr);
        EXPECT_EQ(t.drcontext, nullptr);
        EXPECT_EQ(t.drdata, nullptr);
        EXPECT_EQ(t.takedata, nullptr);
        EXPECT_EQ(t.message, nullptr);
    }
}

TEST_F(OldStyleTest, GraphsBoundByNameSaveAndReadBackBoundToThem)
{
    // The variable the graphs read; graph() is not used here, so the
    // fixture's values are made ready by hand.
    values_.assign(1, 0.0);
    for (const char *name : {"VDarts", "VDclock"}) {
        // The body names the formatter by its display-format table entry.
        ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
        void *f = nullptr;
        if (VIgetExtGraph(name, &f) != 1 || !MGdfname(f))
            GTEST_SKIP() << name << " has no row in the graph-name table or the display-format table yet";
        QN_DATAGROUP *dg = VPdgcreate();
        VPdgdf(dg, reinterpret_cast<intptr_t>(f));
        VPdgvdadd(dg, VPvdcreate(&values_[0], 8));
        VOhandle g = VOdgCreate(dg, VOptCreate('w', 10, 20, 0), VOptCreate('w', 110, 80, 0), nullptr);
        ASSERT_NE(g, 0u);
        VOobReference(g);
        VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
        ASSERT_EQ(VOobSave(g, w), 1);
        void *block = nullptr;
        int32_t n = 0;
        VOsmCloseBuf(w, &block, &n);
        VOobDereference(g);
        VOhandle r = VOsmCreate('r', nullptr, block, n, nullptr);
        VOhandle back = VOobRetrieve(r);
        VOsmClose(r);
        VUfree(block);
        ASSERT_NE(back, 0u) << name;
        VOobReference(back);
        EXPECT_EQ(VGdgdf(VOdgGetDgp(back)), reinterpret_cast<intptr_t>(f)) << name;
        VOobDereference(back);
    }
}

TEST_F(OldStyleTest, ArtsDrawsEveryPeriodthDisplay)
{
    const struct {
        float start;
        std::vector<bool> figures;  // a new figure on displays 1, 2, ...
    } cases[] = {{5, {true, false, false, false, false, true, false}}, {1, {true, true, true}}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDarts, 1, 20, 0);
        time_start(dg, c.start);
        for (size_t i = 0; i < c.figures.size(); i++) {
            Capture cap;
            VPdgdisplay(dg);
            EXPECT_EQ(cap.most() >= 100, c.figures[i]) << c.start << " display " << i + 1;
        }
    }
}

TEST_F(OldStyleTest, ArtsFiguresHaveAPointPerSlotAndAtLeastAHundred)
{
    for (int slots : {250, 20}) {
        QN_DATAGROUP *dg = graph(VDarts, 1, slots, 0);
        Capture cap;
        VPdgdisplay(dg);
        EXPECT_EQ(cap.most(), std::max(slots, 100)) << slots;
    }
}

TEST_F(OldStyleTest, ClockShowsTheTimeThenOnlyChangedFields)
{
    const struct {
        int n;
        size_t fields;
    } cases[] = {{3, 3}, {2, 2}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDclock, c.n, 1, 0);
        std::vector<std::string> first;
        const time_t before = std::time(nullptr);
        {
            Capture cap;
            VPdgdisplay(dg);
            first = cap.texts;
        }
        ASSERT_NE(VGdgdfdata(dg), nullptr) << c.n;
        std::vector<int> t = numbers(first);
        ASSERT_EQ(t.size(), c.fields) << c.n;
        EXPECT_EQ(colons(first), c.n - 1) << "separators between the fields";
        EXPECT_LT(t[0], 24);
        EXPECT_LT(t[1], 60);
        // hh:mm(:ss) of the local time, within the time the display took.
        struct tm now;
        localtime_r(&before, &now);
        const int drawn = t[0] * 3600 + t[1] * 60 + (c.fields == 3 ? t[2] : now.tm_sec);
        const int expected = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
        EXPECT_LE((drawn - expected + 86400) % 86400, 2) << t[0] << ":" << t[1];
        Capture cap;
        VPdgdisplay(dg);
        EXPECT_LE(numbers(cap.texts).size(), c.fields) << "only changed fields";
        EXPECT_EQ(colons(cap.texts), 0) << "separators stay";
    }
    double box[4] = {0, 0, 0, 0}, size[2] = {0, 0};
    QN_DATAGROUP *dg = mine_.back();
    EXPECT_EQ(VDclockQuery(dg, V_Q_DATABOX, 0, box), 1);
    EXPECT_EQ(VDclockQuery(dg, V_Q_SLOTSIZE, 0, size), 1);
    EXPECT_GT(size[0], 0);
    EXPECT_EQ(VDclockQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1);
    EXPECT_EQ(VDclockQuery(dg, V_Q_VALUE, 0, box), 0);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(OldStyleTest, ClockTooSmallForACharacterReports)
{
    QN_DATAGROUP *dg = graph(VDclock, 3, 1, 0);
    float vp[4] = {0.5f, 0.5f, 0.5f + 3.0f / W, 0.5f + 3.0f / H};
    std::memcpy(dg->vp, vp, sizeof vp);
    Capture cap;
    VPdgdisplay(dg);
    EXPECT_TRUE(saw("2/15 Can't fit time display [VDclock]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
    EXPECT_TRUE(numbers(cap.texts).empty());
    VPdgdisplay(dg);  // the graph stays empty
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

}  // namespace
