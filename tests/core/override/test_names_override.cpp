// Lookups with a qnnames that has user rows: they come before the built-in
// rows of the same name, and rows of the data table are never called.
#include "qn_registry.h"
#include "qnkit/core/core_internal.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

extern "C" void *user_bar_word;
extern "C" void *user_graph_word;

namespace {

int builtin_bar() { return 1; }
void *builtin_bar_word = reinterpret_cast<void *>(&builtin_bar);
FcnDesc *builtin_set[] = {nullptr};
FDS_DESC builtin_getter() { return reinterpret_cast<FDS_DESC>(builtin_set); }

TEST(NamesOverride, TheRowsLibraryIsTheOneLoaded)
{
    Dl_info info{};
    // The builder held by the user row's word is code of the rows library.
    ASSERT_NE(dladdr(user_bar_word, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("qnnames_rows"), std::string::npos) << info.dli_fname;
}

TEST(NamesOverride, UserGraphRowComesFirst)
{
    ASSERT_EQ(VI_register_builtin_graph("VDbar", &builtin_bar_word), 1);
    void *f = nullptr;
    EXPECT_EQ(VIgetExtGraph("VDbar", &f), 1);
    EXPECT_EQ(f, user_bar_word);
    EXPECT_STREQ(VIsubrname(user_bar_word), "VDbar");
    // The built-in builder is still known by its name in reverse.
    EXPECT_STREQ(VIsubrname(builtin_bar_word), "VDbar");
    EXPECT_EQ(VIusrsubr("VDusergraph", &f), 1);
    EXPECT_EQ(f, user_graph_word);
    VI_register_builtin_graph("VDbar", nullptr);
}

TEST(NamesOverride, DataAndFunctionRows)
{
    void *a = nullptr;
    EXPECT_EQ(VIusrsubr("userdatum", &a), 1);
    EXPECT_EQ(*static_cast<int *>(a), 42);
    EXPECT_EQ(VIgetExtData("userdatum", &a), 1);
    EXPECT_STREQ(VIsubrname(a), "userdatum");
    EXPECT_EQ(VIgetExtFcn("userfunction", &a), 1);
    EXPECT_EQ(reinterpret_cast<int (*)()>(a)(), 12);
    EXPECT_STREQ(VIsubrname(a), "userfunction");
    testing::internal::CaptureStderr();
    EXPECT_EQ(VIgetExtFcn("userdatum", &a), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Undeclared external userdatum.\n");
}

TEST(NamesOverride, FunctionDataSourcesCallOnlyGetters)
{
    ASSERT_EQ(VI_register_builtin_fds("FDSrandom", builtin_getter), 1);
    FDS_DESC d = nullptr;
    EXPECT_EQ(VIusrfds("FDSrandom", &d), 1);
    EXPECT_NE(d, reinterpret_cast<FDS_DESC>(builtin_set));  // the user getter answered
    EXPECT_EQ(VIusrfds("FDSuser", &d), 1);
    // A data row of that name is not a getter: it is never called.
    EXPECT_EQ(VIusrfds("FDSdata", &d), 0);
    EXPECT_EQ(d, nullptr);
    // Available: FDSrandom (built-in row, answered by the user getter),
    // then the user rows FDSrandom and FDSuser.
    EXPECT_EQ(VIfdsindex(0), 3);
    EXPECT_STREQ(reinterpret_cast<const char *>(VIfdsindex(3)), "FDSuser");
    VI_register_builtin_fds("FDSrandom", nullptr);
}

}  // namespace
