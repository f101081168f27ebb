// The settings file QN.INI: where it is found, BUFLIM, font entries and the
// printer section.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/driver_fixture.h"

namespace {

// Each test gets its own settings path through QNINI. No file exists there until the test calls
// write(), so a test that never does runs with the file missing.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side from sharing one file.
        dir_ = testing::TempDir() + "/ddw_ini_" + std::to_string(getpid());
        std::string cmd = "mkdir -p '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        path_ = dir_ + "/QN.INI";
        setenv("QNINI", path_.c_str(), 1);
        // A BUFLIM left over from the shell would win over the file and spoil the values the tests
        // expect.
        unsetenv("BUFLIM");
        DDwForgetIniPath();
    }
    void TearDown() override {
        unsetenv("QNINI");
        unsetenv("BUFLIM");
        std::remove(path_.c_str());
        DDwForgetIniPath();
    }
    // Opening with "w" empties the file first, so a second call replaces the whole text instead of
    // adding to it.
    void write(const char *text) {
        FILE *f = std::fopen(path_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }
    std::string dir_, path_;
};

TEST_F(IniFile, QniniNamesTheFileEvenWhenItIsMissing) {
    EXPECT_EQ(std::string(DDwIniPath()), path_);
    EXPECT_EQ(DDwGetBufLim(), 0);
    // The buffers start as "x" so that the empty device name below proves the reader cleared it,
    // although it returned 0.
    char dev[80] = "x", drv[80] = "x", port[80] = "x", doc[80] = "x";
    DDw_print_settings ps{0, 0, 0, dev, port, drv, 0, 0, doc};
    EXPECT_EQ(DDwReadPrinterIni(&ps), 0);
    EXPECT_STREQ(dev, "");
}

TEST_F(IniFile, BuflimFromTheEnvironmentFirst) {
    // The line above the first section header wins over the one in [QNDEF]: 77, not 88. With that
    // line gone, the section's 88 is used.
    write("BUFLIM=77\n[QNDEF]\nBUFLIM=88\n");
    EXPECT_EQ(DDwGetBufLim(), 77);
    write("[QNDEF]\nBUFLIM=88\n");
    EXPECT_EQ(DDwGetBufLim(), 88);
    setenv("BUFLIM", "abc", 1);
    EXPECT_EQ(DDwGetBufLim(), 0);  // the file is not consulted
    // Leading blanks are skipped, the sign counts and reading stops at the first character that is
    // no digit. Text with no number at all, as "abc" above, gives 0.
    setenv("BUFLIM", "  -12x", 1);
    EXPECT_EQ(DDwGetBufLim(), -12);
}

TEST(IniNames, ProgramSections) {
    // The directory is cut at a slash or a backslash. The ending goes when it is all capitals or
    // all small letters; the mixed "Exe" stays part of the name.
    const char *cases[][2] = {{"/opt/bin/VIEWER.EXE", "VIEWER"}, {"viewer.Exe", "viewer.Exe"},
                              {"C:\\qn\\run.exe", "run"},       {"/usr/bin/qndemo", "qndemo"}};
    for (auto &c : cases) {
        char buf[64];
        DDwProgramSectionOf(c[0], buf, sizeof buf);
        EXPECT_STREQ(buf, c[1]) << c[0];
    }
}

struct EntryCase {
    const char *value;
    const char *face;
    int width, height, weight, italic;
};

TEST(IniNames, FontEntries) {
    const EntryCase cases[] = {
        {"Courier New Bold Italic 8 16", "Courier New", 8, 16, 700, 1},
        {"Terminal 8 12", "Terminal", 8, 12, 0, 0},
        {"Courier,100", "Courier", 0, -13, 0, 0},  // 10 points at 96 pixels per inch
        {"Courier,8,16,Bold", "Courier", 8, 16, 700, 0},
        {"Mono,8,16, semibold, italic", "Mono", 8, 16, 600, 1},
        {"Mono,8,16,Fancy", "Mono", 8, 16, 0, 0},
        {"Plain", "Plain", 12, 6, 0, 0},
    };
    for (const EntryCase &c : cases) {
        // The entry is preset to 12 by 6, so "Plain", which gives no sizes, shows them untouched.
        // "Courier,100" does overwrite both: 100 tenths of a point are 10 * 96 / 72 = 13.3 pixels,
        // stored as height -13 with width 0.
        DDwFontEntry e{"", 12, 6, 0, 0};
        DDwParseFontEntry(c.value, 96, &e);
        EXPECT_STREQ(e.face, c.face) << c.value;
        EXPECT_EQ(e.width, c.width) << c.value;
        EXPECT_EQ(e.height, c.height) << c.value;
        EXPECT_EQ(e.weight, c.weight) << c.value;
        EXPECT_EQ(e.italic, c.italic) << c.value;
    }
}

TEST_F(IniFile, PrinterSection) {
    write("[printer]\ndevice=Office\norientation=QN_LANDSCAPE\npr_quality=QN_MEDIUM\nscale=1000\n"
          "no_warning=TRUE\niter_count=2\n");
    char dev[80], drv[80], port[80], doc[80];
    DDw_print_settings ps{0, 0, 0, dev, port, drv, 0, 0, doc};
    EXPECT_EQ(DDwReadPrinterIni(&ps), 1);
    EXPECT_STREQ(dev, "Office");
    EXPECT_EQ(ps.orientation, 2);
    EXPECT_EQ(ps.quality, -3);
    EXPECT_EQ(ps.scale, 100);  // three characters fit
    EXPECT_EQ(ps.no_warning, 1);
    EXPECT_EQ(ps.copies, 2);
}

TEST_F(IniFile, FontsFromTheFileAndFallbackToTheSystem) {
    // Only font2 is given, so the count is 2 with a null first slot: it reaches up to the highest
    // slot filled, and users of the table must expect gaps.
    write("[QNDEF]\nfont2=DejaVu Sans Mono 8 17\n");
    PLdisplay_set_headless(1);
    int n = -1;
    ASSERT_EQ(GRopen("X:=20x20", &n), 1);
    DDwFontTable &ft = DDw_device_default.fonts;
    EXPECT_EQ(ft.count, 2);
    EXPECT_EQ(ft.font[0], nullptr);
    ASSERT_NE(ft.font[1], nullptr);
    EXPECT_EQ(ft.height[1], 17);
    GRclose(n);

    // A proportional face: the message, and the fonts of the system.
    write("[QNDEF]\nfont1=DejaVu Sans 8 16\n");
    Messages m;
    ASSERT_EQ(GRopen("X:=20x20", &n), 1);
    EXPECT_NE(m.text().find("Unable to scan QN.INI, bad font1: DejaVu Sans"), std::string::npos);
    EXPECT_GE(ft.count, 1);
    // The system's fonts, unlike those of the file above, leave no gaps.
    for (int s = 0; s < ft.count; s++)
        EXPECT_NE(ft.font[s], nullptr);
    GRclose(n);
}

}  // namespace
