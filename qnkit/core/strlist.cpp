/* String lists (VUsl) and caller-held growable arrays. The search paths,
 * file finding and the character-cell text areas keep their texts here;
 * the text editor builds on the entry edits. Texts are VIstrclone copies
 * owned by the list. */
#include "qn_strlist.h"
#include "qn_memory.h"
#include "qn_string.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t SL_GROWTH = 20;

// Line-reversal mode: on only for the length of one of the Reversed
// conversions, so that lines are stored or written reversed.
bool sl_reversed = false;

// Makes room for one more text, growing the array by SL_GROWTH slots.
void sl_make_room(VUsl list)
{
    if (list->count + 1 <= list->capacity)
        return;
    int32_t capacity = list->capacity + SL_GROWTH;
    list->texts = static_cast<char **>(VUrealloc(list->texts, sizeof(char *) * static_cast<size_t>(capacity)));
    for (int32_t i = list->capacity; i < capacity; i++)
        list->texts[i] = nullptr;
    list->capacity = capacity;
}

// The text kept for a given one: a copy, the empty text for null.
char *sl_copy(const char *text)
{
    return VIstrclone(text ? text : "");
}

// True when index names an entry of list and position lies in it.
bool sl_entry(VUsl list, int32_t index, int32_t position)
{
    return list && index >= 0 && index < list->count && position >= 0 &&
           static_cast<size_t>(position) <= std::strlen(list->texts[index]);
}

// Resizes an entry's block to hold length characters and the terminator.
void sl_resize(VUsl list, int32_t index, size_t length)
{
    list->texts[index] = static_cast<char *>(VUrealloc(list->texts[index], length + 1));
}

} // namespace

/* A new empty list with capacity null slots (20 when capacity < 1). */
VUsl VUslCreate(int32_t capacity)
{
    if (capacity < 1)
        capacity = SL_GROWTH;
    VUsl list = static_cast<VUsl>(VUmalloc(sizeof(VUsl_s)));
    list->count = 0;
    list->capacity = capacity;
    list->texts = static_cast<char **>(VUmalloc(sizeof(char *) * static_cast<size_t>(capacity)));
    for (int32_t i = 0; i < capacity; i++)
        list->texts[i] = nullptr;
    return list;
}

void VUslDestroy(VUsl list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; i++)
        VUfree(list->texts[i]);
    VUfree(list->texts);
    VUfree(list);
}

/* A new list of the same capacity holding copies of every text. */
VUsl VUslClone(VUsl list)
{
    if (!list)
        return nullptr;
    VUsl copy = VUslCreate(list->capacity);
    for (int32_t i = 0; i < list->count; i++)
        copy->texts[i] = VIstrclone(list->texts[i]);
    copy->count = list->count;
    return copy;
}

int32_t VUslLength(VUsl list)
{
    return list ? list->count : 0;
}

char **VUslList(VUsl list)
{
    return list ? list->texts : nullptr;
}

/* The length of the longest text; 0 for a null or empty list. */
int32_t VUslLongest(VUsl list)
{
    size_t longest = 0;
    for (int32_t i = 0; list && i < list->count; i++)
        longest = std::max(longest, std::strlen(list->texts[i]));
    return static_cast<int32_t>(longest);
}

/* Appends a copy of text (the empty text for null). */
void VUslAddString(VUsl list, const char *text)
{
    if (!list)
        return;
    sl_make_room(list);
    list->texts[list->count++] = sl_copy(text);
}

/* Inserts a copy of text at index, 0 <= index <= count; moves the later
 * texts up. Other indexes are ignored. */
void VUslInsertString(VUsl list, int32_t index, const char *text)
{
    if (!list || index < 0 || index > list->count)
        return;
    sl_make_room(list);
    std::memmove(list->texts + index + 1, list->texts + index,
                 sizeof(char *) * static_cast<size_t>(list->count - index));
    list->texts[index] = sl_copy(text);
    list->count++;
}

/* Frees the text at index, 0 <= index < count, and closes the gap. */
void VUslDeleteString(VUsl list, int32_t index)
{
    if (!list || index < 0 || index >= list->count)
        return;
    VUfree(list->texts[index]);
    std::memmove(list->texts + index, list->texts + index + 1,
                 sizeof(char *) * static_cast<size_t>(list->count - index - 1));
    list->count--;
    list->texts[list->count] = nullptr;
}

/* Sorts the texts ascending by unsigned bytes. */
void VUslSort(VUsl list)
{
    if (!list)
        return;
    std::sort(list->texts, list->texts + list->count,
              [](const char *a, const char *b) { return VIstrcmp(a, b) < 0; });
}

/* Calls fn(text, index, arg) for each text in order; returns the first
 * non-zero result, 0 when there is none. */
int VUslTraverse(VUsl list, VUslTraverseFunction fn, void *arg)
{
    if (!list || !fn)
        return 0;
    for (int32_t i = 0; i < list->count; i++) {
        int result = fn(list->texts[i], i, arg);
        if (result != 0)
            return result;
    }
    return 0;
}

/* Appends copies of text (the empty text for null) up to count entries. */
void VUslPadList(VUsl list, int32_t count, const char *text)
{
    while (list && list->count < count)
        VUslAddString(list, text);
}

/* Inserts text into entry index at position. Returns 1, or 0 when index
 * or position is outside the list or the entry. */
int VUslInsertSubstring(VUsl list, int32_t index, int32_t position, const char *text)
{
    if (!sl_entry(list, index, position))
        return 0;
    if (!text)
        text = "";
    size_t add = std::strlen(text);
    size_t length = std::strlen(list->texts[index]);
    char *own = nullptr;
    if (text >= list->texts[index] && text <= list->texts[index] + length)
        text = own = VIstrclone(text);
    sl_resize(list, index, length + add);
    char *entry = list->texts[index];
    std::memmove(entry + position + add, entry + position, length - static_cast<size_t>(position) + 1);
    std::memcpy(entry + position, text, add);
    if (own)
        VUfree(own);
    return 1;
}

/* Deletes n characters of entry index from position (to the end when n
 * is negative or reaches past it). Returns the number deleted. */
int32_t VUslDeleteSubstring(VUsl list, int32_t index, int32_t position, int32_t n)
{
    if (!sl_entry(list, index, position))
        return 0;
    char *entry = list->texts[index];
    size_t length = std::strlen(entry);
    size_t tail = length - static_cast<size_t>(position);
    size_t removed = (n < 0 || static_cast<size_t>(n) >= tail) ? tail : static_cast<size_t>(n);
    if (removed == tail)
        entry[position] = '\0';
    else
        std::memmove(entry + position, entry + position + removed, tail - removed + 1);
    sl_resize(list, index, length - removed);
    return static_cast<int32_t>(removed);
}

/* Keeps the first position characters of entry index. Returns 1, or 0 for
 * an index or position outside the list or the entry. */
int VUslCutString(VUsl list, int32_t index, int32_t position)
{
    if (!sl_entry(list, index, position))
        return 0;
    list->texts[index][position] = '\0';
    sl_resize(list, index, static_cast<size_t>(position));
    return 1;
}

/* Splits entry index at position: the tail becomes a new entry after it.
 * Returns 1, or 0 for an index or position outside the list or entry. */
int VUslSplitString(VUsl list, int32_t index, int32_t position)
{
    if (!sl_entry(list, index, position))
        return 0;
    VUslInsertString(list, index + 1, list->texts[index] + position);
    return VUslCutString(list, index, position);
}

/* Appends entry index + 1 to entry index and deletes it. Returns 1, or 0
 * when index has no next entry. */
int VUslJoinStrings(VUsl list, int32_t index)
{
    if (!list || index < 0 || index >= list->count - 1)
        return 0;
    size_t length = std::strlen(list->texts[index]);
    if (!VUslInsertSubstring(list, index, static_cast<int32_t>(length), list->texts[index + 1]))
        return 0;
    VUslDeleteString(list, index + 1);
    return 1;
}

/* Pads entry index with character (a blank for 0) to width characters. */
void VUslPadString(VUsl list, int32_t index, int32_t width, int character)
{
    if (!list || index < 0 || index >= list->count || width < 0)
        return;
    size_t length = std::strlen(list->texts[index]);
    if (length >= static_cast<size_t>(width))
        return;
    sl_resize(list, index, static_cast<size_t>(width));
    char *entry = list->texts[index];
    std::memset(entry + length, character ? character : ' ', static_cast<size_t>(width) - length);
    entry[width] = '\0';
}

/* A new list with one entry per '\n'-separated line of text (a final
 * '\n' gives a last empty entry). The text is not changed. */
VUsl VUslCreateFromString(const char *text)
{
    if (!text)
        return nullptr;
    int32_t lines = 1;
    for (const char *p = text; *p; p++)
        lines += *p == '\n';
    VUsl list = VUslCreate(lines);
    const char *start = text;
    for (;;) {
        const char *end = std::strchr(start, '\n');
        size_t n = end ? static_cast<size_t>(end - start) : std::strlen(start);
        char *line = static_cast<char *>(VUmalloc(n + 1));
        for (size_t i = 0; i < n; i++)
            line[i] = sl_reversed ? start[n - 1 - i] : start[i];
        line[n] = '\0';
        list->texts[list->count++] = line;
        if (!end)
            break;
        start = end + 1;
    }
    return list;
}

/* A new text of the entries joined by '\n', none after the last; the
 * empty text for an empty list, null for a null list. */
char *VUslConvertToString(VUsl list)
{
    if (!list)
        return nullptr;
    size_t total = 0;
    for (int32_t i = 0; i < list->count; i++)
        total += std::strlen(list->texts[i]) + 1;
    char *text = static_cast<char *>(VUmalloc(total ? total : 1));
    char *out = text;
    for (int32_t i = 0; i < list->count; i++) {
        if (i > 0)
            *out++ = '\n';
        size_t n = std::strlen(list->texts[i]);
        for (size_t k = 0; k < n; k++)
            out[k] = sl_reversed ? list->texts[i][n - 1 - k] : list->texts[i][k];
        out += n;
    }
    *out = '\0';
    return text;
}

VUsl VUslCreateFromStringReversed(const char *text)
{
    sl_reversed = true;
    VUsl list = VUslCreateFromString(text);
    sl_reversed = false;
    return list;
}

char *VUslConvertToStringReversed(VUsl list)
{
    sl_reversed = true;
    char *text = VUslConvertToString(list);
    sl_reversed = false;
    return text;
}

/* The address of element index of a caller-held array, or null when there
 * is no array or index is outside 0..capacity - 1. */
void *VUgetArrayElem(void **array, int32_t elementSize, int32_t *capacity, int32_t index)
{
    if (!array || !*array || !capacity || elementSize <= 0 || index < 0 || index >= *capacity)
        return nullptr;
    return static_cast<char *>(*array) + static_cast<size_t>(index) * static_cast<size_t>(elementSize);
}

/* Copies element into slot index of a caller-held array, first growing it
 * (zero-filled) when there is none or index is beyond it: by grow slots,
 * and further when that still does not reach index. Negative capacity and
 * index count as 0, a negative grow as 1. Returns 1; 0 when array,
 * capacity or element is null or the slot cannot be addressed. */
int VUsetArrayElem(void **array, int32_t elementSize, int32_t *capacity, int32_t index,
                   const void *element, int32_t grow)
{
    if (!array || !capacity || !element || elementSize <= 0)
        return 0;
    int32_t have = *capacity < 0 ? 0 : *capacity;
    if (index < 0)
        index = 0;
    if (grow < 0)
        grow = 1;
    size_t size = static_cast<size_t>(elementSize);
    if (!*array || index >= have) {
        int64_t wanted = std::max<int64_t>(static_cast<int64_t>(have) + grow, static_cast<int64_t>(index) + 1);
        if (wanted > INT32_MAX)
            return 0;
        void *grown = VUmalloc(size * static_cast<size_t>(wanted));
        std::memset(grown, 0, size * static_cast<size_t>(wanted));
        if (*array) {
            std::memcpy(grown, *array, size * static_cast<size_t>(have));
            VUfree(*array);
        }
        *array = grown;
        *capacity = static_cast<int32_t>(wanted);
    }
    std::memcpy(static_cast<char *>(*array) + static_cast<size_t>(index) * size, element, size);
    return 1;
}
