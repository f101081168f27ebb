/* The input-technique and graph-format attribute tables through the it-
 * and df- commands: keyed values of the loaded tables, their defaults, a
 * format entry given VARS-like keys as a fixture, and the command messages. */
#include <string>

#include "brixa_test.h"
#include "qn_tablefile.h"

namespace {

using brixa_test::eval;

// Braces round the name keep "Check List" one Tcl word. The command stores its answer in the
// global ::h10v and the second command returns it; if the first fails, the script stops there and
// the message comes back behind "ERROR: ", so a failed read can't pass for a value.
std::string get(const std::string &cmd, const std::string &name, const std::string &attr)
{
    int code = 0;
    std::string r = eval(cmd + " {" + name + "} -" + attr + " ::h10v; set ::h10v", &code);
    return code == TCL_OK ? r : "ERROR: " + r;
}

TEST(BrixaIhAttr, TechniqueKeys)
{
    BRIXA_NEED_INTERP();
    ASSERT_EQ(eval("it-valid Button"), "1");
    struct Case {
        const char *technique, *attr, *reads;
    };
    const Case cases[] = {
        {"Button", "numvars", "1"},          {"Check List", "numvars", "-1"},
        {"Combiner", "numvars", "1"},        /* no VARS key: 1 */
        {"Button", "defaulttemplate", "button.v"}, {"Combiner", "defaulttemplate", ""},
        {"Button", "icon", ""},              {"Text", "textvar", "1"},
        {"Text Editor", "textvar", "1"},     {"Button", "textvar", "0"},
    };
    // An empty expected string means a successful read of an empty value, since a failure would
    // carry the "ERROR: " prefix.
    for (const Case &c : cases)
        EXPECT_EQ(get("it-attr-get", c.technique, c.attr), c.reads) << c.technique << " " << c.attr;
    int code = 0;
    EXPECT_EQ(eval("it-attr-get Nothing -numvars v", &code), "Invalid it 'Nothing'.");
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(eval("it-valid Nothing"), "0");
    EXPECT_EQ(eval("it-attr-set Button -numvars 3", &code), " Unwritable attribute 'numvars'.");
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(eval("it-attr-info Button"),
              "{numvars r- {Integer}} {defaulttemplate r- {Filename}} {icon r- {Icon}} {textvar r- {Datapoint}}");
    EXPECT_EQ(eval("lindex [in-techniques] 0"), "Button");
    // lsearch gives -1 for a missing name and 0 for the first element. Button holds index 0, so a
    // present "Check List" must come out above 0.
    EXPECT_EQ(eval("expr {[lsearch [in-techniques] {Check List}] > 0}"), "1");
}

/* A format entry given MINV, MAXV and ICON keys for the test, removed
 * afterwards. */
class FormatFixture : public testing::Test {
protected:
    // Stays null when SetUp skips or an assertion there fails early. GoogleTest still calls
    // TearDown then, which uses this as its sign that there is nothing to undo.
    Mentry *entry = nullptr;
    // List head as found before the keys went in, kept for the pointer comparison in TearDown.
    alist *before = nullptr;
    std::string name;
    void SetUp() override
    {
        if (!brixa_test::interp())
            GTEST_SKIP() << "no display for Tk";
        Mtab *table = Mgetdisptab();
        ASSERT_NE(table, nullptr);
        Mtab *node = reinterpret_cast<Mtab *>(MGtabnode(table, 1));
        ASSERT_NE(node, nullptr);
        name = MGtab_symkey(node);
        entry = MGtab_symvalue(node);
        before = MGentry_alist(entry);
        // Each call returns the list to use next, so the result is threaded through and stored in
        // the entry only after the third key. The icon text is a string literal, whose storage
        // outlasts the test, so keeping its bare address as an integer is fine.
        alist *list = MPalistnode(before, "MINV", 2);
        list = MPalistnode(list, "MAXV", 6);
        list = MPalistnode(list, "ICON", reinterpret_cast<intptr_t>("fixture.icon"));
        MPentry_alist(entry, list);
    }
    void TearDown() override
    {
        if (!entry)
            return;
        // The list is fetched again from the entry, and each removal hands on the list for the
        // next one.
        alist *list = MGentry_alist(entry);
        list = MDalistnode(list, "ICON");
        list = MDalistnode(list, "MAXV");
        list = MDalistnode(list, "MINV");
        MPentry_alist(entry, list);
        // Compares list pointers, not contents: with the three keys gone, the head must be the
        // very one SetUp found.
        EXPECT_EQ(list, before);
    }
};

TEST_F(FormatFixture, FormatKeys)
{
    EXPECT_EQ(get("df-attr-get", name, "minvars"), "2");
    EXPECT_EQ(get("df-attr-get", name, "maxvars"), "6");
    EXPECT_EQ(get("df-attr-get", name, "icon"), "fixture.icon");
    /* a format without the keys */
    std::string other = eval("lindex [dg-formats] 1");
    // If both names were the same, the default checks below would read the fixture's 2, 6 and
    // "fixture.icon".
    ASSERT_NE(other, name);
    EXPECT_EQ(get("df-attr-get", other, "minvars"), "1");
    EXPECT_EQ(get("df-attr-get", other, "maxvars"), "1");
    EXPECT_EQ(get("df-attr-get", other, "icon"), "");
    // Ties the two numberings together: node 1 of the table, which SetUp changed, is element 0 of
    // the Tcl list.
    EXPECT_EQ(eval("lindex [dg-formats] 0"), name);
    EXPECT_EQ(eval("df-valid {" + name + "}"), "1");
    EXPECT_EQ(eval("df-valid Nothing"), "0");
    int code = 0;
    EXPECT_EQ(eval("df-attr-info Nothing", &code), "Invalid df 'Nothing'.");
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(eval("df-attr-info {" + name + "}"), "{minvars r- {Integer}} {maxvars r- {Integer}} {icon r- {Icon}}");
    EXPECT_EQ(eval("df-attr-get {" + name + "} -bogus v", &code), "Invalid attribute '-bogus' for df.");
}

} // namespace
