/* The reach of a safe interpreter: it sees only the view instances it made
 * itself and the data sources that belong to them, so a script running
 * without trust cannot read or change another interpreter's displays. It
 * gets no command that reads or writes files or changes where the library
 * finds them, and its data sources run no code but the memory and Tcl
 * behaviours. */
#include <string.h>

#include "brixa_internal.h"
#include "qn_datarec.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"

namespace {

/* The rows a safe interpreter does not get. */
constexpr const char *sf_refused[] = {
    "v-load",   "v-import",    "v-store",    "mf-valid",   "mf-open",   "mf-close",  "mf-vinst",
    "mf-name",  "mf-drawnext", "searchpath", "strippath",  "fopenhook", "precompile", "pm-save",
};

bool sf_in(FDS_DESC table, const FcnDesc *desc)
{
    for (FcnDesc **d = table; d && *d; d++)
        if (*d == desc)
            return true;
    return false;
}

/* A bound function may run: unbound, or bound to a function of an allowed
 * behaviour and calling that function (a call found by name in the
 * function tables is refused). */
bool sf_call_allowed(FCN *call)
{
    if (!call || (!call->function && (!call->name || !*call->name)))
        return true;
    const FcnDesc *desc = MGfcndesc(call);
    if (!desc || call->function != desc->function)
        return false;
    return sf_in(FDSmem(0), desc) || sf_in(FDStcl(0), desc) || BxTclBehaviorDesc(desc);
}

int32_t sf_var_allowed(DSVAR *v, void *data)
{
    for (int32_t t = M_DSV_FCN0; t < M_DSV_FCN0 + M_DSV_NFCNS; t++)
        if (!sf_call_allowed(MGvdsfcncall(v, t))) {
            *static_cast<bool *>(data) = false;
            return 1;
        }
    return 0;
}

} // namespace

extern "C" {

int BxVinstReachable(Tcl_Interp *interp, Vinst *instance)
{
    if (!VinstValid(instance))
        return 0;
    if (!interp || !Tcl_IsSafe(interp))
        return 1;
    return VinstInterp(instance) == interp ? 1 : 0;
}

int BxDpsReachable(Tcl_Interp *interp, DATASOURCE *source)
{
    if (!source)
        return 0;
    if (!interp || !Tcl_IsSafe(interp))
        return 1;
    Vinst *owner = VinstFromDpSeq(source);
    return owner && VinstInterp(owner) == interp ? 1 : 0;
}

int BxSafeCommand(const char *name)
{
    if (!name)
        return 0;
    for (const char *refused : sf_refused)
        if (strcmp(name, refused) == 0)
            return 0;
    return 1;
}

int BxDpsSafeToRun(DATASOURCE *source)
{
    if (!BDpSeqValid(source))
        return 0;
    int32_t type = 0, format = 0;
    char *name = nullptr;
    if (!TdsGetAttributes(source, &type, &format, &name))
        return 0;
    if (type == M_DS_CONSTANT || type == M_DS_MEMORY)
        return 1;
    if (type != M_DS_FUNCTION)
        return 0;
    for (int32_t t = 0; t < M_DS_NFCNS; t++)
        if (!sf_call_allowed(MGdsrcfcncall(source, t)))
            return 0;
    bool allowed = true;
    TdsForEachVar(source, sf_var_allowed, &allowed);
    return allowed ? 1 : 0;
}

}

extern "C" int BxVinstDataSafe(Vinst *instance)
{
    if (!VinstValid(instance))
        return 0;
    Tcl_Interp *owner = VinstInterp(instance);
    if (!owner || !Tcl_IsSafe(owner))
        return 1;
    DATASOURCE **items = nullptr;
    int count = VinstDpSeq(instance, &items, 1);
    int safe = 1;
    for (int i = 0; i < count && safe; i++)
        safe = BxDpsSafeToRun(items[i]);
    if (items)
        Tcl_Free(reinterpret_cast<char *>(items));
    return safe;
}
