/* View files: header strings and release table, the restore and save
 * drivers with their tables by saved id, files put in place only when whole,
 * the save-back, and the seams of the data functions, graph bodies and rules. */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data_internal.h"
#include "graphbody_internal.h"
#include "viewfile_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_rule.h"
#include "qn_shape.h"
#include "qn_slot.h"
#include "qn_sftext.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_string.h"
#include "qn_text.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"

const char *QN_release = "Classic 11.0";
VTht V_read_symbol_table = nullptr;

namespace vf {
namespace {

/* Release strings and the internal versions they stand for. */
struct Release {
    const char *name;
    int32_t version;
};
constexpr Release kReleases[] = {
    {"12.2", 132}, {"12.1", 131}, {"12.0", 130}, {"11.0", 39},   {"10.1d", 38}, {"10.1c", 36},
    {"10.1b", 36}, {"10.1a", 35}, {"10.1", 34},  {"10.0a", 33},  {"10.0", 32},  {"9.9a", 31},
    {"9.9", 30},   {"9.8nh", 41}, {"9.8", 29},   {"9.7mv", 28},  {"9.7a", 27},  {"9.5b", 26},
    {"9.7", 25},   {"9.5a", 25},  {"9.5", 24},   {"9.2", 24},    {"9.1a", 23},  {"9.1", 22},
    {"9.0e", 21},  {"9.0d", 20},  {"9.0c", 19},  {"9.0b", 18},   {"9.0a", 17},  {"9.0", 16},
    {"8.0", 15},   {"7.0d", 14},  {"7.0c", 13},  {"7.0b", 12},   {"7.0a", 11},  {"6.0e", 10},
    {"6.0d", 9},   {"6.0c", 8},   {"6.0b", 7},   {"5.0a", 6},    {"4.0a", 5},   {"3.1a", 4},
    {"3.0c", 3},   {"3.0b", 2},   {"3.0a", 1},
};

/* The releases a view can be written back in. */
constexpr Release kSaveBack[] = {{"9.7", 25}, {"9.7mv", 28}, {"9.8", 29}, {"12.0", 130}};

const char kCurrentRelease[] = "12.2";
const char *current_release = kCurrentRelease;
uint8_t write_text = 0;

/* The record kinds a size names (MAfind_entry), in the order a size that
 * several kinds share is taken: a variable (what the rules look up) before
 * a data source, a back reference before a list. */
struct SizeKind {
    size_t size;
    int32_t kind;
};
constexpr SizeKind kSizes[] = {
    {sizeof(DSVAR), K_DSVAR}, {sizeof(ARG), K_ARG}, {sizeof(LOCDAT), K_LOCDAT},
    {sizeof(FCN), K_FCN}, {sizeof(GVC), K_GVC}, {sizeof(VIEW), K_VIEW},
    {sizeof(DATASOURCE), K_DSRC}, {sizeof(DATASOURCELIST), K_DSL},
};

int32_t kind_of_size(int32_t size)
{
    for (const SizeKind &s : kSizes)
        if ((int64_t)s.size == size)
            return s.kind;
    return K_NONE;
}

size_t size_of_kind(int32_t kind)
{
    for (const SizeKind &s : kSizes)
        if (s.kind == kind)
            return s.size;
    return 0;
}

/* ---- The numeric locale of this thread: the C locale's '.' for the
 * length of a save or restore, put back afterwards. ---- */
class NumericLocale {
public:
    explicit NumericLocale(bool on)
    {
        if (!on)
            return;
        locale_t base = duplocale(uselocale((locale_t)0));
        if (!base)
            return;
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!c) {
            freelocale(base);
            return;
        }
        mine_ = c;
        previous_ = uselocale(c);
    }
    ~NumericLocale()
    {
        if (!mine_)
            return;
        uselocale(previous_);
        freelocale(mine_);
    }
    NumericLocale(const NumericLocale &) = delete;
    NumericLocale &operator=(const NumericLocale &) = delete;

private:
    locale_t mine_ = (locale_t)0;
    locale_t previous_ = (locale_t)0;
};

/* ---- Restores in progress, innermost last ---- */
std::vector<Restore *> restores;

/* Makes the restore the current one with a fresh exported table; the
 * previous table comes back when it ends. */
class RestoreScope {
public:
    explicit RestoreScope(Restore &rt) : previous_(V_read_symbol_table)
    {
        V_read_symbol_table = VThtcreate(nullptr, nullptr, nullptr);
        restores.push_back(&rt);
    }
    ~RestoreScope()
    {
        restores.pop_back();
        if (V_read_symbol_table)
            VThtdestroy(V_read_symbol_table, nullptr, nullptr);
        V_read_symbol_table = previous_;
    }
    RestoreScope(const RestoreScope &) = delete;
    RestoreScope &operator=(const RestoreScope &) = delete;

private:
    VTht previous_;
};

/* ---- Saves in progress ---- */
std::vector<Save *> saves;
/* Ids for records written outside any view save (an object saved on its
 * own): one numbering per stream, begun afresh when the stream changes. */
Save loose;

class SaveScope {
public:
    explicit SaveScope(Save &sv) { saves.push_back(&sv); }
    ~SaveScope() { saves.pop_back(); }
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;
};

Save &save_for(VOhandle sm)
{
    if (Save *sv = sv_current(sm))
        return *sv;
    if (loose.sm != sm) {
        loose.ids.clear();
        loose.next = 1;
        loose.sm = sm;
    }
    return loose;
}

/* ---- The seams ---- */

uint32_t gb_id(VOhandle sm, const void *record)
{
    return sv_id(save_for(sm), record);
}

void *gb_find(uint32_t id, int32_t kind)
{
    Restore *rt = rt_current();
    if (!rt || id == 0)
        return nullptr;
    if (kind == K_VDP) {
        Entry *e = rt_entry(*rt, id);
        return e && e->kind == K_VDP ? e->record : nullptr;
    }
    return rt_link(*rt, id, kind, true);
}

void *gb_get(uint32_t id, int32_t kind, int32_t *taken)
{
    if (taken)
        *taken = 0;
    Restore *rt = rt_current();
    Entry *e = rt ? rt_entry(*rt, id) : nullptr;
    if (!e)
        return nullptr;
    if (e->kind != kind) {
        if (taken)
            *taken = 1;
        return nullptr;
    }
    return e->record;
}

void gb_add(uint32_t id, int32_t kind, void *record)
{
    Restore *rt = rt_current();
    if (!rt || id == 0 || !record)
        return;
    Entry *e = rt_entry(*rt, id);
    if (e && e->kind != kind) {
        rt_fault(*rt, "View file damaged: one id names records of two kinds.");
        return;
    }
    if (!e) {
        rt->order.push_back(id);
        e = &rt->entries[id];
    }
    e->record = record;
    e->kind = kind;
    e->filled = true;
    e->external = true;
    rt->idOf[record] = id;
    if (V_read_symbol_table)
        VThthninsert(V_read_symbol_table, (intptr_t)id, (intptr_t)record);
}

void gb_drop(uint32_t id, void *record)
{
    Restore *rt = rt_current();
    if (!rt)
        return;
    auto it = rt->entries.find(id);
    if (it == rt->entries.end() || it->second.record != record)
        return;
    rt->entries.erase(it);
    rt->idOf.erase(record);
    if (V_read_symbol_table)
        VThtremove(V_read_symbol_table, (intptr_t)id);
}

/* A descriptor being freed while a file is read (a graph whose reading
 * failed after its body was read, say, or the release of a failed read)
 * is let go by the restore's table, so that nothing later in the read
 * reaches freed memory through its id. Its entry stays, empty: the table
 * may be walked while the records it names are released, and a later
 * body naming the id makes a new descriptor there. */
void gb_forget(VDP *vd)
{
    Restore *rt = rt_current();
    if (!rt || !vd)
        return;
    auto it = rt->idOf.find(vd);
    if (it == rt->idOf.end())
        return;
    uint32_t id = it->second;
    rt->idOf.erase(it);
    auto e = rt->entries.find(id);
    if (e != rt->entries.end() && e->second.record == vd)
        e->second.record = nullptr;
    intptr_t named = 0;
    if (V_read_symbol_table && VThtfind(V_read_symbol_table, (intptr_t)id, &named) &&
        named == reinterpret_cast<intptr_t>(vd))
        VThtremove(V_read_symbol_table, (intptr_t)id);
}

/* The rules ask for variables only. */
void *ru_find(uint32_t id, int32_t)
{
    Restore *rt = rt_current();
    if (!rt || id == 0)
        return nullptr;
    rt->rulesAsked = true;
    try {
        return rt_link(*rt, id, K_DSVAR, true);
    } catch (...) {
        return nullptr;
    }
}

uint32_t ru_id(const void *record)
{
    Save &sv = saves.empty() ? loose : *saves.back();
    return sv_id(sv, record);
}

void *dm_restore(const char *file)
{
    return MArestore(file);
}

int32_t dm_save(void *record, const char *file, int32_t access)
{
    int32_t previous = write_text;
    write_text = access == 'W' ? 1 : 0;
    int32_t r = MAsave(record, file);
    write_text = (uint8_t)previous;
    return r;
}

struct Install {
    Install() { vf_install(); }
} installed;

} // namespace

void vf_install()
{
    DM_hooks.restore = dm_restore;
    DM_hooks.save = dm_save;
    GB_hooks.ptrId = gb_id;
    GB_hooks.findEntry = gb_find;
    GB_hooks.getEntry = gb_get;
    GB_hooks.addEntry = gb_add;
    GB_hooks.dropEntry = gb_drop;
    VG_hooks.forgetVd = gb_forget;
    RU_hooks.findEntry = ru_find;
    RU_hooks.recordId = ru_id;
}

namespace {

/* ---- Restoring ---- */

/* Reads header and record; every record made is released on failure. */
void *restore(VOhandle sm)
{
    int32_t keepVersion = M_svstversion;
    int32_t v = MAgetversion(VOsmStrRead(sm));
    if (v == 0)
        return nullptr;
    if (v == 41) {
        v = 29;
        VOsmSetObjIsAddr(sm, 1);
    }
    if (v >= 36) {
        const char *flavour = VOsmStrRead(sm);
        if (v == 130 && flavour && std::strcmp(flavour, QN_release) != 0)
            v = 43;
    }
    NumericLocale locale(v >= 38);
    Restore rt;
    rt.sm = sm;
    rt.version = v;
    void *top = nullptr;
    {
        RestoreScope scope(rt);
        M_svstversion = v;
        VOsmSetVersion(sm, v);
        try {
            top = v >= 6 ? rd_record(rt) : rd_view_body(rt);
            if (!top || rt.failed || vo_sm_failed(sm) || !rd_sizes_fit(rt)) {
                if (top && !rt.failed && !vo_sm_damaged(sm))
                    VEerrsignal(VE_SEVERE, 4, "View file damaged: its record is cut short.",
                                "MArestore_anytype");
                rd_discard(rt);
                top = nullptr;
            } else {
                rd_finish(rt, top);
            }
        } catch (...) {
            VEerrsignal(VE_SEVERE, 5, "Out of memory while reading a view file.", "MArestore_anytype");
            rd_discard(rt);
            top = nullptr;
        }
    }
    M_svstversion = keepVersion;
    return top;
}

/* ---- Saving to a file ---- */

/* The file name as it is written (environment references expanded), or
 * false when it does not fit. */
bool target_path(const char *file, char (&path)[1024])
{
    size_t len = std::strlen(file);
    if (len >= sizeof path)
        return false;
    std::memcpy(path, file, len + 1);
    expand_env(path);
    return path[0] != 0;
}

std::atomic<uint32_t> temp_counter{0};

/* Opens a new file beside the target for the write; its name in temp. */
FILE *open_temp(const char *path, char (&temp)[1100])
{
    for (int attempt = 0; attempt < 100; attempt++) {
        std::snprintf(temp, sizeof temp, "%s.%ld-%u.tmp", path, (long)getpid(),
                      temp_counter.fetch_add(1) + 1);
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        struct stat st;
        if (stat(path, &st) == 0 && S_ISREG(st.st_mode))
            fchmod(fd, st.st_mode & 07777);
        FILE *f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(temp);
        }
        return f;
    }
    return nullptr;
}

/* The release string of an internal version the save-back writes, or null. */
const char *saveback_release(int32_t version)
{
    for (const Release &r : kSaveBack)
        if (r.version == version)
            return r.name;
    return nullptr;
}

/* Replaces a scalable-font text by a text object at the same place in
 * the drawing: its string, first point and attributes, text position 6,
 * a copy of its slot table. */
void downgrade_sftext(VOhandle dr, VOhandle sf)
{
    VOattr attr;
    std::memset(&attr, 0, sizeof attr);
    VOsfAtGet(sf, &attr);
    attr.textPosition = 6;
    VOhandle tx = VOtxCreate(VOsfGetString(sf), VOsfPtGet(sf, 1), &attr);
    if (!tx)
        return;
    VOhandle st = 0;
    if (VOobGetSlotTable(sf, &st) && st) {
        VOhandle copy = VOstClone(st);
        if (copy && !VOobSetSlotTable(tx, copy))
            VOstDereference(copy);
    }
    VOobReference(tx);
    if (!VOdrObReplace(dr, sf, tx))
        VOdrObDelete(dr, sf);
    VOobDereference(tx);
}

/* Takes out what an older release cannot hold, in the view and in the
 * view of every sub-drawing that is written inside it (keep flag), to a
 * bounded depth; a view met again on the way is not entered twice. */
void downgrade(VIEW *view, int32_t version, std::vector<VIEW *> &seen)
{
    VOhandle dr = view->drawing;
    if (!dr || seen.size() >= 64 || std::find(seen.begin(), seen.end(), view) != seen.end())
        return;
    seen.push_back(view);
    VOhandle dq = VOdrGetObjectDeque(dr);
    std::vector<VOhandle> objects;
    for (int32_t i = 1, n = VOdqSize(dq); i <= n; i++)
        objects.push_back((VOhandle)VOdqGetEntry(dq, i));
    for (VOhandle ob : objects) {
        int type = VOobType(ob);
        if (type == 35 || type == 40)
            VOdrObDelete(dr, ob);
        else if (type == VO_SFTEXT && version < 29)
            downgrade_sftext(dr, ob);
        else if (type == VO_SUBDRAWING && VOsdViKeep(ob, -1) == 1)
            if (VIEW *inner = VOsdViGet(ob); inner && inner->check == M_CHK_VIEW)
                downgrade(inner, version, seen);
    }
}

void downgrade(VIEW *view, int32_t version)
{
    std::vector<VIEW *> seen;
    downgrade(view, version, seen);
}

} // namespace

/* ---- Shared with the records ---- */

Restore *rt_current()
{
    return restores.empty() ? nullptr : restores.back();
}

void rt_fault(Restore &rt, const char *message)
{
    if (!rt.failed) {
        rt.failed = true;
        vo_sm_damage(rt.sm, message, "MArestore_anytype");
    }
}

Entry *rt_entry(Restore &rt, uint32_t id)
{
    auto it = rt.entries.find(id);
    return it == rt.entries.end() ? nullptr : &it->second;
}

/* A new entry with a zero-filled record of the kind. */
static Entry *rt_new(Restore &rt, uint32_t id, int32_t kind)
{
    size_t size = size_of_kind(kind);
    if (!size)
        return nullptr;
    void *rec = VUmalloc(size);
    std::memset(rec, 0, size);
    Entry &e = rt.entries[id];
    e.record = rec;
    e.kind = kind;
    rt.order.push_back(id);
    rt.idOf[rec] = id;
    if (V_read_symbol_table)
        VThthninsert(V_read_symbol_table, (intptr_t)id, (intptr_t)rec);
    return &e;
}

void *rt_link(Restore &rt, uint32_t id, int32_t kind, bool external)
{
    if (id == 0 || rt.failed)
        return nullptr;
    Entry *e = rt_entry(rt, id);
    if (e && e->kind != kind) {
        rt_fault(rt, "View file damaged: one id names records of two kinds.");
        return nullptr;
    }
    if (!e)
        e = rt_new(rt, id, kind);
    if (!e)
        return nullptr;
    if (external)
        e->external = true;
    return e->record;
}

void *rt_body(Restore &rt, uint32_t id, int32_t kind)
{
    if (rt.failed)
        return nullptr;
    if (id == 0) {
        rt_fault(rt, "View file damaged: a record has no id.");
        return nullptr;
    }
    Entry *e = rt_entry(rt, id);
    if (e && (e->kind != kind || e->filled)) {
        rt_fault(rt, e->kind != kind ? "View file damaged: one id names records of two kinds."
                                     : "View file damaged: a record is written twice.");
        return nullptr;
    }
    if (!e)
        e = rt_new(rt, id, kind);
    if (!e || !e->record)
        return nullptr;
    e->filled = true;
    return e->record;
}

bool rt_mark(Restore &rt, uint32_t id, int32_t kind)
{
    if (id == 0 || rt.failed)
        return false;
    Entry *e = rt_entry(rt, id);
    if (e) {
        if (e->kind != kind || e->filled) {
            rt_fault(rt, "View file damaged: one id names records of two kinds.");
            return false;
        }
    } else {
        rt.order.push_back(id);
        e = &rt.entries[id];
        e->kind = kind;
    }
    e->filled = true;
    return true;
}

Save *sv_current(VOhandle sm)
{
    for (auto it = saves.rbegin(); it != saves.rend(); ++it)
        if ((*it)->sm == sm)
            return *it;
    return nullptr;
}

uint32_t sv_id(Save &sv, const void *record)
{
    if (!record)
        return 0;
    auto [it, fresh] = sv.ids.try_emplace(record, sv.next);
    if (fresh)
        sv.next++;
    return it->second;
}

int32_t vf_version(VOhandle sm)
{
    return M_svstversion != 0 ? M_svstversion : VOsmGetVersion(sm);
}

bool wr_one(Save &sv, void *record, int32_t kind);

} // namespace vf

using namespace vf;

namespace {

/* Runs a reader of one record: inside a restore on its table, else in a
 * restore of its own that is finished (or released) at once. */
void *read_one(VOhandle sm, int32_t kind)
{
    if (!VOsmValid(sm))
        return nullptr;
    try {
        if (Restore *rt = rt_current())
            return rt->sm == sm ? rd_kind_body(*rt, kind) : nullptr;
        Restore rt;
        rt.sm = sm;
        rt.version = vf_version(sm);
        RestoreScope scope(rt);
        void *rec = rd_kind_body(rt, kind);
        if (!rec || rt.failed || vo_sm_failed(sm) || !rd_sizes_fit(rt)) {
            rd_discard(rt);
            return nullptr;
        }
        rd_finish(rt, rec);
        return rec;
    } catch (...) {
        return nullptr;
    }
}

/* Runs a writer of one record inside the save of the stream, else in a
 * save of its own. */
int32_t write_one(VOhandle sm, void *record, int32_t kind)
{
    if (!record || !VOsmValid(sm))
        return 0;
    try {
        if (Save *sv = sv_current(sm))
            return wr_one(*sv, record, kind) ? 1 : 0;
        Save sv;
        sv.sm = sm;
        SaveScope scope(sv);
        return wr_one(sv, record, kind) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

QN_BEGIN_DECLS

int32_t MAgetversion(const char *release)
{
    if (!release)
        return 0;
    for (const Release &r : kReleases)
        if (std::strcmp(r.name, release) == 0)
            return r.version;
    return 0;
}

void *MArestore_anytype(VOhandle sm)
{
    if (!VOsmValid(sm))
        return nullptr;
    try {
        return restore(sm);
    } catch (...) {
        return nullptr;
    }
}

void *MArestore(const char *file)
{
    if (!file)
        return nullptr;
    FILE *f = VIfopen(file);
    if (!f) {
        VEerrsignal(VE_SEVERE, 18, file, "VIfopen");
        return nullptr;
    }
    long start = std::ftell(f);
    long size = -1;
    if (start >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f) - start;
        std::fseek(f, start, SEEK_SET);
    }
    void *record = nullptr;
    if (size > 0 && size <= INT32_MAX - 100) {
        auto *block = static_cast<uint8_t *>(VUmalloc((size_t)size + 100));
        std::memset(block + size, 0, 100);
        if (std::fread(block, 1, (size_t)size, f) == (size_t)size) {
            if (VOhandle sm = VOsmCreate('r', nullptr, block, (int32_t)size, nullptr)) {
                record = MArestore_anytype(sm);
                VOsmClose(sm);
            }
        }
        VUfree(block);
    }
    std::fclose(f);
    if (!record)
        VEerrsignal(VE_SEVERE, 18, "Invalid view file for current release of Quarnel", file);
    return record;
}

int32_t MAsave_anytype(VOhandle sm, void *record)
{
    if (!VOsmValid(sm))
        return 0;
    try {
        if (!VOsmStrWrite(sm, current_release))
            return 0; /* not a writing stream */
        if (M_svstversion == 0 || M_svstversion >= 36)
            VOsmStrWrite(sm, QN_release);
        NumericLocale locale(M_svstversion == 0 || M_svstversion >= 38);
        if (M_svstversion != 0)
            VOsmSetVersion(sm, M_svstversion);
        Save sv;
        sv.sm = sm;
        SaveScope scope(sv);
        return wr_record(sv, record) ? 1 : 0;
    } catch (...) {
        VEerrsignal(VE_SEVERE, 5, "Out of memory while writing a view file.", "MAsave_anytype");
        return 0;
    }
}

int32_t MAsave_to_stream(void *record, VOhandle sm)
{
    int32_t keep = M_svstversion;
    M_svstversion = MAgetversion(current_release);
    int32_t r = MAsave_anytype(sm, record);
    M_svstversion = keep;
    return r;
}

int32_t MAsave(void *record, const char *file)
{
    VOsmClearSaveFailed();
    char path[1024];
    if (!file || !target_path(file, path)) {
        VEerrsignal(VE_SEVERE, 18, file ? file : "(null)", "MAsave");
        return 0;
    }
    char temp[1100];
    FILE *f = open_temp(path, temp);
    if (!f) {
        VEerrsignal(VE_SEVERE, 18, path, "MAsave");
        return 0;
    }
    VOhandle sm = VOsmCreate(write_text ? 'W' : 'w', f, nullptr, 1, nullptr);
    if (!sm) {
        std::fclose(f);
        unlink(temp);
        return 0;
    }
    int32_t r = MAsave_to_stream(record, sm);
    VOsmClose(sm);
    if (r && !VOsmGetSaveFailed()) {
        if (std::rename(temp, path) == 0)
            return 1;
        VEerrsignal(VE_WARNING, 27, "view is not saved.", "MAsave");
    }
    unlink(temp);
    return 0;
}

int32_t MAsaveback(VIEW *view, const char *file, int32_t version)
{
    const char *release = saveback_release(version);
    if (!release || !view || view->check != M_CHK_VIEW)
        return 0;
    void *block = nullptr;
    int32_t size = 0;
    if (!TviMemSave(view, &block, &size))
        return 0;
    VIEW *copy = TviMemLoad(block, size);
    VUfree(block);
    if (!copy)
        return 0;
    try {
        downgrade(copy, version);
    } catch (...) {
    }
    current_release = release;
    M_svstversion = version;
    int32_t r = MAsave(copy, file);
    current_release = kCurrentRelease;
    M_svstversion = 0;
    TviDestroy(copy);
    return r;
}

int32_t MAwrite_flag_get(void)
{
    return write_text;
}

int32_t MAwrite_flag_set(int32_t flag)
{
    write_text = flag ? 1 : 0;
    return write_text;
}

VOhandle MAOpenStream(const char *file, int32_t access)
{
    return VOsmFOpen(file, access);
}

int32_t MACloseStream(VOhandle sm)
{
    return VOsmClose(sm);
}

void *MAfind_entry(uint32_t id, int32_t size)
{
    Restore *rt = rt_current();
    if (!rt || id == 0)
        return nullptr;
    int32_t kind = K_NONE;
    Entry *e = rt_entry(*rt, id);
    if (e && e->kind != K_VDP && size_of_kind(e->kind) == (size_t)size)
        kind = e->kind;  /* a kind of that size already named by the id */
    else
        kind = kind_of_size(size);
    if (kind == K_NONE)
        return nullptr;
    try {
        return rt_link(*rt, id, kind, true);
    } catch (...) {
        return nullptr;
    }
}

VIEW *MAviewrst(VOhandle sm) { return static_cast<VIEW *>(read_one(sm, K_VIEW)); }
DATASOURCELIST *MAdslrst(VOhandle sm) { return static_cast<DATASOURCELIST *>(read_one(sm, K_DSL)); }
DATASOURCE *MAdsrcrst(VOhandle sm) { return static_cast<DATASOURCE *>(read_one(sm, K_DSRC)); }
DSVAR *MAvdsrst(VOhandle sm) { return static_cast<DSVAR *>(read_one(sm, K_DSVAR)); }
GVC *MAgvcrst(VOhandle sm) { return static_cast<GVC *>(read_one(sm, K_GVC)); }
LOCDAT *MAlocdatrst(VOhandle sm) { return static_cast<LOCDAT *>(read_one(sm, K_LOCDAT)); }
FCN *MAfcnrst(VOhandle sm) { return static_cast<FCN *>(read_one(sm, K_FCN)); }
ARG *MAargrst(VOhandle sm) { return static_cast<ARG *>(read_one(sm, K_ARG)); }

int32_t MAviewsav(VIEW *view, VOhandle sm) { return write_one(sm, view, K_VIEW); }
int32_t MAdslsav(DATASOURCELIST *list, VOhandle sm) { return write_one(sm, list, K_DSL); }
int32_t MAdsrcsav(DATASOURCE *source, intptr_t, VOhandle sm) { return write_one(sm, source, K_DSRC); }
int32_t MAvdssav(DSVAR *var, intptr_t, VOhandle sm) { return write_one(sm, var, K_DSVAR); }
int32_t MAgvcsav(GVC *gvc, intptr_t, VOhandle sm) { return write_one(sm, gvc, K_GVC); }
int32_t MAlocdatsav(LOCDAT *loc, intptr_t, VOhandle sm) { return write_one(sm, loc, K_LOCDAT); }
int32_t MAargsav(ARG *arg, intptr_t, VOhandle sm) { return write_one(sm, arg, K_ARG); }
int32_t MAfcnsav(VOhandle sm, FCN *fcn) { return write_one(sm, fcn, K_FCN); }

QN_END_DECLS

namespace {

// The object layer loads drawings by file name (the drawing cache of
// templates) through these: a view read from the file, its drawing, and
// the view released again.
intptr_t va_restore(const char *name) { return reinterpret_cast<intptr_t>(MArestore(name)); }
VOhandle va_drawing(intptr_t view) { return MGviewdraw(reinterpret_cast<VIEW *>(view)); }
void va_release(intptr_t view) { MRview(reinterpret_cast<VIEW *>(view)); }

[[maybe_unused]] const bool va_installed = [] {
    VO_services.maRestore = va_restore;
    VO_services.mgViewDraw = va_drawing;
    VO_services.mrView = va_release;
    return true;
}();

}  // namespace
