// The GIF reader of the pixmaps, through the checks of fuzz_imagefile.h.
#include "fuzz_imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return qnfuzz::read_image(VOpmReadGIF, data, size);
}
