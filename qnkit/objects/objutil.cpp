/* Object utilities: visibility by layer, priority and level of detail (the
 * test every evaluation applies, installed as the uIsVisible seam), tests
 * for dynamic content, the name slot and the search by name, move points,
 * the search by area, the cache of drawings read from view files, the
 * conversion of two older forms of dynamics, stroke-font characters built
 * from line and polygon objects, and the draw-information record. Services
 * of the later subsystems are reached through VO_services; with a seam
 * null the utility does what it can without it. */
#include <cstring>
#include <unordered_set>
#include <vector>

#include "objects_internal.h"
#include "view_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_grgeom.h"
#include "qn_grvfont.h"
#include "qn_objutil.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_tables.h"
#include "qn_transform.h"

namespace {

// Bit 31 stands for all layers and bit 30 hides an object outright. The 30 bits below them,
// 0x3FFFFFFF, are the single layers, which is why VOuIsVisible swaps ALL_LAYERS for that value
// before it intersects masks.
constexpr uint32_t ALL_LAYERS = 0x80000000u;
constexpr uint32_t HIDDEN = 0x40000000u;
constexpr int DEPTH = 64;       /* nesting bound of every recursive walk */
// A pass ends after one success, so one stripping step handles at most 1000 objects of a drawing
// and cannot loop for ever on an operation that keeps reporting success.
constexpr int REPEATS = 1000;   /* bound of the repeated stripping steps */

// Both slot keys are declared on first use and checked again on each use, so a cached handle that
// has become invalid is replaced by a new declaration.
VOhandle name_key = 0;
VOhandle lod_key = 0;
// Maps a name to its drawing. The table holds a cloned key and one reference for each drawing, and
// VOuDrListClear gives both back.
VTht dr_cache = nullptr;
// Holds the names whose restore is still running, so that a drawing which contains itself is
// noticed instead of being restored again and again.
VTht dr_loading = nullptr;
// Borrowed pointer to the record made last or set by the caller; VOuDIFree clears it when that
// very record is freed.
VOuDrawInfo *di_last = nullptr;

VOhandle u_name_key()
{
    if (!name_key || !VOskValid(name_key))
        name_key = VOskDeclare("V_nameslot", 't');
    return name_key;
}

VOhandle u_lod_key()
{
    if (!lod_key || !VOskValid(lod_key))
        lod_key = VOskDeclare("QN_LOD", 'i');
    return lod_key;
}

// With the vdValid seam null the type alone decides, whereas u_is_sd answers false without its
// validity service.
bool u_is_vd(VOhandle ob)
{
    return vo_type(ob) == VO_VARDESC &&
           (!VO_services.vdValid || VO_services.vdValid(ob));
}

bool u_is_sd(VOhandle ob)
{
    return vo_type(ob) == VO_SUBDRAWING && VO_services.sdValid && VO_services.sdValid(ob);
}

VOhandle u_sd_drawing(VOhandle sd)
{
    return (u_is_sd(sd) && VO_services.sdDrGet) ? VO_services.sdDrGet(sd) : 0;
}

/* The components of an object collected by its traverse operation. */
std::vector<VOhandle> u_components(VOhandle ob)
{
    std::vector<VOhandle> out;
    VOobTraverse(
        ob,
        [](VOhandle c, intptr_t arg) -> int32_t {
            reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(c);
            return 0;
        },
        reinterpret_cast<intptr_t>(&out));
    return out;
}

/* The entries of a deque or of a drawing's object deque. */
std::vector<VOhandle> u_entries(VOhandle container)
{
    // The result is a snapshot, so callers may delete, replace or add objects in the drawing while
    // they loop over it. Deque entries count from 1; a container without a deque gives an empty
    // list.
    std::vector<VOhandle> out;
    VOhandle dq = vo_type(container) == VO_DRAWING ? VOdrGetObjectDeque(container) : container;
    if (vo_type(dq) != VO_DEQUE)
        return out;
    int32_t n = VOdqSize(dq);
    for (int32_t i = 1; i <= n; i++)
        out.push_back((VOhandle)VOdqGetEntry(dq, i));
    return out;
}

// Four types count as dynamic by themselves; any other object counts only when dynamics are
// attached to it, and never while the dyGet seam is null.
bool u_self_dynamic(VOhandle ob)
{
    switch (vo_type(ob)) {
    case VO_VARDESC: case VO_THRESHOLD: case VO_INPUT: case VO_GRAPH:
        return true;
    default:
        return VO_services.dyGet && VO_services.dyGet(ob) != 0;
    }
}

void u_clear_graph(VOhandle graph)
{
    if (vo_type(graph) != VO_GRAPH || !VO_services.dgGetDgp || !VO_services.dgDfBuffer ||
        !VO_services.bfReset)
        return;
    intptr_t dg = VO_services.dgGetDgp(graph);
    if (dg)
        VO_services.bfReset(dg, VO_services.dgDfBuffer(dg));
}

/* The walk of VOuObMatchNameSlots. */
struct MatchWalk {
    // A type of 0 accepts objects of every type.
    int32_t type;
    const char *name;
    VOhandle result;
    // Lets the walk enter each object once, which ends cycles through subdrawings and slots and
    // spares shared objects a second visit.
    std::unordered_set<VOhandle> seen;
    int depth;
};

void u_match(VOhandle ob, MatchWalk &w);

int32_t u_match_step(VOhandle c, intptr_t arg)
{
    u_match(c, *reinterpret_cast<MatchWalk *>(arg));
    return 0;
}

// Used only when the search is for VO_DYNAMIC objects: it limits the descent through components to
// these container types. Slots are searched whatever the type.
bool u_descend_for_dynamics(int t)
{
    switch (t) {
    case VO_DEQUE: case VO_DRAWING: case VO_SUBDRAWING: case VO_THRESHOLD:
    case VO_VIEWPORT: case VO_EDGE: case VO_NODE:
        return true;
    default:
        return false;
    }
}

// Tests the object itself, then walks its components, then the objects held in its slots, adding
// matches to the result deque. The depth goes up before the descent and down after it, so it
// measures nesting and not the number of objects seen.
void u_match(VOhandle ob, MatchWalk &w)
{
    if (!ob || w.depth >= DEPTH || !w.seen.insert(ob).second)
        return;
    int t = vo_type(ob);
    const char *name = VOuObGetNameSlot(ob);
    // A null name on either side matches nothing. The HasEntry test matters because the caller's
    // deque may already hold the object before the walk begins.
    if (name && w.name && VIstrcmp(name, w.name) == 0 && (w.type == 0 || t == w.type) &&
        !VOdqHasEntry(w.result, (intptr_t)ob))
        VOdqAdd(w.result, 'b', (intptr_t)ob);
    if (w.type == VO_DYNAMIC && t == VO_DYNAMIC)
        return;
    w.depth++;
    if (w.type != VO_DYNAMIC || u_descend_for_dynamics(t)) {
        // The service takes over the whole descent. Without it the plain traverse is used and the
        // drawing behind a subdrawing is visited by a separate step.
        if (VO_services.forEachSubobject) {
            VO_services.forEachSubobject(ob, u_match_step, reinterpret_cast<intptr_t>(&w));
        } else {
            VOobTraverse(ob, u_match_step, reinterpret_cast<intptr_t>(&w));
            if (VOhandle dr = u_sd_drawing(ob))
                u_match(dr, w);
        }
    }
    VOhandle st = 0;
    if (VOobGetSlotTable(ob, &st) && st) {
        int32_t n = VOstSize(st);
        for (int32_t i = 1; i <= n; i++) {
            intptr_t value = 0;
            VOhandle key = (VOhandle)VOstGetEntry(st, (VOhandle)i, &value, nullptr);
            int32_t letter = 0, count = 0;
            VOskGetType(key, &letter, &count);
            // Only slots whose key has type 'o' or 'd' are followed as object handles. The name
            // slot is declared with 't' and holds a string pointer, so it must not be walked.
            if (letter == 'o' || letter == 'd')
                u_match((VOhandle)value, w);
        }
    }
    w.depth--;
}

/* The drawing coordinates of a point object. */
bool u_point(VOhandle pt, double *p)
{
    if (!pt || !VO_services.ptGet)
        return false;
    double pixel[2] = {0, 0};
    VO_services.ptGet(pt, p, pixel);
    return true;
}

/* The average of the points of an object, integer sums truncated after
 * each addition; false when it has none. */
bool u_average_points(VOhandle ob, double *out)
{
    std::vector<VOhandle> pts;
    for (int32_t i = 1; i < 100000; i++) {
        VOhandle pt = VOobPtGet(ob, i);
        if (!pt)
            break;
        pts.push_back(pt);
    }
    size_t n = pts.size();
    // A closed polygon repeats its first point at the end, and that copy must not weigh twice. For
    // (0,0) (10,0) (10,10) (0,10) (0,0) n drops to 4 and the average is 20 / 4 = 5 on each axis;
    // with all five points it would be 20 / 5 = 4.
    if (n > 1 && vo_type(ob) == VO_POLYGON) {
        double a[2], b[2];
        if (u_point(pts.front(), a) && u_point(pts.back(), b) && a[0] == b[0] && a[1] == b[1])
            n--;
    }
    if (n == 0)
        return false;
    int64_t sx = 0, sy = 0;
    int64_t counted = 0;
    for (size_t i = 0; i < n; i++) {
        double p[2];
        if (!u_point(pts[i], p))
            continue;
        // The sum loses its fraction at each step: 1.6 and 1.6 give 1, then 2.6 cut to 2, and the
        // division by 2 yields 1.
        sx = (int64_t)((double)sx + p[0]);
        sy = (int64_t)((double)sy + p[1]);
        counted++;
    }
    if (counted == 0)
        return false;
    out[0] = (double)(sx / counted);
    out[1] = (double)(sy / counted);
    return true;
}

// For a deque the result is the average of its entries' move points. An entry without a point
// still counts, as (0, 0), and an empty deque yields (0, 0) and true. Other objects use one chosen
// point or the average of all their points.
bool u_move_point(VOhandle ob, double *point, int depth)
{
    int t = vo_type(ob);
    if (t == VO_DEQUE) {
        std::vector<VOhandle> e = u_entries(ob);
        int64_t sx = 0, sy = 0;
        for (VOhandle h : e) {
            double p[2] = {0, 0};
            if (depth < DEPTH)
                u_move_point(h, p, depth + 1);
            sx = (int64_t)((double)sx + p[0]);
            sy = (int64_t)((double)sy + p[1]);
        }
        int64_t n = (int64_t)e.size();
        point[0] = n ? (double)(sx / n) : 0.0;
        point[1] = n ? (double)(sy / n) : 0.0;
        return true;
    }
    // A 1-based point number for the types moved by one particular point; 0 sends the object to
    // u_average_points.
    int which = 0;
    switch (t) {
    case VO_ARC: case VO_ELLIPSE: which = 2; break;
    case VO_CIRCLE: case VO_SUBDRAWING: case VO_TEXT: case VO_VTEXT: case VO_SFTEXT:
        which = 1;
        break;
    default: break;
    }
    if (which)
        return u_point(VOobPtGet(ob, which), point);
    return u_average_points(ob, point);
}

void u_move(VOhandle ob, double dx, double dy, int depth)
{
    if (vo_type(ob) == VO_DEQUE) {
        if (depth < DEPTH)
            for (VOhandle h : u_entries(ob))
                u_move(h, dx, dy, depth + 1);
        return;
    }
    if (!VO_services.ptMoveFloat)
        return;
    // All points are gathered before the first one moves, so the enumeration by index sees the
    // object unchanged. They are then moved from the last to the first.
    std::vector<VOhandle> pts;
    for (int32_t i = 1; i < 100000; i++) {
        VOhandle pt = VOobPtGet(ob, i);
        if (!pt)
            break;
        pts.push_back(pt);
    }
    for (size_t i = pts.size(); i-- > 0;)
        VO_services.ptMoveFloat(pts[i], 'a', dx, dy);
}

// Adds the objects whose box meets rect to out and enters nested deques up to DEPTH. Subdrawings
// are tested as whole objects and not searched inside.
void u_in_list(VOhandle container, VOhandle xf, const double *rect, VOhandle out, int depth)
{
    for (VOhandle e : u_entries(container)) {
        // Entries with both low bits set, such as 7 or 11, are passed over before anything treats
        // them as object handles.
        if ((e & 3) == 3)
            continue;
        if (vo_type(e) == VO_DEQUE) {
            if (depth < DEPTH)
                u_in_list(e, xf, rect, out, depth + 1);
            continue;
        }
        VOhandle ob = e;
        // A threshold is represented by its current data object: that object's box is tested, and
        // it is the data object, not the threshold, that lands in the result.
        if (vo_type(e) == VO_THRESHOLD)
            ob = VO_services.ttDataGet ? VO_services.ttDataGet(e) : 0;
        if (!ob)
            continue;
        double box[4], box2[4] = {0, 0, 0, 0};
        VOobBox(ob, box, box2);
        double p1[2] = {box[0], box[1]}, p2[2] = {box[2], box[3]};
        if (xf) {
            VOxfPoint(xf, p1);
            VOxfPoint(xf, p2);
        }
        // box2 is added after the transform, so its margins are not scaled. With a transform that
        // doubles, a box 0,0 to 10,10 with margins -3,-3 and 3,3 becomes -3,-3 to 23,23.
        GRpoint c1 = {p1[0] + box2[0], p1[1] + box2[1]};
        GRpoint c2 = {p2[0] + box2[2], p2[1] + box2[3]};
        if (GXrectIntersect(&c1, &c2, rect))
            VOdqAdd(out, 't', (intptr_t)ob);
    }
}

// Hash and comparison work on the characters, not on the pointer, so a caller's own copy of a name
// finds the entry stored under the cloned key.
uint32_t u_hash(intptr_t key)
{
    return VThtstrconvert(reinterpret_cast<const char *>(key));
}

int u_compare(intptr_t stored, intptr_t key)
{
    return VIstrcmp(reinterpret_cast<const char *>(stored), reinterpret_cast<const char *>(key));
}

/* Sets an object's foreground to the current colour of a colour
 * descriptor that drives it; true when it changed. */
bool u_fix_colour(VOhandle ob)
{
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(ob, &a);
    VOhandle fg = a.foreground;
    if (!u_is_vd(fg) || !VO_services.vdType || VO_services.vdType(fg) != 'c' ||
        !VO_services.vdSvGet)
        return false;
    // A fresh attribute record is used so that only the foreground carries a value into VOobAtSet,
    // not the other attributes just read.
    VOattr set;
    VOuAtInit(&set);
    set.foreground = VO_services.vdSvGet(fg);
    VOobAtSet(ob, &set);
    return true;
}

void u_fix_colours(VOhandle dr, int depth)
{
    for (VOhandle ob : u_entries(dr)) {
        u_fix_colour(ob);
        if (depth < DEPTH)
            if (VOhandle inner = u_sd_drawing(ob))
                u_fix_colours(inner, depth + 1);
    }
}

/* One pass of a stripping step over the drawing's top objects; true when
 * some object qualified. */
template <class Fn> bool u_strip_pass(VOhandle dr, const Fn &fn)
{
    for (VOhandle ob : u_entries(dr))
        if (fn(ob))
            return true;
    return false;
}

// Each pass takes a new snapshot, because fn changes the drawing's deque. fn must return true only
// when it really changed something; otherwise the same object is taken up again until REPEATS runs
// out.
template <class Fn> void u_strip(VOhandle dr, const Fn &fn)
{
    for (int i = 0; i < REPEATS && u_strip_pass(dr, fn); i++) {
    }
}

// vdCtt hands out its table as an untyped pointer that is cast to this struct, so the order and
// widths of the fields must match the table's layout.
struct CttEntry {
    int16_t threshold;
    VOhandle colour;
};

} // namespace

void vo_util_install()
{
    VO_services.uIsVisible = VOuIsVisible;
    VO_services.uHasColorDynamics = VOuHasColorDynamics;
}

QN_BEGIN_DECLS

int32_t VOuIsVisible(VOhandle ob)
{
    // Run type 1 shows everything, hidden objects included. A null runType seam counts as 3, which
    // applies the tests below.
    int32_t runType = VO_services.runType ? VO_services.runType() : 3;
    if (runType == 1)
        return 1;
    // The current screen's masks, as its getters answer them.
    uint32_t L = vo_sc_current_masks.layer;
    int32_t P = vo_sc_current_masks.priority;
    int32_t M = (int32_t)ALL_LAYERS;
    bool hasMask = VO_services.dyGetVisMask && VO_services.dyGetVisMask(ob, &M);
    if (hasMask && ((uint32_t)M & HIDDEN))
        return 0;
    // The usual case leaves here: all layers on, priority 10 and no mask on the object. Priority
    // 10 also means that the QN_LOD slot is not consulted at all.
    if (L == ALL_LAYERS && P == 10 && !hasMask)
        return 1;
    if (L == ALL_LAYERS)
        L = 0x3FFFFFFFu;
    bool hasLod = false;
    uint32_t allowed = 0, level = 1;
    if (P != 10) {
        // Priority P permits levels 1 to P as the low P bits: P = 3 gives binary 111. Values of 32
        // and more are handled apart because a 32-bit value cannot be shifted by 32.
        allowed = P >= 32 ? 0xFFFFFFFFu : P <= 0 ? 0u : (1u << P) - 1u;
        intptr_t d = 0;
        if (VOobGetSlot(ob, u_lod_key(), &d, nullptr)) {
            hasLod = true;
            // Level d becomes bit d - 1, and values outside 2 to 31 count as level 1. At P = 3 an
            // object of level 4 has bit value 8, and 8 & 7 is 0, so it is hidden.
            level = (d >= 2 && d <= 31) ? 1u << (d - 1) : 1u;
        }
    }
    if (hasMask && ((uint32_t)M & L) == 0)
        return 0;
    // An object without the slot passes at every priority; one with the slot is hidden at priority
    // 0 or below, where no level is permitted.
    return (hasLod && !(level & allowed)) ? 0 : 1;
}

int32_t VOuIsDynamic(VOhandle ob)
{
    if (u_self_dynamic(ob))
        return 1;
    for (VOhandle c : u_components(ob))
        if (u_self_dynamic(c))
            return 1;
    return 0;
}

int32_t VOuHasColorDynamics(VOhandle ob)
{
    for (VOhandle c : u_components(ob))
        if (u_is_vd(c) && VO_services.vdType && VO_services.vdType(c) == 'c')
            return 1;
    return 0;
}

// Reaches graphs that are direct entries of the container; graphs in nested deques or subdrawings
// are left alone.
void VOuClearDgData(VOhandle ob)
{
    int t = vo_type(ob);
    if (t == VO_GRAPH) {
        u_clear_graph(ob);
    } else if (t == VO_DEQUE || t == VO_DRAWING) {
        for (VOhandle e : u_entries(ob))
            u_clear_graph(e);
    }
}

const char *VOuObGetNameSlot(VOhandle ob)
{
    intptr_t v = 0;
    if (!VOobGetSlot(ob, u_name_key(), &v, nullptr))
        return nullptr;
    return reinterpret_cast<const char *>(v);
}

int32_t VOuObSetNameSlot(VOhandle ob, const char *name)
{
    const intptr_t extra = 0;
    return VOobSetSlot(ob, u_name_key(), name, &extra);
}

int32_t VOuObDeleteNameSlot(VOhandle ob)
{
    return VOobDeleteSlot(ob, u_name_key());
}

// Returns the size of the whole result deque, not the number of new matches: with two entries
// there beforehand and three added, the answer is 5.
int32_t VOuObMatchNameSlots(VOhandle ob, int32_t type, const char *name, VOhandle result)
{
    if (vo_type(result) != VO_DEQUE)
        return 0;
    MatchWalk w{type, name, result, {}, 0};
    u_match(ob, w);
    return VOdqSize(result);
}

void VOuGetMovePt(VOhandle ob, double *point)
{
    if (!point)
        return;
    // Starts from the caller's values, and point is written only on success, so an object without
    // points leaves it unchanged.
    double p[2] = {point[0], point[1]};
    if (u_move_point(ob, p, 0)) {
        point[0] = p[0];
        point[1] = p[1];
    }
}

void VOuObMove(VOhandle ob, int32_t mode, double x, double y)
{
    double dx = x, dy = y;
    // Mode 'a' takes x, y as the target of the move point: from (30, 40) to (100, 100) the offset
    // is 70, 60. Every other mode takes x, y as the offset itself.
    if (mode == 'a') {
        double mp[2] = {0, 0};
        VOuGetMovePt(ob, mp);
        dx = x - mp[0];
        dy = y - mp[1];
    }
    u_move(ob, dx, dy, 0);
}

VOhandle VOuGetInList(VOhandle container, VOhandle xf, const double *rect)
{
    int t = vo_type(container);
    // Bad arguments are signalled, yet an empty deque still comes back, so the caller has a deque
    // to dispose of in either case.
    if ((t != VO_DEQUE && t != VO_DRAWING) || !rect) {
        VEerrsignal(VE_SEVERE, 4, "First argument must be a DRAWING or a DEQUE.", "VOuGetInList");
        return VOdqCreate(5);
    }
    int32_t size = (int32_t)u_entries(container).size();
    VOhandle out = VOdqCreate(size > 0 ? size : 1);
    u_in_list(container, xf, rect, out, 0);
    return out;
}

// Looks in the cache first, then restores the view, takes its drawing, strips the dynamics and
// stores the result. The cache keeps the reference; the caller gets none of its own and must add
// one if the drawing has to outlive VOuDrListClear.
VOhandle VOuDrRetrieve(const char *name)
{
    if (!name)
        return 0;
    if (!dr_cache)
        dr_cache = VThtcreate("VOuDrawingCache", u_hash, u_compare);
    if (!dr_loading)
        dr_loading = VThtcreate("VOuDrawingsLoading", u_hash, u_compare);
    intptr_t found = 0;
    if (VThtfind(dr_cache, (intptr_t)name, &found) && found)
        return (VOhandle)found;
    // Reached when restoring a drawing asks for the same name again further down. The inner
    // request gets 0, and the outer restore carries on.
    if (VThtfind(dr_loading, (intptr_t)name, &found)) {
        VEerrsignal(VE_WARNING, 4, "Drawing has component that references itself.",
                    "VOuDrRetrieve");
        return 0;
    }
    // The table needs a key that lives as long as the entry, hence the clone; it is freed only
    // after the entry has been removed.
    char *mark = VIstrclone(name);
    VThthninsert(dr_loading, (intptr_t)mark, 1);
    intptr_t view = VO_services.maRestore ? VO_services.maRestore(name) : 0;
    VThtremove(dr_loading, (intptr_t)name);
    VUfree(mark);
    if (!view)
        return 0;
    VOhandle dr = VO_services.mgViewDraw ? VO_services.mgViewDraw(view) : 0;
    if (dr) {
        // The reference is taken before the view goes to mrView, so the drawing stays held once
        // the view is done with.
        VOdrReference(dr);
        VOuDeleteDynamics(dr);
    }
    if (VO_services.mrView)
        VO_services.mrView(view);
    if (!dr)
        return 0;
    // Only successes are stored, so a name that failed is tried afresh at the next call.
    VThthninsert(dr_cache, (intptr_t)VIstrclone(name), (intptr_t)dr);
    return dr;
}

// Turns a drawing into a static one in a fixed order: attached dynamics, graphs, thresholds, input
// variables, then colours. Colours come last so that data objects put in place of thresholds are
// treated too.
void VOuDeleteDynamics(VOhandle dr)
{
    if (!VOdrValid(dr))
        return;
    if (VO_services.dyGet && VO_services.dyDelete)
        u_strip(dr, [](VOhandle ob) {
            if (!VO_services.dyGet(ob))
                return false;
            VO_services.dyDelete(ob);
            // Success is reported only once the dynamics are really gone, so an object that keeps
            // them lets the pass move on to the next one.
            return VO_services.dyGet(ob) == 0;
        });
    u_strip(dr, [dr](VOhandle ob) {
        return vo_type(ob) == VO_GRAPH && VOdrObDelete(dr, ob) != 0;
    });
    if (VO_services.ttGetThresh)
        u_strip(dr, [dr](VOhandle ob) {
            if (vo_type(ob) != VO_THRESHOLD)
                return false;
            double key = 0;
            VOhandle datum = 0;
            VO_services.ttGetThresh(ob, 1, &key, &datum);
            // Holds the threshold across its removal from the drawing, so that its first data
            // object, which takes its place, is still there to be added.
            VOobReference(ob);
            bool gone = VOdrObDelete(dr, ob) != 0;
            if (gone && datum)
                VOdrObAdd(dr, datum);
            VOobDereference(ob);
            return gone;
        });
    if (VO_services.inPutVarList)
        for (VOhandle ob : u_entries(dr))
            if (vo_type(ob) == VO_INPUT)
                VO_services.inPutVarList(ob, nullptr, 0);
    u_fix_colours(dr, 0);
}

void VOuDrListClear(void)
{
    if (dr_cache) {
        std::vector<std::pair<intptr_t, intptr_t>> all;
        VThttraverse(
            dr_cache,
            [](intptr_t k, intptr_t v, void *arg) {
                static_cast<std::vector<std::pair<intptr_t, intptr_t>> *>(arg)->push_back({k, v});
            },
            &all);
        // The keys are freed only after the table that refers to them is gone. dr_cache is null
        // before the first drawing is released, so nothing can look up a half-cleared cache.
        VThtdestroy(dr_cache, nullptr, nullptr);
        dr_cache = nullptr;
        for (auto &kv : all) {
            VUfree(reinterpret_cast<void *>(kv.first));
            VOdrDereference((VOhandle)kv.second);
        }
    }
    if (dr_loading) {
        VThtdestroy(dr_loading, nullptr, nullptr);
        dr_loading = nullptr;
    }
    if (VO_services.sdPoolReset)
        VO_services.sdPoolReset();
}

// Puts the first data object of the threshold in the drawing in the threshold's place, then
// attaches the threshold to new dynamics on that object. The new dynamics object is returned even
// when nothing could be converted; result is set only when the data object proves to be a
// subdrawing.
VOhandle VOuDySdConvert(VOhandle dr, VOhandle tt, VOhandle *result)
{
    VOhandle dy = VO_services.dyCreate ? VO_services.dyCreate() : 0;
    if (vo_type(tt) != VO_THRESHOLD || !VO_services.ttGetThresh || !result)
        return dy;
    double key = 0;
    VOhandle datum = 0;
    VO_services.ttGetThresh(tt, 1, &key, &datum);
    if (!u_is_sd(datum))
        return dy;
    *result = datum;
    if (VOdrValid(dr))
        VOdrObReplace(dr, tt, datum);
    if (VO_services.ttAddThresh)
        VO_services.ttAddThresh(tt, -1.0, VOobClone(datum));
    if (dy && VO_services.dyAttachData) {
        // The range stays 0 to 0 when the threshold's variable or one of the services is not
        // available.
        double lo = 0, hi = 0;
        VOhandle vd = VO_services.ttVd ? VO_services.ttVd(tt) : 0;
        intptr_t vdp = (vd && VO_services.vdGetVdp) ? VO_services.vdGetVdp(vd) : 0;
        if (vdp && VO_services.vdDrange)
            VO_services.vdDrange(vdp, &lo, &hi);
        VO_services.dyAttachData(dy, 39, tt, &lo, &hi, 0, nullptr);
    }
    if (dy && VO_services.dySet)
        VO_services.dySet(datum, dy);
    return dy;
}

// Replaces a colour descriptor used as foreground by a fixed colour plus attached dynamics with a
// threshold table. Returns 0 with the object untouched when its foreground is no descriptor or a
// needed service is null.
int32_t VOuDyCoConvert(VOhandle ob)
{
    if (!VOobValid(ob))
        return 0;
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(ob, &a);
    VOhandle old = a.foreground;
    if (!u_is_vd(old) || !VO_services.vdGetVdp || !VO_services.vdCreateLike ||
        !VO_services.ttDatCreate || !VO_services.dyCreate || !VO_services.dySet)
        return 0;
    // The old object's thresholds are read after the object lost it as its
    // colour: it is held until the conversion is done.
    VOobReference(old);
    intptr_t vdp = VO_services.vdGetVdp(old);
    double lo = 0, hi = 0;
    if (VO_services.vdDrange)
        VO_services.vdDrange(vdp, &lo, &hi);
    int32_t count = 0;
    const void *table = nullptr;
    if (VO_services.vdCtt)
        VO_services.vdCtt(vdp, &count, &table);
    const auto *ctt = static_cast<const CttEntry *>(table);
    if (!ctt)
        count = 0;
    VOhandle vd = VO_services.vdCreateLike(vdp, 'n', 0);
    if (vd && VO_services.vdSetDrange)
        VO_services.vdSetDrange(VO_services.vdGetVdp(vd), lo, hi);
    VOattr set;
    VOuAtInit(&set);
    // The object keeps the colour that the descriptor currently gives, read while the old
    // descriptor is still held.
    set.foreground = VO_services.vdSvGet ? VO_services.vdSvGet(old) : VO_UNSET_COLOR;
    VOobAtSet(ob, &set);
    VOhandle tt = VO_services.ttDatCreate(vd, 1103, count > 0 ? ctt[0].colour : 0);
    // Colours and limits are paired one step apart. Entries (10, A), (20, B), (30, C) make a table
    // that starts with A, then adds (10, B) and (20, C); the last limit, 30, is not used.
    for (int32_t i = 1; i < count && VO_services.ttAddThresh; i++)
        VO_services.ttAddThresh(tt, (double)ctt[i - 1].threshold, ctt[i].colour);
    VOobDereference(old);
    VOhandle dy = VO_services.dyCreate();
    if (VO_services.dyAttachData)
        VO_services.dyAttachData(dy, 1, tt, &lo, &hi, 0, nullptr);
    return VO_services.dySet(ob, dy);
}

VOhandle VOuCreateVTextChar(const char *fontName, int32_t character, const double *origin,
                            double scale, const VOattr *attr)
{
    VOhandle dq = VOdqCreate(4);
    if (!origin || !VO_services.ptCreate || !GRvfont(GRvfontname(fontName)))
        return dq;
    // Filled with the end mark ';', so the scan stops even where the glyph data leaves the buffer
    // unwritten.
    std::vector<char> cmd(GR_VFONT_GLYPH_MAX, ';');
    GRgetvfontchar(character, cmd.data());
    const size_t n = cmd.size();
    auto point = [&](size_t at) {
        // Glyph bytes are signed offsets from the origin: with origin 100 and scale 2, a byte of
        // -5 gives 90.
        double x = origin[0] + (int8_t)cmd[at] * scale;
        double y = origin[1] + (int8_t)cmd[at + 1] * scale;
        return VO_services.ptCreate('w', (double)vo_trunc32(x), (double)vo_trunc32(y), 0);
    };
    size_t i = 0;
    while (i < n && cmd[i] != ';') {
        char c = cmd[i];
        if (c == 'V') {
            if (i + 1 >= n)
                break;
            int32_t count = (int8_t)cmd[i + 1];
            size_t first = i + 2;
            // The whole point list must fit in the buffer before any of it is read. A count of 3
            // takes 2 + 2 * 3 = 8 bytes with its letter.
            if (count < 0 || first + 2 * (size_t)count > n)
                break;
            // The position advances before the polygon is built, so one with fewer than two points
            // is skipped as a whole and its coordinates are not read as commands.
            i = first + 2 * (size_t)count;
            if (count < 2 || !VO_services.pyCreate)
                continue;
            VOhandle py = VO_services.pyCreate(point(first), point(first + 2), attr);
            for (int32_t k = 2; py && k < count && VO_services.pyPtAdd; k++)
                VO_services.pyPtAdd(py, k, point(first + 2 * (size_t)k));
            if (py)
                VOdqAdd(dq, 'b', (intptr_t)py);
        } else if (c == 'v') {
            // A line takes five bytes: the letter and two coordinate pairs.
            if (i + 5 > n)
                break;
            if (VO_services.lnCreate) {
                VOhandle ln = VO_services.lnCreate(point(i + 1), point(i + 3), attr);
                if (ln)
                    VOdqAdd(dq, 'b', (intptr_t)ln);
            }
            i += 5;
        } else if (c == 'm' || c == 'w') {
            i += 2;
        } else {
            i++;
        }
    }
    return dq;
}

// Builds a zeroed record with the sorted drawing box, its screen box, the clip box, their visible
// overlap and the colour indexes, and makes it the last record. Release it with VOuDIFree.
VOuDrawInfo *VOuDICreate(VOhandle p1, VOhandle p2, const VOevalCtx *ctx, VOhandle ob,
                         VOhandle defaultFore, VOhandle defaultBack)
{
    auto *di = static_cast<VOuDrawInfo *>(VUmalloc(sizeof(VOuDrawInfo)));
    std::memset(di, 0, sizeof *di);
    double a[2] = {0, 0}, b[2] = {0, 0};
    u_point(p1, a);
    u_point(p2, b);
    di->box[0] = a[0];
    di->box[1] = a[1];
    di->box[2] = b[0];
    di->box[3] = b[1];
    VOuVpSort(di->box);
    VOhandle xf = ctx ? ctx->transform : 0;
    VOgGetScreenVp(p1, p2, xf, di->xbox);
    if (ctx && ctx->clip) {
        std::memcpy(di->clip, ctx->clip, sizeof di->clip);
    } else {
        int w = 0, h = 0;
        GRaspect_ratio(&w, &h);
        // Without a clip box the whole screen is used; a 640 by 480 screen gives 0,0 to 639,479,
        // the low corner being zero already.
        di->clip[2] = w - 1;
        di->clip[3] = h - 1;
    }
    // The obscuring list and the viewport are borrowed from the context and must outlive the
    // record's use. The transform is referenced instead, and VOuDIFree drops that reference.
    di->obscure = ctx ? ctx->obscure : nullptr;
    if (!VOuVpIntersect(di->xbox, di->clip, di->visible))
        VOuVpEmpty(di->visible);
    di->xf = xf ? VOxfReference(xf) : 0;
    di->viewport = ctx ? ctx->viewport : 0;
    VOhandle fore = VO_UNSET_COLOR, back = VO_UNSET_COLOR;
    if (ob) {
        VOattr attr;
        VOuAtInit(&attr);
        VOobAtGet(ob, &attr);
        fore = attr.foreground;
        back = attr.background;
    }
    // The object's own colour wins, then the caller's default; a colour that is still 0 is
    // replaced by what the colour setter returns for 0.
    if (fore == VO_UNSET_COLOR)
        fore = defaultFore;
    if (back == VO_UNSET_COLOR)
        back = defaultBack;
    if (fore == 0)
        fore = VOcoForeSet(0);
    if (back == 0)
        back = VOcoBackSet(0);
    di->fore = VOcoIndex(fore);
    di->back = VOcoIndex(back);
    di_last = di;
    return di;
}

int32_t VOuDIFree(VOuDrawInfo *di)
{
    if (!di)
        return 0;
    if (di->xf)
        VOxfDereference(di->xf);
    if (di->raster)
        GRrasfree(di->raster);
    // Keeps VOuDIGetLast from handing out a freed record.
    if (di_last == di)
        di_last = nullptr;
    VUfree(di);
    return 0;
}

VOuDrawInfo *VOuDIGetLast(void)
{
    return di_last;
}

void VOuDISetLast(VOuDrawInfo *di)
{
    di_last = di;
}

QN_END_DECLS

/* ---- Picking ---- */

namespace {

struct Pick {
    VOhandle xf;
    const double *box;
    VOhandle found;
};

/* Visited bottom first, so the last object kept is the one on top. */
int32_t pick_step(VOhandle ob, intptr_t arg)
{
    auto *p = reinterpret_cast<Pick *>(arg);
    if (VOuIsVisible(ob) && VOobIntersect(ob, p->xf, p->box))
        p->found = ob;
    return 0;
}

// Adapts pick_step to the name traverse, whose callback also receives a name; the name is not
// used.
int32_t pick_named_step(VOhandle ob, const char *, intptr_t arg)
{
    return pick_step(ob, arg);
}

} // namespace

// With any set all objects the drawing's traverse visits can be picked, otherwise only those its
// name traverse visits. Returns 0 without a drawing or transform, or when nothing visible meets
// the box.
VOhandle vo_pick_in_drawing(VOhandle drawing, VOhandle xf, const double *box, bool any)
{
    Pick p = {xf, box, 0};
    if (!drawing || !xf)
        return 0;
    if (any)
        VOdrTraverse(drawing, pick_step, reinterpret_cast<intptr_t>(&p));
    else
        VOdrNameTraverse(drawing, pick_named_step, reinterpret_cast<intptr_t>(&p));
    return p.found;
}
