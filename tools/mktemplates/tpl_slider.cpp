/* The default template drawings of the slider classes: a horizontal slider
 * with its digits and range labels (slider.v), and a vertical scroll bar
 * with Up and Down areas and a page-sized thumb (scrollbar.v). Called from
 * the generator's output table (mktemplates.cpp). */
#include "mktemplates.h"

using namespace tpl;

/* A horizontal slider: the track fills as the value grows; the digits
 * show the value with the "Digits.text" format, the range ends label the
 * track's ends. */
void tpl_slider(VOhandle dr, const Colours &c)
{
    rect(dr, -160, -50, 160, 50, c.face, 'f', "Layout.area");
    rect(dr, -150, -10, 150, 20, c.raised, 'f', "Slider.area");
    rect(dr, -40, 25, 40, 45, c.raised, 'f', "Digits.area");
    text(dr, 0, 35, "%.6g", c.ink, "Digits.text");
    rect(dr, -150, -45, -90, -15, c.face, 'f', "Min.area");
    text(dr, -120, -30, "0", c.ink, "Min.text");
    rect(dr, 90, -45, 150, -15, c.face, 'f', "Max.area");
    text(dr, 120, -30, "100", c.ink, "Max.text");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNslider", "Poll.flag", "Poll: yes",
                                    nullptr, nullptr};
    flags(dr, c, 50, f);
}

/* A vertical scroll bar: Up above and Down below the track, the thumb a
 * tenth of the track long. */
void tpl_scrollbar(VOhandle dr, const Colours &c)
{
    rect(dr, -20, -150, 20, 150, c.face, 'f', "Layout.area");
    rect(dr, -15, 115, 15, 145, c.raised, 'f', "Up.area");
    text(dr, 0, 130, "^", c.ink, "Up.text");
    rect(dr, -15, -110, 15, 110, c.raised, 'f', "Slider.area");
    rect(dr, -15, -145, 15, -115, c.raised, 'f', "Down.area");
    text(dr, 0, -130, "v", c.ink, "Down.text");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNslider", "Type.flag", "Type: Scrollbar",
                                    "PageSize.flag", "PageSize: 10", "Direction.flag", "Direction: Vertical",
                                    nullptr, nullptr};
    flags(dr, c, 150, f);
}
