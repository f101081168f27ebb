/* Fonts and text of the platform layer: faces found with fontconfig (the
 * DejaVu files when it has nothing), sized, measured and rendered 1 bit
 * deep with FreeType.  Sizes follow the classic logical-font rules: a
 * negative height is the em, a positive one the cell (ascent + descent),
 * the width the average character width; metrics come from the face's
 * Windows ascent and descent so that cells are the same on every machine.
 */
#include "platform/pl_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char *const dejavu_dir = "/usr/share/fonts/truetype/dejavu/";

FT_Library ft_library()
{
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
    }
    return lib;
}

/* The fontconfig configuration of this layer: a private one, released at
 * exit. Other libraries of the process (Xft under Tk) use fontconfig's
 * default configuration and still hold its fonts at exit, so this layer
 * never finalises fontconfig as a whole (FcFini would abort on them). */
FcConfig *fc_config = nullptr;

void fc_release() { FcConfigDestroy(fc_config); }

bool fc_ready()
{
    static int state = 0;
    if (state == 0) {
        fc_config = FcInitLoadConfigAndFonts();
        state = fc_config ? 1 : -1;
        if (state > 0)
            atexit(fc_release);
    }
    return state > 0;
}

struct Glyph {
    bool loaded = false;
    int adv = 0;             /* unrotated advance, pixels */
    int a = 0, b = 0, c = 0; /* unrotated bearings and ink width */
    FT_Vector radv{};        /* rotated advance, 26.6 */
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> bits;  /* w * h, 1 = ink */
    /* The ink as runs of each row, [x0, x1) of row y, rows from the top:
     * what drawing the glyph writes, without testing every pixel. */
    struct Run {
        int y, x0, x1;
    };
    std::vector<Run> runs;
    /* The ink pixels as offsets from the glyph's top left pixel in a
     * surface whose rows are ink_stride pixels apart (0: none made yet):
     * an unclipped glyph is stored pixel by pixel from them. */
    int ink_stride = 0;
    std::vector<int32_t> ink;
};

/* The ink offsets of the glyph for rows stride pixels apart, made again
 * when the stride is not the one they were made for. */
const std::vector<int32_t> &ink_offsets(Glyph &g, int stride)
{
    if (g.ink_stride != stride) {
        g.ink.clear();
        for (const Glyph::Run &run : g.runs)
            for (int x = run.x0; x < run.x1; x++)
                g.ink.push_back((int32_t)(run.y * stride + x));
        g.ink_stride = stride;
    }
    return g.ink;
}

} // namespace

namespace {

/* A short text laid out along the x axis for surfaces whose rows are stride
 * pixels apart: its width, the box of its glyphs' ink and the ink pixels of
 * all its glyphs as offsets from the pixel of the reference point on the
 * baseline. The same text drawn again in the same font writes its ink from
 * the one list instead of glyph by glyph. */
struct TextLayout {
    static constexpr int kMaxBytes = 15;
    int n = -1;                  /* bytes of the text, -1: none laid out */
    char s[kMaxBytes];
    int stride = 0;
    int cx = 0;                  /* sum of the advances */
    bool ink = false;            /* some glyph has ink */
    int left = 0, top = 0, right = 0, bottom = 0;  /* union of the glyph boxes */
    bool in_cell = false;        /* every glyph box lies inside the cell */
    bool usable = false;         /* the offsets fit 32 bits */
    /* usable, with ink, in the cell and of some width: a layout the drawing
     * again may take as it is */
    bool again = false;
    std::vector<int32_t> offsets;
};

constexpr int kTextLayouts = 8;

} // namespace

struct PLfont {
    PLobject h;
    PLfontdesc d;
    std::string file;
    FT_Face face = nullptr;
    int xppem = 0, yppem = 0;
    PLtextmetrics tm{};
    bool synth_bold = false, synth_italic = false;
    int ul_pos = 0, ul_thick = 1;
    Glyph glyphs[256];
    unsigned long long serial = 0;  /* no other font of the process has it */
    bool plain = false;  /* no escapement, underline or strikeout */
    /* Texts laid out lately, the last one used first when looking. */
    TextLayout layouts[kTextLayouts];
    int layout_last = 0;
    int layout_next = 0;
};

namespace {

std::string dejavu_fallback(const char *face, int weight, int italic)
{
    std::string base = "DejaVuSans";
    if (face && (strcasestr(face, "mono") || strcasestr(face, "courier") || strcasestr(face, "fixed") ||
                 strcasestr(face, "terminal")))
        base = "DejaVuSansMono";
    else if (face && (strcasestr(face, "serif") || strcasestr(face, "times")))
        base = "DejaVuSerif";
    bool bold = weight >= 600;
    std::string suffix;
    if (bold && italic)
        suffix = base == "DejaVuSerif" ? "-BoldItalic" : "-BoldOblique";
    else if (bold)
        suffix = "-Bold";
    else if (italic)
        suffix = base == "DejaVuSerif" ? "-Italic" : "-Oblique";
    return std::string(dejavu_dir) + base + suffix + ".ttf";
}

/* Font file for a face, weight and slant (cached per request). */
std::string match_file(const char *face, int weight, int italic)
{
    static std::map<std::string, std::string> cache;
    std::string key = std::string(face ? face : "") + "|" + std::to_string(weight) + "|" + std::to_string(italic);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::string file;
    if (fc_ready()) {
        FcPattern *pat = FcPatternCreate();
        if (face && *face)
            FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)face);
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(fc_config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern *m = FcFontMatch(fc_config, pat, &res);
        FcChar8 *path = nullptr;
        if (m && FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch && path)
            file = (const char *)path;
        if (m)
            FcPatternDestroy(m);
        FcPatternDestroy(pat);
    }
    if (file.empty())
        file = dejavu_fallback(face, weight, italic);
    cache[key] = file;
    return file;
}

int os2_ascent(FT_Face f, int *desc)
{
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *desc = os2->usWinDescent;
        return os2->usWinAscent;
    }
    *desc = -f->descender;
    return f->ascender;
}

long unscaled_advance(FT_Face f, int ch)
{
    FT_Fixed adv = 0;
    FT_UInt gi = FT_Get_Char_Index(f, ch);
    if (gi && FT_Get_Advance(f, gi, FT_LOAD_NO_SCALE, &adv) == 0)
        return (long)adv;
    return 0;
}

int hinted_advance(FT_Face f, int ch)
{
    FT_Set_Transform(f, nullptr, nullptr);
    if (FT_Load_Char(f, ch, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
        return 0;
    return (int)((f->glyph->advance.x + 32) >> 6);
}

int iround(double v)
{
    return (int)std::lround(v);
}

/* Sizes the face for the description and fills the metrics. */
bool size_face(FT_Face f, const PLfontdesc &d, int *xppem, int *yppem, PLtextmetrics *tm, int *ul_pos, int *ul_thick)
{
    int upem = f->units_per_EM > 0 ? f->units_per_EM : 2048;
    int wdesc, wasc = os2_ascent(f, &wdesc);
    int em;
    if (d.height < 0)
        em = -d.height;
    else if (d.height > 0)
        em = std::max(1, iround((double)d.height * upem / std::max(1, wasc + wdesc)));
    else
        em = 12;
    em = std::min(em, 2000);
    bool fixed = FT_IS_FIXED_WIDTH(f);
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
    long avg_units = fixed ? unscaled_advance(f, '0') : (os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth
                                                                                       : unscaled_advance(f, 'x'));
    if (avg_units <= 0)
        avg_units = upem / 2;
    int xem = em;
    if (d.width > 0)
        xem = std::max(1, iround((double)d.width * upem / avg_units));
    xem = std::min(xem, 2000);
    if (FT_Set_Pixel_Sizes(f, (FT_UInt)xem, (FT_UInt)em) != 0)
        return false;
    *xppem = xem;
    *yppem = em;
    PLtextmetrics m{};
    m.ascent = iround((double)wasc * em / upem);
    m.descent = iround((double)wdesc * em / upem);
    if (d.height > 0 && d.height >= m.ascent)
        m.descent = d.height - m.ascent;
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - em;
    m.external_leading = 0;
    if (fixed) {
        m.ave_char_width = m.max_char_width = hinted_advance(f, '0');
    } else {
        m.ave_char_width = iround((double)avg_units * xem / upem);
        m.max_char_width = iround((double)f->max_advance_width * xem / upem);
    }
    m.weight = d.weight > 0 ? d.weight : 400;
    m.italic = d.italic ? 1 : 0;
    m.underlined = d.underline ? 1 : 0;
    m.struck_out = d.strikeout ? 1 : 0;
    m.fixed_pitch = fixed ? 1 : 0;
    m.first_char = 32;
    m.last_char = 255;
    m.default_char = '?';
    *tm = m;
    *ul_pos = iround(-(double)f->underline_position * em / upem);
    *ul_thick = std::max(1, iround((double)f->underline_thickness * em / upem));
    return true;
}

FT_Face open_face(const std::string &file)
{
    FT_Library lib = ft_library();
    FT_Face f = nullptr;
    if (!lib || FT_New_Face(lib, file.c_str(), 0, &f) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(f)) {
        FT_Done_Face(f);
        return nullptr;
    }
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    return f;
}

const Glyph &glyph(PLfont *font, int ch)
{
    Glyph &g = font->glyphs[ch & 0xFF];
    if (g.loaded)
        return g;
    g.loaded = true;
    FT_Face f = font->face;
    FT_UInt gi = FT_Get_Char_Index(f, (FT_ULong)(ch & 0xFF));
    /* Unrotated metrics. */
    FT_Set_Transform(f, nullptr, nullptr);
    if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
        if (font->synth_bold)
            FT_GlyphSlot_Embolden(f->glyph);
        g.adv = (int)((f->glyph->advance.x + 32) >> 6);
        int bx = (int)(f->glyph->metrics.horiBearingX >> 6);
        int bw = (int)((f->glyph->metrics.width + 63) >> 6);
        g.a = bx;
        g.b = bw;
        g.c = g.adv - bx - bw;
    }
    /* Rendered bitmap, rotated by the escapement. */
    double rad = font->d.escapement / 10.0 * M_PI / 180.0;
    FT_Matrix mx;
    mx.xx = (FT_Fixed)std::lround(std::cos(rad) * 65536.0);
    mx.xy = (FT_Fixed)std::lround(-std::sin(rad) * 65536.0);
    mx.yx = (FT_Fixed)std::lround(std::sin(rad) * 65536.0);
    mx.yy = mx.xx;
    FT_Set_Transform(f, font->d.escapement ? &mx : nullptr, nullptr);
    if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
        FT_GlyphSlot s = f->glyph;
        if (font->synth_italic)
            FT_GlyphSlot_Oblique(s);
        if (font->synth_bold)
            FT_GlyphSlot_Embolden(s);
        if (FT_Render_Glyph(s, FT_RENDER_MODE_MONO) == 0) {
            g.radv = s->advance;
            if (!font->d.escapement)
                g.radv.x = (FT_Pos)g.adv << 6, g.radv.y = 0;
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            g.w = (int)s->bitmap.width;
            g.h = (int)s->bitmap.rows;
            g.bits.assign((size_t)g.w * g.h, 0);
            for (int y = 0; y < g.h; y++) {
                const uint8_t *row = s->bitmap.buffer + (ptrdiff_t)y * s->bitmap.pitch;
                for (int x = 0; x < g.w; x++) {
                    bool on = s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7)))
                                                                         : row[x] >= 128;
                    g.bits[(size_t)y * g.w + x] = on ? 1 : 0;
                }
            }
            for (int y = 0; y < g.h; y++) {
                const uint8_t *row = &g.bits[(size_t)y * g.w];
                for (int x = 0; x < g.w;) {
                    if (!row[x]) {
                        x++;
                        continue;
                    }
                    int e = x + 1;
                    while (e < g.w && row[e])
                        e++;
                    g.runs.push_back(Glyph::Run{y, x, e});
                    x = e;
                }
            }
        }
    }
    FT_Set_Transform(f, nullptr, nullptr);
    return g;
}

/* The glyph of a character, loaded on first use. */
inline const Glyph &glyph_of(PLfont *font, int ch)
{
    const Glyph &g = font->glyphs[ch & 0xFF];
    return g.loaded ? g : glyph(font, ch);
}

} // namespace

PLobject *pl_font_header(PLfont *f)
{
    return &f->h;
}

void pl_font_free(PLfont *f)
{
    if (!f)
        return;
    if (f->face)
        FT_Done_Face(f->face);
    delete f;
}

PLfont *PLfont_create(const PLfontdesc *d)
{
    if (!d)
        return nullptr;
    PLfontdesc want = *d;
    want.face[sizeof want.face - 1] = 0;
    std::string file = want.face[0] == '/' ? std::string(want.face) : match_file(want.face, want.weight, want.italic);
    FT_Face f = open_face(file);
    if (!f) {
        file = dejavu_fallback(want.face, want.weight, want.italic);
        f = open_face(file);
        if (!f)
            return nullptr;
    }
    PLfont *font = new (std::nothrow) PLfont{};
    if (!font) {
        FT_Done_Face(f);
        return nullptr;
    }
    static unsigned long long serials = 0;
    font->serial = ++serials;
    font->d = want;
    font->file = file;
    font->face = f;
    if (!size_face(f, want, &font->xppem, &font->yppem, &font->tm, &font->ul_pos, &font->ul_thick)) {
        pl_font_free(font);
        return nullptr;
    }
    if (f->family_name)
        snprintf(font->d.face, sizeof font->d.face, "%s", f->family_name);
    font->synth_bold = want.weight >= 600 && !(f->style_flags & FT_STYLE_FLAG_BOLD);
    font->synth_italic = want.italic && !(f->style_flags & FT_STYLE_FLAG_ITALIC);
    font->plain = !font->d.escapement && !font->d.underline && !font->d.strikeout;
    return font;
}

void PLfont_delete(PLfont *f)
{
    if (!f || f->h.stock)
        return;
    if (f->h.selected > 0) {
        f->h.doomed = 1;
        return;
    }
    pl_font_free(f);
}

int PLfont_describe(const PLfont *f, PLfontdesc *out)
{
    if (!f || !out)
        return 0;
    *out = f->d;
    return 1;
}

unsigned long long PLfont_serial(const PLfont *f)
{
    return f ? f->serial : 0;
}

int PLfont_bold_or_italic(const PLfont *f)
{
    return f && (f->d.weight > 400 || f->d.italic) ? 1 : 0;
}

const char *PLfont_file(const PLfont *f)
{
    return f ? f->file.c_str() : "";
}

PLfont *PLstock_font(void)
{
    static PLfont *stock = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        PLfontdesc d{};
        d.height = 16;
        snprintf(d.face, sizeof d.face, "%sDejaVuSansMono.ttf", dejavu_dir);
        stock = PLfont_create(&d);
        if (!stock) {
            snprintf(d.face, sizeof d.face, "monospace");
            stock = PLfont_create(&d);
        }
        if (stock)
            stock->h.stock = 1;
    }
    return stock;
}

int PLfont_face_available(const char *face)
{
    if (!face || !*face || !fc_ready())
        return 0;
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)face);
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, (char *)nullptr);
    FcFontSet *fs = FcFontList(fc_config, pat, os);
    int n = fs ? fs->nfont : 0;
    if (fs)
        FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return n > 0;
}

int PLfont_enum_families(int (*fn)(const char *family, void *ctx), void *ctx)
{
    if (!fn || !fc_ready())
        return 0;
    FcPattern *pat = FcPatternCreate();
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, (char *)nullptr);
    FcFontSet *fs = FcFontList(fc_config, pat, os);
    std::vector<std::string> names;
    for (int i = 0; fs && i < fs->nfont; i++) {
        FcChar8 *fam = nullptr;
        if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            names.emplace_back((const char *)fam);
    }
    if (fs)
        FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string &a, const std::string &b) { return !strcasecmp(a.c_str(), b.c_str()); }),
                names.end());
    int calls = 0;
    for (const std::string &n : names) {
        calls++;
        if (fn(n.c_str(), ctx))
            break;
    }
    return calls;
}

int PLfont_enum_face(const char *face, int (*fn)(const PLfontdesc *d, const PLtextmetrics *m, void *ctx), void *ctx)
{
    if (!fn || !face)
        return 0;
    std::string file;
    if (face[0] == '/')
        file = face;
    else if (PLfont_face_available(face))
        file = match_file(face, 400, 0);
    else
        return 0;
    FT_Face f = open_face(file);
    if (!f)
        return 0;
    int calls = 0;
    for (int em = 6; em <= 48; em++) {
        PLfontdesc d{};
        d.height = -em;
        d.weight = 400;
        snprintf(d.face, sizeof d.face, "%s", f->family_name ? f->family_name : face);
        PLtextmetrics m;
        int xp, yp, up, ut;
        if (!size_face(f, d, &xp, &yp, &m, &up, &ut))
            continue;
        calls++;
        if (fn(&d, &m, ctx))
            break;
    }
    FT_Done_Face(f);
    return calls;
}

/* ---- Text on a context ------------------------------------------------- */

int PLdc_text_metrics(PLdc *dc, PLtextmetrics *out)
{
    if (!dc || !dc->font || !out)
        return 0;
    *out = dc->font->tm;
    return 1;
}

int PLdc_text_extent(PLdc *dc, const char *s, int n, int *cx, int *cy)
{
    int w = 0, h = 0;
    int ok = 0;
    if (dc && dc->font && s && n >= 0) {
        for (int i = 0; i < n; i++)
            w += glyph_of(dc->font, (uint8_t)s[i]).adv;
        h = dc->font->tm.height;
        ok = 1;
    }
    if (cx)
        *cx = w;
    if (cy)
        *cy = h;
    return ok;
}

int PLdc_char_widths(PLdc *dc, int first, int last, int *out)
{
    if (!dc || !dc->font || !out || first > last || first < 0 || last > 255)
        return 0;
    for (int c = first; c <= last; c++)
        out[c - first] = glyph(dc->font, c).adv;
    return 1;
}

int PLdc_char_abc(PLdc *dc, int ch, int *a, int *b, int *c)
{
    if (!dc || !dc->font || ch < 0 || ch > 255)
        return 0;
    const Glyph &g = glyph(dc->font, ch);
    if (a) *a = g.a;
    if (b) *b = g.b;
    if (c) *c = g.c;
    return 1;
}

namespace {

typedef uint32_t Four __attribute__((vector_size(16)));

/* n pixels from d take v: four at a time, the last four overlapping the
 * ones before when n is not a multiple of four; the short runs of glyph
 * rows one by one. */
inline void fill_pixels(uint32_t *d, int n, uint32_t v)
{
    if (n < 4) {
        if (n > 0)
            d[0] = v;
        if (n > 1)
            d[1] = v;
        if (n > 2)
            d[2] = v;
        return;
    }
    const Four w = Four{} + v;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(d + i, &w, sizeof w);
        std::memcpy(d + i + 4, &w, sizeof w);
    }
    if (i + 4 <= n) {
        std::memcpy(d + i, &w, sizeof w);
        i += 4;
    }
    if (i < n)
        std::memcpy(d + n - 4, &w, sizeof w);
}

/* rows rows of w >= 4 pixels from row on, stride pixels apart, take v:
 * each row as blocks of four, the last block overlapping the one before
 * when w is not a multiple of four. Rows of up to 32 pixels have their
 * blocks laid out once for all rows. */
template <int Blocks> void fill_rows_of(uint32_t *row, size_t stride, int rows, int w, const Four &four)
{
    for (int y = 0; y < rows; y++, row += stride) {
        for (int k = 0; k < Blocks; k++)
            std::memcpy(row + 4 * k, &four, sizeof four);
        std::memcpy(row + w - 4, &four, sizeof four);
    }
}

void fill_rows(uint32_t *row, size_t stride, int rows, int w, uint32_t v)
{
    /* Rows of eight or more in stores of eight where the processor has
     * them: the same pixels. */
    if (w >= 8 && pl_wide_stores) {
        pl_store_rows_wide(row, stride, rows, w, v);
        return;
    }
    const Four four = Four{} + v;
    switch ((w - 1) / 4) {
    case 0: fill_rows_of<0>(row, stride, rows, w, four); return;
    case 1: fill_rows_of<1>(row, stride, rows, w, four); return;
    case 2: fill_rows_of<2>(row, stride, rows, w, four); return;
    case 3: fill_rows_of<3>(row, stride, rows, w, four); return;
    case 4: fill_rows_of<4>(row, stride, rows, w, four); return;
    case 5: fill_rows_of<5>(row, stride, rows, w, four); return;
    case 6: fill_rows_of<6>(row, stride, rows, w, four); return;
    case 7: fill_rows_of<7>(row, stride, rows, w, four); return;
    default: break;
    }
    for (int y = 0; y < rows; y++, row += stride) {
        uint32_t *d = row, *last = row + w - 4;
        for (; d < last; d += 4)
            std::memcpy(d, &four, sizeof four);
        std::memcpy(last, &four, sizeof four);
    }
}

/* Grows the rectangle u by the non-empty rectangle (l, t, r, b). */
inline void grow(PLrect &u, int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    if (u.right <= u.left) {
        u = PLrect{l, t, r, b};
        return;
    }
    u.left = std::min(u.left, l);
    u.top = std::min(u.top, t);
    u.right = std::max(u.right, r);
    u.bottom = std::max(u.bottom, b);
}

/* The layout of n bytes of text in the font for rows stride pixels apart,
 * made when it is not among the ones kept; null for a text too long to
 * keep. */
const TextLayout *text_layout(PLfont *font, const char *s, int n, int stride)
{
    if (n > TextLayout::kMaxBytes || stride <= 0)
        return nullptr;
    auto matches = [&](const TextLayout &l) {
        return l.n == n && l.stride == stride && std::memcmp(l.s, s, (size_t)n) == 0;
    };
    if (matches(font->layouts[font->layout_last]))
        return &font->layouts[font->layout_last];
    for (int i = 0; i < kTextLayouts; i++)
        if (matches(font->layouts[i])) {
            font->layout_last = i;
            return &font->layouts[i];
        }
    int slot = font->layout_next;
    font->layout_next = (slot + 1) % kTextLayouts;
    TextLayout &l = font->layouts[slot];
    l.n = n;
    std::memcpy(l.s, s, (size_t)n);
    l.stride = stride;
    l.offsets.clear();
    l.ink = false;
    l.in_cell = true;
    const PLtextmetrics &tm = font->tm;
    int cx = 0;
    for (int i = 0; i < n; i++)
        cx += glyph_of(font, (uint8_t)s[i]).adv;
    l.cx = cx;
    /* The glyphs where the drawing puts them, relative to the reference
     * point: the pen from 0 by whole-pixel advances. */
    int64_t pen = 0;
    for (int i = 0; i < n; i++) {
        const Glyph &g = glyph_of(font, (uint8_t)s[i]);
        const int64_t gx = pen + g.left, gy = -(int64_t)g.top;
        pen += g.radv.x / 64;
        if (g.h <= 0 || g.w <= 0)
            continue;
        const int64_t r = gx + g.w, b = gy + g.h;
        if (!l.ink) {
            l.left = (int)gx, l.top = (int)gy, l.right = (int)r, l.bottom = (int)b;
            l.ink = true;
        } else {
            l.left = (int)std::min<int64_t>(l.left, gx);
            l.top = (int)std::min<int64_t>(l.top, gy);
            l.right = (int)std::max<int64_t>(l.right, r);
            l.bottom = (int)std::max<int64_t>(l.bottom, b);
        }
        if (gx < 0 || gy < -tm.ascent || r > cx || b > tm.descent)
            l.in_cell = false;
    }
    /* Offsets from the reference point's pixel, rows stride pixels apart. */
    const int64_t reach = l.ink ? (int64_t)(std::max(std::abs(l.top), std::abs(l.bottom)) + 1) * stride +
                                      std::max(std::abs(l.left), std::abs(l.right))
                                : 0;
    l.usable = reach < INT32_MAX;
    if (l.usable && l.ink && l.in_cell) {
        pen = 0;
        for (int i = 0; i < n; i++) {
            const Glyph &g = glyph_of(font, (uint8_t)s[i]);
            const int64_t gx = pen + g.left, gy = -(int64_t)g.top;
            pen += g.radv.x / 64;
            if (g.h <= 0 || g.w <= 0)
                continue;
            for (const Glyph::Run &run : g.runs)
                for (int x = run.x0; x < run.x1; x++)
                    l.offsets.push_back((int32_t)((gy + run.y) * stride + gx + x));
        }
    }
    l.again = l.usable && l.ink && l.in_cell && l.cx > 0;
    font->layout_last = slot;
    return &l;
}

/* Text along the x axis, the reference point at (ox, oy) on the baseline:
 * the background cell goes straight into the rows of the surface, and each
 * glyph's ink too (from its kept offsets when the glyph lies wholly within
 * the bounds, from its runs when it is cut), all in whole pixels. Ink of
 * the background's colour inside the cell just drawn is left out. What it
 * draws, and the change note, are those of the general way below (a
 * background quad with the edges of its sides at pixel boundaries; glyphs
 * at whole-pixel pen positions). On a surface that is no window's
 * framebuffer the change note is a plain union, so the notes of the text
 * are made into one. */
void text_out_level(PLdc *dc, const PLrect &b, int64_t ox, int64_t oy, const char *s, int n, int cx,
                    const TextLayout *layout)
{
    PLfont *font = dc->font;
    const PLtextmetrics &tm = font->tm;
    PLsurface *sf = dc->surface;
    const bool merge = sf->window == nullptr;
    PLrect note{0, 0, 0, 0};
    /* The background cell as noted: a glyph's note inside it adds nothing
     * (the change note and a window's parts already hold it). */
    PLrect cell{0, 0, 0, 0};
    uint32_t cell_pixel = 0;
    auto dirty = [&](int l, int t, int r, int bt) {
        if (l >= cell.left && t >= cell.top && r <= cell.right && bt <= cell.bottom)
            return;
        if (merge)
            grow(note, l, t, r, bt);
        else
            pl_dirty(sf, l, t, r, bt);
    };
    const size_t stride = (size_t)sf->stride;
    if (dc->bk_mode == PL_OPAQUE && cx > 0) {
        const uint32_t back = pl_resolve(dc, dc->bk_color);
        if (sf->bits != 1) {
            /* The rows whose centres lie inside the cell, the columns from
             * the left side to the right one, within the bounds. */
            const int64_t l = std::max<int64_t>(ox, b.left), r = std::min<int64_t>(ox + cx, b.right);
            const int64_t t = std::max<int64_t>(oy - tm.ascent, b.top);
            const int64_t bt = std::min<int64_t>(oy + tm.descent, b.bottom);
            if (r > l && bt > t) {
                const uint32_t v = back & 0xFFFFFFu;
                uint32_t *row = sf->pixels + (size_t)t * stride + (size_t)l;
                const int w = (int)(r - l);
                if (w >= 4) {
                    fill_rows(row, stride, (int)(bt - t), w, v);
                } else {
                    for (int64_t y = t; y < bt; y++, row += stride)
                        fill_pixels(row, w, v);
                }
                dirty((int)l, (int)t, (int)r, (int)bt);
                cell = PLrect{(int)l, (int)t, (int)r, (int)bt};
                cell_pixel = v;
            }
        } else {
            double xs[4] = {(double)ox, (double)ox + cx, (double)ox + cx, (double)ox};
            double ys[4] = {(double)oy - tm.ascent, (double)oy - tm.ascent, (double)oy + tm.descent,
                            (double)oy + tm.descent};
            pl_fill_quad(dc, xs, ys, back);
        }
    }
    const uint32_t ink = pl_resolve(dc, dc->text_color);
    const bool same = cell.right > cell.left && ink == cell_pixel;
    /* A laid-out text whose glyphs lie inside the cell just drawn and within
     * the bounds: its ink goes in from the one list of offsets, and the
     * cell's note holds the glyphs' ones (as glyph by glyph below). */
    if (layout && layout->usable &&
        (!layout->ink ||
         (layout->in_cell && cell.right > cell.left && ox + layout->left >= b.left && oy + layout->top >= b.top &&
          ox + layout->right <= b.right && oy + layout->bottom <= b.bottom))) {
        if (layout->ink && !same) {
            uint32_t *px = sf->pixels;
            const int64_t base = oy * (int64_t)stride + ox;
            for (int32_t off : layout->offsets)
                px[(size_t)(base + off)] = ink;
        }
        if (merge && note.right > note.left)
            pl_dirty(sf, note.left, note.top, note.right, note.bottom);
        return;
    }
    int64_t pen = ox;
    for (int i = 0; i < n; i++) {
        glyph_of(font, (uint8_t)s[i]);
        Glyph &g = font->glyphs[(uint8_t)s[i]];
        const int64_t gx = pen + g.left, gy = oy - g.top;
        /* Along the x axis the advance is whole pixels (none for a glyph
         * that could not be rendered). */
        pen += g.radv.x / 64;
        if (g.h <= 0 || g.w <= 0)
            continue;
        const int64_t l = std::max<int64_t>(gx, b.left), t = std::max<int64_t>(gy, b.top);
        const int64_t r = std::min<int64_t>(gx + g.w, b.right), bt = std::min<int64_t>(gy + g.h, b.bottom);
        if (r <= l || bt <= t)
            continue;
        /* Ink of the background's colour inside the background drawn
         * leaves every pixel as it is. */
        if (same && l >= cell.left && t >= cell.top && r <= cell.right && bt <= cell.bottom)
            continue;
        if (l == gx && t == gy && r == gx + g.w && bt == gy + g.h && (int64_t)g.h * (int64_t)stride < INT32_MAX) {
            /* Wholly inside: every ink pixel as it is. */
            uint32_t *origin = sf->pixels + (size_t)gy * stride + (size_t)gx;
            for (int32_t off : ink_offsets(g, (int)stride))
                origin[off] = ink;
            dirty((int)gx, (int)gy, (int)(gx + g.w), (int)(gy + g.h));
            continue;
        }
        for (const Glyph::Run &run : g.runs) {
            const int64_t yy = gy + run.y;
            if (yy < b.top || yy >= b.bottom)
                continue;
            const int64_t x0 = std::max<int64_t>(gx + run.x0, b.left), x1 = std::min<int64_t>(gx + run.x1, b.right);
            if (x1 > x0)
                fill_pixels(sf->pixels + (size_t)yy * stride + (size_t)x0, (int)(x1 - x0), ink);
        }
        dirty((int)l, (int)t, (int)r, (int)bt);
    }
    if (merge && note.right > note.left)
        pl_dirty(sf, note.left, note.top, note.right, note.bottom);
}

/* The text laid out last in the font drawn again along the x axis on its
 * background cell, its glyphs inside the cell and within the bounds: the
 * cell's rows, the ink from the layout's offsets and one change note for
 * the cell, as text_out_level draws and notes them, without the look for
 * the layout among the others or the glyph by glyph way. False, with
 * nothing drawn, for any other text. */
inline bool text_out_again(PLdc *dc, int x, int y, const char *s, int n)
{
    PLfont *const font = dc->font;
    PLsurface *const sf = dc->surface;
    if (!font->plain || sf->bits == 1 || dc->bk_mode != PL_OPAQUE || n > TextLayout::kMaxBytes)
        return false;
    const TextLayout &l = font->layouts[font->layout_last];
    if (l.n != n || l.stride != sf->stride || !l.again || pl_reference_paths())
        return false;
    /* The few bytes compared in place (no library call for two letters). */
    for (int i = 0; i < n; i++)
        if (l.s[i] != s[i])
            return false;
    PLrect b;
    if (!pl_dc_bounds(dc, &b))
        return false;
    const PLtextmetrics &tm = font->tm;
    const int h = dc->text_align & 6, v = dc->text_align & 24, cx = l.cx;
    const int64_t ox = x + (int64_t)(h == PL_TA_RIGHT ? -cx : h == PL_TA_CENTER ? -(cx / 2) : 0);
    const int64_t oy = y + (int64_t)(v == PL_TA_BASELINE ? 0 : v == PL_TA_BOTTOM ? -tm.descent : tm.ascent);
    const int64_t cl = std::max<int64_t>(ox, b.left), cr = std::min<int64_t>(ox + cx, b.right);
    const int64_t ct = std::max<int64_t>(oy - tm.ascent, b.top), cb = std::min<int64_t>(oy + tm.descent, b.bottom);
    if (cr <= cl || cb <= ct || ox + l.left < b.left || oy + l.top < b.top || ox + l.right > b.right ||
        oy + l.bottom > b.bottom)
        return false;
    const size_t stride = (size_t)sf->stride;
    /* The colours resolved as pl_resolve does on a colour surface. */
    auto resolve = [dc](PLcolor c) __attribute__((always_inline)) {
        return (c >> 24) != 1 ? PL_PIXEL_OF(c) : pl_resolve_full(dc, c);
    };
    const uint32_t back = resolve(dc->bk_color) & 0xFFFFFFu;
    uint32_t *row = sf->pixels + (size_t)ct * stride + (size_t)cl;
    const int w = (int)(cr - cl);
    if (w >= 4) {
        fill_rows(row, stride, (int)(cb - ct), w, back);
    } else {
        for (int64_t yy = ct; yy < cb; yy++, row += stride)
            fill_pixels(row, w, back);
    }
    /* Ink of the background's colour leaves the cell as it is. */
    const uint32_t ink = resolve(dc->text_color);
    if (ink != back) {
        /* Four pixels a step, the last few one by one. */
        uint32_t *const px = sf->pixels + oy * (int64_t)stride + ox;
        const int32_t *o = l.offsets.data(), *const end = o + l.offsets.size();
        for (; end - o >= 4; o += 4) {
            px[o[0]] = ink;
            px[o[1]] = ink;
            px[o[2]] = ink;
            px[o[3]] = ink;
        }
        for (; o < end; o++)
            px[*o] = ink;
    }
    pl_dirty(sf, (int)cl, (int)ct, (int)cr, (int)cb);
    return true;
}

} // namespace

int PLdc_text_out(PLdc *dc, int x, int y, const char *s, int n)
{
    if (!dc || !dc->surface || !dc->font || !s || n < 0)
        return 0;
    if (text_out_again(dc, x, y, s, n))
        return 1;
    PLfont *font = dc->font;
    const PLtextmetrics &tm = font->tm;
    int h = dc->text_align & 6, v = dc->text_align & 24;
    if (!font->d.escapement && !font->d.underline && !font->d.strikeout && !pl_reference_paths()) {
        const TextLayout *layout = dc->surface->bits != 1 ? text_layout(font, s, n, dc->surface->stride) : nullptr;
        int cx = 0;
        if (layout) {
            cx = layout->cx;
        } else {
            for (int i = 0; i < n; i++)
                cx += glyph_of(font, (uint8_t)s[i]).adv;
        }
        PLrect b;
        if (!pl_dc_bounds(dc, &b))
            return 1;
        int64_t along = h == PL_TA_RIGHT ? -cx : h == PL_TA_CENTER ? -(cx / 2) : 0;
        int64_t down = v == PL_TA_BASELINE ? 0 : v == PL_TA_BOTTOM ? -tm.descent : tm.ascent;
        text_out_level(dc, b, x + along, y + down, s, n, cx, layout);
        return 1;
    }
    int cx = 0;
    for (int i = 0; i < n; i++)
        cx += glyph_of(font, (uint8_t)s[i]).adv;
    double rad = font->d.escapement / 10.0 * M_PI / 180.0;
    double ux = std::cos(rad), uy = -std::sin(rad);  /* along the baseline, screen y down */
    double vx = std::sin(rad), vy = std::cos(rad);   /* down across it */
    if (!font->d.escapement) {
        ux = 1, uy = 0, vx = 0, vy = 1;
    }
    double along = h == PL_TA_RIGHT ? -cx : h == PL_TA_CENTER ? -(cx / 2) : 0;
    double down = v == PL_TA_BASELINE ? 0 : v == PL_TA_BOTTOM ? -tm.descent : tm.ascent;
    double ox = x + along * ux + down * vx, oy = y + along * uy + down * vy;
    PLrect b;
    if (!pl_dc_bounds(dc, &b))
        return 1;
    PLsurface *sf = dc->surface;
    auto quad = [&](double a0, double a1, double d0, double d1, uint32_t pixel) {
        double xs[4] = {ox + a0 * ux + d0 * vx, ox + a1 * ux + d0 * vx, ox + a1 * ux + d1 * vx, ox + a0 * ux + d1 * vx};
        double ys[4] = {oy + a0 * uy + d0 * vy, oy + a1 * uy + d0 * vy, oy + a1 * uy + d1 * vy, oy + a0 * uy + d1 * vy};
        pl_fill_quad(dc, xs, ys, pixel);
    };
    if (dc->bk_mode == PL_OPAQUE && cx > 0)
        quad(0, cx, -tm.ascent, tm.descent, pl_resolve(dc, dc->bk_color));
    uint32_t ink = pl_resolve(dc, dc->text_color);
    double px = ox, py = oy;
    for (int i = 0; i < n; i++) {
        const Glyph &g = glyph(font, (uint8_t)s[i]);
        int gx = (int)std::lround(px) + g.left, gy = (int)std::lround(py) - g.top;
        if (!pl_reference_paths()) {
            for (const Glyph::Run &run : g.runs) {
                int yy = gy + run.y;
                if (yy < b.top || yy >= b.bottom)
                    continue;
                int x0 = std::max(gx + run.x0, b.left), x1 = std::min(gx + run.x1, b.right);
                uint32_t *row = sf->pixels + (size_t)yy * sf->stride;
                for (int xx = x0; xx < x1; xx++)
                    row[xx] = ink;
            }
        }
        for (int j = 0; pl_reference_paths() && j < g.h; j++) {
            int yy = gy + j;
            if (yy < b.top || yy >= b.bottom)
                continue;
            uint32_t *row = sf->pixels + (size_t)yy * sf->stride;
            for (int k = 0; k < g.w; k++) {
                int xx = gx + k;
                if (xx >= b.left && xx < b.right && g.bits[(size_t)j * g.w + k])
                    row[xx] = ink;
            }
        }
        if (g.h > 0 && g.w > 0)
            pl_dirty(sf, std::max(gx, b.left), std::max(gy, b.top), std::min(gx + g.w, b.right),
                     std::min(gy + g.h, b.bottom));
        px += g.radv.x / 64.0;
        py -= g.radv.y / 64.0;
    }
    if (font->d.underline && cx > 0)
        quad(0, cx, font->ul_pos, font->ul_pos + font->ul_thick, ink);
    if (font->d.strikeout && cx > 0) {
        int so = -(int)std::lround(font->yppem * 0.3);
        quad(0, cx, so, so + font->ul_thick, ink);
    }
    return 1;
}
