// Colour-table files: the input is loaded into a metafile device opened as
// a logical device (both through the open with a table file and by a later
// load), then its colours are read back through the logical number.
#include <cstdint>
#include <string>

#include "fuzz_graphics.h"
#include "qn_logdev.h"

namespace {

int logical = -1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    std::string path = qnfuzz::write_file("colors.ct", data, size);
    if (logical < 0) {
        qnfuzz::reset_devices();
        VUdevcleanup();
        std::string device = "METAFILE:A::O" + qnfuzz::scratch_dir() + "/ct.mf";
        logical = VUopendev_clut(device.c_str(), path.c_str());
        if (logical < 0)
            __builtin_trap();
    }
    VUloadclut(path.c_str());
    GRcolor_table *table = nullptr;
    if (GRg_color_table(&table) && table != nullptr) {
        if (table->count < 0)
            __builtin_trap();
    }
    for (int index : {-1, 0, 1, 15, 255, 256, 1023, 1024, 70000}) {
        int r = -1, g = -1, b = -1;
        VUindextorgb(logical, index, &r, &g, &b);
    }
    VUrgbtoindex(logical, 0, 0, 0);
    VUrgbtoindex(logical, 255, 128, 7);
    VUrgbtoindex(logical, -5, 300, 1 << 30);
    // Back to the device's own table before the next input.
    VUloadclut(nullptr);
    return 0;
}
