/* The standard screen and the colour conversions: a hidden metafile screen
 * whose output goes to the null device and whose colour table is the one
 * qnkit would use, made current around every colour-to-text conversion so
 * that colours resolve without a window; the colour-format setting; text
 * to colour; and a Tk font as a font of the platform layer. Attribute
 * readers and writers of colours call these. */
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include <tk.h>

#include "brixa_internal.h"
#include "platform/pl_font.h"
#include "qn_color.h"
#include "qn_environ.h"
#include "qn_tscreen.h"

namespace {

VOhandle bx_screen = 0;
int bx_color_format = 0;

/* The built-in colour table, eight rows of sixteen red, green, blue. */
constexpr unsigned char bx_builtin_clut[128][3] = {
    {0, 0, 0}, {0, 210, 255}, {0, 0, 255}, {167, 0, 255}, {255, 0, 255}, {255, 0, 202}, {255, 0, 156},
    {255, 0, 0}, {255, 117, 0}, {255, 167, 0}, {255, 227, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 182},
    {0, 255, 209}, {255, 255, 255},
    {47, 47, 47}, {0, 191, 227}, {0, 0, 227}, {152, 0, 227}, {227, 0, 227}, {227, 0, 183}, {227, 0, 143},
    {227, 0, 0}, {227, 110, 0}, {227, 152, 0}, {227, 204, 0}, {227, 227, 0}, {0, 227, 0}, {0, 227, 165},
    {0, 227, 190}, {240, 240, 240},
    {63, 63, 63}, {0, 171, 199}, {0, 0, 199}, {137, 0, 199}, {199, 0, 199}, {199, 0, 163}, {199, 0, 129},
    {199, 0, 0}, {199, 102, 0}, {199, 137, 0}, {199, 180, 0}, {199, 199, 0}, {0, 199, 0}, {0, 199, 149},
    {0, 199, 170}, {225, 225, 225},
    {79, 79, 79}, {0, 150, 171}, {0, 0, 171}, {122, 0, 171}, {171, 0, 171}, {171, 0, 143}, {171, 0, 116},
    {171, 0, 0}, {171, 94, 0}, {171, 122, 0}, {171, 156, 0}, {171, 171, 0}, {0, 171, 0}, {0, 171, 131},
    {0, 171, 150}, {210, 210, 210},
    {95, 95, 95}, {0, 130, 143}, {0, 0, 143}, {108, 0, 143}, {143, 0, 143}, {143, 0, 123}, {143, 0, 103},
    {143, 0, 0}, {143, 87, 0}, {143, 108, 0}, {143, 132, 0}, {143, 143, 0}, {0, 143, 0}, {0, 143, 115},
    {0, 143, 130}, {195, 195, 195},
    {111, 111, 111}, {0, 110, 115}, {0, 0, 115}, {93, 0, 115}, {115, 0, 115}, {115, 0, 103}, {115, 0, 90},
    {115, 0, 0}, {115, 79, 0}, {115, 93, 0}, {115, 108, 0}, {115, 115, 0}, {0, 115, 0}, {0, 115, 97},
    {0, 115, 110}, {180, 180, 180},
    {127, 127, 127}, {0, 90, 87}, {0, 0, 87}, {78, 0, 87}, {87, 0, 87}, {87, 0, 83}, {87, 0, 77},
    {87, 0, 0}, {87, 71, 0}, {87, 78, 0}, {87, 84, 0}, {87, 87, 0}, {0, 87, 0}, {0, 87, 80},
    {0, 87, 90}, {165, 165, 165},
    {143, 143, 143}, {0, 70, 59}, {0, 0, 59}, {63, 0, 59}, {59, 0, 59}, {59, 0, 63}, {59, 0, 63},
    {59, 0, 0}, {59, 63, 0}, {59, 63, 0}, {59, 59, 0}, {59, 59, 0}, {0, 59, 0}, {0, 59, 63},
    {0, 59, 70}, {150, 150, 150},
};

/* Writes the device description (640 x 480 x 8, the colour lines, two
 * character sizes) to out. */
void bx_write_description(FILE *out, const char *clutName)
{
    const char *name = clutName;
    if (!name)
        name = getenv("BCOLORTABLE");
    if (!name)
        name = getenv("QNCOLORTABLE");
    if (!name)
        name = "default.clut";
    fprintf(out, "%d %d %d\n", 640, 480, 8);
    std::vector<char> found(strlen(name) + 2048 > PATH_MAX ? strlen(name) + 2048 : PATH_MAX, '\0');
    FILE *clut = VIattempt_open(name, found.data());
    if (!clut) {
        fprintf(stderr, "Warning: unable to open clut file %s\n", name);
        fflush(stderr);
        fprintf(out, "%d\n", 128);
        for (const auto &c : bx_builtin_clut)
            fprintf(out, "%d %d %d\n", c[0], c[1], c[2]);
    } else {
        /* Pieces as fgets hands them out: a line longer than the buffer
         * counts as more than one. */
        char piece[126];
        int count = 0;
        while (fgets(piece, sizeof piece, clut))
            count++;
        rewind(clut);
        fprintf(out, "%d\n", count);
        while (fgets(piece, sizeof piece, clut))
            fputs(piece, out);
        fclose(clut);
    }
    fputs("2\n 6 10\n12 20\n", out);
}

/* What "font actual" tells of a Tk font. */
struct BxTkFontAttrs {
    std::string family;
    int size = 0;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int overstrike = 0;
};

/* Reads the Tk font's attributes with "font actual" in the interpreter,
 * keeping the interpreter's result and error state as they were. Tk is
 * reached through the stub table that the interpreter's Tk hands out, so
 * that this file needs no Tk of its own (the parser fuzz program builds it
 * over Tcl alone). */
bool bx_font_actual(Tcl_Interp *interp, Tk_Font font, BxTkFontAttrs *out)
{
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    void *table = nullptr;
    const char *name = nullptr;
    if (Tcl_PkgPresentEx(interp, "Tk", "8.4", 0, &table) && table)
        name = static_cast<const TkStubs *>(table)->tk_NameOfFont(font);
    if (!name) {
        Tcl_RestoreInterpState(interp, saved);
        return false;
    }
    Tcl_Obj *cmd[3] = {Tcl_NewStringObj("font", -1), Tcl_NewStringObj("actual", -1), Tcl_NewStringObj(name, -1)};
    for (Tcl_Obj *o : cmd)
        Tcl_IncrRefCount(o);
    bool ok = Tcl_EvalObjv(interp, 3, cmd, TCL_EVAL_GLOBAL) == TCL_OK;
    for (Tcl_Obj *o : cmd)
        Tcl_DecrRefCount(o);
    Tcl_Obj *answer = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(answer);
    Tcl_Obj **items = nullptr;
    int count = 0;
    if (ok)
        ok = Tcl_ListObjGetElements(nullptr, answer, &count, &items) == TCL_OK;
    for (int i = 0; ok && i + 1 < count; i += 2) {
        std::string key = Tcl_GetString(items[i]);
        Tcl_Obj *value = items[i + 1];
        int flag = 0;
        double size = 0;
        if (key == "-family") {
            out->family = bx_from_utf(Tcl_GetString(value));
        } else if (key == "-size") {
            /* The size as Tk gives it: points, or pixels when negative. */
            if (Tcl_GetDoubleFromObj(nullptr, value, &size) == TCL_OK && fabs(size) < 1e6)
                out->size = (int)lround(size);
        } else if (key == "-weight") {
            out->bold = strcmp(Tcl_GetString(value), "bold") == 0;
        } else if (key == "-slant") {
            out->italic = strcmp(Tcl_GetString(value), "italic") == 0;
        } else if (key == "-underline") {
            if (Tcl_GetBooleanFromObj(nullptr, value, &flag) == TCL_OK)
                out->underline = flag;
        } else if (key == "-overstrike") {
            if (Tcl_GetBooleanFromObj(nullptr, value, &flag) == TCL_OK)
                out->overstrike = flag;
        }
    }
    Tcl_DecrRefCount(answer);
    Tcl_RestoreInterpState(interp, saved);
    return ok;
}

/* Makes the standard screen current; the screen that was current. */
VOhandle bx_select_screen() { return TscSetCurrentScreen(LoadSc()); }

/* Colour texts are read often: their numbers are written by hand rather
 * than through the formatted-output machinery. bx_put_byte writes 0..255
 * and answers the end (no terminator); bx_put_long writes a whole
 * terminated decimal into a conversion buffer. */
char *bx_put_byte(char *out, unsigned value)
{
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

void bx_put_long(char *out, long value)
{
    char digits[24];
    int n = 0;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *out++ = '-';
    while (n)
        *out++ = digits[--n];
    *out = '\0';
}

} // namespace

/* The description file is made with mkstemp (never a guessed name that
 * another process could take first) and removed once the screen is open. */
VOhandle LoadSc(void)
{
    if (bx_screen)
        return bx_screen;
    const char *tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/brixa-sc-XXXXXX";
    std::vector<char> path(templ.begin(), templ.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd >= 0) {
        FILE *out = fdopen(fd, "w");
        if (out) {
            bx_write_description(out, nullptr);
            fclose(out);
        } else {
            close(fd);
        }
        std::string escaped;
        for (const char *p = path.data(); *p; p++) {
            if (*p == ':')
                escaped += '\\';
            escaped += *p;
        }
        std::string device = "metafile:ascii:" + escaped + ":o/dev/null";
        bx_screen = TscOpenSet(device.c_str(), nullptr, 0);
        unlink(path.data());
    }
    if (!bx_screen)
        fputs("LoadSc failed.\n", stderr);
    return bx_screen;
}

extern "C" {

void BSetColorFmt(int format) { bx_color_format = format & 1; }

int BGetColorFmt(void) { return bx_color_format; }

char *BColor2Str(VOhandle colour)
{
    char *b = BAllocConvertBuffer();
    if (!bx_color_format && VOcoSubtype(colour) == 'c') {
        /* A direct colour carries its red, green and blue itself: no
         * screen's colour table is needed to write them. */
        uint32_t word = 0;
        VOcoCsGet(colour, &word);
        char *end = bx_put_byte(b, (word >> 16) & 255);
        *end++ = ' ';
        end = bx_put_byte(end, (word >> 8) & 255);
        *end++ = ' ';
        *bx_put_byte(end, word & 255) = '\0';
        return b;
    }
    VOhandle previous = bx_select_screen();
    if (bx_color_format) {
        VOhandle ndx = VOcoNdxGet(colour);
        bx_put_long(b, (long)VOcoIndex(ndx));
        if (VOcoValid(ndx))
            VOcoDereference(ndx);
    } else {
        VOhandle rgb = VOcoRgbGet(colour);
        uint32_t word = 0;
        VOcoCsGet(rgb, &word);
        char *end = bx_put_byte(b, (word >> 16) & 255);
        *end++ = ' ';
        end = bx_put_byte(end, (word >> 8) & 255);
        *end++ = ' ';
        *bx_put_byte(end, word & 255) = '\0';
        if (VOcoValid(rgb))
            VOcoDereference(rgb);
    }
    /* When the standard screen was already current there is nothing to
     * put back. */
    if (previous && previous != bx_screen)
        TscSetCurrentScreen(previous);
    return b;
}

Tcl_Obj *BColor2Obj(VOhandle colour)
{
    Tcl_Obj *result;
    VOhandle previous = bx_select_screen();
    if (bx_color_format) {
        VOhandle ndx = VOcoNdxGet(colour);
        result = Tcl_NewLongObj(VOcoIndex(ndx));
        if (VOcoValid(ndx))
            VOcoDereference(ndx);
    } else {
        VOhandle rgb = VOcoRgbGet(colour);
        uint32_t word = 0;
        VOcoCsGet(rgb, &word);
        Tcl_Obj *parts[3] = {Tcl_NewIntObj((int)((word >> 16) & 255)), Tcl_NewIntObj((int)((word >> 8) & 255)),
                             Tcl_NewIntObj((int)(word & 255))};
        result = Tcl_NewListObj(3, parts);
        if (VOcoValid(rgb))
            VOcoDereference(rgb);
    }
    if (previous)
        TscSetCurrentScreen(previous);
    return result;
}

VOhandle BStr2Color(const char *text)
{
    if (!text)
        return 0;
    /* A colour name (a text that starts with a letter) reads as no number
     * form can: it goes straight to the name lookup. */
    unsigned char lead = static_cast<unsigned char>(text[0]);
    if ((lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z'))
        return VOcoCreate('n', text);
    int r = 0, g = 0, b = 0;
    if (sscanf(text, "%d %d %d", &r, &g, &b) == 3)
        return VOcoCreate('c', r & 255, g & 255, b & 255);
    int index = 0;
    if (text[0] >= '0' && text[0] <= '9' && sscanf(text, "%d", &index) == 1 && index >= 0)
        return VOcoCreate('i', index);
    return VOcoCreate('n', text);
}

PLfont *BTkFont2Native(Tcl_Interp *interp, Tk_Font font)
{
    BxTkFontAttrs attrs;
    try {
        if (!interp || !font || !bx_font_actual(interp, font, &attrs))
            return nullptr;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    PLfontdesc d{};
    d.height = attrs.size;
    d.weight = attrs.bold ? 700 : 400;
    d.italic = attrs.italic;
    d.underline = attrs.underline;
    d.strikeout = attrs.overstrike;
    d.charset = 1;      /* the default character set */
    d.quality = 3;      /* no antialiasing */
    /* The face name keeps at most 31 characters of the family. */
    snprintf(d.face, sizeof d.face, "%.31s", attrs.family.c_str());
    PLfont *made = PLfont_create(&d);
    if (!made) {
        snprintf(d.face, sizeof d.face, "%s", "Courier");
        made = PLfont_create(&d);
    }
    return made;
}

}
