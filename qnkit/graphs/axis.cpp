/* The stand-alone axis: its record and (flag, value) attributes, the setup
 * that lays its tick descriptor out and fills the drawing record, and the
 * walk that draws tick marks, labels and grid lines over a range. The tick
 * layout and the labels come from ticks.cpp; VXtlddraw, the context layout
 * and the formatters create, scroll, query and draw axes here. */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "qn_axis.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_ticks.h"
#include "qnkit/graphs/ticks_internal.h"

namespace {

// The address of this text, not its wording, marks a live axis: VUaxCreate stores the pointer and
// ax_valid compares pointers, so another string with the same words does not pass.
const char ax_identity_text[] = "This is an AXIS data structure";

/* How VUaxSet reads a flag's value and whether the flag may change after
 * setup; get-only flags are refused by VUaxSet. */
enum Kind : uint8_t { K_INT, K_DOUBLE, K_PTR, K_RANGE, K_FCN, K_RAW, K_GET };
struct FlagInfo {
    Kind kind;
    bool after;
};
// Indexed by flag number; ax_set checks the range 1 to 45 before looking here. The kind fixes how
// many arguments ax_read takes from the list, so a wrong entry would shift the reading of every
// pair after it.
constexpr FlagInfo ax_flags[46] = {
    {K_GET, false},                                                  /* 0 */
    {K_INT, true},    {K_INT, false},   {K_INT, false},   {K_INT, true},    /* 1-4 */
    {K_DOUBLE, true}, {K_PTR, true},    {K_INT, true},    {K_INT, true},    /* 5-8 */
    {K_INT, true},    {K_RANGE, false}, {K_INT, true},    {K_INT, true},    /* 9-12 */
    {K_INT, true},    {K_INT, false},   {K_INT, false},   {K_INT, false},   /* 13-16 */
    {K_FCN, false},   {K_INT, false},   {K_INT, false},   {K_DOUBLE, false}, /* 17-20 */
    {K_DOUBLE, false}, {K_DOUBLE, false}, {K_DOUBLE, false}, {K_INT, false}, /* 21-24 */
    {K_INT, false},   {K_GET, false},   {K_GET, false},   {K_GET, false},   /* 25-28 */
    {K_GET, false},   {K_GET, false},   {K_GET, false},   {K_GET, false},   /* 29-32 */
    {K_GET, false},   {K_INT, false},   {K_INT, true},    {K_GET, false},   /* 33-36 */
    {K_DOUBLE, false}, {K_GET, false},  {K_GET, false},   {K_GET, false},   /* 37-40 */
    {K_RAW, false},   {K_INT, true},    {K_GET, false},   {K_PTR, true},    /* 41-44 */
    {K_PTR, true},                                                   /* 45 */
};

/* One flag's value as read from the list. */
struct Value {
    // Which fields are filled depends on the kind: K_RANGE uses d and d2, K_FCN uses fn and p, and
    // K_RAW uses fn, p and i. The rest keep their zero defaults.
    int i = 0;
    double d = 0, d2 = 0;
    const void *p = nullptr;
    ticlabfcn fn = nullptr;
};

// The public functions that take an axis make this test first; the helpers in this namespace rely
// on it and use the pointer unchecked.
bool ax_valid(const VUax *ax)
{
    return ax && ax->identity == VUaxAxisType;
}

// Drops the fraction, then limits to the 16-bit range, so 40000.7 gives 32767 and -2.9 gives -2.
// NaN fails the self-comparison and gives 0, since converting it to an integer is undefined.
int16_t ax_int16(double v)
{
    if (!(v == v))
        return 0;
    return (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0);
}

// The value is widened before it is negated because the lowest int has no positive counterpart in
// int. For example, -40000 becomes 40000 and is then limited to 32767.
int16_t ax_abs16(int v)
{
    long long a = v < 0 ? -(long long)v : v;
    return (int16_t)std::min<long long>(a, 32767);
}

/* Direction 1..4 of the axis (0 reads as 2). */
int32_t ax_direction(const VUax *ax)
{
    return ax->direction >= 1 && ax->direction <= 4 ? ax->direction : 2;
}

bool ax_horizontal(int32_t dir)
{
    return dir == 1 || dir == 3;
}

/* The sign, on the coordinate across the axis (y for horizontal axes, x
 * for vertical ones), of side 3 (left of the direction of travel); side 1
 * is the other way. */
int32_t ax_side_sign(int32_t dir, int32_t side)
{
    // Indexed by direction, with entry 0 unused. Direction 1 travels toward +x and its left is +y;
    // direction 2 travels toward +y and its left is -x; 3 and 4 are their reverses, so their signs
    // flip.
    static const int32_t left[5] = {0, 1, -1, -1, 1};
    return side == 3 ? left[dir] : -left[dir];
}

/* The sign of travel along the axis's own coordinate. */
int32_t ax_travel_sign(int32_t dir)
{
    return dir == 3 || dir == 4 ? -1 : 1;
}

/* Point p moved by along in the direction of travel and across toward the
 * side the signed amount already points to. */
GRpoint ax_move(int32_t dir, const double *p, double along, double across)
{
    // Along is unsigned by direction and gets its sign here, while across must already carry one
    // from ax_side_sign. For direction 3, the point (100, 50) with along 10 and across -5 becomes
    // (90, 45).
    GRpoint q = {p[0], p[1]};
    if (ax_horizontal(dir)) {
        q.x += ax_travel_sign(dir) * along;
        q.y += across;
    } else {
        q.y += ax_travel_sign(dir) * along;
        q.x += across;
    }
    return q;
}

int32_t ax_opposite(int32_t side)
{
    return side == 3 ? 1 : 3;
}

/* Label justification by direction and label side (3, then 1). */
int16_t ax_justification(int32_t dir, int32_t side)
{
    // Rows 3 and 4 are rows 1 and 2 with their columns swapped, because reversing the travel turns
    // the left side into the right one while the label stays where it was on the screen.
    static const int16_t table[5][2] = {{0, 0}, {14, 6}, {11, 9}, {6, 14}, {9, 11}};
    return table[dir][side == 3 ? 0 : 1];
}

/* The character size of labels: the axis's, 1 when below 1. */
int32_t ax_chsize(const VUax *ax)
{
    return ax->labelChSize >= 1 ? ax->labelChSize : 1;
}

/* The largest label extent at the label character size. */
void ax_label_extent(VUax *ax, double *extent)
{
    VxChSizeKeep keep;
    GRch_size(ax_chsize(ax), ax_chsize(ax));
    double cw = 0, ch = 0;
    GRtextsize("M", &cw, &ch);
    VXticlsize(&ax->tld, cw, ch, extent);
}

/* Installs the default labels with a block whose width and decimals fit
 * the largest values the axis may scroll to. */
void ax_default_labels(VUax *ax)
{
    // The layout is tried on a temporary descriptor of the axis's own span, pushed up to the top
    // of the range, so the axis's descriptor stays as it was. An axis 0 to 10 with a range high of
    // 1000 is measured as 990 to 1000.
    const VItd *td = ax->tld.td;
    VItd tmp;
    VItdinit(&tmp, ax->rangeHigh - (td->high - td->low), ax->rangeHigh);
    tmp.log = td->log;
    if (ax->fixedExponent) {
        tmp.decade = 0;
        tmp.flags |= VX_TD_EXP_FIXED;
    }
    tmp.pixelLength = td->pixelLength >= 1 ? td->pixelLength : 100;
    tmp.minLabelGap = (int16_t)std::max(tmp.pixelLength / 16, 4);
    VXtdsetup(&tmp);
    // The descriptor block owns its label arguments, so the old ones are released before the
    // pointer is overwritten.
    VIargfree(ax->tld.args);
    ax->tld.args = VXtddeflbl(&tmp, &ax->tld.fn, nullptr);
    char out[VX_TICLABEL_ROOM];
    ax->tld.fn(ax->tld.args, nullptr, out, &tmp);
}

/* The signed grid vector from the grid length. */
void ax_grid_vector(VUax *ax)
{
    int32_t dir = ax_direction(ax);
    ax->draw->gridVector = (int16_t)(ax_side_sign(dir, ax->gridSide) * ax->gridLength);
}

/* Fills the drawing record after a layout. */
void ax_fill_record(VUax *ax)
{
    // The record is allocated on the first setup and reused by later ones. Its presence also means
    // "set up": ax_set then refuses the flags marked as fixed, and the draw functions skip their
    // own setup.
    if (!ax->draw) {
        ax->draw = static_cast<VUaxDrawRec *>(VUmalloc(sizeof(VUaxDrawRec)));
        std::memset(ax->draw, 0, sizeof *ax->draw);
    }
    VUaxDrawRec *d = ax->draw;
    const VItd *td = ax->tld.td;
    if (ax->direction < 1 || ax->direction > 4)
        ax->direction = 2;
    int32_t dir = ax->direction;
    // The natural side is the one whose sign is -1 in every direction, which puts marks and labels
    // on the lower-coordinate side: smaller y for a horizontal axis, smaller x for a vertical one.
    int32_t natural = dir == 2 || dir == 3 ? 3 : 1;
    if (ax->ticSide != 1 && ax->ticSide != 3)
        ax->ticSide = (uint8_t)natural;
    if (ax->labelSide != 1 && ax->labelSide != 3)
        ax->labelSide = (uint8_t)natural;
    // With no valid side given, grid lines run away from the labels, or away from the tick marks
    // when labels are off. This must follow the two defaults above, which it reads.
    if (ax->gridSide != 1 && ax->gridSide != 3)
        ax->gridSide = (uint8_t)ax_opposite(ax->ticLabels ? ax->labelSide : ax->ticSide);

    // An interval of 0 counts as 1, which keeps the remainder defined. The phase counts ticks
    // since the last labelled one, and phase 0 gets the label: with interval 5 and label phase 3
    // the ticks run 3, 4, 0, so the third is labelled.
    int32_t n = td->labelInterval ? td->labelInterval : 1;
    d->phase = (uint8_t)(td->labelPhase % n);
    d->prevPhase = d->phase;
    double range = td->scaleHigh - td->scaleLow;
    // The tolerance is half a pixel in axis units: a scale of 0 to 100 over 200 pixels gives 0.25.
    // An empty scale, a zero length or a value that is not finite falls back to 0.01.
    d->tolerance = td->pixelLength != 0 ? std::fabs(0.5 * range / td->pixelLength) : 0;
    if (d->tolerance == 0 || !std::isfinite(d->tolerance))
        d->tolerance = 0.01;
    // The cap that VUaxDrawRange puts on its upper bound, a quarter pixel past the scale: 100.125
    // in the case of 0 to 100 over 200 pixels. It has to be recomputed whenever scaleHigh moves,
    // as V_AX_START_VALUE does.
    d->endValue = td->scaleHigh + d->tolerance / 2;

    int32_t tic = ax->ticLength ? ax->ticLength : VXtic_length();
    int32_t ts = ax_side_sign(dir, ax->ticSide);
    // The fractions are taken on the unsigned length and signed afterwards, so both sides get
    // equal marks. A length of 10 gives 10, 7 and 5.
    d->ticFull = (int16_t)(ts * tic);
    d->ticThreeQuarter = (int16_t)(ts * (tic * 3 / 4));
    d->ticHalf = (int16_t)(ts * (tic / 2));
    int32_t offset = ax->labelOffset ? ax->labelOffset : VXticlabel_offset();
    d->labelVector = (int16_t)(ax_side_sign(dir, ax->labelSide) * offset);
    ax_grid_vector(ax);
    d->justification = ax_justification(dir, ax->labelSide);
    d->horizontal = ax_horizontal(dir) ? 1 : 0;
    d->step = ax_travel_sign(dir) * td->pixelsPerTick;

    // Minor marks need a tick step of one whole decade and enough room, judged by the pixels left
    // between a late mark and the next decade. At 80 pixels per decade 0.0458 * 80 is about 3.7,
    // giving mode 3; 40 pixels give mode 2, 20 give mode 1 and 5 give none.
    double ppt = td->pixelsPerTick;
    d->logMinor = 0;
    if (td->log && std::fabs(td->tickStep - 1.0) < 1e-9) {
        if ((1 - 0.9542) * ppt > 3)
            d->logMinor = 3;
        else if ((1 - 0.9031) * ppt > 3)
            d->logMinor = 2;
        else if (ppt > 6)
            d->logMinor = 1;
    }
}

/* The colours of the walk: the axis colour for marks and labels and the
 * grid colour for grid lines, either standing in for both when only one
 * is set (-1 none: the current colour). */
struct Colours {
    int axis = -1, grid = -1;
};

Colours ax_colours(const VUax *ax)
{
    Colours c;
    bool a = ax->axisColor >= 0, g = ax->gridColor >= 0;
    c.axis = a ? ax->axisColor : g ? ax->gridColor : -1;
    c.grid = g ? ax->gridColor : a ? ax->axisColor : -1;
    return c;
}

void ax_use(int colour)
{
    if (colour >= 0)
        GRcolor(colour);
}

/* A tick mark of signed length len from p across the axis. */
void ax_mark(int32_t dir, const double *p, int16_t len)
{
    // Without this test a zero length would still send a segment whose two ends are the same
    // point.
    if (len == 0)
        return;
    GRpoint a = {p[0], p[1]};
    GRpoint b = ax_move(dir, p, 0, len);
    GRmove_and_vector(&a, &b);
}

/* Which decade fractions get a minor mark, by log minor mode. */
void ax_log_marks(const VUax *ax, const double *p, int32_t dir)
{
    static const int all[] = {0, 1, 2, 3, 4, 5, 6, 7}, alternate[] = {1, 3, 5, 7}, five[] = {3};
    const VUaxDrawRec *d = ax->draw;
    // Any mode other than 3 or 2 takes the single mark, so the caller must skip mode 0 itself. The
    // count below has to match the length of the list chosen here.
    const int *which = d->logMinor == 3 ? all : d->logMinor == 2 ? alternate : five;
    int count = d->logMinor == 3 ? 8 : d->logMinor == 2 ? 4 : 1;
    double ppt = ax->tld.td->pixelsPerTick;
    for (int i = 0; i < count; i++) {
        // A fraction of a decade times the pixels per tick gives the distance from the decade's
        // own tick in the direction of travel.
        GRpoint at = ax_move(dir, p, vx_log_fractions[which[i]] * ppt, 0);
        double q[2] = {at.x, at.y};
        ax_mark(dir, q, d->ticHalf);
    }
}

/* The grid line at the current point, unless an end flag leaves it out. */
void ax_grid_line(const VUax *ax, int32_t dir, double along)
{
    const VUaxDrawRec *d = ax->draw;
    // Along is the pixel offset from the axis start, so a length of 200 ends at 199. The gridEnd
    // flag drops the lines at both ends and gridStart the one at the start; the small margin
    // absorbs rounding from the repeated additions in the walk.
    double last = ax->tld.td->pixelLength - 1;
    if (ax->gridEnd && (along >= last - 1e-9 || along <= 1e-9))
        return;
    if (ax->gridStart && along <= 1e-9)
        return;
    // The line starts one pixel off the axis, so it does not paint over the axis's own pixel. With
    // sign -1 and a grid length of 100 it runs from -1 to -101.
    int32_t s = ax_side_sign(dir, ax->gridSide);
    GRpoint a = ax_move(dir, d->current, 0, s);
    double from[2] = {a.x, a.y};
    GRpoint b = ax_move(dir, from, 0, d->gridVector);
    if (ax->gridType > 1)
        GRmv_and_line(&a, &b, ax->gridType, 1);
    else
        GRmove_and_vector(&a, &b);
}

/* The label of the current tick (at the label character size, which the
 * walk sets). */
void ax_label(VUax *ax, int32_t dir)
{
    VUaxDrawRec *d = ax->draw;
    // On a log axis the walk's value is the exponent, so 2 is labelled as 100. On a linear axis a
    // value within half a pixel of zero becomes exactly 0, or the residue of repeated additions
    // could appear as a tiny number.
    double v = ax->tld.td->log ? std::pow(10.0, d->value)
             : std::fabs(d->value) < d->tolerance ? 0.0
                                                  : d->value;
    GRpoint at = ax_move(dir, d->current, 0, d->labelVector);
    double point[2] = {at.x, at.y};
    VXnewfmtlabel(point, v, &ax->tld, d->justification);
}

/* ---- VUaxSet ---- */

void ax_warn(const char *message)
{
    VEerrsignal(VE_WARNING, 4, message, "VUaxSet");
}

/* Reads the value of flag from the list. */
Value ax_read(int32_t flag, va_list *list)
{
    // Must take exactly the arguments the flag's kind calls for, in this order. The list is passed
    // by pointer so that the caller's position moves on as well.
    Value v;
    switch (ax_flags[flag].kind) {
    case K_INT: v.i = va_arg(*list, int); break;
    case K_DOUBLE: v.d = va_arg(*list, double); break;
    case K_PTR: v.p = va_arg(*list, const void *); break;
    case K_RANGE:
        v.d = va_arg(*list, double);
        v.d2 = va_arg(*list, double);
        break;
    case K_FCN:
        v.fn = va_arg(*list, ticlabfcn);
        v.p = va_arg(*list, const void *);
        break;
    case K_RAW:
        v.fn = va_arg(*list, ticlabfcn);
        v.p = va_arg(*list, const void *);
        v.i = va_arg(*list, int);
        break;
    case K_GET: break;
    }
    return v;
}

/* Applies one flag's value. */
void ax_apply(VUax *ax, int32_t flag, const Value &v)
{
    VItd *td = ax->tld.td;
    VUaxDrawRec *d = ax->draw;
    switch (flag) {
    // Negative colours are made positive, so -3 is stored as 3, and the lowest int is handled
    // apart because its absolute value overflows. This flag therefore cannot bring back the unset
    // -1, whereas the grid colour is stored as given.
    case V_AX_COLOR: ax->axisColor = v.i == INT32_MIN ? INT32_MAX : std::abs(v.i); break;
    case V_AX_DIRECTION: ax->direction = (uint8_t)(v.i >= 1 && v.i <= 4 ? v.i : 0); break;
    case V_AX_LOG: td->log = v.i == 1 ? 1 : 0; break;
    case V_AX_LENGTH:
        // After setup a new length needs a new layout, so the exponent, label interval and
        // laid-out flag of the old one are cleared before setup runs again. A fixed exponent
        // survives, because setup sets its flag again from fixedExponent.
        td->pixelLength = ax_abs16(v.i);
        if (d) {
            td->decade = 0;
            td->labelInterval = 0;
            td->flags &= ~(VX_TD_EXP_FIXED | VX_TD_LAID_OUT);
            VUaxSetupForDrawing(ax);
        }
        break;
    case V_AX_START_VALUE: {
        // Scrolls the axis by the distance from the present low to the new start: from low 0 to
        // start 25 the shift is 25. The walk's value moves by the same amount, and the end value
        // is rebuilt from the shifted scale.
        double delta = v.d - td->low;
        VXtdshift(td, delta);
        if (d) {
            d->value += delta;
            d->endValue = td->scaleHigh + d->tolerance / 2;
        }
        break;
    }
    case V_AX_ORIGIN:
        // Both coordinates are copied, so the caller's array need not outlive the call; a null
        // pointer leaves the old start in place.
        if (v.p) {
            const double *p = static_cast<const double *>(v.p);
            ax->start[0] = p[0];
            ax->start[1] = p[1];
        }
        break;
    case V_AX_GRID: ax->grid = v.i ? 1 : 0; break;
    case V_AX_TICLABELS: ax->ticLabels = v.i ? 1 : 0; break;
    case V_AX_TICS: ax->tics = v.i ? 1 : 0; break;
    case V_AX_RANGE:
        ax->rangeLow = v.d;
        ax->rangeHigh = v.d2;
        break;
    case V_AX_GRID_COLOR: ax->gridColor = v.i; break;
    case V_AX_FLAG12: ax->gridEnd = v.i ? 1 : 0; break;
    case V_AX_GRID_LENGTH:
        // The grid length may change after setup, so the signed vector derived from it has to be
        // refreshed here; before setup there is no record to hold it.
        ax->gridLength = ax_abs16(v.i);
        if (d)
            ax_grid_vector(ax);
        break;
    case V_AX_GRID_LINETYPE: ax->gridType = ax_abs16(v.i); break;
    case V_AX_GRID_SIDE: ax->gridSide = (uint8_t)v.i; break;
    case V_AX_FLAG16: ax->labelOffset = ax_abs16(v.i); break;
    case V_AX_LABEL_FCN: {
        // The new block is cloned before the old one is freed, so passing the block the axis
        // already holds still works. The raw, title and font cases below keep the same order for
        // the same reason.
        void *copy = VIargclone(v.p);
        VIargfree(ax->tld.args);
        ax->tld.args = copy;
        ax->tld.fn = v.fn;
        break;
    }
    case V_AX_LABEL_SIDE: ax->labelSide = (uint8_t)v.i; break;
    case V_AX_LABEL_CHSIZE: ax->labelChSize = ax_int16(v.i); break;
    case V_AX_MIN_LABEL_GAP: td->minLabelGap = ax_int16(v.d); break;
    case V_AX_MIN_LABEL_SPACING: td->minLabelSpacing = v.d; break;
    case V_AX_MIN_TIC_GAP: td->minTickGap = ax_int16(v.d); break;
    case V_AX_MIN_TIC_SPACING: td->minTickSpacing = v.d; break;
    case V_AX_FLAG24: ax->ticLength = ax_abs16(v.i); break;
    case V_AX_TIC_SIDE: ax->ticSide = (uint8_t)v.i; break;
    case V_AX_FIXED_EXPONENT: ax->fixedExponent = v.i ? 1 : 0; break;
    case V_AX_MINOR_TICS: ax->minorTics = v.i ? 1 : 0; break;
    // Moves the top of the range without touching the scale being drawn. The default labels are
    // sized from this value, so it matters before setup installs them.
    case V_AX_END_VALUE: ax->rangeHigh = v.d; break;
    case V_AX_LABEL_FCN_RAW: {
        // The raw form copies v.i bytes from the caller. A null pointer or a negative size leaves
        // the function with no argument block.
        void *block = v.p && v.i >= 0 ? VIargcreate(v.p, (uint32_t)v.i) : nullptr;
        VIargfree(ax->tld.args);
        ax->tld.args = block;
        ax->tld.fn = v.fn;
        break;
    }
    case V_AX_FLAG42: ax->gridStart = v.i ? 1 : 0; break;
    case V_AX_LABEL_COLOR: {
        const VItitle *from = static_cast<const VItitle *>(v.p);
        // Null does not clear the title but puts a newly created one in its place, so the pointer
        // is replaced in either case.
        VItitle *copy = from ? VItitleclone(from) : VItitlecreate();
        VItitlefree(ax->tld.color);
        ax->tld.color = copy;
        break;
    }
    case V_AX_LABEL_FONT: {
        VItitlefont *copy = VItitlefontclone(static_cast<const VItitlefont *>(v.p));
        VItitlefontfree(ax->tld.font);
        ax->tld.font = copy;
        break;
    }
    default: break;
    }
}

// Applies pairs until a flag of 0, which must end the list. Value types must match the kind: a
// plain 5 given for a double flag is misread, since variable arguments are not converted.
int32_t ax_set(VUax *ax, va_list *list)
{
    for (;;) {
        int32_t flag = va_arg(*list, int);
        if (flag == 0)
            return 1;
        // The size of an unknown flag's value is not known, so the rest of the list cannot be read
        // and the call ends with 0. Pairs before it stay applied.
        if (flag < 1 || flag > 45 || ax_flags[flag].kind == K_GET) {
            ax_warn("Unknown attribute flag");
            return 0;
        }
        // The value is read before the test for a late change, so a refused pair is stepped over
        // whole and the next flag is read from the right place. Such a refusal only warns; the
        // call can still return 1.
        Value v = ax_read(flag, list);
        if (ax->draw && !ax_flags[flag].after) {
            ax_warn("Can't change attribute after the axis has been drawn.");
            continue;
        }
        ax_apply(ax, flag, v);
    }
}

/* ---- VUaxGet ---- */

/* The box a labelled tick covers, relative to its point on the axis. */
void ax_bounds(VUax *ax, double *box)
{
    // The across limits start at 0, so the box includes the axis itself. For direction 1 with a 30
    // by 12 label, label vector -8 and full tick -6, the label reaches -(8 + 12), and the box is
    // -15, -20, 15, 0. The record must exist.
    int32_t dir = ax_direction(ax);
    const VUaxDrawRec *d = ax->draw;
    double ext[2] = {0, 0};
    if (ax->ticLabels)
        ax_label_extent(ax, ext);
    bool horizontal = ax_horizontal(dir);
    double along = (horizontal ? ext[0] : ext[1]) / 2;
    double acrossLo = 0, acrossHi = 0;
    if (ax->ticLabels) {
        double size = horizontal ? ext[1] : ext[0];
        double s = ax_side_sign(dir, ax->labelSide);
        double far = s * (std::fabs((double)d->labelVector) + size);
        acrossLo = std::min(acrossLo, far);
        acrossHi = std::max(acrossHi, far);
    }
    if (ax->tics) {
        acrossLo = std::min(acrossLo, (double)d->ticFull);
        acrossHi = std::max(acrossHi, (double)d->ticFull);
    }
    if (horizontal) {
        box[0] = -along, box[1] = acrossLo, box[2] = along, box[3] = acrossHi;
    } else {
        box[0] = acrossLo, box[1] = -along, box[2] = acrossHi, box[3] = along;
    }
}

int32_t ax_get(VUax *ax, int32_t flag, va_list *list)
{
    const VItd *td = ax->tld.td;
    int32_t dir = ax_direction(ax);
    switch (flag) {
    case V_AX_BOUNDS: {
        // The output is zeroed before the setup test, so a failed call leaves zeros in it and not
        // old contents.
        double *out = va_arg(*list, double *);
        if (out)
            std::fill(out, out + 4, 0.0);
        if (!ax->draw) {
            VEerrsignal(VE_SEVERE, 4, "Must call VUaxSetupForDrawing before getting axis bounds.", "VUaxGet");
            return 0;
        }
        if (out)
            ax_bounds(ax, out);
        return 1;
    }
    case V_AX_TICLABEL_EXTENT: {
        double *out = va_arg(*list, double *);
        if (out)
            out[0] = out[1] = 0;
        if (!ax->draw) {
            VEerrsignal(VE_SEVERE, 4, "Must call VUaxSetupForDrawing before getting tick label extent.",
                        "VUaxGet");
            return 0;
        }
        if (out)
            ax_label_extent(ax, out);
        return 1;
    }
    case V_AX_FIRST_TIC_POINT:
    case V_AX_FIRST_TIC_POS: {
        // This and the value queries below read the descriptor without asking for a finished
        // setup, so an earlier call reports whatever it holds at that time.
        GRpoint p = ax_move(dir, ax->start, td->firstOffset, 0);
        if (flag == V_AX_FIRST_TIC_POINT) {
            if (double *out = va_arg(*list, double *))
                out[0] = p.x, out[1] = p.y;
        } else if (double *out = va_arg(*list, double *)) {
            *out = ax_horizontal(dir) ? p.x : p.y;
        }
        return 1;
    }
    case V_AX_FIRST_TIC:
    case V_AX_LABEL_PIXELS:
    case V_AX_LABEL_STEP:
    case V_AX_TIC_PIXELS:
    case V_AX_TIC_STEP: {
        // Label distances are tick distances times the label interval: 5 ticks of 12.5 pixels give
        // 62.5.
        double v = flag == V_AX_FIRST_TIC      ? td->firstTick
                 : flag == V_AX_LABEL_PIXELS ? td->labelInterval * td->pixelsPerTick
                 : flag == V_AX_LABEL_STEP   ? td->labelInterval * td->tickStep
                 : flag == V_AX_TIC_PIXELS   ? td->pixelsPerTick
                                             : td->tickStep;
        if (double *out = va_arg(*list, double *))
            *out = v;
        return 1;
    }
    case V_AX_LABEL_INTERVAL:
    case V_AX_EXPONENT:
    case V_AX_LABEL_WIDTH:
    case V_AX_LABEL_FCN_RAW: {
        int32_t v = 0;
        VXlblextent e;
        if (flag == V_AX_LABEL_INTERVAL)
            v = td->labelInterval;
        else if (flag == V_AX_EXPONENT)
            v = td->decade;
        else if (flag == V_AX_LABEL_WIDTH)
            v = vx_ask_extent(&ax->tld, &e) ? e.width : 0;
        else
            v = td->labelPhase;
        if (int32_t *out = va_arg(*list, int32_t *))
            *out = v;
        return 1;
    }
    case V_AX_FORMAT_LABEL: {
        double value = va_arg(*list, double);
        // No size is passed, so the caller's buffer must have room for the text and its closing
        // null; VX_TICLABEL_ROOM characters are enough.
        char *out = va_arg(*list, char *);
        char text[VX_TICLABEL_ROOM];
        vx_ask_text(&ax->tld, value, text);
        if (out)
            std::memcpy(out, text, std::strlen(text) + 1);
        return 1;
    }
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown attribute flag", "VUaxGet");
        return 0;
    }
}

} // namespace

QN_BEGIN_DECLS

const char *VUaxAxisType = ax_identity_text;

// Fields left at zero mean "use the default", which setup or the readers fill in: direction,
// sides, mark lengths, label offset and character size. The colours start at -1 instead because 0
// is a usable colour. The caller releases the axis with VUaxDestroy.
VUax *VUaxCreate(double low, double high)
{
    VUax *ax = static_cast<VUax *>(VUmalloc(sizeof(VUax)));
    std::memset(static_cast<void *>(ax), 0, sizeof *ax);
    ax->identity = VUaxAxisType;
    VItldinit(&ax->tld, 1);
    ax->tld.td = VItdcreate(low, high);
    ax->axisColor = -1;
    ax->gridColor = -1;
    ax->ticLabels = 1;
    ax->tics = 1;
    ax->minorTics = 1;
    ax->rangeLow = low;
    ax->rangeHigh = high;
    return ax;
}

void VUaxDestroy(VUax *ax)
{
    if (!ax_valid(ax))
        return;
    // The tag goes first, so ax_valid rejects the axis while its parts are being released.
    ax->identity = nullptr;
    if (ax->draw)
        VUfree(ax->draw);
    VItldcleanup(&ax->tld);
    VUfree(ax);
}

int32_t VUaxSet(VUax *ax, ...)
{
    if (!ax_valid(ax))
        return 0;
    va_list list;
    va_start(list, ax);
    int32_t r = ax_set(ax, &list);
    va_end(list);
    return r;
}

int32_t VUaxGet(VUax *ax, int32_t flag, ...)
{
    if (!ax_valid(ax))
        return 0;
    va_list list;
    va_start(list, flag);
    int32_t r = ax_get(ax, flag, &list);
    va_end(list);
    return r;
}

// The order matters: the label function must be installed before label extents are measured, the
// gaps those extents give must be set before the layout, and the drawing record is filled from the
// finished layout.
int32_t VUaxSetupForDrawing(VUax *ax)
{
    if (!ax_valid(ax))
        return 0;
    VItd *td = ax->tld.td;
    // An axis whose low and high are equal may go without a length; any other needs at least one
    // pixel.
    if (td->pixelLength < 1 && td->high != td->low) {
        VEerrsignal(VE_SEVERE, 4, "Axis needs to have its length specified", "VUaxSetupForDrawing");
        return 0;
    }
    if (ax->ticLabels && !ax->tld.fn)
        ax_default_labels(ax);
    // Defaults apply when none of the four spacing limits is set; one set by the caller leaves
    // them all alone. The label gap is the larger of a sixteenth of the length and the label size
    // plus 2: 400 pixels with a 30-pixel label give max(25, 32) = 32.
    if (td->minTickGap == 0 && td->minLabelGap == 0 && td->minTickSpacing == 0 && td->minLabelSpacing == 0) {
        td->minTickGap = 4;
        double ext[2] = {0, 0};
        ax_label_extent(ax, ext);
        int32_t dir = ax_direction(ax);
        double size = ax_horizontal(dir) ? ext[0] : ext[1];
        double gap = std::max((double)(td->pixelLength / 16), size + 2);
        td->minLabelGap = ax_int16(gap < 1 ? 1 : gap);
    }
    if (ax->fixedExponent) {
        td->decade = 0;
        td->flags |= VX_TD_EXP_FIXED;
    }
    VXtdsetup(td);
    ax_fill_record(ax);
    return 1;
}

void VUaxDraw(VUax *ax)
{
    if (!ax_valid(ax))
        return;
    if (!ax->draw && !VUaxSetupForDrawing(ax))
        return;
    VUaxDrawRange(ax, ax->tld.td->scaleLow, ax->tld.td->scaleHigh);
}

int32_t VUaxDrawRange(VUax *ax, double from, double to)
{
    if (!ax_valid(ax))
        return 0;
    // The pair (0, 0) stands for a start that was not set, so an axis cannot be drawn from exactly
    // that point.
    if (ax->start[0] == 0 && ax->start[1] == 0) {
        VEerrsignal(VE_SEVERE, 4, "No axis start point", "VUaxDrawRange");
        return 0;
    }
    if (!ax->draw && !VUaxSetupForDrawing(ax))
        return 0;
    VUaxDrawRec *d = ax->draw;
    const VItd *td = ax->tld.td;
    int32_t dir = ax_direction(ax);
    int32_t n = td->labelInterval ? td->labelInterval : 1;

    // The walk begins at the first tick even when from lies further on. Earlier ticks are stepped
    // over without drawing, so phase, offset and point agree with those of a full draw.
    d->value = td->firstTick;
    d->position = td->firstOffset;
    GRpoint p = ax_move(dir, ax->start, td->firstOffset, 0);
    d->current[0] = p.x, d->current[1] = p.y;
    GRpoint e = ax_move(dir, ax->start, td->pixelLength - 1, 0);
    d->end[0] = e.x, d->end[1] = e.y;
    d->phase = (uint8_t)(td->labelPhase % n);

    // Declared outside the block so that it lasts through the loop; it stays empty, and the
    // character size is left alone, when labels are off.
    std::optional<VxChSizeKeep> keep;
    if (ax->ticLabels) {
        keep.emplace();
        GRch_size(ax_chsize(ax), ax_chsize(ax));
    }

    Colours c = ax_colours(ax);
    // With both colours set, the colour is switched before each kind of element; otherwise one
    // colour serves the whole walk and is set once here.
    bool perElement = ax->axisColor >= 0 && ax->gridColor >= 0;
    if (!perElement)
        ax_use(c.axis);

    // The upper bound is capped at the end value and the lower one relaxed by the tolerance: with
    // a tolerance of 0.25, a from of 20 still draws a tick at 19.75.
    to = std::min(to, d->endValue);
    from -= d->tolerance;
    double ppt = td->pixelsPerTick;
    while (d->value <= to) {
        if (d->value >= from) {
            if (perElement)
                ax_use(c.axis);
            if (d->phase == 0) {
                if (ax->tics)
                    ax_mark(dir, d->current, d->ticFull);
                if (ax->ticLabels)
                    ax_label(ax, dir);
                if (ax->grid) {
                    if (perElement)
                        ax_use(c.grid);
                    ax_grid_line(ax, dir, d->position);
                }
            } else if (ax->tics && ax->minorTics) {
                // Phase 5 is the middle of a label interval of 10 and gets a longer mark. The
                // phase stays below the interval, so intervals of 5 or less do not reach it.
                ax_mark(dir, d->current, d->phase == 5 ? d->ticThreeQuarter : d->ticHalf);
            }
            // Log marks lie between this tick and the next, so they are drawn when the next one is
            // still within the end value; past the last tick they would run off the axis. The axis
            // colour is set again because a grid line may have changed it.
            if (ax->tics && d->logMinor && d->value + td->tickStep <= d->endValue) {
                if (perElement)
                    ax_use(c.axis);
                ax_log_marks(ax, d->current, dir);
            }
        }
        // A step that is zero, negative or NaN would keep the loop from ending, so the walk stops
        // after one tick. The negated comparisons are what catch NaN.
        if (!(ppt > 0) || !(td->tickStep > 0))
            break;
        // Point, offset, value and phase must advance together, since the marks use the point, the
        // end tests for grid lines the offset, the labels the value and the choice of mark the
        // phase.
        GRpoint next = ax_move(dir, d->current, ppt, 0);
        d->current[0] = next.x, d->current[1] = next.y;
        d->position += ppt;
        d->prevValue = d->value;
        d->value += td->tickStep;
        d->prevPhase = d->phase;
        d->phase = (uint8_t)((d->phase + 1) % n);
    }
    return 1;
}

QN_END_DECLS
