// The variable bindings and tick-label sources of graph objects: format
// kinds and extents, the formats that are used only when they suit the
// value passed, string tables, variable and time sources with their rings,
// titles, labels, ranges and thresholds that follow variables, the walk of
// the variables used, copies, and the bindings' part of the view-file body
// (counts checked against the data left).
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "graphobj_fixture.h"
#include "qn_graphattr.h"
#include "qn_ticks.h"
#include "qnkit/graphs/graphobj_internal.h"
#include "qnkit/runtime/select_internal.h"

using namespace gtest_graphobj;

namespace {

// The label a tick-label descriptor gives for a value ("" without one).
std::string label_of(VItld *tld, double v)
{
    if (!tld || !tld->fn)
        return "<none>";
    char out[VX_TICLABEL_ROOM];
    // The buffer is filled with 'x' so that a function that writes no terminator shows up as
    // trailing characters. strnlen keeps the read inside the buffer even then.
    std::memset(out, 'x', sizeof out);
    tld->fn(tld->args, &v, out, tld->td);
    return std::string(out, strnlen(out, sizeof out));
}

// Passing null for the value asks the tick-label function for its extent in place of a label. The
// function writes a VXlblextent into the text buffer, and memcpy takes it out because a char array
// need not be aligned for the struct. Without a function the extent is all zeros.
VXlblextent extent_of(VItld *tld)
{
    char out[VX_TICLABEL_ROOM] = {};
    VXlblextent e = {};
    if (tld && tld->fn) {
        tld->fn(tld->args, nullptr, out, tld->td);
        std::memcpy(&e, out, sizeof e);
    }
    return e;
}

// Gives null both for an axis selector that finds nothing and for an axis without tick labels;
// label_of and extent_of accept that.
VItld *axis_tld(QN_DATAGROUP *dg, int32_t axis)
{
    VIad *ad = VGdgaxisof(dg, axis, nullptr);
    return ad ? ad->ticlabels : nullptr;
}

VItld *var_tld(VDP *vd)
{
    return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

// Shares one graph set-up between the binding tests. make builds a group and a graph over it, and
// dg_ then refers to the group of the latest make call. take runs one data step, which is what
// moves bound variables into labels, ranges and rings, so a test changes its variable first and
// calls take afterwards.
class BindTest : public GraphObjTest {
protected:
    // A graph with two variables and its group.
    VOhandle make(int vars = 2)
    {
        dg_ = group("VDbar", vars);
        return graph(dg_);
    }
    // One data take of the graph (mode 9: take data, refresh).
    void take(VOhandle g) { VOdgEval(g, 9, &ctx_, nullptr); }
    QN_DATAGROUP *dg_ = nullptr;
};

// ---- Formats ----

TEST_F(BindTest, FormatKindsFollowTheFirstConversion)
{
    // The kind comes from the first real conversion: 5 for integers and characters, 6 for %u, 8
    // for floating point, 0 for none that fits. In "%%%x" the pair "%%" is literal text, so the x
    // decides and the kind is 5. A format that ends before its conversion letter, such as "%5.",
    // gives 0.
    const struct {
        const char *format;
        int32_t kind;
    } cases[] = {
        {"%d", 5},     {"%-8.3f", 8}, {"%8.3f", 8},  {"%u", 6},    {"%%d", 0},  {"%%%x", 5},
        {"abc", 0},    {"%s", 0},     {"%lld", 5},   {"%I64d", 5}, {"%C", 5},   {"%+G", 8},
        {"%n", 0},     {"", 0},       {nullptr, 0},  {"%", 0},     {"%5.", 0},  {"% #0e", 8},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gb_format_kind(c.format), c.kind) << (c.format ? c.format : "(null)");
}

TEST_F(BindTest, ExtentsEstimateEachConversion)
{
    // With width 0 the size is estimated from the format. An integer conversion counts 6, so
    // "a\nb%d" has lines of 1 and 7 characters, and with the line break the total is 9. A
    // floating-point one counts 10 unless its own width is larger: "v=%12.4e" is 2 + 12 = 14. A
    // given width replaces the estimate for each line.
    const struct {
        const char *format;
        int32_t width;
        bool strftime;
        uint32_t total;
        uint16_t lines, widest;
    } cases[] = {
        {"%6.2f", 0, false, 10, 1, 10},
        {"%6.2f", 4, false, 4, 1, 4},
        {"a\nb%d", 0, false, 9, 2, 7},
        {"v=%12.4e", 0, false, 14, 1, 14},
        {"%+d", 0, false, 7, 1, 7},
        {"%#x", 0, false, 8, 1, 8},
        {"%d%", 0, false, 7, 1, 6},      // a conversion cut short ends the walk
        {"a\nb\n", 3, false, 7, 2, 3},  // lines x (width + 1) - 1
        {"%H:%M", 0, true, 5, 1, 5},
        {"%c", 0, true, 38, 1, 38},
        {"%#x", 0, true, 26, 1, 26},
        {"%Q", 0, true, 20, 1, 20},
        {"%d", 100000, false, 511, 1, 511},       // held to a tick label's room
        {"%99999999999d", 0, false, 511, 1, 511},
    };
    for (const auto &c : cases) {
        // The two estimators read the same text differently: "%#x" is 8 characters as a number and
        // 26 as a date, so the flag in the case decides which one runs.
        GbExtent e = c.strftime ? gb_strftime_extent(c.format, c.width) : gb_printf_extent(c.format, c.width);
        EXPECT_EQ(e.total, c.total) << c.format << " " << c.width;
        EXPECT_EQ(e.lines, c.lines) << c.format;
        EXPECT_EQ(e.widest, c.widest) << c.format;
    }
    EXPECT_EQ(gb_strftime_extent(nullptr, 0).total, 8u) << "%X by default";
}

TEST_F(BindTest, FormatsAreUsedOnlyWithOneSuitableConversion)
{
    double number = 12.5;
    char text[16] = "abc";
    VDP *nv = VPvdcreate(&number, 8);
    VDP *tv = VPvdcreate(text, 9);
    // The text variable is given the length of its array, so reading it stays within the 16 bytes.
    VPvddim(tv, 1, 1, (int32_t)sizeof text);
    // A format is used if it holds one conversion that suits the variable; otherwise the value is
    // written in a default form. That form still follows the kind passed in: "%d %d" is refused
    // but gives "12", while "%.3f %s" gives "12.5". For a text variable the fallback is the bare
    // text.
    const struct {
        VDP *var;
        const char *format;
        const char *expected;
    } cases[] = {
        {nv, "%g", "12.5"},       {nv, "%.1f", "12.5"},     {nv, "%d", "12"},
        {nv, "x=%5.1f%%", "x= 12.5%"},                      {nv, "%u", "12"},
        {nv, "%n", "12.5"},       {nv, "%s", "12.5"},       {nv, "%p", "12.5"},
        {nv, "%d %d", "12"},      {nv, "%*d", "12.5"},        {nv, "%f%n", "12.5"},
        {nv, "%C", "12"},         {nv, nullptr, "12.5"},    {nv, "%.3f %s", "12.5"},
        {tv, "%s!", "abc!"},      {tv, "[%-6s]", "[abc   ]"}, {tv, "%d", "abc"},
        {tv, "%s%s", "abc"},      {tv, "%n", "abc"},        {tv, nullptr, "abc"},
        {tv, "%s%n", "abc"},
    };
    for (const auto &c : cases) {
        char out[64];
        gb_format_value(c.var, c.format, gb_format_kind(c.format), out, (int32_t)sizeof out);
        EXPECT_STREQ(out, c.expected) << (c.format ? c.format : "(null)");
    }
    // Always bounded by the room.
    char small[8];
    // The full result would be 14 spaces and "12.500". Eight bytes leave room for seven characters
    // and the terminator, so just spaces remain.
    gb_format_value(nv, "%20.3f", 8, small, (int32_t)sizeof small);
    EXPECT_STREQ(small, "       ") << "cut at the room";
    gb_format_value(tv, "%s and a long tail", 0, small, (int32_t)sizeof small);
    EXPECT_STREQ(small, "abc and");
    VPvddelete(nv);
    VPvddelete(tv);
}

// ---- String tables ----

TEST_F(BindTest, StringTableLabelsWholeValuesCyclically)
{
    VOhandle g = make();
    const char *words[] = {"lo", "mid", "hi"};
    ASSERT_EQ(VOdgSetTickLabelStrings(g, '1', words, 3), 1);
    VItld *tld = axis_tld(dg_, '1');
    // Whole values count from 1 and wrap in both directions: 4 is "lo" again, 0 is "hi" and -1 is
    // "mid". A value very close to a whole one, such as 2.0000001, is taken as that one. Halves,
    // huge values and NaN get an empty label.
    const struct {
        double value;
        const char *label;
    } cases[] = {{1, "lo"}, {3, "hi"}, {0, "hi"}, {6, "hi"}, {4, "lo"}, {2.5, ""}, {-1, "mid"},
                 {2.0000001, "mid"}, {1e300, ""}, {NAN, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(label_of(tld, c.value), c.label) << c.value;
    VXlblextent e = extent_of(tld);
    EXPECT_EQ(e.width, 3);
    EXPECT_EQ(e.lines, 1);
    EXPECT_EQ(e.perLine, 3);

    // The source keeps copies: the caller's texts may go.
    std::string a = "two\nlines", b = "x";
    const char *more[] = {a.c_str(), b.c_str()};
    // The number 1 selects the first variable, while the character '1' used above selects an axis.
    // The two sources exist side by side, and the axis still has its three words further down.
    VOdgSetTickLabelStringsArray(g, 1, more, 2);
    // The new text is as long as the old one, so it can overwrite the same storage; a source that
    // had kept the pointer would now show it.
    a.assign("gone!!!!!");
    VDP *v1 = VOdgVd(g, 1);
    EXPECT_EQ(label_of(var_tld(v1), 1), "two\nlines");
    e = extent_of(var_tld(v1));
    // The width counts the whole text with its line break, 3 + 1 + 5 = 9, while perLine is the
    // longest single line, "lines".
    EXPECT_EQ(e.width, 9);
    EXPECT_EQ(e.lines, 2);
    EXPECT_EQ(e.perLine, 5);

    char **got = nullptr;
    int32_t n = 0;
    EXPECT_EQ(VOdgGetTickLabelStrings(g, '1', &got, &n), 1);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(got[1], "mid");
    EXPECT_EQ(VOdgGetTickLabelType(g, 1), VO_DG_TICL_STRINGS);
    EXPECT_EQ(VOdgGetTickLabelType(g, '2'), 0);
    EXPECT_EQ(VOdgSetTickLabelStrings(g, 7, words, 3), 0) << "no variable 7";
    EXPECT_EQ(VOdgSetTickLabelStrings(g, 'q', words, 3), 0);

    // Removing the source must also take its function off the axis, or the axis would go on
    // calling it.
    VOdgRemoveTickLabels(g, '1');
    EXPECT_EQ(VOdgGetTickLabelType(g, '1'), 0);
    EXPECT_EQ(VGdgticlabfcn(dg_, '1'), nullptr);
}

// ---- Variable and time sources ----

TEST_F(BindTest, VariableSourceLabelsItsHistory)
{
    VOhandle g = make();
    VPdgslots(dg_, 10);
    double v = 0;
    ASSERT_EQ(VOdgSetTickLabelVar(g, 't', "%4.1f", number(&v), 0), 1);
    VItld *tld = axis_tld(dg_, 't');
    EXPECT_EQ(extent_of(tld).width, 10) << "a float conversion counts 10";
    EXPECT_EQ(label_of(tld, 1), "") << "nothing taken yet";
    // Each take stores one entry and moves the counter on by one, so label i belongs to the i-th
    // take: 1.5, 3.0, 4.5.
    for (int i = 1; i <= 3; i++) {
        v = i * 1.5;
        take(g);
    }
    EXPECT_EQ(label_of(tld, 1), " 1.5");
    EXPECT_EQ(label_of(tld, 3), " 4.5");
    EXPECT_EQ(label_of(tld, 4), "") << "beyond the counter";
    EXPECT_EQ(label_of(tld, 0), "");
    char *format = nullptr;
    VDP *var = nullptr;
    int32_t width = -1;
    EXPECT_EQ(VOdgGetTickLabelVar(g, 't', &format, &var, &width), 1);
    EXPECT_STREQ(format, "%4.1f");
    EXPECT_EQ(width, 0);
    // The getters check the kind of the source: asked for a time source, an axis that holds a
    // variable source answers 0.
    EXPECT_EQ(VOdgGetTickLabelTime(g, 't', nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(BindTest, GrowingTheGroupKeepsTheLatestRingEntries)
{
    VOhandle g = make();
    VPdgslots(dg_, 10);
    double v = 0;
    VOdgSetTickLabelVar(g, '1', "%.0f", number(&v), 0);
    // Fifteen takes into ten slots leave entries 6 to 15, as each of the last five overwrites the
    // entry ten before it.
    for (int i = 1; i <= 15; i++) {
        v = i;
        take(g);
    }
    VItld *tld = axis_tld(dg_, '1');
    EXPECT_EQ(label_of(tld, 15), "15");
    EXPECT_EQ(label_of(tld, 6), "6");
    EXPECT_EQ(label_of(tld, 5), "15") << "10 slots: 5 and 15 share a slot";
    // Growing the ring changes which slot a value belongs to, so the surviving entries have to be
    // moved. Entry 5 must then read as empty and no longer as the 15 that shared its slot.
    VPdgslots(dg_, 20);
    EXPECT_EQ(label_of(tld, 15), "15");
    EXPECT_EQ(label_of(tld, 6), "6");
    EXPECT_EQ(label_of(tld, 5), "") << "lost before the ring grew";
    // Five more takes fill the places that entries 1 to 5 would have had, so entry 6 is still
    // present at counter 20.
    for (int i = 16; i <= 20; i++) {
        v = i;
        take(g);
    }
    EXPECT_EQ(label_of(tld, 20), "20");
    EXPECT_EQ(label_of(tld, 6), "6") << "20 slots now";
}

TEST_F(BindTest, TimeSourceLabelsSlotsAheadByItsIncrement)
{
    VOhandle g = make();
    double t = 1000000000.0;   // a calendar time from the variable
    VOdgSetTickLabelTime(g, '2', "%Y-%m-%d %H:%M:%S", number(&t), 60, 0);
    // A null format stands for "%X", and an increment of 0 means that slots not yet taken get no
    // label.
    VOdgSetTickLabelTime(g, 't', nullptr, number(&t), 0, 0);
    take(g);
    // Builds the expected text with the local time zone, so the comparison holds wherever the test
    // is run.
    auto text = [](time_t at, const char *f) {
        struct tm tm;
        localtime_r(&at, &tm);
        char buf[128];
        std::strftime(buf, sizeof buf, f, &tm);
        return std::string(buf);
    };
    VItld *two = axis_tld(dg_, '2'), *time = axis_tld(dg_, 't');
    EXPECT_EQ(label_of(two, 1), text(1000000000, "%Y-%m-%d %H:%M:%S"));
    // One take has been made, so slot 3 lies two slots ahead, and its time is the variable's plus
    // 2 x 60 seconds.
    EXPECT_EQ(label_of(two, 3), text(1000000000 + 120, "%Y-%m-%d %H:%M:%S")) << "two minutes on";
    EXPECT_EQ(label_of(time, 1), text(1000000000, "%X"));
    EXPECT_EQ(label_of(time, 2), "") << "increment 0: nothing ahead";
    EXPECT_EQ(label_of(two, 1e300), "");
    char *format = nullptr;
    int32_t increment = 0;
    EXPECT_EQ(VOdgGetTickLabelTime(g, '2', &format, nullptr, &increment, nullptr), 1);
    EXPECT_EQ(increment, 60);
    EXPECT_EQ(VOdgGetTickLabelType(g, '2'), VO_DG_TICL_TIME);
}

TEST_F(BindTest, EvaluatedSourceHoldsNoFunction)
{
    VOhandle g = make();
    const char *words[] = {"a"};
    VOdgSetTickLabelStrings(g, 't', words, 1);
    // The string source set just before has put a function on the axis. Switching to the evaluated
    // kind must remove that function as well as change the type.
    VOdgSetTickLabelEval(g, 't');
    EXPECT_EQ(VOdgGetTickLabelType(g, 't'), 99);
    EXPECT_EQ(VGdgticlabfcn(dg_, 't'), nullptr);
    EXPECT_EQ(VOdgGetTickLabelEval(g, 't'), 0);
    VOdgSetTickLabelEval(g, 1);   // only axes
    EXPECT_EQ(VOdgGetTickLabelType(g, 1), 0);
    take(g);                      // kind 99 never changes
    std::vector<VOhandle> back = load(save({g}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(VOdgGetTickLabelType(back[0], 't'), 99);
}

// ---- Variable-driven texts ----

TEST_F(BindTest, TitleBoundToAVariableFollowsIt)
{
    VOhandle g = make();
    // The internal object is fetched because redrawNeeded is checked directly.
    DgObject *d = dg_get(g);
    double v = 5;
    ASSERT_EQ(VOdgSetTitleVar(g, number(&v), "Level %.1f"), 1);
    take(g);
    EXPECT_STREQ(VGdgtitle(dg_), "Level 5.0");
    EXPECT_EQ(d->redrawNeeded, 1);
    // The flag has to be cleared first; otherwise the next check could not tell an unchanged title
    // from the change before it.
    VOdgEval(g, 3, &ctx_, nullptr);   // a redraw clears the flag
    EXPECT_EQ(d->redrawNeeded, 0);
    take(g);
    EXPECT_EQ(d->redrawNeeded, 0) << "the same value changes nothing";
    v = 7.4;
    take(g);
    EXPECT_STREQ(VGdgtitle(dg_), "Level 7.4");
    EXPECT_EQ(d->redrawNeeded, 1);
    // The fast preview does not refresh.
    M_runtype = 1;
    v = 9;
    take(g);
    EXPECT_STREQ(VGdgtitle(dg_), "Level 7.4");
    // The run type is a global, so it is put back before the rest of the test goes on.
    M_runtype = 3;
    // Unbinding clears the title.
    VOdgSetTitleVar(g, nullptr, nullptr);
    EXPECT_EQ(VGdgtitle(dg_), nullptr);
    // Both pointers start as non-null dummies, so the checks below show that the getter writes
    // null when nothing is bound.
    VDP *var = (VDP *)1;
    char *format = (char *)1;
    VOdgGetTitleVar(g, &var, &format);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(format, nullptr);
}

TEST_F(BindTest, TextVariableLabelsAndUnsafeFormats)
{
    VOhandle g = make();
    char text[32] = "pump A";
    VDP *tv = VPvdcreate(text, 9);
    VPvddim(tv, 1, 1, (int32_t)sizeof text);
    double v = 3;
    VOdgSetLabelVar(g, 't', tv, "[%s]");
    VOdgSetLabelVar(g, '1', number(&v), "%n%d");   // refused: the default form
    take(g);
    EXPECT_STREQ(VGdgaxlabel(dg_, 't'), "[pump A]");
    EXPECT_STREQ(VGdgaxlabel(dg_, '1'), "3");
    std::strcpy(text, "pump B");
    take(g);
    EXPECT_STREQ(VGdgaxlabel(dg_, 't'), "[pump B]");
    // A label never outgrows its room: a text that cannot fit is cut (or,
    // where the formatter refuses a field wider than the room, left empty).
    const struct {
        // What does not suit a number is replaced by its default form: "%s" and the two-conversion
        // "%.0f%600s" both give "3", one character. "v=%.3f" is used as it stands and gives
        // "v=3.000", seven characters.
        const char *format;
        size_t length;
    } wide[] = {{"%0900d", 0}, {"%s", 1}, {"%.0f%600s", 1}, {"v=%.3f", 7}};
    for (const auto &w : wide) {
        VOdgSetLabelVar(g, '2', number(&v), w.format);
        take(g);
        const char *label = VGdgaxlabel(dg_, '2');
        // A label left empty may come back as null, so null counts as length 0.
        EXPECT_EQ(label ? std::strlen(label) : 0, w.length) << w.format;
    }
    char long_text[700];
    std::memset(long_text, 'k', sizeof long_text - 1);
    long_text[sizeof long_text - 1] = '\0';
    VDP *lv = VPvdcreate(long_text, 9);
    // The 699 characters exceed the room, so the label is cut to one less than the room, which
    // leaves space for the terminator.
    VOdgSetLabelVar(g, '2', lv, "%s");
    take(g);
    EXPECT_EQ(std::strlen(VGdgaxlabel(dg_, '2')), (size_t)VX_TICLABEL_ROOM - 1);
}

TEST_F(BindTest, NumericSelectorsBindValueLabels)
{
    VOhandle g = make();
    double v = 2.5;
    VDP *var = number(&v);
    ASSERT_EQ(VOdgSetLabelVar(g, 2, var, "%g"), 1);
    VDP *got = nullptr;
    char *format = nullptr;
    VOdgGetValueLabelVar(g, 2, &got, &format);
    EXPECT_EQ(got, var);
    EXPECT_STREQ(format, "%g");
    // With a numeric selector the label calls and the value-label calls reach the same binding, so
    // either getter finds the variable.
    VOdgGetLabelVar(g, 2, &got, nullptr);
    EXPECT_EQ(got, var);
    take(g);
    EXPECT_STREQ(VGvdvallabel(VOdgVd(g, 2)), "2.5");
    EXPECT_EQ(VOdgSetValueLabelVar(g, 3, var, "%g"), 0) << "no variable 3";
    // Unbinding clears the label text too; otherwise the last value would stay on display.
    VOdgSetValueLabelVar(g, 2, nullptr, nullptr);
    EXPECT_EQ(VGvdvallabel(VOdgVd(g, 2)), nullptr);
}

// ---- Ranges and thresholds ----

TEST_F(BindTest, RangeFollowsItsVariables)
{
    const struct {
        bool low, high;
        double lo, hi;          // the driving values
        double wantLo, wantHi;  // the range afterwards (0..100 before)
    } cases[] = {
        {true, true, 10, 90, 10, 90},
        {true, false, 20, 0, 20, 100},
        {false, true, 0, 50, 0, 50},
        {true, true, 80, 30, 30, 80},    // swapped
        {true, true, 40, 40, 0, 100},    // low = high: unchanged
        {true, false, 100, 0, 0, 100},   // equal to the high end: unchanged
    };
    for (const auto &c : cases) {
        // A new graph for each case makes every range start again at 0..100, which the cases that
        // bind one end or leave the range unchanged rely on.
        VOhandle g = make();
        double lo = c.lo, hi = c.hi;
        // A null variable leaves that end of the range as it is.
        VOdgSetRangeVars(g, 1, c.low ? number(&lo) : nullptr, c.high ? number(&hi) : nullptr);
        take(g);
        double a = 0, b = 0;
        VGvd_drange(VOdgVd(g, 1), &a, &b);
        EXPECT_EQ(a, c.wantLo) << c.lo << ".." << c.hi;
        EXPECT_EQ(b, c.wantHi) << c.lo << ".." << c.hi;
        VDP *l = nullptr, *h = nullptr;
        VOdgGetRangeVars(g, 1, &l, &h);
        EXPECT_EQ(l != nullptr, c.low);
        VOdgSetRangeVars(g, 1, nullptr, nullptr);
        VOdgGetRangeVars(g, 1, &l, &h);
        EXPECT_EQ(l, nullptr);
        drop(g);
    }
}

TEST_F(BindTest, ThresholdsFollowTheirVariables)
{
    VOhandle g = make();
    VDP *vd = VOdgVd(g, 1);
    VIctt table[3] = {{8192, 1}, {16384, 2}, {32767, 3}};
    VPvdctt(vd, 3, table);
    double t0 = 10, t1 = 60;
    // One variable goes with each entry of the colour table; the null leaves the last entry
    // without one.
    VDP *vars[3] = {number(&t0), number(&t1), nullptr};
    ASSERT_EQ(VOdgSetVarThresholds(g, vd, vars), 1);
    EXPECT_EQ(VOdgGetVarThresholds(g, vd)[1], vars[1]);
    take(g);
    double *raw = VGvdrawthresholds(vd);
    ASSERT_NE(raw, nullptr);
    // The raw thresholds are kept in the units of the variable, while the colour table holds them
    // scaled to 0..32767.
    EXPECT_EQ(raw[0], 10);
    EXPECT_EQ(raw[1], 60);
    int32_t n = 0;
    VIctt *now = nullptr;
    VGvdctt(vd, &n, &now);
    // The range is 0..100, so 10 becomes 3276.7, and adding 0.5 and cutting gives 3277. In the
    // same way 60 becomes 19660.2 and then 19660.
    EXPECT_EQ(now[0].threshold, (int16_t)std::trunc(10 * 32767.0 / 100 + 0.5));
    EXPECT_EQ(now[1].threshold, (int16_t)std::trunc(60 * 32767.0 / 100 + 0.5));
    EXPECT_EQ(VOdgSetVarThresholds(g, nullptr, vars), 0);
    VOdgSetVarThresholds(g, vd, nullptr);
    EXPECT_EQ(VOdgGetVarThresholds(g, vd), nullptr);
}

// ---- The variables used ----

struct Seen {
    std::vector<VDP *> order;
    VDP *stopAt = nullptr;
};

// Any result other than 0 ends the walk and becomes the walk's own result. The descriptor is noted
// before the test, so the one that stops the walk is in the list.
int32_t record(VOhandle, VDP *vd, void *data)
{
    Seen *s = static_cast<Seen *>(data);
    s->order.push_back(vd);
    return vd == s->stopAt ? 7 : 0;
}

TEST_F(BindTest, EveryVariableUsedIsVisitedInOrder)
{
    VOhandle g = make();
    VDP *v1 = VOdgVd(g, 1), *v2 = VOdgVd(g, 2);
    double x = 1;
    VDP *th = number(&x), *lo = number(&x), *hi = number(&x), *src = number(&x), *val = number(&x),
        *ax = number(&x), *title = number(&x), *lab = number(&x);
    VIctt table[2] = {{100, 1}, {32767, 2}};
    VPvdctt(v2, 2, table);
    VDP *ths[2] = {th, nullptr};
    VOdgSetVarThresholds(g, v2, ths);
    VOdgSetRangeVars(g, 2, lo, hi);
    VOdgSetTickLabelVar(g, 2, "%g", src, 0);
    VOdgSetValueLabelVar(g, 2, val, "%g");
    VOdgSetTickLabelTime(g, '1', nullptr, ax, 1, 0);
    VOdgSetTitleVar(g, title, "%g");
    VOdgSetLabelVar(g, 't', lab, "%g");
    Seen s;
    EXPECT_EQ(VOdgForEachVdp(g, record, &s), 0);
    // The order is each variable followed by its own bindings (thresholds, range, tick labels,
    // value label), then the axis tick labels, the title and the axis label. v1 has no bindings,
    // so v2 follows it directly, and the null threshold is skipped.
    EXPECT_EQ(s.order, (std::vector<VDP *>{v1, v2, th, lo, hi, src, val, ax, title, lab}));
    Seen stop;
    stop.stopAt = hi;
    // This walk goes through the service table and must behave like the direct call. Stopping at
    // hi gives five visits: v1, v2, th, lo and hi.
    EXPECT_EQ(SE_services.dgForEachVdp(g, record, &stop), 7);
    EXPECT_EQ(stop.order.size(), 5u);
}

// ---- Copies and the view-file body ----

TEST_F(BindTest, ClonesCopyEveryBindingWithAFreshRing)
{
    VOhandle g = make();
    double v = 4;
    VOdgSetTickLabelVar(g, 't', "%.0f", number(&v), 0);
    VOdgSetTickLabelVar(g, 1, "%.1f", number(&v), 0);
    VOdgSetRangeVars(g, 2, number(&v), nullptr);
    VOdgSetLabelVar(g, '1', number(&v), "n=%g");
    // One take before cloning gives the original an entry, so the empty label in the clone shows
    // that the ring was not copied with the binding.
    take(g);
    VOhandle c = VOdgClone(g);
    ASSERT_NE(c, 0u);
    held_.push_back(VOdgReference(c));
    QN_DATAGROUP *cdg = VOdgGetDgp(c);
    EXPECT_EQ(label_of(axis_tld(cdg, 't'), 1), "") << "a fresh ring";
    EXPECT_EQ(label_of(axis_tld(dg_, 't'), 1), "4");
    VDP *a = nullptr, *b = nullptr;
    VOdgGetTickLabelVar(g, 't', nullptr, &a, nullptr);
    VOdgGetTickLabelVar(c, 't', nullptr, &b, nullptr);
    // The clone has its own descriptors for the bound variables, but they read the same data, so v
    // still drives both graphs.
    EXPECT_NE(a, b);
    take(c);
    EXPECT_EQ(label_of(axis_tld(cdg, 't'), 1), "4");
    EXPECT_EQ(label_of(var_tld(VOdgVd(c, 1)), 1), "4.0");
    EXPECT_STREQ(VGdgaxlabel(cdg, '1'), "n=4");
    // The original goes away with its descriptors, and the clone must still be able to take data.
    // Its second take stores 5 in slot 2.
    drop(g);   // the copy stands alone
    v = 5;
    take(c);
    EXPECT_EQ(label_of(axis_tld(cdg, 't'), 2), "5");
}

TEST_F(BindTest, BindingsSurviveSaveAndReload)
{
    VOhandle g = make();
    double v = 2, lo = 10;
    const char *words[] = {"A", "B"};
    VOdgSetTickLabelStrings(g, '2', words, 2);
    VOdgSetTickLabelVar(g, 't', "%.0f", number(&v), 3);
    VOdgSetTickLabelTime(g, 2, "%M", nullptr, 30, 0);
    VOdgSetTitleVar(g, number(&v), "T%.0f");
    VOdgSetLabelVar(g, '1', number(&v), "L%.0f");
    VOdgSetValueLabelVar(g, 1, number(&v), "V%.0f");
    VOdgSetRangeVars(g, 1, number(&lo), nullptr);
    VIctt table[2] = {{100, 1}, {32767, 2}};
    VPvdctt(VOdgVd(g, 2), 2, table);
    VDP *ths[2] = {number(&lo), nullptr};
    VOdgSetVarThresholds(g, VOdgVd(g, 2), ths);
    // Both write modes are put through the same save, reload and checks.
    for (int access : {'w', 'W'}) {
        SCOPED_TRACE(access);
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        VOobSave(g, w);
        void *block = nullptr;
        int32_t n = 0;
        // The finished buffer is handed to the caller, who copies it and releases it with VUfree.
        VOsmCloseBuf(w, &block, &n);
        std::vector<uint8_t> bytes(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + n);
        VUfree(block);
        // This starts as true so that the check after the load holds only if load has cleared it.
        bool damaged = true;
        std::vector<VOhandle> back = load(bytes, 0, &damaged);
        EXPECT_FALSE(damaged);
        ASSERT_EQ(back.size(), 1u);
        VOhandle r = back[0];
        QN_DATAGROUP *rdg = VOdgGetDgp(r);
        EXPECT_EQ(label_of(axis_tld(rdg, '2'), 2), "B");
        int32_t width = 0;
        EXPECT_EQ(VOdgGetTickLabelVar(r, 't', nullptr, nullptr, &width), 1);
        EXPECT_EQ(width, 3);
        int32_t increment = 0;
        EXPECT_EQ(VOdgGetTickLabelTime(r, 2, nullptr, nullptr, &increment, nullptr), 1);
        EXPECT_EQ(increment, 30);
        EXPECT_NE(VOdgGetVarThresholds(r, VOdgVd(r, 2)), nullptr);
        VDP *rl = nullptr;
        VOdgGetRangeVars(r, 1, &rl, nullptr);
        ASSERT_NE(rl, nullptr);
        // The variables read are plain descriptors: point them at data.
        double rv = 6;
        VDP *tv = nullptr;
        VOdgGetTitleVar(r, &tv, nullptr);
        ASSERT_NE(tv, nullptr);
        VPvdbase(tv, &rv);
        VPvd_accmode(tv, 0);
        take(r);
        EXPECT_STREQ(VGdgtitle(rdg), "T6");
        drop(r);
    }
}

// Finds the four bytes of v (little-endian) followed by those of w.
long find_pair(const std::vector<uint8_t> &b, int32_t v, int32_t w)
{
    // Writing the bound as i + 8 <= size avoids an unsigned underflow on input shorter than eight
    // bytes. memcpy is used because the pair may lie at any offset.
    for (size_t i = 0; i + 8 <= b.size(); i++) {
        int32_t x, y;
        std::memcpy(&x, &b[i], 4);
        std::memcpy(&y, &b[i + 4], 4);
        if (x == v && y == w)
            return (long)i;
    }
    return -1;
}

TEST_F(BindTest, CountsFromTheFileAreCheckedAgainstWhatRemains)
{
    VOhandle g = make();
    // Five strings make the source appear in the file as kind 1 followed by count 5, and that pair
    // is what find_pair looks for.
    const char *words[] = {"qq", "rr", "ss", "tt", "uu"};
    VOdgSetTickLabelStrings(g, '1', words, 5);
    std::vector<uint8_t> bytes = save({g});
    long at = find_pair(bytes, 1, 5);
    ASSERT_GE(at, 0) << "kind 1, count 5";
    Reports reports;
    // The counts cover the largest integer, one more than the five strings present, a negative
    // number, and a value far beyond the data.
    for (int32_t count : {0x7FFFFFFF, 6, -5, 100000}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bad = bytes;
        // The count sits four bytes after the kind, so just that field changes and the strings
        // behind it stay intact.
        std::memcpy(&bad[(size_t)at + 4], &count, 4);
        bool damaged = false;
        std::vector<VOhandle> back = load(bad, 0, &damaged);
        EXPECT_TRUE(damaged || back.empty());
        EXPECT_TRUE(back.empty());
    }
    // The graph made here is the one addition to the starting count, so the failed loads must have
    // released whatever they had built.
    EXPECT_EQ(VOdgStatistic(99), graphs_ + 1);
}

}  // namespace
