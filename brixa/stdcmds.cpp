/* The standard command table. It holds "nop" so far: a command that
 * ignores its arguments and leaves an empty result; the general, view and
 * metafile commands join it as their rows. */
#include "brixa_internal.h"

namespace {

int NopCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_ResetResult(interp);
    return TCL_OK;
}

const CmdSpec bx_std_cmds[] = {
    {"nop", NopCmd, nullptr, 0, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

} // namespace

extern "C" int BAddStdCmds(Tcl_Interp *interp) { return BAddCmdTable(interp, bx_std_cmds); }
