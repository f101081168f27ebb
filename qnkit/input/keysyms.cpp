/* Key-binding strings turned into the key symbols and button numbers that
 * window-event requests match. The display runtime reaches this through
 * its key-list seam (ER_hooks), which this file fills when it is loaded. */
#include <cstring>
#include "qnkit/runtime/evreq_internal.h"
#include "qn_inkeys.h"
#include "qn_memory.h"

namespace {

/* The key symbol of one byte of a key string, 0 for none: printable bytes
 * are their own symbol, control bytes and bytes of 128 or more (taken as
 * signed) are 0xFF00 combined with the byte; blank, '~' and DEL have none. */
int32_t ks_symbol(unsigned char byte)
{
    if (byte >= 33 && byte <= 125)
        return byte;
    if (byte < 32 || byte >= 128)
        return 0xFF00 | static_cast<int32_t>(static_cast<signed char>(byte));
    return 0;
}

[[maybe_unused]] const bool ks_installed = (ER_hooks.keylistToSyms = VNXKeylistToSyms, true);

} // namespace

QN_BEGIN_DECLS

int32_t VNXKeylistToSyms(const char *keys, int32_t **symbols, int32_t **buttons)
{
    if (!symbols || !buttons)
        return 0;
    size_t length = keys ? strlen(keys) : 0;
    size_t nbuttons = 0;
    for (size_t i = 0; i < length; i++)
        if (keys[i] >= 1 && keys[i] <= 3)
            nbuttons++;
    auto *s = static_cast<int32_t *>(VUmalloc((length + 1) * sizeof(int32_t)));
    auto *b = static_cast<int32_t *>(VUmalloc((nbuttons + 1) * sizeof(int32_t)));
    size_t ns = 0, nb = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char byte = static_cast<unsigned char>(keys[i]);
        if (int32_t symbol = ks_symbol(byte))
            s[ns++] = symbol;
        if (byte >= 1 && byte <= 3)
            b[nb++] = byte;
    }
    s[ns] = 0;
    b[nb] = 0;
    *symbols = s;
    *buttons = b;
    return 1;
}

QN_END_DECLS
