// Setting the current colour again through the colour objects: every
// setting still reaches the graphics layer (and its log), the metafile
// stream is what a single setting writes, a reference keeps its count, and
// a reference whose target changed gives the new colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filled_fixture.h"
#include "qn_color.h"
#include "qn_graphics.h"
#include "qn_rectangle.h"

using namespace shtest;

namespace {

std::vector<GRlogRecord> logged;
void keep(const GRlogRecord *r) { logged.push_back(*r); }

class ColorRepeatTest : public FilledDrawTest {
protected:
    void TearDown() override {
        GRsetLogHook(nullptr);
        FilledDrawTest::TearDown();
    }
    // The metafile commands of a rectangle drawn after each colour of the
    // list is set in turn.
    std::string stream(const std::vector<VOhandle> &colours) {
        mark();
        for (VOhandle c : colours)
            VOcoForeSet(c);
        GRpoint a{100, 100}, b{900, 700};
        GRf_rectangle(&a, &b);
        return since_mark();
    }
    static int colour_records() {
        int n = 0;
        for (const GRlogRecord &r : logged)
            n += r.code == GR_OP_COLOR;
        return n;
    }
};

TEST_F(ColorRepeatTest, RepeatsAreLoggedButWriteOneColour) {
    VOhandle red = VOcoCreate('i', 7), blue = VOcoCreate('i', 2);
    stream({blue});  // the back colour goes out with the first drawing
    std::string once = stream({red});
    stream({blue});
    std::string twice = stream({red, red, red});
    EXPECT_EQ(once, twice);
    // The colour already sent to the device writes no colour command again,
    // even when set in between.
    std::string repeat = stream({red, red});
    EXPECT_LT(repeat.size(), twice.size());
    logged.clear();
    GRsetLogHook(keep);
    VOcoForeSet(red);
    VOcoForeSet(red);
    VOcoBackSet(blue);
    VOcoBackSet(blue);
    GRsetLogHook(nullptr);
    EXPECT_EQ(colour_records(), 2);
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[3].code, GR_OP_BACKCOLOR);
    int index = -1;
    ASSERT_EQ(GRg_color(&index), 1);
    EXPECT_EQ(index, 7);
    ASSERT_EQ(GRg_backcolor(&index), 1);
    EXPECT_EQ(index, 2);
}

TEST_F(ColorRepeatTest, AReferenceSetAgainKeepsItsCountAndFollowsItsTarget) {
    VOhandle ref = VOcoReference(VOcoCreate('r', VOcoCreate('i', 7)));
    ASSERT_EQ(VOcoRefCount(ref), 1);
    VOcoForeSet(ref);
    EXPECT_EQ(VOcoRefCount(ref), 2);
    VOcoForeSet(ref);
    VOcoForeSet(ref);
    EXPECT_EQ(VOcoRefCount(ref), 2);
    int index = -1;
    ASSERT_EQ(GRg_color(&index), 1);
    EXPECT_EQ(index, 7);
    // The target changes between two settings of the same reference: the
    // stream is the one of the new colour set after the old one was sent.
    stream({ref});
    VOcoRefSwitch(ref, VOcoCreate('i', 2));
    std::string switched = stream({ref});
    ASSERT_EQ(GRg_color(&index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(VOcoRefCount(ref), 2);
    // Setting another reference lets the current one go.
    VOhandle other = VOcoReference(VOcoCreate('r', VOcoCreate('i', 4)));
    VOcoForeSet(other);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    EXPECT_EQ(VOcoRefCount(other), 2);
    stream({VOcoCreate('i', 7)});
    std::string plain = stream({VOcoCreate('i', 2)});
    EXPECT_EQ(switched, plain);
    EXPECT_NE(switched, stream({VOcoCreate('i', 2)}));  // a repeat writes no colour
    VOcoDereference(other);
    VOcoDereference(ref);
}

}  // namespace
