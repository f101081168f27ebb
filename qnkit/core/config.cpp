/* Configuration keys: the built-in key table, the conversion of a key's
 * text into its value block, the configuration-file search and the line
 * syntax of configuration files. Start-up fills VUconfigOut through
 * VUconfigGet; readers all over the library consult it directly. */
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "core_internal.h"
#include "platform/installdir.h"
#include "qnkit/core/core_internal.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

// Turns configuration text from the environment and from one configuration file into separately
// allocated value blocks, one per key. VUconfigDataInit spreads the key table over VUconfigSpec by
// index, and VUconfigInit empties a value array. VUconfigGet then fills it, first from environment
// variables named like the keys, then from the first file that the search can open. A null slot
// means "not set yet" and a filled slot is never overwritten, so the environment wins over the
// file. VUconfigTerm frees the blocks and makes the slots null again.
VUconfigKey VUconfigSpec[VU_CONFIG_SLOTS];
// Each entry has the same index as its key in VUconfigSpec. The layout behind the pointer depends
// on the key's type, so a reader must cast to what cf_convert allocated for that type.
void *VUconfigOut[VU_CONFIG_SLOTS];

namespace {

struct cf_key_row {
    // Slot in VUconfigSpec and VUconfigOut; it must be unique and below VU_CONFIG_SLOTS, because
    // VUconfigDataInit writes through it unchecked. The largest one here is 118.
    int32_t index;
    // Name looked up both in the environment and in the file; null marks the end of the table.
    const char *name;
    int32_t type;
};

// The keys in table order (not index order: only the index counts).
const cf_key_row cf_keys[] = {
    {0, "QNACT", 1}, {1, "QNBMN", 1}, {2, "QNCANCEL_KEYS", 1}, {3, "QNCLEAR_KEYS", 1},
    {4, "QNCOLORTABLE", 1}, {5, "QNDEVICE", 1}, {6, "QNDONE_KEYS", 1}, {7, "QNLIST", 1},
    {8, "QNMDEVICE", 1}, {9, "QNMODS", 1}, {10, "QNMSGDEVICE", 1}, {11, "QNPATH", 1},
    {12, "QNPLOTQUEUE", 1}, {13, "QNRESTORE_KEYS", 1}, {14, "QNSELECT_KEYS", 1},
    {15, "QNSUBRS", 1}, {16, "QNTOGGLE_POLLING_KEYS", 1}, {17, "QNVIEW", 1},
    {18, "QNIHSTB", 1}, {19, "QNI18NPLATFORM", 1}, {20, "QNI18NLANG", 1},
    {21, "QNI18NLOOKUPFILE", 1}, {22, "QNTEXT_DIRECTION", 1}, {104, "QNROOTVIEW", 1},
    {106, "QNWAITVIEW", 1}, {114, "QNSQLHOMEDIR", 1}, {115, "QNSQLHOSTNAME", 1},
    {116, "QNSQLUSERNAME", 1},
    {23, "QN3DINTERFACE", 2}, {24, "QNASCIISAVE", 2}, {25, "QNPORTABLE_LINETYPES", 2},
    {26, "QNCHECKOVERWRITE", 2}, {27, "QNDEBUG", 2}, {28, "QNDELAYICONS", 2},
    {29, "QNHOLDSCREEN", 2}, {30, "QNLOADICONS", 2}, {31, "QNMODAL", 2},
    {32, "QNPLOTTER", 2}, {35, "QNPRESERVERGB", 2}, {33, "QNRELEASEDATA", 2},
    {34, "QNRUBBERBAND", 2}, {36, "QNVERBOSE", 2}, {37, "QNPOST80DYNAMICS", 2},
    {38, "QNPRE80_COLORDYN", 2}, {39, "QNAVOID_INV_UPDATE", 2}, {40, "QNSD_DEACT_POOL", 2},
    {41, "QNMOTIONCOLLAPSE", 2}, {42, "QNEXPOSECOLLAPSE", 2}, {43, "QNWINEVENTSONLY", 2},
    {44, "QNPATHCOLLAPSE", 2}, {45, "QNSTRIP_SD_DIRNAMES", 2}, {46, "QNSILENT_FILESEARCH", 2},
    {47, "QNMATCH_COLORS", 2}, {48, "QNINCLUDE_MOTIF", 2}, {49, "QNINCLUDE_OPENLOOK", 2},
    {50, "QNINCLUDE_SYBASE", 2}, {51, "QNINCLUDE_TEKBASE", 2}, {52, "QNUSE_DRAW_COLORS", 2},
    {53, "QNUSE_KEYRELEASE_IN_BUTTON", 2}, {54, "QNINCLUDE_I18N", 2},
    {55, "QNDEVICE_WIDE_LINES", 2}, {56, "QNPOST90SCROLLING", 2}, {57, "QNSAVEDYNSTATE", 2},
    {58, "QNHORIZONTAL_LEGEND", 2}, {105, "QNPRELOAD", 2}, {107, "QNDSOPENONLOAD", 2},
    {108, "QNDSREADONLOAD", 2}, {109, "QNTOGGLEOVERLAY", 2}, {110, "QNSAVERASTERS", 2},
    {111, "QNDYNAMICS_ACTIVE", 2}, {113, "QNMERGE_ALL_DS", 2}, {118, "QNFDS_CATCH_SIGNAL", 2},
    {59, "QNACINITIALHEAPSIZE", 3}, {60, "QNARINITIALHEAPSIZE", 3},
    {61, "QNCIINITIALHEAPSIZE", 3}, {62, "QNCOINITIALHEAPSIZE", 3},
    {63, "QNDQINITIALHEAPSIZE", 3}, {64, "QNDGINITIALHEAPSIZE", 3},
    {65, "QNDRINITIALHEAPSIZE", 3}, {66, "QNDYINITIALHEAPSIZE", 3},
    {67, "QNEDGEINITIALHEAPSIZE", 3}, {68, "QNELINITIALHEAPSIZE", 3},
    {69, "QNICONINITIALHEAPSIZE", 3}, {70, "QNIMAGEINITIALHEAPSIZE", 3},
    {71, "QNININITIALHEAPSIZE", 3}, {72, "QNITINITIALHEAPSIZE", 3},
    {73, "QNLNINITIALHEAPSIZE", 3}, {74, "QNLOINITIALHEAPSIZE", 3},
    {75, "QNMCINITIALHEAPSIZE", 3}, {76, "QNNODEINITIALHEAPSIZE", 3},
    {77, "QNPMINITIALHEAPSIZE", 3}, {78, "QNPTINITIALHEAPSIZE", 3},
    {79, "QNPYINITIALHEAPSIZE", 3}, {80, "QNREINITIALHEAPSIZE", 3},
    {81, "QNRUINITIALHEAPSIZE", 3}, {82, "QNSCINITIALHEAPSIZE", 3},
    {83, "QNSFINITIALHEAPSIZE", 3}, {84, "QNSLINITIALHEAPSIZE", 3},
    {85, "QNSKINITIALHEAPSIZE", 3}, {86, "QNSMINITIALHEAPSIZE", 3},
    {87, "QNSDINITIALHEAPSIZE", 3}, {88, "QNTXINITIALHEAPSIZE", 3},
    {89, "QNTTINITIALHEAPSIZE", 3}, {90, "QNVDINITIALHEAPSIZE", 3},
    {91, "QNVPINITIALHEAPSIZE", 3}, {92, "QNVTINITIALHEAPSIZE", 3},
    {93, "QNXFINITIALHEAPSIZE", 3}, {94, "QNBEGIN", 3}, {95, "QNEND", 3},
    {96, "QNDELTASTAB", 3}, {97, "QNGRID_SPACING", 3}, {98, "QNDRAG_COLOR", 3},
    {99, "QNMAXSFONTS", 3}, {112, "QNUPDATE_RATE", 3}, {117, "QNSQLBUFSIZE", 3},
    {100, "QNDELTABUF", 4}, {101, "QNDELTASTR", 4},
    {102, "QNSCREENVP", 8}, {103, "QNWORLDVP", 8},
    {0, nullptr, 0},
};

// Keeps a later VUconfigDataInit from clearing slots of VUconfigOut that already hold blocks.
bool cf_initialised = false;

// Configuration-file lines are read in pieces of at most this many bytes,
// and file candidates longer than this are skipped.
constexpr size_t cf_line_size = 2048;
constexpr size_t cf_path_size = 2048;

bool cf_is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that cf_is_hex accepted; whatever is not a decimal digit or lower-case
// letter is taken as upper case.
int cf_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Reads one number by the integer rule from *text and leaves *text just
// past it: skips to a '-' or hexadecimal digit; a leading 0 means base 8,
// 0x or 0X base 16, else base 10; hexadecimal letters count 10..15 in every
// base and digits are not checked against the base. Wraps on overflow.
int32_t cf_read_integer(const char *&text)
{
    const char *p = text;
    // Letters a to f stop the skipping too, so text before a number can be taken as digits: "red"
    // starts at 'e' and gives 14 * 10 + 13 = 153.
    while (*p && *p != '-' && !cf_is_hex(*p))
        p++;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        p++;
    }
    uint32_t base = 10;
    // The leading 0 is consumed here, so a plain "0" leaves no digits for the loop and still gives
    // 0. "010" gives 8 and "0x1F" gives 31.
    if (*p == '0') {
        base = 8;
        p++;
        if (*p == 'x' || *p == 'X') {
            base = 16;
            p++;
        }
    }
    // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be. With
    // base 10, "12a" gives 12 * 10 + 10 = 130.
    uint32_t value = 0;
    while (cf_is_hex(*p)) {
        value = value * base + static_cast<uint32_t>(cf_digit(*p));
        p++;
    }
    text = p;
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

// Reads one coordinate and limits it to the 16-bit signed range, so 40000 becomes 32767. At the
// end of the text it gives 0 and text stays on the terminator, which makes missing trailing
// coordinates 0.
double cf_clamped(const char *&text)
{
    int32_t v = cf_read_integer(text);
    if (v < -32768)
        v = -32768;
    if (v > 32767)
        v = 32767;
    return static_cast<double>(v);
}

// The block comes from VUmalloc because VUconfigTerm releases it with VUfree.
template <typename T>
T *cf_block(T value)
{
    T *block = static_cast<T *>(VUmalloc(sizeof(T)));
    *block = value;
    return block;
}

// Converts text by the key type into a new value block; null for an
// unknown type.
void *cf_convert(int32_t type, const char *text)
{
    switch (type) {
    case VU_CONFIG_STRING:
        return VIstrclone(text);
    case VU_CONFIG_BOOLEAN:
        // Only the first character decides: "No" and "0" give 0, while other text, the empty
        // string included, gives 1. The one-byte block is what VU_config_true reads.
        return cf_block<unsigned char>((text[0] == 'n' || text[0] == 'N' || text[0] == '0') ? 0 : 1);
    case VU_CONFIG_INT:
    case VU_CONFIG_INT2: {
        const char *p = text;
        return cf_block<int32_t>(cf_read_integer(p));
    }
    case VU_CONFIG_FLOAT:
        // The locale is passed explicitly so that the process locale cannot change which decimal
        // separator is accepted.
        return cf_block<float>(strtof_l(text, nullptr, VU_c_locale()));
    case VU_CONFIG_DOUBLE:
        return cf_block<double>(strtod_l(text, nullptr, VU_c_locale()));
    case VU_CONFIG_POINT:
    case VU_CONFIG_RECT: {
        // Each cf_clamped call moves p past its number, so "10,20" fills a point with 10 and 20. A
        // '-' also separates: "10-20" gives 10 and -20.
        int n = type == VU_CONFIG_POINT ? 2 : 4;
        double *block = static_cast<double *>(VUmalloc(sizeof(double) * n));
        const char *p = text;
        for (int i = 0; i < n; i++)
            block[i] = cf_clamped(p);
        return block;
    }
    default:
        return nullptr;
    }
}

// Stores text converted for key k into values[k] unless that slot is set.
void cf_store(const VUconfigKey &spec, void *&slot, const char *text)
{
    // Testing before converting avoids allocating a block that would be dropped. Within a file,
    // this makes the first line for a key win over later ones.
    if (slot == nullptr)
        slot = cf_convert(spec.type, text);
}

bool cf_blank(unsigned char c) { return c == ' '; }
// Tabs count as unprintable, which is how they come to separate words like spaces do.
bool cf_unprintable(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool cf_non_ascii(unsigned char c) { return c >= 0x80; }

// Splits one configuration line into key and value. False for comments and
// lines that give no value.
bool cf_parse_line(std::string_view line, std::string &key, std::string &value)
{
    size_t i = 0, n = line.size();
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which the
    // range tests above rely on.
    auto at = [&](size_t j) { return static_cast<unsigned char>(line[j]); };
    while (i < n && (cf_blank(at(i)) || cf_unprintable(at(i))))
        i++;
    if (i < n && (line[i] == '#' || line[i] == '!'))
        return false;
    size_t k0 = i;
    while (i < n && line[i] != '=' && !cf_blank(at(i)) && !cf_unprintable(at(i)) && !cf_non_ascii(at(i)))
        i++;
    key.assign(line.substr(k0, i - k0));
    // Any run of '=', blanks and control characters separates key from value, so "QNLIST yes" and
    // "QNLIST = yes" read alike.
    while (i < n && (line[i] == '=' || cf_blank(at(i)) || cf_unprintable(at(i))))
        i++;
    // Quotes let a value hold blanks, '#' and '!'. A missing closing quote takes the rest of the
    // line, and "" counts as a given, empty value, unlike nothing after the '='.
    if (i < n && line[i] == '"') {
        size_t v0 = ++i;
        while (i < n && line[i] != '"')
            i++;
        value.assign(line.substr(v0, i - v0));
        return true;
    }
    size_t v0 = i;
    // An unquoted value ends at '#' or '!' even without a blank before it: "QNPATH=/a#b" gives
    // "/a".
    while (i < n && !cf_blank(at(i)) && !cf_unprintable(at(i)) && !cf_non_ascii(at(i)) && line[i] != '#' &&
           line[i] != '!')
        i++;
    value.assign(line.substr(v0, i - v0));
    return !value.empty();
}

void cf_read_file(FILE *file, int32_t count, const VUconfigKey *specs, void **values)
{
    char buffer[cf_line_size];
    std::string key, value;
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string_view line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (!cf_parse_line(line, key, value))
            continue;
        for (int32_t k = 0; k < count; k++) {
            // The name is tested first because unused slots have a null name, which must not be
            // compared with a string.
            if (specs[k].name && key == specs[k].name) {
                cf_store(specs[k], values[k], value.c_str());
                break;
            }
        }
    }
}

// dir followed by '/' unless it already ends in one, then rest.
std::string cf_join(const char *dir, const char *rest)
{
    std::string s(dir);
    // An empty dir also gets the slash, so the result is then an absolute path.
    if (s.empty() || s.back() != '/')
        s += '/';
    s += rest;
    return s;
}

// Opens the first candidate that opens for reading. Sets *off when the
// search was switched off by "0".
FILE *cf_open_first(const char *path, bool *off)
{
    *off = false;
    auto attempt = [](const std::string &candidate) -> FILE * {
        if (candidate.size() >= cf_path_size)
            return nullptr;
        return std::fopen(candidate.c_str(), "r");
    };
    FILE *f = nullptr;
    if (path) {
        // "0" ends the search before QNCONFIG or any default place is looked at. A path that
        // merely fails to open falls through to the next candidate.
        if (std::strcmp(path, "0") == 0) {
            *off = true;
            return nullptr;
        }
        if ((f = attempt(path)))
            return f;
    }
    if (const char *named = VUgetenv("QNCONFIG")) {
        if (std::strcmp(named, "0") == 0) {
            *off = true;
            return nullptr;
        }
        if ((f = attempt(named)))
            return f;
    }
    if ((f = attempt("qnconfig.dat")))
        return f;
    const char *home = VUgetenv("HOMEPATH");
    if (!home)
        home = VUgetenv("HOME");
    if ((f = attempt(home ? cf_join(home, "qnconfig.dat") : std::string("qnconfig.dat"))))
        return f;
    char *install = nullptr;
    // VUgetRegHome returns a strdup copy, hence std::free and not VUfree; it is released before f
    // is tested so that both outcomes free it.
    if (VUgetRegHome(&install) == 0 && install) {
        f = attempt(cf_join(install, "etc/QNconfig.dat"));
        std::free(install);
    } else {
        f = attempt("etc/QNconfig.dat");
    }
    if (f)
        return f;
    // VUgetRegHome prefers QNHOME too, so etc/QNconfig.dat below it has been tried by now; these
    // are two further file names in the same directory.
    if (const char *qnhome = VUgetenv("QNHOME")) {
        if ((f = attempt(cf_join(qnhome, "etc/.QNconfig"))))
            return f;
        if ((f = attempt(cf_join(qnhome, "etc/qnconfig.dat"))))
            return f;
    }
    return nullptr;
}

} // namespace

void VUconfigDataInit(void)
{
    if (cf_initialised)
        return;
    cf_initialised = true;
    // Slots that no table row names keep a null name, and VUconfigGet passes over them.
    for (int i = 0; i < VU_CONFIG_SLOTS; i++) {
        VUconfigSpec[i] = VUconfigKey{nullptr, 0};
        VUconfigOut[i] = nullptr;
    }
    for (const cf_key_row *row = cf_keys; row->name; row++)
        VUconfigSpec[row->index] = VUconfigKey{row->name, row->type};
}

// Must run on an array before VUconfigGet, since leftover pointers would count as values already
// set. It frees nothing, so a filled array goes through VUconfigTerm first.
int32_t VUconfigInit(int32_t count, void **values)
{
    VUconfigDataInit();
    if (!values)
        return 0;
    for (int32_t k = 0; k < count; k++)
        values[k] = nullptr;
    return 1;
}

// Returns 1 when a file was read or the search was switched off by "0", and 0 for null arguments
// or when no file opened. In that last case the values from the environment are still stored.
int32_t VUconfigGet(const char *path, int32_t count, const VUconfigKey *specs, void **values)
{
    if (!specs || !values)
        return 0;
    // The environment comes before the file because cf_store keeps whatever is stored first.
    for (int32_t k = 0; k < count; k++) {
        if (!specs[k].name)
            continue;
        if (const char *text = VUgetenv(specs[k].name))
            cf_store(specs[k], values[k], text);
    }
    bool off = false;
    FILE *file = cf_open_first(path, &off);
    if (off)
        return 1;
    if (!file)
        return 0;
    cf_read_file(file, count, specs, values);
    std::fclose(file);
    return 1;
}

// Resetting each slot to null makes a second call harmless and lets VUconfigGet fill the array
// again.
int32_t VUconfigTerm(int32_t count, void **values)
{
    if (!values)
        return 0;
    for (int32_t k = 0; k < count; k++) {
        if (values[k]) {
            VUfree(values[k]);
            values[k] = nullptr;
        }
    }
    return 1;
}

// Returns 0 with a copy in *home that the caller releases with free, 1 for a null argument, and 2
// with *home null when no directory is found. QNHOME takes precedence over install_dir.
int32_t VUgetRegHome(char **home)
{
    if (!home)
        return 1;
    *home = nullptr;
    if (const char *qnhome = VUgetenv("QNHOME")) {
        *home = strdup(qnhome);
        return 0;
    }
    std::string dir;
    if (!qnplat::install_dir(dir))
        return 2;  // the "file not found" status of a missing value
    *home = strdup(dir.c_str());
    return 0;
}

// Meant for keys with a one-byte boolean block, since only the first byte is looked at. An unset
// key or one out of range reads as false.
bool VU_config_true(int32_t key)
{
    if (key < 0 || key >= VU_CONFIG_SLOTS || !VUconfigOut[key])
        return false;
    return *static_cast<const unsigned char *>(VUconfigOut[key]) != 0;
}
