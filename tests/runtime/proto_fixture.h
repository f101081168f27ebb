// Shared by the tests of the prototyping run loop: a fixture (over the
// location tests' screens) that writes small views into its temporary
// folder through the public API (rectangles, rules, "FDSeval" counters
// and file sources), sets configuration keys through the environment for
// the length of a test, and cleans up the loops it started. Header-only.
#ifndef QN_TESTS_RUNTIME_PROTO_FIXTURE_H
#define QN_TESTS_RUNTIME_PROTO_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "location_fixture.h"
#include "qn_config.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_fdseval.h"
#include "qn_memory.h"
#include "qn_poll.h"
#include "qn_proto.h"
#include "qn_rule.h"
#include "qn_viewapi.h"
#include "qnkit/runtime/proto_internal.h"

namespace prtest {

// Sets one configuration key through the environment for its lifetime:
// the variable is set, the key read back through the configuration
// reader into VUconfigOut, and both put back at the end. A null value
// leaves the key unset.
class ScopedKey {
public:
    ScopedKey(const char *name, const char *value) : name_(name)
    {
        VUconfigDataInit();
        for (int i = 0; i < VU_CONFIG_KEYS; i++)
            if (VUconfigSpec[i].name && std::strcmp(VUconfigSpec[i].name, name) == 0)
                key_ = i;
        EXPECT_GE(key_, 0) << name;
        if (key_ < 0)
            return;
        if (const char *old = std::getenv(name)) {
            hadEnv_ = true;
            oldEnv_ = old;
        }
        old_ = VUconfigOut[key_];
        VUconfigOut[key_] = nullptr;
        if (value) {
            setenv(name, value, 1);
            VUconfigGet("0", 1, &VUconfigSpec[key_], &VUconfigOut[key_]);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedKey()
    {
        if (key_ < 0)
            return;
        if (VUconfigOut[key_])
            VUfree(VUconfigOut[key_]);
        VUconfigOut[key_] = old_;
        if (hadEnv_)
            setenv(name_.c_str(), oldEnv_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedKey(const ScopedKey &) = delete;
    ScopedKey &operator=(const ScopedKey &) = delete;

private:
    std::string name_;
    int key_ = -1;
    void *old_ = nullptr;
    bool hadEnv_ = false;
    std::string oldEnv_;
};

// A rule's parts for ProtoTest::rule.
enum { EV_PICK = 1, EV_DRAW = 5, EV_UPDATE = 6 };
enum { AC_GOTO = 1, AC_BACK = 2, AC_OVERLAY_VIEW = 3, AC_QUIT = 11, AC_DYN_OFF = 16, AC_SET = 19 };

class ProtoTest : public lptest::LocTest {
protected:
    void SetUp() override
    {
        lptest::LocTest::SetUp();
        ASSERT_NE(FDSeval(), nullptr);  // registers the set (and links it in)
    }
    void TearDown() override
    {
        for (PROTO_ENV *env : envs_)
            TprotoCleanup(env);
        envs_.clear();
        for (VIEW *v : unsaved_)
            TviDestroy(v);
        unsaved_.clear();
        lptest::LocTest::TearDown();
    }

    // A new view, destroyed at the end unless saved.
    VIEW *view()
    {
        VIEW *v = TviCreate();
        EXPECT_NE(v, nullptr);
        unsaved_.push_back(v);
        return v;
    }
    // Writes the view into the folder under the name, destroys it and
    // gives the path (the name by which the loop loads it).
    std::string save(VIEW *v, const std::string &name)
    {
        std::string path = dir_.file(name);
        EXPECT_EQ(TviSave(v, path.c_str()), 1) << name;
        for (size_t i = 0; i < unsaved_.size(); i++)
            if (unsaved_[i] == v)
                unsaved_.erase(unsaved_.begin() + i);
        TviDestroy(v);
        return path;
    }
    // A path in the folder that names no file.
    std::string missing(const std::string &name) { return dir_.file(name); }

    // A filled rectangle on top of the view's drawing.
    static VOhandle box(VIEW *v, double x0, double y0, double x1, double y1, const char *name = nullptr)
    {
        return rect(TviGetDrawing(v), x0, y0, x1, y1, name);
    }
    // Appends a rule (event kind, action kind with its two words) to the
    // object; texts are copied by the rule.
    static VOhandle rule(VOhandle ob, int32_t event, int32_t action, intptr_t a1 = 0, intptr_t a2 = 0)
    {
        VOhandle ru = VOruCreate();
        EXPECT_NE(ru, 0u);
        EXPECT_EQ(VOruSetRuleData(ru, 1, event, (intptr_t)0, 3, action, a1, a2, 0), 1);
        EXPECT_NE(VOruAddToOb(ob, ru, -1), 0);
        return ru;
    }
    static VOhandle rule(VOhandle ob, int32_t event, int32_t action, const std::string &a1)
    {
        return rule(ob, event, action, reinterpret_cast<intptr_t>(a1.c_str()));
    }

    // An "FDSeval" source of the view whose variable "n" (a double)
    // counts the reads since the last open: 1 after the first read.
    static DATASOURCE *counter(VIEW *v, const char *name)
    {
        DATASOURCE *ds = TdsFdsCreate("FDSeval");
        EXPECT_NE(ds, nullptr);
        if (!ds)
            return nullptr;
        TdsEditAttributes(ds, -1, -1, name);
        EXPECT_EQ(TdlAddDataSource(TviGetDataSourceList(v), ds, nullptr), 1);
        DSVAR *n = TdsCreateDsVar(ds);
        TdsvEditAttributes(n, "n", 8, -1, -1, -1);
        char *text = const_cast<char *>("i");
        EXPECT_EQ(TdsvSetFcnArg(n, V_FDS_SELECT, 1, 9, &text), 1);
        return ds;
    }
    // A file source of the view reading one double "x" per line from a
    // data file of the folder (made once).
    DATASOURCE *file_source(VIEW *v, const char *name)
    {
        std::string path = dir_.path() + "/" + name;
        if (FILE *f = std::fopen(path.c_str(), "wb")) {
            for (int i = 1; i <= 50; i++)
                std::fprintf(f, "%d\n", i);
            std::fclose(f);
            dir_.file(name);
        }
        DATASOURCE *ds = TdsCreate();
        EXPECT_NE(ds, nullptr);
        TdsEditAttributes(ds, M_DS_FILE, M_DS_ASCII, path.c_str());
        EXPECT_EQ(TdlAddDataSource(TviGetDataSourceList(v), ds, nullptr), 1);
        DSVAR *x = TdsCreateDsVar(ds);
        TdsvEditAttributes(x, "x", 8, -1, -1, -1);
        return ds;
    }

    // The loop's environment on the screen (cleaned up at the end unless
    // handed to end()).
    PROTO_ENV *start(VOhandle screen, const std::string &view, int32_t winEventModel = 1,
                     const PROTO_OPTIONS *options = nullptr)
    {
        PROTO_ENV *env = Proto_Init(screen, view.c_str(), 0, winEventModel, options);
        if (env)
            envs_.push_back(env);
        return env;
    }
    void end(PROTO_ENV *env)
    {
        for (size_t i = 0; i < envs_.size(); i++)
            if (envs_[i] == env)
                envs_.erase(envs_.begin() + i);
        TprotoCleanup(env);
    }

    // The current view's source of that name and its first variable's
    // value (NAN when there is none).
    static DATASOURCE *shown_source(PROTO_ENV *env, const char *name)
    {
        ProtoView *pv = proto_current(env);
        return pv ? TdlGetNamedDataSource(TviGetDataSourceList(pv->view), name) : nullptr;
    }
    static DATASOURCE *cached_source(PROTO_ENV *env, const std::string &view, const char *name)
    {
        ProtoView *pv = proto_cached(env, view.c_str());
        return pv ? TdlGetNamedDataSource(TviGetDataSourceList(pv->view), name) : nullptr;
    }
    static double value(DATASOURCE *ds)
    {
        double d = NAN;
        if (ds)
            TdsvGetValue(ds->vars, &d, 0, 0);
        return d;
    }

    // A location of the caller's own: a key at a drawing point of the
    // current view, or a window event of a type.
    VOhandle key_at(PROTO_ENV *env, int32_t key, double x, double y)
    {
        VOhandle lo = location();
        DRAWPORT *dp = proto_current(env)->drawport;
        double in[2] = {x, y}, out[2] = {0, 0};
        TdpWorldToScreen(dp, in, out);
        TloSetup(lo, key, out, 0, dp);
        return lo;
    }
    VOhandle event(PROTO_ENV *env, uint32_t type, int32_t key = 0)
    {
        VOhandle lo = location();
        GRwindow_event e = lptest::event_of(type, 1, 1, devnum(VOscCurrent()));
        e.character = key;
        e.keysym = key;
        TloWinEventSetup(lo, &e, 0, proto_current(env)->drawport);
        return lo;
    }

    std::vector<PROTO_ENV *> envs_;
    std::vector<VIEW *> unsaved_;
};

}  // namespace prtest

#endif
