// Templates and flags: numbered parts, area membership, the two-state
// flag test and the class check.
#include "input_fixture.h"

#include "qn_line.h"
#include "qn_rectangle.h"

using namespace intest;

namespace {

// Tests how a template drawing is taken apart: objects are found by name, kept if they lie inside
// a named area, and texts are turned into flags. The two helpers place named texts and rectangles
// in the drawing that TemplateTest creates anew for a test. The extraction tests then pass a list
// of names and handle addresses to VNXExtractObjects and look at what was bound, while the flag
// tests compare the values read from texts.
VOhandle text_at(VOhandle dr, const char *text, double x, double y, const char *name)
{
    VOhandle tx = VOtxCreate(text, VOptCreate(119, x, y, 0), nullptr);
    VOdrObAddNamed(dr, tx, name);
    return tx;
}

// The two points are opposite corners of the rectangle, which the extraction tests look up by name
// to decide what belongs to the layout.
VOhandle area(VOhandle dr, double x0, double y0, double x1, double y1, const char *name)
{
    VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), nullptr);
    VOdrObAddNamed(dr, re, name);
    return re;
}

class TemplateTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The fixture holds its own reference to the drawing and gives it up in TearDown before
        // the base class cleans up.
        dr_ = VOdrReference(VOdrCreate());
    }
    void TearDown() override
    {
        VOdrDereference(dr_);
        InputTest::TearDown();
    }
    VOhandle dr_ = 0;
};

TEST_F(TemplateTest, NumberedPartsStopAtTheFirstGap)
{
    area(dr_, 0, 0, 100, 100, "Layout.area");
    VOhandle one = text_at(dr_, "1", 10, 10, "Item_1.text");
    text_at(dr_, "2", 20, 20, "Item_2.text");
    text_at(dr_, "4", 40, 40, "Item_4.text");
    text_at(dr_, "out", 500, 500, "Title.text");
    VOhandle decoration = text_at(dr_, "d", 50, 50, "Deco.text");
    VOhandle items = 0, title = 0, collection = 0;
    // A row with a null name ends the list. The %d is filled with 1, 2, 3 and so on; Item_3 is
    // missing, so the search stops there, Item_4 is not reached and the size is 2.
    VNXtod list[] = {{"Item_%d.text", &items, 0, 0}, {"Title.text", &title, 0, 0}, {nullptr, nullptr, 0, 0}};
    VNXExtractObjects(dr_, "Layout.area", list, &collection);
    ASSERT_NE(items, 0u);
    EXPECT_EQ(VOdqSize(items), 2);
    EXPECT_EQ((VOhandle)VOdqGetEntry(items, 1), one);
    EXPECT_EQ(title, 0u);   // outside the layout
    ASSERT_NE(collection, 0u);
    // The collection receives objects of the area that no row asked for, so it holds the
    // decoration but not the text already bound through Item_%d.
    EXPECT_NE(VOdqHasEntry(collection, (intptr_t)decoration), 0);
    EXPECT_EQ(VOdqHasEntry(collection, (intptr_t)one), 0);
    // Both deques are handed over to the caller, which has to release them.
    VOdqDereference(items);
    VOdqDereference(collection);
}

TEST_F(TemplateTest, ObjectPartlyOutsideIsNotPartOfTheArea)
{
    area(dr_, 0, 0, 100, 100, "Layout.area");
    // The line runs from x = 50 to x = 150 and crosses the area's right edge at 100. Its start
    // lies inside, but the whole object has to fit, so edge stays 0.
    VOhandle ln = VOlnCreate(VOptCreate(119, 50, 50, 0), VOptCreate(119, 150, 50, 0), nullptr);
    VOdrObAddNamed(dr_, ln, "Edge.object");
    VOhandle edge = 0;
    VNXtod list[] = {{"Edge.object", &edge, 0, 0}, {nullptr, nullptr, 0, 0}};
    VNXExtractObjects(dr_, "Layout.area", list, nullptr);
    EXPECT_EQ(edge, 0u);
    // Without the area nothing is bound and no collection made.
    VOhandle collection = 1;
    VNXExtractObjects(dr_, "Missing.area", list, &collection);
    EXPECT_EQ(collection, 0u);
}

TEST_F(TemplateTest, TwoStateFlags)
{
    struct Case {
        const char *text;
        const char *yes;
        const char *no;
        int32_t expected;
    };
    // The results are 1 for yes, 0 for no and 7 for neither. In the first row ": *Yes" matches ":
    // YES", since the star covers any number of blanks and case is ignored.
    const Case cases[] = {
        {"Poll:    YES", ": *Yes", ": *No", 1},
        {"Poll: no", ": *Yes", ": *No", 0},
        {"Poll: maybe", ": *Yes", ": *No", 7},
        {"Poll: maybe", ": *Yes", nullptr, 0},    // no "no" pattern: the no value
        {"Poll: yes", nullptr, ": *maybe", 1},     // defaults when yes is null
    };
    for (const Case &c : cases) {
        VOhandle tx = VOtxCreate(c.text, VOptCreate(119, 0, 0, 0), nullptr);
        // The reference taken here is dropped at the end of the pass, so the text does not outlive
        // its case.
        VOobReference(tx);
        EXPECT_EQ(VNXGetTwoStateFlag(tx, c.yes, c.no, 1, 0, 7), c.expected) << c.text;
        VOobDereference(tx);
    }
    // Without a text object there is nothing to match, so the result is the third value, 7.
    EXPECT_EQ(VNXGetTwoStateFlag(0, ": *Yes", ": *No", 1, 0, 7), 7);
}

TEST_F(TemplateTest, CommonFlagsAndTheClassCheck)
{
    area(dr_, 0, 0, 100, 100, "Flags.area");
    text_at(dr_, "Poll:   yes", 10, 10, "Poll.flag");
    text_at(dr_, "Echo: Border", 20, 20, "Echo.flag");
    text_at(dr_, "Status: yes", 30, 30, "Status.flag");
    VOhandle type = text_at(dr_, "VNtype: VNslider", 40, 40, "VNtype.flag");
    SDP part;
    // The struct is declared without an initializer, so it is given its starting values before the
    // template's flags are applied on top.
    VNXInitialize(&part);
    VNXGetFlagsFromTemplate(dr_, &part);
    EXPECT_EQ(part.poll, 1);
    EXPECT_EQ(part.echoOutline, 1);
    EXPECT_EQ(part.echoFill, 0);
    EXPECT_EQ(part.echoStyle, 1);
    EXPECT_EQ(part.status, 1);
    EXPECT_EQ(part.keepOnLeave, 1);
    EXPECT_EQ(VNXCheckTemplateType(type, "VNslider"), 1);
    EXPECT_EQ(VNXCheckTemplateType(type, "VNbutton"), 0);
    // A template with no type text is accepted for any class; a type text that names another class
    // is what makes the check fail.
    EXPECT_EQ(VNXCheckTemplateType(0, "VNbutton"), 1);
}

} // namespace
