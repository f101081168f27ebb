/* Drawing wrappers: moves and lines (thin lines through the vector
 * operations, styled or wide ones through the line operation), polylines,
 * rectangles, circles, polygons, sectors, erasing, polar lines, the current
 * point and fill effects. Each logs its record, sends the pending colours
 * when it marks the device, and calls one slot of the current device. */
#include <algorithm>

#include "qn_grclip.h"
#include "qn_utility.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// Turns each drawing call into one operation of the current device, with a matching log record
// when logging is on. Calls with the same argument shape share a helper that checks for a device,
// logs, sends the colours and then calls the slot, so a public function mostly just picks the
// slot. Without a current device every call returns 0 before it logs or draws. Lines split on
// style and width: 1 and 1 go out as a plain vector, while a 2 in either takes the line operation,
// which needs both end points.
inline bool thin(int style, int width) { return width < 2 && style < 2; }

// A marking operation on one or two points.
int mark_points(int slot, const GRpoint *p1, const GRpoint *p2) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_points(slot, p1, p2);
    GRSetColors();
    return static_cast<int>(gr::call(slot, p1, p2));
}

// The record borrows the caller's array and count, and the slot then receives the same pair. The
// count is not checked here, so an empty list still reaches the device.
int mark_list(int slot, const GRpoint *points, int count) {
    if (!gr::current())
        return 0;
    if (gr::logging()) {
        GRlogRecord r = gr::record(slot);
        r.points = points;
        r.count = count;
        gr::log(r);
    }
    GRSetColors();
    return static_cast<int>(gr::call(slot, points, count));
}

// The record has one layout for circles and sectors; circles leave start and sweep at 0.
int mark_round(int slot, const GRpoint *centre, int radius, int start, int sweep, int nvalues) {
    if (!gr::current())
        return 0;
    if (gr::logging()) {
        GRlogRecord r = gr::record(slot);
        r.point[0] = centre;
        r.value[0] = radius;
        r.value[1] = start;
        r.value[2] = sweep;
        gr::log(r);
    }
    GRSetColors();
    // The argument list must match the slot: circles pass nvalues 1 and send the radius alone,
    // sectors pass 3 and send start and sweep too.
    if (nvalues == 1)
        return static_cast<int>(gr::call(slot, centre, radius));
    return static_cast<int>(gr::call(slot, centre, radius, start, sweep));
}

// A null rectangle comes from GRerase, a caller's rectangle from GRdraw_background; both use the
// same slot.
int erase(const GRpoint *rectangle) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_code(GR_OP_ERASE);
    GRSetColors();
    return static_cast<int>(gr::call(GR_OP_ERASE, rectangle));
}

// Style goes in value 0 and width in value 1, the same places GRconcat_line uses for its record.
void log_wide(const GRpoint *p1, const GRpoint *p2, int style, int width) {
    GRlogRecord r = gr::record(GR_OP_LINE);
    r.point[0] = p1;
    r.point[1] = p2;
    r.value[0] = style;
    r.value[1] = width;
    gr::log(r);
}

// One point of a polar line, relative to the centre.
GRpoint polar_point(const GRpoint *centre, int radius, int degrees) {
    GRpoint p;
    // The conversion gives an offset from the origin; adding the centre afterwards makes it a
    // device position.
    plrrct(radius, degrees, &p.x, &p.y);
    p.x += centre->x;
    p.y += centre->y;
    return p;
}

}  // namespace

extern "C" {

int GRmove(const GRpoint *point) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_points(GR_OP_MOVE, point);
    // No colours are sent, since a move leaves no mark.
    return static_cast<int>(gr::call(GR_OP_MOVE, point));
}

int GRvector(const GRpoint *point) { return mark_points(GR_OP_VECTOR, point, nullptr); }
int GRconcat_vector(const GRpoint *points, int count) { return mark_list(GR_OP_CONCAT_VECTOR, points, count); }
int GRmove_and_vector(const GRpoint *p1, const GRpoint *p2) { return mark_points(GR_OP_MOVE_AND_VECTOR, p1, p2); }
int GRrectangle(const GRpoint *c1, const GRpoint *c2) { return mark_points(GR_OP_RECTANGLE, c1, c2); }
int GRf_rectangle(const GRpoint *c1, const GRpoint *c2) { return mark_points(GR_OP_F_RECTANGLE, c1, c2); }
int GRcircle(const GRpoint *centre, int radius) { return mark_round(GR_OP_CIRCLE, centre, radius, 0, 0, 1); }
int GRf_circle(const GRpoint *centre, int radius) { return mark_round(GR_OP_F_CIRCLE, centre, radius, 0, 0, 1); }
int GRpolygon(const GRpoint *points, int count) { return mark_list(GR_OP_POLYGON, points, count); }
int GRf_polygon(const GRpoint *points, int count) { return mark_list(GR_OP_F_POLYGON, points, count); }

int GRsector(const GRpoint *centre, int radius, int start, int sweep) {
    return mark_round(GR_OP_SECTOR, centre, radius, start, sweep, 3);
}

int GRf_sector(const GRpoint *centre, int radius, int start, int sweep) {
    return mark_round(GR_OP_F_SECTOR, centre, radius, start, sweep, 3);
}

int GRerase(void) { return erase(nullptr); }
int GRdraw_background(const GRpoint *rectangle) { return erase(rectangle); }

int GRline(const GRpoint *point, int style, int width) {
    if (!gr::current())
        return 0;
    GRSetColors();
    if (thin(style, width)) {
        if (gr::logging())
            gr::log_points(GR_OP_VECTOR, point);
        return static_cast<int>(gr::call(GR_OP_VECTOR, point));
    }
    GRpoint from = {0.0, 0.0};
    // The line operation takes an explicit start, so the current point has to be read before
    // drawing and before the record is written.
    gr::call(GR_OP_CUR_POINT, &from);
    if (gr::logging())
        log_wide(&from, point, style, width);
    int result = static_cast<int>(gr::call(GR_OP_LINE, &from, point, style, width));
    // Leaves the current point at the end of the line, so that a following GRline continues from
    // there. The move logs its own record, and its result does not replace that of the line.
    GRmove(point);
    return result;
}

int GRmv_and_line(const GRpoint *p1, const GRpoint *p2, int style, int width) {
    if (!gr::current())
        return 0;
    GRSetColors();
    if (thin(style, width)) {
        if (gr::logging())
            gr::log_points(GR_OP_MOVE_AND_VECTOR, p1, p2);
        return static_cast<int>(gr::call(GR_OP_MOVE_AND_VECTOR, p1, p2));
    }
    if (gr::logging())
        log_wide(p1, p2, style, width);
    int result = static_cast<int>(gr::call(GR_OP_LINE, p1, p2, style, width));
    // As in GRline, the next relative line must start at p2.
    GRmove(p2);
    return result;
}

int GRconcat_line(const GRpoint *points, int count, int style, int width) {
    if (!gr::current())
        return 0;
    if (gr::logging()) {
        GRlogRecord r = gr::record(GR_OP_CONCAT_LINE);
        r.points = points;
        r.count = count;
        r.value[0] = style;
        r.value[1] = width;
        gr::log(r);
    }
    GRSetColors();
    // A device without the polyline slot gets one line operation per segment: 4 points make 3
    // calls, and fewer than 2 make none. The single record above covers either path.
    if (gr::has_slot(GR_OP_CONCAT_LINE))
        return static_cast<int>(gr::call(GR_OP_CONCAT_LINE, points, count, style, width));
    for (int i = 1; i < count; i++)
        gr::call(GR_OP_LINE, &points[i - 1], &points[i], style, width);
    return 1;
}

// Draws an arc or spiral as short vectors, turning towards increasing angles while the radius
// changes in proportion to the angle covered.
int GRplrvector(const GRpoint *centre, const GRpolar *from, const GRpolar *to) {
    if (!gr::current() || centre == nullptr || from == nullptr || to == nullptr)
        return 0;
    int fromRadius = static_cast<int>(from->radius);
    int dr = static_cast<int>(to->radius - from->radius);
    int da = to->angle - from->angle;
    // One step serves the whole curve, chosen for its larger radius.
    int step = GXarcincr(static_cast<int>(std::max(from->radius, to->radius)));
    // From 350 to 20 degrees gives -330, which becomes a sweep of 30. Equal angles give 0, which
    // skips the loop and its division and leaves one straight vector.
    while (da < 0)
        da += 360;
    GRpoint p = polar_point(centre, fromRadius, from->angle);
    bool ok = GRmove(&p) != 0;
    for (int a = step; a < da; a += step) {
        // With radius 100 to 200 over a sweep of 30, a = 10 gives 100 + 1000 / 30 = 133, the
        // division being in integers. The angle passed on may exceed 360.
        int r = static_cast<int>(from->radius + (dr * a) / da);
        p = polar_point(centre, r, from->angle + a);
        // The vector stands first in the test so that later pieces are still drawn after one
        // fails.
        ok = (GRvector(&p) != 0) && ok;
    }
    // The end point is drawn from the caller's own values, so the curve ends there even when the
    // step does not divide the sweep.
    p = polar_point(centre, static_cast<int>(to->radius), to->angle);
    ok = (GRvector(&p) != 0) && ok;
    return ok ? 1 : 0;
}

int GRcur_point(GRpoint *point) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_CUR_POINT, point));
}

int GR_current_point(GRpoint *point) { return GRcur_point(point); }

int GRfilleffect(int effect, void *colors) {
    // The slot is optional: a device without it yields 0, the same answer as no device.
    if (!gr::current() || !gr::has_slot(GR_OP_FILLEFFECT))
        return 0;
    return static_cast<int>(gr::call(GR_OP_FILLEFFECT, effect, colors));
}

}  // extern "C"
