// Configuration keys: the key table, value conversion by type, the line
// syntax of configuration files and the order in which files are searched.
#include "qn_config.h"
#include "qn_environ.h"
#include "core/files_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

using qntest::ScopedCwd;
using qntest::ScopedEnv;
using qntest::ScratchDir;

namespace {

// Indexes into VUconfigSpec and, equally, into the value array. If a key moves in the table, these
// numbers and the bare ones used in the tests below must move with it.
constexpr int kPath = 11, kModal = 31, kGrid = 97, kScreenVp = 102, kDeltaBuf = 100;

// Every test reads into its own value array, in a scratch folder that
// stands for the current directory, the home folder and the installation.
class ConfigTest : public testing::Test {
protected:
    // HOME and QNHOME point into the scratch folder and the other variables are unset, because a
    // value in the environment wins over a file and one from the machine would change the results.
    ConfigTest()
        : cwd_(dir_.path()), home_("HOME", dir_.mkdir("home").c_str()), homepath_("HOMEPATH", nullptr),
          qnhome_("QNHOME", dir_.mkdir("inst").c_str()), qnconfig_("QNCONFIG", nullptr),
          qnpath_("QNPATH", nullptr), grid_("QNGRID_SPACING", nullptr), vp_("QNSCREENVP", nullptr),
          modal_("QNMODAL", nullptr)
    {
        // The hook is shared by the whole process, so one left behind by another test would answer
        // here as well.
        VUSetgetenvhook(nullptr);
        // The array has no initial value, and reads keep slots that are already filled, so it must
        // be cleared before the first read.
        VUconfigInit(VU_CONFIG_SLOTS, values_);
    }
    // Also runs after tests that have already called VUconfigTerm themselves; that call leaves the
    // slots null, so a second one finds nothing to release.
    ~ConfigTest() override { VUconfigTerm(VU_CONFIG_SLOTS, values_); }

    // With a null path the usual places are searched. The result is 1 when a file was read or
    // files are switched off, and 0 when the search finds none.
    int32_t get(const char *path = nullptr) { return VUconfigGet(path, VU_CONFIG_KEYS, VUconfigSpec, values_); }
    const char *text(int k) const { return static_cast<const char *>(values_[k]); }
    // A slot is an untyped pointer that stays null while its key is unset. This reader and flag()
    // follow it without a check, so the key must be set and of the right type; text() merely
    // passes the null on.
    int32_t integer(int k) const { return *static_cast<const int32_t *>(values_[k]); }
    int flag(int k) const { return *static_cast<const unsigned char *>(values_[k]); }

    // Members are destroyed in reverse order, so the environment and the current directory are
    // restored before the scratch folder is deleted. Keep dir_ first: the others take their paths
    // from it.
    ScratchDir dir_;
    ScopedCwd cwd_;
    ScopedEnv home_, homepath_, qnhome_, qnconfig_, qnpath_, grid_, vp_, modal_;
    void *values_[VU_CONFIG_SLOTS];
};

TEST(ConfigKeys, TableHasEveryKeyOnceAtItsIndex)
{
    VUconfigDataInit();
    // The set drops duplicates, so a size of 119 shows that the names are all different. The row
    // after them has a null name and ends the table.
    std::set<std::string> names;
    for (int k = 0; k < VU_CONFIG_KEYS; k++) {
        ASSERT_NE(VUconfigSpec[k].name, nullptr) << "key " << k;
        names.insert(VUconfigSpec[k].name);
    }
    EXPECT_EQ(names.size(), 119u);
    EXPECT_EQ(VUconfigSpec[119].name, nullptr);
    struct {
        int index;
        const char *name;
        // As the tests below read them, 1 is text, 4 an integer, 5 a float, 6 a double, 7 a point
        // and 8 a rectangle.
        int type;
    } probes[] = {{0, "QNACT", 1},          {11, "QNPATH", 1},        {22, "QNTEXT_DIRECTION", 1},
                  {33, "QNRELEASEDATA", 2}, {35, "QNPRESERVERGB", 2}, {58, "QNHORIZONTAL_LEGEND", 2},
                  {59, "QNACINITIALHEAPSIZE", 3}, {93, "QNXFINITIALHEAPSIZE", 3}, {100, "QNDELTABUF", 4},
                  {101, "QNDELTASTR", 4},   {102, "QNSCREENVP", 8},   {103, "QNWORLDVP", 8},
                  {104, "QNROOTVIEW", 1},   {112, "QNUPDATE_RATE", 3}, {116, "QNSQLUSERNAME", 1},
                  {117, "QNSQLBUFSIZE", 3}, {118, "QNFDS_CATCH_SIGNAL", 2}};
    for (const auto &p : probes) {
        EXPECT_STREQ(VUconfigSpec[p.index].name, p.name);
        EXPECT_EQ(VUconfigSpec[p.index].type, p.type) << p.name;
    }
}

TEST(ConfigKeys, NullArraysAreRefused)
{
    EXPECT_EQ(VUconfigInit(3, nullptr), 0);
    EXPECT_EQ(VUconfigTerm(3, nullptr), 0);
    void *values[2] = {};
    EXPECT_EQ(VUconfigGet("0", 2, nullptr, values), 0);
    EXPECT_EQ(VUconfigGet("0", 2, VUconfigSpec, nullptr), 0);
}

TEST_F(ConfigTest, ConfigZeroSwitchesFilesOffButKeepsTheEnvironment)
{
    // This file lies where the search would find it. The null slot of kModal below shows that it
    // was not read.
    dir_.write("qnconfig.dat", "QNMODAL no\n");
    ScopedEnv off("QNCONFIG", "0");
    ScopedEnv path("QNPATH", "p1;p2");
    EXPECT_EQ(get(), 1);
    EXPECT_STREQ(text(kPath), "p1;p2");
    EXPECT_EQ(values_[kModal], nullptr);
    EXPECT_EQ(get("0"), 1);
}

TEST_F(ConfigTest, EmptyEnvironmentTextGivesTrueAndZero)
{
    // A variable that is set but empty differs from an unset one: it fills the slot, with 1 for a
    // boolean and 0 for an integer, where an unset one leaves it null.
    ScopedEnv off("QNCONFIG", "0");
    ScopedEnv modal("QNMODAL", "");
    ScopedEnv grid("QNGRID_SPACING", "");
    get();
    EXPECT_EQ(flag(kModal), 1);
    EXPECT_EQ(integer(kGrid), 0);
}

TEST_F(ConfigTest, FirstLineWinsAndTheEnvironmentWinsOverTheFile)
{
    std::string file = dir_.write("c.dat", "QNPATH a;b\nQNPATH c\nQNGRID_SPACING 7\n");
    EXPECT_EQ(get(file.c_str()), 1);
    EXPECT_STREQ(text(kPath), "a;b");
    // Empties the slots; otherwise the "a;b" of the first read would stay and the environment
    // could not show that it wins.
    VUconfigTerm(VU_CONFIG_SLOTS, values_);

    ScopedEnv path("QNPATH", "env");
    get(file.c_str());
    EXPECT_STREQ(text(kPath), "env");
    EXPECT_EQ(integer(kGrid), 7);
    // A second read into the same array changes nothing already set.
    std::string other = dir_.write("d.dat", "QNGRID_SPACING 9\n");
    get(other.c_str());
    EXPECT_EQ(integer(kGrid), 7);
}

TEST_F(ConfigTest, IntegerRule)
{
    // The prefix picks the base: 0x is 16, a leading 0 is 8, otherwise 10. Letters a to f count as
    // digits 10 to 15 in every base, so "12a" is 12 * 10 + 10 = 130, "abc" is 10 * 100 + 11 * 10 +
    // 12 = 1122 and "09" is 0 * 8 + 9 = 9. Other leading letters are passed over ("zz7" is 7), a
    // dot ends the number, and 4294967297, which is 2^32 + 1, wraps to 1.
    struct {
        const char *text;
        int32_t value;
    } cases[] = {{"0x1F", 31},  {"0X1f", 31}, {"010", 8},       {"-12", -12},  {"09", 9},   {"12a", 130},
                 {"  42", 42},  {"zz7", 7},   {"abc", 1122},    {"0", 0},      {"-0x10", -16},
                 {"12.9", 12},  {"", 0},      {"4294967297", 1}};
    ScopedEnv off("QNCONFIG", "0");
    for (const auto &c : cases) {
        ScopedEnv grid("QNGRID_SPACING", c.text);
        get();
        EXPECT_EQ(integer(kGrid), c.value) << '"' << c.text << '"';
        // Without this the next round would keep the value of the round before.
        VUconfigTerm(VU_CONFIG_SLOTS, values_);
    }
}

TEST_F(ConfigTest, RectangleIsClampedInTheOrderRead)
{
    // Numbers are held within -32768 to 32767, so 40000 becomes 32767 and -40000 becomes -32768.
    // Numbers missing at the end read as 0. The corners are not sorted: the second rectangle stays
    // -32768, 5, 0, 0.
    std::string file = dir_.write("c.dat", "QNSCREENVP \"0 0 40000 100\"\nQNWORLDVP \"-40000 5\"\n");
    get(file.c_str());
    const double *r = static_cast<const double *>(values_[kScreenVp]);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 32767);
    EXPECT_EQ(r[3], 100);
    const double *w = static_cast<const double *>(values_[103]);
    EXPECT_EQ(w[0], -32768);
    EXPECT_EQ(w[1], 5);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[3], 0);
}

TEST_F(ConfigTest, BooleanText)
{
    // In this list only the texts that begin with n, N or 0 are false; "off" and "false" count as
    // true.
    struct {
        const char *text;
        int value;
    } cases[] = {{"no", 0}, {"No", 0}, {"0", 0}, {"n", 0}, {"yes", 1}, {"off", 1}, {"false", 1}, {"1", 1}};
    ScopedEnv off("QNCONFIG", "0");
    for (const auto &c : cases) {
        ScopedEnv modal("QNMODAL", c.text);
        get();
        EXPECT_EQ(flag(kModal), c.value) << c.text;
        VUconfigTerm(VU_CONFIG_SLOTS, values_);
    }
}

TEST_F(ConfigTest, LineSyntax)
{
    // A # or ! starts a comment, at the start of a line or right after a value, but not inside
    // quotes. Equal signs and blanks between key and value are skipped, a blank or tab ends an
    // unquoted value, and what follows a closing quote is dropped. An unclosed quote runs to the
    // end of the line.
    std::string file = dir_.write("c.dat",
                                  "# QNACT commented\n"
                                  "   ! QNBMN commented too\n"
                                  "\tQNDEVICE==  dev1\n"
                                  "QNVIEW view.v#trailing comment\n"
                                  "QNLIST \"a b # c ! d\" ignored\n"
                                  "QNMODS \"\"\n"
                                  "QNMDEVICE =\n"
                                  "QNMSGDEVICE=msg\r\n"
                                  "QNPLOTQUEUE \"unterminated quote\n"
                                  "QNSUBRS plain!bang\n"
                                  "QNIHSTB = tab\tafter\n"
                                  "QNUNKNOWN 5\n"
                                  "qnpath lower\n");
    get(file.c_str());
    EXPECT_EQ(values_[0], nullptr);
    EXPECT_EQ(values_[1], nullptr);
    EXPECT_STREQ(text(5), "dev1");
    EXPECT_STREQ(text(17), "view.v");
    EXPECT_STREQ(text(7), "a b # c ! d");
    EXPECT_STREQ(text(9), "");
    // A key with nothing after it stays unset, unlike the quoted empty text just above, which is
    // stored as "".
    EXPECT_EQ(values_[8], nullptr);
    EXPECT_STREQ(text(10), "msg");
    EXPECT_STREQ(text(12), "unterminated quote");
    EXPECT_STREQ(text(15), "plain");
    EXPECT_STREQ(text(18), "tab");
    // Key names are case-sensitive: the qnpath line does not set QNPATH.
    EXPECT_EQ(values_[kPath], nullptr);
}

TEST_F(ConfigTest, LongLinesAreReadInPieces)
{
    std::string longValue(3000, 'x');
    std::string file = dir_.write("c.dat", "QNLIST " + longValue + "\nQNMODAL no\n");
    get(file.c_str());
    ASSERT_NE(values_[7], nullptr);
    // A line is read in pieces of at most 2047 characters, and "QNLIST " takes 7 of them, so 2040
    // are left for the value. The other 960 come as a piece of their own that names no key, and
    // the line after it is read as usual.
    EXPECT_EQ(std::strlen(text(7)), 2047u - 7u);
    EXPECT_EQ(flag(kModal), 0);
}

TEST_F(ConfigTest, TypesOutsideTheTable)
{
    // Floats and doubles have no key in the built-in table; points have
    // none either. An unknown type leaves its slot null.
    ScopedEnv f("QNTESTFLOAT", "2.5e1");
    ScopedEnv d("QNTESTDOUBLE", " -0.125");
    ScopedEnv p("QNTESTPOINT", "-5 99999");
    ScopedEnv u("QNTESTOTHER", "x");
    ScopedEnv off("QNCONFIG", "0");
    // Own table and own array, so the count passed is 4 and the array must be released by hand;
    // the fixture only supplies the clean environment here. The unknown type 9 does not make the
    // read fail.
    VUconfigKey specs[] = {{"QNTESTFLOAT", 5}, {"QNTESTDOUBLE", 6}, {"QNTESTPOINT", 7}, {"QNTESTOTHER", 9}};
    void *values[4] = {};
    EXPECT_EQ(VUconfigGet(nullptr, 4, specs, values), 1);
    EXPECT_FLOAT_EQ(*static_cast<float *>(values[0]), 25.0f);
    EXPECT_DOUBLE_EQ(*static_cast<double *>(values[1]), -0.125);
    EXPECT_EQ(static_cast<double *>(values[2])[0], -5);
    EXPECT_EQ(static_cast<double *>(values[2])[1], 32767);
    EXPECT_EQ(values[3], nullptr);
    VUconfigTerm(4, values);
    EXPECT_EQ(values[0], nullptr);
}

TEST_F(ConfigTest, FileSearchOrder)
{
    // Each candidate names itself through QNDELTABUF; removing the winner
    // lets the next one win.
    std::string home = dir_ / "home";
    std::string inst = dir_ / "inst";
    std::string named = dir_.write("named.dat", "QNDELTABUF 2\n");
    // Listed in the order of the search: the current folder, the home folder, then three names
    // under etc of the installation. The values count up from 3, so the number read tells which
    // file won.
    std::string candidates[] = {
        dir_.write("qnconfig.dat", "QNDELTABUF 3\n"),
        dir_.write("home/qnconfig.dat", "QNDELTABUF 4\n"),
        dir_.write("inst/etc/QNconfig.dat", "QNDELTABUF 5\n"),
        dir_.write("inst/etc/.QNconfig", "QNDELTABUF 6\n"),
        dir_.write("inst/etc/qnconfig.dat", "QNDELTABUF 7\n"),
    };
    std::string given = dir_.write("given.dat", "QNDELTABUF 1\n");

    ScopedEnv qnconfig("QNCONFIG", named.c_str());
    EXPECT_EQ(get(given.c_str()), 1);
    EXPECT_EQ(integer(kDeltaBuf), 1);
    VUconfigTerm(VU_CONFIG_SLOTS, values_);
    // A given path that does not exist is no error: the search goes on with the file named by
    // QNCONFIG.
    EXPECT_EQ(get((dir_ / "missing.dat").c_str()), 1);
    EXPECT_EQ(integer(kDeltaBuf), 2);
    // QNCONFIG keeps naming the deleted file for the rest of the test, so the rounds below also
    // show that a missing named file is passed over.
    std::filesystem::remove(named);
    int expected = 3;
    for (const std::string &c : candidates) {
        VUconfigTerm(VU_CONFIG_SLOTS, values_);
        EXPECT_EQ(get(), 1);
        // Fatal on purpose: integer() would follow a null pointer if no file had been read.
        ASSERT_NE(values_[kDeltaBuf], nullptr) << c;
        EXPECT_EQ(integer(kDeltaBuf), expected) << c;
        std::filesystem::remove(c);
        expected++;
    }
    VUconfigTerm(VU_CONFIG_SLOTS, values_);
    // given.dat still exists, but it is not one of the searched names, so nothing is found.
    EXPECT_EQ(get(), 0);
    EXPECT_EQ(values_[kDeltaBuf], nullptr);
}

TEST_F(ConfigTest, HomePathComesBeforeHome)
{
    dir_.write("hp/qnconfig.dat", "QNDELTABUF 11\n");
    dir_.write("home/qnconfig.dat", "QNDELTABUF 12\n");
    std::string hp = dir_ / "hp/";
    ScopedEnv homepath("HOMEPATH", hp.c_str());
    get();
    // Both files exist and set the same key, so 11 shows that the HOMEPATH folder was taken before
    // HOME.
    EXPECT_EQ(integer(kDeltaBuf), 11);
}

TEST_F(ConfigTest, EnvironmentHookAnswersFirst)
{
    // The hook is a plain function pointer, so the lambda cannot capture anything. The texts it
    // returns are literals, which outlive the call but must not be written to.
    VUSetgetenvhook([](const char *name) -> char * {
        if (std::strcmp(name, "QNCONFIG") == 0)
            return const_cast<char *>("0");
        if (std::strcmp(name, "QNPATH") == 0)
            return const_cast<char *>("hooked");
        return nullptr;
    });
    ScopedEnv path("QNPATH", "from-env");
    // The scratch folder holds no configuration file and a failed search gives 0, so the 1 shows
    // that the hook's "0" for QNCONFIG was used.
    EXPECT_EQ(get(), 1);
    VUSetgetenvhook(nullptr);
    EXPECT_STREQ(text(kPath), "hooked");
}

TEST(ConfigRegHome, QnHomeFirstThenTheFolderAboveTheProgram)
{
    {
        ScopedEnv home("QNHOME", "/some/where");
        char *h = nullptr;
        // Here 0 means success. The caller owns the returned text and releases it with free.
        EXPECT_EQ(VUgetRegHome(&h), 0);
        EXPECT_STREQ(h, "/some/where");
        std::free(h);
    }
    ScopedEnv home("QNHOME", nullptr);
    char *h = nullptr;
    ASSERT_EQ(VUgetRegHome(&h), 0);
    // The test program is linked statically with the core, so the loaded
    // object is the program itself.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    // Two steps up from the program file: a program /a/bin/t gives /a.
    EXPECT_EQ(std::string(h), exe.parent_path().parent_path().string());
    std::free(h);
}

}  // namespace
