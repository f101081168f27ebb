// Labels placed by justification, titles fitted into boxes (splitting,
// failures and their reports, placement, stacked characters), boxes at a
// point, the colour of a value from thresholds (with the one-time RGB
// conversion), and the sizes and drawings of the box and line legends, on
// the metafile device's fixed character cells.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layout_fixture.h"

using namespace layouttest;

namespace {

// Calls the label, title, box, colour and legend routines directly and checks what they hand back
// or what the metafile device recorded. Drawing tests call mark(), run one routine, then read the
// recorded text back as "text@x,y" strings through texts(), or pick commands by letter out of
// since_mark(). Expected positions are worked out by hand from a cell 6 wide and 8 high. The
// legend tests build a group and a layout descriptor with legend_of(), and run the setup routine
// before the drawing one, since setup fills in the sample width, columns and sizes from which the
// expected positions are computed.
class LegendTest : public LayoutTest {};

// ---- Labels ----

TEST_F(LegendTest, LabelCornerFollowsTheJustification)
{
    // "AB" is 12 x 8 at character size 1.
    struct Case {
        // The low two bits place the label across (0 and 1 left, 2 centred, 3 right) and the next
        // two place it upright (4 below the point, 8 centred on it, 0 and 12 above it). For 6 = 4
        // + 2 the corner is 100 - 12 / 2 = 94 and 100 - 8 = 92.
        int32_t just;
        long x, y;
    } cases[] = {
        {0, 100, 100}, {1, 100, 100}, {2, 94, 100}, {3, 88, 100},   // horizontal bits, bottom
        {4, 100, 92},  {8, 100, 96},  {12, 100, 100},                // vertical bits, left
        {6, 94, 92},   {10, 94, 96},  {11, 88, 96},  {14, 94, 100},  // both
    };
    for (const Case &c : cases) {
        // A fresh mark for each case keeps the labels of earlier cases out of texts().
        mark();
        double at[2] = {100, 100};
        VXlabel(at, "AB", c.just);
        EXPECT_EQ(texts(), std::vector<std::string>{"AB@" + std::to_string(c.x) + "," + std::to_string(c.y)})
            << "justification " << c.just;
    }
}

TEST_F(LegendTest, ScalableLabelGoesThroughTheScalableTextOperation)
{
    mark();
    double at[2] = {50, 60};
    VXsflabel(at, "Q", 0, 1);
    // A null string must add no command: the two calls together have to leave a single 'T'.
    VXsflabel(at, nullptr, 0, 1);
    std::vector<Command> cs = since_mark();
    ASSERT_EQ(only(cs, 'T').size(), 1u);
    EXPECT_EQ(only(cs, 'T')[0].text, "Q");
    EXPECT_TRUE(only(cs, 't').empty());
}

// ---- Titles ----

TEST_F(LegendTest, TitleDropsControlCharactersButKeepsLines)
{
    double box[4] = {0, 0, 200, 100}, out[4];
    mark();
    // The literal is broken after \x7f because a hex escape swallows every hex digit that follows,
    // and the "e" of "ere" is one.
    EXPECT_EQ(VXtitle("Hi\x01th\x7f" "ere\nnext", box, out, 5, 1, 0), 0);
    // Left, top: the block is 6 characters wide, two lines high.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Hithere@0,92", "next@0,84"}));
    // The out box reports the block and not the box passed in: the seven characters kept take 7 x
    // 6 = 42 across, and two lines of 8 hang from the top edge, 100 down to 84.
    EXPECT_DOUBLE_EQ(out[0], 0);
    EXPECT_DOUBLE_EQ(out[1], 84);
    EXPECT_DOUBLE_EQ(out[2], 42);
    EXPECT_DOUBLE_EQ(out[3], 100);
}

TEST_F(LegendTest, TitleSplitsAtBlanksSoThatEachLineFits)
{
    // "aaa bbb" is 42 pixels, the whole text 66: the box takes two words.
    double box[4] = {10, 10, 60, 110}, out[4];
    mark();
    EXPECT_EQ(VXtitle("aaa bbb ccc", box, out, 5, 1, 1), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb@10,102", "ccc@10,94"}));
    // The width reported is that of the widest line after splitting, 42 of the 50 available, and
    // the height is two lines of 8.
    EXPECT_DOUBLE_EQ(out[2] - out[0], 42);
    EXPECT_DOUBLE_EQ(out[3] - out[1], 16);
    EXPECT_EQ(report_count(), 0u);
}

TEST_F(LegendTest, TitleFailuresGiveTheirCodesAndReportOnlyWhenDrawing)
{
    // Code 10 means a single word is wider than the box (11 x 6 = 66 against 56), 9 too wide with
    // no splitting asked, 8 too tall. A box of no width gives 9 even with splitting on, and one of
    // no height gives 8.
    struct Case {
        const char *text;
        double box[4];
        int32_t split;
        int32_t code;
        const char *report;
    } cases[] = {
        {"unsplittable", {0, 0, 30, 100}, 1, 10, "Text cannot be split to fit in viewport."},
        {"abcdefghijk", {0, 0, 56, 100}, 1, 10, "Text cannot be split to fit in viewport."},
        {"too wide", {0, 0, 30, 100}, 0, 9, "Text too wide to fit in viewport."},
        {"a\nb\nc", {0, 0, 100, 20}, 0, 8, "Text too tall to fit in viewport."},
        {"tall", {0, 0, 100, 5}, 1, 8, "Text too tall to fit in viewport."},
        {"x", {10, 0, 10, 100}, 1, 9, "Text too wide to fit in viewport."},
        {"x", {0, 10, 100, 10}, 1, 8, "Text too tall to fit in viewport."},
    };
    for (const Case &c : cases) {
        for (int32_t draw = 0; draw <= 1; draw++) {
            // Neighbouring cases expect the same report, so one left from the previous drawing
            // round would make the round without drawing fail.
            reports_->texts.clear();
            // Starting from ones shows that a failing call really writes the zeros.
            double out[4] = {1, 1, 1, 1};
            mark();
            EXPECT_EQ(VXtitle(c.text, c.box, out, 5, draw, c.split), c.code) << c.text;
            EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0) << c.text << ": the out box is zeroed";
            // The warning carries the failure's own code, whose text it is.
            std::string report = "1/" + std::to_string(c.code) + " " + c.report + " [VXfmttitle]";
            EXPECT_EQ(saw(report), draw == 1) << c.text;
            // Cases with splitting are left out here because such a call may draw the lines that
            // fit before it fails.
            if (draw && !c.split) {
                EXPECT_TRUE(texts().empty()) << c.text << ": nothing drawn without split";
            }
        }
    }
}

TEST_F(LegendTest, SplitDrawsTheLinesBeforeTheCut)
{
    // Two lines fit the 20-pixel height, the third is cut.
    double box[4] = {0, 0, 100, 20}, out[4];
    mark();
    // Code 8 is returned although text was drawn, so a failure with splitting on doesn't mean an
    // untouched display. Lines stand at 20 - 8 = 12 and 4; a third would need 24 pixels.
    EXPECT_EQ(VXtitle("a\nb\nc", box, out, 5, 1, 1), 8);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@0,12", "b@0,4"}));
}

TEST_F(LegendTest, EmptyTitleFitsEvenAnEmptyBox)
{
    double empty[4] = {5, 5, 5, 5}, out[4];
    mark();
    EXPECT_EQ(VXtitle("", empty, out, 6, 1, 1), 0);
    EXPECT_EQ(VXtitle(nullptr, empty, out, 6, 1, 0), 0);
    // This text is not empty when passed in, but becomes so once its control characters are
    // dropped, and must then fit like the other two. A single "x" in a box without width fails
    // with 9.
    EXPECT_EQ(VXtitle("\x01\x02", empty, out, 6, 1, 0), 0);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(report_count(), 0u);
}

TEST_F(LegendTest, BlockIsPlacedInTheBoxByTheJustification)
{
    // "abcd" is 24 x 8 inside a 100 x 50 box at (10, 20).
    struct Case {
        // The bits choose where the block stands inside the box, so 4 means against the top edge,
        // and 0 upright is also the top, unlike for labels. For 10 the corner is 10 + (100 - 24) /
        // 2 = 48 and 20 + (50 - 8) / 2 = 41.
        int32_t just;
        double x0, y0;
    } cases[] = {
        {0, 10, 62},  {4, 10, 62},  {5, 10, 62},  {6, 48, 62},  {7, 86, 62},
        {8, 10, 41},  {10, 48, 41}, {12, 10, 20}, {14, 48, 20}, {15, 86, 20},
    };
    for (const Case &c : cases) {
        double box[4] = {10, 20, 110, 70}, out[4];
        mark();
        ASSERT_EQ(VXtitle("abcd", box, out, c.just, 1, 1), 0);
        EXPECT_DOUBLE_EQ(out[0], c.x0) << c.just;
        EXPECT_DOUBLE_EQ(out[1], c.y0) << c.just;
        EXPECT_DOUBLE_EQ(out[2], c.x0 + 24) << c.just;
        EXPECT_DOUBLE_EQ(out[3], c.y0 + 8) << c.just;
        EXPECT_EQ(texts(), std::vector<std::string>{"abcd@" + std::to_string((long)c.x0) + "," +
                                                   std::to_string((long)c.y0)});
    }
}

TEST_F(LegendTest, CentredLinesAreCentredEachOnItsOwn)
{
    double box[4] = {0, 0, 100, 100}, out[4];
    mark();
    // Both lines share the middle of the box: 38..62 and 44..56 are each centred on 50.
    ASSERT_EQ(VXtitle("abcd\nab", box, out, 6, 1, 0), 0);
    // Block 24 wide at x 38; the short line shifted by half of 12.
    EXPECT_EQ(texts(), (std::vector<std::string>{"abcd@38,92", "ab@44,84"}));
}

TEST_F(LegendTest, RotatedTitleWithoutFontIsStacked)
{
    double box[4] = {0, 0, 100, 100}, out[4];
    int32_t o = 'r';
    mark();
    ASSERT_EQ(VXfmttitle("ab\nc", box, out, 5, 1, 1, nullptr, &o), 0);
    // The orientation is passed by address and written back: without a font the 'r' asked for
    // can't be had, and the caller learns that 'v' was used instead.
    EXPECT_EQ(o, 'v');
    // Columns: 2 characters of 8 and 1 of 8 lines; each column 6 wide,
    // the next column two widths further right.
    EXPECT_EQ(texts(), (std::vector<std::string>{"a@0,92", "b@0,84", "c@12,92"}));
    EXPECT_DOUBLE_EQ(out[2] - out[0], 12);
    EXPECT_DOUBLE_EQ(out[3] - out[1], 16);
}

TEST_F(LegendTest, StackedLinesAreCheckedAgainstTheHeight)
{
    // Four stacked characters need 32 pixels.
    double box[4] = {0, 0, 100, 30}, out[4];
    int32_t o = 'v';
    EXPECT_EQ(VXfmttitle("abcd", box, out, 5, 0, 0, nullptr, &o), 8);
    // Splitting at the blank turns one tall column into two columns of two characters, 16 pixels
    // high, which fit the 30.
    EXPECT_EQ(VXfmttitle("ab cd", box, out, 5, 0, 1, nullptr, &o), 0);
    EXPECT_DOUBLE_EQ(out[2] - out[0], 12);
}

TEST_F(LegendTest, FontedTitleSelectsTheFontAndKeepsTheCharacterSize)
{
    VItitlefont font{};
    float size[2] = {6, 8};
    // The font words carry the bit patterns of the floats, so they are copied as bytes; an
    // assignment would convert the value instead.
    std::memcpy(&font.word[0], &size[0], sizeof(float));
    std::memcpy(&font.word[1], &size[1], sizeof(float));
    double box[4] = {0, 0, 100, 100}, out[4];
    int32_t o = 'r';
    // A size other than 1 is set beforehand so that the check at the end can tell a kept size from
    // a reset one.
    GRch_size(2, 2);
    mark();
    ASSERT_EQ(VXfmttitle("ab", box, out, 12, 1, 1, &font, &o), 0);
    EXPECT_EQ(o, 'r');
    std::vector<Command> cs = since_mark();
    std::vector<Command> fonts = only(cs, 'Z');
    ASSERT_EQ(fonts.size(), 1u);
    // The angle is recorded in tenths of a degree.
    EXPECT_EQ(fonts[0].ints[1], 900) << "the font is turned by 90 degrees";
    ASSERT_EQ(only(cs, 'T').size(), 1u);
    EXPECT_EQ(only(cs, 'T')[0].text, "ab");
    int w = 0, h = 0;
    GRg_ch_size(&w, &h);
    EXPECT_EQ(w, 2);
}

// ---- Boxes ----

TEST_F(LegendTest, BoxIsFramedAtTheJustifiedCorner)
{
    struct Case {
        // The bits work as they do for labels: 10 centres the 20 x 10 box on the point, giving 100
        // - 10 and 100 - 5, and 7 puts it left of and below the point, giving 80 and 90.
        int32_t just;
        long x0, y0;
    } cases[] = {{0, 100, 100}, {10, 90, 95}, {7, 80, 90}, {13, 100, 100}};
    for (const Case &c : cases) {
        mark();
        double at[2] = {100, 100}, size[2] = {20, 10};
        VXbox(at, size, c.just);
        std::vector<Command> r = only(since_mark(), 'r');
        ASSERT_EQ(r.size(), 1u) << c.just;
        // The frame runs one pixel outside the box.
        EXPECT_EQ(r[0].points[0], std::make_pair(c.x0 - 1, c.y0 - 1)) << c.just;
        // The far corner is the box size plus the one pixel outside, so 20 becomes 21 and 10
        // becomes 11.
        EXPECT_EQ(r[0].points[1], std::make_pair(c.x0 + 21, c.y0 + 11)) << c.just;
    }
}

// ---- Colours ----

TEST_F(LegendTest, ClrndxPicksTheFirstThresholdAtOrAboveTheValue)
{
    // Limits rise and are inclusive: 100 still takes colour 1 while 101 moves on to 2. A negative
    // value, or one above the last limit, finds no entry and gives 0.
    VIctt table[3] = {{100, 1}, {200, 2}, {32767, 3}};
    VXdispattr attr{};
    attr.nctt = 3;
    attr.ctt = table;
    struct Case {
        int32_t value, colour;
    } cases[] = {{-1, 0}, {0, 1}, {100, 1}, {101, 2}, {150, 2}, {200, 2}, {201, 3}, {32767, 3}, {40000, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(VXclrndx(&attr, c.value), c.colour) << c.value;
    EXPECT_EQ(VXclrndx(nullptr, 5), 0);
}

TEST_F(LegendTest, ClrndxConvertsAnRgbColourOnceInPlace)
{
    // Thresholds: RGB green is index 2 of the device.
    VIctt table[2] = {{1000, 5}, {32767, gtest_graphs::rgb(0, 255, 0)}};
    VXdispattr attr{};
    attr.nctt = 2;
    attr.ctt = table;
    // 2000 is past the first limit of 1000, so the second entry is chosen and only that one is
    // converted; the first keeps its 5.
    EXPECT_EQ(VXclrndx(&attr, 2000), 2);
    EXPECT_EQ(table[1].color, 2) << "the index replaces the RGB word";
    EXPECT_EQ(table[0].color, 5);

    // A single colour inside a variable descriptor, reached through its
    // display-attribute run.
    VDP *vd = VPvdcreate(nullptr, 8);
    VPvdrgb(vd, 0, 0, 255);
    // Here there are no thresholds to search, so 7 gives the single colour itself, converted from
    // blue to index 4, while a negative value still gives 0.
    EXPECT_EQ(VXclrndx(VX_DISPATTR(vd), 7), 4);
    EXPECT_EQ(vd->color, 4);
    EXPECT_EQ(VXclrndx(VX_DISPATTR(vd), -1), 0);
    VPvddelete(vd);
}

// ---- Legends ----

class LegendSizeTest : public LegendTest {
protected:
    // A layout descriptor over a data box of the given width with n
    // variables of t thresholds each, named "v1", "v2", ...
    VXld *legend_of(QN_DATAGROUP *dg, int n, int t, double dataWidth, int placement) {
        // Limits go up in thousands and the last is 32767, with colours numbered from 1. Three
        // thresholds give 1000/1, 2000/2 and 32767/3.
        std::vector<VIctt> table;
        for (int k = 0; k < t; k++)
            table.push_back({(int16_t)(k == t - 1 ? 32767 : 1000 * (k + 1)), k + 1});
        for (int i = 0; i < n; i++) {
            VDP *vd = add_var(dg, 0, 100, ("v" + std::to_string(i + 1)).c_str());
            if (t > 0)
                VPvdctt(vd, t, table.data());
        }
        VXld *ld = VXldcreate(34);
        ld->data[0] = 0;
        // Both edges count as pixels, so a dataWidth of 160 offers 161 pixels to the column
        // calculation.
        ld->data[2] = dataWidth;
        ld->placement = (uint8_t)placement;
        // The list ends with a null pointer, hence room for n + 1. The tests don't free this array
        // themselves; they only pass ld to VXldfree.
        ld->legendVars = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)(n + 1)));
        int k = 0;
        for (VDP *vd = dg->first; vd; vd = vd->next)
            ld->legendVars[k++] = vd;
        ld->legendVars[k] = nullptr;
        return ld;
    }
};

TEST_F(LegendSizeTest, BoxLegendSampleGrowsWithTheThresholdCount)
{
    // Sample width by the largest threshold count; entry = 3 cw + sample
    // + the widest name ("v1": 12).
    struct Case {
        // From two thresholds up the sample is t + 2 characters wide, until it reaches 8 at six
        // thresholds; each one beyond that adds only 3 pixels, so ten give 8 cw + 4 x 3.
        int t;
        double sample;
    } cases[] = {{0, 2 * kCw}, {1, 2 * kCw}, {2, 4 * kCw}, {3, 5 * kCw}, {6, 8 * kCw}, {7, 8 * kCw + 3},
                 {10, 8 * kCw + 12}};
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = VPdgcreate();
        VXld *ld = legend_of(dg, 1, c.t, 600, 1);
        double size[2];
        VXlegsetup(ld, size);
        EXPECT_DOUBLE_EQ(ld->sampleWidth, c.sample) << c.t;
        EXPECT_DOUBLE_EQ(size[0], 3 * kCw + c.sample + 12) << c.t;
        VXldfree(ld);
        VPdgdelete(dg);
    }
}

TEST_F(LegendSizeTest, ColumnAndRowPlacementHeights)
{
    // The height is one ch per row, 2 ch around them, and half a ch for each gap between rows:
    // three rows give 24 + 16 + 8 = 48. Columns are the whole entries that fit the data width, at
    // least one. The width covers them all even when there are fewer variables, as with 601 / 54 =
    // 11 columns for five entries.
    struct Case {
        int n, placement;
        double dataWidth;
        double width, height;
    } cases[] = {
        // Five variables with two thresholds in a column:
        // 5 ch + 2 ch + (4 ch + 1) / 2.
        {5, 1, 600, 3 * kCw + 4 * kCw + 12, 5 * kCh + 2 * kCh + (4 * kCh + 1) / 2},
        // Rows: entries of 54 pixels; 161 pixels take 2 columns, so
        // three rows.
        {5, 0, 160, 2 * 54, 3 * kCh + 2 * kCh + (2 * kCh + 1) / 2},
        {5, 0, 600, 11 * 54, 1 * kCh + 2 * kCh + (0 + 1) / 2},
        // Narrower than one entry: still one column.
        {2, 0, 10, 54, 2 * kCh + 2 * kCh + (kCh + 1) / 2},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = VPdgcreate();
        VXld *ld = legend_of(dg, c.n, 2, c.dataWidth, c.placement);
        double size[2];
        VXlegsetup(ld, size);
        EXPECT_DOUBLE_EQ(size[0], c.width) << c.n << " " << c.dataWidth;
        EXPECT_DOUBLE_EQ(size[1], c.height) << c.n << " " << c.dataWidth;
        EXPECT_DOUBLE_EQ(ld->legendSize[1], c.height);
        VXldfree(ld);
        VPdgdelete(dg);
    }
}

TEST_F(LegendSizeTest, LineLegendUsesItsSampleAndEntryHeight)
{
    QN_DATAGROUP *dg = VPdgcreate();
    VXld *ld = legend_of(dg, 3, 3, 600, 1);
    // A line wider than a character is high makes every entry taller, so one variable is enough to
    // raise entryHeight from 8 to 12.
    VPvdlwidth(dg->first->next, 12);
    double size[2];
    VXlegl_setup(ld, size);
    // Sample 4 cw + cw x min(t - 1, 4); entries as high as the widest line.
    EXPECT_DOUBLE_EQ(ld->sampleWidth, 4 * kCw + 2 * kCw);
    EXPECT_DOUBLE_EQ(ld->entryHeight, 12);
    EXPECT_DOUBLE_EQ(size[0], 3 * kCw + 6 * kCw + 12);
    // With entries of 12 this comes to 36 + 16 + 12 = 64.
    EXPECT_DOUBLE_EQ(size[1], 12 * 3 + 2 * kCh + (2 * 12 + 1) / 2);
    VXldfree(ld);
    VPdgdelete(dg);
}

TEST_F(LegendSizeTest, BoxLegendDrawsSamplesAndNamesEntryByEntry)
{
    QN_DATAGROUP *dg = VPdgcreate();
    VXld *ld = legend_of(dg, 3, 0, 600, 1);
    // Colours 1 to 3 differ from the 7 passed to VXlegend, so each colour found later can be
    // traced to its source.
    VPvdclrndx(dg->first, 1);
    VPvdclrndx(dg->first->next, 2);
    VPvdclrndx(dg->first->next->next, 3);
    double size[2];
    VXlegsetup(ld, size);
    double start[2] = {100, 50};
    mark();
    VXlegend(ld, start, 7);
    // First baseline: 50 + height - 2 ch; entries (3 ch + 1) / 2 apart;
    // names one cw right of the sample.
    double top = 50 + size[1] - 2 * kCh;
    // The sample itself starts one cw inside the legend, so names stand at 100 + 6 + 12 + 6 = 124.
    double name = 100 + kCw + ld->sampleWidth + kCw;
    std::vector<std::string> want;
    for (int i = 0; i < 3; i++)
        want.push_back("v" + std::to_string(i + 1) + "@" + std::to_string((long)name) + "," +
                       std::to_string((long)(top - i * ((3 * kCh + 1) / 2))));
    EXPECT_EQ(texts(), want);
    // Each sample a rectangle in its variable's colour.
    std::vector<Command> cs = since_mark();
    std::vector<long> colours;
    for (const Command &c : cs)
        if (c.letter == 'C')
            colours.push_back(c.ints[0]);
    // Only the presence of the four colours is checked, not the order in which they were set.
    for (long k : {1L, 2L, 3L, 7L})
        EXPECT_NE(std::find(colours.begin(), colours.end(), k), colours.end()) << k;
    EXPECT_FALSE(only(cs, 'R').empty());
    VXldfree(ld);
    VPdgdelete(dg);
}

TEST_F(LegendSizeTest, RowPlacementPutsEntriesAColumnApart)
{
    QN_DATAGROUP *dg = VPdgcreate();
    // An entry without thresholds is 18 + 12 + 12 = 42 wide, so the 121 pixels hold two columns
    // and the third entry has to start a second row.
    VXld *ld = legend_of(dg, 3, 0, 120, 0);
    double size[2];
    VXlegsetup(ld, size);
    ASSERT_EQ(ld->columns, 2);
    double start[2] = {0, 0};
    mark();
    VXlegend(ld, start, 7);
    std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 3u);
    double top = size[1] - 2 * kCh;
    double name = kCw + ld->sampleWidth + kCw;
    EXPECT_EQ(t[0], "v1@" + std::to_string((long)name) + "," + std::to_string((long)top));
    EXPECT_EQ(t[1], "v2@" + std::to_string((long)(name + ld->columnWidth)) + "," + std::to_string((long)top));
    // The third entry is back in the first column, one row step of (24 + 1) / 2 = 12 lower.
    EXPECT_EQ(t[2], "v3@" + std::to_string((long)name) + "," + std::to_string((long)(top - (3 * kCh + 1) / 2)));
    VXldfree(ld);
    VPdgdelete(dg);
}

TEST_F(LegendSizeTest, LineLegendDrawsALineAcrossTheSampleMiddle)
{
    QN_DATAGROUP *dg = VPdgcreate();
    VXld *ld = legend_of(dg, 1, 0, 600, 1);
    VPvdclrndx(dg->first, 5);
    VPvdlwidth(dg->first, 3);
    VPvdltype(dg->first, 2);
    double size[2];
    VXlegl_setup(ld, size);
    double start[2] = {10, 10};
    mark();
    VXl_legend(ld, start, 7);
    std::vector<Command> lines = only(since_mark(), 'l');
    ASSERT_EQ(lines.size(), 1u);
    // The line runs half a character above the baseline on which the name is written, level with
    // the middle of the text.
    long y = (long)(10 + size[1] - 2 * kCh + kCh / 2);
    EXPECT_EQ(lines[0].points[0], std::make_pair(10L + kCw, y));
    EXPECT_EQ(lines[0].points[1], std::make_pair((long)(10 + kCw + ld->sampleWidth), y));
    VXldfree(ld);
    VPdgdelete(dg);
}

}  // namespace
