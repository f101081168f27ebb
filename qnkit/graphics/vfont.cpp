/* Stroke fonts: the table of 128 fonts, the current font, transform and
 * spacing, drawing through the line and polygon wrappers of the front end,
 * and measuring in screen units. Geometry is integer fixed point (1/4096);
 * products are taken in 64 bits and saturate, so no font or transform can
 * overflow them. Files are read and written by vfontfile.cpp. */
#include "qn_grvfont.h"
#include "qnkit/core/core_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "qnkit/graphics/graphics_internal.h"
#include "qnkit/graphics/vfont_internal.h"
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_mbtext.h"
#include "qn_memory.h"
#include "qn_string.h"

namespace {

// Each slot owns its font record, or is null if it was never filled or was freed. Empty slots can
// lie below vt_slots, so any walk over the table has to test for null.
vf::Font *vt_table[GR_VFONT_SLOTS];
int32_t vt_slots = 0;    // slots in use, from slot 0
// -1 means that no font is selected. GRfreevfont sets it back when it frees the current font, so
// the index never refers to a freed record.
int32_t vt_current = -1;

// Transform coefficients and spacing in 1/4096.
int32_t vt_a = GR_VFONT_FIXED, vt_b = 0, vt_c = 0, vt_d = GR_VFONT_FIXED;
// Both are multiples of the font height h: with h = 20, a value of 1024 (0.25) gives a gap of 5
// glyph units.
int32_t vt_cs = 0, vt_ls = 0;

// The five cached measures: GRgetvwidth of the null and of the empty
// string, GRgetvheight of 1, 0 and -1 (any negative count) lines.
struct Measure {
    bool valid;
    // The flag is what GRgetvwidth returns: 1 if dx, dy hold just the overhang of a back-slanted
    // empty string, otherwise 0.
    int32_t dx, dy, flag;
};
enum { cache_null, cache_empty, cache_one, cache_gap, cache_pitch, cache_count };
Measure vt_cache[cache_count];

// The cached measures depend on the current font, its metrics, the transform and the spacing. Code
// that changes one of these must call this, or the measuring functions go on returning old
// results.
void vt_drop_caches() {
    for (Measure &m : vt_cache)
        m.valid = false;
}

// Points of one command, handed to the device call.
GRpoint vt_points[256];

// ---- Saturating 64-bit arithmetic ----

int64_t sat_add(int64_t x, int64_t y) {
    int64_t r;
    // A sum can overflow only when both operands have the same sign, so the sign of y alone tells
    // which limit to return.
    if (__builtin_add_overflow(x, y, &r))
        return y > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t sat_mul(int64_t x, int64_t y) {
    int64_t r;
    // An overflowing product has no zero operand, so comparing the signs gives the side on which
    // it left the range.
    if (__builtin_mul_overflow(x, y, &r))
        return (x < 0) != (y < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

int32_t clamp32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A double in 1/4096, truncated toward zero and limited to the int32 range
// (NaN gives 0).
int32_t fixed_of(double v) {
    return gr::trunc32(v * 4096.0);
}

// ---- The table ----

bool vt_valid(int32_t index) {
    return index >= 0 && index < vt_slots && index < GR_VFONT_SLOTS && vt_table[index] != nullptr;
}

// Gives null when nothing is selected. A font returned here may still have no glyphs, because
// GRvfont selects the slot before it opens the file and leaves it selected if that fails.
vf::Font *vt_font() {
    if (vt_current < 0 || vt_current >= GR_VFONT_SLOTS)
        return nullptr;
    return vt_table[vt_current];
}

void vt_make_current(int32_t index) {
    // Selecting the same font again keeps the cached measures.
    if (index != vt_current)
        vt_drop_caches();
    vt_current = index;
}


// ---- Characters ----

// The glyph code of the character at p and the bytes it takes.
int32_t vt_code(const char *p, int *bytes) {
    auto u = reinterpret_cast<const unsigned char *>(p);
    // A lead byte followed directly by the terminator is taken as a single byte. Otherwise the
    // caller would step over the end of the string.
    if (mb_char_size(p) > 1 && u[1] != 0) {
        char in[3] = {p[0], p[1], 0};
        char out[4] = {0, 0, 0, 0};
        VImbcode_convert(in, out);
        *bytes = 2;
        // The first converted byte is the high one: 36 and 34 give 36 * 256 + 34 = 9250.
        return static_cast<unsigned char>(out[0]) * 256 + static_cast<unsigned char>(out[1]);
    }
    *bytes = 1;
    return u[0];
}

const unsigned char *vt_glyph(const vf::Font &font, int32_t code) {
    // Null covers a font not yet loaded, a code outside the table and a code without a glyph. The
    // callers decide whether to substitute, skip or stop.
    if (!font.glyphs || code < 0 || code >= font.count)
        return nullptr;
    return reinterpret_cast<const unsigned char *>(font.glyphs[code]);
}

// The operand of the glyph's first byte 'w' before a byte ';' (fonts put
// the width command first), or fallback.
int32_t vt_width_of(const unsigned char *glyph, int32_t fallback) {
    // The operand is a signed byte, so a width lies between -128 and 127. The scan goes byte by
    // byte and not command by command, which is why it relies on the width command coming first.
    for (const unsigned char *p = glyph; *p != ';'; p++)
        if (*p == 'w')
            return static_cast<int8_t>(p[1]);
    return fallback;
}

// ---- The metric rule ----

// V = (a wg, b wg), H = (c hg, d hg); width mode gives the advance plus the
// slant overhang (the overhang alone for a back-slanted empty string),
// height mode the part of H perpendicular to the baseline.
Measure vt_metric(int64_t wg, int64_t hg, bool empty, bool width) {
    // V is the transformed advance and H the transformed height, both in 1/4096. Example with a =
    // d = 4096, b = 0, c = 1024, wg = 10, hg = 20: V = (40960, 0), H = (20480, 81920) and s = 0.5.
    // The width is V + 0.5 V = (15, 0) and the height is H - 0.5 V = (0, 20).
    int64_t vx = sat_mul(vt_a, wg), vy = sat_mul(vt_b, wg);
    int64_t hx = sat_mul(vt_c, hg), hy = sat_mul(vt_d, hg);
    double vv = static_cast<double>(vx) * static_cast<double>(vx) + static_cast<double>(vy) * static_cast<double>(vy);
    // s is the projection of H onto V as a multiple of V. It stays 0 when V has no length, which
    // avoids a division by zero and leaves H whole in height mode.
    float s = 0.0f;
    if (wg != 0 && vv != 0.0)
        s = static_cast<float>((static_cast<double>(vx) * static_cast<double>(hx) +
                                static_cast<double>(vy) * static_cast<double>(hy)) / vv);
    auto part = [](int64_t v, float f) {
        float r = std::trunc(static_cast<float>(v) * f);
        // Converting a float outside the int64 range is undefined, so values near the limit, about
        // 9.22e18, are replaced by the limit before the cast.
        if (r >= 9.2e18f)
            return std::numeric_limits<int64_t>::max();
        if (r <= -9.2e18f)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(r);
    };
    Measure m{true, 0, 0, 0};
    if (width) {
        // The small threshold keeps rounding noise from counting as a back slant. With c = -1024
        // in the example above, s is -0.5: the empty string gives (5, 0) with flag 1, any other
        // call (15, 0) with flag 0.
        bool back = empty && s < -1e-7f;
        float p = std::fabs(s);
        m.flag = back ? 1 : 0;
        if (p == 0.0f) {
            m.dx = clamp32(vx / GR_VFONT_FIXED);
            m.dy = clamp32(vy / GR_VFONT_FIXED);
        } else if (back) {
            m.dx = clamp32(part(vx, p) / GR_VFONT_FIXED);
            m.dy = clamp32(part(vy, p) / GR_VFONT_FIXED);
        } else {
            m.dx = clamp32(sat_add(part(vx, p), vx) / GR_VFONT_FIXED);
            m.dy = clamp32(sat_add(part(vy, p), vy) / GR_VFONT_FIXED);
        }
    } else if (s == 0.0f) {
        m.dx = clamp32(hx / GR_VFONT_FIXED);
        m.dy = clamp32(hy / GR_VFONT_FIXED);
    } else {
        // Subtracting the projection leaves the component of H at right angles to the baseline, so
        // a slant does not change the line height.
        m.dx = clamp32(sat_add(hx, -part(vx, s)) / GR_VFONT_FIXED);
        m.dy = clamp32(sat_add(hy, -part(vy, s)) / GR_VFONT_FIXED);
    }
    return m;
}

void vt_put(const Measure &m, int32_t *dx, int32_t *dy) {
    if (dx)
        *dx = m.dx;
    if (dy)
        *dy = m.dy;
}

// ---- Drawing ----

// Draws one glyph with its origin offset (ox, oy) from the current point
// p; w is the width register, which a 'w' command sets.
void vt_draw_glyph(const vf::Font &font, const unsigned char *g, const GRpoint &p, int64_t ox, int64_t oy,
                   int32_t *w) {
    // (a, b) is the image of the glyph's x axis and (c, d) that of its y axis. Coordinates are
    // signed bytes; with a = d = 4096, b = 0 and c = 1024 the point (8, 4) lands at (9, 4).
    auto point = [&](const unsigned char *xy) {
        int64_t gx = static_cast<int8_t>(xy[0]), gy = static_cast<int8_t>(xy[1]);
        int64_t qx = sat_add(vt_a * gx, vt_c * gy) / GR_VFONT_FIXED;
        int64_t qy = sat_add(vt_b * gx, vt_d * gy) / GR_VFONT_FIXED;
        return GRpoint{p.x + static_cast<double>(ox) + static_cast<double>(qx),
                       p.y + static_cast<double>(oy) + static_cast<double>(qy)};
    };
    while (*g != ';') {
        // The operand length is taken before the switch, so every command, even one that draws
        // nothing, is stepped over whole. An operand byte equal to ';' therefore does not end the
        // glyph.
        size_t n = vf::operand_bytes(g);
        switch (*g) {
        case 'w':
            *w = static_cast<int8_t>(g[1]);
            break;
        case 'v': {
            GRpoint p1 = point(g + 1), p2 = point(g + 3);
            GRmove_and_vector(&p1, &p2);
            break;
        }
        case 'l': {
            GRpoint p1 = point(g + 1), p2 = point(g + 3);
            // A thickness operand of 0 selects the font's own thickness T.
            int t = static_cast<int8_t>(g[5]);
            GRmv_and_line(&p1, &p2, font.style, t != 0 ? t : font.T);
            break;
        }
        case 'V':
        case 'p':
        case 'P':
        case 'B': {
            // The count is a signed byte, at most 127, so the points fit in vt_points. Counts
            // below 2 draw nothing, but the command is still skipped by its full length.
            int count = static_cast<int8_t>(g[1]);
            if (count < 2)
                break;
            for (int i = 0; i < count; i++)
                vt_points[i] = point(g + 2 + 2 * i);
            if (*g == 'V') {
                GRconcat_vector(vt_points, count);
            } else if (*g == 'p') {
                GRpolygon(vt_points, count);
            } else if (*g == 'P') {
                GRf_polygon(vt_points, count);
            } else {
                // 'B' fills with the background colour, which blanks out what was drawn beneath
                // it, so command order within a glyph matters. The foreground colour is fetched
                // first so that it can be put back for the commands that follow.
                int fore = -1, back = -1;
                GRg_color(&fore);
                GRg_backcolor(&back);
                GRcolor(back);
                GRf_polygon(vt_points, count);
                GRcolor(fore);
            }
            break;
        }
        default:
            break;  // 'm' and bytes that are no command draw nothing
        }
        g += 1 + n;
    }
}

}  // namespace

extern "C" {

// Registers a name without opening a file; GRvfont loads the glyphs later. A name already in the
// table gives its existing slot, and a null name or a full table gives -1.
int32_t GRvfontname(const char *name) {
    if (!name)
        return -1;
    for (int32_t i = 0; i < vt_slots; i++)
        if (vt_table[i] && VIstrcmp(vt_table[i]->name, name) == 0)
            return i;
    // A slot emptied by GRfreevfont is reused before the table grows, so an index can come to mean
    // a different font after a free.
    int32_t slot = -1;
    for (int32_t i = 0; i < vt_slots && slot < 0; i++)
        if (!vt_table[i])
            slot = i;
    if (slot < 0) {
        if (vt_slots >= GR_VFONT_SLOTS)
            return -1;
        slot = vt_slots++;
    }
    // The table owns both the record and the cloned name; GRfreevfont releases them.
    auto *font = static_cast<vf::Font *>(VUmalloc(sizeof(vf::Font)));
    *font = vf::Font{VIstrclone(name), nullptr, 0, 42, 0, 0, 0, 32, 1, 1};
    vt_table[slot] = font;
    return slot;
}

// Selects the font and loads its glyphs on first use. The selection stands even when 0 is returned
// because the file could not be opened.
int32_t GRvfont(int32_t index) {
    if (!vt_valid(index))
        return 0;
    vt_make_current(index);
    vf::Font &font = *vt_table[index];
    if (font.glyphs)
        return 1;
    FILE *file = VI_open_shipped(font.name);
    if (!file)
        return 0;
    // vt_make_current keeps the caches if this font was already current, yet reading the file can
    // change the metrics they were computed from.
    vt_drop_caches();
    int32_t result = vf::read_font(font, file);
    std::fclose(file);
    return result;
}

int32_t GRgetvfont(void) { return vt_current; }

// The string belongs to the table and is valid only until the font is freed.
const char *GRgetvfontname(int32_t index) { return vt_valid(index) ? vt_table[index]->name : nullptr; }

int32_t GRfreevfont(int32_t index) {
    if (!vt_valid(index))
        return 0;
    // The selection is cleared before the record is released, so vt_font cannot return a dangling
    // pointer.
    if (index == vt_current) {
        vt_current = -1;
        vt_drop_caches();
    }
    vf::Font *font = vt_table[index];
    vf::free_glyphs(*font);
    VUfree(font->name);
    VUfree(font);
    vt_table[index] = nullptr;
    // Only freeing the top slot lowers the count, and by one. With three fonts, freeing slot 1 and
    // then slot 2 leaves a count of 2 with slot 1 empty.
    if (index == vt_slots - 1)
        vt_slots--;
    return 1;
}

void GRvtcleanup(void) {
    for (int32_t i = GR_VFONT_SLOTS - 1; i >= 0; i--)
        GRfreevfont(i);
    // Slots emptied out of order leave the count above them; all are empty now.
    vt_slots = 0;
}

int32_t GRsavevfont(int32_t index, const char *path, int32_t form) {
    if (!vt_valid(index))
        return 0;
    // Saving also selects the font, even if the checks below then refuse to write. The glyphs must
    // have been loaded by GRvfont beforehand.
    vt_make_current(index);
    const vf::Font &font = *vt_table[index];
    if (!font.glyphs || !path || (form != 'A' && form != 'B'))
        return 0;
    FILE *file = std::fopen(path, form == 'A' ? "w" : "wb");
    if (!file)
        return 0;
    bool written = vf::write_font(font, file, form);
    // Buffered output may reach the disk only at the close, so a failed close counts as a failed
    // write.
    if (std::fclose(file) != 0)
        written = false;
    return written ? 1 : 0;
}

void GRgetvfontchar(int32_t code, char *buffer) {
    const vf::Font *font = vt_font();
    if (!font) {
        VEerrsignal(VE_SEVERE, 19, "No font currently selected", "GRgetvfontchar");
        return;
    }
    if (!buffer)
        return;
    // Code 0 and codes without a glyph yield a lone ';', an empty glyph.
    const unsigned char *glyph = code == 0 ? nullptr : vt_glyph(*font, code);
    if (!glyph) {
        buffer[0] = ';';
        return;
    }
    const char *g = reinterpret_cast<const char *>(glyph);
    // Operands may be zero bytes, so the glyph is copied by length and not as a string. The
    // caller's buffer must have room for the whole glyph.
    std::memcpy(buffer, g, vf::glyph_length(g));
}

void GRvtmatrix(const float *m) {
    if (!m) {
        VEerrsignal(VE_SEVERE, 19, "Bad stroke text transform matrix", "GRvtmatrix");
        return;
    }
    int32_t v[4];
    for (int i = 0; i < 4; i++) {
        // NaN becomes 0, and the limit of 32000 keeps the product at or below 131072000, inside
        // the int32 range. A coefficient of 0.5 is stored as 2048.
        float f = std::isnan(m[i]) ? 0.0f : m[i];
        if (f > 32000.0f)
            f = 32000.0f;
        if (f < -32000.0f)
            f = -32000.0f;
        v[i] = static_cast<int32_t>(static_cast<double>(f) * 4096.0);
    }
    if (v[0] != vt_a || v[1] != vt_b || v[2] != vt_c || v[3] != vt_d)
        vt_drop_caches();
    vt_a = v[0];
    vt_b = v[1];
    vt_c = v[2];
    vt_d = v[3];
}

void GRvspace(double cs, double ls) {
    int32_t c = fixed_of(cs), l = fixed_of(ls);
    if (c != vt_cs || l != vt_ls)
        vt_drop_caches();
    vt_cs = c;
    vt_ls = l;
}

float *GRgetvspace(float *cs, float *ls) {
    // The values come back as stored, in steps of 1/4096: a spacing set as 0.1 is kept as 409 and
    // read as about 0.09985.
    if (cs)
        *cs = static_cast<float>(vt_cs / 4096.0);
    if (ls)
        *ls = static_cast<float>(vt_ls / 4096.0);
    return cs;
}

float *GRgetvnorm(double length, float *result) {
    const vf::Font *font = vt_font();
    // The result is the scale that brings the font height to the given length: length 10 with h =
    // 20 gives 0.5. No font or a zero height gives 0 instead of a division by zero.
    if (result)
        *result = font && font->h != 0 ? static_cast<float>(length / font->h) : 0.0f;
    return result;
}

void GRvtext(const char *string) {
    const vf::Font *font = vt_font();
    if (!font) {
        VEerrsignal(VE_SEVERE, 19, "No font currently selected", "GRvtext");
        return;
    }
    if (!string || !font->glyphs)
        return;
    GRpoint p{0.0, 0.0};
    // The start point is read once and all glyphs are placed relative to it, so strokes drawn on
    // the way cannot shift later glyphs.
    GRcur_point(&p);
    // The width register carries over from glyph to glyph: one without a 'w' command advances by
    // the last width set, or by the font's w at the start.
    int32_t w = font->w;
    // Keeping the fraction lets small gaps add up: two glyphs of width 10 with a gap of 2048 (0.5)
    // advance 86016, or 21 units, where truncating each step would give 20.
    int64_t advance = 0;  // 1/4096 glyph units
    const int64_t gap = sat_mul(vt_cs, font->h);
    bool fallback_searched = false;
    const unsigned char *fallback = nullptr;
    for (const char *s = string; *s;) {
        int bytes = 1;
        int32_t code = vt_code(s, &bytes);
        s += bytes;
        const unsigned char *glyph = vt_glyph(*font, code);
        if (!glyph) {
            // The substitute is the existing glyph with the highest code. The flag limits the
            // search to one per call, even if it finds nothing; the character is then skipped
            // without any advance.
            if (!fallback_searched) {
                for (int32_t i = font->count - 1; i >= 0 && !fallback; i--)
                    fallback = vt_glyph(*font, i);
                fallback_searched = true;
            }
            glyph = fallback;
            if (!glyph)
                continue;
        }
        int64_t adv = advance / GR_VFONT_FIXED;
        vt_draw_glyph(*font, glyph, p, sat_mul(vt_a, adv) / GR_VFONT_FIXED, sat_mul(vt_b, adv) / GR_VFONT_FIXED, &w);
        // This must follow the drawing, since the glyph's own 'w' command sets w there.
        advance = sat_add(advance, sat_add(gap, sat_mul(w, GR_VFONT_FIXED)));
    }
}

int32_t GRgetvwidth(const char *string, int32_t *dx, int32_t *dy) {
    const vf::Font *font = vt_font();
    if (!font) {
        VEerrsignal(VE_SEVERE, 19, "No font currently selected", "GRgetvwidth");
        return 0;
    }
    if (!string || !*string) {
        // Null and empty strings need separate entries because only the empty one can report a
        // back slant.
        Measure &cached = vt_cache[string ? cache_empty : cache_null];
        if (!cached.valid)
            cached = vt_metric(font->w, font->h, string != nullptr, true);
        vt_put(cached, dx, dy);
        return cached.flag;
    }
    const int64_t gap = sat_mul(vt_cs, font->h);
    int64_t total = 0;
    // A leading tab measures as the character gap alone; a later tab ends the measured text.
    if (*string == '\t') {
        total = gap;
    } else {
        for (const char *s = string; *s && *s != '\t';) {
            int bytes = 1;
            int32_t code = vt_code(s, &bytes);
            // A code beyond the font's table ends the measurement, while a code inside it that has
            // no glyph adds neither width nor gap.
            if (code >= font->count)
                break;
            s += bytes;
            const unsigned char *glyph = vt_glyph(*font, code);
            if (!glyph)
                continue;
            total = sat_add(total, sat_mul(vt_width_of(glyph, font->w), GR_VFONT_FIXED));
            // The gap is added only if another byte follows, so the last character has none:
            // widths 10 and 12 with a gap of 5 give 27. A tab that ends the text still counts as a
            // following byte.
            if (*s)
                total = sat_add(total, gap);
        }
    }
    Measure m = vt_metric(total / GR_VFONT_FIXED, font->h, false, true);
    vt_put(m, dx, dy);
    return m.flag;
}

void GRgetvmaxwidth(const char *string, int32_t *dx, int32_t *dy) {
    const vf::Font *font = vt_font();
    if (!font) {
        VEerrsignal(VE_SEVERE, 19, "No font currently selected", "GRgetvmaxwidth");
        return;
    }
    // Starting at 0 means negative widths are ignored, and a null or empty string measures as
    // zero.
    int32_t widest = 0;
    for (const char *s = string; s && *s;) {
        int bytes = 1;
        int32_t code = vt_code(s, &bytes);
        if (code >= font->count)
            break;
        s += bytes;
        if (const unsigned char *glyph = vt_glyph(*font, code)) {
            int32_t w = vt_width_of(glyph, 0);
            if (w > widest)
                widest = w;
        }
    }
    vt_put(vt_metric(widest, font->h, false, true), dx, dy);
}

void GRgetvheight(int32_t lines, int32_t *dx, int32_t *dy) {
    const vf::Font *font = vt_font();
    if (!font) {
        VEerrsignal(VE_SEVERE, 19, "No font currently selected.", "GRgetvheight");
        return;
    }
    // Counts above 1 are computed afresh on each call.
    Measure *cached = lines == 1 ? &vt_cache[cache_one]
                      : lines == 0 ? &vt_cache[cache_gap]
                      : lines < 0  ? &vt_cache[cache_pitch]
                                   : nullptr;
    if (cached && cached->valid) {
        vt_put(*cached, dx, dy);
        return;
    }
    const int64_t h4096 = sat_mul(font->h, GR_VFONT_FIXED);
    const int64_t gap = sat_mul(vt_ls, font->h);
    int64_t total;
    // With h = 20 and a line gap of 5, three lines give 20 + 2 * 25 = 70, zero lines the gap of 5,
    // and a negative count the line pitch of 25.
    if (lines >= 1)
        total = sat_add(h4096, sat_mul(lines - 1, sat_add(gap, h4096)));
    else if (lines == 0)
        total = gap;
    else
        total = sat_add(h4096, gap);
    // The width of 1 only supplies the baseline direction, which vt_metric needs to remove the
    // slant from the height.
    Measure m = vt_metric(1, total / GR_VFONT_FIXED, false, false);
    if (cached)
        *cached = m;
    vt_put(m, dx, dy);
}

}  // extern "C"
