/* Command rows and BCallTclCmd: the count messages and the hand-over to
 * the handler, on a table of test rows registered like the real ones. */
#include "brixa_test.h"

namespace {

// Packs into its result the client data as a number, the word count and the command name, so one
// string compare shows what the dispatcher handed over. "1 2 t-one" means client data 1 from the
// row itself, not the row pointer, and two words: the command and one argument.
int echo_handler(ClientData cd, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%ld %d %s", (long)(intptr_t)cd, argc, argv[0]));
    return TCL_OK;
}

// The last two numbers are the least and the most arguments, not counting the command word; a most
// of 0 sets no upper limit, as in t-atleast. The null name ends the registration loop. Commands
// keep pointers to these rows as client data, so the table must stay at namespace scope.
const CmdSpec test_rows[] = {
    {"t-one", echo_handler, (ClientData)1, 0, 1, 1},
    {"t-twofour", echo_handler, (ClientData)2, 0, 2, 4},
    {"t-atleast", echo_handler, (ClientData)3, 0, 1, 0},
    {"t-any", echo_handler, (ClientData)4, 0, 0, 0},
    {"t-max", echo_handler, (ClientData)5, 0, 0, 2},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

struct CountCase {
    const char *script;
    int code;
    const char *result;
};

TEST(BrixaCmdTab, CountMessagesAndDispatch)
{
    BRIXA_NEED_INTERP();
    /* registered as the tables are: BCallTclCmd with the row as client data */
    for (const CmdSpec *row = test_rows; row->name; row++)
        Tcl_CreateCommand(brixa_test::interp(), row->name, BCallTclCmd, const_cast<CmdSpec *>(row), nullptr);
    const CountCase cases[] = {
        {"t-one", TCL_ERROR, "Too few arguments 0, should be 1."},
        {"t-one a b", TCL_ERROR, "Too many arguments 2, should be 1."},
        {"t-one a", TCL_OK, "1 2 t-one"},
        {"t-twofour a", TCL_ERROR, "Too few arguments 1, should be at least 2."},
        {"t-twofour a b c d e", TCL_ERROR, "Too many arguments 5, should be max 4."},
        {"t-twofour a b c d", TCL_OK, "2 5 t-twofour"},
        {"t-atleast", TCL_ERROR, "Too few arguments 0, should be at least 1."},
        {"t-atleast a b c d e f g h", TCL_OK, "3 9 t-atleast"},
        {"t-any", TCL_OK, "4 1 t-any"},
        {"t-any a b c", TCL_OK, "4 4 t-any"},
        {"t-max a b c", TCL_ERROR, "Too many arguments 3, should be max 2."},
        {"t-max", TCL_OK, "5 1 t-max"},
    };
    for (const CountCase &c : cases) {
        // Starts at a value that is neither TCL_OK nor TCL_ERROR, so a code that was not stored
        // fails the compare.
        int code = -1;
        std::string r = brixa_test::eval(c.script, &code);
        EXPECT_EQ(code, c.code) << c.script;
        EXPECT_EQ(r, c.result) << c.script;
    }
}

TEST(BrixaCmdTab, StandardTableHasNop)
{
    BRIXA_NEED_INTERP();
    int code = -1;
    EXPECT_EQ(brixa_test::eval("nop 1 2 {3 4}", &code), "");
    EXPECT_EQ(code, TCL_OK);
}

} // namespace
