// Scalable fonts on a headless window: the per-device cache with its
// least-recently-used replacement and identifiers, the fonts it makes
// (size, width, angle, weight), text in them and the face-name fallback.
#include <cstring>
#include <vector>

#include "driver/driver_fixture.h"
#include "qn_config.h"
#include "qn_memory.h"

namespace {

class Sfont : public OnWindow {
protected:
    const char *device_name() const override { return "X:=160x80+0+0"; }
    // Remakes the device's cache with a capacity (0: the default).
    void capacity(int n) {
        // Slot 99 holds a pointer to a 32-bit capacity, or null for the default. The block is
        // owned by the slot, so the old one is freed before a new one is stored.
        void *&slot = VUconfigOut[99];
        if (slot != nullptr)
            VUfree(slot);
        slot = nullptr;
        if (n > 0) {
            slot = VUmalloc(sizeof(int32_t));
            *static_cast<int32_t *>(slot) = n;
        }
        // The capacity takes effect only when the table is allocated, so the slot must be filled
        // first. Entries handed out earlier must not be used after this.
        DDwFreeFontTable(dev_);
        DDwAllocFontTable(dev_);
    }
    // The slot outlives the device, so it is emptied here; otherwise the next test would start
    // with this one's capacity.
    void TearDown() override {
        if (VUconfigOut[99] != nullptr)
            VUfree(VUconfigOut[99]);
        VUconfigOut[99] = nullptr;
        OnWindow::TearDown();
    }
    // A null entry asks for a new font and its identifier is written to id. An entry passed with
    // an identifier that still matches is reused as it is.
    DDwSfontEntry *select(DDwSfontEntry *e, intptr_t *id, const DDwSfontDesc &d) {
        return reinterpret_cast<DDwSfontEntry *>(
            GRsfontset(reinterpret_cast<intptr_t>(e), id, const_cast<DDwSfontDesc *>(&d)));
    }
    // The fields run width, height, angle, italic, underline, weight, size in tenths of a point,
    // face name. Width and size stay 0 here, so the height alone sets the scale.
    static DDwSfontDesc desc(float h, float angle = 0, int weight = 0, float italic = 0) {
        return DDwSfontDesc{0, h, angle, italic, 0, weight, 0, "DejaVu Sans"};
    }
    // Counts the pixels that are not white, so the window must have been cleared to white. The
    // upper bounds are exclusive: 81 as y1 takes in row 80.
    int ink(int x0, int y0, int x1, int y1) const {
        int k = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                k += at(x, y) != kPixWhite;
        return k;
    }
};

TEST_F(Sfont, CapacityTwoReplacesTheLeastRecentlyUsed) {
    capacity(2);
    ASSERT_EQ(dev_->sf_capacity, 2);
    intptr_t ida = 0, idb = 0, idc = 0, idd = 0;
    DDwSfontEntry *a = select(nullptr, &ida, desc(10));
    DDwSfontEntry *b = select(nullptr, &idb, desc(12));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // An identifier is the device number shifted up 16 bits plus a serial that grows with each
    // font made: the third font on device n has n * 65536 + 3.
    EXPECT_EQ(ida >> 16, n_);
    EXPECT_EQ(ida & 0xFFFF, 1);
    EXPECT_EQ(idb & 0xFFFF, 2);
    DDwSfontEntry *c = select(nullptr, &idc, desc(14));
    EXPECT_EQ(c, a);  // A was the head
    EXPECT_EQ(idc & 0xFFFF, 3);
    // A's identifier is stale now: selecting A makes a new font.
    PLfont *bfont = b->info->font;
    // Entry and identifier still match, so the description with height 99 is ignored. The call
    // also marks B as just used, which leaves C as the next to be replaced.
    EXPECT_EQ(select(b, &idb, desc(99)), b);  // B again: no new font
    EXPECT_EQ(b->info->font, bfont);
    EXPECT_EQ(dev_->font, bfont);
    DDwSfontEntry *d = select(nullptr, &idd, desc(16));
    EXPECT_EQ(d, c);  // C was the least recently used
    // A, C and D are one entry at one address. It now carries serial 4, so ida with serial 1 is
    // refused and idd is accepted.
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(a), ida), 0);
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(d), idd), 1);
    // Freeing makes the entry the next one reused.
    intptr_t ide = 0;
    // Without the free, B would be replaced here, as D was used after it.
    EXPECT_EQ(select(nullptr, &ide, desc(18)), d);
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(d), idd), 0);  // stale
}

TEST_F(Sfont, TheDefaultCapacityAndConfiguredOnes) {
    struct Case {
        int configured, capacity;
    };
    // Values from 1 to 65534 are taken as they are; 65535 falls back to 256. For 0 and -4
    // capacity() leaves the slot null, so these two rows show the default with nothing configured.
    const Case cases[] = {{0, 256}, {1, 1}, {65534, 65534}, {65535, 256}, {-4, 256}};
    for (const Case &c : cases) {
        capacity(c.configured);
        EXPECT_EQ(dev_->sf_capacity, c.capacity) << c.configured;
    }
}

TEST_F(Sfont, AnglesSizesAndWidthsOfTheFontsMade) {
    struct Case {
        DDwSfontDesc d;
        int escapement, height, width;
    };
    int dpi = PLdc_caps(dev_->dc, PL_CAP_LOGPIXELSY);
    // Angles become tenths of a degree, 30 giving 300, and a negative one gives 0. A size of 120
    // is 12 points, with 36 added to round: at 96 pixels per inch (1152 + 36) / 72 = 16, stored as
    // -16. Fractions are cut, not rounded: 7.5 and 13.9 become 7 and 13.
    const Case cases[] = {
        {{0, 12, 30, 0, 0, 0, 0, "DejaVu Sans"}, 300, 12, 0},
        {{0, 12, -30, 0, 0, 0, 0, "DejaVu Sans"}, 0, 12, 0},
        {{0, 0, 0, 0, 0, 0, 120, "DejaVu Sans"}, 0, -((12 * dpi + 36) / 72), 0},
        {{7.5f, 13.9f, 0, 0, 0, 0, 0, "DejaVu Sans"}, 0, 13, 7},
    };
    for (const Case &c : cases) {
        intptr_t id = 0;
        DDwSfontEntry *e = select(nullptr, &id, c.d);
        ASSERT_NE(e, nullptr);
        PLfontdesc fd{};
        ASSERT_EQ(PLfont_describe(e->info->font, &fd), 1);
        EXPECT_EQ(fd.escapement, c.escapement);
        EXPECT_EQ(fd.height, c.height);
        EXPECT_EQ(fd.width, c.width);
    }
}

TEST_F(Sfont, DescriptionsComeBack) {
    intptr_t id = 0;
    DDwSfontDesc d{0, 14, 30, 1, 1, 700, 0, "DejaVu Sans"};
    DDwSfontEntry *e = select(nullptr, &id, d);
    ASSERT_NE(e, nullptr);
    DDwSfontDesc out{};
    ASSERT_EQ(GRgetsfontinfo(reinterpret_cast<intptr_t>(e), &out), 1);
    EXPECT_EQ(out.italic, 1.0f);
    EXPECT_EQ(out.underline, 1);
    EXPECT_EQ(out.angle, 30.0f);
    EXPECT_EQ(out.weight, 700);
    EXPECT_STREQ(out.name, "DejaVu Sans");
    EXPECT_EQ(out.height, 14.0f);
    EXPECT_EQ(out.size, 0);
    // A size in points comes back as that size.
    DDwSfontDesc sized{0, 0, 0, 0, 0, 0, 120, "DejaVu Sans"};
    e = select(nullptr, &id, sized);
    ASSERT_EQ(GRgetsfontinfo(reinterpret_cast<intptr_t>(e), &out), 1);
    EXPECT_EQ(out.size, 120);
    EXPECT_EQ(out.height, 0.0f);
    float w = 0, h = 0;
    // The bounds leave room for the face and the resolution: at 96 pixels per inch 12 points are
    // 16 pixels, between 12 and 20.
    EXPECT_EQ(GRsfpt_to_scs(reinterpret_cast<intptr_t>(e), id, &w, &h), 1);
    EXPECT_GT(h, 12.0f);
    EXPECT_LT(h, 20.0f);
    EXPECT_GT(w, 3.0f);
    // Adding 1 changes the serial alone; the right entry with a wrong serial is still refused.
    EXPECT_EQ(GRsfpt_to_scs(reinterpret_cast<intptr_t>(e), id + 1, &w, &h), 0);
    // Pointers that are not entries of the cache are refused.
    DDwSfontEntry stray{};
    EXPECT_EQ(GRgetsfontinfo(reinterpret_cast<intptr_t>(&stray), &out), 0);
    // One byte into a real entry lies within the cache's memory, so a mere range check would let
    // it through; the pointer must be the exact start of an entry.
    EXPECT_EQ(GRgetsfontinfo(reinterpret_cast<intptr_t>(reinterpret_cast<char *>(e) + 1), &out), 0);
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(&stray), id), 0);
}

TEST_F(Sfont, TheCurrentScalableFont) {
    intptr_t id = 0, got = 0;
    DDwSfontEntry *e = select(nullptr, &id, desc(12));
    DDwSfontEntry *found = nullptr;
    ASSERT_EQ(GRgetsfont(&found, &got), 1);
    EXPECT_EQ(found, e);
    EXPECT_EQ(got, id);
    // Setting a character size makes a hardware font current. The query then returns 0 and sets
    // the entry to null, where a caller might expect the old value to be left.
    GRch_size(2, 2);
    EXPECT_EQ(GRgetsfont(&found, &got), 0);
    EXPECT_EQ(found, nullptr);
    GRch_size(1, 1);
    EXPECT_EQ(GRgetsfont(&found, &got), 0);  // a hardware font is current
}

TEST_F(Sfont, TextAlongTheAngleAndInXorMode) {
    GRcolor(kBlack);
    GRpoint p{20, 20};
    GRmove(&p);
    intptr_t id = 0;
    ASSERT_NE(select(nullptr, &id, desc(16)), nullptr);
    ASSERT_EQ(GRsftext("MMMM"), 1);
    GRflush();
    EXPECT_GT(ink(20, 20, 80, 35), 40);  // to the right of the point, above it
    EXPECT_EQ(ink(0, 36, 160, 81), 0);
    clear(kWhite);  // which moves the current point
    GRmove(&p);
    ASSERT_NE(select(nullptr, &id, desc(16, 90)), nullptr);
    ASSERT_EQ(GRsftext("MMMM"), 1);
    GRflush();
    // At 90 degrees the baseline runs up from x = 20 and the letters' tops point left, so the ink
    // lies left of that line. Starting at 24 leaves a few columns of tolerance.
    EXPECT_EQ(ink(24, 1, 160, 81), 0);   // nothing to the right
    EXPECT_EQ(ink(0, 1, 160, 18), 0);    // nor below
    EXPECT_GT(ink(4, 20, 22, 81), 40);   // upward from the point
    // XOR text drawn twice leaves the window as it was.
    clear(kWhite);
    GRmove(&p);
    GRcolor(kRed);  // black would leave no trace in XOR
    ASSERT_EQ(GRset(V_DRAW_MODE, 1, 0), 1);
    // The point is set once, before the loop. GRsftext must leave it in place, or the second
    // drawing would miss the pixels of the first and not cancel them. All white is 160 * 80 =
    // 12800 pixels.
    for (float angle : {0.0f, 30.0f}) {
        ASSERT_NE(select(nullptr, &id, desc(16, angle)), nullptr);
        GRsftext("Wq");
        GRflush();
        EXPECT_GT(count(kPixWhite), 0);
        EXPECT_LT(count(kPixWhite), 160 * 80) << angle;
        GRsftext("Wq");
        GRflush();
        EXPECT_EQ(count(kPixWhite), 160 * 80) << angle;
    }
}

TEST_F(Sfont, AFontThatCannotBeMadeLeavesTheCurrentOne) {
    PLfont *before = dev_->font;
    intptr_t id = 0;
    EXPECT_EQ(GRsfontset(0, &id, nullptr), 0);
    EXPECT_EQ(dev_->font, before);
    capacity(1);
    // The capacity of 0 alone makes the selection fail, even with a good description. It is set
    // back to 1 afterwards, to agree with the table that TearDown finds.
    dev_->sf_capacity = 0;  // a cache that could not be made
    DDwSfontDesc d = desc(12);
    EXPECT_EQ(GRsfontset(0, &id, &d), 0);
    dev_->sf_capacity = 1;
}

TEST_F(Sfont, TheCacheIsMadeAnewWhenTheSerialRunsOut) {
    intptr_t ida = 0, idb = 0;
    DDwSfontEntry *a = select(nullptr, &ida, desc(10));
    ASSERT_NE(a, nullptr);
    // 65535 is the largest serial 16 bits hold; one more would spill into the device number. The
    // next font therefore gets a new cache, and serials start at 1 again.
    dev_->sf_serial = 65535;
    DDwSfontEntry *b = select(nullptr, &idb, desc(12));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(idb & 0xFFFF, 1);
    // As serials restart, a new identifier can equal an old one, so the order counts: b is freed
    // before a is tried.
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(b), idb), 1);
    // The entry handed out before is stale: its identifier no longer matches.
    EXPECT_EQ(GRsfontfree(reinterpret_cast<intptr_t>(a), ida), 0);
}

TEST_F(Sfont, UnderlineWeightAndSlantShowInTheInk) {
    GRcolor(kBlack);
    GRpoint p{20, 40};
    // Each call starts from a white window and a new font. The move has to follow clear(), which
    // shifts the current point, and the flush has to come before pixels are read.
    auto draw = [&](int underline, int weight, float italic) {
        clear(kWhite);
        GRmove(&p);
        intptr_t id = 0;
        DDwSfontDesc d{0, 20, 0, italic, underline, weight, 0, "DejaVu Sans"};
        EXPECT_NE(select(nullptr, &id, d), nullptr);
        EXPECT_EQ(GRsftext("nnnn"), 1);
        GRflush();
    };
    draw(0, 400, 0);
    // The baseline is at y = 40, so rows 30 to 38 lie just under it: empty for plain letters, and
    // the place where the underline must appear.
    int plain = ink(0, 1, 160, 81), below = ink(0, 30, 160, 39);
    EXPECT_EQ(below, 0);  // "n" has no descender
    draw(1, 400, 0);
    EXPECT_GT(ink(0, 30, 160, 39), 20);  // the underline
    draw(0, 700, 0);
    EXPECT_GT(ink(0, 1, 160, 81), plain + 20);
    // Slanted letters are other pixels.
    auto picture = [&] {
        PLsurface *sf = PLwindow_surface(dev_->window);
        return std::vector<uint32_t>(sf->pixels, sf->pixels + sf->stride * sf->height);
    };
    draw(0, 400, 0);
    std::vector<uint32_t> upright = picture();
    draw(0, 400, 1);
    EXPECT_NE(picture(), upright);
    draw(0, 400, -1);  // not positive: upright
    EXPECT_EQ(picture(), upright);
}

TEST(SfontFallback, FacesTheSystemHasOrTheNameAsGiven) {
    // These names count as unavailable in any mix of capitals, whatever the system offers under
    // them; so do an empty name and null.
    const char *const nevers[] = {"Courier", "times", "HELVETICA", "", nullptr};
    for (const char *never : nevers)
        EXPECT_EQ(DDwFontAvailable(never), 0) << (never ? never : "null");
    EXPECT_EQ(DDwFontAvailable("DejaVu Sans"), 1);
    struct Case {
        const char *name, *face;
    };
    // A name that starts with a dash is split at its dashes and the second field is taken as the
    // face: "misc" is passed over for "DejaVu Sans Mono". A lone "-" has no such field and gives
    // "system". An unknown plain name comes back unchanged.
    const Case cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},
        {"-misc-DejaVu Sans Mono-medium-r-normal--12-*", "DejaVu Sans Mono"},
        {"-", "system"},
        {"NoSuchFace", "NoSuchFace"},
    };
    char buf[1024];
    for (const Case &c : cases)
        EXPECT_STREQ(DDwFontFallback(nullptr, c.name, buf, sizeof buf), c.face) << c.name;
    EXPECT_EQ(DDwFontFallback(nullptr, nullptr, buf, sizeof buf), nullptr);
}

}  // namespace
