/* The prototyping run loop: its environment and configuration, the view
 * cache, loading and preloading of views, registration of data sources
 * with their use counts, the input pass, the update pass and cleanup. The
 * rules, actions, overlays and the go-to and back of views are in
 * protorules.cpp; input techniques are reached only through PR_hooks. */
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include "proto_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_fcncall.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_poll.h"
#include "qn_rule.h"
#include "qn_screen.h"
#include "qn_string.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"
#include "qn_viewport.h"

PRhooks PR_hooks = {};

namespace {

/* Configuration key numbers read by the loop. */
enum : int {
    kView = 17,
    kMotionCollapse = 41,
    kWinEventsOnly = 43,
    kRootView = 104,
    kPreload = 105,
    kWaitView = 106,
    kOpenOnLoad = 107,
    kReadOnLoad = 108,
    kSaveRasters = 110,
    kDynamicsActive = 111,
    kUpdateRate = 112,
    kMergeAll = 113,
};

/* The boolean keys that set a byte of the environment when they are set. */
struct FlagKey {
    int key;
    uint8_t PROTO_ENV::*field;
};
constexpr FlagKey kFlagKeys[] = {
    {kPreload, &PROTO_ENV::preload},
    {kOpenOnLoad, &PROTO_ENV::openOnLoad},
    {kReadOnLoad, &PROTO_ENV::readAll},
    {kSaveRasters, &PROTO_ENV::saveRasters},
    {kDynamicsActive, &PROTO_ENV::dynamicsActive},
    {kMergeAll, &PROTO_ENV::mergeAll},
};

/* More view lookups than this while preloading end the preload. */
constexpr int32_t kPreloadLookups = 1000;
/* Each update is followed by level x kPassesPerLevel waiting passes. */
constexpr int32_t kPassesPerLevel = 8;
constexpr int32_t kAllWindowEvents = 2047;
constexpr int32_t kNotHandled = 16;
constexpr int32_t kInputType = 27;
constexpr int32_t kDrawingType = 9;
constexpr uint8_t kFormFeed = 12;

/* Process-wide: the device's V_WIN_EVENTS_ONLY byte from before the first
 * live loop (put back when the last one ends), the number of live loops,
 * and the view-lookup counter, 1 and up while preloading, else 0. */
uint8_t pr_saved_win_events_only = 0;
int32_t pr_live_loops = 0;
int32_t pr_load_counter = 0;

const char *pr_key_text(int key)
{
    return static_cast<const char *>(VUconfigOut[key]);
}

/* A boolean key's byte: 1 or 0, or -1 when the key is unset. */
int pr_key_flag(int key)
{
    const auto *v = static_cast<const uint8_t *>(VUconfigOut[key]);
    return v ? (*v != 0) : -1;
}

/* Makes the loop's screen current when it names a live one. */
void pr_select(VOhandle screen)
{
    if (screen && VOscValid(screen) && screen != VOscCurrent())
        VOscSelect(screen);
}

DRAWPORT *pr_drawport(PROTO_ENV *env)
{
    ProtoView *pv = proto_current(env);
    return pv ? pv->drawport : nullptr;
}

int64_t pr_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

/* A VUmalloc copy of four doubles, or null. */
double *pr_rect_copy(const double *rect)
{
    if (!rect)
        return nullptr;
    auto *copy = static_cast<double *>(VUmalloc(4 * sizeof(double)));
    std::memcpy(copy, rect, 4 * sizeof(double));
    return copy;
}

/* The device setting of QNMOTIONCOLLAPSE or QNWINEVENTSONLY: the key when
 * set, else off under the Motif widget set, else on. */
intptr_t pr_device_flag(int key)
{
    int v = pr_key_flag(key);
    if (v >= 0)
        return v;
    const char *set = VUgetenv("QNWIDGETSET");
    return (set && std::strcmp(set, "Motif") == 0) ? 0 : 1;
}

/* Reads the loop's configuration keys into the environment. */
void pr_read_config(PROTO_ENV *env)
{
    for (const FlagKey &f : kFlagKeys) {
        int v = pr_key_flag(f.key);
        if (v >= 0)
            env->*f.field = static_cast<uint8_t>(v);
    }
    if (const auto *rate = static_cast<const int32_t *>(VUconfigOut[kUpdateRate])) {
        /* widened first: 10 - INT_MIN does not fit */
        int64_t level = 10 - static_cast<int64_t>(*rate);
        env->level = static_cast<int32_t>(level > 9 ? 9 : level < 0 ? 0 : level);
    }
}

DRAWPORT *Proto_Create_Drawport(PROTO_ENV *env, VIEW *view)
{
    return env->stretch ? TdpCreateStretch(env->screen, view, env->screenVp, env->drawingVp)
                        : TdpCreate(env->screen, view, env->screenVp, env->drawingVp);
}

/* The drawing area the drawport shows: its screen viewport in screen
 * units, both corners mapped to drawing coordinates, limited to the
 * drawing space. Fills window (four doubles); 0 when it cannot. */
int32_t Proto_World_Window(DRAWPORT *dp, double *window)
{
    const double *vvp = TdpGetScreenVp(dp);
    if (!vvp)
        return 0;
    VOhandle previous = VOscCurrent();
    pr_select(TdpGetScreen(dp));
    GRpoint v0 = {vvp[0], vvp[1]}, v1 = {vvp[2], vvp[3]}, s0 = {0, 0}, s1 = {0, 0};
    GRvcs_to_scs(&v0, &s0);
    GRvcs_to_scs(&v1, &s1);
    pr_select(previous);
    double a[2] = {s0.x, s0.y}, b[2] = {s1.x, s1.y};
    if (!TdpScreenToWorld(dp, a, a) || !TdpScreenToWorld(dp, b, b))
        return 0;
    window[0] = a[0] < -16384 ? -16384 : a[0];
    window[1] = a[1] < -16384 ? -16384 : a[1];
    window[2] = b[0] > 16383 ? 16383 : b[0];
    window[3] = b[1] > 16383 ? 16383 : b[1];
    return 1;
}

/* ---- Data sources ---- */

/* A new node for the source at the tail of the registered list; opened
 * (and read unless preloading) at once when open-on-load is set. */
ProtoSource *pr_add_source(PROTO_ENV *env, DATASOURCE *source)
{
    auto *node = static_cast<ProtoSource *>(VUmalloc(sizeof(ProtoSource)));
    *node = ProtoSource{source, 0, nullptr};
    if (env->sourcesTail)
        env->sourcesTail->next = node;
    else
        env->sources = node;
    env->sourcesTail = node;
    if (env->openOnLoad) {
        TdsOpenData(source);
        if (!env->preload)
            TdsReadData(source);
        node->uses = 1;
    }
    return node;
}

/* Registers one source of a view being loaded: the node that now serves
 * it (its own, or that of an equal registered source it was merged
 * into), or null for sources the loop does not track. */
ProtoSource *Proto_Register_Source(PROTO_ENV *env, DATASOURCE *source, VIEW *view)
{
    bool merge = true;
    if (!env->mergeAll) {
        switch (source->type) {
        case M_DS_PROCESS:
        case M_DS_FILE:
            merge = env->sources != nullptr;
            break;
        case M_DS_CONSTANT:
        case M_DS_MEMORY:
            TdsOpenData(source);
            return nullptr;
        case M_DS_FUNCTION:
            merge = false;
            break;
        default:
            return nullptr;
        }
    }
    /* Only a source of the view's own list is merged; those of its
     * sub-drawings' views keep their own. */
    if (merge && source->list && source->list == TviGetDataSourceList(view))
        for (ProtoSource *node = env->sources; node; node = node->next)
            if (node->source != source && TdsMerge(node->source, source, 3))
                return node;
    return pr_add_source(env, source);
}

int32_t pr_count_source(DATASOURCE *, void *data)
{
    ++*static_cast<int32_t *>(data);
    return 0;
}

struct Registering {
    PROTO_ENV *env;
    ProtoView *pv;
};

int32_t pr_register_source(DATASOURCE *source, void *data)
{
    auto *r = static_cast<Registering *>(data);
    ProtoSource *node = Proto_Register_Source(r->env, source, r->pv->view);
    /* sources the loop does not track leave no gap in the array */
    if (node && r->pv->used < r->pv->room)
        r->pv->sources[r->pv->used++] = node;
    return 0;
}

/* Registers the sources of the view and of its dynamic sub-drawings into
 * the proto view's array. */
void pr_register_sources(PROTO_ENV *env, ProtoView *pv)
{
    int32_t count = 0;
    TviForEachDataSource(pv->view, pr_count_source, &count);
    if (count <= 0)
        return;
    pv->sources = static_cast<ProtoSource **>(VUmalloc(count * sizeof(ProtoSource *)));
    std::memset(pv->sources, 0, count * sizeof(ProtoSource *));
    pv->room = count;
    Registering r = {env, pv};
    TviForEachDataSource(pv->view, pr_register_source, &r);
}

bool pr_view_has_source(const ProtoView *pv, const ProtoSource *node)
{
    for (int32_t i = 0; pv && i < pv->used; i++)
        if (pv->sources[i] == node)
            return true;
    return false;
}

/* ---- Preloading ---- */

/* The view named by a rule's action when preloading follows it: the
 * proto view loaded (with a drawport for a go-to), or null. */
ProtoView *pr_preload_rule(PROTO_ENV *env, VOhandle rule)
{
    int32_t kind = 0;
    intptr_t *args = nullptr;
    if (!VOruGetInfoArgs(rule, 3, &kind, &args) || !args)
        return nullptr;
    switch (kind) {
    case 1:
        return Proto_Load_View(env, reinterpret_cast<const char *>(args[0]), 1);
    case 3:
        return Proto_Load_View(env, reinterpret_cast<const char *>(args[0]), 0);
    case 5:
    case 7:
        return Proto_Load_View(env, reinterpret_cast<const char *>(args[1]), 0);
    default:
        return nullptr;
    }
}

/* Walks the objects of a drawing and, through the rules of each, the
 * drawings of the views they lead to, depth first. An explicit stack
 * stands in for recursion so that views leading to each other cost no
 * machine stack; the walk ends once the lookups exceed the bound. */
void Proto_Preload_Walk(PROTO_ENV *env, VOhandle drawing)
{
    struct Frame {
        VOhandle objects;
        int32_t object;     /* 1-based */
        int32_t rule;       /* 1-based */
    };
    std::vector<Frame> stack;
    stack.push_back({VOdrGetObjectDeque(drawing), 1, 1});
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (!f.objects || f.object > VOdqSize(f.objects)) {
            stack.pop_back();
            continue;
        }
        auto ob = static_cast<VOhandle>(VOdqGetEntry(f.objects, f.object));
        if (f.rule > VOruNumInOb(ob)) {
            f.object++;
            f.rule = 1;
            if (pr_load_counter > kPreloadLookups)
                return;
            continue;
        }
        VOhandle rule = VOruGetFromOb(ob, f.rule++);
        ProtoView *pv = pr_preload_rule(env, rule);
        if (!pv)
            continue;
        if (pr_load_counter > kPreloadLookups)
            return;
        stack.push_back({VOdrGetObjectDeque(TviGetDrawing(pv->view)), 1, 1});
    }
}

/* Loads every view the rules can reach from the root, showing the wait
 * view (never cached) meanwhile. */
void Proto_Preload_Views(PROTO_ENV *env, const char *root, const char *wait)
{
    VIEW *waitView = (wait && *wait) ? TviLoad(wait) : nullptr;
    DRAWPORT *waitDp = waitView ? Proto_Create_Drawport(env, waitView) : nullptr;
    if (waitDp) {
        TdpDraw(waitDp);
        GRflush();
    }
    pr_load_counter = 1;
    if (ProtoView *pv = Proto_Load_View(env, root, 1))
        Proto_Preload_Walk(env, TviGetDrawing(pv->view));
    pr_load_counter = 0;
    if (waitDp) {
        TdpErase(waitDp);
        TdpDestroy(waitDp);
    }
    if (waitView)
        TviDestroy(waitView);
}

/* ---- Picking ---- */

/* Whether the object lies under the location: visible, and meeting the
 * square of 3 units around its screen point (cut to the inner rectangle
 * of the viewport under it) through the current view's transform. */
bool Proto_Object_Hit(PROTO_ENV *env, VOhandle ob)
{
    DRAWPORT *dp = pr_drawport(env);
    const double *p = VOloScpGet(env->location);
    if (!dp || !p || !ob)
        return false;
    double box[4] = {p[0] - 3, p[1] - 3, p[0] + 3, p[1] + 3};
    if (VOhandle vp = VOloVpGet(env->location)) {
        const double *inner = VOvpInvpGet(vp);
        if (inner && !GXcliprect(box, inner))
            return false;
    }
    return VOuIsVisible(ob) && VOobIntersect(ob, TdpGetXform(dp, 3), box);
}

/* Frees the cache key under which the proto view is held. */
void pr_uncache(PROTO_ENV *env, ProtoView *pv)
{
    VTsn entry = VTstvalfind(env->cache, nullptr, reinterpret_cast<intptr_t>(pv));
    if (!entry)
        return;
    auto *key = reinterpret_cast<char *>(VTsnkey(entry));
    VTstsnremove(env->cache, entry);
    VUfree(key);
}

/* Releases everything the environment holds, newest views first (their
 * users read sources of older views), then the environment. */
void pr_release(PROTO_ENV *env)
{
    for (ProtoViewNode *n = env->stack; n;) {
        ProtoViewNode *next = n->next;
        VUfree(n);
        n = next;
    }
    env->stack = nullptr;
    for (ProtoViewNode *n = env->loaded; n; n = n->next)
        if (n->pv->overlays)
            proto_drop_overlays(env, n->pv);
    for (ProtoSource *s = env->sources; s;) {
        ProtoSource *next = s->next;
        TdsCloseData(s->source);
        VUfree(s);
        s = next;
    }
    env->sources = env->sourcesTail = nullptr;
    for (ProtoViewNode *n = env->loaded; n;) {
        ProtoViewNode *next = n->next;
        ProtoView *pv = n->pv;
        pr_uncache(env, pv);
        proto_hook_input_rules(env, TviGetDrawing(pv->view), false);
        if (pv->drawport)
            TdpDestroy(pv->drawport);
        if (pv->window)
            VUfree(pv->window);
        TviDereference(pv->view);
        if (!(env->runMode > 1 && pv->view == M_view))
            TviDestroy(pv->view);
        if (pv->sources)
            VUfree(pv->sources);
        VUfree(pv);
        VUfree(n);
        n = next;
    }
    env->loaded = nullptr;
    VTstdestroy(env->cache);
    if (env->screenVp)
        VUfree(env->screenVp);
    if (env->drawingVp)
        VUfree(env->drawingVp);
    VUfree(env);
}

bool pr_env_ok(PROTO_ENV *env, const char *routine)
{
    if (env)
        return true;
    VEerrsignal(VE_SEVERE, 4, "Not a valid PROTO_ENV", routine);
    return false;
}

}  // namespace

/* ---- Shared with protorules.cpp ---- */

ProtoView *proto_current(PROTO_ENV *env)
{
    return (env && env->stack) ? env->stack->pv : nullptr;
}

ProtoView *proto_cached(PROTO_ENV *env, const char *name)
{
    if (!env || !env->cache || !name)
        return nullptr;
    return reinterpret_cast<ProtoView *>(
        VTsnvalue(VTstkeyfind(env->cache, reinterpret_cast<intptr_t>(name))));
}

void proto_give_drawport(PROTO_ENV *env, ProtoView *pv)
{
    if (!pv || pv->drawport)
        return;
    pv->drawport = Proto_Create_Drawport(env, pv->view);
    if (!pv->drawport)
        return;
    double window[4];
    if (Proto_World_Window(pv->drawport, window)) {
        if (!pv->window)
            pv->window = static_cast<double *>(VUmalloc(4 * sizeof(double)));
        std::memcpy(pv->window, window, sizeof window);
    }
}

ProtoView *Proto_Load_View(PROTO_ENV *env, const char *name, int32_t withDrawport)
{
    if (pr_load_counter > 0)
        pr_load_counter++;
    if (!env)
        return nullptr;
    if (!name)
        name = pr_key_text(kView);  /* as the view loader takes a null name */
    if (!name || !*name)
        return nullptr;
    if (ProtoView *pv = proto_cached(env, name)) {
        if (!withDrawport)
            return nullptr;
        proto_give_drawport(env, pv);
        return pv;
    }
    VIEW *view = TviLoad(name);
    if (!view)
        return nullptr;
    auto *pv = static_cast<ProtoView *>(VUmalloc(sizeof(ProtoView)));
    *pv = ProtoView{};
    pv->view = TviReference(view);
    char *key = VIstrclone(name);
    if (!VTstsninsert(env->cache, reinterpret_cast<intptr_t>(key), reinterpret_cast<intptr_t>(pv))) {
        VUfree(key);
        VUfree(pv);
        TviDereference(view);
        TviDestroy(view);
        return nullptr;
    }
    auto *node = static_cast<ProtoViewNode *>(VUmalloc(sizeof(ProtoViewNode)));
    *node = ProtoViewNode{pv, env->loaded};
    env->loaded = node;
    if (withDrawport)
        proto_give_drawport(env, pv);
    proto_hook_input_rules(env, TviGetDrawing(view), true);
    pr_register_sources(env, pv);
    return pv;
}

void proto_open_sources(ProtoView *pv)
{
    for (int32_t i = 0; pv && i < pv->used && pv->sources[i]; i++) {
        ProtoSource *node = pv->sources[i];
        if (node->uses == 0) {
            TdsOpenData(node->source);
            TdsReadData(node->source);
            node->uses = 1;
        } else {
            node->uses++;
        }
    }
}

void proto_close_sources(ProtoView *pv)
{
    for (int32_t i = 0; pv && i < pv->used && pv->sources[i]; i++) {
        ProtoSource *node = pv->sources[i];
        /* a count already at 0 stays there: a source is closed once */
        if (node->uses > 0 && --node->uses == 0)
            TdsCloseData(node->source);
    }
}

VOhandle Proto_Pick_Object(PROTO_ENV *env)
{
    ProtoView *cur = proto_current(env);
    if (!cur)
        return 0;
    if (cur->overlays) {
        for (int32_t i = VOdqSize(cur->overlays); i >= 1; i--) {
            auto entry = static_cast<VOhandle>(VOdqGetEntry(cur->overlays, i));
            if (VOobType(entry) != kDrawingType) {
                if (Proto_Object_Hit(env, entry))
                    return entry;
                continue;
            }
            VOhandle objects = VOdrGetObjectDeque(entry);
            for (int32_t j = objects ? VOdqSize(objects) : 0; j >= 1; j--) {
                auto ob = static_cast<VOhandle>(VOdqGetEntry(objects, j));
                if (Proto_Object_Hit(env, ob))
                    return ob;
            }
        }
    }
    if (VOhandle ob = TloGetSelectedObject(env->location))
        return ob;
    return TviGetDrawing(cur->view);
}

/* ---- The exported operations ---- */

extern "C" {

PROTO_ENV *Proto_Init(VOhandle screen, const char *startView, int32_t runMode,
                      int32_t winEventModel, const PROTO_OPTIONS *options)
{
    try {
        pr_select(screen);
        auto *env = static_cast<PROTO_ENV *>(VUmalloc(sizeof(PROTO_ENV)));
        *env = PROTO_ENV{};
        env->screen = screen;
        env->runMode = static_cast<uint8_t>(runMode);
        env->winEventModel = static_cast<uint8_t>(winEventModel);
        env->dynamicsActive = 1;
        env->saveRasters = 1;
        env->lastUpdate = -1;
        pr_read_config(env);
        GRset(V_EVENT_MODE_ON, (intptr_t)0);
        if (options) {
            env->stretch = options->stretch;
            env->screenVp = pr_rect_copy(options->screenVp);
            env->drawingVp = pr_rect_copy(options->drawingVp);
        }
        env->cache = VTstcreate(nullptr, nullptr);
        if (pr_live_loops++ == 0)
            GRget(V_WIN_EVENTS_ONLY, (intptr_t)&pr_saved_win_events_only, (intptr_t)0);
        GRset(V_WIN_EVENTS_ONLY, (intptr_t)0, (intptr_t)0);
        if (env->preload) {
            const char *root = pr_key_text(kRootView);
            Proto_Preload_Views(env, root ? root : startView, pr_key_text(kWaitView));
        }
        if (!Proto_Goto_View(env, startView)) {
            Proto_Cleanup(env);
            return nullptr;
        }
        env->countdown = env->level * kPassesPerLevel;
        return env;
    } catch (...) {
        return nullptr;
    }
}

int32_t Proto_Run(VOhandle screen, const char *startView, int32_t runMode, int32_t winEventModel,
                  const PROTO_OPTIONS *options)
{
    try {
        pr_select(screen);
        GRset(V_MOTION_COLLAPSE, pr_device_flag(kMotionCollapse), V_WIN_EVENTS_ONLY,
              pr_device_flag(kWinEventsOnly), (intptr_t)0);
        uint32_t mask = 0;
        int hadMask = GRwe_gmask(&mask, nullptr);
        VOscWinEventMask(kAllWindowEvents, 0);
        PROTO_ENV *env = Proto_Init(screen, startView, runMode, winEventModel, options);
        if (!env) {
            /* a loop that never ran leaves the screen's mask as it was */
            if (hadMask)
                VOscWinEventMask(mask, 0);
            return 0;
        }
        do {
            Proto_Handle_Input(env, 0);
            Proto_Update_Display(env);
        } while (!env->quit);
        Proto_Cleanup(env);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t Proto_Handle_Input(PROTO_ENV *env, VOhandle location)
{
    if (!env)
        return 0;
    try {
        env->handled = 0;
        VOhandle lo = location ? location : VOloWinEventPoll(2);
        if (!lo)
            return 0;
        auto type = static_cast<uint32_t>(VOloType(lo));
        if (type == V_NO_EVENT)
            return 0;
        env->location = lo;
        switch (type) {
        case V_EXPOSE:
            if (env->skipExpose)
                env->skipExpose = 0;
            else
                TdpRedraw(pr_drawport(env), nullptr, 1);
            return 1;
        case V_RESIZE:
            VOscPurgeEvents();
            TscReset(env->screen);
            TdpRedraw(pr_drawport(env), nullptr, 1);
            env->skipExpose = 1;
            return 1;
        case V_WINDOW_QUIT:
            if (env->winEventModel) {
                env->quit = 1;
                return -1;
            }
            break;
        default:
            env->skipExpose = 0;
            break;
        }
        VOhandle picked = (type == V_KEYPRESS || type == V_BUTTONPRESS) ? Proto_Pick_Object(env) : 0;
        env->picked = picked;
        env->pickedRemoved = 0;
        if (VUerHandleLocEvent(lo) != kNotHandled)
            env->handled = 1;
        if (!env->winEventModel && !env->handled && type == V_KEYPRESS && VOloKey(lo) == kFormFeed) {
            TscReset(env->screen);
            TdpRedraw(pr_drawport(env), nullptr, 1);
            env->handled = 1;
            return env->quit ? -1 : 1;
        }
        if (!env->pickedRemoved && env->picked &&
            !(VOobType(env->picked) == kInputType && env->handled))
            Proto_Do_Rules(env, env->picked, 2);
        return env->quit ? -1 : env->handled;
    } catch (...) {
        return 0;
    }
}

void Proto_Update_Display(PROTO_ENV *env)
{
    if (!env)
        return;
    try {
        if (!env->dynamicsActive)
            return;
        if (env->countdown > 0) {
            Mmsleep(1);
            env->countdown--;
            return;
        }
        ProtoView *cur = proto_current(env);
        for (ProtoSource *node = env->sources; node; node = node->next)
            if (env->readAll || pr_view_has_source(cur, node) ||
                (cur && proto_overlay_has_source(cur, node)))
                TdsReadData(node->source);
        if (cur)
            TdpDrawNext(cur->drawport);
        /* the loop hosts its views, so it also keeps their blinking going */
        int64_t now = pr_now_ms();
        int64_t elapsed = env->lastUpdate < 0 ? 0 : now - env->lastUpdate;
        env->lastUpdate = now;
        TdpUpdateBlink(static_cast<int32_t>(elapsed > INT32_MAX ? INT32_MAX : elapsed < 0 ? 0 : elapsed));
        Proto_Fire_Event(env, 6);
        env->countdown = env->level * kPassesPerLevel;
    } catch (...) {
    }
}

void Proto_Cleanup(PROTO_ENV *env)
{
    if (!env)
        return;
    try {
        VOhandle previous = VOscCurrent();
        pr_select(env->screen);
        pr_release(env);
        if (pr_live_loops > 0 && --pr_live_loops == 0)
            GRset(V_WIN_EVENTS_ONLY, (intptr_t)pr_saved_win_events_only, (intptr_t)0);
        pr_select(previous);
    } catch (...) {
    }
}

int32_t Proto_Reset_Display(PROTO_ENV *env)
{
    if (!env)
        return 0;
    try {
        return TscReset(env->screen);
    } catch (...) {
        return 0;
    }
}

int32_t Proto_Redraw_Display(PROTO_ENV *env)
{
    if (!env)
        return 0;
    try {
        return TdpRedraw(pr_drawport(env), nullptr, 1);
    } catch (...) {
        return 0;
    }
}

int32_t TprotoRun(VOhandle screen, const char *startView, const PROTO_OPTIONS *options)
{
    return Proto_Run(screen, startView, 0, 1, options);
}

PROTO_ENV *TprotoInit(VOhandle screen, const char *startView, const PROTO_OPTIONS *options)
{
    return Proto_Init(screen, startView, 0, 1, options);
}

int32_t TprotoHandleInput(PROTO_ENV *env, VOhandle location)
{
    return env ? Proto_Handle_Input(env, location) : 0;
}

void TprotoUpdate(PROTO_ENV *env)
{
    if (pr_env_ok(env, "TprotoUpdate"))
        Proto_Update_Display(env);
}

void TprotoCleanup(PROTO_ENV *env)
{
    if (pr_env_ok(env, "TprotoCleanup"))
        Proto_Cleanup(env);
}

int32_t TprotoReset(PROTO_ENV *env)
{
    return pr_env_ok(env, "TprotoReset") ? Proto_Reset_Display(env) : 0;
}

int32_t TprotoRedraw(PROTO_ENV *env)
{
    return pr_env_ok(env, "TprotoRedraw") ? Proto_Redraw_Display(env) : 0;
}

}  // extern "C"
