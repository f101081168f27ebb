/* The parts that the template drawings of every input class are built
 * from: the colours, points, attributes, named rectangles and texts, and
 * the band of flags above a layout. Each class's drawing is made by one
 * function of the generator (mktemplates.cpp and tpl_*.cpp). */
#ifndef QN_TOOLS_MKTEMPLATES_H
#define QN_TOOLS_MKTEMPLATES_H

#include <cstdint>

#include "qn_color.h"
#include "qn_objects.h"

namespace tpl {

struct Colours {
    VOhandle face = VOcoCreate('c', 190, 190, 200);
    VOhandle raised = VOcoCreate('c', 225, 225, 235);
    VOhandle pressed = VOcoCreate('c', 120, 120, 140);
    VOhandle ink = VOcoCreate('c', 20, 20, 30);
    VOhandle mark = VOcoCreate('c', 40, 110, 230);
};

VOhandle pt(double x, double y);
VOattr attr_of(VOhandle fore, uint8_t fill);
/* A rectangle named name in the drawing. */
void rect(VOhandle dr, double x0, double y0, double x1, double y1, VOhandle fore, uint8_t fill,
          const char *name);
/* A text centred on (x, y); a flag when its name ends in ".flag". */
void text(VOhandle dr, double x, double y, const char *s, VOhandle fore, const char *name);
/* The flags (name, text pairs ended by two nulls) in a band above top. */
void flags(VOhandle dr, const Colours &c, double top, const char *const *texts);

}  // namespace tpl

/* The builders of the classes' default drawings, one file each. */
void tpl_menu(VOhandle dr, const tpl::Colours &c);
void tpl_slider(VOhandle dr, const tpl::Colours &c);
void tpl_scrollbar(VOhandle dr, const tpl::Colours &c);
void tpl_slider2d(VOhandle dr, const tpl::Colours &c);
void tpl_palette(VOhandle dr, const tpl::Colours &c);
void tpl_text(VOhandle dr, const tpl::Colours &c);
void tpl_textedit(VOhandle dr, const tpl::Colours &c);

#endif
