// Saving and loading where things go wrong: every saver of a view, a data
// source, a list or a variable file writes beside the target and renames,
// so a save cut short by a file size limit leaves the previous file whole;
// a file holding a record of another kind is refused by every loader
// without keeping the record; dynamic objects read from a damaged stream
// (as an entry of an object list, or as a slot value that is skipped) are
// freed with the stream.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "datamodel/test_viewfile_support.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"

namespace {

using vft::read_file;
using vft::Reports;
using vft::TempDir;

// Writes of this process beyond limit bytes per file fail (SIGXFSZ
// ignored) while one lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous_);
        struct rlimit small = old_;
        small.rlim_cur = limit;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, &previous_, nullptr);
    }
    bool ok() const { return ok_; }

private:
    struct rlimit old_ = {};
    struct sigaction previous_ = {};
    bool ok_ = false;
};

// One saver: makes a record (small, or grown well past the size limit),
// saves it to a file and releases it.
struct Saver {
    const char *name;
    std::function<int32_t(bool big, const char *file)> save;
};

std::string big_text(bool big)
{
    return big ? std::string(4000, 'b') : std::string("s");
}

int32_t save_view(bool big, const char *file, const std::function<int32_t(VIEW *, const char *)> &fn)
{
    VIEW *v = TviCreate();
    MPviewcomment(v, big_text(big).c_str());
    int32_t r = fn(v, file);
    TviDestroy(v);
    return r;
}

DATASOURCE *named_source(bool big)
{
    DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_CONSTANT);
    MPdsrcname(s, ("S" + big_text(big)).c_str());
    return s;
}

const std::vector<Saver> &savers()
{
    static const std::vector<Saver> all = {
        {"TviFileSave w", [](bool big, const char *f) {
             return save_view(big, f, [](VIEW *v, const char *file) { return TviFileSave(v, file, 'w'); });
         }},
        {"TviFileSave W", [](bool big, const char *f) {
             return save_view(big, f, [](VIEW *v, const char *file) { return TviFileSave(v, file, 'W'); });
         }},
        {"TviSave", [](bool big, const char *f) { return save_view(big, f, TviSave); }},
        {"TviASCIISave", [](bool big, const char *f) { return save_view(big, f, TviASCIISave); }},
        {"MAsave", [](bool big, const char *f) {
             return save_view(big, f, [](VIEW *v, const char *file) { return MAsave(v, file); });
         }},
        {"TdsSave", [](bool big, const char *f) {
             DATASOURCE *s = named_source(big);
             int32_t r = TdsSave(s, f, 'w');
             TdsDestroy(s);
             return r;
         }},
        {"TdlSave", [](bool big, const char *f) {
             DATASOURCELIST *l = TdlCreate();
             MTdsldatsrc(l, named_source(big));
             int32_t r = TdlSave(l, f, 'W');
             TdlDestroy(l);
             return r;
         }},
        {"TdsvSaveList", [](bool big, const char *f) {
             DSVAR *v = TdsvCreate();
             MPvdsname(v, ("x" + big_text(big)).c_str());
             int32_t r = TdsvSaveList(v, f, 'w');
             TdsvDestroy(v);
             return r;
         }},
    };
    return all;
}

TEST(SafeSaves, ASaveCutShortKeepsThePreviousFileWhole)
{
    for (const Saver &s : savers()) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        std::string path = dir.file("v.vf");
        ASSERT_EQ(s.save(false, path.c_str()), 1);
        std::string before = read_file(path);
        ASSERT_GT(before.size(), 0u);
        ASSERT_LT(before.size(), 1000u);
        int32_t r;
        Reports reports;
        {
            FileSizeLimit limit(before.size() + 64);
            ASSERT_TRUE(limit.ok());
            r = s.save(true, path.c_str());
        }
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(reports.saw("view is not saved."));
        EXPECT_EQ(read_file(path), before);
        // No temporary file is left beside it.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"v.vf"});
        // With room again the new record replaces the old one.
        ASSERT_EQ(s.save(true, path.c_str()), 1);
        EXPECT_GT(read_file(path).size(), 4000u);
    }
}

TEST(SafeSaves, TheFileSaverKeepsTheFormOfItsModeAndRefusesOthers)
{
    TempDir dir;
    std::string path = dir.file("v.vf");
    for (int mode : {'w', 'W'}) {
        ASSERT_EQ(save_view(false, path.c_str(),
                            [mode](VIEW *v, const char *f) { return TviFileSave(v, f, mode); }),
                  1);
        EXPECT_EQ(read_file(path).substr(0, 4), mode == 'W' ? "OEXP" : "OBIN");
        VIEW *back = TviLoad(path.c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(TviGetComment(back), "s");
        TviDestroy(back);
    }
    std::string before = read_file(path);
    Reports reports;
    EXPECT_EQ(save_view(false, path.c_str(), [](VIEW *v, const char *f) { return TviFileSave(v, f, 'x'); }),
              0);
    EXPECT_TRUE(reports.saw("Bad access code: Use 'r', 'W', or 'w'."));
    EXPECT_EQ(read_file(path), before);
}

// ---- Files of the wrong kind ----

// The bytes of a binary view file whose top record is one argument record
// (kind 777) with a text value.
void write_argument_file(const std::string &path)
{
    VOhandle sm = VOsmFOpen(path.c_str(), 'w');
    ASSERT_NE(sm, 0u);
    VOsmStrWrite(sm, "12.2");
    VOsmStrWrite(sm, QN_release);
    const uint8_t tag[4] = {0x09, 0x03, 0, 0};  // 777
    VOsmWrite(sm, tag, 4);
    ARG *arg = MCfcnarg(nullptr);
    arg->name = VIstrclone(std::string(300, 'n').c_str());
    MPargtype(arg, M_ARG_TEXT);
    arg->text = VIstrclone(std::string(300, 't').c_str());
    ASSERT_EQ(MAargsav(arg, 0, sm), 1);
    VOsmClose(sm);
    Mcleararg(arg);
    VUfree(arg);
}

// Error reports go nowhere (and keep nothing) while one lives.
class Silence {
public:
    Silence() : previous_(VEformfunset(&Silence::none)) {}
    ~Silence() { VEformfunset(previous_); }

private:
    static int32_t none(int, int, const char *, const char *) { return 0; }
    VEformatFunction previous_;
};

size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

TEST(WrongKind, EveryLoaderRefusesTheRecordAndKeepsNothing)
{
    TempDir dir;
    std::string path = dir.file("arg.vf");
    write_argument_file(path);
    struct Loader {
        const char *name;
        const char *report;
        std::function<bool(const char *)> load;  // true when refused
    };
    const std::vector<Loader> loaders = {
        {"TdlLoad", "2/4 Input file does not contain a valid DATASOURCELIST [TdlLoad]",
         [](const char *f) { return TdlLoad(f) == nullptr; }},
        {"TdsLoad", "2/4 Input file does not contain a valid DATASOURCE. [TdsLoad]",
         [](const char *f) { return TdsLoad(f) == nullptr; }},
        {"TdsvLoadList", "2/4 Input file does not contain a valid DSVAR. [TdsvLoadList]",
         [](const char *f) { return TdsvLoadList(f) == nullptr; }},
        {"TviLoad", "", [](const char *f) { return TviLoad(f) == nullptr; }},
        {"VOsdCreate", "", [](const char *f) {
             VOhandle pt = VOptCreate('w', 0, 0, 0);
             VOobReference(pt);
             VOhandle sd = VOsdCreate(f, 0, pt, 1.0, nullptr);
             VOobDereference(pt);
             return sd == 0;
         }},
    };
    for (const Loader &l : loaders) {
        SCOPED_TRACE(l.name);
        {
            Reports reports;
            EXPECT_TRUE(l.load(path.c_str()));
            if (*l.report) {
                EXPECT_TRUE(reports.saw(l.report));
            }
        }
        // Each refused load gives back all it took: what one load kept
        // would show many times over after 400 loads.
        Silence quiet;
        size_t before = heap_in_use();
        for (int i = 0; i < 400; i++)
            l.load(path.c_str());
        EXPECT_LT(heap_in_use(), before + 4096);
    }
}

// ---- Dynamic objects read from damaged streams ----

std::string write_object(VOhandle ob)
{
    VOhandle sm = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    VOobSave(ob, sm);
    void *block = nullptr;
    int32_t size = 0;
    VOsmCloseBuf(sm, &block, &size);
    std::string bytes(static_cast<const char *>(block), (size_t)size);
    VUfree(block);
    return bytes;
}

VOhandle read_object(std::string bytes)
{
    VOhandle sm = VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
    EXPECT_NE(sm, 0u);
    VOhandle ob = VOobRetrieve(sm);
    VOsmClose(sm);
    return ob;
}

// A dynamic object holding an erase colour (freed with it).
VOhandle colourful_dynamic()
{
    VOhandle dyn = VOdyCreate();
    VOdySetEraseColor(dyn, VOcoCreate('i', 3));
    return dyn;
}

TEST(DamagedDynamics, AListHoldingADynamicObjectIsRefusedAndTheObjectFreed)
{
    int32_t dynamics = VOdyStatistic(99);
    VOhandle dyn = colourful_dynamic();
    VOhandle dq = VOdqCreate(2);
    VOdqAdd(dq, 't', (intptr_t)dyn);
    VOobReference(dq);
    std::string bytes = write_object(dq);
    VOobDereference(dq);
    dy_free(dyn);
    ASSERT_EQ(VOdyStatistic(99), dynamics);

    Reports reports;
    EXPECT_EQ(read_object(bytes), 0u);
    EXPECT_TRUE(reports.saw("Object stream damaged: a list holds a dynamic object."));
    EXPECT_EQ(VOdyStatistic(99), dynamics);
}

TEST(DamagedDynamics, ASkippedSlotValueThatIsADynamicObjectGoesWithTheStream)
{
    int32_t dynamics = VOdyStatistic(99);
    // The key the file names is known here with another letter: its value
    // is skipped.
    VOhandle held = VOskDeclare("dmSlotHeldDyn", 'o');
    VOskDeclare("dmSlotSkipDyn", 'i');
    VOhandle dyn = colourful_dynamic();
    VOhandle st = VOstReference(VOstCreate(2));
    ASSERT_EQ(VOstSetEntry(st, held, &dyn, nullptr), 1);
    std::string bytes = write_object(st);
    VOstDereference(st);
    dy_free(dyn);
    ASSERT_EQ(VOdyStatistic(99), dynamics);

    // Read with its own key, the slot holds the dynamic object and lets it
    // go with the table.
    VOhandle back = read_object(bytes);
    ASSERT_NE(back, 0u);
    EXPECT_EQ(VOstSize(back), 1);
    EXPECT_EQ(VOdyStatistic(99), dynamics + 1);
    VOstReference(back);
    VOstDereference(back);
    EXPECT_EQ(VOdyStatistic(99), dynamics);

    size_t at = bytes.find("dmSlotHeldDyn");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "dmSlotSkipDyn");
    Reports reports;
    back = read_object(bytes);
    EXPECT_TRUE(reports.saw("A slotkey already exists with name dmSlotSkipDyn"));
    ASSERT_NE(back, 0u);
    EXPECT_EQ(VOstSize(back), 0);
    VOstReference(back);
    VOstDereference(back);
    EXPECT_EQ(VOdyStatistic(99), dynamics);
}

}  // namespace
