// The binding and dispatch of display formatters: a recording test
// formatter, registered under graph words of the graph-name table, is bound
// by name and sees the protocol in order; failed setups draw the "Graph"
// placeholder on the metafile device; VIshowgraph by run type, with the
// preview's 48-value sample table; and the shipped display-format table.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "graphs_fixture.h"
#include "qn_config.h"
#include "qn_formatter.h"
#include "qn_histbuf.h"
#include "qn_init.h"
#include "qn_objtext.h"
#include "qn_registry.h"
#include "qn_tablefile.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/formatter_internal.h"

using namespace gtest_graphs;

namespace {

// ---- The recording formatter ----

// What the methods answer; a test changes it before drawing.
struct Script {
    int32_t setup = 1, drcontext = 1, drdata = 1, takedata = 1, query = 1, message = 7;
};
Script script;
std::vector<std::string> trace;   // one line per method call
int builder_calls = 0;
int live_records = 0;             // private records not yet cleaned up
std::vector<double> last_area;    // area of the last drawing method

// What takedata read through each variable's access function: the sample
// of element (0, 0, 0), the next sample, and the last one in data units.
struct Read {
    intptr_t first, next;
    double value;
};
std::vector<Read> reads;

void log(const std::string &line) { trace.push_back(line); }

int32_t t_cleanup(void *data)
{
    log("cleanup");
    VUfree(data);
    live_records--;
    return 0;
}

int32_t t_setup(QN_DATAGROUP *dg)
{
    log("setup");
    VItempremove(dg->dfd);
    VPdgdfdata(dg, VUmalloc(16));
    live_records++;
    return script.setup;
}

int32_t t_drcontext(QN_DATAGROUP *, double *area, double **, int32_t sel)
{
    log("drcontext " + std::to_string(sel));
    last_area = area ? std::vector<double>(area, area + 4) : std::vector<double>();
    return script.drcontext;
}

int32_t t_drdata(QN_DATAGROUP *, double *area, double **, int32_t sel)
{
    log("drdata " + std::to_string(sel));
    last_area = area ? std::vector<double>(area, area + 4) : std::vector<double>();
    return script.drdata;
}

int32_t t_takedata(QN_DATAGROUP *dg)
{
    log("takedata");
    for (VDP *vd = dg->first; vd; vd = vd->next) {
        if (vd->access != vf_preview_sample)
            continue;
        Read r;
        r.first = vd->access(vd->block, 0, 0, 0);
        r.next = vd->access(vd->block, -1, 0, 0);
        r.value = *reinterpret_cast<double *>(vd->access(vd->block, -2, 0, 0));
        reads.push_back(r);
    }
    return script.takedata;
}

int32_t t_query(QN_DATAGROUP *, int32_t flag, intptr_t argument, void *out)
{
    log("query " + std::to_string(flag) + " " + std::to_string(argument) + (out ? " out" : ""));
    return script.query;
}

int32_t t_message(QN_DATAGROUP *, int32_t message, intptr_t a, intptr_t b)
{
    log("message " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
    return script.message;
}

int32_t t_entry(QN_DATAGROUP *)
{
    log("entry");
    return 1;
}

int32_t t_update(QN_DATAGROUP *)
{
    log("update");
    return 1;
}

// New-style builders; each has its own static table (K tells them apart).
template <int K>
VDformatter *new_builder(VDformatter *t)
{
    static VDformatter table;
    builder_calls++;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{nullptr, t_cleanup, nullptr, nullptr, t_query, t_setup, t_drcontext, t_drdata, t_takedata,
                       t_message};
    return out;
}

VDformatter *old_builder(VDformatter *t)
{
    static VDformatter table;
    builder_calls++;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{t_entry, t_cleanup, t_update, nullptr, t_query, nullptr, nullptr, nullptr, nullptr, nullptr};
    return out;
}

// Neither an entry nor a setup: refused by the binding.
VDformatter *bad_builder(VDformatter *t)
{
    static VDformatter table;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{nullptr, t_cleanup, nullptr, nullptr, t_query, nullptr, nullptr, nullptr, nullptr, nullptr};
    return out;
}

// The graph words (their values are the builders) and the names they are
// registered under for the tests.
void *word_bar = reinterpret_cast<void *>(&new_builder<0>);
void *word_field = reinterpret_cast<void *>(&new_builder<1>);
void *word_spectro = reinterpret_cast<void *>(&new_builder<2>);
void *word_old = reinterpret_cast<void *>(&old_builder);
void *word_bad = reinterpret_cast<void *>(&bad_builder);

struct Registration {
    const char *name;
    void **word;
};
const Registration registrations[] = {
    {"VDbar", &word_bar}, {"VD3d", &word_field}, {"VDspectro", &word_spectro},
    {"VDpie", &word_old}, {"VDweb", &word_bad},
};

intptr_t formatter_named(const char *name)
{
    void *f = nullptr;
    EXPECT_EQ(VIgetExtGraph(name, &f), 1) << name;
    return reinterpret_cast<intptr_t>(f);
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += (s.empty() ? "" : ", ") + l;
    return s;
}

class FormatterTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        vf_install();
        VF_hooks = VFhooks{};
        for (const Registration &r : registrations)
            ASSERT_EQ(VI_register_builtin_graph(r.name, r.word), 1) << r.name;
        script = Script{};
        trace.clear();
        reads.clear();
        last_area.clear();
        builder_calls = 0;
        live_records = 0;
        runtype_ = M_runtype;
        VPdgdfcontext_only(0);
    }
    void TearDown() override
    {
        for (QN_DATAGROUP *dg : groups_)
            VPdgdelete(dg);
        EXPECT_EQ(live_records, 0) << "private records left without cleanup";
        for (const Registration &r : registrations)
            VI_register_builtin_graph(r.name, nullptr);
        Mtabdelete(Mgetdisptab());   // also forgets a table that loaded empty
        VF_hooks = VFhooks{};
        M_runtype = runtype_;
        M_curiter = M_enditer = 0;
        vf_preview_slot = 0;
        VPdgdfcontext_only(0);
        GraphTest::TearDown();
    }
    // A group bound by name (none: unbound), deleted at the end.
    QN_DATAGROUP *group(const char *name)
    {
        QN_DATAGROUP *dg = VPdgcreate();
        groups_.push_back(dg);
        if (name)
            VPdgdf(dg, formatter_named(name));
        return dg;
    }
    void drop(QN_DATAGROUP *dg)
    {
        for (size_t i = 0; i < groups_.size(); i++)
            if (groups_[i] == dg)
                groups_.erase(groups_.begin() + (long)i);
        VPdgdelete(dg);
    }
    // A variable reading a double, dims samples x d2 x d1, access mode 3.
    VDP *variable(QN_DATAGROUP *dg, int32_t samples = 1, int32_t d2 = 1, int32_t d1 = 1)
    {
        VDP *vd = VPvdcreate(&value_, 8);
        VPvddim(vd, samples, d2, d1);
        VPvd_drange(vd, 0.0, 100.0);
        VPvd_accmode(vd, 3);
        VPdgvdadd(dg, vd);
        return vd;
    }
    // Loads a display-format table from text.
    void load_formats(const std::string &text)
    {
        std::string path = dir_.file("forms.stb");
        mftest::write_file(path, text);
        ASSERT_EQ(Mloaddisptab(path.c_str()), 1);
        ASSERT_NE(Mgetdisptab(), nullptr);
    }

    std::vector<QN_DATAGROUP *> groups_;
    double value_ = 0.0;
    int32_t runtype_ = 3;
    mftest::TempDir dir_;
};

// ---- Binding ----

TEST_F(FormatterTest, BindingByNameKeepsTheBuildersStaticTable)
{
    QN_DATAGROUP *a = group("VDbar");
    QN_DATAGROUP *b = group("VDbar");
    EXPECT_EQ(builder_calls, 2) << "the builder is called once per binding";
    EXPECT_EQ(VGdgdf(a), reinterpret_cast<intptr_t>(word_bar));
    EXPECT_EQ(a->dfd->methods, new_builder<0>(nullptr)) << "the builder's own static table";
    EXPECT_EQ(a->dfd->methods, b->dfd->methods);
    EXPECT_EQ(a->dfd->entry, reinterpret_cast<void (*)(void)>(a->dfd->methods->entry));
    EXPECT_STREQ(VIsubrname(reinterpret_cast<void *>(VGdgdf(a))), "VDbar");

    // Rebinding removes the private record through the old cleanup and
    // keeps the status bits.
    ASSERT_EQ(VPdgsetup(a), 1);
    ASSERT_NE(VGdgdfdata(a), nullptr);
    trace.clear();
    VPdgdf(a, formatter_named("VD3d"));
    EXPECT_EQ(joined(trace), "cleanup");
    EXPECT_EQ(VGdgdfdata(a), nullptr);
    EXPECT_EQ(VGdgdfstatus(a, 7), (uint32_t)V_DF_SET_UP);

    // Unbinding leaves no table; the dispatchers then do nothing.
    VPdgdf(a, 0);
    EXPECT_EQ(VGdgdf(a), 0);
    EXPECT_EQ(a->dfd->methods, nullptr);
    trace.clear();
    uint8_t byte = 9;
    EXPECT_EQ(VPdgsetup(a), 0);
    EXPECT_EQ(VPdgdfquery(a, V_Q_CLIPPING, 0, &byte), 0);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(VPdgdrcontext(a, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FormatterTest, BindingRefusesATableWithoutEntryOrSetup)
{
    QN_DATAGROUP *dg = group("VDbar");
    Reports reports;
    VPdgdf(dg, formatter_named("VDweb"));
    EXPECT_TRUE(reports.saw("2/4 Bad pointer to display formatter [VPdgdf]"));
    EXPECT_EQ(VGdgdf(dg), reinterpret_cast<intptr_t>(word_bar)) << "binding unchanged";

    VPdgdfentry(dg, nullptr);
    EXPECT_TRUE(reports.saw("2/4 Bad pointer to function [VPdgdfentry]"));
}

// An input-class word is never called as a formatter builder, even when it
// would fill a table that looks like one (here a builder registered under
// a class name): the binding refuses it and stays as it was.
TEST_F(FormatterTest, BindingRefusesAnInputClassWord)
{
    M_usrRow *row = nullptr;
    for (M_usrRow *r = M__usrGraphs; r->name; r++)
        if (std::strcmp(r->name, "VNbutton") == 0)
            row = r;
    ASSERT_NE(row, nullptr);
    const void *kept = row->pointer;
    static void *word_class = reinterpret_cast<void *>(&new_builder<3>);
    ASSERT_EQ(VI_register_builtin_graph("VNbutton", &word_class), 1);

    QN_DATAGROUP *dg = group("VDbar");
    Reports reports;
    builder_calls = 0;
    VPdgdf(dg, formatter_named("VNbutton"));
    EXPECT_TRUE(reports.saw("2/4 Bad pointer to display formatter [VPdgdf]"));
    EXPECT_EQ(builder_calls, 0) << "the class word is never called";
    EXPECT_EQ(VGdgdf(dg), reinterpret_cast<intptr_t>(word_bar)) << "binding unchanged";
    row->pointer = kept;
}

TEST_F(FormatterTest, GraphRecordsReachTheBindingThroughTheirSeams)
{
    QN_DATAGROUP *dg = group(nullptr);
    VPdginfo(dg, 3, word_old, 4, "Justify", "left", 0);
    EXPECT_EQ(VGdgdf(dg), reinterpret_cast<intptr_t>(word_old));
    EXPECT_STREQ(VGdgdfarg_value(dg, "Justify"), "left");

    // A copy is bound anew (its builder called again), with the arguments.
    builder_calls = 0;
    QN_DATAGROUP *copy = VPdgclone(dg);
    groups_.push_back(copy);
    EXPECT_EQ(builder_calls, 1);
    EXPECT_EQ(copy->dfd->methods, old_builder(nullptr));
    EXPECT_STREQ(VGdgdfarg_value(copy, "Justify"), "left");

    // Deleting a group cleans its private record up.
    QN_DATAGROUP *bar = group("VDbar");
    VPdgsetup(bar);
    trace.clear();
    drop(bar);
    EXPECT_EQ(joined(trace), "cleanup");
}

TEST_F(FormatterTest, ArgumentsAreNamedTextPairs)
{
    QN_DATAGROUP *dg = group("VDbar");
    char *pairs[] = {(char *)"Scroll Direction", (char *)"left", (char *)"Justify", (char *)"right"};
    VPdgdfargs(dg, pairs, 2);
    pairs[1] = (char *)"changed";   // copies were kept
    EXPECT_STREQ(VGdgdfarg_value(dg, "Scroll"), "left");
    VPdgdfaddarg(dg, "Just", "centre");   // replaces the first name the pattern matches
    VPdgdfaddarg(dg, "Time Resolution", "10");
    VPdgdfaddarg(dg, nullptr, "ignored");
    char **got = nullptr;
    int32_t n = -1;
    EXPECT_EQ(VGdgdfargs(dg, &got, &n), got);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(VGdgdfarg_value(dg, "Justify"), "centre");
    VPdgdfdelarg(dg, "i");   // every name holding an i: all three
    EXPECT_EQ(VGdgdfargs(dg, &got, &n), nullptr);
    EXPECT_EQ(n, 0);
    VPdgdfargs(dg, pairs, 0);
    EXPECT_EQ(VGdgdfarg_value(dg, "Scroll"), nullptr);
}

// ---- The protocol of a drawing ----

TEST_F(FormatterTest, DrawCallsTheMethodsInProtocolOrder)
{
    struct Case {
        const char *what;
        Script script;
        bool contextOnly;
        int32_t result;
        const char *calls;
        uint32_t status;
    };
    const Case cases[] = {
        {"all succeed", {}, false, 1, "setup, drcontext 1, takedata, drdata 1", 6},
        {"setup's low byte counts", {257, 1, 1, 1, 1, 7}, false, 1, "setup, drcontext 1, takedata, drdata 1", 6},
        {"setup fails", {0, 1, 1, 1, 1, 7}, false, 0, "setup", 1},
        {"context fails", {1, 0, 1, 1, 1, 7}, false, 0, "setup, drcontext 1", 2},
        {"context only", {}, true, 1, "setup, drcontext 1", 6},
        {"no new data", {1, 1, 1, 0, 1, 7}, false, 0, "setup, drcontext 1, takedata", 6},
        {"data not drawn", {1, 1, 0, 1, 1, 7}, false, 0, "setup, drcontext 1, takedata, drdata 1", 6},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = group("VDbar");
        script = c.script;
        VPdgdfcontext_only(c.contextOnly ? 1 : 0);
        trace.clear();
        double area[4] = {1, 2, 3, 4};
        EXPECT_EQ(VPdgdraw(dg, area, nullptr), c.result) << c.what;
        EXPECT_EQ(joined(trace), c.calls) << c.what;
        EXPECT_EQ(VGdgdfstatus(dg, 7), c.status) << c.what;
        VPdgdfcontext_only(0);
        drop(dg);
    }
}

TEST_F(FormatterTest, SetupRunsOnceUntilAReset)
{
    QN_DATAGROUP *dg = group("VDbar");
    ASSERT_EQ(VPdgdraw(dg, nullptr, nullptr), 1);
    trace.clear();
    EXPECT_EQ(VPdgdraw(dg, nullptr, nullptr), 1);
    EXPECT_EQ(joined(trace), "takedata, drdata 1");

    // A failed setup is not retried until a reset.
    trace.clear();
    VPdgdfreset(dg);
    script.setup = 0;
    EXPECT_EQ(VPdgdraw(dg, nullptr, nullptr), 0);
    EXPECT_EQ(VPdgdraw(dg, nullptr, nullptr), 0);
    EXPECT_EQ(joined(trace), "cleanup, setup");
    script.setup = 1;
    trace.clear();
    VPdgdfreset(dg);
    EXPECT_EQ(VGdgdfstatus(dg, 7), 0u);
    EXPECT_EQ(dg->dfd->entry, reinterpret_cast<void (*)(void)>(t_setup));
    EXPECT_EQ(VPdgdraw(dg, nullptr, nullptr), 1);
    EXPECT_EQ(joined(trace), "cleanup, setup, drcontext 1, takedata, drdata 1");
}

TEST_F(FormatterTest, DispatchersCallOnlyWhenTheStatusAllows)
{
    QN_DATAGROUP *dg = group("VDbar");
    double area[4] = {10, 20, 30, 40};
    Reports reports;   // the placeholder finds no device open
    // Before setup: no data taken; drawing data is allowed, context is
    // not (the placeholder is drawn instead).
    EXPECT_EQ(VPdgtakedata(dg), 0);
    EXPECT_EQ(VPdgdrdata(dg, area, nullptr, 2), 1);
    EXPECT_EQ(VPdgdrcontext(dg, area, nullptr, 1), 0);
    EXPECT_EQ(joined(trace), "drdata 2");

    trace.clear();
    script.takedata = 0x1FF;   // low byte -1
    EXPECT_EQ(VPdgsetup(dg), 1);
    EXPECT_EQ(VPdgdrcontext(dg, area, nullptr, 0), 1);
    EXPECT_EQ(last_area, std::vector<double>(area, area + 4));
    EXPECT_EQ(VGdgdfstatus(dg, V_DF_CONTEXT_DRAWN), (uint32_t)V_DF_CONTEXT_DRAWN);
    EXPECT_EQ(VPdgtakedata(dg), -1);
    EXPECT_EQ(joined(trace), "setup, drcontext 0, takedata");

    // After a failed setup nothing draws data, and the context is marked
    // not drawn.
    script.setup = 2;
    trace.clear();
    EXPECT_EQ(VPdgsetup(dg), 2);
    EXPECT_EQ(VGdgdfstatus(dg, 7), (uint32_t)(V_DF_SETUP_FAILED | V_DF_CONTEXT_DRAWN));
    EXPECT_EQ(VPdgdrdata(dg, area, nullptr, 1), 0);
    EXPECT_EQ(VPdgtakedata(dg), 0);
    EXPECT_EQ(VPdgdrcontext(dg, area, nullptr, 1), 0);
    EXPECT_EQ(VGdgdfstatus(dg, V_DF_CONTEXT_DRAWN), 0u);
    EXPECT_EQ(joined(trace), "setup, cleanup");
}

TEST_F(FormatterTest, QueriesAndMessagesPassThrough)
{
    QN_DATAGROUP *fresh = group("VDbar");
    QN_DATAGROUP *old = group("VDpie");
    QN_DATAGROUP *none = group(nullptr);
    struct Case {
        QN_DATAGROUP *dg;
        int32_t result;
        uint8_t byte;
    };
    for (const Case &c : {Case{fresh, 1, 1}, Case{old, 1, 0}, Case{none, 0, 9}}) {
        uint8_t byte = 9;
        EXPECT_EQ(VPdgdfquery(c.dg, V_Q_CLIPPING, 0, &byte), c.result);
        EXPECT_EQ(byte, c.byte);
    }
    EXPECT_TRUE(trace.empty()) << "V_Q_CLIPPING never reaches the formatter";

    double out[4];
    script.query = 0x100;   // low byte 0
    EXPECT_EQ(VPdgdfquery(fresh, V_Q_SLOTAT, 77, out), 0);
    EXPECT_EQ(VPdgdfquery(old, V_Q_HASBARS, 0, nullptr), 0);
    EXPECT_EQ(VPdgdfquery(none, V_Q_HASBARS, 0, nullptr), 0);
    EXPECT_EQ(VPdgdfmessage(fresh, 3, 11), 7);
    EXPECT_EQ(VPdgsendmsg(fresh, 4, 12, 13), 7);
    EXPECT_EQ(VPdgdfmessage(old, 3, 11), 0) << "old style has no message slot";
    EXPECT_EQ(joined(trace), "query 8 77 out, query 16 0, message 3 11 0, message 4 12 13");

    // The value-axis label direction asks the formatter through the seam.
    script.query = 1;
    VPdgYaxislabel_direction(fresh, 'v');
    EXPECT_EQ(VGdgYaxislabel_direction(fresh), 'h');
}

TEST_F(FormatterTest, DisplayDrivesBothStyles)
{
    // New style: a failed context does not stop the data.
    QN_DATAGROUP *fresh = group("VDbar");
    script.drcontext = 0;
    VPdgdisplay(fresh);
    EXPECT_EQ(joined(trace), "setup, drcontext 1, takedata, drdata 1");
    EXPECT_EQ(VGdgdfstatus(fresh, 7), (uint32_t)V_DF_SET_UP);

    // Old style: the entry while it is current, then the update.
    QN_DATAGROUP *old = group("VDpie");
    trace.clear();
    EXPECT_EQ(VPdgdraw(old, nullptr, nullptr), 1);
    VPdgdfcontext_only(1);
    VPdgdisplay(old);
    VPdgdfcontext_only(0);
    VPdgdfentry(old, t_update);
    VPdgdisplay(old);
    EXPECT_EQ(joined(trace), "entry, update, entry, update");
    VPdgdfreset(old);
    EXPECT_EQ(old->dfd->entry, reinterpret_cast<void (*)(void)>(t_entry));

    // Without a formatter: a warning, nothing drawn.
    QN_DATAGROUP *none = group(nullptr);
    none->dfd->methods = nullptr;
    Reports reports;
    EXPECT_EQ(VPdgdraw(none, nullptr, nullptr), 1);
    VPdgdisplay(none);
    EXPECT_TRUE(reports.saw("1/14 (null) [VPdgdraw]"));
    EXPECT_TRUE(reports.saw("1/14 (null) [VPdgdisplay]"));
}

TEST_F(FormatterTest, ContextOnlySwitch)
{
    const int32_t steps[][2] = {{1, 0}, {2, 1}, {7, 1}, {0, 1}, {2, 0}, {-1, 0}};
    for (const auto &s : steps)
        EXPECT_EQ(VPdgdfcontext_only(s[0]), s[1]) << s[0];
}

// ---- The placeholder ----

class FormatterPlaceholderTest : public FormatterTest {
protected:
    void SetUp() override
    {
        FormatterTest::SetUp();
        mftest::reset_frontend();
        // 640 x 480, eight indexed colours, four character sizes.
        std::string description = dir_.file("graph.desc");
        mftest::write_file(description, "640 480 8\n8\n0 0 0\n255 0 0\n0 255 0\n255 255 0\n0 0 255\n"
                                        "255 0 255\n0 255 255\n255 255 255\n4\n6 8\n8 12\n12 16\n16 24\n");
        path_ = dir_.file("graph.mf");
        logical_ = VUopendevice(("METAFILE:A:" + description + ":O" + path_).c_str());
        ASSERT_GE(logical_, 1);
    }
    void TearDown() override
    {
        VUclosedevice(logical_);
        mftest::reset_frontend();
        FormatterTest::TearDown();
    }
    std::vector<mftest::Command> commands()
    {
        GRflush();
        mftest::Stream s = mftest::Reader(mftest::read_file(path_), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        return s.commands;
    }
    // The character size of the device when the last text was written.
    static long size_at_last_text(const std::vector<mftest::Command> &cs)
    {
        long size = 0, at = -1;
        for (const mftest::Command &c : cs) {
            if (c.letter == 'z')
                size = c.ints[0];
            else if (c.letter == 't')
                at = size;
        }
        return at;
    }
    static const mftest::Command *find(const std::vector<mftest::Command> &cs, char letter)
    {
        for (const mftest::Command &c : cs)
            if (c.letter == letter)
                return &c;
        return nullptr;
    }
    // A group on the metafile device over the given part of the device.
    QN_DATAGROUP *placed(float x1, float y1, float x2, float y2)
    {
        QN_DATAGROUP *dg = group("VDbar");
        dg->device = (uint8_t)logical_;
        float vp[4] = {x1, y1, x2, y2};
        std::memcpy(dg->vp, vp, sizeof vp);
        return dg;
    }

    std::string path_;
    int logical_ = -1;
};

TEST_F(FormatterPlaceholderTest, FailedSetupDrawsGraphCentred)
{
    // The device is 640 x 480: the viewport is (160, 120) .. (480, 360).
    QN_DATAGROUP *dg = placed(0.25f, 0.25f, 0.75f, 0.75f);
    dg->bkColor = 3;
    dg->frColor = rgb(255, 0, 255);   // the device's index 5
    script.setup = 0;
    EXPECT_EQ(VPdgsetup(dg), 0);
    int32_t sizeBefore = VOgChSize(0);
    size_t before = commands().size();
    trace.clear();
    EXPECT_EQ(VPdgdrcontext(dg, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(trace.empty()) << "no formatter method is called";
    EXPECT_EQ(VGdgdfstatus(dg, V_DF_CONTEXT_DRAWN), 0u);
    EXPECT_EQ(VOgChSize(0), sizeBefore) << "the character size comes back";

    std::vector<mftest::Command> all = commands();
    std::vector<mftest::Command> cs(all.begin() + (long)before, all.end());
    const mftest::Command *fill = find(cs, 'R');
    const mftest::Command *text = find(cs, 't');
    ASSERT_NE(fill, nullptr) << "opaque: the box is filled";
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(fill->points, (std::vector<std::pair<long, long>>{{160, 120}, {480, 360}}));
    EXPECT_EQ(text->text, "Graph");
    // Size 5 is asked for (the device stops at its size 4: 80 x 24), the
    // word centred on (trunc(321 / 2) + 160, trunc(241 / 2) + 120).
    EXPECT_EQ(size_at_last_text(all), 4);
    EXPECT_EQ(text->points, (std::vector<std::pair<long, long>>{{320 - 40, 240 - 12}}));
    const mftest::Command *outline = find(cs, 'V');
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->points,
              (std::vector<std::pair<long, long>>{{160, 120}, {480, 120}, {480, 360}, {160, 360}, {160, 120}}));

    // Colours: the background index for the fill, the frame index for the
    // outline and the word.
    std::vector<long> colours;
    for (const mftest::Command &c : cs)
        if (c.letter == 'C')
            colours.push_back(c.ints[0]);
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours.front(), 3);
    EXPECT_EQ(colours.back(), 5);
    const mftest::Command *back = find(cs, 'c');
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ints[0], 3);
}

TEST_F(FormatterPlaceholderTest, WordShrinksToFitAndContextFlagsChooseFillAndOutline)
{
    // "Graph" is 30, 40, 60 and 80 pixels wide and 8, 12, 16 and 24 high
    // at the device's sizes 1 to 4; the placeholder takes the largest size
    // up to 5 that fits (size 1 when none does; the device has no size 5).
    struct Case {
        int32_t width, height;   // of the box, pixels
        uint32_t context;
        long size;               // the device's size for the word
    };
    const Case cases[] = {
        {29, 200, V_CTX_OPAQUE | V_CTX_OUTLINE, 1},
        {41, 200, V_CTX_OUTLINE, 2},
        {600, 13, V_CTX_OPAQUE, 2},
        {81, 200, 0, 4},
        {600, 400, V_CTX_OPAQUE | V_CTX_OUTLINE, 4},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = placed(0.0f, 0.0f, (float)(c.width - 1) / 640.0f, (float)(c.height - 1) / 480.0f);
        dg->context = c.context;
        size_t before = commands().size();
        VPdgdrawnull(dg, nullptr, nullptr);
        std::vector<mftest::Command> all = commands();
        std::vector<mftest::Command> cs(all.begin() + (long)before, all.end());
        EXPECT_EQ(find(cs, 'R') != nullptr, (c.context & V_CTX_OPAQUE) != 0) << c.width;
        EXPECT_EQ(find(cs, 'V') != nullptr, (c.context & V_CTX_OUTLINE) != 0) << c.width;
        ASSERT_NE(find(cs, 't'), nullptr) << c.width;
        EXPECT_EQ(size_at_last_text(all), c.size) << c.width << " x " << c.height;
        drop(dg);
    }
}

// ---- VIshowgraph by run type ----

TEST_F(FormatterTest, ShowGraphFollowsTheRunType)
{
    struct Case {
        int32_t runType;
        int32_t drawdata, sel;
        int32_t result;
        const char *calls;
    };
    const Case cases[] = {
        {3, 1, 1, 1, "setup, drcontext 1, drdata 1"},
        {1, 0, 2, 1, "setup, drcontext 2"},
        {3, 1, 0, 1, "setup, drcontext 0, drdata 0"},
        {0, 1, 1, 1, ""},
        {5, 1, 1, 1, ""},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = group("VDbar");
        M_runtype = c.runType;
        trace.clear();
        EXPECT_EQ(VIshowgraph(dg, c.drawdata, nullptr, nullptr, c.sel), c.result) << c.runType;
        EXPECT_EQ(joined(trace), c.calls) << c.runType;
        drop(dg);
    }

    // Once drawn, the context is drawn again only for a redraw without
    // data (selector 2).
    M_runtype = 3;
    QN_DATAGROUP *dg = group("VDbar");
    VIshowgraph(dg, 0, nullptr, nullptr, 1);
    trace.clear();
    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
    EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 2), 1);
    EXPECT_EQ(joined(trace), "drdata 2, drcontext 2");

    // Failures end the pass with 0.
    QN_DATAGROUP *failing = group("VDbar");
    script.setup = 0;
    trace.clear();
    EXPECT_EQ(VIshowgraph(failing, 1, nullptr, nullptr, 1), 0);
    EXPECT_EQ(joined(trace), "setup");
    QN_DATAGROUP *none = group(nullptr);
    EXPECT_EQ(VIshowgraph(none, 1, nullptr, nullptr, 1), 0);
    M_runtype = 4;
    EXPECT_EQ(VIshowgraph(none, 1, nullptr, nullptr, 1), 1);

    // Old style: the context pass draws with the switch on, the data pass
    // in full.
    M_runtype = 3;
    QN_DATAGROUP *old = group("VDpie");
    trace.clear();
    EXPECT_EQ(VIshowgraph(old, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(joined(trace), "entry, entry, update");
    EXPECT_EQ(VPdgdfcontext_only(2), 0) << "the switch is restored";
}

TEST_F(FormatterTest, PlottingDrawsOnlyTheLastIterations)
{
    // Iterations: slots / elements of the first variable, at least 1; the
    // spectrogram types count slots whatever their variables' size.
    struct Case {
        const char *name;
        int32_t slots, elements;
        int32_t iterations;
    };
    const Case cases[] = {
        {"VDbar", 10, 1, 10}, {"VDbar", 10, 4, 2}, {"VDbar", 3, 4, 1}, {"VDspectro", 10, 4, 10},
        {"VDspectro", 1, 8, 1},
    };
    M_runtype = 4;
    M_enditer = 100;
    for (const Case &c : cases) {
        for (int32_t cur : {100 - c.iterations, 101 - c.iterations}) {
            QN_DATAGROUP *dg = group(c.name);
            variable(dg, 1, 1, c.elements);
            VPdgslots(dg, c.slots);
            M_curiter = cur;
            trace.clear();
            EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
            bool drawn = !trace.empty();
            EXPECT_EQ(drawn, cur + c.iterations > 100) << c.name << " " << c.slots << " " << cur;
            drop(dg);
        }
    }
}

// ---- The preview ----

TEST_F(FormatterTest, PreviewFeedsTheSampleTable)
{
    M_runtype = 2;
    QN_DATAGROUP *dg = group("VDbar");
    VDP *one = variable(dg);
    VPdgvdadd(dg, VPvdcreate(&value_, 8));   // access mode 0: left alone
    VDP *three = variable(dg);
    VPvd_drange(three, -10.0, 10.0);
    VPdgslots(dg, 3);

    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(joined(trace), "setup, drcontext 1, takedata, drdata 1, takedata, drdata 1, takedata, drdata 1");
    // Slot i, variable n: position trunc(i * n * 12 / 8) + 10 n of the
    // table; the next value is the following position; the last value is
    // the sample in data units.
    ASSERT_EQ(reads.size(), 6u);
    for (int32_t i = 0; i < 3; i++) {
        for (int32_t k = 0; k < 2; k++) {
            int32_t n = k == 0 ? 1 : 3;
            double low = k == 0 ? 0.0 : -10.0, high = k == 0 ? 100.0 : 10.0;
            int32_t p = (i * n * 12 / 8 + 10 * n) % 48;
            const Read &r = reads[(size_t)(2 * i + k)];
            EXPECT_EQ(r.first, vf_preview_table[p]) << i << " " << n;
            EXPECT_EQ(r.next, vf_preview_table[(p + 1) % 48]) << i << " " << n;
            EXPECT_DOUBLE_EQ(r.value, (high - low) * vf_preview_table[(p + 1) % 48] / 32767.0 + low);
        }
    }
    EXPECT_EQ(one->access, nullptr) << "the samplers are taken off again";
    EXPECT_EQ(three->access, nullptr);

    // A later preview pass draws the context only once.
    trace.clear();
    EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FormatterTest, PreviewSamplerWalksTheTable)
{
    struct Case {
        int32_t slot, variable, position;
        int32_t i, j, k;
        int32_t expectedPosition;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 10},   {2, 3, 0, 1, 2, 1, (9 + 1 + 30 + 10 + 5) % 48},
        {5, 2, 0, 4, 0, 0, 15 + 4 + 20}, {0, 1, 47, -1, 0, 0, 0},
        {0, 1, 0, 100, 0, 0, 110 % 48},
    };
    for (const Case &c : cases) {
        vf_preview_slot = c.slot;
        VFpreviewBlock b{c.variable, c.position, 0.0, 1.0};
        EXPECT_EQ(vf_preview_sample(&b, c.i, c.j, c.k), vf_preview_table[c.expectedPosition]) << c.i;
        EXPECT_EQ(b.position, c.expectedPosition);
    }
    // Twice -1 from 47: positions 0 and 1.
    VFpreviewBlock b{1, 47, 0.0, 1.0};
    EXPECT_EQ(vf_preview_sample(&b, -1, 0, 0), 100);
    EXPECT_EQ(vf_preview_sample(&b, -1, 0, 0), 300);
    // The last value goes through the value lookup when it is there.
    VF_hooks.dblOfVal = [](int32_t n, double low, double high) { return n + low + high; };
    EXPECT_DOUBLE_EQ(*reinterpret_cast<double *>(vf_preview_sample(&b, -2, 0, 0)), 301.0);
    EXPECT_EQ(vf_preview_sample(nullptr, 0, 0, 0), -1);
}

// The default labels the preview asks for: (axis, low, high).
std::vector<std::vector<double>> label_calls;

TEST_F(FormatterTest, PreviewLabelsTheTimeAxisByFormatType)
{
    load_formats("\"Test Bars\" VDbar TYPE 1 ; ;\n\"Test Field\" VD3d TYPE 8 ; ;\n");
    label_calls.clear();
    VF_hooks.defLabel = [](QN_DATAGROUP *, int32_t axis, double low, double high) {
        label_calls.push_back({(double)axis, low, high});
    };
    M_runtype = 2;
    float start = 5.0f, incr = 2.0f;
    for (const char *name : {"VDbar", "VD3d"}) {
        QN_DATAGROUP *dg = group(name);
        variable(dg, 1, 1, 4);
        VPdgslots(dg, 8);
        VPdgtime_start_incr(dg, &start, &incr);
        VUbf *buffer = VUbfCreate(dg);
        VPdgdfbuffer(dg, buffer);
        VUbfGetUndispData(dg, buffer, nullptr, nullptr);
        ASSERT_GT(VUbfGetNumIters(buffer, VU_BF_SEL_ALL), 0);
        EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 1);
        EXPECT_EQ(VUbfGetNumIters(buffer, VU_BF_SEL_ALL), 0) << "the buffer starts empty";
        VUbfDestroy(VGdgdfbuffer(dg));
        VPdgdfbuffer(dg, nullptr);
    }
    // Bars count elements (4 a sample), the field type iterations.
    ASSERT_EQ(label_calls.size(), 2u);
    EXPECT_EQ(label_calls[0], (std::vector<double>{'t', 4 * 2.0 + 5.0, 32766.0 * 2.0 + 5.0}));
    EXPECT_EQ(label_calls[1], (std::vector<double>{'t', 1 * 2.0 + 5.0, 32766.0 * 2.0 + 5.0}));
}

TEST_F(FormatterTest, PreviewDrivesOldStyleThroughDisplay)
{
    M_runtype = 2;
    QN_DATAGROUP *dg = group("VDpie");
    VPdgslots(dg, 2);
    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    // The context pass (entry only), then one full display an iteration.
    EXPECT_EQ(joined(trace), "entry, entry, update, entry, update");
    EXPECT_EQ(VPdgdfcontext_only(2), 0);
}

TEST_F(FormatterTest, PreviewOfAFailedSetupStopsAfterThePlaceholder)
{
    M_runtype = 2;
    QN_DATAGROUP *dg = group("VDbar");
    VDP *vd = variable(dg);
    script.setup = 0;
    Reports reports;   // the placeholder finds no device open
    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 0);
    EXPECT_EQ(joined(trace), "setup");
    EXPECT_EQ(vd->access, nullptr) << "no sampler is left behind";
}

// ---- The shipped display-format table ----

TEST_F(FormatterTest, ShippedTableHasOneStableEntryPerGraphWord)
{
    // Every graph word of the graph-name table, linked to a word of its own.
    std::vector<const char *> names;
    for (const M_usrRow *r = M__usrGraphs; r->name; r++)
        if (std::strncmp(r->name, "VD", 2) == 0)
            names.push_back(r->name);
    std::vector<void *> words(names.size());
    for (size_t i = 0; i < names.size(); i++) {
        words[i] = reinterpret_cast<void *>(0x1000 + 16 * i);
        ASSERT_EQ(VI_register_builtin_graph(names[i], &words[i]), 1);
    }
    std::string source = std::string(QN_SOURCE_DIR) + "/tables/dispforms.stb";
    Reports reports;
    ASSERT_EQ(Mloaddisptab(source.c_str()), 1);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    Mtab *table = Mgetdisptab();
    EXPECT_EQ(MGtabnode(table, 0), (intptr_t)names.size());
    for (size_t i = 0; i < names.size(); i++) {
        char *name = MGdfname(words[i]);
        ASSERT_NE(name, nullptr) << names[i];
        EXPECT_EQ(MGdfaddr(name), words[i]) << name;
        intptr_t type = 0;
        EXPECT_NE(MGalistnode(MGdfattrib(words[i]), "TYPE", &type), nullptr) << name;
        EXPECT_TRUE(type >= 1 && type <= 9) << name;
    }
    // Names that view files hold.
    const struct {
        const char *name, *word;
        intptr_t type;
    } stable[] = {{"Bar Chart", "VDbar", 1}, {"Spectrogram", "VDspectro", 2}, {"Line Graph", "VDline", 3},
                  {"Strip Chart", "VDstrip", 4}, {"Dial", "VDdial", 5}, {"Pie Chart", "VDpie", 6},
                  {"Scatter Plot", "VDscatter", 7}, {"3D Surface", "VD3dsurface", 8}, {"Legend", "VDlegend", 9}};
    for (const auto &s : stable) {
        void *word = nullptr;
        ASSERT_EQ(VIgetExtGraph(s.word, &word), 1);
        EXPECT_STREQ(MGdfname(word), s.name);
        intptr_t type = 0;
        MGalistnode(MGdfattrib(word), "TYPE", &type);
        EXPECT_EQ(type, s.type) << s.name;
    }
    Mtabdelete(Mgetdisptab());
    for (const char *name : names)
        VI_register_builtin_graph(name, nullptr);
    for (const Registration &r : registrations)
        VI_register_builtin_graph(r.name, r.word);
}

TEST_F(FormatterTest, TableNotOnTheSearchPathIsFoundInTheInstallation)
{
    // An installation whose share/qnkit holds a table of one format.
    std::string home = dir_.path() + "/home";
    std::string share = home + "/share";
    std::string qnkit = share + "/qnkit";
    for (const std::string &d : {home, share, qnkit})
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
    std::string file = qnkit + "/installed.stb";
    mftest::write_file(file, "\"Installed Bars\" VDbar TYPE 1 ; ;\n");
    const char *old = std::getenv("QNHOME");
    std::string saved = old ? old : "";
    setenv("QNHOME", home.c_str(), 1);

    Reports reports;
    EXPECT_EQ(Mloaddisptab("installed.stb"), 1);
    EXPECT_STREQ(MGdfname(word_bar), "Installed Bars");
    Mtabdelete(Mgetdisptab());
    // A name that is nowhere is still only the warning.
    EXPECT_EQ(Mloaddisptab("absent.stb"), 1);
    EXPECT_TRUE(reports.saw("1/18 absent.stb [Mloaddisptab]"));
    EXPECT_EQ(Mgetdisptab(), nullptr);

    if (old)
        setenv("QNHOME", saved.c_str(), 1);
    else
        unsetenv("QNHOME");
    std::remove(file.c_str());
    for (const std::string &d : {qnkit, share, home})
        rmdir(d.c_str());
}

}  // namespace
