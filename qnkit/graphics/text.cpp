/* Text wrappers: hardware-font text and its size, the hardware font and
 * character size, and scalable-font text and fonts. Only the two calls that
 * draw send the pending colours; a null text draws nothing. */
#include "qnkit/graphics/graphics_internal.h"
#include "qn_grdevtext.h"

namespace {

// The record holds the caller's pointer, not a copy made here, so the text must stay unchanged
// until gr::log returns.
void log_text(int code, const char *text) {
    GRlogRecord r = gr::record(code);
    r.text = text;
    gr::log(r);
}

int draw_text(int slot, const char *text) {
    if (!gr::current())
        return 0;
    // A null text counts as success, but only with a current device. It returns ahead of the log
    // and the colours, so it leaves no record and the pending colours stay pending.
    if (text == nullptr)
        return 1;
    if (gr::logging())
        log_text(slot, text);
    // The colours must reach the driver before the text does, or the text would be drawn in the
    // colours that were sent earlier.
    GRSetColors();
    return static_cast<int>(gr::call(slot, text));
}

void log_font(int code, intptr_t font, intptr_t word) {
    GRlogRecord r = gr::record(code);
    r.word[0] = font;
    r.word[1] = word;
    gr::log(r);
}

}  // namespace

extern "C" {

int GRtext(const char *text) { return draw_text(GR_OP_TEXT, text); }
int GRsftext(const char *text) { return draw_text(GR_OP_SFTEXT, text); }

int GRtextsize(const char *text, double *width, double *height) {
    if (!gr::current())
        return 0;
    // A null text measures 0 by 0 without asking the driver. In this branch either result pointer
    // may be null; otherwise both go to the driver as they are.
    if (text == nullptr) {
        if (height != nullptr)
            *height = 0.0;
        if (width != nullptr)
            *width = 0.0;
        return 1;
    }
    return static_cast<int>(gr::call(GR_OP_TEXTSIZE, text, width, height));
}

int GRfont(int font) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_values(GR_OP_FONT, font);
    return static_cast<int>(gr::call(GR_OP_FONT, font));
}

// Zero means that no font is known to belong to the current character size. GRch_size clears it
// before testing for a device, so even a failed call leaves no stale value behind.
unsigned long long GRch_size_font = 0;

int GRch_size(int width, int height) {
    // No font is vouched for until the driver, selecting, gives one.
    GRch_size_font = 0;
    if (!gr::current())
        return 0;
    if (gr::logging()) {
        gr::log_values(GR_OP_CH_SIZE, width, height);
        GRch_size_font = 0;  // whatever the log's hook did
    }
    return static_cast<int>(gr::call(GR_OP_CH_SIZE, width, height));
}

int GRg_ch_size(int *width, int *height) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_G_CH_SIZE, width, height));
}

// The driver's answer is returned at full pointer width, where the other wrappers here cut it to
// int. The log gets the font only, not the state or the description.
intptr_t GRsfontset(intptr_t font, intptr_t *state, void *description) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        log_font(GR_OP_SFONTSET, font, 0);
    return gr::call(GR_OP_SFONTSET, font, state, description);
}

int GRsfontfree(intptr_t font, intptr_t word) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        log_font(GR_OP_SFONTFREE, font, word);
    return static_cast<int>(gr::call(GR_OP_SFONTFREE, font, word));
}

int GRgetsfont(void *description, intptr_t *font) {
    if (!gr::current())
        return 0;
    // Only the operation code is logged for this query and the two that follow, without their
    // arguments.
    if (gr::logging())
        gr::log_code(GR_OP_GETSFONT);
    return static_cast<int>(gr::call(GR_OP_GETSFONT, description, font));
}

int GRgetsfontinfo(intptr_t font, void *metrics) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_GETSFONTINFO);
    return static_cast<int>(gr::call(GR_OP_GETSFONTINFO, font, metrics));
}

int GRsfpt_to_scs(intptr_t font, intptr_t size, void *width, void *height) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_SFPT_TO_SCS);
    return static_cast<int>(gr::call(GR_OP_SFPT_TO_SCS, font, size, width, height));
}

}  // extern "C"
