// The interaction-handler attributes: the shipped table and templates
// (found by their default names, every template named by the table
// present and of its class, a button, toggle and check list that work out
// of the box), the handler and template operations, the item and key
// caches with their bounds, the echo function by name, variable fitting
// and binding, and MOmapvp.
#include "input_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "graphics/metafile_fixture.h"
#include "runtime/location_fixture.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_fcncall.h"
#include "qn_location.h"
#include "qn_moin.h"
#include "qn_objutil.h"
#include "qn_ddw.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_rectangle.h"
#include "qn_registry.h"
#include "qn_screen.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

// The source tree's folder, not the build's copy under share/qnkit.
// EveryDefaultTemplateIsShippedAndOfItsClass compares the two, and the generator test takes its
// committed templates from here.
const std::string kTables = std::string(QN_SOURCE_DIR) + "/tables";

// ---- Stand-in classes ----
//
// Words of classes not linked into this program are given distinct
// stand-ins (the recording test class), so that their table entries load
// and the operations can be driven. A word whose class is linked keeps it.

int stand_in_calls[16];

// Behaves as test_class, but every N gives a function with its own address. The tests identify a
// class by its function pointer, so two words sharing one function could not be told apart by
// MOin_ihattr or MOin_compatible.
template <int N>
VNclass *stand_in(VNclass *table)
{
    stand_in_calls[N]++;  // a body of its own: every stand-in a distinct function
    return test_class(table);
}

// Registration passes the address of fn, not its value. Entries therefore live in an array with
// static lifetime, so that this address stays good for the whole run.
struct Word {
    const char *name;
    VNclassFn fn;
};
// Each N must be used once and stay below 16, the size of stand_in_calls; 1 to 12 are taken. A
// repeated N would make two words the same class, and the expectations that they differ would
// fail.
Word kStandIns[] = {
    {"VNmenu", stand_in<1>},      {"VNobjmenu", stand_in<2>},  {"VNslider", stand_in<3>},
    {"VNscrollbar", stand_in<4>}, {"VNslider2D", stand_in<5>}, {"VNtext", stand_in<6>},
    {"VNtextedit", stand_in<7>},  {"VNcombiner", stand_in<8>}, {"VNpalette", stand_in<9>},
    {"VNtoggle", stand_in<10>},   {"VNchecklist", stand_in<11>}, {"VNmultiplexor", stand_in<12>},
};

// Called from every SetUp but works once per process, since registrations outlast a test. It must
// run before MOin_loadihtab, because the table's entries name classes by these words.
void register_stand_ins()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (Word &w : kStandIns) {
        void *value = nullptr;
        if (VIgetExtGraph(w.name, &value) && value)
            continue;
        VI_register_builtin_graph(w.name, &w.fn);
    }
}

VNclassFn cls(const char *word)
{
    void *value = nullptr;
    return VIgetExtGraph(word, &value) ? reinterpret_cast<VNclassFn>(value) : nullptr;
}

// A stand-in that is only ever the recording class (never a real one).
bool is_stand_in(const char *word)
{
    // The function's address decides, not the word alone: when a linked class kept the word, fn
    // differs from the entry's function and the answer is false. Words outside kStandIns also give
    // false.
    VNclassFn fn = cls(word);
    for (const Word &w : kStandIns)
        if (std::strcmp(w.name, word) == 0)
            return fn == w.fn;
    return false;
}

// ---- Reports ----

struct Report {
    int severity, code;
    std::string message, routine;
};
// One list for the whole program, since the report callback is a plain function without a context
// argument. SetUp clears it, so a test sees only what was reported after its own start.
std::vector<Report> &reports()
{
    static std::vector<Report> r;
    return r;
}
// Installed through VEformfunset. Null texts become empty strings, because building a std::string
// from a null pointer is undefined.
int32_t capture(int severity, int code, const char *message, const char *routine)
{
    reports().push_back({severity, code, message ? message : "", routine ? routine : ""});
    return 0;
}

// A file that cannot be opened reads as an empty string, not as an error, so callers check for
// empty before comparing. Binary mode keeps the bytes as they are.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class MoinTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        register_stand_ins();
        reports().clear();
        previousForm_ = VEformfunset(capture);
        // The library loads template files through the view file's seam.
        ASSERT_NE(VO_services.maRestore, nullptr);
        // Each test runs with a fresh current view. The previous one is put back in TearDown after
        // the test's own view is released.
        savedView_ = M_view;
        M_view = MCview();
        savedKey_ = VUconfigOut[18];
        VUconfigOut[18] = nullptr;
        // The table is shared by the whole program. Deleting it first makes the load start from
        // nothing instead of from what an earlier test left.
        Mtabdelete(Mgetihtab());
        ASSERT_EQ(MOin_loadihtab(), 1) << "the shipped table is found by its default name";
        deques_ = VOdqStatistic(99);
        drawingsLive_ = VOdrStatistic(99);
    }
    // The test's drawings, the drawing list and the base fixture's objects go first, and only then
    // are the counts compared with those of SetUp. Counting earlier would report things that are
    // merely not released yet.
    void TearDown() override
    {
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        drawings_.clear();
        VOuDrListClear();
        InputTest::TearDown();
        EXPECT_EQ(VOdqStatistic(99), deques_) << "deques left";
        EXPECT_EQ(VOdrStatistic(99), drawingsLive_) << "drawings left";
        Mtabdelete(Mgetihtab());
        // A test that stops at a failed ASSERT may leave this pointing into a string of its own
        // that no longer exists. TearDown runs even then and puts the old pointer back.
        VUconfigOut[18] = savedKey_;
        if (M_view)
            MRview(M_view);
        M_view = savedView_;
        VEformfunset(previousForm_);
    }

    // An input object of the class with a technique of its own.
    VOhandle object(const char *word) { return input(cls(word)); }

    // A template built in code: the three areas side by side, each object
    // placed in the area its name asks for ("Flags.area" texts, rectangles
    // elsewhere), one below the other.
    struct Part {
        const char *area;  // "L", "O" or "F"
        const char *name;
        const char *text;  // a text object with this string, else a rectangle
    };
    // Each letter has its own column, at x 0, 200 or 400, and its own row counter. With two "F"
    // parts and one "L" rectangle, the texts land at (450, 10) and (450, 30) and the rectangle
    // covers 10..90 by 10..20. The areas are 1000 high, so a column holds 50 parts before a
    // rectangle leaves its area. The drawing's reference is kept in drawings_ and dropped in
    // TearDown.
    VOhandle templ(std::initializer_list<Part> parts, bool withLayout = true)
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        VOattr a;
        VOuAtInit(&a);
        auto rect = [&](double x0, double y0, double x1, double y1, const char *name) {
            VOdrObAddNamed(dr, VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a), name);
        };
        // MapVpScalesTheLayoutOntoTheBox passes false to get a template that lacks its layout
        // area.
        if (withLayout)
            rect(0, 0, 100, 1000, "Layout.area");
        rect(200, 0, 300, 1000, "Objects.area");
        rect(400, 0, 500, 1000, "Flags.area");
        // A map entry starts at 0 when first used and the increment is postfix, so the first part
        // of each column sits at y 10, the second at y 30.
        std::map<char, int> next;
        for (const Part &p : parts) {
            double x = p.area[0] == 'L' ? 0 : p.area[0] == 'O' ? 200 : 400;
            double y = 10 + 20 * next[p.area[0]]++;
            if (p.text)
                VOdrObAddNamed(dr, VOtxCreate(p.text, VOptCreate('w', x + 50, y, 0), &a), p.name);
            else
                rect(x + 10, y, x + 90, y + 10, p.name);
        }
        return dr;
    }
    // The template saved as a view file in the test's folder.
    std::string save(VOhandle dr, const std::string &name)
    {
        // The view is made from a clone, so destroying it does not use up the reference to dr that
        // drawings_ still holds. The returned path is the name that MOin_puttemplate is given.
        std::string path = dir_.file(name);
        VIEW *view = TviCreateFromDrawing(VOdrClone(dr));
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(TviASCIISave(view, path.c_str()), 1);
        TviDestroy(view);
        return path;
    }
    // Looks for the text anywhere in a message, so a test can name only the telling part, such as
    // a file name.
    bool reported(const std::string &text) const
    {
        for (const Report &r : reports())
            if (r.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Counts reports of severity 2 and above. The comparison adds 0 or 1, so warnings of severity
    // 1 do not make a draw fail.
    int severe() const
    {
        int n = 0;
        for (const Report &r : reports())
            n += r.severity >= 2;
        return n;
    }

    mftest::TempDir dir_;
    std::vector<VOhandle> drawings_;
    VEformatFunction previousForm_ = nullptr;
    VIEW *savedView_ = nullptr;
    void *savedKey_ = nullptr;
    int32_t deques_ = 0, drawingsLive_ = 0;
};

// ---- The shipped table and templates ----

TEST_F(MoinTest, ShippedTableListsTheLinkedClassesButNotTheNullClass)
{
    // With a null attribute name MOin_ihattr tells only whether the class has an entry, 1 or 0.
    // Words that resolve to no class are skipped, so the test holds whichever classes are linked.
    for (const char *word : {"VNbutton", "VNtoggle", "VNchecklist", "VNcheck", "VNmenu", "VNslider", "VNtext"}) {
        SCOPED_TRACE(word);
        VNclassFn fn = cls(word);
        if (!fn)
            continue;
        EXPECT_EQ(MOin_ihattr(fn, nullptr), 1);
        EXPECT_NE(MGihname(reinterpret_cast<const void *>(fn)), nullptr);
    }
    if (VNclassFn null = cls("VNnull")) {
        EXPECT_EQ(MOin_ihattr(null, nullptr), 0) << "the null class has no entry";
    }
    EXPECT_EQ(MOin_ihattr(test_class, nullptr), 0);
    EXPECT_EQ(MOin_ihattr(nullptr, "VARS"), 0);
}

// Every DEF_TEMPLATE of the table names a drawing shipped beside it (in
// the source tree and in the build's share/qnkit), and the drawing's
// "VNtype.flag" names the entry's class or one it may stand in for.
TEST_F(MoinTest, EveryDefaultTemplateIsShippedAndOfItsClass)
{
    // The table is read as plain text here, not through MOin_loadihtab, so the file names come
    // from the file itself and not from the code under test.
    std::string table = read_file(kTables + "/inhandlers.stb");
    ASSERT_FALSE(table.empty());
    // Matches a quoted label, a VN word and the attributes up to the first semicolon. The
    // expressions must be named objects that outlive the loop, since a regex iterator keeps a
    // pointer to its expression and iterators into the searched text.
    static const std::regex entry("\"[^\"]*\"\\s+(VN\\w+)\\s+([^;]*);");
    static const std::regex deftemplate("DEF_TEMPLATE\\s+\"([^\"]+)\"");
    int named = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
        std::string word = (*it)[1], attrs = (*it)[2];
        std::smatch m;
        if (!std::regex_search(attrs, m, deftemplate))
            continue;
        // Counted so that the check after the loop catches an expression that matches too little.
        // Without it, a loop that found no entries would pass without testing anything.
        named++;
        SCOPED_TRACE(word + " " + m[1].str());
        std::string source = kTables + "/templates/" + m[1].str();
        EXPECT_FALSE(read_file(source).empty());
        EXPECT_EQ(read_file(source), read_file(std::string(QN_BINARY_DIR) + "/share/qnkit/templates/" + m[1].str()));
        // This handle is not put into drawings_, so the test does not dereference it. TearDown
        // calls VOuDrListClear before it compares the number of live drawings.
        VOhandle dr = VOuDrRetrieve(source.c_str());
        ASSERT_NE(dr, 0u);
        VNclassFn fn = cls(word.c_str());
        if (fn) {
            EXPECT_EQ(MOin_compatible(MOin_templateclass(dr), fn), 1);
        }
    }
    EXPECT_EQ(named, 12) << "button, toggle, check list and boxes, menu, slider, scroll bar, the two 2-D "
                            "slider words, palette, text and text editor";
}

#ifdef QN_MKTEMPLATES
// Gives the command's exit code, or -1 when it did not exit normally, for example when a signal
// ended it. Only 0 counts as success for the callers.
int run(const std::string &command)
{
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The saved handles are only keys within one file: compared by order of
// appearance.
std::string keys_renumbered(const std::string &text)
{
    // Exactly eight upper-case hex digits after 0x count as a handle. Each distinct one becomes #
    // and its order of appearance: "0x0000A1B0 0x0000A1C0 0x0000A1B0" turns into "#1 #2 #1". Two
    // files with the same structure but different handle values thus compare equal, while a
    // reference to a different object still shows up.
    static const std::regex handle("0x[0-9A-F]{8}");
    std::map<std::string, int> seen;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), handle), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        // The number is worked out before the insertion, so the first handle gets 0 + 1. For a
        // handle already seen emplace changes nothing and slot points at its earlier number.
        auto [slot, fresh] = seen.emplace(it->str(), (int)seen.size() + 1);
        out += "#" + std::to_string(slot->second);
        last = text.cbegin() + it->position() + it->length();
    }
    // Copies what follows the last match. A text without handles comes through here whole.
    out.append(last, text.cend());
    return out;
}

TEST_F(MoinTest, GeneratorWritesTheCommittedTemplates)
{
    const char *files[] = {"button.v", "toggle.v", "checklist.v", "menu.v", "slider.v", "scrollbar.v", "slider2d.v", "palette.v", "text.v", "textedit.v"};
    for (const char *f : files)
        dir_.file(f);
    ASSERT_EQ(run(std::string(QN_MKTEMPLATES) + " " + dir_.path()), 0);
    for (const char *f : files) {
        SCOPED_TRACE(f);
        std::string made = read_file(dir_.path() + "/" + f), kept = read_file(kTables + "/templates/" + f);
        // Without this check, two files that are both missing would read as empty strings and
        // compare equal.
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(keys_renumbered(made), keys_renumbered(kept))
            << "run mktemplates tables/templates and commit the result";
    }
    EXPECT_NE(run(QN_MKTEMPLATES), 0) << "no folder named";
}
#endif

// Replaces the shipped table that SetUp loaded with a small one of two entries, then tries a file
// that does not exist, then returns to the default name. The table is deleted before each of the
// first two loads, so that entries from the one before cannot answer for it.
TEST_F(MoinTest, QnihstbNamesTheTableAndEitherSpellingOfCompatibility)
{
    std::string path = dir_.file("handlers.stb");
    // The stream is a temporary, destroyed at the end of the statement. That closes and flushes
    // the file before MOin_loadihtab reads it.
    std::ofstream(path) << "\"A\" VNslider VARS 3 COMPATABLE_VNTYPE VNtext ; ;\n"
                           "\"B\" VNmenu RANGE 1 COMPATIBLE_VNTYPE VNtext ; ;\n";
    Mtabdelete(Mgetihtab());
    // Only the pointer is stored, so path must stay alive and unchanged while the table is loaded.
    VUconfigOut[18] = const_cast<char *>(path.c_str());
    ASSERT_EQ(MOin_loadihtab(), 1);
    // Entry A gives VARS 3. Both entries name VNtext as their compatible class, and the value is
    // looked up under the one key COMPATABLE_VNTYPE whichever way the file spells it. VNslider and
    // VNmenu are therefore compatible with each other although neither names the other.
    EXPECT_EQ(MOin_ihattr(cls("VNslider"), "VARS"), 3);
    EXPECT_EQ(MOin_ihattr(cls("VNslider"), "COMPATABLE_VNTYPE"), reinterpret_cast<intptr_t>(cls("VNtext")));
    EXPECT_EQ(MOin_ihattr(cls("VNmenu"), "COMPATABLE_VNTYPE"), reinterpret_cast<intptr_t>(cls("VNtext")));
    EXPECT_EQ(MOin_compatible(cls("VNslider"), cls("VNmenu")), 1) << "the same stand-in";
    EXPECT_EQ(MOin_ihattr(cls("VNtoggle"), nullptr), 0) << "only this file's entries";

    // A missing file is reported and loads nothing; a later call may load.
    Mtabdelete(Mgetihtab());
    std::string missing = dir_.path() + "/none.stb";
    VUconfigOut[18] = const_cast<char *>(missing.c_str());
    EXPECT_EQ(MOin_loadihtab(), 0);
    EXPECT_TRUE(reported("none.stb"));
    EXPECT_EQ(MOin_ihattr(cls("VNslider"), nullptr), 0);
    VUconfigOut[18] = nullptr;
    EXPECT_EQ(MOin_loadihtab(), 1);
}

// ---- Handlers out of the box ----

class ShippedClassTest : public MoinTest {
protected:
    // The front end is reset, made headless and given its "X" device maker before the screen is
    // opened, because VOscOpen names that device. The old select keys are copied into a string, as
    // the pointer from VUerGetKeys need not survive the VUerPutKeys that follows, and hadSelect_
    // keeps "no keys" apart from an empty string.
    void SetUp() override
    {
        MoinTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
        ASSERT_NE(screen_, 0u);
        const char *old = VUerGetKeys(VUER_SELECT_KEYS);
        hadSelect_ = old != nullptr;
        savedSelect_ = old ? old : "";
        // Makes code 1 the select key, the same code that press() puts into its locations.
        VUerPutKeys(VUER_SELECT_KEYS, "\x01");
    }
    // Objects are reset and locations destroyed before the base TearDown, which compares the
    // counts. The screen stays open until after that. VOscClose takes no screen argument, so
    // screen_ is selected first, and only if it is still valid.
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        MoinTest::TearDown();
        VUerPutKeys(VUER_SELECT_KEYS, hadSelect_ ? savedSelect_.c_str() : nullptr);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }
    // An object over 20..200 x 20..120 of the class, set up from the
    // shipped table and template, with the list items given first.
    VOhandle shipped(const char *word, const char *templateName, int32_t items)
    {
        // The object starts with the recording class and no template, so the handler and template
        // found afterwards can only come from MOin_putih. Its last argument, 1, asks for the
        // template the table names. The list is filled before that, so the items are already there
        // when the class is installed.
        VNclassFn fn = cls(word);
        VOhandle ob = input(nullptr, 20, 20, 200, 120);
        VOinTechnique(ob, VOitCreate(test_class, 0));
        if (items)
            MOin_putnum_litems(ob, items);
        EXPECT_EQ(MOin_putih(ob, fn, 1), 1);
        VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
        EXPECT_STREQ(MOin_gettemplate(ob), templateName);
        EXPECT_NE(VOitGetTemplate(tech), 0u);
        EXPECT_EQ(VOitGetInteraction(tech), fn);
        // Installed last, so echoes() receives the results and values of the handler that is now
        // in place.
        VOitPutEchoFunction(tech, record_echo, nullptr, 0);
        return ob;
    }
    bool draw(VOhandle ob)
    {
        // Drawing must both succeed and leave the object marked as drawn, and no report of
        // severity 2 or more may have come in since SetUp.
        bool ok = VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob);
        EXPECT_EQ(severe(), 0) << (reports().empty() ? "" : reports().back().message);
        return ok;
    }
    // A press of the select button at a screen point; the requests' answer.
    int32_t press(double x, double y)
    {
        // The location is kept in locations_ and destroyed in TearDown, not straight after the
        // event, so it is still valid if a handler looks at it later in the test.
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, 1, x, y, 0);
        return VUerHandleLocEvent(lo);
    }
    VOhandle screen_ = 0;
    bool hadSelect_ = false;
    std::string savedSelect_;
    std::vector<VOhandle> locations_;
};

TEST_F(ShippedClassTest, ButtonFromTheTableSelectsOnPress)
{
    if (!cls("VNbutton"))
        GTEST_SKIP() << "VNbutton is not linked";
    VOhandle ob = shipped("VNbutton", "button.v", 0);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(VOinGetData(ob)->className, "VNbutton");
    // The centre of the object's box: (20 + 200) / 2 = 110 and (20 + 120) / 2 = 70.
    press(110, 70);
    ASSERT_FALSE(echoes().empty()) << "the press reached the button";
    EXPECT_EQ(echoes().back().result & VN_DONE, VN_DONE) << "a press selects the push button";
}

TEST_F(ShippedClassTest, ToggleFromTheTableStepsThroughItsItems)
{
    if (!cls("VNtoggle") || is_stand_in("VNtoggle"))
        GTEST_SKIP() << "VNtoggle is not linked";
    VOhandle ob = shipped("VNtoggle", "toggle.v", 3);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(VOinGetData(ob)->className, "VNtoggle");
    std::vector<double> seen;
    // The toggle starts on item 1, so the first press moves to 2, the second to 3 and the third
    // wraps to 1. The values equal the item numbers because MOin_putnum_litems numbers them so.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(press(110, 70), VN_ACCEPT);
        ASSERT_FALSE(echoes().empty());
        seen.push_back(echoes().back().value);
    }
    EXPECT_EQ(seen, (std::vector<double>{2, 3, 1})) << "the template wraps round the items' values";
}

TEST_F(ShippedClassTest, CheckListFromTheTableChecksAnItem)
{
    if (!cls("VNchecklist") || is_stand_in("VNchecklist"))
        GTEST_SKIP() << "VNchecklist is not linked";
    VOhandle ob = shipped("VNchecklist", "checklist.v", 3);
    int32_t n = 0;
    VDP **vars = nullptr;
    VOinGetVarList(ob, &vars, &n);
    EXPECT_EQ(n, 3) << "one variable per item";
    ASSERT_TRUE(draw(ob));
    // The middle row lies at the centre whichever way the rows count.
    EXPECT_EQ(press(127, 70), VN_ACCEPT);
    SDP *s = VOinGetData(ob);
    // Must stop the test when null, since the loop below reads three entries through this pointer.
    ASSERT_NE(s->shownValues, nullptr);
    int checked = 0;
    for (int i = 0; i < 3; i++)
        checked += *static_cast<double *>(s->shownValues[i]) != 0.0;
    EXPECT_EQ(checked, 1);
    // Index 1 is the middle of three rows counted from either end. A checked item holds its own
    // value, here 2, and an unchecked one 0, which is why the loop counts the entries that differ
    // from 0.
    EXPECT_EQ(*static_cast<double *>(s->shownValues[1]), 2.0) << "the second item takes its value";
}

// ---- Handler and template ----

TEST_F(MoinTest, CompatibilityFollowsTheTable)
{
    // The slider and scroll bar pair is tried in both orders, since the answer must not depend on
    // which side the table's entry names. A class with an entry is compatible with itself, but
    // VNtext and VNtextedit are not compatible merely because their names are alike.
    struct Case {
        const char *a, *b;
        int32_t expected;
    } cases[] = {
        {"VNscrollbar", "VNslider", 1}, {"VNslider", "VNscrollbar", 1}, {"VNobjmenu", "VNmenu", 1},
        {"VNslider", "VNslider", 1},    {"VNslider", "VNtext", 0},      {"VNtext", "VNtextedit", 0},
        {"VNmenu", "VNslider", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MOin_compatible(cls(c.a), cls(c.b)), c.expected) << c.a << " " << c.b;
    if (cls("VNcheck") && cls("VNobjchecklist")) {
        EXPECT_EQ(MOin_compatible(cls("VNcheck"), cls("VNobjchecklist")), 1) << "both stand in for VNchecklist";
    }
    EXPECT_EQ(MOin_compatible(test_class, cls("VNslider")), 0);
}

TEST_F(MoinTest, MenuTypeByTheHandlersLists)
{
    // The answers group handlers: 1 for text, 2 for both sliders, 3 for the menu, 4 for the check
    // list. A class without an entry in the table gives 0.
    struct Case {
        const char *word;
        int32_t expected;
    } cases[] = {{"VNtext", 1}, {"VNslider", 2}, {"VNmenu", 3}, {"VNchecklist", 4}, {"VNslider2D", 2}};
    for (const Case &c : cases)
        EXPECT_EQ(MOin_menutype(object(c.word)), c.expected) << c.word;
    EXPECT_EQ(MOin_menutype(input(test_class)), 0) << "no attribute list";
}

TEST_F(MoinTest, TemplateClassIsTheFirstMatchingFlag)
{
    // VNslider2D and VNtextedit begin with the names of other classes, so a search that accepted
    // the shorter word would return the wrong one. The remaining cases show that extra blanks and
    // lower case are accepted, while an unknown word or a missing colon gives no class.
    struct Case {
        const char *flag;
        const char *expected;  // null: none
    } cases[] = {
        {"VNtype: VNslider2D", "VNslider2D"}, {"VNtype:    VNtextedit", "VNtextedit"}, {"VNtype: VNtext", "VNtext"},
        {"VNtype: vnmenu", "VNmenu"},         {"VNtype: VNslider", "VNslider"},       {"VNtype: other", nullptr},
        {"VNtype VNslider", nullptr},
    };
    for (const Case &c : cases) {
        VOhandle dr = templ({{"F", "VNtype.flag", c.flag}});
        EXPECT_EQ(MOin_templateclass(dr), c.expected ? cls(c.expected) : nullptr) << c.flag;
    }
    EXPECT_EQ(MOin_templateclass(templ({})), nullptr) << "no flag";
    EXPECT_EQ(MOin_templateclass(0), nullptr);
}

TEST_F(MoinTest, TemplateKindAndItemCount)
{
    // The class flag alone does not settle the kind. Item objects, in the layout or among the kept
    // objects, turn a menu, toggle or check list into its object form, and a Type.flag of
    // Scrollbar turns a slider into a scroll bar.
    struct Case {
        const char *what;
        VOhandle dr;
        int32_t kind, count;
    } cases[] = {
        {"menu of texts", templ({{"F", "VNtype.flag", ": VNmenu"}, {"L", "Item_1.text", "a"}, {"L", "Item_2.text", "b"},
                                 {"L", "Item_3.text", "c"}}),
         MOIN_KIND_MENU, 3},
        {"menu of objects", templ({{"F", "VNtype.flag", ": VNmenu"}, {"L", "Item_1.object", nullptr},
                                   {"L", "Item_2.object", nullptr}}),
         MOIN_KIND_OBJMENU, 2},
        {"menu of kept objects", templ({{"F", "VNtype.flag", ": VNmenu"}, {"O", "Item_1.object", nullptr}}),
         MOIN_KIND_OBJMENU, 1},
        {"toggle with one text", templ({{"F", "VNtype.flag", ": VNtoggle"}, {"L", "Item.text", "x"}}),
         MOIN_KIND_TOGGLE, 1},
        {"toggle of objects", templ({{"F", "VNtype.flag", ": VNtoggle"}, {"O", "Item_1", nullptr},
                                     {"O", "Item_2", nullptr}}),
         MOIN_KIND_OBJTOGGLE, 2},
        {"scroll bar", templ({{"F", "VNtype.flag", ": VNslider"}, {"F", "Type.flag", "Type:  Scrollbar"}}),
         MOIN_KIND_SCROLLBAR, -7},
        {"slider", templ({{"F", "VNtype.flag", ": VNslider"}}), MOIN_KIND_SLIDER, -7},
        {"check list of objects", templ({{"F", "VNtype.flag", ": VNchecklist"}, {"L", "Object_1.obj", nullptr}}),
         MOIN_KIND_OBJCHECKLIST, 1},
        {"check list", templ({{"F", "VNtype.flag", ": VNchecklist"}, {"L", "Item_1.text", "a"},
                              {"L", "Item_2.text", "b"}}),
         MOIN_KIND_CHECKLIST, 2},
        {"other", templ({{"F", "VNtype.flag", ": VNcombiner"}}), MOIN_KIND_OTHER, -7},
    };
    for (const Case &c : cases) {
        // Both start with values that are no valid answer. An expected count of -7 thus means the
        // call did not write it, which differs from writing 0.
        int32_t kind = -1, count = -7;
        MOin_templatekind(0, c.dr, &kind, &count);
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(count, c.count) << c.what << ": left as it was when nothing counts";
    }
    // Without a template the technique's interaction decides.
    VOhandle ob = object("VNtext");
    // The count pointer may be null when only the kind is wanted.
    int32_t kind = -1;
    MOin_templatekind(VOinTechnique(ob, VO_UNSET_COLOR), 0, &kind, nullptr);
    EXPECT_EQ(kind, MOIN_KIND_TEXT);
}

TEST_F(MoinTest, GetIhRefinesByTheTemplateKind)
{
    // The technique still stores VNmenu. MOin_getih answers VNobjmenu only because the attached
    // template has an item object.
    VOhandle ob = object("VNmenu");
    EXPECT_EQ(MOin_getih(ob), cls("VNmenu"));
    VOitPutTemplate(VOinTechnique(ob, VO_UNSET_COLOR),
                    templ({{"F", "VNtype.flag", ": VNmenu"}, {"L", "Item_1.object", nullptr}}));
    EXPECT_EQ(MOin_getih(ob), cls("VNobjmenu"));
    EXPECT_EQ(MOin_getih(0), nullptr);
}

TEST_F(MoinTest, PutTemplateResults)
{
    // The results, as the calls below show: -2 for a file that cannot be loaded, 0 for a template
    // without a class flag, -1 for a group class, 1 when the handler changed and 2 when it was
    // kept. The three refusals come first, so one check afterwards shows that none of them touched
    // the technique.
    VOhandle ob = object("VNtext");
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    std::string slider = save(templ({{"F", "VNtype.flag", ": VNslider"}, {"F", "Type.flag", ": Scrollbar"}}), "bar.v");
    std::string plain = save(templ({}), "plain.v");
    std::string group = save(templ({{"F", "VNtype.flag", ": VNcombiner"}}), "group.v");

    EXPECT_EQ(MOin_puttemplate(ob, (dir_.path() + "/missing.v").c_str()), -2);
    EXPECT_EQ(MOin_puttemplate(ob, plain.c_str()), 0) << "no VNtype.flag";
    EXPECT_EQ(MOin_puttemplate(ob, group.c_str()), -1);
    EXPECT_EQ(VOitGetTemplate(tech), 0u) << "nothing changed";
    EXPECT_EQ(VOitGetInteraction(tech), cls("VNtext"));

    // A slider template that says Scrollbar: the scroll bar is installed,
    // the slider stored.
    EXPECT_EQ(MOin_puttemplate(ob, slider.c_str()), 1);
    // The technique stores VNslider, and MOin_getih derives VNscrollbar from the template's
    // Type.flag. Code that reads the interaction directly will therefore not see the scroll bar.
    EXPECT_EQ(VOitGetInteraction(tech), cls("VNslider"));
    EXPECT_EQ(MOin_getih(ob), cls("VNscrollbar"));
    EXPECT_STREQ(MOin_gettemplate(ob), slider.c_str());
    EXPECT_NE(VOitGetTemplate(tech), 0u);
    // The same class again keeps the handler.
    EXPECT_EQ(MOin_puttemplate(ob, slider.c_str()), 2);
    // A null name takes the template and its name away and leaves the handler, hence the same
    // result as for an unchanged class.
    EXPECT_EQ(MOin_puttemplate(ob, nullptr), 2);
    EXPECT_EQ(VOitGetTemplate(tech), 0u);
    EXPECT_EQ(MOin_gettemplate(ob), nullptr);
}

TEST_F(MoinTest, PutIhLoadsOrRefusesTheTemplate)
{
    VOhandle ob = object("VNmenu");
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    EXPECT_EQ(MOin_putih(ob, nullptr, 1), 0);
    // The multiplexor needs a template and the table names none.
    EXPECT_EQ(MOin_putih(ob, cls("VNmultiplexor"), 1), 0);
    EXPECT_EQ(VOitGetInteraction(tech), cls("VNmenu")) << "nothing changed";

    // Menu (labels) to slider (none): the strings go; the slider stored.
    MOin_putnum_litems(ob, 3);
    // Makes sure there are items to lose; otherwise the 0 after the change to a slider would prove
    // nothing.
    ASSERT_EQ(MOin_getnum_litems(ob), 3);
    EXPECT_EQ(MOin_putih(ob, cls("VNslider"), 1), 1);
    EXPECT_EQ(VOitGetInteraction(tech), cls("VNslider"));
    EXPECT_EQ(MOin_getnum_litems(ob), 0);
    EXPECT_NE(VOitGetTemplate(tech), 0u) << "the slider gets its default template";

    // A text handler fits one text variable to an object without any.
    VOhandle fresh = input(nullptr);
    VOinTechnique(fresh, VOitCreate(test_class, 0));
    EXPECT_EQ(MOin_putih(fresh, cls("VNtext"), 0), 1);
    // The object had no variables, so this one was made by MOin_putih. Type 9 is the text type and
    // 7 the float type, here as in the tests further down.
    ASSERT_NE(MOin_getvdp(fresh, 0), nullptr);
    EXPECT_EQ(VGvdtype(MOin_getvdp(fresh, 0)), 9);
    // The scroll bar is stored as the slider.
    VOitPutTemplateName(tech, "kept.v");
    EXPECT_EQ(MOin_putih(ob, cls("VNscrollbar"), 0), 1);
    EXPECT_EQ(VOitGetInteraction(tech), cls("VNslider"));
}

TEST_F(MoinTest, IhValidRefusesDrawingsWithGroupClasses)
{
    // The same drawing is asked twice, so only the added combiner can change the answer from 1 to
    // 0. No drawing at all counts as valid.
    VOhandle dr = VOdrReference(VOdrCreate());
    drawings_.push_back(dr);
    VOdrObAdd(dr, object("VNslider"));
    EXPECT_EQ(MOin_ihvalid(dr), 1);
    VOdrObAdd(dr, object("VNcombiner"));
    EXPECT_EQ(MOin_ihvalid(dr), 0);
    EXPECT_EQ(MOin_ihvalid(0), 1);
}

// ---- Items and values ----

TEST_F(MoinTest, InitValuesContinuesUpwardFromTheTechniques)
{
    // Items with a value in the technique keep it, and the others get their own item number. With
    // 10 and 20 given and four items wanted the cache holds 10, 20, 3, 4; it does not go on from
    // 20.
    VOhandle ob = object("VNmenu");
    const float given[] = {10.0f, 20.0f};
    VOitPutListValues(VOinTechnique(ob, VO_UNSET_COLOR), given, 2);
    MOin_initvalues(ob, 4);
    const char *expected[] = {"10", "20", "3", "4"};
    char text[MOIN_VALUE_TEXT];
    for (int i = 0; i < 4; i++) {
        // The getters take an item number but no object. The values sit in one shared cache,
        // filled by the latest MOin_initvalues, so another object's call replaces them.
        MOin_getitemvalue(i + 1, text);
        EXPECT_STREQ(text, expected[i]) << i;
    }
    MOin_initvalues(input(test_class), 2);  // none: 1, 2
    MOin_getitemvalue(2, text);
    EXPECT_STREQ(text, "2");
}

TEST_F(MoinTest, InitStringsFillsWithNumberedItems)
{
    // Strings pass through a shared cache: MOin_initstrings fills it from the technique,
    // MOin_putitemstring edits it, and nothing reaches the technique until MOin_putstrings. A null
    // string is stored as an empty one.
    VOhandle ob = object("VNmenu");
    MOin_initstrings(ob, 3);
    EXPECT_STREQ(MOin_getitemstring(1), "Item 1");
    EXPECT_STREQ(MOin_getitemstring(3), "Item 3");
    const char *given[] = {"red", "green"};
    VOitPutList(VOinTechnique(ob, VO_UNSET_COLOR), 't', given, 2);
    MOin_initstrings(ob, 3);
    EXPECT_STREQ(MOin_getitemstring(1), "red");
    EXPECT_STREQ(MOin_getitemstring(2), "green");
    EXPECT_STREQ(MOin_getitemstring(3), "Item 3");
    MOin_putitemstring(2, "blue");
    MOin_putitemstring(3, nullptr);
    MOin_putstrings(ob, 3);
    int32_t type = 0, count = 0;
    void *array = nullptr;
    VOitGetList(VOinTechnique(ob, VO_UNSET_COLOR), &type, &array, &count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(static_cast<char **>(array)[1], "blue");
    EXPECT_STREQ(static_cast<char **>(array)[2], "");
}

// Item numbers outside 1..the cache count read "" or 0 and store nothing;
// a store of more items than cached stores what is cached.
TEST_F(MoinTest, ItemNumbersOutsideTheCachesAreRefused)
{
    VOhandle ob = object("VNmenu");
    MOin_initstrings(ob, 2);
    MOin_initvalues(ob, 2);
    char text[MOIN_VALUE_TEXT];
    for (int32_t item : {0, -1, 3, 1000000}) {
        SCOPED_TRACE(item);
        EXPECT_STREQ(MOin_getitemstring(item), "");
        MOin_putitemstring(item, "x");
        // Filling the buffer first proves that the call writes "0" and its terminator itself,
        // instead of leaving the text of an earlier round.
        std::memset(text, 'z', sizeof text);
        MOin_getitemvalue(item, text);
        EXPECT_STREQ(text, "0");
        MOin_putitemvalue(item, 99.0);
    }
    EXPECT_STREQ(MOin_getitemstring(1), "Item 1");
    EXPECT_STREQ(MOin_getitemstring(2), "Item 2");
    MOin_getitemvalue(2, text);
    EXPECT_STREQ(text, "2");
    // A valid store before the oversized write-back. Ten items are asked for but two are cached,
    // so two reach the technique, the second as 2.5.
    MOin_putitemvalue(2, 2.5);
    MOin_putvalues(ob, 10);
    MOin_putstrings(ob, 10);
    float *values = nullptr;
    int32_t n = 0;
    VOitGetListValues(VOinTechnique(ob, VO_UNSET_COLOR), &values, &n);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(values[1], 2.5f);
    EXPECT_EQ(MOin_getnum_litems(ob), 2);
}

TEST_F(MoinTest, PutNumListItemsRefillsAndFitsTheVariables)
{
    VOhandle ob = object("VNchecklist");
    MOin_putnum_litems(ob, 3);
    EXPECT_EQ(MOin_getnum_litems(ob), 3);
    float *values = nullptr;
    int32_t n = 0;
    VOitGetListValues(VOinTechnique(ob, VO_UNSET_COLOR), &values, &n);
    ASSERT_EQ(n, 3);
    EXPECT_FLOAT_EQ(values[2], 3.0f);
    VDP **vars = nullptr;
    int32_t count = 0;
    VOinGetVarList(ob, &vars, &count);
    ASSERT_EQ(count, 3) << "one variable per item";
    // Each bound to its own float variable of a memory source.
    for (int i = 0; i < 3; i++) {
        // Mode 3 marks a descriptor bound to a data source variable. Only then is its base a
        // DSVAR, so the test must stop here before the cast if the mode differs.
        ASSERT_EQ(VGvd_accmode(vars[i]), 3);
        auto *var = static_cast<DSVAR *>(VGvdbase(vars[i]));
        EXPECT_EQ(MGvdstype(var), 7);
        // Source type 6 is the memory source and variable type 7 a float. The inner loop compares
        // each base with the earlier ones, as two items on one variable would change together.
        EXPECT_EQ(MGvdsdsrc(var)->type, 6);
        for (int j = 0; j < i; j++)
            EXPECT_NE(VGvdbase(vars[j]), VGvdbase(vars[i]));
    }
    EXPECT_EQ(MOin_getnumitems(ob), 3);
    EXPECT_EQ(MOin_getnumvdps(ob), 3);
    // Fewer items keep the first variables.
    VDP *first = vars[0];
    MOin_putnum_litems(ob, 1);
    // The same descriptor pointer must remain, not an equal new one, so whatever is bound to the
    // first item stays bound. Index 1 is gone because the list was cut to one.
    EXPECT_EQ(MOin_getvdp(ob, 0), first);
    EXPECT_EQ(MOin_getvdp(ob, 1), nullptr);
    MOin_putnum_litems(ob, 0);
    EXPECT_EQ(MOin_getnum_litems(ob), 1) << "n below 1 changes nothing";
}

TEST_F(MoinTest, GetVdpOutsideTheListIsNone)
{
    VOhandle ob = object("VNslider2D");
    // Fits two variables to the object, numbered from 0. That makes 2 the first index past the
    // end, and 40000 one far beyond it.
    MOin_fitvars(ob, cls("VNslider2D"));
    EXPECT_NE(MOin_getvdp(ob, 0), nullptr);
    EXPECT_NE(MOin_getvdp(ob, 1), nullptr);
    for (int32_t i : {-1, 2, 40000})
        EXPECT_EQ(MOin_getvdp(ob, i), nullptr) << i;
    EXPECT_EQ(MOin_getvdp(0, 0), nullptr);
}

TEST_F(MoinTest, TemplateItemsCountWhenTheHandlerEditsValues)
{
    VOhandle ob = object("VNmenu");
    VOitPutTemplate(VOinTechnique(ob, VO_UNSET_COLOR),
                    templ({{"F", "VNtype.flag", ": VNmenu"}, {"L", "Item_1.text", "a"}, {"L", "Item_2.text", "b"}}));
    // The three counts answer different questions for one menu with an empty list: the template
    // has two item texts, the editable list has none, and the variables fall back on the template.
    EXPECT_EQ(MOin_getnum_titems(ob), 2);
    EXPECT_EQ(MOin_getnumitems(ob), 0) << "labels are edited: the list counts";
    EXPECT_EQ(MOin_getnumvdps(ob), 2) << "no list items: the template counts";
    EXPECT_EQ(MOin_getnum_titems(object("VNtext")), 0) << "no template";
}

TEST_F(MoinTest, ValidateRebindsToTheHandlersType)
{
    // A number handler with a text-bound variable gets a float variable.
    VOhandle ob = object("VNslider");
    int32_t made = 0;
    // Sets up the wrong binding on purpose: a text variable, type 9, under a slider, which works
    // with numbers. The descriptor vd stays the same afterwards and only its base is replaced, so
    // it can be examined through the old pointer.
    DSVAR *text = MGvdsanyTyped(6, 9, 1, "default.mem", &made);
    ASSERT_NE(text, nullptr);
    VDP *vd = MCvd(text);
    VOinPutVarList(ob, &vd, 1);
    MOin_validate(ob);
    ASSERT_EQ(VGvd_accmode(vd), 3);
    EXPECT_EQ(MGvdstype(static_cast<DSVAR *>(VGvdbase(vd))), 7);

    // A text handler with a number-bound variable gets a text variable.
    VOhandle tx = object("VNtext");
    DSVAR *number = MGvdsanyTyped(6, 7, 5, "default.mem", &made);
    VDP *nv = MCvd(number);
    VOinPutVarList(tx, &nv, 1);
    MOin_validate(tx);
    ASSERT_EQ(VGvd_accmode(nv), 3);
    EXPECT_EQ(MGvdstype(static_cast<DSVAR *>(VGvdbase(nv))), 9);

    // A list-size handler without template or items gets two items; a
    // toggle without items too.
    VOhandle menu = object("VNmenu");
    MOin_validate(menu);
    EXPECT_EQ(MOin_getnum_litems(menu), 2);
    VOhandle toggle = object("VNtoggle");
    MOin_validate(toggle);
    EXPECT_EQ(MOin_getnum_litems(toggle), 2);
    EXPECT_EQ(MOin_validate(0), 0);
}

TEST_F(MoinTest, CleanupVdpsBindsUnboundVariables)
{
    VOhandle ob = object("VNslider2D");
    // A null base leaves both descriptors unbound, one of float type and one of text type. The
    // text one is then given a width of 20, which the variable made for it must be able to hold.
    VDP *list[2] = {VPvdcreate(nullptr, 7), VPvdcreate(nullptr, 9)};
    VPvddim(list[1], 1, 1, 20);
    VOinPutVarList(ob, list, 2);
    cleanup_vdps(ob);
    ASSERT_EQ(VGvd_accmode(list[0]), 3);
    ASSERT_EQ(VGvd_accmode(list[1]), 3);
    EXPECT_EQ(MGvdstype(static_cast<DSVAR *>(VGvdbase(list[0]))), 7);
    auto *tv = static_cast<DSVAR *>(VGvdbase(list[1]));
    EXPECT_EQ(MGvdstype(tv), 9);
    int32_t columns = 0, rows = 0;
    MGvdsdim(tv, &columns, &rows);
    EXPECT_GE(columns, 20) << "raised to the descriptor's size";

    // A combiner without variables binds its listed objects' variables.
    VOhandle part = object("VNslider");
    VDP *pv = VPvdcreate(nullptr, 7);
    VOinPutVarList(part, &pv, 1);
    VOhandle group = object("VNcombiner");
    // The combiner has no variables of its own, so the only way pv can become bound is through the
    // object list.
    VOitPutList(VOinTechnique(group, VO_UNSET_COLOR), 'o', &part, 1);
    cleanup_vdps(group);
    EXPECT_EQ(VGvd_accmode(pv), 3);
}

// ---- Keys ----

TEST_F(MoinTest, KeysRoundTripWithButtonFlags)
{
    VOhandle ob = object("VNmenu");
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    // Raw keys are characters followed by the bytes 1, 2 and 3 for the buttons that are on: "ab"
    // with buttons 1 and 3 is stored as a, b, 1, 3. Reading takes those bytes out of the text
    // again and returns them as flags, even when they were typed as an escape, as in the second
    // case. Other unprintable keys come back as octal escapes, so a newline reads as \012.
    struct Case {
        const char *text;
        int32_t b1, b2, b3;
        const char *raw;  // null: cleared
        const char *shown;
        int32_t f1, f2, f3;
    } cases[] = {
        {"ab", 1, 0, 1, "ab\001\003", "ab", 1, 0, 1},
        {"x\\002", 0, 0, 0, "x\002", "x", 0, 1, 0},
        {"\\n", 0, 0, 0, "\n", "\\012", 0, 0, 0},
        {"", 0, 0, 0, nullptr, "", 0, 0, 0},
        {nullptr, 0, 1, 0, "\002", "", 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Sets the origin to 1 first, so the 0 read below shows that MOin_putkeys itself made the
        // object's own keys the ones in force.
        VOitKeyOrigin(tech, 0, 1);
        MOin_putkeys(ob, 0, c.text, c.b1, c.b2, c.b3);
        if (c.raw)
            EXPECT_STREQ(VOitGetKeys(tech, 0), c.raw);
        else
            EXPECT_EQ(VOitGetKeys(tech, 0), nullptr);
        EXPECT_EQ(MOin_getkeyorigin(ob, 0), 0);
        char text[64];
        int32_t f1 = -1, f2 = -1, f3 = -1;
        MOin_getkeys(ob, 0, text, &f1, &f2, &f3);
        EXPECT_STREQ(text, c.shown);
        EXPECT_EQ(f1, c.f1);
        EXPECT_EQ(f2, c.f2);
        EXPECT_EQ(f3, c.f3);
    }
}

// The printable form takes at most 4 bytes a key and the terminator: a
// buffer of that size is never overrun.
TEST_F(MoinTest, GetKeysWritesWithinThePrintableBound)
{
    VOhandle ob = object("VNmenu");
    // Five keys that all need the four-byte octal form, the longest there is: 5 * 4 + 1 = 21 bytes
    // with the terminator.
    const char keys[] = "\x04\x05\x7f\x1b\x06";
    VOitPutKeys(VOinTechnique(ob, VO_UNSET_COLOR), 0, keys);
    int32_t size = MOin_keytextsize(keys);
    ASSERT_EQ(size, 21);
    // Eight marker bytes follow the space allowed for the text. A write past the bound would
    // change one of them.
    std::vector<char> buffer((size_t)size + 8, '#');
    MOin_getkeys(ob, 0, buffer.data(), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::strlen(buffer.data()), (size_t)size - 1);
    for (size_t i = (size_t)size; i < buffer.size(); i++)
        EXPECT_EQ(buffer[i], '#') << i;

    // The system keys are shared by the whole program, so they are copied before being replaced
    // and put back at the end. The flag had separates no keys from an empty string.
    char saved[256] = {0};
    if (const char *k = VUerGetKeys(4))
        std::snprintf(saved, sizeof saved, "%s", k);
    bool had = VUerGetKeys(4) != nullptr;
    VUerPutKeys(4, keys);
    std::fill(buffer.begin(), buffer.end(), '#');
    int32_t b1 = -1, b2 = -1, b3 = -1;
    MOin_erGetKeys(4, buffer.data(), &b1, &b2, &b3);
    EXPECT_EQ(std::strlen(buffer.data()), (size_t)size - 1);
    EXPECT_EQ(buffer[(size_t)size], '#');
    // None of the five keys is 1, 2 or 3, so all flags must be 0. Flags left unwritten would add
    // up to -3.
    EXPECT_EQ(b1 + b2 + b3, 0);

    MOin_erSetKeys(4, "q", 0, 0, 1);
    EXPECT_STREQ(VUerGetKeys(4), "q\003");
    // A button can also be written by name: <LEFT> becomes byte 1 and the rest is taken as it
    // stands.
    MOin_erPutKeys(4, "<LEFT>z");
    EXPECT_STREQ(VUerGetKeys(4), "\001z");
    VUerPutKeys(4, had ? saved : nullptr);
}

TEST_F(MoinTest, KeyModesFollowTheKeysInForce)
{
    VOhandle ob = object("VNmenu");
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    VOitKeyOrigin(tech, 0, 0);
    VOitPutKeys(tech, 0, "a");
    MOin_initkeymode(ob, 0);
    EXPECT_EQ(MOin_getkeymode(0), 1);
    // Mode 2 stores an empty string and mode 0 stores none. The two must stay apart: empty means
    // the keys are switched off, null that the object has none of its own.
    MOin_putkeymode(ob, 0, 2);
    EXPECT_STREQ(VOitGetKeys(tech, 0), "") << "keys switched off";
    EXPECT_EQ(MOin_getkeymode(0), 2);
    MOin_putkeymode(ob, 0, 0);
    EXPECT_EQ(VOitGetKeys(tech, 0), nullptr);
    MOin_initkeymode(ob, -1);
    EXPECT_EQ(MOin_getkeymode(0), 0);
    // Origin 1: the system's keys are in force.
    char saved[256] = {0};
    bool had = VUerGetKeys(0) != nullptr;
    if (had)
        std::snprintf(saved, sizeof saved, "%s", VUerGetKeys(0));
    // The object has no keys of type 0 at this point, so mode 1 below can only come from this
    // system key, reached by setting the origin to 1.
    VUerPutKeys(0, "s");
    MOin_putkeyorigin(ob, 0, 1);
    EXPECT_EQ(MOin_getkeyorigin(ob, 0), 1);
    EXPECT_EQ(MOin_getkeymode(0), 1);
    VUerPutKeys(0, had ? saved : nullptr);
    // Types without a cached mode.
    MOin_putkeymode(ob, 5, 2);
    EXPECT_EQ(MOin_getkeymode(5), 0);
    EXPECT_EQ(VOitGetKeys(tech, 5), nullptr);
    EXPECT_EQ(MOin_getkeymode(-1), 0);
    EXPECT_EQ(MOin_getkeymode(99), 0);
}

// ---- Echo function ----

TEST_F(MoinTest, EchoNamesResolveOnlyAmongFunctions)
{
    // NULL and nil are accepted as names for no echo function. VDbar and VNslider are refused,
    // since a registered graph word is still no echo function.
    struct Case {
        const char *name;
        int32_t expected;
    } cases[] = {{"NULL", 1}, {"nil", 1}, {"VDbar", 0}, {"VNslider", 0}, {"FDSeval", 0},
                 {"no_such_function", 0}, {nullptr, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(MOin_chkechofcn(c.name), c.expected) << (c.name ? c.name : "(null)");

    VOhandle ob = object("VNmenu");
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    VOitPutEchoFunction(tech, record_echo, nullptr, 0);
    EXPECT_EQ(MOin_putechofcn(ob, "VDbar"), 0) << "a graph word is no echo function";
    // A refused name must leave the installed function in place. An empty name means a function
    // that has no name, while "NULL" means there is none, so callers can tell the two apart.
    EXPECT_EQ(VOitGetEchoFunction(tech, nullptr, nullptr), record_echo);
    EXPECT_STREQ(MOin_getechofcn(ob), "") << "an echo function without a name";
    EXPECT_EQ(MOin_putechofcn(ob, "nil"), 1);
    EXPECT_EQ(VOitGetEchoFunction(tech, nullptr, nullptr), nullptr);
    EXPECT_STREQ(MOin_getechofcn(ob), "NULL");
    EXPECT_EQ(MOin_putechofcn(0, "NULL"), 0) << "no technique";
}

// ---- Layout and names ----

TEST_F(MoinTest, MapVpScalesTheLayoutOntoTheBox)
{
    VOhandle dr = VOdrReference(VOdrCreate());
    drawings_.push_back(dr);
    VOattr a;
    VOuAtInit(&a);
    auto rect = [&](double x0, double y0, double x1, double y1, const char *name) {
        VOdrObAddNamed(dr, VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a), name);
    };
    rect(0, 0, 99, 49, "Layout.area");
    rect(10, 10, 20, 20, "Knob.area");
    const double box[4] = {100, 100, 299, 199};
    // Sizes count both end points: the layout 0..99 is 100 wide and the box 100..299 is 200, a
    // factor of 2. The knob's left edge at 10 becomes 100 + 10 * 2 = 120 and its right edge at 20
    // becomes 140; vertically 50 goes to 100, again a factor of 2.
    double out[4] = {0, 0, 0, 0};
    ASSERT_EQ(MOmapvp(dr, "Knob.area", box, out), 1);
    EXPECT_DOUBLE_EQ(out[0], 120);
    EXPECT_DOUBLE_EQ(out[1], 120);
    EXPECT_DOUBLE_EQ(out[2], 140);
    EXPECT_DOUBLE_EQ(out[3], 140);
    ASSERT_EQ(MOmapvp(dr, "Knob.area", nullptr, out), 1);
    // Without a box the layout is mapped onto a range of 32769 positions starting at 0, so 10
    // becomes 10 * 32769 / 100 = 3276.9.
    EXPECT_DOUBLE_EQ(out[0], 10 * 32769.0 / 100);
    EXPECT_DOUBLE_EQ(out[3], 20 * 32769.0 / 50);

    EXPECT_EQ(MOmapvp(dr, "nope", box, out), 0);
    EXPECT_TRUE(reported("Object named 'nope' not found."));
    VOhandle bare = templ({{"F", "Knob.area", nullptr}}, false);
    EXPECT_EQ(MOmapvp(bare, "Knob.area", box, out), 0);
    EXPECT_TRUE(reported("Layout drawing doesn't have 'Layout.area'."));
    // The last report must carry the public routine's name, so a message can be traced to the call
    // that caused it.
    EXPECT_EQ(reports().back().routine, "MOmapvp");
}

TEST_F(MoinTest, StripDirnameOnlyWhenConfigured)
{
    EXPECT_EQ(MOstrip_dirname(nullptr), nullptr);
    const char *name = "/some/where/plant.v";
    // On char pointers EXPECT_EQ compares addresses, not text. The very same pointer must come
    // back, so no copy is made when nothing is stripped.
    EXPECT_EQ(MOstrip_dirname(name), name) << "QNSTRIP_SD_DIRNAMES unset";
}

} // namespace
