/* Colour tables and quantisers (VU family): colour words between device
 * indexes and RGB, nearest-colour mapping between colour tables, median-cut
 * reduction and hue sorting of tables, and the octree colour quantiser that
 * collects an image's colours, reduces them and finds the nearest one. */
#ifndef QN_COLORTABLE_H
#define QN_COLORTABLE_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

/* ---- Colour words: byte 3 non-zero = RGB (red, green, blue in bytes 2, 1,
 * 0), byte 3 zero = a colour index ---- */
QN_API void VUclrindex(int32_t *word);
QN_API void VUclrrgb(int32_t *word);

/* ---- Colour tables (count 1 .. 256) ---- */
/* map: 257 words, the count of a, then per colour of a the index of the
 * nearest colour of b. */
QN_API void VUctTransform(const GRcolor_table *a, const GRcolor_table *b, int32_t *map);
QN_API int VUctRGBtoIndex(const GRcolor_table *table, int red, int green, int blue, int *index);
/* colours: n entries (blue, green, red, ignored); weights: n ints or null. */
QN_API int VUctQuantColors(const GRcolor_entry *colors, const int32_t *weights, int n, int maxc,
                           GRcolor_table *out);
/* tables: null-terminated list. */
QN_API int VUctBestColors(GRcolor_table **tables, int maxc, GRcolor_table *out);
QN_API void VUctSort(GRcolor_table *table);

/* ---- The octree quantiser ---- */
enum { VUOT_FREE_LEVEL = 100 };

typedef struct VUotNode {
    uint8_t red;      /* centre of the node's cube; the colour itself at level 8 */
    uint8_t green;
    uint8_t blue;
    uint8_t index;    /* colour index of a leaf */
    uint8_t leaf;
    int32_t level;    /* 0 .. 8, VUOT_FREE_LEVEL for a free node */
    int32_t count;    /* colours counted at this node */
    int32_t sum_red;
    int32_t sum_green;
    int32_t sum_blue;
    struct VUotNode *child[8];
} VUotNode;

typedef struct VUoctree {
    char tag[8];              /* "VI8tree"; first character blanked when freed */
    VUotNode *root;
    int32_t leaves;           /* colours the tree holds */
    int32_t max_colors;       /* n */
    int32_t next_index;
    uint8_t reduced;          /* two or more colours merged by a reduction */
    uint8_t built;            /* the table is built */
    int32_t node_count;       /* 2n + 2 */
    VUotNode *pool;
    VUotNode **stack;         /* free nodes */
    int32_t top;              /* free nodes on the stack */
    int32_t leaf_level;       /* current leaf level, 8 at creation */
    VUotNode **reducible;     /* room for n nodes */
    int32_t reducible_count;
} VUoctree;

QN_API VUoctree *VUotCreate(int n);
QN_API void VUotFree(VUoctree *tree);
/* 1 while no reduction has happened (the index is final), else 0. */
QN_API int VUotAdd(VUoctree *tree, int red, int green, int blue, int *index);
QN_API int VUotAddIndexed(VUoctree *tree, int red, int green, int blue, int index);
QN_API int VUotGetClut(VUoctree *tree, GRcolor_table *table);
/* 1 when the colour's own leaf was reached, 0 when the nearest was searched. */
QN_API int VUotFindColor(VUoctree *tree, int red, int green, int blue, int *index);

QN_END_DECLS

#endif
