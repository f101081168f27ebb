// The support routines: value conversions, closest index, label
// formatting, messages to children, key lists and the seams the runtime
// reaches the input layer through.
#include "input_fixture.h"

#include <cstring>

#include "qn_inkeys.h"
#include "qn_memory.h"
#include "qn_vardesc.h"
#include "qn_proto.h"
#include "qnkit/runtime/evreq_internal.h"
#include "qnkit/runtime/proto_internal.h"
#include "qnkit/runtime/select_internal.h"

using namespace intest;

namespace {

// VNXGetNormalValue maps a value's place in its range onto 0..32767 and VNXGetValueFromNormal goes
// back; the expected numbers also fix what happens outside a range and on an empty one.
TEST_F(InputTest, NormalValues)
{
    // 5 lies halfway through 0..10, so half of 32767 comes back.
    EXPECT_DOUBLE_EQ(VNXGetNormalValue(5, 0, 10), 32767.0 / 2);
    // Values outside the range are held at its ends: 20 gives the full 32767, and -3 on the next
    // line gives 0.
    EXPECT_DOUBLE_EQ(VNXGetNormalValue(20, 0, 10), 32767.0);
    EXPECT_DOUBLE_EQ(VNXGetNormalValue(-3, 0, 10), 0.0);
    // A range of no width cannot be divided by. The expected result is the bare difference 7 - 4 =
    // 3 times 32767, so the clamp does not apply here.
    EXPECT_DOUBLE_EQ(VNXGetNormalValue(7, 4, 4), 3 * 32767.0);
    EXPECT_DOUBLE_EQ(VNXGetValueFromNormal(32767.0, 2, 4), 4.0);
    // With the same two scale arguments 0.0001 counts as zero while 0.5 is kept.
    EXPECT_DOUBLE_EQ(VNXZeroCheck(0.0001, 1.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(VNXZeroCheck(0.5, 1.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(VNXZeroCheck(0.5, 5000.0, 1.0), 0.5);   // scale too coarse
}

TEST_F(InputTest, ClosestIndexWithAndWithoutItemValues)
{
    VOhandle ob = input();
    VOinEval(ob, 15, &ctx_, nullptr);
    // The item fields are written straight into the object's data, so no class setup has to
    // produce them.
    SDP *s = VOinGetData(ob);
    s->itemCount = 5;
    s->noneValue = -1;
    // Without item values the index is the rounded value held within 1..5: 2.5 gives 3, 0.2 gives
    // 1 and 99 gives 5. -1 equals noneValue and may give index 0, unless the always argument asks
    // for a real item.
    const struct {
        double v;
        int32_t always;
        int32_t expected;
    } plain[] = {{2.5, 1, 3}, {0.2, 1, 1}, {99, 1, 5}, {-1, 0, 0}, {-1, 1, 1}};
    for (auto &c : plain)
        EXPECT_EQ(VNXClosestIndex(ob, c.v, c.always), c.expected) << c.v;
    float values[5] = {10, 20, 30, 40, 50};
    s->itemValues = values;
    // With item values the nearest one wins and its index counts from 1: 31 is closest to 30, the
    // third entry.
    EXPECT_EQ(VNXClosestIndex(ob, 31, 1), 3);
    EXPECT_EQ(VNXClosestIndex(ob, 50, 1), 5);
    EXPECT_DOUBLE_EQ(VNXGetIndexedValue(s, 2), 20.0);
    // Index 0 means no item and gives noneValue.
    EXPECT_DOUBLE_EQ(VNXGetIndexedValue(s, 0), -1.0);
    // Without values an index is its own value. Clearing the pointer also matters because the
    // array is local to this test.
    s->itemValues = nullptr;
    EXPECT_DOUBLE_EQ(VNXGetIndexedValue(s, 4), 4.0);
}

// The two 32-bit halves of a double, low first.
void halves(double v, uint32_t *low, uint32_t *high)
{
    // Copying the bits avoids reading a double through an integer pointer; the shifts then split
    // them the same way on any byte order.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    *low = (uint32_t)bits;
    *high = (uint32_t)(bits >> 32);
}

TEST_F(InputTest, FillStringTakesOneFloatingConversionOnly)
{
    VOhandle tx = VOtxCreate("old", VOptCreate(119, 0, 0, 0), nullptr);
    hold(tx);
    uint32_t lo, hi;
    halves(3.25, &lo, &hi);
    struct Case {
        const char *format;
        int32_t ok;
        const char *text;
    };
    // The rows depend on their order: the first two change the text, and the refused formats after
    // them must leave the "3.25" written by "%g".
    const Case cases[] = {
        {"%.2f V", 1, "3.25 V"},
        {"%g", 1, "3.25"},
        {"%s", 0, "3.25"},           // refused: the text stays
        {"%d", 0, "3.25"},
        {"%f and %f", 0, "3.25"},
        {"%400f", 0, "3.25"},        // does not fit 164 bytes
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VNXFillString(tx, c.format, lo, hi), c.ok) << c.format;
        EXPECT_STREQ(VOtxGetString(tx), c.text) << c.format;
    }
    EXPECT_EQ(VNXFillString(tx, nullptr, lo, hi), 0);
}

TEST_F(InputTest, KeyListToSymbols)
{
    int32_t *syms = nullptr, *buttons = nullptr;
    // The list ends at the 0 byte. Letters become symbols as they are, while the byte 2 appears in
    // both results: as symbol 0xFF02 and as button 2.
    const char keys[] = {'a', 'b', 2, 0};
    ASSERT_EQ(VNXKeylistToSyms(keys, &syms, &buttons), 1);
    EXPECT_EQ(syms[0], 'a');
    EXPECT_EQ(syms[1], 'b');
    EXPECT_EQ(syms[2], 0xFF02);
    EXPECT_EQ(syms[3], 0);
    EXPECT_EQ(buttons[0], 2);
    EXPECT_EQ(buttons[1], 0);
    // Both arrays are allocated by the call and end with a 0 entry; the caller frees them.
    VUfree(syms);
    VUfree(buttons);
}

TEST_F(InputTest, MessagesReachChildrenOnly)
{
    VOhandle parent = input(), child = input();
    VOinEval(parent, 15, &ctx_, nullptr);
    VOinEval(child, 15, &ctx_, nullptr);
    // Clearing here keeps anything recorded by the two evaluations out of the checks below.
    calls().clear();
    EXPECT_EQ(VNXSendMessageDown(parent, 26, 27, 0, 1.0, 0.0), 0);   // no children
    EXPECT_EQ(joined(), "");
    // The child is entered under label 26 and index 3. A message must match both, which is why
    // index 9 reaches nobody.
    VNXAddChild(parent, child, 26, 3, 1);
    EXPECT_EQ(VNXFindNamedChild(parent, 26, 3), child);
    EXPECT_EQ(VNXSendMessageDown(parent, 26, 27, 9, 1.0, 0.0), 0);   // no such child
    EXPECT_EQ(joined(), "");
    VNXSendMessageDown(parent, 26, 27, 3, 1.0, 0.0);
    EXPECT_EQ(joined(), "input echo1");
    VNXDeleteAllChildren(parent);
    EXPECT_EQ(VNXFindNamedChild(parent, 26, 3), 0u);
}

TEST_F(InputTest, StandardEchoHandsTheShownValue)
{
    VOhandle ob = input();
    // VO_UNSET_COLOR makes VOinTechnique a query: it returns the technique in place, as the seam
    // test below confirms.
    VOitPutEchoFunction(VOinTechnique(ob, VO_UNSET_COLOR), record_echo, nullptr, 0);
    VOinEval(ob, 15, &ctx_, nullptr);
    VOinGetData(ob)->shownValue = 4.5;
    echoes().clear();
    VOinHandleInput(ob, nullptr, 0, 0);
    ASSERT_EQ(echoes().size(), 1u);
    EXPECT_DOUBLE_EQ(echoes()[0].value, 4.5);
}

TEST_F(InputTest, VariableChecksOfTheClass)
{
    VOhandle ob = input();
    VOinEval(ob, 15, &ctx_, nullptr);
    EXPECT_EQ(VNXGetVarList(ob), nullptr);    // missing variable
    double cell = 2;
    VDP *vd = VPvdcreate(&cell, 8);
    VOinPutVarList(ob, &vd, 1);
    EXPECT_NE(VNXGetVarList(ob), nullptr);
    // The check goes by the class word in the data, so replacing the word is enough to make the
    // same numeric variable unacceptable.
    VOinGetData(ob)->className = "VNtext";
    EXPECT_EQ(VNXGetVarList(ob), nullptr);    // a text class with a number
    const char *strings[] = {"x"};
    VOitPutList(VOinTechnique(ob, VO_UNSET_COLOR), 't', strings, 1);
    EXPECT_EQ(VNXitGetList(ob, nullptr, nullptr), 1);
    // The same one-string list that satisfied VNtext is refused once the word is VNcombine.
    VOinGetData(ob)->className = "VNcombine";
    EXPECT_EQ(VNXitGetList(ob, nullptr, nullptr), 0);
}

TEST_F(InputTest, RuntimeSeamsReachTheInputLayer)
{
    EXPECT_NE(ER_hooks.inHandleInput, nullptr);
    EXPECT_NE(PR_hooks.inTechnique, nullptr);
    EXPECT_NE(SE_services.inGetVarList, nullptr);
    EXPECT_NE(VO_services.inPutVarList, nullptr);
    VOhandle ob = input();
    VOhandle t = PR_hooks.inTechnique(ob);
    EXPECT_EQ(t, VOinTechnique(ob, VO_UNSET_COLOR));
    // The loop's echo function, installed through the seam with a block it
    // copies, sees the input results of the class.
    ProtoEcho block = {ob, nullptr, 7, 0};
    PR_hooks.itPutEchoFunction(t, Handle_Input_Rules, &block, (int32_t)sizeof block);
    void *data = nullptr;
    int32_t size = 0;
    EXPECT_EQ(VOitGetEchoFunction(t, &data, &size), &Handle_Input_Rules);
    EXPECT_EQ(size, (int32_t)sizeof block);
    // A different address with the same size shows that the technique holds its own copy, so the
    // local block need not outlive it.
    EXPECT_NE(data, &block);
    VOinEval(ob, 15, &ctx_, nullptr);
    EXPECT_EQ(ER_hooks.inHandleInput(ob, nullptr, 0, 0), 1);   // no environment: no rules run
}

} // namespace
