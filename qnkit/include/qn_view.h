/* The view record: the drawing of a view, its data source list, its update
 * settings and the links the runtime sets while it is shown; and the walker
 * over the chains of model records. */
#ifndef QN_VIEW_H
#define QN_VIEW_H

#include "qn_datarec.h"

QN_BEGIN_DECLS

/* A new view with the default settings, no drawing and no list. */
QN_API VIEW *MCview(void);
/* Releases the view when its reference count is below 1, else only marks
 * it for release; returns 1. */
QN_API int32_t MRview(VIEW *view);
/* A new view with copies of the drawing and the data side, the copy's
 * objects bound to the copy's variables. */
QN_API VIEW *MGviewclone(VIEW *view);
/* Releases the work deque of view cloning (library shutdown). */
QN_API void MGviewcleanup(void);

/* The check code of any model record (its second pointer-sized word). */
QN_API int32_t MGcheckf(void *record);
QN_API int32_t MGviewcheckf(VIEW *view);

/* ---- Fields ---- */
QN_API VOhandle MGviewdraw(VIEW *view);
QN_API DATASOURCELIST *MGviewdsl(VIEW *view);
QN_API int32_t MGviewiter(VIEW *view);
QN_API int32_t MGviewdelay(VIEW *view);
QN_API int32_t MGviewgrid_spacing(VIEW *view);
QN_API int32_t MGviewminor_tickspacing(VIEW *view);
QN_API int32_t MGviewmiddle_tickspacing(VIEW *view);
QN_API int32_t MGviewmajor_tickspacing(VIEW *view);
QN_API char *MGviewcomment(VIEW *view);
QN_API intptr_t MGviewparent(VIEW *view);
QN_API struct DRAWPORT *MGviewdrawport(VIEW *view);
QN_API VOhandle MGviewsd(VIEW *view);
QN_API int32_t MGviewisshared(VIEW *view);
QN_API int32_t MGviewversion(VIEW *view);
/* The first data source of the view's list (0 without a list). */
QN_API DATASOURCE *MGviewdsrc(VIEW *view);
/* The dynamics deque (0 when none); *version is set only when there is one. */
QN_API VOhandle MGviewdyndq(VIEW *view, int32_t *version);

/* Plain stores; each returns 1. */
QN_API int32_t MPviewchkf(VIEW *view);
QN_API int32_t MPviewiter(VIEW *view, int32_t count);
QN_API int32_t MPviewdelay(VIEW *view, int32_t delay);
QN_API int32_t MPviewgrid_spacing(VIEW *view, int32_t spacing);
QN_API int32_t MPviewminor_tickspacing(VIEW *view, int32_t spacing);
QN_API int32_t MPviewmiddle_tickspacing(VIEW *view, int32_t spacing);
QN_API int32_t MPviewmajor_tickspacing(VIEW *view, int32_t spacing);
QN_API int32_t MPviewparent(VIEW *view, intptr_t parent);
QN_API int32_t MPviewdrawport(VIEW *view, struct DRAWPORT *drawport);
QN_API int32_t MPviewsd(VIEW *view, VOhandle subdrawing);
QN_API int32_t MPviewisshared(VIEW *view, int32_t shared);
QN_API int32_t MPviewversion(VIEW *view, int32_t version);
/* Stores the list (no reference taken); a list given records the view as
 * its owner. Returns 1. */
QN_API int32_t MPviewdsl(VIEW *view, DATASOURCELIST *list);
/* Stores the source as the head of the view's list (the list's first-source
 * word, links untouched); 0 without a list. */
QN_API int32_t MPviewdsrc(VIEW *view, DATASOURCE *source);
/* Replaces the drawing, moving the view's reference and parent entry;
 * returns 1. */
QN_API int32_t MPviewdraw(VIEW *view, VOhandle drawing);
/* Frees the old comment and stores a copy of the text (null: none);
 * returns the copy. */
QN_API char *MPviewcomment(VIEW *view, const char *comment);
/* Stores the deque with a reference (releasing the old one) and the
 * version of the drawing's object deque; returns that version. */
QN_API int32_t MPviewdyndq(VIEW *view, VOhandle deque);
/* Dereferences the view's list and clears the field: 1 when there was
 * one, else 0. */
QN_API int32_t MRviewdsl(VIEW *view);

/* ---- Chains of model records ---- */
typedef intptr_t (*MtraverseFn)(void *record, intptr_t previous, void *data);
/* Calls fn on every record of the chain that starts at first, the next
 * link read before each call; returns the last result (0 for none). */
QN_API intptr_t Mtraverse(void *first, MtraverseFn fn, void *data);

QN_END_DECLS

#endif
