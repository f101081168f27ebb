/* Tk's X events turned into qnkit window events: the scene widget's input
 * subcommands fill an XEvent, setupWindow (winctx.cpp) converts it here and
 * binds the result to the widget's location object. Window y counts from
 * the top, qnkit's screen y from the bottom: y becomes H - y - 1 with H the
 * context's stored height. */
#include "winctx.h"

#include <string.h>

#include <X11/XKBlib.h>

#include "qn_graphics.h"
#include "qn_tscreen.h"
#include "winctx_internal.h"

namespace {

struct TypeRow {
    int xType;
    uint32_t winType;
};

// Types found here take precedence over xe_non_standard; a type in neither becomes V_NO_EVENT,
// which the converter reports as 0.
constexpr TypeRow kTypeTable[] = {
    {KeyPress, V_KEYPRESS},
    {KeyRelease, V_KEYRELEASE},
    {ButtonPress, V_BUTTONPRESS},
    {ButtonRelease, V_BUTTONRELEASE},
    {MotionNotify, V_MOTIONNOTIFY},
    {EnterNotify, V_ENTERNOTIFY},
    {LeaveNotify, V_LEAVENOTIFY},
    {Expose, V_EXPOSE},
    {UnmapNotify, V_WINDOW_ICONIFY},
    {ConfigureNotify, V_RESIZE},
};

/* The window system's own kinds that qnkit has no type for. */
bool xe_non_standard(int t)
{
    switch (t) {
    case FocusIn:
    case FocusOut:
    case KeymapNotify:
    case VisibilityNotify:
    case CreateNotify:
    case DestroyNotify:
    case MapNotify:
    case MapRequest:
    case ReparentNotify:
    case ConfigureRequest:
        return true;
    default:
        // In X's numbering this range runs from 24 to 34 and takes in the property, selection,
        // colormap and client message events.
        return t >= GravityNotify && t <= MappingNotify;
    }
}

/* Key symbols whose key text is emptied: Shift_L, Shift_R, Control_L,
 * Caps_Lock, Meta_L; F1 to F35 are a range. */
constexpr KeySym kSilentKeys[] = {0xFFE1, 0xFFE2, 0xFFE3, 0xFFE5, 0xFFE7};

} // namespace

extern "C" {

uint32_t XEventTypeToWinType(XEvent *xEvent)
{
    if (!xEvent)
        return V_NO_EVENT;
    int t = xEvent->type;
    for (const TypeRow &row : kTypeTable)
        if (row.xType == t)
            return row.winType;
    return xe_non_standard(t) ? V_NON_STANDARD_EVENT : V_NO_EVENT;
}

// The mask keeps 13 bits, 8 modifiers and 5 buttons. Higher bits, where XKB reports the keyboard
// group, are dropped: 0x2004 becomes 0x0004.
uint32_t XStateToWinState(unsigned int state)
{
    /* Shift, lock, control, mod1..mod5 and buttons 1..5 have the same bits
     * in both. */
    return state & 0x1FFFu;
}

int KeyTranslate(XEvent *xEvent, KeySym *keySymbol, char *text)
{
    KeySym sym = 0;
    if (xEvent && xEvent->xkey.display) {
        // Shift picks the level and Mod1 the group: both together give index 3, so group 1, level
        // 1. Other modifiers play no part. An event without a display keeps symbol 0 and yields
        // empty text.
        unsigned index = ((xEvent->xkey.state & ShiftMask) ? 1u : 0u) + ((xEvent->xkey.state & Mod1Mask) ? 2u : 0u);
        sym = XkbKeycodeToKeysym(xEvent->xkey.display, (KeyCode)xEvent->xkey.keycode, (int)(index / 2),
                                 (int)(index % 2));
    }
    // The symbol is adjusted in this block too, so a caller that passes no text gets it as looked
    // up. The buffer needs two bytes.
    if (text) {
        text[0] = '\0';
        // Latin-1 symbols and the control keys from 0xFF00 to 0xFF1F give their low byte: Return,
        // 0xFF0D, becomes 0x0D.
        if (sym != 0 && ((sym >= 0xFF00 && sym <= 0xFF1F) || sym < 0x100)) {
            text[0] = (char)(sym & 0xFF);
            text[1] = '\0';
        }
        // Symbols outside the 0xFF page with a low byte of 0x80 or more send that byte, also from
        // other character sets: 0x01B1 gives 0xB1.
        if ((sym & ~(KeySym)0xFF) != 0xFF00 && (sym & 0xFF) >= 0x80) {
            text[0] = (char)(sym & 0xFF);
            text[1] = '\0';
        } else {
            unsigned char c = (unsigned char)text[0];
            // A control character is reported under its function key symbol, so 0x0D becomes
            // 0xFF0D.
            if (c >= 1 && c <= 31)
                sym = 0xFF00 + c;
            bool silent = sym >= 0xFFBE && sym <= 0xFFE0;
            for (KeySym k : kSilentKeys)
                silent = silent || sym == k;
            if (silent)
                text[0] = '\0';
        }
    }
    if (keySymbol)
        *keySymbol = sym;
    return 1;
}

int BConvertXEventWith(WinContext *context, char *keyText, XEvent *xEvent, GRwindow_event *we)
{
    if (!we)
        return 0;
    // Cleared before anything else, so fields that the event's kind does not fill hold no values
    // from an earlier event.
    GXwe_clear(we);
    if (!xEvent)
        return 0;
    we->type = XEventTypeToWinType(xEvent);
    // Without a context H is 0 and the converted y values come out negative.
    double h = context ? context->height : 0;
    if (we->type != V_NON_QN_WINDOW_EVENT && we->type != V_NO_EVENT) {
        VOhandle screen = context ? context->screen : 0;
        if (!screen) {
            we->device = -1;
            we->state = 0;
            we->x = we->y = 0;
        } else {
            WinScreenScope scope(screen);
            GRwe_state(we);
            // Set again because GRwe_state was given the whole structure to fill.
            we->type = XEventTypeToWinType(xEvent);
            int device = -1;
            GRcurrent_dev(&device);
            we->device = device;
        }
        if (context) {
            // The context stores the extent plus 1; the event carries the extent.
            we->width = context->width - 1;
            we->height = context->height - 1;
        }
        if (keyText)
            keyText[0] = '\0';
        // The event points into the caller's buffer, and device_data likewise keeps the pointer to
        // xEvent. Both must outlive the event, and the next conversion into the same buffer
        // replaces the text.
        we->keystring = keyText;
        we->remaining = 1;
    }
    we->device_data = xEvent;

    switch (xEvent->type) {
    case KeyPress:
    case KeyRelease: {
        const XKeyEvent &k = xEvent->xkey;
        we->time = (int32_t)k.time;
        we->x = k.x;
        // Rows run from 0 to H - 1, hence the extra 1: with H = 300, y 0 becomes 299 and y 299
        // becomes 0.
        we->y = h - k.y - 1;
        we->state = XStateToWinState(k.state);
        we->keycode = (int32_t)k.keycode;
        // A local buffer, so that the symbol is adjusted and the character set even when keyText
        // is null.
        char text[8] = {0};
        KeySym sym = 0;
        KeyTranslate(xEvent, &sym, text);
        we->keysym = (int32_t)sym;
        if (keyText) {
            keyText[0] = text[0];
            keyText[1] = '\0';
            we->keylength = (int32_t)strlen(keyText);
        }
        // Sign-extended, so characters from 0x80 up are negative: 0xE9 becomes -23.
        we->character = (int32_t)(signed char)text[0];
        // Root coordinates are passed on as X gives them, with y counted downward.
        we->window_x = k.x_root;
        we->window_y = k.y_root;
        return 1;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent &b = xEvent->xbutton;
        we->time = (int32_t)b.time;
        we->x = b.x;
        we->y = h - b.y - 1;
        we->state = XStateToWinState(b.state);
        we->button = (int32_t)b.button;
        we->window_x = b.x_root;
        we->window_y = b.y_root;
        return 1;
    }
    case MotionNotify: {
        const XMotionEvent &m = xEvent->xmotion;
        we->time = (int32_t)m.time;
        we->x = m.x;
        we->y = h - m.y - 1;
        we->state = XStateToWinState(m.state);
        we->window_x = m.x_root;
        we->window_y = m.y_root;
        return 1;
    }
    case EnterNotify:
    case LeaveNotify: {
        const XCrossingEvent &c = xEvent->xcrossing;
        we->x = c.x;
        we->y = h - c.y - 1;
        we->state = XStateToWinState(c.state);
        we->window_x = c.x_root;
        we->window_y = c.y_root;
        return 1;
    }
    case Expose: {
        const XExposeEvent &e = xEvent->xexpose;
        we->exposed_x1 = e.x;
        // Both corners are inclusive, and y1 is the lower edge: with H = 300, y = 10 and height 20
        // give 270 to 289, which is 20 rows.
        we->exposed_y1 = h - e.y - e.height;
        we->exposed_x2 = e.x + e.width - 1;
        we->exposed_y2 = h - e.y - 1;
        we->rects = nullptr;
        return 1;
    }
    case ConfigureNotify: {
        const XConfigureEvent &c = xEvent->xconfigure;
        // Taken from the event, as the context may still hold the old size. A window 400 wide
        // gives 399, and the whole new area counts as exposed.
        we->width = c.width - 1;
        we->height = c.height - 1;
        we->exposed_x1 = 0;
        we->exposed_y1 = 0;
        we->exposed_x2 = we->width;
        we->exposed_y2 = we->height;
        return 1;
    }
    default:
        // Iconify and the non-standard kinds count as converted with just the common fields
        // filled.
        return we->type == V_WINDOW_ICONIFY || we->type == V_NON_STANDARD_EVENT ? 1 : 0;
    }
}

int BConvertXEventToWinevent(struct SceneRecord *record, XEvent *xEvent, GRwindow_event *windowEvent)
{
    // A null record is allowed: the event is then converted with device -1, H = 0 and no key text.
    WinContext *context = record ? SceneWinContext(record) : nullptr;
    char *keyText = record ? SceneKeyText(record) : nullptr;
    return BConvertXEventWith(context, keyText, xEvent, windowEvent);
}

} // extern "C"
