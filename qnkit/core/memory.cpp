/* Heap wrappers: every allocation of the library goes through VUmalloc,
 * VUrealloc and VUfree, which never hand a failed allocation back: an
 * exhausted heap ends the process. VUexit closes the open devices through
 * a hook that the graphics layer installs, then ends the process. */
#include <cstdio>
#include <cstdlib>

#include "qnkit/core/core_internal.h"

namespace {

int32_t minimumAllocation = 4;   // never below 4
VUexitHook exitHook = nullptr;

size_t at_least_minimum(size_t size) {
    size_t minimum = static_cast<size_t>(minimumAllocation);
    return size < minimum ? minimum : size;
}

}  // namespace

[[noreturn]] void VU_out_of_memory() {
    // Written with fputs to the unbuffered standard error stream, so
    // nothing more needs to be allocated.
    std::fputs("\f\a\a\n", stderr);
    std::fputs("dynamic memory error (probably out of space)\n", stderr);
    std::fputs(" cannot continue ... exiting.\n", stderr);
    std::exit(1);
}

extern "C" {

void *VUmalloc(size_t size) {
    void *p = std::malloc(at_least_minimum(size));
    if (p == nullptr) {
        VU_out_of_memory();
    }
    return p;
}

void *VUrealloc(void *pointer, size_t size) {
    void *p = std::realloc(pointer, at_least_minimum(size));
    if (p == nullptr) {
        VU_out_of_memory();
    }
    return p;
}

void VUfree(void *pointer) {
    if (pointer == nullptr) {
        VEerrsignal(VE_WARNING, 4, "Trying to free a null address", "VUfree");
        return;
    }
    std::free(pointer);
}

int32_t VUminalloc(int32_t size) {
    int32_t previous = minimumAllocation;
    minimumAllocation = size < 4 ? 4 : size;
    return previous;
}

VUexitHook VUsetExitHook(VUexitHook hook) {
    VUexitHook previous = exitHook;
    exitHook = hook;
    return previous;
}

void VUexit(int status) {
    // The hook is taken first so that a device close that ends up here
    // again cannot loop.
    VUexitHook hook = exitHook;
    exitHook = nullptr;
    if (hook != nullptr) {
        hook();
    }
    std::exit(status);
}

}  // extern "C"
