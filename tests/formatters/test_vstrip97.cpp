// The vertical strip charts and waterfalls of the second file (VDvstrip97,
// VDvstrip_r97, VDwaterfall97, VDwaterfall_r97): refusals, the rows, the
// time stamp of a text first variable, erasing and gaps, the raster twins'
// first update and label walk, and the queries by direction.
#include "formatter_fixture.h"

#include <fstream>
#include <iterator>

#include "qn_lookup.h"
#include "qn_prim.h"
#include "qn_vstrip97.h"
#include "qnkit/formatters/vstrip97_internal.h"

namespace {

using namespace fxt;

// The record exists only after a successful setup: a refused start leaves this pointer null, so
// tests check start() before they read a field through it.
Vstrip97Record *rec(QN_DATAGROUP *dg) { return static_cast<Vstrip97Record *>(VGdgdfdata(dg)); }

const struct {
    VDbuilder *word;
    const char *name;          // the routine of its messages
    // True when the newest row lies on the lower edge of the data area (b[1]) and older rows
    // climb; false when the newest row lies on the upper edge (b[3]).
    bool down;
} kTypes[] = {
    {&VDvstrip97, "VDvstrip", true},
    {&VDvstrip_r97, "VDvstrip_r", true},
    {&VDwaterfall97, "VDwaterfall", false},
    {&VDwaterfall_r97, "VDwaterfall_r", false},
};

struct Vstrip97Test : FormatterTest {
    // A text variable over its own 64-byte buffer, put first.
    VDP *stamp_first(QN_DATAGROUP *dg, const char *text)
    {
        // A text longer than 63 characters is cut to fit. The variable reads this buffer, so
        // rewriting stamp_ between frames changes the stamp without touching the variable, and
        // charts made in one test share the same text.
        std::snprintf(stamp_, sizeof stamp_, "%s", text);
        VDP *vd = VPvdcreate(stamp_, 9);
        VPvddim(vd, 1, 1, sizeof stamp_);
        // Inserting at position 1 shifts the variables already there: the numeric one from graph()
        // becomes the second, which is the order that makes the text a time stamp.
        VPdgvdinsert(dg, 1, vd);
        return vd;
    }
    // Pixels of colour c in the data area farther than one pixel from
    // column x.
    int off_column(const double *b, int x, uint32_t c) const
    {
        // Adds 1 for each matching pixel, both edges of the box included. The one-pixel tolerance
        // absorbs rounding of the expected column.
        int k = 0;
        for (int xx = (int)b[0]; xx <= (int)b[2]; xx++)
            for (int y = (int)b[1]; y <= (int)b[3]; y++)
                k += std::abs(xx - x) > 1 && at(xx, y) == c;
        return k;
    }
    // A member and not a local, because the variable keeps reading it on later frames, after
    // stamp_first has returned.
    char stamp_[64] = {0};
};

TEST_F(Vstrip97Test, BuildersFillOneTableAndSingleSlotsAreRefused)
{
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        VDformatter table{};
        EXPECT_EQ((*t.word)(&table), &table);
        EXPECT_EQ(table.entry, nullptr);
        EXPECT_EQ(table.setup, VDvstrip97Setup);
        EXPECT_EQ(table.drdata, VDvstrip97DrData);
        EXPECT_EQ((*t.word)(nullptr)->query, VDvstrip97Query);
        // Clearing the reports for each type ensures that the message found below carries this
        // type's name and is not left from the type before.
        reports.clear();
        QN_DATAGROUP *dg = graph(*t.word, 1, 1, 1);
        EXPECT_FALSE(start(dg));
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
        EXPECT_TRUE(saw(std::string("2/6 Must have number of data samples greater than one. [") + t.name + "]"));
    }
    EXPECT_EQ(VDvstrip97Cleanup(nullptr), 0);
    EXPECT_EQ(VDvstrip97Message(nullptr, 0, 0, 0), 1);
}

TEST_F(Vstrip97Test, TwoSlotsPutTheRowsAFullDataHeightApart)
{
    for (const auto &t : kTypes) {
        QN_DATAGROUP *dg = graph(*t.word, 1, 2, 1);
        ASSERT_TRUE(start(dg)) << t.name;
        double b[4], s[2];
        box(dg, b, s);
        // Two slots have one step between them. The size counts the pixels at both ends, hence the
        // plus one: edges at 50 and 249 give 200.
        EXPECT_EQ(s[1], b[3] - b[1] + 1) << t.name << ": one step spans the data area";
        frame(dg, {20});
        frame(dg, {80});
        // The piece from the older row to the newer spans the whole height.
        const Vstrip97Record *r = rec(dg);
        // 65535 marks a missing value. With one variable the index is the slot itself, so this
        // checks that both rows were filled before their connecting piece is looked for.
        EXPECT_EQ(r->values[0] != 65535 && r->values[1] != 65535, true);
        int rows = 0;
        for (int y = (int)b[1]; y <= (int)b[3]; y++)
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                if (at(x, y) == kPixRed) {
                    rows++;
                    // Leaving at the first red pixel counts each pixel row once, however many red
                    // pixels the sloping line has in it.
                    break;
                }
        // The area has b[3] - b[1] + 1 pixel rows, so up to two of them may lack red, which leaves
        // room for rounding at the ends.
        EXPECT_GE(rows, (b[3] - b[1]) - 1) << t.name;
    }
}

TEST_F(Vstrip97Test, ATextFirstVariableBecomesTheTimeStampAndAloneItIsPlotted)
{
    // Alone: plotted as a normal variable.
    {
        QN_DATAGROUP *dg = VPdgcreate();
        mine_.push_back(dg);
        dg->device = (uint8_t)logical_;
        VPdgslots(dg, 5);
        stamp_first(dg, "10:00:00");
        VPdgdf(dg, reinterpret_cast<intptr_t>(VDvstrip_r97));
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(rec(dg)->stamp, 0);
        EXPECT_EQ(rec(dg)->raster, 1) << "the X device moves rasters";
    }
    // With a second variable: the time stamp, raster scrolling off, the
    // text rewritten with every iteration.
    QN_DATAGROUP *dg = graph(VDvstrip_r97, 1, 5, 1);
    stamp_first(dg, "10:00:00");
    ASSERT_TRUE(start(dg));
    const Vstrip97Record *r = rec(dg);
    EXPECT_EQ(r->stamp, 1);
    EXPECT_EQ(r->raster, 0);
    // The length is that of the text, 8 characters, and not the 64 bytes of the variable's
    // dimension.
    EXPECT_EQ(r->stampLen, 8);
    EXPECT_EQ(r->nvars, 2);
    for (const char *t : {"10:00:01", "10:00:02", "10:00:03"}) {
        std::snprintf(stamp_, sizeof stamp_, "%s", t);
        frame(dg, {50});
        EXPECT_STREQ(r->stampText, t);
    }
    // The stamp is drawn left of the data area, at the newest (lowest) row.
    double b[4], s[2];
    box(dg, b, s);
    // Counts pixels of value 0 between the stamp's left position and the data area, in a band of
    // 12 pixels either way around the lower edge, where the newest row of a strip lies.
    int ink = 0;
    for (int x = (int)r->stampPos[0]; x < (int)b[0] - 1; x++)
        for (int y = (int)b[1] - 12; y <= (int)b[1] + 12; y++)
            ink += at(x, y) == 0;
    EXPECT_GT(ink, 10) << "the time stamp's text";
    // The plotted variable is the second one.
    EXPECT_NE(r->values[(r->slots - 1) * r->nvars + 1], 65535);
}

TEST_F(Vstrip97Test, ALongStampMovesTheDataAreaRightAndOneTooLongDoesNotFit)
{
    double x1[2];
    int k = 0;
    for (const char *t : {"1", "0123456789012345678901"}) {
        QN_DATAGROUP *dg = graph(VDvstrip97, 1, 5, 1);
        stamp_first(dg, t);
        ASSERT_TRUE(start(dg)) << t;
        const Vstrip97Record *r = rec(dg);
        EXPECT_GE(r->stampPos[0], 10 + 1) << "the stamp stays inside the graph";
        x1[k++] = r->head.dataBox[0];
    }
    EXPECT_GT(x1[1], x1[0] + 50) << "the long stamp pushed the data area right";
    QN_DATAGROUP *dg = graph(VDvstrip97, 1, 5, 1);
    // Sixty characters still fit the 64-byte buffer uncut, so it is the drawn width that makes
    // setup refuse.
    stamp_first(dg, std::string(60, 'M').c_str());
    EXPECT_FALSE(start(dg)) << "no data area left";
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

// ---- Erasing, gaps and the raster twins ----

TEST_F(Vstrip97Test, OpaqueChartsEraseAndOthersKeepTheirPieces)
{
    for (uint32_t context : {V_CTX_OPAQUE, 0u}) {
        for (int vars : {2, 3}) {
            SCOPED_TRACE(std::to_string(vars) + " variables, context " + std::to_string(context));
            QN_DATAGROUP *dg = graph(VDvstrip97, vars, 9, 1);
            dg->context = context;
            ASSERT_TRUE(start(dg));
            // The choice of erasing by rectangle depends on the number of variables, not on the
            // context: off for two, on for three.
            EXPECT_EQ(rec(dg)->rectErase, vars < 3 ? 0 : 1);
            for (int i = 0; i < 3; i++)
                frame(dg, {20, 60, 30});
            // Nine frames for nine slots push out every row of the first three frames, so anything
            // red still away from 80 was left behind by erasing that did not happen.
            for (int i = 0; i < 9; i++)
                frame(dg, {80, 40, 90});
            double b[4], s[2];
            box(dg, b, s);
            // The expected pixel column of the value 80 on the 0 to 100 range. It is normalised to
            // trunc(26213.6) = 26213, scaled over the width less one, and rounded by the added
            // 0.5. With b[0] = 50 and s[0] = 201 that is 26213 * 200 / 32767 + 50.5 = 210.49,
            // column 210.
            const int x80 = (int)(std::trunc(0.8 * 32767) * (s[0] - 1) / 32767.0 + b[0] + 0.5);
            if (context)
                EXPECT_EQ(off_column(b, x80, kPixRed), 0) << "red only along 80";
            else
                EXPECT_GT(off_column(b, x80, kPixRed), 0) << "the old pieces stay";
        }
    }
}

// The normalised value that gap_access hands out next: 0 to 32767 for a real value, -1 for a
// missing one.
int16_t g_norm = 0;
double g_last = 0;
intptr_t gap_access(void *, int32_t i, int32_t, int32_t)
{
    // Index -2 asks for the address of a value, not for a value, so it must be answered with a
    // pointer; every other index gets the current g_norm.
    if (i == -2)
        return reinterpret_cast<intptr_t>(&g_last);
    return g_norm;
}

TEST_F(Vstrip97Test, AMissingValueLeavesAGap)
{
    QN_DATAGROUP *dg = graph(VDwaterfall97, 1, 9, 1);
    VPvdaccess(dg->first, gap_access, nullptr, 0);
    ASSERT_TRUE(start(dg));
    g_norm = 16383;
    // The frames pass no numbers because the access function supplies them. Four good values, one
    // missing and one good leave the newest row good, the one before it missing and the older ones
    // good.
    for (int i = 0; i < 4; i++)
        frame(dg, {});
    g_norm = -1;
    frame(dg, {});
    const Vstrip97Record *r = rec(dg);
    // The -1 from the access function is kept in the record as 65535, the mark for a missing
    // value.
    EXPECT_EQ(r->values[r->slots - 1], 65535);
    g_norm = 16383;
    frame(dg, {});
    // Rows S-3 .. S-1 of the waterfall lie at the top: no piece touches
    // the missing row S-2.
    double b[4], s[2];
    box(dg, b, s);
    const int S = r->slots;
    int inGap = 0;
    // Starts one pixel above row S-3, where the last older piece may end. Above it no piece can be
    // drawn, since a piece needs a value at both ends and row S-2 has none.
    for (int y = (int)std::lround(b[1] + (S - 3) * s[1]) + 1; y < (int)b[3]; y++)
        for (int x = (int)b[0]; x <= (int)b[2]; x++)
            inGap += at(x, y) == kPixRed;
    EXPECT_EQ(inGap, 0);
    // Without this the gap check would also pass on a chart that drew nothing. The column is that
    // of the half-range value 16383.
    EXPECT_GT(column((int)(0.5 * (s[0] - 1) + b[0]), (int)b[1], (int)b[3], kPixRed), 0) << "older pieces drawn";
}

TEST_F(Vstrip97Test, ARasterTypesFirstUpdateAfterTheContextIsNotMoved)
{
    QN_DATAGROUP *dg = graph(VDvstrip_r97, 1, 9, 1);
    ASSERT_TRUE(start(dg));
    // If rasters were not in use here, the mark would not be moved by scrolling and the checks
    // below would mean nothing.
    ASSERT_EQ(rec(dg)->raster, 1);
    double b[4], s[2];
    box(dg, b, s);
    // A blue mark in the middle of the data area.
    const int mx = (int)((b[0] + b[2]) / 2), my = (int)((b[1] + b[3]) / 2);
    GRcolor(2);
    // The mark spans three pixels each way and its centre is the one sampled. It sits in the
    // middle of the width, well away from the curve, which stays near a tenth of it.
    GRpoint p1{(double)mx, (double)my}, p2{(double)mx + 2, (double)my + 2};
    GRf_rectangle(&p1, &p2);
    const uint32_t blue = at(mx + 1, my + 1);
    ASSERT_NE(blue, kPixWhite);
    frame(dg, {10});
    EXPECT_EQ(at(mx + 1, my + 1), blue) << "the first update does not move the data area";
    frame(dg, {10});
    EXPECT_NE(at(mx + 1, my + 1), blue) << "the second one does";
    EXPECT_EQ(at(mx + 1, my + 1 + (int)s[1]), blue) << "one row up";
}

TEST_F(Vstrip97Test, TheLabelWalkStopsAtTheEdgeWhateverTheSpacing)
{
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        QN_DATAGROUP *dg = graph(*t.word, 1, 12, 1);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_TIMEGRID;
        ASSERT_TRUE(start(dg));
        Vstrip97Record *r = rec(dg);
        ASSERT_NE(r->time, nullptr);
        for (int i = 0; i < 4; i++)
            frame(dg, {10.0 * i});
        // A spacing of a pixel or less walks as far as the edge and stops.
        r->labelSpacing = 0.5;
        // These updates run with the spacing written into the record above, so the walk has to
        // take many tiny steps. It must end within a pixel of the data area for both scroll
        // directions.
        for (int i = 0; i < 3; i++)
            frame(dg, {10.0 * i});
        EXPECT_GE(r->nextLabel, r->head.dataBox[1] - 1);
        EXPECT_LE(r->nextLabel, r->head.dataBox[3] + 1);
    }
}

TEST_F(Vstrip97Test, RasterTypesWriteTheSameMetafileAsThePlainTypes)
{
    const std::string dir = ::testing::TempDir();
    auto draw = [&](VDbuilder word, const std::string &file) {
        const std::string path = dir + "/" + file;
        int mf = VUopendevice(("METAFILE:A::O" + path).c_str());
        EXPECT_GE(mf, 1);
        QN_DATAGROUP *dg = graph(word, 2, 8, 1);
        dg->device = (uint8_t)mf;
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
        EXPECT_TRUE(start(dg));
        // On a metafile the raster types also report raster 0, so they draw by the same calls as
        // the plain types and the files can be compared byte by byte.
        EXPECT_EQ(rec(dg)->raster, 0);
        // Twelve frames for eight slots, so the chart is full and scrolls for the last four.
        for (int i = 0; i < 12; i++)
            frame(dg, {i * 9.0, 100 - i * 7.0});
        // The order matters: the graph is reset while its device is still open, and the file is
        // read only after the device is closed, when its contents are complete.
        VPdgdfreset(dg);
        VUclosedevice(mf);
        GRselect(physical_);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string a = draw(VDvstrip97, "v97.mf"), b = draw(VDvstrip_r97, "vr97.mf");
    // Rules out two empty or nearly empty files passing as equal.
    EXPECT_GT(a.size(), 100u);
    EXPECT_TRUE(a == b);
    a = draw(VDwaterfall97, "w97.mf"), b = draw(VDwaterfall_r97, "wr97.mf");
    EXPECT_TRUE(a == b);
}

// The data area after 32 frames of three wandering values, the frames
// from 20 to 24 drawn with a clip that hides the newest quarter of the
// rows, whose rows are still in the picture at the end, and the context
// drawn again before frame 28. lo..hi is the values' range (one below 0
// puts a zero line in).
struct Vstrip97Raster : Vstrip97Test {
    std::vector<uint32_t> run(VDbuilder word, uint32_t context, double lo, int slots, double *b)
    {
        QN_DATAGROUP *dg = graph(word, 3, slots, 1, lo, lo + 100);
        dg->context = context;
        EXPECT_TRUE(start(dg));
        double s[2];
        box(dg, b, s);
        const bool down = word == VDvstrip97 || word == VDvstrip_r97;
        for (int i = 0; i < 32; i++) {
            for (int v = 0; v < 3; v++)
                values_[v] = lo + std::fmod(i * (7 + 13 * v) + 11 * v, 100.0);
            // An expose at frame 28 draws the context again, keeping the
            // rows; the next update shows all of them again.
            if (i == 28)
                EXPECT_EQ(VPdgdrcontext(dg, nullptr, nullptr, 1), 1);
            // Data is taken and shown in two calls, not through frame(), because the display call
            // needs its own clip rectangle.
            EXPECT_EQ(VPdgtakedata(dg), 1);
            double clip[4] = {0, 0, (double)W, (double)H};
            if (i >= 20 && i < 25) {
                if (down)
                    clip[1] = b[1] + (b[3] - b[1]) / 4;
                else
                    clip[3] = b[3] - (b[3] - b[1]) / 4;
            }
            EXPECT_EQ(VIshowgraph(dg, 1, clip, nullptr, 1), 1);
        }
        std::vector<uint32_t> px;
        // Pixels are gathered from the lowest row upward, left to right. The caller's conversion
        // from index to y relies on this order.
        for (int y = (int)b[1]; y <= (int)b[3]; y++)
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                px.push_back(at(x, y));
        VPdgdfreset(dg);
        return px;
    }
};

TEST_F(Vstrip97Raster, RasterTypesOnTheXDeviceDrawWhatThePlainTypesDraw)
{
    const struct {
        VDbuilder plain, raster;
        const char *name;
    } pairs[] = {{VDvstrip97, VDvstrip_r97, "VDvstrip_r97"}, {VDwaterfall97, VDwaterfall_r97, "VDwaterfall_r97"}};
    const struct {
        uint32_t context;
        double lo;
        int slots;
    } cases[] = {
        {V_CTX_OPAQUE, 0, 17},
        {V_CTX_OPAQUE | V_CTX_VALUEGRID, 0, 17},
        {V_CTX_OPAQUE | V_CTX_CONTEXT, -50, 17},   // with the zero line
        {V_CTX_OPAQUE, 0, 13},                     // a row step that does not divide the height
        {V_CTX_OPAQUE, 0, 2},
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS, 0, 17},   // a time axis beside
    };
    for (const auto &c : cases) {
        for (const auto &p : pairs) {
            SCOPED_TRACE(std::string(p.name) + " context " + std::to_string(c.context) + " from " +
                         std::to_string(c.lo) + ", " + std::to_string(c.slots) + " slots");
            double bp[4], br[4];
            std::vector<uint32_t> plain = run(p.plain, c.context, c.lo, c.slots, bp);
            std::vector<uint32_t> raster = run(p.raster, c.context, c.lo, c.slots, br);
            // Equal boxes are required before the comparison, as the same index stands for the
            // same pixel only when origin and width agree.
            for (int i = 0; i < 4; i++)
                ASSERT_EQ(bp[i], br[i]);
            ASSERT_EQ(plain.size(), raster.size());
            const int w = (int)br[2] - (int)br[0] + 1;
            size_t differ = 0;
            int firstRow = -1;
            for (size_t i = 0; i < plain.size(); i++)
                if (plain[i] != raster[i]) {
                    // Only the first difference sets the row, and since storage begins at the
                    // bottom it is the lowest one. With w = 200, index 450 lies 2 rows above
                    // br[1].
                    if (!differ)
                        firstRow = (int)br[1] + (int)(i / w);
                    differ++;
                }
            EXPECT_EQ(differ, 0u) << "pixels of the data area differ, first at y " << firstRow;
        }
    }
}

// ---- Queries ----

TEST_F(Vstrip97Test, QueriesCountRowsFromTheOldestEdge)
{
    const int S = 7;
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        QN_DATAGROUP *dg = graph(*t.word, 1, S, 1);
        ASSERT_TRUE(start(dg));
        // Nine updates into seven slots drop the first two, so the rows hold 30 to 90 and the
        // newest is 10 * (S + 2) = 90, still inside the variable's range.
        for (int i = 1; i <= S + 2; i++)
            frame(dg, {10.0 * i});
        double b[4], s[2];
        box(dg, b, s);
        const double mx = (b[0] + b[2]) / 2;
        // Both points lie one pixel inside the data area, at the edge where the type puts its
        // newest or its oldest row.
        VXqpoint newest{mx, t.down ? b[1] + 1 : b[3] - 1}, oldest{mx, t.down ? b[3] - 1 : b[1] + 1};
        int32_t slot = 0;
        ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&newest), &slot), 1);
        EXPECT_EQ(slot, S - 1);
        ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&oldest), &slot), 1);
        // Seven slots make six steps, and a point just inside the oldest edge answers 1 and not 0.
        EXPECT_EQ(slot, 1);
        VXpickentry pick{dg->first, 1};
        VXqpick at{newest.x, newest.y, &pick, 0};
        double value = 0;
        ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&at), &value), 1);
        // The stored value is a whole number out of 32767, a resolution of about 0.003 on a range
        // of 100, so the answer is close to 90 but need not be exact.
        EXPECT_NEAR(value, 10.0 * (S + 2), 0.01);
        reports.clear();
        EXPECT_EQ(VDvstrip97Query(dg, 15, 0, &value), 0);
        // This message names VDvstrip for all four types, unlike the setup refusal, which carries
        // each type's own name.
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDvstrip]"));
    }
}

}  // namespace
