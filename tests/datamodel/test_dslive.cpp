/* The registry of live data sources and variables: records are live from
 * creation (also as clones) until released, and an address that never
 * named one, or that names the other kind, is not. */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "qn_dsapi.h"

namespace {

TEST(DsLive, CreateCloneAndRelease)
{
    DATASOURCE *s = TdsCreate();
    DSVAR *v = TdsvCreate();
    ASSERT_TRUE(s && v);
    EXPECT_EQ(TdsLive(s), 1);
    EXPECT_EQ(TdsvLive(v), 1);
    /* each kind only in its own set */
    EXPECT_EQ(TdsLive(v), 0);
    EXPECT_EQ(TdsvLive(s), 0);

    DSVAR *c = TdsvClone(v);
    ASSERT_TRUE(c);
    EXPECT_EQ(TdsvLive(c), 1);
    DATASOURCE *sc = TdsClone(s);
    if (sc) {
        EXPECT_EQ(TdsLive(sc), 1);
        TdsDestroy(sc);
        EXPECT_EQ(TdsLive(sc), 0);
    }

    TdsvDestroy(c);
    EXPECT_EQ(TdsvLive(c), 0);
    EXPECT_EQ(TdsvLive(v), 1);
    TdsvDestroy(v);
    TdsDestroy(s);
    EXPECT_EQ(TdsvLive(v), 0);
    EXPECT_EQ(TdsLive(s), 0);
}

TEST(DsLive, RecordsReadFromAFileAreLiveUntilReleased)
{
    DATASOURCE *s = TdsCreate();
    ASSERT_TRUE(s);
    std::string file = testing::TempDir() + "dslive.ds";
    ASSERT_EQ(TdsSave(s, file.c_str(), 0), 1);
    TdsDestroy(s);
    DATASOURCE *loaded = TdsLoad(file.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(TdsLive(loaded), 1);
    TdsDestroy(loaded);
    EXPECT_EQ(TdsLive(loaded), 0);
    std::remove(file.c_str());
}

TEST(DsLive, ForgedAddressesAreNeverRead)
{
    int local = 0;
    const void *forged[] = {nullptr, &local, reinterpret_cast<const void *>(0x10),
                            reinterpret_cast<const void *>(~(uintptr_t)0 - 7)};
    for (const void *p : forged) {
        EXPECT_EQ(TdsLive(p), 0);
        EXPECT_EQ(TdsvLive(p), 0);
    }
}

} // namespace
