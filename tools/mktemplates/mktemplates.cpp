/* The generator of the default template drawings of the input classes:
 * builds them through the library's object calls (named rectangles and
 * texts in "Layout.area", "Objects.area" and "Flags.area") and saves each
 * in the text form of the view file (button.v, toggle.v, checklist.v,
 * menu.v, slider.v, scrollbar.v, slider2d.v, palette.v, text.v, textedit.v)
 * in the folder named on the command line. The files are committed under
 * tables/templates/ and shipped beside inhandlers.stb. */
#include <cstdio>
#include <string>

#include "mktemplates.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_viewapi.h"

namespace tpl {

VOhandle pt(double x, double y) { return VOptCreate('w', x, y, 0); }

VOattr attr_of(VOhandle fore, uint8_t fill)
{
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.fillStatus = fill;
    a.lineWidth = 1;
    return a;
}

void rect(VOhandle dr, double x0, double y0, double x1, double y1, VOhandle fore, uint8_t fill,
          const char *name)
{
    VOattr a = attr_of(fore, fill);
    VOdrObAddNamed(dr, VOreCreate(pt(x0, y0), pt(x1, y1), &a), name);
}

void text(VOhandle dr, double x, double y, const char *s, VOhandle fore, const char *name)
{
    VOattr a = attr_of(fore, 'f');
    a.textPosition = 16;
    VOdrObAddNamed(dr, VOtxCreate(s, pt(x, y), &a), name);
}

// Every template keeps its flags in a band above the layout.
void flags(VOhandle dr, const Colours &c, double top, const char *const *texts)
{
    int n = 0;
    while (texts[2 * n])
        n++;
    rect(dr, -150, top + 20, 150, top + 40 + 30 * n, c.ink, 'u', "Flags.area");
    for (int i = 0; i < n; i++)
        text(dr, 0, top + 40 + 30 * i + 15, texts[2 * i + 1], c.ink, texts[2 * i]);
}

}  // namespace tpl

namespace {

using namespace tpl;

/* A push button: off and pressed pictures in "Objects.area" below the
 * layout; the pressed picture shows while the button is held. */
void button(VOhandle dr, const Colours &c)
{
    rect(dr, -100, -40, 100, 40, c.face, 'f', "Layout.area");
    rect(dr, -90, -30, 90, 30, c.ink, 'u', "Item.area");
    rect(dr, -100, -200, 100, -60, c.ink, 'u', "Objects.area");
    rect(dr, -90, -110, 90, -70, c.raised, 'f', "Off.object");
    rect(dr, -90, -190, 90, -150, c.pressed, 'f', "Off_press.object");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNbutton", nullptr, nullptr};
    flags(dr, c, 40, f);
}

/* A toggle: one item area that shows the current item's label through a
 * shared text; a press steps to the next item, wrapping round. */
void toggle(VOhandle dr, const Colours &c)
{
    rect(dr, -100, -40, 100, 40, c.face, 'f', "Layout.area");
    rect(dr, -90, -30, 90, 30, c.ink, 'u', "Item.area");
    text(dr, 0, 0, "Item", c.ink, "Item.text");
    static const char *const f[] = {"VNtype.flag", "VNtype: VNtoggle", "Wrap.flag", "Wrap: yes",
                                    nullptr, nullptr};
    flags(dr, c, 40, f);
}

/* A check list of three rows: a check area and a labelled item area per
 * row; a checked row fills its check area. */
void checklist(VOhandle dr, const Colours &c)
{
    rect(dr, -130, -100, 130, 100, c.face, 'f', "Layout.area");
    static const double rows[] = {60, 0, -60};
    for (int i = 0; i < 3; i++) {
        double y = rows[i];
        std::string k = std::to_string(i + 1);
        rect(dr, -120, y - 20, -80, y + 20, c.mark, 'f', ("Check_" + k + ".area").c_str());
        rect(dr, -70, y - 25, 120, y + 25, c.face, 'f', ("Item_" + k + ".area").c_str());
        text(dr, 25, y, ("Item " + k).c_str(), c.ink, ("Item_" + k + ".text").c_str());
    }
    static const char *const f[] = {"VNtype.flag", "VNtype: VNchecklist", nullptr, nullptr};
    flags(dr, c, 100, f);
}

struct Output {
    const char *file;
    void (*make)(VOhandle, const Colours &);
};

const Output kOutputs[] = {
    {"button.v", button},
    {"toggle.v", toggle},
    {"checklist.v", checklist},
    {"menu.v", tpl_menu},
    {"slider.v", tpl_slider},
    {"scrollbar.v", tpl_scrollbar},
    {"slider2d.v", tpl_slider2d},
    {"palette.v", tpl_palette},
    {"text.v", tpl_text},
    {"textedit.v", tpl_textedit},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n"
                             "writes the default template drawings of the input classes into FOLDER\n",
                     argv[0]);
        return 2;
    }
    int rc = 0;
    for (const Output &o : kOutputs) {
        std::string path = std::string(argv[1]) + "/" + o.file;
        VIEW *view = TviCreate();
        if (view) {
            Colours c;
            o.make(TviGetDrawing(view), c);
        }
        if (!view || !TviASCIISave(view, path.c_str())) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            rc = 1;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
        if (view)
            TviDestroy(view);
    }
    return rc;
}
