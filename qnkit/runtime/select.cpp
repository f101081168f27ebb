/* Selection over a drawing: picking the object under a location (the
 * square of 6 screen units around its screen point, through the
 * drawing-to-screen transform of the location's viewport), naming objects
 * and finding them by name, and the walks over an object's sub-objects and
 * over every variable descriptor it uses (dynamics, variable-descriptor
 * objects, threshold tables, graphs, input objects, sub-drawings). */
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_location.h"
#include "qn_objutil.h"
#include "qn_select.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_threshold.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"
#include "select_internal.h"
#include "qnkit/objects/objects_internal.h"

SEservices SE_services = {};

namespace {

/* The side of the selection box in screen units; half of it, rounded
 * towards zero, on each side of the point. */
constexpr int32_t SELECT_SIZE = 6;
constexpr double SELECT_HALF = SELECT_SIZE / 2;

/* Type code of the objects whose descriptors an application walks. */
constexpr int32_t AC_TYPE = 40;

/* Deeper than this the variable-descriptor walks stop (answer 0), so that
 * a structure that holds itself cannot exhaust the stack. */
constexpr int32_t WALK_DEPTH = 256;

TobAcVdpFn ac_walk;
int32_t walk_depth;

/* The drawing-to-screen transform and selection box of a location; false
 * when it has no viewport or point. */
bool selection(VOhandle location, VOhandle *xf, double *box)
{
    VOhandle vp = VOloVpGet(location);
    const double *sp = VOloScpGet(location);
    if (!vp || !sp)
        return false;
    *xf = VOvpXfGet(vp, 3);
    if (!*xf)
        return false;
    box[0] = sp[0] - SELECT_HALF;
    box[1] = sp[1] - SELECT_HALF;
    box[2] = sp[0] + SELECT_HALF;
    box[3] = sp[1] + SELECT_HALF;
    return true;
}


/* A callback of the caller and the result it gave, for the traversals
 * that answer only 1 or 0. */
template <class Fn> struct Kept {
    Fn fn;
    void *data;
    int32_t result;
};

int32_t sub_step(VOhandle ob, intptr_t arg)
{
    auto *k = reinterpret_cast<Kept<TobSubobjectFn> *>(arg);
    k->result = k->fn(ob, k->data);
    return k->result;
}

int32_t named_step(VOhandle ob, const char *name, intptr_t arg)
{
    auto *k = reinterpret_cast<Kept<TdrNamedObjectFn> *>(arg);
    k->result = k->fn(ob, name, k->data);
    return k->result;
}

int32_t same_step(VOhandle ob, intptr_t arg)
{
    return ob == (VOhandle)arg ? 1 : 0;
}

struct Named {
    const char *name;
    VOhandle found;
};

int32_t name_step(VOhandle ob, const char *name, intptr_t arg)
{
    auto *n = reinterpret_cast<Named *>(arg);
    if (name && VIstrcmp(name, n->name) == 0) {
        n->found = ob;
        return 1;
    }
    return 0;
}

/* Counts the depth of the walks while it lives. */
class Deeper {
public:
    Deeper() { walk_depth++; }
    ~Deeper() { walk_depth--; }
    Deeper(const Deeper &) = delete;
    Deeper &operator=(const Deeper &) = delete;
    bool too_deep() const { return walk_depth > WALK_DEPTH; }
};

using Walk = int32_t (*)(VOhandle ob, VOvdpFn fn, void *data);

struct WalkArg {
    Walk walk;
    VOvdpFn fn;
    void *data;
    int32_t result;
};

int32_t walk_step(VOhandle ob, intptr_t arg)
{
    auto *w = reinterpret_cast<WalkArg *>(arg);
    w->result = w->walk(ob, w->fn, w->data);
    return w->result;
}

/* The walk applied to each component of ob (VOobTraverse); the first
 * non-zero result. */
int32_t walk_components(VOhandle ob, Walk walk, VOvdpFn fn, void *data)
{
    WalkArg w = {walk, fn, data, 0};
    VOobTraverse(ob, walk_step, reinterpret_cast<intptr_t>(&w));
    return w.result;
}

int32_t walk_sd_parts(VOhandle sd, Walk walk, VOvdpFn fn, void *data)
{
    WalkArg w = {walk, fn, data, 0};
    VOsdTopTraverse(sd, walk_step, reinterpret_cast<intptr_t>(&w));
    return w.result;
}

int32_t input_vdps(VOhandle ob, VOvdpFn fn, void *data)
{
    if (!SE_services.inGetVarList)
        return 0;
    VDP **list = nullptr;
    int32_t count = 0;
    SE_services.inGetVarList(ob, &list, &count);
    for (int32_t i = 0; list && i < count; i++)
        if (int32_t r = fn(ob, list[i], data))
            return r;
    return 0;
}

} // namespace

QN_BEGIN_DECLS

int32_t TdrForEachNamedObject(VOhandle drawing, TdrNamedObjectFn fn, void *data)
{
    if (!fn)
        return 0;
    Kept<TdrNamedObjectFn> k = {fn, data, 0};
    VOdrNameTraverse(drawing, named_step, reinterpret_cast<intptr_t>(&k));
    return k.result;
}

VOhandle TdrGetSelectedObject(VOhandle drawing, VOhandle location, int32_t any)
{
    VOhandle xf = 0;
    double box[4];
    if (!drawing || !selection(location, &xf, box))
        return 0;
    return vo_pick_in_drawing(drawing, xf, box, any != 0);
}

VOhandle TdrGetSelectedSubObject(VOhandle drawing, VOhandle location, int32_t any)
{
    VOhandle ob = TdrGetSelectedObject(drawing, location, any);
    if (ob && VOobType(ob) == VO_SUBDRAWING)
        return VOsdGetSelectedSubObject(ob, location, 0, any);
    return ob;
}

const char *TdrGetSelectedSubObjectName(VOhandle drawing, VOhandle location)
{
    VOhandle ob = TdrGetSelectedObject(drawing, location, 0);
    if (!ob)
        return nullptr;
    if (VOobType(ob) == VO_SUBDRAWING)
        return VOsdGetSelectedSubObjectName(ob, location, 0);
    return TdrGetObjectName(drawing, ob);
}

const char *TdrGetObjectName(VOhandle drawing, VOhandle ob)
{
    return (drawing && ob) ? VOdrGetName(drawing, ob) : nullptr;
}

int32_t TdrNameObject(VOhandle drawing, VOhandle ob, const char *name)
{
    if (!drawing || !ob || !VOdrValid(drawing))
        return 0;
    if (!VOobTraverse(drawing, same_step, (intptr_t)ob))
        return 0;
    if (name)
        VOdrAddName(drawing, ob, name);
    else
        VOdrDeleteName(drawing, ob);
    return 1;
}

VOhandle TdrGetNamedObject(VOhandle drawing, const char *name)
{
    if (!drawing || !name)
        return 0;
    Named n = {name, 0};
    VOdrNameTraverse(drawing, name_step, reinterpret_cast<intptr_t>(&n));
    return n.found;
}

VOhandle TobWasSelected(VOhandle ob, VOhandle location)
{
    VOhandle xf = 0;
    double box[4];
    if (!ob || !selection(location, &xf, box))
        return 0;
    return VOobIntersect(ob, xf, box) ? ob : 0;
}

int32_t TobForEachSubobject(VOhandle ob, TobSubobjectFn fn, void *data)
{
    if (!ob || !fn)
        return 0;
    Kept<TobSubobjectFn> k = {fn, data, 0};
    VOobTraverse(ob, sub_step, reinterpret_cast<intptr_t>(&k));
    return k.result;
}

int32_t TobForEachVdp(VOhandle ob, VOvdpFn fn, void *data)
{
    if (!ob || !fn)
        return 0;
    Deeper level;
    if (level.too_deep())
        return 0;
    if (VOhandle dyn = VOobDyGet(ob)) {
        if (int32_t r = walk_components(ob, TobForEachVdp, fn, data))
            return r;
        if (int32_t r = VOdyForEachVdp(dyn, fn, data))
            return r;
    }
    int32_t type = VOobType(ob);
    switch (type) {
    case VO_VARDESC:
        return VOvdForEachVdp(ob, fn, data);
    case VO_THRESHOLD:
        return VOttForEachVdp(ob, fn, data);
    case VO_GRAPH:
        return SE_services.dgForEachVdp ? SE_services.dgForEachVdp(ob, fn, data) : 0;
    case VO_INPUT:
        return input_vdps(ob, fn, data);
    default:
        if (type == AC_TYPE && ac_walk)
            return ac_walk(ob, fn, data);
        return walk_components(ob, TobForEachVdp, fn, data);
    }
}

int32_t TobForEachTopVdp(VOhandle ob, VOvdpFn fn, void *data)
{
    if (!ob || !fn)
        return 0;
    Deeper level;
    if (level.too_deep())
        return 0;
    switch (VOobType(ob)) {
    case VO_DEQUE:
    case VO_DRAWING:
        return walk_components(ob, TobForEachTopVdp, fn, data);
    case VO_SUBDRAWING: {
        if (int32_t r = walk_sd_parts(ob, TobForEachVdp, fn, data))
            return r;
        VOhandle dyn = VOobDyGet(ob);
        return dyn ? walk_components(dyn, TobForEachVdp, fn, data) : 0;
    }
    default:
        return TobForEachVdp(ob, fn, data);
    }
}

TobAcVdpFn TobSetAcVdpFunPtr(TobAcVdpFn fn)
{
    ac_walk = fn;
    return fn;
}

QN_END_DECLS
