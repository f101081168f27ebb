// Device strings from the configuration (QNDEVICE and the like): the input
// is opened as a device name, compared against the device-type words, and
// the device closed. The program works in its scratch folder and takes no
// name with a '/', so that an output or description file a name asks for
// stays inside that folder. (Give libFuzzer absolute corpus and artifact
// paths: they are used after the change of folder.)
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_graphics.h"
#include "qn_grmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    static bool moved = false;
    if (!moved) {
        moved = chdir(qnfuzz::scratch_dir().c_str()) == 0;
        if (!moved)
            __builtin_trap();
    }
    std::string name = qnfuzz::as_text(data, size);
    if (name.find('/') != std::string::npos)
        return 0;

    int number = 0;
    for (const char *word : {"METAFILE", "X", "W", ""}) {
        GXdevcomp(name.c_str(), word);
        GXmultidevcomp(word, name.c_str());
        GXmultidevcomp(name.c_str(), word);
        GXstrip_devtype(name.c_str(), word, &number);
    }
    qnfuzz::reset_devices();
    int device = -1;
    if (GRopen(name.c_str(), &device) == 1 && device >= 0) {
        GRselect(device);
        GRpoint a = {1.0, 2.0}, b = {300.0, 400.0};
        GRmove_and_vector(&a, &b);
        GRtext("x");
        GRclose(device);
    }
    qnfuzz::reset_devices();
    return 0;
}
