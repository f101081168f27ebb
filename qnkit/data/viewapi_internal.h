/* Declarations shared by the view functions (viewapi.cpp) and the merging
 * of data sources (dsmerge.cpp), and the seams through which they reach
 * sub-drawings, which the sub-drawing type fills when it is built. */
#ifndef QN_VIEWAPI_INTERNAL_H
#define QN_VIEWAPI_INTERNAL_H

#include <cstdint>

#include "qn_datarec.h"

/* What the view functions ask of a sub-drawing (object type 21). Null
 * until the sub-drawing type installs them: a sub-drawing then counts as
 * static (mode 0) and as showing no view, so the view's own data side is
 * all that the data walks reach. */
struct VAhooks {
    /* The view the sub-drawing shows, or 0 (the sub-drawing's VOsdViGet). */
    VIEW *(*sdView)(VOhandle subdrawing);
    /* Its dynamic mode: 0 static, 1 dynamic, 2 dynamic with its inner
     * objects reached directly (VOsdGetDynamicFlag). */
    int32_t (*sdDynamicFlag)(VOhandle subdrawing);
};

extern VAhooks VA_hooks;

/* True for a live view. A null view is false quietly; a wrong check code
 * is reported (severe, code 4) with message under routine. */
bool va_view_ok(VIEW *view, const char *routine, const char *message);

#endif
