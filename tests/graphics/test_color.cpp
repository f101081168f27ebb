// The deferred colours: pending colours reach the driver once, before the
// next call that marks the device, and after a colour-table load again;
// colour tables and the conversion wrappers.
#include "graphics/frontend_fixture.h"

namespace {

using Color = OnDevice;

// A GRcolor call only stores the pending value, so nothing is recorded until the first GRvector.
// The second GRvector finds pending and last-sent colour equal and sends no colour.
TEST_F(Color, PendingColourIsSentOnceBeforeDrawing) {
    GRpoint p{1, 2};
    EXPECT_EQ(GRcolor(5), 1);
    EXPECT_TRUE(rec::calls().empty());
    GRvector(&p);
    GRvector(&p);
    EXPECT_EQ(rec::lines(), (Lines{"4 color 5", "8 vector (1,2)", "8 vector (1,2)"}));
}

// Each new value overwrites the pending one, so 5 never reaches the driver. The foreground goes
// out before the background, although neither had been sent before.
TEST_F(Color, OnlyTheLastPendingColourIsSent) {
    GRpoint p{1, 2};
    GRcolor(5);
    GRcolor(7);
    GRbackcolor(3);
    GRvector(&p);
    EXPECT_EQ(rec::lines(), (Lines{"4 color 7", "5 backcolor 3", "8 vector (1,2)"}));
    int fore = 0, back = 0;
    EXPECT_EQ(GRg_color(&fore), 1);
    EXPECT_EQ(GRg_backcolor(&back), 1);
    EXPECT_EQ(fore, 7);
    EXPECT_EQ(back, 3);
}

TEST_F(Color, LoadingATableSendsBothColoursAgain) {
    GRpoint p{1, 2};
    GRcolor(5);
    GRbackcolor(0);
    GRvector(&p);
    // Colours 5 and 0 have been sent by now. Clearing the recording shows that the table load
    // alone makes them go out again, with no new GRcolor or GRbackcolor call.
    rec::clear();
    GRcolor_table table{};
    table.count = 3;
    EXPECT_EQ(GRs_color_table(&table), 1);
    GRvector(&p);
    EXPECT_EQ(rec::lines(), (Lines{"2 s_color_table table(3)", "4 color 5", "5 backcolor 0", "8 vector (1,2)"}));
}

TEST_F(Color, NothingIsSentAfterSelectingAnotherDeviceUntilAsked) {
    int other;
    ASSERT_EQ(GRopen("REC0", &other), 1);
    GRpoint p{1, 2};
    GRcolor(5);
    GRvector(&p);
    ASSERT_EQ(GRselect(other), 1);
    // Colour 5 went to the first device. The select does not carry it over, so the new device sees
    // only the vector until a colour is set again.
    rec::clear();
    GRvector(&p);
    EXPECT_EQ(rec::lines(), (Lines{"8 vector (1,2)"}));
}

TEST_F(Color, NonMarkingCallsDoNotSendColours) {
    GRpoint p{1, 2};
    GRcolor(5);
    GRmove(&p);
    GRfont(2);
    GRrasfree(100);
    // Slot 4 is missing from the list: the colour stays pending through a move, a font change and
    // a raster free.
    EXPECT_EQ(rec::slots(), (std::vector<int>{7, 25, 37}));
}

TEST_F(Color, ColourRecordsAreLoggedByValue) {
    rec::settings().rgb[0] = 255;
    log_on();
    GRcolor(9);
    ASSERT_EQ(logged().size(), 1u);
    // The record holds the RGB value the driver gives for index 9, not the index, so a log does
    // not depend on the colour table. That is why the driver sees an indextorgb call but no color
    // call.
    EXPECT_EQ(logged()[0].code, 4);
    EXPECT_EQ(logged()[0].value[0], 255);
    EXPECT_EQ(logged()[0].value[1], 0);
    EXPECT_EQ(logged()[0].value[2], 0);
    GRs_color_table(nullptr);
    EXPECT_EQ(logged()[1].code, 2);
    EXPECT_EQ(logged()[1].value[0], 0);
    EXPECT_EQ(logged()[1].data, nullptr);
    EXPECT_EQ(rec::lines(), (Lines{"41 indextorgb 9 out out out", "2 s_color_table null"}));
}

TEST_F(Color, OptionalColourSlots) {
    GRoperation *t = rec::table_of(dev_);
    EXPECT_EQ(GRdrop_color(), 1);
    // Appending has no slot of its own: it is s_index_color with index -1. 0x102030 prints as
    // 1056816 in decimal.
    EXPECT_EQ(GRappend_color(0x102030), 1);
    EXPECT_EQ(rec::lines(), (Lines{"79 drop_color -1", "77 s_index_color -1 1056816"}));
    rec::clear();
    for (int slot : {GR_OP_S_INDEX_COLOR, GR_OP_S_INDEX_RW, GR_OP_DROP_COLOR, GR_OP_G_PIXEL, GR_OP_PIXELTORGB,
                     GR_OP_G_REAL_COLOR_TAB})
        t[slot] = nullptr;
    uint8_t r, g, b;
    GRcolor_table *table = nullptr;
    // With its slot empty each wrapper returns 0 and calls nothing. GRappend_color fails too,
    // because it depends on the s_index_color slot.
    EXPECT_EQ(GRdrop_color(), 0);
    EXPECT_EQ(GRs_index_color(3, 4), 0);
    EXPECT_EQ(GRappend_color(4), 0);
    EXPECT_EQ(GRs_index_rw(1, 2), 0);
    EXPECT_EQ(GRg_pixel(3), 0);
    EXPECT_EQ(GRpixeltorgb(3, &r, &g, &b), 0);
    EXPECT_EQ(GRg_real_color_tab(&table), 0);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Color, ConversionsGoToTheDriver) {
    GRcolor_table table{};
    table.count = 2;
    // Entries store blue first, so this one is red 30, green 20, blue 10, as asked for below.
    table.entry[1] = {10, 20, 30, 0};
    rec::settings().table = &table;
    int index = -1, r, g, b;
    EXPECT_EQ(GRrgbtoindex(30, 20, 10, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GRindextorgb(1, &r, &g, &b), 1);
    EXPECT_EQ(r, 30);
    EXPECT_EQ(b, 10);
    GRcolor_table *got = nullptr;
    EXPECT_EQ(GRg_color_table(&got), 1);
    EXPECT_EQ(got, &table);
}

TEST(ColorWords, WorkWithoutACurrentDevice) {
    rec::reset_frontend();
    EXPECT_EQ(GRcolor(3), 0);
    EXPECT_EQ(GRcurr_dev_new_forecolor, -1);
    GRcurr_dev_new_forecolor = 4;
    GRcurr_dev_last_forecolor = 4;
    GRcurr_dev_new_backcolor = 2;
    GRcurr_dev_last_backcolor = 2;
    // Only the last-sent words go back to -1. The pending 4 and 2 stay and now differ from them,
    // which is what makes the next marking call send them again. GRResetColors below forgets the
    // pending values too.
    GRResetDriverColors();
    EXPECT_EQ(GRcurr_dev_new_forecolor, 4);
    EXPECT_EQ(GRcurr_dev_last_forecolor, -1);
    EXPECT_EQ(GRcurr_dev_last_backcolor, -1);
    GRResetColors();
    EXPECT_EQ(GRcurr_dev_new_forecolor, -1);
    EXPECT_EQ(GRcurr_dev_new_backcolor, -1);
}

}  // namespace
