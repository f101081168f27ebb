/* Data sources and variables from C and through the dps and dp commands:
 * handle checks against the live registry (zero, misaligned, forged and
 * deleted words), cloning, reordering, switching, element access, the
 * attribute tables' plain rows and the commands' messages. */
#include <stdio.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"

namespace {

using brixa_test::eval;

// Runs the pending idle callbacks until none is left. TCL_DONT_WAIT makes the call return 0
// instead of blocking once the queue is empty, and that ends the loop.
void run_idle()
{
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
}

// Gives each test two view instances. The first holds "flow" with variables a and b, then "second"
// with w; the other holds only far, for moves across views. The same handles are stored in Tcl
// globals, so scripts can write $ds or $v1 for the records the C++ side holds.
class BrixaDp : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp here, but TearDown still runs, which is why it makes the same
        // test before it deletes anything.
        if (!brixa_test::interp())
            GTEST_SKIP() << "no display for Tk";
        vi = VinstCreate(brixa_test::interp());
        other = VinstCreate(brixa_test::interp());
        // The order of creation is the order in the list: the reorder and clone tests start from
        // "flow", "second".
        ds = BDpSeqCreate(vi, nullptr);
        ds2 = BDpSeqCreate(vi, nullptr);
        far = BDpSeqCreate(other, nullptr);
        // The arguments given as -1 are the ones this call does not set; here only the name is.
        TdsEditAttributes(ds, -1, -1, "flow");
        TdsEditAttributes(ds2, -1, -1, "second");
        v1 = BDpSeqCreateVar(ds);
        v2 = BDpSeqCreateVar(ds);
        w1 = BDpSeqCreateVar(ds2);
        TdsvEditAttributes(v1, "a", 8, -1, -1, -1);
        TdsvEditAttributes(v2, "b", 8, -1, -1, -1);
        TdsvEditAttributes(w1, "w", 8, -1, -1, -1);
        set("ds", BDpSeq2Str(ds));
        set("ds2", BDpSeq2Str(ds2));
        set("far", BDpSeq2Str(far));
        set("v1", BVar2Str(v1));
        set("v2", BVar2Str(v2));
        set("w1", BVar2Str(w1));
    }
    void TearDown() override
    {
        if (!brixa_test::interp())
            return;
        // The idle queue is emptied after both deletes, so that callbacks still pending run here
        // and not in the middle of the next test.
        VinstDelete(vi);
        VinstDelete(other);
        run_idle();
    }
    static void set(const char *name, const char *value) { Tcl_SetVar(brixa_test::interp(), name, value, TCL_GLOBAL_ONLY); }

    // Follows the chain of variables from the first one to the null at its end, so the names come
    // out in list order and a test can check positions as well as membership.
    std::vector<std::string> names_of(DATASOURCE *source)
    {
        std::vector<std::string> out;
        for (DSVAR *v = MGdsrcvds(source); v; v = MGvdsnext(v))
            out.push_back(TdsvGetName(v));
        return out;
    }
    // VinstDpSeq stores an array in all and returns its length. The array belongs to the caller,
    // who frees it with Tcl_Free; the data sources in it are not touched.
    std::vector<std::string> sources_of(Vinst *v)
    {
        std::vector<std::string> out;
        DATASOURCE **all = nullptr;
        int n = VinstDpSeq(v, &all, 0);
        for (int i = 0; i < n; i++)
            out.push_back(TdsGetName(all[i]));
        Tcl_Free(reinterpret_cast<char *>(all));
        return out;
    }

    Vinst *vi = nullptr, *other = nullptr;
    DATASOURCE *ds = nullptr, *ds2 = nullptr, *far = nullptr;
    DSVAR *v1 = nullptr, *v2 = nullptr, *w1 = nullptr;
};

TEST_F(BrixaDp, ValidityComesFromTheRegistry)
{
    // Both records get their handle texts while alive and are deleted afterwards, so the pointers
    // and the texts below are stale. goneVar sits in ds2, which itself stays alive.
    DATASOURCE *gone = BDpSeqCreate(vi, nullptr);
    DSVAR *goneVar = BDpSeqCreateVar(ds2);
    std::string goneText = BDpSeq2Str(gone), goneVarText = BVar2Str(goneVar);
    ASSERT_EQ(BDpSeqDelete(gone), 1);
    ASSERT_EQ(BVarDelete(goneVar), 1);
    long local[2] = {333, 444};
    // The words are null, two misaligned addresses inside a live record, two aligned stack
    // addresses that were never registered, and the two deleted records. The test passes them on
    // as plain values and never reads through them.
    const void *bad[] = {nullptr, reinterpret_cast<const char *>(ds) + 1, reinterpret_cast<const char *>(ds) + 2,
                         &local[0], &local[1], gone, goneVar};
    for (const void *w : bad) {
        EXPECT_EQ(BDpSeqValid(w), 0) << w;
        EXPECT_EQ(BVarValid(w), 0) << w;
    }
    EXPECT_EQ(BDpSeqValid(ds), 1);
    EXPECT_EQ(BVarValid(v1), 1);
    // Being alive is not enough: the address of a variable fails the data source check, and the
    // other way round.
    EXPECT_EQ(BDpSeqValid(v1), 0) << "a variable is no data source";
    EXPECT_EQ(BVarValid(ds), 0);
    EXPECT_EQ(Text2DpSeq(BVar2Str(v1)), nullptr);
    EXPECT_EQ(Text2DpSeq(BDpSeq2Str(ds)), ds);
    EXPECT_EQ(Text2DpSeq(goneText.c_str()), nullptr);

    /* Every command that takes a handle refuses forged and stale ones with
     * its message, before anything is read through them. */
    set("gone", goneText.c_str());
    set("gonevar", goneVarText.c_str());
    // The reorder commands repeat the refused text in their message, while the others answer with
    // a fixed one. The second argument of dp-reorder may be a variable or a data source, hence
    // "Bad dp/dps". The valid commands report a bad handle as 0 and not as a message.
    struct Case {
        std::string script, result;
    } cases[] = {
        {"dps-valid $gone", "0"},
        {"dps-valid $v1", "0"},
        {"dps-valid dps-12345678", "0"},
        {"dps-valid $ds", "1"},
        {"dp-valid $gonevar", "0"},
        {"dp-valid dp-12345679", "0"},
        {"dp-valid $v1", "1"},
        {"dps-open $gone", "Invalid dps specified."},
        {"dps-clone $gone", "Invalid dps specified."},
        {"dps-dplist dps-10", "Invalid dps specified."},
        {"dps-dpcreate $gone", "Invalid dps specified."},
        {"dps-attr-get $gone -name x", "Invalid dps specified."},
        {"dps-reorder $gone", "Bad dps '" + goneText + "'."},
        {"dps-reorder $ds $gone", "Bad dps '" + goneText + "'."},
        {"dp-clone $gonevar", "Invalid dp specified."},
        {"dp-delete dp-7ff0", "Invalid dp specified."},
        {"dp-get $gonevar", "Invalid dp specified."},
        {"dp-set $gonevar 1", "Invalid dp specified."},
        {"dp-attr-get $gonevar -name x", "Invalid dp specified."},
        {"dp-attr-set dp-11 -name x", "Invalid dp specified."},
        {"dp-attr-info $gonevar", "Invalid dp specified."},
        {"dp-reorder $gonevar", "Bad dp '" + goneVarText + "'."},
        {"dp-reorder $v1 $gonevar", "Bad dp/dps '" + goneVarText + "'."},
        {"dp-reorder $v1 nothing", "Bad dp/dps 'nothing'."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(BrixaDp, ClonesSitRightAfterTheirModel)
{
    // The clone goes directly behind its model and not to the end of the list, and it brings
    // copies of the variables under their old names.
    DATASOURCE *clone = BDpSeqClone(ds);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(TdsGetName(clone), "flow [1]");
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"flow", "flow [1]", "second"}));
    EXPECT_EQ(names_of(clone), (std::vector<std::string>{"a", "b"}));
    // The suffix does not count existing clones: a second clone of "flow" is "flow [1]" again, so
    // the name cannot tell the two apart. The handle can: the newest clone is the one next to the
    // model.
    std::string second = eval("dps-clone $ds");
    EXPECT_EQ(Text2DpSeq(second.c_str()), TdsGetNextDataSource(ds));
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"flow", "flow [1]", "flow [1]", "second"}));

    // Variables follow the same rule inside their data source: "a [1]" lands between a and b.
    DSVAR *vc = BVarClone(v1);
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"a", "a [1]", "b"}));
    eval("dp-clone $v2");
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"a", "a [1]", "b", "b [1]"}));
}

TEST_F(BrixaDp, ReorderingDataSourcesStaysInOneList)
{
    // far belongs to the other view instance, so the move is refused with 0 and the order stays as
    // it was.
    EXPECT_EQ(BDpSeqReorder(ds, far), 0);
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"flow", "second"}));
    EXPECT_EQ(eval("dps-reorder $ds $far"), "Both dps's not in same view.");
    // Without a second data source the first one moves to the end; with one, as in the C call
    // below, it moves in front of it.
    EXPECT_EQ(eval("dps-reorder $ds"), "");
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"second", "flow"}));
    EXPECT_EQ(BDpSeqReorder(ds, ds2), 1);
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"flow", "second"}));
}

TEST_F(BrixaDp, ReorderingVariablesCrossesDataSources)
{
    // A null target means the end of the variable's own data source.
    EXPECT_EQ(BDpReorder(v1, nullptr), 1);
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"b", "a"}));
    // A target variable in another data source takes v1 along: it leaves ds, is placed before w
    // and has ds2 as its parent from then on.
    EXPECT_EQ(BDpReorder(v1, w1), 1);
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"b"}));
    EXPECT_EQ(names_of(ds2), (std::vector<std::string>{"a", "w"}));
    EXPECT_EQ(TdsvGetDataSource(v1), ds2);
    /* With a data source: to its end. */
    EXPECT_EQ(eval("dp-reorder $v1 $ds"), "");
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(eval("dp-reorder $v2 $w1"), "");
    EXPECT_EQ(names_of(ds2), (std::vector<std::string>{"b", "w"}));
    // Without a target v2 goes to the end of ds2, where the previous command put it, and not back
    // to ds.
    EXPECT_EQ(eval("dp-reorder $v2"), "");
    EXPECT_EQ(names_of(ds2), (std::vector<std::string>{"w", "b"}));
}

TEST_F(BrixaDp, SwitchIntoAFunctionDataSourceBindsTheSelect)
{
    DATASOURCE *fn = BDpSeqCreate(vi, nullptr);
    set("fn", BDpSeq2Str(fn));
    // The type and behavior have to be set before the switch, because the switch is what gives the
    // variable its select function.
    ASSERT_EQ(eval("dps-attr-set $fn -type function -behavior FDStcl"), "");
    EXPECT_EQ(BDpSwitch(v1, fn), 1);
    EXPECT_EQ(TdsvGetDataSource(v1), fn);
    EXPECT_EQ(eval("dp-attr-get $v1 -selectfcn ::s; set ::s"), "TCL var select function");
    /* Into a file data source it only moves. */
    EXPECT_EQ(BDpSwitch(v1, ds2), 1);
    EXPECT_EQ(names_of(ds2), (std::vector<std::string>{"w", "a"}));
    // Leaving the function data source also takes the select function away, so the attribute reads
    // as empty.
    EXPECT_EQ(eval("dp-attr-get $v1 -selectfcn ::s; set ::s"), "");
    // Switching to the data source that already holds the variable counts as success.
    EXPECT_EQ(BDpSwitch(v1, ds2), 1) << "already there";
}

TEST_F(BrixaDp, ElementAccess)
{
    // Two rows and three columns make rows 0 to 1 and columns 0 to 2 valid. The name pointer of -1
    // leaves the name alone, as the numeric -1 does for the other arguments.
    TdsvEditAttributes(w1, reinterpret_cast<const char *>(-1), 8, 2, 3, -1);
    // The cases run in order on one variable, and the first stores the value the second reads.
    // dp-set takes the value, then row and column; indexes left out are 0, so plain dp-get reads
    // element 0 0, which is still 0.0. A negative or non-numeric index fails as an argument, one
    // past the end only at the access: "dp-set $w1 1 9" writes 1 to row 9.
    struct Case {
        std::string script, result;
        int code;
    } cases[] = {
        {"dp-set $w1 2.5 1 2", "", TCL_OK},
        {"dp-get $w1 1 2", "2.5", TCL_OK},
        {"dp-get $w1", "0.0", TCL_OK},
        {"dp-get $w1 -1", "Invalid row argument.", TCL_ERROR},
        {"dp-get $w1 0 x", "Invalid column argument.", TCL_ERROR},
        {"dp-get $w1 5 0", "Data point access failed - check range and type.", TCL_ERROR},
        {"dp-set $w1 1 9", "Modification failed - check range and type.", TCL_ERROR},
        {"dp-set $w1 1 0 -2", "Invalid column argument.", TCL_ERROR},
        {"dp-set $w1 abc", "Modification failed - check range and type.", TCL_ERROR},
        {"dp-get", "Too few arguments 0, should be at least 1.", TCL_ERROR},
    };
    for (const Case &c : cases) {
        int code = -1;
        EXPECT_EQ(eval(c.script, &code), c.result) << c.script;
        EXPECT_EQ(code, c.code) << c.script;
    }
    // With type 9 the element takes text. The braces in the expected result show that dp-get
    // returns a list with one element, which stays one element in spite of the blank.
    TdsvEditAttributes(v2, reinterpret_cast<const char *>(-1), 9, -1, -1, -1);
    EXPECT_EQ(eval("dp-set $v2 {two words}; dp-get $v2"), "{two words}");
}

TEST_F(BrixaDp, ListCreateAndDelete)
{
    // The list holds the handles in the order of the variables, separated by single blanks. The
    // std::string around the first one is needed, as two C strings cannot be joined with +.
    EXPECT_EQ(eval("dps-dplist $ds"), std::string(BVar2Str(v1)) + " " + BVar2Str(v2));
    // Returns the handle of the new variable, which is added at the end with its attributes
    // already set.
    std::string made = eval("dps-dpcreate $ds -name made -type double -rows 2");
    DSVAR *m = BStr2Var(made.c_str());
    ASSERT_NE(m, nullptr) << made;
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"a", "b", "made"}));
    EXPECT_EQ(eval("dp-attr-get " + made + " -rows ::r; set ::r"), "2");
    /* A failing pair leaves nothing behind. */
    int code = 0;
    // The name pair alone would be fine, but the unknown type fails the whole command, and the
    // list of names shows that no half-made variable stays behind.
    eval("dps-dpcreate $ds -name bad -type quaternion", &code);
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"a", "b", "made"}));
    EXPECT_EQ(eval("dp-delete " + made), "1");
    EXPECT_EQ(names_of(ds), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(eval("dps-delete $ds2"), "1");
    EXPECT_EQ(sources_of(vi), (std::vector<std::string>{"flow"}));
}

TEST_F(BrixaDp, CreateRefusedInAnOpenDataSource)
{
    // A memory behavior lets the data source open without any file.
    ASSERT_EQ(eval("dps-attr-set $ds2 -type function -behavior FDSmem"), "");
    EXPECT_EQ(eval("dps-open $ds2"), "1");
    EXPECT_EQ(eval("list [dps-isopen $ds2] [dps-isclosed $ds2] [dps-iseof $ds2]"), "1 0 0");
    // While the data source is open its set of variables is fixed: the command is refused and w
    // remains the only one.
    EXPECT_EQ(eval("dps-dpcreate $ds2 -name late"), "Cannot create dp in open dps.");
    EXPECT_EQ(names_of(ds2), (std::vector<std::string>{"w"}));
    EXPECT_EQ(eval("dps-read $ds2"), "1");
    EXPECT_EQ(eval("dps-close $ds2"), "1");
    EXPECT_EQ(eval("list [dps-isopen $ds2] [dps-isclosed $ds2]"), "0 1");
}

TEST_F(BrixaDp, EndOfDataIsSeen)
{
    std::string file = brixa_test::temp_dir() + "/two-values.dat";
    FILE *out = fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Two lines are enough for two successful reads, so the third one meets the end of the file.
    fputs("1.5\n2.5\n", out);
    fclose(out);
    // For a file data source the name is the path to read, so this call replaces "second".
    TdsEditAttributes(ds2, M_DS_FILE, M_DS_ASCII, file.c_str());
    EXPECT_EQ(eval("dps-open $ds2"), "1");
    EXPECT_EQ(eval("list [dps-isopen $ds2] [dps-iseof $ds2]"), "1 0");
    // Tcl substitutes from left to right, so the read has stored its value in w1 before dp-get
    // fetches it.
    EXPECT_EQ(eval("list [dps-read $ds2] [dp-get $w1]"), "1 1.5");
    EXPECT_EQ(eval("list [dps-read $ds2] [dp-get $w1]"), "1 2.5");
    EXPECT_EQ(eval("dps-read $ds2"), "0");
    // The end of data is a state of its own, neither open nor closed. Code that asks only
    // dps-isopen or dps-isclosed gets 0 from both here, and dps-close is still what leads to
    // closed.
    EXPECT_EQ(eval("list [dps-iseof $ds2] [dps-isopen $ds2] [dps-isclosed $ds2]"), "1 0 0");
    EXPECT_EQ(eval("dps-close $ds2"), "1");
    EXPECT_EQ(eval("list [dps-iseof $ds2] [dps-isclosed $ds2]"), "0 1");
    remove(file.c_str());
}

TEST_F(BrixaDp, ListingCommands)
{
    std::string behaviors = eval("dps-behaviors");
    // Searched for and not compared as a whole, so further behaviors in the list do not fail the
    // test.
    EXPECT_NE(behaviors.find("FDSmem"), std::string::npos) << behaviors;
    EXPECT_NE(behaviors.find("FDStcl"), std::string::npos) << behaviors;
    EXPECT_EQ(eval("dps-argtypes"), "integer double text dp");
    EXPECT_EQ(eval("dp-argtypes"), "integer double text dp");
    std::string info = eval("dp-attr-info $v1");
    EXPECT_EQ(info.find("usedby"), std::string::npos) << "hidden rows";
    EXPECT_NE(info.find("{type rw {Datatype int8 card8"), std::string::npos) << info;
    EXPECT_EQ(info.find("unknown"), std::string::npos) << "alias not listed";
    info = eval("dps-attr-info $ds");
    // An entry is the attribute name, the access flags and a list that starts with a description,
    // followed by the permitted values if there are any. "rw" can be set, "r-" only read.
    EXPECT_NE(info.find("{type rw {{Datapoint Sequence Type} process file constant function memory}}"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("{parent r- {{View Instance}}}"), std::string::npos) << info;
}

/* The plain rows of both tables: each case sets (when set is given) and
 * reads back one attribute. */
TEST_F(BrixaDp, PlainAttributeRows)
{
    // expect is the value read back afterwards, not always the one set: "long" reads as int32, and
    // "abc" as a delimiter keeps only its first character. After a refused set it is the earlier
    // value, so rows stays 4 after "0". An empty name is accepted but changes nothing, while an
    // empty delimiter clears it. code is what the set command returns.
    struct Case {
        const char *command, *handle, *attr, *set, *expect;
        int code;
    } cases[] = {
        {"dp", "$v1", "type", "long", "int32", TCL_OK},
        {"dp", "$v1", "type", "ubyte", "card8", TCL_OK},
        /* "unknown" stores 0, an untyped variable, which can be typed again. */
        {"dp", "$v1", "type", "unknown", "unknown", TCL_OK},
        {"dp", "$v1", "type", "text", "text", TCL_OK},
        {"dp", "$v1", "type", "double", "double", TCL_OK},
        {"dp", "$v1", "type", "complex", "double", TCL_ERROR},
        {"dp", "$v1", "name", "", "a", TCL_OK},
        {"dp", "$v1", "name", "caf\xc3\xa9", "caf\xc3\xa9", TCL_OK},
        {"dp", "$v1", "rows", "4", "4", TCL_OK},
        {"dp", "$v1", "rows", "0", "4", TCL_ERROR},
        {"dp", "$v1", "columns", "x", "1", TCL_ERROR},
        {"dp", "$v1", "delimiter", "abc", "a", TCL_OK},
        {"dp", "$v1", "delimiter", "", "", TCL_OK},
        {"dp", "$v1", "global", "yes", "1", TCL_OK},
        {"dp", "$v1", "global", "no", "0", TCL_OK},
        {"dp", "$v1", "global", "perhaps", "0", TCL_ERROR},
        {"dp", "$v1", "initval", "2.5", "2.5", TCL_OK},
        {"dp", "$v1", "initval", "lots", "2.5", TCL_ERROR},
        {"dp", "$v1", "selectfcn", "anything", "", TCL_OK},
        {"dp", "$v1", "selectfcnargs", "{integer 1}", "", TCL_OK},
        {"dps", "$ds", "type", "memory", "memory", TCL_OK},
        {"dps", "$ds", "type", "file", "file", TCL_OK},
        {"dps", "$ds", "type", "pipe", "file", TCL_ERROR},
        {"dps", "$ds", "format", "binary", "binary", TCL_OK},
        {"dps", "$ds", "name", "", "flow", TCL_OK},
        {"dps", "$ds", "name", "flow2", "flow2", TCL_OK},
        {"dps", "$ds", "behavior", "FDSmem", "", TCL_OK},
        {"dps", "$ds", "openfcnargs", "{integer 3}", "", TCL_OK},
        {"dps", "$ds", "readfcnnames", nullptr, "", TCL_OK},
    };
    // The cases share $v1 and $ds and run in order, so each one starts from what those before it
    // left; moving a row can change what a later one should expect.
    for (const Case &c : cases) {
        std::string what = std::string(c.command) + " " + c.attr + " " + (c.set ? c.set : "-");
        // A null set means that the attribute is only read; an empty string is still set.
        if (c.set) {
            int code = -1;
            // The braces keep the value one word, so that an empty text or "{integer 1}" arrives
            // as a single argument.
            eval(std::string(c.command) + "-attr-set " + c.handle + " -" + c.attr + " {" + c.set + "}", &code);
            EXPECT_EQ(code, c.code) << what << ": " << brixa_test::result();
        }
        // attr-get stores the value in the named variable, and the set command after it turns that
        // into the result to compare.
        EXPECT_EQ(eval(std::string(c.command) + "-attr-get " + c.handle + " -" + c.attr + " ::got; set ::got"),
                  c.expect)
            << what;
    }
    int code = 0;
    std::string msg = eval("dp-attr-set $v1 -rows 0", &code);
    EXPECT_NE(msg.find(", bad row argument."), std::string::npos) << msg;
    msg = eval("dp-attr-set $v1 -initval lots", &code);
    EXPECT_NE(msg.find(" Invalid initial value 'lots'."), std::string::npos) << msg;
    // The parent of a variable is its data source, and the parent of a data source is its view
    // instance.
    EXPECT_EQ(eval("dp-attr-get $v1 -parent ::p; set ::p"), BDpSeq2Str(ds));
    EXPECT_EQ(eval("dps-attr-get $ds -parent ::p; set ::p"), BVinst2Str(vi));
    // The C call stores a type number for which the table has no name, and reading it gives
    // "unknown" instead of an error.
    TdsEditAttributes(ds2, 4, -1, reinterpret_cast<const char *>(-1));
    EXPECT_EQ(eval("dps-attr-get $ds2 -type ::t; set ::t"), "unknown");
}

/* The hidden used-by rows on the demo plant: the crate rectangle moves with
 * the variable "crate" through a dynamic; "pump_stop" reads itself as a dp
 * argument and is stepped by rules. */
TEST(BrixaDpUsedBy, ObjectsDynamicsRulesAndDataSources)
{
    BRIXA_NEED_INTERP();
    std::string plant = std::string(BRIXA_SOURCE_DIR) + "/demo/views/plant.v";
    Vinst *v = VinstLoad(brixa_test::interp(), plant.c_str());
    ASSERT_NE(v, nullptr);
    DATASOURCE *ds = TdlGetNamedDataSource(TviGetDataSourceList(VinstView(v)), "plant");
    ASSERT_NE(ds, nullptr);
    VOhandle crate = VOdrGetNamedObject(VinstDrawing(v), "crate");
    ASSERT_NE(crate, 0u);
    // The handles go into the globals c and s, so that the scripts below can use them as the
    // fixture tests use theirs.
    Tcl_SetVar(brixa_test::interp(), "c", BVar2Str(TdsGetNamedDsVar(ds, "crate")), TCL_GLOBAL_ONLY);
    Tcl_SetVar(brixa_test::interp(), "s", BVar2Str(TdsGetNamedDsVar(ds, "pump_stop")), TCL_GLOBAL_ONLY);
    std::string all = eval("dp-attr-get $c -usedby ::u; set ::u");
    // Only searched for, because other objects may use the variable as well; the dynamics list
    // below must hold exactly the one of the crate.
    EXPECT_NE(all.find(BObject2Str(crate)), std::string::npos) << all;
    EXPECT_EQ(eval("dp-attr-get $c -usedbydfs ::u; set ::u"), BObject2Str(VOobDyGet(crate)));
    EXPECT_EQ(eval("dp-attr-get $c -usedbytt ::u; set ::u"), "");
    EXPECT_EQ(eval("dp-attr-get $c -usedbyru ::u; set ::u"), "");
    EXPECT_EQ(eval("dp-attr-get $c -usedbydps ::u; set ::u"), "");
    // The data source is listed as a user of its own variable, since pump_stop is an argument to
    // its functions.
    EXPECT_EQ(eval("dp-attr-get $s -usedbydps ::u; set ::u"), BDpSeq2Str(ds));
    EXPECT_NE(eval("dp-attr-get $s -usedbyru ::u; llength $::u"), "0");

    /* Type and dimension writers reach every bound descriptor. */
    ASSERT_EQ(eval("dp-attr-set $c -rows 4 -columns 2 -type float"), "");
    // One counter for the descriptors visited and one for each property that must have changed. A
    // property reached all of them if its counter equals count.
    struct Seen {
        int count = 0, rows4 = 0, columns2 = 0, float7 = 0;
    } seen;
    // The lambda captures nothing, so it can be passed as a plain function pointer; the counters
    // travel through the data argument.
    TdsvForEachVdp(TdsGetNamedDsVar(ds, "crate"),
                   [](VDP *vdp, void *data) -> int32_t {
                       auto *s = static_cast<Seen *>(data);
                       int32_t samples = 0, d2 = 0, d1 = 0;
                       VGvddim(vdp, &samples, &d2, &d1);
                       s->count++;
                       // The comparisons add 0 or 1. Rows arrive in the second size that VGvddim
                       // stores and columns in the third, so 4 rows by 2 columns means d2 is 4 and
                       // d1 is 2.
                       s->rows4 += d2 == 4;
                       s->columns2 += d1 == 2;
                       s->float7 += VGvdtype(vdp) == 7;
                       return 0;
                   },
                   &seen);
    // Without this check the three equalities below would also hold for no descriptors at all, as
    // 0 equals 0.
    EXPECT_GT(seen.count, 0);
    EXPECT_EQ(seen.rows4, seen.count);
    EXPECT_EQ(seen.columns2, seen.count);
    EXPECT_EQ(seen.float7, seen.count);
    // This test has no fixture to clean up after it, so it deletes the loaded view and empties the
    // idle queue itself.
    VinstDelete(v);
    run_idle();
}

} // namespace
