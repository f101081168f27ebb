/* Key-binding strings: a key set is a zero-terminated byte string whose
 * bytes 1, 2 and 3 stand for mouse buttons 1 (left), 2 (middle) and 3
 * (right). These converters read the configuration form (button names in
 * angle brackets) and the attribute form (buttons as octal escapes), and
 * write a key string back as text. */
#ifndef QN_KEYSTRING_H
#define QN_KEYSTRING_H

#include "qn_types.h"

QN_BEGIN_DECLS

enum { VI_KEY_BUTTON1 = 1, VI_KEY_BUTTON2 = 2, VI_KEY_BUTTON3 = 3 };

/* keys needs as many bytes as text, terminator included. 1, or 0 when a
 * '<' has no closing '>' (keys then holds what was converted before it). */
QN_API int VIparseKeyConfig(const char *text, char *keys);
/* keys needs as many bytes as text, terminator included. An escape \001,
 * \002 or \003 writes nothing and stores 1, 2 or 3 into the flag of that
 * button; flags are only ever set. 1. */
QN_API int VIparseKeyString(const char *text, char *keys, int32_t *button1, int32_t *button2,
                            int32_t *button3);
/* text needs four bytes per key byte and the terminator. 1. */
QN_API int VIparseKeyArray(const char *keys, char *text);

QN_END_DECLS

#endif
