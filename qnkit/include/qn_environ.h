/* Environment lookup, the process-wide search path and file opening: every
 * file the library reads is found and opened here, as given, through a
 * host's network-open hook, or in each directory of the search path. */
#ifndef QN_ENVIRON_H
#define QN_ENVIRON_H

#include <stdio.h>
#include "qn_types.h"
#include "qn_strlist.h"

QN_BEGIN_DECLS

/* Environment. Every environment read of the library goes through
 * VUgetenv, which asks the installed hook (null: the C library's getenv). */
typedef char *(*VUgetenvHook)(const char *name);
QN_API char *VUgetenv(const char *name);
QN_API void VUSetgetenvhook(VUgetenvHook fn);
QN_API VUgetenvHook VUgetenvhook(void);

/* Separators: ';' between the directories of a path list (':' splits too
 * when the list holds no ';'), '/' between the parts of a file name. */
QN_API char VUpathsepchar(void);
QN_API const char *VUpathsepstring(void);
QN_API char VUfilesepchar(void);
QN_API const char *VUfilesepstring(void);

/* Replaces every %NAME% in text, in place, by VUgetenv(NAME) (nothing for
 * an unset variable). text and its expansion hold at most 1023
 * characters: at most 1024 bytes are written. Returns 1; 0 when a '%' has
 * no closing '%' (the rest is kept as it is), and 0 with an error report
 * when text or its expansion is longer than 1023 characters (text is then
 * left unchanged). */
QN_API int expand_env(char *text);
/* A new VUmalloc copy of text (null for null). */
QN_API char *VUstrClone(const char *text);

/* Search path. */
/* A new list of the pieces of text split at separator (';' when 0 is
 * given, and always ';' when text holds one). An empty piece between two
 * separators is kept; a separator at the very end adds none. */
QN_API VUsl VUsplitPath(const char *text, char separator);
/* One VUmalloc block: a null-terminated array of pointers to the pieces of
 * text split at separator (';' for 0), followed by the pieces. */
QN_API char **VUmakeSearcPath(const char *text, char separator);
/* A new list holding path with its %NAME% references expanded; left empty
 * when QNPATHCOLLAPSE is true and the path is no existing directory. */
QN_API VUsl VIexpand_filepath(const char *path);
QN_API void VUsetSearchPath2(int32_t count, const char *const *paths);
QN_API int32_t VUsetSearchPath(const char *text);
QN_API int32_t VUaddSearchPath(const char *path, int32_t append);
/* The search path list and its joined text (each directory followed by
 * ';'); not copies, null until a search path is set. */
QN_API VUsl VUgetSearchPath2(void);
QN_API int32_t VUgetSearchPath(const char **text);

/* Opening along a directory list. The found path handed back lies in one
 * process-wide buffer, valid until the next open or VUxcleanup. */
typedef FILE *(*VUopenFunction)(const char *name, const char *mode);
/* Returns a path (from the C library's malloc; the caller frees it) at
 * which name may be opened, or null. */
typedef char *(*VUnetOpenHook)(const char *name, const char *mode, VUsl directories);
/* Last resort of VUxopen2: opens name itself, may set *found. */
typedef FILE *(*VUopenHook)(VUopenFunction open, const char *name, const char *mode, const char *searchPath,
                            const char **found);
typedef FILE *(*VUfallbackOpener)(const char *path);

/* open defaults to fopen, mode to "rb"; found (may be null) receives the
 * path that opened. */
QN_API FILE *VUxopen2(VUopenFunction open, const char *name, const char *mode, VUsl directories,
                      const char **found);
QN_API FILE *VUxopen(VUopenFunction open, const char *name, const char *mode, const char *directories,
                     const char *separator, const char **found);
QN_API VUnetOpenHook VUxSetNetOpen(VUnetOpenHook fn);
QN_API VUopenHook VUxSetOpenHook(VUopenHook fn);
QN_API void VUxcleanup(void);

/* Openers along the search path. found (may be null) receives the path
 * that opened; a path that opens is shorter than PATH_MAX, so at most
 * PATH_MAX bytes are written to it. */
QN_API FILE *VIattempt_open(const char *name, char *found);
QN_API FILE *VIattempt_open_with_mode(const char *name, char *found, const char *mode);
/* magics: a null-terminated list of the texts a file may begin with. */
QN_API FILE *VIattempt_open_with_magic(const char *name, char *found, char **magics);
/* The library's general file open: along the search path, then by base
 * name, then through the fallback openers. */
QN_API FILE *VIfopen_with_magic(const char *path, char **magics);
QN_API FILE *VIfopen(const char *path);
QN_API void VIadd_fileopen(VUfallbackOpener fn);
QN_API void VIremove_fileopen(VUfallbackOpener fn);
QN_API void VIsetbufsize(int32_t size);
/* buffer (holding the full path found, at most PATH_MAX bytes) when name
 * opens along the search path, else null. */
QN_API char *VIexpandfilename(const char *name, char *buffer);

/* One read or write of count items; the number of whole items moved. */
QN_API int32_t VIfreadl(void *buffer, int32_t itemSize, int32_t count, FILE *file);
QN_API int32_t VIfwritel(const void *buffer, int32_t itemSize, int32_t count, FILE *file);
QN_API int32_t VUfread_check(const char *path);
QN_API int32_t VUfwrite_check(const char *path);
QN_API int32_t VUfexist_check(const char *path);

QN_END_DECLS

#endif
