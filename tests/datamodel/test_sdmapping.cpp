// The variable mapping of sub-drawings: the entries built from the mapped
// variables of the view, setting and refusing mappings, applying and
// undoing them over the users of the inner variables, the stored form
// read back in a view file with its two failure messages, the removal of
// unmatched entries at the first evaluation, copies, and the post-load
// fix-up of a sub-drawing whose file was missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/data/subdrawing_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "datamodel/reports_fixture.h"
#include "datamodel/test_viewfile_support.h"

namespace {

// Texts handed to the error display while one lives.
class Shown {
public:
    // The recorder is registered before the display function is swapped, so a text arriving right
    // after the swap already finds its receiver. The replaced function is kept for the destructor
    // to put back.
    Shown() { current() = this; previous_ = VEdspfunset(&Shown::show); }
    // The display function goes back first, then the recorder pointer is cleared. It is cleared to
    // null and not to an earlier recorder, so two of these must not be nested: after the inner one
    // ends, the outer one records nothing more.
    ~Shown() { VEdspfunset(previous_); current() = nullptr; }
    // Compares whole texts, so a message that differs by one character, or has something appended,
    // counts as 0.
    int count(const std::string &text) const
    {
        int n = 0;
        for (const std::string &t : texts)
            n += t == text;
        return n;
    }
    std::vector<std::string> texts;

private:
    // The display function takes just the text and no user pointer, so the living recorder is
    // found through this one static slot.
    static Shown *&current()
    {
        static Shown *s;
        return s;
    }
    // A null text is recorded as an empty one, since building a std::string from a null pointer is
    // undefined.
    static int32_t show(const char *text)
    {
        if (Shown *s = current())
            s->texts.push_back(text ? text : "");
        return 0;
    }
    VEdisplayFunction previous_;
};

// The inner view: source "S" with x (double, mapped), y (double, not
// mapped) and w (double, 2 columns, mapped); a threshold table on x in
// the drawing makes it dynamic, and its descriptor is a user of x.
struct Inner {
    VIEW *view;
    DSVAR *x, *y, *w;
    // Reading the base variable of this descriptor shows whether the inner variable or the
    // enclosing one is bound at the moment.
    VDP *user;
};

// Type 8 gives a double and 5 an integer in these tests. A global value of 2 makes the variable a
// mapped one with an entry in the sub-drawing; 1 leaves it without. The dimension is touched just
// for more than one column.
DSVAR *variable(DATASOURCE *s, const char *name, int32_t type, int32_t global, int32_t columns = 1)
{
    DSVAR *v = MCdsvarmakeTyped(s, type);
    MPvdsname(v, name);
    MPvdsglobal(v, global);
    if (columns > 1)
        MPvdsdim(v, columns, 1);
    return v;
}

// With two sources both are named "S" and each gets its own x, but y and w go into the first
// alone. The mapped variables are then x, w and the second x, which is why that x is entry 3.
Inner inner_view(const char *xName = "x", int sources = 1)
{
    Inner in{};
    in.view = TviCreate();
    VOdrObAdd(in.view->drawing, VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr));
    for (int k = 0; k < sources; k++) {
        DATASOURCE *s = MCdsrcTyped(in.view, M_DS_CONSTANT);
        MPdsrcname(s, "S");
        DSVAR *x = variable(s, xName, 8, 2);
        if (k == 0) {
            in.x = x;
            in.y = variable(s, "y", 8, 1);
            in.w = variable(s, "w", 8, 2, 2);
        }
        // One threshold table per source, each on a descriptor of that source's x. The first
        // descriptor is handed out as the user to watch.
        VOhandle vd = VOvdCreate(x, VO_VD_NUMBER, 0);
        if (k == 0)
            in.user = VOvdGetVdp(vd);
        VOdrObAdd(in.view->drawing, VOttObCreate(vd, 0));
    }
    return in;
}

// The enclosing view: source "O" with e (double), i (integer), e2 (double).
struct Outer {
    VIEW *view;
    DSVAR *e, *i, *e2;
};

// The integer i exists to be refused for the double x, and e2 is a second double, so that
// replacing one mapping by another can be told from keeping it.
Outer outer_view()
{
    Outer o{};
    o.view = TviCreate();
    DATASOURCE *s = MCdsrcTyped(o.view, M_DS_CONSTANT);
    MPdsrcname(s, "O");
    o.e = variable(s, "e", 8, 1);
    o.i = variable(s, "i", 5, 1);
    o.e2 = variable(s, "e2", 8, 1);
    return o;
}

DSVAR *named(VIEW *view, const char *source, const char *name)
{
    return TviGetNamedDsVar(view, source, name);
}

// Entries of the deque count from 1, so this is the object added first.
VOhandle first_object(VIEW *view)
{
    return (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(view->drawing), 1);
}

class SdMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
        vo_sd_install();
        vf::vf_install();
        M_svstversion = 0;
        VOsdPoolReset();
        VOsdEnablePostLoadFixup(0);
        // The baselines are taken after the pool has been emptied, so that what an earlier test
        // left there does not distort the comparison in TearDown.
        sds_ = VOsdStatistic(99);
        vds_ = VOvdStatistic(99);
    }
    void TearDown() override
    {
        // The views have to go before the counts are compared, because their drawings hold the
        // sub-drawings placed in them.
        for (VIEW *v : views_)
            TviDestroy(v);
        views_.clear();
        VOsdPoolReset();
        VOsdEnablePostLoadFixup(0);
        EXPECT_EQ(VOsdStatistic(99), sds_) << "sub-drawings left alive";
        EXPECT_EQ(VOvdStatistic(99), vds_) << "variable-descriptor objects left alive";
    }
    // Null passes through without being stored, so a failed load can be wrapped directly and still
    // be checked by the caller.
    VIEW *keep(VIEW *v)
    {
        if (v)
            views_.push_back(v);
        return v;
    }
    // A sub-drawing in the outer view's drawing (which holds it).
    VOhandle place(Outer &o, const char *file, VIEW *view)
    {
        // Either the file name or the view is given. The view goes through the integer argument,
        // and with a null one the file is read.
        VOhandle sd = VOsdCreate(file, reinterpret_cast<intptr_t>(view), VOptCreate('w', 0, 0, 0), 1, nullptr);
        EXPECT_NE(sd, 0u);
        VOdrObAdd(o.view->drawing, sd);
        return sd;
    }
    // The view through a memory save and load.
    VIEW *reload(VIEW *view)
    {
        // The block belongs to the caller and is released right after the load; the loaded view
        // joins those destroyed in TearDown.
        void *block = nullptr;
        int32_t size = 0;
        EXPECT_EQ(TviMemSave(view, &block, &size), 1);
        VIEW *back = TviMemLoad(block, size);
        VUfree(block);
        EXPECT_NE(back, nullptr);
        return keep(back);
    }
    // The view is destroyed after it has been written, so pointers to its variables are dead from
    // here on and must be fetched again from a sub-drawing that reads the file.
    std::string save(VIEW *v, const std::string &name)
    {
        std::string path = dir_.file(name);
        EXPECT_EQ(TviSave(v, path.c_str()), 1);
        TviDestroy(v);
        return path;
    }

    vft::TempDir dir_;
    std::vector<VIEW *> views_;
    int32_t sds_ = 0, vds_ = 0;
};

TEST_F(SdMapping, EntriesAreTheMappedVariablesAndRefusalsAnswerZero)
{
    Outer o = outer_view();
    keep(o.view);
    Inner in = inner_view();
    VOhandle sd = place(o, nullptr, in.view);
    ASSERT_EQ(VOsdGetDynamicFlag(sd), 1);
    // Index 0 answers the number of entries: x and w make 2, as y is not mapped. The entries
    // themselves count from 1.
    EXPECT_EQ(VOsdGetDsvMapping(sd, 0, nullptr, nullptr), 2);
    // The enclosing pointer starts as a non-null dummy, so reading null afterwards proves that the
    // call wrote it.
    DSVAR *v = nullptr, *e = reinterpret_cast<DSVAR *>(1);
    EXPECT_EQ(VOsdGetDsvMapping(sd, 1, &v, &e), 0);
    EXPECT_EQ(v, in.x);
    EXPECT_EQ(e, nullptr);
    VOsdGetDsvMapping(sd, 2, &v, &e);
    EXPECT_EQ(v, in.w);
    VOsdGetDsvMapping(sd, 3, &v, &e);
    // An index past the last entry sets the variable to null, which is how a caller can find the
    // end.
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(VOsdGetDsvMapping(sd, -1, &v, &e), 0);

    // The cases run in order on the same sub-drawing, and each starts from the mapping the one
    // before left. Moving a row changes what the later ones show: the refusal after "replaced",
    // for example, must clear e2 and not just decline the integer.
    struct Case {
        const char *what;
        DSVAR *variable;
        DSVAR *enclosing;
        int32_t answer;
        DSVAR *mapped;  // what the entry of x then reads
    } cases[] = {
        {"another element type", in.x, o.i, 0, nullptr},
        {"not mapped (global 1)", in.y, o.e, 0, nullptr},
        {"fewer columns", in.w, o.e, 0, nullptr},
        {"not of the view", o.e2, o.e, 0, nullptr},
        {"set", in.x, o.e, 1, o.e},
        {"replaced", in.x, o.e2, 1, o.e2},
        {"refused after a mapping leaves none", in.x, o.i, 0, nullptr},
        {"set again", in.x, o.e, 1, o.e},
        {"removed", in.x, nullptr, 1, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VOsdSetDsvMapping(sd, c.variable, c.enclosing), c.answer) << c.what;
        DSVAR *got = nullptr;
        // Entry 1 is x whichever variable the case tried to set, so refusals for y, w or a foreign
        // variable also show that x was left alone.
        VOsdGetDsvMapping(sd, 1, nullptr, &got);
        EXPECT_EQ(got, c.mapped) << c.what;
    }
}

TEST_F(SdMapping, ApplyingRebindsTheUsersAndUndoingBindsThemBack)
{
    Outer o = outer_view();
    keep(o.view);
    Inner in = inner_view();
    VOhandle sd = place(o, nullptr, in.view);
    ASSERT_EQ(VOsdSetDsvMapping(sd, in.x, o.e), 1);
    // Three different values, 1, 7 and 9, so that the number read through the descriptor tells
    // which variable is behind it.
    TdsvSetValue(in.x, 1.0, 0, 0);
    TdsvSetValue(o.e, 7.0, 0, 0);
    TdsvSetValue(o.e2, 9.0, 0, 0);
    // Setting a mapping just records it; the user stays on x until the mappings are applied.
    EXPECT_EQ(VGvdbase(in.user), in.x);
    EXPECT_EQ(VOsdMapVars(sd), 0);
    EXPECT_EQ(VGvdbase(in.user), o.e);
    EXPECT_DOUBLE_EQ(VGvdDValue(in.user, 0, 0, 0), 7.0);
    // A new mapping while applied is applied at once.
    VOsdSetDsvMapping(sd, in.x, o.e2);
    EXPECT_DOUBLE_EQ(VGvdDValue(in.user, 0, 0, 0), 9.0);
    EXPECT_EQ(VOsdUnMapVars(sd), 0);
    // Undoing restores the binding but keeps the recorded mapping, which the evaluation further
    // down applies again.
    EXPECT_EQ(VGvdbase(in.user), in.x);
    EXPECT_DOUBLE_EQ(VGvdDValue(in.user, 0, 0, 0), 1.0);
    // The first evaluation applies them; saving undoes them meanwhile.
    VOhandle id = VOxfReference(VOxfStCreate(1, 0, 0));
    VOevalCtx ctx{};
    ctx.transform = id;
    VOsdEval(sd, 3, &ctx, nullptr);
    EXPECT_EQ(VGvdbase(in.user), o.e2);
    // The save happens while the mapping is applied. The user being on e2 again afterwards shows
    // that the save reapplied what it had undone.
    VIEW *back = reload(o.view);
    EXPECT_EQ(VGvdbase(in.user), o.e2);
    ASSERT_NE(back, nullptr);
    VOxfDereference(id);
}

// The top walk reaches the position, the override colour and the mapping
// objects, not the objects of the view.
TEST_F(SdMapping, TopTraverseReachesTheOwnPartsOnly)
{
    Outer o = outer_view();
    keep(o.view);
    Inner in = inner_view();
    VOhandle sd = place(o, nullptr, in.view);
    ASSERT_EQ(VOsdSetDsvMapping(sd, in.x, o.e), 1);
    // The callback is passed as a plain function, which cannot capture, so the list is static. It
    // is cleared because it would outlive one run of the test.
    static std::vector<int32_t> types;
    types.clear();
    auto record = [](VOhandle h, intptr_t) {
        types.push_back(VOobType(h));
        return (int32_t)0;
    };
    EXPECT_EQ(VOsdTopTraverse(sd, record, 0), 0);
    // One descriptor appears although the view has two entries, x and w, because just x has been
    // given an enclosing variable.
    EXPECT_EQ(types, (std::vector<int32_t>{VO_POINT, VO_VARDESC}));
    // A callback answering non-zero has its answer handed back by the walk.
    EXPECT_EQ(VOsdTopTraverse(sd, [](VOhandle, intptr_t) { return (int32_t)1; }, 0), 1);
}

TEST_F(SdMapping, StoredMappingsComeBackWithTheView)
{
    Outer o = outer_view();
    keep(o.view);
    Inner in = inner_view();
    VOhandle sd = place(o, nullptr, in.view);
    ASSERT_EQ(VOsdSetDsvMapping(sd, in.x, o.e), 1);
    VIEW *back = reload(o.view);
    ASSERT_NE(back, nullptr);
    VOhandle sd2 = first_object(back);
    ASSERT_EQ(VOobType(sd2), VO_SUBDRAWING);
    DSVAR *v = nullptr, *e = nullptr;
    VOsdGetDsvMapping(sd2, 1, &v, &e);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->name, "x");
    // The enclosing variable is found again in the reloaded outer view, not in the one that was
    // saved, which is still alive here and could be mistaken for it.
    EXPECT_EQ(e, named(back, "O", "e"));
    EXPECT_NE(e, o.e);
    // A copy maps onto the same enclosing variable.
    VOhandle copy = VOobReference(VOsdClone(sd));
    VOsdGetDsvMapping(copy, 1, &v, &e);
    // The copy has an inner view of its own, so its x is another variable, while the enclosing
    // side is shared with the original.
    EXPECT_NE(v, in.x);
    EXPECT_EQ(e, o.e);
    VOobDereference(copy);
}

TEST_F(SdMapping, AStoredMappingWithoutItsVariableIsReportedAndDropped)
{
    std::string f = save(inner_view().view, "inner.v");
    Outer o = outer_view();
    keep(o.view);
    VOhandle sd = place(o, f.c_str(), nullptr);
    DSVAR *x = nullptr;
    VOsdGetDsvMapping(sd, 1, &x, nullptr);
    ASSERT_EQ(VOsdSetDsvMapping(sd, x, o.e), 1);
    void *block = nullptr;
    int32_t size = 0;
    // The outer view is saved while the file still has x; the stored mapping therefore names a
    // variable that the rewritten file lacks.
    ASSERT_EQ(TviMemSave(o.view, &block, &size), 1);
    save(inner_view("z").view, "inner.v");  // x is gone from the file
    // Without emptying the pool the load could be served from the earlier reading of the file, in
    // which x still exists.
    VOsdPoolReset();
    Shown shown;
    VIEW *back = keep(TviMemLoad(block, size));
    VUfree(block);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(shown.count("Sd mapping failed: 'S : x' dsv not found in '" + f + "'."), 1);
    VOhandle sd2 = first_object(back);
    EXPECT_EQ(VOsdGetDsvMapping(sd2, 0, nullptr, nullptr), 3);  // z, w and the unmatched one
    VOhandle id = VOxfReference(VOxfStCreate(1, 0, 0));
    VOevalCtx ctx{};
    ctx.transform = id;
    VOsdEval(sd2, 3, &ctx, nullptr);
    // The evaluation drops the unmatched entry, so the count falls from 3 to the 2 variables the
    // file really has.
    EXPECT_EQ(VOsdGetDsvMapping(sd2, 0, nullptr, nullptr), 2);
    VOxfDereference(id);
}

TEST_F(SdMapping, TwoStoredMappingsOfOneNameAreNotUnique)
{
    Outer o = outer_view();
    keep(o.view);
    Inner in = inner_view("x", 2);  // two sources "S", each with an "x"
    VOhandle sd = place(o, nullptr, in.view);
    ASSERT_EQ(VOsdGetDsvMapping(sd, 0, nullptr, nullptr), 3);
    DSVAR *second = nullptr;
    // Entry 3 is the x of the second source, since the first source contributes x and w.
    VOsdGetDsvMapping(sd, 3, &second, nullptr);
    ASSERT_EQ(VOsdSetDsvMapping(sd, in.x, o.e), 1);
    ASSERT_EQ(VOsdSetDsvMapping(sd, second, o.e2), 1);
    Shown shown;
    VIEW *back = reload(o.view);
    ASSERT_NE(back, nullptr);
    // Two mappings were stored under the same name, yet the message comes once. The quotes are
    // empty because the sub-drawing was made from a view without a file.
    EXPECT_EQ(shown.count("Sd mapping failed: non-unique dsv name 'S : x' in ''."), 1);
}

TEST_F(SdMapping, APlaceholderGetsItsMappingsBackThroughTheFixUp)
{
    // Both rounds take the same steps, so the switch alone decides whether the stored mapping
    // survives the placeholder.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "fix-up enabled" : "fix-up disabled");
        std::string f = save(inner_view().view, "later.v");
        Outer o = outer_view();
        keep(o.view);
        VOhandle sd = place(o, f.c_str(), nullptr);
        DSVAR *x = nullptr;
        VOsdGetDsvMapping(sd, 1, &x, nullptr);
        ASSERT_EQ(VOsdSetDsvMapping(sd, x, o.e), 1);
        void *block = nullptr;
        int32_t size = 0;
        ASSERT_EQ(TviMemSave(o.view, &block, &size), 1);
        // File and pool entry both have to go, or the load would find the view and make no
        // placeholder.
        std::remove(f.c_str());
        VOsdPoolReset();
        VOsdEnablePostLoadFixup(enabled ? 1 : 0);
        VIEW *back = nullptr;
        {
            dmtest::Reports quiet;
            back = keep(TviMemLoad(block, size));
        }
        VUfree(block);
        ASSERT_NE(back, nullptr);
        VOhandle ph = first_object(back);
        ASSERT_EQ(VOsdHasDummyView(ph), 1);
        EXPECT_EQ(VOsdGetDynamicFlag(ph), 0);
        // The file is put back under the same path before the fix-up, which reads it in place of
        // the placeholder's view.
        save(inner_view().view, "later.v");
        EXPECT_EQ(VOsdPostLoadFixup(ph, f.c_str(), nullptr), 0);
        EXPECT_EQ(VOsdHasDummyView(ph), 0);
        EXPECT_EQ(VOsdGetDynamicFlag(ph), 1);
        // Only the fix-up record clears the keep flag the placeholder had.
        EXPECT_EQ(VOsdViKeep(ph, -1), enabled ? 0 : 1);
        DSVAR *e = nullptr;
        VOsdGetDsvMapping(ph, 1, nullptr, &e);
        // With the switch off the entries of the file's variables are built as usual, but x has no
        // enclosing variable, as nothing kept the stored mapping.
        EXPECT_EQ(e, enabled ? named(back, "O", "e") : nullptr);
        EXPECT_EQ(VOsdGetDsvMapping(ph, 0, nullptr, nullptr), 2);
        VOsdEnablePostLoadFixup(0);
        VOsdPoolReset();
    }
}

}  // namespace
