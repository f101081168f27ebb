/* The attribute engine on a small test table: odd counts, specifiers,
 * unknown names, predicates, hidden and pattern rows, partial sets, the
 * info list, enumeration lookups and the function-argument value form. */
#include <string.h>

#include <string>

#include "brixa_test.h"
#include "qn_dsapi.h"

namespace {

/* The thing the table describes: two of them, told apart by the object
 * word 1 and 2. */
struct Thing {
    double width = 1.0;
    int mode = 0;
    std::string last; /* the attribute name a pattern row was handed */
};
// Indexed directly by the object word, so slot 0 stays unused and an object word handed to a read
// or write function below must be 1 or 2. The contents outlive a test: a width or mode written by
// one case is what the next one starts from.
Thing things[3];

// Each row gives a name, its value and an alias flag. "empty" maps to 0 like "off", but its flag
// keeps it out of the info list, and 0 reads back as "off" because that row comes first. The null
// name ends the table.
const BAttrEnumEntry mode_enum[] = {
    {"off", 0, 0}, {"on", 1, 0}, {"empty", 0, 1}, {"both", 2, 0}, {nullptr, 0, 0},
};

// With is_second, decides which of the two "color" rows applies. Object 3 satisfies neither
// predicate, so for it the name has no row at all.
int is_first(intptr_t object, intptr_t) { return object == 1; }
int is_second(intptr_t object, intptr_t) { return object == 2; }

// Read functions store into the variable the caller named and return 0 for success; flags of 0
// mean the variable is resolved in the current scope, which is global when run() is called from a
// test body.
int read_width(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *var,
               const char *)
{
    Tcl_SetVar2Ex(interp, var, nullptr, Tcl_NewDoubleObj(things[object].width), 0);
    return 0;
}

// Returns nonzero on failure, the reverse of Tcl_GetDouble's meaning of success. Tcl_GetDouble
// leaves its message in the interpreter and does not touch the width when the text is no number,
// so after "-width abc" the old width still stands.
int write_width(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    return Tcl_GetDouble(interp, value, &things[object].width) != TCL_OK;
}

// Stores the text that the row's argument word points to, so a test can tell from the variable
// which row the engine chose.
int read_which(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t, const char *var, const char *)
{
    BAttrSetVar(interp, var, reinterpret_cast<const char *>(row->argument), nullptr, 0);
    return 0;
}

// The name arrives without its dash: "-dp12 d" records "dp12" in last and stores the same text in
// d.
int read_pattern(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *var,
                 const char *name)
{
    things[object].last = name;
    BAttrSetVar(interp, var, name, nullptr, 0);
    return 0;
}

// A value that the table lacks reads as battrunknown, which is how mode 7 comes back as "unknown".
int read_mode(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *var,
              const char *)
{
    Tcl_SetVar2Ex(interp, var, nullptr, BAttrVal2Obj(row->enumTable, things[object].mode, battrunknown), 0);
    return 0;
}

// Looks the text up into a local first, so a refused name leaves the stored mode as it was. The
// message begins with a blank and ends with a full stop because the engine appends its own
// sentence about the attribute after it.
int write_mode(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
               const char *)
{
    int32_t v = 0;
    if (!BAttrStr2Val(row->enumTable, value, &v)) {
        Tcl_AppendResult(interp, " Bad mode '", value, "'.", (char *)nullptr);
        return 1;
    }
    things[object].mode = v;
    return 0;
}

// Refuses any value, to show what the engine does with the pairs before and after a failing one.
int write_fail(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t, const char *, const char *)
{
    Tcl_AppendResult(interp, " Bad value.", (char *)nullptr);
    return 1;
}

// Adds the words that follow the type name in the info list: the "size" row is listed with {Size
// small large}.
int info_sizes(Tcl_Interp *, const BAttrConverter *, intptr_t, intptr_t, Tcl_DString *d)
{
    Tcl_DStringAppendElement(d, "small");
    Tcl_DStringAppendElement(d, "large");
    return 0;
}

// InfoList expects the rows in this order. A leading dash hides a row from the list but not from
// lookup by its bare name, "@" marks a pattern, and "locked" has neither a read nor a write
// function, so both directions are refused. The row with the null name ends the table.
const BAttrConverter test_table[] = {
    {"width", "Double", nullptr, read_width, write_width, nullptr, nullptr, nullptr, 0, nullptr},
    {"color", "Color", nullptr, read_which, nullptr, is_first, nullptr, nullptr, (intptr_t) "first", nullptr},
    {"color", "Color", nullptr, read_which, nullptr, is_second, nullptr, nullptr, (intptr_t) "second", nullptr},
    {"-visible", "Boolean", nullptr, read_which, nullptr, nullptr, nullptr, nullptr, (intptr_t) "hidden", nullptr},
    {"@^dp[1-9][0-9]*$", "Var", nullptr, read_pattern, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    {"locked", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    {"mode", "Mode", mode_enum, read_mode, write_mode, nullptr, nullptr, nullptr, 0, nullptr},
    {"failw", nullptr, nullptr, nullptr, write_fail, nullptr, nullptr, nullptr, 0, nullptr},
    {"size", "Size", nullptr, read_which, nullptr, nullptr, nullptr, nullptr, (intptr_t) "s", info_sizes},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

/* Runs the engine on the words of list for thing object. */
int run(const char *list, intptr_t object, int write, std::string *result)
{
    // The engine's message is compared as a whole, so text left by an earlier call must be cleared
    // first.
    Tcl_Interp *i = brixa_test::interp();
    Tcl_ResetResult(i);
    int argc = 0;
    const char **argv = nullptr;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and so does not
    // compile in a function that returns int.
    EXPECT_EQ(Tcl_SplitList(i, list, &argc, &argv), TCL_OK);
    // The write flag picks the direction: with 1 the second word of a pair is a value to set, with
    // 0 it names the variable to store into. "thing" is the noun used in "Invalid attribute
    // '-nosuch' for thing."
    int code = BAttrDo(i, test_table, argc, argv, object, 0, "thing", write);
    // Tcl_SplitList puts the pointers and the words in one block, so this single free releases
    // both and must wait until the engine is done with the words.
    Tcl_Free(reinterpret_cast<char *>(argv));
    *result = brixa_test::result();
    return code;
}

struct EngineCase {
    const char *words;
    intptr_t object;
    int write;
    int code;
    const char *result;
    double width; /* things[object].width afterwards */
};

TEST(BrixaAttr, EngineCases)
{
    BRIXA_NEED_INTERP();
    // The rows run in order on thing 1 and its width carries over. An odd count is refused before
    // anything is set (1.0 stays), whereas pairs are checked one at a time: "-width 3 nodash 4"
    // leaves 3.0 behind, and "-width 4 -failw x -width 9" stops at the failure with 4.0.
    const EngineCase cases[] = {
        {"", 1, 1, 0, "", 1.0},
        {"-width 3 -a", 1, 1, 1, "Invalid odd number of arguments.", 1.0},
        {"width 3", 1, 1, 1, "Invalid attribute specifier 'width'.", 1.0},
        {"-width 3 nodash 4", 1, 1, 1, "Invalid attribute specifier 'nodash'.", 3.0},
        {"-nosuch 1", 1, 1, 1, "Invalid attribute '-nosuch' for thing.", 3.0},
        {"-width 4 -failw x -width 9", 1, 1, 1, " Bad value. Unable to set attribute 'failw'.", 4.0},
        {"-width abc", 1, 1, 1, "expected floating-point number but got \"abc\" Unable to set attribute 'width'.",
         4.0},
        {"-locked v", 1, 0, 1, " Unreadable attribute 'locked'.", 4.0},
        {"-locked 1", 1, 1, 1, " Unwritable attribute 'locked'.", 4.0},
        {"-color 1", 1, 1, 1, " Unwritable attribute 'color'.", 4.0},
        {"-mode sideways", 1, 1, 1, " Bad mode 'sideways'. Unable to set attribute 'mode'.", 4.0},
        {"-dp", 1, 0, 1, "Invalid odd number of arguments.", 4.0},
        {"-dp0 v", 1, 0, 1, "Invalid attribute '-dp0' for thing.", 4.0},
    };
    for (const EngineCase &c : cases) {
        std::string r;
        EXPECT_EQ(run(c.words, c.object, c.write, &r), c.code) << c.words;
        EXPECT_EQ(r, c.result) << c.words;
        EXPECT_EQ(things[c.object].width, c.width) << c.words;
    }
}

TEST(BrixaAttr, ReadsStoreIntoVariables)
{
    BRIXA_NEED_INTERP();
    std::string r;
    things[2].width = 2.5;
    things[2].mode = 2;
    // One call reads five attributes; object 2 makes "color" skip the first row and take the one
    // whose argument is "second".
    ASSERT_EQ(run("-width w -color c -visible v -dp12 d -mode m", 2, 0, &r), 0) << r;
    EXPECT_EQ(r, "");
    EXPECT_EQ(brixa_test::eval("list $w $c $v $d $m"), "2.5 second hidden dp12 both");
    EXPECT_EQ(things[2].last, "dp12");
    /* the predicate picks the row: the same name reads the first thing's row */
    ASSERT_EQ(run("-color c", 1, 0, &r), 0);
    EXPECT_EQ(brixa_test::eval("set c"), "first");
    /* an alias is accepted on input and read back by its value's first name */
    ASSERT_EQ(run("-mode empty", 2, 1, &r), 0) << r;
    ASSERT_EQ(run("-mode m", 2, 0, &r), 0);
    EXPECT_EQ(brixa_test::eval("set m"), "off");
    things[2].mode = 7;
    ASSERT_EQ(run("-mode m", 2, 0, &r), 0);
    EXPECT_EQ(brixa_test::eval("set m"), "unknown");
}

TEST(BrixaAttr, InfoList)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *i = brixa_test::interp();
    EXPECT_EQ(BAttrConverterInfo(i, test_table, 1, 0), 0);
    /* compared as Tcl lists: one element per visible row */
    Tcl_SetVar2Ex(i, "::info", nullptr, Tcl_GetObjResult(i), TCL_GLOBAL_ONLY);
    // Compares just the first three elements of an entry: name, access and type. Access shows r or
    // w where the row has that function and a dash where it has none, so "locked" gives "--" and
    // "failw" gives "-w".
    EXPECT_EQ(brixa_test::eval("lmap e $::info {list [lindex $e 0] [lindex $e 1] [lindex $e 2]}"),
              "{width rw Double} {color r- Color} {{@^dp[1-9][0-9]*$} r- Var} {locked -- {}} "
              "{mode rw {Mode off on both}} {failw -w {}} {size r- {Size small large}}");
    const BAttrConverter *row = BAttrFindConverter(i, test_table, 2, 0, "color");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(reinterpret_cast<const char *>(row->argument), std::string("second"));
    // No predicate accepts object 3 for "color", yet "visible" is found for it, since that row has
    // no predicate and its hiding dash does not matter to a lookup.
    EXPECT_EQ(BAttrFindConverter(i, test_table, 3, 0, "color"), nullptr);
    EXPECT_NE(BAttrFindConverter(i, test_table, 3, 0, "visible"), nullptr);
}

TEST(BrixaAttr, EnumAndValueHelpers)
{
    BRIXA_NEED_INTERP();
    int32_t v = 99;
    EXPECT_EQ(BAttrStr2Val(mode_enum, "both", &v), 1);
    EXPECT_EQ(v, 2);
    // Names are matched with their case, and a failed lookup leaves the output alone: v is still 2
    // from "both".
    EXPECT_EQ(BAttrStr2Val(mode_enum, "Both", &v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_STREQ(BAttrVal2Str(mode_enum, 0, "d"), "off");
    EXPECT_STREQ(BAttrVal2Str(mode_enum, 5, "d"), "d");
    EXPECT_STREQ(battrnovalue, "empty");
    EXPECT_STREQ(battrunknown, "unknown");
    EXPECT_STREQ(battremptystr, "");

    Tcl_Interp *i = brixa_test::interp();
    int b = -1;
    Tcl_ResetResult(i);
    EXPECT_EQ(BAttr2Bool(i, "yes", &b, "flag"), 0);
    EXPECT_EQ(b, 1);
    // The caller's text goes on a line of its own after Tcl's message. The exact comparison also
    // shows that the successful call before it left nothing in the result.
    EXPECT_EQ(BAttr2Bool(i, "maybe", &b, "Bad flag."), 1);
    EXPECT_EQ(brixa_test::result(), "expected boolean value but got \"maybe\"\nBad flag.");
    // A null value makes the fallback text the one that is stored.
    BAttrSetVar(i, "::sv", nullptr, "fallback", TCL_GLOBAL_ONLY);
    EXPECT_EQ(brixa_test::eval("set ::sv"), "fallback");
    Tcl_ResetResult(i);
    EXPECT_EQ(BAttrValidArgspec(i, "-ok"), 0);
    EXPECT_EQ(BAttrValidArgspec(i, "ok"), 1);
    EXPECT_EQ(brixa_test::result(), "Invalid attribute specifier 'ok'.");
}

struct FunArgCase {
    const char *spec;
    int failed;
    const char *message;
    int type;
};

TEST(BrixaAttr, FunctionArguments)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *i = brixa_test::interp();
    DSVAR *live = TdsvCreate();
    DSVAR *gone = TdsvCreate();
    // The text of the second variable is taken while it still exists, so after its destruction the
    // spec is well formed but names nothing.
    std::string liveText = BVar2Str(live), goneText = BVar2Str(gone);
    TdsvDestroy(gone);
    std::string dpLive = "dp " + liveText, dpGone = "dp " + goneText;
    std::string goneMessage = " Bad dp parameter '" + goneText + "'.";
    // A spec is a list of exactly two words, type and value, hence the braces round "a b". The
    // number type is called "double" in a spec although its refusal speaks of a float parameter;
    // "float" itself is no type name.
    const FunArgCase cases[] = {
        {"integer 12", 0, "", B_FUNARG_INTEGER},
        {"integer 12x", 1, " Bad integer parameter '12x'.", 0},
        {"double 2.5", 0, "", B_FUNARG_DOUBLE},
        {"double x", 1, " Bad float parameter 'x'.", 0},
        {"text {a b}", 0, "", B_FUNARG_TEXT},
        {dpLive.c_str(), 0, "", B_FUNARG_DP},
        {dpGone.c_str(), 1, goneMessage.c_str(), 0},
        {"dp dp-12345678", 1, " Bad dp parameter 'dp-12345678'.", 0},
        {"integer", 1, " Bad Argument spec 'integer'.", 0},
        {"integer 1 2", 1, " Bad Argument spec 'integer 1 2'.", 0},
        {"float 1", 1, " Bad parameter type 'float'.", 0},
        {"{integer 1", 1, " Cannot parse argument '{integer 1'.", 0},
    };
    for (const FunArgCase &c : cases) {
        Tcl_ResetResult(i);
        int type = -1;
        // The parser fills in the member that belongs to the type it reports, and the same storage
        // is then handed to the formatter with that type.
        union {
            long l;
            double d;
            const char *t;
            DSVAR *v;
        } value{};
        EXPECT_EQ(BAttrStr2FunArg(i, c.spec, &type, &value), c.failed) << c.spec;
        EXPECT_EQ(brixa_test::result(), c.message) << c.spec;
        if (c.failed)
            continue;
        EXPECT_EQ(type, c.type) << c.spec;
        Tcl_DString d;
        Tcl_DStringInit(&d);
        // The formatter appends the spec as one list element, which adds a pair of braces:
        // "integer 12" comes back as "{integer 12}".
        EXPECT_EQ(BAttrFunArg2Str(i, &d, type, &value), 0);
        EXPECT_STREQ(Tcl_DStringValue(&d), c.type == B_FUNARG_INTEGER  ? "{integer 12}"
                                           : c.type == B_FUNARG_DOUBLE ? "{double 2.5}"
                                           : c.type == B_FUNARG_TEXT   ? "{text {a b}}"
                                                                       : ("{" + dpLive + "}").c_str());
        Tcl_DStringFree(&d);
    }
    Tcl_DString d;
    Tcl_DStringInit(&d);
    long l = 1;
    Tcl_ResetResult(i);
    // Code 3 is no argument type: the call fails, but still appends "{unknown}" so the list keeps
    // an element in that place.
    EXPECT_EQ(BAttrFunArg2Str(i, &d, 3, &l), 1);
    EXPECT_STREQ(Tcl_DStringValue(&d), "{unknown}");
    EXPECT_EQ(brixa_test::result(), " Bad argument type. Bad argument value.");
    Tcl_DStringFree(&d);
    Tcl_DStringInit(&d);
    BAttrFunArgTypes(&d);
    EXPECT_STREQ(Tcl_DStringValue(&d), "integer double text dp");
    Tcl_DStringFree(&d);
    // Kept until here because the "dp" case needs a living variable both to parse and to format.
    TdsvDestroy(live);
}

} // namespace
