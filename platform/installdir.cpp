/* Finds the installation directory from where the loader placed us. The
 * configuration search calls it when QNHOME is not set. */
#include "platform/installdir.h"

#include <dlfcn.h>
#include <unistd.h>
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

// The running program's own file, or empty.
std::string id_program()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    return buf;
}

std::string id_base(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool install_dir(std::string &dir)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&install_dir), &info) || !info.dli_fname || !info.dli_fname[0])
        return false;
    // A relative name is the one the program was started by; once the
    // program has changed its directory it no longer resolves, so the
    // program's own file stands for it when the library is linked in.
    std::string path;
    if (info.dli_fname[0] != '/') {
        std::string program = id_program();
        if (!program.empty() && id_base(program) == id_base(info.dli_fname))
            path = program;
    }
    char resolved[PATH_MAX];
    if (path.empty())
        path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    if (!id_parent(path) || !id_parent(path))
        return false;
    dir = path;
    return true;
}

}  // namespace qnplat
