// Small image files made in memory for the tests of the image formats and
// the pixmaps: a GIF encoder (LZW with the code-width steps and table limit
// every GIF reader expects), BMP and PNM writers, and a pixel-array reader
// helper. Header-only.
#ifndef QN_TESTS_SHAPES_IMAGEFILE_FIXTURE_H
#define QN_TESTS_SHAPES_IMAGEFILE_FIXTURE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "qn_imagefile.h"

namespace imtest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes &b, unsigned v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void put32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

// LZW code stream of pixels with minimum code size s. clearWhenFull emits
// a clear code when the table fills; otherwise the encoder goes on with a
// full table, as many encoders do.
inline Bytes lzw(const std::vector<uint8_t> &pixels, int s, bool clearWhenFull = false)
{
    const int clear = 1 << s, end = clear + 1;
    int width = s + 1, next = end + 1;
    std::map<std::pair<int, int>, int> table;
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    emit(clear);
    int w = -1;
    for (uint8_t p : pixels) {
        if (w < 0) {
            w = p;
            continue;
        }
        auto it = table.find({w, p});
        if (it != table.end()) {
            w = it->second;
            continue;
        }
        emit(w);
        if (next < 4096) {
            table[{w, p}] = next++;
            if (next > (1 << width) && width < 12)
                width++;
        } else if (clearWhenFull) {
            emit(clear);
            table.clear();
            width = s + 1;
            next = end + 1;
        }
        w = p;
    }
    if (w >= 0) {
        emit(w);
        // The decoder counts an entry for the last code too, so the end
        // code may already need the wider code.
        if (next < 4096 && ++next > (1 << width) && width < 12)
            width++;
    }
    emit(end);
    if (count)
        out.push_back(uint8_t(bits));
    return out;
}

inline void sub_blocks(Bytes &o, const Bytes &data)
{
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        o.push_back(uint8_t(n));
        o.insert(o.end(), data.begin() + i, data.begin() + i + n);
    }
    o.push_back(0);
}

struct GifSpec {
    int width = 4, height = 3;
    std::vector<uint8_t> pixels;   // row by row from the top
    int depth = 2;                 // global table of 2^depth entries
    const char *version = "GIF89a";
    uint8_t aspect = 0;
    bool interlace = false;
    int localDepth = 0;            // 0: no local table
    Bytes beforeImage;             // extension bytes before the separator
    int codeSize = 0;              // 0: max(2, depth)
    bool clearWhenFull = false;
};

inline Bytes gif(const GifSpec &g)
{
    Bytes o(g.version, g.version + 6);
    put16(o, unsigned(g.width));
    put16(o, unsigned(g.height));
    o.push_back(uint8_t(0x80 | (g.depth - 1)));
    o.push_back(0);
    o.push_back(g.aspect);
    for (int i = 0; i < (1 << g.depth); i++) {
        o.push_back(uint8_t(i * 40));
        o.push_back(uint8_t(i * 80));
        o.push_back(uint8_t(i * 120));
    }
    o.insert(o.end(), g.beforeImage.begin(), g.beforeImage.end());
    o.push_back(0x2C);
    put16(o, 0);
    put16(o, 0);
    put16(o, unsigned(g.width));
    put16(o, unsigned(g.height));
    uint8_t packed = g.interlace ? 0x40 : 0;
    if (g.localDepth)
        packed |= uint8_t(0x80 | (g.localDepth - 1));
    o.push_back(packed);
    for (int i = 0; i < (g.localDepth ? 1 << g.localDepth : 0); i++) {
        o.push_back(uint8_t(255 - i));
        o.push_back(uint8_t(i));
        o.push_back(7);
    }
    std::vector<int> rows;
    if (g.interlace) {
        for (int y = 0; y < g.height; y += 8) rows.push_back(y);
        for (int y = 4; y < g.height; y += 8) rows.push_back(y);
        for (int y = 2; y < g.height; y += 4) rows.push_back(y);
        for (int y = 1; y < g.height; y += 2) rows.push_back(y);
    } else {
        for (int y = 0; y < g.height; y++) rows.push_back(y);
    }
    // Fewer pixels than the size states: they are encoded as they are (a
    // file cut short, or one whose header alone matters).
    std::vector<uint8_t> seq;
    if (g.pixels.size() < size_t(g.width) * g.height)
        rows.clear(), seq = g.pixels;
    for (int y : rows)
        seq.insert(seq.end(), g.pixels.begin() + size_t(y) * g.width, g.pixels.begin() + size_t(y + 1) * g.width);
    int s = g.codeSize ? g.codeSize : std::max(2, g.depth);
    o.push_back(uint8_t(s));
    sub_blocks(o, lzw(seq, s, g.clearWhenFull));
    o.push_back(0x3B);
    return o;
}

// An uncompressed BMP of 1, 4 or 8 bits; colours = colours-used field.
inline Bytes bmp(int w, int h, const std::vector<uint8_t> &pix, int bits, bool topDown = false, int colours = 0,
                 bool fileHeader = true)
{
    int n = colours ? colours : 1 << bits;
    size_t rowBytes = (size_t(w) * bits + 7) / 8, pad = (4 - rowBytes % 4) % 4;
    Bytes data;
    for (int i = 0; i < h; i++) {
        int y = topDown ? i : h - 1 - i;
        Bytes row(rowBytes, 0);
        for (int x = 0; x < w; x++) {
            uint8_t v = pix[size_t(y) * w + x];
            if (bits == 8) row[x] = v;
            else if (bits == 4) row[x / 2] |= uint8_t(x % 2 ? v : v << 4);
            else if (v) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        data.insert(data.end(), row.begin(), row.end());
        data.insert(data.end(), pad, 0);
    }
    Bytes o;
    uint32_t offset = 14 + 40 + 4 * uint32_t(n);
    if (fileHeader) {
        o.push_back('B');
        o.push_back('M');
        put32(o, offset + uint32_t(data.size()));
        put32(o, 0);
        put32(o, offset);
    }
    put32(o, 40);
    put32(o, uint32_t(w));
    put32(o, uint32_t(topDown ? -h : h));
    put16(o, 1);
    put16(o, unsigned(bits));
    put32(o, 0);
    put32(o, uint32_t(data.size()));
    put32(o, 2925);
    put32(o, 2925);
    put32(o, uint32_t(colours));
    put32(o, 0);
    for (int i = 0; i < n; i++) {
        o.push_back(uint8_t(i * 3));
        o.push_back(uint8_t(i * 5));
        o.push_back(uint8_t(i * 7));
        o.push_back(0);
    }
    o.insert(o.end(), data.begin(), data.end());
    return o;
}

// Bytes placed at the very end of readable memory, a page that faults on
// any access right behind them: a read past their end crashes the test
// instead of passing unseen.
class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes &b)
    {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        size_ = (b.size() + page_ - 1) / page_ * page_ + page_;
        void *m = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            size_ = 0;
            return;
        }
        base_ = static_cast<uint8_t *>(m);
        mprotect(base_ + size_ - page_, page_, PROT_NONE);
        data_ = base_ + size_ - page_ - b.size();
        if (!b.empty())
            std::memcpy(data_, b.data(), b.size());
    }
    ~GuardedBytes()
    {
        if (base_)
            munmap(base_, size_);
    }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;
    const uint8_t *data() const { return data_; }

private:
    uint8_t *base_ = nullptr, *data_ = nullptr;
    size_t page_ = 0, size_ = 0;
};

inline Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// The colour of image pixel (x, y), y counted from the top row.
struct RGB {
    int r, g, b;
    bool operator==(const RGB &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline uint32_t top_pixel(const VUpixarray &a, int x, int y)
{
    // Logical row 0 of a pixel array is the top image row.
    return VUpxGetPixel(&a, x, y);
}

inline RGB top_color(const VUpixarray &a, int x, int y)
{
    const GRcolor_entry &e = a.color_table->entry[top_pixel(a, x, y) & 255];
    return RGB{e.red, e.green, e.blue};
}

inline Bytes read_file(const std::string &path)
{
    Bytes b;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            b.push_back(uint8_t(c));
        std::fclose(f);
    }
    return b;
}

inline void write_file(const std::string &path, const Bytes &b)
{
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        if (!b.empty())
            std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

}  // namespace imtest

#endif
