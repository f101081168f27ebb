/* Start-up and shutdown of the display library (TInit, TTerminate). Only
 * what must exist before any other public call is made here: the
 * configuration, the key sets of the event requests, the pool sizes, the
 * search path, the run type, the display-format table and the blink slot
 * key. Everything else is made on first use by its own subsystem and
 * released here, in a fixed order, by the TTerminate that matches the
 * first TInit. */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "runtime_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "rule_internal.h"
#include "qnkit/data/data_internal.h"
#include "qn_blink.h"
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_files.h"
#include "qn_graphics.h"
#include "qn_grvfont.h"
#include "qn_init.h"
#include "qn_keystring.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_pixmap.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_subdrawing.h"
#include "qn_tablefile.h"
#include "qn_tables.h"

QN_BEGIN_DECLS
int32_t M_runtype = 3;
QN_END_DECLS

TIhooks TI_hooks = {};

/* The input layer, when it is linked in: its object types and seams. */
void vo_in_install() __attribute__((weak));
/* The graph objects, when they are linked in (graphobj.cpp). */
void vo_dg_install() __attribute__((weak));

namespace {

int32_t nesting;

/* The configured key sets, in the order start-up stores them, with the
 * key type of each; shutdown clears the types in the same order. */
struct KeySet {
    int key;        /* configuration key index */
    int32_t type;   /* key type of the event requests */
};
constexpr KeySet key_sets[] = {
    {14, 0},    /* QNSELECT_KEYS */
    {6, 2},     /* QNDONE_KEYS */
    {13, 3},    /* QNRESTORE_KEYS */
    {2, 1},     /* QNCANCEL_KEYS */
    {3, 4},     /* QNCLEAR_KEYS */
    {16, 8},    /* QNTOGGLE_POLLING_KEYS */
};
constexpr int QNPATH_KEY = 11;

const char *config_text(int key)
{
    return static_cast<const char *>(VUconfigOut[key]);
}

/* Translates each configured key string into one scratch buffer (as long
 * as the longest, none when no key string is set) and hands it on. */
void put_key_sets()
{
    size_t longest = 0;
    for (const KeySet &k : key_sets)
        if (const char *text = config_text(k.key))
            longest = std::max(longest, strlen(text) + 1);
    if (longest == 0)
        return;
    char *scratch = static_cast<char *>(VUmalloc(longest));
    for (const KeySet &k : key_sets) {
        const char *text = config_text(k.key);
        if (text && VIparseKeyConfig(text, scratch) && TI_hooks.erPutKeys)
            TI_hooks.erPutKeys(k.type, scratch);
    }
    VUfree(scratch);
}

void call(void (*hook)(void))
{
    if (hook)
        hook();
}

int32_t run_type()
{
    return M_runtype;
}

void set_run_type(int32_t type)
{
    M_runtype = type;
}

void install_seams()
{
    vo_shapes_install();
    vo_ru_install();
    vo_vd_install();
    vo_sd_install();
    vo_tt_install();
    vo_dy_install();
    vo_dyeval_install();
    vo_lo_install();
    vo_dp_install();
    vo_er_install();
    if (vo_dg_install)
        vo_dg_install();
    if (vo_in_install)
        vo_in_install();
    /* The pixmap cleanups; a hook set by its owner is kept. */
    if (!TI_hooks.pmCacheRemoveAll)
        TI_hooks.pmCacheRemoveAll = VOpmCacheRemoveAll;
    if (!TI_hooks.pmCleanup)
        TI_hooks.pmCleanup = VOpmCleanup;
    VO_services.runType = run_type;
    VO_services.setRunType = set_run_type;
}

[[maybe_unused]] const bool seams_installed = (install_seams(), true);

} // namespace

int32_t ti_nesting()
{
    return nesting;
}

QN_BEGIN_DECLS

int32_t TInit(const char *searchPath, const char *dispFormats)
{
    if (++nesting > 1)
        return 1;
    install_seams();

    char *home = nullptr;
    if (VUgetRegHome(&home) == 0 && home) {
        setenv("QNHOME", home, 1);
        free(home);
    }

    VUconfigDataInit();
    VUconfigInit(VU_CONFIG_KEYS, VUconfigOut);
    VUconfigGet(nullptr, VU_CONFIG_KEYS, VUconfigSpec, VUconfigOut);

    put_key_sets();
    VUinitInitialHeapSize(VUconfigOut);

    if (searchPath)
        VUsetSearchPath(searchPath);
    else if (const char *path = config_text(QNPATH_KEY))
        VUsetSearchPath(path);
    else
        VUsetSearchPath("");

    M_runtype = 3;

    if (!Mloaddisptab(dispFormats ? dispFormats : "dispforms.stb"))
        TTerminate();
    VOobRegisterBlinkSlotkey();
    return nesting > 0 ? 1 : 0;
}

int32_t TTerminate(void)
{
    if (nesting == 1) {
        VUconfigTerm(VU_CONFIG_KEYS, VUconfigOut);
        VUsetSearchPath(nullptr);
        for (const KeySet &k : key_sets)
            if (TI_hooks.erPutKeys)
                TI_hooks.erPutKeys(k.type, nullptr);
        VOsdCleanup();
        call(TI_hooks.pmCacheRemoveAll);
        call(TI_hooks.viewCleanup);
        Mtabdelete(Mgetdisptab());
        Mtabdelete(Mgetihtab());
        VIffcleanup();
        call(TI_hooks.fdsEvalCleanup);
        call(TI_hooks.fcnCleanup);
        call(TI_hooks.dyCleanup);
        call(TI_hooks.pmCleanup);
        call(TI_hooks.dyRepairCleanup);
        VOscCleanup();
        GRvtcleanup();
        GRcleanup();
        VUdevcleanup();
        VUxcleanup();
        VOskDeleteAll();
        VThtcleanup();
        VOhpDestroyAll();
    }
    if (nesting > 0)
        nesting--;
    return 1;
}

QN_END_DECLS
