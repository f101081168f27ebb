// History buffers and buffer queues: capacities, taking data, walking the
// lists, shifting, validation with re-normalisation, releases, text copies,
// raw clamping and the readers' bounds.
#include <cfloat>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "graphs/graphs_fixture.h"
#include "qn_guard.h"
#include "qn_histbuf.h"

using namespace gtest_graphs;

namespace {

// An accessor over a small block: element i of the block's samples reads
// as 1000 x i and base + i; it remembers the largest sample asked for.
struct Probe {
    int32_t samples;
    // Callers start this at -1, so that a variable that was never asked for a sample differs from
    // one asked for sample 0.
    int32_t maxSeen;
    // Gives each variable its own value range, so with bases 10 and 20 a value read through the
    // wrong accessor is noticed.
    double base;
    double last;
};

intptr_t probe_access(void *block, int32_t i, int32_t, int32_t) {
    Probe *p = static_cast<Probe *>(block);
    if (i >= 0) {
        // The request is recorded before the bounds check. An index past the end would otherwise
        // vanish behind the -1 answer and the test could not detect it.
        if (i > p->maxSeen)
            p->maxSeen = i;
        if (i >= p->samples)
            return -1;
        p->last = p->base + i;
        return 1000 * i;
    }
    // Request -2 returns the address of the value left by the preceding sample request, so the
    // sample has to be asked for first.
    if (i == -2)
        return reinterpret_cast<intptr_t>(&p->last);
    return -1;
}

// An accessor whose every element is the double in its block.
intptr_t fixed_access(void *block, int32_t i, int32_t, int32_t) {
    // The block is itself the double, so its own address answers the request for the last value
    // and no earlier sample request is needed.
    if (i == -2)
        return reinterpret_cast<intptr_t>(block);
    return 5;
}

class HistBuf : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        // Tests that leave a buffer in dg->dfd->buffer and then delete the group count on this
        // hook to have the buffer released.
        VG_hooks.bfDestroy = VUbfDestroy;
    }

    // A group of double variables over the given data, range 0..100.
    QN_DATAGROUP *group(const std::vector<double *> &data, int slots, int bufnum = 1) {
        QN_DATAGROUP *dg = VPdgcreate();
        for (double *d : data) {
            VDP *vd = VPvdcreate(d, 8);
            VPvd_drange(vd, 0, 100);
            VPdgvdadd(dg, vd);
        }
        VPdgslots(dg, slots);
        // The setter is called only for a number above the slot count. The default of 1 therefore
        // leaves the group as VPdgslots left it.
        if (bufnum > slots)
            VPdgdfbuffernum(dg, bufnum);
        return dg;
    }

    // Takes the group's values through the descriptors' own accessors.
    VUbfIteration *take(QN_DATAGROUP *dg, VUbf *bf) {
        std::vector<VIaccessFunction> fns;
        std::vector<void *> args;
        for (VDP *vd = dg->first; vd; vd = vd->next) {
            // An existing accessor is kept, so a variable reshaped after its first take would
            // still be read in its old shape. Only new variables, such as the one added in the
            // reset test, get an accessor here.
            if (!vd->access)
                VIvddefaccess(vd);
            fns.push_back(vd->access);
            args.push_back(vd->block);
        }
        // Accessors and blocks are parallel arrays in list order, one entry for each variable.
        // Both vectors end with this call, so nothing may hold on to them afterwards.
        return VUbfGetUndispData(dg, bf, fns.data(), args.data());
    }

    // Selection 1 walks the new list, 2 the displayed list, and 0 the new list followed by the
    // displayed one. The same selection must go to both calls, since it decides where the walk
    // ends.
    static std::vector<int32_t> counts(VUbf *bf, int32_t sel) {
        std::vector<int32_t> out;
        for (VUbfIteration *it = VUbfGetFirstIterData(bf, sel); it; it = VUbfGetNextIterData(bf, sel, it))
            out.push_back(VUbfGetIterCount(it));
        return out;
    }

    static double value(VUbfIteration *it, int32_t v = 0, int32_t i = 0, int32_t j = 0) {
        double d = -1;
        VUbfGetDoubleValue(it, v, i, j, &d);
        return d;
    }

    static int16_t norm(VUbfIteration *it, int32_t v = 0, int32_t i = 0, int32_t j = 0) {
        int16_t n = 0;
        VUbfGetNormValue(it, v, i, j, &n);
        return n;
    }
};

TEST_F(HistBuf, CapacitiesAtCreation) {
    // The new list holds the largest of the slot count, the buffer number and the biggest sample
    // count of any variable. For 4 slots with samples 1, 7 and 2 that is 7, taken from the second
    // variable and not the first.
    struct Case {
        int slots, bufnum;
        std::vector<int> samples;
        int fresh;
    } cases[] = {
        {5, 1, {2}, 5},       // buffer number and samples below the slot count
        {2, 8, {1}, 8},
        {3, 1, {10}, 10},
        {4, 4, {1, 7, 2}, 7},
    };
    for (const Case &c : cases) {
        std::vector<double> data(16);
        std::vector<double *> ptrs(c.samples.size(), data.data());
        QN_DATAGROUP *dg = group(ptrs, c.slots, c.bufnum);
        int n = 0;
        // The samples are set before the buffer is created because the capacities are worked out
        // at creation.
        for (VDP *vd = dg->first; vd; vd = vd->next)
            VPvddim(vd, c.samples[n++], 1, 1);
        VUbf *bf = VUbfCreate(dg);
        ASSERT_NE(bf, nullptr);
        EXPECT_EQ(bf->nvars, (int)c.samples.size());
        EXPECT_EQ(bf->shown.capacity, c.slots);
        EXPECT_EQ(bf->fresh.capacity, c.fresh) << c.slots << "/" << c.bufnum;
        // Other tests find up to four records on the spare list, so this zero is not a bound on
        // how many it may hold.
        EXPECT_EQ(bf->spare.capacity, 0);
        EXPECT_EQ(VUbfGetNumIters(bf, 0), 0);
        // The buffer is known only to this local pointer and was never stored in the group, so it
        // has to be destroyed separately.
        VUbfDestroy(bf);
        VPdgdelete(dg);
    }
    EXPECT_EQ(VUbfCreate(nullptr), nullptr);
    VUbfDestroy(nullptr);
}

TEST_F(HistBuf, TakesValuesWithRisingSequenceCounts) {
    double a = 25, b = 50;
    QN_DATAGROUP *dg = group({&a, &b}, 3, 3);
    VUbf *bf = VUbfCreate(dg);
    VUbfIteration *first = take(dg, bf);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VUbfGetIterCount(first), 1);
    EXPECT_EQ(value(first, 0), 25.0);
    EXPECT_EQ(value(first, 1), 50.0);
    // Values are scaled to 0..32767 and truncated: 25 of 100 gives 8191.75, stored as 8191, and 50
    // gives 16383.5, stored as 16383.
    EXPECT_EQ(norm(first, 0), 8191);
    EXPECT_EQ(norm(first, 1), 16383);
    a = 100;
    // A value below the range has its scaled form held at 0, while the raw value stays -4. The raw
    // value is what a later change of range is computed from.
    b = -4;
    VUbfIteration *second = take(dg, bf);
    EXPECT_EQ(VUbfGetIterCount(second), 2);
    EXPECT_EQ(norm(second, 0), 32767);
    EXPECT_EQ(norm(second, 1), 0);
    EXPECT_EQ(value(second, 1), -4.0);
    EXPECT_EQ(counts(bf, 1), (std::vector<int32_t>{1, 2}));
    // Taking more than the new list holds overwrites the oldest samples;
    // the count still rises by one a sample.
    for (int n = 0; n < 3; n++) {
        a = 10.0 * n;
        take(dg, bf);
    }
    EXPECT_EQ(counts(bf, 1), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(value(VUbfGetFirstIterData(bf, 1), 0), 0.0);
    EXPECT_EQ(value(VUbfGetIterData(bf, 1, 3), 0), 20.0);
    // The counts go on from the displayed list when the new one is empty.
    VUbfShift(bf, 0, 0, 1);
    EXPECT_EQ(VUbfGetIterCount(take(dg, bf)), 6);
    VUbfDestroy(bf);
    VPdgdelete(dg);
}

TEST_F(HistBuf, EachVariableReadsOnlyItsOwnSamples) {
    // Samples of the first variable drive the take; a shorter variable
    // repeats its last sample and is never asked past it.
    struct Case {
        // The first variable's sample count sets the number of iterations. With 2 and 4 samples
        // just two are taken, and the last two samples of the second variable are not used.
        int samplesA, samplesB, iterations;
    } cases[] = {{4, 2, 4}, {2, 4, 2}, {3, 3, 3}};
    for (const Case &c : cases) {
        // The descriptors need some data address, but the values come from the probes passed to
        // the take, so this one is not read.
        double unused = 0;
        QN_DATAGROUP *dg = group({&unused, &unused}, 8, 8);
        VPvddim(dg->first, c.samplesA, 1, 1);
        VPvddim(dg->first->next, c.samplesB, 1, 1);
        VUbf *bf = VUbfCreate(dg);
        Probe pa{c.samplesA, -1, 10, 0}, pb{c.samplesB, -1, 20, 0};
        VIaccessFunction fns[2] = {probe_access, probe_access};
        void *args[2] = {&pa, &pb};
        ASSERT_NE(VUbfGetUndispData(dg, bf, fns, args), nullptr);
        EXPECT_EQ(VUbfGetNumIters(bf, 1), c.iterations);
        EXPECT_LT(pa.maxSeen, c.samplesA);
        EXPECT_LT(pb.maxSeen, c.samplesB);
        int k = 0;
        for (VUbfIteration *it = VUbfGetFirstIterData(bf, 1); it; it = VUbfGetNextIterData(bf, 1, it), k++) {
            // With two samples in the second variable, iterations 2 and 3 both repeat sample 1 and
            // read 21, scaled 1000.
            int kb = k < c.samplesB ? k : c.samplesB - 1;
            EXPECT_EQ(norm(it, 0), 1000 * k);
            EXPECT_EQ(value(it, 1), 20.0 + kb) << k;
            EXPECT_EQ(norm(it, 1), 1000 * kb) << k;
        }
        VUbfDestroy(bf);
        VPdgdelete(dg);
    }
}

TEST_F(HistBuf, VariableWithoutAccessorHasNoValue) {
    double a = 40;
    QN_DATAGROUP *dg = group({&a}, 1);
    VUbf *bf = VUbfCreate(dg);
    // Without accessor arrays an iteration is still made, so the caller gets a record marked as
    // having no data, -1 and 0, instead of a null pointer.
    VUbfIteration *it = VUbfGetUndispData(dg, bf, nullptr, nullptr);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(norm(it), -1);
    EXPECT_EQ(value(it), 0.0);
    // Nothing to take without variables.
    QN_DATAGROUP *empty = VPdgcreate();
    VUbf *ebf = VUbfCreate(empty);
    EXPECT_EQ(VUbfGetUndispData(empty, ebf, nullptr, nullptr), nullptr);
    VUbfDestroy(ebf);
    VUbfDestroy(bf);
    VPdgdelete(empty);
    VPdgdelete(dg);
}

// Before the tested shift, pre samples are taken and displayed one at a time, then add samples are
// left waiting in the new list. The results are the displayed counts and the lengths of the new
// and spare lists.
struct ShiftCase {
    int slots, pre, add, mode, step, flag;
    int result;
    std::vector<int32_t> shown;
    int fresh, spare;
};

TEST_F(HistBuf, ShiftCases) {
    // Samples move over one by one. With 4 slots, counts 1 to 4 displayed and step 2, sample 5
    // finds the page full and drops 1 and 2, then 6 fits: 3, 4, 5, 6 are shown and two records are
    // spare. With step 9 a full page is cleared instead, so six samples end as 5, 6.
    const ShiftCase cases[] = {
        // continuous: one slot per sample
        {3, 0, 2, 0, 0, 1, 1, {1, 2}, 0, 0},
        {3, 3, 2, 0, 0, 1, 1, {3, 4, 5}, 0, 2},
        // paging: step below 1 drops one, a step between drops step, a
        // step at or above the slot count clears a full page
        {4, 4, 1, 1, 0, 1, 1, {2, 3, 4, 5}, 0, 1},
        {3, 0, 7, 1, -3, 1, 1, {5, 6, 7}, 0, 4},
        {3, 3, 1, 1, 1, 1, 1, {2, 3, 4}, 0, 1},
        {4, 4, 2, 1, 2, 1, 1, {3, 4, 5, 6}, 0, 2},
        {4, 3, 3, 1, 2, 1, 1, {3, 4, 5, 6}, 0, 2},
        {4, 4, 1, 1, 4, 1, 1, {5}, 0, 4},
        {4, 0, 6, 1, 9, 1, 1, {5, 6}, 0, 4},
        {4, 0, 3, 1, 0, 1, 1, {1, 2, 3}, 0, 0},
        // draw mode 2 and unknown modes leave the lists; flag 2 does nothing
        {3, 2, 1, 2, 0, 1, 1, {1, 2}, 1, 0},
        {3, 2, 1, 7, 0, 1, 1, {1, 2}, 1, 0},
        {3, 2, 1, 0, 0, 2, 0, {1, 2}, 1, 0},
    };
    for (const ShiftCase &c : cases) {
        double x = 1;
        // The buffer number 16 lets the new list hold up to seven waiting samples. With the slot
        // count alone, a list of three would overwrite samples before the shift ever saw them.
        QN_DATAGROUP *dg = group({&x}, c.slots, 16);
        VUbf *bf = VUbfCreate(dg);
        for (int n = 0; n < c.pre; n++) {
            take(dg, bf);
            VUbfShift(bf, 0, 0, 1);
        }
        for (int n = 0; n < c.add; n++)
            take(dg, bf);
        SCOPED_TRACE(testing::Message() << "slots " << c.slots << " pre " << c.pre << " add " << c.add << " mode "
                                        << c.mode << " step " << c.step << " flag " << c.flag);
        EXPECT_EQ(VUbfShift(bf, c.mode, c.step, c.flag), c.result);
        EXPECT_EQ(counts(bf, 2), c.shown);
        EXPECT_EQ(VUbfGetNumIters(bf, 1), c.fresh);
        // Records pushed off the display move to the spare list for reuse, so this number equals
        // the samples dropped.
        EXPECT_EQ(bf->spare.count, c.spare);
        EXPECT_LE(VUbfGetNumIters(bf, 0), c.slots);
        VUbfDestroy(bf);
        VPdgdelete(dg);
    }
    // A null buffer shifts nothing: 0 for every mode and flag.
    for (int32_t mode : {0, 1, 2})
        for (int32_t flag : {0, 1, 2})
            EXPECT_EQ(VUbfShift(nullptr, mode, 0, flag), 0) << "mode " << mode << " flag " << flag;
}

TEST_F(HistBuf, SelectionsWalkCountAndIndex) {
    double x = 1;
    // Three slots but room for eight new samples, so that new and displayed samples can together
    // exceed the slot count.
    QN_DATAGROUP *dg = group({&x}, 3, 8);
    VUbf *bf = VUbfCreate(dg);
    EXPECT_EQ(VUbfGetFirstIterData(bf, 0), nullptr);
    EXPECT_EQ(VUbfGetFirstIterCount(bf, 0), 0);
    for (int n = 0; n < 3; n++)
        take(dg, bf);
    VUbfShift(bf, 0, 0, 1);
    take(dg, bf);
    take(dg, bf);
    // new 4, 5 run on into displayed 1, 2, 3
    EXPECT_EQ(counts(bf, 0), (std::vector<int32_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(counts(bf, 1), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(counts(bf, 2), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(counts(bf, 3), std::vector<int32_t>{});
    struct {
        // The number for selection 0 is 3 although its walk visits five iterations, because it is
        // capped at the slot count. Unknown selections count as empty.
        int sel, num, firstCount;
    } sizes[] = {{0, 3, 4}, {1, 2, 4}, {2, 3, 1}, {3, 0, 0}, {-1, 0, 0}};
    for (const auto &s : sizes) {
        EXPECT_EQ(VUbfGetNumIters(bf, s.sel), s.num) << s.sel;
        EXPECT_EQ(VUbfGetFirstIterCount(bf, s.sel), s.firstCount) << s.sel;
        // Positions start at 1, so both 0 and one past the reported number give null.
        EXPECT_EQ(VUbfGetIterData(bf, s.sel, 0), nullptr);
        EXPECT_EQ(VUbfGetIterData(bf, s.sel, s.num + 1), nullptr);
    }
    // Position 3 passes the two new samples and lands on the oldest displayed one, count 1.
    EXPECT_EQ(VUbfGetIterCount(VUbfGetIterData(bf, 0, 3)), 1);
    EXPECT_EQ(VUbfGetIterCount(VUbfGetIterData(bf, 2, 3)), 3);
    // Positions count among the first (number - 1) iterations only.
    VUbfIteration *four = VUbfGetIterData(bf, 0, 1), *five = VUbfGetIterData(bf, 0, 2);
    VUbfIteration *one = VUbfGetIterData(bf, 0, 3);
    // In selection 0 the number is 3, so just positions 1 and 2 are searched. The iteration at
    // position 3 gives 0, the same answer as one that is not found, so this call does not undo
    // VUbfGetIterData for the last position.
    EXPECT_EQ(VUbfGetIterIndex(bf, 0, four), 1);
    EXPECT_EQ(VUbfGetIterIndex(bf, 0, five), 2);
    EXPECT_EQ(VUbfGetIterIndex(bf, 0, one), 0);
    EXPECT_EQ(VUbfGetIterIndex(bf, 1, four), 1);
    EXPECT_EQ(VUbfGetIterIndex(bf, 1, five), 0);
    EXPECT_EQ(VUbfGetIterIndex(bf, 2, one), 1);
    EXPECT_EQ(VUbfGetIterIndex(bf, 2, nullptr), 0);
    EXPECT_EQ(VUbfGetNextIterData(bf, 0, nullptr), nullptr);
    EXPECT_EQ(VUbfGetIterCount(nullptr), 0);
    VUbfDestroy(bf);
    VPdgdelete(dg);
}

TEST_F(HistBuf, ValidateRenormalisesOnRangeChange) {
    double x = 10;
    QN_DATAGROUP *dg = group({&x}, 3, 3);
    VUbf *bf = VUbfCreate(dg);
    for (double v : {10.0, 50.0, 100.0}) {
        x = v;
        take(dg, bf);
    }
    // The samples are moved to the display first, so that the new scaling is checked on data
    // already shown.
    VUbfShift(bf, 0, 0, 1);
    EXPECT_EQ(VUbfValidate(dg, bf), 1);
    // The range changes without a new take, and the scaled values must be worked out again from
    // the stored raw ones: 50 lies 40 into a range of 80, which is half of 32767.
    VPvd_drange(dg->first, 10, 90);
    EXPECT_EQ(VUbfValidate(dg, bf), 1);
    EXPECT_EQ(norm(VUbfGetIterData(bf, 2, 1)), 0);       // at the new low
    EXPECT_EQ(norm(VUbfGetIterData(bf, 2, 2)), 16383);   // 40 of 80
    EXPECT_EQ(norm(VUbfGetIterData(bf, 2, 3)), 32767);   // above the new high
    // Re-normalising leaves the raw value alone, otherwise a second change of range would build on
    // rounded data.
    EXPECT_EQ(value(VUbfGetIterData(bf, 2, 2)), 50.0);
    VPvd_drange(dg->first, 10, 100);
    // The log setting alters the scaling as a range does, so validation must notice it too. The
    // range 10..100 has a positive low end, as a log scale requires.
    VPvdlog(dg->first, 1);
    EXPECT_EQ(VUbfValidate(dg, bf), 1);
    EXPECT_EQ(norm(VUbfGetIterData(bf, 2, 2)), 22903);   // (log10 50 - 1) of 1 decade
    EXPECT_EQ(norm(VUbfGetIterData(bf, 2, 3)), 32767);
    VUbfDestroy(bf);
    VPdgdelete(dg);
}

TEST_F(HistBuf, ValidateRefusesChangedShapes) {
    // Each change alters one property of a group that starts with one sample and both dimensions
    // at 1. A refusal can therefore be put down to that property.
    struct Case {
        const char *what;
        void (*change)(QN_DATAGROUP *dg);
    } cases[] = {
        {"slots", [](QN_DATAGROUP *dg) { VPdgslots(dg, 4); }},
        {"variables", [](QN_DATAGROUP *dg) { VPdgvdadd(dg, VPvdcreate(nullptr, 8)); }},
        {"dimension 1", [](QN_DATAGROUP *dg) { VPvddim(dg->first, 1, 1, 2); }},
        {"dimension 2", [](QN_DATAGROUP *dg) { VPvddim(dg->first, 1, 3, 1); }},
        {"samples", [](QN_DATAGROUP *dg) { VPvddim(dg->first, 2, 1, 1); }},
        {"type", [](QN_DATAGROUP *dg) { VPvdtype(dg->first, 5); }},
    };
    for (const Case &c : cases) {
        double x[4] = {1, 2, 3, 4};
        QN_DATAGROUP *dg = group({x}, 2, 4);
        VUbf *bf = VUbfCreate(dg);
        take(dg, bf);
        take(dg, bf);
        // Two samples are displayed and a third is then left in the new list, so both lists hold
        // data when the shapes are compared.
        VUbfShift(bf, 0, 0, 1);
        take(dg, bf);
        // The buffer must be accepted first, or the refusal after the change would prove nothing.
        EXPECT_EQ(VUbfValidate(dg, bf), 1) << c.what;
        c.change(dg);
        EXPECT_EQ(VUbfValidate(dg, bf), 0) << c.what;
        VUbfDestroy(bf);
        VPdgdelete(dg);
    }
    EXPECT_EQ(VUbfValidate(nullptr, nullptr), 0);
}

TEST_F(HistBuf, ResetAndFlushKeepRecordsForReuse) {
    double a = 5, b = 6;
    QN_DATAGROUP *dg = group({&a}, 2, 5);
    VUbf *bf = VUbfCreate(dg);
    // Of four samples the shift displays the last two and frees two records, and the next take
    // uses one of those again. That leaves one spare.
    for (int n = 0; n < 4; n++)
        take(dg, bf);
    VUbfShift(bf, 0, 0, 1);
    take(dg, bf);
    // 2 displayed, 1 new, 1 free (with its entries)
    EXPECT_EQ(bf->spare.count, 1);
    std::vector<VUbfIteration *> records;
    // Collects the addresses of all four records, so that later a reused record can be told from a
    // newly allocated one.
    for (VUbfList *l : {&bf->fresh, &bf->shown, &bf->spare}) {
        VUbfIteration *it = l->first;
        // The walk is bounded by the list's count and does not depend on what the last record's
        // next pointer holds.
        for (int n = 0; n < l->count; n++, it = it->next)
            records.push_back(it);
    }
    VPdgvdadd(dg, VPvdcreate(&b, 8));
    EXPECT_EQ(VUbfValidate(dg, bf), 0);
    // The reset adopts the group's new shape and moves every record to the spare list, stripped of
    // its entries, because entries sized for one variable cannot serve two.
    VUbfReset(dg, bf);
    EXPECT_EQ(bf->nvars, 2);
    // The new list now holds 2, the slot count, although the group was built with buffer number 5.
    EXPECT_EQ(bf->fresh.capacity, 2);
    EXPECT_EQ(bf->shown.capacity, 2);
    EXPECT_EQ(VUbfGetNumIters(bf, 1) + VUbfGetNumIters(bf, 2), 0);
    EXPECT_EQ(VUbfGetFirstIterData(bf, 0), nullptr);
    EXPECT_EQ(bf->spare.count, 4);
    int released = 0;
    for (VUbfIteration *it = bf->spare.first; it; it = it->next)
        released += it->entries == nullptr && it->nvars == 0 && it->count == 0;
    EXPECT_EQ(released, 4);
    EXPECT_EQ(VUbfValidate(dg, bf), 1);
    // The next take reuses a record and builds entries for both variables;
    // the counts start over.
    VUbfIteration *it = take(dg, bf);
    // One of the four spare records is taken back into use, so three remain.
    EXPECT_EQ(bf->spare.count, 3);
    EXPECT_NE(std::find(records.begin(), records.end(), it), records.end());
    EXPECT_EQ(it->nvars, 2);
    EXPECT_EQ(VUbfGetIterCount(it), 1);
    EXPECT_EQ(value(it, 0), 5.0);
    EXPECT_EQ(value(it, 1), 6.0);
    // Flushing drops the values and keeps counts and capacities.
    VUbfShift(bf, 0, 0, 1);
    // One sample is now displayed and one is new, so the flush has to empty both lists to bring
    // the spare count back to four.
    take(dg, bf);
    VUbfFlushData(bf);
    EXPECT_EQ(VUbfGetNumIters(bf, 0), 0);
    EXPECT_EQ(bf->spare.count, 4);
    EXPECT_EQ(bf->fresh.capacity, 2);
    EXPECT_EQ(bf->nvars, 2);
    EXPECT_EQ(VUbfValidate(dg, bf), 1);
    VUbfFlushData(nullptr);
    VUbfReset(nullptr, bf);
    VUbfDestroy(bf);
    VPdgdelete(dg);
}

TEST_F(HistBuf, TextSamplesAreBoundedCopies) {
    char text[16] = "abc";
    char *pointer = text;
    char fixed[4] = {'w', 'x', 'y', 'z'};   // fixed-length text without terminator
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *direct = VPvdcreate(text, 9), *indirect = VPvdcreate(&pointer, 9), *cut = VPvdcreate(fixed, 9);
    // For text, dimension 1 is the length of the character field and not a number of elements, so
    // each variable has a single element at index 0.
    VPvddim(direct, 1, 1, 16);
    VPvddim(indirect, 1, 1, 16);
    // In this mode the variable's address holds a pointer to the text, so the accessor has to
    // follow it. Both forms must give the same copy.
    VPvd_accmode(indirect, 1);
    VPvddim(cut, 1, 1, 4);
    for (VDP *vd : {direct, indirect, cut})
        VPdgvdadd(dg, vd);
    // Two slots keep both takes in the new list. With one, the second take would overwrite the
    // first record before it is read.
    VPdgslots(dg, 2);
    VUbf *bf = VUbfCreate(dg);
    VUbfIteration *first = take(dg, bf);
    // Changing the source between the takes shows that the first sample holds its own copy: it
    // must still read abc afterwards.
    std::strcpy(text, "xyz");
    VUbfIteration *second = take(dg, bf);
    char *t = nullptr;
    EXPECT_EQ(VUbfGetTextValue(first, 0, 0, 0, &t), 1);
    EXPECT_STREQ(t, "abc");
    VUbfGetTextValue(first, 1, 0, 0, &t);
    EXPECT_STREQ(t, "abc");
    // All four characters of the unterminated field come back as a proper string, so the copy has
    // room for a terminator beyond the field's length.
    VUbfGetTextValue(first, 2, 0, 0, &t);
    EXPECT_STREQ(t, "wxyz");
    VUbfGetTextValue(second, 0, 0, 0, &t);
    EXPECT_STREQ(t, "xyz");
    EXPECT_NE(t, text);
    // The raw value of a text element is the stored pointer; as a double 0.
    char *raw = nullptr;
    EXPECT_EQ(VUbfGetRawValue(second, 1, 0, 0, &raw), 1);
    EXPECT_STREQ(raw, "xyz");
    EXPECT_EQ(value(second, 0), 0.0);
    // Not a text variable: no text.
    double d = 1;
    VDP *number = VPvdcreate(&d, 8);
    QN_DATAGROUP *ng = VPdgcreate();
    VPdgvdadd(ng, number);
    VUbf *nbf = VUbfCreate(ng);
    // The pointer starts non-null so that the reader has to clear it. The return value 1 says that
    // the element exists, not that it is text.
    t = text;
    EXPECT_EQ(VUbfGetTextValue(take(ng, nbf), 0, 0, 0, &t), 1);
    EXPECT_EQ(t, nullptr);
    VUbfDestroy(nbf);
    VUbfDestroy(bf);
    VPdgdelete(ng);
    VPdgdelete(dg);
}

TEST_F(HistBuf, RawValuesAreClampedToTheirType) {
    // Values are limited to the type's range and the fraction is cut toward zero: 300.9 becomes
    // 255 as an unsigned byte and -2.7 becomes -2 as a signed one. Type 8 is the double and passes
    // unchanged.
    struct Case {
        int type;
        double in, out;
    } cases[] = {
        {1, 300, 127},        {1, -300, -128},          {1, -2.7, -2},
        {2, -5, 0},           {2, 300.9, 255},          {3, 70000, 32767},
        {3, 2.7, 2},          {4, -1, 0},               {4, 70000.7, 65535},
        {5, -1e12, INT32_MIN}, {5, 3e9, INT32_MAX},     {6, 5e9, 4294967295.0},
        {6, -3, 0},           {7, 1e40, FLT_MAX},       {7, -1e40, -FLT_MAX},
        {7, 0.5, 0.5},        {8, 1e300, 1e300},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = VPdgcreate();
        VPdgvdadd(dg, VPvdcreate(nullptr, c.type));
        VUbf *bf = VUbfCreate(dg);
        double in = c.in;
        VIaccessFunction fn = fixed_access;
        void *arg = &in;
        VUbfIteration *it = VUbfGetUndispData(dg, bf, &fn, &arg);
        EXPECT_EQ(value(it), c.out) << c.type << " " << c.in;
        // The scaled value is whatever the accessor returned, here 5, and is not recomputed from
        // the clamped raw value.
        EXPECT_EQ(norm(it), 5);
        unsigned char raw[8] = {0};
        EXPECT_EQ(VUbfGetRawValue(it, 0, 0, 0, raw), 1);
        double back = 0;
        // The raw reader writes the value in its own type, so the bytes are read back at that
        // width. Copying them with memcpy avoids alignment and aliasing trouble with the byte
        // array.
        switch (c.type) {
        case 1: back = (int8_t)raw[0]; break;
        case 2: back = raw[0]; break;
        case 3: { int16_t s; std::memcpy(&s, raw, 2); back = s; break; }
        case 4: { uint16_t s; std::memcpy(&s, raw, 2); back = s; break; }
        case 5: { int32_t w; std::memcpy(&w, raw, 4); back = w; break; }
        case 6: { uint32_t w; std::memcpy(&w, raw, 4); back = w; break; }
        case 7: { float f; std::memcpy(&f, raw, 4); back = f; break; }
        default: std::memcpy(&back, raw, 8); break;
        }
        EXPECT_EQ(back, c.out) << c.type << " " << c.in;
        VUbfDestroy(bf);
        VPdgdelete(dg);
    }
}

TEST_F(HistBuf, ReadersStayInsideTheEntries) {
    double data[6] = {0, 1, 2, 3, 4, 5};
    QN_DATAGROUP *dg = group({data}, 1);
    VPvd_drange(dg->first, 0, 10);
    VPvddim(dg->first, 1, 2, 3);
    VUbf *bf = VUbfCreate(dg);
    VUbfIteration *it = take(dg, bf);
    // element (i, j) is dimension-2 index i, dimension-1 index j
    EXPECT_EQ(value(it, 0, 1, 2), 5.0);
    EXPECT_EQ(norm(it, 0, 1, 2), 16383);
    EXPECT_EQ(value(it, 0, 0, 1), 1.0);
    struct {
        VUbfIteration *it;
        int v, i, j;
    } bad[] = {{it, -1, 0, 0}, {it, 1, 0, 0}, {it, 0, 2, 0}, {it, 0, 0, 3}, {it, 0, -1, 0}, {nullptr, 0, 0, 0}};
    for (const auto &b : bad) {
        // The targets start with values that a failed read must replace by -1, 0 and null. The raw
        // target is the exception and keeps its bytes.
        int16_t n = 7;
        double d = 7;
        char *t = reinterpret_cast<char *>(data);
        unsigned char raw[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(VUbfGetNormValue(b.it, b.v, b.i, b.j, &n), 0);
        EXPECT_EQ(n, -1);
        EXPECT_EQ(VUbfGetDoubleValue(b.it, b.v, b.i, b.j, &d), 0);
        EXPECT_EQ(d, 0.0);
        EXPECT_EQ(VUbfGetTextValue(b.it, b.v, b.i, b.j, &t), 0);
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(VUbfGetRawValue(b.it, b.v, b.i, b.j, raw), 0);
        EXPECT_EQ(raw[0], 9);
    }
    VUbfDestroy(bf);
    VPdgdelete(dg);
}

TEST_F(HistBuf, GroupDeletionDestroysItsBuffer) {
    // Through the seam of the graph records; a queue in the same word is
    // recognised and freed as a queue.
    double x = 1;
    QN_DATAGROUP *dg = group({&x}, 2);
    // From here on the group is responsible for the buffer, so the test must not destroy it as
    // well.
    dg->dfd->buffer = VUbfCreate(dg);
    take(dg, dg->dfd->buffer);
    QN_DATAGROUP *qg = group({&x}, 2);
    qg->dfd->buffer = reinterpret_cast<VUbf *>(VIbufqCreate(qg));
    VPdgdelete(dg);
    VPdgdelete(qg);
    // There is no value to compare. The test passes if both deletions return, and a memory checker
    // would show a leak or a double release.
    SUCCEED();
}

// ---- Buffer queues ----

class HistBufQueue : public HistBuf {
protected:
    // A group of one variable of 3 samples with its queue and snapshot.
    void make(int slots) {
        // The order matters: the accessor is made after the dimensions and range it depends on,
        // and the snapshot comes last so that it can copy the accessor's block.
        dg = group({data}, slots);
        VPvddim(dg->first, 3, 1, 1);
        VPvd_drange(dg->first, 0, 10);
        VIvddefaccess(dg->first);
        q = VIbufqCreate(dg);
        // VIbufqGetUdispElem finds the queue through the group, so it must be stored here. It also
        // means that deleting the group releases the queue.
        dg->dfd->buffer = reinterpret_cast<VUbf *>(q);
        std::memset(&saved, 0, sizeof saved);
        Reports r;   // the group's logical device is not open
        VXssdextract(dg, &saved);
    }
    void TearDown() override {
        // The snapshot is released before the group it was taken from.
        VXssdsweep(&saved);
        VPdgdelete(dg);
        HistBuf::TearDown();
    }
    // Takes one element whose last sample is v.
    VIbufqElem *take_last(double v) {
        // Index 2 is the last of the three samples, the one an element keeps. The first two stay 1
        // and 2 throughout.
        data[2] = v;
        return VIbufqGetUdispElem(dg, &saved);
    }
    std::vector<double> shown() {
        std::vector<double> out;
        VIbufqElem *e = q->shown.first;
        for (int n = 0; e && n < q->shown.count; n++, e = e->next) {
            double d = 0;
            VIbufqGetRawValue(e, 0, 0, 0, &d);
            out.push_back(d);
        }
        return out;
    }
    double data[3] = {1, 2, 3};
    QN_DATAGROUP *dg = nullptr;
    VIbufq *q = nullptr;
    SAVED_DATA saved{};
};

TEST_F(HistBufQueue, ElementKeepsTheLastSample) {
    make(2);
    EXPECT_EQ(q->fresh.capacity, 2);
    EXPECT_EQ(q->shown.capacity, 2);
    VIbufqElem *e = take_last(3);
    ASSERT_NE(e, nullptr);
    int16_t n = 0;
    double d = 0;
    EXPECT_EQ(VIbufqGetNormValue(e, 0, 0, 0, &n), 1);
    // 3 of 10 scaled to 32767 is 9830.1, truncated to 9830.
    EXPECT_EQ(n, 9830);
    EXPECT_EQ(VIbufqGetRawValue(e, 0, 0, 0, &d), 1);
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(VIbufqGetNormValue(e, 1, 0, 0, &n), 0);
    // One take adds one element although the variable has three samples, unlike the history
    // buffer, which adds one iteration for each sample.
    EXPECT_EQ(q->fresh.count, 1);
    // A full new list reuses its oldest element.
    VIbufqElem *f = take_last(4);
    // The list of two is full with 3 and 4, so the element of 3 is filled again and moves behind
    // the other, which becomes the oldest.
    EXPECT_EQ(take_last(5), e);
    EXPECT_EQ(q->fresh.first, f);
    EXPECT_EQ(VIbufqGetNextIteration(f), e);
    EXPECT_EQ(VIbufqGetNextIteration(nullptr), nullptr);
}

TEST_F(HistBufQueue, ShiftCases) {
    // With 2 slots and step 0 in paging mode the display may grow to three. The next element then
    // drops a page of two, so 1, 2, 3 plus 4 becomes 3, 4. In continuous mode step 0 first trims
    // to 2, 3, while step 1 keeps three and ends with 2, 3, 4.
    struct Case {
        int slots;
        std::vector<double> before;   // shifted with mode 1, step 0 first
        std::vector<double> added;
        int mode, step;
        std::vector<double> shown;
    } cases[] = {
        // paging with step < 1 fills to 2 x capacity - 1, then drops a page
        {2, {1, 2, 3}, {}, 1, 0, {1, 2, 3}},
        {2, {1, 2, 3}, {4}, 1, 0, {3, 4}},
        // continuous with step < 1 first trims the display to capacity
        {2, {1, 2, 3}, {4}, 0, 0, {3, 4}},
        {2, {1, 2, 3}, {4}, 0, 1, {2, 3, 4}},
        {2, {}, {1, 2}, 1, 5, {1, 2}},
        {3, {1, 2, 3}, {4}, 1, 1, {2, 3, 4}},
        {2, {1, 2}, {3}, 1, 2, {3}},
        {2, {1}, {2}, 4, 0, {1}},
    };
    for (const Case &c : cases) {
        make(c.slots);
        for (double v : c.before) {
            take_last(v);
            VIbufqShift(q, 1, 0);
        }
        for (double v : c.added)
            take_last(v);
        // The shift returns the number of elements displayed, even for an unknown mode that moves
        // nothing.
        int32_t r = VIbufqShift(q, c.mode, c.step);
        EXPECT_EQ(shown(), c.shown) << c.mode << " " << c.step;
        EXPECT_EQ(r, (int32_t)c.shown.size());
        // Each case builds its own group, so the previous one is released here in the same order
        // as in TearDown.
        VXssdsweep(&saved);
        VPdgdelete(dg);
        dg = nullptr;
    }
    // TearDown sweeps the snapshot and deletes the group once more, so the fixture gets a live
    // pair again after the loop.
    make(1);
    EXPECT_EQ(VIbufqShift(nullptr, 0, 0), 0);
}

TEST_F(HistBufQueue, FirstIterationByMode) {
    make(2);
    VIbufqElem *a = take_last(1);
    EXPECT_EQ(VIbufqGetFirstIteration(q, 1, 0), a);   // the new one, then shifted
    EXPECT_EQ(q->shown.first, a);
    VIbufqElem *b = take_last(2);
    // Mode 2 returns the oldest displayed element without shifting, so the second element must
    // still be in the new list.
    EXPECT_EQ(VIbufqGetFirstIteration(q, 2, 0), a);
    EXPECT_EQ(q->fresh.first, b);
    // Mode 0 moves the waiting element over first. With two slots both fit, so the oldest shown is
    // still the first one taken.
    EXPECT_EQ(VIbufqGetFirstIteration(q, 0, 1), a);   // shifted first
    EXPECT_EQ(q->shown.count, 2);
    EXPECT_EQ(VIbufqGetFirstIteration(q, 3, 0), nullptr);
    EXPECT_EQ(VIbufqGetFirstIteration(nullptr, 0, 0), nullptr);
}

TEST_F(HistBufQueue, OnlyAQueueInTheBufferWordIsUsed) {
    make(2);
    EXPECT_EQ(VIbufqGetUdispElem(dg, nullptr), nullptr);
    EXPECT_EQ(VIbufqGetUdispElem(nullptr, &saved), nullptr);
    // The queue stays reachable through q while a history buffer takes its place in the word. The
    // take must tell the two apart by content, since the pointer type is the same for both.
    dg->dfd->buffer = VUbfCreate(dg);
    EXPECT_EQ(VIbufqGetUdispElem(dg, &saved), nullptr);
    VUbfDestroy(dg->dfd->buffer);
    // The queue goes back into the group so that TearDown releases it, and the history buffer had
    // to be destroyed before its only pointer was overwritten.
    dg->dfd->buffer = reinterpret_cast<VUbf *>(q);
}

}  // namespace
