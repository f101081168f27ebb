// Tests of the demo: the generator's views equal the committed ones (the
// saved handles, which are only keys within one file, compared by order of
// appearance), the views run in the loop headless with objects that move
// and change colour, the detail view's bar graph, dial and digital readout
// that follow the values, the plant's button and toggle whose rules flip
// the switches that its dynamics show, with the buttons' go-to, back and
// quit, and qnrun writes its frames and refuses bad command lines.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "demo/proto_driver.h"
#include "qn_bar.h"
#include "qn_button.h"
#include "qn_dial.h"
#include "qn_evreq.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_readout.h"
#include "qn_tablefile.h"
#include "qn_text.h"
#include "qn_toggle.h"
#include "qnkit/input/input_internal.h"

namespace {

const std::string kViews = std::string(QN_SOURCE_DIR) + "/demo/views";
const char *const kViewFiles[] = {"plant.v", "detail.v", "graphs.v", "crate.v"};

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with every saved handle (0x and eight hex digits) replaced by
// its number in order of first appearance.
std::string keys_renumbered(const std::string &text)
{
    static const std::regex handle("0x[0-9A-F]{8}");
    std::map<std::string, int> seen;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), handle), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        auto [slot, fresh] = seen.emplace(it->str(), (int)seen.size() + 1);
        out += "#" + std::to_string(slot->second);
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

int run(const std::string &command)
{
    int status = std::system(("env -u DISPLAY " + command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoViews, GeneratorWritesTheCommittedViews)
{
    mftest::TempDir dir;
    for (const char *f : kViewFiles)
        dir.file(f);
    ASSERT_EQ(run(std::string(QN_MKDEMOVIEWS) + " " + dir.path()), 0);
    for (const char *f : kViewFiles) {
        SCOPED_TRACE(f);
        std::string made = read_file(dir.path() + "/" + f), kept = read_file(kViews + "/" + f);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(keys_renumbered(made), keys_renumbered(kept))
            << "run mkdemoviews demo/views and commit the result";
    }
    EXPECT_NE(run(QN_MKDEMOVIEWS), 0) << "no folder named";
}

class DemoRun : public pdtest::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // The plant's input objects, and the classes they name.
        vo_in_install();
        ASSERT_NE(VNbutton, nullptr);
        ASSERT_NE(VNtoggle, nullptr);
        // The detail view's graphs are loaded by the names of their
        // display formats.
        ASSERT_EQ(Mloaddisptab(nullptr), 1);
        VUsetSearchPath(kViews.c_str());
        VOhandle sc = window_screen("X:=640x480+0+0");
        ASSERT_NE(sc, 0u);
        ASSERT_NE(start(sc, kViews + "/plant.v"), nullptr);
    }
    void TearDown() override
    {
        DriverTest::TearDown();
        Mtabdelete(Mgetdisptab());
        VUsetSearchPath("");
    }
    void updates(int n)
    {
        for (int i = 0; i < n; i++) {
            TprotoHandleInput(env_, 0);
            TprotoUpdate(env_);
        }
    }
    double box_x(const char *name)
    {
        double b[4] = {0, 0, 0, 0}, p[4];
        VOobBox(named(name), b, p);
        return b[0];
    }
    VOhandle fore(const char *name)
    {
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(named(name), &a);
        return a.foreground;
    }
    std::string text_of(const char *name)
    {
        const char *s = VOtxGetString(named(name));
        return s ? s : "";
    }
    // The window's pixels inside the box of the shown object (rows from
    // the top).
    std::vector<uint32_t> inside(const pdtest::Shown &s)
    {
        double box[4] = {0, 0, 0, 0};
        VOobXfBox(s.ob, TdpGetXform(s.dp, 3), box);
        std::vector<uint32_t> all = pixels(), out;
        int w = 640, h = (int)(all.size() / 640);
        for (int y = std::max(0, h - (int)box[3]); y < std::min(h, h - (int)box[1]); y++)
            for (int x = std::max(0, (int)box[0]); x < std::min(w, (int)box[2]); x++)
                out.push_back(all[(size_t)y * w + x]);
        return out;
    }
    // The value of the current view's plant variable.
    double value_of(const char *variable)
    {
        DATASOURCE *ds = TdlGetNamedDataSource(TviGetDataSourceList(current()), "plant");
        double v = -1;
        EXPECT_EQ(TdsvGetValue(ds ? TdsGetNamedDsVar(ds, variable) : nullptr, &v, 0, 0), 1)
            << variable;
        return v;
    }
};

// Between the first updates and a dozen later, the crate has moved, the
// valve has turned from red to green, the readout shows another value and
// many pixels of the window changed.
TEST_F(DemoRun, ObjectsMoveAndChangeColour)
{
    updates(1);
    double crate = box_x("crate");
    VOhandle valve = fore("valve");
    std::string pressure = text_of("pressure_text");
    std::vector<uint32_t> before = pixels();
    EXPECT_EQ(pressure.rfind("Pressure", 0), 0u) << pressure;

    updates(12);
    EXPECT_GT(box_x("crate"), crate + 20);
    EXPECT_NE(fore("valve"), valve);
    EXPECT_NE(text_of("pressure_text"), pressure);
    EXPECT_GT(differing(before, pixels()), 500);
}

// The buttons: details goes to the detail view, back returns, quit quits.
TEST_F(DemoRun, ButtonsGoToTheDetailsBackAndQuit)
{
    updates(2);
    VIEW *plant = current();
    ASSERT_NE(named("details_button"), 0u);
    EXPECT_EQ(press_on("details_button"), 1);
    ASSERT_NE(current(), plant);
    EXPECT_NE(named("back_button"), 0u);
    std::vector<uint32_t> detail = pixels();
    updates(5);
    EXPECT_GT(differing(detail, pixels()), 0) << "the detail view updates too";

    EXPECT_EQ(press_on("back_button"), 1);
    EXPECT_EQ(current(), plant);
    EXPECT_EQ(press_on("quit_button"), -1);
}

// The detail view's graphs are real graphs of their types (bar graph,
// dial, digital readout) and follow the values: between updates the
// pixels inside each graph's box change.
TEST_F(DemoRun, DetailGraphsShowLiveData)
{
    updates(1);
    ASSERT_EQ(press_on("details_button"), 1);
    const struct {
        const char *name;
        VDbuilder type;
        int changed;  // pixels that change at least, between two looks
    } graphs[] = {
        {"values_graph", VDbar, 100},
        {"pressure_dial", VDdial, 20},
        {"levels_readout", VDdigits, 20},
    };
    for (const auto &g : graphs) {
        SCOPED_TRACE(g.name);
        pdtest::Shown graph = shown(g.name);
        ASSERT_NE(graph.ob, 0u);
        ASSERT_TRUE(VOdgValid(graph.ob));
        EXPECT_EQ(VGdgdf(VOdgGetDgp(graph.ob)), reinterpret_cast<intptr_t>(g.type));
        EXPECT_EQ(VOdgIsDrawn(graph.ob), 1);
    }
    std::vector<std::vector<uint32_t>> before;
    for (const auto &g : graphs) {
        before.push_back(inside(shown(g.name)));
        EXPECT_GT(before.back().size(), 10000u) << g.name << " is on the window";
    }
    for (int round = 0; round < 2; round++) {
        updates(3);
        for (size_t i = 0; i < std::size(graphs); i++) {
            std::vector<uint32_t> after = inside(shown(graphs[i].name));
            EXPECT_GT(differing(before[i], after), graphs[i].changed)
                << graphs[i].name << " follows the values, round " << round;
            before[i] = after;
        }
    }
}

// The plant's button and toggle take presses of button 1 with no key set
// configured (they carry their own select key). Each press runs the
// object's rule, which flips its switch; the dynamics show it, on the
// object and on the window: the pump's housing turns red while the pump
// is stopped, the lamp orange in manual mode. A second press flips each
// back.
TEST_F(DemoRun, ButtonAndToggleFlipTheSwitchesTheDynamicsShow)
{
    ASSERT_EQ(VUerGetKeys(VUER_SELECT_KEYS), nullptr) << "the test runs without key sets";
    updates(2);
    const struct {
        const char *input, *variable, *shows;
    } cases[] = {
        {"pump_button", "pump_stop", "pump_housing"},
        {"mode_toggle", "mode", "mode_lamp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_NE(named(c.input), 0u);
        EXPECT_EQ(VOobType(named(c.input)), VO_INPUT);
        EXPECT_EQ(value_of(c.variable), 0);
        VOhandle off = fore(c.shows);
        // a point of the housing beside the impeller; the lamp's centre
        std::vector<double> at = centre(shown(c.shows).dp, named(c.shows));
        at[0] += c.shows[0] == 'p' ? 25 : 0;
        uint32_t shownOff = pixel(at[0], at[1]);
        for (int press = 1; press <= 2; press++) {
            SCOPED_TRACE(press);
            EXPECT_EQ(press_on(c.input), 1);
            updates(2);
            bool on = press == 1;
            EXPECT_EQ(value_of(c.variable), on ? 1 : 0) << "the rule stepped the switch";
            EXPECT_EQ(fore(c.shows) != off, on);
            EXPECT_EQ(pixel(at[0], at[1]) != shownOff, on);
        }
    }
}

class Qnrun : public ::testing::Test {
protected:
    std::string qnrun(const std::string &args) const
    {
        return std::string(QN_QNRUN) + " " + args;
    }
    mftest::TempDir dir_;
};

// Headless, qnrun writes the last three frames and one after each pick;
// the frames differ as the plant moves, as the views change and as the
// button and the toggle are pressed.
TEST_F(Qnrun, WritesTheFramesOfTheUpdatesAndPicks)
{
    const char *names[] = {"frame-1.png", "frame-2.png", "frame-3.png", "pick-1.png",
                           "pick-2.png",  "pick-3.png",  "pick-4.png"};
    for (const char *n : names)
        dir_.file(n);
    ASSERT_EQ(run(qnrun(kViews + "/plant.v --updates 6 --frames " + dir_.path() +
                        " --pick details_button --pick back_button --pick pump_button"
                        " --pick mode_toggle")),
              0);
    std::map<std::string, std::string> png;
    for (const char *n : names) {
        png[n] = read_file(dir_.path() + "/" + n);
        ASSERT_GT(png[n].size(), 8u) << n;
        EXPECT_EQ(png[n].substr(1, 3), "PNG") << n;
    }
    EXPECT_NE(png["frame-1.png"], png["frame-3.png"]);
    EXPECT_NE(png["frame-3.png"], png["pick-1.png"]);
    EXPECT_NE(png["pick-1.png"], png["pick-2.png"]);
    EXPECT_NE(png["pick-2.png"], png["pick-3.png"]);
    EXPECT_NE(png["pick-3.png"], png["pick-4.png"]);
}

TEST_F(Qnrun, RefusesBadCommandLines)
{
    std::string plant = kViews + "/plant.v --frames " + dir_.path();
    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"", 2},
        {plant + " --updates 0", 2},
        {plant + " --updates 12x", 2},
        {plant + " --rate 11", 2},
        {plant + " --size 10x10", 2},
        {plant + " --size 640", 2},
        {plant + " --frobnicate", 2},
        {plant + " --pick", 2},
        {dir_.path() + "/missing.v --updates 1", 1},
        {plant + " --updates 1 --pick no_such_object", 1},
        // a frames folder that cannot be made (below the view file)
        {plant + " --updates 1 --frames " + kViews + "/plant.v/folder", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(qnrun(c.args)), c.status) << c.args;
    for (const char *n : {"frame-1.png", "frame-2.png", "frame-3.png"})
        std::remove((dir_.path() + "/" + n).c_str());
}

}  // namespace
