/* The PNG page reader: what the writer makes reads back, interlaced images
 * are assembled, and damaged, truncated or oversized files give null (under
 * the sanitizer build also without leaking what the read had made). */
#include "platform/pl_print.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string temp_path(const char *name)
{
    return testing::TempDir() + "/qn_png_" + std::to_string(getpid()) + "_" + name;
}

void write_bytes(const std::string &path, const Bytes &b)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!b.empty()) {
        ASSERT_EQ(fwrite(b.data(), 1, b.size(), f), b.size());
    }
    fclose(f);
}

Bytes read_bytes(const std::string &path)
{
    Bytes b;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    for (int c; (c = fgetc(f)) != EOF;)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

uint32_t pattern(int x, int y)
{
    return ((uint32_t)(x * 23) << 16 | (uint32_t)(y * 41) << 8 | (uint32_t)(x ^ y)) & 0xFFFFFF;
}

/* A w x h picture of the pattern written by the page writer. */
Bytes written_png(int w, int h)
{
    PLsurface *s = PLsurface_create(w, h, 32);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            s->pixels[(size_t)y * s->stride + x] = pattern(x, y);
    std::string path = temp_path("written.png");
    EXPECT_EQ(PLpng_write(path.c_str(), s), 1);
    PLsurface_delete(s);
    Bytes b = read_bytes(path);
    remove(path.c_str());
    return b;
}

/* Reads the bytes as a file through the page reader. */
PLsurface *read_png(const Bytes &b)
{
    std::string path = temp_path("read.png");
    write_bytes(path, b);
    PLsurface *s = PLpng_read(path.c_str());
    remove(path.c_str());
    return s;
}

/* Offset of the data of the first chunk of the type, or 0. */
size_t chunk_data(const Bytes &b, const char *type)
{
    for (size_t at = 8; at + 12 <= b.size();) {
        uint32_t length = (uint32_t)b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
        if (std::string(b.begin() + at + 4, b.begin() + at + 8) == type)
            return at + 8;
        at += 12 + length;
    }
    return 0;
}

void put_be32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

/* Makes the CRC of the chunk whose data starts at data (length bytes) right. */
void fix_crc(Bytes &b, size_t data, uint32_t length)
{
    uint32_t crc = (uint32_t)crc32(0, b.data() + data - 4, length + 4);
    put_be32(b, data + length, crc);
}

TEST(PlatformPng, WrittenPicturesReadBack)
{
    PLsurface *s = read_png(written_png(7, 5));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 7);
    EXPECT_EQ(s->height, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            EXPECT_EQ(PLsurface_pixel(s, x, y), pattern(x, y)) << x << "," << y;
    PLsurface_delete(s);
}

/* An interlaced picture (written here with libpng itself) comes out whole,
 * every pass in its place. */
TEST(PlatformPng, InterlacedPicturesAreAssembled)
{
    const int w = 11, h = 9;
    std::string path = temp_path("interlaced.png");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_FALSE(setjmp(png_jmpbuf(png)));
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static uint8_t rgb[h][w * 3];
    png_bytep rows[h];
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t v = pattern(x, y);
            rgb[y][3 * x] = (uint8_t)(v >> 16);
            rgb[y][3 * x + 1] = (uint8_t)(v >> 8);
            rgb[y][3 * x + 2] = (uint8_t)v;
        }
        rows[y] = rgb[y];
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);

    PLsurface *s = PLpng_read(path.c_str());
    remove(path.c_str());
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            EXPECT_EQ(PLsurface_pixel(s, x, y), pattern(x, y)) << x << "," << y;
    PLsurface_delete(s);
}

TEST(PlatformPng, DamagedFilesGiveNull)
{
    const Bytes good = written_png(40, 30);
    const size_t idat = chunk_data(good, "IDAT");
    const size_t ihdr = chunk_data(good, "IHDR");
    ASSERT_GT(idat, 0u);
    ASSERT_EQ(ihdr, 16u);
    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut inside the header chunk", Bytes(good.begin(), good.begin() + 20)},
        {"header chunk only", Bytes(good.begin(), good.begin() + idat - 8)},
        {"cut inside the image data", Bytes(good.begin(), good.begin() + idat + 10)},
        {"cut before the last rows", Bytes(good.begin(), good.begin() + idat + (good.size() - idat) / 2)},
        {"image data CRC wrong", good},
        {"image data damaged", good},
        {"header CRC wrong", good},
        {"width 0", good},
        {"stated size beyond the data", good},
    };
    cases[6].bytes[idat + 4]++;
    /* damaged data under a right CRC: the inflater or the filter refuses */
    {
        Bytes &b = cases[7].bytes;
        uint32_t length = (uint32_t)b[idat - 8] << 24 | b[idat - 7] << 16 | b[idat - 6] << 8 | b[idat - 5];
        for (size_t i = 2; i < length; i++)
            b[idat + i] = (uint8_t)(0xA5 ^ i);
        fix_crc(b, idat, length);
    }
    cases[8].bytes[ihdr + 13]++;
    put_be32(cases[9].bytes, ihdr, 0);
    fix_crc(cases[9].bytes, ihdr, 13);
    put_be32(cases[10].bytes, ihdr, 16000);
    put_be32(cases[10].bytes, ihdr + 4, 16000);
    fix_crc(cases[10].bytes, ihdr, 13);
    for (const Case &c : cases) {
        PLsurface *s = read_png(c.bytes);
        EXPECT_EQ(s, nullptr) << c.what;
        PLsurface_delete(s);
    }
    /* The intact file still reads. */
    PLsurface *s = read_png(good);
    EXPECT_NE(s, nullptr);
    PLsurface_delete(s);
}

} // namespace
