/* The binding of display formatters to data groups and the dispatch of
 * their methods: the descriptor accessors and formatter arguments, the
 * dispatchers with the call order every formatter relies on, the "Graph"
 * placeholder, and VIshowgraph with its run, plotting and preview paths.
 * The graph object calls in here; formatters are reached only through
 * their method tables; the graph records reach the binding through the
 * VG_hooks seams installed at load time. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_internal.h"
#include "graphs_internal.h"
#include "qnkit/core/core_internal.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_objtext.h"
#include "qn_prim.h"
#include "qn_registry.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"

QN_BEGIN_DECLS
int32_t M_curiter = 0;
int32_t M_enditer = 0;
QN_END_DECLS

VFhooks VF_hooks = {};
int32_t vf_preview_slot = 0;

const int16_t vf_preview_table[VF_PREVIEW_SAMPLES] = {
    100,   300,   500,   1000,  2000,  2500,  3500,  5000,  6000,  10000, 12000, 14000,
    17000, 20000, 23000, 26000, 28000, 29000, 29700, 30000, 30500, 31000, 31500, 31800,
    31800, 31000, 31500, 30500, 30000, 29700, 29000, 28000, 26000, 23000, 20000, 17000,
    14000, 12000, 10000, 6000,  5000,  3500,  2500,  2000,  1000,  500,   300,   100,
};

namespace {

/* The group's formatter descriptor, made on first use. */
VIdfd *vf_dfd(QN_DATAGROUP *dg)
{
    if (!dg->dfd)
        dg->dfd = VIdfdcreate();
    return dg->dfd;
}

/* The context-only switch: while 1, drawing stops after the context. */
uint8_t vf_context_only = 0;

/* The display-format types whose time axis counts iterations rather than
 * elements (one iteration fills one time slot whatever its size). */
constexpr intptr_t VF_TYPE_RASTER = 2;
constexpr intptr_t VF_TYPE_FIELD = 8;

/* A method's result as the dispatchers read it: its low byte, signed. A
 * formatter that lets an exception out counts as answering 0, so none
 * leaves an exported function. */
template <typename Fn, typename... Args>
int32_t vf_call(Fn fn, Args... args)
{
    if (!fn)
        return 0;
    try {
        return (int8_t)fn(args...);
    } catch (...) {
        return 0;
    }
}

/* The group's method table when it has a descriptor, a formatter and a
 * table; else null. */
VDformatter *vf_table(QN_DATAGROUP *dg)
{
    if (!dg || !dg->dfd || !dg->dfd->formatter)
        return nullptr;
    return dg->dfd->methods;
}

bool vf_new_style(const VDformatter *t) { return t && t->setup; }
bool vf_old_style(const VDformatter *t) { return t && t->entry && t->update; }

void vf_set_status(VIdfd *dfd, uint32_t on, uint32_t off)
{
    dfd->status = (dfd->status | on) & ~off;
}

/* Runs setup as a drawing pass does: true when it answered 1 (the group is
 * then set up), false when it failed (setup failed until a reset). */
bool vf_run_setup(QN_DATAGROUP *dg, VDformatter *t)
{
    if (vf_call(t->setup, dg) != 1) {
        vf_set_status(dg->dfd, V_DF_SETUP_FAILED, V_DF_SET_UP);
        return false;
    }
    vf_set_status(dg->dfd, V_DF_SET_UP, V_DF_SETUP_FAILED);
    return true;
}

/* The box of area, or the group's screen viewport when area is null. */
void vf_area_box(QN_DATAGROUP *dg, const double *area, double *box)
{
    if (area)
        std::memcpy(box, area, 4 * sizeof(double));
    else
        VGdgscreenvp(dg, box);
}

/* A colour word as an index of the group's logical device. */
int32_t vf_index_of(QN_DATAGROUP *dg, int32_t spec)
{
    if (!vg_is_rgb(spec))
        return spec & 0x00FFFFFF;
    int r, g, b;
    vg_spec_rgb(spec, &r, &g, &b);
    return VUrgbtoindex(dg->device, r, g, b);
}

/* The "TYPE" attribute of the group's display format, 0 when none. */
intptr_t vf_format_type(QN_DATAGROUP *dg)
{
    intptr_t type = 0;
    intptr_t f = VGdgdf(dg);
    if (f)
        MGalistnode(MGdfattrib(reinterpret_cast<const void *>(f)), "TYPE", &type);
    return type;
}

/* The number of iterations a plotting or preview pass covers. */
int32_t vf_iterations(QN_DATAGROUP *dg)
{
    intptr_t f = VGdgdf(dg);
    if (!f)
        return 1;
    const char *name = VIsubrname(reinterpret_cast<const void *>(f));
    if (name && std::strncmp(name, "VDspectro", 9) == 0)
        return std::max<int32_t>(dg->slots, 1);
    return std::max<int32_t>(dg->slots / varsize(dg), 1);
}

/* The error viewport frames the graph while it is drawn, so that messages
 * shown meanwhile point at it. VEseterrvp keeps the pointer. */
double vf_error_vp[4];

void vf_frame_errors(QN_DATAGROUP *dg, double *area)
{
    VGdgvp(dg, vf_error_vp);
    VEseterrvp(vf_error_vp);
    VEseterrclipvp(area);
}

void vf_unframe_errors()
{
    VEseterrvp(nullptr);
    VEseterrclipvp(nullptr);
}

/* Draws the group the way a live drawing pass does; see VIshowgraph. */
int32_t vf_run_path(QN_DATAGROUP *dg, int32_t drawdata, double *area, double **obscured, int32_t sel)
{
    if (!dg)
        return 0;
    vf_frame_errors(dg, area);
    VDformatter *t = vf_table(dg);
    if (vf_new_style(t)) {
        if (!(dg->dfd->status & V_DF_SET_UP) && VPdgsetup(dg) == 0) {
            vf_unframe_errors();
            return 0;
        }
        if ((!(dg->dfd->status & V_DF_CONTEXT_DRAWN) || (sel == 2 && drawdata == 0)) &&
            VPdgdrcontext(dg, area, obscured, sel) == 0) {
            vf_unframe_errors();
            return 0;
        }
    } else if (vf_old_style(t)) {
        int32_t was = VPdgdfcontext_only(1);
        VPdgdisplay(dg);
        VPdgdfcontext_only(was);
    }
    if (drawdata) {
        if (vf_new_style(t))
            VPdgdrdata(dg, area, obscured, sel);
        else if (vf_old_style(t))
            VPdgdisplay(dg);
    }
    vf_unframe_errors();
    return 1;
}

/* Gives every variable bound to a data source variable the preview
 * sampler (numbered by list position), or takes it back off. */
void vf_install_samplers(QN_DATAGROUP *dg)
{
    int32_t n = 0;
    for (VDP *vd = dg->first; vd; vd = vd->next) {
        n++;
        if (VGvd_accmode(vd) != 3)
            continue;
        VFpreviewBlock block{n, 0, 0.0, 0.0};
        VGvd_drange(vd, &block.low, &block.high);
        VPvdaccess(vd, vf_preview_sample, &block, (int32_t)sizeof block);
    }
}

void vf_remove_samplers(QN_DATAGROUP *dg)
{
    for (VDP *vd = dg->first; vd; vd = vd->next)
        if (vd->access == vf_preview_sample)
            VPvdaccess(vd, nullptr, nullptr, 0);
}

/* Whether the preview must give the time axis default labels first. */
bool vf_preview_needs_labels(QN_DATAGROUP *dg, VDformatter *t)
{
    if (vf_new_style(t))
        return !(dg->dfd->status & V_DF_CONTEXT_DRAWN);
    if (!vf_old_style(t) || dg->dfd->data)
        return false;
    if (!VGdgticlabfcn(dg, 't'))
        return true;
    return VF_hooks.hasDefLabel && VF_hooks.hasDefLabel(dg, 't');
}

/* Draws the group with the built-in sample data of run type 2. */
int32_t vf_preview_path(QN_DATAGROUP *dg, int32_t drawdata, double *area, double **obscured)
{
    if (!dg)
        return 1;
    vf_frame_errors(dg, area);
    VEresetmsg();
    vf_install_samplers(dg);
    VDformatter *t = vf_table(dg);

    if (t && vf_preview_needs_labels(dg, t)) {
        if (dg->dfd->data)
            VPdgdfreset(dg);
        intptr_t type = vf_format_type(dg);
        int32_t n = type == VF_TYPE_FIELD || type == VF_TYPE_RASTER ? 1 : varsize(dg);
        float start = 1.0f, incr = 1.0f;
        VGdgtime_start_incr(dg, &start, &incr);
        double lo = n * (double)incr + start;
        double hi = 32766.0 * incr + start;
        VPdgticlabfcn(dg, 't', nullptr, nullptr, 0);
        if (VF_hooks.defLabel)
            VF_hooks.defLabel(dg, 't', lo, hi);
        VPdgsetup(dg);
        // The buffer word may hold an older buffer queue, which is not
        // flushed here.
        VUbf *buffer = dg->dfd->buffer;
        if (buffer && buffer->nvars != VI_BUFQ_TAG)
            VUbfFlushData(buffer);
    }

    if (vf_new_style(t)) {
        if (!(dg->dfd->status & V_DF_CONTEXT_DRAWN) && VPdgdrcontext(dg, area, obscured, 1) == 0) {
            vf_remove_samplers(dg);
            vf_unframe_errors();
            return 0;
        }
    } else if (vf_old_style(t)) {
        int32_t was = VPdgdfcontext_only(1);
        VPdgdisplay(dg);
        VPdgdfcontext_only(was);
    }

    if (drawdata && (vf_new_style(t) || vf_old_style(t))) {
        int32_t iterations = vf_iterations(dg);
        for (int32_t i = 0; i < iterations; i++) {
            vf_preview_slot = i;
            if (vf_new_style(t)) {
                VPdgtakedata(dg);
                VPdgdrdata(dg, area, obscured, 1);
            } else {
                int32_t was = VPdgdfcontext_only(0);
                if (was == 0)
                    VPdgdisplay(dg);
                VPdgdfcontext_only(was);
            }
        }
    }
    vf_remove_samplers(dg);
    vf_unframe_errors();
    return 1;
}

/* A position of the sample table for any integer. */
int32_t vf_wrap(int64_t p)
{
    int64_t r = p % VF_PREVIEW_SAMPLES;
    return (int32_t)(r < 0 ? r + VF_PREVIEW_SAMPLES : r);
}

/* VGhooks wants the argument getter without a result. */
void vf_get_args(QN_DATAGROUP *dg, char ***pairs, int32_t *n) { VGdgdfargs(dg, pairs, n); }

[[maybe_unused]] const bool vf_installed = (vf_install(), true);

}  // namespace

void vf_install()
{
    VG_hooks.dfBind = VPdgdf;
    VG_hooks.dfGet = VGdgdf;
    VG_hooks.dfAddArg = VPdgdfaddarg;
    VG_hooks.dfArgValue = VGdgdfarg_value;
    VG_hooks.dfArgs = VPdgdfargs;
    VG_hooks.dfGetArgs = vf_get_args;
    VG_hooks.dfContextOnly = VPdgdfcontext_only;
    VG_hooks.dfDelArg = VPdgdfdelarg;
    VG_hooks.dfQuery = VPdgdfquery;
    VG_hooks.tempRemove = VItempremove;
}

/* i >= 0: the sample for element (i, j, k) of the current preview slot;
 * i = -1: the next sample; other negative i: the address of a double
 * holding the current sample in data units. */
intptr_t vf_preview_sample(void *block, int32_t i, int32_t j, int32_t k)
{
    VFpreviewBlock *b = static_cast<VFpreviewBlock *>(block);
    if (!b)
        return -1;
    if (i >= 0) {
        int64_t v = b->variable;
        int64_t p = (int64_t)vf_preview_slot * v * 12 / 8 + i + 10 * v + 5 * (int64_t)j + 5 * (int64_t)k;
        b->position = vf_wrap(p);
        return vf_preview_table[b->position];
    }
    if (i == -1) {
        b->position = vf_wrap((int64_t)b->position + 1);
        return vf_preview_table[b->position];
    }
    static double last;
    int32_t n = vf_preview_table[vf_wrap(b->position)];
    last = VF_hooks.dblOfVal ? VF_hooks.dblOfVal(n, b->low, b->high)
                             : (b->high - b->low) * n / 32767.0 + b->low;
    return reinterpret_cast<intptr_t>(&last);
}

QN_BEGIN_DECLS

/* ---- Binding and the descriptor ---- */

void VPdgdf(QN_DATAGROUP *dg, intptr_t formatter)
{
    if (!dg)
        return;
    VDformatter *t = nullptr;
    if (formatter &&
        VI_graph_word_kind(nullptr, reinterpret_cast<const void *>(formatter)) == VI_WORD_CLASS) {
        // An input class is never called as a formatter builder.
        VEerrsignal(VE_SEVERE, 4, "Bad pointer to display formatter", "VPdgdf");
        return;
    }
    if (formatter) {
        try {
            t = reinterpret_cast<VDbuilder>(formatter)(nullptr);
        } catch (...) {
            t = nullptr;
        }
    }
    if (t && !t->entry && !t->setup) {
        VEerrsignal(VE_SEVERE, 4, "Bad pointer to display formatter", "VPdgdf");
        return;
    }
    vf_dfd(dg);
    if (dg->dfd->data)
        VItempremove(dg->dfd);
    dg->dfd->formatter = formatter;
    dg->dfd->methods = t;
    dg->dfd->entry = t ? reinterpret_cast<void (*)(void)>(t->entry) : nullptr;
}

intptr_t VGdgdf(QN_DATAGROUP *dg)
{
    return dg && dg->dfd ? dg->dfd->formatter : 0;
}

void VPdgdfentry(QN_DATAGROUP *dg, VDgroupFn fn)
{
    if (!fn) {
        VEerrsignal(VE_SEVERE, 4, "Bad pointer to function", "VPdgdfentry");
        return;
    }
    if (dg && dg->dfd && dg->dfd->formatter)
        dg->dfd->entry = reinterpret_cast<void (*)(void)>(fn);
}

void VPdgdfdata(QN_DATAGROUP *dg, void *record)
{
    if (!dg)
        return;
    vf_dfd(dg);
    dg->dfd->data = record;
}

void *VGdgdfdata(QN_DATAGROUP *dg)
{
    return dg && dg->dfd ? dg->dfd->data : nullptr;
}

void VPdgdfbuffer(QN_DATAGROUP *dg, VUbf *buffer)
{
    if (!dg)
        return;
    vf_dfd(dg);
    dg->dfd->buffer = buffer;
}

VUbf *VGdgdfbuffer(QN_DATAGROUP *dg)
{
    return dg && dg->dfd ? dg->dfd->buffer : nullptr;
}

/* ---- Formatter arguments ---- */

void VPdgdfargs(QN_DATAGROUP *dg, char *const *pairs, int32_t n)
{
    if (!dg)
        return;
    vf_dfd(dg);
    VIdfargfree(dg->dfd->args);
    dg->dfd->args = n > 0 ? VIdfargmake(pairs, n) : nullptr;
}

void VPdgdfaddarg(QN_DATAGROUP *dg, const char *name, const char *value)
{
    if (!dg || !name)
        return;
    vf_dfd(dg);
    dg->dfd->args = VIdfargadd(dg->dfd->args, name, value);
}

void VPdgdfdelarg(QN_DATAGROUP *dg, const char *pattern)
{
    if (!dg || !dg->dfd || !dg->dfd->args)
        return;
    dg->dfd->args = VIdfargdelete(dg->dfd->args, pattern);
    if (dg->dfd->args && dg->dfd->args->count == 0) {
        VIdfargfree(dg->dfd->args);
        dg->dfd->args = nullptr;
    }
}

char **VGdgdfargs(QN_DATAGROUP *dg, char ***pairs, int32_t *n)
{
    return VIdfargget(dg && dg->dfd ? dg->dfd->args : nullptr, pairs, n);
}

char *VGdgdfarg_value(QN_DATAGROUP *dg, const char *pattern)
{
    return dg && dg->dfd ? VIdfargfind(dg->dfd->args, pattern) : nullptr;
}

/* ---- Dispatchers ---- */

int32_t VPdgsetup(QN_DATAGROUP *dg)
{
    VDformatter *t = vf_table(dg);
    if (!t || !t->setup)
        return 0;
    int32_t r = vf_call(t->setup, dg);
    if (r == 1)
        vf_set_status(dg->dfd, V_DF_SET_UP, V_DF_SETUP_FAILED);
    else
        vf_set_status(dg->dfd, V_DF_SETUP_FAILED, V_DF_SET_UP);
    return r;
}

int32_t VPdgdrcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    if (!dg)
        return 0;
    double box[4];
    vf_area_box(dg, area, box);
    int32_t r = 0;
    VDformatter *t = vf_table(dg);
    if (t && t->drcontext) {
        uint32_t s = dg->dfd->status;
        if (!(s & V_DF_SETUP_FAILED) && (s & V_DF_SET_UP))
            r = vf_call(t->drcontext, dg, box, obscured, sel) == 1 ? 1 : 0;
        else
            VPdgdrawnull(dg, box, obscured);
    }
    if (dg->dfd) {
        if (r == 1)
            vf_set_status(dg->dfd, V_DF_CONTEXT_DRAWN, 0);
        else
            vf_set_status(dg->dfd, 0, V_DF_CONTEXT_DRAWN);
    }
    return r;
}

int32_t VPdgdrdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    VDformatter *t = vf_table(dg);
    if (!t || !t->drdata || (dg->dfd->status & V_DF_SETUP_FAILED))
        return 0;
    double box[4];
    if (!area) {
        VGdgscreenvp(dg, box);
        area = box;
    }
    return vf_call(t->drdata, dg, area, obscured, sel);
}

int32_t VPdgtakedata(QN_DATAGROUP *dg)
{
    VDformatter *t = vf_table(dg);
    if (!t || !t->takedata || !(dg->dfd->status & V_DF_SET_UP))
        return 0;
    return vf_call(t->takedata, dg);
}

int32_t VPdgdfquery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    VDformatter *t = vf_table(dg);
    if (!t)
        return 0;
    if (flag == V_Q_CLIPPING) {
        if (out)
            *static_cast<uint8_t *>(out) = t->setup ? 1 : 0;
        return 1;
    }
    return vf_call(t->query, dg, flag, argument, out);
}

int32_t VPdgdfmessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument)
{
    return VPdgsendmsg(dg, message, argument, 0);
}

int32_t VPdgsendmsg(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2)
{
    VDformatter *t = vf_table(dg);
    return t ? vf_call(t->message, dg, message, argument, argument2) : 0;
}

void VPdgcleanup(QN_DATAGROUP *dg)
{
    if (vf_table(dg))
        VItempremove(dg->dfd);
}

void VItempremove(VIdfd *dfd)
{
    if (!dfd)
        return;
    void *data = dfd->data;
    dfd->data = nullptr;
    if (data && dfd->methods)
        vf_call(dfd->methods->cleanup, data);
}

void VPdgdfreset(QN_DATAGROUP *dg)
{
    VDformatter *t = vf_table(dg);
    if (!t)
        return;
    if (!dg->dfd->entry && vf_old_style(t))
        return;
    VItempremove(dg->dfd);
    if (vf_new_style(t)) {
        dg->dfd->entry = reinterpret_cast<void (*)(void)>(t->setup);
        vf_set_status(dg->dfd, 0, V_DF_SETUP_FAILED | V_DF_SET_UP | V_DF_CONTEXT_DRAWN);
    } else {
        dg->dfd->entry = reinterpret_cast<void (*)(void)>(t->entry);
    }
}

int32_t VPdgdraw(QN_DATAGROUP *dg, double *area, double **obscured)
{
    if (!dg || !dg->dfd || !dg->dfd->methods) {
        VEerrsignal(VE_WARNING, 14, nullptr, "VPdgdraw");
        return 1;
    }
    VDformatter *t = dg->dfd->methods;
    if (vf_old_style(t)) {
        VPdgdisplay(dg);
        return 1;
    }
    VIdfd *dfd = dg->dfd;
    if (dfd->status & V_DF_SETUP_FAILED)
        return 0;
    if (!(dfd->status & V_DF_SET_UP) && !vf_run_setup(dg, t))
        return 0;
    if (!(dfd->status & V_DF_CONTEXT_DRAWN)) {
        if (vf_call(t->drcontext, dg, area, obscured, 1) != 1)
            return 0;
        vf_set_status(dfd, V_DF_CONTEXT_DRAWN, 0);
    }
    if (vf_context_only)
        return 1;
    if (vf_call(t->takedata, dg) != 1)
        return 0;
    return vf_call(t->drdata, dg, area, obscured, 1) == 1 ? 1 : 0;
}

void VPdgdisplay(QN_DATAGROUP *dg)
{
    if (!dg || !dg->dfd || !dg->dfd->methods) {
        VEerrsignal(VE_WARNING, 14, nullptr, "VPdgdisplay");
        return;
    }
    VDformatter *t = dg->dfd->methods;
    VIdfd *dfd = dg->dfd;
    if (vf_old_style(t)) {
        if (dfd->entry == reinterpret_cast<void (*)(void)>(t->entry))
            vf_call(t->entry, dg);
        if (!vf_context_only)
            vf_call(t->update, dg);
        return;
    }
    if (dfd->status & V_DF_SETUP_FAILED)
        return;
    if (!(dfd->status & V_DF_SET_UP) && !vf_run_setup(dg, t))
        return;
    double box[4];
    VGdgscreenvp(dg, box);
    if (!(dfd->status & V_DF_CONTEXT_DRAWN) && vf_call(t->drcontext, dg, box, nullptr, 1) == 1)
        vf_set_status(dfd, V_DF_CONTEXT_DRAWN, 0);
    if (vf_context_only)
        return;
    vf_call(t->takedata, dg);
    vf_call(t->drdata, dg, box, nullptr, 1);
}

void VPdgdrawnull(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    if (!dg)
        return;
    int physical = VUgetdevnum(dg->device);
    if (physical >= 0)
        GRselect(physical);
    double box[4];
    VGdgscreenvp(dg, box);
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    GRpoint p1{box[0], box[1]}, p2{box[2], box[3]};

    int32_t back = vf_index_of(dg, dg->bkColor);
    int32_t fore = vf_index_of(dg, dg->frColor);
    GRbackcolor(back);
    if (dg->context & V_CTX_OPAQUE) {
        GRcolor(back);
        VOgRect(&p1, &p2, clip, obscured);
    }
    GRcolor(fore);
    if (dg->context & V_CTX_OUTLINE)
        VOgFrame(&p1, &p2, 1, 1, clip, obscured);

    int32_t w = (int32_t)std::trunc(box[2] - box[0] + 1);
    int32_t h = (int32_t)std::trunc(box[3] - box[1] + 1);
    double centre[2] = {(double)(w / 2) + box[0], (double)(h / 2) + box[1]};

    // The largest character size up to 5 at which the word fits the box.
    static const char word[] = "Graph";
    int32_t previous = VOgChSize(1);
    int32_t size = 1;
    while (size < 5) {
        VOgChSize(size);
        int32_t tw = 0, th = 0;
        VOgTextsize(word, 'h', &tw, &th);
        if (tw > w || th > h) {
            size = std::max(size - 1, 1);
            break;
        }
        size++;
    }
    VOgChSize(size);
    VOgText(word, centre, 'h', 16, clip, obscured);
    VOgChSize(previous);
}

int32_t VIshowgraph(QN_DATAGROUP *dg, int32_t drawdata, double *area, double **obscured, int32_t sel)
{
    switch (M_runtype) {
    case 1:
    case 3:
        VEresetmsg();
        return VGdgdf(dg) ? vf_run_path(dg, drawdata, area, obscured, sel) : 0;
    case 2:
        return vf_preview_path(dg, drawdata, area, obscured);
    case 4: {
        if (!VGdgdf(dg))
            return 1;
        if ((int64_t)vf_iterations(dg) + M_curiter <= M_enditer)
            return 1;
        vf_run_path(dg, drawdata, area, obscured, sel);
        return 1;
    }
    default:
        return 1;
    }
}

int32_t VPdgdfcontext_only(int32_t v)
{
    int32_t previous = vf_context_only;
    if (v == 0 || v == 1)
        vf_context_only = (uint8_t)v;
    return previous;
}

QN_END_DECLS
