/* Labels, titles, boxes, value colours and legends of a graph's context
 * (the VX label family). The context layout and the display formatters
 * call these; they draw through the graphics layer on the current device,
 * and the legends through the colour-threshold and frame routines. */
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "qn_clrthresh.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_symbols.h"
#include "qnkit/graphs/ticks_internal.h"

namespace {

/* The display-attribute run of a descriptor and of a digest must keep the
 * layout VXdispattr gives it. */
constexpr ptrdiff_t vd_run(ptrdiff_t field) { return field - (ptrdiff_t)offsetof(VDP, lwidth); }
static_assert(vd_run(offsetof(VDP, ltype)) == (ptrdiff_t)offsetof(VXdispattr, ltype));
static_assert(vd_run(offsetof(VDP, symbol)) == (ptrdiff_t)offsetof(VXdispattr, symbol));
static_assert(vd_run(offsetof(VDP, nctt)) == (ptrdiff_t)offsetof(VXdispattr, nctt));
static_assert(vd_run(offsetof(VDP, color)) == (ptrdiff_t)offsetof(VXdispattr, color));
constexpr ptrdiff_t dvd_run(ptrdiff_t field) { return field - (ptrdiff_t)offsetof(VXdvd, lwidth); }
static_assert(dvd_run(offsetof(VXdvd, symbol)) == (ptrdiff_t)offsetof(VXdispattr, symbol));
static_assert(dvd_run(offsetof(VXdvd, nctt)) == (ptrdiff_t)offsetof(VXdispattr, nctt));
static_assert(dvd_run(offsetof(VXdvd, color)) == (ptrdiff_t)offsetof(VXdispattr, color));

/* The texts of the failure codes of VXfmttitle. */
struct TitleFailure {
    int32_t code;
    const char *text;
};
constexpr TitleFailure kTitleFailures[] = {
    {VX_TITLE_TOO_TALL, "Text too tall to fit in viewport."},
    {VX_TITLE_TOO_WIDE, "Text too wide to fit in viewport."},
    {VX_TITLE_NO_SPLIT, "Text cannot be split to fit in viewport."},
};

/* Size of text in the current hardware font. */
void lg_measure(const char *text, double *w, double *h)
{
    double tw = 0, th = 0;
    GRtextsize(text, &tw, &th);
    *w = tw;
    *h = th;
}

/* Draws text with its lower-left corner at (x, y). */
void lg_draw_at(double x, double y, const char *text, bool sf)
{
    GRpoint at = {x, y};
    GRmove(&at);
    if (sf)
        GRsftext(text);
    else
        GRtext(text);
}

/* ---- Title fitting ---- */

/* One line of a title with its size along the line and across it. */
struct Line {
    std::string text;
    double along = 0;
    double across = 0;
};

/* Measures lines in one orientation: 'h' lines run along x; 'r' lines
 * are horizontal text turned by 90 degrees (along y); 'v' lines are
 * columns of characters, each character one empty-line height lower. */
class Measure {
public:
    explicit Measure(int32_t orientation) : o_(orientation)
    {
        double w, h;
        lg_measure(" ", &w, &h);
        emptyW_ = w;
        emptyH_ = h;
    }
    void size(const std::string &text, double *along, double *across) const
    {
        if (text.empty()) {
            *along = o_ == 'v' ? emptyH_ : emptyW_;
            *across = o_ == 'v' ? emptyW_ : emptyH_;
            return;
        }
        if (o_ == 'v') {
            double widest = 0;
            for (char c : text) {
                char one[2] = {c, 0};
                double w, h;
                lg_measure(one, &w, &h);
                if (w > widest)
                    widest = w;
            }
            *along = emptyH_ * (double)text.size();
            *across = widest;
            return;
        }
        // A turned line is measured as the text itself: its length runs
        // along the box height, its height across the width.
        lg_measure(text.c_str(), along, across);
    }
    double emptyHeight() const { return emptyH_; }

private:
    int32_t o_;
    double emptyW_ = 0, emptyH_ = 0;
};

bool lg_blank(char c) { return c == ' ' || c == '\t'; }

/* Where to break text whose size along is too long for limit: the blank
 * at or after the proportional position first, then the blanks before
 * it, the first whose first part fits; npos when none does. */
size_t lg_break(const std::string &text, double along, double limit, const Measure &m)
{
    size_t len = text.size();
    size_t start = along > 0 ? (size_t)((double)len * limit / along) : 0;
    if (start > len)
        start = len;
    auto fits = [&](size_t at) {
        double a, c;
        m.size(text.substr(0, at), &a, &c);
        return a <= limit;
    };
    size_t forward = std::string::npos;
    for (size_t i = start; i < len; i++)
        if (lg_blank(text[i])) {
            forward = i;
            break;
        }
    if (forward != std::string::npos && fits(forward))
        return forward;
    for (size_t i = start < len ? start : len; i-- > 0;)
        if (lg_blank(text[i]) && i != forward && fits(i))
            return i;
    return std::string::npos;
}

/* The title text without characters that are neither printable nor a
 * newline or tab (bytes from 128 up belong to multi-byte text). */
std::string lg_clean(const char *text)
{
    std::string s;
    if (!text)
        return s;
    for (const char *p = text; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '\n' || c == '\t' || (c >= 32 && c != 127))
            s.push_back((char)c);
    }
    return s;
}

/* Lays the text out into lines; returns the last failure code (0 none). */
int32_t lg_lines(const std::string &text, double W, double H, int32_t o, bool split, const Measure &m,
                 std::vector<Line> &lines)
{
    const double alongLimit = o == 'h' ? W : H;
    const double acrossLimit = o == 'h' ? H : W;
    const int32_t alongCode = o == 'h' ? VX_TITLE_TOO_WIDE : VX_TITLE_TOO_TALL;
    const int32_t acrossCode = o == 'h' ? VX_TITLE_TOO_TALL : VX_TITLE_TOO_WIDE;
    int32_t failure = 0;
    double total = 0;

    std::vector<std::string> pending;
    for (size_t from = 0;;) {
        size_t nl = text.find('\n', from);
        pending.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
    for (size_t k = 0; k < pending.size(); k++) {
        Line line;
        line.text = pending[k];
        m.size(line.text, &line.along, &line.across);
        if (line.along > alongLimit) {
            if (!split) {
                failure = alongCode;
            } else {
                size_t at = lg_break(line.text, line.along, alongLimit, m);
                if (at == std::string::npos)
                    return VX_TITLE_NO_SPLIT;
                pending.insert(pending.begin() + (ptrdiff_t)k + 1, line.text.substr(at + 1));
                line.text.resize(at);
                m.size(line.text, &line.along, &line.across);
            }
        }
        if (line.across > acrossLimit || total + line.across > acrossLimit) {
            failure = acrossCode;
            if (split)
                return failure;
        }
        total += line.across;
        lines.push_back(line);
    }
    return failure;
}

/* Draws the laid-out lines into the placed block. */
void lg_draw_lines(const std::vector<Line> &lines, const double *block, int32_t o, bool centred, bool sf,
                   const Measure &m)
{
    double blockWidth = block[2] - block[0];
    if (o == 'h') {
        double top = block[3];
        for (const Line &l : lines) {
            top -= l.across;
            double x = block[0];
            if (centred)
                x += (double)(int32_t)((blockWidth - l.along) / 2);
            if (!l.text.empty())
                lg_draw_at(x, top, l.text.c_str(), sf);
        }
    } else if (o == 'r') {
        double x = block[0];
        for (const Line &l : lines) {
            if (!l.text.empty())
                lg_draw_at(x, block[1], l.text.c_str(), sf);
            x += l.across;
        }
    } else {
        double x = block[0];
        double h = m.emptyHeight();
        for (const Line &l : lines) {
            double y = block[3];
            for (char c : l.text) {
                y -= h;
                char one[2] = {c, 0};
                lg_draw_at(x, y, one, sf);
            }
            x += 2 * l.across;
        }
    }
}

/* ---- Legends ---- */

/* Measures of the legend variables: largest threshold count, widest and
 * tallest name (at the current character size) and widest line. */
struct LegendStats {
    int32_t n = 0;
    int32_t thresholds = 0;
    double nameWidth = 0;
    double nameHeight = 0;
    int32_t lineWidth = 0;
};

LegendStats lg_stats(const VXld *ld)
{
    LegendStats s;
    if (!ld->legendVars)
        return s;
    for (VDP **p = ld->legendVars; *p; p++) {
        VDP *vd = *p;
        s.n++;
        if (vd->nctt > s.thresholds)
            s.thresholds = vd->nctt;
        if (vd->lwidth > s.lineWidth)
            s.lineWidth = vd->lwidth;
        if (vd->name && *vd->name) {
            double w, h;
            lg_measure(vd->name, &w, &h);
            if (w > s.nameWidth)
                s.nameWidth = w;
            if (h > s.nameHeight)
                s.nameHeight = h;
        }
    }
    return s;
}

/* The extra sample width of threshold counts above 6. */
double lg_sample_tail(int32_t t, double cw) { return t > 6 ? (double)(int32_t)(0.5 * cw * (t - 6)) : 0.0; }

/* Sizes a legend of entry height eh (spacing of entries) into the
 * descriptor and size: column placement one entry per row, rows
 * placement as many columns as the data width takes. */
void lg_size(VXld *ld, const LegendStats &s, double sample, double eh, bool lineStyle, double *size)
{
    const double cw = ld->chWidth, ch = ld->chHeight;
    double e = 3 * cw + sample + s.nameWidth;
    ld->sampleWidth = sample;
    ld->entryHeight = eh;
    ld->columnWidth = e;
    double w = 0, h = 0;
    if (s.n > 0) {
        if (ld->placement != 0) {
            ld->columns = 1;
            double entry = lineStyle ? eh : ch;
            w = e;
            h = entry * s.n + 2 * ch + (double)(((s.n - 1) * (int32_t)entry + 1) / 2);
        } else {
            double dataWidth = ld->data[2] - ld->data[0];
            int32_t c = e >= 1 ? (int32_t)((dataWidth + 1) / e) : 1;
            if (c < 1)
                c = 1;
            ld->columns = c;
            int32_t r = (s.n - 1) / c + 1;
            w = e * c;
            h = ch * r + 2 * ch + (double)(((r - 1) * (int32_t)ch + 1) / 2);
        }
    } else {
        ld->columns = 0;
    }
    ld->legendSize[0] = w;
    ld->legendSize[1] = h;
    if (size) {
        size[0] = w;
        size[1] = h;
    }
}

/* Draws the entries of a legend: sample by drawSample, name beside it. */
template <typename Sample>
void lg_draw(VXld *ld, double *start, int32_t textColor, double spacing, Sample drawSample)
{
    if (!ld || !start || !ld->legendVars)
        return;
    const double cw = ld->chWidth, ch = ld->chHeight;
    GRch_size(1, 1);
    double x0 = start[0] + cw;
    double y = start[1] + ld->legendSize[1] - 2 * ch;
    int32_t perRow = ld->placement != 0 ? 1 : (ld->columns > 0 ? ld->columns : 1);
    int32_t col = 0;
    double x = x0;
    for (VDP **p = ld->legendVars; *p; p++) {
        VDP *vd = *p;
        drawSample(vd, x, y);
        if (vd->name && *vd->name) {
            GRcolor(textColor);
            double at[2] = {x + ld->sampleWidth + cw, y};
            VXlabel(at, vd->name, 0);
        }
        if (++col >= perRow) {
            col = 0;
            x = x0;
            y -= spacing;
        } else {
            x += ld->columnWidth;
        }
    }
    start[0] = x;
    start[1] = y;
}

/* The threshold table of a descriptor as the threshold routines take it:
 * the table, or the single colour word in its place. */
const VIctt *lg_table(VDP *vd)
{
    if (vd->nctt > 0)
        return vd->ctt;
    return VX_CTT_COLOR(vd->color);
}

/* The lower left corner of a w x h box placed at the point by the
 * justification: bits 2 and 3 centre or right-align it, 8 and 4 centre it
 * or hang it below the point. */
void lg_justify(const double *point, double w, double h, int32_t justification, double *x,
                double *y)
{
    *x = point[0];
    *y = point[1];
    switch (justification & 3) {
    case 2: *x -= (double)(int32_t)(w / 2); break;
    case 3: *x -= w; break;
    default: break;
    }
    switch (justification & 12) {
    case 8: *y -= (double)(int32_t)(h / 2); break;
    case 4: *y -= h; break;
    default: break;
    }
}

}  // namespace

QN_BEGIN_DECLS

void VXsflabel(const double *point, const char *text, int32_t justification, int32_t useSf)
{
    if (!point || !text)
        return;
    double w, h;
    lg_measure(text, &w, &h);
    double x, y;
    lg_justify(point, w, h, justification, &x, &y);
    lg_draw_at(x, y, text, useSf != 0);
}

void VXlabel(const double *point, const char *text, int32_t justification)
{
    VXsflabel(point, text, justification, 0);
}

int32_t VXfmttitle(const char *text, const double *box, double *outBox, int32_t justification, int32_t draw,
                   int32_t split, VItitlefont *font, int32_t *orientation)
{
    try {
        double zero[4] = {0, 0, 0, 0};
        double *out = outBox ? outBox : zero;
        if (!box) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return 0;
        }
        std::string s = lg_clean(text);
        int32_t o = orientation ? *orientation : 'h';
        if (o != 'h' && o != 'r' && o != 'v')
            o = 'h';
        if (o == 'r' && !font)
            o = 'v';
        if (orientation)
            *orientation = o;

        const double W = (double)(int32_t)(box[2] - box[0]);
        const double H = (double)(int32_t)(box[3] - box[1]);
        int32_t failure = 0;
        std::vector<Line> lines;
        VxChSizeKeep keep;
        VItitlefont turned{};
        if (!s.empty()) {
            if (W <= 0)
                failure = VX_TITLE_TOO_WIDE;
            if (H <= 0)
                failure = VX_TITLE_TOO_TALL;
        }
        if (failure == 0) {
            if (font && !s.empty()) {
                turned = *font;
                if (o == 'r') {
                    float angle = 90.0f;
                    std::memcpy(&turned.word[2], &angle, sizeof angle);
                }
                vx_font_select(&turned);
            }
            Measure m(o);
            if (!s.empty())
                failure = lg_lines(s, W, H, o, split != 0, m, lines);

            double along = 0, across = 0;
            for (const Line &l : lines) {
                if (l.along > along)
                    along = l.along;
                across += l.across;
            }
            double bw = o == 'h' ? along : across;
            double bh = o == 'h' ? across : along;
            double x = box[0], y;
            switch (justification & 3) {
            case 2: x += (double)(int32_t)((W - bw) / 2); break;
            case 3: x += W - bw; break;
            default: break;
            }
            switch (justification & 12) {
            case 8: y = box[1] + (double)(int32_t)((H - bh) / 2); break;
            case 12: y = box[1]; break;
            default: y = box[1] + H - bh; break;
            }
            out[0] = x;
            out[1] = y;
            out[2] = x + bw;
            out[3] = y + bh;
            if (draw && (split || failure == 0))
                lg_draw_lines(lines, out, o, (justification & 3) == 2, font != nullptr, m);
        }
        if (failure != 0) {
            if (draw)
                for (const TitleFailure &f : kTitleFailures)
                    if (f.code == failure)
                        VEerrsignal(1, f.code, f.text, "VXfmttitle");
            out[0] = out[1] = out[2] = out[3] = 0;
        }
        return failure;
    } catch (...) {
        return VX_TITLE_NO_SPLIT;
    }
}

int32_t VXtitle(const char *text, const double *box, double *outBox, int32_t justification, int32_t draw,
                int32_t split)
{
    return VXfmttitle(text, box, outBox, justification, draw, split, nullptr, nullptr);
}

void VXbox(const double *point, const double *size, int32_t justification)
{
    if (!point || !size)
        return;
    double w = size[0], h = size[1];
    double x, y;
    lg_justify(point, w, h, justification, &x, &y);
    double vp[4] = {x, y, x + w, y + h};
    VXvpframe(vp);
}

int32_t VXclrndx(VXdispattr *attributes, int32_t value)
{
    if (!attributes || value == -1)
        return 0;
    // Read through bytes: the run lives inside a descriptor or a digest.
    unsigned char *run = reinterpret_cast<unsigned char *>(attributes);
    int16_t count;
    std::memcpy(&count, run + offsetof(VXdispattr, nctt), sizeof count);
    int32_t *word;
    if (count > 0) {
        VIctt *table;
        std::memcpy(&table, run + offsetof(VXdispattr, ctt), sizeof table);
        if (!table)
            return 0;
        int32_t i = 0;
        while (i < count && table[i].threshold < value)
            i++;
        if (i >= count)
            return 0;
        word = &table[i].color;
    } else {
        word = reinterpret_cast<int32_t *>(run + offsetof(VXdispattr, color));
    }
    int32_t spec;
    std::memcpy(&spec, word, sizeof spec);
    if (((uint32_t)spec >> 24) == 0)
        return spec;
    int index = 0;
    if (!GRrgbtoindex((spec >> 16) & 255, (spec >> 8) & 255, spec & 255, &index))
        return 0;
    int32_t stored = index;
    std::memcpy(word, &stored, sizeof stored);
    return stored;
}

void VXlegsetup(VXld *ld, double *size)
{
    if (!ld)
        return;
    VxChSizeKeep keep;
    GRch_size(1, 1);
    LegendStats s = lg_stats(ld);
    const double cw = ld->chWidth;
    int32_t t = s.thresholds;
    int32_t base = t < 1 ? 1 : (t > 2 ? 2 : t);
    double sample = cw * 2 * base;
    if (t > 2)
        sample += cw * (t - 2 < 4 ? t - 2 : 4);
    sample += lg_sample_tail(t, cw);
    lg_size(ld, s, sample, ld->chHeight, false, size);
}

void VXlegend(VXld *ld, double *start, int32_t textColor)
{
    if (!ld)
        return;
    const double ch = ld->chHeight;
    lg_draw(ld, start, textColor, (double)((3 * (int32_t)ch + 1) / 2), [&](VDP *vd, double x, double y) {
        double p0[2] = {x, y};
        double p1[2] = {x + ld->sampleWidth, y + ch};
        VXcttbevelrect(p0, 0, p1, 32767, lg_table(vd), vd->nctt, 1, 0);
    });
}

void VXlegl_setup(VXld *ld, double *size)
{
    if (!ld)
        return;
    VxChSizeKeep keep;
    GRch_size(1, 1);
    LegendStats s = lg_stats(ld);
    const double cw = ld->chWidth;
    int32_t t = s.thresholds;
    double sample = 4 * cw;
    if (t > 1)
        sample += cw * (t - 1 < 4 ? t - 1 : 4);
    sample += lg_sample_tail(t, cw);
    double eh = s.lineWidth > ld->chHeight ? s.lineWidth : ld->chHeight;
    lg_size(ld, s, sample, eh, true, size);
}

void VXl_legend(VXld *ld, double *start, int32_t textColor)
{
    if (!ld)
        return;
    const double eh = ld->entryHeight > 0 ? ld->entryHeight : ld->chHeight;
    lg_draw(ld, start, textColor, (double)((3 * (int32_t)eh + 1) / 2), [&](VDP *vd, double x, double y) {
        double mid = y + (double)(int32_t)(eh / 2);
        double p0[2] = {x, mid};
        double p1[2] = {x + ld->sampleWidth, mid};
        VXcttline(p0, 0, p1, 32767, lg_table(vd), vd->nctt, nullptr, vd->ltype, vd->lwidth);
    });
}

QN_END_DECLS
