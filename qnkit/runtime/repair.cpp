/* The dynamics' repair list: screen boxes damaged by erasing in the back
 * colour, merged by the object that made them, and redrawn in drawing order
 * when a viewport has evaluated its drawing (VOvpEval calls the repair). */
#include "dyeval_internal.h"
#include <cstring>
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_viewport.h"
#include "qnkit/objects/objects_internal.h"

namespace {

struct RepairRegion {
    double box[4];      /* screen coordinates, sorted */
    VOhandle object;    /* the object that caused it, 0 when shared */
    uint8_t active;     /* 0 once merged into another region */
};

struct RepairList {
    RepairRegion *regions = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    bool running = false;
};

RepairList repairs;

constexpr int32_t FIRST_CAPACITY = 50;
constexpr int NESTING_LIMIT = 100;   /* deques inside deques */

/* Makes room for one more region: the first 50, then twice as many. */
void make_room()
{
    if (repairs.count < repairs.capacity)
        return;
    int32_t capacity = repairs.capacity ? repairs.capacity * 2 : FIRST_CAPACITY;
    repairs.regions = static_cast<RepairRegion *>(
        VUrealloc(repairs.regions, sizeof(RepairRegion) * (size_t)capacity));
    repairs.capacity = capacity;
}

/* 1 when box a lies within box b. */
bool within(const double *a, const double *b)
{
    return a[0] >= b[0] && a[1] >= b[1] && a[2] <= b[2] && a[3] <= b[3];
}

struct Walk {
    VOhandle viewport;
    VOhandle xf;
    int depth;
};

int32_t repair_object(VOhandle ob, intptr_t arg);

/* Redraws one object inside every region it meets that it did not cause
 * itself; a deque is walked instead, bottom first. */
void repair_one(VOhandle ob, Walk &w)
{
    if (vo_type(ob) == VO_DEQUE) {
        if (w.depth >= NESTING_LIMIT)
            return;
        w.depth++;
        VOdqTraverse(ob, repair_object, reinterpret_cast<intptr_t>(&w));
        w.depth--;
        return;
    }
    double box[4];
    if (const double *env = VOobGetBoxDspEnv(ob))
        std::memcpy(box, env, sizeof box);
    else if (!VOobXformBox(ob, w.xf, box))
        return;
    /* Regions added by the redraws below are seen too; the array may move
     * under them, so each region is read again by its index. */
    for (int32_t i = 0; i < repairs.count; i++) {
        RepairRegion &r = repairs.regions[i];
        double cut[4];
        if (!r.active || r.object == ob || !VOuVpIntersect(r.box, box, cut))
            continue;
        double area[4];
        std::memcpy(area, r.box, sizeof area);
        r.object = 0;
        VOvpFastEvalObject(w.viewport, ob, 4, area, nullptr, 1);
        if (within(box, repairs.regions[i].box))
            break;
    }
}

int32_t repair_object(VOhandle ob, intptr_t arg)
{
    repair_one(ob, *reinterpret_cast<Walk *>(arg));
    return 0;
}

} // namespace

int32_t dy_repair_count()
{
    return repairs.count;
}

int32_t dy_repair_capacity()
{
    return repairs.capacity;
}

int32_t dy_repair_region(int32_t i, double *box, VOhandle *ob)
{
    if (i < 0 || i >= repairs.count)
        return -1;
    const RepairRegion &r = repairs.regions[i];
    if (box)
        std::memcpy(box, r.box, sizeof r.box);
    if (ob)
        *ob = r.object;
    return r.active;
}

QN_BEGIN_DECLS

void VOUdyAddRepairRegion(VOhandle ob, const double *box)
{
    if (!box)
        return;
    double b[4];
    std::memcpy(b, box, sizeof b);
    VOuVpSort(b);
restart:
    for (int32_t i = 0; i < repairs.count; i++) {
        RepairRegion &r = repairs.regions[i];
        double cut[4];
        if (!r.active || !VOuVpIntersect(b, r.box, cut))
            continue;
        if (within(b, r.box)) {
            if (r.object != ob)
                r.object = 0;
            return;
        }
        if (within(r.box, b)) {
            r.active = 0;
            if (r.object != ob)
                ob = 0;
            goto restart;
        }
        if (r.object == ob) {
            r.active = 0;
            VOuVpUnion(b, r.box);
            goto restart;
        }
        r.object = 0;
        ob = 0;
    }
    make_room();
    RepairRegion &n = repairs.regions[repairs.count++];
    std::memcpy(n.box, b, sizeof b);
    n.object = ob;
    n.active = 1;
}

void VOUdyRepairObjects(VOhandle vp)
{
    if (repairs.count == 0 || repairs.running)
        return;
    repairs.running = true;
    Walk w = {vp, VOvpXfGet(vp, 3), 0};
    VOhandle dr = VOvpDrGet(vp);
    VOhandle dq = dr ? VOdrGetObjectDeque(dr) : 0;
    if (dq)
        VOdqTraverse(dq, repair_object, reinterpret_cast<intptr_t>(&w));
    repairs.running = false;
    repairs.count = 0;
}

void VOobDyCleanup(void)
{
    if (repairs.regions)
        VUfree(repairs.regions);
    repairs.regions = nullptr;
    repairs.count = 0;
    repairs.capacity = 0;
    repairs.running = false;
}

QN_END_DECLS
