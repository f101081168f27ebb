// Setting the current fore colour on a device: an immediate index colour
// and a reference record to the same index make the same device colour
// current, hand back the colour that was current, and leave the reference
// counts as the record's rules say, whichever way the colour is held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../graphics/metafile_fixture.h"
#include "metafile_prim_fixture.h"
#include "qn_color.h"
#include "qn_prim.h"

namespace {

class ColorSend : public primtest::OnMetafile {
protected:
    void SetUp() override {
        OnMetafile::SetUp();
        if (HasFatalFailure())
            return;
        saved_ = V_ScrForeColor;
        V_ScrForeColor = &fore_;
    }
    void TearDown() override {
        V_ScrForeColor = saved_;
        OnMetafile::TearDown();
    }
    // The commands of one dot drawn in the current colour.
    std::string dot() {
        GRflush();
        size_t from = mf_->contents().size();
        GRpoint p = {5, 5};
        GRf_rectangle(&p, &p);
        GRflush();
        return mf_->contents().substr(from);
    }

    VOhandle fore_ = 0;
    VOhandle *saved_ = nullptr;
};

TEST_F(ColorSend, ImmediatesAndReferencesSendTheirIndex) {
    VOhandle ref = VOcoCreate('r', VOcoCreate('i', 6));
    VOhandle six = VOcoCreate('i', 6), two = VOcoCreate('i', 2);
    EXPECT_EQ(VOcoForeSet(two), 0u);
    std::string byTwo = dot();
    EXPECT_EQ(VOcoForeSet(six), two);
    std::string bySix = dot();
    EXPECT_NE(bySix, byTwo);
    EXPECT_EQ(VOcoForeSet(two), six);
    dot();
    // The record to index 6 draws as the immediate 6 does; it is held by
    // the current colour while it is current.
    EXPECT_EQ(VOcoForeSet(ref), two);
    EXPECT_EQ(dot(), bySix);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    // An immediate after the record: the record stays as it was held.
    EXPECT_EQ(VOcoForeSet(six), ref);
    EXPECT_EQ(fore_, six);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    // Null and unset keep the current colour and send nothing new.
    EXPECT_EQ(VOcoForeSet(0), six);
    EXPECT_EQ(VOcoForeSet(VO_UNSET_COLOR), six);
    EXPECT_EQ(fore_, six);
    EXPECT_EQ(dot(), bySix.substr(bySix.find('\n') + 1)) << "no colour command: still 6";
    VOcoDereference(ref);
}

// Without a current-colour word the colour is still sent, and nothing is
// handed back.
TEST_F(ColorSend, WithoutAWordTheColourIsStillSent) {
    VOcoForeSet(VOcoCreate('i', 2));
    std::string byTwo = dot();
    V_ScrForeColor = nullptr;
    EXPECT_EQ(VOcoForeSet(VOcoCreate('i', 7)), 0u);
    std::string bySeven = dot();
    EXPECT_NE(bySeven, byTwo);
    V_ScrForeColor = &fore_;
    EXPECT_EQ(fore_, VOcoCreate('i', 2)) << "the word was not written";
}

}  // namespace
