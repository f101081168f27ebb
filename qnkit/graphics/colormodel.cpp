/* Colour models and device-type names: nearest-colour and reverse lookups
 * in a colour table (on any table, or on the current device's), RGB <-> HLS
 * (blue at hue 0, red at 120, green at 240), and the comparisons by which
 * the device table recognises device names of a type ("X", "x:opts", X2). */
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qn_grmodel.h"

namespace {

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

const char *skip_blanks(const char *s) {
    while (blank(*s))
        s++;
    return s;
}

// A table's count of usable entries (never negative).
int table_count(const GRcolor_table *table) { return table->count > 0 ? table->count : 0; }

// Entries beyond 256 belong to drivers whose tables are larger (the count
// word is followed by as many entries as it says).
inline const GRcolor_entry &entry(const GRcolor_table *table, int i) { return table->entry[i]; }

float hls_value(float m1, float m2, float x) {
    if (x > 360.0f)
        x -= 360.0f;
    else if (x < 0.0f)
        x += 360.0f;
    if (x < 60.0f)
        return m1 + (m2 - m1) * x / 60.0f;
    if (x < 180.0f)
        return m2;
    if (x < 240.0f)
        return m1 + (m2 - m1) * (240.0f - x) / 60.0f;
    return m1;
}

// Drawing asks the search for the same few colours over and over, and a
// colour without an exact match reads the whole table. The answers given
// are kept, with a copy of the table they were found in, and an answer is
// taken only while the table asked about holds what the answer depends on:
// for the first exact match at entry i, entries 0 to i as in the copy; for
// a nearest entry, every entry as in the copy; and the count of the copy
// either way. So a table edited in place, another table or a table
// refilled gives a new search. One per thread, as the search may run on
// any.
class KeptAnswers {
public:
    // The answer kept for the colour key in a table of count n, or -1.
    int find(const GRcolor_table *table, int n, uint32_t key) const {
        int slot = probe(key);
        if (keys_[slot] != key + 1 || n != count_ ||
            std::memcmp(table->entry, entries_, bytes(spans_[slot])) != 0)
            return -1;
        return answers_[slot];
    }

    // Keeps the answer of a search of the table, found from its first
    // `span` entries; a table of other contents than the copy's replaces
    // the copy and the answers found in it.
    void keep(const GRcolor_table *table, int n, uint32_t key, int answer, int span) {
        if (n != count_ || std::memcmp(table->entry, entries_, bytes(n)) != 0) {
            clear_answers();
            count_ = n;
            std::memcpy(entries_, table->entry, bytes(n));
        }
        if (used_ >= kMaxKept)
            clear_answers();
        int slot = probe(key);
        if (keys_[slot] == 0)
            used_++;
        keys_[slot] = key + 1;
        answers_[slot] = static_cast<int16_t>(answer);
        spans_[slot] = static_cast<int16_t>(span);
    }

private:
    static constexpr int kSlots = 64;
    static constexpr int kMaxKept = 32;  // half full at most, so probes stay short

    static size_t bytes(int n) { return sizeof(GRcolor_entry) * static_cast<size_t>(n); }
    static int home(uint32_t key) { return static_cast<int>(((key + 1) * 0x9E3779B1u) >> 26); }

    // The slot of the key, or the free slot where it would go.
    int probe(uint32_t key) const {
        int slot = home(key);
        while (keys_[slot] != 0 && keys_[slot] != key + 1)
            slot = (slot + 1) & (kSlots - 1);
        return slot;
    }

    void clear_answers() {
        std::memset(keys_, 0, sizeof keys_);
        used_ = 0;
    }

    uint32_t keys_[kSlots] = {};  // 1 + the 24-bit colour; 0 for a free slot
    int16_t answers_[kSlots] = {};
    int16_t spans_[kSlots] = {};  // the entries of the copy the answer depends on
    int used_ = 0;
    int count_ = -1;              // the copy's count; -1 for no copy
    GRcolor_entry entries_[256] = {};
};

thread_local KeptAnswers kept_answers;

// The thread's kept answers, found once a search: out of line, so that the
// lookup of the thread's storage is not repeated inside the search.
__attribute__((noinline)) KeptAnswers *kept_answers_here() { return &kept_answers; }

}  // namespace

extern "C" {

int GXrgbtoindexct(const GRcolor_table *table, int r, int g, int b, int *index) {
    int best = 0;
    if (table == nullptr) {
        best = (r == 0 && g == 0 && b == 0) ? 0 : 15;
    } else {
        int n = table_count(table);
        // The answers for colours in byte range in tables of the inline
        // size are kept.
        const bool keepable = n > 0 && n <= 256 && ((r | g | b) & ~0xFF) == 0;
        const uint32_t key = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
        KeptAnswers *const memo = keepable ? kept_answers_here() : nullptr;
        if (memo != nullptr) {
            int kept = memo->find(table, n, key);
            if (kept >= 0) {
                if (index != nullptr)
                    *index = kept;
                return 1;
            }
        }
        int exact = -1;
        for (int i = 0; i < n && exact < 0; i++) {
            const GRcolor_entry &e = entry(table, i);
            if (e.red == r && e.green == g && e.blue == b)
                exact = i;
        }
        if (exact >= 0) {
            best = exact;
        } else {
            long bound = 0x40000;
            for (int i = 0; i < n; i++) {
                const GRcolor_entry &e = entry(table, i);
                long dr = e.red - r;
                long sum = dr * dr;
                if (sum >= bound)
                    continue;
                long dg = e.green - g;
                sum += dg * dg;
                if (sum >= bound)
                    continue;
                long db = e.blue - b;
                sum += db * db;
                if (sum < bound) {
                    bound = sum;
                    best = i;
                }
            }
        }
        if (memo != nullptr)
            memo->keep(table, n, key, best, exact >= 0 ? exact + 1 : n);
    }
    if (index != nullptr)
        *index = best;
    return 1;
}

int GXrgbtoindex(int r, int g, int b, int *index) {
    GRcolor_table *table = nullptr;
    if (!GRg_color_table(&table)) {
        if (index != nullptr)
            *index = 0;
        return 0;
    }
    return GXrgbtoindexct(table, r, g, b, index);
}

// An empty table (count 0 or less) answers like no table, so that the
// remainder step never divides by zero; a negative index counts back from
// the end of the table.
int GXindextorgbct(const GRcolor_table *table, int index, int *r, int *g, int *b) {
    int red, green, blue;
    if (table == nullptr || table_count(table) == 0) {
        red = green = blue = (index == 0) ? 0 : 255;
    } else {
        int n = table_count(table);
        int i = index % n;
        if (i < 0)
            i += n;
        const GRcolor_entry &e = entry(table, i);
        red = e.red;
        green = e.green;
        blue = e.blue;
    }
    if (r != nullptr)
        *r = red;
    if (g != nullptr)
        *g = green;
    if (b != nullptr)
        *b = blue;
    return 1;
}

int GXindextorgb(int index, int *r, int *g, int *b) {
    GRcolor_table *table = nullptr;
    if (!GRg_color_table(&table)) {
        if (r != nullptr)
            *r = 255;
        if (g != nullptr)
            *g = 255;
        if (b != nullptr)
            *b = 255;
        return 0;
    }
    return GXindextorgbct(table, index, r, g, b);
}

int GXrgb_to_hls(int r, int g, int b, int16_t *hue, uint8_t *lightness, uint8_t *saturation) {
    int max = r > g ? r : g;
    max = max > b ? max : b;
    int min = r < g ? r : g;
    min = min < b ? min : b;
    int l = (max + min) / 2;
    int s = 0;
    int h = 0;
    if (max != min) {
        int d = max - min;
        s = (l <= 127) ? 255 * d / (max + min) : 255 * d / (510 - max - min);
        float rc = static_cast<float>(max - r) / static_cast<float>(d);
        float gc = static_cast<float>(max - g) / static_cast<float>(d);
        float bc = static_cast<float>(max - b) / static_cast<float>(d);
        float hf;
        if (b == max)
            hf = gc - rc;
        else if (r == max)
            hf = bc + 2.0f - gc;
        else
            hf = rc + 4.0f - bc;
        h = static_cast<int>(hf * 60.0f);
        if (h < 0)
            h += 360;
    }
    if (hue != nullptr)
        *hue = static_cast<int16_t>(h);
    if (lightness != nullptr)
        *lightness = static_cast<uint8_t>(l);
    if (saturation != nullptr)
        *saturation = static_cast<uint8_t>(s);
    return 1;
}

int GXhls_to_rgb(int hue, int lightness, int saturation, uint8_t *r, uint8_t *g, uint8_t *b) {
    if (hue < 0 || hue > 360)
        return 0;
    uint8_t red, green, blue;
    if (saturation == 0) {
        red = green = blue = static_cast<uint8_t>(lightness);
    } else {
        float L = static_cast<float>(lightness) / 255.0f;
        float S = static_cast<float>(saturation) / 255.0f;
        float m2 = (L <= 0.5f) ? L * (1.0f + S) : L + S - L * S;
        float m1 = 2.0f * L - m2;
        float h = static_cast<float>(hue);
        red = static_cast<uint8_t>(static_cast<int>(255.0f * hls_value(m1, m2, h)));
        green = static_cast<uint8_t>(static_cast<int>(255.0f * hls_value(m1, m2, h - 120.0f)));
        blue = static_cast<uint8_t>(static_cast<int>(255.0f * hls_value(m1, m2, h + 120.0f)));
    }
    if (r != nullptr)
        *r = red;
    if (g != nullptr)
        *g = green;
    if (b != nullptr)
        *b = blue;
    return 1;
}

int GXdevcomp(const char *name, const char *word) {
    if (name == nullptr || word == nullptr)
        return 0;
    name = skip_blanks(name);
    word = skip_blanks(word);
    for (; *word != '\0' && !blank(*word); word++, name++)
        if (*name == '\0' || upper(*name) != *word)
            return 0;
    return *name == '\0' || *name == ':';
}

int GXmultidevcomp(const char *a, const char *b) {
    if (a == nullptr || b == nullptr)
        return 0;
    a = skip_blanks(a);
    b = skip_blanks(b);
    auto a_has = [](char c) { return c != '\0' && !blank(c) && c != ':'; };
    auto b_has = [](char c) { return c != '\0' && !blank(c); };
    for (; a_has(*a) && b_has(*b); a++, b++)
        if (upper(*a) != upper(*b))
            return 0;
    return *a == ':' || *a == '\0';
}

int GXstrip_devtype(const char *name, const char *word, int *number) {
    if (number != nullptr)
        *number = -1;
    if (name == nullptr || word == nullptr)
        return 0;
    name = skip_blanks(name);
    word = skip_blanks(word);
    auto has = [](char c) { return c != '\0' && !blank(c); };
    for (; has(*name) && has(*word); name++, word++)
        if (upper(*name) != *word)
            return 0;
    if (!std::isdigit(static_cast<unsigned char>(*name)))
        return 0;
    long v = std::strtol(name, nullptr, 10);
    if (v > INT_MAX)
        v = INT_MAX;
    if (number != nullptr)
        *number = static_cast<int>(v);
    return 1;
}

}  // extern "C"
