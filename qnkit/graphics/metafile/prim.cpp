/* Drawing primitives of the metafile driver: each writes one command of
 * the stream with its points and integers and moves the current point as
 * a drawing device would; move and cur_point only keep the point. */
#include <initializer_list>

#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

// Turns drawing calls into stream commands through two small writers, one for a few points plus
// integers and one for counted point lists. Drawing operations return 0 and write nothing when no
// device is current or a needed pointer is null. They differ in where they leave the current
// point: the end of a line or polyline, the first corner of a rectangle, the centre of a circle or
// sector, the first point of a polygon. A later vector starts from there, so the order of calls
// matters.
inline const GRpoint *pt(intptr_t w) { return reinterpret_cast<const GRpoint *>(w); }

// A command of points and then integers.
void command(int slot, std::initializer_list<const GRpoint *> points, std::initializer_list<intptr_t> ints) {
    mf::begin(slot);
    for (const GRpoint *p : points)
        MFaddpoint(p);
    for (intptr_t v : ints)
        MFaddint(static_cast<int32_t>(v));
    mf::end();
}

// A command of a count and a list of points.
void point_list(int slot, const GRpoint *points, int n, const GRpoint *closing) {
    mf::begin(slot);
    // The count must cover the closing point as well: three points plus a closing one are written
    // as 4 and then four points.
    MFaddint(closing != nullptr ? n + 1 : n);
    for (int i = 0; i < n; i++)
        MFaddpoint(&points[i]);
    if (closing != nullptr)
        MFaddpoint(closing);
    mf::end();
}

// The device is tested first, then the pointers, so after a true answer the caller may dereference
// both. Counts are left to the caller.
bool ready(std::initializer_list<intptr_t> pointers) {
    if (DDmf_device == nullptr)
        return false;
    for (intptr_t p : pointers)
        if (p == 0)
            return false;
    return true;
}

intptr_t two_corners(int slot, intptr_t c1, intptr_t c2) {
    if (!ready({c1, c2}))
        return 0;
    command(slot, {pt(c1), pt(c2)}, {});
    // The current point becomes the first corner given, not the opposite one.
    DDmf_device->current = *pt(c1);
    return 1;
}

intptr_t circle(int slot, intptr_t centre, intptr_t radius) {
    if (!ready({centre}))
        return 0;
    command(slot, {pt(centre)}, {radius});
    DDmf_device->current = *pt(centre);
    return 1;
}

intptr_t sector(int slot, intptr_t centre, intptr_t radius, intptr_t start, intptr_t sweep) {
    if (!ready({centre}))
        return 0;
    DDmf_device->current = *pt(centre);
    command(slot, {pt(centre)}, {radius, start, sweep});
    return 1;
}

intptr_t DDmf_move_and_vector(intptr_t from, intptr_t to, intptr_t, intptr_t) {
    if (!ready({from, to}))
        return 0;
    command(GR_OP_MOVE_AND_VECTOR, {pt(from), pt(to)}, {});
    DDmf_device->current = *pt(to);
    return 1;
}

intptr_t DDmf_vector(intptr_t to, intptr_t, intptr_t, intptr_t) {
    if (!ready({to}))
        return 0;
    // Move writes nothing to the stream, so the start point has to be written with the vector.
    // After a move to (10, 20), a vector to (30, 40) writes both points and leaves (30, 40)
    // current.
    GRpoint from = DDmf_device->current;
    return DDmf_move_and_vector(reinterpret_cast<intptr_t>(&from), to, 0, 0);
}

// A polyline needs one point at least: there is no last point otherwise.
intptr_t DDmf_concat_vector(intptr_t points, intptr_t count, intptr_t, intptr_t) {
    if (!ready({points}) || count < 1)
        return 0;
    const GRpoint *p = pt(points);
    int n = static_cast<int>(count);
    point_list(GR_OP_CONCAT_VECTOR, p, n, nullptr);
    DDmf_device->current = p[n - 1];
    return 1;
}

intptr_t DDmf_line(intptr_t from, intptr_t to, intptr_t style, intptr_t width) {
    if (!ready({from, to}))
        return 0;
    // Style and width follow the two points as integers and are passed on unchecked.
    command(GR_OP_LINE, {pt(from), pt(to)}, {style, width});
    DDmf_device->current = *pt(to);
    return 1;
}

intptr_t DDmf_rectangle(intptr_t c1, intptr_t c2, intptr_t, intptr_t) { return two_corners(GR_OP_RECTANGLE, c1, c2); }
intptr_t DDmf_f_rectangle(intptr_t c1, intptr_t c2, intptr_t, intptr_t) {
    return two_corners(GR_OP_F_RECTANGLE, c1, c2);
}
intptr_t DDmf_circle(intptr_t c, intptr_t radius, intptr_t, intptr_t) { return circle(GR_OP_CIRCLE, c, radius); }
intptr_t DDmf_f_circle(intptr_t c, intptr_t radius, intptr_t, intptr_t) { return circle(GR_OP_F_CIRCLE, c, radius); }

// The outline is closed with the first point when the last one differs.
intptr_t DDmf_polygon(intptr_t points, intptr_t count, intptr_t, intptr_t) {
    if (!ready({points}) || count < 3)
        return 0;
    const GRpoint *p = pt(points);
    int n = static_cast<int>(count);
    DDmf_device->current = p[0];
    // The comparison is exact. A triangle (0,0), (10,0), (10,10) is written with four points; if
    // the caller already repeats (0,0) at the end, the list goes out as it is.
    bool open = p[n - 1].x != p[0].x || p[n - 1].y != p[0].y;
    point_list(GR_OP_POLYGON, p, n, open ? &p[0] : nullptr);
    return 1;
}

intptr_t DDmf_f_polygon(intptr_t points, intptr_t count, intptr_t, intptr_t) {
    if (!ready({points}) || count < 3)
        return 0;
    const GRpoint *p = pt(points);
    DDmf_device->current = p[0];
    // Unlike the outline, a filled polygon gets no closing point: the count and the points are
    // written as given.
    point_list(GR_OP_F_POLYGON, p, static_cast<int>(count), nullptr);
    return 1;
}

intptr_t DDmf_sector(intptr_t c, intptr_t radius, intptr_t start, intptr_t sweep) {
    return sector(GR_OP_SECTOR, c, radius, start, sweep);
}
intptr_t DDmf_f_sector(intptr_t c, intptr_t radius, intptr_t start, intptr_t sweep) {
    return sector(GR_OP_F_SECTOR, c, radius, start, sweep);
}

// The letter alone: the next command's letter follows it directly.
intptr_t DDmf_erase(intptr_t, intptr_t, intptr_t, intptr_t) {
    if (DDmf_device == nullptr)
        return 0;
    mf::begin(GR_OP_ERASE);
    return 1;
}

intptr_t DDmf_cur_point(intptr_t out, intptr_t, intptr_t, intptr_t) {
    if (DDmf_device == nullptr)
        return 0;
    // A null address is no error: nothing is stored and the answer is still 1.
    if (out != 0)
        *reinterpret_cast<GRpoint *>(out) = DDmf_device->current;
    return 1;
}

}  // namespace

intptr_t DDmf_move(intptr_t point, intptr_t, intptr_t, intptr_t) {
    if (!ready({point}))
        return 0;
    DDmf_device->current = *pt(point);
    return 1;
}

// Line and the other drawing operations have internal linkage, so this table is the way to reach
// them from outside; move is also declared for direct calls.
extern "C" void DDmfprim_table(GRoperation *t) {
    t[GR_OP_MOVE] = DDmf_move;
    t[GR_OP_VECTOR] = DDmf_vector;
    t[GR_OP_CONCAT_VECTOR] = DDmf_concat_vector;
    t[GR_OP_MOVE_AND_VECTOR] = DDmf_move_and_vector;
    t[GR_OP_RECTANGLE] = DDmf_rectangle;
    t[GR_OP_F_RECTANGLE] = DDmf_f_rectangle;
    t[GR_OP_CIRCLE] = DDmf_circle;
    t[GR_OP_F_CIRCLE] = DDmf_f_circle;
    t[GR_OP_POLYGON] = DDmf_polygon;
    t[GR_OP_F_POLYGON] = DDmf_f_polygon;
    t[GR_OP_SECTOR] = DDmf_sector;
    t[GR_OP_F_SECTOR] = DDmf_f_sector;
    t[GR_OP_ERASE] = DDmf_erase;
    t[GR_OP_CUR_POINT] = DDmf_cur_point;
    t[GR_OP_LINE] = DDmf_line;
}
