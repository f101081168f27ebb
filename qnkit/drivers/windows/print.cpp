/* Printing of the window driver: a device prints by redirecting its drawing
 * to a printer for one page.  print_start (slot 81) makes a printer context
 * from the default printer, the settings file and the caller's settings,
 * scales the client area to the page and prepares the hardware fonts for
 * it; the caller draws as usual; print_end (slot 82) ends the page, which
 * the platform writes as a PNG page file, and gives the window its drawing
 * target back.  Also print_set (83), print_reset (84) and pr_toggle (85). */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

PLprintsetup DDw_printer_defaults = {};

namespace {

constexpr char kDefaultDoc[] = "print_doc";
constexpr int kMaxCopies = 9999;
constexpr int kMaxScale = 1000;

enum Field { kOrientation, kScale, kQuality, kDevice, kPort, kDriver, kNoWarning, kCopies, kDocName };

struct PrintCode {
    uint32_t code;
    Field field;
};
constexpr PrintCode kCodes[] = {
    {0x555490e1u, kOrientation}, {0x555490f1u, kScale},     {0x55549111u, kQuality},
    {0x55549131u, kDevice},      {0x55549141u, kPort},      {0x55549151u, kDriver},
    {0x55549161u, kNoWarning},   {0x55549171u, kDocName},   {0x55549181u, kCopies},
};

// A value word as a 32-bit number; one that does not fit is out of every
// range (-1 for orientation, scale and copies, which then count as unset).
int32_t number(intptr_t v) {
    if (v < INT32_MIN || v > INT32_MAX)
        return -1;
    return static_cast<int32_t>(v);
}

void store(DDw_print_settings *s, Field f, intptr_t v) {
    switch (f) {
    case kOrientation: s->orientation = number(v); break;
    case kScale: s->scale = number(v); break;
    case kQuality: s->quality = number(v); break;
    case kDevice: s->device = reinterpret_cast<char *>(v); break;
    case kPort: s->port = reinterpret_cast<char *>(v); break;
    case kDriver: s->driver = reinterpret_cast<char *>(v); break;
    case kNoWarning: s->no_warning = number(v); break;
    case kCopies: s->copies = number(v); break;
    case kDocName: s->doc_name = reinterpret_cast<char *>(v); break;
    }
}

bool filled(const char *s) { return s != nullptr && *s != '\0'; }

void copy79(char *buffer, const char *s) { std::snprintf(buffer, 80, "%s", s); }

int clamp_int(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9));
}

// Puts the device's pen, brush and font back into its drawing target.
void reselect(DDw_device *dev) {
    if (dev->dc == nullptr)
        return;
    if (dev->pen != nullptr)
        PLdc_select_pen(dev->dc, dev->pen);
    if (dev->brush != nullptr)
        PLdc_select_brush(dev->dc, dev->brush);
    if (dev->font != nullptr)
        PLdc_select_font(dev->dc, dev->font);
    if (dev->selected != nullptr) {
        PLdc_select_palette(dev->dc, dev->selected, 0);
        PLdc_realize_palette(dev->dc);
    }
}

struct LastFont {
    PLfontdesc d;
    bool any;
};

int keep_last(const PLfontdesc *d, const PLtextmetrics *m, void *ctx) {
    (void)m;
    auto last = static_cast<LastFont *>(ctx);
    last->d = *d;
    last->any = true;
    return 0;
}

}  // namespace

void DDwPageScale(int a, int b, int pw, int ph, int percent, int *width, int *height, float *scale) {
    a = std::max(a, 1);
    b = std::max(b, 1);
    float s = static_cast<float>(b) / static_cast<float>(a) >= static_cast<float>(ph) / static_cast<float>(pw)
                  ? static_cast<float>(ph) / static_cast<float>(b)
                  : static_cast<float>(pw) / static_cast<float>(a);
    float f = percent > 0 ? static_cast<float>(percent) * 0.01f * s : s;
    *width = clamp_int(static_cast<double>(f * static_cast<float>(a))) + (s < 3.0f ? 1 : 0);
    *height = clamp_int(static_cast<double>(f * static_cast<float>(b)));
    *scale = f;
}

const DDw_print_settings *DDwMergePrintSettings(DDw_print_settings *file, int from_file,
                                                const DDw_print_settings *caller) {
    if (!from_file)
        return caller;
    if (caller != nullptr) {
        if (caller->orientation != 0)
            file->orientation = caller->orientation;
        if (caller->scale != 0)
            file->scale = caller->scale;
        if (caller->no_warning != 0)
            file->no_warning = caller->no_warning;
        if (caller->copies != 0)
            file->copies = caller->copies;
        if (caller->device != nullptr)
            copy79(file->device, caller->device);
        if (caller->driver != nullptr)
            copy79(file->driver, caller->driver);
        if (caller->port != nullptr)
            copy79(file->port, caller->port);
        if (caller->doc_name != nullptr)
            copy79(file->doc_name, caller->doc_name);
    }
    return file;
}

PLprintsetup DDwPrintSetup(const DDw_print_settings *s) {
    PLprintsetup setup = DDw_printer_defaults;
    setup.quality = s != nullptr && s->quality >= -4 && s->quality <= -1 ? s->quality : -4;
    if (s != nullptr && (s->orientation == 1 || s->orientation == 2))
        setup.landscape = s->orientation == 2;
    if (s != nullptr && s->copies >= 1 && s->copies <= kMaxCopies)
        setup.copies = s->copies;
    return setup;
}

void DDwPrinterFonts(DDw_device *dev) {
    const DDwFontTable &ft = DDw_device_default.fonts;
    const double scale = dev->print_scale * 1.1;
    for (int s = 0; s < kDDwFontSlots; s++) {
        if (ft.face[s][0] == '\0')
            continue;
        LastFont last{};
        PLfont_enum_face(ft.face[s], keep_last, &last);
        PLfontdesc d{};
        if (last.any)
            d = last.d;
        std::snprintf(d.face, sizeof d.face, "%s", ft.face[s]);
        d.escapement = d.orientation = 0;
        d.weight = dev->font_weight[s];
        d.italic = dev->font_italic[s];
        d.height = clamp_int(ft.height[s] * scale);
        d.width = clamp_int(ft.width[s] * scale);
        dev->logfont[s] = d;
    }
}

// Makes print settings from the attribute list (first code a, the words
// after it at b) into *out; the caller keeps the record.
DDW_OP(DDprint_set) {
    (void)d;
    auto out = reinterpret_cast<DDw_print_settings **>(a);
    auto s = static_cast<DDw_print_settings *>(VUmalloc(sizeof(DDw_print_settings)));
    std::memset(s, 0, sizeof *s);
    uint32_t code = static_cast<uint32_t>(b);
    const intptr_t *p = reinterpret_cast<const intptr_t *>(c);
    static const intptr_t kEnd[1] = {0};
    if (p == nullptr)
        p = kEnd;
    while (code != 0) {
        const PrintCode *row = nullptr;
        for (const PrintCode &pc : kCodes)
            if (pc.code == code)
                row = &pc;
        if (row != nullptr) {
            store(s, row->field, *p++);
        } else if (GXattr_wellformed(static_cast<intptr_t>(code))) {
            p += code & 0xF;
        } else {
            VEdspmsg("TdpPrintSet: Unrecognized flag\n");
            VUfree(s);
            return 0;
        }
        code = static_cast<uint32_t>(*p++);
    }
    if (out != nullptr)
        *out = s;
    else
        VUfree(s);
    return 1;
}

// Starts a document and a page on the printer for the current device, with
// the settings a (or null).
DDW_OP(DDprint_start) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto caller = reinterpret_cast<const DDw_print_settings *>(a);
    if (dev == nullptr || dev->printing)
        return 0;
    char device[80] = "", driver[80] = "";
    PLprinter_default_name(device, sizeof device);
    char fdev[80] = "", fport[80] = "", fdrv[80] = "", fdoc[80] = "";
    DDw_print_settings file{0, 0, 0, fdev, fport, fdrv, 0, 0, fdoc};
    int fromFile = DDwReadPrinterIni(&file);
    const DDw_print_settings *s = DDwMergePrintSettings(&file, fromFile, caller);
    if (s != nullptr) {
        if (filled(s->driver))
            copy79(driver, s->driver);
        if (filled(s->device))
            copy79(device, s->device);
    }
    // The page area comes from the window's size as the graphics layer
    // sees it (GRaspect_ratio); a window without pixels has no page area.
    const int a0 = static_cast<int>((dev->dwidth * 32767.0 + 16383.0) / 32767.0 + 1.0);
    const int b0 = static_cast<int>((dev->dheight * 32767.0 + 16383.0) / 32767.0 + 1.0);
    if (a0 < 1 || b0 < 1)
        return 0;
    PLprintsetup setup = DDwPrintSetup(s);
    PLprinter *printer = PLprinter_open(device, &setup);
    if (printer == nullptr)
        return 0;
    PLdc *pdc = PLprinter_dc(printer);
    const char *doc = s != nullptr && filled(s->doc_name) ? s->doc_name : kDefaultDoc;
    // The window's context, lent to the device between its operations,
    // gets the stock objects back before the printer takes over.
    DDwRecallDC(dev);
    dev->printing = 1;
    GRcurr_dev_last_forecolor = -1;
    if (!dev->adopted && dev->dc != nullptr) {
        PLdc_select_pen(dev->dc, PLstock_pen(PL_NULL_PEN));
        PLdc_select_brush(dev->dc, PLstock_brush(PL_NULL_BRUSH));
        PLdc_select_palette(dev->dc, PLstock_palette(), 0);
        PLdc_select_font(dev->dc, PLstock_font());
    }
    dev->print_saved = dev->dc;
    dev->dc = pdc;
    // The printer draws with the device's pen and brush, which the colour
    // operations then swap and cache as on the window.
    if (dev->pen != nullptr)
        PLdc_select_pen(pdc, dev->pen);
    if (dev->brush != nullptr)
        PLdc_select_brush(pdc, dev->brush);
    dev->printer = printer;
    dev->saved_w = dev->dwidth;
    dev->saved_h = dev->dheight;
    int w, h;
    float scale;
    int percent = s != nullptr && s->scale >= 1 && s->scale <= kMaxScale ? s->scale : 0;
    DDwPageScale(a0, b0, PLdc_caps(pdc, PL_CAP_HORZRES), PLdc_caps(pdc, PL_CAP_VERTRES), percent, &w, &h, &scale);
    dev->width = w;
    dev->height = h;
    dev->dwidth = w;
    dev->dheight = h;
    dev->print_scale = scale;
    DDwPrinterFonts(dev);
    if (PLprinter_start_doc(printer, doc) > 0 && PLprinter_start_page(printer))
        return 1;
    // No page: the device goes back to its window as it was.
    DDprint_end(0, 0, 0, 0);
    return 0;
}

// Ends the page and the document; the window gets its drawing target back.
DDW_OP(DDprint_end) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr || !dev->printing || dev->printer == nullptr)
        return 0;
    PLprinter *printer = dev->printer;
    PLprinter_end_page(printer);
    int ok = PLprinter_end_doc(printer);
    PLdc *pdc = PLprinter_dc(printer);
    PLdc_select_pen(pdc, PLstock_pen(PL_NULL_PEN));
    PLdc_select_brush(pdc, PLstock_brush(PL_NULL_BRUSH));
    PLdc_select_font(pdc, PLstock_font());
    if (dev->print_font != nullptr)
        PLfont_delete(dev->print_font);
    dev->print_font = nullptr;
    PLdc_select_palette(pdc, PLstock_palette(), 0);
    PLprinter_close(printer);
    dev->printer = nullptr;
    DDwFreeKeptImage(dev);
    if (dev->backing)
        dev->dc = dev->print_saved;
    else
        dev->dc = dev->adopted ? nullptr : PLwindow_dc(dev->window);
    dev->print_saved = nullptr;
    dev->printing = 0;
    dev->dwidth = dev->saved_w;
    dev->dheight = dev->saved_h;
    dev->width = static_cast<int>(dev->dwidth);
    dev->height = static_cast<int>(dev->dheight);
    // The pen, brush and font of the device were left in the printer: the
    // window's target gets them back, and the whole client area as clip.
    reselect(dev);
    GRcurr_dev_last_forecolor = -1;
    PLdc *dc = DDwAcquireDC(dev);
    DDwSetClip(dev, dc, nullptr, nullptr);
    DDwReleaseDC(dev, dc);
    return ok;
}

DDW_OP(DDprint_reset) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    dev->width = static_cast<int>(dev->dwidth + 1);
    dev->height = static_cast<int>(dev->dheight + 1);
    dev->vp[0] = dev->vp[1] = 0;
    dev->vp[2] = dev->dwidth;
    dev->vp[3] = dev->dheight;
    if (dev->printing)
        return DDwSetClip(dev, dev->dc, nullptr, nullptr);
    if (dev->adopted && !dev->backing)
        DDwReleaseDC(dev, dev->dc);
    return 1;
}

DDW_OP(DDpr_toggle) {
    (void)a, (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr || !dev->printing)
        return 0;
    int previous = dev->ras_scaling;
    dev->ras_scaling = !previous;
    return previous;
}
