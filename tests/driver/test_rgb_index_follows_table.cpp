// The colour index the window driver gives for a red-green-blue value: the
// nearest entry of the device's table as the table is at the moment of
// asking, however often the same colour was asked before, after the table
// was edited in place, replaced, or another device with another table was
// current in between.
#include <cstdint>

#include "driver/driver_fixture.h"
#include "driver/color_device.h"
#include "objects/nearest_entry.h"

namespace {

int rgb_index(int r, int g, int b) {
    int index = -1;
    EXPECT_EQ(GRrgbtoindex(r, g, b, &index), 1);
    return index;
}

// Colours with no exact match in the default table (their search reads it
// all) and one with an early exact match.
struct Rgb {
    int r, g, b;
};
const Rgb kAsked[] = {{0, 255, 255}, {128, 128, 128}, {90, 30, 200}, {255, 0, 0}};

TEST(RgbIndexFollowsTable, RepeatedAskingGivesTheNearestEntry) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        ASSERT_NE(d.dev->ctab, nullptr);
        for (int round = 0; round < 3; round++)
            for (const Rgb &c : kAsked)
                EXPECT_EQ(rgb_index(c.r, c.g, c.b), plain_nearest(*d.dev->ctab, c.r, c.g, c.b))
                    << k.name << " " << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(rgb_index(255, 0, 0), kRed);
    }
}

// The device's table edited in place (as the pointer it hands out allows),
// then put back: each answer follows the table as it is.
TEST(RgbIndexFollowsTable, TheTableEditedInPlace) {
    Device d("X:=64x48+0+0");
    ASSERT_TRUE(d.ok);
    GRcolor_table *t = nullptr;
    ASSERT_EQ(GRg_color_table(&t), 1);
    ASSERT_EQ(t, d.dev->ctab);
    const int before = rgb_index(0, 255, 255);
    ASSERT_EQ(rgb_index(0, 255, 255), before);
    ASSERT_NE(before, 100);
    const GRcolor_entry saved = t->entry[100], savedBefore = t->entry[before];
    t->entry[100] = GRcolor_entry{255, 255, 0, saved.zero};  // blue, green, red: cyan
    EXPECT_EQ(rgb_index(0, 255, 255), 100);
    t->entry[100] = saved;
    EXPECT_EQ(rgb_index(0, 255, 255), before);
    t->entry[before] = GRcolor_entry{0, 0, 0, savedBefore.zero};  // the answer made black
    EXPECT_EQ(rgb_index(0, 255, 255), plain_nearest(*t, 0, 255, 255));
    EXPECT_NE(rgb_index(0, 255, 255), before);
    t->entry[before] = savedBefore;
    EXPECT_EQ(rgb_index(0, 255, 255), before);
}

// A new table through the graphics layer, and the default one back.
TEST(RgbIndexFollowsTable, ANewTable) {
    Device d("X:=64x48+0+0");
    ASSERT_TRUE(d.ok);
    GRcolor_table *t = nullptr;
    ASSERT_EQ(GRg_color_table(&t), 1);
    const GRcolor_table original = *t;
    const int before = rgb_index(90, 30, 200);
    GRcolor_table changed = original;
    changed.entry[60] = GRcolor_entry{201, 30, 90, 0};
    ASSERT_EQ(GRs_color_table(&changed), 1);
    EXPECT_EQ(rgb_index(90, 30, 200), 60);
    ASSERT_EQ(GRs_color_table(const_cast<GRcolor_table *>(&original)), 1);
    EXPECT_EQ(rgb_index(90, 30, 200), before);
}

// Two devices whose tables differ, selected in turn: each answers from its
// own table.
TEST(RgbIndexFollowsTable, TwoDevicesInTurn) {
    Device a("X:=64x48+0+0");
    Device b("X0:=64x48+70+0");
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    b.select();
    GRcolor_table *t = nullptr;
    ASSERT_EQ(GRg_color_table(&t), 1);
    GRcolor_table changed = *t;
    changed.entry[90] = GRcolor_entry{128, 128, 128, 0};
    ASSERT_EQ(GRs_color_table(&changed), 1);
    a.select();
    const int onA = rgb_index(128, 128, 128);
    ASSERT_NE(onA, 90);
    for (int round = 0; round < 3; round++) {
        a.select();
        EXPECT_EQ(rgb_index(128, 128, 128), onA) << round;
        b.select();
        EXPECT_EQ(rgb_index(128, 128, 128), 90) << round;
    }
}

}  // namespace
