/* Font names: taking apart and building X logical font descriptions, the
 * scalability test, and the alias, fallback and global-class tables. The
 * display driver resolves a requested font with these: the family of a
 * structured name, then its aliases, then the members of a fallback list
 * that holds it. Numbers are read and written in the C locale. */
#include "qn_grfontname.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qn_string.h"

namespace {

// ---- Tables ----

const char *const fn_alias1[] = {"Times", "Times New Roman", "New York", nullptr};
const char *const fn_alias2[] = {"Helvetica", "Arial", "Geneva", nullptr};
const char *const fn_alias3[] = {"Courier", "Courier New", nullptr};
const char *const fn_alias4[] = {"mincho", "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D",
                                 "\xE6\x9C\xAC\xE6\x98\x8E\xE6\x9C\x9D\xE2\x88\x92\xEF\xBC\xAD", nullptr};
const char *const fn_alias5[] = {"gothic", "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
                                 "\xE4\xB8\xB8\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF\xE2\x88\x92\xEF\xBC\xAD",
                                 nullptr};
const char *const fn_alias6[] = {"dingbats", "zapfdingbats", "itc zapfdingbats", "zapf dingbats", nullptr};
const char *const *const fn_aliases[] = {fn_alias1, fn_alias2, fn_alias3, fn_alias4, fn_alias5, fn_alias6, nullptr};

const char *const fn_fallback1[] = {"fixed", "chicago", "osaka", "sistemny", nullptr};
const char *const fn_fallback2[] = {"times",      "palatino",          "mincho",   "song ti",
                                    "ms serif",   "simplified arabic", "latinski", nullptr};
const char *const fn_fallback3[] = {"helvetica", "gothic", "ms sans serif", "traditional arabic", "bastion", nullptr};
const char *const fn_fallback4[] = {"courier", "gothic",  "fangsong ti", "simplified arabic fixed",
                                    "monaco",  "pryamoy", nullptr};
const char *const fn_fallback5[] = {"symbol", "dingbats", "wingdings", nullptr};
const char *const *const fn_fallbacks[] = {fn_fallback1, fn_fallback2, fn_fallback3, fn_fallback4, fn_fallback5,
                                           nullptr};

const char *const fn_global_class[] = {"symbol", "lucida sans unicode", "chicago", nullptr};

struct Word {
    const char *word;
    int32_t value;
};
const Word fn_weights[] = {{"normal", 400}, {"medium", 400}, {"book", 400},     {"light", 400},
                           {"bold", 700},   {"demi", 700},   {"demibold", 700}};

const char *const fn_default_family = "Times New Roman";

// ---- Helpers ----

bool fn_same_ignoring_case(const char *a, const char *b) {
    for (;; a++, b++) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

bool fn_specified(std::string_view field) {
    return !field.empty() && field[0] != '*' && field[0] != '-' && field[0] != '?';
}

// Reads one float as a %f field would (white space first, an optional
// sign); advances text past it.
bool fn_float(std::string_view &text, float *value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    if (i < text.size() && text[i] == '+')
        i++;
    const char *first = text.data() + i, *last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, *value);
    if (ec != std::errc())
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

// The integer part of v when v is finite and the part fits an int32_t.
// A size beyond that (or not a number) is no size at all: the callers
// treat it as absent rather than convert it.
bool fn_int_part(double v, int32_t *out) {
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0)
        return false;
    if (out)
        *out = static_cast<int32_t>(v);
    return true;
}

// "[%f %f %f %f]": four floats after '['.
bool fn_matrix(std::string_view text, float m[4]) {
    if (text.empty() || text[0] != '[')
        return false;
    text.remove_prefix(1);
    for (int i = 0; i < 4; i++)
        if (!fn_float(text, &m[i]))
            return false;
    return true;
}

// A float in the "%f" form (six decimals), C locale.
std::string fn_fixed(double v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(text, end) : std::string("0.000000");
}

// Writes into a caller's buffer of size bytes, never past size - 1.
class Out {
public:
    Out(char *buffer, size_t size) : buffer_(buffer), size_(size) {}
    bool full() const { return length_ + 1 >= size_; }
    void put(char c) {
        if (!full())
            buffer_[length_++] = c;
    }
    void put(std::string_view text) {
        for (char c : text)
            put(c);
    }
    int finish() {
        buffer_[length_] = 0;
        return static_cast<int>(length_);
    }

private:
    char *buffer_;
    size_t size_;
    size_t length_ = 0;
};

}  // namespace

extern "C" {

int GXFontIsXLFD(const char *name) { return name && name[0] == '-' ? 1 : 0; }

int GXFontGetFamily(const char *name, char *buffer, size_t size) {
    if (!name || !name[0] || !buffer || size == 0)
        return 0;
    std::string_view family(name);
    if (name[0] == '-') {
        size_t second = family.find('-', 1);
        if (second == std::string_view::npos || second + 1 >= family.size())
            return 0;
        family = family.substr(second + 1);
        family = family.substr(0, family.find('-'));
    }
    size_t n = family.size() < size - 1 ? family.size() : size - 1;
    std::memcpy(buffer, family.data(), n);
    buffer[n] = 0;
    return 1;
}

int GXFontParseXLFD(const char *name, GXFontSpec *spec) {
    if (!spec)
        return -1;
    *spec = GXFontSpec{0.0f, 0.0f, 0.0f, 0.0f, 0, 400, 120, nullptr};
    if (!name || !name[0]) {
        spec->family = VIstrclone(fn_default_family);
        return -1;
    }
    if (name[0] != '-') {
        spec->family = VIstrclone(name);
        return 0;
    }
    // Fields 0 foundry .. 12 registry-encoding: the dash between registry
    // and encoding (the 13th after the leading one) stays in its field, a
    // 14th ends the scan.
    std::vector<std::string_view> fields;
    std::string_view rest(name + 1);
    int cuts = 0;
    size_t start = 0;
    for (size_t i = 0; i <= rest.size(); i++) {
        if (i < rest.size() && rest[i] != '-')
            continue;
        if (i < rest.size()) {
            cuts++;
            if (cuts == 13)
                continue;
        }
        fields.push_back(rest.substr(start, i - start));
        start = i + 1;
        if (cuts >= 14)
            break;
    }
    auto field = [&](size_t k) { return k < fields.size() ? fields[k] : std::string_view(); };
    if (cuts == 0 || !fn_specified(field(1))) {
        spec->family = VIstrclone(fn_default_family);
        return -1;
    }
    spec->family = VIstrclone(std::string(field(1)).c_str());
    if (fn_specified(field(2))) {
        spec->weight = 400;
        for (const Word &w : fn_weights)
            if (field(2) == w.word) {
                spec->weight = w.value;
                break;
            }
    }
    if (fn_specified(field(3)))
        spec->slant = field(3) == "i" ? 20.0f : 0.0f;
    if (std::string_view pixel = field(6); fn_specified(pixel)) {
        // Pixel sizes are written back as integers: one that is not a
        // number or does not fit is left out.
        float m[4], v;
        if (pixel[0] == '[') {
            if (fn_matrix(pixel, m) && fn_int_part(m[0], nullptr) && fn_int_part(m[3], nullptr)) {
                spec->width = m[0];
                spec->height = m[3];
            }
        } else if (fn_float(pixel, &v) && fn_int_part(v, nullptr)) {
            spec->width = spec->height = v;
        }
    }
    if (std::string_view point = field(7); fn_specified(point)) {
        float m[4], v;
        int32_t size;
        if (point[0] == '[') {
            if (fn_matrix(point, m) && fn_int_part(10.0f * m[0], &size))
                spec->size = size;
        } else if (fn_float(point, &v) && fn_int_part(v, &size)) {
            spec->size = size;
        }
    }
    return 1;
}

int GXFontMakeXLFD(const GXFontSpec *spec, const char *templ, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    Out out(buffer, size);
    if (!spec)
        return out.finish();
    const char *t = templ ? templ : spec->family;
    if (!t)
        return out.finish();
    auto skip_field = [&t]() {
        while (*t && *t != '-')
            t++;
    };
    int dashes = 0;
    while (*t && !out.full()) {
        char c = *t;
        if (c == '-' && dashes == 14)
            break;  // a 15th '-' ends the name
        out.put(c);
        t++;
        if (c != '-')
            continue;
        switch (++dashes) {
        case 7:
            if (spec->size != 0) {
                out.put('0');
            } else {
                // A width or height that is not a number or does not fit
                // is absent: it is written as the default 0.
                int32_t w = 0, h = 0;
                fn_int_part(spec->width, &w);
                fn_int_part(spec->height, &h);
                out.put("[" + std::to_string(w) + " 0 0 " + std::to_string(h) + "]");
            }
            skip_field();
            break;
        case 8:
            if (spec->size != 0) {
                std::string points = fn_fixed(spec->size / 10.0);
                out.put("[" + points + " 0 0 " + points + "]");
            } else {
                out.put('0');
            }
            skip_field();
            break;
        case 9:
        case 10:
            out.put('*');
            skip_field();
            break;
        case 12:
            out.put('0');
            // One template character gives way to the '0'; a '-' that
            // closes an empty field stays.
            if (*t && *t != '-')
                t++;
            break;
        default:
            break;
        }
    }
    return out.finish();
}

int GXis_scaleable(const char *name) {
    if (!name)
        return 0;
    int dashes = 0;
    for (const char *p = name; *p;) {
        if (*p != '-') {
            p++;
            continue;
        }
        dashes++;
        p++;
        if (dashes == 7 || dashes == 8 || dashes == 12) {
            float m[4];
            if ((dashes == 7 || dashes == 8) && *p == '[') {
                if (!fn_matrix(p, m))
                    return 0;
                while (*p && *p != '-')
                    p++;
            } else {
                if (!(*p == '0' || *p == '*' || *p == '?') || p[1] != '-')
                    return 0;
                p++;
            }
        }
    }
    return dashes == 14 ? 1 : 0;
}

const char *const *GXFontGetAliasList(const char *name) {
    if (!name)
        return nullptr;
    for (const char *const *const *list = fn_aliases; *list; list++)
        for (const char *const *member = *list; *member; member++)
            if (fn_same_ignoring_case(*member, name))
                return *list;
    return nullptr;
}

const char *const *const *GXFontGetFallbacks(void) { return fn_fallbacks; }

const char *const *GXFontGetGlobalClass(void) { return fn_global_class; }

}  // extern "C"
