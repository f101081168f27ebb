/* Printing: page size from resolution and paper, pages written as PNG files
 * into the printer's folder, never over an existing file. */
#include "platform/pl_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives a new, empty folder, or an empty string when mkdtemp fails. mkdtemp writes the name it
// chose over the X's, so it needs the string's own writable buffer.
std::string temp_folder()
{
    std::string tmpl = testing::TempDir() + "qnprintXXXXXX";
    char *p = mkdtemp(&tmpl[0]);
    return p ? std::string(p) : std::string();
}

TEST(PlatformPrint, PagesBecomePngFiles)
{
    // Only the outer folder exists so far. The page file is later read back from sub/pages, so
    // printing has to make both missing levels itself.
    std::string dir = temp_folder() + "/sub/pages";
    PLprintsetup s{};
    s.folder = dir.c_str();
    s.dpi = 10;
    s.paper_width_mm = 100;
    s.paper_height_mm = 50;
    PLprinter *p = PLprinter_open("PNG", &s);
    ASSERT_NE(p, nullptr);
    int w, h;
    PLprinter_page_size(p, &w, &h);
    // The size is cut, not rounded: 100 / 25.4 * 10 = 39.37 gives 39, and 50 mm gives 19.68 and so
    // 19.
    EXPECT_EQ(w, 39);  /* 100 mm at 10 dpi */
    EXPECT_EQ(h, 19);
    PLdc *dc = PLprinter_dc(p);
    EXPECT_EQ(PLdc_caps(dc, PL_CAP_LOGPIXELSY), 10);
    EXPECT_EQ(PLdc_caps(dc, PL_CAP_HORZRES), 39);
    EXPECT_EQ(PLprinter_start_page(p), 0);  /* outside a document */
    int job = PLprinter_start_doc(p, "my doc/1");
    EXPECT_GT(job, 0);
    // A second document is refused while one is open, and the first goes on unharmed.
    EXPECT_EQ(PLprinter_start_doc(p, "again"), 0);
    ASSERT_EQ(PLprinter_start_page(p), 1);
    PLdc_set_pixel(dc, 3, 4, PL_RGB(10, 20, 30));
    ASSERT_EQ(PLprinter_end_page(p), 1);
    std::string first = PLprinter_last_file(p);
    // The name is document, job number and page number. The space and the slash of "my doc/1" both
    // become underscores, so the title can't name a folder of its own.
    EXPECT_EQ(first, dir + "/my_doc_1-" + std::to_string(job) + "-1.png");
    PLsurface *back = PLpng_read(first.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 39);
    // Red lies in the high byte of a surface pixel: 10, 20, 30 is 0x0A, 0x14, 0x1E.
    EXPECT_EQ(PLsurface_pixel(back, 3, 4), 0x0A141Eu);
    EXPECT_EQ(PLsurface_pixel(back, 0, 0), 0xFFFFFFu);
    PLsurface_delete(back);
    /* The next page starts white and gets its own file. */
    PLprinter_start_page(p);
    EXPECT_EQ(PLdc_get_pixel(dc, 3, 4), PL_RGB(255, 255, 255));
    PLprinter_end_page(p);
    EXPECT_NE(std::string(PLprinter_last_file(p)), first);
    EXPECT_EQ(PLprinter_end_doc(p), 1);
    PLprinter_close(p);

    // Landscape swaps the two sides of the same paper, 39 x 19 becoming 19 x 39. A null printer
    // name is accepted too.
    s.landscape = 1;
    PLprinter *l = PLprinter_open(nullptr, &s);
    PLprinter_page_size(l, &w, &h);
    EXPECT_EQ(w, 19);
    EXPECT_EQ(h, 39);
    PLprinter_close(l);
}

TEST(PlatformPrint, AnExistingFileIsNotReplaced)
{
    std::string dir = temp_folder();
    PLprintsetup s{};
    s.folder = dir.c_str();
    s.dpi = 5;
    PLprinter *p = PLprinter_open("PNG", &s);
    ASSERT_NE(p, nullptr);
    int job = PLprinter_start_doc(p, "d");
    // The job number is part of the name, so the file can be put in the way only after the
    // document is started and before the page is ended.
    std::string taken = dir + "/d-" + std::to_string(job) + "-1.png";
    FILE *f = fopen(taken.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("keep", f);
    fclose(f);
    PLprinter_start_page(p);
    ASSERT_EQ(PLprinter_end_page(p), 1);
    // The page still succeeds, under the taken name with -2 added.
    EXPECT_EQ(std::string(PLprinter_last_file(p)), dir + "/d-" + std::to_string(job) + "-1-2.png");
    struct stat st;
    ASSERT_EQ(stat(taken.c_str(), &st), 0);
    // Still the four bytes of "keep".
    EXPECT_EQ(st.st_size, 4);
    PLprinter_end_doc(p);
    PLprinter_close(p);
}

TEST(PlatformPrint, DefaultsWithoutSettings)
{
    char name[16];
    EXPECT_EQ(PLprinter_default_name(name, sizeof name), 3);
    EXPECT_STREQ(name, "PNG");
    std::string home = temp_folder();
    const char *old = getenv("HOME");
    // Copied before setenv, which may change the text old points to. Afterwards old only tells
    // whether HOME was set at all.
    std::string saved = old ? old : "";
    setenv("HOME", home.c_str(), 1);
    PLprinter *p = PLprinter_open(nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(PLprinter_folder(p)), home + "/.qnkit/print");
    int w, h;
    PLprinter_page_size(p, &w, &h);
    EXPECT_EQ(w, 1240);  /* A4 at 150 dpi */
    // 297 / 25.4 * 150 = 1753.9, cut to 1753.
    EXPECT_EQ(h, 1753);
    PLprinter_close(p);
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(PLpng_read((home + "/none.png").c_str()), nullptr);
}

} // namespace
