/* Sub-drawings (type 21, VOsd): a view placed inside a drawing through a
 * position point, two scales and a rotation. Views read from view files go
 * through the view pool "SdViewPool", so that sub-drawings of one static
 * file share one drawing; evaluation composes the placement into the
 * context and evaluates the view's objects (or its dynamics deque). The
 * variable mapping and the post-load fix-up live in sdmapping.cpp; row 21
 * of the object-type interface and the object layer's seams are filled at
 * the end of this file. */
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "data_internal.h"
#include "subdrawing_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_blink.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_error.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_rule.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_tables.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qn_viewport.h"

namespace {

ShapeKind sd_kind = {VO_SUBDRAWING, sizeof(SdRecord), &sdInitialHeapSize,
                     "Out of SUBDRAWING heap space", nullptr, 0};

const char *const kSelfReference = "Self referenced subdrawings are not allowed.";
const char *const kPoolName = "SdViewPool";
/* Text of the placeholder view of an unresolved file (the name follows). */
const char *const kUnresolved = "Unresolved\nreference\n+\nto view:\n";

/* Deepest nesting of deques, drawings and views the walks enter. */
constexpr int kMaxDepth = 64;
/* Half the side of the pick box around the location's screen point. */
constexpr double kPickHalf = 3.0;

/* One entry of the view pool: the sub-drawing that loaded the file (0
 * while it is being loaded) and whether others get full copies. */
struct PoolEntry {
    VOhandle sd;
    uint8_t copy;
};

VTht sd_pool;               /* made on first use; keys are the pool's copies */
int32_t sd_retrieving;      /* nesting of VOsdRetrieve */

/* Runs f, turning an exception into the failure answer. */
template <class R, class F> R sd_guard(R fail, F &&f)
{
    try {
        return f();
    } catch (...) {
        return fail;
    }
}

bool sd_is_container(int type)
{
    return type == VO_DEQUE || type == VO_DRAWING;
}

/* The objects of a deque or of a drawing, taken before the caller acts. */
std::vector<VOhandle> sd_entries(VOhandle container)
{
    VOhandle dq = VOobType(container) == VO_DRAWING ? VOdrGetObjectDeque(container) : container;
    std::vector<VOhandle> out;
    int32_t n = VOdqSize(dq);
    for (int32_t i = 1; i <= n; i++)
        out.push_back((VOhandle)VOdqGetEntry(dq, i));
    return out;
}

/* Frees an owned name (null is none) and clears the field. */
void sd_free_name(char *&name)
{
    if (name)
        VUfree(name);
    name = nullptr;
}

/* ---- The view pool ---- */

PoolEntry *pool_find(const char *file)
{
    if (!sd_pool || !file)
        return nullptr;
    intptr_t value = 0;
    if (!VThtfind(sd_pool, reinterpret_cast<intptr_t>(file), &value))
        return nullptr;
    return reinterpret_cast<PoolEntry *>(value);
}

/* The entry of the name, made (or reset) with no sub-drawing. */
PoolEntry *pool_enter(const char *file)
{
    if (!sd_pool)
        sd_pool = VThtstrcreate(kPoolName, 1);
    PoolEntry *e = pool_find(file);
    if (!e) {
        e = static_cast<PoolEntry *>(VUmalloc(sizeof(PoolEntry)));
        VThtstrinsert(sd_pool, file, reinterpret_cast<intptr_t>(e));
    }
    e->sd = 0;
    e->copy = 0;
    return e;
}

void pool_remove(const char *file)
{
    PoolEntry *e = pool_find(file);
    if (!e)
        return;
    VThtstrremove(sd_pool, file);
    VUfree(e);
}

struct PoolSearch {
    VOhandle sd;
    std::vector<std::string> names;
};

void pool_collect(intptr_t key, intptr_t value, void *arg)
{
    auto *s = static_cast<PoolSearch *>(arg);
    if (reinterpret_cast<PoolEntry *>(value)->sd == s->sd)
        s->names.emplace_back(reinterpret_cast<const char *>(key));
}

/* Removes every entry that names the sub-drawing, so that the pool never
 * names one that is gone. */
void pool_forget(VOhandle sd)
{
    if (!sd_pool)
        return;
    PoolSearch s{sd, {}};
    VThttraverse(sd_pool, pool_collect, &s);
    for (const std::string &name : s.names)
        pool_remove(name.c_str());
}

void pool_destroy()
{
    if (!sd_pool)
        return;
    VTht t = sd_pool;
    sd_pool = nullptr;
    VThtstrdestroy(t, VUfree);
}

/* ---- Views ---- */

bool sd_blinking_object(VOhandle ob, intptr_t)
{
    return VOobGetBlinkData(ob, nullptr, nullptr, nullptr) != 0;
}

int32_t sd_blink_probe(VOhandle ob, intptr_t arg)
{
    return sd_blinking_object(ob, arg) ? 1 : 0;
}

/* The copy flag of a pool entry for a sub-drawing of the view. */
uint8_t sd_copy_flag(SdRecord *r)
{
    if (sd_mode_of(r) != 0)
        return 1;
    VOhandle dr = r->view ? r->view->drawing : 0;
    return dr && VOdrTraverse(dr, sd_blink_probe, 0) ? 1 : 0;
}

/* The view the sub-drawing owns: its own one while a dynamic shows
 * another. */
VIEW *sd_own_view(SdRecord *r)
{
    return r->ownView ? r->ownView : r->view;
}

/* The view shown for another sub-drawing (a Subdrawing dynamic), which the
 * sub-drawing holds while it shows it, or null. */
VIEW *sd_borrowed_view(const SdRecord *r)
{
    return r->ownView && r->view != r->ownView ? r->view : nullptr;
}

/* Lets a borrowed view go; the view goes with its last holder once the
 * sub-drawing it came from asked for it to go. */
void sd_release_borrowed(VIEW *view)
{
    if (!view || view->check != M_CHK_VIEW)
        return;
    TviDereference(view);
    if (TviDestroyRequested(view) && TviRefCount(view) < 1)
        TviDestroy(view);
}

/* Takes one holder on the view and links it to the sub-drawing. */
void sd_attach_view(VOhandle sd, VIEW *view, bool shared)
{
    TviReference(view);
    MPviewparent(view, (intptr_t)sd);
    if (shared)
        MPviewisshared(view, 1);
    else
        MPviewsd(view, sd);
}

/* Unlinks the view from the sub-drawing and drops its holder; with
 * release the view is destroyed when nobody else holds it. */
void sd_detach_view(VOhandle sd, VIEW *view, bool release)
{
    if (!view || view->check != M_CHK_VIEW)
        return;
    if (view->subdrawing == sd)
        MPviewsd(view, 0);
    if (view->parent == (intptr_t)sd)
        MPviewparent(view, 0);
    if (view->refcount > 0)
        TviDereference(view);
    if (release)
        TviDestroy(view);
}

/* The names of the files being read for sub-drawings, innermost last. A
 * name here is refused as a self-reference whatever becomes of its pool
 * entry meanwhile (a placeholder released inside the load may remove it). */
std::vector<std::string> sd_loading_files;

bool sd_loading(const char *file)
{
    for (const std::string &name : sd_loading_files)
        if (VIstrcmp(name.c_str(), file) == 0)
            return true;
    return false;
}

/* Marks a file as being read for the length of a scope. */
class LoadingFile {
public:
    explicit LoadingFile(const char *file) { sd_loading_files.emplace_back(file); }
    ~LoadingFile() { sd_loading_files.pop_back(); }
    LoadingFile(const LoadingFile &) = delete;
    LoadingFile &operator=(const LoadingFile &) = delete;
};

/* Reads a view file; anything but a view is released. Null on failure. */
VIEW *sd_read_file(const char *file)
{
    void *record = MArestore(file);
    if (!record)
        return nullptr;
    if (MGcheckf(record) != M_CHK_VIEW) {
        dm_release_record(record);
        return nullptr;
    }
    return static_cast<VIEW *>(record);
}

/* Blinking of the sub-drawing in the default blink drawport, switched off
 * for the length of a change of its view and on again after it. */
class BlinkPause {
public:
    explicit BlinkPause(VOhandle sd) : sd_(sd), on_(VOobIsBlinkEnabled(sd) != 0)
    {
        if (on_)
            VOobEnableBlink(sd_, VOobBlinkGetDefaultDrawport(), 0);
    }
    ~BlinkPause()
    {
        if (on_)
            VOobEnableBlink(sd_, VOobBlinkGetDefaultDrawport(), 1);
    }
    BlinkPause(const BlinkPause &) = delete;
    BlinkPause &operator=(const BlinkPause &) = delete;

private:
    VOhandle sd_;
    bool on_;
};

/* ---- Dynamic content ---- */

bool sd_object_dynamic(VOhandle ob, bool pre80)
{
    switch (VOobType(ob)) {
    case VO_GRAPH: case VO_THRESHOLD: case VO_INPUT:
        return true;
    case VO_SUBDRAWING:
        if (VOsdGetDynamicFlag(ob) == 2)
            return true;
        break;
    default:
        break;
    }
    if (VOobDyGet(ob) || VOruNumInOb(ob) > 0)
        return true;
    return pre80 && VOuHasColorDynamics(ob);
}

bool sd_container_dynamic(VOhandle container, bool pre80, int depth)
{
    for (VOhandle ob : sd_entries(container)) {
        if (sd_is_container(VOobType(ob))) {
            /* A held drawing or deque counts by its own rules and dynamics
             * as well as by what it holds. */
            if (sd_object_dynamic(ob, pre80))
                return true;
            if (depth < kMaxDepth && sd_container_dynamic(ob, pre80, depth + 1))
                return true;
        } else if (sd_object_dynamic(ob, pre80)) {
            return true;
        }
    }
    return false;
}

/* Whether the container (through deques, drawings and the views kept
 * inline by the sub-drawings in it) holds the sub-drawing. */
bool sd_holds(VOhandle container, VOhandle sd, int depth, std::unordered_set<VIEW *> &seen)
{
    if (depth >= kMaxDepth)
        return true;
    for (VOhandle ob : sd_entries(container)) {
        if (ob == sd)
            return true;
        int type = VOobType(ob);
        if (sd_is_container(type)) {
            if (sd_holds(ob, sd, depth + 1, seen))
                return true;
        } else if (type == VO_SUBDRAWING) {
            SdRecord *inner = sd_record(ob);
            VIEW *v = inner ? sd_own_view(inner) : nullptr;
            if (inner && (inner->flags & SD_KEEP) && v && v->drawing && seen.insert(v).second &&
                sd_holds(v->drawing, sd, depth + 1, seen))
                return true;
        }
    }
    return false;
}

/* ---- Placement ---- */

/* Holds one reference on a transform for the length of a scope. */
class XfRef {
public:
    explicit XfRef(VOhandle xf = 0) : xf_(xf ? VOxfReference(xf) : 0) {}
    ~XfRef()
    {
        if (xf_)
            VOxfDereference(xf_);
    }
    XfRef(const XfRef &) = delete;
    XfRef &operator=(const XfRef &) = delete;
    VOhandle get() const { return xf_; }
    void reset(VOhandle xf)
    {
        VOhandle old = xf_;
        xf_ = xf ? VOxfReference(xf) : 0;
        if (old)
            VOxfDereference(old);
    }

private:
    VOhandle xf_;
};

/* The position in the parent's drawing coordinates; a pixel offset is
 * applied in the device space of the outer transform when there is one. */
void sd_position(VOhandle point, VOhandle outer, double *p)
{
    double drawing[2] = {0, 0}, pixel[2] = {0, 0};
    VOptGet(point, drawing, pixel);
    p[0] = drawing[0];
    p[1] = drawing[1];
    if (!outer || (pixel[0] == 0 && pixel[1] == 0))
        return;
    double screen[2] = {0, 0};
    VOptXfGet(point, outer, screen);
    XfRef inverse(VOxfInvCreate(outer));
    if (!inverse.get())
        return;
    VOxfDpPoint(inverse.get(), &screen[0], &screen[1]);
    p[0] = screen[0];
    p[1] = screen[1];
}

/* A new transform (count 0) placing the view's drawing: scale and
 * translation for rotation 0, else the rotation matrix; followed by outer
 * when given. */
VOhandle sd_placement(const SdRecord *r, VOhandle point, VOhandle outer)
{
    double p[2];
    sd_position(point, outer, p);
    VOhandle place;
    if (r->rotation == 0.0f) {
        place = VOxfSxytCreate(r->xScale, r->yScale, p[0], p[1]);
    } else {
        double a = (double)r->rotation * 0.017453292;
        double c = std::cos(a), s = std::sin(a);
        double m[9] = {c * r->xScale, s * r->xScale, 0, -s * r->yScale, c * r->yScale, 0,
                       p[0], p[1], 1};
        place = VOxfMatCreateD(m);
    }
    if (!outer || !place)
        return place;
    XfRef keep(place);
    return VOxfCatCreate(place, outer);
}

/* ---- Creation ---- */

bool sd_fits_handle(intptr_t word)
{
    return word > 0 && (uintptr_t)word <= UINT32_MAX;
}

/* Whether others may take the pooled view of the sub-drawing: it neither
 * has applied mappings of its own nor shows a view of a dynamic. */
bool sd_pool_usable(const SdRecord *r)
{
    return r->view && (r->flags & (SD_HAS_VD | SD_MAPPED)) != (SD_HAS_VD | SD_MAPPED) &&
           !(r->flags & SD_DYN_REPLACED);
}

VOhandle sd_create_view(const char *file, intptr_t viewArg, VOhandle position, double scale,
                        const VOattr *attr);

/* A create that fails releases the position and the colour it was given,
 * as the shapes' creates do (a holder elsewhere keeps them). */
VOhandle sd_create(const char *file, intptr_t viewArg, VOhandle position, double scale,
                   const VOattr *attr)
{
    VOhandle sd = sd_create_view(file, viewArg, position, scale, attr);
    if (!sd) {
        sh_drop(position);
        if (attr && sh_color_set(attr->foreground))
            sh_drop(attr->foreground);
    }
    return sd;
}

VOhandle sd_create_view(const char *file, intptr_t viewArg, VOhandle position, double scale,
                        const VOattr *attr)
{
    const char *routine = "VOsdCreate";
    if (!file && !viewArg)
        return 0;
    VIEW *view = nullptr;
    bool made = false;      /* the view is ours to release on failure */
    bool fresh = false;     /* the view was just read from the file */
    bool shared = false;    /* the view shares a pooled drawing */
    if (viewArg) {
        if (sd_fits_handle(viewArg) && VOhpIndexInRange((uintptr_t)viewArg) &&
            VOdrValid((VOhandle)viewArg)) {
            view = TviCreateFromDrawing((VOhandle)viewArg);
            made = true;
        } else if (TviValid(reinterpret_cast<VIEW *>(viewArg))) {
            view = reinterpret_cast<VIEW *>(viewArg);
        }
        if (!view)
            return 0;
    } else {
        /* A file still being read (its entry has no sub-drawing yet, or
         * the entry went while it loads) refers to itself: every such
         * reference inside it is refused the same way, and the entry stays
         * until the outer load ends. */
        if (sd_loading(file)) {
            VEerrsignal(VE_WARNING, 4, kSelfReference, routine);
            return 0;
        }
        if (PoolEntry *e = pool_find(file)) {
            if (!e->sd) {
                /* An entry left without its load. */
                VEerrsignal(VE_WARNING, 4, kSelfReference, routine);
                pool_remove(file);
                return 0;
            }
            SdRecord *owner = sd_record(e->sd);
            if (owner && sd_pool_usable(owner)) {
                if (e->copy) {
                    view = TviClone(owner->view);
                } else {
                    view = TviCreateFromDrawing(owner->view->drawing);
                    if (view)
                        TviPutComment(view, owner->view->comment);
                    shared = view != nullptr;
                }
                made = view != nullptr;
            }
        }
        if (!view) {
            pool_enter(file);
            {
                LoadingFile loading(file);
                view = sd_read_file(file);
            }
            if (!view) {
                /* A nested load may have removed the entry already. */
                if (PoolEntry *e = pool_find(file); e && !e->sd)
                    pool_remove(file);
                return 0;
            }
            made = fresh = true;
        }
    }

    SdRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.header.type = VO_SUBDRAWING;
    rec.header.flags = VO_FLAG_CURRENT;
    rec.position = sh_hold(position);
    rec.xScale = rec.yScale = dm_narrow_float(scale);
    rec.flags = SD_KEEP | SD_RULE;
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    if (sh_color_set(a->foreground) && a->foreground != 0 && a->foreground != VO_NO_COLOR)
        rec.color = sh_hold(a->foreground);
    if (file) {
        rec.file = VIstrclone(file);
        rec.flags &= ~SD_KEEP;
    }
    rec.view = view;
    if (sd_view_is_dynamic(view)) {
        sd_set_mode(&rec, 1);
        sd_map_build(0, &rec);
    }
    VOhandle sd = sh_add(sd_kind, &rec, routine);
    if (!sd) {
        sd_map_release_all(0, &rec);
        VOobDereference(rec.position);
        VOobDereference(rec.color);
        sd_free_name(rec.file);
        if (fresh)
            pool_remove(file);
        if (made)
            TviDestroy(view);
        return 0;
    }
    SdRecord *r = sd_record(sd);
    sd_attach_view(sd, view, shared);
    if (fresh) {
        if (sd_config_on(SD_KEY_DEACT_POOL)) {
            pool_remove(file);
        } else {
            PoolEntry *e = pool_find(file);
            if (!e)
                e = pool_enter(file);
            e->sd = sd;
            e->copy = sd_copy_flag(r);
        }
    }
    return sd;
}

/* The placeholder view of an unresolved file: one text naming it. */
VIEW *sd_placeholder(const char *file)
{
    VIEW *view = TviCreate();
    if (!view)
        return nullptr;
    std::string text = kUnresolved;
    text += file ? file : "";
    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('n', "white");
    a.background = VOcoCreate('n', "black");
    a.textDirection = 'h';
    a.textPosition = 16;
    a.textSize = 1;
    VOhandle point = VOptCreate('w', 0, 0, 0);
    VOhandle tx = VOtxCreate(text.c_str(), point, &a);
    if (tx)
        VOdrObAdd(view->drawing, tx);
    else
        sh_drop(point);
    sh_drop(a.foreground);
    sh_drop(a.background);
    return view;
}

/* ---- View replacement ---- */

/* Gives the sub-drawing the view (read from the file when null) and the
 * name; the old own view is handed back through old (null when it did
 * not change). False when the file could not be read. */
bool sd_replace_view(VOhandle sd, SdRecord *r, const char *file, VIEW *view, VIEW **old)
{
    *old = nullptr;
    bool made = false;
    if (!view) {
        if (!file)
            return false;
        view = sd_read_file(file);
        if (!view)
            return false;
        made = true;
    } else if (!TviValid(view)) {
        return false;
    }
    r = sd_record(sd);  /* reading a file may have moved nothing, but check */
    if (!r) {
        if (made)
            TviDestroy(view);
        return false;
    }
    char *name = file ? VIstrclone(file) : nullptr;
    sd_free_name(r->file);
    r->file = name;
    if (!name)
        r->flags |= SD_KEEP;
    VIEW *&own = r->ownView ? r->ownView : r->view;
    if (view == own)
        return true;
    r->flags &= ~SD_DUMMY;
    bool applied = (r->flags & SD_MAPPED) != 0;
    sd_map_undo_deep(sd);
    {
        BlinkPause pause(sd);
        VIEW *before = own;
        *old = before;
        own = view;
        if (before) {
            if (before->subdrawing == sd)
                MPviewsd(before, 0);
        }
        sd_attach_view(sd, view, false);
        sd_map_view_changed(sd, r);
    }
    if (applied)
        sd_map_apply_deep(sd);
    /* The pool names the sub-drawing under its new name only. */
    pool_forget(sd);
    if (name && !sd_config_on(SD_KEY_DEACT_POOL) && !r->ownView) {
        PoolEntry *e = pool_enter(name);
        e->sd = sd;
        e->copy = sd_copy_flag(r);
    }
    return true;
}

/* ---- Picking ---- */

/* The object picked in the sub-drawing's drawing; *place (when given)
 * receives the placement followed by outer (one reference). */
VOhandle sd_pick(VOhandle sd, VOhandle location, VOhandle outer, int32_t all, VOhandle *place)
{
    if (place)
        *place = 0;
    SdRecord *r = sd_record(sd);
    VOhandle dr = r && r->view ? r->view->drawing : 0;
    if (!dr || !location)
        return 0;
    const double *sp = VOloScpGet(location);
    VOhandle vp = VOloVpGet(location);
    if (!sp || !vp || !sd_enter(r, SD_BUSY_BOX))
        return 0;
    XfRef placed(sd_placement(r, r->position, outer));
    XfRef composed(placed.get() ? VOxfCatCreate(placed.get(), VOvpXfGet(vp, 3)) : 0);
    const double box[4] = {sp[0] - kPickHalf, sp[1] - kPickHalf, sp[0] + kPickHalf,
                           sp[1] + kPickHalf};
    VOhandle found = vo_pick_in_drawing(dr, composed.get(), box, all != 0);
    if (place && found)
        *place = placed.get() ? VOxfReference(placed.get()) : 0;
    sd_leave(r, SD_BUSY_BOX);
    return found;
}

/* ---- Evaluation ---- */

/* What an eval mode does (see VOsdEval). */
struct ModeRow {
    uint8_t needs;      /* 0 nothing, 1 a dynamic sub-drawing, 2 dynamic mode 2 */
    bool transform;
    bool colour;
    bool dynamics;      /* the view's dynamics deque instead of the objects */
};

constexpr ModeRow kModes[20] = {
    {0, false, false, false},  /* 0 */
    {0, true, true, false},    /* 1 draw */
    {1, true, true, true},     /* 2 update changed dynamics */
    {0, true, true, false},    /* 3 draw */
    {0, true, true, false},    /* 4 repair */
    {0, true, false, false},   /* 5 erase */
    {1, true, false, false},   /* 6 bounds */
    {1, false, false, false},  /* 7 done */
    {1, false, false, true},   /* 8 preparation (mappings re-checked first) */
    {2, false, false, true},   /* 9 preparation */
    {1, false, false, true},   /* 10 preparation */
    {0, false, false, false},  /* 11 */
    {1, false, false, false},  /* 12 clear */
    {0, false, false, false},  /* 13 background */
    {0, false, false, false},  /* 14 erase background */
    {0, true, true, false},    /* 15 initial draw (a static one passes 3) */
    {0, true, true, false},    /* 16 bounds and draw (a static one passes 3) */
    {2, true, true, true},     /* 17 update */
    {1, false, false, true},   /* 18 sub-drawing visibility */
    {1, false, false, true},   /* 19 not visible */
};

const ModeRow &sd_mode_row(int32_t mode)
{
    return mode >= 0 && mode < 20 ? kModes[mode] : kModes[0];
}

bool sd_mode_allowed(const ModeRow &m, int32_t dynamic)
{
    return m.needs == 0 || (m.needs == 1 && dynamic != 0) || (m.needs == 2 && dynamic == 2);
}

/* The context changes of one evaluation: flag bit 0 set, bit 3 cleared
 * for dynamic mode 1, the placement composed in front of the transform,
 * the override colour made current; all undone at the end. */
class EvalScope {
public:
    EvalScope(SdRecord *r, VOevalCtx *ctx, bool transform, bool colour)
        : ctx_(ctx), flags_(ctx->flags), transform_(ctx->transform)
    {
        ctx->flags |= 0x1;
        if (sd_mode_of(r) == 1)
            ctx->flags &= ~0x8u;
        if (transform) {
            composed_.reset(sd_placement(r, r->position, 0));
            if (composed_.get() && transform_)
                composed_.reset(VOxfCatCreate(composed_.get(), transform_));
            if (composed_.get())
                ctx->transform = composed_.get();
        }
        if (colour && r->color) {
            previous_ = VOcoForeSet(r->color);
            coloured_ = true;
        }
    }
    ~EvalScope()
    {
        if (coloured_ && previous_ && previous_ != VO_UNSET_COLOR)
            VOcoForeSet(previous_);
        ctx_->transform = transform_;
        ctx_->flags = flags_;
    }
    EvalScope(const EvalScope &) = delete;
    EvalScope &operator=(const EvalScope &) = delete;

private:
    VOevalCtx *ctx_;
    uint32_t flags_;
    VOhandle transform_;
    XfRef composed_;
    VOhandle previous_ = 0;
    bool coloured_ = false;
};

/* Prepares the mappings for an evaluation: unmatched entries removed
 * after a retrieve, the mappings applied. */
void sd_eval_prepare(VOhandle sd, SdRecord *r)
{
    if (r->flags & SD_UNMATCHED)
        sd_map_remove_unmatched_deep(sd);
    r = sd_record(sd);
    if (r && !(r->flags & SD_MAPPED))
        sd_map_apply_deep(sd);
}

int32_t sd_eval_object(VOhandle sd, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn,
                       VOhandle *rest)
{
    SdRecord *r = sd_record(sd);
    if (!r || !r->view || !r->view->drawing || !ctx)
        return 0;
    int32_t dynamic = sd_mode_of(r);
    bool colour;
    switch (mode) {
    case 2: case 17:
        if (!dynamic)
            return 0;
        colour = true;
        break;
    case 9: case 10:
        if (!dynamic)
            return 0;
        colour = false;
        break;
    case 1: case 3: case 4:
        colour = true;
        break;
    default:
        colour = false;
        break;
    }
    if (!sd_enter(r, SD_BUSY_EVAL))
        return 0;
    int32_t result;
    {
        EvalScope scope(r, ctx, true, colour);
        VOhandle next = rest ? rest[0] : 0;
        if (next)
            result = sd_eval_object(next, ob, mode, ctx, fn, rest + 1);
        else
            result = VOobEval(ob, mode, ctx, fn);
    }
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_EVAL);
    return result;
}

/* ---- Traversal ---- */

int32_t sd_call(VOtraverseFn fn, VOhandle h, intptr_t arg)
{
    return h && fn(h, arg) ? 1 : 0;
}

} // namespace

/* ---- Shared with the mapping ---- */

SdRecord *sd_record(VOhandle sd)
{
    return sh_get<SdRecord>(sd_kind, sd);
}

bool sd_enter(SdRecord *r, uint16_t bit)
{
    if (r->header.typeField & bit)
        return false;
    r->header.typeField |= bit;
    return true;
}

void sd_leave(SdRecord *r, uint16_t bit)
{
    r->header.typeField &= (uint16_t)~bit;
}

bool sd_config_on(int key)
{
    const auto *v = static_cast<const uint8_t *>(VUconfigOut[key]);
    return v && *v;
}

bool sd_view_is_dynamic(VIEW *view)
{
    if (!view || view->check != M_CHK_VIEW || !view->drawing)
        return false;
    return sd_guard(false, [&] {
        return sd_container_dynamic(view->drawing, sd_config_on(SD_KEY_PRE80_COLORDYN), 0);
    });
}

namespace {

void sd_children_of(VOhandle container, void (*fn)(VOhandle, void *), void *data, int depth)
{
    for (VOhandle ob : sd_entries(container)) {
        int type = VOobType(ob);
        if (sd_is_container(type)) {
            if (depth < kMaxDepth)
                sd_children_of(ob, fn, data, depth + 1);
        } else if (type == VO_SUBDRAWING) {
            fn(ob, data);
        }
    }
}

} // namespace

void sd_for_each_child(VIEW *view, void (*fn)(VOhandle child, void *data), void *data)
{
    if (!view || view->check != M_CHK_VIEW || !view->drawing || !fn)
        return;
    sd_guard(0, [&] {
        sd_children_of(view->drawing, fn, data, 0);
        return 0;
    });
}

bool sd_retrieve_outermost()
{
    return sd_retrieving == 1;
}

const char *sd_source_name(DSVAR *variable)
{
    const char *n = variable && variable->dsrc ? variable->dsrc->name : nullptr;
    return n ? n : "";
}

const char *sd_variable_name(DSVAR *variable)
{
    const char *n = variable ? variable->name : nullptr;
    return n ? n : "";
}

QN_BEGIN_DECLS

/* ---- The object ---- */

VOhandle VOsdCreate(const char *file, intptr_t view, VOhandle position, double scale,
                    const VOattr *attr)
{
    return sd_guard<VOhandle>(0, [&] { return sd_create(file, view, position, scale, attr); });
}

int32_t VOsdStatistic(int32_t which)
{
    return sh_statistic(sd_kind, which);
}

VOhandle VOsdReference(VOhandle sd)
{
    if (SdRecord *r = sd_record(sd))
        r->header.refCount++;
    return sd;
}

/* Below one reference: blinking stopped, the pool entries that name it
 * removed, applied mappings undone, then the position, the name, the
 * mapping entries, the view, the override colour and the slot table
 * released and the record returned. */
void VOsdDereference(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    if (!r || (r->header.typeField & SD_RELEASING) || --r->header.refCount >= 1)
        return;
    r->header.typeField |= SD_RELEASING;
    VOobEnableBlink(sd, nullptr, 0);
    sd_guard(0, [&] {
        pool_forget(sd);
        return 0;
    });
    if ((r->flags & (SD_HAS_VD | SD_MAPPED)) == (SD_HAS_VD | SD_MAPPED))
        sd_map_undo_deep(sd);
    r = sd_record(sd);
    VOhandle position = r->position;
    r->position = 0;
    VOobDereference(position);
    sd_free_name(r->file);
    r->file = nullptr;
    sd_map_release_all(sd, r);
    VIEW *own = sd_own_view(r);
    VIEW *shown = r->view;
    r->view = r->ownView = nullptr;
    if (shown && shown != own && shown->check == M_CHK_VIEW && shown->subdrawing == sd)
        MPviewsd(shown, 0);
    if (shown != own)
        sd_release_borrowed(shown);
    sd_detach_view(sd, own, true);
    VOhandle colour = r->color;
    r->color = 0;
    VOobDereference(colour);
    sh_set_slot_table(sd, r->slots, 0);
    r->dspenv = 0;
    sd_fixup_forget(sd);
    sh_release(sd_kind, r);
}

int32_t VOsdRefCount(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r ? r->header.refCount : -1;
}

/* A copy on a copy of the view, the position and the override colour,
 * with the placement, keep flag, dynamic mode, mappings and slot table of
 * the source; the source's applied mappings are undone meanwhile. */
VOhandle VOsdClone(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    return sd_guard<VOhandle>(0, [&]() -> VOhandle {
        bool applied = (r->flags & SD_MAPPED) != 0;
        if (applied)
            sd_map_undo_deep(sd);
        r = sd_record(sd);
        VIEW *own = sd_own_view(r);
        VIEW *view = own ? TviClone(own) : nullptr;
        VOhandle position = VOobClone(r->position);
        VOhandle colour = r->color ? VOobClone(r->color) : 0;
        VOattr a;
        VOuAtInit(&a);
        if (r->color)
            a.foreground = colour ? colour : r->color;
        /* Held while the copy is made: a failed create releases what it took. */
        sh_hold(position);
        sh_hold(colour);
        VOhandle copy = view ? sd_create(r->file, reinterpret_cast<intptr_t>(view), position,
                                         r->xScale, &a)
                             : 0;
        VOobDereference(colour);
        VOobDereference(position);
        if (!copy) {
            if (view)
                TviDestroy(view);
        } else {
            SdRecord *c = sd_record(copy);
            c->rotation = r->rotation;
            if (r->yScale != r->xScale)
                VOsdYScale(copy, (double)r->yScale / (double)r->xScale);
            c->flags = (c->flags & ~(SD_KEEP | SD_DUMMY | SD_RULE)) |
                       (r->flags & (SD_KEEP | SD_DUMMY | SD_RULE));
            VOsdSetDynamicFlag(copy, r->flags & SD_DYN_REPLACED
                                         ? (int32_t)((r->flags & SD_SAVED_MASK) >> SD_SAVED_SHIFT)
                                         : sd_mode_of(r));
            sd_map_clone(sd, copy);
            if (r->slots)
                VOsdSetSlotTable(copy, VOstCloneForObject(r->slots, copy));
        }
        if (applied && (r = sd_record(sd)))
            sd_map_apply_deep(sd);
        return copy;
    });
}

int32_t VOsdValid(VOhandle h)
{
    return sd_record(h) ? 1 : 0;
}

/* The body: position, scales, rotation, name, the keep flag with the view
 * inline, the override colour, the slot table, the dynamic mode and rule
 * flag, the mappings. A view that holds the sub-drawing itself cannot be
 * written inline (it would hold itself without end): it is written by
 * name, with a warning. */
int32_t VOsdSave(VOhandle sd, VOhandle stream)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    if (!sh_save_begin(sd, &r->header, r->slots, stream))
        return 1;
    if (!sd_enter(r, SD_BUSY_SAVE))
        return 0;
    int32_t ok = sd_guard<int32_t>(0, [&]() -> int32_t {
        bool applied = (r->flags & SD_MAPPED) != 0;
        if (applied)
            sd_map_undo_deep(sd);
        VIEW *own = sd_own_view(r);
        int32_t version = sh_write_version(stream);
        bool old = version != 0 && version < 19;
        VOobSave(r->position, stream);
        if (old && version <= 2) {
            float f[2] = {r->xScale, r->rotation};
            for (float &v : f) {
                int32_t w;
                std::memcpy(&w, &v, 4);
                vo_write_i32(stream, w);
            }
        } else {
            float f[3] = {r->xScale, r->yScale, r->rotation};
            for (int i = 0; i < 3; i++)
                if (i != 1 || !old || version > 13)
                    VOsmNumWrite(stream, &f[i], VO_SM_FLOAT);
        }
        VOsmStrWrite(stream, r->file);
        int32_t result = 1;
        if (old) {
            /* Older forms: the drawing itself below 18, nothing at 18. */
            if (version < 18)
                VOobSave(own && (r->flags & SD_KEEP) ? own->drawing : 0, stream);
        } else {
            bool inlined = (r->flags & SD_KEEP) && own && own->check == M_CHK_VIEW;
            std::unordered_set<VIEW *> seen;
        if (inlined && own->drawing && sd_holds(own->drawing, sd, 0, seen)) {
                VEerrsignal(VE_WARNING, 4, kSelfReference, "VOsdSave");
                inlined = false;
            }
            sh_write_u8(stream, inlined ? 1 : 0);
            int32_t streamVersion = VOsmGetVersion(stream);
            if (inlined && !MAsave_to_stream(own, stream))
                result = 0;
            VOsmSetVersion(stream, streamVersion);
        }
        VOobSave(r->color, stream);
        if (r->slots)
            VOobSave(r->slots, stream);
        if (version == 0 || version >= 16) {
            int32_t mode = r->flags & SD_DYN_REPLACED
                               ? (int32_t)((r->flags & SD_SAVED_MASK) >> SD_SAVED_SHIFT)
                               : sd_mode_of(r);
            vo_write_i32(stream, mode);
            if (version == 0 || version >= 32)
                vo_write_i32(stream, (r->flags & SD_RULE) ? 1 : 0);
            sd_map_write(stream, r);
        }
        if (!VOsmAddEntry(stream, sd, 0))
            result = 0;
        if (applied && sd_record(sd))
            sd_map_apply_deep(sd);
        return result;
    });
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_SAVE);
    return ok;
}

namespace {

/* One reference on each object of a list for the length of a scope. */
class Held {
public:
    explicit Held(std::initializer_list<VOhandle> obs) : obs_(obs)
    {
        for (VOhandle h : obs_)
            if (h && vo_type(h))
                VOobReference(h);
    }
    ~Held()
    {
        for (VOhandle h : obs_)
            if (h && vo_type(h))
                VOobDereference(h);
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    std::vector<VOhandle> obs_;
};

/* Counts the retrieves in progress for the length of one. */
struct RetrieveDepth {
    RetrieveDepth() { sd_retrieving++; }
    ~RetrieveDepth() { sd_retrieving--; }
};

VOhandle sd_retrieve(VOhandle stream)
{
    const char *routine = "VOsdRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_SUBDRAWING, &found, routine) != VO_SM_BODY)
        return found;
    RetrieveDepth depth;
    int32_t version = VOsmGetVersion(stream);
    bool ok = true;
    VOhandle position = sh_read_point(stream, &ok);
    float xs = 1, ys = 1, rot = 0;
    if (version <= 2) {
        int32_t w[2] = {vo_read_i32(stream), vo_read_i32(stream)};
        std::memcpy(&xs, &w[0], 4);
        std::memcpy(&rot, &w[1], 4);
        ys = xs;
    } else if (version <= 13) {
        xs = ys = sh_read_float(stream);
        rot = sh_read_float(stream);
    } else {
        xs = sh_read_float(stream);
        ys = sh_read_float(stream);
        rot = sh_read_float(stream);
    }
    const char *s = VOsmStrRead(stream);
    std::string name = s ? s : "";
    bool named = s != nullptr;
    if (vo_sm_failed(stream))
        ok = false;
    VIEW *view = nullptr;
    VOhandle drawing = 0;
    if (ok && version < 18) {
        drawing = sh_retrieve_typed(stream, {VO_DRAWING}, &ok);
    } else if (ok && version >= 19) {
        uint8_t keep = sh_read_u8(stream);
        if (vo_sm_failed(stream))
            ok = false;
        else if (keep == 1) {
            view = TviStreamLoad(stream);
            /* The inline view's own release set the stream's version. */
            VOsmSetVersion(stream, version);
            ok = view != nullptr;
        }
    }
    VOattr a;
    VOuAtInit(&a);
    if (ok)
        a.foreground = sh_read_color(stream, &ok);
    if (!(std::isfinite(xs) && std::isfinite(ys) && std::isfinite(rot)))
        xs = ys = 1, rot = 0;
    /* The parts read are held until the end: a create that fails releases
     * what it took, and the placeholder is made from them again. */
    Held parts({position, drawing, a.foreground});
    VOhandle sd = 0;
    bool placeholder = false;
    if (ok) {
        const char *file = named ? name.c_str() : nullptr;
        intptr_t viewArg = view ? reinterpret_cast<intptr_t>(view) : (intptr_t)drawing;
        sd = sd_create(file, viewArg, position, xs, &a);
        if (!sd && view) {
            TviDestroy(view);
            view = nullptr;
        }
        if (!sd) {
            if (VIEW *ph = sd_placeholder(file)) {
                sd = sd_create(file, reinterpret_cast<intptr_t>(ph), position, xs, &a);
                if (sd)
                    placeholder = true;
                else
                    TviDestroy(ph);
            }
        }
    } else if (view) {
        TviDestroy(view);
        view = nullptr;
    }
    if (!sd) {
        sh_discard(stream, {position, drawing, a.foreground});
        if (!vo_sm_damaged(stream))
            vo_sm_damage(stream, "Object stream damaged: a sub-drawing is cut short.", routine);
        return vo_sm_close(stream, saved, 0);
    }
    vo_sm_record(stream, saved, sd);
    SdRecord *r = sd_record(sd);
    if (ys != xs)
        r->yScale = ys;
    VOsdRotate(sd, rot);
    if (view || placeholder)
        r->flags |= SD_KEEP;
    if (placeholder) {
        r->flags |= SD_DUMMY;
        if (sd_fixup_enabled())
            sd_fixup_begin(sd);
    }
    if ((ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, sd, VOsdSetSlotTable, routine);
    int32_t mode = 0;
    r = sd_record(sd);
    if (r && version >= 16 && !vo_sm_damaged(stream)) {
        mode = vo_read_i32(stream) & 3;
        if (version >= 32 && !(vo_read_i32(stream) & 1))
            r->flags &= ~SD_RULE;
    }
    if (r && !vo_sm_failed(stream) && !vo_sm_damaged(stream)) {
        if (placeholder)
            sd_fixup_mode(sd, mode);
        if (!sd_view_is_dynamic(r->view))
            mode = 0;
        else if (mode == 0 || mode == 3)
            mode = 1;
        sd_set_mode(r, mode);
        r->flags |= SD_UNMATCHED;
        if (version >= 16)
            sd_map_read(stream, sd, r);
    }
    if (!sd_record(sd) || vo_sm_failed(stream) || vo_sm_damaged(stream)) {
        pool_forget(sd);
        sd_fixup_forget(sd);
        if (!vo_sm_damaged(stream))
            vo_sm_damage(stream, "Object stream damaged: a sub-drawing is cut short.", routine);
        vo_sm_hold(stream, sd);
        return vo_sm_close(stream, saved, 0);
    }
    return vo_sm_close(stream, saved, sd);
}

} // namespace

VOhandle VOsdRetrieve(VOhandle stream)
{
    return sd_guard<VOhandle>(0, [&] { return sd_retrieve(stream); });
}

int32_t VOsdTraverse(VOhandle sd, VOtraverseFn fn, intptr_t arg)
{
    SdRecord *r = sd_record(sd);
    if (!r || !fn || !sd_enter(r, SD_BUSY_WALK))
        return 0;
    int32_t result = sd_call(fn, r->position, arg) ||
                     (r->view && sd_call(fn, r->view->drawing, arg)) || sd_call(fn, r->color, arg);
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_WALK);
    return result;
}

int32_t VOsdAtGet(VOhandle sd, VOattr *attr)
{
    if (!attr)
        return 0;
    VOuAtInit(attr);
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    if (r->color)
        attr->foreground = r->color;
    return 1;
}

/* A set fore colour replaces the override colour (-1 removes it). */
int32_t VOsdAtSet(VOhandle sd, const VOattr *attr)
{
    SdRecord *r = sd_record(sd);
    if (!r || !attr || !sh_color_set(attr->foreground))
        return 0;
    VOhandle c = attr->foreground == VO_NO_COLOR ? 0 : attr->foreground;
    sh_replace(r->color, c);
    return VOobBlinkAtSet(sd, attr->foreground, attr->background);
}

VOhandle VOsdPtGet(VOhandle sd, int32_t n)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    return n == 0 ? 1 : n == 1 ? r->position : 0;
}

void VOsdPtSet(VOhandle sd, int32_t n, VOhandle pt)
{
    SdRecord *r = sd_record(sd);
    if (r && n == 1 && pt)
        sh_replace(r->position, pt);
}

/* The view's drawing box through the placement; its pixel box as it is. */
void VOsdBox(VOhandle sd, double *box, double *pixelBox)
{
    SdRecord *r = sd_record(sd);
    VOuVpEmpty(box);
    for (int i = 0; i < 4; i++)
        pixelBox[i] = 0;
    if (!r || !r->view || !r->view->drawing || !sd_enter(r, SD_BUSY_BOX))
        return;
    double inner[4];
    VOdrBox(r->view->drawing, inner, pixelBox);
    if (inner[0] <= inner[2] && inner[1] <= inner[3]) {
        XfRef place(sd_placement(r, r->position, 0));
        if (place.get())
            VOuVpBound(inner, place.get(), box);
    }
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_BOX);
}

int32_t VOsdXfBox(VOhandle sd, VOhandle xf, double *box)
{
    SdRecord *r = sd_record(sd);
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    if (!r || !r->view || !r->view->drawing || !sd_enter(r, SD_BUSY_BOX))
        return 0;
    int32_t result = sd_guard<int32_t>(0, [&] {
        XfRef place(sd_placement(r, VOobLastGet(r->position), 0));
        XfRef composed(place.get() && xf ? VOxfCatCreate(place.get(), xf) : 0);
        VOhandle use = xf ? composed.get() : place.get();
        bool any = false;
        double acc[4];
        VOuVpEmpty(acc);
        for (VOhandle ob : sd_entries(r->view->drawing)) {
            double b[4];
            if (use && VOobXfBox(ob, use, b)) {
                VOuVpUnion(acc, b);
                any = true;
            }
        }
        if (any)
            std::memcpy(box, acc, sizeof acc);
        return 1;
    });
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_BOX);
    return result;
}

int32_t VOsdXformBox(VOhandle sd, VOhandle xf, double *box)
{
    SdRecord *r = sd_record(sd);
    if (!r || !r->view || !r->view->drawing || !sd_enter(r, SD_BUSY_BOX))
        return 0;
    XfRef place(sd_placement(r, r->position, xf));
    int32_t result = place.get() ? VOdrXformBox(r->view->drawing, place.get(), box) : 0;
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_BOX);
    return result;
}

int32_t VOsdIntersect(VOhandle sd, VOhandle xf, const double *rect)
{
    SdRecord *r = sd_record(sd);
    if (!r || !rect || !r->view || !r->view->drawing || !sd_enter(r, SD_BUSY_BOX))
        return 0;
    XfRef place(sd_placement(r, r->position, xf));
    int32_t result = place.get() ? VOdrIntersect(r->view->drawing, place.get(), rect) : 0;
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_BOX);
    return result;
}

int32_t VOsdEval(VOhandle sd, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    SdRecord *r = sd_record(sd);
    if (!r || !ctx || !r->view || !r->view->drawing)
        return 0;
    int32_t dynamic = sd_mode_of(r);
    const ModeRow &m = sd_mode_row(mode);
    if (!sd_mode_allowed(m, dynamic))
        return 0;
    if (!sd_enter(r, SD_BUSY_EVAL))
        return 0;
    int32_t result = sd_guard<int32_t>(0, [&]() -> int32_t {
        if (mode == 8 && (r->flags & (SD_HAS_VD | SD_MAPPED)) == (SD_HAS_VD | SD_MAPPED))
            sd_map_recheck(sd, r);
        sd_eval_prepare(sd, r);
        r = sd_record(sd);
        if (!r || !r->view || !r->view->drawing)
            return 0;
        int32_t passed = (mode == 15 || mode == 16) && dynamic == 0 ? 3 : mode;
        EvalScope scope(r, ctx, m.transform, m.colour);
        VOhandle dq = m.dynamics ? TviUpdateDynDq(r->view, 0) : VOdrGetObjectDeque(r->view->drawing);
        return dq ? VOdqEval(dq, passed, ctx, fn) : 0;
    });
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_EVAL);
    return result;
}

VOhandle VOsdGetSlotTable(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r ? r->slots : 0;
}

int32_t VOsdSetSlotTable(VOhandle sd, VOhandle st)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    sh_set_slot_table(sd, r->slots, st);
    return 1;
}

VOhandle VOsdDspEnv(VOhandle, const VOhandle *)
{
    return 0;
}

/* ---- Placement ---- */

/* The sum brought into [0, 360) in one step; a sum that is not finite
 * leaves the rotation, and a result that rounds up to 360 is 0. */
float VOsdRotate(VOhandle sd, double angle)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    if (angle == 0)
        return r->rotation;
    double sum = (double)r->rotation + angle;
    if (!std::isfinite(sum))
        return r->rotation;
    double v = std::fmod(sum, 360.0);
    if (v < 0)
        v += 360.0;
    float f = (float)v;
    if (!(f < 360.0f))
        f = 0.0f;
    r->rotation = f;
    return f;
}

namespace {

/* Multiplies the scale by a non-zero, finite factor. */
float sd_scale(float &scale, double factor)
{
    if (factor != 0 && std::isfinite(factor))
        scale = dm_narrow_float((double)scale * factor);
    return scale;
}

} // namespace

float VOsdXScale(VOhandle sd, double factor)
{
    SdRecord *r = sd_record(sd);
    return r ? sd_scale(r->xScale, factor) : 0;
}

float VOsdYScale(VOhandle sd, double factor)
{
    SdRecord *r = sd_record(sd);
    return r ? sd_scale(r->yScale, factor) : 0;
}

float VOsdScale(VOhandle sd, double factor)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    bool equal = r->xScale == r->yScale;
    sd_scale(r->xScale, factor);
    if (equal)
        r->yScale = r->xScale;
    else
        sd_scale(r->yScale, factor);
    return r->xScale;
}

void VOsdGetXformParams(VOhandle sd, double *rotation, double *xScale, double *yScale)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return;
    if (rotation)
        *rotation = r->rotation;
    if (xScale)
        *xScale = r->xScale;
    if (yScale)
        *yScale = r->yScale;
}

void VOsdSetXformParams(VOhandle sd, const double *rotation, const double *xScale,
                        const double *yScale)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return;
    if (rotation)
        r->rotation = dm_narrow_float(*rotation);
    if (xScale)
        r->xScale = dm_narrow_float(*xScale);
    if (yScale)
        r->yScale = dm_narrow_float(*yScale);
}

VOhandle VOsdGetXform(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    VOhandle xf = sd_guard<VOhandle>(0, [&] { return sd_placement(r, r->position, 0); });
    return xf ? VOxfReference(xf) : 0;
}

/* ---- The view ---- */

const char *VOsdFilename(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r ? r->file : nullptr;
}

VIEW *VOsdViGet(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r ? r->view : nullptr;
}

VOhandle VOsdDrGet(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r && r->view ? r->view->drawing : 0;
}

namespace {

struct KeepWalk {
    VOhandle self;
    int32_t flag;
};

int32_t sd_keep_datum(VOhandle datum, KeepWalk &w)
{
    if (datum != w.self)
        if (SdRecord *o = sd_record(datum))
            o->flags = w.flag ? (o->flags | SD_KEEP) : (o->flags & ~SD_KEEP);
    return 0;
}

/* The keep flag given to the sub-drawings named by the threshold tables of
 * the sub-drawing's Subdrawing actions. */
void sd_keep_others(VOhandle sd, int32_t flag)
{
    VOhandle dyn = VOobDyGet(sd);
    if (!dyn)
        return;
    KeepWalk w = {sd, flag};
    int32_t n = (int32_t)VOdyGetDataObj(dyn, VO_DY_SUBDRAWING, 0);
    for (int32_t i = 1; i <= n; i++) {
        VOhandle src = VOdyGetDataObj(dyn, VO_DY_SUBDRAWING, i);
        if (VOobType(src) != VO_THRESHOLD)
            continue;
        int32_t size = VOttSize(src);
        for (int32_t k = 0; k <= size; k++) {
            int32_t key = 0;
            intptr_t datum = 0;
            if (VOttGetThresh(src, k, &key, &datum) && sd_fits_handle(datum))
                sd_keep_datum((VOhandle)datum, w);
        }
    }
}

} // namespace

int32_t VOsdViKeep(VOhandle sd, int32_t flag)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    if (flag == 0 || flag == 1) {
        r->flags = flag ? (r->flags | SD_KEEP) : (r->flags & ~SD_KEEP);
        sd_keep_others(sd, flag);
    }
    return (r->flags & SD_KEEP) ? 1 : 0;
}

int32_t VOsdDrKeep(VOhandle sd, int32_t flag)
{
    return VOsdViKeep(sd, flag);
}

int32_t VOsdViSet(VOhandle sd, const char *file, VIEW *view)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    sd_guard(0, [&] {
        VIEW *old = nullptr;
        if (sd_replace_view(sd, r, file, view, &old) && old)
            sd_detach_view(sd, old, true);
        return 0;
    });
    return 0;
}

VIEW *VOsdViReplace(VOhandle sd, const char *file, VIEW *view)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return nullptr;
    return sd_guard<VIEW *>(nullptr, [&]() -> VIEW * {
        VIEW *old = nullptr;
        if (!sd_replace_view(sd, r, file, view, &old) || !old)
            return nullptr;
        sd_detach_view(sd, old, false);
        return old;
    });
}

int32_t VOsdDrSet(VOhandle sd, const char *file, VOhandle drawing)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    if (!drawing)
        return VOsdViSet(sd, file, nullptr);
    VIEW *own = sd_own_view(r);
    if (!own || !VOdrValid(drawing))
        return 0;
    sd_guard(0, [&] {
        TviPutDrawing(own, drawing);
        char *name = file ? VIstrclone(file) : nullptr;
        sd_free_name(r->file);
        r->file = name;
        return 0;
    });
    return 0;
}

/* Shows another view in place of the own one (on) or the given one again
 * (off); the own view is kept aside meanwhile, so that it is released
 * with the sub-drawing whatever the dynamic does. */
void VOsdViDynReplace(VOhandle sd, VIEW *view, int32_t on, int32_t dynamic)
{
    SdRecord *r = sd_record(sd);
    if (!r || !view || view->check != M_CHK_VIEW)
        return;
    bool was = (r->flags & SD_DYN_REPLACED) != 0;
    VIEW *borrowedBefore = sd_borrowed_view(r);
    {
        BlinkPause pause(sd);
        VIEW *shown = r->view;
        if (!was && on)
            r->ownView = shown;
        if (shown && shown != view && shown != r->ownView && shown->subdrawing == sd)
            MPviewsd(shown, 0);
        r->view = view;
        if (!view->subdrawing)
            MPviewsd(view, sd);
        if (!on && view == r->ownView)
            r->ownView = nullptr;
    }
    /* A view shown for another sub-drawing is held while it is shown, so
     * that it outlives that sub-drawing. */
    VIEW *borrowedAfter = sd_borrowed_view(r);
    if (borrowedAfter != borrowedBefore) {
        if (borrowedAfter)
            TviReference(borrowedAfter);
        sd_release_borrowed(borrowedBefore);
    }
    if (on) {
        if (!was)
            r->flags = (r->flags & ~SD_SAVED_MASK) |
                       (((uint32_t)sd_mode_of(r) << SD_SAVED_SHIFT) & SD_SAVED_MASK);
        int32_t saved = (int32_t)((r->flags & SD_SAVED_MASK) >> SD_SAVED_SHIFT);
        sd_set_mode(r, dynamic ? (saved ? saved : 1) : 0);
        r->flags |= SD_DYN_REPLACED;
    } else {
        if (was)
            sd_set_mode(r, (int32_t)((r->flags & SD_SAVED_MASK) >> SD_SAVED_SHIFT));
        r->flags &= ~SD_DYN_REPLACED;
    }
}

int32_t VOsdHasDynamics(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r && sd_view_is_dynamic(r->view) ? 1 : 0;
}

int32_t VOsdGetDynamicFlag(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r ? sd_mode_of(r) : 0;
}

int32_t VOsdSetDynamicFlag(VOhandle sd, int32_t mode)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    sd_guard(0, [&] {
        int32_t now = sd_mode_of(r);
        if (mode == 1 || mode == 2) {
            if (now != 0) {
                sd_set_mode(r, mode);
                if (r->view)
                    TviUpdateDynDq(r->view, 1);
            }
        } else if (mode == 3) {
            bool dynamic = sd_view_is_dynamic(r->view);
            if (!dynamic) {
                sd_set_mode(r, 0);
            } else if (now != 0) {
                TviUpdateDynDq(r->view, 1);
            } else {
                if (!r->maps)
                    sd_map_build(sd, r);
                sd_set_mode(r, 1);
            }
        }
        return 0;
    });
    return sd_mode_of(r);
}

int32_t VOsdGetRuleFlag(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r && (r->flags & SD_RULE) ? 1 : 0;
}

int32_t VOsdSetRuleFlag(VOhandle sd, int32_t flag)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    r->flags = flag ? (r->flags | SD_RULE) : (r->flags & ~SD_RULE);
    return (int32_t)r->flags;
}

int32_t VOsdHasDummyView(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    return r && (r->flags & SD_DUMMY) ? 1 : 0;
}

/* The path may start with the sub-drawing itself or with the next one
 * inside it; either way each sub-drawing of it composes its placement. */
int32_t VOsdEvalObject(VOhandle sd, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn,
                       VOhandle *path)
{
    if (path && path[0] == sd)
        path++;
    return sd_guard<int32_t>(0, [&] { return sd_eval_object(sd, ob, mode, ctx, fn, path); });
}

VOhandle VOsdGetSelectedObject(VOhandle sd, VOhandle location, VOhandle outer, int32_t all)
{
    return sd_guard<VOhandle>(0, [&] { return sd_pick(sd, location, outer, all, nullptr); });
}

VOhandle VOsdGetSelectedSubObject(VOhandle sd, VOhandle location, VOhandle outer, int32_t all)
{
    return sd_guard<VOhandle>(0, [&]() -> VOhandle {
        VOhandle place = 0;
        VOhandle picked = sd_pick(sd, location, outer, all, &place);
        XfRef hold(place);
        if (place)
            VOxfDereference(place);
        if (picked && VOobType(picked) == VO_SUBDRAWING) {
            SdRecord *r = sd_record(sd);
            if (r && sd_enter(r, SD_BUSY_BOX)) {
                VOhandle inner = VOsdGetSelectedSubObject(picked, location, hold.get(), all);
                if ((r = sd_record(sd)))
                    sd_leave(r, SD_BUSY_BOX);
                if (inner)
                    return inner;
            }
        }
        return picked;
    });
}

const char *VOsdGetSelectedSubObjectName(VOhandle sd, VOhandle location, VOhandle outer)
{
    return sd_guard<const char *>(nullptr, [&]() -> const char * {
        VOhandle place = 0;
        VOhandle picked = sd_pick(sd, location, outer, 0, &place);
        XfRef hold(place);
        if (place)
            VOxfDereference(place);
        SdRecord *r = sd_record(sd);
        if (!picked || !r || !r->view)
            return nullptr;
        if (VOobType(picked) == VO_SUBDRAWING && sd_enter(r, SD_BUSY_BOX)) {
            const char *inner = VOsdGetSelectedSubObjectName(picked, location, hold.get());
            if ((r = sd_record(sd)))
                sd_leave(r, SD_BUSY_BOX);
            if (inner)
                return inner;
        }
        r = sd_record(sd);
        return r && r->view ? VOdrGetName(r->view->drawing, picked) : nullptr;
    });
}

/* ---- The view pool ---- */

void VOsdPoolReset(void)
{
    pool_destroy();
}

/* Out of the pool; a static sub-drawing whose drawing others share gets
 * its own copy of it, a dynamic one has its mappings applied. */
void VOsdPoolRemove(VOhandle sd)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return;
    sd_guard(0, [&] {
        pool_forget(sd);
        VIEW *own = sd_own_view(r);
        if (sd_mode_of(r) == 0) {
            VOhandle dr = own ? own->drawing : 0;
            if (dr && VOdrRefCount(dr) > 1) {
                VOhandle copy = VOobClone(dr);
                if (copy) {
                    TviPutDrawing(own, copy);
                    MPviewisshared(own, 0);
                    MPviewsd(own, sd);
                }
            }
        } else {
            sd_map_apply_deep(sd);
        }
        return 0;
    });
}

void VOsdPoolFnmRemove(const char *file)
{
    if (file)
        pool_remove(file);
}

void VOsdCleanup(void)
{
    pool_destroy();
    sd_fixup_cleanup();
}

int32_t VOsdTopTraverse(VOhandle sd, VOtraverseFn fn, intptr_t arg)
{
    SdRecord *r = sd_record(sd);
    if (!r || !fn)
        return 0;
    if (sd_call(fn, r->position, arg) || sd_call(fn, r->color, arg))
        return 1;
    for (SdMapping *m = r->maps; m; m = m->next)
        if (sd_call(fn, m->vd, arg))
            return 1;
    return 0;
}

QN_END_DECLS

namespace {

const VOrow sd_row = {
    VOsdDereference,   /* dereference */
    nullptr,           /* destroy */
    VOsdReference,     /* reference */
    VOsdRefCount,      /* refcount */
    VOsdClone,         /* clone */
    VOsdValid,         /* valid */
    VOsdRetrieve,      /* retrieve */
    VOsdSave,          /* save */
    VOsdTraverse,      /* test */
    VOsdAtGet,         /* AtGet */
    VOsdAtSet,         /* AtSet */
    VOsdPtGet,         /* PtGet */
    VOsdPtSet,         /* PtSet */
    VOsdBox,           /* Box */
    VOsdXfBox,         /* XfBox */
    VOsdXformBox,      /* XformBox */
    VOsdIntersect,     /* intersect */
    VOsdEval,          /* eval */
    VOsdGetSlotTable,  /* GetSlotTable */
    VOsdSetSlotTable,  /* SetSlotTable */
    VOsdDspEnv,        /* DspEnv */
};

} // namespace

void vo_sd_install()
{
    vo_install_row(VO_SUBDRAWING, sd_row);
    VO_services.sdValid = VOsdValid;
    VO_services.sdDrGet = VOsdDrGet;
    VO_services.sdEvalObject = VOsdEvalObject;
    VO_services.sdGetDynamicFlag = VOsdGetDynamicFlag;
    VO_services.sdPoolReset = VOsdPoolReset;
}

namespace {
[[maybe_unused]] const bool sd_installed = (vo_sd_install(), true);
}
