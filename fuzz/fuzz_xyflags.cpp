// The template flags of the 2-D slider and the palette: each input line
// "name text" becomes a flag text in "Flags.area" (and a line starting
// with '@' a rectangle of that name, one with '#' a text of that name, in
// the layout) of a template that a 2-D
// slider and a palette are set up, drawn, stepped, clicked and reset
// with on a headless screen. Nothing may crash, leak or outlive them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/pl_window.h"
#include "qn_ddw.h"
#include "qn_drawing.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_palette.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_slider2d.h"
#include "qn_text.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/input/input_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

VOhandle fz_screen = 0;

VOhandle fz_rect(VOhandle dr, const char *name, double x0, double y0, double x1, double y1)
{
    VOhandle re = VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), nullptr);
    VOdrObAddNamed(dr, re, name);
    return re;
}

// The object over 0..200 x 0..120 of the class and template, its
// variables at the cells, driven and reset.
void fz_run(VNclassFn cls, VOhandle templ, double *cells, int32_t nvars)
{
    VOhandle ob = VOinReference(VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 200, 120, 0), nullptr));
    VOinTechnique(ob, VOitCreate(cls, templ));
    VDP *vars[2];
    for (int32_t i = 0; i < nvars; i++) {
        vars[i] = VPvdcreate(&cells[i], 8);
        VPvddim(vars[i], 1, 1, 1);
        VPvd_drange(vars[i], 0, 100);
    }
    VOinPutVarList(ob, vars, nvars);
    VOhandle xf = VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    if (VOinEval(ob, 15, &ctx, nullptr) == 1) {
        static const double points[][3] = {{1, 60, 60}, {0, 20, 30}, {1, 157, 77}, {1, 177, 37}, {'d', 5, 5}};
        for (const auto &p : points) {
            VOhandle lo = VOloReference(VOloCreate());
            VOloSetup(lo, (int32_t)p[0], p[1], p[2], 0);
            VUerHandleLocEvent(lo);
            VOloDestroy(lo);
        }
    }
    VOinReset(ob);
    VOinDereference(ob);
    VOxfDereference(xf);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static VOhandle screen = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_in_install();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        VUerPutKeys(VUER_SELECT_KEYS, "\x01");
        VUerPutKeys(VUER_DONE_KEYS, "d");
        VOhandle sc = VOscOpen("X:=300x200+0+0");
        /* The screen's records live where the leak check does not look:
         * it is closed at exit so that its name is not taken for a leak. */
        std::atexit([] {
            if (VOscValid(fz_screen)) {
                VOscSelect(fz_screen);
                VOscClose();
            }
        });
        return fz_screen = sc;
    }();
    if (!screen || size > 4096)
        return 0;
    int32_t live = VOinStatistic(99), xfs = VOxfStatistic(99), texts = VOtxStatistic(99);
    VOhandle dr = VOdrReference(VOdrCreate());
    fz_rect(dr, "Layout.area", 0, 0, 200, 120);
    fz_rect(dr, "Slider2D.area", 10, 10, 110, 110);
    fz_rect(dr, "Palette.area", 10, 10, 110, 110);
    fz_rect(dr, "North.area", 150, 70, 164, 84);
    fz_rect(dr, "SE.area", 170, 30, 184, 44);
    fz_rect(dr, "Flags.area", 300, 0, 4000, 8000);
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    double y = 20;
    while (at < all.size() && y < 7900) {
        size_t end = all.find('\n', at);
        std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? all.size() : end + 1;
        size_t blank = line.find(' ');
        std::string name = line.substr(0, blank), text = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (!name.empty() && name[0] == '@') {
            // An object in the layout: its text picks the corners.
            double v[4] = {20, 20, 60, 60};
            std::sscanf(text.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
            fz_rect(dr, name.c_str() + 1, v[0], v[1], v[2], v[3]);
            continue;
        }
        if (!name.empty() && name[0] == '#') {
            // A text in the layout (digits, bounds, names).
            VOdrObAddNamed(dr, VOtxCreate(text.c_str(), VOptCreate(119, 140, 100, 0), nullptr), name.c_str() + 1);
            continue;
        }
        VOdrObAddNamed(dr, VOtxCreate(text.c_str(), VOptCreate(119, 400, y, 0), nullptr), name.c_str());
        y += 40;
    }
    double cells[2] = {50, 25};
    fz_run(VNslider2DClass, dr, cells, 2);
    fz_run(VNxyClass, dr, cells, 1);
    fz_run(VNpaletteClass, dr, cells, 1);
    VOdrDereference(dr);
    if (VOinStatistic(99) != live || VOxfStatistic(99) != xfs || VOtxStatistic(99) != texts)
        std::abort();
    return 0;
}
