/* Pixel arrays: the record's description, validity, copying and freeing,
 * row layout, pixel access, the sequential scan that every pixel loop of
 * the library steps inline (qn_pixarray.h), and byte swapping. The
 * transforms that make one array from another are in pixtransform.cpp. */
#include <cstdint>
#include <cstring>

#include "qnkit/graphics/pixarray_internal.h"
#include "qn_error.h"
#include "qn_pixarray.h"

namespace {

// Bytes of one stored row for the given layout fields, without narrowing.
int64_t px_row_bytes64(int32_t width, int bpp, int unit, int padding) {
    int64_t bits = static_cast<int64_t>(width) * bpp;
    int64_t bytes;
    if (bpp >= 8)
        bytes = (bits + 7) / 8;
    else if (unit == 8)
        bytes = (bits + 7) / 8;
    else if (unit == 16)
        bytes = 2 * ((bits + 15) / 16);
    else if (unit == 32)
        bytes = 4 * ((bits + 31) / 32);
    else
        return 0;
    if (padding == 16)
        bytes = (bytes + 1) & ~int64_t{1};
    else if (padding == 32)
        bytes = (bytes + 3) & ~int64_t{3};
    return bytes;
}

int32_t px_bytes_per_row(int32_t width, int bpp, int unit, int padding) {
    return static_cast<int32_t>(px_row_bytes64(width, bpp, unit, padding));
}

// True when pixel (x, y) lies inside the array and its bytes inside the
// pixel storage: the record may have been filled field by field, so its
// data size is checked as well as its width and height.
bool px_inside(const VUpixarray *a, int32_t x, int32_t y) {
    if (a->data == nullptr || x < 0 || y < 0 || x >= a->width || y >= a->height)
        return false;
    int bpp = a->bits_per_pixel;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 32)
        return false;
    int64_t bpr = px_row_bytes64(a->width, bpp, a->scan_unit, a->row_padding);
    if (bpr <= 0 || bpr > INT32_MAX)
        return false;
    int64_t stored = a->row_order ? y : static_cast<int64_t>(a->height) - 1 - y;
    int64_t end;  // one past the last byte the pixel touches, from the row start
    if (bpp >= 8) {
        end = (static_cast<int64_t>(x) + 1) * (bpp / 8);
    } else {
        int unit = (a->scan_unit == 16 || a->scan_unit == 32) ? a->scan_unit : 8;
        end = (static_cast<int64_t>(x) * bpp / unit + 1) * (unit / 8);
    }
    return end <= bpr && stored * bpr + bpr <= static_cast<int64_t>(a->data_size);
}

uint32_t px_swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

extern "C" {

void VUpxCalcMaskInfo(uint32_t mask, uint32_t *shift, uint32_t *width)
{
    uint32_t s = 0, w = 0;
    if (mask != 0) {
        while (s < 32 && !(mask & (1u << s)))
            s++;
        while (s + w < 32 && (mask & (1u << (s + w))))
            w++;
    }
    if (shift)
        *shift = s;
    if (width)
        *width = w;
}

void VUpxColorSet(VUpixarray *a, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    a->red_mask = redMask;
    a->green_mask = greenMask;
    a->blue_mask = blueMask;
    VUpxCalcMaskInfo(redMask, &a->red_shift, nullptr);
    VUpxCalcMaskInfo(greenMask, &a->green_shift, nullptr);
    VUpxCalcMaskInfo(blueMask, &a->blue_shift, nullptr);
}

/* Describes a rows x columns array: indexed over a private copy of table
 * (1 bit per pixel for a one-colour table, else 8), or true colour with the
 * masks (8, 16 or 32 bits by the summed mask widths). No storage. */
void VUpxDefault(VUpixarray *a, int32_t rows, int32_t columns, const GRcolor_table *table, uint32_t redMask,
                 uint32_t greenMask, uint32_t blueMask)
{
    a->width = columns;
    a->height = rows;
    if (table != nullptr) {
        a->color_table = px::copy_table(table);
        a->bits_per_pixel = a->depth = table->count == 1 ? 1 : 8;
    } else {
        a->color_table = nullptr;
        VUpxColorSet(a, redMask, greenMask, blueMask);
        uint32_t wr, wg, wb;
        VUpxCalcMaskInfo(redMask, nullptr, &wr);
        VUpxCalcMaskInfo(greenMask, nullptr, &wg);
        VUpxCalcMaskInfo(blueMask, nullptr, &wb);
        uint32_t depth = wr + wg + wb;
        a->depth = static_cast<uint8_t>(depth);
        a->bits_per_pixel = depth > 16 ? 32 : depth > 8 ? 16 : 8;
    }
    a->row_padding = 8;
    a->row_order = 0;
    a->scan_unit = 8;
    a->bit_order = 0;
    a->unit_byte_order = 1;
    a->data = nullptr;
    a->extra = nullptr;
    int64_t size = -1;
    if (rows >= 0 && columns >= 0) {
        int64_t bpr = px_row_bytes64(columns, a->bits_per_pixel, a->scan_unit, a->row_padding);
        if (bpr <= INT32_MAX)
            size = rows * bpr;
    }
    if (size < 0 || size > static_cast<int64_t>(UINT32_MAX)) {
        /* The storage could not be described by the 32-bit data size (or
         * the size is negative): describe an empty array instead, so no
         * owner allocates a wrapped size and no loop runs past it. */
        VEerrsignal(VE_SEVERE, 4, "Pixel array too large", "VUpxDefault");
        if (a->color_table)
            VUfree(a->color_table);
        a->color_table = nullptr;
        a->width = a->height = 0;
        size = 0;
    }
    a->data_size = static_cast<uint32_t>(size);
}

int32_t VUpxBytesPerRow(const VUpixarray *a)
{
    return px_bytes_per_row(a->width, a->bits_per_pixel, a->scan_unit, a->row_padding);
}

int VUpxValid(const VUpixarray *a)
{
    switch (a->bits_per_pixel) {
    case 1: case 2: case 4: case 8: case 16: case 32: break;
    default: return 0;
    }
    if (a->row_padding != 8 && a->row_padding != 16 && a->row_padding != 32)
        return 0;
    if (a->depth > a->bits_per_pixel || a->data_size == 0)
        return 0;
    // A negative size, or a row whose byte count does not fit the 32 bits
    // every pixel loop steps by, describes no storage.
    if (a->width < 0 || a->height < 0)
        return 0;
    int64_t bpr = px_row_bytes64(a->width, a->bits_per_pixel, a->scan_unit, a->row_padding);
    if (bpr > INT32_MAX || (bpr == 0 && a->width > 0))
        return 0;
    return static_cast<int64_t>(a->data_size) >= static_cast<int64_t>(a->height) * bpr;
}

int VUpxRowCompatible(const VUpixarray *a, const VUpixarray *b)
{
    if (a->width != b->width || a->bits_per_pixel != b->bits_per_pixel || a->row_padding != b->row_padding)
        return 0;
    if (a->bits_per_pixel < 8 &&
        (a->bit_order != b->bit_order || a->unit_byte_order != b->unit_byte_order || a->scan_unit != b->scan_unit))
        return 0;
    return 1;
}

void VUpxCopy(VUpixarray *d, const VUpixarray *s)
{
    *d = *s;
    if (s->data != nullptr) {
        d->data = static_cast<uint8_t *>(VUmalloc(s->data_size ? s->data_size : 1));
        std::memcpy(d->data, s->data, s->data_size);
    }
    d->color_table = px::copy_table(s->color_table);
    d->extra = px::copy_extra(s->extra);
}

void VUpxFree(VUpixarray *a)
{
    if (a->data)
        VUfree(a->data);
    if (a->color_table)
        VUfree(a->color_table);
    if (a->extra)
        VUfree(a->extra);
}

/* Prepares a scan: masks and shifts per bit position for pixels below 8
 * bits, the direction of the rows in storage, and the first byte. */
void VUpxScanInit(const VUpixarray *a, VUpxScan *s, uint8_t **pointer, int order)
{
    std::memset(s, 0, sizeof *s);
    int bpp = a->bits_per_pixel;
    s->bits = static_cast<uint8_t>(bpp);
    s->width = a->width;
    s->height = a->height;
    s->bytes_per_row = VUpxBytesPerRow(a);
    if (bpp < 8) {
        s->pixel_mask = (1u << bpp) - 1;
        for (int j = 0; bpp > 0 && j + bpp <= 8; j += bpp) {
            int shift = a->bit_order ? 8 - bpp - j : j;
            s->shift[j] = static_cast<uint8_t>(shift);
            s->mask[j] = static_cast<uint8_t>(s->pixel_mask << shift);
        }
        s->last_bit = 8 - bpp;
    } else {
        s->pixel_mask = bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
    }
    int unit_bytes = (a->scan_unit == 16 || a->scan_unit == 32) ? a->scan_unit / 8 : 1;
    s->unit_bytes1 = unit_bytes - 1;
    s->unit_step = 2 * unit_bytes - 1;
    s->address_order = (bpp < 8 && unit_bytes > 1 && !a->unit_byte_order) ? 0 : 1;
    s->forward = ((a->row_order != 0) == (order != 0)) ? 1 : 0;
    s->row_start = s->forward || a->height <= 0
                       ? a->data
                       : a->data + static_cast<ptrdiff_t>(a->height - 1) * s->bytes_per_row;
    s->pointer = s->address_order ? s->row_start : s->row_start + s->unit_bytes1;
    if (pointer)
        *pointer = s->pointer;
}

/* Positions the scan at pixel (x, y); the rows that follow are the next
 * logical rows. */
void VUpxScanSeek(const VUpixarray *a, VUpxScan *s, int x, int y)
{
    VUpxScanInit(a, s, nullptr, 1);
    s->row = y;
    s->column = x;
    s->row_start = px::row_start(a, s->bytes_per_row, y);
    int bpp = a->bits_per_pixel;
    if (bpp >= 8) {
        s->pointer = s->row_start + static_cast<ptrdiff_t>(x) * (bpp / 8);
        return;
    }
    int unit = (a->scan_unit == 16 || a->scan_unit == 32) ? a->scan_unit : 8;
    int64_t offset = static_cast<int64_t>(x) * bpp;
    int64_t u = offset / unit;
    int k = static_cast<int>((offset % unit) / 8);
    s->bit = static_cast<int32_t>(offset % 8);
    s->unit_index = k;
    int ub = unit / 8;
    s->pointer = s->row_start + u * ub + (s->address_order ? k : ub - 1 - k);
}

/* The value of pixel (x, y); 0 for a pixel outside the array or its
 * storage. */
uint32_t VUpxGetPixel(const VUpixarray *a, int32_t x, int32_t y)
{
    if (!px_inside(a, x, y))
        return 0;
    VUpxScan s;
    VUpxScanSeek(a, &s, x, y);
    return VUpxScanPeek(&s);
}

/* Stores value into pixel (x, y); a pixel outside the array or its storage
 * is left alone. */
void VUpxSetPixel(VUpixarray *a, int32_t x, int32_t y, uint32_t value)
{
    if (!px_inside(a, x, y))
        return;
    VUpxScan s;
    VUpxScanSeek(a, &s, x, y);
    VUpxScanPoke(&s, value);
}

/* Reverses the bytes of every 16- or 32-bit pixel (rows over their width,
 * padding left alone) and of the three mask words. */
void VUpxSwapBytes(VUpixarray *a)
{
    int32_t bpr = VUpxBytesPerRow(a);
    if ((a->bits_per_pixel == 16 || a->bits_per_pixel == 32) && a->data != nullptr) {
        for (int32_t y = 0; y < a->height; y++) {
            uint8_t *p = a->data + static_cast<ptrdiff_t>(y) * bpr;
            for (int32_t x = 0; x < a->width; x++) {
                if (a->bits_per_pixel == 16) {
                    uint8_t t = p[0];
                    p[0] = p[1];
                    p[1] = t;
                    p += 2;
                } else {
                    uint8_t t0 = p[0], t1 = p[1];
                    p[0] = p[3];
                    p[1] = p[2];
                    p[2] = t1;
                    p[3] = t0;
                    p += 4;
                }
            }
        }
    }
    a->red_mask = px_swap32(a->red_mask);
    a->green_mask = px_swap32(a->green_mask);
    a->blue_mask = px_swap32(a->blue_mask);
}

}  // extern "C"
