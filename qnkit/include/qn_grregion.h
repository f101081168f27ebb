/* The region tree (GXtr family): which parts of a rectangle have changed,
 * kept as a bounded set of disjoint tagged subrectangles in pixel
 * coordinates. The window driver keeps one per window over its client
 * area, with as many nodes as its dirty-region limit:
 *
 *   tree = GXtrcreate(client, limit);          on open and after a resize
 *   GXtrtag_subregion(tree, touched);          after every drawing operation
 *   GXtrsort(tree, 'r');                       at a flush: top-down order
 *   GXtrtraverse(tree, copy_to_window, ctx);   copies each dirty rectangle
 *   GXtrclear_tags(tree);
 *   GXtrdestroy(tree);                         on close or before a resize
 *
 * Tagging never allocates. When more disjoint pieces are tagged than the
 * tree has nodes, the whole rectangle counts as tagged, and a traversal
 * then hands out the whole rectangle once. Rectangles are four doubles
 * xmin, ymin, xmax, ymax with inclusive bounds; the area of a rectangle is
 * (xmax - xmin + 1) x (ymax - ymin + 1), truncated. */
#ifndef QN_GRREGION_H
#define QN_GRREGION_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* A node: free when its area is 0, tagged when above 0. */
typedef struct GXregion_node {
    int32_t area;
    double rect[4];
} GXregion_node;

/* The tree record. Tagged nodes never overlap each other. */
typedef struct GXregion_tree {
    int32_t area;         /* area of the tree's rectangle */
    double rect[4];       /* the tree's rectangle */
    int32_t tagged;       /* sum of the tagged nodes' areas, or area when whole */
    int32_t whole;        /* 1: the whole rectangle counts as tagged */
    int32_t next_free;    /* lowest node index that may be free, -1 when none is */
    int32_t count;        /* number of nodes, fixed at creation */
    GXregion_node *nodes; /* the node pool */
} GXregion_tree;

/* Sort orders of GXtrsort. */
#define GX_TR_BY_AREA 'd' /* largest area first */
#define GX_TR_TOP_DOWN 'r' /* largest ymax first, then smallest xmin */

/* A new tree over rect with n nodes, nothing tagged; null for a null rect
 * or n below 1. */
QN_API GXregion_tree *GXtrcreate(const double *rect, int n);
/* Frees the tree; null is ignored. */
QN_API void GXtrdestroy(GXregion_tree *tree);
/* Tags the part of rect inside the tree's rectangle that no tagged node
 * covers yet (tagged nodes lying inside rect give way to it). Nothing when
 * they do not overlap, for a null argument, or once the whole rectangle
 * counts as tagged. */
QN_API void GXtrtag_subregion(GXregion_tree *tree, const double *rect);
/* Makes the whole rectangle count as tagged; returns tree. */
QN_API GXregion_tree *GXtrtag_all(GXregion_tree *tree);
/* Frees every node: nothing tagged. */
QN_API void GXtrclear_tags(GXregion_tree *tree);

/* Called with a rectangle (valid during the call) and the context. */
typedef void (*GXtrFunction)(const double *rect, void *context);
/* fn(the tree's rectangle) once when the whole rectangle is tagged, else
 * fn(node rectangle) for every tagged node in pool order. */
QN_API void GXtrtraverse(GXregion_tree *tree, GXtrFunction fn, void *context);
/* Packs the tagged nodes to the front of the pool and sorts them by order
 * (GX_TR_BY_AREA, GX_TR_TOP_DOWN; any other order only packs). Nothing
 * when the whole rectangle is tagged. */
QN_API void GXtrsort(GXregion_tree *tree, int order);

QN_END_DECLS

#endif
