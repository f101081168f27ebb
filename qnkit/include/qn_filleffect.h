/* Fill effects (type 43): how a filled area is painted beyond a plain
 * colour, shared by reference between the filled shapes. The object
 * layer's fill-and-outline drawing turns the effect of an attribute record
 * into a device fill effect around each fill (VOfeDriver). */
#ifndef QN_FILLEFFECT_H
#define QN_FILLEFFECT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* What VOfeDriver hands the device with the style (GRfilleffect). */
typedef struct VOfeRequest {
    int32_t fore;       /* device colour index, -1 = none */
    int32_t back;       /* device colour index, -1 = none */
    intptr_t argument;  /* the caller's argument: the shape's screen box */
    uint16_t bands;     /* bands of a banded style (101..126) */
} VOfeRequest;

QN_API VOhandle VOfeCreate(void);
QN_API int32_t VOfeStatistic(int32_t which);
QN_API VOhandle VOfeReference(VOhandle fe);
QN_API void VOfeDereference(VOhandle fe);
QN_API int32_t VOfeRefCount(VOhandle fe);
QN_API VOhandle VOfeClone(VOhandle fe);
QN_API int32_t VOfeValid(VOhandle h);
QN_API int32_t VOfeSave(VOhandle fe, VOhandle stream);
QN_API VOhandle VOfeRetrieve(VOhandle stream);
QN_API int32_t VOfeTraverse(VOhandle fe, VOtraverseFn fn, intptr_t arg);

/* Colours: 0 = the shape's colour, -1 = none; held by reference. */
QN_API void VOfeSetForeColor(VOhandle fe, VOhandle color);
QN_API void VOfeSetBackColor(VOhandle fe, VOhandle color);
QN_API VOhandle VOfeGetForeColor(VOhandle fe);
QN_API VOhandle VOfeGetBackColor(VOhandle fe);
/* A banded style (101..126) without bands gets 64. */
QN_API void VOfeSetStyle(VOhandle fe, int32_t style);
QN_API int32_t VOfeGetStyle(VOhandle fe);
/* 0 is ignored while the style is banded. */
QN_API void VOfeSetBands(VOhandle fe, int32_t bands);
QN_API int32_t VOfeGetBands(VOhandle fe);

/* Starts the device fill effect of attr's fill effect for one fill, the
 * argument being the shape's screen box; a null attr ends it. The
 * device's answer (0 when it has no fill effect). */
QN_API int32_t VOfeDriver(const VOattr *attr, intptr_t argument);

QN_END_DECLS

#endif
