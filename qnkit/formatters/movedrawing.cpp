/* The moving drawing VDmovedrawing: the view whose file the graph's title
 * names (loaded along the library's search path) shown as a sub-drawing at
 * a point, which variable 1 rotates, variable 2 scales and variables 3 and
 * 4 move inside the graph's box. Graphs in the view are set up, fed and
 * drawn with it. A view that shows itself shares the drawing graph's
 * nesting limit. Its query names the file "VDmvdrwing". */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "movedrawing_internal.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_drawgraph.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_graphobj.h"
#include "qn_grclip.h"
#include "qn_movedrawing.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_symbols.h"
#include "qn_transform.h"
#include "qn_viewapi.h"

namespace {

constexpr const char *md_routine = "VDmovedrawing";

VDlimits md_limits = {"VDmovedrawing", 1, 1, 4, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct MoveRecord {
    DialBase base;
    int32_t firstDraw;
    VIEW *view;                // loaded from the title's file
    VOhandle sd, point;        // referenced, or 0
    double angle, scale;       // current
    double box[4];             // drawing space
    double width, height;
    double screen[4];          // 1 pixel smaller on each side with the outline
    int16_t prev[4];
    int32_t nvars;
    VOhandle frame, back;      // referenced colour objects, or 0
    VOhandle cross;            // the frame colour when the cross is drawn
    double lines[4][2];        // the cross: two lines
    VOhandle xf;               // referenced display transform, or 0
};

MoveRecord *md_record(QN_DATAGROUP *dg) { return reinterpret_cast<MoveRecord *>(vd_dial_record(dg)); }

int32_t md_setup(QN_DATAGROUP *dg)
{
    const char *title = VGdgtitle(dg);
    if (!title || !*title) {
        VEerrsignal(VE_SEVERE, 4, "No view specified.  The graph's title should be the view filename.",
                    md_routine);
        return 0;
    }
    // A view showing itself through moving drawings or drawing graphs
    // stops at the drawing graph's limit instead of recursing.
    if (fmt_view_depth() >= VD_DRAWING_MAX_DEPTH) {
        VEerrsignal(VE_SEVERE, 6, "Drawing graphs nested too deep (more than 8); view not shown.", md_routine);
        return 0;
    }
    auto *r = reinterpret_cast<MoveRecord *>(vd_dial_alloc(dg, &md_limits, sizeof(MoveRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    r->view = TviLoad(title);
    if (!r->view || !TviGetDrawing(r->view)) {
        if (r->view)
            TviDestroy(r->view);
        VEerrsignal(VE_SEVERE, 18, title, md_routine);
        VPdgdelete(b->head.dg);
        VUfree(r);
        return 0;
    }
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    r->nvars = std::min<int32_t>(b->head.dg->varCount, 4);
    for (int16_t &p : r->prev)
        p = -1;
    r->firstDraw = 1;
    r->angle = 0;
    r->scale = 1;
    return 1;
}

void md_release_objects(MoveRecord *r)
{
    if (r->frame)
        VOcoDereference(r->frame);
    if (r->back)
        VOcoDereference(r->back);
    if (r->xf)
        VOxfDereference(r->xf);
    r->frame = r->back = r->cross = r->xf = 0;
}

int32_t md_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    MoveRecord *r = md_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    QN_DATAGROUP *exp = b->head.dg;
    const VOuDrawInfo *info = VOdgGetDrawInfo(0);
    double screen[4];
    VGdgscreenvp(exp, screen);
    if (info)
        std::memcpy(screen, info->xbox, sizeof screen);
    std::memcpy(r->screen, screen, sizeof screen);
    // Without a graph object being drawn, drawing space is the screen.
    const double *dbox = info ? info->box : screen;
    if (!r->point) {
        r->point = VOptCreate('w', std::round((dbox[0] + dbox[2]) / 2), std::round((dbox[1] + dbox[3]) / 2), 0);
        if (r->point)
            VOobReference(r->point);
    }
    md_release_objects(r);
    uint32_t frWord = (uint32_t)exp->frColor, bkWord = (uint32_t)exp->bkColor;
    r->frame = VOcoReference(VOcoCreate('s', &frWord));
    r->back = VOcoReference(VOcoCreate('s', &bkWord));
    if (!r->sd && r->point) {
        VOattr a;
        VOuAtInit(&a);
        r->sd = VOsdCreate(nullptr, (intptr_t)TviGetDrawing(r->view), r->point, 1.0, &a);
        if (r->sd)
            VOobReference(r->sd);
    }
    if (VGdgcontext(exp, V_CTX_VTICS)) {
        double w = 0, h = 0;
        dp_space(&w, &h);
        const double cx = std::round((screen[0] + screen[2]) / 2), cy = std::round((screen[1] + screen[3]) / 2);
        const double lines[4][2] = {{cx - h, cy}, {cx + h, cy}, {cx, cy - h}, {cx, cy + h}};
        std::memcpy(r->lines, lines, sizeof lines);
        r->cross = r->frame;
    }
    VOscBackcolor(r->back);
    if (VGdgcontext(exp, V_CTX_OPAQUE)) {
        VOcoForeSet(r->back);
        GRpoint p1{screen[0], screen[1]}, p2{screen[2], screen[3]};
        VOgRect(&p1, &p2, area, obscured);
    }
    VOcoForeSet(r->frame);
    if (VGdgcontext(exp, V_CTX_OUTLINE)) {
        fmt_outline(exp, screen, exp->bkColor, area, obscured);
        VOcoForeSet(r->frame);
        VXvpshrink(r->screen, 1);
    }
    std::memcpy(r->box, dbox, sizeof r->box);
    r->width = dbox[2] - dbox[0];
    r->height = dbox[3] - dbox[1];
    std::memcpy(b->head.dataBox, r->screen, sizeof r->screen);
    if (sel != 2) {
        r->angle = 0.0;
        r->scale = 1.0;
    }
    if (info && info->xf) {
        r->xf = VOxfReference(info->xf);
    } else {
        // Without a graph object drawing space is the screen.
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (VOhandle xf = VOxfMatCreateD(identity))
            r->xf = VOxfReference(xf);
    }
    return 1;
}

// Draws the sub-drawing the way a drawport's first pass draws a view: in
// the initial-draw mode, which a sub-drawing holding graphs hands on to
// them, so that each graph of the shown view is set up for where it now
// stands, takes its data and draws. A sub-drawing without graphs draws its
// shapes as a plain draw would.
constexpr int32_t md_initial_draw = 15;

void md_show(MoveRecord *r, VOevalCtx *ctx) { VOobEval(r->sd, md_initial_draw, ctx, nullptr); }

// The scale of raw value s: 1.0 when there is none or it is not finite,
// else limited to 0.01 .. 100.
double md_scale(double s, bool present)
{
    if (!present || !std::isfinite(s))
        return 1.0;
    return std::clamp(s, 0.01, 100.0);
}

int32_t md_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    MoveRecord *r = md_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VUbf *buffer = VGdgdfbuffer(dg);
    double clip[4];
    std::memcpy(clip, area ? area : r->screen, sizeof clip);
    if (!GXcliprect(clip, r->screen) || !r->sd) {
        VUbfShift(buffer, sel, 0, 1);
        return 1;
    }
    FmtViewScope nested;
    VOevalCtx ctx{};
    ctx.transform = r->xf;
    ctx.clip = clip;
    ctx.obscure = obscured;
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        int16_t v[4] = {16383, -1, 16383, 16383};
        for (int32_t i = 0; i < r->nvars; i++) {
            const int16_t s = dp_norm(it, i, 0, 0);
            v[i] = s >= 0 ? s : r->prev[i];
            if (v[i] < 0)
                v[i] = i == 1 ? -1 : 16383;
        }
        if (sel == 1 && !r->firstDraw && std::equal(v, v + 4, r->prev))
            continue;
        const int32_t angle = (v[0] * 360 + 16383) / 32767 - 180;
        double raw = 0;
        const bool present = r->nvars >= 2 && VUbfGetDoubleValue(it, 1, 0, 0, &raw) && dp_norm(it, 1, 0, 0) >= 0;
        const double scale = md_scale(raw, present);
        const int32_t x = (int32_t)std::round((v[2] * r->width + 16383) / 32767 + r->box[0]);
        const int32_t y = (int32_t)std::round((v[3] * r->height + 16383) / 32767 + r->box[1]);
        if (r->firstDraw) {
            r->angle = VOsdRotate(r->sd, angle);
            r->scale = VOsdScale(r->sd, scale);
            VOptMove(r->point, 'A', x, y);
            md_show(r, &ctx);
            r->firstDraw = 0;
        } else {
            VOcoForeSet(r->back);
            VOobErase(r->sd, &ctx);
            if (sel != 2) {
                r->angle = VOsdRotate(r->sd, angle - r->angle);
                if (r->scale != 0)
                    r->scale = VOsdScale(r->sd, scale / r->scale);
            }
            VOptMove(r->point, 'A', x, y);
            md_show(r, &ctx);
        }
        if (r->cross) {
            VOcoForeSet(r->frame);
            GRpoint a{r->lines[0][0], r->lines[0][1]}, c{r->lines[1][0], r->lines[1][1]};
            VOgLine(&a, &c, 0, 1, clip, obscured);
            GRpoint d{r->lines[2][0], r->lines[2][1]}, e{r->lines[3][0], r->lines[3][1]};
            VOgLine(&d, &e, 0, 1, clip, obscured);
        }
        std::memcpy(r->prev, v, sizeof v);
    }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

int32_t md_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    MoveRecord *r = md_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, r->screen, sizeof r->screen);
        return 1;
    case V_Q_SLOTSIZE:
        if (out) {
            auto *s = static_cast<double *>(out);
            s[0] = 1 + r->screen[2] - r->screen[0];
            s[1] = 1 + r->screen[3] - r->screen[1];
        }
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDmvdrwing");
        return 0;
    }
}

void md_cleanup(MoveRecord *r)
{
    if (r->sd)
        VOobDereference(r->sd);
    if (r->point)
        VOobDereference(r->point);
    md_release_objects(r);
    if (r->view)
        TviDestroy(r->view);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool md_registered = fmt_register("VDmovedrawing", &VDmovedrawing);

}  // namespace

VOhandle vd_movedrawing_subdrawing(QN_DATAGROUP *dg)
{
    MoveRecord *r = md_record(dg);
    return r ? r->sd : 0;
}

QN_BEGIN_DECLS

VDbuilder VDmovedrawing = VDmovedrawingFormatter;

VDformatter *VDmovedrawingFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own,
                       VDformatter{nullptr, VDmovedrawingCleanup, nullptr, nullptr, VDmovedrawingQuery,
                                   VDmovedrawingSetup, VDmovedrawingDrContext, VDmovedrawingDrData,
                                   VDmovedrawingTakeData, VDmovedrawingMessage});
}

int32_t VDmovedrawingSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(md_setup, dg) : 0; }

int32_t VDmovedrawingDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(md_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDmovedrawingDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(md_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDmovedrawingTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDmovedrawingQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(md_query, dg, flag, out) : 0;
}

int32_t VDmovedrawingMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDmovedrawingCleanup(void *record) { return fmt_cleanup(md_cleanup, record); }

QN_END_DECLS
