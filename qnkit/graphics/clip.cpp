/* Clipping against a rectangle (xmin, ymin, xmax, ymax; edges inside): the
 * outcode segment clipper whose moved ends carry a half-unit rounding term
 * that all callers' coordinates rely on, the rectangle and point clippers,
 * and the polygon clipper that cuts a polygon edge by edge and splits it
 * into separate pieces where it leaves and re-enters the rectangle. */
#include <cmath>
#include <cstring>

#include "qn_grclip.h"
#include "qn_memory.h"

namespace {

enum { XMIN = 0, YMIN = 1, XMAX = 2, YMAX = 3 };

int outcode(const GRpoint *p, const double *r) {
    int code = 0;
    if (p->x < r[XMIN])
        code |= 4;
    else if (p->x > r[XMAX])
        code |= 8;
    if (p->y < r[YMIN])
        code |= 2;
    else if (p->y > r[YMAX])
        code |= 1;
    return code;
}

// Moves p towards q onto the line where the coordinate `along` (0 x, 1 y)
// equals v, adjusting the other coordinate with the quotient rounded half
// away from zero as the integer clippers did.
void move_onto(GRpoint *p, const GRpoint *q, int along, double v) {
    double *pa = along == 0 ? &p->x : &p->y;
    double *po = along == 0 ? &p->y : &p->x;
    double qa = along == 0 ? q->x : q->y;
    double qo = along == 0 ? q->y : q->x;
    double d = qa - *pa;
    if (d == 0.0)
        return;
    double num = (qo - *po) * (v - *pa);
    double D = std::fabs(d);
    double h = std::trunc(D / 2.0);
    double s = ((num > 0 && d > 0) || (num <= 0 && d < 0)) ? 1.0 : -1.0;
    *po = *po + num / d + s * h / D;
    *pa = v;
}

// ---- Polygon clipper working records ----

struct Node {
    double x, y;
    Node *next;
    uint8_t flag;  // 1: made on the clip edge now being processed
    int sortpos;
};

struct Piece {
    Piece *next;
    Node *first;
    int count;
    int level;  // the clip edge through which the piece was already clipped
};

// Records taken in order and never given back during one call: the first
// block is inline (no heap use for small polygons), later blocks of the same
// size come from the heap when a polygon needs more, so pointers into the
// store stay valid.
template <typename T, int Inline>
class Store {
public:
    explicit Store(int blockSize) : blockSize_(blockSize > Inline ? blockSize : Inline) {
        if (blockSize_ > Inline)
            current_ = static_cast<T *>(VUmalloc(sizeof(T) * blockSize_)), heapFirst_ = true;
        else
            current_ = inline_;
        addBlock(current_);
    }
    ~Store() {
        for (int i = heapFirst_ ? 0 : 1; i < nblocks_; i++)
            VUfree(blocks_[i]);
        if (blocks_ != fixed_)
            VUfree(blocks_);
    }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    T *take() {
        if (used_ == blockSize_) {
            current_ = static_cast<T *>(VUmalloc(sizeof(T) * blockSize_));
            addBlock(current_);
            used_ = 0;
        }
        T *t = &current_[used_++];
        std::memset(static_cast<void *>(t), 0, sizeof(T));
        return t;
    }

private:
    void addBlock(T *b) {
        if (nblocks_ == capacity_) {
            int grown = capacity_ * 2;
            auto bigger = static_cast<T **>(VUmalloc(sizeof(T *) * grown));
            std::memcpy(bigger, blocks_, sizeof(T *) * nblocks_);
            if (blocks_ != fixed_)
                VUfree(blocks_);
            blocks_ = bigger;
            capacity_ = grown;
        }
        blocks_[nblocks_++] = b;
    }

    T inline_[Inline];
    T *fixed_[8];
    T **blocks_ = fixed_;
    int nblocks_ = 0;
    int capacity_ = 8;
    int blockSize_;
    int used_ = 0;
    T *current_ = nullptr;
    bool heapFirst_ = false;
};

// A growable array of plain values with a fixed inline start.
template <typename T, int Inline>
class Buffer {
public:
    explicit Buffer(int capacity) {
        if (capacity > Inline)
            reserve(capacity);
    }
    ~Buffer() {
        if (data_ != inline_)
            VUfree(data_);
    }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    void reserve(int n) {
        if (n <= capacity_)
            return;
        auto bigger = static_cast<T *>(VUmalloc(sizeof(T) * n));
        std::memcpy(static_cast<void *>(bigger), data_, sizeof(T) * size_);
        if (data_ != inline_)
            VUfree(data_);
        data_ = bigger;
        capacity_ = n;
    }
    void push(const T &v) {
        if (size_ == capacity_)
            reserve(capacity_ * 2);
        data_[size_++] = v;
    }
    void clear() { size_ = 0; }
    int size() const { return size_; }
    T &operator[](int i) { return data_[i]; }
    T *data() { return data_; }

private:
    T inline_[Inline];
    T *data_ = inline_;
    int size_ = 0;
    int capacity_ = Inline;
};

struct PolyClipper {
    const double *rect;
    Store<Node, 256> nodes;
    Store<Piece, 256> pieces;
    Buffer<Node *, 100> crossings;

    PolyClipper(const double *r, int capacity) : rect(r), nodes(capacity), pieces(capacity), crossings(100) {}

    bool inside(const Node *n, int edge) const {
        switch (edge) {
        case 0: return n->x >= rect[XMIN];
        case 1: return n->x <= rect[XMAX];
        case 2: return n->y <= rect[YMAX];
        default: return n->y >= rect[YMIN];
        }
    }

    Node *crossing(const Node *a, const Node *b, int edge) {
        Node *n = nodes.take();
        n->flag = 1;
        if (edge < 2) {
            double X = edge == 0 ? rect[XMIN] : rect[XMAX];
            double t = (b->x == a->x) ? 0.0 : (X - a->x) / (b->x - a->x);
            n->x = X;
            n->y = a->y + t * (b->y - a->y);
        } else {
            double Y = edge == 2 ? rect[YMAX] : rect[YMIN];
            double t = (b->y == a->y) ? 0.0 : (Y - a->y) / (b->y - a->y);
            n->x = a->x + t * (b->x - a->x);
            n->y = Y;
        }
        return n;
    }

    void clip(Piece *piece, int edge) {
        if (piece->count == 0)
            return;
        Node *head = nullptr, *tail = nullptr;
        int count = 0;
        auto append = [&](Node *n) {
            if (head == nullptr)
                head = n;
            else
                tail->next = n;
            tail = n;
            count++;
        };
        Node *a = piece->first;
        for (int i = 0; i < piece->count; i++) {
            Node *b = a->next;  // read before a is relinked
            bool ain = inside(a, edge);
            bool bin = inside(b, edge);
            if (ain) {
                a->flag = 0;
                append(a);
            }
            if (ain != bin)
                append(crossing(a, b, edge));
            a = b;
        }
        piece->count = count;
        piece->first = head;
        if (count == 0)
            return;
        tail->next = head;
        split(piece, edge);
    }

    bool leaves(const Node *n, int edge) const { return edge < 2 ? n->next->x == n->x : n->next->y == n->y; }

    bool before(const Node *a, const Node *b, int edge) const {
        return edge < 2 ? a->y > b->y : a->x < b->x;  // strictly out of order
    }

    void split(Piece *piece, int edge) {
        crossings.clear();
        Node *n = piece->first;
        for (int i = 0; i < piece->count; i++, n = n->next)
            if (n->flag)
                crossings.push(n);
        int k = crossings.size();
        if (k < 3)
            return;
        for (int gap = k / 2; gap > 0; gap /= 2)
            for (int i = gap; i < k; i++)
                for (int j = i - gap; j >= 0 && before(crossings[j + gap], crossings[j], edge); j -= gap) {
                    Node *t = crossings[j];
                    crossings[j] = crossings[j + gap];
                    crossings[j + gap] = t;
                }
        for (int i = 0; i < k; i++)
            crossings[i]->sortpos = i;

        Piece *last = nullptr;
        for (int i = 0; i + 1 < k; i += 2) {
            Node *p0 = crossings[i];
            Node *p1 = crossings[i + 1];
            bool l0 = leaves(p0, edge), l1 = leaves(p1, edge);
            if (l0 == l1)
                return;
            if (!p0->flag)
                continue;  // inside a chain already cut out
            Node *start = l0 ? p1 : p0;
            Node *stop = l0 ? p0 : p1;
            Piece *target;
            if (last == nullptr) {
                target = piece;
            } else {
                target = pieces.take();
                target->next = last->next;
                target->level = edge;
                last->next = target;
            }
            last = target;
            int count = 0;
            Node *p = start;
            while (p != stop && p->next != start) {
                p->flag = 0;
                count++;
                p = p->next;
            }
            stop->flag = 0;
            count++;
            // Cut start..stop out of the ring it is in and close it.
            Node *before_start = start;
            while (before_start->next != start)
                before_start = before_start->next;
            before_start->next = stop->next;
            stop->next = start;
            target->first = p0;
            target->count = count;
        }
    }
};

}  // namespace

extern "C" {

int GXclipvec(GRpoint *p1, GRpoint *p2, const double *rect) {
    GRpoint *p = p1, *q = p2;
    int cp = outcode(p, rect), cq = outcode(q, rect);
    bool swapped = false;
    int moved = 0;
    // Each move brings a point onto the rectangle's lines; the bound only
    // guards against a rounding ping-pong at a corner.
    for (int steps = 0; steps < 64; steps++) {
        if (cp == 0 && cq == 0)
            return moved != 0 ? moved : 4;
        if ((cp & cq) != 0)
            return 0;
        if (cp == 0) {
            GRpoint *t = p;
            p = q;
            q = t;
            int c = cp;
            cp = cq;
            cq = c;
            swapped = true;
            continue;
        }
        moved |= swapped ? 2 : 1;
        if (cp & 4)
            move_onto(p, q, 0, rect[XMIN]);
        else if (cp & 8)
            move_onto(p, q, 0, rect[XMAX]);
        else if (cp & 2)
            move_onto(p, q, 1, rect[YMIN]);
        else
            move_onto(p, q, 1, rect[YMAX]);
        cp = outcode(p, rect);
    }
    return 0;
}

int GXcliprect(double *a, const double *b) {
    if (a[XMIN] > b[XMAX] || a[XMAX] < b[XMIN] || a[YMIN] > b[YMAX] || a[YMAX] < b[YMIN])
        return 0;
    if (a[XMIN] < b[XMIN])
        a[XMIN] = b[XMIN];
    if (a[YMIN] < b[YMIN])
        a[YMIN] = b[YMIN];
    if (a[XMAX] > b[XMAX])
        a[XMAX] = b[XMAX];
    if (a[YMAX] > b[YMAX])
        a[YMAX] = b[YMAX];
    return 1;
}

int GXclippt(GRpoint *p, const double *rect) {
    if (p->x >= rect[XMIN] && p->x <= rect[XMAX] && p->y >= rect[YMIN] && p->y <= rect[YMAX])
        return 1;
    p->x = std::fmin(rect[XMAX], std::fmax(rect[XMIN], p->x));
    p->y = std::fmin(rect[YMAX], std::fmax(rect[YMIN], p->y));
    return 0;
}

int GXclip_poly(const GRpoint *points, int n, const double *rect, GXpolyFunction fn) {
    if (points == nullptr || n <= 0 || rect == nullptr)
        return 1;
    int capacity = n <= 256 ? 256 : 2 * n;
    PolyClipper c(rect, capacity);

    // Orientation from the top vertex (the leftmost among equals).
    int top = 0;
    for (int i = 1; i < n; i++)
        if (points[i].y > points[top].y || (points[i].y == points[top].y && points[i].x < points[top].x))
            top = i;
    const GRpoint &v = points[top];
    const GRpoint &prev = points[(top + n - 1) % n];
    const GRpoint &next = points[(top + 1) % n];
    double ax = prev.x - v.x, ay = prev.y - v.y;
    double bx = next.x - v.x, by = next.y - v.y;
    bool forward = ax * by - bx * ay > 0;

    Node *first = nullptr, *tail = nullptr;
    for (int i = 0; i < n; i++) {
        const GRpoint &p = points[forward ? i : n - 1 - i];
        Node *node = c.nodes.take();
        node->x = p.x;
        node->y = p.y;
        if (first == nullptr)
            first = node;
        else
            tail->next = node;
        tail = node;
    }
    tail->next = first;

    Piece *piece = c.pieces.take();
    piece->first = first;
    piece->count = n;
    piece->level = 0;

    Buffer<GRpoint, 256> out(capacity);
    int startEdge = 0;
    while (piece != nullptr) {
        for (int e = startEdge; e < 4; e++)
            c.clip(piece, e);
        if (piece->count != 0) {
            out.clear();
            Node *node = piece->first;
            for (int i = 0; i < piece->count; i++, node = node->next)
                out.push(GRpoint{node->x, node->y});
            if (fn != nullptr)
                fn(out.data(), piece->count);
        }
        piece = piece->next;
        if (piece != nullptr)
            startEdge = piece->level + 1;
    }
    return 1;
}

}  // extern "C"
