/* Small helpers shared by the platform layer's tests: a memory context
 * over a fresh surface, and pictures of surfaces as rows of characters. */
#ifndef PL_TEST_UTIL_H
#define PL_TEST_UTIL_H

#include "platform/pl_gfx.h"

#include <string>

/* A memory context over its own w x h surface, filled white. */
struct Canvas {
    PLsurface *s = nullptr;
    PLdc *dc = nullptr;
    Canvas(int w, int h, int bits = 32)
    {
        s = PLsurface_create(w, h, bits);
        dc = PLdc_create_memory();
        PLdc_select_surface(dc, s);
        for (int i = 0; i < w * h; i++)
            s->pixels[i] = 0xFFFFFF;
    }
    ~Canvas()
    {
        PLdc_delete(dc);
        PLsurface_delete(s);
    }
    uint32_t at(int x, int y) const { return PLsurface_pixel(s, x, y); }
    /* Rows joined by '|': '.' white, '#' black, 'o' anything else. */
    std::string picture() const
    {
        std::string out;
        for (int y = 0; y < s->height; y++) {
            if (y)
                out += '|';
            for (int x = 0; x < s->width; x++) {
                uint32_t v = at(x, y);
                out += v == 0xFFFFFF ? '.' : v == 0 ? '#' : 'o';
            }
        }
        return out;
    }
    int count(uint32_t v) const
    {
        int n = 0;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                n += at(x, y) == v;
        return n;
    }
    bool all_white() const { return count(0xFFFFFF) == s->width * s->height; }
};

#endif
