/* Screens as the application sees them (Tsc family): opening a screen by
 * device name and colour-table file, with the numbering of further devices
 * of a type, the current screen, closing a screen with its drawports, and
 * the draw, erase, redraw, flush, reset and print requests over every
 * drawport of a screen. A screen handle 0 means the current screen where a
 * function takes one. */
#ifndef QN_TSCREEN_H
#define QN_TSCREEN_H

#include "qn_types.h"
#include "qn_drawport.h"

QN_BEGIN_DECLS

/* Handed to the device with V_ONDRAW_TARGET (the drivers ignore it). */
typedef int32_t (*TscOnDrawFn)(void *data);

/* Status of the last open (TscOpenError). */
enum {
    TSC_OPEN_OK = 0,
    TSC_OPEN_INVALID_DEVICE = 1,
    TSC_OPEN_NO_COLOR_TABLE = 2,
    TSC_OPEN_FAILED = 3,
    TSC_OPEN_TABLE_FULL = 4
};

/* device null: QNDEVICE, else "X"; colorTable null: QNCOLORTABLE. The
 * screen opened (made current), or 0. */
QN_API VOhandle TscOpen(const char *device, const char *colorTable);
/* The attributes are a device attribute list in place: code, values ...,
 * ending with 0. */
QN_API VOhandle TscOpenSet(const char *device, const char *colorTable, ...);
QN_API int32_t TscOpenError(void);
QN_API VOhandle TscOpenWindow(const char *device, intptr_t window, const char *colorTable);
QN_API VOhandle TscOpenRemoteWindow(const char *device, intptr_t remote, intptr_t window,
                                    const char *colorTable);

/* Closes the screen and destroys its drawports; 0 for screen 0. */
QN_API int32_t TscClose(VOhandle screen);
QN_API int32_t TscCloseCurrentScreen(void);
/* The previously current screen; 0 only returns the current one. */
QN_API VOhandle TscSetCurrentScreen(VOhandle screen);

/* Areas are four doubles x1, y1, x2, y2 in screen units, or null. */
QN_API int32_t TscErase(VOhandle screen);
QN_API int32_t TscDrawBackground(VOhandle screen, const double *area);
QN_API int32_t TscDraw(VOhandle screen, const double *area);
QN_API int32_t TscDrawNext(VOhandle screen);
QN_API int32_t TscRedraw(VOhandle screen, const double *area);
QN_API int32_t TscReset(VOhandle screen);
QN_API int32_t TscFlush(VOhandle screen);
QN_API int32_t TscFlushCurrentScreen(void);
/* The drawport of the front-most viewport holding the screen point. */
QN_API DRAWPORT *TscFindDrawport(VOhandle screen, const double *point);
/* Colours 0 and -2 (and -1 for the back colour) only query. */
QN_API VOhandle TscDefForecolor(VOhandle screen, VOhandle color);
QN_API VOhandle TscDefBackcolor(VOhandle screen, VOhandle color);
QN_API int32_t TscOnDraw(VOhandle screen, TscOnDrawFn callback, void *data);

/* Printing: the caller makes the printing screen current first. */
QN_API int32_t TscPrintStart(VOhandle screen, intptr_t argument);
QN_API int32_t TscPrintEnd(VOhandle screen);
/* A device attribute list in place: code, values ..., 0. */
QN_API intptr_t TscPrintSet(intptr_t first, ...);

/* Older names. */
QN_API VOhandle TOpenScreen(const char *device, const char *colorTable);
QN_API int32_t TCloseScreen(void);
QN_API VOhandle TActiveScreen(VOhandle screen);
QN_API int32_t TFlushScreen(void);

QN_END_DECLS

#endif
