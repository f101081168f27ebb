/* The graph query readers against a formatter that answers as a composite
 * graph does, the label-spec parsers, the data word of BDyCreate and the
 * dynamics and threshold-table exports, called from C. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "qn_datagroup.h"
#include "qn_dynamic.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_lookup.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_threshold.h"
#include "qn_vdobject.h"

namespace {

using brixa_test::eval;

/* ---- A formatter whose query answers like a composite of 16 panels ---- */

struct FakeLog {
    // Counts the V_Q_DATABOX calls, so that a test can tell one query for the whole graph from one
    // query per variable.
    int databoxCalls = 0;
    bool databoxArgument = false;
    // The variable number asked for by each V_Q_VALUE call, in call order, or -1 when the call
    // carries no pick. Refused calls are recorded too.
    std::vector<int> valueNumbers;
};
// The query callback gets no pointer of the test's own, so it reports through this shared record.
// A test that reads it must first assign a fresh FakeLog, because the counts otherwise run on from
// an earlier query.
FakeLog fake_log;

int32_t fake_setup(QN_DATAGROUP *) { return 1; }

// Returns 1 when it has answered and 0 to refuse. The meaning of argument depends on flag: the
// address of an int32_t panel count for the data box, the address of a VXqpick for the two value
// queries.
int32_t fake_query(QN_DATAGROUP *, int32_t flag, intptr_t argument, void *out)
{
    switch (flag) {
    case V_Q_DATABOX: {
        fake_log.databoxCalls++;
        fake_log.databoxArgument = argument != 0;
        // Every panel's box, as the stacked graphs write them, and the
        // panel count through the argument.
        double *boxes = static_cast<double *>(out);
        // Writes 64 doubles whenever out is not null, so the caller must have room for 16 boxes of
        // four and not just for one. Panel 0 gets 10 20 30 40, panel 1 gets 11 21 31 41, so the
        // numbers show which panel a reader took.
        for (int p = 0; p < 16 && boxes; p++) {
            boxes[4 * p + 0] = 10 + p;
            boxes[4 * p + 1] = 20 + p;
            boxes[4 * p + 2] = 30 + p;
            boxes[4 * p + 3] = 40 + p;
        }
        if (argument)
            *reinterpret_cast<int32_t *>(argument) = 16;
        return 1;
    }
    case V_Q_VALUE: {
        // Answers for the first variable only.
        const auto *where = reinterpret_cast<const VXqpick *>(argument);
        // Logged before the refusal below, so the variable at which the reader stops also appears
        // in the log.
        fake_log.valueNumbers.push_back(where && where->pick ? where->pick->number : -1);
        // Variable 1 gets x + y / 100, which for the point 10 20 is 10.2; any other number is
        // refused with out left unwritten.
        if (!where || !where->pick || where->pick->number != 1)
            return 0;
        *static_cast<double *>(out) = where->x + where->y / 100.0;
        return 1;
    }
    // Answers for whichever variable is picked, with 1.5 times its number, so three variables give
    // 1.5, 3.0 and 4.5. The point plays no part, and the pick must be present because it is read
    // without a test.
    case V_Q_VALUEAT: {
        const auto *where = reinterpret_cast<const VXqpick *>(argument);
        *static_cast<double *>(out) = where->pick->number * 1.5;
        return 1;
    }
    default:
        return 0;
    }
}

// The initialisers go by position: the query is the fifth member and the setup the sixth, and the
// other members stay null.
VDformatter fake_table = {nullptr, nullptr, nullptr, nullptr, fake_query, fake_setup, nullptr, nullptr, nullptr, nullptr};
// Serves both ways a builder can be called: given a table it fills that one and returns it, given
// null it returns the shared static table.
VDformatter *fake_builder(VDformatter *table)
{
    if (table) {
        *table = fake_table;
        return table;
    }
    return &fake_table;
}

/* A graph on three new variables, bound to the fake formatter. */
struct FakeGraph {
    // The graph's handle in the text form that the obj-attr commands take.
    std::string text;
    std::vector<std::string> vars;
};

// Builds the graph through script commands and then binds the formatter from C. The globals ::h53v
// and ::h53s are overwritten on each call, so only the returned texts still lead to an earlier
// graph and its variables.
FakeGraph make_fake_graph()
{
    FakeGraph g;
    eval("set ::h53v [v-create]; set ::h53s [v-dpscreate $::h53v]");
    for (int i = 0; i < 3; i++)
        g.vars.push_back(eval("dps-dpcreate $::h53s"));
    g.text = eval("dg-create [pt-create 0 0] [pt-create 100 100] " + g.vars[0]);
    // dg-create takes the first variable only; the second and third are appended in index order,
    // which gives the graph the three variables numbered 1 to 3 that the value queries walk
    // through.
    eval("obj-attr-set " + g.text + " -v2dp " + g.vars[1] + " -v3dp " + g.vars[2]);
    VOhandle h = BStr2Object(g.text.c_str());
    // From here on the graph's queries reach fake_query, since the builder's address is handed
    // over as the group's formatter.
    VPdgdf(VOdgGetDgp(h), reinterpret_cast<intptr_t>(&fake_builder));
    return g;
}

TEST(GraphQueryTest, DataboxGivesRoomForSixteenBoxesAndACountAndReportsTheFirst)
{
    BRIXA_NEED_INTERP();
    FakeGraph g = make_fake_graph();
    fake_log = FakeLog();
    int code = 0;
    std::string box = eval("obj-attr-get " + g.text + " -qdatabox ::h53b; set ::h53b", &code);
    EXPECT_EQ(code, TCL_OK) << box;
    // Only panel 0 is reported, although sixteen boxes were written: figures from panel 1 would
    // start with 11.0 21.0.
    EXPECT_EQ(box, "{{10.0 20.0} {30.0 40.0}} {20.0 30.0}");
    // One call although the graph has three variables: the data box is asked for once for the
    // whole graph, and with a place for the count.
    EXPECT_EQ(fake_log.databoxCalls, 1);
    EXPECT_TRUE(fake_log.databoxArgument);
}

TEST(GraphQueryTest, PerVariableQueryStopsAtTheFirstRefusalAndKeepsWhatItGathered)
{
    BRIXA_NEED_INTERP();
    FakeGraph g = make_fake_graph();
    fake_log = FakeLog();
    int code = 0;
    // ::h53q is preset to a word so that a reader which stored nothing would show up as "unset".
    // The catch keeps the script going after the error, so the message and the partial result can
    // be read together.
    std::string r = eval("set ::h53q unset; catch {obj-attr-get " + g.text + " {-qvalue 10 20} ::h53q} m; list $m $::h53q", &code);
    EXPECT_EQ(r, "{ Graph does not support this query. Unable to read attribute 'qvalue 10 20'.} 10.2");
    // Variable 1 answered and variable 2 refused; variable 3 is absent because the loop ended at
    // the refusal.
    EXPECT_EQ(fake_log.valueNumbers, (std::vector<int>{1, 2}));
    r = eval("obj-attr-get " + g.text + " {-qvalueat 1 2} ::h53q; set ::h53q", &code);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_EQ(r, "1.5 3.0 4.5");
}

TEST(GraphQueryTest, BGraphQueryReportsAMissingAnswer)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *in = brixa_test::interp();
    Tcl_ResetResult(in);
    // Room for sixteen boxes of four doubles, as much as a data box query may fill.
    double box[64] = {};
    // Without a group the query fails with 1 and leaves its message in the interpreter. The result
    // was reset just before, so the leading space belongs to the message itself.
    EXPECT_EQ(BGraphQuery(in, nullptr, V_Q_DATABOX, 0, box), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), " Graph does not support this query.");
    double point[2] = {0, 0};
    Tcl_ResetResult(in);
    // The specification needs an attribute word followed by two numbers; with one number it is
    // refused as a whole.
    EXPECT_EQ(BParseQueryCoords(in, "qslotat 10", point), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), " Bad attribute specification 'qslotat 10'.");
    Tcl_ResetResult(in);
    // The attribute word is passed over and the two numbers land in point in their order, negative
    // ones included.
    EXPECT_EQ(BParseQueryCoords(in, "qslotat 7 -3", point), 0);
    EXPECT_EQ(point[0], 7.0);
    EXPECT_EQ(point[1], -3.0);
}

/* ---- Label specs ---- */

struct SpecCase {
    int kind; // 1 label, 2 tick label, 3 time label
    std::string spec;
    // The parser's return value: 0 for an accepted spec, 1 for a refused one. The fields for the
    // outputs count only when this is 0.
    int result;
    bool variable;
    const char *format; // nullptr: none
    // Compared for kinds 2 and 3 only, as the plain label parser has no such output; increment is
    // compared for kind 3 alone.
    int length;
    int increment;
    std::string message;
};

TEST(LabelSpecTest, ParsersFollowTheirValueForms)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *in = brixa_test::interp();
    eval("set ::h53v2 [v-create]; set ::h53s2 [v-dpscreate $::h53v2]");
    std::string dp = eval("dps-dpcreate $::h53s2");
    // The three parsers differ when the variable is empty. A label spec then drops its format, so
    // "{} %g" yields null. A tick label spec demands an empty format as well and yields an empty
    // string and length 0, even for "{} {} 3". A time label spec accepts any words after it, as in
    // "{} x y z", and yields zeros.
    const SpecCase cases[] = {
        {1, "{} %g", 0, false, nullptr, 0, 0, ""},
        {1, dp + " %5.1f", 0, true, "%5.1f", 0, 0, ""},
        {1, dp, 1, false, nullptr, 0, 0, "Bad label spec '" + dp + "'."},
        {1, "dp-0 %g", 1, false, nullptr, 0, 0, "Bad label spec 'dp-0 %g'."},
        {1, "{a b", 1, false, nullptr, 0, 0, "unmatched open brace in list Bad label spec '{a b'."},
        {2, "{} {} 3", 0, false, "", 0, 0, ""},
        {2, "{} %g 5", 1, false, nullptr, 0, 0, "Bad tick label spec '{} %g 5'."},
        {2, dp + " %d 4", 0, true, "%d", 4, 0, ""},
        {2, dp + " %d x", 1, false, nullptr, 0, 0, "Bad tick label spec '" + dp + " %d x'."},
        {3, "{} x y z", 0, false, nullptr, 0, 0, ""},
        {3, dp + " %H 8 60", 0, true, "%H", 8, 60, ""},
        {3, dp + " %H 8", 1, false, nullptr, 0, 0, "Bad Time label spec '" + dp + " %H 8'."},
        {3, dp + " %H 8 y", 1, false, nullptr, 0, 0, "Bad Time label spec '" + dp + " %H 8 y'."},
    };
    for (const SpecCase &c : cases) {
        SCOPED_TRACE(c.spec);
        Tcl_ResetResult(in);
        // The outputs start with values no case expects, a non-null pointer and -1, so a parser
        // that returned success without writing them would fail the comparisons below.
        DSVAR *var = reinterpret_cast<DSVAR *>(1);
        char *format = nullptr;
        int length = -1, increment = -1;
        int r = c.kind == 1   ? BParseLabelSpec(in, c.spec.c_str(), &var, &format)
                : c.kind == 2 ? BParseTickLabelSpec(in, c.spec.c_str(), &var, &format, &length)
                              : BParseTimeLabelSpec(in, c.spec.c_str(), &var, &format, &length, &increment);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(Tcl_GetStringResult(in), c.message);
        // A refused spec must leave no format behind, which is why this path has nothing to
        // release.
        if (r != 0) {
            EXPECT_EQ(format, nullptr);
            continue;
        }
        EXPECT_EQ(var != nullptr, c.variable);
        if (c.variable)
            EXPECT_EQ(var, BStr2Var(dp.c_str()));
        if (c.format) {
            ASSERT_NE(format, nullptr);
            EXPECT_STREQ(format, c.format);
        } else {
            EXPECT_EQ(format, nullptr);
        }
        if (c.kind >= 2)
            EXPECT_EQ(length, c.length);
        if (c.kind == 3)
            EXPECT_EQ(increment, c.increment);
        // An accepted format belongs to the caller and comes from Tcl's allocator, so it goes back
        // through Tcl_Free. The empty string of "{} {} 3" is such an allocation too.
        if (format)
            Tcl_Free(format);
    }
}

/* ---- Dynamics and tables ---- */

TEST(DynamicsTest, TheDataWordIsAVariableOrAThirtyTwoBitHandle)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *in = brixa_test::interp();
    eval("set ::h53v3 [v-create]; set ::h53s3 [v-dpscreate $::h53v3]");
    DSVAR *var = BStr2Var(eval("dps-dpcreate $::h53s3").c_str());
    ASSERT_NE(var, nullptr);
    VOhandle set = VOdyCreate();
    long kind = 0;
    Tcl_ResetResult(in);
    // The data word here is the variable's address itself. The dynamic is stored under kind 30,
    // and the object found there is a valid data descriptor rather than the bare variable.
    ASSERT_EQ(BDyCreate(in, set, "rotate", reinterpret_cast<intptr_t>(var), &kind), 0) << Tcl_GetStringResult(in);
    EXPECT_EQ(kind, 30);
    EXPECT_EQ(BDyValid(set, 30), 1);
    VOhandle vd = VOdyGetDataObj(set, 30, 1);
    EXPECT_TRUE(VOvdValid(vd));

    // A table handle widened with high bits names nothing.
    VOhandle table = VOttDatCreate(VOvdCreate(var, 'n', 0), VO_TT_INT, 0);
    ASSERT_TRUE(VOttValid(table));
    // The low 32 bits still hold the live table handle and only bit 40 is added. Cutting the word
    // down to 32 bits would find the table and wrongly succeed.
    intptr_t wide = static_cast<intptr_t>(table) | (static_cast<intptr_t>(1) << 40);
    Tcl_ResetResult(in);
    EXPECT_EQ(BDyCreate(in, set, "foregroundcolor", wide, &kind), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), "dy of type 'foregroundcolor' needs tt as data.");
    Tcl_ResetResult(in);
    // "scale" takes more than one sort of data, so its refusal speaks of the data spec, whereas
    // "foregroundcolor" above insists on a table and says so.
    EXPECT_EQ(BDyCreate(in, set, "scale", wide, &kind), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), "Unable to handle data spec.");
    // A live object that is neither a descriptor nor a table.
    VOhandle point = VOptCreate('w', 1.0, 1.0, 0);
    Tcl_ResetResult(in);
    EXPECT_EQ(BDyCreate(in, set, "scale", static_cast<intptr_t>(point), &kind), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), "Unable to handle data spec.");
    // The table itself, by its handle.
    Tcl_ResetResult(in);
    EXPECT_EQ(BDyCreate(in, set, "scale", static_cast<intptr_t>(table), &kind), 0) << Tcl_GetStringResult(in);
    EXPECT_EQ(kind, 36);
    // Deleting returns 0 when the kind was there and 1 when it was not, so the second delete of
    // kind 36 reports the failure.
    EXPECT_EQ(BDyDelete(set, 36), 0);
    EXPECT_EQ(BDyValid(set, 36), 0);
    EXPECT_EQ(BDyDelete(set, 36), 1);
    // The kind is a long whose low 32 bits are zero here; it must be compared at full width and
    // match nothing.
    EXPECT_EQ(BDyValid(set, 1L << 40), 0);
    EXPECT_EQ(BDyValid(0, 30), 0);
    VOobDereference(point);
    // The set goes through the script command, which needs the handle in its text form.
    eval("dfs-delete " + std::string(BObject2Str(set)));
}

TEST(DynamicsTest, TypesAndTablesExports)
{
    BRIXA_NEED_INTERP();
    Tcl_Interp *in = brixa_test::interp();
    Tcl_ResetResult(in);
    EXPECT_EQ(BTTTypes(in), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(in), "float int text sd co re");
    Tcl_ResetResult(in);
    EXPECT_EQ(BDyTTNeeded(in, "blink"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(in), "1");
    Tcl_ResetResult(in);
    EXPECT_EQ(BDyTypes(in), TCL_OK);
    // rfind with start position 0 can match only at the beginning, so this checks the first two
    // names and leaves the rest of the list open.
    EXPECT_EQ(std::string(Tcl_GetStringResult(in)).rfind("foregroundcolor backgroundcolor", 0), 0u);
    Tcl_ResetResult(in);
    // Without a variable no descriptor can be made: the returned handle is 0 and the reason stands
    // in the interpreter.
    EXPECT_EQ(BTTCreate(in, nullptr, 0, "int", "1"), 0u);
    EXPECT_STREQ(Tcl_GetStringResult(in), "Cannot create vd.");
    Tcl_ResetResult(in);
    EXPECT_EQ(BTTRemoveEntry(in, 0, "x"), 1);
    EXPECT_STREQ(Tcl_GetStringResult(in), " bad threshold value 'x'.");
    int rows = 0;
    // The tables end with a row whose name is null, and that row is not counted.
    for (const BAttrConverter *r = bdyattrtab; r->name; r++)
        rows++;
    EXPECT_EQ(rows, 11);
    rows = 0;
    for (const BAttrConverter *r = bdfsattrtab; r->name; r++)
        rows++;
    EXPECT_EQ(rows, 5);
    rows = 0;
    for (const BAttrConverter *r = bttattrtab; r->name; r++)
        rows++;
    EXPECT_EQ(rows, 11);
}

TEST(ObjectTableTest, PointTextAndQueryRowsStandInTheirPlaces)
{
    std::vector<std::string> names;
    for (const BAttrConverter *r = bobjattrtab; r->name; r++)
        names.push_back(r->name);
    EXPECT_EQ(names.size(), 179u);
    // Gives the index of the nth row with that name, counting from 1, or -1 if there are fewer.
    // The count is needed because foregroundcolor and backgroundcolor each stand in the table
    // twice.
    auto at = [&](const std::string &name, int nth) {
        int seen = 0;
        for (size_t i = 0; i < names.size(); i++)
            if (names[i] == name && ++seen == nth)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(at("foregroundcolor", 2), at("backgroundcolor", 1) + 1);
    EXPECT_EQ(at("backgroundcolor", 2), at("foregroundcolor", 2) + 1);
    EXPECT_EQ(at("style", 1), at("backgroundcolor", 2) + 1);
    EXPECT_EQ(at("bands", 1), at("style", 1) + 1);
    EXPECT_EQ(at("linewidth", 1), at("bands", 1) + 1);
    const char *after_blink[] = {"x", "y", "relative", "string", "textfont", "textsize"};
    int p = at("blinkinfo", 1);
    // p starts at the blinkinfo row, so it is raised before each comparison: x must stand directly
    // after it, y after x, and so on.
    for (const char *n : after_blink)
        EXPECT_EQ(at(n, 1), ++p) << n;
    const char *queries[] = {"-qdatabox", "-qclipping", "-qlegsize", "-qslotsize", "-qdataslotsize",
                             "-qtitletextbox", "-qtitlecharsize", "-@qslotat .*", "-@qvalue .*",
                             "-@qvalueat .*", "-@qfloor .*", "-@qsectorat .*", "-@qsample .*",
                             "-@qsampleat .*", "-visible"};
    p = at("-qdatabox", 1);
    // Stops the test before names[p - 1] is read with a missing or first row.
    ASSERT_GT(p, 0);
    EXPECT_EQ(names[p - 1], "@^v[1-9][0-9]*rgb");
    // Here p already is the index of the first query row, so it is raised after each comparison.
    for (const char *n : queries)
        EXPECT_EQ(at(n, 1), p++) << n;
}

} // namespace
