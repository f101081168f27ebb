/* The demo program: a short tour of what the library does so far. It
 * makes records in a heap pool, keeps names in a hash table, reports an
 * error through the error display and prints the live counts. */
#include <cstdio>
#include <cstring>

#include "qnkit.h"

namespace {

// A record as the object types keep them: a header (type code, flags,
// a 16-bit field, a reference count), then the body.
struct DemoRecord {
    uint8_t type;
    uint8_t flags;
    uint16_t extra;
    int32_t refcount;
    double x, y;
};

int32_t show_on_stdout(const char *text) {
    std::printf("error display: %s", text);
    return 0;
}

}  // namespace

int main() {
    std::printf("qnkit demo\n\n");

    // Records in a pool: their addresses are 32-bit handles.
    VOheapPool *pool = VOhpCreate(sizeof(DemoRecord), 0);
    DemoRecord tmpl = {15, 'w', 0, 0, 0.0, 0.0};
    VOhandle handles[5];
    for (int i = 0; i < 5; i++) {
        tmpl.x = i * 10.0;
        tmpl.y = i * 20.0;
        handles[i] = static_cast<VOhandle>(reinterpret_cast<uintptr_t>(VOhpAdd(pool, &tmpl)));
        std::printf("record %d: handle 0x%08x in range %d\n", i, handles[i],
                    VOhpIndexInRange(handles[i]));
    }
    VOhpDelete(pool, reinterpret_cast<void *>(static_cast<uintptr_t>(handles[2])));
    std::printf("live records after deleting one:");
    for (intptr_t p = VOhpNext(pool, -1); p != -1; p = VOhpNext(pool, p)) {
        const DemoRecord *r = reinterpret_cast<const DemoRecord *>(p);
        std::printf(" (%g,%g)", r->x, r->y);
    }
    std::printf("\nlive pools: %d\n\n", VOhpStatistic(99));

    // Names kept in a hash table of texts.
    VTht names = VThtstrcreate("demo names", 1);
    const char *words[] = {"pump", "valve", "tank", "flow"};
    for (intptr_t i = 0; i < 4; i++) {
        VThtstrinsert(names, words[i], i * 100);
    }
    intptr_t value = 0;
    VThtfind(names, reinterpret_cast<intptr_t>("tank"), &value);
    std::printf("hash table: \"tank\" -> %ld\n\n", static_cast<long>(value));
    VThtstrdestroy(names, nullptr);

    // Errors: counted, formatted and shown by a replaceable display.
    VEdisplayFunction previous = VEdspfunset(show_on_stdout);
    VEerrsignal(VE_SEVERE, 18, "no such file: plant.v", "demo");
    VEfilter(VE_WARNING, 0);
    VEerrsignal(VE_WARNING, 3, "value 12.5 above the range", "demo");
    VEdspfunset(previous);
    std::printf("errors reported: %d (the warning was filtered out)\n", VEerrcount());

    VOhpDestroy(pool);
    std::printf("live pools at the end: %d\n", VOhpStatistic(99));
    return 0;
}
