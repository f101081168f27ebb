// Shared by the object-stream programs: reading every object of a memory
// stream, and letting them go again.
#ifndef QN_FUZZ_OBJECTS_H
#define QN_FUZZ_OBJECTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qn_objects.h"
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

}  // namespace qnfuzz

#endif
