/* Printers of the platform layer: a page surface at the printer's
 * resolution, drawn through an ordinary context between start_page and
 * end_page, each page then written as a PNG into the printer's folder.
 * The PNG reader and writer (libpng) live here too.
 */
#include "platform/pl_print.h"
#include "platform/pl_internal.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

struct PLprinter {
    std::string device;
    std::string folder;
    std::string doc;
    std::string last_file;
    int dpi = 150;
    int page_w = 1, page_h = 1;
    int copies = 1, quality = 0;
    int job = 0;
    int page = 0;
    bool in_doc = false, in_page = false;
    PLsurface *surface = nullptr;
    PLdc *dc = nullptr;
};

namespace {

int jobs_started = 0;

/* mkdir -p; true when the folder exists afterwards. */
bool make_folder(const std::string &path)
{
    std::string part;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            part = path.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/* A document name made safe as part of a file name. */
std::string file_part(const std::string &doc)
{
    std::string out;
    for (char c : doc) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        out += ok ? c : '_';
        if (out.size() >= 64)
            break;
    }
    if (out.empty() || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

int PLprinter_default_name(char *buf, size_t size)
{
    const char *name = "PNG";
    if (!buf || size == 0)
        return (int)strlen(name);
    snprintf(buf, size, "%s", name);
    return (int)strlen(buf);
}

PLprinter *PLprinter_open(const char *device, const PLprintsetup *setup)
{
    PLprintsetup s{};
    if (setup)
        s = *setup;
    PLprinter *p = new (std::nothrow) PLprinter;
    if (!p)
        return nullptr;
    p->device = device ? device : "PNG";
    if (s.folder && *s.folder) {
        p->folder = s.folder;
    } else {
        const char *home = getenv("HOME");
        p->folder = std::string(home && *home ? home : "/tmp") + "/.qnkit/print";
    }
    while (p->folder.size() > 1 && p->folder.back() == '/')
        p->folder.pop_back();
    if (!make_folder(p->folder)) {
        delete p;
        return nullptr;
    }
    p->dpi = s.dpi > 0 && s.dpi <= 2400 ? s.dpi : 150;
    int wmm = s.paper_width_mm > 0 ? s.paper_width_mm : 210;
    int hmm = s.paper_height_mm > 0 ? s.paper_height_mm : 297;
    if (s.landscape)
        std::swap(wmm, hmm);
    p->page_w = std::max(1, (int)((int64_t)wmm * p->dpi * 10 / 254));
    p->page_h = std::max(1, (int)((int64_t)hmm * p->dpi * 10 / 254));
    if (s.page_width_px > 0 && s.page_height_px > 0 && s.page_width_px <= 32768 && s.page_height_px <= 32768) {
        p->page_w = s.landscape ? s.page_height_px : s.page_width_px;
        p->page_h = s.landscape ? s.page_width_px : s.page_height_px;
    }
    p->copies = s.copies;
    p->quality = s.quality;
    p->surface = PLsurface_create(p->page_w, p->page_h, 32);
    if (!p->surface) {
        delete p;
        return nullptr;
    }
    std::fill(p->surface->pixels, p->surface->pixels + (size_t)p->page_w * p->page_h, 0xFFFFFFu);
    p->dc = pl_dc_make(PL_DC_PRINTER, p->surface, nullptr);
    if (!p->dc) {
        PLsurface_delete(p->surface);
        delete p;
        return nullptr;
    }
    p->dc->dpi_x = p->dc->dpi_y = p->dpi;
    return p;
}

void PLprinter_close(PLprinter *p)
{
    if (!p)
        return;
    pl_dc_free(p->dc);
    PLsurface_delete(p->surface);
    delete p;
}

PLdc *PLprinter_dc(PLprinter *p)
{
    return p ? p->dc : nullptr;
}

void PLprinter_page_size(const PLprinter *p, int *w, int *h)
{
    if (w) *w = p ? p->page_w : 0;
    if (h) *h = p ? p->page_h : 0;
}

int PLprinter_start_doc(PLprinter *p, const char *docname)
{
    if (!p || p->in_doc)
        return 0;
    p->doc = docname && *docname ? docname : "document";
    p->in_doc = true;
    p->page = 0;
    p->job = ++jobs_started;
    return p->job;
}

int PLprinter_start_page(PLprinter *p)
{
    if (!p || !p->in_doc || p->in_page)
        return 0;
    std::fill(p->surface->pixels, p->surface->pixels + (size_t)p->page_w * p->page_h, 0xFFFFFFu);
    PLsurface_clear_dirty(p->surface);
    p->in_page = true;
    p->page++;
    return 1;
}

int PLprinter_end_page(PLprinter *p)
{
    if (!p || !p->in_page)
        return 0;
    p->in_page = false;
    std::string base = p->folder + "/" + file_part(p->doc) + "-" + std::to_string(p->job) + "-" +
                       std::to_string(p->page);
    std::string path = base + ".png";
    for (int k = 2; exists(path) && k < 10000; k++)
        path = base + "-" + std::to_string(k) + ".png";
    if (exists(path) || !PLpng_write(path.c_str(), p->surface))
        return 0;
    p->last_file = path;
    return 1;
}

int PLprinter_end_doc(PLprinter *p)
{
    if (!p || !p->in_doc)
        return 0;
    int ok = 1;
    if (p->in_page)
        ok = PLprinter_end_page(p);
    p->in_doc = false;
    return ok;
}

const char *PLprinter_last_file(const PLprinter *p)
{
    return p ? p->last_file.c_str() : "";
}

const char *PLprinter_folder(const PLprinter *p)
{
    return p ? p->folder.c_str() : "";
}

/* ---- PNG ----------------------------------------------------------------- */

int PLpng_write(const char *path, const PLsurface *s)
{
    if (!path || !s)
        return 0;
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return 0;
    }
    std::vector<uint8_t> row((size_t)s->width * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        remove(path);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)s->width, (png_uint_32)s->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s->height; y++) {
        const uint32_t *p = s->pixels + (size_t)y * s->stride;
        for (int x = 0; x < s->width; x++) {
            row[3 * x] = (uint8_t)(p[x] >> 16);
            row[3 * x + 1] = (uint8_t)(p[x] >> 8);
            row[3 * x + 2] = (uint8_t)p[x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

namespace {

/* libpng reports an error by jumping back into the reader; nothing is
 * printed, the reader's result says it. */
void pl_png_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pl_png_warning(png_structp, png_const_charp)
{
}

/* The most bytes of image data that compressed data of the given size can
 * inflate to: deflate never packs more than 1032 bytes into one, and the
 * slack covers the stream's header and end. */
uint64_t pl_inflated_bound(uint64_t compressed)
{
    return compressed * 1032 + 4096;
}

} // namespace

/* Reads an 8-bit RGB rendering of any PNG (palette, grey, 16-bit and
 * alpha are converted, interlaced images are assembled pass by pass) into
 * a new 32-bit surface. A damaged or truncated file, or one whose stated
 * size its data cannot fill, gives null and leaves nothing allocated.
 * Everything the error jump must release is held in volatile pointers made
 * before the setjmp: no object with a destructor lives across it. */
PLsurface *PLpng_read(const char *path)
{
    if (!path)
        return nullptr;
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    struct stat st;
    uint64_t file_size = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? (uint64_t)st.st_size : 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pl_png_error, pl_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return nullptr;
    }
    PLsurface *volatile s = nullptr;
    uint8_t *volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        free(row);
        PLsurface_delete(s);
        return nullptr;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > 32768 || h > 32768)
        png_error(png, "size");
    /* Every row is at least its filter byte and its packed pixels. */
    uint64_t packed = ((uint64_t)png_get_rowbytes(png, info) + 1) * h;
    if (file_size != 0 && packed > pl_inflated_bound(file_size))
        png_error(png, "size beyond the data");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (size_t)w * 3)
        png_error(png, "layout");
    s = PLsurface_create((int)w, (int)h, 32);
    row = (uint8_t *)malloc((size_t)w * 3);
    if (!s || !row)
        png_error(png, "memory");
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < h; y++) {
            uint32_t *p = s->pixels + (size_t)y * s->stride;
            /* A later pass fills in the pixels of the earlier ones' row. */
            for (png_uint_32 x = 0; pass > 0 && x < w; x++) {
                row[3 * x] = (uint8_t)(p[x] >> 16);
                row[3 * x + 1] = (uint8_t)(p[x] >> 8);
                row[3 * x + 2] = (uint8_t)p[x];
            }
            png_read_row(png, row, nullptr);
            for (png_uint_32 x = 0; x < w; x++)
                p[x] = ((uint32_t)row[3 * x] << 16) | ((uint32_t)row[3 * x + 1] << 8) | row[3 * x + 2];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    free(row);
    return s;
}
