/* The default template drawing of the menu class (menu.v): five item
 * slots with one shared item text, Up and Down areas beside them and a
 * status area below, with the menu's flags in the band above. Called by
 * the generator's table of outputs (mktemplates.cpp). */
#include <string>

#include "mktemplates.h"

using namespace tpl;

/* A scrolling menu: the slots are filled from the top, one item text
 * showing each item's label; fill echo marks the picked slot, and the
 * status area repeats the highlighted item. */
void tpl_menu(VOhandle dr, const tpl::Colours &c)
{
    rect(dr, -130, -140, 130, 140, c.face, 'f', "Layout.area");
    for (int i = 0; i < 5; i++) {
        double top = 130 - 40 * i;
        std::string k = std::to_string(i + 1);
        rect(dr, -120, top - 35, 70, top, c.raised, 'u', ("Item_" + k + ".area").c_str());
    }
    text(dr, -25, 112, "Item", c.ink, "Item_1.text");
    rect(dr, 80, 60, 120, 130, c.raised, 'f', "Up.area");
    text(dr, 100, 95, "Up", c.ink, "Up.text");
    rect(dr, 80, -30, 120, 40, c.raised, 'f', "Down.area");
    text(dr, 100, 5, "Dn", c.ink, "Down.text");
    rect(dr, -120, -130, 120, -80, c.pressed, 'u', "Status.area");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNmenu", "Echo.flag", "Echo: Fill",
                                    "Poll.flag",   "Poll: yes",      "Status.flag", "Status: no",
                                    nullptr,       nullptr};
    flags(dr, c, 140, f);
}
