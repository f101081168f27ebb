// The layout of a graph whose stored viewport is far larger than any
// window (as a damaged or odd view file may give): the pixel lengths kept
// in 16 bits and the offsets kept in 32 saturate at the type's limit
// instead of wrapping, and a viewport that is not a number gives an empty
// box of numbers.
#include <cmath>
#include <cstdint>
#include <limits>

#include "layout_fixture.h"
#include "qn_ticks.h"

using namespace layouttest;

namespace {

class LayoutRangeTest : public LayoutTest {
protected:
    void TearDown() override {
        VXldfree(ld_);
        if (dg_)
            VPdgdelete(dg_);
        LayoutTest::TearDown();
    }
    // A group on the device with this viewport (fractions of the device).
    QN_DATAGROUP *make(float x0, float y0, float x1, float y1, uint32_t context) {
        dg_ = VPdgcreate();
        dg_->device = (uint8_t)logical_;
        float vp[4] = {x0, y0, x1, y1};
        std::memcpy(dg_->vp, vp, sizeof vp);
        dg_->context = context;
        return dg_;
    }
    int32_t setup(int32_t code) {
        VXldfree(ld_);
        ld_ = VXldcreate(code);
        return VXldsetup(dg_, ld_, "VDtest");
    }
    void drop() {
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
    QN_DATAGROUP *dg_ = nullptr;
    VXld *ld_ = nullptr;
};

// The left value axis's pixel length is the data box height, held to 16
// bits: a box taller than 32767 pixels gives 32767, whichever way the
// viewport runs past the window; a box of a normal size keeps its length.
TEST_F(LayoutRangeTest, ValueAxisLengthSaturatesAtSixteenBits)
{
    const uint32_t flags = V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    struct Case {
        float y0, y1;
        bool saturated;
    } cases[] = {
        {0.0f, 1.0e6f, true},    // top 4.8e8 pixels up
        {-1.0e6f, 1.0f, true},   // bottom 4.8e8 pixels down
        {0.0f, 1.0e30f, true},   // beyond even 32 bits
        {0.0f, 1.0f, false},     // the whole 480-pixel device
    };
    for (const Case &c : cases) {
        make(0.0f, c.y0, 1.0f, c.y1, flags);
        VDP *vd = VPvdcreate(nullptr, 8);
        VPvd_drange(vd, 0, 100);
        VPdgvdadd(dg_, vd);
        VXtldexpand(dg_);
        ASSERT_TRUE(vd->valLabel && vd->valLabel->ticlabels && vd->valLabel->ticlabels->td);
        setup(12);
        int16_t length = vd->valLabel->ticlabels->td->pixelLength;
        if (c.saturated)
            EXPECT_EQ(length, 32767) << c.y0 << ".." << c.y1;
        else
            EXPECT_TRUE(length > 0 && length <= kDeviceH) << length;
        drop();
    }
}

// The zero line's offset is the slot extent when every value is below 0:
// an extent past 32 bits gives the largest offset, not a wrapped one.
TEST_F(LayoutRangeTest, ZeroLineOffsetSaturatesAtThirtyTwoBits)
{
    make(0.0f, 0.0f, 1.0f, 1.0e30f, V_CTX_OPAQUE);
    VDP *vd = VPvdcreate(nullptr, 8);
    VPvd_drange(vd, -100, -10);
    VPdgvdadd(dg_, vd);
    setup(12);
    int32_t offset = -1;
    VXldquery(ld_, VX_LDQ_ZEROLINE, &offset);
    EXPECT_EQ(offset, std::numeric_limits<int32_t>::max());
}

// A viewport that is not a number gives an empty box at the origin: every
// box handed on to the formatter is made of numbers (one made of NaN was
// drawn as such); a top that is not a number leaves the value axis one
// pixel row at most.
TEST_F(LayoutRangeTest, ViewportNotANumberGivesAnEmptyBoxOfNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int edge = 0; edge < 4; edge++) {
        float vp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        vp[edge] = nan;
        make(vp[0], vp[1], vp[2], vp[3], V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS);
        VDP *vd = VPvdcreate(nullptr, 8);
        VPvd_drange(vd, 0, 100);
        VPdgvdadd(dg_, vd);
        VXtldexpand(dg_);
        ASSERT_TRUE(vd->valLabel && vd->valLabel->ticlabels && vd->valLabel->ticlabels->td);
        setup(12);
        double data[4];
        ASSERT_EQ(VXldquery(ld_, VX_LDQ_DATABOX, data), 1);
        const double *outer = ld_->outer;
        for (int i = 0; i < 4; i++) {
            EXPECT_TRUE(std::isfinite(data[i])) << "edge " << edge << " data " << i;
            EXPECT_TRUE(std::isfinite(outer[i])) << "edge " << edge << " outer " << i;
        }
        int16_t length = vd->valLabel->ticlabels->td->pixelLength;
        if (edge == 3)  // the top at the origin: one pixel row at most
            EXPECT_LE(length, 1) << "edge " << edge;
        else
            EXPECT_TRUE(length >= 0 && length <= kDeviceH) << "edge " << edge << ": " << length;
        drop();
    }
}

}  // namespace
