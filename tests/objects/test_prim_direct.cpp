// The culled primitives draw a shape that lies inside the clip box and
// meets no obscuring box by calling the device at once; every other shape
// goes to VOgGenericDraw. Both ways must write the commands that
// VOgGenericDraw writes for the shape's box with a callback doing the same
// device call, for every placement of the clip box and the obscuring list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "metafile_prim_fixture.h"
#include "qn_color.h"
#include "qn_prim.h"

namespace {

class PrimDirect : public primtest::OnMetafileFromStart {
protected:
    // The commands written by draw().
    std::string commands(const std::function<void()> &draw) {
        GRflush();
        size_t from = mf_->contents().size();
        draw();
        GRflush();
        return mf_->contents().substr(from);
    }
};

// A placement of the clip box and the obscuring list around a shape whose
// box is about (20, 20, 60, 50).
struct Placement {
    const char *what;
    bool hasClip;
    double clip[4];
    std::vector<std::vector<double>> list;   // empty: no list at all
    bool emptyList;                          // a list with no boxes
};

const Placement kPlacements[] = {
    {"no clip, no list", false, {}, {}, false},
    {"inside the clip", true, {0, 0, 200, 200}, {}, false},
    {"on the clip's edges", true, {20, 20, 60, 50}, {}, false},
    {"across the clip", true, {30, 0, 200, 200}, {}, false},
    {"outside the clip", true, {100, 100, 200, 200}, {}, false},
    {"touching the clip", true, {60, 0, 200, 200}, {}, false},
    {"an empty list", true, {0, 0, 200, 200}, {}, true},
    {"a box far away", true, {0, 0, 200, 200}, {{150, 150, 180, 180}}, false},
    {"a box covering it", true, {0, 0, 200, 200}, {{0, 0, 100, 100}}, false},
    {"a box across it", true, {0, 0, 200, 200}, {{30, 30, 40, 40}}, false},
    {"far, then covering", true, {0, 0, 200, 200}, {{150, 150, 180, 180}, {0, 0, 100, 100}},
     false},
    {"far, then across", false, {}, {{150, 150, 180, 180}, {30, 30, 40, 40}}, false},
    {"across, then covering", true, {0, 0, 200, 200}, {{0, 0, 30, 30}, {0, 0, 100, 100}}, false},
    {"across the clip and a box", true, {30, 0, 200, 200}, {{40, 40, 45, 45}}, false},
};

// The list of a placement as the primitives take it (kept alive by rows).
struct List {
    std::vector<std::vector<double>> rows;
    std::vector<double *> ptrs;
    double **get() { return ptrs.empty() ? nullptr : ptrs.data(); }
};

List list_of(const Placement &p) {
    List l;
    l.rows = p.list;
    if (l.rows.empty() && !p.emptyList)
        return l;
    for (auto &r : l.rows)
        l.ptrs.push_back(r.data());
    l.ptrs.push_back(nullptr);
    return l;
}

// A shape drawn by its primitive, and the device call and box with which
// VOgGenericDraw draws it.
struct Shape {
    const char *what;
    std::function<void(const double *, double **)> primitive;
    std::function<void()> device;
    double box[4];
};

const GRpoint kPoly[4] = {{20, 20}, {60, 25}, {55, 50}, {25, 45}};
const GRpoint kA = {20, 20}, kB = {60, 50};

std::vector<Shape> shapes() {
    return {
        {"thin line", [](const double *c, double **l) { VOgLine(&kA, &kB, 0, 1, c, l); },
         [] { GRmv_and_line(&kA, &kB, 0, 1); }, {20, 20, 60, 50}},
        {"line given backwards", [](const double *c, double **l) { VOgLine(&kB, &kA, 0, 1, c, l); },
         [] { GRmv_and_line(&kB, &kA, 0, 1); }, {20, 20, 60, 50}},
        {"wide line", [](const double *c, double **l) { VOgLine(&kA, &kB, 1, 6, c, l); },
         [] { GRmv_and_line(&kA, &kB, 1, 6); }, {17, 17, 63, 53}},
        {"polygon", [](const double *c, double **l) { VOgPolygon(kPoly, 4, c, l); },
         [] { GRf_polygon(kPoly, 4); }, {20, 20, 60, 50}},
        {"multiline", [](const double *c, double **l) { VOgMultiline(kPoly, 4, 0, 1, c, l); },
         [] { GRconcat_vector(kPoly, 4); }, {20, 20, 60, 50}},
        {"wide multiline", [](const double *c, double **l) { VOgMultiline(kPoly, 4, 0, 3, c, l); },
         [] { GRconcat_line(kPoly, 4, 0, 3); }, {10, 10, 70, 60}},
    };
}

void call_device(void *arg) {
    (*static_cast<std::function<void()> *>(arg))();
}

TEST_F(PrimDirect, EveryPlacementDrawsAsTheGenericDraw) {
    for (const Shape &s : shapes()) {
        for (const Placement &p : kPlacements) {
            List l = list_of(p);
            const double *clip = p.hasClip ? p.clip : nullptr;
            std::string got = commands([&] { s.primitive(clip, l.get()); });
            std::function<void()> device = s.device;
            std::string want = commands([&] {
                // The primitives drop a box that misses the clip box
                // before the generic draw sees it; so does this.
                bool meets = !clip || (s.box[2] >= clip[0] && s.box[0] <= clip[2] &&
                                       s.box[3] >= clip[1] && s.box[1] <= clip[3]);
                if (meets)
                    VOgGenericDraw(call_device, &device, s.box, clip, l.get());
            });
            EXPECT_EQ(got, want) << s.what << ", " << p.what;
        }
    }
}

// The attribute-driven polygon draw with no clip and no list draws at
// once; with them it takes the culled path, and both agree with the
// general one for a polygon wholly inside the clip.
TEST_F(PrimDirect, AttributePolygonInsideTheClipIsDrawnOnce) {
    VOattr attr;
    VOuAtInit(&attr);
    attr.fillStatus = 't';
    attr.foreground = VOcoCreate('i', 4);
    attr.lineType = 0;
    attr.lineWidth = 1;
    double clip[4] = {0, 0, 200, 200};
    double far[4] = {150, 150, 180, 180};
    double *list[] = {far, nullptr};
    // The device writes a colour command only when the colour changes, so
    // a dot in another colour goes before each drawing.
    auto other_dot = [] {
        VOhandle was = VOcoForeSet(VOcoCreate('i', 9));
        GRpoint p = {300, 300};
        GRf_rectangle(&p, &p);
        VOcoForeSet(was);
    };
    other_dot();
    std::string bare = commands([&] { VOgatPolyDraw(kPoly, 4, &attr, 0, nullptr, nullptr, 0); });
    other_dot();
    std::string culled = commands([&] { VOgatPolyDraw(kPoly, 4, &attr, 0, clip, list, 0); });
    EXPECT_FALSE(bare.empty());
    EXPECT_EQ(culled, bare);
    EXPECT_EQ(bare.find("W "), std::string::npos) << "no device clip for a shape inside";
}

// The visibility test cuts a box that crosses the clip box before it looks
// at the obscuring list, and leaves a box inside the clip box as it is.
TEST(PrimDirectVisible, TheListIsMetByTheCutBox) {
    double box[4] = {10, 10, 20, 20};
    double inside[4] = {0, 0, 100, 100}, across[4] = {15, 0, 100, 100};
    double coversCut[4] = {14, 5, 25, 25};     // covers the cut, not the box
    double besideCut[4] = {11, 11, 13, 13};    // meets the box, not the cut
    double coversBox[4] = {5, 5, 25, 25};
    struct Case {
        const char *what;
        const double *clip;
        std::vector<double *> list;
        int32_t result;
        uint8_t inside, touches;
    } cases[] = {
        {"inside, covered", inside, {coversBox, nullptr}, 0, 1, 1},
        {"inside, partly covered", inside, {coversCut, nullptr}, 1, 1, 1},
        {"across, the cut covered", across, {coversCut, nullptr}, 0, 0, 1},
        {"across, a box beside the cut", across, {besideCut, nullptr}, 1, 0, 1},
        {"across, beside then covering", across, {besideCut, coversCut, nullptr}, 0, 0, 1},
        {"across, no list", across, {nullptr}, 1, 0, 0},
    };
    for (auto &c : cases) {
        uint8_t in = 9, touches = 9;
        EXPECT_EQ(VOgIsVisible(box, c.clip, c.list.data(), &in, &touches), c.result) << c.what;
        EXPECT_EQ(in, c.inside) << c.what;
        EXPECT_EQ(touches, c.touches) << c.what;
    }
}

}  // namespace
