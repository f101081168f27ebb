// The key-list conversion of the input layer (VNXKeylistToSyms), which the
// event requests reach through their seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qnkit/runtime/evreq_internal.h"
#include "qn_inkeys.h"
#include "qn_memory.h"

namespace {

// Copies a list up to its terminating 0 and then frees it with VUfree, so the list must not be
// null and the caller must not use it again.
std::vector<int32_t> taken(int32_t *list)
{
    std::vector<int32_t> v;
    for (int32_t *p = list; *p; p++)
        v.push_back(*p);
    VUfree(list);
    return v;
}

TEST(EvReqKeysyms, TheInputLayerFillsTheSeamWhenLoaded)
{
    EXPECT_EQ(ER_hooks.keylistToSyms, &VNXKeylistToSyms);
}

TEST(EvReqKeysyms, KeyStringsGiveSymbolsAndButtons)
{
    struct Case {
        const char *keys;
        // Bytes 1 to 3 land in both lists: "ab\002" gives the symbols 'a', 'b', 0xFF02 and the
        // button 2. Tab becomes 0xFF09 but gives no button.
        std::vector<int32_t> symbols;
        std::vector<int32_t> buttons;
    } cases[] = {
        {"ab\002", {'a', 'b', 0xFF02}, {2}},
        {"\001\003x", {0xFF01, 0xFF03, 'x'}, {1, 3}},
        {"!}\t\r", {'!', '}', 0xFF09, 0xFF0D}, {}},
        {" ~\177A", {'A'}, {}},                          // blank, '~' and DEL give none
        {"\xe9", {static_cast<int32_t>(0xFFFFFFE9)}, {}},  // bytes of 128 or more count as negative
        {"", {}, {}},
        {nullptr, {}, {}},
    };
    for (const Case &c : cases) {
        int32_t *symbols = nullptr, *buttons = nullptr;
        // Empty and null key strings also return 1, with two allocated lists that hold just the 0.
        ASSERT_EQ(VNXKeylistToSyms(c.keys, &symbols, &buttons), 1);
        ASSERT_NE(symbols, nullptr);
        ASSERT_NE(buttons, nullptr);
        std::string name = c.keys ? c.keys : "(null)";
        EXPECT_EQ(taken(symbols), c.symbols) << name;
        EXPECT_EQ(taken(buttons), c.buttons) << name;
    }
    int32_t *symbols = nullptr;
    // With no place for the buttons the call fails and leaves symbols null, so nothing needs
    // freeing.
    EXPECT_EQ(VNXKeylistToSyms("a", &symbols, nullptr), 0);
    EXPECT_EQ(symbols, nullptr);
}

}  // namespace
