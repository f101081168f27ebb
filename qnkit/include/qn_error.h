/* Error reporting: one entry, VEerrsignal, that counts, filters, formats
 * and shows a report through replaceable format and display functions. */
#ifndef QN_ERROR_H
#define QN_ERROR_H

#include "qn_types.h"

QN_BEGIN_DECLS

enum { VE_WARNING = 1, VE_SEVERE = 2, VE_FATAL = 3 };

typedef int32_t (*VEformatFunction)(int severity, int code, const char *message, const char *routine);
typedef int32_t (*VEdisplayFunction)(const char *text);

QN_API void VEerrsignal(int severity, int code, const char *message, const char *routine);
QN_API int32_t VEformmsg(int severity, int code, const char *message, const char *routine);
QN_API VEformatFunction VEformfunset(VEformatFunction fn);
QN_API int32_t VEdspmsg(const char *text);
QN_API VEdisplayFunction VEdspfunset(VEdisplayFunction fn);
QN_API void VEfilter(int severity, int on);
QN_API int32_t VEerrcount(void);
QN_API void VEreset(void);
QN_API void VEsetCD(intptr_t word);
QN_API intptr_t VEgetCD(void);
QN_API const char *VEmsgget(int code);
QN_API void VEfiltermsg(int severity, int code, const char *message, const char *routine);
QN_API void VEnofiltermsg(int severity, int code, const char *message, const char *routine);
QN_API void VEresetmsg(void);
QN_API void VEseterrvp(void *points);
QN_API void VEseterrclipvp(void *area);

QN_API extern int32_t VE_lasterrtime;

QN_END_DECLS

#endif
