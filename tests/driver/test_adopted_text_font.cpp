// Text on an adopted window whose context is lent to its device between
// operations: a selection of a character size whose font the lent context
// holds already gives the front end the font's number, and a text measured
// then takes the size kept in that font without the context being taken.
// Each case runs the same steps with the lending on and off: every size
// measured, the font the window's context is left with, and every pixel
// must be the same, and a number given must be that of the font the size
// is measured in, whatever changed the font in between (another size, a
// slot given a new font, another caller's font, a second device, a soft
// font, printing, the window destroyed).
#include "driver/driver_fixture.h"
#include "driver/adopted_window.h"
#include "driver/print_folder.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"
#include "qn_grdevtext.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The size of a text measured by the font itself.
void font_extent(PLfont *font, const char *s, int *cx, int *cy) {
    PLdc *dc = PLdc_create_memory();
    PLdc_select_font(dc, font);
    PLdc_text_extent(dc, s, static_cast<int>(std::string(s).size()), cx, cy);
    PLdc_select_font(dc, PLstock_font());
    PLdc_delete(dc);
}

PLfont *mono_font(int height) {
    PLfontdesc d{};
    d.height = height;
    std::snprintf(d.face, sizeof d.face, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    return PLfont_create(&d);
}

// One run of a case: a window of 120 x 50 adopted by an "X" device, and a
// trace of what the steps measured and found.
struct TextRun {
    bool lending;
    PLwindow *w = nullptr;
    int n = -1;
    int second = -1;  // a second device on the window, once opened
    DDw_device *dev = nullptr;
    DDwFontTable saved{};
    std::vector<PLfont *> made;  // fonts the case made, deleted at the end
    std::vector<std::string> trace;
    int vouched = 0;  // selections that gave a font's number
    // Sizes kept under a font's number, as the object layer keeps them.
    struct Kept {
        unsigned long long font;
        std::string text;
        std::string size;
    };
    std::vector<Kept> kept;

    explicit TextRun(bool lend) : lending(lend) {
        DDw_lend_context = lend ? 1 : 0;
        w = headless_window(120, 50);
        n = open_on_window();
        dev = n >= 0 ? DDw_device_array[n] : nullptr;
        if (dev != nullptr) {
            saved = dev->fonts;
            GRbackcolor(kWhite);
            GRerase();
            GRcolor(kBlack);
        }
    }
    ~TextRun() {
        if (second >= 0)
            GRclose(second);
        if (n >= 0) {
            GRselect(n);
            dev->fonts = saved;
            GRch_size(1, 1);
            GRclose(n);
        }
        if (w != nullptr)
            PLwindow_destroy(w);
        for (PLfont *f : made)
            PLfont_delete(f);
        DDw_lend_context = 1;
    }
    // A device of the name on the window (a name already open is that
    // device again).
    int open_on_window(const char *name = "X") const {
        int k = -1;
        if (GRopen_set(name, &k, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0) != 1)
            return -1;
        GRselect(k);
        return k;
    }
    int fonts() const { return dev != nullptr ? dev->fonts.count : 0; }

    // A font named alike in both runs: a slot's, one the case made, or the
    // stock font.
    std::string font_name(const PLfont *f) const {
        if (f == nullptr)
            return "none";
        for (int i = 0; i < kDDwFontSlots; i++)
            if (f == saved.font[i])
                return "slot " + std::to_string(i + 1);
        for (size_t i = 0; i < made.size(); i++)
            if (f == made[i])
                return "made " + std::to_string(i);
        if (f == PLstock_font())
            return "stock";
        return "other";
    }

    // Character size k of the current device: a number given is that of
    // the font of the size.
    void ch(int k) {
        GRch_size(k, k);
        DDw_device *d = DDw_current;
        const unsigned long long given = GRch_size_font;
        if (given == 0 || d == nullptr)
            return;
        vouched++;
        const int index = std::min(k, d->fonts.count) - 1;
        EXPECT_EQ(given, PLfont_serial(d->fonts.font[index])) << "size " << k;
        EXPECT_EQ(given, PLfont_serial(d->font)) << "size " << k;
    }
    // A text measured: the answer goes into the trace, and a size is the
    // one the device's font gives.
    std::string size(const char *s) {
        double tw = -1, th = -1;
        const int ok = GRtextsize(s, &tw, &th);
        const std::string answer = std::to_string(ok) + " " + std::to_string(tw) + " x " + std::to_string(th);
        trace.push_back(std::string("size '") + s + "' " + answer);
        DDw_device *d = DDw_current;
        if (ok && d != nullptr && d->font != nullptr && DDwPerOperationDC(d)) {
            int cx, cy;
            font_extent(d->font, s, &cx, &cy);
            EXPECT_EQ(tw, cx) << s << " in " << font_name(d->font);
            EXPECT_EQ(th, cy) << s << " in " << font_name(d->font);
        }
        return answer;
    }
    // The object layer's way: a size selected, then a text measured, unless
    // the number given is that of a font the text was measured in before:
    // the size kept under the number then.
    void measure(int k, const char *s) {
        const int before = vouched;
        ch(k);
        const unsigned long long given = vouched > before ? GRch_size_font : 0;
        for (const Kept &e : kept)
            if (given != 0 && e.font == given && e.text == s) {
                trace.push_back("size '" + e.text + "' " + e.size);
                return;
            }
        const std::string answer = size(s);
        if (given != 0)
            kept.push_back(Kept{given, s, answer});
    }
    void text(int k, const char *s, double x, double y) {
        ch(k);
        GRpoint p{x, y};
        GRmove(&p);
        GRtext(s);
    }
    // Looks at the window's context as another caller does, and at its
    // pixels.
    void look(const std::string &where) {
        PLdc *dc = PLwindow_dc(w);
        trace.push_back(where + ": font " + font_name(dc != nullptr ? PLdc_font(dc) : nullptr));
        PLsurface *s = PLwindow_surface(w);
        std::string px;
        for (int y = 0; s != nullptr && y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                px += std::to_string(PLsurface_pixel(s, x, y)) + ",";
        trace.push_back(where + ": pixels " + px);
    }
    // Gives size k's slot a new font of the given cell height.
    PLfont *replace(int k, int height) {
        PLfont *f = mono_font(height);
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            made.push_back(f);
            dev->fonts.font[k - 1] = f;
        }
        return f;
    }
};

struct Case {
    const char *name;
    std::function<void(TextRun &)> steps;
};

const char *const kTexts[] = {"Tk", " ", "kT", "12345678", "123456789", "W"};

const Case kCases[] = {
    {"one size drawn and measured over and over",
     [](TextRun &r) {
         for (int turn = 0; turn < 3; turn++)
             for (const char *s : kTexts) {
                 r.text(2, s, 5 + turn * 30, 10);
                 r.measure(2, s);
                 r.measure(2, s);
                 r.size(s);
             }
     }},
    {"sizes in turn",
     [](TextRun &r) {
         r.text(1, "Tk", 5, 10);
         for (int turn = 0; turn < 2; turn++)
             for (int k = 1; k <= r.fonts() + 1; k++) {
                 for (const char *s : kTexts)
                     r.measure(k, s);
                 r.look("size " + std::to_string(k) + " measured");
                 r.text(k, "Tk", 10 + 15 * k, 25);
                 for (const char *s : kTexts)
                     r.measure(k, s);
                 r.measure(k % r.fonts() + 1, "Tk");
                 r.look("size " + std::to_string(k) + " drawn");
             }
     }},
    {"a size's slot given a new font after its sizes were kept",
     [](TextRun &r) {
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         r.measure(2, " ");
         r.replace(2, 23);
         r.measure(2, "Tk");
         r.measure(2, " ");
         r.text(2, "Tk", 40, 10);
         r.measure(2, "Tk");
         r.replace(2, 11);
         r.text(2, "Tk", 70, 10);
         r.measure(2, "Tk");
     }},
    {"the font held by the lent context deleted, its slot given another",
     [](TextRun &r) {
         r.replace(2, 19);
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         PLfont *old = r.made.back();
         r.replace(2, 13);
         r.made.erase(r.made.begin() + static_cast<long>(r.made.size()) - 2);
         PLfont_delete(old);  // held by the context: it goes when let go
         r.measure(2, "Tk");
         r.text(2, "Tk", 40, 10);
         r.measure(2, "Tk");
     }},
    {"another caller's font in the window's context between operations",
     [](TextRun &r) {
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         PLdc_select_font(PLwindow_dc(r.w), PLstock_font());
         r.measure(2, "Tk");
         r.text(2, "kT", 40, 10);
         PLdc_select_font(PLwindow_dc(r.w), PLstock_font());
         r.look("after another caller's font");
         r.measure(2, "kT");
     }},
    {"another caller selects the font the lent context holds, through a kept pointer",
     [](TextRun &r) {
         PLdc *win = PLwindow_dc(r.w);
         r.text(2, "Tk", 5, 10);
         PLfont *held = r.dev->font;
         GRcolor(kRed);  // the lent context holds the device's old pen
         EXPECT_EQ(PLdc_select_font(win, held), held);
         // Reached by another caller: given back, as the release would
         // have left it.
         EXPECT_EQ(r.dev->lent_dc, nullptr);
         EXPECT_EQ(PLdc_pen(win), PLstock_pen(PL_BLACK_PEN));
         r.measure(2, "Tk");
         r.text(2, "Tk", 40, 10);
     }},
    {"the window's context looked at between a selection and a measure",
     [](TextRun &r) {
         r.text(1, "Tk", 5, 10);
         r.ch(1);
         r.look("between");
         r.size("Tk");
         r.ch(2);
         r.size("Tk");
     }},
    {"a second device on the window with another size",
     [](TextRun &r) {
         r.text(1, "Tk", 5, 10);
         r.measure(1, "Tk");
         r.second = r.open_on_window("X1");
         ASSERT_GE(r.second, 0);
         ASSERT_NE(r.second, r.n) << "a device of its own";
         GRcolor(kBlack);
         r.text(r.fonts(), "Tk", 40, 10);
         r.measure(r.fonts(), "Tk");
         GRselect(r.n);
         r.measure(1, "Tk");
         r.text(1, "kT", 70, 10);
         GRselect(r.second);
         r.measure(r.fonts(), "Tk");
         GRselect(r.n);
     }},
    {"a soft font's text between",
     [](TextRun &r) {
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         intptr_t id = 0;
         DDwSfontDesc d{0, 18, 0, 0, 0, 0, 0, "DejaVu Sans"};
         ASSERT_NE(GRsfontset(0, &id, &d), 0);
         GRpoint p{40, 20};
         GRmove(&p);
         GRsftext("Wq");
         r.measure(2, "Tk");
         r.text(2, "Tk", 80, 10);
         r.measure(2, "Tk");
     }},
    {"the XOR draw mode",
     [](TextRun &r) {
         GRcolor(kRed);
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(1), static_cast<intptr_t>(0)), 1);
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         r.text(3, "Tk", 40, 10);
         r.measure(3, "Tk");
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(2), static_cast<intptr_t>(0)), 1);
         r.text(2, "Tk", 70, 10);
         r.measure(2, "Tk");
     }},
    {"a reset",
     [](TextRun &r) {
         r.text(2, "Tk", 5, 10);
         r.measure(2, "Tk");
         ASSERT_EQ(GRreset(), 1);
         r.measure(2, "Tk");
         r.size("Tk");
         r.text(2, "Tk", 40, 10);
     }},
};

}  // namespace

TEST(AdoptedTextFont, EverySizeAndPixelAsWithoutTheLending) {
    for (const Case &c : kCases) {
        std::vector<std::string> traces[2];
        int vouched[2] = {0, 0};
        for (int lend = 0; lend < 2; lend++) {
            TextRun r(lend == 1);
            ASSERT_NE(r.dev, nullptr) << c.name;
            ASSERT_GE(r.fonts(), 2) << "the device has too few fonts";
            c.steps(r);
            r.look("end");
            traces[lend] = r.trace;
            vouched[lend] = r.vouched;
        }
        ASSERT_EQ(traces[0].size(), traces[1].size()) << c.name;
        for (size_t i = 0; i < traces[0].size(); i++)
            EXPECT_EQ(traces[1][i], traces[0][i]) << c.name << ", step " << i;
        // Measures in the font the lent context holds give the number.
        EXPECT_GT(vouched[1], 0) << c.name;
    }
}

// A size selected while the lent context holds its font gives the font's
// number; when the context holds another font, or nothing is lent, none.
TEST(AdoptedTextFont, ANumberOnlyForTheFontTheLentContextHolds) {
    TextRun r(true);
    ASSERT_NE(r.dev, nullptr);
    ASSERT_GE(r.fonts(), 2);
    r.text(1, "Tk", 5, 10);
    ASSERT_NE(r.dev->lent_dc, nullptr);
    GRch_size(1, 1);
    EXPECT_EQ(GRch_size_font, PLfont_serial(r.dev->fonts.font[0]));
    GRch_size(2, 2);  // the context still holds size 1's font
    EXPECT_EQ(GRch_size_font, 0u);
    r.size("Tk");  // measured in size 2's font, selected for it
    GRch_size(2, 2);
    EXPECT_EQ(GRch_size_font, PLfont_serial(r.dev->fonts.font[1]));
    // Given back: nothing is vouched for until an operation lends it again.
    PLdc_recall(PLwindow_dc(r.w));
    EXPECT_EQ(r.dev->lent_dc, nullptr);
    GRch_size(2, 2);
    EXPECT_EQ(GRch_size_font, 0u);
    r.size("Tk");
    GRch_size(2, 2);
    EXPECT_EQ(GRch_size_font, PLfont_serial(r.dev->fonts.font[1]));
    // The lending off: never a number.
    DDw_lend_context = 0;
    PLdc_recall(PLwindow_dc(r.w));
    r.text(2, "Tk", 40, 10);
    r.size("Tk");
    GRch_size(2, 2);
    EXPECT_EQ(GRch_size_font, 0u);
}

// The window destroyed while its context is lent: no number is given, and
// a text measured has no size, as without the lending.
TEST(AdoptedTextFont, TheWindowDestroyedWhileLent) {
    for (int lend = 0; lend < 2; lend++) {
        TextRun r(lend == 1);
        ASSERT_NE(r.dev, nullptr);
        r.text(2, "Tk", 5, 10);
        r.measure(2, "Tk");
        ASSERT_EQ(PLwindow_destroy(r.w), 1);
        r.w = nullptr;
        EXPECT_EQ(r.dev->lent_dc, nullptr);
        GRch_size(2, 2);
        EXPECT_EQ(GRch_size_font, 0u) << lend;
        double tw = -1, th = -1;
        EXPECT_EQ(GRtextsize("Tk", &tw, &th), 0) << lend;
        EXPECT_EQ(tw, 0.0) << lend;
        EXPECT_EQ(th, 0.0) << lend;
    }
}

// Printing measures in the printer's font; after it the window's sizes
// are the window fonts' again.
TEST(AdoptedTextFont, PrintingBetweenMeasures) {
    PrintFolder print;
    ASSERT_TRUE(print.open("qntextfont", 60, 480, 660));
    std::vector<std::string> traces[2];
    for (int lend = 0; lend < 2; lend++) {
        TextRun r(lend == 1);
        ASSERT_NE(r.dev, nullptr);
        r.text(2, "Tk", 5, 10);
        r.measure(2, "Tk");
        ASSERT_EQ(GRprint_start(0), 1);
        r.measure(2, "Tk");
        r.text(2, "Tk", 5, 10);
        ASSERT_EQ(GRprint_end(), 1);
        r.measure(2, "Tk");
        r.text(2, "Tk", 40, 10);
        r.measure(2, "Tk");
        r.look("end");
        traces[lend] = r.trace;
    }
    EXPECT_EQ(traces[1], traces[0]);
    print.restore();
    std::string rm = "rm -rf '" + print.folder + "'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
}

// The platform's side: a font selected again into a context that holds it
// leaves every holder count as it was (a font deleted while held still
// goes when it is let go), and the owner's look at a lent context's font
// leaves it lent.
TEST(ContextLendingFont, TheSameFontSelectedAgainAndTheOwnersLook) {
    PLfont *f = mono_font(17);
    ASSERT_NE(f, nullptr);
    PLdc *dc = PLdc_create_memory();
    PLdc_select_font(dc, f);
    PLobject *h = pl_font_header(f);
    const int held = h->selected;
    EXPECT_EQ(PLdc_select_font(dc, f), f);
    EXPECT_EQ(h->selected, held);
    PLfont_delete(f);  // held: doomed, not freed
    EXPECT_EQ(h->doomed, 1);
    EXPECT_EQ(PLdc_select_font(dc, f), f);
    EXPECT_EQ(h->selected, held);
    EXPECT_EQ(PLdc_font(dc), f);
    // Let go: freed now, so the stock font comes back with no old font.
    EXPECT_EQ(PLdc_select_font(dc, PLstock_font()), nullptr);

    static int give_backs = 0;
    give_backs = 0;
    int owner = 0, other = 0;
    PLdcstate st{};
    PLdc_get_state(dc, &st);
    ASSERT_EQ(PLdc_lend(dc, &st, [](PLdc *, void *) { give_backs++; }, &owner), 1);
    EXPECT_EQ(PLdc_lent_font(dc, &owner), PLstock_font());
    EXPECT_EQ(PLdc_lent_font(dc, &other), nullptr);
    EXPECT_EQ(give_backs, 0);
    EXPECT_EQ(PLdc_unlend(dc, &owner), 1);  // still lent to the owner
    EXPECT_EQ(PLdc_lent_font(dc, &owner), nullptr);
    EXPECT_EQ(PLdc_lent_font(nullptr, &owner), nullptr);
    PLdc_delete(dc);
    EXPECT_EQ(give_backs, 0);
}
