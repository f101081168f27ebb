/* Basic words shared by every family of the interface. */
#ifndef QN_TYPES_H
#define QN_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include "qn_export.h"

QN_BEGIN_DECLS

/* An object handle: 0 is none; two low bits clear, the address of a pool
 * record (pool blocks lie below 4 GiB); both low bits set, an immediate. */
typedef uint32_t VOhandle;

QN_END_DECLS

#endif
