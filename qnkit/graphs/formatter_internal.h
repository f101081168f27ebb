/* Inside the formatter binding: the seams through which the dispatch
 * reaches the tick-label defaults and the value lookups (filled by their
 * families when they land; a null seam is skipped), the preview sampler
 * and its slot, and the installer of the graph records' formatter seams. */
#ifndef QN_GRAPHS_FORMATTER_INTERNAL_H
#define QN_GRAPHS_FORMATTER_INTERNAL_H

#include <cstdint>

#include "qn_formatter.h"

struct VFhooks {
    /* 1 when the axis's tick-label function is the default one. */
    int32_t (*hasDefLabel)(QN_DATAGROUP *dg, int32_t axis);
    /* Gives the axis a new tick descriptor over low..high with the default
     * labels. */
    void (*defLabel)(QN_DATAGROUP *dg, int32_t axis, double low, double high);
    /* The data value of a normalised value over low..high. */
    double (*dblOfVal)(int32_t n, double low, double high);
};

extern VFhooks VF_hooks;

/* Fills the formatter seams of the graph records (VG_hooks) with the
 * binding's functions. Run once when the library loads; tests that clear
 * VG_hooks run it again. */
void vf_install();

/* The argument block of the preview sampler. */
struct VFpreviewBlock {
    int32_t variable;   /* number of the variable in its group, from 1 */
    int32_t position;   /* index into the sample table, 0..47 */
    double low, high;   /* the variable's data range */
};

/* The preview sampler: a value-access function over the 48 sample values,
 * driven by the current preview slot. */
intptr_t vf_preview_sample(void *block, int32_t i, int32_t j, int32_t k);

/* The preview slot (the iteration the preview draws) and the sample table. */
extern int32_t vf_preview_slot;
constexpr int32_t VF_PREVIEW_SAMPLES = 48;
extern const int16_t vf_preview_table[VF_PREVIEW_SAMPLES];

#endif
