/* File finding with wildcards, commands started along the search path,
 * and the signal guard under which the data side calls a user's function
 * data source. */
#ifndef QN_FILES_H
#define QN_FILES_H

#include <setjmp.h>
#include <stdio.h>
#include "qn_types.h"
#include "qn_strlist.h"

QN_BEGIN_DECLS

/* Appends to result the names matching pattern ('*' and '?'; %NAME%
 * expanded) in the first place that has any: where the pattern stands
 * when it is absolute, begins with "./" or no directory list is given
 * (each match with the pattern's folder in front), else the first
 * directory of the list with a match (bare names). Returns the number of
 * matches added. */
QN_API int32_t VIfind_files(const char *pattern, VUsl directories, VUsl result);
/* The base name of path (a pointer into it) when that name is found in the
 * current directory or along the search path, else path itself. */
QN_API const char *VUstripDirname(const char *path);
/* A pipe (mode "r" or "w") on command, its first word resolved along the
 * search path; null when that word is no readable file or the pipe cannot
 * be made. Close it with pclose. */
QN_API FILE *VIpopen(const char *command, const char *mode);
/* Starts command, its first word resolved along the search path (kept as
 * given when not found), without waiting for it. 1 when it was started. */
QN_API int32_t VIsystem(const char *command);

/* The signal guard. The host fills the table (the library never writes
 * it). A guarded caller arms it like this:
 *
 *     int jump = sigsetjmp(VI_jmpenv, 1);
 *     if (jump == 0) { VIsetsignal_handler(); call(); }
 *     else position = VI_SIGNAL_POSITION(jump);
 *     VIunsetsignal_handler();
 *
 * The catcher jumps with the signal's position in VI_signals plus one, so
 * that position 0 is told apart from the direct return; a signal not in
 * the table gives position VI_numsigs. */
QN_API extern int32_t *VI_signals;
QN_API extern char **VI_sigstrs;
QN_API extern int32_t VI_numsigs;
QN_API extern sigjmp_buf VI_jmpenv;
#define VI_SIGNAL_POSITION(jump) ((jump) - 1)

/* Installs the catcher for the first VI_numsigs signals of VI_signals. */
QN_API void VIsetsignal_handler(void);
/* Puts back, for the same signals, the actions they had before the catcher
 * was installed (the default action when none was saved). */
QN_API void VIunsetsignal_handler(void);
/* Shutdown hook of the file services (nothing is kept between calls). */
QN_API void VIffcleanup(void);

QN_END_DECLS

#endif
