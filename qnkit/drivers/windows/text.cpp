/* Hardware fonts and text of the window driver: the table of up to four
 * fixed-pitch fonts built once per process (from the settings file, else
 * from the installed monospace faces), choosing a font by character size,
 * text at the current point in copy or XOR mode, measuring, and installing
 * a caller's font in a slot. */
#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qn_error.h"
#include "qn_grdevtext.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

struct Found {
    int width;
    PLfontdesc desc;
    PLtextmetrics metrics;
    bool hit;
};

int take_width(const PLfontdesc *d, const PLtextmetrics *m, void *ctx) {
    auto f = static_cast<Found *>(ctx);
    if (m->fixed_pitch && m->max_char_width == f->width) {
        f->desc = *d;
        f->metrics = *m;
        f->hit = true;
        return 1;
    }
    return 0;
}

int collect_family(const char *family, void *ctx) {
    static_cast<std::vector<std::string> *>(ctx)->emplace_back(family);
    return 0;
}

// The fonts of the system: for the widths 6, 8, 10 and 12, the first
// fixed-pitch font of that maximum character width, faces in order.
void load_system_fonts(DDw_device *dev) {
    DDwFontTable &ft = DDw_device_default.fonts;
    std::vector<std::string> faces;
    PLfont_enum_families(collect_family, &faces);
    static const int kWidths[] = {6, 8, 10, 12};
    for (int width : kWidths) {
        for (const std::string &face : faces) {
            if (ft.count >= kDDwFontSlots)
                return;
            Found f{};
            f.width = width;
            PLfont_enum_face(face.c_str(), take_width, &f);
            if (!f.hit)
                continue;
            PLfont *font = PLfont_create(&f.desc);
            if (font == nullptr)
                continue;
            int s = ft.count++;
            std::snprintf(ft.face[s], sizeof ft.face[s], "%s", face.c_str());
            ft.font[s] = font;
            ft.width[s] = f.metrics.max_char_width;
            ft.height[s] = f.metrics.height;
            dev->logfont[s] = f.desc;
            dev->font_owned[s] = 1;
            break;
        }
    }
}

inline PLdc *text_dc(DDw_device *dev) {
    PLdc *dc = DDwAcquireDC(dev);
    if (dc != nullptr && dev->adopted && !dev->backing && !dev->printing && dev->font != nullptr)
        PLdc_select_font(dc, dev->font);
    return dc;
}

// The sizes of short texts measured lately, under the number of the font
// they were measured in: a font never changes once made, so the same text
// in the same font has the same size (the same text measured for every
// drawing of it, and the blank measured with it, are not measured again).
// A text of up to eight bytes is its key, the bytes packed into one word
// (no byte of a text is 0, so the word tells the length too).
struct Measured {
    unsigned long long font = 0;  // 0: an empty entry
    uint64_t text = 0;
    int cx = 0, cy = 0;
};
constexpr int kMeasured = 8;
Measured measured[kMeasured];
int measured_next = 0;
int measured_last = 0;
// The entry found or made before the last one (a text is often measured
// with its blank, the two in turn).
int measured_prev = 0;

// Makes entry i the one found last.
inline void measured_found(int i) {
    if (i != measured_last) {
        measured_prev = measured_last;
        measured_last = i;
    }
}

// The extent of n bytes of text in the context's font, widened for a bold
// or italic font by the overhang of its first and last characters.
int text_extent(PLdc *dc, const char *s, int n, int *cx, int *cy) {
    int ok = PLdc_text_extent(dc, s, n, cx, cy);
    if (ok && n > 0 && PLfont_bold_or_italic(PLdc_font(dc))) {
        int a0, b0, c0;
        if (PLdc_char_abc(dc, static_cast<uint8_t>(s[0]), &a0, &b0, &c0) && a0 < 0)
            *cx += -a0;
        if (PLdc_char_abc(dc, static_cast<uint8_t>(s[n - 1]), &a0, &b0, &c0) && c0 < 0)
            *cx += -c0;
    }
    return ok;
}

// The size kept for the zero-terminated text s in the font of number
// font: the size measured last is looked at first, in line, then the one
// before it, then the others. False when it is not kept (the text too long,
// no font); n and key are then the length of s up to 8 and its bytes.
inline bool kept_extent(unsigned long long font, const char *s, int *n, uint64_t *key, int *cx, int *cy) {
    uint64_t k = 0;
    int len = 0;
    for (; len < 8 && s[len] != 0; len++)
        k |= static_cast<uint64_t>(static_cast<uint8_t>(s[len])) << (8 * len);
    *n = len;
    *key = k;
    if (font == 0 || s[len] != 0)
        return false;
    const Measured &last = measured[measured_last];
    if (last.font == font && last.text == k) {
        *cx = last.cx;
        *cy = last.cy;
        return true;
    }
    const Measured &prev = measured[measured_prev];
    if (prev.font == font && prev.text == k) {
        std::swap(measured_last, measured_prev);
        *cx = prev.cx;
        *cy = prev.cy;
        return true;
    }
    for (int i = 0; i < kMeasured; i++) {
        const Measured &m = measured[i];
        if (m.font == font && m.text == k) {
            measured_found(i);
            *cx = m.cx;
            *cy = m.cy;
            return true;
        }
    }
    return false;
}

// The text measured in the context's font (and kept when it is short and
// the font has a number), past kept_extent's n and key.
[[gnu::noinline]] int measure_new(PLdc *dc, const char *s, int n, uint64_t key, unsigned long long font, int *cx,
                                  int *cy) {
    if (font == 0 || s[n] != 0) {
        if (s[n] != 0)
            n += static_cast<int>(std::strlen(s + n));
        return text_extent(dc, s, n, cx, cy);
    }
    int ok = text_extent(dc, s, n, cx, cy);
    if (ok) {
        Measured &m = measured[measured_next];
        measured_found(measured_next);
        measured_next = (measured_next + 1) % kMeasured;
        m.font = font;
        m.text = key;
        m.cx = *cx;
        m.cy = *cy;
    }
    return ok;
}

// The extent of the zero-terminated text s in the context's font, taken
// from the sizes kept when it is short and was measured in the font before.
inline int measured_extent(PLdc *dc, const char *s, int *cx, int *cy) {
    const unsigned long long font = PLfont_serial(PLdc_font(dc));
    int n;
    uint64_t key;
    if (kept_extent(font, s, &n, &key, cx, cy))
        return 1;
    return measure_new(dc, s, n, key, font, cx, cy);
}

}  // namespace

void DDwLoadFonts(DDw_device *dev) {
    DDwFontTable &ft = DDw_device_default.fonts;
    std::memset(&ft, 0, sizeof ft);
    if (DDwReadIniFonts(dev, DDwIniPath()) == 0) {
        for (int s = 0; s < kDDwFontSlots; s++)
            if (ft.font[s] != nullptr)
                PLfont_delete(ft.font[s]);
        std::memset(&ft, 0, sizeof ft);
        load_system_fonts(dev);
    }
}

namespace {

// The selection of a font the kept context holds already (the same size
// chosen again, as text does for each line it measures and draws):
// selecting it once more would change nothing, so only the device's record
// of it is set. False, with nothing done, in every other case.
inline bool select_held(DDw_device *dev, int index, PLfont *font) {
    bool perOperation = dev->adopted && !dev->backing && !dev->printing;
    if (dev->printing || perOperation || (dev->backing && dev->has_clip) || dev->dc == nullptr ||
        PLdc_font(dev->dc) != font)
        return false;
    dev->font = font;
    DDw_device_default.tmpl_font = font;
    dev->font_index = index;
    return true;
}

// The font of a device that fetches the window's context per operation,
// held by that context while it is lent to the device: the window is
// there, and the next text operation, which selects the device's font,
// finds it selected already.
inline bool lent_holds(const DDw_device *dev, const PLfont *font) {
    return DDwPerOperationDC(dev) && dev->lent_dc != nullptr && PLdc_lent_font(dev->lent_dc, dev) == font;
}

// The selection of a font that the context lent to a device fetching it
// per operation holds already: only the device's record is set (as for
// any selection on such a device), and text is measured in the font until
// the next operation. False, with nothing done, in every other case.
inline bool select_lent(DDw_device *dev, int index, PLfont *font) {
    if (!lent_holds(dev, font))
        return false;
    dev->font = font;
    DDw_device_default.tmpl_font = font;
    dev->font_index = index;
    return true;
}

// The rest of DDwSelectChSize: a font to select into a context, or the
// printer's own.
[[gnu::noinline]] void select_font(DDw_device *dev, int index, PLfont *font);

// The slot of character size (w, h) and its font, or false when the device
// has no fonts or the slot none.
inline bool size_slot(const DDw_device *dev, int w, int h, int *index, PLfont **font) {
    if (dev == nullptr || dev->fonts.count < 1)
        return false;  // no fonts at all: there is no slot to choose
    *index = std::clamp(std::max(w, h) - 1, 0, dev->fonts.count - 1);
    *font = dev->fonts.font[*index];
    return *font != nullptr;
}

}  // namespace

void DDwSelectChSize(DDw_device *dev, int w, int h) {
    int index;
    PLfont *font;
    if (!size_slot(dev, w, h, &index, &font) || select_held(dev, index, font))
        return;
    select_font(dev, index, font);
}

namespace {

void select_font(DDw_device *dev, int index, PLfont *font) {
    bool perOperation = dev->adopted && !dev->backing && !dev->printing;
    if (dev->printing) {
        // The printer gets a font of its own, made from the slot's
        // description as printing prepared it; the printer font made
        // before goes.
        PLfont *made = dev->dc != nullptr ? PLfont_create(&dev->logfont[index]) : nullptr;
        if (made != nullptr) {
            PLdc_select_font(dev->dc, made);
            if (dev->print_font != nullptr)
                PLfont_delete(dev->print_font);
            dev->print_font = made;
        }
    } else if (!perOperation) {
        PLdc *dc = DDwAcquireDC(dev);
        if (dc == nullptr) {
            char text[64];
            std::snprintf(text, sizeof text, "Can't use font%d, errno=%d", index + 1, 0);
            VEdspmsg(text);
            return;
        }
        PLdc_select_font(dc, font);
        DDwReleaseDC(dev, dc);
    }
    dev->font = font;
    DDw_device_default.tmpl_font = font;
    dev->font_index = index;
}

}  // namespace

void DDwInstallFontSlot(DDw_device *dev, int slot, PLfont *font) {
    if (slot < 0 || slot >= kDDwFontSlots || font == nullptr)
        return;
    dev->fonts.font[slot] = font;
    dev->font_owned[slot] = 1;
}

void DDwSetFontSlot(int slot, PLfont *font) {
    DDw_device *dev = DDw_current;
    if (dev == nullptr || slot < 0 || slot >= kDDwFontSlots || font == nullptr)
        return;
    PLfont *old = dev->fonts.font[slot];
    bool shared = old != nullptr && DDwIsFontShared(dev, old);
    if (slot == dev->font_index) {
        PLdc *dc = DDwAcquireDC(dev);
        if (dc != nullptr)
            PLdc_select_font(dc, font);
        DDwReleaseDC(dev, dc);
        dev->font = font;
    }
    if (old != nullptr && !shared && old != font && dev->font_owned[slot])
        PLfont_delete(old);
    dev->fonts.font[slot] = font;
    dev->font_owned[slot] = 1;
}

void DDwRotatedTextBox(const DDw_device *dev, int cx, int cy, const float *angle, double box[4]) {
    const float x = static_cast<float>(dev->cur_x), y = static_cast<float>(dev->cur_y);
    const float a = (angle != nullptr ? *angle : 0.0f) * 0.017453292f;
    const float ca = std::cos(a), sa = std::sin(a);
    // Rotation about (x, y): translate, rotate by rows (cos, sin), (-sin, cos), translate back.
    auto rotate = [&](float px, float py, double out[2]) {
        float dx = px - x, dy = py - y;
        out[0] = std::trunc(ca * dx - sa * dy + x);
        out[1] = std::trunc(sa * dx + ca * dy + y);
    };
    double c[3][2];
    rotate(x, y + cy, c[0]);
    rotate(x + cx, y + cy, c[1]);
    rotate(x + cx, y, c[2]);
    box[0] = box[2] = dev->cur_x;
    box[1] = box[3] = dev->cur_y;
    for (auto &p : c) {
        box[0] = std::min(box[0], p[0]);
        box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]);
        box[3] = std::max(box[3], p[1]);
    }
}

int DDwXorText(DDw_device *dev, PLdc *dc, const char *s, int length, const float *angle) {
    int cx = 0, cy = 0;
    if (!PLdc_text_extent(dc, s, length, &cx, &cy) || cx < 1 || cy < 1)
        return 0;
    PLdc *mem = PLdc_create_memory();
    int ok = 0;
    if (angle == nullptr || *angle == 0.0f) {
        PLsurface *bm = PLsurface_create(cx, cy, 32);
        PLsurface *old = PLdc_select_surface(mem, bm);
        if (dev->selected != nullptr)
            PLdc_select_palette(mem, dev->selected, 0);
        PLdc_select_font(mem, PLdc_font(dc));
        PLdc_set_bk_mode(mem, PL_TRANSPARENT);
        PLdc_set_text_color(mem, dev->fore);
        PLdc_set_text_align(mem, PL_TA_LEFT | PL_TA_TOP);
        PLdc_text_out(mem, 0, 0, s, length);
        ok = PLdc_bitblt(dc, DDwX(dev->cur_x), static_cast<int>(dev->dheight - dev->cur_y - cy), cx, cy, mem, 0, 0,
                         PL_ROP_SRCINVERT);
        PLdc_select_surface(mem, old);
        PLsurface_delete(bm);
    } else {
        double box[4];
        DDwRotatedTextBox(dev, cx, cy, angle, box);
        int w = static_cast<int>(std::fabs(box[2] - box[0]));
        int h = static_cast<int>(std::fabs(box[3] - box[1]));
        PLsurface *bm = PLsurface_create(w + 1, h + 1, 1);
        PLsurface *old = PLdc_select_surface(mem, bm);
        PLdc_select_font(mem, PLdc_font(dc));
        PLdc_set_bk_mode(mem, PL_TRANSPARENT);
        PLdc_set_text_color(mem, PL_RGB(255, 255, 255));
        PLdc_set_text_align(mem, PL_TA_LEFT | PL_TA_BASELINE);
        PLdc_text_out(mem, static_cast<int>(dev->cur_x - box[0]), h - std::abs(static_cast<int>(box[1] - dev->cur_y)), s,
                      length);
        // White glyph pixels become white in the target and invert it;
        // black ones become black and leave it.
        PLcolor text = PLdc_set_text_color(dc, PL_RGB(0, 0, 0));
        PLcolor back = PLdc_set_bk_color(dc, PL_RGB(255, 255, 255));
        ok = PLdc_bitblt(dc, static_cast<int>(box[0]), static_cast<int>(dev->dheight - box[1]) - h, w + 1, h + 1, mem, 0,
                         0, PL_ROP_SRCINVERT);
        PLdc_set_text_color(dc, text);
        PLdc_set_bk_color(dc, back);
        PLdc_select_surface(mem, old);
        PLsurface_delete(bm);
    }
    PLdc_delete(mem);
    return ok;
}

DDW_OP(DDch_size) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    int index;
    PLfont *font;
    if (size_slot(dev, static_cast<int>(a), static_cast<int>(b), &index, &font)) {
        // Held already: the kept context holds the font and text is
        // measured in it until the next operation, so its number is given
        // to the front end (a size measured in that number stays right).
        if (select_held(dev, index, font) || select_lent(dev, index, font))
            GRch_size_font = PLfont_serial(font);
        else
            select_font(dev, index, font);
    }
    return 1;
}

DDW_OP(DDg_ch_size) {
    (void)c, (void)d;
    if (DDw_current == nullptr)
        return 0;
    if (auto w = reinterpret_cast<int *>(a))
        *w = DDw_current->font_index;
    if (auto h = reinterpret_cast<int *>(b))
        *h = DDw_current->font_index;
    return 1;
}

DDW_OP(DDtext) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto s = reinterpret_cast<const char *>(a);
    if (dev == nullptr || s == nullptr)
        return 0;
    PLdc *dc = text_dc(dev);
    if (dc == nullptr)
        return 0;
    int n = static_cast<int>(std::strlen(s));
    PLdc_set_bk_color(dc, dev->back);
    PLdc_set_text_align(dc, PL_TA_LEFT | PL_TA_BASELINE);
    PLdc_set_text_color(dc, dev->fore);
    int mode = dev->printing ? PLdc_set_bk_mode(dc, PL_TRANSPARENT) : 0;
    int ok;
    if (dev->draw_mode != 1)
        ok = PLdc_text_out(dc, DDwX(dev->cur_x), static_cast<int>(dev->dheight - dev->cur_y + 1), s, n);
    else
        ok = DDwXorText(dev, dc, s, n, nullptr);
    if (dev->printing)
        PLdc_set_bk_mode(dc, mode);
    if (dev->backing) {
        int cx = 0, cy = 0;
        PLdc_text_extent(dc, s, n, &cx, &cy);
        DDwTag(dev, dev->cur_x, dev->cur_y, dev->cur_x + cx, dev->cur_y + cy);
    }
    DDwReleaseDC(dev, dc);
    return ok;
}

// Text extent in the current font; the out words are the graphics layer's
// doubles.
DDW_OP(DDtextsize) {
    (void)d;
    DDw_device *dev = DDw_current;
    auto s = reinterpret_cast<const char *>(a);
    auto w = reinterpret_cast<double *>(b);
    auto h = reinterpret_cast<double *>(c);
    int cx = 0, cy = 0, ok = 0;
    int n;
    uint64_t key;
    // The context lent to the device holds the device's font already: a
    // text of a size kept in that font is not measured through the context
    // (taking it and giving it back would leave everything as it is), as
    // its size is the font's own.
    if (dev != nullptr && s != nullptr && dev->font != nullptr && lent_holds(dev, dev->font) &&
        kept_extent(PLfont_serial(dev->font), s, &n, &key, &cx, &cy)) {
        ok = 1;
    } else if (PLdc *dc = dev != nullptr && s != nullptr ? text_dc(dev) : nullptr) {
        ok = measured_extent(dc, s, &cx, &cy);
        DDwReleaseDC(dev, dc);
    }
    if (!ok)
        cx = cy = 0;
    if (w != nullptr)
        *w = cx;
    if (h != nullptr)
        *h = cy;
    return ok;
}

const DDwSlot DDwtext_table[] = {
    {GR_OP_TEXT, DDtext},          // 23 text
    {GR_OP_TEXTSIZE, DDtextsize},  // 24 textsize
    {GR_OP_CH_SIZE, DDch_size},    // 26 ch_size
    {GR_OP_FONT, DDfont},          // 25 font
    {GR_OP_G_CH_SIZE, DDg_ch_size},// 80 g_ch_size
    {GR_OP_SFONTSET, DDsfontset},      // 87 sfontset
    {GR_OP_SFONTFREE, DDsfontfree},    // 86 sfontfree
    {GR_OP_SFTEXT, DDsftext},          // 88 sftext
    {GR_OP_SFPT_TO_SCS, DDsfpt_to_scs},// 91 sfpt_to_scs
    {GR_OP_GETSFONT, DDgetsfont},      // 89 getsfont
    {GR_OP_GETSFONTINFO, DDgetsfontinfo}, // 90 getsfontinfo
    {kDDwTableEnd, nullptr},
};
