// The update of an object whose dynamics write only its colours and move
// it: the fields of its record that no action writes stay what the
// application last set (also when it sets them between two updates), the
// colours follow the table, and the moves reach the object's current points
// (also one the application put in since the last update, and points of
// the float and referenced forms). Each scene runs with the update's
// shortcuts on and off; every step must give the same record and points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qn_circle.h"
#include "qn_color.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_filleffect.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/runtime/dynamic_internal.h"

namespace {

constexpr int PALETTE = 3;

enum class Points { Plain, Float, Referenced };

struct Scene {
    int type;
    Points points;
    bool back;   // a background colour action as well
};

std::string name_of(const Scene &s)
{
    const char *p = s.points == Points::Plain ? "plain" : s.points == Points::Float ? "float" : "referenced";
    return "type " + std::to_string(s.type) + ", " + p + " points" + (s.back ? ", back colour" : "");
}

VOhandle point(Points kind, double x, double y)
{
    switch (kind) {
    case Points::Float: return VOptFCreate('w', x + 0.25, y - 0.5, 0);
    case Points::Referenced: return VOptCreate('w', 3, 4, VOptCreate('w', x - 3, y - 4, 0));
    default: return VOptCreate('w', x, y, 0);
    }
}

VOhandle make_object(const Scene &s)
{
    VOattr a;
    VOuAtInit(&a);
    a.lineWidth = 2;
    a.fillStatus = 'f';
    auto p = [&](double x, double y) { return point(s.points, x, y); };
    switch (s.type) {
    case VO_RECTANGLE: return VOreCreate(p(10, 20), p(40, 50), &a);
    case VO_CIRCLE: return VOciCreate(p(30, 30), p(40, 30), &a);
    case VO_ELLIPSE: return VOelCreate(p(10, 30), p(30, 30), p(30, 45), &a);
    case VO_LINE: return VOlnCreate(p(5, 6), p(70, 80), &a);
    case VO_POLYGON: return VOpyCreate(p(5, 6), p(70, 80), &a);
    case VO_TEXT: return VOtxCreate("ab", p(20, 20), &a);
    default: return 0;
    }
}

// Every field of the record (colours as their place in the palette) and
// every point's position, after each step.
std::vector<std::vector<double>> run(const Scene &s, int shortcuts)
{
    dy_shortcuts = shortcuts;
    std::vector<std::vector<double>> out;
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "record");
    DSVAR *vc = TdsCreateDsVar(source), *vx = TdsCreateDsVar(source), *vy = TdsCreateDsVar(source);
    TdsvEditAttributes(vc, "c", 8, 1, 1, -1);
    TdsvEditAttributes(vx, "x", 8, 1, 1, -1);
    TdsvEditAttributes(vy, "y", 8, 1, 1, -1);
    VOhandle colours[PALETTE];
    for (int c = 0; c < PALETTE; c++)
        colours[c] = VOobReference(VOcoCreate('i', c + 1));
    VOhandle effect = VOobReference(VOfeCreate());
    auto colour_index = [&](VOhandle h) {
        for (int c = 0; c < PALETTE; c++)
            if (h == colours[c])
                return (double)c;
        return h == 0 ? -1.0 : h == VO_UNSET_COLOR ? -2.0 : -3.0;
    };

    VOhandle ob = VOobReference(make_object(s));
    EXPECT_NE(ob, 0u);
    VOhandle dyn = VOdyCreate();
    VOhandle table = VOttObCreate(VOvdCreate(vc, 'n', 0), colours[0]);
    for (int c = 1; c < PALETTE; c++)
        VOttAddThresh(table, 32767 * c / PALETTE, colours[c]);
    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(vx, 'n', 0), nullptr, nullptr, 0, 0);
    VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
    if (s.back)
        VOdyAttachData(dyn, VO_DY_BACK_COLOR, table, nullptr, nullptr, 0, 0);
    VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(vy, 'n', 0), nullptr, nullptr, 0, 0);
    VOobDySet(ob, dyn);

    struct Step {
        double c, x, y;
        int change;   // what the application does before the update
    } steps[] = {{0.1, 3, 4, 0}, {0.5, -7.5, 2, 1}, {0.9, 12, -3, 2}, {0.2, 0, 0, 3}, {0.7, 5.9, 9.9, 4},
                 {0.4, -2, 1, 0}};
    for (const Step &st : steps) {
        if (st.change == 1) {
            // New values in the fields no action writes.
            VOattr a;
            VOuAtInit(&a);
            a.lineWidth = 5;
            a.lineType = 3;
            a.fillStatus = 'u';
            a.curveType = 1;
            a.propFillDirection = 2;
            a.propFillAmount = 1200;
            a.fillEffect = effect;
            VOobAtSet(ob, &a);
        } else if (st.change == 2) {
            // A new first point in place of the one the update moved.
            VOobPtSet(ob, 1, point(s.points, 60, 70));
        } else if (st.change == 3) {
            // A colour of the application's own, replaced by the next update.
            VOattr a;
            VOuAtInit(&a);
            a.foreground = colours[2];
            a.background = colours[1];
            a.lineWidth = 1;
            VOobAtSet(ob, &a);
        } else if (st.change == 4) {
            VOattr a;
            VOuAtInit(&a);
            a.fillEffect = 0;
            a.lineType = 1;
            VOobAtSet(ob, &a);
        }
        TdsvSetValue(vc, st.c, 0, 0);
        TdsvSetValue(vx, st.x, 0, 0);
        TdsvSetValue(vy, st.y, 0, 0);
        EXPECT_EQ(VOdyUpdate(dyn, ob), 1);
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(ob, &a);
        std::vector<double> f = {colour_index(a.foreground), colour_index(a.background),
                                 (double)a.lineWidth, (double)a.lineType, (double)a.fillStatus,
                                 (double)a.textDirection, (double)a.textPosition, (double)a.font,
                                 (double)a.textSize, (double)a.arcDirection, (double)a.curveType,
                                 a.textWidth, a.textHeight, a.textAngle, a.textSlant, a.charSpacing,
                                 a.lineSpacing, (double)a.edgeDirection, (double)a.propFillDirection,
                                 (double)a.propFillAmount, a.fillEffect == effect ? 1.0 : a.fillEffect == 0 ? 0.0 : -1.0};
        for (int32_t i = 1, n = (int32_t)VOobPtGet(ob, 0); i <= n; i++) {
            double d[2] = {0, 0}, p[2] = {0, 0};
            VOptGet(VOobPtGet(ob, i), d, p);
            f.insert(f.end(), {d[0], d[1], p[0], p[1]});
        }
        out.push_back(f);
    }
    VOobDyDelete(ob);
    VOobDereference(ob);
    VOobDereference(effect);
    for (VOhandle c : colours)
        VOobDereference(c);
    TdsDestroy(source);
    return out;
}

class DyUpdateRecord : public ::testing::Test {
protected:
    void SetUp() override { saved_ = dy_shortcuts; }
    void TearDown() override { dy_shortcuts = saved_; }
    int saved_ = 1;
};

TEST_F(DyUpdateRecord, ColourAndMoveUpdatesKeepTheRestOfTheRecordOnBothPaths)
{
    std::vector<Scene> scenes;
    for (int type : {VO_RECTANGLE, VO_CIRCLE, VO_ELLIPSE, VO_LINE, VO_POLYGON, VO_TEXT})
        for (Points p : {Points::Plain, Points::Float, Points::Referenced})
            for (bool back : {false, true})
                scenes.push_back({type, p, back});
    for (const Scene &s : scenes) {
        SCOPED_TRACE(name_of(s));
        std::vector<std::vector<double>> general = run(s, 0);
        std::vector<std::vector<double>> fast = run(s, 1);
        ASSERT_EQ(general.size(), 6u);
        ASSERT_EQ(fast.size(), general.size());
        for (size_t k = 0; k < general.size(); k++)
            EXPECT_EQ(fast[k], general[k]) << "step " << k;
        // The fields the application set before step 1 are there after it
        // and after the next update, and the colour follows the table.
        if (s.type != VO_TEXT) {
            EXPECT_EQ(fast[1][2], 5.0);
            EXPECT_EQ(fast[2][2], 5.0);
            EXPECT_EQ(fast[3][2], 1.0) << "line width set with the colours before step 3";
        }
        EXPECT_EQ(fast[0][0], 0.0);
        EXPECT_EQ(fast[2][0], 2.0);
        EXPECT_EQ(fast[3][0], 0.0) << "the application's colour is replaced by the table's";
    }
}

// The moves reach a point put into the object after the first update: it
// ends at the mapped initial point, the point it replaced is not moved.
TEST_F(DyUpdateRecord, MovesReachAPointPutInAfterTheFirstUpdate)
{
    for (int shortcuts : {0, 1}) {
        SCOPED_TRACE(shortcuts);
        dy_shortcuts = shortcuts;
        DATASOURCE *source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "moved");
        DSVAR *vx = TdsCreateDsVar(source);
        TdsvEditAttributes(vx, "x", 8, 1, 1, -1);
        VOhandle r = VOobReference(VOreCreate(VOptCreate('w', 10, 20, 0), VOptCreate('w', 30, 40, 0), nullptr));
        VOhandle dyn = VOdyCreate();
        VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(vx, 'n', 0), nullptr, nullptr, 0, 0);
        VOobDySet(r, dyn);
        TdsvSetValue(vx, 5, 0, 0);
        ASSERT_EQ(VOdyUpdate(dyn, r), 1);
        VOhandle old = VOptReference(VOobPtGet(r, 2));
        VOobPtSet(r, 2, VOptCreate('w', 0, 0, 0));
        TdsvSetValue(vx, 8, 0, 0);
        ASSERT_EQ(VOdyUpdate(dyn, r), 1);
        double p[2], q[2], o[2];
        VOptGet(VOobPtGet(r, 1), p, nullptr);
        VOptGet(VOobPtGet(r, 2), q, nullptr);
        VOptGet(old, o, nullptr);
        EXPECT_EQ(p[0], 18);
        EXPECT_EQ(p[1], 20);
        EXPECT_EQ(q[0], 38);
        EXPECT_EQ(q[1], 40);
        EXPECT_EQ(o[0], 35) << "the replaced point keeps the first update's place";
        VOptDereference(old);
        VOobDyDelete(r);
        VOobDereference(r);
        TdsDestroy(source);
    }
}

// Moves after moves and after a scale, with values far outside the
// coordinate range: the combined translation is clamped as the transform
// objects clamp it, on both paths alike.
TEST_F(DyUpdateRecord, MovesCombineAlikeOnBothPathsUpToTheClamp)
{
    struct Case {
        double x1, x2, y, s;
    } cases[] = {{3, 4.9, -2, 1},       {3e9, 3e9, -3e9, 1}, {2e9, 2e9, 1, 1},     {-2e9, -2e9, -1.5e9, 1},
                 {2147483647, 1, -1, 1}, {1e9, 1.5e9, 7, 2},  {-7.5, 2e9, 3, 0.5},  {40000, -40000, 70000, 1},
                 {1, 2, 3, std::nan("")},   {5, 6, 7, 1e12},      {5, 6, 7, -1e12}};
    for (const Case &c : cases) {
        std::vector<double> got[2];
        for (int shortcuts : {0, 1}) {
            dy_shortcuts = shortcuts;
            DATASOURCE *source = TdsCreate();
            TdsEditAttributes(source, M_DS_MEMORY, -1, "clamp");
            DSVAR *v[4];
            for (int k = 0; k < 4; k++) {
                v[k] = TdsCreateDsVar(source);
                TdsvEditAttributes(v[k], ("v" + std::to_string(k)).c_str(), 8, 1, 1, -1);
            }
            VOhandle r = VOobReference(VOreCreate(VOptCreate('w', 10, 20, 0), VOptCreate('w', 30, 40, 0), nullptr));
            VOhandle dyn = VOdyCreate();
            VOdyAttachData(dyn, VO_DY_SCALE, VOvdCreate(v[3], 'n', 0), nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(v[0], 'n', 0), nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(v[2], 'n', 0), nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(v[1], 'n', 0), nullptr, nullptr, 0, 0);
            VOobDySet(r, dyn);
            TdsvSetValue(v[0], c.x1, 0, 0);
            TdsvSetValue(v[1], c.x2, 0, 0);
            TdsvSetValue(v[2], c.y, 0, 0);
            TdsvSetValue(v[3], c.s, 0, 0);
            EXPECT_EQ(VOdyUpdate(dyn, r), 1);
            for (int k = 1; k <= 2; k++) {
                double p[2] = {0, 0};
                VOptGet(VOobPtGet(r, k), p, nullptr);
                got[shortcuts].insert(got[shortcuts].end(), {p[0], p[1]});
            }
            VOobDyDelete(r);
            VOobDereference(r);
            TdsDestroy(source);
        }
        EXPECT_EQ(got[1], got[0]) << c.x1 << " " << c.x2 << " " << c.y << " " << c.s;
    }
}

} // namespace
