// The change test of a threshold table reads the first value of its number
// descriptor object (vd_table_norm). That read must answer what the
// descriptor's own accessor answers for element 0 and leave the descriptor
// as that accessor leaves it: the same last value, the walk going on from
// element 1, the same count of reads through accessors that are not the
// library's. Each case builds two like descriptors over the same data: one
// is read through its object, the other through VGvdValue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/vdobject_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "shapes/shapes_fixture.h"
#include "value_bits.h"

namespace {

int32_t clamp_norm(intptr_t n)
{
    if (n < 0)
        return -1;
    return n > 32767 ? 32767 : (int32_t)n;
}

// Element storage of any of the nine types, filled from doubles.
struct Elements {
    std::vector<uint64_t> words;  // 8-aligned
    int type = 8;
    void fill(int t, const std::vector<double> &values)
    {
        type = t;
        words.assign(values.size() + 1, 0);
        for (size_t i = 0; i < values.size(); i++)
            store(i, values[i]);
    }
    // Element i becomes v (converted to the type), in place.
    void store(size_t i, double v)
    {
        char *at = reinterpret_cast<char *>(words.data());
        switch (type) {
        case 1: put<int8_t>(at, i, (int8_t)v); break;
        case 2: case 9: put<uint8_t>(at, i, (uint8_t)v); break;
        case 3: put<int16_t>(at, i, (int16_t)v); break;
        case 4: put<uint16_t>(at, i, (uint16_t)v); break;
        case 5: put<int32_t>(at, i, (int32_t)v); break;
        case 6: put<uint32_t>(at, i, (uint32_t)v); break;
        case 7: put<float>(at, i, (float)v); break;
        default: put<double>(at, i, v); break;
        }
    }
    template <typename T> static void put(char *at, size_t i, T v)
    {
        std::memcpy(at + i * sizeof(T), &v, sizeof v);
    }
    void *base() { return words.data(); }
};

struct Case {
    const char *name;
    int type;
    int accmode;            // 0 the data at the base, 1 a pointer to it there
    bool log;
    double low, high;
    int32_t samples, d2, d1;
    std::vector<double> values;  // element order
};

// Every element type, both formats, linear and log scaling, values inside,
// at and beyond the ends, not-a-number and infinite ones, several
// dimensions.
std::vector<Case> cases()
{
    std::vector<Case> out;
    const std::vector<double> ints = {37, 5, 90};
    for (int type = 1; type <= 9; type++) {
        for (int mode : {0, 1}) {
            out.push_back({"inside", type, mode, false, 0, 100, 1, 1, 1, ints});
            out.push_back({"narrow", type, mode, false, 10, 11, 3, 1, 1, {10, 11, 12}});
            out.push_back({"below", type, mode, false, 50, 120, 1, 1, 2, {3, 60}});
            out.push_back({"above", type, mode, false, 0, 20, 2, 1, 1, {99, 1}});
            out.push_back({"log", type, mode, true, 1, 1000, 1, 2, 2, {31, 2, 3, 4}});
        }
    }
    for (int type : {7, 8}) {
        for (int mode : {0, 1}) {
            out.push_back({"fraction", type, mode, false, -1, 1, 1, 1, 1, {0.123456789, 0.5}});
            out.push_back({"not a number", type, mode, false, 0, 1, 1, 1, 1, {kNaN, 0.25}});
            out.push_back({"infinite", type, mode, false, 0, 1, 1, 1, 1, {kInf, 0.25}});
            out.push_back({"minus infinite", type, mode, false, 0, 1, 1, 1, 1, {-kInf, 0.25}});
            out.push_back({"minus zero", type, mode, false, -1, 1, 1, 1, 1, {-0.0, 0.75}});
            out.push_back({"wide", type, mode, false, -1e308, 1e308, 2, 1, 1, {1e307, -5}});
            out.push_back({"log small", type, mode, true, 0.001, 10, 1, 1, 1, {0.01, 9}});
            out.push_back({"log negative", type, mode, true, 0.5, 8, 1, 1, 1, {-3, 4}});
        }
    }
    return out;
}

class VdFirstRead : public ::testing::Test {
protected:
    void SetUp() override { vo_vd_install(); }

    // A descriptor on the data of the case (the pointer word for the
    // formats that keep one).
    VDP *make(const Case &c, Elements &data, void **pointer)
    {
        *pointer = data.base();
        VDP *vd = VPvdcreate(c.accmode ? static_cast<void *>(pointer) : data.base(), c.type);
        VPvd_accmode(vd, c.accmode);
        VPvddim(vd, c.samples, c.d2, c.d1);
        VPvd_drange(vd, c.low, c.high);
        VPvdlog(vd, c.log ? 1 : 0);
        return vd;
    }

    // Reads the first value of a through its number object and of b
    // through VGvdValue, then compares the answers and what both
    // descriptors hold afterwards.
    void compare(const std::string &what, VDP *a, VDP *b)
    {
        SCOPED_TRACE(what);
        VOhandle ob = VOvdCreate(a, 'n', 0);
        ASSERT_NE(ob, 0u);
        uint32_t foreign = vd_foreign_reads;
        int32_t fast = vd_table_norm(ob);
        uint32_t fastForeign = vd_foreign_reads - foreign;
        foreign = vd_foreign_reads;
        int32_t general = clamp_norm(VGvdValue(b, 0, 0, 0));
        uint32_t generalForeign = vd_foreign_reads - foreign;
        EXPECT_EQ(fast, general);
        EXPECT_EQ(fastForeign, generalForeign);
        EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b)));
        // The object keeps the value read as its last one (the test reads
        // again: so does b, for accessors that count their reads).
        EXPECT_EQ(VOvdChanged(ob), 0);
        VGvdValue(b, 0, 0, 0);
        // The walk goes on from the same element.
        EXPECT_EQ(VGvdNextValue(a), VGvdNextValue(b));
        EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b)));
        // A second read answers the same again.
        EXPECT_EQ(vd_table_norm(ob), clamp_norm(VGvdValue(b, 0, 0, 0)));
        EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b)));
        VOobDereference(ob);  // deletes a
        VPvddelete(b);
    }
};

TEST_F(VdFirstRead, EveryTypeFormatAndScaleAnswersAsTheAccessor)
{
    for (const Case &c : cases()) {
        Elements da, db;
        da.fill(c.type, c.values);
        db.fill(c.type, c.values);
        void *pa = nullptr, *pb = nullptr;
        VDP *a = make(c, da, &pa), *b = make(c, db, &pb);
        compare(std::string(c.name) + " type " + std::to_string(c.type) + " format " +
                    std::to_string(c.accmode),
                a, b);
    }
}

// The value changes between reads: each read takes the element as it is
// now, never an answer kept from before.
TEST_F(VdFirstRead, EachReadTakesTheElementAsItIsNow)
{
    for (int type : {5, 7, 8}) {
        SCOPED_TRACE(type);
        Elements data;
        data.fill(type, {10, 20});
        VDP *a = VPvdcreate(data.base(), type), *b = VPvdcreate(data.base(), type);
        for (VDP *vd : {a, b}) {
            VPvddim(vd, 2, 1, 1);
            VPvd_drange(vd, 0, 100);
        }
        VOhandle ob = VOvdCreate(a, 'n', 0);
        ASSERT_NE(ob, 0u);
        for (double v : {10.0, 10.0, 50.0, 99.0, 0.0, 100.0, 75.0, 33.0}) {
            data.store(0, v);
            int32_t n = vd_table_norm(ob);
            EXPECT_EQ(n, clamp_norm(VGvdValue(b, 0, 0, 0))) << v;
            EXPECT_EQ(VGvdLastValue(a), v);
            EXPECT_EQ(VOvdChanged(ob), 0) << v;
        }
        data.store(0, 60);
        EXPECT_EQ(VOvdChanged(ob), 1);
        EXPECT_EQ(vd_table_norm(ob), clamp_norm(VGvdValue(b, 0, 0, 0)));
        EXPECT_EQ(VGvdLastValue(a), 60);
        VOobDereference(ob);
        VPvddelete(b);
    }
}

// An accessor of the application's own: its block (a copy that the
// descriptor keeps) counts the reads, and the last value it gives tells
// how many there were.
struct ForeignBlock {
    double last;
    int32_t reads;
};

intptr_t foreign_access(void *block, int32_t i, int32_t, int32_t)
{
    auto *b = static_cast<ForeignBlock *>(block);
    if (i == -2)
        return reinterpret_cast<intptr_t>(&b->last);
    b->reads++;
    b->last = 17.5 + b->reads;
    return 1234;
}

// Descriptors the fast read does not know: no data, no element, an
// accessor that is not the library's, the error accessor of a log range
// that cannot be, a pointer format whose pointer is null.
TEST_F(VdFirstRead, DescriptorsWithoutTheLibrarysReaderAnswerAsBefore)
{
    struct Odd {
        const char *name;
        VDP *(*make)(Elements &data, void **pointer);
    };
    const Odd odd[] = {
        {"no base", [](Elements &, void **) { return VPvdcreate(nullptr, 8); }},
        {"no samples",
         [](Elements &d, void **) {
             VDP *vd = VPvdcreate(d.base(), 8);
             VPvddim(vd, 0, 1, 1);
             return vd;
         }},
        {"no columns",
         [](Elements &d, void **) {
             VDP *vd = VPvdcreate(d.base(), 7);
             VPvddim(vd, 1, 1, 0);
             return vd;
         }},
        {"null pointer",
         [](Elements &, void **p) {
             *p = nullptr;
             VDP *vd = VPvdcreate(p, 8);
             VPvd_accmode(vd, 1);
             VPvd_drange(vd, 3, 9);
             return vd;
         }},
        {"log from zero",
         [](Elements &d, void **) {
             VDP *vd = VPvdcreate(d.base(), 8);
             VPvd_drange(vd, 0, 10);
             VPvdlog(vd, 1);
             return vd;
         }},
    };
    shtest::Reports reports;
    for (const Odd &o : odd) {
        Elements da, db;
        da.fill(8, {4, 5});
        db.fill(8, {4, 5});
        void *pa = nullptr, *pb = nullptr;
        VDP *a = o.make(da, &pa), *b = o.make(db, &pb);
        compare(o.name, a, b);
    }
    ForeignBlock start = {0.0, 0};
    VDP *a = VPvdcreate(nullptr, 8), *b = VPvdcreate(nullptr, 8);
    VPvdaccess(a, foreign_access, &start, sizeof start);
    VPvdaccess(b, foreign_access, &start, sizeof start);
    compare("foreign accessor", a, b);
    EXPECT_TRUE(reports.saw("Log variable must have a positive range"));
}

// The descriptors that the variables of a memory data source give.
TEST_F(VdFirstRead, VariablesOfAMemorySourceAnswerAsTheAccessor)
{
    DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_MEMORY);
    ASSERT_NE(s, nullptr);
    for (int type : {5, 7, 8}) {
        SCOPED_TRACE(type);
        DSVAR *v = MCdsvarmakeTyped(s, type);
        ASSERT_NE(v, nullptr);
        VOhandle fast = VOvdCreate(v, 'n', 0), general = VOvdCreate(v, 'n', 0);
        ASSERT_NE(fast, 0u);
        ASSERT_NE(general, 0u);
        VDP *a = VOvdGetVdp(fast), *b = VOvdGetVdp(general);
        VPvd_drange(a, -50, 50);
        VPvd_drange(b, -50, 50);
        for (double value : {0.0, 12.5, -50.0, 49.75, 80.0, -3.0}) {
            ASSERT_EQ(MPvdsvalue(v, value, 0, 0), 1);
            int32_t n = vd_table_norm(fast);
            EXPECT_EQ(n, clamp_norm(VGvdValue(b, 0, 0, 0))) << value;
            EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b))) << value;
            EXPECT_EQ(VGvdNextValue(a), VGvdNextValue(b)) << value;
            EXPECT_EQ(VOvdChanged(fast), 0) << value;
        }
        VOobDereference(fast);
        VOobDereference(general);
    }
    EXPECT_EQ(MRdsrc(s), 1);
}

}  // namespace

// The move actions read the first value itself (vd_value_first): for every
// type, format and scale, and for dimensions without an element 0 or a
// null pointer word, the same value as VGvdDValue and the same descriptor
// afterwards (last value, the walk going on from the same element), also
// when the element changes between reads.
TEST(VdValueFirst, AnswersAndLeavesTheDescriptorAsTheAccessor)
{
    vo_vd_install();
    std::vector<Case> all = cases();
    for (int type = 1; type <= 9; type++)
        for (int mode : {0, 1}) {
            all.push_back({"no samples", type, mode, false, 0, 100, 0, 1, 1, {4, 5}});
            all.push_back({"no rows", type, mode, false, 0, 100, 1, 0, 1, {4, 5}});
            all.push_back({"no columns", type, mode, false, 0, 100, 1, 1, 0, {4, 5}});
        }
    for (const Case &c : all) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type) + " format " +
                     std::to_string(c.accmode));
        for (bool nullPointer : {false, true}) {
            if (nullPointer && !c.accmode)
                continue;
            Elements da, db;
            da.fill(c.type, c.values);
            db.fill(c.type, c.values);
            void *pa = nullPointer ? nullptr : da.base(), *pb = nullPointer ? nullptr : db.base();
            VDP *a = VPvdcreate(c.accmode ? static_cast<void *>(&pa) : da.base(), c.type);
            VDP *b = VPvdcreate(c.accmode ? static_cast<void *>(&pb) : db.base(), c.type);
            for (VDP *vd : {a, b}) {
                VPvd_accmode(vd, c.accmode);
                VPvddim(vd, c.samples, c.d2, c.d1);
                VPvd_drange(vd, c.low, c.high);
                VPvdlog(vd, c.log ? 1 : 0);
            }
            // A walk step first, so that the read has a position to reset.
            VGvdNextValue(a);
            VGvdNextValue(b);
            for (double v : {c.values[0], 7.0, c.values[0]}) {
                EXPECT_EQ(bits(vd_value_first(a)), bits(VGvdDValue(b, 0, 0, 0))) << v;
                EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b)));
                EXPECT_EQ(VGvdNextValue(a), VGvdNextValue(b));
                EXPECT_EQ(bits(VGvdLastValue(a)), bits(VGvdLastValue(b)));
                da.store(0, v);
                db.store(0, v);
            }
            VPvddelete(a);
            VPvddelete(b);
        }
    }
}
