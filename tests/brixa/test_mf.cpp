/* The exported metafile functions: create, draw, the next frame, names and
 * texts, the list check that refuses forged and released records, and the
 * displayed state of the instance while a record shows it. */
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "brixa_test.h"

namespace {

std::string plant_file() { return std::string(BRIXA_SOURCE_DIR) + "/demo/views/plant.v"; }

std::string write_desc(const std::string &name)
{
    std::string path = brixa_test::temp_dir() + "/" + name;
    std::ofstream out(path);
    out << "320 240 8\n2\n0 0 0\n255 255 255\n1\n6 10\n";
    return path;
}

/* Removes the files a test wrote when it ends, so the shared temporary
 * folder stays empty for the tests that look at it. */
struct Cleanup {
    std::string a, b;
    ~Cleanup()
    {
        remove(a.c_str());
        remove(b.c_str());
    }
};

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BrixaMf, CreateDrawNextAndDelete)
{
    BRIXA_NEED_INTERP();
    Vinst *v = VinstLoad(brixa_test::interp(), plant_file().c_str());
    ASSERT_NE(v, nullptr);
    std::string desc = write_desc("mf_c.desc");
    std::string out = brixa_test::temp_dir() + "/mf_c.mf";
    Cleanup cleanup{desc, out};
    BMf *mf = BMfCreate(out.c_str(), desc.c_str(), v);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(BMfValid(mf), 1);
    EXPECT_STREQ(BMfName(mf), out.c_str());
    EXPECT_EQ(BMfView(mf), v);
    EXPECT_EQ(VinstDisplayed(v), 1);
    EXPECT_EQ(VinstDelete(v), 0);
    std::string text = BMf2Str(mf);
    char expected[40];
    snprintf(expected, sizeof expected, "mf-%lx", (unsigned long)(uintptr_t)mf);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(BStr2BMf(text.c_str()), mf);
    EXPECT_EQ(Text2BMf(text.c_str()), mf);
    EXPECT_EQ(BMfDraw(mf), mf);
    EXPECT_EQ(BMfDrawNext(mf), mf);
    BMfDelete(mf);
    EXPECT_EQ(BMfValid(mf), 0);
    EXPECT_EQ(Text2BMf(text.c_str()), nullptr);
    /* The number still reads; only the list check refuses it. */
    EXPECT_EQ(BStr2BMf(text.c_str()), mf);
    EXPECT_EQ(VinstDisplayed(v), 0);
    EXPECT_FALSE(file_text(out).empty());
    EXPECT_EQ(VinstDelete(v), 1);
}

TEST(BrixaMf, ForgedAndReleasedRecordsAreRefused)
{
    BRIXA_NEED_INTERP();
    int local = 0;
    auto *forged = reinterpret_cast<BMf *>(&local);
    EXPECT_EQ(BMfValid(nullptr), 0);
    EXPECT_EQ(BMfValid(forged), 0);
    /* Each function on a record that is not in the list does nothing. */
    EXPECT_EQ(BMfDraw(forged), nullptr);
    EXPECT_EQ(BMfDrawNext(forged), nullptr);
    EXPECT_EQ(BMfName(forged), nullptr);
    EXPECT_EQ(BMfView(forged), nullptr);
    BMfDelete(forged);
    BMfDelete(nullptr);
    EXPECT_EQ(local, 0);
    for (const char *t : {"mf-0", "mf-", "vi-1234", "junk", "mf-xyz", "mf-12345678901234567"})
        EXPECT_EQ(Text2BMf(t), nullptr) << t;
}

TEST(BrixaMf, CreateRefusesWhatCannotBeShown)
{
    BRIXA_NEED_INTERP();
    std::string desc = write_desc("mf_r.desc");
    std::string out = brixa_test::temp_dir() + "/mf_r.mf";
    Cleanup cleanup{desc, out};
    int local = 0;
    EXPECT_EQ(BMfCreate(out.c_str(), desc.c_str(), reinterpret_cast<Vinst *>(&local)), nullptr);
    EXPECT_EQ(BMfCreate(out.c_str(), desc.c_str(), nullptr), nullptr);
    Vinst *v = VinstCreate(brixa_test::interp());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(BMfCreate(nullptr, desc.c_str(), v), nullptr);
    EXPECT_EQ(BMfCreate(out.c_str(), nullptr, v), nullptr);
    EXPECT_EQ(BMfCreate(out.c_str(), (desc + "\\").c_str(), v), nullptr);
    EXPECT_EQ(BMfCreate(out.c_str(), ("<" + desc + ">").c_str(), v), nullptr);
    EXPECT_EQ(VinstDisplayed(v), 0);
    EXPECT_EQ(VinstDelete(v), 1);
}

} // namespace
