/* Rasters of the metafile driver: an image pixel array in the device's
 * pixel format (indexed over the device colour table, or 32-bit true
 * colour) with an optional mask, filled through the pixel transforms and
 * written whole or in part as an "a" command. Nothing is read back from a
 * device, so the operations that would read one fail. */
#include <cstring>

#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_vprect.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

constexpr char kTag[8] = "VIrasMF";

// The largest pixel storage a raster may ask for (its size word is 32 bits).
constexpr int64_t kMaxRasterBytes = INT32_MAX;

DDmf_raster *valid(intptr_t handle) {
    auto r = reinterpret_cast<DDmf_raster *>(handle);
    if (r == nullptr || VIstrcmp(r->tag, kTag) != 0)
        return nullptr;
    return r;
}

// The table of a mask: transparent black and opaque white.
const GRcolor_table &mask_table() {
    static GRcolor_table table = [] {
        GRcolor_table t;
        std::memset(&t, 0, sizeof t);
        t.count = 2;
        t.entry[1] = {255, 255, 255, 0};
        return t;
    }();
    return table;
}

const GRcolor_table *device_table(DDmf_device_record *d) {
    mf::ensure_color_table(d);
    return reinterpret_cast<const GRcolor_table *>(&d->color_table);
}

// The value written for image pixel (x, row) of a raster.
int32_t written_value(const DDmf_device_record *d, const DDmf_raster *r, int x, int row) {
    if (r->has_mask && r->mask.data != nullptr && VUpxGetPixel(&r->mask, x, row) == 0)
        return -1;
    uint32_t v = VUpxGetPixel(&r->image, x, row);
    if (d->ncolors == 0) {
        const VUpixarray &a = r->image;
        uint32_t red = (v & a.red_mask) >> a.red_shift;
        uint32_t green = (v & a.green_mask) >> a.green_shift;
        uint32_t blue = (v & a.blue_mask) >> a.blue_shift;
        return static_cast<int32_t>(0x01000000u + red * 65536u + green * 256u + blue);
    }
    return static_cast<int32_t>(v);
}

// Writes columns x0 .. x0 + w - 1 of logical rows row0 .. row0 + h - 1 at
// the position (the block's lower left corner), top row first.
void write_block(DDmf_raster *r, const GRpoint &at, int x0, int row0, int w, int h) {
    DDmf_device_record *d = DDmf_device;
    device_table(d);
    mf::begin(GR_OP_RASDRAW);
    MFaddpoint(&at);
    MFaddint(w);
    MFaddint(h);
    for (int row = row0; row < row0 + h; row++)
        for (int x = x0; x < x0 + w; x++)
            MFaddint(written_value(d, r, x, row));
    mf::end();
}

// A pixel array over the caller's buffer: rows first to last, no padding
// beyond whole bytes. Its colour table copy is the caller's to release.
void describe_buffer(VUpixarray &a, const DDmf_raster *r, void *buffer, const GRcolor_table *table, int bits) {
    VUpxDefault(&a, r->height, r->width, table, 0, 0, 0);
    a.bits_per_pixel = static_cast<uint8_t>(bits);
    if (a.depth > bits || bits == 32)
        a.depth = static_cast<uint8_t>(bits);
    a.row_order = 1;
    a.data = static_cast<uint8_t *>(buffer);
    a.data_size = static_cast<uint32_t>(VUpxBytesPerRow(&a)) * static_cast<uint32_t>(r->height);
}

void release_table(VUpixarray &a) {
    if (a.color_table != nullptr)
        VUfree(a.color_table);
    a.color_table = nullptr;
}

intptr_t DDmf_rascreate(intptr_t width, intptr_t height, intptr_t out, intptr_t) {
    DDmf_device_record *d = DDmf_device;
    if (out == 0)
        return 0;
    *reinterpret_cast<intptr_t *>(out) = 0;
    if (d == nullptr || width <= 0 || height <= 0 || width > kMaxRasterBytes / 4 / height)
        return 0;
    auto r = static_cast<DDmf_raster *>(VUmalloc(sizeof(DDmf_raster)));
    std::memset(r, 0, sizeof *r);
    r->width = static_cast<int32_t>(width);
    r->height = static_cast<int32_t>(height);
    if (d->ncolors >= 1)
        VUpxDefault(&r->image, r->height, r->width, device_table(d), 0, 0, 0);
    else
        VUpxDefault(&r->image, r->height, r->width, nullptr, 0xFF0000, 0xFF00, 0xFF);
    r->image.data = static_cast<uint8_t *>(VUmalloc(r->image.data_size));
    std::memset(r->image.data, 0, r->image.data_size);
    VUpxDefault(&r->mask, r->height, r->width, &mask_table(), 0, 0, 0);
    r->has_mask = 0;
    std::memcpy(r->tag, kTag, sizeof kTag);
    *reinterpret_cast<intptr_t *>(out) = reinterpret_cast<intptr_t>(r);
    return 1;
}

intptr_t DDmf_rasdraw(intptr_t raster, intptr_t position, intptr_t, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr || DDmf_device == nullptr || position == 0)
        return 0;
    write_block(r, *reinterpret_cast<const GRpoint *>(position), 0, 0, r->width, r->height);
    return 1;
}

// The rectangle (x0, y0, x1, y1) lies in device units relative to the
// position, y upwards, so its y = 0 is the raster's bottom row. Only the
// part inside the raster is written, at its place on the device.
intptr_t DDmf_rasdrawpart(intptr_t raster, intptr_t position, intptr_t rectangle, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr || DDmf_device == nullptr || position == 0 || rectangle == 0)
        return 0;
    const double *given = reinterpret_cast<const double *>(rectangle);
    double part[4] = {given[0] < given[2] ? given[0] : given[2], given[1] < given[3] ? given[1] : given[3],
                      given[0] < given[2] ? given[2] : given[0], given[1] < given[3] ? given[3] : given[1]};
    const double bounds[4] = {0.0, 0.0, r->width - 1.0, r->height - 1.0};
    if (!GXcliprect(part, bounds))
        return 0;
    int x0 = mf::trunc32(part[0]), y0 = mf::trunc32(part[1]);
    int x1 = mf::trunc32(part[2]), y1 = mf::trunc32(part[3]);
    const GRpoint *at = reinterpret_cast<const GRpoint *>(position);
    GRpoint corner = {at->x + x0, at->y + y0};
    write_block(r, corner, x0, r->height - 1 - y1, x1 - x0 + 1, y1 - y0 + 1);
    return 1;
}

intptr_t DDmf_rasfree(intptr_t raster, intptr_t, intptr_t, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr)
        return 1;
    r->tag[0] = ' ';
    VUpxFree(&r->image);
    if (r->mask.data != nullptr)
        VUfree(r->mask.data);
    release_table(r->mask);
    VUfree(r);
    return 1;
}

intptr_t DDmf_rasquery(intptr_t code, intptr_t, intptr_t, intptr_t) {
    switch (code) {
    case 12: case 14: case 17: case 18: case 19: case 20: case 21: case 23:
        return 1;
    default:
        return 0;
    }
}

// The depth is answered without a raster (GRdepth asks so).
intptr_t DDmf_rassize(intptr_t raster, intptr_t width, intptr_t height, intptr_t planes) {
    DDmf_device_record *d = DDmf_device;
    if (planes != 0 && d != nullptr)
        *reinterpret_cast<int *>(planes) = d->planes;
    if (raster == 0)
        return d != nullptr;
    DDmf_raster *r = valid(raster);
    if (r == nullptr)
        return 0;
    if (width != 0)
        *reinterpret_cast<int *>(width) = r->width;
    if (height != 0)
        *reinterpret_cast<int *>(height) = r->height;
    return 1;
}

intptr_t DDmf_rasvalid(intptr_t raster, intptr_t, intptr_t, intptr_t) { return valid(raster) != nullptr; }

intptr_t DDmf_rasspix(intptr_t raster, intptr_t point, intptr_t value, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr || point == 0)
        return 0;
    const GRpoint *p = reinterpret_cast<const GRpoint *>(point);
    if (!(p->x >= 0.0 && p->x < r->width && p->y >= 0.0 && p->y < r->height))
        return 0;
    VUpxSetPixel(&r->image, mf::trunc32(p->x), mf::trunc32(p->y), static_cast<uint32_t>(value));
    return 1;
}

intptr_t DDmf_rasspixels(intptr_t raster, intptr_t buffer, intptr_t bytesPerPixel, intptr_t) {
    DDmf_raster *r = valid(raster);
    DDmf_device_record *d = DDmf_device;
    if (r == nullptr || d == nullptr || buffer == 0 || (bytesPerPixel != 1 && bytesPerPixel != 4))
        return 0;
    VUpixarray source;
    describe_buffer(source, r, reinterpret_cast<void *>(buffer), device_table(d), bytesPerPixel == 1 ? 8 : 32);
    GXpxtransform(&r->image, &source, nullptr);
    release_table(source);
    return 1;
}

intptr_t DDmf_rassmask(intptr_t raster, intptr_t buffer, intptr_t, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr)
        return 0;
    if (buffer == 0)
        return DDmf_rassmaskpxrp(raster, 0, 0, 0);
    VUpixarray source;
    describe_buffer(source, r, reinterpret_cast<void *>(buffer), &mask_table(), 8);
    intptr_t result = DDmf_rassmaskpxrp(raster, reinterpret_cast<intptr_t>(&source), 0, 0);
    release_table(source);
    return result;
}

intptr_t DDmf_rasspxrp(intptr_t raster, intptr_t array, intptr_t preset, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr || array == 0)
        return 0;
    GXpxtransform(&r->image, reinterpret_cast<const VUpixarray *>(array), reinterpret_cast<const int32_t *>(preset));
    return 1;
}

intptr_t DDmf_pr_toggle(intptr_t, intptr_t, intptr_t, intptr_t) { return 1; }

}  // namespace

intptr_t DDmf_rassmaskpxrp(intptr_t raster, intptr_t array, intptr_t lookup, intptr_t) {
    DDmf_raster *r = valid(raster);
    if (r == nullptr)
        return 0;
    if (array == 0) {
        if (r->mask.data != nullptr)
            VUfree(r->mask.data);
        r->mask.data = nullptr;
        r->has_mask = 0;
        return 1;
    }
    r->has_mask = 1;
    if (r->mask.data == nullptr) {
        r->mask.data = static_cast<uint8_t *>(VUmalloc(r->mask.data_size));
        std::memset(r->mask.data, 0, r->mask.data_size);
    }
    VUpxTransform(&r->mask, reinterpret_cast<const VUpixarray *>(array), nullptr,
                  reinterpret_cast<const int32_t *>(lookup));
    return 1;
}

extern "C" void DDmfraster_table(GRoperation *t) {
    t[GR_OP_RASSPIX] = DDmf_rasspix;
    t[GR_OP_RASGPIX] = GXfail;
    t[GR_OP_RASRESTORE] = GXfail;
    t[GR_OP_RASSAVE] = GXfail;
    t[GR_OP_RASCREATE] = DDmf_rascreate;
    t[GR_OP_RASDRAW] = DDmf_rasdraw;
    t[GR_OP_RASGET] = GXfail;
    t[GR_OP_RASMOVE] = GXfail;
    t[GR_OP_RASFREE] = DDmf_rasfree;
    t[GR_OP_RASQUERY] = DDmf_rasquery;
    t[GR_OP_RASSIZE] = DDmf_rassize;
    t[GR_OP_RASSPIXELS] = DDmf_rasspixels;
    t[GR_OP_RASSMASK] = DDmf_rassmask;
    t[GR_OP_RASDRAWPART] = DDmf_rasdrawpart;
    t[GR_OP_RASVALID] = DDmf_rasvalid;
    t[GR_OP_RASSPXRP] = DDmf_rasspxrp;
    t[GR_OP_RASSMASKPXRP] = DDmf_rassmaskpxrp;
    t[GR_OP_PR_TOGGLE] = DDmf_pr_toggle;
}
