// The context layout: the effective priority list, the descriptor and its
// queries, the layout pass (outer and data boxes, titles, legends, axis
// labels, tick areas, slots, zero line, square boxes), the drops of a
// crowded layout in priority order, and the drawing of the context, on
// the metafile device's fixed character cells.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "qn_formatter.h"
#include "qnkit/core/core_internal.h"
#include "qn_ticks.h"

using namespace layouttest;

namespace {

constexpr uint32_t kDefaults[28] = {0x1,      0x2,       0x10000,   0x4,       0x80000,   0x200000, 0x2000,
                                    0x10,     0x400,     0x80,      0x100000,  0x400000,  0x8000,   0x40,
                                    0x1000,   0x200,     0x4000,    0x20,      0x800,     0x100,    0x8000000,
                                    0x1000000, 0x4000000, 0x2000000, 0x20000,   0x40000,   0x800000, 0x8};

class LayoutPassTest : public LayoutTest {
protected:
    void TearDown() override {
        VXldfree(ld_);
        if (dg_)
            VPdgdelete(dg_);
        LayoutTest::TearDown();
    }
    // The group under test, on (x0, y0) .. (x1, y1) with these flags.
    QN_DATAGROUP *make(int x0, int y0, int x1, int y1, uint32_t context) {
        dg_ = group_at(x0, y0, x1, y1);
        dg_->context = context;
        return dg_;
    }
    int32_t setup(int32_t code, const char *name = "VDtest") {
        VXldfree(ld_);
        ld_ = VXldcreate(code);
        return VXldsetup(dg_, ld_, name);
    }
    static std::vector<double> box(const double *b) { return {b[0], b[1], b[2], b[3]}; }
    QN_DATAGROUP *dg_ = nullptr;
    VXld *ld_ = nullptr;
};

// ---- Priorities ----

TEST_F(LayoutPassTest, OwnPrioritiesComeFirstAndDefaultsFillTheRest)
{
    make(0, 0, 99, 99, V_CTX_DEFAULT);
    uint32_t out[40];
    EXPECT_EQ(VXeffective_context_priority(dg_, out, 40), 28);
    EXPECT_TRUE(std::equal(out, out + 28, kDefaults));

    uint32_t own[2] = {0x8, 0x800000};
    VPdgcontext_priority(dg_, own, 2);
    ASSERT_EQ(VXeffective_context_priority(dg_, out, 28), 28);
    EXPECT_EQ(out[0], 0x8u);
    EXPECT_EQ(out[1], 0x800000u);
    std::vector<uint32_t> rest(out + 2, out + 28);
    std::vector<uint32_t> want(kDefaults, kDefaults + 26);  // the defaults less the last two
    EXPECT_EQ(rest, want);

    uint32_t few[2] = {0x40, 0x8};
    VPdgcontext_priority(dg_, few, 2);
    ASSERT_EQ(VXeffective_context_priority(dg_, out, 5), 5);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 5), (std::vector<uint32_t>{0x40, 0x8, 0x1, 0x2, 0x10000}));
    EXPECT_EQ(VXeffective_context_priority(dg_, out, 0), 0);
}

// ---- The descriptor ----

TEST_F(LayoutPassTest, DescriptorStartsEmptyWithTheReferenceCharacter)
{
    ld_ = VXldcreate(12);
    EXPECT_EQ(ld_->code, 12);
    EXPECT_EQ(ld_->chWidth, kCw);
    EXPECT_EQ(ld_->chHeight, kCh);
    for (const double *b : {ld_->data, ld_->title, ld_->legend, ld_->vlabel, ld_->tlabel})
        EXPECT_EQ(b[2], 0);
    EXPECT_EQ(ld_->legendVars, nullptr);
    EXPECT_EQ(ld_->firstSlot, 0);
    EXPECT_EQ(ld_->placement, 0);

    VXldSet(ld_, 1, 5, 0);
    EXPECT_EQ(ld_->firstSlot, 5);
    VXldSet(ld_, 7, 1, 3, 0);  // 7 is a bare code
    EXPECT_EQ(ld_->firstSlot, 3);
    VXldfree(nullptr);
}

TEST_F(LayoutPassTest, QueriesCopyTheResults)
{
    ld_ = VXldcreate(12);
    double data[4] = {1, 2, 3, 4};
    std::memcpy(ld_->data, data, sizeof data);
    ld_->slotSize[0] = 5;
    ld_->slotSize[1] = 6;
    ld_->timePoint[0] = 7;
    ld_->ticExtent[1] = 9;
    ld_->zeroOffset = 11;
    double out[4] = {};
    ASSERT_EQ(VXldquery(ld_, VX_LDQ_DATABOX, out), 1);
    EXPECT_EQ(box(out), box(data));
    ASSERT_EQ(VXldquery(ld_, VX_LDQ_SLOTSIZE, out), 1);
    EXPECT_EQ(out[1], 6);
    ASSERT_EQ(VXldquery(ld_, VX_LDQ_TIMEPOINT, out), 1);
    EXPECT_EQ(out[0], 7);
    ASSERT_EQ(VXldquery(ld_, VX_LDQ_TICEXTENT, out), 1);
    EXPECT_EQ(out[1], 9);
    int32_t zero = 0;
    ASSERT_EQ(VXldquery(ld_, VX_LDQ_ZEROLINE, &zero), 1);
    EXPECT_EQ(zero, 11);
    EXPECT_EQ(VXldquery(ld_, 6, out), 0);
    EXPECT_TRUE(saw("1/4 Unknown query type [VXldquery]"));
}

// ---- Boxes without context ----

TEST_F(LayoutPassTest, WithoutContextTheDataBoxIsTheOuterBoxYetSlotsAreDivided)
{
    struct Case {
        uint32_t flags;
        std::vector<double> outer;
    } cases[] = {
        {V_CTX_OPAQUE | V_CTX_OUTLINE | V_CTX_VTICS | V_CTX_VTICLABELS, {101, 101, 298, 248}},
        {V_CTX_OPAQUE, {100, 100, 299, 249}},
    };
    for (const Case &c : cases) {
        make(100, 100, 299, 249, c.flags);
        VPdgslots(dg_, 10);
        ASSERT_EQ(setup(12), VX_LD_FITS);
        EXPECT_EQ(box(ld_->outer), c.outer);
        // Ten slots over the width, one over the height.
        double span = c.outer[2] - c.outer[0] + 1;
        double slot = std::floor(span / 10);
        EXPECT_EQ(ld_->slotSize[0], slot);
        EXPECT_EQ(ld_->data[0], c.outer[0] + std::floor((span - 10 * slot) / 2));
        EXPECT_EQ(ld_->data[2], ld_->data[0] + 10 * slot - 1);
        EXPECT_EQ(ld_->data[1], c.outer[1]);
        EXPECT_EQ(ld_->data[3], c.outer[3]);
        EXPECT_EQ(ld_->slotSize[1], c.outer[3] - c.outer[1] + 1);
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, SlotsDivideTheDataBoxByLayoutCode)
{
    struct Case {
        int32_t code;
        int16_t slots;
        int32_t d1, d2;
        std::vector<double> data;  // x0, y0, x1, y1 after the division
        double sw, sh;
    } cases[] = {
        // 10 slots over 95 pixels: 9 each, 5 to spare, 2 of them left.
        {12, 10, 1, 1, {2, 0, 91, 99}, 9, 100},
        {28, 11, 1, 1, {2, 0, 91, 99}, 9, 100},   // slots - 1
        {28, 1, 1, 1, {0, 0, 94, 99}, 95, 100},   // slots - 1 below 2 is 1
        {37, 8, 1, 1, {0, 2, 94, 97}, 95, 12},    // 1 x slots: 100 / 8
        {54, 9, 1, 1, {0, 2, 94, 97}, 95, 12},    // 1 x (slots - 1)
        {14, 1, 4, 3, {1, 0, 92, 98}, 23, 33},    // dim 1 x dim 2
        // (dim 1 - 1) x (dim 2 - 1): right and top pulled in first, both
        // edges of code 49 moved out afterwards.
        {50, 1, 4, 3, {0, 0, 92, 97}, 31, 49},
        {49, 1, 4, 3, {-1, -1, 93, 98}, 31, 49},
        {27, 1, 1, 1, {0, 0, 94, 99}, 95, 100},   // 1 x 1
        {21, 5, 1, 1, {0, 0, 94, 99}, 0, 0},      // no division
    };
    for (const Case &c : cases) {
        make(0, 0, 94, 99, V_CTX_OPAQUE);
        VPdgslots(dg_, c.slots);
        VDP *a = add_var(dg_);
        add_var(dg_);
        VPvddim(a, 1, c.d2, c.d1);
        ASSERT_EQ(setup(c.code), VX_LD_FITS) << c.code;
        EXPECT_EQ(box(ld_->data), c.data) << c.code;
        EXPECT_EQ(ld_->slotSize[0], c.sw) << c.code;
        EXPECT_EQ(ld_->slotSize[1], c.sh) << c.code;
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, SlotsNarrowerThanAPixelNeverFit)
{
    make(0, 0, 94, 99, V_CTX_DEFAULT);
    VPdgslots(dg_, 200);
    add_var(dg_);
    EXPECT_EQ(setup(12), VX_LD_NOFIT);
    EXPECT_EQ(dg_->effective, 0u) << "every entry was dropped in turn";
}

TEST_F(LayoutPassTest, ZeroLineOffsetFromTheFirstRange)
{
    struct Case {
        int32_t code;
        double low, high;
        int32_t offset;
    } cases[] = {
        {12, -50, 150, 25},   // a quarter of the 100-pixel slot height
        {12, -100, -10, 100}, // all below 0: the whole extent
        {12, 0, 100, 0},
        {12, 10, 100, 0},
        {37, -50, 150, 23},   // from the 95-pixel slot width, truncated
        {14, -50, 150, 0},    // no zero line for this code
    };
    for (const Case &c : cases) {
        make(0, 0, 94, 99, V_CTX_OPAQUE);
        add_var(dg_, c.low, c.high);
        ASSERT_EQ(setup(c.code), VX_LD_FITS);
        int32_t offset = -1;
        VXldquery(ld_, VX_LDQ_ZEROLINE, &offset);
        EXPECT_EQ(offset, c.offset) << c.code << " " << c.low << ".." << c.high;
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, BullseyeGetsASquareDataBox)
{
    struct Case {
        int x1, y1;
        std::vector<double> data;
    } cases[] = {
        {299, 199, {50, 0, 249, 199}},   // 300 x 200: centred horizontally
        {300, 199, {50, 0, 249, 199}},   // the odd pixel comes off the right
        {199, 300, {0, 50, 199, 249}},   // and off the top
    };
    for (const Case &c : cases) {
        make(0, 0, c.x1, c.y1, V_CTX_OPAQUE);
        ASSERT_EQ(setup(48), VX_LD_FITS);
        EXPECT_EQ(box(ld_->data), c.data) << c.x1 << " x " << c.y1;
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, ScatterCodesNeedTwoVariables)
{
    make(0, 0, 199, 199, V_CTX_DEFAULT);
    add_var(dg_);
    EXPECT_EQ(setup(27), VX_LD_NOFIT);
    add_var(dg_);
    EXPECT_EQ(setup(27), VX_LD_FITS);
}

// ---- Crowded layouts ----

TEST_F(LayoutPassTest, CrowdedLayoutDropsTheOutlineFirstThenTheTitle)
{
    struct Case {
        const char *title;
        uint32_t dropped;
    } cases[] = {
        // Ten characters at size 2 take 80 pixels: only the outline's
        // inset keeps the title out.
        {"ABCDEFGHIJ", V_CTX_OUTLINE},
        // Thirteen never fit: the title goes second.
        {"ABCDEFGHIJKLM", V_CTX_OUTLINE | V_CTX_TITLE},
    };
    for (const Case &c : cases) {
        make(0, 0, 80, 199, V_CTX_DEFAULT);
        add_var(dg_);
        VPdgtitle(dg_, c.title);
        ASSERT_EQ(setup(34), VX_LD_FITS) << c.title;
        EXPECT_EQ(dg_->effective, V_CTX_DEFAULT & ~c.dropped) << c.title;
        EXPECT_EQ(dg_->context, V_CTX_DEFAULT) << "the requested flags stay";
        if (!(c.dropped & V_CTX_TITLE)) {
            EXPECT_EQ(box(ld_->title), (std::vector<double>{0, 187, 80, 199}));
        } else {
            EXPECT_EQ(ld_->title[2], 0);
        }
        // The legend below the title (or the top), the data 2 below it.
        double top = c.dropped & V_CTX_TITLE ? 199 : 186;
        EXPECT_EQ(box(ld_->legend), (std::vector<double>{0, top - 24, 80, top})) << c.title;
        EXPECT_EQ(ld_->data[3], top - 24 - 2 - 1) << c.title;
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, OwnPriorityKeepsTheOutlineAndDropsTheTitle)
{
    make(0, 0, 80, 199, V_CTX_DEFAULT);
    add_var(dg_);
    VPdgtitle(dg_, "ABCDEFGHIJ");
    uint32_t own[1] = {V_CTX_OUTLINE};
    VPdgcontext_priority(dg_, own, 1);
    ASSERT_EQ(setup(34), VX_LD_FITS);
    EXPECT_EQ(dg_->effective, V_CTX_DEFAULT & ~V_CTX_TITLE);
    EXPECT_EQ(box(ld_->outer), (std::vector<double>{1, 1, 79, 198}));
}

TEST_F(LayoutPassTest, StackedChildrenNeverRetry)
{
    make(0, 0, 80, 199, V_CTX_DEFAULT);
    add_var(dg_);
    VPdgtitle(dg_, "ABCDEFGHIJ");
    EXPECT_EQ(setup(19, "VDlinestacked"), VX_LD_NOFIT);
    EXPECT_EQ(dg_->effective, (uint32_t)V_CTX_DEFAULT);
    EXPECT_EQ(setup(19, "VDline"), VX_LD_FITS);
}

TEST_F(LayoutPassTest, TooWideTickLabelsDropElementsInPriorityOrder)
{
    // Time labels 100 characters wide cannot share 400 pixels between two
    // slots: everything after the time tick labels in the list goes
    // first, then the labels themselves; tick marks stay.
    uint32_t ticks = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_MINTTICS | V_CTX_TTICLABELS |
                     V_CTX_VTICS | V_CTX_MINVTICS | V_CTX_VALUEGRID | V_CTX_TIMEGRID;
    make(0, 0, 399, 299, ticks);
    VPdgslots(dg_, 2);
    add_var(dg_);
    int32_t wide = 100;
    VPdgticlabfcn(dg_, 't', fixed_label, &wide, (int32_t)sizeof wide);
    ASSERT_EQ(setup(12), VX_LD_FITS);
    uint32_t dropped = 0;
    for (int i = 27; i >= 13; i--)
        dropped |= kDefaults[i];
    EXPECT_EQ(kDefaults[13], V_CTX_TTICLABELS);
    EXPECT_EQ(dg_->effective, (ticks | 0x0F800000u) & ~dropped);
    EXPECT_TRUE(dg_->effective & V_CTX_TTICS);
}

TEST_F(LayoutPassTest, LegendReachingBelowTheDataBoxIsDropped)
{
    make(0, 0, 199, 59, V_CTX_DEFAULT & ~V_CTX_OUTLINE);
    for (int i = 0; i < 6; i++)
        add_var(dg_, 0, 100, "name");
    dg_->legendOrientation = 1;  // a column: six entries are too high
    ASSERT_EQ(setup(34), VX_LD_FITS);
    EXPECT_FALSE(dg_->effective & V_CTX_LEGEND);
    EXPECT_EQ(ld_->legend[2], 0);
    EXPECT_EQ(ld_->placement, 1);
}

// ---- Labels and tick areas ----

TEST_F(LayoutPassTest, ValueLabelTakesTheLeftOrTheTop)
{
    struct Case {
        int32_t code;
        int32_t direction;
        std::vector<double> label;
        int edge;       // the data edge moved: 0 left, 3 top
        double value;   // where it went
    } cases[] = {
        // Stacked characters: 5 x 8 high, 6 wide, centred at the left;
        // the data starts the reference height right of it.
        {12, 'v', {0, 79, 6, 119}, 0, 6 + kCh},
        // Horizontal at the top left: the data top half the reference
        // height plus 2 below it.
        {12, 'h', {0, 191, 30, 199}, 3, 191 - (kCh / 2 + 2)},
    };
    for (const Case &c : cases) {
        make(0, 0, 199, 199, V_CTX_CONTEXT | V_CTX_VLABEL);
        VDP *vd = add_var(dg_);
        VPvdvallabel(vd, "Volts");
        dg_->ylabelDirection = c.direction;
        ASSERT_EQ(setup(12), VX_LD_FITS);
        EXPECT_EQ(box(ld_->vlabel), c.label) << (char)c.direction;
        // The data box shrinks by 1 at the end of the pass.
        double moved = c.edge == 0 ? ld_->data[0] - 1 : ld_->data[3] + 1;
        EXPECT_EQ(moved, c.value) << (char)c.direction;
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, TimeLabelOfHorizontalBarsLowersTheTopByAFullLine)
{
    make(0, 0, 199, 199, V_CTX_CONTEXT | V_CTX_TLABEL);
    add_var(dg_);
    VPdgaxlabel(dg_, 't', "Time");
    ASSERT_EQ(setup(37), VX_LD_FITS);
    EXPECT_EQ(box(ld_->tlabel), (std::vector<double>{0, 191, 24, 199}));
    EXPECT_EQ(ld_->data[3] + 1, 191 - (kCh + 2));
}

TEST_F(LayoutPassTest, LabelDirectionAndPlacementComeFromTheGroup)
{
    make(0, 0, 199, 199, V_CTX_OPAQUE);
    dg_->ylabelDirection = 'v';
    dg_->legendOrientation = 2;
    ASSERT_EQ(setup(21), VX_LD_FITS);
    EXPECT_EQ(ld_->vlabelDirection, 'v');
    EXPECT_EQ(ld_->placement, 2);
    dg_->legendOrientation = 0;
    ASSERT_EQ(setup(29, "VDmultiyweb"), VX_LD_NOFIT);  // no variables
    EXPECT_EQ(ld_->placement, 1);
}

// A formatter that wants a horizontal value-axis label.
int32_t horiz_query(QN_DATAGROUP *, int32_t flag, intptr_t, void *) { return flag == V_Q_HORIZ_YLABEL; }
int32_t horiz_setup(QN_DATAGROUP *) { return 1; }
VDformatter *horiz_builder(VDformatter *table)
{
    static VDformatter own{};
    VDformatter *t = table ? table : &own;
    t->query = horiz_query;
    t->setup = horiz_setup;
    return t;
}

TEST_F(LayoutPassTest, FormatterCanForceAHorizontalValueLabel)
{
    make(0, 0, 199, 199, V_CTX_OPAQUE);
    dg_->ylabelDirection = 'r';
    VPdgdf(dg_, reinterpret_cast<intptr_t>(horiz_builder));
    ASSERT_EQ(setup(21), VX_LD_FITS);
    EXPECT_EQ(ld_->vlabelDirection, 'h');
    VPdgdf(dg_, 0);
}

TEST_F(LayoutPassTest, TickAreasTakeTheirLabelsAndMarks)
{
    const double off = VXticlabel_offset(), tic = VXtic_length();
    ASSERT_GT(off, 0);
    ASSERT_GT(tic, 0);
    // Time labels 2 characters (12 x 8), value labels 3 (18 x 8).
    struct Case {
        uint32_t flags;
        std::vector<double> data;  // before the final one-pixel shrink
    } cases[] = {
        {V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_VTICS | V_CTX_VTICLABELS,
         {18 + off + 1, off + 8, 393, 293}},
        {V_CTX_TTICS | V_CTX_VTICS, {tic, tic, 399, 299}},
        // Labels without marks: the tick length is given back.
        {V_CTX_TTICLABELS, {6, off + 8 - tic, 393, 299}},
    };
    for (const Case &c : cases) {
        make(0, 0, 399, 299, V_CTX_CONTEXT | c.flags);
        VPdgslots(dg_, 1);
        VDP *vd = add_var(dg_);
        int32_t two = 2, three = 3;
        VPdgticlabfcn(dg_, 't', fixed_label, &two, (int32_t)sizeof two);
        VPvdticlabfcn(vd, fixed_label, &three, (int32_t)sizeof three);
        VPdgslots(dg_, 4);
        ASSERT_EQ(setup(12), VX_LD_FITS) << c.flags;
        std::vector<double> d = c.data;
        d[0] += 1;
        d[1] += 1;
        d[2] -= 1;
        d[3] -= 1;
        // Then four slots across the width.
        double span = d[2] - d[0] + 1, slot = std::floor(span / 4);
        d[0] += std::floor((span - 4 * slot) / 2);
        d[2] = d[0] + 4 * slot - 1;
        EXPECT_EQ(box(ld_->data), d) << std::hex << c.flags;
        EXPECT_EQ(dg_->effective & c.flags, c.flags) << "nothing dropped";
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LayoutPassTest, SingleTimeRowRecordsTheLabelPoint)
{
    const double off = VXticlabel_offset(), tic = VXtic_length();
    make(0, 0, 199, 199, V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS);
    add_var(dg_);
    int32_t two = 2;
    VPdgticlabfcn(dg_, 't', fixed_label, &two, (int32_t)sizeof two);
    ASSERT_EQ(setup(21), VX_LD_FITS);
    double point[2];
    VXldquery(ld_, VX_LDQ_TIMEPOINT, point);
    EXPECT_EQ(point[0], 99);
    EXPECT_EQ(point[1], 0 + 4 + 2);
    EXPECT_EQ(ld_->data[1], off + 8 - tic + 1);
}

// ---- Drawing ----

// A colour-bar formatter standing in for the graph type: it asks for a
// 40 x 30 legend and remembers the area it is drawn in.
std::vector<double> colourbar_area;
int32_t cb_setup(QN_DATAGROUP *) { return 1; }
int32_t cb_query(QN_DATAGROUP *, int32_t flag, intptr_t, void *out)
{
    if (flag != V_Q_LEGSIZE)
        return 0;
    double size[2] = {40, 30};
    std::memcpy(out, size, sizeof size);
    return 1;
}
int32_t cb_draw(QN_DATAGROUP *, double *area, double **, int32_t)
{
    colourbar_area.assign(area, area + 4);
    return 1;
}
int32_t cb_take(QN_DATAGROUP *) { return 1; }
VDformatter *cb_builder(VDformatter *table)
{
    static VDformatter own{};
    VDformatter *t = table ? table : &own;
    t->setup = cb_setup;
    t->query = cb_query;
    t->drcontext = cb_draw;
    t->drdata = cb_draw;
    t->takedata = cb_take;
    return t;
}
void *cb_word = reinterpret_cast<void *>(cb_builder);

TEST_F(LayoutPassTest, SpectrogramLegendIsAColourBarChildGraph)
{
    ASSERT_EQ(VI_register_builtin_graph("VDcolorbar", &cb_word), 1);
    make(0, 0, 299, 199, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_LEGEND);
    VPdgslots(dg_, 3);
    VDP *vd = add_var(dg_);
    VPvddim(vd, 1, 1, 4);
    int before = count_groups();
    ASSERT_EQ(setup(52), VX_LD_FITS);
    EXPECT_EQ(count_groups(), before) << "the measuring child is deleted";
    EXPECT_EQ(box(ld_->legend), (std::vector<double>{0, 169, 299, 199}));
    EXPECT_EQ(ld_->legendSize[0], 40);
    EXPECT_LE(ld_->data[3], 169 - 2 - 1);
    // Slots: three across; the height cut to a multiple of dimension 1.
    EXPECT_EQ(std::fmod(ld_->slotSize[1], 4), 0);
    EXPECT_EQ(ld_->slotSize[1], ld_->data[3] - ld_->data[1] + 1);

    colourbar_area.clear();
    VXlddisplay(dg_, ld_);
    EXPECT_EQ(colourbar_area, box(ld_->legend));
    EXPECT_EQ(count_groups(), before);
    VI_register_builtin_graph("VDcolorbar", nullptr);
}

TEST_F(LayoutPassTest, DisplayDrawsBackgroundOutlineTitleLegendAndDataFrame)
{
    make(100, 100, 299, 299, V_CTX_DEFAULT);
    VPdgbkclrndx(dg_, 4);
    VPdgfrclrndx(dg_, 7);
    VPdgtitleclrndx(dg_, 1);
    add_var(dg_, 0, 100, "pressure");
    VPdgtitle(dg_, "Plant");
    ASSERT_EQ(setup(34), VX_LD_FITS);
    ASSERT_EQ(dg_->effective, (uint32_t)V_CTX_DEFAULT);
    mark();
    VXlddisplay(dg_, ld_);
    std::vector<Command> cs = since_mark();

    // The outer box filled in the background colour first.
    std::vector<Command> fills = only(cs, 'R');
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].points[0], std::make_pair(101L, 101L));
    EXPECT_EQ(fills[0].points[1], std::make_pair(298L, 298L));
    // Plain frames one pixel outside the outer and the data box.
    std::vector<Command> frames = only(cs, 'r');
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].points[0], std::make_pair(100L, 100L));
    EXPECT_EQ(frames[0].points[1], std::make_pair(299L, 299L));
    EXPECT_EQ(frames[1].points[0], std::make_pair((long)ld_->data[0] - 1, (long)ld_->data[1] - 1));
    EXPECT_EQ(frames[1].points[1], std::make_pair((long)ld_->data[2] + 1, (long)ld_->data[3] + 1));
    EXPECT_EQ(dg_->dataFrame.x1, ld_->data[0]);
    EXPECT_EQ(dg_->outerFrame.y2, 298);

    // The title centred at the top at size 2 in its colour, the legend
    // name at size 1 in the frame colour.
    std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 2u);
    long titleX = (long)ld_->title[0], titleY = (long)ld_->title[1];
    EXPECT_EQ(t[0], "Plant@" + std::to_string(titleX) + "," + std::to_string(titleY));
    EXPECT_EQ(ld_->title[2] - ld_->title[0], 5 * kCw2);
    EXPECT_EQ(ld_->title[3], 299 - kCw / 2);
    long legendY = (long)((ld_->legend[1] + ld_->legend[3]) / 2) - (long)(ld_->legendSize[1] / 2);
    EXPECT_EQ(t[1], "pressure@" + std::to_string((long)ld_->legend[0] + kCw + (long)ld_->sampleWidth + kCw) +
                        "," + std::to_string(legendY + (long)ld_->legendSize[1] - 2 * kCh));
    long colourBeforeTitle = -1, sizeBeforeTitle = -1;
    for (const Command &c : cs) {
        if (c.letter == 'C')
            colourBeforeTitle = c.ints[0];
        if (c.letter == 'z')
            sizeBeforeTitle = c.ints[0];
        if (c.letter == 't')
            break;
    }
    EXPECT_EQ(colourBeforeTitle, 1);
    EXPECT_EQ(sizeBeforeTitle, 2);
}

TEST_F(LayoutPassTest, DisplayDrawsTheValueAxisWithItsGridAndTheTimeAxis)
{
    make(0, 0, 399, 299,
         V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID | V_CTX_TTICS | V_CTX_TTICLABELS);
    VPdgslots(dg_, 5);
    VDP *vd = add_var(dg_);
    VXtldexpand(dg_);
    ASSERT_EQ(setup(12), VX_LD_FITS);
    mark();
    VXlddisplay(dg_, ld_);
    std::vector<Command> cs = since_mark();
    int left = 0, below = 0;
    for (const Command &c : only(cs, 't')) {
        if (c.points[0].first < ld_->data[0] && c.points[0].second >= ld_->data[1])
            left++;
        if (c.points[0].second < ld_->data[1])
            below++;
    }
    EXPECT_GE(left, 2) << "value labels at the left";
    EXPECT_GE(below, 2) << "time labels below";
    // Grid lines run across the data box.
    long width = (long)(ld_->data[2] - ld_->data[0]);
    int grid = 0;
    for (const Command &c : cs)
        if ((c.letter == 'v' || c.letter == 'l') && c.points.size() == 2 &&
            c.points[0].second == c.points[1].second && std::labs(c.points[1].first - c.points[0].first) >= width)
            grid++;
    EXPECT_GE(grid, 1);
    (void)vd;
}

}  // namespace
