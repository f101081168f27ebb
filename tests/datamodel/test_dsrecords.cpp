// Tests of the data source records: lists, data sources and variables,
// their defaults, buffers and resizing, type and format rules, element
// stores, the refusals that protect bound variables, function sets of
// function data sources, bindings moved between variables, clones, local
// data and the graph and descriptor wrappers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "datamodel/reports_fixture.h"

namespace {

using DrReports = dmtest::Reports;

// Walks the chain of bindings hanging off the variable and counts those of one kind. An unbound
// variable has a null chain and gives 0, but v itself must not be null.
int count_refs(DSVAR *v, int kind)
{
    int n = 0;
    for (GVC *g = v->refs; g; g = g->next)
        if (g->kind == kind)
            n++;
    return n;
}

// Follows the next links from the source's first variable to the closing null, so the count also
// shows that unlinking or moving a variable left a properly ended chain.
int count_vars(DATASOURCE *s)
{
    int n = 0;
    for (DSVAR *v = s->vars; v; v = v->next)
        n++;
    return n;
}

// ---- A function set whose functions count their calls and answer what
// the test asks, one answer per function type (the client data).
int ts_answer[25];
// Both arrays are indexed by the function type itself, so a type used in ts_descs must stay below
// 25. SetUp clears the counts, which makes them per test.
int ts_calls[25];

// One function stands in for the whole set. The descriptor's client data arrives as the last
// argument and holds the type, so a read call counts in ts_calls[V_FDS_READ] and returns
// ts_answer[V_FDS_READ]. An answer of 1 means success and 0 makes the calling operation fail.
int ts_function(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t type)
{
    ts_calls[type]++;
    return ts_answer[type];
}

// Builds one descriptor around ts_function. The type is stored twice: as the type the library
// looks up, and as the client data from which ts_function knows on whose behalf it runs.
FcnDesc ts_desc(uint32_t type, const char *name)
{
    // The braces zero the fields that are not set below, so no descriptor carries leftover values.
    FcnDesc d{};
    d.type = type;
    // The descriptor holds an untyped pointer, so the compiler no longer checks the signature.
    // Changing the parameters of ts_function means checking them by hand against what the library
    // calls.
    d.function = reinterpret_cast<void *>(&ts_function);
    d.name = name;
    d.clientData = type;
    d.callStyle = 1;
    return d;
}

// Tests refer to entries by position: index 6 must stay "Select2". Two descriptors share the
// select type so that a default choice can be told from a deliberate one. There is no write and no
// write-select descriptor, and SourceOnASet depends on those slots being null.
FcnDesc ts_descs[] = {
    ts_desc(V_FDS_INIT, "Init"),         ts_desc(V_FDS_READ, "Read"),
    ts_desc(V_FDS_TERM, "Term"),         ts_desc(V_FDS_DS_CREATE, "DsCreate"),
    ts_desc(V_FDS_DS_DESTROY, "DsDestroy"), ts_desc(V_FDS_SELECT, "Select"),
    ts_desc(V_FDS_SELECT, "Select2"),    ts_desc(V_FDS_DSV_CREATE, "DsvCreate"),
    ts_desc(V_FDS_DSV_DESTROY, "DsvDestroy"),
};
// The list ends with a null pointer, which must stay last. "Select" must come before "Select2",
// because the first descriptor of a type is the one a new variable is expected to get.
FcnDesc *ts_set[] = {&ts_descs[0], &ts_descs[1], &ts_descs[2], &ts_descs[3], &ts_descs[4],
                     &ts_descs[5], &ts_descs[6], &ts_descs[7], &ts_descs[8], nullptr};

// Ignores its argument and hands out the same static list for both set names, so descriptor
// pointers compare equal whichever name was used.
FDS_DESC ts_getter(intptr_t) { return ts_set; }

// Function sets of this file: two names for the same descriptors.
constexpr const char *kSet = "RecordsTestSet";
// As the descriptors are identical, a test that switches from kSet to this one changes the name
// alone. Any rebuilt call is then due to the name, not to different functions.
constexpr const char *kSet2 = "RecordsTestSet2";

// Fixture shared by all the tests. SetUp puts the global state (name counter, answers, counts,
// registered sets) into a known condition, and TearDown releases the collected sources, then takes
// the sets out again. Tests that change other globals, such as hooks, must restore them
// themselves.
class DsRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Automatic names count on from this number, so the first unnamed variable of a test is
        // "Var:101" whatever ran before.
        MPvdsnum(100);
        for (int &a : ts_answer)
            a = 1;
        for (int &c : ts_calls)
            c = 0;
        VIregFcnDesc(kSet, ts_getter);
        VIregFcnDesc(kSet2, ts_getter);
    }
    void TearDown() override
    {
        // A test may end with a function still told to fail. Without this reset a destroy function
        // answering 0 would refuse the releases below.
        for (int &a : ts_answer)
            a = 1;
        for (DATASOURCE *s : sources) {
            if (s->check == M_CHK_DSRC) {
                // A source with a bound variable refuses release and returns 0, so a test that
                // forgets to undo a binding fails here.
                EXPECT_EQ(MRdsrc(s), 1);
            }
        }
        // The sets go after the sources, so that the destroy calls made during the releases above
        // still run with their set registered.
        VIunregFcnDesc(kSet);
        VIunregFcnDesc(kSet2);
    }
    // A free-standing source released at the end of the test.
    DATASOURCE *source(int32_t type = M_DS_FILE)
    {
        // The null view leaves the source outside any list, so nothing else releases it and
        // TearDown has to.
        DATASOURCE *s = MCdsrcTyped(nullptr, type);
        sources.push_back(s);
        return s;
    }
    // Like source(), but for a function source on a named set. It returns null when the set's
    // create function refuses, and a null is not collected, since TearDown reads the check field
    // of each entry.
    DATASOURCE *set_source(const char *set = kSet)
    {
        DATASOURCE *s = MCdsrcFds(nullptr, set);
        if (s)
            sources.push_back(s);
        return s;
    }
    std::vector<DATASOURCE *> sources;
    DrReports reports;
};

// ---- Construction and defaults ---------------------------------------------

TEST_F(DsRecords, NewVariableHasTheDefaults)
{
    DATASOURCE *s = source();
    DSVAR *v = MCdsvarmake(s);
    EXPECT_EQ(v->check, M_CHK_DSVAR);
    EXPECT_STREQ(v->format, "%f");
    // The type is derived from the "%f" format. One element of type 7 is a 4-byte float, and the
    // buffer is raised to its 8-byte minimum, which is why count 1 goes with 8 bytes below.
    EXPECT_EQ(MGvdstype(v), 7);
    EXPECT_EQ(v->columns, 1);
    EXPECT_EQ(v->rows, 1);
    EXPECT_EQ(v->bufferCount, 1);
    EXPECT_EQ(v->bufferBytes, 8);
    EXPECT_EQ(MGvdsinitval(v), 0.0);
    EXPECT_STREQ(v->name, "Var:101");
    EXPECT_EQ(v->delimiter, ' ');
    EXPECT_EQ(v->mark, 0);
    EXPECT_EQ(v->global, 1);
    EXPECT_EQ(v->dsrc, s);
    EXPECT_EQ(s->vars, v);
    DSVAR *w = MCdsvarmake(s);
    EXPECT_STREQ(w->name, "Var:102");
    EXPECT_EQ(v->next, w);
    // Index 8 lies just past the 8 bytes that bufferBytes reports. The allocation has one more
    // zero byte there, so text filling the buffer still ends.
    EXPECT_EQ(static_cast<char *>(w->buffer)[8], 0) << "the extra zero byte";

    // A variable on a constant source takes a fixed name instead of the next automatic one.
    DSVAR *zero = MCdsvarmake(source(M_DS_CONSTANT));
    EXPECT_STREQ(zero->name, "zero");
    DSVAR *typed = MCdsvarmakeTyped(source(M_DS_CONSTANT), 8);
    EXPECT_STREQ(typed->name, "zero");
    EXPECT_EQ(MGvdstype(typed), 8);
}

TEST_F(DsRecords, InitialValueIsNarrowedToFloat)
{
    DSVAR *v = MCvspc(source(), "%f", 0.1);
    // 0.1 has no exact binary form, so 0.1f widened to double differs from 0.1. The exact
    // comparison would fail if the value were kept as a double.
    EXPECT_EQ(MGvdsinitval(v), (double)0.1f);
    // The largest float is about 3.4e38, so narrowing 1e300 must give infinity, not an error or a
    // refusal.
    MPvdsinitval(v, 1e300);
    EXPECT_TRUE(std::isinf(MGvdsinitval(v)));
}

TEST_F(DsRecords, DataSourcesByType)
{
    struct Case {
        int32_t type;
        const char *name;
        int32_t format;
    };
    // The last row uses a type number the library does not know. The source is still made, with
    // the "default.err" name, and the only sign of trouble is the report checked at the end of the
    // loop.
    const Case cases[] = {
        {M_DS_PROCESS, "default.prc", M_DS_ASCII}, {M_DS_FILE, "default.dat", M_DS_ASCII},
        {M_DS_CONSTANT, "constant", M_DS_ASCII},   {M_DS_FUNCTION, "default.fcn", M_DS_BINARY},
        {M_DS_MEMORY, "default.mem", M_DS_BINARY}, {4, "default.err", M_DS_BINARY},
    };
    for (const Case &c : cases) {
        // A collector for each round, so a report from one type cannot count for the next.
        DrReports r;
        DATASOURCE *s = source(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(s->check, M_CHK_DSRC);
        EXPECT_STREQ(s->name, c.name);
        EXPECT_EQ(s->format, c.format);
        EXPECT_EQ(s->state, M_DS_CLOSED);
        EXPECT_EQ(s->defaultName, 1);
        EXPECT_EQ(s->defaultFcns, c.type == M_DS_FUNCTION ? 1 : 0);
        EXPECT_EQ(s->list, nullptr);
        // Comparing with c.type == 4 tests both directions: the report must come for type 4 and
        // must be absent for the others.
        EXPECT_EQ(r.saw("2/4 unknown datasource type [MCdsrcTyped]"), c.type == 4);
    }
}

TEST_F(DsRecords, FunctionSourceGetsTheDefaultFunctions)
{
    // The defaults are split over two records: the init call sits on the source, while the select
    // call belongs to each variable and appears when the variable is made.
    DATASOURCE *s = source(M_DS_FUNCTION);
    ASSERT_NE(s->fcns[V_FDS_INIT], nullptr);
    EXPECT_STREQ(MGfcnname(s->fcns[V_FDS_INIT]), "Minitrandom");
    DSVAR *v = MCdsvarmake(s);
    ASSERT_NE(MGvdsvarfcn(v), nullptr);
    EXPECT_STREQ(MGfcnname(MGvdsvarfcn(v)), "Mselectrandom");
}

TEST_F(DsRecords, SourceMadeInAViewJoinsItsList)
{
    // These sources are not put into the fixture's vector. They join the view's list, and MRview
    // at the end is left to take them down.
    VIEW *view = MCview();
    DATASOURCE *a = MCdsrc(view);
    ASSERT_NE(view->dsl, nullptr);
    EXPECT_EQ(view->dsl->view, view);
    EXPECT_EQ(view->dsl->refcount, 1);
    DATASOURCE *b = MCdsrc(view);
    EXPECT_EQ(view->dsl->first, a);
    // New sources go to the end of the list, so the first one made stays the view's first source.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->list, view->dsl);
    EXPECT_EQ(MGviewdsrc(view), a);
    MRview(view);
}

TEST_F(DsRecords, NewListDefaults)
{
    DATASOURCELIST *l = MCdsl();
    EXPECT_EQ(MGdslcheckf(l), M_CHK_DSL);
    EXPECT_EQ(MGdslrefcount(l), 1);
    EXPECT_EQ(MGdslview(l), nullptr);
    EXPECT_EQ(MGdsldatsrc(l), nullptr);
    // Both calls return the new count. The count starts at 1 for the creator, goes to 2 and back
    // to 1, and the step to 0 releases the list, so l must not be used after it.
    EXPECT_EQ(MPdslreference(l), 2);
    EXPECT_EQ(MPdsldereference(l), 1);
    EXPECT_EQ(MPdsldereference(l), 0);
}

// ---- Types, formats and buffers ----------------------------------------------

TEST_F(DsRecords, TypeFollowsTheFormat)
{
    struct Case {
        const char *format;
        int32_t type;
        int32_t text;
    };
    // The text column holds character codes: 100 is 'd' and 102 is 'f', the letter after the 9. A
    // plain "9" has no letter and gives 0. Formats starting with a percent sign read as type 7,
    // even "%d", and "x" gives the untyped 0.
    const Case cases[] = {
        {"%f", 7, 0}, {"%d", 7, 0}, {"1", 1, 0}, {"6", 6, 0}, {"8", 8, 0},
        {"9d", 9, 100}, {"9f", 9, 102}, {"9", 9, 0}, {"x", 0, 0},
    };
    DSVAR *v = MCdsvarmake(source());
    for (const Case &c : cases) {
        ASSERT_TRUE(MPvdscformat(v, c.format));
        // One variable serves all rows. Putting the columns back to 1 drops whatever the format
        // did to them.
        v->columns = 1;
        EXPECT_EQ(MGvdstype(v), c.type) << c.format;
        EXPECT_EQ(MGvdtexttype(v), c.text) << c.format;
    }
}

TEST_F(DsRecords, SettingATypeWritesItsFormat)
{
    DSVAR *v = MCdsvarmake(source());
    for (int32_t t = 1; t <= 8; t++) {
        EXPECT_EQ(MPvdstype(v, t), 1);
        EXPECT_EQ(MGvdstype(v), t);
        // The format becomes the type's digit alone: for t = 3 it is '0' + 3, the string "3".
        EXPECT_EQ(v->format[0], '0' + t);
        EXPECT_EQ(v->format[1], 0);
    }
    EXPECT_EQ(MPvdstype(v, 10), 0);
    EXPECT_EQ(MPvdstype(v, -1), 0);
    EXPECT_EQ(MGvdstype(v), 8) << "a refused type changes nothing";
}

// Type 0 is an untyped variable: its digit is its format, it has no element
// size (the buffer keeps its 8-byte floor) and it stores no values.
TEST_F(DsRecords, TypeZeroIsAnUntypedVariable)
{
    DSVAR *v = MCdsvarmake(source());
    // The arguments are columns, then rows: 4 x 3 = 12 elements. The value stored next is used at
    // the end to show that the buffer's bytes survive the untyped phase.
    ASSERT_EQ(MPvdsdim(v, 4, 3), 1);
    ASSERT_EQ(MPvdsvalue(v, 2.5, 0, 0), 1);
    // Drops earlier reports, so the size report looked for below must come from the change to type
    // 0.
    reports.texts.clear();

    EXPECT_EQ(MPvdstype(v, 0), 1);
    EXPECT_STREQ(v->format, "0");
    EXPECT_EQ(MGvdstype(v), 0);
    EXPECT_EQ(TdsvGetType(v), 0);
    EXPECT_EQ(v->bufferBytes, 8) << "count x 0 bytes, at least 8";
    EXPECT_EQ(v->bufferCount, 12);
    EXPECT_EQ(v->columns, 4);
    EXPECT_EQ(v->rows, 3);
    EXPECT_TRUE(reports.saw("2/4 undefined variable type [VIvarsize]"));

    EXPECT_EQ(MPvdsvalue(v, 1.0, 0, 0), 0);
    EXPECT_TRUE(reports.saw("2/4 unknown type of datasource var! [MPvdsvalue]"));

    /* Typed again, it takes a full buffer and keeps the bytes it had. */
    ASSERT_EQ(MPvdstype(v, 7), 1);
    // 12 elements of 4 bytes each. The growth from 8 to 48 bytes must copy the old bytes, and the
    // first float lies within those 8.
    EXPECT_EQ(v->bufferBytes, 48);
    float first = 0;
    std::memcpy(&first, v->buffer, sizeof first);
    EXPECT_EQ(first, 2.5f);

    /* Through the public editor as well, the delimiter kept. */
    DSVAR *w = MCdsvarmake(source());
    // The 0 is the type being set, while the arguments around it are -1, one of them cast to a
    // pointer. The editor must therefore treat 0 as a real type and not as a request to leave the
    // type alone.
    EXPECT_EQ(TdsvEditAttributes(w, reinterpret_cast<const char *>(intptr_t(-1)), 0, -1, -1, -1), 1);
    EXPECT_EQ(TdsvGetType(w), 0);
    EXPECT_EQ(w->delimiter, ' ');
}

TEST_F(DsRecords, TextTypeByDelimiter)
{
    DSVAR *v = MCdsvarmake(source());
    MPvdsdim(v, 4, 1);
    // The letter is chosen from the delimiter at the moment the type is set. The default space is
    // a delimiter, so the format becomes "9d" and the four columns stay four.
    MPvdstype(v, 9);
    EXPECT_STREQ(v->format, "9d");
    EXPECT_EQ(v->columns, 4);
    EXPECT_EQ(v->delimiter, ' ');

    DSVAR *f = MCdsvarmake(source());
    MPvdsdim(f, 4, 1);
    // The delimiter must be cleared before the type is set, as MPvdstype reads it to pick "9f"
    // over "9d".
    MPvdsdelimiter(f, 0);
    MPvdstype(f, 9);
    EXPECT_STREQ(f->format, "9f");
    // Fixed-length text adds a column, 4 + 1 = 5, and the change to type 7 below takes it off
    // again. Without that step, each switch to text and back would widen the variable by one.
    EXPECT_EQ(f->columns, 5) << "room for the terminating zero";
    EXPECT_EQ(f->bufferCount, 5);
    MPvdstype(f, 7);
    EXPECT_EQ(f->columns, 4) << "leaving fixed-length text gives the column back";
    EXPECT_STREQ(f->format, "7");
}

TEST_F(DsRecords, TypeChangeKeepsTheData)
{
    DSVAR *v = MCdsvarmake(source());
    ASSERT_EQ(MPvdsdim(v, 4, 3), 1);
    EXPECT_EQ(v->bufferCount, 12);
    EXPECT_EQ(v->bufferBytes, 48);
    // Each cell gets its own value, 23.5 for row 2 and column 3 for example, so bytes copied to a
    // wrong place would show in the comparison.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            ASSERT_EQ(MPvdsvalue(v, r * 10 + c + 0.5, r, c), 1);
    unsigned char before[48];
    std::memcpy(before, v->buffer, 48);
    ASSERT_EQ(MPvdstype(v, 8), 1);
    EXPECT_EQ(v->bufferBytes, 96);
    EXPECT_EQ(v->bufferCount, 12);
    // The bytes are carried over as they are, not converted: the old floats fill the first 48
    // bytes and do not read as the same numbers in the new type.
    EXPECT_EQ(std::memcmp(before, v->buffer, 48), 0);
    // The upper bound is inclusive on purpose: bytes 48 to 95 are the new half and byte 96 is the
    // extra zero byte.
    for (int i = 48; i <= 96; i++)
        EXPECT_EQ(static_cast<unsigned char *>(v->buffer)[i], 0) << i;

    // Shrinking keeps the start.
    MPvdstype(v, 7);
    // Two floats take 8 bytes, so the first two values of row 0 must remain.
    MPvdsdim(v, 2, 1);
    EXPECT_EQ(v->bufferBytes, 8);
    EXPECT_EQ(v->bufferCount, 2);
    EXPECT_EQ(std::memcmp(before, v->buffer, 8), 0);
}

TEST_F(DsRecords, SmallBuffersStayEightBytes)
{
    DSVAR *v = MCvspc(source(), "1", 0.0);
    // Kept to compare addresses: a resize that stays within the 8-byte minimum must not
    // reallocate, so pointers into the buffer remain valid.
    void *buffer = v->buffer;
    MPvdsdim(v, 8, 1);
    EXPECT_EQ(v->buffer, buffer) << "the same eight bytes hold eight elements";
    EXPECT_EQ(v->bufferCount, 8);
    // The ninth one-byte element is the first that does not fit, and from there the size follows
    // the count exactly.
    MPvdsdim(v, 9, 1);
    EXPECT_EQ(v->bufferBytes, 9);
    EXPECT_EQ(v->bufferCount, 9);
}

TEST_F(DsRecords, BoundDescriptorWidensTheBuffer)
{
    DSVAR *v = MCdsvarmake(source());
    VDP *vd = MCvd(v);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(count_refs(v, M_GVC_VD), 1);
    VPvddim(vd, 1, 10, 10);
    // The buffer has to hold the larger of the variable's own size and what a bound descriptor
    // spans. Here the descriptor spans 1 x 10 x 10 = 100 floats, or 400 bytes. The test asks for
    // the new size explicitly after changing the descriptor.
    MEvspsize(v);
    EXPECT_EQ(v->bufferCount, 100);
    EXPECT_EQ(v->bufferBytes, 400);
    // The descriptor's needs enlarge the buffer only; the variable's own dimensions stay 1 x 1.
    EXPECT_EQ(v->rows * v->columns, 1);
    MRvd(vd);
    EXPECT_EQ(count_refs(v, M_GVC_VD), 0);
    // With the descriptor gone from the bindings, the same calculation falls back to the single
    // element.
    MEvspsize(v);
    EXPECT_EQ(v->bufferCount, 1);
}

TEST_F(DsRecords, TextDescriptorFollowsTheDimensions)
{
    DSVAR *v = MCdsvarmake(source());
    MPvdsdim(v, 6, 2);
    MPvdstype(v, 9);
    VDP *vd = MCvd(v);
    int32_t samples = 0, d2 = 0, d1 = 0;
    VGvddim(vd, &samples, &d2, &d1);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(d2, 1);
    // For text the whole buffer is one run of characters, 6 x 2 = 12, seen as a single sample.
    EXPECT_EQ(d1, 12);
    // No descriptor call follows: changing the variable's dimensions must itself update the
    // descriptors bound to it, here to 3 x 2 = 6.
    MPvdsdim(v, 3, 2);
    VGvddim(vd, &samples, &d2, &d1);
    EXPECT_EQ(d1, 6);
    MRvd(vd);
}

TEST_F(DsRecords, AllocationRule)
{
    struct Case {
        int32_t type, count, bytes;
    };
    // Bytes are count times element size, but at least 8. Five elements of type 3 take 5 x 2 = 10,
    // two of type 7 take exactly 8, and a count of 0 still gets 8.
    const Case cases[] = {{8, 1, 8}, {8, 3, 24}, {1, 0, 8}, {3, 5, 10}, {7, 2, 8}, {9, 20, 20}};
    for (const Case &c : cases) {
        int32_t bytes = -1;
        auto *b = static_cast<unsigned char *>(MPallocdatbuf(c.type, c.count, &bytes));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bytes, c.bytes);
        // Runs up to and including bytes, as the buffer has one more zero byte than it reports.
        for (int i = 0; i <= bytes; i++)
            EXPECT_EQ(b[i], 0);
        // The caller owns the returned buffer and frees it with VUfree.
        VUfree(b);
    }
    int32_t bytes = -1;
    // 0x7fffffff x 8 does not fit in 32 bits, so the product must not be worked out in an int32_t
    // before the limit is tested. A refusal returns null and sets the byte count to 0.
    EXPECT_EQ(MPallocdatbuf(8, 0x7fffffff, &bytes), nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_TRUE(reports.saw("2/4 Datasource var buffer too large [MPallocdatbuf]"));
    // The limit is inclusive: 256 << 20 = 268435456 bytes is accepted below and one byte more is
    // refused here.
    EXPECT_EQ(MPallocdatbuf(1, (256 << 20) + 1, &bytes), nullptr) << "over 256 MiB";
    void *largest = MPallocdatbuf(1, 256 << 20, &bytes);
    EXPECT_NE(largest, nullptr);
    EXPECT_EQ(bytes, 256 << 20);
    VUfree(largest);
}

TEST_F(DsRecords, DataBufferReplacedOrCleared)
{
    DSVAR *v = MCdsvarmake(source());
    MPvdsvalue(v, 3.0, 0, 0);
    void *b = v->buffer;
    // Two floats need 8 bytes, the size already held, so the address stays and the 3.0 must be
    // wiped.
    MPvdsdatbuff(v, 7, 2);
    EXPECT_EQ(v->buffer, b) << "same size: cleared in place";
    EXPECT_EQ(static_cast<float *>(v->buffer)[0], 0.0f);
    // Four elements of type 8 need 32 bytes, which forces a new buffer. The call does not touch
    // bufferCount, so a caller that changes the number of elements has to set it.
    MPvdsdatbuff(v, 8, 4);
    EXPECT_EQ(v->bufferBytes, 32);
    EXPECT_EQ(v->bufferCount, 1) << "the count is the caller's";
}

// ---- Storing elements ------------------------------------------------------

TEST_F(DsRecords, StoresOutsideTheElementRangeAreDefined)
{
    struct Case {
        const char *format;
        double value;
        int64_t expect;
    };
    // Small integer types keep the low bits: 300 - 256 = 44, 200 - 256 = -56 and 70000 - 65536 =
    // 4464. The results for 1e30 and -1e30 are those of a value first limited to the 64-bit range,
    // whose low 32 bits are all ones or all zeros. Fractions are cut towards zero, and NaN stores
    // 0.
    const Case cases[] = {
        {"2", 300.0, 44}, {"2", -1.0, 255}, {"1", 200.0, -56}, {"4", 70000.0, 4464},
        {"5", 1e30, -1}, {"5", -1e30, 0}, {"6", -1.0, 4294967295LL}, {"3", 1.9, 1},
        {"3", -1.9, -1}, {"5", std::nan(""), 0},
    };
    for (const Case &c : cases) {
        DSVAR *v = MCvspc(source(), c.format, 0.0);
        ASSERT_EQ(MPvdsvalue(v, c.value, 0, 0), 1) << c.format << " " << c.value;
        // Reads the element back through its own type, then compares as a 64-bit integer, wide
        // enough for the unsigned 4294967295 as well as the negative results.
        EXPECT_EQ((int64_t)dm_load(v->buffer, MGvdstype(v)), c.expect) << c.format << " " << c.value;
    }
    DSVAR *f = MCvspc(source(), "7", 0.0);
    MPvdsvalue(f, 1e39, 0, 0);
    EXPECT_TRUE(std::isinf(*static_cast<float *>(f->buffer)));
}

TEST_F(DsRecords, IndexOutsideTheDimensionsIsRefused)
{
    DSVAR *v = MCdsvarmake(source());
    MPvdsdim(v, 3, 2);
    // Pairs are row, then column, the order of MPvdsvalue, whereas MPvdsdim took 3 columns and 2
    // rows. So {2, 0} is one row too far and {0, 3} one column too far.
    const int cells[][2] = {{2, 0}, {0, 3}, {-1, 0}, {0, -1}};
    for (const auto &rc : cells) {
        DrReports r;
        EXPECT_EQ(MPvdsvalue(v, 1.0, rc[0], rc[1]), 0);
        EXPECT_TRUE(r.saw("2/4 Datasource var buffer index out of range [MPvdsvalue]"));
    }
    // None of the refused stores may have written anything before being refused.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(static_cast<float *>(v->buffer)[i], 0.0f);
    EXPECT_EQ(MPvdsvalue(v, 7.0, 1, 2), 1);
    // Elements lie row by row: row 1, column 2 of 3 columns is 1 x 3 + 2 = 5.
    EXPECT_EQ(static_cast<float *>(v->buffer)[5], 7.0f);
}

TEST_F(DsRecords, TextIndexStaysInsideTheBuffer)
{
    DSVAR *v = MCdsvarmake(source());
    MPvdsdim(v, 3, 2);
    MPvdstype(v, 9);
    ASSERT_EQ(v->bufferCount, 6);
    // The column is not tested against the columns, only the buffer.
    EXPECT_EQ(MPvdsvalue(v, 65.0, 0, 5), 1);
    EXPECT_EQ(static_cast<char *>(v->buffer)[5], 'A');
    // Six characters still get the 8-byte minimum, and with the extra zero byte that makes 9 bytes
    // to compare.
    unsigned char before[9];
    std::memcpy(before, v->buffer, 9);
    // The position is row x columns + column and must lie from 0 to 5. {0, 6} and {2, 0} both give
    // 6, the first position outside, and {-1, 0} gives -3.
    const int cells[][2] = {{0, 6}, {2, 0}, {0, 100000}, {-1, 0}};
    for (const auto &rc : cells) {
        DrReports r;
        EXPECT_EQ(MPvdsvalue(v, 66.0, rc[0], rc[1]), 0);
        EXPECT_TRUE(r.saw("2/4 Datasource var buffer index out of range [MPvdsvalue]"));
    }
    EXPECT_EQ(std::memcmp(before, v->buffer, 9), 0);
}

TEST_F(DsRecords, UnknownElementTypeIsReported)
{
    DrReports r;
    // A format of no known type does not stop the variable from being made; the fault shows only
    // when a value is stored.
    DSVAR *v = MCvspc(source(), "x", 0.0);
    EXPECT_EQ(MPvdsvalue(v, 1.0, 0, 0), 0);
    EXPECT_TRUE(r.saw("2/4 unknown type of datasource var! [MPvdsvalue]"));
}

// ---- Names ---------------------------------------------------------------------

TEST_F(DsRecords, NamesAndTheirDescriptors)
{
    DSVAR *v = MCdsvarmake(source());
    VDP *vd = MCvd(v);
    EXPECT_STREQ(VGvdvarname(vd), v->name);
    EXPECT_STREQ(MPvdsname(v, "speed"), "speed");
    // The descriptor was bound before the renaming, so setting the name has to carry it on to the
    // bound descriptors.
    EXPECT_STREQ(VGvdvarname(vd), "speed");
    EXPECT_EQ(MPvdsnum(7), 7);
    // A null name asks for the next automatic one. The counter was just set to 7, hence 8.
    EXPECT_STREQ(MPvdsname(v, nullptr), "Var:8");
    EXPECT_STREQ(VGvdvarname(vd), "Var:8");
    MRvd(vd);
}

// ---- Releases and their refusals --------------------------------------------------

// Binds v to the kinds of the mask (1 descriptor, 2 foreign argument, 4
// rule) and undoes it.
struct Binder {
    DSVAR *v;
    VDP *vd = nullptr;
    FCN *fcn = nullptr;
    // Zero means that no rule was bound, so a rule handle used here must not be 0.
    intptr_t rule = 0;
    Binder(DSVAR *var, unsigned kinds, DATASOURCE *other) : v(var)
    {
        if (kinds & 1)
            vd = MCvd(v);
        if (kinds & 2) {
            // The call is made on another source, which makes the argument foreign to v. A mask
            // with bit 2 therefore needs a non-null other; the remaining kinds do not use it.
            fcn = MCfcncall(other);
            ARG *a = MCfcnarg(fcn);
            MPfcnarg(fcn, a);
            // The link has two sides: the argument stores the variable, and MBargds enters the
            // argument among the variable's bindings. The refusals look for the second.
            MPargdsv(a, v);
            MBargds(v, a);
        }
        if (kinds & 4) {
            // An arbitrary non-zero handle; it is only passed to the bind and unbind calls here.
            rule = 0x1230;
            MBruleds(v, rule);
        }
    }
    // Undoes the bindings at the end of the scope, before TearDown tries to release the sources.
    ~Binder() { release(); }
    void release()
    {
        if (vd)
            MRvd(vd);
        // Releasing the call must also take its argument out of the variable's bindings, as
        // nothing here unbinds it separately. BoundVariableIsKept proves it by deleting the
        // variable afterwards.
        if (fcn)
            MRfcncall(fcn);
        if (rule)
            MRBruleds(v, rule);
        // Clearing the fields lets a test call release() early; the destructor then finds nothing
        // left to undo.
        vd = nullptr;
        fcn = nullptr;
        rule = 0;
    }
};

TEST_F(DsRecords, BoundVariableIsKept)
{
    struct Case {
        unsigned kinds;
        const char *message;
    };
    // Each mask is a sum of kinds, so 5 is descriptor plus rule and 7 is all three. The message
    // lists the kinds in that fixed order.
    const Case cases[] = {
        {1, "Cannot delete Variable. It is bound to: dynamic object(s)."},
        {2, "Cannot delete Variable. It is bound to: FDS data argument(s)."},
        {4, "Cannot delete Variable. It is bound to: rule(s)."},
        {5, "Cannot delete Variable. It is bound to: dynamic object(s), rule(s)."},
        {7, "Cannot delete Variable. It is bound to: dynamic object(s), FDS data argument(s), rule(s)."},
    };
    DATASOURCE *other = source(M_DS_FUNCTION);
    for (const Case &c : cases) {
        DATASOURCE *s = source();
        DSVAR *v = MCdsvarmake(s);
        MPvdsname(v, "bound");
        Binder b(v, c.kinds, other);
        DrReports r;
        EXPECT_EQ(MRvspc(s, v), 0);
        EXPECT_TRUE(r.saw(std::string("1/19 ") + c.message + " [bound]")) << c.message;
        EXPECT_EQ(v->check, M_CHK_DSVAR);
        EXPECT_EQ(s->vars, v);
        b.release();
        // The same delete succeeds once the bindings are gone. With a null source the variable's
        // own dsrc has to be used, as s->vars must still end up empty.
        EXPECT_EQ(MRvspc(nullptr, v), 1);
        EXPECT_EQ(s->vars, nullptr);
    }
}

TEST_F(DsRecords, ArgumentOfItsOwnCallDoesNotBind)
{
    DATASOURCE *s = source(M_DS_FUNCTION);
    DSVAR *v = MCdsvarmake(s);
    FCN *select = MGvdsvarfcn(v);
    ASSERT_NE(select, nullptr);
    ARG *a = MCfcnarg(select);
    MPfcnarg(select, a);
    MPargdsv(a, v);
    MBargds(v, a);
    // The binding exists, so the successful release below shows that it was found and disregarded
    // because the call belongs to the variable itself.
    ASSERT_EQ(count_refs(v, M_GVC_ARG), 1);
    EXPECT_EQ(MGvdsFindArg(v, a), a);
    EXPECT_EQ(MRvspc(s, v), 1);
    EXPECT_EQ(s->vars, nullptr);
}

TEST_F(DsRecords, BoundSourceIsKept)
{
    struct Case {
        unsigned a, b;
        const char *message;
    };
    // The first two columns are the masks for alpha and beta. The message depends on the kinds
    // taken together over all variables: {2, 1} and {3, 4} mix kinds that sit on different
    // variables.
    const Case cases[] = {
        {1, 0, "Cannot delete Data Source. Has Variable bound to Dynamic Object."},
        {0, 2, "Cannot delete Data Source. Has Variable used as an Argument in Function Data Source."},
        {4, 0, "Cannot delete Data Source. Has Variable used in an Object's Rule."},
        {1, 4, "Cannot delete Data Source. Has Variable bound to Dynamic Object and is used in an Object's Rule."},
        {2, 1, "Cannot delete Data Source. Has Variable bound to Dynamic Object and is used as an Argument in Function Data Source."},
        {4, 2, "Cannot delete Data Source. Has Variable and is used as an Argument in Function Data Source and in an Object's Rule."},
        {3, 4, "Cannot delete Data Source. Has Variable bound to Dynamic Object, is used as an Argument in Function Data Source and is used in an Object's Rule."},
    };
    DATASOURCE *other = source(M_DS_FUNCTION);
    for (const Case &c : cases) {
        DATASOURCE *s = source();
        DSVAR *a = MCdsvarmake(s);
        DSVAR *b = MCdsvarmake(s);
        DSVAR *free_one = MCdsvarmake(s);
        MPvdsname(a, "alpha");
        MPvdsname(b, "beta");
        Binder ba(a, c.a, other), bb(b, c.b, other);
        // Only bound variables are named, in list order. The third variable is never bound and
        // must not appear.
        std::string names = c.a && c.b ? "alpha beta" : c.a ? "alpha" : "beta";
        DrReports r;
        EXPECT_EQ(MRdsrc(s), 0);
        EXPECT_TRUE(r.saw(std::string("1/19 ") + c.message + " [" + names + "]")) << c.message;
        EXPECT_EQ(s->check, M_CHK_DSRC);
        // A refused release is all or nothing: the unbound variable must not have been deleted
        // before the bound ones were noticed.
        EXPECT_EQ(count_vars(s), 3);
        EXPECT_EQ(free_one->check, M_CHK_DSVAR);
    }
}

TEST_F(DsRecords, BlockingNamesAreCutAt512Bytes)
{
    DATASOURCE *s = source();
    // The first name takes 300 bytes, and a space and the second would make 601, over the 512. The
    // second is left out whole, but the search goes on: " c" brings the text to only 302 and is
    // still added.
    std::string longa(300, 'a'), longb(300, 'b');
    DSVAR *a = MCdsvarmake(s);
    DSVAR *b = MCdsvarmake(s);
    DSVAR *c = MCdsvarmake(s);
    MPvdsname(a, longa.c_str());
    MPvdsname(b, longb.c_str());
    MPvdsname(c, "c");
    // Only rules are bound, so the null source is never used.
    Binder ba(a, 4, nullptr), bb(b, 4, nullptr), bc(c, 4, nullptr);
    EXPECT_EQ(MRdsrc(s), 0);
    EXPECT_TRUE(reports.saw("1/19 Cannot delete Data Source. Has Variable used in an Object's Rule. [" + longa +
                            " c]"));
}

TEST_F(DsRecords, ReleasedSourceLeavesItsList)
{
    VIEW *view = MCview();
    DATASOURCE *a = MCdsrc(view);
    DATASOURCE *b = MCdsrc(view);
    DATASOURCE *c = MCdsrc(view);
    MCdsvarmake(b);
    MCdsvarmake(b);
    // Removes the middle source first, then the head, to cover both ways of unlinking. Its two
    // unbound variables do not hold it back.
    EXPECT_EQ(MRdsrc(b), 1);
    EXPECT_EQ(view->dsl->first, a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(MRdsrc(a), 1);
    EXPECT_EQ(view->dsl->first, c);
    MRview(view);
}

TEST_F(DsRecords, ListDereference)
{
    DATASOURCELIST *l = MCdsl();
    DATASOURCE *s = MCdsrc(nullptr);
    MTdsldatsrc(l, s);
    DSVAR *v = MCdsvarmake(s);
    // A second reference, so the next dereference only lowers the count from 2 to 1 and must leave
    // the list and its source alone.
    MPdslreference(l);
    EXPECT_EQ(MPdsldereference(l), 1);
    EXPECT_EQ(l->check, M_CHK_DSL);
    EXPECT_EQ(l->first, s);

    {
        Binder b(v, 4, nullptr);
        DrReports r;
        // The last dereference is refused with -1 while a rule is bound, and the list keeps its
        // reference: the call after this block returns 0, not a lower number.
        EXPECT_EQ(MPdsldereference(l), -1);
        EXPECT_TRUE(r.saw("2/19 Data Source Variable(s) bound to drawing. [Cannot remove Datasource List]"));
        EXPECT_EQ(l->check, M_CHK_DSL);
        EXPECT_EQ(l->first, s);
        EXPECT_EQ(s->check, M_CHK_DSRC);
    }
    EXPECT_EQ(MPdsldereference(l), 0);
}

TEST_F(DsRecords, ListDereferenceMakesTheDestroyCalls)
{
    DATASOURCELIST *l = MCdsl();
    // Made directly instead of through set_source(), because the list releases it; in the
    // fixture's vector it would be released a second time.
    DATASOURCE *s = MCdsrcFds(nullptr, kSet);
    ASSERT_NE(s, nullptr);
    MTdsldatsrc(l, s);
    EXPECT_EQ(MPdsldereference(l), 0);
    // Releasing through the list must go through the set's destroy function just like MRdsrc, and
    // exactly once.
    EXPECT_EQ(ts_calls[V_FDS_DS_DESTROY], 1);
}

// ---- Function sets --------------------------------------------------------------

TEST_F(DsRecords, SourceOnASet)
{
    // An unknown set gives null without a report, unlike MPdsrcfdsname, which does report one.
    EXPECT_EQ(MCdsrcFds(nullptr, "NoSuchSetAnywhere"), nullptr);
    EXPECT_TRUE(reports.texts.empty());

    DATASOURCE *s = set_source();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(MGdsrcfdsname(s), kSet);
    // The create function runs while the source is being made, so its effect is visible as soon as
    // the constructor returns.
    EXPECT_EQ(ts_calls[V_FDS_DS_CREATE], 1);
    const struct {
        int32_t type;
        const char *name;
    } slots[] = {{V_FDS_INIT, "Init"}, {V_FDS_READ, "Read"}, {V_FDS_TERM, "Term"},
                 {V_FDS_DS_CREATE, "DsCreate"}, {V_FDS_DS_DESTROY, "DsDestroy"}};
    for (const auto &sl : slots) {
        ASSERT_NE(MGdsrcfcncall(s, sl.type), nullptr) << sl.name;
        EXPECT_STREQ(MGfcnname(MGdsrcfcncall(s, sl.type)), sl.name);
        // Each call records the source it belongs to, which is how a later move can be told from a
        // rebind.
        EXPECT_EQ(MGdsrcfcncall(s, sl.type)->owner, s);
    }
    EXPECT_EQ(MGdsrcfcncall(s, V_FDS_WRITE), nullptr);

    DSVAR *v = MCdsvarmake(s);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ts_calls[V_FDS_DSV_CREATE], 1);
    ASSERT_NE(MGvdsvarfcn(v), nullptr);
    EXPECT_STREQ(MGfcnname(MGvdsvarfcn(v)), "Select") << "the first descriptor of the type";
    EXPECT_NE(MGvdsfcncall(v, V_FDS_DSV_DESTROY), nullptr);
    EXPECT_EQ(MGvdsfcncall(v, V_FDS_WRITE_SELECT), nullptr);
}

TEST_F(DsRecords, FailingCreateFunctions)
{
    ts_answer[V_FDS_DS_CREATE] = 0;
    EXPECT_EQ(set_source(), nullptr);
    EXPECT_TRUE(reports.saw("1/19 Cannot create Data Source. FDSet DS Create function failed. []"));
    // Set back so that the next source can be made. The variable's create answer set further down
    // is left at 0, as TearDown resets it.
    ts_answer[V_FDS_DS_CREATE] = 1;

    DATASOURCE *s = set_source();
    ts_answer[V_FDS_DSV_CREATE] = 0;
    EXPECT_EQ(MCdsvarmake(s), nullptr);
    EXPECT_TRUE(reports.saw("1/19 Cannot create DS Variable. FDSet DSV Create function failed. []"));
    EXPECT_EQ(ts_calls[V_FDS_DSV_DESTROY], 0) << "the failed variable's destroy is not called";
    // The refused variable must have been taken out of the source again.
    EXPECT_EQ(s->vars, nullptr);
}

TEST_F(DsRecords, FailingDestroyFunctions)
{
    DATASOURCE *s = set_source();
    DSVAR *v = MCdsvarmake(s);
    MPvdsname(v, "keep");
    ts_answer[V_FDS_DSV_DESTROY] = 0;
    // The destroy function has a veto: when it answers 0 the variable stays in its source, with
    // its name quoted in the report.
    EXPECT_EQ(MRvspc(s, v), 0);
    EXPECT_TRUE(reports.saw("1/19 Cannot delete Variable. FDSet DSV Destroy function failed. [keep]"));
    EXPECT_EQ(s->vars, v);
    ts_answer[V_FDS_DSV_DESTROY] = 1;

    ts_answer[V_FDS_DS_DESTROY] = 0;
    // The variable's destroy function answers 1 again, so the refusal comes from the source's own.
    // The variable must still be there, which means it may not be deleted before the source's
    // function has agreed.
    EXPECT_EQ(MRdsrc(s), 0);
    EXPECT_TRUE(reports.saw("1/19 Cannot delete Data Source. FDSet DS Destroy function failed. [default.fcn]"));
    EXPECT_EQ(s->check, M_CHK_DSRC);
    EXPECT_EQ(s->vars, v);
}

TEST_F(DsRecords, SameSetAgainKeepsAndRebindsTheCalls)
{
    DATASOURCE *s = set_source();
    DSVAR *v = MCdsvarmake(s);
    FCN *read = s->fcns[V_FDS_READ];
    FCN *select = MGvdsvarfcn(v);
    // Picks the second select descriptor, a choice a rebuild from the set would lose.
    ASSERT_EQ(MPfcndesc(select, &ts_descs[6]), 1);
    ASSERT_STREQ(MGfcnname(select), "Select2");
    select->desc = nullptr; // rebinding must find the descriptor by its name

    EXPECT_EQ(MPdsrcfdsname(s, kSet), 1);
    // Setting the same name keeps the call records themselves and only looks their descriptors up
    // again. Finding ts_descs[6] shows that the lookup goes by name; by type it would have stopped
    // at "Select".
    EXPECT_EQ(s->fcns[V_FDS_READ], read);
    EXPECT_EQ(MGvdsvarfcn(v), select);
    EXPECT_EQ(select->desc, &ts_descs[6]);

    // Another name rebuilds every call.
    EXPECT_EQ(MPdsrcfdsname(s, kSet2), 1);
    EXPECT_STREQ(MGdsrcfdsname(s), kSet2);
    ASSERT_NE(MGvdsvarfcn(v), nullptr);
    // After a change of name the calls are built from the set anew, so the earlier choice of
    // "Select2" is gone.
    EXPECT_STREQ(MGfcnname(MGvdsvarfcn(v)), "Select");
}

TEST_F(DsRecords, SetNameRefusalsAndDefaults)
{
    DATASOURCE *s = set_source();
    FCN *read = s->fcns[V_FDS_READ];
    EXPECT_EQ(MPdsrcfdsname(s, "NoSuchSet"), 0);
    EXPECT_TRUE(reports.saw("2/4 Function set descriptor, 'NoSuchSet', not found. [MPdsrcfdsname]"));
    // The name is looked up before anything is torn down, so a refused name leaves the old set and
    // its calls in place.
    EXPECT_EQ(s->fcns[V_FDS_READ], read);
    EXPECT_STREQ(s->fdsName, kSet);

    DATASOURCE *file = source();
    // Only function sources can carry a set; a file source refuses even a registered name and gets
    // no calls.
    EXPECT_EQ(MPdsrcfdsname(file, kSet), 0);
    EXPECT_EQ(file->fdsName, nullptr);
    for (int32_t k = 0; k < M_DS_NFCNS; k++)
        EXPECT_EQ(MGdsrcfcncall(file, k), nullptr);

    EXPECT_EQ(MPdsrcfdsname(s, ""), 1);
    // Without a set name the source falls back to the default functions, as if newly made.
    EXPECT_EQ(s->fdsName, nullptr);
    ASSERT_NE(s->fcns[V_FDS_INIT], nullptr);
    EXPECT_STREQ(MGfcnname(s->fcns[V_FDS_INIT]), "Minitrandom");
}

TEST_F(DsRecords, MovingAVariableBetweenSources)
{
    DATASOURCE *a = set_source();
    DATASOURCE *b = set_source();
    DATASOURCE *other = set_source(kSet2);
    DATASOURCE *file = source();
    DSVAR *v = MCdsvarmake(a);
    FCN *select = MGvdsvarfcn(v);

    // A move takes two steps. MTdsrcdsvar changes the lists and the variable's dsrc only, and
    // MPvdsdsrc then brings the calls in line with the new source.
    MTdsrcdsvar(b, v);
    EXPECT_EQ(a->vars, nullptr);
    EXPECT_EQ(b->vars, v);
    EXPECT_EQ(v->dsrc, b);
    EXPECT_EQ(select->owner, a) << "moving alone leaves the calls";
    MPvdsdsrc(v, b);
    EXPECT_EQ(MGvdsvarfcn(v), select) << "the same set keeps the calls";
    EXPECT_EQ(select->owner, b);

    // The set behind kSet2 has the same descriptors, but its name differs, and that is enough for
    // the variable to get new calls.
    MTdsrcdsvar(other, v);
    MPvdsdsrc(v, other);
    ASSERT_NE(MGvdsvarfcn(v), nullptr);
    EXPECT_NE(MGvdsvarfcn(v), select);
    EXPECT_EQ(MGvdsvarfcn(v)->owner, other);

    MTdsrcdsvar(file, v);
    MPvdsdsrc(v, file);
    // The variable's slots are numbered from M_DSV_FCN0, not from 0. On a file source all of them
    // must be empty.
    for (int32_t k = M_DSV_FCN0; k < M_DSV_FCN0 + M_DSV_NFCNS; k++)
        EXPECT_EQ(MGvdsfcncall(v, k), nullptr);
}

TEST_F(DsRecords, CallSlotsOfOtherRecords)
{
    DATASOURCE *file = source();
    for (int32_t k = 0; k < M_DS_NFCNS; k++)
        EXPECT_EQ(MGdsrcfcncall(file, k), nullptr);
    DATASOURCE *s = source(M_DS_FUNCTION);
    // One below and one above the source's slots: the getter has to answer null instead of
    // indexing its array.
    EXPECT_EQ(MGdsrcfcncall(s, -1), nullptr);
    EXPECT_EQ(MGdsrcfcncall(s, M_DS_NFCNS), nullptr);
    DSVAR *v = MCdsvarmake(s);
    EXPECT_EQ(MGvdsfcncall(v, 13), nullptr);
    EXPECT_EQ(MGvdsfcncall(v, 25), nullptr);
    EXPECT_EQ(MPvdsfcncall(v, 25, nullptr), 0);
    // Emptying a valid slot with null counts as success, whereas the out-of-range slot above
    // returns 0.
    EXPECT_EQ(MPvdsfcncall(v, V_FDS_SELECT, nullptr), 1);
    EXPECT_EQ(MGvdsvarfcn(v), nullptr);
}

// A global, as the release callback receives only the data pointer and has no other way to report
// back.
int released_count;
// Takes over the block it is given: it counts the release and frees the memory, so the data must
// come from VUmalloc.
void count_release(void *data)
{
    released_count++;
    VUfree(data);
}

TEST_F(DsRecords, ReleaseOfTheFunctionCalls)
{
    released_count = 0;
    DATASOURCE *s = set_source();
    DSVAR *v = MCdsvarmake(s);
    // Ownership passes to the records together with the release function; the test does not free
    // these blocks itself.
    EXPECT_EQ(MPdsrcFcnData(s, VUmalloc(4), count_release), 1);
    EXPECT_EQ(MPvdsFcnData(v, VUmalloc(4), count_release), 1);
    LOCDAT *loc = MClocdat();
    MPlocname(loc, "l1");
    MPdsrcaddloc(s, loc);
    ASSERT_EQ(MRdsrcfcns(s), 1);
    // One block from the source and one from its variable: releasing the source's functions also
    // goes through its variables.
    EXPECT_EQ(released_count, 2);
    EXPECT_EQ(MGdsrcFcnData(s), nullptr);
    EXPECT_EQ(MGvdsFcnData(v), nullptr);
    EXPECT_EQ(s->locdat, nullptr);
    for (FCN *c : s->fcns)
        EXPECT_EQ(c, nullptr);
    for (FCN *c : v->fcns)
        EXPECT_EQ(c, nullptr);
    EXPECT_EQ(ts_calls[V_FDS_TERM], 0) << "releasing is not closing";

    DATASOURCE *file = source();
    // The address serves only as some non-null pointer. Records on a file source refuse function
    // data, while a variable without any source accepts it.
    EXPECT_EQ(MPdsrcFcnData(file, &released_count, nullptr), 0);
    DSVAR *fv = MCdsvarmake(file);
    EXPECT_EQ(MPvdsFcnData(fv, &released_count, nullptr), 0);
    DSVAR *free_var = MCvspc(nullptr, "%f", 0.0);
    EXPECT_EQ(MPvdsFcnData(free_var, &released_count, nullptr), 1);
    EXPECT_EQ(MGvdsFcnData(free_var), &released_count);
    // The pointer leads to a global and not to heap memory, so it is taken out before the variable
    // is released.
    MPvdsFcnData(free_var, nullptr, nullptr);
    EXPECT_EQ(MRvspc(nullptr, free_var), 1);
}

// ---- Moving bindings -------------------------------------------------------------

struct Switched {
    intptr_t rule;
    DSVAR *from, *to;
};
std::vector<Switched> switched;

// Stands in for the rules' side of a transfer. Besides logging the move it has to rebind the rule
// itself, since for rules the library leaves that to the hook; otherwise the origin would keep its
// binding.
void record_switch(intptr_t rule, DSVAR *from, DSVAR *to)
{
    switched.push_back({rule, from, to});
    MRBruleds(from, rule);
    MBruleds(to, rule);
}

TEST_F(DsRecords, BindingsMoveToTheTarget)
{
    DATASOURCE *s = source(M_DS_FUNCTION);
    DSVAR *origin = MCdsvarmake(s);
    DSVAR *target = MCdsvarmake(s);
    VDP *vd = MCvd(origin);
    FCN *fcn = MCfcncall(s);
    ARG *arg = MCfcnarg(fcn);
    MPfcnarg(fcn, arg);
    MPargdsv(arg, origin);
    MBargds(origin, arg);
    MBruleds(origin, 0x4440);

    switched.clear();
    // DM_hooks is global, so it is saved and put back as soon as the transfer is done.
    DMhooks saved = DM_hooks;
    DM_hooks.ruleSwitchDsv = record_switch;
    EXPECT_EQ(MPvdsXferBindings(target, origin), 1);
    DM_hooks = saved;

    EXPECT_EQ(origin->refs, nullptr);
    EXPECT_EQ(count_refs(target, M_GVC_VD), 1);
    EXPECT_EQ(count_refs(target, M_GVC_ARG), 1);
    EXPECT_EQ(count_refs(target, M_GVC_OBJECT), 1);
    // Moving the entries between the lists is not enough: the descriptor and the argument must
    // point back at the target as well.
    EXPECT_EQ(VGvdbase(vd), target);
    EXPECT_EQ(arg->dsvar, target);
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].rule, 0x4440);
    EXPECT_EQ(switched[0].from, origin);

    // Without the rules' seam a rule stays, and the walk stops there.
    DM_hooks.ruleSwitchDsv = nullptr;
    // Sets up the second round. The rule is bound to the origin first and the descriptor after it,
    // and as new bindings go to the front, the walk moves the descriptor before it meets the rule
    // and stops.
    MRBruleds(target, 0x4440);
    MBruleds(origin, 0x4440);
    MRBgphds(vd);
    MBgphds(origin, vd); // in front of the rule
    // Stopping at the rule still returns 1, so the result does not tell whether all bindings were
    // moved.
    EXPECT_EQ(MPvdsXferBindings(target, origin), 1);
    DM_hooks = saved;
    EXPECT_EQ(VGvdbase(vd), target);
    EXPECT_EQ(count_refs(origin, M_GVC_OBJECT), 1);
    EXPECT_EQ(count_refs(origin, M_GVC_VD), 0);

    EXPECT_EQ(MPvdsXferBindings(nullptr, origin), 0);
    EXPECT_EQ(MPvdsXferBindings(target, nullptr), 0);

    // The rule stayed on the origin, so it is unbound there. With the descriptor and the call
    // released too, TearDown can release the source.
    MRBruleds(origin, 0x4440);
    MRvd(vd);
    MRfcncall(fcn);
}

// ---- Clones ------------------------------------------------------------------------

TEST_F(DsRecords, VariableClone)
{
    DATASOURCE *s = source();
    DSVAR *v = MCdsvarmake(s);
    // Gives v a successor, so the null next of the clone shows that the link was not copied.
    MCdsvarmake(s);
    MPvdsdim(v, 3, 2);
    MPvdsvalue(v, 5.0, 1, 1);
    MPvdsname(v, "orig");
    VDP *vd = MCvd(v);
    DSVAR *c = MGvdsclone(v);
    EXPECT_EQ(c->check, M_CHK_DSVAR);
    EXPECT_STREQ(c->name, "orig");
    // Compares the pointers, not the text: the clone needs its own copy of the name, or releasing
    // one variable would take it from the other.
    EXPECT_NE(c->name, v->name);
    EXPECT_STREQ(c->format, "%f");
    EXPECT_EQ(c->columns, 3);
    EXPECT_EQ(c->rows, 2);
    EXPECT_EQ(c->bufferCount, v->bufferCount);
    // Element 4 is row 1, column 1 (1 x 3 + 1), where the original holds 5.0.
    EXPECT_EQ(static_cast<float *>(c->buffer)[4], 0.0f) << "values are not copied";
    EXPECT_EQ(c->refs, nullptr);
    EXPECT_EQ(c->mark, 1);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->dsrc, s);
    // The clone names s as its source but is not in its list, so the link is cut before the clone
    // is released on its own.
    c->dsrc = nullptr;
    EXPECT_EQ(MRvspc(nullptr, c), 1);
    MRvd(vd);
}

TEST_F(DsRecords, FunctionVariableCloneGetsCalls)
{
    DATASOURCE *s = set_source();
    DSVAR *v = MCdsvarmake(s);
    DSVAR *c = MGvdsclone(v);
    ASSERT_NE(MGvdsvarfcn(c), nullptr);
    // The calls are built for the clone and not shared, since each variable releases its own.
    EXPECT_NE(MGvdsvarfcn(c), MGvdsvarfcn(v));
    EXPECT_STREQ(MGfcnname(MGvdsvarfcn(c)), "Select");
    EXPECT_EQ(MGvdsvarfcn(c)->owner, s);
    MPvdsdsrc(c, nullptr);
    EXPECT_EQ(MRvspc(nullptr, c), 1);

    // A function source without a select call gives the default one.
    DATASOURCE *d = source(M_DS_FUNCTION);
    DSVAR *w = MCdsvarmake(d);
    // Leaves the original without a select call, so the one found on the clone cannot be a copy
    // and must come from the source's defaults.
    MPvdsfcncall(w, V_FDS_SELECT, nullptr);
    DSVAR *wc = MGvdsclone(w);
    ASSERT_NE(MGvdsvarfcn(wc), nullptr);
    EXPECT_STREQ(MGfcnname(MGvdsvarfcn(wc)), "Mselectrandom");
    MPvdsdsrc(wc, nullptr);
    EXPECT_EQ(MRvspc(nullptr, wc), 1);
}

TEST_F(DsRecords, SourceClone)
{
    DATASOURCE *s = set_source();
    // These values differ from the defaults, so that a copied attribute can be told from a fresh
    // one. The open state and the default-name flag are the exceptions: the clone is expected to
    // start closed and with the flag at 1.
    MPdsrcname(s, "orig.fcn");
    MPdsrciterchar(s, '\n');
    MPdsrcvarchar(s, ';');
    MPdsrcelemchar(s, -2);
    MPdsrcfilestate(s, M_DS_OPEN);
    MPdsrcisdfltname(s, 0);
    DSVAR *a = MCdsvarmake(s);
    DSVAR *b = MCdsvarmake(s);
    MPvdsname(a, "a");
    MPvdsname(b, "b");
    DATASOURCE *c = dm_dsrc_clone(s);
    // The clone is in no list and needs releasing like any other source.
    sources.push_back(c);
    EXPECT_EQ(c->check, M_CHK_DSRC);
    EXPECT_EQ(c->list, nullptr);
    EXPECT_EQ(c->type, M_DS_FUNCTION);
    EXPECT_EQ(c->format, s->format);
    EXPECT_STREQ(c->name, "orig.fcn");
    EXPECT_EQ(MGdsrciterchar(c), '\n');
    EXPECT_EQ(MGdsrcvarchar(c), ';');
    EXPECT_EQ(MGdsrcelemchar(c), -2);
    EXPECT_EQ(c->state, M_DS_CLOSED);
    EXPECT_EQ(c->defaultName, 1);
    EXPECT_STREQ(c->fdsName, kSet);
    ASSERT_NE(c->fcns[V_FDS_READ], nullptr);
    EXPECT_NE(c->fcns[V_FDS_READ], s->fcns[V_FDS_READ]);
    EXPECT_EQ(c->fcns[V_FDS_READ]->owner, c);
    ASSERT_EQ(count_vars(c), 2);
    EXPECT_STREQ(c->vars->name, "a");
    EXPECT_STREQ(c->vars->next->name, "b");
    // The cloned variables and their calls must refer to the clone; a pointer left on the original
    // would outlast it.
    EXPECT_EQ(c->vars->dsrc, c);
    ASSERT_NE(MGvdsvarfcn(c->vars), nullptr);
    EXPECT_EQ(MGvdsvarfcn(c->vars)->owner, c);
    EXPECT_EQ(s->vars, a) << "the source keeps its own variables";
}

// ---- Local data ----------------------------------------------------------------------

TEST_F(DsRecords, LocalDataLookup)
{
    DATASOURCE *s = source(M_DS_FUNCTION);
    MPdsrcname(s, "src");
    EXPECT_EQ(MGdsrclocindex(s, 0), nullptr);
    EXPECT_STREQ(MGdsrclocname(s, 1), "");
    LOCDAT *l1 = MClocdat(), *l2 = MClocdat();
    MPlocname(l1, "one");
    MPlocname(l2, "two");
    MPdsrcaddloc(s, l1);
    MPdsrcaddloc(s, l2);
    // Index 0 is special: it returns the number of entries, cast to a pointer. Real entries start
    // at 1, in the order they were added, so here 1 and 2 are valid and 3 gives null.
    EXPECT_EQ(reinterpret_cast<intptr_t>(MGdsrclocindex(s, 0)), 2);
    EXPECT_EQ(MGdsrclocindex(s, 1), l1);
    EXPECT_EQ(MGdsrclocindex(s, 2), l2);
    EXPECT_EQ(MGdsrclocindex(s, 3), nullptr);
    // For names, index 0 means the first entry and not a count.
    EXPECT_STREQ(MGdsrclocname(s, 0), "src : one");
    EXPECT_STREQ(MGdsrclocname(s, 1), "src : one");
    EXPECT_STREQ(MGdsrclocname(s, 2), "src : two");
    EXPECT_STREQ(MGdsrclocname(s, 3), "");

    // A text that does not fit the 1024 bytes is cut.
    std::string longname(2000, 'n');
    // The source name alone overfills the 1024 bytes, so 1023 characters and the closing zero
    // remain, and the separator and entry name are cut away.
    MPdsrcname(s, longname.c_str());
    const char *text = MGdsrclocname(s, 1);
    EXPECT_EQ(std::strlen(text), 1023u);
    EXPECT_EQ(std::string(text), longname.substr(0, 1023));
}

// ---- Graphs and descriptors ----------------------------------------------------------------

intptr_t bound_formatter;
// Records the formatter handed to the hook, so the test can see that none was set.
void record_bind(QN_DATAGROUP *, intptr_t f) { bound_formatter = f; }

TEST_F(DsRecords, GraphWrappers)
{
    VIEW *view = MCview();
    // M_view and VG_hooks are global and are restored at the end.
    VIEW *saved = M_view;
    M_view = view;
    VGhooks hooks = VG_hooks;
    VG_hooks.dfBind = record_bind;
    bound_formatter = 0;

    QN_DATAGROUP *dg = MCdg();
    ASSERT_NE(dg, nullptr);
    EXPECT_EQ(bound_formatter, 0) << "no display-format table: no formatter";
    // Index 0 gives the number of descriptors, cast to a pointer; the descriptors themselves start
    // at 1.
    ASSERT_EQ(reinterpret_cast<intptr_t>(VGvdget(dg, 0)), 1);
    DSVAR *v = MGviewdsrc(view)->vars;
    ASSERT_NE(v, nullptr);
    VDP *vd = VGvdget(dg, 1);
    EXPECT_EQ(VGvdbase(vd), v);
    EXPECT_EQ(VGvd_accmode(vd), 3);
    EXPECT_EQ(count_refs(v, M_GVC_VD), 1);

    // Cloning a graph clones its descriptors, and each copy adds its own binding to the same
    // variable: from 1 to 2 here, and to 3 with the single clone below. Every release takes one
    // off again.
    QN_DATAGROUP *copy = MCdgclone(dg);
    EXPECT_EQ(VGvdbase(VGvdget(copy, 1)), v);
    EXPECT_EQ(count_refs(v, M_GVC_VD), 2);
    VDP *vc = MCvdclone(vd);
    EXPECT_EQ(count_refs(v, M_GVC_VD), 3);
    EXPECT_EQ(MRvd(vc), 1);
    EXPECT_EQ(MRdg(copy), 1);
    EXPECT_EQ(MRdg(dg), 1);
    EXPECT_EQ(v->refs, nullptr);

    VG_hooks = hooks;
    // Restored before the view is released, so M_view never points at a released view.
    M_view = saved;
    MRview(view);
    EXPECT_EQ(MCvd(nullptr), nullptr);
}

TEST_F(DsRecords, DescriptorOfAVariable)
{
    DSVAR *v = MCvspc(source(), "3", 0.0);
    MPvdsname(v, "level");
    VDP *vd = MCvd(v);
    EXPECT_EQ(VGvdtype(vd), 3);
    EXPECT_EQ(MGvdistext(vd), 0);
    EXPECT_STREQ(VGvdvarname(vd), "level");
    // Descriptors are made for the type the variable has at that time, so the test takes a new one
    // after the change to text.
    MRvd(vd);
    MPvdstype(v, 9);
    vd = MCvd(v);
    EXPECT_EQ(MGvdistext(vd), 1);
    MRvd(vd);
}

// ---- Moving records and printing ------------------------------------------------------------

TEST_F(DsRecords, MovingSourcesBetweenLists)
{
    DATASOURCELIST *l1 = MCdsl(), *l2 = MCdsl();
    DATASOURCE *a = MCdsrc(nullptr), *b = MCdsrc(nullptr);
    MTdsldatsrc(l1, a);
    MTdsldatsrc(l1, b);
    EXPECT_EQ(l1->first, a);
    EXPECT_EQ(a->next, b);
    // Moving includes leaving the old list: b becomes its head, and a's next is cleared so that it
    // does not lead from l2 back into l1.
    MTdsldatsrc(l2, a);
    EXPECT_EQ(l1->first, b);
    EXPECT_EQ(l2->first, a);
    EXPECT_EQ(a->list, l2);
    EXPECT_EQ(a->next, nullptr);
    // The sources are in no fixture vector; dropping the last reference to each list is what
    // releases them.
    EXPECT_EQ(MPdsldereference(l1), 0);
    EXPECT_EQ(MPdsldereference(l2), 0);
}

TEST_F(DsRecords, PrintFunctions)
{
    DATASOURCE *s = source();
    MPdsrcname(s, "print.dat");
    DSVAR *v = MCdsvarmake(s);
    MPvdsname(v, "pv");
    MBruleds(v, 0x50);
    // Only the print call runs under the capture, so other output cannot get into the comparison.
    testing::internal::CaptureStdout();
    EXPECT_EQ(MGdsrcprint(s), 0);
    std::string out = testing::internal::GetCapturedStdout();
    char expect[200];
    // One line for the source, then one for the variable with its bindings, each followed by a
    // space. The expected text goes through the same %p, whose form differs between C libraries,
    // so it need not be written out for one of them.
    std::snprintf(expect, sizeof expect, "  print.dat\t0x%p\n    pv\t0x%p\t%p \n", (void *)s, (void *)v,
                  (void *)0x50);
    EXPECT_EQ(out, expect);
    // The rule would otherwise make TearDown's release of the source fail.
    MRBruleds(v, 0x50);
}

} // namespace
