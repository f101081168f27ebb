// Shared by the tests that run one script of colour settings twice, with
// the quick colour switch and with the general way only, and compare the
// device after every step: a cache slot as the comparison sees it, the
// colour table edits such scripts make, a step's rectangle, and a cache
// slot replaced behind the device's back, and the steps both scripts know.
// Everything here is local to the test file that includes it.
#ifndef QN_TESTS_DRIVER_COLOR_SCRIPT_H
#define QN_TESTS_DRIVER_COLOR_SCRIPT_H

#include <utility>

#include "driver/driver_fixture.h"
#include "qn_memory.h"

namespace {

// One cache slot, in values that do not depend on where the pens and
// brushes were made.
struct Slot {
    bool present;
    PLcolor pen, brush;
    bool current_pen, current_brush;
    bool operator==(const Slot &o) const {
        return present == o.present && pen == o.pen && brush == o.brush && current_pen == o.current_pen &&
               current_brush == o.current_brush;
    }
};

// The device's first colour table (read when made), the same with red and
// blue changing places, and the entries a script turned green, to put back.
struct TableEdits {
    GRcolor_table original{};
    GRcolor_table swapped{};
    GRcolor_entry saved[256] = {};

    TableEdits() {
        GRcolor_table *first = nullptr;
        EXPECT_EQ(GRg_color_table(&first), 1);
        original = *first;
        swapped = original;
        std::swap(swapped.entry[kRed], swapped.entry[kBlue]);
    }
    void swap_red_and_blue() { EXPECT_EQ(GRs_color_table(&swapped), 1); }
    void first_table_back() { EXPECT_EQ(GRs_color_table(&original), 1); }
    // The device's table copy's entry i turns green, its cache kept.
    void change(DDw_device *dev, int i) {
        saved[i] = dev->ctab->entry[i];
        dev->ctab->entry[i] = GRcolor_entry{0, 255, 0, saved[i].zero};
    }
    void restore(DDw_device *dev, int i) { dev->ctab->entry[i] = saved[i]; }
    // At the end of a run: the first table again, whatever the answer.
    void leave() { GRs_color_table(&original); }
};

// The rectangle of a script's next drawing step: 6 x 6 on a grid of 8.
inline void step_rectangle(int &place) {
    GRpoint a{(place % 8) * 8.0, (place / 8 % 6) * 8.0}, b{a.x + 6, a.y + 6};
    GRf_rectangle(&a, &b);
    place++;
}

// The cache slot i holds a new pair in black, stored without its colour.
// The pair the context holds stays with the device; any other goes.
inline void replace_cache_slot(DDw_device *dev, int i) {
    DDwPenBrush *&slot = dev->cache[i];
    if (slot != nullptr && slot->pen != dev->pen && slot->brush != dev->brush) {
        PLpen_delete(slot->pen);
        PLbrush_delete(slot->brush);
    }
    VUfree(slot);
    slot = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
    *slot = DDwPenBrush{PLpen_create(PL_PS_SOLID, 1, PL_PALETTERGB(0, 0, 0)),
                        PLbrush_create_solid(PL_PALETTERGB(0, 0, 0))};
}

// The steps every script knows; a test file numbers its own steps from
// kFirstOwnOp on.
enum SharedOp {
    kSet,        // DDcolor(arg)
    kDraw,       // GRcolor(arg), then a rectangle at the step's place
    kTable,      // a new colour table: red and blue change places
    kTableBack,  // the device's first table again
    kChange,     // the table copy's entry arg turns green, the cache kept
    kRestore,    // the table copy's entry arg as it was
    kEmpty,      // the cache emptied (as a new palette does)
    kReplace,    // the cache slot arg holds a new pair in black, stored without its colour
    kResend,     // the front end forgets what it sent last
    kFirstOwnOp,
};

struct Step {
    int op;
    int arg;
};

// Runs step s on dev when it is one every script knows, DDcolor's answer
// in result; false when the step is the test file's own.
inline bool shared_step(const Step &s, DDw_device *dev, TableEdits &table, int &place, int &result) {
    switch (s.op) {
    case kSet:
        result = static_cast<int>(DDcolor(s.arg, 0, 0, 0));
        return true;
    case kDraw:
        GRcolor(s.arg);
        step_rectangle(place);
        return true;
    case kTable:
        table.swap_red_and_blue();
        return true;
    case kTableBack:
        table.first_table_back();
        return true;
    case kChange:
        table.change(dev, s.arg);
        return true;
    case kRestore:
        table.restore(dev, s.arg);
        return true;
    case kEmpty:
        DDwFreeCache(dev);
        return true;
    case kReplace:
        replace_cache_slot(dev, s.arg);
        return true;
    case kResend:
        GRResetDriverColors();
        return true;
    default:
        return false;
    }
}

}  // namespace

#endif
