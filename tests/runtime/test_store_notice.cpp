// A store of a number into a variable (TdsvSetValue) against the rule it
// follows: the value clamped to the range of the element type, with a
// warning when it lies outside or is not a number, then stored as
// MPvdsvalue stores it, with its index checks and one change notice for a
// stored value. Every case stores into two twin variables, one through
// TdsvSetValue and one through the clamp and MPvdsvalue, and compares the
// answers, the reports, the notices and every byte of the buffers. The
// double and float variables of the benchmark's frames take a short way
// in TdsvSetValue; the cases sit on both sides of each of its conditions.
// The last test checks that the kept dependents of a variable read by one
// dynamic object follow the links when they change.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "datamodel/reports_fixture.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

namespace {

using Reports = dmtest::Reports;

// Counts the change notices per variable while it lives; the receiver in
// place before comes back after.
class Notices {
public:
    Notices()
    {
        current() = this;
        previous_ = dm_var_notice;
        dm_var_notice = &Notices::told;
    }
    ~Notices()
    {
        dm_var_notice = previous_;
        current() = nullptr;
    }
    Notices(const Notices &) = delete;
    Notices &operator=(const Notices &) = delete;
    int of(const DSVAR *v) const
    {
        int n = 0;
        for (const DSVAR *t : told_)
            n += t == v;
        return n;
    }
    size_t total() const { return told_.size(); }

private:
    static Notices *&current()
    {
        static Notices *n;
        return n;
    }
    static void told(DSVAR *v)
    {
        if (Notices *n = current())
            n->told_.push_back(v);
    }
    void (*previous_)(DSVAR *) = nullptr;
    std::vector<const DSVAR *> told_;
};

class StoreNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = TdsCreate();
        TdsEditAttributes(source_, M_DS_MEMORY, -1, "stores");
    }
    void TearDown() override { TdsDestroy(source_); }

    // A variable of rows x columns elements of the type; with a format,
    // that format in place of the one the type gives.
    DSVAR *var(int32_t type, int32_t rows, int32_t columns, const char *format = nullptr)
    {
        DSVAR *v = TdsCreateDsVar(source_);
        TdsvEditAttributes(v, "v", type, -1, -1, -1);
        if (format)
            MPvdscformat(v, format);
        TdsvEditAttributes(v, reinterpret_cast<const char *>(intptr_t(-1)), -1, rows, columns, -1);
        EXPECT_EQ(v->bufferCount, rows * columns);
        return v;
    }
    static std::vector<unsigned char> bytes(const DSVAR *v)
    {
        const unsigned char *b = static_cast<const unsigned char *>(v->buffer);
        return b ? std::vector<unsigned char>(b, b + v->bufferBytes) : std::vector<unsigned char>{};
    }
    // Fills every element with a pattern of its own, so that a store into
    // the wrong element or a wrong width shows.
    static void fill(DSVAR *v)
    {
        unsigned char *b = static_cast<unsigned char *>(v->buffer);
        for (int32_t i = 0; i < v->bufferBytes; i++)
            b[i] = (unsigned char)(0x5a + 7 * i);
    }
    // The rule of TdsvSetValue spelled out: the clamp with its warning for
    // the element types with a range, then MPvdsvalue.
    static int32_t reference_store(DSVAR *v, double value, int32_t row, int32_t column)
    {
        int32_t type = dm_var_type(v);
        double lo = 0, hi = 0;
        bool clamps = true;
        switch (type) {
        case 7: lo = -(double)FLT_MAX; hi = (double)FLT_MAX; break;
        case 5: lo = -2147483648.0; hi = 2147483647.0; break;
        case 8: clamps = false; break;
        default: ADD_FAILURE() << "no reference for type " << type; return -1;
        }
        if (clamps && !(value >= lo && value <= hi)) {
            value = value > hi ? hi : lo;
            VEerrsignal(VE_WARNING, 4, "Value out of range for the datasource var format", "TdsvSetValue");
        }
        return MPvdsvalue(v, value, row, column);
    }

    DATASOURCE *source_ = nullptr;
};

TEST_F(StoreNotice, SetValueFollowsTheClampAndTheGeneralStore)
{
    const double below_max = std::nextafter((double)FLT_MAX, 0.0);
    const double above_max = std::nextafter((double)FLT_MAX, INFINITY);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0,  -0.0,      0.1,        -2.5,       1e-50,      1e300,   -1e300,
                             (double)FLT_MAX, -(double)FLT_MAX, below_max, above_max, -above_max,
                             3.4028235677973366e38, INFINITY, -INFINITY, nan, 16777217.0, 7e9};
    struct Where {
        int32_t row, column;
    };
    const Where places[] = {{0, 0}, {1, 2}, {0, 2}, {1, 0},  // inside 2 x 3
                            {2, 0}, {0, 3}, {-1, 0}, {0, -1}, {-1, -1}, {INT32_MAX, 0}, {0, INT32_MIN}};
    struct Format {
        int32_t type;
        const char *format;
    };
    const Format formats[] = {{7, "7"}, {7, "%g"}, {7, "%10.3e"}, {8, "8"}, {8, "84"}, {5, "5"}};
    for (Format fm : formats) {
        const int32_t type = fm.type;
        for (Where w : places) {
            for (double value : values) {
                SCOPED_TRACE(testing::Message() << "format " << fm.format << " at " << w.row << "," << w.column
                                                << " value " << value);
                DSVAR *fast = var(type, 2, 3, fm.format);
                DSVAR *ref = var(type, 2, 3, fm.format);
                ASSERT_EQ(dm_var_type(fast), type);
                fill(fast);
                fill(ref);
                Notices notices;
                int32_t got, want;
                std::vector<std::string> got_reports, want_reports;
                {
                    Reports r;
                    got = TdsvSetValue(fast, value, w.row, w.column);
                    got_reports = r.texts;
                }
                {
                    Reports r;
                    want = reference_store(ref, value, w.row, w.column);
                    want_reports = r.texts;
                }
                EXPECT_EQ(got, want);
                EXPECT_EQ(got_reports, want_reports);
                EXPECT_EQ(notices.of(fast), notices.of(ref));
                EXPECT_EQ(notices.of(fast), got == 1 ? 1 : 0);
                EXPECT_EQ(bytes(fast), bytes(ref));
                TdsvDestroy(fast);
                TdsvDestroy(ref);
            }
        }
    }
}

// The buffer, not the dimensions, bounds a store: a variable whose element
// count, byte count or buffer says less than its rows and columns refuses
// the store that would leave it, with the report and no notice.
TEST_F(StoreNotice, SetValueStaysInsideTheBuffer)
{
    struct Case {
        const char *what;
        int32_t count_less, bytes_less;
        bool no_buffer;
        int32_t row, column;
        bool stores;
    };
    const Case cases[] = {
        {"the last element, all of the buffer", 0, 0, false, 1, 2, true},
        {"the last element past the element count", 1, 0, false, 1, 2, false},
        {"the element before it with one less", 1, 0, false, 1, 1, true},
        {"the last element's bytes short by one", 0, 1, false, 1, 2, false},
        {"the first element with the bytes of five", 0, -1, false, 0, 0, true},
        {"no buffer", 0, 0, true, 0, 0, false},
    };
    for (const char *format : {"7", "%g", "8"}) {
        const int32_t type = format[0] == '8' ? 8 : 7;
        const int32_t size = type == 7 ? 4 : 8;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << ": " << c.what);
            DSVAR *fast = var(type, 2, 3, format);
            DSVAR *ref = var(type, 2, 3, format);
            fill(fast);
            fill(ref);
            void *kept[2] = {fast->buffer, ref->buffer};
            const int32_t count = fast->bufferCount, nbytes = fast->bufferBytes;
            for (DSVAR *v : {fast, ref}) {
                v->bufferCount -= c.count_less;
                // -1: the bytes of the first five elements only
                v->bufferBytes = c.bytes_less < 0 ? 5 * size : v->bufferBytes - c.bytes_less;
                if (c.no_buffer)
                    v->buffer = nullptr;
            }
            Notices notices;
            int32_t got, want;
            std::vector<std::string> got_reports, want_reports;
            {
                Reports r;
                got = TdsvSetValue(fast, 1.5, c.row, c.column);
                got_reports = r.texts;
            }
            {
                Reports r;
                want = reference_store(ref, 1.5, c.row, c.column);
                want_reports = r.texts;
            }
            EXPECT_EQ(got, c.stores ? 1 : 0);
            EXPECT_EQ(got, want);
            EXPECT_EQ(got_reports, want_reports);
            if (!c.stores) {
                EXPECT_EQ(got_reports,
                          std::vector<std::string>{"2/4 Datasource var buffer index out of range [MPvdsvalue]"});
            }
            EXPECT_EQ(notices.of(fast), c.stores ? 1 : 0);
            EXPECT_EQ(notices.of(ref), c.stores ? 1 : 0);
            for (DSVAR *v : {fast, ref}) {
                v->bufferCount = count;
                v->bufferBytes = nbytes;
            }
            fast->buffer = kept[0];
            ref->buffer = kept[1];
            EXPECT_EQ(bytes(fast), bytes(ref));
            TdsvDestroy(fast);
            TdsvDestroy(ref);
        }
    }
}

// Records that are not variables, formats that take other element types
// and a format changed after a store: each store follows the record as it
// is at that store.
TEST_F(StoreNotice, SetValueReadsTheRecordAtEachStore)
{
    Notices notices;
    {
        Reports r;
        EXPECT_EQ(TdsvSetValue(nullptr, 1.0, 0, 0), 0);
        EXPECT_TRUE(r.texts.empty());
    }
    DSVAR *v = var(8, 1, 2);
    {
        Reports r;
        v->check = 0;
        EXPECT_EQ(TdsvSetValue(v, 1.0, 0, 0), 0);
        v->check = M_CHK_DSVAR;
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_EQ(notices.total(), 0u);
    }
    // The same buffer read as floats once the format says so: the double
    // store writes eight bytes, the float store four (the clamp applies).
    EXPECT_EQ(TdsvSetValue(v, 2.0, 0, 1), 1);
    double d = 0;
    std::memcpy(&d, static_cast<char *>(v->buffer) + 8, 8);
    EXPECT_EQ(d, 2.0);
    char *eight = v->format;
    char percent[] = "%g";
    v->format = percent;
    {
        Reports r;
        EXPECT_EQ(TdsvSetValue(v, 0.75, 0, 1), 1);
        EXPECT_TRUE(r.texts.empty());
        EXPECT_EQ(TdsvSetValue(v, 1e40, 0, 0), 1);
        EXPECT_EQ(r.texts, std::vector<std::string>{
                               "1/4 Value out of range for the datasource var format [TdsvSetValue]"});
    }
    float f = 0;
    std::memcpy(&f, static_cast<char *>(v->buffer) + 4, 4);
    EXPECT_EQ(f, 0.75f);
    std::memcpy(&f, v->buffer, 4);
    EXPECT_EQ(f, FLT_MAX);
    // A format of another type ("84" is a double, "5" a 32-bit integer, a
    // missing one no type at all).
    char eightyfour[] = "84";
    v->format = eightyfour;
    EXPECT_EQ(TdsvSetValue(v, -3.25, 0, 0), 1);
    std::memcpy(&d, v->buffer, 8);
    EXPECT_EQ(d, -3.25);
    char five[] = "5";
    v->format = five;
    EXPECT_EQ(TdsvSetValue(v, 7.9, 0, 1), 1);
    int32_t i = 0;
    std::memcpy(&i, static_cast<char *>(v->buffer) + 4, 4);
    EXPECT_EQ(i, 7);
    v->format = nullptr;
    {
        Reports r;
        EXPECT_EQ(TdsvSetValue(v, 1.0, 0, 0), 0);
        EXPECT_EQ(r.texts, std::vector<std::string>{"2/4 unknown type of datasource var! [MPvdsvalue]"});
    }
    v->format = eight;
    EXPECT_EQ(notices.of(v), 5);
    TdsvDestroy(v);
}

// The dependents kept for a variable read by one dynamic object: when the
// links move the reading to another object, or add one, the next store
// marks what reads the variable now, not what read it before.
TEST_F(StoreNotice, KeptSingleDependentFollowsTheLinks)
{
    dy_notice_install();
    DSVAR *a = var(8, 1, 1);
    auto moved_by = [](VOhandle vd, int32_t action) {
        VOhandle dyn = VOdyCreate();
        EXPECT_EQ(VOdyAttachData(dyn, action, vd, nullptr, nullptr, 0, 0), 1);
        return dyn;
    };
    auto marks = [&](VOhandle dyn) {
        dy_get(dyn)->marked = 0;
        EXPECT_EQ(TdsvSetValue(a, 0.5, 0, 0), 1);
        return dy_get(dyn)->marked == 1;
    };
    auto clear = [](std::vector<VOhandle> dyns) {
        for (VOhandle d : dyns)
            dy_get(d)->marked = 0;
    };
    VOhandle vd = VOvdCreate(a, 'n', 0);
    VOhandle first = moved_by(vd, VO_DY_REL_MOVE_X);
    VOhandle second = VOdyCreate();
    EXPECT_TRUE(marks(first));
    EXPECT_FALSE(marks(second));
    EXPECT_TRUE(marks(first)) << "from the kept dependents";

    // Two actions of one object on the variable: still one object to mark.
    VOhandle vdy = VOvdCreate(a, 'n', 0);
    EXPECT_EQ(VOdyAttachData(first, VO_DY_REL_MOVE_Y, vdy, nullptr, nullptr, 0, 0), 1);
    EXPECT_TRUE(marks(first));
    EXPECT_TRUE(marks(first));

    // The first object lets go of the variable, the second takes it.
    EXPECT_EQ(VOdyDetachData(first, VO_DY_REL_MOVE_X, vd), 1);
    EXPECT_EQ(VOdyDetachData(first, VO_DY_REL_MOVE_Y, vdy), 1);
    EXPECT_EQ(VOdyAttachData(second, VO_DY_REL_MOVE_X, VOvdCreate(a, 'n', 0), nullptr, nullptr, 0, 0), 1);
    for (int round = 0; round < 2; round++) {
        clear({first, second});
        EXPECT_EQ(TdsvSetValue(a, 1.5, 0, 0), 1);
        EXPECT_EQ(dy_get(second)->marked, 1) << round;
        EXPECT_EQ(dy_get(first)->marked, 0) << round;
    }

    // Then both read it: both are marked, from then on too.
    EXPECT_EQ(VOdyAttachData(first, VO_DY_REL_MOVE_X, VOvdCreate(a, 'n', 0), nullptr, nullptr, 0, 0), 1);
    for (int round = 0; round < 2; round++) {
        clear({first, second});
        EXPECT_EQ(TdsvSetValue(a, 2.5, 0, 0), 1);
        EXPECT_EQ(dy_get(first)->marked, 1) << round;
        EXPECT_EQ(dy_get(second)->marked, 1) << round;
    }
    dy_free(first);
    dy_free(second);
}

}  // namespace
