/* Inside the event requests: the request record and the seams through
 * which the runtime reaches the input objects (a higher layer). Each seam
 * is null until its subsystem installs it: without the default handler a
 * request without handler answers 16 (not handled); without the key-list
 * conversion a window-event post with keys sees empty symbol lists. */
#ifndef QN_EVREQ_INTERNAL_H
#define QN_EVREQ_INTERNAL_H

#include <cstdint>
#include "qn_evreq.h"

/* Flag bits of a request. */
enum : uint32_t {
    ER_ACTIVE = 1,
    ER_OWNS_ARGS = 4,
    ER_REMOVED = 8
};

/* The five request lists, in dispatch and dump order. */
enum ErList { ER_INSIDE, ER_OUTSIDE, ER_SERVICE, ER_WINDOW, ER_CATCHALL, ER_LISTS };

struct VUerRequest {
    VUerRequest *next;
    VUerRequest **prev;       /* the next field that points at this request */
    uint32_t flags;
    VOhandle client;
    int32_t device;
    VOhandle viewport;
    int32_t label;
    VUerFcn handler;
    void *args;
    int32_t kind;             /* -1 for catch-all requests */
    double rect[4];
    double *clip;             /* 0, or rect when a clip is stored */
    VOhandle object;
    VOhandle transform;
    char *keys;               /* locator model; owned */
    uint32_t eventType;       /* window-event model */
    int32_t *symbols;         /* window-event model; owned, 0-terminated */
    VOhandle monitoredClient;
    int32_t resultMask;
};

struct ERhooks {
    /* The input objects' default handler (VOinHandleInput). */
    int32_t (*inHandleInput)(VOhandle input, VUerRequest *request, int32_t label, VOhandle location);
    /* VNXKeylistToSyms of the input layer. */
    int32_t (*keylistToSyms)(const char *keys, int32_t **symbols, int32_t **buttons);
};

extern ERhooks ER_hooks;

/* Shared by the files of the event requests (evreq.cpp: lists, removal,
 * keys, dump; evpost.cpp: posting; evdispatch.cpp: routing, modal loop). */

/* The head of a list (most recently posted first). */
VUerRequest *er_head(ErList list);
/* A new active request at the head of the list with client, handler,
 * label and argument block (copied when size is above 0) stored, every
 * other field 0; the current device is stored when withDevice is set. */
VUerRequest *er_create(ErList list, VOhandle client, VUerFcn handler, void *args, int32_t size,
                       int32_t label, bool withDevice);
/* A VUmalloc copy of a 0-terminated symbol list. */
int32_t *er_symbols_copy(const int32_t *symbols);
/* True when the current device delivers window events. */
bool er_window_model();
/* The current device number, -1 when none. */
int32_t er_current_device();

/* Holds a list's use counter for the length of a walk; the purge runs
 * when the walk ends. */
class ErWalk {
public:
    explicit ErWalk(ErList list);
    ~ErWalk();
    ErWalk(const ErWalk &) = delete;
    ErWalk &operator=(const ErWalk &) = delete;

private:
    ErList list_;
};

#endif
