// Environment lookup, %NAME% expansion, path splitting, the search path
// and the openers along it.
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "core/files_fixture.h"
#include "qnkit/core/core_internal.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <cstring>
#include <string>
#include <vector>

using qntest::read_all;
using qntest::ScopedEnv;
using qntest::ScopedFlag;
using qntest::ScratchDir;

namespace {

// Copies the strings into a vector, so a list can be compared with an expected value in one
// EXPECT_EQ. The caller keeps the list and still has to destroy it if it owns it.
std::vector<std::string> entries(VUsl list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < VUslLength(list); i++)
        out.emplace_back(VUslList(list)[i]);
    return out;
}

// Reads the search path back as one string and checks on the way that the getter reports success.
// A null text becomes "(null)", which keeps it distinct from the empty string that a cleared path
// must give.
std::string joined()
{
    const char *text = nullptr;
    EXPECT_EQ(VUgetSearchPath(&text), 1);
    return text ? text : "(null)";
}

// Counts the directory entries under /proc/self/fd. The total includes ".", ".." and the
// descriptor opendir itself holds, so only the difference between two calls means anything. If the
// directory can't be opened both calls give 0 and a comparison passes without checking.
int open_descriptors()
{
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}


// Each test leaves the search path, hooks and fallback openers as empty as
// it found them.
class EnvironTest : public testing::Test {
protected:
    void SetUp() override { VUSetgetenvhook(nullptr); }
    // Fallback openers are not reset here: a test that adds them with VIadd_fileopen has to remove
    // them itself, as FallbackOpenersMostRecentFirst does.
    void TearDown() override
    {
        VUsetSearchPath(nullptr);
        VUxSetNetOpen(nullptr);
        VUxSetOpenHook(nullptr);
        VUSetgetenvhook(nullptr);
        VIsetbufsize(0);
    }
    // A fresh fixture object is built for each test, so files written here by one test are not
    // seen through another test's dir_.
    ScratchDir dir_;
};

TEST(Separators, PathAndFile)
{
    EXPECT_EQ(VUpathsepchar(), ';');
    EXPECT_STREQ(VUpathsepstring(), ";");
    EXPECT_EQ(VUfilesepchar(), '/');
    EXPECT_STREQ(VUfilesepstring(), "/");
}

TEST_F(EnvironTest, EnvironmentHookAnswersEveryLookup)
{
    ScopedEnv var("QNTEST_ENV", "process");
    EXPECT_STREQ(VUgetenv("QNTEST_ENV"), "process");
    // The lambda captures nothing, which is what lets it convert to a plain function pointer. It
    // answers one name and gives null for any other.
    VUgetenvHook hook = [](const char *name) -> char * {
        return std::strcmp(name, "QNTEST_ENV") == 0 ? const_cast<char *>("hooked") : nullptr;
    };
    VUSetgetenvhook(hook);
    EXPECT_EQ(VUgetenvhook(), hook);
    EXPECT_STREQ(VUgetenv("QNTEST_ENV"), "hooked");
    // The hook's null is the final answer: the lookup does not go on to the process environment,
    // where HOME is normally set.
    EXPECT_EQ(VUgetenv("HOME"), nullptr);
    VUSetgetenvhook(nullptr);
    EXPECT_EQ(VUgetenv(nullptr), nullptr);
}

TEST_F(EnvironTest, ExpandEnv)
{
    ScopedEnv home("QNHOME", "q");
    ScopedEnv unset("QNTEST_UNSET", nullptr);
    struct {
        const char *in;
        // The size handed to the function, which bounds the result and not the input. With size 3,
        // the 16 characters of "%QNHOME%%QNHOME%" are accepted because "qq" and its zero take 3
        // bytes; a third reference would need 4.
        size_t size;
        // 1 when the whole text was expanded, 0 for an unmatched percent sign or a result that
        // doesn't fit. The two failures differ in what they leave: "%QNHOME%/x%" keeps the
        // expansion made before the stray percent sign and ends as "q/x%", while a result that is
        // too long leaves the text untouched.
        int result;
        const char *out;
    } cases[] = {
        {"%QNHOME%\\etc", 64, 1, "q\\etc"},
        {"%QNHOME%/etc/%QNHOME%", 64, 1, "q/etc/q"},
        {"no references", 64, 1, "no references"},
        {"a%QNTEST_UNSET%b", 64, 1, "ab"},
        {"open%QNHOME", 64, 0, "open%QNHOME"},
        {"%QNHOME%/x%", 64, 0, "q/x%"},
        {"%QNHOME%%QNHOME%", 3, 1, "qq"},    // exactly fits
        {"%QNHOME%%QNHOME%%QNHOME%", 3, 0, "%QNHOME%%QNHOME%%QNHOME%"},  // would not fit: unchanged
    };
    for (const auto &c : cases) {
        // The real buffer is 64 bytes whatever size the case claims, so strcpy has room for the
        // longest input, 24 characters and a zero.
        char buffer[64] = {};
        std::strcpy(buffer, c.in);
        EXPECT_EQ(VU_expand_env_sized(buffer, c.size), c.result) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    EXPECT_EQ(VU_expand_env_sized(nullptr, 10), 0);
    EXPECT_EQ(expand_env(nullptr), 0);
}

TEST_F(EnvironTest, ExpandEnvNeverWritesPastItsSize)
{
    ScopedEnv big("QNTEST_BIG", std::string(5000, 'v').c_str());
    char buffer[32] = "%QNTEST_BIG%";
    // A heap block of exactly 32 bytes, so that a memory checker can notice a write past the size.
    // The 5000-character value could not fit, and the reference must come back unchanged.
    char *exact = static_cast<char *>(VUmalloc(sizeof buffer));
    std::memcpy(exact, buffer, sizeof buffer);
    EXPECT_EQ(VU_expand_env_sized(exact, sizeof buffer), 0);
    EXPECT_STREQ(exact, "%QNTEST_BIG%");
    VUfree(exact);
}

TEST(SplitPath, Pieces)
{
    struct {
        const char *text;
        // A semicolon in the text wins over this character: "a,b;c" with ',' splits into "a,b" and
        // "c". The character counts only when there is no semicolon, and 0 then stands for a
        // colon, so "x:y" gives two pieces but "x:y;z" gives "x:y" and "z".
        char separator;
        // Leading and doubled separators produce empty pieces, but a trailing one does not: "a;b;"
        // has two pieces, ";a" has two and "a;;b" has three.
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;b;", 0, {"a", "b"}},
        {";a", 0, {"", "a"}},
        {"a;;b", 0, {"a", "", "b"}},
        {"a,b;c", ',', {"a,b", "c"}},
        {"a,b,", ',', {"a", "b"}},
        {"x:y", 0, {"x", "y"}},
        {"x:y;z", 0, {"x:y", "z"}},
        {"single", 0, {"single"}},
        {"", 0, {}},
        {nullptr, 0, {}},
    };
    for (const auto &c : cases) {
        VUsl list = VUsplitPath(c.text, c.separator);
        EXPECT_EQ(entries(list), c.pieces) << (c.text ? c.text : "(null)");
        VUslDestroy(list);
    }
}

TEST(SplitPath, MakeSearchPathIsOneBlock)
{
    char **block = VUmakeSearcPath("a;bc;;d;", 0);
    std::vector<std::string> got;
    // A null pointer ends the array. The empty piece between the two semicolons is a valid pointer
    // to "", so it doesn't stop the loop.
    for (char **p = block; *p; p++)
        got.emplace_back(*p);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "bc", "", "d"}));
    // The pieces follow the pointer array inside the same block.
    EXPECT_EQ(reinterpret_cast<char *>(block + 5), block[0]);
    VUfree(block);

    // Unlike VUsplitPath, this function splits at the given character even when the text holds a
    // semicolon, so "b;c" stays whole.
    block = VUmakeSearcPath("a,b;c", ',');
    EXPECT_STREQ(block[0], "a");
    EXPECT_STREQ(block[1], "b;c");
    EXPECT_EQ(block[2], nullptr);
    VUfree(block);

    // Null text still yields a block, holding just the closing null, which the caller frees like
    // any other.
    block = VUmakeSearcPath(nullptr, 0);
    EXPECT_EQ(block[0], nullptr);
    VUfree(block);
}

TEST_F(EnvironTest, SearchPathChangesKeepTheJoinedText)
{
    EXPECT_EQ(VUsetSearchPath("x;y"), 1);
    // The list from VUgetSearchPath2 is only read here and not destroyed, in contrast to the lists
    // VUsplitPath returns.
    EXPECT_EQ(entries(VUgetSearchPath2()), (std::vector<std::string>{"x", "y"}));
    // The joined form puts a semicolon after every entry, the last one included, whatever the text
    // that was set looked like.
    EXPECT_EQ(joined(), "x;y;");
    // A second argument of 0 puts the directory in front, 1 puts it at the end. Both the list and
    // the joined text have to follow the change.
    EXPECT_EQ(VUaddSearchPath("z", 0), 1);
    EXPECT_EQ(entries(VUgetSearchPath2()), (std::vector<std::string>{"z", "x", "y"}));
    EXPECT_EQ(joined(), "z;x;y;");
    EXPECT_EQ(VUaddSearchPath("w", 1), 1);
    EXPECT_EQ(joined(), "z;x;y;w;");
    EXPECT_EQ(VUaddSearchPath(nullptr, 1), 0);

    ScopedEnv var("QNTEST_DIR", "expanded");
    const char *paths[] = {"%QNTEST_DIR%/a", "b"};
    // Replaces the previous four entries instead of adding to them, and expands %NAME% references
    // before storing.
    VUsetSearchPath2(2, paths);
    EXPECT_EQ(joined(), "expanded/a;b;");

    VUsetSearchPath(nullptr);
    EXPECT_EQ(VUslLength(VUgetSearchPath2()), 0);
    EXPECT_EQ(joined(), "");
}

TEST_F(EnvironTest, PathCollapseDropsMissingDirectories)
{
    std::string real = dir_.mkdir("real");
    std::string missing = dir_ / "missing";
    {
        // The flag is held in its own scope so that it is restored before the last check below,
        // where the same missing directory must expand to one entry again.
        ScopedFlag collapse(44, true);
        VUsl a = VIexpand_filepath(real.c_str());
        VUsl b = VIexpand_filepath(missing.c_str());
        EXPECT_EQ(VUslLength(a), 1);
        EXPECT_EQ(VUslLength(b), 0);
        VUslDestroy(a);
        VUslDestroy(b);
        // The same filter applies when the search path is set: of the two directories only the
        // existing one is stored.
        VUsetSearchPath((real + ";" + missing).c_str());
        EXPECT_EQ(entries(VUgetSearchPath2()), std::vector<std::string>{real});
    }
    VUsl c = VIexpand_filepath(missing.c_str());
    EXPECT_EQ(VUslLength(c), 1);
    VUslDestroy(c);
}

// An open function that records every name it is asked for and opens
// nothing.
std::vector<std::string> g_tried;
FILE *recording_open(const char *name, const char *)
{
    g_tried.emplace_back(name);
    // Reporting failure each time makes the search run through every candidate, so g_tried ends up
    // with the full order.
    return nullptr;
}

TEST_F(EnvironTest, XopenTriesTheNameThenEachDirectory)
{
    // Splits into "d/", "e", "" and "f". The bare name is tried first; then "d/" gets no second
    // slash, "e" gets one, and the empty entry gives plain "n" once more, which accounts for the
    // five names expected below.
    VUsl dirs = VUsplitPath("d/;e;;f", 0);
    g_tried.clear();
    // A non-null start value proves that a failed search writes null into found and doesn't merely
    // leave it alone.
    const char *found = "sentinel";
    EXPECT_EQ(VUxopen2(recording_open, "n", nullptr, dirs, &found), nullptr);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(g_tried, (std::vector<std::string>{"n", "d/n", "e/n", "n", "f/n"}));

    g_tried.clear();
    // An absolute name is tried as it is and never combined with the directories.
    EXPECT_EQ(VUxopen2(recording_open, "/abs/n", nullptr, dirs, &found), nullptr);
    EXPECT_EQ(g_tried, std::vector<std::string>{"/abs/n"});

    g_tried.clear();
    EXPECT_EQ(VUxopen2(recording_open, "n", nullptr, nullptr, &found), nullptr);
    EXPECT_EQ(g_tried, std::vector<std::string>{"n"});
    EXPECT_EQ(VUxopen2(recording_open, nullptr, nullptr, dirs, &found), nullptr);
    VUslDestroy(dirs);
}

TEST_F(EnvironTest, XopenFindsAlongTheDirectories)
{
    dir_.write("two/file.txt", "two");
    dir_.write("three/file.txt", "three");
    // The directory "one" is never created, so the search must step over it. Both "two" and
    // "three" hold the file, and the earlier entry has to win. The bare name is tried before the
    // list, so the test relies on no file.txt in the working directory.
    std::string list = (dir_ / "one") + ";" + (dir_ / "two") + ";" + (dir_ / "three");
    const char *found = nullptr;
    FILE *f = VUxopen(nullptr, "file.txt", "r", list.c_str(), nullptr, &found);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "two");
    std::fclose(f);
    EXPECT_EQ(std::string(found), dir_ / "two/file.txt");

    std::string direct = dir_ / "three/file.txt";
    // Neither a mode nor a directory list is given: the name opens directly and found holds it
    // unchanged.
    f = VUxopen2(nullptr, direct.c_str(), nullptr, nullptr, &found);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(std::string(found), direct);

    // Without a found pointer, and with a comma-separated list.
    std::string commas = (dir_ / "one") + "," + (dir_ / "three");
    // The separator is passed by address, so a null pointer, as in the first call, can mean the
    // default.
    char comma = ',';
    f = VUxopen(nullptr, "file.txt", "r", commas.c_str(), &comma, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "three");
    std::fclose(f);
}

// The directory both hooks below look in. The test fills it before installing either of them.
std::string g_net_dir;
int g_net_calls;
char *net_hook(const char *name, const char *mode, VUsl dirs)
{
    g_net_calls++;
    // The test passes a null mode to VUxopen2, so seeing "rb" here shows the default is filled in
    // before the hook runs.
    EXPECT_STREQ(mode, "rb");
    EXPECT_EQ(VUslLength(dirs), 1);
    std::string path = g_net_dir + "/" + name;
    // Returns a heap copy because the local string is gone once the hook returns.
    return strdup(path.c_str());
}

FILE *open_hook(VUopenFunction open, const char *name, const char *mode, const char *searchPath,
                const char **found)
{
    // The hook receives the joined search path, with its trailing semicolon, and not the directory
    // list passed to VUxopen2.
    EXPECT_STREQ(searchPath, "sp1;sp2;");
    // Static, because the pointer stored in *found is read after the hook has returned.
    static std::string where;
    where = g_net_dir + "/" + name;
    *found = where.c_str();
    return open(where.c_str(), mode);
}

TEST_F(EnvironTest, NetworkHookThenDirectoriesThenOpenHook)
{
    g_net_dir = dir_.mkdir("net");
    dir_.write("net/remote.txt", "remote");
    // The local directory stays empty, so remote.txt can be reached only through a hook. If it
    // were also placed here, the test would no longer show that the hooks work.
    VUsl dirs = VUsplitPath(dir_.mkdir("local").c_str(), 0);
    // Each setter returns the hook it replaces, null when there was none; the matching calls
    // further down check the same on removal.
    EXPECT_EQ(VUxSetNetOpen(net_hook), nullptr);
    g_net_calls = 0;
    const char *found = nullptr;
    FILE *f = VUxopen2(nullptr, "remote.txt", nullptr, dirs, &found);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "remote");
    std::fclose(f);
    EXPECT_EQ(g_net_calls, 1);
    // With the network hook, found reports the name that was asked for and not the path the hook
    // supplied. With the open hook below, it is the path the hook stored.
    EXPECT_STREQ(found, "remote.txt");
    EXPECT_EQ(VUxSetNetOpen(nullptr), net_hook);

    VUsetSearchPath("sp1;sp2");
    EXPECT_EQ(VUxSetOpenHook(open_hook), nullptr);
    f = VUxopen2(nullptr, "remote.txt", nullptr, dirs, &found);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(std::string(found), g_net_dir + "/remote.txt");
    EXPECT_EQ(VUxSetOpenHook(nullptr), open_hook);
    VUslDestroy(dirs);
}

TEST_F(EnvironTest, AttemptOpenSniffsTextForms)
{
    VUsetSearchPath(dir_.path().c_str());
    // The contents range from a recognisable prefix down to one byte and none, so looking at the
    // start of a file must cope with a short read.
    struct {
        const char *name;
        const char *content;
    } files[] = {{"view.txt", "OEXP text form"}, {"font.txt", "AX font"}, {"bin.dat", "OBIN\x01\x02"},
                 {"one", "A"}, {"empty", ""}};
    for (const auto &c : files) {
        dir_.write(c.name, c.content);
        char found[512];
        FILE *f = VI_attempt_open_sized(c.name, found, sizeof found);
        ASSERT_NE(f, nullptr) << c.name;
        // Whatever was read to inspect the file must be undone: the stream is handed over at
        // position 0 and read_all gets the complete content.
        EXPECT_EQ(std::ftell(f), 0) << c.name;
        EXPECT_EQ(read_all(f), c.content) << c.name;
        std::fclose(f);
        EXPECT_EQ(std::string(found), dir_ / c.name);
    }
    // Too small for the result whatever the scratch directory is called: "view.txt" alone needs 9
    // bytes with its zero.
    char small[8];
    // The file exists and can be opened, but its path doesn't fit, so the call fails. Comparing
    // counts shows the stream was closed before null was returned.
    int before = open_descriptors();
    EXPECT_EQ(VI_attempt_open_sized("view.txt", small, sizeof small), nullptr);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(VI_attempt_open_sized("nothing-here", nullptr, 0), nullptr);

    char found[512];
    FILE *f = VI_attempt_open_with_mode_sized("bin.dat", found, sizeof found, "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(std::string(found), dir_ / "bin.dat");

    // Success returns the caller's own buffer, so the result needs no freeing. A path that doesn't
    // fit and a file that isn't found both give null.
    EXPECT_EQ(VI_expandfilename_sized("font.txt", found, sizeof found), found);
    EXPECT_EQ(std::string(found), dir_ / "font.txt");
    EXPECT_EQ(VI_expandfilename_sized("font.txt", small, sizeof small), nullptr);
    EXPECT_EQ(VI_expandfilename_sized("nothing-here", found, sizeof found), nullptr);
}

TEST_F(EnvironTest, AttemptOpenWithMagic)
{
    VUsetSearchPath(dir_.path().c_str());
    dir_.write("pic.gif", "GIF89a....");
    dir_.write("short", "GI");
    dir_.write("other", "PNG.......");
    dir_.write("long", "0123456789ABC");
    // The list of magics ends with a null pointer; no count is passed.
    const char *gif[] = {"GIF8", nullptr};
    // The first entry doesn't match, so the second must be tried. It differs from the file
    // "0123456789ABC" only from the eleventh character on.
    const char *longMagic[] = {"nope", "0123456789XYZ", nullptr};
    char found[512];
    int before = open_descriptors();
    // "other" has the wrong first bytes, and "short" has only 2 bytes against a magic of 4. Both
    // are rejected after being opened, so the descriptor count must return to its old value.
    EXPECT_EQ(VI_attempt_open_with_magic_sized("other", found, sizeof found, gif), nullptr);
    EXPECT_EQ(VI_attempt_open_with_magic_sized("short", found, sizeof found, gif), nullptr);
    EXPECT_EQ(open_descriptors(), before);

    FILE *f = VI_attempt_open_with_magic_sized("pic.gif", found, sizeof found, gif);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "GIF89a....");
    std::fclose(f);
    // A magic longer than 10 bytes is compared over its first 10.
    f = VI_attempt_open_with_magic_sized("long", found, sizeof found, longMagic);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A null list means no check at all, so a file that failed against the GIF magic now opens.
    f = VI_attempt_open_with_magic_sized("other", found, sizeof found, nullptr);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

std::string g_shown;
int32_t capture_display(const char *text)
{
    // Appends so that a message delivered in several calls is still seen whole. Tests therefore
    // clear g_shown before each step they want to examine.
    g_shown += text;
    return 0;
}

// Declines without leaving a record, so it never shows up in g_fallback_calls.
FILE *fallback_a(const char *) { return nullptr; }
std::string g_fallback_file;
std::vector<std::string> g_fallback_calls;
// Records the name but opens g_fallback_file whatever was asked for, so a missing name can still
// give a readable stream.
FILE *fallback_b(const char *path)
{
    g_fallback_calls.emplace_back(path);
    return std::fopen(g_fallback_file.c_str(), "rb");
}
FILE *fallback_c(const char *path)
{
    // The "c:" prefix tells this opener's calls from those of fallback_b, which records the bare
    // name.
    g_fallback_calls.emplace_back(std::string("c:") + path);
    return nullptr;
}

TEST_F(EnvironTest, FopenTriesTheBaseNameAndReportsIt)
{
    VUsetSearchPath(dir_.path().c_str());
    dir_.write("base.txt", "base");
    VEdisplayFunction old = VEdspfunset(capture_display);
    // Neither path exists as written. The part after the last slash or backslash is looked up
    // again and found through the search path.
    for (const char *path : {"nodir/base.txt", "win\\dir\\base.txt"}) {
        g_shown.clear();
        FILE *f = VIfopen(path);
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(read_all(f), "base");
        std::fclose(f);
        // The full stop belongs inside the closing quote of the message. The text is searched for
        // and not compared whole, so other output around it is allowed.
        std::string expected = std::string("\"") + path + "\"; trying to open \"base.txt.\"";
        EXPECT_NE(g_shown.find(expected), std::string::npos) << g_shown;
    }
    {
        // The flag suppresses the message only; the base name is still tried and the file still
        // opens.
        ScopedFlag silent(46, true);
        g_shown.clear();
        FILE *f = VIfopen("nodir/base.txt");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_EQ(g_shown, "");
    }
    // Without a separator there is no shorter name to try, so the call fails without a message.
    g_shown.clear();
    EXPECT_EQ(VIfopen("no-separator-missing"), nullptr);
    EXPECT_EQ(g_shown, "");
    EXPECT_EQ(VIfopen(nullptr), nullptr);
    VEdspfunset(old);
}

TEST_F(EnvironTest, FallbackOpenersMostRecentFirst)
{
    g_fallback_file = dir_.write("fallback.bin", "fb");
    g_fallback_calls.clear();
    VIadd_fileopen(fallback_b);
    VIadd_fileopen(fallback_a);
    VIadd_fileopen(fallback_c);
    // The order of trial is c, a, b: c records and declines, a declines silently, b opens. Had the
    // repeated add moved b to the front, b would have answered first and "c:missing-name" would be
    // absent.
    VIadd_fileopen(fallback_b);  // already listed: stays in its place
    VIsetbufsize(4096);
    FILE *f = VIfopen("missing-name");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "fb");
    std::fclose(f);
    EXPECT_EQ(g_fallback_calls, (std::vector<std::string>{"c:missing-name", "missing-name"}));
    // The list outlives this test, so all three are taken out again. One removal of fallback_b is
    // enough although it was added twice, as the final null shows.
    VIremove_fileopen(fallback_b);
    VIremove_fileopen(fallback_a);
    VIremove_fileopen(fallback_c);
    EXPECT_EQ(VIfopen("missing-name"), nullptr);
}

TEST_F(EnvironTest, TransfersReportWhatMoved)
{
    std::string path = dir_ / "items.bin";
    FILE *f = std::fopen(path.c_str(), "wb");
    int32_t items[3] = {1, 2, 3};
    EXPECT_EQ(VIfwritel(items, 4, 3, f), 3);
    EXPECT_EQ(VIfwritel(items, 4, 0, f), 0);
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    int32_t back[10] = {};
    // The count is in items, not bytes: 10 are asked for and the 3 in the file are reported. The
    // next read is at the end of the file and gives 0.
    EXPECT_EQ(VIfreadl(back, 4, 10, f), 3);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(VIfreadl(back, 4, 10, f), 0);
    // A negative count moves nothing; it must not reach a size_t parameter, where it would become
    // a huge number.
    EXPECT_EQ(VIfreadl(back, 4, -1, f), 0);
    std::fclose(f);
    // A write to a stream open only for reading moves nothing.
    f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(VIfwritel(items, 4, 3, f), 0);
    std::fclose(f);
}

TEST_F(EnvironTest, AccessChecks)
{
    std::string file = dir_.write("present", "x");
    std::string missing = dir_ / "absent";
    EXPECT_EQ(VUfexist_check(file.c_str()), 1);
    EXPECT_EQ(VUfexist_check(missing.c_str()), 0);
    EXPECT_EQ(VUfread_check(file.c_str()), 1);
    EXPECT_EQ(VUfread_check(missing.c_str()), 0);
    // A file that doesn't exist yet but could be created in its directory counts as writable,
    // although the two checks above report it as absent.
    EXPECT_EQ(VUfwrite_check(missing.c_str()), 1);
    EXPECT_EQ(VUfwrite_check(file.c_str()), 1);
    EXPECT_EQ(VUfexist_check(nullptr), 0);
}

TEST_F(EnvironTest, CleanupFreesTheFoundBuffer)
{
    std::string file = dir_.write("f", "x");
    const char *found = nullptr;
    FILE *f = VUxopen2(nullptr, file.c_str(), nullptr, nullptr, &found);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The old value of found is not read after this call. The second open has to supply a valid
    // pointer of its own.
    VUxcleanup();
    f = VUxopen2(nullptr, file.c_str(), nullptr, nullptr, &found);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(std::string(found), file);
}

// The exported openers take the caller's buffer without a size: a caller
// written to that interface passes the mode and the magic list right after
// the buffer.
TEST_F(EnvironTest, OpenersTakeModeAndMagicsAfterTheBuffer)
{
    VUsetSearchPath(dir_.path().c_str());
    dir_.write("f.txt", "line\n");
    dir_.write("x.v", "GIF89a....");
    dir_.write("y.v", "PNG.......");
    // These openers can't know how large the buffer is, so the caller has to provide PATH_MAX
    // bytes, which is 4096 on Linux.
    char found[4096];
    FILE *f = VIattempt_open_with_mode("f.txt", found, "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "line\n");
    std::fclose(f);
    EXPECT_EQ(std::string(found), dir_ / "f.txt");

    char gif8[] = "GIF8";
    char *magics[] = {gif8, nullptr};
    // Clears the path left by the previous call, so that a call which copied nothing could not
    // pass on old text.
    std::memset(found, 0, sizeof found);
    f = VIattempt_open_with_magic("x.v", found, magics);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "GIF89a....");
    std::fclose(f);
    EXPECT_EQ(std::string(found), dir_ / "x.v");
    int before = open_descriptors();
    EXPECT_EQ(VIattempt_open_with_magic("y.v", found, magics), nullptr);
    EXPECT_EQ(open_descriptors(), before);
    f = VIfopen_with_magic("x.v", magics);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(VIfopen_with_magic("y.v", magics), nullptr);

    f = VIattempt_open("f.txt", found);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(std::string(found), dir_ / "f.txt");
    // Without a buffer the file still opens; nothing is copied.
    f = VIattempt_open("f.txt", nullptr);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::memset(found, 0, sizeof found);
    EXPECT_EQ(VIexpandfilename("f.txt", found), found);
    EXPECT_EQ(std::string(found), dir_ / "f.txt");
    EXPECT_EQ(VIexpandfilename("nothing-here", found), nullptr);
}

// A folder under base whose path is exactly length characters long, made
// one component at a time (the whole path may be too long for the system
// to take at once); its deepest descriptor is returned open in *fd.
std::string deep_folder(const std::string &base, size_t length, int *fd)
{
    std::string path = base;
    int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    // Ends early with dir at -1 if a folder can't be opened, so the caller must check *fd before
    // using the path. The length has to exceed that of base by at least 2, for a slash and one
    // character.
    while (dir >= 0 && path.size() < length) {
        // A component takes 200 characters, below the usual limit of 255. The exception is a room
        // of 201: taking 200 would leave one character, enough for the slash but not for a name,
        // so 150 is taken and 51 remain for a slash and 50 characters.
        size_t room = length - path.size() - 1;  // after the '/'
        // Leave no remainder too short for a component of its own.
        size_t piece = room > 200 ? (room - 200 < 2 ? 150 : 200) : room;
        std::string name(piece, 'd');
        mkdirat(dir, name.c_str(), 0700);
        int next = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
        // The parent is closed only once the child is open, since the child is reached relative to
        // it. Just one descriptor is left at the end.
        close(dir);
        dir = next;
        path += "/" + name;
    }
    *fd = dir;
    return path;
}

// Removes what deep_folder made under base, deepest first.
void remove_deep(const std::string &base)
{
    // Holds the descriptor of every level on the way down, because the whole path may be too long
    // to name a folder by it when the removal starts from the bottom.
    std::vector<int> fds;
    std::vector<std::string> names;
    int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY);
    while (dir >= 0) {
        fds.push_back(dir);
        // closedir closes the descriptor it was given, so it gets a duplicate and dir stays usable
        // for unlinkat and openat.
        DIR *d = fdopendir(dup(dir));
        std::string sub;
        std::vector<std::string> files;
        while (d) {
            struct dirent *e = readdir(d);
            if (!e)
                break;
            std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            // One name is enough, as deep_folder puts a single folder in each level.
            if (e->d_type == DT_DIR)
                sub = n;
            else
                files.push_back(n);
        }
        if (d)
            closedir(d);
        // Files are deleted after the listing is finished, so the directory doesn't change while
        // it is being read.
        for (const std::string &f : files)
            unlinkat(dir, f.c_str(), 0);
        if (sub.empty())
            break;
        names.push_back(sub);
        dir = openat(dir, sub.c_str(), O_RDONLY | O_DIRECTORY);
    }
    // names[i] lies inside the folder open as fds[i], and fds has one entry more than names. For
    // base/a/b, b is removed through the descriptor of a, then a through that of base. The base
    // folder itself is left to the caller.
    for (size_t i = names.size(); i-- > 0;)
        unlinkat(fds[i], names[i].c_str(), AT_REMOVEDIR);
    for (int f : fds)
        close(f);
}

TEST_F(EnvironTest, FoundPathsUpToPathMaxAndNoMore)
{
    // Bytes allocated beyond PATH_MAX and filled with '#', so that an overrun shows up as a
    // changed byte.
    constexpr size_t guard = 64;
    struct {
        size_t pathLength;  // of the file found, without its zero
        bool opens;
    } cases[] = {{PATH_MAX - 1, true}, {PATH_MAX, false}, {PATH_MAX + 300, false}};
    for (const auto &c : cases) {
        std::string base = dir_.mkdir("deep");
        int fd = -1;
        std::string folder = deep_folder(base, c.pathLength - 2, &fd);  // "/n" follows
        ASSERT_GE(fd, 0);
        // Created relative to the folder's descriptor, because in the longer cases the full path
        // would be refused by the system.
        int file = openat(fd, "n", O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(write(file, "deep", 4), 4);
        close(file);
        close(fd);
        // Guards the test itself: if the folder came out a character short or long, the cases
        // around the limit would check the wrong lengths.
        ASSERT_EQ(folder.size() + 2, c.pathLength);
        VUsetSearchPath(folder.c_str());

        // The caller's buffer is PATH_MAX bytes; what lies after it stays.
        char *found = static_cast<char *>(VUmalloc(PATH_MAX + guard));
        std::memset(found, '#', PATH_MAX + guard);
        FILE *f = VIattempt_open("n", found);
        EXPECT_EQ(f != nullptr, c.opens) << c.pathLength;
        if (f) {
            std::fclose(f);
            EXPECT_EQ(std::string(found), folder + "/n");
        } else {
            // A failed open must leave the buffer as it was, with not even a partial path in it.
            EXPECT_EQ(found[0], '#');
        }
        char *same = VIexpandfilename("n", found);
        EXPECT_EQ(same != nullptr, c.opens);
        f = VIattempt_open_with_mode("n", found, "r");
        EXPECT_EQ(f != nullptr, c.opens);
        if (f)
            std::fclose(f);
        for (size_t i = PATH_MAX; i < PATH_MAX + guard; i++)
            ASSERT_EQ(found[i], '#') << c.pathLength;
        VUfree(found);
        // Each case builds "deep" afresh, so the path is cleared and the tree removed before the
        // next length is set up.
        VUsetSearchPath(nullptr);
        remove_deep(base);
        rmdir(base.c_str());
    }
}

// expand_env takes texts of up to 1023 characters and writes at most 1024
// bytes; anything longer is reported and left as it was.
TEST_F(EnvironTest, ExpandEnvBoundedBy1024Bytes)
{
    VEdisplayFunction old = VEdspfunset(capture_display);
    // The two angle brackets around the reference bring this to 1023 characters, 1024 bytes with
    // the zero, which just fits. The next value is one character longer and its expansion would
    // need 1025 bytes.
    std::string fits(1023 - 2, 'v');
    std::string over(1024 - 2, 'v');
    ScopedEnv a("QNTEST_FITS", fits.c_str());
    ScopedEnv b("QNTEST_OVER", over.c_str());
    struct {
        std::string in;
        int result;
        std::string out;
        // Separates the two kinds of failure: a text that is too long produces a message, while an
        // unmatched percent sign returns 0 silently.
        bool reported;
    } cases[] = {
        {std::string(1023, 'x'), 1, std::string(1023, 'x'), false},
        {std::string(1024, 'x'), 0, std::string(1024, 'x'), true},
        {"<%QNTEST_FITS%>", 1, "<" + fits + ">", false},        // 1023 after expansion
        {"<%QNTEST_OVER%>", 0, "<%QNTEST_OVER%>", true},         // 1024 after expansion
        {"%QNTEST_OVER%%QNTEST_OVER%", 0, "%QNTEST_OVER%%QNTEST_OVER%", true},
        {"open%QNTEST_FITS", 0, "open%QNTEST_FITS", false},
    };
    for (const auto &c : cases) {
        g_shown.clear();
        // Exactly as many bytes as the larger of the text and the bound, so
        // that a write past the bound runs off the block.
        size_t size = std::max<size_t>(c.in.size() + 1, 1024);
        char *text = static_cast<char *>(VUmalloc(size));
        std::memcpy(text, c.in.c_str(), c.in.size() + 1);
        // Only the first 40 characters go into the failure output, as the inputs can be over a
        // thousand long.
        EXPECT_EQ(expand_env(text), c.result) << c.in.substr(0, 40);
        EXPECT_EQ(std::string(text), c.out) << c.in.substr(0, 40);
        EXPECT_EQ(!g_shown.empty(), c.reported) << c.in.substr(0, 40);
        if (c.reported) {
            EXPECT_NE(g_shown.find("expand_env"), std::string::npos) << g_shown;
        }
        VUfree(text);
    }
    VEdspfunset(old);
}

}  // namespace
