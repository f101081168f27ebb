// Locator playback files: the input is played back as 18-byte events
// through both ways of reading the locator on a metafile device, with
// recording on; every event taken from the file must be recorded as read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_graphics.h"
#include "qn_grlocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    static bool opened = false;
    if (!opened) {
        qnfuzz::reset_devices();
        opened = qnfuzz::open_metafile("locator.mf") >= 0;
        if (!opened)
            __builtin_trap();
    }
    FILE *play = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!play)
        return 0;
    char *recorded = nullptr;
    size_t recordedSize = 0;
    FILE *record = open_memstream(&recorded, &recordedSize);
    GRcr_playback(play);
    GRcr_record(record);
    bool poll = size > 0 && (data[0] & 1);
    if (poll)
        GRcr_open_poll();
    for (size_t i = 0; i <= size / 18 + 1; i++) {
        GRpoint p = {1.0, 2.0};
        if (poll)
            GRcr_poll(&p);
        else
            GRlocate(&p);
        FILE *now = nullptr;
        GRcr_gplayback(&now);
        if (now == nullptr)
            break;
    }
    if (poll)
        GRcr_close_poll();
    GRcr_playback(nullptr);
    GRcr_record(nullptr);
    std::fclose(record);
    std::fclose(play);
    // Reading the locator takes one event from the file per call and records
    // every call: an event of a code other than 0 comes back byte for byte.
    if (!poll) {
        size_t events = size / 18;
        if (recordedSize < events * 18)
            __builtin_trap();
        for (size_t i = 0; i < events; i++) {
            const uint8_t *in = data + 18 * i;
            if ((in[0] | in[1]) != 0 && std::memcmp(in, recorded + 18 * i, 18) != 0)
                __builtin_trap();
        }
    }
    std::free(recorded);
    return 0;
}
