/* The attribute engine: one table-driven reader, writer and describer of
 * named attributes for every kind of thing scripts see. The get, set and
 * info commands hand their table and words to BAttrDo or
 * BAttrConverterInfo; the tables' readers and writers use the enumeration
 * and value helpers here. */
#include <dlfcn.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "brixa_internal.h"
#include "qn_objutil.h"

const char battremptystr[] = "";
const char battrnovalue[] = "empty";
const char battrunknown[] = "unknown";

namespace {

struct FunArgType {
    const char *name;
    int code;
};
constexpr FunArgType bx_funarg_types[] = {
    {"integer", B_FUNARG_INTEGER}, {"double", B_FUNARG_DOUBLE}, {"text", B_FUNARG_TEXT}, {"dp", B_FUNARG_DP}};

/* The text of the last text argument converted: one per process, grown on
 * demand and kept. */
std::string *bx_funarg_text = nullptr;

void bx_append(Tcl_Interp *interp, const char *head, const char *word, const char *tail)
{
    Tcl_AppendResult(interp, head, word, tail, (char *)nullptr);
}

} // namespace

extern "C" {

int BAttrValidArgspec(Tcl_Interp *interp, const char *word)
{
    if (word && word[0] == '-')
        return 0;
    bx_append(interp, "Invalid attribute specifier '", word ? word : "", "'.");
    return 1;
}

int BAttrCallPredicate(const BAttrConverter *row, intptr_t object, intptr_t key)
{
    return !row->predicate || row->predicate(object, key);
}

/* False when a pattern that begins with '^' has a literal head (the
 * characters before the first special one; a head character that a
 * quantifier follows does not count) that text does not start with. */
static bool bx_literal_head_matches(const char *pattern, const char *text)
{
    if (pattern[0] != '^')
        return true;
    const char *p = pattern + 1;
    size_t n = 0;
    while (p[n] && !strchr(".[]()*+?{}|\\$^", p[n]))
        n++;
    if (n > 0 && p[n] && strchr("*?{", p[n]))
        n--;
    return strncmp(p, text, n) == 0;
}

/* The name a row answers to, without its hiding '-'. */
static const char *bx_row_name(const BAttrConverter *row)
{
    return row->name[0] == '-' ? row->name + 1 : row->name;
}

/* A row whose name matches attributeName (the predicate aside). */
static bool bx_name_matches(Tcl_Interp *interp, const BAttrConverter *row, const char *attributeName)
{
    const char *name = bx_row_name(row);
    if (name[0] == '@')
        return bx_literal_head_matches(name + 1, attributeName) &&
               Tcl_RegExpMatch(interp, attributeName, name + 1) == 1;
    return strcmp(name, attributeName) == 0;
}

static const BAttrConverter *bx_find_linear(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object,
                                            intptr_t key, const char *attributeName)
{
    for (const BAttrConverter *row = table; row && row->name; row++)
        if (bx_name_matches(interp, row, attributeName) && BAttrCallPredicate(row, object, key))
            return row;
    return nullptr;
}

} // extern "C"

namespace {

/* A name index of one table, built once: for every exact name, the rows
 * that match it (its exact rows and every pattern row whose expression
 * matches it) in table order, so the first applicable one is still the
 * first applicable row of the table; and the pattern rows, for names that
 * no exact row has. Looking up an exact name costs one hash and no
 * regular-expression match. */
struct NameIndex {
    struct Slot {
        const char *name = nullptr; /* null: empty slot */
        size_t length = 0;
        uint32_t hash = 0;
        uint32_t first = 0; /* into rows */
        uint32_t count = 0;
    };
    const BAttrConverter *table = nullptr;
    /* What a cached index checks before use, so that a table at an address
     * that once held another is never read through a stale index. */
    size_t rowCount = 0;
    const char *firstName = nullptr;
    const char *lastName = nullptr;
    std::vector<Slot> slots; /* a power of two in size */
    std::vector<uint32_t> rows;
    std::vector<uint32_t> patternRows;
};

/* A cheap hash from the length and a few characters: the names of one
 * table seldom share all of them, and the slot's full compare settles the
 * rest. */
uint32_t bx_name_hash(const char *text, size_t *length)
{
    size_t n = strlen(text);
    *length = n;
    if (n == 0)
        return 0;
    auto at = [text](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
    uint32_t h = static_cast<uint32_t>(n) * 2654435761u;
    h ^= at(0) * 0x9E3779B1u;
    h ^= at(n / 2) * 0x85EBCA77u;
    h ^= at(n - 1) * 0xC2B2AE3Du;
    h ^= at(n * 3 / 4) * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

NameIndex *bx_build_index(const BAttrConverter *table)
{
    auto *index = new NameIndex;
    index->table = table;
    size_t n = 0;
    while (table[n].name)
        n++;
    index->rowCount = n;
    index->firstName = n ? table[0].name : nullptr;
    index->lastName = n ? table[n - 1].name : nullptr;
    std::vector<const char *> names; /* distinct exact names, first use first */
    for (size_t r = 0; r < n; r++) {
        const char *name = bx_row_name(&table[r]);
        if (name[0] == '@') {
            index->patternRows.push_back(static_cast<uint32_t>(r));
            continue;
        }
        bool seen = false;
        for (const char *other : names)
            if (strcmp(other, name) == 0) {
                seen = true;
                break;
            }
        if (!seen)
            names.push_back(name);
    }
    size_t size = 16;
    while (size < names.size() * 2)
        size *= 2;
    index->slots.resize(size);
    for (const char *name : names) {
        NameIndex::Slot slot;
        slot.name = name;
        slot.hash = bx_name_hash(name, &slot.length);
        slot.first = static_cast<uint32_t>(index->rows.size());
        for (size_t r = 0; r < n; r++) {
            const char *rowName = bx_row_name(&table[r]);
            /* The expressions are fixed, so their answer for a fixed name
             * is worked out here once; no interpreter collects errors. */
            bool match = rowName[0] == '@' ? Tcl_RegExpMatch(nullptr, name, rowName + 1) == 1
                                           : strcmp(rowName, name) == 0;
            if (match)
                index->rows.push_back(static_cast<uint32_t>(r));
        }
        slot.count = static_cast<uint32_t>(index->rows.size()) - slot.first;
        size_t at = slot.hash & (size - 1);
        while (index->slots[at].name)
            at = (at + 1) & (size - 1);
        index->slots[at] = slot;
    }
    return index;
}

bool bx_index_current(const NameIndex *index, const BAttrConverter *table)
{
    /* The first row (always there: at worst the end row) is compared
     * before any row further on is read. */
    size_t n = index->rowCount;
    if (table[0].name != index->firstName)
        return false;
    return n == 0 || (table[n - 1].name == index->lastName && table[n].name == nullptr);
}

/* Only a table in a loaded program or library's own storage gets an index:
 * such storage keeps its address for the table's whole life. A table on
 * the stack or the heap is walked row by row. */
bool bx_static_storage(const void *address)
{
    Dl_info info;
    return dladdr(address, &info) != 0 && info.dli_fbase != nullptr;
}

std::mutex bx_index_lock;
std::vector<NameIndex *> *bx_indexes = nullptr; /* kept for the process's life */

/* The last few tables used on this thread, checked without the lock. */
constexpr int kRecent = 4;
thread_local const NameIndex *bx_recent[kRecent] = {};

const NameIndex *bx_index_of(const BAttrConverter *table)
{
    const NameIndex **recent = bx_recent;
    for (int i = 0; i < kRecent; i++) {
        const NameIndex *index = recent[i];
        if (index && index->table == table && bx_index_current(index, table))
            return index;
    }
    NameIndex *found = nullptr;
    {
        std::lock_guard<std::mutex> hold(bx_index_lock);
        if (!bx_indexes)
            bx_indexes = new std::vector<NameIndex *>;
        for (NameIndex *&index : *bx_indexes)
            if (index->table == table) {
                if (!bx_index_current(index, table))
                    index = bx_build_index(table); /* the stale one stays allocated: others may hold it */
                found = index;
                break;
            }
        if (!found) {
            if (!bx_static_storage(table))
                return nullptr;
            found = bx_build_index(table);
            bx_indexes->push_back(found);
        }
    }
    for (int i = kRecent - 1; i > 0; i--)
        recent[i] = recent[i - 1];
    recent[0] = found;
    return found;
}

} // namespace

extern "C" {

const BAttrConverter *BAttrFindConverter(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object,
                                         intptr_t key, const char *attributeName)
{
    if (!table || !attributeName)
        return nullptr;
    const NameIndex *index = bx_index_of(table);
    if (!index)
        return bx_find_linear(interp, table, object, key, attributeName);
    size_t length = 0;
    uint32_t hash = bx_name_hash(attributeName, &length);
    size_t mask = index->slots.size() - 1;
    const NameIndex::Slot *found = nullptr;
    for (size_t at = hash & mask; index->slots[at].name; at = (at + 1) & mask) {
        const NameIndex::Slot &slot = index->slots[at];
        if (slot.hash == hash && slot.length == length && memcmp(slot.name, attributeName, length) == 0) {
            found = &slot;
            break;
        }
    }
    if (found) {
        for (uint32_t i = 0; i < found->count; i++) {
            const BAttrConverter *row = &table[index->rows[found->first + i]];
            if (BAttrCallPredicate(row, object, key))
                return row;
        }
        return nullptr;
    }
    /* No exact row has the name: only pattern rows can match it. */
    for (uint32_t r : index->patternRows) {
        const BAttrConverter *row = &table[r];
        const char *name = bx_row_name(row);
        if (bx_literal_head_matches(name + 1, attributeName) &&
            Tcl_RegExpMatch(interp, attributeName, name + 1) == 1 && BAttrCallPredicate(row, object, key))
            return row;
    }
    return nullptr;
}

int BAttrCallReader(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                    const char *variable, const char *attributeName)
{
    if (!row->reader) {
        bx_append(interp, " Unreadable attribute '", attributeName, "'.");
        return 1;
    }
    if (row->reader(interp, row, object, key, variable, attributeName)) {
        bx_append(interp, " Unable to read attribute '", attributeName, "'.");
        return 1;
    }
    return 0;
}

int BAttrCallWriter(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                    const char *value, const char *attributeName)
{
    if (!row->writer) {
        bx_append(interp, " Unwritable attribute '", attributeName, "'.");
        return 1;
    }
    if (row->writer(interp, row, object, key, value, attributeName)) {
        bx_append(interp, " Unable to set attribute '", attributeName, "'.");
        return 1;
    }
    return 0;
}

int BAttrDo(Tcl_Interp *interp, const BAttrConverter *table, int argc, const char **argv, intptr_t object,
            intptr_t key, const char *kindWord, int write)
{
    if (argc % 2) {
        Tcl_AppendResult(interp, "Invalid odd number of arguments.", (char *)nullptr);
        return 1;
    }
    for (int i = 0; i < argc - 1; i += 2) {
        if (BAttrValidArgspec(interp, argv[i]))
            return 1;
        const char *name = argv[i] + 1;
        const BAttrConverter *row = BAttrFindConverter(interp, table, object, key, name);
        if (!row) {
            Tcl_AppendResult(interp, "Invalid attribute '", argv[i], "' for ", kindWord, ".", (char *)nullptr);
            return 1;
        }
        int failed = write ? BAttrCallWriter(interp, row, object, key, argv[i + 1], name)
                           : BAttrCallReader(interp, row, object, key, argv[i + 1], name);
        if (failed)
            return 1;
    }
    return 0;
}

int BAttrConverterInfo(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object, intptr_t key)
{
    static const char *const access[] = {"--", "r-", "-w", "rw"};
    Tcl_DString d;
    Tcl_DStringInit(&d);
    for (const BAttrConverter *row = table; row && row->name; row++) {
        if (row->name[0] == '-' || !BAttrCallPredicate(row, object, key))
            continue;
        Tcl_DStringStartSublist(&d);
        Tcl_DStringAppendElement(&d, row->name);
        Tcl_DStringAppendElement(&d, access[(row->reader ? 1 : 0) + (row->writer ? 2 : 0)]);
        Tcl_DStringStartSublist(&d);
        if (row->typeName)
            Tcl_DStringAppendElement(&d, row->typeName);
        if (row->enumTable) {
            for (const BAttrEnumEntry *e = row->enumTable; e->name; e++)
                if (e->flag == 0)
                    Tcl_DStringAppendElement(&d, e->name);
        } else if (row->infoProc) {
            row->infoProc(interp, row, object, key, &d);
        }
        Tcl_DStringEndSublist(&d);
        Tcl_DStringEndSublist(&d);
    }
    Tcl_DStringResult(interp, &d);
    return 0;
}

int BAttrStr2Val(const BAttrEnumEntry *table, const char *text, int32_t *value)
{
    for (const BAttrEnumEntry *e = table; e && e->name; e++)
        if (text && strcmp(e->name, text) == 0) {
            *value = e->value;
            return 1;
        }
    return 0;
}

const char *BAttrVal2Str(const BAttrEnumEntry *table, int32_t value, const char *defaultText)
{
    for (const BAttrEnumEntry *e = table; e && e->name; e++)
        if (e->value == value)
            return e->name;
    return defaultText;
}

Tcl_Obj *BAttrVal2Obj(const BAttrEnumEntry *table, int32_t value, const char *defaultText)
{
    const char *text = BAttrVal2Str(table, value, defaultText);
    return Tcl_NewStringObj(text ? text : "", -1);
}

int BAttrSetVar(Tcl_Interp *interp, const char *variable, const char *text, const char *defaultText, int flags)
{
    BTcl_SetVarUtf(interp, variable, text ? text : (defaultText ? defaultText : ""), flags);
    return 0;
}

int BAttr2Bool(Tcl_Interp *interp, const char *text, int *value, const char *what)
{
    if (Tcl_GetBoolean(interp, text, value) == TCL_OK)
        return 0;
    Tcl_AppendResult(interp, "\n", what ? what : "", (char *)nullptr);
    return 1;
}

int BAttrGetName(Tcl_Interp *interp, VOhandle object, const char *variable)
{
    const char *name = VOuObGetNameSlot(object);
    std::string utf = bx_to_utf(name ? name : "");
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewStringObj(utf.c_str(), -1), 0);
    return 0;
}

int BAttrSetName(Tcl_Interp *interp, VOhandle object, const char *name)
{
    (void)interp;
    if (name && *name) {
        std::string latin1 = bx_from_utf(name);
        VOuObSetNameSlot(object, latin1.c_str());
    } else {
        VOuObDeleteNameSlot(object);
    }
    return 0;
}

int BAttrFunArgTypes(Tcl_DString *dstring)
{
    for (const FunArgType &t : bx_funarg_types)
        Tcl_DStringAppendElement(dstring, t.name);
    return 0;
}

/* valuePointer addresses the argument's value: a long for integer, a
 * double, a text pointer, a variable pointer. */
int BAttrFunArg2Str(Tcl_Interp *interp, Tcl_DString *dstring, int type, void *valuePointer)
{
    const char *name = nullptr;
    for (const FunArgType &t : bx_funarg_types)
        if (t.code == type)
            name = t.name;
    Tcl_DStringStartSublist(dstring);
    int failed = 0;
    if (!name) {
        Tcl_AppendResult(interp, " Bad argument type.", (char *)nullptr);
        failed = 1;
    } else {
        Tcl_DStringAppendElement(dstring, name);
    }
    switch (type) {
    case B_FUNARG_INTEGER:
        Tcl_DStringAppendElement(dstring, BLong2Str(*static_cast<long *>(valuePointer)));
        break;
    case B_FUNARG_DOUBLE:
        Tcl_DStringAppendElement(dstring, BDouble2Str(*static_cast<double *>(valuePointer)));
        break;
    case B_FUNARG_TEXT: {
        const char *text = *static_cast<const char **>(valuePointer);
        Tcl_DStringAppendElement(dstring, text ? text : "");
        break;
    }
    case B_FUNARG_DP:
        Tcl_DStringAppendElement(dstring, BVar2Str(*static_cast<DSVAR **>(valuePointer)));
        break;
    default:
        Tcl_DStringAppendElement(dstring, battrunknown);
        Tcl_AppendResult(interp, " Bad argument value.", (char *)nullptr);
        failed = 1;
    }
    Tcl_DStringEndSublist(dstring);
    return failed;
}

int BAttrStr2FunArg(Tcl_Interp *interp, const char *spec, int *type, void *valuePointer)
{
    int n = 0;
    const char **words = nullptr;
    if (Tcl_SplitList(nullptr, spec, &n, &words) != TCL_OK) {
        bx_append(interp, " Cannot parse argument '", spec, "'.");
        return 1;
    }
    int failed = 1;
    const FunArgType *t = nullptr;
    if (n != 2) {
        bx_append(interp, " Bad Argument spec '", spec, "'.");
    } else {
        for (const FunArgType &c : bx_funarg_types)
            if (strcmp(c.name, words[0]) == 0)
                t = &c;
        if (!t)
            bx_append(interp, " Bad parameter type '", words[0], "'.");
    }
    if (t) {
        const char *value = words[1];
        switch (t->code) {
        case B_FUNARG_INTEGER: {
            int v = 0;
            if (Tcl_GetInt(nullptr, value, &v) != TCL_OK)
                bx_append(interp, " Bad integer parameter '", value, "'.");
            else {
                *static_cast<long *>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        case B_FUNARG_DOUBLE: {
            double v = 0.0;
            if (Tcl_GetDouble(nullptr, value, &v) != TCL_OK)
                bx_append(interp, " Bad float parameter '", value, "'.");
            else {
                *static_cast<double *>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        case B_FUNARG_TEXT:
            if (!bx_funarg_text)
                bx_funarg_text = new std::string;
            *bx_funarg_text = value;
            *static_cast<const char **>(valuePointer) = bx_funarg_text->c_str();
            failed = 0;
            break;
        case B_FUNARG_DP: {
            /* Only a live variable: a forged or released handle is
             * refused here rather than stored for later use. */
            DSVAR *v = BStr2Var(value);
            if (!v)
                bx_append(interp, " Bad dp parameter '", value, "'.");
            else {
                *static_cast<DSVAR **>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        }
        if (!failed)
            *type = t->code;
    }
    Tcl_Free(reinterpret_cast<char *>(words));
    return failed;
}

}
