/* Marker symbols, justified rectangles, label padding and fitting, plain
 * and bevelled frames, colour shades and viewport edges: the small pieces
 * the formatters, the layout, legends, ticks and input classes draw with.
 * Everything goes straight to the GR primitives of the current device. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "qn_grmodel.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_symbols.h"
#include "qnkit/graphs/symbols_internal.h"

namespace {

/* ---- Markers ---- */

enum class Draw : uint8_t {
    Lines,        /* pairs of points, each a vector */
    Outline,      /* polygon outline */
    Fill,         /* filled polygon */
    Rect,         /* rectangle outline between points 0 and 1 */
    FillRect,     /* filled rectangle between points 0 and 1 */
    Circle,
    FillCircle,
    Dot
};

/* A marker: how it is drawn and its points as multiples (-1, 0, 1) of the
 * half width and half height around the centre. */
struct Marker {
    char code;
    Draw draw;
    int8_t n;
    int8_t at[8][2];
};

constexpr Marker sy_markers[] = {
    {'*', Draw::Lines, 8, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}}},
    {'+', Draw::Lines, 4, {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
    {'x', Draw::Lines, 4, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}},
    {'-', Draw::Lines, 2, {{-1, 0}, {1, 0}}},
    {'|', Draw::Lines, 2, {{0, -1}, {0, 1}}},
    {'.', Draw::Dot, 0, {}},
    {'o', Draw::Circle, 0, {}},
    {'O', Draw::FillCircle, 0, {}},
    {'r', Draw::Rect, 2, {{-1, -1}, {1, 1}}},
    {'d', Draw::Outline, 4, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
    {'D', Draw::Fill, 4, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
    {'t', Draw::Outline, 3, {{1, -1}, {0, 1}, {-1, -1}}},
    {'T', Draw::Fill, 3, {{1, -1}, {0, 1}, {-1, -1}}},
    {'v', Draw::Outline, 3, {{1, 1}, {0, -1}, {-1, 1}}},
    {'V', Draw::Fill, 3, {{1, 1}, {0, -1}, {-1, 1}}},
    {'(', Draw::Outline, 3, {{1, 1}, {-1, 0}, {1, -1}}},
    {'<', Draw::Fill, 3, {{1, 1}, {-1, 0}, {1, -1}}},
    {')', Draw::Outline, 3, {{-1, 1}, {1, 0}, {-1, -1}}},
    {'>', Draw::Fill, 3, {{-1, 1}, {1, 0}, {-1, -1}}},
};

/* Every other code: the filled rectangle. */
constexpr Marker sy_default_marker = {'R', Draw::FillRect, 2, {{-1, -1}, {1, 1}}};

const Marker &sy_marker(int32_t code)
{
    for (const Marker &m : sy_markers)
        if ((unsigned char)m.code == code)
            return m;
    return sy_default_marker;
}

/* ---- Text ---- */

/* The character of the old text at position i, a blank outside it. */
char sy_old_char(const std::string &old, int64_t i)
{
    return (i >= 0 && i < (int64_t)old.size()) ? old[(size_t)i] : ' ';
}

/* Floor division: the centring offset of a text longer than its width
 * rounds down, so that "abcdef" centred in 4 keeps "bcde". */
int32_t sy_floor_div2(int32_t v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

/* ---- Frames ---- */

bool sy_too_small(const double *vp)
{
    return std::fabs(std::trunc(vp[2] - vp[0])) < 3.0 || std::fabs(std::trunc(vp[3] - vp[1])) < 3.0;
}

/* Sets the current colour when it differs from the one set last. */
struct Pen {
    int32_t last = 0;
    bool set = false;
    void use(int32_t c)
    {
        if (!set || c != last)
            GRcolor(c);
        last = c;
        set = true;
    }
};

/* The most rings a frame draws: beyond the virtual space a ring lies
 * outside every device. */
constexpr int32_t sy_max_rings = 32767;

/* A shade of index (whose colour is r, g, b): the nearest index of the
 * scaled colour (nr, ng, nb), or, when that is index itself, the nearest
 * index of the colour with its lightness l changed to lightness(l). */
int32_t sy_shade(int32_t index, int r, int g, int b, int nr, int ng, int nb, int (*lightness)(int))
{
    int found = index;
    if (!GRrgbtoindex(nr, ng, nb, &found))
        return index;
    if (found != index)
        return found;
    int16_t h = 0;
    uint8_t l = 0, s = 0;
    GXrgb_to_hls(r, g, b, &h, &l, &s);
    uint8_t hr, hg, hb;
    if (!GXhls_to_rgb(h, lightness(l), s, &hr, &hg, &hb))
        return found;
    int again = found;
    if (!GRrgbtoindex(hr, hg, hb, &again))
        return found;
    return again;
}

constexpr double sy_k = 0.50390625; /* 129 / 256 */

}  // namespace

extern "C" {

/* ---- Markers and rectangles ---- */

void VXsymbol(int32_t code, const double *point, const double *size)
{
    if (point == nullptr || size == nullptr)
        return;
    const double x = point[0], y = point[1];
    const double hw = std::trunc(size[0] / 2.0), hh = std::trunc(size[1] / 2.0);
    const Marker &m = sy_marker(code);
    GRpoint p[8];
    for (int i = 0; i < m.n; i++)
        p[i] = GRpoint{x + m.at[i][0] * hw, y + m.at[i][1] * hh};
    const GRpoint centre{x, y};
    switch (m.draw) {
    case Draw::Lines:
        for (int i = 0; i + 1 < m.n; i += 2)
            GRmove_and_vector(&p[i], &p[i + 1]);
        break;
    case Draw::Outline: GRpolygon(p, m.n); break;
    case Draw::Fill: GRf_polygon(p, m.n); break;
    case Draw::Rect: GRrectangle(&p[0], &p[1]); break;
    case Draw::FillRect: GRf_rectangle(&p[0], &p[1]); break;
    case Draw::Circle:
    case Draw::FillCircle: {
        double least = std::min(size[0], size[1]);
        int radius = (std::isfinite(least) && std::fabs(least) < 2147483647.0) ? (int)least / 2 : 0;
        if (m.draw == Draw::Circle)
            GRcircle(&centre, radius);
        else
            GRf_circle(&centre, radius);
        break;
    }
    case Draw::Dot: GRf_rectangle(&centre, &centre); break;
    }
}

void VXrect(const double *point, const double *size, int32_t bits)
{
    if (point == nullptr || size == nullptr)
        return;
    const double w = size[0], h = size[1];
    double x = point[0], y = point[1];
    switch (bits & 3) {
    case 2: x -= w / 2.0; break;
    case 3: x -= w; break;
    default: break;
    }
    switch (bits & 12) {
    case 8: y -= h / 2.0; break;
    case 4: y -= h; break;
    default: break;
    }
    const GRpoint a{x, y}, b{x + w, y + h};
    GRf_rectangle(&a, &b);
}

/* ---- Label text ---- */

void VXstrLpad(char *text, int32_t width)
{
    if (text == nullptr || width < 0)
        return;
    size_t len = std::strlen(text);
    for (size_t i = len; i < (size_t)width; i++)
        text[i] = ' ';
    text[width] = '\0';
}

void VXstrRpad(char *text, int32_t width)
{
    if (text == nullptr || width < 0)
        return;
    int64_t len = (int64_t)std::strlen(text);
    if (len != width && len <= INT32_MAX)
        VXstrjustify(text, (int32_t)len, width, (int32_t)(width - len), width - 1);
}

void VXstrCpad(char *text, int32_t width)
{
    if (text == nullptr || width < 0)
        return;
    int64_t len = (int64_t)std::strlen(text);
    if (len == width || len > INT32_MAX)
        return;
    int32_t first = sy_floor_div2((int32_t)((int64_t)width + 1 - len));
    VXstrjustify(text, (int32_t)len, width, first, (int32_t)(first + len - 1));
}

/* Works on a copy of the old text, so any first and last read only its
 * characters (blanks beyond them) and write only the width + 1 bytes. */
void VXstrjustify(char *text, int32_t length, int32_t width, int32_t first, int32_t last)
{
    if (text == nullptr || width < 0)
        return;
    try {
        const std::string old(text);
        if (width <= length) {
            for (int32_t i = 0; i < width; i++)
                text[i] = sy_old_char(old, (int64_t)i - first);
        } else {
            int64_t from = (int64_t)length - 1;
            for (int32_t i = width - 1; i >= 0; i--)
                text[i] = (i >= first && i <= last) ? sy_old_char(old, from--) : ' ';
        }
        text[width] = '\0';
    } catch (...) {
    }
}

void VXstrstrip(char *text)
{
    if (text == nullptr)
        return;
    size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == ' ')
        end--;
    text[end] = '\0';
    size_t start = 0;
    while (text[start] == ' ')
        start++;
    if (start > 0)
        std::memmove(text, text + start, end - start + 1);
}

/* The measured text is at most 65536 blanks: wider texts fit no device. */
int32_t VXstrscale(int32_t n, int32_t lines, int32_t start, int32_t width, int32_t height)
{
    if (n < 1)
        return start;
    const size_t count = (size_t)std::min(n, 65536);
    char *blanks = static_cast<char *>(VUmalloc(count + 1));
    std::memset(blanks, ' ', count);
    blanks[count] = '\0';
    const double rows = std::max(lines, 1);
    int32_t found = 0;
    for (int32_t size = start; size >= 1; size--) {
        GRch_size(size, size);
        double w = 0.0, h = 0.0;
        if (!GRtextsize(blanks, &w, &h))
            break;
        if (w <= width && h * rows <= height) {
            found = size;
            break;
        }
    }
    VUfree(blanks);
    return found;
}

/* ---- Frames ---- */

void VXvpframe(const double *viewport)
{
    if (viewport == nullptr)
        return;
    double r[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    vx_outward(r, 1.0);
    const GRpoint a{r[0], r[1]}, b{r[2], r[3]};
    GRrectangle(&a, &b);
}

/* The rings move with the viewport's orientation: outward and inward are
 * taken from its corners, so a mirrored viewport gets its rings on its own
 * edge as well. Each side is drawn in the colour meant for it. A frame of
 * type 0 (none) draws nothing. */
void VXvpbevelframe(const VIframe *frame)
{
    if (frame == nullptr || frame->type == VX_FRAME_NONE)
        return;
    const double box[4] = {frame->x1, frame->y1, frame->x2, frame->y2};
    const bool bevelled = frame->type == VX_FRAME_SUNKEN || frame->type == VX_FRAME_RAISED;
    if (!bevelled || sy_too_small(box)) {
        VXvpframe(box);
        return;
    }
    const int32_t base = frame->color == -2 ? 0 : frame->color;
    const int32_t light = frame->light == -2 ? VXLighten(base) : frame->light;
    const int32_t dark = frame->dark == -2 ? VXDarken(base) : frame->dark;
    const bool raised = frame->type == VX_FRAME_RAISED;
    const int32_t first = raised ? light : dark;   /* left and top */
    const int32_t second = raised ? dark : light;  /* right and bottom */
    const bool mirroredX = frame->x2 < frame->x1;
    const bool mirroredY = frame->y2 < frame->y1;
    const double sx = mirroredX ? -1.0 : 1.0, sy = mirroredY ? -1.0 : 1.0;
    const bool shade = frame->shade != 0;

    const int32_t leftColor = (!shade && mirroredX) ? second : first;
    const int32_t topColor = shade ? dark : (mirroredY ? second : first);
    const int32_t rightColor = (!shade && mirroredX) ? first : second;
    const int32_t bottomColor = (!shade && mirroredY) ? first : second;
    const int32_t rings = std::min(frame->width, sy_max_rings);

    Pen pen;
    double r[4];

    /* The left and top sides. */
    std::memcpy(r, box, sizeof r);
    vx_outward(r, 1.0);
    pen.use(first);
    for (int32_t i = 0; i < rings; i++) {
        GRpoint a{r[0], r[3]}, e{r[2], r[3]};
        if (!frame->top)
            a.y += sy;
        if (!frame->right)
            e.x += sx;
        if (frame->left) {
            const GRpoint from{r[0], r[1]};
            pen.use(leftColor);
            GRmove_and_vector(&from, &a);
        } else {
            GRmove(&a);
        }
        if (frame->top) {
            pen.use(topColor);
            GRmove_and_vector(&a, &e);
        }
        if (i + 1 < rings)
            vx_outward(r, -1.0);
    }

    /* The right and bottom sides. */
    std::memcpy(r, box, sizeof r);
    vx_outward(r, 1.0);
    pen.use(second);
    for (int32_t i = 0; i < rings; i++) {
        GRpoint b{r[2], r[1]}, e{r[0], r[1]};
        if (!frame->bottom)
            b.y -= sy;
        if (!frame->left)
            e.x -= sx;
        if (frame->right) {
            const GRpoint from{r[2], r[3]};
            pen.use(rightColor);
            GRmove_and_vector(&from, &b);
        } else {
            GRmove(&b);
        }
        if (frame->bottom) {
            pen.use(bottomColor);
            GRmove_and_vector(&b, &e);
        }
        if (i + 1 < rings)
            vx_outward(r, -1.0);
    }
    GRcolor(base);
}

/* ---- Shades ---- */

int32_t VXLighten(int32_t index)
{
    int r = 0, g = 0, b = 0;
    if (!GRindextorgb(index, &r, &g, &b))
        return index;
    auto up = [](int c) { return std::min((int)(c * (2.0 - sy_k)), 255); };
    auto lighter = [](int l) { return std::min((int)(l + (255 - l) * 0.5), 255); };
    return sy_shade(index, r, g, b, up(r), up(g), up(b), lighter);
}

int32_t VXDarken(int32_t index)
{
    int r = 0, g = 0, b = 0;
    if (!GRindextorgb(index, &r, &g, &b))
        return index;
    auto down = [](int c) { return (int)(c * sy_k); };
    auto darker = [](int l) { return std::max((int)(l - (255 - l) * 0.5), 0); };
    return sy_shade(index, r, g, b, down(r), down(g), down(b), darker);
}

/* ---- Viewport edges ---- */

int32_t VXvpshrink(double *vp, int32_t n)
{
    if (vp == nullptr)
        return 0;
    vp[0] += n;
    vp[1] += n;
    vp[2] -= n;
    vp[3] -= n;
    return (vp[2] >= vp[0] && vp[3] >= vp[1]) ? 1 : 0;
}

int32_t VXvpexpand(double *vp, int32_t n)
{
    if (vp == nullptr)
        return 0;
    vp[0] -= n;
    vp[1] -= n;
    vp[2] += n;
    vp[3] += n;
    return (vp[0] + 2.0 <= vp[2] && vp[1] + 2.0 <= vp[3]) ? 1 : 0;
}

}  // extern "C"
