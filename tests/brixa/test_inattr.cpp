/* The input-object rows of the graphical-object attribute table on a real
 * input object with a technique: state, flags, erase method, variables,
 * template, item list, key bindings and their origins. */
#include <string>

#include "brixa_test.h"
#include "qn_dsapi.h"
#include "qn_input.h"
#include "qn_moin.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_technique.h"

namespace {

using brixa_test::eval;

std::string text_of(VOhandle ob) { return BObject2Str(ob); }

std::string get(VOhandle ob, const std::string &attr)
{
    int code = 0;
    std::string r = eval("obj-attr-get " + text_of(ob) + " -" + attr + " ::h10v; set ::h10v", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

// Braces make the value one Tcl word, so an item list with spaces arrives whole and an empty value
// becomes {}. The braces inside a value must balance. Success is expected to return an empty
// string.
std::string set(VOhandle ob, const std::string &attr, const std::string &value)
{
    int code = 0;
    std::string r = eval("obj-attr-set " + text_of(ob) + " -" + attr + " {" + value + "}", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

/* An input object of the "Check List" technique, no template loaded. */
VOhandle make_input()
{
    VOhandle in = VOinCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 50, 20, 0), nullptr);
    VOhandle technique = VOitCreate(reinterpret_cast<VNclassFn>(BStr2ih("Check List")), 0);
    // The technique is attached only when both handles are nonzero. A failed input object is
    // returned as zero, which callers must check.
    if (in && technique)
        VOinTechnique(in, technique);
    return in;
}

TEST(BrixaInAttr, StateFlagsAndTechnique)
{
    BRIXA_NEED_INTERP();
    VOhandle in = make_input();
    ASSERT_TRUE(in);
    // The argument -2 must yield a nonzero result and leave the technique alone, as the next read
    // still gives "Check List".
    ASSERT_TRUE(VOinTechnique(in, static_cast<VOhandle>(-2)));
    EXPECT_EQ(get(in, "technique"), "Check List");
    struct Case {
        const char *attr, *value, *reads;
    };
    // The rows run in order on one object, so a later row undoes an earlier one, as "active" does
    // "inactive". Reads give a normal form: "yes" and "true" come back as 1, "off" as 0, and
    // "default" as the method it selects, "restore-raster".
    const Case cases[] = {
        {"state", "inactive", "inactive"}, {"state", "active", "active"},
        {"saveraster", "1", "1"},          {"saveraster", "0", "0"},
        {"layoutbound", "yes", "1"},       {"echobound", "true", "1"},
        {"redrawonupdate", "off", "0"},    {"erasemethod", "rectangle", "rectangle"},
        {"erasemethod", "default", "restore-raster"}, {"usedonekeys", "global", "global"},
        {"usedonekeys", "local", "local"}, {"donekeys", "<Key>Return", "<Key>Return"},
        {"cancelkeys", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(set(in, c.attr, c.value), "") << c.attr << " " << c.value;
        EXPECT_EQ(get(in, c.attr), c.reads) << c.attr << " " << c.value;
    }
    // The double space is no slip: the helper's prefix ends in a space and this message begins
    // with one.
    EXPECT_EQ(set(in, "state", "asleep"),
              "ERROR:  Bad input object state specified. Unable to set attribute 'state'.");
    EXPECT_EQ(set(in, "usedonekeys", "true"), "ERROR: Bad key source 'true'. Unable to set attribute 'usedonekeys'.");
    EXPECT_EQ(set(in, "erasemethod", "wipe"),
              "ERROR:  Invalid erase method 'wipe'. Unable to set attribute 'erasemethod'.");
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text. Whatever follows is left open.
    EXPECT_EQ(set(in, "saveraster", "x").rfind("ERROR: expected boolean value but got \"x\"\nBad save raster flag.", 0),
              0u);
    EXPECT_EQ(set(in, "technique", "Nothing"),
              "ERROR:  Bad input technique 'Nothing'. Unable to set attribute 'technique'.");
    // With no template loaded the value is still a list of two elements, both empty.
    EXPECT_EQ(get(in, "template"), "{} {}");
    /* dp0 is no attribute name; a number past the variables is refused */
    EXPECT_EQ(get(in, "dp0"), "ERROR: Invalid attribute '-dp0' for object.");
    EXPECT_EQ(get(in, "dp3").rfind("ERROR: Bad dp spec 'dp3'.", 0), 0u);
    EXPECT_EQ(set(in, "dp1", "dp-99999"), "ERROR: Bad dp 'dp-99999', Unable to set attribute 'dp1'.");
    /* the info list names every technique for the technique row */
    std::string info = eval("lsearch -inline -index 0 [obj-attr-info " + text_of(in) + "] technique");
    // Tcl braces a list element that contains a space, so the name is searched for in its braced
    // form.
    EXPECT_NE(info.find("{Check List}"), std::string::npos) << info;
    VOobDereference(in);
}

TEST(BrixaInAttr, ItemList)
{
    BRIXA_NEED_INTERP();
    VOhandle in = make_input();
    ASSERT_TRUE(in);
    // Values come back as floating point, 1 as 1.0. The item with an empty value reads 2.0, which
    // is both its position and one more than the item before it, so this case doesn't tell those
    // two rules apart.
    EXPECT_EQ(set(in, "itemlist", "text {a 1} {b {}} {c 7.5}"), "");
    EXPECT_EQ(get(in, "itemlist"), "text {a 1.0} {b 2.0} {c 7.5}");
    struct Bad {
        const char *value, *message;
    };
    // In order: no list type at all, an unknown type, an item without a value part, and an item
    // naming no valid object. The last message quotes the whole item, value included.
    const Bad bad[] = {
        {"", "Invalid spec."},
        {"words {a 1}", "Bad listtype 'words'."},
        {"text {a 1} b", "Bad list item 'b'."},
        {"object {go-4 1}", "Invalid object 'go-4 1'."},
    };
    for (const Bad &b : bad)
        EXPECT_EQ(set(in, "itemlist", b.value), std::string("ERROR: ") + b.message +
                                                     " Unable to set attribute 'itemlist'.")
            << b.value;
    // Refused lists leave the earlier one untouched, even "text {a 1} b", whose first item was
    // good.
    EXPECT_EQ(get(in, "itemlist"), "text {a 1.0} {b 2.0} {c 7.5}");
    VOhandle pt = VOptCreate('w', 1, 1, 0);
    EXPECT_EQ(set(in, "itemlist", "object {" + text_of(pt) + " 1}"), "");
    EXPECT_EQ(get(in, "itemlist"), "object {" + text_of(pt) + " 1.0}");
    // The two escapes are the UTF-8 bytes of one accented letter. A C++ hex escape swallows every
    // hex digit that follows, so the space before the 3 is needed to end it.
    EXPECT_EQ(set(in, "itemlist", "text {caf\xc3\xa9 3}"), "");
    EXPECT_EQ(get(in, "itemlist"), "text {caf\xc3\xa9 3.0}");
    /* key texts survive the round trip too */
    EXPECT_EQ(set(in, "selectkeys", "<Key>\xc3\xa9"), "");
    EXPECT_EQ(get(in, "selectkeys"), "<Key>\xc3\xa9");
    VOobDereference(in);
}

} // namespace

namespace {

/* Live variables of a view instance's data source: in-create binds one,
 * dp1 reads it, dp1 set replaces it alone, dp2 is past the variables, and
 * dg-create makes a graph of a live variable. */
TEST(BrixaInAttr, VariablesOfInputObjects)
{
    BRIXA_NEED_INTERP();
    Vinst *vi = VinstCreate(brixa_test::interp());
    ASSERT_TRUE(vi);
    DATASOURCE *ds = BDpSeqCreate(vi, nullptr);
    ASSERT_TRUE(ds);
    DSVAR *v1 = BDpSeqCreateVar(ds), *v2 = BDpSeqCreateVar(ds);
    ASSERT_TRUE(v1 && v2);
    TdsvEditAttributes(v1, "a", 8, -1, -1, -1);
    TdsvEditAttributes(v2, "b", 8, -1, -1, -1);
    std::string t1 = BVar2Str(v1), t2 = BVar2Str(v2);
    int code = 0;
    // Tcl runs the bracketed pt-create commands first and passes their results as the two corner
    // points. The command's result is the object's text form, which BStr2Object turns back into a
    // handle for the helpers.
    std::string in = eval("in-create [pt-create 0 0] [pt-create 40 10] " + t1, &code);
    ASSERT_EQ(code, TCL_OK) << in;
    VOhandle ob = BStr2Object(in.c_str());
    ASSERT_TRUE(ob);
    EXPECT_EQ(get(ob, "dp1"), t1);
    // 0 to 1 is the range read before any has been set.
    EXPECT_EQ(get(ob, "dp1range"), "0.0 1.0");
    EXPECT_EQ(set(ob, "dp1range", "2 8"), "");
    EXPECT_EQ(get(ob, "dp1range"), "2.0 8.0");
    EXPECT_EQ(set(ob, "dp1", t2), "");
    EXPECT_EQ(get(ob, "dp1"), t2);
    // Only dp1 exists, so both directions fail for dp2, each with its own message.
    EXPECT_EQ(get(ob, "dp2").rfind("ERROR: Bad dp spec 'dp2'.", 0), 0u);
    EXPECT_EQ(set(ob, "dp2", t1), "ERROR: dp 'dp2' not supported. Unable to set attribute 'dp2'.");
    std::string g = eval("dg-create [pt-create 0 0] [pt-create 40 10] " + t1, &code);
    EXPECT_EQ(code, TCL_OK) << g;
    EXPECT_EQ(eval("obj-attr-get " + g + " -type t; set t"), "dg");
    VinstDelete(vi);
    // Runs the idle callbacks still queued after the delete, so none is left for a later test.
    // TCL_DONT_WAIT makes the call return 0 once nothing is ready, which ends the loop.
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
}

} // namespace
