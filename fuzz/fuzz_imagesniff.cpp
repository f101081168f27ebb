// The image sniffer and the readers on raw bytes, as a caller hands over
// the start of a file. VOpmGraphicsFormat gets exactly the 18 bytes it is
// promised, in a block of that size so that any read beyond them shows,
// and must never take them for a record, a pixel array or a pointer. The
// whole input, read with its length, is file bytes whatever it holds (a
// record's signature included); the same bytes carried by a record read
// alike, and a pixmap made or reloaded from that record holds what the
// reader gave. Nothing may leak or outlive the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "qn_imagefile.h"
#include "qn_memory.h"
#include "qn_pixmap.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

constexpr size_t kPromised = 18;

// An image that a reader gave: its description must back its storage.
void check_image(const VUpixarray &a)
{
    if (!VUpxValid(&a) || a.bits_per_pixel != 8 || a.color_table == nullptr || a.width < 1 || a.height < 1 ||
        a.width > 32767 || a.height > 32767 || a.data_size != uint32_t(a.width) * uint32_t(a.height))
        abort();
}

bool same_pixels(const VUpixarray &a, const VUpixarray &b)
{
    return a.width == b.width && a.height == b.height && a.data_size == b.data_size &&
           a.row_order == b.row_order && std::memcmp(a.data, b.data, a.data_size) == 0;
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

    // The sniffer on the first 18 bytes (zeros where the input is shorter).
    std::unique_ptr<uint8_t[]> head(new uint8_t[kPromised]());
    std::memcpy(head.get(), data, size < kPromised ? size : kPromised);
    int format = VOpmGraphicsFormat(head.get());
    if (format < VOPM_FORMAT_UNKNOWN || format > VOPM_FORMAT_BMP || format == VOPM_FORMAT_RASTER)
        abort();

    if (size == 0)
        return 0;
    int32_t pixmaps = VOpmStatistic(99);
    std::vector<uint8_t> bytes(data, data + size);

    // The bytes with their length: file bytes, never a record.
    VUpixarray a;
    std::memset(&a, 0, sizeof a);
    int ok = VOpmPixrepFromFormat(&a, bytes.data(), int32_t(size), "fuzz");
    if (ok)
        check_image(a);

    // The same bytes carried by a record read alike.
    VOpmGraphicsData record;
    VOpmDataInit(&record, bytes.data(), uint32_t(size));
    VUpixarray b;
    std::memset(&b, 0, sizeof b);
    int again = VOpmPixrepFromFormat(&b, &record, 0, "fuzz");
    if (again != ok || (ok && !same_pixels(a, b)))
        abort();
    if (again)
        VUpxFree(&b);

    // A pixmap made from the record, and one reloaded from it.
    VOhandle pm = VOpmCreate(nullptr, &record);
    if ((pm != 0) != (ok != 0))
        abort();
    if (pm) {
        VUpixarray *held = nullptr;
        VOpmGet(pm, VOPM_PIXARRAY, &held, 0);
        if (held == nullptr || !same_pixels(*held, a))
            abort();
        VOpmReference(pm);
        if (VOpmSet(pm, VOPM_DATA, &record, 0) != 1)
            abort();
        VOpmDereference(pm);
    }
    if (ok)
        VUpxFree(&a);
    VOpmCacheRemoveAll();
    if (VOpmStatistic(99) != pixmaps)
        abort();
    return 0;
}
