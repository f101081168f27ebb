/* Transforms: reference-counted, immutable maps of two-dimensional points,
 * in a simple form (scale per axis, whole-unit translation) and a matrix
 * form (3x3, row vectors multiplied from the left). */
#ifndef QN_TRANSFORM_H
#define QN_TRANSFORM_H

#include "qn_objects.h"

QN_BEGIN_DECLS

QN_API VOhandle VOxfStCreate(double scale, double tx, double ty);
QN_API VOhandle VOxfSxytCreate(double sx, double sy, double tx, double ty);
QN_API VOhandle VOxfMatCreateD(const double *m);
QN_API VOhandle VOxfMatCreate(const float *m);
QN_API VOhandle VOxfRotCreate(double angle, double cx, double cy);
QN_API VOhandle VOxfCatCreate(VOhandle a, VOhandle b);
/* The inverse, or 0 (no message) for a singular matrix or a simple
 * transform with a zero scale. */
QN_API VOhandle VOxfInvCreate(VOhandle a);
QN_API VOhandle VOxfReference(VOhandle xf);
QN_API void VOxfDereference(VOhandle xf);
QN_API int32_t VOxfRefCount(VOhandle xf);
QN_API int32_t VOxfValid(VOhandle h);
QN_API int32_t VOxfStatistic(int32_t code);
QN_API int32_t VOxfPoint(VOhandle xf, double *p);
QN_API void VOxfDpPoint(VOhandle xf, double *x, double *y);
QN_API void VOxfDrPoint(VOhandle xf, double *x, double *y);
QN_API double VOxfScale(VOhandle xf);
QN_API void VOxfScaleXY(VOhandle xf, double *sx, double *sy);
QN_API void VOxfMatGet(VOhandle xf, float *m);
QN_API void VOxfMatGetD(VOhandle xf, double *m);
QN_API void VOxfDump(VOhandle xf);
QN_API int32_t VOxfSave(VOhandle xf, VOhandle stream);
QN_API VOhandle VOxfRetrieve(VOhandle stream);

QN_END_DECLS

#endif
