// The driver's skeleton: the operation table, attribute and device-name
// parsing, opening, closing and selecting devices, and set and get.
#include <cstring>

#include "driver/driver_fixture.h"
#include "platform/pl_extra_wclass.h"
#include "qn_ddw.h"
#include "qn_memory.h"

namespace {

TEST(DriverTable, FillsTheDriversSlotsAndLeavesTheOthersEmpty) {
    // DDw_make_table both returns the table and leaves it in DDw_device_default.table, which the
    // pointer comparison further down relies on.
    GRoperation *t = DDw_make_table();
    // Every slot up to 92 but 75, 77, 78 and 79; 93 to 99 stay empty.
    bool want[GR_NUM_OPERATIONS] = {};
    for (int s = 0; s <= 92; s++)
        want[s] = s != 75 && s != 77 && s != 78 && s != 79;
    // The loop covers the whole table, so a slot filled by mistake fails here just as a forgotten
    // one does.
    for (int s = 0; s < GR_NUM_OPERATIONS; s++)
        EXPECT_EQ(t[s] != nullptr, want[s]) << "slot " << s;
    // Unsupported operations answer 0, the font operation 1.
    for (int s : {22, 27, 31, 32, 49, 52, 53, 54, 64, 66})
        EXPECT_EQ(t[s](1, 2, 3, 4), 0) << "slot " << s;
    EXPECT_EQ(t[GR_OP_FONT](3, 0, 0, 0), 1);
    EXPECT_EQ(DDw_device_default.table, t);
    // Each call makes a table of its own.
    GRoperation *u = DDw_make_table();
    EXPECT_NE(u, t);
    // The caller owns each table and gives it back with VUfree.
    VUfree(t);
    VUfree(u);
}

// One attribute list with its first code and closing 0 included, and the parser's expected answer:
// 1 for accepted, 0 for refused.
struct ParseCase {
    std::vector<intptr_t> list;
    int ok;
};

TEST(DriverParse, SkipsWellFormedUnknownCodesAndRefusesMalformedOnes) {
    const ParseCase cases[] = {
        {{0}, 1},
        {{0x55512342, 7, 8, 0x55570011, 1, 0}, 1},  // unknown, two value words skipped
        {{0x55502341, 7, 0}, 0},                    // group 0
        {{0x5551A001, 7, 0}, 0},                    // attribute number beyond 0xA00
        {{0x55512343, 7, 8, 9, 0}, 0},              // three value words
        {{0x12345678, 0}, 0},
    };
    for (const ParseCase &c : cases) {
        // Made anew for each case, so the text checked below comes from this list alone.
        Messages m;
        DDwSetArgs args;
        // The first code travels as its own argument and the pointer starts at the word after it.
        // For the list {0} that pointer is already past the end, so a first code of 0 must end the
        // parse without a read.
        int ok = DDwParseSetArgs("X", &args, static_cast<uint32_t>(c.list[0]), c.list.data() + 1);
        EXPECT_EQ(ok, c.ok) << std::hex << c.list[0];
        // This picks the accepted list that goes on after the unknown code. Its 7 and 8 must be
        // skipped together: stopping after one word would take 8 for a code, and 0x55570011 would
        // never set the draw mode to 1.
        if (c.ok && c.list.size() > 2) {
            EXPECT_EQ(args.draw_mode, 1);
        }
        EXPECT_EQ(m.text().empty(), c.ok == 1);
        if (!c.ok) {
            EXPECT_EQ(m.text(), "DDopen_set: Unrecognized attribute \n");
        }
        // The default class name is in place after a refusal too, and the arguments are freed on
        // both paths.
        EXPECT_STREQ(args.class_name, "QN_WClass");
        DDwFreeSetArgs(&args);
    }
}

TEST(DriverParse, DefaultsStringsAndFontSlots) {
    // Made-up addresses that are compared and not used as fonts, so the parser may store them but
    // must not follow them.
    PLfont *f1 = reinterpret_cast<PLfont *>(0x1000), *f0 = reinterpret_cast<PLfont *>(0x2000);
    // The list begins with a value, not a code, because its first code, V_WINDOW_TITLE, is passed
    // separately below. V_EVENT_MODE_OFF has no value word: the next word is already the following
    // code.
    intptr_t rest[] = {reinterpret_cast<intptr_t>("first"), V_WINDOW_TITLE, reinterpret_cast<intptr_t>("second"),
                       V_FONT_HANDLE, 5, reinterpret_cast<intptr_t>(f1), V_FONT_HANDLE, 0,
                       reinterpret_cast<intptr_t>(f0), V_EVENT_MODE_OFF, V_BACKING_STORE, 0x101, 0};
    DDwSetArgs a;
    ASSERT_EQ(DDwParseSetArgs("X", &a, static_cast<uint32_t>(V_WINDOW_TITLE), rest), 1);
    EXPECT_STREQ(a.title, "second");  // a later string replaces the copy
    // Slots count from 1 and the array from 0, with four places: slot 5 gives (5 - 1) mod 4 = 0,
    // and slot 0 gives -1, which wraps to 3.
    EXPECT_EQ(a.font[0], f1);         // slot 5 wraps to slot 1
    EXPECT_EQ(a.font[3], f0);         // slot 0 wraps to slot 4, not below the table
    EXPECT_EQ(a.event_on, 0);
    EXPECT_EQ(a.event_off, 1);
    EXPECT_EQ(a.backing, 1);          // the low byte of the value word
    // From here on the values are defaults, as the list names none of these attributes.
    EXPECT_EQ(a.ncolors, 128);
    EXPECT_EQ(a.x, -1);
    EXPECT_EQ(a.spare1, 999);
    EXPECT_EQ(a.style, 0x2CF0000);
    DDwFreeSetArgs(&a);
}

// The values expected after parsing a device name; -1 stands for a size or position the name
// leaves open.
struct NameCase {
    const char *name;
    int colors, w, h, x, y, backing;
};

TEST(DriverParse, DeviceNameOptions) {
    // Colour counts are held between 16 and 256, so 8 becomes 16 and 1000 becomes 256. A size may
    // stop after the width, which leaves the height at -1, and "ox" does not count as the backing
    // option "o".
    const NameCase cases[] = {
        {"X", 128, -1, -1, -1, -1, 0},
        {"X:8", 16, -1, -1, -1, -1, 0},
        {"X:1000", 256, -1, -1, -1, -1, 0},
        {"X:64=640x480+10+20:o", 64, 640, 480, 10, 20, 1},
        {"W:=300", 128, 300, -1, -1, -1, 0},
        {"X:=30x20:O", 128, 30, 20, -1, -1, 1},
        {"X:ox", 128, -1, -1, -1, -1, 0},
        {"X:", 128, -1, -1, -1, -1, 0},
    };
    for (const NameCase &c : cases) {
        DDwSetArgs a;
        // Run first to fill in the defaults; a first code of 0 ends the list at once, so it can be
        // null. The name parser then overwrites what the name gives, and "X:" keeps 128 colours.
        DDwParseSetArgs(c.name, &a, 0, nullptr);
        DDwParseDeviceName(c.name, &a);
        EXPECT_EQ(a.ncolors, c.colors) << c.name;
        EXPECT_EQ(a.width, c.w) << c.name;
        EXPECT_EQ(a.height, c.h) << c.name;
        EXPECT_EQ(a.x, c.x) << c.name;
        EXPECT_EQ(a.y, c.y) << c.name;
        EXPECT_EQ(a.backing, c.backing) << c.name;
        DDwFreeSetArgs(&a);
    }
}

TEST(DriverOpen, AnEmptyListOpensTheDefaultWindow) {
    PLdisplay_set_headless(1);
    int n = -1;
    ASSERT_EQ(GRopen("X", &n), 1);
    DDw_device *d = DDw_device_array[n];
    int sw, sh;
    PLdisplay_size(&sw, &sh);
    EXPECT_EQ(d->width, sw - 36);
    // The division comes first and truncates, so the order matters: a display 1026 wide gives 990
    // / 4 * 3 = 741, while 990 * 3 / 4 would give 742.
    EXPECT_EQ(d->height, (sw - 36) / 4 * 3);
    EXPECT_EQ(d->x, 8);
    EXPECT_EQ(d->y, 0);
    EXPECT_STREQ(d->title, "Quarnel");
    EXPECT_STREQ(PLwindow_title(d->window), "Quarnel");
    EXPECT_EQ(d->req_colors, 128);
    EXPECT_EQ(d->ctab->count, 128);
    EXPECT_EQ(d->mask, 287u);
    EXPECT_EQ(d->draw_mode, 2);
    EXPECT_EQ(d->xor_rop, PL_R2_XORPEN);
    EXPECT_TRUE(PLclass_find("QN_WClass", DDw_device_default.instance, nullptr));
    EXPECT_EQ(GRclose(n), 1);
    // The last close frees the device array.
    EXPECT_EQ(DDw_device_array, nullptr);
    EXPECT_EQ(DDw_device_count, 0);
}

TEST(DriverOpen, TwoDevicesAreSelectedAndClosedApart) {
    PLdisplay_set_headless(1);
    int a = -1, b = -1;
    ASSERT_EQ(GRopen("X:=40x30+1+2", &a), 1);
    ASSERT_EQ(GRopen("X0:=50x20", &b), 1);
    ASSERT_NE(a, b);
    DDw_device *da = DDw_device_array[a], *db = DDw_device_array[b];
    EXPECT_EQ(da->width, 40);
    EXPECT_EQ(db->width, 50);
    // The second open since the device array was made; after the last close the count starts
    // again, as the reopening below shows with 1.
    EXPECT_EQ(db->opened, 2);
    ASSERT_EQ(GRselect(b), 1);
    EXPECT_EQ(DDw_current, db);
    // Device of window: the second device's window gives its number.
    int32_t found = -7;
    ASSERT_EQ(GRget(V_DQ_DEVICE_OF_WINDOW, reinterpret_cast<intptr_t>(db->window), &found, 0), 1);
    EXPECT_EQ(found, b);
    // A number with no device behind it is refused with 0.
    EXPECT_EQ(DDselect(1000, 0, 0, 0), 0);
    EXPECT_EQ(GRclose(b), 1);
    EXPECT_NE(DDw_device_array, nullptr);  // a is still open
    EXPECT_EQ(GRclose(a), 1);
    EXPECT_EQ(DDw_device_array, nullptr);
    // Reopening fills the template anew.
    ASSERT_EQ(GRopen("X:=20x20", &a), 1);
    EXPECT_EQ(DDw_device_array[a]->opened, 1);
    GRclose(a);
}

// The same kind of bad code in GRset is merely reported and answered with 0; at opening it ends
// the process. EXPECT_EXIT runs the block in a child process, so the test program itself goes on.
TEST(DriverOpenDeath, AMalformedOpenAttributeEndsTheProcess) {
    PLdisplay_set_headless(1);
    EXPECT_EXIT(
        {
            int n;
            GRopen_set("X:=10x10", &n, (intptr_t)0x12345678, (intptr_t)0);
        },
        ::testing::ExitedWithCode(255), "Unrecognized attribute");
}

TEST(DriverOpenDeath, AClassThatCannotBeRegisteredEndsTheProcess) {
    PLdisplay_set_headless(1);
    EXPECT_EXIT(
        {
            PLwindowclass bad{};  // no name: cannot be registered, nor found
            int n;
            GRopen_set("X:=10x10", &n, V_WINDOW_CLASS_DEF, reinterpret_cast<intptr_t>(&bad), (intptr_t)0);
        },
        ::testing::ExitedWithCode(255), "Could not register window class");
}

TEST(DriverOpen, ARegisteredClassMayBeGivenAgain) {
    PLdisplay_set_headless(1);
    PLwindowclass cls{};
    cls.proc = DDwWndProc;
    cls.background = PLstock_brush(PL_WHITE_BRUSH);
    cls.name = "QN_OwnClass";
    int n = -1;
    // The instance of the class must be the driver's for its windows to use it.
    ASSERT_EQ(GRopen("X:=10x10", &n), 1);
    // Read after the first open, because opening is what fills the template this comes from.
    cls.instance = DDw_device_default.instance;
    int m = -1;
    ASSERT_EQ(GRopen_set("X0:=12x12", &m, V_WINDOW_CLASS_DEF, reinterpret_cast<intptr_t>(&cls), V_WINDOW_CLASS,
                         reinterpret_cast<intptr_t>("QN_OwnClass"), (intptr_t)0),
              1);
    int k = -1;
    // Registered already: the open still succeeds.
    ASSERT_EQ(GRopen_set("X1:=12x12", &k, V_WINDOW_CLASS_DEF, reinterpret_cast<intptr_t>(&cls), V_WINDOW_CLASS,
                         reinterpret_cast<intptr_t>("QN_OwnClass"), (intptr_t)0),
              1);
    // A class name nobody registered: no window, no device.
    int z = -1;
    // An unknown class name makes the open answer 0, unlike a class definition that cannot be
    // registered, which ends the process. Nothing was opened, so z is not closed below.
    EXPECT_EQ(GRopen_set("X2:=12x12", &z, V_WINDOW_CLASS, reinterpret_cast<intptr_t>("NoSuchClass"), (intptr_t)0), 0);
    GRclose(k);
    GRclose(m);
    GRclose(n);
}

class Settings : public OnWindow {};

TEST_F(Settings, GetAnswersTheDevicesFacts) {
    int32_t depth = 0, planes = 0, mask = 0, w = 0, h = 0, fonts = -1, events = 0, c1 = 0, c2 = 0, c3 = 0;
    // Each answer is written through a pointer, so a variable must have the width its attribute
    // answers with: a byte here, 32 bits above, a pointer-sized word below. The 9s make an answer
    // that was never written differ from 0 and 1.
    uint8_t mono = 9, backing = 9, b41 = 9;
    intptr_t proc = 0, title = 0, window = 0;
    ASSERT_EQ(GRget(V_DQ_DEPTH, &depth, V_DQ_PLANES, &planes, V_DQ_EVENT_MASK, &mask, V_WINDOW_WIDTH, &w,
                    V_WINDOW_HEIGHT, &h, V_DQ_NUM_FONTS, &fonts, V_DQ_WINDOW_EVENTS, &events, V_DQ_MONOCHROME, &mono,
                    V_BACKING_STORE, &backing, V_DQ_WNDPROC, &proc, V_WINDOW_TITLE, &title, V_WINDOW_HANDLE, &window,
                    (intptr_t)0x55521001, &c1, (intptr_t)0x55524011, &c2, (intptr_t)0x55524021, &c3,
                    (intptr_t)0x55524041, &b41, (intptr_t)0),
              1);
    EXPECT_EQ(depth, 8);  // true colour: a palette of 256
    EXPECT_EQ(planes, 8);
    EXPECT_EQ(mask, 287);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(fonts, dev_->fonts.count);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(mono, 0);
    EXPECT_EQ(backing, 0);
    EXPECT_EQ(proc, reinterpret_cast<intptr_t>(&DDwWndProc));
    EXPECT_STREQ(reinterpret_cast<const char *>(title), "Quarnel");
    EXPECT_EQ(window, reinterpret_cast<intptr_t>(dev_->window));
    EXPECT_EQ(c1, -1);
    EXPECT_EQ(c2, 0);
    EXPECT_EQ(c3, 1);
    EXPECT_EQ(b41, 1);
}

TEST_F(Settings, GetSkipsUnknownCodesAndStopsAtMalformedOnes) {
    int32_t mode = 0;
    // The words after the first code: 7 and 8 belong to the unknown code and must both be skipped
    // for the draw mode to be reached.
    intptr_t list[] = {7, 8, V_DRAW_MODE, reinterpret_cast<intptr_t>(&mode), 0};
    EXPECT_EQ(DDget(0x55512342, reinterpret_cast<intptr_t>(list), 0, 0), 1);
    EXPECT_EQ(mode, 2);
    Messages m;
    // Cleared so that the 2 found below can only come from this call.
    mode = 0;
    intptr_t bad[] = {reinterpret_cast<intptr_t>(&mode), 0x12345678, 0};
    EXPECT_EQ(DDget(static_cast<uint32_t>(V_DRAW_MODE), reinterpret_cast<intptr_t>(bad), 0, 0), 0);
    EXPECT_EQ(mode, 2);  // answers before the bad code stay
    // Positions count words from 1 with the first code included: V_DRAW_MODE is 1, its pointer 2,
    // the bad code 3.
    EXPECT_EQ(m.text(), "DDget unrecognized attribute at position 3");
}

TEST_F(Settings, SetAppliesDrawModeTitleAndGeometry) {
    Messages m;
    // A mode of 3 is answered with success but not stored: the device still reads 2, the mode it
    // was opened with.
    ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)3, (intptr_t)0), 1);
    EXPECT_EQ(dev_->draw_mode, 2);
    ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, V_WINDOW_TITLE, reinterpret_cast<intptr_t>("plant"), (intptr_t)0), 1);
    EXPECT_EQ(dev_->draw_mode, 1);
    // Mode 1 reaches the context during the set itself, without waiting for a drawing.
    EXPECT_EQ(PLdc_rop2(dev_->dc), PL_R2_XORPEN);
    EXPECT_STREQ(PLwindow_title(dev_->window), "plant");
    ASSERT_EQ(GRset(V_WINDOW_X, (intptr_t)0, V_WINDOW_Y, (intptr_t)0, (intptr_t)0), 1);
    PLrect r;
    PLwindow_rect(dev_->window, &r);
    EXPECT_EQ(r.left, 0);
    // A width given alone keeps the height at 48, and the device's own dwidth has to follow the
    // window.
    ASSERT_EQ(GRset(V_WINDOW_WIDTH, (intptr_t)80, (intptr_t)0), 1);
    int w, h;
    PLwindow_client_size(dev_->window, &w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(dev_->dwidth, 80.0);
    // A malformed list changes nothing and is reported, not fatal.
    EXPECT_EQ(GRset(V_DRAW_MODE, (intptr_t)2, (intptr_t)0x12345678, (intptr_t)0), 0);
    // The valid mode 2 ahead of the bad code was not applied either, so a set takes effect as a
    // whole or not at all, whereas DDget keeps the answers it gave before a bad code.
    EXPECT_EQ(dev_->draw_mode, 1);
    // Searched for rather than compared whole, since m has been collecting since the start of the
    // test.
    EXPECT_NE(m.text().find("ParseArgList returned FALSE\n"), std::string::npos);
}

class BackedSettings : public OnWindow {
    const char *device_name() const override { return "X:=64x48:o"; }
};

TEST_F(BackedSettings, ASetListWithoutBackingStoreLeavesItOn) {
    ASSERT_EQ(dev_->backing, 1);
    // Setting another attribute must not carry the parser's default backing of 0 into the device.
    ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, (intptr_t)0), 1);
    EXPECT_EQ(dev_->backing, 1);
    ASSERT_EQ(GRset(V_BACKING_STORE, (intptr_t)0, (intptr_t)0), 1);
    EXPECT_EQ(dev_->backing, 0);
    // Without a backing store the device draws straight into the window's context; with one,
    // dev_->dc is a different context, so a set that switches it must also replace dc.
    EXPECT_EQ(dev_->dc, PLwindow_dc(dev_->window));
    ASSERT_EQ(GRset(V_BACKING_STORE, (intptr_t)1, (intptr_t)0), 1);
    EXPECT_EQ(dev_->backing, 1);
    EXPECT_NE(dev_->dc, PLwindow_dc(dev_->window));
}

}  // namespace
