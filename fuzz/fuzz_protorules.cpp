// The run loop's handling of texts that rules bring from view files: a
// value text compared with another as every type, a value formatted from
// the raw bytes of a buffer, and a text set into and stepped in a variable
// of each type (text variables of the size the input asks for), plus the
// fitting of a popup box given by the input. Formatted texts must end
// inside their 256 bytes and a text variable's buffer must stay terminated.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_dsapi.h"
#include "qnkit/runtime/proto_internal.h"

namespace {

DSVAR *make_variable(int32_t type, int32_t columns)
{
    DSVAR *v = TdsvCreate();
    const char *keep = reinterpret_cast<const char *>(intptr_t(-1));
    TdsvEditAttributes(v, keep, type, -1, -1, type == 9 ? 0 : -1);
    TdsvEditAttributes(v, keep, -1, 1, columns, -1);
    return v;
}

double read_double(const uint8_t *p)
{
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    if (size < 3)
        return 0;
    int32_t op = data[0] % 8;
    int32_t columns = 1 + data[1] % 64;
    size_t split = 3 + (size_t)data[2] % (size - 2);
    if (split > size)
        split = size;
    std::string a = qnfuzz::as_text(data + 3, split - 3);
    std::string b = qnfuzz::as_text(data + split, size - split);

    for (int32_t type = 0; type <= 10; type++)
        (void)Proto_Compare_Values(a.c_str(), b.c_str(), op, type);

    char text[PR_VALUE_TEXT + 8];
    for (int32_t type = 0; type <= 10; type++) {
        std::memset(text, 0x7f, sizeof text);
        if (Proto_Format_Value(data, type, text, size) &&
            std::memchr(text, 0, PR_VALUE_TEXT) == nullptr)
            __builtin_trap();
    }

    for (int32_t type = 1; type <= 9; type++) {
        DSVAR *v = make_variable(type, columns);
        Proto_Set_Dsv(v, a.c_str());
        Proto_Step_Dsv(v, b.c_str(), (op & 1) ? 1.0 : -1.0);
        if (type == 9) {
            int32_t rows = 0, cols = 0;
            int32_t bytes = TdsvGetSize(v, &rows, &cols);
            auto *buffer = static_cast<const char *>(TdsvGetBuffer(v));
            if (bytes > 0 && std::memchr(buffer, 0, (size_t)bytes) == nullptr)
                __builtin_trap();
        }
        TdsvDestroy(v);
    }

    if (size >= 3 + 10 * sizeof(double)) {
        double vals[10];
        for (int i = 0; i < 10; i++)
            vals[i] = read_double(data + 3 + i * sizeof(double));
        int32_t dx = 0, dy = 0;
        Proto_Fit_Popup(vals, vals + 2, vals + 6, &dx, &dy);
    }
    return 0;
}
