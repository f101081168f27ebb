/* Declarations shared by the files of the graph records: the seams through
 * which the records reach the formatter binding, the history buffer, the
 * context layout and the data model, and small helpers the files share.
 * Each seam is null until its family installs it; a null seam is skipped
 * (and a getter behind one reports nothing: 0 or null). */
#ifndef QN_GRAPHS_INTERNAL_H
#define QN_GRAPHS_INTERNAL_H

#include <cstdint>

#include "qn_datagroup.h"
#include "qn_graphattr.h"
#include "qn_graphrec.h"
#include "qn_vardesc.h"

struct VGhooks {
    /* Formatter binding of a group and its arguments. */
    void (*dfBind)(QN_DATAGROUP *dg, intptr_t formatter);
    intptr_t (*dfGet)(QN_DATAGROUP *dg);
    void (*dfAddArg)(QN_DATAGROUP *dg, const char *name, const char *value);
    char *(*dfArgValue)(QN_DATAGROUP *dg, const char *pattern);
    void (*dfArgs)(QN_DATAGROUP *dg, char *const *pairs, int32_t n);
    void (*dfGetArgs)(QN_DATAGROUP *dg, char ***pairs, int32_t *n);
    int32_t (*dfContextOnly)(int32_t v);
    void (*dfDelArg)(QN_DATAGROUP *dg, const char *pattern);
    int32_t (*dfQuery)(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
    /* Removes a descriptor's private record through its formatter's
     * cleanup (and clears it). */
    void (*tempRemove)(VIdfd *dfd);
    /* Destroys a history buffer. */
    void (*bfDestroy)(VUbf *buffer);
    /* The group's priority list merged into the default priorities. */
    int32_t (*effectivePriority)(QN_DATAGROUP *dg, uint32_t *out, int32_t n);
    /* Unbinds a descriptor from its data source variable. */
    void (*unbindVd)(VDP *vd);
    /* Told of a descriptor about to be freed, so that a table naming it
     * (the records of a view file being read) lets go of it first. */
    void (*forgetVd)(VDP *vd);
};

extern VGhooks VG_hooks;

/* The query flag asking whether a type wants a horizontal value-axis label. */
constexpr int32_t VG_Q_HORIZ_YLABEL = 17;

/* Colour spec words. */
inline bool vg_is_rgb(int32_t spec) { return ((uint32_t)spec >> 24) != 0; }
inline int32_t vg_rgb_spec(int r, int g, int b)
{
    return (int32_t)(0xFF000000u | ((uint32_t)(r & 255) << 16) | ((uint32_t)(g & 255) << 8) | (uint32_t)(b & 255));
}
inline void vg_spec_rgb(int32_t spec, int *r, int *g, int *b)
{
    *r = (spec >> 16) & 255;
    *g = (spec >> 8) & 255;
    *b = spec & 255;
}

/* Takes a descriptor out of the list it is in (a group's, an owner's or
 * the unattached one), mending the links around it; next and previous
 * are left as they were. */
void vd_unlink(VDP *vd);

/* VGvdValue(vd, 0, 0, 0), the normalised value of the first element, with
 * the library's own accessor reached without the calls through the access
 * function: the same element is read and kept as the last value (vardesc.cpp). */
intptr_t vd_norm_first(VDP *vd);

/* A fresh copy of text, or null for null or empty text. */
char *vg_strdup_nonempty(const char *text);

/* Fills row 8 of the object-type interface (graph objects) and the seams
 * of the object layer and the selection that wait for graphs
 * (graphobj.cpp; also run when that file loads). */
void vo_dg_install();

/* Whether some part of the segment a..b lies in the rectangle (xmin, ymin,
 * xmax, ymax), edges included, by exact parametric clipping: the hit test
 * of the pick lists (picklist.cpp; also the radial lookups). */
bool vx_segment_in_rect(double ax, double ay, double bx, double by, const double *rect);

#endif
