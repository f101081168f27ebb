/* What the shapes placed by three points (arcs and ellipses) do alike:
 * creation, reference counting, cloning, traversal, attributes and points
 * over one record head (header, three points, fill, slot table, display
 * environment). Each type brings its pool, its create function and the
 * three functions of its own extra attributes. */
#ifndef QN_SHAPES_THREEPOINT_H
#define QN_SHAPES_THREEPOINT_H

#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_slot.h"

template <class R> struct ThreePointType {
    ShapeKind &kind;
    int type;
    const char *createRoutine;
    void (*createExtra)(R *, const VOattr *);
    void (*getExtra)(const R *, VOattr *);
    void (*setExtra)(R *, const VOattr *);
    VOhandle (*create)(VOhandle, VOhandle, VOhandle, const VOattr *);
    int32_t (*setSlotTable)(VOhandle, VOhandle);

    R *get(VOhandle h) const { return sh_get<R>(kind, h); }
};

/* A new record holding the three points; on failure the points' new
 * references are given back. */
template <class R>
VOhandle tp_create(const ThreePointType<R> &t, VOhandle p1, VOhandle p2, VOhandle p3,
                   const VOattr *attr)
{
    R rec = {};
    rec.h.type = (uint8_t)t.type;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.pt[0] = sh_hold(p1);
    rec.pt[1] = sh_hold(p2);
    rec.pt[2] = sh_hold(p3);
    sh_fill_create(attr, &rec.f);
    t.createExtra(&rec, attr);
    VOhandle h = sh_add(t.kind, &rec, t.createRoutine);
    if (!h) {
        for (VOhandle p : rec.pt)
            VOobDereference(p);
        sh_fill_release(&rec.f);
    }
    return h;
}

template <class R> VOhandle tp_reference(const ThreePointType<R> &t, VOhandle ob)
{
    if (R *c = t.get(ob))
        c->h.refCount++;
    return ob;
}

/* Drops one reference; the last one releases the points, the fill, the
 * slot table and the display environment. */
template <class R> void tp_dereference(const ThreePointType<R> &t, VOhandle ob)
{
    R *c = t.get(ob);
    if (!c || --c->h.refCount >= 1)
        return;
    VOobEnableBlink(ob, nullptr, 0);
    for (VOhandle &p : c->pt) {
        VOobDereference(p);
        p = 0;
    }
    sh_fill_release(&c->f);
    sh_set_slot_table(ob, c->slots, 0);
    if (c->env)
        VOobClearDspEnv(ob);
    sh_release(t.kind, c);
}

template <class R> int32_t tp_refcount(const ThreePointType<R> &t, VOhandle ob)
{
    R *c = t.get(ob);
    return c ? c->h.refCount : -1;
}

/* A copy with cloned points and attributes and a clone of the slot table. */
template <class R> VOhandle tp_clone(const ThreePointType<R> &t, VOhandle ob)
{
    R *c = t.get(ob);
    if (!c)
        return 0;
    VOattr a;
    sh_fill_clone(c->f, &a);
    t.getExtra(c, &a);
    VOhandle p[3] = {VOobClone(c->pt[0]), VOobClone(c->pt[1]), VOobClone(c->pt[2])};
    VOhandle copy = t.create(p[0], p[1], p[2], &a);
    if (!copy) {
        for (VOhandle h : p)
            sh_drop(h);
        sh_fill_clone_drop(a);
        return 0;
    }
    if (c->slots)
        t.setSlotTable(copy, VOstCloneForObject(c->slots, copy));
    return copy;
}

/* The points, then the colours and fill effect that are set. */
template <class R>
int32_t tp_traverse(const ThreePointType<R> &t, VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    R *c = t.get(ob);
    if (!c || !fn)
        return 0;
    for (VOhandle h : c->pt)
        if (fn(h, arg))
            return 1;
    for (VOhandle h : {c->f.fore, c->f.back, c->f.effect})
        if (h && fn(h, arg))
            return 1;
    return 0;
}

template <class R> int32_t tp_at_get(const ThreePointType<R> &t, VOhandle ob, VOattr *attr)
{
    VOuAtInit(attr);
    R *c = t.get(ob);
    if (!c)
        return 0;
    sh_fill_get(c->f, attr);
    t.getExtra(c, attr);
    return 1;
}

template <class R> int32_t tp_at_set(const ThreePointType<R> &t, VOhandle ob, const VOattr *attr)
{
    R *c = t.get(ob);
    if (!c || !attr)
        return 0;
    t.setExtra(c, attr);
    return sh_fill_set(ob, &c->f, attr);
}

/* Point n (1..3); n = 0 gives the count. */
template <class R> VOhandle tp_pt_get(const ThreePointType<R> &t, VOhandle ob, int32_t n)
{
    R *c = t.get(ob);
    if (!c)
        return 0;
    if (n == 0)
        return 3;
    return (n >= 1 && n <= 3) ? c->pt[n - 1] : 0;
}

template <class R> void tp_pt_set(const ThreePointType<R> &t, VOhandle ob, int32_t n, VOhandle pt)
{
    R *c = t.get(ob);
    if (!c || n < 1 || n > 3)
        return;
    sh_replace(c->pt[n - 1], pt);
}

#endif
