// Table files: the tokenizer, association lists and entry tables, and the
// loaders of the display-format and interaction-handler tables, on files
// written to a scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files_fixture.h"
#include "qn_config.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qn_tablefile.h"
#include "qnkit/core/core_internal.h"

namespace {

// ---- Tokenizer ----

struct Tok {
    // The three fields are copied out because the next Mscanner call changes what Mgettoken points
    // to.
    int code;
    std::string text;
    // The meaning depends on the code: the number for integers and hex, the float's bits for
    // reals, and the text length plus 1 for names, words and strings.
    intptr_t value;
};

// Every token of input up to and including the end of file (at most limit
// tokens, so that a scanner that never reaches the end fails the test).
std::vector<Tok> scan_all(const std::string &input, size_t limit = 10000) {
    // fmemopen wants a writable pointer, so the input is copied. The stream reads from this
    // vector, which therefore has to live until fclose.
    std::vector<char> bytes(input.begin(), input.end());
    FILE *f = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
    // An empty input is served by an empty temporary file, as fmemopen may refuse a size of 0.
    if (bytes.empty())
        f = std::tmpfile();
    Mscanfile(f);
    std::vector<Tok> out;
    while (out.size() < limit) {
        int code = Mscanner();
        const Mtoken *t = Mgettoken();
        EXPECT_EQ(t->code, code);
        out.push_back({code, t->text, t->value});
        if (code == M_TOK_EOF)
            break;
    }
    // The scanner is detached before the stream is closed, so it is not left holding a closed FILE
    // for the next test.
    Mscanfile(nullptr);
    std::fclose(f);
    return out;
}

intptr_t float_bits(float v) {
    // The bits pass through a signed 32-bit word and are widened to intptr_t with their sign:
    // -25.0f is 0xc1c80000 and so becomes a negative value. Expected values have to be built the
    // same way.
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

TEST(TableTokenizer, ReadsEveryKindOfToken) {
    std::vector<Tok> got = scan_all("abc_1:2 ; \"x y\" 0x1F -12 3.5 +");
    // "abc_1:2" has 7 characters and gives 8, "x y" gives 4. The semicolon carries 8, the same as
    // the name before it, and not a length of its own. In 0x1F the x is dropped and the rest
    // lower-cased; a lone plus is an integer of 0.
    std::vector<Tok> want = {
        {M_TOK_IDENT, "abc_1:2", 8}, {M_TOK_END, ";", 8},    {M_TOK_STRING, "x y", 4},
        {M_TOK_HEX, "01f", 31},      {M_TOK_INTEGER, "-12", -12}, {M_TOK_REAL, "3.5", float_bits(3.5f)},
        {M_TOK_INTEGER, "+", 0},     {M_TOK_EOF, "", 0},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].code, want[i].code) << i;
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].value, want[i].value) << i;
    }
}

TEST(TableTokenizer, TableOfSingleTokens) {
    // The dot makes a number real: 1E5 has none and is read digit by digit, (1 * 10 + 0) * 10 + 5
    // = 105, while -2.5e1 is -25. A word after @ runs to a blank, so it keeps its semicolon.
    struct Case {
        const char *input;
        int code;
        const char *text;
        intptr_t value;
    } cases[] = {
        {"0XfF", M_TOK_HEX, "0ff", 255},            // lower-cased after the first character
        {"0xffffffff", M_TOK_HEX, "0ffffffff", -1},  // a 32-bit word
        {"1E5", M_TOK_INTEGER, "1e5", 105},         // a non-digit counts as digit 0
        {"-", M_TOK_INTEGER, "-", 0},
        {"-2.5e1", M_TOK_REAL, "-2.5e1", float_bits(-25.0f)},
        {".", M_TOK_REAL, ".", 0},                  // no number at all
        {"@foo;bar baz", M_TOK_WORD, "@foo;bar", 9},
        {"_x", M_TOK_IDENT, "_x", 3},
        {"\"\"", M_TOK_STRING, "", 1},
        {"\"a;b # c\"", M_TOK_STRING, "a;b # c", 8},
        {"  \t\r\n id", M_TOK_IDENT, "id", 3},
    };
    for (const Case &c : cases) {
        std::vector<Tok> got = scan_all(c.input);
        ASSERT_GE(got.size(), 2u) << c.input;
        EXPECT_EQ(got[0].code, c.code) << c.input;
        EXPECT_EQ(got[0].text, c.text) << c.input;
        EXPECT_EQ(got[0].value, c.value) << c.input;
    }
}

TEST(TableTokenizer, IdentifierLeavesTheNextCharacterCurrent) {
    // The semicolon that ends a name or number is not swallowed with it, which gives five tokens:
    // name, end, number, end, end of file.
    std::vector<Tok> got = scan_all("abc;12;");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].text, "abc");
    EXPECT_EQ(got[1].code, M_TOK_END);
    EXPECT_EQ(got[2].value, 12);
    EXPECT_EQ(got[3].code, M_TOK_END);
}

TEST(TableTokenizer, CommentsRunToTheEndOfTheLine) {
    std::vector<Tok> got = scan_all("abc # a comment ; \"x\"\r\ndef #last");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "abc");
    EXPECT_EQ(got[1].text, "def");
    EXPECT_EQ(got[2].code, M_TOK_EOF);
}

TEST(TableTokenizer, ZeroCharactersCountAsBlanks) {
    // The explicit length 4 is needed: built from the literal alone, the string would stop at the
    // first zero.
    std::string input("a\0\0b", 4);
    std::vector<Tok> got = scan_all(input);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "a");
    EXPECT_EQ(got[1].text, "b");
}

TEST(TableTokenizer, NoInputIsTheEndOfFile) {
    Mscanfile(nullptr);
    EXPECT_EQ(Mscanner(), M_TOK_EOF);
    EXPECT_EQ(Mscanner(), M_TOK_EOF);
    EXPECT_STREQ(Mgettoken()->text, "");
}

TEST(TableTokenizer, ResetGivesAnErrorTokenWithNoText) {
    FILE *f = std::tmpfile();
    Mscanfile(f);
    EXPECT_EQ(Mgettoken()->code, M_TOK_ERROR);
    EXPECT_STREQ(Mgettoken()->text, "");
    EXPECT_EQ(Mgettoken()->value, 0);
    Mscanfile(nullptr);
    std::fclose(f);
}

// The longest token fits; one character more gives the error code with
// the text cut at the buffer, and scanning goes on to the end.
TEST(TableTokenizer, OverLongTokensGiveTheErrorCode) {
    std::string ident(M_TOKEN_MAX, 'a');
    std::vector<Tok> ok = scan_all(ident);
    EXPECT_EQ(ok[0].code, M_TOK_IDENT);
    EXPECT_EQ(ok[0].text.size(), size_t(M_TOKEN_MAX));

    // One input for each kind: name, quoted text, number and word. The quotes do not count towards
    // the limit but the @ does, so M_TOKEN_MAX letters after it are already one too many.
    const std::string inputs[] = {
        std::string(M_TOKEN_MAX + 1, 'a'),
        "\"" + std::string(M_TOKEN_MAX + 1, 's') + "\"",
        std::string(M_TOKEN_MAX + 1, '7'),
        "@" + std::string(M_TOKEN_MAX, 'w'),
    };
    for (const std::string &in : inputs) {
        testing::internal::CaptureStderr();
        std::vector<Tok> got = scan_all(in);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got[0].code, M_TOK_ERROR) << in.substr(0, 2);
        EXPECT_EQ(got[0].text.size(), size_t(M_TOKEN_MAX)) << in.substr(0, 2);
        EXPECT_NE(err.find("longer than buffer length"), std::string::npos) << err;
        EXPECT_EQ(got.back().code, M_TOK_EOF);
    }
}

TEST(TableTokenizer, UnterminatedStringIsAnErrorNotAString) {
    testing::internal::CaptureStderr();
    std::vector<Tok> got = scan_all("\"never closed");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, M_TOK_ERROR);
    // The text read up to the end of file is kept in the token; only the code tells that the
    // closing quote is missing.
    EXPECT_EQ(got[0].text, "never closed");
    EXPECT_EQ(got[1].code, M_TOK_EOF);
    EXPECT_NE(err.find("not closed"), std::string::npos);
}

// Integers far beyond 32 bits wrap as a 32-bit word (and do not overflow
// a signed accumulator); arbitrary bytes always reach the end of file.
TEST(TableTokenizer, HostileInputEndsAndStaysBounded) {
    std::vector<Tok> got = scan_all("99999999999999999999999999");
    EXPECT_EQ(got[0].code, M_TOK_INTEGER);
    // The expected value is built in unsigned arithmetic, where wrapping is defined: 26 nines,
    // each step v * 10 + 9 modulo 2 to the 32nd, with the result read as signed.
    uint32_t v = 0;
    for (int i = 0; i < 26; i++)
        v = v * 10u + 9u;
    EXPECT_EQ(got[0].value, static_cast<intptr_t>(static_cast<int32_t>(v)));

    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 4000; i++) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    testing::internal::CaptureStderr();
    // If each token takes at least one byte, 4000 bytes give at most 4000 tokens and the end, so a
    // limit of 4002 is reached only by a scanner that stands still.
    std::vector<Tok> all = scan_all(noise, noise.size() + 2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(all.back().code, M_TOK_EOF);
}

// ---- Association lists and tables ----

TEST(Alist, FindSetAndDelete) {
    // New nodes go in front, so adding C, B, A gives the list A, B, C.
    alist *list = MPalistnode(nullptr, "C", 3);
    list = MPalistnode(list, "B", 2);
    list = MPalistnode(list, "A", 1);
    alist *head = list;

    // A failed lookup leaves v alone, which the -5 shows; value_of further down relies on this.
    intptr_t v = -5;
    EXPECT_EQ(MGalistnode(list, "Z", &v), nullptr);
    EXPECT_EQ(v, -5);
    ASSERT_NE(MGalistnode(list, "B", &v), nullptr);
    EXPECT_EQ(v, 2);
    EXPECT_NE(MRalistnode(list, "B", 20), nullptr);
    EXPECT_EQ(MRalistnode(list, "Z", 1), nullptr);
    MGalistnode(list, "B", &v);
    EXPECT_EQ(v, 20);

    // The third node goes, the head stays.
    EXPECT_EQ(MDalistnode(list, "C"), head);
    EXPECT_EQ(MGalistnode(list, "C", nullptr), nullptr);
    EXPECT_EQ(MDalistnode(list, "Z"), head);
    // Deleting the first node gives a new head, so the result must be stored; the old pointer must
    // not be used after this.
    list = MDalistnode(list, "A");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name, "B");
    EXPECT_EQ(list->next, nullptr);
    MRalist(list);
}

TEST(Alist, NodesOwnACopyOfTheName) {
    char name[] = "KEY";
    alist *n = MPalistnode(nullptr, name, 7);
    name[0] = 'X';
    EXPECT_STREQ(n->name, "KEY");
    MRalist(n);
}

// Traversal callback: the names seen go into the vector behind arg, and the non-zero 42 at b ends
// the walk and becomes its result.
int stop_at_b(const char *name, Mentry *, void *arg) {
    static_cast<std::vector<std::string> *>(arg)->push_back(name);
    return std::strcmp(name, "b") == 0 ? 42 : 0;
}

TEST(Mtab, BuildWalkAndLookUp) {
    int fa, fb, fc;
    Mtab *head = nullptr, *tail = nullptr;
    const char *names[] = {"a", "b", "c"};
    void *fns[] = {&fa, &fb, &fc};
    for (int i = 0; i < 3; i++) {
        Mentry *e = Mentry_create(fns[i]);
        MPentry_alist(e, MPalistnode(nullptr, "N", i));
        // The node gets its own heap copy of the name, which the test does not free; Mtabdelete at
        // the end disposes of the table. Both head and tail are updated by the call, so they start
        // as null.
        Mtab_addnode(&head, &tail, VIstrclone(names[i]), e);
    }
    // MGtabnode has two uses: 0 asks for the number of nodes, and 1 up to that number gives a
    // node's address as an integer. Here 2 is b, while 4 and -1 give 0.
    EXPECT_EQ(MGtabnode(head, 0), 3);
    EXPECT_EQ(MGtabnode(head, 4), 0);
    EXPECT_EQ(MGtabnode(head, -1), 0);
    auto second = reinterpret_cast<Mtab *>(MGtabnode(head, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(MGtab_symkey(second), "b");
    EXPECT_EQ(second->previous, head);
    EXPECT_EQ(tail->previous, second);
    EXPECT_EQ(MGentry_addr(MGtab_symvalue(second)), &fb);
    EXPECT_EQ(MGtab_symvalue(nullptr), nullptr);
    EXPECT_EQ(MGentry_addr(nullptr), nullptr);
    MPentry_addr(nullptr, &fa);  // ignored

    std::vector<std::string> seen;
    EXPECT_EQ(Mtabtraverse(head, stop_at_b, &seen), 42);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(MGtab_name_addr(head, "c"), &fc);
    EXPECT_EQ(MGtab_name_addr(head, "z"), nullptr);
    EXPECT_EQ(MGtab_name_alist(head, "b")->value, 1);
    EXPECT_STREQ(MGtab_addr_name(head, &fc), "c");
    EXPECT_EQ(MGtab_addr_alist(head, &fa)->value, 0);
    EXPECT_EQ(MGtab_addr_name(head, nullptr), nullptr);
    Mtabdelete(head);
}

// ---- Loaders ----

struct Report {
    int severity, code;
    std::string message, routine;
};
// Global, because the error hook is a plain function with no argument for a test's own data.
std::vector<Report> reports;
int32_t capture(int severity, int code, const char *message, const char *routine) {
    reports.push_back({severity, code, message ? message : "", routine ? routine : ""});
    return 0;
}

int monochromeAnswer = 0;
int32_t fake_monochrome() { return monochromeAnswer; }

// Stand-ins for formatters and classes: the registries hand back the
// content of a word, here the address of a distinct static.
int fmtBar, fmtLine, fmtPie, clsButton, clsText, clsNull, clsMenu, clsOlmenu;
void *wordBar = &fmtBar, *wordLine = &fmtLine, *wordPie = &fmtPie, *wordButton = &clsButton, *wordText = &clsText,
     *wordNull = &clsNull, *wordMenu = &clsMenu, *wordOlmenu = &clsOlmenu;

struct Row {
    const char *name;
    void **word;
} rows[] = {{"VDbar", &wordBar},   {"VDline", &wordLine}, {"VDpie", &wordPie},   {"VNbutton", &wordButton},
            {"VNtext", &wordText}, {"VNnull", &wordNull}, {"VNmenu", &wordMenu}, {"VNolmenu", &wordOlmenu}};

class TableLoader : public ::testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        // The setters return the hook that was in place, kept here so that TearDown can put it
        // back for other tests.
        previous_ = VEformfunset(capture);
        previousMono_ = VIsetMonochromeHook(fake_monochrome);
        monochromeAnswer = 0;
        M_icons_hold = 0;
        for (const Row &r : rows)
            ASSERT_EQ(VI_register_builtin_graph(r.name, r.word), 1);
    }
    void TearDown() override {
        // Tables go first, while the rows and hooks they were loaded with are still in place.
        // Loading is once only, so a table left here would make the next test's load do nothing.
        if (Mgetdisptab() != nullptr)
            Mtabdelete(Mgetdisptab());
        if (Mgetihtab() != nullptr)
            Mtabdelete(Mgetihtab());
        // A table that loaded empty is forgotten by a delete of nothing.
        Mtabdelete(nullptr);
        for (const Row &r : rows)
            VI_register_builtin_graph(r.name, nullptr);
        for (int key : {18, 48, 49})
            set_config(key, nullptr, 0);
        M_icons_hold = 0;
        VIsetMonochromeHook(previousMono_);
        VEformfunset(previous_);
    }
    // Frees the old value and stores a heap copy, so the slot does not point at a test's local
    // variable. A null value just clears the slot, as TearDown does.
    static void set_config(int key, const void *value, size_t size) {
        if (VUconfigOut[key] != nullptr)
            VUfree(VUconfigOut[key]);
        VUconfigOut[key] = nullptr;
        if (value != nullptr) {
            VUconfigOut[key] = VUmalloc(size);
            std::memcpy(VUconfigOut[key], value, size);
        }
    }
    static intptr_t value_of(alist *list, const char *name) {
        // The -999 survives when the name is missing, so a missing attribute shows up as a wrong
        // value and not as 0.
        intptr_t v = -999;
        MGalistnode(list, name, &v);
        return v;
    }
    static std::vector<std::string> names(Mtab *t) {
        std::vector<std::string> v;
        for (; t != nullptr; t = t->next)
            v.push_back(t->name);
        return v;
    }
    static std::vector<std::string> keys(alist *l) {
        std::vector<std::string> v;
        for (; l != nullptr; l = l->next)
            v.push_back(l->name);
        return v;
    }
    // Rewrites the same file on each call, but a table that is already loaded stays as it is; a
    // test that wants the new text must delete the table first.
    int load_disp(const std::string &text) {
        std::string path = dir_.write("dispforms.stb", text);
        return Mloaddisptab(path.c_str());
    }
    int load_ih(const std::string &text) {
        std::string path = dir_.write("handlers.stb", text);
        return Mloadihtab(path.c_str());
    }

    qntest::ScratchDir dir_;
    VEformatFunction previous_ = nullptr;
    VImonochromeHook previousMono_ = nullptr;
};

// An entry is a quoted name, a graph word, attribute pairs up to a semicolon, then icon pairs up
// to a second one. VDnosuch is in no row, so "Nowhere" cannot be linked.
const char *kDispforms =
    "# display formats\n"
    "\"Bar\" VDbar SIZE 3 GAP 0x10 RATIO 0.5 ; ICON \"bar.ico\" BWICON \"barbw.ico\" ;\n"
    "\"Nowhere\" VDnosuch SIZE 9 ; ICON \"none.ico\" ;\n"
    "\"Line Graph\" VDline ; ICON \"line.ico\" ;\n";

TEST_F(TableLoader, DisplayFormatsAreLoadedInFileOrder) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_disp(kDispforms), 1);
    testing::internal::GetCapturedStderr();
    Mtab *t = Mgetdisptab();
    EXPECT_EQ(MGtabnode(t, 0), 2);
    EXPECT_EQ(names(t), (std::vector<std::string>{"Bar", "Line Graph"}));
    // The unlinked entry: one warning, no node, its neighbours intact.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].severity, 1);
    EXPECT_EQ(reports[0].code, 4);
    EXPECT_EQ(reports[0].message, "Display Format Not Linked");
    EXPECT_EQ(reports[0].routine, "Nowhere");

    alist *bar = MGdfattrib(&fmtBar);
    // NAME is added first and the file's attributes after it, each in front, so SIZE, GAP, RATIO
    // come back reversed.
    EXPECT_EQ(keys(bar), (std::vector<std::string>{"RATIO", "GAP", "SIZE", "NAME"}));
    EXPECT_EQ(value_of(bar, "SIZE"), 3);
    EXPECT_EQ(value_of(bar, "GAP"), 16);
    EXPECT_EQ(value_of(bar, "RATIO"), float_bits(0.5f));
    // NAME is the node's own name text.
    EXPECT_EQ(reinterpret_cast<char *>(value_of(bar, "NAME")), t->name);

    for (const char *name : {"Bar", "Line Graph"})
        EXPECT_STREQ(MGdfname(MGdfaddr(name)), name);
    EXPECT_EQ(MGdfaddr("Nowhere"), nullptr);
    EXPECT_EQ(MGdfname(&fmtPie), nullptr);
}

TEST_F(TableLoader, IconsFollowTheDeviceKindAndTheHoldFlag) {
    struct Case {
        // Without the hold flag no icon is kept. With it, the monochrome answer selects BWICON in
        // place of ICON, and the file name is stored under the key ICON in both cases.
        int hold, mono;
        std::vector<std::string> icons;  // newest first
    } cases[] = {{0, 0, {}}, {0, 1, {}}, {1, 0, {"bar.ico"}}, {1, 1, {"barbw.ico"}}};
    for (const Case &c : cases) {
        M_icons_hold = c.hold;
        monochromeAnswer = c.mono;
        testing::internal::CaptureStderr();
        load_disp(kDispforms);
        testing::internal::GetCapturedStderr();
        std::vector<std::string> icons;
        for (alist *l = MGdfattrib(&fmtBar); l != nullptr; l = l->next)
            if (std::strcmp(l->name, "ICON") == 0)
                icons.push_back(reinterpret_cast<const char *>(l->value));
        EXPECT_EQ(icons, c.icons) << c.hold << c.mono;
        alist *line = MGdfattrib(&fmtLine);
        // "Line Graph" names just ICON, so on a monochrome device it ends up without an icon; the
        // colour file is no substitute.
        EXPECT_EQ(MGalistnode(line, "ICON", nullptr) != nullptr, c.hold && !c.mono);
        // Without this the next case would find the table loaded and keep this case's icons.
        Mtabdelete(Mgetdisptab());
    }
}

TEST_F(TableLoader, DisplayTableLoadsOnceAndInstallsTheFormatterNameHook) {
    testing::internal::CaptureStderr();
    load_disp(kDispforms);
    EXPECT_EQ(load_disp("\"Pie\" VDpie ; ;\n"), 1);  // already loaded: unchanged
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(MGtabnode(Mgetdisptab(), 0), 2);

    // The setter also serves to read the hook: it returns the present one while clearing it, and
    // the next call puts it back.
    VEformatterNameHook hook = VEsetFormatterNameHook(nullptr);
    VEsetFormatterNameHook(hook);
    ASSERT_NE(hook, nullptr);
    EXPECT_STREQ(hook("VDline"), "Line Graph");
    testing::internal::CaptureStderr();
    EXPECT_EQ(hook("VDnosuch"), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(hook("VDpie"), nullptr);  // linked, but no display format

    // Deleting the loaded table forgets it; the next load reads afresh.
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(Mgetdisptab(), nullptr);
    EXPECT_EQ(load_disp("\"Pie\" VDpie ; ;\n"), 1);
    EXPECT_EQ(names(Mgetdisptab()), (std::vector<std::string>{"Pie"}));
}

TEST_F(TableLoader, MissingDisplayTableIsReportedAndMayBeLoadedLater) {
    std::string missing = dir_ / "nosuch.stb";
    // The display loader returns 1 even for a missing file, so only the report and the null table
    // show the failure; Mloadihtab returns 0 there.
    EXPECT_EQ(Mloaddisptab(missing.c_str()), 1);
    // The file opener reports the base name it tries too; ours comes last.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().severity, 1);
    EXPECT_EQ(reports.back().code, 18);
    EXPECT_EQ(reports.back().message, missing);
    EXPECT_EQ(reports.back().routine, "Mloaddisptab");
    EXPECT_EQ(Mgetdisptab(), nullptr);
    testing::internal::CaptureStderr();
    load_disp(kDispforms);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(MGtabnode(Mgetdisptab(), 0), 2);
}

TEST_F(TableLoader, CrlfFilesLoadLikePlainOnes) {
    // The line break falls between the two parts of the first entry, so a carriage return taken as
    // text would spoil the ICON key that follows. Icons must be held for that key to be stored at
    // all.
    std::string text = "\"Bar\" VDbar SIZE 3 ;\r\n ICON \"bar.ico\" ;\r\n\"Pie\" VDpie ; ;\r\n";
    M_icons_hold = 1;
    load_disp(text);
    EXPECT_EQ(names(Mgetdisptab()), (std::vector<std::string>{"Bar", "Pie"}));
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(MGdfattrib(&fmtBar), "ICON")), "bar.ico");
}

// Malformed files stop the reading with a message naming the file; the
// entries read before stay, an entry broken off keeps what was read.
TEST_F(TableLoader, MalformedDisplayTablesStopWithAMessage) {
    // "SIZE ;" has no value, so Pie keeps NAME alone and Line is not reached; "GAP" at the end of
    // the file is lost but SIZE stays. An unquoted name, or a number where the graph word belongs,
    // stops the reading before Pie becomes an entry.
    struct Case {
        const char *text;
        std::vector<std::string> names;
        std::vector<std::string> pieAttributes;  // keys of Pie's list, when loaded
    } cases[] = {
        {"\"Bar\" VDbar ; ;\n\"Pie\" VDpie SIZE ; ;\n\"Line\" VDline ; ;\n", {"Bar", "Pie"}, {"NAME"}},
        {"\"Bar\" VDbar ; ;\n\"Pie\" VDpie SIZE 2 GAP", {"Bar", "Pie"}, {"SIZE", "NAME"}},
        {"\"Bar\" VDbar ; ;\nPie VDpie ; ;\n", {"Bar"}, {}},
        {"\"Bar\" VDbar ; ;\n\"Pie\" 12 ; ;\n\"Line\" VDline ; ;\n", {"Bar"}, {}},
        {"\"Bar\" VDbar ; ;\n\"Pie\" VDpie ; ICON \"x", {"Bar", "Pie"}, {"NAME"}},
        {"\"Bar\" VDbar ; ;\n\"Pie\" VDpie ;", {"Bar", "Pie"}, {"NAME"}},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        load_disp(c.text);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(names(Mgetdisptab()), c.names) << c.text;
        EXPECT_NE(err.find("dispforms.stb"), std::string::npos) << c.text << err;
        EXPECT_NE(err.find("reading stops"), std::string::npos) << c.text << err;
        if (!c.pieAttributes.empty()) {
            EXPECT_EQ(keys(MGdfattrib(&fmtPie)), c.pieAttributes) << c.text;
        }
        Mtabdelete(Mgetdisptab());
    }
}

TEST_F(TableLoader, OverLongTokenEndsTheDisplayTable) {
    // The 600 digits give an error token where the value of SIZE belongs, which stops the reading
    // like a missing value: Pie stays and Line is not reached.
    std::string text = "\"Bar\" VDbar ; ;\n\"Pie\" VDpie SIZE " + std::string(600, '1') + " ; ;\n\"Line\" VDline ; ;\n";
    testing::internal::CaptureStderr();
    load_disp(text);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(Mgetdisptab()), (std::vector<std::string>{"Bar", "Pie"}));
    EXPECT_NE(err.find(" scanned number longer than buffer length "), std::string::npos);
}

// The attribute values come in several sorts: quoted text, a bare name (k), a number and a graph
// word. COMPATIBLE and COMPATABLE are both accepted spellings, and "Text" and "Other" share the
// word VNtext.
const char *kHandlers =
    "\"Button\" VNbutton DEF_TEMPLATE \"tmpl one\" VAR_LABELS \"a,b\" KEY_BINDINGS k SPAN 4\n"
    "  COMPATIBLE_VNTYPE VNtext ; ICON \"button.ico\" ;\n"
    "\"Text\" VNtext VAR_TYPE TEXT COMPATABLE_VNTYPE VNbutton ; ;\n"
    "\"Other\" VNtext VAR_TYPE NUMBER ; ;\n"
    "\"Null\" VNnull ; ;\n"
    "\"Motif Menu\" VNmenu WIDGETSET MOTIF ; ;\n"
    "\"OL Menu\" VNolmenu WIDGETSET OPENLOOK ; ;\n"
    "\"Ghost\" VNghost ; ;\n";

TEST_F(TableLoader, InteractionHandlersAndTheirAttributes) {
    M_icons_hold = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_ih(kHandlers), 1);
    testing::internal::GetCapturedStderr();
    Mtab *t = Mgetihtab();
    EXPECT_EQ(names(t), (std::vector<std::string>{"Button", "Text", "Other"}));
    // Just "Ghost" is reported: "Null" and the two WIDGETSET entries are left out without a
    // message.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].severity, 1);
    EXPECT_EQ(reports[0].code, 4);
    EXPECT_EQ(reports[0].message, "Interaction Handler Not Linked");
    EXPECT_EQ(reports[0].routine, "Ghost");

    alist *button = MGtab_addr_alist(t, &clsButton);
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(button, "DEF_TEMPLATE")), "tmpl one");
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(button, "VAR_LABELS")), "a,b");
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(button, "KEY_BINDINGS")), "k");
    EXPECT_EQ(value_of(button, "SPAN"), 4);
    // "Button" gives no VAR_TYPE and gets 7, the same value as NUMBER in "Other"; TEXT gives 9.
    EXPECT_EQ(value_of(button, "VAR_TYPE"), 7);
    // The graph word is resolved to the class address, and both spellings are stored under
    // COMPATABLE_VNTYPE, so a lookup has to use that key.
    EXPECT_EQ(value_of(button, "COMPATABLE_VNTYPE"), reinterpret_cast<intptr_t>(&clsText));
    EXPECT_EQ(MGalistnode(button, "COMPATIBLE_VNTYPE", nullptr), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(button, "ICON")), "button.ico");
    EXPECT_STREQ(reinterpret_cast<const char *>(value_of(button, "NAME")), "Button");

    alist *text = MGtab_name_alist(t, "Text");
    EXPECT_EQ(value_of(text, "VAR_TYPE"), 9);
    EXPECT_EQ(value_of(text, "COMPATABLE_VNTYPE"), reinterpret_cast<intptr_t>(&clsButton));
    EXPECT_EQ(value_of(MGtab_name_alist(t, "Other"), "VAR_TYPE"), 7);
    EXPECT_STREQ(MGihname(&clsButton), "Button");
    EXPECT_STREQ(MGihname(&clsText), "Text");  // the first of two entries
}

TEST_F(TableLoader, WidgetSetsFollowTheConfiguration) {
    const unsigned char yes = 1;
    // Each key holds a single byte. With both set, the two WIDGETSET entries are kept; with both
    // unset, they are left out.
    set_config(48, &yes, 1);
    set_config(49, &yes, 1);
    testing::internal::CaptureStderr();
    load_ih(kHandlers);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(Mgetihtab()), (std::vector<std::string>{"Button", "Text", "Other", "Motif Menu", "OL Menu"}));
    // WIDGETSET only decides whether the entry is loaded and is not stored as an attribute.
    EXPECT_EQ(MGalistnode(MGtab_name_alist(Mgetihtab(), "Motif Menu"), "WIDGETSET", nullptr), nullptr);
}

// A word of the other kind is never kept: an input class named as a display
// format would be called as a formatter builder, a formatter named as a
// handler as an input class. Each is reported as not linked, by its entry
// name, and its neighbours stay.
TEST_F(TableLoader, EntriesOfTheWrongKindAreNotLinked) {
    // The display flag chooses the loader. Some dropped entries carry attributes, such as
    // DEF_TEMPLATE and VARS, which must still be read to the second semicolon so that the next
    // entry starts in the right place. VNnull is reported by the display loader, though the
    // handler loader leaves it out silently.
    struct Case {
        bool display;
        const char *text;
        std::vector<std::string> kept;
        const char *dropped;
    } cases[] = {
        {true, "\"Bar\" VDbar ; ;\n\"X\" VNbutton TYPE 1 ; ;\n\"Line\" VDline ; ;\n", {"Bar", "Line"}, "X"},
        {true, "\"Null\" VNnull ; ;\n\"Pie\" VDpie ; ;\n", {"Pie"}, "Null"},
        {false, "\"B\" VNbutton ; ;\n\"Y\" VDbar DEF_TEMPLATE \"button.v\" VARS 2 ; ;\n\"T\" VNtext ; ;\n",
         {"B", "T"}, "Y"},
        {false, "\"L\" VDline ; ;\n\"M\" VNmenu ; ;\n", {"M"}, "L"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reports.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.display ? load_disp(c.text) : load_ih(c.text), 1);
        testing::internal::GetCapturedStderr();
        Mtab *t = c.display ? Mgetdisptab() : Mgetihtab();
        EXPECT_EQ(names(t), c.kept);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].severity, 1);
        EXPECT_EQ(reports[0].code, 4);
        EXPECT_EQ(reports[0].message, c.display ? "Display Format Not Linked" : "Interaction Handler Not Linked");
        EXPECT_EQ(reports[0].routine, c.dropped);
        Mtabdelete(t);
    }
}

TEST_F(TableLoader, GraphWordsKnowTheirKind) {
    // The name may be null: for a built-in word the address alone decides.
    struct Case {
        const char *name;
        const void *word;
        int32_t kind;
    } cases[] = {
        {"VDbar", &fmtBar, VI_WORD_FORMATTER},
        {nullptr, &fmtLine, VI_WORD_FORMATTER},
        {"VNbutton", &clsButton, VI_WORD_CLASS},
        {nullptr, &clsNull, VI_WORD_CLASS},
        // A built-in word is what its own row says, whatever name is given.
        {"VDbar", &clsButton, VI_WORD_CLASS},
        {"VNtext", &fmtPie, VI_WORD_FORMATTER},
        // Words of no graph table, and no word at all.
        {"VDbar", &reports, VI_WORD_NONE},
        {nullptr, &monochromeAnswer, VI_WORD_NONE},
        {"VDbar", nullptr, VI_WORD_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VI_graph_word_kind(c.name, c.word), c.kind) << (c.name ? c.name : "(null)");
}

TEST_F(TableLoader, TheKeyedHandlerFileComesFirst) {
    std::string keyed = dir_.write("keyed.stb", "\"Keyed\" VNbutton ; ;\n");
    // The path under key 18 wins over the argument, and it must be set before the load. The extra
    // byte copies the terminator.
    set_config(18, keyed.c_str(), keyed.size() + 1);
    EXPECT_EQ(load_ih(kHandlers), 1);
    EXPECT_EQ(names(Mgetihtab()), (std::vector<std::string>{"Keyed"}));
}

TEST_F(TableLoader, MissingHandlerFileIsReportedAndMayBeLoadedLater) {
    std::string missing = dir_ / "gone.stb";
    // A failed load leaves nothing marked as loaded, which is why load_ih below can still succeed;
    // a null name fails with 0 as well.
    EXPECT_EQ(Mloadihtab(missing.c_str()), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().severity, 2);
    EXPECT_EQ(reports.back().code, 18);
    EXPECT_EQ(reports.back().message, missing);
    EXPECT_EQ(reports.back().routine, "Mloadihtab");
    EXPECT_EQ(Mloadihtab(nullptr), 0);  // no name at all: reported, no crash
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_ih(kHandlers), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(MGtabnode(Mgetihtab(), 0), 3);
    EXPECT_EQ(load_ih("\"Keyed\" VNbutton ; ;\n"), 1);  // loaded once
    EXPECT_EQ(MGtabnode(Mgetihtab(), 0), 3);
}

}  // namespace
