// Fuzz target for %NAME% expansion of file names: expand_env in place, the
// sized expansion the library uses inside, the search-path expansion and
// VIexpandfilename on the expanded name.
//
// Input: the text to expand, then optionally a zero byte and the value that
// every variable of the text has (an empty value stands for an unset
// variable). Names are looked up through the environment hook only, so the
// process environment plays no part.
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qnkit/core/core_internal.h"

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string fz_value;

char *fz_getenv(const char *name)
{
    (void)name;
    return fz_value.empty() ? nullptr : const_cast<char *>(fz_value.c_str());
}

int32_t fz_quiet(const char *) { return 0; }

const char *const fz_files[] = {"a", "v.txt", "OEXP"};
std::string fz_made;

// Removes the folder and its files when the program ends.
void fz_remove_folder()
{
    for (const char *name : fz_files)
        std::remove((fz_made + "/" + name).c_str());
    rmdir(fz_made.c_str());
}

// A folder with a few files for VIexpandfilename to find, made once.
std::string fz_folder()
{
    std::string &folder = fz_made;
    if (folder.empty()) {
        char templ[] = "/tmp/fuzz_expandXXXXXX";
        if (mkdtemp(templ)) {
            folder = templ;
            std::atexit(fz_remove_folder);
            for (const char *name : fz_files) {
                std::string path = folder + "/" + name;
                if (FILE *f = std::fopen(path.c_str(), "wb")) {
                    std::fputs(name, f);
                    std::fclose(f);
                }
            }
        }
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        VEdspfunset(fz_quiet);
        VUSetgetenvhook(fz_getenv);
        VUsetSearchPath(fz_folder().c_str());
        ready = true;
    }
    const char *bytes = reinterpret_cast<const char *>(data);
    const char *zero = static_cast<const char *>(std::memchr(bytes, 0, size));
    std::string text(bytes, zero ? static_cast<size_t>(zero - bytes) : size);
    fz_value = zero ? std::string(zero + 1, size - static_cast<size_t>(zero + 1 - bytes)) : std::string("val");
    fz_value = fz_value.substr(0, fz_value.find('\0'));

    // expand_env writes at most 1024 bytes: give it exactly that much room
    // (or the text's own size when longer), so that a write past the bound
    // runs off the heap block.
    size_t room = std::max<size_t>(text.size() + 1, 1024);
    char *buffer = static_cast<char *>(std::malloc(room));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    std::string before(buffer);
    int closed = expand_env(buffer);
    std::string after(buffer);
    if (text.size() > 1023 && after != before)
        std::abort();  // an over-long text is refused, never truncated
    if (after.size() > 1023 && after != before)
        std::abort();  // nothing longer than 1023 characters is written

    // The sized form with a small buffer: a result that does not fit leaves
    // the text as it was.
    size_t small = text.size() + 1 + (size % 7);
    char *sized = static_cast<char *>(std::malloc(small));
    std::memcpy(sized, text.c_str(), text.size() + 1);
    VU_expand_env_sized(sized, small);
    std::free(sized);

    VUsl list = VIexpand_filepath(text.c_str());
    VUslDestroy(list);

    // A bare name found along the search path: no folders, so that the
    // target only ever looks into its own folder and the current one.
    if (closed) {
        for (char &c : after)
            if (c == '/')
                c = '_';
        char found[PATH_MAX];
        if (char *path = VIexpandfilename(after.c_str(), found))
            if (std::strlen(path) >= PATH_MAX)
                std::abort();
    }
    std::free(buffer);
    return 0;
}
