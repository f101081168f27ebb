/* Command rows and their dispatch: every string command of the extension's
 * three tables is registered with BCallTclCmd and its row as client data,
 * and BCallTclCmd checks the argument count before it calls the handler.
 * A safe interpreter gets only the rows that BxSafeCommand allows. */
#include <stdio.h>

#include "brixa_internal.h"

extern "C" {

int BCallTclCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    const auto *row = static_cast<const CmdSpec *>(clientData);
    int n = argc - 1;
    char text[96];
    if (row->min != 0 && n < row->min) {
        snprintf(text, sizeof text, "Too few arguments %d, should be %s%d.", n,
                 row->max != row->min ? "at least " : "", row->min);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
        return TCL_ERROR;
    }
    if (row->max != 0 && n > row->max) {
        snprintf(text, sizeof text, "Too many arguments %d, should be %s%d.", n,
                 row->max != row->min ? "max " : "", row->max);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
        return TCL_ERROR;
    }
    return row->handler(row->clientData, interp, argc, argv);
}

int BAddCmdTable(Tcl_Interp *interp, const CmdSpec *table)
{
    int safe = Tcl_IsSafe(interp);
    for (const CmdSpec *row = table; row && row->name; row++)
        if (!safe || BxSafeCommand(row->name))
            Tcl_CreateCommand(interp, row->name, BCallTclCmd, const_cast<CmdSpec *>(row), nullptr);
    return 0;
}

}
