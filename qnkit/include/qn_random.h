/* The process-wide pseudo-random generator: a linear congruential sequence
 * feeding a 1000-entry shuffle table whose slots an xorshift sequence
 * picks, so the same seed always gives the same stream. */
#ifndef QN_RANDOM_H
#define QN_RANDOM_H

#include "qn_types.h"

QN_BEGIN_DECLS

QN_API void VUsrand(uint32_t seed);
QN_API int32_t VUrand(void);
QN_API double VUfrand(void);

QN_END_DECLS

#endif
