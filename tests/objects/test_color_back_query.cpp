/* The back colour asked for without a colour to set (0, the unset colour
 * or no colour), as the erase does before drawing in it: the current back
 * colour comes back and nothing changes, neither the word nor the
 * reference count of a reference colour held in it; a colour set after the
 * query still takes its place. These run without a current device. */
#include <gtest/gtest.h>
#include "qn_color.h"

namespace {

TEST(ColorBackQuery, NoColourAnswersTheCurrentOneAndChangesNothing)
{
    const VOhandle none[] = {0, VO_UNSET_COLOR, VO_NO_COLOR};
    /* The test's own reference keeps the record while it comes and goes. */
    VOhandle ref = VOcoReference(VOcoCreate('r', VOcoCreate('i', 4)));
    const VOhandle held[] = {0, 0x613, ref};
    for (VOhandle current : held) {
        VOhandle back = 0;
        V_ScrBackColor = &back;
        VOcoBackSet(current);
        const int count = VOcoRefCount(ref);
        for (VOhandle c : none) {
            EXPECT_EQ(VOcoBackSet(c), current) << "held " << current << " asked " << c;
            EXPECT_EQ(back, current) << "held " << current << " asked " << c;
            EXPECT_EQ(VOcoRefCount(ref), count) << "held " << current << " asked " << c;
        }
        /* A colour set after the queries still takes the held one's place. */
        EXPECT_EQ(VOcoBackSet(0x713), current);
        EXPECT_EQ(back, 0x713u);
        V_ScrBackColor = nullptr;
    }
    /* Without a word to hold the back colour, 0 comes back. */
    for (VOhandle c : none)
        EXPECT_EQ(VOcoBackSet(c), 0u) << "asked " << c;
    VOcoDereference(ref);
}

}  // namespace
