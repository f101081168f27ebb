/* Function calls of function data sources: the call records (FCN) with
 * their arguments (ARG) and the source's local data (LOCDAT), the calling
 * of a set's functions in their two call styles under the optional signal
 * guard, the open, read, write and close cycles of function sources, the
 * default random functions, and the back references (GVC) that bind
 * variable descriptors, arguments and rules to data source variables. */
#ifndef QN_FCNCALL_H
#define QN_FCNCALL_H

#include "qn_datarec.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* A function of call style 1. argv[0] is the extra-argument list, then one
 * word per described argument: a DSVAR, a pointer to the number, a pointer
 * to the integer, or the text. A positional function instead takes the
 * described words in order and the extra-argument list last, each as a
 * pointer-sized word. */
typedef int (*MfcnStyle1)(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv,
                          intptr_t clientData);
/* Called for each argument by MfcnargTraverse; its answer is handed to the
 * next call as previous. */
typedef intptr_t (*MfcnargFn)(ARG *arg, intptr_t previous, void *data);

/* Function types and the index under which view files store them: 14
 * pairs {type, file index}. */
QN_API extern const int32_t M_fdstypeindex[14][2];
/* The file index of a function type, or 0 for a type not in the table. */
QN_API int32_t MGfdstypetoindex(int32_t type);
/* The function type of a file index, or 0 for an index not in the table. */
QN_API int32_t MGfdsindextotype(int32_t index);

/* The source and variable of a positional call while it runs, else 0. */
QN_API extern DATASOURCE *M_dscurrent;
QN_API extern DSVAR *M_dsvcurrent;

/* ---- Calls and cycles ---- */
/* Calls the function call of a DATASOURCE (types 1..12) or of a DSVAR
 * (types 15..24); an empty slot answers 1, a wrong type or record 0. */
QN_API int32_t Mssfcncall(void *record, int32_t type);
/* Calls fcn for source and variable (either may be null); the function's
 * result, or 0 when it cannot be called. */
QN_API int32_t CallFcnCall(DATASOURCE *source, DSVAR *variable, FCN *fcn);
/* function(argv[1], ..., argv[argc-1], argv[0]); argc 0..11. */
QN_API int32_t dosubr(void *function, void **argv, int32_t argc);
/* The INIT call of a source. */
QN_API int32_t Mssinitcall(DATASOURCE *source);
/* The TERM call, then the private data of the variables and the source is
 * released; TERM's result. */
QN_API int32_t Msstermcall(DATASOURCE *source);
/* READ and each variable's SELECT (variable null), or that variable's
 * SELECT alone; a 0 ends the source's data. */
QN_API int32_t Mssreadcall(DATASOURCE *source, DSVAR *variable);
/* The same with WRITE and WRITE_SELECT. */
QN_API int32_t Msswritecall(DATASOURCE *source, DSVAR *variable);
/* Shutdown hook of the function call layer (nothing is kept). */
QN_API void MMssfcncleanup(void);

/* ---- Descriptors of a set ---- */
/* n >= 1: the n-th descriptor of the type (the last one when there are
 * fewer), or null; n = 0: how many there are, cast to the pointer. */
QN_API FcnDesc *MGfdsfcn(FDS_DESC set, int32_t type, int32_t n);
/* The first descriptor of the type with that display name (any name: the
 * first of the type), or null. */
QN_API FcnDesc *MGfdsfcnbyname(FDS_DESC set, int32_t type, const char *name);
/* MGfdsfcn(set, V_FDS_SELECT, n). */
QN_API FcnDesc *MGfdsselect(FDS_DESC set, int32_t n);
/* The display name of a descriptor, or null. */
QN_API const char *MGfdsfcnname(FcnDesc *desc);

/* ---- Function calls ---- */
/* A new call owned by source, named "V_FDS_DEFAULT_NAME", no descriptor,
 * no arguments, its function one that answers 0. */
QN_API FCN *MCfcncall(DATASOURCE *source);
/* MCfcncall, then MPfcndesc. */
QN_API FCN *MGfcndescFcn(DATASOURCE *source, FcnDesc *desc);
/* Binds the call to desc (null unbinds); 1, or 0 for a null call. */
QN_API int32_t MPfcndesc(FCN *fcn, FcnDesc *desc);
/* No descriptor, name, function nor arguments; 1. */
QN_API int32_t MRfcndesc(FCN *fcn);
/* Binds the call to the function of that name in the function tables; 0
 * (call unchanged) when no function table knows it. */
QN_API int32_t MPfcnname(FCN *fcn, const char *name);
/* A copy with copies of its arguments (bound anew), or null. */
QN_API FCN *MGfcnclone(FCN *fcn);
/* Releases the call with its arguments; 1, or 0 for no call. */
QN_API int32_t MRfcncall(FCN *fcn);
/* fn(arg, previous, data) for every argument of the source's calls 0..12,
 * then of each variable's SELECT call; the last answer (0 for none). */
QN_API intptr_t MfcnargTraverse(DATASOURCE *source, MfcnargFn fn, void *data);
QN_API const char *MGfcnname(FCN *fcn);
QN_API FcnDesc *MGfcndesc(FCN *fcn);
QN_API DATASOURCE *MGfcnmyds(FCN *fcn);

/* ---- Arguments ---- */
/* A new argument of the call (not yet in its list): kind number, no
 * name, no parameter slot. */
QN_API ARG *MCfcnarg(FCN *fcn);
/* Appends arg to the call's list; 1. */
QN_API int32_t MPfcnarg(FCN *fcn, ARG *arg);
/* Unlinks, clears and frees arg; 0 when it is not in the list. */
QN_API int32_t MRfcnarg(FCN *fcn, ARG *arg);
/* The n-th argument (1-based) or null; n = 0: the count, cast. */
QN_API ARG *MGfcnarg(FCN *fcn, int32_t n);
/* Describes arg by a parameter slot, keeping its value when name and kind
 * already match, else storing the parameter's default; 1. */
QN_API int32_t MPargdesc(ARG *arg, FcnParam *slot);
/* Frees the name and clears the value. */
QN_API void Mcleararg(ARG *arg);
/* Clears the value: variable binding, local-datum link and text. */
QN_API void Mclearargtype(ARG *arg);

/* Value exchange by position (1-based). value points to storage of the
 * value type: 10 a DSVAR *, 8 a double, 5 an int32_t, 9 a char *. */
QN_API int32_t MGfcnArgValue(FCN *fcn, int32_t n, int32_t *type, void *value);
QN_API int32_t MPfcnArgValue(FCN *fcn, int32_t n, int32_t type, void *value);
QN_API int32_t MRfcnArgValue(FCN *fcn, int32_t n);
QN_API int32_t MGfcnArgCount(FCN *fcn, int32_t *described, int32_t *extra);

/* Argument fields. The text setters free the old text, store a copy and
 * return it; MPargtype clears the old value first; MPargdsv stores without
 * binding. The number passes through a pointer to 8 bytes. */
QN_API char *MGargname(ARG *arg);
QN_API char *MPargname(ARG *arg, const char *name);
QN_API FcnParam *MGargdesc(ARG *arg);
QN_API int32_t MGargtype(ARG *arg);
QN_API int32_t MPargtype(ARG *arg, int32_t kind);
QN_API DSVAR *MGargdsv(ARG *arg);
QN_API DSVAR *MPargdsv(ARG *arg, DSVAR *dsvar);
QN_API int32_t MGargdnum(ARG *arg, double *number);
QN_API int32_t MPargdnum(ARG *arg, const double *number);
QN_API int32_t MGarginum(ARG *arg);
QN_API int32_t MParginum(ARG *arg, int32_t integer);
QN_API char *MGargtext(ARG *arg);
QN_API char *MPargtext(ARG *arg, const char *text);
QN_API LOCDAT *MGarglocdat(ARG *arg);
QN_API LOCDAT *MParglocdat(ARG *arg, LOCDAT *loc);

/* ---- Local data ---- */
/* A new local datum: kind 1, no name, no links, values zero. */
QN_API LOCDAT *MClocdat(void);
/* Removes and frees loc from the source's list; 0 when it is in use by an
 * argument (warning) or not in the list. */
QN_API int32_t MRdsrclocdat(DATASOURCE *source, LOCDAT *loc);
/* Frees the name, the text and the record. */
QN_API void Mlocdelete(LOCDAT *loc);
/* The name; a datum without one is given "Loc:%ld" first. */
QN_API char *MGlocname(LOCDAT *loc);
/* Stores a copy (null: the next "Loc:%ld") and returns it. */
QN_API char *MPlocname(LOCDAT *loc, const char *name);
QN_API int32_t MGloctype(LOCDAT *loc);
QN_API int32_t MPloctype(LOCDAT *loc, int32_t kind);
QN_API double MGlocdnum(LOCDAT *loc);
QN_API int32_t MPlocdnum(LOCDAT *loc, double number);
QN_API int32_t MGlocinum(LOCDAT *loc);
QN_API int32_t MPlocinum(LOCDAT *loc, int32_t integer);
QN_API char *MGloctext(LOCDAT *loc);
QN_API char *MPloctext(LOCDAT *loc, const char *text);
QN_API GVC *MGloclinks(LOCDAT *loc);
QN_API GVC *MPloclinks(LOCDAT *loc, GVC *links);
/* Puts gvc at the head of the links; 1. */
QN_API int32_t MAloclink(LOCDAT *loc, GVC *gvc);
/* Sets the counter behind "Loc:%ld"; returns n. */
QN_API int32_t MPlocnum(int32_t n);

/* ---- Back references ---- */
QN_API GVC *MGgvcnext(GVC *gvc);
QN_API GVC *MPgvcnext(GVC *gvc, GVC *next);
QN_API int32_t MGgvccheckf(GVC *gvc);
QN_API int32_t MPgvcchkf(GVC *gvc);
QN_API int32_t MGgvctype(GVC *gvc);
QN_API int32_t MPgvctype(GVC *gvc, int32_t kind);
QN_API intptr_t MGgvcrefptr(GVC *gvc);
QN_API intptr_t MPgvcrefptr(GVC *gvc, intptr_t referent);

/* ---- Bindings to variables (1 when done, else 0) ---- */
/* Records vdp on dsvar and binds it: base, access mode 3, variable name,
 * element type; then resizes the variable's buffer. */
QN_API int32_t MBgphds(DSVAR *dsvar, VDP *vdp);
/* Unbinds a descriptor bound to a variable (access mode 0). */
QN_API int32_t MRBgphds(VDP *vdp);
/* Records vdp on dsvar only. */
QN_API int32_t MBgphds_set_backptr(DSVAR *dsvar, VDP *vdp);
QN_API int32_t MBargds(DSVAR *dsvar, ARG *arg);
QN_API int32_t MRBargds(ARG *arg);
QN_API int32_t MBargloc(LOCDAT *loc, ARG *arg);
QN_API int32_t MRBargloc(ARG *arg);
QN_API int32_t MBruleds(DSVAR *dsvar, intptr_t rule);
QN_API int32_t MRBruleds(DSVAR *dsvar, intptr_t rule);

/* ---- Some variable of the current view ---- */
/* The first variable of the first source of M_view that has one, else a
 * new one in a new file source; null without a view. */
QN_API DSVAR *MGvdsany(void);
/* The n-th variable of element type eltype in one source (of type dstype
 * when nonzero); else a new one in the source named name or a new source,
 * with *created (when given) 1. */
QN_API DSVAR *MGvdsanyTyped(int32_t dstype, int32_t eltype, int32_t n, const char *name, int32_t *created);

/* ---- Default functions ---- */
/* Installs the random defaults on a function source without INIT, READ
 * and TERM; releases the defaults of a source that is no longer one. */
QN_API int32_t Mssdefaultfcns(DATASOURCE *source);
/* Gives dsvar the default SELECT call "Mselectrandom"; 1. */
QN_API int32_t Mvdsdfltfcn(DATASOURCE *source, DSVAR *dsvar);
/* Positional defaults, called with the extra-argument list; each 1.
 * Minitrandom seeds the library's generator with 4321. */
QN_API int32_t Minitrandom(void *extra);
QN_API int32_t Mreadrandom(void *extra);
QN_API int32_t Mtermrandom(void *extra);
/* Stores one random value in element (0, 0) of dsvar; 1. */
QN_API int32_t Mselectrandom(DATASOURCE *source, DSVAR *dsvar);

/* ---- Sleeping ---- */
/* Sleeps tenths × 100 milliseconds. */
QN_API void Msleep(int32_t tenths);
QN_API void Mmsleep(int32_t milliseconds);

QN_END_DECLS

#endif
