// The platform's PNG page reader: the input is written to a file and read
// as a page. A page that reads must have the size its header states and
// must write back and read again to the same pixels; a damaged file must
// give null without leaking what the read had made.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "platform/pl_gfx.h"
#include "platform/pl_print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    std::string path = qnfuzz::write_file("page.png", data, size);
    PLsurface *page = PLpng_read(path.c_str());
    if (page == nullptr)
        return 0;
    if (page->width < 1 || page->height < 1 || page->width > 32768 || page->height > 32768 || page->bits != 32)
        __builtin_trap();
    std::string again = qnfuzz::scratch_dir() + "/again.png";
    if (PLpng_write(again.c_str(), page) != 1)
        __builtin_trap();
    PLsurface *back = PLpng_read(again.c_str());
    if (back == nullptr || back->width != page->width || back->height != page->height)
        __builtin_trap();
    for (int y = 0; y < page->height; y++)
        for (int x = 0; x < page->width; x++)
            if (PLsurface_pixel(back, x, y) != (PLsurface_pixel(page, x, y) & 0xFFFFFF))
                __builtin_trap();
    PLsurface_delete(back);
    PLsurface_delete(page);
    return 0;
}
