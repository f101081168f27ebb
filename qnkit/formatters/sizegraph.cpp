/* The symbol size graph VDsize: for each element of up to 3 variables a
 * marker symbol that grows with the value, in the value's colour, centred
 * in the element's slot of a grid (dimension 1 across, 2 up); raw values
 * may be printed under the symbols. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_sizegraph.h"
#include "qn_symbols.h"
#include "qn_ticks.h"

namespace {

// Draws symbols whose size follows the value, one slot of the grid per element. Setup allocates
// the record, fixes the slot geometry and decides whether value labels fit; the context call draws
// the surroundings and marks a first pass; the data call walks the iterations of one buffer list.
// Between data calls the record remembers the normalised values drawn last, so slots without a new
// value are left alone. The exported functions only forward to the internal ones, mostly through
// fmt_guard.
constexpr const char *sz_routine = "VDsize";
constexpr int32_t SZ_LAYOUT = 26;

VDlimits sz_limits = {"VDsize", 32767, 32767, 3, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// base has to stay the first member: the record is allocated and looked up as a DialBase pointer
// and cast to SizeRecord.
struct SizeRecord {
    DialBase base;
    double timePoint[2];
    VItld *timeLabels;         // copy, or null
    double offset[2];          // symbol centre inside a slot
    double area[2];            // largest symbol width and height
    VItld *valueLabels;        // copy of variable 1's, or null
    int16_t labels;
    // The variables of one cell lie side by side, so variable v of a cell is at k + v with k
    // growing by the variable count; -1 stands for no value.
    int16_t *prev;             // variables x cells
    int16_t *cur;
    int16_t lineHeight;
};

SizeRecord *sz_record(QN_DATAGROUP *dg) { return reinterpret_cast<SizeRecord *>(vd_dial_record(dg)); }

int32_t sz_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<SizeRecord *>(vd_dial_alloc(dg, &sz_limits, sizeof(SizeRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    // The 64-bit cast comes first because 3 x 32767 x 32767 is about 3.2 billion, more than 32
    // bits with a sign can hold.
    const int64_t n = (int64_t)std::max<int32_t>(dp_nvars(b), 1) * dp_dim1(b) * dp_dim2(b);
    r->prev = static_cast<int16_t *>(fmt_element_array(n, sizeof(int16_t)));
    // The second array is requested only if the first was obtained, so the one test of cur covers
    // both failures. The record is not registered with the group yet and is taken apart by hand.
    r->cur = r->prev ? static_cast<int16_t *>(fmt_element_array(n, sizeof(int16_t))) : nullptr;
    if (!r->cur) {
        dp_free(r->prev);
        vd_dial_release(b);
        VUfree(r);
        return 0;
    }
    // With -1 everywhere, the first real value of a cell differs from prev and gets drawn.
    std::fill(r->prev, r->prev + n, (int16_t)-1);
    std::fill(r->cur, r->cur + n, (int16_t)-1);
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    if (!vd_dial_layout(dg, b, SZ_LAYOUT, sz_routine))
        return 0;
    if (dp_context_flags(b, V_CTX_TTICLABELS) && dp_time_tld(b)) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        r->timeLabels = VItldclone(dp_time_tld(b));
    }
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->offset[0] = sw / 2;
    r->offset[1] = sh / 2;
    r->area[0] = sw;
    r->area[1] = sh;
    // Without value labels the symbol may use the whole slot, and setup is finished.
    if (!dp_context_flags(b, V_CTX_VTICLABELS))
        return 1;
    double cw = 0, ch = 0;
    dp_space(&cw, &ch);
    const int32_t nv = std::max<int32_t>(dp_nvars(b), 1);
    // Moves the symbol centre to lower y to make room for one label line per variable. A slot 60
    // high with one variable and characters 12 high gives 30 - 7 = 23.
    r->offset[1] -= (nv * ch) / 2 + 1;
    r->area[0] -= cw;
    // The character height is cut to a whole number before the integer division: 13 gives 65 / 4 =
    // 16.
    r->lineHeight = (int16_t)((int32_t)ch * 5 / 4);
    r->area[1] -= nv * r->lineHeight;
    VItld *tld = dp_value_tld(b);
    double extent[2] = {0, 0};
    if (tld)
        VXticlsize(tld, cw, ch, extent);
    // Labels need a tick-label descriptor, some area left for the symbol and a width within the
    // slot. If one of these fails the whole formatter is removed, not just its labels.
    if (tld && r->area[0] > 0 && r->area[1] > 0 && extent[0] <= sw) {
        r->valueLabels = VItldclone(tld);
        r->labels = 1;
        return 1;
    }
    return fmt_remove(dg);
}

int32_t sz_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    SizeRecord *r = sz_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VXldSet(b->layout, 1, (int)VUbfGetFirstIterCount(VGdgdfbuffer(dg), sel), 0);
    dp_context(b, DpPass{area, obscured});
    // Tells the next data pass that the slots are fresh, so its first iteration skips the
    // background fill.
    b->head.firstPass = 1;
    return 1;
}

struct SymbolArg {
    int32_t code;
    double point[2];
    double size[2];
};
void sz_symbol_cb(void *arg)
{
    auto *s = static_cast<SymbolArg *>(arg);
    VXsymbol(s->code, s->point, s->size);
}

// The symbol of variable v of n: its own code, else "R" alone and "r",
// "d", "*" for variables 1, 2, 3 of several.
int32_t sz_code(const DialBase *b, int32_t v, int32_t n)
{
    static const char several[] = {'r', 'd', '*'};
    const uint8_t own = b->head.dvd ? b->head.dvd[v].symbol : 0;
    if (own)
        return own;
    // The index is capped at 2 so that it stays inside the three letters.
    return n == 1 ? 'R' : several[std::min(v, 2)];
}

// For each iteration the values of a cell go into cur and are compared with prev. The variables
// share one centre, so a change in one of them redraws all symbols of the cell. Afterwards cur
// becomes prev for the next iteration or call.
int32_t sz_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    SizeRecord *r = sz_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    GRbackcolor(vd_dial_databack(b));
    GRch_size(1, 1);
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    const double *db = b->head.dataBox;
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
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
                    // A value that turns into -1 does not count as a change: going from 500 to -1
                    // leaves the old symbol in place unless another variable of the cell changed.
                    // prev still becomes -1, so a later 500 is drawn again.
                    changed |= s != -1 && s != r->prev[k + v];
                }
                const double x = db[0] + col * sw, y = db[1] + row * sh;
                // List 2 draws cells even when their values equal prev.
                if (changed || sel == 2) {
                    if (!b->head.firstPass && opaque)
                        fmt_fill_rect(x, y, x + sw - 1, y + sh - 1, vd_dial_databack(b));
                    for (int32_t v = 0; v < n; v++) {
                        const int16_t s = r->cur[k + v];
                        if (s < 0)
                            continue;
                        // The size is the value's share of the area less one pixel: for a width of
                        // 40, the value 32767 gives 39 and 16384 gives about 19.
                        SymbolArg a{sz_code(b, v, n),
                                    {x + r->offset[0], y + r->offset[1] - 1},
                                    {s * r->area[0] / 32767 - 1, s * r->area[1] / 32767 - 1}};
                        // A value of 0 gives a size of -1 both ways and no symbol, but its label
                        // below is still printed.
                        if (a.size[0] > 0 || a.size[1] > 0) {
                            GRcolor(dp_color(b, v, s));
                            VOgGenericDraw(sz_symbol_cb, &a, b->box, area, obscured);
                        }
                        if (r->labels) {
                            // With several variables each label has a fixed line beyond the symbol
                            // area. A single label follows the edge of its symbol: size 19 puts it
                            // 11.5 from the slot centre stored in offset.
                            const double ly = n > 1 ? y + r->area[1] + v * r->lineHeight + 2
                                                    : y + r->offset[1] + 2 + a.size[1] / 2;
                            vd_dial_label(b, x + r->offset[0], ly, dp_raw(it, v, row, col), r->valueLabels, 14,
                                          nullptr, area, obscured);
                        }
                    }
                }
                for (int32_t v = 0; v < n; v++)
                    r->prev[k + v] = r->cur[k + v];
            }
        if (r->timeLabels) {
            GRbackcolor(dp_back(b));
            dp_time_label(b, r->timePoint, count, r->timeLabels, dp_frame(b), p);
        }
        count++;
        b->head.firstPass = 0;
    }
    // count is now one past the last iteration drawn. The shift comes after the loop because the
    // loop still walks the list.
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// Either label copy may be missing, hence the tests. The base lies inside the record, so it is
// released before the record's own memory.
void sz_cleanup(SizeRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    dp_free(r->prev);
    dp_free(r->cur);
    vd_dial_release(&r->base);
    VUfree(r);
}

// The initialiser runs when the program or library is loaded, which is what makes the name known
// to fmt_register.
[[maybe_unused]] const bool sz_registered = fmt_register("VDsize", &VDsize);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDsize = VDsizeFormatter;

VDformatter *VDsizeFormatter(VDformatter *table)
{
    // Static storage keeps this table alive after the function returns.
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDsizeCleanup, nullptr, nullptr, VDsizeQuery, VDsizeSetup,
                                                VDsizeDrContext, VDsizeDrData, VDsizeTakeData, VDsizeMessage});
}

int32_t VDsizeSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(sz_setup, dg) : 0; }

int32_t VDsizeDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(sz_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDsizeDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(sz_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDsizeTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDsizeQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query_msg, dg, flag, out, sz_routine, "Unknown query flag.");
}

// Messages are accepted and have no effect.
int32_t VDsizeMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDsizeCleanup(void *record) { return fmt_cleanup(sz_cleanup, record); }

QN_END_DECLS
