// Attribute access of data groups: selectors, colours with a default,
// viewports, grids, frames, the keyword lists and the utilities.
#include <cstring>

#include "graphs/graphs_fixture.h"

using namespace gtest_graphs;

namespace {

// Stores attributes of data groups and variable descriptors through setters and reads them back
// through the matching getters, covering the value before anything is set, the value after, and
// the result for a bad selector. A group is built with VPdgcreate, given descriptors by VPdgvdadd
// where a variable selector is needed, and deleted at the end of its test. Colours and screen
// viewports depend on whether a device is open, so those tests set values before and after
// open_cycle_device. The file-level horiz_answer and visited carry data between a test and its
// callback, so they must be set before the call that uses them.
class GraphAttr : public GraphTest {};

TEST_F(GraphAttr, AxisSelectors) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    EXPECT_EQ(VGdgaxlabel(dg, 'x'), nullptr);
    EXPECT_TRUE(r.saw("1/4 Unknown axis type [VGdgaxlabel]"));
    VPdgaxlabel(dg, 't', "Time");
    // The selector ignores letter case: a label stored under 't' is found under 'T' as well.
    EXPECT_STREQ(VGdgaxlabel(dg, 'T'), "Time");
    EXPECT_STREQ(VGdgaxlabel(dg, 't'), "Time");
    EXPECT_EQ(VGdgaxlabel(dg, '1'), nullptr);
    VPdgaxlabel(dg, '2', "Depth");
    EXPECT_STREQ(VGdgaxlabel(dg, '2'), "Depth");
    // An empty text removes the label, so the getter gives null afterwards, not an empty string.
    VPdgaxlabel(dg, '2', "");
    EXPECT_EQ(VGdgaxlabel(dg, '2'), nullptr);
    VPdgaxlabel(dg, 'q', "x");
    EXPECT_TRUE(r.saw("1/4 Unknown axis type [VPdgaxlabel]"));
    // The third argument is the name put in brackets in the report, so a wrong selector is
    // reported under the caller's name.
    EXPECT_EQ(VGdgaxisof(dg, 7, "mine"), nullptr);
    EXPECT_TRUE(r.saw("1/4 Unknown axis type [mine]"));
    VPdgdelete(dg);
}

TEST_F(GraphAttr, TitleColourOnAndOffTheDevice) {
    QN_DATAGROUP *dg = VPdgcreate();
    int32_t c = 0;
    VGdgtitlecolor(dg, &c);
    EXPECT_EQ(c, rgb(128, 128, 128));  // the frame colour by default
    VPdgtitlergb(dg, 255, 0, 0);
    VGdgtitlecolor(dg, &c);
    // With no device open the colour stays packed, 0xFF in the top byte and red below it. The cast
    // is needed because that value is negative as an int32_t.
    EXPECT_EQ((uint32_t)c, 0xFFFF0000u);
    open_cycle_device();
    VPdgtitlergb(dg, 255, 0, 0);
    VGdgtitlecolor(dg, &c);
    // With the device open, setting the same red reads back as index 1, not as a packed colour.
    EXPECT_EQ(c, 1);
    // A packed colour and a plain index go in through the same setter. Blue comes back as index 4,
    // while 6 is already an index and comes back unchanged.
    const int32_t blue = rgb(0, 0, 255), index = 6;
    VPdgtitlecolor(dg, &blue);
    VGdgtitlecolor(dg, &c);
    EXPECT_EQ(c, 4);
    VPdgtitlecolor(dg, &index);
    VGdgtitlecolor(dg, &c);
    EXPECT_EQ(c, 6);
    VPdgtitlecolor(dg, nullptr);  // back on default
    VGdgtitlecolor(dg, &c);
    EXPECT_EQ(c, rgb(128, 128, 128));
    VPdgdelete(dg);
}

TEST_F(GraphAttr, DefaultColoursOfTheRecords) {
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgfrclrndx(dg, 3);
    VPdgbkclrndx(dg, 9);
    VPdgvdadd(dg, VPvdcreate(nullptr, 5));
    int32_t c = -1;
    VGdgdatabkcolor(dg, &c);
    // Until the data area has a background of its own, it takes the group's, here 9.
    EXPECT_EQ(c, 9);
    VPdgdatabkclrndx(dg, 2);
    VGdgdatabkcolor(dg, &c);
    EXPECT_EQ(c, 2);
    // Axis label set, tick labels never touched: frame colour.
    VPdgaxlabel(dg, '1', "x");
    VGdgticlcolor(dg, '1', &c);
    EXPECT_EQ(c, 3);
    VGdgaxlabelcolor(dg, '1', &c);
    EXPECT_EQ(c, 3);
    VGdgaxlabelcolor(dg, '2', &c);
    // Axis '2' has had no label set, and its label colour still falls back to the frame colour, 3.
    EXPECT_EQ(c, 3);
    VPdgticlclrndx(dg, '1', 5);
    VGdgticlcolor(dg, '1', &c);
    EXPECT_EQ(c, 5);
    VPdgaxlabelclrndx(dg, '1', 8);
    VGdgaxlabelcolor(dg, '1', &c);
    EXPECT_EQ(c, 8);
    VGdgvdvallabelcolor(dg, 1, &c);
    // The value label and the tick labels of a variable also fall back to the frame colour. Each
    // then gets its own colour below, one as an index and one as red, green and blue.
    EXPECT_EQ(c, 3);
    VGdgvdvalticlcolor(dg, 1, &c);
    EXPECT_EQ(c, 3);
    VPdgvdvallabelclrndx(dg, 1, 11);
    VPdgvdvalticlrgb(dg, 1, 1, 2, 3);
    VGdgvdvallabelcolor(dg, 1, &c);
    EXPECT_EQ(c, 11);
    VGdgvdvalticlcolor(dg, 1, &c);
    EXPECT_EQ(c, rgb(1, 2, 3));
    VPdgbkrgb(dg, 4, 5, 6);
    VGdgbkcolor(dg, &c);
    EXPECT_EQ(c, rgb(4, 5, 6));  // stored as given
    const int32_t spec = rgb(7, 8, 9);
    VPdgfrcolor(dg, &spec);
    VGdgfrcolor(dg, &c);
    EXPECT_EQ(c, spec);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, VariableSelectorsWarnOutOfRange) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgvdadd(dg, VPvdcreate(nullptr, 5));
    // The group holds one variable, so selector 2 is already past the end.
    VPdgvdvallabelclrndx(dg, 2, 1);
    EXPECT_TRUE(r.saw("1/4 Invalid index [VPdgvdvallabelclrndx]"));
    // Variables are counted from 1. Selectors 0 and -1 give null, and 1 gives the head of the
    // group's list.
    EXPECT_EQ(VGdgvdpof(dg, 0, "x"), nullptr);
    EXPECT_EQ(VGdgvdpof(dg, -1, "x"), nullptr);
    EXPECT_EQ(VGdgvdpof(dg, 1, "x"), dg->first);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, FontsAreCopiedAndFreed) {
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgvdadd(dg, VPvdcreate(nullptr, 5));
    VItitlefont font{};
    font.word[0] = 12;
    // The name points at a string literal, so the group has to hold its own copy: releasing this
    // pointer along with the group would be an error. The loop below therefore compares the name
    // pointers as well as the text.
    font.name = const_cast<char *>("Times");
    VPdgtitlefont(dg, &font);
    VPdgaxlabelfont(dg, 't', &font);
    VPdgticlfont(dg, '2', &font);
    VPdgvdvallabelfont(dg, 1, &font);
    VPdgvdvalticlfont(dg, 1, &font);
    for (VItitlefont *f : {VGdgtitlefont(dg), VGdgaxlabelfont(dg, 't'), VGdgticlfont(dg, '2'),
                           VGdgvdvallabelfont(dg, 1), VGdgvdvalticlfont(dg, 1)}) {
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f, &font);
        EXPECT_EQ(f->word[0], 12);
        EXPECT_STREQ(f->name, "Times");
        EXPECT_NE(f->name, font.name);
    }
    VPdgticlfont(dg, '2', nullptr);
    EXPECT_EQ(VGdgticlfont(dg, '2'), nullptr);
    VPdgtitlefont(dg, nullptr);
    EXPECT_EQ(VGdgtitlefont(dg), nullptr);
    VPdgdelete(dg);
}

int axis_fn(void *, double *, char *, VItd *) {
    return 1;
}

TEST_F(GraphAttr, AxisTickLabelFunction) {
    QN_DATAGROUP *dg = VPdgcreate();
    EXPECT_EQ(VGdgticlabfcn(dg, 't'), nullptr);
    double args[2] = {1.5, 2.5};
    // The returned block holds the 16 bytes of arguments, so its second double reads 2.5.
    void *block = VPdgticlabfcn(dg, 't', axis_fn, args, sizeof args);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<double *>(block)[1], 2.5);
    EXPECT_EQ(VGdgticlabfcn(dg, 't'), axis_fn);
    // A null function takes the binding away: no block is returned, and the getter gives null
    // again.
    EXPECT_EQ(VPdgticlabfcn(dg, 't', nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(VGdgticlabfcn(dg, 't'), nullptr);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, Viewports) {
    QN_DATAGROUP *dg = VPdgcreate();
    double box[4];
    VGdgvp(dg, box);
    EXPECT_EQ(box[0], 0.0);
    EXPECT_EQ(box[1], 0.0);
    EXPECT_EQ(box[2], 32767.0);
    EXPECT_EQ(box[3], 32767.0);
    // A box is x and y of the low corner, then x and y of the high corner. The x pair 20000, 10000
    // and the y pair 30000, 5000 are each swapped, which gives 10000, 5000, 20000, 30000.
    double in[4] = {20000, 30000, 10000, 5000};
    VPdgvp(dg, in);
    EXPECT_EQ(in[0], 10000.0);  // sorted in place
    EXPECT_EQ(in[3], 30000.0);
    VGdgvp(dg, box);
    EXPECT_EQ(box[0], 10000.0);
    EXPECT_EQ(box[1], 5000.0);
    EXPECT_EQ(box[2], 20000.0);
    EXPECT_EQ(box[3], 30000.0);
    // Here just the x pair is out of order, so 0.75 and 0.25 change places and the y values stay
    // where they are.
    float p1[2] = {0.75f, 0.1f}, p2[2] = {0.25f, 0.9f};
    VPdgNDCvp(dg, p1, p2);
    EXPECT_EQ(p1[0], 0.25f);
    EXPECT_EQ(p2[0], 0.75f);
    float q1[2], q2[2];
    VGdgNDCvp(dg, q1, q2);
    EXPECT_EQ(q1[0], 0.25f);
    EXPECT_EQ(q1[1], 0.1f);
    EXPECT_EQ(q2[0], 0.75f);
    EXPECT_EQ(q2[1], 0.9f);
    // No device: the screen viewport cannot be set.
    double screen[4] = {1, 2, 3, 4};
    VPdgscreenvp(dg, screen);
    VGdgNDCvp(dg, q1, q2);
    EXPECT_EQ(q1[0], 0.25f);
    open_cycle_device();
    // This scale takes 32767 to 639, the last pixel of the device. The box set below must come
    // back in exact pixels after its conversion.
    rec::settings().scale = 639.0 / 32767.0;  // a 640 x 640 device
    double s[4] = {64, 128, 320, 640};
    VPdgscreenvp(dg, s);
    VGdgscreenvp(dg, box);
    EXPECT_EQ(box[0], 64.0);
    EXPECT_EQ(box[1], 128.0);
    EXPECT_EQ(box[2], 320.0);
    EXPECT_EQ(box[3], 640.0);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, GridAndTimeAxisDefaults) {
    QN_DATAGROUP *dg = VPdgcreate();
    int32_t colour = 0, type = -5, width = -5;
    VGdggrid_attr(dg, &colour, &type, &width);
    EXPECT_EQ(colour, rgb(128, 128, 128));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(width, 1);
    float start = 0, incr = 0;
    VGdgtime_start_incr(dg, &start, &incr);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(incr, 1.0f);
    int32_t c = 5, t = 2, w = 3;
    // A null pointer leaves that attribute alone. The width stays 1 here, and the later call that
    // passes just &w changes it to 3. The getter takes null for values that are not wanted, too.
    VPdggrid_attr(dg, &c, &t, nullptr);
    VGdggrid_attr(dg, &colour, &type, &width);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(width, 1);
    VPdggrid_attr(dg, nullptr, nullptr, &w);
    VGdggrid_attr(dg, nullptr, nullptr, &width);
    EXPECT_EQ(width, 3);
    float s = 10.0f;
    VPdgtime_start_incr(dg, &s, nullptr);
    VGdgtime_start_incr(dg, &start, &incr);
    EXPECT_EQ(start, 10.0f);
    EXPECT_EQ(incr, 1.0f);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, FramesAndSmallFields) {
    QN_DATAGROUP *dg = VPdgcreate();
    VIframe f{};
    VGdgframe(dg, &f);
    EXPECT_EQ(f.type, 1);
    f.type = 2;
    f.width = 4;
    // The data frame and the group's own frame are kept apart: the first becomes type 2 while the
    // second still reads 1.
    VPdgdataframe(dg, &f);
    EXPECT_EQ(VGdgdataframetype(dg), 2);
    EXPECT_EQ(VGdgframetype(dg), 1);
    VIframe g{};
    VGdgdataframe(dg, &g);
    EXPECT_EQ(g.width, 4);
    VPdgframetype(dg, 3);
    EXPECT_EQ(VGdgframetype(dg), 3);
    VPdglegend_orientation(dg, 2);
    VPdgbevelbar(dg, 1);
    VPdgdevice(dg, 3);
    VPdgscroll_amount(dg, 6);
    EXPECT_EQ(VGdglegend_orientation(dg), 2);
    EXPECT_EQ(VGdgbevelbar(dg), 1);
    EXPECT_EQ(VGdgdevice(dg), 3);
    EXPECT_EQ(VGdgscroll_amount(dg), 6);
    EXPECT_EQ(VGdgdfbuffernum(dg), 1);
    // The second argument is a mask over the status bits. With status 6, mask 2 gives 2 and mask 1
    // gives 0.
    dg->dfd->status = 6;
    EXPECT_EQ(VGdgdfstatus(dg, 2), 2u);
    EXPECT_EQ(VGdgdfstatus(dg, 1), 0u);
    VPdgtitle(dg, "Tank");
    EXPECT_STREQ(VGdgtitle(dg), "Tank");
    VPdgtitle(dg, "");
    EXPECT_EQ(VGdgtitle(dg), nullptr);
    VPdgdelete(dg);
}

int horiz_answer = 0;
// Answers query 17 with horiz_answer and any other with 0, so a test sets horiz_answer before it
// asks for a direction.
int32_t horiz_query(QN_DATAGROUP *, int32_t flag, intptr_t, void *) {
    return flag == 17 ? horiz_answer : 0;
}

TEST_F(GraphAttr, YLabelDirectionAsksTheFormatter) {
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgYaxislabel_direction(dg, 'v');
    EXPECT_EQ(VGdgYaxislabel_direction(dg), 'v');
    VG_hooks.dfQuery = horiz_query;
    // An answer of 1 turns the requested 'v' into 'h'; with 0 the requested direction is stored as
    // it is.
    horiz_answer = 1;
    VPdgYaxislabel_direction(dg, 'v');
    EXPECT_EQ(VGdgYaxislabel_direction(dg), 'h');
    horiz_answer = 0;
    VPdgYaxislabel_direction(dg, 'r');
    EXPECT_EQ(VGdgYaxislabel_direction(dg), 'r');
    VPdgdelete(dg);
}

TEST_F(GraphAttr, GroupInfoListsStopAtAnUnknownCode) {
    QN_DATAGROUP *dg = VPdgcreate();
    // Code 14 sets the title, then the unknown code 5 ends the list with result 0. What was set
    // before it stays set.
    EXPECT_EQ(VPdginfo(dg, 14, "Level", 5, "text", 0), 0);
    EXPECT_STREQ(VGdgtitle(dg), "Level");
    // The list is read as a code followed by its values: 11 sets 4 slots, 2 switches the legend
    // flag off, 1 labels axis 't', 10 sets the scroll amount to 3, and the final 0 ends the list.
    EXPECT_EQ(VPdginfo(dg, 11, 4, 2, (unsigned)V_CTX_LEGEND, 0, 1, 't', "Time", 10, 3, 0), 1);
    EXPECT_EQ(VGdgslots(dg), 4);
    EXPECT_EQ(VGdgcontext(dg, V_CTX_LEGEND), 0u);
    EXPECT_STREQ(VGdgaxlabel(dg, 't'), "Time");
    EXPECT_EQ(VGdgscroll_amount(dg), 3);
    char *title = nullptr, *label = nullptr;
    int32_t slots = 0, scroll = 0;
    uint32_t flags = 1;
    float start = 0, incr = 0;
    // Code 2 takes a mask and then the address for the result. The legend flag was cleared above,
    // so of the two flags asked for just the title one comes back.
    EXPECT_EQ(VGdginfo(dg, 14, &title, 11, &slots, 1, 't', &label, 2, (unsigned)(V_CTX_TITLE | V_CTX_LEGEND), &flags,
                       10, &scroll, 13, &start, &incr, 0),
              1);
    EXPECT_STREQ(title, "Level");
    EXPECT_EQ(slots, 4);
    EXPECT_STREQ(label, "Time");
    EXPECT_EQ(flags, V_CTX_TITLE);
    EXPECT_EQ(scroll, 3);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(VGdginfo(dg, 4, 0), 0);
    EXPECT_EQ(VGdginfo(dg, 99, 0), 0);
    // The formatter codes reach no binding yet: outputs report none.
    intptr_t formatter = 5;
    EXPECT_EQ(VGdginfo(dg, 3, &formatter, 0), 1);
    EXPECT_EQ(formatter, 0);
    VPdgdelete(dg);
}

TEST_F(GraphAttr, DescriptorInfoLists) {
    int16_t data = 0;
    VDP *vd = VPvdcreate(&data, 3);
    int32_t f = -1;
    EXPECT_EQ(VGvdinfo(vd, 9, &f, 0), 1);
    EXPECT_EQ(f, 1);
    // Code 9 can be read but not set, so the setter's list fails on it.
    EXPECT_EQ(VPvdinfo(vd, 9, 0), 0);
    // The range must be passed as doubles, since a variable argument list does not convert an
    // integer to the type that is read from it.
    EXPECT_EQ(VPvdinfo(vd, 2, -5.0, 5.0, 8, 2, 3, 4, 12, 3, 14, 'o', 18, "v1", 17, "label", 0), 1);
    double low = 0, high = 0;
    int32_t s = 0, d2 = 0, d1 = 0, width = 0, symbol = 0;
    char *name = nullptr, *label = nullptr;
    EXPECT_EQ(VGvdinfo(vd, 2, &low, &high, 8, &s, &d2, &d1, 12, &width, 14, &symbol, 18, &name, 17, &label, 0), 1);
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 5.0);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(d2, 3);
    EXPECT_EQ(d1, 4);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(symbol, 'o');
    EXPECT_STREQ(name, "v1");
    EXPECT_STREQ(label, "label");
    EXPECT_EQ(VPvdinfo(vd, 13, 1, 2, 3, 0), 1);
    EXPECT_EQ(vd->color, rgb(1, 2, 3));
    EXPECT_EQ(VGvdinfo(vd, 13, 0), 0);
    EXPECT_EQ(VGvdinfo(vd, 6, 0), 0);
    int32_t n = 0;
    VIctt *table = nullptr;
    // Setting a single colour through code 13 leaves a colour table with one entry, which is what
    // code 7 hands out.
    EXPECT_EQ(VGvdinfo(vd, 7, &n, &table, 0), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(table[0].color, rgb(1, 2, 3));
    VPvddelete(vd);
}

TEST_F(GraphAttr, SameRangeAndLogStatus) {
    QN_DATAGROUP *dg = VPdgcreate();
    // A group with no variables counts as having one range and one log status.
    EXPECT_EQ(VUdgvdSameRange(dg), 1);
    EXPECT_EQ(VUdgvdSameLogStatus(dg), 1);
    VDP *a = VPvdcreate(nullptr, 8), *b = VPvdcreate(nullptr, 8);
    VPdgvdadd(dg, a);
    VPdgvdadd(dg, b);
    // Ends that differ by 0.00004 still count as the same range, while the difference of 0.0001
    // below does not.
    VPvd_drange(b, 0.00004, 1.0);
    EXPECT_EQ(VUdgvdSameRange(dg), 1);
    VPvd_drange(b, 0.0, 1.0001);
    EXPECT_EQ(VUdgvdSameRange(dg), 0);
    EXPECT_EQ(VUdgvdSameLogStatus(dg), 1);
    VPvdlog(b, 1);
    EXPECT_EQ(VUdgvdSameLogStatus(dg), 0);
    VPdgdelete(dg);
}

std::vector<void *> visited;
// Works on any node whose next link is its first member, since the cast writes to the start of the
// node.
void visit(void *p) {
    visited.push_back(p);
    // The next link is read before the call: clearing it does not stop the walk.
    *static_cast<void **>(p) = nullptr;
}

TEST_F(GraphAttr, TraverseReadsTheNextLinkFirst) {
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *a = VPvdcreate(nullptr, 5), *b = VPvdcreate(nullptr, 5);
    VPdgvdadd(dg, a);
    VPdgvdadd(dg, b);
    visited.clear();
    VUdgtraverse(dg->first, visit);
    EXPECT_EQ(visited, (std::vector<void *>{a, b}));
    // visit cleared a's link, so without this b could not be reached from the head of the list
    // when the group is deleted.
    a->next = b;  // mend the list
    VPdgdelete(dg);
}

TEST_F(GraphAttr, ListingNamesGroupsAndUnattachedDescriptors) {
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgvdadd(dg, VPvdcreate(nullptr, 5));
    VDP *loose = VPvdcreate(nullptr, 5);
    testing::internal::CaptureStdout();
    VUdgvdlist();
    std::string out = testing::internal::GetCapturedStdout();
    char expect[128];
    snprintf(expect, sizeof expect, "\nData group#1: %px\n    Variable descriptor#1: %px\n", (void *)dg,
             (void *)dg->first);
    // The match must be at position 0, so this group has to be the first one listed and no other
    // group may be alive.
    EXPECT_EQ(out.find(expect), 0u) << out;
    snprintf(expect, sizeof expect, "\nUnattached\n     Variable descriptor#1: %px\n", (void *)loose);
    EXPECT_NE(out.find(expect), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    // This descriptor belongs to no group, so deleting the group would not release it.
    VPvddelete(loose);
    VPdgdelete(dg);
}

}  // namespace
