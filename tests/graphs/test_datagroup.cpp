// Data groups: defaults, the global list, the variable list, context
// rules and priorities, copies and the expanded copy, slots and parent.
#include <cstring>

#include "graphs/graphs_fixture.h"

using namespace gtest_graphs;

namespace {

// Builds small data groups with VPdgcreate, changes them through the library's calls, and then
// compares both the getters' answers and the raw struct fields with fixed values. The list tests
// share three helpers: named() makes descriptors told apart by number, order() reads those numbers
// back in list order, and check_list() verifies the links after a change. A descriptor is deleted
// along with the group that holds it, while one that was removed, replaced or refused has to be
// deleted by the test itself. Some tests fill in fields or install hooks by hand, so the order of
// setup, call and cleanup matters there.
class DataGroup : public GraphTest {};

TEST_F(DataGroup, NewGroupDefaults) {
    QN_DATAGROUP *dg = VPdgcreate();
    EXPECT_EQ(VIdgvalid(dg, nullptr), 1);
    // Position 0 asks for the number of variables, which comes back in the pointer itself, hence
    // the cast.
    EXPECT_EQ((intptr_t)VGdgvd(dg, 0), 0);
    EXPECT_EQ(dg->slots, 1);
    EXPECT_EQ(dg->bufferNum, 1);
    EXPECT_EQ(dg->scroll, 0);
    EXPECT_EQ(VGdgcontext(dg, 0xFFFFFFFFu), 0x0FF9000Fu);
    EXPECT_EQ(dg->effective, 0x0FF9000Fu);
    EXPECT_EQ(dg->title, nullptr);
    ASSERT_NE(dg->dfd, nullptr);
    EXPECT_EQ(dg->dfd->formatter, 0);
    EXPECT_EQ(dg->bkColor, 0);
    EXPECT_EQ(dg->frColor, rgb(128, 128, 128));
    EXPECT_EQ(dg->device, 1);
    EXPECT_EQ(dg->ylabelDirection, 'h');
    EXPECT_EQ(dg->parent, 0u);
    EXPECT_EQ(dg->vp[2], 32767.0f);
    ASSERT_NE(dg->titleColor, nullptr);
    EXPECT_EQ(dg->titleColor->useDefault, 1);
    ASSERT_NE(dg->dataBkColor, nullptr);
    EXPECT_EQ(dg->dataBkColor->useDefault, 1);
    for (const VIframe *f : {&dg->outerFrame, &dg->dataFrame}) {
        EXPECT_EQ(f->type, 1);
        EXPECT_EQ(f->width, 1);
        EXPECT_EQ(f->color, -2);
        EXPECT_EQ(f->light, -2);
        EXPECT_EQ(f->dark, -2);
        // The four sides are checked through their sum, so a failure here does not tell which side
        // differs.
        EXPECT_EQ(f->left + f->right + f->top + f->bottom, 4);
        EXPECT_EQ(f->shade, 0);
    }
    VPdgdelete(dg);
}

TEST_F(DataGroup, GlobalListIsNewestFirst) {
    QN_DATAGROUP *a = VPdgcreate(), *b = VPdgcreate(), *c = VPdgcreate();
    EXPECT_EQ(VGdgget(1), c);
    EXPECT_EQ(VGdgget(2), b);
    EXPECT_EQ(VGdgget(3), a);
    // Position 0 gives the length of the list. The groups_ value stands for the groups that were
    // there before the three made here, so the first position past the end is groups_ + 4.
    EXPECT_EQ((intptr_t)VGdgget(0), groups_ + 3);
    EXPECT_EQ(VGdgget(groups_ + 4), nullptr);
    EXPECT_EQ(VGdgget(-1), nullptr);
    // Deleting from the middle and the head keeps the list linked.
    VPdgdelete(b);
    EXPECT_EQ(VGdgget(1), c);
    EXPECT_EQ(VGdgget(2), a);
    VPdgdelete(c);
    EXPECT_EQ(VGdgget(1), a);
    // The head's back link holds the address of the list variable rather than null. With b and c
    // gone, a has become the head and must have been given that link.
    EXPECT_EQ(a->previous, static_cast<void *>(&VC_dglist));
    VPdgdelete(a);
}

TEST_F(DataGroup, DeviceFollowsTheSelectedLogicalDevice) {
    open_cycle_device();
    ASSERT_EQ(VUopendevice("REC2"), 2);  // opened and selected
    ASSERT_GT(GRdev_select, 0);
    // Created only after the second device is selected, so the 2 expected below cannot be mistaken
    // for the 1 that a new group has in NewGroupDefaults.
    QN_DATAGROUP *a = VPdgcreate();
    EXPECT_EQ(a->device, 2);
    VPdgdelete(a);
}

// Names the variables of a list by their base pointer value.
std::vector<intptr_t> order(QN_DATAGROUP *dg) {
    std::vector<intptr_t> v;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        v.push_back(reinterpret_cast<intptr_t>(vd->base));
    return v;
}

VDP *named(intptr_t n) {
    // The number is stored as an address purely as a label. order() turns it back into a number,
    // and nothing here reads through it.
    return VPvdcreate(reinterpret_cast<void *>(n), 5);
}

// Checks the invariants: count, parents, flags and back links.
void check_list(QN_DATAGROUP *dg) {
    int n = 0;
    // The first descriptor points back to the group itself, not to null, so the walk starts with
    // the group as the previous element.
    void *prev = dg;
    for (VDP *vd = dg->first; vd; vd = vd->next, n++) {
        EXPECT_EQ(vd->previous, prev);
        EXPECT_EQ(vd->parent, dg);
        EXPECT_EQ(vd->inGroup, 1);
        prev = vd;
    }
    // The walk counts by the forward links, so this catches a varCount that was not kept in step
    // with an insertion or a removal.
    EXPECT_EQ(n, dg->varCount);
}

TEST_F(DataGroup, InsertPositions) {
    struct Case {
        int32_t n;
        std::vector<intptr_t> expect;
    } cases[] = {
        {0, {9, 1, 2, 3}}, {1, {9, 1, 2, 3}}, {-4, {9, 1, 2, 3}}, {2, {1, 9, 2, 3}},
        {3, {1, 2, 9, 3}}, {4, {1, 2, 3, 9}}, {3 + 5, {1, 2, 3, 9}},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = VPdgcreate();
        for (intptr_t i = 1; i <= 3; i++)
            VPdgvdadd(dg, named(i));
        // The number is the place the new descriptor takes: 2 turns 1, 2, 3 into 1, 9, 2, 3.
        // Anything below 1 acts as 1, and anything past the end, such as 8, appends.
        EXPECT_NE(VPdgvdinsert(dg, c.n, named(9)), nullptr);
        EXPECT_EQ(order(dg), c.expect) << "n = " << c.n;
        check_list(dg);
        VPdgdelete(dg);
    }
    QN_DATAGROUP *dg = VPdgcreate();
    // In an empty group position 3 is past the end as well, so the descriptor simply becomes the
    // only one.
    VPdgvdinsert(dg, 3, named(5));
    EXPECT_EQ(order(dg), std::vector<intptr_t>{5});
    check_list(dg);
    VPdgdelete(dg);
}

TEST_F(DataGroup, RemovedDescriptorHeadsTheUnattachedList) {
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *vd = named(1);
    VPdgvdadd(dg, vd);
    // Positions run from 1 to varCount. With one variable, both 2 and 0 remove nothing and leave
    // the descriptor in place for the valid call that follows.
    EXPECT_EQ(VPdgvdremove(dg, 2), nullptr);
    EXPECT_EQ(VPdgvdremove(dg, 0), nullptr);
    EXPECT_EQ(VPdgvdremove(dg, 1), vd);
    EXPECT_EQ(dg->varCount, 0);
    EXPECT_EQ(dg->first, nullptr);
    EXPECT_EQ(vd->inGroup, 0);
    EXPECT_EQ(vd->parent, nullptr);
    EXPECT_EQ(VC_hvdlist, vd);
    EXPECT_EQ(vd->previous, static_cast<void *>(&VC_hvdlist));
    // With a null group, VGdgvd reads the list of unattached descriptors, using the same
    // numbering: 1 is the head and 0 gives the count.
    EXPECT_EQ(VGdgvd(nullptr, 1), vd);
    EXPECT_EQ((intptr_t)VGdgvd(nullptr, 0), unattached_ + 1);
    EXPECT_EQ(VGdgvd(nullptr, -1), nullptr);
    EXPECT_EQ(VGdgvd(dg, -1), nullptr);
    VPvddelete(vd);
    VPdgdelete(dg);
}

TEST_F(DataGroup, RemovingTheFirstMakesTheSecondFirst) {
    QN_DATAGROUP *dg = VPdgcreate();
    for (intptr_t i = 1; i <= 3; i++)
        VPdgvdadd(dg, named(i));
    VDP *gone = VPdgvdremove(dg, 1);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{2, 3}));
    check_list(dg);
    // Positions are counted afresh after each removal, so 2 now means descriptor 3. The variable
    // gone loses track of descriptor 1 here, but that one can still be reached through the
    // unattached list.
    gone = VPdgvdremove(dg, 2);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{2}));
    check_list(dg);
    VPvddelete(gone);
    // Descriptor 1 was removed before 3, so once 3 is deleted it is the head of the unattached
    // list.
    VPvddelete(VC_hvdlist);
    VPdgdelete(dg);
}

TEST_F(DataGroup, DescriptorInUseIsRefused) {
    Reports r;
    QN_DATAGROUP *a = VPdgcreate(), *b = VPdgcreate();
    VDP *vd = named(1);
    VPdgvdadd(a, vd);
    EXPECT_EQ(VPdgvdadd(b, vd), nullptr);
    EXPECT_TRUE(r.saw("2/4 Variable descriptor already in use. [VPdgvdadd]"));
    // The same refusal applies to insertion, and the report carries the name of the call that was
    // made. Neither group may change: vd stays in a and b stays empty.
    EXPECT_EQ(VPdgvdinsert(b, 1, vd), nullptr);
    EXPECT_TRUE(r.saw("2/4 Variable descriptor already in use. [VPdgvdinsert]"));
    EXPECT_EQ(a->varCount, 1);
    EXPECT_EQ(b->varCount, 0);
    check_list(a);
    // A descriptor with an owner of its own is in use too.
    VDP *owned = named(2);
    int owner;
    // Only the address of owner matters, as a non-null parent that is not a data group, so the
    // integer needs no value.
    VPvdparent(owned, &owner);
    EXPECT_EQ(VPdgvdadd(b, owned), nullptr);
    EXPECT_EQ(b->varCount, 0);
    // The refused descriptor never joined b, so deleting b would not release it.
    VPvddelete(owned);
    VPdgdelete(a);
    VPdgdelete(b);
}

TEST_F(DataGroup, SwitchReplacesInPlace) {
    QN_DATAGROUP *dg = VPdgcreate();
    for (intptr_t i = 1; i <= 3; i++)
        VPdgvdadd(dg, named(i));
    // The replaced descriptor is handed back to the caller, who has to delete it. The new one
    // takes over its position and links.
    VDP *old = VPdgvdswitch(dg, 2, named(7));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(old->base), 2);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{1, 7, 3}));
    check_list(dg);
    // A null result does not mean that the descriptor was turned down. There is nothing at
    // position 9 to replace, so 8 is appended and the group owns it from then on.
    EXPECT_EQ(VPdgvdswitch(dg, 9, named(8)), nullptr);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{1, 7, 3, 8}));
    VPvddelete(old);
    VPdgdelete(dg);
}

TEST_F(DataGroup, DeletingADescriptorOfAGroupMendsTheList) {
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *v[3];
    for (intptr_t i = 0; i < 3; i++)
        VPdgvdadd(dg, v[i] = named(i + 1));
    VPvddelete(v[1]);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{1, 3}));
    check_list(dg);
    // The first element is a separate case from the middle one: the group's own first link has to
    // move on, and descriptor 3 must then point back to the group.
    VPvddelete(v[0]);
    EXPECT_EQ(order(dg), (std::vector<intptr_t>{3}));
    check_list(dg);
    VPdgdelete(dg);
}

TEST_F(DataGroup, InvalidGroupInListLookup) {
    Reports r;
    QN_DATAGROUP bogus{};
    EXPECT_EQ(VGdgvd(&bogus, 1), nullptr);
    // The report names VGvdget although the call made was VGdgvd, so the expected text has to keep
    // that name.
    EXPECT_TRUE(r.saw("2/1 (null) [VGvdget]"));
    EXPECT_EQ(VIdgvalid(nullptr, nullptr), 0);
    // The number of reports is saved first, to show that VIdgvalid without a caller's name returns
    // 0 silently.
    size_t before = r.texts.size();
    EXPECT_EQ(VIdgvalid(&bogus, nullptr), 0);
    EXPECT_EQ(r.texts.size(), before);
}

TEST_F(DataGroup, ContextRules) {
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {0x0FFFFFFD, 0x00010009},
        // CONTEXT on, TTICS off: only the minor time ticks and their labels go.
        {V_CTX_CONTEXT | V_CTX_MINTTICS | V_CTX_TTICLABELS | V_CTX_D1TICS | V_CTX_MIND1TICS | V_CTX_D1TICLABELS,
         V_CTX_CONTEXT | V_CTX_D1TICS | V_CTX_MIND1TICS | V_CTX_D1TICLABELS},
        {V_CTX_CONTEXT | V_CTX_ROLLTICLABELS | V_CTX_PITCHTICS | V_CTX_PITCHTICLABELS,
         V_CTX_CONTEXT | V_CTX_PITCHTICS | V_CTX_PITCHTICLABELS},
        {V_CTX_CONTEXT | V_CTX_MINVTICS | V_CTX_VTICLABELS | V_CTX_MIND2TICS, V_CTX_CONTEXT},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0xF0000000u | V_CTX_OPAQUE | V_CTX_TITLE, 0xF0000000u | V_CTX_OPAQUE},
    };
    QN_DATAGROUP *dg = VPdgcreate();
    for (const Case &c : cases) {
        // The word is written straight into the field, bypassing VPdgcontext, so that VIccffix
        // alone accounts for the result.
        dg->context = c.in;
        VIccffix(dg);
        EXPECT_EQ(dg->context, c.out) << std::hex << c.in;
    }
    VIccfinit(dg);
    EXPECT_EQ(dg->context, 0x0FF9000Fu);
    // A last argument of 1 switches the given bits on and 0 switches them off; the other bits,
    // such as LEGEND, stay as they were.
    VPdgcontext(dg, V_CTX_TTICS | V_CTX_TTICLABELS, 1);
    EXPECT_EQ(VGdgcontext(dg, V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_LEGEND), V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_LEGEND);
    EXPECT_EQ(VGdgcontext_changed(dg, V_CTX_TTICS), 1);
    EXPECT_EQ(VGdgcontext_changed(dg, V_CTX_LEGEND), 0);
    VPdgcontext(dg, V_CTX_LEGEND, 0);
    EXPECT_EQ(VGdgcontext(dg, V_CTX_LEGEND), 0u);
    QN_DATAGROUP *other = VPdgcreate();
    VIccfcopy(dg, other);
    EXPECT_EQ(other->context, dg->context);
    EXPECT_EQ(other->effective, 0x0FF9000Fu);
    VPdgdelete(other);
    VPdgdelete(dg);
}

TEST_F(DataGroup, PriorityList) {
    QN_DATAGROUP *dg = VPdgcreate();
    uint32_t list[3] = {V_CTX_TITLE, V_CTX_LEGEND, V_CTX_VTICS};
    EXPECT_EQ(VPdgcontext_priority(dg, list, 3), 3);
    // Overwriting the caller's array shows that the group holds its own copy: out[0] below must
    // still be V_CTX_TITLE.
    list[0] = 0;
    // A null output array asks only for the number of entries. With an array, the last argument
    // limits how many are written, so a limit of 2 leaves out[2] at 0.
    EXPECT_EQ(VGdgcontext_priority(dg, nullptr, 0), 3);
    uint32_t out[4] = {0, 0, 0, 0};
    EXPECT_EQ(VGdgcontext_priority(dg, out, 2), 2);
    EXPECT_EQ(out[0], V_CTX_TITLE);
    EXPECT_EQ(out[1], V_CTX_LEGEND);
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(VGdgcontext_priority(dg, out, -1), 0);
    EXPECT_EQ(VPdgcontext_priority(dg, list, 1), 1);
    EXPECT_EQ(VGdgcontext_priority(dg, nullptr, 0), 1);
    EXPECT_EQ(VGdgeffective_context_priority(dg, nullptr, 0), 28);
    // Setting a null list drops the stored one, and the pointer must become null as well.
    EXPECT_EQ(VPdgcontext_priority(dg, nullptr, 0), 0);
    EXPECT_EQ(dg->priority, nullptr);
    EXPECT_EQ(VIcontext_priority_clone(nullptr, 3), nullptr);
    VPdgdelete(dg);
}

TEST_F(DataGroup, CloneCopiesWhatItShouldAndNothingElse) {
    QN_DATAGROUP *dg = VPdgcreate();
    dg->title = VIstrclone("Flow");
    dg->context = 0x0000000Fu;
    // Deliberately different from the default, so that 0x0FF9000F in the copy proves the effective
    // word was reset and not copied.
    dg->effective = 0x3u;
    dg->parent = 0x1000;
    dg->slots = 4;
    dg->bufferNum = 8;
    dg->bkColor = rgb(1, 2, 3);
    dg->scroll = 2;
    dg->bevel = 1;
    dg->outerFrame.type = 3;
    dg->titleColor->useDefault = 0;
    dg->titleColor->color = 6;
    uint32_t prio[2] = {V_CTX_TITLE, V_CTX_LEGEND};
    VPdgcontext_priority(dg, prio, 2);
    dg->dfd->args = VIdfargadd(nullptr, "Justify", "Left");
    dg->dfd->status = 7;
    dg->dfd->data = &prio;  // a private record is never copied
    VDP *vd = VPvdcreate(nullptr, 3);
    VPvdvarname(vd, "level");
    VPdgvdadd(dg, vd);
    VPdgaxlabel(dg, 't', "Time");

    QN_DATAGROUP *c = VPdgclone(dg);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->title, "Flow");
    EXPECT_NE(c->title, dg->title);
    EXPECT_EQ(c->context, 0x0000000Fu);
    EXPECT_EQ(c->effective, 0x0FF9000Fu);
    EXPECT_EQ(c->parent, 0u);
    EXPECT_EQ(c->slots, 4);
    EXPECT_EQ(c->bufferNum, 8);
    EXPECT_EQ(c->bkColor, rgb(1, 2, 3));
    EXPECT_EQ(c->scroll, 2);
    EXPECT_EQ(c->bevel, 1);
    EXPECT_EQ(c->outerFrame.type, 3);
    EXPECT_EQ(c->titleColor->color, 6);
    EXPECT_EQ(c->titleColor->useDefault, 0);
    EXPECT_NE(c->titleColor, dg->titleColor);
    EXPECT_EQ(c->priorityCount, 2);
    EXPECT_EQ(c->priority[1], V_CTX_LEGEND);
    EXPECT_EQ(c->dfd->status, 0u);
    EXPECT_EQ(c->dfd->data, nullptr);
    EXPECT_STREQ(VIdfargfind(c->dfd->args, "Justify"), "Left");
    ASSERT_EQ(c->varCount, 1);
    EXPECT_NE(c->first, vd);
    EXPECT_STREQ(c->first->name, "level");
    check_list(c);
    EXPECT_STREQ(VGdgaxlabel(c, 't'), "Time");
    // The copy is deleted before the source is looked at again, so a string or descriptor shared
    // between the two would show up in the checks below.
    VPdgdelete(c);
    // The source is untouched.
    EXPECT_EQ(VIdgvalid(dg, nullptr), 1);
    EXPECT_EQ(dg->varCount, 1);
    EXPECT_STREQ(dg->first->name, "level");
    EXPECT_STREQ(VGdgaxlabel(dg, 't'), "Time");
    // The record is a local array of this test, so the pointer is taken out before the group is
    // deleted.
    dg->dfd->data = nullptr;
    VPdgdelete(dg);
}

TEST_F(DataGroup, ExpandResolvesRgbToTheDevicesIndexes) {
    int device = open_cycle_device();
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)device;
    VPdgbkrgb(dg, 255, 0, 0);
    VPdgfrclrndx(dg, 6);
    // Not a full blue on purpose: 250 still has to resolve to index 4.
    int32_t grid = rgb(0, 0, 250);
    VPdggrid_attr(dg, &grid, nullptr, nullptr);
    VDP *single = VPvdcreate(nullptr, 3);
    VPvdrgb(single, 0, 255, 0);
    VDP *table = VPvdcreate(nullptr, 3);
    // One RGB entry and one plain index. Yellow resolves to 3 and the index 3 passes through
    // unchanged, so both entries of the expanded table end up as 3.
    VIctt t[2] = {{100, rgb(255, 255, 0)}, {32767, 3}};
    VPvdctt(table, 2, t);
    VPvdvallabel(table, "v");
    table->valLabel->gridColor = rgb(255, 0, 255);
    VPdgvdadd(dg, single);
    VPdgvdadd(dg, table);
    // The same word as the first row of ContextRules. Expanding applies those rules to the copy,
    // giving 0x00010009, while the source keeps the raw word.
    dg->context = 0x0FFFFFFD;

    QN_DATAGROUP *c = VIdgexpand(dg);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bkColor, 1);
    EXPECT_EQ(c->frColor, 6);
    EXPECT_EQ(c->axes->time->gridColor, 4);
    EXPECT_EQ(c->context, 0x00010009u);
    EXPECT_EQ(c->first->color, 2);
    EXPECT_EQ(c->first->next->ctt[0].color, 3);
    EXPECT_EQ(c->first->next->ctt[1].color, 3);
    EXPECT_EQ(c->first->next->valLabel->gridColor, 5);
    // The source keeps its RGB colours.
    EXPECT_EQ(dg->bkColor, rgb(255, 0, 0));
    EXPECT_EQ(dg->first->color, rgb(0, 255, 0));
    EXPECT_EQ(dg->context, 0x0FFFFFFDu);
    VPdgdelete(c);
    c = VPdgexpand(dg);
    EXPECT_EQ(c->bkColor, 1);
    VPdgdelete(c);
    VPdgdelete(dg);
}

// The hook's signature has no room for a test's own data, so the last call is recorded in these
// two globals.
intptr_t bound_to = 0;
QN_DATAGROUP *bound_group = nullptr;
void record_bind(QN_DATAGROUP *dg, intptr_t formatter) {
    bound_group = dg;
    bound_to = formatter;
}

TEST_F(DataGroup, CloneBindsTheCopyToTheSameFormatter) {
    QN_DATAGROUP *dg = VPdgcreate();
    // Made-up values that are only compared. Without a hook, both the formatter and its methods
    // pointer must reach the copy as they are.
    dg->dfd->formatter = 0x1234;
    dg->dfd->methods = reinterpret_cast<VDformatter *>(0x5678);
    QN_DATAGROUP *c = VPdgclone(dg);
    EXPECT_EQ(c->dfd->formatter, 0x1234);
    EXPECT_EQ(c->dfd->methods, reinterpret_cast<VDformatter *>(0x5678));
    VPdgdelete(c);
    // With the hook installed, cloning has to pass it the new copy, not the source, together with
    // the source's formatter.
    VG_hooks.dfBind = record_bind;
    c = VPdgclone(dg);
    EXPECT_EQ(bound_group, c);
    EXPECT_EQ(bound_to, 0x1234);
    VPdgdelete(c);
    // An unbound source binds nothing.
    bound_group = nullptr;
    dg->dfd->formatter = 0;
    c = VPdgclone(dg);
    EXPECT_EQ(bound_group, nullptr);
    VPdgdelete(c);
    dg->dfd->methods = nullptr;
    VPdgdelete(dg);
}

int32_t fill_priorities(QN_DATAGROUP *, uint32_t *out, int32_t n) {
    // Writes 1 to n, so the last value written shows how many entries were asked for.
    for (int32_t i = 0; i < n; i++)
        out[i] = (uint32_t)i + 1;
    return n;
}

TEST_F(DataGroup, EffectivePriorityComesFromTheLayout) {
    QN_DATAGROUP *dg = VPdgcreate();
    uint32_t out[30] = {};
    EXPECT_EQ(VGdgeffective_context_priority(dg, out, 30), 0);  // no layout yet
    VG_hooks.effectivePriority = fill_priorities;
    // There is room for 30, but the request is cut to the 28 priorities: out[27] holds 28 and
    // out[28] is still 0. A smaller request, such as 5, is passed on as it is.
    EXPECT_EQ(VGdgeffective_context_priority(dg, out, 30), 28);
    EXPECT_EQ(out[27], 28u);
    EXPECT_EQ(out[28], 0u);
    EXPECT_EQ(VGdgeffective_context_priority(dg, out, 5), 5);
    VPdgdelete(dg);
}

TEST_F(DataGroup, DeletingTheFirstDescriptorOfAnotherOwnerMendsItsList) {
    // An owner laid out like a group but with its own check code: its
    // first-variable link is mended, its count is its own business.
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *a = named(1), *b = named(2);
    VPdgvdadd(dg, a);
    VPdgvdadd(dg, b);
    // Changed only after both descriptors were added, since adding them needs a valid group. From
    // here on, deletion sees a different kind of owner.
    dg->magic = VI_VDOWNER_MAGIC;
    VPvddelete(a);
    EXPECT_EQ(dg->first, b);
    EXPECT_EQ(b->previous, dg);
    EXPECT_EQ(dg->varCount, 2);
    dg->magic = VI_DG_MAGIC;
    // The count was left at 2 with one descriptor remaining, so it is corrected by hand along with
    // the check code before the group is deleted normally.
    dg->varCount = 1;
    VPdgdelete(dg);
}

TEST_F(DataGroup, SlotsAndBufferNumber) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgslots(dg, 0);
    EXPECT_TRUE(r.saw("1/4 Count <= 0 [VPdgslots]"));
    EXPECT_EQ(dg->slots, 1);
    EXPECT_EQ(dg->bufferNum, 1);
    // Raising the slots above the buffer number pulls that up too, from 1 to 5.
    VPdgslots(dg, 5);
    EXPECT_EQ(dg->slots, 5);
    EXPECT_EQ(dg->bufferNum, 5);
    VPdgdfbuffernum(dg, 4);
    EXPECT_TRUE(r.saw("1/4 Buffernum <= slotcount [VPdgdfbuffernum]"));
    EXPECT_EQ(dg->bufferNum, 5);
    VPdgdfbuffernum(dg, 12);
    EXPECT_EQ(dg->bufferNum, 12);
    // Lowering the slots does not pull the buffer number down again; it keeps the 12 set
    // explicitly.
    VPdgslots(dg, 3);
    EXPECT_EQ(dg->slots, 3);
    EXPECT_EQ(dg->bufferNum, 12);
    VPdgdelete(dg);
}

TEST_F(DataGroup, ParentIsSetOnce) {
    Reports r;
    QN_DATAGROUP *dg = VPdgcreate();
    VPdgparent(dg, 0x40);
    EXPECT_EQ(VGdgparent(dg), 0x40u);
    VPdgparent(dg, 0x80);
    EXPECT_TRUE(r.saw("2/19 DG has parent already. [VPdgparent]"));
    EXPECT_EQ(VGdgparent(dg), 0x40u);
    // Zero is accepted even when a parent is set, and clears it. Only then can a different parent
    // be given.
    VPdgparent(dg, 0);
    EXPECT_EQ(VGdgparent(dg), 0u);
    VPdgparent(dg, 0x80);
    EXPECT_EQ(VGdgparent(dg), 0x80u);
    VPdgdelete(dg);
}

TEST_F(DataGroup, VarsizeOfTheFirstVariable) {
    QN_DATAGROUP *dg = VPdgcreate();
    EXPECT_EQ(varsize(dg), 1);
    VDP *vd = VPvdcreate(nullptr, 5);
    VPvddim(vd, 4, 3, 2);
    VPdgvdadd(dg, vd);
    // The second variable has to leave the result alone: the size is 4 x 3 x 2 = 24 from the first
    // one. A group without variables counts as 1.
    VPdgvdadd(dg, VPvdcreate(nullptr, 5));
    EXPECT_EQ(varsize(dg), 24);
    VPdgdelete(dg);
}

}  // namespace
