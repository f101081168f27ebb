// Graph objects: the type operations, the twelve colours, the evaluation
// modes with their bounds, static and data passes (driving a scripted test
// formatter), the placeholder of a graph that cannot be drawn, clones, the
// version-gated view-file body and readers of damaged bodies.
#include <cstring>
#include <string>
#include <vector>

#include "graphobj_fixture.h"
#include "qn_blink.h"
#include "qn_graphattr.h"
#include "qn_objutil.h"
#include "qn_slot.h"
#include "qnkit/runtime/select_internal.h"
#include "qnkit/shapes/shapes_internal.h"

using namespace gtest_graphobj;

namespace {

// Traversal callback that counts its call through the int whose address travels in arg. The
// non-zero return ends the walk, and the test below expects VOdgTraverse to hand that same 1 back
// to its caller.
int32_t stop_at_first(VOhandle, intptr_t arg)
{
    ++*reinterpret_cast<int *>(arg);
    return 1;
}

// Returning 0 lets the walk go on, so the counter ends as the number of sub-objects visited. It
// adds to whatever is there, so the caller must zero the int first.
int32_t count_all(VOhandle, intptr_t arg)
{
    ++*reinterpret_cast<int *>(arg);
    return 0;
}

// Reduces a colour object to its packed spec so that two colours can be compared by value rather
// than by handle. w starts at 0, so a call that stores nothing gives 0 and not an indeterminate
// value.
uint32_t spec_of(VOhandle c)
{
    uint32_t w = 0;
    VOcoCsGet(c, &w);
    return w;
}

// ---- Type operations ----

TEST_F(GraphObjTest, TypeOperationsAndOwnership)
{
    // Counted before the group exists, so that equality at the end shows the group was destroyed
    // along with the graph.
    int groups = count_groups();
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    EXPECT_EQ(VOobType(g), VO_GRAPH);
    EXPECT_EQ(VOdgValid(g), 1);
    EXPECT_EQ(VOdgGetDgp(g), dg);
    EXPECT_EQ(VOdgAddress(g), dg);
    EXPECT_EQ(VGdgparent(dg), g);
    EXPECT_EQ(VOdgRefCount(g), 1);
    EXPECT_EQ(VOdgStatistic(99), graphs_ + 1);
    EXPECT_EQ(VOdgStatistic(1), 0);
    // Index 0 yields the number of points, not a handle; points count from 1. With two variables
    // in the group the result is 2, and index 3 is past the end and gives 0.
    EXPECT_EQ(VOdgPtGet(g, 0), 2u);
    EXPECT_NE(VOdgPtGet(g, 1), 0u);
    EXPECT_EQ(VOdgPtGet(g, 3), 0u);
    // A point is a live object of another type, so the graph validity test has to reject it.
    EXPECT_EQ(VOdgValid(VOdgPtGet(g, 1)), 0);

    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('i', 1);
    a.background = VOcoCreate('i', 2);
    VOdgAtSet(g, &a);
    // Sets one of the separate colour objects besides the two attribute colours, so the full walk
    // below has 2 points + 2 attribute colours + 1 = 5 objects to visit.
    VOdgSetDataBackColor(g, VOcoCreate('i', 3));
    int calls = 0;
    EXPECT_EQ(VOdgTraverse(g, stop_at_first, (intptr_t)&calls), 1);
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(VOdgTraverse(g, count_all, (intptr_t)&calls), 0);
    EXPECT_EQ(calls, 5) << "two points, fore, back and the one colour object set";

    double world[4], pixel[4];
    VOdgBox(g, world, pixel);
    EXPECT_EQ(std::vector<double>(world, world + 4), (std::vector<double>{10, 20, 110, 80}));
    double box[4];
    // The fixture's transform maps this box onto itself, so the transformed box must carry the
    // same four numbers as the world box.
    EXPECT_EQ(VOdgXformBox(g, xf_, box), 1);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 20, 110, 80}));
    // The graph ends at (110, 80). The first box starts at (100, 70), inside that corner; the
    // second starts at (111, 81), one unit past it on both axes, so it must not count as touching.
    double hit[4] = {100, 70, 200, 200}, miss[4] = {111, 81, 200, 200};
    EXPECT_NE(VOdgIntersect(g, xf_, hit), 0);
    EXPECT_EQ(VOdgIntersect(g, xf_, miss), 0);

    VOhandle p = VOptCreate('w', 0, 0, 0);
    // The new point goes straight from creation into the graph, so the count of 1 checked below is
    // the graph's own reference.
    VOdgPtSet(g, 2, p);
    EXPECT_EQ(VOdgPtGet(g, 2), p);
    EXPECT_EQ(VOptRefCount(p), 1);

    // The reference count was 1 above, so this drop destroys the graph and its handle must stop
    // being valid.
    drop(g);
    EXPECT_EQ(VOdgValid(g), 0);
    EXPECT_EQ(count_groups(), groups) << "the group goes with its object";
}

// With a null group the graph obtains one itself, seen as one more group in the count. It owns
// that group just like one passed in: dropping the graph brings the count back.
TEST_F(GraphObjTest, CreateWithoutGroupAsksTheDataModel)
{
    int groups = count_groups();
    VOhandle g = graph(nullptr);
    ASSERT_NE(VOdgGetDgp(g), nullptr);
    EXPECT_EQ(count_groups(), groups + 1);
    drop(g);
    EXPECT_EQ(count_groups(), groups);
}

TEST_F(GraphObjTest, AttributesFeedFrameAndBackgroundColours)
{
    QN_DATAGROUP *dg = group("VDbar");
    VOhandle g = graph(dg);
    // The handles to set, paired with the specs the data group should then report for its frame
    // and its background.
    struct Case {
        VOhandle fore, back;
        uint32_t frame, background;
    };
    VOhandle red = VOcoCreate('i', 1), blue = VOcoCreate('i', 4);
    // Both rows run on the same graph, in this order. The zero handles of the second row must
    // therefore replace red and blue, and the group must fall back to a white frame on a black
    // background.
    const Case cases[] = {
        {red, blue, spec_of(red), spec_of(blue)},
        {0, 0, spec_of(VOcoCreate('n', "white", 0, 0)), spec_of(VOcoCreate('n', "black", 0, 0))},
    };
    for (const Case &c : cases) {
        VOattr a;
        VOuAtInit(&a);
        a.foreground = c.fore;
        a.background = c.back;
        EXPECT_EQ(VOdgAtSet(g, &a), 1);
        int32_t fr = 0, bk = 0;
        VGdgfrcolor(dg, &fr);
        VGdgbkcolor(dg, &bk);
        EXPECT_EQ((uint32_t)fr, c.frame);
        EXPECT_EQ((uint32_t)bk, c.background);
        // The attributes return the handles exactly as set. After the zero row they read 0, so the
        // white and black defaults exist in the group's specs and not as colour objects of the
        // graph.
        VOattr out;
        VOdgAtGet(g, &out);
        EXPECT_EQ(out.foreground, c.fore);
        EXPECT_EQ(out.background, c.back);
    }
}

// ---- Colours ----

TEST_F(GraphObjTest, ColourSettersHandTheGroupTheirSpecs)
{
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    open_device();   // RGB colours resolve on the device
    VOhandle col = VOcoCreate('i', 5);
    int32_t want = (int32_t)spec_of(col);
    // One setter is checked from two sides: get returns the handle kept by the graph object, read
    // returns the spec that reached the data group.
    struct Case {
        const char *name;
        void (*set)(VOhandle, VOhandle);
        VOhandle (*get)(VOhandle);
        int32_t (*read)(QN_DATAGROUP *);
    };
    // Lambdas without captures convert to plain function pointers, which lets setters that need an
    // axis letter or a variable index share the table with those that need neither. The "label T"
    // row sets with 'T' and reads with 't', so the letter's case must not matter. Readers start
    // from -7 so that a query that stores nothing is not mistaken for a stored spec.
    static const Case cases[] = {
        {"title", VOdgSetTitleColor, VOdgGetTitleColor,
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgtitlecolor(d, &c); return c; }},
        {"label 1", [](VOhandle g, VOhandle c) { VOdgSetLabelColor(g, '1', c); },
         [](VOhandle g) { return VOdgGetLabelColor(g, '1'); },
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgaxlabelcolor(d, '1', &c); return c; }},
        {"label T", [](VOhandle g, VOhandle c) { VOdgSetLabelColor(g, 'T', c); },
         [](VOhandle g) { return VOdgGetLabelColor(g, 't'); },
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgaxlabelcolor(d, 't', &c); return c; }},
        {"ticl 2", [](VOhandle g, VOhandle c) { VOdgSetTiclColor(g, '2', c); },
         [](VOhandle g) { return VOdgGetTiclColor(g, '2'); },
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgticlcolor(d, '2', &c); return c; }},
        {"value label 2", [](VOhandle g, VOhandle c) { VOdgSetValueLabelColor(g, 2, c); },
         [](VOhandle g) { return VOdgGetValueLabelColor(g, 2); },
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgvdvallabelcolor(d, 2, &c); return c; }},
        {"value ticl 1", [](VOhandle g, VOhandle c) { VOdgSetValueTiclColor(g, 1, c); },
         [](VOhandle g) { return VOdgGetValueTiclColor(g, 1); },
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgvdvalticlcolor(d, 1, &c); return c; }},
        {"data back", VOdgSetDataBackColor, VOdgGetDataBackColor,
         [](QN_DATAGROUP *d) { int32_t c = -7; VGdgdatabkcolor(d, &c); return c; }},
    };
    for (const Case &c : cases) {
        // The default is read from the group instead of being written into the table. Setting the
        // zero handle later must restore this very value.
        int32_t before = c.read(dg);
        c.set(g, col);
        EXPECT_EQ(c.get(g), col) << c.name;
        EXPECT_EQ(c.read(dg), want) << c.name;
        c.set(g, 0);
        EXPECT_EQ(c.get(g), 0u) << c.name;
        EXPECT_EQ(c.read(dg), before) << c.name << ": back on the default";
    }
}

TEST_F(GraphObjTest, BadSelectorsWarnAndKeepTheReference)
{
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    // The extra reference keeps the colour alive independently of the graph, so its count can
    // still be read after the graph is gone.
    VOhandle col = VOcoReference(VOcoCreate('r', VOcoCreate('i', 3)));
    ASSERT_EQ(VOcoRefCount(col), 1);
    // Has to exist before the bad calls, since their messages are looked up in it afterwards.
    Reports reports;
    // Four selectors that must be refused: 'x' and '3' name no axis, and the variable indexes 3
    // and 0 lie on either side of the valid 1 and 2. A setter that took its reference before
    // checking the selector would raise the count above 1.
    VOdgSetLabelColor(g, 'x', col);
    VOdgSetTiclColor(g, '3', col);
    VOdgSetValueLabelColor(g, 3, col);
    VOdgSetValueTiclColor(g, 0, col);
    EXPECT_EQ(VOcoRefCount(col), 1) << "nothing kept";
    EXPECT_EQ(VOdgGetLabelColor(g, 'x'), 0u);
    EXPECT_EQ(VOdgGetValueLabelColor(g, 3), 0u);
    EXPECT_TRUE(reports.saw("1/4 Unknown axis type [VOdgSetLabelColor]"));
    EXPECT_TRUE(reports.saw("1/4 Unknown axis type [VOdgSetTiclColor]"));
    EXPECT_TRUE(reports.saw("1/4 Invalid index [VOdgSetValueLabelColor]"));
    EXPECT_TRUE(reports.saw("1/4 Invalid index [VOdgSetValueTiclColor]"));
    EXPECT_TRUE(reports.saw("1/4 Unknown axis type [VOdgGetLabelColor]"));
    // The counterpart with a valid setter: the count rises to 2, one reference for the test and
    // one for the graph, and dropping the graph gives back exactly its own.
    VOdgSetTitleColor(g, col);
    EXPECT_EQ(VOcoRefCount(col), 2);
    drop(g);
    EXPECT_EQ(VOcoRefCount(col), 1) << "the object releases its colours";
    VOcoDereference(col);
}

// ---- Evaluation ----

TEST_F(GraphObjTest, ModesOutsideTheProtocolAreNotHandled)
{
    VOhandle g = graph(group("VDbar"));
    struct Case {
        int32_t mode, result;
    };
    // Modes 19 and 10 are accepted and return 1, the other six return 0. Calling both VOdgEval and
    // VOobEval checks that dispatch by object type gives the same answers as the direct call.
    const Case cases[] = {{13, 0}, {14, 0}, {18, 0}, {20, 0}, {0, 0}, {-1, 0}, {19, 1}, {10, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(VOdgEval(g, c.mode, &ctx_, nullptr), c.result) << c.mode;
        EXPECT_EQ(VOobEval(g, c.mode, &ctx_, nullptr), c.result) << c.mode << " through the table";
    }
    EXPECT_TRUE(take_calls().empty()) << "nothing was drawn";
}

TEST_F(GraphObjTest, StaticPassFollowsTheListSelector)
{
    VOhandle g = graph(group("VDbar"));
    VOdgEval(g, 6, &ctx_, nullptr);
    // take_calls hands over the calls logged so far and empties the log, so the expectations that
    // follow list just what happened since the previous one. In the entries, 1 stands for the new
    // list and 2 for the displayed one.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"setup"}));
    // New data marked but not taken: nothing to draw.
    VOdgEval(g, 10, &ctx_, nullptr);
    // Mode 10 alone sets one of the two conditions. The static pass must stay silent until mode 9
    // has taken the data too.
    VOdgEval(g, 1, &ctx_, nullptr);
    EXPECT_TRUE(take_calls().empty());
    // Taken as well: the static part with the new list.
    VOdgEval(g, 9, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"take"}));
    VOdgEval(g, 1, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"context 1"}));
    // The data pass still uses the new list, then clears both flags. That is why the same mode 1
    // drew with selector 1 before this call and draws with selector 2 after it.
    VOdgEval(g, 2, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"data 1"}));
    // Both flags cleared by mode 2: the displayed list.
    VOdgEval(g, 1, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"context 2"}));
}

TEST_F(GraphObjTest, InitialDrawAndUpdatesMoveTheFlags)
{
    VOhandle g = graph(group("VDbar"));
    // Mode 15 runs the whole first draw in one call: setup, taking the data, then the static and
    // data parts, both from the displayed list.
    EXPECT_EQ(VOdgEval(g, 15, &ctx_, nullptr), 1);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"setup", "take", "context 2", "data 2"}));
    EXPECT_NE(VOdgGetDrawInfo(g), nullptr);
    EXPECT_EQ(VOdgIsDrawn(g), 1);
    // An update: marks, then mode 17 draws the new data.
    VOdgEval(g, 8, &ctx_, nullptr);
    VOdgEval(g, 10, &ctx_, nullptr);
    EXPECT_EQ(VOdgEval(g, 17, &ctx_, nullptr), 1);
    // No "context" entry here: the update takes the new data once and redraws the data part,
    // leaving the static part alone.
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"take", "data 1"}));
    // Mode 2 after 17 finds both flags clear: the displayed list.
    VOdgEval(g, 2, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"data 2"}));
    // Clearing forgets the draw info.
    VOdgEval(g, 12, &ctx_, nullptr);
    EXPECT_EQ(VOdgIsDrawn(g), 0);
}

TEST_F(GraphObjTest, OldStyleFormatterIsDrawnThroughItsEntry)
{
    VOhandle g = graph(group("VDpie"));
    VOdgDraw(g, &ctx_);
    std::vector<std::string> calls = take_calls();
    ASSERT_FALSE(calls.empty());
    // Just the first call is checked: the formatter has to be reached through its single entry and
    // not through separate setup, context and data methods.
    EXPECT_EQ(calls.front(), "entry");
    // An old-style graph overlapped by an obscuring rectangle shows the
    // placeholder instead.
    double cover[4] = {50, 50, 60, 60};
    double *list[2] = {cover, nullptr};
    ctx_.obscure = list;
    VOdgEval(g, 6, &ctx_, nullptr);
    VOdgEval(g, 4, &ctx_, nullptr);
    // An empty log shows that neither the setup nor the draw reached the formatter while the graph
    // was obscured.
    EXPECT_TRUE(take_calls().empty());
    // The context belongs to the fixture and outlives this function, while list and cover are
    // locals. Leaving the pointer set would make it dangle during teardown.
    ctx_.obscure = nullptr;
}

TEST_F(GraphObjTest, FailedSetupDrawsTheFormatNameUntilSetupSucceeds)
{
    open_device();
    VOhandle g = graph(group("VDbar"), 100, 100, 400, 300);
    // Makes the scripted formatter report a failed setup until the value is changed again.
    script().setup = 0;
    VOdgEval(g, 6, &ctx_, nullptr);
    // The device's commands pile up across calls. Remembering the size here lets the slice below
    // hold just what mode 4 wrote.
    size_t before = commands().size();
    VOdgEval(g, 4, &ctx_, nullptr);
    std::vector<mftest::Command> all = commands();
    std::vector<mftest::Command> cs(all.begin() + (long)before, all.end());
    EXPECT_EQ(texts(cs), (std::vector<std::string>{"Test Bars"}));
    bool outline = false, fill = false;
    for (const mftest::Command &c : cs) {
        // The outline is a closed polyline: four corners plus the repeated first one make 5
        // points, starting at the graph's corner (100, 100). The fill starts at (101, 101), one
        // unit in, so that it does not paint over the border.
        outline |= c.letter == 'V' && c.points.size() == 5 && c.points.front() == std::make_pair(100L, 100L);
        fill |= c.letter == 'R' && c.points.front() == std::make_pair(101L, 101L);
    }
    EXPECT_TRUE(outline);
    EXPECT_TRUE(fill) << "the inner box is filled";
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"setup"})) << "no drawing method was called";

    // A failed setup is not final. Another mode 6 tries it again, and the next mode 4 draws
    // through the formatter instead of showing the placeholder.
    script().setup = 1;
    VOdgEval(g, 6, &ctx_, nullptr);
    VOdgEval(g, 4, &ctx_, nullptr);
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"setup", "context 2", "data 2"}));
}

TEST_F(GraphObjTest, NarrowPlaceholderShowsNoName)
{
    open_device();
    // The box is 2 units wide, from 100 to 102. Once the border is taken off there is no room for
    // text, so the name must be left out while the outline is still drawn.
    VOhandle g = graph(group("VDbar"), 100, 100, 102, 300);
    script().setup = 0;
    VOdgEval(g, 6, &ctx_, nullptr);
    size_t before = commands().size();
    VOdgEval(g, 4, &ctx_, nullptr);
    std::vector<mftest::Command> all = commands();
    std::vector<mftest::Command> cs(all.begin() + (long)before, all.end());
    EXPECT_TRUE(texts(cs).empty());
    bool outline = false;
    for (const mftest::Command &c : cs)
        outline |= c.letter == 'V';
    EXPECT_TRUE(outline);
}

TEST_F(GraphObjTest, UnlinkedFormatterDrawsTheDispatchPlaceholder)
{
    open_device();
    QN_DATAGROUP *dg = group(nullptr);
    // The group has no formatter here, so the test names the device to draw on itself, before the
    // graph is created.
    dg->device = (uint8_t)logical_;
    VOhandle g = graph(dg, 100, 100, 400, 300);
    size_t before = commands().size();
    VOdgDraw(g, &ctx_);
    std::vector<mftest::Command> all = commands();
    std::vector<mftest::Command> cs(all.begin() + (long)before, all.end());
    // With no formatter there is no format name to show, so the text is the generic "Graph" and
    // not "Test Bars".
    EXPECT_EQ(texts(cs), (std::vector<std::string>{"Graph"}));
}

TEST_F(GraphObjTest, EraseFillsTheScreenBox)
{
    open_device();
    VOhandle g = graph(group("VDbar"), 100, 100, 400, 300);
    VOdgEval(g, 6, &ctx_, nullptr);
    size_t before = commands().size();
    EXPECT_EQ(VOdgEval(g, 5, &ctx_, nullptr), 1);
    std::vector<mftest::Command> all = commands();
    bool filled = false;
    // The filled rectangle must span the full box, (100, 100) to (400, 300), border included,
    // unlike the placeholder's fill, which starts one unit inside.
    for (size_t i = before; i < all.size(); i++)
        filled |= all[i].letter == 'R' &&
                  all[i].points == (std::vector<std::pair<long, long>>{{100, 100}, {400, 300}});
    EXPECT_TRUE(filled);
}

TEST_F(GraphObjTest, DrawabilityIsTriedOnACopy)
{
    int groups = count_groups();
    VOhandle g = graph(group("VDbar"));
    script().setup = 0;
    EXPECT_EQ(VOdgIsDrawable(g, xf_), 0);
    script().setup = 1;
    EXPECT_EQ(VOdgIsDrawable(g, xf_), 1);
    // The baseline was taken before the graph was made, so the extra one is the graph's own group.
    // A copy left behind by either trial, the failed or the successful one, would push the count
    // higher.
    EXPECT_EQ(count_groups(), groups + 1) << "the copies are gone";
    EXPECT_EQ(VGdgdfstatus(VOdgGetDgp(g), V_DF_SET_UP), 0u) << "the object's own group is untouched";
}

// ---- Seams ----

TEST_F(GraphObjTest, SeamsReachTheGroupAndItsBuffer)
{
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    EXPECT_EQ(VO_services.dgGetDgp(g), reinterpret_cast<intptr_t>(dg));
    // A point has no data group, so the lookup answers 0 for it instead of misreading the object.
    EXPECT_EQ(VO_services.dgGetDgp(VOdgPtGet(g, 1)), 0);
    // Attached to the group directly, so the seam has a known pointer to return. The clear further
    // down may reset its contents but must leave this same buffer attached.
    VUbf *bf = VUbfCreate(dg);
    VPdgdfbuffer(dg, bf);
    EXPECT_EQ(VO_services.dgDfBuffer(reinterpret_cast<intptr_t>(dg)), reinterpret_cast<intptr_t>(bf));
    VOuClearDgData(g);   // through bfReset: no crash, buffer kept
    EXPECT_EQ(VGdgdfbuffer(dg), bf);
    EXPECT_EQ(SE_services.dgForEachVdp, &VOdgForEachVdp);
}

// ---- Clone ----

TEST_F(GraphObjTest, CloneCopiesPointsGroupAndSharesColours)
{
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    VOhandle col = VOcoReference(VOcoCreate('r', VOcoCreate('c', 0, 255, 0)));
    VOdgSetTitleColor(g, col);
    // The same colour in a second role, so the graph holds two counted references to it.
    VOdgSetTiclColor(g, 't', col);
    VOdgSetTitleVar(g, VPvdcreate(&values_[3], 8), "T=%g");
    VOhandle slots = VOstCreate(4);
    VOdgSetSlotTable(g, slots);
    VOhandle c = VOdgClone(g);
    ASSERT_NE(c, 0u);
    // The clone gets a counted reference and a place in the fixture's list, as the other graphs of
    // the test have, so that drop can release it.
    held_.push_back(VOdgReference(c));
    EXPECT_NE(VOdgGetDgp(c), dg);
    EXPECT_EQ(VGdgparent(VOdgGetDgp(c)), c);
    EXPECT_NE(VOdgPtGet(c, 1), VOdgPtGet(g, 1));
    EXPECT_EQ(VOdgGetTitleColor(c), col);
    EXPECT_EQ(VOdgGetTiclColor(c, 't'), col);
    // One reference from the test, two from the original (title and tick label) and two from the
    // clone: 1 + 2 + 2 = 5. The clone shares the colour objects but counts its own use of them.
    EXPECT_EQ(VOcoRefCount(col), 5);
    EXPECT_NE(VOdgGetSlotTable(c), 0u);
    // Unlike the colours, the slot table is duplicated, so the two graphs do not share one table.
    EXPECT_NE(VOdgGetSlotTable(c), slots);
    VDP *a = nullptr, *b = nullptr;
    char *fa = nullptr, *fb = nullptr;
    VOdgGetTitleVar(g, &a, &fa);
    VOdgGetTitleVar(c, &b, &fb);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "the variable is copied";
    EXPECT_STREQ(fb, "T=%g");
    drop(c);
    drop(g);
    EXPECT_EQ(VOcoRefCount(col), 1);
    VOcoDereference(col);
}

// ---- View-file body ----

TEST_F(GraphObjTest, ExtendedSectionFollowsTheVersion)
{
    // One row per file version: what is saved and read back at that version must survive or be
    // missing as stated.
    struct Case {
        int32_t version;
        int colours;       // colours read back of the seven saved
        bool sources;      // tick-label source and title binding kept
        bool axisLabels;   // axis-label binding kept
    };
    const Case cases[] = {
        {0, 7, true, true},      // an ordinary save counts as current
        {132, 7, true, true},  {129, 7, true, true},  {35, 7, true, true},
        {34, 6, true, false},    // "10.1": no data-background colour, no axis labels
        {131, 0, false, false}, {130, 0, false, false}, {33, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        QN_DATAGROUP *dg = group("VDbar", 2);
        VOhandle g = graph(dg);
        // The order matters. The data background comes last, and got below lists the colours in
        // the same order, so "the first c.colours survive" describes every row: with 6, indexes 0
        // to 5 return and index 6 must be 0.
        VOhandle cols[7];
        for (int i = 0; i < 7; i++)
            cols[i] = VOcoCreate('i', i + 1);
        VOdgSetTitleColor(g, cols[0]);
        VOdgSetLabelColor(g, '1', cols[1]);
        VOdgSetLabelColor(g, '2', cols[2]);
        VOdgSetLabelColor(g, 't', cols[3]);
        VOdgSetValueLabelColor(g, 1, cols[4]);
        VOdgSetValueLabelColor(g, 2, cols[5]);
        VOdgSetDataBackColor(g, cols[6]);
        VOdgSetTiclColor(g, '1', cols[0]);   // not saved
        const char *words[] = {"lo", "mid", "hi"};
        VOdgSetTickLabelStrings(g, '1', words, 3);
        VOdgSetTitleVar(g, number(&values_[2]), "%.1f");
        VOdgSetLabelVar(g, '2', number(&values_[3]), "%d");

        std::vector<uint8_t> bytes = save({g}, c.version);
        // Starts as true, so the check passes just when load itself reports an undamaged stream.
        bool damaged = true;
        std::vector<VOhandle> back = load(bytes, c.version, &damaged);
        EXPECT_FALSE(damaged);
        ASSERT_EQ(back.size(), 1u);
        VOhandle r = back[0];
        VOhandle got[7] = {VOdgGetTitleColor(r),        VOdgGetLabelColor(r, '1'),
                           VOdgGetLabelColor(r, '2'),   VOdgGetLabelColor(r, 't'),
                           VOdgGetValueLabelColor(r, 1), VOdgGetValueLabelColor(r, 2),
                           VOdgGetDataBackColor(r)};
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(got[i] != 0, i < c.colours) << "colour " << i;
        // The colours come back as new objects, so they are compared by spec and not by handle.
        for (int i = 0; i < c.colours; i++)
            EXPECT_EQ(spec_of(got[i]), spec_of(cols[i])) << "colour " << i;
        EXPECT_EQ(VOdgGetTiclColor(r, '1'), 0u);
        // Type 1 means the labels come from a list of strings; 0 means no source is set, which is
        // what versions without the extended section must leave.
        EXPECT_EQ(VOdgGetTickLabelType(r, '1'), c.sources ? 1 : 0);
        VDP *tv = nullptr;
        char *tf = nullptr;
        VOdgGetTitleVar(r, &tv, &tf);
        EXPECT_EQ(tv != nullptr, c.sources);
        if (c.sources) {
            EXPECT_STREQ(tf, "%.1f");
        }
        VDP *lv = nullptr;
        VOdgGetLabelVar(r, '2', &lv, nullptr);
        EXPECT_EQ(lv != nullptr, c.axisLabels);
        drop(r);
        drop(g);
    }
}

TEST_F(GraphObjTest, SharedGraphIsWrittenOnce)
{
    VOhandle g = graph(group("VDbar"));
    std::vector<uint8_t> once = save({g});
    std::vector<uint8_t> twice = save({g, g});
    EXPECT_LT(twice.size(), once.size() * 2) << "the second is a reference";
    std::vector<VOhandle> back = load(twice);
    ASSERT_EQ(back.size(), 2u);
    // Equal handles show that the second entry was resolved to the object already read and not
    // built again. The count of 2 is one reference for each entry of the list.
    EXPECT_EQ(back[0], back[1]);
    EXPECT_EQ(VOdgRefCount(back[0]), 2);
}

TEST_F(GraphObjTest, SlotTableTravelsWithTheBody)
{
    VOhandle g = graph(group("VDbar"));
    VOdgSetSlotTable(g, VOstCreate(4));
    std::vector<VOhandle> back = load(save({g}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NE(VOdgGetSlotTable(back[0]), 0u);
    EXPECT_EQ(VOobRefCount(back[0]), 1) << "the object carries no extra reference";
}

TEST_F(GraphObjTest, DamagedBodiesAreRefusedWithoutLeaks)
{
    QN_DATAGROUP *dg = group("VDbar", 2);
    VOhandle g = graph(dg);
    // The graph is given string, variable and time labels, a title variable and one range variable
    // with its partner null, so the cuts below fall inside many kinds of record.
    const char *words[] = {"a", "b"};
    VOdgSetTickLabelStrings(g, 't', words, 2);
    VOdgSetTickLabelVar(g, '1', "%5.1f", number(&values_[2]), 0);
    VOdgSetTickLabelTime(g, 1, "%H:%M", nullptr, 60, 0);
    VOdgSetTitleVar(g, number(&values_[3]), "%g");
    VOdgSetRangeVars(g, 2, number(&values_[2]), nullptr);
    std::vector<uint8_t> bytes = save({g});
    // The original goes away before the baselines are taken. Whatever exceeds them later can then
    // come just from a reader that gave up halfway.
    drop(g);
    int groups = count_groups();
    int unattached = gtest_graphs::list_length(VC_hvdlist);
    Reports quiet;
    // Tries every proper prefix, from the empty stream to one byte short of complete. Objects that
    // load still returns are dropped first, and then graphs, groups and unattached variables must
    // all be back at their baselines. ASSERT stops at the first bad length, so later cuts are not
    // judged against counts already off.
    for (size_t n = 0; n < bytes.size(); n++) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + (long)n);
        std::vector<VOhandle> back = load(cut);
        for (VOhandle ob : back)
            drop(ob);
        ASSERT_EQ(VOdgStatistic(99), graphs_) << "cut at " << n;
        ASSERT_EQ(count_groups(), groups) << "cut at " << n;
        ASSERT_EQ(gtest_graphs::list_length(VC_hvdlist), unattached) << "cut at " << n;
    }
    // The whole stream reads back.
    std::vector<VOhandle> back = load(bytes);
    ASSERT_EQ(back.size(), 1u);
    // Types 1, 2 and 3 are strings, variable and time. The character '1' and the number 1 select
    // different label sets, so they return with types 2 and 3 and neither overwrites the other.
    EXPECT_EQ(VOdgGetTickLabelType(back[0], 't'), 1);
    EXPECT_EQ(VOdgGetTickLabelType(back[0], '1'), 2);
    EXPECT_EQ(VOdgGetTickLabelType(back[0], 1), 3);
}

}  // namespace
