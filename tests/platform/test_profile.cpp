/* Profile files: sections and keys without case, first match wins, CRLF,
 * comments, quotes, the empty section, truncation and defaults. */
#include "platform/pl_profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes the text to a file of its own and returns the path; the caller removes the file.
std::string write_ini(const char *text)
{
    std::string path = testing::TempDir() + "qn_profile_" + std::to_string(rand()) + ".ini";
    FILE *f = fopen(path.c_str(), "wb");
    fputs(text, f);
    fclose(f);
    return path;
}

TEST(PlatformProfile, LookupRules)
{
    // The keys before the first header belong to the section with the empty name, and [] near the
    // end opens that section again. QNDEF also comes twice, in different case, with font1 in both
    // places.
    std::string path = write_ini("BUFLIM = 40\r\n"
                                 "; a comment\r\n"
                                 "[QNDEF]\r\n"
                                 "font1 = Courier,100\r\n"
                                 "FONT1 = second\r\n"
                                 "# another comment\n"
                                 "[ printer ]\n"
                                 "Device=  \"HP LaserJet\"  \n"
                                 "port=\n"
                                 "noequals\n"
                                 "[qndef]\n"
                                 "font2=Terminal 8 12\n"
                                 "font1=third\n"
                                 "[]\n"
                                 "late=1\n");
    PLprofile *p = PLprofile_load(path.c_str());
    ASSERT_NE(p, nullptr);
    // A null value means the key must not be found, which differs from "port=", found with an
    // empty value. font2 stands only under the second [qndef], so a lookup has to go on past the
    // first section of that name, while font1 still gives its very first value. The blanks inside
    // [ printer ] and the quotes around the device name are dropped.
    struct {
        const char *section, *key, *value;
    } const cases[] = {
        {"", "BUFLIM", "40"},          {"", "buflim", "40"},          {"qndef", "Font1", "Courier,100"},
        {"QNDEF", "font2", "Terminal 8 12"}, {"PRINTER", "device", "HP LaserJet"}, {"printer", "port", ""},
        {"printer", "noequals", nullptr}, {"printer", "missing", nullptr}, {"nosection", "font1", nullptr},
        {"", "late", "1"},
    };
    for (const auto &c : cases) {
        const char *v = PLprofile_get(p, c.section, c.key);
        if (!c.value)
            EXPECT_EQ(v, nullptr) << c.section << "/" << c.key;
        else {
            ASSERT_NE(v, nullptr) << c.section << "/" << c.key;
            EXPECT_STREQ(v, c.value) << c.section << "/" << c.key;
        }
    }
    PLprofile_free(p);

    char buf[8];
    // "Courier,100" has 11 characters, but the buffer holds 7 and the terminator. The count
    // returned is what was stored, not the full length.
    EXPECT_EQ(PLprofile_read_string(path.c_str(), "qndef", "font1", "x", buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "Courier");
    EXPECT_EQ(PLprofile_read_string(path.c_str(), "qndef", "nokey", "dflt", buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "dflt");
    EXPECT_EQ(PLprofile_read_int(path.c_str(), "", "BUFLIM", 0), 40);
    // "Terminal 8 12" doesn't begin with a number, so the default comes back and the digits
    // further on are not used.
    EXPECT_EQ(PLprofile_read_int(path.c_str(), "qndef", "font2", -1), -1);
    remove(path.c_str());
}

TEST(PlatformProfile, MissingFileGivesDefaults)
{
    std::string path = testing::TempDir() + "qn_profile_does_not_exist.ini";
    EXPECT_EQ(PLprofile_load(path.c_str()), nullptr);
    // Filled beforehand, so that the empty string below shows the buffer was really written. A
    // null default counts as an empty one.
    char buf[4] = "zz";
    EXPECT_EQ(PLprofile_read_string(path.c_str(), "s", "k", nullptr, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(PLprofile_read_int(path.c_str(), "s", "k", 9), 9);
    // A failed load can be passed straight on to a lookup, which then finds nothing.
    EXPECT_EQ(PLprofile_get(nullptr, "s", "k"), nullptr);
}

} // namespace
