/* Viewports (VOvp family, type 25): rectangles of a screen that each show
 * one drawing through four transforms (drawing transform, placement,
 * drawing to screen and its inverse), with the obscuring lists of the
 * viewports in front and behind, grid and frame settings; and the
 * evaluation protocol that draws, erases and bounds a drawing through a
 * viewport, with the background, grid and frame passes around it. */
#ifndef QN_VIEWPORT_H
#define QN_VIEWPORT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* Creation: ll and ur are normalised device points (0..1). */
QN_API VOhandle VOvpCreateFromScreen(VOhandle screen, const VUfloat_pt *ll, const VUfloat_pt *ur,
                                     int32_t frame);
QN_API VOhandle VOvpCreate(const char *device, const VUfloat_pt *ll, const VUfloat_pt *ur,
                           int32_t frame);
QN_API VOhandle VOvpDeltaCreate(const char *device, const VUfloat_pt *anchor,
                                const VUfloat_pt *size, int32_t frame);

QN_API void VOvpSetStretch(VOhandle vp, int32_t flag);
QN_API void VOvpSetWholeScreen(VOhandle vp, uint8_t flag);
QN_API void VOvpSetWINDOWS(VOhandle vp, uint8_t flag);

QN_API VOhandle VOvpReference(VOhandle vp);
QN_API void VOvpDereference(VOhandle vp);
QN_API void VOvpDestroy(VOhandle vp);
QN_API int32_t VOvpValid(VOhandle h);
QN_API int32_t VOvpStatistic(int32_t code);

QN_API int32_t VOvpDrAttach(VOhandle vp, VOhandle drawing, VOhandle xf);
QN_API void VOvpDrDetach(VOhandle vp);
QN_API VOhandle VOvpDrGet(VOhandle vp);
QN_API VOhandle VOvpXfGet(VOhandle vp, int32_t n);
QN_API void VOvpXfSet(VOhandle vp, VOhandle xf);
QN_API VOhandle VOvpSelect(VOhandle vp);
QN_API VOhandle VOvpGetScreen(VOhandle vp);
QN_API double *VOvpOutvpGet(VOhandle vp);
QN_API double *VOvpInvpGet(VOhandle vp);
QN_API double *VOvpVvpGet(VOhandle vp);

QN_API double **VOvpObsvpGet(VOhandle vp);
QN_API double **VOvpObdvpGet(VOhandle vp);
QN_API int32_t VOvpPtVisible(VOhandle vp, const double *p);
QN_API int32_t VOvpWcpGet(VOhandle vp, const double *p, double *out);
QN_API void VOvpResize(VOhandle vp, double *box);
QN_API void VOvpChange(VOhandle vp, const VUfloat_pt *ll, const VUfloat_pt *ur);
QN_API void VOvpAutoResize(VOhandle vp, const double *oldBox, const double *newBox);
QN_API void VOvpCenter(VOhandle vp, const double *p);
QN_API int32_t VOvpZoom(VOhandle vp, double factor);

/* (code, value) pairs ended by code 0; values are pointer-sized words. */
QN_API int32_t VOvpSetGrid(VOhandle vp, ...);
/* (code, int32_t *result) pairs ended by code 0. */
QN_API int32_t VOvpGetGrid(VOhandle vp, ...);
QN_API int32_t VOvpGrid(VOhandle vp, int32_t on);
QN_API int32_t VOvpGridSpacing(VOhandle vp);
QN_API void VOvpNearestGridPt(VOhandle vp, const double *p, double *out);
QN_API int32_t VOvpCheckGridSpacing(VOhandle vp);

/* Evaluation. rect is an update box or null; fn a replacement eval
 * operation (a VOevalOp) or null. */
QN_API int32_t VOvpEval(VOhandle vp, int32_t mode, double *rect, VOgenericFn fn);
QN_API int32_t VOvpFastEvalObject(VOhandle vp, VOhandle ob, int32_t mode, double *rect,
                                  VOgenericFn fn, int32_t direct);
QN_API int32_t VOvpEvalObject(VOhandle vp, VOhandle ob, int32_t mode, double *rect,
                              VOgenericFn fn);
QN_API int32_t VOvpEvalExcept(VOhandle vp, int32_t mode, double *rect, VOhandle ob,
                              int32_t how);
QN_API int32_t VOvpDraw(VOhandle vp);
QN_API int32_t VOvpRedrawWithBg(VOhandle vp, double *rect, int32_t bg);
QN_API int32_t VOvpRedraw(VOhandle vp, double *rect);
QN_API int32_t VOvpDrawBackground(VOhandle vp, double *rect);
QN_API int32_t VOvpEraseBg(VOhandle vp);
QN_API int32_t VOvpErase(VOhandle vp);
QN_API int32_t VOvpDrawObject(VOhandle vp, VOhandle ob, VOgenericFn fn);
QN_API int32_t VOvpRedrawObject(VOhandle vp, VOhandle ob, double *rect, VOgenericFn fn);
QN_API int32_t VOvpEraseObject(VOhandle vp, VOhandle ob, VOgenericFn fn);
QN_API void VOvpUpdateVis(VOhandle vp);
QN_API uint8_t VOvpInitialDraw(VOhandle vp, const uint8_t *flag);
QN_API void VOvpDrawGrid(VOhandle vp, double *rect);
QN_API void VOvpDrawBound(VOhandle vp, double *rect);

QN_END_DECLS

#endif
