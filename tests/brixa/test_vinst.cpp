/* View instances: the registry, load, copy cut to a named object, import,
 * store and reload, delete and release, idle-time view destruction, the
 * clean-up of an interpreter's instances, merging, VinstDpSeq and the
 * instance attribute table. Runs headless on demo/views/plant.v. */
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_select.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"

namespace {

using brixa_test::eval;

// Works on view instances through their C functions and checks the registry, the drawing and the
// data sources after each operation. The helpers turn traversal callbacks into lists and counts,
// and the cases compare these before and after a call. Deleting an instance takes it out of the
// registry at once but leaves its view to an idle handler, so cases delete what they made and then
// call run_idle. The interpreter and the registry are shared by the cases, so instance counts are
// compared with a count taken earlier in the same case.
std::string plant_file()
{
    return std::string(BRIXA_SOURCE_DIR) + "/demo/views/plant.v";
}

// The opaque pointer carries the vector to fill; pushing at the end keeps the order of the
// traversal, which the registry case relies on.
void collect(Vinst *v, ClientData data) { static_cast<std::vector<Vinst *> *>(data)->push_back(v); }

std::vector<Vinst *> all_instances()
{
    std::vector<Vinst *> out;
    VinstTraverse(collect, &out);
    return out;
}

// Returning 0 lets the traversal go on to the next object.
int32_t count_object(VOhandle, void *data)
{
    ++*static_cast<int *>(data);
    return 0;
}

// An empty drawing gives 0, because the callback is then not run and n keeps its first value.
int objects_of(Vinst *v)
{
    int n = 0;
    TobForEachSubobject(VinstDrawing(v), count_object, &n);
    return n;
}

DATASOURCE *source_named(Vinst *v, const char *name)
{
    return TdlGetNamedDataSource(TviGetDataSourceList(VinstView(v)), name);
}

/* Runs the idle handlers: views of deleted instances go there. */
void run_idle()
{
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
    }
}

TEST(BrixaVinst, RegistryInCreationOrderAndForgedWords)
{
    BRIXA_NEED_INTERP();
    // Instances may already exist, so the new ones are expected at positions before and before + 1
    // and not at 0 and 1.
    size_t before = all_instances().size();
    Vinst *a = VinstCreate(brixa_test::interp());
    Vinst *b = VinstCreate(brixa_test::interp());
    ASSERT_TRUE(a && b);
    std::vector<Vinst *> all = all_instances();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], a);
    EXPECT_EQ(all[before + 1], b);
    EXPECT_EQ(Text2Vinst(BVinst2Str(a)), a);
    int local = 0;
    const void *forged[] = {nullptr, &local, reinterpret_cast<const char *>(a) + 1,
                            reinterpret_cast<const void *>(0x1000)};
    // The words are null, a stack address, an address one byte into a live instance and one that
    // is normally not mapped. VinstValid has to answer by comparing addresses; reading through the
    // last word would crash.
    for (const void *w : forged)
        EXPECT_EQ(VinstValid(w), 0);
    // The text is copied while the instance is alive, so that the same handle can be looked up
    // after the deletion.
    std::string handle = BVinst2Str(a);
    ASSERT_EQ(VinstDelete(a), 1);
    EXPECT_EQ(VinstValid(a), 0);
    EXPECT_EQ(Text2Vinst(handle.c_str()), nullptr);
    // A second delete of the same pointer is refused with 0, as the registry no longer knows it.
    EXPECT_EQ(VinstDelete(a), 0);
    EXPECT_EQ(VinstDelete(b), 1);
    run_idle();
}

TEST(BrixaVinst, LoadKeepsTheCurrentScreen)
{
    BRIXA_NEED_INTERP();
    /* A screen of the test's own is current before the load. */
    VOhandle current = TscOpenSet("metafile:ascii:/dev/null:o/dev/null", nullptr, 0);
    ASSERT_NE(current, 0u);
    TscSetCurrentScreen(current);
    // Passing 0 serves as a question here: the current screen is returned and stays current, as
    // the repeated calls below rely on.
    ASSERT_EQ(TscSetCurrentScreen(0), current);
    Vinst *v = VinstLoad(brixa_test::interp(), plant_file().c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(TscSetCurrentScreen(0), current);
    EXPECT_GT(objects_of(v), 3);
    EXPECT_NE(source_named(v, "plant"), nullptr);
    size_t n = all_instances().size();
    EXPECT_EQ(VinstLoad(brixa_test::interp(), "/nonexistent/none.v"), nullptr);
    // A failed load must leave no half-made instance in the registry.
    EXPECT_EQ(all_instances().size(), n);
    EXPECT_EQ(TscSetCurrentScreen(0), current);
    Vinst *copy = VinstCopy(brixa_test::interp(), v, "crate");
    EXPECT_EQ(TscSetCurrentScreen(0), current);
    // The store fails because the directory does not exist; the failing path has to put the screen
    // back as well.
    EXPECT_EQ(VinstStore(v, "/nonexistent/dir/x.v", 0, 0, 0), 0);
    EXPECT_EQ(TscSetCurrentScreen(0), current);
    VinstDelete(copy);
    VinstDelete(v);
    TscClose(current);
    run_idle();
}

TEST(BrixaVinst, CopyCutToANamedObject)
{
    BRIXA_NEED_INTERP();
    Vinst *src = VinstLoad(brixa_test::interp(), plant_file().c_str());
    ASSERT_NE(src, nullptr);
    size_t n = all_instances().size();
    // An unknown object name gives null, and the count below shows that the partly built copy did
    // not stay registered.
    EXPECT_EQ(VinstCopy(brixa_test::interp(), src, "no_such_object"), nullptr);
    EXPECT_EQ(all_instances().size(), n);

    Vinst *whole = VinstCopy(brixa_test::interp(), src, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(objects_of(whole), objects_of(src));
    // The object counts agree but the views differ: a copy has a view of its own, so changing or
    // deleting one leaves the other alone.
    EXPECT_NE(VinstView(whole), VinstView(src));

    /* The crate is a small rectangle: nothing else lies inside its box,
     * its own variable stays, those of dropped objects go. */
    Vinst *cut = VinstCopy(brixa_test::interp(), src, "crate");
    ASSERT_NE(cut, nullptr);
    VOhandle dr = VinstDrawing(cut);
    EXPECT_NE(VOdrGetNamedObject(dr, "crate"), 0u);
    EXPECT_EQ(VOdrGetNamedObject(dr, "pump_housing"), 0u);
    EXPECT_LT(objects_of(cut), objects_of(src));
    DATASOURCE *plant = source_named(cut, "plant");
    ASSERT_NE(plant, nullptr);
    EXPECT_NE(TdsGetNamedDsVar(plant, "crate"), nullptr);
    EXPECT_EQ(TdsGetNamedDsVar(plant, "level_a"), nullptr);
    // The cut removed level_a from the copy's data source; finding it in the source instance shows
    // that the two do not share variables.
    EXPECT_NE(TdsGetNamedDsVar(source_named(src, "plant"), "level_a"), nullptr);
    for (Vinst *v : {src, whole, cut})
        EXPECT_EQ(VinstDelete(v), 1);
    run_idle();
}

TEST(BrixaVinst, StoreAndReloadWithTheIndexFlagOff)
{
    BRIXA_NEED_INTERP();
    Vinst *v = VinstLoad(brixa_test::interp(), plant_file().c_str());
    ASSERT_NE(v, nullptr);
    std::string text = brixa_test::temp_dir() + "/stored-text.v";
    std::string binary = brixa_test::temp_dir() + "/stored-binary.v";
    struct Case {
        const std::string *file;
        int binary, index;
    } cases[] = {{&text, 0, 1}, {&binary, 1, 0}};
    for (const Case &c : cases) {
        // VOcoSaveIndex sets the flag and returns its former value. This call gives a known start
        // of 0, and the call after the store reads what the store left. In the text case the store
        // is given index 1, so a flag that was not put back would show as 1.
        VOcoSaveIndex(0);
        EXPECT_EQ(VinstStore(v, c.file->c_str(), c.binary, c.index, 0), 1);
        EXPECT_EQ(VOcoSaveIndex(0), 0) << "index flag left on";
        Vinst *back = VinstLoad(brixa_test::interp(), c.file->c_str());
        ASSERT_NE(back, nullptr) << *c.file;
        EXPECT_EQ(objects_of(back), objects_of(v));
        EXPECT_NE(VOdrGetNamedObject(VinstDrawing(back), "crate"), 0u);
        VinstDelete(back);
        // Another case counts the entries of the temporary folder and expects none, so each stored
        // file is removed once it has been reloaded.
        unlink(c.file->c_str());
    }
    VOcoSaveIndex(0);
    // The index is asked for and the store fails, so the flag has to be put back on the error path
    // too.
    EXPECT_EQ(VinstStore(v, "/nonexistent/dir/x.v", 0, 1, 0), 0);
    EXPECT_EQ(VOcoSaveIndex(0), 0);
    VinstDelete(v);
    run_idle();
}

TEST(BrixaVinst, ImportMergesDrawingAndDataSources)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    Vinst *target = VinstCreate(interp);
    ASSERT_NE(target, nullptr);
    Tcl_ResetResult(interp);
    // The return value runs the other way from VinstStore and VinstDelete: 1 means failure and 0
    // success. A failed import leaves its message as the interpreter's result and adds no objects
    // to the target.
    EXPECT_EQ(VinstImport(interp, target, "/nonexistent/none.v", 2), 1);
    EXPECT_EQ(brixa_test::result(), "Unable to load '/nonexistent/none.v'.");
    EXPECT_EQ(objects_of(target), 0);
    Tcl_ResetResult(interp);
    EXPECT_EQ(VinstImport(interp, target, plant_file().c_str(), 2), 0);
    EXPECT_GT(objects_of(target), 3);
    EXPECT_NE(VOdrGetNamedObject(VinstDrawing(target), "crate"), 0u);
    EXPECT_NE(source_named(target, "plant"), nullptr);
    VinstDelete(target);
    run_idle();
}

TEST(BrixaVinst, DeleteAndReleaseRefusedWhileDisplayed)
{
    BRIXA_NEED_INTERP();
    Vinst *v = VinstCreate(brixa_test::interp());
    VinstDisplay(v);
    EXPECT_EQ(VinstDisplayed(v), 1);
    EXPECT_EQ(VinstDelete(v), 0);
    EXPECT_EQ(VinstRelease(v), nullptr);
    EXPECT_EQ(VinstValid(v), 1);
    VinstUnDisplay(v);
    // The view is fetched before the release, because afterwards v is no longer a valid instance
    // to ask.
    VIEW *view = VinstView(v);
    EXPECT_EQ(VinstRelease(v), view);
    EXPECT_EQ(VinstValid(v), 0);
    run_idle();
    EXPECT_EQ(TviValid(view), 1) << "a released view belongs to the caller";
    TviDestroy(view);
}

TEST(BrixaVinst, ViewGoesWhenTheEventLoopIsIdle)
{
    BRIXA_NEED_INTERP();
    Vinst *v = VinstCreate(brixa_test::interp());
    VIEW *view = VinstView(v);
    /* Seen through a data source of the view: the registry answers by
     * address, so nothing freed is read. */
    DATASOURCE *ds = BDpSeqCreate(v, nullptr);
    ASSERT_EQ(VinstDelete(v), 1);
    // Between the deletion and the idle handlers the instance is gone while its view and the
    // view's data sources still live.
    EXPECT_EQ(TviValid(view), 1);
    EXPECT_EQ(TdsLive(ds), 1);
    run_idle();
    // A data source goes with its view, so its absence shows that the view was destroyed.
    EXPECT_EQ(TdsLive(ds), 0);
}

TEST(BrixaVinst, InterpreterDeletionEndsItsInstances)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *other = Tcl_CreateInterp();
    Vinst *mine = VinstCreate(brixa_test::interp());
    Vinst *a = VinstCreate(other);
    Vinst *b = VinstCreate(other);
    EXPECT_EQ(VinstInterp(a), other);
    // This interpreter never loaded the package, so the clean-up is called by hand. It ends only
    // the instances of the interpreter given; the one called mine stays valid.
    VinstCleanup(other);
    EXPECT_EQ(VinstValid(a), 0);
    EXPECT_EQ(VinstValid(b), 0);
    EXPECT_EQ(VinstValid(mine), 1);
    Tcl_DeleteInterp(other);

    /* Through the package's delete procedure. */
    Tcl_Interp *loaded = Tcl_CreateInterp();
    std::string setup = std::string("lappend ::auto_path {") + BRIXA_LIB_DIR + "}\npackage require Brixa";
    if (Tcl_Init(loaded) == TCL_OK && Tcl_Eval(loaded, setup.c_str()) == TCL_OK) {
        Vinst *c = VinstCreate(loaded);
        EXPECT_EQ(VinstValid(c), 1);
        Tcl_DeleteInterp(loaded);
        // No clean-up call was made here: deleting the interpreter was enough to end the instance.
        EXPECT_EQ(VinstValid(c), 0);
    } else {
        ADD_FAILURE() << Tcl_GetStringResult(loaded);
        Tcl_DeleteInterp(loaded);
    }
    VinstDelete(mine);
    run_idle();
}

TEST(BrixaVinst, MergeRefusalsAndDisplayFollowingTheParent)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    Vinst *parent = VinstLoad(interp, plant_file().c_str());
    Vinst *child = VinstCreate(interp);
    Vinst *grandchild = VinstCreate(interp);
    Vinst *other = VinstCreate(interp);
    ASSERT_TRUE(parent && child && grandchild && other);
    // Builds the chain child to grandchild first, which the refusals for an ancestor and for a
    // child merged elsewhere need.
    ASSERT_STREQ(VinstMerge(child, grandchild, "g", 1), "g");

    // Displayed only for the refusal of a displayed child; it is taken off display after the loop
    // so that it can be merged later.
    VinstDisplay(other);
    struct Refusal {
        Vinst *parent, *child;
        const char *name;
        const char *why;
    } refusals[] = {
        {parent, child, nullptr, "no name"},
        {parent, child, "", "empty name"},
        {parent, child, "crate", "an ordinary object's name"},
        {parent, other, "m", "a displayed child"},
        {other, grandchild, "m", "a child merged elsewhere"},
        {grandchild, child, "m", "the child is an ancestor"},
        {child, child, "m", "itself"},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(VinstMerge(r.parent, r.child, r.name, 1), nullptr) << r.why;
    VinstUnDisplay(other);
    // A refused merge must leave no trace, so child still counts as unmerged after the failed
    // attempts.
    EXPECT_EQ(VinstMergedP(child), 0);

    ASSERT_STREQ(VinstMerge(parent, child, "m", 0), "m");
    EXPECT_EQ(VinstMerge(parent, other, "m", 1), nullptr) << "a merge name twice";
    EXPECT_NE(VOdrGetNamedObject(VinstDrawing(parent), "m"), 0u);
    EXPECT_EQ(VinstMergedP(child), 1);
    EXPECT_STREQ(VinstMergeName(child), "m");

    VinstDisplay(parent);
    // Displaying the parent reaches both levels: child directly and grandchild through child.
    EXPECT_EQ(VinstDisplayed(child), 1);
    EXPECT_EQ(VinstDisplayed(grandchild), 1);
    /* Merging into a displayed parent displays the child at once. */
    ASSERT_STREQ(VinstMerge(parent, other, "o", 1), "o");
    EXPECT_EQ(VinstDisplayed(other), 1);
    VinstUnDisplay(parent);
    EXPECT_EQ(VinstDisplayed(grandchild), 0);

    EXPECT_EQ(VinstUnMerge(parent, "nothing"), nullptr);
    // Unmerging hands back the child and does not delete it; the object named "m" leaves the
    // parent's drawing and the child's merge name becomes empty.
    EXPECT_EQ(VinstUnMerge(parent, "m"), child);
    EXPECT_EQ(VOdrGetNamedObject(VinstDrawing(parent), "m"), 0u);
    EXPECT_STREQ(VinstMergeName(child), "");
    EXPECT_EQ(VinstValid(child), 1);

    /* Deleting a merged child takes its entry out of the parent; deleting
     * a parent leaves its children alive and unmerged. */
    ASSERT_EQ(VinstDelete(other), 1);
    // Null here means that deleting the child already removed the entry "o" from the parent.
    EXPECT_EQ(VinstUnMerge(parent, "o"), nullptr);
    // After the unmerge, child is displayed on its own account, and the delete is refused until it
    // is taken off display.
    VinstDisplay(child);
    ASSERT_EQ(VinstDelete(child), 0);
    VinstUnDisplay(child);
    ASSERT_EQ(VinstDelete(child), 1);
    EXPECT_EQ(VinstValid(grandchild), 1);
    EXPECT_EQ(VinstMergedP(grandchild), 0);
    EXPECT_EQ(VinstDelete(grandchild), 1);
    EXPECT_EQ(VinstDelete(parent), 1);
    run_idle();
}

TEST(BrixaVinst, DpSeqCollectsMoreThan32NullTerminated)
{
    BRIXA_NEED_INTERP();
    Vinst *v = VinstCreate(brixa_test::interp());
    // Starts as a non-null pointer that must not be followed, so that finding null after the call
    // proves the function wrote it. With no data sources the count is 0 and there is no array to
    // free.
    DATASOURCE **array = reinterpret_cast<DATASOURCE **>(1);
    EXPECT_EQ(VinstDpSeq(v, &array, 0), 0);
    EXPECT_EQ(array, nullptr);
    std::vector<DATASOURCE *> made;
    for (int i = 0; i < 40; i++)
        made.push_back(BDpSeqCreate(v, nullptr));
    ASSERT_EQ(VinstDpSeq(v, &array, 1), 40);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(array[i], made[(size_t)i]);
    // The 40 entries take indexes 0 to 39 in the order of creation, and the null that ends the
    // array is at index 40, outside the returned count.
    EXPECT_EQ(array[40], nullptr);
    // The array belongs to the caller and is released with Tcl_Free. The data sources in it still
    // belong to the view, so made[7] can be used afterwards.
    Tcl_Free(reinterpret_cast<char *>(array));
    EXPECT_EQ(VinstFromDpSeq(made[7]), v);
    VinstDelete(v);
    run_idle();
}

TEST(BrixaVinst, AttributeTable)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *interp = brixa_test::interp();
    Vinst *v = VinstCreate(interp);
    // The attribute functions receive the instance as an integer key made from its address.
    auto key = reinterpret_cast<intptr_t>(v);
    // With write 1 the arguments are pairs of option and value; with write 0 they are pairs of
    // option and the Tcl variable that receives the value. The result is reset first so that a
    // message found later comes from this call.
    auto attr = [&](int write, std::vector<const char *> args) {
        Tcl_ResetResult(interp);
        return BAttrDo(interp, bvinstattrtab, (int)args.size(), args.data(), 0, key, "vi", write);
    };
    ASSERT_EQ(attr(1, {"-comment", "hello"}), 0);
    EXPECT_STREQ(TviGetComment(VinstView(v)), "hello");
    ASSERT_EQ(attr(1, {"-modified", "0"}), 0);
    ASSERT_EQ(attr(1, {"-comment", ""}), 0);
    // An empty comment is kept as no comment at all: the C side gives null, while a script reads
    // an empty string.
    EXPECT_EQ(TviGetComment(VinstView(v)), nullptr);
    ASSERT_EQ(attr(0, {"-modified", "::vi_m", "-comment", "::vi_c", "-displayed", "::vi_d"}), 0);
    // The modified mark was set to 0 before the comment was written, so the 1 read here comes from
    // changing the comment.
    EXPECT_EQ(eval("list $::vi_m $::vi_c $::vi_d"), "1 {} 0");
    ASSERT_EQ(attr(1, {"-disposed", "yes", "-scale", "2.5", "-delay", "7", "-majortickspacing", "4"}), 0);
    ASSERT_EQ(attr(0, {"-disposed", "::vi_x", "-scale", "::vi_s", "-delay", "::vi_y", "-majortickspacing",
                       "::vi_t", "-box", "::vi_b"}),
              0);
    // The word "yes" is read back as 1, and the box of an instance without objects is all zeros.
    EXPECT_EQ(eval("list $::vi_x $::vi_s $::vi_y $::vi_t $::vi_b"), "1 2.5 7 4 {{{0.0 0.0} {0.0 0.0}} {0.0 0.0}}");
    EXPECT_NE(attr(1, {"-disposed", "maybe"}), 0);
    EXPECT_NE(brixa_test::result().find("expected boolean value but got \"maybe\""), std::string::npos);
    EXPECT_NE(attr(1, {"-delay", "x"}), 0);
    EXPECT_NE(attr(1, {"-displayed", "1"}), 0) << "read only";
    // These are global variables of the shared interpreter, which outlives the case.
    eval("unset ::vi_m ::vi_c ::vi_d ::vi_x ::vi_s ::vi_y ::vi_t ::vi_b");
    VinstDelete(v);
    run_idle();
}

} // namespace
