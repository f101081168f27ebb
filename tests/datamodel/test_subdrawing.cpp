// Sub-drawings: creation from views, drawings and view files through the
// view pool (sharing of static files, full copies of dynamic ones, the
// switch that turns the pool off), the placeholder of a missing or
// self-referring file, placement and rotation, evaluation by mode, the
// stream form inline and by name with the older forms, cloning, view
// replacement, and streams cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/data/subdrawing_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_dsapi.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_sftext.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_tables.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vdobject.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "datamodel/reports_fixture.h"
#include "datamodel/test_viewfile_support.h"
#include "shapes/shapes_fixture.h"

namespace {

using shtest::read_stream;
using shtest::write_stream;

// ---- A recording object type (code 35): every Eval it gets, with the
// transform and flags of the context at that moment.
struct Recorder {
    // The header has to come first: a handle is the address of the object, and common code reads
    // the type and the flags through it.
    VOheader h;
};

// The values are copied out at the moment of the call, because the context gets its own transform
// and flags back once the evaluation ends.
struct Seen {
    int32_t mode;
    VOhandle transform;
    uint32_t flags;
};

std::vector<Seen> &seen()
{
    static std::vector<Seen> s;
    return s;
}

VOheapPool *rec_pool()
{
    // Created at the first use and kept for the whole run, so recorders of different tests share
    // it.
    static VOheapPool *pool = VOhpCreate(sizeof(Recorder), 16);
    return pool;
}

// A recorder starts with no references and its first holder brings it to 1. It is deleted when the
// count falls below 1, so a dereference without any earlier reference frees it too.
void rec_dereference(VOhandle ob)
{
    auto *r = reinterpret_cast<Recorder *>((uintptr_t)ob);
    if (--r->h.refCount < 1)
        VOhpDelete(rec_pool(), r);
}
VOhandle rec_reference(VOhandle ob)
{
    reinterpret_cast<Recorder *>((uintptr_t)ob)->h.refCount++;
    return ob;
}
int32_t rec_refcount(VOhandle ob) { return reinterpret_cast<Recorder *>((uintptr_t)ob)->h.refCount; }
int32_t rec_valid(VOhandle) { return 1; }
// Records and does nothing else. The context is left alone, so what a test sees in it afterwards
// is the work of the sub-drawing.
int32_t rec_eval(VOhandle, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    seen().push_back({mode, ctx->transform, ctx->flags});
    return 1;
}

VOhandle recorder()
{
    // The local struct is just the pattern for the new element; the handle is the address the pool
    // answers with, so it stays good after the return.
    Recorder r{};
    r.h.type = 35;
    r.h.flags = VO_FLAG_CURRENT;
    return (VOhandle)(uintptr_t)VOhpAdd(rec_pool(), &r);
}

// ---- Fixture ----

class SubDrawing : public ::testing::Test {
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
        // The switch that turns the pool off is saved and cleared, so that the tests start with
        // the pool on whatever the configuration says.
        savedDeact_ = VUconfigOut[SD_KEY_DEACT_POOL];
        VUconfigOut[SD_KEY_DEACT_POOL] = nullptr;
        // The counts are taken after the pool has been emptied and before anything of the test
        // exists. TearDown compares against exactly these.
        live_ = shtest::Live();
        sds_ = VOsdStatistic(99);
        drs_ = VOdrStatistic(99);
        others_ = others();
        // Slots left null have no function for this type. The recorder fills in just dereference
        // (0), reference (2), count (3), validity (5) and evaluation (17).
        VOgenericFn fns[VO_OPERATIONS] = {};
        fns[0] = reinterpret_cast<VOgenericFn>(&rec_dereference);
        fns[2] = reinterpret_cast<VOgenericFn>(&rec_reference);
        fns[3] = reinterpret_cast<VOgenericFn>(&rec_refcount);
        fns[5] = reinterpret_cast<VOgenericFn>(&rec_valid);
        fns[17] = reinterpret_cast<VOgenericFn>(&rec_eval);
        VOfcntbleSet(35, fns);
        seen().clear();
    }
    // The order matters. Held objects and views go first, as they may contain recorders; type 35
    // is cleared after that, since its dereference is reached through the table. The living counts
    // are compared last, when everything the test owned has been released.
    void TearDown() override
    {
        // Released in reverse order of holding, so an object made later, which may use an earlier
        // one, goes before it.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            VOobDereference(*it);
        held_.clear();
        for (VIEW *v : views_)
            TviDestroy(v);
        views_.clear();
        VOsdPoolReset();
        VOsdEnablePostLoadFixup(0);
        VOfcntblClear(35);
        VUconfigOut[SD_KEY_DEACT_POOL] = savedDeact_;
        EXPECT_EQ(VOsdStatistic(99), sds_) << "sub-drawings left alive";
        EXPECT_EQ(VOdrStatistic(99), drs_) << "drawings left alive";
        EXPECT_TRUE(shtest::Live() == live_) << "shapes left alive";
        EXPECT_EQ(others(), others_) << "rectangles, texts, descriptors or tables left alive";
    }
    // Takes a reference that TearDown gives back. A zero handle passes through unstored, so a
    // failed creation can be wrapped and checked afterwards. A test that releases an object early
    // must also take it out of the list.
    VOhandle hold(VOhandle h)
    {
        if (h)
            held_.push_back(VOobReference(h));
        return h;
    }
    // For views the fixture has to destroy itself. A view given to a sub-drawing that keeps it
    // must not be added, or it would be destroyed twice.
    VIEW *keep(VIEW *v)
    {
        if (v)
            views_.push_back(v);
        return v;
    }
    // The four counts are compared as one vector, so a leak in any of these types fails the test,
    // though the report shows just the positions.
    static std::vector<int32_t> others()
    {
        return {VOreStatistic(99), VOtxStatistic(99), VOvdStatistic(99), VOttStatistic(99)};
    }
    static VOhandle point(double x = 0, double y = 0) { return VOptCreate('w', x, y, 0); }
    // A view whose drawing holds one rectangle (and, dynamic, a threshold
    // table on a variable of its own).
    static VIEW *plain_view(bool dynamic = false)
    {
        // The rectangle from (0,0) to (10,10) is what the box test computes with. The variable x
        // is not made global here, so even the dynamic form offers no variable to map.
        VIEW *v = TviCreate();
        VOdrObAdd(v->drawing, VOreCreate(point(0, 0), point(10, 10), nullptr));
        if (dynamic) {
            DATASOURCE *s = MCdsrcTyped(v, M_DS_CONSTANT);
            MPdsrcname(s, "S");
            DSVAR *x = MCdsvarmakeTyped(s, 8);
            MPvdsname(x, "x");
            VOhandle vd = VOvdCreate(x, VO_VD_NUMBER, 0);
            VOdrObAdd(v->drawing, VOttObCreate(vd, 0));
        }
        return v;
    }
    // Writes the view to a file of the temporary folder and releases it.
    std::string save(VIEW *v, const std::string &name)
    {
        // The view is gone after this call; just the path remains usable.
        std::string path = dir_.file(name);
        EXPECT_EQ(TviSave(v, path.c_str()), 1);
        TviDestroy(v);
        return path;
    }
    static int pooled(const std::string &file)
    {
        // The pool is looked up by its name on each call, because a cleanup can remove it and a
        // later creation can make a new one. No pool counts as "not pooled".
        VTht pool = VThtget("SdViewPool");
        intptr_t value = 0;
        return pool && VThtfind(pool, reinterpret_cast<intptr_t>(file.c_str()), &value) ? 1 : 0;
    }
    static bool holds_text(VOhandle drawing, const std::string &part)
    {
        // Looks at the texts directly in the drawing, not inside groups or nested sub-drawings.
        // Entries run from 1 to the size, both included.
        VOhandle dq = VOdrGetObjectDeque(drawing);
        for (int32_t i = 1; i <= VOdqSize(dq); i++) {
            VOhandle ob = (VOhandle)VOdqGetEntry(dq, i);
            if (VOobType(ob) == VO_TEXT) {
                const char *s = VOtxGetString(ob);
                if (s && std::string(s).find(part) != std::string::npos)
                    return true;
            }
        }
        return false;
    }

    vft::TempDir dir_;
    // Each entry stands for one reference taken by hold.
    std::vector<VOhandle> held_;
    std::vector<VIEW *> views_;
    shtest::Live live_;
    int32_t sds_ = 0, drs_ = 0;
    std::vector<int32_t> others_;
    void *savedDeact_ = nullptr;
    // The address of this byte goes into the configuration as the switch. It has to outlive the
    // use of the entry, which a fixture member does: TearDown puts the old pointer back first.
    uint8_t on_ = 1;
};

// ---- Creation ----

TEST_F(SubDrawing, CreationRefusesNothingToShowAndTakesViewsAndDrawings)
{
    // Without a name and without a view there is nothing to show, and the answer is 0.
    EXPECT_EQ(VOsdCreate(nullptr, 0, point(), 1, nullptr), 0u);
    // Memory that is neither a view nor a drawing must be recognised and refused, not taken for
    // one of them.
    int32_t junk[8] = {};
    EXPECT_EQ(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(junk), point(), 1, nullptr), 0u);

    VIEW *v = plain_view();
    VOhandle a = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(v), point(), 2, nullptr));
    ASSERT_NE(a, 0u);
    EXPECT_EQ(VOsdViGet(a), v);
    // The link goes both ways: the sub-drawing answers the view, and the view names the
    // sub-drawing as its parent.
    EXPECT_EQ(TviGetParent(v), (intptr_t)a);
    EXPECT_EQ(MGviewsd(v), a);
    // The argument -1 reads the keep flag without changing it. A view handed in directly is kept,
    // which means it is written into the stream and not referred to by name.
    EXPECT_EQ(VOsdViKeep(a, -1), 1);
    EXPECT_EQ(VOsdGetRuleFlag(a), 1);
    EXPECT_EQ(VOsdGetDynamicFlag(a), 0);
    EXPECT_EQ(VOsdFilename(a), nullptr);

    VOhandle dr = VOdrCreate();
    // The same integer argument also accepts a drawing.
    VOhandle b = hold(VOsdCreate(nullptr, (intptr_t)dr, point(), 1, nullptr));
    ASSERT_NE(b, 0u);
    EXPECT_EQ(VOsdDrGet(b), dr);
    EXPECT_EQ(VOsdViKeep(b, 0), 0);
    // Just 0 and 1 set the flag. The 7 leaves the 0 from the line before, and the call answers the
    // flag as it stands.
    EXPECT_EQ(VOsdViKeep(b, 7), 0);
    EXPECT_EQ(VOsdViKeep(b, 1), 1);
}

TEST_F(SubDrawing, OverrideColourComesFromTheAttributesWhenSet)
{
    VOattr a;
    VOuAtInit(&a);
    // Attributes are passed but their foreground is unset, so there is no override colour to take
    // over.
    VOhandle none = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(), 1, &a));
    VOattr got;
    VOsdAtGet(none, &got);
    EXPECT_EQ(got.foreground, VO_UNSET_COLOR);
    a.foreground = VOcoCreate('i', 5);
    VOhandle five = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(), 1, &a));
    VOsdAtGet(five, &got);
    EXPECT_EQ(got.foreground, a.foreground);
    VOattr red;
    // The attributes are set up afresh, with just the foreground filled in, to replace the colour
    // given at creation.
    VOuAtInit(&red);
    red.foreground = VOcoCreate('i', 2);
    VOsdAtSet(five, &red);
    VOsdAtGet(five, &got);
    EXPECT_EQ(got.foreground, red.foreground);
}

// ---- The view pool ----

TEST_F(SubDrawing, SubDrawingsOfOneStaticFileShareOneDrawing)
{
    std::string f = save(plain_view(), "static.v");
    VOhandle a = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    VOhandle b = hold(VOsdCreate(f.c_str(), 0, point(5, 5), 1, nullptr));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STREQ(VOsdFilename(a), f.c_str());
    EXPECT_EQ(VOsdViKeep(a, -1), 0);
    // The drawing is shared while each sub-drawing has a view of its own. This lets each view name
    // its own sub-drawing as the parent.
    EXPECT_EQ(VOsdDrGet(a), VOsdDrGet(b));
    EXPECT_NE(VOsdViGet(a), VOsdViGet(b));
    EXPECT_EQ(MGviewisshared(VOsdViGet(b)), 1);
    EXPECT_EQ(MGviewsd(VOsdViGet(a)), a);
    EXPECT_EQ(pooled(f), 1);
    // The loader gone, the pool forgets the file; the other keeps its drawing.
    VOhandle dr = VOsdDrGet(b);
    // Released by hand, so the entry also leaves the held list; otherwise TearDown would
    // dereference it a second time.
    VOobDereference(a);
    held_.erase(held_.begin());
    EXPECT_EQ(pooled(f), 0);
    // The second sub-drawing must not depend on the one that read the file: its drawing is still
    // the same and still has its rectangle.
    EXPECT_EQ(VOsdDrGet(b), dr);
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(dr)), 1);
}

TEST_F(SubDrawing, DynamicFilesGiveFullCopies)
{
    std::string f = save(plain_view(true), "dynamic.v");
    VOhandle a = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    VOhandle b = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(VOsdGetDynamicFlag(a), 1);
    EXPECT_EQ(VOsdGetDynamicFlag(b), 1);
    // A shared drawing would be wrong here, as the two could show different values of their
    // variables. Each one gets its own, and the view does not count as shared.
    EXPECT_NE(VOsdDrGet(a), VOsdDrGet(b));
    EXPECT_EQ(MGviewisshared(VOsdViGet(b)), 0);
    EXPECT_EQ(VOsdHasDynamics(b), 1);
}

TEST_F(SubDrawing, WithThePoolOffEverySubDrawingReadsItsFile)
{
    std::string f = save(plain_view(), "nopool.v");
    // The switch is turned on after the file has been saved and before the first sub-drawing is
    // created. TearDown restores it.
    VUconfigOut[SD_KEY_DEACT_POOL] = &on_;
    VOhandle a = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    VOhandle b = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Same file and same content as in the sharing test, yet two drawings, as each creation reads
    // the file again.
    EXPECT_NE(VOsdDrGet(a), VOsdDrGet(b));
    EXPECT_EQ(pooled(f), 0);
}

// Shutdown's cleanup frees the pool with its names; the sub-drawings live on
// and a later one of the file makes a new pool.
TEST_F(SubDrawing, CleanupFreesThePool)
{
    std::string f = save(plain_view(), "cleanup.v");
    VOhandle a = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(VThtget("SdViewPool"), nullptr);
    // The sub-drawing made before is still held here, so its view and drawing have to survive the
    // loss of the pool.
    VOsdCleanup();
    EXPECT_EQ(VThtget("SdViewPool"), nullptr);
    EXPECT_EQ(VOsdValid(a), 1);
    VOhandle b = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    // The new pool knows nothing of the first sub-drawing, so the file is read again and the
    // drawings differ.
    EXPECT_NE(VOsdDrGet(b), VOsdDrGet(a));
    EXPECT_EQ(pooled(f), 1);
}

TEST_F(SubDrawing, PoolRemoveGivesAStaticSubDrawingItsOwnDrawing)
{
    std::string f = save(plain_view(), "remove.v");
    VOhandle a = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    VOhandle b = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_EQ(VOsdDrGet(a), VOsdDrGet(b));
    // Taking the first one out must not change what the second shows. It therefore gets its own
    // drawing and the name leaves the pool.
    VOsdPoolRemove(a);
    EXPECT_EQ(pooled(f), 0);
    EXPECT_NE(VOsdDrGet(a), VOsdDrGet(b));
    VOhandle c = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    // The file is no longer known, so the third sub-drawing reads it anew and does not pick up the
    // private drawing of the first.
    EXPECT_NE(VOsdDrGet(c), VOsdDrGet(a));
    // Removal by file name needs no sub-drawing handle. The name was in the pool again through the
    // third one.
    VOsdPoolFnmRemove(f.c_str());
    EXPECT_EQ(pooled(f), 0);
}

// ---- Missing and self-referring files ----

TEST_F(SubDrawing, MissingFileGivesNoSubDrawingAndLeavesNoPoolEntry)
{
    dmtest::Reports reports;
    std::string f = dir_.file("absent.v");
    EXPECT_EQ(VOsdCreate(f.c_str(), 0, point(), 1, nullptr), 0u);
    // An entry left over from the failed attempt would make a later creation believe the file was
    // already being read or loaded.
    EXPECT_EQ(pooled(f), 0);
}

TEST_F(SubDrawing, AViewFileHoldingItselfEndsWithThePlaceholder)
{
    dmtest::Reports reports;
    // A plain version is written first, because creating a sub-drawing needs a readable file. It
    // is then overwritten with a view that refers to its own name.
    std::string f = save(plain_view(), "self.v");
    {
        VIEW *outer = TviCreate();
        VOhandle sd = VOsdCreate(f.c_str(), 0, point(), 1, nullptr);
        ASSERT_NE(sd, 0u);
        VOdrObAdd(outer->drawing, sd);
        save(outer, "self.v");
    }
    // Without this the pool would still know the plain version, and the creation below would not
    // meet the self-reference.
    VOsdPoolReset();
    VOhandle sd = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(sd, 0u);
    EXPECT_TRUE(reports.saw("1/4 Self referenced subdrawings are not allowed. [VOsdCreate]"));
    // The outer level loads normally; the refusal falls on the sub-drawing found inside it.
    VOhandle inner = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VOsdDrGet(sd)), 1);
    ASSERT_EQ(VOobType(inner), VO_SUBDRAWING);
    EXPECT_EQ(VOsdHasDummyView(inner), 1);
    EXPECT_EQ(VOsdViKeep(inner, -1), 1);
    // The placeholder is a kept view of its own with a text naming the file that could not be
    // resolved.
    EXPECT_TRUE(holds_text(VOsdDrGet(inner), "Unresolved\nreference\n+\nto view:\n" + f));
}

TEST_F(SubDrawing, FilesReferringToEachOtherEndToo)
{
    dmtest::Reports reports;
    std::string a = save(plain_view(), "a.v");
    std::string b = save(plain_view(), "b.v");
    // Writes a view that shows the file "to" under the given name, then empties the pool so that
    // the next step reads from disk. At the first call b.v is still plain; at the second, a.v
    // already shows b.v, which closes the circle.
    auto refer = [&](const std::string &to, const std::string &name) {
        VIEW *v = TviCreate();
        VOhandle sd = VOsdCreate(to.c_str(), 0, point(), 1, nullptr);
        ASSERT_NE(sd, 0u);
        VOdrObAdd(v->drawing, sd);
        save(v, name);
        VOsdPoolReset();
    };
    refer(b, "a.v");
    refer(a, "b.v");  // b now shows a, which shows b
    // The chain is a, then b, then a again. The first two levels load, and the third is refused
    // because a is still being read.
    VOhandle sd = hold(VOsdCreate(a.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(sd, 0u);
    VOhandle inB = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VOsdDrGet(sd)), 1);
    ASSERT_EQ(VOobType(inB), VO_SUBDRAWING);
    VOhandle inA = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VOsdDrGet(inB)), 1);
    ASSERT_EQ(VOobType(inA), VO_SUBDRAWING);
    EXPECT_EQ(VOsdHasDummyView(inA), 1);
    EXPECT_TRUE(reports.saw("1/4 Self referenced subdrawings are not allowed. [VOsdCreate]"));
}

TEST_F(SubDrawing, AViewFileHoldingTwoSubDrawingsOfItselfIsReadOnce)
{
    dmtest::Reports reports;
    const std::string self = "1/4 Self referenced subdrawings are not allowed. [VOsdCreate]";
    std::string f = save(plain_view(), "twice.v");
    {
        VIEW *outer = TviCreate();
        // Two references to one name, 20 units apart, so the refusal is met twice during a single
        // reading.
        for (int i = 0; i < 2; i++) {
            VOhandle sd = VOsdCreate(f.c_str(), 0, point(20.0 * i, 0), 1, nullptr);
            ASSERT_NE(sd, 0u);
            VOdrObAdd(outer->drawing, sd);
        }
        save(outer, "twice.v");
    }
    VOsdPoolReset();
    // Read for a sub-drawing, the file refers to itself twice: both are
    // refused, the load ends and its entry names the new sub-drawing.
    VOhandle sd = hold(VOsdCreate(f.c_str(), 0, point(), 1, nullptr));
    ASSERT_NE(sd, 0u);
    // One report per refused reference. More than two would mean that a refusal had started
    // another reading of the file.
    EXPECT_EQ(reports.count(self), 2);
    EXPECT_EQ(pooled(f), 1);
    VOhandle dq = VOdrGetObjectDeque(VOsdDrGet(sd));
    ASSERT_EQ(VOdqSize(dq), 2);
    for (int32_t i = 1; i <= 2; i++)
        EXPECT_EQ(VOsdHasDummyView((VOhandle)VOdqGetEntry(dq, i)), 1) << i;

    // Loaded as a view, the first sub-drawing reads the file once more
    // (where both references are refused) and the second shares it.
    VOsdPoolReset();
    // A plain load is not known to the pool as a reading of this file. Its first sub-drawing
    // therefore reads the file again, adding two reports to the earlier two, which makes 4.
    VIEW *v = keep(TviLoad(f.c_str()));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(reports.count(self), 4);
    dq = VOdrGetObjectDeque(v->drawing);
    ASSERT_EQ(VOdqSize(dq), 2);
    VOhandle first = (VOhandle)VOdqGetEntry(dq, 1), second = (VOhandle)VOdqGetEntry(dq, 2);
    EXPECT_EQ(VOsdHasDummyView(first), 0);
    EXPECT_EQ(VOsdHasDummyView(second), 0);
    // The second one finds the finished entry and shares the drawing, with no further reports.
    EXPECT_EQ(VOsdDrGet(first), VOsdDrGet(second));
    VOsdPoolReset();
}

// ---- Dynamic content ----

TEST_F(SubDrawing, AHeldDrawingWithRulesOrDynamicsMakesTheSubDrawingDynamic)
{
    enum Content { None, Rule, Dynamic };
    // The group is empty each time, so a rule or a dynamics object attached to it is all that can
    // make the sub-drawing dynamic. The case without either shows that a nested drawing alone does
    // not.
    for (Content c : {None, Rule, Dynamic}) {
        SCOPED_TRACE(c);
        VIEW *v = TviCreate();
        VOhandle group = VOdrCreate();
        // Attached one level down, not to the view's own drawing, so the check has to look into
        // held drawings.
        VOdrObAdd(TviGetDrawing(v), group);
        if (c == Rule)
            ASSERT_NE(VOruAddToOb(group, VOruCreate(), -1), 0);
        if (c == Dynamic)
            ASSERT_NE(VOobDySet(group, VOdyCreate()), 0);
        VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(v), point(), 1.0, nullptr));
        ASSERT_NE(sd, 0u);
        // With mode 0 for None and 1 for the other two, the flag and the query for dynamics must
        // agree.
        EXPECT_EQ(VOsdGetDynamicFlag(sd), c == None ? 0 : 1);
        EXPECT_EQ(VOsdHasDynamics(sd), c == None ? 0 : 1);
    }
}

// ---- Placement ----

TEST_F(SubDrawing, RotationIsBroughtIntoOneTurnAtOnce)
{
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(), 1, nullptr));
    const double inf = std::numeric_limits<double>::infinity();
    // The angle is added to the start and brought into 0 to below 360: 0 + 370 gives 10, and 10 -
    // 30 = -20 gives 340. Infinite angles and NaN leave the start as it was. The last case rounds
    // to 360 as a float, which would be outside the range, so it has to become 0.
    struct Case {
        double start, angle, want;
    } cases[] = {
        {0, 370, 10},   {10, -30, 340},    {123, 0, 123}, {0, 720, 0},
        {0, -0.5, 359.5}, {45, inf, 45},   {45, -inf, 45}, {45, std::nan(""), 45},
        {0, 359.99999999, 0},
    };
    for (const Case &c : cases) {
        double r = c.start;
        // Sets the rotation absolutely, so the cases do not build on one another.
        VOsdSetXformParams(sd, &r, nullptr, nullptr);
        float got = VOsdRotate(sd, c.angle);
        EXPECT_FLOAT_EQ(got, (float)c.want) << c.start << " + " << c.angle;
        // The stored value is read back as well, as the answer could be right while the field is
        // not.
        double now = -1;
        VOsdGetXformParams(sd, &now, nullptr, nullptr);
        EXPECT_FLOAT_EQ((float)now, got);
    }
    double zero = 0;
    VOsdSetXformParams(sd, &zero, nullptr, nullptr);
    // At this size a double has lost the position within a turn, so no particular angle can be
    // expected, just one inside the range.
    float huge = VOsdRotate(sd, 1e30);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, 360.0f);
}

TEST_F(SubDrawing, PlacementScalesRotatesAndMoves)
{
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(100, 50), 2, nullptr));
    // The factors multiply the scale in place: 2 times 1.5 gives 3 for y. A factor of 0 would
    // flatten the drawing and is ignored, so x stays 2.
    EXPECT_FLOAT_EQ(VOsdYScale(sd, 1.5), 3.0f);
    EXPECT_FLOAT_EQ(VOsdXScale(sd, 0), 2.0f);
    // The order is scale, rotate, move. With scales 2 and 3, rotation 90 and position (100,50),
    // the point (1,0) becomes (2,0), then (0,2), then (100,52). The point (0,1) becomes (0,3),
    // then (-3,0), then (97,50).
    struct Case {
        double rotation, x, y, wantX, wantY;
    } cases[] = {
        {90, 1, 0, 100, 52},
        {90, 0, 1, 97, 50},
        {0, 1, 1, 102, 53},
        {180, 1, 0, 98, 50},
    };
    for (const Case &c : cases) {
        double r = c.rotation;
        VOsdSetXformParams(sd, &r, nullptr, nullptr);
        VOhandle xf = VOsdGetXform(sd);
        ASSERT_NE(xf, 0u);
        // The transform is made for the caller, who holds its single reference and must give it
        // back.
        EXPECT_EQ(VOxfRefCount(xf), 1);
        double x = c.x, y = c.y;
        VOxfDpPoint(xf, &x, &y);
        EXPECT_NEAR(x, c.wantX, 1e-3) << c.rotation;
        EXPECT_NEAR(y, c.wantY, 1e-3) << c.rotation;
        VOxfDereference(xf);
    }
    // Scales both directions but answers the x scale: 2 times 2 is 4, while y goes from 3 to 6.
    EXPECT_FLOAT_EQ(VOsdScale(sd, 2), 4.0f);
    double xs = 0, ys = 0;
    VOsdGetXformParams(sd, nullptr, &xs, &ys);
    EXPECT_DOUBLE_EQ(ys, 6.0);
    EXPECT_EQ(VOsdGetXform(0), 0u);
}

TEST_F(SubDrawing, BoxIsTheDrawingsBoxThroughThePlacement)
{
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(100, 50), 2, nullptr));
    double box[4], pixel[4];
    VOsdBox(sd, box, pixel);
    // The rectangle of 10 by 10, scaled by 2 and moved to (100,50), covers x from 100 to 120 and y
    // from 50 to 70.
    EXPECT_NEAR(box[0], 100, 1e-6);
    EXPECT_NEAR(box[1], 50, 1e-6);
    EXPECT_NEAR(box[2], 120, 1e-6);
    EXPECT_NEAR(box[3], 70, 1e-6);
    VOhandle id = hold(VOxfStCreate(1, 0, 0));
    double xf[4];
    ASSERT_EQ(VOsdXfBox(sd, id, xf), 1);
    // The tolerance is wider here because the box has gone through a transform to screen
    // coordinates.
    EXPECT_NEAR(xf[0], 100, 2);
    EXPECT_NEAR(xf[2], 120, 2);
    // The small square spans y from 49 to 51 and so crosses the edge at 50. It does not have to
    // contain a corner or lie inside.
    double rect[4] = {109, 49, 111, 51};  // on the lower edge
    EXPECT_EQ(VOsdIntersect(sd, id, rect), 1);
    double far[4] = {500, 500, 501, 501};
    EXPECT_EQ(VOsdIntersect(sd, id, far), 0);
}

// ---- Evaluation ----

TEST_F(SubDrawing, EvaluationByMode)
{
    // One recorder goes into a static view and one into a dynamic view. The position (7,0) makes
    // the transform of the placement differ from the outer one, so its use can be seen.
    VIEW *sv = plain_view();
    VOdrObAdd(sv->drawing, recorder());
    VOhandle still = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(sv), point(7, 0), 1, nullptr));
    VIEW *dv = plain_view(true);
    VOdrObAdd(dv->drawing, recorder());
    VOhandle moving = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(dv), point(7, 0), 1, nullptr));
    ASSERT_EQ(VOsdGetDynamicFlag(moving), 1);
    VOhandle outer = hold(VOxfStCreate(1, 0, 0));
    // Static sub-drawings turn modes 15 and 16 into a plain 3 and skip 6 and 7. Dynamic ones pass
    // their mode on unchanged, but 9 and 17 get through just when the dynamic mode is 2.
    struct Case {
        bool dynamic;
        int32_t flag;   // dynamic mode set first (dynamic ones)
        int32_t mode;
        int32_t passed; // -1: not evaluated
        bool placed;
    } cases[] = {
        {false, 0, 3, 3, true},    {false, 0, 5, 5, true},   {false, 0, 6, -1, false},
        {false, 0, 7, -1, false},  {false, 0, 15, 3, true},  {false, 0, 16, 3, true},
        {false, 0, 13, 13, false}, {true, 1, 15, 15, true},  {true, 1, 6, 6, true},
        {true, 1, 7, 7, false},    {true, 1, 9, -1, false},  {true, 2, 9, 9, false},
        {true, 1, 17, -1, false},  {true, 2, 17, 17, true},  {true, 1, 8, 8, false},
        {true, 1, 10, 10, false},
    };
    for (const Case &c : cases) {
        VOhandle sd = c.dynamic ? moving : still;
        if (c.dynamic)
            VOsdSetDynamicFlag(sd, c.flag);
        // The list is static and shared by all cases, so it is emptied to leave the calls of this
        // one alone.
        seen().clear();
        VOevalCtx ctx{};
        ctx.transform = outer;
        ctx.flags = 0x8;
        VOsdEval(sd, c.mode, &ctx, nullptr);
        // Transform and flags are changed for the content and must be restored before the return,
        // or the next object of the enclosing drawing would be evaluated with them. This holds for
        // skipped modes as well.
        EXPECT_EQ(ctx.transform, outer);
        EXPECT_EQ(ctx.flags, 0x8u);
        std::string what = std::string(c.dynamic ? "dynamic" : "static") + " mode " + std::to_string(c.mode);
        if (c.passed < 0) {
            EXPECT_TRUE(seen().empty()) << what;
            continue;
        }
        ASSERT_EQ(seen().size(), 1u) << what;
        EXPECT_EQ(seen()[0].mode, c.passed) << what;
        // The handles are compared, not the matrices: a placed evaluation hands down a transform
        // object other than the outer one.
        EXPECT_EQ(seen()[0].transform != outer, c.placed) << what;
        EXPECT_EQ(seen()[0].flags & 0x1, 0x1u) << what;
        // Bit 0x8 comes in from outside and reaches the content, except in a dynamic sub-drawing
        // with mode 1, where it is taken away.
        EXPECT_EQ((seen()[0].flags & 0x8) != 0, !c.dynamic || c.flag != 1) << what;
    }
}

TEST_F(SubDrawing, EvaluationStopsWhereAViewShowsItsOwnSubDrawing)
{
    VIEW *v = plain_view();
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(v), point(), 1, nullptr));
    // The sub-drawing keeps the view and the view's drawing holds the sub-drawing, which gives a
    // circle of content as well as of references.
    VOdrObAdd(v->drawing, sd);  // the view now holds the sub-drawing showing it
    VOhandle id = hold(VOxfStCreate(1, 0, 0));
    VOevalCtx ctx{};
    ctx.transform = id;
    // Reaching the next line is the test: evaluation, box and traversal would each run without end
    // if they did not notice the circle.
    VOsdEval(sd, 3, &ctx, nullptr);
    double box[4], pixel[4];
    VOsdBox(sd, box, pixel);
    EXPECT_EQ(VOsdTraverse(sd, [](VOhandle, intptr_t) { return (int32_t)0; }, 0), 0);
    // Saving it cannot put the view inside itself: it goes by name.
    dmtest::Reports reports;
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sd, sm); });
    EXPECT_TRUE(reports.saw("1/4 Self referenced subdrawings are not allowed. [VOsdSave]"));
    // Breaks the circle of references by hand. Left in place, the sub-drawing and its view would
    // hold each other and TearDown would find them alive.
    VOdrObDelete(v->drawing, sd);
}

// ---- The stream form ----

TEST_F(SubDrawing, SavedInlineOrByName)
{
    std::string f = save(plain_view(), "named.v");
    VOhandle byName = hold(VOsdCreate(f.c_str(), 0, point(3, 4), 2, nullptr));
    VOhandle inl = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view()), point(1, 2), 1, nullptr));
    // Rotation and a y scale of 3 against an x scale of 1 are set on the inline one, so that
    // exchanged or missing fields show up after reading.
    double rot = 30;
    VOsdSetXformParams(inl, &rot, nullptr, nullptr);
    VOsdYScale(inl, 3);
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) {
            EXPECT_EQ(VOobSave(byName, sm), 1);
            EXPECT_EQ(VOobSave(inl, sm), 1);
        });
        // Emptied so that the one stored by name has to load its file again during the reading.
        VOsdPoolReset();
        read_stream(bytes, [&](VOhandle sm) {
            // Objects come back in the order in which they were saved: first the one by name, then
            // the inline one.
            VOhandle a = hold(VOobRetrieve(sm));
            VOhandle b = hold(VOobRetrieve(sm));
            ASSERT_NE(a, 0u);
            ASSERT_NE(b, 0u);
            EXPECT_EQ(vo_sm_damaged(sm), 0);
            EXPECT_STREQ(VOsdFilename(a), f.c_str());
            // Reading keeps the difference: by name the flag is 0 and the file enters the pool,
            // inline it is 1 and the content comes from the stream itself.
            EXPECT_EQ(VOsdViKeep(a, -1), 0);
            EXPECT_EQ(pooled(f), 1);
            EXPECT_EQ(VOsdViKeep(b, -1), 1);
            EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(VOsdDrGet(b))), 1);
            double r = 0, xs = 0, ys = 0;
            VOsdGetXformParams(b, &r, &xs, &ys);
            EXPECT_FLOAT_EQ((float)r, 30.0f);
            EXPECT_FLOAT_EQ((float)xs, 1.0f);
            EXPECT_FLOAT_EQ((float)ys, 3.0f);
            double p[2];
            VOptGet(VOsdPtGet(b, 1), p, nullptr);
            EXPECT_EQ(p[0], 1);
            EXPECT_EQ(p[1], 2);
        });
    }
}

TEST_F(SubDrawing, AnUnreadableFileInAStreamGivesThePlaceholder)
{
    dmtest::Reports reports;
    std::string f = save(plain_view(), "gone.v");
    VOhandle sd = VOsdCreate(f.c_str(), 0, point(), 1, nullptr);
    hold(sd);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sd, sm); });
    // Gives back the reference that hold took, and the list is cleared with it. The last
    // sub-drawing of the file is then gone, and its pool entry with it, so the reading below
    // depends on the disk.
    VOobDereference(sd);
    held_.clear();
    std::remove(f.c_str());
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle back = hold(VOobRetrieve(sm));
        ASSERT_NE(back, 0u);
        // Creating a sub-drawing from a missing file answers 0, but inside a stream a placeholder
        // takes its place, so the enclosing drawing keeps the object and the file name.
        EXPECT_EQ(VOsdHasDummyView(back), 1);
        EXPECT_EQ(VOsdViKeep(back, -1), 1);
        EXPECT_STREQ(VOsdFilename(back), f.c_str());
        EXPECT_TRUE(holds_text(VOsdDrGet(back), f));
    });
}

// A version 15 body: scale and rotation, the name, the drawing, the
// colour; no dynamic mode, rule flag or mappings.
TEST_F(SubDrawing, Version15HasNoModeRuleFlagOrMappings)
{
    VOhandle dr = hold(VOdrCreate());
    VOdrObAdd(dr, VOreCreate(point(0, 0), point(4, 4), nullptr));
    VOhandle sd = hold(VOsdCreate(nullptr, (intptr_t)dr, point(2, 2), 1.5, nullptr));
    // Set to 0 on purpose: 1 is what a new sub-drawing has, so a 1 after reading shows that the
    // flag was not in the stream.
    VOsdSetRuleFlag(sd, 0);
    // The same version has to be given for writing and for reading, as the body is laid out by it.
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sd, sm); }, 15);
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle back = hold(VOobRetrieve(sm));
        ASSERT_NE(back, 0u);
        EXPECT_EQ(VOsdGetRuleFlag(back), 1);
        EXPECT_EQ(VOsdGetDynamicFlag(back), 0);
        EXPECT_EQ(VOsdGetDsvMapping(back, 0, nullptr, nullptr), 0);
        EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(VOsdDrGet(back))), 1);
        double xs = 0, ys = 0;
        VOsdGetXformParams(back, nullptr, &xs, &ys);
        // One scale was given at creation, 1.5, and both directions must come back with it.
        EXPECT_FLOAT_EQ((float)xs, 1.5f);
        EXPECT_FLOAT_EQ((float)ys, 1.5f);
        EXPECT_EQ(VOsdViKeep(back, -1), 1);
    }, 15);
    // From version 32 the rule flag comes back as written.
    std::string now = write_stream('w', [&](VOhandle sm) { VOobSave(sd, sm); });
    read_stream(now, [&](VOhandle sm) {
        VOhandle back = hold(VOobRetrieve(sm));
        ASSERT_NE(back, 0u);
        EXPECT_EQ(VOsdGetRuleFlag(back), 0);
    });
}

// Every prefix of a stream of sub-drawings (inline, by name, dynamic) is
// read: nothing stays alive and the pool names no sub-drawing that is gone.
TEST_F(SubDrawing, StreamsCutShortLeaveNothingBehind)
{
    dmtest::Reports reports;
    std::string f = save(plain_view(true), "cut.v");
    std::string bytes;
    {
        // Two forms in one stream: the first is stored by name and the second inline, both
        // dynamic, so the cuts fall into either body.
        VOhandle a = VOsdCreate(f.c_str(), 0, point(1, 1), 1, nullptr);
        VOhandle b = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view(true)), point(), 1, nullptr);
        hold(a);
        hold(b);
        bytes = write_stream('w', [&](VOhandle sm) {
            VOobSave(a, sm);
            VOobSave(b, sm);
        });
        // The originals and the pool are cleared before the cuts begin, so that whatever is alive
        // afterwards comes from the reading.
        for (VOhandle h : held_)
            VOobDereference(h);
        held_.clear();
        VOsdPoolReset();
    }
    // Each length is tried, one byte at a time, up to one short of the whole stream. A cut can
    // therefore fall in the middle of any field.
    for (size_t n = 5; n < bytes.size(); n++) {  // past the magic
        std::string part = bytes.substr(0, n);
        int32_t before = VOsdStatistic(99);
        std::vector<VOhandle> got;
        read_stream(part, [&](VOhandle sm) {
            // Both reads are attempted even when the first fails. Whatever is returned is
            // referenced, so that it can be released in the same way as a complete object.
            for (int i = 0; i < 2; i++)
                if (VOhandle h = VOobRetrieve(sm))
                    got.push_back(VOobReference(h));
        });
        VTht pool = VThtget("SdViewPool");
        // The entry begins with the handle of the sub-drawing that read the file. Zero is allowed;
        // anything else has to be a living one, checked while the results are still held.
        for (int32_t i = 0; pool && i < VThtlen(pool); i++) {
            auto *e = reinterpret_cast<const VOhandle *>(VThnvalue(VThthnget(pool, i)));
            EXPECT_TRUE(*e == 0 || VOsdValid(*e)) << "cut at " << n;
        }
        for (VOhandle h : got)
            VOobDereference(h);
        EXPECT_EQ(VOsdStatistic(99), before) << "cut at " << n;
        // Each cut starts with an empty pool, so one length cannot influence the next.
        VOsdPoolReset();
    }
}

// ---- Copies and view replacement ----

TEST_F(SubDrawing, CloneCopiesViewPlacementAndFlags)
{
    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('i', 3);
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(plain_view(true)), point(5, 6), 2, &a));
    double rot = 45;
    VOsdSetXformParams(sd, &rot, nullptr, nullptr);
    // The scale 2 from the creation is doubled for y alone, giving 2 and 4, so a copy that used
    // one value for both would be noticed.
    VOsdYScale(sd, 2);
    VOsdSetDynamicFlag(sd, 2);
    // The keep flag is set to the value a sub-drawing made from a view does not have at first, so
    // the copy must take it from the original.
    VOsdViKeep(sd, 0);
    VOhandle copy = hold(VOsdClone(sd));
    ASSERT_NE(copy, 0u);
    EXPECT_NE(VOsdViGet(copy), VOsdViGet(sd));
    EXPECT_NE(VOsdDrGet(copy), VOsdDrGet(sd));
    // Two objects, the rectangle and the threshold table, so the content was copied and not just
    // an empty drawing made.
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(VOsdDrGet(copy))), 2);
    double r = 0, xs = 0, ys = 0;
    VOsdGetXformParams(copy, &r, &xs, &ys);
    EXPECT_FLOAT_EQ((float)r, 45.0f);
    EXPECT_FLOAT_EQ((float)xs, 2.0f);
    EXPECT_FLOAT_EQ((float)ys, 4.0f);
    EXPECT_EQ(VOsdGetDynamicFlag(copy), 2);
    EXPECT_EQ(VOsdViKeep(copy, -1), 0);
    // The position is a separate object in the copy; moving one must not move the other.
    EXPECT_NE(VOsdPtGet(copy, 1), VOsdPtGet(sd, 1));
    VOattr got;
    VOsdAtGet(copy, &got);
    EXPECT_EQ(VOcoIndex(got.foreground), 3);
}

TEST_F(SubDrawing, ViewReplacementAndTheDynamicModeFlags)
{
    std::string f = save(plain_view(true), "other.v");
    VIEW *first = plain_view();
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(first), point(), 1, nullptr));
    // The view is static here, so asking for mode 1 is answered with the unchanged 0.
    EXPECT_EQ(VOsdSetDynamicFlag(sd, 1), 0);  // only a dynamic one takes 1 or 2
    // Replace by a view read from a file: dynamic now, pooled under the name.
    VIEW *old = VOsdViReplace(sd, f.c_str(), nullptr);
    ASSERT_EQ(old, first);
    // The replaced view is returned to the caller, who now has to destroy it. Its links to the
    // sub-drawing are cleared, as checked next.
    keep(old);
    EXPECT_EQ(TviGetParent(old), 0);
    EXPECT_EQ(MGviewsd(old), 0u);
    EXPECT_EQ(VOsdGetDynamicFlag(sd), 1);
    EXPECT_EQ(VOsdGetDsvMapping(sd, 0, nullptr, nullptr), 0);  // x is not global
    EXPECT_EQ(pooled(f), 1);
    EXPECT_EQ(VOsdSetDynamicFlag(sd, 2), 2);
    // A static view again: mode 0; its pool entry follows the new name.
    VOsdViSet(sd, nullptr, plain_view());
    // A static view takes back the mode 2 set just before, and the view handed in is kept again
    // because there is no file.
    EXPECT_EQ(VOsdGetDynamicFlag(sd), 0);
    EXPECT_EQ(VOsdViKeep(sd, -1), 1);
    EXPECT_EQ(pooled(f), 0);
    EXPECT_EQ(VOsdSetDynamicFlag(sd, 3), 0);
    // A file that cannot be read changes nothing.
    dmtest::Reports reports;
    // The current view is remembered to show that a failed replacement leaves it in place, with
    // null as the answer.
    VIEW *now = VOsdViGet(sd);
    EXPECT_EQ(VOsdViReplace(sd, dir_.file("none.v").c_str(), nullptr), nullptr);
    EXPECT_EQ(VOsdViGet(sd), now);
    // A drawing goes into the current view.
    VOhandle dr = VOdrCreate();
    VOsdDrSet(sd, "renamed", dr);
    EXPECT_EQ(VOsdDrGet(sd), dr);
    // Just the drawing inside the view and the name change; the view stays the same object.
    EXPECT_EQ(VOsdViGet(sd), now);
    EXPECT_STREQ(VOsdFilename(sd), "renamed");
}

TEST_F(SubDrawing, DynamicReplacementShowsAnotherViewAndGivesTheOwnBack)
{
    VIEW *own = plain_view();
    // This view stays with the fixture: a dynamic replacement borrows it, while the own view still
    // belongs to the sub-drawing.
    VIEW *other = keep(plain_view(true));
    VOhandle sd = hold(VOsdCreate(nullptr, reinterpret_cast<intptr_t>(own), point(), 1, nullptr));
    // A null view is no replacement, so the own view stays in place.
    VOsdViDynReplace(sd, nullptr, 1, 1);
    EXPECT_EQ(VOsdViGet(sd), own);
    VOsdViDynReplace(sd, other, 1, 2);
    EXPECT_EQ(VOsdViGet(sd), other);
    EXPECT_EQ(VOsdGetDynamicFlag(sd), 1);  // the saved mode 0 gives 1
    VOsdViDynReplace(sd, other, 1, 0);
    EXPECT_EQ(VOsdGetDynamicFlag(sd), 0);
    // Saving meanwhile writes the own view and its mode.
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sd, sm); });
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle back = hold(VOobRetrieve(sm));
        ASSERT_NE(back, 0u);
        // The own view has one object and the borrowed one two, so the count of 1 proves which was
        // written.
        EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(VOsdDrGet(back))), 1);
    });
    // Giving the own view back with 0 ends the replacement: its saved mode returns and the
    // borrowed view loses its parent link.
    VOsdViDynReplace(sd, own, 0, 0);
    EXPECT_EQ(VOsdViGet(sd), own);
    EXPECT_EQ(VOsdGetDynamicFlag(sd), 0);
    EXPECT_EQ(TviGetParent(other), 0);
    // Freed while replaced, the own view goes with it, the shown one stays.
    VOsdViDynReplace(sd, other, 1, 1);
    VOobDereference(sd);
    // Already released above, so the entry is taken out before TearDown would release it again.
    held_.erase(held_.begin());
    EXPECT_EQ(TviValid(other), 1);
}

// ---- Save-back ----

// An older release cannot hold scalable-font texts: they become texts in
// the views kept inside the file too, at any depth.
TEST_F(SubDrawing, SaveBackDowngradesTheViewsWrittenInside)
{
    // Three levels, each made from a view and therefore written inside the file, with a
    // scalable-font text on the lower two.
    VIEW *innermost = TviCreate();
    VOdrObAdd(innermost->drawing, VOsfCreate("deep", point(), nullptr));
    VIEW *inner = TviCreate();
    VOdrObAdd(inner->drawing, VOsfCreate("inner", point(), nullptr));
    VOdrObAdd(inner->drawing, VOsdCreate(nullptr, reinterpret_cast<intptr_t>(innermost), point(), 1, nullptr));
    VIEW *outer = keep(TviCreate());
    VOdrObAdd(outer->drawing, VOsdCreate(nullptr, reinterpret_cast<intptr_t>(inner), point(), 1, nullptr));
    std::string f = dir_.file("old.v");
    // Version 25 is one that has no scalable-font texts, so the conversion must happen on the way
    // out.
    ASSERT_EQ(TviSaveBack(outer, f.c_str(), 25), 1);
    VIEW *back = keep(TviLoad(f.c_str()));
    ASSERT_NE(back, nullptr);
    VOhandle sd = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(back->drawing), 1);
    ASSERT_EQ(VOobType(sd), VO_SUBDRAWING);
    VOhandle dq = VOdrGetObjectDeque(VOsdDrGet(sd));
    // The file is loaded again to look at what was really written: the first object at this level
    // is now a plain text.
    EXPECT_EQ(VOobType((VOhandle)VOdqGetEntry(dq, 1)), VO_TEXT);
    VOhandle nested = (VOhandle)VOdqGetEntry(dq, 2);
    ASSERT_EQ(VOobType(nested), VO_SUBDRAWING);
    // The same check one level further down, where a conversion of the first level alone would
    // have left the old type.
    EXPECT_EQ(VOobType((VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VOsdDrGet(nested)), 1)), VO_TEXT);
    // The view saved back is a copy: the original keeps its texts.
    EXPECT_EQ(VOobType((VOhandle)VOdqGetEntry(VOdrGetObjectDeque(inner->drawing), 1)), VO_SFTEXT);
}

}  // namespace
