/* The extension's layer over qnkit's data side: data sources ("dps") and
 * their variables ("dp"), checked against qnkit's registry of live records,
 * with the open/read/write/close cycle, creation, cloning, deletion,
 * reordering and element access. The dps/dp commands and the attribute
 * tables call in. */
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_objects.h"
#include "qn_viewapi.h"

namespace {

/* Records are word aligned: a word with either low bit set names none. */
bool dp_aligned(const void *word) { return word && ((uintptr_t)word & 3u) == 0; }

/* " [1]" after the model's name. */
std::string dp_clone_name(const char *name) { return std::string(name ? name : "") + " [1]"; }

} // namespace

extern "C" {

// The null test comes first, so VOobValid is asked only about a real pointer.
int BObjValid(VOhandle object) { return object && VOobValid(object) ? 1 : 0; }

/* The registry answers by address: a forged word is never read. */
int BDpSeqValid(const void *word) { return dp_aligned(word) && TdsLive(word) ? 1 : 0; }

// Null and misaligned words fail before the registry is asked. For example 0x1002 & 3 is 2, so it
// is refused, while 0x1004 & 3 is 0 and goes on to TdsvLive.
int BVarValid(const void *word) { return dp_aligned(word) && TdsvLive(word) ? 1 : 0; }

// Parsing alone proves nothing about the record, so the parsed pointer is returned only if the
// registry knows it.
DATASOURCE *Text2DpSeq(const char *text)
{
    DATASOURCE *ds = BStr2DpSeq(text);
    return BDpSeqValid(ds) ? ds : nullptr;
}

// The validity test must come first, so that a released source never reaches qnkit. Only a return
// of exactly 1 counts as success, here and in the read, write and close calls.
int BDpSeqOpen(DATASOURCE *source) { return BDpSeqValid(source) && TdsOpenData(source) == 1 ? 1 : 0; }

int BDpSeqRead(DATASOURCE *source) { return BDpSeqValid(source) && TdsReadData(source) == 1 ? 1 : 0; }

int BDpSeqWrite(DATASOURCE *source) { return BDpSeqValid(source) && TdsWriteData(source) == 1 ? 1 : 0; }

int BDpSeqClose(DATASOURCE *source) { return BDpSeqValid(source) && TdsCloseData(source) == 1 ? 1 : 0; }

// This and the next two tests compare one state value. A source that is not live answers 0 to all
// three, so a 0 here does not mean closed, and a source at end of data is not open either.
int BDpSeqOpenP(DATASOURCE *source)
{
    return BDpSeqValid(source) && MGdsrcfilestate(source) == M_DS_OPEN ? 1 : 0;
}

int BDpSeqEofP(DATASOURCE *source) { return BDpSeqValid(source) && MGdsrcfilestate(source) == M_DS_EOD ? 1 : 0; }

int BDpSeqCloseP(DATASOURCE *source)
{
    return BDpSeqValid(source) && MGdsrcfilestate(source) == M_DS_CLOSED ? 1 : 0;
}

DATASOURCE *BDpSeqCreate(Vinst *instance, DATASOURCE *before)
{
    if (!VinstValid(instance) || (before && !BDpSeqValid(before)))
        return nullptr;
    DATASOURCE *ds = TdsCreate();
    if (!ds)
        return nullptr;
    // Until this succeeds the new source belongs to no view instance, so on failure it is
    // destroyed here rather than leaked.
    if (!VinstDpSeqAdd(instance, ds, before)) {
        TdsDestroy(ds);
        return nullptr;
    }
    return ds;
}

DATASOURCE *BDpSeqClone(DATASOURCE *source)
{
    if (!BDpSeqValid(source))
        return nullptr;
    DATASOURCELIST *list = TdsGetDataSourceList(source);
    DATASOURCE *clone = TdsClone(source);
    if (!clone)
        return nullptr;
    // A source named temp gets a clone named temp [1], and cloning that one gives temp [1] [1].
    std::string name = dp_clone_name(TdsGetName(source));
    TdsEditAttributes(clone, -1, -1, name.c_str());
    // The first call puts the clone beside the source. Taking the source out and adding it again
    // relative to the clone swaps the pair's order. A source without a list skips this.
    if (list) {
        TdlAddDataSource(list, clone, source);
        TdlDeleteDataSource(list, source);
        TdlAddDataSource(list, source, clone);
    }
    return clone;
}

int BDpSeqDelete(DATASOURCE *source) { return BDpSeqValid(source) && TdsDestroy(source) == 1 ? 1 : 0; }

int BDpSeqReorder(DATASOURCE *source, DATASOURCE *before)
{
    if (!BDpSeqValid(source) || (before && !BDpSeqValid(before)))
        return 0;
    // A move works within one list, so a neighbour from another list is refused before anything
    // changes. A null neighbour skips the test.
    if (before && TdsGetDataSourceList(before) != TdsGetDataSourceList(source))
        return 0;
    return TdsMoveDataSource(source, before) == 1 ? 1 : 0;
}

int BDpSeqForeachVar(DATASOURCE *source, BDpSeqVarFn function, ClientData data)
{
    if (!BDpSeqValid(source) || !function)
        return 0;
    for (DSVAR *v = MGdsrcvds(source); v;) {
        // The next variable is fetched before the callback runs, so the callback may delete the
        // one it is given, but not the one after it.
        DSVAR *next = MGvdsnext(v);
        int r = function(v, data);
        // A nonzero value stops the walk and becomes the return value. A 0 means the walk finished
        // or never began.
        if (r)
            return r;
        v = next;
    }
    return 0;
}

DSVAR *BDpSeqCreateVar(DATASOURCE *source) { return BDpSeqValid(source) ? TdsCreateDsVar(source) : nullptr; }

int BDpReorder(DSVAR *variable, DSVAR *before)
{
    if (!BVarValid(variable) || (before && !BVarValid(before)))
        return 0;
    DATASOURCE *own = TdsvGetDataSource(variable);
    if (before) {
        DATASOURCE *other = TdsvGetDataSource(before);
        // If the neighbour lives in another source, the variable is transferred there first, and
        // own is updated so that the move below runs in the source that now holds both.
        if (other != own) {
            TdsSwitchDsVar(own, other, variable);
            own = other;
        }
    }
    return TdsMoveDsVar(own, variable, before) == 1 ? 1 : 0;
}

int BDpSwitch(DSVAR *variable, DATASOURCE *target)
{
    if (!BVarValid(variable) || !BDpSeqValid(target))
        return 0;
    DATASOURCE *own = TdsvGetDataSource(variable);
    // Already in place counts as success, and the function calls below are left alone.
    if (own == target)
        return 1;
    TdsSwitchDsVar(own, target, variable);
    // A function source needs call records on its variables. For each function type the set
    // describes, a new call is made for the target, attached to the variable and given that
    // description; types without one are skipped.
    if (MGdsrctype(target) == M_DS_FUNCTION) {
        FDS_DESC set = nullptr;
        const char *name = MGdsrcfdsname(target);
        if (name && VIusrfds(name, &set) && set) {
            for (int32_t type = M_DSV_FCN0; type < M_DSV_FCN0 + M_DSV_NFCNS; type++) {
                FcnDesc *desc = MGfdsfcn(set, type, 1);
                if (!desc)
                    continue;
                FCN *call = MCfcncall(target);
                if (!call)
                    continue;
                MPvdsfcncall(variable, type, call);
                MPfcndesc(call, desc);
            }
        }
    }
    return 1;
}

DSVAR *BVarClone(DSVAR *variable)
{
    if (!BVarValid(variable))
        return nullptr;
    DATASOURCE *source = TdsvGetDataSource(variable);
    DSVAR *clone = TdsvClone(variable);
    if (!clone)
        return nullptr;
    std::string name = dp_clone_name(TdsvGetName(variable));
    TdsvEditAttributes(clone, name.c_str(), -1, -1, -1, -1);
    // Same swap as in BDpSeqClone, done with a move: the clone is added beside the original, then
    // the original is moved relative to the clone.
    if (source) {
        TdsAddDsVar(source, clone, variable);
        TdsMoveDsVar(source, variable, clone);
    }
    return clone;
}

int BVarDelete(DSVAR *variable) { return BVarValid(variable) && TdsvDestroy(variable) == 1 ? 1 : 0; }

// Row and column are passed on as given; the commands have already refused negative ones in
// dc_index.
int BVarValueGet(DSVAR *variable, int row, int column, Tcl_DString *dstring)
{
    return BVarValid(variable) && dstring && getDsvValue(variable, row, column, dstring) ? 1 : 0;
}

int BVarValueSet(DSVAR *variable, int row, int column, const char *text)
{
    return BVarValid(variable) && text && setDsvValue(variable, row, column, text) ? 1 : 0;
}

} // extern "C"
