// Helpers for the tests of the filled shapes (rectangle, polygon, arc,
// circle, ellipse): live counts of their pools, attribute records, and a
// fixture that draws on the metafile device and compares the command
// stream with golden files (tests/data/shapes_*.mf; QN_UPDATE_GOLDEN=1
// rewrites them). Header-only.
#ifndef QN_TESTS_SHAPES_FILLED_FIXTURE_H
#define QN_TESTS_SHAPES_FILLED_FIXTURE_H

#include <cstdlib>
#include "shapes_fixture.h"
#include "../graphics/metafile_fixture.h"
#include "qn_arc.h"
#include "qn_circle.h"
#include "qn_color.h"
#include "qn_ellipse.h"
#include "qn_objects.h"
#include "qn_polygon.h"
#include "qn_prim.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_transform.h"

namespace shtest {

struct FilledLive {
    int32_t re = VOreStatistic(99), py = VOpyStatistic(99), ar = VOarStatistic(99),
            ci = VOciStatistic(99), el = VOelStatistic(99);
    bool operator==(const FilledLive &o) const {
        return re == o.re && py == o.py && ar == o.ar && ci == o.ci && el == o.el;
    }
};

inline std::ostream &operator<<(std::ostream &o, const FilledLive &l) {
    return o << "rectangles " << l.re << ", polygons " << l.py << ", arcs " << l.ar
             << ", circles " << l.ci << ", ellipses " << l.el;
}

// An attribute record with the fill fields set (colours may be 0 or unset).
inline VOattr fill_attr(int status, int width = 1, int type = 1, VOhandle fore = VO_UNSET_COLOR,
                        VOhandle back = VO_UNSET_COLOR) {
    VOattr a;
    VOuAtInit(&a);
    a.fillStatus = (uint8_t)status;
    a.lineWidth = (uint8_t)width;
    a.lineType = (uint8_t)type;
    a.foreground = fore;
    a.background = back;
    return a;
}

// The fill statuses, each with its name for messages.
struct Status { int code; const char *name; };
inline const Status kStatuses[] = {{'u', "u"}, {'t', "t"}, {'f', "f"}, {251, "251"}, {191, "191"}};

class FilledTest : public ShapesTest {
protected:
    void SetUp() override {
        ShapesTest::SetUp();
        filled_ = FilledLive();
    }
    void TearDown() override {
        ShapesTest::TearDown();
        EXPECT_EQ(FilledLive(), filled_) << "filled shapes left alive";
    }
    // Holds an object (one reference) until the end of the test.
    VOhandle hold(VOhandle ob) {
        EXPECT_NE(ob, 0u);
        VOobReference(ob);
        held_.push_back(ob);
        return ob;
    }
    VOhandle pt(double x, double y) { return VOptCreate('w', x, y, 0); }
    FilledLive filled_;
};

class FilledDrawTest : public FilledTest {
protected:
    void SetUp() override {
        FilledTest::SetUp();
        mftest::reset_frontend();
        path_ = dir_.file("shapes.mf");
        device_ = "METAFILE:A::O" + path_;
        screen_ = VOscOpen(device_.c_str());
        ASSERT_NE(screen_, 0u);
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
        ctx_ = VOevalCtx{xf_, nullptr, 0, nullptr, 0, 0};
        VOcoForeSet(VOcoCreate('i', 1));
        mark();
    }
    void TearDown() override {
        VOxfDereference(xf_);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        FilledTest::TearDown();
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
        std::string golden = mftest::read_file(file);
        EXPECT_EQ(golden, actual) << "stream differs from " << name;
    }
    // Draws ob in modes 3 (draw), 16 (bounds and draw), 5 (erase) and,
    // clipped, 3 again; every mode must be handled.
    void draw_all_modes(VOhandle ob, double *clip) {
        EXPECT_EQ(VOobEval(ob, 3, &ctx_, nullptr), 1);
        EXPECT_EQ(VOobEval(ob, 16, &ctx_, nullptr), 1);
        EXPECT_EQ(VOobEval(ob, 5, &ctx_, nullptr), 1);
        ctx_.clip = clip;
        EXPECT_EQ(VOobEval(ob, 3, &ctx_, nullptr), 1);
        ctx_.clip = nullptr;
    }

    mftest::TempDir dir_;
    std::string path_, device_;
    VOhandle screen_ = 0, xf_ = 0;
    VOevalCtx ctx_{};
    size_t mark_ = 0;
};

}  // namespace shtest

#endif
