// Inputs the graph-body fuzzer found, as unit cases: a line or step graph
// whose variables have infinite range ends draws its values at the low end
// of the box (the place of a value on such a range is not a number) and
// nothing outside the box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qn_linegraph.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class FuzzFoundLine : public FormatterTest {};

TEST_F(FuzzFoundLine, InfiniteRangeEndsDrawAtTheLowEdge)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDline", &VDline}, {"VDstep", &VDstep}};
    for (const auto &w : words) {
        QN_DATAGROUP *dg = graph(*w.word, 1, 10, 0, -INFINITY, INFINITY);
        ASSERT_TRUE(start(dg)) << w.name;
        double b[4], s[2];
        box(dg, b, s);
        for (double v : {0.0, 50.0, -1e300, 1e300})
            frame(dg, {v});
        int inside = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                if (at(x, y) != kPixRed)
                    continue;
                EXPECT_FALSE(x < b[0] || x > b[2] || y < b[1] || y > b[3])
                    << w.name << " red outside the box at " << x << "," << y;
                EXPECT_LE(y, b[1] + 1) << w.name << " red above the low edge at " << x << "," << y;
                inside++;
            }
        EXPECT_GT(inside, 0) << w.name << " the values are drawn";
        EXPECT_TRUE(reports.empty()) << w.name << ": " << (reports.empty() ? "" : reports[0]);
        reports.clear();
        VPdgdelete(dg);
        mine_.pop_back();
    }
}

}  // namespace
