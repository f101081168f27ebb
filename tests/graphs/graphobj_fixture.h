// Shared by the tests of graph objects and their bindings: a scripted
// new-style test formatter registered under the graph word "VDbar" (and
// an old-style one under "VDpie"), a display-format table naming them,
// graph objects over a group with number variables, an evaluation context,
// the metafile device for what is drawn, and a check that every object,
// point, group and descriptor made by a test is gone at its end.
#ifndef QN_TESTS_GRAPHS_GRAPHOBJ_FIXTURE_H
#define QN_TESTS_GRAPHS_GRAPHOBJ_FIXTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "graphs_fixture.h"
#include "qn_color.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_histbuf.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_objtext.h"
#include "qn_point.h"
#include "qn_stream.h"
#include "qn_tablefile.h"
#include "qn_transform.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/formatter_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace gtest_graphobj {

using gtest_graphs::Reports;

// What the test formatter answers and what it saw.
struct FormatterScript {
    int32_t setup = 1;
    std::vector<std::string> calls;   // "setup", "context 2", "data 1", "take"
};
inline FormatterScript &script()
{
    static FormatterScript s;
    return s;
}

inline int32_t f_setup(QN_DATAGROUP *)
{
    script().calls.push_back("setup");
    return script().setup;
}
inline int32_t f_context(QN_DATAGROUP *, double *, double **, int32_t sel)
{
    script().calls.push_back("context " + std::to_string(sel));
    return 1;
}
inline int32_t f_data(QN_DATAGROUP *, double *, double **, int32_t sel)
{
    script().calls.push_back("data " + std::to_string(sel));
    return 1;
}
inline int32_t f_take(QN_DATAGROUP *)
{
    script().calls.push_back("take");
    return 1;
}
inline int32_t f_query(QN_DATAGROUP *, int32_t, intptr_t, void *)
{
    return 0;
}
inline int32_t f_entry(QN_DATAGROUP *)
{
    script().calls.push_back("entry");
    return 1;
}
inline int32_t f_update(QN_DATAGROUP *)
{
    script().calls.push_back("update");
    return 1;
}
inline VDformatter *new_style(VDformatter *t)
{
    static VDformatter table;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{nullptr, nullptr, nullptr, nullptr, f_query, f_setup, f_context, f_data, f_take, nullptr};
    return out;
}
inline VDformatter *old_style(VDformatter *t)
{
    static VDformatter table;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{f_entry, nullptr, f_update, nullptr, f_query, nullptr, nullptr, nullptr, nullptr, nullptr};
    return out;
}
inline void *&word_new()
{
    static void *w = reinterpret_cast<void *>(&new_style);
    return w;
}
inline void *&word_old()
{
    static void *w = reinterpret_cast<void *>(&old_style);
    return w;
}

class GraphObjTest : public gtest_graphs::GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        vf_install();
        vo_shapes_install();
        vo_dg_install();
        ASSERT_EQ(VI_register_builtin_graph("VDbar", &word_new()), 1);
        ASSERT_EQ(VI_register_builtin_graph("VDpie", &word_old()), 1);
        std::string forms = dir_.file("forms.stb");
        mftest::write_file(forms, "\"Test Bars\" VDbar TYPE 1 ; ;\n\"Old Pie\" VDpie TYPE 2 ; ;\n");
        ASSERT_EQ(Mloaddisptab(forms.c_str()), 1);
        script() = FormatterScript{};
        runtype_ = M_runtype;
        M_runtype = 3;
        graphs_ = VOdgStatistic(99);
        points_ = VOptStatistic(99);
        xf_ = VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
        std::memset(&ctx_, 0, sizeof ctx_);
        ctx_.transform = xf_;
    }
    void TearDown() override
    {
        for (VOhandle g : held_)
            VOobDereference(g);
        held_.clear();
        close_device();
        VOxfDereference(xf_);
        EXPECT_EQ(VOdgStatistic(99), graphs_) << "a test left graph objects behind";
        EXPECT_EQ(VOptStatistic(99), points_) << "a test left points behind";
        VI_register_builtin_graph("VDbar", nullptr);
        VI_register_builtin_graph("VDpie", nullptr);
        Mtabdelete(Mgetdisptab());
        M_runtype = runtype_;
        GraphTest::TearDown();
    }

    static intptr_t formatter(const char *name)
    {
        void *f = nullptr;
        EXPECT_EQ(VIgetExtGraph(name, &f), 1) << name;
        return reinterpret_cast<intptr_t>(f);
    }
    // A number variable over 0..100 reading *value (doubles).
    static VDP *number(double *value)
    {
        VDP *vd = VPvdcreate(value, 8);
        VPvd_drange(vd, 0.0, 100.0);
        return vd;
    }
    // A group bound to the named formatter (none: unbound) with n number
    // variables reading values_[0..n-1].
    QN_DATAGROUP *group(const char *name, int n = 1)
    {
        QN_DATAGROUP *dg = VPdgcreate();
        if (name)
            VPdgdf(dg, formatter(name));
        for (int i = 0; i < n; i++)
            VPdgvdadd(dg, number(&values_[i]));
        return dg;
    }
    // A graph object between (x1, y1) and (x2, y2), held by the test.
    VOhandle graph(QN_DATAGROUP *dg, double x1 = 10, double y1 = 20, double x2 = 110, double y2 = 80)
    {
        VOhandle g = VOdgCreate(dg, VOptCreate('w', x1, y1, 0), VOptCreate('w', x2, y2, 0), nullptr);
        EXPECT_NE(g, 0u);
        held_.push_back(VOdgReference(g));
        return g;
    }
    void drop(VOhandle g)
    {
        for (size_t i = 0; i < held_.size(); i++)
            if (held_[i] == g) {
                held_.erase(held_.begin() + (long)i);
                VOobDereference(g);
                return;
            }
    }
    // The metafile device, 640 x 480, eight colours.
    void open_device()
    {
        mftest::reset_frontend();
        std::string description = dir_.file("graph.desc");
        mftest::write_file(description, "640 480 8\n8\n0 0 0\n255 0 0\n0 255 0\n255 255 0\n0 0 255\n"
                                        "255 0 255\n0 255 255\n255 255 255\n4\n6 8\n8 12\n12 16\n16 24\n");
        path_ = dir_.file("graph.mf");
        logical_ = VUopendevice(("METAFILE:A:" + description + ":O" + path_).c_str());
        ASSERT_GE(logical_, 1);
    }
    void close_device()
    {
        if (logical_ >= 1) {
            VUclosedevice(logical_);
            mftest::reset_frontend();
        }
        logical_ = -1;
    }
    std::vector<mftest::Command> commands()
    {
        GRflush();
        mftest::Stream s = mftest::Reader(mftest::read_file(path_), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        return s.commands;
    }
    static std::vector<std::string> texts(const std::vector<mftest::Command> &cs)
    {
        std::vector<std::string> out;
        for (const mftest::Command &c : cs)
            if (c.letter == 't')
                out.push_back(c.text);
        return out;
    }
    std::vector<std::string> take_calls()
    {
        std::vector<std::string> c = script().calls;
        script().calls.clear();
        return c;
    }

    // Writes objects into a memory stream (binary form) as version
    // (0: the current release) and gives the bytes.
    static std::vector<uint8_t> save(const std::vector<VOhandle> &obs, int32_t version = 0)
    {
        VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
        if (version)
            VOsmSetVersion(w, version);
        int32_t previous = M_svstversion;
        M_svstversion = version;
        for (VOhandle ob : obs)
            VOobSave(ob, w);
        M_svstversion = previous;
        void *block = nullptr;
        int32_t n = 0;
        VOsmCloseBuf(w, &block, &n);
        std::vector<uint8_t> bytes(static_cast<uint8_t *>(block), static_cast<uint8_t *>(block) + n);
        VUfree(block);
        return bytes;
    }
    // Reads objects back (as version, 0: current); each is held by the
    // test. damaged tells whether the stream was refused.
    std::vector<VOhandle> load(std::vector<uint8_t> bytes, int32_t version = 0, bool *damaged = nullptr)
    {
        VOhandle r = VOsmCreate('r', nullptr, bytes.data(), (int32_t)bytes.size(), nullptr);
        if (version)
            VOsmSetVersion(r, version);
        std::vector<VOhandle> obs;
        while (!vo_sm_failed(r)) {
            VOhandle ob = VOobRetrieve(r);
            if (ob) {
                obs.push_back(ob);
                held_.push_back(VOobReference(ob));
            }
        }
        if (damaged)
            *damaged = vo_sm_damaged(r) != 0;
        VOsmClose(r);
        return obs;
    }

    double values_[4] = {0, 0, 0, 0};
    VOhandle xf_ = 0;
    VOevalCtx ctx_;
    std::vector<VOhandle> held_;
    int32_t runtype_ = 3;
    int32_t graphs_ = 0, points_ = 0;
    std::string path_;
    int logical_ = -1;
    mftest::TempDir dir_;
};

}  // namespace gtest_graphobj

#endif
