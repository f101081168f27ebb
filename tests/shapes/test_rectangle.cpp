// Rectangle objects: attributes and defaults, boxes with and without the
// outline's widening, the hit test per fill status, the stream body with
// its version rules, cloning, and drawing in each fill status (golden
// metafile stream tests/data/shapes_rect.mf).
#include <cstring>
#include "filled_fixture.h"

using namespace shtest;

namespace {

class RectangleTest : public FilledTest {
protected:
    // The corners may come in any order; the hit test passes (100, 0) and (0, 100), for example.
    VOhandle rect(double x0, double y0, double x1, double y1, const VOattr *a) {
        return VOreCreate(pt(x0, y0), pt(x1, y1), a);
    }
};

// The unnamed namespace keeps this copy private to the file, so a helper of the same name
// elsewhere does not clash at link time.
std::vector<double> v4(const double *b) { return std::vector<double>(b, b + 4); }

// A null record and a record with all fields unset must lead to the same defaults: width 1, type
// 1, status 'u', full amount and no handles. The third case sets the fields to values different
// from those defaults, so a field that was ignored would show.
TEST_F(RectangleTest, CreateDefaultsAndAttributes) {
    // The test holds a reference of its own on each object, which keeps them alive between the
    // cases and makes the counts at the end predictable.
    VOhandle fore = VOcoReference(VOcoCreate('r', VOcoCreate('i', 3)));
    VOhandle back = VOcoReference(VOcoCreate('r', VOcoCreate('i', 4)));
    VOhandle fe = VOfeReference(VOfeCreate());
    VOattr set = fill_attr(191, 4, 2, fore, back);
    set.propFillDirection = 2;
    set.propFillAmount = 100;
    set.fillEffect = fe;
    struct Case { const char *what; const VOattr *a; VOhandle fore, back, fe; int width, type, status, dir, amount; };
    VOattr unset;
    VOuAtInit(&unset);
    Case cases[] = {
        {"null record", nullptr, 0, 0, 0, 1, 1, 'u', 0, 32767},
        {"all unset", &unset, 0, 0, 0, 1, 1, 'u', 0, 32767},
        {"all set", &set, fore, back, fe, 4, 2, 191, 2, 100},
    };
    for (const Case &c : cases) {
        VOhandle r = rect(0, 0, 10, 10, c.a);
        ASSERT_NE(r, 0u) << c.what;
        EXPECT_EQ(VOobType(r), VO_RECTANGLE);
        VOattr got;
        VOobAtGet(r, &got);
        EXPECT_EQ(got.foreground, c.fore) << c.what;
        EXPECT_EQ(got.background, c.back) << c.what;
        EXPECT_EQ(got.fillEffect, c.fe) << c.what;
        EXPECT_EQ(got.lineWidth, c.width) << c.what;
        EXPECT_EQ(got.lineType, c.type) << c.what;
        EXPECT_EQ(got.fillStatus, c.status) << c.what;
        EXPECT_EQ(got.propFillDirection, c.dir) << c.what;
        EXPECT_EQ(got.propFillAmount, c.amount) << c.what;
        // A rectangle has no arc direction, so the read leaves the unset mark in that field
        // instead of a value.
        EXPECT_EQ(got.arcDirection, VO_UNSET_BYTE);
        VOreDereference(r);
    }
    // With the rectangles released, the test's own reference must be the last one. A higher count
    // would mean that creating, reading or releasing a rectangle kept one.
    EXPECT_EQ(VOcoRefCount(fore), 1);
    EXPECT_EQ(VOfeRefCount(fe), 1);
    VOcoDereference(fore);
    VOcoDereference(back);
    VOfeDereference(fe);
}

// Follows the reference counts while attributes are replaced. The value 254 and VO_UNSET_COLOR
// mark the fields of a change that must be left alone.
TEST_F(RectangleTest, AtSetReplacesSetFieldsOnly) {
    VOhandle a = VOcoReference(VOcoCreate('r', VOcoCreate('i', 1)));
    VOhandle b = VOcoReference(VOcoCreate('r', VOcoCreate('i', 2)));
    VOattr attr = fill_attr('u', 3, 4, a);
    VOhandle r = hold(rect(0, 0, 5, 5, &attr));
    // Changes the status and the background and leaves width, type and foreground unset, so 3, 4
    // and colour a must still be there afterwards.
    VOattr change = fill_attr('f', 254, 254, VO_UNSET_COLOR, b);
    VOobAtSet(r, &change);
    VOattr got;
    VOreAtGet(r, &got);
    EXPECT_EQ(got.foreground, a);
    EXPECT_EQ(got.background, b);
    EXPECT_EQ(got.fillStatus, 'f');
    EXPECT_EQ(got.lineWidth, 3);
    EXPECT_EQ(got.lineType, 4);
    // One reference is the test's and one is the rectangle's background.
    EXPECT_EQ(VOcoRefCount(b), 2);
    // Now b replaces a as the foreground as well. It ends with three references (test, background,
    // foreground), and a drops back to the test's single one.
    change = fill_attr(254, 254, 254, b);
    VOobAtSet(r, &change);
    EXPECT_EQ(VOcoRefCount(a), 1) << "the replaced colour is released";
    EXPECT_EQ(VOcoRefCount(b), 3);
    VOcoDereference(a);
    VOcoDereference(b);
}

// An outline widens a box by half its width rounded down on each side: 5 and 4 give 2, while 1 and
// 0 give 0. Status 'f' has no outline, so its width of 5 adds nothing.
TEST_F(RectangleTest, BoxesWidenOnlyWithAnOutline) {
    struct Case { int status, width; double grow; } cases[] = {
        {'f', 5, 0}, {'u', 5, 2}, {'t', 5, 2}, {251, 4, 2}, {191, 1, 0}, {'u', 0, 0},
    };
    // The first corner is shared by all the cases and must outlive each rectangle, so the test
    // takes a reference and hands it to the fixture's list of held objects.
    VOhandle corner = VOptReference(VOptCreate('w', 30, 10, 0));
    held_.push_back(corner);
    for (const Case &k : cases) {
        VOattr attr = fill_attr(k.status, k.width);
        VOhandle r = VOreCreate(corner, VOptCreate('p', -4, 6, VOptCreate('w', 10, 40, 0)), &attr);
        double box[4], pix[4];
        // The two kinds of coordinates are sorted separately. The drawing pairs (30, 10) and (10,
        // 40) give 10, 10, 30, 40; the pixel pairs (0, 0) and (-4, 6) give -4, 0, 0, 6 before the
        // widening, which goes to the pixel box.
        VOreBox(r, box, pix);
        EXPECT_EQ(v4(box), (std::vector<double>{10, 10, 30, 40}));
        EXPECT_EQ(v4(pix), (std::vector<double>{-4 - k.grow, 0 - k.grow, 0 + k.grow, 6 + k.grow}))
            << k.status << "/" << k.width;
        // Scale 2 without a shift puts the drawing pairs at (60, 20) and (20, 80).
        VOhandle xf = VOxfStCreate(2.0, 0, 0);
        // XfBox: the mapped corners sorted, then the first corner's pixel
        // pair on (x0, y0) and the second's on (x1, y1).
        double xb[4];
        // Sorting first gives 20, 20, 60, 80. The first corner's pixels (0, 0) then leave the low
        // end alone, and the second's (-4, 6) move the high end to 56, 86, although that corner
        // was the left one.
        VOreXfBox(r, xf, xb);
        EXPECT_EQ(v4(xb), (std::vector<double>{20 - k.grow, 20 - k.grow, 56 + k.grow, 86 + k.grow}))
            << k.status;
        double sb[4];
        // Here each corner gets its own pixels before the sorting: (60, 20) stays and (20, 80)
        // becomes (16, 86), which gives 16, 20, 60, 86. The two functions therefore differ as soon
        // as the corners are not in order.
        EXPECT_EQ(VOreXformBox(r, xf, sb), 1);
        EXPECT_EQ(v4(sb), (std::vector<double>{16 - k.grow, 20 - k.grow, 60 + k.grow, 86 + k.grow}))
            << k.status;
        VOxfDereference(xf);
        VOreDereference(r);
    }
}

// Status 'u' answers for the sides alone, the others for the whole area. The corners are passed in
// swapped order, so the test also relies on them being sorted.
TEST_F(RectangleTest, HitTestPerFillStatus) {
    struct Pick { const char *what; double r[4]; bool outline, area; } picks[] = {
        {"middle, far from the sides", {40, 40, 60, 60}, false, true},
        {"over the left side", {-2, 40, 2, 44}, true, true},
        {"over a corner", {98, 98, 102, 102}, true, true},
        {"beside the rectangle", {101, 40, 110, 50}, false, false},
        {"touching the right side", {100, 40, 104, 44}, true, true},
        {"the rectangle inside the pick", {-10, -10, 110, 110}, true, true},
    };
    for (const Status &s : kStatuses) {
        // The width of 9 must not matter for a hit. Half of it would reach x 104 and catch the
        // pick that starts at 101, which is expected to miss, while the one that starts exactly at
        // 100 touches the side and counts.
        VOattr attr = fill_attr(s.code, 9);
        VOhandle r = rect(100, 0, 0, 100, &attr);
        bool area = s.code != 'u';
        for (const Pick &p : picks)
            EXPECT_EQ(VOobIntersect(r, 0, p.r), (area ? p.area : p.outline) ? 1 : 0)
                << s.name << ": " << p.what;
        VOreDereference(r);
    }
}

// Covers access to the corners by index, the order of traversal and the depth of a clone. The test
// keeps a reference on each of the three points, so their counts tell what the rectangle holds.
TEST_F(RectangleTest, PointsTraverseAndClone) {
    VOhandle c1 = VOptReference(pt(1, 2)), c2 = VOptReference(pt(3, 4)), c3 = VOptReference(pt(5, 6));
    VOhandle fore = VOcoCreate('r', VOcoCreate('i', 2)), fe = VOfeCreate();
    VOattr attr = fill_attr('t', 2, 3, fore);
    attr.fillEffect = fe;
    attr.propFillDirection = 3;
    attr.propFillAmount = 99;
    VOhandle r = hold(VOreCreate(c1, c2, &attr));
    // Index 0 asks for the number of points, 1 and 2 are the corners, and an index beyond them
    // gives 0.
    EXPECT_EQ(VOrePtGet(r, 0), 2u);
    EXPECT_EQ(VOrePtGet(r, 1), c1);
    EXPECT_EQ(VOrePtGet(r, 2), c2);
    EXPECT_EQ(VOrePtGet(r, 3), 0u);
    // Setting index 0 or 3 must do nothing, not even take a reference on c3.
    for (int bad : {0, 3})
        VOrePtSet(r, bad, c3);
    EXPECT_EQ(VOptRefCount(c3), 1);
    // The new corner gains the rectangle's reference and the old one loses it, so c2 falls to 1
    // and c3 rises to 2.
    VOrePtSet(r, 2, c3);
    EXPECT_EQ(VOptRefCount(c2), 1);
    EXPECT_EQ(VOptRefCount(c3), 2);
    std::vector<VOhandle> seen;
    auto collect = [](VOhandle h, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(h);
        return 0;
    };
    VOobTraverse(r, collect, (intptr_t)&seen);
    // The corners come first, then the foreground and the fill effect. No background was given,
    // and the empty field is not reported.
    EXPECT_EQ(seen, (std::vector<VOhandle>{c1, c3, fore, fe}));

    // The clone must share neither its corners nor its fill effect with the source, so changing
    // one leaves the other alone.
    VOhandle copy = hold(VOobClone(r));
    EXPECT_EQ(VOobType(copy), VO_RECTANGLE);
    EXPECT_NE(VOrePtGet(copy, 1), c1);
    VOattr got;
    VOobAtGet(copy, &got);
    EXPECT_NE(got.fillEffect, fe);
    EXPECT_EQ(VOobType(got.fillEffect), VO_FILLEFFECT);
    EXPECT_EQ(got.fillStatus, 't');
    EXPECT_EQ(got.propFillDirection, 3) << "cloning keeps the proportional fill";
    EXPECT_EQ(got.propFillAmount, 99);
    VOptDereference(c1);
    VOptDereference(c2);
    VOptDereference(c3);
}

// Writes a rectangle at a version and reads it back at the same version.
struct RoundTrip { int32_t version; int access; int status; bool back, effect; int statusBack; };

// Saves and reloads one rectangle per version. The fill effect is absent at 42, present at 43 and
// 44, absent again at 130 and present at VC_vernum, so the rule is not a single threshold.
TEST_F(RectangleTest, StreamBodyAndVersions) {
    RoundTrip cases[] = {
        {VC_vernum, 'w', 251, true, true, 251}, {VC_vernum, 'W', 191, true, true, 191},
        {130, 'w', 'f', true, false, 'f'},      {43, 'W', 't', true, true, 't'},
        {42, 'w', 'u', true, false, 'u'},       {44, 'W', 't', true, true, 't'},
    };
    for (const RoundTrip &c : cases) {
        VOhandle fore = VOcoCreate('i', 5), back = VOcoCreate('i', 6), fe = VOfeCreate();
        VOattr attr = fill_attr(c.status, 7, 3, fore, back);
        attr.fillEffect = fe;
        attr.propFillDirection = 1;
        attr.propFillAmount = 5;
        VOhandle r = VOreReference(rect(1, 2, 30, 40, &attr));
        // The global version has to match the version of the stream during the save, and it goes
        // back to 0 so that the reading and the tests that follow do not inherit it.
        M_svstversion = c.version;
        std::string bytes = write_stream(c.access, [&](VOhandle sm) { EXPECT_EQ(VOobSave(r, sm), 1); }, c.version);
        M_svstversion = 0;
        VOreDereference(r);
        // Just the 'w' form is searched for raw bytes. Type 3 and width 7 differ, so swapping them
        // would break the match: the first case looks for the byte values 3, 7, 251 in a row.
        if (c.access == 'w') {
            // Line type before line width, then the fill status byte.
            uint8_t order[3] = {3, 7, (uint8_t)(c.version < 12 ? (c.statusBack == 'f') : c.statusBack)};
            EXPECT_NE(bytes.find(std::string((const char *)order, 3)), std::string::npos) << c.version;
        }
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle got = VOobRetrieve(sm);
            ASSERT_EQ(VOobType(got), VO_RECTANGLE) << c.version;
            VOattr a;
            VOobAtGet(got, &a);
            EXPECT_EQ(a.lineType, 3);
            EXPECT_EQ(a.lineWidth, 7);
            EXPECT_EQ(a.fillStatus, c.statusBack) << c.version;
            EXPECT_EQ(a.background != 0, c.back) << c.version;
            EXPECT_EQ(a.fillEffect != 0, c.effect) << c.version;
            // Direction 1 and amount 5 were set before the save, but the reader gives the defaults
            // 0 and 32767.
            EXPECT_EQ(a.propFillDirection, 0) << "the proportional fill is not stored";
            EXPECT_EQ(a.propFillAmount, 32767);
            double box[4], pix[4];
            VOreBox(got, box, pix);
            EXPECT_EQ(v4(box), (std::vector<double>{1, 2, 30, 40}));
            // The retrieved rectangle comes without a reference owned by the test. Taking one and
            // dropping it again brings the count to zero, which frees the rectangle.
            VOobReference(got);
            VOobDereference(got);
        }, c.version);
    }
}

// Items of a binary stream as older releases wrote them.
struct Bytes {
    // The bytes begin with a real header, taken from a stream into which nothing was saved, so
    // whatever is appended stands where the first object belongs. The appending methods return the
    // object itself so that calls can be chained.
    std::string s = write_stream('w', [](VOhandle) {});   // the stream's header
    Bytes &u8(int v) { s.push_back((char)(uint8_t)v); return *this; }
    // The low byte goes first: 40 becomes 28 00. The masks also make a negative number come out in
    // two's complement.
    Bytes &i16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    // Least significant byte first, as in i16; the handle 0x10 becomes 10 00 00 00.
    Bytes &u32(uint32_t v) { for (int i = 0; i < 4; i++) u8((v >> (8 * i)) & 0xFF); return *this; }
    // Seven bytes in all: the type, the handle in four bytes, the type once more and the flags.
    Bytes &ref(int type, uint32_t handle, int flags) { u8(type); u32(handle); u8(type); return u8(flags); }
    // A point is its reference followed by two 16-bit coordinates, eleven bytes together.
    Bytes &point(uint32_t handle, int x, int y) { ref(15, handle, 0x80); i16(x); return i16(y); }
};

// Feeds the reader bodies built by hand at version 11, where the status byte is a mere flag. The
// letter 't' in the second case is therefore just another non-zero value and reads as 'f'.
TEST_F(RectangleTest, ReleaseElevenRectangles) {
    // No back colour, and the fill status a flag: non-zero 'f', zero 'u'.
    struct Case { int flag, status; } cases[] = {{1, 'f'}, {'t', 'f'}, {0, 'u'}};
    for (const Case &c : cases) {
        Bytes b;
        // Each object gets a handle of its own (0x10, 0x20, 0x24), since a handle that returns in
        // a stream stands for the object read earlier. The last three bytes are the line type, the
        // line width and the flag.
        b.ref(17, 0x10, 0x80).point(0x20, 1, 2).point(0x24, 30, 40).u8(0).u8(3).u8(7).u8(c.flag);
        // A line follows directly. Reading one byte too many or too few from the rectangle would
        // shift its start, and the second retrieve would not give a line.
        b.ref(11, 0x30, 0x80).point(0x40, 5, 5).point(0x44, 6, 6).u8(0).u8(1).u8(1);
        read_stream(b.s, [&](VOhandle sm) {
            VOsmSetObjIsAddr(sm, 1);
            VOhandle r = VOobRetrieve(sm);
            ASSERT_EQ(VOobType(r), VO_RECTANGLE);
            // Taken before the next retrieve, so that the rectangle is held while the line is
            // read.
            VOobReference(r);
            VOhandle after = VOobRetrieve(sm);
            EXPECT_EQ(VOobType(after), VO_LINE) << "the body ends where it should";
            VOattr a;
            VOobAtGet(r, &a);
            EXPECT_EQ(a.fillStatus, c.status) << c.flag;
            EXPECT_EQ(a.background, 0u);
            EXPECT_EQ(a.fillEffect, 0u);
            EXPECT_EQ(a.lineType, 3);
            EXPECT_EQ(a.lineWidth, 7);
            double box[4], pix[4];
            VOreBox(r, box, pix);
            EXPECT_EQ(v4(box), (std::vector<double>{1, 2, 30, 40}));
            VOobDereference(r);
            VOobReference(after);
            VOobDereference(after);
        }, 11);
    }
}

// Two rectangles share one fill effect, and the first is saved twice. Reading must restore both
// kinds of sharing: one effect for x and y, and one rectangle for x and z.
TEST_F(RectangleTest, SharedFillEffectWrittenOnce) {
    VOhandle fe = VOfeReference(VOfeCreate());
    // The style serves as a mark, showing that the effect arrives with its contents and not merely
    // as an equal handle.
    VOfeSetStyle(fe, 3);
    VOattr attr = fill_attr('f');
    attr.fillEffect = fe;
    VOhandle a = VOreReference(rect(0, 0, 1, 1, &attr)), b = VOreReference(rect(2, 2, 3, 3, &attr));
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        VOobSave(a, sm);
        VOobSave(b, sm);
        VOobSave(a, sm);
    });
    // The originals are released before the reading, so the objects compared below come from the
    // stream.
    VOreDereference(a);
    VOreDereference(b);
    VOfeDereference(fe);
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle x = VOobReference(VOobRetrieve(sm));
        VOhandle y = VOobReference(VOobRetrieve(sm));
        // No reference is taken for z, because it must be the same object as x, which is already
        // held. The two releases at the end are therefore enough.
        VOhandle z = VOobRetrieve(sm);
        EXPECT_EQ(z, x) << "the second occurrence is the reference only";
        VOattr ax, ay;
        VOobAtGet(x, &ax);
        VOobAtGet(y, &ay);
        EXPECT_EQ(ax.fillEffect, ay.fillEffect);
        EXPECT_EQ(VOfeGetStyle(ax.fillEffect), 3);
        VOobDereference(x);
        VOobDereference(y);
    });
}

// Cuts the stream at each length from the bare header up to one byte short of the end. Wherever
// the reading breaks off, the retrieve must give 0 and not a half-filled rectangle.
TEST_F(RectangleTest, TruncatedStreamReadsNothingAndLeaksNothing) {
    VOhandle r = VOreReference(rect(0, 0, 9, 9, nullptr));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(r, sm); });
    VOreDereference(r);
    size_t header = write_stream('w', [](VOhandle) {}).size();
    for (size_t cut = header; cut < bytes.size(); cut++) {
        Reports quiet;
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) {
            VOhandle got = VOobRetrieve(sm);
            EXPECT_EQ(got, 0u) << "cut at " << cut;
        });
    }
}

class RectangleDrawTest : public FilledDrawTest {};

// Draws into one recorded stream for the golden comparison first, then checks the bounds from mode
// 6.
TEST_F(RectangleDrawTest, EachFillStatus) {
    // The edge at x 40 cuts through rectangles that span 10 to 60, so the clipped drawing differs
    // from the full one.
    double clip[4] = {0, 0, 40, 479};
    double y = 10;
    for (const Status &s : kStatuses) {
        VOattr attr = fill_attr(s.code, 3, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        VOhandle r = hold(VOreCreate(pt(10, y), pt(60, y + 30), &attr));
        draw_all_modes(r, clip);
        y += 40;
    }
    // Proportional fill: the left half, nothing for amount 0 (outline
    // only), the lower half with a fill effect.
    VOhandle fe = VOfeCreate();
    VOfeSetStyle(fe, 110);
    // The amount is a share of 32767, so 16384 is just over half. The fill effect is used by the
    // last entry alone, and its rectangle is what takes hold of it.
    struct Prop { int status, dir, amount; VOhandle fe; } props[] = {
        {'f', 1, 16384, 0}, {251, 1, 0, 0}, {191, 2, 16384, fe}};
    for (const Prop &p : props) {
        VOattr attr = fill_attr(p.status, 1, 1, VOcoCreate('i', 2), VOcoCreate('i', 4));
        attr.propFillDirection = (uint8_t)p.dir;
        attr.propFillAmount = (uint16_t)p.amount;
        attr.fillEffect = p.fe;
        VOhandle r = hold(VOreCreate(pt(100, y), pt(139, y + 19), &attr));
        EXPECT_EQ(VOobEval(r, 3, &ctx_, nullptr), 1);
        y += 30;
    }
    // Width 0 and type 0 with nothing clipping: the device's rectangle.
    VOattr thin = fill_attr('u', 0, 0);
    VOhandle r = hold(VOreCreate(pt(200, 10), pt(220, 30), &thin));
    EXPECT_EQ(VOobEval(r, 1, &ctx_, nullptr), 1);
    // These modes must answer 0 for a rectangle. They run before the comparison, so anything they
    // drew would show up in it as well.
    for (int mode : {2, 7, 13, 17})
        EXPECT_EQ(VOobEval(r, mode, &ctx_, nullptr), 0) << mode;
    // Takes the output up to this point. The evaluations below come later and so are not part of
    // the golden comparison.
    expect_golden("shapes_rect.mf", since_mark());

    // Bounds: widened by 1 for width 3, by 1 more in the environment;
    // the 'f' rectangle (third) is not widened.
    VOattr w3 = fill_attr('f', 3);
    // Status 'f' gets the environment's extra 1 alone: 10..20 becomes 9..21. The 'u' rectangle
    // below adds half of width 3 rounded down, which is 1, and ends at 8..22.
    VOhandle f = hold(VOreCreate(pt(10, 10), pt(20, 20), &w3));
    EXPECT_EQ(VOobEval(f, 6, &ctx_, nullptr), 1);
    // Stops the test on a null box, since the next line reads four numbers through the pointer.
    ASSERT_NE(VOobGetBoxDspEnv(f), nullptr);
    EXPECT_EQ(v4(VOobGetBoxDspEnv(f)), (std::vector<double>{9, 9, 21, 21}));
    VOattr u3 = fill_attr('u', 3);
    VOhandle u = hold(VOreCreate(pt(10, 10), pt(20, 20), &u3));
    EXPECT_EQ(VOobEval(u, 6, &ctx_, nullptr), 1);
    EXPECT_EQ(v4(VOobGetBoxDspEnv(u)), (std::vector<double>{8, 8, 22, 22}));
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
