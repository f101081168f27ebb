/* The two-float point record: fields copied in as floats and out into
 * float pointers, each store writing one float only. */
#include <gtest/gtest.h>
#include <type_traits>
#include "qn_objects.h"

namespace {

static_assert(std::is_same_v<decltype(&VUfloat_ptGetFields),
                  void (*)(const VUfloat_pt *, float *, float *)>,
    "the point's fields come out as the floats they are stored as");

TEST(FloatPoint, GetFieldsStoresOneFloatPerField)
{
    struct Case {
        double x, y;
        bool wantX, wantY;
    } cases[] = {
        {1.25, -3.5, true, false},
        {1.25, -3.5, false, true},
        {0.1, 1e30, true, true},
        {-0.0, 7.0, false, false},
    };
    VUfloat_pt *pt = VUfloat_ptCreate();
    ASSERT_NE(pt, nullptr);
    for (const Case &c : cases) {
        VUfloat_ptPutFields(pt, c.x, c.y);
        /* Each out-field is followed by a guard that must keep its value. */
        struct {
            float x, guardX, y, guardY;
        } o = {0, 42, 0, 43};
        VUfloat_ptGetFields(pt, c.wantX ? &o.x : nullptr, c.wantY ? &o.y : nullptr);
        EXPECT_EQ(o.x, c.wantX ? (float)c.x : 0.0f) << c.x;
        EXPECT_EQ(o.y, c.wantY ? (float)c.y : 0.0f) << c.y;
        EXPECT_EQ(o.guardX, 42.0f) << c.x;
        EXPECT_EQ(o.guardY, 43.0f) << c.y;
    }
    VUfloat_ptDelete(pt);
}

TEST(FloatPoint, NullRecordIsIgnored)
{
    float x = 5, y = 6;
    VUfloat_ptPutFields(nullptr, 1, 2);
    VUfloat_ptGetFields(nullptr, &x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
    VUfloat_ptDelete(nullptr);
}

} // namespace
