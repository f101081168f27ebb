/* Start-up and shutdown of the display library as a whole. Both calls are
 * counted: only the first TInit does the work, and only the TTerminate
 * that matches it releases what start-up and first use made. */
#ifndef QN_INIT_H
#define QN_INIT_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* searchPath: the file search path (null: QNPATH, else empty);
 * dispFormats: the display-format table file (null: "dispforms.stb").
 * 1 when the library is up (also for a nested call), 0 when start-up
 * failed. */
QN_API int32_t TInit(const char *searchPath, const char *dispFormats);
/* Always 1. */
QN_API int32_t TTerminate(void);

/* The run type: 3 from start-up; screens change it when selected. */
QN_API extern int32_t M_runtype;

QN_END_DECLS

#endif
