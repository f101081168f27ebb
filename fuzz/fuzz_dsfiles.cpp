// The loaders of data source list, data source and variable files, and the
// view loader, on one file: the input. Each loader either refuses the file
// (a file of another kind or a damaged one) or gives a record, which is
// saved again in both forms through the loaders' own savers, loaded back
// (which must succeed) and released. A refused file may leave nothing
// behind: the program runs under the leak checker.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_subdrawing.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/viewfile_internal.h"

// A data source read from a file may be a pipe: no input starts a program.
extern "C" int __wrap_posix_spawn(pid_t *, const char *, const posix_spawn_file_actions_t *,
                                  const posix_spawnattr_t *, char *const[], char *const[])
{
    return EPERM;
}
extern "C" int __wrap_posix_spawnp(pid_t *, const char *, const posix_spawn_file_actions_t *,
                                   const posix_spawnattr_t *, char *const[], char *const[])
{
    return EPERM;
}
extern "C" FILE *__wrap_popen(const char *, const char *)
{
    errno = EPERM;
    return nullptr;
}
extern "C" int __wrap_system(const char *)
{
    return -1;
}

namespace {

const std::string &again(char form)
{
    static const std::string binary = qnfuzz::scratch_dir() + "/again.ds";
    static const std::string text = qnfuzz::scratch_dir() + "/again.dst";
    return form == 'W' ? text : binary;
}

void release_source(DATASOURCE *ds)
{
    if (ds->type == M_DS_FUNCTION)
        MRdsrcfcns(ds);
    TdsDestroy(ds);
}

// The variables' calls go first: their arguments may name other variables
// of the chain.
void release_vars(DSVAR *vars)
{
    for (DSVAR *v = vars; v; v = v->next)
        for (int32_t k = M_DSV_FCN0; k < M_DSV_FCN0 + M_DSV_NFCNS; k++)
            MPvdsfcncall(v, k, nullptr);
    TdsvDestroyList(vars);
}

void lists(const char *path)
{
    DATASOURCELIST *list = TdlLoad(path);
    if (!list)
        return;
    for (char form : {'w', 'W'}) {
        if (!TdlSave(list, again(form).c_str(), form))
            continue;
        DATASOURCELIST *back = TdlLoad(again(form).c_str());
        if (!back)
            std::abort();  // a list written must read back
        TdlDestroy(back);
    }
    TdlDestroy(list);
}

void sources(const char *path)
{
    DATASOURCE *ds = TdsLoad(path);
    if (!ds)
        return;
    for (char form : {'w', 'W'}) {
        if (!TdsSave(ds, again(form).c_str(), form))
            continue;
        DATASOURCE *back = TdsLoad(again(form).c_str());
        if (!back)
            std::abort();  // a data source written must read back
        release_source(back);
    }
    release_source(ds);
}

void variables(const char *path)
{
    DSVAR *vars = TdsvLoadList(path);
    if (!vars)
        return;
    TdsvGetListLength(vars);
    for (char form : {'w', 'W'}) {
        if (!TdsvSaveList(vars, again(form).c_str(), form))
            continue;
        DSVAR *back = TdsvLoadList(again(form).c_str());
        if (!back)
            std::abort();  // a variable written must read back
        release_vars(back);
    }
    release_vars(vars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        // Relative names in a file are files of the scratch folder.
        if (chdir(qnfuzz::scratch_dir().c_str()) != 0)
            std::abort();
        vf::vf_install();
        return true;
    }();
    (void)ready;
    if (size > (1u << 16))
        return 0;
    std::string path = qnfuzz::write_file("in.ds", data, size);
    lists(path.c_str());
    sources(path.c_str());
    variables(path.c_str());
    if (VIEW *view = TviLoad(path.c_str()))
        TviDestroy(view);
    VOsdPoolReset();
    MGviewcleanup();
    return 0;
}
