/* Declarations shared by the files of the data side: the element
 * conversions every store and load of a variable's values goes through,
 * and the seams to the view-file reader and writer. */
#ifndef QN_DATA_INTERNAL_H
#define QN_DATA_INTERNAL_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "qn_datarec.h"
#include "qn_error.h"

/* A double as a 64-bit integer, truncated toward zero and saturated at the
 * ends of the range; not-a-number gives 0. Integer elements keep the low
 * bits of this, so a store out of an element's range is always defined. */
inline int64_t dm_sat_i64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return (int64_t)v;
}

/* A double narrowed to float; beyond the float range it becomes an
 * infinity of its sign, as the hardware would round it. */
inline float dm_narrow_float(double v)
{
    constexpr double maxf = (double)std::numeric_limits<float>::max();
    if (v > maxf)
        return v < 3.4028235677973366e38 ? std::numeric_limits<float>::max() : INFINITY;
    if (v < -maxf)
        return v > -3.4028235677973366e38 ? -std::numeric_limits<float>::max() : -INFINITY;
    return (float)v;
}

/* The element type of a variable from its format: a format beginning with
 * '%' is float (7), one beginning with a digit that digit ("9d" and "9f",
 * the text formats, are 9 like any other "9..."), anything else 0. */
inline int32_t dm_var_type(const DSVAR *var)
{
    const char *f = var->format;
    if (!f)
        return 0;
    char c = f[0];
    if (c == '%')
        return 7;
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

/* Size in bytes of one element of type 1..9, 0 for any other type. */
inline int32_t dm_elem_size(int32_t type)
{
    static constexpr int8_t sizes[10] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 1};
    return type >= 1 && type <= 9 ? sizes[type] : 0;
}

/* Stores v into the element at 'at' of element type 'type' (1..9): integer
 * types and text keep the low bits of the truncated value, 7 the value
 * narrowed to float, 8 the double. Returns false for an unknown type. */
inline bool dm_store(void *at, int type, double v)
{
    switch (type) {
    case 1: case 2: case 9: { uint8_t b = (uint8_t)(uint64_t)dm_sat_i64(v); std::memcpy(at, &b, 1); return true; }
    case 3: case 4: { uint16_t s = (uint16_t)(uint64_t)dm_sat_i64(v); std::memcpy(at, &s, 2); return true; }
    case 5: case 6: { uint32_t w = (uint32_t)(uint64_t)dm_sat_i64(v); std::memcpy(at, &w, 4); return true; }
    case 7: { float f = dm_narrow_float(v); std::memcpy(at, &f, 4); return true; }
    case 8: std::memcpy(at, &v, 8); return true;
    default: return false;
    }
}

/* The element at 'at' of element type 'type' as a double (text as a signed
 * byte); *ok is cleared for an unknown type. */
inline double dm_load(const void *at, int type, bool *ok = nullptr)
{
    if (ok)
        *ok = true;
    switch (type) {
    case 1: case 9: { int8_t b; std::memcpy(&b, at, 1); return b; }
    case 2: { uint8_t b; std::memcpy(&b, at, 1); return b; }
    case 3: { int16_t s; std::memcpy(&s, at, 2); return s; }
    case 4: { uint16_t s; std::memcpy(&s, at, 2); return s; }
    case 5: { int32_t w; std::memcpy(&w, at, 4); return w; }
    case 6: { uint32_t w; std::memcpy(&w, at, 4); return w; }
    case 7: { float f; std::memcpy(&f, at, 4); return f; }
    case 8: { double d; std::memcpy(&d, at, 8); return d; }
    default:
        if (ok)
            *ok = false;
        return 0.0;
    }
}

/* Chains of records linked through their next field (the sources of a
 * list, the variables of a source). The link that points at r: the head
 * word or the next field of r's predecessor; null when r is not in the
 * chain. */
template <typename R> R **dm_chain_link(R **head, R *r)
{
    for (R **at = head; *at; at = &(*at)->next)
        if (*at == r)
            return at;
    return nullptr;
}

/* Takes r out of the chain when it is in it (r's own next is kept);
 * returns whether it was. */
template <typename R> bool dm_chain_unlink(R **head, R *r)
{
    R **at = dm_chain_link(head, r);
    if (at)
        *at = r->next;
    return at != nullptr;
}

/* The record before r in the chain (null when r is the first or absent);
 * *found tells whether r is in it. */
template <typename R> R *dm_chain_before(R *head, R *r, bool *found)
{
    R *prev = nullptr;
    for (R *p = head; p; prev = p, p = p->next)
        if (p == r) {
            *found = true;
            return prev;
        }
    *found = false;
    return nullptr;
}

/* The last variable of a source's chain, kept in the source so that
 * appending does not walk the chain. Every change of any variable chain
 * that does not keep the last variable of its source right counts one more
 * in dm_var_chain_changes (dm_var_chains_changed): raw stores of a next
 * field or of a source's first variable, unlinks, releases, reads from a
 * file. A kept variable counts only while that count, the source's first
 * variable and its own empty next are as they were when it was kept; else
 * the chain is walked again. A change that knows the new last variable of
 * its source counts the change and then keeps that one. */
extern uint64_t dm_var_chain_changes;
inline void dm_var_chains_changed()
{
    ++dm_var_chain_changes;
}

/* The kept last variable of the source while it can be trusted, else 0
 * (also for an empty chain). */
inline DSVAR *dm_vars_kept_last(const DATASOURCE *source)
{
    DSVAR *last = source->lastVar;
    if (!last || source->lastVarStamp != dm_var_chain_changes || source->lastVarHead != source->vars ||
        last->next)
        return nullptr;
    return last;
}

/* Keeps last (0: none) as the source's last variable from now on. */
inline void dm_vars_keep_last(DATASOURCE *source, DSVAR *last)
{
    source->lastVar = last;
    source->lastVarHead = source->vars;
    source->lastVarStamp = dm_var_chain_changes;
}

/* The last variable of the source (0 for none): the kept one, else found
 * by a walk and kept. */
inline DSVAR *dm_vars_last(DATASOURCE *source)
{
    if (DSVAR *kept = dm_vars_kept_last(source))
        return kept;
    DSVAR *last = source->vars;
    while (last && last->next)
        last = last->next;
    dm_vars_keep_last(source, last);
    return last;
}

/* Takes var out of the source's chain when it is in it (var's own next is
 * kept); returns whether it was. The source's last variable stays kept
 * when it was. */
inline bool dm_var_unlink(DATASOURCE *source, DSVAR *var)
{
    DSVAR *last = dm_vars_kept_last(source);
    for (DSVAR *prev = nullptr, *p = source->vars; p; prev = p, p = p->next)
        if (p == var) {
            if (prev)
                prev->next = var->next;
            else
                source->vars = var->next;
            dm_var_chains_changed();
            if (last)
                dm_vars_keep_last(source, var == last ? prev : last);
            return true;
        }
    return false;
}

/* Seams to the view-file reader and writer, which load and save lists,
 * data sources and variables. Null until the view file installs them; a
 * load through a null seam finds nothing and a save reports failure. */
struct DMhooks {
    /* Reads the file and returns its top record (any model record), or 0. */
    void *(*restore)(const char *file);
    /* Writes one record to the file with access code 'W' or 'w'; returns
     * the writer's answer. */
    int32_t (*save)(void *record, const char *file, int32_t access);
    /* Switches a rule's references from one variable to another (moving
     * its back reference); installed by the rules. */
    void (*ruleSwitchDsv)(intptr_t rule, DSVAR *from, DSVAR *to);
};

extern DMhooks DM_hooks;

/* Change notices of variables, for whoever keeps values derived from them
 * (the dynamics). dm_var_changed: the values of the variable may have
 * changed (a store, a read, an initialisation). dm_links_changed: what a
 * variable descriptor reads may have changed in a way no single variable
 * can tell (a descriptor bound or unbound, a buffer handed out, a function
 * call). Both do nothing until the runtime installs its receivers. */
extern void (*dm_var_notice)(DSVAR *var);
extern void (*dm_links_notice)(void);
/* dm_access_changed: a descriptor's access function was replaced (its
 * values are now read another way), with every binding and parent as it
 * was. A receiver of its own may keep what follows bindings only; with
 * none it is told as a change of the links. */
extern void (*dm_access_notice)(void);
/* Set for good once a variable's buffer was handed out (its values may
 * then change with no notice at all). */
extern bool dm_raw_buffers;
/* Inlined into every store: a store's own work is a few instructions. */
__attribute__((always_inline)) inline void dm_var_changed(DSVAR *var)
{
    if (dm_var_notice && var)
        dm_var_notice(var);
}
inline void dm_links_changed()
{
    if (dm_links_notice)
        dm_links_notice();
}
inline void dm_access_changed()
{
    if (dm_access_notice)
        dm_access_notice();
    else
        dm_links_changed();
}
inline void dm_buffer_handed_out()
{
    dm_raw_buffers = true;
    dm_links_changed();
}

/* Calls of data source functions that may change values, storage or links
 * without telling each change: every call CallFcnCall makes, but for the
 * functions registered with dm_fcn_tells_changes. A read of a function data
 * source tells a change of the links only when such a call ran during it;
 * the stores of the others told their variables already. */
extern uint64_t dm_untold_calls;
/* Registers a function that tells every value it stores (through the stores
 * that call dm_var_changed) and changes no storage, binding or link of any
 * variable; false when the table of such functions is full. */
bool dm_fcn_tells_changes(const void *function);

/* The body of MPvdsvalue, for the callers that know the element type
 * already: stores the value converted to the element type (low bits of
 * integers, never clamped) and tells the change; an index outside the
 * dimensions (text: outside the buffer) or an unknown type is reported
 * under MPvdsvalue and stores nothing. */
inline int32_t dm_set_value(DSVAR *var, int32_t type, double value, int32_t row, int32_t column)
{
    if (type != V_T_TYPE &&
        (row < 0 || column < 0 || row >= var->rows || column >= var->columns)) {
        VEerrsignal(VE_SEVERE, 4, "Datasource var buffer index out of range", "MPvdsvalue");
        return 0;
    }
    int64_t index = (int64_t)row * var->columns + column;
    int32_t size = dm_elem_size(type);
    if (!size) {
        VEerrsignal(VE_SEVERE, 4, "unknown type of datasource var!", "MPvdsvalue");
        return 0;
    }
    /* Every element stored lies inside the buffer, whatever the indexes and
     * the dimensions say. */
    if (index < 0 || index >= var->bufferCount || (index + 1) * size > var->bufferBytes || !var->buffer) {
        VEerrsignal(VE_SEVERE, 4, "Datasource var buffer index out of range", "MPvdsvalue");
        return 0;
    }
    dm_store(static_cast<char *>(var->buffer) + index * size, type, value);
    dm_var_changed(var);
    return 1;
}

/* Releases a model record read from a file that its reader does not keep,
 * whatever its kind: a view, a list, a data source, a chain of variables,
 * a call, an argument, a local datum or a chain of references (dsapi.cpp). */
void dm_release_record(void *record);

/* Fills row 24 of the object-type interface (variable-descriptor objects)
 * and their seams of the object layer; the type's file does this when it
 * is loaded, start-up calls it again. */
void vo_vd_install();

/* Fills row 21 of the object-type interface (sub-drawings) and their seams
 * of the object layer; installed the same way (subdrawing.cpp). */
void vo_sd_install();

/* A free-standing copy of a data source with clones of its function calls
 * and variables (dsrecords.cpp; TdsClone hands it out). */
DATASOURCE *dm_dsrc_clone(DATASOURCE *source);

/* The registry of live data sources and variables (dslive.cpp): a record
 * is added when its check code is set and dropped before it is freed;
 * kind is M_CHK_DSRC or M_CHK_DSVAR. TdsLive and TdsvLive answer from it. */
void dm_live_add(const void *record, int32_t kind);
void dm_live_drop(const void *record, int32_t kind);

#endif
