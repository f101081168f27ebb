// Threshold tables: selection by keys and by bitset masks, entry order and
// the datum setters, referencing tables and their chains (with chains that
// loop), ranges and scaling, the ownership of datums, parents, clones, the
// table of objects drawn in a viewport, and the stored form with its
// version gates in both stream forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_screen.h"
#include "qn_stream.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"
#include "shapes/shapes_fixture.h"

namespace {

using shtest::read_stream;
using shtest::Reports;
using shtest::write_stream;

// ---- A small drawable type (code 41) that records its evaluations ----

constexpr int MARK_TYPE = 41;

// The header holds the type code and the reference count that the functions below work on. The id
// decides the mark's box and names it in the recorded calls.
struct Mark {
    VOheader h;
    int32_t id;
};

// One recorded evaluation. The equality operator lets a whole expected sequence be compared in one
// check, order included.
struct Call {
    int32_t id;
    int32_t mode;
    bool operator==(const Call &o) const { return id == o.id && mode == o.mode; }
};

// The list lives as long as the program, so SetUp clears it; a test also clears it between steps
// to see just the calls of the next one.
std::vector<Call> &calls()
{
    static std::vector<Call> c;
    return c;
}

// Returning a reference to the pointer lets mark_install store the pool through this function. The
// static pointer starts as null, which mark_rec tests for.
VOheapPool *&mark_pool()
{
    static VOheapPool *p;
    return p;
}

// A handle is the record's address as a number. Null and addresses not divisible by 4 are turned
// down before the pool is asked, and a record of another type gives null too, so the functions
// below need just one null check.
Mark *mark_rec(VOhandle h)
{
    if (!mark_pool() || !h || (h & 3))
        return nullptr;
    auto *m = static_cast<Mark *>(VOhpAccess(mark_pool(), reinterpret_cast<void *>((uintptr_t)h)));
    return m && m->h.type == MARK_TYPE ? m : nullptr;
}

// The handle comes back unchanged even when it names no mark; the count is then left alone.
VOhandle mark_reference(VOhandle h)
{
    if (Mark *m = mark_rec(h))
        m->h.refCount++;
    return h;
}

// The record is deleted when the count falls below 1. A mark held once goes from 1 to 0 and is
// deleted, and one that nobody took yet goes from 0 to -1 and is deleted as well.
void mark_dereference(VOhandle h)
{
    Mark *m = mark_rec(h);
    if (m && --m->h.refCount < 1)
        VOhpDelete(mark_pool(), m);
}

// A result of -1 means that the handle names no live mark, which keeps a freed mark apart from a
// new one whose count is 0.
int32_t mark_refcount(VOhandle h)
{
    Mark *m = mark_rec(h);
    return m ? m->h.refCount : -1;
}

int32_t mark_valid(VOhandle h)
{
    return mark_rec(h) ? 1 : 0;
}

// Mark n covers x from 10n to 10n + 5, y from 0 to 5.
void mark_box(VOhandle h, double *box, double *pixel)
{
    // Mark 2 gives {20, 0, 25, 5}. The gaps of 5 between neighbouring marks let a hit test tell
    // them apart. The pixel part is zero, so the box adds no margin of its own.
    Mark *m = mark_rec(h);
    double x = m ? 10.0 * m->id : 0;
    const double b[4] = {x, 0, x + 5, 5};
    std::memcpy(box, b, sizeof b);
    for (int i = 0; i < 4; i++)
        pixel[i] = 0;
}

// The transform is ignored, so the box comes back in the same coordinates as mark_box gives.
int32_t mark_xform_box(VOhandle h, VOhandle, double *box)
{
    double pixel[4];
    mark_box(h, box, pixel);
    return 1;
}

// The comparisons include the edges, so rectangles that merely touch count as meeting. For mark 2,
// {21, 1, 22, 2} meets 20..25; for mark 0 the same rectangle misses 0..5.
int32_t mark_intersect(VOhandle h, VOhandle, const double *rect)
{
    double b[4], p[4];
    mark_box(h, b, p);
    return rect[0] <= b[2] && b[0] <= rect[2] && rect[1] <= b[3] && b[1] <= rect[3];
}

// The call is recorded before returning 1, so the list shows which marks were reached, in which
// mode and in what order. A dead handle records nothing and returns 0.
int32_t mark_eval(VOhandle h, int32_t mode, VOevalCtx *, VOgenericFn)
{
    Mark *m = mark_rec(h);
    if (!m)
        return 0;
    calls().push_back({m->id, mode});
    return 1;
}

void mark_install()
{
    // The array starts out all null and each function is put in by its index. The casts drop the
    // signatures, so the compiler can't notice a function put in the wrong place.
    VOgenericFn fns[VO_OPERATIONS] = {};
    fns[0] = (VOgenericFn)mark_dereference;
    fns[2] = (VOgenericFn)mark_reference;
    fns[3] = (VOgenericFn)mark_refcount;
    fns[5] = (VOgenericFn)mark_valid;
    fns[13] = (VOgenericFn)mark_box;
    fns[15] = (VOgenericFn)mark_xform_box;
    fns[16] = (VOgenericFn)mark_intersect;
    fns[17] = (VOgenericFn)mark_eval;
    VOfcntbleSet(MARK_TYPE, fns);
    // The pool is made once and kept for later tests, although the function table is set again
    // each time.
    if (!mark_pool())
        mark_pool() = VOhpCreate(sizeof(Mark), 0);
}

// The new mark has a reference count of 0 and belongs to nobody yet. The first table that takes it
// brings the count to 1.
VOhandle mark(int32_t id)
{
    Mark m = {};
    m.h.type = MARK_TYPE;
    m.h.flags = VO_FLAG_CURRENT;
    m.id = id;
    return (VOhandle)(uintptr_t)VOhpAdd(mark_pool(), &m);
}

// Datums are passed as intptr_t, and this turns an object handle into one.
intptr_t word(VOhandle h)
{
    return (intptr_t)h;
}

const char *text_of(intptr_t d)
{
    return d ? reinterpret_cast<const char *>(d) : "(null)";
}

// ---- The fixture ----

class ThresholdTest : public ::testing::Test {
protected:
    // The types are installed before any object is made, and the two counts are taken last as the
    // base for TearDown. The warning switch is global, so it is put back here as well as at the
    // end.
    void SetUp() override
    {
        vo_vd_install();
        vo_tt_install();
        vo_shapes_install();
        mark_install();
        calls().clear();
        M_warn_multiparent = 0;
        tables_ = VOttStatistic(99);
        vds_ = VOvdStatistic(99);
    }
    void TearDown() override
    {
        // Holds are released newest first. A referencing table is created after the table it
        // refers to, so it lets go before that table loses its own hold.
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            VOobDereference(*it);
        M_warn_multiparent = 0;
        EXPECT_EQ(VOttStatistic(99), tables_) << "tables left alive";
        EXPECT_EQ(VOvdStatistic(99), vds_) << "variable-descriptor objects left alive";
    }
    // A number-kind variable over an integer whose range 0..32767 makes the
    // normalised value the integer itself.
    VOhandle variable(int32_t *value)
    {
        // The descriptor is given the address of the integer, so a test changes the integer and
        // then calls VOttUpdate to have the new value looked at.
        VDP *vdp = VPvdcreate(value, 5);
        VPvd_drange(vdp, 0, 32767);
        return VOvdCreate(vdp, 'n', 0);
    }
    // Takes a reference that TearDown gives back. The handle is returned so that the call can wrap
    // a creation; a creation that failed passes through as 0 and is not recorded.
    VOhandle held(VOhandle h)
    {
        if (h)
            held_.push_back(VOobReference(h));
        return h;
    }
    // A regular integer table on *value: default 0, key k -> datum k.
    VOhandle int_table(int32_t *value, std::initializer_list<int32_t> keys)
    {
        // Keys may be given in any order. Since each datum equals its key, the value that
        // VOttDataGet returns tells which entry is selected.
        VOhandle t = held(VOttDatCreate(variable(value), 'i', 0));
        for (int32_t k : keys)
            EXPECT_EQ(VOttAddThresh(t, k, k), 1);
        return t;
    }
    std::vector<int32_t> keys_of(VOhandle t)
    {
        std::vector<int32_t> keys;
        // Entries count from 1 to the size; index 0 is the default, which is not a key and is left
        // out.
        for (int32_t i = 1; i <= VOttSize(t); i++) {
            int32_t k = 0;
            intptr_t d = 0;
            VOttGetThresh(t, i, &k, &d);
            keys.push_back(k);
        }
        return keys;
    }
    int32_t tables_ = 0;
    int32_t vds_ = 0;
    std::vector<VOhandle> held_;
};

// ---- Selection ----

TEST_F(ThresholdTest, KeysSelectTheEntryBelowTheNormalisedValue)
{
    int32_t value = 0;
    VOhandle t = int_table(&value, {100, 200});
    // An entry takes over just above its key: 100 still gives the default and 101 gives entry 1.
    // The cases sit on both sides of each key to pin down that strict comparison.
    struct Case {
        int32_t value;
        int32_t selection;
    } cases[] = {{0, 0},   {50, 0},  {100, 0},  {101, 1},  {150, 1},
                 {200, 1}, {201, 2}, {5000, 2}, {32767, 2}};
    for (const Case &c : cases) {
        value = c.value;
        EXPECT_EQ(VOttUpdate(t), c.selection) << c.value;
        EXPECT_EQ(VOttDataGet(t), c.selection == 0 ? 0 : (c.selection == 1 ? 100 : 200)) << c.value;
    }
}

TEST_F(ThresholdTest, VariableWithoutValueSelectsTheDefault)
{
    float nothing = std::nanf("");
    VOhandle vd = VOvdCreate(VPvdcreate(&nothing, 7), 'n', 0);
    VOhandle t = held(VOttDatCreate(vd, 'i', 77));
    // The key -5 lies below zero, so even a value of 0 would select this entry. Getting the
    // default shows that the missing value was not taken for 0.
    VOttAddThresh(t, -5, 1);
    EXPECT_EQ(VOttUpdate(t), 0);
    EXPECT_EQ(VOttDataGet(t), 77);
    // Without entries every value gives the default too.
    int32_t value = 30000;
    VOhandle empty = held(VOttDatCreate(variable(&value), 'i', 5));
    EXPECT_EQ(VOttUpdate(empty), 0);
    EXPECT_EQ(VOttDataGet(empty), 5);
}

TEST_F(ThresholdTest, UpdateKeepsThePreviousSelection)
{
    // The first update selects entry 1, whose datum is 100. The second one, with 300, selects
    // entry 2 and moves entry 1 to the previous selection.
    int32_t value = 150;
    VOhandle t = int_table(&value, {100, 200});
    EXPECT_EQ(VOttDataGet(t), 0);  // nothing selected yet: the default
    VOttUpdate(t);
    value = 300;
    VOttUpdate(t);
    EXPECT_EQ(VOttDataGet(t), 200);
    EXPECT_EQ(VOttLastGet(t), 100);
    // The reset clears the current and the previous selection together, so both getters fall back
    // to the default.
    EXPECT_EQ(VOttReset(t), 1);
    EXPECT_EQ(VOttDataGet(t), 0);
    EXPECT_EQ(VOttLastGet(t), 0);
}

TEST_F(ThresholdTest, BitsetMatchesTheHighestEntryWhoseMaskedValueFits)
{
    int32_t value = 0;
    VOhandle t = held(VOttBitDatCreate(variable(&value), 'i', 0));
    // Added out of order: kept by the number of mask bits.
    EXPECT_EQ(VOttAddBitset(t, 3, 3, 33), 1);
    EXPECT_EQ(VOttAddBitset(t, 1, 1, 11), 1);
    uint32_t mask = 0;
    int32_t v = 0;
    intptr_t d = 0;
    ASSERT_EQ(VOttGetBitset(t, 1, &mask, &v, &d), 1);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(d, 11);
    // The pair (3, 3) was added first but has two mask bits against one for (1, 1), so it stands
    // second.
    EXPECT_EQ(VOttHasBitset(t, 3, 3), 2);
    EXPECT_EQ(VOttBitset(t), 1);
    // An entry fits when the value ANDed with its mask equals its own value, and the last entry
    // that fits wins. For 5, 5 & 3 is 1 and not 3, but 5 & 1 is 1, so entry 1 is selected. For 2,
    // the masks give 2 and 0, so nothing fits and the default stays.
    struct Case {
        int32_t value;
        int32_t selection;
    } cases[] = {{3, 2}, {1, 1}, {5, 1}, {2, 0}, {7, 2}, {0, 0}};
    for (const Case &c : cases) {
        value = c.value;
        EXPECT_EQ(VOttUpdate(t), c.selection) << c.value;
    }
    // (0, -1) is the default datum; a set of an unknown pair adds nothing.
    EXPECT_EQ(VOttSetBitset(t, 0, -1, 9), 1);
    EXPECT_EQ(VOttGetBitset(t, 0, &mask, &v, &d), 1);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(VOttSetBitset(t, 4, 4, 1), 0);
    EXPECT_EQ(VOttSize(t), 2);
    // Deleting closes the gap, so (3, 3) moves from index 2 to index 1. Indexes are not stable
    // across deletions.
    EXPECT_EQ(VOttDelBitset(t, 1, 1), 1);
    EXPECT_EQ(VOttHasBitset(t, 3, 3), 1);
}

// ---- Entries ----

TEST_F(ThresholdTest, EntriesStayInKeyOrder)
{
    int32_t value = 0;
    VOhandle t = int_table(&value, {200, 100, 150});
    EXPECT_EQ(keys_of(t), (std::vector<int32_t>{100, 150, 200}));
    // The result is the entry's index counted from 1, which leaves 0 free to mean that the key is
    // absent.
    EXPECT_EQ(VOttHasThresh(t, 150), 2);
    EXPECT_EQ(VOttHasThresh(t, 151), 0);
    // Adding a key that exists replaces its datum.
    EXPECT_EQ(VOttAddThresh(t, 150, 7), 1);
    EXPECT_EQ(VOttSize(t), 3);
    int32_t k = 0;
    intptr_t d = 0;
    VOttGetThresh(t, 2, &k, &d);
    EXPECT_EQ(d, 7);
    // Set never adds; key -1 is the default.
    EXPECT_EQ(VOttSetDatum(t, 175, 1), 0);
    EXPECT_EQ(VOttSize(t), 3);
    EXPECT_EQ(VOttSetDatum(t, -1, 42), 1);
    EXPECT_EQ(VOttGetThresh(t, 0, &k, &d), 1);
    EXPECT_EQ(k, -1);
    EXPECT_EQ(d, 42);
    // Out of range: key -1, datum 0.
    for (int32_t n : {-2, 4, -7}) {
        // With three entries the indexes 0 to 3 are good, so 4 is the first one past the end.
        // Index -2 asks for the referenced table, which a regular table does not have. The datum
        // variable still holds 42 before the first round, so the check below proves that it is
        // overwritten.
        EXPECT_EQ(VOttGetThresh(t, n, &k, &d), 0) << n;
        EXPECT_EQ(k, -1);
        EXPECT_EQ(d, 0);
    }
    // Deletion goes by key and not by index, and a second attempt finds nothing and returns 0.
    EXPECT_EQ(VOttDelThresh(t, 100), 1);
    EXPECT_EQ(VOttDelThresh(t, 100), 0);
    EXPECT_EQ(keys_of(t), (std::vector<int32_t>{150, 200}));
}

TEST_F(ThresholdTest, SetResetsThePreviousSelectionOnlyWhereItNamesIt)
{
    int32_t value = 150;
    VOhandle t = int_table(&value, {100, 200});
    // One update makes entry 1 current; it takes a second with the same value to make it the
    // previous selection too.
    VOttUpdate(t);
    VOttUpdate(t);  // previous = current = 1
    EXPECT_EQ(VOttSetDatum(t, 200, 5), 1);
    EXPECT_EQ(VOttLastGet(t), 100);  // entry 2 is not the previous one
    EXPECT_EQ(VOttSetDatum(t, 100, 6), 1);
    EXPECT_EQ(VOttLastGet(t), 0);  // reset to none: the default
    // The value is still 150, so entry 1 moves to the previous selection again, now with its new
    // datum 6.
    VOttUpdate(t);
    EXPECT_EQ(VOttLastGet(t), 6);
    // The new key 300 has nothing to do with entry 1, yet the previous selection is lost: an add
    // can shift the indexes that it is kept by.
    EXPECT_EQ(VOttAddThresh(t, 300, 1), 1);  // every add resets it
    EXPECT_EQ(VOttLastGet(t), 0);
}

TEST_F(ThresholdTest, OperationsOfTheOtherKindAreWarnedAboutAndChangeNothing)
{
    // The reports must be collected from before the calls, so this object comes first.
    Reports reports;
    int32_t value = 0;
    VOhandle regular = int_table(&value, {10});
    VOhandle bits = held(VOttBitDatCreate(variable(&value), 'i', 0));
    VOttAddBitset(bits, 1, 1, 1);
    // The calls run while the array is being built, from top to bottom. By the time the loop
    // starts they have been made, and it just looks at the results and the collected reports.
    struct Case {
        bool ok;
        const char *report;
    } cases[] = {
        {VOttAddThresh(bits, 5, 1) != 0, "1/19 NOT a regular THRESHOLD TABLE object. [VOttAddThresh]"},
        {VOttSetDatum(bits, -1, 1) != 0, "1/19 NOT a regular THRESHOLD TABLE object. [VOttSetDatum]"},
        {VOttDelThresh(bits, 1) != 0, "1/19 NOT a regular THRESHOLD TABLE object. [VOttDelThresh]"},
        {VOttScale(bits, 2, 0) != 0, "1/19 NOT a regular THRESHOLD TABLE object. [VOttScale]"},
        {VOttAddBitset(regular, 1, 1, 1) != 0, "1/19 NOT a bitset THRESHOLD TABLE object. [VOttAddBitset]"},
        {VOttDelBitset(regular, 0, 10) != 0, "1/19 NOT a bitset THRESHOLD TABLE object. [VOttDelBitset]"},
        {VOttSetDatum(regular, -2, word(bits)) != 0, "1/4 Not a referencing THRESHOLD. [VOttSetDatum]"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.ok) << c.report;
        EXPECT_TRUE(reports.saw(c.report)) << c.report;
    }
    // Each table keeps its single entry, so the refused calls neither added nor removed one.
    EXPECT_EQ(VOttSize(regular), 1);
    EXPECT_EQ(VOttSize(bits), 1);
}

TEST_F(ThresholdTest, CreationRefusesBadTypesAndBadReferences)
{
    Reports reports;
    int32_t value = 0;
    // The variable is held by the test because it is handed to three creations that fail; it has
    // to outlive each of them and still be released at the end.
    VOhandle vd = held(variable(&value));
    EXPECT_EQ(VOttDatCreate(vd, 'x', 0), 0u);
    EXPECT_TRUE(reports.saw("2/4 Invalid DATUM type. [VOttDatCreate]"));
    // The type 'R' needs a threshold table as its datum, and here it gets the variable itself.
    EXPECT_EQ(VOttDatCreate(vd, 'R', word(vd)), 0u);
    EXPECT_TRUE(reports.saw("2/4 Invalid reference DATUM type. [VOttDatCreate]"));
    EXPECT_EQ(VOttBitDatCreate(vd, 'R', 0), 0u);
    EXPECT_TRUE(reports.saw("2/4 Invalid reference DATUM type. [VOttBitDatCreate]"));
    // The count is back at its starting value, so the refused creations left no table behind.
    EXPECT_EQ(VOttStatistic(99), tables_);
}

TEST_F(ThresholdTest, VariableArgumentFormsStoreTheirDefaults)
{
    int32_t value = 0;
    VOhandle f = held(VOttCreate(variable(&value), 'f', 2.5));
    float got;
    // A float datum is kept as its bit pattern in the low 32 bits of the integer, so it is copied
    // back with memcpy. Converting the integer to float would give a different number.
    uint32_t bits = (uint32_t)VOttDataGet(f);
    std::memcpy(&got, &bits, sizeof got);
    EXPECT_EQ(got, 2.5f);
    VOhandle i = held(VOttCreate(variable(&value), 'i', -4));
    EXPECT_EQ(VOttDataGet(i), -4);
    VOhandle t = held(VOttBitCreate(variable(&value), 't', "deflt"));
    EXPECT_STREQ(text_of(VOttDataGet(t)), "deflt");
    EXPECT_EQ(VOttBitset(t), 1);
    // The mark starts with a count of 0, so the 1 seen below is the table's own reference to its
    // default.
    VOhandle m = mark(1);
    VOhandle o = held(VOttObCreate(variable(&value), m));
    EXPECT_EQ(VOttTypeGet(o), VO_TT_OBJECT_OF(MARK_TYPE));
    EXPECT_EQ(mark_refcount(m), 1);
}

TEST_F(ThresholdTest, TextAndObjectDatumsAreOwned)
{
    int32_t value = 0;
    VOhandle t = held(VOttStrCreate(variable(&value), "low"));
    // The buffer is overwritten after the add. The entry still reads "high", which shows that the
    // table keeps a copy and not the pointer.
    char buffer[8] = "high";
    VOttAddThresh(t, 100, reinterpret_cast<intptr_t>(buffer));
    std::strcpy(buffer, "xxxx");
    int32_t k = 0;
    intptr_t d = 0;
    VOttGetThresh(t, 1, &k, &d);
    EXPECT_STREQ(text_of(d), "high");
    EXPECT_EQ(VOttDelThresh(t, 100), 1);

    // Each datum that names a mark holds one reference. The default gives a count of 1, and the
    // two entries give b a count of 2. Setting entry 20 to a moves one reference over, leaving a
    // with 2 and b with 1.
    VOhandle a = mark(1), b = mark(2);
    VOhandle o = held(VOttObCreate(variable(&value), a));
    VOttAddThresh(o, 10, word(b));
    VOttAddThresh(o, 20, word(b));
    EXPECT_EQ(mark_refcount(a), 1);
    EXPECT_EQ(mark_refcount(b), 2);
    VOttSetDatum(o, 20, word(a));
    EXPECT_EQ(mark_refcount(a), 2);
    EXPECT_EQ(mark_refcount(b), 1);
    VOttDelThresh(o, 10);
    EXPECT_EQ(mark_refcount(b), -1);  // released: freed
}

TEST_F(ThresholdTest, RangeAndScale)
{
    int32_t value = 0;
    VOhandle t = int_table(&value, {100, 200});
    // The limits are passed as 10 and 0 and come back as low 0 and high 10, so their order in the
    // call does not matter here.
    EXPECT_EQ(VOttChangeRange(t, 10, 0), 1);
    double lo = -1, hi = -1;
    VGvd_drange(VOvdGetVdp(VOttVd(t)), &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 10.0);
    // Each key becomes key * 2 + 3, so 100 gives 203 and 200 gives 403.
    EXPECT_EQ(VOttScale(t, 2.0, 3.0), 1);
    EXPECT_EQ(keys_of(t), (std::vector<int32_t>{203, 403}));
    // A negative factor turns the order round; the entries are put back in
    // key order.
    EXPECT_EQ(VOttScale(t, -1.0, 0.0), 1);
    // The exact products are -203 and -403, while the expected keys are one higher. They are what
    // adding a half and cutting towards zero gives: -203 + 0.5 is -202.5, which becomes -202.
    EXPECT_EQ(keys_of(t), (std::vector<int32_t>{-402, -202}));
}

// ---- Referencing tables and their chains ----

TEST_F(ThresholdTest, ReferencingTableUsesTheBaseEntriesWithItsOwnVariable)
{
    // Two variables show that the tables share entries but not selections: 150 selects entry 1 in
    // the base, colour index 2, while 250 selects entry 2 through the referencing table, colour
    // index 3.
    int32_t baseValue = 0, refValue = 0;
    VOhandle colours = held(VOttDatCreate(variable(&baseValue), VO_TT_OBJECT_OF(VO_INDEX_COLOR),
                                          word(VOcoCreate('i', 1))));
    VOttAddThresh(colours, 100, word(VOcoCreate('i', 2)));
    VOttAddThresh(colours, 200, word(VOcoCreate('i', 3)));
    VOhandle ref = held(VOttDatCreate(variable(&refValue), 'R', word(colours)));
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(VOttIsRef(ref), 1);
    EXPECT_EQ(VOttIsRef(colours), 0);
    EXPECT_EQ(VOttSize(ref), 2);
    EXPECT_EQ(VOttTypeGet(ref), VO_TT_OBJECT_OF(VO_INDEX_COLOR));
    baseValue = 150;
    refValue = 250;
    VOttUpdate(colours);
    VOttUpdate(ref);
    EXPECT_EQ(VOcoIndex((VOhandle)VOttDataGet(colours)), 2);
    EXPECT_EQ(VOcoIndex((VOhandle)VOttDataGet(ref)), 3);
    EXPECT_EQ(VOobDataGet(ref), (VOhandle)VOttDataGet(ref));  // the object layer's seam
    int32_t k = 0;
    intptr_t d = 0;
    // Index -2 gives the table referred to, with -2 also returned as the key. VOttSetDatum takes
    // the same number to change the reference.
    EXPECT_EQ(VOttGetThresh(ref, -2, &k, &d), 1);
    EXPECT_EQ(k, -2);
    EXPECT_EQ(d, word(colours));
    // Entries set through the referencing table land in the base.
    EXPECT_EQ(VOttAddThresh(ref, 300, word(VOcoCreate('i', 4))), 1);
    EXPECT_EQ(VOttSize(colours), 3);
}

// A chain of n referencing tables over one base of integers.
struct Chain {
    // The base is a regular table; each later element of refs refers to the one before it, so the
    // last is the top of the chain.
    VOhandle base = 0;
    std::vector<VOhandle> refs;  // refs[0] refers to the base
};

TEST_F(ThresholdTest, ChainsReachTheirBaseWithinTwelveTables)
{
    int32_t value = 0;
    // The limit counts the base as well: 11 referencing tables and the base make 12 and still
    // work, while 12 of them make 13 and fail.
    struct Case {
        int depth;
        bool reaches;
    } cases[] = {{1, true}, {11, true}, {12, false}, {20, false}};
    for (const Case &c : cases) {
        // A collector for each case keeps the reports of a chain that is too deep from being found
        // in the next case.
        Reports reports;
        Chain ch;
        ch.base = held(VOttDatCreate(variable(&value), 'i', 55));
        VOhandle below = ch.base;
        for (int i = 0; i < c.depth; i++) {
            below = held(VOttDatCreate(variable(&value), 'R', word(below)));
            ch.refs.push_back(below);
        }
        // The top is the table with the longest way to the base. The last check in the loop starts
        // lower, at refs[10] for the deep chains, which has exactly 11 tables on its way and so
        // still reads 55.
        VOhandle top = ch.refs.back();
        EXPECT_EQ(VOttDataGet(top), c.reaches ? 55 : 0) << c.depth;
        EXPECT_EQ(VOttTypeGet(top), c.reaches ? 'i' : 0) << c.depth;
        EXPECT_EQ(reports.saw("2/4 To many nested THRESHOLD TABLES [VOttDataGet::refobj]"), !c.reaches)
            << c.depth;
        EXPECT_EQ(reports.saw("2/4 To many nested THRESHOLD TABLES [VOttTypeGet::refobj]"), !c.reaches)
            << c.depth;
        // A result of -1 says that no base was found, which is different from 0, the default
        // selection of a table without entries.
        EXPECT_EQ(VOttUpdate(top), c.reaches ? 0 : -1) << c.depth;
        // The table below the top is always within reach of the rest.
        EXPECT_EQ(VOttDataGet(ch.refs[std::min(c.depth, 11) - 1]), 55) << c.depth;
    }
}

TEST_F(ThresholdTest, ChainThatLoopsStopsAtTheLimit)
{
    Reports reports;
    int32_t value = 0;
    VOhandle m = mark(1);
    VOhandle base = held(VOttObCreate(variable(&value), m));
    VOhandle a = held(VOttDatCreate(variable(&value), 'R', word(base)));
    VOhandle b = held(VOttDatCreate(variable(&value), 'R', word(a)));
    // Setting index -2 replaces the reference to the base, so the two tables now refer to each
    // other. While the loop stands each one holds the other, and releasing the test's holds would
    // not bring their counts to zero.
    ASSERT_EQ(VOttSetDatum(a, -2, word(b)), 1);  // a -> b -> a ...
    EXPECT_EQ(VOttDataGet(a), 0);
    EXPECT_EQ(VOttSize(b), 0);
    // Each operation has its own way to fail on the loop: no datum, size 0, selection -1, an empty
    // box, or a result of 0.
    EXPECT_EQ(VOttUpdate(a), -1);
    EXPECT_EQ(VOttAddThresh(a, 5, 1), 0);
    double box[4], pixel[4];
    VOttBox(a, box, pixel);
    EXPECT_GT(box[0], box[2]);  // empty
    EXPECT_EQ(VOttXformBox(a, 0, box), 0);
    EXPECT_EQ(VOttEval(a, 15, nullptr, nullptr), 0);
    EXPECT_EQ(VOttIntersect(a, 0, box), 0);
    EXPECT_TRUE(reports.saw("2/4 To many nested THRESHOLD TABLES [VOttDataGet::refobj]"));
    // No evaluation got as far as the mark, although the base table still holds it.
    EXPECT_TRUE(calls().empty());
    // Broken again, the chain reaches the base and the tables can go.
    ASSERT_EQ(VOttSetDatum(a, -2, word(base)), 1);
    EXPECT_EQ((VOhandle)VOttDataGet(b), m);
}

TEST_F(ThresholdTest, TableOfObjectsHoldingItselfEndsItsEvaluation)
{
    Reports reports;
    int32_t value = 0;
    VOhandle m = mark(1);
    VOhandle t = held(VOttObCreate(variable(&value), m));
    // The table now counts itself among its holders, so this entry has to be deleted before the
    // end of the test, or the hold released in TearDown would not be the last one.
    VOttAddThresh(t, 100, word(t));  // a table of objects holding itself
    // A value of 500 lies above the key 100 and selects the entry that is the table itself, so the
    // evaluation comes back to the same table until the limit stops it.
    value = 500;
    VOttUpdate(t);
    double box[4], pixel[4];
    VOttBox(t, box, pixel);
    VOttEval(t, 3, nullptr, nullptr);
    EXPECT_TRUE(reports.saw("2/4 To many nested THRESHOLD TABLES [VOttBox::refobj]"));
    EXPECT_TRUE(reports.saw("2/4 To many nested THRESHOLD TABLES [VOttEval::refobj]"));
    VOttDelThresh(t, 100);  // lets go of itself
}

// ---- Parents, walks, copies ----

TEST_F(ThresholdTest, TableIsItsVariablesParentUntilReleased)
{
    int32_t value = 0;
    // The variable has a hold of its own here, so it can still be asked for its parent after the
    // table is gone.
    VOhandle vd = held(variable(&value));
    VOhandle t = VOttDatCreate(vd, 'i', 0);
    EXPECT_EQ(VOvdGetParent(vd), t);
    EXPECT_EQ(VOttVd(t), vd);
    // The table was not put on the held list, so this is its release, and the variable must forget
    // it.
    VOttDereference(t);
    EXPECT_EQ(VOvdGetParent(vd), 0u);
}

TEST_F(ThresholdTest, SecondParentWarnsOnlyWhenAsked)
{
    int32_t value = 0;
    for (int32_t warn : {0, 1}) {
        Reports reports;
        M_warn_multiparent = warn;
        VOhandle t = held(VOttDatCreate(variable(&value), 'i', 0));
        VOhandle p1 = held(variable(&value)), p2 = held(variable(&value));
        EXPECT_EQ(VOttAddParent(t, p1), 1);
        EXPECT_EQ(VOttAddParent(t, p2), 1);
        // One parent is returned as it is, but two are kept in a deque, and that is what the
        // getter returns then. After both are deleted in turn it gives 0 again.
        EXPECT_EQ(VOobType(VOttGetParent(t)), VO_DEQUE);
        EXPECT_EQ(reports.saw("1/19 Setting multiple parents for TT deprecated. [VOttAddParent]"), warn != 0);
        EXPECT_EQ(VOttDeleteParent(t, p2), 1);
        EXPECT_EQ(VOttDeleteParent(t, p1), 1);
        EXPECT_EQ(VOttGetParent(t), 0u);
    }
}

TEST_F(ThresholdTest, TraverseVisitsTheDatumsThenTheVariable)
{
    int32_t value = 0;
    VOhandle a = mark(1), b = mark(2);
    VOhandle t = held(VOttObCreate(variable(&value), a));
    VOttAddThresh(t, 10, word(b));
    std::vector<VOhandle> seen;
    // The callback collects the handles through its integer argument and returns 0 to let the walk
    // go on.
    auto fn = [](VOhandle ob, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(ob);
        return 0;
    };
    EXPECT_EQ(VOobTraverse(t, fn, reinterpret_cast<intptr_t>(&seen)), 0);
    // The default a comes before the entry b, and the variable comes last.
    EXPECT_EQ(seen, (std::vector<VOhandle>{a, b, VOttVd(t)}));
    // An integer table has only its variable.
    VOhandle i = int_table(&value, {1});
    seen.clear();
    VOobTraverse(i, fn, reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, (std::vector<VOhandle>{VOttVd(i)}));

    VDP *got = nullptr;
    auto each = [](VOhandle, VDP *vdp, void *data) -> int32_t {
        *static_cast<VDP **>(data) = vdp;
        // A result other than 0 is handed back by VOttForEachVdp, which the check for 3 relies on.
        return 3;
    };
    EXPECT_EQ(VOttForEachVdp(i, each, &got), 3);
    EXPECT_EQ(got, VOvdGetVdp(VOttVd(i)));
}

TEST_F(ThresholdTest, CloneCopiesEntriesTextsAndTheVariable)
{
    int32_t value = 0;
    VOhandle t = held(VOttBitStrCreate(variable(&value), "none"));
    VOttAddBitset(t, 1, 1, reinterpret_cast<intptr_t>("odd"));
    VOttAddBitset(t, 3, 2, reinterpret_cast<intptr_t>("two"));
    VOhandle c = held(VOobClone(t));
    ASSERT_NE(c, 0u);
    EXPECT_EQ(VOttBitset(c), 1);
    EXPECT_NE(VOttVd(c), VOttVd(t));
    EXPECT_EQ(VOttSize(c), 2);
    // The loop starts at 0 so that the default text is compared along with the two entries.
    for (int32_t n = 0; n <= 2; n++) {
        uint32_t m1 = 0, m2 = 0;
        int32_t v1 = 0, v2 = 0;
        intptr_t d1 = 0, d2 = 0;
        VOttGetBitset(t, n, &m1, &v1, &d1);
        VOttGetBitset(c, n, &m2, &v2, &d2);
        EXPECT_EQ(m1, m2);
        EXPECT_EQ(v1, v2);
        EXPECT_NE(d1, d2);  // texts of its own
        EXPECT_STREQ(text_of(d1), text_of(d2));
    }
}

// ---- The table of objects in a viewport ----

class ThresholdDrawTest : public ThresholdTest {
protected:
    // The base class goes first, so its counts are taken before the drawing and the viewport bring
    // in objects. The test keeps its own references to both of them, which TearDown needs after
    // the drawing was changed.
    void SetUp() override
    {
        ThresholdTest::SetUp();
        mftest::reset_frontend();
        std::string device = "METAFILE:A::O" + dir_.file("tt.mf");
        screen_ = VOscOpen(device.c_str());
        ASSERT_NE(screen_, 0u);
        drawing_ = VOdrReference(VOdrCreate());
        VUfloat_pt ll = {0, 0}, ur = {1, 1};
        vp_ = VOvpCreateFromScreen(screen_, &ll, &ur, 0);
        ASSERT_NE(vp_, 0u);
        VOvpReference(vp_);
        VOdrAddVp(drawing_, vp_, VOxfStCreate(1.0, 0, 0));
    }
    void TearDown() override
    {
        // The handles are tested one by one because SetUp may have stopped at an ASSERT with some
        // of them still 0. The viewport goes before the drawing that contains it.
        if (vp_)
            VOobDestroy(vp_);
        if (drawing_)
            VOdrDereference(drawing_);
        if (VOscValid(screen_)) {
            // VOscClose takes no argument and works on the selected screen, so this one has to be
            // selected first.
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        // The base class counts the live tables here, so the drawing must have let go of its
        // contents by now.
        ThresholdTest::TearDown();
    }
    VOevalCtx context()
    {
        VOevalCtx c = {};
        c.transform = VOvpXfGet(vp_, 3);
        c.viewport = vp_;
        c.flags = 0x8;
        return c;
    }
    mftest::TempDir dir_;
    VOhandle screen_ = 0, drawing_ = 0, vp_ = 0;
};

TEST_F(ThresholdDrawTest, InitialDrawBoundsEveryDatumAndUpdateSwapsTheObject)
{
    int32_t value = 50;
    VOhandle m0 = mark(0);
    // The table is not put on the held list: it is added to the drawing, and deleting it from
    // there at the end of the test releases it.
    VOhandle t = VOttObCreate(variable(&value), m0);
    VOttAddThresh(t, 100, word(mark(1)));
    VOttAddThresh(t, 200, word(mark(2)));
    ASSERT_NE(VOdrObAdd(drawing_, t), 0);
    VOevalCtx ctx = context();

    // A value of 50 selects the default, mark 0. The other two datums are visited first in mode 6,
    // and then the selected one gets the mode that was passed in.
    EXPECT_EQ(VOttEval(t, 15, &ctx, nullptr), 1);
    EXPECT_EQ(calls(), (std::vector<Call>{{1, 6}, {2, 6}, {0, 15}}));

    // An update that changes the selection erases the old object and
    // draws the new one; one that does not change it draws nothing.
    calls().clear();
    value = 150;
    EXPECT_EQ(VOttEval(t, 17, &ctx, nullptr), 1);
    EXPECT_EQ(calls(), (std::vector<Call>{{0, 5}, {1, 3}}));
    calls().clear();
    // Both 150 and 160 lie between the keys 100 and 200, so entry 1 stays selected and no mark is
    // called.
    value = 160;
    EXPECT_EQ(VOttEval(t, 17, &ctx, nullptr), 1);
    EXPECT_TRUE(calls().empty());

    // Mode 10 marks an update pending, which the next mode 2 performs.
    // (The marks draw only in the drawing modes, so modes 2 and 10 passed
    // on to them are not recorded.)
    value = 250;
    // The new value 250 would select entry 2, but without a pending update it is not looked at.
    // The later erase of mark 1 shows that entry 1 was still current after this call.
    EXPECT_EQ(VOttEval(t, 2, &ctx, nullptr), 0);  // nothing pending: passed on
    EXPECT_TRUE(calls().empty());
    VOttEval(t, 10, &ctx, nullptr);
    EXPECT_EQ(VOttEval(t, 2, &ctx, nullptr), 1);
    EXPECT_EQ(calls(), (std::vector<Call>{{1, 5}, {2, 3}}));

    // The boxes are those of every datum; the hit test is the current one.
    double box[4], pixel[4];
    VOttBox(t, box, pixel);
    // The marks cover 0..5, 10..15 and 20..25 in x, so their union runs from 0 to 25. It does not
    // depend on the selection, which is mark 2 at this point.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 25, 5}));
    EXPECT_EQ(VOttXformBox(t, 0, box), 1);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 25, 5}));
    const double at2[4] = {21, 1, 22, 2}, at0[4] = {1, 1, 2, 2};
    EXPECT_EQ(VOttIntersect(t, 0, at2), 1);
    EXPECT_EQ(VOttIntersect(t, 0, at0), 0);

    // Done resets the selections.
    VOttEval(t, 7, &ctx, nullptr);
    // The value is still 250, so getting mark 0 here means that the selection was cleared and not
    // worked out anew.
    EXPECT_EQ((VOhandle)VOttDataGet(t), m0);
    VOdrObDelete(drawing_, t);
}

TEST_F(ThresholdDrawTest, TablesOfOtherDatumsAreNotDrawn)
{
    int32_t value = 0;
    VOhandle t = int_table(&value, {1});
    VOevalCtx ctx = context();
    EXPECT_EQ(VOttEval(t, 15, &ctx, nullptr), 0);
    double box[4], pixel[4];
    VOttBox(t, box, pixel);
    EXPECT_GT(box[0], box[2]);
    // A text datum is a pointer and not an object, so the object layer gets 0 in place of a
    // handle.
    EXPECT_EQ(VOobDataGet(held(VOttStrCreate(variable(&value), "text"))), 0u);  // no handle
}

// ---- The stored form ----

struct Form {
    int access;
    const char *name;
};
const Form forms[] = {{'w', "binary"}, {'W', "text"}};

// Writes the objects, releases the writer's holds, reads as many back.
std::vector<VOhandle> round_trip(int access, const std::vector<VOhandle> &obs, int32_t version,
                                 bool *damaged = nullptr)
{
    // One version number is used for writing and for reading, so a test can go through an older
    // layout from end to end.
    std::string bytes = write_stream(access, [&](VOhandle sm) {
        for (VOhandle ob : obs)
            VOobSave(ob, sm);
    }, version);
    std::vector<VOhandle> back;
    read_stream(bytes, [&](VOhandle sm) {
        for (size_t i = 0; i < obs.size(); i++) {
            VOhandle ob = VOobRetrieve(sm);
            // An object that can't be read leaves a 0 at its place, which keeps the indexes in
            // step with those of the input. The caller owns one reference to each of the others
            // and has to give it back.
            back.push_back(ob ? VOobReference(ob) : 0);
        }
        if (damaged)
            *damaged = vo_sm_damaged(sm) != 0;
    }, version);
    return back;
}

TEST_F(ThresholdTest, RegularTablesReadBackInBothForms)
{
    int32_t value = 0;
    VOhandle i = int_table(&value, {100, 200});
    VOhandle f = held(VOttCreate(variable(&value), 'f', 0.25));
    VOttAddThresh(f, 7, 0x40200000);  // 2.5f
    VOhandle s = held(VOttStrCreate(variable(&value), "none"));
    VOttAddThresh(s, 9, reinterpret_cast<intptr_t>("nine"));
    for (const Form &form : forms) {
        // The flag starts as true, so the check fails unless the reader really cleared it.
        bool damaged = true;
        std::vector<VOhandle> back = round_trip(form.access, {i, f, s}, VC_vernum, &damaged);
        EXPECT_FALSE(damaged) << form.name;
        ASSERT_EQ(back.size(), 3u);
        for (VOhandle b : back)
            ASSERT_NE(b, 0u) << form.name;
        EXPECT_EQ(keys_of(back[0]), (std::vector<int32_t>{100, 200})) << form.name;
        EXPECT_EQ(VOttTypeGet(back[1]), 'f');
        int32_t k = 0;
        intptr_t d = 0;
        VOttGetThresh(back[1], 1, &k, &d);
        EXPECT_EQ(d, 0x40200000);
        VOttGetThresh(back[2], 1, &k, &d);
        EXPECT_STREQ(text_of(d), "nine");
        EXPECT_EQ(VOvdType(VOttVd(back[2])), 'n');
        // The loaded variable must name the loaded table as its parent, not the one that was
        // saved.
        EXPECT_EQ(VOvdGetParent(VOttVd(back[2])), back[2]);
        for (VOhandle b : back)
            VOobDereference(b);
    }
}

TEST_F(ThresholdTest, BitsetTablesKeepTheirMasksFromRelease130)
{
    int32_t value = 0;
    VOhandle t = held(VOttBitDatCreate(variable(&value), 'i', 0));
    // The first mask has four bits and the second eight, and the values 0x30 and 0x35 rise in the
    // same order. The second entry is therefore at index 2 both as a bitset entry and as a plain
    // key.
    VOttAddBitset(t, 0xF0, 0x30, 1);
    VOttAddBitset(t, 0xFF, 0x35, 2);
    // Versions 130 and 129 are the two sides of the change: the older one reads back a regular
    // table and reports the loss.
    struct Case {
        int32_t version;
        bool bitset;
    } cases[] = {{132, true}, {130, true}, {129, false}, {41, false}};
    for (const Form &form : forms) {
        for (const Case &c : cases) {
            Reports reports;
            std::vector<VOhandle> back = round_trip(form.access, {t}, c.version);
            ASSERT_NE(back[0], 0u) << form.name << " " << c.version;
            EXPECT_EQ(VOttBitset(back[0]), c.bitset ? 1 : 0) << c.version;
            EXPECT_EQ(reports.saw("2/4 discarding bitset TT [VOttSave]"), !c.bitset) << c.version;
            uint32_t mask = 0;
            int32_t v = 0;
            intptr_t d = 0;
            VOttGetBitset(back[0], 2, &mask, &v, &d);
            // In the older layout the mask is gone and reads as 0, while the value 0x35 survives
            // as the key, with its datum.
            EXPECT_EQ(mask, c.bitset ? 0xFFu : 0u) << c.version;
            EXPECT_EQ(v, 0x35);
            EXPECT_EQ(d, 2);
            VOobDereference(back[0]);
        }
    }
}

TEST_F(ThresholdTest, KeysAreStoredInSixteenBits)
{
    int32_t value = 0;
    VOhandle t = int_table(&value, {20000});
    // Scaling brings the key to 40000 in memory, above 32767, the largest signed 16-bit number. On
    // the way through a file it therefore wraps to 40000 - 65536 = -25536.
    VOttScale(t, 2.0, 0.0);
    EXPECT_EQ(keys_of(t), (std::vector<int32_t>{40000}));
    for (const Form &form : forms) {
        std::vector<VOhandle> back = round_trip(form.access, {t}, VC_vernum);
        ASSERT_NE(back[0], 0u);
        EXPECT_EQ(keys_of(back[0]), (std::vector<int32_t>{40000 - 65536})) << form.name;
        VOobDereference(back[0]);
    }
}

TEST_F(ThresholdTest, SharedDatumsAndReferencedTablesReadBackShared)
{
    int32_t value = 0;
    // The test takes its own hold on the colour, which the last line of the test gives back. The
    // table adds two more, one for the default and one for the entry.
    VOhandle colour = VOcoReference(VOcoCreate('r', VOcoCreate('i', 3)));
    VOhandle objects = held(VOttObCreate(variable(&value), colour));
    VOttAddThresh(objects, 10, word(colour));
    VOhandle ref = held(VOttDatCreate(variable(&value), 'R', word(objects)));
    for (const Form &form : forms) {
        // The referencing table is written first, so the table it refers to is met inside it
        // before its own turn comes. Reading must give one table for both places, not two copies.
        std::vector<VOhandle> back = round_trip(form.access, {ref, objects}, VC_vernum);
        ASSERT_NE(back[0], 0u) << form.name;
        ASSERT_NE(back[1], 0u) << form.name;
        int32_t k = 0;
        intptr_t d = 0;
        VOttGetThresh(back[0], -2, &k, &d);
        EXPECT_EQ((VOhandle)d, back[1]) << form.name;
        intptr_t d0 = 0, d1 = 0;
        VOttGetThresh(back[1], 0, &k, &d0);
        VOttGetThresh(back[1], 1, &k, &d1);
        EXPECT_EQ(d0, d1) << form.name;  // one colour object
        EXPECT_EQ(VOobType((VOhandle)d0), VO_COLOR_REF);
        // The loaded colour has a count of 2, one for each datum of the table that uses it;
        // reading leaves no extra hold.
        EXPECT_EQ(VOcoRefCount((VOhandle)d0), 2);
        for (VOhandle b : back)
            VOobDereference(b);
    }
    VOcoDereference(colour);
}

TEST_F(ThresholdTest, DamagedBodiesLeaveNothingBehind)
{
    int32_t value = 0;
    VOhandle t = held(VOttStrCreate(variable(&value), "d"));
    VOttAddThresh(t, 1, reinterpret_cast<intptr_t>("one"));
    VOttAddThresh(t, 2, reinterpret_cast<intptr_t>("two"));
    for (const Form &form : forms) {
        std::string bytes = write_stream(form.access, [&](VOhandle sm) { VOobSave(t, sm); });
        // The stream is cut at each length from 5 bytes up to one short of the whole, so reading
        // stops at a different point of the body each time.
        for (size_t cut = 5; cut < bytes.size(); cut++) {
            Reports quiet;
            read_stream(bytes.substr(0, cut), [&](VOhandle sm) {
                // A short stream may still give an object. Taking a reference and giving it back
                // then frees it, since nothing else holds it.
                VOhandle got = VOobRetrieve(sm);
                if (got)
                    VOobDereference(VOobReference(got));
            });
            // The one extra table is t itself, and the one extra variable below is its own. A
            // higher count would mean that a partly read table was left alive.
            EXPECT_EQ(VOttStatistic(99), tables_ + 1) << form.name << " cut " << cut;
            EXPECT_EQ(VOvdStatistic(99), vds_ + 1) << form.name << " cut " << cut;
        }
    }
    // A datum type that no table has damages the stream: a body written by
    // hand, without a variable.
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        // The bytes must follow the order in which the reader takes them: the type code, the
        // object entry, a zero for no variable, a zero for the regular kind, and then the datum
        // type 'q' with its ending zero.
        const uint8_t type = VO_THRESHOLD, none = 0, regular = 0;
        const uint8_t datumType[2] = {'q', 0};
        VOsmWrite(sm, &type, 1);
        VOsmObWrite(sm, t);
        VOsmWrite(sm, &none, 1);
        VOsmWrite(sm, &regular, 1);
        VOsmWrite(sm, datumType, 2);
    });
    Reports reports;
    read_stream(bytes, [&](VOhandle sm) {
        // The reader must refuse the object and also mark the stream as damaged, since it can't
        // know how long the datums of this type are.
        EXPECT_EQ(VOobRetrieve(sm), 0u);
        EXPECT_EQ(vo_sm_damaged(sm), 1);
    });
    EXPECT_TRUE(reports.saw("unknown threshold table datum type"));
    EXPECT_EQ(VOttStatistic(99), tables_ + 1);
}

}  // namespace
