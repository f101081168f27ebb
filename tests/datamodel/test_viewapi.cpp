// Tests of the public view functions: creation, checks, holders, the
// drawing and data side, the data passes into dynamic sub-drawings, the
// dynamics list and its cache, and views saved and loaded again through
// files, memory blocks and caller streams in both forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_dynamic.h"
#include "qn_viewfile.h"
#include "datamodel/reports_fixture.h"

namespace {

using ViReports = dmtest::Reports;

// ---- Stand-in objects for the types not built here: a sub-drawing (21)
// showing a view with a dynamic mode, a threshold table (23), a
// variable-descriptor object (24) and an always-dynamic type (35). Each is
// installed only while its code is free.
struct FakeOb {
    // A handle is the address of this block, so the type, flags and reference count set in
    // fake_create and changed by the fake functions are all read through this header.
    VOheader h;
    VIEW *view;
    int32_t flag;
};

VOheapPool *fake_pool()
{
    static VOheapPool *pool = VOhpCreate(sizeof(FakeOb), 64);
    return pool;
}

// The handle is taken as an address without a check, so this may be used only on handles that came
// from fake_create; a real object's handle would be misread as a FakeOb.
FakeOb *fake(VOhandle ob)
{
    return reinterpret_cast<FakeOb *>((uintptr_t)ob);
}

VOhandle fake_create(int32_t type, VIEW *view = nullptr, int32_t flag = 0)
{
    // Value initialisation leaves the reference count at 0, as for an object nobody holds yet; the
    // first fake_reference makes it 1.
    FakeOb f{};
    f.h.type = (uint8_t)type;
    f.h.flags = VO_FLAG_CURRENT;
    f.view = view;
    f.flag = flag;
    return (VOhandle)(uintptr_t)VOhpAdd(fake_pool(), &f);
}

void fake_dereference(VOhandle ob)
{
    // The test is for less than 1 and not for exactly 0, so an object that was never referenced is
    // freed too: its count goes from 0 to -1, while a held one goes from 1 to 0.
    if (--fake(ob)->h.refCount < 1)
        VOhpDelete(fake_pool(), fake(ob));
}
VOhandle fake_reference(VOhandle ob)
{
    fake(ob)->h.refCount++;
    return ob;
}
int32_t fake_refcount(VOhandle ob) { return fake(ob)->h.refCount; }
int32_t fake_valid(VOhandle) { return 1; }

// Sub-drawings are not in this list, since the tests build real ones through VOsdCreate.
constexpr int32_t kFakeTypes[] = {VO_THRESHOLD, VO_VARDESC, 35};

class ViewApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        VOgenericFn fns[VO_OPERATIONS] = {};
        fns[0] = reinterpret_cast<VOgenericFn>(&fake_dereference);
        fns[2] = reinterpret_cast<VOgenericFn>(&fake_reference);
        fns[3] = reinterpret_cast<VOgenericFn>(&fake_refcount);
        fns[5] = reinterpret_cast<VOgenericFn>(&fake_valid);
        // A non-null entry in VO__valid means the type already has its functions. Such a type is
        // left alone and not recorded, so TearDown clears only what was installed here.
        for (int32_t t : kFakeTypes)
            if (!VO__valid[t]) {
                VOfcntbleSet(t, fns);
                installed_.push_back(t);
            }
        // The setting is process-wide, so its old value is kept and the test starts with it unset;
        // only the old colour dynamics test turns it on.
        saved_pre80_ = VUconfigOut[38];
        VUconfigOut[38] = nullptr;
        // The view file's and the rules' seams (another test may have
        // emptied them).
        saved_dm_ = DM_hooks;
        // The installs come after the copy into saved_dm_, so that TearDown brings back the hooks
        // as they were before this fixture touched them.
        vf::vf_install();
        vo_ru_install();
    }
    void TearDown() override
    {
        // Everything global goes back to the state SetUp found. Restoring slot 38 also drops a
        // pointer to a test's local variable when that test stopped halfway.
        DM_hooks = saved_dm_;
        VUconfigOut[38] = saved_pre80_;
        for (int32_t t : installed_)
            VOfcntblClear(t);
    }
    bool fakes(int32_t type) const
    {
        for (int32_t t : installed_)
            if (t == type)
                return true;
        return false;
    }
    std::vector<int32_t> installed_;
    void *saved_pre80_ = nullptr;
    DMhooks saved_dm_{};
    // Collects the reported messages of one test; tests empty its texts before a call whose
    // report, or silence, they want to check on its own.
    ViReports reports;
};

// Always 5 wide and 5 high, with its lower left corner at (x, 0): rect(10) reaches from (10, 0) to
// (15, 5). Different x values let a comparison of extents tell the objects apart.
VOhandle rect(double x = 0)
{
    return VOreCreate(VOptCreate('w', x, 0, 0), VOptCreate('w', x + 5, 5, 0), nullptr);
}

// Gives the object a dynamic object in its "V_Dyn_Key" slot.
void make_dynamic(VOhandle ob)
{
    VOobDySet(ob, VOdyCreate());
}

/* A view holding one rectangle, with dynamics when asked. */
VIEW *shown_view(bool dynamic)
{
    VIEW *view = TviCreate();
    VOhandle re = rect(5);
    if (dynamic)
        make_dynamic(re);
    VOdrObAdd(TviGetDrawing(view), re);
    return view;
}

/* A sub-drawing at the origin showing the view (which it owns). */
VOhandle subdrawing(VIEW *view)
{
    return VOsdCreate(nullptr, reinterpret_cast<intptr_t>(view), VOptCreate('w', 0, 0, 0), 1.0,
                      nullptr);
}

// Deque positions count from 1, so the loop runs from 1 up to and including the size; the vector
// that comes out counts from 0 as usual.
std::vector<VOhandle> entries(VOhandle dq)
{
    std::vector<VOhandle> out;
    for (int32_t i = 1; i <= VOdqSize(dq); i++)
        out.push_back((VOhandle)VOdqGetEntry(dq, i));
    return out;
}

std::vector<VOhandle> objects(VIEW *view)
{
    return entries(VOdrGetObjectDeque(TviGetDrawing(view)));
}

// Adds a source to the end of the view's list, with one variable per name in the given order. For
// {"z", "y"} the source's first variable is z, which the tests rely on when they compare with
// s->vars. Each variable starts with format "8" and value 0.0.
DATASOURCE *source(VIEW *view, const char *name, int32_t type, std::vector<const char *> vars)
{
    DATASOURCE *s = MCdsrcTyped(view, type);
    MPdsrcname(s, name);
    for (const char *v : vars)
        MPvdsname(MCvspc(s, "8", 0.0), v);
    return s;
}

// ---- Creation, checks, holders -----------------------------------------------

TEST_F(ViewApi, CreateGivesAListAndADrawing)
{
    VIEW *view = TviCreate();
    ASSERT_TRUE(TviValid(view));
    DATASOURCELIST *list = TviGetDataSourceList(view);
    ASSERT_NE(list, nullptr);
    // The list and the drawing are each held once, by the view, while the view itself starts with
    // no holder. That is why a single TviDestroy is enough for a view nobody referenced.
    EXPECT_EQ(list->refcount, 1);
    EXPECT_EQ(list->view, view);
    VOhandle dr = TviGetDrawing(view);
    ASSERT_TRUE(VOdrValid(dr));
    EXPECT_EQ(VOdrGetParent(dr), (intptr_t)view);
    EXPECT_EQ(VOdrRefCount(dr), 1);
    EXPECT_EQ(TviRefCount(view), 0);
    EXPECT_EQ(TviDestroy(view), 1);

    // The drawing is referenced before the view gets it, so the count goes 1, then 2 with the
    // view, then back to 1 when the view is destroyed. Without our own hold, the drawing could not
    // be looked at afterwards.
    VOhandle mine = VOdrReference(VOdrCreate());
    VIEW *shown = TviCreateFromDrawing(mine);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(TviGetDrawing(shown), mine);
    EXPECT_EQ(VOdrRefCount(mine), 2);
    EXPECT_NE(TviGetDataSourceList(shown), nullptr);
    TviDestroy(shown);
    EXPECT_EQ(VOdrRefCount(mine), 1);
    VOdrDereference(mine);
    EXPECT_EQ(TviCreateFromDrawing(0), nullptr);
}

// Every checking function: null quietly, a wrong check code reported under
// its own name.
TEST_F(ViewApi, ChecksTheView)
{
    // All fields but the check code are zero, so a routine has to refuse the view by its code
    // before it follows any pointer in it.
    VIEW bogus{};
    bogus.check = 5;
    // Each entry pairs a routine's name with a call that also checks its failure result: null, 0
    // or a zero handle. The name must match the one in the report, so a new checking function
    // needs both parts here.
    const struct {
        const char *routine;
        std::function<void(VIEW *)> call;
    } calls[] = {
        {"TviClone", [](VIEW *v) { EXPECT_EQ(TviClone(v), nullptr); }},
        {"TviReference", [](VIEW *v) { EXPECT_EQ(TviReference(v), nullptr); }},
        {"TviDereference", [](VIEW *v) { EXPECT_EQ(TviDereference(v), 0); }},
        {"TviRefCount", [](VIEW *v) { EXPECT_EQ(TviRefCount(v), 0); }},
        {"TviDestroyRequested", [](VIEW *v) { EXPECT_EQ(TviDestroyRequested(v), 0); }},
        {"TviDestroy", [](VIEW *v) { EXPECT_EQ(TviDestroy(v), 0); }},
        {"TviGetDrawing", [](VIEW *v) { EXPECT_EQ(TviGetDrawing(v), 0u); }},
        {"TviPutDrawing", [](VIEW *v) { EXPECT_EQ(TviPutDrawing(v, 0), 0u); }},
        {"TviGetDataSourceList", [](VIEW *v) { EXPECT_EQ(TviGetDataSourceList(v), nullptr); }},
        {"TviPutDataSourceList", [](VIEW *v) { EXPECT_EQ(TviPutDataSourceList(v, nullptr), nullptr); }},
        {"TviGetParent", [](VIEW *v) { EXPECT_EQ(TviGetParent(v), 0); }},
        {"TviGetDrawport", [](VIEW *v) { EXPECT_EQ(TviGetDrawport(v), nullptr); }},
        {"TviGetNamedDsVar", [](VIEW *v) { EXPECT_EQ(TviGetNamedDsVar(v, "s", "v"), nullptr); }},
        {"TviMergeDrawing", [](VIEW *v) { EXPECT_EQ(TviMergeDrawing(v, 0), 0); }},
        {"TviExciseDrawing", [](VIEW *v) { EXPECT_EQ(TviExciseDrawing(v, 0), 0); }},
        {"TviOpenData", [](VIEW *v) { EXPECT_EQ(TviOpenData(v), 0); }},
        {"TviReadData", [](VIEW *v) { EXPECT_EQ(TviReadData(v), 0); }},
        {"TviCloseData", [](VIEW *v) { EXPECT_EQ(TviCloseData(v), 0); }},
        {"TviForEachDataSource",
         [](VIEW *v) { EXPECT_EQ(TviForEachDataSource(v, [](DATASOURCE *, void *) { return 1; }, nullptr), 0); }},
        {"TviForEachVar",
         [](VIEW *v) { EXPECT_EQ(TviForEachVar(v, [](DATASOURCE *, DSVAR *, void *) { return 1; }, nullptr), 0); }},
        {"TviUpdateDynDq", [](VIEW *v) { EXPECT_EQ(TviUpdateDynDq(v, 1), 0u); }},
        {"TviTestDynamics", [](VIEW *v) { EXPECT_EQ(TviTestDynamics(v), 0); }},
        {"TviConvertDynamics", [](VIEW *v) { EXPECT_EQ(TviConvertDynamics(v), 0); }},
    };
    for (const auto &c : calls) {
        // Emptied for each routine, so the silence after the null call and the report after the
        // bogus one can only come from this entry.
        reports.texts.clear();
        c.call(nullptr);
        EXPECT_TRUE(reports.texts.empty()) << c.routine;
        c.call(&bogus);
        EXPECT_TRUE(reports.saw(std::string("2/4 Not a valid VIEW. [") + c.routine + "]")) << c.routine;
    }
    reports.texts.clear();
    // TviValid merely answers the question: it gives 0 for a null or wrong view and reports
    // nothing in either case.
    EXPECT_EQ(TviValid(&bogus), 0);
    EXPECT_EQ(TviValid(nullptr), 0);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(ViewApi, DestroyWaitsForTheLastHolder)
{
    VIEW *view = TviCreate();
    // Our own reference keeps the drawing alive after the view is gone, so its count and parent
    // can still be read at the end. It stands at 2 now, one for the view and one for us.
    VOhandle dr = VOdrReference(TviGetDrawing(view));
    EXPECT_EQ(TviReference(view), view);
    EXPECT_EQ(TviRefCount(view), 1);
    // With one holder left, the call succeeds but only notes the request: the view stays valid and
    // keeps its drawing. A second TviDestroy, after the count is back at 0, does the release.
    EXPECT_EQ(TviDestroy(view), 1);
    EXPECT_TRUE(TviValid(view));
    EXPECT_EQ(TviDestroyRequested(view), 1);
    EXPECT_EQ(VOdrRefCount(dr), 2);  // nothing was released
    EXPECT_EQ(TviDereference(view), 1);
    EXPECT_EQ(TviRefCount(view), 0);
    EXPECT_TRUE(TviValid(view));  // the dereference never frees
    EXPECT_EQ(TviDestroy(view), 1);
    EXPECT_EQ(VOdrRefCount(dr), 1);
    // The drawing outlives the view here, so its parent must be cleared or it would name a view
    // that no longer exists.
    EXPECT_EQ(VOdrGetParent(dr), 0);
    VOdrDereference(dr);
}

TEST_F(ViewApi, SpacingsAndComment)
{
    VIEW *view = TviCreate();
    TviPutGridSpacing(view, 32);
    // A negative grid spacing changes nothing and gives back the value in force, 32, so it serves
    // as a query. Zero is a real value and is stored.
    EXPECT_EQ(TviPutGridSpacing(view, -1), 32);
    EXPECT_EQ(TviGetGridSpacing(view), 32);
    EXPECT_EQ(TviPutGridSpacing(view, 0), 0);
    // Unlike the grid spacing, the tick spacings are stored as given, negative values included.
    TviPutMinorTickSpacing(view, -3);
    TviPutMiddleTickSpacing(view, 7);
    TviPutMajorTickSpacing(view, 21);
    EXPECT_EQ(TviGetMinorTickSpacing(view), -3);
    EXPECT_EQ(TviGetMiddleTickSpacing(view), 7);
    EXPECT_EQ(TviGetMajorTickSpacing(view), 21);
    char text[] = "a comment";
    char *copy = TviPutComment(view, text);
    // The view keeps a copy of the text, so the caller's buffer need not live as long as the view.
    EXPECT_NE(copy, text);
    EXPECT_STREQ(TviGetComment(view), "a comment");
    // A view made in memory has version 0; one loaded from a file of an older release carries that
    // release's number, as the SaveBack test shows.
    EXPECT_EQ(TviGetVersion(view), 0);
    EXPECT_EQ(TviGetComment(nullptr), nullptr);
    EXPECT_EQ(TviPutGridSpacing(nullptr, 4), 0);
    TviDestroy(view);
}

TEST_F(ViewApi, PutDrawingAndList)
{
    VIEW *view = TviCreate();
    // The view lets go of its old drawing when it gets a new one. This extra hold keeps the handle
    // usable, so the count drops from 2 to 1 and not to nothing.
    VOhandle old = VOdrReference(TviGetDrawing(view));
    VOhandle next = VOdrCreate();
    EXPECT_EQ(TviPutDrawing(view, next), old);
    EXPECT_EQ(TviGetDrawing(view), next);
    EXPECT_EQ(VOdrGetParent(next), (intptr_t)view);
    EXPECT_EQ(VOdrGetParent(old), 0);
    EXPECT_EQ(VOdrRefCount(old), 1);  // only ours is left
    VOdrDereference(old);

    DATASOURCELIST *own = TviGetDataSourceList(view);
    // Lists are handled differently from drawings: the replaced list is handed back still holding
    // its one reference, and the caller has to destroy it.
    DATASOURCELIST *other = MCdsl();
    EXPECT_EQ(TviPutDataSourceList(view, other), own);
    EXPECT_EQ(TviGetDataSourceList(view), other);
    EXPECT_EQ(other->view, view);
    EXPECT_EQ(own->refcount, 1);  // not released
    EXPECT_EQ(own->view, nullptr);  // and no longer naming the view, which may go first
    // A zero-filled list has no valid check code. The refusal must come before anything is
    // changed, so the view still has the list it had.
    DATASOURCELIST bogus{};
    EXPECT_EQ(TviPutDataSourceList(view, &bogus), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Not a valid DATASOURCELIST. [TviPutDataSourceList]"));
    EXPECT_EQ(TviGetDataSourceList(view), other);
    TviDestroy(view);
    // Destroyed after the view on purpose: this works only because the list's pointer to the view
    // was cleared when it was replaced.
    TdlDestroy(own);
}

TEST_F(ViewApi, NamedVariableByExactNames)
{
    VIEW *view = TviCreate();
    source(view, "data", M_DS_FILE, {"x", "y"});
    // Two sources share the name "data". A variable found in both comes from the first, but one
    // that only the second has, here z, is still found, so the search must not stop at the first
    // source whose name fits.
    DATASOURCE *second = source(view, "data", M_DS_FILE, {"z", "y"});
    source(view, "Data", M_DS_FILE, {"w"});
    DSVAR *y = TviGetNamedDsVar(view, "data", "y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->dsrc, TviGetDataSourceList(view)->first);  // the first one
    EXPECT_EQ(TviGetNamedDsVar(view, "data", "z"), second->vars);
    // The variable w exists only under "Data" with a capital, so this and the next check show that
    // case counts in source names.
    EXPECT_EQ(TviGetNamedDsVar(view, "data", "w"), nullptr);
    EXPECT_EQ(TviGetNamedDsVar(view, "DATA", "x"), nullptr);
    EXPECT_EQ(TviGetNamedDsVar(view, "data", nullptr), nullptr);
    TviDestroy(view);
}

TEST_F(ViewApi, CloneCopiesDrawingAndData)
{
    VIEW *view = TviCreate();
    source(view, "data", M_DS_FILE, {"x"});
    VOdrObAddNamed(TviGetDrawing(view), rect(), "box");
    TviPutComment(view, "original");
    VIEW *copy = TviClone(view);
    ASSERT_TRUE(TviValid(copy));
    // The handles and pointers must differ: each view is destroyed on its own below, and a shared
    // drawing or list would tie the two together.
    EXPECT_NE(TviGetDrawing(copy), TviGetDrawing(view));
    EXPECT_NE(TviGetDataSourceList(copy), TviGetDataSourceList(view));
    EXPECT_EQ(objects(copy).size(), 1u);
    EXPECT_NE(TviGetNamedDsVar(copy, "data", "x"), TviGetNamedDsVar(view, "data", "x"));
    EXPECT_NE(TviGetNamedDsVar(copy, "data", "x"), nullptr);
    EXPECT_STREQ(TviGetComment(copy), "original");
    EXPECT_EQ(TviRefCount(copy), 0);
    TviDestroy(view);
    TviDestroy(copy);
    MGviewcleanup();
}

// ---- Drawing contents --------------------------------------------------------

TEST_F(ViewApi, MergeAndExciseDrawings)
{
    VIEW *view = TviCreate();
    VOdrObAdd(TviGetDrawing(view), rect(100));
    // The hold keeps the other drawing, and with it a and b, alive through the merges and
    // excisions, so that it can be checked at the end.
    VOhandle extra = VOdrReference(VOdrCreate());
    VOhandle a = rect(1), b = rect(2);
    VOdrObAddNamed(extra, a, "first");
    VOdrObAdd(extra, b);
    // The result is the number of objects added. The view had one, so it now holds three, with the
    // newcomers behind the old one.
    EXPECT_EQ(TviMergeDrawing(view, extra), 2);
    auto obs = objects(view);
    ASSERT_EQ(obs.size(), 3u);
    EXPECT_EQ(obs[1], a);  // in order, on top
    EXPECT_EQ(obs[2], b);
    EXPECT_STREQ(VOdrGetName(TviGetDrawing(view), a), "first");
    EXPECT_EQ(VOdrGetName(TviGetDrawing(view), b), nullptr);

    EXPECT_EQ(TviExciseDrawing(view, extra), 2);
    EXPECT_EQ(objects(view).size(), 1u);
    EXPECT_EQ(VOdrGetNamedObject(TviGetDrawing(view), "first"), 0u);
    // Objects are matched by being present in the view's drawing, so a second pass finds none and
    // gives 0 rather than an error.
    EXPECT_EQ(TviExciseDrawing(view, extra), 0);  // no longer there

    TviMergeDrawing(view, extra);
    // Its own drawing merged into a view doubles the objects once.
    EXPECT_EQ(TviMergeDrawing(view, TviGetDrawing(view)), 3);
    // The view holds its own rectangle plus a and b, three in all; merged with itself it adds
    // those three once and ends at six. A walk that followed the deque while it grew would not end
    // there.
    EXPECT_EQ(objects(view).size(), 6u);
    EXPECT_EQ(TviExciseDrawing(view, TviGetDrawing(view)), 6);
    EXPECT_TRUE(objects(view).empty());
    // The name is wrapped in a string so that the texts are compared and not the two pointers.
    EXPECT_EQ(VOdrGetName(extra, a), std::string("first"));  // the other drawing is untouched
    VOdrDereference(extra);
    TviDestroy(view);
}

// ---- The dynamics list -------------------------------------------------------

TEST_F(ViewApi, DynamicsListTakesObjectsThatNeedUpdates)
{
    if (!fakes(35))
        GTEST_SKIP() << "type 35 is installed";
    VIEW *view = TviCreate();
    VOhandle dr = TviGetDrawing(view);
    VOhandle still = rect(0), moving = rect(1), always = fake_create(35);
    // One sub-drawing shows a view without dynamics, the other a view with them. The flags are
    // checked first, 0 and 1, so a failure further down points at the list and not at the
    // sub-drawings.
    VOhandle staticSd = subdrawing(shown_view(false)), dynSd = subdrawing(shown_view(true));
    ASSERT_EQ(VOsdGetDynamicFlag(staticSd), 0);
    ASSERT_EQ(VOsdGetDynamicFlag(dynSd), 1);
    make_dynamic(moving);
    // A deque as a drawing object is looked into and does not appear itself: of its two
    // rectangles, only the one with dynamics should reach the list.
    VOhandle nested = VOdqCreate(0), inner = rect(2);
    make_dynamic(inner);
    VOdqAdd(nested, 't', (intptr_t)inner);
    VOdqAdd(nested, 't', (intptr_t)rect(3));
    for (VOhandle ob : {still, moving, always, staticSd, nested, dynSd})
        VOdrObAdd(dr, ob);

    VOhandle list = TviUpdateDynDq(view, 0);
    // The list follows the drawing's order. The plain rectangle and the static sub-drawing drop
    // out, and the nested rectangle stands where its deque stood, between the type 35 object and
    // the dynamic sub-drawing.
    EXPECT_EQ(entries(list), (std::vector<VOhandle>{moving, always, inner, dynSd}));
    EXPECT_EQ(TviUpdateDynDq(view, 0), list);  // unchanged drawing: the cached list
    int32_t version = -1;
    EXPECT_EQ(MGviewdyndq(view, &version), list);
    // The cache remembers the version of the object deque it was built from. While both numbers
    // agree, an unforced update returns the same list.
    EXPECT_EQ(version, VOdqVersion(VOdrGetObjectDeque(dr)));

    // The object gets its dynamics before it is added; the addition then changes the deque's
    // version, so the next unforced update rebuilds the list and it grows from 4 to 5.
    VOhandle late = rect(4);
    make_dynamic(late);
    VOdrObAdd(dr, late);
    VOhandle rebuilt = TviUpdateDynDq(view, 0);
    EXPECT_EQ(entries(rebuilt).back(), late);
    EXPECT_EQ(entries(rebuilt).size(), 5u);

    // Forced, the list is rebuilt also without a change.
    make_dynamic(still);
    // Giving an object dynamics does not touch the deque's version, so the unforced call still
    // returns the old five entries. Code that attaches dynamics to an object already in the
    // drawing has to force the update to see it.
    EXPECT_EQ(entries(TviUpdateDynDq(view, 0)).size(), 5u);
    EXPECT_EQ(entries(TviUpdateDynDq(view, 1)).size(), 6u);

    // A new drawing never inherits the old drawing's list.
    TviPutDrawing(view, VOdrCreate());
    EXPECT_TRUE(entries(TviUpdateDynDq(view, 0)).empty());
    TviDestroy(view);
}

TEST_F(ViewApi, OldColourDynamicsRuleAtTheTopLevel)
{
    if (!fakes(35) || !fakes(VO_VARDESC))
        GTEST_SKIP() << "type 35 or the variable-descriptor object is installed";
    VIEW *view = TviCreate();
    VOhandle dr = TviGetDrawing(view);
    VOhandle always = fake_create(35), vd = fake_create(VO_VARDESC);
    // A second type 35 object goes one level down, to show that the setting changes the outcome at
    // the top only.
    VOhandle nested = VOdqCreate(0), deep = fake_create(35);
    VOdqAdd(nested, 't', (intptr_t)deep);
    VOdrObAdd(dr, always);
    VOdrObAdd(dr, vd);
    VOdrObAdd(dr, nested);
    // The setting holds a pointer to this local byte, so it has to be taken out again before the
    // test returns.
    uint8_t on = 1;
    VUconfigOut[38] = &on;
    // At the top, type 35 counts only with dynamics; below, the usual rule.
    EXPECT_EQ(entries(TviUpdateDynDq(view, 1)), (std::vector<VOhandle>{vd, deep}));
    VUconfigOut[38] = nullptr;
    EXPECT_EQ(entries(TviUpdateDynDq(view, 1)), (std::vector<VOhandle>{always, vd, deep}));
    TviDestroy(view);
}

TEST_F(ViewApi, OldStyleDynamicsAreFound)
{
    if (!fakes(VO_THRESHOLD) || !fakes(VO_VARDESC))
        GTEST_SKIP() << "threshold tables or variable-descriptor objects are installed";
    VIEW *view = TviCreate();
    VOhandle dr = TviGetDrawing(view);
    VOdrObAdd(dr, rect());
    EXPECT_EQ(TviTestDynamics(view), 0);
    VOhandle coloured = rect(1);
    VOattr a;
    // The local structure is initialised before the single field is set; otherwise the other
    // attributes could hold leftover stack values and be applied to the rectangle as well.
    VOuAtInit(&a);
    // The object itself is an ordinary rectangle; only its foreground refers to a
    // variable-descriptor object, so the test has to look into attributes and not just at object
    // types.
    a.foreground = fake_create(VO_VARDESC);
    VOobAtSet(coloured, &a);
    VOdrObAdd(dr, coloured);
    EXPECT_EQ(TviTestDynamics(view), 1);
    // Taking the coloured rectangle out again shows that the answer is worked out from the present
    // contents; it also makes sure the threshold object alone causes the next 1.
    VOdrObDelete(dr, coloured);
    EXPECT_EQ(TviTestDynamics(view), 0);
    VOdrObAdd(dr, fake_create(VO_THRESHOLD));
    EXPECT_EQ(TviTestDynamics(view), 1);
    EXPECT_EQ(TviConvertDynamics(view), 0);
    TviDestroy(view);
}

// ---- Data passes into dynamic sub-drawings ----------------------------------

// A view with one constant source and a dynamic object, shown by a
// sub-drawing of the given mode in the outer view's drawing (which owns
// it from then on).
VIEW *inner_view(VIEW *outer, int32_t flag, const char *name)
{
    VIEW *inner = shown_view(true);
    source(inner, name, M_DS_CONSTANT, {"v"});
    VOhandle sd = subdrawing(inner);
    // The setter gives back the mode now in force, and it is read once more, so the caller can
    // count on the sub-drawing really having the mode it asks for.
    EXPECT_EQ(VOsdSetDynamicFlag(sd, flag), flag);
    EXPECT_EQ(VOsdGetDynamicFlag(sd), flag);
    VOdrObAdd(TviGetDrawing(outer), sd);
    // The pointer is only for looking at the inner view: it goes when the outer view is destroyed,
    // and callers must not destroy it themselves.
    return inner;
}

TEST_F(ViewApi, DataPassesReachModeTwoSubDrawings)
{
    VIEW *outer = TviCreate();
    DATASOURCE *own = source(outer, "outer", M_DS_CONSTANT, {"o"});
    // Both inner views are built alike and differ only in mode, 2 against 1, so any difference in
    // their sources' states comes from the mode.
    VIEW *reached = inner_view(outer, 2, "reached");
    VIEW *skipped = inner_view(outer, 1, "skipped");

    EXPECT_EQ(TviOpenData(outer), 1);
    EXPECT_EQ(own->state, M_DS_OPEN);
    EXPECT_EQ(TviGetDataSourceList(reached)->first->state, M_DS_OPEN);
    // Closed is also the starting state, so this shows that the open pass never went into the mode
    // 1 view.
    EXPECT_EQ(TviGetDataSourceList(skipped)->first->state, M_DS_CLOSED);
    EXPECT_EQ(TviReadData(outer), 1);
    EXPECT_EQ(TviCloseData(outer), 1);
    EXPECT_EQ(own->state, M_DS_CLOSED);
    EXPECT_EQ(TviGetDataSourceList(reached)->first->state, M_DS_CLOSED);

    // The walks: the own list first, then the reached view's; the skipped
    // view and the outer view a second time are not visited.
    std::vector<std::string> seen;
    // The callback is passed as a plain function pointer, so its lambda cannot capture anything;
    // the result vector travels through the data pointer. Returning 0 lets the walk go on.
    TviForEachVar(outer,
                  [](DATASOURCE *s, DSVAR *v, void *d) {
                      static_cast<std::vector<std::string> *>(d)->push_back(std::string(s->name) + "." + v->name);
                      return 0;
                  },
                  &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer.o", "reached.v"}));
    seen.clear();
    EXPECT_EQ(TviForEachDataSource(outer,
                                   [](DATASOURCE *s, void *d) {
                                       static_cast<std::vector<std::string> *>(d)->push_back(s->name);
                                       // A value other than 0 becomes the result of the whole
                                       // walk, also when it is returned from inside a
                                       // sub-drawing's view, so 7 has to come back through the
                                       // outer view's call.
                                       return std::string(s->name) == "reached" ? 7 : 0;
                                   },
                                   &seen),
              7);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "reached"}));
    // The lookup by name follows the same route as the walks: the outer view has no source called
    // "reached", and the variable is found in the mode 2 view.
    DSVAR *v = TviGetNamedDsVar(outer, "reached", "v");
    EXPECT_EQ(v, TviGetDataSourceList(reached)->first->vars);

    TviDestroy(outer);
}

// ---- Saved and loaded again ------------------------------------------------

// A folder under /tmp removed with what it holds.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the six X characters, so the template must be a
        // writable array. If it fails, the path stays empty and ok() is false.
        char templ[] = "/tmp/qn_viewapi_XXXXXX";
        if (char *d = mkdtemp(templ))
            path_ = d;
    }
    ~TempDir()
    {
        // The check matters: with an empty path there is nothing of ours to remove, and no command
        // is run.
        if (!path_.empty())
            std::system(("rm -rf '" + path_ + "'").c_str());
    }
    // This only joins the names and creates nothing, so a name with folders that do not exist
    // gives a path that cannot be opened; the failure tests use that.
    std::string file(const char *name) const { return path_ + "/" + name; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

// Returns the first four bytes, the mark of the saved form. The fifth byte of the buffer stays 0
// and ends the text. A missing or shorter file gives an empty string, which equals neither mark.
std::string head_of(const std::string &file)
{
    char buf[5] = {};
    if (FILE *f = std::fopen(file.c_str(), "rb")) {
        if (std::fread(buf, 1, 4, f) != 4)
            buf[0] = 0;
        std::fclose(f);
    }
    return buf;
}

// The view every round trip saves: shapes with a name and a rule bound to
// a variable, a file source, a constant source and a function source whose
// calls hold numbers, an integer and a variable.
VIEW *sample_view()
{
    VIEW *view = TviCreate();
    TviPutComment(view, "round trip");
    // The four spacings all differ, so a reader or writer that mixes up two of them is caught.
    TviPutGridSpacing(view, 40);
    TviPutMinorTickSpacing(view, 2);
    TviPutMiddleTickSpacing(view, 3);
    TviPutMajorTickSpacing(view, 4);

    DATASOURCE *file = source(view, "data.dat", M_DS_FILE, {"x"});
    DSVAR *x = file->vars;
    DSVAR *y = MCvspc(file, "5", 2.5);
    MPvdsname(y, "y");
    MPvdsdim(y, 3, 2);
    // This is the one variable with a format starting with 9, and so the only one whose delimiter
    // expect_same_data compares.
    DSVAR *label = MCvspc(file, "9d", 0.0);
    MPvdsname(label, "label");
    MPvdsdim(label, 12, 1);
    MPvdsdelimiter(label, ',');
    DATASOURCE *consts = source(view, "consts", M_DS_CONSTANT, {"c"});
    MPvdsinitval(consts->vars, 3.5);

    DATASOURCE *fds = MCdsrcFds(view, "FDSrandom");
    // The function source may be unavailable. The rest of the sample is still built then, and
    // TheSampleHoldsWhatIsCompared reports the gap instead of the round trips passing with less to
    // compare.
    if (fds) {
        MPdsrcname(fds, "random");
        DSVAR *r = MCvspc(fds, "8", 0.0);
        MPvdsname(r, "r");
        TdsvSetFcnByName(r, V_FDS_SELECT, "Get double random datum");
        double lo = -4.0, hi = 9.0;
        TdsvSetFcnArg(r, V_FDS_SELECT, 1, 8, &lo);
        TdsvSetFcnArg(r, V_FDS_SELECT, 2, 8, &hi);
        // The argument is the address of a DSVAR pointer. It ties the call to x in another source,
        // so loading has to find the matching variable again, and x gets a back reference of the
        // argument kind.
        TdsvSetFcnArg(r, V_FDS_SELECT, 3, V_T_DSVAR, &x);  // an extra argument binds x
        int32_t seed = 42;
        TdsSetFcnArg(fds, V_FDS_INIT, 1, 5, &seed);
    }

    VOhandle dr = TviGetDrawing(view);
    VOhandle a = rect(0), b = rect(10);
    // Only the first rectangle has a name, so both the named and the unnamed case go through the
    // save.
    VOdrObAddNamed(dr, a, "alpha");
    VOdrObAdd(dr, b);
    VOhandle rule = VOruCreate();
    // The rule holds y as a pointer, then the number 1 and the text "5". A saved pointer means
    // nothing after loading, so the loaded rule has to be bound to the new view's own y;
    // expect_same_drawing checks this by position.
    VOruSetInfo(rule, 2, 4, reinterpret_cast<intptr_t>(y), (intptr_t)1, reinterpret_cast<intptr_t>("5"), 0);
    VOruAddToOb(a, rule, -1);
    return view;
}

// Where a variable stands in its view: (source position, variable position).
std::pair<int, int> place_of(VIEW *view, DSVAR *v)
{
    // Two views never share variable pointers, so their positions are compared instead. In the
    // sample, x is (0, 0), y is (0, 1) and the constant c is (1, 0).
    int si = 0;
    for (DATASOURCE *s = view->dsl ? view->dsl->first : nullptr; s; s = s->next, si++) {
        int vi = 0;
        for (DSVAR *w = s->vars; w; w = w->next, vi++)
            if (w == v)
                return {si, vi};
    }
    // Reached for a null variable or one that belongs to another view. Such a result equals only
    // another of its sort, so a loaded rule still bound to the old view's variable does not match.
    return {-1, -1};
}

std::string text_of(const char *t)
{
    // A string must not be built from a null pointer, and the replacement text keeps null apart
    // from an empty string in the comparisons.
    return t ? t : "(null)";
}

void expect_same_call(VIEW *va, FCN *f, VIEW *vb, FCN *g, const std::string &where)
{
    // A call must be present on both sides or on neither; after this line, testing f alone is
    // enough.
    ASSERT_EQ(f == nullptr, g == nullptr) << where;
    if (!f)
        return;
    EXPECT_EQ(text_of(f->name), text_of(g->name)) << where;
    // Descriptions and parameters are compared only for being there or not, while the names carry
    // the actual comparison.
    EXPECT_EQ(f->desc != nullptr, g->desc != nullptr) << where;
    ARG *a = f->args, *b = g->args;
    // The loop goes on while either list has arguments left, and the assertion in it stops before
    // the shorter list would be stepped past its end.
    for (int n = 0; a || b; a = a->next, b = b->next, n++) {
        std::string at = where + " arg " + std::to_string(n);
        ASSERT_TRUE(a && b) << at;
        EXPECT_EQ(a->kind, b->kind) << at;
        EXPECT_EQ(a->param != nullptr, b->param != nullptr) << at;
        EXPECT_EQ(text_of(a->name), text_of(b->name)) << at;
        // The value is read from the field that fits the kind. A kind without a case here is
        // compared only by kind, name and parameter, so a new kind of argument needs its own case.
        switch (a->kind) {
        case M_ARG_DSVAR: EXPECT_EQ(place_of(va, a->dsvar), place_of(vb, b->dsvar)) << at; break;
        case M_ARG_NUMBER: EXPECT_EQ(a->number, b->number) << at; break;
        case M_ARG_INTEGER: EXPECT_EQ(a->integer, b->integer) << at; break;
        case M_ARG_TEXT: EXPECT_EQ(text_of(a->text), text_of(b->text)) << at; break;
        default: break;
        }
    }
}

std::vector<int> ref_kinds(DSVAR *v)
{
    // Counts the back references by kind, with one slot for each of the kinds 0 to 2; higher kinds
    // are left out. A variable used by one rule and nothing else gives {0, 0, 1}.
    std::vector<int> k(3, 0);
    for (GVC *g = v->refs; g; g = g->next)
        if (g->kind < 3)
            k[g->kind]++;
    return k;
}

// The data side field by field; variables met in arguments and rules by
// their places. Without rules, back references of rules are not compared
// (a view whose drawing is another's has its rules there).
void expect_same_data(VIEW *va, VIEW *vb, bool rules = true)
{
    ASSERT_NE(va->dsl, nullptr);
    ASSERT_NE(vb->dsl, nullptr);
    // Besides the values, the links are checked: the list must name the loaded view, each source
    // its new list and each variable its new source.
    EXPECT_EQ(vb->dsl->view, vb);
    DATASOURCE *s = va->dsl->first, *t = vb->dsl->first;
    for (int si = 0; s || t; s = s->next, t = t->next, si++) {
        std::string where = "source " + std::to_string(si);
        ASSERT_TRUE(s && t) << where;
        EXPECT_EQ(text_of(s->name), text_of(t->name)) << where;
        EXPECT_EQ(s->type, t->type) << where;
        EXPECT_EQ(s->format, t->format) << where;
        EXPECT_EQ(s->iterSep, t->iterSep) << where;
        EXPECT_EQ(s->varSep, t->varSep) << where;
        EXPECT_EQ(s->elemSep, t->elemSep) << where;
        // Only the loaded side is tested: a source read from a file is expected to be closed,
        // whatever the state of the one saved.
        EXPECT_EQ(t->state, M_DS_CLOSED) << where;
        EXPECT_EQ(text_of(s->fdsName), text_of(t->fdsName)) << where;
        EXPECT_EQ(t->list, vb->dsl) << where;
        for (int i = 0; i < M_DS_NFCNS; i++)
            expect_same_call(va, s->fcns[i], vb, t->fcns[i], where + " call " + std::to_string(i));
        DSVAR *v = s->vars, *w = t->vars;
        for (int vi = 0; v || w; v = v->next, w = w->next, vi++) {
            std::string at = where + " var " + std::to_string(vi);
            ASSERT_TRUE(v && w) << at;
            EXPECT_EQ(text_of(v->name), text_of(w->name)) << at;
            EXPECT_EQ(text_of(v->format), text_of(w->format)) << at;
            // Values are compared exactly, also after the text form. The sample's 2.5 and 3.5 are
            // exact in binary and short in decimal, so no tolerance is needed.
            EXPECT_EQ(v->initval, w->initval) << at;
            EXPECT_EQ(v->columns, w->columns) << at;
            EXPECT_EQ(v->rows, w->rows) << at;
            EXPECT_EQ(v->bufferCount, w->bufferCount) << at;
            if (v->format && v->format[0] == '9') {  // only text carries its delimiter
                EXPECT_EQ(v->delimiter, w->delimiter) << at;
            }
            EXPECT_EQ(v->global, w->global) << at;
            EXPECT_EQ(w->dsrc, t) << at;
            std::vector<int> ka = ref_kinds(v), kb = ref_kinds(w);
            // The count is cleared on both sides, so the slot always agrees and the other kinds
            // are still compared.
            if (!rules)
                ka[M_GVC_OBJECT] = kb[M_GVC_OBJECT] = 0;
            EXPECT_EQ(ka, kb) << at;
            // The array counts from 0 but the calls are numbered from M_DSV_FCN0, so the message
            // adds it to show the call's own number.
            for (int i = 0; i < M_DSV_NFCNS; i++)
                expect_same_call(va, v->fcns[i], vb, w->fcns[i], at + " call " + std::to_string(i + M_DSV_FCN0));
        }
    }
}

// The drawings object by object: type, name, extent and rules.
void expect_same_drawing(VIEW *va, VIEW *vb)
{
    VOhandle da = TviGetDrawing(va), db = TviGetDrawing(vb);
    ASSERT_TRUE(VOdrValid(db));
    EXPECT_EQ(VOdrGetParent(db), (intptr_t)vb);
    auto oa = objects(va), ob = objects(vb);
    // The sizes must agree before the loop, which uses the first view's size to index both
    // vectors.
    ASSERT_EQ(oa.size(), ob.size());
    for (size_t i = 0; i < oa.size(); i++) {
        std::string at = "object " + std::to_string(i);
        EXPECT_EQ(VOobType(oa[i]), VOobType(ob[i])) << at;
        EXPECT_EQ(text_of(VOdrGetName(da, oa[i])), text_of(VOdrGetName(db, ob[i]))) << at;
        double ba[4], bb[4], pa[4], pb[4];
        VOobBox(oa[i], ba, pa);
        VOobBox(ob[i], bb, pb);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(ba[k], bb[k]) << at;
            EXPECT_EQ(pa[k], pb[k]) << at;
        }
        ASSERT_EQ(VOruNumInOb(oa[i]), VOruNumInOb(ob[i])) << at;
        // Rules on an object are numbered from 1. The equal counts asserted above make every
        // number valid for both objects.
        for (int32_t n = 1; n <= VOruNumInOb(oa[i]); n++) {
            int32_t ka = 0, kb = 0;
            intptr_t a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
            VOruGetInfo(VOruGetFromOb(oa[i], n), 2, &ka, &a0, &a1, &a2, 0);
            VOruGetInfo(VOruGetFromOb(ob[i], n), 2, &kb, &b0, &b1, &b2, 0);
            EXPECT_EQ(ka, kb) << at;
            // The first value is read as a variable pointer and the third as text, which fits the
            // kind of rule sample_view makes. A sample rule with other contents would need its own
            // comparison here.
            EXPECT_EQ(place_of(va, reinterpret_cast<DSVAR *>(a0)), place_of(vb, reinterpret_cast<DSVAR *>(b0)))
                << at;
            EXPECT_EQ(a1, b1) << at;
            EXPECT_EQ(text_of(reinterpret_cast<const char *>(a2)), text_of(reinterpret_cast<const char *>(b2)))
                << at;
        }
    }
}

void expect_same_view(VIEW *va, VIEW *vb)
{
    // An assertion that fails in here ends only this function, and the calling test goes on. A
    // test that uses the loaded view directly afterwards therefore asserts it is not null itself.
    ASSERT_NE(vb, nullptr);
    ASSERT_TRUE(TviValid(vb));
    EXPECT_EQ(text_of(TviGetComment(va)), text_of(TviGetComment(vb)));
    EXPECT_EQ(TviGetGridSpacing(va), TviGetGridSpacing(vb));
    EXPECT_EQ(TviGetMinorTickSpacing(va), TviGetMinorTickSpacing(vb));
    EXPECT_EQ(TviGetMiddleTickSpacing(va), TviGetMiddleTickSpacing(vb));
    EXPECT_EQ(TviGetMajorTickSpacing(va), TviGetMajorTickSpacing(vb));
    // A freshly loaded view has no holder, so the test can free it with one TviDestroy.
    EXPECT_EQ(TviRefCount(vb), 0);
    expect_same_drawing(va, vb);
    expect_same_data(va, vb);
}

class ViewApiFiles : public ViewApi {
protected:
    void SetUp() override
    {
        // The base goes first, because the sample is built with a rule and data sources that need
        // the hooks installed there.
        ViewApi::SetUp();
        ASSERT_TRUE(dir.ok());
        view = sample_view();
        // Slot 17 names the view that TviLoad takes when it gets no file name. It is cleared here
        // so that only the test that sets it depends on it.
        saved_view_key_ = VUconfigOut[17];
        VUconfigOut[17] = nullptr;
    }
    void TearDown() override
    {
        VUconfigOut[17] = saved_view_key_;
        // The view goes before the base's TearDown, while the hooks it was made with are still in
        // place. When SetUp stopped early the pointer is still null, which TviDestroy accepts
        // quietly.
        TviDestroy(view);
        ViewApi::TearDown();
    }
    TempDir dir;
    VIEW *view = nullptr;
    void *saved_view_key_ = nullptr;
};

TEST_F(ViewApiFiles, TheSampleHoldsWhatIsCompared)
{
    // This guards the other tests: they compare the sample with its copy, so if the sample lost
    // its rule or its function calls, they would still pass while checking nothing about them.
    ASSERT_EQ(objects(view).size(), 2u);
    EXPECT_EQ(VOruNumInOb(objects(view)[0]), 1);
    DATASOURCE *random = TdlGetNamedDataSource(view->dsl, "random");
    ASSERT_NE(random, nullptr) << "FDSrandom is not available";
    ASSERT_NE(MGvdsvarfcn(random->vars), nullptr);
    // x is used by one argument of the random call and y by one rule, which gives one back
    // reference of a different kind for each.
    EXPECT_EQ(ref_kinds(TviGetNamedDsVar(view, "data.dat", "x")), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(ref_kinds(TviGetNamedDsVar(view, "data.dat", "y")), (std::vector<int>{0, 0, 1}));
}

TEST_F(ViewApiFiles, FilesInBothForms)
{
    // The loaders are wrapped to return a plain pointer, because TviLoad gives a view and
    // TviFileLoad a record of any kind; one loop can then run all four pairs.
    const struct {
        const char *name;
        std::function<int32_t(VIEW *, const std::string &)> save;
        std::function<void *(const std::string &)> load;
        const char *magic;
    } ways[] = {
        {"TviSave", [](VIEW *v, const std::string &f) { return TviSave(v, f.c_str()); },
         [](const std::string &f) -> void * { return TviLoad(f.c_str()); }, "OBIN"},
        {"TviASCIISave", [](VIEW *v, const std::string &f) { return TviASCIISave(v, f.c_str()); },
         [](const std::string &f) -> void * { return TviLoad(f.c_str()); }, "OEXP"},
        {"TviFileSave w", [](VIEW *v, const std::string &f) { return TviFileSave(v, f.c_str(), 'w'); },
         [](const std::string &f) { return TviFileLoad(f.c_str()); }, "OBIN"},
        {"TviFileSave W", [](VIEW *v, const std::string &f) { return TviFileSave(v, f.c_str(), 'W'); },
         [](const std::string &f) { return TviFileLoad(f.c_str()); }, "OEXP"},
    };
    int n = 0;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // Every way writes to a name of its own, v0 to v3, so the mark that is read cannot come
        // from an earlier save.
        std::string file = dir.file(("v" + std::to_string(n++) + ".qnv").c_str());
        // The flag that selects the written form is shared by all saves, so a call that left it
        // changed would alter the form of later ones.
        int32_t flag = MAwrite_flag_get();
        ASSERT_EQ(w.save(view, file), 1);
        EXPECT_EQ(MAwrite_flag_get(), flag);  // put back after the call
        EXPECT_EQ(head_of(file), w.magic);
        VIEW *back = static_cast<VIEW *>(w.load(file));
        ASSERT_NE(back, nullptr);
        // TviFileLoad hands out whatever record it finds, so the check code must prove that it is
        // a view before the cast pointer is used as one.
        ASSERT_EQ(MGcheckf(back), M_CHK_VIEW);
        expect_same_view(view, back);
        TviDestroy(back);
    }
    // The message is evaluated only when the check fails, and then there is a first text to show.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(ViewApiFiles, MemoryBlocksInBothForms)
{
    const struct {
        const char *name;
        int32_t (*save)(VIEW *, void **, int32_t *);
        const char *magic;
    } ways[] = {{"TviMemSave", TviMemSave, "OBIN"}, {"TviASCIIMemSave", TviASCIIMemSave, "OEXP"}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        void *block = nullptr;
        int32_t size = 0;
        ASSERT_EQ(w.save(view, &block, &size), 1);
        ASSERT_NE(block, nullptr);
        ASSERT_GT(size, 4);
        // The block need not end in a zero byte, so exactly four bytes are taken; the size check
        // above makes sure that they are there.
        EXPECT_EQ(std::string(static_cast<const char *>(block), 4), w.magic);
        VIEW *back = TviMemLoad(block, size);
        expect_same_view(view, back);
        // A copy of the copy is the same again.
        void *again = nullptr;
        // Saving the loaded view again shows that nothing needed for a save was lost in loading,
        // which the field comparison alone might miss.
        int32_t againSize = 0;
        ASSERT_EQ(w.save(back, &again, &againSize), 1);
        VIEW *third = TviMemLoad(again, againSize);
        expect_same_view(view, third);
        TviDestroy(third);
        TviDestroy(back);
        VUfree(again);
        // The block belongs to the caller after the save and is freed with VUfree. The loaded
        // views stay apart from it and are destroyed on their own.
        VUfree(block);
    }
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(ViewApiFiles, CallersStreamsInBothForms)
{
    for (int32_t access : {'w', 'W'}) {
        SCOPED_TRACE(access == 'w' ? "binary" : "text");
        // Two views one after the other on one memory stream ...
        VOhandle out = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(out, 0u);
        ASSERT_EQ(TviStreamSave(view, out), 1);
        ASSERT_EQ(TviStreamSave(view, out), 1);
        void *block = nullptr;
        int32_t size = 0;
        // Closing hands the written bytes over to us; they must stay in place until the reading
        // stream made on them is closed, so the VUfree comes after VOsmClose.
        VOsmCloseBuf(out, &block, &size);
        VOhandle in = VOsmCreate('r', nullptr, block, size, nullptr);
        ASSERT_NE(in, 0u);
        VIEW *first = TviStreamLoad(in);
        expect_same_view(view, first);
        // The second load goes on where the first one ended, so it only works if the first read
        // exactly one view.
        VIEW *second = TviStreamLoad(in);
        // The stream writes a shared object once: both views show the one
        // drawing read, each with its own data side.
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(TviGetDrawing(second), TviGetDrawing(first));
        // Rules are left out: they sit on the shared drawing and refer to the first view's
        // variables, so the second view's variables have no back references from them.
        expect_same_data(view, second, false);
        EXPECT_NE(TviGetDataSourceList(second), TviGetDataSourceList(first));
        VOsmClose(in);
        VUfree(block);
        // The rules of the shared drawing bind the first view's variables:
        // the second view goes first.
        TviDestroy(second);
        TviDestroy(first);

        // ... and on a file stream.
        std::string file = dir.file(access == 'w' ? "s.bin" : "s.txt");
        // A fresh stream with a single view on it, so the drawing belongs to this view alone and
        // the full comparison applies again.
        VOhandle fout = VOsmFOpen(file.c_str(), access);
        ASSERT_NE(fout, 0u);
        ASSERT_EQ(TviStreamSave(view, fout), 1);
        VOsmClose(fout);
        VOhandle fin = VOsmFOpen(file.c_str(), 'r');
        ASSERT_NE(fin, 0u);
        VIEW *fromFile = TviStreamLoad(fin);
        expect_same_view(view, fromFile);
        VOsmClose(fin);
        TviDestroy(fromFile);
    }
    // A zero handle is no stream: saving gives 0 and loading gives no view.
    EXPECT_EQ(TviStreamSave(view, 0), 0);
    EXPECT_EQ(TviStreamLoad(0), nullptr);
}

TEST_F(ViewApiFiles, LoadWithoutANameTakesTheConfiguredView)
{
    std::string file = dir.file("configured.qnv");
    ASSERT_EQ(TviSave(view, file.c_str()), 1);
    // The slot takes a writable pointer, so the name is copied into a buffer and the closing zero
    // added by hand. The buffer has to live until the load is done.
    std::vector<char> key(file.begin(), file.end());
    key.push_back(0);
    VUconfigOut[17] = key.data();
    VIEW *back = TviLoad(nullptr);
    // Cleared at once, so that the load without a name at the end of the test really finds nothing
    // configured.
    VUconfigOut[17] = nullptr;
    expect_same_view(view, back);
    TviDestroy(back);

    // Unset: the reader gets no name and finds nothing.
    EXPECT_EQ(TviLoad(nullptr), nullptr);
}

TEST_F(ViewApiFiles, RecordsThatAreNoViewAreRefused)
{
    // A file holding a list: only TviFileLoad hands it out.
    std::string file = dir.file("list.qnd");
    ASSERT_EQ(TdlSave(TviGetDataSourceList(view), file.c_str(), 'w'), 1);
    // Emptied after the save, so the report looked for below can come only from the load.
    reports.texts.clear();
    EXPECT_EQ(TviLoad(file.c_str()), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Input file does not contain a valid VIEW [TviLoad]"));
    void *record = TviFileLoad(file.c_str());
    ASSERT_NE(record, nullptr);
    // The record's own check code says what was read and so which function may destroy it: here a
    // list, freed with TdlDestroy.
    ASSERT_EQ(MGcheckf(record), M_CHK_DSL);
    TdlDestroy(static_cast<DATASOURCELIST *>(record));

    // The same list in memory, through a memory load and a stream load.
    VOhandle out = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(MAsave_to_stream(TviGetDataSourceList(view), out), 1);
    void *block = nullptr;
    int32_t size = 0;
    VOsmCloseBuf(out, &block, &size);
    EXPECT_EQ(TviMemLoad(block, size), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Input buffer does not contain a valid VIEW [TviMemLoad]"));
    // The same block is read a second time, which is possible because the failed memory load
    // leaves it to the caller.
    VOhandle in = VOsmCreate('r', nullptr, block, size, nullptr);
    EXPECT_EQ(TviStreamLoad(in), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Input stream does not contain a valid VIEW [TviStreamLoad]"));
    VOsmClose(in);
    VUfree(block);
}

TEST_F(ViewApiFiles, UnreadableInputGivesNoView)
{
    // The bytes start with the mark of the binary form, so the refusal has to come from reading
    // what follows and not from the mark.
    const char junk[] = "OBIN\x05\x00zzzzz and more";
    std::vector<char> block(junk, junk + sizeof junk);
    EXPECT_EQ(TviMemLoad(block.data(), (int32_t)block.size()), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Invalid view memory buffer for current release of Quarnel [TviMemLoad]"));
    // The earlier report has the same text, so it is cleared to make sure the one checked below
    // comes from the null block or the negative size.
    reports.texts.clear();
    EXPECT_EQ(TviMemLoad(nullptr, 10), nullptr);
    EXPECT_EQ(TviMemLoad(block.data(), -1), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Invalid view memory buffer for current release of Quarnel [TviMemLoad]"));

    VOhandle in = VOsmCreate('r', nullptr, block.data(), (int32_t)block.size(), nullptr);
    // Opening a stream on these bytes succeeds, as the contents are not looked at until the load;
    // the error is then reported under the stream loader's name.
    ASSERT_NE(in, 0u);
    EXPECT_EQ(TviStreamLoad(in), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Invalid view for current release of Quarnel [TviStreamLoad]"));
    VOsmClose(in);

    EXPECT_EQ(TviLoad(dir.file("missing.qnv").c_str()), nullptr);
    EXPECT_EQ(TviFileLoad(dir.file("missing.qnv").c_str()), nullptr);
    // The folders do not exist, so the file cannot be created, and both saves must say so by
    // returning 0.
    EXPECT_EQ(TviSave(view, dir.file("no/such/folder/v.qnv").c_str()), 0);
    EXPECT_EQ(TviFileSave(view, dir.file("no/such/folder/v.qnv").c_str(), 'w'), 0);
}

TEST_F(ViewApiFiles, SaveBackWritesAnOlderRelease)
{
    std::string file = dir.file("old.qnv");
    int32_t flag = MAwrite_flag_get();
    // The file is written for release 130 in the text form, and the write flag must be back
    // afterwards as with the other saves. The loaded view then carries 130 as its version.
    ASSERT_EQ(TviSaveBack(view, file.c_str(), 130), 1);
    EXPECT_EQ(MAwrite_flag_get(), flag);
    EXPECT_EQ(head_of(file), "OEXP");
    VIEW *back = TviLoad(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TviGetVersion(back), 130);
    // The drawing and the data are compared one by one here and not through expect_same_view, so
    // the comment and the spacings are not part of this check.
    expect_same_drawing(view, back);
    expect_same_data(view, back);
    TviDestroy(back);
    // 77 is not accepted as a release to write for, so the call returns 0.
    EXPECT_EQ(TviSaveBack(view, dir.file("bad.qnv").c_str(), 77), 0);
}

} // namespace
