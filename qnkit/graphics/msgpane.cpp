/* Message panes (VUmsg): line lists kept per VUta text area in a registry
 * of slots, written into the area row by row (long lines wrap) and drawn
 * with VUtaDraw. Nothing else in the library calls them. */
#include <algorithm>
#include <cstring>

#include "qn_grmsgpane.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_strlist.h"

namespace {

constexpr uint8_t kBlankAttribute = 0x10;
constexpr int32_t kMaxSlots = 32767;  // the slot count is a 16-bit word

// The registry: per slot the pane and the text area it belongs to (null
// for a free slot).
int16_t mp_count = 0;
VUmsgPane **mp_panes = nullptr;
VUta *mp_areas = nullptr;

VUmsgLine mp_empty() { return VUmsgLine{nullptr, kBlankAttribute}; }

void mp_free_line(VUmsgLine &line) {
    if (line.text != nullptr)
        VUfree(line.text);
    line = mp_empty();
}

bool mp_area_ok(VUta area) { return area != nullptr && area->cells != nullptr && area->rows > 0 && area->columns > 0; }

// The pane of a key (text area or handle), or null.
VUmsgPane *mp_find(VUta area) {
    int32_t h = VUmsgHandle(reinterpret_cast<intptr_t>(area));
    return h >= 0 ? mp_panes[h] : nullptr;
}

// The pane of an area, made with the area's row count for capacity and
// growth when it has none.
VUmsgPane *mp_get(VUta area) {
    const int32_t key = VUmsgHandle(reinterpret_cast<intptr_t>(area));
    if (key >= 0)  // a live pane, or the handle of a free slot (no area)
        return mp_panes[key];
    if (!mp_area_ok(area))
        return nullptr;
    int32_t h = VUmsgInit(area, area->rows, 0, area->rows);
    return h >= 0 ? mp_panes[h] : nullptr;
}

// A slot for a new pane: the first free one, else one more at the end.
int32_t mp_take_slot() {
    for (int32_t i = 0; i < mp_count; i++)
        if (mp_areas[i] == nullptr)
            return i;
    if (mp_count >= kMaxSlots)
        return -1;
    const size_t n = static_cast<size_t>(mp_count) + 1;
    mp_panes = static_cast<VUmsgPane **>(VUrealloc(mp_panes, n * sizeof(VUmsgPane *)));
    mp_areas = static_cast<VUta *>(VUrealloc(mp_areas, n * sizeof(VUta)));
    mp_panes[mp_count] = nullptr;
    mp_areas[mp_count] = nullptr;
    return mp_count++;
}

int32_t mp_create(VUta area, int32_t capacity, int32_t count, int32_t growth) {
    const int32_t slot = mp_take_slot();
    if (slot < 0)
        return -1;
    const int rows = area->rows, width = area->columns;
    VUmsgPane *p = static_cast<VUmsgPane *>(VUmalloc(sizeof(VUmsgPane)));
    std::memset(p, 0, sizeof(VUmsgPane));
    p->area = area;
    p->capacity = std::max(capacity, static_cast<int32_t>(rows));
    p->lines = static_cast<VUmsgLine *>(VUmalloc(static_cast<size_t>(p->capacity) * sizeof(VUmsgLine)));
    for (int32_t i = 0; i < p->capacity; i++)
        p->lines[i] = mp_empty();
    p->count = std::clamp(count, 0, rows);
    for (int32_t i = 0; i < p->count; i++) {
        char *text = static_cast<char *>(VUmalloc(static_cast<size_t>(width) + 1));
        uint8_t attribute = kBlankAttribute;
        VUtaPos at{static_cast<int16_t>(i), 0};
        VUtaGetString(area, text, &attribute, &at, width);
        p->lines[i] = VUmsgLine{text, attribute};
    }
    p->growth = growth;
    mp_panes[slot] = p;
    mp_areas[slot] = area;
    return slot;
}

void mp_reconfigure(VUmsgPane *p, int32_t capacity, int32_t count, int32_t growth) {
    capacity = std::max(capacity, 0);
    if (capacity != p->capacity) {
        VUmsgLine *lines = static_cast<VUmsgLine *>(VUmalloc(static_cast<size_t>(capacity) * sizeof(VUmsgLine)));
        const int32_t keep = std::min(capacity, p->capacity);
        for (int32_t i = 0; i < keep; i++)
            lines[i] = p->lines[i];
        for (int32_t i = keep; i < p->capacity; i++)
            mp_free_line(p->lines[i]);
        for (int32_t i = keep; i < capacity; i++)
            lines[i] = mp_empty();
        VUfree(p->lines);
        p->lines = lines;
        p->capacity = capacity;
        p->count = std::min(p->count, capacity);
    }
    for (int32_t i = std::max(count, 0); i < p->count; i++)
        mp_free_line(p->lines[i]);
    p->count = std::clamp(count, 0, p->capacity);
    p->growth = growth;
}

// Writes one line from the row on, in pieces of the area's width; rows
// above the area are skipped but counted, writing stops at its last row.
// Returns the row after the line. An empty line writes nothing and takes
// no row, unless blankEmpty: then it takes one row, shown blank.
int64_t mp_write_line(VUta a, int64_t row, const VUmsgLine &line, bool blankEmpty, bool &ok) {
    const int64_t rows = a->rows, width = a->columns;
    const size_t length = line.text != nullptr ? std::strlen(line.text) : 0;
    if (length == 0) {
        if (!blankEmpty)
            return row;
        if (row >= 0 && row < rows) {
            VUtaPos at{static_cast<int16_t>(row), 0};
            ok &= VUtaPutChar(a, ' ', kBlankAttribute, &at, static_cast<int>(width)) != 0;
        }
        return row + 1;
    }
    size_t off = 0;
    if (row < 0) {  // the pieces that fall above the area
        const uint64_t skip = static_cast<uint64_t>(-row) * static_cast<uint64_t>(width);
        if (skip >= length)
            return row + static_cast<int64_t>((length - 1) / static_cast<size_t>(width)) + 1;
        off = static_cast<size_t>(skip);
        row = 0;
    }
    for (; off < length && row < rows; off += static_cast<size_t>(width), row++) {
        VUtaPos at{static_cast<int16_t>(row), 0};
        ok &= VUtaPutString(a, line.text + off, line.attribute, &at, static_cast<int>(width)) != 0;
        const size_t rest = length - off;
        if (rest < static_cast<size_t>(width)) {
            at.column = static_cast<int16_t>(rest);
            ok &= VUtaPutChar(a, ' ', kBlankAttribute, &at, static_cast<int>(width - static_cast<int64_t>(rest))) != 0;
        }
    }
    return row;
}

bool mp_blank_rows(VUta a, int from, int to) {
    if (from > to)
        return true;
    VUtaRect k{static_cast<int16_t>(from), 0, static_cast<int16_t>(to), static_cast<int16_t>(a->columns - 1)};
    return VUtaFillRect(a, &k, ' ', kBlankAttribute) != 0;
}

}  // namespace

int32_t VUmsgHandle(intptr_t key) {
    if (key >= 0 && key < mp_count)
        return static_cast<int32_t>(key);
    for (int32_t i = 0; i < mp_count; i++)
        if (mp_areas[i] != nullptr && reinterpret_cast<intptr_t>(mp_areas[i]) == key)
            return i;
    return -1;
}

int32_t VUmsgInit(VUta area, int32_t capacity, int32_t count, int32_t growth) {
    const int32_t h = VUmsgHandle(reinterpret_cast<intptr_t>(area));
    if (h >= 0) {
        if (mp_panes[h] == nullptr)  // the handle of a free slot
            return -1;
        mp_reconfigure(mp_panes[h], capacity, count, growth);
        return h;
    }
    if (!mp_area_ok(area))
        return -1;
    return mp_create(area, capacity, count, growth);
}

int VUmsgAdd(VUta area, const char *text, int attribute) {
    VUmsgPane *p = mp_get(area);
    if (p == nullptr)
        return 0;
    VUmsgLine line{text != nullptr ? VIstrclone(text) : nullptr, static_cast<uint8_t>(attribute)};
    const int32_t had = p->capacity;
    if (!VUsetArrayElem(reinterpret_cast<void **>(&p->lines), sizeof(VUmsgLine), &p->capacity, p->count, &line,
                        p->growth)) {
        if (line.text != nullptr)
            VUfree(line.text);
        return 0;
    }
    // Slots the array grew by are empty lines.
    for (int32_t i = std::max(had, p->count + 1); i < p->capacity; i++)
        p->lines[i] = mp_empty();
    p->count++;
    return 1;
}

int VUmsgDelete(VUta area, int32_t from, int32_t to) {
    VUmsgPane *p = mp_get(area);
    if (p == nullptr)
        return 0;
    if (from > to)
        std::swap(from, to);
    const int32_t old = p->count;
    int32_t n = 0;
    for (int64_t i = std::max(from, 0); i <= to && i < old; i++, n++)
        mp_free_line(p->lines[i]);
    if (n == 0)
        return 1;
    // Close the gap; every slot from the new count up to the old one ends
    // empty, so no line is left twice in the array.
    int64_t s = static_cast<int64_t>(to) + 1;
    for (int32_t d = std::max(from, 0); d < old; d++, s++) {
        if (s < old) {
            p->lines[d] = p->lines[s];
            p->lines[s] = mp_empty();
        } else {
            p->lines[d] = mp_empty();
        }
    }
    p->count -= n;
    return 1;
}

int VUmsgClear(VUta area) {
    VUmsgPane *p = mp_find(area);
    if (p == nullptr)
        return 0;
    for (int32_t i = 0; i < p->capacity; i++)
        mp_free_line(p->lines[i]);
    p->count = 0;
    return 1;
}

int VUmsgDisplay(VUta area, int32_t first, int newestAtBottom, const double *const *clipList) {
    VUmsgPane *p = mp_get(area);
    if (p == nullptr || !mp_area_ok(p->area))
        return 0;
    VUta a = p->area;
    const int rows = a->rows, width = a->columns;
    bool ok = true;
    if (newestAtBottom) {
        int64_t freeRows = rows;
        for (int32_t i = p->count - 1; i >= 0 && freeRows >= 0; i--) {
            const VUmsgLine &line = p->lines[i];
            const size_t length = line.text != nullptr ? std::strlen(line.text) : 0;
            const int64_t need = length == 0 ? 1 : static_cast<int64_t>((length - 1) / static_cast<size_t>(width)) + 1;
            freeRows -= need;
            mp_write_line(a, freeRows, line, true, ok);
        }
        const int used = rows - static_cast<int>(std::max<int64_t>(freeRows, 0));
        if (used < rows) {
            if (used > 0) {
                VUtaRect k{static_cast<int16_t>(rows - used), 0, static_cast<int16_t>(rows - 1),
                           static_cast<int16_t>(width - 1)};
                ok &= VUtaMoveRect(a, &k, used - rows, 0) != 0;
            }
            ok &= mp_blank_rows(a, used, rows - 1);
        }
    } else {
        int64_t row = 0;
        for (int32_t i = std::max(first, 0); row < rows && i < p->count; i++)
            row = mp_write_line(a, row, p->lines[i], false, ok);
        ok &= mp_blank_rows(a, static_cast<int>(row), rows - 1);
    }
    ok &= VUtaDraw(a, clipList) != 0;
    return ok ? 1 : 0;
}

int VUmsgTerm(VUta area) {
    const int32_t h = VUmsgHandle(reinterpret_cast<intptr_t>(area));
    if (h < 0 || mp_panes[h] == nullptr)
        return 0;
    VUmsgPane *p = mp_panes[h];
    for (int32_t i = 0; i < p->capacity; i++)
        mp_free_line(p->lines[i]);
    VUfree(p->lines);
    VUfree(p);
    mp_panes[h] = nullptr;
    mp_areas[h] = nullptr;
    return 1;
}
