/* Viewports (type 25): creation on a screen, the four transform slots and
 * their rebuilding, the obscuring and behind lists, point mapping, moving,
 * resizing, panning, zooming and the grid settings with snapping. The
 * evaluation through a viewport is in eval.cpp, its background, grid and
 * frame passes in vpback.cpp. */
#include <cstdarg>
#include <cstring>
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "view_internal.h"

namespace {

VOheapPool *vp_pool;
// Raised at the end of vp_make, lowered in VOvpDestroy and reported by VOvpStatistic for code 99.
int32_t vp_live;
VOhandle white_colour, black_colour;

void vp_init()
{
    vo_view_install();
    // The pool pointer doubles as the "already set up" flag. Without this test a second call would
    // replace the pool and lose the records in it.
    if (vp_pool)
        return;
    vp_pool = VOhpCreate(sizeof(Viewport), vpInitialHeapSize);
    // Both colours keep one reference for as long as the program runs, so vp_white and vp_black
    // can hand out the bare handles.
    white_colour = VOcoReference(VOcoCreate('n', "white"));
    black_colour = VOcoReference(VOcoCreate('n', "black"));
}

void drop(VOhandle &h)
{
    if (h)
        VOobDereference(h);
    // Zeroing the handle makes a second drop of the same variable harmless.
    h = 0;
}

/* Slots 3 and 4 from slots 1 and 2; empty unless both are set. */
void vp_rebuild(Viewport *v)
{
    // The old products go first, so an early return below leaves slots 3 and 4 empty rather than
    // stale.
    drop(v->xf[3]);
    drop(v->xf[2]);
    if (!v->xf[0] || !v->xf[1])
        return;
    // Slot 1 takes a drawing point to a position relative to the viewport's centre and slot 2 adds
    // the centre, so their order matters. Slot 4, the way back, stays empty if the product has no
    // inverse.
    v->xf[2] = VOxfReference(VOxfCatCreate(v->xf[0], v->xf[1]));
    if (VOhandle inv = VOxfInvCreate(v->xf[2]))
        v->xf[3] = VOxfReference(inv);
}

void vp_set_slot(Viewport *v, int slot, VOhandle xf)
{
    // The new transform is referenced before the old one is dropped, since both may be the same
    // handle and the drop could free it. A zero xf empties the slot.
    if (xf)
        VOxfReference(xf);
    drop(v->xf[slot]);
    v->xf[slot] = xf;
    vp_rebuild(v);
    v->boundsKnown = 0;
}

/* The inner box and centre from the outer box. */
void vp_inner(Viewport *v)
{
    // A frame takes one unit from each side: an outer box 0, 0, 99, 49 gives the inner box 1, 1,
    // 98, 48 and, with the halves cut off, the centre 49, 24.
    std::memcpy(v->inner, v->outer, sizeof v->inner);
    if (v->frame) {
        v->inner[0] += 1;
        v->inner[1] += 1;
        v->inner[2] -= 1;
        v->inner[3] -= 1;
    }
    v->centre[0] = vo_trunc32((v->inner[0] + v->inner[2]) / 2);
    v->centre[1] = vo_trunc32((v->inner[1] + v->inner[3]) / 2);
}

void to_virtual(const double *box, double *virt)
{
    GRpoint a = {box[0], box[1]}, b = {box[2], box[3]}, va = {0, 0}, vb = {0, 0};
    GRscs_to_vcs(&a, &va);
    GRscs_to_vcs(&b, &vb);
    virt[0] = va.x;
    virt[1] = va.y;
    virt[2] = vb.x;
    virt[3] = vb.y;
}

// Cuts the box instead of shifting it: an x range of -10 to 50 becomes 0 to 50. The low edges are
// tested only against 0 and the high edges only against the size, so the box has to overlap the
// screen to stay ordered.
void clamp_to(double *box, const double *size)
{
    if (box[0] < 0) box[0] = 0;
    if (box[1] < 0) box[1] = 0;
    if (box[2] > size[0]) box[2] = size[0];
    if (box[3] > size[1]) box[3] = size[1];
}

/* A new viewport with the outer box on the screen, which is current. */
VOhandle vp_make(VOhandle screen, const double *box, int32_t frame, const char *routine)
{
    vp_init();
    // The record starts from zeros, so it has no drawing, empty slots, no lists and a reference
    // count of 0. The flag 'v' is what vp_get requires besides the type.
    Viewport templ = {};
    templ.h.type = VO_VIEWPORT;
    templ.h.flags = 'v';
    Viewport *v = static_cast<Viewport *>(VOhpAdd(vp_pool, &templ));
    if (!v) {
        VEerrsignal(VE_SEVERE, 5, "Out of VIEWPORT heap space", routine);
        return 0;
    }
    v->screen = screen;
    std::memcpy(v->outer, box, sizeof v->outer);
    v->frame = frame ? 1 : 0;
    vp_inner(v);
    // Vertical edges are kept as distances down from the top: at height 600 an edge at y = 100 is
    // stored as 500. VOvpAutoResize subtracts this from the new height, so at 800 the edge lands
    // at 300, still 500 below the top.
    double height = sc_size(screen)[1];
    v->anchored[0] = box[0];
    v->anchored[1] = height - box[1];
    v->anchored[2] = box[2];
    v->anchored[3] = height - box[3];
    // Slot 2 is filled directly because slot 1 is still empty, so there are no products to rebuild
    // yet.
    v->xf[1] = VOxfReference(VOxfStCreate(1.0, v->centre[0], v->centre[1]));
    v->autoGrid = 1;
    v->visible = 1;
    // The viewport takes its own reference to the shared white, because set_grid and VOvpDestroy
    // drop whatever gridColor holds.
    v->gridColor = VOcoReference(white_colour);
    v->period[0] = 2;
    v->period[1] = 4;
    v->period[2] = 8;
    to_virtual(v->outer, v->virt);
    v->stretch = 1;
    vp_live++;
    VOhandle vp = vo_handle(v);
    sc_vp_add(screen, vp);
    return vp;
}

/* Builds a list of the outer boxes of the viewports that next() yields,
 * skipping those whose drawing has no background. */
double **vp_list(Viewport *v, VOhandle vp, double **&list,
                 VOhandle (*next)(VOhandle screen, VOhandle vp))
{
    if ((uint32_t)sc_version(v->screen, 0) == v->version)
        return list;
    // This first walk only counts, including entries the second walk may skip, so that the second
    // cannot run past the array. One place is reserved for the closing null; with too many
    // viewports the result is null and the old list stays as it was.
    int32_t n = 0;
    for (VOhandle o = next(v->screen, vp); o; o = next(v->screen, o))
        if (++n > VP_LIST_ROOM - 1)
            return nullptr;
    // The array is allocated on first use and then reused. As list refers to the field in the
    // record, the pointer is stored there and VOvpDestroy frees it.
    if (!list) {
        list = static_cast<double **>(VUmalloc(sizeof(double *) * VP_LIST_ROOM));
        std::memset(list, 0, sizeof(double *) * VP_LIST_ROOM);
    }
    int32_t k = 0;
    for (VOhandle o = next(v->screen, vp); o; o = next(v->screen, o)) {
        Viewport *ov = vp_get(o);
        if (!ov)
            continue;
        if (ov->drawing && VOdrBackcolor(ov->drawing, VO_UNSET_COLOR) == VO_NO_COLOR)
            continue;
        // The comparison includes the edges, so boxes 0 to 10 and 10 to 20 count as overlapping.
        // The entries point at the other viewports' own outer arrays and are usable only while
        // those viewports exist.
        const double *a = ov->outer, *b = v->outer;
        if (a[2] >= b[0] && a[0] <= b[2] && a[3] >= b[1] && a[1] <= b[3])
            list[k++] = ov->outer;
    }
    list[k] = nullptr;
    v->version = (uint32_t)sc_version(v->screen, 0);
    return list;
}

bool in_box(const double *p, const double *b)
{
    return p[0] >= b[0] && p[0] <= b[2] && p[1] >= b[1] && p[1] <= b[3];
}

/* Applies one grid setting; false for an unknown code. */
bool set_grid(Viewport *v, int code, int value)
{
    switch (code) {
    case '1': v->period[0] = (int16_t)value; break;
    case '2': v->period[1] = (int16_t)value; break;
    case '3': v->period[2] = (int16_t)value; break;
    case 'a': v->autoGrid = value ? 1 : 0; break;
    // The colour handle travels as an int. It is referenced before the old one is dropped, in case
    // both are the same; zero leaves the viewport without a grid colour of its own.
    case 'c': {
        VOhandle c = (VOhandle)(uint32_t)value;
        if (c)
            VOobReference(c);
        drop(v->gridColor);
        v->gridColor = c;
        break;
    }
    case 'd': v->grid = value ? 1 : 0; break;
    // Takes effect only while autoGrid is off and the value is positive; otherwise vp_grid_check
    // picks the spacing.
    case 'g': v->gridSpacing = (int16_t)value; break;
    case 's': v->snap = value ? 1 : 0; break;
    default: return false;
    }
    return true;
}

} // namespace

Viewport *vp_get(VOhandle vp)
{
    Viewport *v = vo_pool_rec<Viewport>(vp_pool, vp, VO_VIEWPORT);
    // The type alone is not enough: a record without the 'v' mark also gives null, which the
    // callers treat as "do nothing".
    return (v && v->h.flags == 'v') ? v : nullptr;
}

VOhandle vp_white()
{
    vp_init();
    return white_colour;
}

VOhandle vp_black()
{
    vp_init();
    return black_colour;
}

void vp_drawing_bounds(const Viewport *v, double *box)
{
    VOdrBounds(v->xf[2], box);
}

QN_BEGIN_DECLS

VOhandle VOvpCreateFromScreen(VOhandle screen, const VUfloat_pt *ll, const VUfloat_pt *ur,
                              int32_t frame)
{
    if (!VOscValid(screen) || !ll || !ur)
        return 0;
    // VOscNdcToSc takes no screen argument and works on the current one, so the screen has to be
    // selected before the corners are converted. The corners are neither sorted nor clipped here.
    VOhandle previous = VOscSelect(screen);
    double a[2], b[2];
    VOscNdcToSc(ll, a);
    VOscNdcToSc(ur, b);
    double box[4] = {a[0], a[1], b[0], b[1]};
    VOhandle vp = vp_make(screen, box, frame, "VOvpCreateFromScreen");
    if (previous && previous != screen)
        VOscSelect(previous);
    return vp;
}

VOhandle VOvpCreate(const char *device, const VUfloat_pt *ll, const VUfloat_pt *ur, int32_t frame)
{
    // Read before VOscOpen, which may itself change the current screen.
    VOhandle previous = VOscCurrent();
    VOhandle screen = VOscOpen(device);
    if (!screen)
        return 0;
    VOhandle vp = VOvpCreateFromScreen(screen, ll, ur, frame);
    if (previous && previous != screen)
        VOscSelect(previous);
    return vp;
}

VOhandle VOvpDeltaCreate(const char *device, const VUfloat_pt *anchor, const VUfloat_pt *size,
                         int32_t frame)
{
    if (!anchor || !size)
        return 0;
    VOhandle previous = VOscCurrent();
    VOhandle screen = VOscOpen(device);
    if (!screen)
        return 0;
    VOscSelect(screen);
    double a[2], d[2];
    VOscNdcToSc(anchor, a);
    // The sign of the size only gives the direction from the anchor. With the anchor at x = 400
    // and a converted width of 100, a positive size gives 400 to 500 and a negative one 300 to
    // 400.
    VUfloat_pt extent = {size->x < 0 ? -size->x : size->x, size->y < 0 ? -size->y : size->y};
    VOscNdcToSc(&extent, d);
    // A zero size takes the other side's converted extent, which makes the box square in screen
    // units.
    if (size->x == 0)
        d[0] = d[1];
    else if (size->y == 0)
        d[1] = d[0];
    double box[4];
    box[0] = size->x < 0 ? a[0] - d[0] : a[0];
    box[2] = size->x < 0 ? a[0] : a[0] + d[0];
    box[1] = size->y < 0 ? a[1] - d[1] : a[1];
    box[3] = size->y < 0 ? a[1] : a[1] + d[1];
    clamp_to(box, VOscSize());
    VOhandle vp = vp_make(screen, box, frame, "VOvpDeltaCreate");
    if (previous && previous != screen)
        VOscSelect(previous);
    return vp;
}

void VOvpSetStretch(VOhandle vp, int32_t flag)
{
    if (Viewport *v = vp_get(vp))
        v->stretch = flag;
}

void VOvpSetWholeScreen(VOhandle vp, uint8_t flag)
{
    if (Viewport *v = vp_get(vp))
        v->wholeScreen = flag;
}

void VOvpSetWINDOWS(VOhandle vp, uint8_t flag)
{
    if (Viewport *v = vp_get(vp))
        v->window = flag;
}

VOhandle VOvpReference(VOhandle vp)
{
    if (Viewport *v = vp_get(vp))
        v->h.refCount++;
    return vp;
}

void VOvpDereference(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    // A new viewport has a count of 0, so dereferencing one that was never referenced destroys it
    // at once.
    if (v && --v->h.refCount < 1)
        VOvpDestroy(vp);
}

/* Removes the viewport from the screen it was created on (whichever
 * screen is current), so that no screen keeps the freed handle. */
void VOvpDestroy(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return;
    sc_vp_remove(v->screen, vp, "VOscVpDelete");
    if (v->obscure)
        VUfree(v->obscure);
    if (v->behind)
        VUfree(v->behind);
    v->obscure = v->behind = nullptr;
    if (v->drawing) {
        VOhandle dr = v->drawing;
        // Cleared before the drawing is told, so that a VOvpDrDetach arriving from the calls below
        // finds nothing to detach and the reference is released once.
        v->drawing = 0;
        dr_forget_vp(dr, vp);
        VOdrDereference(dr);
    }
    for (VOhandle &xf : v->xf)
        drop(xf);
    drop(v->gridColor);
    VOhpDelete(vp_pool, v);
    vp_live--;
}

int32_t VOvpValid(VOhandle h)
{
    return vp_get(h) ? 1 : 0;
}

int32_t VOvpStatistic(int32_t code)
{
    return code == 99 ? vp_live : 0;
}

int32_t VOvpDrAttach(VOhandle vp, VOhandle drawing, VOhandle xf)
{
    Viewport *v = vp_get(vp);
    // A viewport holds one drawing at a time, so the old one must be detached first. The viewport
    // takes its own references to the drawing and the transform.
    if (!v || v->drawing || !VOdrValid(drawing) || !VOxfValid(xf))
        return 0;
    v->drawing = VOdrReference(drawing);
    vp_set_slot(v, 0, xf);
    return 1;
}

void VOvpDrDetach(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->drawing)
        return;
    VOhandle dr = v->drawing;
    v->drawing = 0;
    // Slot 2 depends only on the viewport's box and is kept, so a later attach needs to supply
    // slot 1 alone.
    drop(v->xf[0]);
    drop(v->xf[2]);
    drop(v->xf[3]);
    VOdrDereference(dr);
}

VOhandle VOvpDrGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? v->drawing : 0;
}

VOhandle VOvpXfGet(VOhandle vp, int32_t n)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    // Slots are numbered from 1 for callers, and a number outside 1 to 4 gives slot 3, the
    // drawing-to-screen transform. No reference is added for the caller.
    return (n >= 1 && n <= 4) ? v->xf[n - 1] : v->xf[2];
}

void VOvpXfSet(VOhandle vp, VOhandle xf)
{
    if (Viewport *v = vp_get(vp))
        vp_set_slot(v, 0, xf);
}

VOhandle VOvpSelect(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? VOscSelect(v->screen) : 0;
}

VOhandle VOvpGetScreen(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? v->screen : 0;
}

double *VOvpOutvpGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    // Hands out the record's own array, not a copy, so it follows later resizes and ends with the
    // viewport.
    return v ? v->outer : nullptr;
}

double *VOvpInvpGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? v->inner : nullptr;
}

double *VOvpVvpGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? v->virt : nullptr;
}

double **VOvpObsvpGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? vp_list(v, vp, v->obscure, sc_vp_next) : nullptr;
}

double **VOvpObdvpGet(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    return v ? vp_list(v, vp, v->behind, sc_vp_prior) : nullptr;
}

int32_t VOvpPtVisible(VOhandle vp, const double *p)
{
    Viewport *v = vp_get(vp);
    // Tested against the inner box, so a point on the frame does not count as visible. A point on
    // the edge of an obscuring box counts as hidden.
    if (!v || !p || !in_box(p, v->inner))
        return 0;
    if (double **list = VOvpObsvpGet(vp))
        for (; *list; list++)
            if (in_box(p, *list))
                return 0;
    return 1;
}

int32_t VOvpWcpGet(VOhandle vp, const double *p, double *out)
{
    Viewport *v = vp_get(vp);
    if (!v || !p || !out)
        return 0;
    // The screen point is stored first, so the caller has it in out even when the result is 0
    // because the point lies outside.
    out[0] = p[0];
    out[1] = p[1];
    if (!in_box(p, v->inner) || !v->drawing || !v->xf[3])
        return 0;
    VOxfPoint(v->xf[3], out);
    auto in_range = [](double c) { return c >= -16383 && c <= 16383; };
    if (in_range(out[0]) && in_range(out[1]))
        return 1;
    // The last unit at the right or top edge may map just past the drawing space. The point one
    // unit further in is mapped instead and the edge coordinate set to 16383: if x = 500 on the
    // right edge maps to 16390, out[0] becomes 16383.
    bool right = p[0] == v->inner[2], top = p[1] == v->inner[3];
    if (!right && !top)
        return 0;
    out[0] = p[0] - (right ? 1 : 0);
    out[1] = p[1] - (top ? 1 : 0);
    VOxfPoint(v->xf[3], out);
    if (right)
        out[0] = 16383;
    if (top)
        out[1] = 16383;
    return 1;
}

void VOvpResize(VOhandle vp, double *box)
{
    Viewport *v = vp_get(vp);
    if (!v || !box)
        return;
    // Clips the caller's array in place, so box holds the size actually used afterwards.
    clamp_to(box, sc_size(v->screen));
    std::memcpy(v->outer, box, sizeof v->outer);
    vp_inner(v);
    // The centre has moved, so slot 2 is replaced, which also rebuilds slots 3 and 4. The screen's
    // version is touched next because vp_list selects by overlap of the outer boxes.
    vp_set_slot(v, 1, VOxfStCreate(1.0, v->centre[0], v->centre[1]));
    sc_version(v->screen, 1);
    v->boundsKnown = 0;
}

void VOvpChange(VOhandle vp, const VUfloat_pt *ll, const VUfloat_pt *ur)
{
    Viewport *v = vp_get(vp);
    if (!v || !ll || !ur)
        return;
    double a[2], b[2];
    VOscNdcToSc(ll, a);
    VOscNdcToSc(ur, b);
    double box[4] = {a[0], a[1], b[0], b[1]};
    std::memcpy(v->anchored, box, sizeof box);
    // Taken before VOvpResize clips the box, so that a later VOvpAutoResize starts from the place
    // that was asked for.
    to_virtual(box, v->virt);
    VOvpResize(vp, box);
}

void VOvpAutoResize(VOhandle vp, const double *, const double *newBox)
{
    Viewport *v = vp_get(vp);
    if (!v || !newBox)
        return;
    double box[4];
    // A window keeps its size in screen units and its distance from the top, and its virtual box
    // is refreshed to match. Others, and a whole-screen viewport in either case, keep the virtual
    // box and scale with the device.
    if (!v->wholeScreen && v->window) {
        double h = newBox[3];
        box[0] = v->anchored[0];
        box[1] = h - v->anchored[1];
        box[2] = v->anchored[2];
        box[3] = h - v->anchored[3];
        to_virtual(box, v->virt);
    } else {
        GRpoint a = {v->virt[0], v->virt[1]}, b = {v->virt[2], v->virt[3]}, sa = {0, 0},
                sb = {0, 0};
        GRvcs_to_scs(&a, &sa);
        GRvcs_to_scs(&b, &sb);
        box[0] = sa.x;
        box[1] = sa.y;
        box[2] = sb.x;
        box[3] = sb.y;
    }
    VOvpResize(vp, box);
}

void VOvpCenter(VOhandle vp, const double *p)
{
    Viewport *v = vp_get(vp);
    if (!v || !p || !v->drawing || !v->xf[0])
        return;
    double c[2] = {0, 0};
    // Mapping 0, 0 backwards finds the drawing point c now at the centre. Moving by c - p ahead of
    // slot 1 puts p there: if slot 1 maps x to 2x - 100, c is 50, and for p = 30 the move of 20
    // turns 30 into 50 and then 0.
    if (VOhandle inv = VOxfInvCreate(v->xf[0])) {
        VOxfReference(inv);
        VOxfPoint(inv, c);
        VOxfDereference(inv);
    }
    VOhandle t = VOxfReference(VOxfStCreate(1.0, c[0] - p[0], c[1] - p[1]));
    VOhandle n = VOxfCatCreate(t, v->xf[0]);
    vp_set_slot(v, 0, n);
    VOxfDereference(t);
}

int32_t VOvpZoom(VOhandle vp, double factor)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->drawing || !v->xf[0])
        return 0;
    VOhandle z = VOxfReference(VOxfStCreate(factor, 0, 0));
    // The factor is applied after slot 1, where the centre is at 0, 0, so the drawing point at the
    // centre stays put.
    VOhandle n = VOxfReference(VOxfCatCreate(v->xf[0], z));
    double s = VOxfScale(n);
    // The limits apply to the resulting scale, not the factor: scale 2 zoomed by 3 would give 6
    // and is refused, leaving slot 1 unchanged.
    int32_t accepted = (s > 1.0 / 32767 && s < 5.0) ? 1 : 0;
    if (accepted)
        vp_set_slot(v, 0, n);
    VOxfDereference(n);
    VOxfDereference(z);
    return accepted;
}

int32_t VOvpSetGrid(VOhandle vp, ...)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    va_list ap;
    va_start(ap, vp);
    int32_t result = 1;
    // Arguments come as pairs of code and int, closed by a code of 0. An unknown code stops the
    // reading, but the pairs before it stay in force.
    for (int code = va_arg(ap, int); code != 0; code = va_arg(ap, int)) {
        int value = va_arg(ap, int);
        if (!set_grid(v, code, value)) {
            VEerrsignal(VE_WARNING, 4, "Unknown attribute flag", "VOvpSetGrid");
            result = 0;
            break;
        }
    }
    va_end(ap);
    return result;
}

int32_t VOvpGetGrid(VOhandle vp, ...)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    va_list ap;
    va_start(ap, vp);
    int32_t result = 1;
    for (int code = va_arg(ap, int); code != 0; code = va_arg(ap, int)) {
        int32_t *out = va_arg(ap, int32_t *);
        if (!out)
            continue;
        int32_t value;
        switch (code) {
        case '1': value = v->period[0]; break;
        case '2': value = v->period[1]; break;
        case '3': value = v->period[2]; break;
        case 'a': value = v->autoGrid ? 1 : 0; break;
        case 'd': value = v->grid ? 1 : 0; break;
        case 's': value = v->snap ? 1 : 0; break;
        case 'c': value = (int32_t)v->gridColor; break;
        // Gives the spacing last worked out by vp_grid_check, which can differ from the value set
        // with 'g' and is 0 until the first check.
        case 'g': value = v->effSpacing; break;
        default:
            VEerrsignal(VE_WARNING, 4, "Unknown attribute flag", "VOvpGetGrid");
            va_end(ap);
            return 0;
        }
        *out = value;
    }
    va_end(ap);
    return result;
}

int32_t VOvpGrid(VOhandle vp, int32_t on)
{
    // Automatic spacing is switched on even when the grid is turned off; a fixed spacing set
    // earlier stays stored but unused.
    return VOvpSetGrid(vp, 'a', 1, 'd', (int)on, 's', (int)on, 0);
}

int32_t VOvpGridSpacing(VOhandle vp)
{
    int32_t s = 0;
    return VOvpGetGrid(vp, 'g', &s, 0) ? s : 0;
}

void VOvpNearestGridPt(VOhandle vp, const double *p, double *out)
{
    Viewport *v = vp_get(vp);
    if (!p || !out)
        return;
    out[0] = p[0];
    out[1] = p[1];
    // The check also refreshes effSpacing for the current scale. If the grid is too dense the
    // point is returned unsnapped.
    if (!v || !v->snap || !vp_grid_check(v, true))
        return;
    int64_t s = v->effSpacing;
    if (s < 1)
        return;
    // Rounds to the nearest multiple after dropping the fraction: with s = 8, 13 gives (13 + 4) /
    // 8 = 2 and so 16, while 11 gives 8. Integer division cuts toward zero, so negative values are
    // mirrored to make -13 give -16.
    for (int i = 0; i < 2; i++) {
        double c = p[i];
        int64_t k = (int64_t)c;
        if (c > 0)
            out[i] = (double)(((k + s / 2) / s) * s);
        else
            out[i] = (double)(-(((s / 2 - k) / s) * s));
    }
}

QN_END_DECLS
