// The input technique: keys, lists, echo data, interaction names read back
// from a stream (older native names, names that are no input class).
#include "input_fixture.h"

#include <memory>

#include "qn_nullclass.h"
#include "qn_registry.h"
#include "qnkit/core/core_internal.h"
#include "row_loan.h"

using namespace intest;

namespace {

// Checks that a technique keeps its settings when it is saved to a stream, read back or cloned,
// and that odd interaction words or damaged bytes do not come through as a usable class. Most
// tests build a technique, pass it through round_trip and compare what the getters return. RowLoan
// objects lend class names to the registry for part of a test, so what a name resolves to can
// differ between saving and reading. The variable below is shared by the whole file: the fixture
// lends its address under VNwslider, so a test that assigns to it has to put test_class back.
VNclassFn wslider_word = test_class;

class TechniqueTest : public InputTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the name is lent, and TearDown undoes the two in
        // reverse order.
        InputTest::SetUp();
        wslider_ = std::make_unique<RowLoan>("VNwslider", &wslider_word);
    }
    void TearDown() override
    {
        wslider_.reset();
        InputTest::TearDown();
    }
    // A technique written and read back.
    VOhandle round_trip(VOhandle t)
    {
        std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(t, sm); });
        VOhandle back = 0;
        shtest::read_stream(bytes, [&](VOhandle sm) { back = VOobRetrieve(sm); });
        if (back)
            held_.push_back(VOitReference(back));
        return back;
    }
    // The new technique is referenced into held_ at once, so a test can use the handle without
    // releasing it itself.
    VOhandle technique(VNclassFn cls)
    {
        VOhandle t = VOitCreate(cls, 0);
        held_.push_back(VOitReference(t));
        return t;
    }
    std::unique_ptr<RowLoan> wslider_;
};

TEST_F(TechniqueTest, OlderNativeNamesReadAsTheirCurrentWord)
{
    EXPECT_STREQ(VOitMapNativeName("VNolslider"), "VNwslider");
    EXPECT_STREQ(VOitMapNativeName("VNmradio"), "VNwradio");
    EXPECT_STREQ(VOitMapNativeName("VNbutton"), "VNbutton");
    // Saved under the old name: the stream holds "VNolslider".
    VNclassFn olslider = test_class;
    // The loan takes the address of olslider, so the variable is declared first and outlives the
    // loan.
    auto loan = std::make_unique<RowLoan>("VNolslider", &olslider);
    VNclassFn other = other_class;
    // With VNwslider moved to other_class, VNolslider is the lent name that still stands for
    // test_class, so the save has to write the old name. On reading, that name maps to VNwslider,
    // which now gives other_class. Getting other_class back therefore proves the mapping ran;
    // without this switch both names would give the same class.
    wslider_word = other;
    VOhandle t = technique(test_class);
    VOhandle back = round_trip(t);
    loan.reset();
    ASSERT_NE(back, 0u);
    EXPECT_EQ(VOitGetInteraction(back), &other_class);
    // The variable outlives this test, and later tests expect VNwslider to stand for test_class
    // again.
    wslider_word = test_class;
}

TEST_F(TechniqueTest, OnlyInputClassWordsAndFunctionsResolve)
{
    // A technique saved with an interaction that is a formatter's word
    // (registered under a VD name) reads back without that address.
    VNclassFn posing = other_class;
    auto loan = std::make_unique<RowLoan>("VDbar", &posing);
    VOhandle t = technique(other_class);
    VOhandle back = round_trip(t);
    loan.reset();
    ASSERT_NE(back, 0u);
    EXPECT_NE(VOitGetInteraction(back), &other_class);
    // An echo function that is not registered is dropped.
    VOitPutEchoFunction(t, record_echo, nullptr, 0);
    VOhandle again = round_trip(t);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(VOitGetEchoFunction(again, nullptr, nullptr), nullptr);
}

TEST_F(TechniqueTest, ClassesWithoutARegisteredNameReadAsTheNullClass)
{
    // Were VNnull itself null, the comparison at the end of the loop would also accept a technique
    // that came back with no class.
    ASSERT_NE(VNnull, nullptr);
    VNclassFn gone = other_class;
    const struct {
        const char *why;
        VNclassFn interaction;
        const char *registeredOnlyForTheSave;  // name the class has while it is saved
    } cases[] = {
        {"no name when saved (empty name in the stream)", other_class, nullptr},
        {"no class at all", nullptr, nullptr},
        {"a name no longer registered when read", other_class, "VNxy"},
    };
    for (const auto &c : cases) {
        const char *name = c.registeredOnlyForTheSave;
        std::string bytes;
        {
            auto saved = name ? std::make_unique<RowLoan>(name, &gone) : nullptr;
            VOhandle t = technique(c.interaction);
            bytes = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(t, sm); });
        }
        // Lends the same name again with a null class address, so the third case reads a stream
        // whose name has no class behind it. The other two cases have no name and skip both loans.
        auto cleared = name ? std::make_unique<RowLoan>(name, nullptr) : nullptr;
        VOhandle back = 0;
        shtest::read_stream(bytes, [&](VOhandle sm) { back = VOobRetrieve(sm); });
        ASSERT_NE(back, 0u) << c.why;
        held_.push_back(VOitReference(back));
        EXPECT_EQ(VOitGetInteraction(back), VNnull) << c.why;
    }
}

TEST_F(TechniqueTest, KeysAndOrigins)
{
    VOhandle t = technique(test_class);
    VOitPutKeys(t, 5, "ab");
    EXPECT_STREQ(VOitGetKeys(t, 5), "ab");
    // Indexes 23 and -1 lie outside the accepted range, so both calls must leave the keys alone,
    // and reading index 23 gives null.
    VOitPutKeys(t, 23, "x");
    VOitPutKeys(t, -1, "x");
    EXPECT_EQ(VOitGetKeys(t, 23), nullptr);
    // The call returns the origin held before it: 1 at the start, then 0 once 0 is stored. Passing
    // -2 just asks. The 7 is refused, which the second -2 confirms by still giving 0.
    EXPECT_EQ(VOitKeyOrigin(t, 5, 0), 1);
    EXPECT_EQ(VOitKeyOrigin(t, 5, -2), 0);
    EXPECT_EQ(VOitKeyOrigin(t, 5, 7), 0);
    EXPECT_EQ(VOitKeyOrigin(t, 5, -2), 0);
    VOhandle back = round_trip(t);
    ASSERT_NE(back, 0u);
    EXPECT_STREQ(VOitGetKeys(back, 5), "ab");
    EXPECT_EQ(VOitKeyOrigin(back, 5, -2), 0);
    // Index 4 was never changed, so it reads back with the initial 1, showing that origins are
    // stored per index.
    EXPECT_EQ(VOitKeyOrigin(back, 4, -2), 1);
}

TEST_F(TechniqueTest, ListsValuesAndFlags)
{
    VOhandle t = technique(test_class);
    const char *items[] = {"one", "two", "three"};
    VOitPutList(t, 't', items, 3);
    const float values[] = {1.5f, 2.5f, 3.5f};
    VOitPutListValues(t, values, 3);
    const uint8_t flags[] = {1, 0, 255};
    VOitPutListFlags(t, flags, 3);
    // Returns the previous start, 1, while storing 2. The calls with 0 and -2 both report 2 and
    // change nothing, and the 2 is still there after the round trip.
    EXPECT_EQ(VOitListStart(t, 2), 1);
    EXPECT_EQ(VOitListStart(t, 0), 2);
    EXPECT_EQ(VOitListStart(t, -2), 2);
    VOitPutList(t, 'x', items, 3);    // warned, unchanged
    VOhandle back = round_trip(t);
    ASSERT_NE(back, 0u);
    int32_t type = 0, n = 0;
    void *array = nullptr;
    VOitGetList(back, &type, &array, &n);
    ASSERT_EQ(type, 't');
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(static_cast<char **>(array)[2], "three");
    float *v = nullptr;
    VOitGetListValues(back, &v, &n);
    ASSERT_EQ(n, 3);
    EXPECT_FLOAT_EQ(v[1], 2.5f);
    uint8_t *f = nullptr;
    VOitGetListFlags(back, &f, &n);
    ASSERT_EQ(n, 3);
    // 255 has its top bit set, so this would fail if the flags were narrowed or treated as signed
    // on the way through the stream.
    EXPECT_EQ(f[2], 255);
    EXPECT_EQ(VOitListStart(back, 0), 2);
    // A null array of the type held empties the list.
    VOitPutList(back, 't', nullptr, 0);
    VOitGetList(back, &type, &array, &n);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(TechniqueTest, CloneGetsItsOwnCopyOfEchoData)
{
    VOhandle t = technique(test_class);
    int32_t data[2] = {11, 22};
    VOitPutEchoFunction(t, record_echo, data, sizeof data);
    void *held = nullptr;
    int32_t size = 0;
    VOitGetEchoFunction(t, &held, &size);
    // A nonzero size makes the technique copy the data, hence a different address; the size is two
    // 4-byte integers, 8 bytes.
    EXPECT_NE(held, data);
    EXPECT_EQ(size, 8);
    VOhandle c = VOitClone(t);
    held_.push_back(VOitReference(c));
    void *copy = nullptr;
    EXPECT_EQ(VOitGetEchoFunction(c, &copy, &size), &record_echo);
    // The clone must not share the block with its source, so the address differs while the
    // contents, here 22, are equal.
    EXPECT_NE(copy, held);
    EXPECT_EQ(static_cast<int32_t *>(copy)[1], 22);
    // The pointer kept as given with size 0.
    VOitPutEchoFunction(t, record_echo, data, 0);
    VOitGetEchoFunction(t, &held, &size);
    EXPECT_EQ(held, data);
}

TEST_F(TechniqueTest, TechniqueBelongsToOneObject)
{
    VOhandle a = input(nullptr), b = input(nullptr);
    VOhandle t = technique(test_class);
    EXPECT_EQ(VOinTechnique(a, t), 0u);
    EXPECT_EQ(VOitInput(t, VO_UNSET_COLOR), a);
    // The technique is already attached to a, so this call must not take effect: b still reports 0
    // below. Passing VO_UNSET_COLOR queries without setting.
    VOinTechnique(b, t);
    EXPECT_EQ(VOinTechnique(b, VO_UNSET_COLOR), 0u);
    // Passing 0 detaches the technique from a, after which it reports no input object.
    VOinTechnique(a, 0);
    EXPECT_EQ(VOitInput(t, VO_UNSET_COLOR), 0u);
}

TEST_F(TechniqueTest, DamagedCountsAreRefused)
{
    VOhandle t = technique(test_class);
    const char *items[] = {"a", "b"};
    VOitPutList(t, 't', items, 2);
    std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(t, sm); });
    // Make every 16-bit word of the body in turn a huge or negative count.
    for (size_t at = 0; at + 1 < bytes.size(); at++) {
        for (uint16_t word : {0x7FFFu, 0x8000u}) {
            std::string bad = bytes;
            // The low byte goes first, so 0x7FFF is written as FF 7F and 0x8000 as 00 80. Working
            // on a fresh copy keeps the damage to one word per read.
            bad[at] = (char)(word & 0xFF);
            bad[at + 1] = (char)(word >> 8);
            read_any(bad);
        }
    }
}

} // namespace
