// Tests of the variable chain of a data source as it grows at its end: a
// new variable lands behind the last one after every kind of change of the
// chain (deletes and releases at either end and in the middle, detached
// runs, moves, variables and chains linked in, switches between sources,
// raw stores of the links, clones, merges, sources and chains read from
// files), two sources grown in turn, and a long chain built from code that
// stays in creation order. The default names of new variables are checked
// at the limits of their counter.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_viewapi.h"

namespace {

class VarChain : public ::testing::Test {
public:
    void SetUp() override { saved_ = DM_hooks; }
    void TearDown() override
    {
        for (DSVAR *v : loose_)
            TdsvDestroy(v);
        for (DSVAR *v : chains_)
            EXPECT_EQ(TdsvDestroyList(v), 1);
        for (DATASOURCE *s : sources_)
            MRdsrc(s);
        DM_hooks = saved_;
    }

    // A free file source, released at the end of the test.
    DATASOURCE *source(const char *name)
    {
        DATASOURCE *s = TdsCreate();
        MPdsrcname(s, name);
        sources_.push_back(s);
        return s;
    }
    // A new variable at the end of the source, named.
    static DSVAR *add(DATASOURCE *s, const char *name)
    {
        DSVAR *v = TdsCreateDsVar(s);
        MPvdsname(v, name);
        return v;
    }
    // A variable in no source, released at the end unless linked by then
    // (a linked one goes with its source).
    DSVAR *loose(const char *name)
    {
        DSVAR *v = TdsvCreate();
        MPvdsname(v, name);
        return v;
    }
    // Released at the end as a variable of no source.
    void drop_later(DSVAR *v) { loose_.push_back(v); }
    // The same for a detached chain (0: none), as one chain.
    void drop_chain_later(DSVAR *first)
    {
        if (first)
            chains_.push_back(first);
    }

    // The names along the chain, blank-separated; a chain that does not
    // end within a bound (a cycle) shows as such.
    static std::string order(DATASOURCE *s)
    {
        std::string out;
        int steps = 0;
        for (DSVAR *v = s->vars; v; v = v->next) {
            if (++steps > 100000)
                return out + " <cycle>";
            if (!out.empty())
                out += ' ';
            out += v->name ? v->name : "?";
        }
        return out;
    }

    DMhooks saved_{};
    std::vector<DATASOURCE *> sources_;
    std::vector<DSVAR *> loose_;
    std::vector<DSVAR *> chains_;
};

// One change of a five-variable chain a b c d e, with the order it leaves;
// two variables appended after it must follow that order, in turn.
using Vars = std::map<std::string, DSVAR *>;
struct Change {
    const char *what;
    std::function<void(VarChain &, DATASOURCE *, Vars &)> apply;
    const char *after;
};

TEST_F(VarChain, AppendsFollowEveryKindOfChange)
{
    const std::vector<Change> cases = {
        // Deleted and detached variables live on until the test ends.
        {"delete the last", [](VarChain &t, DATASOURCE *s, Vars &v) { TdsDeleteDsVar(s, v["e"]); t.drop_later(v["e"]); },
         "a b c d"},
        {"delete the first", [](VarChain &t, DATASOURCE *s, Vars &v) { TdsDeleteDsVar(s, v["a"]); t.drop_later(v["a"]); },
         "b c d e"},
        {"delete one in the middle",
         [](VarChain &t, DATASOURCE *s, Vars &v) { TdsDeleteDsVar(s, v["c"]); t.drop_later(v["c"]); }, "a b d e"},
        {"release the last", [](VarChain &, DATASOURCE *s, Vars &v) { MRvspc(s, v["e"]); }, "a b c d"},
        {"release the first", [](VarChain &, DATASOURCE *s, Vars &v) { MRvspc(s, v["a"]); }, "b c d e"},
        {"release the last by its own source", [](VarChain &, DATASOURCE *, Vars &v) { TdsvDestroy(v["e"]); },
         "a b c d"},
        {"release all but the first",
         [](VarChain &, DATASOURCE *s, Vars &v) {
             for (const char *n : {"e", "d", "c", "b"})
                 MRvspc(s, v[n]);
         },
         "a"},
        {"release all",
         [](VarChain &, DATASOURCE *s, Vars &v) {
             for (const char *n : {"a", "e", "c", "b", "d"})
                 MRvspc(s, v[n]);
         },
         ""},
        {"detach the last two",
         [](VarChain &t, DATASOURCE *s, Vars &v) { t.drop_chain_later(TdsDeleteListofDsVars(s, v["d"], 2)); },
         "a b c"},
        {"detach the first two",
         [](VarChain &t, DATASOURCE *s, Vars &v) { t.drop_chain_later(TdsDeleteListofDsVars(s, v["a"], 2)); },
         "c d e"},
        {"detach two in the middle",
         [](VarChain &t, DATASOURCE *s, Vars &v) { t.drop_chain_later(TdsDeleteListofDsVars(s, v["b"], 2)); },
         "a d e"},
        {"destroy the chain from the fourth on", [](VarChain &, DATASOURCE *, Vars &v) { TdsvDestroyList(v["d"]); },
         "a b c"},
        {"move the last to the front", [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["e"], v["a"]); },
         "e a b c d"},
        {"move the last into the middle",
         [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["e"], v["c"]); }, "a b e c d"},
        {"move the first to the end", [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["a"], nullptr); },
         "b c d e a"},
        {"move one in the middle to the end",
         [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["b"], nullptr); }, "a c d e b"},
        {"move one in the middle before another",
         [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["b"], v["d"]); }, "a c b d e"},
        {"move the last to the end", [](VarChain &, DATASOURCE *s, Vars &v) { TdsMoveDsVar(s, v["e"], nullptr); },
         "a b c d e"},
        {"reorder completely",
         [](VarChain &, DATASOURCE *s, Vars &v) {
             for (const char *n : {"d", "b", "e", "a", "c"})
                 TdsMoveDsVar(s, v[n], nullptr);
         },
         "d b e a c"},
        {"add one in front",
         [](VarChain &t, DATASOURCE *s, Vars &v) { TdsAddDsVar(s, t.loose("x"), v["a"]); },
         "x a b c d e"},
        {"add one in the middle",
         [](VarChain &t, DATASOURCE *s, Vars &v) { TdsAddDsVar(s, t.loose("x"), v["c"]); },
         "a b x c d e"},
        {"add one at the end",
         [](VarChain &t, DATASOURCE *s, Vars &) { TdsAddDsVar(s, t.loose("x"), nullptr); },
         "a b c d e x"},
        {"add a chain at the end",
         [](VarChain &t, DATASOURCE *s, Vars &) {
             auto &f = t;
             DSVAR *x = f.loose("x");
             MPvdsnext(x, f.loose("y"));
             TdsAddListofDsVars(s, x, nullptr);
         },
         "a b c d e x y"},
        {"add a chain in front",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             auto &f = t;
             DSVAR *x = f.loose("x");
             MPvdsnext(x, f.loose("y"));
             TdsAddListofDsVars(s, x, v["a"]);
         },
         "x y a b c d e"},
        {"switch the last to another source",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             TdsSwitchDsVar(s, t.source("other"), v["e"]);
         },
         "a b c d"},
        {"switch the first to another source",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             TdsSwitchDsVar(s, t.source("other"), v["a"]);
         },
         "b c d e"},
        {"switch one in from another source",
         [](VarChain &t, DATASOURCE *s, Vars &) {
             DATASOURCE *other = t.source("other");
             DSVAR *z = add(other, "z");
             add(other, "w");
             TdsSwitchDsVar(other, s, z);
         },
         "a b c d e z"},
        {"take over one of another source",
         [](VarChain &t, DATASOURCE *s, Vars &) {
             DATASOURCE *other = t.source("other");
             add(other, "w");
             MTdsrcdsvar(s, add(other, "z"));
         },
         "a b c d e z"},
        {"take over its own last", [](VarChain &, DATASOURCE *s, Vars &v) { MTdsrcdsvar(s, v["e"]); }, "a b c d e"},
        {"take over its own first", [](VarChain &, DATASOURCE *s, Vars &v) { MTdsrcdsvar(s, v["a"]); }, "b c d e a"},
        {"link one behind the last by hand",
         [](VarChain &t, DATASOURCE *, Vars &v) { MPvdsnext(v["e"], t.loose("x")); },
         "a b c d e x"},
        {"cut the chain behind the third by hand",
         [](VarChain &t, DATASOURCE *, Vars &v) {
             MPvdsnext(v["c"], nullptr);
             auto &f = t;
             f.drop_later(v["d"]);
             f.drop_later(v["e"]);
         },
         "a b c"},
        {"replace the first by hand",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             MPdsrcvds(s, v["c"]);
             auto &f = t;
             MPvdsnext(v["b"], nullptr);
             f.drop_later(v["a"]);
             f.drop_later(v["b"]);
         },
         "c d e"},
        {"empty the chain by hand",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             MPdsrcvds(s, nullptr);
             auto &f = t;
             for (const char *n : {"a", "b", "c", "d", "e"}) {
                 MPvdsnext(v[n], nullptr);
                 f.drop_later(v[n]);
             }
         },
         ""},
        {"give it another chain by hand",
         [](VarChain &t, DATASOURCE *s, Vars &v) {
             auto &f = t;
             DSVAR *x = f.loose("x");
             MPdsrcvspclist(s, x);
             MPvdsdsrc(x, s);
             for (const char *n : {"a", "b", "c", "d", "e"}) {
                 MPvdsnext(v[n], nullptr);
                 f.drop_later(v[n]);
             }
         },
         "x"},
    };
    for (const Change &c : cases) {
        SCOPED_TRACE(c.what);
        DATASOURCE *s = source("chain");
        Vars v;
        for (const char *n : {"a", "b", "c", "d", "e"})
            v[n] = add(s, n);
        ASSERT_EQ(order(s), "a b c d e");
        c.apply(*this, s, v);
        std::string want = c.after;
        ASSERT_EQ(order(s), want);
        add(s, "n");
        EXPECT_EQ(order(s), want.empty() ? "n" : want + " n");
        add(s, "m");
        EXPECT_EQ(order(s), want.empty() ? "n m" : want + " n m");
    }
}

TEST_F(VarChain, ThirtyThousandAppendsStayInCreationOrder)
{
    DATASOURCE *s = source("many");
    constexpr int kCount = 30000;
    std::vector<DSVAR *> made;
    made.reserve(kCount);
    for (int i = 0; i < kCount; i++)
        made.push_back(TdsCreateDsVar(s));
    std::vector<DSVAR *> walked;
    for (DSVAR *v = s->vars; v && walked.size() <= kCount; v = v->next)
        walked.push_back(v);
    EXPECT_TRUE(walked == made);
    EXPECT_EQ(TdsGetNumDsVars(s), kCount);
    EXPECT_EQ(TdsGetDsVarAtIndex(s, kCount), made.back());
    EXPECT_EQ(TdsGetDsVarIndex(s, made[kCount / 2]), kCount / 2 + 1);
    for (DSVAR *v : made)
        ASSERT_EQ(v->dsrc, s);
}

// Two sources grown in turn while the other one changes at its end: each
// keeps its own end.
TEST_F(VarChain, TwoSourcesGrownInTurnKeepTheirOwnEnds)
{
    DATASOURCE *a = source("a");
    DATASOURCE *b = source("b");
    std::vector<DSVAR *> inA, inB;
    for (int i = 0; i < 40; i++) {
        inA.push_back(TdsCreateDsVar(a));
        inB.push_back(TdsCreateDsVar(b));
        if (i % 3 == 2) {
            MRvspc(b, inB.back());
            inB.pop_back();
        }
        if (i % 5 == 4) {
            DSVAR *first = inA.front();
            TdsMoveDsVar(a, first, nullptr);
            inA.erase(inA.begin());
            inA.push_back(first);
        }
        if (i % 7 == 6) {
            DSVAR *moved = inA.back();
            TdsSwitchDsVar(a, b, moved);
            inA.pop_back();
            inB.push_back(moved);
        }
    }
    inA.push_back(TdsCreateDsVar(a));
    inB.push_back(TdsCreateDsVar(b));
    std::vector<DSVAR *> walkedA, walkedB;
    for (DSVAR *v = a->vars; v && walkedA.size() <= inA.size(); v = v->next)
        walkedA.push_back(v);
    for (DSVAR *v = b->vars; v && walkedB.size() <= inB.size(); v = v->next)
        walkedB.push_back(v);
    EXPECT_TRUE(walkedA == inA);
    EXPECT_TRUE(walkedB == inB);
}

// A clone has an end of its own: appends to it and to the original do not
// reach each other.
TEST_F(VarChain, CloneAndOriginalGrowApart)
{
    DATASOURCE *s = source("orig");
    for (const char *n : {"a", "b", "c"})
        add(s, n);
    DATASOURCE *c = TdsClone(s);
    ASSERT_NE(c, nullptr);
    sources_.push_back(c);
    ASSERT_EQ(order(c), "a b c");
    add(c, "x");
    add(s, "y");
    add(c, "z");
    EXPECT_EQ(order(s), "a b c y");
    EXPECT_EQ(order(c), "a b c x z");
    for (DSVAR *v = c->vars; v; v = v->next) {
        EXPECT_EQ(v->dsrc, c);
        for (DSVAR *w = s->vars; w; w = w->next)
            EXPECT_NE(v, w);
    }
}

// A merge by name moves the variables the first source lacks to its end;
// both sources then grow at their ends.
TEST_F(VarChain, MergeByNameMovesToTheEndAndAppendsFollow)
{
    DATASOURCE *a = source("d.dat");
    DATASOURCE *b = source("d.dat");
    add(a, "a");
    add(a, "b");
    add(b, "a");
    add(b, "p");
    add(b, "q");
    add(b, "r");
    ASSERT_EQ(TdsMerge(a, b, 4), 1);
    ASSERT_EQ(order(a), "a b p q r");
    ASSERT_EQ(order(b), "a");
    add(a, "n");
    add(b, "m");
    EXPECT_EQ(order(a), "a b p q r n");
    EXPECT_EQ(order(b), "a m");
}

// Sharing a list hands the variables of the view's source that the list's
// namesake lacks to that one's end.
TEST_F(VarChain, ShareMovesToTheEndAndAppendsFollow)
{
    DATASOURCELIST *list = MCdsl();
    DATASOURCE *shared = MCdsrcTyped(nullptr, M_DS_FILE);
    MPdsrcname(shared, "d.dat");
    MTdsldatsrc(list, shared);
    add(shared, "a");
    VIEW *view = TviCreate();
    DATASOURCE *mine = MCdsrcTyped(view, M_DS_FILE);
    MPdsrcname(mine, "d.dat");
    add(mine, "a");
    add(mine, "b");
    add(mine, "c");
    ASSERT_EQ(TviShareDataSources(view, list, 1), list);
    ASSERT_EQ(order(shared), "a b c");
    add(shared, "n");
    EXPECT_EQ(order(shared), "a b c n");
    TviDestroy(view);
    EXPECT_EQ(TdlDestroy(list), 0);
}

// Sources and chains read from files grow at their ends.
TEST_F(VarChain, LoadedSourcesAndChainsAppendAtTheirEnds)
{
    vf::vf_install();
    std::string dir = (std::filesystem::temp_directory_path() / "qnvarchain.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string file = dir + "/source";
    DATASOURCE *s = source("saved");
    for (const char *n : {"a", "b", "c"})
        add(s, n);
    for (int32_t mode : {'W', 'w'}) {
        SCOPED_TRACE(mode == 'W' ? "text" : "binary");
        ASSERT_EQ(TdsSave(s, file.c_str(), mode), 1);
        auto *read = TdsLoad(file.c_str());
        ASSERT_NE(read, nullptr);
        sources_.push_back(read);
        ASSERT_EQ(order(read), "a b c");
        add(read, "n");
        EXPECT_EQ(order(read), "a b c n");
        MRvspc(read, TdsGetNamedDsVar(read, "n"));
        MRvspc(read, TdsGetNamedDsVar(read, "c"));
        add(read, "m");
        EXPECT_EQ(order(read), "a b m");

        // A file of a whole chain of variables, written through the seam.
        DSVAR *copies = TdsvCloneSublist(s->vars, 3);
        ASSERT_EQ(DM_hooks.save(copies, file.c_str(), mode), 1);
        TdsvDestroyList(copies);
        DSVAR *chain = TdsvLoadList(file.c_str());
        ASSERT_NE(chain, nullptr);
        DATASOURCE *into = source("into");
        add(into, "x");
        ASSERT_EQ(TdsAddListofDsVars(into, chain, nullptr), 1);
        ASSERT_EQ(order(into), "x a b c");
        add(into, "y");
        EXPECT_EQ(order(into), "x a b c y");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The default name is "Var:" and the counter in decimal, signs and the
// ends of the counter's word included.
TEST_F(VarChain, DefaultNamesWriteTheCounterInDecimal)
{
    DATASOURCE *s = source("names");
    DSVAR *probe = TdsCreateDsVar(s);
    ASSERT_EQ(std::string(probe->name).rfind("Var:", 0), 0u);
    long was = std::strtol(probe->name + 4, nullptr, 10);
    const struct {
        int32_t counter;
        const char *name;
    } cases[] = {
        {0, "Var:1"},          {-1, "Var:0"},
        {-13, "Var:-12"},      {9, "Var:10"},
        {99999, "Var:100000"}, {INT32_MAX - 1, "Var:2147483647"},
        {INT32_MIN, "Var:-2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MPvdsnum(c.counter);
        EXPECT_STREQ(TdsCreateDsVar(s)->name, c.name);
    }
    MPvdsnum((int32_t)was);
}

}  // namespace
