/* Device settings and device control: attribute lists for set and get,
 * reset, coordinate conversion, viewport, plane mask, flush and end of
 * frame, printing and the per-device file hooks. Each wrapper hands its
 * arguments to one slot of the current device's operation table. */
#include "qn_string.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// set and get take the first code apart and the words after it.
int set_or_get(int slot, intptr_t first, va_list ap) {
    if (gr::logging())
        gr::log_values(slot, GRdev_select);
    if (!gr::has_slot(slot))
        return 0;
    gr::AttrList list;
    list.gather(first, ap);
    intptr_t *w = list.words();
    return static_cast<int>(gr::call(slot, w[0], w + 1));
}

// A control operation without arguments that logs under its own code.
int control(int slot, int logCode, bool optional) {
    if (!gr::current())
        return 0;
    if (logCode >= 0 && gr::logging())
        gr::log_code(logCode);
    if (optional && !gr::has_slot(slot))
        return 0;
    return static_cast<int>(gr::call(slot));
}

bool named_in_table(const char *name) {
    for (int i = 0; i < GRnumdevices; i++)
        if (VIstrcmp(name, GRname[i]) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" {

int GRset(intptr_t first, ...) {
    if (!gr::current())
        return 0;
    va_list ap;
    va_start(ap, first);
    int result = set_or_get(GR_OP_SET, first, ap);
    va_end(ap);
    return result;
}

int GRget(intptr_t first, ...) {
    if (!gr::current())
        return 0;
    va_list ap;
    va_start(ap, first);
    int result = set_or_get(GR_OP_GET, first, ap);
    va_end(ap);
    return result;
}

int GRreset(void) {
    if (!gr::current() || GRdev_select >= GRnumdevices || GRopened == nullptr || !GRopened[GRdev_select])
        return 0;
    if (gr::logging())
        gr::log_values(GR_OP_RESET, GRdev_select);
    if (!gr::has_slot(GR_OP_RESET))
        return 0;
    return static_cast<int>(gr::call(GR_OP_RESET));
}

int GRvcs_to_scs(const GRpoint *in, GRpoint *out) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_VCS_TO_SCS, in, out));
}

int GRscs_to_vcs(const GRpoint *in, GRpoint *out) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_SCS_TO_VCS, in, out));
}

int GRaspect_ratio(int *width, int *height) {
    if (!gr::current())
        return 0;
    GRpoint corner = {32767.0, 32767.0};
    GRpoint screen = {0.0, 0.0};
    int result = static_cast<int>(gr::call(GR_OP_VCS_TO_SCS, &corner, &screen));
    if (width != nullptr)
        *width = static_cast<int>(screen.x + 1.0);
    if (height != nullptr)
        *height = static_cast<int>(screen.y + 1.0);
    return result;
}

int GRdepth(int *depth) { return GRrassize(0, nullptr, nullptr, depth); }

int GRviewport(const GRpoint *corner1, const GRpoint *corner2) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_points(GR_OP_VIEWPORT, corner1, corner1 != nullptr ? corner2 : nullptr);
    return static_cast<int>(gr::call(GR_OP_VIEWPORT, corner1, corner2));
}

int GRg_viewport(GRpoint *corner1, GRpoint *corner2) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_G_VIEWPORT, corner1, corner2));
}

int GRmaskplanes(int mask) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_values(GR_OP_MASKPLANES, mask);
    return static_cast<int>(gr::call(GR_OP_MASKPLANES, mask));
}

int GRflush(void) { return control(GR_OP_FLUSH, GR_OP_FLUSH, false); }
// Logged as a flush, so that playback flushes where a frame ended.
int GRend_frame(void) { return control(GR_OP_END_FRAME, GR_OP_FLUSH, false); }

int GRprint_start(intptr_t word) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_PRINT_START);
    if (!gr::has_slot(GR_OP_PRINT_START))
        return 0;
    return static_cast<int>(gr::call(GR_OP_PRINT_START, word));
}

int GRprint_end(void) { return control(GR_OP_PRINT_END, GR_OP_PRINT_END, true); }

// The driver stores a word through the result pointer: for a query it is
// the address of its settings record, so the word is pointer-sized.
intptr_t GRprint_set(intptr_t a, intptr_t b) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_PRINT_SET);
    if (!gr::has_slot(GR_OP_PRINT_SET))
        return 0;
    intptr_t result = 0;
    gr::call(GR_OP_PRINT_SET, &result, a, b);
    return result;
}

int GRprint_reset(void) { return control(GR_OP_PRINT_RESET, GR_OP_PRINT_RESET, true); }
int GR_pr_toggle(void) { return control(GR_OP_PR_TOGGLE, -1, false); }

int GRsetfio(const char *name, intptr_t a, intptr_t b) {
    if (!gr::current() || !named_in_table(name))
        return 0;
    return static_cast<int>(gr::call(GR_OP_SETFIO, a, b));
}

int GRgetfio(const char *name, intptr_t a, intptr_t b) {
    if (!gr::current() || !named_in_table(name))
        return 0;
    return static_cast<int>(gr::call(GR_OP_GETFIO, a, b));
}

}  // extern "C"
