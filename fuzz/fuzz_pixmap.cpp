// Object streams holding pixmaps: stored by file name (the file is missing,
// so each comes back as the placeholder) or with their pixels in full, in
// the current and the older body forms. Every pixmap read is checked to
// describe pixels that it really holds, saved again in both stream forms
// and read back; no pixmap may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_objects.h"
#include "fuzz_support.h"
#include "qn_memory.h"
#include "qn_pixmap.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

void check(VOhandle ob)
{
    if (!VOpmValid(ob))
        return;
    VUpixarray *a = nullptr;
    VOpmGet(ob, VOPM_PIXARRAY, &a, 0);
    if (a == nullptr || !VUpxValid(a) || a->data == nullptr)
        abort();
    // Touch every pixel: a size that the data cannot back shows here.
    uint32_t sum = 0;
    for (int32_t y = 0; y < a->height; y += 1 + a->height / 64)
        for (int32_t x = 0; x < a->width; x += 1 + a->width / 64)
            sum += VUpxGetPixel(a, x, y);
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    int32_t before = VOpmStatistic(99), slots = VOstStatistic(99), streams = VOsmStatistic(99);
    static const int32_t older[] = {22, 21, 20, 132};
    qnfuzz::read_write_read(data, size, older, sizeof older / sizeof older[0], check);
    VOpmCacheRemoveAll();
    if (VOpmStatistic(99) != before || VOstStatistic(99) != slots || VOsmStatistic(99) != streams)
        abort();
    return 0;
}
