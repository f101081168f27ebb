/* The process-wide random generator behind the expression language's
 * random functions, the random data source and pixel-array dithering.
 * One shared stream; unseeded, it starts as if seeded with 54321. */
#include "qn_random.h"
#include "core_internal.h"

namespace {

constexpr int RN_TABLE_SIZE = 1000;
constexpr uint32_t RN_MASK = 0x7fffffffu;
constexpr uint32_t RN_DEFAULT_SEED = 54321;

uint32_t rn_table[RN_TABLE_SIZE];  // shuffle table of 31-bit values
uint32_t rn_x;                     // congruential state, 31 bits used
uint32_t rn_s;                     // xorshift state
bool rn_seeded = false;
int rn_last_index = -1;             // table slot of the last result

// The next congruential value: x * 129 + 1, kept to 31 bits.
uint32_t rn_step(uint32_t x)
{
    return ((x << 7) + x + 1) & RN_MASK;
}

} // namespace

/* Fills the shuffle table from the congruential sequence started at
 * seed + 211 and sets the xorshift state to seed XOR 212. */
void VUsrand(uint32_t seed)
{
    uint32_t x = (seed + 211u) & RN_MASK;
    rn_table[0] = x;
    for (int i = 1; i < RN_TABLE_SIZE; i++) {
        x = rn_step(x);
        rn_table[i] = x;
    }
    rn_x = x;
    rn_s = seed ^ 212u;
    rn_seeded = true;
}

/* The next value, 0..2147483647: the table entry that the xorshift
 * sequence picks, which the congruential sequence then refills. */
int32_t VUrand(void)
{
    if (!rn_seeded)
        VUsrand(RN_DEFAULT_SEED);
    rn_s ^= rn_s >> 15;
    rn_s ^= rn_s << 17;
    uint32_t r = rn_s & RN_MASK;
    int index = static_cast<int>(r * 1000.0 / 2147483647.0);
    if (index >= RN_TABLE_SIZE)
        index = RN_TABLE_SIZE - 1;
    uint32_t result = rn_table[index];
    rn_last_index = index;
    rn_x = rn_step(rn_x);
    rn_table[index] = rn_x;
    return static_cast<int32_t>(result);
}

double VUfrand(void)
{
    return VUrand() / 2147483647.0;
}

uint32_t vu_rand_table_entry(int index)
{
    return index >= 0 && index < RN_TABLE_SIZE ? rn_table[index] : 0;
}

uint32_t vu_rand_xorshift_state(void)
{
    return rn_s;
}

uint32_t vu_rand_congruential_state(void)
{
    return rn_x;
}

int vu_rand_last_index(void)
{
    return rn_last_index;
}
