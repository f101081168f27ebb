// The drawing half of the support layer: label fitting on a metafile
// screen, buttons, menu items and embedded children, fill and default
// colours, geometry and transforms, clones of deques, composite variable
// lists, tick marks, scroll ranges and item labels.
#include "input_fixture.h"

#include <cstring>
#include <string>

#include "runtime/location_fixture.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_graphrec.h"
#include "qn_objtext.h"
#include "qn_objutil.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_vardesc.h"

using namespace intest;

namespace {

// The text operations drawn while the log hook is on.
std::vector<std::string> &texts_drawn()
{
    // The log hook is a plain function without a user pointer, so it shares this list with the
    // tests through a static. It outlives each test, hence the clear in SetUp.
    static std::vector<std::string> t;
    return t;
}
void log_texts(const GRlogRecord *r)
{
    // Other drawing operations are skipped, so the list's size is the number of text operations. A
    // null text is stored as an empty string because std::string cannot be built from null.
    if (r->code == GR_OP_TEXT)
        texts_drawn().push_back(r->text ? r->text : "");
}

// Input tests on a headless window screen, whose device text grows with
// the character size index.
class DrawTest : public InputTest {
protected:
    // The order counts: the front end is reset and made headless, and the maker for "X" is
    // registered, before VOscOpen asks for a device of that name.
    void SetUp() override
    {
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
        ASSERT_NE(screen_, 0u);
        // Each test starts from the same character size.
        VOgChSize(2);
        texts_drawn().clear();
    }
    // The hook goes first, so nothing drawn while the objects are released is logged. The objects
    // are released by the base class while the screen is still open, and only then is the screen
    // closed.
    void TearDown() override
    {
        GRsetLogHook(nullptr);
        InputTest::TearDown();
        // The screen may never have opened if SetUp failed. VOscClose takes no argument, so the
        // screen to close is selected first.
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }
    // A text of a size, held until the end.
    VOhandle text(const char *s, int32_t size, double x = 0, double y = 0, uint8_t dir = 'h')
    {
        VOattr a;
        // Starting from the initialised attributes leaves the colours unset, which the colour
        // tests below depend on.
        VOuAtInit(&a);
        a.textSize = (uint8_t)size;
        a.textDirection = dir;
        VOhandle tx = VOtxCreate(s, VOptCreate(119, x, y, 0), &a);
        hold(tx);
        return tx;
    }
    VOhandle area(double x0, double y0, double x1, double y1, uint8_t fill = 'u')
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = fill;
        VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a);
        hold(re);
        return re;
    }
    static int32_t size_of(VOhandle tx)
    {
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(tx, &a);
        return a.textSize;
    }
    static void extent(const char *s, int32_t size, int32_t *w, int32_t *h, int32_t dir = 'h')
    {
        // VOgChSize returns the size in force before the call, so this call with 0 serves to read
        // it. It is put back at the end, so measuring does not disturb the size used for drawing.
        int32_t keep = VOgChSize(0);
        VOgChSize(size);
        VOgTextsize(s, dir, w, h);
        VOgChSize(keep);
    }
    // Restates the fitting rule on its own, so results can be checked against measured extents.
    // The corners in r must be sorted, lower ones first.
    static bool fits(const double *r, const char *s, int32_t size, int32_t dir = 'h')
    {
        int32_t w, h;
        extent(s, size, &w, &h, dir);
        // The margins are strict: a text 40 wide and 10 high needs a box wider than 41 and higher
        // than 15.
        return r[3] - r[1] > h + 5 && r[2] - r[0] > w + 1;
    }

    VOhandle screen_ = 0;
};

// Checks the fixture itself: if sizes did not grow, the shrinking loops tested below could not
// change anything and their checks would mean little.
TEST_F(DrawTest, TextSizesGrowWithTheIndex)
{
    // The fitting tests below rely on a device whose text grows.
    int32_t w1, h1, w6, h6;
    extent("Mm", 1, &w1, &h1);
    extent("Mm", 6, &w6, &h6);
    EXPECT_GT(w1, 0);
    EXPECT_GT(h6, h1);
    EXPECT_GT(w6, w1);
}

TEST_F(DrawTest, FitFontKeepsTheFirstSizeWhoseLetterFits)
{
    // Box heights are derived from the measured letter, so the cases hold whatever font the device
    // supplies.
    int32_t w, hM6;
    extent("M", 6, &w, &hM6);
    // The cases cover ample room, no usable room, a height just under the limit, a height that
    // needs a smaller size, a start of 0 that is raised to 1, and a box of no height.
    const struct {
        int32_t start;
        double height;
    } cases[] = {{6, 1000}, {6, 1}, {6, hM6 - 1.0}, {6, hM6 * 0.6}, {0, 1000}, {3, 0}};
    for (auto &c : cases) {
        int32_t size = c.start, cw = -1, ch = -1;
        double box[4] = {0, 0, 500, c.height};
        // The size argument is both the starting size and the result; cw and ch receive the extent
        // of "M" at the size chosen.
        VNXFitFont(&size, box, &cw, &ch);
        EXPECT_GE(size, 1) << c.height;
        EXPECT_LE(size, c.start < 1 ? 1 : c.start);
        int32_t ew, eh;
        extent("M", size, &ew, &eh);
        EXPECT_EQ(ch, eh);
        EXPECT_EQ(cw, ew);
        // Size 1 is the floor and is returned even when it does not fit, so the fit is checked
        // only above it.
        if (size > 1) {
            EXPECT_LT(eh, c.height + 1) << c.height;
        }
        // A size below the start must be the largest that fits. The limit is height + 1: a letter
        // 20 high in a box of 19 fails, since 20 < 20 is false, and the size goes down.
        if (size < c.start) {
            extent("M", size + 1, &ew, &eh);
            EXPECT_GE(eh, c.height + 1) << "a larger size fitted: " << c.height;
        }
    }
}

TEST_F(DrawTest, FitTextShrinksATextToItsAreaButNotBelowOne)
{
    const char *s = "Start";
    int32_t w6, h6;
    extent(s, 6, &w6, &h6);
    // The first box leaves far more than the margins, the second is half the text's width, and the
    // third is too small for anything, so there the size must stop at 1.
    const struct {
        double width, height;
        bool shrinks;
    } cases[] = {{w6 + 50.0, h6 + 50.0, false}, {w6 / 2.0, h6 + 50.0, true}, {2, 2, true}};
    for (auto &c : cases) {
        VOhandle tx = text(s, 6);
        VOhandle re = area(0, 0, c.width, c.height);
        VNXFitText(re, nullptr, tx, xf_, xf_);
        int32_t got = size_of(tx);
        EXPECT_EQ(got < 6, c.shrinks) << c.width;
        EXPECT_GE(got, 1);
        double r[4] = {0, 0, c.width, c.height};
        // At size 1 the text may still overflow, so only larger results have to fit.
        if (got > 1) {
            EXPECT_TRUE(fits(r, s, got));
        }
        // The next size up must fail, or the text was shrunk further than needed.
        if (got < 6) {
            EXPECT_FALSE(fits(r, s, got + 1)) << "a larger size fitted";
        }
    }
    // Without an area the box is used.
    VOhandle tx = text(s, 6);
    double box[4] = {w6 / 2.0, 0, 0, h6 + 50.0};   // unsorted on purpose
    // No area and no transforms are given, so the box alone decides.
    VNXFitText(0, box, tx, 0, 0);
    EXPECT_LT(size_of(tx), 6);
}

TEST_F(DrawTest, FitStringBreaksAtBlanksBeforeShrinking)
{
    int32_t w6, h6, wWord, hWord;
    extent("Emergency stop", 6, &w6, &h6);
    // The box is sized from the longer word: 4 units wider than "Emergency", which clears the
    // width margin of 1, yet too narrow for the whole label.
    extent("Emergency", 6, &wWord, &hWord);
    // Wide enough for the longer word, tall enough for two lines.
    double box[4] = {0, 0, wWord + 4.0, 4.0 * h6 + 20};
    VOhandle tx = text("Emergency stop", 6);
    VNXFitString(0, box, tx, 0);
    // The blank is replaced by a line break in the text object itself, and the size stays at 6
    // because two lines fit the height.
    EXPECT_STREQ(VOtxGetString(tx), "Emergency\nstop");
    EXPECT_EQ(size_of(tx), 6);
    // No blank: only the size goes down.
    VOhandle one = text("Emergencystop", 6);
    VNXFitString(0, box, one, 0);
    EXPECT_STREQ(VOtxGetString(one), "Emergencystop");
    EXPECT_LT(size_of(one), 6);
    // The second half of the condition allows for a device on which even size 1 is too wide.
    EXPECT_TRUE(fits(box, "Emergencystop", size_of(one)) || size_of(one) == 1);
    // Room for it all: nothing changes.
    double big[4] = {0, 0, w6 + 100.0, h6 + 100.0};
    VOhandle same = text("Emergency stop", 6);
    VNXFitString(0, big, same, 0);
    EXPECT_STREQ(VOtxGetString(same), "Emergency stop");
    EXPECT_EQ(size_of(same), 6);
}

TEST_F(DrawTest, SetFitLabelPutsTheTextAndFits)
{
    VOhandle tx = text("old", 6);
    // At 12 by 12 the long label cannot fit at size 6, so both effects show: the new string and a
    // smaller size.
    VOhandle re = area(0, 0, 12, 12);
    VNXSetFitLabel(re, nullptr, tx, xf_, xf_, "A much longer label");
    EXPECT_STREQ(VOtxGetString(tx), "A much longer label");
    EXPECT_LT(size_of(tx), 6);
    // A null text keeps the label's own string.
    VNXSetFitLabel(re, nullptr, tx, xf_, xf_, nullptr);
    EXPECT_STREQ(VOtxGetString(tx), "A much longer label");
}

TEST_F(DrawTest, FitDrawTextDrawsOnlyInsideTheArea)
{
    VOhandle re = area(0, 0, 200, 100);
    // A copy, because the clip is changed below and the fixture's own context should stay as it
    // was.
    VOevalCtx ctx = ctx_;
    GRsetLogHook(log_texts);
    VNXFitDrawText(re, text("On", 2, 10, 10), &ctx);
    ASSERT_EQ(texts_drawn().size(), 1u) << "the label is drawn";
    EXPECT_EQ(texts_drawn()[0], "On");
    // An area of one pixel leaves nothing to draw in.
    VNXFitDrawText(area(5, 5, 6, 6), text("On", 2, 5, 5), &ctx);
    // An area outside the clip draws nothing either.
    double clip[4] = {500, 500, 600, 600};
    // The context only points at the array, so clip has to live until the pointer is cleared
    // again.
    ctx.clip = clip;
    VNXFitDrawText(re, text("On", 2, 10, 10), &ctx);
    // Still one entry: this covers both the one-pixel area and the clipped one.
    EXPECT_EQ(texts_drawn().size(), 1u);
    // Without an area the label is drawn as it is.
    ctx.clip = nullptr;
    VNXFitDrawText(0, text("Off", 2, 10, 10), &ctx);
    ASSERT_EQ(texts_drawn().size(), 2u);
    EXPECT_EQ(texts_drawn()[1], "Off");
}

// ---- Embedded children ----

// A parent class whose setup embeds the prototype of the test (once, kind
// 1, label 7, index 2, value 5) and whose draw redraws it.
VOhandle &prototype()
{
    // The class functions have no argument for test data, so the prototype reaches parent_setup
    // through this static. A test sets it before evaluating the parent and clears it afterwards.
    static VOhandle p;
    return p;
}
int32_t parent_setup(VOhandle ob, VOevalCtx *)
{
    calls().push_back("parent-setup");
    // Replaces the class word in the parent's data before the child is made.
    VOinGetData(ob)->className = "VNtest";
    VNXDrawEmbedded(ob, 0, prototype(), 7, 2, 5, 1);
    return 1;
}
// Runs when the parent is reset. Without it the embedded clone would stay registered under the
// parent.
void parent_cleanup(VOhandle ob)
{
    VNXDeleteAllChildren(ob);
}
VNclass *parent_class(VNclass *table)
{
    static VNclass own;
    // The function may be called with a null table; it then fills and returns its own static one.
    VNclass *t = table ? table : &own;
    // The ordinary test class is filled in first, so that the two assignments after it stand; in
    // the other order they could be overwritten.
    test_class(t);
    t->setup = parent_setup;
    t->cleanup = parent_cleanup;
    return t;
}

TEST_F(DrawTest, EmbeddedChildIsSetUpWithTheParentsWords)
{
    VOhandle proto = input();
    prototype() = proto;
    VOhandle parent = input(parent_class);
    // Evaluating the parent runs parent_setup, which embeds the child, so the child already exists
    // when this returns.
    ASSERT_EQ(VOinEval(parent, 15, &ctx_, nullptr), 1);
    VOhandle child = VNXFindNamedChild(parent, 7, 2);
    ASSERT_NE(child, 0u);
    EXPECT_NE(child, proto) << "a clone is embedded";
    EXPECT_EQ(VOinIsDrawn(child), 1);
    GDP *g = VOinGetGenericData(child);
    ASSERT_NE(g, nullptr);
    // The child knows its parent and carries the label, index and value given to VNXDrawEmbedded;
    // these are what it is later found by.
    EXPECT_EQ(g->parent, parent);
    EXPECT_EQ(g->message.label, 7);
    EXPECT_EQ(g->message.index, 2);
    EXPECT_DOUBLE_EQ(g->message.own, 5.0);
    // The words are cleared once the child is set up.
    EXPECT_EQ(vnx_embedding.outermost, 0u);
    EXPECT_EQ(vnx_embedding.parent, 0u);
    // The child reports to the parent, and the parent hears it through the
    // service-result request: its last result is what the child answered.
    behaviour().inputResult = VN_ACCEPT;
    VNXSendMessageDown(parent, 7, 28, 2, 0, 0);
    EXPECT_EQ(VNXGetParentServiceResult(parent, nullptr, 0, 0, nullptr), VN_ACCEPT);
    // Taking the parent down deletes the child.
    VOinReset(parent);
    // The reset ran parent_cleanup, so the lookup by label and index finds nothing.
    EXPECT_EQ(VNXFindNamedChild(parent, 7, 2), 0u);
    // The static outlives the test, while the prototype handle is only good during it.
    prototype() = 0;
}

TEST_F(DrawTest, EmbeddingWithoutPrototypeOrOutsideSetupMakesNothing)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    GDP *g = VOinGetGenericData(ob);
    // With no prototype there is nothing to clone, so the call must leave the object without
    // children.
    VNXDrawEmbedded(ob, 0, 0, 1, 0, 0, 1);
    g->mode = 0;   // not in setup: a kind-1 child is not made
    VNXDrawEmbedded(ob, 0, input(), 1, 0, 0, 1);
    // Checked once for both calls, since each of them should add nothing.
    EXPECT_EQ(g->children, 0u);
}

TEST_F(DrawTest, MenuButtonMakesTheItemOfItsSlot)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    SDP *s = VOinGetData(ob);
    GDP *g = VOinGetGenericData(ob);
    char a[] = "Alpha", b[] = "Beta", c[] = "Gamma";
    char *strings[] = {a, b, c};
    s->itemStrings = strings;
    s->itemCount = 3;
    // Three items in two slots with item 2 shown first: slot 1 holds item 2 and slot 2 holds item
    // 3. Item 1 lies before the window, and 0 and 4 are not items at all.
    s->visibleSlots = 2;
    s->firstShown = 2;
    // One item prototype per slot (not every item cloned).
    VOhandle item = input();
    // One clone for each visible slot, not for each item; the item's string is put into the clone
    // of its slot.
    VOhandle instances = VOdqReference(VOdqCreate(2));
    VOdqAdd(instances, 't', (intptr_t)VOobClone(item));
    VOdqAdd(instances, 't', (intptr_t)VOobClone(item));
    s->itemInstances = instances;
    g->mode = 2;
    in_get(ob)->flags |= IN_UPDATE;   // new data: the items are made anew
    // Items outside the shown slots make nothing.
    for (int32_t i : {0, 1, 4})
        VNXDrawMenuButton(ob, i, 0);
    EXPECT_EQ(g->children, 0u);
    // The slot is the item less the first shown plus one: 3 - 2 + 1 = 2.
    VNXDrawMenuButton(ob, 3, 1);   // slot 2
    // The child is entered under its slot number, 2, not its item number, 3.
    VOhandle child = VNXFindNamedChild(ob, 26, 2);
    ASSERT_NE(child, 0u);
    // Entries count from 1, so entry 2 is the clone for slot 2; it now carries the third string.
    EXPECT_STREQ(VNXGetString(VOdqGetEntry(instances, 2)), "Gamma");
    EXPECT_EQ(VOinGetGenericData(child)->message.index, 2);
    g->mode = 0;
    // The children go before the deque they were made from is released.
    VNXDeleteAllChildren(ob);
    // The data must let go of the deque and of the local string array before either disappears,
    // because the object itself lives on until the fixture's teardown.
    s->itemInstances = 0;
    s->itemStrings = nullptr;
    VOdqDereference(instances);
}

// ---- Colours ----

TEST_F(DrawTest, FillColoursFollowTheFillStatus)
{
    VOhandle red = VOcoCreate('i', 7), blue = VOcoCreate('i', 2);
    // Status 'f' and 251 take the foreground, 191 takes the background, and an unfilled object has
    // no fill colour at all.
    const struct {
        uint8_t fill;
        VOhandle expected;
        int32_t foreFill;
    } cases[] = {{'f', red, 1}, {251, red, 1}, {191, blue, 0}, {'u', 0, 0}};
    for (auto &c : cases) {
        VOattr at;
        VOuAtInit(&at);
        at.fillStatus = c.fill;
        at.foreground = red;
        at.background = blue;
        VOhandle re = VOreCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 5, 5, 0), &at);
        hold(re);
        EXPECT_EQ(VNXGetObjFillColor(re), c.expected) << (int)c.fill;
        EXPECT_EQ(VNXForeFillColor(re), c.foreFill) << (int)c.fill;
        VOhandle green = VOcoCreate('i', 3);
        VNXSetObjFillColor(re, green);
        // Setting the fill colour replaces whichever colour the status selects. For the unfilled
        // object there is none to replace, so it still answers 0.
        EXPECT_EQ(VNXGetObjFillColor(re), c.expected ? green : 0u) << (int)c.fill;
    }
    EXPECT_EQ(VNXGetObjFillColor(0), 0u);
}

TEST_F(DrawTest, EraseColourFallsBackToTheObjectsColours)
{
    // The object has two different colours of its own, so each check shows which one was used as
    // the fallback.
    VOattr at;
    VOuAtInit(&at);
    at.foreground = VOcoCreate('i', 4);
    at.background = VOcoCreate('i', 5);
    VOhandle ob = VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 9, 9, 0), &at);
    hold(ob);
    VOhandle edge = area(0, 0, 5, 5, 'u');
    VOhandle filled = area(0, 0, 5, 5, 'f');   // filled, but without a colour
    // Neither area has a colour. The unfilled one falls back to the object's background, the
    // filled one to its foreground.
    EXPECT_EQ(VNXGetEraseColor(edge, 0, ob), at.background);
    EXPECT_EQ(VNXGetEraseColor(filled, 0, ob), at.foreground);
    VOhandle layout = area(0, 0, 9, 9, 191);
    // Status 191 fills with the background colour, so this sets the layout's background to index
    // 6.
    VNXSetObjFillColor(layout, VOcoCreate('i', 6));
    // The layout is consulted only while this flag is set; with the flag off, below, the same call
    // goes back to the object's background.
    VOinPutFlag(ob, VN_FLAG_LAYOUTBOUND, 1);
    EXPECT_EQ(VNXGetEraseColor(edge, layout, ob), VOcoCreate('i', 6));
    VOinPutFlag(ob, VN_FLAG_LAYOUTBOUND, 0);
    EXPECT_EQ(VNXGetEraseColor(edge, layout, ob), at.background);
}

TEST_F(DrawTest, DefaultColoursOnlyFillWhatIsMissing)
{
    VOhandle bare = area(0, 0, 5, 5);
    VOhandle fore = VOcoCreate('i', 3), back = VOcoCreate('i', 4);
    VNXSetupDefColor(bare, fore, back);
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(bare, &a);
    EXPECT_EQ(a.foreground, fore);
    EXPECT_EQ(a.background, back);
    // The second call offers another colour, but both are already set by the first, so nothing
    // changes.
    VNXSetupDefColor(bare, VOcoCreate('i', 9), VOcoCreate('i', 9));
    VOobAtGet(bare, &a);
    EXPECT_EQ(a.foreground, fore) << "a colour it has stays";
}

TEST_F(DrawTest, DrawColoursHonourTheKeyAndReplaceWhiteAndBlack)
{
    // The result depends on the device, so its depth is asked first. With fewer than two planes
    // the call must refuse, and the rest is skipped.
    int depth = 0;
    GRdepth(&depth);
    VOattr at;
    VOuAtInit(&at);
    at.foreground = VOcoCreate('n', "white");
    at.background = VOcoCreate('i', 5);
    VOhandle re = VOreCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 5, 5, 0), &at);
    hold(re);
    // -1 is no valid index, so a result left unwritten would show.
    int32_t f = -1, b = -1;
    if (depth < 2) {
        EXPECT_EQ(VNXGetDrawColors(re, 1, 0, &f, &b), 0);
        GTEST_SKIP() << "a device of one plane gives no draw colours";
    }
    ASSERT_EQ(VNXGetDrawColors(re, 1, 0, &f, &b), 1);
    // The foreground comes back as 1, the first number passed in, in place of white's own index.
    EXPECT_EQ(f, 1) << "white counts as unset";
    EXPECT_EQ(b, VOcoIndex(at.background));
    // The configuration slot is global. The old pointer has to be restored before the function
    // ends, or the slot would point at a dead local variable.
    void *saved = VUconfigOut[52];
    uint8_t off = 0;
    VUconfigOut[52] = &off;
    EXPECT_EQ(VNXGetDrawColors(re, 1, 0, &f, &b), 0);
    VUconfigOut[52] = saved;
}

TEST_F(DrawTest, TextInfoTakesTheTextsOwnColoursAndSize)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    GDP *g = VOinGetGenericData(ob);
    int32_t f = -1, b = -1, size = -1;
    // Without a text object the colours are those of the interaction object and the size is 4.
    VNXGetTextInfo(ob, 0, &f, &b, &size);
    EXPECT_EQ(f, g->foreIndex);
    EXPECT_EQ(b, g->backIndex);
    EXPECT_EQ(size, 4);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('i', 6);
    a.textSize = 3;
    VOhandle tx = VOtxCreate("x", VOptCreate(119, 0, 0, 0), &a);
    hold(tx);
    VNXGetTextInfo(ob, tx, &f, &b, &size);
    EXPECT_EQ(f, 6);
    // The text sets only its foreground and size, so the background is still taken from the
    // object.
    EXPECT_EQ(b, g->backIndex);
    EXPECT_EQ(size, 3);
}

// ---- Geometry ----

TEST_F(DrawTest, RectanglesTransformsAndMoves)
{
    // The corners are given upper right first; the boxes read back below are sorted.
    VOhandle re = area(30, 40, 10, 20);
    double box[4];
    // A scale of 2 with an offset of 1 in each axis: x 10..30 becomes 21..61 and y 20..40 becomes
    // 41..81.
    VOhandle twice = VOxfReference(VOxfStCreate(2.0, 1, 1));
    VNXGetRectangle(re, twice, box);
    const double want[4] = {21, 41, 61, 81};
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(box[i], want[i]) << i;
    VOxfDereference(twice);
    double centre[2];
    VNXGetCenter(re, centre);
    // The centre is the mean of the corners: (10 + 30) / 2 and (20 + 40) / 2.
    EXPECT_DOUBLE_EQ(centre[0], 20);
    EXPECT_DOUBLE_EQ(centre[1], 30);

    // The box of the object is stretched onto the target.
    double target[4] = {0, 0, 40, 80};
    // x 10..30 is stretched onto 0..40 and y 20..40 onto 0..80, a scale of 2 and of 4, so the
    // upper corner (30, 40) lands on (40, 80).
    VOhandle xf = VNXCreateRefTransform(re, target);
    double p[2] = {30, 40};
    VOxfPoint(xf, p);
    EXPECT_NEAR(p[0], 40, 1e-9);
    EXPECT_NEAR(p[1], 80, 1e-9);
    // Each transform made here belongs to the caller and is released before the variable is used
    // again.
    VOxfDereference(xf);
    // A flat object is centred by a whole-number translation.
    VOhandle flat = area(0, 5, 10, 5);
    // An object of no height has no scale in y, so it is only moved: its centre (5, 5) goes to the
    // target's centre (20, 40), a shift of 15 and 35.
    xf = VNXCreateRefTransform(flat, target);
    double q[2] = {5, 5};
    VOxfPoint(xf, q);
    EXPECT_DOUBLE_EQ(q[0], 20);
    EXPECT_DOUBLE_EQ(q[1], 40);
    VOxfDereference(xf);
    // Without a box: the identity.
    xf = VNXCreateRefTransform(re, nullptr);
    double r[2] = {3, 4};
    VOxfPoint(xf, r);
    EXPECT_DOUBLE_EQ(r[0], 3);
    VOxfDereference(xf);

    double point[2] = {100, 120};
    // The rectangle itself is not changed; the returned transform takes its move point to the
    // given point, which the next lines check by applying it.
    xf = VNXMoveObjToPoint(re, point);
    double m[2];
    VOuGetMovePt(re, m);
    VOxfPoint(xf, m);
    EXPECT_DOUBLE_EQ(m[0], 100);
    EXPECT_DOUBLE_EQ(m[1], 120);
    VOxfDereference(xf);

    double moved[4] = {1, 2, 3, 4};
    // This one does change the rectangle, so it comes after the checks that rely on its first
    // corners.
    VNXMoveCtrlPoints(re, moved);
    VNXGetRectangleNoOffset(re, 0, box);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(box[i], moved[i]) << i;
}

TEST_F(DrawTest, CloneDequeAndFixItsSize)
{
    VOhandle dq = VOdqReference(VOdqCreate(3));
    for (int i = 0; i < 3; i++)
        VOdqAdd(dq, 't', (intptr_t)VOreCreate(VOptCreate(119, i, 0, 0), VOptCreate(119, i + 1, 1, 0), nullptr));
    VOhandle fore = VOcoCreate('i', 3);
    VOhandle copy = 0;
    // Only the first two of the three entries are asked for, and the colour given is put on the
    // clones.
    EXPECT_EQ(VNXCloneDeque(dq, &copy, 2, fore, 0), 2);
    ASSERT_NE(copy, 0u);
    // Different handles show that the entries are cloned and not shared with the source.
    EXPECT_NE(VOdqGetEntry(copy, 1), VOdqGetEntry(dq, 1));
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet((VOhandle)VOdqGetEntry(copy, 2), &a);
    EXPECT_EQ(a.foreground, fore);
    // A count beyond the deque clones what there is.
    VOhandle all = 0;
    EXPECT_EQ(VNXCloneDeque(dq, &all, 10, 0, 0), 3);
    VOdqDereference(all);

    // Starting from two entries this grows to five, cuts to one, empties the deque and then asks
    // for 0 again, which must do nothing.
    const int32_t sizes[] = {5, 1, 0, 0};
    for (int32_t n : sizes) {
        VNXFixDequeSize(copy, n);
        EXPECT_EQ(VOdqSize(copy), n);
    }
    VNXFixDequeSize(copy, 2);   // an empty deque has nothing to copy
    EXPECT_EQ(VOdqSize(copy), 0);
    VOdqDereference(copy);
    VOdqDereference(dq);
}

// ---- Composite variable lists ----

VDP *number_var(double *cell)
{
    // The descriptor works on the caller's cell, so the cell must live as long as the descriptor
    // is in use.
    VDP *vd = VPvdcreate(cell, 8);
    VPvddim(vd, 1, 1, 1);
    VPvd_drange(vd, 0, 100);
    return vd;
}

// Builds composite objects by hand for VNXSetupInObj: the class word and the embedded children are
// put straight into the data of ordinary test objects, because the setup chooses its rules by that
// word.
class CompositeTest : public DrawTest {
protected:
    // A set-up object of the test class, its class word replaced.
    VOhandle made(const char *word)
    {
        VOhandle ob = input();
        EXPECT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
        // Replaced only after the evaluation, so the object is set up as the plain test class and
        // then passes for another.
        VOinGetData(ob)->className = word;
        return ob;
    }
    void embed(VOhandle ob, std::initializer_list<VOhandle> children)
    {
        VOhandle dq = VOdqReference(VOdqCreate(2));
        for (VOhandle c : children)
            VOdqAdd(dq, 't', (intptr_t)c);
        // The data holds the handle, but the reference belongs to the fixture, which releases it
        // in TearDown.
        VOinGetData(ob)->embedded = dq;
        deques_.push_back(dq);
    }
    void TearDown() override
    {
        for (VOhandle dq : deques_)
            VOdqDereference(dq);
        DrawTest::TearDown();
    }
    std::vector<VOhandle> deques_;
    // Members and not locals, so the cells are still there while TearDown releases the objects
    // whose variables use them.
    double cells_[4] = {1, 2, 3, 4};
};

TEST_F(CompositeTest, CombinerSharesItsVariablesOutOrGathersTheChildren)
{
    // Two variables of its own: each child gets one.
    VOhandle comb = made("VNcombine");
    VOhandle a = made("VNtest"), b = made("VNtest");
    embed(comb, {a, b});
    // Two variables for two children: the first goes to a and the second to b, as the lookup on b
    // checks.
    VDP *own[2] = {number_var(&cells_[0]), number_var(&cells_[1])};
    VOinPutVarList(comb, own, 2);
    {
        shtest::Reports reports;
        ASSERT_EQ(VNXSetupInObj(comb), 1);
        EXPECT_TRUE(reports.texts.empty()) << reports.texts[0];
    }
    EXPECT_EQ(VOinGetData(comb)->varCount, 2);
    VDP **list = nullptr;
    int32_t n = 0;
    VOinGetVarList(b, &list, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(list[0], own[1]);

    // None of its own: the children's variables are gathered in order.
    VOhandle comb2 = made("VNcombine");
    VOhandle c = made("VNtest"), d = made("VNtest");
    VDP *vc = number_var(&cells_[2]), *vd = number_var(&cells_[3]);
    // Here the variables are given to the children and comb2 gets none, which makes the setup
    // gather them instead of sharing them out.
    VOinPutVarList(c, &vc, 1);
    VOinPutVarList(d, &vd, 1);
    embed(comb2, {c, d});
    ASSERT_EQ(VNXSetupInObj(comb2), 1);
    SDP *s = VOinGetData(comb2);
    ASSERT_NE(s->varList, nullptr);
    EXPECT_EQ(s->varList[0], vc);
    EXPECT_EQ(s->varList[1], vd);
    // The gathered array was allocated by the setup, and varsOwned records that the object owns
    // it.
    EXPECT_EQ(s->varsOwned, 1);
    // The test frees the array itself, then clears the pointer and the ownership mark so that
    // nothing uses or frees it a second time.
    VUfree(s->varList);
    s->varList = nullptr;
    s->varsOwned = 0;
}

TEST_F(CompositeTest, CompositeSetupFailures)
{
    shtest::Reports reports;
    VOhandle mux = made("VNmulti");
    // The word alone makes this a combiner; the check on nesting needs no more than that.
    VOhandle inner = made("VNcombine");
    embed(mux, {inner});
    EXPECT_EQ(VNXSetupInObj(mux), 0);
    EXPECT_TRUE(reports.saw("Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor"));

    VOhandle mux2 = made("VNmulti");
    embed(mux2, {made("VNtest")});
    VDP *three[3] = {number_var(&cells_[0]), number_var(&cells_[1]), number_var(&cells_[2])};
    VOinPutVarList(mux2, three, 3);   // needs 2 (selector and one child) or 1
    // Three variables match neither accepted count for one child, so the setup fails with its
    // report.
    EXPECT_EQ(VNXSetupInObj(mux2), 0);
    EXPECT_TRUE(reports.saw("2/23 Variable descriptor count does not match embedded object count [VNmulti]"));
}

// ---- Values, ticks, scrolling, labels ----

TEST_F(DrawTest, CopyChecklistVariablesCopiesTheDoubles)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    SDP *s = VOinGetData(ob);
    double cells[2] = {0, 0};
    // The extra references keep both descriptors alive under the test's control; they are given
    // back at the end.
    VDP *vars[2] = {VPvdreference(number_var(&cells[0])), VPvdreference(number_var(&cells[1]))};
    // The list is a local array, so the data has to be detached from it before the test returns.
    s->varList = vars;
    s->varCount = 2;
    s->allocVarCount = 2;
    double d1 = 0, d2 = 0, s1 = 7, s2 = 8;
    void *dst[2] = {&d1, &d2}, *src[2] = {&s1, &s2};
    // The destination comes before the source. Each entry points to one variable's storage, and
    // the descriptors in varList tell how to copy it.
    VNXCopyChecklistVariables(s, dst, src);
    EXPECT_DOUBLE_EQ(d1, 7);
    EXPECT_DOUBLE_EQ(d2, 8);
    s->varList = nullptr;
    s->varCount = s->allocVarCount = 0;
    for (VDP *v : vars)
        VPvddereference(v);
}

TEST_F(DrawTest, NearestMarkSnapsToTicksAndEnds)
{
    // An axis of 0..100 over 200 pixels; the tick spacing itself is read from the result, so the
    // test does not fix it.
    VItd *td = VNXTdpCreate(0, 100, 200);
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(td->pixelLength, 200);
    EXPECT_EQ(td->minTickGap, 2);
    ASSERT_GT(td->pixelsPerTick, 0);
    // Half a tick's spacing, cut to a whole pixel. Positions nearer to an end than this snap to
    // the end value and not to a tick.
    double half = (int)(td->pixelsPerTick / 2);
    EXPECT_DOUBLE_EQ(VNXFindNearestMark(half - 1, td), 0);
    EXPECT_DOUBLE_EQ(VNXFindNearestMark(200 - half + 1, td), 100);
    // On a tick's pixel: that tick.
    double pos = td->firstOffset + 2 * td->pixelsPerTick;
    EXPECT_NEAR(VNXFindNearestMark(pos, td), td->firstTick + 2 * td->tickStep, 1e-9);
    EXPECT_DOUBLE_EQ(VNXFindNearestMark(5, nullptr), 0);
    VItdfree(td);
}

TEST_F(DrawTest, ScrollInfoByClass)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    SDP *s = VOinGetData(ob);
    // The second value is items - slots + 1, the last item that can be shown first: 10 - 4 + 1 =
    // 7. For 3 items this gives 0, where 1000 is expected instead, and for 2 items it is -1.
    const struct {
        int32_t items, slots;
        double second;
    } cases[] = {{10, 4, 7}, {3, 4, 1000}, {2, 4, -1}};
    for (auto &c : cases) {
        s->itemCount = c.items;
        s->visibleSlots = c.slots;
        // The starting value 42 matches no expected result, so it shows that the last output is
        // not written for this class.
        double a = 0, b = 0, t = 0, f = 42;
        VNXGetScrollInfo(ob, &a, &b, &t, &f);
        EXPECT_DOUBLE_EQ(a, 1);
        EXPECT_DOUBLE_EQ(b, c.second) << c.items;
        EXPECT_DOUBLE_EQ(t, 1);
        EXPECT_DOUBLE_EQ(f, 42) << "left as it is";
    }
    // For this class word the range is fixed at 0..1, and the last two outputs are taken from the
    // two scroll fields in the data.
    s->className = "VNtextedit";
    s->scrollFirst = 0.25;
    s->scrollSecond = 0.5;
    double a = -1, b = -1, t = -1, f = -1;
    VNXGetScrollInfo(ob, &a, &b, &t, &f);
    EXPECT_DOUBLE_EQ(a, 0);
    EXPECT_DOUBLE_EQ(b, 1);
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_DOUBLE_EQ(f, 0.5);
}

TEST_F(DrawTest, LabelsOfItems)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    SDP *s = VOinGetData(ob);
    VOhandle tx = text("own", 2);
    EXPECT_STREQ(VNXGetLabel(s, 1, tx), "own") << "without item strings";
    char a[] = "one", b[] = "two";
    char *strings[] = {a, b};
    s->itemStrings = strings;
    s->itemCount = 2;
    // Indices count from 1 and are held within the list: -3 and 0 give the first label, 9 gives
    // the last.
    const struct {
        int32_t index;
        const char *label;
    } cases[] = {{-3, "one"}, {0, "one"}, {1, "one"}, {2, "two"}, {9, "two"}};
    for (auto &c : cases)
        EXPECT_STREQ(VNXGetLabel(s, c.index, tx), c.label) << c.index;
    // The strings are local to the test, so the data must not keep pointing at them.
    s->itemStrings = nullptr;
    s->itemCount = 0;
    EXPECT_STREQ(VNXGetLabel(nullptr, 1, tx), "");
}

TEST_F(DrawTest, DefaultTextAndArea)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    SDP *s = VOinGetData(ob);
    {
        shtest::Reports reports;
        // With no strings there is nothing to measure, so no text is made and the report names the
        // call to check.
        EXPECT_EQ(VNXCreateDefaultText(ob, 1, 2, 0), 0u);
        EXPECT_TRUE(reports.saw("1/24 Null or missing list of strings. Check VOitPutList call"));
    }
    char a[] = "ab", b[] = "longest", c[] = "mid";
    char *strings[] = {a, b, c};
    s->itemStrings = strings;
    s->itemCount = 3;
    VOhandle tx = VNXCreateDefaultText(ob, 1, 2, 3);
    ASSERT_NE(tx, 0u);
    hold(tx);
    // The longest string is chosen, not the first: "longest" has 7 characters against 2 and 3. A
    // text sized for it leaves room for the others.
    EXPECT_STREQ(VOtxGetString(tx), "longest");
    VOattr at;
    VOuAtInit(&at);
    VOobAtGet(tx, &at);
    // The default text has size 4 and runs horizontally.
    EXPECT_EQ(at.textSize, 4);
    EXPECT_EQ(at.textDirection, 'h');
    s->itemStrings = nullptr;
    s->itemCount = 0;
    double box[4] = {0, 0, 10, 20};
    VOhandle re = VNXCreateDefaultArea(box);
    ASSERT_NE(re, 0u);
    hold(re);
    VOobAtGet(re, &at);
    EXPECT_EQ(at.fillStatus, 'u');
}

}  // namespace

namespace {

// ---- Sub-drawing labels ----

TEST_F(DrawTest, SubDrawingLabelsAreFoundThroughNestedViews)
{
    // Builds two levels: the inner drawing holds the text as "Label.object", and the outer drawing
    // holds the inner sub-drawing under the same name. The search has to go on until it reaches
    // something that is not a sub-drawing.
    VOhandle inner = VOdrCreate();
    VOhandle label = VOtxCreate("Inner", VOptCreate('w', 5, 5, 0), nullptr);
    VOdrObAddNamed(inner, label, "Label.object");
    VOhandle sd = VOsdCreate("inner.view", (intptr_t)inner, VOptCreate('w', 0, 0, 0), 1.0, nullptr);
    ASSERT_NE(sd, 0u);
    VOhandle outer = VOdrCreate();
    VOdrObAddNamed(outer, sd, "Label.object");
    VOhandle top = VOsdCreate("outer.view", (intptr_t)outer, VOptCreate('w', 0, 0, 0), 1.0, nullptr);
    ASSERT_NE(top, 0u);
    hold(top);
    VOhandle xf = 0;
    // The result is the innermost text, not the sub-drawing that bears the name in the outer view.
    EXPECT_EQ(VNXGetSdLabelObject(top, &xf), label);
    EXPECT_EQ(xf, 0u) << "a device-text label takes no transform";
    EXPECT_EQ(VNXGetSdLabelObject(label, nullptr), label) << "any other object is its own label";
    EXPECT_EQ(VNXGetSdLabelArea(top, nullptr), 0u) << "no Label.area";
    // The label text is put through both levels.
    VOhandle re = area(0, 0, 300, 200);
    VNXSetFitLabel(re, nullptr, top, xf_, xf_, "Renamed");
    // The text object inside the inner drawing itself is changed, so each way of reaching it shows
    // the new string.
    EXPECT_STREQ(VOtxGetString(label), "Renamed");
    EXPECT_STREQ(VNXGetString(top), "Renamed");
    // A clone of a sub-drawing has a view of its own.
    VOhandle copy = VNXobClone(sd);
    ASSERT_NE(copy, 0u);
    hold(copy);
    // With separate views, a later change of the copy's label does not reach the source. The copy
    // starts with the text as it stood when it was cloned.
    EXPECT_NE(VOsdViGet(copy), VOsdViGet(sd));
    EXPECT_STREQ(VNXGetString(copy), "Renamed");
}

}  // namespace

namespace {

TEST_F(DrawTest, ButtonDrawsItsAreaAndAFittedCopyOfItsText)
{
    VOhandle ob = input();
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    GDP *g = VOinGetGenericData(ob);
    VOhandle re = area(10, 10, 40, 20);   // too small for the text at size 6
    VOhandle tx = text("Press here", 6, 12, 12);
    // The mode is set by hand for the direct call to VNXDrawButton, and put back to 0 at the end
    // before the object is torn down.
    g->mode = 1;
    GRsetLogHook(log_texts);
    VNXDrawButton(ob, re, tx, 0, 1001, 0, 0);
    GRsetLogHook(nullptr);
    // One operation for the whole label: it was fitted by size and not broken into two lines.
    ASSERT_EQ(texts_drawn().size(), 1u);
    EXPECT_EQ(texts_drawn()[0], "Press here");
    // The fitting works on a copy. Shrinking the original would lose its size for good, since
    // fitting only makes a text smaller.
    EXPECT_EQ(size_of(tx), 6) << "the button's own text is left as it is";
    // Without an area nothing is drawn.
    texts_drawn().clear();
    GRsetLogHook(log_texts);
    VNXDrawButton(ob, 0, tx, 0, 1001, 0, 0);
    GRsetLogHook(nullptr);
    EXPECT_TRUE(texts_drawn().empty());
    g->mode = 0;
}

}  // namespace
