/* The dial family's shared parts: the setup skeleton that every dial-like
 * formatter runs (allocation with the expanded group, guard, common head,
 * registration, history buffer, access arrays, layout), the clean-up and
 * query they share, the context callback, the face shading and the
 * two-pixel needle. Each type's record starts with a DialBase. */
#ifndef QN_FORMATTERS_DIAL_INTERNAL_H
#define QN_FORMATTERS_DIAL_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "qn_formatter.h"
#include "qn_guard.h"
#include "qn_layout.h"
#include "qn_vardesc.h"

/* The fields every record of the family starts with. */
struct DialBase {
    SAVED_DATA head;            /* common head; head.dg is the expanded group */
    double box[4];              /* the drawing box: the group's screen viewport */
    VIaccessFunction *fns;      /* one per variable, shared with the digests */
    void **args;
    VXld *layout;
};

/* S1 + S2: a zeroed record of `size` bytes (size >= sizeof(DialBase))
 * holding the expanded copy of the group, guarded by `limits`. Null when
 * the copy fails or the guard refuses; then nothing is kept (the copy is
 * deleted, the record freed) and the cleanup method is not run. Any
 * private record the group still holds from an earlier setup is removed
 * first. */
DialBase *vd_dial_alloc(QN_DATAGROUP *dg, const VDlimits *limits, size_t size);

/* S3: fill the common head from the expanded group (VXssdextract). */
void vd_dial_head(DialBase *r);

/* S4: register the record as the group's private record (VPdgdfdata). */
void vd_dial_register(QN_DATAGROUP *dg, DialBase *r);

/* S5: give the group a history buffer for the expanded group, or reset the
 * one it has when it does not validate. */
void vd_dial_buffer(QN_DATAGROUP *dg, DialBase *r);

/* S6: the access-function and argument arrays, one word per variable of
 * the expanded group, in variable order: each variable digest's access
 * function and argument block (shared with the digest, which owns the
 * block), or the expanded descriptor's when the head holds no digest
 * for it. Run after S3. */
void vd_dial_access(DialBase *r);

/* The drawing box (the expanded group's screen viewport) into r->box. */
void vd_dial_box(DialBase *r);

/* S7 + S8: drawing box, tick-label expansion, the layout made with `code`
 * and set up under `typeName`, then data box (layout query 1) and slot
 * size (query 2) into the head. 1 when it fits; else runs S9 and gives 0. */
int32_t vd_dial_layout(QN_DATAGROUP *dg, DialBase *r, int32_t code, const char *typeName);

/* S9: remove the group's private record through VItempremove (which runs
 * the cleanup method and detaches it). Always 0, for `return vd_dial_fail(dg);`. */
int32_t vd_dial_fail(QN_DATAGROUP *dg);

/* The record of a group, or null (no group, no descriptor, no record). */
DialBase *vd_dial_record(QN_DATAGROUP *dg);

/* Frees what DialBase owns: sweeps the head, deletes the expanded group,
 * frees the layout and both arrays (each when present). The type's cleanup
 * frees its own fields, then calls this, then VUfree(record). */
void vd_dial_release(DialBase *r);

/* The family's query: null group 0; without a record every flag but 17
 * gives 0; 0 the data box, 1 the slot size, 5 the clipping byte (1 when
 * the group's method table has a setup method), 17 answers 1 writing
 * nothing; every other flag warns "Unknown query flag. " (1, 4) with
 * `routine` and gives 0. */
int32_t vd_dial_query(QN_DATAGROUP *dg, int32_t flag, void *out, const char *routine);

/* A VOgGenericDraw callback running VXlddisplay(expanded group, layout);
 * its argument is the DialBase. Draw with
 *   VOgGenericDraw(vd_dial_context_cb, r, r->box, clip, obscured). */
void vd_dial_context_cb(void *r);

/* The data-background colour of the digest (head.ddg): the group's
 * data-background colour record's colour, or the background colour when
 * that record is on default; 0 without a digest. */
int32_t vd_dial_databack(const DialBase *r);

/* A needle two pixels wide from centre (cx, cy) to the tip offset (tx, ty),
 * in the current colour, through VOgGenericDraw over r->box. */
void vd_dial_needle(DialBase *r, double cx, double cy, double tx, double ty, const double *clip,
                    double **obscured);

/* ---- Added helpers shared by the family ---- */

/* vd_dial_query with the warning text given: the readout's is
 * "Unknown query flag." where the dials' has a trailing blank. */
int32_t vd_dial_query_msg(QN_DATAGROUP *dg, int32_t flag, void *out, const char *routine,
                          const char *message);

/* The family's takedata: 1 when VUbfGetUndispData(expanded group, the
 * group's buffer, access functions, access arguments) gave an iteration;
 * 0 without a record. */
int32_t vd_dial_takedata(QN_DATAGROUP *dg);

/* Selects the record's device when it is open (drcontext and drdata run
 * on the device the group was set up for). */
void vd_dial_select(const DialBase *r);

/* The element grid of the first variable of the digest: dimension 1 and
 * dimension 2, each at least 1; and their product (cells of the grid). */
void vd_dial_grid(const DialBase *r, int32_t *dim1, int32_t *dim2);
size_t vd_dial_cells(const DialBase *r);

/* Number of variables of the digest (0 without one). */
int32_t vd_dial_nvars(const DialBase *r);

/* The background colour of the digest (0 without one). */
int32_t vd_dial_background(const DialBase *r);

/* The time of the iteration with sequence count `count`, in single
 * precision: (count - 1) x time increment + time start of the digest. */
float vd_dial_time(const DialBase *r, int32_t count);

/* A zeroed array of count elements of `size` bytes through VUmalloc, or
 * null when the size does not fit in memory words (count x size would
 * wrap) or count is 0. */
void *vd_dial_array(size_t count, size_t size);

/* Draws VXnewfmtlabel(point, value, tld, justification) through
 * VOgGenericDraw over box (r->box when null). */
void vd_dial_label(DialBase *r, double x, double y, double value, VItld *tld, int32_t justification,
                   const double *box, const double *clip, double **obscured);

#endif
