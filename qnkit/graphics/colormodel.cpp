/* Colour models and device-type names: nearest-colour and reverse lookups
 * in a colour table (on any table, or on the current device's), RGB <-> HLS
 * (blue at hue 0, red at 120, green at 240), and the comparisons by which
 * the device table recognises device names of a type ("X", "x:opts", X2). */
#include <cctype>
#include <climits>
#include <cstdlib>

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

}  // namespace

extern "C" {

int GXrgbtoindexct(const GRcolor_table *table, int r, int g, int b, int *index) {
    int best = 0;
    if (table == nullptr) {
        best = (r == 0 && g == 0 && b == 0) ? 0 : 15;
    } else {
        int n = table_count(table);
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
