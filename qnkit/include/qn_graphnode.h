/* Graph nodes (type 31) and graph edges (type 30): a graph of labelled
 * nodes joined by directed or undirected edges inside a drawing. Neither
 * draws anything of its own; each may carry a geometry (any graphical
 * object that is not itself a node or an edge) to which it hands drawing,
 * bounds, hit tests and point access. Nodes hold an ordered list of edges
 * and edges their two end nodes; both carry a label, a visit counter and a
 * mark, which the traversal uses to walk a graph with cycles once. */
#ifndef QN_GRAPHNODE_H
#define QN_GRAPHNODE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* ---- Edges ---- */

/* Takes a reference on each non-zero handle; attr may be null. */
QN_API VOhandle VOedCreate(VOhandle node1, VOhandle node2, VOhandle geometry, const VOattr *attr);
QN_API int32_t VOedStatistic(int32_t which);
QN_API VOhandle VOedReference(VOhandle ed);
QN_API void VOedDereference(VOhandle ed);
QN_API int32_t VOedRefCount(VOhandle ed);
QN_API VOhandle VOedClone(VOhandle ed);
QN_API int32_t VOedValid(VOhandle h);
QN_API int32_t VOedSave(VOhandle ed, VOhandle stream);
QN_API VOhandle VOedRetrieve(VOhandle stream);
QN_API int32_t VOedTraverse(VOhandle ed, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOedAtGet(VOhandle ed, VOattr *attr);
QN_API int32_t VOedAtSet(VOhandle ed, const VOattr *attr);
QN_API VOhandle VOedPtGet(VOhandle ed, int32_t n);
QN_API void VOedPtSet(VOhandle ed, int32_t n, VOhandle pt);
QN_API void VOedBox(VOhandle ed, double *box, double *pixelBox);
QN_API int32_t VOedXfBox(VOhandle ed, VOhandle xf, double *box);
QN_API int32_t VOedXformBox(VOhandle ed, VOhandle xf, double *box);
QN_API int32_t VOedIntersect(VOhandle ed, VOhandle xf, const double *rect);
QN_API int32_t VOedEval(VOhandle ed, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOedGetSlotTable(VOhandle ed);
QN_API int32_t VOedSetSlotTable(VOhandle ed, VOhandle st);
QN_API VOhandle VOedDspEnv(VOhandle ed, const VOhandle *env);
/* n = 0: 2; 1 and 2: the nodes; else 0. */
QN_API VOhandle VOedGetNode(VOhandle ed, int32_t n);
/* Replaces node n (1 or 2); answers the previous one (already released). */
QN_API VOhandle VOedSetNode(VOhandle ed, int32_t n, VOhandle node);
QN_API VOhandle VOedGetGeometry(VOhandle ed);
QN_API VOhandle VOedSetGeometry(VOhandle ed, VOhandle geometry);
QN_API uint32_t VOedGetVisit(VOhandle ed);
QN_API uint32_t VOedSetVisit(VOhandle ed, uint32_t value);
QN_API void VOedClearVisit(void);
QN_API int32_t VOedGetMark(VOhandle ed);
QN_API int32_t VOedSetMark(VOhandle ed, int32_t on);
QN_API void VOedClearMark(void);

/* ---- Nodes ---- */

/* The non-zero edges given make the edge list, in order; attr may be null
 * (its pointer field, when set, points to the node's rectangle). */
QN_API VOhandle VOnoCreate(VOhandle edge1, VOhandle edge2, VOhandle geometry, const VOattr *attr);
QN_API int32_t VOnoStatistic(int32_t which);
QN_API VOhandle VOnoReference(VOhandle no);
QN_API void VOnoDereference(VOhandle no);
QN_API int32_t VOnoRefCount(VOhandle no);
QN_API VOhandle VOnoClone(VOhandle no);
QN_API int32_t VOnoValid(VOhandle h);
QN_API int32_t VOnoSave(VOhandle no, VOhandle stream);
QN_API VOhandle VOnoRetrieve(VOhandle stream);
QN_API int32_t VOnoTraverse(VOhandle no, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOnoAtGet(VOhandle no, VOattr *attr);
QN_API int32_t VOnoAtSet(VOhandle no, const VOattr *attr);
QN_API VOhandle VOnoPtGet(VOhandle no, int32_t n);
QN_API void VOnoPtSet(VOhandle no, int32_t n, VOhandle pt);
QN_API void VOnoBox(VOhandle no, double *box, double *pixelBox);
QN_API int32_t VOnoXfBox(VOhandle no, VOhandle xf, double *box);
QN_API int32_t VOnoXformBox(VOhandle no, VOhandle xf, double *box);
QN_API int32_t VOnoIntersect(VOhandle no, VOhandle xf, const double *rect);
QN_API int32_t VOnoEval(VOhandle no, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOnoGetSlotTable(VOhandle no);
QN_API int32_t VOnoSetSlotTable(VOhandle no, VOhandle st);
QN_API VOhandle VOnoDspEnv(VOhandle no, const VOhandle *env);
/* n = 0: the number of slots; 1..count: the edge in slot n; else 0. */
QN_API VOhandle VOnoGetEdge(VOhandle no, int32_t n);
/* Replaces the edge in slot n; answers the previous one (already released). */
QN_API VOhandle VOnoSetEdge(VOhandle no, int32_t n, VOhandle edge);
/* Inserts the edge before slot position + 1 (0 first, count last); answers
 * the edge, or 0 for a position outside 0..count. */
QN_API VOhandle VOnoAddEdge(VOhandle no, int32_t position, VOhandle edge);
/* Releases the edge in slot n and removes the slot. */
QN_API void VOnoDelEdge(VOhandle no, int32_t n);
QN_API VOhandle VOnoGetGeometry(VOhandle no);
QN_API VOhandle VOnoSetGeometry(VOhandle no, VOhandle geometry);
QN_API uint32_t VOnoGetVisit(VOhandle no);
QN_API uint32_t VOnoSetVisit(VOhandle no, uint32_t value);
QN_API void VOnoClearVisit(void);
QN_API uint32_t VOnoGetMark(VOhandle no);
QN_API uint32_t VOnoSetMark(VOhandle no, int32_t on);
QN_API void VOnoClearMark(void);

QN_END_DECLS

#endif
