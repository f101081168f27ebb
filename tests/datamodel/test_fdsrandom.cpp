// Tests of the random function data source set and the two database names:
// the set's descriptors, values drawn through open and read of a function
// data source, their conversions, and the refusal of the database sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_fdsrandom.h"
#include "qn_random.h"
#include "qn_registry.h"
#include "datamodel/reports_fixture.h"

namespace {

using FrReports = dmtest::Reports;

// A free function data source on the random set, closed and released at
// the end of the test.
class FrSource {
public:
    // Creation may leave ds null, so each test that goes on to use the source through ds directly
    // asserts it first, or works through calls whose own expectations would fail.
    FrSource() : ds(TdsFdsCreate("FDSrandom")) {}
    ~FrSource()
    {
        // The close comes before the destroy and also runs for sources that were never opened or
        // that a test has closed already, so it has to tolerate both states.
        if (ds) {
            TdsCloseData(ds);
            TdsDestroy(ds);
        }
    }
    // Sets the INIT call's "seed" argument.
    void seed(int32_t value) { ASSERT_EQ(TdsSetFcnArg(ds, V_FDS_INIT, 1, 5, &value), 1); }
    // A variable of the element type and dimensions whose select call is
    // the named descriptor with the given range.
    DSVAR *variable(const char *select, int32_t type, double lo, double hi, int32_t columns = 1, int32_t rows = 1)
    {
        // Variables made here are never destroyed by the tests; only one made with TdsvCreate,
        // which has no source, is destroyed by hand.
        DSVAR *v = TdsCreateDsVar(ds);
        EXPECT_NE(v, nullptr);
        MPvdstype(v, type);
        MPvdsdim(v, columns, rows);
        // The select function is chosen before its arguments, because argument positions 1 and 2
        // below mean minimum and maximum of this descriptor.
        TdsvSetFcnByName(v, V_FDS_SELECT, select);
        EXPECT_STREQ(TdsvGetFcnName(v, V_FDS_SELECT), select);
        // Arguments count from 1. The type code has to match the pointer: 8 goes with a double
        // here, as 5 goes with the int32_t in seed().
        EXPECT_EQ(TdsvSetFcnArg(v, V_FDS_SELECT, 1, 8, &lo), 1);
        EXPECT_EQ(TdsvSetFcnArg(v, V_FDS_SELECT, 2, 8, &hi), 1);
        return v;
    }
    // This is a plain owning pointer, so a copied FrSource would destroy the same source twice.
    // Hand the object on by reference, as the run lambda further down does.
    DATASOURCE *ds;
};

double fr_value(DSVAR *v, int32_t row = 0, int32_t column = 0)
{
    // NAN compares unequal to everything, itself included, so a failed read can't pass a later
    // comparison by accident.
    double d = NAN;
    EXPECT_EQ(TdsvGetValue(v, &d, row, column), 1);
    return d;
}

// The first n draws of the shared generator after seeding it, scaled to
// lo..hi as the set scales them.
std::vector<double> fr_expected(uint32_t seed, int n, double lo, double hi)
{
    // This reseeds and advances the one shared generator. Call it before TdsOpenData, whose INIT
    // call seeds again; called between open and the reads it would shift the values the source
    // delivers.
    VUsrand(seed);
    std::vector<double> out;
    // The results are compared for exact equality, so keep the formula in this form. For -3..3 a
    // draw of 0.5 gives 0.5 * 6 - 3 = 0, and with lo equal to hi the draw drops out and lo
    // remains.
    for (int i = 0; i < n; i++)
        out.push_back(VUfrand() * (hi - lo) + lo);
    return out;
}

TEST(FdsRandom, SetHoldsNineDescriptorsInOrder)
{
    struct Row {
        uint32_t type;
        const char *name;
        uint32_t style;
        // The functions have different signatures, so they are held as untyped addresses and only
        // compared, never called through this table.
        void *function;
        int params;
        // Expected default of the second parameter. It is looked at only in rows with two
        // parameters, so the 0 in the first three rows is a filler.
        double maximum;
    };
    const Row rows[] = {
        {V_FDS_INIT, "Set random # seed", 0, reinterpret_cast<void *>(FDSrandomSeed), 1, 0},
        {V_FDS_TERM, "Terminate", 0, reinterpret_cast<void *>(FDSrandomTerm), 0, 0},
        {V_FDS_READ, "Read", 0, reinterpret_cast<void *>(FDSrandomRead), 0, 0},
        {V_FDS_SELECT, "Get byte random datum", 1, reinterpret_cast<void *>(FDSrandomByte), 2, 100},
        {V_FDS_SELECT, "Get word random datum", 1, reinterpret_cast<void *>(FDSrandomWord), 2, 100},
        {V_FDS_SELECT, "Get long random datum", 1, reinterpret_cast<void *>(FDSrandomLong), 2, 100},
        {V_FDS_SELECT, "Get float random datum", 1, reinterpret_cast<void *>(FDSrandomFloat), 2, 100},
        {V_FDS_SELECT, "Get double random datum", 1, reinterpret_cast<void *>(FDSrandomDouble), 2, 100},
        {V_FDS_SELECT, "Random data for matrix variables", 1, reinterpret_cast<void *>(FDSrandomMatrix), 2, 1.0},
    };
    FDS_DESC set = FDSrandom();
    ASSERT_NE(set, nullptr);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        SCOPED_TRACE(rows[i].name);
        const FcnDesc *d = set[i];
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type, rows[i].type);
        EXPECT_STREQ(d->name, rows[i].name);
        EXPECT_EQ(d->callStyle, rows[i].style);
        EXPECT_EQ(d->function, rows[i].function);
        EXPECT_EQ(d->clientData, 0);
        int n = 0;
        // A parameter list ends at the first entry without a name. The limit of 10 stops the loop
        // if that end mark were ever lost.
        while (n < 10 && d->params[n].name)
            n++;
        EXPECT_EQ(n, rows[i].params);
        if (rows[i].params == 2) {
            EXPECT_STREQ(d->params[0].name, "Minimum Value");
            EXPECT_EQ(d->params[0].type, (uint32_t)M_PARAM_NUMBER);
            EXPECT_EQ(d->params[0].ddefault, 0.0);
            EXPECT_STREQ(d->params[1].name, "Maximum Value");
            EXPECT_EQ(d->params[1].type, (uint32_t)M_PARAM_NUMBER);
            EXPECT_EQ(d->params[1].ddefault, rows[i].maximum);
        }
    }
    // The table has no stored length: a null pointer after the ninth descriptor marks its end.
    EXPECT_EQ(set[9], nullptr);
    EXPECT_STREQ(set[0]->params[0].name, "seed");
    EXPECT_EQ(set[0]->params[0].type, (uint32_t)M_PARAM_INTEGER);
    EXPECT_EQ(set[0]->params[0].idefault, 654321);
    EXPECT_EQ(FDSrandom(), set) << "one table for the life of the program";
}

TEST(FdsRandom, FoundByNameAndListedWhileDatabaseSetsAreNot)
{
    FDS_DESC d = nullptr;
    EXPECT_EQ(VIusrfds("FDSrandom", &d), 1);
    EXPECT_EQ(d, FDSrandom());
    for (const char *name : {"FDSsybase", "FDStekbase"}) {
        // The result starts as a non-null dummy, so the null check below proves that a failed
        // lookup clears it rather than leaving it alone.
        d = reinterpret_cast<FDS_DESC>(1);
        EXPECT_EQ(VIusrfds(name, &d), 0) << name;
        EXPECT_EQ(d, nullptr) << name;
    }
    EXPECT_EQ(FDSsybase(), nullptr);
    EXPECT_EQ(FDStekbase(), nullptr);

    std::set<std::string> listed;
    // VIfdsindex has two uses: index 0 returns the number of sets, and 1 up to that number returns
    // the address of a name as an integer. One past the end returns 0.
    intptr_t count = VIfdsindex(0);
    for (intptr_t i = 1; i <= count; i++) {
        const char *name = reinterpret_cast<const char *>(VIfdsindex((int32_t)i));
        ASSERT_NE(name, nullptr);
        listed.insert(name);
    }
    EXPECT_EQ(VIfdsindex((int32_t)count + 1), 0);
    EXPECT_TRUE(listed.count("FDSrandom"));
    EXPECT_FALSE(listed.count("FDSsybase"));
    EXPECT_FALSE(listed.count("FDStekbase"));
}

TEST(FdsRandom, BindingToDatabaseSetIsRefusedAsNotFound)
{
    FrReports reports;
    EXPECT_EQ(TdsFdsCreate("FDSsybase"), nullptr);
    EXPECT_EQ(TdsFdsCreate("FDStekbase"), nullptr);
    EXPECT_TRUE(reports.texts.empty()) << "creating on an unknown set is quiet";

    FrSource s;
    ASSERT_NE(s.ds, nullptr);
    // The call's address is kept before the refused change, to show afterwards that the very same
    // call object is still in place.
    FCN *init = MGdsrcfcncall(s.ds, V_FDS_INIT);
    // Unlike creation with an unknown name, changing the set of an existing source does report an
    // error, and it returns 0.
    EXPECT_EQ(MPdsrcfdsname(s.ds, "FDSsybase"), 0);
    EXPECT_TRUE(reports.saw("2/4 Function set descriptor, 'FDSsybase', not found. [MPdsrcfdsname]"));
    EXPECT_STREQ(MGdsrcfdsname(s.ds), "FDSrandom");
    EXPECT_EQ(MGdsrcfcncall(s.ds, V_FDS_INIT), init) << "the source's calls stay";
}

TEST(FdsRandom, ByteDatumWithDefaultsIsZeroToNinetyNine)
{
    FrSource s;
    ASSERT_NE(s.ds, nullptr);
    // The helper is bypassed here because it would set a select function and a range, and this
    // test is about the defaults.
    DSVAR *v = TdsCreateDsVar(s.ds);
    MPvdstype(v, 8);
    // A new variable is given the set's first select function, with its
    // default range, and the source seeds with the default seed.
    ASSERT_STREQ(TdsvGetFcnName(v, V_FDS_SELECT), "Get byte random datum");
    int32_t vt = 0, seed = 0;
    ASSERT_EQ(TdsGetFcnArg(s.ds, V_FDS_INIT, 1, &vt, &seed), 1);
    EXPECT_EQ(vt, 5);
    EXPECT_EQ(seed, 654321);

    const int n = 2000;
    // Computed before the open, which restarts the generator from the same seed. With one scalar
    // variable each read takes one draw, so read i matches draws[i].
    std::vector<double> draws = fr_expected(654321, n, 0.0, 100.0);
    ASSERT_NE(TdsOpenData(s.ds), 0);
    std::set<double> seen;
    for (int i = 0; i < n; i++) {
        ASSERT_EQ(TdsReadData(s.ds), 1);
        double d = fr_value(v);
        // The fraction is cut off, not rounded: a draw of 57.8 arrives as 57, and 99.9 as 99,
        // which is why 100 is not reached.
        ASSERT_EQ(d, std::trunc(draws[i])) << "read " << i;
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 99.0);
        seen.insert(d);
    }
    EXPECT_GT(seen.size(), 90u) << "the values spread over the range";
}

TEST(FdsRandom, SameSeedGivesSameFirstValuesOnEveryOpen)
{
    const int n = 8;
    // One full cycle of open, n reads and close. Closing at the end lets the next call open again
    // and so run the INIT call's seeding once more.
    auto run = [&](FrSource &s, DSVAR *v) {
        std::vector<double> out;
        EXPECT_NE(TdsOpenData(s.ds), 0);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(TdsReadData(s.ds), 1);
            out.push_back(fr_value(v));
        }
        TdsCloseData(s.ds);
        return out;
    };
    std::vector<double> expected = fr_expected(777, n, -3.0, 3.0);

    FrSource a;
    a.seed(777);
    DSVAR *va = a.variable("Get double random datum", 8, -3.0, 3.0);
    std::vector<double> first = run(a, va);
    EXPECT_EQ(first, expected);
    VUfrand();  // another user of the shared generator draws in between
    EXPECT_EQ(run(a, va), expected) << "reopening restarts the sequence";

    FrSource b;
    b.seed(777);
    DSVAR *vb = b.variable("Get double random datum", 8, -3.0, 3.0);
    EXPECT_EQ(run(b, vb), expected) << "a second source with the same seed";

    FrSource c;
    c.seed(778);
    DSVAR *vc = c.variable("Get double random datum", 8, -3.0, 3.0);
    // Even a neighbouring seed must give another sequence, which shows that the seed argument is
    // really used.
    EXPECT_NE(run(c, vc), expected);
}

TEST(FdsRandom, MatrixGetsTwelveNewValuesPerReadInRowMajorOrder)
{
    FrSource s;
    s.seed(99);
    // The helper takes columns before rows, so this is 4 columns by 3 rows, while fr_value takes
    // the row first.
    DSVAR *m = s.variable("Random data for matrix variables", 8, -5.0, 5.0, 4, 3);
    // Three reads of twelve elements use 36 draws.
    std::vector<double> draws = fr_expected(99, 36, -5.0, 5.0);
    ASSERT_NE(TdsOpenData(s.ds), 0);
    std::vector<double> previous;
    for (int read = 0; read < 3; read++) {
        ASSERT_EQ(TdsReadData(s.ds), 1);
        std::vector<double> now;
        for (int32_t r = 0; r < 3; r++) {
            // The column runs fastest. Read 1, row 2, column 3 is draw 1 * 12 + 2 * 4 + 3 = 23.
            for (int32_t c = 0; c < 4; c++) {
                double d = fr_value(m, r, c);
                EXPECT_GE(d, -5.0);
                EXPECT_LE(d, 5.0);
                // Each draw is rounded to a float before it is stored.
                EXPECT_EQ(d, (double)(float)draws[read * 12 + r * 4 + c]) << "read " << read << " (" << r << ","
                                                                           << c << ")";
                now.push_back(d);
            }
        }
        // On the first read previous is empty and nothing is compared.
        for (size_t i = 0; i < previous.size(); i++)
            EXPECT_NE(now[i], previous[i]) << "element " << i << " of read " << read;
        previous = now;
    }
}

TEST(FdsRandom, MinimumAboveMaximumStaysBetweenTheTwo)
{
    FrSource s;
    // The scaling needs no swap of the limits: a draw of 0.25 gives 0.25 * (10 - 50) + 50 = 40.
    DSVAR *v = s.variable("Get double random datum", 8, 50.0, 10.0);
    DSVAR *m = s.variable("Random data for matrix variables", 7, 50.0, 10.0, 2, 2);
    ASSERT_NE(TdsOpenData(s.ds), 0);
    // Each starts at the opposite end of the range, so the first value read replaces both unless
    // it lies on a limit.
    double lowest = 50.0, highest = 10.0;
    for (int i = 0; i < 500; i++) {
        ASSERT_EQ(TdsReadData(s.ds), 1);
        double d = fr_value(v);
        ASSERT_GE(d, 10.0);
        ASSERT_LE(d, 50.0);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
        // k walks the 2 by 2 matrix row by row; k = 3 is row 1, column 1.
        for (int32_t k = 0; k < 4; k++) {
            double e = fr_value(m, k / 2, k % 2);
            ASSERT_GE(e, 10.0);
            ASSERT_LE(e, 50.0);
        }
    }
    // Without these two checks a constant value inside the range would pass.
    EXPECT_LT(lowest, 15.0);
    EXPECT_GT(highest, 45.0);
}

TEST(FdsRandom, ValuesWrapToTheirKindBeforeTheVariableConverts)
{
    // With minimum = maximum the draw is exactly that value.
    struct Case {
        const char *select;
        int32_t type;  // element type of the variable
        // Used as both minimum and maximum, so the case doesn't depend on the seed or on the order
        // in which the variables draw.
        double value;
        // Two conversions in a row: 200 as a signed byte is 200 - 256 = -56, which type 8 keeps
        // but type 2 wraps back to 200. Likewise 40000 - 65536 = -25536 for a word, and 70000 -
        // 65536 = 4464 when a double goes into type 3.
        double stored;
    } cases[] = {
        {"Get byte random datum", 8, 200.0, -56.0},
        {"Get byte random datum", 1, 200.0, -56.0},
        {"Get byte random datum", 2, 200.0, 200.0},
        {"Get byte random datum", 8, 99.9, 99.0},
        {"Get byte random datum", 8, -1.5, -1.0},
        {"Get byte random datum", 8, -129.0, 127.0},
        {"Get word random datum", 8, 40000.0, -25536.0},
        {"Get word random datum", 4, 40000.0, 40000.0},
        {"Get word random datum", 8, 123.75, 123.0},
        {"Get long random datum", 8, 3e9, -1294967296.0},
        {"Get long random datum", 8, -7.9, -7.0},
        {"Get float random datum", 8, 0.1, (double)0.1f},
        {"Get float random datum", 5, 41.7, 41.0},
        {"Get double random datum", 8, 0.1, 0.1},
        {"Get double random datum", 3, 70000.0, 4464.0},
        {"Random data for matrix variables", 8, 0.1, (double)0.1f},
    };
    FrSource s;
    // Runs parallel to cases: vars[i] belongs to cases[i], and a single read fills them all.
    std::vector<DSVAR *> vars;
    for (const Case &c : cases)
        vars.push_back(s.variable(c.select, c.type, c.value, c.value));
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    for (size_t i = 0; i < vars.size(); i++)
        EXPECT_EQ(fr_value(vars[i]), cases[i].stored) << cases[i].select << " of " << cases[i].value
                                                       << " into type " << cases[i].type;
}

TEST(FdsRandom, FunctionsAnswerOneWithoutArguments)
{
    // A call that hands over no range falls back on the defaults.
    DSVAR *v = TdsvCreate();
    MPvdstype(v, 8);
    // Seeding, drawing once and seeding again with the same number reveals the draw that the
    // function under test will get.
    VUsrand(5);
    double first = VUfrand();
    VUsrand(5);
    EXPECT_EQ(FDSrandomDouble(nullptr, v, 1, nullptr, 0), 1);
    // The default range is 0 to 100, so the scaling comes down to first * 100.
    EXPECT_EQ(fr_value(v), first * 100.0);
    // Even a null variable is accepted, and the answer is still 1.
    EXPECT_EQ(FDSrandomMatrix(nullptr, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(FDSrandomByte(nullptr, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(FDSrandomSeed(nullptr, nullptr), 1);
    EXPECT_EQ(FDSrandomTerm(nullptr), 1);
    EXPECT_EQ(FDSrandomRead(nullptr), 1);
    TdsvDestroy(v);
}

TEST(FdsRandom, DatabaseEntryPointsAreStubs)
{
    EXPECT_EQ(sql_query_and_result(), 0);
    EXPECT_EQ(sql_get_db_list(), 0);
    EXPECT_EQ(sql_get_rel_list(), 0);
    EXPECT_EQ(sql_get_col_list(), 0);
    EXPECT_EQ(sql_valid_check(), 0);
    // These three have no result to check; the test only needs them to return.
    sql_open_db();
    sql_close_db();
    sql_construct();
}

}  // namespace
