/* The device table: named devices, their operation tables made by the maker
 * of their device type, opening, selection and closing. Every GR wrapper
 * reaches the current device through GRlink; VUexit closes the open devices
 * through the exit hook installed when the table is first made. */
#include <cstdio>
#include <cstring>

#include "qn_error.h"
#include "qn_grmodel.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/graphics/graphics_internal.h"

// The metafile driver's maker: the metafile driver is part of this layer.
extern "C" GRoperation *DDmf_make_table(void);
// The window driver's maker (types "X" and "W"), when the driver is linked in.
extern "C" GRoperation *DDw_make_table(void) __attribute__((weak));

namespace {

constexpr int kMaxDevtypes = 8;

// Ownership flags of the names: 1 for generated names.
uint8_t *owned = nullptr;
bool exitHookInstalled = false;

// The device type of an entry's name: the first type word that begins it.
int devtype_of(const char *name) {
    for (int t = 0; t < GRnumdevtypes; t++)
        if (GXmultidevcomp(GRdev_name[t], name))
            return t;
    return -1;
}

int find_entry(const char *name) {
    for (int i = 0; i < GRnumdevices; i++)
        if (GXdevcomp(name, GRname[i]))
            return i;
    return -1;
}

void exit_hook() { gr::close_all_devices(); }

// VUfree reports a null address; the arrays are null before the first open.
void release(void *p) {
    if (p != nullptr)
        VUfree(p);
}

// Replaces the table by one of newCount entries; the old entries keep their
// numbers, the new ones are empty.
void resize_table(int newCount) {
    auto names = static_cast<char **>(VUmalloc(sizeof(char *) * newCount));
    auto links = static_cast<GRoperation **>(VUmalloc(sizeof(GRoperation *) * newCount));
    auto opened = static_cast<uint8_t *>(VUmalloc(newCount));
    auto owns = static_cast<uint8_t *>(VUmalloc(newCount));
    for (int i = 0; i < newCount; i++) {
        bool old = i < GRnumdevices;
        names[i] = old ? GRname[i] : nullptr;
        links[i] = old ? GRlink_table[i] : nullptr;
        opened[i] = old ? GRopened[i] : 0;
        owns[i] = old ? owned[i] : 0;
    }
    release(GRname);
    release(GRlink_table);
    release(GRopened);
    release(owned);
    GRname = names;
    GRlink_table = links;
    GRopened = opened;
    owned = owns;
    GRnumdevices = newCount;
    if (!exitHookInstalled) {
        VUsetExitHook(exit_hook);
        exitHookInstalled = true;
    }
}

// The first table: one entry per device type, named by its type word.
void make_first_table() {
    resize_table(GRnumdevtypes);
    for (int t = 0; t < GRnumdevtypes; t++)
        GRname[t] = const_cast<char *>(GRdev_name[t]);
}

// Adds ten entries of type t, numbered on from the last entry of that type,
// sharing that entry's operation table.
void grow_table(int t) {
    int old = GRnumdevices;
    int templ = -1;
    for (int i = 0; i < old; i++)
        if (GXmultidevcomp(GRdev_name[t], GRname[i]))
            templ = i;
    int k = -1;
    GRoperation *table = nullptr;
    if (templ >= 0) {
        GXstrip_devtype(GRname[templ], GRdev_name[t], &k);
        table = GRlink_table[templ];
    }
    k += 1;
    resize_table(old + 10);
    for (int j = 0; j < 10; j++) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%d", GRdev_name[t], k + j);
        GRname[old + j] = VIstrclone(buf);
        owned[old + j] = 1;
        GRlink_table[old + j] = table;
    }
}

}  // namespace

namespace gr {

void close_all_devices() {
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened != nullptr && GRopened[i])
            GRclose(i);
}

}  // namespace gr

extern "C" {

int32_t GRnumdevtypes = 3;
const char *GRdev_name[kMaxDevtypes] = {"METAFILE", "X", "W"};
GRtableMaker GRmake_table[kMaxDevtypes] = {DDmf_make_table, DDw_make_table, DDw_make_table};

char **GRname = nullptr;
GRoperation **GRlink_table = nullptr;
uint8_t *GRopened = nullptr;
int32_t GRnumdevices = 0;
int32_t GRdev_select = -1;
GRoperation *GRlink = nullptr;
int32_t GRerrno = 0;
int32_t GRerrno_dev = 0;

int GXset_devtype_maker(const char *type, GRtableMaker maker) {
    if (type == nullptr || *type == '\0' || *type == ' ' || *type == ':')
        return 0;
    for (int t = 0; t < GRnumdevtypes; t++)
        if (std::strcmp(GRdev_name[t], type) == 0) {
            GRmake_table[t] = maker;
            return 1;
        }
    if (GRnumdevtypes >= kMaxDevtypes)
        return 0;
    // A new type word lives as long as the process; it becomes an entry of
    // the table now when the table exists, else when it is first built.
    GRdev_name[GRnumdevtypes] = VIstrclone(type);
    GRmake_table[GRnumdevtypes] = maker;
    GRnumdevtypes++;
    if (GRnumdevices > 0) {
        resize_table(GRnumdevices + 1);
        GRname[GRnumdevices - 1] = const_cast<char *>(GRdev_name[GRnumdevtypes - 1]);
    }
    return 1;
}

intptr_t GXsucceed(intptr_t, intptr_t, intptr_t, intptr_t) { return 1; }
intptr_t GXfail(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }

int GXmakelinktbl(int n) {
    if (n < 0 || n >= GRnumdevices || GRlink_table == nullptr)
        return 0;
    if (GRlink_table[n] == nullptr) {
        int t = devtype_of(GRname[n]);
        if (t >= 0 && GRmake_table[t] != nullptr)
            GRlink_table[n] = GRmake_table[t]();
    }
    return GRlink_table[n] != nullptr;
}

int GRopen(const char *name, int *devnum) { return GRopen_set(name, devnum, (intptr_t)0); }

int GRopen_set(const char *name, int *devnum, ...) {
    gr::AttrList list;
    va_list ap;
    va_start(ap, devnum);
    intptr_t *words = list.take(ap);
    va_end(ap);

    int n = GRnumdevices > 0 ? find_entry(name) : -1;
    if (n < 0) {
        if (GRnumdevices == 0) {
            make_first_table();
        } else {
            int t = -1;
            for (int i = 0; i < GRnumdevtypes && t < 0; i++)
                if (GXmultidevcomp(GRdev_name[i], name))
                    t = i;
            if (t < 0)
                return 0;
            grow_table(t);
        }
        n = find_entry(name);
        if (n < 0) {
            if (devnum != nullptr)
                *devnum = -1;
            VEerrsignal(3, 12, "Invalid device.", "GRopen_set");
            return 0;
        }
    }
    if (devnum != nullptr)
        *devnum = n;
    if (!GXmakelinktbl(n)) {
        // No driver has registered a maker for this type (yet): the name
        // is refused as an unknown one would be.
        if (devnum != nullptr)
            *devnum = -1;
        return 0;
    }
    if (GRopened[n])
        return 1;
    if (gr::logging()) {
        GRlogRecord r = gr::record(GR_OP_OPEN);
        r.device = n;
        r.text = name;
        gr::log(r);
    }
    GRoperation *table = GRlink_table[n];
    intptr_t result = table[GR_OP_OPEN_SET] != nullptr
                          ? gr::call_in(table, GR_OP_OPEN_SET, name, words)
                          : gr::call_in(table, GR_OP_OPEN, name);
    if (result == 0)
        return 0;
    GRopened[n] = 1;
    return 1;
}

static bool is_open(int n) {
    return n >= 0 && n < GRnumdevices && GRopened != nullptr && GRopened[n];
}

int GRselect(int n) {
    if (!is_open(n))
        return 0;
    if (n == GRdev_select)
        return static_cast<int>(gr::call(GR_OP_SELECT, n));
    if (GRdev_select >= 0)
        GRSetColors();
    if (gr::logging())
        gr::log_values(GR_OP_SELECT, n);
    // Kept so that a select the driver refuses leaves the current device
    // as it was, with its table and colour state.
    GRoperation *oldLink = GRlink;
    int32_t saved[4] = {GRcurr_dev_new_forecolor, GRcurr_dev_last_forecolor,
                        GRcurr_dev_new_backcolor, GRcurr_dev_last_backcolor};
    GRlink = GRlink_table[n];
    GRResetColors();
    int result = static_cast<int>(gr::call(GR_OP_SELECT, n));
    if (result != 0) {
        GRdev_select = n;
    } else {
        GRlink = oldLink;
        GRcurr_dev_new_forecolor = saved[0];
        GRcurr_dev_last_forecolor = saved[1];
        GRcurr_dev_new_backcolor = saved[2];
        GRcurr_dev_last_backcolor = saved[3];
    }
    return result;
}

int GRclose(int n) {
    if (!is_open(n))
        return 0;
    GRoperation *table = GRlink_table[n];
    // The flag is one byte; the word around it keeps a driver that writes
    // more from reaching the stack beyond it.
    intptr_t flagWord = 0;
    gr::call_in(table, GR_OP_CR_STATUS, &flagWord, nullptr, 0);
    if (*reinterpret_cast<uint8_t *>(&flagWord) != 0)
        gr::call_in(table, GR_OP_CR_CLOSE_POLL);
    if (gr::logging()) {
        GRlogRecord r = gr::record(GR_OP_CLOSE);
        r.device = n;
        r.value[0] = n;
        gr::log(r);
    }
    if (n == GRdev_select)
        GRdev_select = -1;
    GRopened[n] = 0;
    gr::call_in(table, GR_OP_SELECT, n);
    int result = static_cast<int>(gr::call_in(table, GR_OP_CLOSE));
    GRResetColors();
    for (int i = 0; i < GRnumdevices; i++)
        if (GRselect(i) == 1)
            break;
    return result;
}

int GRcurrent_dev(int *n) {
    if (n != nullptr)
        *n = GRdev_select;
    return GRdev_select > -1;
}

int GRcleanup(void) {
    for (int i = 0; i < GRnumdevices; i++)
        if (owned[i])
            VUfree(GRname[i]);
    release(owned);
    release(GRlink_table);
    release(GRopened);
    release(GRname);
    owned = nullptr;
    GRlink_table = nullptr;
    GRopened = nullptr;
    GRname = nullptr;
    GRnumdevices = 0;
    return 1;
}

int GRdevnum(const char *name, int *n) {
    int i = GRnumdevices > 0 ? find_entry(name) : -1;
    if (n != nullptr)
        *n = i;
    return i >= 0;
}

int GRdevname(int n, char **name) {
    bool ok = GRname != nullptr && n >= 0 && n < GRnumdevices;
    if (name != nullptr)
        *name = ok ? GRname[n] : nullptr;
    return ok;
}

int GRisdevopen(const char *name) {
    for (int i = 0; i < GRnumdevices; i++)
        if (VIstrcmp(name, GRname[i]) == 0)
            return GRopened[i];
    return 0;
}

}  // extern "C"

// ---- The log seam ----

namespace gr {

GRlogHook log_hook = nullptr;

GRlogRecord record(int code) {
    GRlogRecord r{};
    r.code = code;
    r.device = GRdev_select;
    return r;
}

void log_code(int code) { log(record(code)); }

void log_points(int code, const GRpoint *p1, const GRpoint *p2, const GRpoint *p3) {
    GRlogRecord r = record(code);
    r.point[0] = p1;
    r.point[1] = p2;
    r.point[2] = p3;
    log(r);
}

void log_values(int code, int v0, int v1, int v2, int v3) {
    GRlogRecord r = record(code);
    r.value[0] = v0;
    r.value[1] = v1;
    r.value[2] = v2;
    r.value[3] = v3;
    log(r);
}

}  // namespace gr

extern "C" GRlogHook GRsetLogHook(GRlogHook hook) {
    GRlogHook previous = gr::log_hook;
    gr::log_hook = hook;
    return previous;
}
