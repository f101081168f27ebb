/* Graph nodes (type 31, VOno) and graph edges (type 30, VOed): the
 * application's graph inside a drawing. They draw nothing themselves and
 * hand drawing, bounds, hit tests and point access to their geometry. The
 * traversal marks each object it enters, so a walk over a graph with
 * cycles enters every node and edge once; the stream bodies enter the
 * object in the stream's table before the parts that may lead back to it,
 * so a cycle is written and read once. A geometry is never itself a node or
 * an edge: the delegation would otherwise run round a cycle for ever. Rows
 * 30 and 31 are filled at the end of this file. */
#include <cmath>
#include <cstring>
#include <vector>
#include "shapes_internal.h"
#include "qn_error.h"
#include "qn_graphnode.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_string.h"

namespace {

// An edge holds references on its two nodes and its geometry, while a node holds references on its
// edges. The two can therefore keep each other alive in a cycle, which vo_graph_unlink_all breaks.
struct Edge {
    VOheader h;          /* flags byte: 'e' */
    char *label;         /* owned, or null */
    VOhandle node1;      /* where a directed edge starts */
    VOhandle node2;
    VOhandle geometry;
    // Counts how often a traversal has entered the edge; it stays until it is set or cleared by a
    // call.
    uint32_t visit;
    uint32_t mark;       /* bit 0 */
    uint8_t direction;   /* 'd' or 'u' */
    VOhandle slots;
    VOhandle env;
};

// The edge list has exactly count slots and is reallocated for each added edge. It is null when
// count is 0, so the two fields must change together.
struct Node {
    VOheader h;          /* flags byte: 'n' */
    char *label;
    VOhandle fore;       /* as given; an unset marker stays as it is */
    VOhandle back;
    VOhandle *edges;     /* VUmalloc'd, count slots (a slot may hold 0) */
    int32_t count;
    VOhandle geometry;
    // Code that asks whether there is a rectangle tests only rect[0] >= 0, so a rectangle whose
    // first value is negative counts as none.
    double rect[4];      /* -1.0 four times: none */
    uint32_t visit;
    uint32_t mark;
    VOhandle slots;
    VOhandle env;
};

ShapeKind ed_kind = {VO_EDGE, sizeof(Edge), &edgeInitialHeapSize, "Out of EDGE heap space.",
                     nullptr, 0};
ShapeKind no_kind = {VO_NODE, sizeof(Node), &nodeInitialHeapSize, "Out of NODE heap space.",
                     nullptr, 0};

// Besides the pool check, the flags letter must match. The other edge routines get their record
// here and treat null as "not an edge".
Edge *ed_get(VOhandle h)
{
    Edge *e = sh_get<Edge>(ed_kind, h);
    return (e && e->h.flags == 'e') ? e : nullptr;
}

Node *no_get(VOhandle h)
{
    Node *n = sh_get<Node>(no_kind, h);
    return (n && n->h.flags == 'n') ? n : nullptr;
}

bool gr_is_graph(VOhandle h)
{
    return h && (VOedValid(h) || VOnoValid(h));
}

/* A geometry that may be held: none, or an object that is no node or
 * edge. Reports the refusal. */
bool gr_geometry_ok(VOhandle g, const char *routine)
{
    if (!gr_is_graph(g))
        return true;
    VEerrsignal(VE_SEVERE, 4, "A graph node or edge cannot be a geometry.", routine);
    return false;
}

// For a new object the unset marker -2 and null mean the same: no label. Otherwise the answer is a
// copy that the record owns.
char *gr_label(const char *label)
{
    return (label && label != (const char *)(intptr_t)-2) ? VIstrclone(label) : nullptr;
}

// Here the marker -2 means "leave the label alone", while null removes it.
void gr_set_label(char *&field, const char *label)
{
    if (label == (const char *)(intptr_t)-2)
        return;
    // The copy is made before the old text is freed, because the caller may pass the very pointer
    // that AtGet handed out.
    char *copy = label ? VIstrclone(label) : nullptr;
    if (field)
        VUfree(field);
    field = copy;
}

/* Stores h in field with a reference; answers the previous handle, now
 * released. */
VOhandle gr_replace(VOhandle &field, VOhandle h)
{
    VOhandle old = field;
    sh_replace(field, h);
    return old;
}

// Tells whether a colour field carries a reference. Taking and releasing must both ask this, so
// that 0 and the unset marker are stored and dropped without touching a count.
bool gr_color_held(VOhandle c)
{
    return c && sh_color_set(c);
}

void gr_no_rect(double *r)
{
    for (int i = 0; i < 4; i++)
        r[i] = -1.0;
}

/* A rectangle value as a stored 16-bit integer, truncated toward zero and
 * kept within the range. */
int16_t gr_short(double v)
{
    // For example 10.75 becomes 10 and 40000.0 becomes 32767. The -1.0 of an absent rectangle
    // becomes -1, so it is still recognised as absent when read back.
    int32_t i = vo_trunc32(v);
    return (int16_t)(i > 32767 ? 32767 : i < -32768 ? -32768 : i);
}

/* Every live record of a pool, each referenced once (release with
 * gr_release_all). */
template <class T> std::vector<VOhandle> gr_live(ShapeKind &kind, T *(*get)(VOhandle))
{
    std::vector<VOhandle> out;
    if (!kind.pool)
        return out;
    // The walk starts from -1 and ends when -1 comes back. Only handles are collected and no count
    // changes here, so a caller that may free records while using the list takes its own
    // references, as vo_graph_unlink_all does.
    for (intptr_t p = VOhpNext(kind.pool, -1); p != -1; p = VOhpNext(kind.pool, p))
        if (get((VOhandle)p))
            out.push_back((VOhandle)p);
    return out;
}

/* The geometry's share of the row, for both types. */
VOhandle gr_pt_get(VOhandle g, int32_t n)
{
    return g ? VOobPtGet(g, n) : 0;
}

void gr_box(VOhandle g, double *box, double *pixelBox)
{
    if (g) {
        VOobBox(g, box, pixelBox);
        return;
    }
    // Without a geometry both outputs are still filled in: the box by VOuVpEmpty and the pixel box
    // with zeros.
    VOuVpEmpty(box);
    for (int i = 0; i < 4; i++)
        pixelBox[i] = 0;
}

int32_t gr_xf_box(VOhandle g, VOhandle xf, double *box)
{
    if (g)
        return VOobXfBox(g, xf, box);
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    return 0;
}

/* Reads the reference of a node or edge; answers VO_SM_BODY when its body
 * follows (the found object otherwise). */
int gr_open(VOhandle stream, int type, uint8_t letter, uint32_t *saved, VOhandle *found,
            const char *routine)
{
    VOsmObRef ref = {0, 0, 0};
    *saved = VOsmObRead(stream, &ref);
    *found = 0;
    // The letter is compared only when the type is the expected one; a reference of another type
    // goes on to vo_sm_open. With the wrong letter the stream is marked damaged and *found stays
    // 0, which the callers return.
    if (ref.type == type && ref.flags != letter) {
        vo_sm_damage(stream, "Object stream damaged: a graph object of an unknown form.",
                     routine);
        return VO_SM_NONE;
    }
    return vo_sm_open(stream, *saved, ref.type, type, found, routine);
}

/* A geometry read from the stream: any object but a node or an edge. */
VOhandle gr_read_geometry(VOhandle stream, bool *ok, const char *routine)
{
    VOhandle g = vo_retrieve_typed(stream, nullptr, 0);
    // After a failure g is still returned, with *ok false, so that the caller can discard it. Only
    // a refused node or edge is discarded here, and 0 is returned for it.
    if (vo_sm_damaged(stream) || vo_sm_failed(stream))
        *ok = false;
    if (gr_is_graph(g)) {
        sh_discard(stream, {g});
        vo_sm_damage(stream, "Object stream damaged: a graph object as a geometry.", routine);
        *ok = false;
        return 0;
    }
    return g;
}

/* The slot table that always ends a node or edge body. */
void gr_read_slots(VOhandle stream, VOhandle ob, VOSetSlotTableOp setSlots, bool *ok,
                   const char *routine)
{
    VOhandle st = sh_retrieve_typed(stream, {VO_SLOTTABLE}, ok);
    if (!st)
        return;
    // A slot table has one parent object. One that already has a parent is refused instead of
    // being taken away from its owner.
    if (VOstGetParentObject(st)) {
        vo_sm_damage(stream, "Object stream damaged: a slot table belongs to another object.",
                     routine);
        *ok = false;
        return;
    }
    setSlots(ob, st);
}

} // namespace

QN_BEGIN_DECLS

/* ---- Edges -------------------------------------------------------------- */

VOhandle VOedCreate(VOhandle node1, VOhandle node2, VOhandle geometry, const VOattr *attr)
{
    // Checked before anything is held or copied, so a refusal leaves nothing to undo.
    if (!gr_geometry_ok(geometry, "VOedCreate"))
        return 0;
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    Edge rec = {};
    rec.h.type = VO_EDGE;
    rec.h.flags = 'e';
    // A direction other than 'd' or 'u', including an unset one, becomes undirected.
    rec.direction = (a->edgeDirection == 'd' || a->edgeDirection == 'u') ? a->edgeDirection : 'u';
    rec.label = gr_label(a->label);
    // Only the edge's side of the link is made here. The edge lists of the nodes do not change; a
    // caller that wants the link both ways also calls VOnoAddEdge.
    rec.node1 = sh_hold(node1);
    rec.node2 = sh_hold(node2);
    rec.geometry = sh_hold(geometry);
    VOhandle h = sh_add(ed_kind, &rec, "VOedCreate");
    // The record did not enter the pool, so the label copy and the references taken above are
    // given back here.
    if (!h) {
        if (rec.label)
            VUfree(rec.label);
        VOobDereference(rec.node1);
        VOobDereference(rec.node2);
        VOobDereference(rec.geometry);
    }
    return h;
}

int32_t VOedStatistic(int32_t which)
{
    return sh_statistic(ed_kind, which);
}

VOhandle VOedReference(VOhandle ed)
{
    if (Edge *e = ed_get(ed))
        e->h.refCount++;
    return ed;
}

void VOedDereference(VOhandle ed)
{
    Edge *e = ed_get(ed);
    if (!e || --e->h.refCount >= 1)
        return;
    /* hold the record while its parts go: a node released here may release
     * this edge once more */
    e->h.refCount = 1;
    VOhandle n1 = e->node1, n2 = e->node2, g = e->geometry;
    // The fields are cleared before the releases, so a nested release of this edge finds no parts
    // and cannot release them twice.
    e->node1 = e->node2 = e->geometry = 0;
    VOobDereference(n1);
    VOobDereference(n2);
    VOobDereference(g);
    // The record is looked up again because a nested call may already have freed it. If it is
    // still there, the hold is given up: normally 1 goes to 0 and the edge is freed, but a
    // reference taken in the meantime keeps it alive, without its nodes and geometry.
    e = ed_get(ed);
    if (!e)
        return;
    if (--e->h.refCount >= 1)
        return;
    if (e->label)
        VUfree(e->label);
    e->label = nullptr;
    // The slot table and the display environment are detached while the handle is still valid,
    // before the record goes back to the pool.
    sh_set_slot_table(ed, e->slots, 0);
    if (e->env)
        VOobClearDspEnv(ed);
    sh_release(ed_kind, e);
}

int32_t VOedRefCount(VOhandle ed)
{
    Edge *e = ed_get(ed);
    return e ? e->h.refCount : -1;
}

VOhandle VOedClone(VOhandle ed)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    a.label = e->label;
    a.edgeDirection = e->direction;
    // The nodes and the geometry are cloned, not shared. The recursion ends at the nodes, because
    // VOnoClone shares its edges instead of cloning them.
    VOhandle n1 = e->node1 ? VOobClone(e->node1) : 0;
    VOhandle n2 = e->node2 ? VOobClone(e->node2) : 0;
    VOhandle g = e->geometry ? VOobClone(e->geometry) : 0;
    VOhandle copy = VOedCreate(n1, n2, g, &a);
    // The clones belong to nobody yet when the creation fails, so they are dropped here.
    if (!copy) {
        sh_drop(n1);
        sh_drop(n2);
        sh_drop(g);
        return 0;
    }
    // The slot table is cloned last because the clone is made for a particular parent and needs
    // the handle of the copy.
    if (e->slots)
        VOedSetSlotTable(copy, VOstCloneForObject(e->slots, copy));
    return copy;
}

int32_t VOedValid(VOhandle h)
{
    return ed_get(h) ? 1 : 0;
}

int32_t VOedSave(VOhandle ed, VOhandle stream)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    VOsmObWrite(stream, ed);
    if (VOsmHasEntry(stream, ed))
        return 1;
    VOsmStrWrite(stream, e->label);
    // The edge is entered before its nodes are saved: a node that lists this edge then writes only
    // a reference to it. The order of the fields here is the order in which VOedRetrieve reads
    // them.
    int32_t entered = VOsmAddEntry(stream, ed, 0) ? 1 : 0;
    VOobSave(e->node1, stream);
    VOobSave(e->node2, stream);
    VOobSave(e->geometry, stream);
    sh_write_u8(stream, e->direction);
    VOobSave(e->slots, stream);
    return entered;
}

VOhandle VOedRetrieve(VOhandle stream)
{
    const char *routine = "VOedRetrieve";
    uint32_t saved = 0;
    VOhandle found = 0;
    if (gr_open(stream, VO_EDGE, 'e', &saved, &found, routine) != VO_SM_BODY)
        return found;
    // An empty edge is created first, so that there is a handle to enter in the stream's table;
    // the parts are attached one by one as they are read.
    VOhandle ed = VOedCreate(0, 0, 0, nullptr);
    /* entered at once as finished: its nodes may lead back to it */
    if (!vo_sm_close(stream, saved, ed) || !ed)
        return 0;
    bool ok = true;
    const char *label = VOsmStrRead(stream);
    VOattr a;
    VOuAtInit(&a);
    a.label = label;
    // Only the label is set here. The direction in the attribute record is still unset, so the
    // edge stays undirected until its byte is read further down.
    VOedAtSet(ed, &a);
    VOhandle n1 = sh_retrieve_typed(stream, {VO_NODE}, &ok);
    if (ok)
        VOedSetNode(ed, 1, n1);
    // After the first failure nothing more is read: each later part becomes 0 and is not attached.
    VOhandle n2 = ok ? sh_retrieve_typed(stream, {VO_NODE}, &ok) : 0;
    if (ok)
        VOedSetNode(ed, 2, n2);
    VOhandle g = ok ? gr_read_geometry(stream, &ok, routine) : 0;
    if (ok)
        VOedSetGeometry(ed, g);
    if (ok) {
        VOuAtInit(&a);
        // The marker keeps the label set above, so this second call changes the direction only.
        a.label = (const char *)(intptr_t)-2;
        a.edgeDirection = sh_read_u8(stream);
        VOedAtSet(ed, &a);
        gr_read_slots(stream, ed, VOedSetSlotTable, &ok, routine);
    }
    if (!ok || vo_sm_failed(stream) || vo_sm_damaged(stream)) {
        /* a part read before the stream failed is not yet attached (a
         * geometry read up to the end of the data): the stream releases it */
        sh_discard(stream, {ed, n1, n2, g});
        return 0;
    }
    return ed;
}

int32_t VOedTraverse(VOhandle ed, VOtraverseFn fn, intptr_t arg)
{
    Edge *e = ed_get(ed);
    // A marked edge is left at once, which ends the walk in a cyclic graph. The marks stay after
    // the walk, so VOedClearMark and VOnoClearMark must run before the next full one.
    if (!e || !fn || (e->mark & 1))
        return 0;
    e->mark |= 1;
    e->visit++;
    // The parts are copied to locals because a callback may change or release the edge.
    VOhandle n1 = e->node1, n2 = e->node2, g = e->geometry;
    // A directed edge leads only to node2, an undirected one to both ends. The node on the side
    // the walk came from is already marked and returns immediately.
    if (e->direction == 'u' && n1 && fn(n1, arg))
        return 1;
    if (n2 && fn(n2, arg))
        return 1;
    return (g && fn(g, arg)) ? 1 : 0;
}

int32_t VOedAtGet(VOhandle ed, VOattr *attr)
{
    VOuAtInit(attr);
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    // This is the edge's own text, not a copy. It is valid until the label is replaced or the edge
    // is freed.
    attr->label = e->label;
    attr->edgeDirection = e->direction;
    return 1;
}

int32_t VOedAtSet(VOhandle ed, const VOattr *attr)
{
    Edge *e = ed_get(ed);
    if (!e || !attr)
        return 0;
    if (attr->edgeDirection != VO_UNSET_BYTE)
        e->direction = attr->edgeDirection;
    gr_set_label(e->label, attr->label);
    return 1;
}

VOhandle VOedPtGet(VOhandle ed, int32_t n)
{
    Edge *e = ed_get(ed);
    return e ? gr_pt_get(e->geometry, n) : 0;
}

void VOedPtSet(VOhandle ed, int32_t n, VOhandle pt)
{
    Edge *e = ed_get(ed);
    if (e && e->geometry && pt)
        VOobPtSet(e->geometry, n, pt);
}

void VOedBox(VOhandle ed, double *box, double *pixelBox)
{
    Edge *e = ed_get(ed);
    gr_box(e ? e->geometry : 0, box, pixelBox);
}

int32_t VOedXfBox(VOhandle ed, VOhandle xf, double *box)
{
    Edge *e = ed_get(ed);
    return gr_xf_box(e ? e->geometry : 0, xf, box);
}

int32_t VOedXformBox(VOhandle ed, VOhandle xf, double *box)
{
    Edge *e = ed_get(ed);
    return (e && e->geometry && VOobXformBox(e->geometry, xf, box)) ? 1 : 0;
}

int32_t VOedIntersect(VOhandle ed, VOhandle xf, const double *rect)
{
    Edge *e = ed_get(ed);
    return (e && e->geometry && VOobIntersect(e->geometry, xf, rect)) ? 1 : 0;
}

int32_t VOedEval(VOhandle ed, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    // The geometry is evaluated with a null function; the one passed to this routine is not used.
    // An edge without a geometry still answers 1.
    if (e->geometry)
        VOobEval(e->geometry, mode, ctx, nullptr);
    return 1;
}

VOhandle VOedGetSlotTable(VOhandle ed)
{
    Edge *e = ed_get(ed);
    return e ? e->slots : 0;
}

int32_t VOedSetSlotTable(VOhandle ed, VOhandle st)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    sh_set_slot_table(ed, e->slots, st);
    return 1;
}

VOhandle VOedDspEnv(VOhandle ed, const VOhandle *env)
{
    Edge *e = ed_get(ed);
    return e ? sh_dspenv(e->env, env) : 0;
}

VOhandle VOedGetNode(VOhandle ed, int32_t n)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    // Index 0 asks for the number of nodes, which is 2 for an edge, and comes back in the handle
    // type; 1 and 2 give the nodes themselves.
    return n == 0 ? 2 : n == 1 ? e->node1 : n == 2 ? e->node2 : 0;
}

VOhandle VOedSetNode(VOhandle ed, int32_t n, VOhandle node)
{
    Edge *e = ed_get(ed);
    if (!e || (n != 1 && n != 2))
        return 0;
    // The answer is the previous node, whose reference has already been given up, so it may no
    // longer be a live object. The edge lists of the old and the new node are not touched.
    return gr_replace(n == 1 ? e->node1 : e->node2, node);
}

VOhandle VOedGetGeometry(VOhandle ed)
{
    Edge *e = ed_get(ed);
    return e ? e->geometry : 0;
}

VOhandle VOedSetGeometry(VOhandle ed, VOhandle geometry)
{
    Edge *e = ed_get(ed);
    // An answer of 0 can mean a refused geometry or simply that there was none before.
    if (!e || !gr_geometry_ok(geometry, "VOedSetGeometry"))
        return 0;
    return gr_replace(e->geometry, geometry);
}

uint32_t VOedGetVisit(VOhandle ed)
{
    Edge *e = ed_get(ed);
    return e ? e->visit : 0;
}

uint32_t VOedSetVisit(VOhandle ed, uint32_t value)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    uint32_t old = e->visit;
    e->visit = value;
    return old;
}

void VOedClearVisit(void)
{
    // Reaches every live edge in the pool, not only those of one drawing.
    for (VOhandle h : gr_live(ed_kind, ed_get))
        ed_get(h)->visit = 0;
}

int32_t VOedGetMark(VOhandle ed)
{
    Edge *e = ed_get(ed);
    return e ? (int32_t)(e->mark & 1) : 0;
}

int32_t VOedSetMark(VOhandle ed, int32_t on)
{
    Edge *e = ed_get(ed);
    if (!e)
        return 0;
    int32_t old = (int32_t)(e->mark & 1);
    if (on)
        e->mark |= 1;
    else
        e->mark &= ~1u;
    return old;
}

void VOedClearMark(void)
{
    for (VOhandle h : gr_live(ed_kind, ed_get))
        ed_get(h)->mark &= ~1u;
}

/* ---- Nodes -------------------------------------------------------------- */

VOhandle VOnoCreate(VOhandle edge1, VOhandle edge2, VOhandle geometry, const VOattr *attr)
{
    if (!gr_geometry_ok(geometry, "VOnoCreate"))
        return 0;
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    Node rec = {};
    rec.h.type = VO_NODE;
    rec.h.flags = 'n';
    // Only edges that are given get a slot: with edge1 0 and edge2 set, count is 1 and edge2
    // becomes the first edge.
    int32_t count = (edge1 ? 1 : 0) + (edge2 ? 1 : 0);
    if (count) {
        rec.edges = (VOhandle *)VUmalloc(sizeof(VOhandle) * (size_t)count);
        int32_t i = 0;
        for (VOhandle e : {edge1, edge2})
            if (e)
                rec.edges[i++] = sh_hold(e);
        rec.count = count;
    }
    rec.geometry = sh_hold(geometry);
    // A real colour object is shared by reference; 0 and the unset marker are stored as they are.
    rec.fore = gr_color_held(a->foreground) ? sh_hold(a->foreground) : a->foreground;
    rec.back = gr_color_held(a->background) ? sh_hold(a->background) : a->background;
    rec.label = gr_label(a->label);
    // The data attribute points to four doubles, which are copied into the record. Null or the
    // marker -2 means no rectangle.
    const void *r = a->data;
    if (r && r != (const void *)(intptr_t)-2)
        memcpy(rec.rect, r, sizeof rec.rect);
    else
        gr_no_rect(rec.rect);
    VOhandle h = sh_add(no_kind, &rec, "VOnoCreate");
    // Everything held above is given back, with the same colour test that decided whether a
    // reference was taken.
    if (!h) {
        for (int32_t i = 0; i < rec.count; i++)
            VOobDereference(rec.edges[i]);
        if (rec.edges)
            VUfree(rec.edges);
        if (rec.label)
            VUfree(rec.label);
        VOobDereference(rec.geometry);
        if (gr_color_held(rec.fore))
            VOobDereference(rec.fore);
        if (gr_color_held(rec.back))
            VOobDereference(rec.back);
    }
    return h;
}

int32_t VOnoStatistic(int32_t which)
{
    return sh_statistic(no_kind, which);
}

VOhandle VOnoReference(VOhandle no)
{
    if (Node *n = no_get(no))
        n->h.refCount++;
    return no;
}

void VOnoDereference(VOhandle no)
{
    Node *n = no_get(no);
    if (!n || --n->h.refCount >= 1)
        return;
    /* hold the record while its edges go: an edge released here may
     * release this node once more */
    n->h.refCount = 1;
    VOhandle *edges = n->edges;
    int32_t count = n->count;
    // The list is taken off the record before its edges are released. A nested release of this
    // node, or a VOnoDelEdge on it, then sees an empty list and not one that is half released.
    n->edges = nullptr;
    n->count = 0;
    VOhandle g = n->geometry, fore = n->fore, back = n->back;
    n->geometry = n->fore = n->back = 0;
    for (int32_t i = 0; i < count; i++)
        VOobDereference(edges[i]);
    if (edges)
        VUfree(edges);
    VOobDereference(g);
    if (gr_color_held(fore))
        VOobDereference(fore);
    if (gr_color_held(back))
        VOobDereference(back);
    // Looked up again for the same reason as in VOedDereference: the record may be gone, or
    // someone may have taken a new reference.
    n = no_get(no);
    if (!n || --n->h.refCount >= 1)
        return;
    if (n->edges) {
        /* edges added while the old ones were released */
        for (int32_t i = 0; i < n->count; i++)
            VOobDereference(n->edges[i]);
        VUfree(n->edges);
        n->edges = nullptr;
    }
    if (n->label)
        VUfree(n->label);
    n->label = nullptr;
    sh_set_slot_table(no, n->slots, 0);
    if (n->env)
        VOobClearDspEnv(no);
    sh_release(no_kind, n);
}

int32_t VOnoRefCount(VOhandle no)
{
    Node *n = no_get(no);
    return n ? n->h.refCount : -1;
}

VOhandle VOnoClone(VOhandle no)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    // Real colours are cloned, while 0 and the unset marker are copied as values.
    a.foreground = gr_color_held(n->fore) ? VOobClone(n->fore) : n->fore;
    a.background = gr_color_held(n->back) ? VOobClone(n->back) : n->back;
    a.label = n->label;
    a.data = n->rect[0] >= 0 ? n->rect : nullptr;
    VOhandle g = n->geometry ? VOobClone(n->geometry) : 0;
    // The edges are shared by reference. VOnoCreate has two edge parameters, so the copy gets at
    // most the first two of the list.
    VOhandle copy = VOnoCreate(n->count > 0 ? n->edges[0] : 0, n->count > 1 ? n->edges[1] : 0, g, &a);
    if (!copy) {
        sh_drop(g);
        if (gr_color_held(a.foreground))
            sh_drop(a.foreground);
        if (gr_color_held(a.background))
            sh_drop(a.background);
        return 0;
    }
    if (n->slots)
        VOnoSetSlotTable(copy, VOstCloneForObject(n->slots, copy));
    return copy;
}

int32_t VOnoValid(VOhandle h)
{
    return no_get(h) ? 1 : 0;
}

int32_t VOnoSave(VOhandle no, VOhandle stream)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    VOsmObWrite(stream, no);
    if (VOsmHasEntry(stream, no))
        return 1;
    VOsmStrWrite(stream, n->label);
    // The count goes ahead of the edges because VOnoRetrieve needs it to know how many references
    // follow the rectangle.
    vo_write_i32(stream, n->count);
    // A colour that is not an object is saved as 0, so an unset marker does not come back from the
    // stream as unset.
    VOobSave(gr_color_held(n->fore) ? n->fore : 0, stream);
    VOobSave(gr_color_held(n->back) ? n->back : 0, stream);
    VOobSave(n->geometry, stream);
    // The rectangle takes four 16-bit integers, so fractions are lost in a saved drawing.
    for (double v : n->rect)
        sh_write_i16(stream, gr_short(v));
    // Entered after the colours and the geometry but before the edges, since an edge saves its
    // nodes and would otherwise come back here with the body still unfinished.
    int32_t entered = VOsmAddEntry(stream, no, 0) ? 1 : 0;
    /* a copy: saving an edge cannot change the list, but stay safe */
    std::vector<VOhandle> edges(n->edges, n->edges + n->count);
    for (VOhandle e : edges)
        VOobSave(e, stream);
    VOobSave(n->slots, stream);
    return entered;
}

VOhandle VOnoRetrieve(VOhandle stream)
{
    const char *routine = "VOnoRetrieve";
    uint32_t saved = 0;
    VOhandle found = 0;
    if (gr_open(stream, VO_NODE, 'n', &saved, &found, routine) != VO_SM_BODY)
        return found;
    bool ok = true;
    const char *text = VOsmStrRead(stream);
    std::vector<char> label;
    // The text is copied, with its closing null, because it is used only after several more reads
    // from the same stream.
    if (text)
        label.assign(text, text + strlen(text) + 1);
    int32_t count = vo_read_i32(stream);
    // The count comes from the data, so it is checked for a negative value and against what the
    // stream can hold before the loop below relies on it.
    if (vo_sm_failed(stream) || count < 0 || !vo_sm_can_hold(stream, count, 1, routine)) {
        if (count < 0)
            vo_sm_damage(stream, "Object stream damaged: a negative edge count.", routine);
        vo_sm_close(stream, saved, 0);
        return 0;
    }
    VOhandle fore = sh_read_color(stream, &ok);
    VOhandle back = sh_read_color(stream, &ok);
    VOhandle g = ok ? gr_read_geometry(stream, &ok, routine) : 0;
    double rect[4];
    for (double &v : rect)
        v = sh_read_i16(stream);
    VOhandle no = 0;
    // Unlike an edge, the node is created only after its leading parts are read. That is possible
    // because the part that leads back to it, the edge list, comes last.
    if (ok && !vo_sm_failed(stream)) {
        VOattr a;
        VOuAtInit(&a);
        a.foreground = fore;
        a.background = back;
        a.label = text ? label.data() : nullptr;
        a.data = rect[0] >= 0 ? rect : nullptr;
        no = VOnoCreate(0, 0, g, &a);
    }
    if (!no) {
        // Without a node nothing owns the parts that were read, so they are discarded one by one.
        // After a successful creation they go with the node.
        sh_discard(stream, {fore, back, g});
        vo_sm_close(stream, saved, 0);
        return 0;
    }
    /* entered at once as finished: its edges lead back to it */
    if (!vo_sm_close(stream, saved, no))
        return 0;
    // Each edge is inserted at position i, the current end of the list, so the saved order is
    // kept.
    for (int32_t i = 0; i < count && ok; i++) {
        VOhandle e = sh_retrieve_typed(stream, {VO_EDGE}, &ok);
        if (ok)
            VOnoAddEdge(no, i, e);
    }
    if (ok)
        gr_read_slots(stream, no, VOnoSetSlotTable, &ok, routine);
    if (!ok || vo_sm_failed(stream) || vo_sm_damaged(stream)) {
        sh_discard(stream, {no});
        return 0;
    }
    return no;
}

int32_t VOnoTraverse(VOhandle no, VOtraverseFn fn, intptr_t arg)
{
    Node *n = no_get(no);
    if (!n || !fn || n->mark == 1)
        return 0;
    n->mark = 1;
    n->visit++;
    /* the callbacks may change the list */
    std::vector<VOhandle> edges(n->edges, n->edges + n->count);
    // Held colours and the geometry come first, and a non-zero answer for one of them ends the
    // walk of this node.
    for (VOhandle part : {n->fore, n->back, n->geometry})
        if (part && sh_color_set(part) && fn(part, arg))
            return 1;
    int32_t result = 0;
    for (VOhandle e : edges) {
        // The copied list holds no references, so an edge freed by an earlier callback is noticed
        // here and skipped.
        Edge *rec = ed_get(e);
        if (!rec)
            continue;
        // A directed edge is entered only from its node1: with an edge from A to B, a walk
        // starting at B does not reach A through it. A non-zero answer is remembered, but the
        // remaining edges are still visited.
        if ((rec->direction == 'u' || rec->node1 == no) && fn(e, arg))
            result = 1;
    }
    return result;
}

int32_t VOnoAtGet(VOhandle no, VOattr *attr)
{
    VOuAtInit(attr);
    Node *n = no_get(no);
    if (!n)
        return 0;
    attr->label = n->label;
    attr->foreground = n->fore;
    attr->background = n->back;
    // Points into the record itself, so it follows later changes and ends with the node.
    attr->data = n->rect[0] >= 0 ? n->rect : nullptr;
    return 1;
}

int32_t VOnoAtSet(VOhandle no, const VOattr *attr)
{
    Node *n = no_get(no);
    if (!n || !attr)
        return 0;
    for (VOhandle Node::*field : {&Node::fore, &Node::back}) {
        VOhandle given = field == &Node::fore ? attr->foreground : attr->background;
        if (given == VO_UNSET_COLOR)
            continue;
        // The node gets its own clone of a given colour, unlike VOnoCreate, which shares the
        // caller's object. An unset field was skipped above and keeps its old colour.
        VOhandle copy = gr_color_held(given) ? sh_hold(VOobClone(given)) : given;
        VOhandle old = n->*field;
        n->*field = copy;
        if (gr_color_held(old))
            VOobDereference(old);
    }
    gr_set_label(n->label, attr->label);
    // The marker -2 leaves the rectangle alone, null removes it, and another pointer is read as
    // four doubles.
    if (attr->data != (void *)(intptr_t)-2) {
        if (attr->data)
            memcpy(n->rect, attr->data, sizeof n->rect);
        else
            gr_no_rect(n->rect);
    }
    return 1;
}

VOhandle VOnoPtGet(VOhandle no, int32_t n)
{
    Node *r = no_get(no);
    return r ? gr_pt_get(r->geometry, n) : 0;
}

void VOnoPtSet(VOhandle no, int32_t n, VOhandle pt)
{
    Node *r = no_get(no);
    if (r && r->geometry)
        VOobPtSet(r->geometry, n, pt);
}

void VOnoBox(VOhandle no, double *box, double *pixelBox)
{
    Node *n = no_get(no);
    gr_box(n ? n->geometry : 0, box, pixelBox);
}

int32_t VOnoXfBox(VOhandle no, VOhandle xf, double *box)
{
    Node *n = no_get(no);
    return gr_xf_box(n ? n->geometry : 0, xf, box);
}

int32_t VOnoXformBox(VOhandle no, VOhandle xf, double *box)
{
    Node *n = no_get(no);
    return (n && n->geometry && VOobXformBox(n->geometry, xf, box)) ? 1 : 0;
}

int32_t VOnoIntersect(VOhandle no, VOhandle xf, const double *rect)
{
    Node *n = no_get(no);
    return (n && n->geometry && VOobIntersect(n->geometry, xf, rect)) ? 1 : 0;
}

int32_t VOnoEval(VOhandle no, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    /* a point as geometry only places the node */
    if (n->geometry && VOobType(n->geometry) != VO_POINT)
        VOobEval(n->geometry, mode, ctx, nullptr);
    return 1;
}

VOhandle VOnoGetSlotTable(VOhandle no)
{
    Node *n = no_get(no);
    return n ? n->slots : 0;
}

int32_t VOnoSetSlotTable(VOhandle no, VOhandle st)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    sh_set_slot_table(no, n->slots, st);
    return 1;
}

VOhandle VOnoDspEnv(VOhandle no, const VOhandle *env)
{
    Node *n = no_get(no);
    return n ? sh_dspenv(n->env, env) : 0;
}

VOhandle VOnoGetEdge(VOhandle no, int32_t i)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    // Index 0 asks for the number of edges, returned in the handle type. The edges themselves are
    // numbered from 1, and an index outside the list gives 0.
    if (i == 0)
        return (VOhandle)n->count;
    return (i >= 1 && i <= n->count) ? n->edges[i - 1] : 0;
}

VOhandle VOnoSetEdge(VOhandle no, int32_t i, VOhandle edge)
{
    Node *n = no_get(no);
    if (!n || i < 1 || i > n->count)
        return 0;
    // Replaces one slot and leaves count as it is; storing 0 leaves an empty slot, not a shorter
    // list.
    return gr_replace(n->edges[i - 1], edge);
}

VOhandle VOnoAddEdge(VOhandle no, int32_t position, VOhandle edge)
{
    Node *n = no_get(no);
    // The position is the number of edges that stay in front of the new one, from 0 to count,
    // while the other edge routines count from 1.
    if (!n || position < 0 || position > n->count)
        return 0;
    VOhandle *list = (VOhandle *)VUmalloc(sizeof(VOhandle) * ((size_t)n->count + 1));
    for (int32_t i = 0; i < position; i++)
        list[i] = n->edges[i];
    list[position] = sh_hold(edge);
    // The rest moves up by one: inserting C at position 1 of A, B gives A, C, B. The old handles
    // move with their references, so only the new edge is held.
    for (int32_t i = position; i < n->count; i++)
        list[i + 1] = n->edges[i];
    if (n->edges)
        VUfree(n->edges);
    n->edges = list;
    n->count++;
    return edge;
}

void VOnoDelEdge(VOhandle no, int32_t i)
{
    Node *n = no_get(no);
    if (!n || i < 1 || i > n->count)
        return;
    VOhandle gone = n->edges[i - 1];
    // Closes the gap: removing edge 2 of A, B, C moves C to the second slot. The array keeps its
    // size until the last edge goes and it is freed.
    for (int32_t k = i; k < n->count; k++)
        n->edges[k - 1] = n->edges[k];
    if (--n->count == 0) {
        VUfree(n->edges);
        n->edges = nullptr;
    }
    // Released last, when the list is consistent again, because freeing the edge may release its
    // nodes and so come back to this one.
    VOobDereference(gone);
}

VOhandle VOnoGetGeometry(VOhandle no)
{
    Node *n = no_get(no);
    return n ? n->geometry : 0;
}

VOhandle VOnoSetGeometry(VOhandle no, VOhandle geometry)
{
    Node *n = no_get(no);
    if (!n || !gr_geometry_ok(geometry, "VOnoSetGeometry"))
        return 0;
    return gr_replace(n->geometry, geometry);
}

uint32_t VOnoGetVisit(VOhandle no)
{
    Node *n = no_get(no);
    return n ? n->visit : 0;
}

uint32_t VOnoSetVisit(VOhandle no, uint32_t value)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    uint32_t old = n->visit;
    n->visit = value;
    return old;
}

void VOnoClearVisit(void)
{
    for (VOhandle h : gr_live(no_kind, no_get))
        no_get(h)->visit = 0;
}

uint32_t VOnoGetMark(VOhandle no)
{
    Node *n = no_get(no);
    return n ? n->mark : 0;
}

uint32_t VOnoSetMark(VOhandle no, int32_t on)
{
    Node *n = no_get(no);
    if (!n)
        return 0;
    uint32_t old = n->mark;
    // A node's mark is stored as exactly 0 or 1, which the comparison with 1 in VOnoTraverse
    // relies on.
    n->mark = on ? 1 : 0;
    return old;
}

void VOnoClearMark(void)
{
    for (VOhandle h : gr_live(no_kind, no_get))
        no_get(h)->mark = 0;
}

QN_END_DECLS

void vo_graph_unlink_all()
{
    std::vector<VOhandle> edges = gr_live(ed_kind, ed_get);
    // Each edge is held first, because cutting one edge can free a node, and that node releases
    // edges that are still waiting in this list.
    for (VOhandle e : edges)
        VOedReference(e);
    for (VOhandle e : edges) {
        // Cutting both ends removes the references from edges to nodes, and with them each cycle
        // of nodes and edges. The nodes' references to their edges remain.
        VOedSetNode(e, 1, 0);
        VOedSetNode(e, 2, 0);
    }
    // Gives up the temporary hold; an edge that nothing else refers to is freed here.
    for (VOhandle e : edges)
        VOedDereference(e);
}

namespace {

const ShapeRow ed_row = {
    VOedDereference,   /* dereference */
    nullptr,           /* destroy */
    VOedReference,     /* reference */
    VOedRefCount,      /* refcount */
    VOedClone,         /* clone */
    VOedValid,         /* valid */
    VOedRetrieve,      /* retrieve */
    VOedSave,          /* save */
    VOedTraverse,      /* test */
    VOedAtGet,         /* AtGet */
    VOedAtSet,         /* AtSet */
    VOedPtGet,         /* PtGet */
    VOedPtSet,         /* PtSet */
    VOedBox,           /* Box */
    VOedXfBox,         /* XfBox */
    VOedXformBox,      /* XformBox */
    VOedIntersect,     /* intersect */
    VOedEval,          /* eval */
    VOedGetSlotTable,  /* GetSlotTable */
    VOedSetSlotTable,  /* SetSlotTable */
    VOedDspEnv,        /* DspEnv */
};

const ShapeRow no_row = {
    VOnoDereference,   /* dereference */
    nullptr,           /* destroy */
    VOnoReference,     /* reference */
    VOnoRefCount,      /* refcount */
    VOnoClone,         /* clone */
    VOnoValid,         /* valid */
    VOnoRetrieve,      /* retrieve */
    VOnoSave,          /* save */
    VOnoTraverse,      /* test */
    VOnoAtGet,         /* AtGet */
    VOnoAtSet,         /* AtSet */
    VOnoPtGet,         /* PtGet */
    VOnoPtSet,         /* PtSet */
    VOnoBox,           /* Box */
    VOnoXfBox,         /* XfBox */
    VOnoXformBox,      /* XformBox */
    VOnoIntersect,     /* intersect */
    VOnoEval,          /* eval */
    VOnoGetSlotTable,  /* GetSlotTable */
    VOnoSetSlotTable,  /* SetSlotTable */
    VOnoDspEnv,        /* DspEnv */
};

} // namespace

void vo_graph_install()
{
    sh_install(VO_EDGE, ed_row);
    sh_install(VO_NODE, no_row);
}

namespace {
// Initialising this constant runs the installation, so both rows are in place once this file's
// static objects are set up.
[[maybe_unused]] const bool graph_installed = (vo_graph_install(), true);
}
