/* Data source behaviours defined in Tcl, the function rows of the attribute
 * tables on them, and the two function data sources the package registers
 * at start-up: "FDSmem" (values shared by name) and "FDStcl" (Tcl code). */
#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_viewapi.h"

namespace {

using brixa_test::eval;

// Runs pending idle callbacks until Tcl reports none left. TCL_DONT_WAIT makes the last call
// return 0 instead of blocking; a callback that queued itself again each time would keep this loop
// going for ever.
void run_idle()
{
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
}

// Stores a global, so that the scripts, which eval() runs at global level, can write $ds or $v1
// without a namespace.
void set(const char *name, const std::string &value)
{
    Tcl_SetVar(brixa_test::interp(), name, value.c_str(), TCL_GLOBAL_ONLY);
}

/* One instance with one data source "src" of two double variables. */
class BrixaFds : public testing::Test {
protected:
    // Builds the instance afresh for each test. A skip here keeps the test body from running, but
    // googletest still calls TearDown, which therefore has to check the interpreter too.
    void SetUp() override
    {
        if (!brixa_test::interp())
            GTEST_SKIP() << "no display for Tk";
        vi = VinstCreate(brixa_test::interp());
        ds = BDpSeqCreate(vi, nullptr);
        // The name matters later: the Tcl function data source must report "src" in fdstcldpsname.
        TdsEditAttributes(ds, -1, -1, "src");
        v1 = BDpSeqCreateVar(ds);
        v2 = BDpSeqCreateVar(ds);
        // Element type 8 is double, which is why whole numbers read back as "5.0" below. The other
        // codes used here are 5 for integer, 7 for float and 9 for text.
        TdsvEditAttributes(v1, "x", 8, -1, -1, -1);
        TdsvEditAttributes(v2, "y", 8, -1, -1, -1);
        set("ds", BDpSeq2Str(ds));
        set("v1", BVar2Str(v1));
        set("v2", BVar2Str(v2));
        // Test procedures live in ::app, so one namespace delete removes them; ::calls is the log
        // they append to and starts empty.
        eval("namespace eval ::app {}; set ::calls {}");
    }
    void TearDown() override
    {
        if (!brixa_test::interp())
            return;
        // Caught, because a test may have closed the data source already.
        eval("catch {dps-close $ds}");
        VinstDelete(vi);
        // Deletes the further instances before the behaviours below, since a behaviour that a data
        // source still uses cannot be undefined.
        for (Vinst *v : extra)
            VinstDelete(v);
        run_idle();
        eval("catch {namespace delete ::app}");
        // Behaviours are registered for the whole process, so a name left behind would make a
        // later definition of it fail. The catch covers the names that the finished test never
        // defined.
        for (const char *b : {"b1", "app", "twice", "many", "picker"})
            eval(std::string("catch {::brixa::undefine-dps-behavior ") + b + "}");
    }
    /* A data source named name in a new instance, with one variable of
     * that name and element type, bound to behaviour. */
    DATASOURCE *shared(const char *name, const char *var, int32_t type, const char *behaviour, DSVAR **out)
    {
        // Every call makes an instance of its own, so two data sources can have the same name side
        // by side. The instance goes into extra, from where TearDown deletes it.
        Vinst *v = VinstCreate(brixa_test::interp());
        extra.push_back(v);
        DATASOURCE *s = BDpSeqCreate(v, nullptr);
        TdsEditAttributes(s, -1, -1, name);
        DSVAR *x = BDpSeqCreateVar(s);
        TdsvEditAttributes(x, var, type, -1, -1, -1);
        // The behaviour is pasted into the script unquoted and must be a single word, as "FDSmem"
        // is.
        eval(std::string("dps-attr-set ") + BDpSeq2Str(s) + " -type function -behavior " + behaviour);
        *out = x;
        return s;
    }

    Vinst *vi = nullptr;
    DATASOURCE *ds = nullptr;
    DSVAR *v1 = nullptr, *v2 = nullptr;
    // Instances that a test adds beyond vi. TearDown deletes them, so a test must not delete one
    // that is listed here.
    std::vector<Vinst *> extra;
};

TEST_F(BrixaFds, DefineRefusalsLeaveNothingRegistered)
{
    struct Case {
        std::string script, result;
    } cases[] = {
        {"::brixa::define-dps-behavior b1 {{read x y}}", "Invalid function spec 'read x y'."},
        {"::brixa::define-dps-behavior b1 \"{\"", "Invalid function spec '{'."},
        {"::brixa::define-dps-behavior b1 {{bogus x y {}}}", ""},
        {"::brixa::define-dps-behavior b1 {{read x y {{a}}}}", "Invalid argument descriptor 'a.."},
        {"::brixa::define-dps-behavior b1 [list [list read x y [list [list a [list dp $v1]]]]]",
         "Default arguments must be integer, double, or text."},
        {"::brixa::define-dps-behavior b1 {{read x y {{a {integer z}}}}}", " Bad integer parameter 'z'."},
        {"::brixa::undefine-dps-behavior nope", "FDS 'nope' not found."},
    };
    // The check on dps-behaviors follows each refusal, so a definition that fails halfway, for
    // instance at a bad default, is seen to leave no "b1" behind. An unknown function kind is
    // refused with an empty message, which is why the return code is compared as well.
    for (const Case &c : cases) {
        int code = 0;
        EXPECT_EQ(eval(c.script, &code), c.result) << c.script;
        EXPECT_EQ(code, TCL_ERROR) << c.script;
        EXPECT_EQ(eval("lsearch [dps-behaviors] b1"), "-1") << c.script;
    }
    EXPECT_EQ(eval("::brixa::define-dps-behavior twice {{read r ::app::r {}}}"), "");
    // A second definition under a taken name is refused rather than replacing the first; once
    // undefined, the name is free again.
    EXPECT_EQ(eval("::brixa::define-dps-behavior twice {{read r ::app::r {}}}"), "Unable to add FDS 'twice'.");
    EXPECT_EQ(eval("::brixa::undefine-dps-behavior twice"), "");
    EXPECT_EQ(eval("lsearch [dps-behaviors] twice"), "-1");
    EXPECT_EQ(eval("::brixa::define-dps-behavior twice {{read r ::app::r {}}}"), "") << "defined again";
}

TEST_F(BrixaFds, FunctionRowsOnABehaviour)
{
    // A function spec has four parts: kind, the name shown to users, the Tcl procedure and the
    // parameters. A parameter pairs a name with a default; the empty name in "other" is allowed
    // and is listed as {}.
    ASSERT_EQ(eval("::brixa::define-dps-behavior app {"
                   "{read step ::app::step {{rate {integer 5}} {label {text hi}}}} "
                   "{read other ::app::other {{n {double 1.5}} {{} {integer 0}}}} "
                   "{open start ::app::start {}}}"),
              "");
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior app"), "");
    struct Case {
        const char *script, *result;
    } cases[] = {
        {"dps-attr-get $ds -behavior ::r; set ::r", "app"},
        {"dps-attr-get $ds -readfcnnames ::r; set ::r", "step other"},
        {"dps-attr-get $ds -openfcnnames ::r; set ::r", "start"},
        {"dps-attr-get $ds -writefcnnames ::r; set ::r", ""},
        {"dps-attr-set $ds -readfcn step; dps-attr-get $ds -readfcn ::r; set ::r", "step"},
        {"dps-attr-get $ds -reqreadfcnargs ::r; set ::r", "rate label"},
        {"dps-attr-get $ds -readfcnargs ::r; set ::r", "{integer 5} {text hi}"},
        {"dps-attr-set $ds -readfcnargs {{integer 7}}", " Too few arguments specified. Unable to set attribute 'readfcnargs'."},
        {"dps-attr-get $ds -readfcnargs ::r; set ::r", "{integer 5} {text hi}"},
        {"dps-attr-set $ds -readfcnargs {{integer 7} {text {a b}} {double 2.5}}; "
         "dps-attr-get $ds -readfcnargs ::r; set ::r",
         "{integer 7} {text {a b}} {double 2.5}"},
        {"dps-attr-set $ds -readfcnargs {{integer 8} {text c}}; dps-attr-get $ds -readfcnargs ::r; set ::r",
         "{integer 8} {text c}"},
        {"dps-attr-set $ds -readfcnargs {{integer 9} x}", " Bad Argument spec 'x'. Unable to set attribute 'readfcnargs'."},
        {"dps-attr-set $ds -readfcn step; dps-attr-get $ds -readfcnargs ::r; set ::r", "{integer 9} {text c}"},
        {"dps-attr-set $ds -readfcn nosuch", " Unknown function 'nosuch'. Unable to set attribute 'readfcn'."},
        {"dps-attr-set $ds -readfcn other; dps-attr-get $ds -reqreadfcnargs ::r; set ::r", "n {}"},
        {"dps-attr-set $ds -behavior nosuchbehaviour", " Bad behaviour specified. Unable to set attribute 'behavior'."},
    };
    // The cases build on one another. Arguments beyond the declared ones are kept, too few change
    // nothing, and a shorter list drops the extras. A bad spec stops the list where it stands:
    // {{integer 9} x} fails but has stored the 9, and choosing step again does not bring the
    // defaults back, so {integer 9} {text c} is read.
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(BrixaFds, CallsEvaluateGloballyAndErrorsGoToTheErrorProcedure)
{
    ASSERT_EQ(eval("::brixa::define-dps-behavior app {{read step {::app::step} {{rate {integer 5}}}}"
                   " {select pick ::app::pick {}}}"),
              "");
    // step logs [info level] as its last word: 1 means it was called straight from global level
    // and not from inside another procedure.
    eval("proc ::app::step args {lappend ::calls [list step {*}$args [info level]]}\n"
         "proc ::app::pick args {lappend ::calls [list pick {*}$args]}");
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior app -readfcn step"), "");
    ASSERT_EQ(eval("dp-attr-set $v1 -selectfcn pick; dp-attr-set $v2 -selectfcn pick"), "");
    EXPECT_EQ(eval("dps-open $ds"), "1");
    EXPECT_EQ(eval("dps-read $ds"), "1");
    // One read calls the read function first and then the select function of each variable in
    // order. The read function gets the data source and its argument specs, a select function gets
    // the data source and the variable.
    EXPECT_EQ(eval("set ::calls"), eval("list [list step $ds {integer 5} 1] [list pick $ds $v1] [list pick $ds $v2]"));
    // New arguments take effect at the next read without reopening the data source.
    eval("set ::calls {}; dps-attr-set $ds -readfcnargs {{integer 9}}; dps-read $ds");
    EXPECT_EQ(eval("lindex $::calls 0"), eval("list step $ds {integer 9} 1"));

    // Swaps the error procedure for one that collects messages; the real one is parked in ::app
    // under another name.
    eval("rename ::brixa::error ::app::saved_error\n"
         "proc ::brixa::error msg {lappend ::errors $msg}\n"
         "set ::errors {}\n"
         "proc ::app::step args {error boom}");
    EXPECT_EQ(eval("dps-read $ds"), "1") << "errors never reach qnkit";
    EXPECT_NE(eval("lindex $::errors 0").find("boom"), std::string::npos) << eval("set ::errors");
    // Must happen before TearDown deletes ::app, because the parked procedure would go with the
    // namespace and later tests share this interpreter.
    eval("rename ::brixa::error {}; rename ::app::saved_error ::brixa::error");
    EXPECT_EQ(eval("dps-close $ds"), "1");
}

TEST_F(BrixaFds, UndefineRefusedWhileBound)
{
    ASSERT_EQ(eval("::brixa::define-dps-behavior app {{read step ::app::step {}}}"), "");
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior app -readfcn step"), "");
    EXPECT_EQ(eval("::brixa::undefine-dps-behavior app"), "FDS 'app' is in use.");
    EXPECT_NE(eval("lsearch [dps-behaviors] app"), "-1");
    // Moving the data source to another behaviour releases "app", after which the same undefine
    // succeeds.
    ASSERT_EQ(eval("dps-attr-set $ds -behavior FDSmem"), "");
    EXPECT_EQ(eval("::brixa::undefine-dps-behavior app"), "");
    EXPECT_EQ(eval("lsearch [dps-behaviors] app"), "-1");
}

// Ten parameters are the limit: the definition with eleven is accepted without an error, and p11
// is dropped.
TEST_F(BrixaFds, ElevenParametersKeepTen)
{
    std::string params;
    for (int i = 1; i <= 11; i++)
        params += "{p" + std::to_string(i) + " {integer " + std::to_string(i) + "}} ";
    ASSERT_EQ(eval("::brixa::define-dps-behavior many {{read r ::app::r {" + params + "}}}"), "");
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior many -readfcn r"), "");
    EXPECT_EQ(eval("dps-attr-get $ds -reqreadfcnargs ::r; set ::r"), "p1 p2 p3 p4 p5 p6 p7 p8 p9 p10");
}

TEST_F(BrixaFds, OutsideEveryInstanceNothingRuns)
{
    ASSERT_EQ(eval("::brixa::define-dps-behavior app {{read step ::app::step {}}}"), "");
    eval("proc ::app::step args {lappend ::calls $args}");
    // Created directly and put in no instance. Opening and reading still report success, but the
    // Tcl procedure is not called, so ::calls stays empty.
    DATASOURCE *lone = TdsCreate();
    TdsEditAttributes(lone, 5, -1, "lone");
    ASSERT_EQ(TdsSetFdsByName(lone, "app"), 1);
    EXPECT_EQ(BDpSeqOpen(lone), 1);
    EXPECT_EQ(BDpSeqRead(lone), 1);
    EXPECT_EQ(eval("set ::calls"), "");
    BDpSeqClose(lone);
    // No instance holds this data source, so TearDown would not reach it and the test destroys it
    // itself.
    TdsDestroy(lone);
}

TEST_F(BrixaFds, MemoryBlocksShareValuesByName)
{
    DSVAR *a = nullptr, *b = nullptr, *c = nullptr, *ta = nullptr, *tb = nullptr;
    // Both sources are called "shared" and have a double named "x", but sit in different
    // instances: the shared memory matches them by these names and the type.
    DATASOURCE *sa = shared("shared", "x", 8, "FDSmem", &a);
    DATASOURCE *sb = shared("shared", "x", 8, "FDSmem", &b);
    set("sa", BDpSeq2Str(sa));
    set("sb", BDpSeq2Str(sb));
    set("a", BVar2Str(a));
    set("b", BVar2Str(b));
    EXPECT_EQ(eval("dps-attr-get $sa -readfcnnames ::r; set ::r"), "{read/write global memory}");
    ASSERT_EQ(eval("list [dps-open $sa] [dps-open $sb]"), "1 1");
    eval("dp-set $a 5; dps-read $sa; dps-read $sb");
    // Reading $sa publishes its changed 5, and reading $sb, whose own value has not changed, picks
    // it up.
    EXPECT_EQ(eval("dp-get $b"), "5.0");
    /* Both changed since the last exchange: the local change wins. */
    eval("dp-set $a 8; dp-set $b 7; dps-read $sa; dps-read $sb; dps-read $sa");
    // $sa first publishes 8. $sb has a change of its own, so it does not take the 8 but overwrites
    // it with 7, and the second read of $sa fetches that 7.
    EXPECT_EQ(eval("list [dp-get $a] [dp-get $b]"), "7.0 7.0");
    // Writing with no change on either side leaves both values as they are.
    EXPECT_EQ(eval("dps-write $sa"), "1");
    EXPECT_EQ(eval("list [dp-get $a] [dp-get $b]"), "7.0 7.0");

    /* A float under the same name never exchanges. */
    DATASOURCE *sc = shared("shared", "x", 7, "FDSmem", &c);
    set("sc", BDpSeq2Str(sc));
    set("c", BVar2Str(c));
    eval("dps-open $sc");
    // Capture starts after the open, so the text compared comes from the set and the two reads.
    testing::internal::CaptureStderr();
    eval("dp-set $c 3; dps-read $sc; dps-read $sa");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no match for variable x in datasource shared\n"), std::string::npos) << err;
    // The float's 3 did not reach the double of the same name.
    EXPECT_EQ(eval("dp-get $a"), "7.0");

    /* Values are gone after the last close. */
    eval("dps-close $sa; dps-close $sb; dps-close $sc");
    DSVAR *d = nullptr;
    DATASOURCE *sd = shared("shared", "x", 8, "FDSmem", &d);
    set("sd", BDpSeq2Str(sd));
    set("d", BVar2Str(d));
    eval("dps-open $sd; dps-read $sd");
    // The name and type match the earlier sources, but their last close dropped the stored 7, so
    // the new variable keeps its initial value.
    EXPECT_EQ(eval("dp-get $d"), "0.0");
    eval("dps-close $sd");

    /* Text in one piece, a 2 x 3 integer element by element. */
    DATASOURCE *xa = shared("texts", "t", 9, "FDSmem", &ta);
    DATASOURCE *xb = shared("texts", "t", 9, "FDSmem", &tb);
    /* A text variable holds as many characters as it has cells. */
    TdsvEditAttributes(ta, reinterpret_cast<const char *>(-1), 9, 1, 32, -1);
    // 1 x 32 cells give room for the 11 characters of "hello world"; both ends get the same shape.
    TdsvEditAttributes(tb, reinterpret_cast<const char *>(-1), 9, 1, 32, -1);
    DSVAR *ma = BDpSeqCreateVar(xa), *mb = BDpSeqCreateVar(xb);
    for (DSVAR *m : {ma, mb})
        TdsvEditAttributes(m, "m", 5, 2, 3, -1);
    set("xa", BDpSeq2Str(xa));
    set("xb", BDpSeq2Str(xb));
    set("ta", BVar2Str(ta));
    set("tb", BVar2Str(tb));
    set("ma", BVar2Str(ma));
    set("mb", BVar2Str(mb));
    eval("dps-open $xa; dps-open $xb; dp-set $ta {hello world}; dp-set $ma 4 1 2; dp-set $ma 6 0 1;"
         "dps-read $xa; dps-read $xb");
    // Indices are zero-based row and column, so (1, 2) is the last cell of the 2 x 3 array. Cell
    // (0, 0) was never set and shows that the others did not spill into it.
    EXPECT_EQ(eval("list [dp-get $tb] [dp-get $mb 1 2] [dp-get $mb 0 1] [dp-get $mb 0 0]"), "{{hello world}} 4 6 0");
    eval("dps-close $xa; dps-close $xb");
}

TEST_F(BrixaFds, TclFunctionDataSource)
{
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior FDStcl"), "");
    struct Row {
        const char *attr, *expect;
    } rows[] = {
        {"openfcnnames", "{TCL open function}"},
        {"closefcnnames", "{TCL close function}"},
        {"readfcnnames", "{TCL read function}"},
        {"writefcnnames", "{TCL write function}"},
        {"reqreadfcnargs", "{Tcl code}"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(eval(std::string("dps-attr-get $ds -") + r.attr + " ::r; set ::r"), r.expect) << r.attr;
    /* The variables take the first select descriptor when moved in. */
    eval("dp-reorder $v1 $ds");
    // The order matters: the first name listed is the one a variable gets on being moved in, so a
    // test that wants the plain select function has to choose it explicitly.
    EXPECT_EQ(eval("dp-attr-get $v1 -selectfcnnames ::r; set ::r"),
              "{TCL var select function} {TCL select function}");
    EXPECT_EQ(eval("dp-attr-get $v1 -wselectfcnnames ::r; set ::r"), "{TCL write select function}");

    /* Code of one blank is not run, two blanks are; the globals are set. */
    eval("set ::ran {}");
    // The code finds the data source's handle and name in two globals, set before it runs.
    ASSERT_EQ(eval("dps-attr-set $ds -readfcnargs {{text {lappend ::ran [list $fdstcldps $fdstcldpsname]}}}"), "");
    eval("dps-open $ds; dps-read $ds");
    EXPECT_EQ(eval("set ::ran"), eval("list [list $ds src]"));
    ASSERT_EQ(eval("dps-attr-set $ds -readfcnargs {{text { }}}"), "");
    eval("set ::ran {}; dps-read $ds");
    EXPECT_EQ(eval("set ::ran"), "");
    eval("dps-close $ds");

    /* Select results: the longest leading number; none is 0.0; empty
     * leaves the variable. */
    ASSERT_EQ(eval("dp-attr-set $v2 -selectfcn {TCL select function}"), "");
    eval("dp-reorder $v2 $ds; dp-set $v2 3");
    // Chosen a second time because dp-reorder has just put the first select function, the
    // variable-bound one, back on $v2.
    ASSERT_EQ(eval("dp-attr-set $v2 -selectfcn {TCL select function}"), "");
    // The rows run in order on $v2. "expr 4" makes it 4.0, and the last two rows expect that same
    // 4.0 because an empty result or an error stores nothing.
    struct Select {
        const char *code, *value;
    } selects[] = {
        {"return 12.5abc", "12.5"},
        {"return letters", "0.0"},
        {"set ::fdstcldpname", "0.0"},
        {"expr 4", "4.0"},
        {"return {}", "4.0"},
        {"error broken", "4.0"},
    };
    eval("rename ::brixa::error ::app::saved_error; proc ::brixa::error args {}");
    eval("dps-open $ds");
    for (const Select &s : selects) {
        set("code", s.code);
        // Built with list so that code containing blanks stays one text argument.
        ASSERT_EQ(eval("dp-attr-set $v2 -selectfcnargs [list [list text $code]]"), "") << s.code;
        eval("dps-read $ds");
        EXPECT_EQ(eval("dp-get $v2"), s.value) << s.code;
    }
    eval("rename ::brixa::error {}; rename ::app::saved_error ::brixa::error");
    eval("dps-close $ds");
}

TEST_F(BrixaFds, VarSelectBindsBothWays)
{
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior FDStcl"), "");
    eval("catch {unset ::level}; dp-reorder $v1 $ds");
    ASSERT_EQ(eval("dp-attr-get $v1 -selectfcn ::r; set ::r"), "TCL var select function");
    // The argument names the Tcl variable to bind, here the global "level", which was unset above
    // so that the first read has to create it.
    ASSERT_EQ(eval("dp-attr-set $v1 -selectfcnargs {{text level}}"), "");
    /* Opening gives the variables their initial values: set it after. */
    eval("dps-open $ds; dp-set $v1 2.5; dps-read $ds");
    EXPECT_EQ(eval("set ::level"), "2.5") << "made from the variable";
    // Whichever side changed since the last exchange wins: setting ::level to 6 moves 6.0 into the
    // variable, and setting the variable to 9 moves 9.0 back.
    eval("set ::level 6; dps-read $ds");
    EXPECT_EQ(eval("dp-get $v1"), "6.0") << "the Tcl side changed";
    eval("dp-set $v1 9; dps-read $ds");
    EXPECT_EQ(eval("set ::level"), "9.0") << "the data side changed";
    eval("dps-close $ds");

    /* Without an argument the variable's own name is used; an existing
     * Tcl variable wins at the first exchange. */
    ASSERT_EQ(eval("dp-attr-set $v1 -selectfcnargs {{text {}}} -name lvl"), "");
    // The variable is now called "lvl" and its argument is empty, so it binds to ::lvl. That
    // global exists before the open, and its 11 replaces the value on the data side.
    eval("set ::lvl 11; dps-open $ds; dps-read $ds");
    EXPECT_EQ(eval("dp-get $v1"), "11.0");
    eval("dps-close $ds; unset ::lvl ::level");
}

TEST_F(BrixaFds, TclSourceLooksAReleasedInstanceUpAgain)
{
    ASSERT_EQ(eval("dps-attr-set $ds -type function -behavior FDStcl"), "");
    ASSERT_EQ(eval("dps-attr-set $ds -readfcnargs {{text {lappend ::calls $fdstcldps}}}"), "");
    // Opened while vi still holds the data source, so the later read has to find its new holder
    // without a fresh open.
    eval("dps-open $ds");
    /* The data source moves to another instance and its first instance
     * goes: the next read runs through the one that holds it now. */
    Vinst *second = VinstCreate(brixa_test::interp());
    extra.push_back(second);
    // Taken out of the first instance's list before that instance is deleted, so that the data
    // source lives on in the second one.
    TdlDeleteDataSource(TviGetDataSourceList(VinstView(vi)), ds);
    ASSERT_EQ(VinstDpSeqAdd(second, ds, nullptr), 1);
    ASSERT_EQ(VinstDelete(vi), 1);
    // TearDown deletes vi, so the pointer must name a living instance again.
    vi = VinstCreate(brixa_test::interp());
    EXPECT_EQ(eval("dps-read $ds"), "1");
    // One entry in ::calls: the Tcl code ran once, for the same data source, although the instance
    // it was opened in is gone.
    EXPECT_EQ(eval("set ::calls"), eval("list $ds"));
    EXPECT_EQ(VinstFromDpSeq(ds), second);
}

} // namespace
