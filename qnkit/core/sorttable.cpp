/* Sorted tables VTst: a small array of {key, value} entries kept in
 * ascending order, searched linearly below 8 entries and by bisection
 * above, grown by 50 entries. The entries end with a terminator whose
 * value is the header's address. Named tables are kept in a registry that
 * is itself a sorted table keyed by text. */
#include "qn_tables.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/core/core_internal.h"

namespace {

constexpr int32_t kDefaultSize = 100;
constexpr int32_t kGrowth = 50;
constexpr int32_t kBisectFrom = 8;
// The capacity is a 16-bit word and counts the terminator's slot.
constexpr int32_t kMaxCapacity = 0xFFFF;
// This counts the terminator's slot, hence the registry is created with a size of 99.
constexpr int32_t kRegistryCapacity = 100;

VTst st_registry;   // name copy -> table, made on first use

// Byte compare of two texts as signed 8-bit characters; null reads as "".
int st_text_compare(intptr_t key, intptr_t stored) {
    // Signed comparison puts bytes from 0x80 up before ASCII and even before the end of a text:
    // 0xE9 reads as -23, which is less than 0.
    auto a = reinterpret_cast<const signed char *>(key);
    auto b = reinterpret_cast<const signed char *>(stored);
    static const signed char empty = 0;
    if (!a) a = &empty;
    if (!b) b = &empty;
    // If one text ends first, its zero differs from the other's byte and the loop returns in that
    // pass, so neither text is read past its end.
    for (; *a || *b; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}

// Index of entry in table, or -1 when it is not one of its entries.
int32_t st_index(const VTst_s *table, const VTsn_s *entry) {
    // Works on integer addresses so that any pointer can be tested. The terminator is rejected
    // too, since its index equals count.
    if (!table || !entry) return -1;
    auto address = reinterpret_cast<uintptr_t>(entry);
    auto first = reinterpret_cast<uintptr_t>(table->entries);
    if (address < first) return -1;
    uintptr_t offset = address - first;
    if (offset % sizeof(VTsn_s) != 0 || offset / sizeof(VTsn_s) >= table->count) return -1;
    return static_cast<int32_t>(offset / sizeof(VTsn_s));
}

// Needs capacity greater than count. Only creation calls this; later insertions and removals move
// the terminator along with the entries.
void st_terminate(VTst_s *table) {
    table->entries[table->count].key = 0;
    table->entries[table->count].value = reinterpret_cast<intptr_t>(table);
}

// Opens a slot at index, shifting the following entries and the terminator
// up by one, and fills it.
VTsn_s *st_insert_at(VTst_s *table, int32_t index, intptr_t key, intptr_t value) {
    // The caller must have ensured room for count + 2 slots. With count 3 and index 1, three slots
    // move: entries 1 and 2 and the terminator. Entry pointers held from index onwards then refer
    // to different entries.
    VTsn_s *slot = table->entries + index;
    std::memmove(slot + 1, slot, (table->count + 1 - index) * sizeof(VTsn_s));
    slot->key = key;
    slot->value = value;
    ++table->count;
    return slot;
}

// The registry is created without a name; a name would make VTstsizecreate register it and call
// back into this function.
VTst st_registry_table() {
    if (!st_registry) st_registry = VTstsizecreate(nullptr, nullptr, kRegistryCapacity - 1);
    return st_registry;
}

// A table does not store its own name, so its registry entry is found by value. The key is read
// before the removal, which overwrites that slot, and freed afterwards, so the registry never
// holds a freed key.
void st_unregister(VTst table) {
    if (!st_registry || table == st_registry) return;
    VTsn entry = VTstvalfind(st_registry, nullptr, reinterpret_cast<intptr_t>(table));
    if (!entry) return;
    void *name = reinterpret_cast<void *>(entry->key);
    VTstsnremove(st_registry, entry);
    if (name) VUfree(name);
}

} // namespace

extern "C" {

// If the name is already registered, that table is returned and compare and size are ignored.
VTst VTstsizecreate(const char *name, VTstCompareFunction compare, int32_t size) {
    if (name) {
        if (VTst found = VTstget(name)) return found;
    }
    if (size <= 0) size = kDefaultSize;
    // One slot is kept for the terminator: a size of 70000 becomes 65534, and the capacity of
    // 65535 still fits in 16 bits.
    if (size > kMaxCapacity - 1) size = kMaxCapacity - 1;
    auto table = static_cast<VTst_s *>(VUmalloc(sizeof(VTst_s)));
    table->compare = compare ? compare : st_text_compare;
    table->capacity = static_cast<uint16_t>(size + 1);
    table->count = 0;
    table->entries = static_cast<VTsn_s *>(VUmalloc(table->capacity * sizeof(VTsn_s)));
    st_terminate(table);
    // The registry owns its own copy of the name. If it cannot take the entry, the copy is freed
    // and the table is still returned, just not findable by name.
    if (name) {
        char *copy = VIstrclone(name);
        if (!VTstsninsert(st_registry_table(), reinterpret_cast<intptr_t>(copy), reinterpret_cast<intptr_t>(table)))
            VUfree(copy);
    }
    return table;
}

VTst VTstcreate(const char *name, VTstCompareFunction compare) {
    return VTstsizecreate(name, compare, kDefaultSize);
}

// Frees the entries and the header but not what keys or values point to; that remains the
// caller's.
void VTstdestroy(VTst table) {
    if (!table) return;
    st_unregister(table);
    VUfree(table->entries);
    VUfree(table);
}

VTst VTstget(const char *name) {
    if (!name || !st_registry) return nullptr;
    // An unknown name gives a null entry, which VTsnvalue turns into 0 and so into a null table.
    return reinterpret_cast<VTst>(VTsnvalue(VTstkeyfind(st_registry, reinterpret_cast<intptr_t>(name))));
}

VTsn VTstsninsert(VTst table, intptr_t key, intptr_t value) {
    if (!table) return nullptr;
    // The new entry and the terminator need count + 2 slots. A capacity of 101 therefore grows to
    // 151 when the 101st entry arrives. This happens before the key is looked up, so even
    // replacing a value can move the array and invalidate entry pointers.
    if (table->capacity <= table->count + 1) {
        if (table->capacity >= kMaxCapacity) {
            // A 16-bit capacity cannot grow further; the key may still be
            // present, in which case only its value changes.
            VTsn entry = VTstkeyfind(table, key);
            if (!entry) {
                VEerrsignal(2, 5, "The sorted table is full", "VTstsninsert");
                return nullptr;
            }
            entry->value = value;
            return entry;
        }
        int32_t capacity = table->capacity + kGrowth;
        if (capacity > kMaxCapacity) capacity = kMaxCapacity;
        auto entries = static_cast<VTsn_s *>(VUmalloc(capacity * sizeof(VTsn_s)));
        // The extra element is the terminator, whose value stays right because the header does not
        // move.
        std::memcpy(entries, table->entries, (table->count + 1) * sizeof(VTsn_s));
        VUfree(table->entries);
        table->entries = entries;
        table->capacity = static_cast<uint16_t>(capacity);
    }
    int32_t count = table->count;
    if (count == 0) return st_insert_at(table, 0, key, value);
    // Testing the last entry first lets keys that arrive in ascending order be appended without a
    // scan.
    VTsn_s *last = table->entries + count - 1;
    int order = table->compare(key, last->key);
    if (order > 0) return st_insert_at(table, count, key, value);
    if (order == 0) {
        // Only the value is replaced; the table keeps its old key pointer and does not take over
        // the new one.
        last->value = value;
        return last;
    }
    int32_t index = 0;
    for (; index < count; ++index) {
        int c = table->compare(key, table->entries[index].key);
        if (c == 0) {
            table->entries[index].value = value;
            return table->entries + index;
        }
        // The first greater entry marks the insertion point. The key is already known to be below
        // the last one, so the scan stops before the end.
        if (c < 0) break;
    }
    return st_insert_at(table, index, key, value);
}

VTsn VTstkeyfind(VTst table, intptr_t key) {
    if (!table) return nullptr;
    int32_t count = table->count;
    VTsn_s *entries = table->entries;
    if (count < kBisectFrom) {
        for (int32_t i = 0; i < count; ++i) {
            int c = table->compare(key, entries[i].key);
            if (c == 0) return entries + i;
            if (c < 0) return nullptr;
        }
        return nullptr;
    }
    int c = table->compare(key, entries[0].key);
    if (c == 0) return entries;
    if (c < 0) return nullptr;
    c = table->compare(key, entries[count - 1].key);
    if (c == 0) return entries + count - 1;
    if (c > 0) return nullptr;
    // As the ends are ruled out, the key lies strictly between lo and hi throughout. With 100
    // entries the first mid is 49.
    int32_t lo = 0, hi = count - 1;
    while (hi > lo + 1) {
        int32_t mid = (lo + hi) / 2;
        c = table->compare(key, entries[mid].key);
        if (c == 0) return entries + mid;
        if (c > 0) lo = mid;
        else hi = mid;
    }
    return nullptr;
}

// The search starts behind after, so passing in the previous result steps through all entries with
// the same value. An after that is not in this table gives null.
VTsn VTstvalfind(VTst table, VTsn after, intptr_t value) {
    if (!table) return nullptr;
    int32_t index = 0;
    if (after) {
        index = st_index(table, after);
        if (index < 0) return nullptr;
        ++index;
    }
    for (; index < table->count; ++index)
        if (table->entries[index].value == value) return table->entries + index;
    return nullptr;
}

int32_t VTstcountval(VTst table, intptr_t value) {
    if (!table) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < table->count; ++i) count += table->entries[i].value == value;
    return count;
}

void VTstsnremove(VTst table, VTsn entry) {
    int32_t index = st_index(table, entry);
    if (index < 0) return;
    // Moves the later entries and the terminator down: with count 5 and index 2, three slots.
    // Afterwards entry points to what followed it. The key is not freed and the capacity stays.
    std::memmove(entry, entry + 1, (table->count - index) * sizeof(VTsn_s));
    --table->count;
}

VTsn VTstsnget(VTst table, int32_t index) {
    if (!table || index < 0 || index >= table->count) return nullptr;
    return table->entries + index;
}

int32_t VTstlen(VTst table) { return table ? table->count : 0; }

intptr_t VTsnkey(VTsn entry) { return entry ? entry->key : 0; }

intptr_t VTsnvalue(VTsn entry) { return entry ? entry->value : 0; }

void VTsnsetvalue(VTsn entry, intptr_t value) {
    // Changing a value is harmless to the order, which depends on keys alone.
    if (entry) entry->value = value;
}

void VTsttraverse(VTst table, VTtraverseFunction fn, void *arg) {
    if (!table || !fn) return;
    // Count and array are read afresh on each pass. If fn removes the current entry, the next one
    // slides into its slot and is skipped.
    for (int32_t i = 0; i < table->count; ++i) fn(table->entries[i].key, table->entries[i].value, arg);
}

// Prints "key: <text>;\tvalue: <value>=0x<value>" with the value as a
// pointer-wide hexadecimal number.
void VTsnprint(intptr_t key, intptr_t value, void *) {
    // The key is taken to be text, so this suits only tables with string keys.
    const char *text = reinterpret_cast<const char *>(key);
    auto word = static_cast<uintptr_t>(value);
    std::printf("key: %s;\tvalue: %016" PRIXPTR "=0x%016" PRIXPTR "\n", text ? text : "(null)", word, word);
}

} // extern "C"

// Null until the first named table is created; lookups by name do not create the registry.
VTst vt_sort_registry() { return st_registry; }
