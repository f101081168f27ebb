// Table files whose entries are used: the input is loaded as a
// display-format table and as an interaction-handler table, with every
// formatter and input class of the library linked. Each display format is
// bound to a data group that is set up, drawn, fed, drawn again and
// queried; each handler becomes the class of an input object that is set
// up, drawn, fed and updated on a metafile screen, then reset. An entry
// naming a word of the other kind must never be kept, so neither table
// can make the library call a function through the wrong type. Nothing
// made along the way may outlive its holders.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_graphstep.h"
#include "fuzz_support.h"
#include "qn_datagroup.h"
#include "qn_input.h"
#include "qn_moin.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_screen.h"
#include "qn_tablefile.h"
#include "qn_technique.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/input/input_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

// Entries used per table: enough for every word, bounded so that one
// input stays fast.
constexpr int kMaxEntries = 48;

void bind_display_formats()
{
    double values[2] = {25.0, 75.0};
    int n = 0;
    for (Mtab *t = Mgetdisptab(); t && n < kMaxEntries; t = t->next, n++) {
        void *word = MGentry_addr(t->entry);
        // The loader keeps formatter words only.
        if (!word || VI_graph_word_kind(nullptr, word) == VI_WORD_CLASS)
            std::abort();
        QN_DATAGROUP *dg = VPdgcreate();
        if (!dg)
            continue;
        VPdgslots(dg, 4);
        for (int v = 0; v < 2; v++) {
            VDP *vd = VPvdcreate(&values[v], 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, 0, 100);
            VPdgvdadd(dg, vd);
        }
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        qnfuzz::exercise_graph(dg);
        VPdgdelete(dg);
    }
}

// 1 for the plain name of a template the library ships.
bool shipped_template(const char *name)
{
    static const char *const shipped[] = {"button.v", "toggle.v", "checklist.v", "menu.v",  "slider.v",
                                          "scrollbar.v", "slider2d.v", "palette.v", "text.v", "textedit.v"};
    if (!name)
        return false;
    for (const char *s : shipped)
        if (std::strcmp(name, s) == 0)
            return true;
    return false;
}

void bind_handlers(VOhandle screen)
{
    if (!screen)
        return;
    VOscSelect(screen);
    VOhandle xf = VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    int n = 0;
    for (Mtab *t = Mgetihtab(); t && n < kMaxEntries; t = t->next, n++) {
        void *word = MGentry_addr(t->entry);
        // The loader keeps input-class words only.
        if (!word || VI_graph_word_kind(nullptr, word) == VI_WORD_FORMATTER)
            std::abort();
        VOhandle ob = VOinCreate(VOptCreate(119, 10, 10, 0), VOptCreate(119, 120, 60, 0), nullptr);
        if (!ob)
            continue;
        VOinReference(ob);
        VNclassFn cls = reinterpret_cast<VNclassFn>(word);
        VOinTechnique(ob, VOitCreate(cls, 0));
        // The entry's own template, when it names one the library ships
        // (the working folder is that of the shipped templates); no other
        // file is ever opened for a name the input gives.
        intptr_t name = 0;
        MGalistnode(MGentry_alist(t->entry), "DEF_TEMPLATE", &name);
        MOin_putih(ob, cls, shipped_template(reinterpret_cast<const char *>(name)) ? 1 : 0);
        VOinEval(ob, 15, &ctx, nullptr);
        VOinEval(ob, 10, &ctx, nullptr);
        VOinEval(ob, 2, &ctx, nullptr);
        VOinReset(ob);
        VOinDereference(ob);
    }
    VOxfDereference(xf);
    // The templates read are kept in the list of retrieved drawings.
    VOuDrListClear();
}

struct Live {
    int32_t in = VOinStatistic(99), it = VOitStatistic(99), pt = VOptStatistic(99);
    int32_t groups = (int32_t)(intptr_t)VGdgget(0);
    bool operator==(const Live &o) const { return in == o.in && it == o.it && pt == o.pt && groups == o.groups; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static VOhandle screen = [] {
        qnfuzz::quiet_errors();
        vo_shapes_install();
        vo_in_install();
        if (chdir(QN_SOURCE_DIR "/tables/templates") != 0)
            std::abort();
        VOhandle sc = VOscOpen(("METAFILE:A::O" + qnfuzz::scratch_dir() + "/inputs.mf").c_str());
        // Closed before the leak check at exit.
        std::atexit([] {
            if (VOscValid(screen)) {
                VOscSelect(screen);
                VOscClose();
            }
        });
        return sc;
    }();
    if (size > (1u << 16))
        return 0;
    // Whatever table an earlier input left (none should be) is dropped.
    Mtabdelete(Mgetdisptab());
    Mtabdelete(Mgetihtab());
    Mtabdelete(nullptr);

    Live before;
    M_icons_hold = size ? data[0] & 1 : 0;
    std::string path = qnfuzz::write_file("table.stb", data, size);
    Mloaddisptab(path.c_str());
    bind_display_formats();
    Mtabdelete(Mgetdisptab());
    Mtabdelete(nullptr);

    Mloadihtab(path.c_str());
    bind_handlers(screen);
    Mtabdelete(Mgetihtab());
    Mtabdelete(nullptr);
    M_icons_hold = 0;
    if (!(Live() == before))
        std::abort();  // an object made while binding outlived its holders  // an object made while binding outlived its holders
    return 0;
}
