// The fixture of the class tests: input objects on a headless window
// screen, the global select, cancel, done and restore keys set (button 1,
// 'c', 'd', 'r'), presses delivered through the event-request system,
// template drawings held until the end, and a check that every deque,
// rectangle, text and transform made during a test is given back.
#ifndef QN_TESTS_INPUT_CLASS_FIXTURE_H
#define QN_TESTS_INPUT_CLASS_FIXTURE_H

#include "input_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/location_fixture.h"

namespace intest {

// Keys of the presses: button 1 selects, letters end or undo.
constexpr int32_t kSelect = 1, kDone = 'd', kCancel = 'c', kRestore = 'r';

class ClassTest : public InputTest {
protected:
    // The screen the objects are drawn on.
    virtual const char *screen_name() const { return "X:=300x200+0+0"; }
    // What a test fixture holds besides the objects, templates and
    // locations; released before the live counts are compared.
    virtual void release() {}

    void SetUp() override
    {
        live_ = counts();
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen(screen_name());
        ASSERT_NE(screen_, 0u);
        const std::pair<int32_t, const char *> keys[] = {
            {VUER_SELECT_KEYS, "\x01"}, {VUER_CANCEL_KEYS, "c"}, {VUER_DONE_KEYS, "d"}, {VUER_RESTORE_KEYS, "r"}};
        for (auto &k : keys) {
            const char *old = VUerGetKeys(k.first);
            saved_.push_back({k.first, old ? old : "", old != nullptr});
            VUerPutKeys(k.first, k.second);
        }
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        release();
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        InputTest::TearDown();
        EXPECT_EQ(counts(), live_) << "deques, rectangles, texts and transforms left";
        for (auto &k : saved_)
            VUerPutKeys(k.type, k.had ? k.keys.c_str() : nullptr);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }

    // A template drawing, held until the end.
    VOhandle templ()
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        return dr;
    }
    static VOhandle rect(VOhandle dr, const char *name, double x0, double y0, double x1, double y1,
                         uint8_t fill = 'u')
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = fill;
        VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a);
        VOdrObAddNamed(dr, re, name);
        return re;
    }
    static VOhandle text(VOhandle dr, const char *name, const char *s, double x, double y)
    {
        VOhandle tx = VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr);
        VOdrObAddNamed(dr, tx, name);
        return tx;
    }
    // A press of key at the screen point (x, y) through the event requests.
    int32_t press(int32_t key, double x, double y)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return VUerHandleLocEvent(lo);
    }

    struct Keys {
        int32_t type;
        std::string keys;
        bool had;
    };
    std::vector<Keys> saved_;
    std::vector<VOhandle> drawings_, locations_;
    VOhandle screen_ = 0;
    std::vector<int32_t> live_;

private:
    static std::vector<int32_t> counts()
    {
        return {VOdqStatistic(99), VOreStatistic(99), VOtxStatistic(99), VOxfStatistic(99)};
    }
};

}  // namespace intest

#endif
