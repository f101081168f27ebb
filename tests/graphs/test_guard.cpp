// The graph-type guard (dropping, folding, cutting, one slot, log ranges,
// equal dimensions, empty groups), the limits of the graph types, and the
// display-data snapshot with its two digests.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphs/graphs_fixture.h"
#include "qn_guard.h"

using namespace gtest_graphs;

namespace {

// The members stand in the argument order of VPvddim and VGvddim, so {2, 4, 3} means 2 samples,
// dimension 2 of 4 and dimension 1 of 3. The limit rows put dimension 1 first, so take care when
// comparing the two.
struct Dims {
    int32_t samples, d2, d1;
    bool operator==(const Dims &o) const { return samples == o.samples && d2 == o.d2 && d1 == o.d1; }
};

// Prints in the reverse of the initialiser order, so {2, 4, 3} appears as 3x4x2 in a failure
// message. It sits in the same namespace as Dims so that the test framework finds it by argument
// lookup.
std::ostream &operator<<(std::ostream &os, const Dims &d) {
    return os << d.d1 << "x" << d.d2 << "x" << d.samples;
}

Dims dims_of(VDP *vd) {
    Dims d{};
    VGvddim(vd, &d.samples, &d.d2, &d.d1);
    return d;
}

// Just the address of this function matters: LogRangesAndAccessors compares it with the variable's
// accessor after the guard has run.
intptr_t user_access(void *, int32_t, int32_t, int32_t) {
    return 7;
}

class Guard : public GraphTest {
protected:
    // A group of double variables with the given dimensions over one
    // shared buffer (values 0, 1, 2, ...), range 0..1000.
    QN_DATAGROUP *group(const std::vector<Dims> &dims, int slots = 1) {
        QN_DATAGROUP *dg = VPdgcreate();
        for (const Dims &d : dims) {
            // The variables hold a pointer into data_, so equal values at equal offsets are
            // expected across them, and data_ must stay alive and unresized until the group is
            // deleted.
            VDP *vd = VPvdcreate(data_.data(), 8);
            VPvddim(vd, d.samples, d.d2, d.d1);
            VPvd_drange(vd, 0, 1000);
            VPdgvdadd(dg, vd);
        }
        VPdgslots(dg, slots);
        return dg;
    }
    void SetUp() override {
        GraphTest::SetUp();
        // This runs before any call of group(), because a later resize could move the buffer and
        // leave the variables pointing at freed memory. The largest shape used here, 2 x 300,
        // needs 600 of the 4096 elements.
        data_.resize(4096);
        for (size_t i = 0; i < data_.size(); i++)
            data_[i] = (double)i;
    }
    // Builds a row for a made-up type whose name shows up in brackets at the end of each report.
    // In flags, bit 1 demands equal dimensions and bit 2 allows a single time slot, so 3 asks for
    // both.
    static VDlimits limits(int16_t d1, int16_t d2, int16_t nv, uint32_t flags) {
        return VDlimits{"VDtest", d1, d2, nv, flags};
    }
    std::vector<double> data_;
};

TEST_F(Guard, FoldsAndCutsDimensions) {
    // A limit of 1 folds the dimension into the samples, while a larger limit cuts it. With limits
    // 250 and 1, {1, 3, 10} becomes 3 samples and keeps its 10. With limits 2 and 1, {4, 1, 5}
    // loses three of its five columns, keeps 4 samples and is reported.
    struct Case {
        int16_t lim1, lim2;
        Dims in, out;
        bool tooLarge;
    } cases[] = {
        {1, 1, {2, 4, 3}, {24, 1, 1}, false},         // 3 x 4 with 2 samples: 24 samples
        {1, 1, {3, 1, 1}, {3, 1, 1}, false},
        {250, 1, {1, 3, 10}, {3, 1, 10}, false},      // dimension 2 folds before dimension 1
        {1, 32767, {1, 2, 5}, {5, 2, 1}, false},
        {250, 1, {1, 1, 300}, {1, 1, 250}, true},
        {2, 1, {4, 1, 5}, {4, 1, 2}, true},           // the sample count is left alone
        {32767, 32767, {2, 4, 3}, {2, 4, 3}, false},
    };
    for (const Case &c : cases) {
        Reports r;
        QN_DATAGROUP *dg = group({c.in});
        VDlimits lim = limits(c.lim1, c.lim2, 10, 0);
        // Cutting is not a refusal: the guard returns 1 for the shortened variable too, and the
        // report is the sole sign that data was left out.
        EXPECT_EQ(VXguard(dg, &lim), 1);
        EXPECT_EQ(dims_of(dg->first), c.out) << c.in << " on " << c.lim1 << "," << c.lim2;
        if (c.tooLarge) {
            ASSERT_EQ(r.texts.size(), 1u);
            EXPECT_EQ(r.texts[0], "1/6 Variable's dimensions are too large for the graph type. [VDtest]");
        } else {
            EXPECT_TRUE(r.texts.empty()) << c.in;
        }
        VPdgdelete(dg);
    }
}

TEST_F(Guard, FoldedVariableReadsInMemoryOrder) {
    // A default accessor made for the old shape is replaced by one for the
    // folded shape: sample s is element s of the data.
    QN_DATAGROUP *dg = group({{2, 4, 3}});
    // Reading a value before the guard runs is what gives the variable an accessor for the old
    // shape. Sample 1, row 3, column 2 lies at 1 x 12 + 3 x 3 + 2 = 23, which is also the stored
    // value.
    VGvdValue(dg->first, 1, 3, 2);
    ASSERT_EQ(VGvdLastValue(dg->first), 23.0);
    EXPECT_EQ(VXguard(dg, VXlimitsfind("VDbar")), 1);
    EXPECT_EQ(dims_of(dg->first), (Dims{24, 1, 1}));
    ASSERT_NE(dg->first->access, nullptr);
    // With the old accessor still in place, samples 2 to 23 would lie outside its two samples, so
    // reading all 24 in sequence proves that the accessor was rebuilt.
    for (int s = 0; s < 24; s++) {
        VGvdValue(dg->first, s, 0, 0);
        EXPECT_EQ(VGvdLastValue(dg->first), (double)s) << s;
    }
    VPdgdelete(dg);
}

TEST_F(Guard, CutVariableKeepsTheStrideOfItsData) {
    Reports r;
    QN_DATAGROUP *dg = group({{1, 2, 300}});
    VDlimits lim = limits(250, 32767, 1, 0);
    EXPECT_EQ(VXguard(dg, &lim), 1);
    EXPECT_EQ(dims_of(dg->first), (Dims{1, 2, 250}));
    // The second row still begins 300 elements into the buffer although only 250 columns remain.
    // An accessor that took its stride from the cut dimension would read 250 here.
    VGvdValue(dg->first, 0, 1, 0);
    EXPECT_EQ(VGvdLastValue(dg->first), 300.0);
    VGvdValue(dg->first, 0, 0, 249);
    EXPECT_EQ(VGvdLastValue(dg->first), 249.0);
    VPdgdelete(dg);
}

TEST_F(Guard, ExtraVariablesAreDroppedFromTheEnd) {
    Reports r;
    QN_DATAGROUP *dg = group(std::vector<Dims>(12, Dims{1, 1, 1}));
    // Numbered names make the survivors identifiable: v1 to v10 must remain in their order, and
    // v11 and v12 must be the ones removed.
    int n = 1;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        VPvdvarname(vd, ("v" + std::to_string(n++)).c_str());
    EXPECT_EQ(VXguard(dg, VXlimitsfind("VDline")), 1);
    EXPECT_EQ(dg->varCount, 10);
    // The stored count and the linked list are checked separately, since dropping variables has to
    // change both and other code may rely on either.
    EXPECT_EQ(list_length(dg->first), 10);
    n = 1;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        EXPECT_STREQ(VGvdvarname(vd), ("v" + std::to_string(n++)).c_str());
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0], "1/6 More variables than the graph type can handle; extra ones ignored. [VDline]");
    VPdgdelete(dg);
}

TEST_F(Guard, EqualDimensionsWhereTheTypeRequiresThem) {
    struct Case {
        uint32_t flags;
        std::vector<Dims> dims;
        int32_t result;
    } cases[] = {
        {1, {{5, 1, 1}, {6, 1, 1}}, 0},               // the sample count is compared too
        {1, {{1, 1, 3}, {1, 1, 3}, {1, 1, 4}}, 0},
        {3, {{1, 2, 1}, {1, 1, 1}}, 0},
        {0, {{5, 1, 1}, {6, 1, 1}}, 1},
        {1, {{2, 2, 2}, {2, 2, 2}}, 1},
    };
    for (const Case &c : cases) {
        Reports r;
        // Eight slots make an early return visible. The row with flags 3 also asks for a single
        // slot, so if the guard went on after refusing the dimensions, the slot count would drop
        // to 1.
        QN_DATAGROUP *dg = group(c.dims, 8);
        VDlimits lim = limits(32767, 32767, 10, c.flags);
        EXPECT_EQ(VXguard(dg, &lim), c.result);
        if (c.result == 0) {
            ASSERT_EQ(r.texts.size(), 1u);
            EXPECT_EQ(r.texts[0], "2/6 Variables in the graph should have the same dimensions [VDtest]");
            EXPECT_EQ(dg->slots, 8);                  // nothing after the refusal is done
            // A missing accessor shows that the refusal comes before accessors are set up, so a
            // refused group is left as the caller built it.
            EXPECT_EQ(dg->first->access, nullptr);
        } else {
            EXPECT_TRUE(r.texts.empty());
        }
        VPdgdelete(dg);
    }
}

TEST_F(Guard, OneTimeSlot) {
    // Bit 2 alone decides: flags 2 and 3 reduce 8 slots to 1 with a report, flags 1 leaves all 8.
    // A group that already has one slot is not reported, because nothing changes for it.
    struct Case {
        uint32_t flags;
        int slots, after;
        bool warned;
    } cases[] = {{2, 8, 1, true}, {3, 8, 1, true}, {2, 1, 1, false}, {1, 8, 8, false}};
    for (const Case &c : cases) {
        Reports r;
        QN_DATAGROUP *dg = group({{1, 1, 1}}, c.slots);
        VDlimits lim = limits(1, 1, 10, c.flags);
        EXPECT_EQ(VXguard(dg, &lim), 1);
        EXPECT_EQ(dg->slots, c.after);
        EXPECT_EQ(r.saw("1/6 Graph type can only display one time slot. [VDtest]"), c.warned);
        EXPECT_EQ(r.texts.size(), c.warned ? 1u : 0u);
        VPdgdelete(dg);
    }
}

TEST_F(Guard, LogRangesAndAccessors) {
    // The NaN row matters because NaN fails every ordered comparison. A check written as low <= 0
    // would let it pass, yet such a log range has to be reported like 0 and -5.
    struct Case {
        double low, high;
        bool log, warned;
    } cases[] = {
        {0, 100, true, true},
        {-5, 10, true, true},
        {NAN, 10, true, true},
        {1, 100, true, false},
        {0, 100, false, false},
    };
    for (const Case &c : cases) {
        Reports r;
        QN_DATAGROUP *dg = group({{1, 1, 1}});
        VDP *vd = dg->first;
        vd->low = c.low;      // written directly: the setter refuses some of these
        vd->high = c.high;
        VPvdlog(vd, c.log);
        // The guard must find no accessor here, otherwise the check after the call would not prove
        // that the guard made one.
        ASSERT_EQ(vd->access, nullptr);
        EXPECT_EQ(VXguard(dg, VXlimitsfind("VDmeter")), 1);
        ASSERT_NE(vd->access, nullptr);
        EXPECT_EQ(r.saw("1/4 Log variable must have a positive range. [VDmeter]"), c.warned) << c.low;
        // A bad log range does not make the guard fail. It turns the log setting off and leaves an
        // accessor that answers -1 with a last value of 0, so the graph can still be drawn.
        if (c.warned) {
            EXPECT_EQ(VGvdlog(vd), 0);
            EXPECT_EQ(VGvdValue(vd, 0, 0, 0), -1);   // shows no data
            EXPECT_EQ(VGvdLastValue(vd), 0.0);
        } else {
            EXPECT_EQ(VGvdlog(vd), c.log ? 1 : 0);
            // The element read is 0, which lies below the range 1..100 of the log row. It still
            // has to give 0 or more, because -1 would mean no data.
            EXPECT_GE(VGvdValue(vd, 0, 0, 0), 0);
        }
        VPdgdelete(dg);
    }
    // A variable's own accessor is kept.
    QN_DATAGROUP *dg = group({{1, 1, 1}});
    VPvdaccess(dg->first, user_access, nullptr, 0);
    EXPECT_EQ(VXguard(dg, VXlimitsfind("VDmeter")), 1);
    EXPECT_EQ(dg->first->access, user_access);
    VPdgdelete(dg);
}

TEST_F(Guard, GroupWithoutVariables) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgslots(dg, 8);
    for (uint32_t flags : {0u, 1u}) {
        VDlimits lim = limits(1, 1, 1, flags);
        EXPECT_EQ(VXguard(dg, &lim), 1);
    }
    EXPECT_TRUE(r.texts.empty());
    // A limit of zero variables brings no report about extra ones from an empty group. The one
    // report expected comes with the slot count going from 8 to 1.
    VDlimits lim = limits(1, 1, 0, 3);
    EXPECT_EQ(VXguard(dg, &lim), 1);
    EXPECT_EQ(dg->slots, 1);
    EXPECT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(VXguard(nullptr, &lim), 0);
    EXPECT_EQ(VXguard(dg, nullptr), 0);
    VPdgdelete(dg);
}

TEST_F(Guard, LimitsOfTheGraphTypes) {
    // Each row gives the name, the limit of dimension 1, the limit of dimension 2, the number of
    // variables and the flags. VDbullseye thus keeps two columns, folds dimension 2, takes 25
    // variables and demands equal dimensions.
    const VDlimits rows[] = {
        {"VDfader", 1, 1, 1, 1},           {"VDmovedrawing", 1, 1, 4, 3},
        {"VDwaterfall_r97", 1, 1, 10, 0},  {"VDpigdist", 1, 1, 10, 1},
        {"VDwaterfall_r", 1, 1, 10, 1},    {"VDne_radial", 1, 1, 10, 1},
        {"VDpie", 1, 1, 12, 3},            {"VDbarpackedline", 1, 1, 13, 1},
        {"VDmultiyweb", 1, 1, 20, 0},      {"VDstripstacked", 1, 1, 32, 1},
        {"VDarts", 1, 1, 99, 1},           {"VDrtstep", 1, 1, 100, 1},
        {"VDbullseye", 2, 1, 25, 1},       {"VDcolorbar", 250, 1, 1, 1},
        {"VDspectrointp", 250, 1, 1, 1},   {"VDspectrointpstkd", 250, 1, 16, 1},
        {"VDnull", 32767, 32767, 1, 0},    {"VDmeter", 32767, 32767, 1, 1},
        {"VDfcontour", 32767, 32767, 1, 3}, {"VDalt12", 32767, 32767, 1, 3},
        {"VDanclock", 32767, 32767, 2, 0}, {"VDtext", 32767, 32767, 2, 2},
        {"VDfan", 32767, 32767, 2, 3},     {"VDvector", 32767, 32767, 3, 3},
        {"VDhistdial", 32767, 32767, 5, 1}, {"VDcprects", 32767, 32767, 5, 3},
        {"VDmessage", 32767, 32767, 18, 0}, {"VDlegend", 32767, 32767, 20, 0},
    };
    for (const VDlimits &want : rows) {
        const VDlimits *got = VXlimitsfind(want.name);
        ASSERT_NE(got, nullptr) << want.name;
        EXPECT_STREQ(got->name, want.name);
        EXPECT_EQ(got->maxDim1, want.maxDim1) << want.name;
        EXPECT_EQ(got->maxDim2, want.maxDim2) << want.name;
        EXPECT_EQ(got->maxVars, want.maxVars) << want.name;
        EXPECT_EQ(got->flags, want.flags) << want.name;
    }
    // A name has to match in full and in case: VDBAR and VDbarx are not taken for VDbar, and
    // VDdrawing is not found through VDmovedrawing.
    for (const char *none : {"VDdrawing", "VDBAR", "", "VDbarx"})
        EXPECT_EQ(VXlimitsfind(none), nullptr) << none;
    EXPECT_EQ(VXlimitsfind(nullptr), nullptr);
}

TEST_F(Guard, SnapshotFillsTheCommonHead) {
    open_device({rgb(0, 0, 0), rgb(255, 255, 255)});
    QN_DATAGROUP *dg = group({{4, 2, 3}, {4, 2, 3}}, 4);
    float vp[4] = {0.1f, 0.2f, 0.5f, 0.75f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->bkColor = 3;
    VPdgdatabkclrndx(dg, 5);
    float start = 2.0f, incr = 0.5f;
    VPdgtime_start_incr(dg, &start, &incr);
    VDP *a = dg->first, *b = a->next;
    VIctt table[2] = {{16000, 1}, {32767, 2}};
    VPvdctt(a, 2, table);
    double raw[2] = {480, 1000};
    VPvdrawthresholds(a, raw);
    // Neither bound survives the snapshot's float fields exactly: -0.1 is rounded to -0.1f, and
    // 1e40 is beyond the float range, so the check further down accepts infinity or the largest
    // float.
    VPvd_drange(a, -0.1, 1e40);
    // Just the first variable gets an accessor and so an argument block. The second stays without
    // one to show that its snapshot record then has a null block.
    VIvddefaccess(a);
    VPvdclrndx(b, 6);
    VPvdlwidth(b, 3);
    VPvdltype(b, 2);
    VPvdsymbol(b, 'x');
    b->attr = 9;

    SAVED_DATA head;
    // The non-zero fill proves that the extraction writes the fields itself. With a cleared
    // structure, the zero slot sizes would pass even if they were never set.
    std::memset(&head, 0xAB, sizeof head);
    EXPECT_EQ(VXssdextract(dg, &head), 1);
    EXPECT_EQ(head.firstPass, 1);
    EXPECT_EQ(head.opaque, 1);
    EXPECT_EQ(head.iterCount, 1);
    EXPECT_EQ(head.devnum, VUgetdevnum(dg->device));
    EXPECT_GE(head.devnum, 0);
    double box[4];
    VGdgscreenvp(dg, box);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(head.dataBox[i], box[i]);
    EXPECT_EQ(head.slotSize[0], 0.0);
    EXPECT_EQ(head.slotSize[1], 0.0);

    ASSERT_NE(head.ddg, nullptr);
    EXPECT_EQ(head.ddg->nvars, 2);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(head.ddg->vp[i], vp[i]);
    EXPECT_EQ(head.ddg->bkColor, 3);
    EXPECT_EQ(head.ddg->dataBkColor, 5);
    EXPECT_EQ(head.ddg->slots, 4);
    EXPECT_EQ(head.ddg->timeStart, 2.0f);
    EXPECT_EQ(head.ddg->timeIncr, 0.5f);

    ASSERT_NE(head.dvd, nullptr);
    const VXdvd &da = head.dvd[0], &db = head.dvd[1];
    EXPECT_EQ(da.dim1, 3);
    EXPECT_EQ(da.dim2, 2);
    EXPECT_EQ(da.samples, 4);
    EXPECT_EQ(da.access, a->access);
    ASSERT_NE(da.block, nullptr);
    EXPECT_NE(da.block, a->block);                    // a copy
    EXPECT_EQ(VIargsize(da.block), VIargsize(a->block));
    EXPECT_EQ(std::memcmp(da.block, a->block, VIargsize(a->block)), 0);
    EXPECT_EQ(da.nctt, 2);
    ASSERT_NE(da.ctt, a->ctt);
    EXPECT_EQ(da.ctt[0].threshold, 16000);
    EXPECT_EQ(da.ctt[1].color, 2);
    EXPECT_EQ(da.rawThresholds, a->rawThresholds);    // shared
    EXPECT_EQ(da.low, -0.1f);
    EXPECT_TRUE(std::isinf(da.high) || da.high == 3.4028235e38f);
    EXPECT_EQ(db.block, nullptr);
    EXPECT_EQ(db.nctt, 0);
    EXPECT_EQ(db.color, 6);
    EXPECT_EQ(db.lwidth, 3);
    EXPECT_EQ(db.ltype, 2);
    EXPECT_EQ(db.attr, 9);
    EXPECT_EQ(db.symbol, 'x');
    EXPECT_EQ(db.high, 1000.0f);

    // The sweep clears both pointers after releasing the records, which is why a second sweep of
    // the same head is harmless. It comes before the group is deleted.
    VXssdsweep(&head);
    EXPECT_EQ(head.ddg, nullptr);
    EXPECT_EQ(head.dvd, nullptr);
    VXssdsweep(&head);
    VXssdsweep(nullptr);
    VPdgdelete(dg);
}

TEST_F(Guard, SnapshotDefaults) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    // An unknown device is reported and recorded as -1, but the extraction still returns 1 and
    // fills in the rest of the head.
    dg->device = 9;                                   // not open
    VPdgcontext(dg, V_CTX_OPAQUE, 0);
    // No data background is set, so the snapshot must repeat this colour there, whereas the
    // previous test set 5 explicitly and got 5.
    dg->bkColor = 4;
    SAVED_DATA head{};
    EXPECT_EQ(VXssdextract(dg, &head), 1);
    EXPECT_EQ(head.devnum, -1);
    EXPECT_FALSE(r.texts.empty());
    EXPECT_EQ(head.opaque, 0);
    EXPECT_EQ(head.dvd, nullptr);                     // no variables
    ASSERT_NE(head.ddg, nullptr);
    EXPECT_EQ(head.ddg->nvars, 0);
    EXPECT_EQ(head.ddg->dataBkColor, 4);              // record on default
    EXPECT_EQ(head.ddg->timeStart, 1.0f);
    EXPECT_EQ(head.ddg->timeIncr, 1.0f);
    VXssdsweep(&head);
    EXPECT_EQ(head.ddg, nullptr);
    EXPECT_EQ(VXssdextract(nullptr, &head), 0);
    EXPECT_EQ(VXssdextract(dg, nullptr), 0);
    EXPECT_EQ(VXddgmake(nullptr), nullptr);
    EXPECT_EQ(VXdvdmake(nullptr), nullptr);
    // A group without variables yields no variable records, the same null that the full extraction
    // stored in head.dvd above.
    EXPECT_EQ(VXdvdmake(dg), nullptr);
    EXPECT_EQ(VXddgfree(nullptr), nullptr);
    EXPECT_EQ(VXdvdfree(nullptr, 3), nullptr);
    VPdgdelete(dg);
}

}  // namespace
