/* Data streams: the handler table that opens, reads, writes and closes a
 * data source by its type, the handlers of process, file, constant and
 * memory sources, and the reader of the data-file format (ASCII numbers
 * with optional separators, raw binary elements, fixed and delimited
 * texts). The public data functions and the view reach it only through
 * Mssinit, Mssread, Msswrite and Mssterm; function sources are handed on
 * to the function-call layer. */
#include "qn_dstream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_files.h"
#include "qn_memory.h"
#include "qn_strlist.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "data_internal.h"

int32_t Mdsopenfcount = 0;
int32_t Mdseofcount = 0;

namespace {

/* ---- Streams this file opened ---- */

/* Every process or file stream opened here with the source it was opened
 * for, so that a close knows how to close it (pipe or file) and closes it
 * once only, through that source alone (a clone copies the stream field),
 * and so that the counters follow the streams, not the state bytes. */
struct SsOpen {
    DATASOURCE *source;
    FILE *file;
    bool pipe;
    bool ended;     /* counted in Mdseofcount */
};

std::vector<SsOpen> &ss_streams()
{
    static auto *streams = new std::vector<SsOpen>;
    return *streams;
}

/* The entry of the source's stream, or the end. */
std::vector<SsOpen>::iterator ss_find(DATASOURCE *source)
{
    std::vector<SsOpen> &streams = ss_streams();
    auto it = streams.begin();
    while (it != streams.end() && !(it->source == source && it->file == source->stream))
        ++it;
    return it;
}

/* Records a stream just opened and makes it the source's; 1, or 0 (the
 * stream closed again) when it cannot be recorded. */
int32_t ss_adopt(DATASOURCE *source, FILE *file, bool pipe)
{
    try {
        ss_streams().push_back(SsOpen{source, file, pipe, false});
    } catch (...) {
        pipe ? pclose(file) : fclose(file);
        return 0;
    }
    Mdsopenfcount++;
    source->stream = file;
    return 1;
}

/* Closes the source's stream when it was opened for this source, and
 * clears the field. */
void ss_close(DATASOURCE *source)
{
    auto it = ss_find(source);
    if (it != ss_streams().end()) {
        SsOpen s = *it;
        ss_streams().erase(it);
        s.pipe ? pclose(s.file) : fclose(s.file);
        Mdsopenfcount--;
        if (s.ended)
            Mdseofcount--;
    }
    source->stream = nullptr;
}

/* A separator byte as it acts: codes 1..127 separate, any other is none. */
int ss_sep(char c)
{
    return c >= 1 ? c : 0;
}

/* Element size of types 1..9, 0 (and no report) for any other. */
int ss_elem_size(int type)
{
    return type >= 1 && type <= 9 ? VIvarsize(type) : 0;
}

/* Elements of a variable that the buffer has room for. */
int64_t ss_capacity(const DSVAR *var, int size)
{
    if (!var->buffer || var->bufferBytes <= 0 || size <= 0)
        return 0;
    return var->bufferBytes / size;
}

/* rows x columns, 0 when either is not positive. */
int64_t ss_elements(const DSVAR *var)
{
    if (var->rows <= 0 || var->columns <= 0)
        return 0;
    return (int64_t)var->rows * var->columns;
}

/* ---- The reader's view of a stream ---- */

constexpr int SS_PUSHBACK = 32;
constexpr size_t SS_TEXT_MAX = size_t(1) << 24;  /* longest delimited text kept */
constexpr size_t SS_CHUNK = 16384;                /* raw reads go through this */

/* The working state of one read: the stream with a small push-back stack
 * of its own (a number is recognised by looking a few bytes ahead, and
 * what it does not take goes back), the separators, and the flags. The
 * stack goes back into the stream when the read ends. */
struct SsReader {
    FILE *file = nullptr;
    int back[SS_PUSHBACK];
    int depth = 0;
    int64_t taken = 0;      /* bytes taken from the stream */
    int iter = 0, var = 0, elem = 0;
    bool binary = false;
    bool eod = false, eoi = false, eov = false, eoe = false;
    bool unreadable = false;
    std::string text;

    int get()
    {
        if (depth)
            return back[--depth];
        int c = getc_unlocked(file);
        if (c != EOF)
            taken++;
        return c;
    }
    void unget(int c)
    {
        if (c != EOF && depth < SS_PUSHBACK)
            back[depth++] = c;
    }
    /* Reads up to n bytes (the pushed-back ones first); the count read. */
    size_t read(unsigned char *to, size_t n)
    {
        size_t k = 0;
        while (k < n && depth)
            to[k++] = (unsigned char)back[--depth];
        if (n - k <= 64) {
            // A few bytes (one element, say) are cheaper one by one.
            for (int c; k < n && (c = getc_unlocked(file)) != EOF; taken++)
                to[k++] = (unsigned char)c;
        } else if (k < n) {
            size_t got = fread(to + k, 1, n - k, file);
            taken += (int64_t)got;
            k += got;
        }
        return k;
    }
    /* Hands the pushed-back bytes back to the stream, next one last. */
    void flush()
    {
        for (int i = 0; i < depth; i++)
            ungetc(back[i], file);
        depth = 0;
    }
    /* Bytes taken from the stream for good. */
    int64_t consumed() const { return taken - depth; }

    /* Skipping after an element: up to and including the element
     * separator, or a variable or iteration separator met first. */
    void skip_element()
    {
        for (;;) {
            int c = get();
            if (c == EOF) { eod = true; return; }
            if (c == elem) { eoe = true; return; }
            if (var && c == var) { eov = true; return; }
            if (iter && c == iter) { eoi = true; return; }
        }
    }
    /* Skipping after a variable: up to the variable separator, or an
     * iteration separator met first. */
    void skip_variable()
    {
        for (;;) {
            int c = get();
            if (c == EOF) { eod = true; return; }
            if (c == var) { eov = true; return; }
            if (iter && c == iter) { eoi = true; return; }
        }
    }
    void skip_iteration()
    {
        for (;;) {
            int c = get();
            if (c == EOF) { eod = true; return; }
            if (c == iter) { eoi = true; return; }
        }
    }
    /* Reads and drops n bytes; false when the stream ended first. */
    bool discard(int64_t n)
    {
        unsigned char chunk[SS_CHUNK];
        while (n > 0) {
            size_t want = n < (int64_t)SS_CHUNK ? (size_t)n : SS_CHUNK;
            if (read(chunk, want) < want)
                return false;
            n -= (int64_t)want;
        }
        return true;
    }
};

/* ---- Numbers in text ---- */

/* Result of looking for one number. */
enum SsScan { SS_NUMBER, SS_NOTHING, SS_END };

constexpr int SS_MAXDIGITS = 800;   /* significant digits that can matter */

inline bool ss_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool ss_digit(int c) { return (unsigned)(c - '0') < 10u; }
inline bool ss_letter(int c, char lower) { return c != EOF && (c | 0x20) == lower; }

const double ss_p10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const float ss_p10f[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

/* The significant digits of a decimal number and its power of ten: the
 * value is digits x 10^exp10 (a nonzero digit dropped beyond the kept
 * ones leaves 'sticky', which is all correct rounding needs of them). */
struct SsDecimal {
    char digits[SS_MAXDIGITS];
    int count = 0;
    uint64_t mantissa = 0;  /* the first 19 digits */
    int64_t exp10 = 0;
    bool sticky = false;

    void integer_digit(int c)
    {
        if (count == 0 && c == '0')
            return;
        if (count < SS_MAXDIGITS) {
            if (count < 19)
                mantissa = mantissa * 10 + (uint64_t)(c - '0');
            digits[count++] = (char)c;
        } else {
            if (exp10 < (int64_t(1) << 40))
                exp10++;
            sticky |= c != '0';
        }
    }
    void fraction_digit(int c)
    {
        if (count == 0 && c == '0') {
            if (exp10 > -(int64_t(1) << 40))
                exp10--;
            return;
        }
        if (count < SS_MAXDIGITS) {
            if (count < 19)
                mantissa = mantissa * 10 + (uint64_t)(c - '0');
            digits[count++] = (char)c;
            exp10--;
        } else {
            sticky |= c != '0';
        }
    }

    /* The value, rounded correctly to double, or to float when asked (the
     * float then returned widened, exactly). Short numbers are computed
     * directly where that is exact; the others go through the C library's
     * conversion of a plain "digitsEexp" text (no radix character, so the
     * locale cannot change it). */
    double value(bool negative, int64_t exponent, bool asFloat) const
    {
        if (count == 0)
            return negative ? -0.0 : 0.0;
        int64_t e = exp10 + exponent;
        if (!sticky && count <= 19) {
            if (asFloat) {
                if (mantissa <= (uint64_t(1) << 24) && e >= -10 && e <= 10) {
                    float f = (float)mantissa;
                    f = e >= 0 ? f * ss_p10f[e] : f / ss_p10f[-e];
                    return negative ? -(double)f : (double)f;
                }
            } else if (mantissa <= (uint64_t(1) << 53)) {
                uint64_t m = mantissa;
                if (e > 22 && e <= 22 + 15) {
                    uint64_t scale = (uint64_t)ss_p10[e - 22];
                    if (m <= (uint64_t(1) << 53) / scale) {
                        m *= scale;
                        e = 22;
                    }
                }
                if (e >= -22 && e <= 22) {
                    double d = (double)m;
                    d = e >= 0 ? d * ss_p10[e] : d / ss_p10[-e];
                    return negative ? -d : d;
                }
            }
        }
        char text[SS_MAXDIGITS + 24];
        size_t n = 0;
        if (negative)
            text[n++] = '-';
        std::memcpy(text + n, digits, (size_t)count);
        n += (size_t)count;
        if (sticky) {
            text[n++] = '1';
            e--;
        }
        if (e > 999999)
            e = 999999;
        if (e < -999999)
            e = -999999;
        std::snprintf(text + n, sizeof text - n, "e%lld", (long long)e);
        return asFloat ? (double)std::strtof(text, nullptr) : std::strtod(text, nullptr);
    }
};

/* Looks for one number after white space: decimal notation with an
 * optional sign, fraction and exponent, or "inf", "infinity", "nan" in any
 * case. Whatever does not belong to the number is given back, so a text
 * that holds no number is left unread (SS_NOTHING); SS_END when the stream
 * ended before a number. */
SsScan ss_scan(SsReader &r, bool asFloat, double *out)
{
    int c = r.get();
    while (ss_space(c))
        c = r.get();
    if (c == EOF)
        return SS_END;
    int sign = 0;
    if (c == '+' || c == '-') {
        sign = c;
        c = r.get();
    }
    bool negative = sign == '-';

    if (ss_digit(c) || c == '.') {
        SsDecimal d;
        bool any = false;
        while (ss_digit(c)) {
            any = true;
            d.integer_digit(c);
            c = r.get();
        }
        if (c == '.') {
            int next = r.get();
            if (!any && !ss_digit(next)) {
                r.unget(next);
                r.unget('.');
                if (sign)
                    r.unget(sign);
                return next == EOF ? SS_END : SS_NOTHING;
            }
            c = next;
            while (ss_digit(c)) {
                d.fraction_digit(c);
                c = r.get();
            }
        }
        int64_t exponent = 0;
        if (c == 'e' || c == 'E') {
            int c1 = r.get(), c2 = c1;
            if (c1 == '+' || c1 == '-')
                c2 = r.get();
            if (ss_digit(c2)) {
                while (ss_digit(c2)) {
                    if (exponent < 1000000000)
                        exponent = exponent * 10 + (c2 - '0');
                    c2 = r.get();
                }
                if (c1 == '-')
                    exponent = -exponent;
                c = c2;
            } else {
                // "1e", "1e+": the number ends before the 'e'.
                r.unget(c2);
                if (c2 != c1)
                    r.unget(c1);
            }
        }
        r.unget(c);
        *out = d.value(negative, exponent, asFloat);
        return SS_NUMBER;
    }

    if (ss_letter(c, 'i') || ss_letter(c, 'n')) {
        const char *word = ss_letter(c, 'i') ? "infinity" : "nan";
        int full = (int)std::strlen(word);
        int got[8];
        int n = 0;
        got[n++] = c;
        int next = 0;
        while (n < full) {
            next = r.get();
            if (!ss_letter(next, word[n])) {
                r.unget(next);
                break;
            }
            got[n++] = next;
        }
        if (n >= 3) {
            for (int i = n < full ? n - 1 : 0; i >= 3; i--)   // "infin": the number is "inf"
                r.unget(got[i]);
            double v = word[0] == 'i' ? HUGE_VAL : std::nan("");
            *out = negative ? -v : v;
            return SS_NUMBER;
        }
        for (int i = n - 1; i >= 0; i--)
            r.unget(got[i]);
        if (sign)
            r.unget(sign);
        return next == EOF ? SS_END : SS_NOTHING;
    }

    r.unget(c);
    if (sign)
        r.unget(sign);
    return c == EOF ? SS_END : SS_NOTHING;
}

/* ---- Variables ---- */

/* Numeric elements in text: one number per element, each followed by the
 * skip to the element separator when one is set. An element whose number
 * cannot be read keeps its value; so does one whose separator search ran
 * into the end of the data. */
void ss_read_ascii(SsReader &r, DSVAR *var, int type)
{
    int size = ss_elem_size(type);
    int64_t n = ss_elements(var), cap = ss_capacity(var, size);
    unsigned char *buffer = static_cast<unsigned char *>(var->buffer);
    bool asFloat = type == 7;
    r.eov = false;
    for (int64_t i = 0; i < n && !r.eod && !r.eoi && !r.eov; i++) {
        r.eoe = false;
        double value = 0.0;
        SsScan got = ss_scan(r, asFloat, &value);
        if (got == SS_END) {
            r.eod = true;
            break;
        }
        if (got == SS_NOTHING) {
            r.unreadable = true;
            VEerrsignal(VE_WARNING, 4, "variable unreadable", var->name);
            continue;
        }
        if (r.elem)
            r.skip_element();
        if (!r.eod && i < cap)
            dm_store(buffer + i * size, type, value);
    }
}

/* Numeric elements in binary: raw elements in the machine's byte order.
 * Elements beyond the buffer are read and dropped; a last element cut
 * short by the end of the data keeps its old value. */
void ss_read_binary(SsReader &r, DSVAR *var, int type)
{
    int size = ss_elem_size(type);
    int64_t n = ss_elements(var), cap = ss_capacity(var, size);
    if (n > INT64_MAX / 8)
        n = INT64_MAX / 8;
    unsigned char *buffer = static_cast<unsigned char *>(var->buffer);
    unsigned char chunk[SS_CHUNK];
    int64_t perChunk = (int64_t)(SS_CHUNK / (size_t)size);
    for (int64_t i = 0; i < n;) {
        int64_t k = n - i < perChunk ? n - i : perChunk;
        size_t want = (size_t)(k * size);
        size_t got = r.read(chunk, want);
        int64_t whole = (int64_t)(got / (size_t)size);
        if (i < cap) {
            int64_t keep = whole < cap - i ? whole : cap - i;
            std::memcpy(buffer + i * size, chunk, (size_t)(keep * size));
        }
        i += whole;
        if (got < want) {
            r.eod = true;
            return;
        }
    }
}

/* Fixed-length text: rows x columns - 1 raw bytes and a terminating zero.
 * Bytes beyond the buffer are read and dropped; a text cut short by the
 * end of the data leaves the old text. */
void ss_read_fixed(SsReader &r, DSVAR *var)
{
    int64_t n = ss_elements(var) - 1;
    if (n < 0)
        return;
    int64_t room = ss_capacity(var, 1) - 1;   // keeps the zero inside the buffer
    int64_t fit = room < 0 ? 0 : (n < room ? n : room);
    r.text.resize((size_t)fit);
    if (r.read(reinterpret_cast<unsigned char *>(r.text.data()), (size_t)fit) < (size_t)fit ||
        !r.discard(n - fit)) {
        r.eod = true;
        return;
    }
    if (room < 0)
        return;
    char *buffer = static_cast<char *>(var->buffer);
    std::memcpy(buffer, r.text.data(), (size_t)fit);
    buffer[fit] = '\0';
}

/* Whether c ends a delimited text of the delimiter (or quote). */
inline bool ss_ends_text(int c, int delimiter, int quote)
{
    if (quote)
        return c == quote;
    if (delimiter == ' ')
        return c == ' ' || c == '\t' || c == '\n';
    return c == delimiter;
}

/* Delimited text: the leading part is skipped by the delimiter's kind, the
 * text collected up to the delimiter (a quoted text up to its quote, and
 * on to the opening quote of the next one). An empty text, or one that the
 * end of the data cut short, leaves the variable's old text. A text longer
 * than the buffer gets a new buffer, in steps of 256 bytes. */
void ss_read_delimited(SsReader &r, DSVAR *var)
{
    int delimiter = (unsigned char)var->delimiter;
    int quote = 0;
    int c = r.get();
    switch (delimiter) {
    case 1:
    case 2:
        quote = delimiter == 1 ? '\'' : '"';
        if (c == quote)
            c = r.get();
        break;
    case ' ':
        while (c == ' ' || c == '\t' || c == '\n')
            c = r.get();
        break;
    case '"':
    case '\'':
        while (c == delimiter || c == '\n')
            c = r.get();
        break;
    default:
        if (c == delimiter)
            c = r.get();
        break;
    }
    std::string &text = r.text;
    text.clear();
    while (c != EOF && !ss_ends_text(c, delimiter, quote)) {
        if (text.size() < SS_TEXT_MAX)
            text.push_back((char)c);
        c = r.get();
    }
    if (c == EOF) {
        r.eod = true;
        return;
    }
    if (quote) {
        // On to the next opening quote; the text itself is complete, so
        // the end of the data here is left to the next read to find.
        do
            c = r.get();
        while (c != EOF && c != quote);
    }
    if (text.empty())
        return;
    size_t size = (text.size() + 1 + 255) / 256 * 256;
    if (var->buffer && var->bufferBytes >= 0 && size <= (size_t)var->bufferBytes) {
        std::memcpy(var->buffer, text.c_str(), text.size() + 1);
        return;
    }
    char *fresh = static_cast<char *>(VUmalloc(size + 1));
    std::memcpy(fresh, text.data(), text.size());
    std::memset(fresh + text.size(), 0, size + 1 - text.size());
    MPvdsnewbuff(var, fresh, (int32_t)size);
    var->bufferBytes = (int32_t)size;
    var->bufferCount = (int32_t)size;
}

/* Reads one variable of the iteration (nothing once the data or the
 * iteration has ended); in text, then skips to the variable separator. */
void Mssfreadvar(SsReader &r, DSVAR *var)
{
    if (r.eod || r.eoi || !var || var->check != M_CHK_DSVAR)
        return;
    int type = MGvdstype(var);
    int layout = MGvdtexttype(var);
    if (layout == 102 || layout == 100) {
        if (layout == 102)
            ss_read_fixed(r, var);
        else
            ss_read_delimited(r, var);
        if (r.binary)
            return;
        r.eov = false;
    } else if (ss_elem_size(type) == 0) {
        return;
    } else if (r.binary) {
        ss_read_binary(r, var, type);
        return;
    } else {
        ss_read_ascii(r, var, type);
    }
    if (!r.eov && !r.eoi && !r.eod && r.var)
        r.skip_variable();
}

intptr_t ss_visit(void *record, intptr_t, void *reader)
{
    Mssfreadvar(*static_cast<SsReader *>(reader), static_cast<DSVAR *>(record));
    return 1;
}

/* Gives every element of a numeric variable its initial value. */
intptr_t ss_initval(void *record, intptr_t, void *)
{
    DSVAR *var = static_cast<DSVAR *>(record);
    if (var->check != M_CHK_DSVAR)
        return 1;
    int type = MGvdstype(var);
    int size = type == 9 ? 0 : ss_elem_size(type);
    if (size == 0)
        return 1;
    int64_t n = ss_elements(var), cap = ss_capacity(var, size);
    if (n > cap)
        n = cap;
    unsigned char *buffer = static_cast<unsigned char *>(var->buffer);
    for (int64_t i = 0; i < n; i++)
        dm_store(buffer + i * size, type, (double)var->initval);
    return 1;
}

}  // namespace

/* ---- The handler table ---- */

const MssHandlers Mssdstreamtab[7] = {
    /* 0 */ {nullptr, nullptr, nullptr, nullptr},
    /* 1 process */ {Mssprocinit, Mssprocterm, Mssfread, Mssnowrite},
    /* 2 file */ {Mssfileinit, Mssfileterm, Mssfread, Mssnowrite},
    /* 3 constant */ {Mssinitvals, Mssnoterm, Mssnoread, Mssnowrite},
    /* 4 */ {nullptr, nullptr, nullptr, nullptr},
    /* 5 function */ {Mssfcninit, Mssfcnterm, Mssreadcall, Msswritecall},
    /* 6 memory */ {Mssmeminit, Mssnoterm, Mssnoread, Mssnowrite},
};

/* The row of the source's type, or null. */
static const MssHandlers *ss_row(const DATASOURCE *source)
{
    return source->type <= 6 ? &Mssdstreamtab[source->type] : nullptr;
}

/* ---- Dispatch ---- */

/* Opens the source (closing it first when it is not closed): the init
 * handler's result, state 1 when nonzero; 0 with an error for a type that
 * has no handler. */
int32_t Mssinit(DATASOURCE *source)
{
    if (!source)
        return 0;
    const char *mode = source->format == M_DS_BINARY ? "rb" : "r";
    if (source->state != M_DS_CLOSED)
        Mssterm(source);
    const MssHandlers *row = ss_row(source);
    if (row && row->init) {
        int32_t result = row->init(source, mode);
        if (result)
            source->state = M_DS_OPEN;
        return result;
    }
    VEerrsignal(VE_SEVERE, 4, "unknown data stream type", "Mssinit");
    std::fprintf(stderr, "&dstream=%p, name=%s, type=%x\n", static_cast<void *>(source),
                 source->name ? source->name : "(null)", (unsigned)source->type);
    return 0;
}

/* Runs the term handler of a source that is not closed; leaves it closed. */
void Mssterm(DATASOURCE *source)
{
    if (!source)
        return;
    const MssHandlers *row = ss_row(source);
    if (source->state != M_DS_CLOSED && row && row->term)
        row->term(source);
    source->state = M_DS_CLOSED;
}

/* Tells of the values a read or an initialisation gave: the variable, or
 * every variable of the source. A function call may write into variables
 * of other sources through its arguments: that is told as a change of
 * links. */
static void ss_notice(DATASOURCE *source, DSVAR *variable)
{
    if (source->type == M_DS_FUNCTION) {
        dm_links_changed();
        return;
    }
    if (variable) {
        dm_var_changed(variable);
        return;
    }
    for (DSVAR *v = source->vars; v; v = v->next)
        if (v->check == M_CHK_DSVAR)
            dm_var_changed(v);
}

int32_t Mssread(DATASOURCE *source, DSVAR *variable)
{
    if (!source || source->state != M_DS_OPEN)
        return 0;
    const MssHandlers *row = ss_row(source);
    uint64_t untold = dm_untold_calls;
    int32_t errors = VEerrcount();
    int32_t result = row && row->read ? row->read(source, variable) : 0;
    // A function source's read whose calls all told their stores, with no
    // report (whose handler might have changed anything), told all it
    // changed already.
    if (source->type != M_DS_FUNCTION || untold != dm_untold_calls || errors != VEerrcount())
        ss_notice(source, variable);
    return result;
}

int32_t Msswrite(DATASOURCE *source, DSVAR *variable)
{
    if (!source || source->state != M_DS_OPEN)
        return 0;
    const MssHandlers *row = ss_row(source);
    return row && row->write ? row->write(source, variable) : 0;
}

/* ---- Init and term handlers ---- */

/* Every element of every numeric variable (rows x columns, as far as the
 * buffer goes) receives the variable's initial value; texts are kept. */
int32_t Mssinitvals(DATASOURCE *source, const char *)
{
    if (source && source->vars) {
        Mtraverse(source->vars, ss_initval, nullptr);
        ss_notice(source, nullptr);
    }
    return 1;
}

/* Starts the source's name as a command and reads its output. */
int32_t Mssprocinit(DATASOURCE *source, const char *mode)
{
    if (!source)
        return 0;
    FILE *pipe = VIpopen(source->name, mode);
    if (!pipe) {
        VEerrsignal(VE_SEVERE, 18, source->name, "Mssinit");
        return 0;
    }
    Mssinitvals(source, mode);
    return ss_adopt(source, pipe, true);
}

/* The file of a file source opened with the mode, or null: a name that
 * finds exactly one file through the current directory and the search
 * path (%NAME% references and patterns resolved) is replaced by that
 * file's name, then the name is opened as given or along the search path. */
static FILE *ss_open_file(const char *given, const char *mode)
{
    if (!given)
        return nullptr;
    VUsl directories = VUslCreate(0);
    VUsl found = VUslCreate(0);
    VUsl search = VUgetSearchPath2();
    FILE *file = nullptr;
    try {
        VUslAddString(directories, "./");
        for (int32_t i = 0; i < VUslLength(search); i++)
            VUslAddString(directories, VUslList(search)[i]);
        std::string name = given;
        if (VIfind_files(given, directories, found) == 1) {
            // A match inside a directory of the list comes back as a bare
            // name; the folder part of the given name stays in front of it.
            std::string match = VUslList(found)[0];
            size_t slash = name.find_last_of("/\\");
            if (match.find_first_of("/\\") == std::string::npos && slash != std::string::npos)
                match = name.substr(0, slash + 1) + match;
            name = match;
        }
        file = VUxopen2(nullptr, name.c_str(), mode, search, nullptr);
    } catch (...) {
        file = nullptr;
    }
    VUslDestroy(found);
    VUslDestroy(directories);
    return file;
}

/* Opens the source's file; the variables get their initial values whether
 * or not it opens. */
int32_t Mssfileinit(DATASOURCE *source, const char *mode)
{
    if (!source)
        return 0;
    Mssinitvals(source, mode);
    FILE *file = ss_open_file(source->name, mode);
    if (!file) {
        VEerrsignal(VE_SEVERE, 18, source->name, "Mssinit");
        return 0;
    }
    return ss_adopt(source, file, false);
}

int32_t Mssmeminit(DATASOURCE *source, const char *mode)
{
    return Mssinitvals(source, mode);
}

/* A function source: initial values and its INIT call; open afterwards
 * whatever INIT answered. */
int32_t Mssfcninit(DATASOURCE *source, const char *mode)
{
    if (!source)
        return 0;
    if (source->state == M_DS_OPEN)
        return 1;
    Mssinitvals(source, mode);
    int32_t result = Mssinitcall(source);
    source->state = M_DS_OPEN;
    return result;
}

void Mssprocterm(DATASOURCE *source)
{
    if (source)
        ss_close(source);
}

void Mssfileterm(DATASOURCE *source)
{
    if (source)
        ss_close(source);
}

void Mssfcnterm(DATASOURCE *source)
{
    if (source)
        Msstermcall(source);
}

void Mssnoterm(DATASOURCE *) {}

int32_t Mssnoread(DATASOURCE *, DSVAR *) { return 1; }

int32_t Mssnowrite(DATASOURCE *, DSVAR *) { return 1; }

/* ---- Reading ---- */

/* One iteration (or one variable and the rest of its iteration) from the
 * source's stream. A read that took nothing from the stream while some
 * number could not be read would find the same text again every time: the
 * data counts as ended then. At end of data the state becomes 0. */
int32_t Mssfread(DATASOURCE *source, DSVAR *variable)
{
    if (!source || source->state == M_DS_CLOSED)
        return 1;
    bool ended = true;
    if (source->stream) {
        try {
            SsReader r;
            r.file = source->stream;
            r.iter = ss_sep(source->iterSep);
            r.var = ss_sep(source->varSep);
            r.elem = ss_sep(source->elemSep);
            r.binary = source->format == M_DS_BINARY;
            if (variable)
                Mssfreadvar(r, variable);
            else if (source->vars)
                Mtraverse(source->vars, ss_visit, &r);
            if (!r.eoi && !r.eod && r.iter)
                r.skip_iteration();
            if (r.unreadable && r.consumed() == 0)
                r.eod = true;
            r.flush();
            ended = r.eod;
        } catch (...) {
            ended = true;
        }
    }
    if (ended) {
        auto open = ss_find(source);
        if (open != ss_streams().end() && !open->ended) {
            open->ended = true;
            Mdseofcount++;
        }
        source->state = M_DS_EOD;
    }
    return 1;
}

/* ---- Type tests ---- */

int32_t Mssiscnst(DATASOURCE *source) { return source && source->type == M_DS_CONSTANT; }
int32_t Mssisfile(DATASOURCE *source) { return source && source->type == M_DS_FILE; }
int32_t Mssisfunc(DATASOURCE *source) { return source && source->type == M_DS_FUNCTION; }
int32_t Mssismem(DATASOURCE *source) { return source && source->type == M_DS_MEMORY; }
int32_t Mssisproc(DATASOURCE *source) { return source && source->type == M_DS_PROCESS; }
