// Printing: the page scale, print settings from attribute lists and the
// settings file, and whole pages printed from a headless window into PNG
// page files.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/driver_fixture.h"
#include "qn_memory.h"
#include "qn_pixarray.h"

namespace {

struct ScaleCase {
    int a, b, pw, ph, percent;
    int width, height;
    float scale;
};

TEST(PrintScale, PageAreasOfAWindow) {
    const ScaleCase cases[] = {
        {640, 480, 4800, 6600, 0, 4800, 3600, 7.5f},
        {640, 480, 4800, 6600, 50, 2400, 1800, 3.75f},
        {640, 480, 1600, 6600, 0, 1601, 1200, 2.5f},   // below 3: one pixel more
        {480, 640, 4800, 6600, 0, 4800, 6400, 10.0f},
        {400, 600, 4800, 6000, 0, 4000, 6000, 10.0f},  // the height decides
        {0, 0, 100, 100, 0, 100, 100, 100.0f},          // an empty window counts as one pixel
    };
    for (const ScaleCase &c : cases) {
        int w = 0, h = 0;
        float s = 0;
        DDwPageScale(c.a, c.b, c.pw, c.ph, c.percent, &w, &h, &s);
        EXPECT_EQ(w, c.width) << c.a << "x" << c.b << " on " << c.pw << "x" << c.ph;
        EXPECT_EQ(h, c.height);
        EXPECT_FLOAT_EQ(s, c.scale);
    }
}

TEST(PrintSet, AttributeListsFillTheNineWords) {
    char dev[] = "pdev", doc[] = "mydoc";
    const intptr_t list[] = {V_PRINT_SCALE, 80, 0x55512342, 7, 8, V_PRINT_DEVICE, reinterpret_cast<intptr_t>(dev),
                             V_PRINT_DOC_NAME, reinterpret_cast<intptr_t>(doc), V_PRINT_COPIES, 3, V_PRINT_QUALITY,
                             -2, 0};
    DDw_print_settings *s = nullptr;
    ASSERT_EQ(DDprint_set(reinterpret_cast<intptr_t>(&s), list[0], reinterpret_cast<intptr_t>(list + 1), 0), 1);
    EXPECT_EQ(s->scale, 80);
    EXPECT_EQ(s->device, dev);  // strings as given
    EXPECT_EQ(s->doc_name, doc);
    EXPECT_EQ(s->copies, 3);
    EXPECT_EQ(s->quality, -2);
    EXPECT_EQ(s->port, nullptr);
    EXPECT_EQ(s->orientation, 0);
    VUfree(s);
    // A malformed code refuses the list.
    Messages m;
    const intptr_t bad[] = {V_PRINT_SCALE, 80, 0x12345678, 0};
    s = nullptr;
    EXPECT_EQ(DDprint_set(reinterpret_cast<intptr_t>(&s), bad[0], reinterpret_cast<intptr_t>(bad + 1), 0), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(Messages::text(), "TdpPrintSet: Unrecognized flag\n");
}

TEST(PrintSet, NumbersOutsideTheirRangesAreNotTaken) {
    struct Case {
        int orientation, copies, quality;
        int landscape, copiesTaken, qualityTaken;
    };
    const Case cases[] = {
        {2, 3, -1, 1, 3, -1},  {1, 9999, -4, 0, 9999, -4}, {7, -5, 5, 0, 0, -4},
        {-1, 100000, 0, 0, 0, -4}, {0, 0, -5, 0, 0, -4},
    };
    for (const Case &c : cases) {
        DDw_print_settings s{c.orientation, 0, c.quality, nullptr, nullptr, nullptr, 0, c.copies, nullptr};
        PLprintsetup setup = DDwPrintSetup(&s);
        EXPECT_EQ(setup.landscape, c.landscape) << c.orientation;
        EXPECT_EQ(setup.copies, c.copiesTaken) << c.copies;
        EXPECT_EQ(setup.quality, c.qualityTaken) << c.quality;
    }
    EXPECT_EQ(DDwPrintSetup(nullptr).quality, -4);  // no settings: high quality
    // A value word beyond 32 bits is out of every range.
    const intptr_t list[] = {static_cast<intptr_t>(INT64_C(1) << 40), 0};
    DDw_print_settings *s = nullptr;
    ASSERT_EQ(DDprint_set(reinterpret_cast<intptr_t>(&s), V_PRINT_COPIES, reinterpret_cast<intptr_t>(list), 0), 1);
    EXPECT_EQ(DDwPrintSetup(s).copies, 0);
    VUfree(s);
}

TEST(PrintSet, TheCallersSettingsOverTheFilesAreCut) {
    char fdev[80] = "filedev", fport[80] = "", fdrv[80] = "filedrv", fdoc[80] = "";
    DDw_print_settings file{2, 0, -3, fdev, fport, fdrv, 0, 0, fdoc};
    std::string longName(100, 'd');
    longName[79] = 'X';
    DDw_print_settings caller{0, 50, -1, longName.data(), nullptr, nullptr, 0, 2, nullptr};
    const DDw_print_settings *s = DDwMergePrintSettings(&file, 1, &caller);
    ASSERT_EQ(s, &file);
    EXPECT_EQ(std::string(s->device), std::string(79, 'd'));
    EXPECT_STREQ(s->driver, "filedrv");
    EXPECT_EQ(s->orientation, 2);  // the caller's 0 leaves the file's
    EXPECT_EQ(s->scale, 50);
    EXPECT_EQ(s->copies, 2);
    EXPECT_EQ(s->quality, -3);     // quality comes from the file
    EXPECT_EQ(DDwMergePrintSettings(&file, 0, &caller), &caller);
    EXPECT_EQ(DDwMergePrintSettings(&file, 0, nullptr), nullptr);
}

// A window of 639 x 479 pixels: GRaspect_ratio gives 640 x 480.
class Printing : public OnWindow {
protected:
    const char *device_name() const override { return "X:=639x479+0+0"; }
    void SetUp() override {
        OnWindow::SetUp();
        std::string tmpl = testing::TempDir() + "qnprintXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        saved_ = DDw_printer_defaults;
        DDw_printer_defaults = PLprintsetup{};
        DDw_printer_defaults.folder = folder_.c_str();
        DDw_printer_defaults.dpi = 600;
        DDw_printer_defaults.page_width_px = 4800;
        DDw_printer_defaults.page_height_px = 6600;
        const char *qnini = std::getenv("QNINI");
        had_qnini_ = qnini != nullptr;
        if (had_qnini_)
            old_qnini_ = qnini;
        setenv("QNINI", (folder_ + "/no-such-QN.INI").c_str(), 1);
        DDwForgetIniPath();
    }
    void TearDown() override {
        if (dev_ != nullptr && dev_->printing)
            GRprint_end();
        DDw_printer_defaults = saved_;
        if (had_qnini_)
            setenv("QNINI", old_qnini_.c_str(), 1);
        else
            unsetenv("QNINI");
        DDwForgetIniPath();
        OnWindow::TearDown();
    }
    // A page of 480 x 660 pixels.
    void small_page() {
        DDw_printer_defaults.dpi = 60;
        DDw_printer_defaults.page_width_px = 480;
        DDw_printer_defaults.page_height_px = 660;
    }
    std::string folder_;
    PLprintsetup saved_{};
    bool had_qnini_ = false;
    std::string old_qnini_;
};

TEST_F(Printing, APageBecomesAPngFile) {
    int a = 0, b = 0;
    ASSERT_EQ(GRaspect_ratio(&a, &b), 1);
    ASSERT_EQ(a, 640);
    ASSERT_EQ(b, 480);
    ASSERT_EQ(GRprint_start(0), 1);
    EXPECT_EQ(dev_->printing, 1);
    EXPECT_EQ(dev_->width, 4800);
    EXPECT_EQ(dev_->height, 3600);
    EXPECT_FLOAT_EQ(dev_->print_scale, 7.5f);
    EXPECT_EQ(GRprint_start(0), 0);  // already printing
    ASSERT_EQ(GRprint_reset(), 1);
    // The lower-left quarter of the view, in page pixels; a raster too.
    GRcolor(kRed);
    GRpoint p1{0, 0}, p2{2399, 1799};
    GRf_rectangle(&p1, &p2);
    intptr_t r = 0;
    ASSERT_EQ(GRrascreate(10, 10, &r), 1);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            GRpoint q{static_cast<double>(x), static_cast<double>(y)};
            GRrasspix(r, &q, kBlue);
        }
    GRpoint rp{3000, 3000};
    ASSERT_EQ(GRrasdraw(r, &rp), 1);
    GRrasfree(r);
    ASSERT_EQ(GRprint_end(), 1);
    EXPECT_EQ(dev_->printing, 0);
    EXPECT_EQ(dev_->width, 639);
    EXPECT_EQ(dev_->dheight, 479.0);
    std::string file = folder_ + "/print_doc-";
    // The page file: <document>-<job>-1.png.
    std::string found;
    for (int job = 1; job < 1000 && found.empty(); job++) {
        std::string f = file + std::to_string(job) + "-1.png";
        if (access(f.c_str(), R_OK) == 0)
            found = f;
    }
    ASSERT_FALSE(found.empty());
    PLsurface *page = PLpng_read(found.c_str());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 4800);
    EXPECT_EQ(page->height, 6600);
    // Screen y 0 is the page area's bottom row, 3599.
    EXPECT_EQ(PLsurface_pixel(page, 10, 3599), kPixRed);
    EXPECT_EQ(PLsurface_pixel(page, 2399, 3600 - 1799), kPixRed);
    EXPECT_EQ(PLsurface_pixel(page, 2401, 3599), kPixWhite);
    EXPECT_EQ(PLsurface_pixel(page, 10, 3600 - 1801), kPixWhite);
    EXPECT_EQ(PLsurface_pixel(page, 10, 3650), kPixWhite);  // below the page area
    EXPECT_EQ(PLsurface_pixel(page, 3005, 3600 - 3005), kPixBlue);
    PLsurface_delete(page);
    // The window draws again, with the colour it had.
    GRprint_reset();
    clear(kWhite);
    GRcolor(kGreen);
    GRpoint w1{10, 10}, w2{20, 20};
    GRf_rectangle(&w1, &w2);
    GRflush();
    EXPECT_EQ(at(15, 15), kPixGreen);
}

TEST_F(Printing, SettingsScaleThePageAndNameTheDocument) {
    small_page();
    DDw_print_settings s{1, 50, 0, nullptr, nullptr, nullptr, 0, 2, const_cast<char *>("scaled")};
    ASSERT_EQ(GRprint_start(reinterpret_cast<intptr_t>(&s)), 1);
    // s = 480 / 640 = 0.75 (below 3: one pixel more), half of it.
    EXPECT_EQ(dev_->width, 241);
    EXPECT_EQ(dev_->height, 180);
    EXPECT_FLOAT_EQ(dev_->print_scale, 0.375f);
    // The raster print-scaling switch flips only while printing.
    EXPECT_EQ(GR_pr_toggle(), 0);
    EXPECT_EQ(GR_pr_toggle(), 1);
    ASSERT_EQ(GRprint_end(), 1);
    EXPECT_EQ(GR_pr_toggle(), 0);
    EXPECT_EQ(GR_pr_toggle(), 0);
    std::string prefix = "scaled-";
    bool seen = false;
    for (int job = 1; job < 1000 && !seen; job++)
        seen = access((folder_ + "/" + prefix + std::to_string(job) + "-1.png").c_str(), R_OK) == 0;
    EXPECT_TRUE(seen);
}

TEST_F(Printing, FontsAndTextGoToThePage) {
    small_page();
    ASSERT_EQ(GRprint_start(0), 1);
    GRprint_reset();
    GRch_size(1, 1);
    // The printer's font is the slot's font scaled to the page.
    PLfontdesc fd{};
    ASSERT_EQ(PLfont_describe(PLdc_font(dev_->dc), &fd), 1);
    EXPECT_EQ(fd.height, static_cast<int>(DDw_device_default.fonts.height[0] * 0.75f * 1.1));
    GRcolor(kBlack);
    GRpoint p{100, 100};
    GRmove(&p);
    EXPECT_EQ(GRtext("Printed"), 1);
    DDwSfontDesc d{0, 100, 0, 0, 0, 0, 0, "DejaVu Sans"};
    intptr_t id = 0;
    EXPECT_NE(GRsfontset(0, &id, &d), 0);
    EXPECT_EQ(GRsftext("Scaled"), 1);
    ASSERT_EQ(GRprint_end(), 1);
    // The window's own font is back in its context.
    EXPECT_EQ(PLdc_font(dev_->dc), dev_->font);
}

TEST_F(Printing, ContextsOfAnyDepthAreClassified) {
    // A page or window context of 1 or 2 bits per pixel: the colour table
    // is made for what the context holds, without a negative shift.
    for (int bits : {1, 32}) {
        PLdc *mem = PLdc_create_memory();
        PLsurface *s = PLsurface_create(8, 8, bits);
        PLdc_select_surface(mem, s);
        PLdc *keep = dev_->dc;
        PLdc_select_pen(mem, PLdc_select_pen(keep, PLstock_pen(PL_BLACK_PEN)));
        PLdc_select_brush(mem, PLdc_select_brush(keep, PLstock_brush(PL_BLACK_BRUSH)));
        dev_->dc = mem;
        EXPECT_EQ(GRs_color_table(nullptr), 1) << bits;
        EXPECT_GE(dev_->palette_size, 1) << bits;
        EXPECT_EQ(DDcolor(5, 0, 0, 0), 1) << bits;
        EXPECT_EQ(DDbackcolor(300, 0, 0, 0), 1) << bits;
        // A table of no colours is refused and leaves the one there.
        int size = dev_->palette_size;
        GRcolor_table none{};
        EXPECT_EQ(GRs_color_table(&none), 0);
        EXPECT_EQ(dev_->palette_size, size);
        dev_->dc = keep;
        PLdc_select_pen(keep, PLdc_select_pen(mem, PLstock_pen(PL_BLACK_PEN)));
        PLdc_select_brush(keep, PLdc_select_brush(mem, PLstock_brush(PL_BLACK_BRUSH)));
        PLdc_delete(mem);
        PLsurface_delete(s);
    }
    GRs_color_table(nullptr);
}

TEST_F(Printing, RastersFromPixelArraysAreScaledToThePage) {
    small_page();
    ASSERT_EQ(GRprint_start(0), 1);
    GRprint_reset();
    intptr_t r = 0;
    ASSERT_EQ(GRrascreate(8, 8, &r), 1);
    VUpixarray px{};
    px.width = px.height = 8;
    px.depth = px.bits_per_pixel = px.row_padding = px.scan_unit = 8;
    px.row_order = 1;
    px.unit_byte_order = 1;
    px.data_size = 64;
    px.data = static_cast<uint8_t *>(VUmalloc(64));
    std::memset(px.data, kBlue, 64);
    px.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    *px.color_table = *dev_->ctab;
    ASSERT_EQ(GRrasspxrp(r, &px, nullptr), 1);
    EXPECT_NE(dev_->dib_header, nullptr);  // kept for the page
    EXPECT_EQ(GR_pr_toggle(), 0);          // scaling on: 8 x 8 at 0.75 gives 6 x 6
    GRpoint pos{100, 100};
    ASSERT_EQ(GRrasdraw(r, &pos), 1);
    PLsurface *page = PLdc_surface(dev_->dc);
    int blue = 0;
    for (int y = 0; y < page->height; y++)
        for (int x = 0; x < page->width; x++)
            blue += PLsurface_pixel(page, x, y) == kPixBlue;
    EXPECT_EQ(blue, 36);
    GRrasfree(r);
    VUpxFree(&px);
    ASSERT_EQ(GRprint_end(), 1);
    EXPECT_EQ(dev_->dib_header, nullptr);  // let go with the printer
}

TEST_F(Printing, ClosingWhilePrintingEndsThePage) {
    small_page();
    ASSERT_EQ(GRprint_start(0), 1);
    GRch_size(1, 1);
    ASSERT_EQ(GRclose(n_), 1);
    n_ = -1;
    dev_ = nullptr;
    bool seen = false;
    for (int job = 1; job < 1000 && !seen; job++)
        seen = access((folder_ + "/print_doc-" + std::to_string(job) + "-1.png").c_str(), R_OK) == 0;
    EXPECT_TRUE(seen);
}

TEST_F(Printing, WithoutAPrinterTheDeviceStaysAsItWas) {
    DDw_printer_defaults.folder = "/proc/no-such-folder/pages";
    PLdc *before = dev_->dc;
    EXPECT_EQ(GRprint_start(0), 0);
    EXPECT_EQ(dev_->printing, 0);
    EXPECT_EQ(dev_->dc, before);
    EXPECT_EQ(dev_->width, 639);
    EXPECT_EQ(GRprint_end(), 0);
}

class PrintingWithBackingStore : public Printing {
protected:
    const char *device_name() const override { return "X:=639x479+0+0:o"; }
};

TEST_F(PrintingWithBackingStore, TheBackingStoreComesBack) {
    small_page();
    PLdc *memory = dev_->dc;
    ASSERT_EQ(GRprint_start(0), 1);
    EXPECT_NE(dev_->dc, memory);
    GRprint_reset();
    GRcolor(kRed);
    GRpoint a{10, 10}, b{50, 50};
    GRf_rectangle(&a, &b);
    ASSERT_EQ(GRprint_end(), 1);
    EXPECT_EQ(dev_->dc, memory);
    GRprint_reset();
    clear(kWhite);
    GRcolor(kBlue);
    GRf_rectangle(&a, &b);
    GRflush();
    EXPECT_EQ(at(30, 30), kPixBlue);
}

}  // namespace
