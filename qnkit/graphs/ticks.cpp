/* Tick descriptors and tick labels: tick layout and scrolling, the default
 * numeric label function with the process-wide label style and user label
 * format, label sizes, the drawing of one label, tick marks along arcs, and
 * the descriptors of a data group's axes. The layout, the stand-alone axis
 * (axis.cpp) and the formatters call these; the formatter dispatch reaches
 * the default labels through its seams, filled here at load time. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "qn_axis.h"
#include "qn_colortable.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_sprintf.h"
#include "qn_string.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qnkit/graphs/formatter_internal.h"
#include "qnkit/graphs/ticks_internal.h"

namespace {

/* ---- Multiplier rows (minor, major), searched in this order ---- */
struct Row {
    uint8_t minor, major;
};
constexpr Row vx_rows[9] = {{1, 1}, {1, 2}, {1, 5}, {1, 10}, {2, 2}, {2, 4}, {2, 10}, {5, 5}, {5, 10}};

/* The label intervals a preset may keep. */
bool vx_interval_known(int32_t n)
{
    return n == 0 || n == 1 || n == 2 || n == 5 || n == 10;
}

/* 10^e by repeated multiplication by 10 or 0.1 (as the layout compares
 * against it); stops early at 0 or infinity. */
double vx_pow10(int32_t e)
{
    double p = 1.0;
    if (e >= 0) {
        for (int32_t i = 0; i < e && std::isfinite(p); i++)
            p *= 10.0;
    } else {
        for (int32_t i = 0; i < -e && p > 0.0; i++)
            p *= 0.1;
    }
    return p;
}

/* The decade exponent of a spacing, kept in the 16-bit field. */
int16_t vx_decade_of(double x)
{
    double e = std::floor(std::log10(x));
    return (int16_t)std::clamp(e, -32768.0, 32767.0);
}

/* ---- Process-wide label settings ---- */

int32_t vx_new_style = 1;
char *vx_user_format = nullptr;

const char *vx_label_format()
{
    if (!vx_user_format)
        vx_user_format = VIstrclone("%G");
    return vx_user_format;
}

/* The fixed formats of log axes: the only format pointers a default block
 * may carry. */
constexpr char vx_log_format6[] = "%6.4g";
constexpr char vx_log_format5[] = "%5.4g";

const char *vx_known_format(const char *f)
{
    return f == vx_log_format6 || f == vx_log_format5 ? f : nullptr;
}

/* ---- The default argument block ---- */

/* The block VXtddeflbl makes for td. */
VXdeflblargs vx_fresh_block(const VItd *td)
{
    VXdeflblargs b;
    std::memset(&b, 0, sizeof b);
    if (td && td->log) {
        bool wide = td->low <= 0.0001 && 0.0001 <= td->high;
        b.width = wide ? 6 : 5;
        b.format = wide ? vx_log_format6 : vx_log_format5;
        b.useFormat = 1;
    }
    return b;
}

/* The block behind a label function's argument data, or null when the data
 * is not a default block of the full size. */
VXdeflblargs *vx_block_of(void *args)
{
    if (!args || VIargsize(args) < sizeof(VXdeflblargs))
        return nullptr;
    return static_cast<VXdeflblargs *>(args);
}

/* Width and decimals of a block that has none yet. */
void vx_compute_block(VXdeflblargs *b, const VItd *td)
{
    VItd empty;
    if (!td) {
        VItdinit(&empty, 0.0, 0.0);
        td = &empty;
    }
    int32_t width = VXlblsize(const_cast<VItd *>(td));
    int32_t decimals = 0;
    int32_t e = td->decade;
    if (td->flags & VX_TD_FALLBACK) {
        if (e < 0) {
            decimals = -e;
        } else if (td->low != std::trunc(td->low) || td->high != std::trunc(td->high)) {
            decimals = 1;
            width += 2;
        }
    } else if (e < 0) {
        decimals = -e - (td->major == 10 ? 1 : 0);
    }
    b->width = (uint8_t)std::clamp(width, 1, 255);
    b->decimals = (int8_t)std::clamp(decimals, 0, 127);
}

/* Drops trailing zeros and a trailing point of an exponent's mantissa and
 * the leading zeros of the exponent (its sign kept). */
void vx_trim_exponent(char *text)
{
    char *e = std::strpbrk(text, "eE");
    if (!e)
        return;
    char *mantissaEnd = e;
    if (std::memchr(text, '.', (size_t)(e - text))) {
        while (mantissaEnd > text && mantissaEnd[-1] == '0')
            mantissaEnd--;
        if (mantissaEnd > text && mantissaEnd[-1] == '.')
            mantissaEnd--;
    }
    char *digits = e + 1;
    if (*digits == '+' || *digits == '-')
        digits++;
    char *firstKept = digits;
    while (firstKept[0] == '0' && firstKept[1] >= '0' && firstKept[1] <= '9')
        firstKept++;
    // Rebuild: mantissa, the 'e' and its sign, the kept digits.
    size_t signLen = (size_t)(digits - e);
    std::memmove(mantissaEnd, e, signLen);
    std::memmove(mantissaEnd + signLen, firstKept, std::strlen(firstKept) + 1);
}

/* Writes value with a format built from a template and a width (and
 * decimals); the built format never exceeds its small buffer. */
void vx_print_built(char *out, const char *tmpl, int32_t width, int32_t decimals, double value,
                    bool integer)
{
    char format[32];
    std::snprintf(format, sizeof format, tmpl, width, decimals);
    if (integer)
        VIsprintf(out, VX_TICLABEL_ROOM, format, (int)std::lround(value));
    else
        VIsprintf(out, VX_TICLABEL_ROOM, format, value);
}

/* Length of v printed with the user label format, blanks removed. */
int32_t vx_user_length(double v)
{
    char text[VX_TICLABEL_ROOM];
    text[0] = '\0';
    VIsprintf(text, sizeof text, vx_label_format(), v);
    VXstrstrip(text);
    return (int32_t)std::strlen(text);
}

/* Characters of v in a default label. */
int32_t vx_digits(double v)
{
    if (vx_new_style)
        return vx_user_length(v);
    double a = std::fabs(v);
    int32_t n = 1;
    if (a > 1.0 && std::isfinite(a))
        n = (int32_t)std::trunc(std::log10(a) + 1.001);
    else if (!std::isfinite(a))
        n = 3;
    return n + (v < 0 ? 1 : 0);
}

/* ---- Data-group axes ---- */

/* The place of an axis's descriptor in the axis record, null for a bad
 * code or a group without one. */
VIad **vx_axis_slot(QN_DATAGROUP *dg, int32_t axis)
{
    if (!dg->axes)
        return nullptr;
    switch (axis) {
    case '1': return &dg->axes->d1;
    case '2': return &dg->axes->d2;
    case 't':
    case 'T': return &dg->axes->time;
    default: return nullptr;
    }
}

/* The tick flag and the minor-tick flag of an axis code (0 for a bad one). */
void vx_axis_flags(int32_t axis, uint32_t *ticks, uint32_t *minor)
{
    *ticks = *minor = 0;
    switch (axis) {
    case '1': *ticks = V_CTX_D1TICS; *minor = V_CTX_MIND1TICS; break;
    case '2': *ticks = V_CTX_D2TICS; *minor = V_CTX_MIND2TICS; break;
    case 't':
    case 'T': *ticks = V_CTX_TTICS | V_CTX_TIMEGRID; *minor = V_CTX_MINTTICS; break;
    default: break;
    }
}

/* Makes the group's axis record when any axis flag asks for one. */
void vx_axis_record(QN_DATAGROUP *dg, uint32_t also)
{
    if (!dg->axes && (dg->context & (V_CTX_TIMEGRID | V_CTX_TTICS | V_CTX_D1TICS | V_CTX_D2TICS | also)))
        dg->axes = VIdaxcreate();
}

VItld *vx_tld_of(VIad *ad)
{
    if (!ad->ticlabels)
        ad->ticlabels = VItldcreate();
    return ad->ticlabels;
}

bool vx_complete(const VIad *ad)
{
    return ad && ad->ticlabels && ad->ticlabels->td && ad->ticlabels->fn;
}

/* Installs the default labels on a descriptor without a function, or
 * starts the default block afresh for the new layout. */
void vx_default_labels(VItld *tld)
{
    if (!tld->fn) {
        VIargfree(tld->args);
        tld->args = VXtddeflbl(tld->td, &tld->fn, nullptr);
    } else {
        VXtdresetdeflabel(tld->td, tld->fn, tld->args);
    }
}

/* Grid settings left unset take the given ones. */
void vx_grid_defaults(VIad *ad, int32_t colour, int32_t type, int32_t width)
{
    if (ad->gridColor == VI_NO_GRID_COLOR)
        ad->gridColor = colour;
    if ((uint8_t)ad->gridType > 254)
        ad->gridType = (int8_t)type;
    if ((uint8_t)ad->gridWidth > 254)
        ad->gridWidth = (int8_t)width;
}

/* ---- Drawing one label ---- */

/* The colour index of a colour with a default, on the current device. */
int32_t vx_colour_index(const VItitle *t)
{
    int32_t word = t->color;
    VUclrindex(&word);
    return word;
}

/* Pads a line to width by the horizontal justification bits. */
void vx_pad_line(char *line, int32_t width, int32_t horizontal)
{
    switch (horizontal) {
    case 1: VXstrLpad(line, width); break;
    case 2: VXstrCpad(line, width); break;
    case 3: VXstrRpad(line, width); break;
    default: break;
    }
}

/* The label drawing shared by VXnewfmtlabel (styled: the descriptor's font
 * and colour) and VXfmtlabel. */
int32_t vx_draw_label(const double *point, double value, VItld *tld, int32_t just, bool styled,
                      const char *routine)
{
    VXlblextent e;
    if (!point || !vx_ask_extent(tld, &e))
        return 0;
    if (e.width < 0 || e.width > VX_TICLABEL_MAX) {
        VEerrsignal(VE_SEVERE, 4, "Tick Label too long", routine);
        return 0;
    }
    int32_t perLine = std::min<int32_t>(e.perLine, VX_TICLABEL_MAX);
    char text[VX_TICLABEL_ROOM];
    vx_ask_text(tld, value, text);
    if ((int32_t)std::strlen(text) > e.width)
        text[e.width] = '\0';

    std::optional<VxChSizeKeep> size;
    bool font = styled && tld->font;
    if (font) {
        size.emplace();
        vx_font_select(tld->font);
    }
    int previous = 0;
    bool coloured = styled && tld->color && !tld->color->useDefault;
    if (coloured) {
        GRg_color(&previous);
        GRcolor(vx_colour_index(tld->color));
    }

    double sw = 0, h = 0;
    GRtextsize(" ", &sw, &h);
    double at[2] = {point[0], point[1]};
    int32_t vertical = just & 12;
    if (vertical == 8)
        at[1] += (double)(int32_t)((e.lines - 1) * h / 2);
    else if (vertical == 12)
        at[1] += (e.lines - 1) * h;

    char line[VX_TICLABEL_ROOM + 1];
    for (const char *s = text;;) {
        const char *nl = std::strchr(s, '\n');
        size_t n = nl ? (size_t)(nl - s) : std::strlen(s);
        std::memcpy(line, s, n);
        line[n] = '\0';
        vx_pad_line(line, std::max((int32_t)n, perLine), just & 3);
        VXsflabel(at, line, just, font ? 1 : 0);
        at[1] -= h;
        if (!nl)
            break;
        s = nl + 1;
    }

    if (coloured)
        GRcolor(previous);
    return 1;
}

/* The largest label extent of a list of variables' value axes. */
void vx_max_extent(VDP *first, double cw, double ch, double *extent)
{
    extent[0] = extent[1] = 0;
    for (VDP *vd = first; vd; vd = vd->next) {
        if (!vd->valLabel || !vd->valLabel->ticlabels)
            continue;
        double e[2];
        VXticlsize(vd->valLabel->ticlabels, cw, ch, e);
        extent[0] = std::max(extent[0], e[0]);
        extent[1] = std::max(extent[1], e[1]);
    }
}

/* A tick mark along an arc at angle a (1/4096 degree) from radius r0 to
 * r1 around c. */
void vx_arc_mark(const double *c, double a, double r0, double r1)
{
    double rad = a / 4096.0 * M_PI / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    GRpoint p0 = {c[0] + r0 * cs, c[1] + r0 * sn};
    GRpoint p1 = {c[0] + r1 * cs, c[1] + r1 * sn};
    GRmove_and_vector(&p0, &p1);
}

[[maybe_unused]] const bool vx_hooked = (vx_install(), true);

} // namespace

/* ---- Shared with the stand-alone axis ---- */

void vx_install()
{
    VF_hooks.hasDefLabel = VXdghasdeflabel;
    VF_hooks.defLabel = VXdgdeflabel;
}

int32_t vx_ask_extent(const VItld *tld, VXlblextent *extent)
{
    std::memset(extent, 0, sizeof *extent);
    if (!tld || !tld->fn)
        return 0;
    char out[VX_TICLABEL_ROOM];
    std::memset(out, 0, sizeof out);
    tld->fn(tld->args, nullptr, out, tld->td);
    std::memcpy(extent, out, sizeof *extent);
    if (extent->lines == 0)
        extent->lines = 1;
    if (extent->perLine == 0)
        extent->perLine = (uint16_t)std::clamp<int32_t>(extent->width, 0, 65535);
    return 1;
}

int32_t vx_ask_text(const VItld *tld, double value, char *out)
{
    out[0] = '\0';
    if (!tld || !tld->fn)
        return 0;
    tld->fn(tld->args, &value, out, tld->td);
    out[VX_TICLABEL_ROOM - 1] = '\0';
    return 1;
}

double vx_first_index(const VItd *td)
{
    double sl = td->scaleLow;
    if (td->decade < 0) {
        double f = vx_pow10(-td->decade) / (td->minor ? td->minor : 1);
        return sl < 0 ? std::ceil(sl * f - 0.5) : std::ceil(sl * f);
    }
    return sl < 0 ? std::ceil((sl - 0.5) / td->tickStep) : std::ceil(sl / td->tickStep);
}

uint8_t vx_phase_of(double k, int32_t n)
{
    if (n < 1 || !std::isfinite(k))
        return 0;
    double m = std::fmod(k, (double)n);
    if (m < 0)
        m += n;
    return (uint8_t)std::clamp(m, 0.0, (double)(n - 1));
}

void vx_font_select(const VItitlefont *font)
{
    // A font record is laid out as the drivers' scalable-font description:
    // seven attribute words, then the face name.
    intptr_t state = 0;
    GRsfontset(0, &state, const_cast<VItitlefont *>(font));
}

QN_BEGIN_DECLS

/* ---- Layout ---- */

VItd *VXticgap(VItd *td)
{
    if (!td)
        return td;
    if (!(td->flags & VX_TD_EXP_FIXED)) {
        double x = td->minTickSpacing > 0 ? td->minTickSpacing
                 : td->minLabelSpacing > 0 ? td->minLabelSpacing
                                           : 0.0;
        if (!(x > 0) || !std::isfinite(x)) {
            td->labelInterval = 0;
            return td;
        }
        td->decade = vx_decade_of(x);
    }
    double p = vx_pow10(td->decade);
    if (!vx_interval_known(td->labelInterval))
        td->labelInterval = 0;
    // Each round tries the next decade; spacings no decade can meet (or a
    // power that ran to 0 or infinity) leave the interval 0.
    for (int round = 0; round < 700 && std::isfinite(p); round++) {
        for (const Row &r : vx_rows) {
            if (td->labelInterval && r.major / r.minor != td->labelInterval)
                continue;
            double tick = r.minor * p, label = r.major * p;
            if (std::isfinite(label) && tick >= td->minTickSpacing && label >= td->minLabelSpacing) {
                td->tickStep = tick;
                td->minor = r.minor;
                td->major = r.major;
                td->labelInterval = (uint8_t)(r.major / r.minor);
                return td;
            }
        }
        p *= 10.0;
        if (td->decade < 32767)
            td->decade++;
    }
    td->labelInterval = 0;
    return td;
}

VItd *VXtdsetup(VItd *td)
{
    if (!td)
        return td;
    if (td->log) {
        if (!(td->flags & VX_TD_EXP_FIXED) || td->decade < 0) {
            td->decade = 0;
            td->flags |= VX_TD_EXP_FIXED;
        }
        td->scaleLow = std::log10(td->low);
        td->scaleHigh = std::log10(td->high);
    } else {
        td->scaleLow = td->low;
        td->scaleHigh = td->high;
    }
    double range = td->scaleHigh - td->scaleLow;
    double L = td->pixelLength;
    if (range > 0 && std::isfinite(range) && td->pixelLength != 0) {
        double keptTick = td->minTickSpacing, keptLabel = td->minLabelSpacing;
        td->minTickSpacing = std::max(td->minTickSpacing, td->minTickGap * range / L);
        td->minLabelSpacing = std::max(td->minLabelSpacing, td->minLabelGap * range / L);
        VXticgap(td);
        if (td->minLabelGap < td->pixelLength) {
            td->minTickSpacing = keptTick;
            td->minLabelSpacing = keptLabel;
            int32_t n = td->labelInterval;
            double step = td->tickStep;
            if (n != 0 && n * step <= range) {
                double k = vx_first_index(td);
                td->firstTick = k * step;
                td->firstOffset = (td->firstTick - td->scaleLow) * L / range;
                td->pixelsPerTick = L / range * step;
                if (!(td->flags & VX_TD_PHASE_FIXED))
                    td->labelPhase = vx_phase_of(k, n);
                int32_t phase = td->labelPhase % n;
                double firstLabelled = phase ? td->firstTick + (n - phase) * step : td->firstTick;
                if (firstLabelled + n * step <= td->scaleHigh) {
                    td->flags &= ~VX_TD_FALLBACK;
                    td->flags |= VX_TD_LAID_OUT;
                    return td;
                }
            }
        }
    }
    td->firstOffset = 0;
    td->labelPhase = 0;
    td->pixelsPerTick = L;
    td->labelInterval = 1;
    td->firstTick = td->scaleLow;
    td->tickStep = range;
    td->flags |= VX_TD_FALLBACK | VX_TD_LAID_OUT;
    return td;
}

VItd *VXtdshift(VItd *td, double delta)
{
    if (!td)
        return td;
    td->low += delta;
    td->high += delta;
    if (!(td->flags & VX_TD_LAID_OUT))
        return td;
    td->scaleLow = td->log ? std::log10(td->low) : td->low;
    td->scaleHigh = td->log ? std::log10(td->high) : td->high;
    if (!(td->flags & VX_TD_FALLBACK) && td->tickStep > 0) {
        double k = vx_first_index(td);
        td->firstTick = k * td->tickStep;
        td->firstOffset = (td->firstTick - td->scaleLow) * td->pixelsPerTick / td->tickStep;
        if (!(td->flags & VX_TD_PHASE_FIXED))
            td->labelPhase = vx_phase_of(k, td->labelInterval);
    } else {
        td->firstTick = td->scaleLow;
    }
    return td;
}

/* ---- The default tick-label function ---- */

int VXtddeflabelfcn(void *args, double *value, char *out, VItd *td)
{
    if (!out)
        return 0;
    // A block that is not a full default block is read as a fresh one for
    // this call only.
    VXdeflblargs local = vx_fresh_block(td);
    VXdeflblargs *b = vx_block_of(args);
    if (!b)
        b = &local;
    if (b->width == 0)
        vx_compute_block(b, td);
    if (!value) {
        VXlblextent e;
        std::memset(&e, 0, sizeof e);
        e.width = b->width;
        std::memcpy(out, &e, sizeof e);
        return 1;
    }
    double v = *value;
    out[0] = '\0';
    const char *fixed = vx_known_format(b->format);
    int32_t decimals = std::max<int32_t>(b->decimals, 0);
    if (b->useFormat) {
        VIsprintf(out, VX_TICLABEL_ROOM, fixed ? fixed : vx_label_format(), v);
        vx_trim_exponent(out);
    } else if (decimals != 0) {
        if (vx_new_style)
            VIsprintf(out, VX_TICLABEL_ROOM, vx_label_format(), v);
        else
            vx_print_built(out, "%%%d.%df", b->width, decimals, v, false);
    } else if (std::fabs(v) < 1e9) {
        vx_print_built(out, "%%%dld", b->width, 0, v, true);
    } else if (vx_new_style) {
        VIsprintf(out, VX_TICLABEL_ROOM, vx_label_format(), v);
    } else if (std::fabs(v) <= 2147483647.0) {
        vx_print_built(out, "%%%d.0f", b->width, 0, v, false);
    } else {
        // The bounded formatter writes %f above 2147483647 in exponent
        // form; the old style promises whole digits, written here under
        // the same bound of the output.
        std::snprintf(out, VX_TICLABEL_ROOM, "%*.0f", (int)b->width, v);
    }
    VXstrstrip(out);
    return 1;
}

void *VXtddeflbl(VItd *td, ticlabfcn *fn, void **args)
{
    VXdeflblargs b = vx_fresh_block(td);
    void *block = VIargcreate(&b, (uint32_t)sizeof b);
    if (fn)
        *fn = VXtddeflabelfcn;
    if (args)
        *args = block;
    return block;
}

void VXtdresetdeflabel(VItd *td, ticlabfcn fn, void *args)
{
    if (!VXisdeflabel(fn))
        return;
    if (VXdeflblargs *b = vx_block_of(args))
        *b = vx_fresh_block(td);
}

int32_t VXisdeflabel(ticlabfcn fn)
{
    return fn == VXtddeflabelfcn ? 1 : 0;
}

int32_t VXdghasdeflabel(QN_DATAGROUP *dg, int32_t axis)
{
    if (!VIdgvalid(dg, nullptr))
        return 0;
    VIad **slot = vx_axis_slot(dg, axis);
    return slot && *slot && (*slot)->ticlabels && VXisdeflabel((*slot)->ticlabels->fn) ? 1 : 0;
}

void VXdgdeflabel(QN_DATAGROUP *dg, int32_t axis, double low, double high)
{
    if (!VIdgvalid(dg, "VXdgdeflabel"))
        return;
    vx_axis_record(dg, 0);
    uint32_t ticks, minor;
    vx_axis_flags(axis, &ticks, &minor);
    VIad **slot = vx_axis_slot(dg, axis);
    if (!slot || !(dg->context & ticks))
        return;
    if (!*slot)
        *slot = VIadcreate();
    VItld *tld = vx_tld_of(*slot);
    int16_t length = tld->td ? std::max<int16_t>(tld->td->pixelLength, 1) : 100;
    VItdfree(tld->td);
    VItd *td = tld->td = VItdcreate(low, high);
    td->flags |= VX_TD_EXP_FIXED;
    td->decade = 0;
    td->pixelLength = length;
    if (dg->context & minor)
        td->minLabelSpacing = high - low;
    else if (td->minTickSpacing == 0 && td->minLabelSpacing == 0)
        td->minLabelGap = 1;
    VXtdsetup(td);
    vx_default_labels(tld);
}

void VXtldexpand(QN_DATAGROUP *dg)
{
    if (!VIdgvalid(dg, "VXtldexpand"))
        return;
    uint32_t ctx = dg->context;
    bool grids = ctx & (V_CTX_TIMEGRID | V_CTX_VALUEGRID);
    vx_axis_record(dg, grids ? V_CTX_VALUEGRID : 0);
    if (grids) {
        if (!dg->axes->time)
            dg->axes->time = VIadcreate();
        vx_grid_defaults(dg->axes->time, dg->frColor, 0, 1);
    }
    if (ctx & (V_CTX_TTICS | V_CTX_TIMEGRID) && !vx_complete(dg->axes->time)) {
        double start = dg->axes->timeStart, incr = dg->axes->timeIncr;
        VXdgdeflabel(dg, 'T', start, start + 32767.0 * incr);
    }
    int32_t d1 = dg->first ? dg->first->dim1 : 1, d2 = dg->first ? dg->first->dim2 : 1;
    if (ctx & V_CTX_D1TICS && !vx_complete(dg->axes->d1))
        VXdgdeflabel(dg, '1', 1.0, (double)d1);
    if (ctx & V_CTX_D2TICS && !vx_complete(dg->axes->d2))
        VXdgdeflabel(dg, '2', 1.0, (double)d2);

    for (VDP *vd = dg->first; vd; vd = vd->next) {
        if (!vd->valLabel)
            vd->valLabel = VIadcreate();
        VIad *ad = vd->valLabel;
        VItld *tld = vx_tld_of(ad);
        if (ctx & V_CTX_VALUEGRID) {
            if (vd == dg->first) {
                const VIad *t = dg->axes->time;
                vx_grid_defaults(ad, t->gridColor, t->gridType, t->gridWidth);
            } else {
                const VIad *f = dg->first->valLabel;
                vx_grid_defaults(ad, f->gridColor, f->gridType, f->gridWidth);
            }
        }
        if (!tld->td)
            tld->td = VItdcreate(vd->low, vd->high);
        VItd *td = tld->td;
        td->log = (vd->flags & VI_VD_LOG) ? 1 : 0;
        td->pixelLength = 100;
        if (ctx & V_CTX_MINVTICS)
            td->minLabelSpacing = vd->high - vd->low;
        else if (td->minTickSpacing == 0 && td->minLabelSpacing == 0)
            td->minLabelGap = 1;
        if (ctx & V_CTX_VTICLABELS && !tld->fn) {
            VXtdsetup(td);
            vx_default_labels(tld);
        }
    }
}

/* ---- Process-wide label settings ---- */

int32_t VXtdusenewlabelstyle(int32_t on)
{
    vx_new_style = on != 0 ? 1 : 0;
    return vx_new_style;
}

int32_t VXtdcurrentlabelstyle(void)
{
    return vx_new_style;
}

const char *VXtdsetlabelformat(const char *format)
{
    if (!format)
        format = "%G";
    char conversion = 0;
    if (!VIsprintfCheckFormat(format, &conversion, nullptr, 8, nullptr)) {
        VEerrsignal(VE_WARNING, 4, "Label format needs exactly one floating conversion.", "VXtdsetlabelformat");
        return vx_label_format();
    }
    char *copy = VIstrclone(format);
    if (vx_user_format)
        VUfree(vx_user_format);
    vx_user_format = copy;
    return vx_user_format;
}

const char *VXtdgetlabelformat(void)
{
    return vx_label_format();
}

/* ---- Label sizes ---- */

int32_t VXlblsize(VItd *td)
{
    if (!td)
        return 0;
    int32_t e = td->decade, extra = 0;
    if (e < 0) {
        if (td->major == 10)
            extra = e < -1 ? -e : 0;
        else
            extra = -e + 1;
    }
    return extra + std::max(vx_digits(td->firstTick), vx_digits(td->high));
}

void VXticlsize(VItld *tld, double cw, double ch, double *extent)
{
    if (!extent)
        return;
    extent[0] = extent[1] = 0;
    VXlblextent e;
    if (!vx_ask_extent(tld, &e))
        return;
    if (tld->font) {
        VxChSizeKeep size;
        vx_font_select(tld->font);
        GRtextsize("M", &cw, &ch);
    }
    extent[0] = e.perLine * cw;
    extent[1] = e.lines * ch;
}

void VXticmaxlsize(VDP *first, double cw, double ch, double *extent)
{
    if (extent)
        vx_max_extent(first, cw, ch, extent);
}

VItld **VXtldamake(QN_DATAGROUP *dg)
{
    if (!VIdgvalid(dg, "VXtldamake") || dg->varCount < 1)
        return nullptr;
    VItld **array = static_cast<VItld **>(VUmalloc(sizeof(VItld *) * (size_t)dg->varCount));
    int32_t i = 0;
    for (VDP *vd = dg->first; vd && i < dg->varCount; vd = vd->next, i++)
        array[i] = vd->valLabel ? VItldclone(vd->valLabel->ticlabels) : nullptr;
    for (; i < dg->varCount; i++)
        array[i] = nullptr;
    return array;
}

void VXtldafree(VItld **array, int32_t count)
{
    if (!array)
        return;
    for (int32_t i = 0; i < count; i++)
        VItldfree(array[i]);
    VUfree(array);
}

/* ---- Drawing ---- */

int32_t VXnewfmtlabel(const double *point, double value, VItld *tld, int32_t justification)
{
    return vx_draw_label(point, value, tld, justification, true, "VXnewfmtlabel");
}

int32_t VXfmtlabel(const double *point, double value, VItld *tld, int32_t justification)
{
    return vx_draw_label(point, value, tld, justification, false, "VXfmtlabel");
}

int32_t VXtlddraw(VItld *tld, const double *origin, int32_t direction, int32_t ticks, int32_t side,
                  int32_t labels, int32_t gridLength, int32_t gridColor, int32_t gridType,
                  int32_t axisColor, int32_t gridLimit)
{
    if (!tld || !tld->td || !origin)
        return 0;
    const VItd *td = tld->td;
    VUax *ax = VUaxCreate(td->low, td->high);
    VUaxSet(ax, V_AX_DIRECTION, (int)direction, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin,
            V_AX_TICLABELS, (int)labels, V_AX_LABEL_FCN, tld->fn, tld->args, V_AX_MIN_LABEL_GAP,
            td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick, V_AX_LABEL_COLOR,
            tld->color, V_AX_LABEL_FONT, tld->font, 0);
    if (ticks)
        VUaxSet(ax, V_AX_TIC_SIDE, (int)side, 0);
    else
        VUaxSet(ax, V_AX_TICS, 0, 0);
    bool colouredGrid = false;
    if (gridLength > 0) {
        VUaxSet(ax, V_AX_GRID, 1, V_AX_GRID_LENGTH, (int)gridLength, V_AX_GRID_LINETYPE, (int)gridType,
                V_AX_GRID_SIDE, side == 3 ? 1 : 3, V_AX_FLAG12, (int)gridLimit, 0);
        if (gridColor != VI_NO_GRID_COLOR) {
            VUaxSet(ax, V_AX_COLOR, (int)axisColor, V_AX_GRID_COLOR, (int)gridColor, 0);
            colouredGrid = true;
        }
    }
    if (td->log)
        VUaxSet(ax, V_AX_LOG, 1, 0);
    int32_t drawn = VUaxSetupForDrawing(ax);
    if (drawn)
        VUaxDraw(ax);
    if (colouredGrid)
        GRcolor(ax->axisColor);
    VUaxDestroy(ax);
    return drawn;
}

/* The screen size of the virtual length c: the larger coordinate of the
 * point (c, c), truncated. */
static int32_t vx_virtual_length(double c)
{
    GRpoint in = {c, c}, out = {0, 0};
    if (!GRvcs_to_scs(&in, &out))
        return 0;
    return (int32_t)std::max(out.x, out.y);
}

int32_t VXtic_length(void)
{
    return vx_virtual_length(310);
}

int32_t VXticlabel_offset(void)
{
    return vx_virtual_length(512);
}

int32_t VXteststrfit(int32_t n, int32_t lines, int32_t size, double width, double height)
{
    if (n < 1)
        return 1;
    GRch_size(size, size);
    // Long runs are measured in pieces of at most one label's room.
    int32_t piece = std::min(n, VX_TICLABEL_MAX);
    char zeros[VX_TICLABEL_ROOM];
    std::memset(zeros, '0', (size_t)piece);
    zeros[piece] = '\0';
    double w = 0, h = 0;
    GRtextsize(zeros, &w, &h);
    w = w * ((double)n / piece);
    return w <= width && h * std::max(lines, 1) <= height ? 1 : 0;
}

void VXarctics(int32_t start, int32_t radius, const double *centre, int32_t clockwise, int32_t inward,
               int32_t tickLength, VItd *td)
{
    if (!td || !centre || radius <= 0)
        return;
    double sign = clockwise ? -1.0 : 1.0;
    double perPixel = 1474560.0 / (radius * 2.0 * M_PI);
    double ppt = td->pixelsPerTick;
    double da = sign * ppt * perPixel;
    int32_t n = td->labelInterval ? td->labelInterval : 1;
    int32_t phase = td->labelPhase % n;
    double dir = inward ? -1.0 : 1.0;

    // Log decades: which of the fractions get a half-length mark.
    static const int all[] = {0, 1, 2, 3, 4, 5, 6, 7}, even[] = {0, 2, 4, 6}, five[] = {3};
    const int *minors = nullptr;
    int nminors = 0;
    if (td->log && td->decade == 0 && td->minor == 1) {
        if ((1 - 0.9542) * ppt > 4)
            minors = all, nminors = 8;
        else if ((1 - 0.9031) * ppt > 4)
            minors = even, nminors = 4;
        else if (ppt >= 8)
            minors = five, nminors = 1;
    }

    double a = start * 4096.0 + sign * td->firstOffset * perPixel;
    double half = (double)(int32_t)(tickLength / 2);
    for (double p = td->firstOffset; p <= td->pixelLength + 1e-9; p += ppt, a += da) {
        double len = phase == 0 ? tickLength : phase == 5 ? (double)(int32_t)(tickLength * 3 / 4) : half;
        vx_arc_mark(centre, a, radius, radius + dir * len);
        if (p + ppt <= td->pixelLength + 1e-9)
            for (int i = 0; i < nminors; i++)
                vx_arc_mark(centre, a + da * vx_log_fractions[minors[i]], radius, radius + dir * half);
        if (!(ppt > 0))
            break;
        phase = (phase + 1) % n;
    }
}

QN_END_DECLS
