// The palette class driven through its event requests: the grid laid out
// from the device's colour count (16 x 16 for 256 colours, 8 x 2 or 2 x 8
// for 16, 8 x 4 for 32), picks setting the colour index, motion with poll,
// the short last run of a count that does not fill the grid, Cancel,
// Restore and Done, a box too small for a grid, and setup failures.
#include "class_fixture.h"

#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_graphics.h"
#include "qn_palette.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

class PaletteTest : public ClassTest {
protected:
    const char *screen_name() const override { return "X:=300x300+0+0"; }

    // The device's colour table with n grey levels.
    static void colours(int32_t n)
    {
        GRcolor_table t{};
        t.count = n;
        for (int32_t i = 0; i < n; i++)
            t.entry[i] = GRcolor_entry{(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        GRs_color_table(&t);
        GRcolor_table *now = nullptr;
        ASSERT_TRUE(GRg_color_table(&now) && now);
        ASSERT_EQ(now->count, n);
    }

    // "Layout.area" 0..250 x 0..250 with the grid box given, the echo area
    // and Done, Cancel and Restore at the right, and the flags given.
    VOhandle palette_template(double x1, double y1, double x2, double y2,
                              std::vector<std::pair<const char *, const char *>> flags = {{"VNtype.flag", ": VNpalette"}})
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 250, 250);
        rect(dr, "Palette.area", x1, y1, x2, y2);
        rect(dr, "Echo.area", 220, 200, 245, 245);
        rect(dr, "Done.area", 220, 10, 245, 30);
        rect(dr, "Cancel.area", 220, 40, 245, 60);
        rect(dr, "Restore.area", 220, 70, 245, 90);
        rect(dr, "Flags.area", 300, 0, 2000, 400);
        double y = 20;
        for (auto &f : flags) {
            text(dr, f.first, f.second, 800, y);
            y += 40;
        }
        return dr;
    }
    // A palette over the layout's own box, its variable at the cell.
    VOhandle palette(VOhandle tp, double *cell)
    {
        VOhandle ob = input(nullptr, 0, 0, 250, 250);
        VOinTechnique(ob, VOitCreate(VNpaletteClass, tp));
        if (cell) {
            VDP *vd = VPvdcreate(cell, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, 255);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

};

// The grid by colour count and box shape: a pick in the cell of row r and
// column k (counted from the lower left, cells of 20 or 10 units) gives
// the index of that cell; the corner cells show the grid's size.
TEST_F(PaletteTest, GridByColourCount)
{
    const struct {
        int32_t colours;
        double box[4];
        double cell;
        int32_t columns, rows;
        bool alongRows;   // the index runs along the rows
    } cases[] = {
        {256, {10, 10, 169, 169}, 10, 16, 16, true},
        {16, {10, 10, 169, 49}, 20, 8, 2, true},
        {16, {10, 10, 49, 169}, 20, 2, 8, false},
        {32, {10, 10, 169, 89}, 20, 8, 4, true},
        {8, {10, 10, 169, 29}, 20, 8, 1, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.columns) + " x " +
                     std::to_string(c.rows));
        colours(c.colours);
        double cell = 0;
        VOhandle ob = palette(palette_template(c.box[0], c.box[1], c.box[2], c.box[3]), &cell);
        ASSERT_TRUE(draw(ob));
        const std::pair<int32_t, int32_t> cells[] = {
            {0, 0}, {0, c.columns - 1}, {c.rows - 1, 0}, {c.rows - 1, c.columns - 1}, {c.rows / 2, c.columns / 2}};
        for (auto [r, k] : cells) {
            int32_t want = c.alongRows ? r * c.columns + k : k * c.rows + r;
            double x = c.box[0] + k * c.cell + c.cell / 2, y = c.box[1] + r * c.cell + c.cell / 2;
            EXPECT_EQ(press(kSelect, x, y), VN_DONE) << "row " << r << " column " << k;
            EXPECT_DOUBLE_EQ(cell, want) << "row " << r << " column " << k;
        }
        VOinReset(ob);
    }
}

// Motion over the grid with poll on follows the pointer and accepts; with
// "Poll.flag: no" it is not taken.
TEST_F(PaletteTest, MotionFollowsThePointerWithPoll)
{
    colours(256);
    double cell = 0;
    VOhandle ob = palette(palette_template(10, 10, 169, 169), &cell);
    ASSERT_TRUE(draw(ob));
    const std::pair<double, double> path[] = {{15, 15}, {25, 15}, {35, 25}, {165, 165}};
    const double want[] = {0, 1, 18, 255};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(press(0, path[i].first, path[i].second), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(cell, want[i]);
    }
    EXPECT_EQ(VOinGetData(ob)->shownValue, 255) << "the echo follows";
    VOinReset(ob);

    cell = 3;
    ob = palette(palette_template(10, 10, 169, 169, {{"Poll.flag", "Poll: no"}}), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_NE(press(0, 25, 15), VN_ACCEPT);
    EXPECT_DOUBLE_EQ(cell, 3);
}

// With a count that does not fill the grid (20 colours in 8 x 3 cells),
// the cells past the last colour hold none, and a pick there keeps the
// value.
TEST_F(PaletteTest, CellsPastTheLastColourPickNothing)
{
    colours(20);
    double cell = 5;
    VOhandle ob = palette(palette_template(10, 10, 169, 69), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(press(kSelect, 10 + 3 * 20 + 10, 10 + 2 * 20 + 10), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 19);
    EXPECT_EQ(press(kSelect, 10 + 5 * 20 + 10, 10 + 2 * 20 + 10), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 19) << "index 21 is not a colour of the table";
}

// Cancel and Restore go back to the value at data reset; Done keeps the
// pick. A Done key over the grid also picks.
TEST_F(PaletteTest, CancelRestoreAndDone)
{
    const struct {
        int32_t key;
        int32_t answer;
        double value;
    } cases[] = {{kCancel, VN_CANCEL, 7}, {kRestore, VN_ACCEPT, 7}, {kDone, VN_DONE, 0}};
    colours(256);
    for (auto &c : cases) {
        double cell = 7;
        VOhandle ob = palette(palette_template(10, 10, 169, 169), &cell);
        VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(press(kSelect, 15, 25), VN_DONE);
        ASSERT_DOUBLE_EQ(cell, 16);
        echoes().clear();
        EXPECT_EQ(press(c.key, 235, 20), c.answer) << (char)c.key;
        EXPECT_DOUBLE_EQ(cell, c.key == kDone ? 16 : c.value) << (char)c.key;
        ASSERT_FALSE(echoes().empty());
        EXPECT_EQ(echoes().back().result, c.answer);
        VOinReset(ob);
    }
    double cell = 0;
    VOhandle ob = palette(palette_template(10, 10, 169, 169), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(press(kDone, 45, 45), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 3 * 16 + 3) << "the done keys pick over the grid";
}

// A box too small for a cell per colour leaves the grid undrawn with no
// requests; the buttons still work. Without a template the whole object
// is the grid.
TEST_F(PaletteTest, SmallBoxAndNoTemplate)
{
    colours(256);
    double cell = 4;
    VOhandle ob = palette(palette_template(10, 10, 20, 20), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_NE(press(kSelect, 15, 15), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 4);
    EXPECT_EQ(press(kDone, 235, 20), VN_DONE);
    VOinReset(ob);

    VOhandle bare = input(nullptr, 0, 0, 159, 159);
    VOinTechnique(bare, VOitCreate(VNpaletteClass, 0));
    VDP *vd = VPvdcreate(&cell, 8);
    VPvddim(vd, 1, 1, 1);
    VPvd_drange(vd, 0, 255);
    VOinPutVarList(bare, &vd, 1);
    ASSERT_TRUE(draw(bare));
    EXPECT_EQ(press(kSelect, 155, 5), VN_DONE);
    EXPECT_DOUBLE_EQ(cell, 15);
}

// Setup fails for a template of another class and without a variable.
TEST_F(PaletteTest, SetupFailures)
{
    colours(256);
    {
        shtest::Reports reports;
        double cell = 1;
        VOhandle ob = palette(palette_template(10, 10, 169, 169, {{"VNtype.flag", ": VNmenu"}}), &cell);
        draw(ob);
        EXPECT_EQ(VOinIsDrawn(ob), 0);
        EXPECT_TRUE(reports.saw("2/24 Supplied template is not a palette template. Check VNtype.flag. [VNpalette]"))
            << (reports.texts.empty() ? "" : reports.texts[0]);
        EXPECT_NE(press(kSelect, 15, 15), VN_DONE);
        VOinReset(ob);
    }
    shtest::Reports reports;
    VOhandle ob = palette(palette_template(10, 10, 169, 169), nullptr);
    draw(ob);
    EXPECT_EQ(VOinIsDrawn(ob), 0);
    EXPECT_TRUE(reports.saw("Input object missing variable"));
}

// The class word is registered and names its class function.
TEST_F(PaletteTest, ClassWord)
{
    EXPECT_STREQ(VIsubrname(reinterpret_cast<const void *>(VNpaletteClass)), "VNpalette");
    void *word = nullptr;
    ASSERT_EQ(VIgetExtGraph("VNpalette", &word), 1);
    EXPECT_EQ(word, reinterpret_cast<void *>(VNpaletteClass));
}

} // namespace
