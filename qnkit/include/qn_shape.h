/* What every graphical object type shares: the version word of the view
 * stream on which the types' Save and Retrieve gate their fields. The types
 * themselves have headers of their own (qn_point.h, qn_line.h,
 * qn_filleffect.h ...). */
#ifndef QN_SHAPE_H
#define QN_SHAPE_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* The internal version of the view stream being read or written; 0 outside
 * a save or restore and during ordinary saves, which then count as the
 * stream's own version (the current one unless its writer chose another). */
QN_API extern int32_t M_svstversion;

QN_END_DECLS

#endif
