// Expression-language programs: the input is program text. It is parsed in
// a context of no data source and run a few times (running functions keep
// their state from run to run), then used as the update program and as two
// variables' expressions of a function data source on "FDSeval" that is
// opened, read and closed. Whatever the text, the worst outcome is an
// error report: no crash, no endless run, nothing left behind. Include
// names resolve in the program's scratch folder, which holds a few small
// files (one including itself).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_environ.h"
#include "qn_fdseval.h"
#include "qnkit/data/fdseval_internal.h"

namespace {

void fz_setup()
{
    qnfuzz::quiet_errors();
    const std::string &dir = qnfuzz::scratch_dir();
    if (chdir(dir.c_str()) != 0)
        std::abort();
    VUsetSearchPath(nullptr);
    const struct {
        const char *name, *text;
    } files[] = {
        {"a", "!a;x=x+1"},
        {"b", "y=2;!c;"},
        {"c", "runmedian(y,3)+delay(y,2)"},
        {"d", ""},
        {"e", "1 +"},
    };
    for (const auto &f : files)
        qnfuzz::write_file(f.name, reinterpret_cast<const uint8_t *>(f.text), std::char_traits<char>::length(f.text));
}

// The text as a context of no source runs it.
void fz_alone(const std::string &text)
{
    FDSevalCtx *ctx = fe_ctx_new(nullptr);
    if (!ctx)
        return;
    FDSevalProgram *p = fe_parse(ctx, text.c_str());
    double *x = fe_var_slot(ctx, fe_name_number("x"));
    for (int i = 0; i < 4; i++) {
        *x = i * 1.5 - 2.0;
        fe_run(ctx, p);
    }
    fe_program_free(p);
    fe_ctx_free(ctx);
}

// The text as the programs of a function data source.
void fz_source(std::string &text)
{
    DATASOURCE *ds = TdsFdsCreate("FDSeval");
    if (!ds)
        std::abort();
    char *t = text.data();
    TdsSetFcnArg(ds, V_FDS_READ, 1, 9, &t);
    DSVAR *v = TdsCreateDsVar(ds);
    DSVAR *w = TdsCreateDsVar(ds);
    TdsvSetFcnArg(v, V_FDS_SELECT, 1, 9, &t);
    TdsvSetFcnByName(w, V_FDS_SELECT, "Read Data Source Value");
    TdsvSetFcnArg(w, V_FDS_SELECT, 1, 9, &t);
    TdsvSetFcnArg(w, V_FDS_SELECT, 2, 10, &v);
    double extra = 3.5;
    TdsvSetFcnArg(w, V_FDS_SELECT, 4, 8, &extra);
    if (TdsOpenData(ds)) {
        for (int i = 0; i < 3; i++)
            TdsReadData(ds);
        TdsCloseData(ds);
    }
    DSVAR *none = nullptr;
    TdsvSetFcnArg(w, V_FDS_SELECT, 2, 10, &none);
    if (!TdsDestroy(ds))
        std::abort();  // nothing the program did may keep the source alive
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (fz_setup(), true);
    (void)ready;
    if (size > 4096)
        return 0;
    std::string text = qnfuzz::as_text(data, size);
    fz_alone(text);
    fz_source(text);
    QNFDSevalcleanup();
    return 0;
}
