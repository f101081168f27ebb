/* The built-in function data source set "FDSrandom", which fills the
 * variables of a function data source with random values from the
 * library's shared generator, and the database sets "FDSsybase" and
 * "FDStekbase", which are named in the built-in table but yield no set,
 * together with the entry points of a database interface that answer as
 * stubs. */
#ifndef QN_FDSRANDOM_H
#define QN_FDSRANDOM_H

#include "qn_types.h"
#include "qn_datarec.h"

QN_BEGIN_DECLS

/* Descriptor getters of the built-in table: the nine descriptors of the
 * random set (the array lives as long as the program), and none for the
 * two database names. */
QN_API FDS_DESC FDSrandom(void);
QN_API FDS_DESC FDSsybase(void);
QN_API FDS_DESC FDStekbase(void);

/* Positional functions of the random set: the described arguments, then
 * the extra-argument list. The INIT function seeds the shared generator
 * with *seed (654321 when there is none); all three answer 1. */
QN_API int32_t FDSrandomSeed(int32_t *seed, MfcnExtraArg *extra);
QN_API int32_t FDSrandomTerm(MfcnExtraArg *extra);
QN_API int32_t FDSrandomRead(MfcnExtraArg *extra);

/* Select functions of the random set (call style 1): argv[1] and argv[2]
 * point to the minimum and the maximum value. Each draws
 * frand * (maximum - minimum) + minimum and stores it into element (0, 0)
 * of the variable as a byte, 16-bit word, 32-bit integer, float or double
 * value; the matrix function stores a new float value into every element.
 * All answer 1. */
QN_API int32_t FDSrandomByte(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSrandomWord(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSrandomLong(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSrandomFloat(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSrandomDouble(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);
QN_API int32_t FDSrandomMatrix(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);

/* Entry points of a database interface that the library does not provide:
 * the five queries answer 0, the other three do nothing. They take no
 * arguments. */
QN_API int32_t sql_query_and_result(void);
QN_API int32_t sql_get_db_list(void);
QN_API int32_t sql_get_rel_list(void);
QN_API int32_t sql_get_col_list(void);
QN_API int32_t sql_valid_check(void);
QN_API void sql_open_db(void);
QN_API void sql_close_db(void);
QN_API void sql_construct(void);

QN_END_DECLS

#endif
