/* Helpers shared by the window-context files (winctx.cpp, winobj.cpp,
 * xevent.cpp): the run-type and current-screen scopes and the checks every
 * operation starts with. */
#ifndef BRIXA_WINCTX_INTERNAL_H
#define BRIXA_WINCTX_INTERNAL_H

#include "winctx.h"

/* Makes the scene's run mode qnkit's M_runtype for its lifetime. */
struct WinRunType {
    explicit WinRunType(const WinContext *context);
    ~WinRunType();
    WinRunType(const WinRunType &) = delete;
    WinRunType &operator=(const WinRunType &) = delete;
    int32_t saved;
};

/* Makes screen current for its lifetime (nothing for screen 0); the
 * previously current screen comes back at the end. */
struct WinScreenScope {
    explicit WinScreenScope(VOhandle screen);
    ~WinScreenScope();
    WinScreenScope(const WinScreenScope &) = delete;
    WinScreenScope &operator=(const WinScreenScope &) = delete;
    VOhandle saved;
};

/* The context's view instance while it is a live one, else null. */
struct Vinst *win_live_vinst(const WinContext *context);
/* Stores the extent of the context's screen, to the whole pixel, plus 1
 * as its width and height. */
void win_refresh_size(WinContext *context);

#endif
