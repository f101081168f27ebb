/* Finds the installation directory from where the loader placed us. The
 * configuration search calls it when QNHOME is not set. */
#include "platform/installdir.h"

#include <dlfcn.h>
#include <climits>
#include <cstdlib>

namespace qnplat {

namespace {
// Strips the last path component (and the '/' before it); false when
// there is none left to strip.
bool id_parent(std::string &path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    path.erase(slash == 0 ? 1 : slash);
    return true;
}
}  // namespace

bool install_dir(std::string &dir)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&install_dir), &info) || !info.dli_fname || !info.dli_fname[0])
        return false;
    char resolved[PATH_MAX];
    std::string path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    if (!id_parent(path) || !id_parent(path))
        return false;
    dir = path;
    return true;
}

}  // namespace qnplat
