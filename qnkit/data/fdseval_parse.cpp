/* The expression language's scanner and parser. The scanner reads a copy
 * of the program text one character at a time (longest token wins); the
 * parser is an operator-precedence parser on explicit stacks that emits
 * the flat code of fdseval_internal.h as it reduces, so that no input can
 * exhaust the native stack. Include statements splice a file's text into
 * the copy. fdseval.cpp supplies the operations and runs the result. */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <sys/stat.h>

#include "fdseval_internal.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qnkit/core/core_internal.h"

int32_t fe_scanner_fail_countdown = 0;

namespace {

/* ---- Name numbers ---------------------------------------------------------- */

std::unordered_map<std::string, int32_t> *fe_names = nullptr;

/* ---- Characters and tokens ------------------------------------------------- */

constexpr int FE_EOF_CH = -1;
constexpr int T_EOF = 256, T_INCLUDE = 257, T_DOLLAR = 258, T_NAME = 259, T_NUMBER = 260;

bool fe_is_digit(int c) { return c >= '0' && c <= '9'; }
bool fe_is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool fe_is_name(int c) { return fe_is_letter(c) || fe_is_digit(c) || c == '_'; }
bool fe_is_include(int c) { return fe_is_name(c) || c == '.' || c == '/'; }
bool fe_is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
int fe_hex_value(int c)
{
    if (fe_is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct FeToken {
    int kind = T_EOF;
    double number = 0.0;
    int32_t ival = 0;  // the digit of $n, the number of a name
    std::string text;  // a name, or the file of an include
};

// A text buffer for the scanner, or null when the heap (or the test seam)
// refuses it; size + 1 bytes, the last one zero.
char *fe_text_alloc(size_t size)
{
    if (fe_scanner_fail_countdown > 0 && --fe_scanner_fail_countdown == 0)
        return nullptr;
    char *p = static_cast<char *>(std::malloc(size + 1));
    if (p)
        p[size] = '\0';
    return p;
}

const char *const fe_msg_parse = "parse error";
const char *const fe_msg_overflow = "parser stack overflow";
const char *const fe_msg_scanner_memory = "out of dynamic memory in the scanner";
const char *const fe_msg_parser_memory = "out of dynamic memory in the parser";

/* ---- Scanner --------------------------------------------------------------- */

// Outcome of an include statement.
enum class FeInclude { go_on, fail };

// Reads the context's copy of the text. Positions are virtual: 0.. are
// characters of the text, -n..-1 the n characters read from an earlier
// text before an include replaced it and not yet consumed. Characters are
// fetched from the text only when a token needs them; the context's read
// position is the end of what was fetched.
class FeScanner {
public:
    explicit FeScanner(FDSevalCtx *ctx) : ctx_(ctx) {}
    ~FeScanner()
    {
        std::free(text_);
        ctx_->text = nullptr;
        ctx_->pos = 0;
    }
    FeScanner(const FeScanner &) = delete;
    FeScanner &operator=(const FeScanner &) = delete;

    // Copies the text; false when no buffer could be had.
    bool start(const char *text)
    {
        size_t n = std::strlen(text);
        text_ = fe_text_alloc(n);
        if (!text_)
            return false;
        std::memcpy(text_, text, n);
        len_ = n;
        ctx_->text = text_;
        ctx_->pos = 0;
        return true;
    }

    // Scans the next token into t.
    void next(FeToken &t);

    // Runs the include of t.text whose token began at start.
    FeInclude include(const FeToken &t);

    // Reports m as a syntax or call error at the read position.
    void report(std::string_view m)
    {
        if (text_)
            fe_report(ctx_, fe_caret_report(text_, len_, p_, m));
        else
            fe_report(ctx_, m);
    }

    int64_t token_start() const { return start_; }

private:
    // The character at virtual position i (fetching up to it), or
    // FE_EOF_CH past the end.
    int at(int64_t i)
    {
        if (i < 0)
            return static_cast<unsigned char>(pend_[np_ + i]);
        size_t k = static_cast<size_t>(i);
        if (k < p_)
            return static_cast<unsigned char>(text_[k]);
        if (eof_)
            return FE_EOF_CH;
        while (p_ <= k) {
            if (p_ >= len_) {
                eof_ = true;
                return FE_EOF_CH;
            }
            p_++;
        }
        ctx_->pos = p_;
        return static_cast<unsigned char>(text_[k]);
    }

    std::string slice(int64_t from, int64_t to)
    {
        std::string s;
        s.reserve(static_cast<size_t>(to - from));
        for (int64_t i = from; i < to; i++)
            s.push_back(static_cast<char>(at(i)));
        return s;
    }

    // End of the decimal number form starting at s (s when none matches).
    int64_t decimal_end(int64_t s)
    {
        int64_t i = s;
        while (fe_is_digit(at(i)))
            i++;
        if (at(i) == '.') {
            i++;
            while (fe_is_digit(at(i)))
                i++;
        }
        int64_t end = i;
        if (at(i) == 'e') {
            int64_t j = i + 1;
            if (at(j) == '-')
                j++;
            if (fe_is_digit(at(j))) {
                while (fe_is_digit(at(j)))
                    j++;
                end = j;
            }
        }
        return end;
    }

    FeInclude fail(const std::string &m)
    {
        report(m);
        return FeInclude::fail;
    }

    FDSevalCtx *ctx_;
    char *text_ = nullptr;
    size_t len_ = 0;
    size_t p_ = 0;       // characters fetched from the text
    int64_t c_ = 0;      // next character to consume
    int64_t start_ = 0;  // start of the last token
    char pend_[8] = {};
    int np_ = 0;
    bool eof_ = false;
    std::vector<size_t> regionEnds_;  // ends of the included texts, innermost last
    int32_t includes_ = 0;
};

void FeScanner::next(FeToken &t)
{
    t.text.clear();
    for (;;) {
        int64_t s = c_;
        start_ = s;
        int ch = at(s);
        if (ch == FE_EOF_CH) {
            t.kind = T_EOF;
            return;
        }
        if (fe_is_space(ch)) {
            int64_t i = s + 1;
            while (fe_is_space(at(i)))
                i++;
            c_ = i;
            continue;
        }
        if (ch == '/' && at(s + 1) == '*') {
            // A comment runs to the first '/', which must follow a '*' of
            // its own; else the '/' is an operator character.
            int64_t i = s + 2;
            int k;
            while ((k = at(i)) != FE_EOF_CH && k != '/')
                i++;
            if (k == '/' && i - 1 >= s + 2 && at(i - 1) == '*') {
                c_ = i + 1;
                continue;
            }
            c_ = s + 1;
            t.kind = '/';
            return;
        }
        switch (ch) {
        case '!': {
            int n = at(s + 1);
            if (n == '=') {
                c_ = s + 2;
                t.kind = FE_T_NE;
                return;
            }
            if (fe_is_include(n)) {
                int64_t i = s + 2;
                while (fe_is_include(at(i)))
                    i++;
                t.text = slice(s + 1, i);
                c_ = i;
                t.kind = T_INCLUDE;
                return;
            }
            break;
        }
        case '$': {
            int n = at(s + 1);
            if (n >= '1' && n <= '9') {
                c_ = s + 2;
                t.kind = T_DOLLAR;
                t.ival = n - '0';
                return;
            }
            break;
        }
        case '=':
        case '<':
        case '>': {
            static const int one[] = {'=', FE_T_LT, FE_T_GT};
            static const int two[] = {FE_T_EQ, FE_T_LE, FE_T_GE};
            int row = ch == '=' ? 0 : ch == '<' ? 1 : 2;
            if (at(s + 1) == '=') {
                c_ = s + 2;
                t.kind = two[row];
            } else {
                c_ = s + 1;
                t.kind = one[row];
            }
            return;
        }
        default:
            break;
        }
        if (fe_is_letter(ch) || ch == '_' || fe_is_digit(ch) || ch == '.') {
            int64_t nameEnd = s, numEnd = s, hexEnd = s;
            if (fe_is_letter(ch) || ch == '_') {
                int64_t i = s + 1;
                while (fe_is_name(at(i)))
                    i++;
                nameEnd = i;
            }
            if (fe_is_digit(ch) || ch == '.' || ch == 'e')
                numEnd = decimal_end(s);
            if (ch == '0' && at(s + 1) == 'x' && fe_hex_value(at(s + 2)) >= 0) {
                int64_t i = s + 3;
                while (fe_hex_value(at(i)) >= 0)
                    i++;
                hexEnd = i;
            }
            int64_t best = std::max({nameEnd, numEnd, hexEnd});
            if (nameEnd == best && nameEnd > s) {
                t.text = slice(s, nameEnd);
                t.ival = fe_name_number(t.text);
                t.kind = T_NAME;
            } else if (numEnd == best) {
                std::string digits = slice(s, numEnd);
                char *end = nullptr;
                double v = strtod_l(digits.c_str(), &end, VU_c_locale());
                t.number = end == digits.c_str() ? 0.0 : v;
                t.kind = T_NUMBER;
            } else {
                int64_t v = 0;
                for (int64_t i = s + 2; i < hexEnd; i++)
                    v = std::min<int64_t>(v * 16 + fe_hex_value(at(i)), int64_t{1} << 32);
                t.number = static_cast<double>(std::min<int64_t>(v, 2147483647));
                t.kind = T_NUMBER;
            }
            c_ = best;
            return;
        }
        c_ = s + 1;
        t.kind = ch;
        return;
    }
}

FeInclude FeScanner::include(const FeToken &t)
{
    const std::string &name = t.text;
    size_t at_ = start_ < 0 ? 0 : static_cast<size_t>(start_);
    while (!regionEnds_.empty() && regionEnds_.back() <= at_)
        regionEnds_.pop_back();
    if (static_cast<int32_t>(regionEnds_.size()) >= fe_include_depth_max)
        return fail("Include files nested too deeply: " + name);
    if (++includes_ > fe_include_count_max)
        return fail("Too many include files: " + name);

    FILE *f = VUxopen2(nullptr, name.c_str(), "rb", VUgetSearchPath2(), nullptr);
    struct stat st;
    if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
        std::fclose(f);
        f = nullptr;
    }
    if (!f) {
        VEerrsignal(VE_SEVERE, 18, name.c_str(), "FDSeval");
        return FeInclude::go_on;
    }
    // The whole file, every carriage return a line feed; never more than
    // the text may grow to.
    std::string body;
    size_t room = fe_text_max - std::min(fe_text_max, len_ - p_ + 1);
    char chunk[4096];
    bool tooLong = false;
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        if (n > room - body.size()) {
            tooLong = true;
            break;
        }
        body.append(chunk, n);
    }
    std::fclose(f);
    if (tooLong)
        return fail("Program text too long with include file " + name);
    std::replace(body.begin(), body.end(), '\r', '\n');

    // An include that ends the text has already met the end: the file's
    // statements are never read.
    if (eof_)
        return FeInclude::go_on;

    // The characters fetched after the name stay ahead of the new text.
    char pend[sizeof pend_];
    int np = 0;
    for (int64_t i = c_; i < static_cast<int64_t>(p_); i++) {
        if (np == static_cast<int>(sizeof pend))
            return fail(fe_msg_scanner_memory);
        pend[np++] = static_cast<char>(at(i));
    }
    size_t rest = len_ - p_;
    size_t nlen = body.size() + 1 + rest;
    char *nt = fe_text_alloc(nlen);
    if (!nt) {
        fe_report(ctx_, fe_msg_scanner_memory);
        return FeInclude::fail;
    }
    std::memcpy(nt, body.data(), body.size());
    nt[body.size()] = ';';
    std::memcpy(nt + body.size() + 1, text_ + p_, rest);

    std::vector<size_t> ends;
    for (size_t e : regionEnds_)
        if (e > p_)
            ends.push_back(e - p_ + body.size() + 1);
    ends.push_back(body.size() + 1);
    regionEnds_.swap(ends);

    std::free(text_);
    text_ = nt;
    len_ = nlen;
    p_ = 0;
    std::memcpy(pend_, pend, static_cast<size_t>(np));
    np_ = np;
    c_ = -np;
    ctx_->text = text_;
    ctx_->pos = 0;
    return FeInclude::go_on;
}

/* ---- Parser ---------------------------------------------------------------- */

constexpr size_t fe_block_nodes = 256;
// Entries below the first statement's symbols on the parser stack.
constexpr size_t fe_stack_base = 3;

// Entries of the operator stack. The first five can be reduced.
enum FeOpKind : uint8_t { K_BIN, K_NEG, K_SETVAR, K_SETARG, K_COLON, K_PAREN, K_CALL, K_QUEST };

struct FeOpEntry {
    FeOpKind kind;
    int prec;            // 1 '=' ... 9 '^'
    FDSevalOp op;        // K_BIN
    void *state;         // K_SETVAR slot, K_SETARG digit
    int32_t name;        // K_CALL name number
    int32_t argc;        // K_CALL arguments completed
    size_t mark;         // K_CALL start of the arguments' code; K_QUEST branch; K_COLON jump
    int32_t height;      // K_CALL value-stack height at its start
    size_t weight;       // parser stack entries it stands for
    std::string callName;
};

// Precedence of binary operator token t (0 for none).
int fe_precedence(int t)
{
    switch (t) {
    case FE_T_EQ: case FE_T_NE: return 3;
    case FE_T_LT: case FE_T_LE: case FE_T_GT: case FE_T_GE: return 4;
    case '+': case '-': return 5;
    case '*': case '/': return 6;
    case '%': return 7;
    case '^': return 9;
    default: return 0;
    }
}

constexpr int fe_prec_assign = 1, fe_prec_choice = 2, fe_prec_negate = 8;

class FeParser {
public:
    FeParser(FDSevalCtx *ctx, FDSevalProgram *prog, FeScanner &sc) : ctx_(ctx), prog_(prog), sc_(sc)
    {
        operands_.reserve(200);
        ops_.reserve(200);
    }

    // Parses the whole text; false after a reported failure.
    bool run();
    int32_t max_height() const { return maxHeight_; }

private:
    enum Mode { START, PREFIX, POSTFIX, AFTER_INCLUDE };

    FDSevalNode *node(FDSevalOp op, void *state, FDSevalNode *a = nullptr, FDSevalNode *b = nullptr,
                      FDSevalNode *c = nullptr)
    {
        if (prog_->blocks.empty() || prog_->used == fe_block_nodes) {
            prog_->blocks.push_back(std::make_unique<FDSevalNode[]>(fe_block_nodes));
            prog_->used = 0;
        }
        FDSevalNode *n = &prog_->blocks.back()[prog_->used++];
        *n = FDSevalNode{0.0, op, state, nullptr, {a, b, c}};
        return n;
    }

    size_t emit(FeCode code, FDSevalNode *n, int32_t delta)
    {
        prog_->code.push_back(FeInstr{code, -1, n});
        height_ += delta;
        maxHeight_ = std::max(maxHeight_, height_);
        return prog_->code.size() - 1;
    }

    bool room() const { return fe_stack_base + operands_.size() + weight_ <= fe_parse_stack_max; }

    bool push_operand(FDSevalNode *n)
    {
        operands_.push_back(n);
        return room() || error(fe_msg_overflow);
    }

    bool push_op(FeOpEntry e)
    {
        weight_ += e.weight;
        ops_.push_back(std::move(e));
        return room() || error(fe_msg_overflow);
    }

    FDSevalNode *pop_operand()
    {
        FDSevalNode *n = operands_.back();
        operands_.pop_back();
        return n;
    }

    bool error(const char *m)
    {
        sc_.report(m);
        return false;
    }

    static bool reducible(const FeOpEntry &e) { return e.kind <= K_COLON; }
    void reduce_top();
    // Reduces every reducible entry on top whose precedence is above prec
    // (or equal to it, for a left-associative operator).
    void reduce_above(int prec, bool rightAssoc)
    {
        while (!ops_.empty() && reducible(ops_.back()) &&
               (ops_.back().prec > prec || (ops_.back().prec == prec && !rightAssoc)))
            reduce_top();
    }
    void reduce_all()
    {
        while (!ops_.empty() && reducible(ops_.back()))
            reduce_top();
    }
    bool finish_call();
    bool end_statement();
    bool prefix(FeToken &t, bool &again, Mode &mode);
    bool postfix(FeToken &t, Mode &mode);

    FDSevalCtx *ctx_;
    FDSevalProgram *prog_;
    FeScanner &sc_;
    std::vector<FDSevalNode *> operands_;
    std::vector<FeOpEntry> ops_;
    size_t weight_ = 0;
    int32_t height_ = 0, maxHeight_ = 0;
};

void FeParser::reduce_top()
{
    FeOpEntry e = std::move(ops_.back());
    ops_.pop_back();
    weight_ -= e.weight;
    FDSevalNode *n = nullptr;
    switch (e.kind) {
    case K_BIN: {
        FDSevalNode *r = pop_operand();
        FDSevalNode *l = pop_operand();
        n = node(e.op, nullptr, l, r);
        emit(FE_OP2, n, -1);
        break;
    }
    case K_NEG:
        n = node(fe_op_neg, nullptr, pop_operand());
        emit(FE_OP1, n, 0);
        break;
    case K_SETVAR:
    case K_SETARG:
        n = node(e.kind == K_SETVAR ? fe_op_setvar : fe_op_setarg, e.state, pop_operand());
        emit(FE_OP1, n, 0);
        break;
    case K_COLON: {
        FDSevalNode *last = pop_operand();
        FDSevalNode *middle = pop_operand();
        FDSevalNode *cond = pop_operand();
        n = node(fe_op_choice, nullptr, cond, middle, last);
        size_t at = emit(FE_CHOICE, n, 0);
        prog_->code[e.mark].target = static_cast<int32_t>(at);
        break;
    }
    default:
        return;  // not reducible: never asked
    }
    operands_.push_back(n);
}

// Completes the call on top of the operator stack: a node of the built-in
// function, or a constant 0 (with its arguments' code dropped) when the
// name or the count is wrong.
bool FeParser::finish_call()
{
    FeOpEntry e = std::move(ops_.back());
    ops_.pop_back();
    weight_ -= e.weight;
    FDSevalNode *args[3] = {nullptr, nullptr, nullptr};
    for (int32_t i = e.argc - 1; i >= 0; i--)
        args[i] = pop_operand();
    int32_t want = 0;
    FDSevalOp fn = fe_builtin(e.name, &want);
    FDSevalNode *n;
    if (fn && want == e.argc) {
        n = node(fn, nullptr, args[0], args[1], args[2]);
        static const FeCode codes[] = {FE_OP0, FE_OP1, FE_OP2, FE_OP3};
        emit(codes[e.argc], n, 1 - e.argc);
    } else {
        char buf[160];
        std::string m;
        if (fn) {
            std::snprintf(buf, sizeof buf, "; expected %d, got %d.\n", static_cast<int>(want),
                          static_cast<int>(e.argc));
            m = "Wrong number of arguments for " + e.callName + buf + "Function call replaced with a constant zero.";
        } else {
            m = "Function " + e.callName + " undefined.";
        }
        sc_.report(m);
        prog_->code.resize(e.mark);
        height_ = e.height;
        n = node(nullptr, nullptr);
        emit(FE_PUSH, n, 1);
    }
    return push_operand(n);
}

bool FeParser::end_statement()
{
    reduce_all();
    if (!ops_.empty() || operands_.size() != 1)
        return error(fe_msg_parse);
    operands_.clear();
    emit(FE_END, nullptr, -1);
    prog_->statements++;
    return true;
}

// A token where an operand must begin. again is set when t, read ahead,
// must be handled once more.
bool FeParser::prefix(FeToken &t, bool &again, Mode &mode)
{
    switch (t.kind) {
    case T_NUMBER: {
        FDSevalNode *n = node(nullptr, nullptr);
        n->value = t.number;
        emit(FE_PUSH, n, 1);
        mode = POSTFIX;
        return push_operand(n);
    }
    case T_NAME:
    case T_DOLLAR: {
        bool isName = t.kind == T_NAME;
        int32_t value = t.ival;
        std::string name = t.text;
        sc_.next(t);
        if (isName && t.kind == '(') {
            FeOpEntry e{K_CALL, 0, nullptr, nullptr, value, 0, prog_->code.size(), height_, 2, std::move(name)};
            return push_op(std::move(e));
        }
        // A variable is made in the source's table when the parser meets it.
        void *state = isName ? static_cast<void *>(fe_var_slot(ctx_, value))
                             : reinterpret_cast<void *>(static_cast<intptr_t>(value));
        if (t.kind == '=') {
            FeOpEntry e{isName ? K_SETVAR : K_SETARG, fe_prec_assign, nullptr, state, 0, 0, 0, 0, 2, {}};
            return push_op(std::move(e));
        }
        FDSevalNode *n = node(isName ? fe_op_var : fe_op_arg, state);
        emit(FE_OP0, n, 1);
        mode = POSTFIX;
        again = true;
        return push_operand(n);
    }
    case '-':
        return push_op(FeOpEntry{K_NEG, fe_prec_negate, nullptr, nullptr, 0, 0, 0, 0, 1, {}});
    case '(':
        return push_op(FeOpEntry{K_PAREN, 0, nullptr, nullptr, 0, 0, 0, 0, 1, {}});
    case ')':
        if (!ops_.empty() && ops_.back().kind == K_CALL && ops_.back().argc == 0) {
            mode = POSTFIX;
            return finish_call();
        }
        return error(fe_msg_parse);
    default:
        return error(fe_msg_parse);
    }
}

// A token after a complete operand.
bool FeParser::postfix(FeToken &t, Mode &mode)
{
    if (int prec = fe_precedence(t.kind)) {
        bool right = t.kind == '^';
        reduce_above(prec, right);
        mode = PREFIX;
        return push_op(FeOpEntry{K_BIN, prec, fe_binary_op(t.kind), nullptr, 0, 0, 0, 0, 1, {}});
    }
    switch (t.kind) {
    case '?': {
        reduce_above(fe_prec_choice, true);
        size_t at = emit(FE_BRANCH, nullptr, -1);
        mode = PREFIX;
        return push_op(FeOpEntry{K_QUEST, fe_prec_choice, nullptr, nullptr, 0, 0, at, 0, 1, {}});
    }
    case ':': {
        reduce_all();
        if (ops_.empty() || ops_.back().kind != K_QUEST)
            return error(fe_msg_parse);
        FeOpEntry &q = ops_.back();
        size_t jump = emit(FE_JUMP, nullptr, 0);
        prog_->code[q.mark].target = static_cast<int32_t>(jump + 1);
        height_ -= 1;  // the last part starts where the middle part did
        q.kind = K_COLON;
        q.mark = jump;
        q.weight += 1;
        weight_ += 1;
        mode = PREFIX;
        return room() || error(fe_msg_overflow);
    }
    case ',': {
        reduce_all();
        if (ops_.empty() || ops_.back().kind != K_CALL || ops_.back().argc == 2)
            return error(fe_msg_parse);
        ops_.back().argc++;
        ops_.back().weight += 1;
        weight_ += 1;
        mode = PREFIX;
        return room() || error(fe_msg_overflow);
    }
    case ')':
        reduce_all();
        if (ops_.empty())
            return error(fe_msg_parse);
        if (ops_.back().kind == K_PAREN) {
            weight_ -= ops_.back().weight;
            ops_.pop_back();
            return true;
        }
        if (ops_.back().kind == K_CALL) {
            ops_.back().argc++;
            return finish_call();
        }
        return error(fe_msg_parse);
    case ';':
    case T_EOF:
        mode = START;
        return end_statement();
    default:
        return error(fe_msg_parse);
    }
}

bool FeParser::run()
{
    Mode mode = START;
    FeToken t;
    bool again = false;
    for (;;) {
        if (!again)
            sc_.next(t);
        again = false;
        switch (mode) {
        case START:
            if (t.kind == T_EOF)
                return true;
            if (t.kind == ';')
                break;
            if (t.kind == T_INCLUDE) {
                if (sc_.include(t) == FeInclude::fail)
                    return false;
                mode = AFTER_INCLUDE;
                break;
            }
            mode = PREFIX;
            again = true;
            break;
        case AFTER_INCLUDE:
            if (t.kind == T_EOF)
                return true;
            if (t.kind != ';')
                return error(fe_msg_parse);
            mode = START;
            break;
        case PREFIX:
            if (!prefix(t, again, mode))
                return false;
            break;
        case POSTFIX: {
            bool atEnd = t.kind == T_EOF;
            if (!postfix(t, mode))
                return false;
            if (atEnd)
                return true;
            break;
        }
        }
    }
}

// Releases what the program made: the state of every node, the nodes and
// the code.
void fe_program_clear(FDSevalProgram *prog)
{
    for (auto &block : prog->blocks)
        for (size_t i = 0; i < fe_block_nodes; i++) {
            FDSevalNode &n = block[i];
            if (n.release && n.state)
                n.release(n.state);
            n.state = nullptr;
        }
    prog->blocks.clear();
    prog->used = 0;
    prog->code.clear();
    prog->stack.clear();
    prog->statements = 0;
}

}  // namespace

int32_t fe_name_number(std::string_view name)
{
    if (!fe_names)
        fe_names = new std::unordered_map<std::string, int32_t>;
    std::string key(name);
    auto it = fe_names->find(key);
    if (it != fe_names->end())
        return it->second;
    int32_t n = static_cast<int32_t>(fe_names->size()) + 1;
    fe_names->emplace(std::move(key), n);
    return n;
}

void fe_names_reset()
{
    delete fe_names;
    fe_names = nullptr;
}

double fe_decimal_prefix(const char *text, size_t n)
{
    if (!text)
        return 0.0;
    size_t i = 0;
    auto ch = [&](size_t k) { return k < n && text[k] ? static_cast<unsigned char>(text[k]) : 0; };
    while (fe_is_space(ch(i)) || ch(i) == '\f' || ch(i) == '\v')
        i++;
    size_t start = i;
    if (ch(i) == '+' || ch(i) == '-')
        i++;
    size_t digits = 0;
    while (fe_is_digit(ch(i)))
        i++, digits++;
    if (ch(i) == '.') {
        i++;
        while (fe_is_digit(ch(i)))
            i++, digits++;
    }
    if (digits == 0)
        return 0.0;
    if (ch(i) == 'e' || ch(i) == 'E') {
        size_t j = i + 1;
        if (ch(j) == '+' || ch(j) == '-')
            j++;
        if (fe_is_digit(ch(j))) {
            while (fe_is_digit(ch(j)))
                j++;
            i = j;
        }
    }
    std::string number(text + start, i - start);
    return strtod_l(number.c_str(), nullptr, VU_c_locale());
}

std::string fe_caret_report(const char *text, size_t len, size_t p, std::string_view m)
{
    p = std::min(p, len);
    size_t q = p >= 5 ? p - 5 : 0;
    size_t lf = q;
    bool found = false;
    while (lf > 0) {
        lf--;
        if (text[lf] == '\n') {
            found = true;
            break;
        }
    }
    size_t begin = found ? lf + 1 : 0;
    size_t steps = found ? q - lf : q;
    size_t end = p;
    while (end < len && text[end] != '\n' && text[end] != ';')
        end++;
    std::string r(m);
    r += "\n ";
    r.append(text + begin, end - begin);
    r += '\n';
    r.append(steps, ' ');
    r += "^^^";
    return r;
}

FDSevalProgram *fe_parse(FDSevalCtx *ctx, const char *text)
{
    FDSevalProgram *prog = new (std::nothrow) FDSevalProgram;
    if (!prog) {
        fe_report(ctx, fe_msg_parser_memory);
        return nullptr;
    }
    prog->owner = ctx->serial;
    ctx->statements = prog;
    bool ok = false;
    int32_t height = 0;
    try {
        FeScanner sc(ctx);
        if (!sc.start(text ? text : "")) {
            fe_report(ctx, fe_msg_scanner_memory);
        } else {
            FeParser ps(ctx, prog, sc);
            ok = ps.run();
            height = ps.max_height();
        }
    } catch (const std::bad_alloc &) {
        fe_report(ctx, fe_msg_parser_memory);
        ok = false;
    }
    ctx->statements = nullptr;
    try {
        if (!ok)
            fe_program_clear(prog);
        if (prog->statements == 0) {
            std::fputs("adding dummy exp\n", stderr);
            fe_program_clear(prog);
            prog->blocks.push_back(std::make_unique<FDSevalNode[]>(fe_block_nodes));
            FDSevalNode *zero = &prog->blocks.back()[0];
            prog->used = 1;
            prog->code.push_back(FeInstr{FE_PUSH, -1, zero});
            prog->code.push_back(FeInstr{FE_END, -1, nullptr});
            prog->statements = 1;
            height = 1;
        }
        prog->stack.assign(static_cast<size_t>(std::max(height, 1)), 0.0);
    } catch (const std::bad_alloc &) {
        fe_report(ctx, fe_msg_parser_memory);
        fe_program_free(prog);
        return nullptr;
    }
    return prog;
}

void fe_program_free(FDSevalProgram *program)
{
    if (!program)
        return;
    fe_program_clear(program);
    delete program;
}
