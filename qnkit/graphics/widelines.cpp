/* Patterned and wide lines: software line styles for devices that draw
 * only thin solid lines. A dash pattern is drawn by walking the line pixel
 * by pixel (Bresenham) and drawing each run of set pattern bits as one
 * segment; a wide line is the same line drawn several times, offset step by
 * step along its normal. Everything is drawn through the current device's
 * move_and_vector operation, so a driver may call these from its own line
 * operation without going through the wrappers again. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "qn_grgeom.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// The line type held while a wide line of dashed copies is drawn.
int wideType = 0;

int segment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    GRpoint a{static_cast<double>(x1), static_cast<double>(y1)};
    GRpoint b{static_cast<double>(x2), static_cast<double>(y2)};
    return static_cast<int>(gr::call(GR_OP_MOVE_AND_VECTOR, &a, &b));
}

int pattern_index(int type) { return type == 0 ? 0 : (type - 1) & 15; }

// The walk's state: the pattern, its bit cursor and the run in progress.
struct Dasher {
    uint16_t pattern;
    uint16_t mask = 0x8000;
    bool run = false;
    int64_t startX = 0, startY = 0;  // where the run began
    int64_t prevX = 0, prevY = 0;    // the pixel of the previous step
    int result = 0;

    // The pattern step at pixel (x, y), before the walk moves on.
    void step(int64_t x, int64_t y) {
        bool bit = (pattern & mask) != 0;
        mask = mask == 1 ? 0x8000 : static_cast<uint16_t>(mask >> 1);
        if (!bit && run)
            result = segment(startX, startY, prevX, prevY);
        if (bit && !run) {
            startX = x;
            startY = y;
        }
        run = bit;
        prevX = x;
        prevY = y;
    }

    void finish(int64_t x, int64_t y) {
        if (pattern & mask) {
            if (!run) {
                startX = x;
                startY = y;
            }
            result = segment(startX, startY, x, y);
        } else if (run) {
            result = segment(startX, startY, prevX, prevY);
        }
    }
};

int patline_copy(const GRpoint *a, const GRpoint *b) {
    GXpatline(a, b, wideType);
    return 1;
}

}  // namespace

extern "C" {

const uint16_t GXline_patterns[16] = {
    0xFFFF, 0x0303, 0x0F0F, 0xF18F, 0x3333, 0x2F2F, 0xFC0C, 0xFFF0,
    0x00FF, 0x1111, 0x718E, 0x2727, 0x7777, 0xF198, 0x444F, 0x9999,
};

int GXpatline(const GRpoint *p1, const GRpoint *p2, int type) {
    if (p1 == nullptr || p2 == nullptr)
        return 0;
    int index = pattern_index(type);
    if (index == 0)
        return static_cast<int>(gr::call(GR_OP_MOVE_AND_VECTOR, p1, p2));
    // The walk meets its end only on whole numbers: round the ends first.
    int64_t x = gr::trunc32(std::round(p1->x)), y = gr::trunc32(std::round(p1->y));
    int64_t ex = gr::trunc32(std::round(p2->x)), ey = gr::trunc32(std::round(p2->y));
    int64_t dx = ex - x, dy = ey - y;
    if (dx < 0) {
        std::swap(x, ex);
        std::swap(y, ey);
        dx = -dx;
        dy = -dy;
    }
    Dasher d{GXline_patterns[index]};
    int64_t a = dy < 0 ? -dy : dy;
    if (dy <= 0 && dx <= a) {
        int64_t e = 2 * dx - a;
        while (y != ey) {
            d.step(x, y);
            if (e > 0) {
                x += 1;
                e -= 2 * a;
            }
            e += 2 * dx;
            y -= 1;
        }
    } else if (dy <= 0) {
        int64_t e = 2 * a - dx;
        while (x != ex) {
            d.step(x, y);
            if (e > 0) {
                y -= 1;
                e -= 2 * dx;
            }
            e += 2 * a;
            x += 1;
        }
    } else if (dx <= dy) {
        int64_t e = 2 * dx - dy;
        while (y != ey) {
            d.step(x, y);
            if (e > 0) {
                x += 1;
                e -= 2 * dy;
            }
            e += 2 * dx;
            y += 1;
        }
    } else {
        int64_t e = 2 * dy - dx;
        while (x != ex) {
            d.step(x, y);
            if (e > 0) {
                y += 1;
                e -= 2 * dx;
            }
            e += 2 * dy;
            x += 1;
        }
    }
    d.finish(x, y);
    return d.result;
}

int GXwideline(const GRpoint *p1, const GRpoint *p2, int width, GXlineFunction fn) {
    if (p1 == nullptr || p2 == nullptr || fn == nullptr)
        return 1;
    int64_t dx = gr::trunc32(p2->x - p1->x), dy = gr::trunc32(p2->y - p1->y);
    int64_t nx = -dy, ny = dx;
    int64_t len = std::max(std::llabs(nx), std::llabs(ny));
    if (len == 0)
        return 1;
    int s = 0;
    while ((int64_t{1} << s) <= len)
        s++;
    // Steps along the normal in 16.16 fixed point, the longer one above
    // one half, so every offset is reached within two additions.
    int64_t sx = (nx * 65536) >> s, sy = (ny * 65536) >> s;
    int64_t ax = 0x8000, ay = 0x8000;
    bool xTurn = true;
    fn(p1, p2);
    for (int k = width - 1; k > 0; k -= 2) {
        for (;;) {
            int64_t &acc = xTurn ? ax : ay;
            int64_t before = acc >> 16;
            acc += xTurn ? sx : sy;
            xTurn = !xTurn;
            if ((acc >> 16) != before)
                break;
        }
        double ox = static_cast<double>(ax >> 16), oy = static_cast<double>(ay >> 16);
        GRpoint a{p1->x + ox, p1->y + oy}, b{p1->x + ox + dx, p1->y + oy + dy};
        fn(&a, &b);
        if (k >= 2) {
            GRpoint c{p1->x - ox, p1->y - oy}, e{p1->x - ox + dx, p1->y - oy + dy};
            fn(&c, &e);
        }
    }
    return 1;
}

int GXlinertn(const GRpoint *p1, const GRpoint *p2, int type, int width) {
    if (width >= 2) {
        int saved = wideType;
        wideType = type;
        GXwideline(p1, p2, width, patline_copy);
        wideType = saved;
    } else {
        GXpatline(p1, p2, type);
    }
    return 1;
}

}  // extern "C"
