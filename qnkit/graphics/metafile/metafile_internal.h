/* Internal declarations of the metafile driver, shared by its files: the
 * command writer of the stream (stream.cpp), the operations that other
 * operations call (open calls maskplanes, ch_size, the colours and the
 * viewport; text calls textsize and move; rasters need the colour table),
 * and the raster record. */
#ifndef QNKIT_GRAPHICS_METAFILE_INTERNAL_H
#define QNKIT_GRAPHICS_METAFILE_INTERNAL_H

#include "qn_metafile.h"
#include "qn_pixarray.h"

// A metafile raster; its handle is the record's address, valid while the
// record starts with the tag "VIrasMF" (with its zero).
struct DDmf_raster {
    char tag[8];
    int32_t width;
    int32_t height;
    VUpixarray image;   // the pixels
    uint8_t has_mask;   // 1 when mask is in force
    VUpixarray mask;    // 8 bits per pixel over (black, white); 0 = transparent
};

namespace mf {

// ---- The command writer (stream.cpp) ----

// Writes the command letter of an operation (nothing for letter 0).
void begin(int slot);
// Ends a command: the line end; the point count of the line restarts.
void end();
// Raw bytes of a text argument, as they stand.
void bytes(const char *text, size_t length);
// A whole double converted to an integer by truncation towards zero,
// saturated at the 32-bit range (not-a-number gives 0).
int32_t trunc32(double value);
// Writes the header lines for the record's form and colour model.
void header(DDmf_device_record *record);

// ---- Colours (color.cpp) ----

// Builds the default table when none is valid.
void ensure_color_table(DDmf_device_record *record);

}  // namespace mf

// Operations called from other files of the driver; each has the signature
// of an operation slot.
intptr_t DDmf_move(intptr_t point, intptr_t, intptr_t, intptr_t);
intptr_t DDmf_viewport(intptr_t lower, intptr_t upper, intptr_t, intptr_t);
intptr_t DDmf_maskplanes(intptr_t mask, intptr_t, intptr_t, intptr_t);
intptr_t DDmf_s_color_table(intptr_t table, intptr_t, intptr_t, intptr_t);
intptr_t DDmf_color(intptr_t color, intptr_t, intptr_t, intptr_t);
intptr_t DDmf_backcolor(intptr_t color, intptr_t, intptr_t, intptr_t);
intptr_t DDmf_ch_size(intptr_t width, intptr_t height, intptr_t, intptr_t);
intptr_t DDmf_textsize(intptr_t text, intptr_t width, intptr_t height, intptr_t);
intptr_t DDmf_rassmaskpxrp(intptr_t raster, intptr_t array, intptr_t lookup, intptr_t);

#endif
