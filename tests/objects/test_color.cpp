/* Colour objects: immediates, reference records, the current colours,
 * saving, and the XOR colour table. These run without a current device. */
#include <gtest/gtest.h>
#include <cstring>
#include "qn_color.h"
#include "qn_stream.h"
#include "testtype.h"

namespace {

VOhandle screen;
// Installed as VO_services.scCurrent, so that a test changes screens by assigning to the variable
// above.
VOhandle current_screen() { return screen; }

// An immediate carries its value in the handle, above a low byte that marks the kind: 0x713 is
// index 7 and 0xFF80004B is red 255, green 128, blue 0. There is no record to count, hence the
// reference count of -1.
TEST(Color, Immediates)
{
    EXPECT_EQ(VOcoCreate('c', 255, 128, 0), 0xFF80004Bu);
    EXPECT_EQ(VOcoCreate('i', 7), 0x713u);
    EXPECT_EQ(VOcoCreate('n', "grey"), VOcoCreate('c', 128, 128, 128));
    EXPECT_EQ(VOcoCreate('n', "mauve"), 0u);
    EXPECT_EQ(VOcoCreate('x', 1), 0u);
    // The word form tells the kinds apart by its top byte: 0xFF102030 is red, green and blue,
    // while 9 is an index.
    uint32_t rgbWord = 0xFF102030u, indexWord = 9;
    EXPECT_EQ(VOcoCreate('s', &rgbWord), VOcoCreate('c', 0x10, 0x20, 0x30));
    EXPECT_EQ(VOcoCreate('s', &indexWord), 0x913u);
    EXPECT_EQ(VOcoSubtype(0), 0);
    EXPECT_EQ(VOcoSubtype(0x713), 'i');
    EXPECT_EQ(VOcoSubtype(0xFF80004B), 'c');
    EXPECT_EQ(VOcoRefCount(0x713), -1);
    EXPECT_EQ(VOcoValid(0x713), 1);
    EXPECT_EQ(VOcoValid(1), 0);
    uint32_t w = 0;
    VOcoCsGet(0xFF80004B, &w);
    EXPECT_EQ(w, 0xFFFF8000u);
    VOcoCsGet(0x713, &w);
    EXPECT_EQ(w, 7u);
}

// A reference record holds a reference on the record it names, so inner stands at 2 while outer
// exists and at 1 after outer is gone. Cloning gives the same handle and adds no reference, which
// is why outer is still at 1.
TEST(Color, ReferencesResolveThroughEachOther)
{
    VOhandle red = VOcoCreate('n', "red");
    VOhandle inner = VOcoReference(VOcoCreate('r', red));
    VOhandle outer = VOcoReference(VOcoCreate('r', inner));
    EXPECT_EQ(VOcoSubtype(outer), 'r');
    EXPECT_EQ(VOcoClone(outer), outer);
    EXPECT_EQ(VOcoRefCount(inner), 2);
    EXPECT_EQ(VOcoRgbGet(outer), red);
    uint32_t w = 0;
    VOcoCsGet(outer, &w);
    EXPECT_EQ(w, 0xFFFF0000u);
    EXPECT_EQ(VOcoValid(outer), 1);
    EXPECT_EQ(VOobRefCount(outer), 1);
    VOcoDereference(outer);
    EXPECT_EQ(VOcoRefCount(inner), 1);
    VOcoDereference(inner);
    EXPECT_EQ(VOcoValid(inner), 0);
}

// The index found is cached for the screen it was found on. Switching the inner colour from 5 to 7
// does not reach the outer record's cache; it looks again once the current screen is another
// handle.
TEST(Color, CachedIndexFollowsTheScreen)
{
    VO_services.scCurrent = current_screen;
    VOhandle inner = VOcoReference(VOcoCreate('r', VOcoCreate('i', 5)));
    VOhandle outer = VOcoReference(VOcoCreate('r', inner));
    screen = 0x100;
    EXPECT_EQ(VOcoIndex(outer), 5);
    VOcoRefSwitch(inner, VOcoCreate('i', 7));
    EXPECT_EQ(VOcoIndex(outer), 5); /* still cached for this screen */
    screen = 0x200;
    EXPECT_EQ(VOcoIndex(outer), 7);
    EXPECT_EQ(VOcoRefSwitch(0x713, inner), 0);
    VOcoDereference(outer);
    VOcoDereference(inner);
    tt_reset_services();
}

TEST(Color, CurrentColours)
{
    VOhandle fore = 0, back = 0;
    V_ScrForeColor = &fore;
    V_ScrBackColor = &back;
    VOhandle ref = VOcoCreate('r', VOcoCreate('i', 3));
    // Setting takes a reference and answers the colour that was current before; -2 here and -1
    // below ask without changing anything.
    EXPECT_EQ(VOcoForeSet(ref), 0u);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    EXPECT_EQ(VOcoForeSet((VOhandle)-2), ref);
    EXPECT_EQ(fore, ref);
    EXPECT_EQ(VOcoForeSet(0x513), ref);
    EXPECT_EQ(fore, 0x513u);
    EXPECT_EQ(VOcoBackSet(0x613), 0u);
    EXPECT_EQ(VOcoBackSet((VOhandle)-1), 0x613u);
    EXPECT_EQ(back, 0x613u);
    // The pointers lead to variables of this test, so they are cleared before those go out of
    // scope.
    V_ScrForeColor = V_ScrBackColor = nullptr;
    VOcoDereference(ref);
}

/* Setting the current colour again to the reference record it already is
 * keeps the record alive: its one reference is the current colour's. */
TEST(Color, SettingTheSameReferenceKeepsIt)
{
    VOhandle fore = 0, back = 0;
    V_ScrForeColor = &fore;
    V_ScrBackColor = &back;
    VOhandle f = VOcoCreate('r', VOcoCreate('i', 3));
    VOhandle b = VOcoCreate('r', VOcoCreate('i', 4));
    VOcoForeSet(f);
    VOcoBackSet(b);
    // Releasing the old colour before referencing the new would take the count from 1 to 0 and
    // delete the very record being set.
    EXPECT_EQ(VOcoForeSet(f), f);
    EXPECT_EQ(VOcoBackSet(b), b);
    EXPECT_EQ(VOcoValid(f), 1);
    EXPECT_EQ(VOcoValid(b), 1);
    EXPECT_EQ(VOcoRefCount(f), 1);
    EXPECT_EQ(VOcoRefCount(b), 1);
    EXPECT_EQ(VOcoIndex(fore), 3);
    V_ScrForeColor = V_ScrBackColor = nullptr;
    // Clearing the pointers did not give up the current colour's reference, so it is dropped here.
    VOcoDereference(f);
    VOcoDereference(b);
}

TEST(Color, RoundTripsThroughStreams)
{
    VOhandle ref = VOcoReference(VOcoCreate('r', VOcoCreate('c', 1, 2, 3)));
    for (int access : {'w', 'W'})
        for (Medium medium : {Medium::Memory, Medium::File}) {
            VOhandle got[5] = {};
            tt_roundtrip(
                access, medium,
                [&](VOhandle w) {
                    VOobSave(0x713, w);
                    VOobSave(0xFF80004B, w);
                    VOobSave(ref, w);
                    // Saved a second time, the record must come back as the same handle, not as a
                    // second record.
                    VOobSave(ref, w);
                    VOobSave((VOhandle)-1, w);
                },
                [&](VOhandle r) {
                    for (auto &g : got)
                        g = VOobRetrieve(r);
                });
            EXPECT_EQ(got[0], 0x713u);
            EXPECT_EQ(got[1], 0xFF80004Bu);
            EXPECT_EQ(VOcoSubtype(got[2]), 'r');
            EXPECT_EQ(got[3], got[2]);
            EXPECT_EQ(VOcoRgbGet(got[2]), VOcoCreate('c', 1, 2, 3));
            EXPECT_EQ(got[4], 0xFFFFFFFFu);
            VOcoReference(got[2]);
            VOcoDereference(got[2]);
        }
    /* Saving as index: -1 stays -1. */
    int32_t prev = VOcoSaveIndex(1);
    VOhandle back = 0;
    tt_roundtrip('w', Medium::Memory, [&](VOhandle w) { VOcoSave((VOhandle)-1, w); },
                 [&](VOhandle r) { back = VOcoRetrieve(r); });
    EXPECT_EQ(back, 0xFFFFFFFFu);
    VOcoSaveIndex(prev);
    VOcoDereference(ref);
}

TEST(Color, XorTable)
{
    int32_t row = MOxorGetTableIndex();
    EXPECT_EQ(MOxorSetTableIndex(7), row);
    EXPECT_EQ(MOxorGetTableIndex(), row);
    // An index outside the table leaves the row alone: 7 answered the current row, and -2 answers
    // 5.
    EXPECT_EQ(MOxorSetTableIndex(-2), 5);
    EXPECT_EQ(MOxorSetTableIndex(3), row);
    EXPECT_STREQ(MOxorGetCurrent(nullptr), "F(hex)");
    EXPECT_STREQ(MOxorGetCurrent("Drag"), "Drag F(hex)");
    // From row 4 the advance goes round to row 0 and past it, to 1.
    MOxorSetTableIndex(4);
    /* Row 0 has no custom value unless configured: the advance skips it. */
    EXPECT_EQ(MOxorSetToNext(), 1);
    EXPECT_EQ(MOxorGetTableIndex(), 1);
    MOxorSetTableIndex(0);
    EXPECT_STREQ(MOxorGetCurrent(nullptr), "Custom:FFFFFFFF(hex)");
    MOxorSetTableIndex(row);
}

} // namespace
