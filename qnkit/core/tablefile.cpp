/* Table files: the tokenizer that reads the display-format and
 * interaction-handler table files, the association lists and entry tables
 * they are loaded into, and the two loaders. Start-up loads the display
 * formats (and installs the error module's formatter-name hook); the input
 * layer loads the handlers. The monochrome question goes through a hook
 * that the graphics layer installs. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "qn_config.h"
#include "qn_environ.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qn_tablefile.h"
#include "qnkit/core/core_internal.h"

extern "C" {
int32_t M_icons_hold = 0;
}

namespace {

/* ---- Tokenizer ---- */

constexpr int kBufferLength = M_TOKEN_MAX + 1;  // reported in the messages

struct Scanner {
    FILE *file = nullptr;
    int current = 0;  // 0: none yet; EOF at the end of the input
    Mtoken token = {M_TOK_ERROR, "", 0};
};
Scanner scanner;

// Plain ASCII classes, whatever the process locale.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int to_lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// A read error ends the input like its end.
int next_char() { return std::getc(scanner.file); }

int8_t finish(int code, size_t length) {
    scanner.token.text[length] = '\0';
    scanner.token.code = code;
    return static_cast<int8_t>(code);
}

int8_t finish_text(int code, size_t length) {
    scanner.token.value = static_cast<intptr_t>(length + 1);
    return finish(code, length);
}

int8_t too_long(const char *message, size_t length, bool withLength) {
    std::fputs(message, stderr);
    if (withLength)
        std::fprintf(stderr, "buffer length - %d\n", kBufferLength);
    return finish(M_TOK_ERROR, length);
}

// The characters up to the next double quote, blanks included. A file that
// ends inside the string gives an error token rather than a string that
// silently swallowed the rest of the file.
int8_t scan_string() {
    char *text = scanner.token.text;
    size_t n = 0;
    for (;;) {
        int c = next_char();
        if (c == EOF) {
            scanner.current = EOF;
            std::fputs(" menu string not closed before the end of the file\n", stderr);
            return finish(M_TOK_ERROR, n);
        }
        if (c == '"') {
            scanner.current = 0;
            return finish_text(M_TOK_STRING, n);
        }
        if (c == '\0')
            continue;
        if (n == M_TOKEN_MAX) {
            scanner.current = c;
            return too_long(" menu string longer than buffer length ", n, true);
        }
        text[n++] = static_cast<char>(c);
    }
}

// Letters, digits, ':' and '_'; the first other character stays current.
int8_t scan_identifier(int first) {
    char *text = scanner.token.text;
    size_t n = 0;
    text[n++] = static_cast<char>(first);
    for (;;) {
        int c = next_char();
        if (!(is_letter(c) || is_digit(c) || c == ':' || c == '_')) {
            scanner.current = c;
            return finish_text(M_TOK_IDENT, n);
        }
        if (n == M_TOKEN_MAX) {
            scanner.current = c;
            return too_long(" menu variable longer than buffer length ", n, true);
        }
        text[n++] = static_cast<char>(c);
    }
}

// A 32-bit number carried in a value word.
intptr_t number_word(uint32_t bits) { return static_cast<intptr_t>(static_cast<int32_t>(bits)); }

// Number text is read in the C locale, whatever the process locale.
float c_locale_float(const char *text, bool *ok) {
    locale_t cLocale = VU_c_locale();
    char *end = nullptr;
    float v = cLocale != static_cast<locale_t>(nullptr) ? strtof_l(text, &end, cLocale) : std::strtof(text, &end);
    *ok = end != text;
    return v;
}

int8_t scan_number(int first) {
    char *text = scanner.token.text;
    size_t n = 0;
    bool dot = first == '.', hex = false;
    text[n++] = static_cast<char>(first);
    for (;;) {
        int raw = next_char();
        int c = to_lower(raw);
        bool accepted = is_digit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'x' ||
                        (hex && c >= 'a' && c <= 'f');
        if (!accepted) {
            scanner.current = raw;
            break;
        }
        if (n == M_TOKEN_MAX) {
            scanner.current = raw;
            return too_long(" scanned number longer than buffer length ", n, false);
        }
        text[n++] = static_cast<char>(c);
        dot = dot || c == '.';
        hex = hex || c == 'x';
    }
    text[n] = '\0';
    if (dot) {
        bool ok;
        float v = c_locale_float(text, &ok);
        uint32_t bits = 0;
        if (ok)
            std::memcpy(&bits, &v, sizeof bits);
        scanner.token.value = number_word(bits);
        return finish(M_TOK_REAL, n);
    }
    if (hex) {
        size_t k = 0;
        for (size_t i = 0; i < n; i++)
            if (text[i] != 'x')
                text[k++] = text[i];
        text[k] = '\0';
        unsigned long v = std::strtoul(text, nullptr, 16);
        scanner.token.value = number_word(static_cast<uint32_t>(v));
        return finish(M_TOK_HEX, k);
    }
    // Base 10 over the whole text, any non-digit counting as the digit 0;
    // the 32-bit word wraps as the original's did.
    uint32_t v = 0;
    for (size_t i = 0; i < n; i++)
        v = v * 10u + static_cast<uint32_t>(is_digit(text[i]) ? text[i] - '0' : 0);
    if (text[0] == '-')
        v = 0u - v;
    scanner.token.value = number_word(v);
    return finish(M_TOK_INTEGER, n);
}

// Any other word: up to the next blank (or zero character, or the end).
int8_t scan_word(int first) {
    char *text = scanner.token.text;
    size_t n = 0;
    text[n++] = static_cast<char>(first);
    for (;;) {
        int c = next_char();
        if (c == EOF || c == '\0' || is_blank(c)) {
            scanner.current = c;
            return finish_text(M_TOK_WORD, n);
        }
        if (n == M_TOKEN_MAX) {
            scanner.current = c;
            return too_long(" menu variable longer than buffer length ", n, true);
        }
        text[n++] = static_cast<char>(c);
    }
}

/* ---- The loaded tables ---- */

struct LoadedTable {
    Mtab *head = nullptr;
    Mtab *tail = nullptr;
    bool loaded = false;
    std::vector<char *> copies;  // texts the loader copied into the lists
};
LoadedTable dispTable;
LoadedTable ihTable;

VImonochromeHook monochromeHook = nullptr;

constexpr int32_t kKeyIhstb = 18;
constexpr int32_t kKeyIncludeMotif = 48;
constexpr int32_t kKeyIncludeOpenlook = 49;
constexpr intptr_t kVarTypeDefault = 7;
constexpr intptr_t kVarTypeText = 9;

bool same(const std::string &a, const char *b) { return VIstrcmp(a.c_str(), b) == 0; }

// One key/value pair of an entry, as read.
struct Pair {
    std::string key;
    std::string text;  // the value token's text
    intptr_t value;    // the value token's value word
};

// One entry of a table file, as read. complete is false when the file
// broke it off (end of file, an error token, or a ';' in place of a value).
struct RawEntry {
    std::string name;
    std::string function;
    bool hasFunction = false;
    std::vector<Pair> attributes;
    std::vector<Pair> icons;
    bool complete = false;
};

bool is_value_code(int8_t code) {
    return code == M_TOK_INTEGER || code == M_TOK_REAL || code == M_TOK_STRING || code == M_TOK_IDENT ||
           code == M_TOK_HEX || code == M_TOK_WORD;
}

const char *token_text() { return scanner.token.text; }

// Reads pairs up to ';'. False when the section was broken off.
bool read_pairs(std::vector<Pair> &pairs) {
    for (;;) {
        int8_t code = Mscanner();
        if (code == M_TOK_END)
            return true;
        if (!is_value_code(code))
            return false;
        Pair p;
        p.key = token_text();
        code = Mscanner();
        if (!is_value_code(code))
            return false;
        p.text = token_text();
        p.value = scanner.token.value;
        pairs.push_back(std::move(p));
    }
}

enum class Read { Entry, End, Stopped };

// Reads the next entry. End: the file ended where an entry may begin;
// Stopped: a token other than a quoted string stands there (reported).
// An entry that the file breaks off is returned with complete false.
Read read_entry(RawEntry &e, const char *routine, const char *file) {
    int8_t code = Mscanner();
    if (code == M_TOK_EOF)
        return Read::End;
    if (code != M_TOK_STRING) {
        std::fprintf(stderr, "%s: %s: expected the quoted name of an entry, found \"%s\"; reading stops\n", routine,
                     file, token_text());
        return Read::Stopped;
    }
    e.name = token_text();
    code = Mscanner();
    if (code == M_TOK_IDENT) {
        e.function = token_text();
        e.hasFunction = true;
        e.complete = read_pairs(e.attributes) && read_pairs(e.icons);
    }
    if (!e.complete)
        std::fprintf(stderr, "%s: %s: entry \"%s\" is incomplete or malformed; reading stops\n", routine, file,
                     e.name.c_str());
    return Read::Entry;
}

bool device_is_monochrome() { return monochromeHook != nullptr && monochromeHook() == 1; }

// Prepends the icon pairs that the device kind and M_icons_hold let in.
alist *add_icons(alist *list, const RawEntry &e, bool monochrome, std::vector<char *> &copies) {
    if (M_icons_hold == 0)
        return list;
    const char *wanted = monochrome ? "BWICON" : "ICON";
    for (const Pair &p : e.icons) {
        if (!same(p.key, wanted))
            continue;
        char *copy = VIstrclone(p.text.c_str());
        copies.push_back(copy);
        list = MPalistnode(list, "ICON", reinterpret_cast<intptr_t>(copy));
    }
    return list;
}

// Reads the entries of an open table file through the tokenizer and hands
// each to add; stops after a broken entry; closes the file. An exception
// (only an exhausted heap of the standard containers can raise one) ends
// the reading, never the caller.
template <typename Context>
void load_entries(FILE *f, const char *routine, const char *file, void (*add)(const RawEntry &, Context &),
                  Context &context) {
    Mscanfile(f);
    try {
        for (;;) {
            RawEntry e;
            if (read_entry(e, routine, file) != Read::Entry)
                break;
            if (e.hasFunction)
                add(e, context);
            if (!e.complete)
                break;
        }
    } catch (...) {
        std::fprintf(stderr, "%s: %s: out of memory while reading\n", routine, file);
    }
    Mscanfile(nullptr);
    std::fclose(f);
}

void forget(LoadedTable &t) {
    for (char *copy : t.copies)
        VUfree(copy);
    t.copies.clear();
    t.head = t.tail = nullptr;
    t.loaded = false;
}

int32_t kind_by_name(const char *name) {
    if (name == nullptr)
        return VI_WORD_NONE;
    if (std::strncmp(name, "VD", 2) == 0)
        return VI_WORD_FORMATTER;
    if (std::strncmp(name, "VN", 2) == 0)
        return VI_WORD_CLASS;
    return VI_WORD_NONE;
}

// The word a graph row points to, or null for an empty row.
const void *row_word(const M_usrRow &row) {
    return row.pointer != nullptr ? *static_cast<void *const *>(row.pointer) : nullptr;
}

struct DisplayContext {
    bool monochrome;
};

// A display format: kept when its formatter is linked, its attribute list
// NAME = the node's name, then every attribute pair's value word, then the
// icons let in.
void add_display_entry(const RawEntry &e, DisplayContext &context) {
    void *formatter = nullptr;
    // Only a formatter word may be called as a formatter builder: an input
    // class (or anything else) named here is not linked.
    if (!VIgetExtGraph(e.function.c_str(), &formatter) || formatter == nullptr ||
        VI_graph_word_kind(e.function.c_str(), formatter) != VI_WORD_FORMATTER) {
        VEerrsignal(VE_WARNING, 4, "Display Format Not Linked", e.name.c_str());
        return;
    }
    char *name = VIstrclone(e.name.c_str());
    Mentry *entry = Mentry_create(formatter);
    alist *list = MPalistnode(nullptr, "NAME", reinterpret_cast<intptr_t>(name));
    for (const Pair &p : e.attributes)
        list = MPalistnode(list, p.key.c_str(), p.value);
    entry->attributes = add_icons(list, e, context.monochrome, dispTable.copies);
    Mtab_addnode(&dispTable.head, &dispTable.tail, name, entry);
}

struct HandlerContext {
    bool monochrome = false;
    bool motif = false;
    bool openlook = false;
    bool haveNullClass = false;
    void *nullClass = nullptr;
};

// An interaction handler: kept when its class is linked, is not the null
// class and belongs to no widget set left out by the configuration.
void add_handler_entry(const RawEntry &e, HandlerContext &context) {
    void *function = nullptr;
    // Only an input-class word may be called as a class: a formatter, data
    // or a plain function named here is not linked.
    if (!VIusrsubr(e.function.c_str(), &function) || function == nullptr ||
        VI_graph_word_kind(e.function.c_str(), function) != VI_WORD_CLASS) {
        VEerrsignal(VE_WARNING, 4, "Interaction Handler Not Linked", e.name.c_str());
        return;
    }
    std::vector<char *> copies;
    char *name = VIstrclone(e.name.c_str());
    alist *list = MPalistnode(nullptr, "NAME", reinterpret_cast<intptr_t>(name));
    list = MPalistnode(list, "VAR_TYPE", kVarTypeDefault);
    int widgetSet = 0;
    for (const Pair &p : e.attributes) {
        if (same(p.key, "DEF_TEMPLATE") || same(p.key, "VAR_LABELS") || same(p.key, "KEY_BINDINGS")) {
            char *copy = VIstrclone(p.text.c_str());
            copies.push_back(copy);
            list = MPalistnode(list, p.key.c_str(), reinterpret_cast<intptr_t>(copy));
        } else if (same(p.key, "VAR_TYPE")) {
            if (same(p.text, "TEXT"))
                MRalistnode(list, "VAR_TYPE", kVarTypeText);
        } else if (same(p.key, "COMPATIBLE_VNTYPE") || same(p.key, "COMPATABLE_VNTYPE")) {
            void *compatible = nullptr;
            VIusrsubr(p.text.c_str(), &compatible);
            list = MPalistnode(list, "COMPATABLE_VNTYPE", reinterpret_cast<intptr_t>(compatible));
        } else if (same(p.key, "WIDGETSET")) {
            if (same(p.text, "MOTIF"))
                widgetSet = 1;
            else if (same(p.text, "OPENLOOK"))
                widgetSet = 2;
        } else {
            list = MPalistnode(list, p.key.c_str(), p.value);
        }
    }
    list = add_icons(list, e, context.monochrome, copies);
    bool keep = !(context.haveNullClass && function == context.nullClass) && !(widgetSet == 1 && !context.motif) &&
                !(widgetSet == 2 && !context.openlook);
    if (!keep) {
        MRalist(list);
        VUfree(name);
        for (char *copy : copies)
            VUfree(copy);
        return;
    }
    Mentry *entry = Mentry_create(function);
    entry->attributes = list;
    Mtab_addnode(&ihTable.head, &ihTable.tail, name, entry);
    ihTable.copies.insert(ihTable.copies.end(), copies.begin(), copies.end());
}

// The error module's code-6 hook: the display-format name of the formatter
// that the routine name stands for.
const char *formatter_name(const char *routine) {
    if (routine == nullptr)
        return nullptr;
    void *address = nullptr;
    if (!VIusrsubr(routine, &address) || address == nullptr)
        return nullptr;
    return MGdfname(address);
}

}  // namespace

VImonochromeHook VIsetMonochromeHook(VImonochromeHook hook) {
    VImonochromeHook old = monochromeHook;
    monochromeHook = hook;
    return old;
}

int32_t VI_graph_word_kind(const char *name, const void *word) {
    if (word == nullptr)
        return VI_WORD_NONE;
    // A built-in word is what its own row says, whatever name found it.
    for (const M_usrRow *r = M__usrGraphs; r->name != nullptr; r++)
        if (row_word(*r) == word)
            return kind_by_name(r->name);
    // A user word: the graph row of that name (any, without a name) must
    // hold it.
    for (const M_usrRow *r = M_usrGraphs; r->name != nullptr; r++)
        if ((name == nullptr || VIstrcmp(r->name, name) == 0) && row_word(*r) == word)
            return kind_by_name(r->name);
    return VI_WORD_NONE;
}

extern "C" {

/* ---- Tokenizer ---- */

void Mscanfile(FILE *file) {
    scanner.file = file;
    scanner.current = 0;
    scanner.token.code = M_TOK_ERROR;
    scanner.token.text[0] = '\0';
    scanner.token.value = 0;
}

int8_t Mscanner(void) {
    if (scanner.file == nullptr)
        scanner.current = EOF;
    for (;;) {
        int c = scanner.current;
        if (c == EOF)
            return finish(M_TOK_EOF, 0);
        if (c == ';') {
            scanner.current = 0;
            scanner.token.text[0] = ';';
            scanner.token.text[1] = '\0';
            scanner.token.code = M_TOK_END;
            return M_TOK_END;
        }
        if (c == 0 || is_blank(c)) {
            do
                c = next_char();
            while (c == 0 || is_blank(c));
            scanner.current = c;
            continue;
        }
        if (c == '"')
            return scan_string();
        if (is_letter(c) || c == '_')
            return scan_identifier(c);
        if (is_digit(c) || c == '+' || c == '-' || c == '.')
            return scan_number(c);
        if (c == '#') {
            do
                c = next_char();
            while (c != '\n' && c != EOF);
            scanner.current = c == EOF ? EOF : 0;
            continue;
        }
        return scan_word(c);
    }
}

const Mtoken *Mgettoken(void) { return &scanner.token; }

/* ---- Association lists ---- */

alist *MPalistnode(alist *next, const char *name, intptr_t value) {
    auto node = static_cast<alist *>(VUmalloc(sizeof(alist)));
    node->next = next;
    node->name = VIstrclone(name != nullptr ? name : "");
    node->value = value;
    return node;
}

alist *MGalistnode(alist *list, const char *name, intptr_t *value) {
    for (alist *n = list; n != nullptr; n = n->next)
        if (VIstrcmp(n->name, name) == 0) {
            if (value != nullptr)
                *value = n->value;
            return n;
        }
    return nullptr;
}

alist *MRalistnode(alist *list, const char *name, intptr_t value) {
    alist *n = MGalistnode(list, name, nullptr);
    if (n != nullptr)
        n->value = value;
    return n;
}

alist *MDalistnode(alist *list, const char *name) {
    for (alist **link = &list; *link != nullptr; link = &(*link)->next) {
        alist *n = *link;
        if (VIstrcmp(n->name, name) == 0) {
            *link = n->next;
            VUfree(n->name);
            VUfree(n);
            break;
        }
    }
    return list;
}

void MRalist(alist *list) {
    while (list != nullptr) {
        alist *next = list->next;
        VUfree(list->name);
        VUfree(list);
        list = next;
    }
}

/* ---- Entries and tables ---- */

Mentry *Mentry_create(void *function) {
    auto e = static_cast<Mentry *>(VUmalloc(sizeof(Mentry)));
    e->function = function;
    e->attributes = nullptr;
    return e;
}

void Mentry_free(Mentry *entry) {
    if (entry != nullptr)
        VUfree(entry);
}

void *MGentry_addr(const Mentry *entry) { return entry != nullptr ? entry->function : nullptr; }

void MPentry_addr(Mentry *entry, void *function) {
    if (entry != nullptr)
        entry->function = function;
}

alist *MGentry_alist(const Mentry *entry) { return entry != nullptr ? entry->attributes : nullptr; }

void MPentry_alist(Mentry *entry, alist *list) {
    if (entry != nullptr)
        entry->attributes = list;
}

void Mtab_addnode(Mtab **head, Mtab **tail, char *name, Mentry *entry) {
    if (head == nullptr || tail == nullptr)
        return;
    auto node = static_cast<Mtab *>(VUmalloc(sizeof(Mtab)));
    node->next = nullptr;
    node->previous = *tail;
    node->name = name;
    node->entry = entry;
    if (*tail != nullptr)
        (*tail)->next = node;
    else
        *head = node;
    *tail = node;
}

int32_t Mtabtraverse(Mtab *table, Mtab_traverse_callback fn, void *arg) {
    if (fn == nullptr)
        return 0;
    for (Mtab *n = table; n != nullptr; n = n->next) {
        int32_t r = fn(n->name, n->entry, arg);
        if (r != 0)
            return r;
    }
    return 0;
}

intptr_t MGtabnode(Mtab *table, int32_t n) {
    if (n < 0)
        return 0;
    int32_t i = 0;
    for (Mtab *node = table; node != nullptr; node = node->next)
        if (++i == n)
            return reinterpret_cast<intptr_t>(node);
    return n == 0 ? i : 0;
}

char *MGtab_symkey(const Mtab *node) { return node != nullptr ? node->name : nullptr; }

Mentry *MGtab_symvalue(const Mtab *node) { return node != nullptr ? node->entry : nullptr; }

static Mtab *tab_by_name(Mtab *table, const char *name) {
    for (Mtab *n = table; n != nullptr; n = n->next)
        if (VIstrcmp(n->name, name) == 0)
            return n;
    return nullptr;
}

static Mtab *tab_by_addr(Mtab *table, const void *function) {
    for (Mtab *n = table; n != nullptr; n = n->next)
        if (n->entry != nullptr && n->entry->function == function)
            return n;
    return nullptr;
}

void *MGtab_name_addr(Mtab *table, const char *name) {
    Mtab *n = tab_by_name(table, name);
    return n != nullptr ? MGentry_addr(n->entry) : nullptr;
}

alist *MGtab_name_alist(Mtab *table, const char *name) {
    Mtab *n = tab_by_name(table, name);
    return n != nullptr ? MGentry_alist(n->entry) : nullptr;
}

alist *MGtab_addr_alist(Mtab *table, const void *function) {
    Mtab *n = tab_by_addr(table, function);
    return n != nullptr ? MGentry_alist(n->entry) : nullptr;
}

char *MGtab_addr_name(Mtab *table, const void *function) {
    Mtab *n = tab_by_addr(table, function);
    return n != nullptr ? n->name : nullptr;
}

void Mtabdelete(Mtab *table) {
    Mtab *first = table;
    while (table != nullptr) {
        Mtab *next = table->next;
        if (table->entry != nullptr) {
            MRalist(table->entry->attributes);
            Mentry_free(table->entry);
        }
        if (table->name != nullptr)
            VUfree(table->name);
        VUfree(table);
        table = next;
    }
    // The loaded tables are known by their heads: deleting one must not
    // leave the process-wide head pointing at freed nodes. (A table that
    // loaded empty has a null head, so a delete of nothing forgets it.)
    if (first == dispTable.head)
        forget(dispTable);
    if (first == ihTable.head)
        forget(ihTable);
}

/* ---- The display-format table ---- */

int32_t Mloaddisptab(const char *file) {
    if (dispTable.loaded)
        return 1;
    if (file == nullptr)
        file = "dispforms.stb";
    dispTable.loaded = true;
    FILE *f = VI_open_shipped(file);
    if (f == nullptr) {
        VEerrsignal(VE_WARNING, 18, file, "Mloaddisptab");
        dispTable.loaded = false;
        return 1;
    }
    DisplayContext context{device_is_monochrome()};
    load_entries(f, "Mloaddisptab", file, add_display_entry, context);
    VEsetFormatterNameHook(formatter_name);
    return 1;
}

Mtab *Mgetdisptab(void) { return dispTable.head; }

void *MGdfaddr(const char *name) { return MGtab_name_addr(dispTable.head, name); }

char *MGdfname(const void *formatter) { return MGtab_addr_name(dispTable.head, formatter); }

alist *MGdfattrib(const void *formatter) { return MGtab_addr_alist(dispTable.head, formatter); }

/* ---- The interaction-handler table ---- */

int32_t Mloadihtab(const char *file) {
    if (ihTable.loaded)
        return 1;
    const char *keyed = static_cast<const char *>(VUconfigOut[kKeyIhstb]);
    if (keyed != nullptr)
        file = keyed;
    ihTable.loaded = true;
    FILE *f = file != nullptr ? VIfopen(file) : nullptr;
    if (f == nullptr) {
        VEerrsignal(VE_SEVERE, 18, file != nullptr ? file : "(no interaction-handler table file)", "Mloadihtab");
        ihTable.loaded = false;
        return 0;
    }
    HandlerContext context;
    context.monochrome = device_is_monochrome();
    context.motif = VU_config_true(kKeyIncludeMotif);
    context.openlook = VU_config_true(kKeyIncludeOpenlook);
    context.haveNullClass = VIusrsubr("VNnull", &context.nullClass) != 0;
    load_entries(f, "Mloadihtab", file, add_handler_entry, context);
    return 1;
}

Mtab *Mgetihtab(void) { return ihTable.head; }

char *MGihname(const void *function) { return MGtab_addr_name(ihTable.head, function); }

}  // extern "C"
