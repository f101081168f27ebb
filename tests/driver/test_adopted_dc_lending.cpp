// A context fetched per operation (an adopted window without backing store)
// stays lent to its device between operations: each case runs the same
// steps with the lending on and off, and whoever looks at the window's
// context in between (the window's lookup, the getters on a kept pointer,
// the platform's background erase, a second device, a deletion, a clip
// change, a reset, printing, closing) must find the same selections, and
// the window the same pixels, as when every release put the stock objects
// back.
#include "driver/driver_fixture.h"
#include "driver/adopted_window.h"
#include "driver/print_folder.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What an observer finds in the window's context, named so that two runs
// can be compared (their objects are different allocations).
struct Seen {
    std::string pen, brush, palette;
    int has_clip = 0;
    PLrect clip{};
    int rop2 = 0, bk_mode = 0;
    PLcolor bk_color = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const Seen &o) const {
        return pen == o.pen && brush == o.brush && palette == o.palette && has_clip == o.has_clip &&
               (!has_clip || (clip.left == o.clip.left && clip.top == o.clip.top && clip.right == o.clip.right &&
                              clip.bottom == o.clip.bottom)) &&
               rop2 == o.rop2 && bk_mode == o.bk_mode && bk_color == o.bk_color && pixels == o.pixels;
    }
    std::string text() const {
        return "pen " + pen + ", brush " + brush + ", palette " + palette + ", clip " + std::to_string(has_clip) +
               (has_clip ? " (" + std::to_string(clip.left) + "," + std::to_string(clip.top) + "," +
                               std::to_string(clip.right) + "," + std::to_string(clip.bottom) + ")"
                         : std::string()) +
               ", rop " + std::to_string(rop2) + ", bk mode " + std::to_string(bk_mode) + ", bk colour " +
               std::to_string(bk_color);
    }
};

std::string pen_name(const PLpen *p, const DDw_device *dev) {
    if (p == nullptr)
        return "none";
    if (p == PLstock_pen(PL_BLACK_PEN))
        return "stock black";
    if (p == PLstock_pen(PL_WHITE_PEN))
        return "stock white";
    if (p == PLstock_pen(PL_NULL_PEN))
        return "stock null";
    PLpendesc d{};
    PLpen_describe(p, &d);
    return std::string(dev != nullptr && p == dev->pen ? "device's " : "other ") + std::to_string(d.style) + "/" +
           std::to_string(d.width) + "/" + std::to_string(d.color);
}

std::string brush_name(const PLbrush *b, const DDw_device *dev) {
    if (b == nullptr)
        return "none";
    for (int i : {PL_BLACK_BRUSH, PL_WHITE_BRUSH, PL_GRAY_BRUSH, PL_NULL_BRUSH})
        if (b == PLstock_brush(i))
            return "stock " + std::to_string(i);
    return std::string(dev != nullptr && b == dev->brush ? "device's " : "other ") +
           std::to_string(PLbrush_kind(b)) + "/" + std::to_string(PLbrush_color(b));
}

std::string palette_name(const PLpalette *p, const DDw_device *dev) {
    if (p == nullptr)
        return "none";
    if (p == PLstock_palette())
        return "stock";
    if (dev != nullptr && p == dev->selected)
        return "device's " + std::to_string(PLpalette_size(p));
    return "other " + std::to_string(PLpalette_size(p));
}

// One run of a case: a window of 80 x 60 adopted by a "W" device.
struct Adopted : AdoptedWindow {
    bool lending;
    std::vector<Seen> seen;

    explicit Adopted(bool lend) : AdoptedWindow(80, 60, lend), lending(lend) {}

    // Draws one of each kind of shape in a colour: every drawing family
    // acquires and releases the context.
    void draw(int color, int shift = 0) {
        GRcolor(color);
        GRpoint r1{5.0 + shift, 5.0}, r2{30.0 + shift, 20.0};
        GRf_rectangle(&r1, &r2);
        GRpoint poly[3] = {{40.0 + shift, 5.0}, {70.0 + shift, 10.0}, {55.0 + shift, 30.0}};
        GRf_polygon(poly, 3);
        GRpoint a{2.0, 55.0 - shift}, b{78.0, 35.0 - shift};
        GRmove(&a);
        GRline(&b, 0, 1);
        GRpoint c{20.0 + shift, 40.0};
        GRf_circle(&c, 8);
        GRpoint t{45.0 + shift, 40.0};
        GRmove(&t);
        GRtext("Tk");
        double tw = 0, th = 0;
        GRtextsize("Tk", &tw, &th);
    }
    void viewport(double x1, double y1, double x2, double y2) {
        GRpoint c1{x1, y1}, c2{x2, y2};
        GRviewport(&c1, &c2);
    }

    // Looks at the context as another caller does: through the window's
    // lookup, or through the pointer kept from before.
    void look(bool lookup) {
        PLdc *dc = lookup ? PLwindow_dc(w) : win;
        Seen s;
        s.pen = pen_name(PLdc_pen(dc), dev);
        s.brush = brush_name(PLdc_brush(dc), dev);
        s.palette = palette_name(PLdc_palette(dc), dev);
        s.has_clip = PLdc_clip(dc, &s.clip);
        PLdcstate st{};
        PLdc_get_state(dc, &st);
        s.rop2 = st.rop2;
        s.bk_mode = st.bk_mode;
        s.bk_color = st.bk_color;
        pixels(s);
        seen.push_back(s);
    }
    // Only the pixels, read from the surface without reaching the context.
    void pixels(Seen &s) const {
        s.pixels = window_pixels(w);
    }
    void look_pixels() {
        Seen s;
        pixels(s);
        seen.push_back(s);
    }
    // The context is lent to the device exactly when the lending is on.
    void expect_lent(const char *where) const {
        EXPECT_EQ(dev->lent_dc, lending ? win : nullptr) << where;
    }
};

// After a look, the observer found what a release leaves.
void expect_released(const Seen &s, const char *where) {
    EXPECT_EQ(s.pen, "stock black") << where;
    EXPECT_EQ(s.brush, "stock " + std::to_string(PL_WHITE_BRUSH)) << where;
    EXPECT_EQ(s.palette, "stock") << where;
    EXPECT_EQ(s.has_clip, 0) << where;
}

struct Case {
    const char *name;
    std::function<void(Adopted &)> steps;
};

// The cases, each run with the lending on and off.
const Case kCases[] = {
    {"operations with nobody looking in between, then the window's lookup",
     [](Adopted &r) {
         r.draw(kRed);
         r.expect_lent("after the first shapes");
         r.draw(kRed, 2);  // the same colour again: nothing to select
         r.draw(kBlue, 4);
         r.viewport(10, 10, 60, 45);
         r.draw(kGreen, 1);
         r.expect_lent("after a clip change and more shapes");
         r.look(true);
         expect_released(r.seen.back(), "lookup");
     }},
    {"the getters on a pointer kept from before",
     [](Adopted &r) {
         r.viewport(5, 5, 50, 50);
         r.draw(kBlue);
         r.look(false);
         expect_released(r.seen.back(), "kept pointer");
         r.draw(kRed, 3);
         r.look(false);
         expect_released(r.seen.back(), "kept pointer, again");
     }},
    {"the platform's background erase under a device's clip",
     [](Adopted &r) {
         r.viewport(20, 20, 40, 40);
         r.draw(kGreen);
         r.expect_lent("before the erase");
         PLwindow_invalidate(r.w, nullptr, 1);
         PLdefault_proc(r.w, PL_WM_ERASEBKGND, 0, 0);  // the whole window, not the clip
         r.look_pixels();
         r.draw(kRed, 2);
         r.look(true);
         expect_released(r.seen.back(), "after the erase");
     }},
    {"a second device on the same window",
     [](Adopted &r) {
         r.viewport(0, 0, 40, 60);
         r.draw(kRed);
         int other = r.open_on_window("X1");
         ASSERT_GE(other, 0);
         DDw_device *dev2 = DDw_device_array[other];
         ASSERT_NE(dev2, r.dev);
         GRpoint c1{40, 0}, c2{79, 59};
         GRviewport(&c1, &c2);
         GRcolor(kBlue);
         GRpoint p1{35, 10}, p2{75, 50};
         GRf_rectangle(&p1, &p2);  // clipped at x = 40 by its own clip only
         EXPECT_EQ(r.dev->lent_dc, nullptr) << "the second device took the context";
         EXPECT_EQ(dev2->lent_dc, r.lending ? r.win : nullptr);
         GRselect(r.n);
         r.draw(kGreen, 5);  // clipped at x = 40 by the first device's clip
         EXPECT_EQ(dev2->lent_dc, nullptr) << "the first device took it back";
         r.look_pixels();
         GRselect(other);
         GRcolor(kRed);
         GRf_rectangle(&p1, &p2);
         GRclose(other);
         GRselect(r.n);
         r.look(true);  // as the second device's close left it
         r.draw(kBlue, 1);
         r.look(true);
     }},
    {"a new colour table deletes the lent pens, brushes and palette",
     [](Adopted &r) {
         r.draw(kRed);
         r.draw(kBlue, 1);
         r.expect_lent("before the table");
         GRcolor_table t{};
         t.count = 16;
         for (int i = 0; i < 16; i++)
             t.entry[i] = GRcolor_entry{static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16),
                                        static_cast<uint8_t>(i * 7), 0};
         ASSERT_EQ(GRs_color_table(&t), 1);
         r.look(false);
         r.draw(3, 2);
         r.draw(9, 3);
         r.look(true);
         expect_released(r.seen.back(), "after the table");
     }},
    {"the XOR draw mode set between operations",
     [](Adopted &r) {
         r.draw(kRed);
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(1), static_cast<intptr_t>(0)), 1);
         r.draw(kBlue, 2);
         r.draw(kBlue, 2);  // drawn twice in XOR: gone again
         r.look_pixels();
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(2), static_cast<intptr_t>(0)), 1);
         r.draw(kGreen, 4);
         r.look(true);
     }},
    {"a reset between operations",
     [](Adopted &r) {
         r.viewport(10, 10, 30, 30);
         r.draw(kRed);
         ASSERT_EQ(GRreset(), 1);
         r.look(false);
         r.draw(kBlue, 3);  // the whole window again
         r.look(true);
     }},
    {"a font change and texts",
     [](Adopted &r) {
         r.draw(kRed);
         GRfont(2);
         r.draw(kBlue, 2);
         GRfont(1);
         r.draw(kGreen, 4);
         r.look(true);
     }},
    {"backing store turned on and off between operations",
     [](Adopted &r) {
         r.viewport(0, 0, 60, 50);
         r.draw(kRed);
         ASSERT_EQ(GRset(V_BACKING_STORE, static_cast<intptr_t>(1), static_cast<intptr_t>(0)), 1);
         EXPECT_EQ(r.dev->lent_dc, nullptr);
         r.draw(kBlue, 2);
         GRflush();
         ASSERT_EQ(GRset(V_BACKING_STORE, static_cast<intptr_t>(0), static_cast<intptr_t>(0)), 1);
         r.draw(kGreen, 4);
         r.look(true);
     }},
    {"closing the device",
     [](Adopted &r) {
         r.viewport(5, 5, 70, 50);
         r.draw(kRed);
         r.expect_lent("before the close");
         GRclose(r.n);
         r.n = -1;
         r.dev = nullptr;
         r.look(false);  // the context as the close leaves it
     }},
};

TEST(AdoptedContextLending, ObserversFindWhatEveryReleaseLeaves) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> off, on;
        {
            Adopted r(false);
            ASSERT_NE(r.dev, nullptr);
            c.steps(r);
            r.look_pixels();
            off = r.seen;
        }
        {
            Adopted r(true);
            ASSERT_NE(r.dev, nullptr);
            c.steps(r);
            r.look_pixels();
            on = r.seen;
        }
        ASSERT_EQ(on.size(), off.size());
        for (size_t i = 0; i < on.size(); i++) {
            EXPECT_TRUE(on[i] == off[i]) << "look " << i << ": lending on: " << on[i].text()
                                         << "; off: " << off[i].text()
                                         << (on[i].pixels == off[i].pixels ? "" : "; the pixels differ");
        }
        // The shapes were drawn at all.
        int white = 0;
        for (uint32_t p : off.back().pixels)
            white += p == kPixWhite;
        EXPECT_LT(white, static_cast<int>(off.back().pixels.size())) << c.name;
    }
}

// The pen and brush selected in a lent context are the device's; when the
// device's colour changes, the next operation selects the new ones, and
// its pixels are those of the new colour.
TEST(AdoptedContextLending, TheNextOperationFollowsTheDevicesColourAndClip) {
    Adopted r(true);
    ASSERT_NE(r.dev, nullptr);
    GRcolor(kRed);
    GRpoint a{0, 0}, b{79, 59};
    GRf_rectangle(&a, &b);
    ASSERT_EQ(r.dev->lent_dc, r.win);
    PLpen *red = r.dev->pen;
    EXPECT_EQ(r.dev->lent_state.pen, red);
    GRcolor(kBlue);
    r.viewport(10, 10, 20, 20);
    GRf_rectangle(&a, &b);
    ASSERT_EQ(r.dev->lent_dc, r.win);
    EXPECT_NE(r.dev->pen, red);
    EXPECT_EQ(r.dev->lent_state.pen, r.dev->pen);
    EXPECT_EQ(r.dev->lent_state.brush, r.dev->brush);
    EXPECT_EQ(r.dev->lent_state.has_clip, 1);
    PLsurface *s = PLwindow_surface(r.w);
    EXPECT_EQ(PLsurface_pixel(s, 15, 45), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(s, 5, 5), kPixRed);  // outside the new clip
    EXPECT_EQ(PLsurface_pixel(s, 30, 30), kPixRed);
}

// An operation that leaves the context otherwise than its acquire did is
// not lent: the release puts the stock objects back at once.
TEST(AdoptedContextLending, AContextLeftChangedIsPutBackAtOnce) {
    Adopted r(true);
    ASSERT_NE(r.dev, nullptr);
    PLdc *dc = DDwAcquireDC(r.dev);
    ASSERT_EQ(dc, r.win);
    PLpen *mine = PLpen_create(PL_PS_SOLID, 1, PL_RGB(1, 2, 3));
    PLdc_select_pen(dc, mine);
    DDwReleaseDC(r.dev, dc);
    EXPECT_EQ(r.dev->lent_dc, nullptr);
    EXPECT_EQ(PLdc_pen(r.win), PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(mine);
    // Nested pairs: only the outer release may lend.
    PLdc *outer = DDwAcquireDC(r.dev);
    PLdc *inner = DDwAcquireDC(r.dev);
    ASSERT_EQ(outer, inner);
    DDwReleaseDC(r.dev, inner);
    EXPECT_EQ(r.dev->lent_dc, nullptr);
    EXPECT_EQ(PLdc_pen(r.win), PLstock_pen(PL_BLACK_PEN));
    DDwReleaseDC(r.dev, outer);
    DDwReleaseDC(r.dev, DDwAcquireDC(r.dev));
    EXPECT_EQ(r.dev->lent_dc, r.win);
}

// The window goes while its context is lent: the device forgets the
// context (a sanitizer build shows no use of it afterwards).
TEST(AdoptedContextLending, TheWindowDestroyedWhileLent) {
    Adopted r(true);
    ASSERT_NE(r.dev, nullptr);
    r.draw(kRed);
    ASSERT_EQ(r.dev->lent_dc, r.win);
    ASSERT_EQ(PLwindow_destroy(r.w), 1);
    r.w = nullptr;
    EXPECT_EQ(r.dev->lent_dc, nullptr);
    GRpoint a{0, 0}, b{10, 10};
    GRf_rectangle(&a, &b);  // no window: nothing drawn, nothing reached
    EXPECT_EQ(r.dev->lent_dc, nullptr);
}

// Printing takes the device away from its window: the lent context is put
// back first, and the window's drawing goes on after the print as before.
TEST(AdoptedContextLending, PrintingPutsTheLentContextBack) {
    PrintFolder print;
    ASSERT_TRUE(print.open("qnlend", 60, 480, 660));
    std::vector<Seen> runs[2];
    for (int lend = 0; lend < 2; lend++) {
        Adopted r(lend == 1);
        ASSERT_NE(r.dev, nullptr);
        r.viewport(5, 5, 60, 50);
        r.draw(kRed);
        ASSERT_EQ(GRprint_start(0), 1);
        EXPECT_EQ(r.dev->lent_dc, nullptr);
        r.look(false);
        expect_released(r.seen.back(), "while printing");
        r.draw(kBlue, 2);  // onto the page
        ASSERT_EQ(GRprint_end(), 1);
        r.draw(kGreen, 4);
        r.look(true);
        runs[lend] = r.seen;
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); i++)
        EXPECT_TRUE(runs[0][i] == runs[1][i]) << i << ": " << runs[1][i].text() << " / " << runs[0][i].text();
    print.restore();
    std::string rm = "rm -rf '" + print.folder + "'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
}

// ---- The platform's lending on its own ----

struct GiveBacks {
    int calls = 0;
    static void fn(PLdc *dc, void *owner) {
        static_cast<GiveBacks *>(owner)->calls++;
        PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
        PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
        PLdc_set_clip(dc, nullptr);
    }
};

// A pen deleted while a lent context holds it is not left in the context:
// the context is given back first and the pen goes at once; drawing on
// afterwards reaches no freed pen (a sanitizer build checks that).
TEST(ContextLending, DeletingAHeldObjectGivesTheContextBackFirst) {
    PLwindow *w = headless_window(40, 30);
    ASSERT_NE(w, nullptr);
    PLdc *dc = PLwindow_dc(w);
    struct Kind {
        const char *name;
        std::function<void(PLdc *, GiveBacks &)> run;
    };
    const Kind kinds[] = {
        {"pen", [](PLdc *c, GiveBacks &g) {
             PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(255, 0, 0));
             PLdc_select_pen(c, p);
             PLdcstate st{};
             PLdc_get_state(c, &st);
             ASSERT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 1);
             PLpen_delete(p);
             EXPECT_EQ(g.calls, 1);
             EXPECT_EQ(PLdc_pen(c), PLstock_pen(PL_BLACK_PEN));
         }},
        {"brush", [](PLdc *c, GiveBacks &g) {
             PLbrush *b = PLbrush_create_solid(PL_RGB(0, 255, 0));
             PLdc_select_brush(c, b);
             PLdcstate st{};
             PLdc_get_state(c, &st);
             ASSERT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 1);
             PLbrush_delete(b);
             EXPECT_EQ(g.calls, 1);
             EXPECT_EQ(PLdc_brush(c), PLstock_brush(PL_WHITE_BRUSH));
         }},
        {"palette", [](PLdc *c, GiveBacks &g) {
             PLpalentry e[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
             PLpalette *p = PLpalette_create(e, 2);
             PLdc_select_palette(c, p, 1);
             PLdcstate st{};
             PLdc_get_state(c, &st);
             // The give-back of this owner leaves the palette: the test puts
             // it back itself after the deletion was asked for.
             ASSERT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 1);
             PLpalette_delete(p);
             EXPECT_EQ(g.calls, 1);
             EXPECT_EQ(PLdc_palette(c), p);  // doomed, not yet freed: still held
             PLdc_select_palette(c, PLstock_palette(), 1);  // frees it
         }},
        {"an object the context does not hold", [](PLdc *c, GiveBacks &g) {
             PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 0, 255));
             PLdc *mem = PLdc_create_memory();
             PLdc_select_pen(mem, p);  // held, but by another context
             PLdcstate st{};
             PLdc_get_state(c, &st);
             ASSERT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 1);
             PLpen_delete(p);
             EXPECT_EQ(g.calls, 0);
             EXPECT_EQ(PLdc_unlend(c, &g), 1) << "still lent";
             ASSERT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 1);
             PLdc_delete(mem);
         }},
        {"an object deleted while the owner draws is never lent", [](PLdc *c, GiveBacks &g) {
             PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(9, 9, 9));
             PLdc_select_pen(c, p);
             PLdcstate st{};
             PLdc_get_state(c, &st);
             PLpen_delete(p);  // doomed: the context still holds it
             EXPECT_EQ(PLdc_lend(c, &st, GiveBacks::fn, &g), 0);
             PLdc_select_pen(c, PLstock_pen(PL_BLACK_PEN));  // frees it
         }},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        GiveBacks g;
        k.run(dc, g);
        // Drawing on with whatever the context holds now.
        PLdc_rectangle(dc, 2, 2, 20, 20);
        PLdc_polygon(dc, std::vector<PLpoint>{{1, 1}, {30, 5}, {10, 25}}.data(), 3);
        PLdc_recall(dc);
        EXPECT_EQ(PLdc_unlend(dc, &g), 0) << "nothing lent any more";
    }
    PLwindow_destroy(w);
}

// Lending, taking back and giving back: a context is lent only in the state
// its owner says, only to one owner at a time, and whoever else reaches it
// (the window's lookup, any context call, freeing it) has it given back.
TEST(ContextLending, LendTakeBackAndGiveBack) {
    PLwindow *w = headless_window(20, 20);
    ASSERT_NE(w, nullptr);
    PLdc *dc = PLwindow_dc(w);
    GiveBacks a, b;
    PLdcstate st{};
    PLdc_get_state(dc, &st);
    PLdcstate other = st;
    other.rop2 = PL_R2_XORPEN;
    EXPECT_EQ(PLdc_lend(dc, &other, GiveBacks::fn, &a), 0) << "another state";
    ASSERT_EQ(PLdc_lend(dc, &st, GiveBacks::fn, &a), 1);
    EXPECT_EQ(PLdc_lend(dc, &st, GiveBacks::fn, &b), 0) << "lent to a already";
    EXPECT_EQ(PLdc_unlend(dc, &b), 0);
    EXPECT_EQ(PLdc_unlend(dc, &a), 1);
    EXPECT_EQ(PLdc_unlend(dc, &a), 0) << "taken back already";
    ASSERT_EQ(PLdc_lend(dc, &st, GiveBacks::fn, &a), 1);
    // Each of these reaches the context and has it given back.
    const std::function<void()> reach[] = {
        [&] { PLwindow_dc(w); },
        [&] { PLdc_pen(dc); },
        [&] { PLdc_set_text_color(dc, PL_RGB(1, 1, 1)); },
        [&] { PLrect r{0, 0, 5, 5}; PLdc_fill_rect(dc, &r, PLstock_brush(PL_GRAY_BRUSH)); },
        [&] { PLdc_pixel_of(dc, PL_RGB(3, 3, 3)); },
    };
    int expected = 0;
    for (const auto &f : reach) {
        ASSERT_EQ(PLdc_lend(dc, &st, GiveBacks::fn, &a), 1);
        f();
        EXPECT_EQ(a.calls, ++expected);
        EXPECT_EQ(PLdc_unlend(dc, &a), 0);
        PLdc_get_state(dc, &st);
    }
    ASSERT_EQ(PLdc_lend(dc, &st, GiveBacks::fn, &a), 1);
    PLwindow_destroy(w);
    EXPECT_EQ(a.calls, expected + 1) << "freeing the context gives it back";
}

}  // namespace
