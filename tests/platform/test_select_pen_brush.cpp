/* Selecting a pen and a brush in one call leaves a context exactly as
 * selecting the pen and then the brush does: the objects it holds, what
 * comes back, the holder counts, the changed mark, a lent context given
 * back once first, and objects deleted while held freed when let go. */
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GiveBack {
    int calls = 0;
    bool to_stock = true;  // the give-back selects the stock pen and brush
    static void fn(PLdc *dc, void *owner) {
        GiveBack *g = static_cast<GiveBack *>(owner);
        g->calls++;
        if (g->to_stock) {
            PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
            PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
        }
    }
};

enum Choice { kNew, kSelected, kNull, kStock };

struct Case {
    bool null_dc = false;
    bool lent = false;
    bool give_back_to_stock = true;
    bool doom_pen = false;    // the selected pen deleted while held
    bool doom_brush = false;  // the selected brush deleted while held
    bool pattern = false;     // the selected brush has a pattern of its own
    bool changed = false;     // the context's changed mark before the call
    Choice pen = kNew;
    Choice brush = kNew;

    std::string name() const {
        static const char *const choice[] = {"new", "selected", "null", "stock"};
        std::string s = std::string("pen ") + choice[pen] + ", brush " + choice[brush];
        if (null_dc)
            s += ", no context";
        if (lent)
            s += give_back_to_stock ? ", lent" : ", lent (give-back keeps the pair)";
        if (doom_pen)
            s += ", selected pen deleted";
        if (doom_brush)
            s += ", selected brush deleted";
        if (pattern)
            s += ", pattern brush";
        if (changed)
            s += ", marked changed";
        return s;
    }
};

/* What a selection left, with the objects named by their part in the case
 * (freed ones are never looked at). */
struct Outcome {
    int give_backs = 0;
    int lent = 0;
    bool has_give_back = false;
    int changed = 0;
    int pen = -1, brush = -1, out_pen = -1, out_brush = -1;
    std::vector<int> counts;  // holder count and doomed mark of each live object

    bool operator==(const Outcome &o) const {
        return give_backs == o.give_backs && lent == o.lent && has_give_back == o.has_give_back &&
               changed == o.changed && pen == o.pen && brush == o.brush && out_pen == o.out_pen &&
               out_brush == o.out_brush && counts == o.counts;
    }
    std::string text() const {
        std::string s = "give-backs " + std::to_string(give_backs) + " lent " + std::to_string(lent) +
                        " registered " + std::to_string(has_give_back) + " changed " + std::to_string(changed) +
                        " pen " + std::to_string(pen) + " brush " + std::to_string(brush) + " out " +
                        std::to_string(out_pen) + "/" + std::to_string(out_brush) + " counts";
        for (int c : counts)
            s += " " + std::to_string(c);
        return s;
    }
};

using Select = PLpen *(*)(PLdc *, PLpen *, PLbrush *, PLbrush **);

PLpen *select_apart(PLdc *dc, PLpen *p, PLbrush *b, PLbrush **out_brush) {
    PLpen *op = PLdc_select_pen(dc, p);
    *out_brush = PLdc_select_brush(dc, b);
    return op;
}

Outcome run(const Case &c, Select select) {
    PLpen *const stock_pen = PLstock_pen(PL_BLACK_PEN);
    PLbrush *const stock_brush = PLstock_brush(PL_WHITE_BRUSH);
    const int stock_pen_base = stock_pen->h.selected;
    const int stock_brush_base = stock_brush->h.selected;

    PLdc *dc = PLdc_create_memory();
    PLpen *pen_a = PLpen_create(PL_PS_SOLID, 1, PL_RGB(200, 10, 10));
    PLpen *pen_b = PLpen_create(PL_PS_SOLID, 1, PL_RGB(10, 200, 10));
    PLsurface *pat = PLsurface_create(8, 8, 32);
    PLbrush *brush_a = c.pattern ? PLbrush_create_pattern(pat) : PLbrush_create_solid(PL_RGB(200, 10, 10));
    PLbrush *brush_b = PLbrush_create_solid(PL_RGB(10, 200, 10));
    PLsurface_delete(pat);
    PLdc_select_pen(dc, pen_a);
    PLdc_select_brush(dc, brush_a);
    if (c.doom_pen)
        PLpen_delete(pen_a);
    if (c.doom_brush)
        PLbrush_delete(brush_a);
    GiveBack g;
    g.to_stock = c.give_back_to_stock;
    if (c.lent) {
        PLdcstate st{};
        PLdc_get_state(dc, &st);
        EXPECT_EQ(PLdc_lend(dc, &st, GiveBack::fn, &g), 1);
    }
    dc->changed = c.changed;

    auto pick_pen = [&](Choice ch) -> PLpen * {
        switch (ch) {
        case kNew: return pen_b;
        case kSelected: return pen_a;
        case kStock: return stock_pen;
        default: return nullptr;
        }
    };
    auto pick_brush = [&](Choice ch) -> PLbrush * {
        switch (ch) {
        case kNew: return brush_b;
        case kSelected: return brush_a;
        case kStock: return stock_brush;
        default: return nullptr;
        }
    };
    PLdc *target = c.null_dc ? nullptr : dc;
    PLbrush *out_brush = reinterpret_cast<PLbrush *>(&g);  // must be overwritten
    PLpen *out_pen = select(target, pick_pen(c.pen), pick_brush(c.brush), &out_brush);

    const void *const named[] = {nullptr, stock_pen, pen_a, pen_b, stock_brush, brush_a, brush_b};
    auto role = [&](const void *p) {
        for (int i = 0; i < 7; i++)
            if (named[i] == p)
                return i;
        return 99;
    };
    Outcome o;
    o.give_backs = g.calls;
    o.lent = dc->lent;
    o.has_give_back = dc->give_back != nullptr;
    o.changed = dc->changed;
    o.pen = role(dc->pen);
    o.brush = role(dc->brush);
    o.out_pen = role(out_pen);
    o.out_brush = role(out_brush);
    // A deleted object is still alive only while this context holds it.
    const bool pen_a_live = !c.doom_pen || dc->pen == pen_a;
    const bool brush_a_live = !c.doom_brush || dc->brush == brush_a;
    o.counts = {stock_pen->h.selected - stock_pen_base, stock_brush->h.selected - stock_brush_base,
                pen_b->h.selected, pen_b->h.doomed, brush_b->h.selected, brush_b->h.doomed};
    if (pen_a_live)
        o.counts.insert(o.counts.end(), {pen_a->h.selected, pen_a->h.doomed});
    if (brush_a_live)
        o.counts.insert(o.counts.end(), {brush_a->h.selected, brush_a->h.doomed});

    // Clean up: the stock pair back in, the objects not yet deleted go.
    PLdc_select_pen(dc, stock_pen);
    PLdc_select_brush(dc, stock_brush);
    if (!c.doom_pen)
        PLpen_delete(pen_a);
    if (!c.doom_brush)
        PLbrush_delete(brush_a);
    PLpen_delete(pen_b);
    PLbrush_delete(brush_b);
    PLdc_delete(dc);
    return o;
}

TEST(SelectPenBrush, LeavesTheContextAsTheTwoSelections) {
    std::vector<Case> cases;
    for (int lent = 0; lent < 3; lent++)
        for (int doom = 0; doom < 4; doom++)
            for (int pattern = 0; pattern < 2; pattern++)
                for (int changed = 0; changed < 2; changed++)
                    for (int pen = kNew; pen <= kStock; pen++)
                        for (int brush = kNew; brush <= kStock; brush++) {
                            // A context holding a deleted object is never lent.
                            if (lent && doom)
                                continue;
                            Case c;
                            c.lent = lent != 0;
                            c.give_back_to_stock = lent != 2;
                            c.doom_pen = (doom & 1) != 0;
                            c.doom_brush = (doom & 2) != 0;
                            c.pattern = pattern != 0;
                            c.changed = changed != 0;
                            c.pen = static_cast<Choice>(pen);
                            c.brush = static_cast<Choice>(brush);
                            cases.push_back(c);
                        }
    Case no_dc;
    no_dc.null_dc = true;
    cases.push_back(no_dc);
    no_dc.lent = true;
    cases.push_back(no_dc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name());
        const Outcome apart = run(c, select_apart);
        const Outcome paired = run(c, PLdc_select_pen_brush);
        EXPECT_TRUE(paired == apart) << "paired: " << paired.text() << "\napart:  " << apart.text();
    }
}

/* The outcome itself in the cases a colour switch meets, so that the two
 * ways cannot agree on a wrong answer. */
TEST(SelectPenBrush, CommonCasesByValue) {
    enum { kNone, kStockPen, kPenA, kPenB, kStockBrush, kBrushA, kBrushB };
    struct Want {
        Case c;
        int pen, brush, out_pen, out_brush, changed, give_backs;
    };
    auto mk = [](Choice pen, Choice brush, bool lent, bool doom_pen, bool doom_brush) {
        Case c;
        c.pen = pen;
        c.brush = brush;
        c.lent = lent;
        c.doom_pen = doom_pen;
        c.doom_brush = doom_brush;
        return c;
    };
    const Want wants[] = {
        // A switch to another pair: the previous pair comes out.
        {mk(kNew, kNew, false, false, false), kPenB, kBrushB, kPenA, kBrushA, 1, 0},
        // The same pair again: nothing changes, nothing is marked.
        {mk(kSelected, kSelected, false, false, false), kPenA, kBrushA, kPenA, kBrushA, 0, 0},
        // Only the brush differs: marked.
        {mk(kSelected, kNew, false, false, false), kPenA, kBrushB, kPenA, kBrushA, 1, 0},
        // Lent: given back first (to the stock pair), which comes out.
        {mk(kNew, kNew, true, false, false), kPenB, kBrushB, kStockPen, kStockBrush, 1, 1},
        // Deleted while held: freed as it is let go, null comes out for it.
        {mk(kNew, kNew, false, true, false), kPenB, kBrushB, kNone, kBrushA, 1, 0},
        {mk(kNew, kNew, false, false, true), kPenB, kBrushB, kPenA, kNone, 1, 0},
        // A deleted pen selected again stays, held once.
        {mk(kSelected, kNew, false, true, false), kPenA, kBrushB, kPenA, kBrushA, 1, 0},
        // A null pen: only the brush is selected.
        {mk(kNull, kNew, false, false, false), kPenA, kBrushB, kNone, kBrushA, 1, 0},
        {mk(kNew, kNull, false, false, false), kPenB, kBrushA, kPenA, kNone, 1, 0},
    };
    for (const Want &w : wants) {
        SCOPED_TRACE(w.c.name());
        const Outcome o = run(w.c, PLdc_select_pen_brush);
        EXPECT_EQ(o.pen, w.pen);
        EXPECT_EQ(o.brush, w.brush);
        EXPECT_EQ(o.out_pen, w.out_pen);
        EXPECT_EQ(o.out_brush, w.out_brush);
        EXPECT_EQ(o.changed, w.changed);
        EXPECT_EQ(o.give_backs, w.give_backs);
        EXPECT_EQ(o.lent, 0);
    }
}

/* The previous brush may be left unasked for. */
TEST(SelectPenBrush, PreviousBrushMayBeLeftOut) {
    PLdc *dc = PLdc_create_memory();
    PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(1, 2, 3));
    PLbrush *b = PLbrush_create_solid(PL_RGB(1, 2, 3));
    PLpen *old = PLdc_pen(dc);
    EXPECT_EQ(PLdc_select_pen_brush(dc, p, b, nullptr), old);
    EXPECT_EQ(PLdc_pen(dc), p);
    EXPECT_EQ(PLdc_brush(dc), b);
    EXPECT_EQ(PLdc_select_pen_brush(dc, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(PLdc_pen(dc), p);
    PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
    PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
    PLpen_delete(p);
    PLbrush_delete(b);
    PLdc_delete(dc);
}

}  // namespace
