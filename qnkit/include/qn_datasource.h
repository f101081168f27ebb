/* Data source lists, data sources and their variables: constructors,
 * accessors, releasers with their refusals for bound data, the buffer and
 * resize rules of a variable, the function-call slots of function data
 * sources, and graphs and descriptors made bound to a variable. */
#ifndef QN_DATASOURCE_H
#define QN_DATASOURCE_H

#include <stdio.h>
#include "qn_datarec.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* The view whose data side the library's own helpers use by default. */
QN_API extern VIEW *M_view;

/* ---- Data source lists ---- */
/* A new empty list, reference count 1, no view. */
QN_API DATASOURCELIST *MCdsl(void);
QN_API DATASOURCE *MGdsldatsrc(DATASOURCELIST *list);
QN_API int32_t MPdsldatsrc(DATASOURCELIST *list, DATASOURCE *first);
QN_API int32_t MGdslcheckf(DATASOURCELIST *list);
QN_API int32_t MPdslcheckf(DATASOURCELIST *list);
QN_API int32_t MGdslrefcount(DATASOURCELIST *list);
QN_API int32_t MPdslsetrefcount(DATASOURCELIST *list, int32_t count);
/* Adds one reference; returns the new count. */
QN_API int32_t MPdslreference(DATASOURCELIST *list);
QN_API VIEW *MGdslview(DATASOURCELIST *list);
/* Drops one reference: the new count while 1 or more; below 1 the list is
 * released with its sources (0), or -1 when a source is still bound. */
QN_API int32_t MPdsldereference(DATASOURCELIST *list);
/* Moves the source to the end of the list (no check, calls untouched). */
QN_API void MTdsldatsrc(DATASOURCELIST *list, DATASOURCE *source);
QN_API int32_t MGdslprint(DATASOURCELIST *list);

/* ---- Data sources ---- */
/* A new data source of the type, appended to the view's list (made when
 * the view has none), or free-standing for a null view. */
QN_API DATASOURCE *MCdsrcTyped(VIEW *view, int32_t type);
QN_API DATASOURCE *MCdsrc(VIEW *view);
/* A function data source running the named function set, or 0. */
QN_API DATASOURCE *MCdsrcFds(VIEW *view, const char *set);
/* Releases the source with its variables: 1, or 0 (with a warning) when a
 * variable is bound or the set's destroy function fails. */
QN_API int32_t MRdsrc(DATASOURCE *source);
/* Releases every function call, private data and local datum of the
 * source and its variables; returns 1. */
QN_API int32_t MRdsrcfcns(DATASOURCE *source);

QN_API DATASOURCE *MGdsrcnext(DATASOURCE *source);
QN_API int32_t MPdsrcnext(DATASOURCE *source, DATASOURCE *next);
QN_API int32_t MGdsrccheckf(DATASOURCE *source);
QN_API int32_t MPdsrcchkf(DATASOURCE *source);
QN_API int32_t MGdsrctype(DATASOURCE *source);
QN_API int32_t MPdsrctype(DATASOURCE *source, int32_t type);
QN_API int32_t MGdsrcformat(DATASOURCE *source);
QN_API int32_t MPdsrcformat(DATASOURCE *source, int32_t format);
QN_API char *MGdsrcname(DATASOURCE *source);
/* Frees the old name and stores a copy; returns the copy. */
QN_API char *MPdsrcname(DATASOURCE *source, const char *name);
QN_API int32_t MGdsrcisdfltname(DATASOURCE *source);
QN_API int32_t MPdsrcisdfltname(DATASOURCE *source, int32_t flag);
QN_API int32_t MGdsrcisdfltfcns(DATASOURCE *source);
QN_API int32_t MPdsrcisdfltfcns(DATASOURCE *source, int32_t flag);
QN_API FILE *MGdsrcinfile(DATASOURCE *source);
QN_API int32_t MPdsrcinfile(DATASOURCE *source, FILE *stream);
QN_API int32_t MGdsrciterchar(DATASOURCE *source);
QN_API int32_t MGdsrcvarchar(DATASOURCE *source);
QN_API int32_t MGdsrcelemchar(DATASOURCE *source);
QN_API int32_t MPdsrciterchar(DATASOURCE *source, int32_t c);
QN_API int32_t MPdsrcvarchar(DATASOURCE *source, int32_t c);
QN_API int32_t MPdsrcelemchar(DATASOURCE *source, int32_t c);
QN_API int32_t MGdsrcfilestate(DATASOURCE *source);
QN_API int32_t MPdsrcfilestate(DATASOURCE *source, int32_t state);
QN_API DSVAR *MGdsrcvds(DATASOURCE *source);
QN_API int32_t MPdsrcvds(DATASOURCE *source, DSVAR *first);
QN_API int32_t MPdsrcvspclist(DATASOURCE *source, DSVAR *first);
QN_API DATASOURCELIST *MGdsrcdsl(DATASOURCE *source);
QN_API int32_t MPdsrcdsl(DATASOURCE *source, DATASOURCELIST *list);
/* The call of function type 0..12 of a function data source, else 0. */
QN_API FCN *MGdsrcfcncall(DATASOURCE *source, int32_t type);
QN_API FCN *MGdsrcinitfcn(DATASOURCE *source);
QN_API FCN *MGdsrcreadfcn(DATASOURCE *source);
QN_API FCN *MGdsrctermfcn(DATASOURCE *source);
/* Replaces the call of type 0..12 (releasing the old one) and makes the
 * source its owner; returns 0. */
QN_API int32_t MPdsrcfcncall(DATASOURCE *source, int32_t type, FCN *call);
QN_API LOCDAT *MGdsrclocdat(DATASOURCE *source);
QN_API int32_t MPdsrclocdat(DATASOURCE *source, LOCDAT *first);
/* Appends one local datum and ends the list with it; returns 1. */
QN_API int32_t MPdsrcaddloc(DATASOURCE *source, LOCDAT *locdat);
/* n = 0: the number of local data (as the pointer); n >= 1: the n-th. */
QN_API LOCDAT *MGdsrclocindex(DATASOURCE *source, int32_t n);
/* "source : datum" of the n-th local datum in a static 1024-byte text
 * that the next call overwrites (empty when there is none). */
QN_API char *MGdsrclocname(DATASOURCE *source, int32_t n);
QN_API char *MGdsrcfdsname(DATASOURCE *source);
/* Sets the function set of a function data source by name (null or empty:
 * the default functions); 1, or 0 when refused. */
QN_API int32_t MPdsrcfdsname(DATASOURCE *source, const char *name);
QN_API void *MGdsrcFcnData(DATASOURCE *source);
QN_API int32_t MPdsrcFcnData(DATASOURCE *source, void *data, MauxRelease release);
QN_API int32_t MGdsrcprint(DATASOURCE *source);

/* ---- Variables ---- */
/* A new variable appended to the source's variables (free for 0). */
QN_API DSVAR *MCvspc(DATASOURCE *source, const char *format, double initval);
QN_API DSVAR *MCdsvarmake(DATASOURCE *source);
QN_API DSVAR *MCdsvarmakeTyped(DATASOURCE *source, int32_t type);
/* Releases the variable (source 0: its own): 1, or 0 with a warning when
 * something is bound to it or the set's destroy function fails. */
QN_API int32_t MRvspc(DATASOURCE *source, DSVAR *var);

/* A zero-filled buffer for count elements of the type (at least 8 bytes,
 * plus one extra zero byte); *bytes gets the size without the extra one. */
QN_API void *MPallocdatbuf(int32_t type, int32_t count, int32_t *bytes);
QN_API void *MGvdsdatbuf(DSVAR *var);
/* Frees the old buffer and stores this one with its byte size; returns 1. */
QN_API int32_t MPvdsnewbuff(DSVAR *var, void *buffer, int32_t bytes);
/* A buffer for count elements of the type: a new one when its size
 * differs, else the old one zero-filled; returns 1. */
QN_API int32_t MPvdsdatbuff(DSVAR *var, int32_t type, int32_t count);
/* Fits the buffer to the dimensions and the bound descriptors, keeping
 * the data; returns 1. */
QN_API int32_t MEvspsize(DSVAR *var);

QN_API int32_t MGvdscheckf(DSVAR *var);
QN_API int32_t MPvdschkf(DSVAR *var);
QN_API DSVAR *MGvdsnext(DSVAR *var);
QN_API int32_t MPvdsnext(DSVAR *var, DSVAR *next);
QN_API char *MGvdscformat(DSVAR *var);
/* Replaces the format (fixed-length text gains a column); returns the copy. */
QN_API char *MPvdscformat(DSVAR *var, const char *format);
/* The element type derived from the format. */
QN_API int32_t MGvdstype(DSVAR *var);
/* 1 when the descriptor's element type is text. */
QN_API int32_t MGvdistext(VDP *vd);
/* Sets the element type through the format and resizes; returns 1. */
QN_API int32_t MPvdstype(DSVAR *var, int32_t type);
/* 100 delimited text, 102 fixed-length text, else 0. */
QN_API int32_t MGvdtexttype(DSVAR *var);
QN_API double MGvdsinitval(DSVAR *var);
QN_API int32_t MPvdsinitval(DSVAR *var, double value);
/* Either pointer may be 0; returns 1. */
QN_API int32_t MGvdsdim(DSVAR *var, int32_t *columns, int32_t *rows);
/* Sets the dimensions and resizes; returns 1. */
QN_API int32_t MPvdsdim(DSVAR *var, int32_t columns, int32_t rows);
QN_API int32_t MEvspcdim(DSVAR *var, int32_t columns, int32_t rows);
QN_API int32_t MGvdsbufsize(DSVAR *var);
QN_API int32_t MPvdsbufsize(DSVAR *var, int32_t count);
QN_API int32_t MGvdsnumbufbytes(DSVAR *var);
/* Stores one element; 1, or 0 with a severe error. */
QN_API int32_t MPvdsvalue(DSVAR *var, double value, int32_t row, int32_t column);
QN_API char *MGvdsname(DSVAR *var);
/* Stores a copy of the name (null: the next "Var:%ld") and hands it to the
 * bound descriptors; returns the copy. */
QN_API char *MPvdsname(DSVAR *var, const char *name);
/* Sets the counter behind the default names; returns n. */
QN_API int32_t MPvdsnum(int32_t n);
QN_API GVC *MGvdsrefslist(DSVAR *var);
QN_API int32_t MPvdsrefslist(DSVAR *var, GVC *first);
QN_API DATASOURCE *MGvdsdsrc(DSVAR *var);
/* Puts the variable under the source, keeping or rebuilding its calls. */
QN_API int32_t MPvdsdsrc(DSVAR *var, DATASOURCE *source);
QN_API int32_t MGvdsdelimiter(DSVAR *var);
QN_API int32_t MPvdsdelimiter(DSVAR *var, int32_t c);
QN_API int32_t MGvdsmark(DSVAR *var);
QN_API int32_t MPvdsmark(DSVAR *var, int32_t mark);
QN_API int32_t MPvdsmarktoggle(DSVAR *var);
/* The call of function type 14..24, else 0. */
QN_API FCN *MGvdsfcncall(DSVAR *var, int32_t type);
QN_API FCN *MGvdsvarfcn(DSVAR *var);
/* Replaces the call of type 14..24 (releasing the old one), owned by the
 * variable's source; 1, or 0 for another type. */
QN_API int32_t MPvdsfcncall(DSVAR *var, int32_t type, FCN *call);
QN_API int32_t MPvdsvarfcn(DSVAR *var, FCN *call);
QN_API int32_t MPvdsfcndesc(DSVAR *var, FcnDesc *descriptor);
QN_API void *MGvdsFcnData(DSVAR *var);
QN_API int32_t MPvdsFcnData(DSVAR *var, void *data, MauxRelease release);
QN_API int32_t MGvds_global(DSVAR *var);
QN_API int32_t MPvdsglobal(DSVAR *var, int32_t global);
/* The argument when it is one of the arguments of the variable's own
 * calls 14..24, else 0. */
QN_API ARG *MGvdsFindArg(DSVAR *var, ARG *arg);
/* Moves every back reference of origin to target; returns 1 when done. */
QN_API int32_t MPvdsXferBindings(DSVAR *target, DSVAR *origin);
/* A copy without values, references or private data (mark 1). */
QN_API DSVAR *MGvdsclone(DSVAR *var);
/* Moves the variable to the end of the source's variables (no check). */
QN_API void MTdsrcdsvar(DATASOURCE *source, DSVAR *var);
QN_API int32_t MGvdsprint(DSVAR *var);

/* ---- Graphs and descriptors bound to variables ---- */
QN_API QN_DATAGROUP *MCdg(void);
QN_API QN_DATAGROUP *MCdgclone(QN_DATAGROUP *group);
QN_API VDP *MCvd(DSVAR *var);
QN_API VDP *MCvdclone(VDP *vd);
QN_API int32_t MRdg(QN_DATAGROUP *group);
QN_API int32_t MRvd(VDP *vd);

QN_END_DECLS

#endif
