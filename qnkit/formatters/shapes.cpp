/* The shape graphs VDbox, VDcircle and VDtriangle: one filled shape per
 * element in a grid of cells over the whole graph area, without layout;
 * variable 1 gives the colour through its thresholds, variable 2 the width
 * (the circle's radius), variable 3 the height, as fractions of the cell.
 * Query and messages name the file "VDshapes". */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_shapes.h"
#include "qn_symbols.h"

namespace {

constexpr const char *sh_routine = "VDshapes";

enum { SH_BOX = 30, SH_CIRCLE = 31, SH_TRIANGLE = 32 };

// One row per graph type. sh_setup looks its row up through fmt_type_of, and fmt_register gets the
// same table, so a new shape needs a row here and a case in sh_shape.
struct ShapeType {
    const char *name;
    VDbuilder *word;
    int32_t shape;
    int16_t maxVars;   // the circle reads colour and radius only
};
const ShapeType sh_types[] = {{"VDbox", &VDbox, SH_BOX, 3},
                              {"VDcircle", &VDcircle, SH_CIRCLE, 2},
                              {"VDtriangle", &VDtriangle, SH_TRIANGLE, 3}};

// Shared by the three types and rewritten by sh_setup, so the name and the variable limit given
// here hold only until the first setup.
VDlimits sh_limits = {"VDbox", 32767, 32767, 3, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// The record is allocated at this full size by vd_dial_alloc and reached by casting what the dial
// helpers return, so base has to stay the first member.
struct ShapesRecord {
    DialBase base;             // box: the screen viewport, kept for the outline
    int32_t shape;
    double half[2];            // half cell width and height, rounded
    double cell[2];
    // The values of one cell lie side by side: variable v of a cell is at k + v, and k grows by
    // the number of variables from cell to cell, row by row. A negative entry means no value.
    int16_t *prev;             // variables x cells
    int16_t *cur;
};

ShapesRecord *sh_record(QN_DATAGROUP *dg) { return reinterpret_cast<ShapesRecord *>(vd_dial_record(dg)); }

// Returns 1 with a registered record, or 0 with nothing left allocated. Registration comes after
// the last allocation that can fail, so the failure path can free the record itself.
int32_t sh_setup(QN_DATAGROUP *dg)
{
    const ShapeType *type = fmt_type_of(dg, sh_types);
    if (!type)
        return 0;
    // The guard warns once (code 6, naming the type) and drops the
    // variables the type does not read.
    sh_limits.name = type->name;
    sh_limits.maxVars = type->maxVars;
    auto *r = reinterpret_cast<ShapesRecord *>(vd_dial_alloc(dg, &sh_limits, sizeof(ShapesRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    r->shape = type->shape;
    vd_dial_head(b);
    // The cast comes first so that the product is formed in 64 bits: 3 variables in 32767 by 32767
    // cells make 3221028867 entries, too many for int32_t. The lower bound of 1 keeps the arrays
    // from being empty when there are no variables.
    const int64_t n = (int64_t)std::max<int32_t>(dp_nvars(b), 1) * dp_dim1(b) * dp_dim2(b);
    r->prev = static_cast<int16_t *>(fmt_element_array(n, sizeof(int16_t)));
    r->cur = r->prev ? static_cast<int16_t *>(fmt_element_array(n, sizeof(int16_t))) : nullptr;
    // One test covers both arrays, since cur is also null when prev could not be allocated.
    if (!r->cur) {
        dp_free(r->prev);
        vd_dial_release(b);
        VUfree(r);
        return 0;
    }
    // No value seen yet: the first values draw every cell, zeros too.
    std::fill(r->prev, r->prev + n, (int16_t)-1);
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    vd_dial_box(b);
    std::memcpy(b->head.dataBox, b->box, sizeof b->box);
    if (VGdgcontext(b->head.dg, V_CTX_OUTLINE))
        VXvpshrink(b->head.dataBox, 1);
    // The cell size is unknown until sh_drcontext divides the viewport, so a context draw has to
    // come before the first data draw.
    b->head.slotSize[0] = b->head.slotSize[1] = 0;
    return 1;
}

int32_t sh_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    ShapesRecord *r = sh_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    QN_DATAGROUP *exp = b->head.dg;
    double *db = b->head.dataBox;
    // The grid is laid out afresh from the viewport on every context draw.
    std::memcpy(db, b->box, sizeof b->box);
    if (VGdgcontext(exp, V_CTX_OUTLINE))
        VXvpshrink(db, 1);
    // The box was shrunk above when there is an outline, so the fill covers only the inside of the
    // frame.
    if (VGdgcontext(exp, V_CTX_OPAQUE)) {
        GRpoint p1{db[0], db[1]}, p2{db[2], db[3]};
        GRcolor(exp->bkColor);
        VOgRect(&p1, &p2, area, obscured);
    }
    if (VGdgcontext(exp, V_CTX_OUTLINE)) {
        GRcolor(exp->frColor);
        fmt_outline(exp, b->box, exp->bkColor, area, obscured);
        GRcolor(exp->frColor);
    }
    const int32_t C = dp_dim1(b), R = dp_dim2(b);
    // Box edges are inclusive pixels, hence the + 1. Cells get whole pixels and the remainder is
    // split to centre the grid: a box from 0 to 102 has W = 103, so 4 columns are 25 wide, 3
    // pixels are left over, and the grid runs from 1 to 100. With fewer pixels than columns the
    // cell width is 0.
    const int64_t W = std::llround(db[2] - db[0] + 1), H = std::llround(db[3] - db[1] + 1);
    const int64_t cw = std::max<int64_t>(W, 0) / C, ch = std::max<int64_t>(H, 0) / R;
    db[0] += (double)((W - C * cw) / 2);
    db[2] = db[0] + (double)(C * cw) - 1;
    db[1] += (double)((H - R * ch) / 2);
    db[3] = db[1] + (double)(R * ch) - 1;
    r->cell[0] = b->head.slotSize[0] = (double)cw;
    r->cell[1] = b->head.slotSize[1] = (double)ch;
    r->half[0] = std::round(r->cell[0] / 2);
    r->half[1] = std::round(r->cell[1] / 2);
    // Tells sh_drdata that the background is fresh and needs no erasing. prev keeps its old
    // values, so after a context draw unchanged cells are drawn again only with sel 2.
    b->head.firstPass = 1;
    return 1;
}

struct LineArg {
    GRpoint points[3];
};
void sh_line_cb(void *arg) { GRconcat_vector(static_cast<LineArg *>(arg)->points, 3); }

// Draws the shape of one cell whose corner is (x, y) from the values of
// the three roles (each 0..32767).
void sh_shape(ShapesRecord *r, double x, double y, const int32_t v[3], const DpPass &p)
{
    const double cw = r->cell[0], ch = r->cell[1], hw = r->half[0], hh = r->half[1];
    // A value of 32767 fills the whole cell and 0 gives no extent.
    const double w = v[1] * cw / 32767, h = v[2] * ch / 32767;
    switch (r->shape) {
    case SH_BOX: {
        // With just one of the two sizes at zero the box still appears, flattened to a line by the
        // lower bound of 0 below.
        if (w <= 0 && h <= 0)
            return;
        // Half cell and half shape round the same way, so a full shape starts on the cell corner:
        // for a cell 25 wide both are 13, and the box covers x to x + 24.
        GRpoint p1{x + hw - std::round(w / 2), y + hh - std::round(h / 2)};
        GRpoint p2{p1.x + std::max(w - 1, 0.0), p1.y + std::max(h - 1, 0.0)};
        VOgRect(&p1, &p2, p.clip, p.obscured);
        return;
    }
    case SH_CIRCLE: {
        // The smaller half cell limits the radius, so the circle stays round in an oblong cell.
        // With halves 13 and 21, the value 16384 gives 6.5002 and so radius 7; a value that rounds
        // to 0 draws nothing.
        const int32_t radius = (int32_t)std::round(v[1] * std::min(hw, hh) / 32767);
        if (radius > 0) {
            GRpoint c{x + hw, y + hh};
            VOgCircle(&c, radius, 1, p.clip, p.obscured);
        }
        return;
    }
    default: {
        // The apex lies h above the base, so a smaller triangle keeps the
        // shape of a full one, centred on the cell like the box.
        const double bx = x + hw - std::round(w / 2), by = y + 1 + hh - std::round(h / 2);
        LineArg l{{{bx, by}, {bx + std::max(w - 1, 0.0), by}, {x + hw, by + std::max(std::round(h) - 1, 0.0)}}};
        // A triangle without width or height has no area to fill, so its three points are joined
        // as a line instead. Unlike the box, this also happens when both are zero.
        if (w != 0 && h != 0)
            VOgPolygon(l.points, 3, p.clip, p.obscured);
        else
            VOgGenericDraw(sh_line_cb, &l, r->base.head.dataBox, p.clip, p.obscured);
        return;
    }
    }
}

// Goes through the iterations sel picks from the buffer, compares each cell with the values last
// seen and redraws only the cells that differ; sel 2 redraws them all.
int32_t sh_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    ShapesRecord *r = sh_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    GRbackcolor(dp_back(b));
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    const double *db = b->head.dataBox;
    const bool opaque = dp_context_flags(b, V_CTX_OPAQUE) != 0;
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        size_t k = 0;
        for (int32_t row = 0; row < d2; row++)
            for (int32_t col = 0; col < d1; col++, k += (size_t)n) {
                bool changed = false;
                for (int32_t v = 0; v < n; v++) {
                    const int16_t s = dp_norm(it, v, row, col);
                    r->cur[k + v] = s;
                    // A missing value does not trigger a redraw, so the old shape stays up, but it
                    // is stored in prev. After 500, -1, 500 the last 500 therefore counts as a
                    // change and is drawn again.
                    changed |= s != -1 && s != r->prev[k + v];
                    r->prev[k + v] = s;
                }
                if (!changed && sel != 2)
                    continue;
                const double x = db[0] + col * r->cell[0], y = db[1] + row * r->cell[1];
                // Erases the previous shape, which a smaller one would not cover. The first pass
                // after a context draw skips this, and without an opaque background new shapes go
                // on top of the old ones.
                if (!b->head.firstPass && opaque)
                    fmt_fill_rect(x, y, x + r->cell[0] - 1, y + r->cell[1] - 1, dp_back(b));
                int32_t roles[3];
                // Absent variables and missing values count as full scale, so a box graph with one
                // variable fills its cells with the colour alone.
                for (int32_t v = 0; v < 3; v++)
                    roles[v] = v < n && r->cur[k + v] >= 0 ? r->cur[k + v] : 32767;
                GRcolor(dp_color(b, 0, roles[0]));
                sh_shape(r, x, y, roles, p);
            }
        count++;
        // Cleared inside the loop, so a second iteration in the same call already erases what the
        // first one drew.
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// base lives inside the record, so it is released before the record itself is freed.
void sh_cleanup(ShapesRecord *r)
{
    dp_free(r->prev);
    dp_free(r->cur);
    vd_dial_release(&r->base);
    VUfree(r);
}

int32_t sh_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    ShapesRecord *r = sh_record(dg);
    if (!r)
        return 0;
    // A negative result means the common query does not know the flag; anything else, 0 included,
    // is the answer.
    const int32_t common = fmt_common_query(dg, r->base.head, flag, out);
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", sh_routine);
    return 0;
}

// Registers the types during static initialisation; only the side effect matters, not the value.
[[maybe_unused]] const bool sh_registered = fmt_register(sh_types);

// The three types share one set of methods, and sh_setup tells them apart by looking up the
// group's type.
VDformatter *sh_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDshapesCleanup, nullptr, nullptr, VDshapesQuery, VDshapesSetup,
                                   VDshapesDrContext, VDshapesDrData, VDshapesTakeData, VDshapesMessage});
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbox = VDboxFormatter;
VDbuilder VDcircle = VDcircleFormatter;
VDbuilder VDtriangle = VDtriangleFormatter;

VDformatter *VDboxFormatter(VDformatter *table)
{
    // Each builder has its own static storage, so the types do not overwrite each other's table.
    static VDformatter own;
    return sh_fill(table, &own);
}

VDformatter *VDcircleFormatter(VDformatter *table)
{
    static VDformatter own;
    return sh_fill(table, &own);
}

VDformatter *VDtriangleFormatter(VDformatter *table)
{
    static VDformatter own;
    return sh_fill(table, &own);
}

int32_t VDshapesSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(sh_setup, dg) : 0; }

int32_t VDshapesDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return dg ? fmt_guard(sh_drcontext, dg, area, obscured) : 0;
}

int32_t VDshapesDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(sh_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDshapesTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDshapesQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(sh_query, dg, flag, out) : 0;
}

// Accepts any message without acting on it.
int32_t VDshapesMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDshapesCleanup(void *record) { return fmt_cleanup(sh_cleanup, record); }

QN_END_DECLS
