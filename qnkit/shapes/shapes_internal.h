/* The one mechanism that every graphical object type is built on: the
 * per-type record pool with its live count, the operations that read only
 * the record header and its two trailing words (slot table, display
 * environment), the Save and Retrieve frames over the object stream with
 * their version gates, the typed reading of sub-objects, the box helpers
 * and the evaluation frame. Each type's file (point.cpp, line.cpp ...)
 * holds its own record, body and geometry and fills its row of the
 * object-type interface through sh_install. */
#ifndef QN_SHAPES_INTERNAL_H
#define QN_SHAPES_INTERNAL_H

#include <cstdint>
#include <initializer_list>
#include "qnkit/objects/objects_internal.h"
#include "qn_graphics.h"
#include "qn_shape.h"
#include "qn_stream.h"

/* ---- Pools and live counts ------------------------------------------------ */

/* One record form of a type: its pool (made by the first Create from the
 * record size and the type's <xx>InitialHeapSize word) and live count. */
struct ShapeKind {
    uint8_t code;              /* type code */
    uint32_t size;             /* record size in bytes */
    const int32_t *initial;    /* the <xx>InitialHeapSize word */
    const char *exhausted;     /* message when no record can be had */
    VOheapPool *pool;
    int32_t live;
};

/* Copies the record into a free slot of the kind's pool (made on first
 * use) and counts it live. On failure reports severity 2, code 5 with the
 * kind's message and routine, and answers 0. */
VOhandle sh_add(ShapeKind &kind, const void *record, const char *routine);
/* Returns the record to the pool (the handle fails Valid from then on) and
 * lowers the live count. */
void sh_release(ShapeKind &kind, void *record);
/* The live count for which = 99, else 0. */
int32_t sh_statistic(const ShapeKind &kind, int32_t which);

/* The record of h when it is a live record of the kind, else null. */
template <class T> inline T *sh_get(const ShapeKind &kind, VOhandle h)
{
    return vo_pool_rec<T>(kind.pool, h, kind.code);
}

/* ---- The row of the object-type interface --------------------------------- */

/* One row in slot order; an empty slot means "not supported". */
using ShapeRow = VOrow;

/* Writes the row into the 21 tables at the type code. */
void sh_install(int type, const ShapeRow &row);

/* Installers of the types of this folder: each fills its row and the
 * service seams of the object layer that it answers. Every type file also
 * installs itself when it is loaded; vo_shapes_install does all of them at
 * once (start-up, tests, readers that see only the stream). */
void vo_pt_install();
void vo_ln_install();
void vo_fe_install();
void vo_pm_install();
void vo_ic_install();
void vo_im_install();
void vo_re_install();
void vo_py_install();
void vo_ar_install();
void vo_ci_install();
void vo_el_install();
void vo_tx_install();
void vo_vt_install();
void vo_sf_install();
void vo_graph_install();
void vo_shapes_install();
/* Sets both nodes of every live graph edge to 0, which breaks every cycle
 * between nodes and edges so that the objects of a graph that nobody holds
 * any more are freed (readers' tests and fuzzing). */
void vo_graph_unlink_all();

/* ---- Header and trailing words -------------------------------------------- */

/* Shared by every type whose record has a slot-table word and a display
 * environment word. */
void sh_set_slot_table(VOhandle ob, VOhandle &field, VOhandle st);
VOhandle sh_dspenv(VOhandle &field, const VOhandle *env);

/* Takes one reference on a handle to be stored (null and immediates stay
 * as they are); answers the handle. */
VOhandle sh_hold(VOhandle h);
/* Stores h in field with a reference, then releases the handle it held
 * (in that order, so storing the same handle again keeps it). */
void sh_replace(VOhandle &field, VOhandle h);
/* Releases a handle that a reader produced but will not keep: a fresh
 * object (count 0) is freed, a shared one keeps its holders. */
void sh_drop(VOhandle h);
/* A colour word of an attribute record that carries a colour: neither the
 * unset marker -2 nor -13. */
inline bool sh_color_set(VOhandle c)
{
    return c != VO_UNSET_COLOR && c != VO_KEEP_COLOR;
}

/* ---- Stream items ----------------------------------------------------------- */

void sh_write_u8(VOhandle sm, uint8_t v);
void sh_write_i16(VOhandle sm, int16_t v);
/* The value read; 0 after a short read (vo_sm_failed tells). */
uint8_t sh_read_u8(VOhandle sm);
int16_t sh_read_i16(VOhandle sm);
float sh_read_float(VOhandle sm);
double sh_read_double(VOhandle sm);

/* The version being written: M_svstversion during a view save, else the
 * stream's own. The version being read is the stream's (VOsmGetVersion). */
int32_t sh_write_version(VOhandle sm);
/* Whether a shape's fill-effect field is in the stream at that version:
 * 132 on and 43..129 (not "12.0" and "12.1", 130 and 131). */
bool sh_has_fill_effect(int32_t version);
/* Whether a fill effect's band count is: 132 on and 44..129. */
bool sh_has_bands(int32_t version);

/* ---- The Save frame ----------------------------------------------------------- */

/* Writes the object's reference with flag 0x40 set for the moment when a
 * slot table follows the body. Answers true when the body is to follow,
 * false when the stream has written it before. */
bool sh_save_begin(VOhandle ob, VOheader *h, VOhandle slots, VOhandle stream);
/* After the body: the fill effect (fillEffect not null) when the version
 * written holds one, the slot table when there is one, then the entry in
 * the stream's table. The answer of the Save. */
int32_t sh_save_end(VOhandle ob, const VOhandle *fillEffect, VOhandle slots, VOhandle stream);

/* The Save frame around a type's body writer. */
template <class Body>
int32_t sh_save(VOhandle ob, VOheader *h, VOhandle slots, const VOhandle *fillEffect,
                VOhandle stream, Body body)
{
    if (!sh_save_begin(ob, h, slots, stream))
        return 1;
    body();
    return sh_save_end(ob, fillEffect, slots, stream);
}

/* ---- The Retrieve frame ------------------------------------------------------- */

/* Reads the next object of the stream and keeps it only when it is 0 or
 * of one of the types given (-1 too when minusOne is set): the stream's
 * typed read (vo_retrieve_typed), which damages the stream for anything
 * else or for an object still being read. *ok turns false once the stream
 * is damaged or an item read has failed. */
VOhandle sh_retrieve_typed(VOhandle stream, std::initializer_list<int> types, bool *ok,
                           bool minusOne = false);
/* The sub-objects that shapes hold. */
VOhandle sh_read_point(VOhandle stream, bool *ok);
VOhandle sh_read_color(VOhandle stream, bool *ok);
VOhandle sh_read_fill_effect(VOhandle stream, bool *ok);
/* A shape's fill-effect field under the version test of the stream read;
 * the unset marker -2 when the version has none. */
VOhandle sh_read_fill_effect_field(VOhandle stream, bool *ok);
/* Hands the parts that a failed body read to the stream, which releases
 * them when it closes (one of them may already be named by its table). */
void sh_discard(VOhandle stream, std::initializer_list<VOhandle> parts);
/* Reads the slot table that follows a body (only a table of no other
 * owner) and attaches it through setSlots; the object is recorded under
 * its key first, so that the table may name it. */
void sh_read_slots(VOhandle stream, uint32_t saved, VOhandle ob, VOSetSlotTableOp setSlots,
                   const char *routine);

/* The Retrieve frame: the reference (another type damages the stream), the
 * object already read under the saved handle, else body() (which reads the
 * body and creates the object, 0 on failure), the slot table when one
 * follows, and the entry in the stream's table. */
template <class Body>
VOhandle sh_retrieve(VOhandle stream, int type, const char *routine, VOSetSlotTableOp setSlots,
                     Body body)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, type, &found, routine) != VO_SM_BODY)
        return found;
    VOhandle ob = body();
    if (ob && (ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, ob, setSlots, routine);
    return vo_sm_close(stream, saved, ob);
}

/* ---- Boxes and evaluation ------------------------------------------------------ */

/* The drawing box and the pixel box (both sorted) of a shape's points. */
void sh_points_box(const VOhandle *points, int count, double *box, double *pixelBox);
/* Half the line width (truncated toward zero). */
inline int32_t sh_half_width(int8_t width)
{
    return width / 2;
}
/* The shared XfBox: the four corners of the drawing box mapped and
 * rounded, sorted, plus the pixel box field by field. */
int32_t sh_xf_box(VOBoxOp box, VOhandle ob, VOhandle xf, double *out);

/* What an eval mode asks of a shape. */
struct ShapeModes {
    bool bounds;
    bool draw;
    bool erase;
};
/* False for the modes in which a shape does nothing. In line: every
 * evaluation of a shape asks it first. */
inline bool sh_modes(int32_t mode, ShapeModes *m)
{
    *m = ShapeModes{false, false, false};
    switch (mode) {
    case 1:
    case 3:
    case 4:
        m->draw = true;
        return true;
    case 5:
        m->draw = m->erase = true;
        return true;
    case 6:
        m->bounds = true;
        return true;
    case 15:
    case 16:
        m->bounds = m->draw = true;
        return true;
    default:
        return false;
    }
}

/* Makes a shape's fore colour current for a draw (not in erase mode) and
 * makes the previous colour current again afterwards. */
class ShapeColor {
public:
    ShapeColor(VOhandle fore, bool erase);
    ~ShapeColor();
    ShapeColor(const ShapeColor &) = delete;
    ShapeColor &operator=(const ShapeColor &) = delete;

private:
    bool kept_ = false;
    VOhandle previous_ = 0;
};

/* ---- Filled shapes ------------------------------------------------------------ */

/* The attributes shared by the shapes with a fill status (rectangle,
 * polygon, arc, circle, ellipse): colours held by one reference each,
 * line width and type, fill status, proportional fill and fill effect. */
struct ShapeFill {
    VOhandle fore;      /* 0: none */
    VOhandle back;      /* 0: none */
    int8_t width;
    int8_t type;
    uint8_t status;     /* 'u', 't', 'f', 251, 191 */
    uint8_t propDir;    /* 0 none, 1..4 */
    uint16_t propAmount; /* 0..32767 */
    VOhandle effect;    /* 0: none */
};

/* The fields of attr (null: defaults) with their defaults for unset
 * markers; each colour and the fill effect that is set is referenced. */
void sh_fill_create(const VOattr *attr, ShapeFill *f);
/* Releases the colours and the fill effect (used by Dereference and by a
 * failed Create). */
void sh_fill_release(ShapeFill *f);
/* Copies the fields into attr (which the caller marked unset). */
void sh_fill_get(const ShapeFill &f, VOattr *attr);
/* AtSet of the shared fields; the answer of VOobBlinkAtSet after a colour
 * change, else 0. */
int32_t sh_fill_set(VOhandle ob, ShapeFill *f, const VOattr *attr);
/* An attribute record for a clone: cloned colours and fill effect. */
void sh_fill_clone(const ShapeFill &f, VOattr *attr);
/* Releases what sh_fill_clone made when the clone could not be made. */
void sh_fill_clone_drop(const VOattr &attr);
/* The record handed to the fill-and-outline drawing: without colours and
 * fill effect when erasing. */
void sh_fill_draw_attr(const ShapeFill &f, bool erase, VOattr *attr);
/* Whether the fill status makes the interior count for picking. */
inline bool sh_fill_area(uint8_t status)
{
    return status == 'f' || status == 251 || status == 191 || status == 't';
}
/* The half width by which outlined shapes widen their boxes: 0 for 'f'. */
inline int32_t sh_fill_half(const ShapeFill &f)
{
    return f.status == 'f' ? 0 : sh_half_width(f.width);
}
/* The back colour field of a stream body (written from version 12 on). */
void sh_write_back_color(VOhandle stream, VOhandle back);
VOhandle sh_read_back_color(VOhandle stream, bool *ok);
/* The fill status byte; before version 12 a flag (non-zero 'f', zero 'u'). */
void sh_write_fill_status(VOhandle stream, uint8_t status);
uint8_t sh_read_fill_status(VOhandle stream);
/* Rounds half away from zero into a screen coordinate. */
GRpoint sh_round_point(const float *p);

/* Makes a text's back colour the current back colour for a draw (not in
 * erase mode) and the previous one current again afterwards. */
class ShapeBackColor {
public:
    ShapeBackColor(VOhandle back, bool erase);
    ~ShapeBackColor();
    ShapeBackColor(const ShapeBackColor &) = delete;
    ShapeBackColor &operator=(const ShapeBackColor &) = delete;

private:
    bool kept_ = false;
    VOhandle previous_ = 0;
};

/* ---- Texts ------------------------------------------------------------------ */

/* An angle in degrees brought into 0 <= angle < 360 in one step (fmod), so
 * that huge values end at once; infinity and NaN give 0. */
float sh_norm_angle(double degrees);
/* Replaces an owned string buffer by a copy of text (null: the empty
 * string when keepNull is false, else no buffer) under the rule of the
 * text types: a longer string than the capacity, or any string when no
 * buffer is held, gets a new buffer and sets the capacity to its length;
 * else it is copied into the buffer held. */
void sh_set_string(char *&buffer, int32_t &capacity, const char *text, bool keepNull);
/* The text types' XfBox: the two corners of the drawing box mapped and
 * rounded, each plus the matching corner of the pixel box. */
int32_t sh_text_xf_box(VOBoxOp box, VOhandle ob, VOhandle xf, double *out);

/* ---- Pixmap display shared by icons and images ------------------------------ */

void sh_pm_free(void *p);
/* Colour matching: QNMATCH_COLORS not false and a device current. */
bool sh_pm_matching();
/* A private copy of a colour translation (count held to 0..256), or null. */
GRcolor_table *sh_pm_copy_translation(const GRcolor_table *t);
/* Copies t into field (made when absent); null frees the field. */
void sh_pm_set_translation(GRcolor_table *&field, const GRcolor_table *t);
/* Fills xlate (made when absent) for the pixmap on the current device. */
void sh_pm_best(VOhandle pixmap, GRcolor_table *&xlate);
/* The pixmap's change counter. */
int32_t sh_pm_changes(VOhandle pm);
/* A translation of a stream body: presence byte, count and entries (the
 * raw record before version 23). Null when absent; *ok false on damage. */
GRcolor_table *sh_pm_read_translation(VOhandle stream, bool *ok);
void sh_pm_write_translation(VOhandle sm, const GRcolor_table *t);
void sh_write_u32(VOhandle sm, uint32_t v);
/* Refreshes the raster of a pixmap shown over screen box B (rebuilt when
 * stale or when the pixmap's or the mask's counter moved, else as the
 * raster upkeep decides) and draws it within the context's clip. */
void sh_pm_draw(intptr_t &raster, VOhandle pixmap, int32_t &seen, GRcolor_table *xlate, VOhandle mask,
                int32_t &maskSeen, GRcolor_table *maskXlate, uint8_t &stale, const VOevalCtx *ctx, const double *B,
                double *prev, double *src, double *dst);

#endif
