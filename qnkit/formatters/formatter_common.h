/* What the graph display formatters of this folder share: the glue of
 * every formatter (exception-proof method wrappers, takedata, the common
 * record head's clean-up and access arrays, the layout callback, the common
 * queries, the graph-name registration), the dial family's setup skeleton
 * over DialBase and the drawing parts of the round dials. Implemented in
 * formatter_common.cpp. */
#ifndef QN_FORMATTERS_FORMATTER_COMMON_H
#define QN_FORMATTERS_FORMATTER_COMMON_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "qn_axis.h"
#include "qn_formatter.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_memory.h"
#include "qn_vardesc.h"

/* ---- The glue of every formatter ----
 * The templates take any private record whose common fields carry the
 * usual names: head (SAVED_DATA, head.dg the expanded group), layout,
 * fns and args. */

/* f(a...) as the method's result, or 0 when it throws: the body of the
 * extern "C" method wrappers, which never let an exception out. */
template <typename F, typename... A> int32_t fmt_guard(F &&f, A &&...a) noexcept
{
    try {
        return static_cast<int32_t>(f(std::forward<A>(a)...));
    } catch (...) {
        return 0;
    }
}

/* The cleanup method: release(record as R) when a record is given, never
 * letting an exception out; always 0. */
template <typename R> int32_t fmt_cleanup(void (*release)(R *), void *record) noexcept
{
    try {
        if (record)
            release(static_cast<R *>(record));
    } catch (...) {
    }
    return 0;
}

/* The takedata method: 1 when VUbfGetUndispData(exp, the group's history
 * buffer, fns, args) gave an iteration; 0 when not or when it throws. */
int32_t fmt_takedata(QN_DATAGROUP *dg, QN_DATAGROUP *exp, VIaccessFunction *fns, void **args) noexcept;

/* The same over a record's expanded group and access arrays; 0 without a
 * record. */
template <typename R> int32_t fmt_takedata(QN_DATAGROUP *dg, const R *r) noexcept
{
    return r ? fmt_takedata(dg, r->head.dg, r->fns, r->args) : 0;
}

/* Frees what the common head owns: sweeps the head, deletes the expanded
 * group, frees the layout and both access arrays (each when present) and
 * clears the fields. The type's cleanup frees its own fields and the
 * record itself. */
void fmt_release_head(SAVED_DATA &head, VXld *&layout, VIaccessFunction *&fns, void **&args);
template <typename R> void fmt_release(R &r) { fmt_release_head(r.head, r.layout, r.fns, r.args); }

/* Gives the group a history buffer for the expanded group exp, or resets
 * the one it has when it does not validate against exp. */
void fmt_buffer(QN_DATAGROUP *dg, QN_DATAGROUP *exp);

/* The access-function and argument arrays of the expanded group, one word
 * per variable in variable order from VGvdaccess, through VUmalloc. */
void fmt_access(QN_DATAGROUP *exp, VIaccessFunction *&fns, void **&args);

/* A VOgGenericDraw callback running VXlddisplay(expanded group, layout)
 * of the record R it is given. */
template <typename R> void fmt_layout_cb(void *arg)
{
    R *r = static_cast<R *>(arg);
    VXlddisplay(r->head.dg, r->layout);
}

/* The access arrays from the head's variable digests: room words each
 * through VUmalloc (room >= n), the first n filled with each digest's
 * access function and argument block (shared with the digest, which owns
 * the block); null entries when the head holds no digests. */
void fmt_access_digests(const SAVED_DATA &head, int32_t n, int32_t room, VIaccessFunction *&fns, void **&args);

/* Selects the device the record was set up for when it is open (the
 * drawing methods run on it). */
template <typename R> void fmt_select(const R *r)
{
    if (r->head.devnum >= 0)
        GRselect(r->head.devnum);
}

/* Fills the rectangle between two corners in colour. */
void fmt_fill_rect(double xa, double ya, double xb, double yb, int32_t color);

/* The clipping byte of query 5: 1 when the group's method table has a
 * setup method. */
uint8_t fmt_clipping(const QN_DATAGROUP *dg);

/* The queries answered alike from the common head: 0 (V_Q_DATABOX) the
 * data box, 1 (V_Q_SLOTSIZE) the slot size, 5 (V_Q_CLIPPING) the clipping
 * byte, each written to out when out is given, giving 1; -1 for every
 * other flag, which the caller answers itself. */
int32_t fmt_common_query(const QN_DATAGROUP *dg, const SAVED_DATA &head, int32_t flag, void *out);

/* The group's outline frame (VGdgframe) one pixel inside area, in the
 * background colour back where the frame colour is -2, bevelled through
 * VOgGenericDraw over area. */
void fmt_outline(QN_DATAGROUP *exp, const double area[4], int32_t back, const double *clip, double **obscured);

/* Gives the axis the label function, label colour and label font of the
 * tick-label descriptor, each where the descriptor sets it. */
void fmt_axis_labels(VUax *ax, const VItld *tld);

/* Enters a formatter word under its name in the graph-name table, so the
 * display-format table's entry for it is linked; true, for a load-time
 * initialiser. The table form takes rows with name and word fields. */
bool fmt_register(const char *name, const void *word);
struct FmtWord {
    const char *name;
    const void *word;
};
bool fmt_register(std::initializer_list<FmtWord> words);
template <typename T, size_t N> bool fmt_register(const T (&types)[N])
{
    for (const T &t : types)
        fmt_register(t.name, t.word);
    return true;
}

/* The row of a type table (rows with a word field, the VDbuilder the row
 * stands for) whose builder the group is bound to, or null. */
template <typename T, size_t N> const T *fmt_type_of(QN_DATAGROUP *dg, const T (&types)[N])
{
    const intptr_t bound = VGdgdf(dg);
    for (const T &t : types)
        if (bound && bound == reinterpret_cast<intptr_t>(*t.word))
            return &t;
    return nullptr;
}

/* Removes the group's private record through VItempremove (which runs the
 * cleanup method and detaches it), when it has one. Always 0, for
 * `return fmt_remove(dg);` when a setup fails after the record is attached. */
int32_t fmt_remove(QN_DATAGROUP *dg);

/* Fills the method table: table when given, else own; gives the one filled. */
VDformatter *fmt_methods(VDformatter *table, VDformatter *own, const VDformatter &methods);

/* ---- The dial family: setup skeleton over DialBase ---- */

/* The fields every record of the family starts with. */
struct DialBase {
    SAVED_DATA head;            /* common head; head.dg is the expanded group */
    double box[4];              /* the drawing box: the group's screen viewport */
    VIaccessFunction *fns;      /* one per variable, shared with the digests */
    void **args;
    VXld *layout;
};

/* A zeroed record of `size` bytes (size >= sizeof(DialBase))
 * holding the expanded copy of the group, guarded by `limits`. Null when
 * the copy fails or the guard refuses; then nothing is kept (the copy is
 * deleted, the record freed) and the cleanup method is not run. Any
 * private record the group still holds from an earlier setup is removed
 * first. */
DialBase *vd_dial_alloc(QN_DATAGROUP *dg, const VDlimits *limits, size_t size);

/* Fill the common head from the expanded group (VXssdextract). */
void vd_dial_head(DialBase *r);

/* Register the record as the group's private record (VPdgdfdata). */
void vd_dial_register(QN_DATAGROUP *dg, DialBase *r);

/* Give the group a history buffer for the expanded group, or reset the
 * one it has when it does not validate. */
void vd_dial_buffer(QN_DATAGROUP *dg, DialBase *r);

/* The access-function and argument arrays, one word per variable of
 * the expanded group, in variable order: each variable digest's access
 * function and argument block (shared with the digest, which owns the
 * block), or the expanded descriptor's when the head holds no digest
 * for it. Run after vd_dial_head. */
void vd_dial_access(DialBase *r);

/* The drawing box (the expanded group's screen viewport) into r->box. */
void vd_dial_box(DialBase *r);

/* Drawing box, tick-label expansion, the layout made with `code` and set
 * up under `typeName`, then data box (layout query 1) and slot size
 * (query 2) into the head. 1 when it fits; else removes the record
 * (fmt_remove) and gives 0. */
int32_t vd_dial_layout(QN_DATAGROUP *dg, DialBase *r, int32_t code, const char *typeName);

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

/* ---- More of the family's helpers ---- */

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

/* ---- Drawing parts of the round dials (knob, fader, fan, face, history
 * dial, analog clock) on top of the skeleton ---- */

/* The clip box and obscuring list of the pass being drawn. */
struct DpPass {
    const double *clip;
    double **obscured;
};

/* A round face of radius around (x, y): filled in `fill`, outlined in the
 * lighter shade of the data-background colour, with the arc from 225
 * degrees over 180 degrees in its darker shade. */
void dp_shade(DialBase *r, double x, double y, int32_t radius, int32_t fill, const DpPass &p);

/* A filled circle (filled != 0) or outline of radius around (x, y), in the
 * current colour. */
void dp_circle(double x, double y, int32_t radius, int32_t filled, const DpPass &p);

/* The line (x1, y1)-(x2, y2) with GRmove_and_vector through VOgGenericDraw
 * over the drawing box, in the current colour. */
void dp_line(DialBase *r, double x1, double y1, double x2, double y2, const DpPass &p);

/* A hand two pixels wide from (cx + ax, cy + ay) to (cx + bx, cy + by):
 * the line, then the line moved one pixel left, or down where the hand
 * lies nearer the horizontal. */
void dp_hand(DialBase *r, double cx, double cy, double ax, double ay, double bx, double by, const DpPass &p);

/* Draws value formatted by the label descriptor at (x, y) with the
 * justification, through VOgGenericDraw. Nothing without a descriptor. */
void dp_label(DialBase *r, double x, double y, double value, VItld *tld, int32_t justification, const DpPass &p);

/* The time label of iteration count `count` at point, in colour. */
void dp_time_label(DialBase *r, const double *point, int32_t count, VItld *tld, int32_t colour, const DpPass &p);

/* Tick marks of td along the arc of radius around (x, y) from start
 * degrees (VXarctics) through VOgGenericDraw, in the current colour. */
void dp_arctics(DialBase *r, int32_t start, int32_t radius, double x, double y, int32_t clockwise, int32_t inward,
                int32_t length, VItd *td, const DpPass &p);

/* The colour index of variable v for normalised value s (0 for -1). */
int32_t dp_color(const DialBase *r, int32_t v, int32_t s);

/* The variable has colour thresholds. */
bool dp_has_thresholds(const DialBase *r, int32_t v);

/* Normalised and raw value of variable v at element (i2, i1); -1 and 0
 * when the element is missing. */
int16_t dp_norm(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1);
double dp_raw(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1);

/* Variable count and the first variable's dimensions from the digests
 * (at least 1 each, so a cell grid is never empty or negative). */
int32_t dp_nvars(const DialBase *r);
int32_t dp_dim1(const DialBase *r);
int32_t dp_dim2(const DialBase *r);

/* Background and data-background colours of the digest, the expanded
 * group's frame colour. */
int32_t dp_back(const DialBase *r);
int32_t dp_frame(const DialBase *r);

/* The first variable's value tick-label descriptor and its tick
 * descriptor in the expanded group, the time axis's tick-label
 * descriptor; null where missing. */
VItld *dp_value_tld(const DialBase *r);
VItd *dp_value_td(const DialBase *r);
VItld *dp_time_tld(const DialBase *r);

/* GRch_size(1, 1), then the size of " " into w and h. */
void dp_space(double *w, double *h);

/* A zeroed array of n items of size bytes through VUmalloc (n at least 1);
 * null when the size would overflow. */
void *dp_array(int64_t n, size_t size);

/* Frees p through VUfree when present and clears it. */
template <typename T> void dp_free(T *&p)
{
    if (p)
        VUfree(p);
    p = nullptr;
}

/* The context through VXlddisplay, and the group's context mask. */
void dp_context(DialBase *r, const DpPass &p);
uint32_t dp_context_flags(const DialBase *r, uint32_t mask);


/* ---- Per-element arrays of the grid formatters ---- */

/* A zeroed array of n items of size bytes through VUmalloc, or null when
 * n is below 1 or n x size (in 64-bit arithmetic) exceeds the bound of
 * one per-element array (256 MiB), so that a grid too large for memory
 * fails its setup instead of ending the process. */
void *fmt_element_array(int64_t n, size_t size);
inline constexpr uint64_t FMT_ELEMENT_ARRAY_MAX = 256ull << 20;

/* ---- Nesting of graphs that draw views inside views ---- */

/* Views shown by drawing graphs and moving drawings that are being set up
 * or drawn right now, enclosing one another: a view that shows itself
 * (directly or through others) would otherwise load and draw itself until
 * the stack runs out. One count serves every graph type that shows a view. */
int32_t fmt_view_depth();
struct FmtViewScope {
    FmtViewScope();
    ~FmtViewScope();
    FmtViewScope(const FmtViewScope &) = delete;
    FmtViewScope &operator=(const FmtViewScope &) = delete;
};

#endif
