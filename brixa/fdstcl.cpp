/* The function data source "FDStcl": its functions run Tcl code given as
 * their text argument, in the interpreter of the view instance holding the
 * data source, at global level, with fdstcldps, fdstcldpsname, fdstcldp and
 * fdstcldpname set; select results become variable values, and the var
 * select binding keeps a variable and a global Tcl variable equal. It is
 * registered at start-up; qnkit calls the functions below. */
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_viewapi.h"

namespace {

constexpr int ft_no_interp = 4;

int32_t ft_is(DATASOURCE *source, void *data) { return source == data; }

/* The view instance kept between open and close, checked at every use:
 * a released instance (or a new one at its address that does not hold
 * the data source) is looked up again, never evaluated through. */
Vinst *ft_instance(DATASOURCE *ds)
{
    auto *v = static_cast<Vinst *>(TdsGetAuxData(ds));
    if (v && VinstValid(v) && TviForEachDataSource(VinstView(v), ft_is, ds))
        return v;
    v = VinstFromDpSeq(ds);
    TdsSetAuxData(ds, v, nullptr);
    return v;
}

/* Null, empty and exactly one blank are not run. */
bool ft_empty(const char *code) { return !code || !*code || strcmp(code, " ") == 0; }

const char *ft_code(int32_t argc, void **argv) { return argc > 1 && argv ? static_cast<const char *>(argv[1]) : nullptr; }

void ft_set_globals(Tcl_Interp *interp, DATASOURCE *ds, DSVAR *v)
{
    Tcl_SetVar(interp, "fdstcldps", BDpSeq2Str(ds), TCL_GLOBAL_ONLY);
    const char *dn = TdsGetName(ds);
    BTcl_SetVarUtf(interp, "fdstcldpsname", dn ? dn : "", TCL_GLOBAL_ONLY);
    if (v) {
        Tcl_SetVar(interp, "fdstcldp", BVar2Str(v), TCL_GLOBAL_ONLY);
        const char *vn = TdsvGetName(v);
        BTcl_SetVarUtf(interp, "fdstcldpname", vn ? vn : "", TCL_GLOBAL_ONLY);
    }
}

/* Evaluates code with the globals set; the result code (4 when there is
 * no interpreter) and, when asked, the string result. */
int fdstclEval(DATASOURCE *ds, DSVAR *v, const char *code, std::string *result)
{
    Vinst *instance = ft_instance(ds);
    Tcl_Interp *interp = instance ? VinstInterp(instance) : nullptr;
    if (!interp)
        return ft_no_interp;
    Tcl_Preserve(interp);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    ft_set_globals(interp, ds, v);
    int code_ = BTcl_GlobalEvalErrPrint(interp, code);
    if (result)
        *result = Tcl_GetStringResult(interp);
    Tcl_RestoreInterpState(interp, state);
    Tcl_Release(interp);
    return code_;
}

int fdstclReadWrite(DATASOURCE *source, DSVAR *, int32_t argc, void **argv, intptr_t)
{
    const char *code = ft_code(argc, argv);
    if (ft_empty(code) || !BDpSeqValid(source))
        return 1;
    fdstclEval(source, nullptr, code, nullptr);
    return 1;
}

int fdstclOpen(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t cd)
{
    if (!BDpSeqValid(source))
        return 1;
    if (!TdsGetAuxData(source))
        TdsSetAuxData(source, VinstFromDpSeq(source), nullptr);
    return fdstclReadWrite(source, variable, argc, argv, cd);
}

int fdstclClose(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t cd)
{
    if (!BDpSeqValid(source))
        return 1;
    fdstclReadWrite(source, variable, argc, argv, cd);
    TdsSetAuxData(source, nullptr, nullptr);
    return 1;
}

int fdstclSelect(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    const char *code = ft_code(argc, argv);
    if (ft_empty(code) || !BDpSeqValid(source) || !BVarValid(variable))
        return 1;
    std::string result;
    if (fdstclEval(source, variable, code, &result) != TCL_OK)
        return 1;
    if (TdsvGetType(variable) == V_T_TYPE) {
        std::string latin1 = bx_from_utf(result.c_str());
        const char *word = latin1.c_str();
        TdsvSetTypedValue(variable, V_T_TYPE, &word, 0, 0);
        return 1;
    }
    if (result.empty())
        return 1;
    double value = 0.0;
    if (!bx_scan_double(result.c_str(), &value, nullptr))
        value = 0.0;
    TdsvSetValue(variable, value, 0, 0);
    return 1;
}

/* The var select binding's memory of the variable after the last exchange. */
struct FtShadow {
    unsigned char *buffer;
    int32_t size;
    int valid;
    int32_t type;
};

void ft_release_shadow(void *data)
{
    auto *s = static_cast<FtShadow *>(data);
    if (!s)
        return;
    Tcl_Free(reinterpret_cast<char *>(s->buffer));
    Tcl_Free(reinterpret_cast<char *>(s));
}

void ft_reset_shadow(FtShadow *s, int32_t size, int32_t type)
{
    Tcl_Free(reinterpret_cast<char *>(s->buffer));
    s->buffer = reinterpret_cast<unsigned char *>(Tcl_Alloc((unsigned)size));
    memset(s->buffer, 0, (size_t)size);
    s->size = size;
    s->type = type;
    s->valid = 0;
}

/* The text of element (0, 0) as getDsvValue gives it. */
std::string ft_element_text(DSVAR *v)
{
    Tcl_DString d;
    Tcl_DStringInit(&d);
    getDsvValue(v, 0, 0, &d);
    std::string text(Tcl_DStringValue(&d), (size_t)Tcl_DStringLength(&d));
    Tcl_DStringFree(&d);
    return text;
}

int fdstclVarSelect(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    if (!BDpSeqValid(source) || !BVarValid(variable))
        return 1;
    const char *arg = ft_code(argc, argv);
    std::string name = arg && *arg ? std::string(arg) : bx_to_utf(TdsvGetName(variable));
    Vinst *instance = VinstFromDpSeq(source);
    Tcl_Interp *interp = instance ? VinstInterp(instance) : nullptr;
    if (!interp)
        return 1;
    int32_t rows = 0, columns = 0;
    int32_t size = TdsvGetSize(variable, &rows, &columns);
    if (rows < 1)
        rows = 1;
    if (columns < 1)
        columns = 1;
    if (size <= 0 || size / (rows * columns) == 0)
        return 1;
    int32_t type = TdsvGetType(variable);
    auto *shadow = static_cast<FtShadow *>(TdsvGetAuxData(variable));
    if (!shadow) {
        shadow = reinterpret_cast<FtShadow *>(Tcl_Alloc(sizeof(FtShadow)));
        memset(shadow, 0, sizeof *shadow);
        ft_reset_shadow(shadow, size, type);
        TdsvSetAuxData(variable, shadow, ft_release_shadow);
    } else if (shadow->type != type || shadow->size != size) {
        ft_reset_shadow(shadow, size, type);
    }
    auto *buffer = static_cast<unsigned char *>(TdsvGetBuffer(variable));
    if (!buffer)
        return 1;
    const char *tclValue = Tcl_GetVar(interp, name.c_str(), TCL_GLOBAL_ONLY);
    if (shadow->valid && memcmp(buffer, shadow->buffer, (size_t)shadow->size) != 0) {
        memcpy(shadow->buffer, buffer, (size_t)shadow->size);
        Tcl_SetVar(interp, name.c_str(), ft_element_text(variable).c_str(), TCL_GLOBAL_ONLY);
        return 1;
    }
    shadow->valid = 1;
    if (tclValue) {
        std::string text = tclValue;
        setDsvValue(variable, 0, 0, text.c_str());
        buffer = static_cast<unsigned char *>(TdsvGetBuffer(variable));
    } else {
        Tcl_SetVar(interp, name.c_str(), ft_element_text(variable).c_str(), TCL_GLOBAL_ONLY);
    }
    if (buffer)
        memcpy(shadow->buffer, buffer, (size_t)shadow->size);
    return 1;
}

FcnDesc ft_desc(uint32_t type, int (*fn)(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t), const char *name,
                const char *param)
{
    FcnDesc d;
    memset(&d, 0, sizeof d);
    d.type = type;
    d.function = reinterpret_cast<void *>(fn);
    d.name = name;
    d.callStyle = 1;
    d.params[0].name = param;
    d.params[0].type = M_PARAM_TEXT;
    d.params[0].tdefault = "";
    return d;
}

} // namespace

FDS_DESC FDStcl(intptr_t clientData)
{
    (void)clientData;
    static FcnDesc descs[7] = {
        ft_desc(V_FDS_INIT, fdstclOpen, "TCL open function", "Tcl code"),
        ft_desc(V_FDS_TERM, fdstclClose, "TCL close function", "Tcl code"),
        ft_desc(V_FDS_READ, fdstclReadWrite, "TCL read function", "Tcl code"),
        ft_desc(V_FDS_WRITE, fdstclReadWrite, "TCL write function", "Tcl code"),
        ft_desc(V_FDS_SELECT, fdstclVarSelect, "TCL var select function", "Variable Name"),
        ft_desc(V_FDS_SELECT, fdstclSelect, "TCL select function", "Tcl code"),
        ft_desc(V_FDS_WRITE_SELECT, fdstclSelect, "TCL write select function", "Tcl code"),
    };
    static FcnDesc *table[8] = {&descs[0], &descs[1], &descs[2], &descs[3], &descs[4], &descs[5], &descs[6], nullptr};
    return table;
}
