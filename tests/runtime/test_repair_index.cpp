// The repair list looks long lists up through a grid index. These tests run
// the same boxes once with the index off (every region walked) and once with
// it always on, and expect the same list after every box queued and the
// same redraws, in the same order and inside the same areas, after every
// repair: merges, shared regions, boxes on cell borders, boxes far out or
// not finite, wide boxes and lists that are emptied and filled again.
#include "dyeval_fixture.h"

#include <cmath>
#include <limits>
#include <random>

#include "qn_deque.h"

// The list length from which the index is used (repair.cpp).
extern int32_t dy_repair_index_from;

using namespace dytest;

namespace {

// Every region of the list, inactive ones too, as text.
std::string whole_list()
{
    std::string s;
    for (int32_t i = 0; i < dy_repair_count(); i++) {
        double b[4];
        VOhandle ob = 0;
        int32_t active = dy_repair_region(i, b, &ob);
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d[%.17g %.17g %.17g %.17g: %u]\n", active, b[0], b[1],
                      b[2], b[3], ob);
        s += buf;
    }
    return s;
}

struct Add {
    VOhandle ob;
    double box[4];
};

// Restores the index threshold on leaving.
struct IndexFrom {
    int32_t saved = dy_repair_index_from;
    explicit IndexFrom(int32_t v) { dy_repair_index_from = v; }
    ~IndexFrom() { dy_repair_index_from = saved; }
};

constexpr int32_t OFF = std::numeric_limits<int32_t>::max();
constexpr int32_t ALWAYS = 1;

// Boxes of a few objects around a 400 x 300 area: small ones that often
// overlap (same object: merged; another: shared), ones on multiples of 32
// (the cell size) and touching each other's edges, and now and then a
// wide, far-out, unsorted or not finite box.
std::vector<Add> random_adds(uint32_t seed, int n, const std::vector<VOhandle> &obs)
{
    std::mt19937 rng(seed);
    auto pick = [&](int k) { return (int)(rng() % (uint32_t)k); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Add> adds;
    for (int i = 0; i < n; i++) {
        Add a;
        a.ob = obs[(size_t)pick((int)obs.size())];
        double x = pick(400), y = pick(300);
        double w = 1 + pick(40), h = 1 + pick(30);
        switch (pick(20)) {
        case 0:  // on cell borders
            x = 32.0 * pick(12), y = 32.0 * pick(9), w = 32.0 * (1 + pick(2)), h = 32;
            break;
        case 1:  // wide: more cells than one filed box may span
            w = 600 + pick(600), h = 500 + pick(300), x = -100, y = -100;
            break;
        case 2:  // far out
            x = pick(2) ? 5e9 : -5e9;
            break;
        case 3:  // given unsorted: sorted when queued
            x += w, w = -w;
            break;
        case 4:  // not finite
            a.box[0] = x, a.box[1] = y, a.box[2] = pick(2) ? nan : inf, a.box[3] = y + h;
            adds.push_back(a);
            continue;
        case 5:  // fractional edges
            x += 0.25 * pick(4), w += 0.5;
            break;
        default:
            break;
        }
        a.box[0] = x, a.box[1] = y, a.box[2] = x + w, a.box[3] = y + h;
        adds.push_back(a);
    }
    return adds;
}

class RepairIndex : public DyEvalFixture {
protected:
    // The list after each box queued.
    std::vector<std::string> queue_all(const std::vector<Add> &adds)
    {
        std::vector<std::string> states;
        for (const Add &a : adds) {
            VOUdyAddRepairRegion(a.ob, a.box);
            states.push_back(whole_list());
        }
        return states;
    }
    // The redraws of a repair of the queued boxes: who drew, in which
    // mode, and what reached the device.
    std::string repair_all(const std::vector<Add> &adds)
    {
        seen().clear();
        log_device();
        for (const Add &a : adds)
            VOUdyAddRepairRegion(a.ob, a.box);
        VOUdyRepairObjects(vp_);
        std::string s;
        for (const Seen &r : seen())
            s += std::to_string(r.id) + ":" + std::to_string(r.mode) + " ";
        s += "\n" + joined(devlog());
        EXPECT_EQ(dy_repair_count(), 0);
        return s;
    }
};

// Queuing: the list after every box is the same with the index as without,
// over several rounds of the list emptied and filled again.
TEST_F(RepairIndex, QueuingGivesTheSameList)
{
    const std::vector<VOhandle> obs = {0, 0x100, 0x200, 0x300};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Add> adds = random_adds(seed, 300, obs);
        std::vector<std::vector<std::string>> runs;
        for (int32_t from : {OFF, ALWAYS, 24}) {
            IndexFrom set(from);
            std::vector<Add> order = adds;
            std::vector<std::string> states;
            for (int round = 0; round < 3; round++) {
                std::vector<std::string> part = queue_all(order);
                states.insert(states.end(), part.begin(), part.end());
                VOUdyRepairObjects(vp_);  // empties the list (the drawing is empty)
                ASSERT_EQ(dy_repair_count(), 0);
                std::reverse(order.begin(), order.end());
            }
            runs.push_back(states);
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t i = 0; i < runs[0].size(); i++) {
            ASSERT_EQ(runs[1][i], runs[0][i]) << "index always on, after box " << i;
            ASSERT_EQ(runs[2][i], runs[0][i]) << "index from 24, after box " << i;
        }
        VOobDyCleanup();
    }
}

// A box meeting a region only at an edge or a corner that lies on a cell
// border still meets it, and one just beside it does not.
TEST_F(RepairIndex, EdgesOnCellBordersMeet)
{
    IndexFrom set(ALWAYS);
    double first[4] = {0, 0, 32, 32};
    VOUdyAddRepairRegion(0x100, first);
    struct Row {
        const char *name;
        double box[4];
        VOhandle left;  // the first region's object afterwards
    } rows[] = {
        {"beside, one unit off", {33, 0, 64, 32}, 0x100},
        {"corner to corner", {32, 32, 64, 64}, 0},
        {"edge to edge", {-32, 0, 0, 32}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        double box[4];
        std::memcpy(box, r.box, sizeof box);
        VOUdyAddRepairRegion(0x200, box);
        VOhandle ob = 1;
        ASSERT_EQ(dy_repair_region(0, nullptr, &ob), 1);
        EXPECT_EQ(ob, r.left);
    }
}

// Repairing: objects all over the drawing, some in a nested deque, some
// lying wholly inside a region, give the same redraws with the index as
// without, round after round.
TEST_F(RepairIndex, RepairGivesTheSameRedraws)
{
    std::mt19937 rng(7);
    auto pick = [&](int k) { return (double)(rng() % (uint32_t)k); };
    std::vector<VOhandle> obs = {0};
    VOhandle inner = VOdqCreate(4);
    for (int i = 1; i <= 60; i++) {
        // Drawing (x, y) is screen (x + 319, y + 239).
        double x = pick(400) - 319, y = pick(300) - 239;
        double w = 1 + pick(50), h = 1 + pick(40);
        VOhandle ob;
        if (i % 10 == 5) {
            ob = rec_make(x, y, x + w, y + h, i);
            VOdqAdd(inner, 't', (intptr_t)ob);
            if (i == 45)
                VOdqAdd(VOdrGetObjectDeque(dr_), 't', (intptr_t)inner);
        } else {
            ob = add_rec(x, y, x + w, y + h, i);
        }
        obs.push_back(ob);
    }
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Add> adds = random_adds(seed, 80, obs);
        std::string plain, indexed, from24;
        {
            IndexFrom set(OFF);
            plain = repair_all(adds);
        }
        {
            IndexFrom set(ALWAYS);
            indexed = repair_all(adds);
        }
        {
            IndexFrom set(24);
            from24 = repair_all(adds);
        }
        EXPECT_NE(plain.find("C"), std::string::npos) << "the boxes met no object";
        EXPECT_EQ(indexed, plain);
        EXPECT_EQ(from24, plain);
    }
}

}  // namespace
