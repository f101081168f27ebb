// The update shifts an object's working points to its initial points moved
// by a whole (tx, ty). One to four plain points take a short way; the answer
// must be what the general loop gives: the same calls with a third pair
// whose working point is null (skipped) go through that loop (five pairs
// always do), so both are
// run on fresh points and compared, for shifts that wrap the 16-bit
// coordinates, shifts at the edges of the int32 range, points that are
// both an initial and a working point, and points that are not plain.
#include <cstdint>
#include <string>
#include <vector>
#include "shapes_fixture.h"
#include "qn_point.h"
#include "qnkit/shapes/point_internal.h"

using namespace shtest;

namespace {

struct Pos {
    double x, y;
    bool operator==(const Pos &o) const { return x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &o, const Pos &p) {
    return o << "(" << p.x << ", " << p.y << ")";
}

Pos pos_of(VOhandle pt) {
    double d[2] = {0, 0};
    VOptGet(pt, d, nullptr);
    return {d[0], d[1]};
}

// How the pairs are made: plain points, or one of them extended.
enum class Kind { Plain, FloatFrom, FloatTo, Alias, Same, NullTo, Chain };

class HeldShiftTest : public ShapesTest {
protected:
    VOhandle held(VOhandle h) {
        VOobReference(h);
        held_.push_back(h);
        return h;
    }
    // Makes n pairs of the given kind (fresh points every call) and shifts
    // them; extra adds a null third working point, which sends the call
    // through the general loop. Answers the working points' positions.
    std::vector<Pos> run(int32_t n, Kind kind, int32_t tx, int32_t ty, bool extra) {
        VOhandle from[5] = {0, 0, 0, 0, 0}, to[5] = {0, 0, 0, 0, 0};
        const double fx[4] = {32767, -12, 0, -32768}, fy[4] = {-32768, 345, 1, 32767};
        for (int32_t i = 0; i < n; i++) {
            from[i] = held_point(fx[i], fy[i]);
            to[i] = held_point(1000 + i, 2000 + i);
        }
        VOhandle ref = held_point(5, 6);
        switch (kind) {
        case Kind::Plain: break;
        case Kind::FloatFrom: from[0] = held(VOptFCreate('w', 2.75f, -3.25f, 0)); break;
        case Kind::FloatTo: to[n - 1] = held(VOptCreate('w', 7, 8, ref)); break;
        case Kind::Alias: if (n >= 2) to[0] = from[n - 1]; break;  // read before it moves
        case Kind::Same: to[0] = from[0]; break;                // left as it is
        case Kind::NullTo: to[n - 1] = 0; break;
        case Kind::Chain:  // each working point another's initial point
            if (n >= 2)
                for (int32_t i = 0; i < n; i++)
                    to[i] = from[(i + 1) % n];
            break;
        }
        vo_pt_held_shift_n(from, to, extra ? n + 1 : n, tx, ty);
        std::vector<Pos> out;
        for (int32_t i = 0; i < n; i++) {
            out.push_back(to[i] ? pos_of(to[i]) : Pos{-1, -1});
            out.push_back(pos_of(from[i]));
        }
        return out;
    }
};

TEST_F(HeldShiftTest, ShortWayMatchesTheGeneralLoop) {
    const int32_t safe = INT32_MAX - 32767;
    const int32_t shifts[] = {0, 1, -1, 7, -40000, 40000, 65536, -65537, safe - 1, safe,
                              -(safe - 1), -safe, INT32_MAX, INT32_MIN, INT32_MAX - 1};
    const Kind kinds[] = {Kind::Plain, Kind::FloatFrom, Kind::FloatTo, Kind::Alias,
                          Kind::Same, Kind::NullTo, Kind::Chain};
    for (int32_t n = 1; n <= 4; n++)
        for (Kind kind : kinds)
            for (int32_t tx : shifts)
                for (int32_t ty : {0, -3, 40000, INT32_MIN, safe}) {
                    std::vector<Pos> fast = run(n, kind, tx, ty, false);
                    std::vector<Pos> general = run(n, kind, tx, ty, true);
                    EXPECT_EQ(fast, general) << "n " << n << " kind " << (int)kind << " tx " << tx
                                             << " ty " << ty;
                    // Every case makes its own points: release them as it goes.
                    for (VOhandle h : held_)
                        VOobDereference(h);
                    held_.clear();
                }
}

// The values themselves, for plain points: a shift wraps in 16 bits.
TEST_F(HeldShiftTest, PlainPointsMoveByTheShift) {
    struct Case {
        int32_t tx, ty;
        Pos first, second;
    } cases[] = {
        {0, 0, {32767, -32768}, {-12, 345}},
        {1, -1, {-32768, 32767}, {-11, 344}},
        {-40000, 40000, {-7233, 7232}, {25524, -25191}},
        {65536, -65536, {32767, -32768}, {-12, 345}},
    };
    for (const Case &c : cases) {
        VOhandle from[2] = {held_point(32767, -32768), held_point(-12, 345)};
        VOhandle to[2] = {held_point(0, 0), held_point(0, 0)};
        vo_pt_held_shift_n(from, to, 2, c.tx, c.ty);
        EXPECT_EQ(pos_of(to[0]), c.first) << c.tx << ", " << c.ty;
        EXPECT_EQ(pos_of(to[1]), c.second) << c.tx << ", " << c.ty;
        EXPECT_EQ(pos_of(from[0]), (Pos{32767, -32768}));
        // Shifted again from the same initial points: no drift.
        vo_pt_held_shift_n(from, to, 2, c.tx, c.ty);
        EXPECT_EQ(pos_of(to[1]), c.second);
        VOhandle one[1] = {to[1]};
        VOhandle start[1] = {from[1]};
        vo_pt_held_shift_n(start, one, 1, 3, 4);
        EXPECT_EQ(pos_of(to[1]), (Pos{-9, 349}));
    }
}

}  // namespace
