/* Transforms (type 26): the simple form 's' (scale per axis, whole-unit
 * translation) and the matrix form 'x' (3x3, row vectors from the left),
 * each in its own record pool; combining and inverting stay simple when
 * the inputs are. Transforms never change after creation. */
#include <cmath>
#include <cstdio>
#include "objects_internal.h"
#include "qn_error.h"
#include "qn_stream.h"
#include "qn_transform.h"

namespace {

/* The header's type word of the simple form: both scales are 1, which
 * creation finds once for the mappings that take it. */
constexpr uint16_t XF_UNIT_SCALES = 0x1;
/* The same word of the matrix form: affine with the weight m[8] 1 or 0,
 * which the general mapping divides by not (found once at creation). */
constexpr uint16_t XF_PLAIN_WEIGHT = 0x1;

struct SimpleXf {
    VOheader h;
    double sx;
    double sy;
    int32_t tx;
    int32_t ty;
};

struct MatrixXf {
    VOheader h;
    uint32_t affine;
    double m[9];
};

VOheapPool *simple_pool;
VOheapPool *matrix_pool;
int32_t xf_live;

/* The form letter of what may be a transform, read as the type decoder
 * reads the type byte (both sit in the handle's first aligned word); 0
 * when the handle cannot be a transform. The record must carry the letter
 * of its form, so a handle whose letter names the other form is answered
 * without searching this form's pool; the pool check still decides. */
int xf_letter_hint(VOhandle h)
{
    /* An immediate handle of the transform's type names no record: there
     * is no letter to read behind it. */
    if ((h & 3) != 0)
        return 0;
    return vo_type(h) == VO_TRANSFORM ? vo_rec<VOheader>(h)->flags : 0;
}

/* The simple transform found last and its record (0 and null for none).
 * Transforms never change, and a record leaves its pool only through
 * VOxfDereference, which forgets it first: while the handle is remembered
 * it names this live record. */
VOhandle seen_simple;
SimpleXf *seen_simple_rec;

/* The simple form of a handle other than the one found last. A live
 * simple record carries its type and letter in its first word, so a
 * handle whose bytes say otherwise (a matrix above all, which the drawing
 * pass of a stretched drawport asks for again and again) is none without
 * a search of the simple pool; the pool's check still decides the rest.
 * The bytes are read only where the handle decoder reads a type byte: a
 * 4-aligned address inside the pools' range. */
[[gnu::noinline]] SimpleXf *simple_find(VOhandle h)
{
    if ((h & 3) != 0 || !VOhp_in_range((uintptr_t)h))
        return nullptr;
    const VOheader *head = vo_rec<VOheader>(h);
    if (head->type != VO_TRANSFORM || head->flags != 's')
        return nullptr;
    SimpleXf *s = vo_pool_rec<SimpleXf>(simple_pool, h, VO_TRANSFORM);
    if (!s || s->h.flags != 's')
        return nullptr;
    seen_simple = h;
    seen_simple_rec = s;
    return s;
}

/* The handle found last is answered without the check: a drawing pass
 * asks for the same one again and again. */
inline SimpleXf *simple_get(VOhandle h)
{
    return h == seen_simple ? seen_simple_rec : simple_find(h);
}

/* The matrix transform found last, remembered as the simple one is (and
 * forgotten the same way): a stretched drawport maps every point of a
 * drawing pass through one matrix. */
VOhandle seen_matrix;
MatrixXf *seen_matrix_rec;

MatrixXf *matrix_get(VOhandle h)
{
    if (h == seen_matrix)
        return seen_matrix_rec;
    if (xf_letter_hint(h) != 'x')
        return nullptr;
    MatrixXf *m = vo_pool_rec<MatrixXf>(matrix_pool, h, VO_TRANSFORM);
    if (!m || m->h.flags != 'x')
        return nullptr;
    seen_matrix = h;
    seen_matrix_rec = m;
    return m;
}

VOheader *xf_header(VOhandle h)
{
    if (SimpleXf *s = simple_get(h))
        return &s->h;
    if (MatrixXf *m = matrix_get(h))
        return &m->h;
    return nullptr;
}

/* The nine entries of any transform; false for a handle that is none. */
bool xf_matrix(VOhandle h, double *out)
{
    if (SimpleXf *s = simple_get(h)) {
        double m[9] = {s->sx, 0, 0, 0, s->sy, 0, (double)s->tx, (double)s->ty, 1};
        for (int i = 0; i < 9; i++)
            out[i] = m[i];
        return true;
    }
    if (MatrixXf *m = matrix_get(h)) {
        for (int i = 0; i < 9; i++)
            out[i] = m->m[i];
        return true;
    }
    return false;
}

bool xf_affine(VOhandle h)
{
    if (simple_get(h))
        return true;
    MatrixXf *m = matrix_get(h);
    return m && (m->affine & 0xFF) != 0;
}

void mat_mul(const double *a, const double *b, double *p)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            p[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

/* The affine product: third column (0, 0, a8 b8). */
void mat_mul_affine(const double *a, const double *b, double *p)
{
    mat_mul(a, b, p);
    p[2] = p[5] = 0;
    p[8] = a[8] * b[8];
}

void map_point(VOhandle xf, double &x, double &y)
{
    if (SimpleXf *s = simple_get(xf)) {
        x = s->sx * x + s->tx;
        y = s->sy * y + s->ty;
        return;
    }
    MatrixXf *mx = matrix_get(xf);
    if (!mx)
        return;
    const double *m = mx->m;
    double nx = x * m[0] + y * m[3] + m[6];
    double ny = x * m[1] + y * m[4] + m[7];
    double w = m[8];
    if (!(mx->affine & 0xFF))
        w += x * m[2] + y * m[5];
    if (w != 1.0 && w != 0.0) {
        nx /= w;
        ny /= w;
    }
    x = nx;
    y = ny;
}

/* The affine pairs of a matrix whose weight divides nothing. The pairs
 * never lie in a transform record, so the entries are read once for all
 * the points (the compiler would read them again after every store). */
inline void map_affine(const MatrixXf *mx, double *xy, int32_t n)
{
    const double m0 = mx->m[0], m1 = mx->m[1], m3 = mx->m[3], m4 = mx->m[4];
    const double m6 = mx->m[6], m7 = mx->m[7];
    for (int32_t i = 0; i < n; i++) {
        double x = xy[2 * i], y = xy[2 * i + 1];
        xy[2 * i] = x * m0 + y * m3 + m6;
        xy[2 * i + 1] = x * m1 + y * m4 + m7;
    }
}

/* Whether map_affine maps with mx: affine, and the weight m[8] (then the
 * same for every point) 1 or 0, which the general mapping divides by not. */
inline bool plain_affine(const MatrixXf *mx)
{
    return (mx->h.typeField & XF_PLAIN_WEIGHT) != 0;
}

} // namespace

void vo_xf_map_points(VOhandle xf, double *xy, int32_t n)
{
    /* The transform found last of either form is known by its handle
     * alone, as simple_get and matrix_get know it: the points of a drawing
     * pass come here shape after shape under the drawport's one transform,
     * a simple one or (stretched) a matrix. */
    SimpleXf *s;
    if (xf == seen_simple)
        s = seen_simple_rec;
    else if (xf == seen_matrix && xf != 0 && plain_affine(seen_matrix_rec))
        return map_affine(seen_matrix_rec, xy, n);
    else
        s = simple_find(xf);
    if (s) {
        double sx = s->sx, sy = s->sy, tx = s->tx, ty = s->ty;
        if (s->h.typeField & XF_UNIT_SCALES) {
            /* Unit scales (the identity among them): 1 * v is v for every
             * double, so the translation alone gives the same pairs. The
             * identity still adds its zeros, which turn -0 into +0. */
            for (int32_t i = 0; i < n; i++) {
                xy[2 * i] += tx;
                xy[2 * i + 1] += ty;
            }
            return;
        }
        for (int32_t i = 0; i < n; i++) {
            xy[2 * i] = sx * xy[2 * i] + tx;
            xy[2 * i + 1] = sy * xy[2 * i + 1] + ty;
        }
        return;
    }
    MatrixXf *mx = matrix_get(xf);
    if (!mx)
        return;
    const double *m = mx->m;
    bool affine = (mx->affine & 0xFF) != 0;
    if (plain_affine(mx))
        return map_affine(mx, xy, n);
    for (int32_t i = 0; i < n; i++) {
        double x = xy[2 * i], y = xy[2 * i + 1];
        double nx = x * m[0] + y * m[3] + m[6];
        double ny = x * m[1] + y * m[4] + m[7];
        double w = m[8];
        if (!affine)
            w += x * m[2] + y * m[5];
        if (w != 1.0 && w != 0.0) {
            nx /= w;
            ny /= w;
        }
        xy[2 * i] = nx;
        xy[2 * i + 1] = ny;
    }
}

QN_BEGIN_DECLS

VOhandle VOxfSxytCreate(double sx, double sy, double tx, double ty)
{
    if (!simple_pool)
        simple_pool = VOhpCreate(sizeof(SimpleXf), xfInitialHeapSize);
    SimpleXf templ = {};
    templ.h.type = VO_TRANSFORM;
    templ.h.flags = 's';
    templ.sx = sx;
    templ.sy = sy;
    if (sx == 1.0 && sy == 1.0)
        templ.h.typeField = XF_UNIT_SCALES;
    templ.tx = vo_trunc32(tx);
    templ.ty = vo_trunc32(ty);
    SimpleXf *s = static_cast<SimpleXf *>(VOhpAdd(simple_pool, &templ));
    if (!s) {
        VEerrsignal(VE_SEVERE, 5, "Out of TRANSFORM space.", "VOxfStCreate");
        return 0;
    }
    xf_live++;
    return vo_handle(s);
}

VOhandle VOxfStCreate(double scale, double tx, double ty)
{
    return VOxfSxytCreate(scale, scale, tx, ty);
}

VOhandle VOxfMatCreateD(const double *m)
{
    if (!m)
        return 0;
    if (!matrix_pool)
        matrix_pool = VOhpCreate(sizeof(MatrixXf), xfInitialHeapSize);
    MatrixXf templ = {};
    templ.h.type = VO_TRANSFORM;
    templ.h.flags = 'x';
    for (int i = 0; i < 9; i++)
        templ.m[i] = m[i];
    if (templ.m[0] == 0) {
        templ.m[0] = 1e-20;
        VEerrsignal(VE_SEVERE, 4, "Can not take a matrix with X scale factor = 0.",
                    "VOxfMatCreateD");
    }
    if (templ.m[4] == 0) {
        templ.m[4] = 1e-20;
        VEerrsignal(VE_SEVERE, 4, "Can not take a matrix with Y scale factor = 0.",
                    "VOxfMatCreateD");
    }
    templ.affine = (templ.m[2] == 0 && templ.m[5] == 0) ? 1 : 0;
    if (templ.affine && (templ.m[8] == 1.0 || templ.m[8] == 0.0))
        templ.h.typeField = XF_PLAIN_WEIGHT;
    MatrixXf *x = static_cast<MatrixXf *>(VOhpAdd(matrix_pool, &templ));
    if (!x) {
        VEerrsignal(VE_SEVERE, 5, "Out of TRANSFORM space.", "VOxfMatCreateD");
        return 0;
    }
    xf_live++;
    return vo_handle(x);
}

VOhandle VOxfMatCreate(const float *m)
{
    if (!m)
        return 0;
    double d[9];
    for (int i = 0; i < 9; i++)
        d[i] = m[i];
    return VOxfMatCreateD(d);
}

VOhandle VOxfRotCreate(double angle, double cx, double cy)
{
    double r = angle * 0.017453292;
    double c = std::cos(r), s = std::sin(r);
    double rot[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    if (cx == 0 && cy == 0)
        return VOxfMatCreateD(rot);
    double t1[9] = {1, 0, 0, 0, 1, 0, -cx, -cy, 1};
    double t2[9] = {1, 0, 0, 0, 1, 0, cx, cy, 1};
    double p[9], q[9];
    mat_mul_affine(t1, rot, p);
    mat_mul_affine(p, t2, q);
    return VOxfMatCreateD(q);
}

/* a first, then b. */
VOhandle VOxfCatCreate(VOhandle a, VOhandle b)
{
    SimpleXf *sa = simple_get(a), *sb = simple_get(b);
    if (sa && sb)
        return VOxfSxytCreate(sa->sx * sb->sx, sa->sy * sb->sy,
                              vo_round(sa->tx * sb->sx) + sb->tx,
                              vo_round(sa->ty * sb->sy) + sb->ty);
    double ma[9], mb[9], p[9];
    if (!xf_matrix(a, ma) || !xf_matrix(b, mb))
        return 0;
    if (xf_affine(a) && xf_affine(b))
        mat_mul_affine(ma, mb, p);
    else
        mat_mul(ma, mb, p);
    return VOxfMatCreateD(p);
}

/* The inverse; 0 when there is none (singular matrix, zero scale). */
VOhandle VOxfInvCreate(VOhandle a)
{
    if (SimpleXf *s = simple_get(a)) {
        if (s->sx == 0 || s->sy == 0)
            return 0;
        double isx = 1 / s->sx;
        double isy = s->sy == s->sx ? isx : 1 / s->sy;
        return VOxfSxytCreate(isx, isy, vo_round(-s->tx * isx), vo_round(-s->ty * isy));
    }
    MatrixXf *mx = matrix_get(a);
    if (!mx)
        return 0;
    const double *m = mx->m;
    bool affine = (mx->affine & 0xFF) != 0;
    /* K[i][j]: the signed minor of row i, column j. */
    double k[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            int r0 = i == 0 ? 1 : 0, r1 = i == 2 ? 1 : 2;
            int c0 = j == 0 ? 1 : 0, c1 = j == 2 ? 1 : 2;
            double minor = m[3 * r0 + c0] * m[3 * r1 + c1] - m[3 * r0 + c1] * m[3 * r1 + c0];
            k[3 * i + j] = ((i + j) % 2) ? -minor : minor;
        }
    double d = affine ? m[8] * k[8] : m[2] * k[2] + m[5] * k[5] + m[8] * k[8];
    if (d == 0)
        return 0;
    double inv[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            inv[3 * i + j] = k[3 * j + i] / d;
    if (affine) {
        inv[2] = inv[5] = 0;
        inv[8] = k[8] / d;
    }
    return VOxfMatCreateD(inv);
}

VOhandle VOxfReference(VOhandle xf)
{
    if (VOheader *h = xf_header(xf))
        h->refCount++;
    return xf;
}

void VOxfDereference(VOhandle xf)
{
    VOheader *h = xf_header(xf);
    if (!h || --h->refCount >= 1)
        return;
    if (xf == seen_simple) {
        seen_simple = 0;
        seen_simple_rec = nullptr;
    }
    if (xf == seen_matrix) {
        seen_matrix = 0;
        seen_matrix_rec = nullptr;
    }
    VOhpDelete(h->flags == 's' ? simple_pool : matrix_pool, h);
    xf_live--;
}

int32_t VOxfRefCount(VOhandle xf)
{
    VOheader *h = xf_header(xf);
    return h ? h->refCount : -1;
}

int32_t VOxfValid(VOhandle h)
{
    return xf_header(h) ? 1 : 0;
}

int32_t VOxfStatistic(int32_t code)
{
    return code == 99 ? xf_live : 0;
}

int32_t VOxfPoint(VOhandle xf, double *p)
{
    if (SimpleXf *s = simple_get(xf)) {
        p[0] = vo_round(s->sx * p[0]) + s->tx;
        p[1] = vo_round(s->sy * p[1]) + s->ty;
        return 1;
    }
    map_point(xf, p[0], p[1]);
    p[0] = vo_round(p[0]);
    p[1] = vo_round(p[1]);
    return 1;
}

void VOxfDpPoint(VOhandle xf, double *x, double *y)
{
    map_point(xf, *x, *y);
}

void VOxfDrPoint(VOhandle xf, double *x, double *y)
{
    map_point(xf, *x, *y);
}

double VOxfScale(VOhandle xf)
{
    if (SimpleXf *s = simple_get(xf))
        return s->sx;
    if (!matrix_get(xf))
        return 0;
    double ax = 0, ay = 0, bx = 1, by = 1;
    map_point(xf, ax, ay);
    map_point(xf, bx, by);
    return std::sqrt(((ax - bx) * (ax - bx) + (ay - by) * (ay - by)) / 2);
}

void VOxfScaleXY(VOhandle xf, double *sx, double *sy)
{
    double x, y;
    if (SimpleXf *s = simple_get(xf)) {
        x = s->sx;
        y = s->sy;
    } else {
        x = y = VOxfScale(xf);
    }
    if (sx)
        *sx = x;
    if (sy)
        *sy = y;
}

void VOxfMatGetD(VOhandle xf, double *m)
{
    xf_matrix(xf, m);
}

void VOxfMatGet(VOhandle xf, float *m)
{
    double d[9];
    if (!xf_matrix(xf, d))
        return;
    for (int i = 0; i < 9; i++)
        m[i] = (float)d[i];
}

void VOxfDump(VOhandle xf)
{
    if (SimpleXf *s = simple_get(xf)) {
        printf("Simple Transform\n");
        printf("Scale X: %-10g Y: %-10g\n", s->sx, s->sy);
        printf("Translation X: %d Y: %d\n", s->tx, s->ty);
    } else if (MatrixXf *m = matrix_get(xf)) {
        printf("General Matrix Transform\n");
        for (int r = 0; r < 3; r++)
            printf("\tmatrix row%d: %-10g %-10g %-10g\n", r + 1, m->m[3 * r], m->m[3 * r + 1],
                   m->m[3 * r + 2]);
        printf("Shear Component? %d\n", (int)(m->affine & 0xFF));
    } else {
        printf("Unknown subtype!\n");
    }
}

int32_t VOxfSave(VOhandle xf, VOhandle stream)
{
    SimpleXf *s = simple_get(xf);
    MatrixXf *m = s ? nullptr : matrix_get(xf);
    if (!s && !m)
        return 0;
    VOsmObWrite(stream, xf);
    if (VOsmWHasEntry(stream, xf))
        return 1;
    if (s) {
        VOsmWrite(stream, &s->sx, 8);
        VOsmWrite(stream, &s->sy, 8);
        vo_write_i32(stream, s->tx);
        vo_write_i32(stream, s->ty);
    } else {
        for (double v : m->m) {
            float f = (float)v;
            VOsmNumWrite(stream, &f, VO_SM_FLOAT);
        }
    }
    VOsmWAddEntry(stream, xf, 0);
    return 1;
}

VOhandle VOxfRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle xf = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_TRANSFORM, &xf, "VOxfRetrieve") != VO_SM_BODY)
        return xf;
    if (ref.flags == 's') {
        double sx = 0, sy = 0;
        VOsmRead(stream, &sx, 8);
        if (VOsmGetVersion(stream) >= 14)
            VOsmRead(stream, &sy, 8);
        else
            sy = sx;
        int32_t tx = vo_read_i32(stream);
        int32_t ty = vo_read_i32(stream);
        xf = VOxfSxytCreate(sx, sy, tx, ty);
    } else if (ref.flags == 'x') {
        double m[9];
        for (double &v : m) {
            float f = 0;
            VOsmNumRead(stream, &f, VO_SM_FLOAT);
            v = f;
        }
        xf = VOxfMatCreateD(m);
    }
    return vo_sm_close(stream, saved, xf);
}

QN_END_DECLS
