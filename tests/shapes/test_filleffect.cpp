// Fill effects: style and band rules, shared colours, the stream body with
// its version gate, and the device request that VOfeDriver makes around a
// fill of the object layer's fill-and-outline drawing.
#include <cstring>
#include "shapes_fixture.h"
#include "../graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_objects.h"
#include "qn_prim.h"

using namespace shtest;

namespace {

// Checks the state a fill effect holds, how it is saved and read in different releases, and what
// the device is told when a shape is filled with it. The first tests work on effects directly or
// pass them through byte strings from write_stream to read_stream. DriverTest puts
// record_filleffect into the device table GRlink, where it copies each request into the global
// requests list; a test clears that list, triggers a fill or calls VOfeDriver, and then inspects
// it. TearDown restores the table entry, since the table outlives the test.
class FillEffectTest : public ShapesTest {};

TEST_F(FillEffectTest, CreateDefaults) {
    VOhandle fe = VOfeCreate();
    ASSERT_NE(fe, 0u);
    EXPECT_EQ(VOobType(fe), VO_FILLEFFECT);
    EXPECT_EQ(VOfeGetStyle(fe), 1);
    EXPECT_EQ(VOfeGetBands(fe), 0);
    EXPECT_EQ(VOfeGetForeColor(fe), 0u);
    EXPECT_EQ(VOfeGetBackColor(fe), 0u);
    EXPECT_EQ(VOfeRefCount(fe), 0);
    // Compared with the count the fixture took beforehand, so effects that already existed do not
    // matter.
    EXPECT_EQ(VOfeStatistic(99), before_.fe + 1);
    // The reference count is still 0, and one dereference from there is enough to free the effect.
    VOobDereference(fe);
    EXPECT_EQ(VOfeValid(fe), 0);
}

TEST_F(FillEffectTest, BandedStylesAndBands) {
    // The steps share one effect and build on each other, so their order matters. A style or bands
    // value of -1 leaves that setter out.
    struct Step { const char *what; int style; int bands; int expect; } steps[] = {
        {"banded style gives 64", 110, -1, 64},
        {"0 ignored while banded", -1, 0, 64},
        {"8 taken", -1, 8, 8},
        {"another banded style keeps 8", 126, -1, 8},
        {"plain style", 5, -1, 8},
        {"0 taken while plain", -1, 0, 0},
    };
    VOhandle fe = VOfeCreate();
    for (const Step &s : steps) {
        if (s.style >= 0)
            VOfeSetStyle(fe, s.style);
        if (s.bands >= 0)
            VOfeSetBands(fe, s.bands);
        EXPECT_EQ(VOfeGetBands(fe), s.expect) << s.what;
    }
    VOobDereference(fe);
    // 100 and 127 sit just outside the banded styles: the clone test gets 64 bands from 101, and
    // the steps above treat 126 as banded.
    for (int style : {100, 127, 1, 0}) {
        VOhandle e = VOfeCreate();
        VOfeSetStyle(e, style);
        EXPECT_EQ(VOfeGetBands(e), 0) << style;
        VOobDereference(e);
    }
}

TEST_F(FillEffectTest, ColoursAreHeldAndSharedByClones) {
    VOhandle fore = VOcoReference(VOcoCreate('r', VOcoCreate('i', 3)));
    VOhandle back = VOcoReference(VOcoCreate('r', VOcoCreate('i', 4)));
    VOhandle fe = VOfeCreate();
    VOfeSetForeColor(fe, fore);
    VOfeSetBackColor(fe, back);
    // One reference is the test's own, the other the effect's.
    EXPECT_EQ(VOcoRefCount(fore), 2);
    VOfeSetStyle(fe, 101);
    VOhandle copy = VOfeClone(fe);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(VOfeGetForeColor(copy), fore);
    EXPECT_EQ(VOfeGetBackColor(copy), back);
    // Cloning adds a reference to the same colour instead of copying it: test, original and clone
    // make 3.
    EXPECT_EQ(VOcoRefCount(fore), 3);
    EXPECT_EQ(VOcoRefCount(back), 3);
    EXPECT_EQ(VOfeGetBands(copy), 64);
    std::vector<VOhandle> seen;
    // The lambda captures nothing so that it can be passed as a plain function pointer; the vector
    // travels through the integer argument. Returning 0 lets the traversal go on to the second
    // colour.
    auto collect = [](VOhandle h, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(h);
        return 0;
    };
    EXPECT_EQ(VOobTraverse(copy, collect, (intptr_t)&seen), 0);
    EXPECT_EQ(seen, (std::vector<VOhandle>{fore, back}));
    // 0 releases, -1 and -2 are stored as given.
    VOfeSetForeColor(copy, 0);
    // The clone gave up its reference, and those of the test and the original remain.
    EXPECT_EQ(VOcoRefCount(fore), 2);
    VOfeSetBackColor(copy, VO_NO_COLOR);
    EXPECT_EQ(VOcoRefCount(back), 2);
    EXPECT_EQ(VOfeGetBackColor(copy), VO_NO_COLOR);
    VOfeSetBackColor(copy, VO_UNSET_COLOR);
    EXPECT_EQ(VOfeGetBackColor(copy), VO_UNSET_COLOR);
    VOobDereference(copy);
    VOobDereference(fe);
    EXPECT_EQ(VOcoRefCount(fore), 1);
    EXPECT_EQ(VOcoRefCount(back), 1);
    VOcoDereference(fore);
    VOcoDereference(back);
}

TEST_F(FillEffectTest, BandsOnlyInTheirVersions) {
    // The releases with bands are not one open range: 44 and 129 have them, 130 and 131 do not,
    // 132 has them again. A single lower limit would get 130 and 131 wrong.
    struct Case { int version; bool bands; } cases[] = {
        {132, true}, {131, false}, {130, false}, {129, true}, {44, true}, {43, false},
    };
    for (const Case &c : cases) {
        VOhandle fe = VOfeReference(VOfeCreate());
        VOfeSetStyle(fe, 120);
        VOfeSetBands(fe, 9);
        VOfeSetForeColor(fe, VOcoCreate('i', 6));
        VOfeSetBackColor(fe, VO_NO_COLOR);
        M_svstversion = c.version;
        std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(fe, sm); }, c.version);
        M_svstversion = 0;
        std::string plain = write_stream('w', [&](VOhandle sm) { VOobSave(fe, sm); });
        // The bands field takes 2 bytes, so a stream from a release without it is 2 shorter than
        // one written at the current release.
        EXPECT_EQ(bytes.size() + (c.bands ? 0 : 2), plain.size()) << c.version;
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle r = VOobRetrieve(sm);
            ASSERT_NE(r, 0u) << c.version;
            EXPECT_EQ(VOfeGetStyle(r), 120);
            EXPECT_EQ(VOfeGetBands(r), c.bands ? 9 : 0) << c.version;
            EXPECT_EQ(VOcoIndex(VOfeGetForeColor(r)), 6);
            EXPECT_EQ(VOfeGetBackColor(r), VO_NO_COLOR);
            // Raising the count to 1 and dropping it back to 0 frees the effect that was read.
            VOfeReference(r);
            VOfeDereference(r);
        }, c.version);
        VOfeDereference(fe);
    }
}

TEST_F(FillEffectTest, StyleIsReadWithoutTheBandDefault) {
    VOhandle fe = VOfeReference(VOfeCreate());
    VOfeSetStyle(fe, 115);
    VOfeSetBands(fe, 3);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(fe, sm); }, 43);
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle r = VOobRetrieve(sm);
        ASSERT_NE(r, 0u);
        EXPECT_EQ(VOfeGetStyle(r), 115);
        // Release 43 stores no bands, and reading sets the style without the 64 that VOfeSetStyle
        // would give a banded style.
        EXPECT_EQ(VOfeGetBands(r), 0);
        VOfeReference(r);
        VOfeDereference(r);
    }, 43);
    VOfeDereference(fe);
}

TEST_F(FillEffectTest, SharedEffectIsWrittenOnce) {
    VOhandle fe = VOfeReference(VOfeCreate());
    for (int access : {'w', 'W'}) {
        std::string once = write_stream(access, [&](VOhandle sm) { VOobSave(fe, sm); });
        std::string twice = write_stream(access, [&](VOhandle sm) {
            VOobSave(fe, sm);
            VOobSave(fe, sm);
        });
        read_stream(twice, [&](VOhandle sm) {
            VOhandle a = VOobRetrieve(sm), b = VOobRetrieve(sm);
            ASSERT_NE(a, 0u);
            // Both reads return the same object, so one reference and dereference releases it.
            EXPECT_EQ(a, b);
            VOfeReference(a);
            VOfeDereference(a);
        });
        if (access == 'w') {
            // The second save adds only an object header: type, four handle bytes, type and flags
            // make 7.
            EXPECT_EQ(twice.size(), once.size() + 7);
        }
    }
    VOfeDereference(fe);
}

TEST_F(FillEffectTest, ColourOfAnotherTypeFailsTheRead) {
    // A fill effect whose fore colour is a point.
    std::string b = "OBIN";
    auto u8 = [&](int v) { b.push_back((char)v); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) u8((v >> (8 * i)) & 0xFF); };
    // Header of the effect: type 43, handle 0x100, type again, flags.
    u8(43); u32(0x100); u8(43); u8(0x80);
    u32(2);
    // A complete point, type 15 at (1, 2), stands where the fore colour belongs.
    u8(15); u32(0x200); u8(15); u8(0x80); u8(1); u8(0); u8(2); u8(0);
    u8(0);
    // The two bytes of the bands field.
    u8(0); u8(0);
    Reports r;
    read_stream(b, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
    EXPECT_TRUE(r.saw("another type"));
}

// ---- VOfeDriver ----

struct Request {
    int style;
    // False when the device was given no record, as in the call that ends an effect.
    bool hasRecord;
    VOfeRequest record;
};
// Global because the device table holds plain function pointers, which cannot carry a pointer to
// the test.
std::vector<Request> requests;

intptr_t record_filleffect(intptr_t style, intptr_t colors, intptr_t, intptr_t) {
    Request r = {(int)style, colors != 0, {}};
    // The record is copied because its address need not stay good after the call returns.
    if (colors)
        memcpy(&r.record, reinterpret_cast<const void *>(colors), sizeof r.record);
    requests.push_back(r);
    // A value the tests can recognise: VOfeDriver must hand back the device's own answer.
    return 5;
}

class DriverTest : public FillEffectTest {
protected:
    void SetUp() override {
        FillEffectTest::SetUp();
        mftest::reset_frontend();
        ASSERT_TRUE(mf_.open());
        saved_ = GRlink[GR_OP_FILLEFFECT];
        GRlink[GR_OP_FILLEFFECT] = record_filleffect;
        requests.clear();
    }
    void TearDown() override {
        // The entry goes back before the metafile is closed, so closing runs with the device's own
        // table.
        GRlink[GR_OP_FILLEFFECT] = saved_;
        mf_.close();
        mftest::reset_frontend();
        FillEffectTest::TearDown();
    }
    mftest::TempDir dir_;
    // Must stay declared after dir_: members are built in order, and this one is made from the
    // directory.
    mftest::Metafile mf_{dir_};
    GRoperation saved_ = nullptr;
};

TEST_F(DriverTest, ColoursOfTheRequest) {
    double box[4] = {1, 2, 3, 4};
    // The effect's own colour comes first, then the shape's; with neither, fore is the device
    // colour 7 and back is 0. VO_NO_COLOR in the effect is sent as -1 and does not fall back to
    // the shape's colours 8 and 9.
    struct Case {
        const char *what;
        VOhandle feFore, feBack, shapeFore, shapeBack;
        int fore, back;
    } cases[] = {
        {"own colours", VOcoCreate('i', 3), VOcoCreate('i', 4), VOcoCreate('i', 8),
         VOcoCreate('i', 9), 3, 4},
        {"the shape's colours", 0, 0, VOcoCreate('i', 8), VOcoCreate('i', 9), 8, 9},
        {"the device colour when the shape has none", 0, 0, 0, 0, 7, 0},
        {"none stays none", VO_NO_COLOR, VO_NO_COLOR, VOcoCreate('i', 8), VOcoCreate('i', 9), -1,
         -1},
    };
    for (const Case &c : cases) {
        GRcolor(7);
        VOhandle fe = VOfeReference(VOfeCreate());
        VOfeSetStyle(fe, 105);
        VOfeSetForeColor(fe, c.feFore);
        VOfeSetBackColor(fe, c.feBack);
        VOattr attr;
        VOuAtInit(&attr);
        attr.foreground = c.shapeFore;
        attr.background = c.shapeBack;
        attr.fillEffect = fe;
        requests.clear();
        EXPECT_EQ(VOfeDriver(&attr, (intptr_t)box), 5) << c.what;
        // Without attributes the driver ends the effect: style 0 and no record, as checked below.
        EXPECT_EQ(VOfeDriver(nullptr, 0), 5);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].style, 105);
        ASSERT_TRUE(requests[0].hasRecord);
        EXPECT_EQ(requests[0].record.fore, c.fore) << c.what;
        EXPECT_EQ(requests[0].record.back, c.back) << c.what;
        EXPECT_EQ(requests[0].record.argument, (intptr_t)box);
        // Nothing set the bands; 64 comes from choosing the banded style 105.
        EXPECT_EQ(requests[0].record.bands, 64);
        EXPECT_EQ(requests[1].style, 0);
        EXPECT_FALSE(requests[1].hasRecord);
        VOfeDereference(fe);
    }
}

TEST_F(DriverTest, ObjectLayerFillCallsItAroundTheFill) {
    VOhandle fe = VOfeReference(VOfeCreate());
    VOfeSetStyle(fe, 12);
    // The filled statuses make two requests, one to start the effect before the fill and one to
    // end it after. 'u' and 't' make none, even though the effect is set.
    struct Case { int status; size_t calls; } cases[] = {{'f', 2}, {251, 2}, {191, 2}, {'u', 0}, {'t', 0}};
    GRpoint pts[4] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}};
    for (const Case &c : cases) {
        VOattr attr;
        VOuAtInit(&attr);
        attr.fillStatus = (uint8_t)c.status;
        attr.fillEffect = fe;
        attr.lineWidth = 1;
        attr.lineType = 1;
        attr.propFillDirection = 0;
        requests.clear();
        VOgatPolyDraw(pts, 4, &attr, 0, nullptr, nullptr, 77);
        ASSERT_EQ(requests.size(), c.calls) << c.status;
        if (c.calls) {
            EXPECT_EQ(requests[0].style, 12);
            // The last argument of VOgatPolyDraw reaches the device unchanged.
            EXPECT_EQ(requests[0].record.argument, 77);
            EXPECT_FALSE(requests[1].hasRecord);
        }
    }
    // Without the effect the device hears nothing of one.
    VOattr plain;
    VOuAtInit(&plain);
    plain.fillStatus = 'f';
    plain.fillEffect = 0;
    requests.clear();
    VOgatPolyDraw(pts, 4, &plain, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(requests.empty());
    VOfeDereference(fe);
}

TEST_F(DriverTest, SomethingElseAsTheEffectIsIgnored) {
    VOhandle p = held_point(1, 1);
    VOattr attr;
    VOuAtInit(&attr);
    attr.fillEffect = p;
    // 0 rather than the recorder's 5: the handle is a point, so the driver returns without calling
    // the device.
    EXPECT_EQ(VOfeDriver(&attr, 0), 0);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
