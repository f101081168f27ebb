// Pixel arrays as an image reader fills them, field by field from outside
// data: the first bytes of the input are the description (width, height,
// depth, bits per pixel, padding, row order, scan unit, bit order, unit
// byte order), then pixel coordinates and values. Pixel access must stay
// inside the storage whatever the description says, and the operations
// that walk the whole array run only on descriptions VUpxValid accepts.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "qn_memory.h"
#include "qn_pixarray.h"

namespace {

struct Input {
    const uint8_t *p;
    size_t left;
    template <class T> T take()
    {
        T v{};
        size_t n = left < sizeof v ? left : sizeof v;
        std::memcpy(&v, p, n);
        p += n;
        left -= n;
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    Input in{data, size};
    VUpixarray a;
    VUpxDefault(&a, in.take<int16_t>(), in.take<int16_t>(), nullptr, 0xFF0000, 0xFF00, 0xFF);
    // Field by field, as a reader of an image file would.
    a.width = in.take<int32_t>();
    a.height = in.take<int32_t>();
    a.depth = in.take<uint8_t>();
    a.bits_per_pixel = in.take<uint8_t>();
    a.row_padding = in.take<uint8_t>();
    a.row_order = in.take<uint8_t>() & 1;
    a.scan_unit = in.take<uint8_t>();
    a.bit_order = in.take<uint8_t>() & 1;
    a.unit_byte_order = in.take<uint8_t>() & 1;
    a.data_size = in.take<uint16_t>(); // the storage really allocated
    std::vector<uint8_t> storage(a.data_size ? a.data_size : 1);
    a.data = storage.data();

    uint32_t sum = 0;
    while (in.left >= 12) {
        int32_t x = in.take<int32_t>(), y = in.take<int32_t>();
        uint32_t v = in.take<uint32_t>();
        VUpxSetPixel(&a, x, y, v);
        sum += VUpxGetPixel(&a, x, y);
    }
    // A valid array's rows fit the storage, at most 65535 bytes here, so the
    // walks below are short; an empty row is skipped (its height is free).
    if (VUpxValid(&a) && a.width > 0) {
        VUpxScan s;
        uint8_t *first = nullptr;
        VUpxScanInit(&a, &s, &first, a.row_order);
        for (int32_t y = 0; y < a.height; y++)
            for (int32_t x = 0; x < a.width; x++)
                sum += VUpxScanGet(&s);
        VUpxSwapBytes(&a);
        VUpixarray c;
        VUpxCopy(&c, &a);
        if (std::memcmp(c.data, a.data, a.data_size) != 0)
            __builtin_trap();
        VUpxFree(&c);
    }
    a.data = nullptr;
    (void)sum;
    return 0;
}
