// The strip charts (VDstrip, VDstripras, VDvstrip, VDvstrip_r, VDwaterfall,
// VDwaterfall_r): the orientation conversions, setup's refusals and
// arguments, the zero line, the time axis' tick spacing, the grid phase,
// erasing and gaps, the queries by direction, and the raster twins drawing
// what their plain types draw.
#include "formatter_fixture.h"

#include <fstream>
#include <iterator>

#include "qn_lookup.h"
#include "qn_metafile.h"
#include "qn_picklist.h"
#include "qn_strip.h"
#include "qn_tablefile.h"
#include "qnkit/formatters/strip_internal.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

using namespace fxt;

// Valid after a successful start on a strip group; a refused setup leaves null here. The pointer
// is const because the tests inspect the record and leave changes to the formatter.
const StripRecord *rec(QN_DATAGROUP *dg) { return static_cast<const StripRecord *>(VGdgdfdata(dg)); }

struct StripTest : FormatterTest {
    // The screen y (or x) of a value of range 0..100 in a data area of
    // height h starting at y1, as the chart places it.
    static double place(double value, double lo, double hi, double y1, double h)
    {
        // The value is first cut to a whole number on a 0..32767 scale, then spread over h - 1
        // pixels. For 80 in 0..100 with h = 101, n is 26213 and the offset rounds to 80. Skipping
        // the truncation could move a result by a pixel.
        const double n = std::trunc((value - lo) / (hi - lo) * 32767.0);
        return std::round(n * (h - 1) / 32767.0) + y1;
    }
};

// ---- The orientation table: points, vectors, boxes and the way back ----

TEST(StripOrientationTest, EveryRowOfTheTableConvertsPointsVectorsAndBoxesBothWays)
{
    // Origin (10, 20), extents 100 x 50; logical point (3, 7), vector (2, 5),
    // box (1, 2)-(4, 6).
    const struct {
        // ta 0 or 180 keeps time horizontal; 90 or 270 swaps the axes. In row 0/0 the x axis is
        // mirrored, so logical x 3 becomes 10 + 100 - 3 = 107. In row 90/0 the logical y 7 becomes
        // screen x 110 - 7 = 103, and logical x 3 becomes screen y 23.
        int32_t ta, va;
        double sx, sy;             // the point on the screen
        double vx, vy;             // the vector
        double box[4];             // the box, normalised
    } rows[] = {
        {0, 270, 13, 27, 2, 5, {11, 22, 14, 26}},
        {0, 0, 107, 27, -2, 5, {106, 22, 109, 26}},
        {180, 270, 13, 63, 2, -5, {11, 64, 14, 68}},
        {180, 0, 107, 63, -2, -5, {106, 64, 109, 68}},
        {90, 0, 103, 23, -5, 2, {104, 21, 108, 24}},
        {90, 180, 103, 67, -5, -2, {104, 66, 108, 69}},
        {270, 0, 17, 23, 5, 2, {12, 21, 16, 24}},
        {270, 180, 17, 67, 5, -2, {12, 66, 16, 69}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.ta) + "/" + std::to_string(row.va));
        // The fields are the two angles, the origin and the extents, in screen terms: 100 stays
        // the width and 50 the height even in the rows where time runs vertically.
        StripOrientation o{row.ta, row.va, 10, 20, 100, 50};
        double sx, sy, x, y, vx, vy;
        st_to_screen(o, 3, 7, &sx, &sy);
        EXPECT_EQ(sx, row.sx);
        EXPECT_EQ(sy, row.sy);
        // Feeds the screen result back in, so an error in either direction shows up. The numbers
        // are small whole ones, which doubles hold exactly, hence the comparisons without
        // tolerance.
        st_to_logical(o, sx, sy, &x, &y);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 7);
        // A vector takes the axis swap and the signs but neither origin nor extents: (2, 5)
        // becomes (-5, 2) in row 90/0.
        st_vector(o, 2, 5, &vx, &vy);
        EXPECT_EQ(vx, row.vx);
        EXPECT_EQ(vy, row.vy);
        const double l[4] = {1, 2, 4, 6};
        double s[4], back[4];
        // Mirroring would put the high corner first, so the conversion reorders the corners. In
        // row 0/0 logical x 1 and 4 map to 109 and 106, and the box holds 106 then 109. The way
        // back has to restore low before high too.
        st_box_screen(o, l, s);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(s[i], row.box[i]) << "corner word " << i;
        st_box_logical(o, s, back);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(back[i], l[i]) << "corner word " << i;
        EXPECT_EQ(st_time_horizontal(o), row.ta == 0 || row.ta == 180);
    }
}

// ---- Setup ----

const struct {
    // Holds the address of each builder variable, so its value is read when a test runs and not
    // while this table is being initialised.
    VDbuilder *word;
    const char *name;
} kTypes[] = {
    {&VDstrip, "VDstrip"},         {&VDstripras, "VDstripras"},   {&VDvstrip, "VDvstrip"},
    {&VDvstrip_r, "VDvstrip_r"},   {&VDwaterfall, "VDwaterfall"}, {&VDwaterfall_r, "VDwaterfall_r"},
};

TEST_F(StripTest, BuildersFillOneTableAndTheDisplayFormatsAreLinked)
{
    for (const auto &t : kTypes) {
        VDformatter table{};
        EXPECT_EQ((*t.word)(&table), &table) << t.name;
        EXPECT_EQ(table.entry, nullptr);
        EXPECT_EQ(table.setup, VDstripSetup);
        EXPECT_EQ(table.drdata, VDstripDrData);
        EXPECT_EQ(table.query, VDstripQuery);
        EXPECT_EQ(table.cleanup, VDstripCleanup);
        // Given null, a builder has no caller's table to fill and must return one of its own,
        // which is read here straight away.
        EXPECT_EQ((*t.word)(nullptr)->takedata, VDstripTakeData);
    }
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title : {"Strip Chart", "Raster Strip Chart", "Vertical Strip Chart",
                              "Reversed Vertical Strip Chart", "Waterfall", "Reversed Waterfall"})
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
    Mtabdelete(Mgetdisptab());
    // Cleanup and message handling both have to cope with a null group, giving 0 and 1
    // respectively.
    EXPECT_EQ(VDstripCleanup(nullptr), 0);
    EXPECT_EQ(VDstripMessage(nullptr, 0, 0, 0), 1);
}

TEST_F(StripTest, OneSlotIsRefusedAndElevenVariablesKeepTen)
{
    for (const auto &t : kTypes) {
        reports.clear();
        QN_DATAGROUP *dg = graph(*t.word, 1, 1, 1);
        EXPECT_FALSE(start(dg)) << t.name;
        EXPECT_EQ(VGdgdfdata(dg), nullptr) << "nothing kept";
        // All six types go through VDstripSetup, yet the refusal must carry the name of the word
        // that built the group.
        EXPECT_TRUE(saw(std::string("2/6 Must have number of data samples greater than one. [") + t.name + "]"))
            << t.name;
    }
    reports.clear();
    // Ten variables come from the fixture and an eleventh is added by hand. Going over the limit
    // only warns: the start succeeds and the record is sized for the ten kept, 10 * 20 = 200
    // values.
    QN_DATAGROUP *dg = graph(VDstrip, 10, 20, 1);
    double extra = 0;
    VDP *vd = VPvdcreate(&extra, 8);
    VPvd_drange(vd, 0, 100);
    VPdgvdadd(dg, vd);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(rec(dg)->nvars, 10);
    EXPECT_EQ(rec(dg)->count, 10 * 20);
    EXPECT_TRUE(saw("More variables than the graph type can handle; extra ones ignored."));
}

TEST_F(StripTest, ManualGridNoActsAsAbsentAndAnyOtherValueTurnsTheColumnGridOff)
{
    const struct {
        // The match is exact and case-sensitive: "NO" leaves the column grid on as if no argument
        // were given, while "no" switches it off just as "YES" does.
        const char *value;         // null: no argument
        int columnGrid;
    } cases[] = {{nullptr, 1}, {"NO", 1}, {"no", 0}, {"", 0}, {"YES", 0}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDstrip, 1, 10, 1);
        if (c.value)
            VPdgdfaddarg(dg, "QN_STRIP_MANUAL_GRID", c.value);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(rec(dg)->columnGrid, c.columnGrid) << (c.value ? c.value : "(absent)");
    }
}

TEST_F(StripTest, ZeroLineAtHalfHeightForARangeAcrossZeroAndNoneAboveIt)
{
    // In -10..10 zero lies halfway up the data area. In 0..10 it coincides with the lower end, and
    // the record's zero offset stays 0, which stands for no line.
    const struct {
        double lo, hi;
        bool line;
    } cases[] = {{-10, 10, true}, {0, 10, false}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDstrip, 1, 10, 1, c.lo, c.hi);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT;
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        const StripRecord *r = rec(dg);
        if (!c.line) {
            EXPECT_EQ(r->zero, 0);
            continue;
        }
        EXPECT_NEAR(r->zero, s[1] / 2, 1.0);
        // Drawn in the frame colour along the data area.
        frame(dg, {5});
        frame(dg, {5});
        // r->zero is an offset from the bottom of the data area, so the box's low y is added to
        // get a screen row.
        const int y = (int)(b[1] + r->zero);
        int black = 0;
        // Leaves out both edge columns, where a border could count as part of the line.
        for (int x = (int)b[0] + 1; x < (int)b[2]; x++)
            black += at(x, y) == 0;
        EXPECT_GT(black, (b[2] - b[0]) / 2) << "the zero line at y " << y;
    }
}

TEST_F(StripTest, TicksNeverCloserThanASlotFromAWholeStartButDownToFourPixelsFromAHalf)
{
    // With an increment of 1, a start of 100 puts whole time values on the slots, so ticks must be
    // at least a slot apart. A start of 100.5 puts them between slots, and spacing may shrink
    // below a slot, down to about four pixels.
    for (float start : {100.0f, 100.5f}) {
        QN_DATAGROUP *dg = graph(VDstrip, 1, 11, 1);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
        float incr = 1.0f;
        VPdgtime_start_incr(dg, &start, &incr);
        // The loop variable start hides the fixture's method of that name, hence the explicit
        // this.
        ASSERT_TRUE(this->start(dg));
        const StripRecord *r = rec(dg);
        ASSERT_NE(r->time, nullptr);
        double tics = 0;
        ASSERT_EQ(VUaxGet(r->time, V_AX_TIC_PIXELS, &tics), 1);
        const double w = r->head.slotSize[0];
        // Without this margin above the four-pixel minimum, the two expected spacings could
        // overlap and the branches below would prove little.
        ASSERT_GT(w, 8) << "slots wide enough to tell the two apart";
        if (start == 100.0f) {
            EXPECT_GE(tics, w - 0.5);
        } else {
            EXPECT_LT(tics, w);
            EXPECT_GE(tics, 4 - 0.5);
        }
    }
}

TEST_F(StripTest, SlotWidthOfOnePixelStartsTheGridPhaseAtFifteen)
{
    QN_DATAGROUP *probe = graph(VDstrip, 1, 2, 1);
    ASSERT_TRUE(start(probe));
    double b[4], s[2];
    box(probe, b, s);
    // S columns span S - 1 slots, so one pixel a slot needs one column more than the width in
    // pixels: a data area 300 wide takes 301. The probe chart exists only to measure that width.
    const int slots = (int)std::lround(b[2] - b[0]) + 1;
    QN_DATAGROUP *dg = graph(VDstrip, 1, slots, 1);
    ASSERT_TRUE(start(dg));
    box(dg, b, s);
    ASSERT_EQ(s[0], 1.0) << "one pixel a slot";
    frame(dg, {50});
    EXPECT_EQ(rec(dg)->phase, 15.0);
    frame(dg, {50});
    EXPECT_EQ(rec(dg)->phase, 0.0) << "(1 + 15) mod 16";
}

// ---- Erasing and gaps ----

struct StripErase : StripTest {
    // Pixels of colour c in the data area farther than one pixel from row y.
    int off_row(const double *b, int y, uint32_t c) const
    {
        int k = 0;
        for (int x = (int)b[0]; x <= (int)b[2]; x++)
            for (int yy = (int)b[1]; yy <= (int)b[3]; yy++)
                if (std::abs(yy - y) > 1 && at(x, yy) == c)
                    k++;
        return k;
    }
};

TEST_F(StripErase, OpaqueChartsEraseByPiecesOrColumnsAndOthersKeepOldLines)
{
    // Whether old lines vanish depends on the opaque flag; the number of variables only selects
    // the method. Two variables give rectErase 0 and three give 1, with or without the flag.
    const struct {
        int vars;
        uint32_t context;
        int rectErase;
        bool erased;
    } cases[] = {
        {2, V_CTX_OPAQUE, 0, true},
        {3, V_CTX_OPAQUE, 1, true},
        {2, 0, 0, false},
        {3, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.vars) + " variables, context " + std::to_string(c.context));
        QN_DATAGROUP *dg = graph(VDstrip, c.vars, 11, 1);
        dg->context = c.context;
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(rec(dg)->rectErase, c.rectErase);
        for (int i = 0; i < 3; i++)
            frame(dg, {20, 60, 30});
        // Eleven frames of constant values refill all eleven columns, so the values of the first
        // three frames have scrolled out. Any red away from the row of 80 is then a line that was
        // not erased.
        for (int i = 0; i < 11; i++)
            frame(dg, {80, 40, 90});
        double b[4], s[2];
        box(dg, b, s);
        const int y80 = (int)place(80, 0, 100, b[1], s[1]);
        const int y40 = (int)place(40, 0, 100, b[1], s[1]);
        if (c.erased) {
            EXPECT_EQ(off_row(b, y80, kPixRed), 0) << "red only along 80";
            EXPECT_EQ(off_row(b, y40, kPixGreen), 0) << "green only along 40";
        } else {
            // Without the opaque flag, the sloping pieces between 20 and 80 are painted over but
            // not removed, so red remains off the row.
            EXPECT_GT(off_row(b, y80, kPixRed), 0) << "the old red line stays";
        }
    }
}

int16_t g_norm = 0;
double g_last = 0;
// Stands in for a variable's normal access. Index -2 asks for the address of the last raw value;
// other indexes get the normalised value, where a negative number means missing and 16383 is about
// half of 32767.
intptr_t gap_access(void *, int32_t i, int32_t, int32_t)
{
    if (i == -2)
        return reinterpret_cast<intptr_t>(&g_last);
    return g_norm;
}

TEST_F(StripErase, AMissingValueLeavesAGapAndKeepsTheColumnsPosition)
{
    QN_DATAGROUP *dg = graph(VDstrip, 1, 11, 1);
    VPvdaccess(dg->first, gap_access, nullptr, 0);
    ASSERT_TRUE(start(dg));
    const int S = 11;
    g_norm = 16383;
    for (int i = 0; i < 4; i++)
        frame(dg, {});
    // Taken before the missing sample, because the new column must repeat this position even
    // though its value becomes ST_NONE.
    const int16_t before = rec(dg)->positions[S - 1];
    g_norm = -1;
    frame(dg, {});
    EXPECT_EQ(rec(dg)->values[S - 1], ST_NONE);
    EXPECT_EQ(rec(dg)->positions[S - 1], before) << "the position stays";
    g_norm = 16383;
    frame(dg, {});
    double b[4], s[2];
    box(dg, b, s);
    // One more frame has moved the missing column from 10 to 9. Pieces are probed at their
    // middles: 8.5 and 9.5 slot widths for the two that would touch column 9, and 7.5 for the last
    // one before the gap.
    const double w = s[0];
    // Columns S-3 .. S-1: no piece touches the missing column S-2.
    const int inGap = column((int)std::lround(b[0] + (S - 2.5) * w), (int)b[1], (int)b[3], kPixRed) +
                      column((int)std::lround(b[0] + (S - 1.5) * w), (int)b[1], (int)b[3], kPixRed);
    EXPECT_EQ(inGap, 0);
    EXPECT_GT(column((int)std::lround(b[0] + (S - 3.5) * w), (int)b[1], (int)b[3], kPixRed), 0)
        << "the piece before the gap is drawn";
}

TEST_F(StripErase, MoreNewIterationsThanSlotsDrawTheNewestOnes)
{
    const int S = 5;
    QN_DATAGROUP *dg = graph(VDstrip, 1, S, 1);
    // Gives the variable S + 3 = 8 iterations, so a single takedata delivers more samples than the
    // chart has columns.
    VPvddim(dg->first, S + 3, 1, 1);
    ASSERT_TRUE(start(dg));
    for (int k = 0; k < S + 3; k++)
        values_[k] = k * 10;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    const StripRecord *r = rec(dg);
    // The samples are 0, 10 up to 70, and the first three must be dropped. Column 0 then holds 30,
    // normalised to about 0.3 * 32767 = 9830, and column 4 holds 70. The tolerance of 2 absorbs
    // rounding.
    for (int k = 0; k < S; k++)
        EXPECT_NEAR(r->values[k], (k + 3) * 0.1 * 32767, 2) << "column " << k;
}

// ---- Queries ----

TEST_F(StripTest, QueriesCountSlotsFromTheOldestEdgeInEveryDirection)
{
    const struct {
        VDbuilder *word;
        // The strip grows to the right, the vertical strip downwards and the waterfall upwards.
        // Negating both entries gives the oldest edge, and 0 stays in the middle.
        int newest[2];             // where the newest slot lies: -1 low edge, 1 high edge, 0 middle (x, y)
    } cases[] = {{&VDstrip, {1, 0}}, {&VDvstrip, {0, -1}}, {&VDwaterfall, {0, 1}}};
    const int S = 6;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word == &VDstrip ? "VDstrip" : c.word == &VDvstrip ? "VDvstrip" : "VDwaterfall");
        QN_DATAGROUP *dg = graph(*c.word, 1, S, 1);
        ASSERT_TRUE(start(dg));
        // Eight frames carry 10 to 80 into six columns, so 10 and 20 have scrolled away: the
        // oldest value shown is 30 and the newest 80.
        for (int i = 1; i <= S + 2; i++)
            frame(dg, {10.0 * i});
        double b[4], s[2];
        box(dg, b, s);
        // Probes one pixel inside the edge, so the point is within the data area and in the
        // outermost slot.
        auto edge = [&](int axis, int where) {
            const double lo = b[axis], hi = b[axis + 2];
            return where < 0 ? lo + 1 : where > 0 ? hi - 1 : (lo + hi) / 2;
        };
        VXqpoint newest{edge(0, c.newest[0]), edge(1, c.newest[1])};
        VXqpoint oldest{edge(0, -c.newest[0]), edge(1, -c.newest[1])};
        int32_t slot = 0;
        // The argument carries the address of the input point and the last parameter receives the
        // answer. Slots count from 1 at the oldest edge to S - 1 at the newest.
        ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&newest), &slot), 1);
        EXPECT_EQ(slot, S - 1) << "the newest slot (S columns make S - 1 slots)";
        ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&oldest), &slot), 1);
        EXPECT_EQ(slot, 1) << "the oldest slot";
        VXpickentry pick{dg->first, 1};
        VXqpick atNewest{newest.x, newest.y, &pick, 0};
        double value = 0;
        ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&atNewest), &value), 1);
        EXPECT_NEAR(value, 10.0 * (S + 2), 0.01) << "the newest value";
        VXqpick atOldest{oldest.x, oldest.y, &pick, 0};
        ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&atOldest), &value), 1);
        EXPECT_NEAR(value, 10.0 * 3, 0.01) << "the oldest value shown";
        // The pick list at the drawn newest point names the variable.
        const StripRecord *r = rec(dg);
        double px, py;
        // Aims at the middle of the newest piece: 4.5 slot widths along time for S = 6, at the
        // mean of its two end positions. The slot size is taken from x for the horizontal strip
        // and from y for the others, then turned into screen coordinates.
        st_to_screen(r->o, (S - 1.5) * (c.word == &VDstrip ? s[0] : s[1]),
                     0.5 * (r->positions[S - 2] + r->positions[S - 1]), &px, &py);
        VXqpoint onLine{px, py};
        VXpicklist list{};
        EXPECT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&onLine), &list), 1);
        EXPECT_EQ(list.count, 1);
        double sample = -1;
        EXPECT_EQ(VPdgdfquery(dg, V_Q_SAMPLE, reinterpret_cast<intptr_t>(&newest), &sample), 1);
        double floor = -1;
        EXPECT_EQ(VPdgdfquery(dg, V_Q_FLOOR, reinterpret_cast<intptr_t>(&atNewest), &floor), 1);
        EXPECT_EQ(floor, 0);
    }
}

TEST_F(StripTest, UnknownFlagsWarnAndGiveNothing)
{
    QN_DATAGROUP *dg = graph(VDvstrip, 1, 6, 1);
    ASSERT_TRUE(start(dg));
    for (int flag : {2, 3, 4, 6, 7, 15, 16, 17}) {
        // The warning is the same text for every flag and names VDstrip even for this VDvstrip
        // group, so it must be cleared before each query.
        reports.clear();
        double out[8] = {0};
        EXPECT_EQ(VDstripQuery(dg, flag, 0, out), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDstrip]")) << flag;
    }
    double box4[4];
    EXPECT_EQ(VDstripQuery(dg, V_Q_DATABOX, 0, box4), 1);
    uint8_t clipping = 0;
    EXPECT_EQ(VDstripQuery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    QN_DATAGROUP *bare = VPdgcreate();
    mine_.push_back(bare);
    EXPECT_EQ(VDstripQuery(bare, V_Q_DATABOX, 0, box4), 0) << "no record";
}

// ---- The raster twins ----

struct StripRaster : StripTest {
    std::vector<uint32_t> area(const double *b) const
    {
        // Collects the data area row by row, low y first. Two results can be compared index by
        // index only when their boxes are equal.
        std::vector<uint32_t> out;
        for (int y = (int)b[1]; y <= (int)b[3]; y++)
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                out.push_back(at(x, y));
        return out;
    }
    // Draws 40 frames of three wandering values; the frames from 20 to 24
    // are drawn with a clip that hides the newest quarter of the chart.
    std::vector<uint32_t> run(VDbuilder word, uint32_t context, double *b)
    {
        QN_DATAGROUP *dg = graph(word, 3, 17, 1);
        dg->context = context;
        EXPECT_TRUE(start(dg));
        double s[2];
        box(dg, b, s);
        for (int i = 0; i < 40; i++) {
            for (int v = 0; v < 3; v++)
                values_[v] = std::fmod(i * (7 + 13 * v) + 11 * v, 100.0);
            EXPECT_EQ(VPdgtakedata(dg), 1);
            double clip[4] = {0, 0, (double)W, (double)H};
            // The hidden quarter is on the side where new samples enter: right, bottom or top.
            // With 17 columns the last picture shows frames 23 to 39, so columns first drawn under
            // the clip are still part of the pixels compared.
            if (i >= 20 && i < 25) {
                if (word == VDstrip || word == VDstripras)
                    clip[2] = b[2] - (b[2] - b[0]) / 4;
                else if (word == VDvstrip || word == VDvstrip_r)
                    clip[1] = b[1] + (b[3] - b[1]) / 4;
                else
                    clip[3] = b[3] - (b[3] - b[1]) / 4;
            }
            EXPECT_EQ(VIshowgraph(dg, 1, clip, nullptr, 1), 1);
        }
        // The pixels are read before the reset, while the chart is still set up and on the screen.
        std::vector<uint32_t> px = area(b);
        VPdgdfreset(dg);
        return px;
    }
};

TEST_F(StripRaster, RasterTypesOnTheXDeviceDrawWhatThePlainTypesDraw)
{
    const struct {
        VDbuilder plain, raster;
        const char *name;
    } pairs[] = {{VDstrip, VDstripras, "VDstripras"},
                 {VDvstrip, VDvstrip_r, "VDvstrip_r"},
                 {VDwaterfall, VDwaterfall_r, "VDwaterfall_r"}};
    // The second context adds the value grid, which has to end up in the same pixels whether the
    // picture is moved or redrawn.
    for (uint32_t context : {V_CTX_OPAQUE, V_CTX_OPAQUE | V_CTX_VALUEGRID}) {
        for (const auto &p : pairs) {
            SCOPED_TRACE(std::string(p.name) + " context " + std::to_string(context));
            double bp[4], br[4];
            std::vector<uint32_t> plain = run(p.plain, context, bp);
            std::vector<uint32_t> raster = run(p.raster, context, br);
            // Both charts must occupy the same box, or pixel i of one would be a different place
            // from pixel i of the other.
            for (int i = 0; i < 4; i++)
                ASSERT_EQ(bp[i], br[i]);
            ASSERT_EQ(plain.size(), raster.size());
            size_t differ = 0;
            for (size_t i = 0; i < plain.size(); i++)
                differ += plain[i] != raster[i];
            EXPECT_EQ(differ, 0u) << "pixels of the data area differ";
        }
    }
}

TEST_F(StripRaster, RasterTypesWriteTheSameMetafileAsThePlainTypes)
{
    const std::string dir = ::testing::TempDir();
    auto draw = [&](VDbuilder word, const std::string &file) {
        const std::string path = dir + "/" + file;
        int mf = VUopendevice(("METAFILE:A::O" + path).c_str());
        EXPECT_GE(mf, 1);
        QN_DATAGROUP *dg = graph(word, 2, 8, 1);
        // The group is bound to the metafile device before start, since setup decides there
        // whether raster moves are possible. Record field raster must then be 0 even for a raster
        // type, which leaves it drawing like its plain twin.
        dg->device = (uint8_t)mf;
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_VALUEGRID;
        EXPECT_TRUE(start(dg));
        EXPECT_EQ(rec(dg)->raster, 0) << "the metafile device has no raster moves";
        for (int i = 0; i < 12; i++)
            frame(dg, {i * 9.0, 100 - i * 7.0});
        VPdgdfreset(dg);
        // The device is closed before the file is read back, so that the comparison sees the
        // finished metafile.
        VUclosedevice(mf);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        VDbuilder plain, raster;
    } pairs[] = {{VDstrip, VDstripras}, {VDvstrip, VDvstrip_r}, {VDwaterfall, VDwaterfall_r}};
    int k = 0;
    for (const auto &p : pairs) {
        std::string a = draw(p.plain, "plain" + std::to_string(k) + ".mf");
        std::string b = draw(p.raster, "raster" + std::to_string(k) + ".mf");
        // The metafile device was in use during draw and is closed now, so the fixture's own
        // device is selected again before going on.
        GRselect(physical_);
        // Two empty or failed files would compare equal, so a minimum size is required first.
        EXPECT_GT(a.size(), 100u);
        // Comparing inside EXPECT_TRUE keeps a mismatch from dumping two binary files into the
        // test output.
        EXPECT_TRUE(a == b) << "pair " << k;
        k++;
    }
}

}  // namespace
