// Font names: the input (cut at its first zero byte) is recognised, its
// family taken into buffers of several sizes, parsed into a font record
// and built back into a structured name with itself and with the parsed
// family as the template, each result tested for scalability and looked
// up in the alias tables. Sizes taken from a name are always numbers, and
// nothing is written past a buffer.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "qn_grfontname.h"
#include "qn_memory.h"

namespace {

// Calls the builder into a buffer of size bytes with guard bytes after it.
void make(const GXFontSpec *spec, const char *templ, size_t size)
{
    std::string buffer(size + 8, '\x5A');
    int n = GXFontMakeXLFD(spec, templ, buffer.data(), size);
    if (size == 0)
        return;
    if (n < 0 || static_cast<size_t>(n) >= size || std::strlen(buffer.c_str()) != static_cast<size_t>(n))
        __builtin_trap();
    for (size_t i = size; i < buffer.size(); i++)
        if (buffer[i] != '\x5A')
            __builtin_trap();
    GXis_scaleable(buffer.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    std::string name = qnfuzz::as_text(data, size);
    GXFontIsXLFD(name.c_str());
    for (size_t bufferSize : {size_t{1}, size_t{4}, size_t{1024}}) {
        std::string buffer(bufferSize + 8, '\x5A');
        if (GXFontGetFamily(name.c_str(), buffer.data(), bufferSize) &&
            std::strlen(buffer.c_str()) >= bufferSize)
            __builtin_trap();
        for (size_t i = bufferSize; i < buffer.size(); i++)
            if (buffer[i] != '\x5A')
                __builtin_trap();
    }
    GXis_scaleable(name.c_str());

    GXFontSpec spec;
    int result = GXFontParseXLFD(name.c_str(), &spec);
    if (result < -1 || result > 1 || spec.family == nullptr)
        __builtin_trap();
    if (!std::isfinite(spec.width) || !std::isfinite(spec.height) || !std::isfinite(spec.slant))
        __builtin_trap();
    GXFontGetAliasList(spec.family);
    for (size_t bufferSize : {size_t{0}, size_t{1}, size_t{9}, size_t{40}, size_t{512}}) {
        make(&spec, name.c_str(), bufferSize);
        make(&spec, nullptr, bufferSize);
    }
    // The same font record measured in pixels instead of points.
    spec.size = 0;
    make(&spec, name.c_str(), 512);
    VUfree(spec.family);
    return 0;
}
