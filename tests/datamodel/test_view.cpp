// Tests of the view record: its defaults, fields and drawing exchange, its
// release, the clone that rebinds copied objects to copied variables, and
// the walker over chains of model records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qn_config.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "datamodel/reports_fixture.h"

namespace {

using VwReports = dmtest::Reports;

// Counts the entries of one kind in a variable's reference list, so that descriptor, argument and
// rule references can be checked apart from one another.
int count_refs(DSVAR *v, int kind)
{
    int n = 0;
    for (GVC *g = v->refs; g; g = g->next)
        if (g->kind == kind)
            n++;
    return n;
}

// ---- A drawing object that holds a data group, as a graph does: its
// clone clones the group with bound descriptors (MCdgclone), its last
// dereference releases the group (MRdg).
constexpr int kGraphType = 6;

// A handle to this object is simply the record's address. The header stands first so that the same
// address also serves as the header's, where the type and the reference count are kept.
struct TestGraph {
    VOheader h;
    QN_DATAGROUP *dg;
};

// Made on first use and kept for the rest of the process, so records from different tests share
// the one pool.
VOheapPool *graph_pool()
{
    static VOheapPool *pool = VOhpCreate(sizeof(TestGraph), 16);
    return pool;
}

TestGraph *tg(VOhandle ob)
{
    return reinterpret_cast<TestGraph *>((uintptr_t)ob);
}

// The new object takes over the group: the last dereference releases it, so the caller must not.
// Zero initialisation leaves the reference count at 0, and the record returned is the pool's, not
// the local one.
VOhandle tg_create(QN_DATAGROUP *dg)
{
    TestGraph t{};
    t.h.type = kGraphType;
    t.h.flags = VO_FLAG_CURRENT;
    t.dg = dg;
    return (VOhandle)(uintptr_t)VOhpAdd(graph_pool(), &t);
}

// The count is lowered before the test, so an object with count 1 and one that was not referenced
// at all both go. The group is released first because its address is read from the record that is
// then deleted.
void tg_dereference(VOhandle ob)
{
    if (--tg(ob)->h.refCount < 1) {
        MRdg(tg(ob)->dg);
        VOhpDelete(graph_pool(), tg(ob));
    }
}
VOhandle tg_reference(VOhandle ob)
{
    tg(ob)->h.refCount++;
    return ob;
}
int32_t tg_refcount(VOhandle ob) { return tg(ob)->h.refCount; }
// The copy gets a cloned group of its own and starts with count 0, so releasing the copy and the
// original in either order does not touch a shared group.
VOhandle tg_clone(VOhandle ob) { return tg_create(MCdgclone(tg(ob)->dg)); }
int32_t tg_valid(VOhandle) { return 1; }

// The position in the table selects the operation: 0 dereference, 2 reference, 3 count, 4 clone, 5
// valid. The remaining entries stay null. The casts discard the signatures, so a function placed
// in the wrong slot would compile and then be called with the wrong type.
void install_graph_type()
{
    VOgenericFn fns[VO_OPERATIONS] = {};
    fns[0] = reinterpret_cast<VOgenericFn>(&tg_dereference);
    fns[2] = reinterpret_cast<VOgenericFn>(&tg_reference);
    fns[3] = reinterpret_cast<VOgenericFn>(&tg_refcount);
    fns[4] = reinterpret_cast<VOgenericFn>(&tg_clone);
    fns[5] = reinterpret_cast<VOgenericFn>(&tg_valid);
    VOfcntbleSet(kGraphType, fns);
}

// The data group of the first object of a view's drawing.
QN_DATAGROUP *first_group(VIEW *view)
{
    // Deque entries are numbered from 1. The view must already have a drawing, and its first
    // object must be a TestGraph, since the cast is not checked; an empty drawing gives null.
    VOhandle ob = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(view->drawing), 1);
    return ob ? tg(ob)->dg : nullptr;
}

class ViewRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_graph_type();
        // The configuration entry is a pointer shared by the whole process. Clearing it gives
        // views their built-in grid spacing of 256, and TearDown restores the pointer for whatever
        // runs next.
        saved_grid_ = VUconfigOut[97];
        VUconfigOut[97] = nullptr;
    }
    void TearDown() override
    {
        VUconfigOut[97] = saved_grid_;
        VOfcntblClear(kGraphType);
    }
    void *saved_grid_ = nullptr;
    VwReports reports;
};

// ---- Creation, fields, release ------------------------------------------------

TEST_F(ViewRecord, NewViewDefaults)
{
    VIEW *v = MCview();
    EXPECT_EQ(MGviewcheckf(v), M_CHK_VIEW);
    EXPECT_EQ(MGcheckf(v), M_CHK_VIEW);
    EXPECT_EQ(MGviewdraw(v), 0u);
    EXPECT_EQ(MGviewdsl(v), nullptr);
    EXPECT_EQ(MGviewdsrc(v), nullptr);
    EXPECT_EQ(MGviewiter(v), 10);
    EXPECT_EQ(MGviewdelay(v), 0);
    EXPECT_EQ(MGviewgrid_spacing(v), 256);
    EXPECT_EQ(MGviewminor_tickspacing(v), 1);
    EXPECT_EQ(MGviewmiddle_tickspacing(v), 1);
    EXPECT_EQ(MGviewmajor_tickspacing(v), 1);
    EXPECT_EQ(MGviewcomment(v), nullptr);
    EXPECT_EQ(MGviewparent(v), 0);
    EXPECT_EQ(MGviewdrawport(v), nullptr);
    EXPECT_EQ(MGviewsd(v), 0u);
    EXPECT_EQ(MGviewisshared(v), 0);
    EXPECT_EQ(MGviewversion(v), 0);
    // The count starts at 0, meaning nobody holds the view, so the MRview below releases it at
    // once instead of marking it.
    EXPECT_EQ(v->refcount, 0);
    EXPECT_EQ(v->destroyRequested, 0);
    EXPECT_EQ(MRview(v), 1);
}

TEST_F(ViewRecord, GridSpacingFromTheConfiguration)
{
    const struct {
        // A negative setting is ignored and 256 is used, while 0 is accepted as it stands. A test
        // for "greater than zero" in the view code would break the last case.
        int32_t configured, expect;
    } cases[] = {{-5, 256}, {40, 40}, {0, 0}};
    for (const auto &c : cases) {
        int32_t value = c.configured;
        // The entry points at a variable of this loop round, so it must be cleared after the loop;
        // otherwise a later view would read a dead address.
        VUconfigOut[97] = &value;
        VIEW *v = MCview();
        EXPECT_EQ(MGviewgrid_spacing(v), c.expect) << c.configured;
        MRview(v);
    }
    VUconfigOut[97] = nullptr;
}

TEST_F(ViewRecord, PlainFields)
{
    VIEW *v = MCview();
    MPviewiter(v, 3);
    MPviewdelay(v, 250);
    MPviewgrid_spacing(v, 16);
    MPviewminor_tickspacing(v, 2);
    MPviewmiddle_tickspacing(v, 4);
    MPviewmajor_tickspacing(v, 8);
    MPviewparent(v, 77);
    MPviewsd(v, 0x1000);
    MPviewisshared(v, 1);
    MPviewversion(v, 132);
    EXPECT_EQ(MGviewiter(v), 3);
    EXPECT_EQ(MGviewdelay(v), 250);
    EXPECT_EQ(MGviewgrid_spacing(v), 16);
    EXPECT_EQ(MGviewminor_tickspacing(v), 2);
    EXPECT_EQ(MGviewmiddle_tickspacing(v), 4);
    EXPECT_EQ(MGviewmajor_tickspacing(v), 8);
    EXPECT_EQ(MGviewparent(v), 77);
    EXPECT_EQ(MGviewsd(v), 0x1000u);
    EXPECT_EQ(MGviewisshared(v), 1);
    EXPECT_EQ(MGviewversion(v), 132);
    // The check code is wiped by hand to show that MPviewchkf writes it again.
    v->check = 0;
    MPviewchkf(v);
    EXPECT_EQ(v->check, M_CHK_VIEW);

    // The setter returns the view's stored text, the same address the getter gives. Setting null
    // removes the text and returns null.
    char *c = MPviewcomment(v, "first");
    EXPECT_STREQ(MGviewcomment(v), "first");
    EXPECT_EQ(MGviewcomment(v), c);
    EXPECT_EQ(MPviewcomment(v, nullptr), nullptr);
    EXPECT_EQ(MGviewcomment(v), nullptr);
    MPviewcomment(v, "kept until released");
    MRview(v);
}

TEST_F(ViewRecord, ListOfTheView)
{
    VIEW *v = MCview();
    EXPECT_EQ(MRviewdsl(v), 0);
    DATASOURCELIST *l = MCdsl();
    MPviewdsl(v, l);
    EXPECT_EQ(MGviewdsl(v), l);
    EXPECT_EQ(l->view, v);
    EXPECT_EQ(l->refcount, 1) << "no reference is taken";
    // A source made for a view goes into that view's list, so it becomes the first source without
    // a separate call. The next one is made without a view and has to be attached by hand.
    DATASOURCE *a = MCdsrc(v);
    EXPECT_EQ(MGviewdsrc(v), a);
    DATASOURCE *b = MCdsrc(nullptr);
    MTdsldatsrc(l, b);
    // This second reference keeps the list alive: MRviewdsl lowers the count from 2 to 1, and that
    // remaining count is its answer. The test then drops the last one and gets 0.
    MPdslreference(l);
    EXPECT_EQ(MRviewdsl(v), 1);
    EXPECT_EQ(MGviewdsl(v), nullptr);
    EXPECT_EQ(l->refcount, 1);
    EXPECT_EQ(l->view, nullptr) << "the list outlives the view it named";
    EXPECT_EQ(l->first, a);
    EXPECT_EQ(MPdsldereference(l), 0);
    MRview(v);
}

TEST_F(ViewRecord, DrawingExchange)
{
    VIEW *v = MCview();
    VOhandle d1 = VOdrCreate();
    VOdrReference(d1); // the test's own reference
    // The view takes a reference of its own, so the count goes from the test's 1 to 2, and the
    // drawing's parent is set to the view.
    MPviewdraw(v, d1);
    EXPECT_EQ(MGviewdraw(v), d1);
    EXPECT_EQ(VOdrRefCount(d1), 2);
    EXPECT_EQ(VOdrGetParent(d1), (intptr_t)v) << "the view is the drawing's parent";
    MPviewdraw(v, d1);
    EXPECT_EQ(VOdrRefCount(d1), 2) << "the same drawing changes nothing";
    EXPECT_EQ(VOdrGetParent(d1), (intptr_t)v);

    VOhandle d2 = VOdrCreate();
    VOdrReference(d2);
    // An exchange has to undo both halves for the old drawing, its reference and its parent link.
    // A parent link left behind would point at a view that may be released first.
    MPviewdraw(v, d2);
    EXPECT_EQ(VOdrRefCount(d1), 1);
    EXPECT_EQ(VOdrRefCount(d2), 2);
    EXPECT_EQ(VOdrGetParent(d1), 0) << "the old drawing forgot the view";
    EXPECT_EQ(VOdrGetParent(d2), (intptr_t)v);
    MPviewdraw(v, 0);
    EXPECT_EQ(VOdrGetParent(d2), 0);
    EXPECT_EQ(MGviewdraw(v), 0u);
    EXPECT_EQ(VOdrRefCount(d2), 1);

    // Attached once more so that the release of the view, not an explicit exchange, is what drops
    // the reference.
    MPviewdraw(v, d2);
    MRview(v);
    EXPECT_EQ(VOdrRefCount(d2), 1) << "the released view let its drawing go";
    VOdrDereference(d1);
    VOdrDereference(d2);
}

TEST_F(ViewRecord, DynamicsDeque)
{
    VIEW *v = MCview();
    // An unlikely start value shows that the version is left untouched while the view has no
    // deque, so a caller must not rely on it in that case.
    int32_t version = -7;
    EXPECT_EQ(MGviewdyndq(v, &version), 0u);
    EXPECT_EQ(version, -7);
    VOhandle dq = VOdqCreateGeneric(4, nullptr, nullptr, nullptr);
    VOdqReference(dq);
    EXPECT_EQ(MPviewdyndq(v, dq), 0) << "no drawing: version 0";
    EXPECT_EQ(VOdqRefCount(dq), 2);
    MPviewdraw(v, VOdrCreate());
    int32_t drawing_version = VOdqVersion(VOdrGetObjectDeque(v->drawing));
    // Storing the same deque again records the version of the drawing's object deque at that
    // moment, but takes no second reference: the count stays at 2.
    EXPECT_EQ(MPviewdyndq(v, dq), drawing_version);
    EXPECT_EQ(VOdqRefCount(dq), 2);
    EXPECT_EQ(MGviewdyndq(v, &version), dq);
    EXPECT_EQ(version, drawing_version);
    MRview(v);
    EXPECT_EQ(VOdqRefCount(dq), 1);
    VOdqDereference(dq);
}

TEST_F(ViewRecord, ReleaseWhileHeldOnlyMarks)
{
    VIEW *v = MCview();
    DATASOURCELIST *l = MCdsl();
    MPviewdsl(v, l);
    // The count is set directly to imitate a holder. The release then answers 1 but only sets
    // destroyRequested; the view, its check code and its list stay usable.
    v->refcount = 1;
    EXPECT_EQ(MRview(v), 1);
    EXPECT_EQ(v->destroyRequested, 1);
    EXPECT_EQ(v->check, M_CHK_VIEW);
    EXPECT_EQ(l->check, M_CHK_DSL);
    EXPECT_EQ(v->dsl, l);
    v->refcount = 0;
    // This raises the list's count to 2, so it survives the real release and can be inspected
    // afterwards. The view itself must not be touched after the next line.
    MPdslreference(l);
    EXPECT_EQ(MRview(v), 1);
    EXPECT_EQ(l->refcount, 1) << "the view's reference on its list was dropped";
    EXPECT_EQ(MPdsldereference(l), 0);
}

TEST_F(ViewRecord, ReleasedCurrentViewIsForgotten)
{
    VIEW *saved = M_view;
    VIEW *v = MCview();
    // The release must clear the global pointer when it names the released view, or later code
    // would follow it into freed memory. The previous current view is put back at the end.
    M_view = v;
    MRview(v);
    EXPECT_EQ(M_view, nullptr);
    M_view = saved;
}

TEST_F(ViewRecord, CheckCodesOfEveryRecord)
{
    // One check function accepts records of different types through the same pointer argument and
    // tells them apart by the code stored in them; null gives 0.
    DATASOURCELIST *l = MCdsl();
    DATASOURCE *s = MCdsrc(nullptr);
    MTdsldatsrc(l, s);
    DSVAR *v = MCdsvarmake(s);
    FCN *f = MCfcncall(s);
    EXPECT_EQ(MGcheckf(l), M_CHK_DSL);
    EXPECT_EQ(MGcheckf(s), M_CHK_DSRC);
    EXPECT_EQ(MGcheckf(v), M_CHK_DSVAR);
    EXPECT_EQ(MGcheckf(f), M_CHK_FCN);
    EXPECT_EQ(MGcheckf(nullptr), 0);
    MRfcncall(f);
    EXPECT_EQ(MPdsldereference(l), 0);
}

// ---- Mtraverse -----------------------------------------------------------------

struct Walk {
    std::vector<void *> seen;
    bool release = false;
};

// The walker passes in the result of the previous step and returns the last one. Starting from 0
// and adding 1 makes the final result the number of records visited. Releasing casts the record to
// a variable, so it is valid just for variable chains.
intptr_t walk_step(void *record, intptr_t previous, void *data)
{
    auto *w = static_cast<Walk *>(data);
    w->seen.push_back(record);
    if (w->release)
        MRvspc(nullptr, static_cast<DSVAR *>(record));
    return previous + 1;
}

TEST_F(ViewRecord, TraverseFollowsTheChainOfTheKind)
{
    DATASOURCELIST *l = MCdsl();
    DATASOURCE *s1 = MCdsrc(nullptr), *s2 = MCdsrc(nullptr);
    MTdsldatsrc(l, s1);
    MTdsldatsrc(l, s2);
    DSVAR *a = MCdsvarmake(s1), *b = MCdsvarmake(s1), *c = MCdsvarmake(s1);

    Walk w;
    // The walk starts at the record given and follows its next links. Starting from a visits a, b
    // and c; the source s1 likewise leads on to s2 in list order.
    EXPECT_EQ(Mtraverse(a, walk_step, &w), 3);
    EXPECT_EQ(w.seen, (std::vector<void *>{a, b, c}));

    Walk ws;
    EXPECT_EQ(Mtraverse(s1, walk_step, &ws), 2);
    EXPECT_EQ(ws.seen, (std::vector<void *>{s1, s2}));

    // The next link is read first, so the function may release the record.
    Walk wr;
    wr.release = true;
    EXPECT_EQ(Mtraverse(s1->vars, walk_step, &wr), 3);
    EXPECT_EQ(s1->vars, nullptr);

    Walk empty;
    EXPECT_EQ(Mtraverse(nullptr, walk_step, &empty), 0);
    EXPECT_TRUE(empty.seen.empty());
    EXPECT_EQ(MPdsldereference(l), 0);
}

TEST_F(ViewRecord, TraverseRefusesOtherRecords)
{
    DATASOURCE *s = MCdsrc(nullptr);
    FCN *f = MCfcncall(s);
    Walk w;
    // A function record has no chain the walker knows, so it reports an error and answers 0
    // without calling the step. A view is refused in the same way.
    EXPECT_EQ(Mtraverse(f, walk_step, &w), 0);
    EXPECT_TRUE(w.seen.empty());
    EXPECT_TRUE(reports.saw("2/4 unknown type [Mtraverse]"));
    VIEW *v = MCview();
    EXPECT_EQ(Mtraverse(v, walk_step, &w), 0);
    EXPECT_TRUE(w.seen.empty());
    MRview(v);
    // The function was made on the source, so it is released while the source still exists.
    MRfcncall(f);
    MRdsrc(s);
}

// ---- Clone -----------------------------------------------------------------------

TEST_F(ViewRecord, CloneOfAnEmptyView)
{
    VIEW *v = MCview();
    MPviewcomment(v, "note");
    // The iteration count and delay are set away from their defaults because the clone does not
    // take them over: it comes out with 10 and 0. The grid and tick spacings are copied.
    MPviewiter(v, 99);
    MPviewdelay(v, 5);
    MPviewgrid_spacing(v, 12);
    MPviewminor_tickspacing(v, 2);
    MPviewmiddle_tickspacing(v, 3);
    MPviewmajor_tickspacing(v, 4);
    VIEW *c = MGviewclone(v);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->check, M_CHK_VIEW);
    EXPECT_STREQ(c->comment, "note");
    EXPECT_NE(c->comment, v->comment);
    EXPECT_EQ(c->iterations, 10);
    EXPECT_EQ(c->delay, 0);
    EXPECT_EQ(c->gridSpacing, 12);
    EXPECT_EQ(c->minorTicks, 2);
    EXPECT_EQ(c->middleTicks, 3);
    EXPECT_EQ(c->majorTicks, 4);
    EXPECT_EQ(c->refcount, 0);
    // The original has neither list nor drawing, but the clone has both, empty. Code that works on
    // a clone can rely on them being present.
    ASSERT_NE(c->dsl, nullptr);
    EXPECT_EQ(c->dsl->check, M_CHK_DSL);
    EXPECT_EQ(c->dsl->view, c);
    EXPECT_EQ(c->dsl->first, nullptr);
    ASSERT_TRUE(VOdrValid(c->drawing));
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(c->drawing)), 0);
    EXPECT_EQ(VOdrRefCount(c->drawing), 1);
    MRview(c);
    MRview(v);
}

// A view with a file source of two variables, a graph bound to the second
// and a rule on the first.
struct BoundView {
    // Created by the member initialiser, so the view exists before the constructor body makes a
    // source in it.
    VIEW *view = MCview();
    DSVAR *x, *y;
    VDP *vd;
    BoundView()
    {
        DATASOURCE *s = MCdsrc(view);
        x = MCdsvarmake(s);
        y = MCdsvarmake(s);
        MPvdsname(x, "x");
        MPvdsname(y, "y");
        QN_DATAGROUP *dg = VPdgcreate();
        vd = MCvd(y);
        VPdgvdadd(dg, vd);
        MPviewdraw(view, VOdrCreate());
        // Ownership forms a chain: the view holds the drawing, the drawing the graph object, that
        // object the group, and the group the descriptor. Releasing the view therefore takes down
        // the whole set.
        VOdrObAdd(view->drawing, tg_create(dg));
        // The number serves purely as an identity for the rule's object and is not followed as an
        // address here. The destructor passes the same number to take the rule off again.
        MBruleds(x, 0x7770);
    }
    ~BoundView()
    {
        // The rule must be removed first, because releasing the view also releases the source that
        // holds x.
        MRBruleds(x, 0x7770);
        MRview(view);
    }
};

TEST_F(ViewRecord, CloneBindsTheCopyToTheCopiedVariables)
{
    BoundView src;
    VIEW *c = MGviewclone(src.view);
    ASSERT_NE(c, nullptr);
    DATASOURCE *cs = MGviewdsrc(c);
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(cs, MGviewdsrc(src.view));
    // The copied variables keep the order of the originals, so the second one is the partner of y.
    DSVAR *cx = cs->vars;
    ASSERT_NE(cx, nullptr);
    DSVAR *cy = cx->next;
    ASSERT_NE(cy, nullptr);
    EXPECT_STREQ(cy->name, "y");

    QN_DATAGROUP *copy = first_group(c);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, first_group(src.view));
    VDP *cvd = VGvdget(copy, 1);
    EXPECT_EQ(VGvdbase(cvd), cy) << "the copy's graph reads the copy's variable";
    EXPECT_EQ(VGvd_accmode(cvd), 3);
    // Both directions are checked: the descriptor names the variable, and the variable lists the
    // descriptor exactly once. A one-sided link would leave a dangling reference when either is
    // released.
    ASSERT_EQ(count_refs(cy, M_GVC_VD), 1);
    EXPECT_EQ(cy->refs->referent, (intptr_t)cvd);

    // The source view's variables keep exactly what they had.
    EXPECT_EQ(VGvdbase(src.vd), src.y);
    ASSERT_NE(src.y->refs, nullptr);
    EXPECT_EQ(src.y->refs->referent, (intptr_t)src.vd);
    EXPECT_EQ(src.y->refs->next, nullptr);
    ASSERT_NE(src.x->refs, nullptr);
    EXPECT_EQ(src.x->refs->kind, M_GVC_OBJECT);
    EXPECT_EQ(src.x->refs->next, nullptr);
    EXPECT_EQ(cx->refs, nullptr) << "the rule was not copied with the drawing";

    MRview(c);
    // Releasing the clone must take away the clone's own binding and leave the original's in
    // place.
    EXPECT_EQ(count_refs(src.y, M_GVC_VD), 1);
}

TEST_F(ViewRecord, CloneMovesArgumentsToTheCopiedVariables)
{
    VIEW *v = MCview();
    DATASOURCE *s = MCdsrcTyped(v, M_DS_FUNCTION);
    DSVAR *a = MCdsvarmake(s);
    DSVAR *b = MCdsvarmake(s);
    FCN *select = MGvdsvarfcn(a);
    ASSERT_NE(select, nullptr);
    int32_t described = 0, extra = 0;
    MGfcnArgCount(select, &described, &extra);
    DSVAR *arg_value = b;
    // The position just past the present arguments appends a new one; with 2 described and 0 extra
    // it would be position 3. The value is a variable, so the address of the pointer is passed,
    // and b gains an argument reference.
    ASSERT_EQ(MPfcnArgValue(select, described + extra + 1, V_T_DSVAR, &arg_value), 1);
    ASSERT_EQ(count_refs(b, M_GVC_ARG), 1);

    VIEW *c = MGviewclone(v);
    DATASOURCE *cs = MGviewdsrc(c);
    ASSERT_NE(cs, nullptr);
    DSVAR *ca = cs->vars;
    ASSERT_NE(ca, nullptr);
    DSVAR *cb = ca->next;
    ASSERT_NE(cb, nullptr);
    FCN *cselect = MGvdsvarfcn(ca);
    ASSERT_NE(cselect, nullptr);
    ASSERT_NE(cselect, select);
    int32_t type = 0;
    DSVAR *value = nullptr;
    // The clone is read at the same position, so this also shows that the appended argument was
    // copied along with the others.
    ASSERT_EQ(MGfcnArgValue(cselect, described + extra + 1, &type, &value), 1);
    EXPECT_EQ(type, V_T_DSVAR);
    EXPECT_EQ(value, cb) << "the copied argument names the copied variable";
    EXPECT_EQ(count_refs(cb, M_GVC_ARG), 1);
    // One reference on b means the original argument stayed where it was, and none on a means the
    // move did not land on a neighbour.
    EXPECT_EQ(count_refs(b, M_GVC_ARG), 1);
    EXPECT_EQ(count_refs(a, M_GVC_ARG), 0);

    MRview(c);
    EXPECT_EQ(count_refs(b, M_GVC_ARG), 1);
    MRview(v);
}

TEST_F(ViewRecord, CloneOfACloneAndTheCleanup)
{
    EXPECT_EQ(TI_hooks.viewCleanup, &MGviewcleanup);
    BoundView src;
    // Cloning a clone shows that the copied records are complete enough to serve as a source
    // themselves, with bindings that can be moved a second time.
    VIEW *c1 = MGviewclone(src.view);
    VIEW *c2 = MGviewclone(c1);
    DSVAR *y2 = MGviewdsrc(c2)->vars->next;
    EXPECT_EQ(VGvdbase(VGvdget(first_group(c2), 1)), y2);
    DSVAR *y1 = MGviewdsrc(c1)->vars->next;
    // Making c2 must not leave an extra binding on c1's variable, the one its descriptors were
    // copied from.
    EXPECT_EQ(count_refs(y1, M_GVC_VD), 1);
    MRview(c2);
    MRview(c1);
    MGviewcleanup();
    // The second call finds the work deque already gone and must cope with that.
    MGviewcleanup();
    VIEW *c3 = MGviewclone(src.view);
    EXPECT_NE(c3, nullptr) << "the work deque is made again after a cleanup";
    MRview(c3);
    // The last clone made the work deque anew, so it is cleaned up once more to leave nothing
    // behind for later tests.
    MGviewcleanup();
}

} // namespace
