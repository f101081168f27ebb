/* Settings of the window driver outside the program: where "QN.INI" is
 * found, the region limit BUFLIM (environment first), the hardware font
 * entries font1 to font4 and the printer section, read with the platform's
 * profile reader. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/pl_profile.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// DDwIniPath hands out a pointer into this string, so that pointer lasts only until
// DDwForgetIniPath clears it.
std::string iniPath;
// Tells "already searched" apart from "not yet searched", so the file system and environment are
// consulted once and the first answer is kept.
bool iniKnown = false;

bool readable(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

const char *env(const char *name) {
    const char *v = VUgetenv(name);
    return v;
}

// The leading decimal integer of a text (white space and a sign allowed).
long leading_number(const char *s) { return s != nullptr ? std::strtol(s, nullptr, 10) : 0; }

struct WeightWord {
    const char *word;
    int weight;
};
// Shared by both font entry forms: the one-field form searches for these words with exact case,
// while DDwFontWeight compares them without regard to case.
constexpr WeightWord kWeights[] = {
    {"Thin", 100},     {"Extralight", 200}, {"Ultralight", 200}, {"Light", 300},     {"Normal", 400},
    {"Regular", 400},  {"Medium", 500},     {"Semibold", 600},   {"Demibold", 600},  {"Bold", 700},
    {"Extrabold", 800}, {"Ultrabold", 800}, {"Heavy", 900},      {"Black", 900},
};

// Cuts word (and a white-space character in front of it) out of text; 1
// when it was there.
bool cut(std::string &text, const char *word) {
    // The search respects case, so "Bold" is not found inside "Semibold". Taking the preceding
    // blank out as well turns "Courier Bold 8 12" into "Courier 8 12".
    size_t at = text.find(word);
    if (at == std::string::npos)
        return false;
    size_t from = at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])) ? at - 1 : at;
    text.erase(from, at - from + std::strlen(word));
    return true;
}

// Needs a non-null text; DDwFontWeight and DDwFontItalic test for null before calling it. The cast
// keeps bytes above 127 from reaching isspace as negative values.
const char *skip_space(const char *s) {
    while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s)))
        s++;
    return s;
}

struct FontMatch {
    PLfontdesc first;
    PLtextmetrics metrics;
    bool found;
};

// Enumeration callback; ctx is the caller's FontMatch. If it is never called, found stays false
// and DDwReadIniFonts refuses the face.
int first_font(const PLfontdesc *d, const PLtextmetrics *m, void *ctx) {
    auto f = static_cast<FontMatch *>(ctx);
    f->first = *d;
    f->metrics = *m;
    f->found = true;
    return 1;
}

}  // namespace

// Stops at the first hit: QNINI, the working directory, the home folder, /etc, then QNHOME. QNINI
// and the final QNHOME path are taken without a check that the file can be read, so the result may
// name a file that does not exist.
const char *DDwIniPath(void) {
    if (iniKnown)
        return iniPath.c_str();
    iniKnown = true;
    if (const char *q = env("QNINI")) {
        iniPath = q;
        return iniPath.c_str();
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr && readable(std::string(cwd) + "/QN.INI")) {
        iniPath = std::string(cwd) + "/QN.INI";
        return iniPath.c_str();
    }
    // The home folder: HOMEDRIVE and HOMEPATH where they are set, else HOME.
    const char *drive = env("HOMEDRIVE");
    const char *path = env("HOMEPATH");
    // HOME is a substitute only when both other variables are absent; having just one of them is
    // enough to keep it out.
    if (drive == nullptr && path == nullptr)
        path = env("HOME");
    if (drive != nullptr || path != nullptr) {
        std::string home = std::string(drive != nullptr ? drive : "") + (path != nullptr ? path : "") + "/QN.INI";
        if (readable(home)) {
            iniPath = home;
            return iniPath.c_str();
        }
    }
    // The system's settings folder, then the installation's.
    if (readable("/etc/QN.INI")) {
        iniPath = "/etc/QN.INI";
        return iniPath.c_str();
    }
    const char *qnhome = env("QNHOME");
    iniPath = std::string(qnhome != nullptr ? qnhome : "") + "/etc/QN.INI";
    return iniPath.c_str();
}

// The next DDwIniPath call searches again and so notices a changed environment or working
// directory.
void DDwForgetIniPath(void) {
    iniKnown = false;
    iniPath.clear();
}

long DDwGetBufLim(void) {
    // A BUFLIM in the environment ends the search even if its text has no leading number, in which
    // case the limit is 0.
    if (const char *v = env("BUFLIM"))
        return leading_number(v);
    char buf[1024];
    const char *path = DDwIniPath();
    if (PLprofile_read_string(path, "", "BUFLIM", "", buf, sizeof buf) == 0)
        PLprofile_read_string(path, "QNDEF", "BUFLIM", "", buf, sizeof buf);
    return leading_number(buf);
}

// Reduces a program path to its profile section name: "/opt/bin/Plot.exe" gives "Plot". A null
// program gives an empty name, and a name too long for the buffer is cut to size - 1 characters.
void DDwProgramSectionOf(const char *program, char *buffer, size_t size) {
    if (size == 0)
        return;
    const char *base = program != nullptr ? program : "";
    for (const char *p = base; *p != '\0'; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    size_t n = std::strlen(base);
    // Requiring more than four characters keeps a file named just ".exe" from becoming an empty
    // section name.
    if (n > 4 && (std::strcmp(base + n - 4, ".EXE") == 0 || std::strcmp(base + n - 4, ".exe") == 0))
        n -= 4;
    if (n >= size)
        n = size - 1;
    std::memcpy(buffer, base, n);
    buffer[n] = '\0';
}

void DDwProgramSection(char *buffer, size_t size) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink writes no terminator, which is why one byte was held back above. On failure n is -1
    // and the path becomes empty.
    exe[n > 0 ? n : 0] = '\0';
    DDwProgramSectionOf(exe, buffer, size);
}

int DDwFontWeight(const char *word) {
    if (word == nullptr)
        return 0;
    word = skip_space(word);
    // Only the start of the text has to match, so "Bold Italic" still yields 700. An unknown word
    // yields 0.
    for (const WeightWord &w : kWeights)
        if (strncasecmp(word, w.word, std::strlen(w.word)) == 0)
            return w.weight;
    return 0;
}

int DDwFontItalic(const char *word) {
    if (word == nullptr)
        return 0;
    return strncasecmp(skip_space(word), "Italic", 6) == 0;
}

// Fills e from either of two forms, told apart by whether the value has a comma. Parts left out
// keep what the caller put in e, so e must be initialised beforehand.
void DDwParseFontEntry(const char *value, int vert_dpi, DDwFontEntry *e) {
    std::string text = value != nullptr ? value : "";
    // At most four commas count: the last field keeps any further ones.
    std::string fields[5];
    int nf = 0;
    size_t from = 0;
    while (nf < 4) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            break;
        fields[nf++] = text.substr(from, comma - from);
        from = comma + 1;
    }
    fields[nf++] = text.substr(from);
    // Without commas, style words are cut out first so that the face is whatever precedes the
    // first digit. "Courier Bold Italic 8 12" gives face "Courier", weight 700, italic, width 8
    // and height 12.
    if (nf == 1) {
        for (const WeightWord &w : kWeights)
            if (cut(text, w.word)) {
                e->weight = w.weight;
                break;
            }
        if (cut(text, "Italic"))
            e->italic = 1;
        size_t digit = text.find_first_of("0123456789");
        std::string face = text.substr(0, digit);
        if (face.size() > 31)
            face.resize(31);
        while (!face.empty() && std::isspace(static_cast<unsigned char>(face.back())))
            face.pop_back();
        std::snprintf(e->face, sizeof e->face, "%s", face.c_str());
        if (digit != std::string::npos)
            std::sscanf(text.c_str() + digit, " %d %d", &e->width, &e->height);
        return;
    }
    std::string face = fields[0].substr(0, 32);
    std::snprintf(e->face, sizeof e->face, "%s", face.c_str());
    int k = 1;
    // The numbers are optional: k advances only past fields that start with a digit, so the weight
    // and italic fields move forward when numbers are missing. Two numbers are width and height; a
    // single one is a point size.
    if (k < nf && std::isdigit(static_cast<unsigned char>(fields[k][0]))) {
        int num = std::atoi(fields[k].c_str());
        k++;
        if (k < nf && std::isdigit(static_cast<unsigned char>(fields[k][0]))) {
            e->width = num;
            e->height = std::atoi(fields[k].c_str());
            k++;
        } else {
            // Tenths of a point: the height of a character of that size.
            long v = static_cast<long>(num / 10) * vert_dpi;
            // Adding 36 rounds the division by 72 to the nearest pixel. "Courier New,120" at 96
            // dpi gives 12 * 96 = 1152, then 1188 / 72 = 16, stored as -16; the minus sign marks a
            // character height rather than a cell height.
            e->height = -static_cast<int>((v + 36) / 72);
            e->width = 0;
        }
    }
    if (k < nf)
        e->weight = DDwFontWeight(fields[k++].c_str());
    if (k < nf)
        e->italic = DDwFontItalic(fields[k++].c_str());
}

// Returns the highest font number loaded, or 0 if there was none or one was bad. A bad font ends
// the loop, but slots filled before it keep their new fonts. Handles and sizes go to the default
// device's table, style and description to dev.
int DDwReadIniFonts(DDw_device *dev, const char *path) {
    DDwFontTable &ft = DDw_device_default.fonts;
    char section[256];
    DDwProgramSection(section, sizeof section);
    bool qndefOnly = false;
    int dpi = PLdc_caps(PLwindow_dc(dev->window), PL_CAP_LOGPIXELSY);
    int result = 0;
    for (int n = 1; n <= kDDwFontSlots; n++) {
        char key[16], value[1024] = "";
        std::snprintf(key, sizeof key, "font%d", n);
        if (!qndefOnly)
            PLprofile_read_string(path, section, key, "", value, sizeof value);
        if (value[0] == '\0') {
            PLprofile_read_string(path, "QNDEF", key, "", value, sizeof value);
            // Once a key is missing from the program's section, later keys are read from QNDEF
            // alone. With only font1 and font3 in that section, font3 is therefore not taken from
            // it.
            qndefOnly = true;
        }
        if (value[0] == '\0')
            continue;
        DDwFontEntry e{"", 12, 6, 0, 0};
        DDwParseFontEntry(value, dpi, &e);
        FontMatch m{};
        PLfont_enum_face(e.face, first_font, &m);
        PLfontdesc d{};
        d.height = e.height;
        d.width = e.width;
        d.weight = e.weight;
        d.italic = e.italic;
        std::snprintf(d.face, sizeof d.face, "%s", e.face);
        // Only the first font of the face counts; a proportional one is refused.
        bool rejected = !m.found || m.metrics.ave_char_width != m.metrics.max_char_width;
        // When the installed font already has the requested height, its own description replaces
        // the one built from the entry, including weight and italic.
        if (!rejected && m.metrics.height == e.height) {
            d = m.first;
            d.width = m.metrics.max_char_width;
        }
        PLfont *font = rejected ? nullptr : PLfont_create(&d);
        if (font == nullptr) {
            char text[128];
            std::snprintf(text, sizeof text, "Unable to scan QN.INI, bad font%d: %-32s, using default", n, e.face);
            VEdspmsg(text);
            return 0;
        }
        int s = n - 1;
        dev->font_italic[s] = d.italic;
        dev->font_weight[s] = d.weight;
        dev->logfont[s] = d;
        std::snprintf(ft.face[s], sizeof ft.face[s], "%s", d.face);
        ft.font[s] = font;
        ft.width[s] = d.width;
        ft.height[s] = d.height;
        // The count follows the slot number, not the number of fonts loaded: font1 and font3
        // without font2 give 3.
        ft.count = n;
        result = n;
    }
    return result;
}

// Returns 1 if at least one printer setting was given, else 0. The device, driver, port and
// doc_name buffers must each hold 80 bytes.
int DDwReadPrinterIni(DDw_print_settings *s) {
    const char *path = DDwIniPath();
    // Clearing first makes 0 mean "not given" for each number, which the final test depends on.
    s->orientation = s->scale = s->quality = s->no_warning = s->copies = 0;
    PLprofile_read_string(path, "printer", "device", "", s->device, 80);
    PLprofile_read_string(path, "printer", "driver", "", s->driver, 80);
    PLprofile_read_string(path, "printer", "port", "", s->port, 80);
    PLprofile_read_string(path, "printer", "doc_name", "", s->doc_name, 80);
    char buf[80];
    PLprofile_read_string(path, "printer", "orientation", "", buf, sizeof buf);
    if (std::strcmp(buf, "QN_LANDSCAPE") == 0)
        s->orientation = 2;
    PLprofile_read_string(path, "printer", "pr_quality", "", buf, sizeof buf);
    static const char *const kQuality[] = {"QN_DRAFT", "QN_LOW", "QN_MEDIUM", "QN_HIGH"};
    // Quality is stored as a negative number from -1 for QN_DRAFT to -4 for QN_HIGH; other text
    // leaves it at 0.
    for (int i = 0; i < 4; i++)
        if (std::strcmp(buf, kQuality[i]) == 0)
            s->quality = -(i + 1);
    // Leaves room for three characters and the terminator, which bounds the scale and iter_count
    // texts.
    char small[4];
    PLprofile_read_string(path, "printer", "scale", "", small, sizeof small);
    s->scale = static_cast<int>(leading_number(small));
    PLprofile_read_string(path, "printer", "no_warning", "", buf, sizeof buf);
    if (std::strcmp(buf, "TRUE") == 0)
        s->no_warning = 1;
    PLprofile_read_string(path, "printer", "iter_count", "", small, sizeof small);
    s->copies = static_cast<int>(leading_number(small));
    return s->device[0] || s->driver[0] || s->port[0] || s->doc_name[0] || s->orientation || s->quality || s->scale ||
           s->no_warning || s->copies;
}
