/* Rectangle lists (VUvl family): what remains of one rectangle once a list
 * of rectangles has been cut out of it, as a null-terminated array of
 * rectangles (double[4] x1, y1, x2, y2, inclusive integer bounds). Input
 * objects and graph formatters draw only the uncovered parts with it. */
#ifndef QN_RECTLIST_H
#define QN_RECTLIST_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* The pieces of rect that no rectangle of cuts covers, as a new list (the
 * caller frees it with VUvlDestroy); null or empty cuts give a copy of
 * rect alone; a null rect gives null. Not for two threads at once. */
QN_API double **VUvlCreate(const double *rect, double **cuts);
QN_API double **VUvlCopy(double **list);
QN_API void VUvlDestroy(double **list);
/* Calls fn for every node of a singly linked list whose nodes begin with
 * the pointer to the next node; the next pointer is read before fn. */
QN_API void VUvdtraverse(void *node, void (*fn)(void *node));

QN_END_DECLS

#endif
