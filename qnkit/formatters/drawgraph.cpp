/* The drawing graph VDdrawing: loads the view its title names (along the
 * search path, through TviLoad), shows it through a drawport on the graph's
 * viewport and rebinds the variables its objects use to the graph's own
 * variables in data-source order. The data group's dispatch calls it. */
#include <cstring>
#include <utility>
#include <vector>

#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "formatter_common.h"
#include "qn_drawgraph.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_graphobj.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_select.h"
#include "qn_symbols.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/core/core_internal.h"

namespace {

const char *const dw_routine = "VDdrawing";

// The private record.
struct DrawRecord {
    int32_t fullDraw;          // the next drdata draws the view in full
    int32_t contextDrawn;      // drcontext has built the drawport
    VIEW *view;                // loaded from the title's file
    DRAWPORT *drawport;
    VOhandle drawing;          // the view's drawing
};

// Views being drawn right now, enclosing one another, are counted by the
// shared nesting count (formatter_common.h), which the moving drawing
// shares.
using DepthScope = FmtViewScope;

DrawRecord *dw_record(QN_DATAGROUP *dg) { return static_cast<DrawRecord *>(VGdgdfdata(dg)); }

// ---- The unbound variable ----

// The value every unbound variable reads; never written.
int16_t dw_unbound_value = 16384;

// Mid grey on the device current when it is first asked for, kept for the
// life of the program.
int32_t dw_grey()
{
    static int32_t grey = -1;
    if (grey < 0) {
        int index = 0;
        if (GRrgbtoindex(128, 128, 128, &index) != 1 && index < 0)
            index = 0;
        grey = index;
    }
    return grey;
}

// A descriptor for a view variable that has no counterpart among the
// graph's variables: a constant 16384 over 0 .. 32767, in grey.
VDP *dw_unbound()
{
    VDP *vd = VPvdcreate(&dw_unbound_value, 3);
    if (!vd)
        return nullptr;
    VPvd_drange(vd, 0, 32767);
    VPvdclrndx(vd, dw_grey());
    VPvdvarname(vd, "Unbound Variable");
    return vd;
}

// ---- Rebinding ----

// One use of a descriptor by an object of the drawing.
struct Use {
    VOhandle ob;
    VDP *vd;
};

int32_t dw_collect(VOhandle ob, VDP *vd, void *data)
{
    auto *uses = static_cast<std::vector<Use> *>(data);
    for (const Use &u : *uses)
        if (u.ob == ob && u.vd == vd)
            return 0;
    uses->push_back({ob, vd});
    return 0;
}

int32_t dw_collect_var(DATASOURCE *, DSVAR *variable, void *data)
{
    static_cast<std::vector<DSVAR *> *>(data)->push_back(variable);
    return 0;
}

// The 1-based position among the view's variables of the one the
// descriptor reads, or 0. Only a descriptor bound to a data source
// variable (access mode 3) has one: its base is that variable, whose first
// word is its buffer. Other bases point at raw data and are not read.
int32_t dw_position(VDP *vd, const std::vector<DSVAR *> &vars)
{
    if (VGvd_accmode(vd) != 3)
        return 0;
    void *base = VGvdbase(vd);
    if (!base)
        return 0;
    for (size_t i = 0; i < vars.size(); i++)
        if (vars[i] == base || (vars[i] && TdsvGetBuffer(vars[i]) == *static_cast<void **>(base)))
            return (int32_t)i + 1;
    return 0;
}

// The replacement of old for the graph's k-th variable: a clone of it, or
// an unbound variable when the graph has fewer; it takes over the old
// descriptor's thresholds, line type and marker where it has none of its own.
VDP *dw_replacement(QN_DATAGROUP *dg, int32_t k, VDP *old)
{
    VDP *mine = VGdgvd(dg, k);
    VDP *vd = mine ? VPvdclone(mine) : dw_unbound();
    if (!vd)
        return nullptr;
    int32_t n = 0, oldN = 0;
    VIctt *table = nullptr, *oldTable = nullptr;
    VGvdctt(vd, &n, &table);
    VGvdctt(old, &oldN, &oldTable);
    if (n <= 1 && oldN > 1 && oldTable)
        VPvdctt(vd, oldN, oldTable);
    int32_t lt = 0, oldLt = 0;
    VGvdltype(vd, &lt);
    VGvdltype(old, &oldLt);
    if (lt < 2 && oldLt >= 2)
        VPvdltype(vd, oldLt);
    if (vd->symbol == 0 && old->symbol != 0)
        VPvdsymbol(vd, old->symbol);
    return vd;
}

// Puts the replacement in place of the descriptor the object uses; true
// when the object took it.
bool dw_switch(VOhandle ob, VDP *old, VDP *vd)
{
    switch (VOobType(ob)) {
    case VO_VARDESC:
        return VOvdSwitch(ob, vd) == 1;
    case VO_THRESHOLD:
        return VOttVd(ob) && VOvdSwitch(VOttVd(ob), vd) == 1;
    case VO_GRAPH: {
        QN_DATAGROUP *group = VOdgGetDgp(ob);
        if (!group)
            return false;
        const int32_t count = (int32_t)reinterpret_cast<intptr_t>(VGdgvd(group, 0));
        for (int32_t i = count; i >= 1; i--) {
            if (VGdgvd(group, i) != old)
                continue;
            VDP *removed = VPdgvdswitch(group, i, vd);
            if (!removed)
                return false;
            if (VGvd_accmode(removed) == 3)
                MRvd(removed);
            else
                VPvddelete(removed);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Rebinds every descriptor the drawing's objects use to the graph's
// variables. Uses are collected first: switching changes what the walk
// would visit.
void dw_rebind(QN_DATAGROUP *dg, DrawRecord *r)
{
    std::vector<DSVAR *> vars;
    TdlForEachVar(TviGetDataSourceList(r->view), dw_collect_var, &vars);
    std::vector<Use> uses;
    TobForEachVdp(r->drawing, dw_collect, &uses);
    for (const Use &u : uses) {
        const int32_t k = dw_position(u.vd, vars);
        if (k == 0)
            continue;
        VDP *vd = dw_replacement(dg, k, u.vd);
        if (vd && !dw_switch(u.ob, u.vd, vd))
            VPvddelete(vd);
    }
}

// ---- Methods ----

VDformatter *dw_fill(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own,
                       VDformatter{nullptr, VDdrawingCleanup, nullptr, nullptr, VDdrawingQuery, VDdrawingSetup,
                                   VDdrawingDrContext, VDdrawingDrData, VDdrawingTakeData, VDdrawingMessage});
}

int32_t dw_setup(QN_DATAGROUP *dg)
{
    const char *title = VGdgtitle(dg);
    if (!title) {
        VEerrsignal(VE_SEVERE, 4, "No drawing specified.  The graph's title should be the drawing filename.",
                    dw_routine);
        return 0;
    }
    if (fmt_view_depth() >= VD_DRAWING_MAX_DEPTH) {
        VEerrsignal(VE_SEVERE, 6, "Drawing graphs nested too deep (more than 8); view not shown.", dw_routine);
        return 0;
    }
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    auto *r = static_cast<DrawRecord *>(VUmalloc(sizeof(DrawRecord)));
    std::memset(r, 0, sizeof *r);
    r->fullDraw = 1;
    // The name is resolved along the search path like every other view
    // open; the view's own data sources are never opened here: its
    // objects are fed from the graph's variables.
    r->view = TviLoad(title);
    if (!r->view) {
        VEerrsignal(VE_SEVERE, 18, title, dw_routine);
        VUfree(r);
        return 0;
    }
    r->drawing = TviGetDrawing(r->view);
    if (!r->drawing) {
        TviDestroy(r->view);
        VUfree(r);
        return 0;
    }
    VPdgdfdata(dg, r);
    return 1;
}

struct FrameArg {
    double box[4];
};
void dw_frame_cb(void *arg) { VXvpframe(static_cast<FrameArg *>(arg)->box); }

int32_t dw_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector)
{
    DrawRecord *r = dw_record(dg);
    if (!r)
        return 0;
    if (r->contextDrawn && selector == 1)
        return 1;
    if (r->drawport) {
        TdpDestroy(r->drawport);
        r->drawport = nullptr;
    }
    double box[4];
    VGdgscreenvp(dg, box);
    uint32_t bkWord = (uint32_t)dg->bkColor, frWord = (uint32_t)dg->frColor;
    VOhandle back = VOcoReference(VOcoCreate('s', &bkWord));
    VOhandle frame = VOcoReference(VOcoCreate('s', &frWord));
    VOscBackcolor(back);
    if (VGdgcontext(dg, V_CTX_OPAQUE)) {
        VOcoForeSet(back);
        GRpoint p1{box[0], box[1]}, p2{box[2], box[3]};
        VOgRect(&p1, &p2, area, obscured);
    } else {
        VOdrBackcolor(r->drawing, (VOhandle)-1);
    }
    VOcoForeSet(frame);
    if (VGdgcontext(dg, V_CTX_OUTLINE)) {
        FrameArg f{{box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1}};
        VOgGenericDraw(dw_frame_cb, &f, box, area, obscured);
    }
    if (r->drawing) {
        double dbox[4] = {0, 0, 0, 0}, dbox2[4] = {0, 0, 0, 0}, vp[4];
        VOdrBox(r->drawing, dbox, dbox2);
        VGdgvp(dg, vp);
        const bool empty = dbox[2] <= dbox[0] || dbox[3] <= dbox[1];
        r->drawport = TdpCreate(0, r->view, vp, empty ? nullptr : dbox);
        dw_rebind(dg, r);
    }
    VOcoDereference(back);
    VOcoDereference(frame);
    r->fullDraw = 1;
    r->contextDrawn = 1;
    return 1;
}

int32_t dw_drdata(QN_DATAGROUP *dg)
{
    DrawRecord *r = dw_record(dg);
    if (!r || !r->drawport)
        return 1;
    DepthScope nested;
    if (r->fullDraw) {
        r->fullDraw = 0;
        TdpDraw(r->drawport);
    } else {
        TdpDrawNext(r->drawport);
    }
    return 1;
}

int32_t dw_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    DrawRecord *r = dg ? dw_record(dg) : nullptr;
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_DATABOX:
    case V_Q_SLOTSIZE: {
        const double *vp = TdpGetScreenVp(r->drawport);
        if (!vp)
            return 0;
        GRpoint a{vp[0], vp[1]}, b{vp[2], vp[3]}, sa{0, 0}, sb{0, 0};
        GRvcs_to_scs(&a, &sa);
        GRvcs_to_scs(&b, &sb);
        if (!out)
            return 1;
        double *d = static_cast<double *>(out);
        if (flag == V_Q_DATABOX) {
            d[0] = sa.x, d[1] = sa.y, d[2] = sb.x, d[3] = sb.y;
        } else {
            d[0] = sb.x + 1 - sa.x;
            d[1] = sb.y + 1 - sa.y;
        }
        return 1;
    }
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = dg->dfd && dg->dfd->methods && dg->dfd->methods->setup ? 1 : 0;
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", dw_routine);
        return 0;
    }
}

// Registers the word in the graph-name table when the library loads.
[[maybe_unused]] const bool dw_registered = fmt_register("VDdrawing", &VDdrawing);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDdrawing = VDdrawingFormatter;

VDformatter *VDdrawingFormatter(VDformatter *table) { return dw_fill(table); }

int32_t VDdrawingSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(dw_setup, dg) : 0; }

int32_t VDdrawingDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector)
{
    return dg ? fmt_guard(dw_drcontext, dg, area, obscured, selector) : 0;
}

int32_t VDdrawingDrData(QN_DATAGROUP *dg, double *, double **, int32_t)
{
    return dg ? fmt_guard(dw_drdata, dg) : 0;
}

// The view reads its data through the graph's variables: nothing to take.
int32_t VDdrawingTakeData(QN_DATAGROUP *) { return 1; }

int32_t VDdrawingQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(dw_query, dg, flag, out);
}

int32_t VDdrawingMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDdrawingCleanup(void *record)
{
    if (!record)
        return 0;
    try {
        auto *r = static_cast<DrawRecord *>(record);
        if (r->drawport)
            TdpFree(r->drawport);
        if (r->view)
            TviDestroy(r->view);
        VUfree(r);
    } catch (...) {
    }
    return 0;
}

QN_END_DECLS
