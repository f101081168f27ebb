/* Start-up of the extension: the package entry points, the once-per-process
 * start of qnkit, the environment and library scripts, the hooks qnkit calls
 * back (environment lookup, error display), the signal-handler command and
 * the registration of the command tables. Tcl's load calls Brixa_Init. */
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>

#include <tk.h>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_init.h"
#include "qn_tablefile.h"
#include "qn_viewapi.h"
#include "scene.h"

namespace {

constexpr int bx_major = 4;
constexpr int bx_minor = 2;
constexpr int bx_patch = 1;

/* Process-wide state: set once the first interpreter has started qnkit. */
int bx_once = 0;
char bx_version[16];
char bx_patch_level[24];
char bx_assoc_key[40];
double bx_version_num = 0.0;
char bx_version_text[32];

/* Saved handlers of SIGTERM and SIGINT while ours are installed. */
struct sigaction bx_saved_term, bx_saved_int;
bool bx_handlers_saved = false;
Tcl_AsyncHandler bx_async = nullptr;
Tcl_Interp *bx_async_interp = nullptr;

/* Pairs of the environment hook: the name qnkit asks for, and the
 * extension's variable tried first. */
struct EnvPair {
    const char *asked;
    const char *ours;
};
constexpr EnvPair bx_env_names[] = {
    {"QNHOME", "BHOME"}, {"QNCOLORTABLE", "BCOLORTABLE"}, {"QNPATH", "BPATH"}, {"QNCONFIG", "BCONFIG"},
    {"QNINI", "BINI"},   {"QNMBCODE", "BMBCODE"},         {"BUFLIM", "BBUFLIM"},
};

/* The environment script. BHOME defaults to the argument, the folder that
 * the host computed (QNHOME, else the folder above the lib/ of libqnkit.so).
 * BPATH is separated by ';', which qnkit splits at. */
constexpr const char *bx_env_script = R"TCL(
proc brixa:initenv {home} {
    rename brixa:initenv {}
    global env
    set sd [file dirname [info nameofexecutable]]
    if {![info exists env(BHOME)]} {
        set env(BHOME) [file nativename $home]
    }
    if {![info exists env(BARCH)]} {
        set env(BARCH) [file tail [file dirname $sd]]
    }
    if {![info exists env(BPATH)]} {
        set sep ";"
        set l [file join $env(BHOME) lib]
        set p ""
        foreach d {views drawings datafiles layouts images icons} {
            append p [file nativename $d] $sep
        }
        append p [file nativename [file join $env(BHOME) etc]] $sep
        foreach d {fonts views drawings datafiles layouts images icons} {
            append p [file nativename [file join $l $d]] $sep
        }
        set env(BPATH) $p
    }
}
)TCL";

/* The library script: finds and sources brixa.tcl. */
constexpr const char *bx_lib_script = R"TCL(
proc brixaInit {} {
    rename brixaInit {}
    global env brixa_version brixa_library
    set madePwd 0
    if {[info commands pwd] eq ""} {
        proc pwd {} {return .}
        set madePwd 1
    }
    set dirs {}
    if {[info exists env(BHOME)]} {
        lappend dirs [file join $env(BHOME) lib brixa$brixa_version]
    }
    if {[info exists env(BRIXA_LIBRARY)]} {
        lappend dirs $env(BRIXA_LIBRARY)
    }
    lappend dirs $brixa_library
    lappend dirs [file join [file dirname [info library]] brixa$brixa_version]
    lappend dirs [file join [file dirname [file dirname [info nameofexecutable]]] lib brixa$brixa_version]
    if {$madePwd} {
        rename pwd {}
    }
    set errors ""
    foreach d $dirs {
        set brixa_library $d
        set f [file join $d brixa.tcl]
        if {[file readable $f]} {
            if {[info exists env(BRIXA_DEBUG)]} {
                puts "found $f"
            }
            if {[catch {uplevel #0 [list source $f]} msg] == 0} {
                return
            }
            if {[info exists env(BRIXA_DEBUG)]} {
                puts "error sourcing $f\n$msg"
                append errors "error sourcing $f:\n<$msg>\n"
                return
            }
        } elseif {[info exists env(BRIXA_DEBUG)]} {
            puts "$f not found."
        }
    }
    set m "Error sourcing brixa.tcl in the following directories: \n"
    foreach d $dirs {
        append m "\t$d\n"
    }
    append m "Try setting BRIXA_DEBUG to get detailled information.\n$errors"
    error $m
}
brixaInit
)TCL";

/* The folder that holds the shared object containing address, or "". */
std::string bx_folder_of(const void *address)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname)
        return "";
    /* The loader may name it through the run path ("lib/brixa4.2/.."). */
    char resolved[PATH_MAX];
    std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string bx_parent(const std::string &folder)
{
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

/* The default of BHOME: QNHOME, else the folder above the one that holds
 * libqnkit.so. */
std::string bx_default_home()
{
    const char *qnhome = getenv("QNHOME");
    if (qnhome && *qnhome)
        return qnhome;
    /* A data word of libqnkit.so: a function's address could be a stub
     * inside this library. */
    return bx_parent(bx_folder_of(static_cast<const void *>(&M_icons_hold)));
}

char *EnvNameHook(const char *name)
{
    if (!name)
        return nullptr;
    for (const EnvPair &p : bx_env_names)
        if (strcmp(name, p.asked) == 0) {
            char *value = getenv(p.ours);
            if (value)
                return value;
            break;
        }
    return getenv(name);
}

int32_t CoreErrorDisplay(const char *text)
{
    auto *interp = reinterpret_cast<Tcl_Interp *>(VEgetCD());
    if (!interp)
        return 0;
    Tcl_DString cmd;
    Tcl_DStringInit(&cmd);
    Tcl_DStringAppend(&cmd, "brixa::core-error ", -1);
    std::string utf = bx_to_utf(text ? text : "");
    Tcl_DStringAppendElement(&cmd, utf.c_str());
    Tcl_Preserve(interp);
    Tcl_Obj *saved = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(saved);
    Tcl_GlobalEval(interp, Tcl_DStringValue(&cmd));
    Tcl_SetObjResult(interp, saved);
    Tcl_DecrRefCount(saved);
    Tcl_Release(interp);
    Tcl_DStringFree(&cmd);
    return 0;
}

void SignalCatcher(int signal)
{
    if (bx_async)
        Tcl_AsyncMark(bx_async);
    (void)signal;
}

int SignalAsyncProc(ClientData clientData, Tcl_Interp *interp, int code)
{
    Tcl_Interp *target = interp ? interp : static_cast<Tcl_Interp *>(clientData);
    if (target) {
        Tcl_Obj *saved = Tcl_GetObjResult(target);
        Tcl_IncrRefCount(saved);
        Tcl_Eval(target, "::brixa::handlesig");
        Tcl_SetObjResult(target, saved);
        Tcl_DecrRefCount(saved);
    }
    return code;
}

/* Puts back the handlers that the first "-set" saved, and forgets them. */
void bx_restore_handlers()
{
    if (!bx_handlers_saved)
        return;
    sigaction(SIGTERM, &bx_saved_term, nullptr);
    sigaction(SIGINT, &bx_saved_int, nullptr);
    bx_handlers_saved = false;
}

int SignalHandlersCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    const char *word = objc == 2 ? Tcl_GetString(objv[1]) : "";
    if (strcmp(word, "-set") == 0) {
        if (!bx_async) {
            bx_async = Tcl_AsyncCreate(SignalAsyncProc, interp);
            bx_async_interp = interp;
        }
        struct sigaction ours;
        memset(&ours, 0, sizeof ours);
        ours.sa_handler = SignalCatcher;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        /* A second "-set" keeps what the first saved, so "-clear" can
         * still restore the handlers from before the extension. */
        if (bx_handlers_saved) {
            sigaction(SIGTERM, &ours, nullptr);
            sigaction(SIGINT, &ours, nullptr);
        } else {
            sigaction(SIGTERM, &ours, &bx_saved_term);
            sigaction(SIGINT, &ours, &bx_saved_int);
            bx_handlers_saved = true;
        }
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    if (strcmp(word, "-clear") == 0) {
        bx_restore_handlers();
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_WrongNumArgs(interp, 1, objv, "-clear|-set");
    return TCL_ERROR;
}

void InterpDeleteProc(ClientData, Tcl_Interp *interp)
{
    VinstCleanup(interp);
    if (reinterpret_cast<Tcl_Interp *>(VEgetCD()) == interp)
        VEsetCD(0);
    /* The async handler would name a deleted interpreter: take the
     * handlers away with it. */
    if (bx_async && bx_async_interp == interp) {
        bx_restore_handlers();
        Tcl_AsyncDelete(bx_async);
        bx_async = nullptr;
        bx_async_interp = nullptr;
    }
}

/* Evaluates the brixa.tcl beside the library in interp (the safe
 * interpreter, which cannot source files itself). */
int bx_eval_library_file(Tcl_Interp *interp)
{
    std::string path = bx_folder_of(reinterpret_cast<const void *>(&Brixa_Init)) + "/brixa.tcl";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Tcl_AppendResult(interp, "Unable to read ", path.c_str(), ".", (char *)nullptr);
        return TCL_ERROR;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    return Tcl_EvalEx(interp, script.c_str(), (int)script.size(), TCL_EVAL_GLOBAL);
}

} // namespace

/* The common body of both entry points; safe leaves out everything that
 * touches files, processes or signals. */
int InitInterp(Tcl_Interp *interp, int safe)
{
    if (!Tcl_InitStubs(interp, "8.4", 0))
        return TCL_ERROR;
    if (!Tcl_PkgRequire(interp, "Tcl", "8.4", 0))
        return TCL_ERROR;
    if (!Tcl_PkgRequire(interp, "Tk", "8.4", 0))
        return TCL_ERROR;
    if (!Tk_InitStubs(interp, "8.4", 0))
        return TCL_ERROR;
    if (!bx_once) {
        snprintf(bx_version, sizeof bx_version, "%d.%d", bx_major, bx_minor);
        snprintf(bx_patch_level, sizeof bx_patch_level, "%s.%d", bx_version, bx_patch);
        snprintf(bx_assoc_key, sizeof bx_assoc_key, "brixa %s", bx_patch_level);
        double minor = bx_minor;
        while (minor >= 1.0)
            minor /= 10.0;
        bx_version_num = bx_major + minor;
    }
    Tcl_SetVar2Ex(interp, "brixa_version", nullptr, Tcl_NewStringObj(bx_version, -1), TCL_GLOBAL_ONLY);
    Tcl_SetVar2Ex(interp, "brixa_patchLevel", nullptr, Tcl_NewStringObj(bx_patch_level, -1), TCL_GLOBAL_ONLY);
    if (!safe) {
        if (Tcl_Eval(interp, bx_env_script) != TCL_OK)
            return TCL_ERROR;
        Tcl_Obj *call = Tcl_NewListObj(0, nullptr);
        Tcl_IncrRefCount(call);
        Tcl_ListObjAppendElement(interp, call, Tcl_NewStringObj("brixa:initenv", -1));
        Tcl_ListObjAppendElement(interp, call, Tcl_NewStringObj(bx_default_home().c_str(), -1));
        int code = Tcl_EvalObjEx(interp, call, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(call);
        if (code != TCL_OK)
            return TCL_ERROR;
    }
    if (!bx_once) {
        M_icons_hold = 1;
        VUSetgetenvhook(EnvNameHook);
        TInit(nullptr, nullptr);
        M_icons_hold = 1;
        M_view = TviCreate();
        VIregFcnDesc("FDSmem", FDSmem);
        VIregFcnDesc("FDStcl", FDStcl);
        bx_once = 1;
    }
    Tcl_InterpDeleteProc *proc = nullptr;
    if (Tcl_GetAssocData(interp, bx_assoc_key, &proc)) {
        if (proc == InterpDeleteProc)
            return TCL_OK;
        Tcl_AppendResult(interp, " Bad assoc data.", (char *)nullptr);
        return TCL_ERROR;
    }
    Tcl_SetAssocData(interp, bx_assoc_key, InterpDeleteProc, nullptr);
    if (!Tcl_GetVar2Ex(interp, "brixa_library", nullptr, TCL_GLOBAL_ONLY)) {
        std::string lib = bx_folder_of(reinterpret_cast<const void *>(&Brixa_Init));
        Tcl_SetVar2Ex(interp, "brixa_library", nullptr, Tcl_NewStringObj(lib.c_str(), -1), TCL_GLOBAL_ONLY);
    }
    if (Tcl_PkgProvide(interp, "Brixa", bx_version) != TCL_OK)
        return TCL_ERROR;
    if (safe) {
        /* The safe subset: the error hook and the command tables, without
         * the signal-handler command; BAddCmdTable leaves out the rows that
         * touch files. */
        VEdspfunset(CoreErrorDisplay);
        if (!VEgetCD())
            VEsetCD(reinterpret_cast<intptr_t>(interp));
        BAddStdCmds(interp);
        BAddBObjCmds(interp);
        BAddDpsDpCmds(interp);
        /* The scene too, without its file writing (print, convert) and
         * with data opened only from the sources a safe script may run. */
        Tcl_CreateCommand(interp, "scene", Tk_SceneCmd, nullptr, nullptr);
        if (bx_eval_library_file(interp) != TCL_OK)
            return TCL_ERROR;
    } else {
        if (AddCoreCommands(interp) != 0)
            return TCL_ERROR;
        Tcl_CreateCommand(interp, "scene", Tk_SceneCmd, nullptr, nullptr);
        if (Tcl_Eval(interp, bx_lib_script) != TCL_OK)
            return TCL_ERROR;
    }
    return Tcl_Eval(interp, "::brixa::evalusercmd");
}

int AddCoreCommands(Tcl_Interp *interp)
{
    VEdspfunset(CoreErrorDisplay);
    srand((unsigned)time(nullptr));
    if (!VEgetCD())
        VEsetCD(reinterpret_cast<intptr_t>(interp));
    Tcl_CreateObjCommand(interp, "::brixa::signalhandlers", SignalHandlersCmd, nullptr, nullptr);
    BAddStdCmds(interp);
    BAddBObjCmds(interp);
    BAddDpsDpCmds(interp);
    return 0;
}

extern "C" {

int Brixa_Init(Tcl_Interp *interp) { return InitInterp(interp, 0); }

int Brixa_SafeInit(Tcl_Interp *interp) { return InitInterp(interp, 1); }

double BVersionNum(void) { return bx_version_num; }

/* Formatted on every call, so that a text asked for before start-up does
 * not keep "BRIXA 0.000" afterwards. */
char *BVersionString(void)
{
    snprintf(bx_version_text, sizeof bx_version_text, "BRIXA %.3f", bx_version_num);
    return bx_version_text;
}

}

/* The scene widget's native window class has no counterpart under X11:
 * the widget draws into Tk's own window. The flag stays, so the widget can
 * still ask for the class before it creates a window. */
namespace {
int bx_class_registered = 0;
}

void SceneXInit(void) { bx_class_registered = 1; }

void SceneXCleanup(void) { bx_class_registered = 0; }

namespace {
/* Runs when the library is mapped and unmapped, where the Windows build
 * had its process attach and detach. */
__attribute__((constructor)) void bx_attach() { SceneXInit(); }
__attribute__((destructor)) void bx_detach() { SceneXCleanup(); }
} // namespace
