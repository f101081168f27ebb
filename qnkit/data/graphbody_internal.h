/* The seams through which the graph and variable-descriptor bodies
 * (graphbody.cpp) reach the view-file layer: the pointer ids of records
 * on writing, the restore's table of records by saved id on reading, and
 * the display-format names of formatters. The view file fills them; each
 * is null until then, and the bodies fall back as described per field. */
#ifndef QN_GRAPHBODY_INTERNAL_H
#define QN_GRAPHBODY_INTERNAL_H

#include <cstdint>

#include "qn_datarec.h"
#include "qn_graphrec.h"
#include "qn_graphattr.h"

/* Kinds of record the bodies ask the restore's table for: the check code
 * of the record kind. */
constexpr int32_t GB_KIND_DSVAR = M_CHK_DSVAR;
constexpr int32_t GB_KIND_VDP = VI_VD_MAGIC;

struct GBhooks {
    /* The pointer id under which a record is written to this stream: one
     * id per record for the length of the stream, never 0 for a record.
     * Null: a fold of the address (gb_ptr_id). */
    uint32_t (*ptrId)(VOhandle sm, const void *record);
    /* The record of a saved id in the restore's table, made zero-filled
     * on first sight (a data source variable whose body comes later);
     * null for id 0 and for an id that names a record of another kind.
     * Null seam, or no record: a bound descriptor reads unbound, with an
     * error. */
    void *(*findEntry)(uint32_t id, int32_t kind);
    /* The record entered under id when it is of that kind, else null;
     * *taken (never null) is set to 1 when the id names a record of
     * another kind. Null seam: every descriptor read is a new one. */
    void *(*getEntry)(uint32_t id, int32_t kind, int32_t *taken);
    /* Enters a record under id. */
    void (*addEntry)(uint32_t id, int32_t kind, void *record);
    /* Takes a record out of the table again (a descriptor made while
     * reading a body that then failed, before it is deleted). Null seam
     * with a non-null addEntry: such a descriptor is kept, unattached. */
    void (*dropEntry)(uint32_t id, void *record);
    /* The formatter of a display-format name, and the name of a
     * formatter; null: MGdfaddr and MGdfname. */
    void *(*dfAddr)(const char *name);
    char *(*dfName)(const void *formatter);
};

/* Zero-initialised in graphbody.cpp. */
extern GBhooks GB_hooks;

/* The id a record is written under: GB_hooks.ptrId when set, else the
 * address folded to 32 bits (never 0 for a record); 0 for null. */
uint32_t gb_ptr_id(VOhandle sm, const void *record);

/* Small records of the bodies, each with its presence byte; shared with
 * the other bodies that carry colour, font and frame records. */
/* A colour with a default, with its presence byte; null reads as absent. */
int32_t gb_save_colour(VOhandle sm, const VItitle *colour);
VItitle *gb_read_colour(VOhandle sm);

/* A font record with its presence byte; null reads as absent. */
int32_t gb_save_font(VOhandle sm, const VItitlefont *font);
VItitlefont *gb_read_font(VOhandle sm);

/* A frame record with its presence byte (null writes "absent"). gb_read_frame
 * fills *frame only when one is present: 1 then, 0 when absent or on a
 * failure (the stream tells which). */
int32_t gb_save_frame(VOhandle sm, const VIframe *frame);
int32_t gb_read_frame(VOhandle sm, VIframe *frame);

#endif
