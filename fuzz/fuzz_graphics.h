// Graphics helpers of the fuzz programs: brings the device layer back to
// its first state and opens a metafile device whose command stream goes to
// a file of the program's scratch folder, never anywhere else.
#ifndef QN_FUZZ_GRAPHICS_H
#define QN_FUZZ_GRAPHICS_H

#include <string>

#include "fuzz_support.h"
#include "qn_graphics.h"
#include "qn_metafile.h"

namespace qnfuzz {

// Closes every device and frees the device table.
inline void reset_devices()
{
    GRsetLogHook(nullptr);
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened != nullptr && GRopened[i])
            GRclose(i);
    GRcleanup();
    GRdev_select = -1;
    GRlink = nullptr;
    GRResetColors();
    GXset_devtype_maker("METAFILE", DDmf_make_table);
}

// Opens and selects "METAFILE:<form>:<description>:O<scratch>/<file>";
// the device number, or -1.
inline int open_metafile(const std::string &file = "out.mf", const char *form = "A",
                         const std::string &description = "")
{
    std::string name = std::string("METAFILE:") + form + ":" + description + ":O" + scratch_dir() + "/" + file;
    int device = -1;
    if (GRopen(name.c_str(), &device) != 1)
        return -1;
    if (GRselect(device) != 1)
        return -1;
    return device;
}

}  // namespace qnfuzz

#endif
