// Evaluation speed: a drawing of 10,000 small box objects (a test type
// installed under the free type code 39) shown in one viewport of a
// metafile screen writing to /dev/null: a full draw, and a redraw of a
// dirty region covering 10% of the viewport.
#include <benchmark/benchmark.h>

#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_metafile.h"
#include "qn_objects.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"

namespace {

struct Box {
    VOheader h;
    // The display envelope b_eval last stored; b_dereference clears it before the record goes.
    VOhandle env;
    // Two opposite corners, x and y of the first and then of the second, before the transform is
    // applied.
    double box[4];
};

// Shared by the type's functions, which receive only a handle; the Scene constructor sets it
// before adding boxes.
VOheapPool *pool;

Box *rec(VOhandle h) {
    return static_cast<Box *>(VOhpAccess(pool, reinterpret_cast<void *>((uintptr_t)h)));
}

VOhandle b_reference(VOhandle h) {
    rec(h)->h.refCount++;
    return h;
}

// A new Box starts with a count of 0, so one reference followed by one dereference brings it back
// to 0 and deletes it. The envelope is cleared first, while the handle still leads to a record.
void b_dereference(VOhandle h) {
    Box *b = rec(h);
    if (b && --b->h.refCount < 1) {
        VOobClearDspEnv(h);
        VOhpDelete(pool, b);
    }
}

// Setter and getter in one: a null env leaves the stored handle alone, and the current one is
// returned either way.
VOhandle b_dspenv(VOhandle h, const VOhandle *env) {
    Box *b = rec(h);
    if (env)
        b->env = *env;
    return b->env;
}

// Works on transformed copies of the corners, so the box itself never changes. Modes 6, 15 and 16
// refresh the envelope, and mode 6 returns before anything is drawn.
int32_t b_eval(VOhandle h, int32_t mode, VOevalCtx *ctx, VOgenericFn) {
    Box *b = rec(h);
    double p0[2] = {b->box[0], b->box[1]}, p1[2] = {b->box[2], b->box[3]};
    VOxfPoint(ctx->transform, p0);
    VOxfPoint(ctx->transform, p1);
    double s[4] = {p0[0], p0[1], p1[0], p1[1]};
    VOgVpSort(s);
    if (mode == 6 || mode == 15 || mode == 16)
        b->env = VOobSetBoxDspEnv(s, b->env);
    if (mode == 6)
        return 1;
    GRpoint lo = {s[0], s[1]}, hi = {s[2], s[3]};
    // The direct rectangle call is used only when there is neither a clip nor an obscuring list to
    // honour.
    if (ctx->clip || ctx->obscure)
        VOgRect(&lo, &hi, ctx->clip, ctx->obscure);
    else
        GRf_rectangle(&lo, &hi);
    return 1;
}

struct Scene {
    VOhandle screen = 0, vp = 0, dr = 0;
    Scene() {
        // The position in the table selects the operation: 0 dereference, 2 reference, 17
        // evaluation, 20 envelope. Moving an entry would bind it to another operation.
        const VOgenericFn fns[VO_OPERATIONS] = {
            (VOgenericFn)b_dereference, nullptr, (VOgenericFn)b_reference, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, (VOgenericFn)b_eval, nullptr, nullptr,
            (VOgenericFn)b_dspenv};
        VOfcntbleSet(39, fns);
        pool = VOhpCreate(sizeof(Box), 10000);
        // The driver must be installed before VOscOpen asks for a METAFILE device.
        GXset_devtype_maker("METAFILE", DDmf_make_table);
        screen = VOscOpen("METAFILE:A::O/dev/null");
        VUfloat_pt ll = {0, 0}, ur = {1, 1};
        vp = VOvpReference(VOvpCreateFromScreen(screen, &ll, &ur, 1));
        dr = VOdrReference(VOdrCreate());
        for (int i = 0; i < 10000; i++) {
            Box templ = {};
            templ.h.type = 39;
            templ.h.flags = VO_FLAG_CURRENT;
            // A grid of 100 by 100 boxes, each 4 by 3, at steps of 6 and 4.5. Box 0 starts at
            // (-300, -225) and box 9999 at (294, 220.5).
            double x = (i % 100) * 6 - 300, y = (i / 100) * 4.5 - 225;
            templ.box[0] = x;
            templ.box[1] = y;
            templ.box[2] = x + 4;
            templ.box[3] = y + 3;
            VOdrObAdd(dr, (VOhandle)(uintptr_t)VOhpAdd(pool, &templ));
        }
        VOdrAddVp(dr, vp, VOxfStCreate(1.0, 0, 0));
        // One draw ahead of the timing loops keeps first-draw work out of the measurements.
        VOvpDraw(vp);
    }
    // The drawing leaves the viewport while both still exist; then the references taken in the
    // constructor are given up, and the screen closes last.
    ~Scene() {
        VOdrDelVp(dr, vp);
        VOvpDereference(vp);
        VOdrDereference(dr);
        VOscClose();
    }
};

void BM_FullDraw(benchmark::State &st) {
    Scene s;
    if (!s.vp) {
        st.SkipWithError("no metafile screen");
        return;
    }
    for (auto _ : st)
        benchmark::DoNotOptimize(VOvpDraw(s.vp));
    st.SetItemsProcessed(st.iterations() * 10000);
}
BENCHMARK(BM_FullDraw)->Unit(benchmark::kMillisecond);

void BM_DirtyRedraw(benchmark::State &st) {
    Scene s;
    if (!s.vp) {
        st.SkipWithError("no metafile screen");
        return;
    }
    const double *in = VOvpInvpGet(s.vp);
    // The dirty box spans 0.3 to 0.616 of each side, and 0.316 squared is about 0.1 of the area.
    double w = in[2] - in[0], h = in[3] - in[1];
    for (auto _ : st) {
        // a box of about 10% of the viewport's area
        double rect[4] = {in[0] + w * 0.3, in[1] + h * 0.3, in[0] + w * 0.3 + w * 0.316,
                          in[1] + h * 0.3 + h * 0.316};
        benchmark::DoNotOptimize(VOvpRedraw(s.vp, rect));
    }
    // Counts all 10,000 objects of the drawing, not just those in the dirty box, so the rate
    // compares directly with the full draw.
    st.SetItemsProcessed(st.iterations() * 10000);
}
BENCHMARK(BM_DirtyRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
