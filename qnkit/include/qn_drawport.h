/* Drawports (Tdp family, check code 2730): a drawport shows one VIEW on one
 * screen through a viewport it owns, in one of three modes (plain, stretch,
 * fixed scale), and issues the evaluation passes that draw, update, erase
 * and redraw the view's drawing; also blinking, panning, zooming, resizing
 * and the printer switch of a drawport. The caller owns a drawport from
 * its creation to TdpDestroy. */
#ifndef QN_DRAWPORT_H
#define QN_DRAWPORT_H

#include "qn_types.h"
#include "qn_datarec.h"

QN_BEGIN_DECLS

typedef struct DRAWPORT DRAWPORT;

/* Called by TdpEraseRefresh in place of a redraw of a drawport behind the
 * one erased: (that drawport, the erased area in screen units (4 doubles),
 * the drawport's copy of the refresh data). The result is not used. */
typedef int32_t (*TdpRefreshFn)(DRAWPORT *dp, double *area, void *data);

#define TDP_CHECK 2730

/* Drawport modes. */
enum { TDP_PLAIN = 0, TDP_STRETCH = 1, TDP_FIXED_SCALE = 2 };

/* The drawport record. Rectangles are x1, y1, x2, y2. */
struct DRAWPORT {
    DRAWPORT *next;             /* towards older drawports */
    int32_t check;              /* 2730 while valid */
    DRAWPORT *previous;         /* towards newer drawports */
    VIEW *view;                 /* referenced for the drawport's life */
    VOhandle drawing;           /* the view's drawing at creation */
    VOhandle screen;
    VOhandle viewport;          /* owned */
    const char *deviceName;     /* device current at creation (not owned) */
    double inner[4];            /* viewport's inner rectangle, screen units */
    double screenVp[4];         /* virtual coordinates 0..32767 */
    double drawingVp[4];        /* the drawing window shown */
    double drawingScale;        /* the drawing's own scale, 0 when unused */
    int32_t mode;               /* TDP_PLAIN, TDP_STRETCH, TDP_FIXED_SCALE */
    TdpRefreshFn refresh;
    void *refreshData;          /* owned copy */
    uint32_t planeMask;         /* 0: none */
    double savedDrawingVp[4];   /* kept while a fixed-scale drawport prints */
    uint8_t drawInProgress;     /* 1 while TdpDraw runs */
};

/* ---- Creation: the drawport, or 0 ----
 * screen 0 takes a screen on the current device; screenVp (virtual
 * coordinates) null covers the whole screen; drawingVp null derives the
 * window from the screen viewport and the drawing's scale factor. */
QN_API DRAWPORT *TdpCreate(VOhandle screen, VIEW *view, const double *screenVp,
                           const double *drawingVp);
QN_API DRAWPORT *TdpCreateStretch(VOhandle screen, VIEW *view, const double *screenVp,
                                  const double *drawingVp);
QN_API DRAWPORT *TdpCreateFixedScale(VOhandle screen, VIEW *view, const double *screenVp,
                                     const double *drawingVp, int32_t stretch);
QN_API DRAWPORT *TdpSetupDraw(VOhandle screen, VIEW *view, const double *screenVp,
                              const double *drawingVp);
QN_API DRAWPORT *TdpSetupStretch(VOhandle screen, VIEW *view, const double *screenVp,
                                 const double *drawingVp);

/* ---- Passes: 1, or 0 for a null or invalid drawport; all but TdpDraw,
 * TdpFront and TdpBack do nothing (0) unless the drawport is drawn ---- */
QN_API int32_t TdpDraw(DRAWPORT *dp);
QN_API int32_t TdpDrawNext(DRAWPORT *dp);
QN_API int32_t TdpRedrawNext(DRAWPORT *dp);
QN_API int32_t TdpDrawObject(DRAWPORT *dp, VOhandle ob);
QN_API int32_t TdpRedrawObject(DRAWPORT *dp, VOhandle ob);
QN_API int32_t TdpDrawNextObject(DRAWPORT *dp, VOhandle ob);
QN_API int32_t TdpErase(DRAWPORT *dp);
QN_API int32_t TdpEraseObject(DRAWPORT *dp, VOhandle ob);
/* area: screen units, null for the whole viewport. */
QN_API int32_t TdpRedraw(DRAWPORT *dp, const double *area, int32_t withBackground);
/* Leaves the drawn state; returns the drawn flag after the call (0). */
QN_API int32_t TdpDone(DRAWPORT *dp);
QN_API int32_t TdpFront(DRAWPORT *dp);
QN_API int32_t TdpBack(DRAWPORT *dp);
QN_API int32_t TdpEraseRefresh(DRAWPORT *dp);
QN_API int32_t TdpDrawToScreen(DRAWPORT *dp, VOhandle screen, int32_t keepWindow);

/* ---- Accessors: 0 for a null or invalid drawport ---- */
QN_API VOhandle TdpGetScreen(DRAWPORT *dp);
QN_API VOhandle TdpGetVpObject(DRAWPORT *dp);
QN_API VIEW *TdpGetView(DRAWPORT *dp);
QN_API double *TdpGetScreenVp(DRAWPORT *dp);
QN_API double *TdpGetViewport(DRAWPORT *dp);
QN_API double *TdpGetDrawingVp(DRAWPORT *dp);
QN_API double *TdpGetWindow(DRAWPORT *dp);
/* n: 1 drawing, 2 placement, 3 drawing to screen, 4 screen to drawing. */
QN_API VOhandle TdpGetXform(DRAWPORT *dp, int32_t n);
QN_API double TdpGetScale(DRAWPORT *dp);
QN_API int32_t TdpIsDrawn(DRAWPORT *dp);
QN_API double **TdpObsvpGet(DRAWPORT *dp);
/* Stores a new plane mask (0: none); returns the previous one. */
QN_API uint32_t TdpMaskPlanes(DRAWPORT *dp, uint32_t mask);
/* Points are two doubles; out may be in. */
QN_API int32_t TdpWorldToScreen(DRAWPORT *dp, const double *in, double *out);
QN_API int32_t TdpScreenToWorld(DRAWPORT *dp, const double *in, double *out);

/* ---- Lifetime and the list of drawports ---- */
QN_API int32_t TdpDestroy(DRAWPORT *dp);
QN_API int32_t TdpFree(DRAWPORT *dp);
/* Calls fn for every drawport, newest first (fn may destroy the drawport
 * it is given); the first non-zero answer, else 0. */
QN_API int32_t TdpForEachDrawport(int32_t (*fn)(DRAWPORT *dp, void *data), void *data);

/* ---- Blinking ---- */
/* ob 0: the drawport's whole drawing. Whether any object changed. */
QN_API int32_t TdpEnableBlink(DRAWPORT *dp, VOhandle ob, int32_t on);
QN_API int32_t TdpIsBlinkEnabled(DRAWPORT *dp, VOhandle ob);
/* The blink tick: elapsed is the time since the previous tick. */
QN_API void TdpUpdateBlink(int32_t elapsed);

/* Keeps fn and a copy of size bytes of data; 1. */
QN_API int32_t TdpSetRefreshFun(DRAWPORT *dp, TdpRefreshFn fn, void *data, int32_t size);

/* ---- Pan, zoom, resize, printing ---- */
/* Centres the viewport on the drawing point; 1 on success. */
QN_API int32_t TdpPan(DRAWPORT *dp, const double *point);
/* 0 when the factor would leave the scale outside (1/32767, 5.0). */
QN_API int32_t TdpZoom(DRAWPORT *dp, double factor);
/* window null: the whole drawing space; 0 when it is the window shown. */
QN_API int32_t TdpZoomTo(DRAWPORT *dp, const double *window);
/* screenVp null: follow the size of the viewport on its screen. */
QN_API int32_t TdpResize(DRAWPORT *dp, const double *screenVp);
QN_API int32_t TdpPrStart(DRAWPORT *dp, intptr_t unused);
QN_API int32_t TdpPrEnd(DRAWPORT *dp, intptr_t unused);

QN_END_DECLS

#endif
