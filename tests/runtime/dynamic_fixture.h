// Shared by the tests of dynamic objects and their update: a fixture that
// installs the object types, makes variables (numbers on a double, texts),
// threshold tables and shapes held until the end of the test, and checks
// that every test releases what it made. Header-only.
#ifndef QN_TESTS_RUNTIME_DYNAMIC_FIXTURE_H
#define QN_TESTS_RUNTIME_DYNAMIC_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_slot.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "shapes/shapes_fixture.h"

namespace dytest {

using shtest::Reports;
using shtest::read_stream;
using shtest::write_stream;

using Pts = std::vector<std::pair<double, double>>;

// Live counts of every type a dynamics test makes.
struct Live {
    int32_t dy = VOdyStatistic(99), pt = VOptStatistic(99), re = VOreStatistic(99),
            py = VOpyStatistic(99), vd = VOvdStatistic(99), tt = VOttStatistic(99),
            tx = VOtxStatistic(99), st = VOstStatistic(99), xf = VOxfStatistic(99),
            dq = VOdqStatistic(99);
    bool operator==(const Live &o) const
    {
        return dy == o.dy && pt == o.pt && re == o.re && py == o.py && vd == o.vd &&
               tt == o.tt && tx == o.tx && st == o.st && xf == o.xf && dq == o.dq;
    }
};

inline std::ostream &operator<<(std::ostream &o, const Live &l)
{
    return o << "dynamics " << l.dy << ", points " << l.pt << ", rectangles " << l.re
             << ", polygons " << l.py << ", vd objects " << l.vd << ", tables " << l.tt
             << ", texts " << l.tx << ", slot tables " << l.st << ", transforms " << l.xf
             << ", deques " << l.dq;
}

class DynamicFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
        vo_dy_install();
        M_svstversion = 0;
        before_ = Live();
    }
    void TearDown() override
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            VOobDereference(*it);
        held_.clear();
        M_svstversion = 0;
        VOdySetDeepClone(0);
        EXPECT_EQ(Live(), before_) << "objects left alive";
    }
    VOhandle hold(VOhandle h)
    {
        EXPECT_NE(h, 0u);
        held_.push_back(VOobReference(h));
        return h;
    }
    // A rectangle between two corners, held.
    VOhandle rect(double x0 = 0, double y0 = 0, double x1 = 10, double y1 = 10)
    {
        return hold(VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), nullptr));
    }
    // A polyline through the points, held.
    VOhandle polygon(const Pts &pts)
    {
        std::vector<VOhandle> h;
        for (auto &p : pts)
            h.push_back(VOptCreate('w', p.first, p.second, 0));
        return hold(VOpyPtlistCreate(h.data(), (int32_t)h.size(), nullptr));
    }
    // A number variable on a double (range low..high): the object, held,
    // and the double it reads.
    VOhandle number(double value, double low = 0, double high = 100, double **at = nullptr,
                    int32_t type = 8, const char *name = nullptr)
    {
        values_.push_back(value);
        double *v = &values_.back();
        if (at)
            *at = v;
        void *base = v;
        if (type != 8) {
            ints_.push_back((int32_t)value);
            base = &ints_.back();
        }
        VDP *vdp = VPvdcreate(base, type);
        VPvd_drange(vdp, low, high);
        if (name)
            VPvdvarname(vdp, name);
        return hold(VOvdCreate(vdp, VO_VD_NUMBER, 0));
    }
    // An integer variable (element type 5), its word through *at.
    VOhandle integer(int32_t value, double low, double high, int32_t **at = nullptr,
                     const char *name = nullptr)
    {
        VOhandle vd = number(value, low, high, nullptr, 5, name);
        if (at)
            *at = &ints_.back();
        return vd;
    }
    // A text variable (element type 9) on a buffer of 64 bytes.
    VOhandle text(const char *value, char **at = nullptr)
    {
        texts_.emplace_back(64, '\0');
        std::string &buf = texts_.back();
        std::strncpy(buf.data(), value, 63);
        if (at)
            *at = buf.data();
        VDP *vdp = VPvdcreate(buf.data(), 9);
        return hold(VOvdCreate(vdp, VO_VD_TEXT, 0));
    }
    // A table of objects: the default datum below the first key, then one
    // datum per key (keys on the normalised value 0..32767).
    VOhandle object_table(VOhandle vd, VOhandle dflt,
                          const std::vector<std::pair<int32_t, VOhandle>> &entries = {})
    {
        VOhandle tt = hold(VOttObCreate(vd, dflt));
        for (auto &e : entries)
            VOttAddThresh(tt, e.first, (intptr_t)e.second);
        return tt;
    }
    // The drawing positions of an object's points.
    static Pts points_of(VOhandle ob)
    {
        Pts out;
        int32_t n = (int32_t)VOobPtGet(ob, 0);
        for (int32_t i = 1; i <= n; i++) {
            double d[2] = {0, 0};
            VOptGet(VOobPtGet(ob, i), d, nullptr);
            out.push_back({d[0], d[1]});
        }
        return out;
    }
    // The kinds of a dynamic object's actions in order.
    static std::vector<int> kinds_of(VOhandle dyn)
    {
        std::vector<int> out;
        for (int32_t i = 1; i <= VOdyGetAction(dyn, 0); i++)
            out.push_back(VOdyGetAction(dyn, i));
        return out;
    }
    // A new dynamic object attached to the object through its slot.
    static VOhandle dynamic_on(VOhandle ob)
    {
        VOhandle dyn = VOdyCreate();
        EXPECT_NE(VOobDySet(ob, dyn), 0);
        return dyn;
    }
    static DyState *state_of(VOhandle dyn, VOhandle ob)
    {
        return dy_state(dy_get(dyn), ob);
    }

    Live before_;
    std::vector<VOhandle> held_;
    std::deque<double> values_;
    std::deque<int32_t> ints_;
    std::deque<std::string> texts_;
};

}  // namespace dytest

#endif
