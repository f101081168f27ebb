/* The records of dynamic objects shared by the files of the dynamics: the
 * dynamic object, its actions, the state kept per attached object with the
 * saved initial state, and the accessors and value computations that the
 * evaluation (dyeval.cpp) builds on. dynamic.cpp owns the records and the
 * object type, dyupdate.cpp the values and the update. */
#ifndef QN_DYNAMIC_INTERNAL_H
#define QN_DYNAMIC_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include "qn_dynamic.h"
#include "qn_objects.h"
#include "qn_datarec.h"
#include "qn_error.h"

/* ---- Flags ---- */

/* Action flags. */
enum : uint32_t {
    DY_A_TABLE = 0x1,       /* the source is a threshold table */
    DY_A_DIRECT = 0x2,      /* the table's datum is used as it is (object kinds) */
    DY_A_VD = 0x4,          /* the source is a variable-descriptor object (or none) */
    DY_A_RANGE = 0x8,       /* rangeMin/rangeMax map the value */
    DY_A_PATH = 0x10,       /* Path Move */
    DY_A_REFPOINT = 0x20,   /* refPoint is set */
    DY_A_TEXT = 0x100,      /* Text action */
    DY_A_TEXTCOPY = 0x200   /* last.text is a copy owned by the action */
};

/* Per-object state flags. */
enum : uint32_t {
    DY_S_CHANGED = 0x1,
    DY_S_OFF = 0x2,
    DY_S_FORCED = 0x4,
    DY_S_SAVED = 0x8,       /* initial state saved */
    DY_S_EVALUATING = 0x10,
    DY_S_BOX_KNOWN = 0x20,
    DY_S_NOT_DRAWN = 0x40,  /* not drawn since preparation */
    DY_S_PREP8 = 0x80,
    DY_S_PREP9 = 0x100,
    DY_S_PREP10 = 0x200,
    DY_S_BOX_VALID = 0x400
};

/* Kinds summary bits. */
enum : uint16_t {
    DY_K_GEOMETRY = 0x1,    /* an action of kind 30..38 */
    DY_K_ATTRIBUTE = 0x2,   /* an action of any other kind */
    DY_K_SHOWING = 0x4      /* a Visible or Blink action (the update may
                               change whether the object shows) */
};

/* ---- Records ---- */

struct DyAction {
    /* The fields every change test and update reads come first, up to
     * path (see DY_ACTION_HOT), so that they lie on as few cache lines as
     * the record's place allows; those read only with a range, a path or
     * a text follow. */
    uint32_t flags;
    int16_t kind;
    uint8_t rangeKnown;
    VOhandle source;        /* variable-descriptor object or threshold table; referenced */
    union {
        double d;           /* a value */
        intptr_t word;      /* a datum word as VOttDataGet answered it */
        char *text;         /* with DY_A_TEXTCOPY: the variable's text */
    } last;
    DyAction *next;
    /* The source as the update reads it, resolved when the dynamic
     * object's plan was made (DyObject::plan): the table's record (colour
     * kinds) or the variable descriptor (moves); null for none. */
    struct TtTable *planTable;
    VDP *planVdp;
    /* The first element of the source's variable as the dynamic object's
     * list of lines to read ahead has it (see DyObject::ahead): a planned
     * update that reads another one has the list gathered anew. */
    const void *aheadElem;
    VDP *rangeMinVar, *rangeMaxVar;     /* referenced */
    VOhandle path;          /* polygon, referenced */
    VOhandle refPoint;      /* referenced */
    double second;          /* y of the last point (Path Move from a table of points) */
    float rangeMin, rangeMax;
    double lastRangeMin, lastRangeMax;
    char *format;           /* Text action, owned */
};
/* The bytes of an action the change test and the update read for every
 * action. */
constexpr size_t DY_ACTION_HOT = offsetof(DyAction, path);

/* A note kept in the state of a path polygon, one per object whose Path
 * Move follows that polygon; bit 0x1 marks a change of the path. */
struct DyPathNote {
    VOhandle object;
    uint32_t flags;
    DyPathNote *next;
};

/* Initial points kept beside the deque of the saved state. */
constexpr int32_t DY_FEW_POINTS = 4;

/* The state of an object before its first update. */
struct DySaved {
    /* with attribute actions, or for vector and scalable-font texts */
    uint8_t haveAttr;
    VOattr attr;
    uint8_t haveVisMask;
    int32_t visMask;
    uint8_t haveBlink;
    VOhandle blinkFore, blinkBack;      /* as VOobGetBlinkData answered them */
    int32_t blinkRate;
    void *blinkDrawport;                /* the drawport it blinked in, or null */
    /* with geometry actions: the initial points (a deque, each held once) */
    int32_t pointCount;
    VOhandle points;
    /* the first DY_FEW_POINTS entries of that deque (0 past its end), for
     * the planned update: nothing but the dynamics changes the deque */
    VOhandle few[DY_FEW_POINTS];
    /* icons with geometry actions */
    int32_t iconHeight, iconWidth;
    /* sub-drawings: the view shown (Subdrawing action), rotation and scales
     * (geometry actions) */
    uint8_t haveView;
    VIEW *view;
    uint8_t haveXform;
    double sdRotation, sdXScale, sdYScale;
    /* texts with attribute actions: a copy of the text (may be null) */
    uint8_t haveText;
    char *text;
};

struct DyState {
    uint32_t flags;
    VOhandle object;
    double ref[2];          /* the reference point, fixed at the first update */
    intptr_t raster;        /* erase method 2: the raster under the object */
    double box[4];          /* the last drawn box (screen) */
    double rasterBox[4];
    DySaved saved;
    DyPathNote *notes;
    DyState *next;
    /* The object's own points as the last planned update found them, for
     * reading ahead only (never read through). */
    VOhandle seen[DY_FEW_POINTS];
};

/* An object named by a stream before it was read. */
struct DyPending {
    uint32_t saved;
    int32_t off;
    DyPending *next;
};

/* Asks for the cache line at p (any address: a prefetch never faults).
 * The instruction is written out on x86, where the compiler's builtin
 * may be dropped as a statement without effect. */
inline void dy_prefetch(const void *p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(p)));
#else
    __builtin_prefetch(p);
#endif
}

/* The most record lines a dynamic object lists for reading ahead. */
constexpr int DY_AHEAD_LINES = 40;
static_assert(DY_AHEAD_LINES % 4 == 0, "the list is read in groups of four");

/* A list of record lines being gathered for reading ahead: an address
 * on the line last added is not added again, nor a null one, nor any
 * past the room. Every address and size offered is also mixed into key,
 * in order, so that the same walk over the same records gives the same
 * key: with keyOnly set only the key is taken (nothing is listed), which
 * tells far more cheaply than gathering whether a gathering would give
 * the list again. */
struct DyLines {
    const void **at;
    int n;
    int room;
    bool partial;   /* a descriptor had no access block yet (made at its first read) */
    bool keyOnly = false;
    uint64_t key = 0;
    void mix(uint64_t v)
    {
        key = (key + v) * 0x9E3779B97F4A7C15ull;
    }
    void add(const void *p)
    {
        mix((uintptr_t)p);
        if (!keyOnly)
            list(p);
    }
    /* Every line of the record of size bytes at p. */
    void add_record(const void *p, size_t size)
    {
        if (!p)
            return;
        /* (Addresses take the low 48 bits.) */
        mix((uintptr_t)p + ((uint64_t)size << 48));
        if (keyOnly)
            return;
        uintptr_t first = (uintptr_t)p >> 6, last = ((uintptr_t)p + size - 1) >> 6;
        for (uintptr_t line = first; line <= last; line++)
            list(line == first ? p : reinterpret_cast<const void *>(line << 6));
    }
    /* Lists p alone (add without the key). */
    void list(const void *p)
    {
        if (!p || n >= room)
            return;
        if (n && ((uintptr_t)at[n - 1] >> 6) == ((uintptr_t)p >> 6))
            return;
        at[n++] = p;
    }
};

struct DyObject {
    VOheader h;             /* type 37, letter '%' in the flags byte */
    uint16_t kinds;         /* DY_K_* */
    int16_t eraseMethod;    /* 1..7 */
    VOhandle eraseColor;    /* -1 none; else referenced */
    DyState *objects;       /* in attach order */
    DyPending *pending;
    DyAction *actions;      /* in evaluation order */
    int32_t refMode;        /* reference point mode, 16 by default */
    VOhandle slots;
    /* change notices (dywalk.cpp) */
    uint32_t watchSerial;   /* dy_links_serial when watch was decided */
    uint8_t watch;          /* 1 every action's variable tells its changes, 2 not */
    uint8_t marked;         /* a notice came since the last change test */
    /* The update's plan (dyupdate.cpp), made while dy_links_epoch() was
     * planSerial (planMade 0: not made yet): DY_PLAN_SHIFT when every
     * action is a colour from a table of objects or a relative move from
     * a variable, without range variables; the actions' planTable and
     * planVdp then hold their sources. */
    uint32_t planSerial;
    uint8_t planMade;
    uint8_t plan;
    /* Read ahead by the update pass (dy_walk_ahead): the records the
     * change test and the update of this object read (the actions, their
     * tables with their entries, descriptor objects, descriptors, access
     * blocks, variables and first elements), one address per cache line.
     * Gathered at the end of an update when a planned update found a
     * variable's first element elsewhere (its storage moved: aheadEpoch
     * is then 0), and when the links epoch moved since, or, while a
     * descriptor had no access block yet (made at its first read), the
     * links serial, unless the key of the records it was gathered from
     * is still the same (a read of a function data source whose calls
     * do not tell their stores moves the serial at every read, with
     * every record where it was). Only ever
     * prefetched, never read through: a stale address costs a useless
     * prefetch, nothing else. */
    uint8_t aheadCount;
    uint8_t aheadPartial;   /* some descriptor had no access block then */
    uint32_t aheadEpoch;    /* dy_links_epoch() when the list was gathered */
    uint32_t aheadSerial;   /* dy_links_serial then */
    /* The key of the gathering (DyLines::key): when the epoch or the
     * serial moved, a walk that only takes the key tells whether the
     * list is still what a gathering would give; it then stays, and only
     * the epoch and serial are taken anew. */
    uint64_t aheadKey;
    const void *ahead[DY_AHEAD_LINES];
};

enum : uint8_t {
    DY_PLAN_GENERAL = 0,
    DY_PLAN_SHIFT = 1
};

/* ---- Accessors (dynamic.cpp) ---- */

/* The record of a live dynamic object, else null. */
DyObject *dy_get(VOhandle dyn);
/* The state of an attached object, else null. */
DyState *dy_state(DyObject *d, VOhandle ob);
/* The dynamic object an object holds in its "V_Dyn_Key" slot, checked
 * once: its record (the handle in *dyn), else null (*dyn 0). */
DyObject *dy_of_object(VOhandle ob, VOhandle *dyn);
inline bool dy_has_geometry(const DyObject *d)
{
    return (d->kinds & DY_K_GEOMETRY) != 0;
}
inline bool dy_has_attributes(const DyObject *d)
{
    return (d->kinds & DY_K_ATTRIBUTE) != 0;
}
inline bool dy_is_geometry_kind(int kind)
{
    return kind >= VO_DY_ROTATE && kind <= VO_DY_SCALE_Y;
}
/* The object types whose text is a vector text or a scalable-font text:
 * they keep their attributes saved also without attribute actions. */
inline bool dy_text_type(int type)
{
    return type == VO_VTEXT || type == VO_SFTEXT;
}
/* VOobDyIsSupported for an object of the type code. */
bool dy_kind_supported(int type, int kind);
/* The "V_Dyn_Key" and "V_Visibility_Mask" slot keys (declared on first
 * use). */
VOhandle dy_key();
VOhandle dy_vis_key();
/* Frees a dynamic object that no object holds, whatever is attached
 * (streams that named it but never attached it, test fixtures). */
void dy_free(VOhandle dyn);
/* Frees every live dynamic object that has no attached live object (objects
 * still pending can only come from a stream being read: call this with no
 * stream open); answers how many. Such objects have no holder at all (a
 * dynamic object is freed by its last detach), so only a program that
 * reads streams of bare dynamic objects needs this. */
int32_t dy_collect_unattached();

/* ---- Change notices and the update pass (dywalk.cpp) ---- */

/* Bumped by every change of what the dynamics take their values from
 * (actions, attached objects, bindings, threshold entries): watch decisions
 * and the drawports' list copies made before are stale. */
extern uint32_t dy_links_serial;
inline void dy_links_touch()
{
    dy_links_serial++;
}
/* 1: the update pass leaves out unchanged watched objects; 0: every pass
 * is a full walk (for comparisons). */
extern int dy_walk_mode;
/* Installs the receivers of the data model's change notices. */
void dy_notice_install();
/* Whether every action of the dynamic object takes values that tell their
 * changes (decided once per links serial). */
bool dy_watched(DyObject *d);
/* Called at the start and at the end of each update the update pass
 * makes: prefetch the records of the objects the pass visits next, in
 * stages (the dynamic object, state and object three ahead; the lines
 * their dynamic objects list and the states' points two and one ahead),
 * so that each level's address is in the cache when it is read for the
 * next stage. Nothing outside a pass. */
void dy_walk_ahead();
void dy_walk_ahead_end();
/* The record lines a read of the descriptor's first value goes through
 * (qnkit/graphs/vardesc.cpp): the descriptor, its access block, what its
 * base points at and the first element; answers the first element's
 * address (null when the library's own accessor does not read one). */
const void *vd_ahead_lines(VDP *vdp, DyLines &out);
/* The address of the first element as the library's own accessor reads
 * it now, else null (qnkit/graphs/vardesc.cpp). */
const void *vd_first_element(VDP *vdp);
/* The same for a variable-descriptor object: its record's line, then its
 * descriptor's (qnkit/data/vdobject.cpp). */
const void *vdo_ahead_lines(VOhandle vd, DyLines &out);
const void *vdo_first_element(VOhandle vd);
/* The lines of a threshold table's selection: its record, its entries and
 * its variable-descriptor object's; the first element (threshold.cpp). */
const void *tt_ahead_lines(TtTable *t, DyLines &out);
const void *tt_first_element(TtTable *t);
/* Whether the line of p is on the dynamic object's list of lines to read
 * ahead (for tests of its upkeep). */
bool dy_ahead_lists(const DyObject *d, const void *p);
/* The update pass (mode 17) of a drawport over its list of dynamic
 * objects, leaving out what cannot have changed. */
int32_t dy_walk_update(const void *dp, VOhandle viewport, VOhandle drawing, VOhandle list);
/* Forgets the drawport's copy of its list (the drawport is destroyed). */
void dy_walk_forget(const void *dp);

/* Counts the reads of variable descriptors through an access function
 * that is not the library's own (qnkit/graphs/vardesc.cpp): while it
 * stays, no such function has run. */
extern uint32_t vd_foreign_reads;
/* VGvdDValue(vd, 0, 0, 0), the value of the first element
 * (qnkit/graphs/vardesc.cpp): with the library's own accessor the element
 * is read and kept as the last value without the normalisation nobody
 * takes; any other accessor goes through VGvdDValue. */
double vd_value_first(VDP *vd);
/* vd_value_first, telling where the element data lie (*data: what
 * vd_first_element answers). */
double vd_value_first_at(VDP *vd, const void **data);
/* Counts the replacements of a descriptor's access function (VPvdaccess),
 * each of which bumps the links serial once: the serial less this count
 * moves only with the changes of what a descriptor or an action is. */
extern uint32_t vd_access_changes;
inline uint32_t dy_links_epoch()
{
    return dy_links_serial - vd_access_changes;
}
/* Whether the dynamic object's planned update holds in the current links
 * epoch: its actions' planTable and planVdp are then their sources as
 * dy_source_table and the descriptor objects' descriptors give them. */
inline bool dy_plan_live(const DyObject *d)
{
    return d->plan == DY_PLAN_SHIFT && d->planMade && d->planSerial == dy_links_epoch();
}

/* 1 (the default): the evaluation and the update take the shortcuts that
 * give the same result as the general path (moves and scales combined
 * without transform objects, a table not selected again and the
 * visibility not asked again when nothing can have changed them, the
 * object's own evaluation reached without a second look-up); 0: always
 * the general path (for comparisons). */
extern int dy_shortcuts;

/* A moment of the dynamics: while the links serial, the error count and
 * the foreign reads stay as they were then, only library code ran since
 * (no access function and no error handler of the caller's) and no link
 * changed. */
struct DyQuiet {
    uint32_t links;
    int32_t errors;
    uint32_t foreign;
};
inline DyQuiet dy_quiet_now()
{
    return {dy_links_serial, VEerrcount(), vd_foreign_reads};
}
inline bool dy_quiet_since(const DyQuiet &q)
{
    return q.links == dy_links_serial && q.errors == VEerrcount() && q.foreign == vd_foreign_reads;
}

/* ---- Values (dyupdate.cpp) ---- */

struct TtTable;
/* The action's source as a threshold table, checked once for all that is
 * read of it; null when it is none. */
TtTable *dy_source_table(const DyAction *a);
/* dy_refresh_ranges with the action's table (dy_source_table) at hand. */
bool dy_refresh_ranges_tt(DyAction *a, TtTable *tt);
/* dy_update for the evaluation. fresh (else null): the change test of
 * this object compared every action's value, selecting every table anew,
 * after that moment, and what ran since besides the dynamics' and drawing
 * code cannot have changed what a table selects (the evaluation decides,
 * see dyeval.cpp). While the moment still holds, a table that is not
 * referencing, of an action without range variables, is then not selected
 * again: its previous selection takes the current one, which is what
 * selecting it again from the same entries and value gives. */
int32_t dy_update_after_test(DyObject *d, DyState *st, VOhandle ob, const DyQuiet *fresh);

/* Refreshes the range variables of an action: reads their values, and on
 * a change sets the table's range (threshold tables) or the source
 * variable's range (variable descriptors); a table source recomputes its
 * selection in every case. Answers whether new range values were found. */
bool dy_refresh_ranges(DyAction *a);
/* The change test and the recompute of one attached object, for callers
 * that hold the checked record and state already (the evaluation): the
 * bodies of VOdyChanged and VOdyUpdate. */
int32_t dy_changed(DyObject *d, DyState *st, VOhandle ob);
int32_t dy_update(DyObject *d, DyState *st, VOhandle ob);
/* The value of a ranged action on a variable-descriptor source: the
 * normalised value mapped onto the action's range. */
double dy_mapped_value(const DyAction *a);
/* Restores the initial state saved for an object (attributes, blink data,
 * visibility mask, points, icon size, view, transform parameters, text)
 * and releases the saved parts; clears DY_S_SAVED. Nothing when no state
 * is saved. */
void dy_restore_initial(DyObject *d, DyState *st);
/* Releases the saved initial state without restoring it (detach). */
void dy_free_saved(DySaved *s);
/* Frees the shared formatted-text buffer (VOdyCleanup). */
void dy_text_cleanup();

/* Object types whose own evaluation draws and measures the object and does
 * nothing else: no variable is read, no other object evaluated, no slot
 * changed. */
inline bool dy_drawn_only_type(int type)
{
    switch (type) {
    case VO_ARC: case VO_CIRCLE: case VO_IMAGE: case VO_LINE: case VO_ICON:
    case VO_POLYGON: case VO_RECTANGLE: case VO_TEXT: case VO_VTEXT:
    case VO_ELLIPSE: case VO_SFTEXT:
        return true;
    default:
        return false;
    }
}

#endif
