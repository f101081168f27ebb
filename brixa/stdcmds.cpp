/* The standard command table: "nop", the general commands (command
 * tracing, the version, the file-open hook, colours, the search path, the
 * sub-drawing view pool, tick labels and precompilation), then the
 * view-instance and metafile rows of vcmds.h. Start-up registers it with
 * BAddStdCmds; a safe interpreter gets the rows that BxSafeCommand allows. */
#include <tclInt.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "qn_drawing.h"
#include "qn_environ.h"
#include "qn_files.h"
#include "qn_objects.h"
#include "qn_strlist.h"
#include "qn_subdrawing.h"
#include "qn_ticks.h"
#include "vcmds.h"

namespace {

void sc_append(Tcl_Interp *interp, const char *a, const char *b = nullptr, const char *c = nullptr)
{
    Tcl_AppendResult(interp, a, b, c, (char *)nullptr);
}

void sc_set(Tcl_Interp *interp, const std::string &text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), (int)text.size()));
}

int NopCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    Tcl_ResetResult(interp);
    return TCL_OK;
}

/* ---- Command tracing ------------------------------------------------------ */

constexpr const char *sc_trace_key = "$$brixatraces$$";

/* One pattern. An entry whose script is running is only unlinked by
 * buntrace; the trace procedure frees it when the script returns. */
struct TraceEntry {
    BListItem links;
    char *pattern;
    int busy;
    int removed;
};

struct TraceList {
    BListItem head;
    Tcl_Trace token;
};

void sc_entry_free(TraceEntry *e)
{
    Tcl_Free(e->pattern);
    Tcl_Free(reinterpret_cast<char *>(e));
}

/* Unlinks e; frees it unless its script is running. */
void sc_entry_remove(TraceEntry *e)
{
    BoutItem(&e->links);
    if (e->busy)
        e->removed = 1;
    else
        sc_entry_free(e);
}

void sc_trace_list_delete(ClientData clientData, Tcl_Interp *interp)
{
    auto *list = static_cast<TraceList *>(clientData);
    while (!BemptyList(&list->head))
        sc_entry_remove(reinterpret_cast<TraceEntry *>(BnextItem(&list->head)));
    if (list->token)
        Tcl_DeleteTrace(interp, list->token);
    Tcl_Free(reinterpret_cast<char *>(list));
}

TraceList *sc_trace_list(Tcl_Interp *interp, bool make)
{
    auto *list = static_cast<TraceList *>(Tcl_GetAssocData(interp, sc_trace_key, nullptr));
    if (list || !make)
        return list;
    list = reinterpret_cast<TraceList *>(Tcl_Alloc(sizeof(TraceList)));
    BinitItem(&list->head);
    list->token = nullptr;
    Tcl_SetAssocData(interp, sc_trace_key, sc_trace_list_delete, list);
    return list;
}

/* The script for one traced command: the trace command's words, then one
 * element "btrace(level): " + the command text + the list of the
 * arguments. The line is a single list element, so nothing of the traced
 * command is evaluated by the trace command. */
std::string sc_trace_script(const char *traceCmd, int level, const char *command, int argc, const char **argv)
{
    Tcl_DString args;
    Tcl_DStringInit(&args);
    Tcl_DStringStartSublist(&args);
    for (int i = 1; i < argc; i++)
        Tcl_DStringAppendElement(&args, argv[i]);
    Tcl_DStringEndSublist(&args);
    std::string line = bx_format("btrace(%d): ", level);
    line += command ? command : "";
    line += ' ';
    line += Tcl_DStringValue(&args);
    Tcl_DStringFree(&args);

    Tcl_DString script;
    Tcl_DStringInit(&script);
    Tcl_DStringAppend(&script, traceCmd, -1);
    Tcl_DStringAppendElement(&script, line.c_str());
    std::string text(Tcl_DStringValue(&script), Tcl_DStringLength(&script));
    Tcl_DStringFree(&script);
    return text;
}

/* Called by Tcl before each command: the first idle entry whose pattern
 * matches the command word writes one line. The traced command's result
 * and error state are kept as they were. */
void sc_trace_proc(ClientData clientData, Tcl_Interp *interp, int level, char *command, Tcl_CmdProc *,
                   ClientData, int argc, const char *argv[])
{
    auto *list = static_cast<TraceList *>(clientData);
    if (argc < 1 || Tcl_InterpDeleted(interp))
        return;
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    TraceEntry *hit = nullptr;
    for (BListItem *i = BnextItem(&list->head); i != &list->head; i = BnextItem(i)) {
        auto *e = reinterpret_cast<TraceEntry *>(i);
        if (e->busy == 0 && Tcl_RegExpMatch(interp, argv[0], e->pattern) == 1) {
            hit = e;
            break;
        }
    }
    if (hit) {
        const char *traceCmd = Tcl_GetVar(interp, "::brixa::tracecmd", TCL_GLOBAL_ONLY);
        std::string script = sc_trace_script(traceCmd ? traceCmd : "puts stderr", level, command, argc, argv);
        Tcl_Preserve(interp);
        hit->busy++;
        Tcl_GlobalEval(interp, script.c_str());
        hit->busy--;
        if (hit->removed && hit->busy == 0)
            sc_entry_free(hit);
        Tcl_Release(interp);
    }
    Tcl_RestoreInterpState(interp, state);
}

int BTraceCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    /* A pattern that is no regular expression is refused here, with Tcl's
     * message, rather than failing silently at every command. */
    if (!Tcl_RegExpCompile(interp, argv[1]))
        return TCL_ERROR;
    TraceList *list = sc_trace_list(interp, true);
    auto *e = reinterpret_cast<TraceEntry *>(Tcl_Alloc(sizeof(TraceEntry)));
    BinitItem(&e->links);
    e->pattern = Bstrclone(argv[1]);
    e->busy = 0;
    e->removed = 0;
    BappendItem(&list->head, &e->links);
    if (!list->token)
        list->token = Tcl_CreateTrace(interp, 0x70000000, sc_trace_proc, list);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int BUntraceCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_ResetResult(interp);
    TraceList *list = sc_trace_list(interp, false);
    if (!list)
        return TCL_OK;
    for (BListItem *i = BnextItem(&list->head), *next = nullptr; i != &list->head; i = next) {
        next = BnextItem(i);
        auto *e = reinterpret_cast<TraceEntry *>(i);
        if (argc < 2 || strcmp(e->pattern, argv[1]) == 0)
            sc_entry_remove(e);
    }
    if (BemptyList(&list->head) && list->token) {
        Tcl_DeleteTrace(interp, list->token);
        list->token = nullptr;
    }
    return TCL_OK;
}

/* ---- Version ---------------------------------------------------------------- */

int VersionGetCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    const char *word = argc > 1 ? argv[1] : "string";
    if (*word == '-')
        word++;
    if (strcmp(word, "string") == 0) {
        sc_set(interp, BVersionString());
    } else if (strcmp(word, "numeric") == 0) {
        sc_set(interp, bx_format("%.3f", BVersionNum()));
    } else if (strcmp(word, "winsys") == 0) {
        /* Tk's own name of the window system this build runs on. */
        sc_set(interp, "x11");
    } else {
        Tcl_ResetResult(interp);
        sc_append(interp, "Invalid option '", word, "'.");
        return TCL_ERROR;
    }
    return TCL_OK;
}

/* ---- File-open hook ----------------------------------------------------------- */

/* The hook is process-wide: the last fopenhook wins. It belongs to the
 * interpreter that set it and goes away with that interpreter. */
char *sc_hook_script = nullptr;
Tcl_Interp *sc_hook_interp = nullptr;
int sc_hook_running = 0;

void sc_hook_interp_gone(ClientData, Tcl_Interp *interp);

void sc_hook_clear()
{
    if (sc_hook_interp)
        Tcl_DontCallWhenDeleted(sc_hook_interp, sc_hook_interp_gone, nullptr);
    Tcl_Free(sc_hook_script);
    sc_hook_script = nullptr;
    sc_hook_interp = nullptr;
    VUxSetNetOpen(nullptr);
}

void sc_hook_interp_gone(ClientData, Tcl_Interp *interp)
{
    if (interp != sc_hook_interp)
        return;
    /* Tcl forgets this callback itself once it has run. */
    sc_hook_interp = nullptr;
    sc_hook_clear();
}

/* Asked by the library for a name it could not open as given: the script
 * gets the name, the mode and the directories; a non-empty answer is the
 * path to open (malloc'd, freed by the library). */
char *sc_hook_proc(const char *name, const char *mode, VUsl directories)
{
    Tcl_Interp *interp = sc_hook_interp;
    if (!sc_hook_script || !interp || Tcl_InterpDeleted(interp) || sc_hook_running)
        return nullptr;
    Tcl_DString cmd;
    Tcl_DStringInit(&cmd);
    Tcl_DStringAppend(&cmd, sc_hook_script, -1);
    Tcl_DStringAppendElement(&cmd, bx_to_utf(name ? name : "").c_str());
    Tcl_DStringAppendElement(&cmd, bx_to_utf(mode ? mode : "").c_str());
    Tcl_DStringStartSublist(&cmd);
    for (int32_t i = 0; i < VUslLength(directories); i++) {
        const char *d = VUslList(directories)[i];
        Tcl_DStringAppendElement(&cmd, bx_to_utf(d ? d : "").c_str());
    }
    Tcl_DStringEndSublist(&cmd);

    char *path = nullptr;
    Tcl_Preserve(interp);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    sc_hook_running = 1;
    int code = BTcl_GlobalEvalErrPrint(interp, Tcl_DStringValue(&cmd));
    sc_hook_running = 0;
    if (code != TCL_ERROR) {
        const char *answer = Tcl_GetStringResult(interp);
        if (answer && *answer) {
            std::string latin1 = bx_from_utf(answer);
            path = static_cast<char *>(malloc(latin1.size() + 1));
            if (path)
                memcpy(path, latin1.c_str(), latin1.size() + 1);
        }
    }
    Tcl_RestoreInterpState(interp, state);
    Tcl_Release(interp);
    Tcl_DStringFree(&cmd);
    return path;
}

int FopenHookCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc > 1) {
        sc_hook_clear();
        if (*argv[1]) {
            sc_hook_script = Bstrclone(argv[1]);
            sc_hook_interp = interp;
            Tcl_CallWhenDeleted(interp, sc_hook_interp_gone, nullptr);
            VUxSetNetOpen(sc_hook_proc);
        }
    }
    sc_set(interp, sc_hook_script ? sc_hook_script : "");
    return TCL_OK;
}

/* ---- Colours ------------------------------------------------------------------ */

int OffDrColorCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_ResetResult(interp);
    if (argc < 2) {
        VOhandle c = VOdrOffcolor(VO_UNSET_COLOR);
        if (c == 0 || c == VO_NO_COLOR)
            sc_set(interp, "transparent");
        else
            sc_set(interp, BColor2Str(c));
        return TCL_OK;
    }
    if (strcmp(argv[1], "transparent") == 0) {
        VOdrOffcolor(VO_NO_COLOR);
        return TCL_OK;
    }
    VOhandle c = BStr2Color(argv[1]);
    if (!c || c == VO_NO_COLOR || c == VO_UNSET_COLOR) {
        sc_append(interp, " Invalid off drawing color specified.");
        return TCL_ERROR;
    }
    VOdrOffcolor(c);
    return TCL_OK;
}

int ColorFmtCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_ResetResult(interp);
    if (argc < 2) {
        int f = BGetColorFmt();
        sc_set(interp, f == 0 ? "rgb" : f == 1 ? "index" : "unknown");
        return TCL_OK;
    }
    if (strcmp(argv[1], "-index") == 0) {
        BSetColorFmt(1);
    } else if (strcmp(argv[1], "-rgb") == 0) {
        BSetColorFmt(0);
    } else {
        sc_append(interp, " Invalid color format spec '", argv[1], "'.");
        return TCL_ERROR;
    }
    return TCL_OK;
}

/* ---- Search path and names ---------------------------------------------------- */

/* Sets the search path to the words, each turned to the library's Latin-1. */
void sc_set_search_path(int count, const char *const *words)
{
    std::vector<std::string> latin1;
    std::vector<const char *> pointers;
    latin1.reserve(count);
    for (int i = 0; i < count; i++)
        latin1.push_back(bx_from_utf(words[i]));
    for (const std::string &s : latin1)
        pointers.push_back(s.c_str());
    VUsetSearchPath2(count, pointers.data());
}

/* searchpath (client data 0) and strippath (client data 1). */
int PathCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_ResetResult(interp);
    if (clientData) {
        std::string name = bx_from_utf(argv[1]);
        sc_set(interp, bx_to_utf(VUstripDirname(name.c_str())));
        return TCL_OK;
    }
    if (argc == 1) {
        VUsl path = VUgetSearchPath2();
        for (int32_t i = 0; i < VUslLength(path); i++) {
            const char *d = VUslList(path)[i];
            Tcl_AppendElement(interp, bx_to_utf(d ? d : "").c_str());
        }
        return TCL_OK;
    }
    if (argc == 2) {
        int n = 0;
        const char **elements = nullptr;
        if (Tcl_SplitList(nullptr, argv[1], &n, &elements) != TCL_OK) {
            sc_append(interp, "Invalid path specification '", argv[1], "'.");
            return TCL_ERROR;
        }
        if (n >= 2)
            sc_set_search_path(n, elements);
        else
            sc_set_search_path(1, argv + 1);
        Tcl_Free(reinterpret_cast<char *>(elements));
        return TCL_OK;
    }
    sc_set_search_path(argc - 1, argv + 1);
    return TCL_OK;
}

/* ---- Sub-drawing pool ------------------------------------------------------------ */

int SdPoolResetCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tcl_ResetResult(interp);
    if (argc < 2) {
        VOsdPoolReset();
        return TCL_OK;
    }
    if (VOhandle object = BStr2Object(argv[1])) {
        if (!BIsSubdrawing(static_cast<intptr_t>(object), 0)) {
            sc_append(interp, "Argument '", argv[1], "' not a subdrawing.");
            return TCL_ERROR;
        }
        VOsdPoolRemove(object);
        return TCL_OK;
    }
    VOsdPoolFnmRemove(bx_from_utf(argv[1]).c_str());
    return TCL_OK;
}

/* ---- Tick labels ------------------------------------------------------------------ */

int LabelStyleCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 2)
        return BTcl_SetBoolResult(interp, VXtdcurrentlabelstyle());
    int value = 0;
    Tcl_ResetResult(interp);
    if (Tcl_GetBoolean(interp, argv[1], &value) != TCL_OK)
        return TCL_ERROR;
    VXtdusenewlabelstyle(value);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int LabelFmtCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc > 1) {
        if (*argv[1])
            VXtdsetlabelformat(bx_from_utf(argv[1]).c_str());
        else
            VXtdsetlabelformat(nullptr);
    }
    const char *format = VXtdgetlabelformat();
    sc_set(interp, bx_to_utf(format ? format : ""));
    return TCL_OK;
}

/* ---- Precompilation ------------------------------------------------------------------ */

/* Compiles a procedure's body to byte code now, through Tcl's internal
 * stubs, so the first call does not pay for it. */
int PrecompileCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Tcl_ResetResult(interp);
    Proc *proc = TclFindProc(reinterpret_cast<Interp *>(interp), argv[1]);
    if (!proc || !proc->bodyPtr || !proc->cmdPtr) {
        sc_append(interp, "Unknown procedure '", argv[1], "'.");
        return TCL_ERROR;
    }
    return TclProcCompileProc(interp, proc, proc->bodyPtr, proc->cmdPtr->nsPtr, "(precompile) body of proc",
                              argv[1]);
}

const CmdSpec bx_std_cmds[] = {
    {"btrace", BTraceCmd, nullptr, 0, 1, 1},
    {"buntrace", BUntraceCmd, nullptr, 0, 0, 1},
    {"version-get", VersionGetCmd, nullptr, 0, 0, 10},
    {"fopenhook", FopenHookCmd, nullptr, 0, 0, 1},
    {"offdrcolor", OffDrColorCmd, nullptr, 0, 0, 1},
    {"colorfmt", ColorFmtCmd, nullptr, 0, 0, 1},
    {"searchpath", PathCmd, reinterpret_cast<ClientData>(0), 0, 0, 0},
    {"strippath", PathCmd, reinterpret_cast<ClientData>(1), 0, 1, 1},
    {"sdpool-reset", SdPoolResetCmd, nullptr, 0, 0, 1},
    {"labelstyle", LabelStyleCmd, nullptr, 0, 0, 1},
    {"labelfmt", LabelFmtCmd, nullptr, 0, 0, 1},
    {"precompile", PrecompileCmd, nullptr, 0, 1, 1},
    BX_VINST_CMD_ROWS
    BX_MF_CMD_ROWS
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

static_assert(sizeof bx_std_cmds / sizeof bx_std_cmds[0] == 36, "35 rows and the end row");

} // namespace

extern "C" int BAddStdCmds(Tcl_Interp *interp)
{
    Tcl_CreateObjCommand(interp, "nop", NopCmd, nullptr, nullptr);
    return BAddCmdTable(interp, bx_std_cmds);
}
