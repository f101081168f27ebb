/* Window-event wrappers: the event masks, polling, the state record,
 * handing an event back and converting a window-system message, each
 * through one optional slot of the current device. Each logs its record
 * first; record 59 carries the poll mode and scope (count 2) or nothing
 * (count 0, GRwe_state). */
#include <cstring>

#include "qn_grlocator.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// A record with the two masks as words.
void we_log_masks(int code, uint32_t mask1, uint32_t mask2) {
    GRlogRecord r = gr::record(code);
    r.word[0] = static_cast<intptr_t>(mask1);
    r.word[1] = static_cast<intptr_t>(mask2);
    gr::log(r);
}

void we_log_poll(int nvalues, int mode, int scope) {
    GRlogRecord r = gr::record(GR_OP_WE_POLL);
    r.count = nvalues;
    r.value[0] = mode;
    r.value[1] = scope;
    gr::log(r);
}

template <typename... A>
int we_call(int slot, A... args) {
    if (!gr::has_slot(slot))
        return 0;
    return static_cast<int>(gr::call(slot, args...));
}

}  // namespace

extern "C" {

void GXwe_clear(GRwindow_event *event) {
    if (event == nullptr)
        return;
    std::memset(event, 0, sizeof *event);
    event->device = -1;
    event->type = V_NO_EVENT;
}

int GRwe_mask(uint32_t mask1, uint32_t mask2) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        we_log_masks(GR_OP_WE_MASK, mask1, mask2);
    return we_call(GR_OP_WE_MASK, mask1, mask2);
}

int GRwe_gmask(uint32_t *mask1, uint32_t *mask2) {
    if (!gr::current())
        return 0;
    // The log holds what the out variables held before the call.
    if (gr::logging())
        we_log_masks(GR_OP_WE_GMASK, mask1 != nullptr ? *mask1 : 0, mask2 != nullptr ? *mask2 : 0);
    return we_call(GR_OP_WE_GMASK, mask1, mask2);
}

int GRwe_poll(int mode, int scope, GRwindow_event *event) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        we_log_poll(2, mode, scope);
    return we_call(GR_OP_WE_POLL, mode, scope, event);
}

int GRwe_state(GRwindow_event *event) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        we_log_poll(0, 0, 0);
    return we_call(GR_OP_WE_STATE, event);
}

int GRwe_dispatch_event(GRwindow_event *event) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_WE_DISPATCH_EVENT);
    return we_call(GR_OP_WE_DISPATCH_EVENT, event);
}

int GRwe_convert(void *message, GRwindow_event *event) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_WE_CONVERT);
    return we_call(GR_OP_WE_CONVERT, message, event);
}

}  // extern "C"
