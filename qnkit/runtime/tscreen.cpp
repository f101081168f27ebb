/* Screens as the application opens them: a device name and a colour-table
 * file become a device string (the next free or next numbered device of
 * the type) and a screen of the object model; closing destroys the
 * screen's drawports first; draw, erase, redraw, reset, flush and print
 * requests run over every drawport that lies on the screen. */
#include <cstdio>
#include <cstring>
#include <string>
#include "drawport_internal.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_grmodel.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_screen.h"
#include "qn_tscreen.h"
#include "qn_viewport.h"

namespace {

/* Configuration keys read here. */
constexpr int QNCOLORTABLE_KEY = 4;
constexpr int QNDEVICE_KEY = 5;

// Gives the configured text for the key as it stands; null means that nothing is set, which
// open_screen tests before it goes on to its own fallback.
const char *config_text(int key)
{
    return static_cast<const char *>(VUconfigOut[key]);
}

/* The type word a device name belongs to, or null. */
const char *device_type(const char *name)
{
    // The first matching type in table order wins. The result is the table's own word and not the
    // caller's name, so options written after a colon are not part of it.
    for (int32_t t = 0; t < GRnumdevtypes; t++)
        if (GRdev_name[t] && GXmultidevcomp(name, GRdev_name[t]))
            return GRdev_name[t];
    return nullptr;
}

bool entry_open(int32_t i)
{
    // As long as there is no GRopened array every entry counts as not open, so device_string then
    // takes the first entry of the type.
    return GRopened && GRopened[i];
}

/* The device string to open: the type word before any device was opened;
 * else the first entry of the type not open; else the entry after the
 * last of the type, numbered one on. The suffix (options) is kept. */
std::string device_string(const char *type, const char *suffix)
{
    if (!GRname || GRnumdevices < 1)
        return std::string(type) + suffix;
    int32_t last = -1;
    for (int32_t i = 0; i < GRnumdevices; i++) {
        // Entries of other types are passed over without touching last, so the number worked out
        // below always continues the type's own series.
        if (!GRname[i] || !GXmultidevcomp(type, GRname[i]))
            continue;
        if (!entry_open(i))
            return std::string(GRname[i]) + suffix;
        last = i;
    }
    // Starting from -1 makes the first number 0: type "X" without any entry gives "X0". If the
    // last entry of the type yields 2, the result is "X3".
    int number = -1;
    if (last >= 0)
        GXstrip_devtype(GRname[last], type, &number);
    char head[64];
    std::snprintf(head, sizeof head, "%s%d", type, number + 1);
    return std::string(head) + suffix;
}

VOhandle open_screen(const char *device, const char *colorTable, intptr_t *words)
{
    // The caller's argument goes before the configuration. A device missing in both becomes "X"; a
    // colour table missing in both is no error and leads to the plain open further down.
    const char *name = device ? device : config_text(QNDEVICE_KEY);
    if (!name)
        name = "X";
    const char *clut = colorTable ? colorTable : config_text(QNCOLORTABLE_KEY);
    const char *type = device_type(name);
    if (!type) {
        VEerrsignal(VE_SEVERE, 12, "Invalid device.", "TscOpenSet");
        VUopen_error = TSC_OPEN_INVALID_DEVICE;
        return 0;
    }
    // Options start at the colon and are carried over behind the chosen entry: "X:a" with entry
    // "X1" free opens "X1:a".
    const char *colon = std::strchr(name, ':');
    std::string devstr = device_string(type, colon ? colon : "");
    VOhandle screen = 0;
    if (clut) {
        // VIexpandfilename gets no size, so the room for the expanded name must be there
        // beforehand: a name of 20 characters gets 4120 bytes.
        size_t room = std::strlen(clut) + 4100;
        if (room < 4097)
            room = 4097;
        char *path = static_cast<char *>(VUmalloc(room));
        path[0] = 0;
        // The buffer is released on this path as well as after the open. The message names clut,
        // which is not part of the buffer and can still be read.
        if (!VIexpandfilename(clut, path)) {
            VUfree(path);
            VEerrsignal(VE_WARNING, 18, clut, "TscOpenSet");
            VUopen_error = TSC_OPEN_NO_COLOR_TABLE;
            return 0;
        }
        screen = VOscOpenClutSet(devstr.c_str(), path, (intptr_t)1, words);
        VUfree(path);
    } else {
        screen = VOscOpenSet(devstr.c_str(), (intptr_t)1, words);
        if (screen)
            VOscSelect(screen);
    }
    // Success is stored only once there is a screen. When the open call itself returns 0, the
    // error code is left as it is by then.
    if (screen)
        VUopen_error = TSC_OPEN_OK;
    return screen;
}

/* Calls fn for every drawport listed now, in list order, passing over
 * those destroyed meanwhile (fn may destroy any of them). */
template <class F> void each(F fn)
{
    tdp_guard<int32_t>(0, [&] {
        // The whole list is copied before the first call, because d->next could not be read once
        // fn has destroyed d. Drawports that fn adds are not visited in this round.
        std::vector<DRAWPORT *> all;
        for (DRAWPORT *d = dp_head(); d; d = d->next)
            all.push_back(d);
        for (DRAWPORT *d : all)
            if (dp_listed(d))
                fn(d);
        return 1;
    });
}

/* The same for the drawports on one screen. */
template <class F> void each_on(VOhandle screen, F fn)
{
    // The screen is compared when a drawport's turn comes and not when the list was copied, so a
    // change made by an earlier fn call counts.
    each([&](DRAWPORT *d) {
        if (d->screen == screen)
            fn(d);
    });
}

/* The erase of TscErase, or the background fill of TscDrawBackground when
 * fill is set; the screen must be current. */
void background(bool fill, const double *area)
{
    // Both colours are read with 0 as argument. The erase or fill uses the default background,
    // index 0 if there is none, and the background found here is put back at the end.
    VOhandle defBack = VOscDefBackcolor(0);
    VOhandle back = VOscBackcolor(0);
    GRbackcolor(defBack ? VOcoIndex(defBack) : 0);
    if (fill) {
        // An area {10, 20, 30, 40} becomes the corners (10,20) and (30,40); without an area
        // GRdraw_background gets null.
        GRpoint corners[2] = {{0, 0}, {0, 0}};
        if (area) {
            corners[0] = {area[0], area[1]};
            corners[1] = {area[2], area[3]};
        }
        GRdraw_background(area ? corners : nullptr);
    } else {
        // Only the erase is flushed at once. The fill is left pending, which is why TscRedraw has
        // a flush of its own for a screen without viewports.
        GRerase();
        GRflush();
    }
    VOscBackcolor(back);
}

// The result is still 0 when no screen is current, so a caller that needs a real screen has to
// test it.
VOhandle or_current(VOhandle screen)
{
    return screen ? screen : VOscCurrent();
}

} // namespace

QN_BEGIN_DECLS

VOhandle TscOpen(const char *device, const char *colorTable)
{
    // The end mark must be as wide as a pointer, because TscOpenSet reads its words as intptr_t; a
    // plain int 0 would not match.
    return TscOpenSet(device, colorTable, (intptr_t)0);
}

VOhandle TscOpenSet(const char *device, const char *colorTable, ...)
{
    va_list ap;
    va_start(ap, colorTable);
    // The first word is fetched here since tdp_gather takes it apart from the rest, so a caller
    // must always pass at least the ending 0. The gathered words live until open_screen has
    // returned.
    intptr_t first = va_arg(ap, intptr_t);
    VOhandle screen = tdp_guard<VOhandle>(0, [&] {
        std::vector<intptr_t> words = tdp_gather(first, ap);
        return open_screen(device, colorTable, words.data());
    });
    va_end(ap);
    return screen;
}

int32_t TscOpenError(void)
{
    // Reading does not clear the code; it stays until an open stores another one.
    return VUopen_error;
}

VOhandle TscOpenWindow(const char *device, intptr_t window, const char *colorTable)
{
    return TscOpenRemoteWindow(device, 0, window, colorTable);
}

VOhandle TscOpenRemoteWindow(const char *device, intptr_t remote, intptr_t window,
                             const char *colorTable)
{
    return TscOpenSet(device, colorTable, V_REMOTE_ARG, remote, V_REMOTE_WINDOW, window,
                      (intptr_t)0);
}

int32_t TscClose(VOhandle screen)
{
    if (!screen)
        return 0;
    // Closing works on the current screen only, so this one is selected first. The earlier
    // selection comes back afterwards unless it was the screen just closed, whose handle can no
    // longer be used.
    VOhandle previous = VOscSelect(screen);
    TscCloseCurrentScreen();
    if (previous && previous != screen)
        VOscSelect(previous);
    return 1;
}

int32_t TscCloseCurrentScreen(void)
{
    VOhandle screen = VOscCurrent();
    if (!screen)
        return 1;
    // The order matters: pending output goes out and the drawports are destroyed while their
    // screen is still open. VOscClose takes no handle, so the screen is selected again in case
    // destroying a drawport left another one current.
    VOscClosePoll();
    GRflush();
    each_on(screen, [](DRAWPORT *d) { TdpDestroy(d); });
    VOscSelect(screen);
    VOscClose();
    return 1;
}

VOhandle TscSetCurrentScreen(VOhandle screen)
{
    return VOscSelect(screen);
}

int32_t TscErase(VOhandle screen)
{
    ScreenScope scope(screen);
    background(false, nullptr);
    return 1;
}

int32_t TscDrawBackground(VOhandle screen, const double *area)
{
    ScreenScope scope(screen);
    background(true, area);
    return 1;
}

int32_t TscDraw(VOhandle screen, const double *area)
{
    ScreenScope scope(screen);
    VOhandle target = or_current(screen);
    each_on(target, [area](DRAWPORT *d) {
        if (area) {
            // With an area, drawports whose outer viewport is missing or does not meet it are
            // skipped. The test works on a copy, so the drawport's own viewport cannot be changed
            // by it.
            const double *o = VOvpOutvpGet(d->viewport);
            if (!o)
                return;
            double box[4] = {o[0], o[1], o[2], o[3]};
            if (!VOuVpVisible(box, area, nullptr))
                return;
        }
        TdpDraw(d);
    });
    return 1;
}

int32_t TscDrawNext(VOhandle screen)
{
    each_on(or_current(screen), [](DRAWPORT *d) { TdpDrawNext(d); });
    return 1;
}

int32_t TscRedraw(VOhandle screen, const double *area)
{
    ScreenScope scope(screen);
    VOhandle target = or_current(screen);
    if (!target)
        return 1;
    TscDrawBackground(target, area);
    // VOscVpFirst and VOscVpNext take no screen, so the target has to be current at each step; it
    // is selected here and again after each redraw. The viewports are followed in screen order,
    // not in drawport list order.
    VOscSelect(target);
    VOhandle vp = VOscVpFirst();
    if (!vp)
        GRflush();
    for (; vp; vp = VOscVpNext(vp)) {
        if (DRAWPORT *d = dp_of_viewport(vp))
            TdpRedraw(d, area, 1);
        VOscSelect(target);
    }
    return 1;
}

int32_t TscReset(VOhandle screen)
{
    ScreenScope scope(screen);
    VOhandle target = or_current(screen);
    if (!target)
        return 1;
    // The reset comes first, so that the erase and the resizing of the drawports start from the
    // state it leaves.
    VOscReset();
    TscErase(target);
    each_on(target, [](DRAWPORT *d) { TdpResize(d, nullptr); });
    return 1;
}

int32_t TscFlush(VOhandle screen)
{
    VOhandle current = VOscCurrent();
    // For 0 or the current screen no selection is needed. Another screen is selected just for the
    // flush, and the earlier one, if there was one, is made current again.
    if (!screen || screen == current) {
        GRflush();
        return 1;
    }
    VOhandle previous = VOscSelect(screen);
    GRflush();
    if (previous && previous != screen)
        VOscSelect(previous);
    return 1;
}

int32_t TscFlushCurrentScreen(void)
{
    GRflush();
    return 1;
}

DRAWPORT *TscFindDrawport(VOhandle screen, const double *point)
{
    if (!point)
        return nullptr;
    ScreenScope scope(screen);
    // The lookup runs from the point to a viewport and from there to the drawport that owns it.
    return dp_of_viewport(VOscVpFind(point));
}

VOhandle TscDefForecolor(VOhandle screen, VOhandle color)
{
    ScreenScope scope(screen);
    return VOscDefForecolor(color);
}

VOhandle TscDefBackcolor(VOhandle screen, VOhandle color)
{
    ScreenScope scope(screen);
    return VOscDefBackcolor(color);
}

int32_t TscOnDraw(VOhandle screen, TscOnDrawFn callback, void *data)
{
    if (!callback)
        return 0;
    ScreenScope scope(screen);
    // The offset is applied only to real data, so that null reaches GRset as 0 and not as 8.
    intptr_t block = data ? (intptr_t)(static_cast<char *>(data) + 8) : 0;
    GRset(V_ONDRAW_TARGET, (intptr_t)callback, block, (intptr_t)0);
    return 1;
}

int32_t TscPrintStart(VOhandle, intptr_t argument)
{
    // The screen argument is not used: each drawport is told, whichever screen it lies on, after
    // the device and the object model have been.
    GRprint_start(argument);
    VOscPrStart();
    each([argument](DRAWPORT *d) { TdpPrStart(d, argument); });
    return 0;
}

int32_t TscPrintEnd(VOhandle screen)
{
    GRprint_end();
    VOscPrEnd();
    each([](DRAWPORT *d) { TdpPrEnd(d, 0); });
    // Here the screen only chooses what is redrawn once printing has ended on all drawports.
    return TscRedraw(screen, nullptr);
}

intptr_t TscPrintSet(intptr_t first, ...)
{
    va_list ap;
    va_start(ap, first);
    intptr_t r = tdp_guard<intptr_t>(0, [&] {
        std::vector<intptr_t> words = tdp_gather(first, ap);
        // The first word goes by value and the rest as the address of a list, which is valid only
        // during this call.
        return GRprint_set(words[0], (intptr_t)(words.data() + 1));
    });
    va_end(ap);
    return r;
}

VOhandle TOpenScreen(const char *device, const char *colorTable)
{
    return TscOpen(device, colorTable);
}

int32_t TCloseScreen(void)
{
    return TscCloseCurrentScreen();
}

VOhandle TActiveScreen(VOhandle screen)
{
    return TscSetCurrentScreen(screen);
}

int32_t TFlushScreen(void)
{
    return TscFlushCurrentScreen();
}

QN_END_DECLS
