/* Declarations shared by the evaluation of dynamic objects (dyeval.cpp)
 * and the repair list (repair.cpp): the look into the repair list that
 * the tests and the evaluation use. The exported functions of both files
 * are declared in qn_dynamic.h. */
#ifndef QN_DYEVAL_INTERNAL_H
#define QN_DYEVAL_INTERNAL_H

#include <cstdint>
#include "qn_dynamic.h"
#include "dynamic_internal.h"

/* The number of regions in the repair list (merged ones included). */
int32_t dy_repair_count();
/* The number of regions the list has room for (0 before the first). */
int32_t dy_repair_capacity();
/* Region i (0-based): its box and object into the outs (each may be
 * null); answers 1 for an active region, 0 for a merged one and -1 when
 * there is no region i. */
int32_t dy_repair_region(int32_t i, double *box, VOhandle *ob);

/* What the update pass (dywalk.cpp) found of the objects it is about to
 * visit, in the order the pass evaluates them: each object's dynamic
 * object (its handle dyn and record d, both 0 when it has none) and its
 * state in it. The evaluation's dispatch takes the next one when it names
 * the object it is dispatching and the serials still are those the answers
 * were found under (links, slot answers and key names unchanged: the look
 * up would find the same), instead of looking them up again. An entry with
 * ob 0 stands for an object whose evaluation does not reach the dynamics
 * and is passed over. */
struct DyHint {
    DyObject *d;
    DyState *st;
    VOhandle ob;
    VOhandle dyn;
};
struct DyHints {
    const DyHint *next;
    const DyHint *end;
    uint32_t links, slots, names;
};
/* The hints of the pass under way (next == end: none). */
extern DyHints dy_hints;

#endif
