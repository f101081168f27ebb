// Stroke-font files in both forms: the input is loaded as a font file,
// measured, drawn on a metafile device, then written back in the text and
// the binary form; each written file must load again and write back the
// same bytes in its form.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_graphics.h"
#include "qn_grvfont.h"

namespace {

std::string read_all(const std::string &path)
{
    std::string s;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// Loads path as a font; its index, or -1 (slot freed) when it does not load.
int32_t load(const std::string &path)
{
    int32_t index = GRvfontname(path.c_str());
    if (index < 0)
        return -1;
    if (!GRvfont(index)) {
        GRfreevfont(index);
        return -1;
    }
    return index;
}

// Writes the font in form, reloads what was written and writes that again
// in the same form: both writings must be the same bytes. (The binary form
// keeps some header values in one byte, so the forms are compared with
// themselves only.)
void round_trip(int32_t index, int32_t form)
{
    std::string suffix = form == 'A' ? ".vfa" : ".vfb";
    std::string once = qnfuzz::scratch_dir() + "/once" + suffix;
    std::string twice = qnfuzz::scratch_dir() + "/twice" + suffix;
    if (!GRsavevfont(index, once.c_str(), form))
        __builtin_trap();
    int32_t again = load(once);
    if (again < 0)
        __builtin_trap();
    if (!GRsavevfont(again, twice.c_str(), form))
        __builtin_trap();
    if (read_all(once) != read_all(twice))
        __builtin_trap();
    GRfreevfont(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    static bool opened = false;
    if (!opened) {
        qnfuzz::reset_devices();
        opened = qnfuzz::open_metafile("vfont.mf") >= 0;
        if (!opened)
            __builtin_trap();
    }
    std::string path = qnfuzz::write_file("in.vf", data, size);
    int32_t index = load(path);
    if (index < 0)
        return 0;

    static const char *const strings[] = {"A", "AB", "Hello, world", "\x80\x81\xfe", "a\tb", ""};
    int32_t dx = 0, dy = 0;
    for (const char *s : strings) {
        GRgetvwidth(s, &dx, &dy);
        GRgetvmaxwidth(s, &dx, &dy);
        GRvtext(s);
    }
    GRgetvwidth(nullptr, &dx, &dy);
    for (int32_t lines : {1, 0, -1, 3})
        GRgetvheight(lines, &dx, &dy);
    std::vector<char> glyph(GR_VFONT_GLYPH_MAX);
    for (int32_t code : {0, 32, 65, 127, 255, 300, 65535, 70000})
        GRgetvfontchar(code, glyph.data());
    float cs = 0, ls = 0, norm = 0;
    GRgetvspace(&cs, &ls);
    GRgetvnorm(100.0, &norm);

    round_trip(index, 'A');
    round_trip(index, 'B');
    GRfreevfont(index);
    GRflush();
    return 0;
}
