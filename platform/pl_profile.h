/* Reader of profile files (QN.INI and the like): lines "[section]" and
 * "key=value", section and key names without regard to case, the first
 * match winning.  Blank lines and lines starting with ';' or '#' are
 * skipped; names and values lose surrounding white space and a value loses
 * one pair of surrounding quotes.  Lines before the first section belong to
 * the section with the empty name, as does "[]".  CRLF line ends are fine.
 */
#ifndef PL_PROFILE_H
#define PL_PROFILE_H

#include <stddef.h>

struct PLprofile;

/* The parsed file, or null when it cannot be read. */
PLprofile *PLprofile_load(const char *path);
void PLprofile_free(PLprofile *p);
/* The value of key in section, or null when there is no such line. */
const char *PLprofile_get(const PLprofile *p, const char *section, const char *key);

/* Looks key up in the file (which is read for the call) and copies the value,
 * or deflt (null: "") when the file, section or key is not there, into buf,
 * cut to size - 1 bytes and zero-terminated; the number of bytes copied. */
size_t PLprofile_read_string(const char *path, const char *section, const char *key, const char *deflt, char *buf,
                             size_t size);
/* The value read as a decimal integer (leading digits), else deflt. */
int PLprofile_read_int(const char *path, const char *section, const char *key, int deflt);

#endif
