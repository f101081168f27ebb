/* The default template drawing of the palette class (palette.v): the grid
 * box that the device's colour table fills, an echo area of the chosen
 * colour and Done, Cancel and Restore beside it. Called by the
 * generator's table of outputs (mktemplates.cpp). */
#include <string>

#include "mktemplates.h"

using namespace tpl;

/* A palette: a square grid box (16 x 16 cells of 10 units for 256
 * colours), the echo area filled with the picked colour above the
 * buttons. */
void tpl_palette(VOhandle dr, const tpl::Colours &c)
{
    rect(dr, -140, -90, 140, 90, c.face, 'f', "Layout.area");
    rect(dr, -130, -80, 29, 79, c.ink, 'u', "Palette.area");
    rect(dr, 40, 30, 130, 80, c.ink, 'f', "Echo.area");
    static const struct {
        const char *name;
        double y;
    } buttons[] = {{"Done", 20}, {"Cancel", -15}, {"Restore", -50}};
    for (const auto &b : buttons) {
        rect(dr, 40, b.y - 30, 130, b.y, c.raised, 'f', (std::string(b.name) + ".area").c_str());
        text(dr, 85, b.y - 15, b.name, c.ink, (std::string(b.name) + ".text").c_str());
    }
    static const char *const f[] = {"VNtype.flag", "VNtype: VNpalette", "Poll.flag", "Poll: yes", nullptr,
                                    nullptr};
    flags(dr, c, 90, f);
}
