/* The record of the stacked multi-panel composite formatter (stacked.cpp),
 * shared with its tests. */
#ifndef QN_FORMATTERS_STACKED_INTERNAL_H
#define QN_FORMATTERS_STACKED_INTERNAL_H

#include <cstdint>

#include "qn_axis.h"
#include "qn_graphrec.h"

inline constexpr int32_t SK_MAX_PANELS = 16;

struct StackedRecord {
    QN_DATAGROUP *dg;          // the expanded group
    QN_DATAGROUP *legend;      // the legend child, or null
    int32_t nvars, panels;
    double legendBox[4], outer[4], titleBox[4], valueBox[4], timeBox[4];
    QN_DATAGROUP *panel[SK_MAX_PANELS];
    const char *name;
    char *title, *valueLabel, *timeLabel;
    VUax *axes[SK_MAX_PANELS][2];
    uint8_t catchUp;
    int32_t holderCount;
    double *holders;
    VIaccessFunction *fns;
    void **args;
    const struct StackedType *type;
};

#endif
