/* The public view functions: create, copy, load and save views (files,
 * memory blocks, caller streams), count their holders, reach the drawing
 * and the data side, keep the list of objects an update pass evaluates,
 * and merge or share data sources between views. */
#ifndef QN_VIEWAPI_H
#define QN_VIEWAPI_H

#include "qn_types.h"
#include "qn_datarec.h"
#include "qn_dsapi.h"

QN_BEGIN_DECLS

/* ---- Creation and copying ---- */
/* A new view with a new empty data source list and a new empty drawing. */
QN_API VIEW *TviCreate(void);
/* A new view with a new empty list showing the drawing (referenced). */
QN_API VIEW *TviCreateFromDrawing(VOhandle drawing);
/* A deep copy whose objects are bound to the copy's variables. */
QN_API VIEW *TviClone(VIEW *view);

/* ---- Loading: the view read, or null ---- */
/* A view file; a null name takes the file named by QNVIEW. */
QN_API VIEW *TviLoad(const char *file);
/* A view saved into memory (size bytes at buffer). */
QN_API VIEW *TviMemLoad(void *buffer, int32_t size);
/* The next view of the caller's reading stream (left open). */
QN_API VIEW *TviStreamLoad(VOhandle sm);
/* Whatever record the file holds (a view, a list, a source, a variable):
 * tell it by its check code. */
QN_API void *TviFileLoad(const char *file);

/* ---- Saving: 1 on success, 0 on failure ---- */
QN_API int32_t TviSave(VIEW *view, const char *file);
QN_API int32_t TviASCIISave(VIEW *view, const char *file);
/* The text form of an older release (internal version 25, 28, 29, 130). */
QN_API int32_t TviSaveBack(VIEW *view, const char *file, int32_t version);
/* A new memory block (the caller frees it with VUfree) and its size. */
QN_API int32_t TviMemSave(VIEW *view, void **buffer, int32_t *size);
QN_API int32_t TviASCIIMemSave(VIEW *view, void **buffer, int32_t *size);
/* The caller's open writing stream. */
QN_API int32_t TviStreamSave(VIEW *view, VOhandle sm);
/* A file stream of the given access ('w' binary, 'W' text). */
QN_API int32_t TviFileSave(VIEW *view, const char *file, int32_t mode);

/* ---- Holders ---- */
QN_API VIEW *TviReference(VIEW *view);
/* Takes one holder away, never frees; returns 1. */
QN_API int32_t TviDereference(VIEW *view);
QN_API int32_t TviRefCount(VIEW *view);
QN_API int32_t TviDestroyRequested(VIEW *view);
/* Frees the view when nobody holds it, else marks it; returns 1. */
QN_API int32_t TviDestroy(VIEW *view);
/* 1 for a live view, else 0 (never a message). */
QN_API int32_t TviValid(VIEW *view);

/* ---- Access ---- */
QN_API VOhandle TviGetDrawing(VIEW *view);
/* Shows the drawing; returns the previous one (released by the view). */
QN_API VOhandle TviPutDrawing(VIEW *view, VOhandle drawing);
QN_API DATASOURCELIST *TviGetDataSourceList(VIEW *view);
/* Gives the view the list; returns the previous one, not released (it
 * no longer names the view as its owner). */
QN_API DATASOURCELIST *TviPutDataSourceList(VIEW *view, DATASOURCELIST *list);
QN_API intptr_t TviGetParent(VIEW *view);
QN_API struct DRAWPORT *TviGetDrawport(VIEW *view);
QN_API char *TviGetComment(VIEW *view);
/* Stores a copy of the text; returns the copy. */
QN_API char *TviPutComment(VIEW *view, const char *comment);
QN_API int32_t TviGetVersion(VIEW *view);
QN_API int32_t TviGetGridSpacing(VIEW *view);
/* Negative values are ignored; returns the grid spacing now in force. */
QN_API int32_t TviPutGridSpacing(VIEW *view, int32_t spacing);
QN_API int32_t TviGetMinorTickSpacing(VIEW *view);
QN_API int32_t TviGetMiddleTickSpacing(VIEW *view);
QN_API int32_t TviGetMajorTickSpacing(VIEW *view);
/* Store any value; return it. */
QN_API int32_t TviPutMinorTickSpacing(VIEW *view, int32_t spacing);
QN_API int32_t TviPutMiddleTickSpacing(VIEW *view, int32_t spacing);
QN_API int32_t TviPutMajorTickSpacing(VIEW *view, int32_t spacing);
/* The first variable of that name in a source of that name, searched as
 * TviForEachVar; 0 when none. */
QN_API DSVAR *TviGetNamedDsVar(VIEW *view, const char *source, const char *variable);

/* ---- Drawing contents ---- */
/* Adds the drawing's objects (with their names) on top of the view's
 * drawing; the number added. */
QN_API int32_t TviMergeDrawing(VIEW *view, VOhandle drawing);
/* Removes the drawing's objects from the view's drawing (all of them for
 * the view's own drawing); the number removed. */
QN_API int32_t TviExciseDrawing(VIEW *view, VOhandle drawing);

/* ---- Data: the view's sources and those of its dynamic sub-drawings ---- */
QN_API int32_t TviOpenData(VIEW *view);
QN_API int32_t TviReadData(VIEW *view);
QN_API int32_t TviCloseData(VIEW *view);
/* The first non-zero answer of fn, else 0. */
QN_API int32_t TviForEachDataSource(VIEW *view, TdlDsFn fn, void *data);
QN_API int32_t TviForEachVar(VIEW *view, TdlVarFn fn, void *data);

/* ---- Dynamics ---- */
/* The deque of the objects an update pass evaluates, rebuilt when forced
 * or when the drawing changed since it was built. */
QN_API VOhandle TviUpdateDynDq(VIEW *view, int32_t force);
/* 1 when old-style dynamics (threshold tables, variable fore colours)
 * sit directly in the drawing. */
QN_API int32_t TviTestDynamics(VIEW *view);
/* Turns old-style dynamics into dynamic objects; returns 0. */
QN_API int32_t TviConvertDynamics(VIEW *view);

/* ---- Merging and sharing data sources ----
 * Modes: 2 same structure (equal variables in the same order), 3 superset
 * (each variable of b has an equal one in a), 4 same name only. */
QN_API int32_t TdsCompareDs(DATASOURCE *a, DATASOURCE *b, int32_t mode);
/* Moves the users of b's variables to a's when b equals a; 1 when done. */
QN_API int32_t TdsMerge(DATASOURCE *a, DATASOURCE *b, int32_t mode);
/* 1 when at least one source of the view was moved into the list. */
QN_API int32_t TviMergeAddDataSources(VIEW *view, DATASOURCELIST *list, int32_t mode);
/* A new list of the view's sources that had no equal in the list, or 0. */
QN_API DATASOURCELIST *TviMergeDataSources(VIEW *view, DATASOURCELIST *list, int32_t mode);
/* Makes the view use the list, moving its sources and variables in;
 * returns the list (null list: the view's own, unchanged). */
QN_API DATASOURCELIST *TviShareDataSources(VIEW *view, DATASOURCELIST *list, int32_t force);

QN_END_DECLS

#endif
