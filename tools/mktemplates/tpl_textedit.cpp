/* The default template drawing of the text editor (textedit.v): the text
 * area with a prompt above it, the scrolling, region and help buttons in a
 * row below, and Done, Cancel, Restore and Clear beside them. Called from
 * the generator's output table (mktemplates.cpp). */
#include "mktemplates.h"

using namespace tpl;

/* The buttons of the row below the text: name stem, label, left edge. */
struct TplEditButton {
    const char *area;
    const char *textName;
    const char *label;
    double x;
};
static const TplEditButton tpl_edit_buttons[] = {
    {"Left.area", "Left.text", "<", -200},      {"Right.area", "Right.text", ">", -170},
    {"Up.area", "Up.text", "^", -140},          {"Down.area", "Down.text", "v", -110},
    {"Mark.area", "Mark.text", "Mark", -80},    {"Copy.area", "Copy.text", "Copy", -40},
    {"Cut.area", "Cut.text", "Cut", 0},         {"Paste.area", "Paste.text", "Paste", 40},
    {"Mode.area", "Mode.text", "Mode", 80},     {"Help.area", "Help.text", "Help", 120},
    {"Done.area", "Done.text", "Done", 160},
};

/* A text area 400 by 200 with a prompt band above; two rows of buttons
 * below (scrolling and regions, then Cancel, Restore and Clear). */
void tpl_textedit(VOhandle dr, const Colours &c)
{
    rect(dr, -210, -160, 210, 140, c.face, 'f', "Layout.area");
    rect(dr, -200, 110, 200, 135, c.face, 'f', "Prompt.area");
    text(dr, 0, 122, "Text:", c.ink, "Prompt.text");
    rect(dr, -200, -90, 200, 105, c.raised, 'f', "Text_Echo.area");
    text(dr, 0, 0, "M", c.ink, "Text_Echo.text");
    for (const TplEditButton &b : tpl_edit_buttons) {
        double w = b.x < -100 ? 25 : 35;
        rect(dr, b.x, -120, b.x + w, -98, c.raised, 'f', b.area);
        text(dr, b.x + w / 2, -109, b.label, c.ink, b.textName);
    }
    static const TplEditButton lower[] = {
        {"Cancel.area", "Cancel.text", "Cancel", -200},
        {"Restore.area", "Restore.text", "Restore", -120},
        {"Clear.area", "Clear.text", "Clear", -40},
    };
    for (const TplEditButton &b : lower) {
        rect(dr, b.x, -152, b.x + 70, -128, c.raised, 'f', b.area);
        text(dr, b.x + 35, -140, b.label, c.ink, b.textName);
    }
    static const char *const f[] = {"VNtype.flag", "VNtype: VNtextedit", "Bell.flag", "Bell: yes",
                                    "Flash.flag", "Flash: yes", "Edit.flag", "Edit: yes",
                                    "ScrollOnUpdate.flag", "ScrollOnUpdate: Same", nullptr, nullptr};
    flags(dr, c, 140, f);
}
