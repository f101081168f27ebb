/* The slider and scroll-bar classes (VNslider, VNscrollbar): a bar along
 * one axis whose position sets a numeric variable, shown as a filled bar
 * (slider) or a page-sized thumb (scroll bar, "Type.flag"). Embedded in a
 * menu, check list or text editor it reports every change to its parent.
 * Built on the support layer (qn_vnx.h). */
#ifndef QN_SLIDER_H
#define QN_SLIDER_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; registered by name when the library loads. */
QN_API extern VNclassFn VNslider;
QN_API extern VNclassFn VNscrollbar;

QN_API VNclass *VNsliderClass(VNclass *table);
QN_API VNclass *VNscrollbarClass(VNclass *table);

/* The methods, shared by both classes. Setup returns 1 or 0; input
 * returns 1, 2 (done), 4 (cancel) or 16 (not handled). */
QN_API int32_t VNsliderSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNsliderDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNsliderUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNsliderInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNsliderTakeData(VOhandle ob);
QN_API void VNsliderDataReset(VOhandle ob);
QN_API void VNsliderUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNsliderCleanup(VOhandle ob);
QN_API void VNsliderFreeData(VOhandle ob);

/* The state of a set-up slider, for callers that show or test it. */
typedef struct VNsliderInfo {
    double minimum, maximum, increment;
    double halfPage;        /* half the page size as a fraction of the track */
    int32_t trackStart;     /* left or bottom edge of the slider box */
    int32_t trackLength;
    int32_t direction;      /* 2 horizontal, 3 vertical */
    int32_t anchor;         /* 1 start, 2 middle, 3 end */
    int32_t scrollBar;
    int32_t sliderShown;
    double lowEdge, highEdge;   /* along the track, last drawn; -1 before */
    const char *digitsFormat;   /* null before setup */
    const char *lastDigits;     /* the digits last shown */
    double sliderBox[4];        /* the track's screen box */
} VNsliderInfo;

/* Fills info from a set-up slider; 0 when ob is none. */
QN_API int32_t VNsliderGetInfo(VOhandle ob, VNsliderInfo *info);

QN_END_DECLS

#endif
