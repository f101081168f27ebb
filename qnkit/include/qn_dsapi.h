/* The public data functions: Tdl* on a data source list, Tds* on a data
 * source, Tdsv* on a data source variable, Tfcn* and Tfds* on the private data
 * of function data sources and Tvd* on the binding of a variable descriptor
 * to a variable. Each checks its records, then calls the record, stream and
 * function-call operations; a null record gives 0 without a message, a
 * record with a wrong check code is reported through bad_checkf. */
#ifndef QN_DSAPI_H
#define QN_DSAPI_H

#include "qn_types.h"
#include "qn_datarec.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Callbacks of the traversals; a non-zero answer stops the walk and is
 * returned. */
typedef int32_t (*TdlDsFn)(DATASOURCE *source, void *data);
typedef int32_t (*TdlVarFn)(DATASOURCE *source, DSVAR *variable, void *data);
typedef int32_t (*TdsVarFn)(DSVAR *variable, void *data);
typedef int32_t (*TdsvVdpFn)(VDP *descriptor, void *data);
typedef int32_t (*TdsvRefFn)(intptr_t referent, int32_t kind, void *data);

/* Reports a record with a wrong check code: a severe error (code 4) with
 * message under routine; returns 0. */
QN_API int32_t bad_checkf(const char *routine, const char *message);

/* ---- Data source lists ---- */
QN_API DATASOURCELIST *TdlCreate(void);
/* The new reference count, 0 when the list was freed, -1 when refused. */
QN_API int32_t TdlDestroy(DATASOURCELIST *list);
QN_API int32_t TdlValid(void *p);
QN_API VIEW *TdlGetView(DATASOURCELIST *list);
QN_API int32_t TdlForEachDataSource(DATASOURCELIST *list, TdlDsFn fn, void *data);
QN_API int32_t TdlForEachVar(DATASOURCELIST *list, TdlVarFn fn, void *data);
QN_API DATASOURCE *TdlGetNamedDataSource(DATASOURCELIST *list, const char *name);
QN_API int32_t TdlOpenData(DATASOURCELIST *list);
/* The number of sources whose read answered 0. */
QN_API int32_t TdlReadData(DATASOURCELIST *list);
QN_API int32_t TdlCloseData(DATASOURCELIST *list);
QN_API int32_t TdlAddDataSource(DATASOURCELIST *list, DATASOURCE *source, DATASOURCE *next);
QN_API int32_t TdlDeleteDataSource(DATASOURCELIST *list, DATASOURCE *source);
QN_API DATASOURCELIST *TdlClone(DATASOURCELIST *list);
/* mode 87 ('W') writes with access code 'W', any other with 'w'. */
QN_API int32_t TdlSave(DATASOURCELIST *list, const char *file, int32_t mode);
QN_API DATASOURCELIST *TdlLoad(const char *file);

/* ---- Data sources ---- */
QN_API DATASOURCE *TdsCreate(void);
QN_API DATASOURCE *TdsFdsCreate(const char *set);
QN_API DATASOURCE *TdsCustomFdsCreate(const char *text);
QN_API DATASOURCE *TdsCustom2FdsCreate(const char *set, const char *text);
QN_API int32_t TdsDestroy(DATASOURCE *source);
QN_API int32_t TdsDeleteDataSource(DATASOURCE *source);
QN_API int32_t TdsValid(void *p);
/* 1 when p is a data source that the library made and has not released;
 * the address is only looked up, never read. */
QN_API int32_t TdsLive(const void *p);
QN_API DATASOURCE *TdsClone(DATASOURCE *source);
QN_API int32_t TdsSave(DATASOURCE *source, const char *file, int32_t mode);
QN_API DATASOURCE *TdsLoad(const char *file);
QN_API int32_t TdsOpenData(DATASOURCE *source);
QN_API int32_t TdsReadData(DATASOURCE *source);
QN_API int32_t TdsWriteData(DATASOURCE *source);
QN_API int32_t TdsCloseData(DATASOURCE *source);
QN_API DATASOURCELIST *TdsGetDataSourceList(DATASOURCE *source);
QN_API DATASOURCE *TdsGetNextDataSource(DATASOURCE *source);
QN_API char *TdsGetName(DATASOURCE *source);
QN_API int32_t TdsGetAttributes(DATASOURCE *source, int32_t *type, int32_t *format, char **name);
/* -1 (for the name the all-ones pointer) leaves a field as it is. */
QN_API int32_t TdsEditAttributes(DATASOURCE *source, int32_t type, int32_t format, const char *name);
QN_API int32_t TdsMoveDataSource(DATASOURCE *source, DATASOURCE *next);
QN_API int32_t TdsForEachVar(DATASOURCE *source, TdsVarFn fn, void *data);
QN_API int32_t TdsGetNumDsVars(DATASOURCE *source);
QN_API int32_t TdsGetDsVarIndex(DATASOURCE *source, DSVAR *variable);
QN_API DSVAR *TdsGetDsVarAtIndex(DATASOURCE *source, int32_t n);
QN_API DSVAR *TdsGetNamedDsVar(DATASOURCE *source, const char *name);
QN_API DSVAR *TdsCreateDsVar(DATASOURCE *source);
QN_API int32_t TdsAddDsVar(DATASOURCE *source, DSVAR *variable, DSVAR *next);
QN_API int32_t TdsAddListofDsVars(DATASOURCE *source, DSVAR *first, DSVAR *next);
QN_API int32_t TdsDeleteDsVar(DATASOURCE *source, DSVAR *variable);
QN_API DSVAR *TdsDeleteListofDsVars(DATASOURCE *source, DSVAR *variable, int32_t count);
QN_API int32_t TdsMoveDsVar(DATASOURCE *source, DSVAR *variable, DSVAR *next);
QN_API void TdsSwitchDsVar(DATASOURCE *from, DATASOURCE *to, DSVAR *variable);
QN_API int32_t TdsSetAuxData(DATASOURCE *source, void *data, MauxRelease release);
QN_API void *TdsGetAuxData(DATASOURCE *source);
QN_API char *TdsGetFdsName(DATASOURCE *source);
QN_API int32_t TdsSetFdsByName(DATASOURCE *source, const char *name);
/* value points to storage of the value type: 10 a DSVAR *, 8 a double, 5
 * an int32_t, 9 a char *. */
QN_API int32_t TdsGetFcnArg(DATASOURCE *source, int32_t type, int32_t n, int32_t *vtype, void *value);
QN_API int32_t TdsSetFcnArg(DATASOURCE *source, int32_t type, int32_t n, int32_t vtype, void *value);
QN_API int32_t TdsClrFcnArg(DATASOURCE *source, int32_t type, int32_t n);
QN_API int32_t TdsGetFcnArgCnt(DATASOURCE *source, int32_t type, int32_t *described, int32_t *extra);
QN_API char *TdsGetFcnName(DATASOURCE *source, int32_t type);
QN_API int32_t TdsSetFcnByName(DATASOURCE *source, int32_t type, const char *name);

/* ---- Data source variables ---- */
QN_API DSVAR *TdsvCreate(void);
QN_API int32_t TdsvDestroy(DSVAR *variable);
QN_API int32_t TdsvValid(void *p);
/* The same for a data source variable. */
QN_API int32_t TdsvLive(const void *p);
QN_API DSVAR *TdsvClone(DSVAR *variable);
QN_API DSVAR *TdsvCloneSublist(DSVAR *variable, int32_t n);
QN_API int32_t TdsvGetListLength(DSVAR *variable);
QN_API int32_t TdsvDestroyList(DSVAR *variable);
QN_API int32_t TdsvSaveList(DSVAR *variable, const char *file, int32_t mode);
QN_API DSVAR *TdsvLoadList(const char *file);
QN_API DATASOURCE *TdsvGetDataSource(DSVAR *variable);
QN_API void *TdsvGetBuffer(DSVAR *variable);
QN_API char *TdsvGetName(DSVAR *variable);
QN_API int32_t TdsvGetType(DSVAR *variable);
/* Buffer count times element size; the dimensions through the pointers. */
QN_API int32_t TdsvGetSize(DSVAR *variable, int32_t *rows, int32_t *columns);
QN_API int32_t TdsvGetAttributes(DSVAR *variable, char **name, int32_t *type, int32_t *rows, int32_t *columns,
                                 int32_t *delimiter);
/* -1 (for the name the all-ones pointer) leaves a field as it is. */
QN_API int32_t TdsvEditAttributes(DSVAR *variable, const char *name, int32_t type, int32_t rows, int32_t columns,
                                  int32_t delimiter);
QN_API int32_t TdsvSetInitialValue(DSVAR *variable, double value);
QN_API int32_t TdsvGetValue(DSVAR *variable, double *value, int32_t row, int32_t column);
QN_API int32_t TdsvSetValue(DSVAR *variable, double value, int32_t row, int32_t column);
QN_API int32_t TdsvSetValueRowCol(DSVAR *variable, double value, int32_t column, int32_t row);
/* value points to storage of the value type (1..8 the element types, 9 a
 * char *). */
QN_API int32_t TdsvGetTypedValue(DSVAR *variable, int32_t vtype, void *value, int32_t row, int32_t column);
QN_API int32_t TdsvSetTypedValue(DSVAR *variable, int32_t vtype, void *value, int32_t row, int32_t column);
QN_API int32_t TdsvSetTypedValueRowCol(DSVAR *variable, int32_t vtype, void *value, int32_t column, int32_t row);
QN_API int32_t TdsvReadData(DSVAR *variable);
QN_API int32_t TdsvWriteData(DSVAR *variable);
QN_API int32_t TdsvGetGlobalFlag(DSVAR *variable);
QN_API int32_t TdsvSetGlobalFlag(DSVAR *variable, int32_t flag);
QN_API int32_t TdsvAttachVdp(DSVAR *variable, VDP *descriptor);
QN_API int32_t TdsvDetachVdp(DSVAR *variable, VDP *descriptor);
QN_API int32_t TdsvForEachVdp(DSVAR *variable, TdsvVdpFn fn, void *data);
QN_API int32_t TdsvForEachRef(DSVAR *variable, TdsvRefFn fn, void *data);
QN_API int32_t TdsvSetAuxData(DSVAR *variable, void *data, MauxRelease release);
QN_API void *TdsvGetAuxData(DSVAR *variable);
QN_API int32_t TdsvGetFcnArg(DSVAR *variable, int32_t type, int32_t n, int32_t *vtype, void *value);
QN_API int32_t TdsvSetFcnArg(DSVAR *variable, int32_t type, int32_t n, int32_t vtype, void *value);
QN_API int32_t TdsvClrFcnArg(DSVAR *variable, int32_t type, int32_t n);
QN_API int32_t TdsvGetFcnArgCnt(DSVAR *variable, int32_t type, int32_t *described, int32_t *extra);
QN_API char *TdsvGetFcnName(DSVAR *variable, int32_t type);
QN_API int32_t TdsvSetFcnByName(DSVAR *variable, int32_t type, const char *name);

/* ---- Private data of function data sources (record: a DATASOURCE or a
 * DSVAR, told apart by check code) ---- */
QN_API int32_t TfcnSetParams(void *record, void *data, MauxRelease release);
QN_API void *TfcnGetParams(void *record);
QN_API int32_t TfdsSetParams(void *record, void *data, MauxRelease release);
QN_API void *TfdsGetParams(void *record);

/* ---- Variable descriptors bound to variables ---- */
QN_API DSVAR *TvdGetDataSourceVariable(VDP *descriptor);
QN_API DSVAR *TvdPutDataSourceVariable(VDP *descriptor, DSVAR *variable);
QN_API void *TvdPutBuffer(VDP *descriptor, void *buffer);

QN_END_DECLS

#endif
