/* Pixel arrays (VUpx family): the library's one description of an image in
 * memory, its row layout, pixel access, the sequential scan every pixel loop
 * uses, and the operations that make one pixel array from another (scaling,
 * clipping, flipping, rotation, re-indexing with dithering, channel merging
 * and merging with a raster operation). */
#ifndef QN_PIXARRAY_H
#define QN_PIXARRAY_H

#include <string.h>
#include "qn_graphics.h"

QN_BEGIN_DECLS

/* A pixel array. The record is a plain value; data, colour table and extra
 * table are owned by it and released with VUpxFree. */
typedef struct VUpixarray {
    int32_t width;            /* columns */
    int32_t height;           /* rows */
    uint8_t depth;            /* significant bits per pixel */
    uint8_t bits_per_pixel;   /* 1, 2, 4, 8, 16 or 32 */
    uint8_t row_padding;      /* rows padded to 8, 16 or 32 bits */
    uint8_t row_order;        /* 1: logical row 0 stored first; 0: stored last */
    uint8_t scan_unit;        /* pixels below 8 bits: unit of 8, 16 or 32 bits */
    uint8_t bit_order;        /* pixels below 8 bits: 1 = first pixel in the high bits */
    uint8_t unit_byte_order;  /* 16/32-bit units: 1 = address order, 0 = reversed */
    uint32_t data_size;       /* bytes of pixel storage */
    uint8_t *data;
    GRcolor_table *color_table; /* indexed pixels: a private copy; null: true colour */
    uint8_t *extra;           /* optional 256-byte table of the image, or null */
    uint32_t red_mask;
    uint32_t red_shift;
    uint32_t green_mask;
    uint32_t green_shift;
    uint32_t blue_mask;
    uint32_t blue_shift;
} VUpixarray;

/* Sequential access to a pixel array. Prepared by VUpxScanInit (rows in
 * logical or reversed order) and VUpxScanSeek; stepped by the inline
 * helpers below. The fields after `forward` are kept for the stepping. */
typedef struct VUpxScan {
    uint8_t mask[8];          /* per bit position: the pixel's mask in the byte */
    uint8_t shift[8];         /* per bit position: the pixel's shift in the byte */
    uint32_t pixel_mask;      /* 2^bits per pixel - 1 */
    int32_t column;
    int32_t row;
    int32_t bytes_per_row;
    int32_t bit;              /* bit position in the current byte */
    int32_t last_bit;         /* last bit position used (8 - bits per pixel) */
    int32_t unit_index;       /* byte index within the unit */
    int32_t unit_bytes1;      /* unit bytes - 1 */
    int32_t unit_step;        /* 2 x unit bytes - 1 */
    uint8_t address_order;    /* 1: bytes in address order */
    uint8_t forward;          /* 1: rows visited first-to-last in storage */
    uint8_t *pointer;         /* current byte */
    uint8_t *row_start;       /* first byte (address order) of the current row */
    int32_t width;
    int32_t height;
    uint8_t bits;             /* bits per pixel */
} VUpxScan;

/* ---- Description, layout and access ---- */
QN_API void VUpxDefault(VUpixarray *array, int32_t rows, int32_t columns, const GRcolor_table *table,
                        uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
QN_API void VUpxColorSet(VUpixarray *array, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
QN_API void VUpxCalcMaskInfo(uint32_t mask, uint32_t *shift, uint32_t *width);
QN_API int32_t VUpxBytesPerRow(const VUpixarray *array);
QN_API int VUpxValid(const VUpixarray *array);
QN_API int VUpxRowCompatible(const VUpixarray *a, const VUpixarray *b);
QN_API void VUpxCopy(VUpixarray *destination, const VUpixarray *source);
QN_API void VUpxFree(VUpixarray *array);
/* Pixel (x, y); outside the array a get answers 0 and a set stores nothing. */
QN_API uint32_t VUpxGetPixel(const VUpixarray *array, int32_t x, int32_t y);
QN_API void VUpxSetPixel(VUpixarray *array, int32_t x, int32_t y, uint32_t value);
/* order 1: logical row 0 (the top) first; 0: the bottom row first. The
 * first byte to visit goes to *pointer (may be null). */
QN_API void VUpxScanInit(const VUpixarray *array, VUpxScan *scan, uint8_t **pointer, int order);
/* Positions a scan at pixel (x, y) of logical row y (rows then follow in
 * logical order). */
QN_API void VUpxScanSeek(const VUpixarray *array, VUpxScan *scan, int x, int y);
QN_API void VUpxSwapBytes(VUpixarray *array);

/* ---- Transforms; each returns 1 unless said otherwise ---- */
QN_API int VUpxTransform(VUpixarray *destination, const VUpixarray *source, const double *rect,
                         const int32_t *lookup);
QN_API int VUpxResize(VUpixarray *destination, const VUpixarray *source, int32_t rows, int32_t columns);
/* 0 without a rectangle. */
QN_API int VUpxClip(VUpixarray *destination, const VUpixarray *source, const double *rect);
QN_API int VUpxFlip(VUpixarray *destination, const VUpixarray *source, int mode);
QN_API int VUpxRotate(VUpixarray *destination, const VUpixarray *source, int angle);
QN_API int VUpxNewColorTable(VUpixarray *destination, const VUpixarray *source, const GRcolor_table *table,
                             int dither);
/* 0 when the destination has a colour table. */
QN_API int VUpxChannelMerge(VUpixarray *destination, const VUpixarray *red, const VUpixarray *green,
                            const VUpixarray *blue);
QN_API int VUpxMerge(const VUpixarray *source, const double *rect, VUpixarray *destination,
                     const GRpoint *point, int mode, const VUpixarray *mask, const int32_t *maskLookup);

/* ---- Inline stepping of a scan ---- */

/* Moves to the first byte of the next row to visit. */
static inline void VUpxScanNextRow(VUpxScan *s) {
    s->column = 0;
    s->row++;
    s->row_start += s->forward ? s->bytes_per_row : -s->bytes_per_row;
    s->bit = 0;
    s->unit_index = 0;
    s->pointer = s->address_order ? s->row_start : s->row_start + s->unit_bytes1;
}

/* Steps one pixel on, to the next row after the last column. */
static inline void VUpxScanStep(VUpxScan *s) {
    switch (s->bits) {
    case 8: s->pointer += 1; break;
    case 16: s->pointer += 2; break;
    case 32: s->pointer += 4; break;
    default:
        s->bit += s->bits;
        if (s->bit > 7) {
            s->bit = 0;
            if (s->address_order)
                s->pointer++;
            else if (s->unit_index < s->unit_bytes1) {
                s->pointer--;
                s->unit_index++;
            } else {
                s->pointer += s->unit_step;
                s->unit_index = 0;
            }
        }
        break;
    }
    if (++s->column >= s->width)
        VUpxScanNextRow(s);
}

/* Steps one pixel back within the row (mirrored and right-to-left rows). */
static inline void VUpxScanBack(VUpxScan *s) {
    s->column--;
    switch (s->bits) {
    case 8: s->pointer -= 1; break;
    case 16: s->pointer -= 2; break;
    case 32: s->pointer -= 4; break;
    default:
        s->bit -= s->bits;
        if (s->bit < 0) {
            s->bit = s->last_bit;
            if (s->address_order)
                s->pointer--;
            else if (s->unit_index > 0) {
                s->pointer++;
                s->unit_index--;
            } else {
                s->pointer -= s->unit_step;
                s->unit_index = s->unit_bytes1;
            }
        }
        break;
    }
}

/* The pixel under the scan (no step). */
static inline uint32_t VUpxScanPeek(const VUpxScan *s) {
    switch (s->bits) {
    case 8: return *s->pointer;
    case 16: { uint16_t v; memcpy(&v, s->pointer, 2); return v; }
    case 32: { uint32_t v; memcpy(&v, s->pointer, 4); return v; }
    default: return (uint32_t)(*s->pointer >> s->shift[s->bit]) & s->pixel_mask;
    }
}

/* Stores into the pixel under the scan (no step). A value too wide for a
 * pixel below 8 bits spills into its neighbours in the byte. */
static inline void VUpxScanPoke(VUpxScan *s, uint32_t value) {
    switch (s->bits) {
    case 8: *s->pointer = (uint8_t)value; break;
    case 16: { uint16_t v = (uint16_t)value; memcpy(s->pointer, &v, 2); break; }
    case 32: memcpy(s->pointer, &value, 4); break;
    default:
        *s->pointer = (uint8_t)((*s->pointer & ~s->mask[s->bit]) | (uint8_t)((value & 0xFF) << s->shift[s->bit]));
        break;
    }
}

/* Reads the next pixel and steps on. */
static inline uint32_t VUpxScanGet(VUpxScan *s) {
    uint32_t v = VUpxScanPeek(s);
    VUpxScanStep(s);
    return v;
}

/* Writes the next pixel and steps on. */
static inline void VUpxScanPut(VUpxScan *s, uint32_t value) {
    VUpxScanPoke(s, value);
    VUpxScanStep(s);
}

QN_END_DECLS

#endif
