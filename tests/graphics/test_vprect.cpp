// Rectangles restricted to viewport lists (as sent to the device), the
// local time, and the pixel transform between pixel formats: the kind
// decided for each pair of formats, index and grey maps, the ordered
// dither, channel widening and sources smaller than the destination.
#include "graphics/frontend_fixture.h"

#include <cstring>

#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_vprect.h"

namespace {

using ViewportRects = OnDevice;

// The filled form sorts its corners: a is the upper right one and b the lower left, yet the device
// receives (10,20) first. A null list means no clipping and one call.
TEST_F(ViewportRects, FilledRectangleOncePerOverlappedViewport) {
    GRpoint a{30, 40}, b{10, 20};
    EXPECT_EQ(GXvpf_rectangle(nullptr, &a, &b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"12 f_rectangle (10,20) (30,40)"}));
    rec::clear();
    // Viewports are given as x1, y1, x2, y2. The away viewport misses the rectangle and must
    // produce no call at all, while the inside one cuts x from 30 to 15 and leaves y at 40, since
    // it reaches up to 100.
    const double inside[4] = {0, 0, 15, 100}, away[4] = {100, 100, 200, 200};
    const double *list[] = {away, inside, nullptr};
    EXPECT_EQ(GXvpf_rectangle(list, &a, &b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"12 f_rectangle (10,20) (15,40)"}));
    rec::clear();
    // A viewport listed twice is served twice. Entries are handled independently, with no merging
    // of overlapping areas.
    const double *both[] = {inside, inside, nullptr};
    GXvpf_rectangle(both, &a, &b);
    EXPECT_EQ(rec::lines().size(), 2u);
}

// Without a list the outline goes to the device's rectangle operation with its corners exactly as
// passed, not sorted as in the filled form. With a list it is split into four vectors, even when
// the whole rectangle lies inside the viewport.
TEST_F(ViewportRects, OutlineEdgeByEdgeOverTheList) {
    GRpoint a{30, 10}, b{10, 40};
    EXPECT_EQ(GXvprectangle(nullptr, &a, &b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"11 rectangle (30,10) (10,40)"}));
    rec::clear();
    const double whole[4] = {0, 0, 100, 100};
    const double *list[] = {whole, nullptr};
    EXPECT_EQ(GXvprectangle(list, &a, &b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"10 move_and_vector (10,40) (30,40)", "10 move_and_vector (30,40) (30,10)",
                                   "10 move_and_vector (30,10) (10,10)", "10 move_and_vector (10,10) (10,40)"}));
    rec::clear();
    // Two viewports: each edge (top, right, bottom, left) is clipped against
    // both before the next edge; pieces outside a viewport are not drawn.
    const double left[4] = {0, 0, 20, 100}, low[4] = {0, 0, 100, 20};
    // Six pieces are expected: the top edge shows only in the left viewport and the right edge
    // only in the low one, while the bottom and left edges show in both, so 1 + 1 + 2 + 2.
    const double *two[] = {left, low, nullptr};
    GXvprectangle(two, &a, &b);
    // The output is copied before clearing, because the reference loop below draws through the
    // same recorder and its lines are then compared with this copy.
    Lines got = rec::lines();
    rec::clear();
    const GRpoint edges[4][2] = {{{10, 40}, {30, 40}}, {{30, 40}, {30, 10}}, {{30, 10}, {10, 10}}, {{10, 10}, {10, 40}}};
    for (const auto &e : edges)
        for (const double *vp : {left, low}) {
            // Clipping moves the end points in place, so each viewport has to start again from a
            // fresh copy of the full edge.
            GRpoint p = e[0], q = e[1];
            if (GXclipvec(&p, &q, vp))
                GRmove_and_vector(&p, &q);
        }
    EXPECT_EQ(got.size(), 6u);
    EXPECT_EQ(got, rec::lines());
}

// Each of the three pointers may be null on its own, and a null one must not stop the others from
// being filled. The -1 start values lie outside the valid ranges, so a value that was never
// written is noticed.
TEST(Time, GivesTheLocalTimeThroughAnyPointers) {
    GXtime(nullptr, nullptr, nullptr);
    int h = -1, m = -1, s = -1;
    GXtime(&h, &m, &s);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 23);
    EXPECT_GE(m, 0);
    EXPECT_LE(m, 59);
    EXPECT_GE(s, 0);
    // The upper limit is 60 and not 59 because C's broken-down time allows for a leap second.
    EXPECT_LE(s, 60);
    int only = -1;
    GXtime(nullptr, &only, nullptr);
    EXPECT_GE(only, 0);
}

// The position in the list becomes the colour index, so the order of the arguments matters to
// every map expected below.
GRcolor_table colours(std::initializer_list<GRcolor_entry> list) {
    GRcolor_table t{};
    for (const GRcolor_entry &e : list)
        t.entry[t.count++] = e;
    return t;
}

// The entry bytes run blue, green, red: kRed has its 255 in the third place. The octree lookup
// further down takes red first instead.
const GRcolor_entry kBlack{0, 0, 0, 0}, kWhite{255, 255, 255, 0}, kRed{0, 0, 255, 0}, kBlue{255, 0, 0, 0},
    kGrey{128, 128, 128, 0};

// Arrays with zeroed storage.
VUpixarray indexed(const GRcolor_table &t, int w, int h) {
    // VUpxDefault takes the height before the width, the reverse of this helper's parameters. It
    // also sets data_size, so it has to run before the storage is allocated.
    VUpixarray a;
    VUpxDefault(&a, h, w, &t, 0, 0, 0);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    std::memset(a.data, 0, a.data_size);
    return a;
}
// Here the channel masks describe the pixels and there is no colour table; indexed() does the
// opposite, passing a table and zero masks.
VUpixarray truecolour(uint32_t r, uint32_t g, uint32_t b, int w, int h) {
    VUpixarray a;
    VUpxDefault(&a, h, w, nullptr, r, g, b);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    std::memset(a.data, 0, a.data_size);
    return a;
}
// A one-bit destination over the table (depth 1).
VUpixarray onebit(const GRcolor_table &t, int w, int h) {
    VUpixarray a = indexed(t, w, h);
    // The depth is lowered only after the storage was sized and cleared, so data_size still
    // reflects the layout VUpxDefault chose for the table.
    a.depth = 1;
    return a;
}

TEST(PixelTransform, KindsByFormat) {
    GRcolor_table four = colours({kBlack, kWhite, kRed, kBlue});
    GRcolor_table swapped = colours({kWhite, kBlack, kRed, kBlue});
    GRcolor_table bw = colours({kBlack, kWhite});
    VUpixarray idx = indexed(four, 2, 2), tc = truecolour(0xFF0000, 0xFF00, 0xFF, 2, 2);
    // Slot 0 holds the number of colours and source index i is found at map[i + 1], hence 257
    // slots for 256 colours.
    int32_t map[257];
    // A non-null marker that is never dereferenced: the first case passes only if the call itself
    // resets the pointer to null when it builds no octree.
    VUoctree *octree = reinterpret_cast<VUoctree *>(1);
    struct Case {
        const char *what;
        const VUpixarray *source;
        int depth;
        const GRcolor_table *table;
        int kind;
    } cases[] = {
        {"same table: plain copy", &idx, 8, &four, GX_PX_COPY},
        {"other table", &idx, 8, &swapped, GX_PX_INDEX_TO_INDEX},
        {"indexed to one bit", &idx, 1, &bw, GX_PX_INDEX_TO_BIT},
        {"indexed to true colour", &idx, 24, nullptr, GX_PX_INDEX_TO_TRUE},
        {"true colour to true colour", &tc, 16, nullptr, GX_PX_TRUE_TO_TRUE},
        {"true colour to one bit", &tc, 1, &bw, GX_PX_TRUE_TO_BIT},
        {"true colour to one bit without table", &tc, 1, nullptr, GX_PX_TRUE_TO_BIT},
        {"true colour to indexed", &tc, 8, &four, GX_PX_TRUE_TO_INDEX},
    };
    for (const Case &c : cases) {
        int kind = GXpxgetxform(c.source, c.depth, c.table, nullptr, nullptr, map, &octree);
        EXPECT_EQ(kind, c.kind) << c.what;
        // Only this kind hands back an octree, and the caller has to free it. Looking up pure red
        // must give 2, its place in the destination table.
        if (kind == GX_PX_TRUE_TO_INDEX) {
            ASSERT_NE(octree, nullptr);
            int index = -1;
            EXPECT_EQ(VUotFindColor(octree, 255, 0, 0, &index), 1);
            EXPECT_EQ(index, 2);
            VUotFree(octree);
        } else {
            EXPECT_EQ(octree, nullptr) << c.what;
        }
    }
    GXpxgetxform(&idx, 8, &swapped, nullptr, nullptr, map, &octree);
    // Black moves from 0 to 1 and white from 1 to 0, while red and blue keep their places; the
    // leading 4 is the count.
    EXPECT_EQ(std::vector<int32_t>(map, map + 5), (std::vector<int32_t>{4, 1, 0, 2, 3}));
    GXpxgetxform(&idx, 1, &bw, nullptr, nullptr, map, &octree);
    // For a one-bit destination the map holds no destination indexes. White comes out as 254
    // rather than 255, which is still above the highest dither threshold of 240.
    EXPECT_EQ(std::vector<int32_t>(map, map + 5), (std::vector<int32_t>{4, 0, 254, 76, 28}));  // grey levels
    VUpxFree(&idx);
    VUpxFree(&tc);
}

TEST(PixelTransform, PresetMapsAndExtraTables) {
    GRcolor_table four = colours({kBlack, kWhite, kRed, kBlue});
    GRcolor_table bw = colours({kBlack, kWhite});
    VUpixarray idx = indexed(four, 2, 2);
    // After the count of 4, this preset swaps 0 with 1 and 2 with 3. It has to win over the table
    // comparison, which would give a plain copy as both tables are equal.
    int32_t map[257] = {0}, preset[257] = {4, 1, 0, 3, 2};
    EXPECT_EQ(GXpxgetxform(&idx, 8, &four, nullptr, preset, map, nullptr), GX_PX_INDEX_TO_INDEX);
    EXPECT_EQ(std::vector<int32_t>(map, map + 5), (std::vector<int32_t>{4, 1, 0, 3, 2}));
    // A preset that maps beyond the destination's count is not used.
    int32_t wild[257] = {4, 9, 0, 0, 0};
    // Index 0 is sent to 9 while the destination has four colours, so the choice falls back to
    // comparing the tables.
    EXPECT_EQ(GXpxgetxform(&idx, 8, &four, nullptr, wild, map, nullptr), GX_PX_COPY);
    // The count of 3 does not match the source's four colours, so this preset is ignored as well.
    int32_t shortMap[257] = {3, 1, 0, 3};
    EXPECT_EQ(GXpxgetxform(&idx, 8, &four, nullptr, shortMap, map, nullptr), GX_PX_COPY);
    // An identity preset onto one bit changes nothing.
    VUpixarray two = indexed(bw, 2, 2);
    int32_t identity[257] = {2, 0, 1};
    EXPECT_EQ(GXpxgetxform(&two, 1, &bw, nullptr, identity, map, nullptr), GX_PX_COPY);

    // Destination extra table: only the usable colours are targets, and the
    // map names their own indexes. White (1) is not usable: it goes to grey.
    GRcolor_table dest = colours({kBlack, kWhite, kRed, kGrey});
    // The flags are indexed by destination colour, leaving 0, 2 and 3 as targets. Red must map to
    // 2, its index in the full table, and not to 1, its rank among the usable ones.
    uint8_t usable[256] = {1, 0, 1, 1};
    EXPECT_EQ(GXpxgetxform(&idx, 8, &dest, usable, nullptr, map, nullptr), GX_PX_INDEX_TO_INDEX);
    EXPECT_EQ(map[2], 3);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[3], 2);

    // Source extra table: a changed index that is not in use changes nothing.
    GRcolor_table notBlue = colours({kBlack, kWhite, kRed, kRed});
    idx.extra = static_cast<uint8_t *>(VUmalloc(256));
    std::memset(idx.extra, 0, 256);
    // Index 3 stays unmarked, and it is the only one where notBlue differs from the source table.
    // Marking it below makes the same difference count.
    idx.extra[0] = idx.extra[1] = idx.extra[2] = 1;
    EXPECT_EQ(GXpxgetxform(&idx, 8, &notBlue, nullptr, nullptr, map, nullptr), GX_PX_COPY);
    idx.extra[3] = 1;
    EXPECT_EQ(GXpxgetxform(&idx, 8, &notBlue, nullptr, nullptr, map, nullptr), GX_PX_INDEX_TO_INDEX);
    VUpxFree(&idx);
    VUpxFree(&two);
}

TEST(PixelTransform, IndexToIndexAndPlainCopy) {
    GRcolor_table four = colours({kBlack, kWhite, kRed, kBlue});
    GRcolor_table swapped = colours({kWhite, kBlack, kBlue, kRed});
    VUpixarray s = indexed(four, 4, 1), d = indexed(swapped, 4, 1);
    for (int x = 0; x < 4; x++)
        VUpxSetPixel(&s, x, 0, static_cast<uint32_t>(x));
    ASSERT_EQ(GXpxtransform(&d, &s, nullptr), 1);
    // Each source index is looked up by colour in the other table, so 0 1 2 3 becomes 1 0 3 2.
    // Reading the bytes directly relies on one byte per pixel.
    EXPECT_EQ(std::vector<uint8_t>(d.data, d.data + 4), (std::vector<uint8_t>{1, 0, 3, 2}));
    VUpixarray same = indexed(four, 4, 1);
    ASSERT_EQ(GXpxtransform(&same, &s, nullptr), 1);
    EXPECT_EQ(std::vector<uint8_t>(same.data, same.data + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    for (VUpixarray *a : {&s, &d, &same})
        VUpxFree(a);
}

// A pixel is set when its matrix value D is at least the grey level. If colour 1 is white the
// result is inverted, which is why both tables give 8 for the middle grey.
TEST(PixelTransform, OneBitDitherAndItsInversion) {
    // Grey 0 sets every pixel (D >= 0), grey 255 none (D <= 240), before
    // the inversion that a white colour 1 brings.
    GRcolor_table src = colours({kBlack, kWhite, kGrey});
    GRcolor_table whiteOne = colours({kBlack, kWhite});
    GRcolor_table blackOne = colours({kWhite, kBlack});
    struct Case {
        int index;
        const GRcolor_table *dest;
        int ones;  // of 16 pixels
    } cases[] = {
        {0, &blackOne, 16}, {1, &blackOne, 0}, {0, &whiteOne, 0}, {1, &whiteOne, 16},
        {2, &blackOne, 8},  // grey 128: D >= 128 in 8 of 16 cells
        {2, &whiteOne, 8},
    };
    for (const Case &c : cases) {
        VUpixarray s = indexed(src, 4, 4), d = onebit(*c.dest, 4, 4);
        std::memset(s.data, c.index, s.data_size);
        ASSERT_EQ(GXpxtransform(&d, &s, nullptr), 1);
        int ones = 0;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                ones += static_cast<int>(VUpxGetPixel(&d, x, y));
        EXPECT_EQ(ones, c.ones) << c.index << " " << (c.dest == &whiteOne ? "white one" : "black one");
        VUpxFree(&s);
        VUpxFree(&d);
    }
    // The pattern follows the matrix: grey 100 sets the cells with D >= 100.
    GRcolor_table g100 = colours({{100, 100, 100, 0}, kWhite});
    // Colour 1 is black here, so the bits appear without inversion and can be compared with the
    // matrix directly.
    VUpixarray s = indexed(g100, 4, 4), d = onebit(blackOne, 4, 4);
    GXpxtransform(&d, &s, nullptr);
    // Rows are y and columns x. The values nearest to 100 are 96 and 112, so a grey level rounded
    // down by one would still give the same pattern.
    const uint8_t D[4][4] = {{0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(VUpxGetPixel(&d, x, y), D[y][x] >= 100 ? 1u : 0u) << x << "," << y;
    VUpxFree(&s);
    VUpxFree(&d);
}

TEST(PixelTransform, TrueColourChannelsWidenAndNarrow) {
    // 5-5-5 to 8-8-8: 31 -> 251, 0 -> 3.
    VUpixarray s = truecolour(0x7C00, 0x3E0, 0x1F, 2, 1), d = truecolour(0xFF0000, 0xFF00, 0xFF, 2, 1);
    VUpxSetPixel(&s, 0, 0, 0x7FFF);
    VUpxSetPixel(&s, 1, 0, 0x7C00);
    ASSERT_EQ(GXpxtransform(&d, &s, nullptr), 1);
    // Widening a five-bit channel gives value * 8 + 3: 31 becomes 251 (0xFB) and 0 becomes 3, so
    // even an empty channel ends up slightly above zero.
    EXPECT_EQ(VUpxGetPixel(&d, 0, 0), 0xFBFBFBu);
    EXPECT_EQ(VUpxGetPixel(&d, 1, 0), 0xFB0303u);
    // Back again narrows.
    VUpixarray back = truecolour(0x7C00, 0x3E0, 0x1F, 2, 1);
    // Narrowing drops the low three bits, 251 to 31 and 3 to 0, so the added 3 vanishes and the
    // round trip restores the source.
    GXpxtransform(&back, &d, nullptr);
    EXPECT_EQ(VUpxGetPixel(&back, 0, 0), 0x7FFFu);
    EXPECT_EQ(VUpxGetPixel(&back, 1, 0), 0x7C00u);
    // Same masks: plain copy.
    VUpixarray same = truecolour(0x7C00, 0x3E0, 0x1F, 2, 1);
    GXpxtransform(&same, &s, nullptr);
    EXPECT_EQ(std::memcmp(same.data, s.data, s.data_size), 0);
    // Indexed to true colour: table bytes are 8 bits wide.
    GRcolor_table t = colours({kRed, kGrey});
    VUpixarray idx = indexed(t, 2, 1);
    // Pixel 0 keeps the zero from the cleared storage and therefore shows red, the first table
    // entry.
    VUpxSetPixel(&idx, 1, 0, 1);
    VUpixarray to565 = truecolour(0xF800, 0x7E0, 0x1F, 2, 1);
    GXpxtransform(&to565, &idx, nullptr);
    EXPECT_EQ(VUpxGetPixel(&to565, 0, 0), 0xF800u);
    // Grey 128 loses three bits for red and blue, giving 16, but only two for the six-bit green,
    // giving 32.
    EXPECT_EQ(VUpxGetPixel(&to565, 1, 0), (16u << 11) | (32u << 5) | 16u);
    for (VUpixarray *a : {&s, &d, &back, &same, &idx, &to565})
        VUpxFree(a);
}

TEST(PixelTransform, TrueColourToIndexedAndToOneBit) {
    GRcolor_table four = colours({kBlack, kWhite, kRed, kBlue});
    VUpixarray s = truecolour(0xFF0000, 0xFF00, 0xFF, 4, 1), d = indexed(four, 4, 1);
    // With these masks red is the high byte, so the pixels are blue, red, white and black, found
    // in the table at 3, 2, 1 and 0.
    const uint32_t px[4] = {0x0000FF, 0xFF0000, 0xFFFFFF, 0x000000};
    for (int x = 0; x < 4; x++)
        VUpxSetPixel(&s, x, 0, px[x]);
    ASSERT_EQ(GXpxtransform(&d, &s, nullptr), 1);
    EXPECT_EQ(std::vector<uint8_t>(d.data, d.data + 4), (std::vector<uint8_t>{3, 2, 1, 0}));
    GRcolor_table blackOne = colours({kWhite, kBlack});
    VUpixarray bit = onebit(blackOne, 4, 1);
    GXpxtransform(&bit, &s, nullptr);
    // Row 0 of the matrix is 0 192 48 240: blue (grey 28) stays 0 under
    // D 0, red (grey 76) is set under 192, white never, black always.
    EXPECT_EQ(VUpxGetPixel(&bit, 0, 0), 0u);
    EXPECT_EQ(VUpxGetPixel(&bit, 1, 0), 1u);
    EXPECT_EQ(VUpxGetPixel(&bit, 2, 0), 0u);
    EXPECT_EQ(VUpxGetPixel(&bit, 3, 0), 1u);
    for (VUpixarray *a : {&s, &d, &bit})
        VUpxFree(a);
}

TEST(PixelTransform, SmallerSourceIsReadSequentiallyAndNotPastItsEnd) {
    GRcolor_table four = colours({kBlack, kWhite, kRed, kBlue});
    GRcolor_table swapped = colours({kWhite, kBlack, kRed, kBlue});
    VUpixarray s = indexed(four, 3, 1), d = indexed(swapped, 2, 3);
    // The value 9 is no index of the four-colour table, so a destination pixel that was left
    // unwritten would show up in the comparison.
    std::memset(d.data, 9, d.data_size);
    s.data[0] = 0;
    s.data[1] = 1;
    s.data[2] = 2;
    ASSERT_EQ(GXpxtransform(&d, &s, nullptr), 1);
    // Source pixels run on across destination rows; past the source's end
    // the destination takes the mapping of pixel value 0 (black: 1).
    const uint32_t want[3][2] = {{1, 0}, {2, 1}, {1, 1}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(VUpxGetPixel(&d, x, y), want[y][x]) << x << "," << y;
    VUpxFree(&s);
    VUpxFree(&d);
}

}  // namespace
