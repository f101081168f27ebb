// Metafile device description files: a metafile device is opened in both
// forms with the input as its description file (its size, colours and
// character sizes), draws a little in every colour and size it may have
// taken over, and is closed.
#include <cstdint>
#include <string>

#include "fuzz_graphics.h"

namespace {

void draw_some()
{
    GRpoint a = {0.0, 0.0}, b = {100.0, 50.0}, c = {1e6, -1e6};
    GRerase();
    for (int color : {0, 1, 15, 255, 1023, 1024, -1}) {
        GRcolor(color);
        GRmove_and_vector(&a, &b);
    }
    for (int size = -1; size <= 5; size++) {
        GRch_size(size * 7, size * 9);
        GRmove(&a);
        GRtext("Ab");
    }
    GRrectangle(&a, &c);
    int index = 0;
    GRrgbtoindex(12, 200, 7, &index);
    int r = 0, g = 0, bl = 0;
    GRindextorgb(3, &r, &g, &bl);
    GRflush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    std::string desc = qnfuzz::write_file("device.desc", data, size);
    qnfuzz::reset_devices();
    for (const char *form : {"A", "B"}) {
        int device = qnfuzz::open_metafile(std::string("desc.") + form, form, "<" + desc + ">");
        if (device < 0)
            continue;
        draw_some();
        GRclose(device);
    }
    qnfuzz::reset_devices();
    return 0;
}
