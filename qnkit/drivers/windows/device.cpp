/* Device records of the window driver: the driver start (template, device
 * array, window class), parsing of open and set attribute lists and of the
 * options of a device name, and the open, close and select operations.
 * The graphics layer reaches them through slots 61, 0, 1 and 39; the other
 * families of the driver act on the device that DDselect made current. */
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pl_extra_wclass.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

// Opens and closes window devices by copying one template record and overriding the copy. An
// attribute list is parsed into a DDwSetArgs block, which supplies the window class, the geometry
// and the fonts; the new device takes its own copies of the strings, so the block is released once
// the device is made. Devices live in an array indexed by device number, and opening one leaves
// the current device as it was, so a select must follow before operations reach it. Closing the
// last device frees the array, and the null array makes the next open fill the template afresh.
DDw_device DDw_device_default;
// Indexed by device number, with null for a number that is not open. A null array also tells
// DDwInitDriver that the template must be filled, so it may only be freed together with the
// template's fonts, as DDclose does.
DDw_device **DDw_device_array = nullptr;
int DDw_device_count = 0;
DDw_device *DDw_current = nullptr;
long DDw_region_limit = kDDwDefaultRegionLimit;
// Set at the first start and not reset by DDclose, so the built-in window class is not registered
// again when the array is rebuilt after the last close.
int DDw_started = 0;
int DDw_static_colors_off = 0;

DDwFillComposer DDw_fill_composer = DDwPatternFill;
// The two font cache hooks may be set to null: DDwCreateDevice and DDclose test them before the
// call.
void (*DDw_sfont_cache_make)(DDw_device *) = [](DDw_device *dev) { DDwAllocFontTable(dev); };
void (*DDw_sfont_cache_free)(DDw_device *) = DDwFreeFontTable;

namespace {

// Used both to register the built-in class and as the class name of a list that gives none. The
// two must agree, because DDwCreateDevice looks the class up by this name before it creates a
// window.
const char kDefaultClass[] = "QN_WClass";
const char kDefaultTitle[] = "Quarnel";

// ---- Attribute codes of open and set ----

enum ArgKind { kWord, kInt, kString, kByte, kEventOn, kEventOff, kFont };

// One attribute: its code, how its value words are read, and the byte offset of the target in
// DDwSetArgs. The kind must fit the field's type, since store() writes through a cast pointer and
// a kWord on an int field could overwrite its neighbour.
struct ArgRow {
    uint32_t code;
    ArgKind kind;
    size_t offset;
};

#define ARG(code, kind, field) {code, kind, offsetof(DDwSetArgs, field)}
// Two codes may share a field, as with icon_name, window and cursor; the one that comes later in
// the caller's list wins. The low four bits of each code equal the number of its value words (0
// for the event codes, 2 for the font, 1 for the rest), and nvalues() must keep to that.
const ArgRow kArgRows[] = {
    ARG(0x55519001u, kWord, class_def),       // V_WINDOW_CLASS_DEF
    ARG(0x55519021u, kString, class_name),    // V_WINDOW_CLASS
    ARG(0x55519031u, kWord, instance),        // V_APP_INSTANCE
    ARG(0x55519041u, kWord, spare1),
    ARG(0x55519011u, kWord, style),           // V_WINDOW_STYLE
    ARG(0x555790a1u, kInt, xor_rop),          // V_XOR_ROP
    ARG(0x55570011u, kInt, draw_mode),        // V_DRAW_MODE
    ARG(0x55553000u, kEventOn, event_on),     // V_EVENT_MODE_ON
    ARG(0x55553010u, kEventOff, event_on),    // V_EVENT_MODE_OFF
    ARG(0x55572021u, kInt, x),                // V_WINDOW_X
    ARG(0x55572031u, kInt, y),                // V_WINDOW_Y
    ARG(0x55572001u, kInt, width),            // V_WINDOW_WIDTH
    ARG(0x55572011u, kInt, height),           // V_WINDOW_HEIGHT
    ARG(0x55572041u, kString, title),         // V_WINDOW_TITLE
    ARG(0x55516061u, kWord, spare2),
    ARG(0x55516051u, kWord, spare3),
    ARG(0x555760f1u, kByte, spare4),
    ARG(0x55551081u, kByte, motion_collapse), // V_MOTION_COLLAPSE
    ARG(0x55551091u, kByte, spare5),
    ARG(0x55576131u, kByte, spare6),
    ARG(0x55576141u, kWord, spare7),
    ARG(0x555510a1u, kByte, win_events_only), // V_WIN_EVENTS_ONLY
    ARG(0x55571071u, kString, icon_name),     // V_ICON
    ARG(0x555790d1u, kString, icon_name),     // V_ICON_NAME
    ARG(0x55571061u, kWord, spare8),
    ARG(0x55576081u, kWord, spare8),
    ARG(0x55576091u, kWord, spare9),
    ARG(0x555760a1u, kWord, spare10),
    ARG(0x55559052u, kFont, font),            // V_FONT_HANDLE
    ARG(0x55579061u, kWord, window),          // V_WINDOW_HANDLE
    ARG(0x55531011u, kWord, window),          // V_REMOTE_WINDOW
    ARG(0x555390c1u, kWord, palette),         // V_PALETTE
    ARG(0x55579091u, kByte, backing),         // V_BACKING_STORE
    ARG(0x55579071u, kWord, cursor),          // V_CURSOR
    ARG(0x55571051u, kWord, cursor),          // V_CURSOR_HANDLE
};
#undef ARG

const ArgRow *find_row(uint32_t code) {
    for (const ArgRow &r : kArgRows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// Gives how many words ParseArgList steps over after a known code. A wrong count would make it
// take a value for the next code.
int nvalues(const ArgRow &r) {
    switch (r.kind) {
    case kEventOn:
    case kEventOff: return 0;
    case kFont: return 2;
    default: return 1;
    }
}

// Writes the value words at v into the field of row r. The event kinds ignore the offset and set
// both flags, so the last of the two codes in a list decides.
void store(DDwSetArgs *args, const ArgRow &r, const intptr_t *v) {
    char *base = reinterpret_cast<char *>(args) + r.offset;
    switch (r.kind) {
    case kWord: *reinterpret_cast<intptr_t *>(base) = v[0]; break;
    case kInt: *reinterpret_cast<int *>(base) = static_cast<int>(v[0]); break;
    case kByte: *reinterpret_cast<uint8_t *>(base) = static_cast<uint8_t>(v[0] & 0xFF); break;
    case kString: {
        // The list's text is copied and an earlier copy released first, so a repeated attribute
        // does not leak and the caller may drop its string after the call.
        char **s = reinterpret_cast<char **>(base);
        DDwFreeStr(s);
        *s = DDwStrDup(reinterpret_cast<const char *>(v[0]));
        break;
    }
    case kEventOn: args->event_on = 1, args->event_off = 0; break;
    case kEventOff: args->event_on = 0, args->event_off = 1; break;
    case kFont: {
        // Slots are counted from 1; 0 and negative numbers wrap like 4.
        int slot = static_cast<int>(((v[0] - 1) % kDDwFontSlots + kDDwFontSlots) % kDDwFontSlots);
        args->font[slot] = reinterpret_cast<PLfont *>(v[1]);
        break;
    }
    }
}

// Clears the block without releasing anything, so it must not be run on a block that still owns
// strings. The fields set to non-zero marks afterwards let later code tell an attribute that was
// left out from one given as 0.
void set_defaults(DDwSetArgs *args, const char *name) {
    std::memset(args, 0, sizeof *args);
    args->name = DDwStrDup(name);
    args->spare1 = 999;
    args->style = 0x2CF0000;
    // Negative means not given: DDwCreateDevice then uses PL_R2_XORPEN.
    args->xor_rop = -1;
    args->draw_mode = 0;
    // Neither event code stores 'x', so this value shows that the list mentioned neither of them.
    args->event_on = args->event_off = 'x';
    // Any negative position or size is replaced by the template's default when DDwCreateDevice
    // makes its own window, so 0 still counts as a given value.
    args->x = args->y = args->width = args->height = -1;
    args->spare4 = 'x';
    args->motion_collapse = 'x';
    args->spare5 = 'x';
    args->spare6 = 1;
    args->spare9 = args->spare10 = 9999;
    args->ncolors = 128;
    args->limit = DDw_region_limit;
    // The open list's default is 0 (no backing store); a set list that does
    // not mention backing store leaves the device's as it is.
    args->backing = name != nullptr ? 0 : kDDwUnset;
}

// Reads decimal digits at s into *out; the character after them.
const char *read_number(const char *s, int *out) {
    // Without a digit *out keeps its value. In "=x300" the width therefore stays at -1 and later
    // becomes the default width.
    if (*s < '0' || *s > '9')
        return s;
    long v = 0;
    while (*s >= '0' && *s <= '9') {
        // Caps the result at nine digits, which fits an int: 1234567890 is read as 123456789. The
        // surplus digits are still stepped over, so the caller goes on after the whole number.
        if (v < 100000000)
            v = v * 10 + (*s - '0');
        s++;
    }
    *out = static_cast<int>(v);
    return s;
}

// Stops on the colon and not behind it, because the loop in DDwParseDeviceName steps over one
// character itself.
const char *next_colon(const char *s) {
    while (*s != '\0' && *s != ':')
        s++;
    return s;
}

void show(const char *text) { VEdspmsg(text); }

// Ends the process through VUexit, so callers have no error path after it and need not release
// what they hold.
[[noreturn]] void fail_open(const char *text, int status) {
    if (text != nullptr)
        show(text);
    VUexit(status);
}

// Deletes the font in a slot unless the slot is empty, the device does not own it, or the template
// or another open device still uses it. A font that is kept also stays in the slot.
void free_font_if_unused(DDw_device *dev, int slot) {
    PLfont *f = dev->fonts.font[slot];
    if (f == nullptr || !dev->font_owned[slot] || DDwIsFontShared(dev, f))
        return;
    PLfont_delete(f);
    dev->fonts.font[slot] = nullptr;
}

}  // namespace

// ---- Strings ----

char *DDwStrDup(const char *s) {
    if (s == nullptr)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    auto copy = static_cast<char *>(VUmalloc(n));
    std::memcpy(copy, s, n);
    return copy;
}

// Clears the pointer as well, so a second call on the same field does nothing.
void DDwFreeStr(char **s) {
    if (*s != nullptr)
        VUfree(*s);
    *s = nullptr;
}

// ---- Attribute lists ----

int ParseArgList(DDwSetArgs *args, uint32_t first, const intptr_t *rest) {
    // A list is a run of codes, each followed by its values, ended by a 0 code. With first =
    // V_WINDOW_X and rest = {10, V_WINDOW_WIDTH, 300, 0}, x becomes 10, p moves to the width code,
    // width becomes 300, and the 0 returns 1. A failed parse returns 0 but leaves the values
    // stored so far in args.
    uint32_t code = first;
    const intptr_t *p = rest;
    for (;;) {
        if (code == 0)
            return 1;
        if (const ArgRow *r = find_row(code)) {
            store(args, *r, p);
            p += nvalues(*r);
        } else if (GXattr_wellformed(static_cast<intptr_t>(code))) {
            // A well-formed code without a row is skipped together with its values, whose number
            // is in the low four bits: a code ending in 2 skips two words.
            p += code & 0xF;
        } else {
            show("DDopen_set: Unrecognized attribute \n");
            return 0;
        }
        code = static_cast<uint32_t>(*p++);
    }
}

int DDwParseSetArgs(const char *name, DDwSetArgs *args, uint32_t first, const intptr_t *rest) {
    set_defaults(args, name);
    int ok = ParseArgList(args, first, rest);
    // Filled in after the parse, so that a name from the list takes precedence, and even when the
    // parse failed.
    if (args->class_name == nullptr)
        args->class_name = DDwStrDup(kDefaultClass);
    return ok;
}

// Only the strings belong to the block. Windows, palettes, cursors and fonts given in the list are
// left alone.
void DDwFreeSetArgs(DDwSetArgs *args) {
    DDwFreeStr(&args->name);
    DDwFreeStr(&args->class_name);
    DDwFreeStr(&args->title);
    DDwFreeStr(&args->icon_name);
}

// Options after the first ':' of the name: a colour count, a geometry
// =WxH+X+Y, 'o' for backing store and 'n' for an adopted X window whose
// input the caller delivers itself (its events are not selected on our
// connection, where they would pile up unread), ':'-separated.
void DDwParseDeviceName(const char *name, DDwSetArgs *args) {
    if (name == nullptr)
        return;
    const char *s = std::strchr(name, ':');
    if (s == nullptr)
        return;
    // Each round steps over one character, at first the colon that strchr found. For
    // "4:200:=800x600+10+20:o" the rounds read 200 colours, then width 800, height 600, x 10 and y
    // 20, then backing store. As DDwCreateDevice calls this after the list was parsed, an option
    // in the name overrides the same setting from the list.
    for (;;) {
        if (*s == '\0' || *++s == '\0')
            return;
        if (*s >= '0' && *s <= '9') {
            int n = 0;
            s = read_number(s, &n);
            // The count is held between 16 and 256: 8 becomes 16 and 1000 becomes 256.
            args->ncolors = n < 16 ? 16 : n > 256 ? 256 : n;
        }
        if (*s == '=') {
            s = read_number(s + 1, &args->width);
            if (*s == 'x')
                s = read_number(s + 1, &args->height);
            if (*s == '+')
                s = read_number(s + 1, &args->x);
            if (*s == '+')
                s = read_number(s + 1, &args->y);
            s = next_colon(s);
        } else if (*s == 'o' || *s == 'O') {
            if (s[1] == '\0' || s[1] == ':')
                args->backing = 1;
            s = next_colon(s);
        } else if (*s == 'n' || *s == 'N') {
            if (s[1] == '\0' || s[1] == ':')
                args->no_input = 1;
            s = next_colon(s);
        }
    }
}

// ---- The driver start ----

void DDwGrowDeviceArray(void) {
    // The array only grows. The device records themselves do not move, so pointers to them stay
    // valid, but a saved pointer to the array does not. New entries are null, which the searches
    // below take as not open.
    if (GRnumdevices <= DDw_device_count)
        return;
    auto grown = static_cast<DDw_device **>(VUmalloc(sizeof(DDw_device *) * GRnumdevices));
    for (int i = 0; i < GRnumdevices; i++)
        grown[i] = i < DDw_device_count ? DDw_device_array[i] : nullptr;
    if (DDw_device_array != nullptr)
        VUfree(DDw_device_array);
    DDw_device_array = grown;
    DDw_device_count = GRnumdevices;
}

void DDwFillTemplate(DDwSetArgs *args) {
    // The operation table is the one field that must outlive the clearing, so it is put aside and
    // restored.
    GRoperation *table = DDw_device_default.table;
    std::memset(&DDw_device_default, 0, sizeof DDw_device_default);
    DDw_device &t = DDw_device_default;
    t.table = table;
    t.number = -1;
    // Without an instance from the list, the template's address serves as a non-zero one. The same
    // value is used to register the built-in class and to find it again.
    t.instance = args->instance != 0 ? args->instance : reinterpret_cast<uintptr_t>(&DDw_device_default);
    t.spare = args->spare1;
    t.def_draw_mode = 2;
    t.draw_mode = 2;
    t.last_fore = 0xFFFFFF;
    t.fore = 0xFFFFFF;
    t.back = 0;
    t.def_x = 8;
    t.def_y = 0;
    int dw = 0, dh = 0;
    PLdisplay_size(&dw, &dh);
    t.def_w = dw - 36;
    // Divides before multiplying, so the height is a multiple of 3: a display 1366 wide gives a
    // width of 1330, then 332 * 3 = 996.
    t.def_h = (t.def_w / 4) * 3;
    t.def_cursor = 0;  // the standard arrow
    t.cursor = t.def_cursor;
    t.wndproc = DDwWndProc;
    t.def_mask = kDDwDefaultEventMask;
    t.default_mask = kDDwDefaultEventMask;
    t.color_index = -1;
    t.font_index = 0;
}

// Runs at every open, but fills the template only while there is no array and registers the
// built-in class only before the first start. A class passed in the list is registered each time.
int DDwInitDriver(DDwSetArgs *args) {
    if (GRnumdevices < 1)
        fail_open("GRnumdevices  must be > 0 \n", -1);
    // The operating system needs no version check here: the platform layer
    // is the only one the driver runs on.
    if (DDw_device_array == nullptr)
        DDwFillTemplate(args);
    DDwGrowDeviceArray();

    static PLwindowclass defaultClass;
    const PLwindowclass *cls = static_cast<const PLwindowclass *>(args->class_def);
    if (cls == nullptr && !DDw_started) {
        defaultClass = PLwindowclass{};
        defaultClass.style = PL_CS_OWNDC | PL_CS_HREDRAW | PL_CS_VREDRAW;
        defaultClass.proc = DDwWndProc;
        defaultClass.instance = DDw_device_default.instance;
        defaultClass.icon = args->icon_name != nullptr ? args->icon_name : "application";
        defaultClass.cursor = DDw_device_default.def_cursor;
        defaultClass.background = PLstock_brush(PL_GRAY_BRUSH);
        defaultClass.menu_name = "CursorMenu";
        defaultClass.name = kDefaultClass;
        cls = &defaultClass;
    }
    if (cls != nullptr) {
        // The old error is cleared so that a stale value cannot pass for "class exists". A failed
        // registration ends the program only if that is not the reason and the class cannot be
        // found either.
        PLset_last_error(0);
        if (!PLclass_register(cls) && PLlast_error() != PL_ERROR_CLASS_EXISTS &&
            !PLclass_find(cls->name, cls->instance, nullptr))
            fail_open("Could not register window class\n", -1);
    }
    DDw_started = 1;
    return 1;
}

// ---- Devices ----

DDw_device *DDwDeviceOfWindow(const PLwindow *w) {
    if (w == nullptr)
        return nullptr;
    for (int i = 0; i < DDw_device_count; i++)
        if (DDw_device_array[i] != nullptr && DDw_device_array[i]->number >= 0 && DDw_device_array[i]->window == w)
            return DDw_device_array[i];
    return nullptr;
}

// The template's slots count as a user, which keeps the standard fonts alive while any device is
// open. The device itself is left out, as its own slots are what the caller is about to release.
int DDwIsFontShared(const DDw_device *dev, const PLfont *f) {
    for (int s = 0; s < kDDwFontSlots; s++)
        if (DDw_device_default.fonts.font[s] == f)
            return 1;
    for (int i = 0; i < DDw_device_count; i++) {
        const DDw_device *o = DDw_device_array[i];
        if (o == nullptr || o == dev || o->number < 0)
            continue;
        for (int s = 0; s < kDDwFontSlots; s++)
            if (o->fonts.font[s] == f)
                return 1;
    }
    return 0;
}

DDw_device *DDwCreateDevice(DDwSetArgs *args) {
    int n = -1;
    GRdevnum(args->name, &n);
    if (n < 0)
        return nullptr;
    // GRnumdevices may have risen since the last start, so growing is tried once before the number
    // is refused.
    if (n >= DDw_device_count)
        DDwGrowDeviceArray();
    if (n >= DDw_device_count)
        return nullptr;

    DDw_device &t = DDw_device_default;
    auto dev = static_cast<DDw_device *>(VUmalloc(sizeof(DDw_device)));
    std::memcpy(dev, &t, sizeof *dev);
    // The byte copy also brought over the template's pointers. Those the device will own are
    // reset, so that closing it cannot release something that belongs to the template.
    dev->color_index = -1;
    for (auto &slot : dev->cache)
        slot = nullptr;
    dev->name = dev->title = dev->icon_name = nullptr;
    dev->ctab = nullptr;
    dev->tree = nullptr;

    DDwParseDeviceName(args->name, args);

    PLwindow *w = nullptr;
    if (args->window != 0) {
        auto given = reinterpret_cast<PLwindow *>(args->window);
        if (PLwindow_valid(given)) {
            w = given;
        } else {
            // Not one of ours: an X window of the caller.
            w = PLwindow_adopt_x(static_cast<unsigned long>(args->window), DDwWndProc, args->no_input ? 0 : 1);
            // Marks a wrapper made here around the caller's X window. DDclose destroys that
            // wrapper, but leaves a platform window that the caller passed in.
            dev->adopted_x = w != nullptr;
        }
        dev->adopted = 1;
    } else {
        if (args->x < 0)
            args->x = t.def_x;
        if (args->y < 0)
            args->y = t.def_y;
        if (args->width < 0)
            args->width = t.def_w;
        if (args->height < 0)
            args->height = t.def_h;
        if (args->title == nullptr)
            args->title = DDwStrDup(kDefaultTitle);
        PLwindowclass cls;
        // An unregistered class leaves w null, so the open fails without an array entry.
        if (PLclass_find(args->class_name, t.instance, &cls)) {
            PLwindowdesc d{};
            d.x = args->x;
            d.y = args->y;
            d.width = args->width;
            d.height = args->height;
            d.title = args->title;
            d.proc = cls.proc;
            d.background = cls.background != nullptr ? PLbrush_color(cls.background) : PL_RGB(192, 192, 192);
            w = PLwindow_create(&d);
        }
        if (w != nullptr) {
            int cw = 0, ch = 0;
            PLwindow_client_size(w, &cw, &ch);
            if (cw != args->width && ch != args->height)
                PLwindow_move(w, args->x, args->y, args->width + (args->width - cw), args->height + (args->height - ch),
                              0);
        }
        dev->adopted = 0;
    }
    if (w == nullptr) {
        VUfree(dev);
        return nullptr;
    }

    // The device is entered and counted only now that its window exists, so the failures above
    // have just the record to free.
    DDw_device_array[n] = dev;
    t.opened++;
    dev->opened = t.opened;
    dev->number = n;
    dev->window = w;
    dev->title = DDwStrDup(args->title);
    dev->name = DDwStrDup(args->name);
    dev->icon_name = DDwStrDup(args->icon_name);
    dev->xor_rop = args->xor_rop >= 0 ? args->xor_rop : PL_R2_XORPEN;
    dev->cursor = args->cursor != 0 ? args->cursor : t.def_cursor;
    dev->draw_mode = t.def_draw_mode;
    PLrect wr{};
    PLwindow_rect(w, &wr);
    dev->x = wr.left;
    dev->y = wr.top;
    PLwindow_client_size(w, &dev->width, &dev->height);
    dev->dwidth = dev->width;
    dev->dheight = dev->height;
    dev->cur_x = dev->cur_y = 0.0;
    dev->vp[0] = dev->vp[1] = 0.0;
    dev->vp[2] = dev->dwidth;
    dev->vp[3] = dev->dheight;
    dev->ncolors = dev->req_colors = args->ncolors;
    dev->pen = nullptr;
    dev->brush = nullptr;
    dev->lookup = dev->selected = nullptr;
    dev->callers_palette = 0;
    dev->has_clip = 0;
    dev->backing = 0;
    dev->limit = args->limit;
    dev->partner = nullptr;
    dev->bitmap = nullptr;
    // An adopted window gets no lasting context here, so code that draws must go through
    // DDwAcquireDC; DDclose likewise allows for a null dc.
    dev->dc = dev->adopted ? nullptr : PLwindow_dc(w);

    PLdc *probe = PLwindow_dc(w);
    dev->planes = PLdc_caps(probe, PL_CAP_PLANES);
    dev->depth = PLdc_caps(probe, PL_CAP_BITSPIXEL);
    dev->colorres = PLdc_caps(probe, PL_CAP_COLORRES);
    t.last_ncolors = dev->ncolors;

    // The count starts at 0 with each filling of the template, so the standard fonts are loaded
    // for the first device and later ones share them from the template.
    if (t.opened == 1) {
        DDwLoadFonts(dev);
        t.tmpl_font = t.fonts.font[0];
    }
    dev->font = t.tmpl_font;
    // Has to come before the caller's fonts are installed, since the copy would overwrite their
    // slots. All slots are marked as owned although the fonts may be shared; the sharing test at
    // close prevents an early delete.
    dev->fonts = t.fonts;
    for (int s = 0; s < kDDwFontSlots; s++)
        dev->font_owned[s] = 1;
    for (int s = 0; s < kDDwFontSlots; s++)
        if (args->font[s] != nullptr)
            DDwInstallFontSlot(dev, s, args->font[s]);

    dev->polling = 0;
    dev->state = 0;
    dev->mask = dev->saved_mask = t.def_mask;
    dev->mask_open = t.def_mask;
    dev->mask2 = dev->saved_mask2 = 0;
    dev->poll_mode = 0;

    // The new device is made current just for this call and the earlier one put back, so opening
    // does not change the selection.
    DDw_device *previous = DDw_current;
    DDw_current = dev;
    DDwSelectChSize(dev, 1, 1);
    DDw_current = previous;

    dev->printing = 0;
    dev->suppress_expose = 1;
    dev->pending_expose = 0;

    if (args->backing != 1) {
        if (!dev->adopted) {
            PLdc_set_bk_mode(dev->dc, PL_OPAQUE);
            if (dev->font != nullptr)
                PLdc_select_font(dev->dc, dev->font);
        }
    } else {
        // A non-zero limit replaces the global one for good, so set_defaults also hands it to
        // devices opened later.
        long lim = DDwGetBufLim();
        if (lim != 0)
            DDw_region_limit = lim;
        DDwCreateBacking(dev, DDw_region_limit);
    }
    if (DDw_sfont_cache_make != nullptr)
        DDw_sfont_cache_make(dev);
    PLdc *dc = DDwAcquireDC(dev);
    DDwSetClip(dev, dc, nullptr, nullptr);
    DDwReleaseDC(dev, dc);
    return dev;
}

// Opens the device named by a (options after ':') with the attribute list
// whose words start at b.
DDW_OP(DDopen_set) {
    (void)c, (void)d;
    const char *name = reinterpret_cast<const char *>(a);
    const intptr_t *list = reinterpret_cast<const intptr_t *>(b);
    static const intptr_t kEmpty[1] = {0};
    if (list == nullptr)
        list = kEmpty;
    DDwSetArgs args;
    // Parsing comes before the driver start, which needs the instance, the class and the icon name
    // from the list.
    if (!DDwParseSetArgs(name, &args, static_cast<uint32_t>(list[0]), list + 1)) {
        show("ParseArgList returned FALSE\n");
        fail_open("DDwParseSetArgs returned FALSE \n", -1);
    }
    DDwInitDriver(&args);
    if (!DDw_started) {
        show("Driver not properly initialized");
        DDwFreeSetArgs(&args);
        return 0;
    }
    DDw_device *dev = DDwCreateDevice(&args);
    PLpalette *palette = args.palette;
    DDwFreeSetArgs(&args);
    if (dev == nullptr)
        return 0;
    if (dev->window == nullptr)
        fail_open(" Could not create window", -1);

    // Current while its palette, pens and brushes are made, then the earlier device is restored.
    DDw_device *previous = DDw_current;
    DDw_current = dev;
    // A palette taken from the caller is flagged so that DDclose does not delete it. Otherwise a
    // default table of req_colors entries is built, turned into a palette and freed.
    if (palette != nullptr && DDwAdoptPalette(dev, palette)) {
        dev->callers_palette = 1;
    } else {
        auto t = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        std::memset(t, 0, sizeof *t);
        t->count = dev->req_colors;
        DDwDefaultPalette(t);
        DDwCreatePalette(dev, t);
        VUfree(t);
    }
    DDwMakePensBrushes(dev);
    int depth = DDwLog2(dev->palette_size);
    // Replaces the depth read from the context: a result of 4 or less is kept, anything above it,
    // such as 7, becomes 8.
    dev->depth = depth > 4 ? 8 : depth;
    DDw_current = previous;
    PLwindow_show(dev->window, 1);
    return 1;
}

DDW_OP(DDopen) {
    (void)c, (void)d;
    // With b = 0 the list ends at its first word, and the device opens with the defaults and the
    // options of its name.
    intptr_t list[2] = {b, 0};
    return DDopen_set(a, reinterpret_cast<intptr_t>(list), 0, 0);
}

DDW_OP(DDclose) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr || dev->number < 0)
        return 0;
    if (dev->printing)
        DDprint_end(0, 0, 0, 0);
    // A context lent to the device is given back while the device is there
    // to be told.
    DDwRecallDC(dev);
    DDwForgetRasters(dev);
    // Removed before the search for open devices further down, which would otherwise count this
    // one and never take the last-device branch.
    DDw_device_array[dev->number] = nullptr;
    DDwFreeStr(&dev->name);
    DDwFreeStr(&dev->title);
    DDwFreeStr(&dev->icon_name);

    PLdc *dc = dev->backing ? dev->dc : (dev->dc != nullptr ? dev->dc : PLwindow_dc(dev->window));
    // The stock palette is selected first, because a palette should not be deleted while a context
    // holds it. The comparisons make sure that one reached through several of out, selected and
    // lookup is deleted once.
    PLpalette *out = PLdc_select_palette(dc, PLstock_palette(), 0);
    if (out != nullptr && out != dev->lookup && out != dev->selected && out != PLstock_palette() &&
        !dev->callers_palette)
        PLpalette_delete(out);
    if (dev->selected != nullptr && dev->selected != dev->lookup && !dev->callers_palette)
        PLpalette_delete(dev->selected);
    if (dev->lookup != nullptr && !dev->callers_palette)
        PLpalette_delete(dev->lookup);
    dev->selected = dev->lookup = nullptr;
    PLdc_select_font(dc, PLstock_font());

    bool anyOpen = false;
    for (int i = 0; i < DDw_device_count; i++)
        anyOpen = anyOpen || (DDw_device_array[i] != nullptr && DDw_device_array[i]->number >= 0);
    if (anyOpen) {
        for (int s = 0; s < kDDwFontSlots; s++)
            free_font_if_unused(dev, s);
    } else {
        // Last device: fonts that differ from the template's are deleted from the device, the
        // shared ones through the template, so none goes twice. Dropping the array makes the next
        // open fill the template and load the fonts again.
        DDwFontTable &ft = DDw_device_default.fonts;
        for (int s = 0; s < kDDwFontSlots; s++) {
            // Fonts the caller installed in this device's slots are deleted too.
            if (dev->fonts.font[s] != nullptr && dev->fonts.font[s] != ft.font[s] && dev->font_owned[s])
                PLfont_delete(dev->fonts.font[s]);
            if (ft.font[s] != nullptr)
                PLfont_delete(ft.font[s]);
            ft.font[s] = nullptr;
        }
        ft.count = 0;
        DDw_device_default.tmpl_font = nullptr;
        VUfree(DDw_device_array);
        DDw_device_array = nullptr;
        DDw_device_count = 0;
    }
    if (DDw_sfont_cache_free != nullptr)
        DDw_sfont_cache_free(dev);
    dev->number = -1;
    dev->has_clip = 0;
    // Stock objects replace the device's pen and brush in the context before those are deleted
    // below.
    PLdc_set_clip(dc, nullptr);
    PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
    PLdc_select_brush(dc, PLstock_brush(PL_BLACK_BRUSH));
    DDwFreeCache(dev);
    if (dev->pen != nullptr)
        PLpen_delete(dev->pen);
    if (dev->brush != nullptr)
        PLbrush_delete(dev->brush);
    dev->pen = nullptr;
    dev->brush = nullptr;
    if (DDw_static_colors_off && !anyOpen)
        DDw_static_colors_off = 0;
    DDwFreeFillEffect(dev);
    if (dev->backing) {
        // The original bitmap goes back into the memory context before the surface is deleted.
        // With backing store the local dc is this same context, so it must not be used after this
        // block.
        PLdc_select_surface(dev->dc, dev->mem_bitmap0);
        PLsurface_delete(dev->bitmap);
        DDwRegionDestroy(dev->tree);
        dev->tree = nullptr;
        PLdc_delete(dev->dc);
        dev->dc = nullptr;
    }
    if (!dev->adopted || dev->adopted_x) {
        if (!PLwindow_destroy(dev->window)) {
            show("DDclose: could not destroy window ");
            return 0;
        }
    }
    if (dev->ctab != nullptr)
        VUfree(dev->ctab);
    // Cleared before the record is freed, so that later operations find no current device instead
    // of a dangling pointer.
    if (DDw_current == dev)
        DDw_current = nullptr;
    VUfree(dev);
    return 1;
}

DDW_OP(DDselect) {
    (void)b, (void)c, (void)d;
    int n = static_cast<int>(a);
    // A refused number leaves the current device unchanged.
    if (n < 0 || n >= DDw_device_count || DDw_device_array[n] == nullptr || DDw_device_array[n]->number < 0)
        return 0;
    DDw_device *dev = DDw_device_array[n];
    DDw_current = dev;
    // The palette is selected and realized again on each select, since another window may have
    // changed the system colours meanwhile. With backing store the partner context needs the same
    // palette as the memory context.
    if (dev->selected != nullptr) {
        PLdc *dc = DDwAcquireDC(dev);
        PLdc_select_palette(dc, dev->selected, 1);
        PLdc_realize_palette(dc);
        if (dev->backing && dev->partner != nullptr) {
            PLdc_select_palette(dev->partner, dev->selected, 1);
            PLdc_realize_palette(dev->partner);
        }
        DDwReleaseDC(dev, dc);
    }
    return 1;
}

// Each row names its own slot, so the order of rows carries no meaning, except that the
// kDDwTableEnd row must stay last.
const DDwSlot DDw_table[] = {
    {GR_OP_OPEN_SET, DDopen_set},       // 61 open_set
    {GR_OP_SELECT, DDselect},           // 39 select
    {GR_OP_CLOSE, DDclose},             // 1 close
    {GR_OP_VIEWPORT, DDviewport},       // 43 viewport
    {GR_OP_G_VIEWPORT, DDg_viewport},   // 44 g_viewport
    {GR_OP_FLUSH, DDflush},             // 21 flush
    {GR_OP_OPEN, DDopen},               // 0 open
    {GR_OP_VCS_TO_SCS, DDvcs_to_scs},   // 28 vcs_to_scs
    {GR_OP_SCS_TO_VCS, DDscs_to_vcs},   // 29 scs_to_vcs
    {GR_OP_GET, DDget},                 // 57 get
    {GR_OP_SET, DDset},                 // 56 set
    {GR_OP_RESET, DDreset},             // 55 reset
    {GR_OP_PRINT_START, DDprint_start}, // 81 print_start
    {GR_OP_PRINT_END, DDprint_end},     // 82 print_end
    {GR_OP_PRINT_SET, DDprint_set},     // 83 print_set
    {GR_OP_PRINT_RESET, DDprint_reset}, // 84 print_reset
    {kDDwTableEnd, nullptr},
};
