/* The octree colour quantiser (VUot family): collects the colours of an
 * image in a path-compressed octree whose nodes come from a pool fixed at
 * creation (2n + 2 nodes), merges the most counted deepest nodes once more
 * than n colours are held, builds a colour table of the leaves and finds
 * the nearest table colour of any RGB value. Used by the pixel transforms
 * (vprect.cpp, pixtransform.cpp) and the image readers. */
#include <algorithm>
#include <cstring>

#include "qn_colortable.h"
#include "qn_memory.h"

namespace {

constexpr uint8_t kLevelMask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

// Component c's centre of its cube at level L (the component itself at 8).
int ot_centre(int c, int level) {
    if (level >= 8)
        return c;
    return (c & kLevelMask[level]) + (1 << (7 - level)) - 1;
}

int ot_child(const VUotNode *n, int r, int g, int b) {
    return 4 * (r > n->red) + 2 * (g > n->green) + (b > n->blue);
}

bool ot_inside(const VUotNode *n, int r, int g, int b) {
    if (n->level >= 8)
        return n->red == r && n->green == g && n->blue == b;
    int s = 1 << (7 - n->level);
    int d[3] = {n->red - r, n->green - g, n->blue - b};
    for (int v : d)
        if (v < -s || v >= s)
            return false;
    return true;
}

void ot_count(VUotNode *n, int r, int g, int b) {
    n->count++;
    n->sum_red += r;
    n->sum_green += g;
    n->sum_blue += b;
}

// Pops a node off the free stack, cleared; null when the pool is used up.
VUotNode *ot_take(VUoctree *t) {
    if (t->top <= 0)
        return nullptr;
    VUotNode *n = t->stack[--t->top];
    n->count = n->sum_red = n->sum_green = n->sum_blue = 0;
    n->leaf = 0;
    n->index = 0;
    std::memset(n->child, 0, sizeof n->child);
    return n;
}

void ot_release(VUoctree *t, VUotNode *n) {
    if (n->leaf)
        t->leaves--;
    n->level = VUOT_FREE_LEVEL;
    n->leaf = 0;
    t->stack[t->top++] = n;
}

// Frees a node and everything below it.
void ot_release_tree(VUoctree *t, VUotNode *n) {
    for (VUotNode *&c : n->child)
        if (c != nullptr) {
            ot_release_tree(t, c);
            c = nullptr;
        }
    ot_release(t, n);
}

// A new leaf for (r, g, b) at the current leaf level. Before any reduction
// it takes the next colour index (or the preset one); null when the pool
// is used up.
VUotNode *ot_new_leaf(VUoctree *t, int r, int g, int b, int preset) {
    VUotNode *n = ot_take(t);
    if (n == nullptr)
        return nullptr;
    n->level = t->leaf_level;
    n->leaf = 1;
    n->count = 1;
    n->sum_red = r;
    n->sum_green = g;
    n->sum_blue = b;
    if (preset >= 0) {
        n->index = static_cast<uint8_t>(preset);
    } else if (!t->reduced) {
        n->index = static_cast<uint8_t>(t->next_index);
        t->next_index++;
    }
    t->leaves++;
    n->red = static_cast<uint8_t>(ot_centre(r, n->level));
    n->green = static_cast<uint8_t>(ot_centre(g, n->level));
    n->blue = static_cast<uint8_t>(ot_centre(b, n->level));
    return n;
}

// Replaces node e (held in *slot) by a node that holds both e and the
// colour; returns the index the colour gets.
int ot_split(VUoctree *t, VUotNode **slot, int r, int g, int b, int preset) {
    VUotNode *e = *slot;
    int level = 7;
    while (level > 0 && (((e->red ^ r) & kLevelMask[level]) != 0 || ((e->green ^ g) & kLevelMask[level]) != 0 ||
                         ((e->blue ^ b) & kLevelMask[level]) != 0))
        level--;
    VUotNode *n = ot_take(t);
    if (n == nullptr) {  // no room: the colour is counted at e
        ot_count(e, r, g, b);
        return e->index;
    }
    int index;
    if (level < t->leaf_level) {
        VUotNode *leaf = ot_new_leaf(t, r, g, b, preset);
        if (leaf == nullptr) {
            ot_release(t, n);
            ot_count(e, r, g, b);
            return e->index;
        }
        n->level = level;
        n->red = static_cast<uint8_t>(ot_centre(e->red, level));
        n->green = static_cast<uint8_t>(ot_centre(e->green, level));
        n->blue = static_cast<uint8_t>(ot_centre(e->blue, level));
        n->child[ot_child(n, e->red, e->green, e->blue)] = e;
        n->child[ot_child(n, r, g, b)] = leaf;
        index = leaf->index;
    } else {
        // Both fall into one cube at the leaf level: a merged leaf, keeping
        // e's index.
        n->level = t->leaf_level;
        n->leaf = 1;
        n->index = e->index;
        n->red = static_cast<uint8_t>(ot_centre(e->red, n->level));
        n->green = static_cast<uint8_t>(ot_centre(e->green, n->level));
        n->blue = static_cast<uint8_t>(ot_centre(e->blue, n->level));
        t->leaves++;
        index = n->index;
    }
    n->count = e->count + 1;
    n->sum_red = e->sum_red + r;
    n->sum_green = e->sum_green + g;
    n->sum_blue = e->sum_blue + b;
    if (n->leaf)
        ot_release_tree(t, e);
    *slot = n;
    return index;
}

// One reduction: the most counted node of the deepest reducible level
// becomes a leaf. Returns false when nothing is left to reduce.
bool ot_reduce(VUoctree *t) {
    if (t->reducible_count == 0) {
        int target = -1;
        for (int i = 0; i < t->node_count; i++) {
            const VUotNode &n = t->pool[i];
            if (n.level != VUOT_FREE_LEVEL && !n.leaf && n.level < t->leaf_level && n.level > target)
                target = n.level;
        }
        if (target < 0)
            return false;
        t->leaf_level = target;
        for (int i = 0; i < t->node_count && t->reducible_count < t->max_colors; i++) {
            VUotNode &n = t->pool[i];
            if (n.level == target && !n.leaf)
                t->reducible[t->reducible_count++] = &n;
        }
    }
    // Counts grow between reductions: the order is taken afresh each time.
    std::stable_sort(t->reducible, t->reducible + t->reducible_count,
                     [](const VUotNode *a, const VUotNode *b) { return a->count < b->count; });
    while (t->reducible_count > 0) {
        VUotNode *n = t->reducible[--t->reducible_count];
        if (n->level == VUOT_FREE_LEVEL || n->leaf)  // gone since it was listed
            continue;
        for (VUotNode *&c : n->child)
            if (c != nullptr) {
                ot_release_tree(t, c);
                c = nullptr;
            }
        n->leaf = 1;
        t->leaves++;
        t->reduced = 1;
        return true;
    }
    return true;
}

int ot_add(VUoctree *t, int r, int g, int b, int preset, int *out) {
    if (t == nullptr)
        return 0;
    r &= 0xFF;
    g &= 0xFF;
    b &= 0xFF;
    t->built = 0;
    // An add takes at most two nodes; make room when the pool runs short
    // (only possible when reductions could not keep up).
    for (int guard = 0; t->top < 2 && guard < t->node_count + 16 && ot_reduce(t); guard++) {
    }
    VUotNode **slot = &t->root;
    int index = 0;
    for (;;) {
        VUotNode *n = *slot;
        if (n->leaf) {
            if (n->red == r && n->green == g && n->blue == b) {
                ot_count(n, r, g, b);
                index = n->index;
            } else {
                index = ot_split(t, slot, r, g, b, preset);
            }
            break;
        }
        if (n->level >= t->leaf_level) {
            ot_count(n, r, g, b);
            index = n->index;
            break;
        }
        if (!ot_inside(n, r, g, b)) {
            index = ot_split(t, slot, r, g, b, preset);
            break;
        }
        ot_count(n, r, g, b);
        VUotNode **next = &n->child[ot_child(n, r, g, b)];
        if (*next == nullptr) {
            VUotNode *leaf = ot_new_leaf(t, r, g, b, preset);
            index = leaf ? leaf->index : n->index;
            if (leaf)
                *next = leaf;
            break;
        }
        slot = next;
    }
    if (t->leaves > t->max_colors)
        ot_reduce(t);
    if (out)
        *out = index;
    return t->reduced ? 0 : 1;
}

void ot_build(VUoctree *t, VUotNode *n, GRcolor_table *table) {
    if (n->leaf) {
        if (t->reduced && !t->built)
            n->index = static_cast<uint8_t>(table->count);
        table->count++;
        int c = n->count ? n->count : 1;
        table->entry[n->index] = {static_cast<uint8_t>(n->sum_blue / c), static_cast<uint8_t>(n->sum_green / c),
                                  static_cast<uint8_t>(n->sum_red / c), 0};
        return;
    }
    for (VUotNode *c : n->child)
        if (c != nullptr)
            ot_build(t, c, table);
}

// The leaf below n nearest to the colour (squared distance to the stored
// colour); bound and best carry the search.
void ot_nearest(const VUotNode *n, int r, int g, int b, uint64_t &bound, const VUotNode *&best) {
    if (n->leaf) {
        int64_t dr = n->red - r, dg = n->green - g, db = n->blue - b;
        uint64_t d = static_cast<uint64_t>(dr * dr);
        if (d > bound)
            return;
        d += static_cast<uint64_t>(dg * dg);
        if (d > bound)
            return;
        d += static_cast<uint64_t>(db * db);
        if (d < bound) {
            bound = d;
            best = n;
        }
        return;
    }
    for (const VUotNode *c : n->child)
        if (c != nullptr)
            ot_nearest(c, r, g, b, bound, best);
}

}  // namespace

extern "C" {

VUoctree *VUotCreate(int n)
{
    if (n < 1)
        n = 1;
    auto *t = static_cast<VUoctree *>(VUmalloc(sizeof(VUoctree)));
    std::memset(t, 0, sizeof *t);
    std::memcpy(t->tag, "VI8tree", 8);
    t->max_colors = n;
    t->node_count = 2 * n + 2;
    t->pool = static_cast<VUotNode *>(VUmalloc(sizeof(VUotNode) * static_cast<size_t>(t->node_count)));
    std::memset(t->pool, 0, sizeof(VUotNode) * static_cast<size_t>(t->node_count));
    t->stack = static_cast<VUotNode **>(VUmalloc(sizeof(VUotNode *) * static_cast<size_t>(t->node_count)));
    // Pushed from the last node down, so nodes are taken in pool order.
    for (int i = t->node_count - 1; i >= 0; i--) {
        t->pool[i].level = VUOT_FREE_LEVEL;
        t->stack[t->top++] = &t->pool[i];
    }
    t->reducible = static_cast<VUotNode **>(VUmalloc(sizeof(VUotNode *) * static_cast<size_t>(n)));
    t->leaf_level = 8;
    t->root = ot_take(t);
    t->root->red = t->root->green = t->root->blue = 127;
    t->root->level = 0;
    return t;
}

void VUotFree(VUoctree *t)
{
    if (t == nullptr)
        return;
    t->tag[0] = ' ';
    VUfree(t->pool);
    VUfree(t->stack);
    VUfree(t->reducible);
    VUfree(t);
}

int VUotAdd(VUoctree *t, int red, int green, int blue, int *index)
{
    return ot_add(t, red, green, blue, -1, index);
}

int VUotAddIndexed(VUoctree *t, int red, int green, int blue, int index)
{
    return ot_add(t, red, green, blue, index & 0xFF, nullptr);
}

/* The tree's colours into table (count = number of leaves); after a
 * reduction the leaves are numbered in depth-first order first. */
int VUotGetClut(VUoctree *t, GRcolor_table *table)
{
    if (t == nullptr || table == nullptr || t->max_colors > 256)
        return 0;
    table->count = 0;
    ot_build(t, t->root, table);
    t->built = 1;
    return 1;
}

int VUotFindColor(VUoctree *t, int red, int green, int blue, int *index)
{
    if (t == nullptr)
        return 0;
    if (!t->built) {
        GRcolor_table scratch;
        VUotGetClut(t, &scratch);
    }
    const VUotNode *n = t->root;
    for (;;) {
        if (n->leaf) {
            if (index)
                *index = n->index;
            return 1;
        }
        const VUotNode *c = n->child[ot_child(n, red, green, blue)];
        if (c == nullptr)
            break;
        n = c;
    }
    uint64_t bound = uint64_t{1} << 31;
    const VUotNode *best = nullptr;
    ot_nearest(n, red, green, blue, bound, best);
    if (index)
        *index = best ? best->index : 0;
    return 0;
}

}  // extern "C"
