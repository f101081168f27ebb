/* Data streams: the handler table through which every data source is
 * opened, read one iteration at a time, written and closed, chosen by the
 * source's type; the handlers of process, file, constant and memory
 * sources; and the reader of the data-file format (ASCII and binary). */
#ifndef QN_DSTREAM_H
#define QN_DSTREAM_H

#include "qn_datarec.h"

QN_BEGIN_DECLS

/* One row of the handler table: init(source, open mode) answers nonzero on
 * success; read and write answer an int; a null slot means "none". */
typedef struct MssHandlers {
    int32_t (*init)(DATASOURCE *, const char *mode);
    void (*term)(DATASOURCE *);
    int32_t (*read)(DATASOURCE *, DSVAR *);
    int32_t (*write)(DATASOURCE *, DSVAR *);
} MssHandlers;

/* Rows indexed by the data source type 0..6; rows 0 and 4 are empty. */
QN_API extern const MssHandlers Mssdstreamtab[7];

/* Number of process and file streams open, and of those at end of data. */
QN_API extern int32_t Mdsopenfcount;
QN_API extern int32_t Mdseofcount;

/* Dispatch. Mssinit closes a source that is not closed, runs its type's
 * init handler and answers its result (state 1 on success); Mssterm runs
 * the term handler of a source that is not closed and leaves it closed;
 * Mssread and Msswrite run the handler only for an open source (state 1)
 * and answer its result, 0 when nothing ran. Callers judge a read by the
 * stream state afterwards. */
QN_API int32_t Mssinit(DATASOURCE *source);
QN_API void Mssterm(DATASOURCE *source);
QN_API int32_t Mssread(DATASOURCE *source, DSVAR *variable);
QN_API int32_t Msswrite(DATASOURCE *source, DSVAR *variable);

/* Gives every element of every non-text variable its initial value; 1. */
QN_API int32_t Mssinitvals(DATASOURCE *source, const char *mode);

/* Init handlers: 1 on success, 0 when the command or file did not open. */
QN_API int32_t Mssprocinit(DATASOURCE *source, const char *mode);
QN_API int32_t Mssfileinit(DATASOURCE *source, const char *mode);
QN_API int32_t Mssmeminit(DATASOURCE *source, const char *mode);
/* Initial values and the INIT call of a function source; the source is
 * left open whatever INIT answered, and INIT's answer is returned. */
QN_API int32_t Mssfcninit(DATASOURCE *source, const char *mode);

/* Term handlers. */
QN_API void Mssprocterm(DATASOURCE *source);
QN_API void Mssfileterm(DATASOURCE *source);
QN_API void Mssfcnterm(DATASOURCE *source);
QN_API void Mssnoterm(DATASOURCE *source);

/* Reads one iteration (variable null) or one variable and the rest of its
 * iteration from the source's stream; sets the state to 0 at end of data.
 * Always 1. */
QN_API int32_t Mssfread(DATASOURCE *source, DSVAR *variable);
/* Read and write handlers that do nothing; 1. */
QN_API int32_t Mssnoread(DATASOURCE *source, DSVAR *variable);
QN_API int32_t Mssnowrite(DATASOURCE *source, DSVAR *variable);

/* 1 when the source is of the type, else 0 (0 for a null source). */
QN_API int32_t Mssiscnst(DATASOURCE *source);
QN_API int32_t Mssisfile(DATASOURCE *source);
QN_API int32_t Mssisfunc(DATASOURCE *source);
QN_API int32_t Mssismem(DATASOURCE *source);
QN_API int32_t Mssisproc(DATASOURCE *source);

QN_END_DECLS

#endif
