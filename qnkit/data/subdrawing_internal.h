/* Shared by the sub-drawing object (subdrawing.cpp: the record, the view
 * pool, placement, evaluation, save and retrieve) and its variable mapping
 * and post-load fix-up (sdmapping.cpp): the record, its flag bits, the
 * mapping entries, and what each file asks of the other. */
#ifndef QN_SUBDRAWING_INTERNAL_H
#define QN_SUBDRAWING_INTERNAL_H

#include <cstdint>
#include "qn_datarec.h"
#include "qn_objects.h"
#include "qn_subdrawing.h"

/* Flag bits of a sub-drawing (all others 0). */
enum : uint32_t {
    SD_KEEP = 0x001,          /* the view is written inside the parent's file */
    SD_DYN_MASK = 0x006,      /* dynamic mode, 2 bits: 0 static, 1, 2 */
    SD_DYN_SHIFT = 1,
    SD_HAS_VD = 0x008,        /* some mapping entry has a variable-descriptor object */
    SD_MAPPED = 0x010,        /* the mappings are applied */
    SD_UNMATCHED = 0x020,     /* unmatched entries may be present (set by retrieve) */
    SD_DYN_REPLACED = 0x040,  /* the view is replaced by a Subdrawing dynamic */
    SD_SAVED_MASK = 0x180,    /* dynamic mode saved while SD_DYN_REPLACED is set */
    SD_SAVED_SHIFT = 7,
    SD_DUMMY = 0x200,         /* the view is the placeholder of an unresolved file */
    SD_RULE = 0x400           /* rule flag */
};

/* Bits of the header's type-specific word: the walks that are inside the
 * sub-drawing now. A view may (through calls) show a drawing that holds
 * the sub-drawing itself; a walk that comes back to a sub-drawing it is
 * already inside stops there instead of recursing without end. */
enum : uint16_t {
    SD_BUSY_EVAL = 0x01,      /* Eval, EvalObject */
    SD_BUSY_BOX = 0x02,       /* Box, XfBox, XformBox, Intersect, picking */
    SD_BUSY_WALK = 0x04,      /* Traverse, the test for dynamic content */
    SD_BUSY_MAP = 0x08,       /* the recursive mapping operations */
    SD_BUSY_SAVE = 0x10,      /* Save */
    SD_RELEASING = 0x20       /* the last Dereference is under way */
};

/* One mapping entry (VUmalloc), chained from the sub-drawing. */
struct SdMapping {
    DSVAR *variable;          /* of the sub-drawing's view; 0 for an unmatched entry */
    DSVAR *applied;           /* the enclosing variable bound while applied, else 0 */
    VOhandle vd;              /* variable-descriptor object (one reference) or 0 */
    SdMapping *next;
};

/* The pool record. */
struct SdRecord {
    VOheader header;          /* type 21, flags 0x80 */
    VOhandle position;        /* point, one reference */
    float xScale;
    float yScale;
    float rotation;           /* degrees, [0, 360) */
    char *file;               /* owned, or null */
    VIEW *view;               /* shown; its own (one view reference) unless ownView is set */
    VIEW *ownView;            /* its own view while a Subdrawing dynamic shows another */
    VOhandle color;           /* override colour, one reference, or 0 */
    VOhandle slots;
    VOhandle dspenv;          /* always 0 */
    SdMapping *maps;
    uint32_t flags;
};

inline int32_t sd_mode_of(const SdRecord *r)
{
    return (int32_t)((r->flags & SD_DYN_MASK) >> SD_DYN_SHIFT);
}
inline void sd_set_mode(SdRecord *r, int32_t mode)
{
    r->flags = (r->flags & ~SD_DYN_MASK) | (((uint32_t)mode << SD_DYN_SHIFT) & SD_DYN_MASK);
}

/* ---- From subdrawing.cpp ---- */

/* The record of a live sub-drawing, else null. */
SdRecord *sd_record(VOhandle sd);
/* 1 when the view holds dynamic content (graphs, threshold tables, input
 * objects, dynamics, rules, sub-drawings in mode 2, colour dynamics under
 * QNPRE80_COLORDYN). */
bool sd_view_is_dynamic(VIEW *view);
/* The sub-drawings of the view's drawing (nested deques and drawings
 * searched, not the views of the sub-drawings found), in drawing order. */
void sd_for_each_child(VIEW *view, void (*fn)(VOhandle child, void *data), void *data);
/* Whether a switch of the configuration (type 2 key, by number) is on. */
bool sd_config_on(int key);
constexpr int SD_KEY_PRE80_COLORDYN = 38;   /* QNPRE80_COLORDYN */
constexpr int SD_KEY_DEACT_POOL = 40;       /* QNSD_DEACT_POOL */
/* Whether the sub-drawing being retrieved is the outermost one (retrieves
 * nest through inline views). */
bool sd_retrieve_outermost();
/* The data source and variable names of a variable (never null). */
const char *sd_source_name(DSVAR *variable);
const char *sd_variable_name(DSVAR *variable);
/* Enters a recursive walk of the record (bit of SD_BUSY_*): false when the
 * walk is inside it already; sd_leave ends it. */
bool sd_enter(SdRecord *r, uint16_t bit);
void sd_leave(SdRecord *r, uint16_t bit);

/* ---- From sdmapping.cpp ---- */

/* Appends one entry per variable of the view whose global flag is 2, in
 * data source list order. */
void sd_map_build(VOhandle sd, SdRecord *r);
/* Releases every entry: each object loses the sub-drawing as parent and
 * one reference; the list becomes empty. */
void sd_map_release_all(VOhandle sd, SdRecord *r);
/* After the view changed: rebuilds the entries from the new view when it
 * is dynamic, carrying objects over by data source and variable name (a
 * fix-up record keeps its stored mappings for VOsdPostLoadFixup); else
 * releases them and sets mode 0. */
void sd_map_view_changed(VOhandle sd, SdRecord *r);
/* Apply, undo, remove unmatched entries: on the sub-drawing and then on
 * every sub-drawing of its view's drawing, depth first. */
void sd_map_apply_deep(VOhandle sd);
void sd_map_undo_deep(VOhandle sd);
void sd_map_remove_unmatched_deep(VOhandle sd);
/* Before an update pass (mode 8): undo and apply again when an applied
 * target no longer is its object's enclosing variable. */
void sd_map_recheck(VOhandle sd, SdRecord *r);
/* Clone: maps each entry of the copy that stands where the source has an
 * object onto the same enclosing variable. */
void sd_map_clone(VOhandle from, VOhandle to);
/* Save, step 6: the count of entries with a variable and an object, then
 * per entry the data source name, the variable name and the object. */
void sd_map_write(VOhandle stream, SdRecord *r);
/* Retrieve, version 16 on: reads the stored mappings (a placeholder with a
 * fix-up record keeps them there too); false when the stream failed. */
bool sd_map_read(VOhandle stream, VOhandle sd, SdRecord *r);
/* Destroys the fix-up table with every record (shutdown). */
void sd_fixup_cleanup();
/* Post-load fix-up: whether the table exists; a record for a sub-drawing
 * that got a placeholder view; the dynamic mode read for it; forgetting
 * the record of a sub-drawing being freed. */
bool sd_fixup_enabled();
void sd_fixup_begin(VOhandle sd);
void sd_fixup_mode(VOhandle sd, int32_t mode);
void sd_fixup_forget(VOhandle sd);

#endif
