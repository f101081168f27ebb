/* Screens (VOsc family, type 19): one open output device seen as an
 * object, holding its viewports in stacking order (first = back-most), the
 * colours current while it is current, its location object and the layer
 * and level-of-detail masks. One screen is current at a time; viewports,
 * colours and evaluation act on it. */
#ifndef QN_SCREEN_H
#define QN_SCREEN_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* The attributes: a device attribute list in place (code, values..., 0)
 * or the word 1 followed by a pointer to one. */
QN_API VOhandle VOscOpenClutSet(const char *name, const char *colorTableFile, ...);
QN_API VOhandle VOscOpenClut(const char *name, const char *colorTableFile);
QN_API VOhandle VOscOpenSet(const char *name, ...);
QN_API VOhandle VOscOpen(const char *name);
QN_API void VOscClose(void);
/* Closes the given screen (the destroy slot of the type). */
QN_API void VOscDestroy(VOhandle screen);
QN_API void VOscCleanup(void);
QN_API int32_t VOscValid(VOhandle h);

QN_API VOhandle VOscSelect(VOhandle screen);
QN_API VOhandle VOscCurrent(void);
QN_API VOhandle VOscDevnumToScreen(int32_t devnum);

QN_API void VOscVpAdd(VOhandle vp);
QN_API void VOscVpDelete(VOhandle vp);
QN_API void VOscVpFront(VOhandle vp);
QN_API void VOscVpBack(VOhandle vp);
QN_API VOhandle VOscVpFirst(void);
QN_API VOhandle VOscVpNext(VOhandle vp);
QN_API VOhandle VOscVpPrior(VOhandle vp);
QN_API VOhandle VOscVpFind(const double *p);
QN_API VOhandle VOscGetVp(VOhandle screen, const double *p);
QN_API int32_t VOscVpVersion(int32_t bump);
QN_API VOhandle VOscVpDeque(void);

QN_API VOhandle VOscForecolor(VOhandle color);
QN_API VOhandle VOscBackcolor(VOhandle color);
QN_API VOhandle VOscDefForecolor(VOhandle color);
QN_API VOhandle VOscDefBackcolor(VOhandle color);

QN_API void VOscDraw(void);
QN_API void VOscRedraw(double *rect);
QN_API void VOscReset(void);
QN_API void VOscPrStart(void);
QN_API void VOscPrEnd(void);

QN_API double *VOscSize(void);
QN_API void VOscNdcToSc(const VUfloat_pt *ndc, double *out);
QN_API double *VOscScToNdc(const double *p, VUfloat_pt *out);

QN_API VOhandle VOscLocate(void);
QN_API void VOscUnlocate(VOhandle location);
QN_API void VOscOpenPoll(void);
QN_API void VOscClosePoll(void);
QN_API VOhandle VOscPoll(void);
QN_API VOhandle VOscLoSet(const double *p);
QN_API VOhandle VOscWinEventMask(uint32_t mask, uint32_t argument);
QN_API VOhandle VOscWinEventPoll(int32_t wait);
QN_API void VOscPurgeEvents(void);
QN_API VOhandle VOscLocationObject(VOhandle screen);

QN_API const char *VOscDeviceName(VOhandle screen);
QN_API int32_t VOscGetRunType(VOhandle screen);
QN_API void VOscSetRunType(VOhandle screen, int32_t value);
QN_API int32_t VOscGetState(VOhandle screen, int32_t *out);
QN_API int32_t VOscSetState(VOhandle screen, int32_t state);
QN_API void VOscSetLayerMask(VOhandle screen, uint32_t mask);
QN_API uint32_t VOscGetLayerMask(VOhandle screen);
QN_API uint32_t VOscGetCurrentLayerMask(void);
QN_API void VOscSetPriorityMask(VOhandle screen, int32_t level);
QN_API int32_t VOscGetPriorityMask(VOhandle screen);
QN_API int32_t VOscGetCurrentPriorityMask(void);

QN_END_DECLS

#endif
