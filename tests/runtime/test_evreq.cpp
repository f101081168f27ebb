// Event requests, the bookkeeping side: the key-string table and the key
// sets start-up stores in it, posting under both event models (lists,
// kinds, clipping to drawports, key strings and symbol lists, argument
// copies), activation and removal by client, and the dump.
#include "evreq_fixture.h"

#include <cstdio>

#include "../core/files_fixture.h"
#include "qn_drawport.h"
#include "qn_init.h"
#include "qn_view.h"

namespace ertest {
namespace {

// ---- Key strings ----

class EvReqKeys : public ::testing::Test {
protected:
    // The key table outlives a test, so each type is cleared here by storing null. Without this, a
    // string left by one test would still answer VUerGetKeys in the next.
    void TearDown() override
    {
        for (int32_t t = 0; t < VUER_KEY_TYPES; t++)
            VUerPutKeys(t, nullptr);
    }
};

// Storing a string replaces what the type held, and storing null empties it, after which the
// getter gives null and not an empty string.
TEST_F(EvReqKeys, StoreCopyReplaceAndClear)
{
    // A writable array, not a literal, so that the caller's text can be changed after the store
    // and a kept pointer would show as "zb\001".
    char text[] = "ab\001";
    EXPECT_EQ(VUerPutKeys(3, text), 1);
    text[0] = 'z';  // the table holds its own copy
    ASSERT_NE(VUerGetKeys(3), nullptr);
    EXPECT_STREQ(VUerGetKeys(3), "ab\001");

    EXPECT_EQ(VUerPutKeys(3, "q"), 1);
    EXPECT_STREQ(VUerGetKeys(3), "q");
    EXPECT_EQ(VUerPutKeys(3, nullptr), 1);
    EXPECT_EQ(VUerGetKeys(3), nullptr);

    // 22 is the highest type the table takes; the next test has 23 refused.
    EXPECT_EQ(VUerPutKeys(22, "last"), 1);
    EXPECT_STREQ(VUerGetKeys(22), "last");

    // Select and cancel keys have calls of their own but no storage of their own: they are types 0
    // and 1 of the same table.
    EXPECT_EQ(VUerPutSelectKeys("s"), 1);
    EXPECT_EQ(VUerPutCancelKeys("c"), 1);
    EXPECT_STREQ(VUerGetKeys(0), "s");
    EXPECT_STREQ(VUerGetKeys(1), "c");
    // These two compare addresses, not text, so the short getters must hand out the table's own
    // string.
    EXPECT_EQ(VUerGetSelectKeys(), VUerGetKeys(0));
    EXPECT_EQ(VUerGetCancelKeys(), VUerGetKeys(1));
}

TEST_F(EvReqKeys, UnknownTypesWarnAndChangeNothing)
{
    // One below the range, the first one above it, and one far above.
    for (int32_t type : {-1, 23, 1000}) {
        // A new collector for each type, so that the comparison below sees just the two warnings
        // of this round, in call order.
        Reports reports;
        EXPECT_EQ(VUerPutKeys(type, "x"), 0) << type;
        EXPECT_EQ(VUerGetKeys(type), nullptr) << type;
        std::vector<std::string> expect = {"1/4 Unknown Key type [VUerPutKeys]",
                                           "1/4 Unknown Key type [VUerGetKeys]"};
        EXPECT_EQ(reports.texts, expect) << type;
    }
}

// Start-up reads the six key sets from the environment or the
// configuration file, translates them and stores each under its key type;
// shutdown clears them again.
TEST_F(EvReqKeys, StartUpStoresTheConfiguredKeySets)
{
    // The start-up under test has to be the outermost one; the same check after TTerminate shows
    // that the two calls balance.
    ASSERT_EQ(ti_nesting(), 0);
    qntest::ScratchDir dir;
    // The doubled backslash puts a backslash and a t into the file, so turning them into a tab is
    // left to start-up.
    std::string file = dir.write("keys.cfg",
                                 "QNSELECT_KEYS \"a<LEFT>\"\n"
                                 "QNCANCEL_KEYS \"x\\ty\"\n"
                                 "QNDONE_KEYS \"<RIGHT>d\"\n"
                                 "QNRESTORE_KEYS fromfile\n"
                                 "QNTOGGLE_POLLING_KEYS p\n");
    // The names given null are to come from the file. QNRESTORE_KEYS is in both places and the
    // expected value below is the environment's, so the environment wins; QNCLEAR_KEYS is in the
    // environment alone.
    qntest::ScopedEnv config("QNCONFIG", file.c_str()), path("QNPATH", nullptr),
        select("QNSELECT_KEYS", nullptr), cancel("QNCANCEL_KEYS", nullptr), done("QNDONE_KEYS", nullptr),
        restore("QNRESTORE_KEYS", "r<MIDDLE>"), clear("QNCLEAR_KEYS", "\\177c"),
        toggle("QNTOGGLE_POLLING_KEYS", nullptr);
    // The hook is this library's own once start-up installs the seams.
    TIhooks saved = TI_hooks;
    // Emptied first, so that finding it set after TInit proves that start-up installed it.
    TI_hooks.erPutKeys = nullptr;
    Reports reports;  // the missing display-format table is only a warning
    ASSERT_EQ(TInit(nullptr, nullptr), 1);
    EXPECT_NE(TI_hooks.erPutKeys, nullptr);

    // What each set becomes once translated: <LEFT>, <MIDDLE> and <RIGHT> turn into the bytes 1, 2
    // and 3, \t into a tab and \177 into the byte 127. The types are not consecutive: the polling
    // toggle is 8.
    struct Case {
        int32_t type;
        const char *keys;
    } cases[] = {
        {0, "a\001"}, {1, "x\ty"}, {2, "\003d"}, {3, "r\002"}, {4, "\177c"}, {8, "p"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(VUerGetKeys(c.type), nullptr) << c.type;
        EXPECT_STREQ(VUerGetKeys(c.type), c.keys) << c.type;
    }
    // Types without a configured set must stay empty, so a set stored under a wrong number shows
    // up here.
    for (int32_t t : {5, 6, 7, 9, 22})
        EXPECT_EQ(VUerGetKeys(t), nullptr) << t;

    TTerminate();
    EXPECT_EQ(ti_nesting(), 0);
    for (const Case &c : cases)
        EXPECT_EQ(VUerGetKeys(c.type), nullptr) << c.type;
    // The hooks are global, so later tests get back the ones that were in place before the
    // start-up.
    TI_hooks = saved;
}

// ---- Posting ----

using EvReqPost = ErTest;

// A handler to post with. The posting tests compare its address and the dump prints it.
int32_t noop(VOhandle, VUerRequest *, int32_t, VOhandle, void *)
{
    return 1;
}

// Reads the list up to its terminating 0. A null list and an empty one both come out as an empty
// vector, so a test that must tell them apart checks the pointer as well.
std::vector<int32_t> symbols_of(const VUerRequest *r)
{
    std::vector<int32_t> v;
    if (r->symbols)
        for (const int32_t *s = r->symbols; *s; s++)
            v.push_back(*s);
    return v;
}

// Quotes the string so that null, giving null, and the empty string, giving a pair of quotes,
// compare as different and read differently in a failure message.
std::string text(const char *s)
{
    return s ? std::string("\"") + s + "\"" : "null";
}

// Under the locator model one post makes one request, whose kind follows from what was given:
// rectangle and keys make it bounded, a rectangle alone a position, no rectangle a simple edge. An
// empty key string still counts as keys.
TEST_F(EvReqPost, LocatorRectanglePosts)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    const double box[4] = {10, 20, 30, 40};
    // The last two rows have no rectangle, and both go on the inside list, even the one that asks
    // for outside. Giving neither rectangle nor keys still posts here, with a warning.
    struct Case {
        const double *rect;
        int32_t inside;
        const char *keys;
        ErList list;
        int32_t kind;
        bool warns;
    } cases[] = {
        {box, 1, "ab", ER_INSIDE, VUER_BOUNDED, false},
        {box, 0, "", ER_OUTSIDE, VUER_BOUNDED, false},
        {box, 1, nullptr, ER_INSIDE, VUER_POSITION, false},
        {box, 0, nullptr, ER_OUTSIDE, VUER_POSITION, false},
        {nullptr, 0, "q", ER_INSIDE, VUER_SIMPLE_EDGE, false},
        {nullptr, 1, nullptr, ER_INSIDE, VUER_SIMPLE_EDGE, true},
    };
    // Counted up for each case, so that the label read back can come from this post alone.
    int32_t label = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << label << " keys " << text(c.keys));
        Reports reports;
        VUerRequest *r = VUerRectEdgePost(A, noop, nullptr, 0, c.rect, c.inside, c.keys, ++label);
        ASSERT_NE(r, nullptr);
        // Must stop the test when the list is empty, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(list_of(c.list).empty());
        // A new request goes to the head of its list.
        EXPECT_EQ(list_of(c.list).front(), r);
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(text(r->keys), text(c.keys));
        if (c.keys) {
            // Equal text at another address: the request holds its own copy of the keys.
            EXPECT_NE(r->keys, c.keys);
        }
        if (c.rect) {
            EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), std::vector<double>(box, box + 4));
        }
        EXPECT_EQ(r->device, dev);
        EXPECT_EQ(r->viewport, 0u);
        EXPECT_EQ(r->client, A);
        EXPECT_EQ(r->label, label);
        EXPECT_EQ(r->handler, &noop);
        // Event type and symbols belong to the window-event model and stay unset here.
        EXPECT_EQ(r->eventType, 0u);
        EXPECT_EQ(r->symbols, nullptr);
        EXPECT_EQ(VUerIsActive(r), 1);
        std::vector<std::string> warnings;
        if (c.warns)
            warnings.push_back("1/4 Event Posted with no bounding rect. and no keys [VUerRectEdgeCreate]");
        EXPECT_EQ(reports.texts, warnings);
    }
}

// Under the window-event model a key string is split into a key-press request and a button-press
// request, each with a symbol list. The bytes 1 to 3 stand for a button and also for a key symbol,
// 0xFF00 plus the byte: "\003" gives button 3 and key 0xFF03.
TEST_F(EvReqPost, WindowRectanglePostsSplitKeysAndButtons)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    const double box[4] = {10, 20, 30, 40};
    struct Want {
        int32_t kind;
        uint32_t type;
        std::vector<int32_t> symbols;
        const char *keys;  // the locator model's key string
    };
    // "a" holds no button byte and makes one request. The empty string makes both, with empty
    // lists. "x\001" gives the button request {1} and the key request {'x', 0xFF01}; the button
    // request's key string keeps just "\001", the key request's the whole string.
    struct Case {
        const double *rect;
        int32_t inside;
        const char *keys;
        ErList list;
        std::vector<Want> want;  // head first: the last one posted first
    } cases[] = {
        {box, 1, "a", ER_INSIDE, {{VUER_BOUNDED, V_KEYPRESS, {'a'}, "a"}}},
        {box, 1, "", ER_INSIDE,
         {{VUER_BOUNDED, V_BUTTONPRESS, {}, ""}, {VUER_BOUNDED, V_KEYPRESS, {}, ""}}},
        {box, 0, "x\001", ER_OUTSIDE,
         {{VUER_BOUNDED, V_BUTTONPRESS, {1}, "\001"}, {VUER_BOUNDED, V_KEYPRESS, {'x', 0xFF01}, "x\001"}}},
        {nullptr, 0, "\003", ER_INSIDE,
         {{VUER_SIMPLE_EDGE, V_BUTTONPRESS, {3}, "\003"}, {VUER_SIMPLE_EDGE, V_KEYPRESS, {0xFF03}, "\003"}}},
        {box, 0, nullptr, ER_OUTSIDE, {{VUER_POSITION, 0, {}, nullptr}}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        // The lists grow from case to case, so the count is taken as a difference, and the new
        // requests are the first entries.
        size_t before = list_of(c.list).size();
        VUerRequest *r = VUerRectEdgePost(A, noop, nullptr, 0, c.rect, c.inside, c.keys, 7);
        std::vector<VUerRequest *> list = list_of(c.list);
        ASSERT_EQ(list.size(), before + c.want.size());
        // When a post is split, the caller gets back the request posted last, which is the head.
        EXPECT_EQ(r, list.front());
        for (size_t i = 0; i < c.want.size(); i++) {
            const Want &w = c.want[i];
            EXPECT_EQ(list[i]->kind, w.kind) << i;
            EXPECT_EQ(list[i]->eventType, w.type) << i;
            EXPECT_EQ(symbols_of(list[i]), w.symbols) << i;
            // An empty symbol list is still a list: the pointer is null for a position request
            // alone.
            EXPECT_EQ(list[i]->symbols != nullptr, w.kind != VUER_POSITION) << i;
            EXPECT_EQ(text(list[i]->keys), text(w.keys)) << i;
        }
    }
    // Neither rectangle nor keys: nothing could ever match.
    Reports reports;
    EXPECT_EQ(VUerRectEdgePost(A, noop, nullptr, 0, nullptr, 1, nullptr, 7), nullptr);
    EXPECT_TRUE(reports.saw("Event Posted with no bounding rect. and no keys"));
}

// An inside rectangle is cut to the drawport's clip rectangle, and one that
// does not meet it is not posted; an outside one is kept whole. The
// drawport argument may be a viewport of the current screen or a drawport.
TEST_F(EvReqPost, DrawportPostsClipAndBindTheViewport)
{
    // The clip runs from 100 to 200 on both axes. The rectangle from 150 to 300 is cut to 150 to
    // 200; the one from 300 to 400 has nothing in common with it.
    const double clip[4] = {100, 100, 200, 200};
    const double meets[4] = {150, 150, 300, 300};
    const double misses[4] = {300, 300, 400, 400};
    for (bool windowEvents : {false, true}) {
        SCOPED_TRACE(windowEvents ? "window events" : "locator");
        VOhandle sc = screen(windowEvents, windowEvents ? "EVQ1" : "EVQ");
        ASSERT_NE(sc, 0u);
        VOhandle vp = viewport(sc, 0, 0, 1, 1);
        // The drawport parameter also takes a viewport handle, which is an integer; going through
        // uintptr_t widens it to pointer size before the cast.
        auto *asDp = reinterpret_cast<DRAWPORT *>(static_cast<uintptr_t>(vp));

        VUerRequest *r = VUerRectEdgeDpPost(A, noop, nullptr, 0, meets, 1, nullptr, 1, asDp, clip);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), (std::vector<double>{150, 150, 200, 200}));
        EXPECT_EQ(r->viewport, vp);
        EXPECT_EQ(r->kind, VUER_POSITION);

        // Counted beforehand, as the inside list already holds the request above: a refused post
        // must return null and also leave no entry behind.
        size_t inside = list_of(ER_INSIDE).size();
        EXPECT_EQ(VUerRectEdgeDpPost(A, noop, nullptr, 0, misses, 1, "a", 2, asDp, clip), nullptr);
        EXPECT_EQ(list_of(ER_INSIDE).size(), inside);

        r = VUerRectEdgeDpPost(A, noop, nullptr, 0, misses, 0, nullptr, 3, asDp, clip);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(list_of(ER_OUTSIDE).front(), r);
        EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), std::vector<double>(misses, misses + 4));

        // A real drawport stands for its viewport; 0 for none.
        VIEW *view = MCview();
        DRAWPORT *dp = TdpCreate(sc, view, nullptr, nullptr);
        ASSERT_NE(dp, nullptr);
        // With a null clip the rectangle is posted uncut, and only the viewport is taken from the
        // drawport.
        r = VUerRectEdgeDpPost(A, noop, nullptr, 0, meets, 1, nullptr, 4, dp, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->viewport, TdpGetVpObject(dp));
        EXPECT_NE(r->viewport, 0u);
        r = VUerRectEdgeDpPost(A, noop, nullptr, 0, meets, 1, nullptr, 5, nullptr, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->viewport, 0u);
        // The drawport was created over the view, so it goes first.
        TdpDestroy(dp);
        MRview(view);
    }
}

// Object requests under the locator model keep a clip rectangle only when
// the object's extent crosses it, and are not posted when the object does
// not meet it; under the window-event model they split like rectangles.
TEST_F(EvReqPost, ObjectPosts)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VOhandle vp = viewport(sc, 0, 0, 1, 1);
    auto *asDp = reinterpret_cast<DRAWPORT *>(static_cast<uintptr_t>(vp));
    // With the identity the object's extent is its own box, so the numbers below can be compared
    // with the clip directly.
    VOhandle xf = identity();
    const double clip[4] = {100, 100, 200, 200};
    // A clip is stored only where it cuts something: the box 120 to 180 lies inside the clip of
    // 100 to 200 and needs none, while 150 to 250 reaches past 200 and keeps it.
    struct Case {
        double box[4];
        int32_t inside;
        bool posted;
        bool clipStored;
    } cases[] = {
        {{120, 120, 180, 180}, 1, true, false},   // wholly inside
        {{150, 150, 250, 250}, 1, true, true},    // crosses the edge
        {{300, 300, 350, 350}, 1, false, false},  // misses it
        {{300, 300, 350, 350}, 0, true, false},   // outside requests are not clipped
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        VOhandle ob = rect(c.box[0], c.box[1], c.box[2], c.box[3]);
        VUerRequest *r = VUerObjectEdgeDpPost(A, noop, nullptr, 0, ob, xf, c.inside, "k", 9, asDp, clip);
        ASSERT_EQ(r != nullptr, c.posted);
        if (!r)
            continue;
        EXPECT_EQ(list_of(c.inside ? ER_INSIDE : ER_OUTSIDE).front(), r);
        EXPECT_EQ(r->kind, VUER_OBJECT);
        EXPECT_EQ(text(r->keys), "\"k\"");
        EXPECT_EQ(r->object, ob);
        EXPECT_EQ(r->transform, xf);
        EXPECT_EQ(r->viewport, vp);
        EXPECT_EQ(r->clip != nullptr, c.clipStored);
        if (c.clipStored) {
            // An object request has no rectangle of its own to match, so its rect field holds the
            // clip, and clip points at that field. A null clip therefore means that nothing is to
            // be cut.
            EXPECT_EQ(r->clip, r->rect);
            EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), std::vector<double>(clip, clip + 4));
        }
    }
    VOhandle ob = rect(0, 0, 10, 10);
    // Without keys the kind changes from object to object position, as a rectangle's changes from
    // bounded to position.
    VUerRequest *r = VUerObjectEdgePost(A, noop, nullptr, 0, ob, xf, 0, nullptr, 9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(list_of(ER_OUTSIDE).front(), r);
    EXPECT_EQ(r->kind, VUER_OBJECT_POSITION);
    EXPECT_EQ(r->keys, nullptr);

    // A second screen, on window events; the object posts from here on are split.
    VOhandle wsc = screen(true, "EVQ1");
    ASSERT_NE(wsc, 0u);
    r = VUerObjectEdgePost(A, noop, nullptr, 0, ob, xf, 1, "\002", 9);
    ASSERT_NE(r, nullptr);
    std::vector<VUerRequest *> inside = list_of(ER_INSIDE);
    // The locator requests above are still on this list, so the test looks at the first two
    // entries and does not fix the total.
    ASSERT_GE(inside.size(), 2u);
    EXPECT_EQ(inside[0]->kind, VUER_OBJECT);
    EXPECT_EQ(inside[0]->eventType, V_BUTTONPRESS);
    EXPECT_EQ(symbols_of(inside[0]), std::vector<int32_t>{2});
    EXPECT_EQ(inside[1]->eventType, V_KEYPRESS);
    EXPECT_EQ(symbols_of(inside[1]), std::vector<int32_t>{0xFF02});
    // Without keys there is nothing to split: one request, with no symbol list.
    r = VUerObjectEdgePost(A, noop, nullptr, 0, ob, xf, 1, nullptr, 9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, VUER_OBJECT_POSITION);
    EXPECT_EQ(r->symbols, nullptr);
}

// What follows the kind depends on it: kind 1 takes event type and symbols, kind 2 adds a
// rectangle and a side, kind 3 an object, its transform and a side, and kind 5 has the object part
// without event type or symbols. The drawport form puts the drawport at the end, followed by a
// clip for kinds with an area.
TEST_F(EvReqPost, BoundaryPostsCheckTheirArguments)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    VOhandle ob = rect(0, 0, 10, 10);
    VOhandle xf = identity();
    const double box[4] = {0, 0, 50, 50};
    const int32_t syms[] = {'a', 0};
    {
        Reports reports;
        // The label comes before the kind, so the kinds refused here are 4 and 12.
        EXPECT_EQ(VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 4), nullptr);
        EXPECT_EQ(VUerBoundaryEventDpPost(A, noop, nullptr, 0, 1, 12), nullptr);
        std::vector<std::string> expect(2, "1/4 Unreconizable event request type. [VUerBoundaryPost]");
        EXPECT_EQ(reports.texts, expect);
    }
    {
        Reports reports;
        // Either half missing is enough for a refusal: the first and third calls lack the event
        // type, the second the symbols.
        EXPECT_EQ(VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 1, 0, syms), nullptr);
        EXPECT_EQ(VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 2, (int)V_KEYPRESS, (const int32_t *)nullptr, box, 1),
                  nullptr);
        EXPECT_EQ(VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 3, 0, syms, ob, xf, 1), nullptr);
        std::vector<std::string> expect = {
            "1/4 VUER_SE_EVENT posted with no pick event type or pick symbols [VUerBoundaryPost]",
            "1/4 VUER_BRE_EVENT posted with no pick event type or pick symbols [VUerBoundaryPost]",
            "1/4 VUER_DOE_EVENT posted with no pick event type or pick symbols [VUerBoundaryPost]",
        };
        EXPECT_EQ(reports.texts, expect);
    }
    // A refused post must leave nothing behind in either list.
    EXPECT_TRUE(list_of(ER_INSIDE).empty());
    EXPECT_TRUE(list_of(ER_OUTSIDE).empty());

    // Each kind stores its own fields; kind 1 always goes inside.
    VUerRequest *r = VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 1, (int)V_KEYRELEASE, syms);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(list_of(ER_INSIDE).front(), r);
    EXPECT_EQ(r->eventType, V_KEYRELEASE);
    // The symbol list is copied too, so the caller's array need not outlive the call.
    EXPECT_NE(r->symbols, syms);
    EXPECT_EQ(symbols_of(r), std::vector<int32_t>{'a'});
    r = VUerBoundaryEventPost(A, noop, nullptr, 0, 2, 5, ob, xf, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(list_of(ER_OUTSIDE).front(), r);
    EXPECT_EQ(r->object, ob);
    EXPECT_EQ(r->eventType, 0u);
    EXPECT_EQ(r->symbols, nullptr);
    EXPECT_EQ(r->keys, nullptr);

    // The drawport form clips kind 2 and keeps an outside object's clip.
    VOhandle vp = viewport(sc, 0, 0, 1, 1);
    auto *asDp = reinterpret_cast<DRAWPORT *>(static_cast<uintptr_t>(vp));
    const double clip[4] = {20, 20, 100, 100};
    // The box from 0 to 50 meets the clip from 20 to 100 in 20 to 50.
    r = VUerBoundaryEventDpPost(A, noop, nullptr, 0, 3, 2, (int)V_BUTTONPRESS, syms, box, 1, asDp, clip);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), (std::vector<double>{20, 20, 50, 50}));
    EXPECT_EQ(r->viewport, vp);
    // The object spans 0 to 10 and lies wholly off the clip. An inside request would be refused
    // for that; an outside one is posted and keeps the clip whole.
    r = VUerBoundaryEventDpPost(A, noop, nullptr, 0, 4, 5, ob, xf, 0, asDp, clip);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->clip, r->rect);
    EXPECT_EQ(std::vector<double>(r->rect, r->rect + 4), std::vector<double>(clip, clip + 4));
    // Kind 1 has no area to cut, so a drawport without a clip ends the call, and just the viewport
    // is bound.
    r = VUerBoundaryEventDpPost(A, noop, nullptr, 0, 5, 1, (int)V_KEYPRESS, syms, asDp);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->viewport, vp);
}

// The key string a symbol list stands for under the locator model.
TEST_F(EvReqPost, SymbolListsGiveLocatorKeyStrings)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    // Eight key symbols give six characters: 31 is left out, 65535 gives the byte 127 and 0xFF0D a
    // carriage return. 0x141 and 0x10041 both end in 0x41, yet one 'A' is expected. For buttons
    // the low byte counts, so 0x102 is button 2. Motion has no key string at all, which differs
    // from the empty string of an empty list.
    struct Case {
        uint32_t type;
        std::vector<int32_t> symbols;
        const char *keys;
    } cases[] = {
        {V_KEYPRESS, {'a', ' ', '~', 31, 65535, 0xFF0D, 0x141, 0x10041}, "a ~\177\rA"},
        {V_KEYRELEASE, {}, ""},
        {V_BUTTONPRESS, {1, 3, 0x102}, "\001\003\002"},
        {V_BUTTONRELEASE, {2}, "\002"},
        {V_MOTIONNOTIFY, {'a'}, nullptr},
    };
    for (const Case &c : cases) {
        // The cases hold their symbols without the end mark, so the 0 that closes a list is added
        // to a copy.
        std::vector<int32_t> list = c.symbols;
        list.push_back(0);
        VUerRequest *r = VUerBoundaryEventPost(A, noop, nullptr, 0, 1, 1, (int)c.type, list.data());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(text(r->keys), text(c.keys)) << c.type;
    }
}

// A size copies the argument block into the request, which owns and frees
// the copy; without a size the caller's pointer is kept.
TEST_F(EvReqPost, ArgumentBlocks)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    int block[3] = {1, 2, 3};
    // The two posts differ in the size argument alone, and that decides who owns the block. In the
    // second the caller must keep the block alive for as long as the request may use it.
    VUerRequest *copied = VUerCatchAllEventPost(A, noop, block, sizeof block, 1);
    VUerRequest *kept = VUerCatchAllEventPost(A, noop, block, 0, 2);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(copied->args, static_cast<void *>(block));
    EXPECT_EQ(memcmp(copied->args, block, sizeof block), 0);
    EXPECT_TRUE(copied->flags & ER_OWNS_ARGS);
    EXPECT_EQ(kept->args, static_cast<void *>(block));
    EXPECT_FALSE(kept->flags & ER_OWNS_ARGS);
    // Changed after both posts: the copy must still read 1.
    block[0] = 9;
    EXPECT_EQ(static_cast<int *>(copied->args)[0], 1);
}

// ---- Activation, removal, dump ----

using EvReqList = ErTest;

TEST_F(EvReqList, ActivationByRequestAndClientInAllLists)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    const double box[4] = {0, 0, 10, 10};
    // One request of client A for each of the five lists, so a call by client that missed a list
    // would show. The second entry, on the outside list, is the one marked as removed below.
    std::vector<VUerRequest *> mine = {
        VUerRectEdgePost(A, noop, nullptr, 0, box, 1, nullptr, 1),
        VUerRectEdgePost(A, noop, nullptr, 0, box, 0, nullptr, 2),
        VUerServiceResultPost(A, noop, nullptr, 0, B, 7, 3),
        VUerWinEventPost(A, noop, nullptr, 0, 4, VUER_WIN_EXPOSE),
        VUerCatchAllEventPost(A, noop, nullptr, 0, 5),
    };
    // Client B shares the catch-all list with A's last request, which shows that the calls go by
    // client and not by list.
    VUerRequest *other = VUerCatchAllEventPost(B, noop, nullptr, 0, 6);
    for (VUerRequest *r : mine)
        ASSERT_NE(r, nullptr);

    VUerDeactivate(mine[0]);
    EXPECT_EQ(VUerIsActive(mine[0]), 0);
    VUerActivate(mine[0]);
    EXPECT_EQ(VUerIsActive(mine[0]), 1);

    VUerDeactivateClient(A);
    for (VUerRequest *r : mine)
        EXPECT_EQ(VUerIsActive(r), 0);
    EXPECT_EQ(VUerIsActive(other), 1);

    // A removed request stays inactive; the others come back.
    VUerRequest *removed = mine[1];
    removed->flags |= ER_REMOVED;  // as a walk in progress would see it
    VUerActivateClient(A);
    EXPECT_EQ(VUerIsActive(removed), 0);
    VUerActivate(removed);
    EXPECT_EQ(VUerIsActive(removed), 0);
    // The flag was set by hand, so it is taken off again before VUerClearAll has to remove the
    // request in the ordinary way.
    removed->flags &= ~ER_REMOVED;
    for (VUerRequest *r : mine) {
        if (r != removed) {
            EXPECT_EQ(VUerIsActive(r), 1);
        }
    }
    EXPECT_EQ(VUerIsActive(nullptr), 0);

    VUerClearAll(A);
    for (ErList l : {ER_INSIDE, ER_OUTSIDE, ER_SERVICE, ER_WINDOW})
        EXPECT_TRUE(list_of(l).empty()) << l;
    EXPECT_EQ(list_of(ER_CATCHALL), std::vector<VUerRequest *>{other});
}

// A service request names two clients: the one that posted it, here A, and the one it watches.
// Removal goes by the watched one, so B's own catch-all request must stay.
TEST_F(EvReqList, ClearAllForMonClientRemovesOnlyItsWatchers)
{
    VUerRequest *watchB = VUerServiceResultPost(A, noop, nullptr, 0, B, 7, 1);
    VUerRequest *watchC = VUerServiceResultPost(A, noop, nullptr, 0, C, 7, 2);
    VUerRequest *catchB = VUerCatchAllEventPost(B, noop, nullptr, 0, 3);
    ASSERT_NE(watchB, nullptr);
    VUerClearAllForMonClient(B);
    EXPECT_EQ(list_of(ER_SERVICE), std::vector<VUerRequest *>{watchC});
    EXPECT_EQ(list_of(ER_CATCHALL), std::vector<VUerRequest *>{catchB});
}

// What %p prints is left to the C library, so the expected text is made with the same conversion
// the dump is compared against.
std::string hex_pointer(const void *p)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// Requests are printed head first, so the one posted later comes first within a list: label 4
// before 3, and 6 before 5. A star marks an active request and a blank an inactive one.
TEST_F(EvReqList, DumpPrintsEveryListInItsWords)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    std::string dev = "Device: " + std::to_string(devnum(sc)) + " ";
    // The fractions show that the dump cuts coordinates and does not round them: 10.7 prints as 10
    // and 40.9 as 40.
    const double box[4] = {10.7, 20, 30, 40.9};
    int block = 5;
    VUerRectEdgePost(A, nullptr, nullptr, 0, box, 1, nullptr, 3);
    VUerRequest *edge = VUerRectEdgePost(B, nullptr, nullptr, 0, nullptr, 1, "k", 4);
    VUerDeactivate(edge);
    VUerRectEdgePost(A, nullptr, nullptr, 0, box, 0, "x", 5);
    // Object and transform are plain numbers here, chosen to be recognised in the printed line.
    VUerObjectEdgePost(C, nullptr, nullptr, 0, 0x2000, 0x3000, 0, nullptr, 6);
    VUerServiceResultPost(A, nullptr, nullptr, 0, B, 7, 8);
    VUerWinEventPost(D, nullptr, nullptr, 0, 9, VUER_WIN_RESIZE);
    // Posted with size 0, so the request keeps the caller's pointer and the printed address is
    // that of the local block; the address of a copy could not be foretold.
    VUerCatchAllEventPost(A, noop, &block, 0, 10);
    std::string expect =
        "\tInside Events: (type client)\n"
        " Simple edge: " + dev + "label:4 client:0x1200  fcn:0x(nil)x args:0x(nil)x\n"
        "*Position: " + dev + "label:3 client:0x1100 rect:(10,20  30,40)  fcn:0x(nil)x args:0x(nil)x\n"
        "\n\t-----------\n\tOutside Events: (type client)\n"
        "*Object Position: " + dev + "label:6 client:0x1300 0x2000 0x3000  fcn:0x(nil)x args:0x(nil)x\n"
        "*Bounded: " + dev + "label:5 client:0x1100 rect:(10,20  30,40)  fcn:0x(nil)x args:0x(nil)x\n"
        "\n\t-----------\n\tService Result Events: (type client)\n"
        "*Service: label:8 client:0x1100 res_obj:0x1200 res_mask:0x7  fcn:0x(nil)x args:0x(nil)x\n"
        "\n\t-----------\n\tWindow Events: (type client)\n"
        "*Window: " + dev + "label:9 client:0x1400\nevent type:6\n fcn:0x(nil)x args:0x(nil)x\n"
        "\n\t-----------\n\tCatch-all Events: (type client)\n"
        "*Unknown: label:10 client:0x1100  fcn:0x" +
        hex_pointer(reinterpret_cast<void *>(&noop)) + "x args:0x" + hex_pointer(&block) + "x\n";
    EXPECT_EQ(stdout_of(VUerListAll), expect);
}

}  // namespace
}  // namespace ertest
