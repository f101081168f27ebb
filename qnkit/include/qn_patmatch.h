/* Pattern matching: line patterns searched anywhere in a string
 * (VIpatmatch) and file-name style wildcards compared with a whole string
 * (VIexpcmp, VIexpcomp, VIexpexec). */
#ifndef QN_PATMATCH_H
#define QN_PATMATCH_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* 1 when the line pattern matches somewhere in string, else 0. Patterns
 * hold literals, '.' (any character but line feed), sets "[...]" and
 * negated sets "[!...]" with ranges, closures 'x*' and backslash escapes.
 * A non-zero caseFlag lets literal letters match either case. */
QN_API int32_t VIpatmatch(const char *string, const char *pattern, int32_t caseFlag);

/* A compiled copy of a wildcard pattern ('?' one character, '*' any run,
 * backslash quotes), from VUmalloc, freed by the caller with VUfree; null
 * for a null pattern. */
QN_API char *VIexpcomp(const char *pattern);

/* 1 when the whole string matches the compiled pattern, else 0. Both null:
 * 1; exactly one null: 0. */
QN_API int32_t VIexpexec(const char *string, const char *compiled, int32_t caseFlag);

/* Compiles pattern, compares string with it and frees the compiled copy;
 * the null rules of VIexpexec. */
QN_API int32_t VIexpcmp(const char *string, const char *pattern, int32_t caseFlag);

/* Does nothing. */
QN_API void VIdummy(void);

QN_END_DECLS

#endif
