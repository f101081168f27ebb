/* Declarations shared by the drawport files (drawport.cpp, dpview.cpp) and
 * the screens (tscreen.cpp): the record check, the screen frame of a pass,
 * the drawing transform and window helpers. */
#ifndef QN_DRAWPORT_INTERNAL_H
#define QN_DRAWPORT_INTERNAL_H

#include <cstdarg>
#include <cstdint>
#include <vector>
#include "qn_drawport.h"

/* The record when it is a live drawport; null quietly for null, and with
 * "Not a valid DRAWPORT." (severe, code 4, routine) for a wrong check. */
DRAWPORT *dp_check(DRAWPORT *dp, const char *routine);
/* 1 when dp is a drawport of the list (never a message). */
bool dp_listed(const DRAWPORT *dp);
/* The first drawport, newest first; walk on with ->next. */
DRAWPORT *dp_head();
/* The drawport whose viewport vp is, or null. */
DRAWPORT *dp_of_viewport(VOhandle vp);

/* Makes a screen current for the length of a scope and makes the screen
 * that was current before it current again at its end (when another one
 * is current by then). */
class ScreenScope {
public:
    explicit ScreenScope(VOhandle screen);
    ~ScreenScope();
    ScreenScope(const ScreenScope &) = delete;
    ScreenScope &operator=(const ScreenScope &) = delete;
    VOhandle previous() const { return previous_; }

private:
    VOhandle screen_;
    VOhandle previous_;
};

/* Re-sends the current screen's fore and back colours to the device. */
void TdpApplyScreenColors();

/* A new transform (count 0) for slot 1 of the viewport: kind 1 or 2 maps
 * the drawing window onto the inner rectangle, kind 0 keeps one scale;
 * both relative to the inner rectangle's centre. A window or rectangle of
 * zero width or height never divides by zero. 0 without a record. */
VOhandle TdpMakeDrawingXform(DRAWPORT *dp, int32_t kind);
/* The drawing window from the viewport's inner rectangle through its
 * screen-to-drawing transform; 1, or 0 when it cannot be mapped. */
int32_t TdpSyncDrawingVp(VOhandle viewport, double *drawingVp);
/* Fixed-scale drawports only (else 0): moves the window so that it shows
 * nothing left of x = -16384 or above y = 16383; previous (or null) is the
 * window before a zoom. Then TdpSyncDrawingVp. */
int32_t TdpKeepInDrawingSpace(DRAWPORT *dp, const double *previous);
/* The drawports whose viewports lie behind dp's and hold a corner of the
 * area strictly inside; the current screen must be dp's. */
std::vector<DRAWPORT *> TdpFindDrawportsBehind(DRAWPORT *dp, const double *area);

/* A device attribute list given in place (code, values ..., 0) gathered
 * into words ending with 0; a word that is no well-formed code ends the
 * list. */
std::vector<intptr_t> tdp_gather(intptr_t first, va_list ap);

/* Runs f, answering fail when it throws (exported functions let nothing
 * out). */
template <class R, class F> R tdp_guard(R fail, F f)
{
    try {
        return f();
    } catch (...) {
        return fail;
    }
}

#endif
