/* Rectangle lists: the recursive cut of one rectangle by a list of others
 * into a scratch list that the library keeps and reuses, copied out for
 * the caller. */
#include <vector>
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_rectlist.h"

namespace {

struct Rect {
    double r[4];
};

/* The scratch list, reused from its start by every cut. */
std::vector<Rect> scratch;

// Takes the strips of r outside the first cut off in the order right, left, top, bottom and
// recurses on them with the remaining cuts; what is left inside the cut is dropped. Edges are
// inclusive, so a strip starts one unit beyond the cut: 0,0,10,10 cut by 3,3,6,6 leaves 7,0,10,10,
// then 0,0,2,10, then 3,7,6,10 and 3,0,6,2. r is overwritten on the way, and the cut must come
// with its low corner first.
void vl_cut(double *r, double **cuts)
{
    if (!cuts || !*cuts) {
        scratch.push_back(Rect{{r[0], r[1], r[2], r[3]}});
        return;
    }
    VOgVpSort(r);
    const double *c = *cuts;
    double **rest = cuts + 1;
    if (r[0] > c[2]) {
        vl_cut(r, rest);
        return;
    }
    if (r[2] > c[2]) {
        double piece[4] = {c[2] + 1, r[1], r[2], r[3]};
        vl_cut(piece, rest);
        r[2] = c[2];
    }
    if (r[2] < c[0]) {
        vl_cut(r, rest);
        return;
    }
    if (r[0] < c[0]) {
        double piece[4] = {r[0], r[1], c[0] - 1, r[3]};
        vl_cut(piece, rest);
        r[0] = c[0];
    }
    if (r[1] > c[3]) {
        vl_cut(r, rest);
        return;
    }
    if (r[3] > c[3]) {
        double piece[4] = {r[0], c[3] + 1, r[2], r[3]};
        vl_cut(piece, rest);
        r[3] = c[3];
    }
    if (r[3] < c[1]) {
        vl_cut(r, rest);
        return;
    }
    if (r[1] < c[1]) {
        double piece[4] = {r[0], r[1], r[2], c[1] - 1};
        vl_cut(piece, rest);
    }
}

double **vl_make(size_t n)
{
    // One slot more than n, and all of them null, so the list is terminated from the start.
    double **list = static_cast<double **>(VUmalloc(sizeof(double *) * (n + 1)));
    for (size_t i = 0; i <= n; i++)
        list[i] = nullptr;
    return list;
}

double *vl_rect(const double *r)
{
    double *copy = static_cast<double *>(VUmalloc(sizeof(double) * 4));
    for (int i = 0; i < 4; i++)
        copy[i] = r[i];
    return copy;
}

} // namespace

QN_BEGIN_DECLS

double **VUvlCreate(const double *rect, double **cuts)
{
    if (!rect)
        return nullptr;
    scratch.clear();
    double r[4] = {rect[0], rect[1], rect[2], rect[3]};
    vl_cut(r, cuts);
    // A rectangle that the cuts cover completely gives a list with just the terminator, not a null
    // pointer.
    double **list = vl_make(scratch.size());
    for (size_t i = 0; i < scratch.size(); i++)
        list[i] = vl_rect(scratch[i].r);
    return list;
}

double **VUvlCopy(double **list)
{
    if (!list)
        return nullptr;
    size_t n = 0;
    while (list[n])
        n++;
    double **copy = vl_make(n);
    for (size_t i = 0; i < n; i++)
        copy[i] = vl_rect(list[i]);
    return copy;
}

void VUvlDestroy(double **list)
{
    if (!list)
        return;
    for (double **e = list; *e; e++)
        VUfree(*e);
    VUfree(list);
}

void VUvdtraverse(void *node, void (*fn)(void *node))
{
    while (node) {
        // The link is the first word of the node and is read before fn runs, so fn may free the
        // node.
        void *next = *static_cast<void **>(node);
        if (fn)
            fn(node);
        node = next;
    }
}

QN_END_DECLS
