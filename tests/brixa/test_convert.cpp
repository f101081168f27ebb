/* The toolbox of the extension: lists, the conversion-buffer ring, the text
 * forms of points, rectangles and ranges, the handle strings with their
 * checks (forged, stale and overlong handles), the Tcl wrappers. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_dsapi.h"

namespace {

// The link must stay the first member: by_key and keys cast a BListItem pointer straight back to
// Item, which works only while both share one address.
struct Item {
    BListItem link;
    int key;
};

// Gives a negative, zero or positive difference as the first key is smaller, equal or larger. The
// small test keys cannot overflow the subtraction.
int by_key(BListItem *a, BListItem *b)
{
    return reinterpret_cast<Item *>(a)->key - reinterpret_cast<Item *>(b)->key;
}

// Walks the ring from the item after the head until it comes back to the head. The head is a bare
// BListItem without a key, so it must never be cast to Item; an empty list gives an empty vector.
std::vector<int> keys(BListItem *head)
{
    std::vector<int> out;
    for (BListItem *i = BnextItem(head); i != head; i = BnextItem(i))
        out.push_back(reinterpret_cast<Item *>(i)->key);
    return out;
}

TEST(BrixaLists, OrderAndLengths)
{
    BListItem head;
    BinitItem(&head);
    EXPECT_TRUE(BemptyList(&head));
    EXPECT_TRUE(BoneItemOnly(&head)); /* also for an empty list */
    EXPECT_EQ(BlistLength(&head), 0);
    Item a{{}, 1}, b{{}, 2}, c{{}, 3};
    BappendItem(&head, &a.link);
    EXPECT_TRUE(BoneItemOnly(&head));
    BappendItem(&head, &c.link);
    // Appending 1 and 3 and then prepending 2 gives the order 2, 1, 3.
    BprependItem(&head, &b.link);
    EXPECT_EQ(keys(&head), (std::vector<int>{2, 1, 3}));
    // Unlinking returns the same item and leaves it linked to itself, which the next two lines
    // check in both directions.
    EXPECT_EQ(BoutItem(&b.link), &b.link);
    EXPECT_EQ(BnextItem(&b.link), &b.link);
    EXPECT_EQ(BprevItem(&b.link), &b.link);
    EXPECT_EQ(keys(&head), (std::vector<int>{1, 3}));
    EXPECT_FALSE(BoneItemOnly(&head));
    EXPECT_EQ(BlistLength(&head), 2);
}

TEST(BrixaLists, InsertOrderedGoesBeforeEqualItems)
{
    BListItem head;
    BinitItem(&head);
    Item x{{}, 1}, y{{}, 5}, z{{}, 5}, w{{}, 9}, v{{}, 3};
    // 3 is inserted last and has to land between 1 and 5; z stays out, so that the tie with y can
    // be tested by itself.
    for (Item *i : {&x, &y, &w, &v})
        BinsertOrdered(&head, &i->link, by_key);
    EXPECT_EQ(keys(&head), (std::vector<int>{1, 3, 5, 9}));
    z.key = 5;
    BinsertOrdered(&head, &z.link, by_key);
    /* z comes before y, which compares equal */
    EXPECT_EQ(BnextItem(&v.link), &z.link);
    EXPECT_EQ(BnextItem(&z.link), &y.link);
}

// Takes the visited item out of the list and counts the calls through arg. The first two calls
// return 0 and the third returns 7, which ends the walk.
int unlink_and_count(BListItem *item, void *arg)
{
    BoutItem(item);
    return ++*static_cast<int *>(arg) == 3 ? 7 : 0;
}

TEST(BrixaLists, ForEachMayUnlinkAndStops)
{
    BListItem head;
    BinitItem(&head);
    Item items[5];
    for (int i = 0; i < 5; i++) {
        items[i].key = i;
        BappendItem(&head, &items[i].link);
    }
    int count = 0;
    // Items 0, 1 and 2 are unlinked before the third call stops the walk, so 7 comes back and 3
    // and 4 remain. Since an unlinked item points at itself, the walk must know the next item
    // before it calls the function.
    EXPECT_EQ(BforEachListEntry(&head, unlink_and_count, &count), 7);
    EXPECT_EQ(keys(&head), (std::vector<int>{3, 4}));
}

TEST(BrixaConvert, BufferRingReusesAfter32)
{
    // The test does not depend on where the ring stands at the start: 31 further buffers must
    // differ from the first one, and the next must be that one again.
    char *first = BAllocConvertBuffer();
    for (int i = 1; i < 32; i++)
        EXPECT_NE(BAllocConvertBuffer(), first);
    EXPECT_EQ(BAllocConvertBuffer(), first); /* the 33rd */
    /* a converted text stays until 32 further conversions */
    char *t = BLong2Str(-42);
    // These 31 conversions fill the other buffers and leave t alone; the one after them overwrites
    // it. A caller who needs a text for longer has to copy it.
    for (int i = 0; i < 31; i++)
        BLong2XStr(i);
    EXPECT_STREQ(t, "-42");
    BLong2Str(1);
    EXPECT_STREQ(t, "1");
}

TEST(BrixaConvert, NumberTexts)
{
    BRIXA_NEED_INTERP();
    // Any nonzero value becomes "1", and a whole double keeps its ".0".
    EXPECT_STREQ(BBool2Str(5), "1");
    EXPECT_STREQ(BBool2Str(0), "0");
    EXPECT_STREQ(BLong2Str(-7), "-7");
    EXPECT_STREQ(BLong2XStr(255), "0xff");
    EXPECT_STREQ(BDouble2Str(5.0), "5.0");
    EXPECT_STREQ(BDouble2Str(0.1), "0.1");
}

// Each text goes through both parsers, and 0 is the expected answer of the one that refuses it.
// "dp-1a2b" is thus no object handle but is a pointer under the "dp-%lx" format.
struct HandleCase {
    const char *text;
    uintptr_t object; /* BStr2Obj */
    uintptr_t pointer; /* BStr2Ptr with "dp-%lx" */
};

TEST(BrixaConvert, HandleParsing)
{
    // The prefix must match exactly, in lower case and without a leading blank. The length limit
    // counts digits, not the value: "go-0000000001" is refused although 1 would fit in 32 bits.
    const HandleCase cases[] = {
        {"go-1a2b", 0x1a2b, 0},
        {"go-1A2Bxyz", 0x1a2b, 0}, /* text after the digits is ignored */
        {"go-0x1a2b", 0x1a2b, 0},
        {"go-", 0, 0},
        {"go-xyz", 0, 0},
        {"xyz", 0, 0},
        {"dp-1a2b", 0, 0x1a2b},
        {"go-ffffffff", 0xffffffff, 0},
        {"go-100000000", 0, 0}, /* nine digits: no 32-bit handle */
        {"go-0000000001", 0, 0},
        {"GO-12", 0, 0},
        {" go-12", 0, 0},
        {"", 0, 0},
    };
    for (const HandleCase &c : cases) {
        EXPECT_EQ(BStr2Obj(c.text), (VOhandle)c.object) << c.text;
        EXPECT_EQ((uintptr_t)BStr2Ptr(c.text, "dp-%lx"), c.pointer) << c.text;
    }
    EXPECT_EQ(BStr2Obj(nullptr), 0u);
    EXPECT_STREQ(BObj2Str(0x1a2b), "go-1a2b");
    EXPECT_STREQ(BPtr2Str(reinterpret_cast<void *>(0xbeef), "mf-%lx"), "mf-beef");
    // A null variable turns into an empty text, while a null view instance turns into "vi-0".
    EXPECT_STREQ(BVar2Str(nullptr), "");
    EXPECT_STREQ(BVinst2Str(nullptr), "vi-0");
    // A format that has no conversion in it yields null, whatever the text is.
    EXPECT_EQ(BStr2Ptr("dp-12", "no format"), nullptr);
}

TEST(BrixaConvert, DataSourceAndVariableHandlesAreChecked)
{
    BRIXA_NEED_INTERP();
    DATASOURCE *s = TdsCreate();
    DSVAR *v = TdsvCreate();
    ASSERT_TRUE(s && v);
    // The texts are kept as copies because they are parsed again after both records are destroyed.
    std::string st = BDpSeq2Str(s), vt = BVar2Str(v);
    EXPECT_EQ(BStr2DpSeq(st.c_str()), s);
    EXPECT_EQ(BStr2Var(vt.c_str()), v);
    /* the other kind's form, a forged address, an overlong text */
    EXPECT_EQ(BStr2Var(("dp-" + st.substr(4)).c_str()), nullptr);
    EXPECT_EQ(BStr2DpSeq("dps-12345678"), nullptr);
    EXPECT_EQ(BStr2Var("dp-deadbeef0"), nullptr);
    EXPECT_EQ(BStr2Var("dp-11111111111111111"), nullptr);
    EXPECT_EQ(BStr2Vinst("vi-1000"), nullptr);
    /* released records are refused without being read */
    TdsvDestroy(v);
    TdsDestroy(s);
    EXPECT_EQ(BStr2DpSeq(st.c_str()), nullptr);
    EXPECT_EQ(BStr2Var(vt.c_str()), nullptr);
}

TEST(BrixaConvert, PointsAndRectangles)
{
    BRIXA_NEED_INTERP();
    // The 9s show that a failed parse really writes: "1.5" has a valid first number, yet both
    // coordinates come back as 0.
    double p[2] = {9, 9};
    EXPECT_EQ(BStr2Point("1.5 -2", p), 1);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], -2.0);
    EXPECT_EQ(BStr2Point("1.5", p), 0);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);

    struct RectCase {
        const char *text;
        int normalise;
        int ok;
        double r[4];
    };
    // Normalising sorts each axis on its own. {10 20} {0 5} swaps both axes to 0 5 10 20, while {0
    // 5} {10 2} swaps only y and gives 0 2 10 5. Without it the corners stay as written. Other
    // than two points, or a point with one number, is refused.
    const RectCase cases[] = {
        {"{10 20} {0 5}", 1, 1, {0, 5, 10, 20}},
        {"{10 20} {0 5}", 0, 1, {10, 20, 0, 5}},
        {"{0 5} {10 2}", 1, 1, {0, 2, 10, 5}},
        {"{0 0} {1 1} {2 2}", 1, 0, {}},
        {"{0 0}", 1, 0, {}},
        {"{0 0} {1}", 1, 0, {}},
        {"{unbalanced", 1, 0, {}},
    };
    for (const RectCase &c : cases) {
        double r[4] = {};
        // Clears what earlier calls left behind, so that an empty result afterwards shows the
        // parser set no message even when it failed.
        Tcl_ResetResult(brixa_test::interp());
        EXPECT_EQ(BStr2Rect(brixa_test::interp(), c.text, r, c.normalise), c.ok) << c.text;
        EXPECT_EQ(brixa_test::result(), "") << c.text; /* no message is set */
        if (c.ok) {
            for (int i = 0; i < 4; i++) {
                EXPECT_EQ(r[i], c.r[i]) << c.text << " " << i;
            }
        }
    }

    // The text holds the two corners and then the centre: (0 + 10) / 2 = 5 and (0 + 20) / 2 = 10.
    const double rect[4] = {0, 0, 10, 20};
    Tcl_DString d;
    Tcl_DStringInit(&d);
    BRect2Str(&d, rect);
    EXPECT_STREQ(Tcl_DStringValue(&d), "{{0.0 0.0} {10.0 20.0}} {5.0 10.0}");
    Tcl_DStringFree(&d);
    Tcl_Obj *o = BRect2Obj(rect);
    // The reference keeps the object alive while its string is read; the matching decrement gives
    // it up.
    Tcl_IncrRefCount(o);
    EXPECT_STREQ(Tcl_GetString(o), "{{0.0 0.0} {10.0 20.0}} {5.0 10.0}");
    Tcl_DecrRefCount(o);
    Tcl_DStringInit(&d);
    BCoords2Str(&d, 1, 2.5);
    EXPECT_STREQ(Tcl_DStringValue(&d), "1.0 2.5");
    Tcl_DStringFree(&d);
}

TEST(BrixaConvert, Ranges)
{
    BRIXA_NEED_INTERP();
    struct RangeCase {
        const char *text;
        int code;
        const char *message; /* the end of the result */
        double low, high;
    };
    // Equal limits are accepted, so "5 5" is a valid range. A broken list such as "{1" gets the
    // same message as a list of the wrong length.
    const RangeCase cases[] = {
        {"5 5", TCL_OK, "", 5, 5},
        {"-1 2.5", TCL_OK, "", -1, 2.5},
        {"1 2 3", TCL_ERROR, "Range spec '1 2 3' not a 2-element list.", 0, 0},
        {"1", TCL_ERROR, "Range spec '1' not a 2-element list.", 0, 0},
        {"{1", TCL_ERROR, "Range spec '{1' not a 2-element list.", 0, 0},
        {"x 2", TCL_ERROR, " Bad lower limit.", 0, 0},
        {"1 y", TCL_ERROR, " Bad upper limit.", 0, 0},
        {"3 2", TCL_ERROR, "Upper limit '2' not less than '3'.", 0, 0},
    };
    for (const RangeCase &c : cases) {
        // An error must leave both outputs alone, unlike BStr2Point, which zeroes them. In "1 y"
        // the lower limit is readable, yet lo still has to be -99 afterwards.
        double lo = -99, hi = -99;
        Tcl_ResetResult(brixa_test::interp());
        EXPECT_EQ(BStr2Range(brixa_test::interp(), c.text, &lo, &hi), c.code) << c.text;
        std::string r = brixa_test::result();
        // Compares only the tail, since other text may stand in front of it. The size test comes
        // first because the unsigned subtraction would wrap around for a result shorter than the
        // message.
        EXPECT_TRUE(r.size() >= strlen(c.message) && r.compare(r.size() - strlen(c.message), std::string::npos,
                                                               c.message) == 0)
            << c.text << ": " << r;
        EXPECT_EQ(lo, c.code == TCL_OK ? c.low : -99) << c.text;
        EXPECT_EQ(hi, c.code == TCL_OK ? c.high : -99) << c.text;
    }
    Tcl_Obj *o = BRange2Obj(1, 2);
    Tcl_IncrRefCount(o);
    EXPECT_STREQ(Tcl_GetString(o), "1.0 2.0");
    Tcl_DecrRefCount(o);
}

TEST(BrixaConvert, TclWrappers)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *i = brixa_test::interp();
    // Puts a recording proc in place of ::brixa::error, so that a reported error can be read from
    // ::reported. The checks up to the renaming back are EXPECTs, which do not leave the test, so
    // a failed one cannot keep the real command from being restored.
    brixa_test::eval("rename ::brixa::error ::brixa::error.saved;"
                     "proc ::brixa::error {info} {set ::reported $info}; set ::reported {}");
    EXPECT_EQ(BTcl_GlobalEvalErrPrint(i, "return 5"), TCL_OK);
    EXPECT_EQ(brixa_test::eval("set ::reported"), "");
    EXPECT_EQ(BTcl_GlobalEvalErrPrint(i, "error boom"), TCL_ERROR);
    EXPECT_NE(brixa_test::eval("set ::reported").find("boom"), std::string::npos);
    brixa_test::eval("rename ::brixa::error {}; rename ::brixa::error.saved ::brixa::error");

    EXPECT_EQ(BTcl_SetBoolResult(i, 7), TCL_OK);
    EXPECT_EQ(brixa_test::result(), "1");
    /* Latin-1 text arrives as UTF-8 */
    BTcl_SetVarUtf(i, "::latin", "caf\xe9", TCL_GLOBAL_ONLY);
    // The byte e9 is one Latin-1 character, number 233, so the length is 4 although the character
    // takes two bytes in UTF-8.
    EXPECT_EQ(brixa_test::eval("string length $::latin"), "4");
    EXPECT_EQ(brixa_test::eval("scan [string index $::latin 3] %c"), "233");
    // A null source still gives an allocated empty string, so the caller frees the copy with
    // Tcl_Free in both cases.
    char *c = Bstrclone(nullptr);
    EXPECT_STREQ(c, "");
    Tcl_Free(c);
    c = Bstrclone("abc");
    EXPECT_STREQ(c, "abc");
    Tcl_Free(c);
}

} // namespace
