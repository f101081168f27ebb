/* The attribute lookup's name index against the plain walk of the same
 * rows, the fast paths of the colour texts, the object handle reading and
 * the record reader's variable stores. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "brixa_test.h"
#include "qn_objects.h"
#include "qn_tscreen.h"

namespace {

int only_1(intptr_t object, intptr_t) { return object == 1; }
int only_2(intptr_t object, intptr_t) { return object == 2; }

int read_nothing(Tcl_Interp *, const BAttrConverter *, intptr_t, intptr_t, const char *, const char *) { return 0; }

#define R(name, predicate) {name, nullptr, nullptr, read_nothing, nullptr, predicate, nullptr, nullptr, 0, nullptr}

/* Static rows (so the lookup indexes them): pattern rows before and after
 * exact rows of the names they match, rows with predicates, and a name
 * that two exact rows share. */
const BAttrConverter order_table[] = {
    R("@^col.*$", only_1),         /* 0 */
    R("color", nullptr),           /* 1 */
    R("-@^c[a-z]+r$", only_2),     /* 2 */
    R("size", only_2),             /* 3 */
    R("size", nullptr),            /* 4 */
    R("@^size$", nullptr),         /* 5: never reached for size */
    R("@^dp[1-9][0-9]*$", nullptr), /* 6 */
    R("shape", only_2),            /* 7 */
    R("@sh", nullptr),             /* 8: unanchored */
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

/* A pattern that cannot compile ahead of an exact row: looking up the
 * exact name must not try it (a try leaves the compile error in the
 * result). */
const BAttrConverter bad_pattern_table[] = {
    R("@^(", nullptr),
    R("width", nullptr),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

#undef R

int row_of(const BAttrConverter *table, const BAttrConverter *row) { return row ? static_cast<int>(row - table) : -1; }

TEST(BrixaAttrIndex, FirstApplicableRowInTableOrder)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    struct Case {
        const char *name;
        intptr_t object;
        int row; /* -1: none */
    };
    const Case cases[] = {
        {"color", 1, 0},  {"color", 2, 1},  {"color", 3, 1},  {"colour", 1, 0}, {"colour", 2, 2},
        {"colour", 3, -1}, {"colo", 1, 0},  {"size", 2, 3},   {"size", 1, 4},   {"dp12", 1, 6},
        {"dp0", 1, -1},   {"shape", 2, 7},  {"shape", 1, 8},  {"shapes", 3, 8}, {"", 1, -1},
        {"Color", 1, -1}, {"sizes", 1, -1}, {"cr", 2, -1},    {"car", 2, 2},
    };
    /* The same rows on the stack are walked row by row: both lookups must
     * agree with each other and with the expected row. */
    BAttrConverter copy[sizeof order_table / sizeof order_table[0]];
    memcpy(copy, order_table, sizeof order_table);
    for (int pass = 0; pass < 2; pass++) /* the second pass uses the index built by the first */
        for (const Case &c : cases) {
            Tcl_ResetResult(interp);
            EXPECT_EQ(row_of(order_table, BAttrFindConverter(interp, order_table, c.object, 0, c.name)), c.row)
                << c.name << " " << c.object;
            EXPECT_EQ(row_of(copy, BAttrFindConverter(interp, copy, c.object, 0, c.name)), c.row)
                << c.name << " " << c.object << " (walked)";
        }
}

TEST(BrixaAttrIndex, ExactNameTriesNoPattern)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    Tcl_ResetResult(interp);
    EXPECT_EQ(row_of(bad_pattern_table, BAttrFindConverter(interp, bad_pattern_table, 1, 0, "width")), 1);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
    /* A name that no exact row has is tried against the patterns. */
    EXPECT_EQ(BAttrFindConverter(interp, bad_pattern_table, 1, 0, "height"), nullptr);
    EXPECT_STRNE(Tcl_GetStringResult(interp), "");
    Tcl_ResetResult(interp);
}

TEST(BrixaAttrIndex, ObjectTableKeepsItsOrder)
{
    BRIXA_NEED_INTERP();
    /* foregroundcolor has a row for plain objects and a later one for fill
     * effects; an extension slot name reaches its pattern row. */
    Tcl_Interp *interp = brixa_test::interp();
    ASSERT_EQ(Tcl_Eval(interp, "re-create [pt-create 0 0] [pt-create 1 1]"), TCL_OK);
    VOhandle re = BStr2Object(Tcl_GetStringResult(interp));
    ASSERT_EQ(Tcl_Eval(interp, "fe-create"), TCL_OK);
    VOhandle fe = BStr2Object(Tcl_GetStringResult(interp));
    ASSERT_TRUE(re && fe);
    const BAttrConverter *a = BAttrFindConverter(interp, bobjattrtab, re, 0, "foregroundcolor");
    const BAttrConverter *b = BAttrFindConverter(interp, bobjattrtab, fe, 0, "foregroundcolor");
    ASSERT_TRUE(a && b);
    EXPECT_LT(a, b);
    for (const BAttrConverter *row = bobjattrtab; row != a; row++)
        EXPECT_STRNE(row->name, "foregroundcolor");
    const BAttrConverter *slot = BAttrFindConverter(interp, bobjattrtab, re, 0, "extt3");
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->name, "-@^extt[0-7]$");
    EXPECT_EQ(BAttrFindConverter(interp, bobjattrtab, re, 0, "extt8"), nullptr);
}

TEST(BrixaAttrIndex, ColourTextsOfEveryWidth)
{
    BRIXA_NEED_INTERP();
    BSetColorFmt(0);
    const char *const triples[] = {"0 0 0", "9 10 99", "100 200 255", "1 22 3", "255 255 255"};
    for (const char *t : triples)
        EXPECT_STREQ(BColor2Str(BStr2Color(t)), t);
    /* names go straight to the name lookup */
    EXPECT_STREQ(BColor2Str(BStr2Color("blue")), "0 0 255");
    EXPECT_STREQ(BColor2Str(BStr2Color("red")), "255 0 0");
    EXPECT_STREQ(BColor2Str(BStr2Color(" 4 5 6")), "4 5 6"); /* leading blank: the number form */
    BSetColorFmt(1);
    EXPECT_STREQ(BColor2Str(BStr2Color("123")), "123");
    BSetColorFmt(0);
}

TEST(BrixaAttrIndex, ColourTextsLeaveTheCurrentScreen)
{
    BRIXA_NEED_INTERP();
    VOhandle other = TscOpenSet("metafile:ascii::o/dev/null", nullptr, 0);
    ASSERT_NE(other, 0u);
    VOhandle before = TscSetCurrentScreen(other);
    BSetColorFmt(0);
    EXPECT_STREQ(BColor2Str(BStr2Color("1 2 3")), "1 2 3"); /* a direct colour */
    EXPECT_EQ(TscSetCurrentScreen(0), other);
    BColor2Str(BStr2Color("3")); /* an index colour goes through the table */
    EXPECT_EQ(TscSetCurrentScreen(0), other);
    BSetColorFmt(1);
    EXPECT_STREQ(BColor2Str(BStr2Color("3")), "3");
    EXPECT_EQ(TscSetCurrentScreen(0), other);
    BSetColorFmt(0);
    if (before)
        TscSetCurrentScreen(before);
    TscClose(other);
}

TEST(BrixaAttrIndex, ObjectHandleFormsReadAsTheGeneralReader)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    ASSERT_EQ(Tcl_Eval(interp, "pt-create 3 4"), TCL_OK);
    VOhandle h = BStr2Object(Tcl_GetStringResult(interp));
    ASSERT_NE(h, 0u);
    char forms[10][40];
    snprintf(forms[0], sizeof forms[0], "go-0x%x", (unsigned)h);
    snprintf(forms[1], sizeof forms[1], "go-%x", (unsigned)h);
    snprintf(forms[2], sizeof forms[2], "go-0X%X", (unsigned)h);
    snprintf(forms[3], sizeof forms[3], "go-0x%08x", (unsigned)h);
    snprintf(forms[4], sizeof forms[4], "go-0x0%08x", (unsigned)h); /* nine digits */
    snprintf(forms[5], sizeof forms[5], "go-0x%xzz", (unsigned)h);
    snprintf(forms[6], sizeof forms[6], "GO-0x%x", (unsigned)h);
    snprintf(forms[7], sizeof forms[7], "go-0x");
    snprintf(forms[8], sizeof forms[8], "go-");
    snprintf(forms[9], sizeof forms[9], "go-0xg1");
    for (const char *f : forms) {
        VOhandle general = BStr2Obj(f);
        VOhandle expected = general && VOobValid(general) ? general : 0;
        EXPECT_EQ(BStr2Object(f), expected) << f;
    }
    EXPECT_EQ(BStr2Object(forms[0]), h);
    EXPECT_EQ(BStr2Object(forms[4]), 0u);
    EXPECT_EQ(BStr2Object(nullptr), 0u);
}

TEST(BrixaAttrIndex, RecordReadsStoreIntoAnyVariable)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    const char *script = R"(
        namespace eval ::h52ns {}
        set o [re-create [pt-create 0 0] [pt-create 1 1]]
        set r {}
        obj-attr-get $o -foregroundcolor a(x) -foregroundcolor ::h52ns::v
        lappend r $a(x) $::h52ns::v
        append a(x) more
        obj-attr-get $o -foregroundcolor b
        lappend r $a(x) $b
        obj-attr-set $o -foregroundcolor blue -linewidth 300
        obj-attr-get $o -foregroundcolor b -linewidth w
        lappend r $b $w
        foreach {value} {12 007 default} {
            obj-attr-set $o -linewidth $value
            obj-attr-get $o -linewidth w
            lappend r $w
        }
        set t {}
        trace add variable ::h52t write {apply {{args} {lappend ::t [set ::h52t]}}}
        obj-attr-get $o -foregroundcolor ::h52t
        obj-attr-get $o -foregroundcolor ::h52t
        lappend r $t
        obj-delete $o
        set r
    )";
    ASSERT_EQ(Tcl_Eval(interp, script), TCL_OK) << Tcl_GetStringResult(interp);
    EXPECT_STREQ(Tcl_GetStringResult(interp),
                 "empty empty emptymore empty {0 0 255} 44 12 7 1 {{0 0 255} {0 0 255}}");
    Tcl_Eval(interp, "namespace delete ::h52ns; unset -nocomplain ::h52t a b w o r t");
}

} // namespace
