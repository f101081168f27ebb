// Shared by the tests that draw shapes on the headless "X" device and
// compare the window's pixels: a fixture over a shapes fixture (Base) that
// opens a w x h headless window with a unit transform and closes it again,
// and reads the window's pixels back as colours; and the size of a text
// in a font as the font itself measures it. Header-only.
#ifndef QN_TESTS_SHAPES_XDEVICE_FIXTURE_H
#define QN_TESTS_SHAPES_XDEVICE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagefile_fixture.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"
#include "platform/pl_window.h"
#include "qn_ddw.h"
#include "qn_graphics.h"
#include "qn_screen.h"
#include "qn_transform.h"

namespace shtest {

template <class Base, int W, int H>
class OnXDevice : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_NE(screen_, 0u);
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
    }
    void TearDown() override
    {
        pl_set_reference_paths(0);
        VOxfDereference(xf_);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        PLdisplay_set_headless(0);
        Base::TearDown();
    }
    // Flushes what was drawn, turns the platform layer's shortcuts back on
    // and returns the window's pixels as colours, row by row (empty when the
    // window cannot be read).
    std::vector<imtest::RGB> flushed_pixels()
    {
        GRflush();
        pl_set_reference_paths(0);
        std::vector<imtest::RGB> px;
        intptr_t raster = 0;
        GRpoint corner{0, 0};
        EXPECT_EQ(GRrasget(&corner, W, H, &raster), 1);
        VUpixarray back;
        if (raster && GRrasgpxrp(raster, &back) == 1 && back.color_table) {
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    px.push_back(imtest::top_color(back, x, y));
            VUpxFree(&back);
        }
        if (raster)
            GRrasfree(raster);
        return px;
    }
    VOhandle screen_ = 0, xf_ = 0;
};

// The width and height of a text in a font, measured by the font itself.
inline void font_extent(PLfont *font, const char *s, int *cx, int *cy)
{
    PLdc *dc = PLdc_create_memory();
    PLdc_select_font(dc, font);
    PLdc_text_extent(dc, s, (int)std::string(s).size(), cx, cy);
    PLdc_select_font(dc, PLstock_font());
    PLdc_delete(dc);
}

}  // namespace shtest

#endif
