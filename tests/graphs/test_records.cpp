// The small records of graphs: argument blocks, axis records and
// descriptors, colours with a default, fonts, tick-label descriptors,
// threshold tables and their re-mapping, formatter argument lists and the
// formatter descriptor.
#include <cstring>

#include "graphs/graphs_fixture.h"

using namespace gtest_graphs;

namespace {

// Runs the create, clone, change and free functions of the small graph records on blocks made
// inside the tests, on the fixture that GraphTest provides. A typical test creates a record,
// checks its starting state, changes it, clones it, and then frees original and clone separately,
// so a member shared between the two would be released twice. Null input is checked beside the
// normal path, since the free functions accept it and the clone functions answer null. The
// functions that edit an argument list return its head, which the caller must store again. The
// formatter descriptor test also installs hooks in VG_hooks and counts their calls in two
// file-level counters.
class Records : public GraphTest {};

// The literal has 11 characters plus its terminator, hence 12 bytes. The returned pointer
// addresses the data itself, as memcmp reads from it directly, and VIargsize recovers the length
// from that pointer alone.
TEST_F(Records, ArgumentBlocksKeepTheirSizeAndCopyTheirData) {
    const char data[12] = "hello world";
    void *a = VIargcreate(data, 12);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(VIargsize(a), 12u);
    EXPECT_EQ(std::memcmp(a, data, 12), 0);
    void *c = VIargclone(a);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(VIargsize(c), 12u);
    EXPECT_EQ(std::memcmp(c, data, 12), 0);
    EXPECT_EQ(VIargcreate(nullptr, 12), nullptr);
    EXPECT_EQ(VIargsize(nullptr), 0u);
    EXPECT_EQ(VIargclone(nullptr), nullptr);
    EXPECT_EQ(VIargfree(a), 0);
    EXPECT_EQ(VIargfree(c), 0);
    EXPECT_EQ(VIargfree(nullptr), 0);
}

// Callers cast the block to the type they stored, as done here with a double, so whatever the
// allocation keeps beside the data must not shift it off a double boundary.
TEST_F(Records, ArgumentBlockDataIsAlignedForDoubles) {
    double d = 2.5;
    void *a = VIargcreate(&d, sizeof d);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(double), 0u);
    EXPECT_EQ(*static_cast<double *>(a), 2.5);
    VIargfree(a);
}

TEST_F(Records, FreshAxisDescriptorHasNoGridAndADefaultLabelColour) {
    VIad *ad = VIadcreate();
    EXPECT_EQ(ad->label, nullptr);
    EXPECT_EQ(ad->ticlabels, nullptr);
    EXPECT_EQ(ad->gridColor, 0x7FFFFFFF);
    EXPECT_EQ(ad->gridType, -1);
    EXPECT_EQ(ad->gridWidth, -1);
    // The colour record is allocated together with the descriptor, while label, tick labels and
    // font start null. Code may therefore write through labelColor on a fresh descriptor, but must
    // create the other parts first.
    ASSERT_NE(ad->labelColor, nullptr);
    EXPECT_EQ(ad->labelColor->useDefault, 1);
    EXPECT_EQ(ad->labelFont, nullptr);
    VIadfree(ad);
}

TEST_F(Records, AxisRecordStartsAtOneByOneAndClonesDeeply) {
    VIdax *dax = VIdaxcreate();
    EXPECT_EQ(dax->timeStart, 1.0f);
    EXPECT_EQ(dax->timeIncr, 1.0f);
    EXPECT_EQ(dax->time, nullptr);
    EXPECT_EQ(dax->d1, nullptr);
    EXPECT_EQ(dax->d2, nullptr);
    dax->timeStart = 5.0f;
    // Fills one axis down to the font name and tick descriptor, so that the clone has a nested
    // pointer to copy at every level checked below.
    dax->d1 = VIadcreate();
    dax->d1->label = VIstrclone("Pressure");
    dax->d1->ticlabels = VItldcreate();
    dax->d1->ticlabels->font = VItitlefontcreate();
    dax->d1->ticlabels->font->name = VIstrclone("Arial");
    dax->d1->ticlabels->td = VItdcreate(0.0, 10.0);
    dax->d1->labelColor->useDefault = 0;
    dax->d1->labelColor->color = 7;
    VIdax *c = VIdaxclone(dax);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->timeStart, 5.0f);
    ASSERT_NE(c->d1, nullptr);
    EXPECT_NE(c->d1, dax->d1);
    EXPECT_STREQ(c->d1->label, "Pressure");
    EXPECT_NE(c->d1->label, dax->d1->label);
    ASSERT_NE(c->d1->ticlabels, nullptr);
    EXPECT_NE(c->d1->ticlabels->font, dax->d1->ticlabels->font);
    EXPECT_STREQ(c->d1->ticlabels->font->name, "Arial");
    ASSERT_NE(c->d1->ticlabels->td, nullptr);
    EXPECT_NE(c->d1->ticlabels->td, dax->d1->ticlabels->td);
    EXPECT_EQ(c->d1->ticlabels->td->high, 10.0);
    EXPECT_EQ(c->d1->labelColor->useDefault, 0);
    EXPECT_EQ(c->d1->labelColor->color, 7);
    // A null axis stays null in the clone; no empty descriptor is made for it.
    EXPECT_EQ(c->time, nullptr);
    EXPECT_EQ(VIdaxclone(nullptr), nullptr);
    // Both trees are freed in full, which works only because the clone owns its own strings and
    // sub-records.
    VIdaxfree(dax);
    VIdaxfree(c);
    VIdaxfree(nullptr);
}

TEST_F(Records, TickDescriptorStartsWithItsRangeAndALengthOf100) {
    VItd *td = VItdcreate(-3.0, 7.0);
    EXPECT_EQ(td->flags, 0u);
    EXPECT_EQ(td->log, 0);
    EXPECT_EQ(td->low, -3.0);
    EXPECT_EQ(td->high, 7.0);
    // The length of 100 is a fixed start value and does not come from the range, which spans only
    // 10 here.
    EXPECT_EQ(td->pixelLength, 100);
    EXPECT_EQ(td->minTickGap, 0);
    EXPECT_EQ(td->minLabelGap, 0);
    EXPECT_EQ(td->decade, 0);
    EXPECT_EQ(td->minor, 0);
    VItdfree(td);
}

TEST_F(Records, TickLabelDescriptorInitWithAndWithoutColour) {
    VItld *tld = VItldcreate();
    ASSERT_NE(tld->color, nullptr);
    EXPECT_EQ(tld->color->useDefault, 1);
    EXPECT_EQ(tld->fn, nullptr);
    // Cleanup releases the contents but not the record, so the same tld can be initialised again.
    // The second argument of VItldinit decides whether a colour record is allocated; with 0 the
    // pointer stays null and must not be followed.
    VItldcleanup(tld);
    EXPECT_EQ(tld->color, nullptr);
    VItldinit(tld, 0);
    EXPECT_EQ(tld->color, nullptr);
    VItldinit(tld, 1);
    EXPECT_NE(tld->color, nullptr);
    // A font and a non-default colour go with the descriptor.
    tld->font = VItitlefontcreate();
    tld->font->name = VIstrclone("Helvetica");
    tld->color->useDefault = 0;
    int one = 1;
    tld->args = VIargcreate(&one, sizeof one);
    VItldfree(tld);
    VItldfree(nullptr);
}

TEST_F(Records, FontAssignCopiesWordsAndDropsAnEmptyName) {
    struct Case {
        const char *from;
        const char *expect;
    } cases[] = {{"Courier", "Courier"}, {"", nullptr}, {nullptr, nullptr}};
    for (const Case &c : cases) {
        VItitlefont *font = VItitlefontcreate();
        // The font starts with a name so that the empty and null cases show the old one being
        // dropped, not merely left unset.
        font->name = VIstrclone("Old");
        VItitlefont from{};
        for (int i = 0; i < 7; i++)
            from.word[i] = 10 + i;
        // The source font lives on the stack and borrows a literal as its name. It is only read,
        // and must not go to VItitlefontfree.
        from.name = const_cast<char *>(c.from);
        VItitlefontassign(font, &from);
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(font->word[i], 10 + i);
        if (c.expect)
            EXPECT_STREQ(font->name, c.expect);
        else
            EXPECT_EQ(font->name, nullptr);
        VItitlefont *clone = VItitlefontclone(font);
        EXPECT_EQ(clone->word[6], 16);
        VItitlefontfree(clone);
        VItitlefontfree(font);
    }
    EXPECT_EQ(VItitlefontclone(nullptr), nullptr);
}

// The table repeats every 8 entries in both directions: 9 gives entry 1, -1 and -9 both give entry
// 7, and -8 gives entry 0. A plain C++ remainder would leave -9 at -1, so negative numbers need a
// further step into 0..7.
TEST_F(Records, DefaultColoursWrapBothWays) {
    struct Case {
        int n, r, g, b;
    } cases[] = {{0, 200, 200, 0}, {9, 0, 255, 0}, {7, 127, 127, 127}, {8, 200, 200, 0},
                 {-1, 127, 127, 127}, {-9, 127, 127, 127}, {-8, 200, 200, 0}};
    for (const Case &c : cases) {
        int32_t r = -1, g = -1, b = -1;
        VIdefcolor(c.n, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.n;
        EXPECT_EQ(g, c.g) << c.n;
        EXPECT_EQ(b, c.b) << c.n;
    }
}

// Thresholds are upper ends of colour bands, scaled so that 32767 is the top of the range. Going
// from 0..100 to 0..50 doubles them: 16384 would become 32768, past the top, so red takes the
// whole table and blue is dropped. One less, 16383, becomes 32766 and leaves blue a last step. For
// 60..100 the red band ends near 50, below the new range, and vanishes.
TEST_F(Records, ThresholdRemapping) {
    const int32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255), green = rgb(0, 255, 0);
    struct Case {
        std::vector<VIctt> table;
        double a, b;
        std::vector<VIctt> expect;
    } cases[] = {
        {{{16384, red}, {32767, blue}}, 0, 50, {{32767, red}}},
        {{{16384, red}, {32767, blue}}, 60, 100, {{32767, blue}}},
        {{{16383, red}, {32767, blue}}, 0, 50, {{32766, red}, {32767, blue}}},
        {{{8192, red}, {16384, green}, {32767, blue}}, 0, 100, {{8192, red}, {16384, green}, {32767, blue}}},
        {{{32767, green}}, 10, 20, {{32767, green}}},
    };
    for (const Case &c : cases) {
        VIctt *out = nullptr;
        int32_t n = -1;
        VIcttscale(c.table.data(), (int32_t)c.table.size(), &out, &n, 0.0, 100.0, c.a, c.b);
        ASSERT_EQ(n, (int32_t)c.expect.size()) << c.a << ".." << c.b;
        for (int32_t i = 0; i < n; i++) {
            EXPECT_EQ(out[i].threshold, c.expect[i].threshold) << c.a << ".." << c.b << " entry " << i;
            EXPECT_EQ(out[i].color, c.expect[i].color) << c.a << ".." << c.b << " entry " << i;
        }
        VUfree(out);
    }
    // Both outputs start with junk, which shows that a null table resets them even though the
    // count passed is 3.
    VIctt *out = reinterpret_cast<VIctt *>(1);
    int32_t n = 5;
    VIcttscale(nullptr, 3, &out, &n, 0, 100, 0, 50);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(Records, ThresholdTableClone) {
    VIctt t[2] = {{100, 3}, {32767, 4}};
    VIctt *c = VIcttclone(t, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[1].threshold, 32767);
    EXPECT_EQ(c[0].color, 3);
    // The cloned table is one plain block, released with VUfree rather than a free function of its
    // own.
    VUfree(c);
    EXPECT_EQ(VIcttclone(t, 0), nullptr);
    EXPECT_EQ(VIcttclone(nullptr, 2), nullptr);
}

TEST_F(Records, ThresholdColoursBetweenIndexAndRgbOnALogicalDevice) {
    int device = open_cycle_device();
    // The colour field holds either an index or an RGB value. Going to indices picks a close
    // entry, so 250,250,250 becomes 7 and comes back as 255,255,255: the round trip can lose the
    // exact colour. The 2 is already an index and passes through unchanged.
    VIctt t[3] = {{100, rgb(0, 0, 255)}, {200, 2}, {32767, rgb(250, 250, 250)}};
    VIcttrgbtondx(t, 3, device);
    EXPECT_EQ(t[0].color, 4);
    EXPECT_EQ(t[1].color, 2);
    EXPECT_EQ(t[2].color, 7);
    VIcttndxtorgb(t, 3, device);
    EXPECT_EQ(t[0].color, rgb(0, 0, 255));
    EXPECT_EQ(t[1].color, rgb(0, 255, 0));
    EXPECT_EQ(t[2].color, rgb(255, 255, 255));

    int32_t index = -1;
    VIclrndxmake(device, 5, &index);
    EXPECT_EQ(index, 5);
    VIclrndxmake(device, rgb(255, 0, 0), &index);
    EXPECT_EQ(index, 1);
    int32_t spec = 3, out = 0;
    VIclrrgbmake(device, &spec, &out);
    EXPECT_EQ(out, rgb(255, 255, 0));
    // A value that is already RGB is returned exactly, without being matched to a device colour.
    spec = rgb(1, 2, 3);
    VIclrrgbmake(device, &spec, &out);
    EXPECT_EQ(out, rgb(1, 2, 3));
}

std::vector<std::string> pairs_of(VIdfarg *list) {
    std::vector<std::string> v;
    char **p = nullptr;
    int32_t n = 0;
    // EXPECT_EQ takes p by reference, so the comparison sees the pointer the call has just stored.
    // The count n is in pairs, hence the 2 * n strings in the loop.
    EXPECT_EQ(VIdfargget(list, &p, &n), p);
    for (int32_t i = 0; i < 2 * n; i++)
        v.push_back(p[i] ? p[i] : "(none)");
    return v;
}

TEST_F(Records, ArgumentListAddReplacesAMatchOrPutsTheNewPairFirst) {
    char *initial[] = {const_cast<char *>("Justify"), const_cast<char *>("Left")};
    // The count is in pairs, so the two strings make one entry.
    VIdfarg *list = VIdfargmake(initial, 1);
    list = VIdfargadd(list, "Justify", "Right");
    EXPECT_EQ(pairs_of(list), (std::vector<std::string>{"Justify", "Right"}));
    list = VIdfargadd(list, "Scroll Direction", "Up");
    EXPECT_EQ(pairs_of(list), (std::vector<std::string>{"Scroll Direction", "Up", "Justify", "Right"}));
    EXPECT_STREQ(VIdfargfind(list, "Justify"), "Right");
    // The star matches the rest of the name, so this finds "Scroll Direction".
    EXPECT_STREQ(VIdfargfind(list, "Scroll*"), "Up");
    EXPECT_EQ(VIdfargfind(list, "Time Resolution"), nullptr);
    VIdfarg *copy = VIdfargclone(list);
    EXPECT_EQ(pairs_of(copy), pairs_of(list));
    VIdfargfree(copy);
    VIdfargfree(list);
    // A list made from nothing.
    list = VIdfargadd(nullptr, "A", "1");
    EXPECT_EQ(pairs_of(list), (std::vector<std::string>{"A", "1"}));
    VIdfargfree(list);
    EXPECT_EQ(VIdfargmake(initial, 0), nullptr);
    EXPECT_EQ(VIdfargclone(nullptr), nullptr);
}

TEST_F(Records, ArgumentListDeleteRemovesEveryMatchInOrder) {
    char *initial[] = {const_cast<char *>("Scroll Direction"), const_cast<char *>("Up"),
                       const_cast<char *>("Justify"), const_cast<char *>("Left"),
                       const_cast<char *>("Scroll Amount"), const_cast<char *>("2")};
    VIdfarg *list = VIdfargmake(initial, 3);
    // Here "Scroll" without a star removes both "Scroll Direction" and "Scroll Amount", while the
    // pair between them survives.
    list = VIdfargdelete(list, "Scroll");
    EXPECT_EQ(pairs_of(list), (std::vector<std::string>{"Justify", "Left"}));
    VIdfargfree(list);
    char **p = reinterpret_cast<char **>(1);
    int32_t n = 9;
    EXPECT_EQ(VIdfargget(nullptr, &p, &n), nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0);
}

int removed = 0;
int destroyed = 0;
// Stands in as the tempRemove hook: it frees the private data and clears the pointer, so the
// descriptor holds no dangling address while the rest of it is being freed.
void remove_private(VIdfd *dfd) {
    removed++;
    VUfree(dfd->data);
    dfd->data = nullptr;
}
void destroy_buffer(VUbf *b) {
    destroyed++;
    VUfree(b);
}

TEST_F(Records, FormatterDescriptorFreesItsPartsThroughTheirOwners) {
    VIdfd *dfd = VIdfdcreate();
    EXPECT_EQ(dfd->formatter, 0);
    EXPECT_EQ(dfd->methods, nullptr);
    EXPECT_EQ(dfd->args, nullptr);
    EXPECT_EQ(dfd->data, nullptr);
    EXPECT_EQ(dfd->buffer, nullptr);
    EXPECT_EQ(dfd->status, 0u);
    VG_hooks.tempRemove = remove_private;
    VG_hooks.bfDestroy = destroy_buffer;
    removed = destroyed = 0;
    dfd->data = VUmalloc(16);
    // These 16 bytes are not a real buffer. They serve only as an address for destroy_buffer,
    // which frees them without reading a member.
    dfd->buffer = static_cast<VUbf *>(VUmalloc(16));
    dfd->args = VIdfargadd(nullptr, "Justify", "Left");
    VIdfdfree(dfd);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(destroyed, 1);
    // A descriptor without parts calls neither.
    VIdfdfree(VIdfdcreate());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(destroyed, 1);
    VIdfdfree(nullptr);
}

TEST_F(Records, TerminalParameters) {
    int32_t erase = 0, kill = 0;
    VIttyparams(&erase, &kill);
    EXPECT_EQ(erase, 8);
    EXPECT_EQ(kill, 21);
}

TEST_F(Records, ColourRecordsCopy) {
    VItitle *t = VItitlecreate();
    EXPECT_EQ(t->color, 0);
    EXPECT_EQ(t->useDefault, 1);
    // Changed before cloning, so the 9 in the clone proves a copy and not a fresh record, whose
    // colour would be 0.
    t->color = 9;
    VItitle *c = VItitleclone(t);
    EXPECT_EQ(c->color, 9);
    EXPECT_EQ(c->useDefault, 1);
    EXPECT_EQ(VItitleclone(nullptr), nullptr);
    VItitlefree(t);
    VItitlefree(c);
}

}  // namespace
