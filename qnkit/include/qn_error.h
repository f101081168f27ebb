/* Error reporting: one entry, VEerrsignal, that counts, filters, formats
 * and shows a report through replaceable format and display functions,
 * and an older short style (VEfiltermsg) that can suppress repeats. */
#ifndef QN_ERROR_H
#define QN_ERROR_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Severities; any other value is counted and never shown. */
enum { VE_WARNING = 1, VE_SEVERE = 2, VE_FATAL = 3 };

typedef int32_t (*VEformatFunction)(int severity, int code, const char *message, const char *routine);
typedef int32_t (*VEdisplayFunction)(const char *text);

/* Counts the report; shows it through VEformmsg when its severity is 1, 2
 * or 3 and not filtered out. */
QN_API void VEerrsignal(int severity, int code, const char *message, const char *routine);
/* Calls the current format function and returns its result. */
QN_API int32_t VEformmsg(int severity, int code, const char *message, const char *routine);
/* Installs a format function (null: the default); returns the previous. */
QN_API VEformatFunction VEformfunset(VEformatFunction fn);
/* Calls the current display function with a finished text. */
QN_API int32_t VEdspmsg(const char *text);
/* Installs a display function (null: the default, which writes to the
 * standard error stream); returns the previous. */
QN_API VEdisplayFunction VEdspfunset(VEdisplayFunction fn);
/* Severity 1, 2 or 3: shown when on is non-zero; others are ignored. */
QN_API void VEfilter(int severity, int on);
QN_API int32_t VEerrcount(void);
QN_API void VEreset(void);
/* One word of client data for a host's display function. */
QN_API void VEsetCD(intptr_t word);
QN_API intptr_t VEgetCD(void);
/* The fixed text of an error code ("<<Invalid error code.>>" if none). */
QN_API const char *VEmsgget(int code);
/* The short style: shown unless the same report was shown through it
 * before and not forgotten by VEresetmsg. */
QN_API void VEfiltermsg(int severity, int code, const char *message, const char *routine);
/* The short style, always shown and never remembered. */
QN_API void VEnofiltermsg(int severity, int code, const char *message, const char *routine);
/* Forgets every report remembered by VEfiltermsg. */
QN_API void VEresetmsg(void);
/* The area framed by the short style: a pointer to two corner points in
 * virtual device coordinates, and the clip area of the frame (null =
 * none). The pointers are kept, not copied. */
QN_API void VEseterrvp(const void *points);
QN_API void VEseterrclipvp(const void *area);

/* Seconds field (0..59) of the local time of the last short-style message. */
QN_API extern int32_t VE_lasterrtime;

QN_END_DECLS

#endif
