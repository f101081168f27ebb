/* Rasters of the window driver: off-screen images owned by a device.  The
 * graphics layer creates them, copies screen areas into them (the save and
 * restore of a screen rectangle under overlays and input objects), sets and
 * reads their pixels by colour index or from pixel arrays, draws them whole
 * or in part (optionally through a transparency mask), moves screen areas
 * and frees them.  A raster's bitmap has one row more than the raster;
 * raster pixel (x, y), y counted up from the bottom, is bitmap row
 * height - 1 - y.  Slots 6, 20, 33 to 38, 51, 63, 65, 70 and 72 to 74. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_grmodel.h"
#include "qn_pixarray.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

constexpr char kTag[8] = {'r', 'A', 's', 'T', 'e', 'R', 0, 0};
// The largest bitmap a raster or a mask may have (pixels).
constexpr int64_t kMaxRasterPixels = int64_t{1} << 27;

// The rasters alive and the device each belongs to.  Every operation looks
// its raster up here first, so a stale or foreign pointer is refused
// without being read.
std::unordered_map<const DDwRaster *, DDw_device *> &live() {
    static std::unordered_map<const DDwRaster *, DDw_device *> m;
    return m;
}

// Image bits that a pixel array left for the printer.
struct KeptImage {
    PLdib dib{};
    std::vector<uint8_t> bits;
    PLrgbquad colors[256]{};
};

void free_kept(DDw_device *dev) {
    delete static_cast<KeptImage *>(dev->dib_header);
    dev->dib_header = nullptr;
    dev->dib_bits = nullptr;
}

// A double as an int, held inside the range of int first.
int ti(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

bool size_ok(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxRasterPixels; }

DDwRaster *raster_of(intptr_t word) {
    auto r = reinterpret_cast<DDwRaster *>(word);
    if (r == nullptr || live().find(r) == live().end())
        return nullptr;
    return r;
}

// A memory context holding a raster's bitmap for the length of one call.
struct Holder {
    PLdc *dc = nullptr;
    PLsurface *old = nullptr;
    explicit Holder(PLsurface *bm) {
        if (bm == nullptr)
            return;
        dc = PLdc_create_memory();
        if (dc != nullptr)
            old = PLdc_select_surface(dc, bm);
    }
    ~Holder() {
        if (dc != nullptr) {
            PLdc_select_surface(dc, old);
            PLdc_delete(dc);
        }
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
};

// The lookup palette's colour of an index, as a palette-relative value.
bool index_colour(const DDw_device *dev, int index, PLcolor *out) {
    PLpalentry e{};
    if (index < 0)
        return false;
    if (dev->lookup != nullptr) {
        if (PLpalette_get_entries(dev->lookup, index, 1, &e) != 1)
            return false;
    } else if (dev->ctab != nullptr && index < dev->ctab->count && index < 256) {
        e = PLpalentry{dev->ctab->entry[index].red, dev->ctab->entry[index].green, dev->ctab->entry[index].blue, 0};
    } else {
        return false;
    }
    *out = PL_PALETTERGB(e.red, e.green, e.blue);
    return true;
}

int nearest_index(const DDw_device *dev, PLcolor c) {
    if (dev->lookup != nullptr)
        return std::max(PLpalette_nearest(dev->lookup, c), 0);
    int index = 0;
    if (dev->ctab != nullptr)
        GXrgbtoindexct(dev->ctab, PL_RED(c), PL_GREEN(c), PL_BLUE(c), &index);
    return index;
}

DDwRaster *make_raster(DDw_device *dev, int w, int h) {
    if (w < 1 || h < 1 || !size_ok(w, static_cast<int64_t>(h) + 1))
        return nullptr;
    PLsurface *bm = PLsurface_create(w, h + 1, 32);
    if (bm == nullptr)
        return nullptr;
    auto r = static_cast<DDwRaster *>(VUmalloc(sizeof(DDwRaster)));
    std::memcpy(r->tag, kTag, sizeof kTag);
    r->width = w;
    r->height = h;
    r->bitmap = bm;
    r->mask = nullptr;
    dev->last_raster = bm;
    live()[r] = dev;
    return r;
}

void free_raster(DDwRaster *r) {
    live().erase(r);
    if (r->bitmap != nullptr)
        PLsurface_delete(r->bitmap);
    if (r->mask != nullptr)
        PLsurface_delete(r->mask);
    std::memset(r->tag, 0, sizeof r->tag);
    VUfree(r);
}

// A pixel array whose storage holds what its description says.
bool px_ok(const VUpixarray *px) {
    if (px == nullptr || px->data == nullptr || !size_ok(px->width, px->height))
        return false;
    switch (px->bits_per_pixel) {
    case 1: case 2: case 4: case 8: case 16: case 32: break;
    default: return false;
    }
    int64_t need = static_cast<int64_t>(VUpxBytesPerRow(px)) * px->height;
    return need > 0 && need <= static_cast<int64_t>(px->data_size);
}

// The bitmap rectangle (w x h at sx, sy) of a raster drawn at pos in
// screen coordinates, and where it lands on the target.
int draw_part(DDw_device *dev, DDwRaster *r, const double *pos, const double *part) {
    PLdc *dc = DDwAcquireDC(dev);
    if (dc == nullptr)
        return 0;
    const double H = dev->dheight;
    const double x1 = part[0], y1 = part[1], x2 = part[2], y2 = part[3];
    int w = std::abs(ti(x1 - x2)) + 1, h = std::abs(ti(y1 - y2)) + 1;
    int sx = ti(std::ceil(std::min(x1, x2)));
    int sy = r->height - ti(std::max(y1, y2)) - 1;
    int dx = ti(pos[0]) + sx, dy = ti(H - (r->height + pos[1])) + sy;
    int dw = w, dh = h;
    const bool scaled = dev->printing && dev->ras_scaling;
    if (scaled) {
        dx = ti(pos[0] - pos[0] / 1.4) + sx;
        dy = ti(H - (r->height + pos[1]) - pos[1] / 1.4) + sy;
        dw = ti(w * static_cast<double>(dev->print_scale));
        dh = ti(h * static_cast<double>(dev->print_scale));
    }
    Holder mem(r->bitmap);
    if (mem.dc == nullptr) {
        VEdspmsg("Could not Create CompatibleDC");
        DDwReleaseDC(dev, dc);
        return 0;
    }
    int ok = 1;
    if (r->mask != nullptr) {
        ok = PLdc_mask_blt(dc, dx, dy, w, h, mem.dc, sx, sy, r->mask, sx, sy);
    } else if (dev->draw_mode == 1) {
        ok = PLdc_bitblt(dc, dx, dy, w, h, mem.dc, sx, sy, PL_ROP_SRCINVERT);
        if (!ok)
            VEdspmsg(" could not BitBlt");
    } else if (!dev->printing) {
        ok = PLdc_bitblt(dc, dx, dy, w, h, mem.dc, sx, sy, PL_ROP_SRCCOPY);
        if (!ok)
            VEdspmsg(" could not BitBlt");
    } else {
        auto kept = static_cast<KeptImage *>(dev->dib_header);
        PLdib own{};
        if (kept == nullptr) {
            // A raster whose pixels did not come from a pixel array while
            // printing: its own bitmap goes to the page.
            own.width = r->bitmap->width;
            own.height = r->bitmap->height;
            own.bits = 32;
            own.stride = r->bitmap->stride * 4;
            own.top_down = 1;
            own.data = r->bitmap->pixels;
        }
        ok = PLdc_stretch_dib(dc, dx, dy, dw, dh, kept != nullptr ? &kept->dib : &own, sx, sy, w, h, PL_ROP_SRCCOPY);
        if (kept != nullptr && !scaled)
            free_kept(dev);
    }
    if (ok) {
        double tx1 = dx, ty1 = H - dy - h, tx2 = dx + w, ty2 = H - dy;
        if (tx1 == tx2)
            tx2 += 1;
        if (ty1 == ty2)
            ty2 += 1;
        DDwTag(dev, tx1, ty1, tx2, ty2);
    }
    DDwReleaseDC(dev, dc);
    return ok;
}

}  // namespace

void DDwFreeKeptImage(DDw_device *dev) { free_kept(dev); }

int DDwRasterLive(const DDwRaster *r) { return r != nullptr && live().find(r) != live().end(); }

void DDwForgetRasters(DDw_device *dev) {
    for (auto &[r, owner] : live()) {
        if (owner != dev)
            continue;
        auto raster = const_cast<DDwRaster *>(r);
        if (raster->bitmap != nullptr)
            PLsurface_delete(raster->bitmap);
        if (raster->mask != nullptr)
            PLsurface_delete(raster->mask);
        raster->bitmap = raster->mask = nullptr;
        owner = nullptr;
    }
    dev->last_raster = nullptr;
    free_kept(dev);
}

// A new raster of a x b pixels into *c.
DDW_OP(DDrascreate) {
    (void)d;
    DDw_device *dev = DDw_current;
    auto out = reinterpret_cast<DDwRaster **>(c);
    if (out == nullptr)
        return 0;
    *out = dev != nullptr ? make_raster(dev, static_cast<int>(a), static_cast<int>(b)) : nullptr;
    return *out != nullptr;
}

DDW_OP(DDrasfree) {
    (void)b, (void)c, (void)d;
    DDwRaster *r = raster_of(a);
    if (r == nullptr)
        return 0;
    free_raster(r);
    return 1;
}

DDW_OP(DDrasvalid) {
    (void)b, (void)c, (void)d;
    DDwRaster *r = raster_of(a);
    return r != nullptr && std::memcmp(r->tag, kTag, 7) == 0;
}

// Draws part c (x1, y1, x2, y2 in raster coordinates) of raster a with
// the raster's lower-left corner at screen point b.
DDW_OP(DDrasdrawpart) {
    (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    auto pos = reinterpret_cast<const double *>(b);
    auto part = reinterpret_cast<const double *>(c);
    if (dev == nullptr || r == nullptr || r->bitmap == nullptr || pos == nullptr || part == nullptr)
        return 0;
    return draw_part(dev, r, pos, part);
}

DDW_OP(DDrasdraw) {
    (void)c, (void)d;
    DDwRaster *r = raster_of(a);
    if (r == nullptr)
        return 0;
    double part[4] = {0, 0, static_cast<double>(r->width - 1), static_cast<double>(r->height - 1)};
    return DDrasdrawpart(a, b, reinterpret_cast<intptr_t>(part), 0);
}

// Copies the b x c screen area whose lower-left corner is at a into a new
// raster (*d).
DDW_OP(DDrasget) {
    DDw_device *dev = DDw_current;
    auto pos = reinterpret_cast<const double *>(a);
    int w = static_cast<int>(b), h = static_cast<int>(c);
    auto out = reinterpret_cast<DDwRaster **>(d);
    if (out == nullptr)
        return 0;
    *out = nullptr;
    if (dev == nullptr || pos == nullptr)
        return 0;
    DDwRaster *r = make_raster(dev, w, h);
    if (r == nullptr)
        return 0;
    Holder mem(r->bitmap);
    PLdc *dc = DDwAcquireDC(dev);
    if (mem.dc == nullptr || dc == nullptr) {
        DDwReleaseDC(dev, dc);
        free_raster(r);
        return 0;
    }
    if (dev->selected != nullptr)
        PLdc_select_palette(mem.dc, dev->selected, 0);
    int ok = PLdc_bitblt(mem.dc, 0, 0, w, h + 1, dc, ti(pos[0]), ti(dev->dheight - (h + pos[1])), PL_ROP_SRCCOPY);
    DDwReleaseDC(dev, dc);
    if (!ok) {
        free_raster(r);
        return 0;
    }
    *out = r;
    return 1;
}

// Moves the screen area with corners a (lower left) and b (upper right)
// so that its lower-left corner comes to c, within the viewport.
DDW_OP(DDrasmove) {
    (void)d;
    DDw_device *dev = DDw_current;
    auto p1 = reinterpret_cast<const double *>(a);
    auto p2 = reinterpret_cast<const double *>(b);
    auto dest = reinterpret_cast<const double *>(c);
    if (dev == nullptr || p1 == nullptr || p2 == nullptr || dest == nullptr)
        return 0;
    const double *vp = dev->vp;
    if (p1[0] > vp[2] || p2[0] < vp[0] || p1[1] > vp[3] || p2[1] < vp[1])
        return 0;
    double lo[2] = {std::max(p1[0], vp[0]), std::max(p1[1], vp[1])};
    double hi[2] = {std::min(p2[0], vp[2]), std::min(p2[1], vp[3])};
    int h = p2[1] <= vp[3] && p1[1] >= dest[1] ? ti(p2[1] - p1[1]) : ti(hi[1] - lo[1]);
    int w = p2[0] <= vp[2] && p1[0] >= dest[0] ? ti(p2[0] - p1[0]) : ti(hi[0] - lo[0]);
    PLdc *dc = DDwAcquireDC(dev);
    if (dc == nullptr)
        return 0;
    const double H = dev->dheight;
    int ok = PLdc_bitblt(dc, ti(dest[0] + 1), ti(H - dest[1]) - h, w, h + 1, dc, ti(p1[0] + 1), ti(H - hi[1]),
                         PL_ROP_SRCCOPY);
    if (ok)
        DDwTag(dev, dest[0], dest[1], dest[0] + w, dest[1] + h);
    DDwReleaseDC(dev, dc);
    return ok;
}

// Sets pixel b of raster a to colour index c.  The pixel must lie inside
// the raster: 0 <= x < width and 0 <= y < height.
DDW_OP(DDrasspix) {
    (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    auto p = reinterpret_cast<const double *>(b);
    if (dev == nullptr || r == nullptr || r->bitmap == nullptr || p == nullptr)
        return 0;
    if (!(p[0] >= 0 && p[0] < r->width && p[1] >= 0 && p[1] < r->height))
        return 0;
    PLcolor colour;
    if (!index_colour(dev, static_cast<int>(c), &colour))
        return 0;
    Holder mem(r->bitmap);
    if (mem.dc == nullptr)
        return 0;
    if (dev->lookup != nullptr)
        PLdc_select_palette(mem.dc, dev->lookup, 0);
    return PLdc_set_pixel(mem.dc, ti(p[0]), ti(r->height - 1 - p[1]), colour) != PL_CLR_INVALID;
}

// The colour index of pixel b of raster a (0 when it cannot be read).
DDW_OP(DDrasgpix) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    auto p = reinterpret_cast<const double *>(b);
    if (dev == nullptr || r == nullptr || r->bitmap == nullptr || p == nullptr)
        return 0;
    if (!(p[0] >= 0 && p[0] < r->width && p[1] >= 0 && p[1] < r->height))
        return 0;
    Holder mem(r->bitmap);
    if (mem.dc == nullptr)
        return 0;
    PLcolor got = PLdc_get_pixel(mem.dc, ti(p[0]), ti(r->height - 1 - p[1]));
    if (got == PL_CLR_INVALID)
        return 0;
    return nearest_index(dev, got);
}

// Sets every pixel of raster a from the width x height colour indexes at
// b, row by row from the raster's top row (as the metafile driver reads
// such a buffer): 32-bit words for c = 4, bytes for c = 1 to 3.
DDW_OP(DDrasspixels) {
    (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    int kind = static_cast<int>(c);
    if (dev == nullptr || r == nullptr || r->bitmap == nullptr || b == 0 || kind < 1 || kind > 4)
        return 0;
    Holder mem(r->bitmap);
    if (mem.dc == nullptr)
        return 0;
    auto bytes = reinterpret_cast<const uint8_t *>(b);
    auto words = reinterpret_cast<const int32_t *>(b);
    for (int row = 0; row < r->height; row++) {
        for (int col = 0; col < r->width; col++) {
            size_t i = static_cast<size_t>(row) * static_cast<size_t>(r->width) + static_cast<size_t>(col);
            int index = kind == 4 ? words[i] : bytes[i];
            PLcolor colour;
            if (!index_colour(dev, index, &colour))
                return 0;
            PLdc_set_pixel(mem.dc, col, row, colour);  // raster y = height - 1 - row
        }
    }
    return 1;
}

// Width (*b), height (*c) of raster a (when given) and the device depth (*d).
DDW_OP(DDrassize) {
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    if (auto depth = reinterpret_cast<int *>(d))
        *depth = dev != nullptr ? dev->depth : 0;
    if (r != nullptr) {
        if (auto w = reinterpret_cast<int *>(b))
            *w = r->width;
        if (auto h = reinterpret_cast<int *>(c))
            *h = r->height;
    }
    return 1;
}

DDW_OP(DDrasquery) {
    (void)b, (void)c, (void)d;
    switch (a & 0xFF) {
    case 11: case 12: case 13: case 14: case 16: case 17: case 18: case 19: case 21: case 22: return 1;
    }
    return 0;
}

// Reads a raster into a pixel array of 8-bit colour indexes.  The two words
// are the raster and the pixel array, in either order.
DDW_OP(DDrasgpxrp) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(b);
    auto px = reinterpret_cast<VUpixarray *>(a);
    if (r == nullptr) {
        r = raster_of(a);
        px = reinterpret_cast<VUpixarray *>(b);
    }
    if (dev == nullptr || r == nullptr || r->bitmap == nullptr || px == nullptr)
        return 0;
    Holder mem(r->bitmap);
    if (mem.dc == nullptr)
        return 0;
    if (dev->selected != nullptr) {
        PLdc_select_palette(mem.dc, dev->selected, 0);
        PLdc_realize_palette(mem.dc);
    }
    std::memset(px, 0, sizeof *px);
    px->width = r->width;
    px->height = r->height;
    px->depth = 8;
    px->bits_per_pixel = 8;
    px->row_padding = 8;
    px->row_order = 0;
    px->scan_unit = 8;
    px->unit_byte_order = 1;
    px->data_size = static_cast<uint32_t>(r->width) * static_cast<uint32_t>(r->height);
    px->data = static_cast<uint8_t *>(VUmalloc(px->data_size));
    for (int y = 0; y < r->height; y++)
        for (int x = 0; x < r->width; x++)
            VUpxSetPixel(px, x, y, static_cast<uint32_t>(nearest_index(dev, PLdc_get_pixel(mem.dc, x, y))));
    px->color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memset(px->color_table, 0, sizeof(GRcolor_table));
    if (dev->ctab != nullptr) {
        *px->color_table = *dev->ctab;
        for (int i = 0; i < 256; i++)
            px->color_table->entry[i].zero = dev->ctab->entry[0].zero;
    }
    return 1;
}

// Replaces the bitmap of raster a by the picture of pixel array b, its
// values passed through the preset map c (257 words: a count, then the
// new value of each index) when given.
DDW_OP(DDrasspxrp) {
    (void)d;
    DDw_device *dev = DDw_current;
    DDwRaster *r = raster_of(a);
    auto px = reinterpret_cast<const VUpixarray *>(b);
    auto map = reinterpret_cast<const int32_t *>(c);
    if (dev == nullptr || r == nullptr || !px_ok(px) || (map == nullptr && px->color_table == nullptr))
        return 0;
    auto image = new (std::nothrow) KeptImage;
    if (image == nullptr)
        return 0;
    const int w = px->width, h = px->height;
    const int stride = (w + 3) & ~3;
    image->bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
    for (int i = 0; i < 256; i++) {
        PLpalentry e{};
        if (map != nullptr) {
            if (dev->lookup != nullptr)
                PLpalette_get_entries(dev->lookup, i, 1, &e);
        } else {
            const GRcolor_entry &ce = px->color_table->entry[i];
            e = PLpalentry{ce.red, ce.green, ce.blue, 0};
        }
        image->colors[i] = PLrgbquad{e.blue, e.green, e.red, 0};
    }
    for (int y = 0; y < h; y++) {
        // The image is stored bottom row first; px's row y (0 at the top)
        // becomes image row y from the top.
        uint8_t *row = image->bits.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(stride);
        for (int x = 0; x < w; x++) {
            uint32_t v = VUpxGetPixel(px, x, y);
            if (v > 255)
                v = 0;  // not an index of the 256-entry image
            if (map != nullptr) {
                int32_t m = map[v + 1];
                v = m >= 0 && m <= 255 ? static_cast<uint32_t>(m) : 0;
            }
            row[x] = static_cast<uint8_t>(v);
        }
    }
    image->dib.width = w;
    image->dib.height = h;
    image->dib.bits = 8;
    image->dib.stride = stride;
    image->dib.top_down = 0;
    image->dib.data = image->bits.data();
    image->dib.colors = image->colors;
    image->dib.ncolors = 256;
    PLsurface *bm = PLsurface_create(r->width, r->height + 1, 32);
    if (bm == nullptr) {
        delete image;
        return 0;
    }
    {
        Holder mem(bm);
        if (mem.dc != nullptr)
            PLdc_stretch_dib(mem.dc, 0, 0, w, h, &image->dib, 0, 0, w, h, PL_ROP_SRCCOPY);
    }
    if (r->bitmap != nullptr)
        PLsurface_delete(r->bitmap);
    r->bitmap = bm;
    if (dev->printing) {
        free_kept(dev);
        dev->dib_header = image;
        dev->dib_bits = image->bits.data();
    } else {
        delete image;
    }
    return 1;
}

// Sets (or with a null pixel array clears) the transparency mask of raster
// a from pixel array b: drawn only where its value is not 0.
DDW_OP(DDrassmaskpxrp) {
    (void)d;
    DDwRaster *r = raster_of(a);
    auto px = reinterpret_cast<const VUpixarray *>(b);
    auto map = reinterpret_cast<const int32_t *>(c);
    if (r == nullptr)
        return 0;
    if (r->mask != nullptr)
        PLsurface_delete(r->mask);
    r->mask = nullptr;
    if (px == nullptr)
        return 1;
    if (px->color_table == nullptr || !px_ok(px))
        return 0;
    int32_t binary[257];
    if (map == nullptr && px->depth != 1) {
        binary[0] = 256;
        binary[1] = 0;
        for (int i = 1; i < 256; i++)
            binary[1 + i] = 1;
        map = binary;
    }
    const int w = r->width, h = r->height;
    VUpixarray flat{};
    flat.width = w;
    flat.height = h;
    flat.depth = 8;
    flat.bits_per_pixel = 8;
    flat.row_padding = 8;
    flat.row_order = 1;
    flat.scan_unit = 8;
    flat.unit_byte_order = 1;
    flat.data_size = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
    std::vector<uint8_t> values(flat.data_size, 0);
    flat.data = values.data();
    VUpxTransform(&flat, px, nullptr, map);
    const int bpr = (w + 15) / 16 * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(bpr) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (VUpxGetPixel(&flat, x, y) != 0)
                bits[static_cast<size_t>(y) * bpr + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    r->mask = PLsurface_create_mono(w, h, bits.data(), bpr);
    if (r->mask == nullptr) {
        VEdspmsg(" Creating raster mask failed");
        return 0;
    }
    return 1;
}

const DDwSlot DDwraster_table[] = {
    {GR_OP_RASCREATE, DDrascreate},       // 33 rascreate
    {GR_OP_RASDRAW, DDrasdraw},           // 34 rasdraw
    {GR_OP_RASDRAWPART, DDrasdrawpart},   // 65 rasdrawpart
    {GR_OP_RASGET, DDrasget},             // 35 rasget
    {GR_OP_RASFREE, DDrasfree},           // 37 rasfree
    {GR_OP_RASMOVE, DDrasmove},           // 36 rasmove
    {GR_OP_RASSPIX, DDrasspix},           // 6 rasspix
    {GR_OP_RASSPIXELS, DDrasspixels},     // 63 rasspixels
    {GR_OP_RASGPIX, DDrasgpix},           // 20 rasgpix
    {GR_OP_RASSIZE, DDrassize},           // 51 rassize
    {GR_OP_RASQUERY, DDrasquery},         // 38 rasquery
    {GR_OP_RASGPXRP, DDrasgpxrp},         // 73 rasgpxrp
    {GR_OP_RASSPXRP, DDrasspxrp},         // 72 rasspxrp
    {GR_OP_RASVALID, DDrasvalid},         // 70 rasvalid
    {GR_OP_RASSMASKPXRP, DDrassmaskpxrp}, // 74 rassmaskpxrp
    {GR_OP_PR_TOGGLE, DDpr_toggle},       // 85 pr_toggle
    {kDDwTableEnd, nullptr},
};
