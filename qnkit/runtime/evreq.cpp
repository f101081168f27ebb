/* The event requests' lists and their bookkeeping: creation, activation,
 * removal with the deferred purge, the key-string table that start-up
 * fills (through TI_hooks.erPutKeys), the widget result and the dump.
 * Posting is in evpost.cpp, routing and the modal loop in evdispatch.cpp. */
#include <cstdio>
#include <cstring>
#include "evreq_internal.h"
#include "runtime_internal.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_string.h"

// Keeps the requests in five linked lists and frees them only when no walk can still be standing
// on them. Removal just marks a request and counts it; the purge, run when any ErWalk ends,
// unlinks marked requests from lists whose use counter is zero. Code that calls handlers or marks
// requests while going through a list must therefore hold an ErWalk for it. The key strings and
// the widget result are plain file-wide state beside the lists, and static initialisation installs
// the key-set hook.
ERhooks ER_hooks = {};

namespace {

struct ErListState {
    VUerRequest *head;
    // A counter and not a flag, since a handler may start another walk of the same list; the
    // requests stay until the outermost walk ends.
    int32_t inUse;  /* walks of the list in progress */
};

ErListState er_lists[ER_LISTS];
// Lets er_purge return at once in the usual case of nothing to free.
int32_t er_removed;  /* requests marked removed and not yet freed */

char *er_keys[VUER_KEY_TYPES];

VOhandle er_widget_client = 0;
int32_t er_widget_result = VUER_NOT_HANDLED;

// Keys and symbols are the request's own copies. The arguments are freed only if er_create copied
// them, and clip is left alone because it points into the request.
void er_free(VUerRequest *r)
{
    if (r->keys)
        VUfree(r->keys);
    if (r->symbols)
        VUfree(r->symbols);
    if ((r->flags & ER_OWNS_ARGS) && r->args)
        VUfree(r->args);
    VUfree(r);
}

/* Unlinks and frees the removed requests of every idle list. */
void er_purge()
{
    if (er_removed == 0)
        return;
    for (ErListState &l : er_lists) {
        if (l.inUse != 0)
            continue;
        VUerRequest *r = l.head;
        while (r) {
            // Read before er_free, after which r may no longer be touched.
            VUerRequest *next = r->next;
            if (r->flags & ER_REMOVED) {
                *r->prev = next;
                if (next)
                    next->prev = r->prev;
                er_free(r);
                er_removed--;
            }
            r = next;
        }
    }
}

/* Marks the request removed and inactive (once). */
void er_remove(VUerRequest *r)
{
    // A second mark would count the request twice, and er_removed would never return to zero.
    if (r->flags & ER_REMOVED)
        return;
    // The request stays linked until the purge, so clearing ER_ACTIVE is what keeps the passes
    // from calling it in the meantime.
    r->flags = (r->flags & ~ER_ACTIVE) | ER_REMOVED;
    er_removed++;
}

/* Calls fn on every request of the client in all five lists. */
template <typename Fn>
void er_each_of_client(VOhandle client, Fn fn)
{
    for (int l = 0; l < ER_LISTS; l++) {
        // The walk keeps r valid after fn has marked it, so r->next can still be read. Its end
        // purges before the next list is begun.
        ErWalk walk(static_cast<ErList>(l));
        for (VUerRequest *r = er_lists[l].head; r; r = r->next)
            if (r->client == client)
                fn(r);
    }
}

bool er_key_type_ok(int32_t type, const char *routine)
{
    if (type >= 0 && type < VUER_KEY_TYPES)
        return true;
    VEerrsignal(1, 4, "Unknown Key type", routine);
    return false;
}

/* The form start-up's key-set hook has. */
void er_put_keys_hook(int32_t type, const char *keys)
{
    VUerPutKeys(type, keys);
}

/* The dump's words for one request, by kind. */
void er_print(const VUerRequest *r)
{
    // A minus marks a removed request that still awaits the purge, a star an active one, a blank a
    // deactivated one.
    const char *mark = (r->flags & ER_REMOVED) ? "-" : (r->flags & ER_ACTIVE) ? "*" : " ";
    unsigned long client = r->client;
    auto device = [&] { printf("Device: %d ", r->device); };
    auto label = [&] { printf("label:%d client:0x%lx ", r->label, client); };
    auto rect = [&] {
        printf("rect:(%d,%d  %d,%d) ", (int)r->rect[0], (int)r->rect[1], (int)r->rect[2], (int)r->rect[3]);
    };
    auto object = [&] { printf("0x%lx 0x%lx ", (unsigned long)r->object, (unsigned long)r->transform); };
    switch (r->kind) {
    case VUER_POSITION:
        printf("%sPosition: ", mark);
        device(), label(), rect();
        break;
    case VUER_SIMPLE_EDGE:
        printf("%sSimple edge: ", mark);
        device(), label();
        break;
    case VUER_BOUNDED:
        printf("%sBounded: ", mark);
        device(), label(), rect();
        break;
    case VUER_OBJECT:
        printf("%sObject: ", mark);
        device(), label(), object();
        break;
    case VUER_SERVICE:
        printf("%sService: ", mark);
        label();
        printf("res_obj:0x%lx res_mask:0x%x ", (unsigned long)r->monitoredClient, (unsigned)r->resultMask);
        break;
    case VUER_OBJECT_POSITION:
        printf("%sObject Position: ", mark);
        device(), label(), object();
        break;
    case VUER_WIN_RESIZE:
    case VUER_WIN_QUIT:
    case VUER_WIN_ICONIFY:
    case VUER_WIN_EXPOSE:
    case VUER_WIN_ENTER:
    case VUER_WIN_LEAVE:
        printf("%sWindow: ", mark);
        device();
        printf("label:%d client:0x%lx\n", r->label, client);
        printf("event type:%d\n", r->kind);
        break;
    default:
        // Catch-all requests are printed here too, since their kind is -1.
        printf("%sUnknown: ", mark);
        label();
        break;
    }
    printf(" fcn:0x%px args:0x%px\n", reinterpret_cast<void *>(r->handler), r->args);
}

} // namespace

ErWalk::ErWalk(ErList list) : list_(list)
{
    er_lists[list_].inUse++;
}

ErWalk::~ErWalk()
{
    // The counter has to drop first; otherwise er_purge would still see this list as busy and skip
    // it.
    er_lists[list_].inUse--;
    er_purge();
}

VUerRequest *er_head(ErList list)
{
    return er_lists[list].head;
}

VUerRequest *er_create(ErList list, VOhandle client, VUerFcn handler, void *args, int32_t size,
                       int32_t label, bool withDevice)
{
    auto *r = static_cast<VUerRequest *>(VUmalloc(sizeof(VUerRequest)));
    // The zeros are meaningful defaults: viewport 0 matches every viewport, and null keys or
    // symbols match nothing.
    memset(r, 0, sizeof *r);
    r->flags = ER_ACTIVE;
    r->client = client;
    r->label = label;
    r->handler = handler;
    // With a positive size the request owns a copy of the arguments. With size 0 it keeps the
    // caller's pointer, which must then stay valid as long as the request can be called.
    if (size > 0 && args) {
        r->args = VUmalloc(static_cast<size_t>(size));
        memcpy(r->args, args, static_cast<size_t>(size));
        r->flags |= ER_OWNS_ARGS;
    } else {
        r->args = args;
    }
    if (withDevice)
        r->device = er_current_device();
    ErListState &l = er_lists[list];
    r->next = l.head;
    // prev points at whichever pointer leads to this request, the list head or the next field of
    // its predecessor, so unlinking needs no special case for the first one.
    r->prev = &l.head;
    if (l.head)
        l.head->prev = &r->next;
    // New requests go in front: the latest post is tried first, and a walk already in progress
    // does not meet a request posted by its own handlers.
    l.head = r;
    return r;
}

int32_t *er_symbols_copy(const int32_t *symbols)
{
    size_t n = 0;
    while (symbols[n] != 0)
        n++;
    auto *copy = static_cast<int32_t *>(VUmalloc((n + 1) * sizeof(int32_t)));
    memcpy(copy, symbols, (n + 1) * sizeof(int32_t));
    return copy;
}

bool er_window_model()
{
    /* The answer is one byte; the word around it keeps a driver that
     * writes more from reaching beyond it. */
    intptr_t word = 0;
    GRget(V_DQ_WINDOW_EVENTS, &word, (intptr_t)0);
    // Reads the byte at the word's lowest address, where a one-byte write lands on any byte order.
    // If nothing was written the word is still 0 and the answer is false.
    return *reinterpret_cast<uint8_t *>(&word) == 1;
}

int32_t er_current_device()
{
    int n = -1;
    return GRcurrent_dev(&n) ? n : -1;
}

void vo_er_install()
{
    /* A hook set by someone else (a test) is kept. */
    if (!TI_hooks.erPutKeys)
        TI_hooks.erPutKeys = er_put_keys_hook;
}

namespace {
[[maybe_unused]] const bool er_installed = (vo_er_install(), true);
}

QN_BEGIN_DECLS

int32_t VUerIsActive(VUerRequest *request)
{
    if (!request || (request->flags & ER_REMOVED))
        return 0;
    return (request->flags & ER_ACTIVE) ? 1 : 0;
}

void VUerActivate(VUerRequest *request)
{
    // A removed request cannot be revived, because the purge will free it.
    if (request && !(request->flags & ER_REMOVED))
        request->flags |= ER_ACTIVE;
}

void VUerDeactivate(VUerRequest *request)
{
    if (request && !(request->flags & ER_REMOVED))
        request->flags &= ~ER_ACTIVE;
}

void VUerActivateClient(VOhandle client)
{
    er_each_of_client(client, [](VUerRequest *r) { VUerActivate(r); });
}

void VUerDeactivateClient(VOhandle client)
{
    er_each_of_client(client, [](VUerRequest *r) { VUerDeactivate(r); });
}

void VUerClearAll(VOhandle client)
{
    // Takes the requests the client owns; those of others that watch it are left to
    // VUerClearAllForMonClient.
    er_each_of_client(client, er_remove);
    er_purge();
}

void VUerClearAllForMonClient(VOhandle client)
{
    {
        ErWalk walk(ER_SERVICE);
        for (VUerRequest *r = er_lists[ER_SERVICE].head; r; r = r->next)
            if (r->monitoredClient == client)
                er_remove(r);
    }
    er_purge();
}

void VUerResetWidgetResult(void)
{
    // er_foreign resets the pair, dispatches the native event and then reads it, so a leftover
    // from an earlier event cannot be taken for a new result.
    er_widget_client = 0;
    er_widget_result = VUER_NOT_HANDLED;
}

VOhandle VUerSetWidgetResult(VOhandle client, int32_t result)
{
    er_widget_client = client;
    er_widget_result = result;
    return client;
}

int32_t VUerGetWidgetResult(VOhandle *client)
{
    if (client)
        *client = er_widget_client;
    return er_widget_result;
}

int32_t VUerPutKeys(int32_t type, const char *keys)
{
    if (!er_key_type_ok(type, "VUerPutKeys"))
        return 0;
    if (er_keys[type])
        VUfree(er_keys[type]);
    // The table keeps its own copy; null empties the entry.
    er_keys[type] = keys ? VIstrclone(keys) : nullptr;
    return 1;
}

char *VUerGetKeys(int32_t type)
{
    if (!er_key_type_ok(type, "VUerGetKeys"))
        return nullptr;
    // The string still belongs to the table and is freed by the next VUerPutKeys for the same
    // type, so callers must neither free nor keep it.
    return er_keys[type];
}

int32_t VUerPutSelectKeys(const char *keys)
{
    return VUerPutKeys(VUER_SELECT_KEYS, keys);
}

int32_t VUerPutCancelKeys(const char *keys)
{
    return VUerPutKeys(VUER_CANCEL_KEYS, keys);
}

char *VUerGetSelectKeys(void)
{
    return VUerGetKeys(VUER_SELECT_KEYS);
}

char *VUerGetCancelKeys(void)
{
    return VUerGetKeys(VUER_CANCEL_KEYS);
}

void VUerListAll(void)
{
    // Indexed by the ErList value, so the headings must follow the order of that enum.
    static const char *const headings[ER_LISTS] = {
        "\tInside Events: (type client)\n",
        "\n\t-----------\n\tOutside Events: (type client)\n",
        "\n\t-----------\n\tService Result Events: (type client)\n",
        "\n\t-----------\n\tWindow Events: (type client)\n",
        "\n\t-----------\n\tCatch-all Events: (type client)\n",
    };
    for (int l = 0; l < ER_LISTS; l++) {
        fputs(headings[l], stdout);
        for (const VUerRequest *r = er_lists[l].head; r; r = r->next)
            er_print(r);
    }
    fflush(stdout);
}

QN_END_DECLS
