/* The fonts of the platform layer's text tests: the two faces they draw
 * with (a fixed-width one and a proportional one whose glyphs reach out of
 * the cell) and a font made from a face and a height. */
#ifndef PL_TEST_FONTS_H
#define PL_TEST_FONTS_H

#include "platform/pl_font.h"

#include <cstdio>

namespace pltext {

const char *const kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char *const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/* A font of the face in the file; a negative height is the character
 * height (the em), a positive one the cell height. */
inline PLfont *make_font(const char *file, int height)
{
    PLfontdesc d{};
    d.height = height;
    snprintf(d.face, sizeof d.face, "%s", file);
    return PLfont_create(&d);
}

}  // namespace pltext

#endif
