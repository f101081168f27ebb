/* Colours of the metafile driver: the device colour table (set, default,
 * query), the colour values written by "C" and "c", and the conversions
 * between red, green and blue and the device's colour values. */
#include <cstring>

#include "qn_grmodel.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

// Start and end of each channel (red, green, blue) per base row: shade 0
// is the start, the last shade the end.
struct Ramp {
    uint8_t start, end;
};
constexpr Ramp kBase[16][3] = {
    {{0, 124}, {0, 124}, {0, 124}},       {{0, 0}, {0, 0}, {255, 32}},      {{155, 18}, {0, 0}, {255, 32}},
    {{255, 32}, {0, 0}, {255, 32}},       {{255, 32}, {0, 0}, {155, 18}},   {{255, 32}, {0, 0}, {102, 24}},
    {{255, 32}, {0, 0}, {0, 0}},          {{255, 32}, {98, 8}, {0, 0}},     {{255, 32}, {155, 18}, {0, 0}},
    {{255, 32}, {224, 28}, {0, 0}},       {{255, 32}, {255, 32}, {0, 0}},   {{0, 0}, {255, 32}, {0, 0}},
    {{0, 0}, {255, 32}, {102, 24}},       {{0, 0}, {255, 32}, {203, 26}},   {{0, 0}, {204, 26}, {255, 32}},
    {{255, 132}, {255, 132}, {255, 132}},
};

// The number of entries the device table uses: the colour count, at most
// the table's room; 256 for a true-colour device.
int table_size(const DDmf_device_record *r) {
    if (r->ncolors <= 0)
        return 256;
    return r->ncolors > DDMF_MAX_COLORS ? static_cast<int>(DDMF_MAX_COLORS) : r->ncolors;
}

// 16 base colours in size / 16 shades each, shade 0 brightest.
void build_default(DDmf_device_record *r) {
    int size = table_size(r);
    int step = size / 16 - 1;
    if (step < 1)
        step = 1;
    for (int i = 0; i < size; i++) {
        const Ramp *base = kBase[i & 15];
        int shade = (i / 16) & step;
        int c[3];
        for (int k = 0; k < 3; k++)
            c[k] = base[k].start + (base[k].end - base[k].start) * shade / step;
        r->color_table.entry[i] = {static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[1]),
                                   static_cast<uint8_t>(c[0]), 0};
    }
    r->color_table.count = size;
    r->color_table_valid = 1;
}

// The value written for a colour argument.
int32_t color_value(const DDmf_device_record *r, int32_t c) {
    if (r->ncolors > 0)
        return c % r->ncolors;
    if (r->color_lookup) {
        int n = r->color_table.count;
        if (n > DDMF_MAX_COLORS)
            n = DDMF_MAX_COLORS;
        if (n <= 0)
            return 0x01000000;
        int i = c % n;
        if (i < 0)
            i += n;
        const GRcolor_entry &e = r->color_table.entry[i];
        return 0x01000000 + e.red * 65536 + e.green * 256 + e.blue;
    }
    return c | 0x01000000;
}

// Writes the command when the value differs from the one remembered: the
// remembered value is 16 bits wide, so a true colour is written each time.
void send_color(int slot, int16_t &last, int32_t c) {
    DDmf_device_record *r = DDmf_device;
    int32_t v = color_value(r, c);
    if (v != static_cast<int32_t>(last)) {
        mf::begin(slot);
        MFaddint(v);
        mf::end();
        last = static_cast<int16_t>(v);
    }
}

}  // namespace

namespace mf {

void ensure_color_table(DDmf_device_record *r) {
    if (!r->color_table_valid)
        build_default(r);
}

}  // namespace mf

// A given table's count word and entries are copied: as many as the device
// uses, but no more than the given table holds (at least the 256 of an
// ordinary colour table, more only when its count says so).
intptr_t DDmf_s_color_table(intptr_t table, intptr_t, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    if (table == 0) {
        if (r->color_table_valid)
            return 0;
        build_default(r);
        return 1;
    }
    auto given = reinterpret_cast<const DDmf_color_table *>(table);
    int n = table_size(r);
    int held = given->count > 256 ? given->count : 256;
    if (n > held)
        n = held;
    // The count says how many entries readers of the table may use; it
    // never claims more than the table has room for.
    r->color_table.count = given->count > DDMF_MAX_COLORS ? static_cast<int32_t>(DDMF_MAX_COLORS) : given->count;
    std::memcpy(r->color_table.entry, given->entry, sizeof(GRcolor_entry) * n);
    r->color_table_valid = 1;
    return 1;
}

intptr_t DDmf_g_color_table(intptr_t out, intptr_t, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    mf::ensure_color_table(r);
    if (out != 0)
        *reinterpret_cast<GRcolor_table **>(out) = reinterpret_cast<GRcolor_table *>(&r->color_table);
    return 1;
}

intptr_t DDmf_color(intptr_t color, intptr_t, intptr_t, intptr_t) {
    if (DDmf_device == nullptr)
        return 0;
    send_color(GR_OP_COLOR, DDmf_device->last_color, static_cast<int32_t>(color));
    return 1;
}

intptr_t DDmf_backcolor(intptr_t color, intptr_t, intptr_t, intptr_t) {
    if (DDmf_device == nullptr)
        return 0;
    send_color(GR_OP_BACKCOLOR, DDmf_device->last_backcolor, static_cast<int32_t>(color));
    return 1;
}

intptr_t DDmf_rgbtoindex(intptr_t red, intptr_t green, intptr_t blue, intptr_t out) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    if (r->ncolors == 0) {
        if (out != 0)
            *reinterpret_cast<int *>(out) = 0x01000000 + (red & 255) * 65536 + (green & 255) * 256 + (blue & 255);
        return 1;
    }
    return GXrgbtoindex(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue),
                        reinterpret_cast<int *>(out));
}

intptr_t DDmf_indextorgb(intptr_t value, intptr_t red, intptr_t green, intptr_t blue) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    if (r->ncolors == 0) {
        if (red != 0)
            *reinterpret_cast<int *>(red) = static_cast<int>((value >> 16) & 255);
        if (green != 0)
            *reinterpret_cast<int *>(green) = static_cast<int>((value >> 8) & 255);
        if (blue != 0)
            *reinterpret_cast<int *>(blue) = static_cast<int>(value & 255);
        return 1;
    }
    return GXindextorgb(static_cast<int>(value), reinterpret_cast<int *>(red), reinterpret_cast<int *>(green),
                        reinterpret_cast<int *>(blue));
}

extern "C" void DDmfcolor_table(GRoperation *t) {
    t[GR_OP_S_COLOR_TABLE] = DDmf_s_color_table;
    t[GR_OP_G_COLOR_TABLE] = DDmf_g_color_table;
    t[GR_OP_COLOR] = DDmf_color;
    t[GR_OP_BACKCOLOR] = DDmf_backcolor;
    t[GR_OP_RGBTOINDEX] = DDmf_rgbtoindex;
    t[GR_OP_INDEXTORGB] = DDmf_indextorgb;
    t[GR_OP_G_REAL_COLOR_TAB] = DDmf_g_color_table;
}
