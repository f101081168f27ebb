/* The installation directory, in place of the registry value that names
 * it: the folder above the one holding the loaded qnkit library, so that a
 * build tree and an installed tree both work without setup. */
#ifndef QN_PLATFORM_INSTALLDIR_H
#define QN_PLATFORM_INSTALLDIR_H

#include <string>

namespace qnplat {

// Sets dir to the parent of the folder that holds the shared object (or
// program) this code is loaded from, found with dladdr. False when the
// loader cannot tell.
bool install_dir(std::string &dir);

}  // namespace qnplat

#endif
