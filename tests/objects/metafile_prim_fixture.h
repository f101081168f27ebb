// Shared by the tests of the drawing primitives on a metafile device:
// fixtures that open a metafile device in a temporary folder and close it
// again, one of them also noting where the file ends once it is open, so
// that a test reads only the commands it made itself. Header-only.
#ifndef QN_TESTS_OBJECTS_METAFILE_PRIM_FIXTURE_H
#define QN_TESTS_OBJECTS_METAFILE_PRIM_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "../graphics/metafile_fixture.h"

namespace primtest {

class OnMetafile : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        mf_ = std::make_unique<mftest::Metafile>(dir_);
        ASSERT_TRUE(mf_->open());
    }
    void TearDown() override {
        mf_.reset();
        mftest::reset_frontend();
    }

    mftest::TempDir dir_;
    std::unique_ptr<mftest::Metafile> mf_;
};

// The metafile device with everything of its opening flushed, and the size
// of the file then.
class OnMetafileFromStart : public OnMetafile {
protected:
    void SetUp() override {
        OnMetafile::SetUp();
        if (HasFatalFailure())
            return;
        GRflush();
        start_ = mftest::read_file(mf_->path()).size();
    }

    size_t start_ = 0;
};

}  // namespace primtest

#endif
