/* Wildcard matching over opendir and fnmatch for the file finder of the
 * core services. */
#include "platform/findfile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

namespace qnplat {

namespace {
// The pattern in fnmatch's syntax: only '*' and '?' stay special.
std::string ff_fnmatch_pattern(const std::string &pattern)
{
    if (pattern == "*.*")
        return "*";
    std::string out;
    for (char c : pattern) {
        if (c == '[' || c == ']' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}
}  // namespace

size_t find_files(const std::string &dir, const std::string &pattern, std::vector<std::string> &names)
{
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return 0;
    std::string fp = ff_fnmatch_pattern(pattern);
    std::vector<std::string> found;
    while (struct dirent *entry = readdir(d)) {
        if (fnmatch(fp.c_str(), entry->d_name, 0) == 0)
            found.emplace_back(entry->d_name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
    return found.size();
}

bool path_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace qnplat
