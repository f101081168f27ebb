/* The window event report: one window event in words on standard error.
 * Each event type has a fixed list of pieces it prints below level 4, each
 * piece its own level; from level 4 on every piece is printed. Nothing in
 * the library calls it; applications use it to debug their input. */
#include <cstdio>
#include "qnkit/objects/objects_internal.h"
#include "qn_error.h"
#include "qn_wereport.h"

namespace {

/* Doubles print as integers, truncated toward zero (and clamped). */
int di(double v)
{
    return (int)vo_trunc32(v);
}

void p_time(const GRwindow_event *e)
{
    std::fprintf(stderr, "Event occurred at time %ld on device %d.\n", (long)e->time, (int)e->device);
}

void p_position(const GRwindow_event *e)
{
    std::fprintf(stderr, "The event occurred at position (%d,%d).\n", di(e->x), di(e->y));
}

void p_region(const GRwindow_event *e)
{
    std::fprintf(stderr, "The exposed region is [(%d,%d),(%d,%d)].\n", di(e->exposed_x1),
                 di(e->exposed_y1), di(e->exposed_x2), di(e->exposed_y2));
}

void p_rects(const GRwindow_event *e)
{
    std::fputs("Exposed rectangle list:", stderr);
    int printed = 0;
    // The list ends at the first rectangle whose four values are all 0, and a null list counts as
    // empty. Each rectangle begins with its own line break, so the count only decides between
    // closing the last line with a full stop and adding "None." to the heading.
    for (const GRwe_rect *r = e->rects; r && (r->x1 != 0 || r->y1 != 0 || r->x2 != 0 || r->y2 != 0);
         r++, printed++)
        std::fprintf(stderr, "\n[(%d,%d),(%d,%d)]", di(r->x1), di(r->y1), di(r->x2), di(r->y2));
    std::fputs(printed ? ".\n" : " None.\n", stderr);
}

void p_size(const GRwindow_event *e)
{
    std::fprintf(stderr, "The new size of window is %dx%d.\n", di(e->width), di(e->height));
}

void p_button(const GRwindow_event *e)
{
    std::fprintf(stderr, "The mouse button event is %d.\n", (int)e->button);
}

void p_key(const GRwindow_event *e)
{
    std::fprintf(stderr, "The key event has keycode %d and keysym %d,\n", (int)e->keycode,
                 (int)e->keysym);
    // This finishes the sentence begun by the call before. A null string is replaced by an empty
    // one, because %s must not be given null.
    std::fprintf(stderr, "which is represented by the string \"%s\" (0x%x) of length %d.\n",
                 e->keystring ? e->keystring : "", (unsigned)e->character, (int)e->keylength);
}

// The position in the list is the bit number in the event's state, so the order must not change:
// V_STATE_SHIFT is bit 0 and V_STATE_BUTTON1 bit 8.
constexpr const char *STATE_NAMES[] = {
    "V_STATE_SHIFT",   "V_STATE_LOCK",    "V_STATE_CONTROL", "V_STATE_MOD1",    "V_STATE_MOD2",
    "V_STATE_MOD3",    "V_STATE_MOD4",    "V_STATE_MOD5",    "V_STATE_BUTTON1", "V_STATE_BUTTON2",
    "V_STATE_BUTTON3", "V_STATE_BUTTON4", "V_STATE_BUTTON5",
};

void p_state(const GRwindow_event *e)
{
    std::fputs("State information:", stderr);
    if (e->state == 0) {
        std::fputs(" None.\n", stderr);
        return;
    }
    std::fputs("\n", stderr);
    // A state of 5 has bits 0 and 2 set and prints V_STATE_SHIFT and V_STATE_CONTROL. Bits from 13
    // upward have no name and print nothing.
    for (unsigned i = 0; i < sizeof STATE_NAMES / sizeof STATE_NAMES[0]; i++)
        if (e->state & (1u << i))
            std::fprintf(stderr, "  %s\n", STATE_NAMES[i]);
}

void p_device(const GRwindow_event *e)
{
    // Only the address is printed; the data behind it is not read, so null is allowed.
    std::fprintf(stderr, "Address of device dependent event data structure is 0x%lx.\n",
                 (unsigned long)(uintptr_t)e->device_data);
    std::fprintf(stderr, "Approximate number of events remaining on queue is %d.\n",
                 (int)e->remaining);
}

using Piece = void (*)(const GRwindow_event *);

/* The pieces and the level from which each is printed. */
struct PieceRow {
    Piece print;
    int32_t level;
};

// STATE and DEVICE stand in no row of TYPES, so only the full report prints them.
constexpr PieceRow TIME = {p_time, 1}, POSITION = {p_position, 1}, REGION = {p_region, 1},
                   RECTS = {p_rects, 2}, SIZE = {p_size, 2}, BUTTON = {p_button, 2},
                   KEY = {p_key, 2}, STATE = {p_state, 3}, DEVICE = {p_device, 3};

// Room for each of the nine pieces in one row; a tenth kind of piece would need a larger value
// only if a single row listed them all.
constexpr int MAX_PIECES = 9;

/* Each known type: its name and the pieces it prints below level 4. */
struct TypeRow {
    uint32_t type;
    const char *name;
    PieceRow pieces[MAX_PIECES];
    // Must equal the number of pieces listed in the row. The unused places hold null functions,
    // and a count too high would call one of them.
    int count;
};

// Rows with no pieces print just their type line below level 4.
const TypeRow TYPES[] = {
    {V_KEYPRESS, "V_KEYPRESS", {TIME, POSITION, KEY}, 3},
    {V_KEYRELEASE, "V_KEYRELEASE", {TIME, POSITION, KEY}, 3},
    {V_BUTTONPRESS, "V_BUTTONPRESS", {TIME, POSITION, BUTTON}, 3},
    {V_BUTTONRELEASE, "V_BUTTONRELEASE", {TIME, POSITION, BUTTON}, 3},
    {V_MOTIONNOTIFY, "V_MOTIONNOTIFY", {TIME, POSITION}, 2},
    {V_ENTERNOTIFY, "V_ENTERNOTIFY", {TIME, POSITION}, 2},
    {V_LEAVENOTIFY, "V_LEAVENOTIFY", {TIME, POSITION}, 2},
    {V_EXPOSE, "V_EXPOSE", {TIME, REGION, RECTS}, 3},
    {V_RESIZE, "V_RESIZE", {TIME, SIZE}, 2},
    {V_WINDOW_QUIT, "V_WINDOW_QUIT", {TIME, POSITION}, 2},
    {V_WINDOW_ICONIFY, "V_WINDOW_ICONIFY", {TIME}, 1},
    {V_NON_STANDARD_EVENT, "V_NON_STANDARD_EVENT", {}, 0},
    {V_NON_QN_WINDOW_EVENT, "V_NON_QN_WINDOW_EVENT", {}, 0},
    {V_NO_EVENT, "V_NO_EVENT", {}, 0},
};

/* The full report of level 4 and above. */
constexpr PieceRow FULL[] = {TIME, POSITION, REGION, RECTS, SIZE, BUTTON, KEY, STATE, DEVICE};

} // namespace

QN_BEGIN_DECLS

void VUweReportEvent(const GRwindow_event *event, int32_t level)
{
    if (!event) {
        VEerrsignal(VE_SEVERE, 4, "Not a valid window event", "VUwe");
        return;
    }
    const TypeRow *row = nullptr;
    // The search does not stop at a match, so if two rows had the same type the later one would be
    // used.
    for (const TypeRow &t : TYPES)
        if (t.type == event->type)
            row = &t;
    if (row)
        std::fprintf(stderr, "Window event type is %s.\n", row->name);
    else
        std::fputs("Unknown window event.\n", stderr);
    // For V_NO_EVENT the type line is the whole report, even at level 4 and above.
    if (event->type == V_NO_EVENT)
        return;
    // The full report does not depend on the row, so an unknown type gets it too. Below that,
    // V_BUTTONPRESS at level 1 prints time and position, at level 2 also the button, and at level
    // 0 nothing but its type line.
    if (level >= 4) {
        for (const PieceRow &p : FULL)
            p.print(event);
    } else if (row) {
        for (int i = 0; i < row->count; i++)
            if (level >= row->pieces[i].level)
                row->pieces[i].print(event);
    }
    std::fflush(stderr);
}

QN_END_DECLS
