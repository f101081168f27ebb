/* Key-binding strings of the input objects turned into key symbols: the
 * symbol list that window-event requests match against and the list of
 * mouse buttons the string names. */
#ifndef QN_INKEYS_H
#define QN_INKEYS_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Allocates two 0-terminated lists: the key symbols of the string's bytes
 * (33..125 as themselves, control bytes and bytes of 128 or more as 0xFF00
 * combined with the byte taken as signed; blank, '~' and DEL give none)
 * and the button numbers 1, 2, 3 of the bytes with those codes. The caller
 * frees both with VUfree. A null string gives two empty lists. Returns 1,
 * or 0 (nothing allocated) when an out-pointer is null. */
QN_API int32_t VNXKeylistToSyms(const char *keys, int32_t **symbols, int32_t **buttons);

QN_END_DECLS

#endif
