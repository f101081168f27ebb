// Object streams: the input is read as a memory stream (its magic decides
// the binary or the text form) object after object until the data ends or
// the stream fails; whatever came back is saved again in both forms and
// read back, then everything is released. A stream the library wrote
// itself must read back without damage, and every object made along the
// way must be gone at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "qnkit/objects/objects_internal.h"
#include "fuzz_objects.h"

namespace {

using qnfuzz::read_all;
using qnfuzz::release;

int32_t quiet(const char *)
{
    return 0;
}

struct Live {
    int32_t dr = VOdrStatistic(99), dq = VOdqStatistic(99), st = VOstStatistic(99),
            xf = VOxfStatistic(99), co = vo_co_live(), sm = VOsmStatistic(99);
    bool operator==(const Live &o) const
    {
        return dr == o.dr && dq == o.dq && st == o.st && xf == o.xf && co == o.co && sm == o.sm;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        VEdspfunset(quiet);
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    std::vector<uint8_t> input(data, data + size);
    std::vector<VOhandle> obs;
    read_all(input.data(), input.size(), obs);
    // The same bytes as a stream of an older release: packed references
    // below 41, older colour and name forms below 131, 31, 26 and 22.
    static const int32_t older[] = {130, 40, 26, 21};
    read_all(input.data(), input.size(), obs, older[size % 4]);

    for (int access : {'w', 'W'}) {
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        for (VOhandle ob : obs)
            VOobSave(ob, w);
        void *block = nullptr;
        int32_t n = 0;
        VOsmCloseBuf(w, &block, &n);
        std::vector<VOhandle> again;
        if (read_all(block, (size_t)n, again))
            abort();  // what the library wrote it must read back
        release(again);
        VUfree(block);
    }
    release(obs);
    if (!(Live() == before))
        abort();  // an object made while reading outlived every holder
    return 0;
}
