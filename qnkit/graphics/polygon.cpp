/* Polygon geometry (GX family): classification of points, boxes and point
 * lists against a rectangle, side-of-line and crossing tests on truncated
 * differences, point in polygon, ear-clipping triangulation and the cutting
 * of a polygon into pieces of at most k vertices for devices that take only
 * a few vertices at a time. Hit tests and bounds of the object layer and the
 * text areas call these; drawing goes back to the caller through fn. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_memory.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

using gr::trunc32;

// Box classification: the tested box (xl, yl, xh, yh) against rect.
int classify(double xl, double yl, double xh, double yh, const double *r) {
    if (xl > r[2] || xh < r[0] || yl > r[3] || yh < r[1])
        return 0;
    if (xl < r[0] || xh > r[2] || yl < r[1] || yh > r[3])
        return -1;
    return 1;
}

// The convexity of the turn a -> b -> c: 0 convex (a left turn by at least
// one unit), 1 reflex or flat.
int turn_state(const GRpoint &a, const GRpoint &b, const GRpoint &c) {
    double cross = static_cast<double>(trunc32((b.x - a.x) * (c.y - a.y))) - (c.x - a.x) * (b.y - a.y);
    return trunc32(cross) >= 1 ? 0 : 1;
}

enum { CONVEX = 0, REFLEX = 1, UNDECIDED = 2 };

bool same_point(const GRpoint &p, const GRpoint &q) { return p.x == q.x && p.y == q.y; }

// Whether c lies strictly to the right of the directed line a -> b.
bool right_of(const GRpoint &a, const GRpoint &b, const GRpoint &c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < 0;
}

// One entry of the triangulation's vertex list.
struct Vertex {
    int index;  // point index in the caller's array
    int link;   // triangle owning the diagonal to the successor, -1 for a polygon edge
    int state;
};

// The triangulation in progress: the vertex list and the triangle array.
struct Triangulation {
    const GRpoint *points;
    std::vector<Vertex> list;
    GXtriangle *tris;
    int made = 0;

    const GRpoint &pt(int pos) const { return points[list[pos].index]; }
    int prev_of(int pos) const { return pos == 0 ? static_cast<int>(list.size()) - 1 : pos - 1; }
    int next_of(int pos) const { return pos + 1 == static_cast<int>(list.size()) ? 0 : pos + 1; }

    int state(int pos) {
        if (list[pos].state == UNDECIDED)
            list[pos].state = turn_state(pt(prev_of(pos)), pt(pos), pt(next_of(pos)));
        return list[pos].state;
    }

    // Whether position i is an ear: convex, and no reflex or flat vertex
    // inside the triangle (prev, i, next) or on its edges. A vertex on an
    // edge blocks the ear too: cutting it would leave a remainder that
    // touches itself there, and the later triangles would overlap.
    bool is_ear(int i) {
        if (state(i) != CONVEX)
            return false;
        int p = prev_of(i), q = next_of(i);
        const GRpoint &a = pt(p), &b = pt(i), &c = pt(q);
        double xl = std::min({a.x, b.x, c.x}), xh = std::max({a.x, b.x, c.x});
        double yl = std::min({a.y, b.y, c.y}), yh = std::max({a.y, b.y, c.y});
        for (int j = next_of(q); j != p; j = next_of(j)) {
            if (state(j) != REFLEX)
                continue;
            const GRpoint &v = pt(j);
            if (v.x < xl || v.x > xh || v.y < yl || v.y > yh)
                continue;
            if (same_point(v, a) || same_point(v, b) || same_point(v, c))
                continue;
            if (!right_of(a, b, v) && !right_of(b, c, v) && !right_of(c, a, v))
                return false;
        }
        return true;
    }

    // Writes t into neighbour u at u's edge that ends at point index v.
    bool link_back(int u, int v, int t) {
        GXtriangle &n = tris[u];
        if (v == n.a)
            n.ca = t;
        else if (v == n.b)
            n.ab = t;
        else if (v == n.c)
            n.bc = t;
        else
            return false;
        return true;
    }

    // Adds the triangle of list positions pa, pb, pc; last marks the final one.
    bool add(int pa, int pb, int pc, bool last) {
        int t = made;
        GXtriangle &r = tris[t];
        const Vertex &a = list[pa], &b = list[pb], &c = list[pc];
        r.interior = (a.link != -1) + (b.link != -1);
        r.work = 0;
        r.a = a.index;
        r.ab = a.link;
        r.b = b.index;
        r.bc = b.link;
        r.c = c.index;
        r.ca = last ? c.link : -2;
        const int starts[3] = {r.a, r.b, r.c};
        const int across[3] = {r.ab, r.bc, r.ca};
        for (int e = 0; e < 3; e++)
            if (across[e] >= 0 && !link_back(across[e], starts[e], t))
                return false;
        made++;
        return true;
    }

    bool run() {
        int i = 0;
        while (list.size() >= 4) {
            int m = static_cast<int>(list.size());
            int start = i;
            while (!is_ear(i)) {
                i = next_of(i);
                if (i == start)
                    return false;
            }
            int p = prev_of(i), q = next_of(i);
            if (!add(p, i, q, false))
                return false;
            list[p].state = UNDECIDED;
            list[q].state = UNDECIDED;
            list[p].link = made - 1;
            list.erase(list.begin() + i);
            if (i == m - 1)
                i = 0;
        }
        return add(0, 1, 2, true);
    }
};

// ---- Cutting ----

struct Diagonal {
    int lo, hi;
    bool used = false, processed = false;
};

// The diagonal list, sorted by lo ascending and, for equal lo, by hi
// descending (the outer diagonal first).
void insert_diagonal(std::vector<Diagonal> &list, int u, int v) {
    Diagonal d{std::min(u, v), std::max(u, v)};
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const Diagonal &e) { return e.lo > d.lo || (e.lo == d.lo && e.hi < d.hi); });
    list.insert(at, d);
}

// The two point indexes of edge e (0 a->b, 1 b->c, 2 c->a) of a triangle.
void edge_points(const GXtriangle &t, int e, int *u, int *v) {
    const int vs[3] = {t.a, t.b, t.c};
    *u = vs[e];
    *v = vs[(e + 1) % 3];
}

int neighbour(const GXtriangle &t, int e) { return e == 0 ? t.ab : e == 1 ? t.bc : t.ca; }

// Fills the work words bottom-up over the tree of triangles from triangle
// 0 and records the cut diagonals. A triangle's children are its real
// neighbours other than its parent, in edge order after the parent's edge,
// so the last triangle of a triangulation is walked by what it touches.
bool walk_tree(GXtriangle *tris, int count, int k, std::vector<Diagonal> &diagonals) {
    struct Node {
        int parent = -1;
        int parentEdge = -1;  // edge of this triangle shared with the parent
        int children[3] = {-1, -1, -1};
        int childEdge[3] = {-1, -1, -1};
        int nchildren = 0;
    };
    std::vector<Node> node(count);
    std::vector<char> seen(count, 0);
    std::vector<int> order;  // pre-order
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        int t = stack.back();
        stack.pop_back();
        order.push_back(t);
        Node &nd = node[t];
        int first = nd.parentEdge < 0 ? 0 : nd.parentEdge + 1;
        for (int s = 0; s < 3; s++) {
            int e = (first + s) % 3;
            if (e == nd.parentEdge)
                continue;
            int u = neighbour(tris[t], e);
            if (u < 0)
                continue;
            if (u >= count || seen[u])
                return false;  // not a tree of triangles
            seen[u] = 1;
            int a, b;
            edge_points(tris[t], e, &a, &b);
            Node &child = node[u];
            child.parent = t;
            child.parentEdge = -1;
            for (int f = 0; f < 3; f++) {
                int x, y;
                edge_points(tris[u], f, &x, &y);
                if (neighbour(tris[u], f) == t && ((x == a && y == b) || (x == b && y == a)))
                    child.parentEdge = f;
            }
            if (child.parentEdge < 0)
                return false;
            nd.children[nd.nchildren] = u;
            nd.childEdge[nd.nchildren] = e;
            nd.nchildren++;
        }
        for (int c = nd.nchildren - 1; c >= 0; c--)
            stack.push_back(nd.children[c]);
    }
    if (static_cast<int>(order.size()) != count)
        return false;

    auto record = [&](int t, int e) {
        int a, b;
        edge_points(tris[t], e, &a, &b);
        insert_diagonal(diagonals, a, b);
    };
    // Reverse pre-order visits every child before its parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        int t = *it;
        Node &nd = node[t];
        auto attached_work = [&]() {
            int attached = 0, sum = 0, one = 0;
            for (int c = 0; c < nd.nchildren; c++) {
                int w = tris[nd.children[c]].work;
                if (w == -1)
                    continue;
                attached++;
                sum += w;
                one = w;
            }
            if (attached == 0)
                return 3;
            return attached == 1 ? one + 1 : sum;
        };
        int work = attached_work();
        while (work > k) {
            // Cut off the child with the larger work, the later one on a tie.
            int pick = -1;
            for (int c = 0; c < nd.nchildren; c++) {
                int w = tris[nd.children[c]].work;
                if (w != -1 && (pick < 0 || w >= tris[nd.children[pick]].work))
                    pick = c;
            }
            if (pick < 0)
                break;
            record(t, nd.childEdge[pick]);
            tris[nd.children[pick]].work = -1;
            work = attached_work();
        }
        tris[t].work = work;
        if (work == k) {
            if (nd.parent >= 0)
                record(t, nd.parentEdge);
            tris[t].work = -1;
        }
    }
    return true;
}

// Writes the pieces that the diagonals bound into list (at most cap
// entries); returns the number of pieces or -1.
int assemble(int n, std::vector<Diagonal> &diagonals, int *list, int cap) {
    int used = 0;
    auto put = [&](int v) {
        if (used >= cap)
            return false;
        list[used++] = v;
        return true;
    };
    if (diagonals.empty()) {
        for (int i = 0; i < n; i++)
            put(i);
        put(0);
        return 1;
    }
    // Walks from one index to another, jumping along the first unused
    // diagonal that starts at the current index, else stepping by one.
    auto walk = [&](int from, int to) {
        int cur = from;
        for (;;) {
            if (cur < 0 || cur > to || !put(cur))
                return false;
            if (cur == to)
                break;
            auto d = std::find_if(diagonals.begin(), diagonals.end(),
                                  [&](const Diagonal &e) { return !e.used && e.lo == cur; });
            if (d != diagonals.end()) {
                d->used = true;
                cur = d->hi;
            } else {
                cur++;
            }
        }
        return put(from);
    };
    if (!walk(0, n - 1))
        return -1;
    for (Diagonal &d : diagonals) {
        if (!d.used || d.processed)
            return -1;
        d.processed = true;
        if (d.hi >= n || !walk(d.lo, d.hi))
            return -1;
    }
    return static_cast<int>(diagonals.size()) + 1;
}

// A buffer of T that lives on the stack up to Inline entries and comes from
// VUmalloc beyond.
template <typename T, int Inline>
class Buffer {
public:
    explicit Buffer(size_t n) : data_(n <= Inline ? inline_ : static_cast<T *>(VUmalloc(n * sizeof(T)))) {}
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() {
        if (data_ != inline_)
            VUfree(data_);
    }
    T *get() { return data_; }

private:
    T inline_[Inline];
    T *data_;
};

}  // namespace

extern "C" {

int GXptIntersect(const GRpoint *p, int d, const double *rect) {
    if (p == nullptr || rect == nullptr)
        return 0;
    return classify(p->x - d, p->y - d, p->x + d, p->y + d, rect);
}

int GXrectIntersect(const GRpoint *c1, const GRpoint *c2, const double *rect) {
    if (c1 == nullptr || c2 == nullptr || rect == nullptr)
        return 0;
    return classify(std::min(c1->x, c2->x), std::min(c1->y, c2->y), std::max(c1->x, c2->x), std::max(c1->y, c2->y),
                    rect);
}

int GXpolyIntersect(const GRpoint *points, int n, const double *rect) {
    if (points == nullptr || n < 1 || rect == nullptr)
        return 0;
    double box[4];
    GXminmax(points, n, box);
    return classify(box[0], box[1], box[2], box[3], rect);
}

void GXminmax(const GRpoint *points, int n, double *out) {
    if (points == nullptr || n < 1 || out == nullptr)
        return;
    double xl = points[0].x, xh = xl, yl = points[0].y, yh = yl;
    for (int i = 1; i < n; i++) {
        const GRpoint &p = points[i];
        if (p.x >= xl) {
            if (p.x > xh)
                xh = p.x;
        } else {
            xl = p.x;
        }
        if (p.y >= yl) {
            if (p.y > yh)
                yh = p.y;
        } else {
            yl = p.y;
        }
    }
    out[0] = xl;
    out[1] = yl;
    out[2] = xh;
    out[3] = yh;
}

int GXptlinetest(const GRpoint *p, const GRpoint *a, const GRpoint *b) {
    // Products of two 32-bit differences are formed in 64 bits, so large
    // coordinates cannot wrap round into the wrong side.
    int64_t s = static_cast<int64_t>(trunc32(a->x - b->x)) * trunc32(a->y - p->y) -
                static_cast<int64_t>(trunc32(a->x - p->x)) * trunc32(a->y - b->y);
    return s < 0 ? 1 : s == 0 ? 0 : -1;
}

int GXlinescross(const GRpoint *a1, const GRpoint *a2, const GRpoint *b1, const GRpoint *b2) {
    int s1 = GXptlinetest(b1, a1, a2), s2 = GXptlinetest(b2, a1, a2);
    if (s1 == 0 || s2 == 0 || s1 == s2)
        return 0;
    int t1 = GXptlinetest(a1, b1, b2), t2 = GXptlinetest(a2, b1, b2);
    if (t1 == 0 || t2 == 0 || t1 == t2)
        return 0;
    return 1;
}

int GXcrosstst(const GRpoint *points, int n) {
    if (points == nullptr)
        return 0;
    for (int i = 0; i <= n - 2; i++) {
        for (int j = i + 1; j <= n - 2; j++)
            if (GXlinescross(&points[i], &points[i + 1], &points[j], &points[j + 1]))
                return 1;
        if (GXlinescross(&points[i], &points[i + 1], &points[n - 1], &points[0]))
            return 1;
    }
    return 0;
}

int GXptinpoly(const GRpoint *p, const GRpoint *points, int n) {
    if (p == nullptr || points == nullptr || n < 1)
        return 0;
    enum { NONE, CROSSING, BOUNDARY };
    // The edge a-b against a ray from p towards +x.
    auto edge = [p](const GRpoint &a, const GRpoint &b) {
        const GRpoint &lo = a.y < b.y ? a : b;
        const GRpoint &up = a.y < b.y ? b : a;
        if (p->y > up.y || p->y <= lo.y)
            return NONE;
        double xl = std::min(a.x, b.x), xh = std::max(a.x, b.x);
        if (p->x < xl)
            return CROSSING;
        if (p->x > xh)
            return NONE;
        int side = GXptlinetest(p, &lo, &up);
        return side == -1 ? CROSSING : side == 0 ? BOUNDARY : NONE;
    };
    int crossings = 0;
    for (int i = 0; i + 1 < n; i++) {
        int e = edge(points[i], points[i + 1]);
        if (e == BOUNDARY)
            return 1;
        crossings += e == CROSSING;
    }
    const GRpoint &first = points[0], &last = points[n - 1];
    if (!(last.x == first.x && last.y == first.y)) {
        int e = edge(last, first);
        if (e == BOUNDARY)
            return 1;
        crossings += e == CROSSING;
    }
    return crossings & 1;
}

int GXpolyinvp(const GRpoint *points, int n, const double *rect) {
    if (points == nullptr || rect == nullptr || n < 2)
        return 0;
    for (int i = 0; i + 1 < n; i++) {
        GRpoint a = points[i], b = points[i + 1];
        if (GXclipvec(&a, &b, rect) != 0)
            return 1;
    }
    return 0;
}

int GXtriangulate_poly(const GRpoint *points, int n, GXtriangle **tris, int *count) {
    if (count != nullptr)
        *count = 0;
    if (points == nullptr || tris == nullptr || n < 3)
        return 0;
    try {
        Triangulation tr;
        tr.points = points;
        tr.list.resize(n);
        GXtriangle *array = *tris;
        bool own = array == nullptr;
        if (own)
            array = static_cast<GXtriangle *>(VUmalloc(sizeof(GXtriangle) * static_cast<size_t>(n)));
        tr.tris = array;
        // The list runs counter-clockwise: in input order when the topmost
        // vertex (the leftmost of the highest) turns left, else reversed.
        int top = 0;
        for (int i = 1; i < n; i++)
            if (points[i].y > points[top].y || (points[i].y == points[top].y && points[i].x < points[top].x))
                top = i;
        bool forward = turn_state(points[top == 0 ? n - 1 : top - 1], points[top], points[(top + 1) % n]) == CONVEX;
        for (int j = 0; j < n; j++)
            tr.list[j] = Vertex{forward ? j : n - 1 - j, -1, UNDECIDED};
        bool ok = tr.run();
        if (count != nullptr)
            *count = tr.made;
        if (!ok) {
            if (own)
                VUfree(array);
            return 0;
        }
        if (own)
            *tris = array;
        return 1;
    } catch (...) {
        return 0;
    }
}

int GXbuild_poly(int n, GXtriangle *tris, const int *count, int k, int *list, int *pieces) {
    if (tris == nullptr || count == nullptr || list == nullptr || n < 3 || k < 3)
        return 0;
    int ntris = *count;
    if (ntris < 1 || ntris > n - 2)
        return 0;
    for (int t = 0; t < ntris; t++) {
        const GXtriangle &r = tris[t];
        if (r.a < 0 || r.a >= n || r.b < 0 || r.b >= n || r.c < 0 || r.c >= n)
            return 0;
    }
    try {
        std::vector<Diagonal> diagonals;
        if (!walk_tree(tris, ntris, k, diagonals))
            return 0;
        // Every diagonal adds a piece and three entries: n + 3d + 1 in all.
        int cap = n + 3 * static_cast<int>(diagonals.size()) + 1;
        int made = assemble(n, diagonals, list, cap);
        if (made < 0)
            return 0;
        if (pieces != nullptr)
            *pieces = made;
        return 1;
    } catch (...) {
        return 0;
    }
}

int GXdraw_cut_poly(const GRpoint *points, int n, int k, GXcutPolyFunction fn, void *client) {
    if (points == nullptr || fn == nullptr)
        return 0;
    if (n <= k) {
        fn(points, n, client);
        return 1;
    }
    if (k < 3)
        return 0;
    constexpr int kInline = 2048;
    Buffer<GXtriangle, kInline> tris(static_cast<size_t>(n));
    GXtriangle *array = tris.get();
    int count = 0;
    if (!GXtriangulate_poly(points, n, &array, &count))
        return 0;
    size_t listSize = 4 * static_cast<size_t>(n);
    Buffer<int, kInline> list(listSize);
    int pieces = 0;
    if (!GXbuild_poly(n, array, &count, k, list.get(), &pieces))
        return 0;
    // The piece buffer must hold the largest piece.
    int largest = 0;
    for (int p = 0, at = 0; p < pieces; p++) {
        int first = list.get()[at], size = 1;
        while (list.get()[at + size] != first)
            size++;
        largest = std::max(largest, size);
        at += size + 1;
    }
    Buffer<GRpoint, kInline> piece(static_cast<size_t>(largest));
    for (int p = 0, at = 0; p < pieces; p++) {
        const int *idx = list.get() + at;
        int size = 1;
        piece.get()[0] = points[idx[0]];
        while (idx[size] != idx[0]) {
            piece.get()[size] = points[idx[size]];
            size++;
        }
        fn(piece.get(), size, client);
        at += size + 1;
    }
    return 1;
}

}  // extern "C"
