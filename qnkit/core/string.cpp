/* String buffers (VIsb) with a destructive token scanner, and the string
 * helpers with which the library copies, compares, joins and reverses
 * names. All text blocks come from VUmalloc and go back through VUfree. */
#include "qn_string.h"
#include "qn_memory.h"

#include <cstdlib>
#include <cstring>

#include "qnkit/core/core_internal.h"

namespace {

// Copies n bytes of string into a new VUmalloc block of n + 1 bytes.
char *sb_copy(const char *string, size_t n)
{
    char *copy = static_cast<char *>(VUmalloc(n + 1));
    std::memcpy(copy, string, n);
    copy[n] = '\0';
    return copy;
}

// Resizes the buffer's block to size bytes, keeping an in-progress scan
// position pointing at the same character when the block moves.
void sb_resize(VIsb buffer, size_t size)
{
    ptrdiff_t scanOffset = buffer->scanPosition ? buffer->scanPosition - buffer->text : -1;
    if (buffer->text)
        buffer->text = static_cast<char *>(VUrealloc(buffer->text, size));
    else
        buffer->text = static_cast<char *>(VUmalloc(size));
    if (scanOffset >= 0)
        buffer->scanPosition = buffer->text + scanOffset;
}

// True when string lies inside the buffer's own text block, so that a
// resize of the block would pull it out from under the copy.
bool sb_inside(VIsb buffer, const char *string)
{
    return buffer->text && string >= buffer->text && string <= buffer->text + buffer->length;
}

// Ends any scan, putting the overwritten delimiter back into the text.
void sb_restore(VIsb buffer)
{
    if (buffer->scanPosition && buffer->savedDelim != 0)
        *buffer->scanPosition = static_cast<char>(buffer->savedDelim);
    buffer->scanPosition = nullptr;
    buffer->savedDelim = 0;
}

} // namespace

/* A new buffer; a capacity of 1 or more allocates a block of that size
 * (holding the empty text), otherwise the buffer has no block. */
VIsb VIsbcreate(int32_t capacity)
{
    VIsb buffer = static_cast<VIsb>(VUmalloc(sizeof(VIsb_s)));
    buffer->text = nullptr;
    buffer->capacity = 0;
    buffer->length = 0;
    buffer->scanPosition = nullptr;
    buffer->savedDelim = 0;
    if (capacity >= 1) {
        buffer->text = static_cast<char *>(VUmalloc(static_cast<size_t>(capacity)));
        buffer->text[0] = '\0';
        buffer->capacity = capacity;
    }
    return buffer;
}

/* A new buffer with the same capacity and a copy of the whole text (a
 * delimiter hidden by a scan in progress is put back in the copy); a
 * source without text gives the empty text. No scan is in progress. */
VIsb VIsbclone(VIsb buffer)
{
    if (!buffer)
        return nullptr;
    VIsb copy = VIsbcreate(0);
    copy->capacity = buffer->capacity;
    size_t size = buffer->length + 1u;
    if (buffer->capacity > 0 && static_cast<size_t>(buffer->capacity) > size)
        size = static_cast<size_t>(buffer->capacity);
    copy->text = static_cast<char *>(VUmalloc(size));
    if (buffer->text) {
        std::memcpy(copy->text, buffer->text, buffer->length);
        if (buffer->scanPosition && buffer->savedDelim != 0)
            copy->text[buffer->scanPosition - buffer->text] = static_cast<char>(buffer->savedDelim);
    }
    copy->text[buffer->length] = '\0';
    copy->length = buffer->length;
    return copy;
}

void VIsbdestroy(VIsb buffer)
{
    if (!buffer)
        return;
    if (buffer->text)
        VUfree(buffer->text);
    VUfree(buffer);
}

/* Replaces the text by a copy of string (null gives ""). A buffer without
 * a block gets max(64, length + 1) bytes, a block too small is resized to
 * length + 1; either way the recorded capacity becomes length + 1. Ends
 * any scan without restoring the delimiter. */
void VIsbset_string(VIsb buffer, const char *string)
{
    if (!buffer)
        return;
    if (!string)
        string = "";
    size_t length = std::strlen(string);
    char *own = nullptr;
    if (sb_inside(buffer, string))
        string = own = sb_copy(string, length);
    buffer->scanPosition = nullptr;
    buffer->savedDelim = 0;
    if (length + 1 > static_cast<size_t>(buffer->capacity > 0 ? buffer->capacity : 0) || !buffer->text) {
        if (!buffer->text)
            sb_resize(buffer, length + 1 > 64 ? length + 1 : 64);
        else
            sb_resize(buffer, length + 1);
        buffer->capacity = static_cast<int32_t>(length + 1);
    }
    std::memcpy(buffer->text, string, length + 1);
    buffer->length = static_cast<uint32_t>(length);
    if (own)
        VUfree(own);
}

/* Appends a copy of string (null appends nothing); a block too small is
 * resized to exactly old length + new length + 1. Returns the buffer. */
VIsb VIsbappend_string(VIsb buffer, const char *string)
{
    if (!buffer || !string)
        return buffer;
    size_t add = std::strlen(string);
    char *own = nullptr;
    if (sb_inside(buffer, string))
        string = own = sb_copy(string, add);
    size_t need = buffer->length + add + 1;
    if (need > static_cast<size_t>(buffer->capacity > 0 ? buffer->capacity : 0) || !buffer->text) {
        sb_resize(buffer, need);
        buffer->capacity = static_cast<int32_t>(need);
    }
    std::memcpy(buffer->text + buffer->length, string, add + 1);
    buffer->length = static_cast<uint32_t>(buffer->length + add);
    if (own)
        VUfree(own);
    return buffer;
}

/* Appends one character and a terminator; when length + 2 exceeds the
 * capacity the capacity grows by 16. Returns the buffer. */
VIsb VIsbappend_char(VIsb buffer, int character)
{
    if (!buffer)
        return buffer;
    if (buffer->length + 2u > static_cast<uint32_t>(buffer->capacity > 0 ? buffer->capacity : 0) ||
        !buffer->text) {
        int32_t capacity = (buffer->capacity > 0 ? buffer->capacity : 0) + 16;
        if (static_cast<uint32_t>(capacity) < buffer->length + 2u)
            capacity = static_cast<int32_t>(buffer->length + 2u);
        sb_resize(buffer, static_cast<size_t>(capacity));
        buffer->capacity = capacity;
    }
    buffer->text[buffer->length] = static_cast<char>(character);
    buffer->length++;
    buffer->text[buffer->length] = '\0';
    return buffer;
}

char *VIsbget_string(VIsb buffer)
{
    return buffer ? buffer->text : nullptr;
}

uint32_t VIsbstrlen(VIsb buffer)
{
    return buffer ? buffer->length : 0;
}

/* Frees the old text and takes ownership of string (a VUmalloc block);
 * length and capacity become its length (0 for null). Ends any scan. */
void VIsbattach_string(VIsb buffer, char *string)
{
    if (!buffer)
        return;
    if (buffer->text && buffer->text != string)
        VUfree(buffer->text);
    buffer->text = string;
    buffer->length = string ? static_cast<uint32_t>(std::strlen(string)) : 0;
    buffer->capacity = static_cast<int32_t>(buffer->length);
    buffer->scanPosition = nullptr;
    buffer->savedDelim = 0;
}

/* Hands the text to the caller, whole: a delimiter hidden by a scan in
 * progress is put back first. The buffer is left without text. */
char *VIsbremove_string(VIsb buffer)
{
    if (!buffer)
        return nullptr;
    sb_restore(buffer);
    char *text = buffer->text;
    buffer->text = nullptr;
    buffer->length = 0;
    buffer->capacity = 0;
    return text;
}

/* The next token of the text, ended by any character of delimiters, or
 * null when the previous token reached the end of the text. The ending
 * delimiter is replaced by a zero byte and saved until the next call or
 * VIsbscan_reset. */
char *VIsbscan_token(VIsb buffer, const char *delimiters)
{
    if (!buffer || !buffer->text)
        return nullptr;
    char *start;
    if (!buffer->scanPosition) {
        start = buffer->text;
    } else {
        if (buffer->savedDelim == 0)
            return nullptr;
        *buffer->scanPosition = static_cast<char>(buffer->savedDelim);
        start = buffer->scanPosition + 1;
    }
    size_t n = std::strcspn(start, delimiters ? delimiters : "");
    buffer->scanPosition = start + n;
    buffer->savedDelim = static_cast<unsigned char>(start[n]);
    start[n] = '\0';
    return start;
}

void VIsbscan_reset(VIsb buffer)
{
    if (buffer)
        sb_restore(buffer);
}

int VIsbscan_get_delim(VIsb buffer)
{
    return buffer ? buffer->savedDelim : 0;
}

/* The text not yet scanned: the whole text with no scan in progress, null
 * once the last token reached the end, else the text after the delimiter. */
char *VIsbscan_get_remainder(VIsb buffer)
{
    if (!buffer)
        return nullptr;
    if (!buffer->scanPosition)
        return buffer->text;
    if (buffer->savedDelim == 0)
        return nullptr;
    return buffer->scanPosition + 1;
}

/* A new VUmalloc copy of string; null for null. */
char *VIstrclone(const char *string)
{
    return string ? sb_copy(string, std::strlen(string)) : nullptr;
}

/* Compares by unsigned bytes, returning -1, 0 or 1; a null string sorts
 * before every string, the same pointer is always equal. */
int VIstrcmp(const char *a, const char *b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    while (*p && *p == *q) {
        p++;
        q++;
    }
    return *p < *q ? -1 : *p > *q ? 1 : 0;
}

/* A new VUmalloc string: a followed by b. A null or empty side gives a
 * copy of the other; two nulls give null. */
char *VIstrcat(const char *a, const char *b)
{
    if (!b || !*b)
        return VIstrclone(a);
    if (!a || !*a)
        return VIstrclone(b);
    size_t na = std::strlen(a), nb = std::strlen(b);
    char *joined = static_cast<char *>(VUmalloc(na + nb + 1));
    std::memcpy(joined, a, na);
    std::memcpy(joined + na, b, nb + 1);
    return joined;
}

/* A new VUmalloc copy of string with its characters in reverse order;
 * null for null. */
char *VIstrrev(const char *string)
{
    if (!string)
        return nullptr;
    size_t n = std::strlen(string);
    char *reversed = static_cast<char *>(VUmalloc(n + 1));
    for (size_t i = 0; i < n; i++)
        reversed[i] = string[n - 1 - i];
    reversed[n] = '\0';
    return reversed;
}

/* 1 when string has a character other than the space, else 0. */
int VIstrhasprintables(const char *string)
{
    if (!string)
        return 0;
    for (; *string; string++)
        if (*string != ' ')
            return 1;
    return 0;
}

/* 0 when a equals b read backwards, else 1; a null string reads as the
 * empty text. */
int VIstrcmp_r2(const char *a, const char *b)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    size_t na = std::strlen(a);
    if (na != std::strlen(b))
        return 1;
    for (size_t i = 0; i < na; i++)
        if (a[i] != b[na - 1 - i])
            return 1;
    return 0;
}

int VIdatapvalid(const void *pointer)
{
    return pointer != nullptr;
}

int VIfcnpvalid(void (*function)(void))
{
    return function != nullptr;
}

/* Stores value into count consecutive 16-bit elements of array. */
void VIshfill(int16_t *array, int32_t count, int16_t value)
{
    if (!array)
        return;
    for (int32_t i = 0; i < count; i++)
        array[i] = value;
}

locale_t VU_c_locale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

double VU_c_number(const char *text)
{
    if (!text)
        return 0.0;
    char *end = nullptr;
    locale_t c = VU_c_locale();
    double d = c ? strtod_l(text, &end, c) : std::strtod(text, &end);
    return end == text ? 0.0 : d;
}
