// File finding over directory lists, stripping of folder names, commands
// resolved along the search path, and the signal guard.
#include "qn_environ.h"
#include "qn_files.h"
#include "core/files_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using qntest::read_all;
using qntest::ScopedCwd;
using qntest::ScopedEnv;
using qntest::ScratchDir;

namespace {

std::vector<std::string> entries(VUsl list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < VUslLength(list); i++)
        out.emplace_back(VUslList(list)[i]);
    return out;
}

// Runs VIfind_files and returns the matches it added.
std::vector<std::string> find_matches(const std::string &pattern, const std::vector<std::string> &dirs, int32_t *count,
                              bool noList = false)
{
    VUsl list = VUslCreate(0);
    for (const std::string &d : dirs)
        VUslAddString(list, d.c_str());
    VUsl out = VUslCreate(0);
    *count = VIfind_files(pattern.c_str(), noList ? nullptr : list, out);
    std::vector<std::string> got = entries(out);
    VUslDestroy(out);
    VUslDestroy(list);
    return got;
}

class FindFileTest : public testing::Test {
protected:
    FindFileTest() : cwd_(dir_.mkdir("cwd"))
    {
        dir_.write("d1/readme.txt", "");
        dir_.write("d2/b.dat", "");
        dir_.write("d2/a.dat", "");
        dir_.write("d2/c.txt", "");
        dir_.write("d3/z.dat", "");
        dir_.write("sub/one.txt", "");
        dir_.write("sub/two.txt", "");
        dir_.write("sub/noext", "");
        dir_.write("sub/[x].txt", "");
        dir_.mkdir("sub/folder.txt");
    }
    ~FindFileTest() override { VUsetSearchPath(nullptr); }
    ScratchDir dir_;
    ScopedCwd cwd_;
};

TEST_F(FindFileTest, FirstDirectoryWithMatchesGivesBareNames)
{
    int32_t n = 0;
    auto got = find_matches("*.dat", {".", dir_ / "d1", dir_ / "d2", dir_ / "d3"}, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(got, (std::vector<std::string>{"a.dat", "b.dat"}));
    // A directory given with its trailing separator.
    got = find_matches("z.dat", {dir_ / "d1/", dir_ / "d3/"}, &n);
    EXPECT_EQ(got, std::vector<std::string>{"z.dat"});
    got = find_matches("*.none", {".", dir_ / "d1"}, &n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(got.empty());
}

TEST_F(FindFileTest, DirectPatternsKeepTheirFolder)
{
    int32_t n = 0;
    std::string sub = dir_ / "sub";
    auto got = find_matches(sub + "/t*.txt", {dir_ / "d1"}, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(got, std::vector<std::string>{sub + "/two.txt"});
    // "*.*" matches every name, as it does on Windows; '[' stands for itself.
    got = find_matches(sub + "/*.*", {}, &n);
    EXPECT_EQ(got, (std::vector<std::string>{sub + "/.", sub + "/..", sub + "/[x].txt", sub + "/folder.txt",
                                             sub + "/noext", sub + "/one.txt", sub + "/two.txt"}));
    got = find_matches(sub + "/[x].txt", {}, &n);
    EXPECT_EQ(got, std::vector<std::string>{sub + "/[x].txt"});

    ScopedCwd here(dir_.path());
    got = find_matches("./sub/o??.txt", {dir_ / "d1"}, &n);
    EXPECT_EQ(got, std::vector<std::string>{"./sub/one.txt"});
    // No directory list: the pattern is taken where it stands.
    got = find_matches("sub/one.txt", {}, &n, true);
    EXPECT_EQ(got, std::vector<std::string>{"sub/one.txt"});
    // A trailing separator names the folder itself.
    got = find_matches(sub + "/folder.txt/", {}, &n);
    EXPECT_EQ(got, std::vector<std::string>{sub + "/folder.txt"});
    // A name written on Windows with a drive letter finds nothing here.
    got = find_matches("c:\\data\\*.dat", {dir_ / "d2"}, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(FindFileTest, RootsAndExpansion)
{
    int32_t n = 0;
    EXPECT_EQ(find_matches("/", {}, &n), std::vector<std::string>{"/"});
    EXPECT_EQ(n, 1);
    find_matches("c:\\", {}, &n);
    EXPECT_EQ(n, 0);

    ScopedEnv var("QNTEST_FIND", dir_.path().c_str());
    auto got = find_matches("%QNTEST_FIND%/d3/*.dat", {}, &n);
    EXPECT_EQ(got, std::vector<std::string>{dir_ / "d3/z.dat"});
    got = find_matches("*.dat", {"%QNTEST_FIND%/d3"}, &n);
    EXPECT_EQ(got, std::vector<std::string>{"z.dat"});
    VUsl out = VUslCreate(0);
    EXPECT_EQ(VIfind_files(nullptr, nullptr, out), 0);
    VUslDestroy(out);
}

TEST_F(FindFileTest, StripDirname)
{
    VUsetSearchPath((dir_ / "d1").c_str());
    const char *plain = "readme.txt";
    EXPECT_EQ(VUstripDirname(plain), plain);
    std::string withDir = "/elsewhere/readme.txt";
    EXPECT_EQ(VUstripDirname(withDir.c_str()), withDir.c_str() + 11);
    std::string windows = "c:\\old\\readme.txt";
    EXPECT_STREQ(VUstripDirname(windows.c_str()), "readme.txt");
    std::string nowhere = "/elsewhere/missing.txt";
    EXPECT_EQ(VUstripDirname(nowhere.c_str()), nowhere.c_str());
    std::string folder = "/elsewhere/";
    EXPECT_EQ(VUstripDirname(folder.c_str()), folder.c_str());
    EXPECT_EQ(VUstripDirname(nullptr), nullptr);
}

// Writes an executable script that records its program path and
// arguments into out.
std::string make_recorder(const ScratchDir &dir, const std::string &folder, const std::string &out)
{
    std::string path = dir.write(folder + "/recorder",
                                 "#!/bin/sh\nprintf '%s' \"$0 $*\" > '" + out + ".tmp'\nmv '" + out + ".tmp' '" +
                                     out + "'\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::string wait_for(const std::string &file)
{
    // The command runs on its own; give it a generous bound to appear.
    for (int i = 0; i < 2000 && !std::filesystem::exists(file); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FindFileTest, SystemStartsTheProgramFoundOnTheSearchPath)
{
    // A folder name that a shell would act on unless the path is quoted.
    std::string folder = "bin $(touch INJECTED) 'q";
    std::string out = dir_ / "system.out";
    std::string prog = make_recorder(dir_, folder, out);
    VUsetSearchPath((dir_ / folder).c_str());
    EXPECT_EQ(VIsystem("recorder  one 'two words'"), 1);
    EXPECT_EQ(wait_for(out), prog + " one two words");
    EXPECT_FALSE(std::filesystem::exists("INJECTED"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "INJECTED"));

    // A word found nowhere is kept as given (here the shell finds it).
    std::string out2 = dir_ / "system2.out";
    EXPECT_EQ(VIsystem(("sh -c \"echo ok > '" + out2 + ".tmp'; mv '" + out2 + ".tmp' '" + out2 + "'\"").c_str()), 1);
    EXPECT_EQ(wait_for(out2), "ok\n");
    EXPECT_EQ(VIsystem(nullptr), 0);
}

TEST_F(FindFileTest, PopenRunsOnlyProgramsItFinds)
{
    std::string folder = "pipe bin;x";
    std::string prog = dir_.write(folder + "/lister", "#!/bin/sh\necho \"$0|$1|$2\"\n");
    chmod(prog.c_str(), 0755);
    std::string dirText = dir_ / folder;
    const char *one[] = {dirText.c_str()};
    VUsetSearchPath2(1, one);
    FILE *p = VIpopen("lister a b", "r");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(p), prog + "|a|b\n");
    pclose(p);
    p = VIpopen("lister", "rb");
    ASSERT_NE(p, nullptr);
    pclose(p);
    EXPECT_EQ(VIpopen("lister", "x"), nullptr);
    EXPECT_EQ(VIpopen("no-such-program a", "r"), nullptr);
    EXPECT_EQ(VIpopen(nullptr, "r"), nullptr);

    // Found as given in the current directory: run from there, not looked
    // up along PATH by the shell.
    std::string local = dir_.write("cwd/localprog", "#!/bin/sh\necho local\n");
    chmod(local.c_str(), 0755);
    p = VIpopen("localprog", "r");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(p), "local\n");
    pclose(p);
}

int32_t g_signals[] = {SIGUSR1, SIGUSR2};
char g_usr1[] = "SIGUSR1", g_usr2[] = "SIGUSR2";
char *g_names[] = {g_usr1, g_usr2};
void host_handler(int) {}

// Raises signal under the guard; returns the position the guarded caller
// learns, or -1 when the call returned without a signal.
int guarded_raise(int signal)
{
    volatile int position = -1;
    int jump = sigsetjmp(VI_jmpenv, 1);
    if (jump == 0) {
        VIsetsignal_handler();
        if (signal)
            raise(signal);
    } else {
        position = VI_SIGNAL_POSITION(jump);
    }
    VIunsetsignal_handler();
    return position;
}

TEST(SignalGuard, TellsEveryPositionApartFromNoSignal)
{
    struct sigaction host {}, now {};
    host.sa_handler = host_handler;
    sigemptyset(&host.sa_mask);
    struct sigaction saved1 {}, saved2 {};
    sigaction(SIGUSR1, &host, &saved1);
    sigaction(SIGUSR2, nullptr, &saved2);

    VI_signals = g_signals;
    VI_sigstrs = g_names;
    VI_numsigs = 2;
    EXPECT_EQ(guarded_raise(SIGUSR1), 0);
    EXPECT_STREQ(VI_sigstrs[0], "SIGUSR1");
    EXPECT_EQ(guarded_raise(SIGUSR2), 1);
    EXPECT_EQ(guarded_raise(0), -1);
    EXPECT_EQ(guarded_raise(SIGUSR1), 0);  // the mask was restored by the jump

    // The host's own handler is back after the guard.
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_EQ(now.sa_handler, host_handler);
    VI_signals = nullptr;
    VI_sigstrs = nullptr;
    VI_numsigs = 0;
    sigaction(SIGUSR1, &saved1, nullptr);
    sigaction(SIGUSR2, &saved2, nullptr);
    VIffcleanup();
}

}  // namespace
