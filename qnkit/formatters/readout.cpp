/* The digital readout VDdigits: one cell per element, the values of up to
 * five variables one per line, coloured by their thresholds and redrawn
 * only when they change. Setup runs the family's skeleton
 * (formatter_common.h) and installs the label functions of this file on
 * every variable without one; the numbers go through VIsprintf into
 * bounded buffers. */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_patmatch.h"
#include "qn_prim.h"
#include "qn_readout.h"
#include "qn_sprintf.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

constexpr int32_t DG_LAYOUT = 16;
constexpr int32_t DG_CENTRED = 10;
constexpr const char *DG_ROUTINE = "VDdigits";

VDlimits dg_limits = {"VDdigits", 32767, 32767, 5, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// Precision formats by index; indexes 8..14 keep eight digits.
constexpr const char *dg_precision[] = {"%.1g", "%.2g", "%.3g", "%.4g", "%.5g", "%.6g", "%.7g", "%.8g",
                                        "%.8g", "%.8g", "%.8g", "%.8g", "%.8g", "%.8g", "%.8g"};
constexpr int32_t DG_PRECISIONS = (int32_t)(sizeof dg_precision / sizeof dg_precision[0]);

const char *dg_log_format(int32_t width) { return width == 5 ? "%5.4g" : "%6.4g"; }

// The conversions a "Value Format" may hold, by the kind of value each is
// handed.
enum class Kind { none, sint, uint, real };
Kind dg_kind(char c)
{
    if (c == 'd' || c == 'i')
        return Kind::sint;
    if (c && std::strchr("ouxX", c))
        return Kind::uint;
    if (c && std::strchr("eEfgG", c))
        return Kind::real;
    return Kind::none;
}

// The conversion of a format with exactly one numeric conversion (flags,
// width and precision allowed, "%%" literal, no '*'), else 0.
char dg_conversion(const char *format)
{
    char c = 0;
    if (!format || VIsprintfCheckFormat(format, &c, nullptr, 0, nullptr) != 1)
        return 0;
    return dg_kind(c) == Kind::none ? 0 : c;
}

// The stored copy of a format: at most 31 characters.
void dg_copy_format(char (&to)[32], const char *from)
{
    std::strncpy(to, from, sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

bool dg_format_ok(const char *format)
{
    if (!dg_conversion(format))
        return false;
    char stored[32];
    dg_copy_format(stored, format);
    return dg_conversion(stored) != 0;
}

// What dg_format_value found.
enum : uint32_t { DG_SATURATED = 1, DG_NOFIT = 2 };

// Formats v by the conversion c of format into text (size bytes):
// integers saturate to their 32-bit range (rounded as ceil(v - 0.5)),
// floating conversions take the double. Returns DG_SATURATED and
// DG_NOFIT bits. A value that is not a number gives "NaN" for the integer
// conversions.
uint32_t dg_format_value(char *text, int32_t size, const char *format, char c, double v)
{
    uint32_t found = 0;
    switch (dg_kind(c)) {
    case Kind::sint: {
        if (std::isnan(v))
            return VIsprintf(text, size, "NaN") ? 0u : (uint32_t)DG_NOFIT;
        int32_t n;
        if (v > 2147483647.0)
            n = INT32_MAX, found |= DG_SATURATED;
        else if (v < -2147483648.0)
            n = INT32_MIN, found |= DG_SATURATED;
        else
            n = (int32_t)std::ceil(v - 0.5);
        if (!VIsprintf(text, size, format, (int)n))
            found |= DG_NOFIT;
        break;
    }
    case Kind::uint: {
        if (std::isnan(v))
            return VIsprintf(text, size, "NaN") ? 0u : (uint32_t)DG_NOFIT;
        uint32_t n;
        if (v > 4294967295.0)
            n = UINT32_MAX, found |= DG_SATURATED;
        else if (v < 0)
            n = 0, found |= DG_SATURATED;
        else
            n = (uint32_t)std::ceil(v - 0.5);
        if (!VIsprintf(text, size, format, (unsigned)n))
            found |= DG_NOFIT;
        break;
    }
    case Kind::real:
        if (!VIsprintf(text, size, format, v))
            found |= DG_NOFIT;
        break;
    case Kind::none:
        text[0] = '\0';
        break;
    }
    return found;
}

// Drops a '+' and the leading zeros of the exponent after the first 'e'
// or 'E' (one digit always stays); a '-' stays.
void dg_strip_exponent(char *text)
{
    char *e = std::strpbrk(text, "eE");
    if (!e)
        return;
    char *from = e + 1, *to = e + 1;
    if (*from == '-')
        *to++ = *from++;
    else if (*from == '+')
        from++;
    while (from[0] == '0' && from[1] >= '0' && from[1] <= '9')
        from++;
    std::memmove(to, from, std::strlen(from) + 1);
}

void dg_write_extent(char *out, int32_t width, int16_t lines, int16_t width2)
{
    VXlblextent e;
    std::memset(&e, 0, sizeof e);
    e.width = width;
    e.lines = (uint16_t)lines;
    e.perLine = (uint16_t)width2;
    std::memcpy(out, &e, sizeof e);
}

// The argument record behind a VIarg data address, when it holds one of
// n bytes.
template <typename T> T *dg_args(void *args)
{
    return args && VIargsize(args) >= sizeof(T) ? static_cast<T *>(args) : nullptr;
}

struct DigitsRecord {
    DialBase base;
    double timeBox[4];
    double timePoint[2];
    double timeSize[2];
    double label[2];           // first value line relative to the cell's corner
    VItld *timeLabels;         // copy, or null
    VItld **valueLabels;       // one copy per variable
    int32_t valueCount;        // entries of valueLabels
    int16_t charSize;
    int16_t lineHeight;
    uint16_t justification;
    double *last;              // raw values last drawn, element-major
};

DigitsRecord *dg_record(QN_DATAGROUP *dg) { return reinterpret_cast<DigitsRecord *>(vd_dial_record(dg)); }

int32_t dg_text_length(const char *format, char c, double v)
{
    char text[256];
    if (dg_format_value(text, sizeof text, format, c, v) & DG_NOFIT)
        VEerrsignal(VE_WARNING, 6, "Too many digits to display for the given range.", DG_ROUTINE);
    return (int32_t)std::strlen(text);
}

// Chooses and installs the label function of one variable's tick-label
// descriptor (lo and hi are its tick descriptor's data range).
void dg_pick_label_fcn(VItld *tld, VDP *vd, const char *format)
{
    VItd *td = tld->td;
    const double lo = td->low, hi = td->high;
    const uint8_t log = VGvdlog(vd) ? 1 : 0;
    void *block = nullptr;
    ticlabfcn fn = nullptr;
    if (!format) {
        int32_t w;
        if (!log) {
            char a[64], b[64];
            VIsprintf(a, sizeof a, "%.8g", lo);
            VIsprintf(b, sizeof b, "%.8g", hi);
            w = std::max({VXlblsize(td), (int32_t)std::strlen(a), (int32_t)std::strlen(b)});
        } else {
            w = (lo > 0.0001 || hi < 0.0001) ? 5 : 6;
        }
        w = std::clamp(w, 1, VX_TICLABEL_MAX);
        VDdigitsDefaultArgs rec{};
        rec.width = w;
        rec.lines = 1;
        rec.width2 = (int16_t)std::min(w, 32767);
        rec.precision = (int8_t)(std::min(w, DG_PRECISIONS) - 1);
        rec.log = log;
        block = VIargcreate(&rec, sizeof rec);
        fn = VDdigitsDefaultLabel;
    } else {
        const char c = dg_conversion(format);
        // Only the two ends are measured, each by its own conversion, so
        // an integer conversion is never handed a double.
        double a = lo, b = hi;
        if (dg_kind(c) == Kind::uint) {
            a = std::clamp(lo, 0.0, 2147483647.0);
            b = std::clamp(hi, 0.0, 4294967295.0);
        }
        int32_t w = std::max(dg_text_length(format, c, b), dg_text_length(format, c, a));
        w = std::clamp(w, 1, VX_TICLABEL_MAX);
        VDdigitsFormatArgs rec{};
        rec.width = w;
        int32_t lines = 1;
        for (const char *p = format; *p; p++)
            lines += *p == '\n';
        rec.lines = (int16_t)std::min(lines, 32767);
        rec.width2 = (int16_t)w;
        rec.log = log;
        dg_copy_format(rec.format, format);
        rec.room = std::min(w + 1, VX_TICLABEL_ROOM);
        block = VIargcreate(&rec, sizeof rec);
        fn = VDdigitsFormatLabel;
    }
    if (tld->args)
        VIargfree(tld->args);
    tld->args = block;
    tld->fn = fn;
}

// Gives every variable of the expanded group its value axis, tick-label
// and tick descriptors where missing, and a label function of this file
// where it has none.
void dg_setup_labels(QN_DATAGROUP *exp, const char *format)
{
    for (VDP *vd = exp->first; vd; vd = vd->next) {
        if (!vd->valLabel)
            vd->valLabel = VIadcreate();
        if (!vd->valLabel->ticlabels)
            vd->valLabel->ticlabels = VItldcreate();
        VItld *tld = vd->valLabel->ticlabels;
        double low = 0, high = 0;
        VGvd_drange(vd, &low, &high);
        if (!tld->td)
            tld->td = VItdcreate(low, high);
        VItd *td = tld->td;
        td->log = VGvdlog(vd);
        td->pixelLength = 100;
        if (exp->context & V_CTX_MINVTICS)
            td->minLabelSpacing = high - low;
        else if (td->minTickSpacing == 0 && td->minLabelSpacing == 0)
            td->minLabelGap = 1;
        if (!tld->fn) {
            VXtdsetup(td);
            dg_pick_label_fcn(tld, vd, format);
        }
    }
}

// Widens the default labels to what the cell holds at the character size.
void dg_widen_labels(QN_DATAGROUP *exp, double slotWidth, int32_t charSize)
{
    GRch_size(charSize, charSize);
    double mw = 0, mh = 0;
    GRtextsize("M", &mw, &mh);
    if (!(mw > 0))
        return;
    const int32_t n = (int32_t)std::min(std::trunc((slotWidth - 4) / mw), 15.0);
    for (VDP *vd = exp->first; vd; vd = vd->next) {
        VItld *tld = vd->valLabel ? vd->valLabel->ticlabels : nullptr;
        if (!tld || tld->fn != VDdigitsDefaultLabel)
            continue;
        VDdigitsDefaultArgs *rec = dg_args<VDdigitsDefaultArgs>(tld->args);
        if (rec && !rec->log && rec->width < n)
            rec->width = rec->width2 = (int16_t)n;
    }
}

int32_t dg_setup(QN_DATAGROUP *dg)
{
    const char *format = VGdgdfarg_value(dg, "Value Format");
    if (format && !dg_format_ok(format)) {
        VEerrsignal(VE_SEVERE, 6, "Unsupported C Format Specified.", DG_ROUTINE);
        return 0;
    }
    DigitsRecord *r = reinterpret_cast<DigitsRecord *>(vd_dial_alloc(dg, &dg_limits, sizeof(DigitsRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    vd_dial_box(b);
    QN_DATAGROUP *exp = b->head.dg;
    dg_setup_labels(exp, format);
    if (!vd_dial_layout(dg, b, DG_LAYOUT, DG_ROUTINE))
        return 0;

    if (exp->context & V_CTX_TTICLABELS) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        VXldquery(b->layout, VX_LDQ_TICEXTENT, r->timeSize);
        r->timeLabels = VItldclone(exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr);
        // The layout gives no size for a single time label; the box must
        // still hold the label, so it is at least the label's own extent.
        GRch_size(1, 1);
        double w = 0, h = 0, extent[2] = {0, 0};
        GRtextsize(" ", &w, &h);
        VXticlsize(r->timeLabels, w, h, extent);
        r->timeSize[0] = std::max(r->timeSize[0], extent[0] + 2);
        r->timeSize[1] = std::max(r->timeSize[1], extent[1] + 2);
        // The box covers the label centred at the time point.
        r->timeBox[0] = r->timePoint[0] - std::trunc(r->timeSize[0] / 2);
        r->timeBox[1] = r->timePoint[1] - std::trunc(r->timeSize[1] / 2);
        r->timeBox[2] = r->timeBox[0] + r->timeSize[0];
        r->timeBox[3] = r->timeBox[1] + r->timeSize[1];
    }

    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    const int32_t n = std::max(vd_dial_nvars(b), 1);
    double extent[2] = {0, 0};
    VXticmaxlsize(exp->first, 2, 1, extent);
    r->charSize = (int16_t)VXstrscale((int32_t)std::trunc(extent[0]), (int32_t)std::trunc(extent[1]), 4,
                                      (int32_t)std::trunc(sw - 4), (int32_t)std::trunc((sh - 4) / n));
    if (r->charSize == 0) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small: values not displayed.", DG_ROUTINE);
        return fmt_remove(dg);
    }

    const char *justify = VGdgdfarg_value(dg, "Justify");
    int32_t side = 2;
    if (justify && VIpatmatch(justify, "Left", 1))
        side = 1;
    else if (justify && VIpatmatch(justify, "Right", 1))
        side = 3;
    r->justification = (uint16_t)(8 + side);

    dg_widen_labels(exp, sw, r->charSize);
    r->lineHeight = (int16_t)std::clamp(std::trunc(sh / (n + 1)), 0.0, 32767.0);
    r->label[0] = side == 1 ? 0 : side == 3 ? sw : sw / 2;
    r->label[1] = sh - r->lineHeight;

    r->valueLabels = VXtldamake(exp);
    r->valueCount = r->valueLabels ? exp->varCount : 0;
    // The grid fits in pixels now, so the array is bounded.
    r->last = static_cast<double *>(vd_dial_array(vd_dial_cells(b) * (size_t)n, sizeof(double)));
    if (!r->last)
        return fmt_remove(dg);
    return 1;
}

int32_t dg_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    DigitsRecord *r = dg_record(dg);
    if (!r)
        return 0;
    vd_dial_select(&r->base);
    VOgGenericDraw(vd_dial_context_cb, &r->base, r->base.box, area, obscured);
    r->base.head.firstPass = 1;
    return 1;
}

int32_t dg_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    DigitsRecord *r = dg_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t back = vd_dial_background(b);
    GRbackcolor(back);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    int32_t d1, d2;
    vd_dial_grid(b, &d1, &d2);
    const int32_t n = std::min(vd_dial_nvars(b), r->valueCount);
    const double *db = b->head.dataBox, sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    const int32_t lh = r->lineHeight;
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        // Per iteration: the time label of the one before left size 1.
        GRch_size(r->charSize, r->charSize);
        double *last = r->last;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++, last += std::max(vd_dial_nvars(b), 1)) {
                const double x = db[0] + i1 * sw, y = db[1] + i2 * sh;
                double px = x + r->label[0], py = y + r->label[1];
                double box[4] = {x + 4, y + r->label[1] - lh / 2, x + sw - 4, 0};
                box[3] = box[1] + lh + 1;
                for (int32_t v = 0; v < n; v++) {
                    int16_t s = -1;
                    double raw = 0;
                    VUbfGetNormValue(it, v, i2, i1, &s);
                    VUbfGetDoubleValue(it, v, i2, i1, &raw);
                    if (std::isnan(raw))
                        s = 32767;
                    if (s >= 0 && (b->head.firstPass || !(raw == last[v]))) {
                        GRcolor(back);
                        const GRpoint p1 = {box[0], box[1]}, p2 = {box[2], box[3]};
                        VOgRect(&p1, &p2, area, obscured);
                        GRcolor(VXclrndx(VX_DISPATTR(&b->head.dvd[v]), s));
                        vd_dial_label(b, px, py, raw, r->valueLabels[v], r->justification, box, area, obscured);
                        last[v] = raw;
                    }
                    py -= lh;
                    box[1] -= lh;
                    box[3] -= lh + 1;
                }
            }
        if (r->timeLabels) {
            GRcolor(b->head.dg->frColor);
            GRch_size(1, 1);
            vd_dial_label(b, r->timePoint[0], r->timePoint[1], vd_dial_time(b, count), r->timeLabels, DG_CENTRED,
                          r->timeBox, area, obscured);
        }
        count++;
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void dg_cleanup(DigitsRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    VXtldafree(r->valueLabels, r->valueCount);
    vd_dial_release(&r->base);
    if (r->last)
        VUfree(r->last);
    VUfree(r);
}

[[maybe_unused]] const bool dg_registered = fmt_register("VDdigits", &VDdigits);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDdigits = VDdigitsFormatter;

VDformatter *VDdigitsFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDdigitsCleanup, nullptr, nullptr, VDdigitsQuery,
                                                VDdigitsSetup, VDdigitsDrContext, VDdigitsDrData, VDdigitsTakeData,
                                                VDdigitsMessage});
}

int VDdigitsDefaultLabel(void *args, double *value, char *out, VItd *)
{
    try {
        VDdigitsDefaultArgs *rec = dg_args<VDdigitsDefaultArgs>(args);
        if (!out)
            return 0;
        if (!rec) {
            out[0] = '\0';
            return 0;
        }
        if (!value) {
            dg_write_extent(out, rec->width, rec->lines, rec->width2);
            return 1;
        }
        const double v = *value;
        if (rec->log) {
            if (!(v > 0))
                VIsprintf(out, VX_TICLABEL_ROOM, "NaN");
            else
                VIsprintf(out, VX_TICLABEL_ROOM, dg_log_format(rec->width), std::log10(v));
            return 1;
        }
        int32_t index = std::clamp<int32_t>(rec->precision, 0, DG_PRECISIONS - 1);
        char text[64];
        VIsprintf(text, sizeof text, dg_precision[index], v);
        if ((int32_t)std::strlen(text) > rec->width) {
            dg_strip_exponent(text);
            // The record keeps the lowered precision for later labels.
            while ((int32_t)std::strlen(text) > rec->width && index > 0) {
                rec->precision = (int8_t)--index;
                VIsprintf(text, sizeof text, dg_precision[index], v);
                dg_strip_exponent(text);
            }
        }
        VIsprintf(out, VX_TICLABEL_ROOM, "%s", text);
        return 1;
    } catch (...) {
        return 0;
    }
}

int VDdigitsFormatLabel(void *args, double *value, char *out, VItd *)
{
    try {
        VDdigitsFormatArgs *rec = dg_args<VDdigitsFormatArgs>(args);
        if (!out)
            return 0;
        if (!rec) {
            out[0] = '\0';
            return 0;
        }
        if (!value) {
            dg_write_extent(out, rec->width, rec->lines, rec->width2);
            rec->room = std::clamp(rec->width + 1, 1, VX_TICLABEL_ROOM);
            return 1;
        }
        // The stored format is checked again: the record may come from
        // anywhere a VIarg block can.
        rec->format[sizeof rec->format - 1] = '\0';
        const char c = dg_conversion(rec->format);
        const int32_t room = std::clamp(rec->room > 0 ? rec->room : rec->width + 1, 1, VX_TICLABEL_ROOM);
        bool clipped = false;
        double v = *value;
        out[0] = '\0';
        if (!c) {
            clipped = true;
        } else if (rec->log && !(v > 0)) {
            if (!VIsprintf(out, room, "NaN"))
                clipped = true;
        } else {
            if (rec->log)
                v = std::log10(v);
            clipped = dg_format_value(out, room, rec->format, c, v) != 0;
        }
        if (clipped)
            VEerrsignal(VE_WARNING, 6, "C Format specified insufficient for value to be displayed", DG_ROUTINE);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t VDdigitsSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(dg_setup, dg) : 0; }

int32_t VDdigitsDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return fmt_guard(dg_drcontext, dg, area, obscured);
}

int32_t VDdigitsDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return fmt_guard(dg_drdata, dg, area, obscured, sel);
}

int32_t VDdigitsTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDdigitsQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query_msg, dg, flag, out, DG_ROUTINE, "Unknown query flag.");
}

int32_t VDdigitsMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDdigitsCleanup(void *record) { return fmt_cleanup(dg_cleanup, record); }

QN_END_DECLS
