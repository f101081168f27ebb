/* Declarations shared by the source files of the extension and not
 * exported: the printers, the standard screen, the registry of records the
 * extension hands to scripts, number text in the C locale, Latin-1 text,
 * and the seams that the command, view-instance and data-source files fill. */
#ifndef BRIXA_INTERNAL_H
#define BRIXA_INTERNAL_H

#include <stdarg.h>
#include <stddef.h>

#include "brixa.h"
#include "qn_registry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Printers: one line on the standard error stream each. */
void showError(const char *format, ...) __attribute__((format(printf, 1, 2)));
void showWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void showFunctionError(const char *function, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* The standard screen (stdscreen.cpp): created on first demand, 0 when it
 * could not be opened. */
VOhandle LoadSc(void);

/* Creates one string command per row, the row as its client data. */
int BAddCmdTable(Tcl_Interp *interp, const CmdSpec *table);

/* Start-up pieces that other files reach (init.cpp). */
int InitInterp(Tcl_Interp *interp, int safe);
int AddCoreCommands(Tcl_Interp *interp);
void SceneXInit(void);
void SceneXCleanup(void);

/* Seams filled by the files of the function data sources: the descriptor
 * getters of "FDSmem" and "FDStcl". */
FDS_DESC FDSmem(intptr_t clientData);
FDS_DESC FDStcl(intptr_t clientData);

/* What a safe interpreter may reach (safe.cpp): every instance and data
 * source for a trusted interpreter; for a safe one only the view instances
 * it made and the data sources of those instances. */
int BxVinstReachable(Tcl_Interp *interp, struct Vinst *instance);
int BxDpsReachable(Tcl_Interp *interp, struct DATASOURCE *source);

/* Closes the metafile objects that show instances of the interpreter
 * (mfcmds.cpp); instance clean-up calls it before the instances go. */
void BxMfCleanup(Tcl_Interp *interp);
/* 0 for the commands a safe interpreter does not get (they read or write
 * files or change where the library finds them); BAddCmdTable skips them. */
int BxSafeCommand(const char *name);
/* 1 when opening, reading or writing source runs no code but the memory
 * and Tcl behaviours: a constant or memory source, or a function source
 * whose every bound function is one of "FDSmem", "FDStcl" or a behaviour
 * defined in Tcl. */
int BxDpsSafeToRun(struct DATASOURCE *source);
/* 1 when the data of the instance may be opened, read and closed: always
 * for an instance of a trusted interpreter; for one that a safe
 * interpreter made, only when every data source it uses (sub-drawings
 * included) passes BxDpsSafeToRun. */
int BxVinstDataSafe(struct Vinst *instance);
/* 1 when desc is a function of a behaviour defined in Tcl (behavior.cpp). */
int BxTclBehaviorDesc(const struct FcnDesc *desc);

/* The behaviour commands of the data source table (behavior.cpp). */
int BDefineDpsBehaviorCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv);
int BUndefineDpsBehaviorCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv);

#ifdef __cplusplus
}

#include <string>
#include <string_view>

/* Kinds of the records that the extension names by handle strings and
 * checks against its registry of live records before use. */
enum class BLiveKind { Vinst, Metafile, Dynamic };
void bx_live_add(BLiveKind kind, const void *record);
void bx_live_drop(BLiveKind kind, const void *record);
bool bx_live_has(BLiveKind kind, const void *record);

/* Reads the handle that follows prefix in text: the exact prefix, an
 * optional "0x", then 1 to maxDigits hexadecimal digits (text after them is
 * ignored). 0 for a missing prefix, no digits or more than maxDigits. */
uintptr_t bx_parse_handle(const char *text, std::string_view prefix, int maxDigits);

/* Number text in the C locale, whatever the process locale is. */
bool bx_scan_double(const char *text, double *value, const char **end);
std::string bx_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* The shortest text that reads back as the same float (Tcl's form: "0.1",
 * "5.0"). */
std::string bx_float_text(float value);

/* Latin-1 text of the library to Tcl's UTF-8 and back. */
std::string bx_to_utf(const char *latin1);
std::string bx_from_utf(const char *utf);

#endif

#endif
