/* Directory enumeration in place of the system's find-first/find-next
 * calls: the entries of one folder that match a wildcard pattern, sorted by
 * name so that results are the same on every machine. */
#ifndef QN_PLATFORM_FINDFILE_H
#define QN_PLATFORM_FINDFILE_H

#include <string>
#include <vector>

namespace qnplat {

// Appends to names the entries of dir ("." and ".." and folders included)
// whose names match pattern, sorted by name. The pattern's wildcards are
// '*' (any run) and '?' (one character); every other character stands for
// itself, and "*.*" matches every name. Returns the number appended (0
// when dir cannot be read).
size_t find_files(const std::string &dir, const std::string &pattern, std::vector<std::string> &names);

// True when path names an existing file or folder.
bool path_exists(const std::string &path);

}  // namespace qnplat

#endif
