// Shared by the object-stream programs: reading every object of a memory
// stream, and letting them go again.
#ifndef QN_FUZZ_OBJECTS_H
#define QN_FUZZ_OBJECTS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "qn_objects.h"
#include "qn_memory.h"
#include "qn_stream.h"
#include "qnkit/objects/objects_internal.h"

namespace qnfuzz {

// Reads objects until the data ends or the stream fails, each one
// referenced; a version other than 0 is the release the stream is read as.
// Returns 1 when the stream was damaged.
inline int read_all(const void *data, size_t size, std::vector<VOhandle> &obs, int32_t version = 0)
{
    VOhandle r = VOsmCreate('r', nullptr, const_cast<void *>(data), (int32_t)size, nullptr);
    if (!r)
        return 0;
    if (version)
        VOsmSetVersion(r, version);
    while (!vo_sm_failed(r)) {
        VOhandle ob = VOobRetrieve(r);
        if (ob)
            obs.push_back(VOobReference(ob));
    }
    int damaged = vo_sm_damaged(r);
    VOsmClose(r);
    return damaged;
}

inline void release(std::vector<VOhandle> &obs)
{
    for (VOhandle ob : obs)
        VOobDereference(ob);
    obs.clear();
}

// Reads the bytes as a stream of the current release and once more as one
// of the older releases given (chosen by the size), writes what was read in
// both stream forms and reads that back, which must succeed (what the
// library wrote it must read); then lets everything go. A visitor, when
// given, sees every object read before it is written.
inline void read_write_read(const uint8_t *data, size_t size, const int32_t *older, size_t olderCount,
                            void (*visit)(VOhandle) = nullptr)
{
    std::vector<uint8_t> input(data, data + size);
    std::vector<VOhandle> obs;
    read_all(input.data(), input.size(), obs, VC_vernum);
    read_all(input.data(), input.size(), obs, older[size % olderCount]);
    if (visit)
        for (VOhandle ob : obs)
            visit(ob);

    for (int access : {'w', 'W'}) {
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        for (VOhandle ob : obs)
            VOobSave(ob, w);
        void *block = nullptr;
        int32_t n = 0;
        VOsmCloseBuf(w, &block, &n);
        std::vector<VOhandle> again;
        if (read_all(block, (size_t)n, again, VC_vernum))
            abort();
        release(again);
        VUfree(block);
    }
    release(obs);
}

}  // namespace qnfuzz

#endif
