// Graphics logs from outside: the input is played back as a text log and as
// a binary log onto a metafile device that writes into the scratch folder
// (once with a device map that sends every logged device there, once as
// logged), and converted between the two forms: once expanded, a log must
// compact and expand again to the same text (unless it sets a colour
// table, whose colours the binary form does not keep).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_graphics.h"
#include "qn_grlog.h"

// Pause records sleep for up to hours: the sleep returns at once here.
extern "C" int nanosleep(const struct timespec *, struct timespec *) { return 0; }

namespace {

// A metafile device on stdout would write into the fuzzer's output: a log
// that opens a device of its own (its output option is dropped) writes to
// the null device instead.
void quiet_stdout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) {
        dup2(fd, 1);
        close(fd);
    }
}

FILE *input(const uint8_t *data, size_t size)
{
    // fmemopen of zero bytes fails; an empty log is an empty file.
    static const uint8_t none = 0;
    return size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : fmemopen(const_cast<uint8_t *>(&none), 0, "rb");
}

void play(const uint8_t *data, size_t size, bool binary, bool mapped)
{
    qnfuzz::reset_devices();
    int device = qnfuzz::open_metafile("play.mf", binary ? "B" : "A");
    if (device < 0)
        __builtin_trap();
    std::vector<int> map(GRnumdevices, device);
    if (FILE *f = input(data, size)) {
        if (binary)
            GRblogplayback(f, mapped ? map.data() : nullptr);
        else
            GRlogplayback(f, mapped ? map.data() : nullptr);
        std::fclose(f);
    }
    qnfuzz::reset_devices();
}

// Runs convert from the bytes into a memory file; the result and the bytes.
int convert(int (*fn)(FILE *, FILE *), const uint8_t *data, size_t size, std::string &out)
{
    FILE *in = input(data, size);
    if (!in)
        return -1;
    char *buf = nullptr;
    size_t len = 0;
    FILE *o = open_memstream(&buf, &len);
    int r = fn(in, o);
    std::fclose(o);
    std::fclose(in);
    out.assign(buf, len);
    std::free(buf);
    return r;
}

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// A colour-table record of a non-zero count keeps only its count in the
// binary form (its colour lines are dropped), so a text log expanded from
// one does not read back the same: such logs are left out of the round trip.
bool has_colour_table(const std::string &text)
{
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, 2, "2 ") == 0 && std::atoi(text.c_str() + at + 2) != 0)
            return true;
        if (text.find('\n', at) == std::string::npos)
            break;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    quiet_stdout();
    play(data, size, false, true);
    play(data, size, false, false);
    play(data, size, true, true);
    play(data, size, true, false);

    // Expanding rounds points to integers, keeps 16 bits of counts and
    // radii and writes a line end after a comment: a log expanded once must
    // then compact and expand to the very same text.
    std::string binary, text, binary2, text2;
    if (convert(GRcompact, data, size, binary) == 1 && convert(GRexpand, bytes(binary), binary.size(), text) == 1 &&
        !has_colour_table(text)) {
        if (convert(GRcompact, bytes(text), text.size(), binary2) != 1 ||
            convert(GRexpand, bytes(binary2), binary2.size(), text2) != 1 || text2 != text)
            __builtin_trap();
    }
    std::string expanded;
    convert(GRexpand, data, size, expanded);
    return 0;
}
