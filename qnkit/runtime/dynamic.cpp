/* Dynamic objects (type 37, VOdy): the record, its actions and the states
 * of the objects attached to it, the support matrix of the object types,
 * the copy and the stored form, the "V_Dyn_Key" and "V_Visibility_Mask"
 * slots of objects, and the object model's dynamics seams. The update of
 * the kinds is in dyupdate.cpp, the evaluation in dyeval.cpp. */
#include "dynamic_internal.h"
#include <cstring>
#include "runtime_internal.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_graphbody.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_select.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

namespace {

// The pool behind this kind may not exist yet, so code that walks it, as dy_collect_unattached
// does, tests for null first. Single records are reached by handle through dy_get, which checks
// the handle against this kind.
ShapeKind dy_kind = {VO_DYNAMIC, sizeof(DyObject), &dyInitialHeapSize,
                     "Out of DYNAMIC OBJECT heap space.", nullptr, 0};

/* Index of QNSAVEDYNSTATE in the configuration values. */
constexpr int kSaveDynState = 57;

// Asked on both sides of the stored form: VOdySave writes 0 for an object that is off when the
// setting is off, and read_body ignores a stored 1 when it is off. An off state therefore survives
// a save and a load only with the setting on both times. A missing entry counts as off.
bool save_dyn_state()
{
    const auto *v = static_cast<const uint8_t *>(VUconfigOut[kSaveDynState]);
    return v && *v;
}

/* A slot key that survives the forgetting of key names at shutdown: the
 * handle is kept while the key still has its name. Key names go only all
 * at once, which bumps vo_sk_names_serial, so the name is looked at again
 * only after that (and not on every slot lookup of the update pass). */
struct CachedKey {
    VOhandle key;
    uint32_t serial;
};

// With an unchanged serial the key is returned without a look at its name. When the serial has
// moved, a key that still has its name is kept and just stamped again, and one without a name is
// declared anew. If the declaration gives no key, the null key makes the next call try again.
VOhandle cached_key(CachedKey &cache, const char *name, int32_t letter)
{
    if (cache.key && cache.serial == vo_sk_names_serial)
        return cache.key;
    if (!cache.key || !VOskGetKeyName(cache.key))
        cache.key = VOskDeclare(name, letter);
    cache.serial = cache.key ? vo_sk_names_serial : 0;
    return cache.key;
}

CachedKey dyn_key_cache, vis_key_cache;

VOhandle vis_key()
{
    return cached_key(vis_key_cache, "V_Visibility_Mask", 'i');
}

/* ---- Kinds ---- */

constexpr uint64_t K(int k)
{
    // The shift is defined for 0 to 63 only. The constant tables stay in that range, and
    // dy_kind_supported refuses other kinds before it shifts.
    return 1ull << k;
}
// Both ends are included: KR(6, 9) sets bits 6, 7, 8 and 9, which is 0x3C0.
constexpr uint64_t KR(int a, int b)
{
    uint64_t m = 0;
    for (int k = a; k <= b; k++)
        m |= K(k);
    return m;
}

// The common set of arcs, circles, rectangles, ellipses and polygons; arcs add kind 10 and
// polygons kind 11. A bit changed here changes what all five of these types accept.
constexpr uint64_t kFilled = K(1) | K(2) | K(3) | K(4) | K(5) | K(27) | KR(30, 38) | KR(40, 43) |
                             K(45) | K(46);

struct Support {
    int type;
    uint64_t kinds;
};

/* What each object type accepts. */
constexpr Support support_rows[] = {
    {VO_ARC, kFilled | K(10)},
    {VO_CIRCLE, kFilled},
    {VO_RECTANGLE, kFilled},
    {VO_ELLIPSE, kFilled},
    {VO_POLYGON, kFilled | K(11)},
    {VO_LINE, K(1) | K(3) | K(4) | KR(30, 38) | K(45) | K(46)},
    {VO_IMAGE, K(1) | K(2) | KR(30, 38) | K(45)},
    {VO_ICON, K(1) | K(2) | K(7) | KR(31, 38) | K(45)},
    {VO_SUBDRAWING, K(1) | KR(30, 38) | K(39) | K(45) | K(46)},
    {VO_TEXT, K(1) | K(2) | KR(6, 9) | KR(31, 35) | K(44) | K(45) | K(46)},
    {VO_VTEXT, K(1) | K(6) | K(7) | KR(13, 18) | KR(30, 38) | K(44) | K(45) | K(46)},
    {VO_SFTEXT, K(1) | K(6) | K(7) | KR(13, 16) | KR(30, 38) | K(44) | K(45) | K(46)},
    {35, K(1) | K(2) | KR(30, 38) | K(45) | K(46)},
    {40, K(1) | K(2) | KR(30, 38) | K(45) | K(46)},
};

/* The kinds each type code accepts, indexed by the code (the first row
 * of a type in support_rows decides). */
struct SupportIndex {
    // Type codes without a row keep 0, so dy_kind_supported refuses every kind for them.
    uint64_t kinds[256] = {};
    constexpr SupportIndex()
    {
        bool seen[256] = {};
        for (const Support &s : support_rows)
            if (s.type >= 0 && s.type < 256 && !seen[s.type]) {
                seen[s.type] = true;
                kinds[s.type] = s.kinds;
            }
    }
};
// Built at compile time, which leaves a support query with one array read and one mask test
// instead of a search through the rows.
constexpr SupportIndex support_index;

struct KindName {
    int kind;
    const char *name;
};

/* In the order of the search. */
constexpr KindName kind_names[] = {
    {1, "Fore Color"},  {2, "Back Color"},  {3, "Line Width"},  {4, "Line Type "},
    {10, "Arc Dir   "}, {11, "Curve Type"}, {40, "Fill Right"}, {41, "Fill Up   "},
    {42, "Fill Left "}, {43, "Fill Down "}, {32, "Rel Move X"}, {33, "Rel Move Y"},
    {34, "Abs Move X"}, {35, "Abs Move Y"}, {36, "Scale     "}, {37, "Scale X   "},
    {38, "Scale Y   "}, {30, "Rotate    "}, {31, "Path Move "}, {39, "Subdrawing"},
    {44, "Text      "}, {45, "Visible   "},
};

/* Kinds whose source must be a threshold table of objects. */
bool object_kind(int kind)
{
    return kind == 1 || kind == 2 || kind == 27 || kind == 39 || kind == 46;
}

/* Kinds of which a dynamic object holds one action per source. */
bool accumulates(int kind)
{
    // The absolute moves, 34 and 35, are not in this list. Attaching kind 32 with sources A and B
    // gives two actions whose moves can add up, while attaching kind 34 with A and then B leaves
    // one action that takes its values from B.
    return kind == 30 || kind == 32 || kind == 33 || kind == 36 || kind == 37 || kind == 38;
}

// The test relies on the four fill codes being consecutive. attach_action uses it to let a new
// fill direction take the place of the old one, so that a dynamic object has one fill action at a
// time.
bool prop_fill(int kind)
{
    return kind >= VO_DY_FILL_RIGHT && kind <= VO_DY_FILL_DOWN;
}

// The field is derived from the action list and has to be rebuilt whenever an action is added,
// removed or changes its kind. A blink or visibility action sets DY_K_SHOWING on top of its
// geometry or attribute bit; an empty list gives 0.
void recompute_kinds(DyObject *d)
{
    uint16_t k = 0;
    for (DyAction *a = d->actions; a; a = a->next) {
        k |= dy_is_geometry_kind(a->kind) ? DY_K_GEOMETRY : DY_K_ATTRIBUTE;
        if (a->kind == VO_DY_VISIBLE || a->kind == VO_DY_BLINK)
            k |= DY_K_SHOWING;
    }
    d->kinds = k;
    dy_links_touch();
}

/* ---- Sources ---- */

bool is_vd(VOhandle h)
{
    return h && VOvdValid(h);
}

bool is_tt(VOhandle h)
{
    return h && VOttValid(h);
}

// Registers the dynamic object with the source it takes values from; drop_parent is the
// counterpart. A handle that is neither a variable descriptor nor a threshold table is passed
// over.
void add_parent(VOhandle source, VOhandle dyn)
{
    if (is_vd(source))
        VOvdAddParent(source, dyn);
    else if (is_tt(source))
        VOttAddParent(source, dyn);
}

/* Removes the dynamic object from the source's parents unless another of
 * its actions still takes its values from that source. */
void drop_parent(DyObject *d, const DyAction *leaving, VOhandle source)
{
    if (!source)
        return;
    // The leaving action is still in the list and is skipped by its address. With a scale and a
    // rotation on one table, releasing the scale finds the rotation and keeps the parent link;
    // releasing the rotation afterwards finds no other user and removes it.
    for (const DyAction *a = d->actions; a; a = a->next)
        if (a != leaving && a->source == source)
            return;
    VOhandle dyn = vo_handle(d);
    if (is_vd(source))
        VOvdDeleteParent(source, dyn);
    else if (is_tt(source))
        VOttDeleteParent(source, dyn);
}

/* ---- Actions ---- */

void release_range_var(VDP *&v)
{
    if (!v)
        return;
    VDP *old = v;
    v = nullptr;
    // A count below 2 means that the dereference below gives up the last reference. This call
    // needs the descriptor, so it comes first, and it is left out while somebody else still holds
    // the variable.
    if (VGvd_accmode(old) == 3 && VGvdrefcount(old) < 2)
        MRBgphds(old);
    VPvddereference(old);
}

// The flag records ownership: last.text is freed only when the action made the copy itself.
// Without the flag the field may hold another kind of last value, which must not go to VUfree.
void clear_text_copy(DyAction *a)
{
    if (a->flags & DY_A_TEXTCOPY) {
        if (a->last.text)
            VUfree(a->last.text);
        a->last.text = nullptr;
        a->flags &= ~DY_A_TEXTCOPY;
    }
}

/* Releases everything the action holds except its source. */
void release_parts(DyAction *a)
{
    // The fields are emptied before the references are given up, so that nothing running during a
    // release finds a handle in the action that may already be gone. The flags are left as they
    // are; attach_action resets them when it uses the action again.
    VOhandle path = a->path, point = a->refPoint;
    a->path = 0;
    a->refPoint = 0;
    VOobDereference(path);
    VOobDereference(point);
    if (a->format)
        VUfree(a->format);
    a->format = nullptr;
    clear_text_copy(a);
    release_range_var(a->rangeMinVar);
    release_range_var(a->rangeMaxVar);
}

/* Releases what the action holds, its source included. */
void release_action(DyObject *d, DyAction *a)
{
    VOhandle source = a->source;
    // The parent link is removed while the action's own reference still keeps the source alive.
    // With the dereference first, the source could be freed before its type is asked for and its
    // parent entry deleted.
    drop_parent(d, a, source);
    a->source = 0;
    release_parts(a);
    VOobDereference(source);
}

// Takes the action out of the list and nothing more: it keeps its memory and whatever it holds.
// VOdyDetachData releases and frees it separately, and VOdyReOrderActions puts it back in another
// place.
void unlink_action(DyObject *d, DyAction *a)
{
    for (DyAction **p = &d->actions; *p; p = &(*p)->next)
        if (*p == a) {
            *p = a->next;
            a->next = nullptr;
            return;
        }
}

// The format pointer and the last value are overwritten without being freed, so the action must be
// freshly zeroed or have gone through release_parts. Path, reference point and range variables are
// not touched here, because release_parts has already emptied them.
void reset_action(DyAction *a, int kind)
{
    a->kind = (int16_t)kind;
    a->flags = 0;
    a->last.d = 0;
    a->last.word = 0;
    a->second = 0;
    a->rangeMin = a->rangeMax = 0;
    a->lastRangeMin = a->lastRangeMax = 0;
    a->rangeKnown = 0;
    a->format = nullptr;
}

/* The first action of the kind, with that source when source is not 0. */
DyAction *find_action(DyObject *d, int kind, VOhandle source)
{
    if (!d)
        return nullptr;
    for (DyAction *a = d->actions; a; a = a->next)
        if (a->kind == kind && (!source || a->source == source))
            return a;
    return nullptr;
}

/* The action's reference point kinds. */
bool takes_ref_point(int kind)
{
    return dy_is_geometry_kind(kind);
}

/* Sets or replaces the action of the kind; the action or null when the
 * arguments are refused. */
DyAction *attach_action(DyObject *d, int kind, VOhandle source, float *min, float *max,
                        VOhandle refPoint, VOhandle path)
{
    // The refusals all come before the first reference is taken and before the list is changed, so
    // a refused call leaves the dynamic object, its sources and the caller's range as they were.
    if (source && !is_vd(source) && !is_tt(source))
        return nullptr;
    // These kinds pick objects, for example colors, by threshold, so a variable descriptor or a
    // missing source is refused, and so is a table whose type letter is not 'O'.
    if (object_kind(kind)) {
        if (!is_tt(source) || (VOttTypeGet(source) & 0xFF) != 'O')
            return nullptr;
    } else if (kind == 30 || (kind >= 34 && kind <= 38)) {
        if (refPoint && !VOptValid(refPoint))
            return nullptr;
    } else if (kind == VO_DY_PATH_MOVE) {
        if ((refPoint && !VOptValid(refPoint)) || (path && !VOpyValid(path)))
            return nullptr;
    } else if (kind == VO_DY_TEXT) {
        if (!is_vd(source))
            return nullptr;
    }

    /* The new parts are held before the old ones are let go: they may be
     * the same objects. A reference point that is no live object is not
     * kept. */
    VOhandle newPoint =
        (takes_ref_point(kind) && refPoint && VOobValid(refPoint)) ? sh_hold(refPoint) : 0;
    VOhandle newPath = kind == VO_DY_PATH_MOVE ? sh_hold(path) : 0;

    DyAction *a = nullptr;
    for (DyAction *e = d->actions; e; e = e->next) {
        // An existing fill action is given the new direction, which makes the comparison below
        // match it. With Fill Up (41) present and 43 being attached, the action becomes 43 and is
        // reused in its old place in the list.
        if (prop_fill(e->kind) && prop_fill(kind))
            e->kind = (int16_t)kind;
        if (e->kind == kind && (!accumulates(kind) || e->source == source)) {
            a = e;
            break;
        }
    }
    VOhandle dyn = vo_handle(d);
    if (a) {
        // With an unchanged source its reference and parent link stay and only the other parts are
        // released. A different source is held first, then the old one is released with its parent
        // link, and only then is the new one registered.
        if (a->source == source) {
            release_parts(a);
        } else {
            VOhandle keep = sh_hold(source);
            release_action(d, a);
            a->source = keep;
            if (keep)
                add_parent(keep, dyn);
        }
    } else {
        a = static_cast<DyAction *>(VUmalloc(sizeof(DyAction)));
        memset(a, 0, sizeof *a);
        a->source = sh_hold(source);
        if (source)
            add_parent(source, dyn);
        // New actions go to the end, so the list keeps the order of attaching. VOdyReOrderActions
        // counts on this when it treats the last action as the one to be placed.
        DyAction **tail = &d->actions;
        while (*tail)
            tail = &(*tail)->next;
        *tail = a;
    }
    reset_action(a, kind);
    recompute_kinds(d);

    if (newPoint) {
        a->flags |= DY_A_REFPOINT;
        a->refPoint = newPoint;
    }
    if (kind == VO_DY_PATH_MOVE) {
        a->flags |= DY_A_PATH;
        a->path = newPath;
        // A path move runs from 0 to 1 whatever range was given, and the pair is written back into
        // the caller's variables. With a variable descriptor as source it also becomes the stored
        // range below. VOdyClone and seam_attach_data pass local copies, so their originals stay
        // unchanged.
        if (min && max) {
            *min = 0.0f;
            *max = 1.0f;
        }
    }
    // The flags follow from the source and the kind and are not handed in, which lets read_body
    // use the stored flags merely to know which fields follow. A range given along with a
    // threshold table is not stored here, and an action without a source takes the other branch.
    if (is_tt(source)) {
        a->flags |= DY_A_TABLE;
        if (object_kind(kind))
            a->flags |= DY_A_DIRECT;
    } else {
        a->flags |= DY_A_VD;
        if (kind == VO_DY_TEXT) {
            a->flags |= DY_A_TEXT;
        } else if (min && max) {
            a->flags |= DY_A_RANGE;
            a->rangeMin = *min;
            a->rangeMax = *max;
        }
    }
    return a;
}

// The new variables are referenced before the old ones are released, since the same variable may
// be passed again and could otherwise lose its last reference in between. One variable is enough
// to set DY_A_RANGE; passing two nulls leaves the flag as it was.
void set_range_vars(DyAction *a, VDP *min, VDP *max)
{
    VPvdreference(min);
    VPvdreference(max);
    release_range_var(a->rangeMinVar);
    release_range_var(a->rangeMaxVar);
    a->rangeMinVar = min;
    a->rangeMaxVar = max;
    if (min || max)
        a->flags |= DY_A_RANGE;
    dy_links_touch();
}

// Type 0, which set_format passes when the source gives no variable, ends at "%d" like the other
// types not tested here.
const char *default_format(int type)
{
    if (type == 7 || type == 8)
        return "%f";
    if (type == 9)
        return "%s";
    return "%d";
}

void set_format(DyAction *a, const char *format)
{
    if (!format) {
        VDP *vdp = is_vd(a->source) ? VOvdGetVdp(a->source) : nullptr;
        format = default_format(vdp ? VGvdtype(vdp) : 0);
    }
    // The copy is made before the old string is freed, because the caller may pass the very string
    // that VOdyGetTextFormat returned.
    char *copy = VIstrclone(format);
    if (a->format)
        VUfree(a->format);
    a->format = copy;
}

/* ---- States ---- */

void free_state(DyState *st)
{
    // The hints of the update pass hold plain pointers to states. The links are reported as
    // changed before the state is freed, so that such a pointer is not taken up afterwards.
    dy_links_touch();
    while (DyPathNote *n = st->notes) {
        st->notes = n->next;
        VUfree(n);
    }
    if (st->raster)
        GRrasfree(st->raster);
    st->raster = 0;
    if (st->flags & DY_S_SAVED)
        dy_free_saved(&st->saved);
    VUfree(st);
}

/* Drops the states of objects that are no longer live (freed without
 * being detached, as an object a damaged stream attached and then let go
 * before its slot table was set). */
void prune(DyObject *d)
{
    // The pointer to the link stays where it is after a removal, so neighbouring dead entries are
    // all caught. The list may end up empty, but the dynamic object itself is not freed here;
    // callers that need that look at d->objects afterwards.
    for (DyState **p = &d->objects; *p;) {
        DyState *st = *p;
        if (VOobValid(st->object)) {
            p = &st->next;
            continue;
        }
        *p = st->next;
        free_state(st);
    }
}

void free_dynamic(DyObject *d)
{
    dy_links_touch();
    VOhandle dyn = vo_handle(d);
    while (DyState *st = d->objects) {
        d->objects = st->next;
        free_state(st);
    }
    while (DyPending *p = d->pending) {
        d->pending = p->next;
        VUfree(p);
    }
    // Each action stays in the list while it is released, so drop_parent sees just the ones still
    // to come. A source shared by two actions keeps its parent link through the first round and
    // loses it in the second. The record must remain valid until then, because the link is found
    // by its handle.
    while (DyAction *a = d->actions) {
        release_action(d, a);
        d->actions = a->next;
        VUfree(a);
    }
    VOhandle color = d->eraseColor;
    d->eraseColor = VO_NO_COLOR;
    if (color != VO_NO_COLOR)
        VOobDereference(color);
    if (d->slots) {
        // The field is emptied before the table is detached, so that the record no longer names
        // the table while it is being let go.
        VOhandle st = d->slots;
        d->slots = 0;
        VOstDetachFromObject(st, dyn);
    }
    sh_release(dy_kind, d);
}

// An object has at most one state in a dynamic object: attaching it again returns the existing
// state and ignores off. The object is not referenced, which is why prune has to look for states
// whose object is gone.
DyState *attach_state(DyObject *d, VOhandle ob, int32_t off)
{
    if (DyState *st = dy_state(d, ob))
        return st;
    auto *st = static_cast<DyState *>(VUmalloc(sizeof(DyState)));
    memset(st, 0, sizeof *st);
    dy_links_touch();
    st->object = ob;
    // Only the lowest bit of off counts: 1 and 3 attach the object switched off, 0 and 2 switched
    // on. The state starts as changed, since nothing has been evaluated for it yet.
    st->flags = DY_S_CHANGED | ((off & 1) ? (uint32_t)DY_S_OFF : 0u);
    DyState **tail = &d->objects;
    while (*tail)
        tail = &(*tail)->next;
    *tail = st;
    return st;
}

/* A growable list of handles from the library's allocator (the exported
 * functions must not meet an exception of a container). */
struct Handles {
    VOhandle *v = nullptr;
    int32_t n = 0, cap = 0;
    // The room goes from 0 to 8 and then doubles, so the ninth handle makes it 16. The handles are
    // stored as plain values; a caller that needs the objects kept alive must reference them
    // itself, as clone_path does.
    void push(VOhandle h)
    {
        if (n == cap) {
            cap = cap ? cap * 2 : 8;
            v = static_cast<VOhandle *>(VUrealloc(v, sizeof(VOhandle) * (size_t)cap));
        }
        v[n++] = h;
    }
    // There is no destructor, so the owner has to call this on every way out. Copying the struct
    // copies just the pointer, and only one of the copies may be cleared.
    void clear()
    {
        if (v)
            VUfree(v);
        v = nullptr;
        n = cap = 0;
    }
};

/* ---- Deep clones of paths ---- */

/* Polygon, clone, polygon, clone ... each referenced, while deep cloning
 * is on. */
bool deep_on;
Handles deep_map;

// With deep cloning off the path is shared and the same handle comes back. With it on, a path met
// a second time gives the clone made the first time, so actions that shared a polygon share its
// clone. The references in the map keep both handles from being reused for other objects
// meanwhile.
VOhandle clone_path(VOhandle path)
{
    if (!path || !deep_on)
        return path;
    for (int32_t i = 0; i + 1 < deep_map.n; i += 2)
        if (deep_map.v[i] == path)
            return deep_map.v[i + 1];
    VOhandle c = VOobClone(path);
    if (c) {
        deep_map.push(sh_hold(path));
        deep_map.push(sh_hold(c));
    }
    return c;
}

/* ---- Streams ---- */

constexpr uint8_t kSourceTypes[2] = {VO_VARDESC, VO_THRESHOLD};
constexpr uint8_t kPointType = VO_POINT;
constexpr uint8_t kPolygonType = VO_POLYGON;

/* Reads one sub-object of a body and hands it to the stream, which keeps
 * it until it closes: an action that does not keep it then frees nothing
 * that the stream's table still names. */
VOhandle read_part(VOhandle stream, const uint8_t *types, int n, bool *ok)
{
    // ok is only ever set to false, so the caller can read several parts with one flag and test it
    // once. A null result with ok still true means that the field was stored empty.
    VOhandle h = vo_retrieve_typed(stream, types, n);
    if (vo_sm_damaged(stream) || vo_sm_failed(stream))
        *ok = false;
    if (h)
        vo_sm_hold(stream, h);
    return h;
}

/* An object of this stream that the dynamic object names: attached when
 * it is being read now (its slot table is what names the dynamic object);
 * one read before cannot hold it (its table would have held the body) and
 * is left out; one not read yet waits. Answers whether the key is done
 * with. */
bool resolve_object(DyObject *d, VOhandle stream, uint32_t saved, uint8_t type, int32_t off)
{
    // The answer says whether the key was found in the stream, not whether an object was attached.
    // An object that is found but already complete, or of another type than the reference says, is
    // left out and still counts as done.
    int32_t being_read = 0;
    VOhandle ob = vo_sm_lookup(stream, saved, &being_read);
    if (!ob)
        return false;
    if (being_read && vo_raw_type(ob) == type)
        attach_state(d, ob, off);
    return true;
}

// VOdyRetrieve calls this when a later object names a dynamic object that has already been read.
// That object is then known to the stream and can be attached; keys still unknown stay in the list
// for the next such call.
void resolve_pending(DyObject *d, VOhandle stream)
{
    for (DyPending **p = &d->pending; *p;) {
        DyPending *e = *p;
        /* the type byte is not kept with a pending key: take the object's */
        int32_t being_read = 0;
        VOhandle ob = vo_sm_lookup(stream, e->saved, &being_read);
        if (!ob) {
            p = &e->next;
            continue;
        }
        if (being_read)
            attach_state(d, ob, e->off);
        *p = e->next;
        VUfree(e);
    }
}

bool read_body(VOhandle stream, VOhandle dyn, const char *routine)
{
    DyObject *d = dy_get(dyn);
    bool ok = true;
    int32_t version = VOsmGetVersion(stream);
    // The answer is ignored on purpose of the format: a stored method out of range is refused by
    // the setter, and the default from VOdyCreate stays.
    VOdySetEraseMethod(dyn, sh_read_i16(stream));
    if (version >= 24) {
        VOhandle color = read_part(stream, VO_COLOR_TYPES, 4, &ok);
        if (!ok)
            return false;
        if (color)
            VOdySetEraseColor(dyn, color);
    }
    // Streams before version 34 carry no mode. They get VO_DY_REF_MOVE_POINT and not the 16 that
    // VOdyCreate puts into a new record.
    d->refMode = version >= 34 ? vo_read_i32(stream) : VO_DY_REF_MOVE_POINT;
    int32_t nActions = vo_read_i32(stream);
    int32_t nObjects = vo_read_i32(stream);
    if (vo_sm_failed(stream))
        return false;
    if (nActions < 0 || nObjects < 0) {
        vo_sm_damage(stream, "Object stream damaged: a negative count.", routine);
        return false;
    }
    // Both counts are checked against the stream before the loops start, so that a damaged count
    // ends the reading at once and does not drive a long run of reads and allocations.
    if (!vo_sm_can_hold(stream, nActions, 7, routine) ||
        !vo_sm_can_hold(stream, nObjects, 6, routine))
        return false;
    for (int32_t i = 0; i < nActions; i++) {
        uint32_t flags = (uint32_t)vo_read_i32(stream);
        int kind = sh_read_i16(stream);
        VOhandle source = read_part(stream, kSourceTypes, 2, &ok);
        float min = 0, max = 0;
        if (ok && (flags & DY_A_RANGE)) {
            VOsmNumRead(stream, &min, VO_SM_FLOAT);
            VOsmNumRead(stream, &max, VO_SM_FLOAT);
        }
        VOhandle point = (ok && (flags & DY_A_REFPOINT)) ? read_part(stream, &kPointType, 1, &ok) : 0;
        VOhandle path = (ok && (flags & DY_A_PATH)) ? read_part(stream, &kPolygonType, 1, &ok) : 0;
        if (!ok || vo_sm_failed(stream))
            return false;
        bool ranged = (flags & DY_A_RANGE) != 0;
        DyAction *a = attach_action(d, kind, source, ranged ? &min : nullptr,
                                    ranged ? &max : nullptr, point, path);
        if (!a) {
            vo_sm_damage(stream, "Object stream damaged: a dynamic action does not fit its kind.",
                         routine);
            return false;
        }
        if (flags & DY_A_TEXT) {
            const char *format = VOsmStrRead(stream);
            if (vo_sm_failed(stream))
                return false;
            // The string has been taken from the stream in any case, which keeps the following
            // fields in place. It is used only when the action really is a text action.
            if (kind == VO_DY_TEXT)
                set_format(a, format);
        }
        if (version >= 34) {
            VDP *vars[2] = {nullptr, nullptr};
            for (VDP *&v : vars) {
                uint8_t present = sh_read_u8(stream);
                if (vo_sm_failed(stream))
                    break;
                if (!present)
                    continue;
                // VOdySetRangeVars and VOdyClone keep range variables away from path moves as
                // well, so a stream that announces one for this kind cannot be right.
                if (kind == VO_DY_PATH_MOVE) {
                    vo_sm_damage(stream, "Object stream damaged: a path move with range variables.",
                                 routine);
                    break;
                }
                v = MAvdretrieve(stream);
                if (!v)
                    break;
            }
            if (vars[0] || vars[1])
                set_range_vars(a, vars[0], vars[1]);
            if (vo_sm_failed(stream))
                return false;
        }
    }
    bool saveState = save_dyn_state();
    for (int32_t i = 0; i < nObjects; i++) {
        VOsmObRef ref = {0, 0, 0};
        uint32_t saved = VOsmObRead(stream, &ref);
        int32_t off = 0;
        // The byte is read whenever the version has it, even if the setting discards its value;
        // skipping the read would shift everything that follows.
        if (version >= 25)
            off = (sh_read_u8(stream) != 0 && saveState) ? 1 : 0;
        if (vo_sm_failed(stream))
            return false;
        // A key of 0 names no object and is skipped. A key the stream does not know yet becomes a
        // pending entry, which resolve_pending settles later or free_dynamic frees.
        if (!saved || resolve_object(d, stream, saved, ref.type, off))
            continue;
        auto *p = static_cast<DyPending *>(VUmalloc(sizeof(DyPending)));
        p->saved = saved;
        p->off = off;
        p->next = d->pending;
        d->pending = p;
    }
    return true;
}

/* ---- Seams of the object model ---- */

void seam_detach(VOhandle dyn, VOhandle ob)
{
    if (!dy_get(dyn)) {
        /* Another object in the slot (a damaged stream put it there with
         * the reference a read value carries): released as any object. */
        VOobDereference(dyn);
        return;
    }
    if (VOdyDetachObject(dyn, ob))
        return;
    /* The slot held a dynamic object that was never attached to its owner
     * (a stream named it without the owner): the slot was its only holder.
     * Objects still pending can only come from the stream that read it. */
    DyObject *d = dy_get(dyn);
    // Dead states are dropped first, because they would make the dynamic object look as if it
    // still had owners. If a live object remains attached, the dynamic object is left alone.
    if (d)
        prune(d);
    if (d && !d->objects)
        free_dynamic(d);
}

int32_t seam_attach_data(VOhandle dyn, int32_t kind, VOhandle source, const double *min,
                         const double *max, VOhandle refPoint, VOhandle *path)
{
    // The range needs both ends; with one missing, none is passed on. The narrowed copies also
    // take the 0 and 1 that attach_action writes back for a path move, which the constant inputs
    // could not.
    float lo = min ? dm_narrow_float(*min) : 0.0f, hi = max ? dm_narrow_float(*max) : 0.0f;
    bool ranged = min && max;
    return VOdyAttachData(dyn, kind, source, ranged ? &lo : nullptr, ranged ? &hi : nullptr,
                          refPoint, path ? *path : 0);
}

} // namespace

/* ---- Internal accessors ---- */

bool dy_kind_supported(int type, int kind)
{
    // The bounds protect both the table index and the shift: kind 64 or type 256 would lie outside
    // them.
    if (kind < 0 || kind > 63 || type < 0 || type > 255)
        return false;
    return (support_index.kinds[type] & K(kind)) != 0;
}

DyObject *dy_get(VOhandle dyn)
{
    return sh_get<DyObject>(dy_kind, dyn);
}

DyState *dy_state(DyObject *d, VOhandle ob)
{
    if (!d || !ob)
        return nullptr;
    for (DyState *st = d->objects; st; st = st->next)
        if (st->object == ob)
            return st;
    return nullptr;
}

DyObject *dy_of_object(VOhandle ob, VOhandle *dyn)
{
    /* VOobGetSlot answers 0 for an object of a type without slots. The
     * slot's word is checked as dy_get checks it, with the pool's test in
     * line: the walk asks this of every object it lists. */
    *dyn = 0;
    // The quick test repeats the first line of cached_key and saves a call for each object of the
    // walk. Only a missing key or a changed name serial takes the longer way through dy_key.
    const CachedKey &c = dyn_key_cache;
    VOhandle key = (c.key && c.serial == vo_sk_names_serial) ? c.key : dy_key();
    intptr_t value = 0;
    if (!VOobGetSlot(ob, key, &value, nullptr))
        return nullptr;
    DyObject *d = sh_get<DyObject>(dy_kind, (VOhandle)value);
    if (d)
        *dyn = (VOhandle)value;
    return d;
}

VOhandle dy_key()
{
    return cached_key(dyn_key_cache, "V_Dyn_Key", 'd');
}

VOhandle dy_vis_key()
{
    return vis_key();
}

void dy_free(VOhandle dyn)
{
    if (DyObject *d = dy_get(dyn))
        free_dynamic(d);
}

int32_t dy_collect_unattached()
{
    if (!dy_kind.pool)
        return 0;
    // The handles are gathered first and freed in a second loop, since freeing records would
    // disturb the walk through the pool. Each one is looked up again before it is freed, because
    // releasing an earlier one may have taken it along.
    Handles lone;
    for (intptr_t p = VOhpNext(dy_kind.pool, -1); p != -1; p = VOhpNext(dy_kind.pool, p)) {
        DyObject *d = dy_get((VOhandle)p);
        if (d)
            prune(d);
        if (d && !d->objects)
            lone.push((VOhandle)p);
    }
    int32_t n = 0;
    for (int32_t i = 0; i < lone.n; i++)
        if (DyObject *d = dy_get(lone.v[i])) {
            free_dynamic(d);
            n++;
        }
    lone.clear();
    return n;
}

QN_BEGIN_DECLS

/* ---- Creation and identity ---- */

VOhandle VOdyCreate(void)
{
    DyObject rec = {};
    rec.h.type = VO_DYNAMIC;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.eraseMethod = VO_DY_ERASE_OBJECT;
    rec.eraseColor = VO_NO_COLOR;
    rec.refMode = 16;
    return sh_add(dy_kind, &rec, "VOdyCreate");
}

int32_t VOdyStatistic(int32_t which)
{
    return sh_statistic(dy_kind, which);
}

int32_t VOdyValid(VOhandle h)
{
    return dy_get(h) ? 1 : 0;
}

VOhandle VOdyGetSlotTable(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    return d ? d->slots : 0;
}

int32_t VOdySetSlotTable(VOhandle dyn, VOhandle table)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    sh_set_slot_table(dyn, d->slots, table);
    return 1;
}

// The copy takes over actions, erase settings, reference mode and slots, but no attached objects
// and no states. Until something is attached to it, dy_collect_unattached regards it as unused and
// frees it.
VOhandle VOdyClone(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    VOhandle copy = VOdyCreate();
    DyObject *c = dy_get(copy);
    if (!c)
        return 0;
    d = dy_get(dyn);
    c->refMode = d->refMode;
    for (DyAction *a = d->actions; a; a = a->next) {
        // The clones are held while attach_action takes its own references, then let go. After a
        // refusal this frees the clones that nobody else holds, and the copy simply lacks that
        // action.
        VOhandle source = sh_hold(VOobClone(a->source));
        VOhandle path = sh_hold(clone_path(a->path));
        VOhandle point = sh_hold(VOobClone(a->refPoint));
        float min = a->rangeMin, max = a->rangeMax;
        bool ranged = (a->flags & DY_A_RANGE) != 0;
        DyAction *n = attach_action(c, a->kind, source, ranged ? &min : nullptr,
                                    ranged ? &max : nullptr, point, path);
        VOobDereference(source);
        VOobDereference(path);
        VOobDereference(point);
        if (!n)
            continue;
        if ((a->rangeMinVar || a->rangeMaxVar) && n->kind != VO_DY_PATH_MOVE)
            set_range_vars(n, a->rangeMinVar ? MCvdclone(a->rangeMinVar) : nullptr,
                           a->rangeMaxVar ? MCvdclone(a->rangeMaxVar) : nullptr);
        if (a->format && n->kind == VO_DY_TEXT)
            set_format(n, a->format);
    }
    c->eraseMethod = d->eraseMethod;
    VOdySetEraseColor(copy, d->eraseColor);
    if (d->slots)
        VOdySetSlotTable(copy, VOstCloneForObject(d->slots, copy));
    return copy;
}

// Passes on the sources, and the path of a path move, but neither reference points nor range
// variables. A nonzero answer of fn stops the walk with 1. The list is walked live, so fn must
// leave the actions in place.
int32_t VOdyTraverse(VOhandle dyn, VOtraverseFn fn, intptr_t data)
{
    DyObject *d = dy_get(dyn);
    if (!d || !fn)
        return 0;
    for (DyAction *a = d->actions; a; a = a->next) {
        if (a->source && fn(a->source, data))
            return 1;
        if (a->kind == VO_DY_PATH_MOVE && a->path && fn(a->path, data))
            return 1;
    }
    return 0;
}

int32_t VOdySave(VOhandle dyn, VOhandle stream)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    if (!sh_save_begin(dyn, &d->h, d->slots, stream))
        return 1;
    // Done before the counting: the counts are written ahead of the entries and must agree with
    // them, and the handle of a dead object must not reach the stream.
    prune(d);
    int32_t version = sh_write_version(stream);
    sh_write_i16(stream, d->eraseMethod);
    if (version >= 24)
        VOobSave(d->eraseColor, stream);
    if (version >= 34)
        vo_write_i32(stream, d->refMode);
    int32_t nActions = 0, nObjects = 0;
    for (DyAction *a = d->actions; a; a = a->next)
        nActions++;
    for (DyState *st = d->objects; st; st = st->next)
        nObjects++;
    vo_write_i32(stream, nActions);
    vo_write_i32(stream, nObjects);
    for (DyAction *a = d->actions; a; a = a->next) {
        // The stored flags tell read_body which of the optional fields follow, so the order and
        // the conditions of the writes below must match its reads exactly. The same holds for the
        // version limits 24, 25 and 34.
        vo_write_i32(stream, (int32_t)a->flags);
        sh_write_i16(stream, a->kind);
        VOobSave(a->source, stream);
        if (a->flags & DY_A_RANGE) {
            VOsmNumWrite(stream, &a->rangeMin, VO_SM_FLOAT);
            VOsmNumWrite(stream, &a->rangeMax, VO_SM_FLOAT);
        }
        if (a->flags & DY_A_REFPOINT)
            VOobSave(a->refPoint, stream);
        if (a->flags & DY_A_PATH)
            VOobSave(a->path, stream);
        if (a->flags & DY_A_TEXT)
            VOsmStrWrite(stream, a->format);
        if (version >= 34) {
            for (VDP *v : {a->rangeMinVar, a->rangeMaxVar}) {
                sh_write_u8(stream, v ? 1 : 0);
                if (v)
                    MAvdsave(v, stream);
            }
        }
    }
    bool saveState = save_dyn_state();
    for (DyState *st = d->objects; st; st = st->next) {
        VOsmObWrite(stream, st->object);
        if (version >= 25)
            sh_write_u8(stream, ((st->flags & DY_S_OFF) && saveState) ? 1 : 0);
    }
    return sh_save_end(dyn, nullptr, d->slots, stream);
}

VOhandle VOdyRetrieve(VOhandle stream)
{
    static const char routine[] = "VOdyRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    int open = vo_sm_open(stream, saved, ref.type, VO_DYNAMIC, &found, routine);
    // A body already read gives its existing handle back. This is also the moment to settle
    // pending objects, because the object now being read is the one that names the dynamic object.
    if (open == VO_SM_KNOWN) {
        if (DyObject *d = dy_get(found))
            resolve_pending(d, stream);
        return found;
    }
    if (open != VO_SM_BODY)
        return 0;
    VOhandle dyn = VOdyCreate();
    bool ok = dyn && read_body(stream, dyn, routine);
    if (ok && (ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, dyn, VOdySetSlotTable, routine);
    if (!ok || vo_sm_failed(stream)) {
        /* Nothing can name an unfinished dynamic object once the stream is
         * damaged, and nothing else holds it. */
        vo_sm_damage(stream, "Object stream damaged: a dynamic object is incomplete.", routine);
        dy_free(dyn);
        return vo_sm_close(stream, saved, 0);
    }
    return vo_sm_close(stream, saved, dyn);
}

/* ---- Actions ---- */

int32_t VOdyAttachData(VOhandle dyn, int32_t kind, VOhandle source, float *min, float *max,
                       VOhandle refPoint, VOhandle path)
{
    DyObject *d = dy_get(dyn);
    return (d && attach_action(d, kind, source, min, max, refPoint, path)) ? 1 : 0;
}

int32_t VOdyDetachData(VOhandle dyn, int32_t kind, VOhandle source)
{
    DyObject *d = dy_get(dyn);
    DyAction *a = find_action(d, kind, source);
    if (!a)
        return 0;
    // The action is released while still in the list, where drop_parent skips it, and unlinked and
    // freed afterwards. The kinds are recomputed last, from the actions that remain.
    release_action(d, a);
    unlink_action(d, a);
    VUfree(a);
    recompute_kinds(d);
    return 1;
}

// n counts from 1 among the actions of the kind, and n = 0 asks for their number, returned in the
// handle type. With two scale actions, 0 gives 2, 1 and 2 give their sources, and 3 gives 0.
VOhandle VOdyGetDataObj(VOhandle dyn, int32_t kind, int32_t n)
{
    DyObject *d = dy_get(dyn);
    if (!d || n < 0)
        return 0;
    int32_t i = 0;
    for (DyAction *a = d->actions; a; a = a->next) {
        if (a->kind != kind)
            continue;
        if (++i == n)
            return a->source;
    }
    return n == 0 ? (VOhandle)i : 0;
}

// Numbered like VOdyGetDataObj, but over the actions of all kinds: n = 0 gives the count and n
// from 1 the kind of that action. A number past the end gives 0.
int32_t VOdyGetAction(VOhandle dyn, int32_t n)
{
    DyObject *d = dy_get(dyn);
    if (!d || n < 0)
        return 0;
    int32_t i = 0;
    for (DyAction *a = d->actions; a; a = a->next)
        if (++i == n)
            return a->kind;
    return n == 0 ? i : 0;
}

// Moves the last action only, to just before the first one that has to come after it. With scale,
// rotate and a relative move in the list, the move goes to the front, ahead of the scale. Calling
// it after each attach keeps the list ordered; one call does not sort a mixed list.
void VOdyReOrderActions(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    if (!d || !d->actions || !d->actions->next)
        return;
    DyAction *last = d->actions;
    while (last->next)
        last = last->next;
    auto before = [&](int k) {
        switch (last->kind) {
        case VO_DY_ROTATE:
            return k == VO_DY_PATH_MOVE;
        case VO_DY_REL_MOVE_X:
        case VO_DY_REL_MOVE_Y:
        case VO_DY_ABS_MOVE_X:
        case VO_DY_ABS_MOVE_Y:
            return k == VO_DY_ROTATE || k == VO_DY_PATH_MOVE || k == VO_DY_SCALE ||
                   k == VO_DY_SCALE_X || k == VO_DY_SCALE_Y;
        case VO_DY_SCALE:
        case VO_DY_SCALE_X:
        case VO_DY_SCALE_Y:
            return k == VO_DY_ROTATE || k == VO_DY_PATH_MOVE;
        default:
            return false;
        }
    };
    for (DyAction **p = &d->actions; *p != last; p = &(*p)->next) {
        if (!before((*p)->kind))
            continue;
        // p still points to the right link afterwards: the unlinking changes the link of the
        // action just before the last, and *p is that action or an earlier one.
        unlink_action(d, last);
        last->next = *p;
        *p = last;
        return;
    }
}

// Leaving out either end switches the range off. The old numbers stay in the action, but
// VOdyGetRange then reports 0 and 0. Path moves are refused, as their range is fixed by
// attach_action.
int32_t VOdySetRange(VOhandle dyn, int32_t kind, VOhandle source, const float *min,
                     const float *max)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a || kind == VO_DY_PATH_MOVE)
        return 0;
    if (min && max) {
        a->rangeMin = *min;
        a->rangeMax = *max;
        a->flags |= DY_A_RANGE;
    } else {
        a->flags &= ~DY_A_RANGE;
    }
    dy_links_touch();
    return 1;
}

int32_t VOdyGetRange(VOhandle dyn, int32_t kind, VOhandle source, float *min, float *max)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a)
        return 0;
    bool ranged = (a->flags & DY_A_RANGE) != 0;
    if (min)
        *min = ranged ? a->rangeMin : 0.0f;
    if (max)
        *max = ranged ? a->rangeMax : 0.0f;
    return 1;
}

int32_t VOdySetRangeVars(VOhandle dyn, int32_t kind, VOhandle source, VDP *min, VDP *max)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a || kind == VO_DY_PATH_MOVE)
        return 0;
    if ((min && !VIvdvalid(min, nullptr)) || (max && !VIvdvalid(max, nullptr)))
        return 0;
    set_range_vars(a, min, max);
    return 1;
}

// An action with a plain variable source and no range is refused, while a table action is accepted
// even without a range. A success can still hand out null for a variable that was never set.
int32_t VOdyGetRangeVars(VOhandle dyn, int32_t kind, VOhandle source, VDP **min, VDP **max)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a || kind == VO_DY_PATH_MOVE || !(a->flags & (DY_A_TABLE | DY_A_RANGE)))
        return 0;
    if (min)
        *min = a->rangeMinVar;
    if (max)
        *max = a->rangeMaxVar;
    return 1;
}

int32_t VOdySetPath(VOhandle dyn, int32_t kind, VOhandle source, VOhandle polygon)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a || !(a->flags & DY_A_PATH) || (polygon && !VOpyValid(polygon)))
        return 0;
    sh_replace(a->path, polygon);
    return 1;
}

VOhandle VOdyGetPath(VOhandle dyn, int32_t kind, VOhandle source)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    return (a && (a->flags & DY_A_PATH)) ? a->path : 0;
}

// The comparison comes first, so setting the present point again, or 0 when there is none,
// succeeds without touching references. The flag has to follow the field, because VOdySave writes
// the point only when the flag is set.
int32_t VOdySetRefPoint(VOhandle dyn, int32_t kind, VOhandle source, VOhandle point)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    if (!a)
        return 0;
    if (a->refPoint == point)
        return 1;
    if (point && !VOobValid(point))
        return 0;
    sh_replace(a->refPoint, point);
    if (point)
        a->flags |= DY_A_REFPOINT;
    else
        a->flags &= ~DY_A_REFPOINT;
    return 1;
}

VOhandle VOdyGetRefPoint(VOhandle dyn, int32_t kind, VOhandle source)
{
    DyAction *a = find_action(dy_get(dyn), kind, source);
    return a ? a->refPoint : 0;
}

int32_t VOdySetTextFormat(VOhandle dyn, int32_t kind, const char *format)
{
    if (kind != VO_DY_TEXT)
        return 0;
    DyAction *a = find_action(dy_get(dyn), kind, 0);
    if (!a)
        return 0;
    // A null format is allowed and lets set_format choose a default from the type of the source's
    // variable.
    set_format(a, format);
    return 1;
}

const char *VOdyGetTextFormat(VOhandle dyn, int32_t kind)
{
    if (kind != VO_DY_TEXT)
        return nullptr;
    DyAction *a = find_action(dy_get(dyn), kind, 0);
    return a ? a->format : nullptr;
}

int32_t VOdySetDefaultRefPoint(VOhandle dyn, int32_t mode)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    d->refMode = mode;
    return 1;
}

int32_t VOdyGetDefaultRefPoint(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    return d ? d->refMode : 0;
}

int32_t VOdySetEraseMethod(VOhandle dyn, int32_t method)
{
    DyObject *d = dy_get(dyn);
    if (!d || method < VO_DY_ERASE_REDRAWDELAYED || method > VO_DY_ERASE_BOX)
        return 0;
    d->eraseMethod = (int16_t)method;
    return 1;
}

int32_t VOdyGetEraseMethod(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    return d ? d->eraseMethod : 0;
}

int32_t VOdySetEraseColor(VOhandle dyn, VOhandle color)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    // The new color is referenced before the old one is released, so setting the same color again
    // cannot free it. The empty value here is VO_NO_COLOR, not 0, and it carries no reference.
    if (color != VO_NO_COLOR)
        VOobReference(color);
    VOhandle old = d->eraseColor;
    d->eraseColor = color;
    if (old != VO_NO_COLOR)
        VOobDereference(old);
    return 1;
}

VOhandle VOdyGetEraseColor(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    return d ? d->eraseColor : VO_NO_COLOR;
}

// Only visibility actions with a threshold table can hide, and one such table giving 0 is enough.
// An invalid handle answers 1, so an object without dynamics counts as visible.
int32_t VOdyGetVisibility(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 1;
    for (DyAction *a = d->actions; a; a = a->next)
        if (a->kind == VO_DY_VISIBLE && is_tt(a->source) && VOttDataGet(a->source) == 0)
            return 0;
    return 1;
}

/* ---- Attached objects ---- */

VOhandle VOdyAttachObject(VOhandle dyn, VOhandle ob)
{
    return VOdyAttachObjectWithState(dyn, ob, 0);
}

// Answers dyn on success and 0 otherwise. For an object that is already attached, off has no
// effect; VOdySetState is the way to change it.
VOhandle VOdyAttachObjectWithState(VOhandle dyn, VOhandle ob, int32_t off)
{
    DyObject *d = dy_get(dyn);
    if (!d || !ob)
        return 0;
    attach_state(d, ob, off);
    return dyn;
}

int32_t VOdyDetachObject(VOhandle dyn, VOhandle ob)
{
    DyObject *d = dy_get(dyn);
    if (!d || !ob)
        return 0;
    DyState **p = &d->objects;
    while (*p && (*p)->object != ob)
        p = &(*p)->next;
    if (!*p)
        return 0;
    DyState *st = *p;
    *p = st->next;
    free_state(st);
    // Attached objects are what keeps a dynamic object alive, as it has no reference count. After
    // the last live one is detached the record is freed, and dyn must not be used again by the
    // caller.
    prune(d);
    if (!d->objects)
        free_dynamic(d);
    return 1;
}

int32_t VOdyGetNumParents(VOhandle dyn)
{
    DyObject *d = dy_get(dyn);
    int32_t n = 0;
    for (DyState *st = d ? d->objects : nullptr; st; st = st->next)
        n++;
    return n;
}

int32_t VOdyParentTraverse(VOhandle dyn, VOtraverseFn fn, intptr_t data)
{
    DyObject *d = dy_get(dyn);
    if (!d || !fn)
        return 0;
    /* A snapshot: the callback may detach objects. */
    Handles obs;
    for (DyState *st = d->objects; st; st = st->next)
        obs.push(st->object);
    int32_t r = 0;
    for (int32_t i = 0; i < obs.n && !r; i++)
        r = fn(obs.v[i], data) ? 1 : 0;
    obs.clear();
    return r;
}

// An ob of 0 means all attached objects. Switching off a state that is still changed also marks it
// forced, and switching on one that was off marks it changed. The answer is 1 for a valid dyn even
// when ob is not attached.
int32_t VOdySetState(VOhandle dyn, VOhandle ob, int32_t on)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return 0;
    for (DyState *st = d->objects; st; st = st->next) {
        if (ob && st->object != ob)
            continue;
        if (!on) {
            st->flags |= DY_S_OFF;
            if (st->flags & DY_S_CHANGED)
                st->flags |= DY_S_FORCED;
        } else if (st->flags & DY_S_OFF) {
            st->flags &= ~DY_S_OFF;
            st->flags |= DY_S_CHANGED;
        }
    }
    return 1;
}

/* ---- Variables and copies ---- */

int32_t VOdyForEachVdp(VOhandle dyn, VOvdpFn fn, void *data)
{
    /* A path polygon may carry dynamics whose path leads back: the walk
     * stops going deeper at this many dynamic objects. */
    static int32_t depth = 0;
    DyObject *d = dy_get(dyn);
    if (!d || !fn || depth >= 32)
        return 0;
    struct Walk {
        VOvdpFn fn;
        void *data;
        int32_t result;
    } walk = {fn, data, 0};
    depth++;
    VOdyTraverse(
        dyn,
        [](VOhandle component, intptr_t arg) -> int32_t {
            auto *w = reinterpret_cast<Walk *>(arg);
            w->result = TobForEachVdp(component, w->fn, w->data);
            return w->result != 0;
        },
        reinterpret_cast<intptr_t>(&walk));
    depth--;
    if (walk.result)
        return walk.result;
    // The record is looked up again because the callbacks may have freed the dynamic object. The
    // range variables are passed here since VOdyTraverse does not show them.
    d = dy_get(dyn);
    for (DyAction *a = d ? d->actions : nullptr; a; a = a->next) {
        if (a->rangeMinVar)
            if (int32_t r = fn(dyn, a->rangeMinVar, data))
                return r;
        if (a->rangeMaxVar)
            if (int32_t r = fn(dyn, a->rangeMaxVar, data))
                return r;
    }
    return 0;
}

// Clones made between switching on and switching off share one map. Switching on again while it is
// on keeps the map, and switching off ends the sharing and releases its references.
void VOdySetDeepClone(int32_t on)
{
    if (on) {
        deep_on = true;
        return;
    }
    deep_on = false;
    // The global list is emptied before the references are released, so that code reached from a
    // release finds no half-released entries. The local copy owns the memory from here on.
    Handles m = deep_map;
    deep_map = Handles();
    for (int32_t i = m.n - 1; i >= 0; i--)
        VOobDereference(m.v[i]);
    m.clear();
}

/* ---- Object slots ---- */

VOhandle VOobDyGet(VOhandle ob)
{
    VOhandle dyn = 0;
    dy_of_object(ob, &dyn);
    return dyn;
}

int32_t VOobDySet(VOhandle ob, VOhandle dyn)
{
    if (!VOobSupportsSlots(ob))
        return 0;
    VOhandle held = VOobDyGet(ob);
    if (dyn && held == dyn)
        return (int32_t)dyn;
    // The new handle is checked before the old one is removed, so a bad handle leaves the object's
    // present dynamics in place. Passing 0 removes them and answers 0.
    if (dyn && !VOdyValid(dyn))
        return 0;
    if (held)
        VOobDyDelete(ob);
    if (!dyn)
        return 0;
    return VOobSetSlot(ob, dy_key(), &dyn, nullptr);
}

void VOobDyDelete(VOhandle ob)
{
    if (VOobSupportsSlots(ob))
        VOobDeleteSlot(ob, dy_key());
}

int32_t VOobDyIsSupported(VOhandle ob, int32_t kind)
{
    return dy_kind_supported(VOobType(ob), kind) ? 1 : 0;
}

int32_t VOobDyGetVisMask(VOhandle ob, int32_t *mask)
{
    /* VOobGetSlot answers 0 for an object of a type without slots. */
    intptr_t value = 0;
    if (!VOobGetSlot(ob, vis_key(), &value, nullptr))
        return 0;
    if (mask)
        *mask = (int32_t)value;
    return 1;
}

// Two values act as commands on an existing mask: with 5 stored, 0x40000000 gives 0x40000005, and
// 0x80000000 then brings back 5. Other values replace the mask. A result of 0 is not stored; the
// slot is deleted.
int32_t VOobDySetVisMask(VOhandle ob, int32_t mask)
{
    if (!VOobSupportsSlots(ob))
        return 0;
    int32_t current = 0;
    bool exists = VOobDyGetVisMask(ob, &current) != 0;
    uint32_t m = (uint32_t)mask, result;
    if (exists) {
        if (m == 0x40000000u)
            result = (uint32_t)current | 0x40000000u;
        else if (m == 0x80000000u)
            result = (uint32_t)current & ~0x40000000u;
        else
            result = m;
    } else {
        // Without a slot there is no bit to clear, so 0x80000000 creates nothing, and 0x3FFFFFFF
        // is not stored as a first mask either. The answer is 0 in both cases.
        if (m == 0x80000000u || m == 0x3FFFFFFFu)
            return 0;
        result = m;
    }
    if (result == 0)
        return VOobDyDelVisMask(ob);
    int32_t value = (int32_t)result;
    return VOobSetSlot(ob, vis_key(), &value, nullptr);
}

int32_t VOobDyDelVisMask(VOhandle ob)
{
    if (!VOobSupportsSlots(ob))
        return 0;
    return VOobDeleteSlot(ob, vis_key());
}

// The names are padded with blanks to ten characters, except the answer for a kind not in the
// table. Kinds such as 27 and 46 are accepted by some types but have no name here.
const char *MOdyTypStr(int32_t kind)
{
    for (const KindName &k : kind_names)
        if (k.kind == kind)
            return k.name;
    return "non-enabled type";
}

void VOdyCleanup(void)
{
    dy_text_cleanup();
}

QN_END_DECLS

namespace {

const VOrow dy_row = {
    nullptr,            /* dereference: no reference counting */
    nullptr,            /* destroy */
    nullptr,            /* reference */
    nullptr,            /* refcount */
    VOdyClone,          /* clone */
    VOdyValid,          /* valid */
    VOdyRetrieve,       /* retrieve */
    VOdySave,           /* save */
    VOdyTraverse,       /* test */
    nullptr,            /* AtGet */
    nullptr,            /* AtSet */
    nullptr,            /* PtGet */
    nullptr,            /* PtSet */
    nullptr,            /* Box */
    nullptr,            /* XfBox */
    nullptr,            /* XformBox */
    nullptr,            /* intersect */
    nullptr,            /* eval: reached through VO_services.dyEval with the object */
    VOdyGetSlotTable,   /* GetSlotTable */
    VOdySetSlotTable,   /* SetSlotTable */
    nullptr,            /* DspEnv */
};

} // namespace

// The object model reaches dynamics through the row and these pointers, not by direct calls.
// Detaching goes through seam_detach and not VOdyDetachObject, because a slot may hold something
// that is no dynamic object or was never attached to its owner.
void vo_dy_install()
{
    vo_install_row(VO_DYNAMIC, dy_row);
    VO_services.dyGet = VOobDyGet;
    dy_notice_install();
    VO_services.dyAttachObject = VOdyAttachObject;
    VO_services.dyDetachObject = seam_detach;
    VO_services.dyClone = VOdyClone;
    VO_services.dySet = VOobDySet;
    VO_services.dyCreate = VOdyCreate;
    VO_services.dyDelete = VOobDyDelete;
    VO_services.dyGetVisMask = VOobDyGetVisMask;
    VO_services.dyAttachData = seam_attach_data;
}

namespace {
// The initializer runs the installation when the program's static objects are set up, so no
// explicit call is needed; the value itself is not read.
[[maybe_unused]] const bool dy_installed = (vo_dy_install(), true);
}
