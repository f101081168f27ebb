// View files: the input is read as a view file on a memory stream, as it
// stands and with its magic swapped for the other form's (so every body is
// tried in the binary and the text form); whatever record came back is
// saved again in both forms, which must read back, and then released; a
// copy of every graph of a view is drawn on the way (fuzz_graphstep.h). No
// object made along the way may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_graphstep.h"
#include "fuzz_support.h"
#include "qn_graphobj.h"
#include "qn_datasource.h"
#include "qn_fcncall.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_rule.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qnkit/data/viewfile_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

struct Live {
    int32_t dr = VOdrStatistic(99), dq = VOdqStatistic(99), st = VOstStatistic(99),
            sm = VOsmStatistic(99), pt = VOptStatistic(99), ru = VOruStatistic(99);
    bool operator==(const Live &o) const
    {
        return dr == o.dr && dq == o.dq && st == o.st && sm == o.sm && pt == o.pt && ru == o.ru;
    }
};

void *restore(const uint8_t *data, size_t size)
{
    VOhandle sm = VOsmCreate('r', nullptr, const_cast<uint8_t *>(data), (int32_t)size, nullptr);
    if (!sm)
        return nullptr;
    void *record = MArestore_anytype(sm);
    VOsmClose(sm);
    return record;
}

void release(void *record)
{
    if (!record)
        return;
    switch (MGcheckf(record)) {
    case M_CHK_VIEW:
        TviDestroy(static_cast<VIEW *>(record));
        break;
    case M_CHK_DSL:
        if (MPdsldereference(static_cast<DATASOURCELIST *>(record)) < 0)
            abort();  // nothing outside the list can be bound to it
        break;
    case M_CHK_DSRC: {
        // As a list releases its sources: the calls first, whose arguments
        // bind the source's own variables.
        auto *ds = static_cast<DATASOURCE *>(record);
        if (ds->type == M_DS_FUNCTION)
            MRdsrcfcns(ds);
        if (!MRdsrc(ds))
            abort();
        break;
    }
    case M_CHK_DSVAR: {
        // The calls first: their arguments may name other variables of the chain.
        for (auto *v = static_cast<DSVAR *>(record); v; v = v->next)
            for (int32_t k = M_DSV_FCN0; k < M_DSV_FCN0 + M_DSV_NFCNS; k++)
                MPvdsfcncall(v, k, nullptr);
        for (auto *v = static_cast<DSVAR *>(record); v;) {
            DSVAR *next = v->next;
            v->next = nullptr;
            if (!MRvspc(nullptr, v))
                abort();
            v = next;
        }
        break;
    }
    case M_CHK_GVC:
        VUfree(record);
        break;
    case M_CHK_LOCDAT:
        Mlocdelete(static_cast<LOCDAT *>(record));
        break;
    case M_CHK_FCN:
        MRfcncall(static_cast<FCN *>(record));
        break;
    case M_CHK_ARG: {
        auto *a = static_cast<ARG *>(record);
        Mcleararg(a);
        VUfree(a);
        break;
    }
    default:
        abort();
    }
}

// A copy of every graph of a view read is set up, drawn twice with new
// data, asked every query and released (fuzz_graphstep.h).
void exercise_graphs(void *record)
{
    if (MGcheckf(record) != M_CHK_VIEW)
        return;
    std::vector<QN_DATAGROUP *> groups;
    VOdrTraverse(TviGetDrawing(static_cast<VIEW *>(record)), [](VOhandle ob, intptr_t arg) -> int32_t {
        if (VOdgValid(ob))
            reinterpret_cast<std::vector<QN_DATAGROUP *> *>(arg)->push_back(VOdgGetDgp(ob));
        return 0;
    }, reinterpret_cast<intptr_t>(&groups));
    for (QN_DATAGROUP *dg : groups)
        qnfuzz::exercise_graph(dg);
}

// What the library writes of a record it read must read back.
void save_and_reload(void *record)
{
    int32_t kind = MGcheckf(record);
    if (kind != M_CHK_VIEW && kind != M_CHK_DSL && kind != M_CHK_DSRC && kind != M_CHK_DSVAR)
        return;
    for (int access : {'w', 'W'}) {
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        int32_t ok = MAsave_to_stream(record, w);
        void *block = nullptr;
        int32_t n = 0;
        VOsmCloseBuf(w, &block, &n);
        if (ok) {
            void *again = restore(static_cast<uint8_t *>(block), (size_t)n);
            if (!again || MGcheckf(again) != kind)
                abort();
            release(again);
        }
        VUfree(block);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_ru_install();
        vf::vf_install();
        vo_dg_install();
        qnfuzz::graph_tables();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20))
        return 0;
    Live before;
    std::vector<uint8_t> input(data, data + size);
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            if (size < 4)
                break;
            if (std::memcmp(input.data(), "OBIN", 4) == 0)
                std::memcpy(input.data(), "OEXP", 4);
            else if (std::memcmp(input.data(), "OEXP", 4) == 0)
                std::memcpy(input.data(), "OBIN", 4);
            else
                break;
        }
        void *record = restore(input.data(), input.size());
        if (M_svstversion != 0 || V_read_symbol_table)
            abort();  // a restore leaves the version and the table as it found them
        if (record) {
            exercise_graphs(record);
            save_and_reload(record);
            release(record);
        }
    }
    if (!(Live() == before))
        abort();
    return 0;
}
