// View files of the current release: the release table, the header,
// views with a full data side written and read back equal in both forms
// to files, memory blocks and caller streams, the data functions' files,
// a text golden file, the version word and the table kept around nested
// restores, the numeric locale of the saving thread, saves that fail half
// way without losing the previous file, and the function-set bindings
// made when a source is read.
#include "test_viewfile_support.h"

#include <locale.h>
#include <signal.h>
#include <sys/resource.h>
#include <thread>

#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_point.h"
#include "qn_text.h"
#include "qn_rectangle.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"

using namespace vft;

namespace {

class ViewFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        vf::vf_install();
        register_set();
        calls() = SetCalls{};
        MAwrite_flag_set(0);
    }
    void TearDown() override
    {
        for (void *r : loaded_)
            release_record(r);
        for (VIEW *v : views_)
            TviDestroy(v);
        MAwrite_flag_set(0);
        calls() = SetCalls{};
    }
    // A new view with the rich data side and one rectangle, released at the end.
    VIEW *rich_view(Side *side = nullptr)
    {
        VIEW *view = TviCreate();
        views_.push_back(view);
        Side s = build_data_side(view);
        if (side)
            *side = s;
        view->iterations = 25;
        view->delay = 3;
        view->gridSpacing = 40;
        view->minorTicks = 2;
        view->middleTicks = 5;
        view->majorTicks = 10;
        MPviewcomment(view, "A view\nwith \"all\" of it");
        VOhandle r = VOreCreate(VOptCreate('w', 10, 20, 0), VOptCreate('w', 300, 200, 0), nullptr);
        VOdrObAdd(view->drawing, r);
        return view;
    }
    void *keep(void *record)
    {
        if (record)
            loaded_.push_back(record);
        return record;
    }
    std::vector<void *> loaded_;
    std::vector<VIEW *> views_;
};

// ---- Release table ----

TEST_F(ViewFile, ReleaseTableGivesEachVersion)
{
    const struct {
        const char *release;
        int32_t version;
    } table[] = {
        {"12.2", 132}, {"12.1", 131}, {"12.0", 130}, {"11.0", 39}, {"10.1d", 38}, {"10.1c", 36},
        {"10.1b", 36}, {"10.1a", 35}, {"10.1", 34},  {"10.0a", 33}, {"10.0", 32},  {"9.9a", 31},
        {"9.9", 30},   {"9.8nh", 41}, {"9.8", 29},   {"9.7mv", 28}, {"9.7a", 27},  {"9.5b", 26},
        {"9.7", 25},   {"9.5a", 25},  {"9.5", 24},   {"9.2", 24},   {"9.1a", 23},  {"9.1", 22},
        {"9.0e", 21},  {"9.0d", 20},  {"9.0c", 19},  {"9.0b", 18},  {"9.0a", 17},  {"9.0", 16},
        {"8.0", 15},   {"7.0d", 14},  {"7.0c", 13},  {"7.0b", 12},  {"7.0a", 11},  {"6.0e", 10},
        {"6.0d", 9},   {"6.0c", 8},   {"6.0b", 7},   {"5.0a", 6},   {"4.0a", 5},   {"3.1a", 4},
        {"3.0c", 3},   {"3.0b", 2},   {"3.0a", 1},
        {"12.3", 0},   {"12.2 ", 0},  {"", 0},       {"9.8NH", 0},
    };
    for (const auto &row : table)
        EXPECT_EQ(MAgetversion(row.release), row.version) << row.release;
    EXPECT_EQ(MAgetversion(nullptr), 0);
}

// ---- Header ----

TEST_F(ViewFile, BinaryHeaderIsMagicReleaseFlavourThenTag)
{
    VIEW *view = TviCreate();
    views_.push_back(view);
    std::string bytes = save_to_memory(view, 'w');
    const std::string expect = std::string("OBIN") + std::string("\x04\x00", 2) + "12.2" +
                               std::string("\x0c\x00", 2) + "Classic 11.0" +
                               std::string("\x6f\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4);
    ASSERT_GE(bytes.size(), expect.size());
    EXPECT_EQ(bytes.substr(0, expect.size()), expect);
}

TEST_F(ViewFile, TextHeaderIsMagicReleaseFlavourThenTag)
{
    VIEW *view = TviCreate();
    views_.push_back(view);
    std::string text = save_to_memory(view, 'W');
    const std::string expect = "OEXP\n    C\"12.2\"\n    C\"Classic 11.0\" d: 6f\nP: 0x00000001";
    EXPECT_EQ(text.substr(0, expect.size()), expect);
}

// ---- Round trips ----

enum class Target { File, Memory, Stream };
struct Form {
    int access;
    Target target;
};

class ViewFileRoundTrip : public ViewFile, public ::testing::WithParamInterface<Form> {};

TEST_P(ViewFileRoundTrip, ViewComesBackEqual)
{
    Form form = GetParam();
    Side side;
    VIEW *view = rich_view(&side);
    TempDir dir;
    VIEW *back = nullptr;
    switch (form.target) {
    case Target::File: {
        std::string path = dir.file("view.qnv");
        ASSERT_EQ(form.access == 'W' ? TviASCIISave(view, path.c_str()) : TviSave(view, path.c_str()), 1);
        EXPECT_EQ(read_file(path).substr(0, 4), form.access == 'W' ? "OEXP" : "OBIN");
        back = static_cast<VIEW *>(keep(TviLoad(path.c_str())));
        break;
    }
    case Target::Memory: {
        void *block = nullptr;
        int32_t size = 0;
        ASSERT_EQ(form.access == 'W' ? TviASCIIMemSave(view, &block, &size) : TviMemSave(view, &block, &size), 1);
        back = static_cast<VIEW *>(keep(TviMemLoad(block, size)));
        VUfree(block);
        break;
    }
    case Target::Stream: {
        std::string bytes = save_to_memory(view, form.access);
        back = static_cast<VIEW *>(keep(load_from_memory(bytes)));
        break;
    }
    }
    ASSERT_NE(back, nullptr);
    expect_same_view(view, back);
    EXPECT_EQ(back->version, 132);
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(back->drawing)), 1);
    EXPECT_EQ(calls().saves, 1);    // the set's save call, before the source is written
    EXPECT_EQ(calls().restores, 1); // and its restore call after it was read
    EXPECT_EQ(M_svstversion, 0);
    EXPECT_EQ(V_read_symbol_table, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, ViewFileRoundTrip,
                         ::testing::Values(Form{'w', Target::File}, Form{'W', Target::File},
                                           Form{'w', Target::Memory}, Form{'W', Target::Memory},
                                           Form{'w', Target::Stream}, Form{'W', Target::Stream}));

TEST_F(ViewFile, WrittenAgainGivesTheSameBytes)
{
    VIEW *view = rich_view();
    for (int access : {'w', 'W'}) {
        std::string first = save_to_memory(view->dsl, access);
        void *back = keep(load_from_memory(first));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(save_to_memory(back, access), first);
    }
}

TEST_F(ViewFile, ListFileComesBackEqual)
{
    VIEW *view = rich_view();
    TempDir dir;
    std::string path = dir.file("list.qnl");
    for (int flag : {0, 1}) {
        MAwrite_flag_set(flag);
        ASSERT_EQ(MAsave(view->dsl, path.c_str()), 1);
        auto *list = static_cast<DATASOURCELIST *>(keep(MArestore(path.c_str())));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->refcount, 1);
        EXPECT_EQ(list->view, nullptr);
        expect_same_sources(view->dsl->first, list->first, list);
    }
}

TEST_F(ViewFile, ViewWithoutListReadsBackWithoutList)
{
    VIEW *view = MCview();
    views_.push_back(view);
    auto *back = static_cast<VIEW *>(keep(load_from_memory(save_to_memory(view, 'w'))));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->dsl, nullptr);
    EXPECT_EQ(back->drawing, 0u);
}

// ---- The data functions' files ----

// The data functions save copies (TdlClone, TdsClone, TdsvClone): what a
// copy leaves out (local data, links to records outside it) is not in the
// file either.
TEST_F(ViewFile, ListSourceAndVariableFilesThroughTheDataFunctions)
{
    VIEW *view = rich_view();
    TempDir dir;
    for (int mode : {'w', 'W'}) {
        std::string path = dir.file(mode == 'W' ? "list.txt" : "list.bin");
        ASSERT_EQ(TdlSave(view->dsl, path.c_str(), mode), 1);
        EXPECT_EQ(read_file(path).substr(0, 4), mode == 'W' ? "OEXP" : "OBIN");
        auto *list = static_cast<DATASOURCELIST *>(keep(TdlLoad(path.c_str())));
        ASSERT_NE(list, nullptr);
        int sources = 0;
        for (DATASOURCE *a = view->dsl->first, *b = list->first; a && b; a = a->next, b = b->next) {
            sources++;
            EXPECT_STREQ(a->name, b->name);
            EXPECT_EQ(TdsGetNumDsVars(a), TdsGetNumDsVars(b));
        }
        EXPECT_EQ(sources, 6);

        DATASOURCE *fn = view->dsl->first->next;
        ASSERT_EQ(TdsSave(fn, path.c_str(), mode), 1);
        auto *source = static_cast<DATASOURCE *>(keep(TdsLoad(path.c_str())));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->next, nullptr);
        EXPECT_EQ(source->list, nullptr);
        EXPECT_STREQ(source->fdsName, "VFtestset");
        ASSERT_NE(source->fcns[V_FDS_INIT], nullptr);
        EXPECT_EQ(MGfcnarg(source->fcns[V_FDS_INIT], 0), MGfcnarg(fn->fcns[V_FDS_INIT], 0));
        EXPECT_EQ(source->locdat, nullptr);
        ASSERT_NE(source->vars, nullptr);
        EXPECT_STREQ(source->vars->name, "speed");

        DSVAR *temperature = view->dsl->first->vars;
        ASSERT_EQ(TdsvSaveList(temperature, path.c_str(), mode), 1);
        auto *var = static_cast<DSVAR *>(keep(TdsvLoadList(path.c_str())));
        ASSERT_NE(var, nullptr);
        EXPECT_STREQ(var->name, "temperature");
        EXPECT_EQ(var->columns, 3);
        EXPECT_EQ(var->rows, 2);
        EXPECT_EQ(var->dsrc, nullptr);
        EXPECT_EQ(var->refs, nullptr);
    }
}

TEST_F(ViewFile, LoadOfAnotherKindIsRefused)
{
    VIEW *view = rich_view();
    TempDir dir;
    std::string path = dir.file("list");
    ASSERT_EQ(TdlSave(view->dsl, path.c_str(), 'w'), 1);
    Reports reports;
    EXPECT_EQ(TdsLoad(path.c_str()), nullptr);
    EXPECT_EQ(TviLoad(path.c_str()), nullptr);
    EXPECT_TRUE(reports.saw("Input file does not contain a valid"));
}

TEST_F(ViewFile, VariableChainIsOneFile)
{
    DSVAR *a = MCvspc(nullptr, "%f", 1.0), *b = MCvspc(nullptr, "3", 2.0);
    MPvdsname(a, "a");
    MPvdsname(b, "b");
    a->next = b;
    std::string bytes = save_to_memory(a, 'W');
    a->next = nullptr;
    MRvspc(nullptr, a);
    MRvspc(nullptr, b);
    auto *back = static_cast<DSVAR *>(keep(load_from_memory(bytes)));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "a");
    ASSERT_NE(back->next, nullptr);
    EXPECT_STREQ(back->next->name, "b");
    EXPECT_EQ(MGvdstype(back->next), 3);
    EXPECT_EQ(back->next->next, nullptr);
}

TEST_F(ViewFile, OnlyKnownKindsAreWritten)
{
    LOCDAT *loc = MClocdat();
    VOhandle sm = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(MAsave_to_stream(loc, sm), 0);
    EXPECT_EQ(MAsave_to_stream(nullptr, sm), 0);
    VOsmClose(sm);
    // Nor anything on a reading stream.
    VIEW *view = TviCreate();
    views_.push_back(view);
    std::string bytes = save_to_memory(view, 'w');
    VOhandle in = VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
    EXPECT_EQ(MAsave_to_stream(view, in), 0);
    VOsmClose(in);
    Mlocdelete(loc);
}

// ---- Text golden file ----

// Object handles are addresses of this run: each becomes its number of
// first appearance.
std::string normalise_handles(const std::string &text)
{
    std::map<std::string, int> seen;
    std::string out;
    size_t at = 0;
    while (true) {
        size_t o = text.find("O: 0x", at);
        if (o == std::string::npos) {
            out += text.substr(at);
            return out;
        }
        out += text.substr(at, o + 5 - at);
        std::string handle = text.substr(o + 5, 8);
        if (handle == "00000000") {
            out += handle;
        } else {
            auto it = seen.emplace(handle, (int)seen.size() + 1).first;
            char buf[16];
            std::snprintf(buf, sizeof buf, "H%07d", it->second);
            out += buf;
        }
        at = o + 13;
    }
}

TEST_F(ViewFile, TextFormMatchesGoldenFile)
{
    VIEW *view = rich_view();
    std::string text = normalise_handles(save_to_memory(view, 'W'));
    // The closing zero byte of a memory block is no part of a file.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::string golden = std::string(QN_TEST_DATA_DIR) + "/viewfile/view_text.golden";
    const char *update = std::getenv("QN_UPDATE_GOLDEN");
    if (update && *update == '1')
        write_file(golden, text);
    EXPECT_EQ(read_file(golden), text);
}

// ---- Version word and table around nested restores ----

TEST_F(ViewFile, NestedRestoreKeepsVersionAndTable)
{
    TempDir dir;
    std::string inner = dir.file("inner.qnv");
    {
        DATASOURCELIST *list = MCdsl();
        DATASOURCE *s = MCdsrc(nullptr);
        MTdsldatsrc(list, s);
        MPvdsname(MCdsvarmake(s), "inner");
        ASSERT_EQ(MAsave(list, inner.c_str()), 1);
        MPdsldereference(list);
    }
    VIEW *view = rich_view();
    std::string bytes = save_to_memory(view, 'w');
    int32_t innerVersion = -1, versionAfter = -1;
    VTht tableInside = nullptr, tableAfter = nullptr;
    void *innerRecord = nullptr;
    calls().onRestore = [&] {
        tableInside = V_read_symbol_table;
        innerRecord = MArestore(inner.c_str());
        innerVersion = innerRecord ? 132 : 0;
        versionAfter = M_svstversion;
        tableAfter = V_read_symbol_table;
    };
    M_svstversion = 0;
    void *back = keep(load_from_memory(bytes));
    calls().onRestore = nullptr;
    ASSERT_NE(back, nullptr);
    ASSERT_NE(innerRecord, nullptr);
    keep(innerRecord);
    EXPECT_EQ(MGcheckf(innerRecord), M_CHK_DSL);
    EXPECT_EQ(calls().versionInRestore, 132);
    EXPECT_NE(tableInside, nullptr);
    EXPECT_EQ(innerVersion, 132);
    EXPECT_EQ(versionAfter, 132);     // the outer restore's version is back
    EXPECT_EQ(tableAfter, tableInside); // and so is its table
    EXPECT_EQ(M_svstversion, 0);
    EXPECT_EQ(V_read_symbol_table, nullptr);
}

// ---- Numeric locale ----

// A locale whose decimal point is a comma, made when the system has none.
locale_t comma_locale(TempDir &dir)
{
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (locale_t l = newlocale(LC_NUMERIC_MASK, name, (locale_t)0))
            return l;
    std::string where = dir.file("locales");
    std::filesystem::create_directories(where);
    std::string cmd = "localedef -i de_DE -f UTF-8 " + where + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return (locale_t)0;
    const char *old = std::getenv("LOCPATH");
    std::string keep = old ? old : "";
    setenv("LOCPATH", where.c_str(), 1);
    locale_t l = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", (locale_t)0);
    if (old)
        setenv("LOCPATH", keep.c_str(), 1);
    else
        unsetenv("LOCPATH");
    return l;
}

TEST_F(ViewFile, NumericLocaleIsCForTheSavingThreadOnly)
{
    TempDir dir;
    locale_t comma = comma_locale(dir);
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma on this system";
    VIEW *view = rich_view();
    std::string globalBefore = setlocale(LC_NUMERIC, nullptr);
    std::string bytes;
    std::string inThreadAfter, inThreadBefore;
    std::thread saver([&] {
        locale_t previous = uselocale(comma);
        inThreadBefore = std::localeconv()->decimal_point;
        bytes = save_to_memory(view, 'W');
        void *back = load_from_memory(bytes);
        release_record(back);
        inThreadAfter = std::localeconv()->decimal_point;
        uselocale(previous);
    });
    saver.join();
    freelocale(comma);
    EXPECT_EQ(inThreadBefore, ",");
    EXPECT_EQ(calls().decimalInSave, ".");
    EXPECT_EQ(calls().decimalInRestore, ".");
    EXPECT_EQ(inThreadAfter, ",");
    EXPECT_EQ(std::string(setlocale(LC_NUMERIC, nullptr)), globalBefore);
    // The numbers of the text form are written with points.
    EXPECT_NE(bytes.find(" 2.25"), std::string::npos);
}

// ---- Saves that fail ----

TEST_F(ViewFile, TooLongTextFailsTheSaveAndKeepsThePreviousFile)
{
    TempDir dir;
    std::string path = dir.file("view.qnv");
    VIEW *view = rich_view();
    ASSERT_EQ(TviSave(view, path.c_str()), 1);
    std::string before = read_file(path);
    std::string huge(40000, 'x');
    MPviewcomment(view, huge.c_str());
    for (auto save : {TviSave, TviASCIISave}) {
        Reports reports;
        EXPECT_EQ(save(view, path.c_str()), 0);
        EXPECT_TRUE(reports.saw("longer than a view file can hold"));
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"view.qnv"}); // no temporary left
    }
    // Nor does a memory save hand out a cut text.
    Reports reports;
    void *block = nullptr;
    int32_t size = 0;
    EXPECT_EQ(TviMemSave(view, &block, &size), 0);
    EXPECT_EQ(block, nullptr);
}

// A text object whose string is beyond the stream's 16-bit length fails
// the save the same way, in both forms.
TEST_F(ViewFile, TooLongObjectTextFailsTheSaveAndKeepsThePreviousFile)
{
    TempDir dir;
    std::string path = dir.file("view.qnv");
    VIEW *view = rich_view();
    ASSERT_EQ(TviSave(view, path.c_str()), 1);
    std::string before = read_file(path);
    std::string huge(40000, 'x');
    VOdrObAdd(MGviewdraw(view), VOtxCreate(huge.c_str(), VOptCreate('w', 5, 5, 0), nullptr));
    for (auto save : {TviSave, TviASCIISave}) {
        Reports reports;
        EXPECT_EQ(save(view, path.c_str()), 0);
        EXPECT_TRUE(reports.saw("String too long for a stream (more than 32767 bytes); not saved."));
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"view.qnv"});
    }
}

TEST_F(ViewFile, UnknownKindFailsTheSaveAndKeepsThePreviousFile)
{
    TempDir dir;
    std::string path = dir.file("data.qnv");
    VIEW *view = rich_view();
    ASSERT_EQ(MAsave(view->dsl, path.c_str()), 1);
    std::string before = read_file(path);
    FCN *fcn = MCfcncall(nullptr);
    EXPECT_EQ(MAsave(fcn, path.c_str()), 0);
    MRfcncall(fcn);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.qnv"});
}

TEST_F(ViewFile, WriteFailureHalfWayKeepsThePreviousFile)
{
    TempDir dir;
    std::string path = dir.file("view.qnv");
    VIEW *view = rich_view();
    ASSERT_EQ(TviSave(view, path.c_str()), 1);
    std::string before = read_file(path);
    ASSERT_GT(before.size(), 1000u);
    // A file size limit below the new file's size makes its writes fail.
    MPviewcomment(view, std::string(30000, 'c').c_str());
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Reports reports;
    int32_t r = TviSave(view, path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(reports.saw("view is not saved."));
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"view.qnv"});
}

TEST_F(ViewFile, SaveIntoMissingFolderFails)
{
    VIEW *view = rich_view();
    Reports reports;
    EXPECT_EQ(TviSave(view, "/nonexistent-folder-qn/view.qnv"), 0);
    EXPECT_TRUE(reports.saw("2/18 /nonexistent-folder-qn/view.qnv [MAsave]"));
}

TEST_F(ViewFile, MissingFileIsReported)
{
    Reports reports;
    EXPECT_EQ(MArestore("/nonexistent-folder-qn/view.qnv"), nullptr);
    EXPECT_TRUE(reports.saw("[VIfopen]"));
}

TEST_F(ViewFile, UnknownReleaseIsInvalid)
{
    TempDir dir;
    std::string path = dir.file("bad.qnv");
    write_file(path, std::string("OBIN") + std::string("\x04\x00", 2) + "99.9" + std::string(8, '\0'));
    Reports reports;
    EXPECT_EQ(MArestore(path.c_str()), nullptr);
    EXPECT_TRUE(reports.saw("2/18 Invalid view file for current release of Quarnel [" + path + "]"));
}

// The text form delimits every string shorter than 512 bytes; a comment
// of 511 bytes reads back like the others (the reader once stopped one
// byte short of the closing delimiter).
TEST_F(ViewFile, CommentsAroundTheDelimitedLimitReadBackInTextForm)
{
    for (size_t length : {510u, 511u, 512u}) {
        VIEW *view = TviCreate();
        views_.push_back(view);
        MPviewcomment(view, std::string(length, 'c').c_str());
        auto *back = static_cast<VIEW *>(keep(load_from_memory(save_to_memory(view, 'W'))));
        ASSERT_NE(back, nullptr) << length;
        EXPECT_EQ(text_of(back->comment), text_of(view->comment)) << length;
    }
}

// ---- Variable sizes that graphs ask for ----

// A view whose constant source holds `count` one-element double variables,
// each shown by a number whose descriptor asks for `ask` elements (set
// after binding, as a file may hold it, so no resize has run yet).
class ViewFileGraphSize : public ViewFile {
protected:
    void SetUp() override
    {
        ViewFile::SetUp();
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
    }
    VIEW *asking_view(int count, int32_t ask)
    {
        VIEW *view = TviCreate();
        views_.push_back(view);
        DATASOURCE *s = MCdsrcTyped(view, M_DS_CONSTANT);
        for (int k = 0; k < count; k++) {
            DSVAR *v = MCdsvarmakeTyped(s, 8);
            VOhandle vd = VOvdCreate(v, VO_VD_NUMBER, 0);
            VPvddim(VOvdGetVdp(vd), 1, 1, ask);
            VOdrObAdd(view->drawing, VOttObCreate(vd, 0));
        }
        return view;
    }
    static DSVAR *first_var(VIEW *view) { return view->dsl->first->vars; }
};

// What the graph asks for within bounds is the variable's size once read,
// and that size is written so that it reads again the same.
TEST_F(ViewFileGraphSize, GrownVariableIsWrittenSoThatItReadsAgain)
{
    VIEW *view = asking_view(1, 100);
    ASSERT_EQ(first_var(view)->bufferCount, 1);
    for (int access : {'w', 'W'}) {
        auto *once = static_cast<VIEW *>(keep(load_from_memory(save_to_memory(view, access))));
        ASSERT_NE(once, nullptr);
        EXPECT_EQ(first_var(once)->bufferCount, 100);
        EXPECT_EQ(first_var(once)->bufferBytes, 800);
        auto *twice = static_cast<VIEW *>(keep(load_from_memory(save_to_memory(once, access))));
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(first_var(twice)->bufferCount, 100);
    }
}

// A graph that asks a variable for more than a variable record of a file
// may hold, alone or with the others of the view, makes the first read
// fail; it used to be read into a variable whose written size no read
// would take.
TEST_F(ViewFileGraphSize, AskingMoreThanAFileHoldsIsRefusedOnTheFirstRead)
{
    const int32_t perVariable = (int32_t)(vf::kMaxVarBytes / 8);
    const struct {
        int count;
        int32_t ask;
        const char *message;
    } table[] = {
        {1, perVariable + 1, "a graph asks a variable for more than it may hold"},
        {1, INT32_MAX, "a graph asks a variable for more than it may hold"},
        {(int)(vf::kMaxRestoreBytes / vf::kMaxVarBytes) + 1, perVariable,
         "its variables ask for more memory than a view may take"},
    };
    for (const auto &row : table) {
        VIEW *view = asking_view(row.count, row.ask);
        for (int access : {'w', 'W'}) {
            std::string bytes = save_to_memory(view, access);
            Reports reports;
            EXPECT_EQ(load_from_memory(bytes), nullptr) << row.ask;
            EXPECT_TRUE(reports.saw(row.message)) << row.ask;
            EXPECT_EQ(M_svstversion, 0);
            EXPECT_EQ(V_read_symbol_table, nullptr);
        }
    }
}

// A variable that a read would refuse fails the save instead of leaving a
// view that cannot be read back: too large alone, too large with the
// others, or of no known element type.
TEST_F(ViewFileGraphSize, VariableThatNoReadTakesFailsTheSave)
{
    const int32_t perVariable = (int32_t)(vf::kMaxVarBytes / 8);
    const int perView = (int)(vf::kMaxRestoreBytes / vf::kMaxVarBytes);
    const struct {
        int count;
        int32_t columns;
        const char *format;
        const char *message;
    } table[] = {
        {1, perVariable + 1, nullptr, "A variable's size is beyond what a view file can hold"},
        {perView + 1, perVariable, nullptr, "The variables are larger than a view file can hold"},
        {1, 1, "x", "A variable has no known element type"},
    };
    for (const auto &row : table) {
        VIEW *view = asking_view(row.count, 1);
        for (DSVAR *v = first_var(view); v; v = v->next) {
            // The buffer itself is not needed: only the size is written.
            v->columns = row.columns;
            if (row.format)
                MPvdscformat(v, row.format);
        }
        Reports reports;
        void *block = nullptr;
        int32_t size = 0;
        EXPECT_EQ(TviMemSave(view, &block, &size), 0) << row.message;
        EXPECT_EQ(block, nullptr);
        EXPECT_TRUE(reports.saw(row.message)) << row.message;
        for (DSVAR *v = first_var(view); v; v = v->next)
            v->columns = 1;
    }
}

// The view file that showed the fault (found as the inline view of a
// sub-drawing): its graph asks the variable for 14876673 doubles.
TEST_F(ViewFileGraphSize, FuzzedViewIsRefusedOnTheFirstRead)
{
    std::string bytes =
        read_file(std::string(QN_SOURCE_DIR) + "/fuzz/regressions/fuzz_viewfile/graph-asks-too-much");
    ASSERT_FALSE(bytes.empty());
    Reports reports;
    EXPECT_EQ(load_from_memory(bytes), nullptr);
    EXPECT_TRUE(reports.saw("a graph asks a variable for more than it may hold"));
}

// ---- Function sets met on reading ----

TEST_F(ViewFile, UnknownSetKeepsTheNameAndSaysSo)
{
    ASSERT_EQ(VIregFcnDescCD("VFgone", test_set, 0), 1);
    DATASOURCE *s = MCdsrcFds(nullptr, "VFgone");
    ASSERT_NE(s, nullptr);
    std::string bytes = save_to_memory(s, 'w');
    MRdsrcfcns(s);
    MRdsrc(s);
    VIunregFcnDesc("VFgone");
    Reports reports;
    auto *back = static_cast<DATASOURCE *>(keep(load_from_memory(bytes)));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->fdsName, "VFgone");
    EXPECT_TRUE(reports.saw("2/4 No FDS_DESC VFgone. Substituting null functions. [MAdsrcrst]"));
    ASSERT_NE(back->fcns[V_FDS_INIT], nullptr);
    EXPECT_STREQ(back->fcns[V_FDS_INIT]->name, "Open");
    EXPECT_EQ(CallFcnCall(back, nullptr, back->fcns[V_FDS_INIT]), 0); // a call that does nothing
}

// A set whose select descriptor is named "Pick2" or, after the switch, not.
bool shrunk = false;
FDS_DESC shrinking_set(intptr_t)
{
    static FcnDesc pick = make_desc(V_FDS_SELECT, set_ok, "Pick");
    static FcnDesc pick2 = make_desc(V_FDS_SELECT, set_ok, "Pick2");
    static FcnDesc *full[] = {&pick, &pick2, nullptr};
    static FcnDesc *small[] = {&pick, nullptr};
    return shrunk ? small : full;
}

TEST_F(ViewFile, MissingFunctionOfASetIsReplacedByTheFirstOfItsType)
{
    shrunk = false;
    VIregFcnDescCD("VFshrink", shrinking_set, 0);
    DATASOURCE *s = MCdsrcFds(nullptr, "VFshrink");
    DSVAR *v = MCdsvarmake(s);
    MPvdsname(v, "v");
    FcnDesc *pick2 = shrinking_set(0)[1];
    MPvdsfcndesc(v, pick2);
    ASSERT_STREQ(v->fcns[V_FDS_SELECT - M_DSV_FCN0]->name, "Pick2");
    std::string bytes = save_to_memory(s, 'W');
    MRdsrcfcns(s);
    MRdsrc(s);
    shrunk = true;
    Reports reports;
    auto *back = static_cast<DATASOURCE *>(keep(load_from_memory(bytes)));
    shrunk = false;
    VIunregFcnDesc("VFshrink");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(reports.saw("2/4 Func. Desc. 'Pick2' missing in FDS_DESC VFshrink.\nSubstituting first "
                            "function of type. [findfcndesc]"));
    FCN *select = back->vars->fcns[V_FDS_SELECT - M_DSV_FCN0];
    ASSERT_NE(select, nullptr);
    EXPECT_STREQ(select->name, "Pick");
}

TEST_F(ViewFile, DefaultFunctionsComeBackAsTheLibrarysOwn)
{
    DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_FUNCTION);
    DSVAR *v = MCdsvarmake(s);
    ASSERT_NE(v->fcns[V_FDS_SELECT - M_DSV_FCN0], nullptr);
    std::string bytes = save_to_memory(s, 'w');
    Reports reports;
    auto *back = static_cast<DATASOURCE *>(keep(load_from_memory(bytes)));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    for (int k : {V_FDS_INIT, V_FDS_READ, V_FDS_TERM}) {
        ASSERT_NE(back->fcns[k], nullptr);
        EXPECT_EQ(back->fcns[k]->function, s->fcns[k]->function);
    }
    EXPECT_EQ(back->defaultFcns, 1);
    FCN *select = back->vars->fcns[V_FDS_SELECT - M_DSV_FCN0];
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->desc, v->fcns[V_FDS_SELECT - M_DSV_FCN0]->desc);
    EXPECT_EQ(Mssinitcall(back), 1);
    MRdsrcfcns(s);
    MRdsrc(s);
}

}  // namespace
