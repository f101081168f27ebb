/* Registries of named code: the built-in tables of graph formatters, input
 * classes and function data sources (filled by the layers that own them),
 * the lookups that search the qnnames user tables before them, the
 * reverse lookup from an address to its name, and the run-time registry
 * of function data sources. View-file and table-file readers call these. */
#include "qn_registry.h"
#include "qn_config.h"
#include "qn_string.h"
#include "core_internal.h"

#include <cstdio>

namespace {
// The pointer starts null, so a lookup treats the row as missing until rg_fill stores an address
// in it.
constexpr M_usrRow rg_row(const char *name) { return M_usrRow{name, nullptr, 0}; }
}  // namespace

// Keep the rows in ascending VIstrcmp order: rg_search bisects this table and can miss a row that
// is out of place, even though rg_fill, which scans from the top, would still fill it. The array
// is not const because owners fill in the pointers at run time.
M_usrRow M__usrGraphs[] = {
    rg_row("VD3d"), rg_row("VD3dsurface"), rg_row("VDalt12"), rg_row("VDanclock"), rg_row("VDarts"),
    rg_row("VDbar"), rg_row("VDbarhoriz"),
    rg_row("VDbarline"), rg_row("VDbarpacked"), rg_row("VDbarpackedline"), rg_row("VDbarplstacked"),
    rg_row("VDbarsolid"), rg_row("VDbox"), rg_row("VDbullseye"), rg_row("VDcenter"), rg_row("VDcircle"), rg_row("VDclock"),
    rg_row("VDcolorbar"), rg_row("VDcontour"), rg_row("VDcontroller"), rg_row("VDcprects"), rg_row("VDdial"),
    rg_row("VDdial360"), rg_row("VDdigits"), rg_row("VDdrawing"), rg_row("VDface"), rg_row("VDfader"),
    rg_row("VDfan"), rg_row("VDfcontour"), rg_row("VDflowfield"), rg_row("VDhighlow"), rg_row("VDhilobar"),
    rg_row("VDhiloline"), rg_row("VDhistdial"), rg_row("VDhorizcontroller"), rg_row("VDhorizon"),
    rg_row("VDimpulse"), rg_row("VDimpulseto0"), rg_row("VDindicator"), rg_row("VDknob"), rg_row("VDlegend"),
    rg_row("VDline"), rg_row("VDlinedist"), rg_row("VDlinefill"), rg_row("VDlinefstacked"),
    rg_row("VDlinestacked"), rg_row("VDmessage"), rg_row("VDmeter"), rg_row("VDmovedrawing"),
    rg_row("VDmultiyweb"), rg_row("VDne_radial"), rg_row("VDnull"), rg_row("VDpie"), rg_row("VDpig"), rg_row("VDpigdist"),
    rg_row("VDpoints"), rg_row("VDptsline"), rg_row("VDradial"), rg_row("VDrects"), rg_row("VDrtline"),
    rg_row("VDrtstep"), rg_row("VDscatter"), rg_row("VDsize"), rg_row("VDspectro"), rg_row("VDspectrointp"),
    rg_row("VDspectrointpstkd"), rg_row("VDspectrostacked"), rg_row("VDstep"), rg_row("VDstrip"),
    rg_row("VDstripras"), rg_row("VDstripstacked"), rg_row("VDtext"), rg_row("VDtitle"), rg_row("VDtriangle"),
    rg_row("VDvector"), rg_row("VDvstrip"), rg_row("VDvstrip97"), rg_row("VDvstrip_r"), rg_row("VDvstrip_r97"),
    rg_row("VDwaterfall"), rg_row("VDwaterfall97"), rg_row("VDwaterfall_r"), rg_row("VDwaterfall_r97"),
    rg_row("VDweb"),
    rg_row("VNbutton"), rg_row("VNcheck"), rg_row("VNchecklist"), rg_row("VNcombine"), rg_row("VNcombiner"),
    rg_row("VNmcheck"), rg_row("VNmenu"), rg_row("VNmmenu"), rg_row("VNmradio"), rg_row("VNmslider"),
    rg_row("VNmtext"), rg_row("VNmtoggle"), rg_row("VNmulti"), rg_row("VNmultiplexor"), rg_row("VNnull"),
    rg_row("VNobjchecklist"), rg_row("VNobjmenu"), rg_row("VNobjtoggle"), rg_row("VNolcheck"),
    rg_row("VNolmenu"), rg_row("VNolradio"), rg_row("VNolslider"), rg_row("VNoltext"), rg_row("VNoltoggle"),
    rg_row("VNpalette"), rg_row("VNscrollbar"), rg_row("VNslider"), rg_row("VNslider2D"), rg_row("VNtext"),
    rg_row("VNtextedit"), rg_row("VNtoggle"), rg_row("VNwcheck"), rg_row("VNwmenu"), rg_row("VNwradio"),
    rg_row("VNwslider"), rg_row("VNwtext"), rg_row("VNwtoggle"), rg_row("VNxy"),
    rg_row(nullptr),
};
// The count leaves out the null row, since rg_search compares against rows[count - 1].name and
// needs a real name there.
const int32_t M__NumUsrGraphs = 122;
static_assert(sizeof M__usrGraphs / sizeof M__usrGraphs[0] == 123, "122 graph rows and the null row");

// A count of 0 makes rg_search return at once, but the null row is still needed: the reverse
// lookup ignores the count and stops at a null name.
const M_usrRow M__usrData[] = {rg_row(nullptr)};
const int32_t M__NumUsrData = 0;
const M_usrRow M__usrFunctions[] = {rg_row(nullptr)};
const int32_t M__NumUsrFunctions = 0;

// With four rows the search is linear, yet the order still matters, because it gives up at the
// first name greater than the one sought.
M_usrRow M__usrFcnDescs[] = {
    rg_row("FDSeval"), rg_row("FDSrandom"), rg_row("FDSsybase"), rg_row("FDStekbase"), rg_row(nullptr),
};
const int32_t M__NumUsrFcnDescs = 4;

// A null name marks a free slot. Unregistering leaves holes, so scans must cover the whole array
// and not stop at the first free slot.
M__RegFcnDesc M__RegFcnDescs[32];
const int32_t M__NumRegFcnDescs = 32;

namespace {

// Only VIfdsindex consults this setting; asking VIusrfds for FDStekbase by name does not depend on
// it.
constexpr int32_t rg_key_include_tekbase = 51;

// Counts of the qnnames tables, taken on the first lookup of any kind.
bool rg_counted = false;
// These are zero until rg_count_user_tables has run, and a zero count makes a user table look
// empty. Every public lookup that reads them therefore calls that function first.
int32_t rg_num_graphs, rg_num_data, rg_num_functions, rg_num_fcndescs;

// The table must end with a row whose name is null; that row is not counted.
int32_t rg_count(const M_usrRow *rows)
{
    int32_t n = 0;
    while (rows[n].name)
        n++;
    return n;
}

// The tables are measured once, so rows added to a user table after the first lookup do not change
// the counts that the searches use.
void rg_count_user_tables()
{
    if (rg_counted)
        return;
    rg_counted = true;
    rg_num_graphs = rg_count(M_usrGraphs);
    rg_num_data = rg_count(M_usrData);
    rg_num_functions = rg_count(M_usrFunctions);
    rg_num_fcndescs = rg_count(M_usrFcnDescs);
}

// The row named name in a sorted table of count rows, or null. A row with
// a null pointer (a built-in entry whose owner has not filled it) counts
// as absent.
const M_usrRow *rg_search(const M_usrRow *rows, int32_t count, const char *name)
{
    const M_usrRow *hit = nullptr;
    if (count < 1) {
        return nullptr;
    } else if (count < 8) {
        // This walk ends at the null row, not at count, so a short table needs its terminator as
        // well as a right count.
        for (const M_usrRow *r = rows; r->name; r++) {
            int c = VIstrcmp(name, r->name);
            if (c == 0) {
                hit = r;
                break;
            }
            if (c < 0)
                break;
        }
    } else {
        // Both end rows are tested before bisecting. After that the name is known to lie strictly
        // between rows 0 and count - 1, which is the condition the loop below maintains for lo and
        // hi.
        int c = VIstrcmp(name, rows[0].name);
        if (c == 0)
            hit = &rows[0];
        else if (c > 0) {
            c = VIstrcmp(name, rows[count - 1].name);
            if (c == 0)
                hit = &rows[count - 1];
            else if (c < 0) {
                int32_t lo = 0, hi = count - 1;
                // The name stays greater than row lo and less than row hi; once they are
                // neighbours there is nothing left between them. With 122 rows the first mid is (0
                // + 121) / 2 = 60, and a greater name moves lo to 60, making the next mid 90.
                while (hi > lo + 1) {
                    int32_t mid = (lo + hi) / 2;
                    c = VIstrcmp(name, rows[mid].name);
                    if (c == 0) {
                        hit = &rows[mid];
                        break;
                    }
                    if (c > 0)
                        lo = mid;
                    else
                        hi = mid;
                }
            }
        }
    }
    // A user row with a null pointer also gives null here, so the caller goes on to the built-in
    // table.
    return hit && hit->pointer ? hit : nullptr;
}

// The content of the formatter or class word that a graph row points to.
void *rg_word(const M_usrRow *row) { return *static_cast<void *const *>(row->pointer); }

// Yields what the row's word holds at the time of the call, not the address of the word. On a
// miss, out is left untouched and the callers rely on having cleared it.
bool rg_find_graph(const char *name, void **out)
{
    // The user table comes first, so a user formatter replaces a built-in one of the same name.
    const M_usrRow *r = rg_search(M_usrGraphs, rg_num_graphs, name);
    if (!r)
        r = rg_search(M__usrGraphs, M__NumUsrGraphs, name);
    if (!r)
        return false;
    *out = rg_word(r);
    return true;
}

// Shared by data and functions, whose rows hold the wanted address itself; unlike graph rows,
// there is no word to read through. User rows again win over built-in ones.
bool rg_find_plain(const M_usrRow *user, int32_t userCount, const M_usrRow *builtin, int32_t builtinCount,
                   const char *name, void **out)
{
    const M_usrRow *r = rg_search(user, userCount, name);
    if (!r)
        r = rg_search(builtin, builtinCount, name);
    if (!r)
        return false;
    *out = const_cast<void *>(r->pointer);
    return true;
}

bool rg_find_data(const char *name, void **out)
{
    return rg_find_plain(M_usrData, rg_num_data, M__usrData, M__NumUsrData, name, out);
}

bool rg_find_function(const char *name, void **out)
{
    return rg_find_plain(M_usrFunctions, rg_num_functions, M__usrFunctions, M__NumUsrFunctions, name, out);
}

// The format must take exactly one string argument. The message is only a notice on stderr; the
// caller reports the failure through its return value.
void rg_undeclared(const char *format, const char *name)
{
    std::fprintf(stderr, format, name);
}

// The tables are sorted by name, so finding an address takes a full scan. If several names share
// one address, the first in table order is returned. The null test must come before rg_word, which
// reads through the pointer.
const char *rg_name_by_word(const M_usrRow *rows, const void *address)
{
    for (const M_usrRow *r = rows; r->name; r++)
        if (r->pointer && rg_word(r) == address)
            return r->name;
    return nullptr;
}

const char *rg_name_by_pointer(const M_usrRow *rows, const void *address)
{
    for (const M_usrRow *r = rows; r->name; r++)
        if (r->pointer && r->pointer == address)
            return r->name;
    return nullptr;
}

// Returns the slot itself, so VIunregFcnDesc can clear it in place.
M__RegFcnDesc *rg_registered(const char *name)
{
    for (M__RegFcnDesc &row : M__RegFcnDescs)
        if (row.name && VIstrcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

// Fills the pointer of the built-in row named name; false when there is
// no such row.
bool rg_fill(M_usrRow *rows, const char *name, const void *pointer)
{
    // Only the pointer changes, never the name, so filling rows in any sequence keeps the table
    // sorted.
    for (M_usrRow *r = rows; r->name; r++) {
        if (VIstrcmp(r->name, name) == 0) {
            r->pointer = pointer;
            return true;
        }
    }
    return false;
}

}  // namespace

// word is the address of a word that holds the formatter, not the formatter itself. Only that
// address is stored, so the word must stay valid for as long as lookups can reach the row. Returns
// 0 for a null or unknown name.
int32_t VI_register_builtin_graph(const char *name, const void *word)
{
    return name && rg_fill(M__usrGraphs, name, word) ? 1 : 0;
}

// The getter is kept as a plain address to fit the common row type; VIusrfds casts it back to
// VIfdsGetter before calling it.
int32_t VI_register_builtin_fds(const char *name, VIfdsGetter getter)
{
    return name && rg_fill(M__usrFcnDescs, name, reinterpret_cast<const void *>(getter)) ? 1 : 0;
}

// Searches graphs, then data, then functions, and stops at the first hit, so a name present in
// several kinds resolves to the earliest. A failed lookup leaves null in *address.
int32_t VIusrsubr(const char *name, void **address)
{
    if (address)
        *address = nullptr;
    if (!name || !address)
        return 0;
    rg_count_user_tables();
    if (rg_find_graph(name, address) || rg_find_data(name, address) || rg_find_function(name, address))
        return 1;
    rg_undeclared("Undeclared external %s.\n", name);
    return 0;
}

// Like VIusrsubr but limited to graph rows, so a data or function of the same name is never
// returned as a formatter.
int32_t VIgetExtGraph(const char *name, void **builder)
{
    if (builder)
        *builder = nullptr;
    if (!name || !builder)
        return 0;
    rg_count_user_tables();
    if (rg_find_graph(name, builder))
        return 1;
    rg_undeclared("Undeclared graph formatter %s.\n", name);
    return 0;
}

int32_t VIgetExtFcn(const char *name, void **function)
{
    if (function)
        *function = nullptr;
    if (!name || !function)
        return 0;
    rg_count_user_tables();
    if (rg_find_function(name, function))
        return 1;
    rg_undeclared("Undeclared external %s.\n", name);
    return 0;
}

int32_t VIgetExtData(const char *name, void **address)
{
    if (address)
        *address = nullptr;
    if (!name || !address)
        return 0;
    rg_count_user_tables();
    if (rg_find_data(name, address))
        return 1;
    rg_undeclared("Undeclared external %s.\n", name);
    return 0;
}

// Graph rows are matched by the content of their word, because that is what VIgetExtGraph hands
// out. The result points to the name in the table row and is not a copy. Function data sources are
// not searched.
const char *VIsubrname(const void *address)
{
    if (!address)
        return nullptr;
    rg_count_user_tables();
    const char *name = rg_name_by_word(M_usrGraphs, address);
    if (!name)
        name = rg_name_by_word(M__usrGraphs, address);
    if (!name)
        name = rg_name_by_pointer(M_usrData, address);
    if (!name)
        name = rg_name_by_pointer(M__usrData, address);
    if (!name)
        name = rg_name_by_pointer(M_usrFunctions, address);
    if (!name)
        name = rg_name_by_pointer(M__usrFunctions, address);
    return name;
}

// Only descriptor getters are ever called: the data tables hold plain
// addresses, which are not functions and are never called here.
int32_t VIusrfds(const char *name, FDS_DESC *descriptors)
{
    // Stays null if the name is unknown or the getter returns null, and both cases return 0.
    FDS_DESC result = nullptr;
    if (name) {
        rg_count_user_tables();
        const M_usrRow *r = rg_search(M_usrFcnDescs, rg_num_fcndescs, name);
        if (!r)
            r = rg_search(M__usrFcnDescs, M__NumUsrFcnDescs, name);
        if (r) {
            // A table row that is found settles the matter: even if its getter returns null, the
            // run-time registry is not tried.
            result = reinterpret_cast<VIfdsGetter>(const_cast<void *>(r->pointer))();
        } else if (M__RegFcnDesc *row = rg_registered(name)) {
            // Registration accepts a null getter, so it has to be tested before the call.
            if (row->getter)
                result = row->getter(row->clientData);
        }
    }
    if (descriptors)
        *descriptors = result;
    return result ? 1 : 0;
}

// Numbering starts at 1, and n = 0 asks for the number of available sources instead. If only
// FDSeval and FDSrandom are available, n = 2 gives the address of the name "FDSrandom", n = 3
// gives 0 and n = 0 gives 2. The caller must tell count from address by the n it passed.
intptr_t VIfdsindex(int32_t n)
{
    if (n < 0)
        return 0;
    rg_count_user_tables();
    int32_t seen = 0;
    // Calls the source's getter, and only a source that returns descriptors advances seen. With n
    // = 0 the comparison never holds, so every source is visited and counted.
    auto available = [&](const char *name) -> bool {
        FDS_DESC d = nullptr;
        return VIusrfds(name, &d) != 0 && ++seen == n;
    };
    for (int32_t i = 0; i < M__NumUsrFcnDescs; i++) {
        const char *name = M__usrFcnDescs[i].name;
        // Skipping comes before available(), so an excluded source neither has its getter called
        // nor uses up a number.
        if (VIstrcmp(name, "FDStekbase") == 0 && !VU_config_true(rg_key_include_tekbase))
            continue;
        if (available(name))
            return reinterpret_cast<intptr_t>(name);
    }
    for (int32_t i = 0; i < rg_num_fcndescs; i++)
        if (available(M_usrFcnDescs[i].name))
            return reinterpret_cast<intptr_t>(M_usrFcnDescs[i].name);
    for (const M__RegFcnDesc &row : M__RegFcnDescs)
        if (row.name && available(row.name))
            return reinterpret_cast<intptr_t>(row.name);
    return n == 0 ? seen : 0;
}

// Only the name pointer is stored, so the string must outlive the registration. Returns 0 for a
// null name, a name already registered here, or 32 occupied slots. A name that also has a usable
// row in the tables is accepted, but VIusrfds finds the table row first.
int32_t VIregFcnDescCD(const char *name, VIfdsGetterCD getter, intptr_t clientData)
{
    if (!name || rg_registered(name))
        return 0;
    for (M__RegFcnDesc &row : M__RegFcnDescs) {
        if (!row.name) {
            row = M__RegFcnDesc{name, getter, clientData};
            return 1;
        }
    }
    return 0;
}

int32_t VIregFcnDesc(const char *name, VIfdsGetterCD getter) { return VIregFcnDescCD(name, getter, 0); }

int32_t VIunregFcnDesc(const char *name)
{
    M__RegFcnDesc *row = name ? rg_registered(name) : nullptr;
    if (!row)
        return 0;
    // Clearing the name is what frees the slot; the old client data may stay, since a new
    // registration overwrites the whole row.
    row->name = nullptr;
    row->getter = nullptr;
    return 1;
}
