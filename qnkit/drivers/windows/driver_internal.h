/* Internal declarations of the window display driver (device types "X" and
 * "W"): the device record and its template, the parsed attribute list, the
 * operation sub-tables that DDw_make_table merges, and the helpers that the
 * driver's files share.  Every operation has the operation-table signature
 * of the graphics layer: four words in, one word out. */
#ifndef QNKIT_DRIVER_INTERNAL_H
#define QNKIT_DRIVER_INTERNAL_H

#include <cstdint>

#include "platform/pl_font.h"
#include "platform/pl_gfx.h"
#include "platform/pl_print.h"
#include "platform/pl_window.h"
#include "qn_ddw.h"
#include "qn_graphics.h"
#include "qn_grlocator.h"

// ---- Operation sub-tables ----

// One (slot, operation) pair; a sub-table ends with the slot kDDwTableEnd.
struct DDwSlot {
    uint32_t slot;
    GRoperation op;
};
constexpr uint32_t kDDwTableEnd = 0xFFFFFFFFu;

extern const DDwSlot DDwprim_table[];
extern const DDwSlot DDw_table[];
extern const DDwSlot DDwcolor_table[];
extern const DDwSlot DDwtext_table[];
extern const DDwSlot DDwcursor_table[];
extern const DDwSlot DDwraster_table[];
extern const DDwSlot DDwnull_table[];

// Stores each operation of the sub-table at its slot of the table.
void DDw_merge_table(GRoperation *table, const DDwSlot *sub);

#define DDW_OP(name) intptr_t name(intptr_t a, intptr_t b, intptr_t c, intptr_t d)

// ---- Records ----

constexpr int kDDwFontSlots = 4;
constexpr int kDDwCacheSlots = 256;
constexpr uint32_t kDDwDefaultEventMask = 287;  // keys, buttons, motion, resize
constexpr int kDDwDefaultRegionLimit = 50;
constexpr uint32_t kDDwMsgExpose = PL_WM_USER + 30;   // 1054
constexpr uint32_t kDDwMsgResize = PL_WM_USER + 31;   // 1055
constexpr uint32_t kDDwMsgClose = PL_WM_USER + 32;    // 1056

// The hardware font table: up to four fixed-pitch fonts of increasing size.
struct DDwFontTable {
    int count;
    char face[kDDwFontSlots][64];
    PLfont *font[kDDwFontSlots];
    int width[kDDwFontSlots];
    int height[kDDwFontSlots];
};

// One slot of the pen and brush cache, keyed by colour index. color is the
// pen's colour, kept beside it so that a switch to the slot's index need not
// ask the pen, or 0 when it is not known (a pair stored without it): the
// colour of an index always carries the palette mark, so 0 matches none.
struct DDwPenBrush {
    PLpen *pen;
    PLbrush *brush;
    PLcolor color = 0;
};

// The region tree of dirty rectangles of a backing store (opaque here).
struct DDwRegion;

// The device record: one per open device, copied from DDw_device_default.
struct DDw_device {
    GRoperation *table;  // the template: the table made last
    // identity
    int number;
    char *name;
    char *title;
    PLdc *dc;            // the drawing target
    PLdc *print_saved;   // the drawing target set aside while printing
    PLwindow *window;
    int adopted;         // 1: the caller's window
    int adopted_x;       // 1: our wrapper around the caller's X window (destroyed at close)
    PLpen *pen;
    PLbrush *brush;
    // fonts
    PLfontdesc logfont[kDDwFontSlots];
    PLfont *font;
    int font_index;
    DDwFontTable fonts;
    uint8_t font_owned[kDDwFontSlots];
    int font_italic[kDDwFontSlots];
    int font_weight[kDDwFontSlots];
    // geometry
    int x, y, width, height;
    double dwidth, dheight;
    double cur_x, cur_y;
    int has_clip;
    PLrect clip;
    double vp[4];        // lower-left x, y, upper-right x, y
    // window
    intptr_t cursor;
    char *icon_name;
    // colours
    PLcolor fore;
    PLcolor back;
    int back_index;
    GRcolor_table *ctab;
    int true_color;
    int palette_device;
    int callers_palette;
    PLpalette *lookup;
    PLpalette *selected;
    int palette_size;
    int static_off;
    int ncolors;
    int req_colors;
    int planes, depth, colorres;
    // events
    uint32_t mask, mask2, mask_open;
    int xor_rop;
    int draw_mode;       // 1 XOR, 2 copy
    uint32_t state;
    uint32_t saved_mask, saved_mask2;
    uint32_t default_mask;
    int poll_mode;
    int polling;
    int suppress_expose;
    // fill effect (filleffect.cpp)
    PLsurface *fe_bitmap;
    PLbrush *fe_brush;
    uint32_t fe_fore, fe_back;
    double fe_rect[4];
    uint16_t fe_bands;
    // backing store
    uint8_t backing;
    PLsurface *bitmap;
    PLsurface *mem_bitmap0;  // what the memory context held when it was made
    PLfont *mem_font0;
    PLdc *partner;           // the window's context while the memory context draws
    int bm_width, bm_height;
    long limit;
    DDwRegion *tree;
    // pen and brush cache
    int color_index;
    DDwPenBrush *cache[kDDwCacheSlots];
    // printing (print.cpp)
    double saved_w, saved_h;
    float print_scale;
    int printing;
    int ras_scaling;
    int nc_click;
    void *last_raster;
    void *dib_bits;
    void *dib_header;
    PLprinter *printer;      // the printer of the page being printed
    PLfont *print_font;      // the font made for the printer last
    // scalable-font cache (sfont.cpp)
    void *sf_table, *sf_lru, *sf_mru;
    long sf_serial;
    int sf_capacity;
    int pending_expose;
    // A context fetched per operation, lent to the device between its
    // operations (target.cpp): the context while it is lent (null once it
    // is given back), the state its acquire left it in, and the depth of
    // acquires not yet released.
    PLdc *lent_dc;
    PLdcstate lent_state;
    int dc_depth;

    // ---- values of the template shared by the process ----
    int opened;              // devices opened since the template was filled
    PLfont *tmpl_font;       // the current hardware font for devices opened later
    int def_x, def_y, def_w, def_h;
    intptr_t def_cursor;
    PLwndproc wndproc;
    uint32_t def_mask;
    int def_draw_mode;
    PLcolor last_fore;
    int last_ncolors;
    uintptr_t instance;
    intptr_t spare;
};

// The parsed open or set list.  Bytes hold 'x' (or another marker) when the
// list did not give them.
struct DDwSetArgs {
    char *name;
    const void *class_def;    // a PLwindowclass
    char *class_name;
    uintptr_t instance;
    intptr_t spare1;
    intptr_t style;
    int xor_rop;
    int draw_mode;
    uint8_t event_on, event_off;
    int x, y, width, height;
    char *title;
    intptr_t spare2, spare3;
    uint8_t spare4;
    uint8_t motion_collapse;
    uint8_t spare5, spare6;
    intptr_t spare7;
    uint8_t win_events_only;
    char *icon_name;
    intptr_t spare8;
    intptr_t spare9, spare10;
    PLfont *font[kDDwFontSlots];
    intptr_t window;
    PLpalette *palette;
    int ncolors;
    long limit;
    uint8_t backing;          // 0, 1, or kDDwUnset when the list does not say
    intptr_t cursor;
    uint8_t no_input;         // name option 'n': an adopted X window's input is not selected
};
constexpr uint8_t kDDwUnset = 0xFE;

// ---- Process-wide state ----

extern DDw_device DDw_device_default;
extern DDw_device **DDw_device_array;
extern int DDw_device_count;         // entries of DDw_device_array
extern DDw_device *DDw_current;      // the selected device, or null
extern long DDw_region_limit;        // BUFLIM, initially 50
extern int DDw_started;
extern int DDw_static_colors_off;    // the system palette's static colours are off

// Seams between the driver core and its fill-effect and scalable-font
// families.
// Fills a shape with the device's fill effect (fe_bitmap set); null, or a
// device without a fill effect: the shape is filled with the current brush.
// The shape: kind, then window coordinates (rectangle and ellipse l, t, r,
// b; pie l, t, r, b, xs, ys, xe, ye; polygon n points as x, y pairs).
enum { DDW_SHAPE_RECTANGLE = 1, DDW_SHAPE_ELLIPSE, DDW_SHAPE_PIE, DDW_SHAPE_POLYGON };
typedef int (*DDwFillComposer)(DDw_device *dev, PLdc *dc, int kind, const PLpoint *coords, int n);
extern DDwFillComposer DDw_fill_composer;
// Makes and frees a device's scalable-font cache.
extern void (*DDw_sfont_cache_make)(DDw_device *dev);
extern void (*DDw_sfont_cache_free)(DDw_device *dev);

// ---- device.cpp ----
char *DDwStrDup(const char *s);
void DDwFreeStr(char **s);
int DDwInitDriver(DDwSetArgs *args);
void DDwGrowDeviceArray(void);
int ParseArgList(DDwSetArgs *args, uint32_t first, const intptr_t *rest);
int DDwParseSetArgs(const char *name, DDwSetArgs *args, uint32_t first, const intptr_t *rest);
void DDwFreeSetArgs(DDwSetArgs *args);
void DDwParseDeviceName(const char *name, DDwSetArgs *args);
DDw_device *DDwCreateDevice(DDwSetArgs *args);
void DDwFillTemplate(DDwSetArgs *args);
DDw_device *DDwDeviceOfWindow(const PLwindow *w);
int DDwIsFontShared(const DDw_device *dev, const PLfont *f);
DDW_OP(DDopen_set);
DDW_OP(DDopen);
DDW_OP(DDclose);
DDW_OP(DDselect);

// ---- settings.cpp ----
// The nine words of print settings (the string fields are the settings
// reader's 80-byte buffers, or the caller's strings after print_set).
struct DDw_print_settings {
    int32_t orientation;  // 0 none, 1 portrait, 2 landscape
    int32_t scale;        // percent, 0 none
    int32_t quality;      // 0 default, -1 draft .. -4 high
    char *device;
    char *port;
    char *driver;
    int32_t no_warning;
    int32_t copies;
    char *doc_name;
};
const char *DDwIniPath(void);
void DDwForgetIniPath(void);      // for tests: the next request searches again
long DDwGetBufLim(void);
void DDwProgramSection(char *buffer, size_t size);
void DDwProgramSectionOf(const char *program, char *buffer, size_t size);
int DDwReadIniFonts(DDw_device *dev, const char *path);
int DDwReadPrinterIni(DDw_print_settings *s);
int DDwFontWeight(const char *word);
int DDwFontItalic(const char *word);
// One parsed font entry.
struct DDwFontEntry {
    char face[33];
    int width, height, weight, italic;
};
// Parses the value of a fontN entry; vert_dpi for sizes in tenths of a point.
void DDwParseFontEntry(const char *value, int vert_dpi, DDwFontEntry *e);

// ---- target.cpp ----
// The context an operation draws into, and its release. Most devices draw
// into a context they keep (their window's, or the memory context of a
// backing store) and need nothing more for it: that case is inline. A
// context fetched per operation (an adopted window without backing store),
// the first fetch of the window's context, and the clip that a backing
// store or a printer context takes again at every operation go through the
// full calls.
// A context fetched per operation is lent to the device at its release
// when the operation left it as the acquire did: the next acquire finds it
// ready and selects only what changed since (pen, brush, palette,
// background, raster operation, clip). Whoever else reaches the context in
// between gets it back as the release would have left it: the stock pen,
// brush and palette and no clip. 0 turns the lending off (for tests that
// compare the two).
extern int DDw_lend_context;
PLdc *DDwAcquireDCFull(DDw_device *dev);
void DDwReleaseDCFull(DDw_device *dev, PLdc *dc);
// Gives back the context lent to the device, if any (close, printing).
void DDwRecallDC(DDw_device *dev);
inline bool DDwPerOperationDC(const DDw_device *dev) { return dev->adopted && !dev->backing && !dev->printing; }
inline PLdc *DDwAcquireDC(DDw_device *dev) {
    if (dev != nullptr && dev->dc != nullptr && !DDwPerOperationDC(dev) &&
        !((dev->backing || dev->printing) && dev->has_clip))
        return dev->dc;
    return DDwAcquireDCFull(dev);
}
inline void DDwReleaseDC(DDw_device *dev, PLdc *dc) {
    if (dev != nullptr && dc != nullptr && DDwPerOperationDC(dev))
        DDwReleaseDCFull(dev, dc);
}
int DDwSetClip(DDw_device *dev, PLdc *dc, const double *p1, const double *p2);
int DDwCreateBacking(DDw_device *dev, long limit);
void DDwFreeBacking(DDw_device *dev);
int DDwResetDevice(DDw_device *dev);
int DDwGrowBacking(DDw_device *dev, int width, int height, int with_palette);
int DDwFlushBacking(DDw_device *dev);
// Tags a screen rectangle (x1, y1, x2, y2) dirty when the device keeps a backing store.
void DDwTag(DDw_device *dev, double x1, double y1, double x2, double y2);
// The region tree (qn_grregion.h).
DDwRegion *DDwRegionCreate(double w, double h, long limit);
void DDwRegionDestroy(DDwRegion *tree);
// Window coordinates of a screen point.
inline int DDwX(double x) { return static_cast<int>(x); }
inline int DDwY(const DDw_device *dev, double y) { return static_cast<int>(dev->dheight - y); }
// DDwX and DDwY of n points (x, y pairs) into out; DDw_points_avx false
// keeps to two values a turn where four would go (for tests).
void DDwWindowPoints(const DDw_device *dev, const double *pts, int n, PLpoint *out);
extern bool DDw_points_avx;
DDW_OP(DDvcs_to_scs);
DDW_OP(DDscs_to_vcs);
DDW_OP(DDviewport);
DDW_OP(DDg_viewport);
DDW_OP(DDflush);
DDW_OP(DDreset);

// ---- color.cpp ----
void DDwDefaultPalette(GRcolor_table *t);
int DDwCreatePalette(DDw_device *dev, const GRcolor_table *t);
int DDwAdoptPalette(DDw_device *dev, PLpalette *p);
void DDwMakePensBrushes(DDw_device *dev);
void DDwFreeCache(DDw_device *dev);
int DDwLog2(int n);
DDW_OP(DDs_color_table);
DDW_OP(DDg_color_table);
DDW_OP(DDg_real_color_tab);
DDW_OP(DDcolor);
DDW_OP(DDbackcolor);
DDW_OP(DDrgbtoindex);
DDW_OP(DDindextorgb);
DDW_OP(DDpixeltorgb);
DDW_OP(DDg_pixel);

// ---- prim.cpp ----
int DDwSegment(DDw_device *dev, PLdc *dc, const double *p1, const double *p2);
DDW_OP(DDcur_point);
DDW_OP(DDmove);
DDW_OP(DDmove_and_vector);
DDW_OP(DDvector);
DDW_OP(DDconcat_vector);
DDW_OP(DDrectangle);
DDW_OP(DDf_rectangle);
DDW_OP(DDcircle);
DDW_OP(DDf_circle);
DDW_OP(DDpolygon);
DDW_OP(DDf_polygon);
DDW_OP(DDsector);
DDW_OP(DDf_sector);
DDW_OP(DDline);
DDW_OP(DDconcat_line);
DDW_OP(DDerase);

// ---- text.cpp ----
void DDwLoadFonts(DDw_device *dev);
void DDwSetFontSlot(int slot, PLfont *font);
void DDwInstallFontSlot(DDw_device *dev, int slot, PLfont *font);
int DDwXorText(DDw_device *dev, PLdc *dc, const char *s, int length, const float *angle);
void DDwRotatedTextBox(const DDw_device *dev, int cx, int cy, const float *angle, double box[4]);
void DDwSelectChSize(DDw_device *dev, int w, int h);
DDW_OP(DDch_size);
DDW_OP(DDg_ch_size);
DDW_OP(DDfont);
DDW_OP(DDtext);
DDW_OP(DDtextsize);

// ---- event.cpp ----
intptr_t DDwWndProc(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
void DDwClearEvent(GRwindow_event *e);
int DDwKeySym(int vk, GRwindow_event *e);
uint32_t DDwButtonState(const PLmsg *m);
int DDwEventWanted(const DDw_device *dev, uint32_t type);
DDW_OP(DDwe_convert);
DDW_OP(DDwe_poll);
DDW_OP(DDwe_mask);
DDW_OP(DDwe_gmask);
DDW_OP(DDwe_state);
DDW_OP(DDcr_open_poll);
DDW_OP(DDcr_close_poll);
DDW_OP(DDcr_poll);
DDW_OP(DDcr_status);
DDW_OP(DDlocate);

// ---- attr.cpp ----
int DDwApplySetArgs(DDw_device *dev, DDwSetArgs *args);
DDW_OP(DDset);
DDW_OP(DDget);


// ---- filleffect.cpp ----
// What the graphics layer passes with a fill effect.
struct DDwFillEffect {
    int32_t fore;          // colour index, -1 none
    int32_t back;          // colour index, -1 none
    const double *rect;    // x1, y1, x2, y2 in screen coordinates
    uint16_t bands;
};
constexpr uint32_t kDDwNoColor = 0xFFF00F00u;  // the pixel value of "no colour"
// The 37 two-colour patterns: rows top to bottom, most significant bit leftmost.
struct DDwPattern {
    const char *name;
    int width, height, bytes_per_row;
    const char *hex;
};
extern const DDwPattern DDw_patterns[37];
// The monochrome bitmap of pattern style 1..37 (set bits white), or null.
PLsurface *DDwPatternBitmap(int style);
// The gradient of a style 101..126 over (0, 0, w, h) = rect, or null.
PLsurface *DDwGradientBitmap(PLdc *target, const int rect[4], int style, uint32_t fore, uint32_t back, int bands);
void DDwBandPenBrush(uint32_t colour, PLpen **pen, PLbrush **brush);
// Fills a shape (the kinds of DDw_fill_composer) through the device's effect.
int DDwPatternFill(DDw_device *dev, PLdc *dc, int kind, const PLpoint *coords, int n);
void DDwFreeFillEffect(DDw_device *dev);
DDW_OP(DDfilleffect);

// ---- sfont.cpp ----
// A scalable font as the graphics layer describes it.
struct DDwSfontDesc {
    float width;
    float height;
    float angle;
    float italic;
    int32_t underline;
    int32_t weight;
    int32_t size;
    const char *name;
};
struct DDwSfontInfo {
    PLfont *font;
    uint32_t id;
};
struct DDwSfontEntry {
    DDwSfontInfo *info;
    DDwSfontEntry *prev, *next;
};
constexpr int kDDwDefaultSfonts = 256;
int DDwAllocFontTable(DDw_device *dev);
void DDwFreeFontTable(DDw_device *dev);
// 1 when e is an entry of the device's cache with a font.
int DDwSfontValid(const DDw_device *dev, const DDwSfontEntry *e);
// 1 when the font is one of the device's cached scalable fonts.
int DDwIsCachedSfont(const DDw_device *dev, const PLfont *f);
const char *DDwFontFallback(PLdc *target, const char *name, char *buffer, size_t size);
int DDwFontAvailable(const char *face);
PLfont *DDwCreateScalableFont(DDw_device *dev, PLdc *target, const DDwSfontDesc *d, PLfontdesc *made);
DDW_OP(DDsfontset);
DDW_OP(DDsfontfree);
DDW_OP(DDsftext);
DDW_OP(DDgetsfont);
DDW_OP(DDgetsfontinfo);
DDW_OP(DDsfpt_to_scs);

// ---- raster.cpp ----
struct DDwRaster {
    char tag[8];           // "rAsTeR"
    int32_t width, height;
    PLsurface *bitmap;     // width x (height + 1)
    PLsurface *mask;       // 1-bit, width x height, or null
};
// 1 when r is a live raster made by this driver.
int DDwRasterLive(const DDwRaster *r);
// Frees the bitmaps of the device's rasters (their records stay with their
// owners, who free them) and what printing kept.
void DDwForgetRasters(DDw_device *dev);
// Lets go of the image bits a pixel array left for the printer.
void DDwFreeKeptImage(DDw_device *dev);
DDW_OP(DDrascreate);
DDW_OP(DDrasdraw);
DDW_OP(DDrasdrawpart);
DDW_OP(DDrasget);
DDW_OP(DDrasfree);
DDW_OP(DDrasmove);
DDW_OP(DDrasspix);
DDW_OP(DDrasspixels);
DDW_OP(DDrasgpix);
DDW_OP(DDrassize);
DDW_OP(DDrasquery);
DDW_OP(DDrasgpxrp);
DDW_OP(DDrasspxrp);
DDW_OP(DDrasvalid);
DDW_OP(DDrassmaskpxrp);

// ---- print.cpp ----
// The page set-up of the platform's default printer (folder, resolution,
// paper), which print_start changes by the settings in force.
extern PLprintsetup DDw_printer_defaults;
// The page area of a window of a x b pixels on a page of pw x ph pixels,
// with a scale in percent (0: none).
void DDwPageScale(int a, int b, int pw, int ph, int percent, int *width, int *height, float *scale);
// The settings in force: the file's record with the caller's laid over it
// (into the file record's buffers), or the caller's; null when neither.
const DDw_print_settings *DDwMergePrintSettings(DDw_print_settings *file, int from_file,
                                                const DDw_print_settings *caller);
// The printer set-up for settings (null: none); only values within their
// ranges are taken.
PLprintsetup DDwPrintSetup(const DDw_print_settings *s);
void DDwPrinterFonts(DDw_device *dev);
DDW_OP(DDprint_start);
DDW_OP(DDprint_end);
DDW_OP(DDprint_set);
DDW_OP(DDprint_reset);
DDW_OP(DDpr_toggle);

#endif
