/* The main program of the Brixa C tests: reads the display from the Xvfb
 * fixture's state file, starts Tcl and Tk and loads the package from the
 * build tree before the tests run. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "brixa_test.h"

namespace {
Tcl_Interp *bt_interp = nullptr;
std::string bt_version_before;
std::string bt_temp_dir;
} // namespace

namespace brixa_test {

Tcl_Interp *interp() { return bt_interp; }

const std::string &version_before_load() { return bt_version_before; }

const std::string &temp_dir() { return bt_temp_dir; }

std::string eval(const std::string &script, int *code)
{
    int c = Tcl_EvalEx(bt_interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
    if (code)
        *code = c;
    return Tcl_GetStringResult(bt_interp);
}

std::string result() { return Tcl_GetStringResult(bt_interp); }

} // namespace brixa_test

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    bt_version_before = BVersionString();
    if (const char *file = getenv("BRIXA_TEST_DISPLAY_FILE")) {
        std::ifstream in(file);
        std::string display;
        if (in >> display)
            setenv("DISPLAY", display.c_str(), 1);
    }
    /* A private TMPDIR, so a test can see that the standard screen leaves
     * no file behind. */
    char tmpl[] = "/tmp/brixa-test.XXXXXX";
    if (mkdtemp(tmpl)) {
        bt_temp_dir = tmpl;
        setenv("TMPDIR", tmpl, 1);
    }
    unsetenv("BHOME");
    unsetenv("BPATH");
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp *i = Tcl_CreateInterp();
    std::string setup = std::string("lappend ::auto_path {") + BRIXA_LIB_DIR + "}\n" +
                        "package require Tk\nwm withdraw .\n";
    if (Tcl_Init(i) == TCL_OK && Tcl_Eval(i, setup.c_str()) == TCL_OK) {
        if (Tcl_Eval(i, "package require Brixa") != TCL_OK) {
            fprintf(stderr, "package require Brixa: %s\n", Tcl_GetStringResult(i));
            return 1;
        }
        bt_interp = i;
    } else {
        fprintf(stderr, "no Tk (%s): the tests skip\n", Tcl_GetStringResult(i));
    }
    int status = RUN_ALL_TESTS();
    if (!bt_temp_dir.empty())
        rmdir(bt_temp_dir.c_str());
    return status;
}
