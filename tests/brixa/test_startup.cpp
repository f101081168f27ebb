/* Start-up: the version functions, the error display bound to the first
 * interpreter, a second interpreter, and the signal handlers that
 * "-set" saves, "-clear" restores and deleting the interpreter clears. */
#include <signal.h>
#include <string.h>

#include <string>

#include "brixa_test.h"
#include "qn_environ.h"
#include "qn_error.h"

namespace {

// Calls the loaded package from C and from scripts, in the shared test interpreter and in extra
// ones made by second_interp, and compares what each interpreter and the process see. Much of what
// is touched here (environment variables, Tcl procedures, signal handlers) outlives a case. The
// renamed error procedure and the signal handlers are therefore put back at the end of the cases
// that change them.
TEST(BrixaStartup, VersionFunctions)
{
    BRIXA_NEED_INTERP();
    EXPECT_EQ(brixa_test::version_before_load(), "BRIXA 0.000");
    EXPECT_STREQ(BVersionString(), "BRIXA 4.200"); /* also though it was asked before */
    EXPECT_DOUBLE_EQ(BVersionNum(), 4.2);
}

TEST(BrixaStartup, EnvironmentNames)
{
    BRIXA_NEED_INTERP();
    setenv("BCOLORTABLE", "mine.clut", 1);
    setenv("QNCOLORTABLE", "theirs.clut", 1);
    // Asking for the QN name gives the B variable while that is set, so the answer is "mine.clut";
    // once it is unset, the variable really asked for is used.
    EXPECT_STREQ(VUgetenv("QNCOLORTABLE"), "mine.clut");
    unsetenv("BCOLORTABLE");
    EXPECT_STREQ(VUgetenv("QNCOLORTABLE"), "theirs.clut");
    unsetenv("QNCOLORTABLE");
    EXPECT_EQ(VUgetenv("QNCOLORTABLE"), nullptr);
    EXPECT_STREQ(VUgetenv("PATH"), getenv("PATH"));
    /* the names are compared exactly */
    setenv("BPATH", "x", 1);
    setenv("qnpath", "lower", 1);
    // BPATH holds "x" here, so an answer of "x" would mean that the lower-case prefix had been
    // mapped as well.
    EXPECT_STREQ(VUgetenv("qnpath"), "lower");
    unsetenv("qnpath");
}

// The caller owns the interpreter and must delete it. On failure the message is read before the
// deletion, the case is marked failed and null comes back, so callers assert on the result before
// using it.
Tcl_Interp *second_interp()
{
    Tcl_Interp *i = Tcl_CreateInterp();
    std::string setup = std::string("lappend ::auto_path {") + BRIXA_LIB_DIR +
                        "}\npackage require Tk\nwm withdraw .\npackage require Brixa";
    if (Tcl_Init(i) != TCL_OK || Tcl_Eval(i, setup.c_str()) != TCL_OK) {
        ADD_FAILURE() << Tcl_GetStringResult(i);
        Tcl_DeleteInterp(i);
        return nullptr;
    }
    return i;
}

TEST(BrixaStartup, MessagesReachTheFirstInterpreter)
{
    BRIXA_NEED_INTERP();
    brixa_test::eval("rename brixa::core-error brixa::core-error.saved;"
                     "proc brixa::core-error {m} {lappend ::core $m}; set ::core {}");
    Tcl_Interp *second = second_interp();
    ASSERT_TRUE(second);
    Tcl_Eval(second, "proc brixa::core-error {m} {lappend ::core $m}; set ::core {}");
    // The lone open brace would break a script built by plain pasting; the message has to arrive
    // as one list element.
    VEerrsignal(VE_SEVERE, 4, "a message {with braces", "routine");
    std::string first = brixa_test::eval("lindex $::core end");
    EXPECT_NE(first.find("a message {with braces"), std::string::npos) << first;
    Tcl_Eval(second, "llength $::core");
    EXPECT_STREQ(Tcl_GetStringResult(second), "0");
    Tcl_Eval(second, "list [info commands nop] $::brixa_version");
    EXPECT_STREQ(Tcl_GetStringResult(second), "nop 4.2");
    Tcl_DeleteInterp(second);
    brixa_test::eval("rename brixa::core-error {}; rename brixa::core-error.saved brixa::core-error");
}

void marker_handler(int) {}

// With a null new action sigaction only reports the handler, whereas asking through signal() would
// replace it.
void (*current(int sig))(int)
{
    struct sigaction now;
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

TEST(BrixaStartup, DeletingTheInterpreterClearsTheHandlers)
{
    BRIXA_NEED_INTERP();
    /* Runs before any other "-set" of this process, so the async handler
     * names the second interpreter. */
    Tcl_Interp *second = second_interp();
    ASSERT_TRUE(second);
    signal(SIGTERM, marker_handler);
    ASSERT_EQ(Tcl_Eval(second, "::brixa::signalhandlers -set"), TCL_OK);
    EXPECT_NE(current(SIGTERM), marker_handler);
    Tcl_DeleteInterp(second);
    EXPECT_EQ(current(SIGTERM), marker_handler);
    signal(SIGTERM, SIG_DFL);
}

TEST(BrixaStartup, SecondSetKeepsTheSavedHandlers)
{
    BRIXA_NEED_INTERP();
    signal(SIGTERM, marker_handler);
    signal(SIGINT, marker_handler);
    int code = -1;
    brixa_test::eval("::brixa::signalhandlers -set", &code);
    ASSERT_EQ(code, TCL_OK);
    EXPECT_NE(current(SIGTERM), marker_handler);
    // No -clear comes between the two -set calls. If the second one saved again, it would save the
    // package's own handler, and -clear would bring that back instead of marker_handler.
    brixa_test::eval("::brixa::signalhandlers -set");
    brixa_test::eval("::brixa::signalhandlers -clear");
    EXPECT_EQ(current(SIGTERM), marker_handler);
    EXPECT_EQ(current(SIGINT), marker_handler);
    /* after the second interpreter went, a signal runs this one's
     * handlesig */
    brixa_test::eval("proc ::brixa::handlesig {} {set ::signalled 1}; set ::signalled 0");
    brixa_test::eval("::brixa::signalhandlers -set");
    raise(SIGTERM);
    // The raised signal only marks work for Tcl; evaluating a command gives the interpreter the
    // chance to run handlesig.
    brixa_test::eval("update");
    EXPECT_EQ(brixa_test::eval("set ::signalled"), "1");
    brixa_test::eval("::brixa::signalhandlers -clear");
    EXPECT_EQ(current(SIGTERM), marker_handler);
    /* a -clear with nothing saved changes nothing */
    brixa_test::eval("::brixa::signalhandlers -clear");
    EXPECT_EQ(current(SIGTERM), marker_handler);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

} // namespace
