// Screen-dump files: the input is a dump file (name length, device name,
// raster) formatted into the printer byte stream by GRIDSformat. Two kinds
// of device can be named: the metafile driver itself (its rasters cannot
// be restored, so the name is what is exercised), and a small raster
// device of this program whose restore reads a bit raster from the dump.
// Checks: a dump never makes a metafile device write to a file (its
// output stays on the standard output, which goes to /dev/null here), the
// formatter asks only for pixels inside the raster and frees it, and a
// stream it reports written is framed as a printer stream. The formatter
// runs inside the program's scratch folder, so that even a relative output
// name would stay there; what it got wrong is trapped once back outside,
// so libFuzzer's own relative paths keep their meaning.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_graphics.h"
#include "qn_grdump.h"
#include "qn_metafile.h"

namespace {

// A raster of the test device: width x height bits, row 0 at the bottom.
struct BitRaster {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bits;
};

int live_rasters = 0;
bool asked_outside = false; // a pixel outside the raster was asked for

intptr_t ok_slot(intptr_t, intptr_t, intptr_t, intptr_t) { return 1; }

// Reads "width height" (two little-endian 16-bit words, each at most 512)
// and then height rows of ceil(width / 8) bytes; fails when the dump holds
// less.
intptr_t restore_slot(intptr_t file, intptr_t out, intptr_t, intptr_t)
{
    FILE *f = reinterpret_cast<FILE *>(file);
    unsigned char head[4];
    if (std::fread(head, 1, 4, f) != 4)
        return 0;
    uint32_t width = head[0] | head[1] << 8, height = head[2] | head[3] << 8;
    if (width > 512 || height > 512)
        return 0;
    auto r = new BitRaster;
    r->width = width;
    r->height = height;
    r->bits.resize((width + 7) / 8 * height);
    if (!r->bits.empty() && std::fread(r->bits.data(), 1, r->bits.size(), f) != r->bits.size()) {
        delete r;
        return 0;
    }
    live_rasters++;
    *reinterpret_cast<intptr_t *>(out) = reinterpret_cast<intptr_t>(r);
    return 1;
}

intptr_t size_slot(intptr_t raster, intptr_t w, intptr_t h, intptr_t)
{
    auto r = reinterpret_cast<const BitRaster *>(raster);
    if (r == nullptr) {
        asked_outside = true;
        return 0;
    }
    if (w)
        *reinterpret_cast<int *>(w) = static_cast<int>(r->width);
    if (h)
        *reinterpret_cast<int *>(h) = static_cast<int>(r->height);
    return 1;
}

intptr_t gpix_slot(intptr_t raster, intptr_t point, intptr_t, intptr_t)
{
    auto r = reinterpret_cast<const BitRaster *>(raster);
    auto p = reinterpret_cast<const GRpoint *>(point);
    if (r == nullptr || p == nullptr || !(p->x >= 0 && p->x < r->width && p->y >= 0 && p->y < r->height)) {
        asked_outside = true;
        return 0;
    }
    size_t x = static_cast<size_t>(p->x), y = static_cast<size_t>(p->y);
    return (r->bits[y * ((r->width + 7) / 8) + x / 8] >> (x % 8)) & 1;
}

intptr_t free_slot(intptr_t raster, intptr_t, intptr_t, intptr_t)
{
    delete reinterpret_cast<BitRaster *>(raster);
    live_rasters--;
    return 1;
}

GRoperation raster_table[GR_NUM_OPERATIONS];

GRoperation *make_raster_table()
{
    std::memset(raster_table, 0, sizeof raster_table);
    raster_table[GR_OP_OPEN] = ok_slot;
    raster_table[GR_OP_CLOSE] = ok_slot;
    raster_table[GR_OP_SELECT] = ok_slot;
    raster_table[GR_OP_RASRESTORE] = restore_slot;
    raster_table[GR_OP_RASSIZE] = size_slot;
    raster_table[GR_OP_RASGPIX] = gpix_slot;
    raster_table[GR_OP_RASFREE] = free_slot;
    return raster_table;
}

std::vector<unsigned char> read_all(FILE *f)
{
    std::vector<unsigned char> b;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        b.push_back(static_cast<unsigned char>(c));
    return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The metafile devices a dump opens write their stream to the standard
    // output; nothing of it is wanted.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    qnfuzz::reset_devices();
    GXset_devtype_maker("RAS", make_raster_table);
    std::string path = qnfuzz::write_file("screen.dump", data, size);
    FILE *dump = std::fopen(path.c_str(), "rb");
    FILE *out = std::tmpfile();
    if (!dump || !out)
        std::abort();
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(qnfuzz::scratch_dir().c_str()) != 0)
        std::abort();
    asked_outside = false;
    int result = GRIDSformat(dump, out);
    if (chdir(here) != 0)
        std::abort();
    if (asked_outside)
        __builtin_trap(); // the formatter asked for a pixel outside the raster
    if (live_rasters != 0)
        __builtin_trap(); // a restored raster was not freed
    for (int32_t i = 0; i < DDmf_device_count; i++) {
        DDmf_device_record *r = DDmf_device_array[i];
        if (r != nullptr && r->output != stdout && r->output != stderr)
            __builtin_trap(); // the dump chose a file for its device to write
    }
    std::vector<unsigned char> stream = read_all(out);
    if (result == 1) {
        size_t n = stream.size();
        if (n < 4 || stream[0] != 3 || stream[n - 3] != 3 || stream[n - 2] != 2 || stream[n - 1] != 12)
            __builtin_trap();
    } else if (!stream.empty()) {
        __builtin_trap(); // a failed dump writes nothing
    }
    std::fclose(dump);
    std::fclose(out);
    qnfuzz::reset_devices();
    return 0;
}
