/* The shared set-up of the Brixa C tests: one Tcl interpreter with Tk and
 * the package loaded on the fixture's Xvfb, and helpers that evaluate Tcl
 * in it. Tests skip when no display could be had. */
#ifndef BRIXA_TEST_H
#define BRIXA_TEST_H

#include <string>

#include <gtest/gtest.h>
#include <tcl.h>

#include "brixa.h"

namespace brixa_test {

/* The interpreter, or null when Tk could not start. */
Tcl_Interp *interp();
/* BVersionString() as it was before the package was loaded. */
const std::string &version_before_load();

/* The folder that TMPDIR names for the whole run (made empty at start). */
const std::string &temp_dir();

/* Evaluates script globally; the result text, and the code through code. */
std::string eval(const std::string &script, int *code = nullptr);
std::string result();

} // namespace brixa_test

#define BRIXA_NEED_INTERP()                                                                                  \
    do {                                                                                                     \
        if (!brixa_test::interp())                                                                           \
            GTEST_SKIP() << "no display for Tk";                                                             \
    } while (0)

#endif
