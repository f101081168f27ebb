/* The dynamic feature set, dynamic and threshold-table rows of the object
 * command table. The handlers live in dycmds.cpp; objcmds.cpp places the
 * rows after the generic object commands, in this order. */
#ifndef BRIXA_DYCMDS_H
#define BRIXA_DYCMDS_H

#include "brixa_internal.h"

extern "C" {
/* Declares one C-linkage handler per operation, and BX_DY_CMD_ROWS binds them to command names.
   Where one handler serves several rows, the client data tells it which command was called, so the
   number in a row and the test in the handler must change together. The row also carries the
   argument limits; with a maximum of 0 the upper count is left to the handler. */
int DfsCreateCmd(ClientData, Tcl_Interp *, int, const char **);
int DfsCloneCmd(ClientData, Tcl_Interp *, int, const char **);
int DfsDeleteCmd(ClientData, Tcl_Interp *, int, const char **);
int DfsValidCmd(ClientData, Tcl_Interp *, int, const char **);
/* Serves two rows: client data 0 arrives for dfs-update and 1 for dfs-reset. Both need at least
   one argument and have no upper limit in the table. */
int DfsUpdateCmd(ClientData, Tcl_Interp *, int, const char **);
int DfsDyCreateCmd(ClientData, Tcl_Interp *, int, const char **);
/* Client data picks the operation: 0 get, 1 set, 2 info. Only the info row is limited to exactly
   one argument. DyAttrCmd and TTAttrCmd use the same numbering. */
int DfsAttrCmd(ClientData, Tcl_Interp *, int, const char **);
int DyTypesCmd(ClientData, Tcl_Interp *, int, const char **);
int DyTTNeededCmd(ClientData, Tcl_Interp *, int, const char **);
int DyValidCmd(ClientData, Tcl_Interp *, int, const char **);
int DyDeleteCmd(ClientData, Tcl_Interp *, int, const char **);
int DyAttrCmd(ClientData, Tcl_Interp *, int, const char **);
int TTTypesCmd(ClientData, Tcl_Interp *, int, const char **);
/* Both creating rows take exactly three arguments; client data 0 means tt-create and 1 means
   tt-bitcreate. */
int TTCreateCmd(ClientData, Tcl_Interp *, int, const char **);
int TTCloneCmd(ClientData, Tcl_Interp *, int, const char **);
int TTValidCmd(ClientData, Tcl_Interp *, int, const char **);
int TTDeleteCmd(ClientData, Tcl_Interp *, int, const char **);
/* The row has minimum 1 and maximum 0, so any number of further arguments reaches the handler. */
int TTRemoveEntryCmd(ClientData, Tcl_Interp *, int, const char **);
int TTAttrCmd(ClientData, Tcl_Interp *, int, const char **);
}

/* name, handler, client data, reserved, minimum, maximum (0: not checked) */
#define BX_DY_CMD_ROWS \
    {"dfs-create", DfsCreateCmd, nullptr, 0, 0, 0}, \
    {"dfs-clone", DfsCloneCmd, nullptr, 0, 1, 1}, \
    {"dfs-delete", DfsDeleteCmd, nullptr, 0, 1, 1}, \
    {"dfs-valid", DfsValidCmd, nullptr, 0, 1, 1}, \
    {"dfs-update", DfsUpdateCmd, reinterpret_cast<ClientData>(0), 0, 1, 0}, \
    {"dfs-reset", DfsUpdateCmd, reinterpret_cast<ClientData>(1), 0, 1, 0}, \
    {"dfs-dycreate", DfsDyCreateCmd, nullptr, 0, 3, 0}, \
    {"dfs-attr-get", DfsAttrCmd, reinterpret_cast<ClientData>(0), 0, 1, 0}, \
    {"dfs-attr-set", DfsAttrCmd, reinterpret_cast<ClientData>(1), 0, 1, 0}, \
    {"dfs-attr-info", DfsAttrCmd, reinterpret_cast<ClientData>(2), 0, 1, 1}, \
    {"dy-types", DyTypesCmd, nullptr, 0, 0, 0}, \
    {"dy-ttneeded", DyTTNeededCmd, nullptr, 0, 1, 1}, \
    {"dy-valid", DyValidCmd, nullptr, 0, 1, 1}, \
    {"dy-delete", DyDeleteCmd, nullptr, 0, 1, 1}, \
    {"dy-attr-get", DyAttrCmd, reinterpret_cast<ClientData>(0), 0, 1, 0}, \
    {"dy-attr-set", DyAttrCmd, reinterpret_cast<ClientData>(1), 0, 1, 0}, \
    {"dy-attr-info", DyAttrCmd, reinterpret_cast<ClientData>(2), 0, 1, 1}, \
    {"tt-types", TTTypesCmd, nullptr, 0, 0, 0}, \
    {"tt-create", TTCreateCmd, reinterpret_cast<ClientData>(0), 0, 3, 3}, \
    {"tt-bitcreate", TTCreateCmd, reinterpret_cast<ClientData>(1), 0, 3, 3}, \
    {"tt-clone", TTCloneCmd, nullptr, 0, 1, 1}, \
    {"tt-valid", TTValidCmd, nullptr, 0, 1, 1}, \
    {"tt-delete", TTDeleteCmd, nullptr, 0, 1, 1}, \
    {"tt-removeentry", TTRemoveEntryCmd, nullptr, 0, 1, 0}, \
    {"tt-attr-get", TTAttrCmd, reinterpret_cast<ClientData>(0), 0, 1, 0}, \
    {"tt-attr-set", TTAttrCmd, reinterpret_cast<ClientData>(1), 0, 1, 0}, \
    {"tt-attr-info", TTAttrCmd, reinterpret_cast<ClientData>(2), 0, 1, 1},

#endif
