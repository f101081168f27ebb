/* Declarations shared by the view functions (viewapi.cpp) and the merging
 * of data sources (dsmerge.cpp). */
#ifndef QN_VIEWAPI_INTERNAL_H
#define QN_VIEWAPI_INTERNAL_H

#include <cstdint>

#include "qn_datarec.h"

/* True for a live view. A null view is false quietly; a wrong check code
 * is reported (severe, code 4) with message under routine. */
bool va_view_ok(VIEW *view, const char *routine, const char *message);

#endif
