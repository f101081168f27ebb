/* The object-type interface: the 21 operation tables indexed by type code,
 * filled here for the types of the object core and the object stream, and
 * the two calls through which an application installs or clears a row.
 * Other subsystems fill their own rows when they start. */
#include "objects_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "qn_viewport.h"

namespace {

/* Every entry below is the exported function of the type's family, except
 * these two destroy adapters, whose exported functions have another form:
 * the record pool's takes a pool pointer, the stream's close has a result. */
void hp_destroy(VOhandle pool)
{
    // The handle's integer value is the pool's address, so converting it back through uintptr_t
    // recovers the pointer.
    VOhpDestroy(reinterpret_cast<VOheapPool *>((uintptr_t)pool));
}

void sm_destroy(VOhandle sm)
{
    // The close result is dropped because a destroy entry returns nothing. A caller that must know
    // whether the close succeeded has to call VOsmClose itself.
    VOsmClose(sm);
}

// Shared by the three colour types. Initialisers here are positional, so the nulls count: each row
// needs its functions at the exact place VOrow declares them, and adding or moving a VOrow member
// means revisiting every row below. A null destroy beside a set dereference means the type is
// given up by dropping references, not by a destroy call.
constexpr VOrow colour_row = {VOcoDereference, nullptr, VOcoReference, VOcoRefCount,
    VOcoClone, VOcoValid, VOcoRetrieve, VOcoSave, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Being constexpr, this lets the tables below be filled as constants before any constructor of a
// static object runs, so a row installed during start-up is not overwritten by these initial
// values.
constexpr VOrow builtin_row(int type)
{
    switch (type) {
    case VO_INDEX_COLOR:
    case VO_RGB_COLOR:
    case VO_COLOR_REF:
        return colour_row;
    // A deque has both a dereference and a destroy entry. VOdqTraverse sits in the ninth place,
    // which is the test slot, and VOdqEval in the eighteenth, eval.
    case VO_DEQUE:
        return VOrow{VOdqDereference, VOdqDestroy, VOdqReference, VOdqRefCount, VOdqClone,
            VOdqValid, VOdqRetrieve, VOdqSave, VOdqTraverse, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, VOdqEval, nullptr, nullptr, nullptr};
    // Only destroy is filled, so generic code finds no valid entry to check a pool with and no
    // reference count to change.
    case VO_HEAP_POOL:
        return VOrow{nullptr, hp_destroy, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr};
    case VO_STREAM:
        return VOrow{nullptr, sm_destroy, nullptr, nullptr, nullptr, VOsmValid, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr};
    // The fifth place is null: unlike colours, slot keys and slot tables, a transform has no clone
    // entry.
    case VO_TRANSFORM:
        return VOrow{VOxfDereference, nullptr, VOxfReference, VOxfRefCount, nullptr,
            VOxfValid, VOxfRetrieve, VOxfSave, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    case VO_SLOTKEY:
        return VOrow{VOskDereference, nullptr, VOskReference, VOskRefCount, VOskClone,
            VOskValid, VOskRetrieve, VOskSave, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    case VO_SLOTTABLE:
        return VOrow{VOstDereference, nullptr, VOstReference, VOstRefCount, VOstClone,
            VOstValid, VOstRetrieve, VOstSave, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The fullest built-in row. Only the four At/Pt accessors and destroy are null. The slot table
    // getter comes before the setter here, the reverse of the array VOfcntbleSet takes.
    case VO_DRAWING:
        return VOrow{VOdrDereference, nullptr, VOdrReference, VOdrRefCount, VOdrClone,
            VOdrValid, VOdrRetrieve, VOdrSave, VOdrTraverse, nullptr, nullptr, nullptr,
            nullptr, VOdrBox, VOdrXfBox, VOdrXformBox, VOdrIntersect, VOdrEval,
            VOdrGetSlotTable, VOdrSetSlotTable, VOdrDspEnv};
    case VO_SCREEN:
        /* destroy closes the screen the handle names, not the current one */
        return VOrow{nullptr, VOscDestroy, nullptr, nullptr, nullptr, VOscValid, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr};
    case VO_VIEWPORT:
        return VOrow{nullptr, VOvpDestroy, nullptr, nullptr, nullptr, VOvpValid, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr};
    // Code 0 and the codes other subsystems fill get a row of nulls, which reads as "not
    // supported" for each operation.
    default:
        return VOrow{};
    }
}

} // namespace

// Builds the whole row for code i and keeps one member, so s must be a VOrow member name:
// VO_E(eval, VO_DRAWING) is VOdrEval.
#define VO_E(s, i) builtin_row(i).s
// Turns the rows into one column: an entry's position is its type code, so the list must run from
// 0 without gaps. A code above 43 would need a further entry here.
#define VO_COLUMN(s)                                                                   \
    {                                                                                  \
        VO_E(s, 0), VO_E(s, 1), VO_E(s, 2), VO_E(s, 3), VO_E(s, 4), VO_E(s, 5),        \
        VO_E(s, 6), VO_E(s, 7), VO_E(s, 8), VO_E(s, 9), VO_E(s, 10), VO_E(s, 11),      \
        VO_E(s, 12), VO_E(s, 13), VO_E(s, 14), VO_E(s, 15), VO_E(s, 16), VO_E(s, 17),  \
        VO_E(s, 18), VO_E(s, 19), VO_E(s, 20), VO_E(s, 21), VO_E(s, 22), VO_E(s, 23),  \
        VO_E(s, 24), VO_E(s, 25), VO_E(s, 26), VO_E(s, 27), VO_E(s, 28), VO_E(s, 29),  \
        VO_E(s, 30), VO_E(s, 31), VO_E(s, 32), VO_E(s, 33), VO_E(s, 34), VO_E(s, 35),  \
        VO_E(s, 36), VO_E(s, 37), VO_E(s, 38), VO_E(s, 39), VO_E(s, 40), VO_E(s, 41),  \
        VO_E(s, 42), VO_E(s, 43)                                                       \
    }

QN_BEGIN_DECLS
VOdereferenceOp VO__dereference[VO_TABLE_SIZE] = VO_COLUMN(dereference);
VOdestroyOp VO__destroy[VO_TABLE_SIZE] = VO_COLUMN(destroy);
VOreferenceOp VO__reference[VO_TABLE_SIZE] = VO_COLUMN(reference);
VOrefcountOp VO__refcount[VO_TABLE_SIZE] = VO_COLUMN(refcount);
VOcloneOp VO__clone[VO_TABLE_SIZE] = VO_COLUMN(clone);
VOvalidOp VO__valid[VO_TABLE_SIZE] = VO_COLUMN(valid);
VOretrieveOp VO__retrieve[VO_TABLE_SIZE] = VO_COLUMN(retrieve);
VOsaveOp VO__save[VO_TABLE_SIZE] = VO_COLUMN(save);
// Of the built-in types only deques and drawings have an entry here, and both are their traverse
// functions.
VOtestOp VO__test[VO_TABLE_SIZE] = VO_COLUMN(test);
// No built-in row sets AtGet, AtSet, PtGet or PtSet, so these four tables start out entirely null.
VOAtGetOp VO__AtGet[VO_TABLE_SIZE] = VO_COLUMN(AtGet);
VOAtSetOp VO__AtSet[VO_TABLE_SIZE] = VO_COLUMN(AtSet);
VOPtGetOp VO__PtGet[VO_TABLE_SIZE] = VO_COLUMN(PtGet);
VOPtSetOp VO__PtSet[VO_TABLE_SIZE] = VO_COLUMN(PtSet);
VOBoxOp VO__Box[VO_TABLE_SIZE] = VO_COLUMN(Box);
VOXfBoxOp VO__XfBox[VO_TABLE_SIZE] = VO_COLUMN(XfBox);
VOXformBoxOp VO__XformBox[VO_TABLE_SIZE] = VO_COLUMN(XformBox);
VOintersectOp VO__intersect[VO_TABLE_SIZE] = VO_COLUMN(intersect);
VOevalOp VO__eval[VO_TABLE_SIZE] = VO_COLUMN(eval);
VOGetSlotTableOp VO__GetSlotTable[VO_TABLE_SIZE] = VO_COLUMN(GetSlotTable);
VOSetSlotTableOp VO__SetSlotTable[VO_TABLE_SIZE] = VO_COLUMN(SetSlotTable);
VODspEnvOp VO__DspEnv[VO_TABLE_SIZE] = VO_COLUMN(DspEnv);

// Starts empty. The dynamics entries dyGet, dyEvaluating and dyEval are filled later by the
// runtime.
VOservices VO_services = {};

QN_END_DECLS

void vo_install_row(int type, const VOrow &row)
{
    // Code 0 is refused as well, because vo_type gives 0 for null handles and unknown types. The
    // refusal is silent.
    if (type < 1 || type > VO_MAX_TYPE)
        return;
    // The row is replaced, not merged: a row with only eval set clears the other twenty operations
    // of the type.
    VO__dereference[type] = row.dereference;
    VO__destroy[type] = row.destroy;
    VO__reference[type] = row.reference;
    VO__refcount[type] = row.refcount;
    VO__clone[type] = row.clone;
    VO__valid[type] = row.valid;
    VO__retrieve[type] = row.retrieve;
    VO__save[type] = row.save;
    VO__test[type] = row.test;
    VO__AtGet[type] = row.AtGet;
    VO__AtSet[type] = row.AtSet;
    VO__PtGet[type] = row.PtGet;
    VO__PtSet[type] = row.PtSet;
    VO__Box[type] = row.Box;
    VO__XfBox[type] = row.XfBox;
    VO__XformBox[type] = row.XformBox;
    VO__intersect[type] = row.intersect;
    VO__eval[type] = row.eval;
    VO__GetSlotTable[type] = row.GetSlotTable;
    VO__SetSlotTable[type] = row.SetSlotTable;
    VO__DspEnv[type] = row.DspEnv;
    // GetSlotTable may have changed, so answers VOobGetSlot kept under the old serial must stop
    // matching.
    vo_slot_changed();
}

QN_BEGIN_DECLS

/* Installs a row from fns, whose positions 10/11, 12/13 and 19/20 (from 1)
 * hold the setter before the getter. A code outside 0..43 would write past
 * the tables, so it is refused. */
int32_t VOfcntbleSet(int32_t type, const VOgenericFn *fns)
{
    // Unlike vo_install_row, this accepts code 0 and reports a refusal.
    if (type < 0 || type > VO_MAX_TYPE || !fns)
        return -1;
    // All 21 elements of fns are read, so a shorter array is not allowed; unsupported operations
    // are passed as null. The casts check nothing: each function must really have its slot's type,
    // since calling it through another type is undefined.
    VO__dereference[type] = reinterpret_cast<VOdereferenceOp>(fns[0]);
    VO__destroy[type] = reinterpret_cast<VOdestroyOp>(fns[1]);
    VO__reference[type] = reinterpret_cast<VOreferenceOp>(fns[2]);
    VO__refcount[type] = reinterpret_cast<VOrefcountOp>(fns[3]);
    VO__clone[type] = reinterpret_cast<VOcloneOp>(fns[4]);
    VO__valid[type] = reinterpret_cast<VOvalidOp>(fns[5]);
    VO__retrieve[type] = reinterpret_cast<VOretrieveOp>(fns[6]);
    VO__save[type] = reinterpret_cast<VOsaveOp>(fns[7]);
    VO__test[type] = reinterpret_cast<VOtestOp>(fns[8]);
    // The setter comes first in fns: fns[9] goes to AtSet and fns[10] to AtGet, although VOrow has
    // AtGet tenth. Copying fns straight into a VOrow would swap the three pairs.
    VO__AtSet[type] = reinterpret_cast<VOAtSetOp>(fns[9]);
    VO__AtGet[type] = reinterpret_cast<VOAtGetOp>(fns[10]);
    VO__PtSet[type] = reinterpret_cast<VOPtSetOp>(fns[11]);
    VO__PtGet[type] = reinterpret_cast<VOPtGetOp>(fns[12]);
    VO__Box[type] = reinterpret_cast<VOBoxOp>(fns[13]);
    VO__XfBox[type] = reinterpret_cast<VOXfBoxOp>(fns[14]);
    VO__XformBox[type] = reinterpret_cast<VOXformBoxOp>(fns[15]);
    VO__intersect[type] = reinterpret_cast<VOintersectOp>(fns[16]);
    VO__eval[type] = reinterpret_cast<VOevalOp>(fns[17]);
    VO__SetSlotTable[type] = reinterpret_cast<VOSetSlotTableOp>(fns[18]);
    VO__GetSlotTable[type] = reinterpret_cast<VOGetSlotTableOp>(fns[19]);
    VO__DspEnv[type] = reinterpret_cast<VODspEnvOp>(fns[20]);
    vo_slot_changed();
    // Success for code 0 returns 0, so callers must test for -1 rather than for zero.
    return type;
}

int32_t VOfcntblClear(int32_t type)
{
    if (type < 0 || type > VO_MAX_TYPE)
        return -1;
    // Value-initialised to nulls; it must cover indices 0 to 20, which VOfcntbleSet reads.
    const VOgenericFn none[VO_OPERATIONS] = {};
    // Clearing does not bring back a built-in row: after clearing VO_DRAWING, drawings have no
    // operations until a row is installed again. The slot serial is bumped inside this call.
    return VOfcntbleSet(type, none);
}
QN_END_DECLS
