/* The graphics formats behind the pixmaps: the format table, the sniffer,
 * the GIF, PNM and BMP readers and the PNM and BMP writers. Pixmaps
 * (pixmap.cpp) call the two entry points; the readers produce an indexed
 * pixel array of 8 bits per pixel with its own colour table. Every reader
 * treats its input as hostile: it walks the bytes through one bounded
 * cursor, checks the image size before any allocation and zeroes the
 * pixels before decoding, so a short or damaged file never shows heap
 * bytes nor reads past its end. Raw GIF and PNM bytes handed over without
 * a length are bounded by nothing but their own header, blocks and pixel
 * count; callers that have a length pass it or a record carrying it. */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "qn_colortable.h"
#include "qn_error.h"
#include "qn_imagefile.h"
#include "qn_memory.h"
#include "qn_pixmap.h"

namespace {

/* Frees a block of the library; null is nothing to free. */
inline void im_free(void *p)
{
    if (p)
        VUfree(p);
}


/* ---- Per-call state ------------------------------------------------------ */

/* The routine of the entry-point call, carried by every message. */
const char *im_routine = "VOpmPixrepFromFormat";
/* The writer's output file, opened by VOpmWriteInFormat. */
FILE *im_out = nullptr;
/* Set by a writer when a write failed. */
bool im_write_failed = false;

constexpr const char *kCorrupt = "File appears to be corrupt.";
constexpr const char *kEnd = "Unexpected end of file.";
constexpr const char *kBadHeader = "Invalid pixel data: Invalid BITMAPINFOHEADER.";
constexpr const char *kBadKind = "Invalid pixel data: Only uncompressed 1, 4 or 8 bit DIB allowed.";

void im_error(const char *message, int severity = 2)
{
    VEerrsignal(severity, 4, message, im_routine);
}

/* Largest accepted image: each side at most 32767 pixels and at most
 * 256 MB of 8-bit pixels in all. */
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(256) << 20;

/* True when a width x height image of 8-bit pixels may be allocated; else
 * reports why and answers false. Zero-sized images are damaged files. */
bool im_size_ok(int64_t width, int64_t height)
{
    if (width < 1 || height < 1) {
        im_error(kCorrupt);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        im_error("Image too large: each side may have at most 32767 pixels and the image at most 256 MB.");
        return false;
    }
    return true;
}

/* ---- Row order ------------------------------------------------------------ */

/* Where the top of the picture lies, for every reader and writer: logical
 * row 0 of a pixel array is the top image row. Row order 1 stores it first
 * (GIF and PNM keep the file's top-down rows as they come), row order 0
 * stores it last (BMP keeps a bottom-up file's rows as they come). The
 * scan flags visit the top row first or the bottom row first. */
constexpr int kTopStoredFirst = 1;
constexpr int kTopStoredLast = 0;
constexpr int kScanTopFirst = 1;
constexpr int kScanBottomFirst = 0;

/* ---- The bounded cursor ---------------------------------------------------- */

/* A read position over bytes of known length. A read past the end fails
 * once and for all (every later read yields 0); the caller asks failed(). */
class Cursor {
public:
    Cursor(const void *data, size_t length) : p_(static_cast<const uint8_t *>(data)), n_(length) {}

    size_t remaining() const { return failed_ ? 0 : n_ - at_; }
    size_t offset() const { return at_; }
    bool failed() const { return failed_; }
    bool at_end() const { return remaining() == 0; }

    /* True when n more bytes are there; else the cursor fails. */
    bool need(size_t n)
    {
        if (!failed_ && n <= n_ - at_)
            return true;
        failed_ = true;
        return false;
    }
    /* The next n bytes (null after a failure). */
    const uint8_t *take(size_t n)
    {
        if (!need(n))
            return nullptr;
        const uint8_t *q = p_ + at_;
        at_ += n;
        return q;
    }
    bool skip(size_t n) { return take(n) != nullptr; }
    uint8_t u8()
    {
        const uint8_t *q = take(1);
        return q ? q[0] : 0;
    }
    uint16_t u16()
    {
        const uint8_t *q = take(2);
        return q ? static_cast<uint16_t>(q[0] | q[1] << 8) : 0;
    }
    uint32_t u32()
    {
        const uint8_t *q = take(4);
        return q ? uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24 : 0;
    }
    /* The next byte 0..255 without taking it, -1 at the end. */
    int peek() const { return remaining() ? p_[at_] : -1; }
    /* The next byte 0..255, -1 at the end (which is not a failure). */
    int get()
    {
        if (remaining() == 0)
            return -1;
        return p_[at_++];
    }
    void seek(size_t offset)
    {
        if (offset <= n_) {
            at_ = offset;
            failed_ = false;
        }
    }

private:
    const uint8_t *p_;
    size_t n_;
    size_t at_ = 0;
    bool failed_ = false;
};

/* Storage that a reader hands to the pixel array on success and frees on
 * every other path. */
struct Owned {
    uint8_t *data = nullptr;
    GRcolor_table *table = nullptr;
    ~Owned()
    {
        im_free(data);
        im_free(table);
    }
    bool allocate(int64_t width, int64_t height)
    {
        size_t size = static_cast<size_t>(width * height);
        data = static_cast<uint8_t *>(VUmalloc(size));
        table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        if (data == nullptr || table == nullptr)
            return false;
        std::memset(data, 0, size);
        std::memset(table, 0, sizeof(GRcolor_table));
        return true;
    }
    /* Hands the storage to the array as an indexed 8-bit image. */
    void give(VUpixarray *a, int32_t width, int32_t height, int depth, int rowOrder)
    {
        a->width = width;
        a->height = height;
        a->depth = static_cast<uint8_t>(depth);
        a->bits_per_pixel = 8;
        a->row_padding = 8;
        a->row_order = static_cast<uint8_t>(rowOrder);
        a->data_size = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
        a->data = data;
        a->color_table = table;
        a->extra = nullptr;
        data = nullptr;
        table = nullptr;
    }
};

/* A temporary view of the pixels as an array of the given row order, for
 * the row iterator while a reader fills them. */
VUpixarray im_frame(uint8_t *data, int32_t width, int32_t height, int rowOrder)
{
    VUpixarray f;
    std::memset(&f, 0, sizeof f);
    f.width = width;
    f.height = height;
    f.depth = 8;
    f.bits_per_pixel = 8;
    f.row_padding = 8;
    f.row_order = static_cast<uint8_t>(rowOrder);
    f.scan_unit = 8;
    f.unit_byte_order = 1;
    f.data_size = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    f.data = data;
    return f;
}

/* ---- Sniffing --------------------------------------------------------------- */

/* True when data begins with the record's signature. The bytes are
 * compared one at a time and the comparison stops at the first that
 * differs, so raw file bytes shorter than the signature are not overrun. */
bool im_is_record(const void *data)
{
    if (data == nullptr)
        return false;
    const char *d = static_cast<const char *>(data);
    for (int i = 0; i < 8; i++)
        if (d[i] != VOPM_DATA_SIGNATURE[i])
            return false;
    return true;
}

/* Where nothing says how long graphics data in memory is, the GIF and PNM
 * readers go only as far as the file's own header, blocks and pixel count
 * say; nothing else bounds them. */
constexpr size_t kUnbounded = SIZE_MAX / 2;

/* The format shown by the first n bytes of a file. Only file signatures
 * are looked at: bytes are never taken for a handle or a record. */
int im_sniff(const uint8_t *d, size_t n)
{
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return VOPM_FORMAT_GIF;
    if (n >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6') {
        if (n >= 3 && (d[2] == ' ' || d[2] == '\n' || d[2] == '\t'))
            return VOPM_FORMAT_PNM;
        return VOPM_FORMAT_UNKNOWN;
    }
    if (n >= 4 && (std::memcmp(d, "MM\0*", 4) == 0 || std::memcmp(d, "II*\0", 4) == 0))
        return VOPM_FORMAT_TIFF;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M')
        return VOPM_FORMAT_BMP;
    Cursor c(d, n);
    c.skip(14);
    if (c.u32() == 40 && !c.failed())
        return VOPM_FORMAT_BMP;
    return VOPM_FORMAT_UNKNOWN;
}

/* ---- GIF -------------------------------------------------------------------- */

/* Reads n colours (red, green, blue) into the table; false at the end. */
bool gif_colors(Cursor &c, GRcolor_table *t, int n)
{
    const uint8_t *q = c.take(static_cast<size_t>(n) * 3);
    if (q == nullptr)
        return false;
    t->count = n;
    for (int i = 0; i < n; i++) {
        t->entry[i].red = q[3 * i];
        t->entry[i].green = q[3 * i + 1];
        t->entry[i].blue = q[3 * i + 2];
        t->entry[i].zero = 255;
    }
    return true;
}

/* Skips data sub-blocks up to the 0 size byte; false at the end. */
bool gif_skip_blocks(Cursor &c)
{
    for (;;) {
        uint8_t size = c.u8();
        if (c.failed())
            return false;
        if (size == 0)
            return true;
        if (!c.skip(size))
            return false;
    }
}

/* Where decoded pixels go: the rows of the image in GIF order (with the
 * four passes when interlaced), the top image row first in memory
 * (kTopStoredFirst). */
class GifRows {
public:
    GifRows(uint8_t *data, int32_t width, int32_t height, bool interlace)
        : data_(data), width_(width), height_(height), interlace_(interlace)
    {
    }
    /* Stores the next pixel; false when the image is already full. */
    bool put(uint8_t v)
    {
        if (row_ < 0 || row_ >= height_)
            return false;
        data_[static_cast<size_t>(row_) * width_ + column_] = v;
        if (++column_ == width_) {
            column_ = 0;
            next_row();
        }
        return true;
    }

private:
    void next_row()
    {
        if (!interlace_) {
            row_++;
            return;
        }
        static constexpr int32_t start[4] = {0, 4, 2, 1};
        static constexpr int32_t step[4] = {8, 8, 4, 2};
        row_ += step[pass_];
        while (row_ >= height_ && pass_ < 3) {
            pass_++;
            row_ = start[pass_];
        }
    }
    uint8_t *data_;
    int32_t width_, height_;
    bool interlace_;
    int32_t row_ = 0;      /* image row, 0 at the top */
    int32_t column_ = 0;
    int pass_ = 0;
};

/* Decodes the LZW image data into the pixels. 1 on success (a damaged code
 * stream keeps the pixels decoded before it, with a warning), 0 on
 * failure. */
int gif_decode(Cursor &c, uint8_t *pixels, int32_t width, int32_t height, bool interlace)
{
    int s = c.u8();
    if (c.failed() || s > 11) {
        im_error(kCorrupt);
        return 0;
    }
    /* Count the sub-blocks, then gather them into one buffer. A missing
     * terminator ends the blocks at the end of the data. */
    size_t start = c.offset(), total = 0;
    for (;;) {
        int size = c.get();
        if (size <= 0)
            break;
        if (!c.skip(static_cast<size_t>(size))) {
            im_error(kCorrupt);
            return 0;
        }
        total += static_cast<size_t>(size);
    }
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[total + 4]());
    c.seek(start);
    for (size_t at = 0; at < total;) {
        size_t size = c.u8();
        std::memcpy(buffer.get() + at, c.take(size), size);
        at += size;
    }
    c.get();

    constexpr int kTable = 4096;
    std::unique_ptr<uint16_t[]> prefix(new uint16_t[kTable]());
    std::unique_ptr<uint8_t[]> suffix(new uint8_t[kTable]());
    std::unique_ptr<uint8_t[]> stack(new uint8_t[kTable]);
    for (int i = 0; i < kTable; i++)
        suffix[i] = static_cast<uint8_t>(i);

    const int clear = 1 << s, end = clear + 1, first = clear + 2;
    int width_bits = s + 1, limit = 1 << width_bits, mask = limit - 1;
    int next = first;
    int pending = -1;            /* entry waiting for its last byte */
    uint8_t first_byte = 0;
    const uint64_t bits = static_cast<uint64_t>(total) * 8;
    uint64_t bit = 0;
    GifRows rows(pixels, width, height, interlace);

    for (;;) {
        if (bit + static_cast<uint64_t>(width_bits) > bits) {
            im_error(kCorrupt, 1);       /* data ended before the end code */
            break;
        }
        const uint8_t *q = buffer.get() + bit / 8;
        uint32_t word = q[0] | q[1] << 8 | (width_bits > 9 ? q[2] << 16 : 0);
        int code = static_cast<int>(word >> (bit % 8)) & mask;
        bit += static_cast<uint64_t>(width_bits);

        if (code == end)
            break;
        if (code == clear) {
            width_bits = s + 1;
            limit = 1 << width_bits;
            mask = limit - 1;
            next = first;
            pending = -1;
            continue;
        }
        if (code >= next) {
            im_error(kCorrupt, 1);
            break;
        }
        if (code == pending)
            suffix[pending] = first_byte;
        int top = 0;
        int k = code;
        while (k > clear) {
            if (top >= kTable)
                return 0;
            stack[top++] = suffix[k];
            k = prefix[k];
        }
        if (top >= kTable)
            return 0;
        stack[top++] = static_cast<uint8_t>(k);
        first_byte = static_cast<uint8_t>(k);
        while (top > 0)
            if (!rows.put(stack[--top])) {
                im_error(kCorrupt);
                return 0;
            }
        if (pending >= 0)
            suffix[pending] = first_byte;
        if (next < kTable) {
            prefix[next] = static_cast<uint16_t>(code);
            pending = next++;
            if (next > limit && width_bits < 12) {
                width_bits++;
                limit <<= 1;
                mask = limit - 1;
            }
        } else {
            pending = -1;
        }
    }
    return 1;
}

/* ---- PNM -------------------------------------------------------------------- */

/* Character and number reading of the PNM header and ASCII samples. */
struct PnmInput {
    Cursor c;
    int bit = 0;        /* P4: bit position in the current byte */
    int byte = 0;

    /* The next character, '#' comments read as their line feed; -1 at
     * the end. */
    int text_char()
    {
        int ch = c.get();
        if (ch == '#') {
            while (ch != '\n' && ch != -1)
                ch = c.get();
            if (ch == -1)
                return -1;
        }
        return ch;
    }
    /* A decimal number (0 when it starts with a non-digit); false at the
     * end. Values beyond 2^31 - 1 are held there. */
    bool number(int64_t *out)
    {
        int ch;
        do
            ch = text_char();
        while (ch == ' ' || ch == '\n' || ch == '\t');
        if (ch == -1)
            return false;
        int64_t v = 0;
        while (ch >= '0' && ch <= '9') {
            v = v * 10 + (ch - '0');
            if (v > INT32_MAX)
                v = INT32_MAX;
            ch = text_char();
        }
        *out = v;
        return true;
    }
};

struct PnmHeader {
    int kind = 0;
    int64_t width = 0, height = 0, max = 1;
};

bool pnm_header(PnmInput &in, PnmHeader &h)
{
    if (in.c.get() != 'P')
        return false;
    int k = in.c.get();
    if (k < '1' || k > '6')
        return false;
    h.kind = k - '0';
    if (!in.number(&h.width) || !in.number(&h.height))
        return false;
    if (h.kind != 1 && h.kind != 4) {
        if (!in.number(&h.max) || h.max == 0)
            return false;
    }
    return true;
}

/* One sample scaled to 0..255 (samples above the maximum count as it). */
inline int pnm_scale(int64_t v, int64_t max)
{
    if (v > max)
        v = max;
    return static_cast<int>(v * 255 / max);
}

/* Reads the next pixel colour; false when the data ends. */
bool pnm_pixel(PnmInput &in, const PnmHeader &h, int column, int rgb[3])
{
    int64_t v;
    switch (h.kind) {
    case 1:
        if (!in.number(&v))
            return false;
        rgb[0] = rgb[1] = rgb[2] = v == 0 ? 255 : v == 1 ? 0 : 0;
        return true;
    case 2:
        if (!in.number(&v))
            return false;
        rgb[0] = rgb[1] = rgb[2] = pnm_scale(v, h.max);
        return true;
    case 3:
        for (int i = 0; i < 3; i++) {
            if (!in.number(&v))
                return false;
            rgb[i] = pnm_scale(v, h.max);
        }
        return true;
    case 4: {
        if (column == 0)
            in.bit = 0;
        if (in.bit == 0) {
            in.byte = in.c.get();
            if (in.byte < 0)
                return false;
        }
        int set = (in.byte >> (7 - in.bit)) & 1;
        in.bit = (in.bit + 1) % 8;
        rgb[0] = rgb[1] = rgb[2] = set ? 0 : 255;
        return true;
    }
    case 5: {
        int b = in.c.get();
        if (b < 0)
            return false;
        rgb[0] = rgb[1] = rgb[2] = pnm_scale(b, h.max);
        return true;
    }
    default:
        for (int i = 0; i < 3; i++) {
            int b = in.c.get();
            if (b < 0)
                return false;
            rgb[i] = pnm_scale(b, h.max);
        }
        return true;
    }
}

struct Octree {
    VUoctree *tree;
    explicit Octree(int n) : tree(VUotCreate(n)) {}
    ~Octree() { VUotFree(tree); }
};

/* ---- Writers ------------------------------------------------------------------ */

void im_write(const void *bytes, size_t n)
{
    if (!im_write_failed && std::fwrite(bytes, 1, n, im_out) != n)
        im_write_failed = true;
}

void im_write_u16(uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    im_write(b, 2);
}

void im_write_u32(uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    im_write(b, 4);
}

/* ---- The format table ----------------------------------------------------------- */

struct FormatRow {
    int32_t id;
    VOpmReaderFn reader;
    VOpmWriterFn writer;
};

constexpr FormatRow kFormats[6] = {
    {VOPM_FORMAT_GIF, VOpmReadGIF, VOpmWriteGIF},
    {VOPM_FORMAT_PNM, VOpmReadPNM, VOpmWritePNM},
    {VOPM_FORMAT_RASTER, VOpmReadRaster, nullptr},
    {VOPM_FORMAT_TIFF, nullptr, nullptr},
    {VOPM_FORMAT_BMP, VOpmReadBMP, VOpmWriteBMP},
    /* A pixel array is no file: writing one is refused as unknown. */
    {VOPM_FORMAT_PIXARRAY, VOpmCopyPixrep, nullptr},
};

/* Built on first use, freed by VOpmCleanup. */
FormatRow *VOpmFormatTable = nullptr;

void im_build_table()
{
    if (VOpmFormatTable)
        return;
    VOpmFormatTable = static_cast<FormatRow *>(VUmalloc(sizeof kFormats));
    std::memcpy(VOpmFormatTable, kFormats, sizeof kFormats);
}

}  // namespace

QN_BEGIN_DECLS

void VOpmDataInit(VOpmGraphicsData *r, const void *bytes, uint32_t n)
{
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->signature, VOPM_DATA_SIGNATURE, 8);
    r->bytes = bytes;
    r->length = n;
}

int VOpmGraphicsFormat(const void *data)
{
    if (data == nullptr)
        return VOPM_FORMAT_UNKNOWN;
    /* File bytes, of which the caller promises 18: the signatures and the
     * BMP header word at 14..17 lie inside them. Their content is never
     * taken for a record or a pointer; only the address itself is asked
     * of the device, which knows the rasters it made. */
    const uint8_t *d = static_cast<const uint8_t *>(data);
    int f = im_sniff(d, 18);
    if (f == VOPM_FORMAT_GIF || f == VOPM_FORMAT_PNM ||
        (f == VOPM_FORMAT_UNKNOWN && d[0] == 'P' && d[1] >= '1' && d[1] <= '6'))
        return f;
    if (GRrasvalid(reinterpret_cast<intptr_t>(data)))
        return VOPM_FORMAT_RASTER;
    return f;
}

int VOpmPixrepFromFormat(VUpixarray *array, const void *data, int32_t length, const char *routine)
{
    im_build_table();
    im_routine = routine ? routine : "VOpmPixrepFromFormat";
    if (array == nullptr || data == nullptr || length < 0) {
        im_error("Unknown format.");
        return 0;
    }
    int format = VOPM_FORMAT_UNKNOWN;
    if (length > 0) {
        /* Bytes of a known length are file bytes, whatever they hold. */
        format = im_sniff(static_cast<const uint8_t *>(data), static_cast<size_t>(length));
    } else {
        /* Without a length: the raw bytes of a GIF or PNM file (read as far
         * as their own header and blocks say), a record carrying bytes and
         * their length, a device raster, or a pixel array. The signatures
         * are looked at byte by byte, so no test reads past a short file. */
        const char *d = static_cast<const char *>(data);
        if (d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8' && (d[4] == '7' || d[4] == '9') &&
            d[5] == 'a') {
            format = VOPM_FORMAT_GIF;
        } else if (d[0] == 'P' && d[1] >= '1' && d[1] <= '6') {
            if (d[2] == ' ' || d[2] == '\n' || d[2] == '\t')
                format = VOPM_FORMAT_PNM;
        } else if (im_is_record(data)) {
            auto *r = static_cast<const VOpmGraphicsData *>(data);
            if (r->bytes == nullptr || r->length == 0 || r->length > INT32_MAX) {
                im_error("Unknown format.");
                return 0;
            }
            data = r->bytes;
            length = static_cast<int32_t>(r->length);
            format = im_sniff(static_cast<const uint8_t *>(data), r->length);
        } else if (GRrasvalid(reinterpret_cast<intptr_t>(data))) {
            format = VOPM_FORMAT_RASTER;
        } else if (VUpxValid(static_cast<const VUpixarray *>(data))) {
            format = VOPM_FORMAT_PIXARRAY;
        }
    }
    VUpxDefault(array, 1, 1, nullptr, 1, 2, 4);
    for (int i = 0; i < 6; i++)
        if (VOpmFormatTable[i].id == format && VOpmFormatTable[i].reader)
            return VOpmFormatTable[i].reader(array, data, length);
    im_error("Unknown format.");
    return 0;
}

int VOpmWriteInFormat(VUpixarray *array, const char *path, int32_t format, const char *routine)
{
    im_build_table();
    im_routine = routine ? routine : "VOpmWriteInFormat";
    const FormatRow *row = nullptr;
    for (int i = 0; i < 6; i++)
        if (VOpmFormatTable[i].id == format && VOpmFormatTable[i].writer)
            row = &VOpmFormatTable[i];
    if (row == nullptr) {
        im_error("Unknown format.");
        return 0;
    }
    if (array == nullptr || path == nullptr)
        return 0;
    im_out = std::fopen(path, "wb");
    if (im_out == nullptr)
        return 0;
    im_write_failed = false;
    int ok = row->writer(array);
    if (std::fclose(im_out) != 0)
        im_write_failed = true;
    if (im_write_failed) {
        im_error("Error writing file.");
        ok = 0;
    }
    im_out = nullptr;
    return ok;
}

void VOpmCleanup(void)
{
    VOpmCacheRemoveAll();
    im_free(VOpmFormatTable);
    VOpmFormatTable = nullptr;
}

int VOpmReadGIF(VUpixarray *a, const void *data, int32_t length)
{
    if (a == nullptr || data == nullptr || length < 0)
        return 0;
    Cursor c(data, length ? static_cast<size_t>(length) : kUnbounded);
    const uint8_t *sig = c.take(6);
    bool v87 = sig && std::memcmp(sig, "GIF87a", 6) == 0;
    c.skip(4);
    uint8_t packed = c.u8();
    if (c.failed()) {
        im_error(kCorrupt);
        return 0;
    }
    if (!(packed & 0x80)) {
        im_error("No color map found.");
        return 0;
    }
    int depth = (packed & 7) + 1;
    c.skip(1);
    uint8_t aspect = c.u8();
    if (c.failed() || (v87 && aspect != 0)) {
        im_error(kCorrupt);
        return 0;
    }
    Owned own;
    own.table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memset(own.table, 0, sizeof(GRcolor_table));
    if (!gif_colors(c, own.table, 1 << depth)) {
        im_error(kCorrupt);
        return 0;
    }
    while (c.peek() == 0x21) {
        c.skip(1);
        int label = c.u8();
        bool ok = true;
        switch (label) {
        case 0x01:
        case 0xFF:
            ok = c.skip(c.u8()) && gif_skip_blocks(c);
            break;
        case 0xF9:
            ok = c.skip(c.u8()) && c.skip(1);
            break;
        case 0xFE:
            ok = gif_skip_blocks(c);
            break;
        default:
            break;
        }
        if (!ok || c.failed()) {
            im_error(kCorrupt);
            return 0;
        }
    }
    if (c.u8() != 0x2C || c.failed()) {
        im_error(kCorrupt);
        return 0;
    }
    c.skip(4);
    int32_t width = c.u16();
    int32_t height = c.u16();
    uint8_t local = c.u8();
    if (c.failed()) {
        im_error(kCorrupt);
        return 0;
    }
    if ((local & 0x80) && !gif_colors(c, own.table, 1 << ((local & 7) + 1))) {
        im_error(kCorrupt);
        return 0;
    }
    if (!im_size_ok(width, height))
        return 0;
    GRcolor_table *table = own.table;
    own.table = nullptr;
    if (!own.allocate(width, height)) {
        im_free(table);
        return 0;
    }
    std::memcpy(own.table, table, sizeof(GRcolor_table));
    im_free(table);
    if (!gif_decode(c, own.data, width, height, (local & 0x40) != 0))
        return 0;
    own.give(a, width, height, depth, kTopStoredFirst);
    return 1;
}

int VOpmReadPNM(VUpixarray *a, const void *data, int32_t length)
{
    if (a == nullptr || data == nullptr || length < 0)
        return 0;
    PnmInput in{Cursor(data, length ? static_cast<size_t>(length) : kUnbounded)};
    PnmHeader h;
    if (!pnm_header(in, h)) {
        im_error(kCorrupt);
        return 0;
    }
    if (!im_size_ok(h.width, h.height))
        return 0;
    Owned own;
    Octree oct(256);
    if (!own.allocate(h.width, h.height) || oct.tree == nullptr)
        return 0;
    const int32_t width = static_cast<int32_t>(h.width), height = static_cast<int32_t>(h.height);
    /* File order is the top row first, stored first. */
    VUpixarray frame = im_frame(own.data, width, height, kTopStoredFirst);
    const size_t start = in.c.offset();
    bool merged = false;
    for (int pass = 0; pass < 2; pass++) {
        VUpxScan scan;
        VUpxScanInit(&frame, &scan, nullptr, kScanTopFirst);
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                int rgb[3];
                if (!pnm_pixel(in, h, x, rgb)) {
                    im_error(kEnd);
                    return 0;
                }
                int index = 0;
                if (pass == 1)
                    VUotFindColor(oct.tree, rgb[0], rgb[1], rgb[2], &index);
                else if (!merged && !VUotAdd(oct.tree, rgb[0], rgb[1], rgb[2], &index))
                    merged = true;
                else if (merged)
                    VUotAdd(oct.tree, rgb[0], rgb[1], rgb[2], &index);
                if (!merged || pass == 1)
                    VUpxScanPoke(&scan, static_cast<uint32_t>(index));
                VUpxScanStep(&scan);
            }
        if (pass == 0)
            VUotGetClut(oct.tree, own.table);
        if (!merged)
            break;
        in.c.seek(start);
        in.bit = 0;
    }
    int depth = 1;
    while ((1 << depth) < own.table->count && depth < 8)
        depth++;
    own.give(a, width, height, depth, kTopStoredFirst);
    return 1;
}

int VOpmReadBMP(VUpixarray *a, const void *data, int32_t length)
{
    if (a == nullptr || data == nullptr || length < 0)
        return 0;
    Cursor c(data, static_cast<size_t>(length));
    const uint8_t *d = static_cast<const uint8_t *>(data);
    /* The file header's pixel-data offset, when there is one. */
    uint32_t pixelOffset = 0;
    if (length >= 2 && d[0] == 'B' && d[1] == 'M') {
        c.skip(10);
        pixelOffset = c.u32();
    }
    uint32_t size = c.u32();
    if (!c.failed() && size != 40) {
        im_error(kBadHeader);
        return 0;
    }
    int32_t width = static_cast<int32_t>(c.u32());
    int32_t height = static_cast<int32_t>(c.u32());
    c.u16();
    uint16_t bitCount = c.u16();
    uint32_t compression = c.u32();
    c.skip(12);
    uint32_t used = c.u32();
    c.u32();
    if (c.failed() || width < 0 || height == INT32_MIN) {
        im_error(kBadHeader);
        return 0;
    }
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (compression != 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) {
        im_error(kBadKind);
        return 0;
    }
    if (used > 256) {
        im_error("Invalid pixel data: More than 256 colors in the color table.");
        return 0;
    }
    uint32_t colors = used ? used : 1u << bitCount;
    if (!c.need(static_cast<size_t>(colors) * 4)) {
        im_error(kEnd);
        return 0;
    }
    if (!im_size_ok(width, height))
        return 0;
    Owned own;
    if (!own.allocate(width, height))
        return 0;
    own.table->count = static_cast<int32_t>(colors);
    for (uint32_t i = 0; i < colors; i++) {
        const uint8_t *q = c.take(4);
        own.table->entry[i].blue = q[0];
        own.table->entry[i].green = q[1];
        own.table->entry[i].red = q[2];
        own.table->entry[i].zero = 0;
    }
    /* Writers that pad the colour table (to 256 entries, as ours does)
     * state where the pixels begin; an offset inside the headers or past
     * the data is not believed and the pixels follow the table. */
    if (pixelOffset > c.offset() && pixelOffset < static_cast<uint32_t>(length))
        c.seek(pixelOffset);
    size_t rowBytes = bitCount == 1 ? (size_t(width) + 7) / 8 : bitCount == 4 ? (size_t(width) + 1) / 2 : size_t(width);
    size_t padding = (4 - rowBytes % 4) % 4;
    /* The pixels are kept bottom row first, as a bottom-up file stores
     * them; its rows come the bottom row first, a top-down file's the top
     * row first. */
    VUpixarray frame = im_frame(own.data, width, height, kTopStoredLast);
    VUpxScan scan;
    VUpxScanInit(&frame, &scan, nullptr, topDown ? kScanTopFirst : kScanBottomFirst);
    for (int32_t y = 0; y < height; y++) {
        const uint8_t *row = c.take(rowBytes);
        if (row == nullptr) {
            im_error(kEnd);
            return 0;
        }
        for (int32_t x = 0; x < width; x++) {
            uint32_t v;
            if (bitCount == 8)
                v = row[x];
            else if (bitCount == 4)
                v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
            else
                v = (row[x / 8] >> (7 - x % 8)) & 1;
            VUpxScanPut(&scan, v);
        }
        c.skip(padding < c.remaining() ? padding : c.remaining());
    }
    own.give(a, width, height, 8, kTopStoredLast);
    return 1;
}

int VOpmReadRaster(VUpixarray *a, const void *data, int32_t)
{
    return GRrasgpxrp(reinterpret_cast<intptr_t>(data), a);
}

int VOpmCopyPixrep(VUpixarray *a, const void *data, int32_t)
{
    VUpxCopy(a, static_cast<const VUpixarray *>(data));
    return 1;
}

int VOpmWriteGIF(VUpixarray *)
{
    im_error("GIF writing not supported.");
    return 0;
}

int VOpmWritePNM(VUpixarray *a)
{
    if (a == nullptr || !VUpxValid(a))
        return 0;
    char header[64];
    int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", a->width, a->height);
    im_write(header, static_cast<size_t>(n));
    /* The top row first. */
    VUpxScan scan;
    VUpxScanInit(a, &scan, nullptr, kScanTopFirst);
    std::unique_ptr<uint8_t[]> line(new uint8_t[static_cast<size_t>(a->width) * 3 + 1]);
    for (int32_t y = 0; y < a->height; y++) {
        uint8_t *o = line.get();
        for (int32_t x = 0; x < a->width; x++) {
            uint32_t v = VUpxScanGet(&scan);
            if (a->color_table) {
                const GRcolor_entry &e = a->color_table->entry[v < 256 ? v : 255];
                *o++ = e.red;
                *o++ = e.green;
                *o++ = e.blue;
            } else {
                *o++ = static_cast<uint8_t>((v & a->red_mask) >> a->red_shift);
                *o++ = static_cast<uint8_t>((v & a->green_mask) >> a->green_shift);
                *o++ = static_cast<uint8_t>((v & a->blue_mask) >> a->blue_shift);
            }
        }
        im_write(line.get(), static_cast<size_t>(a->width) * 3);
    }
    return !im_write_failed;
}

int VOpmWriteBMP(VUpixarray *a)
{
    if (a == nullptr || a->color_table == nullptr || !VUpxValid(a))
        return 0;
    const uint32_t padding = (4 - static_cast<uint32_t>(a->width) % 4) % 4;
    const int64_t image = (static_cast<int64_t>(a->width) + padding) * a->height;
    if (image + 1078 > INT32_MAX) {
        im_error("Error writing pixel data.");
        return 0;
    }
    uint32_t count = a->color_table->count < 0 ? 0 : static_cast<uint32_t>(a->color_table->count);
    if (count > 256)
        count = 256;
    im_write("BM", 2);
    im_write_u32(static_cast<uint32_t>(image + 1078));
    im_write_u16(0);
    im_write_u16(0);
    im_write_u32(1078);
    im_write_u32(40);
    im_write_u32(static_cast<uint32_t>(a->width));
    im_write_u32(static_cast<uint32_t>(a->height));
    im_write_u16(1);
    im_write_u16(8);
    im_write_u32(0);
    im_write_u32(static_cast<uint32_t>(image));
    im_write_u32(2925);
    im_write_u32(2925);
    im_write_u32(count);
    im_write_u32(count);
    uint8_t palette[1024] = {};
    for (uint32_t i = 0; i < count; i++) {
        palette[4 * i] = a->color_table->entry[i].blue;
        palette[4 * i + 1] = a->color_table->entry[i].green;
        palette[4 * i + 2] = a->color_table->entry[i].red;
    }
    im_write(palette, sizeof palette);
    /* Bottom-up: the bottom row first. */
    VUpxScan scan;
    VUpxScanInit(a, &scan, nullptr, kScanBottomFirst);
    std::unique_ptr<uint8_t[]> line(new uint8_t[static_cast<size_t>(a->width) + 4]());
    for (int32_t y = 0; y < a->height; y++) {
        for (int32_t x = 0; x < a->width; x++)
            line[x] = static_cast<uint8_t>(VUpxScanGet(&scan) & 255);
        for (uint32_t p = 0; p < padding; p++)
            line[a->width + p] = 0;
        im_write(line.get(), static_cast<size_t>(a->width) + padding);
    }
    return !im_write_failed;
}

QN_END_DECLS
