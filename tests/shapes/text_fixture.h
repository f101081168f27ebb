// The fixture of the text object tests: the shapes fixture with a screen
// on the metafile device (whose fonts measure and draw the texts), an
// identity transform and evaluation context, and golden comparison of the
// command stream written since a mark. QN_UPDATE_GOLDEN=1 rewrites the
// golden files under tests/data/. Header-only.
#ifndef QN_TESTS_SHAPES_TEXT_FIXTURE_H
#define QN_TESTS_SHAPES_TEXT_FIXTURE_H

#include <cstdlib>
#include <string>
#include "shapes_fixture.h"
#include "../graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_objects.h"
#include "qn_objtext.h"
#include "qn_screen.h"
#include "qn_transform.h"

namespace shtest {

class TextScreenTest : public ShapesTest {
protected:
    void SetUp() override {
        ShapesTest::SetUp();
        mftest::reset_frontend();
        path_ = dir_.file("texts.mf");
        device_ = "METAFILE:A::O" + path_;
        screen_ = VOscOpen(device_.c_str());
        ASSERT_NE(screen_, 0u);
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
        ctx_ = VOevalCtx{xf_, nullptr, 0, nullptr, 0, 0};
        VOgChSize(2);
        mark();
    }
    void TearDown() override {
        for (VOhandle h : held_)
            VOobDereference(h);
        held_.clear();
        VOxfDereference(xf_);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        ShapesTest::TearDown();
    }
    void mark() {
        GRflush();
        mark_ = mftest::read_file(path_).size();
    }
    std::string since_mark() {
        GRflush();
        std::string all = mftest::read_file(path_);
        return all.size() > mark_ ? all.substr(mark_) : std::string();
    }
    void expect_golden(const std::string &name, const std::string &actual) {
        std::string file = std::string(QN_TEST_DATA_DIR) + "/" + name;
        const char *update = std::getenv("QN_UPDATE_GOLDEN");
        if (update && *update == '1') {
            mftest::write_file(file, actual);
            return;
        }
        EXPECT_EQ(mftest::read_file(file), actual) << "stream differs from " << name;
    }
    // The held object, released at the end of the test.
    VOhandle hold(VOhandle ob) {
        held_.push_back(VOobReference(ob));
        return ob;
    }

    mftest::TempDir dir_;
    std::string path_, device_;
    VOhandle screen_ = 0, xf_ = 0;
    VOevalCtx ctx_{};
    size_t mark_ = 0;
};

}  // namespace shtest

#endif
