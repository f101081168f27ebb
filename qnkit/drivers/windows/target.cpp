/* Drawing targets of the window driver: which context an operation draws
 * into (the window's, an adopted window's, or the memory context of a
 * backing store), coordinate conversions, the viewport and its clip, and
 * the backing store with its region tree of dirty rectangles, copied to the
 * window at each flush.  Every drawing family brackets its work with
 * DDwAcquireDC and DDwReleaseDC. */
#include <algorithm>
#include <cstring>

#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

#include "qn_grregion.h"

// ---- The region tree ----

struct DDwRegion {
    GXregion_tree *tree;
};

DDwRegion *DDwRegionCreate(double w, double h, long limit) {
    double rect[4] = {0.0, 0.0, w, h};
    GXregion_tree *t = GXtrcreate(rect, static_cast<int>(std::clamp(limit, 1L, 1000000L)));
    if (t == nullptr)
        return nullptr;
    auto r = static_cast<DDwRegion *>(VUmalloc(sizeof(DDwRegion)));
    r->tree = t;
    return r;
}

void DDwRegionDestroy(DDwRegion *r) {
    if (r == nullptr)
        return;
    GXtrdestroy(r->tree);
    VUfree(r);
}

static void region_tag(DDwRegion *r, const double *rect) { GXtrtag_subregion(r->tree, rect); }

// Calls fn for each tagged rectangle, top-down.
template <typename F>
static void region_each(DDwRegion *r, F fn) {
    GXtrsort(r->tree, GX_TR_TOP_DOWN);
    GXtrtraverse(
        r->tree, [](const double *rect, void *ctx) { (*static_cast<F *>(ctx))(rect); }, &fn);
}

static void region_clear(DDwRegion *r) { GXtrclear_tags(r->tree); }

void DDwTag(DDw_device *dev, double x1, double y1, double x2, double y2) {
    if (!dev->backing || dev->printing || dev->tree == nullptr)
        return;
    double r[4] = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    region_tag(dev->tree, r);
}

// ---- Acquire and release ----

namespace {

bool per_operation(const DDw_device *dev) { return DDwPerOperationDC(dev); }

void select_palette(PLdc *dc, PLpalette *p, int background) {
    if (dc != nullptr && p != nullptr) {
        PLdc_select_palette(dc, p, background);
        PLdc_realize_palette(dc);
    }
}

// The stock objects a release puts back.  The platform layer makes them once
// and never frees them, so their addresses are looked up once, not at each of
// the many releases of an adopted window's context.
struct StockObjects {
    PLpen *pen;
    PLbrush *brush;
    PLpalette *palette;
};

const StockObjects &stock_objects() {
    static const StockObjects s{PLstock_pen(PL_BLACK_PEN), PLstock_brush(PL_WHITE_BRUSH), PLstock_palette()};
    return s;
}

}  // namespace

int DDw_lend_context = 1;

namespace {

// What a release puts back into a context fetched per operation.
void put_back_stock(PLdc *dc) {
    const StockObjects &stock = stock_objects();
    PLdc_select_pen(dc, stock.pen);
    PLdc_select_brush(dc, stock.brush);
    PLdc_select_palette(dc, stock.palette, 1);
    PLdc_set_clip(dc, nullptr);
}

// The give-back of a context lent to a device: it ends as the device's
// release would have left it, and the device forgets it.
void give_back(PLdc *dc, void *owner) {
    put_back_stock(dc);
    auto dev = static_cast<DDw_device *>(owner);
    if (dev->lent_dc == dc)
        dev->lent_dc = nullptr;
}

// Two rectangles alike, compared as two 8-byte words (asked at every
// acquire of a lent context).
bool same_rect(const PLrect &a, const PLrect &b) {
    static_assert(sizeof(PLrect) == 16, "four ints");
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, &a, 8);
    std::memcpy(&a1, reinterpret_cast<const char *>(&a) + 8, 8);
    std::memcpy(&b0, &b, 8);
    std::memcpy(&b1, reinterpret_cast<const char *>(&b) + 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

int wanted_rop(const DDw_device *dev) { return dev->draw_mode == 1 ? dev->xor_rop : PL_R2_COPYPEN; }

// The state the full acquire makes of a context that the release put
// back: the device's pen, brush and palette (the stock ones where it has
// none), opaque background in its background colour, the raster operation
// of its draw mode, its clip or none.
void wanted_state(const DDw_device *dev, PLdcstate *w) {
    if (dev->pen != nullptr && dev->brush != nullptr && dev->selected != nullptr) {
        w->pen = dev->pen;
        w->brush = dev->brush;
        w->palette = dev->selected;
    } else {
        const StockObjects &stock = stock_objects();
        w->pen = dev->pen != nullptr ? dev->pen : stock.pen;
        w->brush = dev->brush != nullptr ? dev->brush : stock.brush;
        w->palette = dev->selected != nullptr ? dev->selected : stock.palette;
    }
    w->rop2 = wanted_rop(dev);
    w->bk_mode = PL_OPAQUE;
    w->bk_color = dev->back;
    w->has_clip = dev->has_clip;
    if (dev->has_clip)
        w->clip = dev->clip;
}

}  // namespace

PLdc *DDwAcquireDCFull(DDw_device *dev) {
    if (dev == nullptr)
        return nullptr;
    if (per_operation(dev)) {
        // The context lent to the device: of the acquire's selections only
        // those that changed since the device had it last are made again.
        if (PLdc *lent = dev->lent_dc) {
            // While lent, the context stands as the state it was lent in.
            // When the device's palette, background, raster operation and
            // clip are still those, only its pen and brush can differ: they
            // alone are written into the state and selected.
            PLdcstate &s = dev->lent_state;
            int taken;
            if (dev->pen != nullptr && dev->brush != nullptr && dev->selected == s.palette &&
                dev->back == s.bk_color && wanted_rop(dev) == s.rop2 && s.bk_mode == PL_OPAQUE &&
                dev->has_clip == s.has_clip && (!dev->has_clip || same_rect(dev->clip, s.clip))) {
                if (dev->pen == s.pen && dev->brush == s.brush) {
                    taken = PLdc_unlend(lent, dev);
                } else {
                    s.pen = dev->pen;
                    s.brush = dev->brush;
                    taken = PLdc_take_objects(lent, dev, &s);
                }
            } else {
                wanted_state(dev, &s);
                taken = PLdc_take(lent, dev, &s);
            }
            if (taken) {
                dev->dc_depth++;
                return dev->dc = lent;
            }
            dev->lent_dc = nullptr;
        }
        PLdc *dc = PLwindow_dc(dev->window);
        if (dc != nullptr)
            dev->dc_depth++;
        if (dev->pen != nullptr)
            PLdc_select_pen(dc, dev->pen);
        if (dev->brush != nullptr)
            PLdc_select_brush(dc, dev->brush);
        PLdc_set_bk_mode(dc, PL_OPAQUE);
        PLdc_set_bk_color(dc, dev->back);
        select_palette(dc, dev->selected, 1);
        PLdc_set_rop2(dc, wanted_rop(dev));
        if (dev->has_clip)
            PLdc_set_clip(dc, &dev->clip);
        if (DDw_lend_context)
            PLdc_get_state(dc, &dev->lent_state);
        dev->dc = dc;
        return dc;
    }
    if (dev->dc == nullptr && !dev->adopted)
        dev->dc = PLwindow_dc(dev->window);
    if ((dev->backing || dev->printing) && dev->has_clip)
        PLdc_set_clip(dev->dc, &dev->clip);
    return dev->dc;
}

namespace {

// A release whose context was not lent at once: after an inner release of
// nested pairs, or an operation that left the context otherwise.
__attribute__((noinline)) void release_rest(DDw_device *dev, PLdc *dc) {
    // Only the outermost release (the depth back at 0) may lend.
    if (dev->dc_depth == 0 && DDw_lend_context) {
        // The operation changed what the device selects (a viewport inside
        // an operation sets a new clip): the context is lent all the same
        // when it stands as the next acquire would make it.
        wanted_state(dev, &dev->lent_state);
        if (PLdc_lend(dc, &dev->lent_state, give_back, dev)) {
            dev->lent_dc = dc;
            return;
        }
    }
    if (dev->lent_dc == dc)
        dev->lent_dc = nullptr;
    put_back_stock(dc);
}

}  // namespace

void DDwReleaseDCFull(DDw_device *dev, PLdc *dc) {
    if (dev == nullptr || dc == nullptr || !per_operation(dev))
        return;
    dev->dc = nullptr;
    // Only the outermost release of nested pairs may lend: an inner one
    // puts the stock objects back under the outer operation, as ever.
    const int depth = dev->dc_depth;
    dev->dc_depth = depth > 0 ? depth - 1 : 0;
    if (depth <= 1 && DDw_lend_context && PLdc_lend(dc, &dev->lent_state, give_back, dev)) {
        dev->lent_dc = dc;
        return;
    }
    release_rest(dev, dc);
}

void DDwRecallDC(DDw_device *dev) {
    if (dev != nullptr && dev->lent_dc != nullptr)
        PLdc_recall(dev->lent_dc);
}

// ---- Clip and viewport ----

int DDwSetClip(DDw_device *dev, PLdc *dc, const double *p1, const double *p2) {
    if (dev == nullptr || dc == nullptr)
        return 0;
    const double H = dev->dheight;
    int L, T, R, B;
    if (p1 == nullptr || p2 == nullptr) {
        L = 0;
        T = 0;
        R = static_cast<int>(dev->dwidth);
        B = static_cast<int>(dev->dheight);
    } else {
        // Each coordinate is held inside the client area on both sides, so
        // that a corner below 0 or beyond the window is clipped at its edge.
        auto inside = [](double v, double hi) { return std::clamp(v, 0.0, std::max(hi, 0.0)); };
        L = static_cast<int>(inside(p1[0], dev->dwidth));
        R = static_cast<int>(inside(p2[0], dev->dwidth));
        T = static_cast<int>(H - inside(p2[1], H));
        B = static_cast<int>(H - inside(p1[1], H));
        if (L > R)
            std::swap(L, R);
        if (T > B)
            std::swap(T, B);
    }
    PLrect r{L, T, R + 1, B + 1};
    if (!PLdc_set_clip(dc, &r))
        return 0;
    dev->clip = r;
    dev->has_clip = 1;
    dev->vp[0] = L;
    dev->vp[1] = H - B;
    dev->vp[2] = R;
    dev->vp[3] = H - T;
    return 1;
}

DDW_OP(DDviewport) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    auto p1 = reinterpret_cast<const double *>(a);
    auto p2 = reinterpret_cast<const double *>(b);
    PLdc *dc = DDwAcquireDC(dev);
    if (p1 != nullptr)
        dev->vp[0] = p1[0], dev->vp[1] = p1[1];
    if (p2 != nullptr)
        dev->vp[2] = p2[0], dev->vp[3] = p2[1];
    int result = DDwSetClip(dev, dc, p1, p2);
    DDwReleaseDC(dev, dc);
    return result;
}

DDW_OP(DDg_viewport) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    if (auto p1 = reinterpret_cast<double *>(a))
        p1[0] = dev->vp[0], p1[1] = dev->vp[1];
    if (auto p2 = reinterpret_cast<double *>(b))
        p2[0] = dev->vp[2], p2[1] = dev->vp[3];
    return 1;
}

// ---- Conversions ----

DDW_OP(DDvcs_to_scs) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto v = reinterpret_cast<const double *>(a);
    auto s = reinterpret_cast<double *>(b);
    if (dev == nullptr || v == nullptr || s == nullptr)
        return 0;
    double vx = v[0], vy = v[1];
    s[0] = (dev->dwidth * vx + 16383.0) / 32767.0;
    s[1] = (dev->dheight * vy + 16383.0) / 32767.0;
    return 1;
}

DDW_OP(DDscs_to_vcs) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto s = reinterpret_cast<const double *>(a);
    auto v = reinterpret_cast<double *>(b);
    if (dev == nullptr || s == nullptr || v == nullptr)
        return 0;
    // A client area of no pixels counts as one, so nothing divides by 0.
    int nx = std::max(static_cast<int>(dev->dwidth), 1);
    int ny = std::max(static_cast<int>(dev->dheight), 1);
    double sx = s[0], sy = s[1];
    v[0] = (32767.0 * sx + nx / 2) / nx;
    v[1] = (32767.0 * sy + ny / 2) / ny;
    return 1;
}

// ---- Backing store ----

int DDwFlushBacking(DDw_device *dev) {
    if (!dev->backing || dev->printing || dev->tree == nullptr)
        return 0;
    PLdc *partner = dev->partner != nullptr ? dev->partner : PLwindow_dc(dev->window);
    select_palette(partner, dev->selected, 1);
    select_palette(dev->dc, dev->selected, 1);
    const double H = dev->dheight;
    // The copy is not limited by the viewport's clip.
    PLrect keep{};
    int clipped = PLdc_clip(partner, &keep);
    PLdc_set_clip(partner, nullptr);
    PLdc_set_clip(dev->dc, nullptr);
    region_each(dev->tree, [&](const double *r) {
        int x = static_cast<int>(r[0]);
        int y = static_cast<int>(H - r[3]);
        int w = static_cast<int>(r[2] - r[0] + 1);
        int h = static_cast<int>(r[3] - r[1] + 1);
        PLdc_bitblt(partner, x, y, w, h, dev->dc, x, y, PL_ROP_SRCCOPY);
    });
    if (clipped)
        PLdc_set_clip(partner, &keep);
    if (dev->has_clip)
        PLdc_set_clip(dev->dc, &dev->clip);
    region_clear(dev->tree);
    return 1;
}

DDW_OP(DDflush) {
    (void)a, (void)b, (void)c, (void)d;
    if (DDw_current != nullptr)
        DDwFlushBacking(DDw_current);
    return PLflush();
}

int DDwCreateBacking(DDw_device *dev, long limit) {
    if (dev->printing || dev->backing)
        return 0;
    PLdc *win = PLwindow_dc(dev->window);
    PLflush();
    PLdc_set_bk_mode(win, PL_OPAQUE);
    int w = std::max(static_cast<int>(dev->dwidth), 1);
    int h = std::max(static_cast<int>(dev->dheight), 1);
    PLdc *mem = PLdc_create_memory();
    PLsurface *bm = PLsurface_create(w, h, 32);
    if (mem == nullptr || bm == nullptr) {
        if (mem != nullptr)
            PLdc_delete(mem);
        if (bm != nullptr)
            PLsurface_delete(bm);
        return 0;
    }
    dev->mem_bitmap0 = PLdc_select_surface(mem, bm);
    dev->mem_font0 = PLdc_select_font(mem, DDw_device_default.tmpl_font != nullptr ? DDw_device_default.tmpl_font
                                                                                   : dev->font);
    if (dev->font != nullptr)
        PLdc_select_font(mem, dev->font);
    dev->bitmap = bm;
    dev->bm_width = w;
    dev->bm_height = h;
    dev->limit = limit;
    DDwRegionDestroy(dev->tree);
    dev->tree = DDwRegionCreate(dev->dwidth, dev->dheight, limit);
    if (dev->selected != nullptr) {
        select_palette(win, dev->selected, 1);
        select_palette(mem, dev->selected, 0);
    }
    PLdc_set_bk_mode(mem, PL_OPAQUE);
    PLdc_set_bk_color(mem, dev->back);
    PLdc_set_rop2(mem, PLdc_rop2(win));
    PLdc_bitblt(mem, 0, 0, w, h, win, 0, 0, PL_ROP_SRCCOPY);
    dev->dc = mem;
    dev->partner = win;
    PLbrush *brush = PLdc_select_brush(win, PLstock_brush(PL_NULL_BRUSH));
    PLpen *pen = PLdc_select_pen(win, PLstock_pen(PL_NULL_PEN));
    PLdc_select_brush(mem, brush);
    PLdc_select_pen(mem, pen);
    PLdc_set_rop2(win, PL_R2_COPYPEN);
    dev->backing = 1;
    return 1;
}

void DDwFreeBacking(DDw_device *dev) {
    if (dev->printing || !dev->backing)
        return;
    DDwFlushBacking(dev);
    PLflush();
    PLdc *win = PLwindow_dc(dev->window);
    PLdc *mem = dev->dc;
    if (!dev->adopted) {
        PLbrush *brush = PLdc_select_brush(mem, PLstock_brush(PL_NULL_BRUSH));
        PLpen *pen = PLdc_select_pen(mem, PLstock_pen(PL_NULL_PEN));
        PLdc_select_brush(win, brush);
        PLdc_select_pen(win, pen);
        PLdc_set_rop2(win, PLdc_rop2(mem));
        PLdc_select_font(win, PLdc_font(mem));
    }
    PLdc_select_surface(mem, dev->mem_bitmap0);
    PLsurface_delete(dev->bitmap);
    dev->bitmap = nullptr;
    PLdc_delete(mem);
    dev->dc = dev->adopted ? nullptr : win;
    dev->partner = nullptr;
    PLdc_set_bk_color(win, dev->back);
    select_palette(win, dev->selected, 1);
    PLdc_set_bk_mode(win, PL_OPAQUE);
    if (dev->has_clip)
        PLdc_set_clip(win, dev->adopted ? nullptr : &dev->clip);
    DDwRegionDestroy(dev->tree);
    dev->tree = nullptr;
    dev->backing = 0;
}

// Replaces the backing bitmap by one of the new client size.  The picture
// drawn so far is kept at the top left, as the window keeps its own (the rest
// takes the background colour), so that an expose after the enlargement can
// still be repainted from the backing store.
int DDwGrowBacking(DDw_device *dev, int width, int height, int with_palette) {
    if (!dev->backing || width < 1 || height < 1)
        return 0;
    PLsurface *bm = PLsurface_create(width, height, 32);
    if (bm == nullptr)
        return 0;
    uint32_t bg = PLdc_pixel_of(dev->dc, dev->back);
    for (int i = 0; i < bm->stride * bm->height; i++)
        bm->pixels[i] = bg;
    PLsurface *old = dev->bitmap;
    for (int y = 0; old != nullptr && y < old->height && y < height; y++) {
        int ty = y;
        int n = std::min(old->width, width);
        std::memcpy(bm->pixels + static_cast<size_t>(ty) * bm->stride, old->pixels + static_cast<size_t>(y) * old->stride,
                    sizeof(uint32_t) * static_cast<size_t>(n));
    }
    PLdc_select_surface(dev->dc, bm);
    if (old != nullptr)
        PLsurface_delete(old);
    dev->bitmap = bm;
    if (with_palette) {
        select_palette(dev->partner, dev->selected, 1);
        select_palette(dev->dc, dev->selected, 0);
    }
    dev->bm_width = width;
    dev->bm_height = height;
    DDwRegionDestroy(dev->tree);
    dev->tree = DDwRegionCreate(width, height, dev->limit);
    return 1;
}

int DDwResetDevice(DDw_device *dev) {
    if (dev == nullptr)
        return 0;
    // An adopted X window may have changed size without telling us (its
    // events need not be selected): the server knows.
    if (dev->adopted_x)
        PLwindow_query_size(dev->window);
    PLwindow_client_size(dev->window, &dev->width, &dev->height);
    dev->dwidth = dev->width;
    dev->dheight = dev->height;
    dev->vp[0] = dev->vp[1] = 0.0;
    dev->vp[2] = dev->dwidth;
    dev->vp[3] = dev->dheight;
    if (dev->adopted) {
        if (dev->backing)
            dev->partner = PLwindow_dc(dev->window);
        else if (!dev->printing)
            dev->dc = PLwindow_dc(dev->window);
    }
    if (dev->backing && (dev->bm_width < dev->width || dev->bm_height < dev->height))
        DDwGrowBacking(dev, std::max(dev->width, 1), std::max(dev->height, 1), 1);
    PLdc *dc = dev->adopted && !dev->backing && !dev->printing ? dev->dc : DDwAcquireDC(dev);
    int result = DDwSetClip(dev, dc, nullptr, nullptr);
    if (dev->adopted && !dev->backing && !dev->printing) {
        PLdc_set_clip(dc, nullptr);
        dev->dc = nullptr;
    }
    return result;
}

DDW_OP(DDreset) {
    (void)a, (void)b, (void)c, (void)d;
    return DDwResetDevice(DDw_current);
}

// ---- Picture dump ----

#include "platform/pl_print.h"

extern "C" int DDwWriteImage(int n, const char *path) {
    if (path == nullptr || n < 0 || n >= DDw_device_count || DDw_device_array[n] == nullptr)
        return 0;
    DDw_device *dev = DDw_device_array[n];
    DDwFlushBacking(dev);
    PLflush();
    return PLpng_write(path, PLwindow_surface(dev->window));
}
