/* The file-open hook seen from the library's side: what the script gets
 * when VUxopen2 cannot open a name, what its answer does, and that a hook
 * set by an interpreter goes away with it. */
#include <stdio.h>

#include <fstream>
#include <string>

#include "brixa_test.h"
#include "qn_environ.h"
#include "qn_strlist.h"

namespace {

// Checks the file-open hook by letting VUxopen2 look for names while a Tcl procedure stands in as
// the hook. The fixture makes a folder with one real file and a procedure that logs its arguments
// in ::hookcalls and returns ::answer; a case sets the directories, registers a hook, opens a name
// and then compares the content and the log. The constructor evaluates scripts, so it has to come
// after BRIXA_NEED_INTERP. The hook is one setting shared by the process, which is why the
// destructor clears it before the folder goes.
struct HookFixture {
    std::string dir;
    VUsl dirs = nullptr;

    HookFixture()
    {
        dir = brixa_test::temp_dir() + "/fopenhook";
        brixa_test::eval("file mkdir {" + dir + "}");
        std::ofstream(dir + "/real.txt") << "hello";
        brixa_test::eval("proc ::hook {name mode dirs} {"
                         " lappend ::hookcalls [list $name $mode $dirs]; return $::answer }");
        brixa_test::eval("set ::hookcalls {}; set ::answer {}");
    }
    ~HookFixture()
    {
        brixa_test::eval("fopenhook {}");
        /* The run's temporary folder must be left empty. */
        brixa_test::eval("file delete -force {" + dir + "}");
        if (dirs)
            VUslDestroy(dirs);
    }
    // May be called again: the earlier list is destroyed first, since the fixture owns it.
    void set_dirs(std::initializer_list<std::string> list)
    {
        if (dirs)
            VUslDestroy(dirs);
        dirs = VUslCreate(0);
        for (const std::string &d : list)
            VUslAddString(dirs, d.c_str());
    }
    /* The content of what VUxopen2 opened for name, or "(none)". */
    std::string open(const char *name)
    {
        FILE *f = VUxopen2(nullptr, name, "rb", dirs, nullptr);
        if (!f)
            return "(none)";
        // At most 63 bytes are read, and the count decides the length of the string: "hello" gives
        // n = 5 and five characters.
        char buffer[64] = {0};
        size_t n = fread(buffer, 1, sizeof buffer - 1, f);
        fclose(f);
        return std::string(buffer, n);
    }
};

TEST(BrixaStdCmds, HookGetsNameModeAndDirectoriesAndItsAnswerIsOpened)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({"/nonexistent/one", "/nonexistent/two words"});
    // Neither directory exists, so "hello" can only come from the path that the hook answers.
    brixa_test::eval("fopenhook ::hook; set ::answer {" + fx.dir + "/real.txt}");
    EXPECT_EQ(fx.open("wanted.txt"), "hello");
    EXPECT_EQ(brixa_test::eval("set ::hookcalls"), "{wanted.txt rb {/nonexistent/one {/nonexistent/two words}}}");
}

TEST(BrixaStdCmds, EmptyAnswerLeavesTheSearchToTheLibrary)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({"/nonexistent/one", fx.dir});
    brixa_test::eval("fopenhook ::hook");
    // The hook's empty answer opens nothing; the file is found because the second directory is the
    // fixture's folder.
    EXPECT_EQ(fx.open("real.txt"), "hello");
    EXPECT_EQ(brixa_test::eval("llength $::hookcalls"), "1");
}

TEST(BrixaStdCmds, HookErrorGoesToTheErrorProcedureAndTheSearchGoesOn)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({fx.dir});
    brixa_test::eval("rename ::brixa::error ::brixa::error.saved;"
                     "proc ::brixa::error {m} {lappend ::errs $m}; set ::errs {}");
    brixa_test::eval("proc ::badhook {args} {error boom}; fopenhook ::badhook");
    EXPECT_EQ(fx.open("real.txt"), "hello");
    std::string errs = brixa_test::eval("lindex $::errs 0");
    // rfind from position 0 matches only at the start, so text may follow "boom" in the message.
    EXPECT_EQ(errs.rfind("boom", 0), 0u) << errs;
    brixa_test::eval("rename ::brixa::error {}; rename ::brixa::error.saved ::brixa::error");
}

TEST(BrixaStdCmds, HookCallIsBuiltWithListQuoting)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({"/nonexistent/{x"});
    brixa_test::eval("set ::ran 0; fopenhook ::hook");
    // If the call were evaluated as pasted text, the bracketed part would set ::ran to 1 and the
    // open brace would spoil the parsing.
    EXPECT_EQ(fx.open("a [set ::ran 1] {b.txt"), "(none)");
    EXPECT_EQ(brixa_test::eval("set ::ran"), "0");
    EXPECT_EQ(brixa_test::eval("lindex $::hookcalls 0 0"), "a [set ::ran 1] {b.txt");
    // The indexes pick the first call, its third argument and the first directory in that.
    EXPECT_EQ(brixa_test::eval("lindex $::hookcalls 0 2 0"), "/nonexistent/{x");
}

TEST(BrixaStdCmds, NoHookForAbsoluteNamesOrAfterClearing)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({fx.dir});
    brixa_test::eval("fopenhook ::hook");
    EXPECT_EQ(fx.open("/nonexistent/abs.txt"), "(none)");
    brixa_test::eval("fopenhook {}");
    EXPECT_EQ(fx.open("missing.txt"), "(none)");
    EXPECT_EQ(brixa_test::eval("llength $::hookcalls"), "0");
}

TEST(BrixaStdCmds, HookOfADeletedInterpreterIsNeverCalled)
{
    BRIXA_NEED_INTERP();
    HookFixture fx;
    fx.set_dirs({fx.dir});
    brixa_test::eval("interp create hookchild; load {} Brixa hookchild;"
                     "hookchild eval {proc h {args} {return /nonexistent/x}; fopenhook h}");
    // The child set the hook, yet the main interpreter reads "h": both see the same setting.
    EXPECT_EQ(brixa_test::eval("fopenhook"), "h");
    brixa_test::eval("interp delete hookchild");
    EXPECT_EQ(brixa_test::eval("fopenhook"), "");
    EXPECT_EQ(fx.open("real.txt"), "hello");
}

} // namespace
