/* Object utilities (VOu family): the visibility test by layer, priority and
 * level of detail, tests for dynamic content, the name slot and the search
 * by name, move points and moving, the search by area, the cache of
 * drawings loaded from view files, conversions of older dynamics, the
 * building of a stroke-font character from line and polygon objects, and
 * the draw-information record of one drawing step. They work on objects of
 * any type through the generic operations and the service seams. */
#ifndef QN_OBJUTIL_H
#define QN_OBJUTIL_H

#include "qn_objects.h"

QN_BEGIN_DECLS

QN_API int32_t VOuIsVisible(VOhandle ob);
QN_API int32_t VOuIsDynamic(VOhandle ob);
QN_API int32_t VOuHasColorDynamics(VOhandle ob);
QN_API void VOuClearDgData(VOhandle ob);

/* The name slot "V_nameslot". */
QN_API const char *VOuObGetNameSlot(VOhandle ob);
QN_API int32_t VOuObSetNameSlot(VOhandle ob, const char *name);
QN_API int32_t VOuObDeleteNameSlot(VOhandle ob);
/* Adds every object reachable from ob with this name and type (0 any) to
 * result, each once; returns the size of result. */
QN_API int32_t VOuObMatchNameSlots(VOhandle ob, int32_t type, const char *name, VOhandle result);

/* point: two doubles, left unchanged for an object without points. */
QN_API void VOuGetMovePt(VOhandle ob, double *point);
/* mode 'a': (x, y) is where the move point goes; otherwise an offset. */
QN_API void VOuObMove(VOhandle ob, int32_t mode, double x, double y);

/* A new object deque of the objects of a deque or drawing whose box under
 * xf meets rect (four doubles). */
QN_API VOhandle VOuGetInList(VOhandle container, VOhandle xf, const double *rect);

QN_API VOhandle VOuDrRetrieve(const char *name);
QN_API void VOuDeleteDynamics(VOhandle drawing);
QN_API void VOuDrListClear(void);

QN_API VOhandle VOuDySdConvert(VOhandle drawing, VOhandle table, VOhandle *result);
QN_API int32_t VOuDyCoConvert(VOhandle ob);

/* origin: two doubles. */
QN_API VOhandle VOuCreateVTextChar(const char *fontName, int32_t character, const double *origin,
                                   double scale, const VOattr *attr);

/* The draw-information record. Boxes are four doubles x1, y1, x2, y2. */
typedef struct VOuDrawInfo {
    int32_t fore;           /* device colour indexes */
    int32_t back;
    double box[4];          /* the two points, sorted */
    double xbox[4];         /* the same under the context's transform */
    double clip[4];
    double **obscure;
    double visible[4];      /* xbox cut to clip */
    VOhandle xf;            /* referenced */
    intptr_t raster;        /* stored by the user; freed with the record */
    VOhandle viewport;
} VOuDrawInfo;

QN_API VOuDrawInfo *VOuDICreate(VOhandle p1, VOhandle p2, const VOevalCtx *ctx, VOhandle ob,
                                VOhandle defaultFore, VOhandle defaultBack);
QN_API int32_t VOuDIFree(VOuDrawInfo *di);
QN_API VOuDrawInfo *VOuDIGetLast(void);
QN_API void VOuDISetLast(VOuDrawInfo *di);

QN_END_DECLS

#endif
