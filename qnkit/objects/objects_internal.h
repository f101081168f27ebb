/* Declarations shared by the files of the object model: handle decoding,
 * record access and the small box helpers that several families use. */
#ifndef QN_OBJECTS_INTERNAL_H
#define QN_OBJECTS_INTERNAL_H

#include <cstdint>
#include "qn_objects.h"
#include "qn_memory.h"

/* The type byte of a handle, exactly as the decoder reads it: 0 for the
 * null handle and for handles with low bits 01 or 10, bits 2..7 for an
 * immediate, the record's first byte for an address inside the pool range
 * (0 outside it). Values above 43 are returned as they are. */
inline int vo_raw_type(VOhandle h)
{
    if (h == 0)
        return 0;
    if ((h & 3) == 3)
        return (int)((h & 0xFF) >> 2);
    if ((h & 3) == 0 && VOhpIndexInRange((uintptr_t)h))
        return *reinterpret_cast<const uint8_t *>((uintptr_t)h);
    return 0;
}

/* The type code of a handle for dispatch: 1..43, else 0. */
inline int vo_type(VOhandle h)
{
    int t = vo_raw_type(h);
    return (t >= 1 && t <= VO_MAX_TYPE) ? t : 0;
}

template <class T> inline T *vo_rec(VOhandle h)
{
    return reinterpret_cast<T *>((uintptr_t)h);
}

inline VOhandle vo_handle(const void *record)
{
    return (VOhandle)(uintptr_t)record;
}

/* The record of a handle when it is a live record of the pool with the
 * given type byte, else null. */
template <class T> inline T *vo_pool_rec(VOheapPool *pool, VOhandle h, int type)
{
    if (!pool || h == 0 || (h & 3) != 0)
        return nullptr;
    void *p = VOhpAccess(pool, reinterpret_cast<const void *>((uintptr_t)h));
    if (!p || *static_cast<uint8_t *>(p) != type)
        return nullptr;
    return static_cast<T *>(p);
}

/* Moves every side of a box outwards by n. */
inline void vo_box_widen(double *box, double n)
{
    box[0] -= n;
    box[1] -= n;
    box[2] += n;
    box[3] += n;
}

/* Rounds half away from zero, as every rounding of the object layer. */
double vo_round(double v);
/* Truncates toward zero into an int32, clamping values outside its range. */
int32_t vo_trunc32(double v);

/* The empty box's corners. */
constexpr double VO_EMPTY_LOW = 16383.0;
constexpr double VO_EMPTY_HIGH = -16384.0;

/* Integer words of the stream body, least significant byte first. */
int32_t vo_write_i32(VOhandle sm, int32_t value);
/* The word read, or 0 after a short read. */
int32_t vo_read_i32(VOhandle sm);
/* 1 once an item read of the stream has failed (end of data, malformed). */
int32_t vo_sm_failed(VOhandle sm);

/* Text drawing (text.cpp): how many laid-out copies of a text went to the
 * heap because the text was longer than the stack copy holds. */
int32_t vo_text_heap_copies();

/* Object utilities (objutil.cpp): installs the visibility and colour
 * dynamics seams that the evaluation and the drawings call. */
void vo_util_install();
/* Installs the object layer's clipped text as the hook of the graphics
 * layer's device text areas (text.cpp). */
void vo_text_install();

#endif
