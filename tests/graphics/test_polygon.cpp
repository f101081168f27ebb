// Polygon geometry: classification, side and crossing tests, point in
// polygon, triangulation and cutting into pieces of at most k vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "qn_grgeom.h"
#include "qn_memory.h"

namespace {

using Poly = std::vector<GRpoint>;

const double kRect[4] = {0, 0, 10, 10};

double area(const GRpoint *p, int n) {
    double a = 0;
    for (int i = 0; i < n; i++) {
        const GRpoint &u = p[i], &v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

TEST(Classify, SquareAroundPoint) {
    struct Case {
        GRpoint p;
        int d;
        int expected;
    } cases[] = {
        {{5, 5}, 2, 1},   {{9, 5}, 2, -1}, {{13, 5}, 2, 0}, {{12, 5}, 2, -1},  // touches x = 10
        {{5, -2}, 2, -1}, {{5, -3}, 2, 0}, {{8, 8}, 2, 1},  {{5, 5}, 5, 1},    // edges count as inside
        {{5, 5}, 6, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXptIntersect(&c.p, c.d, kRect), c.expected) << c.p.x << "," << c.p.y << " d " << c.d;
}

TEST(Classify, BoxCornersInEitherOrder) {
    struct Case {
        GRpoint a, b;
        int expected;
    } cases[] = {
        {{1, 1}, {9, 9}, 1}, {{-1, 1}, {9, 9}, -1}, {{11, 0}, {20, 5}, 0}, {{0, 0}, {10, 10}, 1}, {{-5, -5}, {15, 15}, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GXrectIntersect(&c.a, &c.b, kRect), c.expected);
        EXPECT_EQ(GXrectIntersect(&c.b, &c.a, kRect), c.expected);
        GRpoint mixedA{c.a.x, c.b.y}, mixedB{c.b.x, c.a.y};
        EXPECT_EQ(GXrectIntersect(&mixedA, &mixedB, kRect), c.expected);
    }
}

TEST(Classify, PointListsAndTheirBox) {
    Poly inside = {{2, 3}, {8, 1}, {5, 9}};
    Poly partly = {{2, 3}, {8, 1}, {5, 19}};
    Poly outside = {{12, 3}, {18, 1}, {15, 9}};
    EXPECT_EQ(GXpolyIntersect(inside.data(), 3, kRect), 1);
    EXPECT_EQ(GXpolyIntersect(partly.data(), 3, kRect), -1);
    EXPECT_EQ(GXpolyIntersect(outside.data(), 3, kRect), 0);
    EXPECT_EQ(GXpolyIntersect(inside.data(), 0, kRect), 0);

    double box[4] = {-1, -1, -1, -1};
    GXminmax(partly.data(), 3, box);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{2, 1, 8, 19}));
    Poly one = {{4, 7}};
    GXminmax(one.data(), 1, box);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{4, 7, 4, 7}));
    GXminmax(one.data(), 0, box);  // no points: the box is left alone
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{4, 7, 4, 7}));
}

TEST(SideTests, PointAgainstDirectedLine) {
    struct Case {
        GRpoint p, a, b;
        int expected;
    } cases[] = {
        {{0, 1}, {0, 0}, {1, 0}, -1},   // left of the line going +x
        {{0, -1}, {0, 0}, {1, 0}, 1},   // right
        {{2, 0}, {0, 0}, {1, 0}, 0},    // on it, beyond the end
        {{0.9, 0.5}, {0, 0}, {1, 0}, 0}, // differences are truncated: 0.5 counts as 0
        {{-3, 7}, {0, 0}, {0, 5}, -1},  // left of the line going +y
        // Products beyond 32 bits must not wrap into the other side.
        {{0, 50000}, {0, 0}, {50000, 0}, -1},
        {{0, -50000}, {0, 0}, {50000, 0}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXptlinetest(&c.p, &c.a, &c.b), c.expected) << c.p.x << "," << c.p.y;
}

TEST(SideTests, ProperCrossingsOnly) {
    struct Case {
        GRpoint a1, a2, b1, b2;
        int expected;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},  // the diagonals of a square
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, 0},  // a shared end point
        {{0, 0}, {10, 0}, {5, 0}, {5, 10}, 0},    // touching
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 0},    // on one line
        {{0, 0}, {10, 0}, {5, 1}, {5, 10}, 0},    // apart
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GXlinescross(&c.a1, &c.a2, &c.b1, &c.b2), c.expected);
        EXPECT_EQ(GXlinescross(&c.b1, &c.b2, &c.a1, &c.a2), c.expected);
    }
}

TEST(SideTests, SelfCrossingPolygons) {
    Poly square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Poly bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    Poly closingCrosses = {{0, 0}, {10, 0}, {10, 10}, {5, -5}};  // the last edge crosses the first
    EXPECT_EQ(GXcrosstst(square.data(), 4), 0);
    EXPECT_EQ(GXcrosstst(bowtie.data(), 4), 1);
    EXPECT_EQ(GXcrosstst(closingCrosses.data(), 4), 1);
    EXPECT_EQ(GXcrosstst(square.data(), 2), 0);
}

TEST(PointInPolygon, TableOfCases) {
    Poly square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Poly closed = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    Poly notch = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};  // a concave dent from the top
    struct Case {
        const Poly *poly;
        GRpoint p;
        int expected;
    } cases[] = {
        {&square, {5, 5}, 1},    {&square, {15, 5}, 0},  {&square, {-1, 5}, 0},
        {&square, {10, 5}, 1},   // on the right edge
        {&square, {0, 5}, 1},    // on the left edge
        {&square, {15, 10}, 0},  // at the height of the top edge, outside
        {&square, {-5, 0}, 0},   // at the height of the bottom edge, outside
        {&notch, {5, 8}, 0},     // in the dent
        {&notch, {5, 3}, 1},     {&notch, {2, 8}, 1},    {&notch, {7.5, 7.5}, 1},  // on the slanted edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXptinpoly(&c.p, c.poly->data(), static_cast<int>(c.poly->size())), c.expected)
            << c.p.x << "," << c.p.y;
    // Repeating the first point at the end changes nothing.
    for (GRpoint p : {GRpoint{5, 5}, GRpoint{15, 5}, GRpoint{10, 5}, GRpoint{15, 10}})
        EXPECT_EQ(GXptinpoly(&p, closed.data(), 5), GXptinpoly(&p, square.data(), 4));
    GRpoint p{5, 5};
    EXPECT_EQ(GXptinpoly(&p, square.data(), 0), 0);
}

TEST(PointInPolygon, VisibleSegments) {
    Poly crossing = {{-5, 5}, {-1, 5}, {15, 5}};
    Poly away = {{-5, 5}, {-1, 5}, {-1, 20}};
    EXPECT_EQ(GXpolyinvp(crossing.data(), 3, kRect), 1);
    EXPECT_EQ(GXpolyinvp(away.data(), 3, kRect), 0);
    EXPECT_EQ(GXpolyinvp(crossing.data(), 2, kRect), 0);  // only the first segment, outside
    EXPECT_EQ(GXpolyinvp(crossing.data(), 1, kRect), 0);
}

// Checks a triangulation: n - 2 triangles, neighbour links that agree in
// both directions across a shared edge, and triangles covering the area.
void check_triangulation(const Poly &poly, const GXtriangle *tris, int count) {
    int n = static_cast<int>(poly.size());
    ASSERT_EQ(count, n - 2);
    double total = 0;
    int links = 0;
    for (int t = 0; t < count; t++) {
        const GXtriangle &r = tris[t];
        GRpoint tri[3] = {poly[r.a], poly[r.b], poly[r.c]};
        total += area(tri, 3);
        const int vs[3] = {r.a, r.b, r.c};
        const int nb[3] = {r.ab, r.bc, r.ca};
        for (int e = 0; e < 3; e++) {
            if (nb[e] < 0) {
                EXPECT_EQ(nb[e], -1) << "triangle " << t << " edge " << e;
                continue;
            }
            links++;
            const GXtriangle &u = tris[nb[e]];
            const int us[3] = {u.a, u.b, u.c};
            const int un[3] = {u.ab, u.bc, u.ca};
            bool back = false;
            for (int f = 0; f < 3; f++)
                back |= un[f] == t && us[f] == vs[(e + 1) % 3] && us[(f + 1) % 3] == vs[e];
            EXPECT_TRUE(back) << "triangle " << t << " edge " << e;
        }
    }
    EXPECT_EQ(links, 2 * (n - 3));
    EXPECT_DOUBLE_EQ(total, area(poly.data(), n));
}

TEST(Triangulate, SquareGivesTheTwoTrianglesAcrossOneDiagonal) {
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GXtriangle *tris = nullptr;
    int count = -1;
    ASSERT_EQ(GXtriangulate_poly(square.data(), 4, &tris, &count), 1);
    ASSERT_NE(tris, nullptr);
    ASSERT_EQ(count, 2);
    const GXtriangle &t0 = tris[0], &t1 = tris[1];
    EXPECT_EQ((std::vector<int>{t0.a, t0.b, t0.c}), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ((std::vector<int>{t1.a, t1.b, t1.c}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t0.interior, 0);
    EXPECT_EQ((std::vector<int>{t0.ab, t0.bc, t0.ca}), (std::vector<int>{-1, -1, 1}));  // c->a is 1-3
    EXPECT_EQ((std::vector<int>{t1.ab, t1.bc, t1.ca}), (std::vector<int>{-1, -1, 0}));  // c->a is 3-1
    EXPECT_EQ(t0.work, 0);
    VUfree(tris);
}

TEST(Triangulate, ClockwiseAndConcavePolygons) {
    std::vector<Poly> polys = {
        {{0, 1}, {1, 1}, {1, 0}, {0, 0}},                              // clockwise square
        {{0, 0}, {10, 0}, {10, 10}, {5, 6}, {0, 10}},                  // a dent
        {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 4}, {6, 4}, {6, 6}, {0, 6}},  // a C shape
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},  // flat vertices on every side
    };
    for (const Poly &poly : polys) {
        int n = static_cast<int>(poly.size());
        std::vector<GXtriangle> array(n);
        GXtriangle *tris = array.data();
        int count = 0;
        ASSERT_EQ(GXtriangulate_poly(poly.data(), n, &tris, &count), 1) << n;
        EXPECT_EQ(tris, array.data());  // the caller's array is used
        check_triangulation(poly, tris, count);
    }
}

// A reflex vertex on a candidate ear's edge blocks that ear: cutting it
// would leave a remainder that touches itself, and triangles that overlap.
TEST(Triangulate, VerticesOnACandidateEdgeBlockTheEar) {
    std::vector<Poly> polys = {
        {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}},               // dent on the diagonal
        {{0, 10}, {0, 0}, {10, 0}, {10, 10}, {5, 5}},               // the same, started elsewhere
        {{0, 0}, {4, 0}, {4, 4}, {2, 2}, {2, 4}, {0, 4}},           // notch touching a diagonal
        {{0, 0}, {9, 0}, {9, 3}, {6, 3}, {3, 3}, {3, 6}, {0, 6}},   // collinear run along an edge
    };
    for (const Poly &poly : polys) {
        int n = static_cast<int>(poly.size());
        std::vector<GXtriangle> array(n);
        GXtriangle *tris = array.data();
        int count = 0;
        ASSERT_EQ(GXtriangulate_poly(poly.data(), n, &tris, &count), 1) << n;
        check_triangulation(poly, tris, count);
        for (int t = 0; t < count; t++) {
            GRpoint tri[3] = {poly[tris[t].a], poly[tris[t].b], poly[tris[t].c]};
            EXPECT_GT(std::fabs(area(tri, 3)), 0.0) << "triangle " << t << " of " << n;
        }
    }
}

TEST(Triangulate, FailuresLeaveNothingToFree) {
    Poly line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Poly repeated = {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}};
    Poly two = {{0, 0}, {1, 1}};
    for (const Poly *p : {&line, &repeated, &two}) {
        GXtriangle *tris = nullptr;
        int count = -1;
        EXPECT_EQ(GXtriangulate_poly(p->data(), static_cast<int>(p->size()), &tris, &count), 0);
        EXPECT_EQ(tris, nullptr);
    }
}

// The pieces of a list: index runs, each followed by its first index.
std::vector<std::vector<int>> pieces_of(const std::vector<int> &list, int pieces) {
    std::vector<std::vector<int>> out;
    size_t at = 0;
    for (int p = 0; p < pieces; p++) {
        std::vector<int> piece{list[at]};
        size_t i = at + 1;
        while (list[i] != list[at])
            piece.push_back(list[i++]);
        out.push_back(piece);
        at = i + 1;
    }
    return out;
}

TEST(Cut, SquareIntoTrianglesOrWhole) {
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        int k;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {3, {{0, 1, 3}, {1, 2, 3}}},
        {4, {{0, 1, 2, 3}}},
        {9, {{0, 1, 2, 3}}},
    };
    for (const Case &c : cases) {
        GXtriangle tris[4];
        GXtriangle *p = tris;
        int count = 0;
        ASSERT_EQ(GXtriangulate_poly(square.data(), 4, &p, &count), 1);
        std::vector<int> list(4 * 4 - 8, -7);
        int pieces = 0;
        ASSERT_EQ(GXbuild_poly(4, tris, &count, c.k, list.data(), &pieces), 1);
        EXPECT_EQ(pieces_of(list, pieces), c.expected) << "k " << c.k;
    }
}

// A zig-zag comb of n points: alternately convex and reflex along the
// bottom, closed by two corners at the top.
Poly comb(int n) {
    Poly p;
    for (int i = 0; i < n - 2; i++)
        p.push_back(GRpoint{static_cast<double>(i), static_cast<double>(i % 2)});
    p.push_back(GRpoint{static_cast<double>(n - 3), 40});
    p.push_back(GRpoint{0, 40});
    return p;
}

// A star of n points (n even) alternating between two radii: no three
// points on one line, so every stage of the ear clipping has an ear.
Poly star(int n) {
    Poly p;
    for (int i = 0; i < n; i++) {
        double r = i % 2 ? 14000 : 15000, a = 2 * M_PI * i / n;
        p.push_back(GRpoint{std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    return p;
}

// Checks pieces of a polygon: each at most k vertices, each vertex of the
// polygon in some piece, the pieces' areas adding up to the polygon's.
void check_pieces(const Poly &poly, const std::vector<std::vector<int>> &pieces, int k) {
    std::set<int> seen;
    double total = 0;
    for (const auto &piece : pieces) {
        EXPECT_LE(static_cast<int>(piece.size()), k);
        EXPECT_GE(piece.size(), 3u);
        Poly pts;
        for (int i : piece) {
            seen.insert(i);
            pts.push_back(poly[i]);
        }
        total += area(pts.data(), static_cast<int>(pts.size()));
    }
    EXPECT_EQ(seen.size(), poly.size());
    EXPECT_DOUBLE_EQ(total, area(poly.data(), static_cast<int>(poly.size())));
}

TEST(Cut, SmallKFillsTheListExactlyWithoutPassingIt) {
    // k = 3 cuts every triangle off: n + 3 (n - 2) - 2 = 4n - 8 entries.
    for (int n : {5, 10, 33}) {
        Poly poly = comb(n);
        GXtriangle *tris = nullptr;
        int count = 0;
        ASSERT_EQ(GXtriangulate_poly(poly.data(), n, &tris, &count), 1);
        const int room = 4 * n - 8;
        std::vector<int> list(room + 16, -7);
        int pieces = 0;
        ASSERT_EQ(GXbuild_poly(n, tris, &count, 3, list.data(), &pieces), 1);
        EXPECT_EQ(pieces, n - 2);
        for (int i = room; i < room + 16; i++)
            EXPECT_EQ(list[i], -7) << "written past the list at " << i;
        list.resize(room);
        check_pieces(poly, pieces_of(list, pieces), 3);
        VUfree(tris);
    }
}

TEST(Cut, PiecesNeverExceedK) {
    Poly poly = comb(40);
    for (int k : {3, 4, 5, 6, 8, 13, 39}) {
        GXtriangle *tris = nullptr;
        int count = 0;
        ASSERT_EQ(GXtriangulate_poly(poly.data(), 40, &tris, &count), 1);
        std::vector<int> list(4 * 40 - 8, -7);
        int pieces = 0;
        ASSERT_EQ(GXbuild_poly(40, tris, &count, k, list.data(), &pieces), 1) << k;
        check_pieces(poly, pieces_of(list, pieces), k);
        VUfree(tris);
    }
}

TEST(Cut, RefusesBadArguments) {
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GXtriangle *tris = nullptr;
    int count = 0;
    ASSERT_EQ(GXtriangulate_poly(square.data(), 4, &tris, &count), 1);
    std::vector<int> list(8);
    int pieces = 0;
    EXPECT_EQ(GXbuild_poly(4, tris, &count, 2, list.data(), &pieces), 0);  // k below 3
    int tooMany = 5;
    EXPECT_EQ(GXbuild_poly(4, tris, &tooMany, 3, list.data(), &pieces), 0);
    tris[1].ca = 7;  // a neighbour that does not exist
    EXPECT_EQ(GXbuild_poly(4, tris, &count, 3, list.data(), &pieces), 0);
    VUfree(tris);
}

struct Drawn {
    std::vector<Poly> pieces;
    std::vector<const GRpoint *> arrays;
};

void collect(const GRpoint *points, int count, void *client) {
    auto *d = static_cast<Drawn *>(client);
    d->pieces.emplace_back(points, points + count);
    d->arrays.push_back(points);
}

TEST(DrawCut, SmallPolygonGoesThroughWhole) {
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Drawn d;
    EXPECT_EQ(GXdraw_cut_poly(square.data(), 4, 4, collect, &d), 1);
    ASSERT_EQ(d.pieces.size(), 1u);
    EXPECT_EQ(d.arrays[0], square.data());
}

TEST(DrawCut, CutsIntoPiecesOfAtMostK) {
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Drawn d;
    EXPECT_EQ(GXdraw_cut_poly(square.data(), 4, 3, collect, &d), 1);
    ASSERT_EQ(d.pieces.size(), 2u);
    EXPECT_EQ(d.pieces[0].size(), 3u);
    EXPECT_EQ(d.pieces[0][2].x, 0);  // the piece (0, 1, 3)
    EXPECT_EQ(d.pieces[0][2].y, 1);
}

TEST(DrawCut, LargePolygonBeyondTheLocalBuffers) {
    const int n = 2600;
    Poly poly = star(n);
    for (int k : {3, 16}) {
        Drawn d;
        ASSERT_EQ(GXdraw_cut_poly(poly.data(), n, k, collect, &d), 1);
        double total = 0;
        for (const Poly &piece : d.pieces) {
            EXPECT_LE(static_cast<int>(piece.size()), k);
            total += area(piece.data(), static_cast<int>(piece.size()));
        }
        EXPECT_DOUBLE_EQ(total, area(poly.data(), n));
    }
}

TEST(DrawCut, FailuresDrawNothing) {
    Poly line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    Poly square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Drawn d;
    EXPECT_EQ(GXdraw_cut_poly(line.data(), 5, 3, collect, &d), 0);
    EXPECT_EQ(GXdraw_cut_poly(square.data(), 4, 2, collect, &d), 0);
    EXPECT_TRUE(d.pieces.empty());
}

}  // namespace
