// Lines, points and filled areas with a fill effect drawn on the metafile
// device through a screen: the command streams are compared with golden
// files (tests/data/shapes_*.mf). QN_UPDATE_GOLDEN=1 rewrites them.
#include <cstdlib>
#include "shapes_fixture.h"
#include "../graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_objects.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"

using namespace shtest;

namespace {

// Records the commands that line, point and polygon drawing sends to a metafile device and
// compares them with stored streams. SetUp opens a screen on a file in a temporary directory and
// then marks the file's length, so since_mark returns what the test body drew, without the opening
// commands. The tests evaluate objects through the shared ctx_, switching its clip on and off, and
// hand the collected bytes to expect_golden. TearDown selects the screen before closing it,
// because VOscClose takes no handle.
class DrawTest : public ShapesTest {
protected:
    void SetUp() override {
        ShapesTest::SetUp();
        mftest::reset_frontend();
        path_ = dir_.file("shapes.mf");
        device_ = "METAFILE:A::O" + path_;
        screen_ = VOscOpen(device_.c_str());
        ASSERT_NE(screen_, 0u);
        // Scale 1 with no shift: world coordinates and device pixels are the same numbers, so the
        // expected boxes can be worked out directly from the points.
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
        ctx_ = VOevalCtx{xf_, nullptr, 0, nullptr, 0, 0};
        mark();
    }
    void TearDown() override {
        VOxfDereference(xf_);
        // TearDown also runs after a failed ASSERT in SetUp, when screen_ may still be 0.
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        ShapesTest::TearDown();
    }
    void mark() {
        // Commands still buffered would reach the file after the mark and be counted as the test's
        // own.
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
        // Only a value starting with '1' rewrites the golden file, and such a run compares
        // nothing. Unset, empty or "0" goes on to the comparison.
        if (update && *update == '1') {
            mftest::write_file(file, actual);
            return;
        }
        std::string golden = mftest::read_file(file);
        EXPECT_EQ(golden, actual) << "stream differs from " << name;
    }
    VOhandle line(double x0, double y0, double x1, double y1, VOhandle fore, int width, int type) {
        VOattr a;
        VOuAtInit(&a);
        a.foreground = fore;
        a.lineWidth = (uint8_t)width;
        a.lineType = (uint8_t)type;
        VOhandle ln = VOlnReference(VOlnCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a));
        held_.push_back(ln);
        return ln;
    }

    mftest::TempDir dir_;
    std::string path_, device_;
    VOhandle screen_ = 0, xf_ = 0;
    VOevalCtx ctx_{};
    size_t mark_ = 0;
};

TEST_F(DrawTest, LinesAndPoints) {
    VOcoForeSet(VOcoCreate('i', 1));
    VOhandle thin = line(10, 10, 100, 50, VOcoCreate('i', 3), 1, 1);
    VOhandle wide = line(20, 200, 300, 220, VOcoCreate('i', 5), 3, 2);
    VOhandle bare = line(0, 0, 50, 0, 0, 1, 1);
    VOhandle pt = VOptReference(VOptCreate('w', 60, 70, 0));
    held_.push_back(pt);
    double clip[4] = {0, 0, 200, 479};

    EXPECT_EQ(VOobEval(thin, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(wide, 16, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(bare, 3, &ctx_, nullptr), 1);   // the current colour (1)
    EXPECT_EQ(VOobEval(thin, 5, &ctx_, nullptr), 1);   // erase: no colour of its own
    EXPECT_EQ(VOobEval(pt, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(pt, 5, &ctx_, nullptr), 1);   // erase: the cross in the current colour
    for (int mode : {2, 7, 13, 6})
        EXPECT_EQ(VOobEval(thin, mode, &ctx_, nullptr), mode == 6 ? 1 : 0) << mode;
    // Mode 6 gives 0 for a point, where the line above gives 1.
    EXPECT_EQ(VOobEval(pt, 6, &ctx_, nullptr), 0);
    ctx_.clip = clip;
    EXPECT_EQ(VOobEval(wide, 3, &ctx_, nullptr), 1);   // cut at x = 200
    EXPECT_EQ(VOobEval(pt, 4, &ctx_, nullptr), 1);
    ctx_.clip = nullptr;
    expect_golden("shapes_lines.mf", since_mark());

    // Bounds were kept in the display environment: width 3 widens by 1,
    // then by 1 more for the environment.
    double *box = VOobGetBoxDspEnv(wide);
    ASSERT_NE(box, nullptr);
    // The line runs from (20, 200) to (300, 220), and 2 pixels a side give 18, 198, 302, 222. The
    // last drawing was clipped at x = 200, yet the box still reaches 302: clipping does not shrink
    // it.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{18, 198, 302, 222}));
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

TEST_F(DrawTest, FillWithEffect) {
    VOhandle fe = VOfeReference(VOfeCreate());
    VOfeSetStyle(fe, 110);
    VOfeSetForeColor(fe, VOcoCreate('i', 2));
    GRpoint pts[4] = {{10, 10}, {60, 10}, {60, 40}, {10, 40}};
    double clip[4] = {0, 0, 30, 479};
    // The cast gives the braced list a single type, without which it would not compile. Each
    // status is drawn whole and then with a clip at x = 30, which cuts through the rectangle from
    // 10 to 60.
    for (int status : {(int)'f', 251, 191}) {
        VOattr a;
        VOuAtInit(&a);
        a.foreground = VOcoCreate('i', 4);
        a.background = VOcoCreate('i', 6);
        a.lineWidth = 1;
        a.lineType = 1;
        a.fillStatus = (uint8_t)status;
        a.propFillDirection = 0;
        a.fillEffect = fe;
        VOgatPolyDraw(pts, 4, &a, 0, nullptr, nullptr, 0);
        VOgatPolyDraw(pts, 4, &a, 0, clip, nullptr, 0);
    }
    expect_golden("shapes_filleffect.mf", since_mark());
    VOfeDereference(fe);
}

}  // namespace
