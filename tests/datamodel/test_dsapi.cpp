// Tests of the public data functions: the record checks, typed values and
// their conversions over every element type, range clamping, text stores
// that must stay inside the buffer, list and variable surgery, reading a
// list, refusals for bound variables, function sources made from a text,
// private data, descriptor bindings, and loads and saves through stub
// view-file seams.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dstream.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "datamodel/reports_fixture.h"

namespace {

using DsReports = dmtest::Reports;

// The tests build lists, sources and variables with the library's own calls, run the public
// functions on them and compare return values, the order of the chains and the exact text of the
// reports. The fixture releases what source() and list() made, whereas records from listed() go
// with their list and those from typed() are destroyed by the test. A derived fixture registers a
// function set for the function-source tests. The load and save tests install stub hooks, which
// exchange records and results with the tests through globals.
class DsapiTest : public ::testing::Test {
protected:
    // The loads and saves start without a view-file reader and writer, so
    // a test installs its own; whatever was installed comes back after.
    void SetUp() override
    {
        savedHooks_ = DM_hooks;
        DM_hooks.restore = nullptr;
        DM_hooks.save = nullptr;
    }
    void TearDown() override
    {
        // A source enters sources_ only while it stands in no list; listed sources go with their
        // list in the next loop. Keep the two apart when adding tests, or one source would be
        // handed back twice.
        for (DATASOURCE *s : sources_)
            MRdsrc(s);
        for (DATASOURCELIST *l : lists_)
            MPdsldereference(l);
        DM_hooks = savedHooks_;
    }
    DMhooks savedHooks_{};

    // A free file source named name, released at the end of the test.
    DATASOURCE *source(const char *name)
    {
        DATASOURCE *s = TdsCreate();
        MPdsrcname(s, name);
        sources_.push_back(s);
        return s;
    }
    DATASOURCELIST *list()
    {
        DATASOURCELIST *l = TdlCreate();
        lists_.push_back(l);
        return l;
    }
    // A source released with the list it is put in.
    DATASOURCE *listed(const char *name)
    {
        DATASOURCE *s = TdsCreate();
        MPdsrcname(s, name);
        return s;
    }
    static DSVAR *var(DATASOURCE *s, const char *name)
    {
        // The new variable joins the end of the source's chain, so the order of these calls is the
        // order that names() gives.
        DSVAR *v = TdsCreateDsVar(s);
        MPvdsname(v, name);
        return v;
    }
    static std::string names(DATASOURCELIST *l)
    {
        std::string out;
        for (DATASOURCE *s = l->first; s; s = s->next)
            out += std::string(out.empty() ? "" : " ") + s->name;
        return out;
    }
    static std::string names(DATASOURCE *s)
    {
        std::string out;
        for (DSVAR *v = s->vars; v; v = v->next)
            out += std::string(out.empty() ? "" : " ") + v->name;
        return out;
    }
    static std::string chain(DSVAR *v)
    {
        std::string out;
        for (; v; v = v->next)
            out += std::string(out.empty() ? "" : " ") + v->name;
        return out;
    }
    // A free variable of the element type (text: delimited unless
    // delimiter is 0) and dimensions.
    static DSVAR *typed(int32_t type, int32_t rows = 1, int32_t columns = 1, int32_t delimiter = -1)
    {
        DSVAR *v = TdsvCreate();
        // An all-ones pointer is passed where no name is to be set, like -1 for the numbers. The
        // type and delimiter go in first, so that the dimensions are applied to a variable which
        // already has its final element type.
        TdsvEditAttributes(v, reinterpret_cast<const char *>(intptr_t(-1)), type, -1, -1, delimiter);
        TdsvEditAttributes(v, reinterpret_cast<const char *>(intptr_t(-1)), -1, rows, columns, -1);
        return v;
    }

    std::vector<DATASOURCE *> sources_;
    std::vector<DATASOURCELIST *> lists_;
};

// ---- Record checks ----

TEST_F(DsapiTest, WrongCheckCodesAreReportedUnderTheFunctionsName)
{
    // Zero-filled records carry no valid check code, so a call has to refuse them on that code
    // alone, before it follows any other field.
    DATASOURCELIST badList{};
    DATASOURCE badSource{};
    DSVAR badVar{};
    DATASOURCE *good = source("good");
    VDP *vd = VPvdcreate(nullptr, 7);
    struct Case {
        const char *expect;
        // One signature for all rows lets captureless lambdas share the table and pick the records
        // they need. Pointer results are cast to intptr_t, so a null pointer and a plain 0 both
        // pass the same comparison.
        intptr_t (*call)(DATASOURCELIST *, DATASOURCE *, DSVAR *, DATASOURCE *, VDP *);
    };
    const Case cases[] = {
        {"2/4 Not a valid DATASOURCELIST. [TdlReadData]",
         [](DATASOURCELIST *l, DATASOURCE *, DSVAR *, DATASOURCE *, VDP *) -> intptr_t { return TdlReadData(l); }},
        {"2/4 Not a valid DATASOURCELIST. [TdlClone]",
         [](DATASOURCELIST *l, DATASOURCE *, DSVAR *, DATASOURCE *, VDP *) -> intptr_t {
             return (intptr_t)TdlClone(l);
         }},
        {"2/4 Not a valid DATASOURCE. [TdsGetName]",
         [](DATASOURCELIST *, DATASOURCE *s, DSVAR *, DATASOURCE *, VDP *) -> intptr_t {
             return (intptr_t)TdsGetName(s);
         }},
        {"2/4 Not a valid DATASOURCE. [TdsMoveDataSource]",
         [](DATASOURCELIST *, DATASOURCE *s, DSVAR *, DATASOURCE *g, VDP *) -> intptr_t {
             return TdsMoveDataSource(g, s);
         }},
        {"2/4 Not a valid DATASOURCE VARIABLE. [TdsGetDsVarIndex]",
         [](DATASOURCELIST *, DATASOURCE *, DSVAR *v, DATASOURCE *g, VDP *) -> intptr_t {
             return TdsGetDsVarIndex(g, v);
         }},
        {"2/4 Not a valid DATASOURCE VARIABLE. [TdsAddDsVar]",
         [](DATASOURCELIST *, DATASOURCE *, DSVAR *v, DATASOURCE *g, VDP *) -> intptr_t {
             return TdsAddDsVar(g, v, nullptr);
         }},
        {"2/4 Not a valid DSVAR. [TdsvGetType]",
         [](DATASOURCELIST *, DATASOURCE *, DSVAR *v, DATASOURCE *, VDP *) -> intptr_t { return TdsvGetType(v); }},
        {"2/4 Not a valid DSVAR. [TdsvSetTypedValue]",
         [](DATASOURCELIST *, DATASOURCE *, DSVAR *v, DATASOURCE *, VDP *) -> intptr_t {
             double d = 1;
             return TdsvSetTypedValue(v, 8, &d, 0, 0);
         }},
        {"2/4 Not a valid DSVAR. [TvdPutDataSourceVariable]",
         [](DATASOURCELIST *, DATASOURCE *, DSVAR *v, DATASOURCE *, VDP *d) -> intptr_t {
             return (intptr_t)TvdPutDataSourceVariable(d, v);
         }},
    };
    for (const Case &c : cases) {
        // A new collector for each row makes the count of exactly one report belong to this call
        // alone. The count is asserted before texts[0] is read.
        DsReports reports;
        EXPECT_EQ(c.call(&badList, &badSource, &badVar, good, vd), 0) << c.expect;
        ASSERT_EQ(reports.texts.size(), 1u) << c.expect;
        EXPECT_EQ(reports.texts[0], c.expect);
    }
    VPvddelete(vd);
}

TEST_F(DsapiTest, NullRecordsGiveZeroQuietly)
{
    DsReports reports;
    double d = 0;
    EXPECT_EQ(TdlReadData(nullptr), 0);
    EXPECT_EQ(TdsGetName(nullptr), nullptr);
    EXPECT_EQ(TdsGetDsVarIndex(source("s"), nullptr), 0);
    EXPECT_EQ(TdsvGetValue(nullptr, &d, 0, 0), 0);
    EXPECT_EQ(TdsvForEachRef(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TfdsGetParams(nullptr), nullptr);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(DsapiTest, ValidTellsTheKindByCheckCode)
{
    DATASOURCELIST *l = list();
    DATASOURCE *s = source("s");
    DSVAR *v = var(s, "v");
    EXPECT_EQ(TdlValid(l), 1);
    // A pointer to another kind of record is a legal question here and is answered with 0, as null
    // is further down.
    EXPECT_EQ(TdlValid(s), 0);
    EXPECT_EQ(TdsValid(s), 1);
    EXPECT_EQ(TdsValid(v), 0);
    EXPECT_EQ(TdsvValid(v), 1);
    EXPECT_EQ(TdsvValid(nullptr), 0);
}

// ---- Typed values ----

// Storage of one value of a value type (1..8 numbers, 9 a text pointer).
struct Typed {
    unsigned char bytes[8];
    const char *text;
    // A text value is passed as the address of a char pointer, not as the characters. With a null
    // text the address of the zeroed bytes is given instead, which the reader sees as a null char
    // pointer; the table row that stores a null text relies on this.
    void *at() { return text ? static_cast<void *>(&text) : static_cast<void *>(bytes); }
};

Typed make_typed(int vtype, long long i, double d, const char *text)
{
    Typed t{};
    // Types 1 to 6 are taken from i, 7 and 8 from d and 9 from text, so a table row fills in just
    // the field its type uses. The cast to the narrow type comes first and memcpy then places its
    // bytes at the start of the storage.
    switch (vtype) {
    case 1: { int8_t x = (int8_t)i; std::memcpy(t.bytes, &x, 1); break; }
    case 2: { uint8_t x = (uint8_t)i; std::memcpy(t.bytes, &x, 1); break; }
    case 3: { int16_t x = (int16_t)i; std::memcpy(t.bytes, &x, 2); break; }
    case 4: { uint16_t x = (uint16_t)i; std::memcpy(t.bytes, &x, 2); break; }
    case 5: { int32_t x = (int32_t)i; std::memcpy(t.bytes, &x, 4); break; }
    case 6: { uint32_t x = (uint32_t)i; std::memcpy(t.bytes, &x, 4); break; }
    case 7: { float x = (float)d; std::memcpy(t.bytes, &x, 4); break; }
    case 8: std::memcpy(t.bytes, &d, 8); break;
    case 9: t.text = text; break;
    }
    return t;
}

// All these types fit a double exactly, so callers may compare the result with ==. Any type
// outside 1 to 7 is read as a double.
double typed_value(int vtype, const unsigned char *b)
{
    switch (vtype) {
    case 1: { int8_t x; std::memcpy(&x, b, 1); return x; }
    case 2: { uint8_t x; std::memcpy(&x, b, 1); return x; }
    case 3: { int16_t x; std::memcpy(&x, b, 2); return x; }
    case 4: { uint16_t x; std::memcpy(&x, b, 2); return x; }
    case 5: { int32_t x; std::memcpy(&x, b, 4); return x; }
    case 6: { uint32_t x; std::memcpy(&x, b, 4); return x; }
    case 7: { float x; std::memcpy(&x, b, 4); return x; }
    default: { double x; std::memcpy(&x, b, 8); return x; }
    }
}

TEST_F(DsapiTest, TypedStoresAndLoadsConvertByTruncationKeepingLowBits)
{
    struct Case {
        int etype, vin;
        long long i;
        double d;
        const char *text;
        int vout;
        double expect;
    };
    // A row stores i, d or text as value type vin into an element of type etype and loads it back
    // as vout. Narrowing keeps the low bits: 40000 in a signed 16-bit element becomes 40000 -
    // 65536 = -25536, 70000 in an unsigned one becomes 70000 - 65536 = 4464, and -2500000000 in 32
    // bits becomes -2500000000 + 4294967296 = 1794967296.
    const Case cases[] = {
        {1, 8, 0, -1.9, nullptr, 5, -1},                 // truncation toward zero
        {1, 5, 200, 0, nullptr, 8, -56},                 // low byte, signed
        {2, 5, 300, 0, nullptr, 8, 44},                  // low byte, no clamping
        {2, 1, -1, 0, nullptr, 5, 255},
        {3, 6, 40000, 0, nullptr, 8, -25536},
        {4, 5, 70000, 0, nullptr, 8, 4464},
        {4, 3, -2, 0, nullptr, 6, 65534},
        {5, 8, 0, -2.5e9, nullptr, 8, 1794967296},       // low 32 bits of -2500000000
        {5, 6, 4294967295LL, 0, nullptr, 8, -1},
        {6, 1, -1, 0, nullptr, 8, 4294967295.0},
        {7, 8, 0, 0.1, nullptr, 8, (double)0.1f},
        {7, 5, -7, 0, nullptr, 5, -7},
        {8, 7, 0, 1.5, nullptr, 8, 1.5},
        {8, 8, 0, 1e10, nullptr, 5, 1410065408},         // low 32 bits of 1e10
        {8, 8, 0, 1e10, nullptr, 3, -7168},              // low 16 bits of 1e10
        {8, 8, 0, -3.99, nullptr, 1, -3},
        {8, 8, 0, 2.75, nullptr, 7, 2.75},
        {9, 5, 65, 0, nullptr, 5, 65},                   // a number into text: one byte
        {9, 5, 200, 0, nullptr, 8, -56},
        {2, 9, 0, 0, "  12.75xyz", 8, 12},               // text read as a number
        {8, 9, 0, 0, "-1.5e3", 8, -1500},
        {8, 9, 0, 0, "abc", 8, 0},                       // no number: 0
        {8, 9, 0, 0, nullptr, 8, 0},
        {7, 9, 0, 0, "0.25", 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "element " << c.etype << " in " << c.vin << " out " << c.vout);
        DsReports reports;
        DSVAR *v = typed(c.etype);
        ASSERT_EQ(TdsvGetType(v), c.etype);
        Typed in = make_typed(c.vin, c.i, c.d, c.text);
        EXPECT_EQ(TdsvSetTypedValue(v, c.vin, in.at(), 0, 0), 1);
        // Eight bytes hold the widest number type; a narrower vout fills just the first bytes,
        // which typed_value then reads by the same type.
        unsigned char out[8] = {};
        EXPECT_EQ(TdsvGetTypedValue(v, c.vout, out, 0, 0), 1);
        EXPECT_EQ(typed_value(c.vout, out), c.expect);
        EXPECT_TRUE(reports.texts.empty()) << reports.texts[0];
        TdsvDestroy(v);
    }
}

TEST_F(DsapiTest, GetValueReadsEveryElementType)
{
    // The index is the element type and slot 0 is unused. Several values would not survive a type
    // mix-up: 250 does not fit a signed byte, 60000 a signed 16-bit number, 4000000000 a signed
    // 32-bit number, nor 1e100 a float.
    const double stored[10] = {0, -5, 250, -300, 60000, -70000, 4000000000.0, 0.5, 1e100, 'x'};
    for (int type = 1; type <= 9; type++) {
        DSVAR *v = typed(type, 2, 3);
        EXPECT_EQ(TdsvSetValue(v, stored[type], 1, 2), 1) << type;
        double d = -1;
        EXPECT_EQ(TdsvGetValue(v, &d, 1, 2), 1) << type;
        EXPECT_EQ(d, stored[type]) << type;
        // Element (0, 0) was not stored to, so it must still be 0. This shows that the store hit
        // (1, 2) alone and that a new buffer starts out zeroed.
        EXPECT_EQ(TdsvGetValue(v, &d, 0, 0), 1) << type;
        EXPECT_EQ(d, 0) << type;
        TdsvDestroy(v);
    }
}

TEST_F(DsapiTest, SetValueClampsToTheElementRangeWithAWarning)
{
    struct Case {
        int type;
        double in, expect;
        bool warns;
    };
    // This path differs from the typed store, which keeps low bits: 300 into type 2 gives 255 here
    // but 44 through TdsvSetTypedValue. NaN lands on the lower bound, 0 for type 2 and the lowest
    // finite float for type 7. Type 9 clamps like a signed byte, so 200 gives 127.
    const Case cases[] = {
        {2, 300, 255, true},
        {2, -5, 0, true},
        {2, NAN, 0, true},
        {1, 127, 127, false},
        {1, -129, -128, true},
        {3, 40000, 32767, true},
        {4, -1, 0, true},
        {4, 65535, 65535, false},
        {5, 3e9, 2147483647, true},
        {5, -3e9, -2147483648.0, true},
        {6, 5e9, 4294967295.0, true},
        {7, 1e39, 3.4028234663852886e38, true},
        {7, -INFINITY, -3.4028234663852886e38, true},
        {7, NAN, -3.4028234663852886e38, true},
        {8, 1e300, 1e300, false},
        {9, 200, 127, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.in);
        DSVAR *v = typed(c.type);
        DsReports reports;
        // A clamped store still counts as done and returns 1; the warning is the one sign that the
        // value was changed.
        EXPECT_EQ(TdsvSetValue(v, c.in, 0, 0), 1);
        double d = 0;
        EXPECT_EQ(TdsvGetValue(v, &d, 0, 0), 1);
        EXPECT_EQ(d, c.expect);
        if (c.warns) {
            ASSERT_EQ(reports.texts.size(), 1u);
            EXPECT_EQ(reports.texts[0], "1/4 Value out of range for the datasource var format [TdsvSetValue]");
        } else {
            EXPECT_TRUE(reports.texts.empty());
        }
        TdsvDestroy(v);
    }
}

TEST_F(DsapiTest, DoubleVariablesKeepNotANumber)
{
    DSVAR *v = typed(8);
    DsReports reports;
    EXPECT_EQ(TdsvSetValue(v, NAN, 0, 0), 1);
    double d = 0;
    TdsvGetValue(v, &d, 0, 0);
    // NaN is unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(reports.texts.empty());
    TdsvDestroy(v);
}

TEST_F(DsapiTest, RowColVariantsSwapTheirIndexes)
{
    DSVAR *v = typed(5, 2, 3);
    // The column comes first in these variants: 2, 1 means column 2 of row 1.
    EXPECT_EQ(TdsvSetValueRowCol(v, 42, 2, 1), 1);
    int32_t seven = 7;
    EXPECT_EQ(TdsvSetTypedValueRowCol(v, 5, &seven, 0, 1), 1);
    // Reading the raw buffer fixes the row-major layout: with 3 columns, row 1 and column 2 is
    // element 1 * 3 + 2 = 5, and row 1 and column 0 is element 3.
    const int32_t *b = static_cast<const int32_t *>(TdsvGetBuffer(v));
    EXPECT_EQ(b[1 * 3 + 2], 42);
    EXPECT_EQ(b[1 * 3 + 0], 7);
    TdsvDestroy(v);
}

TEST_F(DsapiTest, IndexesOutsideTheDimensionsAreRefused)
{
    DSVAR *v = typed(8, 2, 3);
    double d = 5;
    struct Case {
        int32_t row, column;
    };
    // Rows 0 to 1 and columns 0 to 2 exist, so the four cases step just across one edge each: one
    // past the end and one before the start in both directions.
    for (Case c : {Case{2, 0}, Case{0, 3}, Case{-1, 0}, Case{0, -1}}) {
        DsReports reports;
        EXPECT_EQ(TdsvGetValue(v, &d, c.row, c.column), 0);
        EXPECT_EQ(TdsvGetTypedValue(v, 8, &d, c.row, c.column), 0);
        EXPECT_EQ(TdsvSetTypedValue(v, 8, &d, c.row, c.column), 0);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 Datasource var buffer index out of range [TdsvGetValue]",
                                            "2/4 Datasource var buffer index out of range [TdsvGetTypedValue]",
                                            "2/4 Datasource var buffer index out of range [TdsvSetTypedValue]"}));
    }
    TdsvDestroy(v);
}

TEST_F(DsapiTest, UnknownTypesAreReported)
{
    DSVAR *v = typed(8);
    double d = 1;
    {
        DsReports reports;
        // Value type 9 asks for a text pointer, which a variable of doubles cannot give, so it has
        // its own message; 11 is no known type at all.
        EXPECT_EQ(TdsvGetTypedValue(v, 9, &d, 0, 0), 0);
        EXPECT_EQ(TdsvGetTypedValue(v, 11, &d, 0, 0), 0);
        EXPECT_EQ(TdsvSetTypedValue(v, 11, &d, 0, 0), 0);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 type V_T_TYPE only valid for text dsv's [TdsvGetTypedValue]",
                                            "2/4 unknown type of datasource var! [TdsvGetTypedValue]",
                                            "2/4 unknown value type [TdsvSetTypedValue]"}));
    }
    // With this format the variable's own element type is unknown. The calls below ask for a valid
    // value type, so the refusal must come from the variable and not from the argument.
    MPvdscformat(v, "0");
    {
        DsReports reports;
        EXPECT_EQ(TdsvGetValue(v, &d, 0, 0), 0);
        EXPECT_EQ(TdsvSetTypedValue(v, 8, &d, 0, 0), 0);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 unknown type of datasource var! [TdsvGetValue]",
                                            "2/4 unknown type of datasource var! [TdsvSetTypedValue]"}));
    }
    TdsvDestroy(v);
}

// ---- Text ----

TEST_F(DsapiTest, DelimitedTextGrowsToHoldALongText)
{
    DSVAR *v = typed(9);
    ASSERT_EQ(MGvdtexttype(v), 100);
    // A text of one row and one column already has 8 bytes, so short texts are stored without any
    // growth.
    ASSERT_EQ(v->bufferBytes, 8);
    const char *text = "0123456789";
    // The value is the address of the pointer. Ten characters do not fit the 8 bytes, so the store
    // enlarges the variable: the columns become the text length and the rows stay at 1.
    EXPECT_EQ(TdsvSetTypedValue(v, 9, &text, 0, 0), 1);
    int32_t rows = 0, columns = 0;
    TdsvGetSize(v, &rows, &columns);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 1);
    ASSERT_GE(v->bufferBytes, 10);
    // If bufferBytes is exactly 10, the terminator read here is the extra zero byte kept behind
    // the counted bytes.
    EXPECT_STREQ(static_cast<const char *>(v->buffer), "0123456789");
    TdsvDestroy(v);
}

TEST_F(DsapiTest, ShortDelimitedTextLeavesTheDimensions)
{
    DSVAR *v = typed(9);
    const char *text = "hello";
    EXPECT_EQ(TdsvSetTypedValue(v, 9, &text, 0, 0), 1);
    // Five characters and their terminator fit the 8 bytes, so nothing grows. The dimensions of a
    // delimited text therefore do not tell its length: here five characters stand in a variable of
    // one column.
    EXPECT_EQ(v->columns, 1);
    EXPECT_EQ(v->rows, 1);
    EXPECT_EQ(v->bufferBytes, 8);
    EXPECT_STREQ(static_cast<const char *>(v->buffer), "hello");
    TdsvDestroy(v);
}

TEST_F(DsapiTest, FixedTextIsCutToTheBuffer)
{
    // Delimiter 0 makes the text fixed, with 3 * 2 = 6 elements in a buffer of 8 bytes. Such a
    // buffer does not grow, so a long text has to be cut.
    DSVAR *v = typed(9, 3, 2, 0);
    ASSERT_EQ(MGvdtexttype(v), 102);
    ASSERT_EQ(v->columns, 2);
    ASSERT_EQ(v->rows, 3);
    ASSERT_EQ(v->bufferBytes, 8);
    char *b = static_cast<char *>(v->buffer);
    b[0] = 'Z';
    const char *text = "abcdefghij";
    // Row 0 and column 1 is byte 1. One byte is kept for the terminator, which leaves 8 - 1 - 1 =
    // 6 characters, "abcdef". The text runs on across the row boundaries, for the limit is the
    // buffer and not the row.
    EXPECT_EQ(TdsvSetTypedValue(v, 9, &text, 0, 1), 1);
    // The byte in front of the addressed element must survive the store.
    EXPECT_EQ(b[0], 'Z');
    EXPECT_EQ(std::string(b + 1), "abcdef");
    EXPECT_EQ(b[8], 0);  // the extra zero byte is untouched
    EXPECT_EQ(v->bufferBytes, 8);
    // The last element (index 5) keeps what the 8 bytes leave: 2 characters.
    EXPECT_EQ(TdsvSetTypedValue(v, 9, &text, 2, 1), 1);
    // The same sum for index 5 gives 8 - 5 - 1 = 2 characters, with the terminator in byte 7.
    EXPECT_EQ(std::string(b + 5), "ab");
    EXPECT_EQ(b[8], 0);
    TdsvDestroy(v);
}

TEST_F(DsapiTest, DelimitedTextBehindTheStartGrowsToIndexPlusLength)
{
    DSVAR *v = typed(9, 1, 3);
    const char *text = "abcdefghij";
    EXPECT_EQ(TdsvSetTypedValue(v, 9, &text, 0, 2), 1);
    // The text starts at index 2 and has 10 characters, so 2 + 10 = 12 columns are needed in place
    // of 3. The offset has to be counted, or the end of the text would fall outside the buffer.
    EXPECT_EQ(v->columns, 12);
    EXPECT_EQ(v->rows, 1);
    EXPECT_EQ(std::string(static_cast<const char *>(v->buffer) + 2), "abcdefghij");
    TdsvDestroy(v);
}

// Dimensions that promise more than the buffer holds (as a careless caller
// can leave them) never lead a store or load outside it.
TEST_F(DsapiTest, ElementsBeyondTheBufferAreRefused)
{
    DSVAR *text = typed(9, 3, 2, 0);
    DSVAR *number = typed(8);
    // The fields are changed directly, without a new buffer. The indexes used below then pass the
    // check against the dimensions, so the refusal has to come from a second check against the
    // buffer: row 5 of 2 columns is index 10, past the 8 bytes.
    text->rows = 10;
    number->columns = 5;
    const char *t = "abc";
    double d = 1;
    DsReports reports;
    EXPECT_EQ(TdsvSetTypedValue(text, 9, &t, 5, 0), 0);
    EXPECT_EQ(TdsvGetValue(number, &d, 0, 3), 0);
    EXPECT_EQ(TdsvSetTypedValue(number, 8, &d, 0, 3), 0);
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{"2/4 Datasource var buffer index out of range [TdsvSetTypedValue]",
                                        "2/4 Datasource var buffer index out of range [TdsvGetValue]",
                                        "2/4 Datasource var buffer index out of range [TdsvSetTypedValue]"}));
    // The true dimensions go back in before the records are destroyed, so that they agree with
    // their buffers again.
    text->rows = 3;
    number->columns = 1;
    TdsvDestroy(text);
    TdsvDestroy(number);
}

TEST_F(DsapiTest, TextPointerLooksIntoTheBuffer)
{
    DSVAR *v = typed(9, 1, 1);
    const char *text = "one";
    TdsvSetTypedValue(v, 9, &text, 0, 0);
    char *seen = nullptr;
    EXPECT_EQ(TdsvGetTypedValue(v, 9, &seen, 0, 0), 1);
    // A text load gives no copy but the address inside the variable's buffer, which the caller
    // must not free.
    EXPECT_EQ(seen, v->buffer);
    EXPECT_STREQ(seen, "one");
    text = "two";
    TdsvSetTypedValue(v, 9, &text, 0, 0);
    // The second text fits the 8 bytes, so the buffer stays in place and the old pointer shows the
    // new text. Do not count on this after a store that enlarges the buffer, as that may move it.
    EXPECT_STREQ(seen, "two");
    TdsvDestroy(v);
}

// ---- Variable attributes ----

TEST_F(DsapiTest, EditAttributesAppliesOnlyWhatIsGiven)
{
    DSVAR *v = TdsvCreate();
    // The -1 for columns and delimiter leaves the values of a new variable, 1 column and a space,
    // as the reads below confirm.
    EXPECT_EQ(TdsvEditAttributes(v, "speed", 5, 4, -1, -1), 1);
    char *name = nullptr;
    int32_t type = 0, rows = 0, columns = 0, delimiter = 0;
    EXPECT_EQ(TdsvGetAttributes(v, &name, &type, &rows, &columns, &delimiter), 1);
    EXPECT_STREQ(name, "speed");
    EXPECT_EQ(type, 5);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(delimiter, ' ');
    // The size is returned in bytes, element count times 4 for type 5. Both outputs may be null
    // when just this number is wanted.
    EXPECT_EQ(TdsvGetSize(v, nullptr, nullptr), v->bufferCount * 4);
    TdsvSetInitialValue(v, 0.1);
    // The field is a float, so the double 0.1 is rounded on the way in and would not equal 0.1
    // afterwards.
    EXPECT_EQ(v->initval, 0.1f);
    TdsvDestroy(v);
}

TEST_F(DsapiTest, GlobalFlagTakesOnlyOneOrTwo)
{
    DSVAR *v = TdsvCreate();
    EXPECT_EQ(TdsvGetGlobalFlag(v), 1);
    EXPECT_EQ(TdsvSetGlobalFlag(v, 0), 0);
    // A refused value must leave the earlier flag as it was.
    EXPECT_EQ(TdsvGetGlobalFlag(v), 1);
    EXPECT_EQ(TdsvSetGlobalFlag(v, 2), 1);
    EXPECT_EQ(TdsvGetGlobalFlag(v), 2);
    TdsvDestroy(v);
}

// ---- List surgery ----

TEST_F(DsapiTest, AddDataSourceLinksAtTheGivenPlace)
{
    DATASOURCELIST *l = list();
    DATASOURCE *a = listed("a"), *b = listed("b"), *c = listed("c"), *d = listed("d");
    DATASOURCE *stray = source("stray");
    EXPECT_EQ(TdlAddDataSource(l, a, stray), 0);  // next in an empty list
    EXPECT_EQ(TdlAddDataSource(l, c, nullptr), 1);
    // The second source names the place: the new one goes in front of it, and null means the end
    // of the list.
    EXPECT_EQ(TdlAddDataSource(l, a, c), 1);       // before the first
    EXPECT_EQ(TdlAddDataSource(l, b, c), 1);       // in between
    EXPECT_EQ(TdlAddDataSource(l, d, nullptr), 1); // at the end
    EXPECT_EQ(names(l), "a b c d");
    // A source cannot be its own neighbour, as it does not stand in the list yet.
    EXPECT_EQ(TdlAddDataSource(l, stray, stray), 0);
    EXPECT_EQ(TdsGetDataSourceList(b), l);
    EXPECT_EQ(TdsGetNextDataSource(d), nullptr);
    // Already linked: linking again would join the chain to itself.
    EXPECT_EQ(TdlAddDataSource(l, b, nullptr), 0);
    EXPECT_EQ(TdlAddDataSource(l, d, a), 0);
    DATASOURCELIST *m = list();
    DATASOURCE *other = listed("other");
    TdlAddDataSource(m, other, nullptr);
    EXPECT_EQ(TdlAddDataSource(l, other, nullptr), 0);  // stands in m
    EXPECT_EQ(names(l), "a b c d");
    EXPECT_EQ(TdlGetNamedDataSource(l, "c"), c);
    EXPECT_EQ(TdlGetNamedDataSource(l, "x"), nullptr);
}

TEST_F(DsapiTest, DeleteDataSourceUnlinksOnly)
{
    DATASOURCELIST *l = list();
    DATASOURCE *a = listed("a"), *b = listed("b"), *c = listed("c");
    for (DATASOURCE *s : {a, b, c})
        TdlAddDataSource(l, s, nullptr);
    EXPECT_EQ(TdlDeleteDataSource(l, b), 1);
    EXPECT_EQ(names(l), "a c");
    EXPECT_EQ(b->next, nullptr);
    // Both links are cleared, so the source is free again and a second delete finds nothing to
    // remove.
    EXPECT_EQ(b->list, nullptr);
    EXPECT_EQ(TdlDeleteDataSource(l, b), 0);
    // The source no longer goes with the list, so the fixture must release it now.
    sources_.push_back(b);
}

TEST_F(DsapiTest, MoveDataSourceWithinAndAcrossLists)
{
    DATASOURCELIST *l = list(), *m = list();
    DATASOURCE *a = listed("a"), *b = listed("b"), *c = listed("c"), *x = listed("x");
    for (DATASOURCE *s : {a, b, c})
        TdlAddDataSource(l, s, nullptr);
    TdlAddDataSource(m, x, nullptr);
    EXPECT_EQ(TdsMoveDataSource(a, nullptr), 1);
    EXPECT_EQ(names(l), "b c a");
    EXPECT_EQ(TdsMoveDataSource(a, b), 1);
    EXPECT_EQ(names(l), "a b c");
    // A move to the place already held succeeds and changes nothing. Unlinking and relinking must
    // cope with the neighbour being the very next source.
    EXPECT_EQ(TdsMoveDataSource(a, b), 1);  // already in front of b
    EXPECT_EQ(names(l), "a b c");
    // The neighbour decides the target list: x stands in m, so c leaves l and its list field
    // follows.
    EXPECT_EQ(TdsMoveDataSource(c, x), 1);
    EXPECT_EQ(names(l), "a b");
    EXPECT_EQ(names(m), "c x");
    EXPECT_EQ(c->list, m);

    DATASOURCE *free1 = source("free1"), *free2 = source("free2");
    DsReports reports;
    // Without a neighbour the source stays in its own list, so both the neighbour given and the
    // source moved need a list. A refusal must leave the chain untouched, which the last check
    // confirms.
    EXPECT_EQ(TdsMoveDataSource(a, free1), 0);
    EXPECT_EQ(TdsMoveDataSource(free2, nullptr), 0);
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "2/4 Cannot insert. DATASOURCELIST for dstoinsertbefore is NULL [TdsMoveDataSource]",
                  "2/4 Cannot insert. DATASOURCELIST for dstomove is NULL [TdsMoveDataSource]"}));
    EXPECT_EQ(names(l), "a b");
}

// Notes each visited name and answers 7 at "b", a value that can reach the test only if the walk
// passes the callback's answer on.
int32_t stop_at_b(DATASOURCE *s, void *data)
{
    static_cast<std::string *>(data)->append(s->name);
    return std::strcmp(s->name, "b") == 0 ? 7 : 0;
}

TEST_F(DsapiTest, ForEachStopsAtTheFirstNonZeroAnswer)
{
    DATASOURCELIST *l = list();
    for (const char *n : {"a", "b", "c"})
        TdlAddDataSource(l, listed(n), nullptr);
    std::string seen;
    EXPECT_EQ(TdlForEachDataSource(l, stop_at_b, &seen), 7);
    EXPECT_EQ(seen, "ab");
    var(l->first, "v1");
    // The source between these two has no variables, so the walk must step over an empty chain and
    // still reach the last one.
    var(l->first->next->next, "v2");
    int count = 0;
    // The comma expression adds one to the counter and then yields 0, which lets the walk go on.
    EXPECT_EQ(TdlForEachVar(
                  l, [](DATASOURCE *, DSVAR *, void *d) -> int32_t { return ++*static_cast<int *>(d), 0; }, &count),
              0);
    EXPECT_EQ(count, 2);
}

TEST_F(DsapiTest, CloneOfAListHoldsClonesInOrder)
{
    DATASOURCELIST *l = list();
    for (const char *n : {"a", "b"})
        TdlAddDataSource(l, listed(n), nullptr);
    var(l->first, "v");
    DATASOURCELIST *copy = TdlClone(l);
    // The copy has a reference count of 1 of its own and is released separately from the original.
    lists_.push_back(copy);
    EXPECT_EQ(names(copy), "a b");
    EXPECT_NE(copy->first, l->first);
    // The cloned sources must point to the new list, as a link back to l would mix the two up. The
    // copy belongs to no view.
    EXPECT_EQ(copy->first->list, copy);
    EXPECT_EQ(copy->refcount, 1);
    EXPECT_EQ(copy->view, nullptr);
    EXPECT_EQ(names(copy->first), "v");
}

// ---- Variable surgery ----

TEST_F(DsapiTest, VariableIndexesAndLookups)
{
    DATASOURCE *s = source("s"), *t = source("t");
    DSVAR *a = var(s, "a"), *b = var(s, "b");
    DSVAR *other = var(t, "o");
    EXPECT_EQ(TdsGetNumDsVars(s), 2);
    // Indexes count from 1. A variable of another source gives -1, whereas a null variable gives
    // 0, so callers must tell 0 and -1 apart.
    EXPECT_EQ(TdsGetDsVarIndex(s, b), 2);
    EXPECT_EQ(TdsGetDsVarIndex(s, other), -1);
    EXPECT_EQ(TdsGetDsVarAtIndex(s, 0), nullptr);
    EXPECT_EQ(TdsGetDsVarAtIndex(s, 1), a);
    EXPECT_EQ(TdsGetDsVarAtIndex(s, 3), nullptr);
    EXPECT_EQ(TdsGetNamedDsVar(s, "b"), b);
    EXPECT_EQ(TdsGetNamedDsVar(s, "o"), nullptr);
}

TEST_F(DsapiTest, AddDsVarLinksAtTheGivenPlace)
{
    DATASOURCE *s = source("s"), *t = source("t");
    DSVAR *b = var(s, "b");
    DSVAR *a = TdsvCreate(), *c = TdsvCreate(), *d = TdsvCreate(), *stray = TdsvCreate();
    MPvdsname(a, "a");
    MPvdsname(c, "c");
    MPvdsname(d, "d");
    MPvdsname(stray, "stray");
    DSVAR *elsewhere = var(t, "e");
    // The variable passed last is the one that will follow the new one; null appends.
    EXPECT_EQ(TdsAddDsVar(s, a, b), 1);
    EXPECT_EQ(TdsAddDsVar(s, d, nullptr), 1);
    EXPECT_EQ(TdsAddDsVar(s, c, d), 1);
    EXPECT_EQ(names(s), "a b c d");
    EXPECT_EQ(c->dsrc, s);
    // The neighbour stands in another source, so the link is refused and stray stays free, which
    // is why the test destroys it itself.
    EXPECT_EQ(TdsAddDsVar(s, stray, elsewhere), 0);
    EXPECT_EQ(TdsAddDsVar(s, elsewhere, nullptr), 0);  // still in t
    EXPECT_EQ(TdsAddDsVar(s, b, nullptr), 0);          // already in s
    EXPECT_EQ(names(s), "a b c d");
    EXPECT_EQ(names(t), "e");
    TdsvDestroy(stray);
}

TEST_F(DsapiTest, MoveDsVarWithinASource)
{
    DATASOURCE *s = source("s"), *t = source("t");
    DSVAR *a = var(s, "a"), *b = var(s, "b"), *c = var(s, "c");
    DSVAR *o = var(t, "o");
    // Null means the end, and a variable that is already there counts as moved.
    EXPECT_EQ(TdsMoveDsVar(s, c, nullptr), 1);  // already last
    EXPECT_EQ(names(s), "a b c");
    EXPECT_EQ(TdsMoveDsVar(s, a, c), 1);
    EXPECT_EQ(names(s), "b a c");
    // The last variable goes to the front: the head of the chain and its end both change in one
    // move.
    EXPECT_EQ(TdsMoveDsVar(s, c, b), 1);
    EXPECT_EQ(names(s), "c b a");
    EXPECT_EQ(TdsMoveDsVar(s, c, nullptr), 1);
    EXPECT_EQ(names(s), "b a c");
    EXPECT_EQ(TdsMoveDsVar(s, a, b), 1);
    EXPECT_EQ(names(s), "a b c");
    // Moving a variable in front of itself succeeds without a change. The neighbour must be
    // handled before unlinking, or the place to insert at would be gone.
    EXPECT_EQ(TdsMoveDsVar(s, b, b), 1);
    EXPECT_EQ(TdsMoveDsVar(s, a, o), 0);
    EXPECT_EQ(TdsMoveDsVar(s, o, nullptr), 0);
    EXPECT_EQ(names(s), "a b c");
}

TEST_F(DsapiTest, DetachAndReattachAChain)
{
    DATASOURCE *s = source("s"), *t = source("t");
    DSVAR *a = var(s, "a"), *b = var(s, "b"), *c = var(s, "c"), *d = var(s, "d");
    (void)a;
    // A detach takes all or nothing: a count of zero, a negative count, or one that runs past the
    // end gives null and leaves the chain whole. From c just c and d remain, so 3 is too many.
    EXPECT_EQ(TdsDeleteListofDsVars(s, b, 0), nullptr);
    EXPECT_EQ(TdsDeleteListofDsVars(s, b, -3), nullptr);
    EXPECT_EQ(TdsDeleteListofDsVars(s, c, 3), nullptr);  // only 2 follow
    EXPECT_EQ(names(s), "a b c d");
    EXPECT_EQ(TdsDeleteListofDsVars(s, b, 2), b);
    EXPECT_EQ(names(s), "a d");
    // The detached variables stay linked to each other, the link from c to d is cut, and the
    // source field is cleared in both.
    EXPECT_EQ(chain(b), "b c");
    EXPECT_EQ(b->dsrc, nullptr);
    EXPECT_EQ(c->dsrc, nullptr);
    EXPECT_EQ(TdsvGetListLength(b), 2);

    EXPECT_EQ(TdsAddListofDsVars(t, b, nullptr), 1);
    EXPECT_EQ(names(t), "b c");
    EXPECT_EQ(c->dsrc, t);
    // The chain already belongs to t and has to be detached there first. Linking it twice would
    // leave two sources sharing the same variables.
    EXPECT_EQ(TdsAddListofDsVars(s, b, nullptr), 0);  // stands in t
    EXPECT_EQ(TdsDeleteListofDsVars(t, b, 2), b);
    EXPECT_EQ(TdsAddListofDsVars(s, b, d), 1);
    EXPECT_EQ(names(s), "a b c d");
    EXPECT_EQ(TdsDeleteDsVar(s, c), 1);
    EXPECT_EQ(names(s), "a b d");
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->dsrc, nullptr);
    EXPECT_EQ(TdsDeleteDsVar(s, c), 0);
    // After the delete no source holds c, so the test must destroy it.
    TdsvDestroy(c);
}

TEST_F(DsapiTest, SwitchDsVarAppendsWithoutChecks)
{
    DATASOURCE *s = source("s"), *t = source("t");
    DSVAR *a = var(s, "a");
    var(s, "b");
    var(t, "x");
    // The arguments are the old source, the new source and the variable, which goes to the end of
    // the new chain.
    TdsSwitchDsVar(s, t, a);
    EXPECT_EQ(names(s), "b");
    EXPECT_EQ(names(t), "x a");
    EXPECT_EQ(a->dsrc, t);
    // Old and new source may be the same; a is last already, so the order stays.
    TdsSwitchDsVar(t, t, a);
    EXPECT_EQ(names(t), "x a");
}

TEST_F(DsapiTest, CloneSublistClonesInOrder)
{
    DATASOURCE *s = source("s");
    DSVAR *a = var(s, "a");
    var(s, "b");
    var(s, "c");
    // As with the detach, a count beyond the end or of zero gives null and no partial copy.
    EXPECT_EQ(TdsvCloneSublist(a, 4), nullptr);
    EXPECT_EQ(TdsvCloneSublist(a, 0), nullptr);
    DSVAR *copy = TdsvCloneSublist(a, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(chain(copy), "a b");
    // The copies are linked to each other, the chain ends after the second, and they belong to no
    // source. The caller therefore destroys them, and the originals stay in place.
    EXPECT_EQ(copy->dsrc, nullptr);
    EXPECT_EQ(copy->next->dsrc, nullptr);
    EXPECT_EQ(TdsvDestroyList(copy), 1);
    EXPECT_EQ(names(s), "a b c");
}

TEST_F(DsapiTest, DestroyListRefusesWhileAVariableFeedsAGraph)
{
    DATASOURCE *s = source("s");
    var(s, "a");
    DSVAR *b = var(s, "b"), *c = var(s, "c");
    // The descriptor is bound to c, the second variable of the chain to be destroyed. The refusal
    // must come before anything is freed, since otherwise b would be gone while c stayed.
    VDP *vd = MCvd(c);
    ASSERT_NE(vd, nullptr);
    EXPECT_EQ(TdsvDestroyList(b), 0);
    EXPECT_EQ(names(s), "a b c");
    EXPECT_EQ(TdsvValid(b), 1);
    // Releasing the descriptor lifts the refusal. The destroy then also unlinks b and c from their
    // source, so neither pointer may be used after it.
    MRvd(vd);
    EXPECT_EQ(TdsvDestroyList(b), 1);
    EXPECT_EQ(names(s), "a");
}

// ---- Reading ----

TEST_F(DsapiTest, ReadDataCountsSourcesThatStopped)
{
    DATASOURCELIST *l = list();
    DATASOURCE *open1 = MCdsrcTyped(nullptr, M_DS_CONSTANT);
    DATASOURCE *open2 = MCdsrcTyped(nullptr, M_DS_CONSTANT);
    DATASOURCE *closed = MCdsrcTyped(nullptr, M_DS_CONSTANT);
    // The source that is not open stands in the middle, so the read must carry on past it to reach
    // open2.
    for (DATASOURCE *s : {open1, closed, open2})
        TdlAddDataSource(l, s, nullptr);
    EXPECT_EQ(TdsOpenData(open1) != 0, true);
    EXPECT_EQ(TdsOpenData(open2) != 0, true);
    EXPECT_EQ(TdsReadData(closed), 0);
    // The list answer runs the other way from the single one: it counts sources that gave no data,
    // so 0 means that all could be read, while TdsReadData gives 1 for success.
    EXPECT_EQ(TdlReadData(l), 1);
    EXPECT_EQ(TdsReadData(open1), 1);
    DSVAR *v = var(open1, "v");
    // Reading a variable depends on the state of its source, so the same call gives 0 once the
    // list is closed.
    EXPECT_EQ(TdsvReadData(v), 1);
    EXPECT_EQ(TdlCloseData(l), 1);
    EXPECT_EQ(open1->state, M_DS_CLOSED);
    EXPECT_EQ(TdlReadData(l), 3);
    EXPECT_EQ(TdsvReadData(v), 0);
    // Opening the list opens all three, including the one that had not been open before, so the
    // next read counts none.
    EXPECT_EQ(TdlOpenData(l), 1);
    EXPECT_EQ(TdlReadData(l), 0);
    TdlCloseData(l);
}

// ---- Function sources made from a text ----

int32_t g_create_answer = 1;
int dsapi_read(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return 1; }
// The answer comes from a global, which lets a test make the creation fail without registering
// another set.
int dsapi_create(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return g_create_answer; }
FcnDesc g_readA{V_FDS_READ, (void *)&dsapi_read, "ReadA", 0, 1, 0,
                {{"program", M_PARAM_TEXT, 0, 0, 0.0, "", 0}}};
// ReadA and ReadB differ in name alone, so the rebind test can tell them apart by the name
// reported back.
FcnDesc g_readB{V_FDS_READ, (void *)&dsapi_read, "ReadB", 0, 1, 0,
                {{"program", M_PARAM_TEXT, 0, 0, 0.0, "", 0}}};
FcnDesc g_create{V_FDS_DS_CREATE, (void *)&dsapi_create, "Create", 0, 1, 0, {}};
// The null entry ends the set, so new descriptors must go in front of it.
FcnDesc *g_set[] = {&g_readA, &g_readB, &g_create, nullptr};
FDS_DESC dsapi_set(intptr_t) { return g_set; }

// Registers the set before a test and removes it before the base class releases the sources that
// were made from it.
class DsapiFdsTest : public DsapiTest {
protected:
    void SetUp() override
    {
        DsapiTest::SetUp();
        // One test sets this to 0, so it is put back here for whichever test runs next.
        g_create_answer = 1;
        ASSERT_EQ(VIregFcnDesc("DsapiTestSet", dsapi_set), 1);
    }
    void TearDown() override
    {
        VIunregFcnDesc("DsapiTestSet");
        DsapiTest::TearDown();
    }
};

TEST_F(DsapiFdsTest, CustomSourceGetsTheTextAsItsReadArgument)
{
    DATASOURCE *s = TdsCustom2FdsCreate("DsapiTestSet", "x = 1");
    ASSERT_NE(s, nullptr);
    sources_.push_back(s);
    EXPECT_EQ(s->type, M_DS_FUNCTION);
    EXPECT_EQ(s->list, nullptr);
    EXPECT_STREQ(TdsGetFdsName(s), "DsapiTestSet");
    int32_t vtype = 0;
    char *text = nullptr;
    // The given text has become argument 1 of the read function; arguments are counted from 1. The
    // type is part of the answer, so a null type pointer is refused below.
    EXPECT_EQ(TdsGetFcnArg(s, V_FDS_READ, 1, &vtype, &text), 1);
    EXPECT_EQ(vtype, V_T_TYPE);
    EXPECT_STREQ(text, "x = 1");
    EXPECT_EQ(TdsGetFcnArg(s, V_FDS_READ, 1, nullptr, &text), 0);
    int32_t described = -1, extra = -1;
    EXPECT_EQ(TdsGetFcnArgCnt(s, V_FDS_READ, &described, &extra), 1);
    // The program text is an argument that the descriptor describes, and nothing was added beyond
    // it.
    EXPECT_EQ(described, 1);
    EXPECT_EQ(extra, 0);
}

TEST_F(DsapiFdsTest, FailingCreateGivesNoSourceAndNoMessage)
{
    g_create_answer = 0;
    DsReports reports;
    // A create function that answers 0 cancels the whole source; the caller gets null and has
    // nothing to release.
    EXPECT_EQ(TdsCustom2FdsCreate("DsapiTestSet", "x"), nullptr);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(DsapiFdsTest, UnknownSetIsReportedAndTheDefaultsStay)
{
    DsReports reports;
    DATASOURCE *s = TdsCustom2FdsCreate("NoSuchSet", "x");
    // An unknown set name is an error report but not a failure: a source is still made. It has no
    // set name, yet a read call is bound, so callers must not take a non-null result as proof that
    // the set was found.
    ASSERT_NE(s, nullptr);
    sources_.push_back(s);
    EXPECT_TRUE(reports.saw("2/4 Function set descriptor, 'NoSuchSet', not found. [MPdsrcfdsname]"));
    EXPECT_EQ(TdsGetFdsName(s), nullptr);
    EXPECT_NE(MGdsrcfcncall(s, V_FDS_READ), nullptr);
}

TEST_F(DsapiFdsTest, RebindByName)
{
    DATASOURCE *s = TdsCustom2FdsCreate("DsapiTestSet", "x");
    ASSERT_NE(s, nullptr);
    sources_.push_back(s);
    EXPECT_STREQ(TdsGetFcnName(s, V_FDS_READ), "ReadA");
    // An answer of 0 means that nothing was changed, which covers both a real refusal and a name
    // that is bound already.
    EXPECT_EQ(TdsSetFcnByName(s, V_FDS_READ, "ReadA"), 0);  // the current name
    EXPECT_EQ(TdsSetFcnByName(s, V_FDS_READ, "Nothing"), 0);
    EXPECT_EQ(TdsSetFcnByName(s, V_FDS_READ, nullptr), 0);
    EXPECT_EQ(TdsSetFcnByName(s, 13, "ReadB"), 0);
    // The set has no function for this call, so a valid name of another kind does not help.
    EXPECT_EQ(TdsSetFcnByName(s, V_FDS_INIT, "ReadB"), 0);  // no such call
    EXPECT_EQ(TdsSetFcnByName(s, V_FDS_READ, "ReadB"), 1);
    EXPECT_STREQ(TdsGetFcnName(s, V_FDS_READ), "ReadB");
    DSVAR *v = TdsCreateDsVar(s);
    EXPECT_EQ(TdsvSetFcnByName(v, V_FDS_SELECT, "ReadB"), 0);  // the set has no select
    EXPECT_EQ(TdsvGetFcnName(v, V_FDS_SELECT), nullptr);
}

TEST_F(DsapiFdsTest, ArgumentsThroughTheSource)
{
    DATASOURCE *s = TdsCustom2FdsCreate("DsapiTestSet", "x");
    ASSERT_NE(s, nullptr);
    sources_.push_back(s);
    double number = 2.5;
    // The descriptor describes one argument, so number 2 is the next free one and is added as an
    // extra.
    EXPECT_EQ(TdsSetFcnArg(s, V_FDS_READ, 2, 8, &number), 1);  // appends an extra argument
    EXPECT_EQ(TdsSetFcnArg(s, V_FDS_READ, 2, 8, nullptr), 0);
    int32_t vtype = 0;
    double back = 0;
    EXPECT_EQ(TdsGetFcnArg(s, V_FDS_READ, 2, &vtype, &back), 1);
    EXPECT_EQ(vtype, 8);
    EXPECT_EQ(back, 2.5);
    EXPECT_EQ(TdsClrFcnArg(s, V_FDS_READ, 2), 1);
    // Extras can be removed, but a described argument stays, since the function expects it.
    EXPECT_EQ(TdsClrFcnArg(s, V_FDS_READ, 1), 0);  // described
    EXPECT_EQ(TdsClrFcnArg(source("file"), V_FDS_READ, 1), 0);
}

// ---- Private data ----

TEST_F(DsapiTest, PrivateDataByRecordKind)
{
    DATASOURCE *file = source("file");
    DATASOURCE *fcn = MCdsrcTyped(nullptr, M_DS_FUNCTION);
    sources_.push_back(fcn);
    DSVAR *fileVar = var(file, "fv");
    DSVAR *fcnVar = var(fcn, "gv");
    DSVAR *freeVar = TdsvCreate();
    int a = 0, b = 0, c = 0;
    DsReports reports;
    // This pair takes function sources and their variables. A file source, its variable and a free
    // variable are refused with 0 and without a report.
    EXPECT_EQ(TfcnSetParams(file, &a, nullptr), 0);
    EXPECT_EQ(TfcnSetParams(fileVar, &a, nullptr), 0);
    EXPECT_EQ(TfcnSetParams(freeVar, &a, nullptr), 0);
    EXPECT_EQ(TfcnSetParams(fcn, &a, nullptr), 1);
    EXPECT_EQ(TfcnSetParams(fcnVar, &b, nullptr), 1);
    EXPECT_EQ(TfcnGetParams(fcn), &a);
    EXPECT_EQ(TfcnGetParams(fcnVar), &b);
    // The other pair accepts a free variable. The data it keeps stays hidden from TfcnGetParams,
    // which answers null for the same record.
    EXPECT_EQ(TfdsSetParams(freeVar, &c, nullptr), 1);
    EXPECT_EQ(TfdsGetParams(freeVar), &c);
    EXPECT_EQ(TfcnGetParams(freeVar), nullptr);
    // A zero-filled list is none of the accepted kinds. Unlike the record checks at the top, these
    // calls refuse it silently.
    DATASOURCELIST l{};
    EXPECT_EQ(TfcnSetParams(&l, &a, nullptr), 0);
    EXPECT_EQ(TfdsGetParams(&l), nullptr);
    EXPECT_TRUE(reports.texts.empty());
    TdsvDestroy(freeVar);
}

// ---- Descriptors ----

TEST_F(DsapiTest, AttachDetachAndRebindDescriptors)
{
    DATASOURCE *s = source("s");
    DSVAR *a = var(s, "a"), *b = var(s, "b");
    VDP *vd = VPvdcreate(nullptr, 7);
    EXPECT_EQ(TvdGetDataSourceVariable(vd), nullptr);
    EXPECT_EQ(TdsvAttachVdp(a, vd), 1);
    EXPECT_EQ(TvdGetDataSourceVariable(vd), a);
    int count = 0;
    EXPECT_EQ(TdsvForEachVdp(a, [](VDP *, void *d) -> int32_t { return ++*static_cast<int *>(d), 0; }, &count), 0);
    EXPECT_EQ(count, 1);
    // Rebinding returns the variable bound before and takes the descriptor out of its reference
    // list, so a is left without references.
    EXPECT_EQ(TvdPutDataSourceVariable(vd, b), a);
    EXPECT_EQ(a->refs, nullptr);
    EXPECT_EQ(TvdGetDataSourceVariable(vd), b);
    // The answer is 1 although nothing was detached, so callers cannot use it to learn whether the
    // descriptor was bound to this variable.
    EXPECT_EQ(TdsvDetachVdp(a, vd), 1);  // bound elsewhere: stays
    EXPECT_EQ(TvdGetDataSourceVariable(vd), b);
    EXPECT_EQ(TdsvDetachVdp(b, vd), 1);
    // After a detach the access mode is 1; after a private buffer is put in below it is 0.
    EXPECT_EQ(VGvd_accmode(vd), 1);
    EXPECT_EQ(b->refs, nullptr);

    TdsvAttachVdp(b, vd);
    void *buffer = b->buffer;
    double mine = 0;
    // Putting in a buffer returns the address used before, here that of the variable, and ends the
    // binding to b. The memory stays the caller's own.
    EXPECT_EQ(TvdPutBuffer(vd, &mine), buffer);
    EXPECT_EQ(VGvd_accmode(vd), 0);
    EXPECT_EQ(VGvdbase(vd), &mine);
    EXPECT_EQ(b->refs, nullptr);
    // Null takes the local buffer out again and hands it back before the descriptor is deleted.
    EXPECT_EQ(TvdPutBuffer(vd, nullptr), &mine);
    VPvddelete(vd);
}

// ---- Loads and saves through the view-file seams ----

void *g_loaded = nullptr;
std::vector<std::string> g_saves;
void *stub_restore(const char *) { return g_loaded; }
// Writes nothing but notes what it was given: the check code of the record, the names of the
// sources if it is a list, the file and the access letter. The answer 5 shows whether the save
// functions pass the hook's result on.
int32_t stub_save(void *record, const char *file, int32_t access)
{
    std::string kind = std::to_string(MGcheckf(record));
    if (MGcheckf(record) == M_CHK_DSL)
        for (DATASOURCE *s = static_cast<DATASOURCELIST *>(record)->first; s; s = s->next)
            kind += std::string(" ") + s->name;
    g_saves.push_back(kind + " " + file + " " + (char)access);
    return 5;
}

TEST_F(DsapiTest, WithoutSeamsLoadsAndSavesGiveZero)
{
    DsReports reports;
    EXPECT_EQ(TdlLoad("x.dsl"), nullptr);
    EXPECT_EQ(TdsLoad("x.ds"), nullptr);
    EXPECT_EQ(TdsvLoadList("x.dsv"), nullptr);
    EXPECT_EQ(TdlSave(list(), "x.dsl", 'W'), 0);
    EXPECT_EQ(TdsSave(source("s"), "x.ds", 'w'), 0);
    DSVAR *v = TdsvCreate();
    EXPECT_EQ(TdsvSaveList(v, "x.dsv", 0), 0);
    TdsvDestroy(v);
    // The six calls report once each and in call order, so the first and the last entry stand for
    // the list load and the variable save.
    ASSERT_EQ(reports.texts.size(), 6u);
    EXPECT_EQ(reports.texts[0], "2/5 no view-file reader/writer [TdlLoad]");
    EXPECT_EQ(reports.texts[5], "2/5 no view-file reader/writer [TdsvSaveList]");
}

TEST_F(DsapiTest, LoadsCheckTheKindOfTheTopRecord)
{
    DM_hooks.restore = stub_restore;
    {
        // A source is handed over where a list is expected. The hook's result has no type, so the
        // loader has to go by the check code of the record.
        g_loaded = TdsCreate();
        DsReports reports;
        EXPECT_EQ(TdlLoad("x"), nullptr);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 Input file does not contain a valid DATASOURCELIST [TdlLoad]"}));
    }
    {
        g_loaded = TdlCreate();
        DsReports reports;
        EXPECT_EQ(TdsLoad("x"), nullptr);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 Input file does not contain a valid DATASOURCE. [TdsLoad]"}));
    }
    {
        g_loaded = TdsCreate();
        DsReports reports;
        EXPECT_EQ(TdsvLoadList("x"), nullptr);
        EXPECT_EQ(reports.texts,
                  (std::vector<std::string>{"2/4 Input file does not contain a valid DSVAR. [TdsvLoadList]"}));
    }
    g_loaded = nullptr;
    // When the reader delivers nothing, the answer is null as well.
    EXPECT_EQ(TdsLoad("x"), nullptr);
    DATASOURCE *s = TdsCreate();
    g_loaded = s;
    // A record of the right kind is passed on as it is, not copied, so from here the test owns it
    // and has to release it.
    EXPECT_EQ(TdsLoad("x"), s);
    sources_.push_back(s);
    DATASOURCELIST *l = TdlCreate();
    g_loaded = l;
    EXPECT_EQ(TdlLoad("x"), l);
    lists_.push_back(l);
    DSVAR *v = TdsvCreate();
    g_loaded = v;
    EXPECT_EQ(TdsvLoadList("x"), v);
    TdsvDestroy(v);
}

TEST_F(DsapiTest, SavesWriteAClone)
{
    DM_hooks.save = stub_save;
    g_saves.clear();
    DATASOURCELIST *l = list();
    TdlAddDataSource(l, listed("a"), nullptr);
    TdlAddDataSource(l, listed("b"), nullptr);
    DATASOURCE *s = source("s");
    DSVAR *v = var(s, "v");
    EXPECT_EQ(TdlSave(l, "f.dsl", 'W'), 5);
    // The letter 'x' reaches the hook as 'w', while the 'W' of the other two calls arrives
    // unchanged.
    EXPECT_EQ(TdsSave(s, "f.ds", 'x'), 5);
    EXPECT_EQ(TdsvSaveList(v, "f.dsv", 'W'), 5);
    // The leading numbers are the check codes of the record saved: 222 for a list, 333 for a
    // source and 444 for a variable. The list must arrive with both sources in order.
    EXPECT_EQ(g_saves, (std::vector<std::string>{"222 a b f.dsl W", "333 f.ds w", "444 f.dsv W"}));
    // Saving must leave the originals linked as they were.
    EXPECT_EQ(names(l), "a b");
    EXPECT_EQ(names(s), "v");
}

}  // namespace
