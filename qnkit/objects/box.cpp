/* Box utilities of the object layer: the empty box, union, intersection,
 * the exact visibility test against an obscuring list, the bound of a
 * transformed box, an object's screen box, the transform builders (fit,
 * stretch, mirror test) and the conversion between the two text types. */
#include "objects_internal.h"
#include "qn_grclip.h"
#include "qn_transform.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool vp_meets(const double *a, const double *r)
{
    return !(a[0] > r[2] || a[2] < r[0] || a[1] > r[3] || a[3] < r[1]);
}

bool vp_inside(const double *a, const double *r)
{
    return a[0] >= r[0] && a[2] <= r[2] && a[1] >= r[1] && a[3] <= r[3];
}

/* 1 when some part of box is covered by no box of list. */
int32_t vp_visible(const double *box, double **list)
{
    if (!list || !list[0])
        return 1;
    const double *r = list[0];
    if (vp_inside(box, r))
        return 0;
    if (!vp_meets(box, r))
        return vp_visible(box, list + 1);
    if (!list[1])
        return 1;
    double b[4] = {box[0], box[1], box[2], box[3]};
    if (b[0] < r[0]) {
        double piece[4] = {b[0], b[1], r[0] - 1, b[3]};
        if (vp_visible(piece, list + 1))
            return 1;
        b[0] = r[0];
    }
    if (b[1] < r[1]) {
        double piece[4] = {b[0], b[1], b[2], r[1] - 1};
        if (vp_visible(piece, list + 1))
            return 1;
        b[1] = r[1];
    }
    if (b[2] > r[2]) {
        double piece[4] = {r[2] + 1, b[1], b[2], b[3]};
        if (vp_visible(piece, list + 1))
            return 1;
        b[2] = r[2];
    }
    if (b[3] > r[3]) {
        double piece[4] = {b[0], r[3] + 1, b[2], b[3]};
        return vp_visible(piece, list + 1);
    }
    return 0;
}

} // namespace

QN_BEGIN_DECLS

void VOuVpEmpty(double *box)
{
    box[0] = box[1] = VO_EMPTY_LOW;
    box[2] = box[3] = VO_EMPTY_HIGH;
}

void VOuVpSort(double *box)
{
    if (!box)
        return;
    if (box[0] > box[2]) {
        double t = box[0];
        box[0] = box[2];
        box[2] = t;
    }
    if (box[1] > box[3]) {
        double t = box[1];
        box[1] = box[3];
        box[3] = t;
    }
}

/* The bounding box of count points (x, y pairs); empty when count < 1. */
void VOuVpPtsGet(const double *points, int32_t count, double *box)
{
    VOuVpEmpty(box);
    if (!points || count < 1)
        return;
#if defined(__SSE2__)
    /* Both coordinates of a point at once: minpd(p, low) is p < low ? p :
     * low lane by lane, and maxpd(p, high) is p > high ? p : high, exactly
     * the strict comparisons of the scan below (a NaN coordinate or a tie
     * keeps what was kept, whatever the signs of zeros). */
    __m128d low = _mm_loadu_pd(points), high = low;
    for (int32_t i = 1; i < count; i++) {
        __m128d p = _mm_loadu_pd(points + 2 * i);
        low = _mm_min_pd(p, low);
        high = _mm_max_pd(p, high);
    }
    _mm_storeu_pd(box, low);
    _mm_storeu_pd(box + 2, high);
#else
    /* Kept in locals: stores through box could alias the points, which
     * would make the compiler write and reread the box at every point. */
    double x0 = points[0], x1 = points[0], y0 = points[1], y1 = points[1];
    for (int32_t i = 1; i < count; i++) {
        double x = points[2 * i], y = points[2 * i + 1];
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
    }
    box[0] = x0;
    box[1] = y0;
    box[2] = x1;
    box[3] = y1;
#endif
}

void VOuVpUnion(double *acc, const double *box)
{
    for (int axis = 0; axis < 2; axis++) {
        double b0 = box[axis], b1 = box[axis + 2];
        if (b0 > b1) {
            double t = b0;
            b0 = b1;
            b1 = t;
        }
        if (b0 < acc[axis])
            acc[axis] = b0;
        if (b1 > acc[axis + 2])
            acc[axis + 2] = b1;
    }
}

int32_t VOuVpIntersect(const double *a, const double *b, double *out)
{
    if (a[0] > b[2] || a[1] > b[3] || a[2] < b[0] || a[3] < b[1])
        return 0;
    out[0] = a[0] > b[0] ? a[0] : b[0];
    out[2] = a[2] < b[2] ? a[2] : b[2];
    if (out[0] > out[2])
        return 0;
    out[1] = a[1] > b[1] ? a[1] : b[1];
    out[3] = a[3] < b[3] ? a[3] : b[3];
    return out[1] <= out[3] ? 1 : 0;
}

int32_t VOuVpVisible(double *box, const double *clip, double **list)
{
    if (clip && !GXcliprect(box, clip))
        return 0;
    return vp_visible(box, list);
}

int32_t VOuVpObscured(const double *box, double **list)
{
    if (!list)
        return 0;
    for (; *list; list++)
        if (vp_meets(box, *list))
            return 1;
    return 0;
}

void VOuVpBound(const double *box, VOhandle xf, double *out)
{
    double corners[4][2] = {
        {box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    for (auto &c : corners)
        VOxfPoint(xf, c);
    out[0] = out[2] = corners[0][0];
    out[1] = out[3] = corners[0][1];
    for (auto &c : corners) {
        if (c[0] < out[0]) out[0] = c[0];
        if (c[0] > out[2]) out[2] = c[0];
        if (c[1] < out[1]) out[1] = c[1];
        if (c[1] > out[3]) out[3] = c[1];
    }
}

void VOuVpObGet(VOhandle ob, VOhandle xf, double *out)
{
    double margin[4];
    VOobBox(ob, out, margin);
    if (out[0] > out[2])
        return;
    double b[4] = {out[0], out[1], out[2], out[3]};
    VOuVpBound(b, xf, out);
    for (int i = 0; i < 4; i++)
        out[i] += margin[i];
}

VOhandle VOuXfDrFit(const double *box, int32_t inside)
{
    double w = box[2] - box[0], h = box[3] - box[1];
    double size = inside ? (w < h ? w : h) : (w > h ? w : h);
    double scale = (double)vo_trunc32(size / 2) / 16383.0;
    return VOxfStCreate(scale, vo_trunc32((box[0] + box[2]) / 2),
                        vo_trunc32((box[1] + box[3]) / 2));
}

/* The matrix mapping box from onto box to, axis by axis. A from box of
 * zero width or height has no such map: 0 rather than a division by 0. */
VOhandle VOuXfStretchCreate(const double *from, const double *to)
{
    double fw = from[2] - from[0], fh = from[3] - from[1];
    if (fw == 0 || fh == 0)
        return 0;
    double sx = (to[2] - to[0]) / fw, sy = (to[3] - to[1]) / fh;
    double m[9] = {sx, 0, 0, 0, sy, 0, to[0] - sx * from[0], to[1] - sy * from[1], 1};
    return VOxfMatCreateD(m);
}

int32_t VOuXfDoesFlip(VOhandle xf)
{
    if (!xf)
        return 0;
    double p0[2] = {0, 0}, p1[2] = {8000, 0}, p2[2] = {0, 8000};
    VOxfPoint(xf, p0);
    VOxfPoint(xf, p1);
    VOxfPoint(xf, p2);
    double cross = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p2[0] - p0[0]) * (p1[1] - p0[1]);
    return vo_trunc32(cross) < 1 ? 1 : 0;
}

/* Turns a text into a vector text or back, with the same string, first
 * point and attributes; in a drawing the new object takes the old one's
 * place. Needs the text types, reached through their seams. */
VOhandle VOuTxConvert(VOhandle ob, VOhandle drawing)
{
    const VOservices &s = VO_services;
    int t = vo_type(ob);
    const char *text = nullptr;
    VOhandle (*create)(const char *, VOhandle, const VOattr *) = nullptr;
    if (t == VO_TEXT && s.txGetString) {
        text = s.txGetString(ob);
        create = s.vtCreate;
    } else if (t == VO_VTEXT && s.vtGetString) {
        text = s.vtGetString(ob);
        create = s.txCreate;
    }
    if (!create)
        return 0;
    VOattr attr;
    VOobAtGet(ob, &attr);
    VOhandle made = create(text, VOobPtGet(ob, 1), &attr);
    if (!made || !drawing)
        return made;
    if (!s.drObReplace || !s.drObReplace(drawing, ob, made)) {
        VOobReference(made);
        VOobDereference(made);
        return 0;
    }
    VOobDereference(ob);
    return made;
}

QN_END_DECLS
