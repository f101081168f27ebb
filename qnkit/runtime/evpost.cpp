/* Posting event requests: the rectangle and object posts (in the terms of
 * the current device's event model), the boundary posts in window-event
 * terms that the former use under that model, and the window, catch-all
 * and service-result posts. Requests go into the lists of evreq.cpp. */
#include <cstdarg>
#include <cstring>
#include "evreq_internal.h"
#include "qn_drawport.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_screen.h"
#include "qn_string.h"
#include "qn_transform.h"

namespace {

// Turns the arguments of each post into a request linked into one of the lists that the dispatcher
// walks. The rectangle and object posts ask er_window_model for the current device's model: under
// the window-event model they fill a Boundary and go through er_boundary, under the locator model
// they create the request themselves with a key string. The variadic boundary posts reach
// er_boundary by way of er_boundary_args under either model. Checks and clipping come before
// er_create, because er_create links the request at once. A refused post answers null and adds
// nothing to the lists.
const char *const BOUNDARY = "VUerBoundaryPost";

/* A request in window-event terms, as the boundary posts take it. */
struct Boundary {
    int32_t kind = 0;
    uint32_t eventType = 0;
    // Ends with a zero entry. The list still belongs to the caller; er_boundary stores a copy of
    // it.
    const int32_t *symbols = nullptr;
    const double *rect = nullptr;
    // Nonzero asks for events inside the place, zero for events outside it; this picks the list as
    // well as the way er_match tests the place.
    int32_t inside = 0;
    VOhandle object = 0;
    VOhandle transform = 0;
    bool dp = false;            /* the drawport variant */
    VOhandle viewport = 0;
    // Borrowed like rect: er_boundary either cuts the rectangle with it or copies it into the
    // request, so it need not outlive the post.
    const double *clip = nullptr;
};

/* The viewport a drawport argument stands for: one of the current screen's
 * viewports as it is, else the drawport's viewport; 0 for none. */
VOhandle er_dp_viewport(struct DRAWPORT *drawport)
{
    if (!drawport)
        return 0;
    // The argument may be a viewport handle in the guise of a pointer, so it is compared as a
    // plain number and not dereferenced here. The handle search has to come first: TdpGetVpObject
    // is meant only for a word that matched none of the current screen's viewports.
    uintptr_t word = reinterpret_cast<uintptr_t>(drawport);
    for (VOhandle vp = VOscVpFirst(); vp; vp = VOscVpNext(vp))
        if (word == vp)
            return vp;
    return TdpGetVpObject(drawport);
}

/* True when the object's extent under the transform lies wholly inside the
 * clip rectangle: its drawing box mapped through the transform plus its
 * pixel box. */
bool er_object_within(VOhandle object, VOhandle transform, const double *clip)
{
    double box[4] = {0, 0, 0, 0}, pixels[4] = {0, 0, 0, 0};
    VOobBox(object, box, pixels);
    // The pixel box is added after the transform, so it keeps its size whatever the scale. With a
    // drawing box (0,0)-(10,10), a transform that doubles, and a pixel box (-1,-1)-(1,1), the
    // corners tested are (-1,-1) and (21,21).
    double a[2] = {box[0], box[1]}, b[2] = {box[2], box[3]};
    VOxfPoint(transform, a);
    VOxfPoint(transform, b);
    GRpoint c1 = {a[0] + pixels[0], a[1] + pixels[1]};
    GRpoint c2 = {b[0] + pixels[2], b[1] + pixels[3]};
    return GXrectIntersect(&c1, &c2, clip) == 1;
}

/* Stores the clip rectangle in the request's own rectangle field. */
void er_store_clip(VUerRequest *r, const double *clip)
{
    // Object requests have no rectangle of their own, so the field is free to hold the clip. The
    // clip pointer then points into the request itself and must not be freed separately.
    memcpy(r->rect, clip, sizeof r->rect);
    r->clip = r->rect;
}

/* The key string under the locator model that stands for a symbol list:
 * keys give their characters, buttons their numbers; 0 for other types. */
char *er_keys_of_symbols(uint32_t eventType, const int32_t *symbols)
{
    bool keys = eventType == V_KEYPRESS || eventType == V_KEYRELEASE;
    bool buttons = eventType == V_BUTTONPRESS || eventType == V_BUTTONRELEASE;
    if (!symbols || (!keys && !buttons))
        return nullptr;
    size_t n = 0;
    while (symbols[n] != 0)
        n++;
    // Each symbol gives at most one character, so n + 1 bytes hold the text and its terminator
    // even when some symbols are skipped.
    char *text = static_cast<char *>(VUmalloc(n + 1));
    size_t k = 0;
    for (size_t i = 0; i < n; i++) {
        int32_t s = symbols[i];
        int c = 0;
        // For keys the order of the tests matters: 65 stays 65, 65535 must be caught before the
        // 0xFF00 test, which would give 255 instead of 127, and 65293 (0xFF0D) falls through to
        // its low byte, 13.
        if (buttons)
            c = s & 0xFF;
        else if (s >= 32 && s <= 126)
            c = s;
        else if (s == 65535)
            c = 127;
        else if (s & 0xFF00)
            c = s & 0xFF;
        if (c != 0)     /* a zero byte would end the text */
            text[k++] = static_cast<char>(c);
    }
    text[k] = '\0';
    return text;
}

/* One request in window-event terms (checks, clipping, list, fields). */
VUerRequest *er_boundary(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label,
                         const Boundary &b)
{
    int32_t kind = b.kind;
    if (kind != VUER_POSITION && kind != VUER_SIMPLE_EDGE && kind != VUER_BOUNDED && kind != VUER_OBJECT &&
        kind != VUER_OBJECT_POSITION) {
        VEerrsignal(1, 4, "Unreconizable event request type.", BOUNDARY);
        return nullptr;
    }
    // Every refusal below happens before er_create, so no half-filled request is ever left in a
    // list.
    bool withRect = kind == VUER_POSITION || kind == VUER_BOUNDED;
    bool withObject = kind == VUER_OBJECT || kind == VUER_OBJECT_POSITION;
    /* A rectangle request needs its rectangle; without one nothing can
     * match, so nothing is posted. */
    if (withRect && !b.rect)
        return nullptr;
    double rect[4] = {0, 0, 0, 0};
    if (withRect)
        memcpy(rect, b.rect, sizeof rect);
    const double *storedClip = nullptr;
    if (b.dp && b.clip) {
        // An inside rectangle is cut down to the clip: (0,0,100,100) with the clip (50,50,200,200)
        // is stored as (50,50,100,100), and no overlap means no request. An outside rectangle
        // keeps its full size.
        if (b.inside && withRect) {
            if (!GXcliprect(rect, b.clip))
                return nullptr;
        } else if (withObject) {
            // An inside object that misses the clip is not posted. The clip is stored only when
            // the object sticks out of it; for an object wholly within, er_object_hit can do
            // without the extra cut on each event.
            if (b.inside) {
                if (!VOobIntersect(b.object, b.transform, b.clip))
                    return nullptr;
                if (!er_object_within(b.object, b.transform, b.clip))
                    storedClip = b.clip;
            } else {
                // An outside object request keeps the clip in every case: er_object_hit then
                // answers false where the pick box misses the clip, so a point over a clipped-away
                // part of the object counts as outside.
                storedClip = b.clip;
            }
        }
    }
    // The position kinds are exempt because er_trigger tests them for motion and reads neither the
    // event type nor the symbols.
    if ((kind == VUER_SIMPLE_EDGE || kind == VUER_BOUNDED || kind == VUER_OBJECT) && (!b.eventType || !b.symbols)) {
        // Indexed by the kind itself, so the texts must stay in step with the numeric values of
        // the three keyed kinds.
        static const char *const missing[] = {
            nullptr,
            "VUER_SE_EVENT posted with no pick event type or pick symbols",
            "VUER_BRE_EVENT posted with no pick event type or pick symbols",
            "VUER_DOE_EVENT posted with no pick event type or pick symbols",
        };
        VEerrsignal(1, 4, missing[kind], BOUNDARY);
        return nullptr;
    }
    // A simple edge has no place to be outside of, and er_match accepts it only in the inside
    // pass, so it goes to the inside list whatever inside says.
    ErList list = (b.inside || kind == VUER_SIMPLE_EDGE) ? ER_INSIDE : ER_OUTSIDE;
    VUerRequest *r = er_create(list, client, handler, args, size, label, true);
    r->kind = kind;
    if (withRect)
        memcpy(r->rect, rect, sizeof rect);
    if (withObject) {
        r->object = b.object;
        r->transform = b.transform;
        if (storedClip)
            er_store_clip(r, storedClip);
    }
    if (kind != VUER_POSITION && kind != VUER_OBJECT_POSITION) {
        r->eventType = b.eventType;
        r->symbols = er_symbols_copy(b.symbols);
        // er_trigger reads the symbols for a window event and the keys for a locator event, so the
        // request carries both forms of the same list.
        r->keys = er_keys_of_symbols(b.eventType, b.symbols);
    }
    if (b.dp)
        r->viewport = b.viewport;
    return r;
}

/* The symbol lists of a key string (empty lists without the input layer's
 * conversion); both freed by the caller. */
void er_key_lists(const char *keys, int32_t **symbols, int32_t **buttons)
{
    *symbols = *buttons = nullptr;
    // The hook's answer counts only when it reports success and has filled both lists. Otherwise
    // whatever it did allocate is freed and two lists holding just the terminator take its place,
    // so the caller can read the first entry of each without a null check.
    if (ER_hooks.keylistToSyms && ER_hooks.keylistToSyms(keys, symbols, buttons) && *symbols && *buttons)
        return;
    if (*symbols)
        VUfree(*symbols);
    if (*buttons)
        VUfree(*buttons);
    *symbols = static_cast<int32_t *>(VUmalloc(sizeof(int32_t)));
    *buttons = static_cast<int32_t *>(VUmalloc(sizeof(int32_t)));
    **symbols = **buttons = 0;
}

/* Under the window-event model: the key-press request when there are key
 * symbols or no buttons, the button-press request when there are buttons
 * or no key symbols (both, accepting anything, for an empty key string);
 * the last one posted. */
VUerRequest *er_key_and_button(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label,
                               Boundary b, const char *keys)
{
    int32_t *symbols = nullptr, *buttons = nullptr;
    er_key_lists(keys, &symbols, &buttons);
    VUerRequest *last = nullptr;
    // Symbols {13, 0} with buttons {0} pass this test and fail the next one, giving one key-press
    // request. When both lists have entries two requests are posted but only the button one is
    // returned; the other can still be reached through its client, as VUerClearAll does.
    if (symbols[0] != 0 || buttons[0] == 0) {
        b.eventType = V_KEYPRESS;
        b.symbols = symbols;
        last = er_boundary(client, handler, args, size, label, b);
    }
    if (buttons[0] != 0 || symbols[0] == 0) {
        b.eventType = V_BUTTONPRESS;
        b.symbols = buttons;
        // A refused button post must not hide the key-press request already made, so last changes
        // only on success.
        if (VUerRequest *r = er_boundary(client, handler, args, size, label, b))
            last = r;
    }
    // er_boundary has copied the symbols into the requests, so both lists can go now.
    VUfree(symbols);
    VUfree(buttons);
    return last;
}

void er_no_rect_no_keys()
{
    VEerrsignal(1, 4, "Event Posted with no bounding rect. and no keys", "VUerRectEdgeCreate");
}

// Shared body of the two rectangle posts. Keys and rectangle together choose the kind: both give a
// bounded request, keys alone a simple edge, a rectangle alone a position request. Without dp the
// drawport and the clip have no effect and the viewport stays 0, which er_takes accepts for every
// viewport.
VUerRequest *er_rect_post(VOhandle client, VUerFcn handler, void *args, int32_t size, const double *rect,
                          int32_t inside, const char *keys, int32_t label, bool dp, struct DRAWPORT *drawport,
                          const double *clip)
{
    VOhandle viewport = dp ? er_dp_viewport(drawport) : 0;
    if (er_window_model()) {
        Boundary b;
        b.dp = dp;
        b.viewport = viewport;
        b.clip = clip;
        b.rect = rect;
        b.inside = inside;
        if (keys) {
            b.kind = rect ? VUER_BOUNDED : VUER_SIMPLE_EDGE;
            if (!rect)
                b.inside = 1;
            return er_key_and_button(client, handler, args, size, label, b, keys);
        }
        if (!rect) {
            /* Nothing could ever match such a request. */
            er_no_rect_no_keys();
            return nullptr;
        }
        b.kind = VUER_POSITION;
        return er_boundary(client, handler, args, size, label, b);
    }

    // GXcliprect cuts its first argument in place, so the work is done on a copy and the caller's
    // rectangle stays as it was.
    double box[4] = {0, 0, 0, 0};
    if (rect)
        memcpy(box, rect, sizeof box);
    if (dp && inside && rect && clip && !GXcliprect(box, clip))
        return nullptr;
    ErList list = (inside || !rect) ? ER_INSIDE : ER_OUTSIDE;
    VUerRequest *r = er_create(list, client, handler, args, size, label, true);
    if (rect) {
        memcpy(r->rect, box, sizeof box);
        r->kind = keys ? VUER_BOUNDED : VUER_POSITION;
    } else {
        r->kind = VUER_SIMPLE_EDGE;
        // Under this model the request is still posted after the message. Its keys stay null, and
        // er_key_test matches nothing for null keys.
        if (!keys)
            er_no_rect_no_keys();
    }
    if (keys)
        r->keys = VIstrclone(keys);
    r->viewport = viewport;
    return r;
}

// Shared body of the two object posts: keys make an object request, no keys an object position
// request. The request keeps the object and transform handles and uses them again at every hit
// test, so both must stay valid while it is posted.
VUerRequest *er_object_post(VOhandle client, VUerFcn handler, void *args, int32_t size, VOhandle object,
                            VOhandle transform, int32_t inside, const char *keys, int32_t label, bool dp,
                            struct DRAWPORT *drawport, const double *clip)
{
    VOhandle viewport = dp ? er_dp_viewport(drawport) : 0;
    if (er_window_model()) {
        Boundary b;
        b.dp = dp;
        b.viewport = viewport;
        b.clip = clip;
        b.object = object;
        b.transform = transform;
        b.inside = inside;
        if (keys) {
            b.kind = VUER_OBJECT;
            return er_key_and_button(client, handler, args, size, label, b, keys);
        }
        b.kind = VUER_OBJECT_POSITION;
        return er_boundary(client, handler, args, size, label, b);
    }

    bool storeClip = false;
    // Only an inside request is tested against the clip here; an outside one is posted without a
    // stored clip.
    if (dp && inside && clip) {
        if (!VOobIntersect(object, transform, clip))
            return nullptr;
        storeClip = !er_object_within(object, transform, clip);
    }
    VUerRequest *r = er_create(inside ? ER_INSIDE : ER_OUTSIDE, client, handler, args, size, label, true);
    r->kind = keys ? VUER_OBJECT : VUER_OBJECT_POSITION;
    if (keys)
        r->keys = VIstrclone(keys);
    r->object = object;
    r->transform = transform;
    if (storeClip)
        er_store_clip(r, clip);
    r->viewport = viewport;
    return r;
}

/* Reads the kind's arguments of a boundary post. */
Boundary er_boundary_args(int32_t kind, bool dp, va_list ap)
{
    Boundary b;
    b.kind = kind;
    b.dp = dp;
    // The cases fix the order and the types in which callers must pass the variable arguments.
    // Each va_arg moves on to the next argument, so reordering two reads, or passing another type,
    // spoils all that follow.
    switch (kind) {
    case VUER_POSITION:
        b.rect = va_arg(ap, const double *);
        b.inside = va_arg(ap, int);
        break;
    case VUER_SIMPLE_EDGE:
        b.eventType = static_cast<uint32_t>(va_arg(ap, int));
        b.symbols = va_arg(ap, const int32_t *);
        b.inside = 1;
        break;
    case VUER_BOUNDED:
        b.eventType = static_cast<uint32_t>(va_arg(ap, int));
        b.symbols = va_arg(ap, const int32_t *);
        b.rect = va_arg(ap, const double *);
        b.inside = va_arg(ap, int);
        break;
    case VUER_OBJECT:
        b.eventType = static_cast<uint32_t>(va_arg(ap, int));
        b.symbols = va_arg(ap, const int32_t *);
        b.object = va_arg(ap, VOhandle);
        b.transform = va_arg(ap, VOhandle);
        b.inside = va_arg(ap, int);
        break;
    case VUER_OBJECT_POSITION:
        b.object = va_arg(ap, VOhandle);
        b.transform = va_arg(ap, VOhandle);
        b.inside = va_arg(ap, int);
        break;
    default:
        // er_boundary signals the error for such a kind, so the empty remainder of b is not used.
        return b;   /* refused before any argument is read */
    }
    if (dp) {
        // The drawport variant adds the drawport and then the clip after the kind's own arguments;
        // a simple edge takes no clip, so none may be read for it.
        b.viewport = er_dp_viewport(va_arg(ap, struct DRAWPORT *));
        if (kind != VUER_SIMPLE_EDGE)
            b.clip = va_arg(ap, const double *);
    }
    return b;
}

} // namespace

QN_BEGIN_DECLS

VUerRequest *VUerRectEdgePost(VOhandle client, VUerFcn handler, void *args, int32_t size, const double *rect,
                              int32_t inside, const char *keys, int32_t label)
{
    return er_rect_post(client, handler, args, size, rect, inside, keys, label, false, nullptr, nullptr);
}

VUerRequest *VUerRectEdgeDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size, const double *rect,
                                int32_t inside, const char *keys, int32_t label, struct DRAWPORT *drawport,
                                const double *clip)
{
    return er_rect_post(client, handler, args, size, rect, inside, keys, label, true, drawport, clip);
}

VUerRequest *VUerObjectEdgePost(VOhandle client, VUerFcn handler, void *args, int32_t size, VOhandle object,
                                VOhandle transform, int32_t inside, const char *keys, int32_t label)
{
    return er_object_post(client, handler, args, size, object, transform, inside, keys, label, false, nullptr,
                          nullptr);
}

VUerRequest *VUerObjectEdgeDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size, VOhandle object,
                                  VOhandle transform, int32_t inside, const char *keys, int32_t label,
                                  struct DRAWPORT *drawport, const double *clip)
{
    return er_object_post(client, handler, args, size, object, transform, inside, keys, label, true, drawport,
                          clip);
}

VUerRequest *VUerBoundaryEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label,
                                   int32_t kind, ...)
{
    va_list ap;
    va_start(ap, kind);
    Boundary b = er_boundary_args(kind, false, ap);
    va_end(ap);
    return er_boundary(client, handler, args, size, label, b);
}

VUerRequest *VUerBoundaryEventDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label,
                                     int32_t kind, ...)
{
    va_list ap;
    va_start(ap, kind);
    Boundary b = er_boundary_args(kind, true, ap);
    va_end(ap);
    return er_boundary(client, handler, args, size, label, b);
}

VUerRequest *VUerWinEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label,
                              int32_t kind)
{
    // The kind is stored unchecked. er_window_pass compares it with the kind er_window_kind finds
    // for the event type, so any value other than a window kind stays silent.
    VUerRequest *r = er_create(ER_WINDOW, client, handler, args, size, label, true);
    r->kind = kind;
    return r;
}

VUerRequest *VUerCatchAllEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size, int32_t label)
{
    // er_catchall_pass looks only at ER_ACTIVE, so the device stored here does not limit which
    // events the request gets.
    VUerRequest *r = er_create(ER_CATCHALL, client, handler, args, size, label, true);
    r->kind = -1;   /* no kind */
    return r;
}

VUerRequest *VUerServiceResultPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                   VOhandle monitoredClient, int32_t resultMask, int32_t label)
{
    // No device is stored, because er_service_pass selects by watched client and result bits. The
    // mask must share a bit with the result, so a mask of 0 never fires.
    VUerRequest *r = er_create(ER_SERVICE, client, handler, args, size, label, false);
    r->kind = VUER_SERVICE;
    r->monitoredClient = monitoredClient;
    r->resultMask = resultMask;
    return r;
}

QN_END_DECLS
