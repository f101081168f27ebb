/* Logical devices and colour-table files: the thin layer through which
 * screens open their devices. It keeps two process-wide tables that map
 * physical device numbers (of the device table) to logical numbers 1, 2,
 * ... and back, loads colour-table files into the current device, and
 * converts colours on a device named by its logical number. It also
 * answers the table-file loaders' monochrome question for the core. */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qn_config.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphics/graphics_internal.h"

extern "C" {
int32_t VUopen_error = 0;
}

namespace {

// Number of physical devices the tables cover when they are first made.
constexpr int32_t kInitialCount = 3;
constexpr uint16_t kFree = 0xFFFF;

// physicalToLogical has count entries, logicalToPhysical count + 1 (entry
// 0 unused); both null until the first open. Invariant while they exist:
// the two agree on every bound pair. owned is false for tables installed
// by VUsetdevtbls, which are never freed here.
uint16_t *physicalToLogical = nullptr;
uint16_t *logicalToPhysical = nullptr;
int32_t count = kInitialCount;
bool owned = false;

bool tables_exist() { return physicalToLogical != nullptr && logicalToPhysical != nullptr; }

// Entries of tables not yet made read as free.
uint16_t logical_entry(int logical) { return tables_exist() ? logicalToPhysical[logical] : kFree; }
uint16_t physical_entry(int physical) { return tables_exist() ? physicalToLogical[physical] : kFree; }

void release_tables() {
    if (owned) {
        VUfree(physicalToLogical);
        VUfree(logicalToPhysical);
    }
    physicalToLogical = logicalToPhysical = nullptr;
    owned = false;
}

// Replaces the tables by tables for n devices, keeping the entries of the
// old ones (when there are any) and filling the rest with kFree.
void resize_tables(int32_t n) {
    auto p2l = static_cast<uint16_t *>(VUmalloc(sizeof(uint16_t) * static_cast<size_t>(n)));
    auto l2p = static_cast<uint16_t *>(VUmalloc(sizeof(uint16_t) * static_cast<size_t>(n + 1)));
    bool keep = tables_exist();
    for (int32_t i = 0; i < n; i++)
        p2l[i] = keep && i < count ? physicalToLogical[i] : kFree;
    for (int32_t i = 0; i <= n; i++)
        l2p[i] = keep && i <= count ? logicalToPhysical[i] : kFree;
    release_tables();
    physicalToLogical = p2l;
    logicalToPhysical = l2p;
    count = n;
    owned = true;
}

// The " %d %d %d" of a colour-table line: three decimal integers after
// optional white space. A number too large for an int does not count.
bool read_int(const char *&p, int *out) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;
    const char *start = p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9') {
        p = start;
        return false;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 100000000000LL)
            v = v * 10 + (*p - '0');
        p++;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool read_rgb(const char *line, int rgb[3]) {
    const char *p = line;
    for (int i = 0; i < 3; i++)
        if (!read_int(p, &rgb[i]))
            return false;
    return true;
}

bool in_byte_range(int v) { return v >= 0 && v <= 255; }

// A colour-table file closes with its FILE.
struct OpenFile {
    FILE *f;
    ~OpenFile() {
        if (f != nullptr)
            std::fclose(f);
    }
};

// Runs convert with the device of logical selected; reselects the device
// that was current when they differ. False (reported) for a logical number
// outside 1..count or one that names no open device.
template <typename Convert>
bool on_logical_device(int logical, const char *routine, Convert convert) {
    if (logical < 1 || logical > count) {
        VEerrsignal(VE_SEVERE, 4, "Illegal logical device code specified", routine);
        return false;
    }
    int physical = static_cast<int16_t>(logical_entry(logical));
    if (physical < 0) {
        // The device of a free number is not selectable: converting on
        // whatever device is current would give another device's answer.
        VEerrsignal(VE_SEVERE, 4, "Logical device not open ", routine);
        return false;
    }
    int current = -1;
    GRcurrent_dev(&current);
    bool differs = current != physical;
    if (differs)
        GRselect(physical);
    convert();
    if (differs && current >= 0)
        GRselect(current);
    return true;
}

// The table-file loaders' question: is the current device monochrome?
int32_t device_monochrome() {
    intptr_t answer = 0;  // the driver writes one byte; the word holds it
    if (!GRget(V_DQ_MONOCHROME, reinterpret_cast<intptr_t>(&answer), static_cast<intptr_t>(0)))
        return 0;
    return *reinterpret_cast<uint8_t *>(&answer) == 1 ? 1 : 0;
}

// Installed when the graphics layer is loaded: the core has no other way
// to ask a device.
[[maybe_unused]] const bool monochromeHookInstalled = (VIsetMonochromeHook(device_monochrome), true);

// The words of an attribute list that VUopendev_set hands to GRopen_set.
intptr_t emptyList[1] = {0};

int open_logical(const char *name, const char *colorTableFile, intptr_t *words) {
    if (!tables_exist())
        resize_tables(kInitialCount);
    int physical = -1;
    if (!GRopen_set(name, &physical, static_cast<intptr_t>(1), words != nullptr ? words : emptyList) ||
        physical < 0) {
        VUopen_error = VU_OPEN_FAILED;
        return -1;
    }
    if (GRnumdevices > count)
        resize_tables(GRnumdevices);
    if (physical >= count) {
        VUopen_error = VU_OPEN_FAILED;
        return -1;
    }
    if (physicalToLogical[physical] != kFree) {
        VUopen_error = VU_OPEN_OK;
        return physicalToLogical[physical];
    }
    int logical = 0;
    for (int i = 1; i <= count && logical == 0; i++)
        if (logicalToPhysical[i] == kFree)
            logical = i;
    if (logical == 0) {
        VEerrsignal(VE_WARNING, 13, "Logical device table full ", "VUopendev_set");
        VUopen_error = VU_OPEN_TABLE_FULL;
        return -1;
    }
    physicalToLogical[physical] = static_cast<uint16_t>(logical);
    logicalToPhysical[logical] = static_cast<uint16_t>(physical);
    GRselect(physical);
    VUloadclut(colorTableFile);
    GRcolor(15);
    GRbackcolor(0);
    VUopen_error = VU_OPEN_OK;
    return logical;
}

}  // namespace

namespace gr {

constexpr int32_t kKeyColorTable = 4;  // QNCOLORTABLE

const char *colortable_file(const char *given) {
    if (given != nullptr)
        return given;
    return static_cast<const char *>(VUconfigOut[kKeyColorTable]);
}

}  // namespace gr

extern "C" {

int VUopendev_set(const char *name, const char *colorTableFile, ...) {
    gr::AttrList list;
    va_list ap;
    va_start(ap, colorTableFile);
    intptr_t *words = list.take(ap);
    va_end(ap);
    return open_logical(name, colorTableFile, words);
}

int VUopendev_clut(const char *name, const char *colorTableFile) {
    return VUopendev_set(name, colorTableFile, static_cast<intptr_t>(0));
}

int VUopendevice(const char *name) { return VUopendev_clut(name, nullptr); }

void VUclosedevice(int logical) {
    if (logical < 1 || logical > count || !tables_exist())
        return;
    uint16_t physical = logicalToPhysical[logical];
    if (physical == kFree)
        return;
    GRclose(physical);
    if (physical < count)
        physicalToLogical[physical] = kFree;
    logicalToPhysical[logical] = kFree;
}

int VUgetdevnum(int logical) {
    if (logical < 1 || logical > count) {
        VEerrsignal(VE_SEVERE, 4, "Illegal logical device code specified", "VUgetdevnum");
        return -1;
    }
    int physical = static_cast<int16_t>(logical_entry(logical));
    if (physical < 0) {
        VEerrsignal(VE_SEVERE, 4, "Logical device not open ", "VUgetdevnum");
        return -1;
    }
    return physical;
}

int VUgetdevindex(int physical) {
    int logical = physical >= 0 && physical < count ? static_cast<int16_t>(physical_entry(physical)) : -1;
    if (logical == -1) {
        VEerrsignal(VE_SEVERE, 4, "Physical device not open ", "VUgetdevindex");
        return -1;
    }
    return logical;
}

int VUrgbtoindex(int logical, int red, int green, int blue) {
    int index = 0;
    on_logical_device(logical, "VUrgbtoindex", [&] {
        if (!GRrgbtoindex(red, green, blue, &index))
            index = 0;
    });
    return index;
}

int VUindextorgb(int logical, int index, int *red, int *green, int *blue) {
    bool converted = false;
    bool ran = on_logical_device(logical, "VUindextorgb", [&] {
        int rgb[3] = {0, 0, 0};
        converted = GRindextorgb(index, &rgb[0], &rgb[1], &rgb[2]) != 0;
        if (!converted)
            rgb[0] = rgb[1] = rgb[2] = 255;
        if (red != nullptr)
            *red = rgb[0];
        if (green != nullptr)
            *green = rgb[1];
        if (blue != nullptr)
            *blue = rgb[2];
    });
    return ran && converted ? 1 : 0;
}

int VUloadclut(const char *colorTableFile) {
    if (colorTableFile == nullptr)
        return GRs_color_table(nullptr);
    OpenFile file{VIfopen(colorTableFile)};
    if (file.f == nullptr) {
        VEerrsignal(VE_SEVERE, 18, colorTableFile, "VUloadclut");
        return 0;
    }
    // Pieces of at most 255 characters: a longer line counts more than once.
    char piece[256];
    int length = 0;
    while (length < 256 && std::fgets(piece, sizeof piece, file.f) != nullptr)
        length++;
    if (length == 0) {
        // A table of no colours would leave the device without any.
        char message[320];
        std::snprintf(message, sizeof message, "%s: no colour lines in the colour-table file", colorTableFile);
        VEerrsignal(VE_SEVERE, 3, message, "VUloadclut");
        return 0;
    }
    if (std::fseek(file.f, 0, SEEK_SET) != 0) {
        VEerrsignal(VE_SEVERE, 18, colorTableFile, "VUloadclut");
        return 0;
    }
    GRcolor_table table;
    std::memset(&table, 0, sizeof table);
    GRcolor_table *current = nullptr;
    if (GRg_color_table(&current) && current != nullptr) {
        int n = current->count < 0 ? 0 : current->count > 256 ? 256 : current->count;
        std::memcpy(table.entry, current->entry, sizeof(GRcolor_entry) * static_cast<size_t>(n));
    }
    table.count = length;
    for (int i = 0; i < length && std::fgets(piece, sizeof piece, file.f) != nullptr; i++) {
        int rgb[3];
        if (read_rgb(piece, rgb) && in_byte_range(rgb[0]) && in_byte_range(rgb[1]) && in_byte_range(rgb[2]))
            table.entry[i] = GRcolor_entry{static_cast<uint8_t>(rgb[2]), static_cast<uint8_t>(rgb[1]),
                                           static_cast<uint8_t>(rgb[0]), 0};
    }
    return GRs_color_table(&table);
}

uint16_t *VUsetdevtbls(uint16_t *p2l, uint16_t *l2p, int n) {
    if (n < 0 || (n > 0 && (p2l == nullptr || l2p == nullptr)))
        return nullptr;
    // The tables replaced are forgotten, not freed, as callers expect; only
    // ones the library made itself are its to free.
    physicalToLogical = p2l;
    logicalToPhysical = l2p;
    count = n;
    owned = false;
    return p2l;
}

void VUdevcleanup(void) {
    release_tables();
    count = kInitialCount;
}

}  // extern "C"
