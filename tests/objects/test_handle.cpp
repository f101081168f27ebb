/* The object-type interface as the library starts with it: every filled
 * entry of every operation table is the exported function of the type's
 * family (callers compare entries with those functions and call them), and
 * every other entry is empty. */
#include <gtest/gtest.h>
#include <cstdint>
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_objects.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "qn_viewport.h"

namespace {

using Fn = const void *;

template <class F> Fn fn(F f) { return reinterpret_cast<Fn>(f); }

/* A filled entry of another form than the family's exported function (an
 * adapter inside the library): only its presence is checked. */
const Fn kAdapter = reinterpret_cast<Fn>(uintptr_t{1});

const char *const kSlotNames[VO_OPERATIONS] = {"dereference", "destroy", "reference",
    "refcount", "clone", "valid", "retrieve", "save", "test", "AtGet", "AtSet", "PtGet",
    "PtSet", "Box", "XfBox", "XformBox", "intersect", "eval", "GetSlotTable", "SetSlotTable",
    "DspEnv"};

struct Tables {
    Fn entry[VO_OPERATIONS][VO_TABLE_SIZE];
};

template <class Op> void copy_column(Fn *out, Op *const table)
{
    for (int t = 0; t < VO_TABLE_SIZE; t++)
        out[t] = fn(table[t]);
}

/* The tables in slot order, taken before any test installs a row of its own
 * (the library's tables are filled statically, before this runs). */
Tables take_tables()
{
    Tables s{};
    copy_column(s.entry[0], VO__dereference);
    copy_column(s.entry[1], VO__destroy);
    copy_column(s.entry[2], VO__reference);
    copy_column(s.entry[3], VO__refcount);
    copy_column(s.entry[4], VO__clone);
    copy_column(s.entry[5], VO__valid);
    copy_column(s.entry[6], VO__retrieve);
    copy_column(s.entry[7], VO__save);
    copy_column(s.entry[8], VO__test);
    copy_column(s.entry[9], VO__AtGet);
    copy_column(s.entry[10], VO__AtSet);
    copy_column(s.entry[11], VO__PtGet);
    copy_column(s.entry[12], VO__PtSet);
    copy_column(s.entry[13], VO__Box);
    copy_column(s.entry[14], VO__XfBox);
    copy_column(s.entry[15], VO__XformBox);
    copy_column(s.entry[16], VO__intersect);
    copy_column(s.entry[17], VO__eval);
    copy_column(s.entry[18], VO__GetSlotTable);
    copy_column(s.entry[19], VO__SetSlotTable);
    copy_column(s.entry[20], VO__DspEnv);
    return s;
}

const Tables at_start = take_tables();

struct Row {
    int type;
    Fn slot[VO_OPERATIONS];
};

const Fn no = nullptr;

/* The rows the object core fills, in slot order. */
const Row kRows[] = {
    {VO_INDEX_COLOR, {fn(VOcoDereference), no, fn(VOcoReference), fn(VOcoRefCount),
        fn(VOcoClone), fn(VOcoValid), fn(VOcoRetrieve), fn(VOcoSave)}},
    {VO_RGB_COLOR, {fn(VOcoDereference), no, fn(VOcoReference), fn(VOcoRefCount),
        fn(VOcoClone), fn(VOcoValid), fn(VOcoRetrieve), fn(VOcoSave)}},
    {VO_COLOR_REF, {fn(VOcoDereference), no, fn(VOcoReference), fn(VOcoRefCount),
        fn(VOcoClone), fn(VOcoValid), fn(VOcoRetrieve), fn(VOcoSave)}},
    {VO_DEQUE, {fn(VOdqDereference), fn(VOdqDestroy), fn(VOdqReference), fn(VOdqRefCount),
        fn(VOdqClone), fn(VOdqValid), fn(VOdqRetrieve), fn(VOdqSave), fn(VOdqTraverse), no,
        no, no, no, no, no, no, no, fn(VOdqEval)}},
    {VO_DRAWING, {fn(VOdrDereference), no, fn(VOdrReference), fn(VOdrRefCount),
        fn(VOdrClone), fn(VOdrValid), fn(VOdrRetrieve), fn(VOdrSave), fn(VOdrTraverse), no,
        no, no, no, fn(VOdrBox), fn(VOdrXfBox), fn(VOdrXformBox), fn(VOdrIntersect),
        fn(VOdrEval), fn(VOdrGetSlotTable), fn(VOdrSetSlotTable), fn(VOdrDspEnv)}},
    {VO_HEAP_POOL, {no, kAdapter}},
    {VO_SCREEN, {no, fn(VOscDestroy), no, no, no, fn(VOscValid)}},
    {VO_STREAM, {no, kAdapter, no, no, no, fn(VOsmValid)}},
    {VO_VIEWPORT, {no, fn(VOvpDestroy), no, no, no, fn(VOvpValid)}},
    {VO_TRANSFORM, {fn(VOxfDereference), no, fn(VOxfReference), fn(VOxfRefCount), no,
        fn(VOxfValid), fn(VOxfRetrieve), fn(VOxfSave)}},
    {VO_SLOTKEY, {fn(VOskDereference), no, fn(VOskReference), fn(VOskRefCount),
        fn(VOskClone), fn(VOskValid), fn(VOskRetrieve), fn(VOskSave)}},
    {VO_SLOTTABLE, {fn(VOstDereference), no, fn(VOstReference), fn(VOstRefCount),
        fn(VOstClone), fn(VOstValid), fn(VOstRetrieve), fn(VOstSave)}},
};

TEST(Handle, EveryTableEntryIsTheFamilysExportedFunction)
{
    for (int type = 0; type < VO_TABLE_SIZE; type++) {
        const Row *row = nullptr;
        for (const Row &r : kRows)
            if (r.type == type)
                row = &r;
        for (int slot = 0; slot < VO_OPERATIONS; slot++) {
            Fn expected = row ? row->slot[slot] : nullptr;
            Fn actual = at_start.entry[slot][type];
            if (expected == kAdapter)
                EXPECT_NE(actual, nullptr) << "type " << type << " " << kSlotNames[slot];
            else
                EXPECT_EQ(actual, expected) << "type " << type << " " << kSlotNames[slot];
        }
    }
    /* The comparison callers make. */
    EXPECT_TRUE(VO__eval[VO_DEQUE] == (VOevalOp)VOdqEval);
}

} // namespace
