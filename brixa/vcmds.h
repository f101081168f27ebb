/* The view-instance and metafile rows of the standard command table. The
 * handlers live in vcmds.cpp and mfcmds.cpp; stdcmds.cpp places the rows
 * after the general commands, in this order. */
#ifndef BRIXA_VCMDS_H
#define BRIXA_VCMDS_H

#include "brixa_internal.h"

extern "C" {
/* All handlers share Tcl's string command signature, where argv[0] is the command word. The counts
   in the rows below leave that word out: v-copy allows 1 to 2, and its handler finds the optional
   name when argc is above 2. */
int VinstValidCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstCreateCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstLoadCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstCopyCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstImportCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstDeleteCmd(ClientData, Tcl_Interp *, int, const char **);
/* Its minimum of 2 counts option words as well, so the handler checks for the instance and the
   file itself. */
int VinstStoreCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstMergeCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstUnmergeCmd(ClientData, Tcl_Interp *, int, const char **);
/* The handlers index argv up to their row's minimum without testing argc, so lowering a minimum
   requires a new check in the handler. */
int VinstDpsListCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstDpsCreateCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstFindoCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstSearchByDpCmd(ClientData, Tcl_Interp *, int, const char **);
int VinstListCmd(ClientData, Tcl_Interp *, int, const char **);
/* One handler serves three rows and tells them apart by client data alone: 0 get, 1 set, 2
   information. */
int VinstAttrCmd(ClientData, Tcl_Interp *, int, const char **);
int MfValidCmd(ClientData, Tcl_Interp *, int, const char **);
int MfOpenCmd(ClientData, Tcl_Interp *, int, const char **);
int MfCloseCmd(ClientData, Tcl_Interp *, int, const char **);
int MfVinstCmd(ClientData, Tcl_Interp *, int, const char **);
int MfNameCmd(ClientData, Tcl_Interp *, int, const char **);
int MfDrawNextCmd(ClientData, Tcl_Interp *, int, const char **);
}

/* name, handler, client data, reserved, minimum, maximum (0: not checked) */
#define BX_VINST_CMD_ROWS \
    {"v-valid", VinstValidCmd, nullptr, 0, 1, 0}, \
    {"v-create", VinstCreateCmd, nullptr, 0, 0, 0}, \
    {"v-load", VinstLoadCmd, nullptr, 0, 1, 1}, \
    {"v-copy", VinstCopyCmd, nullptr, 0, 1, 2}, \
    {"v-import", VinstImportCmd, nullptr, 0, 2, 3}, \
    {"v-delete", VinstDeleteCmd, nullptr, 0, 1, 1}, \
    {"v-store", VinstStoreCmd, nullptr, 0, 2, 0}, \
    {"v-merge", VinstMergeCmd, nullptr, 0, 3, 4}, \
    {"v-unmerge", VinstUnmergeCmd, nullptr, 0, 2, 0}, \
    {"v-dpslist", VinstDpsListCmd, nullptr, 0, 1, 2}, \
    {"v-dpscreate", VinstDpsCreateCmd, nullptr, 0, 1, 0}, \
    {"v-findo", VinstFindoCmd, nullptr, 0, 1, 0}, \
    {"v-searchbydp", VinstSearchByDpCmd, nullptr, 0, 2, 0}, \
    {"v-list", VinstListCmd, nullptr, 0, 0, 0}, \
    {"v-attr-get", VinstAttrCmd, reinterpret_cast<ClientData>(0), 0, 1, 0}, \
    {"v-attr-set", VinstAttrCmd, reinterpret_cast<ClientData>(1), 0, 1, 0}, \
    {"v-attr-info", VinstAttrCmd, reinterpret_cast<ClientData>(2), 0, 1, 1},

/* Each row ends in a comma, including the last, so the macro can stand inside an initializer list
   with more rows after it. No maximum is checked here. Opening needs three arguments and the other
   commands one. */
#define BX_MF_CMD_ROWS \
    {"mf-valid", MfValidCmd, nullptr, 0, 1, 0}, \
    {"mf-open", MfOpenCmd, nullptr, 0, 3, 0}, \
    {"mf-close", MfCloseCmd, nullptr, 0, 1, 0}, \
    {"mf-vinst", MfVinstCmd, nullptr, 0, 1, 0}, \
    {"mf-name", MfNameCmd, nullptr, 0, 1, 0}, \
    {"mf-drawnext", MfDrawNextCmd, nullptr, 0, 1, 0},

#endif
