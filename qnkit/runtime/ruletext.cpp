/* Rules kept as text in the object names of older views: each line after
 * the name proper is one rule ("E<kind>:C<kind> args:A<kind> args"). The
 * view file reader calls VOUruConvert after loading such a view; it parses
 * every rule of a name, makes rule objects of them (rule.cpp) and cuts the
 * name back to its first line. */
#include "rule_internal.h"
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/core/core_internal.h"

namespace {

/* How an argument is written in the text. */
enum Form : uint8_t { F_INT, F_TEXT, F_DOUBLE, F_ID, F_OP };

struct FormRow {
    int kind;
    uint8_t count;
    Form forms[3];
};

/* The arguments of the kinds that have any; every other kind has none. */
constexpr FormRow cond_forms[] = {
    {2, 3, {F_TEXT, F_OP, F_INT}},
    {3, 3, {F_TEXT, F_OP, F_TEXT}},
    {4, 3, {F_ID, F_OP, F_DOUBLE}},
    {5, 3, {F_ID, F_OP, F_ID}},
    {6, 3, {F_TEXT, F_OP, F_DOUBLE}},
};

constexpr FormRow action_forms[] = {
    {1, 1, {F_TEXT}},         {3, 1, {F_TEXT}},         {4, 1, {F_TEXT}},
    {13, 1, {F_TEXT}},        {5, 2, {F_TEXT, F_TEXT}}, {6, 2, {F_TEXT, F_TEXT}},
    {7, 2, {F_TEXT, F_TEXT}}, {8, 2, {F_TEXT, F_TEXT}},
};

template <size_t N> const FormRow *forms_of(const FormRow (&rows)[N], int kind)
{
    for (const FormRow &r : rows)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

/* Operator characters and their codes; any other character gives 0. */
constexpr struct {
    char c;
    int code;
} operators[] = {{'=', 1}, {'!', 2}, {'<', 3}, {'(', 4}, {'>', 5}, {')', 6}};

int operator_code(char c)
{
    for (const auto &o : operators)
        if (o.c == c)
            return o.code;
    return 0;
}

/* One argument as parsed; a missing one keeps the zero values (a
 * missing double its "%f" text of 0). */
struct Arg {
    int64_t number = 0;     /* integer, record id, operator code */
    std::string text;       /* text, or a double as "%f" writes it */
};

struct Part {
    bool found = false;
    int kind = 0;
    Arg args[3];
};

struct ParsedRule {
    bool hasEvent = false;
    int event = 0;
    Part cond, action;
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* The leading decimal integer of t from 'at' the way atol reads it
 * (blanks, sign, digits), saturated at the ends of the 64-bit range. */
int64_t read_integer(std::string_view t, size_t at)
{
    while (at < t.size() && is_space(t[at]))
        at++;
    bool negative = false;
    if (at < t.size() && (t[at] == '+' || t[at] == '-'))
        negative = t[at++] == '-';
    uint64_t v = 0;
    constexpr uint64_t limit = (uint64_t)INT64_MAX + 1;
    for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; at++) {
        v = v * 10 + (uint64_t)(t[at] - '0');
        if (v > limit)
            v = limit;
    }
    if (negative)
        return v >= limit ? INT64_MIN : -(int64_t)v;
    return v >= limit ? INT64_MAX : (int64_t)v;
}

/* The integer as atoi gives it, held to the 32-bit range. */
int32_t read_int32(std::string_view t, size_t at)
{
    int64_t v = read_integer(t, at);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

/* The leading number of t from 'at' the way "%lf" reads it, in the C
 * locale; 0 when there is none. The text ends with a zero byte right
 * after the view (the name copy), so the conversion stops there. */
double read_double(std::string_view t, size_t at)
{
    if (at >= t.size())
        return 0.0;
    const char *start = t.data() + at;
    char *end = nullptr;
    locale_t loc = VU_c_locale();
    double v = loc ? strtod_l(start, &end, loc) : strtod(start, &end);
    return end == start ? 0.0 : v;
}

/* "%f" of a value, in the C locale. */
std::string fixed_text(double v)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

/* Reads the arguments of a part from 'at' on. Every scan stays within t. */
void parse_args(std::string_view t, size_t at, const FormRow *row, Part *part)
{
    if (!row)
        return;
    for (int i = 0; i < row->count; i++)
        if (row->forms[i] == F_DOUBLE)
            part->args[i].text = fixed_text(0.0);
    for (int i = 0; i < row->count; i++) {
        size_t blank = t.find(' ', at);
        if (blank == std::string_view::npos)
            return;
        size_t start = blank + 1;
        Arg &a = part->args[i];
        switch (row->forms[i]) {
        case F_INT:
            a.number = read_int32(t, start);
            at = start;
            break;
        case F_ID:
            a.number = read_integer(t, start);
            at = start;
            break;
        case F_DOUBLE:
            a.text = fixed_text(read_double(t, start));
            at = start;
            break;
        case F_OP:
            a.number = start < t.size() ? operator_code(t[start]) : 0;
            at = start;
            break;
        case F_TEXT: {
            const char *ends = row->count > 1 ? " :\n" : ":\n";
            size_t end = t.find_first_of(ends, start);
            if (end == std::string_view::npos)
                end = t.size();
            a.text.assign(t.substr(start, end - start));
            at = end;
            break;
        }
        }
    }
}

/* A condition or action from 'from' on: ":" and the letter, the kind,
 * then its arguments. */
Part parse_part(std::string_view t, size_t from, char letter, bool condition)
{
    Part p;
    const char key[3] = {':', letter, 0};
    size_t at = t.find(key, from);
    if (at == std::string_view::npos)
        return p;
    p.found = true;
    p.kind = read_int32(t, at + 2);
    parse_args(t, at + 2, condition ? forms_of(cond_forms, p.kind) : forms_of(action_forms, p.kind),
               &p);
    return p;
}

/* All the rules of a text that begins with its first newline. */
std::vector<ParsedRule> parse_rules(std::string_view t)
{
    std::vector<ParsedRule> rules;
    for (size_t nl = t.find('\n'); nl != std::string_view::npos; nl = t.find('\n', nl + 1)) {
        size_t start = nl + 1;
        ParsedRule r;
        size_t e = t.find('E', start);
        if (e != std::string_view::npos) {
            r.hasEvent = true;
            r.event = read_int32(t, e + 1);
        }
        size_t after = start < t.size() ? start + 1 : t.size();
        r.cond = parse_part(t, after, 'C', true);
        r.action = parse_part(t, after, 'A', false);
        rules.push_back(std::move(r));
    }
    return rules;
}

intptr_t word_of(const std::string &s)
{
    return reinterpret_cast<intptr_t>(s.c_str());
}

intptr_t variable_of(int64_t id)
{
    return reinterpret_cast<intptr_t>(ru_find_dsvar((uint32_t)(uint64_t)id, "VOUruConvert"));
}

/* A rule object for a parsed rule; parts that were not found keep the
 * defaults of a new rule. Allocates nothing but the rule's own. */
VOhandle make_rule(const ParsedRule &p)
{
    VOhandle ru = VOruCreate();
    if (!ru)
        return 0;
    if (p.hasEvent)
        VOruSetInfo(ru, RU_EVENT, p.event, 0);
    if (p.cond.found) {
        const Arg *a = p.cond.args;
        intptr_t c[3] = {0, 0, 0};
        switch (p.cond.kind) {
        case 2:
            c[2] = (intptr_t)a[2].number;
            break;
        case 3:
            c[2] = word_of(a[2].text);
            break;
        case 4:
            c[0] = variable_of(a[0].number);
            c[1] = (intptr_t)a[1].number;
            c[2] = word_of(a[2].text);
            break;
        case 5:
            c[0] = variable_of(a[0].number);
            c[1] = (intptr_t)a[1].number;
            c[2] = variable_of(a[2].number);
            break;
        case 6:
            c[1] = (intptr_t)a[1].number;
            c[2] = word_of(a[2].text);
            break;
        default:
            break;
        }
        VOruSetInfo(ru, RU_COND, p.cond.kind, c[0], c[1], c[2], 0);
    }
    if (p.action.found) {
        intptr_t a[2] = {0, 0};
        if (const FormRow *row = forms_of(action_forms, p.action.kind))
            for (int i = 0; i < row->count; i++)
                a[i] = word_of(p.action.args[i].text);
        VOruSetInfo(ru, RU_ACTION, p.action.kind, a[0], a[1], 0);
    }
    return ru;
}

/* The parsed rules of a name's text, or false when there was no memory
 * for them (reported; the object is then left as it is). */
bool parse_name(std::string_view text, std::vector<ParsedRule> *rules)
{
    try {
        *rules = parse_rules(text);
        return true;
    } catch (...) {
        VEerrsignal(VE_SEVERE, 5, "Out of memory for the rules of an object name.", "VOUruConvert");
        return false;
    }
}

/* Turns the text after the first newline of the object's name into rules
 * appended to the object's own and cuts the name there; 0, so that the
 * walk goes on to every object. */
int32_t convert_object(VOhandle ob, intptr_t drawing)
{
    const char *name = VOdrGetName((VOhandle)drawing, ob);
    if (!name || !strchr(name, '\n'))
        return 0;
    char *copy = VIstrclone(name);
    char *nl = strchr(copy, '\n');
    std::vector<ParsedRule> rules;
    if (!parse_name(std::string_view(nl), &rules)) {
        VUfree(copy);
        return 0;
    }
    for (const ParsedRule &p : rules) {
        VOhandle ru = make_rule(p);
        if (ru && !VOruAddToOb(ob, ru, -1))
            VOruDereference(ru);
    }
    *nl = 0;
    VOdrAddName((VOhandle)drawing, ob, copy);
    VUfree(copy);
    return 0;
}

} // namespace

QN_BEGIN_DECLS

int32_t VOUruConvert(VOhandle drawing)
{
    return VOdrTraverse(drawing, convert_object, (intptr_t)drawing);
}

QN_END_DECLS
