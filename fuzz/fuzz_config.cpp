// The configuration file: the input is written to a scratch file that the
// QNCONFIG variable names (seen through the environment hook, so the
// machine's own environment plays no part), and read into a value array for
// the built-in keys and for keys of every value type.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "qn_config.h"
#include "qn_environ.h"

namespace {

std::string configPath;

char *fake_getenv(const char *name)
{
    if (name && std::strcmp(name, "QNCONFIG") == 0)
        return configPath.data();
    return nullptr;
}

// Keys of every value type, the last of a type no reader knows.
const VUconfigKey extraKeys[] = {
    {"QNTSTRING", VU_CONFIG_STRING}, {"QNTBOOL", VU_CONFIG_BOOLEAN}, {"QNTINT", VU_CONFIG_INT},
    {"QNTINT2", VU_CONFIG_INT2},     {"QNTFLOAT", VU_CONFIG_FLOAT},  {"QNTDOUBLE", VU_CONFIG_DOUBLE},
    {"QNTPOINT", VU_CONFIG_POINT},   {"QNTRECT", VU_CONFIG_RECT},    {"QNTODD", 99},
};
constexpr int32_t kExtra = sizeof extraKeys / sizeof extraKeys[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    VUconfigDataInit();
    configPath = qnfuzz::write_file("qnconfig.dat", data, size);
    VUgetenvHook previous = VUgetenvhook();
    VUSetgetenvhook(fake_getenv);

    // The built-in keys, found through QNCONFIG.
    void *values[VU_CONFIG_SLOTS] = {};
    VUconfigGet(nullptr, VU_CONFIG_SLOTS, VUconfigSpec, values);
    VUconfigTerm(VU_CONFIG_SLOTS, values);

    // Every value type, the file named directly.
    void *extra[kExtra] = {};
    VUconfigGet(configPath.c_str(), kExtra, extraKeys, extra);
    VUconfigTerm(kExtra, extra);

    VUSetgetenvhook(previous);
    return 0;
}
