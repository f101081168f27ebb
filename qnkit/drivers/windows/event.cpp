/* Window events of the window driver: the window procedure of the driver's
 * class (sizing, painting, activation and palette messages, and the three
 * private notices 1054 expose, 1055 resize and 1056 close that it posts),
 * the conversion of platform messages into window events, the message pump
 * behind GRwe_poll, the event masks and the cursor polling of the locator. */
#include <algorithm>

#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// Turns queued platform messages into events and keeps the window procedure in step with whoever
// polls for them. DDwe_poll takes messages from the queue and passes them to take, which converts
// them through DDwe_convert; a wanted event goes to the caller, other messages are dispatched and
// can reach DDwWndProc, which posts private notices back into the same queue. The counter
// pending_expose joins both halves: it is raised where an expose notice is posted and lowered
// where one is converted. Event y runs upwards from the bottom edge, platform y downwards. Cursor
// polling is a bracket, with DDcr_open_poll saving the event masks that DDcr_close_poll puts back.
int sizing = 0;
// Like sizing, one counter shared by the windows of all devices and zeroed at PL_WM_EXITSIZEMOVE;
// the end of a drag tests sizing alone.
int moving = 0;
// The keystring of a key event points into this buffer or into charKey, so the text holds until
// the next key event of the same sort overwrites it.
char specialKey[3];
char charKey[2];

struct KeyRow {
    int vk;
    int32_t sym;
};
// Cursor and editing keys with their X11 keysyms. Function keys are not listed, because key_symbol
// computes them.
constexpr KeyRow kKeys[] = {
    {PL_VK_CLEAR, 0xFF0B}, {PL_VK_PRIOR, 0xFF55}, {PL_VK_NEXT, 0xFF56},  {PL_VK_END, 0xFF57},
    {PL_VK_HOME, 0xFF50},  {PL_VK_LEFT, 0xFF51},  {PL_VK_UP, 0xFF52},    {PL_VK_RIGHT, 0xFF53},
    {PL_VK_DOWN, 0xFF54},  {PL_VK_INSERT, 0xFF63}, {PL_VK_DELETE, 0xFFFF},
};

int32_t key_symbol(int vk) {
    // The function keys have consecutive codes on both sides, so one offset serves them: F1 is
    // 112, and 112 + 65358 = 65470, which is 0xFFBE.
    if (vk >= PL_VK_F1 && vk <= PL_VK_F24)
        return vk + 65358;
    for (const KeyRow &k : kKeys)
        if (k.vk == vk)
            return k.sym;
    // Zero means that the key has no symbol here; DDwe_convert relies on it to leave ordinary keys
    // to PL_WM_CHAR.
    return 0;
}

// Asks for the keys at the moment of the call, since the key messages do not carry the state of
// shift and control.
uint32_t keyboard_state() {
    return (PLkey_down(PL_VK_SHIFT) ? V_STATE_SHIFT : 0) | (PLkey_down(PL_VK_CONTROL) ? V_STATE_CONTROL : 0);
}

void post(PLwindow *w, uint32_t msg) { PLpost_message(w, msg, 0, 0); }

// Selects and realizes the device's palette in the window and, with a backing store, in the memory
// context too, so that both map colours alike. Without a selected palette it does nothing.
void realize(DDw_device *dev) {
    if (dev->selected == nullptr)
        return;
    PLdc *win = PLwindow_dc(dev->window);
    PLdc_select_palette(win, dev->selected, 0);
    PLdc_realize_palette(win);
    if (dev->backing && dev->dc != nullptr) {
        PLdc_select_palette(dev->dc, dev->selected, 0);
        PLdc_realize_palette(dev->dc);
    }
}

// The exposed rectangle in screen coordinates: the update rectangle when
// the window has one (validated), else the whole client area.
void exposed_area(DDw_device *dev, GRwindow_event *e, bool validate) {
    // e->height must be filled in before the call, as it turns the rectangle over: with height
    // 100, an update from top 10 to bottom 30 gives y 70 to 90. Without an update rectangle the
    // event keeps the whole-client values that DDwe_convert has stored.
    PLrect u{};
    if (PLwindow_update_rect(dev->window, &u)) {
        e->exposed_x1 = u.left;
        e->exposed_y1 = e->height - u.bottom;
        e->exposed_x2 = u.right;
        e->exposed_y2 = e->height - u.top;
        if (validate)
            PLwindow_validate(dev->window, nullptr);
    }
}

// Looks the device up again by its number, with a range check, because the event carries no
// pointer to it.
DDw_device *device_of_event(const GRwindow_event *e) {
    if (e->device < 0 || e->device >= DDw_device_count)
        return nullptr;
    return DDw_device_array[e->device];
}

// One message as the pump treats it: 1 when it gave a wanted event.
bool take(const PLmsg &m, bool filtering, GRwindow_event *e) {
    // With filtering on, a message for a window other than the current device's is dispatched
    // unconverted, so that window still works but yields no event to this caller.
    if (filtering && (DDw_current == nullptr || m.window != DDw_current->window)) {
        PLdispatch_message(&m);
        e->type = V_NO_EVENT;
        return false;
    }
    if (DDwe_convert(reinterpret_cast<intptr_t>(&m), reinterpret_cast<intptr_t>(e), 0, 0)) {
        DDw_device *dev = device_of_event(e);
        if (dev != nullptr && DDwEventWanted(dev, e->type)) {
            // The flag swallows one wanted expose and clears itself. That message is not
            // dispatched either, because the conversion has already dealt with it.
            if (dev->suppress_expose && e->type == V_EXPOSE) {
                e->type = V_NO_EVENT;
                dev->suppress_expose = 0;
                return false;
            }
            return true;
        }
    }
    // Messages that gave no wanted event still go to the window procedure, which needs them for
    // sizing, palettes and default handling. Resetting the type keeps the loop in DDwe_poll going.
    PLdispatch_message(&m);
    e->type = V_NO_EVENT;
    return false;
}

// Pump a message of the current device's window until the event is one of
// the kinds; wait in modes 1 and 2 of polling, else once.
int poll_for(DDw_device *dev, int mode, uint32_t kinds, bool wait, double *pos) {
    GRwindow_event e;
    for (;;) {
        // The second argument 0 asks for filtering, but DDwe_poll applies it just to the
        // non-waiting mode 2; when waiting, events of other devices can be returned too.
        DDwe_poll(wait ? 1 : 2, 0, reinterpret_cast<intptr_t>(&e), 0);
        // While waiting, an event outside the kinds is dropped and the loop polls again. Without
        // waiting, the first poll ends the loop whatever it brought.
        if (e.type != V_NO_EVENT && (e.type & kinds))
            break;
        // Without a window system nothing more can come: stop waiting.
        if (!wait || mode > 2 || (e.type == V_NO_EVENT && wait))
            break;
    }
    // The position is written for whichever event ended the loop and left untouched when none
    // came, so the caller's old values survive.
    if (pos != nullptr && e.type != V_NO_EVENT) {
        pos[0] = e.x;
        pos[1] = e.y;
    }
    (void)dev;
    // A press answers with its button number and a key with its character code. Motion, no event
    // and special keys give 0, as DDwKeySym sets character to 0.
    if (e.type == V_BUTTONPRESS)
        return e.button;
    if (e.type == V_KEYPRESS)
        return e.character;
    return 0;
}

}  // namespace

void DDwClearEvent(GRwindow_event *e) { GXwe_clear(e); }

int DDwKeySym(int vk, GRwindow_event *e) {
    int32_t sym = key_symbol(vk);
    e->keysym = e->keycode = sym;
    e->type = V_KEYPRESS;
    // The symbol is also stored as two bytes, high byte first: Home, 0xFF50, becomes FF 50.
    // Readers should go by keylength, since these bytes are not printable text.
    specialKey[0] = static_cast<char>((sym >> 8) & 0xFF);
    specialKey[1] = static_cast<char>(sym & 0xFF);
    specialKey[2] = '\0';
    e->keystring = specialKey;
    e->keylength = 2;
    e->character = 0;
    e->state = keyboard_state();
    return 1;
}

// Translates the button bits that a mouse message carries in wparam; they describe the buttons
// held at the time of the message, not at the time of the call.
uint32_t DDwButtonState(const PLmsg *m) {
    uint32_t s = 0;
    if (m->wparam & PL_MK_LBUTTON)
        s |= V_STATE_BUTTON1;
    if (m->wparam & PL_MK_MBUTTON)
        s |= V_STATE_BUTTON2;
    if (m->wparam & PL_MK_RBUTTON)
        s |= V_STATE_BUTTON3;
    return s;
}

int DDwEventWanted(const DDw_device *dev, uint32_t type) { return dev != nullptr && (dev->mask & type) != 0; }

// Receives what take dispatches and what the platform sends directly. It reports nothing to the
// program itself: news travels as posted notices that DDwe_convert later turns into events.
intptr_t DDwWndProc(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    DDw_device *dev = DDwDeviceOfWindow(w);
    if (dev == nullptr)
        return PLdefault_proc(w, msg, wparam, lparam);
    switch (msg) {
    case PL_WM_GETMINMAXINFO:
        // Keeps the user from dragging the window below 70 by 50 pixels.
        if (auto mm = reinterpret_cast<PLminmax *>(lparam))
            mm->min_track = PLpoint{70, 50};
        return 0;
    case PL_WM_SIZE: {
        sizing++;
        post(w, kDDwMsgResize);
        // An expose notice that is already pending will cover the new size, and an iconic window
        // has nothing to show.
        if (PLwindow_is_iconic(w) || dev->pending_expose != 0)
            return 0;
        // The new client width is in the low word of lparam and the height in the high word.
        int nw = static_cast<int>(lparam & 0xFFFF), nh = static_cast<int>((lparam >> 16) & 0xFFFF);
        // A window that grew is invalidated, so that the paint message leads to the expose notice.
        // If either side shrank, the notice is posted directly instead. An unchanged size does
        // neither.
        if (nw >= dev->width && nh >= dev->height) {
            if (nw != dev->width || nh != dev->height) {
                PLrect r{0, 0, nw, nh};
                PLwindow_invalidate(w, &r, 0);
            }
        } else {
            post(w, kDDwMsgExpose);
            dev->pending_expose++;
        }
        return 0;
    }
    case PL_WM_ACTIVATE:
        // The values 1 and 2 are activation by other means and by a mouse click. The whole wparam
        // is compared, so a minimised window, whose high word is nonzero, does not match.
        if (wparam == 1 || wparam == 2) {
            if (PLwindow_focus() != w)
                PLwindow_set_focus(w);
            realize(dev);
        }
        return 0;
    case PL_WM_PAINT:
        // Paints that arrive while a notice is pending add no further one, so a burst of them ends
        // in a single expose event.
        if (dev->pending_expose == 0) {
            post(w, kDDwMsgExpose);
            dev->pending_expose++;
        }
        // A paint message keeps coming back until the update region is empty, so the window is
        // validated here although the drawing happens later.
        PLwindow_validate(w, nullptr);
        // After a press in the frame the window is marked dirty again, so paint messages continue
        // until the next conversion clears nc_click.
        if (dev->nc_click)
            PLwindow_invalidate(w, nullptr, 0);
        return 1;
    case PL_WM_CLOSE:
        post(w, kDDwMsgClose);
        return 0;
    case PL_WM_QUERYOPEN:
    case PL_WM_ERASEBKGND:
        // For PL_WM_ERASEBKGND this claims that the background is done, which avoids a flash
        // before the repaint; for PL_WM_QUERYOPEN it lets an icon be opened.
        return 1;
    case PL_WM_SIZING:
        sizing++;
        return 1;
    case PL_WM_MOVING:
        moving++;
        return 1;
    case PL_WM_EXITSIZEMOVE:
        // The end of a drag posts the resize ahead of the expose, so the program learns the new
        // size before it redraws. The count rises even if a notice is pending: from 1 it goes to
        // 2, and DDwe_convert reports just the last of the two.
        if (sizing != 0 && !PLwindow_is_iconic(w)) {
            dev->pending_expose++;
            post(w, kDDwMsgResize);
            post(w, kDDwMsgExpose);
        }
        sizing = moving = 0;
        return 0;
    case PL_WM_QUERYNEWPALETTE:
        realize(dev);
        // Pen and brush for the current colour are made again, now that the palette has been
        // realized anew.
        if (dev->selected != nullptr && dev->color_index >= 0) {
            DDwPenBrush *&slot = dev->cache[dev->color_index];
            PLpen *pen = PLpen_create(PL_PS_SOLID, 1, dev->fore);
            PLbrush *brush = PLbrush_create_solid(dev->fore);
            PLdc *dc = DDwAcquireDC(dev);
            // The new objects are selected before the old ones are deleted, because a pen or brush
            // must not be deleted while a context still holds it.
            if (dc != nullptr) {
                PLdc_select_pen(dc, pen);
                PLdc_select_brush(dc, brush);
            }
            DDwReleaseDC(dev, dc);
            if (slot != nullptr) {
                PLpen_delete(slot->pen);
                PLbrush_delete(slot->brush);
            } else {
                slot = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
            }
            if (dev->pen != nullptr && dev->pen != slot->pen)
                PLpen_delete(dev->pen);
            if (dev->brush != nullptr && dev->brush != slot->brush)
                PLbrush_delete(dev->brush);
            *slot = DDwPenBrush{pen, brush};
            dev->pen = pen;
            dev->brush = brush;
        }
        PLwindow_invalidate(w, nullptr, 0);
        return 1;
    case PL_WM_PALETTECHANGED:
        realize(dev);
        return 1;
    }
    return PLdefault_proc(w, msg, wparam, lparam);
}

// Fills the event at b from the message at a. The result is 0 without an event or for a window of
// no device; otherwise it is 1 even if the message has no event of its own, so callers must look
// at the type as well.
DDW_OP(DDwe_convert) {
    (void)c, (void)d;
    auto m = reinterpret_cast<const PLmsg *>(a);
    auto e = reinterpret_cast<GRwindow_event *>(b);
    if (e == nullptr)
        return 0;
    DDwClearEvent(e);
    // The frame press flag lasts for one message: each conversion drops it, and
    // PL_WM_NCLBUTTONDOWN below sets it again.
    if (DDw_current != nullptr)
        DDw_current->nc_click = 0;
    DDw_device *dev = m != nullptr ? DDwDeviceOfWindow(m->window) : nullptr;
    if (dev == nullptr)
        return 0;
    PLwindow *w = dev->window;
    e->device = dev->number;
    e->time = 0;
    int cw = 0, ch = 0;
    PLwindow_client_size(w, &cw, &ch);
    const double H = dev->dheight;
    // The message holds the pointer in screen coordinates. After conversion, window_y keeps the
    // platform's downward y while e->y is counted from the bottom.
    int px = m->pt_x, py = m->pt_y;
    PLwindow_screen_to_client(w, &px, &py);
    e->x = px;
    e->y = H - py;
    e->window_x = px;
    e->window_y = py;
    e->width = cw;
    e->height = ch;
    // The backing store grows when the client area exceeds it by more than a pixel, and taking the
    // larger value keeps it from shrinking: 400 by 300 with a client of 500 by 200 becomes 500 by
    // 300.
    if (dev->backing && (cw > dev->bm_width + 1 || ch > dev->bm_height + 1))
        DDwGrowBacking(dev, std::max(cw, dev->bm_width), std::max(ch, dev->bm_height), 0);
    e->exposed_x1 = e->exposed_y1 = 0;
    e->exposed_x2 = cw;
    e->exposed_y2 = ch;
    bool iconic = PLwindow_is_iconic(w) != 0;
    uint32_t msg = m->message;
    switch (msg) {
    case PL_WM_LBUTTONDOWN:
    case PL_WM_LBUTTONUP:
    case PL_WM_MBUTTONDOWN:
    case PL_WM_MBUTTONUP:
    case PL_WM_RBUTTONDOWN:
    case PL_WM_RBUTTONUP:
    case PL_WM_MOUSEMOVE: {
        if (msg == PL_WM_MOUSEMOVE) {
            e->type = V_MOTIONNOTIFY;
        } else {
            bool down = msg == PL_WM_LBUTTONDOWN || msg == PL_WM_MBUTTONDOWN || msg == PL_WM_RBUTTONDOWN;
            e->type = down ? V_BUTTONPRESS : V_BUTTONRELEASE;
            // Depends on the order of the message numbers: left lowest, then right, then middle.
            // Buttons are numbered 1 left, 2 middle, 3 right, matching the bits of DDwButtonState.
            e->button = msg <= PL_WM_LBUTTONUP ? 1 : msg >= PL_WM_MBUTTONDOWN ? 2 : 3;
        }
        // In mouse messages lparam already holds client coordinates, so x and y replace the values
        // derived from the screen point.
        auto lp = static_cast<uintptr_t>(m->lparam);
        e->x = static_cast<double>(lp & 0xFFFF);
        e->y = H - static_cast<double>((lp >> 16) & 0xFFFF);
        e->state = DDwButtonState(m);
        break;
    }
    case PL_WM_KEYDOWN:
        // Keys without a symbol give no event here; they are reported by the character message
        // that follows from them.
        if (key_symbol(static_cast<int>(m->wparam)) != 0)
            DDwKeySym(static_cast<int>(m->wparam), e);
        break;
    case PL_WM_CHAR: {
        auto ch8 = static_cast<int32_t>(m->wparam & 0xFF);
        e->keycode = e->keysym = e->character = ch8;
        // Bit 31 of lparam is the platform's transition bit, set when the key is being released.
        e->type = (static_cast<uintptr_t>(m->lparam) & 0x80000000u) ? V_KEYRELEASE : V_KEYPRESS;
        charKey[0] = static_cast<char>(ch8);
        charKey[1] = '\0';
        e->keystring = charKey;
        e->keylength = 1;
        e->state = keyboard_state();
        break;
    }
    case PL_WM_PAINT: {
        PLrect u{};
        if (PLwindow_update_rect(w, &u)) {
            e->type = V_EXPOSE;
            e->exposed_x1 = u.left;
            e->exposed_y1 = ch - u.bottom;
            e->exposed_x2 = u.right;
            e->exposed_y2 = ch - u.top;
        }
        // Validated here because a wanted expose is not dispatched, so the window procedure would
        // not get to do it.
        PLwindow_validate(w, nullptr);
        if (iconic)
            e->type = V_NO_EVENT;
        break;
    }
    case PL_WM_CLOSE:
    // A close sent straight to the window procedure comes back as this notice, so both routes end
    // in the same quit event and the window is not destroyed here.
    case kDDwMsgClose:
        e->type = V_WINDOW_QUIT;
        break;
    case PL_WM_NCLBUTTONDOWN:
        if (DDw_current != nullptr)
            DDw_current->nc_click = 1;
        break;
    case kDDwMsgExpose:
        dev->pending_expose--;
        // Earlier notices of a series are just counted down; the last one becomes the expose.
        // Setting the count to 0 also repairs one that went negative.
        if (dev->pending_expose < 1) {
            e->type = V_EXPOSE;
            exposed_area(dev, e, true);
            dev->pending_expose = 0;
            if (iconic)
                e->type = V_NO_EVENT;
        }
        break;
    case kDDwMsgResize:
        if (!dev->suppress_expose) {
            e->type = V_RESIZE;
            // The update region is not validated here, so it is still there for the expose that
            // follows the resize.
            exposed_area(dev, e, false);
            if (iconic)
                e->type = V_NO_EVENT;
        }
        break;
    default:
        break;
    }
    // With a backing store an exposed area is repainted from it at the next
    // flush.
    if (e->type == V_EXPOSE && dev->backing)
        DDwTag(dev, e->exposed_x1, e->exposed_y1, e->exposed_x2, e->exposed_y2);
    return 1;
}

// Mode 1 waits for a wanted event and mode 2 looks through what is queued. A result of 1 does not
// promise an event: the type may still be V_NO_EVENT.
DDW_OP(DDwe_poll) {
    (void)d;
    int mode = static_cast<int>(a);
    bool filtering = b != 2;
    auto e = reinterpret_cast<GRwindow_event *>(c);
    if (e == nullptr || (mode != 1 && mode != 2))
        return 0;
    DDwClearEvent(e);
    PLmsg m;
    if (mode == 2) {
        while (PLpeek_message(&m, nullptr, 1))
            if (take(m, filtering, e))
                return 1;
        // A message that was converted but not wanted leaves its position and sizes behind, so the
        // event is cleared again.
        DDwClearEvent(e);
        return 1;
    }
    while (e->type == V_NO_EVENT) {
        if (!PLwait_message(&m, -1))
            break;  // no window system and nothing queued: nothing can come
        take(m, false, e);
    }
    if (e->type == V_NO_EVENT)
        DDwClearEvent(e);
    return 1;
}

DDW_OP(DDwe_mask) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    auto mask = static_cast<uint32_t>(a), extra = static_cast<uint32_t>(b);
    // Bit 0x40000 asks for the given masks to be added to the present ones instead of replacing
    // them.
    if (mask & 0x40000u) {
        mask |= dev->mask;
        extra |= dev->mask2;
    }
    dev->mask = mask;
    // The second mask counts only while bit 0x08000000 is set in the first; otherwise it is stored
    // as 0.
    dev->mask2 = (mask & 0x08000000u) ? extra : 0;
    return 1;
}

DDW_OP(DDwe_gmask) {
    (void)c, (void)d;
    auto mask = reinterpret_cast<uint32_t *>(a);
    if (DDw_current == nullptr || mask == nullptr)
        return 0;
    *mask = DDw_current->mask;
    if (auto extra = reinterpret_cast<uint32_t *>(b))
        *extra = DDw_current->mask2;
    return 1;
}

// Reports the position and state stored in the device without asking the platform. Without a
// current device the answer is a cleared event and still 1.
DDW_OP(DDwe_state) {
    (void)b, (void)c, (void)d;
    auto e = reinterpret_cast<GRwindow_event *>(a);
    if (e == nullptr)
        return 0;
    DDwClearEvent(e);
    if (DDw_current == nullptr)
        return 1;
    e->x = DDw_current->cur_x;
    e->y = DDw_current->cur_y;
    e->device = DDw_current->number;
    e->state = DDw_current->state;
    return 1;
}

DDW_OP(DDcr_open_poll) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    // A second open changes nothing; saving again would put the polling mask in place of the
    // program's own.
    if (dev->polling)
        return 1;
    dev->polling = 1;
    // The cursor starts inside the viewport. Its corners may come in either order, hence the min
    // and max, which std::clamp needs.
    dev->cur_x = std::clamp(dev->cur_x, std::min(dev->vp[0], dev->vp[2]), std::max(dev->vp[0], dev->vp[2]));
    dev->cur_y = std::clamp(dev->cur_y, std::min(dev->vp[1], dev->vp[3]), std::max(dev->vp[1], dev->vp[3]));
    dev->saved_mask = dev->mask;
    dev->saved_mask2 = dev->mask2;
    dev->poll_mode = GRloc_eventflag;
    dev->mask = (dev->poll_mode == 2 || dev->poll_mode == 4) ? 5u : 21u;
    PLmsg m;
    // Empties the window's queue so that old keys and clicks cannot answer the new poll. Paints
    // are validated as they are removed, or they would be generated again without end.
    while (PLpeek_message(&m, dev->window, 1)) {
        if (m.message == PL_WM_PAINT)
            PLwindow_validate(dev->window, nullptr);
        else if (m.message == 38)
            PLdefault_proc(m.window, m.message, m.wparam, m.lparam);
    }
    // The loop may have thrown away posted expose notices. A count left above 0 would stop
    // PL_WM_PAINT from posting another.
    dev->pending_expose = 0;
    dev->suppress_expose = 0;
    return 1;
}

DDW_OP(DDcr_close_poll) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    if (!dev->polling)
        return 1;
    dev->polling = 0;
    DDwe_mask(dev->saved_mask, dev->saved_mask2, 0, 0);
    // The last known cursor position is handed to DDmove once polling is over.
    double p[2] = {dev->cur_x, dev->cur_y};
    DDmove(reinterpret_cast<intptr_t>(p), 0, 0, 0);
    return 1;
}

DDW_OP(DDcr_poll) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    int mode = dev->poll_mode;
    // Mode 1 waits for keys, presses and motion, mode 2 for keys and presses. Other modes look
    // once and accept whatever event the device mask lets through.
    uint32_t kinds = mode == 1 ? (V_KEYPRESS | V_BUTTONPRESS | V_MOTIONNOTIFY) : mode == 2 ? (V_KEYPRESS | V_BUTTONPRESS)
                                                                                          : 0xFFFFFFFFu;
    return poll_for(dev, mode, kinds, mode == 1 || mode == 2, reinterpret_cast<double *>(a));
}

// Waits for a key or button press whatever the poll mode. The device mask must include these
// events, because take discards unwanted ones before they get here.
DDW_OP(DDlocate) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    return poll_for(dev, 1, V_KEYPRESS | V_BUTTONPRESS, true, reinterpret_cast<double *>(a));
}

DDW_OP(DDcr_status) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    if (auto flag = reinterpret_cast<uint8_t *>(a))
        *flag = static_cast<uint8_t>(dev->polling);
    // Reading the position also stores it in the device, where DDwe_state and DDcr_close_poll pick
    // it up. With a height of 300, a pointer at y 20 is stored as 280.
    if (auto pos = reinterpret_cast<double *>(b)) {
        int x = 0, y = 0;
        PLwindow_pointer(dev->window, &x, &y);
        pos[0] = dev->cur_x = x;
        pos[1] = dev->cur_y = dev->dheight - y;
    }
    return 1;
}

// Pairs operation codes with their functions. The last row marks the end, so new rows belong
// before it.
const DDwSlot DDwcursor_table[] = {
    {GR_OP_WE_MASK, DDwe_mask},           // 58 we_mask
    {GR_OP_WE_GMASK, DDwe_gmask},         // 62 we_gmask
    {GR_OP_WE_POLL, DDwe_poll},           // 59 we_poll
    {GR_OP_WE_STATE, DDwe_state},         // 60 we_state
    {GR_OP_CR_OPEN_POLL, DDcr_open_poll}, // 45 cr_open_poll
    {GR_OP_CR_CLOSE_POLL, DDcr_close_poll}, // 46 cr_close_poll
    {GR_OP_CR_POLL, DDcr_poll},           // 47 cr_poll
    {GR_OP_CR_STATUS, DDcr_status},       // 48 cr_status
    {GR_OP_LOCATE, DDlocate},             // 30 locate
    {GR_OP_WE_CONVERT, DDwe_convert},     // 68 we_convert
    {kDDwTableEnd, nullptr},
};
