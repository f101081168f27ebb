/* The standard screen and the colour conversions: text to colour, the
 * colour format, colour to text against the standard screen; and a Tk font
 * as a font of the platform layer. */
#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "brixa_test.h"
#include "platform/pl_font.h"
#include "qn_color.h"
#include "qn_tscreen.h"

#include <tk.h>

namespace {

/* What this program's font maker was asked for, and how many of the
 * requests it refuses (from the first on) while it records. */
struct FontSeam {
    bool recording = false;
    int refuse = 0;
    std::vector<PLfontdesc> asked;
};
FontSeam font_seam;

} // namespace

/* This program's own PLfont_create comes before the library's in symbol
 * lookup, so the extension's calls pass through it: it records each request
 * and can refuse some, to show the extension's second try and its 0. Every
 * other request goes on to the library's font maker. */
PLfont *PLfont_create(const PLfontdesc *d)
{
    using Maker = PLfont *(*)(const PLfontdesc *);
    static Maker real = reinterpret_cast<Maker>(dlsym(RTLD_NEXT, "_Z13PLfont_createPK10PLfontdesc"));
    if (font_seam.recording && d) {
        font_seam.asked.push_back(*d);
        if ((int)font_seam.asked.size() <= font_seam.refuse)
            return nullptr;
    }
    return real ? real(d) : nullptr;
}

namespace {

struct ColorCase {
    const char *text;
    const char *rgb;   /* BColor2Str in RGB form, or null for no colour */
    const char *index; /* in index form */
};

TEST(BrixaStdScreen, TextToColourAndBack)
{
    BRIXA_NEED_INTERP();
    const ColorCase cases[] = {
        {"255 0 0", "255 0 0", nullptr},
        {"300 0 0", "44 0 0", nullptr}, /* low 8 bits of each value */
        {"5", nullptr, "5"},
        {"12 7", nullptr, "12"}, /* two numbers: the index of the first */
        {"0", "0 0 0", "0"},
        {"-5", nullptr, nullptr}, /* no digit first: a name, and no such name */
        {"red", "255 0 0", nullptr},
        {"nosuchcolour", nullptr, nullptr},
    };
    for (const ColorCase &c : cases) {
        VOhandle colour = BStr2Color(c.text);
        if (!c.rgb && !c.index) {
            EXPECT_EQ(colour, 0u) << c.text;
            continue;
        }
        ASSERT_NE(colour, 0u) << c.text;
        if (c.rgb) {
            BSetColorFmt(0);
            EXPECT_STREQ(BColor2Str(colour), c.rgb) << c.text;
        }
        if (c.index) {
            BSetColorFmt(1);
            EXPECT_STREQ(BColor2Str(colour), c.index) << c.text;
        }
    }
    BSetColorFmt(0);
}

TEST(BrixaStdScreen, ColourFormatKeepsTheLowBit)
{
    BSetColorFmt(3);
    EXPECT_EQ(BGetColorFmt(), 1);
    BSetColorFmt(2);
    EXPECT_EQ(BGetColorFmt(), 0);
}

TEST(BrixaStdScreen, ObjectsAndTheCurrentScreen)
{
    BRIXA_NEED_INTERP();
    VOhandle other = TscOpenSet("metafile:ascii::o/dev/null", nullptr, 0);
    VOhandle before = TscSetCurrentScreen(0);
    BSetColorFmt(0);
    Tcl_Obj *o = BColor2Obj(BStr2Color("1 2 3"));
    Tcl_IncrRefCount(o);
    EXPECT_STREQ(Tcl_GetString(o), "1 2 3");
    Tcl_DecrRefCount(o);
    BSetColorFmt(1);
    o = BColor2Obj(BStr2Color("7"));
    Tcl_IncrRefCount(o);
    EXPECT_STREQ(Tcl_GetString(o), "7");
    Tcl_DecrRefCount(o);
    BSetColorFmt(0);
    /* the screen that was current is current again */
    EXPECT_EQ(TscSetCurrentScreen(0), before);
    if (other)
        TscClose(other);
}

/* The device description is written to a file made with mkstemp under
 * TMPDIR and removed once the screen is open. */
TEST(BrixaStdScreen, DescriptionFileIsRemoved)
{
    BRIXA_NEED_INTERP();
    ASSERT_FALSE(brixa_test::temp_dir().empty());
    BSetColorFmt(1);
    EXPECT_STREQ(BColor2Str(BStr2Color("255 255 255")), "15"); /* the built-in table's white */
    BSetColorFmt(0);
    DIR *d = opendir(brixa_test::temp_dir().c_str());
    ASSERT_TRUE(d);
    int entries = 0;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            entries++;
    closedir(d);
    EXPECT_EQ(entries, 0);
}

/* Tk reached through the stub table that "package require Tk" hands back,
 * so that the program links no Tk of its own. */
const TkStubs *tk_stubs()
{
    void *table = nullptr;
    if (!Tcl_PkgRequireEx(brixa_test::interp(), "Tk", "8.4", 0, &table))
        return nullptr;
    return static_cast<const TkStubs *>(table);
}

/* The font of a Tk font description, with what the extension asked the
 * font maker for. */
struct FontCall {
    PLfont *made = nullptr;
    std::vector<PLfontdesc> asked;
};

FontCall font_of(Tk_Font font, int refuse)
{
    font_seam = FontSeam{};
    font_seam.recording = true;
    font_seam.refuse = refuse;
    FontCall call;
    call.made = BTkFont2Native(brixa_test::interp(), font);
    call.asked = font_seam.asked;
    font_seam = FontSeam{};
    return call;
}

struct TkFontCase {
    const char *spec; /* a Tk font description */
    int weight;
    int italic;
    int underline;
    int strikeout;
};

TEST(BrixaTkFont, AttributesOfTheTkFont)
{
    BRIXA_NEED_INTERP();
    const TkStubs *tk = tk_stubs();
    ASSERT_TRUE(tk);
    const TkFontCase cases[] = {
        {"-family Helvetica -size 13 -weight bold -slant italic -underline 1 -overstrike 1", 700, 1, 1, 1},
        {"-family Courier -size 9", 400, 0, 0, 0},
        {"-family Times -size -20 -weight bold", 700, 0, 0, 0},
        {"-family Helvetica -size 11 -underline 1", 400, 0, 1, 0},
        {"-family Helvetica -size 11 -overstrike 1 -slant italic", 400, 1, 0, 1},
    };
    for (const TkFontCase &c : cases) {
        Tk_Font font = tk->tk_GetFont(brixa_test::interp(), tk->tk_MainWindow(brixa_test::interp()), c.spec);
        ASSERT_TRUE(font) << c.spec;
        /* Tk's own answer for the family and the size the font really has */
        std::string family = brixa_test::eval(std::string("font actual {") + c.spec + "} -family");
        int size = atoi(brixa_test::eval(std::string("font actual {") + c.spec + "} -size").c_str());
        FontCall call = font_of(font, 0);
        EXPECT_TRUE(call.made) << c.spec;
        ASSERT_EQ(call.asked.size(), 1u) << c.spec;
        const PLfontdesc &d = call.asked[0];
        EXPECT_EQ(d.height, size) << c.spec;
        EXPECT_EQ(d.width, 0) << c.spec;
        EXPECT_EQ(d.escapement, 0) << c.spec;
        EXPECT_EQ(d.orientation, 0) << c.spec;
        EXPECT_EQ(d.weight, c.weight) << c.spec;
        EXPECT_EQ(d.italic, c.italic) << c.spec;
        EXPECT_EQ(d.underline, c.underline) << c.spec;
        EXPECT_EQ(d.strikeout, c.strikeout) << c.spec;
        EXPECT_EQ(d.charset, 1) << c.spec;
        EXPECT_EQ(d.quality, 3) << c.spec;
        EXPECT_EQ(d.pitch_family, 0) << c.spec;
        EXPECT_EQ(std::string(d.face), family.substr(0, 31)) << c.spec;
        PLfont_delete(call.made);
        tk->tk_FreeFont(font);
    }
}

/* When the family gives no font, "Courier" is tried once with the same
 * attributes; when that gives none either, the result is 0. */
TEST(BrixaTkFont, CourierAndThenNothing)
{
    BRIXA_NEED_INTERP();
    const TkStubs *tk = tk_stubs();
    ASSERT_TRUE(tk);
    const char *spec = "-family Helvetica -size 12 -weight bold -slant italic";
    Tk_Font font = tk->tk_GetFont(brixa_test::interp(), tk->tk_MainWindow(brixa_test::interp()), spec);
    ASSERT_TRUE(font);
    std::string family = brixa_test::eval(std::string("font actual {") + spec + "} -family");

    FontCall second = font_of(font, 1);
    EXPECT_TRUE(second.made);
    ASSERT_EQ(second.asked.size(), 2u);
    EXPECT_EQ(std::string(second.asked[0].face), family.substr(0, 31));
    EXPECT_STREQ(second.asked[1].face, "Courier");
    PLfontdesc first = second.asked[0];
    PLfontdesc retry = second.asked[1];
    memset(first.face, 0, sizeof first.face);
    memset(retry.face, 0, sizeof retry.face);
    EXPECT_EQ(memcmp(&first, &retry, sizeof first), 0) << "only the face changes";
    PLfont_delete(second.made);

    FontCall none = font_of(font, 2);
    EXPECT_EQ(none.made, nullptr);
    EXPECT_EQ(none.asked.size(), 2u);
    tk->tk_FreeFont(font);
}

/* The interpreter's result is left as it was; without an interpreter, a
 * font or Tk in the interpreter nothing is asked for and the result is 0. */
TEST(BrixaTkFont, ResultKeptAndMissingArguments)
{
    BRIXA_NEED_INTERP();
    const TkStubs *tk = tk_stubs();
    ASSERT_TRUE(tk);
    Tk_Font font = tk->tk_GetFont(brixa_test::interp(), tk->tk_MainWindow(brixa_test::interp()), "Courier 10");
    ASSERT_TRUE(font);
    Tcl_SetResult(brixa_test::interp(), const_cast<char *>("kept"), TCL_STATIC);
    FontCall call = font_of(font, 0);
    EXPECT_TRUE(call.made);
    EXPECT_EQ(brixa_test::result(), "kept");
    PLfont_delete(call.made);

    font_seam = FontSeam{};
    font_seam.recording = true;
    EXPECT_EQ(BTkFont2Native(nullptr, font), nullptr);
    EXPECT_EQ(BTkFont2Native(brixa_test::interp(), nullptr), nullptr);
    /* an interpreter without Tk cannot say what the font is */
    Tcl_Interp *bare = Tcl_CreateInterp();
    EXPECT_EQ(BTkFont2Native(bare, font), nullptr);
    Tcl_DeleteInterp(bare);
    EXPECT_TRUE(font_seam.asked.empty());
    font_seam = FontSeam{};
    tk->tk_FreeFont(font);
}

} // namespace
