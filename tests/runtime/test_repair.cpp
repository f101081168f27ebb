// The repair list: how queued boxes merge by the object that made them,
// how the list grows and empties, and the redraw of the objects that meet
// the queued regions, in drawing order, inside each region.
#include "dyeval_fixture.h"

#include "qn_deque.h"

using namespace dytest;

namespace {

class Repair : public DyEvalFixture {
protected:
public:
    struct Region {
        double box[4];
        VOhandle ob;
    };
    // The active regions in list order.
    static std::vector<Region> active() {
        std::vector<Region> out;
        for (int32_t i = 0; i < dy_repair_count(); i++) {
            Region r;
            if (dy_repair_region(i, r.box, &r.ob) == 1)
                out.push_back(r);
        }
        return out;
    }
};

std::string text_of(const std::vector<Repair::Region> &v) {
    std::string s;
    for (const Repair::Region &r : v) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "[%g %g %g %g: %u] ", r.box[0], r.box[1], r.box[2], r.box[3],
                      r.ob);
        s += buf;
    }
    return s;
}

// Boxes queued one after the other, with the regions left active. The
// objects are plain numbers: the list never looks at them.
TEST_F(Repair, QueuedBoxesMerge) {
    constexpr VOhandle A = 0x100, B = 0x200;
    struct Add {
        VOhandle ob;
        double box[4];
    };
    struct Row {
        const char *name;
        std::vector<Add> adds;
        std::vector<Region> left;
    } rows[] = {
        {"apart", {{A, {0, 0, 10, 10}}, {B, {20, 0, 30, 10}}},
         {{{0, 0, 10, 10}, A}, {{20, 0, 30, 10}, B}}},
        {"overlapping, same object: one region covering both",
         {{A, {0, 0, 10, 10}}, {A, {5, 5, 20, 15}}}, {{{0, 0, 20, 15}, A}}},
        {"inside a region of another object: nothing added, the region shared",
         {{A, {0, 0, 10, 10}}, {B, {2, 2, 8, 8}}}, {{{0, 0, 10, 10}, 0}}},
        {"inside its own region: nothing changes",
         {{A, {0, 0, 10, 10}}, {A, {2, 2, 8, 8}}}, {{{0, 0, 10, 10}, A}}},
        {"covering its own region", {{A, {2, 2, 8, 8}}, {A, {0, 0, 10, 10}}},
         {{{0, 0, 10, 10}, A}}},
        {"covering another object's region", {{A, {2, 2, 8, 8}}, {B, {0, 0, 10, 10}}},
         {{{0, 0, 10, 10}, 0}}},
        {"overlapping another object's region: both kept and shared",
         {{A, {0, 0, 10, 10}}, {B, {5, 5, 20, 15}}},
         {{{0, 0, 10, 10}, 0}, {{5, 5, 20, 15}, 0}}},
        {"a union that reaches a further region of the object takes it in",
         {{A, {0, 0, 10, 10}}, {A, {30, 0, 40, 10}}, {A, {8, 0, 32, 5}}},
         {{{0, 0, 40, 10}, A}}},
        {"corners given in any order", {{A, {10, 10, 0, 0}}}, {{{0, 0, 10, 10}, A}}},
        {"touching edges meet", {{A, {0, 0, 10, 10}}, {A, {10, 0, 20, 10}}},
         {{{0, 0, 20, 10}, A}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        VOobDyCleanup();
        for (const Add &a : r.adds)
            VOUdyAddRepairRegion(a.ob, a.box);
        EXPECT_EQ(text_of(active()), text_of(r.left));
    }
}

TEST_F(Repair, ListGrowsAndEmpties) {
    EXPECT_EQ(dy_repair_capacity(), 0);
    for (int i = 0; i < 50; i++) {
        double box[4] = {i * 10.0, 0, i * 10.0 + 5, 5};
        VOUdyAddRepairRegion(0x100, box);
    }
    EXPECT_EQ(dy_repair_capacity(), 50);
    double box[4] = {1000, 0, 1005, 5};
    VOUdyAddRepairRegion(0x100, box);
    EXPECT_EQ(dy_repair_count(), 51);
    EXPECT_EQ(dy_repair_capacity(), 100);
    double last[4];
    EXPECT_EQ(dy_repair_region(50, last, nullptr), 1);
    EXPECT_EQ(last[0], 1000);

    VOUdyRepairObjects(vp_);  // nothing in the drawing to redraw
    EXPECT_EQ(dy_repair_count(), 0);
    EXPECT_EQ(dy_repair_capacity(), 100) << "the array is kept";
    double again[4] = {7, 7, 9, 9};
    VOUdyAddRepairRegion(0x200, again);
    VOhandle ob = 0;
    EXPECT_EQ(dy_repair_region(0, box, &ob), 1);
    EXPECT_EQ(ob, 0x200u);
    EXPECT_EQ(dy_repair_count(), 1);

    VOobDyCleanup();
    EXPECT_EQ(dy_repair_count(), 0);
    EXPECT_EQ(dy_repair_capacity(), 0);
    EXPECT_EQ(dy_repair_region(0, box, &ob), -1);
}

// Three objects stacked bottom (1) to top (3), each drawn in colour id;
// drawing (x, y) is screen (x + 319, y + 239). A region queued for one
// object is repaired by every object meeting it, in drawing order; the
// object that made it is skipped until an object before it drew there.
TEST_F(Repair, RedrawInDrawingOrder) {
    ASSERT_EQ(screen_box(0, 0, 0, 0), "319,239 319,239");
    struct Row {
        const char *name;
        int cause;                  // the object (1..3) queuing the region, 0 none
        double region[4];           // screen
        std::vector<int32_t> redrawn;
        std::string ops;
    } rows[] = {
        {"made by the middle object", 2, {329, 249, 349, 269}, {1, 2, 3},
         "C1 | R 329,249 349,269 | C2 | R 329,249 339,259 | C3 | R 339,259 349,269"},
        {"made by the bottom object: skipped, nobody drew there before it", 1,
         {329, 249, 349, 269}, {2, 3}, "C2 | R 329,249 339,259 | C3 | R 339,259 349,269"},
        {"made by the top object: every object meets it", 3, {339, 259, 349, 269}, {1, 2, 3},
         "C1 | R 339,259 349,269 | C2 | R 339,259 339,259 | C3 | R 339,259 349,269"},
        {"meeting only the bottom object", 0, {300, 200, 310, 210}, {1},
         "C1 | R 300,200 310,210"},
        {"outside every object", 0, {0, 0, 5, 5}, {}, ""},
    };
    VOhandle obs[4] = {0, add_rec(-50, -50, 50, 50, 1), add_rec(0, 0, 20, 20, 2),
                       add_rec(20, 20, 40, 40, 3)};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        seen().clear();
        log_device();
        VOUdyAddRepairRegion(obs[r.cause], r.region);
        VOUdyRepairObjects(vp_);
        std::vector<int32_t> redrawn;
        for (const Seen &s : seen()) {
            EXPECT_EQ(s.mode, 4);
            redrawn.push_back(s.id);
        }
        EXPECT_EQ(redrawn, r.redrawn);
        EXPECT_EQ(joined(devlog()), r.ops);
        EXPECT_EQ(dy_repair_count(), 0);
    }
}

// An object lying wholly inside a region it was redrawn in is not redrawn
// for the later regions; an object only partly inside is.
TEST_F(Repair, ObjectInsideARegionIsRedrawnOnce) {
    add_rec(0, 0, 10, 10, 1);   // screen 319,239 329,249
    add_rec(5, 0, 40, 10, 2);   // screen 324,239 359,249
    double big[4] = {300, 200, 335, 260}, right[4] = {325, 240, 345, 242};
    VOUdyAddRepairRegion(0x100, big);
    VOUdyAddRepairRegion(0x200, right);
    ASSERT_EQ(active().size(), 2u);
    VOUdyRepairObjects(vp_);
    EXPECT_EQ(modes_of(1), (std::vector<int32_t>{4}));
    EXPECT_EQ(modes_of(2), (std::vector<int32_t>{4, 4}));
}

// Objects inside nested deques of the drawing are walked too, in order.
TEST_F(Repair, NestedDequesAreWalked) {
    add_rec(0, 0, 10, 10, 1);
    VOhandle inner = VOdqCreate(2);
    VOdqAdd(inner, 't', (intptr_t)rec_make(0, 0, 10, 10, 2));
    VOhandle deeper = VOdqCreate(1);
    VOdqAdd(deeper, 't', (intptr_t)rec_make(0, 0, 10, 10, 3));
    VOdqAdd(inner, 't', (intptr_t)deeper);
    VOdqAdd(VOdrGetObjectDeque(dr_), 't', (intptr_t)inner);
    add_rec(0, 0, 10, 10, 4);
    double region[4] = {320, 240, 325, 245};
    VOUdyAddRepairRegion(0, region);
    VOUdyRepairObjects(vp_);
    std::vector<int32_t> order;
    for (const Seen &s : seen())
        order.push_back(s.id);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
