// Stroke fonts: the font table, both forms of the vector font file (reading,
// writing, round trips, malformed and oversized input), drawing on the
// recording device and the metafile, the metric rule and its caches, and
// the shipped fonts made from the Hershey glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "graphics/metafile_fixture.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_grvfont.h"

namespace {

// One call to the error handler, copied into strings so that a test can inspect it after the
// library's own message buffers are gone or reused.
struct Report {
    int code;
    std::string message, routine;
};

// The handler is a plain function with no user argument, so what it collects has to live in static
// storage. The list therefore outlasts a single test, and FontState empties it before each one.
std::vector<Report> &reports() {
    static std::vector<Report> r;
    return r;
}

// Null message or routine pointers are stored as empty strings, because building a std::string
// from a null pointer is undefined.
int32_t capture(int, int code, const char *message, const char *routine) {
    reports().push_back({code, message ? message : "", routine ? routine : ""});
    return 0;
}

const float identity[4] = {1, 0, 0, 1};

// Resets the font module and captures reports; gives a temporary folder
// for font files.
class FontState {
public:
    // The font table, matrix and spacing belong to the library and not to this object, so they are
    // put back to a known state first. The capturing handler goes in last, after the report list
    // has been emptied.
    FontState() {
        GRvtcleanup();
        GRvtmatrix(identity);
        GRvspace(0, 0);
        reports().clear();
        previous_ = VEformfunset(capture);
    }
    // Leaves the module as the constructor set it up and hands error reporting back to the handler
    // that was installed before, so later tests in the same process see no trace of this one.
    ~FontState() {
        GRvtcleanup();
        GRvtmatrix(identity);
        GRvspace(0, 0);
        VEformfunset(previous_);
    }
    // Writes a font file and registers it; the font's index.
    int32_t add(const std::string &name, const std::string &bytes) {
        // The full path becomes the font's name. A second add with the same file name therefore
        // finds the existing slot, which is why tests that load several files give each its own
        // name.
        std::string path = dir_.file(name);
        mftest::write_file(path, bytes);
        return GRvfontname(path.c_str());
    }
    // add, then loads it (expecting success).
    int32_t load(const std::string &name, const std::string &bytes) {
        // After this the font is also the current one, which the measuring and drawing tests rely
        // on when they go straight on to GRgetvwidth or GRvtext.
        int32_t index = add(name, bytes);
        EXPECT_EQ(GRvfont(index), 1) << name;
        return index;
    }
    // The form is the letter 'A' for text or 'B' for binary. The result is the file's raw content
    // and may hold zero bytes.
    std::string save(int32_t index, int form, const std::string &name) {
        std::string path = dir_.file(name);
        EXPECT_EQ(GRsavevfont(index, path.c_str(), form), 1);
        return mftest::read_file(path);
    }
    // The command string of a glyph of the current font, as many bytes as
    // its commands take.
    std::string glyph(int32_t code) {
        std::vector<char> buffer(GR_VFONT_GLYPH_MAX, 0);
        GRgetvfontchar(code, buffer.data());
        size_t i = 0;
        auto u = [&](size_t k) { return static_cast<unsigned char>(buffer[k]); };
        // The end has to be found by stepping from command to command, since an operand may have
        // the value 59, the code of ';'. A plain search would cut such a glyph short.
        while (i < buffer.size() && buffer[i] != ';') {
            switch (buffer[i]) {
            case 'w': case 'm': i += 2; break;
            case 'v': i += 5; break;
            case 'l': i += 6; break;
            // The count byte is followed by two bytes for each point, so "V 3" takes 2 + 6 = 8
            // bytes. A count of 128 or more is no valid count and is stepped over as if it were 0.
            case 'V': case 'p': case 'P': case 'B': i += 2 + 2 * (u(i + 1) < 128 ? u(i + 1) : 0); break;
            default: i += 1; break;
            }
        }
        // Includes the closing ';', so an absent glyph comes back as ";" and not as an empty
        // string. If no ';' is reached, the whole buffer is returned.
        return std::string(buffer.data(), i < buffer.size() ? i + 1 : buffer.size());
    }
    mftest::TempDir dir_;

private:
    // Set by the constructor and put back by the destructor.
    VEformatFunction previous_;
};

// The bytes of a glyph as its command string (for the well-formed glyphs
// of these tests, whose ';' comes last).
std::string bytes(std::initializer_list<int> values) {
    // Built byte by byte because the data contains zeros, at which a C string would end. Values
    // are narrowed to a char, so -1 becomes the byte 0xFF.
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// A small text-form font: 'A' a polyline with width 20, 'B' a thin segment
// without a width command, 'C' a width only, 'Z' the highest glyph.
const char *const small_font =
    "AX\n{\n    n 127\n    h 42\n    b 0\n    x 0\n    c 0\n    w 32\n"
    "    # 65 w 20 V 3 0 0 10 0 10 10 ;\n"
    "    # 66 v 0 0 0 5 ;\n"
    "    # 67 w 8 ;\n"
    "    # 90 w 30 v 1 1 2 2 ;\n"
    "}\n";

// GoogleTest creates a new fixture object for each test, so the FontState constructor and
// destructor run around every test body.
class VFont : public ::testing::Test, public FontState {};

// ---- The table ----

TEST_F(VFont, RegisteringFindsReusesAndFillsSlots) {
    // Registering gives out an index without needing the file: none of these names exists, and
    // they still get slots 0, 1 and 2.
    EXPECT_EQ(GRvfontname("a.vf"), 0);
    EXPECT_EQ(GRvfontname("b.vf"), 1);
    EXPECT_EQ(GRvfontname("c.vf"), 2);
    EXPECT_EQ(GRvfontname("a.vf"), 0);
    EXPECT_STREQ(GRgetvfontname(1), "b.vf");
    EXPECT_EQ(GRgetvfontname(3), nullptr);
    EXPECT_EQ(GRgetvfontname(-1), nullptr);
    EXPECT_EQ(GRvfontname(nullptr), -1);

    // Freeing a middle slot leaves the count: the next name takes the hole,
    // the one after it goes on at the count.
    EXPECT_EQ(GRfreevfont(1), 1);
    EXPECT_EQ(GRgetvfontname(1), nullptr);
    // Freeing a slot that is already empty reports 0 and changes nothing, as the next two
    // registrations confirm.
    EXPECT_EQ(GRfreevfont(1), 0);
    EXPECT_EQ(GRvfontname("d.vf"), 1);
    EXPECT_EQ(GRvfontname("e.vf"), 3);
    // Freeing the last slot lowers the count by one.
    EXPECT_EQ(GRfreevfont(3), 1);
    EXPECT_EQ(GRvfontname("f.vf"), 3);
}

TEST_F(VFont, TableHolds128Fonts) {
    for (int i = 0; i < GR_VFONT_SLOTS; i++)
        ASSERT_EQ(GRvfontname(("f" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(GRvfontname("one.more"), -1);
    // A full table refuses new names but still finds those it holds, so the lookup has to come
    // before the check for room.
    EXPECT_EQ(GRvfontname("f5"), 5);
    GRvtcleanup();
    EXPECT_EQ(GRgetvfontname(0), nullptr);
    // Cleanup resets the count as well as the names, so numbering starts again at 0.
    EXPECT_EQ(GRvfontname("again"), 0);
}

TEST_F(VFont, InvalidIndexesAndMissingFilesFailSilently) {
    EXPECT_EQ(GRvfont(-1), 0);
    // Index 0 is within the table's range but nothing is registered there yet, while -1 and 200
    // lie outside the table.
    EXPECT_EQ(GRvfont(0), 0);
    EXPECT_EQ(GRvfont(200), 0);
    EXPECT_EQ(GRsavevfont(0, "x", 'A'), 0);
    int32_t missing = GRvfontname((dir_.path() + "/no-such.vf").c_str());
    EXPECT_EQ(GRvfont(missing), 0);
    EXPECT_EQ(GRgetvfont(), missing);  // current all the same
    for (const Report &r : reports())  // only the opener's own notes
        EXPECT_NE(r.routine, "GRvfont");
}

TEST_F(VFont, FreeingTheCurrentFontLeavesNoneCurrent) {
    int32_t f = load("s.vf", small_font);
    EXPECT_EQ(GRgetvfont(), f);
    EXPECT_EQ(GRfreevfont(f), 1);
    EXPECT_EQ(GRgetvfont(), -1);
}

// ---- Reading and writing ----

TEST_F(VFont, TextFormStoresEachValueAsOneByte) {
    load("s.vf", "AX{ n 127 # 86 V 3 0 0 10 0 10 10 ; # 87 v -1 200 0 0 m 7 ; }");
    EXPECT_EQ(glyph(86), bytes({'V', 3, 0, 0, 10, 0, 10, 10, ';'}));
    // 200 does not fit a signed char. It is stored as the byte 0xC8, which reads back as 200 - 256
    // = -56.
    EXPECT_EQ(glyph(87), bytes({'v', -1, 200 - 256, 0, 0, 'm', 7, ';'}));
    EXPECT_EQ(glyph(0), ";");
    EXPECT_EQ(glyph(88), ";");   // missing
    EXPECT_EQ(glyph(128), ";");  // beyond the glyph count
}

TEST_F(VFont, TextFormRoundTripIsExact) {
    // The string small_font is laid out just as the writer lays out a file, with its indentation,
    // header order and one glyph to a line, so the whole text can be compared.
    int32_t f = load("s.vf", small_font);
    EXPECT_EQ(save(f, 'A', "out.vf"), small_font);
}

TEST_F(VFont, BinaryFormRoundTripsAndConvertsBothWays) {
    int32_t f = load("s.vf", small_font);
    std::string binary = save(f, 'B', "out.vfb");
    // The glyph count and each glyph code take two bytes, high byte first, and the other header
    // values one byte. The pieces are joined as std::string because the zero bytes would end a
    // literal.
    std::string expected = std::string("BX{n") + bytes({0, 127}) + "h" + bytes({42}) + "b" + bytes({0}) + "x" +
                           bytes({0}) + "c" + bytes({0}) + "w" + bytes({32}) + "#" + bytes({0, 65}) +
                           bytes({'w', 20, 'V', 3, 0, 0, 10, 0, 10, 10, ';'}) + "#" + bytes({0, 66}) +
                           bytes({'v', 0, 0, 0, 5, ';'}) + "#" + bytes({0, 67}) + bytes({'w', 8, ';'}) + "#" +
                           bytes({0, 90}) + bytes({'w', 30, 'v', 1, 1, 2, 2, ';'}) + "}";
    EXPECT_EQ(binary, expected);

    // Going back to text from the font read from the binary form shows that no value was lost on
    // the way, not merely that the binary bytes are stable.
    int32_t b = load("back.vfb", binary);
    EXPECT_EQ(save(b, 'B', "again.vfb"), binary);
    EXPECT_EQ(save(b, 'A', "again.vf"), small_font);
}

TEST_F(VFont, BinaryHeaderKeepsLowBytesAndTwoByteCount) {
    // The header values are chosen to go past one byte: 300 = 256 + 44 keeps 44, 257 keeps 1 and
    // 511 keeps 255. The count 299 = 0x012B survives because it has two bytes.
    int32_t f = load("s.vf", "AX{ n 299 h 300 b 257 x 2 c 3 w 511 # 65 w 1 ; }");
    std::string binary = save(f, 'B', "out.vfb");
    ASSERT_GE(binary.size(), 16u);
    EXPECT_EQ(binary.substr(0, 16), std::string("BX{n") + bytes({0x01, 0x2B}) + "h" + bytes({44}) + "b" +
                                        bytes({1}) + "x" + bytes({2}) + "c" + bytes({3}) + "w" + bytes({255}));
    // Read back, the values are those bytes.
    int32_t b = load("back.vfb", binary);
    // The text form shows 255 for w, so the header byte is read back as unsigned, unlike the
    // operands of a glyph.
    EXPECT_EQ(save(b, 'A', "back.vf"), "AX\n{\n    n 299\n    h 44\n    b 1\n    x 2\n    c 3\n    w 255\n"
                                       "    # 65 w 1 ;\n}\n");
}

TEST_F(VFont, GlyphCodesOutsideTheCountAreDropped) {
    // Glyph 300 lies above the count of 255. It must still be read to its end, or glyph 65 after
    // it would be lost. The header gives n alone, so the saved text also shows the defaults of the
    // other values.
    int32_t a = load("s.vf", "AX{ n 255 # 300 w 1 ; # 65 w 2 ; }");
    EXPECT_EQ(save(a, 'A', "a.vf"), "AX\n{\n    n 255\n    h 42\n    b 0\n    x 0\n    c 0\n    w 32\n"
                                    "    # 65 w 2 ;\n}\n");
    std::string binary = std::string("BX{n") + bytes({0, 255}) + "#" + bytes({0x01, 0x2C, 'w', 1, ';'}) + "#" +
                         bytes({0, 65, 'w', 2, ';'}) + "}";
    int32_t b = load("b.vfb", binary);
    std::string again = save(b, 'B', "b2.vfb");
    // The search is for '#' together with both code bytes, 0x012C = 300, because any one of these
    // values could turn up elsewhere in the file.
    EXPECT_EQ(again.find(bytes({'#', 0x01, 0x2C})), std::string::npos);
    EXPECT_NE(again.find(bytes({'#', 0, 65, 'w', 2, ';'})), std::string::npos);
}

TEST_F(VFont, SavingAnUnloadedFontFailsAndMakesItCurrent) {
    int32_t loaded = load("s.vf", small_font);
    int32_t other = GRvfontname("never-loaded.vf");
    EXPECT_EQ(GRsavevfont(other, (dir_.path() + "/x").c_str(), 'A'), 0);
    // The save selects its font before it finds that there is nothing to write, so a failed save
    // still changes which font is current.
    EXPECT_EQ(GRgetvfont(), other);
    // 'C' is neither of the two forms, so the save fails even though the font is loaded. The next
    // line fails on a folder that does not exist.
    EXPECT_EQ(GRsavevfont(loaded, (dir_.path() + "/y").c_str(), 'C'), 0);
    EXPECT_EQ(GRsavevfont(loaded, "/no/such/folder/z.vf", 'A'), 0);
}

// ---- Malformed files ----

TEST_F(VFont, MissingBraceIsAnInvalidFontFile) {
    // Uses add and not load, because load expects GRvfont to succeed.
    int32_t f = add("bad.vf", "AX no brace here");
    EXPECT_EQ(GRvfont(f), 0);
    // An ASSERT and not an EXPECT: it leaves the test when the count is wrong, so reports()[0] is
    // never read from an empty vector.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].code, 18);
    EXPECT_EQ(reports()[0].message, "\"" + std::string(GRgetvfontname(f)) + "\": Invalid font file.\"");
    EXPECT_EQ(reports()[0].routine, "GRvfont");
    EXPECT_EQ(GRsavevfont(f, (dir_.path() + "/x").c_str(), 'A'), 0);  // not loaded
}

TEST_F(VFont, UnknownFormLetterLeavesTheFontUnloaded) {
    int32_t f = add("bad.vf", "CX{ n 10 # 1 w 1 ; }");
    EXPECT_EQ(GRvfont(f), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].code, 19);
    EXPECT_EQ(reports()[0].message, "Bad format label in vector font file");
    EXPECT_EQ(GRsavevfont(f, (dir_.path() + "/x").c_str(), 'A'), 0);
    // Still current, with nothing to draw.
    GRvtext("abc");
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(VFont, EndOfFileInTheHeaderGivesAFontWithoutGlyphs) {
    struct Case {
        const char *bytes, *routine;
    } cases[] = {{"AX{ n 20 h 10", "SFontGetHeaderA"}, {"BX{n\x00\x14h", "VFontGetHeaderB"}};
    for (const Case &c : cases) {
        reports().clear();
        // The binary case holds a zero byte after 'n', where strlen would stop at 4, so its length
        // of 7 is given. Its count bytes 0x00 0x14 make 20, the same as in the text case, so both
        // share the checks below.
        std::string content(c.bytes, c.bytes[0] == 'B' ? 7 : std::strlen(c.bytes));
        // An end of file in the header is reported, yet the font counts as loaded with the header
        // values read so far, so load's expectation of success holds here.
        int32_t f = load(std::string("h") + c.bytes[0], content);
        ASSERT_EQ(reports().size(), 1u) << c.routine;
        EXPECT_EQ(reports()[0].message, "End of file");
        EXPECT_EQ(reports()[0].routine, c.routine);
        std::string saved = save(f, 'A', std::string("o") + c.bytes[0]);
        EXPECT_EQ(saved.substr(0, 14), "AX\n{\n    n 20\n");
        EXPECT_EQ(saved.find('#'), std::string::npos);
    }
}

TEST_F(VFont, EndOfFileInAGlyphKeepsItsWholeCommands) {
    // The second and fourth cases have a '}' where a command or ';' should be. Within a glyph the
    // brace does not close the font, so reading runs on to the end of the file.
    struct Case {
        std::string bytes;
    } cases[] = {{"AX{ n 127 # 65 w 5 V 3 1 1 2 2 3"},  // cut inside a command
                 {"AX{ n 127 # 65 w 5 }"},
                 {std::string("BX{n") + bytes({0, 127, '#', 0, 65, 'w', 5, 'V', 3, 1, 1, 2})},
                 {std::string("BX{n") + bytes({0, 127, '#', 0, 65, 'w', 5, '}'})}};
    int i = 0;
    for (const Case &c : cases) {
        reports().clear();
        // The counter gives each case a file name of its own. With a repeated name, registration
        // would return the slot of the font loaded before.
        load("e" + std::to_string(i++), c.bytes);
        ASSERT_EQ(reports().size(), 1u) << c.bytes;
        EXPECT_EQ(reports()[0].message, "End of file");
        EXPECT_EQ(reports()[0].routine, "VFontGetCharacter");
        // The command that was cut off is removed altogether and a ';' is put after the last whole
        // one, so drawing this glyph cannot run into half a polyline.
        EXPECT_EQ(glyph(65), bytes({'w', 5, ';'})) << c.bytes;
    }
}

TEST_F(VFont, GlyphCountsNoCodeCanReachAreRefused) {
    // The reports speak of the count, which is the highest code plus one, hence 2000000001 for n
    // 2000000000. Each refused n gives its own report and reading goes on after it.
    int32_t f = load("n.vf", "AX{ n 2000000000 n -7 # 65 w 1 ; }");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].message, "Bad glyph count 2000000001 in vector font file");
    EXPECT_EQ(reports()[0].routine, "SFontGetHeaderA");
    // The default count stays.
    EXPECT_EQ(save(f, 'A', "n2.vf").substr(0, 15), "AX\n{\n    n 255\n");
}

// A text-form glyph of the given commands.
std::string text_glyph(int code, const std::string &commands) {
    return "    # " + std::to_string(code) + " " + commands + ";\n";
}

// The coordinates stay within 0 to 99 for x and -99 to 0 for y, so each fits a signed byte. With
// 60 points or more, one x is 59, the code of ';', which also tests that operands are not taken
// for the end.
std::string polyline(int points) {
    std::string s = "V " + std::to_string(points) + " ";
    for (int i = 0; i < points; i++)
        s += std::to_string(i % 100) + " " + std::to_string(-i % 100) + " ";
    return s;
}

TEST_F(VFont, GlyphThatFillsTheBufferExactlyIsKept) {
    // 15 polylines of 127 points (256 bytes each), one 'v' (5) and a
    // polyline of 124 points (250): 4095 bytes and the ';'.
    std::string commands;
    // 15 x 256 = 3840, and 3840 + 5 + 250 = 4095, which leaves just the last byte of the buffer
    // for the ';'.
    for (int i = 0; i < 15; i++)
        commands += polyline(127);
    commands += "v 1 2 3 4 " + polyline(124);
    std::string file = "AX{ n 127 " + text_glyph(65, commands) + text_glyph(66, "w 3 ") + "}";
    int32_t f = load("full.vf", file);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(glyph(65).size(), 4096u);
    // Both forms write and read it back unchanged.
    std::string text = save(f, 'A', "full2.vf");
    std::string binary = save(f, 'B', "full2.vfb");
    int32_t b = load("full3.vfb", binary);
    // The binary file is read back and saved as text, so the full-size glyph passes through both
    // readers and both writers before the comparison.
    EXPECT_EQ(save(b, 'A', "full4.vf"), text);
}

TEST_F(VFont, GlyphLargerThanTheBufferIsRefused) {
    std::string commands;
    for (int i = 0; i < 15; i++)
        commands += polyline(127);
    commands += "v 1 2 3 4 " + polyline(124) + "m 1 ";  // 4097 bytes with ';'
    std::string text = "AX{ n 127 " + text_glyph(65, commands) + text_glyph(66, "w 3 ") + "}";

    // The same glyph in the binary form.
    std::string big;
    for (int i = 0; i < 15; i++) {
        big += bytes({'V', 127});
        // 127 points take 254 operand bytes. With the letter and the count that makes 256 bytes
        // for each polyline, as in the text form.
        big += std::string(254, '\x01');
    }
    // 246 + 2 = 248 bytes are the operands of 124 points. A reader that skipped the refused glyph
    // by looking for the first 59 would stop inside this polyline and lose its place before glyph
    // 66.
    big += bytes({'v', 1, 2, 3, 4, 'V', 124}) + std::string(246, '\x02') + bytes({59, 59});  // ';' as operands
    big += bytes({'m', 1});
    std::string binary = std::string("BX{n") + bytes({0, 127, '#', 0, 65}) + big + ";" + "#" +
                         bytes({0, 66, 'w', 3, ';'}) + "}";

    for (const std::string &file : {text, binary}) {
        reports().clear();
        int32_t f = load(file[0] == 'A' ? "big.vf" : "big.vfb", file);
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_EQ(reports()[0].code, 19);
        EXPECT_NE(reports()[0].message.find("Glyph 65 of \""), std::string::npos) << reports()[0].message;
        EXPECT_NE(reports()[0].message.find("longer than the 4096-byte glyph buffer"), std::string::npos);
        EXPECT_EQ(reports()[0].routine, "VFontGetCharacter");
        EXPECT_EQ(glyph(65), ";");                          // dropped
        EXPECT_EQ(glyph(66), bytes({'w', 3, ';'}));         // the next glyph is read
        // Dropping one glyph does not fail the font: it stays loaded and current, with its other
        // glyphs usable.
        EXPECT_EQ(GRgetvfont(), f);
    }
}

TEST_F(VFont, PointCountsAboveOneByteAreRefused) {
    // A count is stored as a signed byte, so 127 is the largest. 128 is one too many and -2 is
    // below zero. Each costs its own glyph, and the reader finds its way to glyph 67.
    std::string text = "AX{ n 127 " + text_glyph(65, polyline(128)) + text_glyph(66, "V -2 0 0 ") +
                       text_glyph(67, "w 4 ") + "}";
    load("count.vf", text);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_NE(reports()[0].message.find("point count of 128"), std::string::npos) << reports()[0].message;
    EXPECT_NE(reports()[1].message.find("point count of -2"), std::string::npos) << reports()[1].message;
    EXPECT_EQ(glyph(65), ";");
    EXPECT_EQ(glyph(66), ";");
    EXPECT_EQ(glyph(67), bytes({'w', 4, ';'}));

    reports().clear();
    // The byte 200 is above 127 and so no valid count. The file does not hold 200 points either,
    // so the reader must not skip that many operands, or it would run over glyph 66.
    std::string binary = std::string("BX{n") + bytes({0, 127, '#', 0, 65, 'V', 200 - 256, 1, 1, ';', '#', 0, 66,
                                                      'w', 4, ';'}) + "}";
    load("count.vfb", binary);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(glyph(65), ";");
    EXPECT_EQ(glyph(66), bytes({'w', 4, ';'}));
}

// ---- Transform, spacing and measuring ----

TEST_F(VFont, MatrixIsClampedAndANullMatrixRefused) {
    load("s.vf", small_font);
    int32_t dx = 0, dy = 0;
    const float big[4] = {40000.0f, 0, 0, 1};
    GRvtmatrix(big);
    // A null text measures the font's own w, here 32, so the result depends on the matrix and not
    // on any glyph.
    GRgetvwidth(nullptr, &dx, &dy);
    // The intermediate product 32000 x 4096 x 32 is 4194304000, beyond a signed 32-bit integer,
    // although the result 1024000 fits. The scaling therefore needs a wider type.
    EXPECT_EQ(dx, 32000 * 32);  // a = 32000 x 4096, w = 32
    const float low[4] = {-1e9f, 0, 0, 1};
    // -1e9 x 4096 is far outside a 32-bit word, so the limit has to be applied before the
    // conversion to fixed point.
    GRvtmatrix(low);
    GRgetvwidth(nullptr, &dx, &dy);
    EXPECT_EQ(dx, -32000 * 32);

    GRvtmatrix(nullptr);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].message, "Bad stroke text transform matrix");
    EXPECT_EQ(reports()[0].routine, "GRvtmatrix");
    GRgetvwidth(nullptr, &dx, &dy);
    EXPECT_EQ(dx, -32000 * 32);  // unchanged
}

TEST_F(VFont, SpacingIsKeptInFixedPoint) {
    GRvspace(0.5, -1.25);
    float cs = 0, ls = 0;
    EXPECT_EQ(GRgetvspace(&cs, &ls), &cs);
    EXPECT_FLOAT_EQ(cs, 0.5f);
    EXPECT_FLOAT_EQ(ls, -1.25f);
    GRvspace(1.0 / 3.0, 1e30);  // truncated; a value beyond the word saturates
    GRgetvspace(&cs, &ls);
    // 4096 / 3 = 1365.33 is cut to 1365, so the value read back is slightly below one third.
    EXPECT_FLOAT_EQ(cs, 1365.0f / 4096.0f);
    EXPECT_FLOAT_EQ(ls, 2147483647.0f / 4096.0f);
}

TEST_F(VFont, WidthAddsCharacterSpacingBetweenGlyphsOnly) {
    load("s.vf", small_font);
    GRvspace(0.5, 0);  // cs h = 21 glyph units
    // In "AB" the sum is 20 + 21 + 32 = 73, since measuring gives 'B' the font's w and not the
    // width left by 'A'. The drawing code differs here. The last literal is split so that its
    // second 'A' is not taken as a hex digit of \x80.
    struct Case {
        const char *text;
        int dx;
    } cases[] = {
        {"A", 20},
        {"AA", 20 + 21 + 20},
        {"AB", 20 + 21 + 32},   // 'B' has no 'w': the font's w
        {"AxA", 20 + 21 + 20},  // 'x' has no glyph: adds nothing, not even spacing
        {"\tAAA", 21},          // a leading tab measures one gap
        {"A\tAA", 20 + 21},     // a later tab ends the measurement
        {"A\x80" "A", 20 + 21}, // a code beyond the glyph count ends it too
    };
    for (const Case &c : cases) {
        // Starting from -1 makes an output that was not written show up, since no case expects
        // that value.
        int32_t dx = -1, dy = -1;
        EXPECT_EQ(GRgetvwidth(c.text, &dx, &dy), 0) << c.text;
        EXPECT_EQ(dx, c.dx) << c.text;
        EXPECT_EQ(dy, 0) << c.text;
    }
}

TEST_F(VFont, MaxWidthCountsGlyphsWithoutWidthAsZero) {
    load("s.vf", small_font);
    // The largest 'w' among the glyphs counts: "CAZ" compares 8, 20 and 30. In the last case the
    // code 0x80 ends the scan, so the 30 of 'Z' is not reached and 8 remains.
    struct Case {
        const char *text;
        int dx;
    } cases[] = {{"B", 0}, {"CB", 8}, {"CAZ", 30}, {"xyz", 0}, {nullptr, 0}, {"C\x80Z", 8}};
    for (const Case &c : cases) {
        int32_t dx = -1, dy = -1;
        GRgetvmaxwidth(c.text, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << (c.text ? c.text : "null");
    }
}

TEST_F(VFont, HeightsOfLinesGapsAndPitch) {
    load("s.vf", small_font);
    GRvspace(0, 0.5);  // gap 21
    // One line is h alone, 42. Zero asks for the gap, 0.5 x 42 = 21. Any negative value tried
    // gives the pitch, 42 + 21 = 63, whatever its size. Three lines are one height and two
    // pitches, 42 + 126 = 168.
    struct Case {
        int lines, dy;
    } cases[] = {{1, 42}, {0, 21}, {-1, 63}, {-5, 63}, {3, 42 + 2 * 63}};
    for (const Case &c : cases) {
        int32_t dx = -1, dy = -1;
        GRgetvheight(c.lines, &dx, &dy);
        EXPECT_EQ(dx, 0) << c.lines;
        EXPECT_EQ(dy, c.dy) << c.lines;
    }
}

TEST_F(VFont, SlantedTextMeasuresItsOverhangAndPerpendicularHeight) {
    load("s.vf", small_font);
    int32_t dx = 0, dy = 0;
    const float forward[4] = {1, 0, 0.5f, 1};  // x' = gx + 0.5 gy
    GRvtmatrix(forward);
    // s = 0.5 h / w = 0.65625: 32 + trunc(131072 x 0.65625) / 4096 = 32 + 21.
    EXPECT_EQ(GRgetvwidth(nullptr, &dx, &dy), 0);
    EXPECT_EQ(dx, 53);
    EXPECT_EQ(GRgetvwidth("", &dx, &dy), 0);  // slanted forward: no flag
    EXPECT_EQ(dx, 53);
    // The top of a line moves to (21, 42) under this slant. The 21 along the baseline is already
    // counted in the width, so only (0, 42) is left for the height.
    GRgetvheight(1, &dx, &dy);
    EXPECT_EQ(dx, 0);  // only the part perpendicular to the baseline
    EXPECT_EQ(dy, 42);

    const float back[4] = {1, 0, -0.5f, 1};
    GRvtmatrix(back);
    // A backward slant leans over the start of the text, so even empty text has an extent: 0.5 x
    // 42 = 21. The return value 1 marks this case, and text with a width returns 0 again.
    EXPECT_EQ(GRgetvwidth("", &dx, &dy), 1);  // the overhang alone
    EXPECT_EQ(dx, 21);
    EXPECT_EQ(GRgetvwidth(nullptr, &dx, &dy), 0);
    EXPECT_EQ(dx, 53);
    // The overhang is still 21, here written as 8 x 2.625, so the result is 8 + 21 = 29.
    EXPECT_EQ(GRgetvwidth("C", &dx, &dy), 0);  // 8 + trunc(8 x 4096 x 2.625) / 4096
    EXPECT_EQ(dx, 29);
}

TEST_F(VFont, RotatedTextMeasuresAlongTheBaseline) {
    load("s.vf", small_font);
    // The matrix is {a, b, c, d} with x' = a gx + c gy and y' = b gx + d gy, so a width (20, 0)
    // becomes (0, 20) and a height (0, 42) becomes (-42, 0).
    const float quarter[4] = {0, 1, -1, 0};  // a quarter turn counter-clockwise
    GRvtmatrix(quarter);
    int32_t dx = 0, dy = 0;
    GRgetvwidth("A", &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 20);
    GRgetvheight(1, &dx, &dy);
    EXPECT_EQ(dx, -42);
    EXPECT_EQ(dy, 0);
}

TEST_F(VFont, CachedMeasuresFollowTheMatrixSpacingAndFont) {
    int32_t small = load("s.vf", small_font);
    int32_t wide = load("w.vf", "AX{ n 127 h 10 w 50 # 65 w 1 ; }");
    int32_t dx = 0, dy = 0;
    // Loading the second font made it current, so the first is selected again. Each step from here
    // changes one input and measures at once, so a cached value that outlived the change would be
    // returned and fail.
    GRvfont(small);
    GRgetvwidth(nullptr, &dx, &dy);
    EXPECT_EQ(dx, 32);
    GRgetvheight(-1, &dx, &dy);
    EXPECT_EQ(dy, 42);
    GRvfont(wide);
    GRgetvwidth(nullptr, &dx, &dy);
    EXPECT_EQ(dx, 50);
    GRgetvheight(-1, &dx, &dy);
    EXPECT_EQ(dy, 10);
    const float twice[4] = {2, 0, 0, 2};
    GRvtmatrix(twice);
    GRgetvwidth(nullptr, &dx, &dy);
    EXPECT_EQ(dx, 100);
    // The spacing changes while matrix and font stay as they are. The gap is 1 x 10, the pitch 20,
    // and the doubling matrix makes them 20 and 40.
    GRvspace(0, 1);
    GRgetvheight(-1, &dx, &dy);
    EXPECT_EQ(dy, 40);
    GRgetvheight(0, &dx, &dy);
    EXPECT_EQ(dy, 20);
}

TEST_F(VFont, NormMapsASizeOntoGlyphUnits) {
    float n = -1;
    EXPECT_EQ(GRgetvnorm(84.0, &n), &n);
    EXPECT_EQ(n, 0.0f);  // no font current
    load("s.vf", small_font);
    GRgetvnorm(84.0, &n);
    // The size is divided by the font's h, 84 / 42 = 2. That is also why a height of 0 needs its
    // own answer below.
    EXPECT_FLOAT_EQ(n, 2.0f);
    load("zero.vf", "AX{ n 127 h 0 # 65 w 1 ; }");
    GRgetvnorm(84.0, &n);
    EXPECT_EQ(n, 0.0f);  // a font of height 0 maps nothing
}

TEST_F(VFont, NoCurrentFontIsReported) {
    // The value 7 is one that no routine here would produce, so finding it afterwards shows that
    // the outputs are left alone when no font is current.
    int32_t dx = 7, dy = 7;
    char buffer[GR_VFONT_GLYPH_MAX];
    GRvtext("A");
    GRgetvfontchar(65, buffer);
    EXPECT_EQ(GRgetvwidth("A", &dx, &dy), 0);
    GRgetvmaxwidth("A", &dx, &dy);
    GRgetvheight(1, &dx, &dy);
    EXPECT_EQ(dx, 7);
    // In the order of the calls above, since the reports are compared by position.
    const char *routines[] = {"GRvtext", "GRgetvfontchar", "GRgetvwidth", "GRgetvmaxwidth", "GRgetvheight"};
    ASSERT_EQ(reports().size(), 5u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(reports()[i].code, 19);
        EXPECT_EQ(reports()[i].routine, routines[i]);
        // The message from GRgetvheight ends in a full stop and the others do not, and the
        // comparison is exact.
        EXPECT_EQ(reports()[i].message, i == 4 ? "No font currently selected." : "No font currently selected");
    }
}

// ---- Drawing ----

class VFontDraw : public OnDevice, public FontState {
protected:
    void at(double x, double y) {
        GRpoint p{x, y};
        GRmove(&p);
        // GRvtext begins by asking the device for its current point, so the recording device must
        // answer with the same point that GRmove set. The record is cleared last, which leaves
        // only the calls made by the text.
        rec::settings().current = p;
        rec::clear();
    }
};

TEST_F(VFontDraw, GlyphsAdvanceByTheirWidthAndTheSpacing) {
    load("s.vf", small_font);
    at(100, 200);
    GRvtext("AB");
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "9 concat_vector [(100,200) (110,200) (110,210)] 3",
                                   "10 move_and_vector (120,200) (120,205)"}));
    // 'B' has no width command: it advances by the width 'A' set.
    GRvspace(0.5, 0);
    at(0, 0);
    // The call before this one ended with width 20, yet the first 'B' advances by the font's 32 +
    // 21 = 53. The running width therefore starts afresh from the font's w in each GRvtext.
    GRvtext("BBA");
    EXPECT_EQ(rec::lines(),
              (Lines{"42 cur_point out", "10 move_and_vector (0,0) (0,5)", "10 move_and_vector (53,0) (53,5)",
                     "9 concat_vector [(106,0) (116,0) (116,10)] 3"}));
}

TEST_F(VFontDraw, TransformScalesAndTruncatesEachPoint) {
    load("s.vf", small_font);
    const float m[4] = {1.5f, 0, 0.25f, 0.5f};
    GRvtmatrix(m);
    // The fractional start shows what is truncated: only the glyph offset. 15 + 2.5 is cut to 17
    // and then added to 0.5, giving 17.5. Truncating the sum instead would give 18.
    at(0.5, 0);
    GRvtext("AA");
    // (a gx + c gy) / 4096 truncated: (10,10) -> (15 + 2, 5); the second
    // glyph starts 20 x 1.5 = 30 further on.
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "9 concat_vector [(0.5,0) (15.5,0) (17.5,5)] 3",
                                   "9 concat_vector [(30.5,0) (45.5,0) (47.5,5)] 3"}));
}

TEST_F(VFontDraw, ThicknessIsReadButNeverWritten) {
    // T 5 is the thickness of 'l' without one; the written file carries no
    // T, so the font read back has T 1 and draws a thin line.
    int32_t f = load("t.vf", "AX{ n 127 T 5 # 65 l 0 0 10 0 0 ; }");
    at(0, 0);
    GRvtext("A");
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "50 line (0,0) (10,0) 1 5", "7 move (10,0)"}));
    for (int form : {'A', 'B'}) {
        std::string written = save(f, form, form == 'A' ? "t2.vf" : "t2.vfb");
        EXPECT_EQ(written.find('T'), std::string::npos);
        GRvfont(load(form == 'A' ? "t3.vf" : "t3.vfb", written));
        at(0, 0);
        GRvtext("A");
        EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "10 move_and_vector (0,0) (10,0)"})) << form;
    }
}

TEST_F(VFontDraw, MissingGlyphsDrawTheHighestGlyph) {
    load("s.vf", small_font);
    at(0, 0);
    // The code of 'x' has no glyph, so the one with the highest code is drawn in its place, here
    // 'Z' with its segment from (1,1) to (2,2).
    GRvtext("x");
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "10 move_and_vector (1,1) (2,2)"}));
    int32_t dx = 0, dy = 0;
    GRgetvwidth("Ax", &dx, &dy);
    EXPECT_EQ(dx, 20);  // while measuring adds nothing for it
}

TEST_F(VFontDraw, EveryCommandReachesItsDeviceCall) {
    // The last operand of 'l' is the thickness: 0 takes the font's T 4, 1 gives a thin line
    // through the plain vector call, and 3 is used as it is. The one-point V, the empty P and the
    // 'm' cause no device call.
    load("c.vf", "AX{ n 127 T 4 # 65 w 0 l 0 0 5 0 0 l 0 0 5 0 1 l 0 0 5 0 3 p 3 0 0 4 0 4 4 P 3 0 0 4 0 4 4 "
                 "V 1 9 9 P 0 m 7 B 3 0 0 1 0 1 1 ; }");
    GRcolor(5);
    GRbackcolor(9);
    // The colours are set before the record is cleared, yet both appear in the expected calls,
    // because they are passed on to the device when the text draws.
    at(0, 0);
    GRvtext("A");
    EXPECT_EQ(rec::lines(),
              (Lines{"42 cur_point out", "4 color 5", "5 backcolor 9", "50 line (0,0) (5,0) 1 4",
                     "7 move (5,0)", "10 move_and_vector (0,0) (5,0)", "50 line (0,0) (5,0) 1 3", "7 move (5,0)",
                     "15 polygon [(0,0) (4,0) (4,4)] 3", "16 f_polygon [(0,0) (4,0) (4,4)] 3", "4 color 9",
                     "16 f_polygon [(0,0) (1,0) (1,1)] 3"}));
    // The last colour sent to the device was the background 9, for the 'B' fill, so the front
    // end's own value is read to check that it went back to 5.
    int colour = 0;
    GRg_color(&colour);
    EXPECT_EQ(colour, 5);  // the colour before the background fill is set again
}

TEST_F(VFontDraw, TwoByteCharactersUseTheirConvertedCode) {
    // This build's text layer is single-byte: every byte is its own code.
    load("s.vf", small_font);
    at(0, 0);
    // 'C' draws nothing and advances by 8. The byte 0xC1 is beyond the glyph count and draws the
    // highest glyph, so its segment (1,1) to (2,2) lands at (9,1) to (10,2).
    GRvtext("C\xC1");
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "10 move_and_vector (9,1) (10,2)"}));
}

// ---- On the metafile, with the shipped fonts ----

class ShippedFont : public ::testing::Test, public FontState {
protected:
    // Runs after FontState's constructor and clears any search path set earlier, so that a font
    // given by its bare name has to be found without one.
    void SetUp() override { VUsetSearchPath(nullptr); }
    static std::string shipped(const char *name) {
        return mftest::read_file(std::string(QN_BINARY_DIR) + "/share/qnkit/" + name);
    }
};

TEST_F(ShippedFont, RomanAndItalicLoadWithoutASearchPath) {
    struct Case {
        const char *name;
        int digit;  // the width of '0'
    } cases[] = {{"roman.vf", 40}, {"italic.vf", 42}};
    for (const auto &[name, digit] : cases) {
        std::string original = shipped(name);
        // An empty result here would make the comparisons further down meaningless, so the test
        // stops at once.
        ASSERT_FALSE(original.empty()) << name;
        int32_t f = GRvfontname(name);
        ASSERT_EQ(GRvfont(f), 1) << name;
        EXPECT_TRUE(reports().empty()) << name;
        // Made from the Hershey glyphs: every printable character, capitals
        // 42 units tall.
        for (int code = 33; code < 127; code++)
            EXPECT_NE(glyph(code), ";") << name << " " << code;
        int32_t dx = 0, dy = 0;
        GRgetvheight(1, &dx, &dy);
        EXPECT_EQ(dy, 42);
        GRgetvwidth("0", &dx, &dy);
        EXPECT_EQ(dx, digit) << name;
        // The converter writes exactly what the library writes.
        EXPECT_EQ(save(f, 'A', std::string(name) + ".a"), original) << name;
        // The detour through the binary form must give the original text again, which also
        // requires every header value of the shipped fonts to fit the single byte it gets there.
        std::string binary = save(f, 'B', std::string(name) + ".b");
        int32_t b = load(std::string(name) + ".b2", binary);
        EXPECT_EQ(save(b, 'A', std::string(name) + ".a2"), original) << name;
    }
}

TEST_F(ShippedFont, TextDrawsAsPolylinesOnTheMetafile) {
    // The front end keeps its state between tests, so it is reset before the metafile is opened
    // and again at the end.
    mftest::reset_frontend();
    mftest::Metafile mf(dir_);
    ASSERT_TRUE(mf.open("A"));
    ASSERT_EQ(GRvfont(GRvfontname("roman.vf")), 1);
    GRpoint start{100, 100};
    GRmove(&start);
    GRvtext("HI");
    mftest::Stream s = mftest::decode(mf.close(), false);
    ASSERT_TRUE(s.ok) << s.error;
    std::vector<mftest::Command> polylines;
    for (const mftest::Command &c : s.commands)
        if (c.letter == 'V')
            polylines.push_back(c);
    // 'H' is three strokes, 'I' one, each a two-point line; 'H' spans the
    // capital height from the baseline.
    ASSERT_EQ(polylines.size(), 4u);
    for (const mftest::Command &c : polylines)
        EXPECT_EQ(c.points.size(), 2u);
    // With no transform set, glyph units reach the metafile one to one, so the first stroke is 42
    // units long, the font's h.
    EXPECT_EQ(polylines[0].points[0].second - polylines[0].points[1].second, 42);
    EXPECT_GT(polylines[3].points[0].first, polylines[2].points[1].first);  // 'I' after 'H'
    mftest::reset_frontend();
}

}  // namespace
