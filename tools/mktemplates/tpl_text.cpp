/* The default template drawing of the one-line text entry (text.v): a
 * prompt, the echo row of character cells and the Done, Cancel, Restore
 * and Clear buttons under it. Called from the generator's output table
 * (mktemplates.cpp). */
#include "mktemplates.h"

using namespace tpl;

/* A prompt on the left of a wide echo row; the four buttons share the row
 * below, each a raised area with its label. The caret is the reverse
 * cell, the bell rings and flashes on a refused key. */
void tpl_text(VOhandle dr, const Colours &c)
{
    rect(dr, -200, -40, 200, 40, c.face, 'f', "Layout.area");
    rect(dr, -195, 5, -125, 35, c.face, 'f', "Prompt.area");
    text(dr, -160, 20, "Text:", c.ink, "Prompt.text");
    rect(dr, -120, 5, 195, 35, c.raised, 'f', "Text_Echo.area");
    text(dr, 37, 20, "M", c.ink, "Text_Echo.text");
    static const struct {
        const char *area, *label, *name;
        double x0;
    } buttons[] = {
        {"Done.area", "Done", "Done.text", -195},
        {"Cancel.area", "Cancel", "Cancel.text", -95},
        {"Restore.area", "Restore", "Restore.text", 5},
        {"Clear.area", "Clear", "Clear.text", 105},
    };
    for (const auto &b : buttons) {
        rect(dr, b.x0, -35, b.x0 + 90, -5, c.raised, 'f', b.area);
        text(dr, b.x0 + 45, -20, b.label, c.ink, b.name);
    }
    static const char *const f[] = {"VNtype.flag", "VNtype: VNtext", "Carat.flag", "Carat: Reverse",
                                    "Bell.flag",   "Bell: yes",      "Flash.flag", "Flash: yes",
                                    nullptr,       nullptr};
    flags(dr, c, 40, f);
}
