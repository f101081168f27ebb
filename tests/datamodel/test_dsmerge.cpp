// Tests of merging and sharing data sources: when two sources count as
// equal under each mode, how descriptors, arguments and rules move to the
// surviving variables, the view merges and the sharing of a common list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_rule.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "datamodel/reports_fixture.h"

namespace {

using MgReports = dmtest::Reports;

struct VarShape {
    const char *name;
    const char *format;
    int32_t columns;
    int32_t rows;
};

// A file source (free-standing, or appended to the view's list) with the
// variables described.
DATASOURCE *make_source(VIEW *view, const char *name, const std::vector<VarShape> &vars,
                        int32_t type = M_DS_FILE)
{
    DATASOURCE *s = MCdsrcTyped(view, type);
    MPdsrcname(s, name);
    for (const VarShape &v : vars) {
        DSVAR *d = MCvspc(s, v.format, 0.0);
        MPvdsname(d, v.name);
        MPvdsdim(d, v.columns, v.rows);
    }
    return s;
}

DSVAR *var_named(DATASOURCE *s, const char *name)
{
    for (DSVAR *v = s->vars; v; v = v->next)
        if (v->name && std::string(v->name) == name)
            return v;
    return nullptr;
}

int count_vars(DATASOURCE *s)
{
    int n = 0;
    for (DSVAR *v = s->vars; v; v = v->next)
        n++;
    return n;
}

int count_sources(DATASOURCELIST *l)
{
    int n = 0;
    for (DATASOURCE *s = l ? l->first : nullptr; s; s = s->next)
        n++;
    return n;
}

bool has_ref(DSVAR *v, int kind, intptr_t referent)
{
    for (GVC *g = v->refs; g; g = g->next)
        if (g->kind == kind && g->referent == referent)
            return true;
    return false;
}

// Releases a variable's select call (its argument binds another variable).
void drop_select(DSVAR *v)
{
    if (v && MGvdsvarfcn(v))
        MPvdsfcncall(v, V_FDS_SELECT, nullptr);
}

// A select call on owner whose first argument is the variable target.
FCN *select_on(DSVAR *owner, DSVAR *target)
{
    FCN *f = MCfcncall(owner->dsrc);
    MPfcnArgValue(f, 1, V_T_DSVAR, &target);
    MPvdsfcncall(owner, V_FDS_SELECT, f);
    return f;
}

// The users the moves are checked with: a descriptor, a select argument of
// a variable elsewhere and a rule condition, each bound to one variable.
struct Users {
    VDP *vd = nullptr;
    DATASOURCE *holder = nullptr;  // its variable's select call holds the argument
    ARG *arg = nullptr;
    VOhandle rule = 0;

    explicit Users(DSVAR *v)
    {
        vd = MCvd(v);
        holder = make_source(nullptr, "holder", {{"h", "8", 1, 1}});
        FCN *f = select_on(holder->vars, v);
        arg = f->args;
        rule = VOruReference(VOruCreate());
        VOruSetInfo(rule, 2, 4, reinterpret_cast<intptr_t>(v), (intptr_t)1, reinterpret_cast<intptr_t>("5"), 0);
    }
    ~Users()
    {
        VOruDereference(rule);
        drop_select(holder->vars);
        MRdsrc(holder);
        MRvd(vd);
    }
    DSVAR *rule_var() const
    {
        int32_t kind = 0;
        intptr_t a0 = 0, a1 = 0, a2 = 0;
        VOruGetInfo(rule, 2, &kind, &a0, &a1, &a2, 0);
        return reinterpret_cast<DSVAR *>(a0);
    }
    // Every user reads v, and v's list holds each of them.
    void expect_on(DSVAR *v) const
    {
        EXPECT_EQ(VGvdbase(vd), v);
        EXPECT_EQ(arg->dsvar, v);
        EXPECT_EQ(rule_var(), v);
        EXPECT_TRUE(has_ref(v, M_GVC_VD, reinterpret_cast<intptr_t>(vd)));
        EXPECT_TRUE(has_ref(v, M_GVC_ARG, reinterpret_cast<intptr_t>(arg)));
        EXPECT_TRUE(has_ref(v, M_GVC_OBJECT, (intptr_t)rule));
    }
};

// The rules' seam of the data model, installed for each test (another
// test may have emptied it) and put back after.
class MergeSeams : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = DM_hooks;
        vo_ru_install();
    }
    void TearDown() override { DM_hooks = saved_; }
    DMhooks saved_{};
};
class DsMergeCompare : public MergeSeams {};
class DsMergeMove : public MergeSeams {};
class DsMergeView : public MergeSeams {};
class DsMergeShare : public MergeSeams {};

const std::vector<VarShape> kAB = {{"a", "8", 1, 1}, {"b", "5", 2, 3}};

TEST_F(DsMergeCompare, ModesOverSourceShapes)
{
    struct Case {
        const char *what;
        const char *nameB;
        int32_t typeB;
        std::vector<VarShape> varsB;
        int mode2, mode3, mode4;
    };
    const Case cases[] = {
        {"same", "d.dat", M_DS_FILE, kAB, 1, 1, 1},
        {"swapped order", "d.dat", M_DS_FILE, {{"b", "5", 2, 3}, {"a", "8", 1, 1}}, 0, 1, 1},
        {"subset", "d.dat", M_DS_FILE, {{"b", "5", 2, 3}}, 0, 1, 1},
        {"extra variable", "d.dat", M_DS_FILE, {{"a", "8", 1, 1}, {"b", "5", 2, 3}, {"c", "8", 1, 1}}, 0, 0, 1},
        {"element type", "d.dat", M_DS_FILE, {{"a", "5", 1, 1}, {"b", "5", 2, 3}}, 0, 0, 1},
        {"dimensions", "d.dat", M_DS_FILE, {{"a", "8", 1, 1}, {"b", "5", 3, 2}}, 0, 0, 1},
        {"variable name", "d.dat", M_DS_FILE, {{"a", "8", 1, 1}, {"B", "5", 2, 3}}, 0, 0, 1},
        {"source type", "d.dat", M_DS_CONSTANT, kAB, 0, 0, 1},
        {"source name", "e.dat", M_DS_FILE, kAB, 0, 0, 0},
    };
    for (const Case &c : cases) {
        DATASOURCE *a = make_source(nullptr, "d.dat", kAB);
        DATASOURCE *b = make_source(nullptr, c.nameB, c.varsB, c.typeB);
        if (c.typeB != M_DS_FILE)
            b->format = a->format;  // only the type differs
        EXPECT_EQ(TdsCompareDs(a, b, 2), c.mode2) << c.what;
        EXPECT_EQ(TdsCompareDs(a, b, 3), c.mode3) << c.what;
        EXPECT_EQ(TdsCompareDs(a, b, 4), c.mode4) << c.what;
        EXPECT_EQ(TdsCompareDs(a, b, 5), 0) << c.what;
        MRdsrc(a);
        MRdsrc(b);
    }
}

TEST_F(DsMergeCompare, FormatAndCallsOfTheFirstSourceOnly)
{
    DATASOURCE *a = make_source(nullptr, "d.dat", kAB);
    DATASOURCE *b = make_source(nullptr, "d.dat", kAB);
    b->format = a->format == M_DS_ASCII ? M_DS_BINARY : M_DS_ASCII;
    EXPECT_EQ(TdsCompareDs(a, b, 2), 0);
    b->format = a->format;
    // A call only a has makes b unequal; one only b has is not looked at.
    a->fcns[V_FDS_READ] = MCfcncall(a);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 0);
    EXPECT_EQ(TdsCompareDs(b, a, 2), 1);
    b->fcns[V_FDS_READ] = MCfcncall(b);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 1);
    double one = 1.0, two = 2.0;
    MPfcnArgValue(a->fcns[V_FDS_READ], 1, 8, &one);
    MPfcnArgValue(b->fcns[V_FDS_READ], 1, 8, &two);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 0);
    MPfcnArgValue(b->fcns[V_FDS_READ], 1, 8, &one);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 1);
    for (DATASOURCE *s : {a, b}) {
        MRfcncall(s->fcns[V_FDS_READ]);
        s->fcns[V_FDS_READ] = nullptr;
        MRdsrc(s);
    }
}

// Select calls whose arguments refer to each other (x1 -> x2 -> x1) compare
// in finite time; a difference deep in the cycle is still seen.
TEST_F(DsMergeCompare, MutuallyReferringSelectArgumentsEnd)
{
    DATASOURCE *a = make_source(nullptr, "d.dat", {{"x1", "8", 1, 1}, {"x2", "8", 1, 1}});
    DATASOURCE *b = make_source(nullptr, "d.dat", {{"x1", "8", 1, 1}, {"x2", "8", 1, 1}});
    DSVAR *a1 = a->vars, *a2 = a1->next, *b1 = b->vars, *b2 = b1->next;
    select_on(a1, a2);
    select_on(a2, a1);
    select_on(b1, b2);
    select_on(b2, b1);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 1);
    EXPECT_EQ(TdsCompareDs(a, b, 3), 1);
    EXPECT_EQ(TdsMerge(a, b, 2), 1);

    // A second argument differing on one side of the cycle.
    double one = 1.0, two = 2.0;
    MPfcnArgValue(MGvdsvarfcn(a2), 2, 8, &one);
    MPfcnArgValue(MGvdsvarfcn(b2), 2, 8, &two);
    EXPECT_EQ(TdsCompareDs(a, b, 2), 0);

    // A variable whose select call refers to itself.
    DATASOURCE *c = make_source(nullptr, "s.dat", {{"self", "8", 1, 1}});
    DATASOURCE *d = make_source(nullptr, "s.dat", {{"self", "8", 1, 1}});
    select_on(c->vars, c->vars);
    select_on(d->vars, d->vars);
    EXPECT_EQ(TdsCompareDs(c, d, 2), 1);

    // The merge re-pointed b's arguments to a's variables: drop every
    // select call before releasing any source.
    for (DATASOURCE *s : {a, b, c, d})
        for (DSVAR *v = s->vars; v; v = v->next)
            drop_select(v);
    for (DATASOURCE *s : {a, b, c, d})
        EXPECT_EQ(MRdsrc(s), 1);
}

TEST_F(DsMergeMove, ModeTwoMovesEveryKindOfUserPairwise)
{
    DATASOURCE *a = make_source(nullptr, "d.dat", kAB);
    DATASOURCE *b = make_source(nullptr, "d.dat", kAB);
    {
        Users ua(b->vars), ub(b->vars->next);
        ASSERT_EQ(TdsMerge(a, b, 2), 1);
        ua.expect_on(a->vars);
        ub.expect_on(a->vars->next);
        EXPECT_EQ(b->vars->refs, nullptr);
        EXPECT_EQ(b->vars->next->refs, nullptr);
        EXPECT_EQ(count_vars(b), 2);  // b keeps its variables
    }
    MRdsrc(a);
    MRdsrc(b);
}

TEST_F(DsMergeMove, ModeThreeMovesToTheEqualVariable)
{
    DATASOURCE *a = make_source(nullptr, "d.dat", kAB);
    DATASOURCE *b = make_source(nullptr, "d.dat", {{"b", "5", 2, 3}, {"a", "8", 1, 1}});
    {
        Users ub(var_named(b, "b")), ua(var_named(b, "a"));
        EXPECT_EQ(TdsMerge(a, b, 2), 0);
        ub.expect_on(var_named(b, "b"));  // nothing changed
        ASSERT_EQ(TdsMerge(a, b, 3), 1);
        ub.expect_on(var_named(a, "b"));
        ua.expect_on(var_named(a, "a"));
    }
    MRdsrc(a);
    MRdsrc(b);
}

TEST_F(DsMergeMove, ModeFourMovesMissingVariablesIntoTheFirstSource)
{
    DATASOURCE *a = make_source(nullptr, "d.dat", {{"a", "8", 1, 1}}, M_DS_CONSTANT);
    DATASOURCE *b = make_source(nullptr, "d.dat", {{"a", "8", 1, 1}, {"only", "5", 1, 1}});
    DSVAR *only = var_named(b, "only");
    select_on(only, var_named(b, "a"));  // a call of its own, owned by b
    {
        Users ua(var_named(b, "a")), uo(only);
        EXPECT_EQ(TdsMerge(a, b, 3), 0);  // the types differ
        ASSERT_EQ(TdsMerge(a, b, 4), 1);
        ua.expect_on(var_named(a, "a"));
        EXPECT_EQ(var_named(a, "only"), only);
        EXPECT_EQ(only->dsrc, a);
        EXPECT_EQ(var_named(b, "only"), nullptr);
        uo.expect_on(only);  // it kept its users
        EXPECT_EQ(count_vars(b), 1);
        EXPECT_EQ(MGvdsvarfcn(only)->owner, a);  // its call follows it
        EXPECT_EQ(MGvdsvarfcn(only)->args->dsvar, var_named(a, "a"));
    }
    drop_select(only);
    MRdsrc(a);
    MRdsrc(b);
}

TEST_F(DsMergeMove, ChecksItsRecords)
{
    MgReports reports;
    DATASOURCE *a = make_source(nullptr, "d.dat", kAB);
    DATASOURCE bogus{};
    EXPECT_EQ(TdsMerge(a, nullptr, 2), 0);
    EXPECT_EQ(TdsCompareDs(nullptr, a, 2), 0);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(TdsMerge(a, &bogus, 2), 0);
    EXPECT_TRUE(reports.saw("2/4 Not a valid DATASOURCE. [TdsMerge]"));
    EXPECT_EQ(TdsCompareDs(&bogus, a, 4), 0);
    EXPECT_TRUE(reports.saw("2/4 Not a valid DATASOURCE. [TdsCompareDs]"));
    MRdsrc(a);
}

// A list with one source "d.dat" (a, b) as the common list of views.
DATASOURCELIST *common_list()
{
    DATASOURCELIST *l = MCdsl();
    MTdsldatsrc(l, make_source(nullptr, "d.dat", kAB));
    return l;
}

TEST_F(DsMergeView, MergeAddMovesUnmatchedSourcesIntoTheList)
{
    DATASOURCELIST *list = common_list();
    VIEW *view = TviCreate();
    DATASOURCE *same = make_source(view, "d.dat", kAB);
    DATASOURCE *other = make_source(view, "o.dat", {{"z", "8", 1, 1}});
    {
        Users u(same->vars);
        ASSERT_EQ(TviMergeAddDataSources(view, list, 2), 1);
        EXPECT_EQ(view->dsl, list);
        EXPECT_EQ(list->view, view);
        EXPECT_EQ(list->refcount, 2);
        ASSERT_EQ(count_sources(list), 2);
        EXPECT_EQ(list->first->next, other);
        EXPECT_EQ(other->list, list);
        u.expect_on(list->first->vars);  // the merged source went with the old list
        EXPECT_EQ(TviMergeAddDataSources(view, list, 2), 0);  // the view uses it already
    }
    EXPECT_EQ(TviDestroy(view), 1);
    EXPECT_EQ(list->refcount, 1);
    EXPECT_EQ(TdlDestroy(list), 0);
}

TEST_F(DsMergeView, MergeReturnsTheSourcesWithoutEqual)
{
    // All sources have equals: no new list, and the view uses the list.
    DATASOURCELIST *list = common_list();
    VIEW *view = TviCreate();
    make_source(view, "d.dat", {{"b", "5", 2, 3}});
    EXPECT_EQ(TviMergeDataSources(view, list, 3), nullptr);
    EXPECT_EQ(view->dsl, list);
    EXPECT_EQ(count_sources(list), 1);

    // One without equal ends up in the new list.
    VIEW *second = TviCreate();
    make_source(second, "d.dat", kAB);
    DATASOURCE *other = make_source(second, "o.dat", {{"z", "8", 1, 1}});
    DATASOURCELIST *rest = TviMergeDataSources(second, list, 2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->first, other);
    EXPECT_EQ(other->next, nullptr);
    EXPECT_EQ(other->list, rest);
    EXPECT_EQ(second->dsl, list);
    EXPECT_EQ(count_sources(list), 1);
    EXPECT_EQ(list->refcount, 3);

    TviDestroy(view);
    TviDestroy(second);
    EXPECT_EQ(TdlDestroy(rest), 0);
    EXPECT_EQ(TdlDestroy(list), 0);
}

TEST_F(DsMergeView, ChecksViewAndList)
{
    MgReports reports;
    VIEW *view = TviCreate();
    DATASOURCELIST *list = MCdsl();
    VIEW bogusView{};
    DATASOURCELIST bogusList{};
    EXPECT_EQ(TviMergeAddDataSources(nullptr, list, 2), 0);
    EXPECT_EQ(TviMergeDataSources(view, nullptr, 2), nullptr);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(TviMergeAddDataSources(&bogusView, list, 2), 0);
    EXPECT_TRUE(reports.saw("2/4 Not a valid VIEW [TviMergeAddDataSources]"));
    EXPECT_EQ(TviMergeDataSources(view, &bogusList, 2), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Not a valid DATASOURCELIST [TviMergeDataSources]"));
    EXPECT_EQ(TviShareDataSources(&bogusView, list, 1), nullptr);
    EXPECT_TRUE(reports.saw("2/4 Not a valid VIEW. [TviShareDataSources]"));
    TviDestroy(view);
    TdlDestroy(list);
}

TEST_F(DsMergeShare, NullListGivesTheViewsOwn)
{
    VIEW *view = TviCreate();
    DATASOURCELIST *own = view->dsl;
    make_source(view, "d.dat", kAB);
    EXPECT_EQ(TviShareDataSources(view, nullptr, 0), own);
    EXPECT_EQ(view->dsl, own);
    EXPECT_EQ(own->refcount, 1);
    EXPECT_EQ(count_sources(own), 1);
    TviDestroy(view);
}

TEST_F(DsMergeShare, TheViewsOwnListChangesNothing)
{
    VIEW *view = TviCreate();
    DATASOURCELIST *own = view->dsl;
    make_source(view, "d.dat", kAB);
    EXPECT_EQ(TviShareDataSources(view, own, 1), own);
    EXPECT_EQ(view->dsl, own);
    EXPECT_EQ(own->refcount, 1);
    EXPECT_EQ(count_sources(own), 1);
    EXPECT_EQ(count_vars(own->first), 2);
    TviDestroy(view);
}

TEST_F(DsMergeShare, RefusedWhenTheFirstNamesakeLacksAVariable)
{
    DATASOURCELIST *list = MCdsl();
    MTdsldatsrc(list, make_source(nullptr, "d.dat", {{"a", "8", 1, 1}}));
    MTdsldatsrc(list, make_source(nullptr, "e.dat", kAB));
    VIEW *view = TviCreate();
    DATASOURCELIST *own = view->dsl;
    make_source(view, "d.dat", kAB);  // "b" is missing in the list's "d.dat"
    make_source(view, "e.dat", kAB);  // would match
    EXPECT_EQ(TviShareDataSources(view, list, 0), nullptr);
    EXPECT_EQ(view->dsl, own);
    EXPECT_EQ(count_sources(own), 2);
    EXPECT_EQ(count_vars(list->first), 1);
    TviDestroy(view);
    TdlDestroy(list);
}

TEST_F(DsMergeShare, MovesBindingsVariablesAndSourcesIntoTheList)
{
    DATASOURCELIST *list = MCdsl();
    MTdsldatsrc(list, make_source(nullptr, "d.dat", {{"a", "8", 1, 1}}));
    DATASOURCE *shared = list->first;
    VIEW *view = TviCreate();
    DATASOURCE *mine = make_source(view, "d.dat", kAB);
    DATASOURCE *alone = make_source(view, "o.dat", {{"z", "8", 1, 1}});
    DSVAR *myB = var_named(mine, "b");
    {
        Users ua(var_named(mine, "a")), ub(myB), uz(alone->vars);
        ASSERT_EQ(TviShareDataSources(view, list, 1), list);
        EXPECT_EQ(view->dsl, list);
        EXPECT_EQ(list->refcount, 2);
        ua.expect_on(var_named(shared, "a"));
        EXPECT_EQ(var_named(shared, "b"), myB);  // moved whole, with its users
        EXPECT_EQ(myB->dsrc, shared);
        ub.expect_on(myB);
        ASSERT_EQ(count_sources(list), 2);
        EXPECT_EQ(list->first->next, alone);
        uz.expect_on(alone->vars);
    }
    TviDestroy(view);
    EXPECT_EQ(TdlDestroy(list), 0);
}

} // namespace
