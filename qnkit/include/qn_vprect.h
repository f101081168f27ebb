/* Viewport rectangles, pixel transforms and time (GX family): rectangles
 * drawn restricted to a list of viewport rectangles, the conversion of a
 * pixel array into another pixel format (re-indexing, ordered dither to one
 * bit, indexed <-> true colour), and the local time of day. */
#ifndef QN_VPRECT_H
#define QN_VPRECT_H

#include "qn_graphics.h"
#include "qn_pixarray.h"
#include "qn_colortable.h"

QN_BEGIN_DECLS

/* viewports: null-terminated list of rectangles (xmin, ymin, xmax, ymax);
 * null = no restriction. */
QN_API int GXvprectangle(const double *const *viewports, const GRpoint *p1, const GRpoint *p2);
QN_API int GXvpf_rectangle(const double *const *viewports, const GRpoint *p1, const GRpoint *p2);
/* Each pointer may be null. */
QN_API void GXtime(int *hour, int *minute, int *second);

/* Transform kinds decided by GXpxgetxform. */
enum {
    GX_PX_COPY = 0,
    GX_PX_INDEX_TO_BIT = 1,
    GX_PX_INDEX_TO_INDEX = 2,
    GX_PX_INDEX_TO_TRUE = 3,
    GX_PX_TRUE_TO_BIT = 4,
    GX_PX_TRUE_TO_INDEX = 5,
    GX_PX_TRUE_TO_TRUE = 6
};

/* Decides the kind of conversion of source into a destination of the given
 * depth, colour table (null: true colour) and extra table; fills map (257
 * words) for kinds 1 and 2, and for kind 5 stores a new octree of the
 * destination colours through octree (the caller frees it). */
QN_API int GXpxgetxform(const VUpixarray *source, int depth, const GRcolor_table *table, const uint8_t *extra,
                        const int32_t *presetMap, int32_t *map, VUoctree **octree);
/* Converts the pixels of source into destination (both with storage); the
 * preset map may be null. Returns 1. */
QN_API int GXpxtransform(VUpixarray *destination, const VUpixarray *source, const int32_t *presetMap);

QN_END_DECLS

#endif
