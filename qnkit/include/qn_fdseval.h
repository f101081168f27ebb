/* The expression-language function data source set "FDSeval": a function
 * data source bound to it runs an initial program when it opens, an
 * update program on every read and one expression per variable, all
 * sharing the source's named variables. The function-call layer calls the
 * five functions (call style 1); the set is in the built-in table. */
#ifndef QN_FDSEVAL_H
#define QN_FDSEVAL_H

#include "qn_types.h"
#include "qn_datarec.h"

QN_BEGIN_DECLS

/* The five descriptors of the set, in the order Initialize, Terminate,
 * Read, Eval String, Read Data Source Value; they live as long as the
 * program. */
QN_API FDS_DESC FDSeval(void);

/* argv[1] is the call's program text ("Initial eqs", "Update eqs" or
 * "expression"); argv[2] and on are the remaining described arguments.
 * Initialize makes the source's evaluation context and runs the initial
 * program once; Read runs the update program (parsed at the first read
 * after an open); the two select functions store the value of the
 * variable's expression into its element (0, 0); Terminate releases the
 * context. Initialize, Read and the selects answer 1 (0 when the source
 * has no context of this set), Terminate 0. */
QN_API int32_t FDSevalInit(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSevalTerm(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSevalRead(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSevalEvalString(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv,
                                 intptr_t clientData);
QN_API int32_t FDSevalReadDsValue(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv,
                                  intptr_t clientData);

/* Shutdown hook (TTerminate): drops the table of name numbers when no
 * source has a context of this set; the generator tables stay. */
QN_API void QNFDSevalcleanup(void);

QN_END_DECLS

#endif
