/* The old-style formatters VDarts (random figures of paired sine and cosine
 * curves) and VDclock (the time of day in two-digit fields per cell). The
 * dispatch runs the entry on the first display and the update on every
 * display; each entry makes its update the group's current entry, or an
 * empty method when the graph cannot be shown. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_oldstyle.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_utility.h"
#include "qnkit/core/core_internal.h"

namespace {

VDlimits ar_limits = {"VDarts", 1, 1, 99, VD_LIM_SAMEDIMS};
VDlimits ck_limits = {"VDclock", 32767, 32767, 5, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// The current entry of a graph that cannot be shown.
int32_t os_idle(QN_DATAGROUP *) { return 0; }

void os_select(const SAVED_DATA &h)
{
    // A negative device number leaves the current device selected.
    if (h.devnum >= 0)
        GRselect(h.devnum);
}

// ---- VDarts ----

constexpr int32_t AR_CURVES = 16;

// The record owns both curve arrays, and VDartsCleanup frees them. It is filled once by ar_entry;
// afterwards ar_update changes only the countdown and the first-pass flag.
struct ArtsRecord {
    SAVED_DATA head;
    double *x, *y;             // AR_CURVES rows of points values each
    // The countdown climbs from 1 up to period, and a figure is drawn on the update that finds the
    // two equal.
    int32_t period, countdown;
    int32_t curves, points;
    // Corner and half describe the figure's box after the one-unit shrink: corner + 2 * half + 2
    // is the opposite corner, which is how the erase in ar_update finds it again.
    double corner[2];
    double half[2];
    int32_t colourMode;        // -1 random, -2 colour table, -3 either per figure, else an index
};

// A uniform random integer 0..n.
int32_t ar_rand(int32_t n) { return (int32_t)(std::rand() % (n + 1)); }

// Checks the group, then computes the whole set of curves once, so that an update only has to
// choose rows and join their points.
int32_t ar_entry(QN_DATAGROUP *dg)
{
    QN_DATAGROUP *exp = VIdgexpand(dg);
    if (!exp || !VXguard(exp, &ar_limits)) {
        if (exp)
            VPdgdelete(exp);
        VItempremove(dg->dfd);
        VPdgdfentry(dg, os_idle);
        return 0;
    }
    VItempremove(dg->dfd);
    ArtsRecord *r = static_cast<ArtsRecord *>(VUmalloc(sizeof(ArtsRecord)));
    // Zeroing comes before the record is attached, because VDartsCleanup tells by null pointers
    // which arrays were never allocated.
    std::memset(r, 0, sizeof *r);
    VPdgdfdata(dg, r);
    VXssdextract(exp, &r->head);
    // At least 100 points are used however few slots the group has: 40 slots still give 100
    // points, and so 1600 values in each array.
    const int32_t P = std::max<int32_t>(exp->slots, 100);
    r->curves = AR_CURVES, r->points = P;
    r->x = static_cast<double *>(VUmalloc(sizeof(double) * AR_CURVES * P));
    r->y = static_cast<double *>(VUmalloc(sizeof(double) * AR_CURVES * P));

    double area[4];
    VGdgscreenvp(dg, area);
    os_select(r->head);
    if (dg->context & V_CTX_OUTLINE) {
        GRcolor(VXcttcolor(dg->frColor));
        VXvpframe(area);
    }
    // The two grid flags are read as a colour choice here: value grid alone picks random colours,
    // time grid alone the colour table, both together a choice per figure. With neither, one fixed
    // index is used, the time axis's grid colour if it has one, else the foreground.
    const bool vg = (dg->context & V_CTX_VALUEGRID) != 0, tg = (dg->context & V_CTX_TIMEGRID) != 0;
    if (vg && tg)
        r->colourMode = -3;
    else if (vg)
        r->colourMode = -1;
    else if (tg)
        r->colourMode = -2;
    else {
        const VIad *t = dg->axes ? dg->axes->time : nullptr;
        r->colourMode = t && t->gridColor != VI_NO_GRID_COLOR ? VXcttcolor(t->gridColor) : VXcttcolor(dg->frColor);
        // A fixed index is held at 0 or above so that it cannot be mistaken for one of the
        // negative modes.
        r->colourMode = std::max(r->colourMode, 0);
    }
    VXvpshrink(area, 1);
    r->corner[0] = area[0], r->corner[1] = area[1];
    // The two units taken off keep the curves one unit inside the box. For an area from 0 to 102
    // the half width is 50 and the centre 51, so x runs from 1 to 101.
    const double rx = (area[2] - area[0] - 2) / 2, ry = (area[3] - area[1] - 2) / 2;
    r->half[0] = rx, r->half[1] = ry;
    const double a = M_PI / P;
    // Eight base curves fill sixteen rows: even k is a sine, odd k a cosine, with k / 2 + 1 full
    // cycles over the P points. Row 2k holds the curve and row 2k + 1 its mirror about the centre.
    // With P = 100, k = 3 and j = 25 the angle is pi and the cosine -1, so x[625] is the left
    // extreme and x[725] the right one.
    for (int32_t j = 0; j < P; j++)
        for (int32_t k = 0; k < 8; k++) {
            const double m = (k / 2 + 1) * 2 * a;
            const double t = (k % 2 == 0) ? std::sin(j * m) : std::cos(j * m);
            r->x[(2 * k) * P + j] = area[0] + rx + 1 + t * rx;
            r->x[(2 * k + 1) * P + j] = area[0] + rx + 1 - t * rx;
            r->y[(2 * k) * P + j] = area[1] + ry + 1 + t * ry;
            r->y[(2 * k + 1) * P + j] = area[1] + ry + 1 - t * ry;
        }
    std::srand((unsigned)std::time(nullptr));
    // A period below 1 would never come round again: it counts as 1.
    const double start = r->head.ddg ? r->head.ddg->timeStart : 1.0;
    // The start time serves as the number of updates per figure, truncated, so 4.7 gives 4.
    // Starting the countdown at the period makes the very first update draw.
    r->period = r->countdown = (int32_t)std::clamp(std::trunc(start), 1.0, 2147483647.0);
    r->head.firstPass = 1;
    VPdgdelete(exp);
    VPdgdfentry(dg, VDartsUpdate);
    return 1;
}

// Rows 2k and 2k + 1 mirror each other, so 6 and 7 match while 7 and 8 do not. It relies on the
// row order laid down in ar_entry.
bool ar_mirrors(int32_t i, int32_t j) { return i / 2 == j / 2; }

// Draws one figure every period updates and otherwise only counts. With a period of 3, updates 1,
// 4 and 7 draw.
int32_t ar_update(QN_DATAGROUP *dg)
{
    ArtsRecord *r = static_cast<ArtsRecord *>(VGdgdfdata(dg));
    if (!r)
        return 0;
    if (r->countdown != r->period) {
        r->countdown++;
        return 1;
    }
    r->countdown = 1;
    os_select(r->head);
    // The old figure is painted over with the background colour. On the first pass there is none,
    // so the erase is skipped.
    if (!r->head.firstPass) {
        GRcolor(VXcttcolor(dg->bkColor));
        GRpoint p{r->corner[0], r->corner[1]}, q{r->corner[0] + 2 * r->half[0] + 2, r->corner[1] + 2 * r->half[1] + 2};
        VOgRect(&p, &q, nullptr, nullptr);
    }
    r->head.firstPass = 0;
    int32_t a, b, c, d;
    // Rows a and c give one end of each line, b and d the other. Equal rows for both ends would
    // make every line vertical or horizontal, mirrored rows would centre every line on the same
    // axis, and a == c or b == d would confine that end to a diagonal of the box. The choice 0, 2,
    // 3, 5 passes.
    do {
        a = ar_rand(15), b = ar_rand(15), c = ar_rand(15), d = ar_rand(15);
    } while (a == b || c == d || a == c || b == d || ar_mirrors(a, b) || ar_mirrors(c, d));
    int32_t mode = r->colourMode, mask = 0, sub = 0, index = 1, step = 1;
    GRcolor_table *table = nullptr;
    // A draw of 0 is repeated, which leaves -1 for random colours or -2 for the table; the result
    // holds for this figure only.
    if (mode == -3)
        do
            sub = -ar_rand(2);
        while (sub > -1);
    const bool randomColours = mode == -1 || (mode == -3 && sub == -1);
    const bool tableColours = mode == -2 || (mode == -3 && sub == -2);
    // The mask says which of the three colour components are lit and stays the same for the whole
    // figure. Zero is refused, as it would make every line black.
    if (randomColours)
        do
            mask = ar_rand(7);
        while (mask < 1);
    if (tableColours && (GRg_color_table(&table) != 1 || !table || table->count < 1))
        table = nullptr;
    if (!randomColours && !tableColours)
        GRcolor(mode);
    const int32_t P = r->points;
    for (int32_t j = 0; j < P; j++) {
        int colour = 0;
        if (randomColours) {
            int32_t L;
            // Each line gets its own brightness from 70 to 255. With mask 5 and L = 200 the
            // components passed are 200, 0 and 200.
            do
                L = ar_rand(255);
            while (L < 70);
            GRrgbtoindex(mask & 1 ? L : 0, mask & 2 ? L : 0, mask & 4 ? L : 0, &colour);
            GRcolor(colour);
        } else if (tableColours && table) {
            const int32_t n = std::min<int32_t>(table->count, 256);
            // The walk begins at entry 1, so the clamp is what keeps a table with a single entry
            // at index 0.
            index = std::clamp<int32_t>(index, 0, n - 1);
            const GRcolor_entry &e = table->entry[index];
            GRrgbtoindex(e.red, e.blue, e.green, &colour);
            GRcolor(colour);
            // The index sweeps back and forth through the table: with four entries it goes 1, 2,
            // 3, 2, 1, 0, 1. A single entry is excluded because a step in either direction would
            // leave the table.
            if (n > 1) {
                if (index + step < 0 || index + step > n - 1)
                    step = -step;
                index += step;
            }
        }
        GRpoint p{r->x[a * P + j], r->y[c * P + j]}, q{r->x[b * P + j], r->y[d * P + j]};
        GRmove_and_vector(&p, &q);
    }
    return 1;
}

// ---- VDclock ----

constexpr int32_t CK_DIGITS = 2;

// Holds what ck_update needs once the layout and the expanded group are gone. The record owns tld
// and previous, and ck_free releases both.
struct ClockRecord {
    SAVED_DATA head;           // slotSize holds the cell width and height
    double label[4];           // time-label point and extent (layout queries 3 and 4)
    // Margin and halfHeight are offsets from a cell's corner to its first field: margin centres
    // the row of fields across the cell, halfHeight puts it at mid-height.
    double margin, halfHeight;
    VItld *tld;                // copy of the time axis's tick-label descriptor, or none
    uint8_t charWidthMax, charHeightMax;
    int32_t digits;
    int32_t charWidth;
    int32_t white;
    int32_t *previous;         // one value per field of every cell
    uint8_t fullRedraw;
    // Grid of cells and fields.
    int32_t columns, rows, fields;
};

// Calls fn(cell index, x, y) for each cell's first field point.
template <typename F> void ck_cells(const ClockRecord *r, F fn)
{
    // Cells are numbered row by row: with three columns, row 1 and column 2 is cell 5. Entry and
    // update both take their positions from here, so the separators and digits stay lined up.
    const double *b = r->head.dataBox;
    int32_t cell = 0;
    for (int32_t row = 0; row < r->rows; row++)
        for (int32_t col = 0; col < r->columns; col++, cell++)
            fn(cell, b[0] + col * r->head.slotSize[0] + r->margin, b[1] + row * r->head.slotSize[1] + r->halfHeight);
}

void ck_free(ClockRecord *r)
{
    // Either pointer may still be null when ck_entry gave up early, hence the tests.
    if (r->tld)
        VItldfree(r->tld);
    VXssdsweep(&r->head);
    if (r->previous)
        VUfree(r->previous);
    VUfree(r);
}

// The common way out of a failed entry. Layout and exp may each be null, so it can be called from
// any stage of ck_entry.
int32_t ck_fail(QN_DATAGROUP *dg, QN_DATAGROUP *exp, VXld *layout)
{
    if (layout)
        VXldfree(layout);
    if (exp)
        VPdgdelete(exp);
    VItempremove(dg->dfd);
    VPdgdfentry(dg, os_idle);
    return 0;
}

int32_t ck_entry(QN_DATAGROUP *dg)
{
    QN_DATAGROUP *exp = VIdgexpand(dg);
    // The order of the tests matters: the guard needs an expanded group, and the grid size below
    // is read from its first variable.
    if (!exp || !VXguard(exp, &ck_limits) || !exp->first)
        return ck_fail(dg, exp, nullptr);
    VItempremove(dg->dfd);
    ClockRecord *r = static_cast<ClockRecord *>(VUmalloc(sizeof(ClockRecord)));
    std::memset(r, 0, sizeof *r);
    VPdgdfdata(dg, r);
    r->fullRedraw = 1;
    VXssdextract(exp, &r->head);
    r->columns = std::max<int32_t>(exp->first->dim1, 1);
    r->rows = std::max<int32_t>(exp->first->dim2, 1);
    // Each variable of the group becomes one two-digit field in every cell.
    r->fields = exp->varCount;

    // The context flags and the expanded tick labels must be in place before VXldsetup, which lays
    // out this group.
    VPdgcontext(exp, V_CTX_VTICS | V_CTX_VTICLABELS, 1);
    VXtldexpand(exp);
    VXld *layout = VXldcreate(16);
    if (!layout || VXldsetup(exp, layout, "VDclock") != VX_LD_FITS)
        return ck_fail(dg, exp, layout);
    VXldquery(layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    if (dg->context & V_CTX_TTICLABELS) {
        VXldquery(layout, VX_LDQ_TIMEPOINT, r->label);
        VXldquery(layout, VX_LDQ_TICEXTENT, r->label + 2);
        // The descriptor is cloned because the expanded group is deleted at the end of the entry,
        // while the updates go on using it.
        if (exp->axes && exp->axes->time && exp->axes->time->ticlabels)
            r->tld = VItldclone(exp->axes->time->ticlabels);
    }
    r->digits = CK_DIGITS;
    const double cw = r->head.slotSize[0], chh = r->head.slotSize[1];
    // Each field takes its digits plus one character for the separator. A cell 200 wide with three
    // fields has room for 9 characters, so the limit is 22 for each.
    const double maxW = std::trunc(cw / ((r->digits + 1) * r->fields)), maxH = std::trunc(chh);
    os_select(r->head);
    int32_t size = 0;
    double w = 0, h = 0;
    // All ten sizes are tried and the last one that fits is kept, along with its width. A size
    // fits only when it is strictly smaller than both limits; if none does, size stays 0 and the
    // entry fails below.
    for (int32_t s = 1; s <= 10; s++) {
        GRch_size(s, s);
        double sw = 0, sh = 0;
        GRtextsize(" ", &sw, &sh);
        if (sw < maxW && sh < maxH)
            size = s, w = sw;
    }
    (void)h;
    if (size == 0) {
        VEerrsignal(VE_SEVERE, 15, "Can't fit time display", "VDclock");
        return ck_fail(dg, exp, layout);
    }
    // Sized only once the cells are known to hold a character each, so the
    // grid is bounded by the screen.
    const int64_t cells = (int64_t)r->columns * r->rows * r->fields;
    r->previous = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (size_t)cells));
    // Only times of 0 or more are drawn, so -1 can never equal one and marks a field as not yet
    // drawn.
    for (int64_t i = 0; i < cells; i++)
        r->previous[i] = -1;
    r->charWidth = (int32_t)w;
    r->charWidthMax = r->charHeightMax = (uint8_t)size;
    r->halfHeight = chh / 2;
    // With a cell width of 200, characters 20 wide and three fields, the text takes 180 and the
    // margin is 10. The space after the last field is counted although no colon is drawn there.
    r->margin = (cw - (double)r->charWidth * (r->digits + 1) * r->fields) / 2;

    VXlddisplay(exp, layout);
    r->white = VUrgbtoindex(dg->device, 255, 255, 255);
    GRcolor(r->white);
    GRch_size(size, size);
    // The separators are drawn once here, one fewer than there are fields, and ck_update repaints
    // only digits. For a character width of 20 the first colon is at 40 and the second field at
    // 60, the same stride that ck_update uses.
    ck_cells(r, [&](int32_t, double x, double y) {
        for (int32_t f = 0; f + 1 < r->fields; f++) {
            x += r->digits * r->charWidth;
            const double p[2] = {x, y};
            VXlabel(p, ":", 9);
            x += r->charWidth;
        }
    });
    qn_time(-1);
    VXldfree(layout);
    VPdgdelete(exp);
    VPdgdfentry(dg, VDclockUpdate);
    return 1;
}

// Redraws only the fields whose value has changed since they were last drawn, except on the first
// update, when fullRedraw forces them all.
int32_t ck_update(QN_DATAGROUP *dg)
{
    ClockRecord *r = static_cast<ClockRecord *>(VGdgdfdata(dg));
    if (!r)
        return 0;
    os_select(r->head);
    // The size is set again on each update, since the time label at the end leaves it at 1.
    GRch_size(r->charWidthMax, r->charHeightMax);
    if (r->head.ddg)
        GRbackcolor(VXcttcolor(r->head.ddg->bkColor));
    // At least one pass is made even when there are no variable descriptors or no samples.
    const int32_t samples = r->head.dvd ? std::max<int32_t>(r->head.dvd[0].samples, 1) : 1;
    const int32_t n = r->fields;
    for (int32_t s = 0; s < samples; s++)
        ck_cells(r, [&](int32_t cell, double x, double y) {
            for (int32_t f = 0; f < n; f++) {
                // The time is asked for outside the redraw test, so there is one call for each
                // field of every cell: two cells with three fields make six calls per sample. A
                // negative answer leaves the field and its stored value as they are.
                const int32_t t = qn_time(std::min(n, 3));
                int32_t &prev = r->previous[(size_t)cell * n + f];
                if (t >= 0 && (r->fullRedraw || t != prev)) {
                    char text[16];
                    // The value is padded with zeros to two digits, so 7 becomes 07. The buffer
                    // has room for any 32-bit integer.
                    std::snprintf(text, sizeof text, "%0*d", (int)r->digits, (int)t);
                    // Field f takes its colour from variable f, looked up by the time value
                    // itself; without descriptors it is white like the separators.
                    GRcolor(r->head.dvd ? VXclrndx(VX_DISPATTR(&r->head.dvd[f]), t) : r->white);
                    const double p[2] = {x, y};
                    VXlabel(p, text, 9);
                    prev = t;
                }
                x += (r->digits + 1) * r->charWidth;
            }
        });
    r->fullRedraw = 0;
    if (r->tld && r->head.ddg) {
        GRcolor(r->white);
        GRch_size(1, 1);
        // The label shows the time of the current iteration, so it must be drawn before iterCount
        // advances. With iterCount 3, an increment of 0.5 and a start of 10 it reads 11.
        VXnewfmtlabel(r->label, (r->head.iterCount - 1) * (double)r->head.ddg->timeIncr + r->head.ddg->timeStart,
                      r->tld, 10);
    }
    r->head.iterCount++;
    r->head.firstPass = 0;
    return 1;
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDarts = VDartsFormatter;
VDbuilder VDclock = VDclockFormatter;

VDformatter *VDartsFormatter(VDformatter *table)
{
    static VDformatter own;
    // A null table selects the function's own static one, which is shared by all such callers and
    // filled again on each call.
    VDformatter *t = table ? table : &own;
    *t = VDformatter{VDartsEntry, VDartsCleanup, VDartsUpdate, VDartsReserved, VDartsQuery,
                     nullptr,     nullptr,       nullptr,      nullptr,        nullptr};
    return t;
}

VDformatter *VDclockFormatter(VDformatter *table)
{
    static VDformatter own;
    VDformatter *t = table ? table : &own;
    *t = VDformatter{VDclockEntry, VDclockCleanup, VDclockUpdate, VDclockReserved, VDclockQuery,
                     nullptr,      nullptr,        nullptr,       nullptr,         nullptr};
    return t;
}

int32_t VDartsEntry(QN_DATAGROUP *dg)
{
    // Exceptions stop here and are reported as 0, the same answer as for a null group.
    try {
        return dg ? ar_entry(dg) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t VDartsUpdate(QN_DATAGROUP *dg)
{
    try {
        return dg ? ar_update(dg) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t VDartsReserved(void) { return 0; }

int32_t VDartsQuery(QN_DATAGROUP *, int32_t, intptr_t, void *) { return 0; }

int32_t VDartsCleanup(void *record)
{
    // The arrays are released one by one because a record from an interrupted entry may hold only
    // some of them. A null record is accepted.
    if (ArtsRecord *r = static_cast<ArtsRecord *>(record)) {
        if (r->x)
            VUfree(r->x);
        if (r->y)
            VUfree(r->y);
        VXssdsweep(&r->head);
        VUfree(r);
    }
    return 0;
}

int32_t VDclockEntry(QN_DATAGROUP *dg)
{
    try {
        return dg ? ck_entry(dg) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t VDclockUpdate(QN_DATAGROUP *dg)
{
    try {
        return dg ? ck_update(dg) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t VDclockReserved(void) { return 0; }

int32_t VDclockQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    if (!dg)
        return 0;
    ClockRecord *r = static_cast<ClockRecord *>(VGdgdfdata(dg));
    // This flag is answered before the record is looked at, so it holds even when the graph has
    // none, and out is left untouched.
    if (flag == V_Q_HORIZ_YLABEL)
        return 1;
    if (!r || !out)
        return 0;
    if (flag == V_Q_DATABOX) {
        // Both geometry queries return what the layout gave at entry, copying the whole array, so
        // out must be large enough for it.
        std::memcpy(out, r->head.dataBox, sizeof r->head.dataBox);
        return 1;
    }
    if (flag == V_Q_SLOTSIZE) {
        std::memcpy(out, r->head.slotSize, sizeof r->head.slotSize);
        return 1;
    }
    return 0;
}

int32_t VDclockCleanup(void *record)
{
    if (record)
        ck_free(static_cast<ClockRecord *>(record));
    return 0;
}

QN_END_DECLS

namespace {
// Fills the graph-name table's rows of both words when the library loads,
// so groups bound to them save and read back by name.
[[maybe_unused]] const bool os_registered = [] {
    VI_register_builtin_graph("VDarts", &VDarts);
    VI_register_builtin_graph("VDclock", &VDclock);
    // The value only gives the constant an initialiser, which is what makes the lambda run during
    // static initialisation.
    return true;
}();
}  // namespace
