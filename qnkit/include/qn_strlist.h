/* String lists (VUsl): lists of owned texts with in-place entry edits
 * (insert, delete, split, join, cut, pad) and line conversions; and two
 * functions for caller-held growable arrays of fixed-size elements. */
#ifndef QN_STRLIST_H
#define QN_STRLIST_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Every text is a separate VUmalloc copy owned by the list; the first
 * count of the capacity slots are in use, the rest are null. */
typedef struct VUsl_s {
    int32_t count;
    int32_t capacity;
    char **texts;
} VUsl_s;
typedef VUsl_s *VUsl;

typedef int (*VUslTraverseFunction)(char *text, int32_t index, void *arg);

QN_API VUsl VUslCreate(int32_t capacity);
QN_API void VUslDestroy(VUsl list);
QN_API VUsl VUslClone(VUsl list);
QN_API int32_t VUslLength(VUsl list);
QN_API char **VUslList(VUsl list);
QN_API int32_t VUslLongest(VUsl list);

QN_API void VUslAddString(VUsl list, const char *text);
QN_API void VUslInsertString(VUsl list, int32_t index, const char *text);
QN_API void VUslDeleteString(VUsl list, int32_t index);
QN_API void VUslSort(VUsl list);
QN_API int VUslTraverse(VUsl list, VUslTraverseFunction fn, void *arg);
QN_API void VUslPadList(VUsl list, int32_t count, const char *text);

QN_API int VUslInsertSubstring(VUsl list, int32_t index, int32_t position, const char *text);
QN_API int32_t VUslDeleteSubstring(VUsl list, int32_t index, int32_t position, int32_t n);
QN_API int VUslCutString(VUsl list, int32_t index, int32_t position);
QN_API int VUslSplitString(VUsl list, int32_t index, int32_t position);
QN_API int VUslJoinStrings(VUsl list, int32_t index);
QN_API void VUslPadString(VUsl list, int32_t index, int32_t width, int character);

QN_API VUsl VUslCreateFromString(const char *text);
QN_API char *VUslConvertToString(VUsl list);
QN_API VUsl VUslCreateFromStringReversed(const char *text);
QN_API char *VUslConvertToStringReversed(VUsl list);

QN_API void *VUgetArrayElem(void **array, int32_t elementSize, int32_t *capacity, int32_t index);
QN_API int VUsetArrayElem(void **array, int32_t elementSize, int32_t *capacity, int32_t index,
                          const void *element, int32_t grow);

QN_END_DECLS

#endif
