/* Screen dumps and the printer byte stream: GRdumprect and GRdumpscreen
 * write the device name and the driver's raster of a screen rectangle into
 * a file; GRIDSformat reads such a file back through the named device and
 * writes the bands of a seven-pin dot-matrix printer. Everything goes
 * through the raster wrappers of the current device. */
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "qn_grdump.h"
#include "qn_memory.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// Printer control bytes.
constexpr int kGraphics = 3;   // starts graphics; ends a band or the stream after it
constexpr int kFeed = 14;      // paper feed after a band
constexpr int kEndGraphics = 2;
constexpr int kFormFeed = 12;

// Longest name accepted from a dump that cannot tell its own size.
constexpr uint32_t kMaxUnsizedName = 65536;

bool write_u32(FILE *file, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return std::fwrite(b, 1, 4, file) == 4;
}

bool read_u32(FILE *file, uint32_t *v) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

// The bytes left in a file from its current position, or -1 when the file
// cannot tell (a pipe).
long remaining(FILE *file) {
    struct stat st;
    long at = std::ftell(file);
    if (at < 0 || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size > at ? static_cast<long>(st.st_size - at) : 0;
}

// Reads the device name of a dump into a VUmalloc'd string; null when the
// header is short or names more bytes than the file holds.
char *read_name(FILE *dump) {
    uint32_t length = 0;
    if (!read_u32(dump, &length))
        return nullptr;
    long left = remaining(dump);
    if ((left >= 0 && length > static_cast<unsigned long>(left)) || (left < 0 && length > kMaxUnsizedName))
        return nullptr;
    char *name = static_cast<char *>(VUmalloc(static_cast<size_t>(length) + 1));
    if (std::fread(name, 1, length, dump) != length) {
        VUfree(name);
        return nullptr;
    }
    name[length] = '\0';
    return name;
}

// One column byte of the band whose first row is top: bit b is row top - b.
int column_byte(intptr_t raster, int column, int top) {
    int byte = 0;
    for (int bit = 0; bit < 7; bit++) {
        int row = top - bit;
        if (row < 0)
            break;
        GRpoint p{static_cast<double>(column), static_cast<double>(row)};
        if (GRrasgpix(raster, &p) != 0)
            byte |= 1 << bit;
    }
    return byte;
}

// Writes the printer stream of the raster.
bool write_stream(intptr_t raster, FILE *out) {
    int width = 0, height = 0;
    GRrassize(raster, &width, &height, nullptr);
    std::fputc(kGraphics, out);
    for (int top = height - 1; top >= 0; top -= 7) {
        for (int column = 0; column < width; column++) {
            int byte = column_byte(raster, column, top);
            std::fputc(byte, out);
            if (byte == kGraphics)
                std::fputc(byte, out);  // a data byte equal to the control byte is doubled
        }
        std::fputc(kGraphics, out);
        std::fputc(kFeed, out);
    }
    std::fputc(kGraphics, out);
    std::fputc(kEndGraphics, out);
    std::fputc(kFormFeed, out);
    return std::ferror(out) == 0;
}

}  // namespace

extern "C" {

int GRdumprect(const GRpoint *corner1, const GRpoint *corner2, FILE *file) {
    if (!gr::current() || corner1 == nullptr || corner2 == nullptr || file == nullptr)
        return 0;
    if (GRrasquery(13) != 1)
        return 0;
    char *name = nullptr;
    if (!GRdevname(GRdev_select, &name) || name == nullptr)
        return 0;
    uint32_t length = static_cast<uint32_t>(std::strlen(name));
    if (!write_u32(file, length) || std::fwrite(name, 1, length, file) != length)
        return 0;
    int width = gr::trunc32(corner2->x - corner1->x + 1);
    int height = gr::trunc32(corner2->y - corner1->y + 1);
    intptr_t raster = 0;
    if (!GRrasget(corner1, width, height, &raster))
        return 0;
    GRrassave(raster, file);
    GRrasfree(raster);
    return 1;
}

int GRdumpscreen(const char *path) {
    GRpoint corner1{0, 0}, corner2{0, 0};
    GRpoint top{32767, 32767};
    GRvcs_to_scs(&top, &corner2);
    FILE *file = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (file == nullptr) {
        std::fprintf(stderr, "Couldn't open %s\n", path != nullptr ? path : "(null)");
        return 0;
    }
    int dumped = GRdumprect(&corner1, &corner2, file);
    if (std::fclose(file) != 0)
        dumped = 0;
    return dumped;
}

int GRIDSformat(FILE *dump, FILE *out) {
    if (dump == nullptr || out == nullptr)
        return 0;
    char *name = read_name(dump);
    if (name == nullptr)
        return 0;
    // The dump names the device it came from, not where that writes.
    gr::drop_output_options(name, "screen dump");
    int device = -1;
    int opened = GRopen(name, &device);
    VUfree(name);
    if (!opened || device < 0)
        return 0;
    GRselect(device);
    intptr_t raster = 0;
    if (!GRrasrestore(dump, &raster))
        return 0;
    bool ok = write_stream(raster, out);
    GRrasfree(raster);
    return ok ? 1 : 0;
}

}  // extern "C"
