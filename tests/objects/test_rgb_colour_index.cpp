// The device index of a red-green-blue colour object: the nearest entry of
// the current device's table as it is when the colour is used, after the
// same colour was used before, the table was edited in place or replaced,
// another device became current, or a reference record was made to stand
// for another colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../graphics/metafile_fixture.h"
#include "qn_color.h"
#include "objects/nearest_entry.h"

namespace {

// A description of a device of 64 greys, 0, 4, 8, ... 252, with `tint`
// added to the red of every entry (up to 255).
std::string greys_description(int tint) {
    std::string d = "640 480 8\n64\n";
    for (int i = 0; i < 64; i++)
        d += std::to_string(std::min(4 * i + tint, 255)) + " " + std::to_string(4 * i) + " " + std::to_string(4 * i) + "\n";
    return d + "0\n";
}

class RgbColourIndex : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        saved_ = V_ScrForeColor;
        V_ScrForeColor = &fore_;
        for (int i = 0; i < 2; i++) {
            std::string desc = dir_.file("greys" + std::to_string(i) + ".desc");
            mftest::write_file(desc, greys_description(i == 0 ? 0 : 12));
            mf_[i] = std::make_unique<mftest::Metafile>(dir_, "out" + std::to_string(i) + ".mf",
                                                    i == 0 ? "METAFILE" : "METAFILE1");
            ASSERT_TRUE(mf_[i]->open("A", desc)) << i;
        }
        select(0);
    }
    void TearDown() override {
        V_ScrForeColor = saved_;
        mf_[0].reset();
        mf_[1].reset();
        mftest::reset_frontend();
    }
    void select(int i) { ASSERT_EQ(GRselect(mf_[i]->device()), 1); }
    static GRcolor_table *table() {
        GRcolor_table *t = nullptr;
        EXPECT_EQ(GRg_color_table(&t), 1);
        return t;
    }
    // The index VOcoForeSet makes pending for a colour.
    static int sent(VOhandle colour) {
        VOcoForeSet(colour);
        int index = -1;
        EXPECT_EQ(GRg_color(&index), 1);
        return index;
    }

    mftest::TempDir dir_;
    std::unique_ptr<mftest::Metafile> mf_[2];
    VOhandle fore_ = 0;
    VOhandle *saved_ = nullptr;
};

TEST_F(RgbColourIndex, RepeatedUseGivesTheNearestEntry) {
    GRcolor_table *t = table();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->count, 64);
    const int rgb[][3] = {{101, 50, 50}, {0, 255, 255}, {7, 7, 7}, {200, 10, 60}, {252, 252, 252}};
    for (int round = 0; round < 3; round++)
        for (const auto &c : rgb) {
            VOhandle colour = VOcoCreate('c', c[0], c[1], c[2]);
            int nearest = plain_nearest(*t, c[0], c[1], c[2]);
            EXPECT_EQ(VOcoIndex(colour), nearest) << c[0] << "," << c[1] << "," << c[2];
            EXPECT_EQ(sent(colour), nearest) << c[0] << "," << c[1] << "," << c[2];
        }
}

// The table the device hands out edited in place, then a new table set:
// the same colour object gives the index of the table as it is each time.
TEST_F(RgbColourIndex, TheTableEditedOrReplaced) {
    VOhandle colour = VOcoCreate('c', 101, 50, 50);
    GRcolor_table *t = table();
    ASSERT_NE(t, nullptr);
    const int before = plain_nearest(*t, 101, 50, 50);
    EXPECT_EQ(VOcoIndex(colour), before);
    EXPECT_EQ(sent(colour), before);
    const GRcolor_entry saved = t->entry[40];
    t->entry[40] = GRcolor_entry{50, 50, 101, 0};  // blue, green, red
    EXPECT_EQ(VOcoIndex(colour), 40);
    EXPECT_EQ(sent(colour), 40);
    t->entry[40] = saved;
    EXPECT_EQ(VOcoIndex(colour), before);
    GRcolor_table changed = *t;
    changed.entry[9] = GRcolor_entry{50, 51, 101, 0};
    ASSERT_EQ(GRs_color_table(&changed), 1);
    EXPECT_EQ(VOcoIndex(colour), 9);
    EXPECT_EQ(sent(colour), 9);
}

// Two devices whose tables differ (the second's reds lie 12 higher), made
// current in turn.
TEST_F(RgbColourIndex, AnotherDeviceCurrent) {
    VOhandle colour = VOcoCreate('c', 52, 40, 40);  // exact on the second: entry 10
    select(0);
    const int onFirst = plain_nearest(*table(), 52, 40, 40);
    select(1);
    ASSERT_EQ(plain_nearest(*table(), 52, 40, 40), 10);
    ASSERT_NE(onFirst, 10);
    for (int round = 0; round < 3; round++) {
        select(0);
        EXPECT_EQ(VOcoIndex(colour), onFirst) << round;
        select(1);
        EXPECT_EQ(VOcoIndex(colour), 10) << round;
        EXPECT_EQ(sent(colour), 10) << round;
    }
}

// An RGB colour made current is kept as the current colour and the one it
// replaces handed back, between index colours and references; its index
// is sent without a word to keep it in too.
TEST_F(RgbColourIndex, SettingAnRgbColourKeepsItCurrent) {
    GRcolor_table *t = table();
    const int nearest = plain_nearest(*t, 200, 10, 60);
    VOhandle rgb = VOcoCreate('c', 200, 10, 60), five = VOcoCreate('i', 5);
    VOhandle ref = VOcoReference(VOcoCreate('r', five));
    EXPECT_EQ(VOcoForeSet(five), 0u);
    EXPECT_EQ(VOcoForeSet(rgb), five);
    EXPECT_EQ(fore_, rgb);
    int index = -1;
    EXPECT_EQ(GRg_color(&index), 1);
    EXPECT_EQ(index, nearest);
    EXPECT_EQ(VOcoForeSet(ref), rgb);
    EXPECT_EQ(VOcoRefCount(ref), 2);
    EXPECT_EQ(sent(rgb), nearest);
    EXPECT_EQ(VOcoRefCount(ref), 2) << "an immediate after the record: it stays as it was held";
    EXPECT_EQ(VOcoForeSet(VO_UNSET_COLOR), rgb);
    V_ScrForeColor = nullptr;
    VOcoForeSet(five);
    EXPECT_EQ(VOcoForeSet(rgb), 0u);
    EXPECT_EQ(GRg_color(&index), 1);
    EXPECT_EQ(index, nearest);
    V_ScrForeColor = &fore_;
    EXPECT_EQ(fore_, rgb);
    VOcoDereference(ref);
    VOcoDereference(ref);
}

// A reference record to one colour, made to stand for another: the index
// is the new colour's from then on.
TEST_F(RgbColourIndex, AReferenceRepointed) {
    VOhandle ref = VOcoReference(VOcoCreate('r', VOcoCreate('c', 101, 50, 50)));
    GRcolor_table *t = table();
    const int first = plain_nearest(*t, 101, 50, 50), second = plain_nearest(*t, 10, 200, 30);
    ASSERT_NE(first, second);
    EXPECT_EQ(VOcoIndex(ref), first);
    EXPECT_EQ(sent(ref), first);
    ASSERT_EQ(VOcoRefSwitch(ref, VOcoCreate('c', 10, 200, 30)), 1);
    EXPECT_EQ(VOcoIndex(ref), second);
    EXPECT_EQ(sent(ref), second);
    VOcoForeSet(VOcoCreate('i', 0));
    VOcoDereference(ref);
}

}  // namespace
