/* The default template drawing of the two-dimensional slider class
 * (slider2d.v): the field with its marker flags, eight step buttons in a
 * block beside it, the digits of both values and the bounds of both axes
 * under it. Called by the generator's table of outputs (mktemplates.cpp). */
#include <string>

#include "mktemplates.h"

using namespace tpl;

/* A 2-D slider: a square field on the left; North, South, East, West and
 * the four corners step the marker by the increment; Done, Cancel and
 * Restore below the buttons. */
void tpl_slider2d(VOhandle dr, const tpl::Colours &c)
{
    rect(dr, -170, -170, 170, 130, c.face, 'f', "Layout.area");
    rect(dr, -160, -80, 40, 120, c.raised, 'f', "Slider2D.area");
    static const struct {
        const char *name, *label;
        int col, row;
    } buttons[] = {
        {"NW", "NW", 0, 0}, {"North", "N", 1, 0}, {"NE", "NE", 2, 0}, {"West", "W", 0, 1},
        {"East", "E", 2, 1}, {"SW", "SW", 0, 2}, {"South", "S", 1, 2}, {"SE", "SE", 2, 2},
    };
    for (const auto &b : buttons) {
        double x = 55 + 37 * b.col, y = 120 - 37 * b.row;
        rect(dr, x, y - 32, x + 32, y, c.raised, 'f', (std::string(b.name) + ".area").c_str());
        text(dr, x + 16, y - 16, b.label, c.ink, (std::string(b.name) + ".text").c_str());
    }
    static const struct {
        const char *name, *label;
        double y;
    } actions[] = {{"Done", "Done", -10}, {"Cancel", "Cancel", -45}, {"Restore", "Restore", -80}};
    for (const auto &a : actions) {
        rect(dr, 55, a.y - 30, 160, a.y, c.raised, 'f', (std::string(a.name) + ".area").c_str());
        text(dr, 107, a.y - 15, a.label, c.ink, (std::string(a.name) + ".text").c_str());
    }
    rect(dr, -160, -120, -110, -90, c.face, 'u', "Min_X.area");
    text(dr, -135, -105, "0", c.ink, "Min_X.text");
    rect(dr, -10, -120, 40, -90, c.face, 'u', "Max_X.area");
    text(dr, 15, -105, "100", c.ink, "Max_X.text");
    rect(dr, -105, -120, -15, -90, c.face, 'u', "Varname_X.area");
    text(dr, -60, -105, "x", c.ink, "Varname_X.text");
    rect(dr, -160, -160, -65, -125, c.pressed, 'u', "Digits_X.area");
    text(dr, -112, -142, "%.2f", c.ink, "Digits_X.text");
    rect(dr, -55, -160, 40, -125, c.pressed, 'u', "Digits_Y.area");
    text(dr, -7, -142, "%.2f", c.ink, "Digits_Y.text");
    rect(dr, 55, -160, 160, -125, c.face, 'u', "Varname_Y.area");
    text(dr, 107, -142, "y", c.ink, "Varname_Y.text");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNslider2D", "Poll.flag", "Poll: yes",
                                    "Echo.flag",   "Echo: yes",          "Increment.flag", "Increment: 5",
                                    "EchoMethod.flag", "EchoMethod: plus: unfilled circle",
                                    nullptr,       nullptr};
    flags(dr, c, 130, f);
}
