// Graph bodies: the input's first byte picks the version the stream is read
// as, the second whether a stand-in for the view file's table of records is
// installed; the rest is a stream (its magic decides the form) that is read
// data group after data group until one fails, once as it stands and once
// with the other form's magic. Every group read is saved again in both
// forms and read back, which must work without damage; at the end every
// group, descriptor and stream made along the way must be gone. A copy of
// every group is also set up, drawn twice with new data, asked every query
// and released on a metafile device (fuzz_graphstep.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "fuzz_graphstep.h"
#include "fuzz_support.h"
#include "qn_datagroup.h"
#include "qn_datarec.h"
#include "qn_graphbody.h"
#include "qn_memory.h"
#include "qn_stream.h"
#include "qn_vardesc.h"
#include "qnkit/data/graphbody_internal.h"
#include "qnkit/objects/objects_internal.h"

namespace {

const int32_t kVersions[] = {132, 131, 130, 129, 43, 41, 40, 39, 38, 35, 34, 33,
                             20, 19, 18, 17, 9, 8, 7, 6, 5, 4, 2, 1};

// The restore's table: records by saved id (placeholders for variables are
// zero-filled blocks, freed at the end), and ids by record on writing.
struct Table {
    struct Entry {
        int32_t kind;
        void *record;
    };
    std::map<uint32_t, Entry> entries;
    std::map<const void *, uint32_t> ids;
    std::vector<void *> placeholders;
    uint32_t next = 1;
};
Table *table;

uint32_t t_ptr_id(VOhandle, const void *p)
{
    auto it = table->ids.find(p);
    return it != table->ids.end() ? it->second : (table->ids[p] = table->next++);
}

void *t_find(uint32_t id, int32_t kind)
{
    if (!id)
        return nullptr;
    auto it = table->entries.find(id);
    if (it != table->entries.end())
        return it->second.kind == kind ? it->second.record : nullptr;
    void *p = VUmalloc(sizeof(DSVAR));
    std::memset(p, 0, sizeof(DSVAR));
    table->placeholders.push_back(p);
    table->entries[id] = Table::Entry{kind, p};
    return p;
}

void *t_get(uint32_t id, int32_t kind, int32_t *taken)
{
    auto it = table->entries.find(id);
    if (it == table->entries.end())
        return nullptr;
    if (it->second.kind != kind) {
        *taken = 1;
        return nullptr;
    }
    return it->second.record;
}

void t_add(uint32_t id, int32_t kind, void *record) { table->entries[id] = Table::Entry{kind, record}; }
void t_drop(uint32_t id, void *) { table->entries.erase(id); }

void install(Table *t)
{
    table = t;
    GB_hooks.ptrId = t ? t_ptr_id : nullptr;
    GB_hooks.findEntry = t ? t_find : nullptr;
    GB_hooks.getEntry = t ? t_get : nullptr;
    GB_hooks.addEntry = t ? t_add : nullptr;
    GB_hooks.dropEntry = t ? t_drop : nullptr;
}

// Reads groups until one fails; returns whether the stream was damaged.
bool read_groups(const uint8_t *data, size_t size, int32_t version, std::vector<QN_DATAGROUP *> &out)
{
    std::vector<uint8_t> copy(data, data + size);
    VOhandle r = VOsmCreate('r', nullptr, copy.data(), (int32_t)copy.size(), nullptr);
    if (!r)
        return false;
    VOsmSetVersion(r, version);
    while (!vo_sm_failed(r)) {
        QN_DATAGROUP *dg = MAdgretrieve(r);
        if (!dg)
            break;
        out.push_back(dg);
    }
    bool damaged = vo_sm_damaged(r) != 0;
    VOsmClose(r);
    return damaged;
}

std::vector<uint8_t> save_groups(const std::vector<QN_DATAGROUP *> &groups, int access, int32_t version)
{
    VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    VOsmSetVersion(w, version);
    for (QN_DATAGROUP *dg : groups)
        MAdgsave(dg, w);
    void *block = nullptr;
    int32_t n = 0;
    VOsmCloseBuf(w, &block, &n);
    std::vector<uint8_t> bytes(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + n);
    VUfree(block);
    return bytes;
}

bool every_group_has_a_format(const std::vector<QN_DATAGROUP *> &groups)
{
    for (QN_DATAGROUP *dg : groups)
        if (!VGdgdf(dg))
            return false;
    return true;
}

int count_groups() { return (int)(intptr_t)VGdgget(0); }

int count_unattached()
{
    int n = 0;
    for (VDP *vd = VC_hvdlist; vd; vd = vd->next)
        n++;
    return n;
}

void forget_placeholders(Table &t)
{
    for (void *p : t.placeholders)
        VUfree(p);
    t.placeholders.clear();
}

// Descriptors bound to a placeholder point at memory freed with the
// table; they let go of it first.
void unbind_placeholders(const std::vector<QN_DATAGROUP *> &groups)
{
    for (QN_DATAGROUP *dg : groups)
        for (VDP *vd = dg->first; vd; vd = vd->next)
            if (VGvd_accmode(vd) == 3)
                VPvdbase(vd, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    qnfuzz::graph_tables();
    if (size < 2 + 4 || size > (1u << 20))
        return 0;
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    const bool withTable = data[1] & 1;
    const int groups0 = count_groups(), unattached0 = count_unattached(), streams0 = VOsmStatistic(99);

    std::vector<uint8_t> input(data + 2, data + size);
    std::vector<QN_DATAGROUP *> groups;
    Table read;
    for (const char *magic : {(const char *)nullptr, "OBIN", "OEXP"}) {
        if (magic)
            std::memcpy(input.data(), magic, 4);
        install(withTable ? &read : nullptr);
        read_groups(input.data(), input.size(), version, groups);
        read.entries.clear();
    }
    // Every group read is also set up, drawn twice, queried and released.
    for (QN_DATAGROUP *dg : groups)
        qnfuzz::exercise_graph(dg);

    for (int access : {'w', 'W'}) {
        Table again;
        install(withTable ? &again : nullptr);
        std::vector<uint8_t> bytes = save_groups(groups, access, version);
        std::vector<QN_DATAGROUP *> back;
        if (read_groups(bytes.data(), bytes.size(), version, back))
            abort();  // what the library wrote it must read back
        if (back.size() != groups.size())
            abort();
        for (size_t i = 0; i < back.size(); i++)
            if (back[i]->varCount != groups[i]->varCount)
                abort();
        // What a read made, written again, is what was written: every
        // field the reader keeps is kept (ids come from the table, and the
        // binary form keeps every number bit for bit). A group without a
        // format (its name unknown to the display-format table) is written
        // without one and read back with the default format, so the
        // comparison holds when every group has a format.
        if (withTable && access == 'w' && every_group_has_a_format(groups)) {
            Table third;
            install(&third);
            if (save_groups(back, access, version) != bytes)
                abort();
            install(&again);
        }
        unbind_placeholders(back);
        for (QN_DATAGROUP *dg : back)
            VPdgdelete(dg);
        forget_placeholders(again);
    }
    install(nullptr);
    unbind_placeholders(groups);
    for (QN_DATAGROUP *dg : groups)
        VPdgdelete(dg);
    forget_placeholders(read);
    if (count_groups() != groups0 || count_unattached() != unattached0 || VOsmStatistic(99) != streams0)
        abort();  // a group, descriptor or stream outlived the input
    return 0;
}
