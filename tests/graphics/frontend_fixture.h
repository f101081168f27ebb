// A fixture with one recording device open and current, and a log hook
// that keeps the records the wrappers hand to the log.
#ifndef QN_TESTS_GRAPHICS_FRONTEND_FIXTURE_H
#define QN_TESTS_GRAPHICS_FRONTEND_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/recording_driver.h"

using Lines = std::vector<std::string>;

class OnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        rec::reset_frontend();
        logged().clear();
        first_points().clear();
        ASSERT_EQ(GRopen("REC", &dev_), 1);
        ASSERT_EQ(GRselect(dev_), 1);
        rec::clear();
    }
    void TearDown() override { rec::reset_frontend(); }

    static std::vector<GRlogRecord> &logged() {
        static std::vector<GRlogRecord> records;
        return records;
    }
    // The record's pointers are valid only during the hook: the first point
    // is copied.
    static std::vector<GRpoint> &first_points() {
        static std::vector<GRpoint> points;
        return points;
    }
    static void keep(const GRlogRecord *r) {
        logged().push_back(*r);
        first_points().push_back(r->point[0] ? *r->point[0] : GRpoint{-1, -1});
    }
    static std::vector<int> logged_codes() {
        std::vector<int> v;
        for (const GRlogRecord &r : logged())
            v.push_back(r.code);
        return v;
    }
    void log_on() { GRsetLogHook(keep); }

    int dev_ = -1;
};

#endif
