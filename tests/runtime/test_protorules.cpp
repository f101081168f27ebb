// The run loop's rules, actions and overlays: formatting, comparing,
// setting and stepping variables; conditions; the actions on the loop's
// own state; popup fitting; rules fired for an event; overlays and popups
// on a headless "X" window (the screen under an overlay comes back when it
// goes); the echo of input objects; and going to and back between views
// saved to files, through TprotoInit and TprotoHandleInput.
#include "location_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_proto.h"
#include "qn_rule.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/runtime/proto_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using shtest::Reports;

// Colour table indexes handed to VOcoCreate('i', ...); the constants below are the pixel values
// the tests expect the window to hold for them.
constexpr int kRed = 7, kBlue = 2;
constexpr uint32_t kPixRed = 0xFF0000, kPixBlue = 0x0000FF;
// Size of the test window. It has to agree with the "X:=200x100+0+0" screens, since window_ is
// built from it and the tests count on one drawing unit being one pixel.
constexpr int W = 200, H = 100;

// Passes a pointer through the integer arguments of rules, conditions and actions. Nothing is
// copied here, so the text or variable must still exist when the argument is read.
intptr_t w(const void *p)
{
    return reinterpret_cast<intptr_t>(p);
}

// A rule appended to the object's rules.
VOhandle add_rule(VOhandle ob, int32_t event, int32_t cond, intptr_t c1, intptr_t c2, intptr_t c3,
                  int32_t action, intptr_t a1 = 0, intptr_t a2 = 0)
{
    // The rule data is a run of tagged groups: 1 and the event, 2 and the condition with three
    // arguments, 3 and the action with two, then 0 to end it. Rules of one object run in the order
    // they were added, and some tests depend on that.
    VOhandle ru = VOruCreate();
    VOruSetRuleData(ru, 1, event, (intptr_t)0, 2, cond, c1, c2, c3, 3, action, a1, a2, 0);
    VOruAddToOb(ob, ru, -1);
    return ru;
}

// The short form uses condition kind 1, which holds without arguments, and turns absent texts into
// 0. Calls with at least seven arguments select the other overload, so a condition has to be given
// in full with its three arguments.
VOhandle add_rule(VOhandle ob, int32_t event, int32_t action, const char *a1 = nullptr,
                  const char *a2 = nullptr)
{
    return add_rule(ob, event, 1, 0, 0, 0, action, w(a1), w(a2));
}

// A free variable of an element type and dimensions (text: fixed length).
DSVAR *variable(int32_t type, int32_t rows = 1, int32_t columns = 1)
{
    DSVAR *v = TdsvCreate();
    // The all-ones pointer takes the place of the name in both calls, as -1 does for the numbers a
    // call is not meant to set. The first call gives the type and the second the dimensions.
    const char *keep = reinterpret_cast<const char *>(intptr_t(-1));
    TdsvEditAttributes(v, keep, type, -1, -1, type == 9 ? 0 : -1);
    TdsvEditAttributes(v, keep, -1, rows, columns, -1);
    return v;
}

// Reads one element as a double. The odd starting value makes a read that stores nothing fail the
// comparison instead of passing as a plausible 0.
double value_of(DSVAR *v)
{
    double d = -12345;
    TdsvGetValue(v, &d, 0, 0);
    return d;
}

// Reads the buffer up to its first zero byte, so it suits variables holding a terminated text, not
// a buffer filled to its last byte.
std::string text_of(DSVAR *v)
{
    return static_cast<const char *>(TdsvGetBuffer(v));
}

// ---- A stand-in input object (type 27) that can hold rules ----

struct FakeInput {
    VOheader h;
    // Handle of the slot table, 0 in a fresh object. It is changed through sh_set_slot_table and
    // read by f_get_slots.
    VOhandle slots;
};

VOheapPool *&fake_pool()
{
    static VOheapPool *p;
    return p;
}

// Resolves a handle to its record, or null. A missing pool, a zero handle and a handle not a
// multiple of 4 are turned away before the pool is asked; the type in the header is checked last.
// The other f_ functions rely on this check.
FakeInput *fake(VOhandle h)
{
    if (!fake_pool() || !h || (h & 3))
        return nullptr;
    auto *r = static_cast<FakeInput *>(VOhpAccess(fake_pool(), reinterpret_cast<void *>((uintptr_t)h)));
    return (r && r->h.type == VO_INPUT) ? r : nullptr;
}

// Answers the handle even when it is not a valid one, which lets a caller wrap creation and
// referencing in one expression, as ProtoInput::input does.
VOhandle f_reference(VOhandle h)
{
    if (FakeInput *r = fake(h))
        r->h.refCount++;
    return h;
}

// Drops one reference and frees the record once the count is below 1. An object with one reference
// goes 1 to 0 and is deleted; with two it goes 2 to 1 and stays.
void f_dereference(VOhandle h)
{
    FakeInput *r = fake(h);
    if (!r || --r->h.refCount >= 1)
        return;
    // The slot table is let go while the record still exists, because r->slots is part of the
    // memory deleted next.
    sh_set_slot_table(h, r->slots, 0);
    VOhpDelete(fake_pool(), r);
}

// An invalid handle gives -1, which keeps it apart from a fresh object whose count is 0.
int32_t f_refcount(VOhandle h)
{
    FakeInput *r = fake(h);
    return r ? r->h.refCount : -1;
}

int32_t f_valid(VOhandle h)
{
    return fake(h) ? 1 : 0;
}

VOhandle f_get_slots(VOhandle h)
{
    FakeInput *r = fake(h);
    return r ? r->slots : 0;
}

int32_t f_set_slots(VOhandle h, VOhandle st)
{
    FakeInput *r = fake(h);
    if (!r)
        return 0;
    sh_set_slot_table(h, r->slots, st);
    return 1;
}

// Installs the stand-in unless a real input type is there; false then.
bool install_fake_input()
{
    if (VO__valid[VO_INPUT] && VO__valid[VO_INPUT] != f_valid)
        return false;
    // The table is indexed by operation number and unset entries stay null. The casts hide the
    // signatures from the compiler, so a function put at a wrong index would be called with the
    // wrong arguments.
    VOgenericFn fns[VO_OPERATIONS] = {};
    fns[0] = (VOgenericFn)f_dereference;
    fns[2] = (VOgenericFn)f_reference;
    fns[3] = (VOgenericFn)f_refcount;
    fns[5] = (VOgenericFn)f_valid;
    fns[18] = (VOgenericFn)f_set_slots;
    fns[19] = (VOgenericFn)f_get_slots;
    VOfcntbleSet(VO_INPUT, fns);
    if (!fake_pool())
        fake_pool() = VOhpCreate(sizeof(FakeInput), 0);
    return true;
}

// Adds a zeroed record to the pool and uses its address as the handle. The count starts at 0, so
// the caller must take a reference; the pool must already exist, which install_fake_input sees to.
VOhandle make_input()
{
    FakeInput templ = {};
    templ.h.type = VO_INPUT;
    templ.h.flags = VO_FLAG_CURRENT;
    return (VOhandle)(uintptr_t)VOhpAdd(fake_pool(), &templ);
}

// The echo functions the loop gives techniques, as a fake technique layer
// records them (the technique of an input object is the object itself).
struct EchoCall {
    VOhandle technique;
    // Null when the loop takes an echo function away again.
    PRechoFn fn;
    // The size as passed in, not the number of bytes kept in block, so that a test can compare it
    // with sizeof(ProtoEcho).
    int32_t size;
    // A copy of the data, so that it can be examined after the call whatever the caller does with
    // its own.
    ProtoEcho block;
};

// Shared by the tests in the process, since the hooks are plain functions without a fixture
// pointer; SetUp empties it, as it does templates().
std::vector<EchoCall> &echo_calls()
{
    static std::vector<EchoCall> c;
    return c;
}

std::map<VOhandle, VOhandle> &templates()
{
    static std::map<VOhandle, VOhandle> t;
    return t;
}

// Being its own technique, an input object can be compared directly with EchoCall::technique and
// ProtoEcho::input.
VOhandle fake_technique(VOhandle input)
{
    return input;
}

VOhandle fake_template(VOhandle technique)
{
    // Looked up with find, because operator[] would add an entry for each technique asked about.
    auto it = templates().find(technique);
    return it == templates().end() ? 0 : it->second;
}

// Records the call instead of installing anything. The block starts zeroed, so a call without data
// leaves a zero block, and a size above sizeof(ProtoEcho) copies no more than the block holds.
void fake_put_echo(VOhandle technique, PRechoFn fn, void *data, int32_t size)
{
    EchoCall c = {technique, fn, size, {}};
    if (data && size > 0)
        std::memcpy(&c.block, data, std::min<size_t>((size_t)size, sizeof c.block));
    echo_calls().push_back(c);
}

// ---- The fixture ----

class ProtoRules : public lptest::LocTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because location() below is one of its services.
        LocTest::SetUp();
        vo_ru_install();
        // The environment is filled by hand rather than by TprotoInit, so that single functions of
        // the loop can be called without a view file. ProtoLoop uses a real one in loop_ instead.
        env_ = PROTO_ENV{};
        env_.winEventModel = 1;
        env_.dynamicsActive = 1;
        env_.saveRasters = 1;
        env_.openOnLoad = 1;
        env_.cache = VTstcreate(nullptr, nullptr);
        env_.location = location();
        // The hooks are global. They are kept here and put back in TearDown, so that a test may
        // replace them freely.
        savedHooks_ = PR_hooks;
        echo_calls().clear();
        templates().clear();
    }
    void TearDown() override
    {
        // Overlays go first, while the drawports and views they were added to still exist.
        for (ProtoView *pv : views_)
            proto_drop_overlays(&env_, pv);
        // Frees the stack nodes alone. The proto views they point to belong to views_, and one
        // view may be on the stack more than once.
        while (env_.stack) {
            ProtoViewNode *next = env_.stack->next;
            VUfree(env_.stack);
            env_.stack = next;
        }
        for (ProtoView *pv : views_) {
            // A drawport was created on the view, so it is destroyed before the view. The
            // dereference undoes the TviReference made in cached().
            if (pv->drawport)
                TdpDestroy(pv->drawport);
            TviDereference(pv->view);
            TviDestroy(pv->view);
            delete pv;
        }
        // The keys are the clones made in cached() and are freed here; the values were already
        // deleted through views_ and must not be touched. Taking entry 0 until the table is empty
        // avoids stepping over entries as it shrinks.
        while (VTstlen(env_.cache) > 0) {
            VTsn sn = VTstsnget(env_.cache, 0);
            VUfree(reinterpret_cast<void *>(VTsnkey(sn)));
            VTstsnremove(env_.cache, sn);
        }
        VTstdestroy(env_.cache);
        // Variables are destroyed after the views, whose rules may carry their addresses.
        for (DSVAR *v : vars_)
            TdsvDestroy(v);
        PR_hooks = savedHooks_;
        if (VO__valid[VO_INPUT] == f_valid)
            VOfcntblClear(VO_INPUT);
        LocTest::TearDown();
    }

    // Creates a variable that TearDown destroys; a test must not destroy it itself.
    DSVAR *var(int32_t type, int32_t rows = 1, int32_t columns = 1)
    {
        DSVAR *v = variable(type, rows, columns);
        vars_.push_back(v);
        return v;
    }
    // A proto view of a drawing under a name in the cache.
    ProtoView *cached(const char *name, VOhandle dr)
    {
        // Ownership lies with views_; the cache holds a bare pointer. The drawport stays null
        // until shown() or the test gives it one, and TearDown allows for that.
        auto *pv = new ProtoView{};
        pv->view = TviReference(TviCreateFromDrawing(dr));
        views_.push_back(pv);
        // The name is cloned because TearDown frees the keys, which a string literal could not
        // bear.
        VTstsninsert(env_.cache, (intptr_t)VIstrclone(name), (intptr_t)pv);
        return pv;
    }
    // A view shown over the whole window (drawing coordinates one to one
    // with the window's) as the current view.
    ProtoView *shown(const char *name, VOhandle dr)
    {
        // One screen serves the whole test: a second view shown later goes to the same window.
        if (!screen_) {
            screen_ = window_screen("X:=200x100+0+0");
            EXPECT_NE(screen_, 0u);
        }
        ProtoView *pv = cached(name, dr);
        pv->drawport = TdpCreate(screen_, pv->view, nullptr, window_);
        // The view points at the fixture's own array, so window_ has to outlive it.
        pv->window = window_;
        // Allocated with VUmalloc to match the VUfree in TearDown. The node goes on top of the
        // stack, which makes this view the one proto_current answers.
        auto *node = static_cast<ProtoViewNode *>(VUmalloc(sizeof(ProtoViewNode)));
        *node = ProtoViewNode{pv, env_.stack};
        env_.stack = node;
        TdpDraw(pv->drawport);
        GRflush();
        return pv;
    }
    static VOhandle coloured(VOhandle ob, int index)
    {
        // The attributes are initialised first and only the foreground is filled in. The object is
        // handed back so that the call can wrap its creation.
        VOattr attr;
        VOuAtInit(&attr);
        attr.foreground = VOcoCreate('i', index);
        VOobAtSet(ob, &attr);
        return ob;
    }
    // The window's pixel at a drawing point.
    uint32_t pixel(int x, int y)
    {
        // Pending drawing is flushed first, or the surface could still show the earlier state.
        GRflush();
        int n = devnum(screen_);
        DDw_device *dev = DDw_device_array[n];
        // Drawing y grows upwards and surface rows downwards: with a height of 100, drawing y 40
        // is read from row 60.
        return PLsurface_pixel(PLwindow_surface(dev->window), x, (int)dev->dheight - y);
    }
    // A button press (button 1) or key press at a drawing point of the
    // current view into the environment's location.
    void event_at(uint32_t type, double x, double y, int32_t key = 0)
    {
        ProtoView *cur = proto_current(&env_);
        // The output starts as the point itself, so without a current drawport the given numbers
        // serve as screen coordinates.
        double in[2] = {x, y}, out[2] = {x, y};
        if (cur && cur->drawport)
            TdpWorldToScreen(cur->drawport, in, out);
        GRwindow_event e = lptest::event_of(type, out[0], out[1], screen_ ? devnum(screen_) : 0);
        // Just a button press carries button 1; other events carry 0. Tests for button 3 therefore
        // need a different set-up.
        e.button = type == V_BUTTONPRESS ? 1 : 0;
        e.character = key;
        // The one location in env_ is overwritten, so rules and popups that run next see this
        // event until another one replaces it.
        VOloWinEventSetup(env_.location, &e, cur && cur->drawport ? TdpGetVpObject(cur->drawport) : 0);
    }
    // Counts popups too, since a popup is also an entry of overlays. The deque may be null before
    // the first overlay, which counts as 0.
    int overlay_count(ProtoView *pv) const
    {
        return pv->overlays ? VOdqSize(pv->overlays) : 0;
    }
    static int popup_count(const ProtoView *pv)
    {
        int n = 0;
        for (const ProtoPopup *p = pv->popups; p; p = p->next)
            n++;
        return n;
    }

    PROTO_ENV env_{};
    PRhooks savedHooks_{};
    VOhandle screen_ = 0;
    // Left, bottom, right and top in drawing units. The proto views and the loop's options are
    // given the address of this array.
    double window_[4] = {0, 0, W, H};
    // The owner of the proto views made by cached(), in the order they were made.
    std::vector<ProtoView *> views_;
    std::vector<DSVAR *> vars_;
};

// ---- Values ----

TEST_F(ProtoRules, FormatsTheFirstElementByType)
{
    // The bytes are in little-endian order: 0x18, 0xFC is 0xFC18, which is 64536 unsigned and
    // 64536 - 65536 = -1000 signed. The text case stops at its zero byte, so the 'c' after it must
    // not appear.
    struct Case {
        int32_t type;
        std::vector<uint8_t> bytes;
        const char *text;
    } cases[] = {
        {1, {0xFE}, "-2"},
        {2, {0xFE}, "254"},
        {3, {0x18, 0xFC}, "-1000"},
        {4, {0x18, 0xFC}, "64536"},
        {5, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {6, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {9, {'a', 'b', 0, 'c'}, "ab"},
    };
    char text[PR_VALUE_TEXT];
    for (const Case &c : cases) {
        EXPECT_EQ(Proto_Format_Value(c.bytes.data(), c.type, text, c.bytes.size()), 1) << c.type;
        EXPECT_STREQ(text, c.text) << c.type;
    }
    float f = 1.5f;
    double d = -2.25;
    ASSERT_EQ(Proto_Format_Value(&f, 7, text), 1);
    EXPECT_STREQ(text, "1.500000");
    ASSERT_EQ(Proto_Format_Value(&d, 8, text), 1);
    EXPECT_STREQ(text, "-2.250000");
    // Types run from 1 to 9; numbers on either side must be refused.
    for (int32_t type : {0, 10, -1})
        EXPECT_EQ(Proto_Format_Value(&d, type, text), 0) << type;
    // A buffer smaller than one element of the type is not read.
    EXPECT_EQ(Proto_Format_Value(&d, 8, text, 4), 0);
}

TEST_F(ProtoRules, FormattedTextsStayWithinTheirBuffer)
{
    // A text without terminator in a 400-byte buffer gives its first 255
    // characters; a double too long for "%f" keeps its value.
    std::vector<char> buffer(400, 'x');
    // Sixteen spare bytes filled with '#' follow the room the function may use, so a write one
    // past the end shows up at text[PR_VALUE_TEXT].
    char text[PR_VALUE_TEXT + 16];
    std::memset(text, '#', sizeof text);
    ASSERT_EQ(Proto_Format_Value(buffer.data(), 9, text, buffer.size()), 1);
    EXPECT_EQ(std::strlen(text), 255u);
    EXPECT_EQ(text[PR_VALUE_TEXT], '#');
    // Printed with "%f", 1e300 would take 301 digits, a point and six decimals, 308 characters in
    // all. The text has to be shorter and still read back as the same double.
    double big = 1e300;
    ASSERT_EQ(Proto_Format_Value(&big, 8, text), 1);
    EXPECT_LT(std::strlen(text), (size_t)PR_VALUE_TEXT);
    EXPECT_EQ(std::strtod(text, nullptr), big);
    // A text variable's buffer bounds the text read from it.
    DSVAR *v = var(9, 1, 8);
    int32_t rows, columns;
    // The whole buffer is filled, leaving no terminator, so the size is the one thing that can
    // stop a reader.
    int32_t bytes = TdsvGetSize(v, &rows, &columns);
    std::memset(TdsvGetBuffer(v), 'y', (size_t)bytes);
    VOruCond cond = {4, {w(v), 1, w("")}};
    (void)Proto_Test_Condition(&env_, 0, &cond);  // reads no byte past the buffer
    ASSERT_EQ(Proto_Format_Value(TdsvGetBuffer(v), 9, text, (size_t)bytes), 1);
    EXPECT_EQ(std::strlen(text), (size_t)bytes);
}

TEST_F(ProtoRules, ComparesAsNumbersOrAsTexts)
{
    // The cases read op 1 as equal, 2 as unequal, 3 as less, 5 as greater and 6 as greater or
    // equal. "10" is greater than "9" as type 5 but not as text, where '1' sorts before '9'. Ops 0
    // and 7 and types 0 and 10 fail even for equal values, "junk" counts as 0, and the comparisons
    // with nan fail.
    struct Case {
        const char *a, *b;
        int32_t op, type, holds;
    } cases[] = {
        {"abc", "abd", 3, 9, 1},   {"abc", "abd", 5, 9, 0},  {"abc", "abcd", 3, 9, 1},
        {"abc", "abc", 1, 9, 1},   {"abc", "abc", 2, 9, 0},  {"b", "a", 6, 9, 1},
        {"10", "9", 5, 5, 1},      {"10", "9", 5, 9, 0},     {"10", "10.0", 1, 8, 1},
        {"-1", "2", 4, 1, 1},      {"2", "2", 6, 7, 1},      {"3", "2", 2, 3, 1},
        {"1", "1", 7, 5, 0},       {"1", "1", 0, 5, 0},      {"1", "1", 1, 0, 0},
        {"1", "1", 1, 10, 0},      {"junk", "0", 1, 5, 1},   {"nan", "1", 5, 8, 0},
        {"nan", "1", 6, 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Proto_Compare_Values(c.a, c.b, c.op, c.type), c.holds)
            << c.a << " op " << c.op << " " << c.b << " type " << c.type;
}

TEST_F(ProtoRules, SetsNumbersClampedToTheType)
{
    Reports reports;
    DSVAR *u8 = var(2), *dbl = var(8), *i32 = var(5);
    EXPECT_EQ(Proto_Set_Dsv(dbl, "2.5"), 1);
    EXPECT_EQ(value_of(dbl), 2.5);
    // 300 does not fit an unsigned byte and becomes 255. The call still answers 1; the report is
    // the sign that the value was changed. Only a null variable gives 0.
    EXPECT_EQ(Proto_Set_Dsv(u8, "300"), 1);
    EXPECT_EQ(value_of(u8), 255);
    EXPECT_TRUE(reports.saw("Value out of range"));
    EXPECT_EQ(Proto_Set_Dsv(i32, "junk"), 1);
    EXPECT_EQ(value_of(i32), 0);
    EXPECT_EQ(Proto_Set_Dsv(nullptr, "1"), 0);
}

TEST_F(ProtoRules, TextsAreBoundedByTheBufferSizeInBytes)
{
    // One row of 16 columns: the buffer holds 15 characters and the
    // terminator, whatever the row count.
    DSVAR *v = var(9, 1, 16);
    int32_t rows, columns;
    int32_t bytes = TdsvGetSize(v, &rows, &columns);
    ASSERT_GE(bytes, 16);
    {
        // This collector lives in its own block, so that it sees the short text alone and the
        // truncation below is checked with a fresh one.
        Reports reports;
        EXPECT_EQ(Proto_Set_Dsv(v, "hello"), 1);
        EXPECT_EQ(text_of(v), "hello");
        EXPECT_TRUE(reports.texts.empty());
    }
    // One character less than the size is the longest text that fits, as the last byte is needed
    // for the terminator.
    std::string fits(bytes - 1, 'a');
    EXPECT_EQ(Proto_Set_Dsv(v, fits.c_str()), 1);
    EXPECT_EQ(text_of(v), fits);
    // With 21 characters too many, the first bytes - 1 are kept. The report quotes the full text,
    // not the shortened one.
    std::string longer(bytes + 20, 'b');
    Reports reports;
    EXPECT_EQ(Proto_Set_Dsv(v, longer.c_str()), 1);
    EXPECT_EQ(text_of(v), std::string(bytes - 1, 'b'));
    EXPECT_TRUE(reports.saw("1/19 bigger than specified dsv buffer, truncated [" + longer + "]"));
}

// The third argument is a factor on the step: 1.5 + 2.25 * 1 = 3.75, then 3.75 + 0.75 * -1 = 3. A
// step of "junk" adds 0, and a text variable gets its sum back in "%f" form.
TEST_F(ProtoRules, StepsAddAndSubtractNumbers)
{
    DSVAR *d = var(8), *i = var(5), *t = var(9, 1, 16);
    Proto_Set_Dsv(d, "1.5");
    EXPECT_EQ(Proto_Step_Dsv(d, "2.25", 1.0), 1);
    EXPECT_EQ(value_of(d), 3.75);
    Proto_Step_Dsv(d, "0.75", -1.0);
    EXPECT_EQ(value_of(d), 3.0);
    Proto_Set_Dsv(i, "7");
    Proto_Step_Dsv(i, "junk", 1.0);
    EXPECT_EQ(value_of(i), 7);
    Proto_Set_Dsv(t, "5");
    Proto_Step_Dsv(t, "1", 1.0);
    EXPECT_EQ(text_of(t), "6.000000");
}

// ---- Conditions ----

TEST_F(ProtoRules, ConditionsOnTheEvent)
{
    event_at(V_BUTTONPRESS, 5, 5);
    // The third argument of the condition holds the button wanted; the first two are not used by
    // kinds 2 and 3 here.
    VOruCond button1 = {2, {0, 0, 1}}, button3 = {2, {0, 0, 3}};
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &button1), 1);
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &button3), 0);
    // Without the window-event model the key stands for the button.
    env_.winEventModel = 0;
    // The 3 is given as the location's key, and the button condition is expected to read it from
    // there.
    VOloSetup(env_.location, 3, 5, 5, 0);
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &button3), 1);
    env_.winEventModel = 1;
    event_at(V_KEYPRESS, 5, 5, 'q');
    // A key condition holds when the key pressed is any character of the text: 'q' is in "xq" but
    // not in "ab". A null text matches nothing.
    VOruCond keys = {3, {0, 0, w("xq")}}, other = {3, {0, 0, w("ab")}}, none = {3, {0, 0, 0}};
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &keys), 1);
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &other), 0);
    EXPECT_EQ(Proto_Test_Condition(&env_, 0, &none), 0);
    // These kinds hold with zero arguments, among them 0 and 9, so a rule with such a condition
    // runs whenever its event does.
    for (int8_t kind : {1, 7, 8, 0, 9}) {
        VOruCond c = {kind, {0, 0, 0}};
        EXPECT_EQ(Proto_Test_Condition(&env_, 0, &c), 1) << (int)kind;
    }
}

TEST_F(ProtoRules, ConditionsOnVariables)
{
    DSVAR *a = var(5), *b = var(5), *t = var(9, 1, 8);
    Proto_Set_Dsv(a, "10");
    Proto_Set_Dsv(b, "9");
    Proto_Set_Dsv(t, "abc");
    // The arguments are the variable, the op and what to compare with: a text for kind 4, a second
    // variable for kind 5. The integer 10 equals "10.0" and exceeds 9, so the comparison is
    // numeric. A null variable on either side fails the condition.
    struct Case {
        VOruCond cond;
        int32_t holds;
    } cases[] = {
        {{4, {w(a), 5, w("9")}}, 1},  {{4, {w(a), 1, w("10.0")}}, 1}, {{4, {w(a), 3, w("9")}}, 0},
        {{4, {w(t), 3, w("abd")}}, 1}, {{4, {0, 1, w("0")}}, 0},      {{5, {w(a), 5, w(b)}}, 1},
        {{5, {w(b), 5, w(a)}}, 0},     {{5, {w(a), 1, 0}}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Proto_Test_Condition(&env_, 0, &c.cond), c.holds)
            << (int)c.cond.kind << " op " << c.cond.args[1];
}

TEST_F(ProtoRules, ConditionOnTheObjectsOwnVariable)
{
    DSVAR *v = var(8);
    Proto_Set_Dsv(v, "4.5");
    // The object shows v, and its reference is given back at the end of the test.
    VOhandle vd = VOvdReference(VOvdCreate(v, 'n', 0));
    ASSERT_NE(vd, 0u);
    // The first argument is 0 because the variable comes from the object passed to the test: 4.5
    // is above 4 and not below it.
    VOruCond above = {6, {0, 5, w("4")}}, below = {6, {0, 3, w("4")}};
    EXPECT_EQ(Proto_Test_Condition(&env_, vd, &above), 1);
    EXPECT_EQ(Proto_Test_Condition(&env_, vd, &below), 0);
    // An object without variables fails the condition.
    VOhandle dr = drawing();
    VOhandle re = lptest::LocTest::rect(dr, 0, 0, 10, 10);
    EXPECT_EQ(Proto_Test_Condition(&env_, re, &above), 0);
    VOvdDereference(vd);
}

// ---- Actions on the loop's state ----

TEST_F(ProtoRules, ActionsOnLevelDynamicsAndQuit)
{
    // Action 17 lowers the level and stops at 0, 18 raises it and stops at 9. Kinds 12 and 99 must
    // leave it as it was.
    struct Case {
        int32_t level;
        int8_t kind;
        int32_t after;
    } levels[] = {{0, 17, 0}, {3, 17, 2}, {9, 18, 9}, {3, 18, 4}, {5, 12, 5}, {5, 99, 5}};
    for (const Case &c : levels) {
        env_.level = c.level;
        VOruAction a = {c.kind, {0, 0}};
        Proto_Do_Action(&env_, &a);
        EXPECT_EQ(env_.level, c.after) << (int)c.kind << " at " << c.level;
    }
    VOruAction off = {16, {0, 0}}, on = {15, {0, 0}}, quit = {11, {0, 0}};
    Proto_Do_Action(&env_, &off);
    EXPECT_EQ(env_.dynamicsActive, 0);
    Proto_Do_Action(&env_, &on);
    EXPECT_EQ(env_.dynamicsActive, 1);
    EXPECT_EQ(env_.quit, 0);
    Proto_Do_Action(&env_, &quit);
    EXPECT_EQ(env_.quit, 1);
}

TEST_F(ProtoRules, ActionsOnVariables)
{
    // One variable goes through the three actions in turn: set to 2, raised by 0.5 to 2.5, lowered
    // by 3 to -0.5. Each check depends on the step before it.
    DSVAR *v = var(8);
    VOruAction set = {19, {w(v), w("2")}}, inc = {20, {w(v), w("0.5")}}, dec = {21, {w(v), w("3")}};
    Proto_Do_Action(&env_, &set);
    EXPECT_EQ(value_of(v), 2.0);
    Proto_Do_Action(&env_, &inc);
    EXPECT_EQ(value_of(v), 2.5);
    Proto_Do_Action(&env_, &dec);
    EXPECT_EQ(value_of(v), -0.5);
}

TEST_F(ProtoRules, ExecuteCommandRunsIt)
{
    std::string marker = dir_.file("ran");
    std::string command = "touch " + marker;
    VOruAction empty = {13, {w(""), 0}}, none = {13, {0, 0}}, run = {13, {w(command.c_str()), 0}};
    // An empty and a null command come first; they must pass without effect and not keep the real
    // one from running.
    Proto_Do_Action(&env_, &empty);
    Proto_Do_Action(&env_, &none);
    Proto_Do_Action(&env_, &run);
    bool found = false;
    // The command may finish after the action has returned, so the file is polled for up to 500 *
    // 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !found; i++) {
        found = access(marker.c_str(), F_OK) == 0;
        if (!found)
            usleep(10000);
    }
    EXPECT_TRUE(found);
}

// ---- Popup fitting ----

TEST_F(ProtoRules, PopupsAreFittedIntoTheWindow)
{
    const double window[4] = {0, 0, 200, 100};
    // A box 40 wide and 20 high, its top-left corner at (0, 20).
    const double box[4] = {0, 0, 40, 20};
    // The answers are how far the box moves from its own place. At (50, 60) the corner (0, 20)
    // moves by 50 and 60 - 20 = 40. At x 190 the right edge would be at 230, so the move is cut to
    // 200 - 40 = 160; at y 10 the bottom would be at -10, so dy becomes 0.
    struct Case {
        double x, y;
        int32_t dx, dy;
    } cases[] = {
        {50, 60, 50, 40},    // fits where it is asked for
        {190, 60, 160, 40},  // near the right edge: moved left
        {50, 10, 50, 0},     // near the bottom: moved up
        {-5, 60, 0, 40},     // left of the window: moved right
        {50, 130, 50, 80},   // above the window: moved down
        {195, 5, 160, 0},    // a corner: moved on both axes
    };
    for (const Case &c : cases) {
        const double point[2] = {c.x, c.y};
        // No case expects -1, so an output left unwritten is noticed.
        int32_t dx = -1, dy = -1;
        Proto_Fit_Popup(point, box, window, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(dy, c.dy) << c.x << "," << c.y;
    }
    // Larger than the window: its top-left corner goes at the point.
    const double huge[4] = {0, 0, 300, 50};
    // The box is 300 wide in a window of 200. The moves are then simply 150 - 0 and 70 - 50, with
    // no shift to the left although the right edge lies outside.
    const double point[2] = {150, 70};
    int32_t dx = 0, dy = 0;
    Proto_Fit_Popup(point, huge, window, &dx, &dy);
    EXPECT_EQ(dx, 150);
    EXPECT_EQ(dy, 20);
}

// ---- Rules fired for an event ----

TEST_F(ProtoRules, RulesRunForTheEventsOfTheMask)
{
    VOhandle dr = drawing();
    VOhandle re = rect(dr, 0, 0, 10, 10);
    add_rule(re, 1, 18);  // pick
    add_rule(re, 5, 18);  // draw
    add_rule(re, 1, 18);  // pick
    add_rule(re, 6, 17);  // update
    // The mask has one bit for each event number, so 1 << 1 selects event 1. Both pick rules run,
    // taking the level from 0 to 2, while the draw and update rules wait.
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 2);
    EXPECT_EQ(env_.handled, 1);
    Proto_Do_Rules(&env_, re, (1 << 5) | (1 << 6));
    EXPECT_EQ(env_.level, 2);  // +1 -1
    env_.handled = 0;
    // No rule has event 3, so the handled mark cleared above must stay cleared.
    Proto_Do_Rules(&env_, re, 1 << 3);
    EXPECT_EQ(env_.handled, 0);
    // After the picked object's overlay went, nothing runs.
    env_.pickedRemoved = 1;
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 2);
}

TEST_F(ProtoRules, KeyPicksFireForAPickByAKey)
{
    // A stored pick rule with a key condition is read back as a key pick.
    VOhandle dr = drawing();
    VOhandle re = rect(dr, 0, 0, 10, 10);
    // Event 31 is stored here, yet the rule has to answer to the pick bit of the mask and not to
    // the draw bit.
    add_rule(re, 31, 3, 0, 0, w("q"), 18);
    event_at(V_KEYPRESS, 5, 5, 'q');
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 1);
    Proto_Do_Rules(&env_, re, 1 << 5);
    EXPECT_EQ(env_.level, 1);
    event_at(V_BUTTONPRESS, 5, 5);
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 1);
}

TEST_F(ProtoRules, ConditionsGateTheActions)
{
    VOhandle dr = drawing();
    VOhandle re = rect(dr, 0, 0, 10, 10);
    add_rule(re, 1, 2, 0, 0, 3, 18);       // right button
    add_rule(re, 1, 3, 0, 0, w("+"), 18);  // key '+'
    // Button 1 meets neither condition: the first rule wants button 3, and the event carries no
    // character for the second. The key press then meets the second alone, giving level 1.
    event_at(V_BUTTONPRESS, 5, 5);
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 0);
    event_at(V_KEYPRESS, 5, 5, '+');
    Proto_Do_Rules(&env_, re, 1 << 1);
    EXPECT_EQ(env_.level, 1);
}

TEST_F(ProtoRules, DrawEventsReachOverlaysFirstThenTheView)
{
    VOhandle base = drawing(), over = drawing();
    rect(base, 0, 0, 10, 10);
    rect(over, 20, 20, 30, 30);
    DSVAR *v = var(8);
    // The overlay sets v to 1 and the base adds 10, so the result tells the order: overlay first
    // gives 1 + 10 = 11, the other way round would end at 1.
    add_rule(over, 5, 1, 0, 0, 0, 19, w(v), w("1"));
    add_rule(base, 5, 1, 0, 0, 0, 20, w(v), w("10"));
    ProtoView *cur = shown("base", base);
    cached("over", over);
    Proto_Overlay(&env_, "over", nullptr, 3);
    ASSERT_EQ(overlay_count(cur), 1);
    // Set to 0 after the overlay is up, so that whatever showing it did to v has no part in the
    // result.
    Proto_Set_Dsv(v, "0");
    // Marks to be found again afterwards. A pickedRemoved of 1 would also stop rules from running,
    // so the event has to set it aside while it fires.
    env_.picked = 77;
    env_.pickedRemoved = 1;
    Proto_Fire_Event(&env_, 5);
    EXPECT_EQ(value_of(v), 11.0);
    // The event's pick is put back afterwards.
    EXPECT_EQ(env_.picked, 77u);
    EXPECT_EQ(env_.pickedRemoved, 1);
    // 77 is no real object, so it is cleared before TearDown works with the environment.
    env_.picked = 0;
    env_.pickedRemoved = 0;
}

// A pick on a sub-drawing that hands its inner objects on reaches the
// rules of the object picked inside it, through nested sub-drawings with
// their placements, before its own.
TEST_F(ProtoRules, PicksDescendIntoDynamicSubDrawings)
{
    VOhandle inner = drawing();
    VOhandle target = rect(inner, 40, 30, 100, 80);
    add_rule(target, 1, 18);
    VOhandle middle = drawing();
    VOhandle sd2 = VOsdCreate(nullptr, (intptr_t)inner, VOptCreate('w', 10, 0, 0), 1.0, nullptr);
    ASSERT_NE(sd2, 0u);
    // Flag 2 makes a sub-drawing pass a pick to its inner objects; with 1, tried at the end, it
    // does not. Both levels need it for the pick to reach target.
    VOsdSetDynamicFlag(sd2, 2);
    VOdrObAdd(middle, sd2);
    VOhandle base = drawing();
    VOhandle sd = VOsdCreate(nullptr, (intptr_t)middle, VOptCreate('w', 20, 0, 0), 1.0, nullptr);
    ASSERT_NE(sd, 0u);
    VOsdSetDynamicFlag(sd, 2);
    VOdrObAdd(base, sd);
    add_rule(sd, 1, 3, 0, 0, w("x"), 17);  // its own rule: key x
    shown("base", base);
    // The target lies at 70..130 in the view: only both placements
    // together put it under x = 125.
    event_at(V_KEYPRESS, 125, 50, 'x');
    env_.picked = sd;
    Proto_Do_Rules(&env_, sd, 1 << 1);
    // Lowering stops at 0, so this also shows the order: the sub-drawing's own rule first would
    // leave 0 and then 1.
    EXPECT_EQ(env_.level, 0);  // +1 inside, -1 its own
    event_at(V_KEYPRESS, 125, 50, 'y');
    Proto_Do_Rules(&env_, sd, 1 << 1);
    EXPECT_EQ(env_.level, 1);
    // Here the inner x is 135 - 30 = 105, just past the target's right edge, so neither rule runs.
    event_at(V_KEYPRESS, 135, 50, 'y');
    Proto_Do_Rules(&env_, sd, 1 << 1);
    EXPECT_EQ(env_.level, 1);
    // Only a pick descends.
    Proto_Do_Rules(&env_, sd, 1 << 5);
    EXPECT_EQ(env_.level, 1);
    // A static sub-drawing keeps its inner objects to itself.
    VOsdSetDynamicFlag(sd, 1);
    event_at(V_KEYPRESS, 125, 50, 'y');
    Proto_Do_Rules(&env_, sd, 1 << 1);
    EXPECT_EQ(env_.level, 1);
    env_.picked = 0;
}

// ---- Overlays and popups ----

class ProtoOverlays : public ProtoRules {
protected:
    // The red square covers 10..70 by 10..60 and the blue box 40..100 by 30..80. So (50, 40) is in
    // both, (90, 70) in the box alone and (150, 90) in neither. Only the base is on the stack; the
    // box's view is just cached, ready to be overlaid.
    void SetUp() override
    {
        ProtoRules::SetUp();
        base_ = drawing();
        under_ = coloured(rect(base_, 10, 10, 70, 60), kRed);
        over_ = drawing();
        box_ = coloured(rect(over_, 40, 30, 100, 80, "box"), kBlue);
        cur_ = shown("base", base_);
        src_ = cached("over", over_);
    }
    // Overlays are added to the base drawing itself, so its size is 1 for the red square plus one
    // for each overlay or popup shown.
    int drawing_size() const
    {
        return VOdqSize(VOdrGetObjectDeque(base_));
    }
    // How far the box's own corner lies inside the saved screen box (its
    // box on the screen, pixel margin included, widened by 1).
    double margin() const
    {
        double s[4];
        VOobXfBox(box_, TdpGetXform(cur_->drawport, 3), s);
        // If the screen box starts at 39, the saved one starts at 38 and the margin is 40 - 38 =
        // 2. The popup tests use it, because a popup is placed by its screen box, not by the
        // object's own corner.
        return 40 - (s[0] - 1);
    }
    VOhandle base_ = 0, under_ = 0, over_ = 0, box_ = 0;
    ProtoView *cur_ = nullptr, *src_ = nullptr;
};

TEST_F(ProtoOverlays, TheScreenUnderAnOverlayComesBack)
{
    uint32_t bg = pixel(150, 90);
    ASSERT_EQ(pixel(50, 40), kPixRed);
    // The last argument is the kind of overlay, numbered like the actions: 3 for a whole view, 5
    // for an object, 7 for a popup.
    Proto_Overlay(&env_, "over", "box", 5);
    ASSERT_EQ(overlay_count(cur_), 1);
    EXPECT_EQ(pixel(50, 40), kPixBlue);
    EXPECT_EQ(pixel(90, 70), kPixBlue);
    // Entries are found under the view's name directly followed by the object's, here "over" and
    // "box". A whole view has its own name alone as the key.
    ProtoOverlay *e = reinterpret_cast<ProtoOverlay *>(VTsnvalue(VTstkeyfind(cur_->names, (intptr_t)"overbox")));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->raster, 0);
    EXPECT_EQ(e->object, box_);
    EXPECT_EQ(e->from, src_);
    // The saved box is the object's screen box widened by one.
    EXPECT_NEAR(e->box[2] - e->box[0], 60 + 2 * margin(), 1.0);
    Proto_Delete_Overlay(&env_, cur_, "over", "box", 6);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(VTstlen(cur_->names), 0);
    // The two points tell the raster from a plain erase: one must turn red again, the other must
    // return to the background.
    EXPECT_EQ(pixel(50, 40), kPixRed);
    EXPECT_EQ(pixel(90, 70), bg);
    EXPECT_EQ(pixel(150, 90), bg);
    EXPECT_EQ(drawing_size(), 1);
}

TEST_F(ProtoOverlays, ASecondWholeViewOverlayShowsNothingNew)
{
    Proto_Overlay(&env_, "over", nullptr, 3);
    Proto_Overlay(&env_, "over", nullptr, 3);
    EXPECT_EQ(overlay_count(cur_), 1);
    EXPECT_EQ(VTstlen(cur_->names), 1);
    // The red square and one overlaid drawing; a second copy would make it 3.
    EXPECT_EQ(drawing_size(), 2);
    EXPECT_EQ(pixel(90, 70), kPixBlue);
    // A whole view keeps no raster: it is taken off by erasing.
    auto *e = reinterpret_cast<ProtoOverlay *>(VTsnvalue(VTstkeyfind(cur_->names, (intptr_t)"over")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->raster, 0);
    EXPECT_EQ(e->object, over_);
    VOruAction del = {4, {w("over"), 0}};
    Proto_Do_Action(&env_, &del);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(drawing_size(), 1);
}

// Unlike the named overlays, popups are not kept apart by name, so the same object can be up
// several times, each copy with its own place.
TEST_F(ProtoOverlays, TwoPopupsOfOneObjectAreBothShown)
{
    event_at(V_BUTTONPRESS, 20, 90);
    Proto_Overlay(&env_, "over", "box", 7);
    event_at(V_BUTTONPRESS, 120, 70);
    Proto_Overlay(&env_, "over", "box", 7);
    EXPECT_EQ(popup_count(cur_), 2);
    EXPECT_EQ(overlay_count(cur_), 2);
    EXPECT_EQ(drawing_size(), 3);
    ASSERT_NE(cur_->popups, nullptr);
    // The newest popup heads the list, so this is the one asked for at (120, 70). Its entry keeps
    // the original in named and the moved copy in object.
    EXPECT_EQ(cur_->popups->entry->named, box_);
    EXPECT_NE(cur_->popups->entry->object, box_);
    // Each is a copy whose top-left corner is at its pick point.
    double b[4], b2[4];
    VOobBox(cur_->popups->entry->object, b, b2);
    EXPECT_NEAR(b[0], 120 + margin(), 1.0);
    EXPECT_NEAR(b[3], 70 - margin(), 1.0);
    VOobBox(cur_->popups->next->entry->object, b, b2);
    EXPECT_NEAR(b[0], 20 + margin(), 1.0);
    EXPECT_NEAR(b[3], 90 - margin(), 1.0);
    // The original stays where it is, in its own view.
    VOobBox(box_, b, b2);
    EXPECT_EQ(b[0], 40);
    VOruAction all = {9, {0, 0}};
    Proto_Do_Action(&env_, &all);
    EXPECT_EQ(popup_count(cur_), 0);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(drawing_size(), 1);
}

TEST_F(ProtoOverlays, APopupNearTheRightEdgeIsMovedLeft)
{
    // The box is 60 wide, so at x 190 it would reach 250 and has to move left to about 140. Its
    // top stays at the pick point, since there is room below.
    event_at(V_BUTTONPRESS, 190, 90);
    Proto_Overlay(&env_, "over", "box", 7);
    ASSERT_EQ(popup_count(cur_), 1);
    double b[4], b2[4];
    VOobBox(cur_->popups->entry->object, b, b2);
    EXPECT_LE(b[2] + margin(), W);
    EXPECT_GT(b[0], 100);
    EXPECT_NEAR(b[3], 90 - margin(), 1.0);
    // No drawing point: no popup.
    GRwindow_event e = lptest::event_of(V_BUTTONPRESS, 5000, 5000, devnum(screen_));
    VOloWinEventSetup(env_.location, &e, TdpGetVpObject(cur_->drawport));
    Proto_Overlay(&env_, "over", "box", 7);
    EXPECT_EQ(popup_count(cur_), 1);
}

TEST_F(ProtoOverlays, EraseObjectTakesItsPopupsAndEraseOverlaysLeavesThem)
{
    event_at(V_BUTTONPRESS, 20, 90);
    Proto_Overlay(&env_, "over", "box", 5);
    Proto_Overlay(&env_, "over", "box", 7);
    ASSERT_EQ(overlay_count(cur_), 2);
    // Action 14 takes the overlays listed in names; the popup of the same object has no entry
    // there and stays.
    VOruAction overlays = {14, {0, 0}};
    Proto_Do_Action(&env_, &overlays);
    EXPECT_EQ(VTstlen(cur_->names), 0);
    EXPECT_EQ(popup_count(cur_), 1);
    EXPECT_EQ(overlay_count(cur_), 1);
    Proto_Overlay(&env_, "over", "box", 5);
    // The object actions take the object's name first and the view's second, the reverse of
    // Proto_Overlay and Proto_Delete_Overlay.
    VOruAction object = {6, {w("box"), w("over")}};
    Proto_Do_Action(&env_, &object);
    EXPECT_EQ(VTstlen(cur_->names), 0);
    EXPECT_EQ(popup_count(cur_), 0);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(drawing_size(), 1);
}

TEST_F(ProtoOverlays, PopupDeletionTakesOnlyThatObjectsPopups)
{
    coloured(rect(over_, 0, 0, 5, 5, "dot"), kRed);
    event_at(V_BUTTONPRESS, 20, 90);
    // The popups go up as box, dot, box, so the deletion has to unlink both ends of the list and
    // keep the middle one.
    Proto_Overlay(&env_, "over", "box", 7);
    Proto_Overlay(&env_, "over", "dot", 7);
    Proto_Overlay(&env_, "over", "box", 7);
    VOruAction boxes = {8, {w("box"), w("over")}};
    Proto_Do_Action(&env_, &boxes);
    ASSERT_EQ(popup_count(cur_), 1);
    EXPECT_EQ(cur_->popups->entry->named, VOdrGetNamedObject(over_, "dot"));
}

TEST_F(ProtoOverlays, MissingNamesAndViewsAddNothing)
{
    Reports reports;
    Proto_Overlay(&env_, "over", "nothing", 5);
    EXPECT_TRUE(reports.saw("2/19 Can't find named object in view [obj:nothing view:over]"));
    // Empty or null names and a file that does not exist must each be passed over without leaving
    // an entry or touching the drawing.
    Proto_Overlay(&env_, "", "box", 5);
    Proto_Overlay(&env_, "over", "", 7);
    Proto_Overlay(&env_, nullptr, nullptr, 3);
    Proto_Overlay(&env_, dir_.file("absent.view").c_str(), nullptr, 3);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(drawing_size(), 1);
    // Deleting what is not there changes nothing.
    for (int8_t kind : {4, 6, 8, 9, 14}) {
        // All kinds get the same two arguments; for kind 4 the first is a view name, and no view
        // called "box" is overlaid either.
        VOruAction a = {kind, {w("box"), w("over")}};
        Proto_Do_Action(&env_, &a);
    }
    EXPECT_EQ(drawing_size(), 1);
}

TEST_F(ProtoOverlays, RemovingThePickedObjectsOverlayStopsTheRemainingRules)
{
    // The overlaid object's rules: take its own overlay off, then raise
    // the level.
    Proto_Overlay(&env_, "over", "box", 5);
    add_rule(box_, 1, 6, "box", "over");
    add_rule(box_, 1, 18);
    // The removal is compared with this pick, so it has to be set for pickedRemoved to come on.
    // Otherwise the second rule would run on an object no longer shown and raise the level to 1.
    env_.picked = box_;
    Proto_Do_Rules(&env_, box_, 1 << 1);
    EXPECT_EQ(env_.pickedRemoved, 1);
    EXPECT_EQ(overlay_count(cur_), 0);
    EXPECT_EQ(env_.level, 0);
}

// The picked box is not the overlay's object but lies inside the overlaid drawing, so the removal
// has to look into the drawing to notice it.
TEST_F(ProtoOverlays, RemovingAWholeViewThatHoldsThePickStopsToo)
{
    Proto_Overlay(&env_, "over", nullptr, 3);
    add_rule(box_, 1, 4, "over");
    add_rule(box_, 1, 18);
    env_.picked = box_;
    Proto_Do_Rules(&env_, box_, 1 << 1);
    EXPECT_EQ(env_.pickedRemoved, 1);
    EXPECT_EQ(env_.level, 0);
}

TEST_F(ProtoOverlays, ARasterIsNotDrawnBackOverAnotherView)
{
    Proto_Overlay(&env_, "over", "box", 5);
    // The raster saved with the overlay holds the red square at (50, 40). Once the base is erased
    // and another view fills the window, putting it back would leave a red patch there.
    TdpErase(cur_->drawport);
    // Something else is shown now.
    VOhandle other = drawing();
    coloured(rect(other, 0, 0, W, H), kBlue);
    ProtoView *pv = cached("other", other);
    pv->drawport = TdpCreate(screen_, pv->view, nullptr, window_);
    TdpDraw(pv->drawport);
    ASSERT_EQ(pixel(50, 40), kPixBlue);
    Proto_Delete_Overlay(&env_, cur_, "over", "box", 6);
    EXPECT_EQ(pixel(50, 40), kPixBlue);
    EXPECT_EQ(overlay_count(cur_), 0);
}

TEST_F(ProtoOverlays, SaveRasterRefusesWhatItCannotSave)
{
    EXPECT_EQ(Proto_Save_Raster(nullptr, nullptr), 0);
    // An entry without an object has no box to save and is refused, as are null arguments.
    ProtoOverlay e = {};
    EXPECT_EQ(Proto_Save_Raster(cur_->drawport, &e), 0);
    e.object = box_;
    EXPECT_EQ(Proto_Save_Raster(cur_->drawport, &e), 1);
    EXPECT_NE(e.raster, 0);
    // This entry is on no list, so nothing else would free its raster.
    GRrasfree(e.raster);
}

// ---- Echo of input objects ----

class ProtoInput : public ProtoRules {
protected:
    void SetUp() override
    {
        ProtoRules::SetUp();
        // Skipping keeps the test from replacing a real input type; TearDown still runs and finds
        // no inputs to release.
        if (!install_fake_input())
            GTEST_SKIP() << "a real input type is installed";
        PR_hooks.inTechnique = fake_technique;
        PR_hooks.itGetTemplate = fake_template;
        PR_hooks.itPutEchoFunction = fake_put_echo;
    }
    void TearDown() override
    {
        // The inputs are released first: the base TearDown clears the function table through which
        // VOobDereference reaches f_dereference.
        for (VOhandle ob : inputs_)
            VOobDereference(ob);
        ProtoRules::TearDown();
    }
    // Holds a reference of the test's own, so the object stays valid until TearDown whatever the
    // drawings do with theirs.
    VOhandle input()
    {
        VOhandle ob = VOobReference(make_input());
        inputs_.push_back(ob);
        return ob;
    }
    std::vector<VOhandle> inputs_;
};

TEST_F(ProtoInput, EchoFunctionsAreInstalledWithTheirMasks)
{
    VOhandle dr = drawing(), tmpl = drawing();
    VOhandle a = input(), b = input(), plain = input();
    add_rule(a, 1, 18);  // pick
    add_rule(a, 2, 18);  // done
    add_rule(b, 3, 18);  // accept
    VOdrObAdd(dr, a);
    VOdrObAdd(dr, plain);
    VOdrObAdd(tmpl, b);
    templates()[plain] = tmpl;  // a template is walked even without rules
    proto_hook_input_rules(&env_, dr, true);
    // One call each for a and for b inside the template; plain has no rules and gets none.
    ASSERT_EQ(echo_calls().size(), 2u);
    EXPECT_EQ(sizeof(ProtoEcho), 24u);
    for (const EchoCall &c : echo_calls()) {
        EXPECT_EQ(c.fn, Handle_Input_Rules);
        EXPECT_EQ(c.size, (int32_t)sizeof(ProtoEcho));
        EXPECT_EQ(c.block.input, c.technique);
        EXPECT_EQ(c.block.env, &env_);
    }
    EXPECT_EQ(echo_calls()[0].technique, a);
    // Pick and done rules give the rule bits 2 and 4, with results 7. The accept rule of b gives
    // bit 8 and result 1 alone.
    EXPECT_EQ(echo_calls()[0].block.resultMask, 7);
    EXPECT_EQ(echo_calls()[0].block.ruleMask, 2 | 4);
    EXPECT_EQ(echo_calls()[1].technique, b);
    EXPECT_EQ(echo_calls()[1].block.resultMask, 1);
    EXPECT_EQ(echo_calls()[1].block.ruleMask, 8);
    echo_calls().clear();
    proto_hook_input_rules(&env_, dr, false);
    // Taking the functions away covers each input object, plain included, without asking whether
    // it has rules.
    ASSERT_EQ(echo_calls().size(), 3u);
    for (const EchoCall &c : echo_calls())
        EXPECT_EQ(c.fn, nullptr);
    // Without the technique layer input objects get nothing.
    echo_calls().clear();
    PR_hooks = PRhooks{};
    proto_hook_input_rules(&env_, dr, true);
    EXPECT_TRUE(echo_calls().empty());
}

TEST_F(ProtoInput, AnEchoRunsTheRulesOfTheResult)
{
    VOhandle a = input();
    add_rule(a, 2, 18);  // done
    add_rule(a, 1, 18);  // pick
    add_rule(a, 3, 17);  // accept
    // The block carries results 1, 2 and 4 and the rule bits for pick, done and accept. Result 2
    // runs the done rule, and the pick rule too when the event is a press, giving +2. Result 1
    // runs the accept rule, giving -1. Result 16 is not in 7, so nothing runs.
    ProtoEcho block = {a, &env_, 7, 2 | 4 | 8};
    struct Case {
        uint32_t event;
        int32_t reason, result, level;
    } cases[] = {
        {V_BUTTONPRESS, 1, 2, 2},  // done, and pick for a press
        {V_KEYRELEASE, 1, 2, 1},   // done only
        {V_KEYRELEASE, 1, 1, -1},  // accept
        {V_KEYRELEASE, 2, 2, 0},   // another reason
        {V_KEYRELEASE, 1, 16, 0},  // not a result of the mask
    };
    for (const Case &c : cases) {
        // Starting at 5 keeps the level away from its limits of 0 and 9, so both directions can be
        // seen.
        env_.level = 5;
        event_at(c.event, 0, 0);
        Handle_Input_Rules(a, c.reason, c.result, nullptr, nullptr, nullptr, &block);
        EXPECT_EQ(env_.level - 5, c.level) << c.event << " " << c.reason << " " << c.result;
    }
    // Without a block there is neither a mask nor an environment; the call just has to return.
    Handle_Input_Rules(a, 1, 2, nullptr, nullptr, nullptr, nullptr);
}

// ---- Going to and back through the run loop ----

class ProtoLoop : public ProtoRules {
protected:
    void TearDown() override
    {
        // The loop's own environment is cleaned up before the base fixture takes the screen and
        // its other services away. It is null when start was not called or failed.
        if (loop_)
            TprotoCleanup(loop_);
        ProtoRules::TearDown();
    }
    // Saves a view of one rectangle at 40..100 x 30..80 with the rules
    // given and answers its file.
    template <typename F>
    std::string save_view(const char *file, int colour, F rules)
    {
        VOhandle dr = VOdrCreate();
        VOhandle re = coloured(rect(dr, 40, 30, 100, 80, "r"), colour);
        // The rules are added before saving, since the loop reads the file and never sees these
        // objects. The callback gets the rectangle for pick rules and the drawing for draw rules.
        rules(re, dr);
        VIEW *view = TviReference(TviCreateFromDrawing(dr));
        std::string path = dir_.file(file);
        EXPECT_EQ(TviSave(view, path.c_str()), 1);
        TviDereference(view);
        TviDestroy(view);
        return path;
    }
    int depth() const
    {
        int n = 0;
        for (ProtoViewNode *p = loop_->stack; p; p = p->next)
            n++;
        return n;
    }
    // A press at a drawing point of the loop's current view.
    int32_t press_at(uint32_t type, double x, double y, int32_t key = 0)
    {
        ProtoView *cur = proto_current(loop_);
        double in[2] = {x, y}, out[2];
        // Needs a running loop with a drawn current view. The answer is that of TprotoHandleInput:
        // 1 in these tests when a rule ran, -1 once the loop is to quit.
        TdpWorldToScreen(cur->drawport, in, out);
        GRwindow_event e = lptest::event_of(type, out[0], out[1], devnum(screen_));
        e.button = type == V_BUTTONPRESS ? 1 : 0;
        e.character = key;
        VOhandle lo = location();
        VOloWinEventSetup(lo, &e, TdpGetVpObject(cur->drawport));
        return TprotoHandleInput(loop_, lo);
    }
    // The loop's drawports show the drawing one to one with the window.
    PROTO_ENV *start(const std::string &view)
    {
        // Giving window_ as the drawing window is what makes the points in these tests independent
        // of how large the drawing is. The screen has to be open beforehand.
        PROTO_OPTIONS options = {nullptr, window_, 0};
        loop_ = TprotoInit(screen_, view.c_str(), &options);
        return loop_;
    }
    PROTO_ENV *loop_ = nullptr;
};

TEST_F(ProtoLoop, GoToAndBackBetweenViews)
{
    screen_ = window_screen("X:=200x100+0+0");
    ASSERT_NE(screen_, 0u);
    // The second view is saved first because the first one's rule needs its path.
    std::string second = save_view("second.view", kBlue, [](VOhandle re, VOhandle) {
        add_rule(re, 1, 2);  // back
    });
    std::string first = save_view("first.view", kRed, [&](VOhandle re, VOhandle) {
        add_rule(re, 1, 2, 0, 0, 1, 1, w(second.c_str()));  // button 1: go to
        add_rule(re, 1, 3, 0, 0, w("q"), 11);               // key q: quit
    });
    start(first);
    ASSERT_NE(loop_, nullptr);
    ASSERT_EQ(depth(), 1);
    ProtoView *a = proto_current(loop_);
    EXPECT_EQ(TdpIsDrawn(a->drawport), 1);
    // The point (70, 50) is inside the rectangle that both views have, so the same press goes
    // there and back. The view left is erased but kept, and returning shows the very same proto
    // view.
    EXPECT_EQ(press_at(V_BUTTONPRESS, 70, 50), 1);
    ASSERT_EQ(depth(), 2);
    ProtoView *b = proto_current(loop_);
    EXPECT_NE(a, b);
    EXPECT_EQ(TdpIsDrawn(a->drawport), 0);
    EXPECT_EQ(TdpIsDrawn(b->drawport), 1);
    EXPECT_EQ(press_at(V_BUTTONPRESS, 70, 50), 1);
    ASSERT_EQ(depth(), 1);
    EXPECT_EQ(proto_current(loop_), a);
    EXPECT_EQ(TdpIsDrawn(a->drawport), 1);
    // Back at the bottom of the stack stays there.
    Proto_Back_View(loop_);
    EXPECT_EQ(depth(), 1);
    // A view that cannot be loaded is not gone to.
    EXPECT_EQ(Proto_Goto_View(loop_, dir_.file("absent.view").c_str()), 0);
    EXPECT_EQ(depth(), 1);
    // Quitting is told by the answer -1 and leaves the stack as it is.
    EXPECT_EQ(press_at(V_KEYPRESS, 70, 50, 'q'), -1);
    EXPECT_EQ(depth(), 1);
}

TEST_F(ProtoLoop, GoingToTheSameViewAgainStacksIt)
{
    screen_ = window_screen("X:=200x100+0+0");
    ASSERT_NE(screen_, 0u);
    // The path is worked out before saving, because the view's rule has to name the file it is
    // saved to.
    std::string self = dir_.file("self.view");
    save_view("self.view", kRed, [&](VOhandle re, VOhandle) {
        add_rule(re, 1, 1, self.c_str());
    });
    start(self);
    ASSERT_NE(loop_, nullptr);
    ProtoView *a = proto_current(loop_);
    EXPECT_EQ(press_at(V_BUTTONPRESS, 70, 50), 1);
    EXPECT_EQ(depth(), 2);
    // The stack grows although both nodes hold the same proto view, and that view must be drawn at
    // the end rather than erased as the one left behind.
    EXPECT_EQ(proto_current(loop_), a);
    EXPECT_EQ(TdpIsDrawn(a->drawport), 1);
}

TEST_F(ProtoLoop, DrawRulesThatLoopAreStopped)
{
    // A draw rule that goes to its own view would recurse without end.
    screen_ = window_screen("X:=200x100+0+0");
    ASSERT_NE(screen_, 0u);
    std::string self = dir_.file("loop.view");
    save_view("loop.view", kRed, [&](VOhandle, VOhandle dr) {
        // The rule is on the drawing, not the rectangle, so showing the view is enough to fire it.
        add_rule(dr, 5, 1, self.c_str());
    });
    Reports reports;
    start(self);
    ASSERT_NE(loop_, nullptr);
    EXPECT_TRUE(reports.saw("Too many nested rule actions"));
    // Start-up still succeeds. The go-tos made before the limit was reached remain on the stack,
    // which is why it is deeper than one.
    EXPECT_GT(depth(), 1);
}

}  // namespace
