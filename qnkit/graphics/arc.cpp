/* Arc generation: the angular step by which an arc of a radius is drawn,
 * the points of an arc in fixed point (1/256 degree) over the whole-degree
 * sine table of plrrct, sectors drawn in software on the current device
 * (one polyline or polygon, or one operation per step) and disk spans. */
#include "qn_grclip.h"
#include "qn_utility.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

constexpr int kQuarter = 23040;  // 90 degrees in 1/256 degree

// Steps for radius 5 .. 127, indexed by radius / 8.
constexpr uint8_t kSmallSteps[16] = {40, 28, 23, 20, 18, 16, 15, 14, 13, 13, 12, 12, 11, 11, 10, 10};

int arc_step(int radius) {
    int limit = GXarcincr(radius) * 256;
    int step = kQuarter;
    while (step > limit)
        step /= 2;
    return step;
}

inline int floor_div(int a, int b);

// The arc point at a fixed-point angle, rounded to the nearest whole
// degree (also below 0, where clockwise sectors run).
GRpoint arc_point(const GRpoint *centre, int radius, int angle) {
    GRpoint p;
    plrrct(radius, floor_div(angle + 128, 256), &p.x, &p.y);
    p.x += centre->x;
    p.y += centre->y;
    return p;
}

inline int floor_div(int a, int b) {
    int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

extern "C" {

int GXarcincr(int radius) {
    if (radius < 5)
        return 60;
    if (radius < 128)
        return kSmallSteps[radius / 8];
    if (radius < 192)
        return 8;
    if (radius < 256)
        return 7;
    if (radius < 384)
        return 6;
    if (radius < 640)
        return 5;
    return 4;
}

int GXarcpts(const GRpoint *centre, int radius, int start, int sweep, GRpoint *out, int max) {
    if (sweep == 0 || max < 2 || centre == nullptr || out == nullptr)
        return 0;
    int step = arc_step(radius);
    start %= 360;
    if (start < 0)
        start += 360;
    while (sweep > 360)
        sweep -= 360;
    while (sweep < -360)
        sweep += 360;
    if (sweep < 1) {
        sweep = -sweep;
        start -= sweep;
        if (start < 0)
            start += 360;
    }
    int a = start * 256;
    int s = sweep * 256;
    int end = a + s;
    int second;
    if (((max - 2) * step + 128) / 256 < sweep) {
        step = s / (max - 1);
        if (step < 1)
            step = 1;
        second = a + step;
    } else {
        second = step * floor_div(a, step) + step;
    }
    int count = 0;
    out[count++] = arc_point(centre, radius, a);
    int angle = second < end ? second : end;
    for (;;) {
        // The last room always takes the end point, so the arc ends where
        // it should without a point beyond the caller's array.
        if (count == max - 1)
            angle = end;
        out[count++] = arc_point(centre, radius, angle);
        if (angle >= end)
            break;
        angle = angle + step < end ? angle + step : end;
    }
    return count;
}

int GXbufsector(int kind, const GRpoint *centre, int radius, int start, int sweep) {
    if (sweep == 0 || !gr::current())
        return 1;
    GRpoint points[255];
    if (kind != 'f') {
        int n = GXarcpts(centre, radius, start, sweep, points, 255);
        gr::call(GR_OP_CONCAT_VECTOR, points, n);
    } else {
        points[0] = *centre;
        int n = GXarcpts(centre, radius, start, sweep, points + 1, 254);
        gr::call(GR_OP_F_POLYGON, points, n + 1);
    }
    return 1;
}

int GXsector(int kind, const GRpoint *centre, int radius, int start, int sweep) {
    if (sweep == 0 || !gr::current())
        return 1;
    int step = arc_step(radius);
    start %= 360;
    if (start < 0)
        start += 360;
    int a = start * 256;
    int end = a + sweep * 256;
    GRpoint previous = arc_point(centre, radius, a);
    int angle;
    if (sweep > 0) {
        angle = step * floor_div(a, step) + step;
        if (angle > end)
            angle = end;
    } else {
        angle = step * floor_div(a, step);
        if (angle == a)
            angle -= step;
        if (angle < end)
            angle = end;
    }
    for (;;) {
        GRpoint next = arc_point(centre, radius, angle);
        if (kind == 'f') {
            GRpoint triangle[3] = {*centre, previous, next};
            gr::call(GR_OP_F_POLYGON, triangle, 3);
        } else {
            gr::call(GR_OP_MOVE_AND_VECTOR, &previous, &next);
        }
        previous = next;
        if (angle == end)
            break;
        if (sweep > 0)
            angle = angle + step < end ? angle + step : end;
        else
            angle = angle - step > end ? angle - step : end;
    }
    return 1;
}

void GXdisk(const GRpoint *centre, int radius, GXspanFunction span) {
    if (centre == nullptr || span == nullptr)
        return;
    double cx = centre->x, cy = centre->y;
    int x = radius, y = 0, err = radius;
    span(cx - x, cy + y, 2 * x + 1);
    int lastx = x, lasty = y;
    while (x > y) {
        err -= 2 * y + 1;
        y += 1;
        if (err <= 0) {
            err += 2 * x - 1;
            x -= 1;
        }
        span(cx - x, cy + y, 2 * x + 1);
        span(cx - x, cy - y, 2 * x + 1);
        if (x != lastx) {
            span(cx - lasty, cy + lastx, 2 * lasty + 1);
            span(cx - lasty, cy - lastx, 2 * lasty + 1);
        }
        lastx = x;
        lasty = y;
    }
    span(cx - lasty, cy + lastx, 2 * lasty + 1);
    span(cx - lasty, cy - lastx, 2 * lasty + 1);
}

}  // extern "C"
