/* Data lookups of the slot-based graphs: the time slot under a point, the
 * iteration of the history buffer a slot shows, and the sample, value,
 * floor and located value read from it. The formatters of bars, lines and
 * strips answer their V_Q_* queries with these; they change nothing and
 * report nothing (0 means "nothing there"). */
#ifndef QN_LOOKUP_H
#define QN_LOOKUP_H

#include "qn_graphrec.h"
#include "qn_histbuf.h"

QN_BEGIN_DECLS

/* One entry of a pick list: a variable's descriptor and its number in the
 * group's list (from 1). The value routines read the number to pick the
 * variable and the descriptor for its range. */
typedef struct VXpickentry {
    VDP *vdp;
    int32_t number;
} VXpickentry;

/* A pick list, the answer of V_Q_VDPS: a count and up to 64 entries. */
#define VX_PICK_MAX 64
typedef struct VXpicklist {
    int32_t count;
    VXpickentry entries[VX_PICK_MAX];
} VXpicklist;

/* Argument records of the point queries, passed by address as the query's
 * argument word: V_Q_SLOTAT, V_Q_SAMPLE and V_Q_SAMPLEAT take a point;
 * V_Q_VALUE, V_Q_VALUEAT and V_Q_FLOOR a point, a pick entry and a word
 * that is handed on unread. */
typedef struct VXqpoint {
    double x, y;
} VXqpoint;
typedef struct VXqpick {
    double x, y;
    VXpickentry *pick;
    int32_t word;
} VXqpick;

/* ---- Slots under a point: 1 and the slot (from 1), else 0 and -1 ---- */
QN_API int32_t VXgetslot(double x1, double y1, double x2, double y2, double sw, double sh, double px,
                         double py, int32_t *slot);
QN_API int32_t VXgethzslot(double x1, double y1, double x2, double y2, double sw, double sh, double px,
                           double py, int32_t *slot);
QN_API int32_t VXgetvstripslot(double x1, double y1, double x2, double y2, double sw, double sh,
                               int32_t slots, int32_t direction, double px, double py, int32_t *slot);
QN_API int32_t VXgetstepslot(double x1, double y1, double x2, double y2, double sw, double sh, double px,
                             double py, int32_t *slot);
/* Which half of the slot the point lies in: 1 the half before the centre,
 * 2 the half toward the next slot, 3 on the centre. */
QN_API int32_t VXgetslotside(double px, double py, int32_t slot, int32_t sw, double x1);
QN_API int32_t VXgetvslotside(double px, double py, int32_t slot, int32_t sh, int32_t direction, double x1,
                              double y1, double x2, double y2);

/* ---- From slot to iteration (indexes from 1 into the displayed list) ---- */
QN_API int32_t VXgetiter(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, int32_t slot, int32_t *index);
QN_API int32_t VXgetstripiter(int32_t count, int32_t slots, int32_t slot, int32_t side, int32_t *index);
QN_API int32_t VXgetnode(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                         VUbfIteration **out);
QN_API int32_t VXgetstripnode(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                              int32_t slots, double px, double py, VUbfIteration **out);
QN_API int32_t VXgetvstripnode(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                               int32_t direction, int32_t count, int32_t slots, double px, double py,
                               VUbfIteration **out);

/* ---- Values, samples and floors ---- */
QN_API int32_t VXgetvalue(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                          VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXgetstepvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                              double sh, int32_t firstPass, int32_t current, double px, double py,
                              VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXboundingvalue(QN_DATAGROUP *dg, int32_t variable, int32_t firstPass, int32_t current,
                               int32_t slot, int32_t side, double *out);
QN_API int32_t VXgetstripvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                               int32_t slots, double px, double py, VXpickentry *pick, int32_t word,
                               double *out);
QN_API int32_t VXgetvstripvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                int32_t direction, int32_t count, int32_t slots, double px, double py,
                                VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXstripboundingvalue(QN_DATAGROUP *dg, int32_t variable, int32_t count, int32_t slots,
                                    int32_t slot, int32_t side, double *out);
QN_API int32_t VXgetsample(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                           double *out);
QN_API int32_t VXgetlocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                              double sh, int32_t firstPass, int32_t current, double px, double py,
                              double *out);
QN_API int32_t VXgethzlocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                                double sh, int32_t firstPass, int32_t current, double px, double py,
                                double *out);
QN_API int32_t VXgetstripsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                                int32_t slots, double px, double py, double *out);
QN_API int32_t VXgstriplocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                 int32_t count, int32_t slots, double px, double py, double *out);
QN_API int32_t VXgetvstripsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                 int32_t direction, int32_t count, int32_t slots, double px, double py,
                                 double *out);
QN_API int32_t VXgvstriplocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                  int32_t direction, int32_t count, int32_t slots, double px, double py,
                                  double *out);
QN_API int32_t VXgetfloor(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                          VXpickentry *pick, int32_t word, int32_t stacked, double *out);
QN_API int32_t VXgetbarfloor(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                             VXpickentry *pick, int32_t word, int32_t centred, int32_t stacked, double *out);
QN_API int32_t VXglinefillfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                                double sh, int32_t firstPass, int32_t current, double px, double py,
                                VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXgetstripfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                               int32_t slots, double px, double py, VXpickentry *pick, int32_t word,
                               double *out);
QN_API int32_t VXgetvstripfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                int32_t direction, int32_t count, int32_t slots, double px, double py,
                                VXpickentry *pick, int32_t word, double *out);
/* The data value of a normalised value n over low..high. */
QN_API double VXdblofval(int32_t n, double low, double high);

/* ---- Located values (V_Q_VALUEAT): the value of the picked variable's
 * range that the point's height (or width) stands for, when the graph
 * draws the variable there ---- */
QN_API int32_t VXgbarlocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t firstPass,
                            int32_t current, double px, double py, VXpickentry *pick, int32_t word,
                            double *out);
QN_API int32_t VXghzbarlocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                              int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                              int32_t word, double *out);
QN_API int32_t VXgpigbarlocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                               int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                               int32_t word, double *out);
QN_API int32_t VXgcenterbarlocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                                  int32_t firstPass, int32_t current, int32_t centre, double px, double py,
                                  VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXgpointslocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t half,
                               int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                               int32_t word, double *out);
QN_API int32_t VXglinelocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t firstPass,
                             int32_t current, double px, double py, VXpickentry *pick, int32_t word,
                             double *out);
QN_API int32_t VXglinefilllocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                                 double sh, int32_t firstPass, int32_t current, double px, double py,
                                 VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXghilolocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t firstPass,
                             int32_t current, double px, double py, VXpickentry *pick, int32_t word,
                             double *out);
QN_API int32_t VXgstriplocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                              int32_t slots, double px, double py, VXpickentry *pick, int32_t word,
                              double *out);
QN_API int32_t VXgvstriplocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                               int32_t direction, int32_t count, int32_t slots, double px, double py,
                               VXpickentry *pick, int32_t word, double *out);

QN_END_DECLS

#endif
