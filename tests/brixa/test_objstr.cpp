/* Object texts and their checked parsers, dynamic texts, variable values
 * as text, and the counts of live objects per type. */
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "brixa_test.h"
#include "qn_color.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rule.h"
#include "qn_bar.h"
#include "qn_input.h"
#include "qn_graphobj.h"
#include "qn_formatter.h"
#include "qn_linegraph.h"

namespace {

// Converts handles, variables and names to text and back, and checks that stale or malformed input
// is refused with a 0 result. The tests mostly create something, work out the expected text, then
// compare both directions; releasing the object or variable must make the same text or pointer
// invalid. Lists of chart formats and techniques pass through global Tcl variables so that Tcl can
// pick them apart. The final test uses object_stats and stat_of to compare object counts before,
// during and after a few objects live.
TEST(BrixaObjStr, KindsAndCheckedParsers)
{
    BRIXA_NEED_INTERP();
    VOhandle pt = VOptCreate('w', 1, 2, 0);
    VOhandle ru = VOruCreate();
    VOhandle dy = VOdyCreate();
    ASSERT_TRUE(pt && ru && dy);
    char go[32], r[32], d[32];
    // The number is the handle in hexadecimal. A point has the generic "go-" prefix, while rules
    // and feature sets have their own.
    snprintf(go, sizeof go, "go-%lx", (unsigned long)pt);
    snprintf(r, sizeof r, "ru-%lx", (unsigned long)ru);
    snprintf(d, sizeof d, "dfs-%lx", (unsigned long)dy);
    EXPECT_STREQ(BObject2Str(pt), go);
    EXPECT_STREQ(BObject2Str(ru), r);
    EXPECT_STREQ(BObject2Str(dy), d);
    EXPECT_EQ(BStr2Object(go), pt);
    EXPECT_EQ(BStr2Ru(r), ru);
    EXPECT_EQ(BStr2Dfs(d), dy);
    /* a kind's own form only, and the generic form of any live object */
    EXPECT_EQ(BStr2Ru(go), 0u);
    // The generic parser accepts only "go-", even for an object that has its own prefix. The same
    // rule written with "go-" is accepted below.
    EXPECT_EQ(BStr2Object(r), 0u);
    char rgo[32];
    snprintf(rgo, sizeof rgo, "go-%lx", (unsigned long)ru);
    EXPECT_EQ(BStr2Object(rgo), ru);
    EXPECT_EQ(BStr2Dfs(rgo + 0), 0u);
    EXPECT_EQ(BStr2TT(r), 0u);
    /* forged and overlong texts */
    EXPECT_EQ(BStr2Object("go-4"), 0u);
    EXPECT_EQ(BStr2Object("go-7ffffff0"), 0u);
    char longer[40];
    // Puts a 1 in front of the eight-digit handle. A parser that kept only the low 32 bits would
    // find the live point, so the overlong number itself must be refused.
    snprintf(longer, sizeof longer, "go-1%08lx", (unsigned long)pt);
    EXPECT_EQ(BStr2Object(longer), 0u);
    /* a colour gives its colour text, not a handle */
    BSetColorFmt(0);
    EXPECT_STREQ(BObject2Str(VOcoCreate('c', 1, 2, 3)), "1 2 3");
    Tcl_Obj *o = BTcl_NewOBJECTObj(pt);
    // A new Tcl object starts with a count of zero, so taking a reference here lets the matching
    // release free it.
    Tcl_IncrRefCount(o);
    EXPECT_STREQ(Tcl_GetString(o), go);
    Tcl_DecrRefCount(o);
    /* a released object is refused */
    VOobReference(pt);
    VOobDereference(pt);
    // The text is the one accepted earlier; only the object's life has ended, so the refusal comes
    // from a check of live objects and not from the form.
    EXPECT_EQ(BStr2Object(go), 0u);
}

TEST(BrixaObjStr, DynamicTexts)
{
    BRIXA_NEED_INTERP();
    VOhandle dy = VOdyCreate();
    ASSERT_TRUE(dy);
    char expect[40];
    snprintf(expect, sizeof expect, "d-12-%08lX", (unsigned long)dy);
    EXPECT_STREQ(BDy2Str(dy, 12), expect);
    // Formatting does not check the handle: an arbitrary number is padded to eight upper-case
    // digits, and a negative identifier keeps its sign after the dash.
    EXPECT_STREQ(BDy2Str(0x1a2b, -3), "d--3-00001A2B");
    VOhandle set = 0;
    long id = 0;
    EXPECT_EQ(BStr2Dy(expect, &set, &id), 1);
    EXPECT_EQ(set, dy);
    EXPECT_EQ(id, 12);
    char with0x[40];
    snprintf(with0x, sizeof with0x, "d-5-0x%lx", (unsigned long)dy);
    // Parsing is looser than formatting: it also takes a 0x prefix and lower-case digits.
    EXPECT_EQ(BStr2Dy(with0x, &set, &id), 1);
    EXPECT_EQ(id, 5);
    /* identifier 0: both fields are read, the result is 0 */
    snprintf(expect, sizeof expect, "d-0-%08lX", (unsigned long)dy);
    // Both outputs start with values that differ from the expected ones, which proves they were
    // written. A result of 0 alone therefore does not tell a failure from identifier 0.
    set = 0;
    id = 9;
    EXPECT_EQ(BStr2Dy(expect, &set, &id), 0);
    EXPECT_EQ(set, dy);
    EXPECT_EQ(id, 0);
    // In turn: no handle, an identifier that is no number, a handle with no live object, a wrong
    // prefix, a missing part, a handle of 2^32 that needs more than 32 bits, and an empty text.
    const char *bad[] = {"d-1-", "d-x-12", "d-1-00000004", "e-1-12", "d-1", "d-1-100000000", ""};
    for (const char *b : bad)
        EXPECT_EQ(BStr2Dy(b, &set, &id), 0) << b;
}

TEST(BrixaObjStr, VariableValues)
{
    BRIXA_NEED_INTERP();
    struct Case {
        int32_t type;
        const char *in;
        const char *out;
    };
    // 65535 must not come back as a negative number, 0.1 must show no rounding digits under either
    // type 7 or 8, and a whole number under type 8 gains ".0".
    const Case cases[] = {
        {4, "65535", "65535"}, {7, "0.5", "0.5"},  {7, "0.1", "0.1"},  {8, "0.1", "0.1"},
        {1, "-5", "-5"},       {5, "123456", "123456"}, {8, "3", "3.0"},
    };
    for (const Case &c : cases) {
        DSVAR *v = TdsvCreate();
        ASSERT_TRUE(v);
        ASSERT_EQ(TdsvEditAttributes(v, "v", c.type, 1, 1, -1), 1);
        EXPECT_EQ(setDsvValue(v, 0, 0, c.in), 1) << c.in;
        Tcl_DString d;
        Tcl_DStringInit(&d);
        EXPECT_EQ(getDsvValue(v, 0, 0, &d), 1) << c.in;
        EXPECT_STREQ(Tcl_DStringValue(&d), c.out) << c.type << " " << c.in;
        Tcl_DStringFree(&d);
        /* text that is no number changes nothing */
        EXPECT_EQ(setDsvValue(v, 0, 0, "abc"), 0);
        Tcl_DStringInit(&d);
        getDsvValue(v, 0, 0, &d);
        EXPECT_STREQ(Tcl_DStringValue(&d), c.out);
        Tcl_DStringFree(&d);
        // The pointer is kept after this on purpose: the calls below must recognise it as released
        // before reading through it.
        TdsvDestroy(v);
        /* a released variable is not read */
        Tcl_DStringInit(&d);
        EXPECT_EQ(getDsvValue(v, 0, 0, &d), 0);
        EXPECT_EQ(setDsvValue(v, 0, 0, "1"), 0);
        Tcl_DStringFree(&d);
    }
}

TEST(BrixaObjStr, TextVariableValues)
{
    BRIXA_NEED_INTERP();
    DSVAR *v = TdsvCreate();
    ASSERT_TRUE(v);
    ASSERT_EQ(TdsvEditAttributes(v, "t", 9, 1, 1, -1), 1);
    /* UTF-8 from Tcl goes in as Latin-1 and comes back as UTF-8 */
    EXPECT_EQ(setDsvValue(v, 0, 0, "caf\xc3\xa9 au lait"), 1);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    EXPECT_EQ(getDsvValue(v, 0, 0, &d), 1);
    // The value comes back as a Tcl list element, so the spaces put braces around it.
    EXPECT_STREQ(Tcl_DStringValue(&d), "{caf\xc3\xa9 au lait}");
    Tcl_DStringFree(&d);
    char *raw = nullptr;
    // Reads the stored bytes without conversion: the two UTF-8 bytes c3 a9 have become the single
    // byte e9. The pointer is used before the variable is destroyed and is not freed here.
    ASSERT_EQ(TdsvGetTypedValue(v, 9, &raw, 0, 0), 1);
    EXPECT_STREQ(raw, "caf\xe9 au lait");
    TdsvDestroy(v);
}

TEST(BrixaObjStr, TechniquesAndFormatsByName)
{
    BRIXA_NEED_INTERP();
    Tcl_DString d;
    Tcl_DStringInit(&d);
    BdfTypes(0, &d);
    // Names such as "3D Mesh" contain spaces, so the list goes into a Tcl variable and Tcl's own
    // list commands take it apart.
    Tcl_SetVar(brixa_test::interp(), "::formats", Tcl_DStringValue(&d), TCL_GLOBAL_ONLY);
    Tcl_DStringFree(&d);
    EXPECT_EQ(brixa_test::eval("lindex $::formats 0"), "3D Mesh");
    EXPECT_EQ(brixa_test::eval("expr {{Bar Chart} in $::formats}"), "1");
    void *bar = BStr2df("Bar Chart");
    EXPECT_EQ(bar, reinterpret_cast<void *>(VDbar));
    EXPECT_STREQ(Bdf2Str(bar), "Bar Chart");
    EXPECT_EQ(BdfValid("Bar Chart"), 1);
    EXPECT_EQ(BdfValid("No Such Chart"), 0);
    EXPECT_EQ(BdfQuery(bar, "TYPE", -1), 1);
    // The last argument is what an unknown key returns. The technique query below passes 7 and
    // gets 7, so -1 is not a fixed error value.
    EXPECT_EQ(BdfQuery(bar, "NOSUCHKEY", -1), -1);

    Tcl_DStringInit(&d);
    BihTypes(0, &d);
    Tcl_SetVar(brixa_test::interp(), "::techniques", Tcl_DStringValue(&d), TCL_GLOBAL_ONLY);
    Tcl_DStringFree(&d);
    EXPECT_EQ(brixa_test::eval("lrange $::techniques 0 1"), "Button Toggle");
    void *button = BStr2ih("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(Bih2Str(button), "Button");
    EXPECT_EQ(BihValid("Button"), 1);
    EXPECT_EQ(BihValid("Nothing"), 0);
    EXPECT_EQ(BihQuery(button, "VARS", -1), 1);
    EXPECT_EQ(BihQuery(button, "NOSUCHKEY", 7), 7);
}

TEST(BrixaObjStr, ReadyMadeInputAndGraph)
{
    BRIXA_NEED_INTERP();
    DSVAR *v = TdsvCreate();
    ASSERT_EQ(TdsvEditAttributes(v, "v", 8, 1, 1, -1), 1);
    VOhandle p1 = VOptCreate('w', 0, 0, 0), p2 = VOptCreate('w', 100, 50, 0);
    VOhandle g = BdgCreate(p1, p2, v);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(BIsGraph(g, 0), 1);
    // A ready-made graph uses the line format, identified by the address of VDline.
    EXPECT_EQ(VGdgdf(VOdgGetDgp(g)), reinterpret_cast<intptr_t>(VDline));
    VOhandle in = BInCreate(p1, p2, v);
    ASSERT_NE(in, 0u);
    EXPECT_EQ(BIsInput(in, 0), 1);
    /* the graph's value is the variable's */
    ASSERT_EQ(setDsvValue(v, 0, 0, "2.5"), 1);
    int type = 0;
    Tcl_DString d;
    Tcl_DStringInit(&d);
    EXPECT_EQ(getObjectVarValue(g, &type, &d), 1);
    EXPECT_EQ(type, 8);
    EXPECT_STREQ(Tcl_DStringValue(&d), "2.5");
    Tcl_DStringFree(&d);
    /* no live variable, no object */
    DSVAR *gone = TdsvCreate();
    TdsvDestroy(gone);
    EXPECT_EQ(BdgCreate(p1, p2, gone), 0u);
    EXPECT_EQ(BInCreate(p1, p2, gone), 0u);
}

/* The statistics as name -> count, in their order. */
std::vector<std::pair<std::string, int>> object_stats()
{
    Tcl_DString d;
    Tcl_DStringInit(&d);
    EXPECT_EQ(BObjectStats(&d), &d);
    std::vector<std::pair<std::string, int>> out;
    int n = 0;
    const char **items = nullptr;
    EXPECT_EQ(Tcl_SplitList(nullptr, Tcl_DStringValue(&d), &n, &items), TCL_OK);
    for (int i = 0; i < n; i++) {
        int m = 0;
        const char **pair = nullptr;
        EXPECT_EQ(Tcl_SplitList(nullptr, items[i], &m, &pair), TCL_OK);
        EXPECT_EQ(m, 2) << items[i];
        // A sublist of the wrong length has already been reported; the guard keeps pair[1] from
        // being read when it may not exist.
        if (m == 2) {
            char *end = nullptr;
            long count = strtol(pair[1], &end, 10);
            // The count must be non-empty, consist of a number to its last character and not be
            // negative.
            EXPECT_TRUE(*pair[1] && !*end && count >= 0) << items[i];
            out.emplace_back(pair[0], (int)count);
        }
        // Tcl_SplitList returns one block holding both the array and its strings, so a single free
        // is enough, and only after the name has been copied.
        Tcl_Free(reinterpret_cast<char *>(pair));
    }
    Tcl_Free(reinterpret_cast<char *>(items));
    Tcl_DStringFree(&d);
    return out;
}

int stat_of(const std::vector<std::pair<std::string, int>> &stats, const std::string &name)
{
    for (const auto &s : stats)
        if (s.first == name)
            return s.second;
    // A missing name fails the test here. The -1 cannot be mistaken for a count, since
    // object_stats reports negative ones.
    ADD_FAILURE() << "no entry " << name;
    return -1;
}

TEST(BrixaObjStr, ObjectStatsOrderAndCounts)
{
    BRIXA_NEED_INTERP();
    /* the 33 types in their fixed order; types without a name in the type
     * name table show their code */
    const char *const order[] = {"ar", "ci", "dq", "dg", "dr", "dy", "ed", "el", "10", "ic", "im",
                                 "in", "it", "ln", "lo", "no", "pm", "pt", "py", "re", "ru", "sk",
                                 "slottable", "20", "sd", "tx", "tt", "vd", "vp", "vt", "xf", "st", "fe"};
    auto before = object_stats();
    // Stops the test on a wrong size, because the loop below indexes order by the position in
    // before.
    ASSERT_EQ(before.size(), sizeof order / sizeof order[0]);
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(before[i].first, order[i]) << "entry " << i;
    EXPECT_EQ(stat_of(before, "pt"), VOptStatistic(99));
    EXPECT_EQ(stat_of(before, "ru"), VOruStatistic(99));

    /* live objects are counted while they live */
    VOhandle p1 = VOptCreate('w', 1, 1, 0), p2 = VOptCreate('w', 2, 2, 0);
    VOhandle ru = VOruCreate();
    VOhandle dy = VOdyCreate();
    ASSERT_TRUE(p1 && p2 && ru && dy);
    // Counts are compared as differences from before, since objects from elsewhere may still be
    // alive. Two points, one rule and one feature set are added; "ar" must not move.
    auto during = object_stats();
    EXPECT_EQ(stat_of(during, "pt"), stat_of(before, "pt") + 2);
    EXPECT_EQ(stat_of(during, "ru"), stat_of(before, "ru") + 1);
    EXPECT_EQ(stat_of(during, "dy"), stat_of(before, "dy") + 1);
    EXPECT_EQ(stat_of(during, "ar"), stat_of(before, "ar"));
    VOobDereference(p1);
    VOobDereference(p2);
    VOobDereference(ru);
    VOobDereference(dy);
    auto after = object_stats();
    EXPECT_EQ(stat_of(after, "pt"), stat_of(before, "pt"));
    EXPECT_EQ(stat_of(after, "ru"), stat_of(before, "ru"));
    /* (a feature set is freed by qnkit's collection of unattached ones, not
     * by its last release, so its count is not checked here) */

    /* the sublists are appended to what the string already holds */
    Tcl_DString d;
    Tcl_DStringInit(&d);
    Tcl_DStringAppendElement(&d, "first");
    BObjectStats(&d);
    // The start of the string shows both that "first" was kept and that the statistics follow as
    // sublists, beginning with "ar".
    EXPECT_EQ(std::string(Tcl_DStringValue(&d)).rfind("first {ar ", 0), 0u);
    Tcl_DStringFree(&d);
}

} // namespace
