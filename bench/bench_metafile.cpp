// Drawing 10,000 mixed primitives through the GR wrappers to the metafile
// device, in the text and the encoded form, written to a temporary file.
// For comparison between versions; not run by the tests.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qn_graphics.h"
#include "qn_metafile.h"

namespace {

// Times complete passes over the device: a pass opens it on a file named after the process,
// selects it so that the GR calls go there, draws the mix and closes it, so opening and closing
// count in the time. The two benchmarks differ only in the form letter placed in the device name.
constexpr int kPrimitives = 10000;

void draw_mixed(int count) {
    GRpoint poly[6];
    for (int i = 0; i < count; i++) {
        // The strides scatter a over 640 x 480 and b mirrors it through the centre: i = 20 gives a
        // = (100, 100) and b = (539, 379).
        double x = (i * 37) % 640, y = (i * 53) % 480;
        GRpoint a{x, y}, b{639 - x, 479 - y};
        switch (i % 10) {
        case 0: GRcolor(i % 16); GRmove_and_vector(&a, &b); break;
        case 1: GRrectangle(&a, &b); break;
        case 2: GRf_rectangle(&a, &b); break;
        case 3: GRcircle(&a, 1 + i % 50); break;
        case 4: GRf_circle(&b, 1 + i % 30); break;
        case 5:
            for (int k = 0; k < 6; k++)
                poly[k] = {x + k * 7, y + (k % 2) * 11};
            GRpolygon(poly, 6);
            break;
        // Takes the first five points that case 5 stored one step earlier; this holds because i
        // counts up from 0.
        case 6: GRf_polygon(poly, 5); break;
        case 7: GRsector(&a, 20, i % 360, 90); break;
        case 8: GRmove(&a); GRtext("metafile text"); break;
        default: GRmv_and_line(&a, &b, 2, 3); break;
        }
    }
}

void BM_MetafileMixed(benchmark::State &state, const char *form) {
    std::string dir = "/tmp";
    if (const char *t = std::getenv("TMPDIR"))
        dir = t;
    std::string path = dir + "/bench_metafile_" + std::to_string(getpid()) + ".mf";
    GXset_devtype_maker("METAFILE", DDmf_make_table);
    // Form A and process id 123 give METAFILE:A::O/tmp/bench_metafile_123.mf when TMPDIR is unset.
    std::string name = std::string("METAFILE:") + form + "::O" + path;
    for (auto _ : state) {
        int dev = -1;
        if (GRopen(name.c_str(), &dev) != 1 || GRselect(dev) != 1) {
            state.SkipWithError("cannot open the metafile device");
            break;
        }
        draw_mixed(kPrimitives);
        GRclose(dev);
    }
    state.SetItemsProcessed(state.iterations() * kPrimitives);
    std::remove(path.c_str());
}

BENCHMARK_CAPTURE(BM_MetafileMixed, text, "A")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MetafileMixed, encoded, "B")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
