/* Input objects (type 27, VOin): the record, its row of the object-type
 * interface, its stream body, and the protocol that runs the class methods
 * of its technique's interaction per evaluation mode (VOinEval) and hands
 * it the events of its requests (VOinHandleInput). Installs the runtime's
 * input seams (event requests, run loop, selection, object layer). */
#include <cstring>
#include "input_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qnkit/runtime/evreq_internal.h"
#include "qnkit/runtime/proto_internal.h"
#include "qnkit/runtime/select_internal.h"
#include "qnkit/core/core_internal.h"
#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_graphbody.h"
#include "qn_grclip.h"
#include "qn_init.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_registry.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_viewport.h"

namespace {

ShapeKind in_kind = {VO_INPUT, sizeof(InputObject), &inInitialHeapSize, "Out of INPUT heap space.",
                     nullptr, 0};

/* Flag identifiers of VOinGetFlag/VOinPutFlag: the bits and their width. */
struct FlagField {
    int32_t identifier;
    uint32_t shift;
    uint32_t mask;      /* after the shift */
};
// These fields share the flags word with the IN_ state bits, so a new one must not land on a bit
// in use. ERASEMETHOD takes two bits, 1 and 2, and holds 0 to 3.
constexpr FlagField in_flag_fields[] = {
    {VN_FLAG_SAVERASTER, 0, 1},
    {VN_FLAG_ERASEMETHOD, 1, 3},
    {VN_FLAG_LAYOUTBOUND, 3, 1},
    {VN_FLAG_ECHOBOUND, 4, 1},
    {VN_FLAG_REDRAWONUPDATE, 5, 1},
};

/* The flags word of the stream body: stream bit, identifier, width. */
struct SavedFlag {
    uint32_t shift;
    int32_t identifier;
    uint32_t mask;
};
// The stream has its own bit order, independent of the record's. Echo 1, layout 1, erase method 2,
// raster 1 and redraw 0 give 1 + 2 + 8 + 16 = 27 here, while the same fields make 29 in the
// record. The order of the rows does not matter; changing a shift breaks saved streams.
constexpr SavedFlag in_saved_flags[] = {
    {0, VN_FLAG_ECHOBOUND, 1},
    {1, VN_FLAG_LAYOUTBOUND, 1},
    {2, VN_FLAG_ERASEMETHOD, 3},
    {4, VN_FLAG_SAVERASTER, 1},
    {5, VN_FLAG_REDRAWONUPDATE, 1},
};

const FlagField *in_flag_field(int32_t identifier)
{
    for (const FlagField &f : in_flag_fields)
        if (f.identifier == identifier)
            return &f;
    return nullptr;
}

bool in_meets(const double *a, const double *b)
{
    double c[4] = {a[0], a[1], a[2], a[3]};
    return GXcliprect(c, b) != 0;
}

/* Whether the run type lets native widgets be touched. */
bool in_native_allowed()
{
    return M_runtype != 1 && M_runtype != 4;
}

// Frees the memory of both parts and nulls the pointers, so a repeat does nothing. The class's own
// data inside the SDP must be gone already; mode 7 sees to that by running modes 11 and 12 first.
void in_free_parts(InputObject *o)
{
    if (o->gdp) {
        VNXCleanupGDP(o->gdp);
        VUfree(o->gdp);
        o->gdp = nullptr;
    }
    if (o->sdp) {
        VUfree(o->sdp);
        o->sdp = nullptr;
    }
}

/* Releases a list of descriptors: those bound to a data source variable
 * are unbound first when unbindAll is set or when no other holder keeps
 * them. */
void in_release_vars(VDP **list, int32_t count, bool unbindAll)
{
    // Unbinding precedes the dereference, which may destroy the descriptor. With unbindAll false,
    // a descriptor with two references stays bound and drops to one; with one reference it is
    // unbound and then released. Null entries are skipped.
    for (int32_t i = 0; i < count; i++) {
        VDP *vd = list[i];
        if (!vd)
            continue;
        if ((unbindAll || VGvdrefcount(vd) < 2) && TvdGetDataSourceVariable(vd))
            MRBgphds(vd);
        VPvddereference(vd);
    }
}

int32_t in_eval(VOhandle ob, int32_t mode, VOevalCtx *ctx);

/* The class and whether it is native (a table without input method). */
struct ClassView {
    const VNclass *cls;
    bool native;
};

ClassView in_class(VOhandle ob)
{
    const VNclass *c = VOinGetClass(ob, 2);
    return ClassView{c, c && !c->input};
}

/* Runs a class method of modes 1, 2 and 6 with the mode in the generic
 * part (and, for 1 and 2, between the object's colours). */
template <class Call> void in_run(VOhandle ob, int32_t mode, bool colours, Call call)
{
    // The method may destroy the object or its generic part, so both are looked up again
    // afterwards; if either is gone, there are no colours or mode left to put back.
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    o->gdp->mode = mode;
    if (colours)
        VNXSetColors(ob);
    call();
    o = in_get(ob);
    if (!o || !o->gdp)
        return;
    if (colours)
        VNXRestoreColors(ob);
    o->gdp->mode = 0;
}

// Reasons passed through here: 1 after input, 3 before cleanup, 4 after taking data, 5 after
// setup, 6 after drawing, 7 before freeing data, 8 after a data reset. in_update calls the method
// directly with 0, 2 or 4.
void in_echo(const VNclass *cls, VOhandle ob, int32_t reason, int32_t result)
{
    if (cls && cls->userecho)
        cls->userecho(ob, reason, result);
}

// IN_FULLDRAW is set even when the clip test then rejects the box; an update that follows with the
// same context repeats the test and clears the flag. An object whose setup did not make it
// drawable gets VNXIconicDraw in place of its class's method.
int32_t in_draw(VOhandle ob, InputObject *o, const ClassView &cv, VOevalCtx *ctx)
{
    if (!(o->flags & IN_SETUP) || !o->gdp)
        return 0;
    GDP *g = o->gdp;
    o->flags |= IN_FULLDRAW;
    std::memcpy(g->clipBox, g->visibleBox, sizeof g->clipBox);
    if (ctx && ctx->clip && !in_meets(g->clipBox, ctx->clip))
        return 0;
    if (!(o->flags & IN_DRAWN)) {
        VNXIconicDraw(ob);
        return 0;
    }
    if (!cv.native) {
        if (o->flags & IN_NEWDE) {
            // The pixels under a new instance are read before VNXDrawRect paints the background
            // over them, and a raster from an earlier instance is freed first.
            if (g->raster) {
                GRrasfree(g->raster);
                g->raster = 0;
            }
            if ((o->flags & IN_SAVERASTER) && GRrasquery(13) == 1) {
                GRpoint corner = {g->visibleBox[0], g->visibleBox[1]};
                // The box corners are inclusive: x from 10 to 19 is 19 - 10 + 1 = 10 pixels wide.
                int w = (int)(g->visibleBox[2] - g->visibleBox[0]) + 1;
                int h = (int)(g->visibleBox[3] - g->visibleBox[1]) + 1;
                if (!GRrasget(&corner, w, h, &g->raster))
                    g->raster = 0;
            }
        }
        VNXDrawRect(g->backIndex, g->visibleBox, g->clipBox, ctx ? ctx->obscure : g->ctx.obscure);
    }
    if (!cv.cls)
        return 1;
    if (cv.cls->draw)
        in_run(ob, 1, true, [&] { cv.cls->draw(ob, ctx); });
    in_echo(cv.cls, ob, 6, 0);
    return 1;
}

int32_t in_update(VOhandle ob, InputObject *o, const ClassView &cv, VOevalCtx *ctx)
{
    if (!(o->flags & IN_SETUP) || !(o->flags & IN_DRAWN) || !o->gdp)
        return 0;
    // An update without data runs the data reset first, which, given a context, has the class save
    // its values and sets IN_HASDATA and IN_UPDATE. The object is looked up again since class
    // methods ran.
    if (!(o->flags & IN_HASDATA)) {
        in_eval(ob, 8, ctx);
        if (!(o = in_get(ob)) || !o->gdp)
            return 0;
    }
    GDP *g = o->gdp;
    // Cleared before the class's update, so that a request seen below was made during this run.
    g->redrawRequest = 0;
    std::memcpy(g->clipBox, g->visibleBox, sizeof g->clipBox);
    if ((o->flags & IN_FULLDRAW) && ctx && ctx->clip && !in_meets(g->clipBox, ctx->clip)) {
        o->flags &= ~IN_FULLDRAW;
        return 0;
    }
    if (!cv.cls) {
        o->flags &= ~IN_NEWDE;
        return 1;
    }
    if (cv.cls->update)
        in_run(ob, 2, true, [&] { cv.cls->update(ob, ctx); });
    if (!(o = in_get(ob)) || !(g = o->gdp))
        return 0;
    if (g->redrawRequest && !(o->flags & IN_FULLDRAW)) {
        VOhandle top = ob;
        // Climbs to the outermost parent, so the request is acted on there and not at each level.
        // The bound of 64 steps ends the walk if the parents form a loop.
        for (int guard = 0; guard < 64; guard++) {
            InputObject *t = in_get(top);
            if (!t || !t->gdp || !t->gdp->parent || !in_get(t->gdp->parent))
                break;
            top = t->gdp->parent;
        }
        InputObject *t = in_get(top);
        if (t && t->gdp) {
            t->gdp->redrawRequest = 1;
            VOhandle vp = ctx ? ctx->viewport : g->ctx.viewport;
            if ((t->flags & IN_REDRAWONUPDATE) && !cv.native && vp)
                VOvpEvalExcept(vp, 3, g->visibleBox, top, 1);
        }
    }
    uint32_t u = o->flags & IN_UPDATE, f = o->flags & IN_FULLDRAW;
    o->flags &= ~(IN_UPDATE | IN_FULLDRAW);
    if (!cv.cls->userecho) {
        o->flags &= ~IN_NEWDE;
        return 1;
    }
    // A new instance reports 0. An update without a full draw reports 2, or 1 while input is being
    // handled; the rest report 4. Reason 1 is not sent from here, since in_handle_input echoes it
    // with the input method's actual result.
    int32_t reason;
    if (o->flags & IN_NEWDE)
        reason = 0;
    else if (!f && u)
        reason = (o->flags & IN_TAKING) ? 1 : 2;
    else
        reason = 4;
    // Cleared ahead of the echo, after which the record is not touched, as the echo function may
    // destroy it.
    o->flags &= ~IN_NEWDE;
    if (reason != 1)
        cv.cls->userecho(ob, reason, 0);
    return 1;
}

// Takes down the present instance, then builds a new one if there is a context. Mode 12 passes a
// null context to get the first half alone.
int32_t in_setup(VOhandle ob, InputObject *o, const ClassView &cv, VOevalCtx *ctx)
{
    if (o->flags & IN_SETUP) {
        if (o->flags & IN_DRAWN) {
            // A recorded old interaction that differs from the current one names the class that
            // built this instance. That class has to free the data and clean up what it made; the
            // current class takes over in the second half.
            VNclassFn old = o->technique ? VOitGetOldInteraction(o->technique) : nullptr;
            VNclassFn cur = o->technique ? VOitGetInteraction(o->technique) : nullptr;
            if ((o->flags & IN_HASDATA) && old && old != cur) {
                in_eval(ob, 8, nullptr);
                if (!(o = in_get(ob)))
                    return 0;
                o->flags &= ~IN_HASDATA;
            }
            const VNclass *built = old ? in_class_table(old) : cv.cls;
            if (built) {
                in_echo(built, ob, 3, 0);
                VUerClearAll(ob);
                if (built->cleanup)
                    built->cleanup(ob);
            } else {
                VUerClearAll(ob);
            }
            if (!(o = in_get(ob)))
                return 0;
            if (o->sdp)
                VNXInitializeSDP(o->sdp);
            o->flags &= ~IN_DRAWN;
        }
        if (o->gdp) {
            VNXCleanupGDP(o->gdp);
            VNXInitializeGDP(o->gdp);
        }
        o->flags &= ~IN_SETUP;
    }
    if (o->technique)
        VOitPutOldInteraction(o->technique, nullptr);
    if (!ctx)
        return 1;
    double box[4];
    VOinXformBox(ob, ctx->transform, box);
    o->env = VOobSetBoxDspEnv(box, o->env);
    if (!o->gdp) {
        o->gdp = static_cast<GDP *>(VUmalloc(sizeof(GDP)));
        std::memset(o->gdp, 0, sizeof(GDP));
        VNXInitializeGDP(o->gdp);
    }
    // The SDP is allocated when missing and later reset in pieces: VNXInitializeSDP after an
    // instance is cleaned up, VNXInitializeVDP after its data is freed. That lets the data outlast
    // a new setup, as in VOinRedraw.
    if (!o->sdp) {
        o->sdp = static_cast<SDP *>(VUmalloc(sizeof(SDP)));
        VNXInitialize(o->sdp);
        VNXInitializeSDP(o->sdp);
        VNXInitializeVDP(o->sdp);
    }
    if (!VNXFillGDP(ob, ctx))
        return 0;
    o->flags |= IN_SETUP | IN_NEWDE;
    std::memcpy(o->gdp->clipBox, o->gdp->visibleBox, sizeof o->gdp->clipBox);
    if (!cv.cls)
        return 1;
    // drawable stays 0 without a setup method. Just bit 0 counts, so a result of 3 marks the
    // object drawn and a result of 2 does not.
    int32_t drawable = 0;
    if (cv.cls->setup)
        in_run(ob, 6, false, [&] { drawable = cv.cls->setup(ob, ctx); });
    if (!(o = in_get(ob)))
        return 0;
    if (drawable & 1)
        o->flags |= IN_DRAWN;
    in_echo(cv.cls, ob, 5, 0);
    if (!(o = in_get(ob)))
        return 0;
    if (!(o->flags & IN_DRAWN)) {
        if (o->sdp)
            VNXInitializeSDP(o->sdp);
        o->flags &= ~IN_NEWDE;
        return 1;
    }
    // State 2 has to be applied again, because requests posted by this setup have not been
    // deactivated yet. Inside an embedding the outermost object's state decides; otherwise the
    // object's own state does.
    VOhandle outer = vnx_embedding.outermost;
    if (outer && outer != ob && in_get(outer)) {
        if (VOinState(outer, 0) == 2)
            VOinState(ob, 2);
    } else if (o->state == 2) {
        VOinState(ob, 2);
    }
    if ((o = in_get(ob)))
        o->flags |= IN_FULLDRAW;
    return 1;
}

// First frees the existing data, then, given a context, has the class save the current values. A
// null context, from mode 11, stops after the freeing. Nothing happens on an object that is not
// drawn, which is why data must go before the setup is undone.
int32_t in_datareset(VOhandle ob, InputObject *o, const ClassView &cv, VOevalCtx *ctx)
{
    if (!(o->flags & IN_SETUP) || !(o->flags & IN_DRAWN))
        return 0;
    if (o->flags & IN_HASDATA) {
        VNclassFn old = o->technique ? VOitGetOldInteraction(o->technique) : nullptr;
        const VNclass *c = old ? in_class_table(old) : cv.cls;
        if (c && c->freedata) {
            in_echo(c, ob, 7, 0);
            c->freedata(ob);
            if (!(o = in_get(ob)))
                return 0;
            if (o->sdp)
                VNXInitializeVDP(o->sdp);
        }
        o->flags &= ~IN_HASDATA;
    }
    if (!ctx)
        return 1;
    if (cv.cls) {
        if (cv.cls->datareset)
            cv.cls->datareset(ob);
        in_echo(cv.cls, ob, 8, 0);
        if (!(o = in_get(ob)))
            return 0;
    }
    // IN_UPDATE makes the next update treat the values as new; IN_HASDATA lets in_takedata run and
    // records that there is something to free.
    o->flags |= IN_UPDATE | IN_HASDATA;
    return 1;
}

int32_t in_takedata(VOhandle ob, InputObject *o, const ClassView &cv)
{
    uint32_t need = IN_SETUP | IN_DRAWN | IN_HASDATA;
    if ((o->flags & need) != need)
        return 0;
    if (!cv.cls)
        return 1;
    if (cv.cls->takedata)
        cv.cls->takedata(ob);
    in_echo(cv.cls, ob, 4, 0);
    return 1;
}

/* The tail of an erase: the instance taken down, or a native layout
 * hidden (a stub here). */
void in_takedown(VOhandle ob, const ClassView &cv, VOevalCtx *ctx)
{
    if (!cv.native)
        in_eval(ob, 7, ctx);
}

// Runs a single mode or a fixed sequence of them. Nested calls take the handle, not the record, so
// a step finds out by itself whether an earlier one destroyed the object, and fetches the class
// anew.
int32_t in_eval(VOhandle ob, int32_t mode, VOevalCtx *ctx)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    ClassView cv = in_class(ob);
    switch (mode) {
    case 1:
        return in_draw(ob, o, cv, ctx);
    case 2:
        return in_update(ob, o, cv, ctx);
    case 3:
        in_eval(ob, 1, ctx);
        return in_eval(ob, 2, ctx);
    case 4: {
        // Works as mode 3 with IN_UPDATE hidden, which makes it a plain repaint. The bit is put
        // back afterwards, so a pending update is not lost. A combiner that sees the bit clear
        // sends its clones through VOinSimpleRedraw.
        uint32_t u = o->flags & IN_UPDATE;
        o->flags &= ~IN_UPDATE;
        in_eval(ob, 1, ctx);
        int32_t r = in_eval(ob, 2, ctx);
        if ((o = in_get(ob)))
            o->flags = (o->flags & ~IN_UPDATE) | u;
        return r;
    }
    case 5:
        if (!(o->flags & IN_SETUP) || !(o->flags & IN_DRAWN) || !o->gdp)
            return 0;
        // The erase covers the visible box in full, not a clip left from an earlier pass. The
        // take-down comes last because it frees the generic part, whose boxes and colours the
        // erase still needs.
        std::memcpy(o->gdp->clipBox, o->gdp->visibleBox, sizeof o->gdp->clipBox);
        VNXSetColors(ob);
        VNXErase(ob);
        VNXRestoreColors(ob);
        in_takedown(ob, cv, ctx);
        return 1;
    case 6:
        return in_setup(ob, o, cv, ctx);
    case 7:
        // Data is freed before the instance is undone: in_datareset refuses an object without
        // IN_SETUP and IN_DRAWN, and mode 12 clears both. The memory of the parts goes last.
        in_eval(ob, 11, ctx);
        in_eval(ob, 12, ctx);
        if ((o = in_get(ob)))
            in_free_parts(o);
        return 1;
    case 8:
        return in_datareset(ob, o, cv, ctx);
    case 9:
        return in_takedata(ob, o, cv);
    case 10:
        o->flags |= IN_UPDATE;
        return 1;
    case 11:
        in_eval(ob, 8, nullptr);
        return 1;
    case 12:
        in_eval(ob, 6, nullptr);
        return 1;
    case 15:
        VOinDraw(ob, ctx);
        return 1;
    case 16:
        VOinRedraw(ob, ctx);
        return 1;
    case 17:
        // Takes new data, then marks the update before running it. Without the mark, an update
        // with no full draw pending would be echoed with reason 4 and not 2.
        in_eval(ob, 9, ctx);
        if ((o = in_get(ob)))
            o->flags |= IN_UPDATE;
        return in_eval(ob, 2, ctx);
    case 18:
        in_takedown(ob, cv, ctx);
        return 1;
    case 19:
        o->flags &= ~(IN_FULLDRAW | IN_UPDATE | IN_NEWDE);
        return 1;
    default:
        return 0;
    }
}

/* The modes of a composite draw, in order. */
int32_t in_modes(VOhandle ob, VOevalCtx *ctx, std::initializer_list<int32_t> modes)
{
    if (!in_get(ob))
        return 0;
    for (int32_t m : modes)
        in_eval(ob, m, ctx);
    return 1;
}

VOhandle in_technique_seam(VOhandle ob)
{
    return VOinTechnique(ob, VO_UNSET_COLOR);
}

void in_put_var_list_seam(VOhandle ob, intptr_t *list, int32_t count)
{
    VOinPutVarList(ob, reinterpret_cast<VDP **>(list), count);
}

int32_t in_handle_input_seam(VOhandle ob, VUerRequest *request, int32_t label, VOhandle location)
{
    return VOinHandleInput(ob, request, label, location);
}

} // namespace

VNXembedding vnx_embedding = {};

InputObject *in_get(VOhandle h)
{
    return sh_get<InputObject>(in_kind, h);
}

const VNclass *in_class_table(VNclassFn fn)
{
    if (!fn)
        return nullptr;
    // A formatter builder that reached the technique (a damaged table or
    // view) is never called as a class: it would fill the wrong table.
    static VNclassFn checked = nullptr;
    // The last accepted function is remembered, so repeated use of one class skips the word
    // lookup; switching between two classes checks again at each switch.
    if (fn != checked) {
        if (VI_graph_word_kind(nullptr, reinterpret_cast<const void *>(fn)) == VI_WORD_FORMATTER)
            return nullptr;
        checked = fn;
    }
    return fn(nullptr);
}

int32_t in_handle_input(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    // The reference keeps the object alive while its class runs. It is skipped at a count of 0,
    // where adding and dropping one would itself destroy the object.
    bool held = o->h.refCount > 0;
    if (held)
        o->h.refCount++;
    auto leave = [&](int32_t result) {
        if (held)
            VOinDereference(ob);
        return result;
    };
    if (!(o->flags & (IN_DRAWN | IN_HASDATA)))
        return leave(0);
    const VNclass *cls = VOinGetClass(ob, 2);
    if (!cls || !cls->input)
        return leave(0);
    if (o->gdp && o->gdp->ctx.viewport)
        o->gdp->ctx.obscure = VOvpObsvpGet(o->gdp->ctx.viewport);
    VNXSetParentServiceResult(ob, 0);
    // IN_TAKING tells an update run inside the method to leave the echo to this function, which
    // sends it below together with the result.
    o->flags |= IN_TAKING;
    int32_t result = cls->input(ob, request, label, location);
    if (!(o = in_get(ob)))
        return result;
    o->flags &= ~IN_TAKING;
    if (o->gdp)
        o->gdp->lastResult = result;
    in_echo(cls, ob, 1, result);
    return leave(result);
}

QN_BEGIN_DECLS

VOhandle VOinCreate(VOhandle p1, VOhandle p2, const VOattr *attr)
{
    // The points are left out of the record until it is in the heap. A failed sh_add therefore
    // takes no hold on them, and the caller still has to drop its own, as VOinClone does.
    InputObject rec = {};
    rec.h.type = VO_INPUT;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.state = 1;
    rec.flags = IN_SAVERASTER | IN_LAYOUTBOUND | IN_ECHOBOUND;
    VOhandle h = sh_add(in_kind, &rec, "VOinCreate");
    if (!h)
        return 0;
    InputObject *o = in_get(h);
    o->p1 = sh_hold(p1);
    o->p2 = sh_hold(p2);
    VOinAtSet(h, attr ? attr : VOuAtDefault(nullptr));
    return h;
}

int32_t VOinStatistic(int32_t which)
{
    return sh_statistic(in_kind, which);
}

VOhandle VOinReference(VOhandle ob)
{
    if (InputObject *o = in_get(ob))
        o->h.refCount++;
    return ob;
}

int32_t VOinRefCount(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o ? o->h.refCount : -1;
}

void VOinDereference(VOhandle ob)
{
    InputObject *o = in_get(ob);
    // An object with a count of 0 is destroyed by the first call just like one with a count of 1.
    if (!o || --o->h.refCount >= 1)
        return;
    /* Held for the take-down, which calls the class. */
    o->h.refCount = 1;
    VOinReset(ob);
    o = in_get(ob);
    if (!o)
        return;
    VOobDereference(o->p1);
    VOobDereference(o->p2);
    if (o->fore && o->fore != VO_UNSET_COLOR)
        VOobDereference(o->fore);
    if (o->back && o->back != VO_UNSET_COLOR)
        VOobDereference(o->back);
    o->p1 = o->p2 = o->fore = o->back = 0;
    // The list is detached from the record before the descriptors are released, so code reached
    // from there finds no list. Descriptors bound to a data source are unbound even when others
    // hold them, as the object they serve is going.
    VDP **vars = o->vars;
    int32_t n = o->nvars;
    o->vars = nullptr;
    o->nvars = 0;
    if (vars) {
        in_release_vars(vars, n, true);
        VUfree(vars);
    }
    if (VOhandle t = o->technique) {
        o->technique = 0;
        VOitInput(t, 0);
        VOitDereference(t);
    }
    in_free_parts(o);
    sh_set_slot_table(ob, o->slots, 0);
    if (o->env)
        VOobClearDspEnv(ob);
    sh_release(in_kind, o);
}

VOhandle VOinClone(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    a.foreground = o->fore ? o->fore : VO_UNSET_COLOR;
    a.background = o->back ? o->back : VO_UNSET_COLOR;
    VOhandle p1 = VOobClone(o->p1), p2 = VOobClone(o->p2);
    VOhandle copy = VOinCreate(p1, p2, &a);
    if (!copy) {
        sh_drop(p1);
        sh_drop(p2);
        return 0;
    }
    o = in_get(ob);
    InputObject *c = in_get(copy);
    if (o->nvars > 0 && o->vars) {
        // VOinPutVarList copies the array and takes its own references, so the temporary array is
        // freed here and the descriptors stay.
        VDP **list = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)o->nvars));
        for (int32_t i = 0; i < o->nvars; i++)
            list[i] = o->vars[i] ? MCvdclone(o->vars[i]) : nullptr;
        VOinPutVarList(copy, list, o->nvars);
        VUfree(list);
    }
    // The technique has to be cloned: VOinTechnique refuses one that another living input object
    // already holds.
    if (o->technique)
        VOinTechnique(copy, VOitClone(o->technique));
    c->state = o->state;
    // The named flags are copied one by one and the state bits are not, so the copy starts without
    // setup, drawing or data.
    for (const FlagField &f : in_flag_fields)
        VOinPutFlag(copy, f.identifier, VOinGetFlag(ob, f.identifier));
    if (o->slots)
        VOinSetSlotTable(copy, VOstCloneForObject(o->slots, copy));
    return copy;
}

int32_t VOinValid(VOhandle h)
{
    return in_get(h) ? 1 : 0;
}

int32_t VOinSave(VOhandle ob, VOhandle stream)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    // VOinRetrieve reads the body in this same order; a change here must be made there too. The
    // count is written as 16 bits, which the INT16_MAX limit in VOinPutVarList keeps sufficient.
    return sh_save(ob, &o->h, o->slots, nullptr, stream, [&] {
        VOptSave(o->p1, stream);
        VOptSave(o->p2, stream);
        VOobSave(o->fore, stream);
        VOobSave(o->back, stream);
        vo_write_i32(stream, o->state);
        sh_write_i16(stream, o->nvars);
        for (int32_t i = 0; i < o->nvars; i++)
            MAvdsave(o->vars[i], stream);
        VOobSave(o->technique, stream);
        uint32_t word = 0;
        for (const SavedFlag &f : in_saved_flags)
            word |= ((uint32_t)VOinGetFlag(ob, f.identifier) & f.mask) << f.shift;
        vo_write_i32(stream, (int32_t)word);
    });
}

VOhandle VOinRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_INPUT, &found, "VOinRetrieve") != VO_SM_BODY)
        return found;
    bool ok = true;
    VOhandle p1 = VOptRetrieve(stream);
    VOhandle p2 = p1 && !vo_sm_damaged(stream) ? VOptRetrieve(stream) : 0;
    if (!p1 || !p2)
        ok = false;
    VOhandle fore = ok ? sh_read_color(stream, &ok) : 0;
    VOhandle back = ok ? sh_read_color(stream, &ok) : 0;
    VOhandle ob = 0;
    if (ok && !vo_sm_failed(stream)) {
        VOattr a;
        VOuAtInit(&a);
        a.foreground = fore ? fore : VO_UNSET_COLOR;
        a.background = back ? back : VO_UNSET_COLOR;
        ob = VOinCreate(p1, p2, &a);
    }
    if (!ob) {
        // No object took the parts over, so they are discarded directly. After this point a
        // failure goes through fail, which leaves the partly filled object to the stream with
        // vo_sm_hold.
        sh_discard(stream, {p1, p2, fore, back});
        return vo_sm_close(stream, saved, 0);
    }
    vo_sm_record(stream, saved, ob);
    auto fail = [&]() {
        vo_sm_hold(stream, ob);
        return vo_sm_close(stream, saved, 0);
    };
    int32_t state = vo_read_i32(stream);
    int16_t count = sh_read_i16(stream);
    if (vo_sm_failed(stream))
        return fail();
    if (count < 0) {
        vo_sm_damage(stream, "Input object with a negative variable count.", "VOinRetrieve");
        return fail();
    }
    if (!vo_sm_can_hold(stream, count, 2, "VOinRetrieve"))
        return fail();
    VOinState(ob, state);
    if (count > 0) {
        VDP **list = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)count));
        int32_t got = 0;
        // Descriptors read before a failure are still given to the object, so they are released
        // with it. With a count of 4 and nothing returned on the third read, got is 2, the list of
        // two is stored and the retrieve fails.
        for (; got < count; got++) {
            VDP *vd = MAvdretrieve(stream);
            if (!vd || vo_sm_failed(stream) || vo_sm_damaged(stream)) {
                if (vd)
                    list[got++] = vd;
                break;
            }
            list[got] = vd;
        }
        VOinPutVarList(ob, list, got);
        VUfree(list);
        if (got < count)
            return fail();
    }
    VOhandle tech = sh_retrieve_typed(stream, {VO_TECHNIQUE}, &ok);
    if (!ok)
        return fail();
    if (tech) {
        VOhandle held = VOinTechnique(ob, tech);
        (void)held;
        // VOinTechnique reports a refusal just by keeping the old technique, so the handle is read
        // back to find out.
        if (VOinTechnique(ob, VO_UNSET_COLOR) != tech) {
            /* A technique another input object holds stays with it. */
            vo_sm_damage(stream, "Input technique shared by two input objects.", "VOinRetrieve");
            return fail();
        }
    }
    uint32_t word = (uint32_t)vo_read_i32(stream);
    if (vo_sm_failed(stream))
        return fail();
    for (const SavedFlag &f : in_saved_flags)
        VOinPutFlag(ob, f.identifier, (int32_t)((word >> f.shift) & f.mask));
    if ((ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, ob, VOinSetSlotTable, "VOinRetrieve");
    return vo_sm_close(stream, saved, ob);
}

int32_t VOinTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    InputObject *o = in_get(ob);
    if (!o || !fn)
        return 0;
    const VOhandle parts[] = {o->p1, o->p2, o->fore, o->back, o->technique};
    for (int i = 0; i < 5; i++) {
        // The two points are passed on whatever they hold; unset colours and a missing technique
        // are skipped. A nonzero answer from fn ends the walk with 1.
        if (i >= 2 && (!parts[i] || parts[i] == VO_UNSET_COLOR))
            continue;
        if (fn(parts[i], arg))
            return 1;
    }
    return 0;
}

int32_t VOinAtGet(VOhandle ob, VOattr *attr)
{
    if (!attr)
        return 0;
    VOuAtInit(attr);
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    attr->foreground = o->fore;
    attr->background = o->back;
    return 1;
}

int32_t VOinAtSet(VOhandle ob, const VOattr *attr)
{
    InputObject *o = in_get(ob);
    if (!o || !attr)
        return 0;
    auto replace = [](VOhandle &field, VOhandle c) {
        // The new colour is referenced before the old one is released. Setting the colour already
        // in place takes its count from 1 to 2 and back to 1 and does not destroy it.
        VOhandle old = field;
        field = c;
        if (c && c != VO_UNSET_COLOR)
            VOobReference(c);
        if (old && old != VO_UNSET_COLOR)
            VOobDereference(old);
    };
    if (sh_color_set(attr->foreground))
        replace(o->fore, attr->foreground);
    if (sh_color_set(attr->background)) {
        VOhandle b = attr->background ? attr->background : VOcoCreate('i', 0);
        replace(o->back, b);
    }
    return 1;
}

VOhandle VOinPtGet(VOhandle ob, int32_t i)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    switch (i) {
    case 0: return 2;
    case 1: return o->p1;
    case 2: return o->p2;
    default: return 0;
    }
}

void VOinPtSet(VOhandle ob, int32_t i, VOhandle point)
{
    InputObject *o = in_get(ob);
    if (!o || (i != 1 && i != 2))
        return;
    sh_replace(i == 1 ? o->p1 : o->p2, point);
}

void VOinBox(VOhandle ob, double *low, double *high)
{
    InputObject *o = in_get(ob);
    if (!o) {
        if (low)
            VOuVpEmpty(low);
        if (high)
            for (int i = 0; i < 4; i++)
                high[i] = 0;
        return;
    }
    double box[4], pixel[4];
    const VOhandle pts[2] = {o->p1, o->p2};
    sh_points_box(pts, 2, box, pixel);
    if (low)
        std::memcpy(low, box, sizeof box);
    if (high)
        std::memcpy(high, pixel, sizeof pixel);
}

int32_t VOinXfBox(VOhandle ob, VOhandle xf, double *box)
{
    InputObject *o = in_get(ob);
    if (!o || !box)
        return 0;
    double a[2], ap[2], b[2], bp[2];
    VOptGet(o->p1, a, ap);
    VOptGet(o->p2, b, bp);
    // The transform applies to the points' coordinates and the offsets are added after it,
    // unscaled. A point that maps to (10, 20) with offset (3, -1) gives (13, 19). Sorting comes
    // last, as either point may be the lower one.
    VOxfPoint(xf, a);
    VOxfPoint(xf, b);
    box[0] = a[0] + ap[0];
    box[1] = a[1] + ap[1];
    box[2] = b[0] + bp[0];
    box[3] = b[1] + bp[1];
    VOuVpSort(box);
    return 1;
}

int32_t VOinXformBox(VOhandle ob, VOhandle xf, double *box)
{
    InputObject *o = in_get(ob);
    if (!o || !box)
        return 0;
    VOgGetScreenVp(o->p1, o->p2, xf, box);
    return 1;
}

int32_t VOinIntersect(VOhandle ob, VOhandle xf, const double *rect)
{
    double box[4];
    if (!rect || !VOinXformBox(ob, xf, box))
        return 0;
    return GXcliprect(box, rect) != 0 ? 1 : 0;
}

int32_t VOinEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    try {
        return in_eval(ob, mode, ctx);
    } catch (...) {
        return 0;
    }
}

VOhandle VOinGetSlotTable(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o ? o->slots : 0;
}

int32_t VOinSetSlotTable(VOhandle ob, VOhandle st)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    sh_set_slot_table(ob, o->slots, st);
    return 1;
}

VOhandle VOinDspEnv(VOhandle ob, const VOhandle *env)
{
    InputObject *o = in_get(ob);
    return o ? sh_dspenv(o->env, env) : 0;
}

void VOinGetVarList(VOhandle ob, VDP ***list, int32_t *count)
{
    InputObject *o = in_get(ob);
    if (list)
        *list = o ? o->vars : nullptr;
    if (count)
        *count = o ? o->nvars : 0;
}

int32_t VOinPutVarList(VOhandle ob, VDP **list, int32_t count)
{
    InputObject *o = in_get(ob);
    if (!o || count < 0 || count > INT16_MAX)
        return 0;
    if (!list)
        count = 0;
    // New descriptors are referenced before the old list is released. One present in both lists
    // goes from 1 to 2, so in_release_vars sees another holder, leaves it bound and brings it back
    // to 1.
    for (int32_t i = 0; i < count; i++)
        if (list[i]) {
            VPvdreference(list[i]);
            VPvdparent(list[i], reinterpret_cast<void *>((uintptr_t)ob));
        }
    VDP **old = o->vars;
    int32_t n = o->nvars;
    o->vars = nullptr;
    o->nvars = 0;
    if (old) {
        in_release_vars(old, n, false);
        VUfree(old);
    }
    if (count > 0) {
        o->vars = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)count));
        std::memcpy(o->vars, list, sizeof(VDP *) * (size_t)count);
    }
    o->nvars = (int16_t)count;
    return 1;
}

int32_t VOinGetFlag(VOhandle ob, int32_t identifier)
{
    InputObject *o = in_get(ob);
    const FlagField *f = in_flag_field(identifier);
    if (!o || !f)
        return 0;
    return (int32_t)((o->flags >> f->shift) & f->mask);
}

void VOinPutFlag(VOhandle ob, int32_t identifier, int32_t value)
{
    InputObject *o = in_get(ob);
    const FlagField *f = in_flag_field(identifier);
    if (!o || !f)
        return;
    // The value is cut to the field's width: 6 for the two-bit erase method is stored as 2, and
    // the neighbouring bits are untouched.
    o->flags = (o->flags & ~(f->mask << f->shift)) | (((uint32_t)value & f->mask) << f->shift);
}

// VO_UNSET_COLOR queries, 0 removes the technique and another handle replaces it. While the object
// lives, the previous handle is returned in all these cases, so a refusal looks like a success and
// the caller must query to tell them apart.
VOhandle VOinTechnique(VOhandle ob, VOhandle technique)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    VOhandle current = o->technique;
    if (technique == VO_UNSET_COLOR || technique == current)
        return current;
    if (technique) {
        /* A technique belongs to one input object at a time. */
        VOhandle owner = VOitInput(technique, VO_UNSET_COLOR);
        if (!VOitValid(technique) || (owner && owner != ob && in_get(owner)))
            return current;
    }
    if (current) {
        // The reset needs the old technique still attached, since the class that cleans up is
        // found through it.
        VOinReset(ob);
        if (!(o = in_get(ob)))
            return 0;
        o->technique = 0;
        VOitInput(current, 0);
        VOitDereference(current);
    }
    o->technique = technique;
    if (technique) {
        VOitInput(technique, ob);
        VOitReference(technique);
    }
    return current;
}

int32_t VOinState(VOhandle ob, int32_t state)
{
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    int32_t previous = o->state;
    if (state == 0)
        return previous;
    o->state = state;
    if (!(o->flags & IN_DRAWN))
        return previous;
    ClassView cv = in_class(ob);
    if (cv.native) {
        (void)in_native_allowed();   /* the native layout is a stub */
        return previous;
    }
    if (state == 1)
        VUerActivateClient(ob);
    else
        VUerDeactivateClient(ob);
    // The change is passed down to the child objects and, for the composite classes, to their
    // embedded objects; the recursion reaches deeper levels.
    if (o->gdp && o->gdp->children) {
        int32_t n = VOdqSize(o->gdp->children);
        for (int32_t i = 1; i <= n; i++)
            if (auto *c = reinterpret_cast<VNXchild *>(VOdqGetEntry(o->gdp->children, i)))
                VOinState(c->child, state);
    }
    const char *word = o->technique ? VIsubrname(reinterpret_cast<const void *>(
                                          VOitGetInteraction(o->technique)))
                                    : nullptr;
    static const char *const composites[] = {"VNcombine", "VNcombiner", "VNmulti", "VNmultiplexor"};
    bool composite = false;
    for (const char *w : composites)
        composite = composite || (word && std::strcmp(word, w) == 0);
    if (composite && (o = in_get(ob)) && o->sdp && o->sdp->embedded) {
        int32_t n = VOdqSize(o->sdp->embedded);
        for (int32_t i = 1; i <= n; i++)
            VOinState((VOhandle)VOdqGetEntry(o->sdp->embedded, i), state);
    }
    return previous;
}

const VNclass *VOinGetClass(VOhandle ob, int32_t which)
{
    InputObject *o = in_get(ob);
    if (!o || !o->technique)
        return nullptr;
    // With 1, a recorded old interaction is preferred, giving the class that built the present
    // instance; other values give the current one.
    VNclassFn fn = VOitGetInteraction(o->technique);
    if (which == 1)
        if (VNclassFn old = VOitGetOldInteraction(o->technique))
            fn = old;
    return in_class_table(fn);
}

#define IN_FLAG_QUERY(name, bit)                  \
    int32_t name(VOhandle ob)                     \
    {                                             \
        InputObject *o = in_get(ob);              \
        return o && (o->flags & (bit)) ? 1 : 0;   \
    }
IN_FLAG_QUERY(VOinIsDrawn, IN_DRAWN)
IN_FLAG_QUERY(VOinHasData, IN_HASDATA)
IN_FLAG_QUERY(VOinGetUpdateState, IN_UPDATE)
IN_FLAG_QUERY(VOinNewDE, IN_NEWDE)
IN_FLAG_QUERY(VOinFullDraw, IN_FULLDRAW)
IN_FLAG_QUERY(VOinTakeInput, IN_TAKING)
#undef IN_FLAG_QUERY

GDP *VOinGetGenericData(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o ? o->gdp : nullptr;
}

SDP *VOinGetData(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o ? o->sdp : nullptr;
}

void *VOinGetInternal(VOhandle ob, int32_t selector)
{
    // The pointers lead into the SDP or GDP and end with them at the next take-down. Selector 9999
    // differs: it returns the direction value itself, cast to a pointer.
    InputObject *o = in_get(ob);
    if (!o || !(o->flags & IN_DRAWN) || !o->sdp || !o->gdp)
        return nullptr;
    SDP *s = o->sdp;
    switch (selector) {
    case 0:
    case 2: return &s->refTransform;
    case 1: return &s->itemAreas;
    case 3: return &s->embedded;
    case 4:
    case 5: return &s->itemInstances;
    case 6: return &s->noneValue;
    case 7: return &s->newX;
    case 8: return &s->newY;
    case 9: return o->gdp->echoBox;
    case 9999: return reinterpret_cast<void *>((uintptr_t)s->direction);
    default: return nullptr;
    }
}

void VOinSetInternal(VOhandle ob, int32_t selector, int32_t value)
{
    InputObject *o = in_get(ob);
    if (o && selector == 9999 && (o->flags & IN_DRAWN) && o->sdp)
        o->sdp->direction = (uint8_t)value;
}

int32_t VOinDraw(VOhandle ob, VOevalCtx *ctx)
{
    // Setup, data reset, take data, mark the update, draw, update. Setup must lead, as the data
    // modes refuse an object that is not set up and drawn; the update comes last and clears the
    // flags the earlier modes set.
    return in_modes(ob, ctx, {6, 8, 9, 10, 1, 2});
}

int32_t VOinRedraw(VOhandle ob, VOevalCtx *ctx)
{
    return in_modes(ob, ctx, {6, 1, 2});
}

int32_t VOinSimpleRedraw(VOhandle ob, VOevalCtx *ctx)
{
    return in_modes(ob, ctx, {1, 2});
}

int32_t VOinUpdate(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return 0;
    if (o->gdp->ctx.viewport)
        o->gdp->ctx.obscure = VOvpObsvpGet(o->gdp->ctx.viewport);
    VOevalCtx ctx = o->gdp->ctx;
    return in_modes(ob, &ctx, {9, 10, 2});
}

int32_t VOinErase(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return 0;
    // A copy is needed: for a class that is not native, mode 5 ends in the take-down, which frees
    // the generic part holding the context. Mode 12 matters for a native class, which mode 5
    // leaves set up.
    VOevalCtx ctx = o->gdp->ctx;
    return in_modes(ob, &ctx, {5, 12});
}

int32_t VOinReset(VOhandle ob)
{
    return in_eval(ob, 7, nullptr);
}

void VOinPutData(VOhandle, void *) {}

void *VOinGetDrawInfo(VOhandle)
{
    return nullptr;
}

int32_t VNXRestoreVariables(VOhandle)
{
    return 0;
}

int32_t VOinHandleInput(VOhandle ob, VUerRequest *request, int32_t label, VOhandle location)
{
    try {
        return in_handle_input(ob, request, label, location);
    } catch (...) {
        return 0;
    }
}

QN_END_DECLS

namespace {

// The entries are positional. destroy is null; VOinDereference does the destroying when the count
// runs out.
const ShapeRow in_row = {
    VOinDereference,   /* dereference */
    nullptr,           /* destroy */
    VOinReference,     /* reference */
    VOinRefCount,      /* refcount */
    VOinClone,         /* clone */
    VOinValid,         /* valid */
    VOinRetrieve,      /* retrieve */
    VOinSave,          /* save */
    VOinTraverse,      /* test */
    VOinAtGet,         /* AtGet */
    VOinAtSet,         /* AtSet */
    VOinPtGet,         /* PtGet */
    VOinPtSet,         /* PtSet */
    VOinBox,           /* Box */
    VOinXfBox,         /* XfBox */
    VOinXformBox,      /* XformBox */
    VOinIntersect,     /* intersect */
    VOinEval,          /* eval */
    VOinGetSlotTable,  /* GetSlotTable */
    VOinSetSlotTable,  /* SetSlotTable */
    VOinDspEnv,        /* DspEnv */
};

} // namespace

void vo_in_install()
{
    sh_install(VO_INPUT, in_row);
    vo_it_install();
    ER_hooks.inHandleInput = in_handle_input_seam;
    PR_hooks.inTechnique = in_technique_seam;
    PR_hooks.itGetTemplate = VOitGetTemplate;
    PR_hooks.itPutEchoFunction = VOitPutEchoFunction;
    SE_services.inGetVarList = VOinGetVarList;
    VO_services.inPutVarList = in_put_var_list_seam;
}

namespace {
// The comma expression runs the installation during static initialization, when the library loads,
// and then yields true.
[[maybe_unused]] const bool in_installed = (vo_in_install(), true);
}
