/* The metafile command stream: the header, command letters and line ends,
 * and the two number forms of integers and points (decimal text, or the
 * Tektronix 4100 integer and 4014 vector address). Every item goes to the
 * output of the current metafile device; the driver's operations call it. */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "qnkit/graphics/graphics_internal.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

enum { HI_Y, EXTRA, LO_Y, HI_X };

// A point line holds at most this many points before a continuation.
constexpr int kPointsPerLine = 9;

void put(DDmf_device_record *r, const char *p, size_t n) {
    if (n > 0)
        std::fwrite(p, 1, n, r->output);
}

// " <decimal>" for the text form.
size_t text_int(char *out, int32_t value) {
    out[0] = ' ';
    auto res = std::to_chars(out + 1, out + 16, value);
    return static_cast<size_t>(res.ptr - out);
}

// The 4100-series integer: 6-bit groups of the magnitude from bit 22 down
// as 0x40 + group (leading zero groups left out), then 0x30 + low four bits
// (0x20 + low four bits for a negative value).
size_t encoded_int(char *out, int32_t value) {
    uint64_t m = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    size_t n = 0;
    bool started = false;
    for (int shift = 22; shift >= 4; shift -= 6) {
        unsigned group = static_cast<unsigned>((m >> shift) & 63);
        if (group != 0 || started) {
            out[n++] = static_cast<char>(0x40 + group);
            started = true;
        }
    }
    out[n++] = static_cast<char>((value < 0 ? 0x20 : 0x30) + (m & 15));
    return n;
}

// The 4014 vector address; only the bytes that differ from the last ones
// sent are written, Lo-X always.
size_t encoded_point(DDmf_device_record *r, char *out, int32_t x, int32_t y) {
    if (r->ten_bit) {
        x = static_cast<int32_t>(static_cast<uint32_t>(x) << 2);
        y = static_cast<int32_t>(static_cast<uint32_t>(y) << 2);
    }
    int32_t hiY = 0x20 + ((y >> 7) & 31);
    int32_t extra = r->ten_bit ? 0 : 0x60 + (y & 3) * 4 + (x & 3);
    int32_t loY = 0x60 + ((y >> 2) & 31);
    int32_t hiX = 0x20 + ((x >> 7) & 31);
    int32_t loX = 0x40 + ((x >> 2) & 31);
    int32_t *last = r->last_bytes;
    size_t n = 0;
    if (hiY != last[HI_Y]) {
        out[n++] = static_cast<char>(hiY);
        last[HI_Y] = hiY;
    }
    bool extraSent = false;
    if (!r->ten_bit && extra != last[EXTRA]) {
        out[n++] = static_cast<char>(extra);
        last[EXTRA] = extra;
        extraSent = true;
    }
    if (extraSent || loY != last[LO_Y] || hiX != last[HI_X]) {
        out[n++] = static_cast<char>(loY);
        last[LO_Y] = loY;
    }
    if (hiX != last[HI_X]) {
        out[n++] = static_cast<char>(hiX);
        last[HI_X] = hiX;
    }
    out[n++] = static_cast<char>(loX);
    return n;
}

}  // namespace

namespace mf {

int32_t trunc32(double value) { return gr::trunc32(value); }

void begin(int slot) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || slot < 0 || slot >= GR_NUM_OPERATIONS || r->letters[slot] == 0)
        return;
    std::fputc(static_cast<unsigned char>(r->letters[slot]), r->output);
}

void end() {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return;
    std::fputc('\n', r->output);
    r->items_on_line = 0;
}

void bytes(const char *text, size_t length) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || text == nullptr)
        return;
    put(r, text, length);
}

void header(DDmf_device_record *r) {
    const char form = r->text_form ? 'A' : 'B';
    const char model = r->ncolors != 0 ? 'I' : 'R';
    const char text[4] = {form, '\n', model, '\n'};
    put(r, text, sizeof text);
}

}  // namespace mf

extern "C" {

int MFaddint(int32_t value) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    char buf[16];
    size_t n = r->text_form ? text_int(buf, value) : encoded_int(buf, value);
    put(r, buf, n);
    return 1;
}

int MFaddpoint(const GRpoint *point) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || point == nullptr)
        return 0;
    if (r->items_on_line >= kPointsPerLine) {
        std::fputc('\n', r->output);
        r->items_on_line = 0;
    }
    r->items_on_line++;
    int32_t x = mf::trunc32(point->x);
    int32_t y = mf::trunc32(point->y);
    char buf[32];
    size_t n;
    if (r->text_form) {
        n = text_int(buf, x);
        buf[n++] = ',';
        auto res = std::to_chars(buf + n, buf + sizeof buf, y);
        n = static_cast<size_t>(res.ptr - buf);
    } else {
        n = encoded_point(r, buf, x, y);
    }
    put(r, buf, n);
    return 1;
}

int MFflush(void) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || r->output == nullptr)
        return 0;
    return std::fflush(r->output) == 0 && !std::ferror(r->output);
}

}  // extern "C"
