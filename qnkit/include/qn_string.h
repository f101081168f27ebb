/* String buffers and string helpers: the growable buffer VIsb with its
 * destructive token scanner, and the small helpers with which the whole
 * library copies, compares, joins and reverses names. */
#ifndef QN_STRING_H
#define QN_STRING_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* A growable string buffer. While a token scan is in progress the text
 * holds a zero byte at scanPosition and savedDelim is the character that
 * belongs there (0 when the last token ended at the end of the text). */
typedef struct VIsb_s {
    char *text;          /* VUmalloc block owned by the buffer, or null */
    int32_t capacity;    /* bytes the text block is known to hold */
    uint32_t length;     /* characters before the terminator */
    char *scanPosition;  /* where the last token ended; null: no scan */
    int32_t savedDelim;  /* the delimiter overwritten at scanPosition */
} VIsb_s;
typedef VIsb_s *VIsb;

QN_API VIsb VIsbcreate(int32_t capacity);
QN_API VIsb VIsbclone(VIsb buffer);
QN_API void VIsbdestroy(VIsb buffer);
QN_API void VIsbset_string(VIsb buffer, const char *string);
QN_API VIsb VIsbappend_string(VIsb buffer, const char *string);
QN_API VIsb VIsbappend_char(VIsb buffer, int character);
QN_API char *VIsbget_string(VIsb buffer);
QN_API uint32_t VIsbstrlen(VIsb buffer);
QN_API void VIsbattach_string(VIsb buffer, char *string);
QN_API char *VIsbremove_string(VIsb buffer);
QN_API char *VIsbscan_token(VIsb buffer, const char *delimiters);
QN_API void VIsbscan_reset(VIsb buffer);
QN_API int VIsbscan_get_delim(VIsb buffer);
QN_API char *VIsbscan_get_remainder(VIsb buffer);

QN_API char *VIstrclone(const char *string);
QN_API int VIstrcmp(const char *a, const char *b);
QN_API char *VIstrcat(const char *a, const char *b);
QN_API char *VIstrrev(const char *string);
QN_API int VIstrhasprintables(const char *string);
QN_API int VIstrcmp_r2(const char *a, const char *b);
QN_API int VIdatapvalid(const void *pointer);
QN_API int VIfcnpvalid(void (*function)(void));
QN_API void VIshfill(int16_t *array, int32_t count, int16_t value);

QN_END_DECLS

#endif
