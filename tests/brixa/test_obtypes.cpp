/* Object type names and the predicates of the attribute rows, on real
 * objects, on forged words and on a deleted object. */
#include <string>

#include "brixa_test.h"
#include "qn_bar.h"
#include "qn_color.h"
#include "qn_filleffect.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_readout.h"
#include "qn_rectangle.h"
#include "qn_text.h"

namespace {

using Predicate = int (*)(intptr_t, intptr_t);

// Ties a predicate to its printed name. holding() and the forged-word test both walk the table of
// these, so a new predicate needs one entry to be covered by both.
struct Named {
    const char *name;
    Predicate p;
};
// The order is part of the expectations: holding() joins names in table order, and
// PredicatesOnRealObjects compares whole strings. Moving an entry breaks those strings even when
// the predicates are right.
const Named predicates[] = {
    {"BIsObject", BIsObject},         {"BIsNotFillEffect", BIsNotFillEffect},
    {"BIsFillEffect", BIsFillEffect}, {"BHasLineAttrs", BHasLineAttrs},
    {"BHasFillEffect", BHasFillEffect}, {"BIsPolygon", BIsPolygon},
    {"BIsPoint", BIsPoint},           {"BIsText", BIsText},
    {"BIsAnyText", BIsAnyText},       {"BIsGraph", BIsGraph},
    {"BSupportsDfs", BSupportsDfs},   {"BIsDigitsGraph", BIsDigitsGraph},
    {"BIsTextGraph", BIsTextGraph},   {"BIsPigGraph", BIsPigGraph},
    {"BIsRadialGraph", BIsRadialGraph}, {"BIsLegendGraph", BIsLegendGraph},
    {"BIsSpectroGraph", BIsSpectroGraph}, {"BIsImageOrIcon", BIsImageOrIcon},
};

/* The names of the predicates that hold for object, in table order. */
std::string holding(intptr_t object)
{
    // Stays empty when no predicate holds. A space goes in front of every name but the first, so a
    // fill effect gives "BIsObject BIsFillEffect".
    std::string out;
    for (const Named &n : predicates)
        if (n.p(object, 0))
            out += std::string(out.empty() ? "" : " ") + n.name;
    return out;
}

TEST(BrixaObTypes, TypeTable)
{
    // The table ends at a row with a null name, which is not counted, so 36 is the number of rows
    // that carry a type.
    int n = 0;
    while (bobtypetab[n].name)
        n++;
    EXPECT_EQ(n, 36);
    // The lookup goes by code, not by row index: 42 lies beyond the 36 rows and still finds "st",
    // while 10 lies within them and falls back to battrunknown.
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, 42, battrunknown), "st");
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, 4, battrunknown), "co");
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, 18, battrunknown), "rgb");
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, 10, battrunknown), "unknown");
    int32_t code = 0;
    // The way back from name to code: the return value tells that the name was found, the code
    // itself comes through the pointer.
    EXPECT_EQ(BAttrStr2Val(bobtypetab, "refcolor", &code), 1);
    EXPECT_EQ(code, 38);
}

TEST(BrixaObTypes, PredicatesOnRealObjects)
{
    BRIXA_NEED_INTERP();
    VOhandle p1 = VOptCreate('w', 0, 0, 0), p2 = VOptCreate('w', 10, 10, 0);
    VOhandle re = VOreCreate(p1, p2, nullptr);
    VOhandle py = VOpyCreate(p1, p2, nullptr);
    VOhandle tx = VOtxCreate("abc", p1, nullptr);
    VOhandle fe = VOfeCreate();
    VOhandle bar = VOdgCreate(nullptr, p1, p2, nullptr);
    VOhandle digits = VOdgCreate(nullptr, p1, p2, nullptr);
    ASSERT_TRUE(re && py && tx && fe && bar && digits);
    // Both graphs were created with the same arguments. The display formatter set here is their
    // one difference, and BIsDigitsGraph must tell them apart by it.
    VPdgdf(VOdgGetDgp(bar), reinterpret_cast<intptr_t>(VDbar));
    VPdgdf(VOdgGetDgp(digits), reinterpret_cast<intptr_t>(VDdigits));

    EXPECT_EQ(holding(re), "BIsObject BIsNotFillEffect BHasLineAttrs BHasFillEffect BSupportsDfs");
    EXPECT_EQ(holding(py), "BIsObject BIsNotFillEffect BHasLineAttrs BHasFillEffect BIsPolygon BSupportsDfs");
    EXPECT_EQ(holding(p1), "BIsObject BIsNotFillEffect BIsPoint BSupportsDfs");
    EXPECT_EQ(holding(tx), "BIsObject BIsNotFillEffect BIsText BIsAnyText BSupportsDfs");
    EXPECT_EQ(holding(fe), "BIsObject BIsFillEffect");
    /* a bar chart is a graph but of none of the named formats */
    EXPECT_EQ(holding(bar), "BIsObject BIsNotFillEffect BIsGraph");
    EXPECT_EQ(holding(digits), "BIsObject BIsNotFillEffect BIsGraph BIsDigitsGraph");

    /* an immediate colour is an object of type "co" or "rgb" */
    VOhandle ndx = VOcoCreate('i', 3), rgb = VOcoCreate('c', 1, 2, 3);
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, VOobType(ndx), battrunknown), "co");
    EXPECT_STREQ(BAttrVal2Str(bobtypetab, VOobType(rgb), battrunknown), "rgb");

    // Taking a hold and giving it back releases the graph. The variable keeps the old handle, a
    // stale word that the predicates must now turn down.
    VOobReference(bar);
    VOobDereference(bar);
    EXPECT_EQ(BIsGraph(bar, 0), 0);
    EXPECT_EQ(BIsObject(bar, 0), 0);
}

TEST(BrixaObTypes, ForgedWordsNameNothing)
{
    BRIXA_NEED_INTERP();
    // Null, small numbers, aligned address-like values and a negative one. 0x100000000 + 8 has low
    // 32 bits of 8, so it also catches a check that looks at half of a 64-bit word.
    const intptr_t forged[] = {0, 4, 0x1000, 0x7ffffff0, (intptr_t)0xfffffffc, (intptr_t)0x100000000LL + 8, -8};
    for (intptr_t w : forged) {
        for (const Named &n : predicates) {
            // BHasLineAttrs answers 1 for these words, so it is left out here and expected on its
            // own after the loop.
            if (n.p != BHasLineAttrs) {
                EXPECT_EQ(n.p(w, 0), 0) << n.name << " " << std::hex << w;
            }
        }
        /* no validity test: any word that is not one of the listed types */
        EXPECT_EQ(BHasLineAttrs(w, 0), 1) << std::hex << w;
    }
}

} // namespace
