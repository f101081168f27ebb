/* Screens (type 19): one per open device, opened through the logical
 * devices, holding the device's viewports in stacking order, its current
 * and default colours, its location object and its masks; the current
 * screen, redraw, reset and printing, coordinate conversion and input
 * through the location object. Also where the viewing layer hooks itself
 * into the object core and the error module (vo_view_install). */
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>
#include "../core/core_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_grlocator.h"
#include "qn_logdev.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "view_internal.h"

namespace {

struct Screen {
    VOheader h;
    char *name;
    // The logical device is what VUopendev_set returned and VUclosedevice needs; devnum is the
    // number that GRselect takes and that indexes devtab. The two must not be interchanged.
    int16_t logdev;
    int16_t devnum;
    // Entry 1 is the rearmost viewport and the last entry the front-most. The deque stays 0 until
    // sc_vp_add puts in the first viewport.
    VOhandle vpList;
    // Runs from 1 upwards, so the 0 that sc_version gives for an invalid screen cannot be taken
    // for a version.
    int32_t version;
    // The four colours hold references of their own, released through drop when they are replaced
    // by the default setters or the screen is closed.
    VOhandle fore;
    VOhandle back;
    VOhandle defFore;
    VOhandle defBack;
    VOhandle location;
    // The size last seen by sc_open or sc_resize; sc_resize compares the device with it to find
    // out whether the viewports have to follow.
    double size[2];
    // polling says that polling was asked for on this screen, devPolling that VOscOpenPoll had to
    // start it on the device itself. Only in the second case does VOscClosePoll stop the device.
    uint8_t polling;
    uint8_t devPolling;
    uint32_t weMask;
    uint32_t weArg;
    int32_t state;
    // 5 stands for no run type of its own: run_type then leaves the service alone.
    int32_t runType;
    uint32_t layerMask;
    // Either a level from 1 to 9 or ALL for no filter, which VOscGetPriorityMask reports as 10.
    uint32_t lod;
};

constexpr uint32_t ALL = 0x80000000u;

VOheapPool *sc_pool;
VOhandle sc_black, sc_white;
VOhandle current;
// Stand in for the colours of a screen while none is current, so that V_ScrForeColor and
// V_ScrBackColor have something to point at.
VOhandle idle_fore, idle_back;
// Maps a device number to the handle of its screen, 0 where there is none. sc_open allocates and
// grows it, and VOscCleanup frees it.
VOhandle *devtab;
int32_t devtab_n;
double idle_size[2];

Screen *sc_get(VOhandle h)
{
    // Both the type and the flag must match, so a handle of another kind gives null; the public
    // functions rely on this instead of checking handles themselves.
    Screen *s = vo_pool_rec<Screen>(sc_pool, h, VO_SCREEN);
    return (s && s->h.flags == 's') ? s : nullptr;
}

Screen *cur()
{
    return sc_get(current);
}

/* Takes the masks of the current screen into vo_sc_current_masks; called
 * after every change of the current screen or of a screen's masks. */
void masks_changed()
{
    vo_sc_current_masks.layer = VOscGetLayerMask(current);
    vo_sc_current_masks.priority = VOscGetPriorityMask(current);
}

void drop(VOhandle &h)
{
    // VO_NO_COLOR is a marker that carries no reference to give back. The field is zeroed
    // afterwards, so dropping it twice does no harm.
    if (h && h != VO_NO_COLOR)
        VOobDereference(h);
    h = 0;
}

void point_colours(Screen *s)
{
    // The pointers lead straight into the screen record, so they must be moved off it when the
    // current screen is deleted.
    V_ScrForeColor = s ? &s->fore : &idle_fore;
    V_ScrBackColor = s ? &s->back : &idle_back;
}

void run_type(Screen *s)
{
    if (s->runType != 5 && VO_services.setRunType)
        VO_services.setRunType(s->runType);
}

void screen_size(double *out)
{
    // The far corner of the virtual coordinates, converted to screen coordinates, is the size. p
    // starts at zero, so a conversion that leaves it alone yields size 0,0.
    GRpoint v = {32767, 32767}, p = {0, 0};
    GRvcs_to_scs(&v, &p);
    out[0] = p.x;
    out[1] = p.y;
}

/* The viewports front-most first, as a snapshot that a callee may not
 * disturb. */
std::vector<VOhandle> front_to_back(Screen *s)
{
    std::vector<VOhandle> out;
    for (int32_t i = VOdqSize(s->vpList); i >= 1; i--)
        out.push_back((VOhandle)VOdqGetEntry(s->vpList, i));
    return out;
}

int32_t bump(Screen *s)
{
    // Goes back to 1 at INT32_MAX, because adding one there would overflow a signed integer.
    s->version = s->version >= INT32_MAX ? 1 : s->version + 1;
    if (s->version < 1)
        s->version = 1;
    return s->version;
}

void sc_close(Screen *s)
{
    // The handle is taken now because it is still needed for the comparison with current after the
    // record has been deleted.
    VOhandle h = vo_handle(s);
    // A screen with viewports is refused before anything is released, so it stays fully usable
    // after the error.
    if (VOdqSize(s->vpList) > 0) {
        VEerrsignal(VE_SEVERE, 4, "SCREEN still has attached viewports.", "VOscClose");
        return;
    }
    if (s->vpList)
        VOdqDereference(s->vpList);
    s->vpList = 0;
    VUfree(s->name);
    s->name = nullptr;
    drop(s->fore);
    drop(s->back);
    drop(s->defFore);
    drop(s->defBack);
    if (s->location && VO_services.loDereference)
        VO_services.loDereference(s->location);
    s->location = 0;
    // The slot is cleared only if it still names this screen; another screen may have taken the
    // device number since.
    if (s->devnum >= 0 && s->devnum < devtab_n && devtab[s->devnum] == h)
        devtab[s->devnum] = 0;
    // Copied out before VOhpDelete, since the record may not be read after it, while the device is
    // closed last.
    int logdev = s->logdev;
    VOhpDelete(sc_pool, s);
    if (current == h) {
        current = 0;
        point_colours(nullptr);
    }
    // Has to follow the reset of current: when the current screen was closed, the cached masks
    // fall back to all layers and priority 10.
    masks_changed();
    VUclosedevice(logdev);
}

/* Gathers an attribute list given in place (code, values..., 0) or as
 * the word 1 and a pointer. */
std::vector<intptr_t> gather(va_list ap)
{
    std::vector<intptr_t> words;
    intptr_t first = va_arg(ap, intptr_t);
    // Only the low 32 bits decide between the two forms, and the same holds for the 0 that ends a
    // list.
    if ((uint32_t)first == 1) {
        const intptr_t *list = va_arg(ap, const intptr_t *);
        for (; list && (uint32_t)*list != 0;) {
            intptr_t code = *list++;
            words.push_back(code);
            // A malformed code does not tell how many values follow, so reading on could run past
            // the arguments. The code itself is kept in the list, and gathering ends there.
            if (!GXattr_wellformed(code))
                break;
            for (int n = GXattr_nvalues(code); n > 0; n--)
                words.push_back(*list++);
        }
    } else {
        for (intptr_t code = first; (uint32_t)code != 0; code = va_arg(ap, intptr_t)) {
            words.push_back(code);
            if (!GXattr_wellformed(code))
                break;
            for (int n = GXattr_nvalues(code); n > 0; n--)
                words.push_back(va_arg(ap, intptr_t));
        }
    }
    // The result is itself terminated by 0, also when gathering stopped early, so sc_open can pass
    // it on as a list in the form of 1 and a pointer.
    words.push_back(0);
    return words;
}

VOhandle sc_open(const char *name, const char *clut, intptr_t *attrs)
{
    // Comes before the first colour or location call, as the location object is reached through
    // the VO_services table.
    vo_view_install();
    if (!name)
        return 0;
    if (!sc_pool) {
        sc_pool = VOhpCreate(sizeof(Screen), scInitialHeapSize);
        sc_black = VOcoReference(VOcoCreate('n', "black"));
        sc_white = VOcoReference(VOcoCreate('n', "white"));
        point_colours(nullptr);
    }
    Screen *s = nullptr;
    // With at least one screen in the pool, the name is first resolved to a device number. If a
    // screen already has that device, it is made current again and returned, and clut is not used.
    if (VOhpNext(sc_pool, -1) != -1) {
        int dev = -1;
        if (GRopen_set(name, &dev, (intptr_t)1, attrs) == 1)
            for (intptr_t p = VOhpNext(sc_pool, -1); p != -1; p = VOhpNext(sc_pool, p)) {
                Screen *o = sc_get((VOhandle)p);
                if (o && o->devnum == dev) {
                    s = o;
                    break;
                }
            }
    }
    if (!s) {
        int logdev = VUopendev_set(name, clut, (intptr_t)1, attrs);
        if (logdev < 0)
            return 0;
        Screen templ = {};
        // sc_get accepts a record by these two fields, so they are set in the template before the
        // pool sees it.
        templ.h.type = VO_SCREEN;
        templ.h.flags = 's';
        s = static_cast<Screen *>(VOhpAdd(sc_pool, &templ));
        if (!s) {
            VEerrsignal(VE_SEVERE, 5, "Out of SCREEN heap space", "VOscOpenClutSet");
            // The device was opened just above and no screen will own it, so it is closed here.
            VUclosedevice(logdev);
            return 0;
        }
        size_t n = std::strlen(name) + 1;
        s->name = static_cast<char *>(VUmalloc(n));
        std::memcpy(s->name, name, n);
        s->logdev = (int16_t)logdev;
        s->devnum = (int16_t)VUgetdevnum(logdev);
        s->version = 1;
        s->fore = VOcoReference(VOcoNdxGet(sc_white));
        s->back = VOcoReference(VOcoNdxGet(sc_black));
        // The location object is optional: without the service the field is 0, and the code that
        // uses it tests for that.
        s->location = VO_services.loCreate ? VO_services.loCreate() : 0;
        if (s->location && VO_services.loReference)
            VO_services.loReference(s->location);
        screen_size(s->size);
        s->weMask = 2047;
        GRwe_mask(2047, 0);
        s->state = 1;
        s->runType = 5;
        s->layerMask = ALL;
        s->lod = ALL;
    }
    VOhandle h = vo_handle(s);
    // The table is made at the first open and grows with GRnumdevices, keeping its old entries and
    // setting new ones to 0. Without devices it still gets one slot, so devtab is not null
    // afterwards.
    if (GRnumdevices > devtab_n || !devtab) {
        int32_t n = GRnumdevices > devtab_n ? GRnumdevices : devtab_n;
        if (n < 1)
            n = 1;
        VOhandle *t = static_cast<VOhandle *>(VUmalloc(sizeof(VOhandle) * (size_t)n));
        for (int32_t i = 0; i < n; i++)
            t[i] = (devtab && i < devtab_n) ? devtab[i] : 0;
        if (devtab)
            VUfree(devtab);
        devtab = t;
        devtab_n = n;
    }
    if (s->devnum >= 0 && s->devnum < devtab_n)
        devtab[s->devnum] = h;
    if (s->location && VO_services.loSetScreen)
        VO_services.loSetScreen(s->location, h);
    // current is set first because masks_changed reads the masks through it. A reused screen
    // passes through here as well, so its own colours are made current again.
    current = h;
    masks_changed();
    point_colours(s);
    VOscForecolor(s->fore);
    VOscBackcolor(s->back);
    return h;
}

/* Reset or printer switch: resets the device (reopening it when the reset
 * fails, keeping its colour table) and returns whether the size changed;
 * old gets the previous size box. */
bool sc_resize(Screen *s, int (*reset)(void), double *old, double *now)
{
    GRflush();
    if (reset() == 0) {
        GRcolor_table *table = nullptr;
        GRcolor_table kept;
        // The table is copied by value before GRclose, so that it does not depend on storage of
        // the device being closed.
        bool have = GRg_color_table(&table) && table;
        if (have)
            std::memcpy(&kept, table, sizeof kept);
        GRclose(s->devnum);
        int n = -1;
        if (GRopen(s->name, &n) == 1) {
            GRselect(n);
            // Reopening may hand out another device number. The old slot is cleared if it is still
            // this screen's and the new one filled, which keeps VOscDevnumToScreen in step with
            // devnum.
            if (n != s->devnum && n >= 0) {
                if (s->devnum >= 0 && s->devnum < devtab_n && devtab[s->devnum] == vo_handle(s))
                    devtab[s->devnum] = 0;
                s->devnum = (int16_t)n;
                if (n < devtab_n)
                    devtab[n] = vo_handle(s);
            }
            if (have)
                GRs_color_table(&kept);
        }
    }
    // Both boxes start at the origin and are filled in even when the size is unchanged. old is
    // taken before s->size is overwritten, because the callers map viewports from one box to the
    // other.
    old[0] = old[1] = 0;
    old[2] = s->size[0];
    old[3] = s->size[1];
    double size[2];
    screen_size(size);
    now[0] = now[1] = 0;
    now[2] = size[0];
    now[3] = size[1];
    if (size[0] == s->size[0] && size[1] == s->size[1])
        return false;
    s->size[0] = size[0];
    s->size[1] = size[1];
    return true;
}

void sc_locate(Screen *s, int32_t key, double x, double y, bool viewport)
{
    if (!s->location || !VO_services.loSetup)
        return;
    double p[2] = {x, y};
    // VOscVpFind searches the current screen, so s has to be the current one when viewport is
    // true. Without it the location is set up with viewport 0.
    VO_services.loSetup(s->location, key, x, y, viewport ? VOscVpFind(p) : 0);
}

const double *scp(Screen *s)
{
    static const double origin[2] = {0, 0};
    // Without a location object, or when it has no point, the origin is given, so callers may read
    // two values without a test.
    double *p = (s->location && VO_services.loScpGet) ? VO_services.loScpGet(s->location) : nullptr;
    return p ? p : origin;
}

/* The error module's frame: white, between two corners given in virtual
 * coordinates, clipped by the clip area. */
void frame_hook(const void *points, const void *clip)
{
    const GRpoint *v = static_cast<const GRpoint *>(points);
    int index = 0;
    GRrgbtoindex(255, 255, 255, &index);
    GRcolor(index);
    GRpoint a = {0, 0}, b = {0, 0};
    GRvcs_to_scs(&v[0], &a);
    GRvcs_to_scs(&v[1], &b);
    VOgFrame(&a, &b, 0, 1, static_cast<const double *>(clip), nullptr);
}

VOhandle note_hook(void)
{
    return VOscCurrent();
}

void restore_hook(VOhandle screen)
{
    // VOscSelect ignores 0, so restoring a note taken with no current screen leaves the selection
    // as it is.
    VOscSelect(screen);
}

} // namespace

/* No screen is current at first: all layers, no priority filter. */
VOscCurrentMasks vo_sc_current_masks = {0x80000000u, 10};

void vo_view_install()
{
    VOservices &s = VO_services;
    // The table is filled again at every sc_open with the same functions, which changes nothing.
    s.drForecolor = VOdrForecolor;
    s.drBackcolor = VOdrBackcolor;
    s.drObReplace = VOdrObReplace;
    s.gIsVisible = VOgIsVisible;
    s.scCurrent = VOscCurrent;
    vo_util_install();
    vo_text_install();
    // The error module's hooks are set once per process, so hooks put in by others later are not
    // overwritten by the next open.
    static bool hooked;
    if (!hooked) {
        hooked = true;
        VEsetFrameHook(frame_hook);
        VEsetScreenNoteHook(note_hook);
        VEsetScreenRestoreHook(restore_hook);
    }
}

int32_t sc_version(VOhandle screen, int32_t b)
{
    Screen *s = sc_get(screen);
    if (!s)
        return 0;
    // With b set, the version is raised first and the new value returned; otherwise it is just
    // read.
    return b ? bump(s) : s->version;
}

VOhandle sc_vp_next(VOhandle screen, VOhandle vp)
{
    Screen *s = sc_get(screen);
    if (!s)
        return 0;
    int32_t n = VOdqSize(s->vpList);
    // 0 starts the walk at the rearmost viewport. Positions count from 1 and 0 means not found, so
    // both an unknown viewport and the front-most one end the walk with 0.
    if (vp == 0)
        return n ? (VOhandle)VOdqGetEntry(s->vpList, 1) : 0;
    int32_t i = VOdqHasEntry(s->vpList, (intptr_t)vp);
    return (i && i < n) ? (VOhandle)VOdqGetEntry(s->vpList, i + 1) : 0;
}

VOhandle sc_vp_prior(VOhandle screen, VOhandle vp)
{
    Screen *s = sc_get(screen);
    if (!s)
        return 0;
    int32_t n = VOdqSize(s->vpList);
    // Here 0 starts at the front-most viewport, and the walk ends with 0 after entry 1.
    if (vp == 0)
        return n ? (VOhandle)VOdqGetEntry(s->vpList, n) : 0;
    int32_t i = VOdqHasEntry(s->vpList, (intptr_t)vp);
    return i > 1 ? (VOhandle)VOdqGetEntry(s->vpList, i - 1) : 0;
}

void sc_vp_add(VOhandle screen, VOhandle vp)
{
    Screen *s = sc_get(screen);
    if (!s || !VOvpValid(vp))
        return;
    // The deque is created on first use, with no callbacks. New viewports go in at the top, in
    // front of the others.
    if (!s->vpList)
        s->vpList = VOdqReference(VOdqCreateGeneric(10, nullptr, nullptr, nullptr));
    VOdqAdd(s->vpList, 't', (intptr_t)vp);
    bump(s);
}

void sc_vp_remove(VOhandle screen, VOhandle vp, const char *routine)
{
    Screen *s = sc_get(screen);
    if (!s)
        return;
    // routine names the public function in the error message, so that the caller sees the call it
    // made.
    int32_t i = VOdqHasEntry(s->vpList, (intptr_t)vp);
    if (!i) {
        VEerrsignal(VE_SEVERE, 4, "VIEWPORT not defined for SCREEN", routine);
        return;
    }
    VOdqDeleteIndexed(s->vpList, i);
    bump(s);
}

const double *sc_size(VOhandle screen)
{
    Screen *s = sc_get(screen);
    // An invalid handle gives the size of the current screen, or of the idle state, rather than
    // null.
    return s ? s->size : VOscSize();
}

QN_BEGIN_DECLS

VOhandle VOscOpenClutSet(const char *name, const char *colorTableFile, ...)
{
    va_list ap;
    va_start(ap, colorTableFile);
    // The words are kept in a local vector that lives until sc_open returns, since sc_open works
    // on its storage.
    std::vector<intptr_t> words = gather(ap);
    va_end(ap);
    return sc_open(name, colorTableFile, words.data());
}

VOhandle VOscOpenClut(const char *name, const char *colorTableFile)
{
    // The cast matters: gather reads the variable arguments as intptr_t, and a plain 0 would be
    // passed as an int.
    return VOscOpenClutSet(name, colorTableFile, (intptr_t)0);
}

VOhandle VOscOpenSet(const char *name, ...)
{
    va_list ap;
    va_start(ap, name);
    std::vector<intptr_t> words = gather(ap);
    va_end(ap);
    return sc_open(name, nullptr, words.data());
}

VOhandle VOscOpen(const char *name)
{
    return VOscOpenClutSet(name, nullptr, (intptr_t)0);
}

void VOscClose(void)
{
    if (Screen *s = cur())
        sc_close(s);
}

void VOscDestroy(VOhandle screen)
{
    if (Screen *s = sc_get(screen))
        sc_close(s);
}

void VOscCleanup(void)
{
    // The screens themselves stay open. With the count at 0 lookups by device number give 0, and
    // the next sc_open builds a new table.
    if (devtab)
        VUfree(devtab);
    devtab = nullptr;
    devtab_n = 0;
}

int32_t VOscValid(VOhandle h)
{
    return sc_get(h) ? 1 : 0;
}

VOhandle VOscSelect(VOhandle screen)
{
    // 0 or an invalid handle changes nothing and just returns the current screen, so VOscSelect(0)
    // serves as a query.
    if (!screen)
        return current;
    Screen *s = sc_get(screen);
    if (!s)
        return current;
    int dev = -1;
    // The device is compared as well as the handle, because the graphics layer may have been
    // switched to another device without the screen changing.
    if (screen == current && GRcurrent_dev(&dev) && dev == s->devnum) {
        run_type(s);
        return screen;
    }
    // Output still pending belongs to the device selected so far, so it is flushed before the
    // switch.
    GRflush();
    GRselect(s->devnum);
    VOhandle previous = current;
    current = screen;
    masks_changed();
    point_colours(s);
    run_type(s);
    return previous;
}

VOhandle VOscCurrent(void)
{
    return current;
}

VOhandle VOscDevnumToScreen(int32_t devnum)
{
    return (devtab && devnum >= 0 && devnum < devtab_n) ? devtab[devnum] : 0;
}

void VOscVpAdd(VOhandle vp)
{
    sc_vp_add(current, vp);
}

void VOscVpDelete(VOhandle vp)
{
    if (VOvpValid(vp))
        sc_vp_remove(current, vp, "VOscVpDelete");
}

void VOscVpFront(VOhandle vp)
{
    Screen *s = cur();
    if (!s || !VOvpValid(vp))
        return;
    int32_t i = VOdqHasEntry(s->vpList, (intptr_t)vp);
    if (!i) {
        VEerrsignal(VE_SEVERE, 4, "VIEWPORT not defined for SCREEN", "VOscVpFront");
        return;
    }
    // Taking the entry out and adding it at the top moves it to the front without touching the
    // order of the others. The version rises even if it was in front already.
    VOdqDeleteIndexed(s->vpList, i);
    VOdqAdd(s->vpList, 't', (intptr_t)vp);
    bump(s);
}

void VOscVpBack(VOhandle vp)
{
    Screen *s = cur();
    if (!s || !VOvpValid(vp))
        return;
    int32_t i = VOdqHasEntry(s->vpList, (intptr_t)vp);
    if (!i) {
        VEerrsignal(VE_SEVERE, 4, "VIEWPORT not defined for SCREEN", "VOscVpBack");
        return;
    }
    VOdqDeleteIndexed(s->vpList, i);
    // The bottom end is entry 1, the place that VOscVpFirst returns.
    VOdqAdd(s->vpList, 'b', (intptr_t)vp);
    bump(s);
}

VOhandle VOscVpFirst(void)
{
    return sc_vp_next(current, 0);
}

VOhandle VOscVpNext(VOhandle vp)
{
    return sc_vp_next(current, vp);
}

VOhandle VOscVpPrior(VOhandle vp)
{
    return sc_vp_prior(current, vp);
}

VOhandle VOscGetVp(VOhandle screen, const double *p)
{
    Screen *s = sc_get(screen);
    if (!s || !p)
        return 0;
    // Searching from the front means that the visible one of overlapping viewports wins. The edges
    // count as inside: point 10,10 hits a viewport of 0,0,10,10.
    for (int32_t i = VOdqSize(s->vpList); i >= 1; i--) {
        VOhandle vp = (VOhandle)VOdqGetEntry(s->vpList, i);
        const double *o = VOvpOutvpGet(vp);
        if (o && p[0] >= o[0] && p[0] <= o[2] && p[1] >= o[1] && p[1] <= o[3])
            return vp;
    }
    return 0;
}

VOhandle VOscVpFind(const double *p)
{
    return VOscGetVp(current, p);
}

int32_t VOscVpVersion(int32_t b)
{
    return sc_version(current, b);
}

VOhandle VOscVpDeque(void)
{
    Screen *s = cur();
    // The screen's own deque, without a reference added for the caller; 0 before the first
    // viewport is added.
    return s ? s->vpList : 0;
}

VOhandle VOscForecolor(VOhandle color)
{
    return VOcoForeSet(color);
}

VOhandle VOscBackcolor(VOhandle color)
{
    return VOcoBackSet(color);
}

VOhandle VOscDefForecolor(VOhandle color)
{
    Screen *s = cur();
    if (!s)
        return 0;
    VOhandle previous = s->defFore;
    if (color == 0 || color == VO_UNSET_COLOR)
        return previous;
    // The new colour is referenced before the old one is dropped, since both may be the same
    // colour and its last reference could otherwise go.
    VOobReference(color);
    drop(s->defFore);
    s->defFore = color;
    return previous;
}

VOhandle VOscDefBackcolor(VOhandle color)
{
    Screen *s = cur();
    if (!s)
        return 0;
    VOhandle previous = s->defBack;
    // Unlike the foreground, VO_NO_COLOR is refused here, because VOscRedraw takes a colour index
    // from this field to clear the screen.
    if (color == 0 || color == VO_UNSET_COLOR || color == VO_NO_COLOR)
        return previous;
    VOobReference(color);
    drop(s->defBack);
    s->defBack = color;
    return previous;
}

void VOscDraw(void)
{
    Screen *s = cur();
    if (!s)
        return;
    for (VOhandle vp : front_to_back(s))
        VOvpDraw(vp);
}

void VOscRedraw(double *rect)
{
    Screen *s = cur();
    if (!s)
        return;
    // Without a default background, index 0 is used for clearing.
    int back = s->defBack ? VOcoIndex(s->defBack) : 0;
    // With a rectangle only that area is filled, using the drawing colour; without one the whole
    // device is erased in its background colour. Either way the colour borrowed for it is put back
    // from the screen before the viewports are drawn.
    if (rect) {
        GRcolor(back);
        GRpoint a = {rect[0], rect[1]}, b = {rect[2], rect[3]};
        GRf_rectangle(&a, &b);
        if (s->fore)
            GRcolor(VOcoIndex(s->fore));
    } else {
        GRbackcolor(back);
        GRerase();
        if (s->back)
            GRbackcolor(VOcoIndex(s->back));
    }
    for (VOhandle vp : front_to_back(s))
        VOvpRedraw(vp, rect);
}

void VOscReset(void)
{
    Screen *s = cur();
    if (!s)
        return;
    double old[4], now[4];
    // With an unchanged size the viewports keep their boxes, and nothing is redrawn here in either
    // case.
    if (!sc_resize(s, GRreset, old, now))
        return;
    for (VOhandle vp : front_to_back(s))
        VOvpAutoResize(vp, old, now);
}

namespace {

void sc_print_switch(int (*reset)(void))
{
    Screen *s = cur();
    if (!s)
        return;
    double old[4], now[4];
    if (!sc_resize(s, reset, old, now))
        return;
    // One transformation from the old size box to the new one is shared by all viewports and
    // released after the loop. Both corners of each box are mapped, and VOvpResize sets the result
    // directly, where VOscReset leaves the new box to VOvpAutoResize.
    VOhandle xf = VOuXfStretchCreate(old, now);
    if (!xf)
        return;
    VOxfReference(xf);
    for (VOhandle vp : front_to_back(s)) {
        const double *o = VOvpOutvpGet(vp);
        double a[2] = {o[0], o[1]}, b[2] = {o[2], o[3]};
        VOxfPoint(xf, a);
        VOxfPoint(xf, b);
        double box[4] = {a[0], a[1], b[0], b[1]};
        VOvpResize(vp, box);
    }
    VOxfDereference(xf);
}

} // namespace

void VOscPrStart(void)
{
    sc_print_switch(GRprint_reset);
}

void VOscPrEnd(void)
{
    // The ordinary reset ends the printer's size, and the viewports are stretched back from it in
    // the same way.
    sc_print_switch(GRreset);
}

double *VOscSize(void)
{
    // The result points at the screen's own field, or at one shared buffer that is refreshed when
    // no screen is current. The caller must not free it.
    if (Screen *s = cur())
        return s->size;
    screen_size(idle_size);
    return idle_size;
}

void VOscNdcToSc(const VUfloat_pt *ndc, double *out)
{
    // 0 to 1 is spread over 0 to 32767 and the fraction cut off: 0.5 gives 16383.5 and so 16383.
    GRpoint v = {(double)(int32_t)(ndc->x * 32767), (double)(int32_t)(ndc->y * 32767)};
    GRpoint p = {0, 0};
    GRvcs_to_scs(&v, &p);
    out[0] = p.x;
    out[1] = p.y;
}

/* A zero size (no device) gives 0 rather than a division by zero. */
double *VOscScToNdc(const double *p, VUfloat_pt *out)
{
    double *size = VOscSize();
    // With a width of 200, x = 50 gives 0.25.
    out->x = size[0] != 0 ? (float)(p[0] / size[0]) : 0.0f;
    out->y = size[1] != 0 ? (float)(p[1] / size[1]) : 0.0f;
    return size;
}

VOhandle VOscLocate(void)
{
    Screen *s = cur();
    if (!s)
        return 0;
    const double *sp = scp(s);
    GRpoint at = {sp[0], sp[1]};
    // The cursor starts where the last location was, or at the origin if there is none.
    GRmove(&at);
    GRpoint p = {0, 0};
    int key = GRlocate(&p);
    // Fractions are cut off, so the location object gets whole units. The key goes into it as
    // well, and the caller reads both from the returned object.
    sc_locate(s, key, std::trunc(p.x), std::trunc(p.y), true);
    return s->location;
}

void VOscUnlocate(VOhandle location)
{
    if (!location || !VO_services.loKey || !VO_services.loScpGet)
        return;
    const double *sp = VO_services.loScpGet(location);
    if (!sp)
        return;
    GRpoint p = {sp[0], sp[1]};
    // Hands the key and point stored in the location back to the device as input. Without a point
    // there is nothing to hand back.
    GRunlocate(VO_services.loKey(location), &p);
}

void VOscOpenPoll(void)
{
    Screen *s = cur();
    if (!s)
        return;
    uint8_t active = 0;
    GRcr_status(&active, nullptr, 0);
    // A device that is already polling is left as it is, and devPolling stays unset, so that
    // closing this screen's polling does not stop it for whoever started it.
    if (!active) {
        const double *sp = scp(s);
        GRpoint at = {sp[0], sp[1]};
        GRmove(&at);
        GRcr_open_poll();
        s->devPolling = 1;
    }
    s->polling = 1;
}

void VOscClosePoll(void)
{
    Screen *s = cur();
    if (!s)
        return;
    if (s->devPolling)
        GRcr_close_poll();
    s->devPolling = 0;
    s->polling = 0;
}

VOhandle VOscPoll(void)
{
    Screen *s = cur();
    if (!s)
        return 0;
    // Without open polling, one sample is taken between an open and a close. VOscOpenPoll sets
    // polling, so the inner call takes the path below and the recursion goes one level deep.
    if (!s->polling) {
        VOscOpenPoll();
        VOscPoll();
        VOscClosePoll();
        return s->location;
    }
    GRpoint p = {0, 0};
    int key = GRcr_poll(&p);
    // A negative key means no input: the location then gets key -1, point 0,0 and no viewport.
    if (key >= 0)
        sc_locate(s, key, std::trunc(p.x), std::trunc(p.y), true);
    else
        sc_locate(s, -1, 0, 0, false);
    return s->location;
}

VOhandle VOscLoSet(const double *p)
{
    Screen *s = cur();
    if (!s || !p)
        return 0;
    // Key 0 marks a point set by the program; the viewport under it is looked up as for real
    // input.
    sc_locate(s, 0, std::trunc(p[0]), std::trunc(p[1]), true);
    return s->location;
}

VOhandle VOscWinEventMask(uint32_t mask, uint32_t argument)
{
    Screen *s = cur();
    if (!s)
        return 0;
    // The mask is recorded even if the device refuses it; the result tells the two apart, being
    // the screen on success and 0 otherwise.
    s->weMask = mask;
    s->weArg = argument;
    return GRwe_mask(mask, argument) ? current : 0;
}

VOhandle VOscWinEventPoll(int32_t wait)
{
    Screen *s = cur();
    if (!s)
        return 0;
    intptr_t delivers = 0;
    // Devices that deliver window events are asked for one directly, and no event gives 0. Others
    // fall through to cursor polling, which returns the location object even without input.
    if (GRget(V_DQ_WINDOW_EVENTS, &delivers, (intptr_t)0) && delivers) {
        GRwindow_event event;
        GXwe_clear(&event);
        if (!GRwe_poll(wait, 1, &event) || event.type == V_NO_EVENT)
            return 0;
        VOhandle vp = 0;
        // A negative device means that the event's position belongs to no device, so no viewport
        // is searched for.
        if (event.device >= 0) {
            double p[2] = {event.x, event.y};
            vp = VOscVpFind(p);
        }
        if (s->location && VO_services.loWinEventSetup)
            VO_services.loWinEventSetup(s->location, &event, vp);
        return s->location;
    }
    /* GRcr_event restarts the device's polling itself when the kind
     * changes. */
    int kind = wait == 1 ? 1 : wait == 2 ? 3 : 0;
    int old = 0;
    GRcr_event(kind, &old);
    // Polling is opened first and left open, so repeated calls do not start and stop it on the
    // device; VOscClosePoll ends it.
    VOscOpenPoll();
    return VOscPoll();
}

void VOscPurgeEvents(void)
{
}

VOhandle VOscLocationObject(VOhandle screen)
{
    Screen *s = sc_get(screen);
    return s ? s->location : 0;
}

const char *VOscDeviceName(VOhandle screen)
{
    Screen *s = sc_get(screen);
    return s ? s->name : nullptr;
}

int32_t VOscGetRunType(VOhandle screen)
{
    Screen *s = sc_get(screen);
    return s ? s->runType : 0;
}

void VOscSetRunType(VOhandle screen, int32_t value)
{
    if (Screen *s = sc_get(screen))
        s->runType = value;
}

int32_t VOscGetState(VOhandle screen, int32_t *out)
{
    Screen *s = sc_get(screen);
    if (!s)
        return 0;
    if (out)
        *out = s->state;
    return s->state;
}

int32_t VOscSetState(VOhandle screen, int32_t state)
{
    Screen *s = sc_get(screen);
    if (!s)
        return 0;
    int32_t previous = s->state;
    // Values outside 0 to 3 are ignored but still return the present state, so -1 can be used to
    // read it.
    if (state >= 0 && state <= 3)
        s->state = state;
    return previous;
}

void VOscSetLayerMask(VOhandle screen, uint32_t mask)
{
    if (Screen *s = sc_get(screen))
        s->layerMask = mask;
    // Refreshed whichever screen was changed, since it may be the current one.
    masks_changed();
}

uint32_t VOscGetLayerMask(VOhandle screen)
{
    Screen *s = sc_get(screen);
    return s ? s->layerMask : ALL;
}

uint32_t VOscGetCurrentLayerMask(void)
{
    // Read from the cache that masks_changed maintains, without looking up the screen.
    return vo_sc_current_masks.layer;
}

void VOscSetPriorityMask(VOhandle screen, int32_t level)
{
    if (Screen *s = sc_get(screen))
        s->lod = (level >= 1 && level <= 9) ? (uint32_t)level : ALL;
    masks_changed();
}

int32_t VOscGetPriorityMask(VOhandle screen)
{
    Screen *s = sc_get(screen);
    if (!s || s->lod == ALL)
        return 10;
    return (int32_t)s->lod;
}

int32_t VOscGetCurrentPriorityMask(void)
{
    return vo_sc_current_masks.priority;
}

QN_END_DECLS
