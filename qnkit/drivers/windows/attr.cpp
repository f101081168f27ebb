/* Device attributes of the window driver after open: set (the open codes,
 * parsed by the same parser, applied to the current device) and get (device
 * facts and attribute values through the out pointers of a list). */
#include <cstdio>

#include "qn_error.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// What a get code answers, and in which width.
enum Answer {
    kMinusOne, kDepth, kPlanes, kEventMask, kOne, kZero, kZeroByte, kOneByte, kNumFonts, kWndProc, kWindow,
    kPalette, kDrawMode, kCursor, kIconName, kWidth, kHeight, kTitle, kBacking, kXorRop, kDrawDC
};

struct GetRow {
    uint32_t code;
    Answer answer;
};
// Every code here takes one argument, the out pointer, so DDget can step over a single list slot
// for any row. A code that takes more needs its own branch there.
constexpr GetRow kGetRows[] = {
    {0x55521001u, kMinusOne}, {0x55522051u, kDepth},     {0x55522061u, kPlanes},  {0x55522071u, kEventMask},
    {0x55524001u, kOne},      {0x55524011u, kZero},      {0x55524021u, kOne},     {0x55524031u, kZeroByte},
    {0x55524041u, kOneByte},  {0x55524051u, kNumFonts},  {0x55529081u, kWndProc}, {0x55531011u, kWindow},
    {0x55579061u, kWindow},   {0x555390c1u, kPalette},   {0x55570011u, kDrawMode}, {0x55571051u, kCursor},
    {0x55579071u, kCursor},   {0x55571071u, kIconName},  {0x555790d1u, kIconName}, {0x55572001u, kWidth},
    {0x55572011u, kHeight},   {0x55572041u, kTitle},     {0x55579091u, kBacking}, {0x555790a1u, kXorRop},
    {0x55579191u, kDrawDC},
};

// A null out pointer drops the value without an error, here and in the two writers below, so the
// list walk goes on.
void put_int(intptr_t out, int32_t v) {
    if (out != 0)
        *reinterpret_cast<int32_t *>(out) = v;
}
// Exactly one byte is written: a caller that passes a wider variable keeps its other bytes as they
// were.
void put_byte(intptr_t out, uint8_t v) {
    if (out != 0)
        *reinterpret_cast<uint8_t *>(out) = v;
}
void put_word(intptr_t out, intptr_t v) {
    if (out != 0)
        *reinterpret_cast<intptr_t *>(out) = v;
}

void answer(const DDw_device *dev, Answer a, intptr_t out) {
    // The floor of the base 2 logarithm: a palette of 256 gives 8, one of 20 gives 4, and a size
    // of 0 or 1 gives 0.
    int depth = DDwLog2(dev->palette_size);
    switch (a) {
    case kMinusOne: put_int(out, -1); break;
    case kDepth: put_int(out, depth); break;
    // Depths up to 4 are reported as they are and anything deeper as 8, so 16 colours give 4 and
    // 32 colours give 8.
    case kPlanes: put_int(out, depth > 4 ? 8 : depth); break;
    case kEventMask: put_int(out, static_cast<int32_t>(dev->mask)); break;
    case kOne: put_int(out, 1); break;
    case kZero: put_int(out, 0); break;
    case kZeroByte: put_byte(out, 0); break;
    case kOneByte: put_byte(out, 1); break;
    case kNumFonts: put_int(out, dev->fonts.count); break;
    case kWndProc: put_word(out, reinterpret_cast<intptr_t>(&DDwWndProc)); break;
    case kWindow: put_word(out, reinterpret_cast<intptr_t>(dev->window)); break;
    case kPalette: put_word(out, reinterpret_cast<intptr_t>(dev->selected)); break;
    case kDrawMode: put_int(out, dev->draw_mode); break;
    case kCursor: put_word(out, dev->cursor); break;
    case kIconName: put_word(out, reinterpret_cast<intptr_t>(dev->icon_name)); break;
    // The size of the client area, which the set path reads back after a move, not the outer width
    // handed to the window.
    case kWidth: put_int(out, static_cast<int32_t>(dev->dwidth)); break;
    case kHeight: put_int(out, static_cast<int32_t>(dev->dheight)); break;
    // The device's own string goes out, not a copy. The next set of a title frees it, so a caller
    // must not keep or free the pointer; the icon name works alike.
    case kTitle: put_word(out, reinterpret_cast<intptr_t>(dev->title)); break;
    case kBacking: put_byte(out, dev->backing); break;
    case kXorRop: put_int(out, dev->xor_rop); break;
    case kDrawDC: put_word(out, reinterpret_cast<intptr_t>(dev->dc)); break;
    }
}

}  // namespace

int DDwApplySetArgs(DDw_device *dev, DDwSetArgs *args) {
    // The contexts whose raster operation follows the draw mode.
    PLdc *dcs[2] = {dev->dc, nullptr};
    // With a backing store both the window's context and the memory context are drawn to, so both
    // must get the same raster operation.
    if (dev->backing)
        dcs[0] = PLwindow_dc(dev->window), dcs[1] = dev->dc;
    else if (dev->adopted && !dev->printing)
        dcs[0] = PLwindow_dc(dev->window);
    // Values other than 1 and 2 leave the mode alone, as does the mode already set.
    if ((args->draw_mode == 1 || args->draw_mode == 2) && args->draw_mode != dev->draw_mode) {
        int rop = args->draw_mode == 1 ? dev->xor_rop : PL_R2_COPYPEN;
        for (PLdc *dc : dcs)
            if (dc != nullptr)
                PLdc_set_rop2(dc, rop);
        dev->draw_mode = args->draw_mode;
    }
    if (args->title != nullptr) {
        DDwFreeStr(&dev->title);
        // The device holds its own copy, since DDset frees the argument record right after this
        // function returns.
        dev->title = DDwStrDup(args->title);
        PLwindow_set_title(dev->window, dev->title);
    }
    if (args->icon_name != nullptr) {
        DDwFreeStr(&dev->icon_name);
        dev->icon_name = DDwStrDup(args->icon_name);
    }
    if (args->x > 0 || args->y > 0) {
        if (args->x > 0)
            dev->x = args->x;
        if (args->y > 0)
            dev->y = args->y;
        // The move takes position and size together, so the stored values stand in for whatever
        // the list left out.
        PLwindow_move(dev->window, dev->x, dev->y, dev->width, dev->height, 1);
    }
    // A size of 0 passes this test but is not stored below: the window keeps its size, and the
    // client size is still read again.
    if (args->width >= 0 || args->height >= 0) {
        if (args->width > 0)
            dev->width = args->width;
        if (args->height > 0)
            dev->height = args->height;
        if (PLwindow_move(dev->window, dev->x, dev->y, dev->width, dev->height, 1)) {
            int w = 0, h = 0;
            PLwindow_client_size(dev->window, &w, &h);
            dev->dwidth = w;
            dev->dheight = h;
        }
    }
    for (int s = 0; s < kDDwFontSlots; s++)
        if (args->font[s] != nullptr)
            DDwSetFontSlot(s, args->font[s]);
    // A list that does not mention backing store leaves it as it is.
    if (args->backing == 1 && !dev->backing)
        DDwCreateBacking(dev, args->limit);
    else if (args->backing == 0 && dev->backing)
        DDwFreeBacking(dev);
    // The flag marks the palette as the caller's: DDwCreatePalette then neither edits its entries
    // nor deletes it.
    if (args->palette != nullptr && DDwAdoptPalette(dev, args->palette))
        dev->callers_palette = 1;
    if (args->cursor != 0)
        dev->cursor = args->cursor;
    return 1;
}

DDW_OP(DDset) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    DDwSetArgs args;
    if (!DDwParseSetArgs(nullptr, &args, static_cast<uint32_t>(a), reinterpret_cast<const intptr_t *>(b))) {
        VEdspmsg("ParseArgList returned FALSE\n");
        // A parse that fails partway may already have filled some fields, so the record is
        // released here too; nothing has been applied to the device.
        DDwFreeSetArgs(&args);
        return 0;
    }
    DDwApplySetArgs(dev, &args);
    DDwFreeSetArgs(&args);
    return 1;
}

// The first code comes in a, and b points at its arguments, followed by the next code and so on up
// to a code of 0. For a width and height query, b holds the width pointer, the height code, the
// height pointer and 0.
DDW_OP(DDget) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    auto code = static_cast<uint32_t>(a);
    auto p = reinterpret_cast<const intptr_t *>(b);
    // Counts list items from 1 with the first code included, for the error message: after one code
    // with one argument, the next code is at position 3.
    int position = 1;
    while (code != 0) {
        const GetRow *row = nullptr;
        for (const GetRow &r : kGetRows)
            if (r.code == code)
                row = &r;
        if (row != nullptr) {
            answer(dev, row->answer, p[0]);
            p += 1;
            position += 1;
        } else if (code == 0x555290b2u) {  // V_DQ_DEVICE_OF_WINDOW: the window, then the out pointer
            DDw_device *of = DDwDeviceOfWindow(reinterpret_cast<const PLwindow *>(p[0]));
            // A window that belongs to no device answers -1.
            put_int(p[1], of != nullptr ? of->number : -1);
            p += 2;
            position += 2;
        } else if (GXattr_wellformed(static_cast<intptr_t>(code))) {
            // A well-formed code not answered here is skipped: its low four bits give the number
            // of its arguments, and their out pointers stay untouched.
            p += code & 0xF;
            position += static_cast<int>(code & 0xF);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "DDget unrecognized attribute at position %d", position);
            VEdspmsg(text);
            // The walk cannot go on, as the argument count of such a code is unknown. Answers to
            // earlier codes have already been written.
            return 0;
        }
        code = static_cast<uint32_t>(*p++);
        position++;
    }
    return 1;
}
