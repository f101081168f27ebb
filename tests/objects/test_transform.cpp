/* Transforms: creation, combination, inversion, rotation, point mapping,
 * and their bodies in object streams. */
#include <gtest/gtest.h>
#include <cmath>
#include "qn_memory.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "testtype.h"

namespace {

// Checks transforms through the handles their creation calls return, reading results back as
// nine-number matrices or by mapping points. Two forms are covered: a scale with a whole-unit
// shift, and a full matrix. Held takes one reference for its scope and drops it at the end, so a
// transform lives through its test. The later tests count live transforms and send both forms
// through object streams, including a hand-written stream of version 13.
struct Held {
    explicit Held(VOhandle h) : h(VOxfReference(h)) {}
    ~Held() { VOxfDereference(h); }
    VOhandle h;
};

TEST(Transform, SimpleFormNumbers)
{
    // The shift is cut toward zero: 10.7 and -10.7 become 10 and -10.
    Held a(VOxfStCreate(2.0, 10.7, -10.7));
    double m[9];
    VOxfMatGetD(a.h, m);
    EXPECT_EQ(m[6], 10);
    EXPECT_EQ(m[7], -10);

    Held half(VOxfSxytCreate(0.5, 0.5, 0, 0));
    double p[2] = {3, -3};
    // VOxfPoint gives whole coordinates, so 3 * 0.5 = 1.5 becomes 2; VOxfDpPoint below keeps the
    // 1.5.
    VOxfPoint(half.h, p);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], -2);
    double x = 3, y = -3;
    VOxfDpPoint(half.h, &x, &y);
    EXPECT_EQ(x, 1.5);

    Held s1(VOxfSxytCreate(2, 2, 3, 0)), s2(VOxfSxytCreate(0.5, 0.5, 1, 0));
    // s1 applies first: its shift 3 becomes 3 * 0.5 + 1 = 2.5, rounded to 3 rather than cut. The
    // other order would give 1 * 2 + 3 = 5.
    Held cat(VOxfCatCreate(s1.h, s2.h));
    VOxfMatGetD(cat.h, m);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[6], 3);

    Held b(VOxfSxytCreate(2, 2, 3, -3));
    // The inverse shift is -3 / 2 = -1.5, rounded to -2, so the inverse undoes b only to within
    // that rounding.
    Held inv(VOxfInvCreate(b.h));
    VOxfMatGetD(inv.h, m);
    EXPECT_EQ(m[0], 0.5);
    EXPECT_EQ(m[6], -2);
    EXPECT_EQ(m[7], 2);
}

TEST(Transform, ZeroScaleHasNoInverse)
{
    Held z(VOxfSxytCreate(0, 1, 5, 5)), zy(VOxfSxytCreate(1, 0, 5, 5));
    // One zero scale on either axis is enough to get handle 0 instead of a transform.
    EXPECT_EQ(VOxfInvCreate(z.h), 0u);
    EXPECT_EQ(VOxfInvCreate(zy.h), 0u);
}

TEST(Transform, MatrixForm)
{
    ReportCapture reports;
    Held rot(VOxfRotCreate(90, 0, 0));
    double m[9];
    VOxfMatGetD(rot.h, m);
    // The cosine of 90 degrees comes out tiny but not zero, so no zero scale is reported.
    EXPECT_NEAR(m[0], 4.7e-8, 1e-8);
    EXPECT_NE(m[0], 0);
    EXPECT_FALSE(reports.saw("scale factor"));

    double zero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    Held z(VOxfMatCreateD(zero));
    VOxfMatGetD(z.h, m);
    // A zero scale factor is reported and replaced by 1e-20; creation still succeeds.
    EXPECT_EQ(m[0], 1e-20);
    EXPECT_EQ(m[4], 1e-20);
    EXPECT_TRUE(reports.saw("Can not take a matrix with X scale factor = 0. [VOxfMatCreateD]"));
    EXPECT_TRUE(reports.saw("Can not take a matrix with Y scale factor = 0. [VOxfMatCreateD]"));

    double d34[9] = {3, 0, 0, 0, 4, 0, 0, 0, 1};
    Held s(VOxfMatCreateD(d34));
    // The single scale is the root mean square of both axes: sqrt((9 + 16) / 2).
    EXPECT_NEAR(VOxfScale(s.h), std::sqrt(12.5), 1e-12);

    /* Rotating about (10, 0) by 90 degrees takes (20, 0) to (10, 10). */
    Held about(VOxfRotCreate(90, 10, 0));
    double p[2] = {20, 0};
    VOxfPoint(about.h, p);
    // Exact comparison works because VOxfPoint rounds away the small cosine residue.
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 10);
    Held back(VOxfInvCreate(about.h));
    VOxfPoint(back.h, p);
    EXPECT_EQ(p[0], 20);
    EXPECT_EQ(p[1], 0);

    double singular[9] = {1, 2, 0, 2, 4, 0, 0, 0, 1};
    Held sg(VOxfMatCreateD(singular));
    // Both diagonal entries are nonzero here, but the determinant 1 * 4 - 2 * 2 is 0.
    EXPECT_EQ(VOxfInvCreate(sg.h), 0u);
}

TEST(Transform, ValidityAndCount)
{
    // Counting from a baseline keeps transforms that are already alive out of the result.
    int32_t live = VOxfStatistic(99);
    VOhandle a = VOxfReference(VOxfStCreate(1, 0, 0));
    double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    VOhandle b = VOxfReference(VOxfMatCreateD(id));
    EXPECT_EQ(VOxfValid(a), 1);
    EXPECT_EQ(VOxfValid(b), 1);
    EXPECT_EQ(VOxfStatistic(99), live + 2);
    EXPECT_EQ(VOobType(a), VO_TRANSFORM);
    // Creation leaves no reference of its own to drop, so this one release frees the transform.
    VOxfDereference(a);
    VOxfDereference(b);
    EXPECT_EQ(VOxfValid(a), 0);
    EXPECT_EQ(VOxfValid(b), 0);
    EXPECT_EQ(VOxfStatistic(99), live);
}

TEST(Transform, RoundTripsThroughStreams)
{
    double m[9] = {0.1, 0.2, 0, -0.3, 0.4, 0, 5.5, -6.25, 1};
    for (int access : {'w', 'W'})
        for (Medium medium : {Medium::Memory, Medium::File}) {
            Held s(VOxfSxytCreate(2.5, -0.125, 7, -9)), x(VOxfMatCreateD(m));
            VOhandle s2 = 0, x2 = 0, again = 0;
            tt_roundtrip(
                access, medium,
                [&](VOhandle w) {
                    VOobSave(s.h, w);
                    VOobSave(x.h, w);
                    // Saving s a second time must yield the same handle on reading, not a second
                    // transform.
                    VOobSave(s.h, w);
                },
                [&](VOhandle r) {
                    s2 = VOobRetrieve(r);
                    x2 = VOobRetrieve(r);
                    again = VOobRetrieve(r);
                });
            Held hs(s2), hx(x2);
            EXPECT_EQ(again, s2);
            double got[9];
            VOxfMatGetD(s2, got);
            EXPECT_EQ(got[0], 2.5);
            EXPECT_EQ(got[4], -0.125);
            EXPECT_EQ(got[6], 7);
            EXPECT_EQ(got[7], -9);
            VOxfMatGetD(x2, got);
            // Matrix entries come back at float precision, so 0.1 returns as (float)0.1; 5.5 is
            // unchanged.
            for (int i = 0; i < 9; i++)
                EXPECT_EQ(got[i], (double)(float)m[i]) << i << " " << (char)access;
        }
}

TEST(Transform, OldStreamsCarryOneScale)
{
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    // Writer and reader are both set to version 13, whose body holds one scale followed by two
    // 4-byte shifts; reading uses that scale for both axes.
    VOsmSetVersion(w, 13);
    Held s(VOxfSxytCreate(2.0, 2.0, 5, 6));
    uint8_t type = VO_TRANSFORM;
    VOsmWrite(w, &type, 1);
    VOsmObWrite(w, s.h);
    double scale = 2.0;
    int32_t t[2] = {5, 6};
    VOsmWrite(w, &scale, 8);
    VOsmWrite(w, &t[0], 4);
    VOsmWrite(w, &t[1], 4);
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
    VOsmSetVersion(r, 13);
    Held back(VOobRetrieve(r));
    double sx = 0, sy = 0;
    VOxfScaleXY(back.h, &sx, &sy);
    EXPECT_EQ(sx, 2.0);
    EXPECT_EQ(sy, 2.0);
    double m[9];
    VOxfMatGetD(back.h, m);
    EXPECT_EQ(m[7], 6);
    VOsmClose(r);
    // The block from VOsmCloseBuf is released here, only after the stream reading it has closed.
    VUfree(block);
}

} // namespace
