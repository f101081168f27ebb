// Small helpers shared by the fuzz programs: silencing the error display
// (reports still count), and a private scratch folder for readers that take
// a file name.
#ifndef QN_FUZZ_SUPPORT_H
#define QN_FUZZ_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "qn_error.h"

namespace qnfuzz {

inline int32_t quiet_display(const char *) { return 0; }

// Call first in every input: error reports go nowhere (keeps fuzzing fast).
inline void quiet_errors() { VEdspfunset(quiet_display); }

// A folder of this process under $TMPDIR (or /tmp), made once and removed
// when the program exits normally; every file a program writes goes below it.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        const char *tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qnfuzz.XXXXXX";
        if (!mkdtemp(path.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline const std::string &scratch_dir()
{
    static const ScratchDir dir;
    return dir.path;
}

// Writes the bytes to scratch_dir()/name (replacing it) and returns the path.
inline std::string write_file(const std::string &name, const uint8_t *data, size_t size)
{
    std::string path = scratch_dir() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

// The input as text, cut at its first zero byte (how a C string reader
// sees it).
inline std::string as_text(const uint8_t *data, size_t size)
{
    std::string s(reinterpret_cast<const char *>(data), size);
    return std::string(s.c_str());
}

}  // namespace qnfuzz

#endif
