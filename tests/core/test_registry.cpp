// Registries of named code with the empty user tables of the real qnnames:
// the built-in tables, their registration seams, lookups both ways and the
// run-time registry of function data sources.
#include "qn_config.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qnkit/core/core_internal.h"
#include "core/files_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qntest::ScopedFlag;

namespace {

int builder_a() { return 1; }
int builder_b() { return 2; }
int builder_c() { return 3; }

// Fake formatter words: each holds a builder address, as the exported VD
// and VN words do.
void *word_a = reinterpret_cast<void *>(&builder_a);
void *word_b = reinterpret_cast<void *>(&builder_b);

FcnDesc *fake_set[] = {nullptr};
FDS_DESC getter_some() { return reinterpret_cast<FDS_DESC>(fake_set); }
FDS_DESC getter_none() { return nullptr; }
intptr_t g_client;
FDS_DESC getter_cd(intptr_t client)
{
    g_client = client;
    return reinterpret_cast<FDS_DESC>(fake_set);
}
FDS_DESC getter_cd_none(intptr_t) { return nullptr; }


int32_t count_rows(const M_usrRow *rows)
{
    int32_t n = 0;
    while (rows[n].name)
        n++;
    return n;
}

TEST(RegistryTables, BuiltInTablesAreSortedAndCounted)
{
    struct {
        const M_usrRow *rows;
        int32_t count;
    } tables[] = {{M__usrGraphs, M__NumUsrGraphs}, {M__usrData, M__NumUsrData},
                  {M__usrFunctions, M__NumUsrFunctions}, {M__usrFcnDescs, M__NumUsrFcnDescs}};
    for (const auto &t : tables) {
        EXPECT_EQ(count_rows(t.rows), t.count);
        for (int32_t i = 1; i < t.count; i++)
            EXPECT_LT(VIstrcmp(t.rows[i - 1].name, t.rows[i].name), 0) << t.rows[i].name;
        for (int32_t i = 0; i < t.count; i++)
            EXPECT_EQ(t.rows[i].extra, 0);
    }
    // The 112 rows of the graph types and classes, and the altimeter, the
    // random art, the digital clock, the 2-D slider's own word, the empty
    // graph, the text graph and the four vertical strip charts of the
    // second file, which need rows to bind by name.
    EXPECT_EQ(M__NumUsrGraphs, 122);
    EXPECT_STREQ(M__usrGraphs[0].name, "VD3d");
    EXPECT_STREQ(M__usrGraphs[2].name, "VDalt12");
    EXPECT_STREQ(M__usrGraphs[83].name, "VDweb");
    EXPECT_STREQ(M__usrGraphs[84].name, "VNbutton");
    EXPECT_STREQ(M__usrGraphs[120].name, "VNwtoggle");
    EXPECT_STREQ(M__usrGraphs[121].name, "VNxy");
    EXPECT_EQ(M__NumRegFcnDescs, 32);
    // The qnnames of this build has no user rows.
    EXPECT_EQ(M_usrGraphs[0].name, nullptr);
    EXPECT_EQ(M_usrFcnDescs[0].name, nullptr);
}

TEST(RegistryGraphs, EveryBuiltInRowIsFoundOnceFilled)
{
    // One distinct word per row, so that the bisection must land on the
    // right row for each name.
    std::vector<void *> words(M__NumUsrGraphs);
    for (int32_t i = 0; i < M__NumUsrGraphs; i++) {
        words[i] = reinterpret_cast<void *>(static_cast<intptr_t>(0x1000 + 16 * i));
        ASSERT_EQ(VI_register_builtin_graph(M__usrGraphs[i].name, &words[i]), 1);
    }
    for (int32_t i = 0; i < M__NumUsrGraphs; i++) {
        const char *name = M__usrGraphs[i].name;
        void *builder = nullptr;
        EXPECT_EQ(VIgetExtGraph(name, &builder), 1) << name;
        EXPECT_EQ(builder, words[i]) << name;
        EXPECT_EQ(VIusrsubr(name, &builder), 1);
        EXPECT_EQ(builder, words[i]);
        EXPECT_STREQ(VIsubrname(words[i]), name);
    }
    for (int32_t i = 0; i < M__NumUsrGraphs; i++)
        VI_register_builtin_graph(M__usrGraphs[i].name, nullptr);
    EXPECT_EQ(VI_register_builtin_graph("VDnosuch", &word_a), 0);
    EXPECT_EQ(VI_register_builtin_graph(nullptr, &word_a), 0);
}

TEST(RegistryGraphs, FormatterWordContentIsTheBuilder)
{
    ASSERT_EQ(VI_register_builtin_graph("VDbar", &word_a), 1);
    void *f = nullptr;
    EXPECT_EQ(VIgetExtGraph("VDbar", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(&builder_a));
    EXPECT_STREQ(VIsubrname(f), "VDbar");
    // The word is read at each lookup: a new builder in it is found.
    word_a = reinterpret_cast<void *>(&builder_c);
    EXPECT_EQ(VIgetExtGraph("VDbar", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(&builder_c));
    word_a = reinterpret_cast<void *>(&builder_a);
    EXPECT_EQ(VIsubrname(&word_a), nullptr);  // the word's address is not its name
    VI_register_builtin_graph("VDbar", nullptr);
    EXPECT_EQ(VIsubrname(nullptr), nullptr);
    (void)word_b;
}

TEST(RegistryGraphs, UnknownNamesAreReported)
{
    struct {
        int32_t (*lookup)(const char *, void **);
        const char *message;
    } cases[] = {
        {VIusrsubr, "Undeclared external VDpie.\n"},
        {VIgetExtGraph, "Undeclared graph formatter VDpie.\n"},
        {VIgetExtFcn, "Undeclared external VDpie.\n"},
        {VIgetExtData, "Undeclared external VDpie.\n"},
    };
    for (const auto &c : cases) {
        void *address = &word_a;
        testing::internal::CaptureStderr();
        // VDpie has a built-in row, but nothing has filled it.
        EXPECT_EQ(c.lookup("VDpie", &address), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(address, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.lookup(nullptr, &address), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(RegistryFds, RegisterOnceUnregisterAndFill)
{
    EXPECT_EQ(VIregFcnDesc("FDSmem", getter_cd), 1);
    EXPECT_EQ(VIregFcnDesc("FDSmem", getter_cd), 0);
    std::string same = "FDSmem";  // equal text, another pointer
    EXPECT_EQ(VIregFcnDescCD(same.c_str(), getter_cd, 5), 0);
    EXPECT_EQ(VIunregFcnDesc("FDSmem"), 1);
    EXPECT_EQ(VIunregFcnDesc("FDSmem"), 0);
    EXPECT_EQ(VIregFcnDesc("FDSmem", getter_cd), 1);

    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
        names.push_back("FDSfill" + std::to_string(i));
    int accepted = 0;
    for (const std::string &n : names)
        accepted += VIregFcnDesc(n.c_str(), getter_cd);
    EXPECT_EQ(accepted, 31);  // 32 rows, one held by FDSmem
    for (const std::string &n : names)
        VIunregFcnDesc(n.c_str());
    EXPECT_EQ(VIunregFcnDesc("FDSmem"), 1);
    EXPECT_EQ(VIregFcnDesc(nullptr, getter_cd), 0);
}

TEST(RegistryFds, DescriptorsFromBuiltInThenRegistry)
{
    FDS_DESC d = nullptr;
    EXPECT_EQ(VIusrfds("FDSeval", &d), 0);  // not filled by its owner yet
    ASSERT_EQ(VI_register_builtin_fds("FDSeval", getter_some), 1);
    EXPECT_EQ(VIusrfds("FDSeval", &d), 1);
    EXPECT_EQ(d, reinterpret_cast<FDS_DESC>(fake_set));

    EXPECT_EQ(VIregFcnDescCD("FDSclient", getter_cd, 77), 1);
    g_client = 0;
    d = nullptr;
    EXPECT_EQ(VIusrfds("FDSclient", &d), 1);
    EXPECT_EQ(g_client, 77);
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(VIusrfds("FDSnone", &d), 0);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(VIusrfds(nullptr, &d), 0);
    EXPECT_EQ(VIunregFcnDesc("FDSclient"), 1);
    VI_register_builtin_fds("FDSeval", nullptr);
}

TEST(RegistryFds, IndexCountsAvailableSourcesInOrder)
{
    VI_register_builtin_fds("FDSeval", getter_some);
    VI_register_builtin_fds("FDSrandom", getter_some);
    VI_register_builtin_fds("FDSsybase", getter_none);
    VI_register_builtin_fds("FDStekbase", getter_some);
    VIregFcnDesc("FDSmem", getter_cd);
    VIregFcnDesc("FDSempty", getter_cd_none);
    {
        ScopedFlag tekbase(51, false);
        EXPECT_EQ(VIfdsindex(0), 3);
        EXPECT_STREQ(reinterpret_cast<const char *>(VIfdsindex(1)), "FDSeval");
        EXPECT_STREQ(reinterpret_cast<const char *>(VIfdsindex(2)), "FDSrandom");
        EXPECT_STREQ(reinterpret_cast<const char *>(VIfdsindex(3)), "FDSmem");
        EXPECT_EQ(VIfdsindex(4), 0);
        // Counted out, but still found by name.
        FDS_DESC d = nullptr;
        EXPECT_EQ(VIusrfds("FDStekbase", &d), 1);
    }
    {
        ScopedFlag tekbase(51, true);
        EXPECT_EQ(VIfdsindex(0), 4);
        EXPECT_STREQ(reinterpret_cast<const char *>(VIfdsindex(3)), "FDStekbase");
    }
    EXPECT_EQ(VIfdsindex(-1), 0);
    VIunregFcnDesc("FDSmem");
    VIunregFcnDesc("FDSempty");
    for (const char *n : {"FDSeval", "FDSrandom", "FDSsybase", "FDStekbase"})
        VI_register_builtin_fds(n, nullptr);
    EXPECT_EQ(VIfdsindex(0), 0);
}

}  // namespace
