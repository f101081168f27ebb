// Shared by the image-file programs: the input is read as an image file of
// its own length by one reader. An image that reads must be a valid 8-bit
// indexed pixel array of the size it states, inside the accepted limits,
// and must write as P6 and as BMP and read back from memory to the same
// colours; a damaged file must fail or keep what it decoded without
// reading past its end or leaking.
#ifndef QN_FUZZ_IMAGEFILE_H
#define QN_FUZZ_IMAGEFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_imagefile.h"
#include "qn_memory.h"

namespace qnfuzz {

inline void check_same(const VUpixarray &a, const VUpixarray &b)
{
    if (a.width != b.width || a.height != b.height)
        __builtin_trap();
    for (int32_t y = 0; y < a.height; y++)
        for (int32_t x = 0; x < a.width; x++) {
            uint32_t v = VUpxGetPixel(&a, x, y);
            // Values beyond the table's count have no colour of the file.
            if (v >= uint32_t(a.color_table->count))
                continue;
            const GRcolor_entry &p = a.color_table->entry[v & 255];
            const GRcolor_entry &q = b.color_table->entry[VUpxGetPixel(&b, x, y) & 255];
            if (p.red != q.red || p.green != q.green || p.blue != q.blue)
                __builtin_trap();
        }
}

inline std::vector<uint8_t> slurp(const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

inline int read_image(int (*read)(VUpixarray *, const void *, int32_t), const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> input(data, data + size);
    VUpixarray a;
    VUpxDefault(&a, 1, 1, nullptr, 1, 2, 4);
    if (!read(&a, input.data(), static_cast<int32_t>(input.size())))
        return 0;
    if (!VUpxValid(&a) || a.bits_per_pixel != 8 || a.color_table == nullptr || a.width < 1 || a.height < 1 ||
        a.width > 32767 || a.height > 32767 || a.data_size != uint32_t(a.width) * uint32_t(a.height))
        __builtin_trap();
    if (int64_t(a.width) * a.height <= 4096) {
        for (int32_t format : {VOPM_FORMAT_BMP, VOPM_FORMAT_PNM}) {
            std::string path = qnfuzz::scratch_dir() + "/again";
            if (VOpmWriteInFormat(&a, path.c_str(), format, "fuzz") != 1)
                __builtin_trap();
            std::vector<uint8_t> bytes = slurp(path);
            VOpmGraphicsData record;
            VOpmDataInit(&record, bytes.data(), static_cast<uint32_t>(bytes.size()));
            VUpixarray b;
            if (VOpmPixrepFromFormat(&b, &record, 0, "fuzz") != 1)
                __builtin_trap();
            check_same(a, b);
            VUpxFree(&b);
        }
    }
    VUpxFree(&a);
    return 0;
}

}  // namespace qnfuzz

#endif
