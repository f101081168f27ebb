/* What the moving drawing (movedrawing.cpp) shows to its own tests: the
 * sub-drawing a set-up group draws, whose angle and scale the data set. */
#ifndef QN_FORMATTERS_MOVEDRAWING_INTERNAL_H
#define QN_FORMATTERS_MOVEDRAWING_INTERNAL_H

#include "qn_formatter.h"

/* The group's sub-drawing, 0 before its first context draw or without a
 * record. */
VOhandle vd_movedrawing_subdrawing(QN_DATAGROUP *dg);

#endif
