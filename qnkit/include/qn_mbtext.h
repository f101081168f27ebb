/* The multi-byte text layer: how large a character is, where the next or
 * previous one starts and how to make a one-character string. This build
 * is single-byte (every character is one byte); the Japanese EUC and
 * Shift-JIS to 7-bit JIS converter is complete all the same. */
#ifndef QN_MBTEXT_H
#define QN_MBTEXT_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* 0: VImbcode_convert reads Japanese EUC; any other value: Shift-JIS. */
QN_API extern int32_t sjis_code;

QN_API void VImbinit(void);
QN_API int VImb1of2(int byte);
QN_API int VImb2of2(int byte);
QN_API int32_t VImbnum_chars(const char *string);
QN_API int32_t mb_char_size(const char *character);
QN_API int32_t mb_ndx_size(const char *string, int32_t index);
QN_API int32_t mb_ndx_advance(const char *string, int32_t index);
QN_API int32_t mb_ndx_retreat(const char *string, int32_t index);
QN_API int32_t mb_ndx_size_offset(const char *string, int32_t index);
QN_API int32_t mb_sb_num_cnt(const char *string, int32_t n, int32_t *singleCount, int32_t *doubleCount);
QN_API void mb_make_charstr(char *out, const char *character);
QN_API int32_t VImbcode_convert(const char *in, char *out);

QN_END_DECLS

#endif
