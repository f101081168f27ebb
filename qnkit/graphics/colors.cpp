/* Colours in the front end: the pending foreground and background indexes,
 * sent to the driver only when a drawing call needs them and they differ
 * from the ones last sent; colour tables and the conversions between
 * colour indexes, RGB values and device pixel values. */
#include "qnkit/graphics/graphics_internal.h"

namespace {

// The colour records are logged by value, so that a log replays the colour
// on any device.
void log_color(int code, int index) {
    int rgb[3] = {0, 0, 0};
    GRindextorgb(index, &rgb[0], &rgb[1], &rgb[2]);
    gr::log_values(code, rgb[0], rgb[1], rgb[2]);
}

// GRcolor while a log hook is set: the record first, then the pending
// index. Kept out of line, so that GRcolor without a hook needs no frame.
__attribute__((noinline)) int color_logged(int index) {
    log_color(GR_OP_COLOR, index);
    GRcurr_dev_new_forecolor = index;
    return 1;
}

}  // namespace

extern "C" {

int32_t GRcurr_dev_new_forecolor = -1;
int32_t GRcurr_dev_last_forecolor = -1;
int32_t GRcurr_dev_new_backcolor = -1;
int32_t GRcurr_dev_last_backcolor = -1;

int GRcolor(int index) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        return color_logged(index);
    GRcurr_dev_new_forecolor = index;
    return 1;
}

int GRbackcolor(int index) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        log_color(GR_OP_BACKCOLOR, index);
    GRcurr_dev_new_backcolor = index;
    return 1;
}

int GRg_color(int *index) {
    if (!gr::current())
        return 0;
    if (index != nullptr)
        *index = GRcurr_dev_new_forecolor;
    return 1;
}

int GRg_backcolor(int *index) {
    if (!gr::current())
        return 0;
    if (index != nullptr)
        *index = GRcurr_dev_new_backcolor;
    return 1;
}

int GRSetColors(void) {
    if (GRcurr_dev_new_forecolor != GRcurr_dev_last_forecolor) {
        GRcurr_dev_last_forecolor = GRcurr_dev_new_forecolor;
        gr::call(GR_OP_COLOR, GRcurr_dev_last_forecolor);
    }
    if (GRcurr_dev_new_backcolor != GRcurr_dev_last_backcolor) {
        GRcurr_dev_last_backcolor = GRcurr_dev_new_backcolor;
        gr::call(GR_OP_BACKCOLOR, GRcurr_dev_last_backcolor);
    }
    return 1;
}

int GRResetColors(void) {
    GRcurr_dev_new_forecolor = -1;
    GRcurr_dev_last_forecolor = -1;
    GRcurr_dev_new_backcolor = -1;
    GRcurr_dev_last_backcolor = -1;
    return 1;
}

int GRResetDriverColors(void) {
    GRcurr_dev_last_forecolor = -1;
    GRcurr_dev_last_backcolor = -1;
    return 1;
}

int GRs_color_table(GRcolor_table *table) {
    if (!gr::current())
        return 0;
    if (gr::logging()) {
        GRlogRecord r = gr::record(GR_OP_S_COLOR_TABLE);
        r.data = table;
        r.value[0] = table != nullptr ? table->count : 0;
        gr::log(r);
    }
    int result = static_cast<int>(gr::call(GR_OP_S_COLOR_TABLE, table));
    GRResetDriverColors();
    return result;
}

int GRg_color_table(GRcolor_table **table) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_G_COLOR_TABLE, table));
}

int GRg_real_color_tab(GRcolor_table **table) {
    if (!gr::current() || !gr::has_slot(GR_OP_G_REAL_COLOR_TAB))
        return 0;
    return static_cast<int>(gr::call(GR_OP_G_REAL_COLOR_TAB, table));
}

int GRrgbtoindex(int red, int green, int blue, int *index) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RGBTOINDEX, red, green, blue, index));
}

int GRindextorgb(int index, int *red, int *green, int *blue) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_INDEXTORGB, index, red, green, blue));
}

intptr_t GRg_pixel(int index) {
    if (!gr::current() || !gr::has_slot(GR_OP_G_PIXEL))
        return 0;
    return gr::call(GR_OP_G_PIXEL, index);
}

int GRpixeltorgb(intptr_t pixel, uint8_t *red, uint8_t *green, uint8_t *blue) {
    if (!gr::current() || !gr::has_slot(GR_OP_PIXELTORGB))
        return 0;
    return static_cast<int>(gr::call(GR_OP_PIXELTORGB, pixel, red, green, blue));
}

int GRs_index_color(int index, intptr_t value) {
    if (!gr::current() || !gr::has_slot(GR_OP_S_INDEX_COLOR))
        return 0;
    return static_cast<int>(gr::call(GR_OP_S_INDEX_COLOR, index, value));
}

int GRappend_color(intptr_t value) { return GRs_index_color(-1, value); }

int GRdrop_color(void) {
    if (!gr::current() || !gr::has_slot(GR_OP_DROP_COLOR))
        return 0;
    gr::call(GR_OP_DROP_COLOR, -1);
    return 1;
}

int GRs_index_rw(intptr_t a, intptr_t b) {
    if (!gr::current() || !gr::has_slot(GR_OP_S_INDEX_RW))
        return 0;
    return static_cast<int>(gr::call(GR_OP_S_INDEX_RW, a, b));
}

}  // extern "C"
