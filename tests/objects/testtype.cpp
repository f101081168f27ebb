/* The test object type of testtype.h. */
#include "testtype.h"
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"

// Supplies the operations of the test object type and the helpers that create, inspect and stream
// such objects. tt_make installs the operation table and copies a record into the pool; the
// record's address is the handle, and tt_rec turns it back into a pointer or null. The pool, the
// live count, the eval log and the current report capture are shared by the whole process. Saving
// and retrieving must handle the same fields in the same order.
std::vector<EvalCall> tt_evals;

namespace {

VOheapPool *pool;
int32_t live;
// Holds one capture at a time: a second one replaces the first, and the end of either clears it.
ReportCapture *capture;

int32_t capture_format(int severity, int code, const char *message, const char *routine)
{
    if (capture) {
        char buf[600];
        snprintf(buf, sizeof buf, "%d/%d %s [%s]", severity, code, message ? message : "(null)",
                 routine ? routine : "");
        // The text reads "severity/code message [routine]", so a test can search for a message
        // together with its routine, as in "Unknown attribute flag [VOvpGetGrid]".
        capture->texts.push_back(buf);
    }
    return 0;
}

VOhandle t_reference(VOhandle h)
{
    if (TestOb *t = tt_rec(h))
        t->h.refCount++;
    return h;
}

void t_dereference(VOhandle h)
{
    TestOb *t = tt_rec(h);
    // A count of 2 drops to 1 and the object stays; 1 drops to 0 and it is freed.
    if (!t || --t->h.refCount >= 1)
        return;
    // The environment and slots are let go while the record is still in the pool, because these
    // calls take the handle and may look it up again. The slots field is zeroed before the detach,
    // so a lookup then finds no table.
    VOobClearDspEnv(h);
    if (t->slots) {
        VOhandle st = t->slots;
        t->slots = 0;
        VOstDetachFromObject(st, h);
    }
    VOhpDelete(pool, t);
    live--;
}

int32_t t_refcount(VOhandle h)
{
    TestOb *t = tt_rec(h);
    return t ? t->h.refCount : -1;
}

VOhandle t_clone(VOhandle h)
{
    TestOb *t = tt_rec(h);
    if (!t)
        return 0;
    // The copy's id tells it from its source in tt_evals: 7 becomes 1007. Its count starts at 0,
    // and the display environment is not carried over.
    VOhandle c = tt_make(t->box[0], t->box[1], t->box[2], t->box[3], t->id + 1000);
    VOobCopySlots(c, h);
    return c;
}

int32_t t_valid(VOhandle h)
{
    return tt_rec(h) ? 1 : 0;
}

int32_t t_save(VOhandle h, VOhandle sm)
{
    TestOb *t = tt_rec(h);
    if (!t)
        return 0;
    // The flag is set just for the written reference, so that the reader knows a slot table
    // follows the body; it is cleared again right after.
    if (t->slots)
        t->h.flags |= VO_FLAG_HAS_SLOTS;
    VOsmObWrite(sm, h);
    t->h.flags &= (uint8_t)~VO_FLAG_HAS_SLOTS;
    if (VOsmWHasEntry(sm, h))
        return 1;
    // Entered before the body and slots are written, so a slot that leads back to this object
    // writes a reference only and does not recurse.
    VOsmWAddEntry(sm, h, 0);
    VOsmWrite(sm, &t->id, 4);
    for (double v : t->box)
        VOsmNumWrite(sm, &v, VO_SM_DOUBLE);
    if (t->slots)
        VOstSave(t->slots, sm);
    return 1;
}

VOhandle t_retrieve(VOhandle sm)
{
    VOsmObRef ref;
    uint32_t saved = VOsmObRead(sm, &ref);
    if (ref.type != TT_TYPE)
        return 0;
    // An object met before has no second body in the stream, so the same handle is returned and
    // nothing more is read.
    if (VOhandle known = (VOhandle)VOsmGetEntry(sm, saved))
        return known;
    int32_t id = 0;
    VOsmRead(sm, &id, 4);
    double b[4] = {0, 0, 0, 0};
    for (double &v : b)
        VOsmNumRead(sm, &v, VO_SM_DOUBLE);
    VOhandle h = tt_make(b[0], b[1], b[2], b[3], id);
    VOsmAddEntry(sm, saved, (intptr_t)h);
    // Both bits of 0xC0 must be set; with just one of them no slot table is read.
    if ((ref.flags & 0xC0) == 0xC0) {
        VOhandle st = VOstRetrieve(sm);
        if (!st) {
            // A new object has count 0, so it is raised to 1 first; the dereference then brings it
            // to 0 and frees it.
            VOobReference(h);
            VOobDereference(h);
            return 0;
        }
        VOobSetSlotTable(h, st);
    }
    return h;
}

void t_box(VOhandle h, double *box, double *box2)
{
    TestOb *t = tt_rec(h);
    for (int i = 0; i < 4; i++) {
        box[i] = t ? t->box[i] : 0;
        box2[i] = 0;
    }
}

int32_t t_xfbox(VOhandle h, VOhandle, double *box)
{
    double b2[4];
    t_box(h, box, b2);
    return 1;
}

int32_t t_xformbox(VOhandle h, VOhandle, double *box)
{
    TestOb *t = tt_rec(h);
    // Unlike t_xfbox, this answers 0 for an unknown handle or an object without extent, and leaves
    // box untouched.
    if (!t || !t->hasExtent)
        return 0;
    double b2[4];
    t_box(h, box, b2);
    return 1;
}

int32_t t_eval(VOhandle h, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    TestOb *t = tt_rec(h);
    tt_evals.push_back({t ? t->id : -1, mode, ctx && ctx->clip, ctx && ctx->obscure});
    return t ? t->id : 0;
}

VOhandle t_getslots(VOhandle h)
{
    TestOb *t = tt_rec(h);
    return t ? t->slots : 0;
}

int32_t t_setslots(VOhandle h, VOhandle st)
{
    TestOb *t = tt_rec(h);
    if (!t)
        return 0;
    VOhandle old = t->slots;
    t->slots = 0;
    if (old)
        VOstDetachFromObject(old, h);
    // The new table is kept only if it accepts the attachment; otherwise the object ends up with
    // none, and the answer is still 1.
    if (st && VOstAttachToObject(st, h))
        t->slots = st;
    return 1;
}

VOhandle t_dspenv(VOhandle h, const VOhandle *env)
{
    TestOb *t = tt_rec(h);
    if (!t)
        return 0;
    if (env)
        t->env = *env;
    return t->env;
}

} // namespace

void tt_install()
{
    // Position in the list is the operation's number, so the null entries hold places: t_eval has
    // to stay at index 17.
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)t_dereference, nullptr, (VOgenericFn)t_reference, (VOgenericFn)t_refcount,
        (VOgenericFn)t_clone, (VOgenericFn)t_valid, (VOgenericFn)t_retrieve, (VOgenericFn)t_save,
        nullptr, nullptr, nullptr, nullptr, nullptr, (VOgenericFn)t_box, (VOgenericFn)t_xfbox,
        (VOgenericFn)t_xformbox, nullptr, (VOgenericFn)t_eval, (VOgenericFn)t_setslots,
        (VOgenericFn)t_getslots, (VOgenericFn)t_dspenv};
    VOfcntbleSet(TT_TYPE, fns);
    // tt_make comes through here for each object; the table is set again each time, but the pool
    // must be made once or earlier handles would be lost.
    if (!pool)
        pool = VOhpCreate(sizeof(TestOb), 0);
}

VOhandle tt_make(double x0, double y0, double x1, double y1, int32_t id)
{
    tt_install();
    TestOb templ = {};
    templ.h.type = TT_TYPE;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.box[0] = x0;
    templ.box[1] = y0;
    templ.box[2] = x1;
    templ.box[3] = y1;
    templ.id = id;
    templ.hasExtent = 1;
    live++;
    return (VOhandle)(uintptr_t)VOhpAdd(pool, &templ);
}

TestOb *tt_rec(VOhandle h)
{
    // Handles that are not multiples of 4 are refused before the pool is asked: 0x1002 leaves 2.
    if (!pool || !h || (h & 3))
        return nullptr;
    TestOb *t = static_cast<TestOb *>(VOhpAccess(pool, (const void *)(uintptr_t)h));
    return (t && t->h.type == TT_TYPE) ? t : nullptr;
}

int32_t tt_live()
{
    return live;
}

ReportCapture::ReportCapture()
{
    capture = this;
    VEformfunset(capture_format);
}

ReportCapture::~ReportCapture()
{
    capture = nullptr;
    VEformfunset(nullptr);
}

bool ReportCapture::saw(const std::string &text) const
{
    for (const auto &t : texts)
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

void tt_roundtrip(int access, Medium medium, const std::function<void(VOhandle)> &writer,
                  const std::function<void(VOhandle)> &reader)
{
    if (medium == Medium::Memory) {
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        // A failed ASSERT leaves this function only; the calling test runs on.
        ASSERT_NE(w, 0u);
        writer(w);
        void *block = nullptr;
        int32_t size = 0;
        VOsmCloseBuf(w, &block, &size);
        VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
        ASSERT_NE(r, 0u);
        reader(r);
        // The reading stream was opened on the block, so it is closed before the block is freed.
        VOsmClose(r);
        VUfree(block);
        return;
    }
    static int serial;
    // The process id and the serial keep files apart between test programs running at once and
    // between calls in one of them.
    std::string path = testing::TempDir() + "qn_objects_stream_" + std::to_string(getpid()) +
                       "_" + std::to_string(serial++) + ".dat";
    VOhandle w = VOsmFOpen(path.c_str(), access);
    ASSERT_NE(w, 0u);
    writer(w);
    EXPECT_EQ(VOsmClose(w), 1);
    VOhandle r = VOsmFOpen(path.c_str(), 'r');
    ASSERT_NE(r, 0u);
    reader(r);
    VOsmClose(r);
    std::remove(path.c_str());
}

void tt_reset_services()
{
    VO_services = VOservices{};
}
