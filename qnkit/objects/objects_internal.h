/* Declarations shared by the files of the object model: handle decoding,
 * record access and the small box helpers that several families use. */
#ifndef QN_OBJECTS_INTERNAL_H
#define QN_OBJECTS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include "qn_objects.h"
#include "qn_memory.h"
#include "../core/core_internal.h"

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
    if ((h & 3) == 0 && VOhp_in_range((uintptr_t)h))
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
    void *p = VOhp_access(pool, reinterpret_cast<const void *>((uintptr_t)h));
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

/* Reading objects back from a stream.
 *
 * A saved handle is only a key within one stream, so a damaged stream can
 * name anything with it: an object of another type, or the object whose
 * body is being read. Every Retrieve therefore resolves references through
 * these calls, which check that what a key names is of the kind the reader
 * expects and refuse an object that is still being read (which would make
 * it one of its own parts). A fault of that kind "damages" the stream: the
 * error is reported once (severity 2, code 4, routine of the reader that
 * found it), every later item read fails, and each Retrieve on the way out
 * gives 0. Objects a reader read but cannot use are handed to the stream
 * (vo_sm_hold) instead of being released on the spot, so that nothing the
 * symbol table can still name is freed under a reader: the stream releases
 * them when it closes, or, once damaged, as soon as the outermost read has
 * returned. */

/* The type code of the handle -1 (no object, "no colour"), to be listed by
 * readers that accept it. */
constexpr uint8_t VO_TYPE_NONE = 63;
/* Objects deeper than this inside one another damage the stream. */
constexpr int32_t VO_SM_MAX_NESTING = 400;

/* The colour types a colour field can hold, then the type of -1: readers
 * pass 3 for "a colour or none (0)", 4 to accept -1 as well. */
inline constexpr uint8_t VO_COLOR_TYPES[4] = {VO_INDEX_COLOR, VO_RGB_COLOR, VO_COLOR_REF,
                                              VO_TYPE_NONE};

/* Reads the next object (as VOobRetrieve) for a reader that can use only
 * the type codes types[0..ntypes-1]; ntypes 0 accepts any type. A saved
 * null gives 0. An object of another type, or one still being read (of
 * any type), damages the stream and gives 0 (the object read is handed to
 * the stream to release); so does anything read from a stream that got
 * damaged on the way. The result carries no reference of the caller's:
 * take one before reading on. After a 0, vo_sm_damaged tells a refusal
 * from a saved null. */
VOhandle vo_retrieve_typed(VOhandle stream, const uint8_t *types, int ntypes);

/* The outcomes of vo_sm_open. */
enum VOsmOpen {
    VO_SM_NONE = 0,     /* give 0 (*found): null reference, end of data, or damage */
    VO_SM_KNOWN = 1,    /* the key names a finished object of the type: give *found */
    VO_SM_BODY = 2      /* the body follows: read it, then vo_sm_close */
};

/* Called by a Retrieve right after reading its own object reference
 * (saved handle and its type byte), expecting type code `type`. A key
 * already recorded gives VO_SM_KNOWN with the object, when it is finished
 * and of that type; else the stream is damaged. A new key is marked as
 * being read (VO_SM_BODY). A reference of another type damages the stream;
 * a null reference or a failed read gives VO_SM_NONE quietly. */
int vo_sm_open(VOhandle stream, uint32_t saved, uint8_t savedType, int type, VOhandle *found,
               const char *routine);
/* Records the object whose body is being read under its key while it is
 * still being read (so that, say, its slot table can name it as owner);
 * lookups keep refusing it as a part until vo_sm_close. */
void vo_sm_record(VOhandle stream, uint32_t saved, VOhandle ob);
/* Ends the body opened by vo_sm_open. On a healthy stream the object
 * (when not 0) is recorded under its key as finished and returned; on a
 * damaged one it is handed to the stream to release and 0 is returned. */
VOhandle vo_sm_close(VOhandle stream, uint32_t saved, VOhandle ob);

/* Looks a key up: the object recorded for it (0 when none, and on a
 * damaged stream); *pending (may be null) is set to 1 when that object is
 * still being read. It checks nothing and damages nothing: only a reader
 * that may accept an object being read (a slot table's owner) uses it, the
 * others vo_sm_open or vo_retrieve_typed. */
VOhandle vo_sm_lookup(VOhandle stream, uint32_t saved, int32_t *pending);

/* Damages the stream (reported once); returns 0. */
int32_t vo_sm_damage(VOhandle stream, const char *message, const char *routine);
/* 1 once the stream is damaged (or not a live stream). */
int32_t vo_sm_damaged(VOhandle stream);
/* 1 when the data left in the stream can hold count items of at least
 * width bytes each in the binary form (2 bytes each in the text form);
 * else the stream is damaged and 0 returned. A file stream whose size is
 * unknown answers 1: readers still grow arrays as items arrive. */
int32_t vo_sm_can_hold(VOhandle stream, int64_t count, int32_t width, const char *routine);
/* Enters (delta 1) or leaves (-1) one level of objects read inside one
 * another (VOobRetrieve does this); entering beyond VO_SM_MAX_NESTING
 * damages the stream and gives 0. */
int32_t vo_sm_nest(VOhandle stream, int32_t delta);
/* Hands an object a reader read but cannot use to the stream, which keeps
 * a reference to it until it closes (or, damaged, until the outermost read
 * returns). */
void vo_sm_hold(VOhandle stream, VOhandle ob);
/* 1 when a slot holds the dynamic object it read from a stream (slot.cpp):
 * such an object is the slot's to release, not the stream's. */
int32_t vo_slot_holds_dynamic(VOhandle ob);

/* Bumped whenever slot key names are forgotten (key records themselves are
 * never freed): a key handle found with its name under one value of the
 * serial still has it while the serial stays the same. */
extern uint32_t vo_sk_names_serial;

/* Bumped whenever what a slot look-up on an object could answer may have
 * changed: a table made, freed, attached, detached, or an entry added,
 * replaced or removed, an object given another table, a type's slot
 * operations replaced. VOobGetSlot keeps answers while it stays the same.
 * It is never 0. */
extern uint32_t vo_slot_serial;
inline void vo_slot_changed()
{
    if (++vo_slot_serial == 0)
        vo_slot_serial = 1;
}

/* Where VOobGetSlot starts looking for its kept answer for ob and key, and
 * the place's size in *size (a place may straddle two cache lines), or
 * null while no answer is kept: for a pass to prefetch before it asks.
 * Only an address: the place may hold another answer or none, and a later
 * look-up may file the answer elsewhere, which costs a useless prefetch,
 * nothing else. */
const void *vo_slot_memo_place(VOhandle ob, VOhandle key, size_t *size);
/* Prefetches that place, all of it. */
void vo_slot_memo_prefetch(VOhandle ob, VOhandle key);

/* The dynamics' part of an object's evaluation in one call, filled by the
 * runtime beside the three VO_services entries it stands for (dyGet,
 * dyEvaluating, dyEval), so that the object's dynamic object is looked up
 * and checked once per evaluation. run answers the object's dynamic object
 * (0: none); with *done set it has evaluated the object (*result is the
 * answer), else the object's own evaluation follows (no dynamic object,
 * or the dynamic object is evaluating the object now). VOobEval uses it
 * only while VO_services still holds the three entries named here. */
struct VOdyDispatch {
    VOhandle (*run)(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn, bool *done,
                    int32_t *result);
    VOhandle (*get)(VOhandle ob);
    int32_t (*evaluating)(VOhandle dynamic, VOhandle ob);
    int32_t (*eval)(VOhandle dynamic, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
};
extern VOdyDispatch vo_dy_dispatch;
/* Whether VOobEval(ob, mode, ctx, null) comes to the dynamics part for an
 * object like ob now (a type with an evaluation that dynamics can drive). */
bool vo_eval_reaches_dynamics(VOhandle ob);
/* VOobEval for a dynamic object's evaluation of its own object of type
 * `type` (vo_type(ob), found by a caller that ran nothing since that could
 * change it), where the dynamics part would answer at once that the dynamic
 * object `dynamic` is evaluating the object: the rest of VOobEval without
 * asking again. vo_eval_own_not_done (nothing done) where that part would
 * not be vo_dy_dispatch's run (the three VO_services entries replaced, or a
 * type without it): the caller then calls VOobEval. */
constexpr int32_t vo_eval_own_not_done = INT32_MIN;
int32_t vo_ob_eval_own_typed(VOhandle ob, int type, int32_t mode, VOevalCtx *ctx, VOgenericFn fn,
                             VOhandle dynamic);

/* The entries of a deque (count in *count), checked once for a caller that
 * reads many of them in a row without changing the deque; null (count 0)
 * for a handle that is no deque. The pointer is good until the deque
 * changes. */
const intptr_t *vo_dq_entries(VOhandle dq, int32_t *count);
/* VOxfDpPoint on n points (x, y pairs in xy) with the transform checked
 * once; a handle that is no transform leaves the points as they are. */
void vo_xf_map_points(VOhandle xf, double *xy, int32_t n);

/* The number of live colour reference records (color.cpp). */
int32_t vo_co_live();

/* Text drawing (text.cpp): how many laid-out copies of a text went to the
 * heap because the text was longer than the stack copy holds. */
int32_t vo_text_heap_copies();
/* VOgText for a caller that has just measured the whole text with
 * VOgTextsize in the same character size: size holds that width and
 * height (null: measured here). */
void vo_text_draw(const char *text, const double *anchor, int32_t direction, int32_t position,
                  const double *clip, double **obscured, const int32_t *size);
/* The character size of device text selected (as VOgTextsize selects it),
 * and the number of the font the device then measures in (0: none). */
unsigned long long vo_text_select();
/* VOgTextsize's size of text, measured just after vo_text_select gave
 * font. */
void vo_text_size_in(unsigned long long font, const char *text, int32_t direction, int32_t *w, int32_t *h);
/* vo_text_draw for a caller that keeps the text's size: kept (null: none)
 * is the size VOgTextsize gave in the font of number keptFont, taken when
 * the drawing's selection measures in the same font. */
void vo_text_draw_kept(const char *text, const double *anchor, int32_t direction, int32_t position,
                       const double *clip, double **obscured, const int32_t *kept,
                       unsigned long long keptFont);

/* One row of the object-type interface, in slot order; an empty slot means
 * "not supported". */
struct VOrow {
    VOdereferenceOp dereference;
    VOdestroyOp destroy;
    VOreferenceOp reference;
    VOrefcountOp refcount;
    VOcloneOp clone;
    VOvalidOp valid;
    VOretrieveOp retrieve;
    VOsaveOp save;
    VOtestOp test;
    VOAtGetOp AtGet;
    VOAtSetOp AtSet;
    VOPtGetOp PtGet;
    VOPtSetOp PtSet;
    VOBoxOp Box;
    VOXfBoxOp XfBox;
    VOXformBoxOp XformBox;
    VOintersectOp intersect;
    VOevalOp eval;
    VOGetSlotTableOp GetSlotTable;
    VOSetSlotTableOp SetSlotTable;
    VODspEnvOp DspEnv;
};

/* Writes the row into the 21 tables at the type code (handle.cpp); a code
 * outside 1..43 changes nothing. */
void vo_install_row(int type, const VOrow &row);

/* Object utilities (objutil.cpp): installs the visibility and colour
 * dynamics seams that the evaluation and the drawings call. */
void vo_util_install();
/* The object of the drawing that a pick in the screen box hits through
 * the transform: the top-most (last drawn) visible object that meets the
 * box, among all objects (any) or only the named ones; 0 for none. */
VOhandle vo_pick_in_drawing(VOhandle drawing, VOhandle xf, const double *box, bool any);
/* Installs the object layer's clipped text as the hook of the graphics
 * layer's device text areas (text.cpp). */
void vo_text_install();

#endif
