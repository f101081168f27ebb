// Variable descriptors: defaults by type, the colour cycle, the default
// and error accessors (and their bounds), writers, thresholds, copies and
// reference counting.
#include <cmath>
#include <cstring>

#include "graphs/graphs_fixture.h"

using namespace gtest_graphs;

namespace {

// Exercises variable descriptors from creation to deletion, checking both what the calls return
// and the fields they leave behind. A typical test creates a descriptor over local storage, sets
// its dimensions and range, reads or writes through it, then deletes it. Reads return a value
// scaled to 0..32767 or -1 for no value, and VGvdLastValue gives the unscaled number behind the
// latest read. Where a message is expected, a Reports object is declared before the call that
// produces it. Some tests also depend on process-wide state: the colour cycle, the VC_hvdlist list
// and the VG_hooks table.
class VarDesc : public GraphTest {};

// Types 0 and 12 are unknown to VPvdcreate, which stores 5 in their place and gives them the range
// of type 5.
TEST_F(VarDesc, DefaultRangeByType) {
    struct Case {
        int32_t type;
        double low, high;
        int32_t storedType;
    } cases[] = {{1, 0, 127, 1}, {2, 0, 255, 2}, {3, 0, 32767, 3}, {4, 0, 32767, 4}, {5, 0, 32767, 5},
                 {6, 0, 32767, 6}, {7, 0, 1, 7},  {8, 0, 1, 8},     {9, 0, 255, 9},   {0, 0, 32767, 5},
                 {12, 0, 32767, 5}};
    for (const Case &c : cases) {
        Reports r;
        VDP *vd = VPvdcreate(nullptr, c.type);
        double low = -1, high = -1;
        VGvd_drange(vd, &low, &high);
        EXPECT_EQ(low, c.low) << c.type;
        EXPECT_EQ(high, c.high) << c.type;
        EXPECT_EQ(VGvdtype(vd), c.storedType);
        // Compares two booleans, so the message must appear when the type was replaced and must be
        // absent when it was kept.
        EXPECT_EQ(r.saw("1/4 Unknown data type; assumed to be 32 bit integer. [VPvdcreate]"), c.type != c.storedType);
        int32_t s, d2, d1;
        VGvddim(vd, &s, &d2, &d1);
        // A new descriptor has all three dimensions at 1, which add up to 3.
        EXPECT_EQ(s + d2 + d1, 3);
        EXPECT_EQ(VGvdrefcount(vd), 0);
        EXPECT_EQ(vd->lwidth, 1);
        EXPECT_EQ(vd->ltype, 0);
        EXPECT_EQ(VIvdvalid(vd, nullptr), 1);
        VPvddelete(vd);
    }
}

TEST_F(VarDesc, ColourCycleOnADeviceWithEveryColour) {
    open_cycle_device();
    // Bring the process-wide cycle to red first.
    for (int i = 0; i < 7; i++) {
        // Each creation advances the cycle by one of its seven colours, so at most seven probes
        // reach white and the next descriptor made is red.
        VDP *probe = VPvdcreate(nullptr, 5);
        // The colour has to be read before the probe is deleted.
        bool atWhite = probe->color == rgb(255, 255, 255);
        VPvddelete(probe);
        if (atWhite)
            break;
    }
    // Seven colours and then red again, so the eighth descriptor proves that the cycle wraps.
    const int32_t expect[8] = {rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),   rgb(0, 0, 255),
                               rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255), rgb(255, 0, 0)};
    VDP *made[8];
    for (int i = 0; i < 8; i++) {
        made[i] = VPvdcreate(nullptr, 5);
        EXPECT_EQ(made[i]->color, expect[i]) << i;
    }
    for (VDP *vd : made)
        VPvddelete(vd);
}

// With black as the only device colour, two descriptors in a row come out white, so the cycle does
// not move on.
TEST_F(VarDesc, ColourCycleStaysWhenTheDeviceHasNoNearColour) {
    open_device({rgb(0, 0, 0)});
    VDP *a = VPvdcreate(nullptr, 5);
    VDP *b = VPvdcreate(nullptr, 5);
    EXPECT_EQ(a->color, rgb(255, 255, 255));
    EXPECT_EQ(b->color, rgb(255, 255, 255));
    VPvddelete(a);
    VPvddelete(b);
}

TEST_F(VarDesc, Int16ValuesNormalise) {
    int16_t data[3] = {-5, 0, 100};
    VDP *vd = VPvdcreate(data, 3);
    VPvddim(vd, 3, 1, 1);
    VPvd_irange(vd, 0, 100);
    // In the range 0..100, -5 lies below the low end and clamps to 0, while 100 is the high end
    // and gives 32767.
    const intptr_t expect[3] = {0, 0, 32767};
    for (int32_t i = 0; i < 3; i++)
        EXPECT_EQ(VGvdValue(vd, i, 0, 0), expect[i]) << i;
    // The first read installed the default accessor, which later reads use until a setting
    // changes.
    EXPECT_TRUE(VIvdhasdefaccess(vd));
    EXPECT_EQ(VGvdLastValue(vd), 100.0);
    // A new range drops the default accessor, because it was set up for the old one. The next read
    // installs another.
    VPvd_irange(vd, 0, 200);
    EXPECT_FALSE(VIvdhasdefaccess(vd));
    // 100 / 200 * 32767 is 16383.5. Reads cut the fraction off rather than rounding.
    EXPECT_EQ(VGvdValue(vd, 2, 0, 0), 16383);
    // The double read returns the raw element, neither scaled nor clamped to the range.
    EXPECT_EQ(VGvdDValue(vd, 0, 0, 0), -5.0);
    VPvddelete(vd);
}

TEST_F(VarDesc, NextValueWalksOnFromTheLastElementRead) {
    int16_t data[4] = {10, 20, 30, 40};
    VDP *vd = VPvdcreate(data, 3);
    VPvddim(vd, 4, 1, 1);
    VPvd_irange(vd, 0, 100);
    // 10 / 100 * 32767 is 3276.7, cut to 3276.
    EXPECT_EQ(VGvdNextValue(vd), 3276);  // the walk starts at the first element
    EXPECT_EQ(VGvdLastValue(vd), 10.0);
    // A direct read also moves the walk: after element 1 the next value is element 2, which is 30
    // and scales to 9830.
    EXPECT_EQ(VGvdValue(vd, 1, 0, 0), 6553);
    EXPECT_EQ(VGvdNextValue(vd), 9830);
    EXPECT_EQ(VGvdLastValue(vd), 30.0);
    EXPECT_EQ(VGvdNextValue(vd), 13106);
    // Past the last element: no value, nothing read.
    EXPECT_EQ(VGvdNextValue(vd), -1);
    EXPECT_EQ(VGvdLastValue(vd), 40.0);
    VPvddelete(vd);
}

// Each index is checked against its own dimension, not just the final position. For example (0, 2,
// 0) would land on position 6, inside the array, and still gives no value.
TEST_F(VarDesc, ElementsOutsideTheDimensionsAreNotRead) {
    // Two samples of 2 x 3 doubles: position k + j * 3 + i * 6.
    double data[12];
    for (int n = 0; n < 12; n++)
        data[n] = n;
    VDP *vd = VPvdcreate(data, 8);
    VPvddim(vd, 2, 2, 3);
    VPvd_drange(vd, 0.0, 11.0);
    struct Case {
        int32_t i, j, k;
        double value;  // < 0: no value
    } cases[] = {{0, 0, 0, 0}, {1, 1, 2, 11}, {1, 0, 1, 7}, {0, 1, 0, 3},  {2, 0, 0, -1},
                 {0, 2, 0, -1}, {0, 0, 3, -1}, {0, -1, 0, -1}, {0, 0, -1, -1}, {-3, 0, 0, -1}};
    for (const Case &c : cases) {
        // Plants a known last value, so that a refused read can be shown to leave it alone.
        VGvdValue(vd, 0, 0, 1);  // last value 1.0
        intptr_t v = VGvdValue(vd, c.i, c.j, c.k);
        if (c.value < 0) {
            EXPECT_EQ(v, -1) << c.i << "," << c.j << "," << c.k;
            EXPECT_EQ(VGvdLastValue(vd), 1.0);
        } else {
            // The data holds its own positions, so the last value names the element read: (1, 1,
            // 2) is 2 + 1 * 3 + 1 * 6 = 11.
            EXPECT_EQ(VGvdLastValue(vd), c.value) << c.i << "," << c.j << "," << c.k;
        }
    }
    VPvddelete(vd);
}

TEST_F(VarDesc, IndirectAndUnsetBases) {
    float values[2] = {0.25f, 0.75f};
    float *pointer = values;
    // In access mode 1 the base is the address of a pointer to the data, not of the data itself.
    VDP *vd = VPvdcreate(&pointer, 7);
    VPvd_accmode(vd, 1);
    VPvddim(vd, 2, 1, 1);
    // 0.75 of the default 0..1 range is 24575.25, cut to 24575.
    EXPECT_EQ(VGvdValue(vd, 1, 0, 0), 24575);
    // Element 1 was the last of two, so the walk has nowhere to go.
    EXPECT_EQ(VGvdNextValue(vd), -1);
    pointer = nullptr;  // nothing behind the pointer: no data, the range low
    // Forces the next read to set up the default accessor again, this time with the pointer null.
    VIvdcleardefaccess(vd);
    EXPECT_EQ(VGvdValue(vd, 0, 0, 0), 0);
    EXPECT_EQ(VGvdLastValue(vd), 0.0);
    VPvdbase(vd, nullptr);
    // A low end other than 0 shows that the last value without data is the range low, not a plain
    // zero.
    VPvd_drange(vd, 0.5, 1.0);
    EXPECT_EQ(VGvdValue(vd, 0, 0, 0), 0);
    EXPECT_EQ(VGvdLastValue(vd), 0.5);
    VPvddelete(vd);
}

TEST_F(VarDesc, LogarithmicRanges) {
    Reports r;
    double data[3] = {10.0, 100.0, 0.5};
    VDP *vd = VPvdcreate(data, 8);
    VPvddim(vd, 3, 1, 1);
    VPvd_drange(vd, 1.0, 1000.0);
    VPvdlog(vd, 1);
    EXPECT_EQ(VGvdlog(vd), 1);
    // log10(10) / log10(1000) is 1/3, and a third of 32767 is 10922.33. The next value, 100, sits
    // at 2/3.
    EXPECT_EQ(VGvdValue(vd, 0, 0, 0), 10922);
    EXPECT_EQ(VGvdValue(vd, 1, 0, 0), 21844);
    // 0.5 lies below the low end of 1 and clamps to 0, as it would on a linear range.
    EXPECT_EQ(VGvdValue(vd, 2, 0, 0), 0);
    // A low end of 0 has no logarithm. The range is accepted here, and the message comes only when
    // the next read sets up an accessor.
    VPvd_drange(vd, 0.0, 10.0);
    EXPECT_EQ(VGvdValue(vd, 0, 0, 0), -1);
    EXPECT_EQ(VGvdLastValue(vd), 0.0);
    EXPECT_TRUE(r.saw("2/4 Log variable must have a positive range [VIvddefaccess]"));
    // The accessor installed after the failure still counts as a default one, so it can be cleared
    // like any other.
    EXPECT_TRUE(VIvdhasdefaccess(vd));
    // Returns 1 when there was a default accessor to clear and 0 when there was none.
    EXPECT_EQ(VIvdcleardefaccess(vd), 1);
    EXPECT_EQ(VIvdcleardefaccess(vd), 0);
    VPvddelete(vd);
}

TEST_F(VarDesc, UnknownTypeGivesTheErrorAccessor) {
    Reports r;
    int32_t x = 5;
    VDP *vd = VPvdcreate(&x, 5);
    // Unlike VPvdcreate, VPvdtype does not fall back to type 5, so the unknown type only comes to
    // light at the read.
    VPvdtype(vd, 11);
    EXPECT_EQ(VGvdValue(vd, 0, 0, 0), -1);
    EXPECT_TRUE(r.saw("2/5 Unknown data type for variable. [VIvddefaccess]"));
    VPvddelete(vd);
}

// Minimal accessor written by the caller. Its fixed result of 77 cannot be mistaken for a scaled
// value, and the number it records depends on both the block and the index.
intptr_t user_access(void *block, int32_t i, int32_t, int32_t) {
    static double last;
    // An index of -2 is a request for the address of the last value, passed back as an integer.
    // The variable is static so that this address stays valid after the return.
    if (i == -2)
        return reinterpret_cast<intptr_t>(&last);
    last = *static_cast<int32_t *>(block) + i;
    return 77;
}

// Range and dimension changes discard a default accessor but must leave one set by the caller in
// place.
TEST_F(VarDesc, UserAccessorSurvivesSettingChanges) {
    VDP *vd = VPvdcreate(nullptr, 5);
    int32_t offset = 1000;
    VPvdaccess(vd, user_access, &offset, sizeof offset);
    offset = 0;  // the block is a copy
    VPvd_irange(vd, 0, 10);
    VPvddim(vd, 5, 1, 1);
    EXPECT_EQ(VGvdValue(vd, 3, 0, 0), 77);
    // 1000 from the copied block plus index 3. With the caller's zeroed offset it would be 3.
    EXPECT_EQ(VGvdLastValue(vd), 1003.0);
    EXPECT_FALSE(VIvdhasdefaccess(vd));
    VIaccessFunction fn = nullptr;
    void *block = nullptr;
    VGvdaccess(vd, &fn, &block);
    EXPECT_EQ(fn, user_access);
    // The function and block fetched from the descriptor can be called without it.
    EXPECT_EQ(VGvarValue(fn, block, 1, 0, 0), 77);
    EXPECT_EQ(VGvarLastValue(fn, block), 1001.0);
    // A null function is tolerated: the two value calls give -1 and the last value is 0.
    EXPECT_EQ(VGvarValue(nullptr, block, 1, 0, 0), -1);
    EXPECT_EQ(VGvarNextValue(nullptr, block), -1);
    EXPECT_EQ(VGvarLastValue(nullptr, block), 0.0);
    VPvddelete(vd);
}

TEST_F(VarDesc, RefusedSettings) {
    Reports r;
    VDP *vd = VPvdcreate(nullptr, 5);
    VPvd_accmode(vd, 2);
    EXPECT_TRUE(r.saw("1/3  Illegal access mode; no change made. [VPvd_accmode]"));
    EXPECT_EQ(VGvd_accmode(vd), 0);
    EXPECT_EQ(VGvddirect_access(vd), 1);
    // Mode 3 is accepted and, unlike mode 0, does not count as direct access.
    VPvd_accmode(vd, 3);
    EXPECT_EQ(VGvd_accmode(vd), 3);
    EXPECT_EQ(VGvddirect_access(vd), 0);
    // Equal ends are refused as well as reversed ones, since the range would have no width to
    // scale by.
    VPvd_irange(vd, 5, 5);
    EXPECT_TRUE(r.saw("1/3 Low value >= high value; data ignored. [VPvd_irange]"));
    VPvd_drange(vd, 2.0, 1.0);
    EXPECT_TRUE(r.saw("1/3 Low value >= high value; data ignored. [VPvd_drange]"));
    int32_t low = -1, high = -1;
    VGvd_irange(vd, &low, &high);
    // Both refusals left the default range of type 5 in place.
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    // Dimensions below 1 are raised to 1 rather than refused.
    VPvddim(vd, 0, -4, 1);
    int32_t s, d2, d1;
    VGvddim(vd, &s, &d2, &d1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(d2, 1);
    EXPECT_EQ(d1, 1);
    VPvddelete(vd);
}

TEST_F(VarDesc, ElementSizes) {
    Reports r;
    // Indexed by type. Types 0 and 10 are undefined, have size 0 and account for the two messages
    // counted below.
    const int32_t expect[11] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 1, 0};
    for (int32_t type = 0; type <= 10; type++)
        EXPECT_EQ(VIvarsize(type), expect[type]) << type;
    EXPECT_EQ(r.texts.size(), 2u);
    EXPECT_TRUE(r.saw("2/4 undefined variable type [VIvarsize]"));
}

TEST_F(VarDesc, DoubleWritesRoundHalfAwayFromZero) {
    struct Case {
        double v;
        int32_t stored;
    } cases[] = {{-2.5, -3}, {2.5, 3}, {0.4, 0}, {-0.4, 0}, {1e12, INT32_MAX}};
    for (const Case &c : cases) {
        // Starts at 99 so that a write of 0 can be told from no write.
        int32_t x = 99;
        VDP *vd = VPvdcreate(&x, 5);
        VPvdDValue(vd, c.v);
        EXPECT_EQ(x, c.stored) << c.v;
        VPvddelete(vd);
    }
    int16_t s = 0;
    VDP *vd = VPvdcreate(&s, 3);
    VPvdDValue(vd, -2.5);
    EXPECT_EQ(s, -3);
    VPvddelete(vd);
}

TEST_F(VarDesc, WritersByType) {
    union {
        int8_t i8;
        uint8_t u8;
        int16_t i16;
        uint16_t u16;
        int32_t i32;
        uint32_t u32;
        float f;
        double d;
        char text[16];
    } cell;
    // Zeroes the shared cell before each descriptor, so nothing left by the previous type can make
    // a check pass.
    auto fresh = [&](int type) {
        std::memset(&cell, 0, sizeof cell);
        return VPvdcreate(&cell, type);
    };
    VDP *vd = fresh(1);
    VPvdIValue(vd, -7);
    EXPECT_EQ(cell.i8, -7);
    VPvddelete(vd);
    vd = fresh(4);
    // VPvdValue takes an untyped pointer, so the source must match what the type expects: an
    // int32_t here for type 4, a double below for type 6.
    int32_t iv = 65535;
    VPvdValue(vd, &iv);
    EXPECT_EQ(cell.u16, 65535);
    VPvddelete(vd);
    vd = fresh(6);
    // Too large for int32_t but within uint32_t. The fraction is dropped, not rounded up to
    // 4000000001.
    double dv = 4000000000.9;
    VPvdValue(vd, &dv);
    EXPECT_EQ(cell.u32, 4000000000u);
    // A negative number becomes 0 in an unsigned variable instead of wrapping.
    VPvdDValue(vd, -3.0);
    EXPECT_EQ(cell.u32, 0u);
    VPvddelete(vd);
    vd = fresh(7);
    VPvdIValue(vd, 3);
    EXPECT_EQ(cell.f, 3.0f);
    VPvdSValue(vd, "12.5");
    EXPECT_EQ(cell.f, 12.5f);
    VPvddelete(vd);
    vd = fresh(8);
    // Leading blanks are skipped and parsing stops at the first character that is not part of the
    // number.
    VPvdSValue(vd, "  -1e3xyz");
    EXPECT_EQ(cell.d, -1000.0);
    VPvddelete(vd);
    vd = fresh(5);
    // Text for an integer is read as a double and rounded half away from zero, so 12.5 becomes 13.
    VPvdSValue(vd, "12.5");
    EXPECT_EQ(cell.i32, 13);
    {
        Reports r;
        VPvdSValue(vd, "abc");
        EXPECT_TRUE(r.saw("1/4 Couldn't set string variable. Incompatible destination. [VPvdSValue]"));
        // Text without a number leaves the previous value in place.
        EXPECT_EQ(cell.i32, 13);
    }
    VPvddelete(vd);
    vd = fresh(9);
    // Gives the text room for 16 characters including the terminator.
    VPvddim(vd, 1, 1, 16);
    VPvdIValue(vd, -42);
    EXPECT_STREQ(cell.text, "-42");
    VPvdDValue(vd, 0.1);
    EXPECT_STREQ(cell.text, "0.1");
    VPvddelete(vd);
}

// The terminator counts towards the room given by the dimension: with 4, "abcdef" is cut to "abc".
TEST_F(VarDesc, TextWritesFitTheRoom) {
    struct Case {
        int32_t d1;
        const char *before, *text, *after;
    } cases[] = {
        {4, "", "abcdef", "abc"}, {4, "", "ab", "ab"}, {4, "", "abc", "abc"},
        // A dimension of 1: the room is the text already there.
        {1, "wxyz", "abcdefgh", "abcd"}, {1, "wxyz", "ab", "ab"},
    };
    for (const Case &c : cases) {
        char buffer[16];
        // The filler after the starting text makes a missing terminator show up as extra
        // characters in the comparison.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.before);
        VDP *vd = VPvdcreate(buffer, 9);
        VPvddim(vd, 1, 1, c.d1);
        VPvdValue(vd, c.text);
        EXPECT_STREQ(buffer, c.after) << c.text;
        // Runs on the result of the first write. With a dimension of 1 the room is now the length
        // of that result, which the same text fits again.
        VPvdSValue(vd, c.text);
        EXPECT_STREQ(buffer, c.after) << c.text;
        VPvddelete(vd);
    }
}

TEST_F(VarDesc, WritersGoThroughThePointerWhenIndirect) {
    int16_t target = 0;
    int16_t *pointer = &target;
    VDP *vd = VPvdcreate(&pointer, 3);
    // Mode 3 goes through a pointer too, so the base is the address of the pointer.
    VPvd_accmode(vd, 3);
    VPvdIValue(vd, 123);
    EXPECT_EQ(target, 123);
    pointer = nullptr;
    VPvdIValue(vd, 5);  // nothing behind the pointer: nothing written
    EXPECT_EQ(target, 123);
    VPvddelete(vd);
}

TEST_F(VarDesc, UnknownTypeWritesNothing) {
    Reports r;
    int32_t x = 1;
    VDP *vd = VPvdcreate(&x, 5);
    // Set directly in the field, because VPvdcreate would have replaced an unknown type with 5.
    vd->type = 10;
    VPvdIValue(vd, 9);
    VPvdDValue(vd, 9.0);
    VPvdSValue(vd, "9");
    VPvdValue(vd, &x);
    EXPECT_EQ(x, 1);
    for (const char *routine : {"VPvdIValue", "VPvdDValue", "VPvdSValue", "VPvdValue"})
        EXPECT_TRUE(r.saw(std::string("1/4 Unknown data type. [") + routine + "]")) << routine;
    VPvddelete(vd);
}

TEST_F(VarDesc, SingleColourBecomesAOneEntryTable) {
    VDP *vd = VPvdcreate(nullptr, 5);
    VPvdclrndx(vd, 9);
    int32_t n = 0;
    VIctt *table = nullptr;
    // With no table set, VGvdctt builds one from the single colour. Its only threshold is 32767,
    // the top of the scaled range, so the entry covers every value.
    VGvdctt(vd, &n, &table);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(table[0].threshold, 32767);
    EXPECT_EQ(table[0].color, 9);
    // Setting a single colour again discards the table that was built.
    VPvdclrndx(vd, 4);
    EXPECT_EQ(vd->nctt, 0);
    EXPECT_EQ(vd->color, 4);
    VPvdrgb(vd, 1, 2, 3);
    EXPECT_EQ(vd->color, rgb(1, 2, 3));
    VPvddelete(vd);
}

TEST_F(VarDesc, RenormaliseFromRawThresholds) {
    VDP *vd = VPvdcreate(nullptr, 8);
    VPvd_drange(vd, 0.0, 100.0);
    VIctt t[3] = {{0, 1}, {0, 2}, {0, 3}};
    // The table has to come before the raw thresholds, since setting a table drops them.
    VPvdctt(vd, 3, t);
    double raw[3] = {10, 50, 1e9};
    VPvdrawthresholds(vd, raw);
    raw[0] = -1;  // a copy is kept
    VPvdrenormalize(vd);
    // 10 / 100 * 32767 is 3276.7 and becomes 3277: thresholds are rounded, whereas reads cut the
    // fraction off.
    EXPECT_EQ(vd->ctt[0].threshold, 3277);
    EXPECT_EQ(vd->ctt[1].threshold, 16384);
    // 1e9 lies above the range and is held at 32767.
    EXPECT_EQ(vd->ctt[2].threshold, 32767);
    EXPECT_EQ(VGvdrawthresholds(vd)[0], 10.0);
    // Out of range below and above.
    double edges[3] = {-5, 500, 0};
    VPvdrawthresholds(vd, edges);
    VPvdrenormalize(vd);
    EXPECT_EQ(vd->ctt[0].threshold, 0);
    EXPECT_EQ(vd->ctt[1].threshold, 32767);
    // A new table drops the raw thresholds.
    VPvdctt(vd, 3, t);
    EXPECT_EQ(VGvdrawthresholds(vd), nullptr);
    VPvddelete(vd);
}

TEST_F(VarDesc, ThresholdScaleFollowsTheLogFlag) {
    VDP *vd = VPvdcreate(nullptr, 8);
    VPvd_drange(vd, 1.0, 100.0);
    VIctt t[3] = {{0, 1}, {181, 2}, {32767, 3}};
    VPvdctt(vd, 3, t);
    // Switching the flag converts the thresholds already in the table, so the table is set first.
    VPvdlog(vd, 1);
    EXPECT_EQ(vd->ctt[0].threshold, 0);
    EXPECT_EQ(vd->ctt[1].threshold, 16384 - 1);  // log10(181) / log10(32767) of 32767
    EXPECT_EQ(vd->ctt[2].threshold, 32767);
    VPvdcttscale(vd, 1);  // already logarithmic: unchanged
    EXPECT_EQ(vd->ctt[1].threshold, 16383);
    VPvdlog(vd, 0);
    // The round trip is not exact. 0 stays 0 on the logarithmic scale but returns as 10 to the
    // power 0, which is 1, and 181 returns as 180 because fractions are cut both ways.
    EXPECT_EQ(vd->ctt[0].threshold, 1);
    EXPECT_EQ(vd->ctt[1].threshold, 180);
    EXPECT_EQ(vd->ctt[2].threshold, 32767);
    VPvddelete(vd);
}

TEST_F(VarDesc, CloneIsADeepUnattachedCopy) {
    int32_t x = 3;
    VDP *vd = VPvdcreate(&x, 5);
    VPvddim(vd, 2, 3, 4);
    VPvd_irange(vd, -10, 10);
    VPvdvarname(vd, "flow");
    VPvdvallabel(vd, "m/s");
    VIctt t[2] = {{100, 1}, {32767, 2}};
    VPvdctt(vd, 2, t);
    double raw[2] = {1, 2};
    VPvdrawthresholds(vd, raw);
    VPvdlwidth(vd, 3);
    VPvdsymbol(vd, '*');
    // Gives the source a reference, and the next lines a group, so that the clone can be seen to
    // inherit neither.
    VPvdreference(vd);
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgvdadd(dg, vd);
    VDP *c = VPvdclone(vd);
    ASSERT_NE(c, nullptr);
    // The data itself is shared: only the descriptor and the memory it owns are duplicated.
    EXPECT_EQ(c->base, &x);
    EXPECT_EQ(c->samples * c->dim2 * c->dim1, 24);
    EXPECT_EQ(c->low, -10.0);
    EXPECT_STREQ(c->name, "flow");
    // Names, labels, table and raw thresholds must be separate memory, as each descriptor is
    // deleted on its own.
    EXPECT_NE(c->name, vd->name);
    EXPECT_STREQ(VGvdvallabel(c), "m/s");
    EXPECT_NE(c->valLabel, vd->valLabel);
    EXPECT_EQ(c->nctt, 2);
    EXPECT_NE(c->ctt, vd->ctt);
    EXPECT_EQ(c->ctt[0].threshold, 100);
    EXPECT_NE(c->rawThresholds, vd->rawThresholds);
    EXPECT_EQ(c->rawThresholds[1], 2.0);
    EXPECT_EQ(c->lwidth, 3);
    EXPECT_EQ(c->symbol, '*');
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(c->inGroup, 0);
    EXPECT_EQ(VGvdrefcount(c), 0);
    // A new descriptor goes to the head of the global list.
    EXPECT_EQ(VC_hvdlist, c);
    VPvddelete(c);
    VPdgdelete(dg);
}

// A descriptor starts with no references, so creation does not count as one. The release that
// brings the count to 0 deletes it, and vd must not be used after that.
TEST_F(VarDesc, LastDereferenceDeletes) {
    VDP *vd = VPvdcreate(nullptr, 5);
    EXPECT_EQ(VPvdreference(vd), vd);
    VPvdreference(vd);
    EXPECT_EQ(VGvdrefcount(vd), 2);
    VPvddereference(vd);
    EXPECT_EQ(VGvdrefcount(vd), 1);
    int before = list_length(VC_hvdlist);
    VPvddereference(vd);
    EXPECT_EQ(list_length(VC_hvdlist), before - 1);
}

// Kept at namespace scope because the hook receives only the descriptor and has no argument for a
// counter.
int unbound = 0;
void count_unbind(VDP *) {
    unbound++;
}

TEST_F(VarDesc, DeleteUnbindsThroughTheDataModel) {
    VG_hooks.unbindVd = count_unbind;
    unbound = 0;
    VPvddelete(VPvdcreate(nullptr, 5));
    EXPECT_EQ(unbound, 1);
}

TEST_F(VarDesc, ParentRules) {
    Reports r;
    int a, b;
    VDP *vd = VPvdcreate(nullptr, 5);
    VPvdparent(vd, &a);
    // Setting the same parent twice is accepted silently. Only a different one is refused, and the
    // first parent is then kept.
    VPvdparent(vd, &a);
    EXPECT_TRUE(r.texts.empty());
    VPvdparent(vd, &b);
    EXPECT_TRUE(r.saw("2/19 VDP has parent already. [VPvdparent]"));
    EXPECT_EQ(VGvdparent(vd), &a);
    // Clearing the parent is allowed at any time and makes room for a new one.
    VPvdparent(vd, nullptr);
    EXPECT_EQ(VGvdparent(vd), nullptr);
    // In a group, the group's own parent answers when it has one.
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgvdadd(dg, vd);
    EXPECT_EQ(VGvdparent(vd), dg);
    // The value is only stored and compared, so it need not point to anything.
    VPdgparent(dg, 0x4000);
    EXPECT_EQ(VGvdparent(vd), reinterpret_cast<void *>(0x4000));
    VPdgdelete(dg);
}

int label_fn(void *, double *, char *, VItd *) {
    return 0;
}

TEST_F(VarDesc, ValueLabelsAndTickLabelFunctions) {
    VDP *vd = VPvdcreate(nullptr, 5);
    // Both start non-null, so the checks prove that VGvdticlabfcn clears them when no function is
    // set.
    ticlabfcn fn = label_fn;
    void *args = reinterpret_cast<void *>(1);
    EXPECT_EQ(VGvdticlabfcn(vd, &fn, &args), 0);
    EXPECT_EQ(fn, nullptr);
    EXPECT_EQ(args, nullptr);
    int16_t block[2] = {3, 4};
    void *made = VPvdticlabfcn(vd, label_fn, block, sizeof block);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(VIargsize(made), sizeof block);
    EXPECT_EQ(VGvdticlabfcn(vd, &fn, &args), 1);
    EXPECT_EQ(fn, label_fn);
    EXPECT_EQ(args, made);
    // A null function removes the one that was set.
    EXPECT_EQ(VPvdticlabfcn(vd, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(VGvdticlabfcn(vd, &fn, &args), 0);
    VPvdvallabel(vd, "kPa");
    EXPECT_STREQ(VGvdvallabel(vd), "kPa");
    VPvdvallabel(vd, "");
    EXPECT_EQ(VGvdvallabel(vd), nullptr);
    VPvdvarname(vd, "p");
    EXPECT_STREQ(VGvdvarname(vd), "p");
    VPvddelete(vd);
}

TEST_F(VarDesc, ColoursBetweenIndexAndRgbOnTheCurrentDevice) {
    open_cycle_device();
    VDP *vd = VPvdcreate(nullptr, 5);
    VPvdrgb(vd, 0, 0, 255);
    VIvdndxclrs(vd);
    // Blue is entry 4 of the cycle device, so the packed colour becomes that index and can be
    // turned back.
    EXPECT_EQ(vd->color, 4);
    VIvdrgbclrs(vd);
    EXPECT_EQ(vd->color, rgb(0, 0, 255));
    // Mixes a packed colour with a plain index. Converting to indices changes the first and leaves
    // the second as it is.
    VIctt t[2] = {{100, rgb(255, 0, 0)}, {32767, 6}};
    VPvdctt(vd, 2, t);
    VIvdndxclrs(vd);
    EXPECT_EQ(vd->ctt[0].color, 1);
    EXPECT_EQ(vd->ctt[1].color, 6);
    VIvdrgbclrs(vd);
    EXPECT_EQ(vd->ctt[1].color, rgb(0, 255, 255));
    VPvddelete(vd);
}

// A new descriptor has line type 0, but VPvdltype cannot restore it, since 0 is stored as 1.
TEST_F(VarDesc, LineAttributesBelowTwoBecomeOne) {
    VDP *vd = VPvdcreate(nullptr, 5);
    struct Case {
        int32_t in, out;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {7, 7}};
    for (const Case &c : cases) {
        int32_t w = -1, t = -1;
        VPvdlwidth(vd, c.in);
        VPvdltype(vd, c.in);
        VGvdlwidth(vd, &w);
        VGvdltype(vd, &t);
        EXPECT_EQ(w, c.out) << c.in;
        EXPECT_EQ(t, c.out) << c.in;
    }
    VPvddelete(vd);
}

}  // namespace
