// Start-up and shutdown: nesting, the configuration read once, the key
// sets handed to the event requests, the pool sizes, the search path, the
// run type, the display-format table and the order of the releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/files_fixture.h"
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_init.h"
#include "qn_memory.h"
#include "qn_tablefile.h"
#include "qnkit/runtime/runtime_internal.h"

namespace {

// One log shared by the key hook, the cleanup hooks and the error formatter, so a comparison with
// it checks the order of calls as well as their content.
std::vector<std::string> calls;

void put_keys(int32_t type, const char *keys)
{
    calls.push_back("keys " + std::to_string(type) + (keys ? " " + std::string(keys) : " null"));
}

// The macro turns the name into the logged text, so each hook records its own name and the
// expected lists below must spell it the same way.
#define CLEANUP_HOOK(name) \
    void name() { calls.push_back(#name); }
CLEANUP_HOOK(pmcache)
CLEANUP_HOOK(view)
CLEANUP_HOOK(fdseval)
CLEANUP_HOOK(fcn)
CLEANUP_HOOK(dy)
CLEANUP_HOOK(pm)
CLEANUP_HOOK(repair)

std::string search_path()
{
    // A null path becomes "", since a std::string must not be built from a null pointer.
    const char *text = nullptr;
    VUgetSearchPath(&text);
    return text ? text : "";
}

class InitTest : public ::testing::Test {
protected:
    InitTest()
        : config_("QNCONFIG", "0"), path_("QNPATH", nullptr), ln_("QNLNINITIALHEAPSIZE", nullptr),
          pt_("QNPTINITIALHEAPSIZE", nullptr), select_("QNSELECT_KEYS", nullptr),
          done_("QNDONE_KEYS", nullptr), cancel_("QNCANCEL_KEYS", nullptr),
          toggle_("QNTOGGLE_POLLING_KEYS", nullptr), cwd_(dir_.path())
    {
    }
    void SetUp() override
    {
        // Start-ups nest, and a nested one reads no configuration, so a count left over from
        // before would make the test see old settings.
        ASSERT_EQ(ti_nesting(), 0);
        calls.clear();
        // Filled by position: the cleanup hooks share one signature, so two of them swapped here
        // would still compile and show only in the logged order.
        TI_hooks = TIhooks{put_keys, pmcache, view, fdseval, fcn, dy, pm, repair};
    }
    void TearDown() override
    {
        // Tests may end with start-ups outstanding, so the count is brought down to 0 while the
        // hooks are still in place.
        while (ti_nesting() > 0)
            TTerminate();
        TI_hooks = TIhooks{};
    }
    // A configuration file for QNCONFIG.
    std::string config(const std::string &text) { return dir_.write("test.cfg", text); }

    // Members are built in this order, not that of the initializer list. dir_ must stay first
    // because cwd_ takes its path.
    qntest::ScratchDir dir_;
    qntest::ScopedEnv config_, path_, ln_, pt_, select_, done_, cancel_, toggle_;
    qntest::ScopedCwd cwd_;
};

TEST_F(InitTest, TerminateWithoutInitDoesNothing)
{
    // At a count of 0 the call still returns 1, runs no hook and does not take the count below 0.
    EXPECT_EQ(TTerminate(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ti_nesting(), 0);
}

TEST_F(InitTest, ConfigurationGivesSearchPathAndPoolSizes)
{
    std::string file = config("QNPATH \"/opt/a;/opt/b\"\nQNLNINITIALHEAPSIZE 7\nQNPTINITIALHEAPSIZE 33\n");
    qntest::ScopedEnv use("QNCONFIG", file.c_str());
    // Set to -1 so that the values checked below must come from TInit. The file has no entry for
    // reInitialHeapSize, which gets 100 all the same.
    lnInitialHeapSize = ptInitialHeapSize = reInitialHeapSize = -1;
    EXPECT_EQ(TInit(nullptr, nullptr), 1);
    // The path comes back with a ';' after its last directory too.
    EXPECT_EQ(search_path(), "/opt/a;/opt/b;");
    EXPECT_EQ(lnInitialHeapSize, 7);
    EXPECT_EQ(ptInitialHeapSize, 33);
    EXPECT_EQ(reInitialHeapSize, 100);
    EXPECT_EQ(loInitialHeapSize, 5);
    EXPECT_EQ(M_runtype, 3);

    // A nested start-up reads nothing: a changed file changes nothing.
    config("QNPATH /elsewhere\nQNLNINITIALHEAPSIZE 9\n");
    // The first start-up set 3. The 1 put here would be overwritten if the nested call set the run
    // type again.
    M_runtype = 1;
    EXPECT_EQ(TInit(nullptr, nullptr), 1);
    EXPECT_EQ(search_path(), "/opt/a;/opt/b;");
    EXPECT_EQ(lnInitialHeapSize, 7);
    EXPECT_EQ(M_runtype, 1);
    EXPECT_EQ(ti_nesting(), 2);

    // The first shutdown only lowers the count; the second releases.
    EXPECT_EQ(TTerminate(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(VUconfigOut[11], nullptr);
    EXPECT_EQ(TTerminate(), 1);
    EXPECT_EQ(ti_nesting(), 0);
    EXPECT_EQ(VUconfigOut[11], nullptr);
    EXPECT_EQ(search_path(), "");
    EXPECT_FALSE(calls.empty());
}

TEST_F(InitTest, SearchPathSources)
{
    std::string file = config("QNPATH /from/config\n");
    struct Case { const char *what; const char *config; const char *argument; std::string expect; };
    Case cases[] = {
        {"argument first", file.c_str(), "/arg/one;/arg/two", "/arg/one;/arg/two;"},
        {"then QNPATH", file.c_str(), nullptr, "/from/config;"},
        {"else empty", "0", nullptr, ""},
    };
    for (const Case &c : cases) {
        qntest::ScopedEnv use("QNCONFIG", c.config);
        ASSERT_EQ(TInit(c.argument, nullptr), 1) << c.what;
        EXPECT_EQ(search_path(), c.expect) << c.what;
        // Each case needs the count back at 0, or the next TInit would be nested and keep the
        // previous case's path.
        TTerminate();
    }
}

TEST_F(InitTest, KeySetsInTheirOrder)
{
    // The file lists cancel, select, toggle, done, but the calls come as types 0, 2, 1, 8, so the
    // order is that of the start-up and not of the file. "a<LEFT>" arrives as 'a' and byte 1,
    // <RIGHT> as byte 3, and the backslash and t in the file as one tab.
    std::string file = config("QNCANCEL_KEYS \"x\\ty\"\nQNSELECT_KEYS \"a<LEFT>\"\n"
                              "QNTOGGLE_POLLING_KEYS p\nQNDONE_KEYS \"<RIGHT>d\"\n");
    qntest::ScopedEnv use("QNCONFIG", file.c_str());
    ASSERT_EQ(TInit(nullptr, nullptr), 1);
    std::vector<std::string> expect = {"keys 0 a\001", "keys 2 \003d", "keys 1 x\ty", "keys 8 p"};
    EXPECT_EQ(calls, expect);
    calls.clear();
    TTerminate();
    // The release passes null for types 3 and 4 as well, which got no keys at start-up. All key
    // sets go before the first cleanup hook runs.
    std::vector<std::string> released = {
        "keys 0 null", "keys 2 null", "keys 3 null", "keys 1 null", "keys 4 null", "keys 8 null",
        "pmcache", "view", "fdseval", "fcn", "dy", "pm", "repair"};
    EXPECT_EQ(calls, released);
}

TEST_F(InitTest, NoKeySetsNoCalls)
{
    ASSERT_EQ(TInit(nullptr, nullptr), 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(InitTest, WithoutHooksStartAndStopStillWork)
{
    // Undoes the hooks from SetUp. The file still names a key set, so the start-up has keys to
    // hand over and no hook to take them.
    TI_hooks = TIhooks{};
    std::string file = config("QNSELECT_KEYS abc\n");
    qntest::ScopedEnv use("QNCONFIG", file.c_str());
    EXPECT_EQ(TInit(nullptr, nullptr), 1);
    EXPECT_EQ(TTerminate(), 1);
    EXPECT_TRUE(calls.empty());
}

// Writes an error as "severity/code message [routine]" into the same log, with null texts shown as
// empty.
int32_t capture(int severity, int code, const char *message, const char *routine)
{
    calls.push_back(std::to_string(severity) + "/" + std::to_string(code) + " " +
                    (message ? message : "") + " [" + (routine ? routine : "") + "]");
    return 0;
}

TEST_F(InitTest, MissingDisplayFormatTableIsOnlyAWarning)
{
    // An installation without the shipped table.
    qntest::ScopedEnv home("QNHOME", dir_.path().c_str());
    VEformatFunction old = VEformfunset(capture);
    EXPECT_EQ(TInit(nullptr, nullptr), 1);
    // Put back before the checks, so that later errors do not reach capture.
    VEformfunset(old);
    // The warning is the sole entry: no key set is configured, and the start-up still counts, with
    // nesting 1 and no table.
    EXPECT_EQ(calls, std::vector<std::string>{"1/18 dispforms.stb [Mloaddisptab]"});
    EXPECT_EQ(Mgetdisptab(), nullptr);
    EXPECT_EQ(ti_nesting(), 1);
}

TEST_F(InitTest, DisplayFormatTableIsLoadedAndReleased)
{
    // Passed below by its bare name, which relies on the scratch directory being the current one.
    dir_.write("forms.stb", "plot MCplot\n");
    EXPECT_EQ(TInit(nullptr, "forms.stb"), 1);
    TTerminate();
    EXPECT_EQ(Mgetdisptab(), nullptr);
    // Up again after a release.
    EXPECT_EQ(TInit(nullptr, "forms.stb"), 1);
    // The count went 1, 0, 1. This last start-up is left for TearDown to end.
    EXPECT_EQ(ti_nesting(), 1);
}

TEST_F(InitTest, InstallationDirectoryIsExported)
{
    qntest::ScopedEnv home("QNHOME", dir_.path().c_str());
    ASSERT_EQ(TInit(nullptr, nullptr), 1);
    // Must stop the test on null, because the next line builds a std::string from the same
    // pointer.
    ASSERT_NE(getenv("QNHOME"), nullptr);
    EXPECT_EQ(std::string(getenv("QNHOME")), dir_.path());
}

}  // namespace
