/* The dynamics' repair list: screen boxes damaged by erasing in the back
 * colour, merged by the object that made them, and redrawn in drawing order
 * when a viewport has evaluated its drawing (VOvpEval calls the repair). */
#include "dyeval_internal.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_viewport.h"
#include "qnkit/objects/objects_internal.h"

/* The list length from which the regions are looked up through the grid
 * index (tests set it to compare the two ways). */
int32_t dy_repair_index_from = 24;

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

/* A grid index over the regions of the list, so that adding a box and
 * repairing an object look only at the regions near the box instead of at
 * every region (a frame of many erased objects queues one region each).
 * Region boxes never change once queued, so a region is filed once, in
 * every grid cell its box touches. Boxes that are not plain (a coordinate
 * that is not finite or very far out, or a box spanning too many cells)
 * are kept on a list that every query looks at. A query box that is not
 * plain, or not sorted, falls back to the walk over the whole list. The
 * regions a query gives are every region that can meet the box, in list
 * order, so the result is the same as the walk over the whole list. The
 * index is used only once the list holds dy_repair_index_from regions;
 * below that the walk is cheaper. */
constexpr double CELL = 32.0;
constexpr double FAR_OUT = 1e9;
constexpr int64_t MAX_CELLS = 256;   /* cells one filed box may span */

struct CellSpan {
    int64_t x0, y0, x1, y1;
};

struct RepairIndex {
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;
    std::vector<int32_t> wide;      /* regions that are not filed in cells */
    int32_t filed = 0;              /* regions 0..filed-1 are in the index */
    std::vector<uint32_t> stamp;    /* per region: the query that took it */
    uint32_t query = 0;
};

RepairIndex index_;

uint64_t cell_key(int64_t cx, int64_t cy)
{
    return ((uint64_t)(uint32_t)(int32_t)cx << 32) | (uint32_t)(int32_t)cy;
}

/* The cells of a sorted, finite, not far-out box; false for any other. */
bool span_of(const double *b, CellSpan &s)
{
    for (int k = 0; k < 4; k++)
        if (!std::isfinite(b[k]) || std::fabs(b[k]) > FAR_OUT)
            return false;
    if (b[0] > b[2] || b[1] > b[3])
        return false;
    s.x0 = (int64_t)std::floor(b[0] / CELL);
    s.y0 = (int64_t)std::floor(b[1] / CELL);
    s.x1 = (int64_t)std::floor(b[2] / CELL);
    s.y1 = (int64_t)std::floor(b[3] / CELL);
    return true;
}

int64_t cells_in(const CellSpan &s)
{
    return (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1);
}

/* Empties the index; the cells' arrays are kept for the next frame, which
 * mostly files its regions in the same cells, unless there are many. */
void index_clear()
{
    if (index_.cells.size() > 4096) {
        index_.cells.clear();
    } else {
        for (auto &cell : index_.cells)
            cell.second.clear();
    }
    index_.wide.clear();
    index_.filed = 0;
}

/* Files the regions queued since the last call. */
void index_catch_up()
{
    for (; index_.filed < repairs.count; index_.filed++) {
        int32_t i = index_.filed;
        CellSpan s;
        if (!span_of(repairs.regions[i].box, s) || cells_in(s) > MAX_CELLS) {
            index_.wide.push_back(i);
            continue;
        }
        for (int64_t cx = s.x0; cx <= s.x1; cx++)
            for (int64_t cy = s.y0; cy <= s.y1; cy++)
                index_.cells[cell_key(cx, cy)].push_back(i);
    }
}

/* The regions that may meet box, in list order, into out; false when the
 * caller has to walk the whole list instead. */
bool index_query(const double *box, std::vector<int32_t> &out)
{
    out.clear();
    if (repairs.count < dy_repair_index_from)
        return false;
    CellSpan s;
    if (!span_of(box, s) || cells_in(s) > MAX_CELLS)
        return false;
    index_catch_up();
    if (index_.stamp.size() < (size_t)repairs.count)
        index_.stamp.resize((size_t)repairs.capacity, 0);
    if (++index_.query == 0) {  /* the stamps wrapped: start them again */
        std::fill(index_.stamp.begin(), index_.stamp.end(), 0);
        index_.query = 1;
    }
    auto take = [&](int32_t i) {
        if (index_.stamp[(size_t)i] != index_.query) {
            index_.stamp[(size_t)i] = index_.query;
            out.push_back(i);
        }
    };
    /* A region merged into another never counts again: it is dropped
     * from the cells met on the way, so that they hold the active ones. */
    auto gather = [&](std::vector<int32_t> &cell) {
        size_t kept = 0;
        for (int32_t i : cell) {
            if (!repairs.regions[i].active)
                continue;
            cell[kept++] = i;
            take(i);
        }
        cell.resize(kept);
    };
    for (int64_t cx = s.x0; cx <= s.x1; cx++)
        for (int64_t cy = s.y0; cy <= s.y1; cy++) {
            auto it = index_.cells.find(cell_key(cx, cy));
            if (it != index_.cells.end())
                gather(it->second);
        }
    gather(index_.wide);
    std::sort(out.begin(), out.end());
    return true;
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
    auto visit = [&](int32_t i) {
        RepairRegion &r = repairs.regions[i];
        double cut[4];
        if (!r.active || r.object == ob || !VOuVpIntersect(r.box, box, cut))
            return false;
        double area[4];
        std::memcpy(area, r.box, sizeof area);
        r.object = 0;
        VOvpFastEvalObject(w.viewport, ob, 4, area, nullptr, 1);
        return within(box, repairs.regions[i].box);
    };
    static std::vector<int32_t> near;
    int32_t from = 0;
    if (index_query(box, near)) {
        /* Regions queued by the redraws come after every region found,
         * so they are walked after them, as in the walk over the list. */
        from = repairs.count;
        for (int32_t i : near)
            if (visit(i))
                return;
    }
    for (int32_t i = from; i < repairs.count; i++)
        if (visit(i))
            return;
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
    static std::vector<int32_t> near;
restart:
    bool indexed = index_query(b, near);
    int32_t found = indexed ? (int32_t)near.size() : repairs.count;
    for (int32_t k = 0; k < found; k++) {
        RepairRegion &r = repairs.regions[indexed ? near[(size_t)k] : k];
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
    index_clear();
}

void VOobDyCleanup(void)
{
    if (repairs.regions)
        VUfree(repairs.regions);
    repairs.regions = nullptr;
    repairs.count = 0;
    repairs.capacity = 0;
    repairs.running = false;
    index_clear();
    index_.stamp.clear();
    index_.stamp.shrink_to_fit();
    index_.cells = {};
}

QN_END_DECLS
