/* The region tree: a fixed pool of disjoint tagged rectangles over one
 * rectangle, used by the window driver to remember which parts of a
 * window's backing bitmap changed since the last flush. Tagging splits a
 * new rectangle around the nodes it overlaps so that the nodes never
 * overlap; when the pool runs out the whole rectangle counts as tagged. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qn_grclip.h"
#include "qn_grregion.h"
#include "qn_memory.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

enum { XMIN = 0, YMIN = 1, XMAX = 2, YMAX = 3 };

struct Rect {
    double r[4];
};

int32_t area_of(const double *r) { return gr::trunc32((r[XMAX] - r[XMIN] + 1) * (r[YMAX] - r[YMIN] + 1)); }

void add_tagged(GXregion_tree *tree, int64_t delta) {
    int64_t sum = static_cast<int64_t>(tree->tagged) + delta;
    tree->tagged = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

void free_node(GXregion_tree *tree, int i) {
    add_tagged(tree, -static_cast<int64_t>(tree->nodes[i].area));
    tree->nodes[i].area = 0;
    if (tree->next_free == -1 || tree->next_free > i)
        tree->next_free = i;
}

void set_whole(GXregion_tree *tree) {
    tree->whole = 1;
    tree->tagged = tree->area;
}

// Stores q in the lowest free node; false when none is free.
bool take_node(GXregion_tree *tree, const Rect &q) {
    if (tree->next_free == -1)
        return false;
    int i = tree->next_free;
    while (i < tree->count && tree->nodes[i].area > 0)
        i++;
    if (i >= tree->count) {
        tree->next_free = -1;
        return false;
    }
    GXregion_node &node = tree->nodes[i];
    std::copy(q.r, q.r + 4, node.rect);
    node.area = area_of(q.r);
    add_tagged(tree, node.area);
    int next = i + 1;
    while (next < tree->count && tree->nodes[next].area > 0)
        next++;
    tree->next_free = next < tree->count ? next : -1;
    return true;
}

// Tags q (inside the tree's rectangle) from node index k on. Pending
// pieces wait on a stack in the order in which they are to be tagged, so
// each piece with all that it splits into is done before the next.
void tag(GXregion_tree *tree, const Rect &first) {
    struct Work {
        Rect q;
        int k;
    };
    std::vector<Work> pending{{first, 0}};
    while (!pending.empty() && !tree->whole) {
        Work w = pending.back();
        pending.pop_back();
        const double *q = w.q.r;
        int i = w.k;
        while (i < tree->count && tree->nodes[i].area <= 0)
            i++;
        if (i >= tree->count) {
            if (!take_node(tree, w.q))
                set_whole(tree);
            continue;
        }
        const double *n = tree->nodes[i].rect;
        if (n[XMIN] <= q[XMIN] && n[XMAX] >= q[XMAX] && n[YMIN] <= q[YMIN] && n[YMAX] >= q[YMAX])
            continue;  // already covered
        if (q[XMIN] <= n[XMIN] && q[XMAX] >= n[XMAX] && q[YMIN] <= n[YMIN] && q[YMAX] >= n[YMAX]) {
            free_node(tree, i);
            pending.push_back(Work{w.q, i + 1});
            continue;
        }
        if (!(n[XMAX] >= q[XMIN] && n[XMIN] <= q[XMAX] && n[YMAX] >= q[YMIN] && n[YMIN] <= q[YMAX])) {
            pending.push_back(Work{w.q, i + 1});
            continue;
        }
        // The parts of q outside the node: above, below, right, left. The
        // coordinate that a band replaced comes back truncated.
        Rect bands[4];
        int nbands = 0;
        Rect r = w.q;
        double *c = r.r;
        auto band = [&](double x0, double y0, double x1, double y1) {
            if (x0 <= x1 && y0 <= y1)
                bands[nbands++] = Rect{{x0, y0, x1, y1}};
        };
        if (c[YMIN] <= n[YMAX] && n[YMAX] < c[YMAX]) {
            band(c[XMIN], n[YMAX] + 1, c[XMAX], c[YMAX]);
            c[YMIN] = std::trunc(c[YMIN]);
            c[YMAX] = n[YMAX];
        }
        if (c[YMIN] < n[YMIN] && n[YMIN] <= c[YMAX]) {
            band(c[XMIN], c[YMIN], c[XMAX], n[YMIN] - 1);
            c[YMAX] = std::trunc(c[YMAX]);
            c[YMIN] = n[YMIN];
        }
        if (c[XMIN] <= n[XMAX] && n[XMAX] < c[XMAX]) {
            band(n[XMAX] + 1, c[YMIN], c[XMAX], c[YMAX]);
            c[XMIN] = std::trunc(c[XMIN]);
            c[XMAX] = n[XMAX];
        }
        if (c[XMIN] < n[XMIN] && n[XMIN] <= c[XMAX])
            band(c[XMIN], c[YMIN], n[XMIN] - 1, c[YMAX]);
        for (int b = nbands - 1; b >= 0; b--)
            pending.push_back(Work{bands[b], i + 1});
    }
}

}  // namespace

extern "C" {

GXregion_tree *GXtrcreate(const double *rect, int n) {
    if (rect == nullptr || n < 1)
        return nullptr;
    auto *tree = static_cast<GXregion_tree *>(VUmalloc(sizeof(GXregion_tree)));
    tree->area = area_of(rect);
    std::copy(rect, rect + 4, tree->rect);
    tree->tagged = 0;
    tree->whole = 0;
    tree->next_free = 0;
    tree->count = n;
    tree->nodes = static_cast<GXregion_node *>(VUmalloc(sizeof(GXregion_node) * static_cast<size_t>(n)));
    for (int i = 0; i < n; i++)
        tree->nodes[i] = GXregion_node{0, {0, 0, 0, 0}};
    return tree;
}

void GXtrdestroy(GXregion_tree *tree) {
    if (tree == nullptr)
        return;
    VUfree(tree->nodes);
    VUfree(tree);
}

void GXtrtag_subregion(GXregion_tree *tree, const double *rect) {
    if (tree == nullptr || rect == nullptr || tree->whole)
        return;
    Rect q{{rect[0], rect[1], rect[2], rect[3]}};
    if (!GXcliprect(q.r, tree->rect))
        return;
    try {
        tag(tree, q);
    } catch (...) {
        set_whole(tree);  // out of memory for the pending pieces: copy everything
    }
}

GXregion_tree *GXtrtag_all(GXregion_tree *tree) {
    if (tree == nullptr)
        return nullptr;
    GXtrclear_tags(tree);
    set_whole(tree);
    return tree;
}

void GXtrclear_tags(GXregion_tree *tree) {
    if (tree == nullptr)
        return;
    for (int i = 0; i < tree->count; i++)
        tree->nodes[i].area = 0;
    tree->tagged = 0;
    tree->whole = 0;
    tree->next_free = 0;
}

void GXtrtraverse(GXregion_tree *tree, GXtrFunction fn, void *context) {
    if (tree == nullptr || fn == nullptr)
        return;
    if (tree->whole) {
        fn(tree->rect, context);
        return;
    }
    for (int i = 0; i < tree->count; i++)
        if (tree->nodes[i].area > 0)
            fn(tree->nodes[i].rect, context);
}

void GXtrsort(GXregion_tree *tree, int order) {
    if (tree == nullptr || tree->whole)
        return;
    GXregion_node *nodes = tree->nodes;
    int n = tree->count;
    if (tree->next_free != -1) {
        int tagged = 0;
        for (int i = 0; i < n; i++)
            if (nodes[i].area > 0)
                nodes[tagged++] = nodes[i];
        for (int i = tagged; i < n; i++)
            nodes[i].area = 0;
        tree->next_free = tagged < n ? tagged : -1;
    }
    int sorted = tree->next_free == -1 ? n : tree->next_free;
    if (sorted < 2)
        return;
    if (order == GX_TR_BY_AREA) {
        std::stable_sort(nodes, nodes + sorted,
                         [](const GXregion_node &a, const GXregion_node &b) { return a.area > b.area; });
    } else if (order == GX_TR_TOP_DOWN) {
        std::stable_sort(nodes, nodes + sorted, [](const GXregion_node &a, const GXregion_node &b) {
            if (a.rect[YMAX] != b.rect[YMAX])
                return a.rect[YMAX] > b.rect[YMAX];
            return a.rect[XMIN] < b.rect[XMIN];
        });
    }
}

}  // extern "C"
