/* Small utilities: integer polar-to-rectangular conversion over a fixed
 * sine table, an overlap-safe byte copy, a comment stripper for C-like
 * text, a clock-field cycler and the type-mismatch message. */
#ifndef QN_UTILITY_H
#define QN_UTILITY_H

#include <stdio.h>
#include "qn_types.h"

QN_BEGIN_DECLS

QN_API void plrrct(int32_t radius, int32_t degrees, double *x, double *y);
QN_API void *cpybuf(void *destination, const void *source, int32_t n);
QN_API int Mcompress(FILE *input, FILE *output);
QN_API int32_t qn_time(int32_t n);
QN_API void bug(int32_t got, int32_t expected);

QN_END_DECLS

#endif
