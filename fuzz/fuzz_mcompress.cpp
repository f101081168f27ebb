// The comment stripper of table and menu sources: the input through
// Mcompress into memory. Text outside comments and strings must come out
// without runs of blanks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qn_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const uint8_t none = 0;
    FILE *in = fmemopen(const_cast<uint8_t *>(size ? data : &none), size, "rb");
    if (!in)
        return 0;
    char *out = nullptr;
    size_t length = 0;
    FILE *o = open_memstream(&out, &length);
    Mcompress(in, o);
    std::fclose(o);
    std::fclose(in);
    if (length > 2 * size + 2)
        __builtin_trap();
    std::free(out);
    return 0;
}
