/* The bit patterns of doubles and floats, for tests that compare results
 * bit for bit (-0 against +0, one NaN against another), and the special
 * values they feed in. */
#ifndef QN_TESTS_VALUE_BITS_H
#define QN_TESTS_VALUE_BITS_H

#include <cstdint>
#include <cstring>
#include <limits>

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline uint64_t bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline uint32_t bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

#endif
