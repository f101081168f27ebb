// Inputs the graph-body fuzzer found, as unit cases: the default accessor
// of a variable descriptor normalises values inside a range whose scale
// overflows (a subnormal width) or whose ends are infinite to 0..32767.
#include <cmath>

#include "graphs/graphs_fixture.h"

using namespace gtest_graphs;

namespace {

class FuzzFoundVarDesc : public GraphTest {};

TEST_F(FuzzFoundVarDesc, ExtremeRangesNormaliseInsideTheScale)
{
    const double tiny = 1e-310;  // 32767 / tiny overflows to infinity
    const struct {
        double low, high, value;
        intptr_t expect;
    } cases[] = {
        {0.0, tiny, tiny / 2, 16383},          // half way up
        {0.0, tiny, tiny / 4, 8191},
        {-INFINITY, INFINITY, 0.0, 0},        // no place on the range: the low end
        {-INFINITY, INFINITY, -INFINITY, 0},
        {-INFINITY, INFINITY, INFINITY, 32767},
        {-INFINITY, 0.0, -1.0, 0},            // (again no place)
        {0.0, INFINITY, 1.0, 0},
    };
    for (const auto &c : cases) {
        double data = c.value;
        VDP *vd = VPvdcreate(&data, 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, c.low, c.high);
        EXPECT_EQ(VGvdValue(vd, 0, 0, 0), c.expect) << c.low << ".." << c.high << " at " << c.value;
        VPvddelete(vd);
    }
}

}  // namespace
