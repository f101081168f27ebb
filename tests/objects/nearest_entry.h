// The nearest entry of a colour table to a red-green-blue value, searched
// plainly, for the tests that check the library's faster search against it.
#ifndef QN_TESTS_OBJECTS_NEAREST_ENTRY_H
#define QN_TESTS_OBJECTS_NEAREST_ENTRY_H

#include "qn_graphics.h"

namespace {

// The first exact match, else the first entry of the least squared distance.
inline int plain_nearest(const GRcolor_table &t, int r, int g, int b) {
    for (int i = 0; i < t.count; i++)
        if (t.entry[i].red == r && t.entry[i].green == g && t.entry[i].blue == b)
            return i;
    long best = 0x40000;
    int at = 0;
    for (int i = 0; i < t.count; i++) {
        long dr = t.entry[i].red - r, dg = t.entry[i].green - g, db = t.entry[i].blue - b;
        if (dr * dr + dg * dg + db * db < best) {
            best = dr * dr + dg * dg + db * db;
            at = i;
        }
    }
    return at;
}

}  // namespace

#endif
