// Tests of the graph and variable-descriptor bodies: round trips in both
// forms across the version gates, colour words with and without a device,
// the restore's table of records, old-release reports, and bodies that are
// cut short or malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_graphbody.h"
#include "qn_graphics.h"
#include "qn_grmodel.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_shape.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qnkit/data/graphbody_internal.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// Error reports seen while one lives, as "severity/code message [routine]".
class Reports {
public:
    // The callback is a plain function, so it finds its collector through current(), a single
    // shared pointer. Two collectors must therefore not overlap: the destructor clears the pointer
    // as well as putting the earlier formatter back.
    Reports() { current() = this; previous_ = VEformfunset(&Reports::format); }
    ~Reports() { VEformfunset(previous_); current() = nullptr; }
    // Matches by substring, so a test may look for a whole formatted report or just a piece such
    // as "[MAdgretrieve]".
    bool saw(const std::string &part) const
    {
        for (const std::string &t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;

private:
    static Reports *&current()
    {
        static Reports *r;
        return r;
    }
    // Null text becomes an empty string, since passing null to %s is undefined. The 300-character
    // cap on the message leaves room in the buffer for the severity, code and routine name that
    // tests search for.
    static int32_t format(int severity, int code, const char *message, const char *routine)
    {
        if (Reports *r = current()) {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%d/%d %.300s [%s]", severity, code, message ? message : "",
                          routine ? routine : "");
            r->texts.push_back(buf);
        }
        return 0;
    }
    VEformatFunction previous_;
};

// Written straight after a body and read back after it. If the reader took one byte too many or
// too few, the word would come out different, so this catches layout drift that comparing fields
// would miss.
constexpr int32_t kSentinel = 0x5A5AA5A5;

// The 0xFF top byte tells an RGB word from a small device colour index: rgb(0, 0, 64) is
// 0xFF000040, while index 3 is just 3. The shifts are done unsigned because the top byte reaches
// the sign bit.
int32_t rgb(int r, int g, int b)
{
    return (int32_t)(0xFF000000u | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b);
}

// Lays the bytes out low byte first whatever the host's order, so the bodies built by hand below
// are the same on any machine.
void put_i32(VOhandle sm, int32_t v)
{
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    VOsmWrite(sm, b, 4);
}

int32_t get_i32(VOhandle sm)
{
    // Starting from zeros means that a read which stores nothing gives 0, which cannot pass for
    // the sentinel.
    uint8_t b[4] = {0, 0, 0, 0};
    VOsmRead(sm, b, 4);
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

void put_u8(VOhandle sm, uint8_t v) { VOsmWrite(sm, &v, 1); }
void put_i16(VOhandle sm, int16_t v)
{
    // The cast to unsigned before the shift keeps negative counts well defined: -3 is written as
    // FD FF.
    uint8_t b[2] = {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)};
    VOsmWrite(sm, b, 2);
}
void put_f32(VOhandle sm, float f) { VOsmNumWrite(sm, &f, VO_SM_FLOAT); }
void put_f64(VOhandle sm, double d) { VOsmNumWrite(sm, &d, VO_SM_DOUBLE); }

// The bytes of a memory stream written by fn ('w' binary, 'W' text).
std::string write_stream(int access, const std::function<void(VOhandle)> &fn, int32_t version = VC_vernum)
{
    // A null handle is checked with EXPECT and a return because gtest's ASSERT macros need a
    // function that returns void.
    VOhandle sm = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    EXPECT_NE(sm, 0u);
    if (!sm)
        return {};
    // The version has to be set before fn runs, because the savers choose which fields to write,
    // and how wide, from it.
    VOsmSetVersion(sm, version);
    fn(sm);
    void *block = nullptr;
    int32_t size = 0;
    // Closing hands over the finished block and its length. The bytes are copied with that length,
    // since binary bodies contain zero bytes, and the block is then released here.
    VOsmCloseBuf(sm, &block, &size);
    std::string bytes(static_cast<const char *>(block), (size_t)size);
    VUfree(block);
    return bytes;
}

// Runs fn over a reading stream set to the given version, which has to be the one the bytes were
// written at. An ASSERT failing in here or in fn leaves just that function, so callers check their
// result again afterwards.
void read_stream(const std::string &bytes, const std::function<void(VOhandle)> &fn, int32_t version = VC_vernum)
{
    // The stream is opened on a writable buffer, so it gets a private copy, which stays alive
    // until the stream is closed.
    std::string copy = bytes;
    VOhandle sm = VOsmCreate('r', nullptr, copy.data(), (int32_t)copy.size(), nullptr);
    ASSERT_NE(sm, 0u);
    VOsmSetVersion(sm, version);
    fn(sm);
    VOsmClose(sm);
}

// ---- Stand-ins for the view file's table and the display-format names ----

int fmt_line, fmt_bar;

// The addresses of two ints serve as formatter identities; nothing in these tests calls through
// them. Together with fake_df_name this gives a two-way mapping, so a formatter saved by name can
// be compared by address after reading.
void *fake_df_addr(const char *name)
{
    if (name && std::strcmp(name, "Line Graph") == 0)
        return &fmt_line;
    if (name && std::strcmp(name, "Bar Chart") == 0)
        return &fmt_bar;
    return nullptr;
}

char *fake_df_name(const void *f)
{
    // Static arrays, because the caller gets a pointer that must outlive the call and is not
    // const. An unknown formatter gives null, the case that NullFormatterNameBindsBarChart covers.
    static char line[] = "Line Graph", bar[] = "Bar Chart";
    return f == &fmt_line ? line : f == &fmt_bar ? bar : nullptr;
}

// A restore's table of records by saved id, and pointer ids on writing.
class Table {
public:
    struct Entry {
        int32_t kind;
        void *record;
    };
    // Must be created after the fixture's SetUp, which empties GB_hooks; the tests do so by making
    // it inside their bodies. Like Reports, it is reached through one shared pointer, so one table
    // can live at a time.
    Table()
    {
        current() = this;
        GB_hooks.ptrId = &Table::ptr_id;
        GB_hooks.findEntry = &Table::find;
        GB_hooks.getEntry = &Table::get;
        GB_hooks.addEntry = &Table::add;
        GB_hooks.dropEntry = &Table::drop;
    }
    ~Table()
    {
        // The hooks are cleared before the placeholders are freed. A descriptor whose base is
        // still a placeholder has to be detached before this runs, because the fixture's TearDown
        // comes later and looks at its descriptors again.
        GB_hooks.ptrId = nullptr;
        GB_hooks.findEntry = nullptr;
        GB_hooks.getEntry = nullptr;
        GB_hooks.addEntry = nullptr;
        GB_hooks.dropEntry = nullptr;
        for (void *p : placeholders)
            VUfree(p);
        current() = nullptr;
    }
    int count(int32_t kind) const
    {
        int n = 0;
        for (const auto &e : entries)
            n += e.second.kind == kind;
        return n;
    }
    // Maps an address to the id written for it. Tests may fill it beforehand to force an id; they
    // use values such as 55 and 77, below the 100 where automatic numbering starts, so the two
    // cannot collide.
    std::map<const void *, uint32_t> ids;
    std::map<uint32_t, Entry> entries;
    std::vector<void *> placeholders;
    int drops = 0;
    uint32_t next = 100;

private:
    static Table *&current()
    {
        static Table *t;
        return t;
    }
    // The same address keeps getting the same id, so saving one descriptor twice writes two bodies
    // that name one record. A new address takes the next free number.
    static uint32_t ptr_id(VOhandle, const void *p)
    {
        Table *t = current();
        auto it = t->ids.find(p);
        if (it != t->ids.end())
            return it->second;
        return t->ids[p] = t->next++;
    }
    // Resolves a reference to a record that may not have been read yet. Id 0 gives null, and so
    // does an id held by another kind. An unknown id gets a zeroed DSVAR registered under it, so
    // later references to that id reach the same record.
    static void *find(uint32_t id, int32_t kind)
    {
        Table *t = current();
        if (!id)
            return nullptr;
        auto it = t->entries.find(id);
        if (it != t->entries.end())
            return it->second.kind == kind ? it->second.record : nullptr;
        void *p = VUmalloc(sizeof(DSVAR));
        std::memset(p, 0, sizeof(DSVAR));
        t->placeholders.push_back(p);
        t->entries[id] = Entry{kind, p};
        return p;
    }
    // Unlike find, this creates nothing. It returns null in two cases that the caller can tell
    // apart: for an unknown id taken is left alone, while for an id held by another kind taken is
    // set to 1.
    static void *get(uint32_t id, int32_t kind, int32_t *taken)
    {
        Table *t = current();
        auto it = t->entries.find(id);
        if (it == t->entries.end())
            return nullptr;
        if (it->second.kind != kind) {
            *taken = 1;
            return nullptr;
        }
        return it->second.record;
    }
    static void add(uint32_t id, int32_t kind, void *record) { current()->entries[id] = Entry{kind, record}; }
    // Counts the calls as well as removing the entry, so that the truncation test can show that
    // failed reads really took their records back out.
    static void drop(uint32_t id, void *)
    {
        current()->entries.erase(id);
        current()->drops++;
    }
};

// ---- A small device with a known colour table ----

GRcolor_table dev_table;

// The default for device operations that the tests don't care about: it does nothing and answers
// 1.
intptr_t dev_any(intptr_t, intptr_t, intptr_t, intptr_t) { return 1; }
// Pointers travel through the integer arguments of the operation table. Both colour-table
// operations share this function, so the real and the current table are the same six colours.
intptr_t dev_get_table(intptr_t a, intptr_t, intptr_t, intptr_t)
{
    if (a)
        *reinterpret_cast<GRcolor_table **>(a) = &dev_table;
    return 1;
}
intptr_t dev_index_to_rgb(intptr_t i, intptr_t r, intptr_t g, intptr_t b)
{
    return GXindextorgbct(&dev_table, (int)i, reinterpret_cast<int *>(r), reinterpret_cast<int *>(g),
                          reinterpret_cast<int *>(b));
}
intptr_t dev_rgb_to_index(intptr_t r, intptr_t g, intptr_t b, intptr_t out)
{
    return GXrgbtoindexct(&dev_table, (int)r, (int)g, (int)b, reinterpret_cast<int *>(out));
}
// The array is static because its address is returned. Filling every slot with dev_any first
// leaves no null entry for the library to call; the four colour operations are then put over it.
GRoperation *dev_make()
{
    static GRoperation ops[GR_NUM_OPERATIONS];
    for (GRoperation &op : ops)
        op = dev_any;
    ops[GR_OP_G_COLOR_TABLE] = dev_get_table;
    ops[GR_OP_G_REAL_COLOR_TAB] = dev_get_table;
    ops[GR_OP_INDEXTORGB] = dev_index_to_rgb;
    ops[GR_OP_RGBTOINDEX] = dev_rgb_to_index;
    return ops;
}

// Brings the device library back to having nothing open or selected. It runs before and after a
// device test, so that neither an earlier test's device nor this one's changes how colour words
// are converted elsewhere.
void reset_devices()
{
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened && GRopened[i])
            GRclose(i);
    GRcleanup();
    GRdev_select = -1;
    GRlink = nullptr;
    GRResetColors();
    VUdevcleanup();
}

int list_length(VDP *vd)
{
    int n = 0;
    for (; vd; vd = vd->next)
        n++;
    return n;
}

// With argument 0 the returned pointer is used as a number, the count of existing groups, hence
// the double cast.
int count_groups() { return (int)(intptr_t)VGdgget(0); }

// Base fixture, which doubles as a leak check: it notes how many groups, unattached descriptors
// and open streams exist before a test, and expects the same numbers after deleting what the test
// kept.
class GraphBody : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedGb_ = GB_hooks;
        savedVg_ = VG_hooks;
        // Starts from empty hooks with just the two formatter-name lookups, so a test runs without
        // a table of records unless it makes a Table itself.
        GB_hooks = GBhooks{};
        GB_hooks.dfAddr = fake_df_addr;
        GB_hooks.dfName = fake_df_name;
        // Zero means that no view save is under way, so the version of the stream decides the
        // fields.
        M_svstversion = 0;
        groups_ = count_groups();
        unattached_ = list_length(VC_hvdlist);
        streams_ = VOsmStatistic(99);
    }
    void TearDown() override
    {
        // Deletes what was kept while the test's hooks are still in place, then compares the
        // counts, and restores the hooks last.
        for (QN_DATAGROUP *dg : groups)
            VPdgdelete(dg);
        for (VDP *vd : vds)
            VPvddelete(vd);
        EXPECT_EQ(count_groups(), groups_) << "data groups left behind";
        EXPECT_EQ(list_length(VC_hvdlist), unattached_) << "descriptors left behind";
        EXPECT_EQ(VOsmStatistic(99), streams_) << "streams left open";
        GB_hooks = savedGb_;
        VG_hooks = savedVg_;
        M_svstversion = 0;
    }

    // Keeps a group or descriptor for deletion at the end of the test.
    QN_DATAGROUP *keep(QN_DATAGROUP *dg)
    {
        // Null is ignored, so the result of a retrieve can be passed straight in even when it
        // failed. A descriptor already added to a group is not kept separately; its group is.
        if (dg)
            groups.push_back(dg);
        return dg;
    }
    VDP *keep(VDP *vd)
    {
        if (vd)
            vds.push_back(vd);
        return vd;
    }

    std::vector<QN_DATAGROUP *> groups;
    std::vector<VDP *> vds;
    Reports reports;

private:
    GBhooks savedGb_;
    VGhooks savedVg_;
    int groups_ = 0, unattached_ = 0, streams_ = 0;
};

// ---- A group that sets every stored field away from its default ----

VItitle *colour(int32_t c, int32_t useDefault)
{
    VItitle *t = VItitlecreate();
    t->color = c;
    t->useDefault = useDefault;
    return t;
}

VItitlefont *font(float size, int32_t weight, const char *name)
{
    VItitlefont *f = VItitlefontcreate();
    // Four floats are copied bit for bit into the integer words. 1e-3 has no exact binary form, so
    // a text form that dropped digits would show up in the memcmp of expect_font.
    float words[4] = {size, -2.5f, 0.0f, 1e-3f};
    std::memcpy(f->word, words, sizeof words);
    f->word[4] = weight;
    // A negative number and one with four different bytes, to reveal a lost sign or a swapped byte
    // order.
    f->word[5] = -7;
    f->word[6] = 0x01020304;
    f->name = VIstrclone(name);
    return f;
}

VIad *axis(const char *label, bool plainGrid, bool withTicks)
{
    // The plain grid and the coloured one use different values for all three grid fields, so
    // mixing up two axes in a stream would be noticed.
    VIad *ad = VIadcreate();
    ad->label = VIstrclone(label);
    if (plainGrid) {
        ad->gridColor = 0;
        ad->gridType = 0;
        ad->gridWidth = 1;
    } else {
        ad->gridColor = rgb(9, 8, 7);
        ad->gridType = 2;
        ad->gridWidth = 3;
    }
    // A new axis descriptor already has a label colour, so it is freed before being replaced; the
    // tick-label and title colours get the same treatment.
    VItitlefree(ad->labelColor);
    ad->labelColor = colour(rgb(1, 2, 3), 0);
    ad->labelFont = font(12.5f, 700, "Sans");
    if (withTicks) {
        ad->ticlabels = VItldcreate();
        VItitlefree(ad->ticlabels->color);
        ad->ticlabels->color = colour(rgb(4, 5, 6), 0);
        ad->ticlabels->font = font(8.0f, 400, "Mono");
    }
    return ad;
}

QN_DATAGROUP *make_group()
{
    // Each of the four variables covers a different case: thresholds with raw values, thresholds
    // without them on a logarithmic scale, text with an RGB colour, and an index colour with a
    // fractional range.
    QN_DATAGROUP *dg = VPdgcreate();
    // The quotation marks in the title make the text form deal with its own string delimiter.
    VPdgtitle(dg, "Pressure \"main\"");
    dg->axes = VIdaxcreate();
    dg->axes->time = axis("time", false, true);
    dg->axes->d1 = axis("d1", true, false);
    dg->axes->timeStart = 2.5f;
    dg->axes->timeIncr = 0.5f;
    // The top four bits are set on purpose, because they do not survive a round trip: the group
    // reads back with 0x00ABCDEF.
    dg->context = 0xF0ABCDEFu;

    VDP *a = VPvdcreate(nullptr, 8);
    VPvddim(a, 4, 3, 2);
    // Type 8 keeps fractions from version 3 on; at versions 1 and 2 the range comes back as -5 to
    // 5.
    VPvd_drange(a, -5.5, 5.5);
    a->lwidth = 3;
    a->ltype = 2;
    a->attr = 7;
    a->symbol = 'x';
    // The last threshold colour is a small index and the first two are RGB words, so one list
    // carries both kinds of colour.
    const VIctt ctt[3] = {{1000, rgb(255, 0, 0)}, {20000, rgb(0, 255, 0)}, {32767, 7}};
    VPvdctt(a, 3, ctt);
    const double raw[3] = {-2.0, 1.0, 5.5};
    VPvdrawthresholds(a, raw);
    VPvdvarname(a, "alpha");
    a->valLabel = axis("volts", false, true);
    VPdgvdadd(dg, a);

    VDP *b = VPvdcreate(nullptr, 5);
    // The range is above zero, as a logarithmic scale needs, and has whole limits, so it survives
    // the versions that truncate.
    VPvd_drange(b, 10, 1000);
    VPvdctt(b, 3, ctt);
    b->flags |= VI_VD_LOG;
    VPvdvarname(b, "beta");
    VPdgvdadd(dg, b);

    VDP *c = VPvdcreate(nullptr, 9);
    VPvd_drange(c, 0, 200);
    c->color = rgb(10, 20, 30);
    c->valLabel = VIadcreate();
    c->valLabel->label = VIstrclone("text");
    VPdgvdadd(dg, c);

    VDP *d = VPvdcreate(nullptr, 7);
    // At versions 1 and 2 both limits truncate to 0. That leaves an empty range, and expect_vd
    // then looks for 0 to 255 instead.
    VPvd_drange(d, 0.25, 0.75);
    d->color = 6;
    VPvdvarname(d, "delta");
    VPdgvdadd(dg, d);

    // Whole numbers below 32768, so they pass unchanged through versions up to 17, which store the
    // viewport as 16-bit words, and can be compared exactly at every version.
    const float vp[4] = {100, 200, 30000, 31000};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->bkColor = rgb(0, 0, 64);
    dg->frColor = 3;
    dg->device = 3;
    dg->slots = 5;
    dg->scroll = 2;
    dg->dfd->formatter = reinterpret_cast<intptr_t>(&fmt_line);
    char c1[] = "color", c2[] = "red", c3[] = "width", c4[] = "2";
    char *pairs[4] = {c1, c2, c3, c4};
    // The 2 counts pairs, not strings: four strings make the pairs color=red and width=2.
    dg->dfd->args = VIdfargmake(pairs, 2);
    dg->legendOrientation = 'v';
    VItitlefree(dg->titleColor);
    dg->titleColor = colour(rgb(5, 5, 5), 0);
    dg->titleFont = font(20.0f, 900, "Serif");
    const uint32_t priority[3] = {5, 3, 9};
    VPdgcontext_priority(dg, priority, 3);
    VItitlefree(dg->dataBkColor);
    dg->dataBkColor = colour(rgb(6, 6, 6), 0);
    dg->ylabelDirection = 'r';
    // The two frames differ in nearly every value, and the outer one has negative coordinates and
    // colours, so swapping them or losing a sign fails the comparison.
    dg->dataFrame = VIframe{1.5, 2.5, 3.5, 4.5, 2, 3, rgb(1, 1, 1), 7, 8, 0, 1, 0, 1, 200};
    dg->outerFrame = VIframe{-1, -2, 10, 20, 3, 4, -2, -2, 9, 1, 0, 1, 0, 3};
    dg->bevel = 1;
    return dg;
}

// Whether a group body carries the trailing block that starts with the legend orientation. The
// range has a gap: 129 has the block, 130 and 131 do not, and 132 has it again, so a plain "from
// 34" test would be wrong.
bool extended(int v) { return (v >= 34 && v <= 129) || v >= 132; }

void expect_colour(const VItitle *want, const VItitle *got, const std::string &where)
{
    // Both must be null or both present. The assertion leaves only this helper, so the caller
    // still goes on to its other checks.
    ASSERT_EQ(want == nullptr, got == nullptr) << where;
    if (!want)
        return;
    EXPECT_EQ(got->color, want->color) << where;
    EXPECT_EQ(got->useDefault, want->useDefault) << where;
}

void expect_font(const VItitlefont *want, const VItitlefont *got, const std::string &where)
{
    ASSERT_EQ(want == nullptr, got == nullptr) << where;
    if (!want)
        return;
    // Compares the raw words, so the floats must match to the last bit.
    EXPECT_EQ(std::memcmp(got->word, want->word, sizeof want->word), 0) << where;
    EXPECT_STREQ(got->name, want->name) << where;
}

void expect_frame(const VIframe &w, const VIframe &g, const std::string &where)
{
    EXPECT_EQ(g.x1, w.x1) << where;
    EXPECT_EQ(g.y2, w.y2) << where;
    EXPECT_EQ(g.type, w.type) << where;
    EXPECT_EQ(g.width, w.width) << where;
    EXPECT_EQ(g.color, w.color) << where;
    EXPECT_EQ(g.light, w.light) << where;
    EXPECT_EQ(g.dark, w.dark) << where;
    EXPECT_EQ(g.left, w.left) << where;
    EXPECT_EQ(g.bottom, w.bottom) << where;
    EXPECT_EQ(g.shade, w.shade) << where;
}

// An axis descriptor as version v keeps it; fresh is a new descriptor's
// defaults for the fields the version drops.
void expect_axis(const VIad *want, const VIad *got, int v, const std::string &where)
{
    ASSERT_EQ(want == nullptr, got == nullptr) << where;
    if (!want)
        return;
    EXPECT_STREQ(got->label, want->label) << where;
    // The defaults come from a newly made descriptor rather than from constants here, so a change
    // to the constructor's defaults needs no change in these tests.
    VIad *fresh = VIadcreate();
    const VIad *grid = v >= 7 ? want : fresh;
    EXPECT_EQ(got->gridColor, grid->gridColor) << where;
    EXPECT_EQ(got->gridType, grid->gridType) << where;
    EXPECT_EQ(got->gridWidth, grid->gridWidth) << where;
    // Axis fields follow plain version numbers without the gap at 130 and 131: an axis read at 130
    // still has its label colour, although the group's title colour falls back to the default.
    expect_colour(v >= 34 ? want->labelColor : fresh->labelColor, got->labelColor, where + " label colour");
    expect_font(v >= 34 ? want->labelFont : nullptr, got->labelFont, where + " label font");
    if (v >= 39) {
        ASSERT_NE(got->ticlabels, nullptr) << where;
        // Holds even for an axis built without tick labels, because saving at 39 or later adds
        // them to the source descriptor itself.
        ASSERT_NE(want->ticlabels, nullptr) << where << " (the writer gives one)";
        expect_colour(want->ticlabels->color, got->ticlabels->color, where + " tick colour");
        expect_font(want->ticlabels->font, got->ticlabels->font, where + " tick font");
    } else {
        EXPECT_EQ(got->ticlabels, nullptr) << where;
    }
    VIadfree(fresh);
}

void expect_vd(VDP *want, VDP *got, int v, const std::string &where)
{
    EXPECT_EQ(got->dim1, want->dim1) << where;
    EXPECT_EQ(got->dim2, want->dim2) << where;
    EXPECT_EQ(got->samples, want->samples) << where;
    EXPECT_EQ(got->type, want->type) << where;
    // Before version 5 the descriptor comes back with access mode 3, from then on with 0. The base
    // is null in both cases.
    EXPECT_EQ(VGvd_accmode(got), v < 5 ? 3 : 0) << where;
    EXPECT_EQ(got->base, nullptr) << where;
    EXPECT_EQ(VGvdlog(got), VGvdlog(want)) << where;
    // The range by version and type (words truncate, text has none before 9).
    double low = want->low, high = want->high;
    // Truncation applies to all types below version 3, and from 3 to 19 to types up to 6 and to
    // type 9. The range 0.25 to 0.75 of type 7 is thus whole at version 3 but collapses at version
    // 2.
    if (v < 20 && (v < 3 || want->type <= 6 || want->type == 9)) {
        low = std::trunc(low);
        high = std::trunc(high);
    }
    // Text has no range from 3 to 8, and a range that truncates to nothing
    // is refused: the new descriptor's (text) range stays.
    if ((v < 9 && v >= 3 && want->type == 9) || !(low < high)) {
        low = 0;
        high = 255;
    }
    EXPECT_EQ(got->low, low) << where;
    EXPECT_EQ(got->high, high) << where;
    EXPECT_EQ(got->lwidth, want->lwidth) << where;
    EXPECT_EQ(got->ltype, want->ltype) << where;
    EXPECT_EQ(got->attr, want->attr) << where;
    EXPECT_EQ(got->symbol, v >= 5 ? want->symbol : 0) << where;
    ASSERT_EQ(got->nctt, want->nctt) << where;
    // The single colour and the threshold list are alternatives in the stream, so the colour is
    // compared only where there are no thresholds.
    if (want->nctt == 0) {
        EXPECT_EQ(got->color, want->color) << where;
    } else {
        for (int i = 0; i < want->nctt; i++) {
            EXPECT_EQ(got->ctt[i].threshold, want->ctt[i].threshold) << where;
            EXPECT_EQ(got->ctt[i].color, want->ctt[i].color) << where;
        }
        // Raw thresholds are stored from version 34; before that they must be absent even if the
        // source had them.
        ASSERT_EQ(got->rawThresholds != nullptr, v >= 34 && want->rawThresholds != nullptr) << where;
        for (int i = 0; got->rawThresholds && i < want->nctt; i++)
            EXPECT_EQ(got->rawThresholds[i], want->rawThresholds[i]) << where;
    }
    EXPECT_STREQ(got->name, want->name) << where;
    if (v >= 7) {
        expect_axis(want->valLabel, got->valLabel, v, where + " value axis");
    } else {
        // Before version 7 a value axis is no more than its label, so an axis without a label
        // comes back as no axis at all.
        ASSERT_EQ(got->valLabel != nullptr, want->valLabel && want->valLabel->label) << where;
        if (got->valLabel) {
            EXPECT_STREQ(got->valLabel->label, want->valLabel->label) << where;
        }
    }
    EXPECT_EQ(got->access, nullptr) << where;
}

// Checks every field of got against want as version v keeps it.
void expect_group(QN_DATAGROUP *want, QN_DATAGROUP *got, int v, const std::string &where)
{
    QN_DATAGROUP *fresh = VPdgcreate();
    EXPECT_STREQ(got->title, want->title) << where;
    ASSERT_NE(got->axes, nullptr) << where;
    if (v >= 7) {
        expect_axis(want->axes->time, got->axes->time, v, where + " time axis");
        expect_axis(want->axes->d1, got->axes->d1, v, where + " d1 axis");
        EXPECT_EQ(got->axes->d2, nullptr) << where;
        EXPECT_EQ(got->axes->timeStart, want->axes->timeStart) << where;
        EXPECT_EQ(got->axes->timeIncr, want->axes->timeIncr) << where;
    } else {
        // Before version 7 no axes are stored. The reader supplies a time and a d1 axis with
        // standard labels, no grid and a time start of 1, whatever the source had.
        ASSERT_NE(got->axes->time, nullptr) << where;
        EXPECT_STREQ(got->axes->time->label, "time") << where;
        ASSERT_NE(got->axes->d1, nullptr) << where;
        EXPECT_STREQ(got->axes->d1->label, "d1") << where;
        EXPECT_EQ(got->axes->d1->gridColor, VI_NO_GRID_COLOR) << where;
        EXPECT_EQ(got->axes->d2, nullptr) << where;
        EXPECT_EQ(got->axes->timeStart, 1.0f) << where;
    }
    EXPECT_EQ(got->context, want->context & 0x0FFFFFFFu) << where;
    ASSERT_EQ(got->varCount, want->varCount) << where;
    // The counts were asserted equal just above, so walking both lists together covers every
    // variable.
    VDP *w = want->first, *g = got->first;
    for (int i = 1; w && g; i++, w = w->next, g = g->next)
        expect_vd(w, g, v, where + " variable " + std::to_string(i));
    EXPECT_EQ(std::memcmp(got->vp, want->vp, sizeof want->vp), 0) << where;
    EXPECT_EQ(got->bkColor, want->bkColor) << where;
    EXPECT_EQ(got->frColor, want->frColor) << where;
    EXPECT_EQ(got->device, want->device) << where;
    EXPECT_EQ(got->slots, want->slots) << where;
    EXPECT_EQ(got->scroll, v >= 7 ? want->scroll : 0) << where;
    ASSERT_NE(got->dfd, nullptr) << where;
    EXPECT_EQ(got->dfd->formatter, want->dfd->formatter) << where;
    if (v >= 8) {
        ASSERT_NE(got->dfd->args, nullptr) << where;
        ASSERT_EQ(got->dfd->args->count, 2) << where;
        for (int i = 0; i < 4; i++)
            EXPECT_STREQ(got->dfd->args->pairs[i], want->dfd->args->pairs[i]) << where;
    } else {
        EXPECT_EQ(got->dfd->args, nullptr) << where;
    }
    // The later gates are combined with ext because a version number alone misleads: 130 is above
    // 38 and 39, yet it has none of these fields.
    bool ext = extended(v);
    EXPECT_EQ(got->legendOrientation, ext ? want->legendOrientation : 0) << where;
    expect_colour(ext ? want->titleColor : fresh->titleColor, got->titleColor, where + " title colour");
    expect_font(ext ? want->titleFont : nullptr, got->titleFont, where + " title font");
    ASSERT_EQ(got->priorityCount, ext ? 3 : 0) << where;
    for (int i = 0; i < got->priorityCount; i++)
        EXPECT_EQ(got->priority[i], want->priority[i]) << where;
    expect_colour(ext && v >= 38 ? want->dataBkColor : fresh->dataBkColor, got->dataBkColor, where + " data bk");
    EXPECT_EQ(got->ylabelDirection, ext && v >= 39 ? want->ylabelDirection : 'h') << where;
    EXPECT_EQ(got->bevel, ext && v >= 39 ? want->bevel : 0) << where;
    expect_frame(ext && v >= 132 ? want->dataFrame : fresh->dataFrame, got->dataFrame, where + " data frame");
    expect_frame(ext && v >= 132 ? want->outerFrame : fresh->outerFrame, got->outerFrame, where + " outer frame");
    // Has to go, since the fixture counts groups at the end of the test.
    VPdgdelete(fresh);
}

// ---- Round trips ----------------------------------------------------------

TEST_F(GraphBody, GroupRoundTripsAtEveryGatedVersionInBothForms)
{
    // Picks versions on both sides of a change, such as 20 and 19, 18 and 17, or 132 and 131, so
    // that a gate moved by one version fails.
    const int versions[] = {132, 131, 130, 129, 43, 41, 40, 39, 38, 35, 34, 33, 21, 20, 19, 18, 17,
                            10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QN_DATAGROUP *dg = keep(make_group());
    for (int access : {'w', 'W'}) {
        for (int v : versions) {
            std::string where = std::string(access == 'w' ? "binary" : "text") + " v" + std::to_string(v);
            std::string bytes = write_stream(access, [&](VOhandle sm) {
                EXPECT_EQ(MAdgsave(dg, sm), 1) << where;
                put_i32(sm, kSentinel);
            }, v);
            QN_DATAGROUP *got = nullptr;
            read_stream(bytes, [&](VOhandle sm) {
                // Kept inside the callback, so the group is deleted at the end even if a later
                // assertion stops the test.
                got = keep(MAdgretrieve(sm));
                EXPECT_EQ(get_i32(sm), kSentinel) << where << ": the body did not end where it was written";
            }, v);
            ASSERT_NE(got, nullptr) << where;
            expect_group(dg, got, v, where);
        }
    }
    // Checked after the loops because the reports pile up over all versions, and only the old ones
    // give this one.
    EXPECT_TRUE(reports.saw("1/5 Can't properly restore graph context in views saved before 3.0B [MAdgretrieve]"));
}

TEST_F(GraphBody, ViewSaveVersionGatesTheFieldsOverTheStreams)
{
    // During a view save or restore the fields follow M_svstversion.
    QN_DATAGROUP *dg = keep(make_group());
    // The streams carry the current version throughout. If the savers or readers followed the
    // stream instead, the trailing block, which 130 lacks, would come back filled and the
    // comparison would fail.
    M_svstversion = 130;
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        MAdgsave(dg, sm);
        put_i32(sm, kSentinel);
    });
    QN_DATAGROUP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) {
        got = keep(MAdgretrieve(sm));
        EXPECT_EQ(get_i32(sm), kSentinel);
    });
    // Set back before the comparison, so that it is no longer under the view-save version.
    M_svstversion = 0;
    ASSERT_NE(got, nullptr);
    expect_group(dg, got, 130, "view save at 130");
}

TEST_F(GraphBody, NoGroupIsOneNullPointer)
{
    // Saving null is a success that still writes something, and reading it gives null without a
    // report. A null result alone is thus no sign of failure; the reports tell the two apart.
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [](VOhandle sm) {
            EXPECT_EQ(MAdgsave(nullptr, sm), 1);
            EXPECT_EQ(MAvdsave(nullptr, sm), 1);
            put_i32(sm, kSentinel);
        });
        read_stream(bytes, [](VOhandle sm) {
            EXPECT_EQ(MAdgretrieve(sm), nullptr);
            EXPECT_EQ(MAvdretrieve(sm), nullptr);
            EXPECT_EQ(get_i32(sm), kSentinel);
        });
    }
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(GraphBody, OldViewportIsFourShortsInOneItem)
{
    QN_DATAGROUP *dg = keep(VPdgcreate());
    const float vp[4] = {1, 2, 3, 4};
    std::memcpy(dg->vp, vp, sizeof vp);
    std::string v17 = write_stream('W', [&](VOhandle sm) { MAdgsave(dg, sm); }, 17);
    std::string v18 = write_stream('W', [&](VOhandle sm) { MAdgsave(dg, sm); }, 18);
    // The text form prints 32-bit words in hexadecimal, with two shorts to a word and the first in
    // the low half: 1 and 2 give 20001, 3 and 4 give 40003. Version 18 writes floats, so the
    // pattern is gone.
    EXPECT_NE(v17.find("d: 20001 40003"), std::string::npos) << v17;
    EXPECT_EQ(v18.find("d: 20001 40003"), std::string::npos) << v18;
}

TEST_F(GraphBody, DescriptorDimensionsWidenAtVersion20)
{
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    VPvddim(vd, 4, 3, 2);
    // After the magic and the pointer id come the three dimensions.
    std::string v19 = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); }, 19);
    std::string v20 = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); }, 20);
    // Dimensions given as 4, 3, 2 are stored as 2, 3, 4, in two bytes each up to version 19 and
    // four from version 20. The explicit lengths are needed because the expected strings contain
    // zero bytes.
    EXPECT_EQ(v19.substr(8, 6), std::string("\x02\0\x03\0\x04\0", 6));
    EXPECT_EQ(v20.substr(8, 12), std::string("\x02\0\0\0\x03\0\0\0\x04\0\0\0", 12));
}

TEST_F(GraphBody, ThresholdsWithoutValuesWriteAbsence)
{
    VDP *vd = keep(VPvdcreate(nullptr, 5));
    const VIctt ctt[3] = {{100, 1}, {200, 2}, {32767, 3}};
    VPvdctt(vd, 3, ctt);
    // The sizes add up to 29 bytes at version 34 and 28 at 33, so the presence byte is the whole
    // difference between them.
    for (int v : {34, 33}) {
        std::string bytes = write_stream('w', [&](VOhandle sm) { MAsavattr(sm, vd); }, v);
        // 4 bytes of magic, 4 attribute bytes, the count, 3 x 6 bytes, then
        // (from 34) the presence byte 0.
        ASSERT_EQ(bytes.size(), (size_t)(4 + 4 + 2 + 18 + (v >= 34 ? 1 : 0))) << v;
        if (v >= 34) {
            EXPECT_EQ(bytes.back(), '\0');
        }
    }
}

TEST_F(GraphBody, SmallRecordsRoundTrip)
{
    VItitle *c = colour(rgb(7, 8, 9), 0);
    VItitlefont *f = font(9.75f, 300, "Courier");
    // Every field has a different value, so two fields swapped between writer and reader are
    // noticed.
    VIframe frame{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) {
            EXPECT_EQ(gb_save_colour(sm, c), 1);
            // Null records are written between real ones, so a null that took the wrong number of
            // bytes would spoil the record after it.
            EXPECT_EQ(gb_save_colour(sm, nullptr), 1);
            EXPECT_EQ(gb_save_font(sm, f), 1);
            EXPECT_EQ(gb_save_font(sm, nullptr), 1);
            EXPECT_EQ(gb_save_frame(sm, &frame), 1);
            EXPECT_EQ(gb_save_frame(sm, nullptr), 1);
            put_i32(sm, kSentinel);
        });
        read_stream(bytes, [&](VOhandle sm) {
            VItitle *c2 = gb_read_colour(sm);
            expect_colour(c, c2, "colour");
            EXPECT_EQ(gb_read_colour(sm), nullptr);
            VItitlefont *f2 = gb_read_font(sm);
            expect_font(f, f2, "font");
            EXPECT_EQ(gb_read_font(sm), nullptr);
            VIframe got{};
            EXPECT_EQ(gb_read_frame(sm, &got), 1);
            expect_frame(frame, got, "frame");
            VIframe untouched{};
            // A mark that the reader must leave alone: for an absent frame it returns 0 and does
            // not touch the caller's structure.
            untouched.type = 42;
            EXPECT_EQ(gb_read_frame(sm, &untouched), 0);
            EXPECT_EQ(untouched.type, 42);
            EXPECT_EQ(get_i32(sm), kSentinel);
            VItitlefree(c2);
            VItitlefontfree(f2);
        });
    }
    VItitlefree(c);
    VItitlefontfree(f);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(GraphBody, AxisDescriptorGetsTickLabelsWhenWrittenFrom39)
{
    for (int v : {38, 39}) {
        VIad *ad = VIadcreate();
        write_stream('w', [&](VOhandle sm) { EXPECT_EQ(MAsavaxdesc(sm, ad), 1); }, v);
        // Saving has a side effect on its source here: at version 39 the axis passed in gains tick
        // labels, while at 38 it stays without.
        EXPECT_EQ(ad->ticlabels != nullptr, v >= 39) << v;
        VIadfree(ad);
    }
}

TEST_F(GraphBody, AttributesReadWholeOrNotAtAll)
{
    VDP *src = keep(VPvdcreate(nullptr, 8));
    src->lwidth = 4;
    src->symbol = '*';
    const VIctt ctt[2] = {{5000, rgb(1, 1, 1)}, {32767, rgb(2, 2, 2)}};
    VPvdctt(src, 2, ctt);
    const double raw[2] = {0.5, 1.5};
    VPvdrawthresholds(src, raw);
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAsavattr(sm, src); });
    VDP *dst = keep(VPvdcreate(nullptr, 8));
    // Marks the target before the damaged read. Dropping three bytes cuts into the last raw
    // threshold, by which time the other attributes have been read, so the reader has to hold
    // everything back until the whole block is in.
    dst->color = 77;
    // Cut short: nothing changes.
    read_stream(bytes.substr(0, bytes.size() - 3), [&](VOhandle sm) { EXPECT_EQ(MArstattr(sm, dst), 0); });
    EXPECT_EQ(dst->nctt, 0);
    EXPECT_EQ(dst->color, 77);
    // 1 is the line width of a new descriptor; the source has 4.
    EXPECT_EQ(dst->lwidth, 1);
    read_stream(bytes, [&](VOhandle sm) { EXPECT_EQ(MArstattr(sm, dst), 1); });
    ASSERT_EQ(dst->nctt, 2);
    EXPECT_EQ(dst->ctt[1].color, rgb(2, 2, 2));
    ASSERT_NE(dst->rawThresholds, nullptr);
    EXPECT_EQ(dst->rawThresholds[1], 1.5);
    EXPECT_EQ(dst->lwidth, 4);
    EXPECT_EQ(dst->symbol, '*');
}

TEST_F(GraphBody, NullFormatterNameBindsBarChart)
{
    // Nothing has set a formatter on this group, so the stream holds a null name, and the reader
    // has to fall back to "Bar Chart" instead of failing.
    QN_DATAGROUP *dg = keep(VPdgcreate());
    std::string bytes = write_stream('w', [&](VOhandle sm) { EXPECT_EQ(MAsavpdfd(sm, dg), 1); });
    QN_DATAGROUP *got = keep(VPdgcreate());
    read_stream(bytes, [&](VOhandle sm) { EXPECT_EQ(MArstpdfd(sm, got), 1); });
    EXPECT_EQ(got->dfd->formatter, reinterpret_cast<intptr_t>(&fmt_bar));
}

TEST_F(GraphBody, FormatterBindingGoesThroughTheBindingHooks)
{
    // Static because the hooks are plain function pointers: a lambda that captured locals could
    // not be assigned to them.
    static QN_DATAGROUP *bound;
    static intptr_t boundTo;
    static int32_t argCount;
    VG_hooks.dfBind = [](QN_DATAGROUP *g, intptr_t f) { bound = g, boundTo = f; };
    VG_hooks.dfGet = [](QN_DATAGROUP *) { return reinterpret_cast<intptr_t>(&fmt_line); };
    VG_hooks.dfArgs = [](QN_DATAGROUP *, char *const *, int32_t n) { argCount = n; };
    QN_DATAGROUP *dg = keep(VPdgcreate());
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAsavpdfd(sm, dg); });
    // Cleared before reading, so that the values checked below must come from the read. The -1
    // separates "never called" from "called with no arguments".
    bound = nullptr;
    argCount = -1;
    read_stream(bytes, [&](VOhandle sm) { EXPECT_EQ(MArstpdfd(sm, dg), 1); });
    EXPECT_EQ(bound, dg);
    EXPECT_EQ(boundTo, reinterpret_cast<intptr_t>(&fmt_line));
    EXPECT_EQ(argCount, 0);
}

// ---- Colour words ---------------------------------------------------------

class GraphBodyDevice : public GraphBody {
protected:
    void SetUp() override
    {
        GraphBody::SetUp();
        // Devices are reset before the table is filled, and the maker is registered before the
        // device of that name is opened.
        reset_devices();
        dev_table = GRcolor_table{};
        const int colours[6][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {200, 100, 50}};
        dev_table.count = 6;
        // The colours are listed as red, green, blue, but a table entry starts with blue, hence
        // the reversed subscripts.
        for (int i = 0; i < 6; i++)
            dev_table.entry[i] = GRcolor_entry{(uint8_t)colours[i][2], (uint8_t)colours[i][1], (uint8_t)colours[i][0], 0};
        GXset_devtype_maker("GBT", dev_make);
        logical_ = VUopendevice("GBT");
        ASSERT_GE(logical_, 1);
        ASSERT_TRUE(GRcurrent_dev(nullptr));
    }
    void TearDown() override
    {
        // The device goes before the groups and descriptors, in the reverse of the order in which
        // SetUp made them.
        reset_devices();
        GraphBody::TearDown();
    }
    int logical_ = -1;
};

TEST_F(GraphBodyDevice, IndexColoursTravelAsRgbAndComeBackAsNearestIndexes)
{
    QN_DATAGROUP *dg = keep(VPdgcreate());
    // Index 5 is (200, 100, 50) in the device table. The RGB colour on the next line is not in the
    // table; its nearest entry is pure red, index 1.
    dg->bkColor = 5;
    dg->frColor = rgb(250, 5, 5);
    VDP *vd = VPvdcreate(nullptr, 8);
    // Index 3 is blue. The RGB word (0, 250, 10) is closest to green, so it should come back as
    // index 2.
    const VIctt ctt[2] = {{100, 3}, {32767, rgb(0, 250, 10)}};
    VPvdctt(vd, 2, ctt);
    VPdgvdadd(dg, vd);
    dg->axes = VIdaxcreate();
    dg->axes->time = VIadcreate();  // its grid colour stays "none"
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) { MAdgsave(dg, sm); });
        // Read without a device: the words as written, in RGB form.
        int selected = GRdev_select;
        // Hides the device for one read without closing it. The selection is put back before
        // anything is asserted, so a failure does not leave it hidden.
        GRdev_select = -1;
        QN_DATAGROUP *raw = nullptr;
        read_stream(bytes, [&](VOhandle sm) { raw = keep(MAdgretrieve(sm)); });
        GRdev_select = selected;
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->bkColor, rgb(200, 100, 50));
        EXPECT_EQ(raw->frColor, rgb(250, 5, 5));
        EXPECT_EQ(raw->first->ctt[0].color, rgb(0, 0, 255));
        // The "no grid" value is not a colour and must be passed over by the conversion in both
        // directions; otherwise an axis without a grid would gain one.
        EXPECT_EQ(raw->axes->time->gridColor, VI_NO_GRID_COLOR);
        // Read with the device: nearest indexes of the device.
        QN_DATAGROUP *got = nullptr;
        read_stream(bytes, [&](VOhandle sm) { got = keep(MAdgretrieve(sm)); });
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->bkColor, 5);
        EXPECT_EQ(got->frColor, 1);
        EXPECT_EQ(got->first->ctt[0].color, 3);
        EXPECT_EQ(got->first->ctt[1].color, 2);
        EXPECT_EQ(got->axes->time->gridColor, VI_NO_GRID_COLOR);
    }
}

TEST_F(GraphBody, ColourWordsPassUnchangedWithoutADevice)
{
    // A precondition: with a device selected, index 5 would be written as an RGB word and this
    // test would prove nothing.
    ASSERT_FALSE(GRcurrent_dev(nullptr));
    QN_DATAGROUP *dg = keep(VPdgcreate());
    dg->bkColor = 5;
    dg->frColor = rgb(1, 2, 3);
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAdgsave(dg, sm); });
    QN_DATAGROUP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAdgretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->bkColor, 5);
    EXPECT_EQ(got->frColor, rgb(1, 2, 3));
}

// ---- Descriptors and the restore's table ----------------------------------

TEST_F(GraphBody, DescriptorMetAgainIsFilledAgainIntoTheSameRecord)
{
    Table table;
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    VPvdvarname(vd, "one");
    // Both saves come from one address, so the table gives them the same id. Changing the name and
    // width in between shows which body filled the record last.
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        MAvdsave(vd, sm);
        VPvdvarname(vd, "two");
        vd->lwidth = 9;
        MAvdsave(vd, sm);
    });
    read_stream(bytes, [&](VOhandle sm) {
        VDP *a = keep(MAvdretrieve(sm));
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->name, "one");
        // Not kept, because it is the same record as a and would otherwise be deleted twice.
        VDP *b = MAvdretrieve(sm);
        EXPECT_EQ(b, a);
        EXPECT_STREQ(a->name, "two");
        EXPECT_EQ(a->lwidth, 9);
    });
    EXPECT_EQ(table.count(GB_KIND_VDP), 1);
}

TEST_F(GraphBody, WithoutTheTableEveryDescriptorIsNew)
{
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        MAvdsave(vd, sm);
        MAvdsave(vd, sm);
    });
    read_stream(bytes, [&](VOhandle sm) {
        // Both results are kept here, since they are two separate records even though both bodies
        // describe one descriptor.
        VDP *a = keep(MAvdretrieve(sm));
        VDP *b = keep(MAvdretrieve(sm));
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b);
    });
}

TEST_F(GraphBody, IdOfAnotherKindDamagesTheStream)
{
    Table table;
    int other = 0;
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    // Forces the descriptor's own id to 55 and then registers 55 as a data source variable, so the
    // reader finds its id taken by another kind. That is fatal to the read, unlike a bad reference
    // to a variable, which merely leaves a descriptor unbound.
    table.ids[vd] = 55;
    table.entries[55] = Table::Entry{GB_KIND_DSVAR, &other};
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); });
    read_stream(bytes, [&](VOhandle sm) { EXPECT_EQ(MAvdretrieve(sm), nullptr); });
    EXPECT_TRUE(reports.saw("names another record"));
}

// A free-standing data source with one variable, released at the end.
class GraphBodyBound : public GraphBody {
protected:
    void SetUp() override
    {
        GraphBody::SetUp();
        source_ = MCdsrcTyped(nullptr, M_DS_FILE);
        var_ = MCvspc(source_, "%lf", 0.0);
        ASSERT_NE(var_, nullptr);
    }
    void TearDown() override
    {
        // Bindings are undone before anything is deleted, for descriptors kept alone and for those
        // inside groups. The source is released last, once no descriptor refers to its variable.
        for (VDP *vd : vds)
            MRBgphds(vd);
        for (QN_DATAGROUP *dg : groups)
            for (VDP *vd = dg->first; vd; vd = vd->next)
                MRBgphds(vd);
        GraphBody::TearDown();
        EXPECT_EQ(MRdsrc(source_), 1);
    }
    // A binding has two ends: the descriptor's base and an entry in the variable's reference list.
    // This counts the second, so tests can tell a full binding from a base that was merely set.
    int refs_to(VDP *vd)
    {
        int n = 0;
        for (GVC *g = var_->refs; g; g = g->next)
            n += g->kind == M_GVC_VD && g->referent == reinterpret_cast<intptr_t>(vd);
        return n;
    }
    DATASOURCE *source_ = nullptr;
    DSVAR *var_ = nullptr;
};

TEST_F(GraphBodyBound, DescriptorBindsToAVariableAlreadyRead)
{
    Table table;
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    ASSERT_EQ(MBgphds(var_, vd), 1);
    table.ids[var_] = 77;
    std::string bytes = write_stream('W', [&](VOhandle sm) { MAvdsave(vd, sm); });
    // Added after writing and before reading, as if the variable had already been restored under
    // the id that the descriptor names.
    table.entries[77] = Table::Entry{GB_KIND_DSVAR, var_};
    VDP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(VGvd_accmode(got), 3);
    EXPECT_EQ(VGvdbase(got), var_);
    // The reader must make the back reference as well as set the base.
    EXPECT_EQ(refs_to(got), 1);
}

TEST_F(GraphBodyBound, DescriptorReadBeforeItsVariableKeepsTheRecordOfTheId)
{
    Table table;
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    ASSERT_EQ(MBgphds(var_, vd), 1);
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); });
    VDP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    // No entry exists for the variable's id, so find makes a placeholder and the descriptor's base
    // points at it until the variable is read.
    ASSERT_EQ(table.placeholders.size(), 1u);
    EXPECT_EQ(VGvdbase(got), table.placeholders[0]);
    EXPECT_EQ(VGvd_accmode(got), 3);
    EXPECT_EQ(refs_to(got), 0);  // the variable's own back references follow
    // The placeholder is freed when the table goes out of scope, before TearDown unbinds the
    // descriptors, so the base must not still point to it by then.
    VPvdbase(got, nullptr);
}

TEST_F(GraphBodyBound, WithoutTheTableABoundDescriptorReadsUnbound)
{
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    ASSERT_EQ(MBgphds(var_, vd), 1);
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); });
    VDP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    // A missing variable costs the descriptor its binding and gives an error report, but the
    // descriptor itself is still returned.
    EXPECT_EQ(VGvdbase(got), nullptr);
    EXPECT_TRUE(reports.saw("2/5 Data source variable of a variable descriptor cannot be found"));
}

TEST_F(GraphBodyBound, IdNamingAnotherKindLeavesTheDescriptorUnbound)
{
    Table table;
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    ASSERT_EQ(MBgphds(var_, vd), 1);
    table.ids[var_] = 77;
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); });
    int other = 0;
    // The id is known but belongs to a descriptor, so find returns null instead of making a
    // placeholder.
    table.entries[77] = Table::Entry{GB_KIND_VDP, &other};
    VDP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(VGvdbase(got), nullptr);
    EXPECT_TRUE(reports.saw("2/5 Data source variable of a variable descriptor not found: left unbound. [MAvdretrieve]"));
}

TEST_F(GraphBody, AccessFunctionIsNotSaved)
{
    VDP *vd = keep(VPvdcreate(nullptr, 8));
    VPvdaccess(vd, [](void *, int32_t, int32_t, int32_t) -> intptr_t { return 7; }, nullptr, 0);
    std::string bytes = write_stream('w', [&](VOhandle sm) { MAvdsave(vd, sm); });
    EXPECT_TRUE(reports.saw("1/7 Access function not saved [MAvdsave]"));
    VDP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->access, nullptr);
    // The warning belongs to the save. A second one on reading would mean that an access function
    // had been named in the stream after all.
    EXPECT_FALSE(reports.saw("Non-NULL"));
}

// A descriptor body written item by item at version v (from 7, with no
// value-axis descriptor; below, an old label and labeller word).
void old_vd(VOhandle sm, int v, const char *access, int32_t labeller)
{
    // A non-zero id means that a body follows; zero would stand for no descriptor.
    VOsmPtrWrite(sm, 3);
    for (int i = 0; i < 3; i++)
        if (v <= 19)
            put_i16(sm, 1);
        else
            put_i32(sm, 1);
    VOsmPtrWrite(sm, 0);
    VOsmStrWrite(sm, access);
    VOsmPtrWrite(sm, 0);
    put_u8(sm, 8);
    put_u8(sm, 0);
    put_f64(sm, 0);
    put_f64(sm, 2);
    for (int i = 0; i < 4; i++)
        put_u8(sm, 1);
    // With a threshold count of zero the single colour follows. A body with thresholds has the
    // list in its place, as small_group shows.
    put_i16(sm, 0);
    put_i32(sm, 4);
    VOsmStrWrite(sm, "old");
    if (v >= 7) {
        put_u8(sm, 0);
    } else {
        VOsmStrWrite(sm, "lab");
        put_i32(sm, labeller);
    }
}

TEST_F(GraphBody, OldReleaseReports)
{
    struct Case {
        int v;
        const char *access;
        int32_t labeller;
        const char *report;
    };
    const Case cases[] = {
        {132, "userfn", 0, "1/5 Non-NULL access function [MAvdretrieve]"},
        {6, nullptr, 5, "2/5 Can't restore tic labeller structure [MAvdretrieve]"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a report from the previous one cannot satisfy the check.
        reports.texts.clear();
        std::string bytes = write_stream('w', [&](VOhandle sm) { old_vd(sm, c.v, c.access, c.labeller); }, c.v);
        VDP *got = nullptr;
        read_stream(bytes, [&](VOhandle sm) { got = keep(MAvdretrieve(sm)); }, c.v);
        ASSERT_NE(got, nullptr) << c.report;
        EXPECT_TRUE(reports.saw(c.report)) << c.report;
        EXPECT_EQ(got->access, nullptr);
        EXPECT_STREQ(got->name, "old");
        EXPECT_EQ(got->high, 2.0);
        // Losing the tic labeller does not cost the label: it still becomes a value axis.
        if (c.v < 7) {
            ASSERT_NE(got->valLabel, nullptr);
            EXPECT_STREQ(got->valLabel->label, "lab");
        }
    }
}

TEST_F(GraphBody, OldAxisBlockKeepsLabelsAndDropsLabellers)
{
    std::string bytes = write_stream('w', [](VOhandle sm) {
        put_i32(sm, 0);
        // Three pairs of label and labeller word follow, for the time, d1 and d2 axes. A null
        // label gives no axis, and the non-zero labeller word after "T" triggers the report
        // without losing that label.
        VOsmStrWrite(sm, "T");
        put_i32(sm, 1);
        VOsmStrWrite(sm, nullptr);
        put_i32(sm, 0);
        VOsmStrWrite(sm, "D2");
        put_i32(sm, 0);
    }, 6);
    VIdax *dax = nullptr;
    read_stream(bytes, [&](VOhandle sm) { dax = MArstaxinfo(sm); }, 6);
    ASSERT_NE(dax, nullptr);
    ASSERT_NE(dax->time, nullptr);
    EXPECT_STREQ(dax->time->label, "T");
    EXPECT_EQ(dax->d1, nullptr);
    ASSERT_NE(dax->d2, nullptr);
    EXPECT_STREQ(dax->d2->label, "D2");
    EXPECT_TRUE(reports.saw("2/5 Can't restore tic labeller structures. [MArstaxinfo]"));
    VIdaxfree(dax);
}

// ---- Refusals, truncation, malformed bodies --------------------------------

TEST_F(GraphBody, StringTooLongIsRefusedNotCut)
{
    QN_DATAGROUP *dg = keep(VPdgcreate());
    std::string big(40000, 'a');
    VPdgtitle(dg, big.c_str());
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        // The save returns 0 but still finishes the body, with a null title in place of the long
        // one. The sentinel and the readable group below show that the stream stays usable.
        EXPECT_EQ(MAdgsave(dg, sm), 0);
        put_i32(sm, kSentinel);
    });
    EXPECT_TRUE(reports.saw("2/4 String too long for a stream"));
    QN_DATAGROUP *got = nullptr;
    read_stream(bytes, [&](VOhandle sm) {
        got = keep(MAdgretrieve(sm));
        EXPECT_EQ(get_i32(sm), kSentinel);
    });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->title, nullptr);
}

TEST_F(GraphBody, TruncatedGroupsFailCleanlyInBothForms)
{
    QN_DATAGROUP *dg = keep(make_group());
    for (bool withTable : {false, true}) {
        for (int access : {'w', 'W'}) {
            // Made anew for each form, so the drop count starts from zero. The null pointer of the
            // first round leaves the hooks empty.
            std::unique_ptr<Table> table(withTable ? new Table : nullptr);
            std::string bytes = write_stream(access, [&](VOhandle sm) { MAdgsave(dg, sm); });
            // The text form closes with a newline and a zero byte; a token
            // running to the end of the data fails, so the newline is needed.
            size_t whole = bytes.size() - (access == 'W' ? 1 : 0);
            // A stream that ends inside the group's first item is at its
            // end of data: the stream reports that (or not) itself.
            size_t first = access == 'W' ? bytes.find("\n    C") : 8;
            int dropped = 0;
            // Tries every shorter length, so the cut falls inside each field and between fields in
            // turn. The leak counts in TearDown then cover whatever was half built at each cut.
            for (size_t len = 4; len < bytes.size(); len++) {
                reports.texts.clear();
                QN_DATAGROUP *got = nullptr;
                read_stream(bytes.substr(0, len), [&](VOhandle sm) { got = MAdgretrieve(sm); });
                if (len < whole) {
                    EXPECT_EQ(got, nullptr) << access << " cut at " << len;
                    if (len > first) {
                        EXPECT_TRUE(reports.saw("[MAdgretrieve]")) << access << " cut at " << len;
                    }
                } else {
                    EXPECT_NE(got, nullptr) << access << " cut at " << len;
                }
                keep(got);
                if (table) {
                    // A failed read must take its descriptors back out of the table, otherwise the
                    // entries would point to freed records. A complete read leaves the group's
                    // four.
                    EXPECT_EQ(table->count(GB_KIND_VDP), got ? 4 : 0) << "cut at " << len;
                    dropped = table->drops;
                    // The same bytes carry the same ids, so entries left here would make the next
                    // read fill the descriptors of an earlier group instead of making new ones.
                    table->entries.clear();
                }
            }
            if (table) {
                EXPECT_GT(dropped, 0);
            }
            for (QN_DATAGROUP *g : groups)
                if (g != dg)
                    VPdgdelete(g);
            // The groups just deleted are dropped from the list, so that TearDown does not delete
            // them again; the source group stays for the next round.
            groups.assign(1, dg);
        }
    }
}

// A small group body written item by item at the current version, with
// the counts given (each honest unless overridden).
struct Counts {
    // A count of 1 is followed by its one item. Any other value is written alone, with no items
    // after it, so it claims more than the body holds or is negative.
    int16_t vars = 1;
    int16_t thresholds = 1;
    int16_t args = 1;
    int32_t priorities = 1;
};

void small_group(VOhandle sm, const Counts &c)
{
    VOsmPtrWrite(sm, 1);
    VOsmStrWrite(sm, "t");
    put_u8(sm, 0);
    put_i32(sm, 15);
    put_i16(sm, c.vars);
    // The rest of the group still follows a false count, so the reader must refuse it against the
    // data left rather than run into the end of the stream.
    if (c.vars == 1) {
        VOsmPtrWrite(sm, 2);
        for (int i = 0; i < 3; i++)
            put_i32(sm, 1);
        VOsmPtrWrite(sm, 0);
        VOsmStrWrite(sm, nullptr);
        VOsmPtrWrite(sm, 0);
        put_u8(sm, 8);
        put_u8(sm, 0);
        put_f64(sm, 0);
        put_f64(sm, 1);
        for (int i = 0; i < 4; i++)
            put_u8(sm, 1);
        put_i16(sm, c.thresholds);
        if (c.thresholds == 1) {
            put_i16(sm, 32767);
            put_i32(sm, 4);
            put_u8(sm, 0);
        }
        VOsmStrWrite(sm, "v");
        put_u8(sm, 0);
    }
    for (int i = 0; i < 4; i++)
        put_f32(sm, 10.0f * i);
    put_i32(sm, 0);
    put_i32(sm, 1);
    put_u8(sm, 1);
    put_i16(sm, 1);
    put_i16(sm, 0);
    VOsmPtrWrite(sm, 9);
    VOsmStrWrite(sm, "Line Graph");
    put_i16(sm, c.args);
    if (c.args == 1) {
        VOsmStrWrite(sm, "k");
        VOsmStrWrite(sm, "v");
    }
    put_u8(sm, 0);
    put_u8(sm, 0);
    put_u8(sm, 0);
    // This count is 32 bits wide, unlike the other three. At 0x7FFFFFFF items of four bytes, the
    // size needed no longer fits in 32 bits, so the check must not be misled by wrap-around.
    put_i32(sm, c.priorities);
    if (c.priorities == 1)
        put_i32(sm, 4);
    put_u8(sm, 0);
    put_i32(sm, 'h');
    put_u8(sm, 0);
    put_u8(sm, 0);
    put_u8(sm, 0);
}

TEST_F(GraphBody, CountsTheDataCannotHoldAreRefused)
{
    struct Case {
        const char *what;
        Counts counts;
        bool reads;
    };
    // The honest case comes first to prove that the layout written by hand is itself readable. The
    // others differ from it in a single count, so their failure can be put down to that count.
    const Case cases[] = {
        {"honest", Counts{}, true},
        {"negative variable count", Counts{-1, 1, 1, 1}, false},
        {"variable count past the end", Counts{30000, 1, 1, 1}, false},
        {"threshold count past the end", Counts{1, 30000, 1, 1}, false},
        {"negative threshold count", Counts{1, -3, 1, 1}, false},
        {"argument count past the end", Counts{1, 1, 32000, 1}, false},
        {"priority count past the end", Counts{1, 1, 1, 0x7FFFFFFF}, false},
        {"negative priority count", Counts{1, 1, 1, -5}, false},
    };
    for (int access : {'w', 'W'}) {
        for (const Case &c : cases) {
            reports.texts.clear();
            std::string bytes = write_stream(access, [&](VOhandle sm) { small_group(sm, c.counts); });
            QN_DATAGROUP *got = nullptr;
            read_stream(bytes, [&](VOhandle sm) { got = keep(MAdgretrieve(sm)); });
            EXPECT_EQ(got != nullptr, c.reads) << c.what;
            if (c.reads) {
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->varCount, 1);
                EXPECT_EQ(got->dfd->formatter, reinterpret_cast<intptr_t>(&fmt_line));
                EXPECT_EQ(got->priorityCount, 1);
                // The streamed message is evaluated only when the expectation fails, so front() is
                // not called on an empty list.
                EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
            } else {
                EXPECT_TRUE(reports.saw("2/4 Object stream damaged: a count exceeds the data left. [MAdgretrieve]")) << c.what;
            }
        }
    }
}

TEST_F(GraphBody, ReadingADamagedStreamGivesNothing)
{
    QN_DATAGROUP *dg = keep(make_group());
    // Two bodies are written, but the reader gets just the first 40 bytes, which end inside the
    // first one.
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        MAdgsave(dg, sm);
        MAdgsave(dg, sm);
    });
    // The first group cut short: after it, the stream reads nothing more.
    read_stream(bytes.substr(0, 40), [&](VOhandle sm) {
        EXPECT_EQ(MAdgretrieve(sm), nullptr);
        EXPECT_EQ(MAdgretrieve(sm), nullptr);
    });
    // Two reports for two failed reads: both come from the first, and the second read adds
    // nothing, so a caller that goes on over a damaged stream does not flood the log.
    EXPECT_EQ(reports.texts.size(), 2u) << "the cut and the unread body, reported once";
}

}  // namespace
