/* Polygon objects (type 16, VOpy): a list of point objects joined in order.
 * Unfilled it is a polyline, filled a closed area; a non-zero curve type
 * makes the list the control polygon of a curve of cubic pieces. The point
 * array is allocated apart from the record and can grow and shrink. Row 16
 * of the object-type interface is filled at the end. */
#include <cmath>
#include <vector>
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_prim.h"
#include "qn_slot.h"

namespace {

constexpr int32_t PY_MAX_POINTS = 32767;   /* the 16-bit count */

// The record behind a polygon handle. It is built on the stack in py_create and handed to sh_add,
// so a new field starts at zero unless py_create fills it, and anything it owns must also be
// released in VOpyDereference.
struct Poly {
    VOheader h;
    // Owned array, with one held reference for each entry. It is null when the polygon was created
    // without points, which is why the frees test it first.
    VOhandle *points;
    // Sums are worked out in 32 bits and checked against PY_MAX_POINTS before they are narrowed to
    // this field.
    int16_t count;
    ShapeFill f;
    uint8_t curve;      /* 0: straight segments */
    VOhandle slots;
    // Result of the last bounds evaluation in VOpyEval, given back to VOobSetBoxDspEnv the next
    // time; 0 until then.
    VOhandle env;
};

ShapeKind py_kind = {VO_POLYGON, sizeof(Poly), &pyInitialHeapSize, "Out of POLYGON heap space.",
                     nullptr, 0};

Poly *py_get(VOhandle h)
{
    return sh_get<Poly>(py_kind, h);
}

/* A working list of screen points: room for 1024 points in place, and a
 * heap list of exactly the size needed beyond that. Every append checks
 * the room left, so no point list, however long, writes past its end. */
class PointList {
public:
    explicit PointList(int32_t want) { reserve(want); }
    GRpoint *data() { return data_; }
    int32_t size() const { return n_; }
    // Raises the capacity only, never the size. A request that already fits does nothing, so the
    // switch from local_ to the heap happens once and later calls just resize the heap list.
    void reserve(int32_t want)
    {
        if (want <= cap_)
            return;
        if (data_ == local_) {
            heap_.resize((size_t)want);
            for (int32_t i = 0; i < n_; i++)
                heap_[(size_t)i] = local_[i];
        } else {
            heap_.resize((size_t)want);   /* keeps the points so far */
        }
        data_ = heap_.data();
        cap_ = want;
    }
    void push(const GRpoint &p)
    {
        // Doubling keeps repeated appends cheap: the 1025th point moves the list to room for 2048.
        if (n_ == cap_)
            reserve(cap_ * 2);
        data_[n_++] = p;
    }
    /* Room for n more points at the end. */
    GRpoint *tail(int32_t n)
    {
        // The size stays as it was; the caller writes into the room returned and then calls grow()
        // with the number of points really written.
        reserve(n_ + n);
        return data_ + n_;
    }
    void grow(int32_t n) { n_ += n; }
    void pop() { n_--; }

private:
    GRpoint local_[1024];
    std::vector<GRpoint> heap_;
    GRpoint *data_ = local_;
    int32_t cap_ = 1024;
    int32_t n_ = 0;
};

GRpoint py_screen_point(VOhandle pt, VOhandle xf)
{
    double p[2];
    VOptXfGet(pt, xf, p);
    return GRpoint{p[0], p[1]};
}

/* The cubic pieces of a curve's control points (mapped); answers their
 * number, the pieces in cubics (four points each). */
int32_t py_cubics(const GRpoint *ctl, int32_t n, uint8_t curve, std::vector<GRpoint> &cubics)
{
    // Room for as many pieces as there are control points, and at least four: 3 points give 16
    // entries, 10 points give 40.
    cubics.assign((size_t)4 * (size_t)(n > 4 ? n : 4), GRpoint{0, 0});
    int32_t k = GRbspcubics(ctl, n, curve, cubics.data());
    // A negative answer counts as no pieces, and a count above the room is cut down, so callers
    // can read four points for each of the k pieces without leaving cubics.
    if (k < 0)
        k = 0;
    if ((size_t)k * 4 > cubics.size())
        k = (int32_t)(cubics.size() / 4);
    return k;
}

/* The most points a flattened curve may take (32 MB of points): a curve
 * of many pieces with coordinates far off the screen would otherwise ask
 * for gigabytes. The pieces beyond are left out. */
constexpr int32_t PY_MAX_FLAT = 1 << 21;

/* Flattens the cubic pieces into out; each piece's first point replaces
 * the last point of the piece before. */
void py_flatten(const std::vector<GRpoint> &cubics, int32_t k, PointList &out)
{
    for (int32_t i = 0; i < k; i++) {
        const GRpoint *c = &cubics[(size_t)i * 4];
        int32_t need = GRcubsize(c);
        if (need < 1)
            continue;
        // Written as a subtraction so that a huge need cannot overflow the sum of the two.
        if (need > PY_MAX_FLAT - out.size())
            break;
        // The pop must come before tail(), so that the new piece starts on the shared joint. With
        // 9 points listed and a piece of 9 more, the size drops to 8, entries 8 to 16 are written
        // and the list ends at 17.
        if (out.size() > 0)
            out.pop();
        int32_t got = GRcubpts(c, out.tail(need), need);
        // Only the points reported as written are counted, and never more than the room that was
        // reserved.
        out.grow(got < 0 ? 0 : (got > need ? need : got));
    }
}

/* The screen point list of Eval. */
void py_eval_list(const Poly *p, VOhandle xf, PointList &out)
{
    // Straight sides: a point equal to the one last listed is dropped, so A, A, B, B, A becomes A,
    // B, A. Only neighbours are compared, after mapping, so distinct points that land on the same
    // position also merge.
    if (!p->curve) {
        for (int32_t i = 0; i < p->count; i++) {
            GRpoint q = py_screen_point(p->points[i], xf);
            if (out.size() > 0) {
                const GRpoint &last = out.data()[out.size() - 1];
                if (last.x == q.x && last.y == q.y)
                    continue;
            }
            out.push(q);
        }
        // A polygon whose points all fall on one position still yields a segment, of zero length.
        // The list holds one point here, so the push cannot move the storage its argument refers
        // to.
        if (out.size() == 1)
            out.push(out.data()[0]);
        return;
    }
    // Control points are passed on unfiltered, repeats included, because each one takes part in
    // forming the pieces.
    PointList ctl(p->count);
    for (int32_t i = 0; i < p->count; i++)
        ctl.push(py_screen_point(p->points[i], xf));
    std::vector<GRpoint> cubics;
    int32_t k = py_cubics(ctl.data(), ctl.size(), p->curve, cubics);
    py_flatten(cubics, k, out);
}

bool py_overlap(const double *b, const double *r)
{
    // Boxes are low x, low y, high x, high y, and touching edges count as overlap: {0, 0, 10, 10}
    // meets {10, 5, 20, 20}. A coordinate that is not a number fails the comparison and gives
    // false.
    return b[0] <= r[2] && b[1] <= r[3] && b[2] >= r[0] && b[3] >= r[1];
}

bool py_segment_meets(GRpoint a, GRpoint b, const double *r)
{
    // The end points are taken by value, so clipping works on local copies and the caller's points
    // stay as they were.
    return GXclipvec(&a, &b, r) != 0;
}

bool py_inside(const GRpoint &p, const double *r)
{
    return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3];
}

/* The curve test of a Bezier piece against r with tolerance t. The depth
 * bound ends the halving for pieces whose box never shrinks (coordinates
 * that are not finite). */
bool py_bezier_meets(const GRpoint *bz, const double *r, double t, int depth)
{
    double box[4];
    GXminmax(bz, 4, box);
    // A Bezier curve stays within the hull of its four control points, so a box that misses r
    // rules out the whole piece.
    if (!py_overlap(box, r))
        return false;
    // Once the box is within t both ways, the chord stands in for the curve. For a straight,
    // evenly spaced piece 96 wide and t = 6, the halves are 48, 24, 12 and 6 wide, so the chord is
    // tested at depth 4.
    if ((box[2] - box[0] <= t && box[3] - box[1] <= t) || depth >= 64)
        return py_segment_meets(bz[0], bz[3], r);
    // The curve passes through its first and last control points, so either one inside r settles
    // the answer without more splitting.
    if (py_inside(bz[0], r) || py_inside(bz[3], r))
        return true;
    GRpoint left[4], right[4];
    GRbezsplit(bz, left, right);
    return py_bezier_meets(left, r, t, depth + 1) || py_bezier_meets(right, r, t, depth + 1);
}

// Here i is the number of existing points that stay in front: 0 inserts before the first, count
// appends. The points array must not be the polygon's own, since it is read after the
// reallocation. False means that nothing was added.
bool py_insert(Poly *p, int32_t i, const VOhandle *points, int32_t n, const char *routine)
{
    if (!points || n <= 0 || i < 0 || i > p->count || p->count + n > PY_MAX_POINTS)
        return false;
    size_t total = (size_t)p->count + (size_t)n;
    VOhandle *grown = static_cast<VOhandle *>(VUrealloc(p->points, total * sizeof(VOhandle)));
    // A failed reallocation leaves the old block valid and p->points still refers to it, so the
    // polygon is unchanged.
    if (!grown) {
        VEerrsignal(VE_SEVERE, 4, "Memory allocation failed: didn't add points.", routine);
        return false;
    }
    // Runs from the end down so that no entry is overwritten before it has moved. With 3 points, i
    // = 1 and n = 2, entry 2 goes to 4 and entry 1 to 3, leaving 1 and 2 for the new points.
    for (int32_t k = p->count - 1; k >= i; k--)
        grown[k + n] = grown[k];
    for (int32_t k = 0; k < n; k++)
        grown[i + k] = sh_hold(points[k]);
    p->points = grown;
    p->count = (int16_t)total;
    return true;
}

} // namespace

QN_BEGIN_DECLS

namespace {
// Common constructor behind both create calls and, through them, clone and retrieve. A negative n,
// or a missing array, gives a polygon without points rather than an error. The result is 0 on
// failure, with the references taken here given back.
VOhandle py_create(const VOhandle *points, int32_t n, const VOattr *attr, const char *routine)
{
    if (n < 0 || (n > 0 && !points))
        n = 0;
    if (n > PY_MAX_POINTS) {
        VEerrsignal(VE_SEVERE, 4, "Too many points for a polygon.", routine);
        return 0;
    }
    Poly rec = {};
    rec.h.type = VO_POLYGON;
    rec.h.flags = VO_FLAG_CURRENT;
    if (n > 0) {
        rec.points = static_cast<VOhandle *>(VUmalloc((size_t)n * sizeof(VOhandle)));
        if (!rec.points) {
            VEerrsignal(VE_SEVERE, 5, "Out of POLYGON heap space.", routine);
            return 0;
        }
        for (int32_t i = 0; i < n; i++)
            rec.points[i] = sh_hold(points[i]);
    }
    rec.count = (int16_t)n;
    sh_fill_create(attr, &rec.f);
    // The curve type is read here, so a null attr needs the defaults in its place; an unset type
    // means straight segments.
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    rec.curve = a->curveType == VO_UNSET_BYTE ? 0 : a->curveType;
    VOhandle h = sh_add(py_kind, &rec, routine);
    // The record was not stored, so everything gathered for it is undone: the point references,
    // the array and the fill attributes.
    if (!h) {
        for (int32_t i = 0; i < n; i++)
            VOobDereference(rec.points[i]);
        if (rec.points)
            VUfree(rec.points);
        sh_fill_release(&rec.f);
    }
    return h;
}
} // namespace

VOhandle VOpyPtlistCreate(const VOhandle *points, int32_t n, const VOattr *attr)
{
    return py_create(points, n, attr, "VOpyPtlistCreate");
}

VOhandle VOpyCreate(VOhandle point1, VOhandle point2, const VOattr *attr)
{
    const VOhandle pts[2] = {point1, point2};
    return py_create(pts, 2, attr, "VOpyCreate");
}

int32_t VOpyStatistic(int32_t which)
{
    return sh_statistic(py_kind, which);
}

// Answers ob even when it is not a polygon, so the result does not show whether a reference was
// counted.
VOhandle VOpyReference(VOhandle ob)
{
    if (Poly *p = py_get(ob))
        p->h.refCount++;
    return ob;
}

// Gives up one reference and tears the polygon down when none is left. The record must stay in the
// pool until the last step, because the blink, slot table and display calls are still given the
// handle ob.
void VOpyDereference(VOhandle ob)
{
    Poly *p = py_get(ob);
    if (!p || --p->h.refCount >= 1)
        return;
    VOobEnableBlink(ob, nullptr, 0);
    for (int32_t i = 0; i < p->count; i++)
        VOobDereference(p->points[i]);
    if (p->points)
        VUfree(p->points);
    // Emptied before the remaining steps, so that a lookup through ob during them finds no points
    // instead of a freed array.
    p->points = nullptr;
    p->count = 0;
    sh_fill_release(&p->f);
    sh_set_slot_table(ob, p->slots, 0);
    if (p->env)
        VOobClearDspEnv(ob);
    sh_release(py_kind, p);
}

int32_t VOpyRefCount(VOhandle ob)
{
    Poly *p = py_get(ob);
    return p ? p->h.refCount : -1;
}

// A deep copy: each point is cloned, so moving a point of the copy leaves the original in place.
// The slot table comes last because its clone needs the handle of the new polygon.
VOhandle VOpyClone(VOhandle ob)
{
    Poly *p = py_get(ob);
    if (!p)
        return 0;
    VOattr a;
    sh_fill_clone(p->f, &a);
    a.curveType = p->curve;
    std::vector<VOhandle> pts((size_t)p->count);
    for (int32_t i = 0; i < p->count; i++)
        pts[(size_t)i] = VOobClone(p->points[i]);
    VOhandle copy = VOpyPtlistCreate(pts.data(), p->count, &a);
    if (!copy) {
        // With no polygon to take them over, the cloned points and fill attributes are dropped
        // here.
        for (VOhandle h : pts)
            sh_drop(h);
        sh_fill_clone_drop(a);
        return 0;
    }
    if (p->slots)
        VOpySetSlotTable(copy, VOstCloneForObject(p->slots, copy));
    return copy;
}

int32_t VOpyValid(VOhandle h)
{
    return py_get(h) ? 1 : 0;
}

// The order of the fields written is the stream format: VOpyRetrieve reads them back in the same
// order, so a change here needs the matching change there.
int32_t VOpySave(VOhandle ob, VOhandle stream)
{
    Poly *p = py_get(ob);
    if (!p)
        return 0;
    if (!sh_save_begin(ob, &p->h, p->slots, stream))
        return 1;
    /* Entered before the body, so that a point placed relative to another
     * may be written through it without writing the polygon twice. */
    int32_t entered = VOsmAddEntry(stream, ob, 0) ? 1 : 0;
    sh_write_i16(stream, p->count);
    VOobSave(p->f.fore, stream);
    sh_write_back_color(stream, p->f.back);
    sh_write_u8(stream, (uint8_t)p->f.width);
    sh_write_u8(stream, (uint8_t)p->f.type);
    sh_write_fill_status(stream, p->f.status);
    sh_write_u8(stream, p->curve);
    for (int32_t i = 0; i < p->count; i++)
        VOobSave(p->points[i], stream);
    // The effect is written only for stream versions that have the field.
    if (sh_has_fill_effect(sh_write_version(stream)))
        VOobSave(p->f.effect, stream);
    if (p->slots)
        VOobSave(p->slots, stream);
    return entered;
}

VOhandle VOpyRetrieve(VOhandle stream)
{
    // The lambda reads the polygon's own fields, while the slot table is left to sh_retrieve
    // through the setter passed to it.
    return sh_retrieve(stream, VO_POLYGON, "VOpyRetrieve", VOpySetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        int32_t count = sh_read_i16(stream);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = sh_read_color(stream, &ok);
        a.background = sh_read_back_color(stream, &ok);
        a.lineWidth = sh_read_u8(stream);
        a.lineType = sh_read_u8(stream);
        a.fillStatus = sh_read_fill_status(stream);
        a.curveType = sh_read_u8(stream);
        if (count < 0) {
            vo_sm_damage(stream, "Object stream damaged: negative polygon point count.",
                         "VOpyRetrieve");
            ok = false;
        }
        /* The list grows with the points actually read, so a count that
         * the data does not hold costs nothing. */
        std::vector<VOhandle> pts;
        pts.reserve(count > 0 && count < 1024 ? (size_t)count : 1024);
        for (int32_t i = 0; ok && i < count && !vo_sm_failed(stream); i++)
            pts.push_back(sh_read_point(stream, &ok));
        a.fillEffect = ok ? sh_read_fill_effect_field(stream, &ok) : VO_UNSET_COLOR;
        VOhandle ob = 0;
        // The size test catches a list cut short: if the stream fails after 3 of 5 points, no
        // polygon is made and the objects already read are discarded below.
        if (ok && !vo_sm_failed(stream) && (int32_t)pts.size() == count)
            ob = VOpyPtlistCreate(pts.data(), count, &a);
        if (!ob) {
            sh_discard(stream, {a.foreground, a.background, a.fillEffect});
            for (VOhandle h : pts)
                sh_discard(stream, {h});
        }
        return ob;
    });
}

// Visits the points in order, then the colours and effect that are set, and stops with 1 as soon
// as fn answers non-zero. Points are passed as stored, so fn may see a 0 handle if one was put in
// the list.
int32_t VOpyTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    Poly *p = py_get(ob);
    if (!p || !fn)
        return 0;
    for (int32_t i = 0; i < p->count; i++)
        if (fn(p->points[i], arg))
            return 1;
    for (VOhandle h : {p->f.fore, p->f.back, p->f.effect})
        if (h && fn(h, arg))
            return 1;
    return 0;
}

int32_t VOpyAtGet(VOhandle ob, VOattr *attr)
{
    VOuAtInit(attr);
    Poly *p = py_get(ob);
    if (!p)
        return 0;
    sh_fill_get(p->f, attr);
    attr->curveType = p->curve;
    return 1;
}

// An unset curve type keeps the present one; pass 0 to go back to straight segments. The result is
// 0 whether or not anything was set.
int32_t VOpyAtSet(VOhandle ob, const VOattr *attr)
{
    Poly *p = py_get(ob);
    if (!p || !attr)
        return 0;
    sh_fill_set(ob, &p->f, attr);
    if (attr->curveType != VO_UNSET_BYTE)
        p->curve = attr->curveType;
    return 0;
}

VOhandle VOpyPtGet(VOhandle ob, int32_t n)
{
    Poly *p = py_get(ob);
    if (!p)
        return 0;
    // Points are numbered from 1, which leaves 0 free to ask for the count, returned as if it were
    // a handle. With 3 points, n = 0 gives 3, n = 3 the last point and n = 4 gives 0.
    if (n == 0)
        return (VOhandle)p->count;
    if (n >= 1 && n <= p->count)
        return p->points[n - 1];
    return 0;
}

// Replaces an existing point only; a number outside 1 to count is ignored and the list never grows
// here.
void VOpyPtSet(VOhandle ob, int32_t n, VOhandle pt)
{
    Poly *p = py_get(ob);
    if (!p || n < 1 || n > p->count)
        return;
    sh_replace(p->points[n - 1], pt);
}

void VOpyPtAdd(VOhandle ob, int32_t i, VOhandle point)
{
    if (Poly *p = py_get(ob))
        py_insert(p, i, &point, 1, "VOpyPtAdd");
}

void VOpyPtlistAdd(VOhandle ob, int32_t i, const VOhandle *points, int32_t n)
{
    if (Poly *p = py_get(ob))
        py_insert(p, i, points, n, "VOpyPtlistAdd");
}

void VOpyPtDelete(VOhandle ob, int32_t i)
{
    Poly *p = py_get(ob);
    // Deleting never takes a polygon below two points. From A, B, C, D, i = 2 leaves A, C, D; the
    // array keeps its size until the next insertion reallocates it.
    if (!p || p->count < 3 || i < 1 || i > p->count)
        return;
    VOhandle gone = p->points[i - 1];
    for (int32_t k = i; k < p->count; k++)
        p->points[k - 1] = p->points[k];
    p->count--;
    // Released only after the list is closed up, so that the polygon no longer refers to the point
    // if this was its last reference.
    VOobDereference(gone);
}

void VOpyBox(VOhandle ob, double *box, double *pixelBox)
{
    Poly *p = py_get(ob);
    if (!p) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    sh_points_box(p->points, p->count, box, pixelBox);
    int32_t h = sh_half_width(p->f.width);
    // Only the pixel box takes the line width. A straight polygon with status 'f' is left at the
    // bounds of its points.
    if (h > 0 && !(p->curve == 0 && p->f.status == 'f'))
        vo_box_widen(pixelBox, h);
}

int32_t VOpyXfBox(VOhandle ob, VOhandle xf, double *box)
{
    return sh_xf_box(VOpyBox, ob, xf, box);
}

// Bounds of the mapped points, which for a curve are its control points and not the flattened
// curve. Without points it answers 0 and leaves box untouched.
int32_t VOpyXformBox(VOhandle ob, VOhandle xf, double *box)
{
    Poly *p = py_get(ob);
    if (!p || p->count < 1)
        return 0;
    for (int32_t i = 0; i < p->count; i++) {
        GRpoint q = py_screen_point(p->points[i], xf);
        double one[4] = {q.x, q.y, q.x, q.y};
        // The first point seeds the box, so that no starting value gets into the union: (10, 20)
        // then (5, 40) gives {5, 20, 10, 40}.
        if (i == 0)
            for (int k = 0; k < 4; k++)
                box[k] = one[k];
        else
            VOuVpUnion(box, one);
    }
    int32_t h = sh_fill_half(p->f);
    if (h != 0)
        vo_box_widen(box, h);
    return 1;
}

// Goes from cheap to costly tests: straight sides while the points are mapped, then the bounding
// box, then the curve pieces or the filled area.
int32_t VOpyIntersect(VOhandle ob, VOhandle xf, const double *rect)
{
    Poly *p = py_get(ob);
    if (!p || !rect || p->count < 1)
        return 0;
    PointList list(p->count);
    double bb[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < p->count; i++) {
        GRpoint q = py_screen_point(p->points[i], xf);
        // The earlier point is already mapped in list, so each point is transformed once and a hit
        // ends the loop early.
        if (!p->curve && i > 0 && py_segment_meets(list.data()[i - 1], q, rect))
            return 1;
        double one[4] = {q.x, q.y, q.x, q.y};
        if (i == 0)
            for (int k = 0; k < 4; k++)
                bb[k] = one[k];
        else
            VOuVpUnion(bb, one);
        list.push(q);
    }
    if (!py_overlap(bb, rect))
        return 0;
    bool area = sh_fill_area(p->f.status);
    PointList flat(p->curve ? 1024 : 1);
    PointList *use = &list;
    if (p->curve) {
        std::vector<GRpoint> cubics;
        int32_t k = py_cubics(list.data(), list.size(), p->curve, cubics);
        // An unfilled curve is tested piece by piece with a tolerance of 6 and needs no
        // flattening; a filled one needs the point list for the inside test.
        if (!area) {
            for (int32_t i = 0; i < k; i++) {
                GRpoint bz[4];
                GRcubtobez(&cubics[(size_t)i * 4], bz);
                if (py_bezier_meets(bz, rect, 6, 0))
                    return 1;
            }
            return 0;
        }
        py_flatten(cubics, k, flat);
        use = &flat;
    }
    if (!area || use->size() < 1)
        return 0;
    const GRpoint *pts = use->data();
    int32_t n = use->size();
    // The side from the last point back to the first is not in the list, but it bounds the filled
    // area.
    if (py_segment_meets(pts[0], pts[n - 1], rect))
        return 1;
    // For straight sides, none has met rect by now, so rect lies wholly inside or wholly outside
    // and one point at its middle decides.
    GRpoint mid{(double)vo_trunc32((rect[0] + rect[2]) / 2), (double)vo_trunc32((rect[1] + rect[3]) / 2)};
    return GXptinpoly(&mid, pts, n) ? 1 : 0;
}

// Builds one screen point list and uses it for both the bounds and the drawing, as the mode asks.
// It answers 1 for a valid mode even when the list is empty and nothing is drawn.
int32_t VOpyEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Poly *p = py_get(ob);
    ShapeModes m;
    if (!p || !ctx || !sh_modes(mode, &m))
        return 0;
    VOattr a;
    sh_fill_draw_attr(p->f, m.erase, &a);
    double effectBox[4] = {0, 0, 0, 0};
    // When bounds are asked for, the box comes from the list further down instead, and a plain
    // erase passes it as zeros.
    if (!m.erase && !m.bounds)
        VOpyXformBox(ob, ctx->transform, effectBox);
    PointList list(p->count);
    py_eval_list(p, ctx->transform, list);
    if (m.bounds) {
        // The list holds the flattened curve, so these bounds follow the curve itself, where
        // VOpyXformBox uses the control points.
        if (list.size() > 0)
            VOgVpPtsGet(list.data(), list.size(), effectBox);
        else
            VOuVpEmpty(effectBox);
        int32_t h = sh_fill_half(p->f);
        if (h != 0)
            vo_box_widen(effectBox, h);
        p->env = VOobSetBoxDspEnv(effectBox, p->env);
    }
    // effectBox is a local array passed by address, so it is valid only during this call.
    if (m.draw && list.size() > 0)
        VOgatPolyDraw(list.data(), list.size(), &a, 0, ctx->clip, ctx->obscure,
                      (intptr_t)effectBox);
    return 1;
}

VOhandle VOpyGetSlotTable(VOhandle ob)
{
    Poly *p = py_get(ob);
    return p ? p->slots : 0;
}

int32_t VOpySetSlotTable(VOhandle ob, VOhandle st)
{
    Poly *p = py_get(ob);
    if (!p)
        return 0;
    sh_set_slot_table(ob, p->slots, st);
    return 1;
}

VOhandle VOpyDspEnv(VOhandle ob, const VOhandle *env)
{
    Poly *p = py_get(ob);
    return p ? sh_dspenv(p->env, env) : 0;
}

QN_END_DECLS

namespace {

// Filled by position, so the entries must keep the order of the members of ShapeRow.
const ShapeRow py_row = {
    VOpyDereference,   /* dereference */
    nullptr,           /* destroy */
    VOpyReference,     /* reference */
    VOpyRefCount,      /* refcount */
    VOpyClone,         /* clone */
    VOpyValid,         /* valid */
    VOpyRetrieve,      /* retrieve */
    VOpySave,          /* save */
    VOpyTraverse,      /* test */
    VOpyAtGet,         /* AtGet */
    VOpyAtSet,         /* AtSet */
    VOpyPtGet,         /* PtGet */
    VOpyPtSet,         /* PtSet */
    VOpyBox,           /* Box */
    VOpyXfBox,         /* XfBox */
    VOpyXformBox,      /* XformBox */
    VOpyIntersect,     /* intersect */
    VOpyEval,          /* eval */
    VOpyGetSlotTable,  /* GetSlotTable */
    VOpySetSlotTable,  /* SetSlotTable */
    VOpyDspEnv,        /* DspEnv */
};

} // namespace

// Besides the row, this sets the creation hook in VO_services, through which a polygon can be made
// without calling VOpyCreate by name.
void vo_py_install()
{
    sh_install(VO_POLYGON, py_row);
    VO_services.pyCreate = VOpyCreate;
}

namespace {
// The initializer runs vo_py_install when the program's static objects are set up; the comma
// expression then supplies the value true.
[[maybe_unused]] const bool py_installed = (vo_py_install(), true);
}
