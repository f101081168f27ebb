/* The bounded formatter. Dynamics, digit and message graphs and input
 * labels apply formats that users typed into views through VIsprintf, so
 * every byte goes through one bounded store, and the digits of numbers are
 * made here (never by the C runtime), independent of the process locale.
 * VIsprintfCheckFormat refuses unsuitable formats before any value is
 * formatted. */
#include "qn_sprintf.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// The output: one rule for every byte, the terminator included. While space
// is left the byte is stored; when none is left the last stored byte becomes
// the terminator and the call has failed. Nothing is stored after a failure.
struct Out {
    char *buf;
    char *p;
    int32_t left;
    bool failed;

    bool put(char c)
    {
        if (failed)
            return false;
        if (left >= 1) {
            *p++ = c;
            --left;
            return true;
        }
        if (p > buf)
            p[-1] = '\0';
        failed = true;
        return false;
    }

    void repeat(char c, int64_t n)
    {
        for (; n > 0 && !failed; --n)
            put(c);
    }

    void text(const char *s)
    {
        for (; *s && !failed; ++s)
            put(*s);
    }

    // Fails the call, leaving what was written terminated.
    void stop()
    {
        if (failed)
            return;
        if (left >= 1)
            *p = '\0';
        else if (p > buf)
            p[-1] = '\0';
        failed = true;
    }
};

// One conversion (flags, width, precision, letter) as read from the format.
struct Spec {
    bool left = false, plus = false, space = false, alt = false;
    char pad = ' ';
    int32_t width = 0; // a 16-bit value: digits accumulate in 16 bits
    bool widthFromArg = false;
    int32_t precision = 0;
    bool precisionWritten = false;
    bool precisionFromArg = false;
    bool precisionMinus = false; // ".-digits": precision 0
    bool isLong = false;
    char conv = 0;
};

// Widths and precisions keep 16 bits, as they always have: "%70000d" is a
// width of 4464.
int32_t acc16(int32_t value, int digit)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) * 10u +
                                                      static_cast<uint32_t>(digit)));
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads flags and width at s; a '*' takes the next argument when ap is
// given. Returns the position after the width.
const char *sp_read_width(const char *s, Spec &sp, va_list *ap)
{
    for (;; ++s) {
        if (*s == '-')
            sp.left = true;
        else if (*s == '+')
            sp.plus = true;
        else if (*s == ' ')
            sp.space = true;
        else if (*s == '#')
            sp.alt = true;
        else
            break;
    }
    if (*s == '*') {
        ++s;
        sp.widthFromArg = true;
        if (ap) {
            int32_t w = static_cast<int16_t>(static_cast<uint16_t>(va_arg(*ap, int)));
            if (w < 0) {
                sp.left = true;
                w = -w;
            }
            sp.width = w;
        }
    } else {
        if (*s == '0')
            sp.pad = '0';
        while (is_digit(*s))
            sp.width = acc16(sp.width, *s++ - '0');
    }
    return s;
}

// Reads precision, length letter and conversion character at s. Returns the
// position after the conversion (at the terminator when the format ended).
const char *sp_read_rest(const char *s, Spec &sp, va_list *ap)
{
    if (*s == '.') {
        ++s;
        sp.precisionWritten = true;
        if (*s == '*') {
            ++s;
            sp.precisionFromArg = true;
            if (ap) {
                int32_t p = static_cast<int16_t>(static_cast<uint16_t>(va_arg(*ap, int)));
                sp.precision = p < 0 ? -p : p;
            }
        } else if (*s == '-' && is_digit(s[1])) {
            sp.precisionMinus = true;
            ++s;
            while (is_digit(*s))
                ++s;
        } else {
            if (*s == '+' && is_digit(s[1]))
                ++s;
            while (is_digit(*s))
                sp.precision = acc16(sp.precision, *s++ - '0');
        }
    }
    if (*s == 'l' || *s == 'h') {
        sp.isLong = *s == 'l';
        ++s;
    }
    sp.conv = *s;
    return *s ? s + 1 : s;
}

int32_t decimal_digits(uint64_t v)
{
    int32_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

void put_decimal(Out &o, uint64_t v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n > 0 && !o.failed)
        o.put(digits[--n]);
}

// d i o u x X p. sign is '-', '+', ' ' or 0; prefix is "0x", "0X" or null.
void fmt_integer(Out &o, const Spec &sp, uint32_t magnitude, char sign, unsigned base, bool upper,
                 const char *prefix)
{
    static const char lower_digits[] = "0123456789abcdef";
    static const char upper_digits[] = "0123456789ABCDEF";
    const char *table = upper ? upper_digits : lower_digits;
    char digits[16];
    int32_t count = 0;
    do {
        digits[count++] = table[magnitude % base];
        magnitude /= base;
    } while (magnitude);

    int32_t precision = sp.precision;
    if (sp.alt && base == 8 && count >= precision)
        precision = count + 1;
    int64_t zeros = precision > count ? precision - count : 0;
    int64_t length = count + (sign ? 1 : 0) + (prefix ? 2 : 0);
    int64_t spaces = 0;
    bool left = sp.left;
    if (sp.width > zeros + length) {
        if (sp.pad == '0') {
            zeros += sp.width - (zeros + length);
            left = false;
        } else {
            spaces = sp.width - (zeros + length);
        }
    }
    if (!left)
        o.repeat(' ', spaces);
    if (sign)
        o.put(sign);
    if (prefix)
        o.text(prefix);
    o.repeat('0', zeros);
    while (count > 0 && !o.failed)
        o.put(digits[--count]);
    if (left)
        o.repeat(' ', spaces);
}

void fmt_char(Out &o, const Spec &sp, char c)
{
    int64_t spaces = sp.width > 1 ? sp.width - 1 : 0;
    if (!sp.left)
        o.repeat(' ', spaces);
    o.put(c);
    if (sp.left)
        o.repeat(' ', spaces);
}

void fmt_string(Out &o, const Spec &sp, const char *s)
{
    int64_t precision = sp.precision;
    if (precision == 0)
        precision = s ? static_cast<int64_t>(std::strlen(s)) : 0;
    int64_t shown = sp.width < precision ? sp.width : precision;
    int64_t pad = sp.width - shown;
    bool left = sp.pad == '0' ? false : sp.left;
    if (!left)
        o.repeat(sp.pad, pad);
    if (s) {
        // At most precision bytes are read: the text need not be terminated
        // within them.
        for (int64_t i = 0; i < precision && s[i] && !o.failed; ++i)
            o.put(s[i]);
    }
    if (left)
        o.repeat(' ', pad);
}

// Roman numerals: each thousand is one 'm', the rest below 1000 is written
// in the subtractive form.
void fmt_roman(Out &o, const Spec &sp, int32_t value, bool upper)
{
    static const char *const hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
    static const char *const tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
    static const char *const units[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    uint32_t thousands = magnitude / 1000;
    uint32_t rest = magnitude % 1000;
    char letters[16];
    std::strcpy(letters, hundreds[rest / 100]);
    std::strcat(letters, tens[rest / 10 % 10]);
    std::strcat(letters, units[rest % 10]);
    if (upper)
        for (char *c = letters; *c; ++c)
            *c = static_cast<char>(*c - 'a' + 'A');

    char sign = value < 0 ? '-' : sp.plus ? '+' : sp.space ? ' ' : 0;
    int64_t length = static_cast<int64_t>(thousands) + static_cast<int64_t>(std::strlen(letters)) + (sign ? 1 : 0);
    int64_t pad = length <= sp.width ? sp.width - length : 0;
    if (!sp.left)
        o.repeat(sp.pad, pad);
    if (sign)
        o.put(sign);
    o.repeat(upper ? 'M' : 'm', thousands);
    o.text(letters);
    if (sp.left)
        o.repeat(sp.pad, pad);
}

// Fraction digits of a decomposed value. Up to a fraction of 2147483647 the
// digits are one integer (fd); beyond it they are made one at a time. A
// double's fraction has at most 1074 binary places, so at most that many
// digits are not zero.
constexpr int32_t kMaxFractionDigits = 1100;

struct Decomposed {
    int32_t e = 0;
    double w = 0.0;
    int64_t ip = 0;
    int32_t precision = 0;
    bool oneAtATime = false;
    int64_t fd = 0;                  // fraction digits as one integer
    char digit[kMaxFractionDigits];  // fraction digits made one at a time
    int32_t made = 0;                // how many of them were made

    bool fractionZero() const
    {
        if (!oneAtATime)
            return fd == 0;
        for (int32_t i = 0; i < made; ++i)
            if (digit[i])
                return false;
        return true;
    }

    // The digit count of the fraction as a number (no leading zeros); 0 for
    // a zero fraction.
    int32_t fractionDigits() const
    {
        if (!oneAtATime)
            return fd == 0 ? 0 : decimal_digits(static_cast<uint64_t>(fd));
        for (int32_t i = 0; i < made; ++i)
            if (digit[i])
                return precision - i;
        return 0;
    }

    // Fraction digit i of exactly precision digits, leading zeros included.
    char fractionDigit(int32_t i) const
    {
        if (oneAtATime)
            return static_cast<char>('0' + (i < made ? digit[i] : 0));
        int32_t fromRight = precision - 1 - i;
        if (fromRight >= 19)
            return '0';
        int64_t v = fd;
        for (int32_t k = 0; k < fromRight && v; ++k)
            v /= 10;
        return static_cast<char>('0' + v % 10);
    }

    // Rounding carried into the integer part. In exponent mode an integer
    // part of 9 that becomes 10 moves the exponent: 9.99 at one place is
    // 1.0 with an exponent one higher.
    void carry(bool exponentMode)
    {
        int64_t old = ip;
        ++ip;
        if (exponentMode && old > 0 && decimal_digits(static_cast<uint64_t>(ip)) > decimal_digits(static_cast<uint64_t>(old))) {
            ++e;
            w /= 10;
            ip /= 10;
        }
    }
};

int64_t pow10_64(int32_t n)
{
    int64_t v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

void decompose(double x, int32_t precision, bool exponentMode, Decomposed &d)
{
    d.precision = precision;
    d.e = 0;
    d.w = x == 0 ? 0.0 : std::fabs(x);
    if (exponentMode) {
        while (d.w >= 10) {
            d.w /= 10;
            ++d.e;
        }
        if (d.w != 0)
            while (d.w < 1) {
                d.w *= 10;
                --d.e;
            }
    }
    d.ip = static_cast<int64_t>(d.w);
    double f = d.w - static_cast<double>(d.ip);
    d.oneAtATime = false;
    for (int32_t i = 0; i < precision; ++i) {
        f *= 10;
        if (f >= 2147483647.0) {
            d.oneAtATime = true;
            break;
        }
    }

    if (!d.oneAtATime) {
        d.fd = static_cast<int64_t>(f);
        double r = f - static_cast<double>(d.fd);
        // fd is below 2^31, so only up to nine places can it reach 10^P.
        int64_t limit = precision <= 9 ? pow10_64(precision) : INT64_MAX;
        if (d.fd >= limit) {
            // The repeated products can round up to a whole unit.
            d.fd -= limit;
            d.carry(exponentMode);
        }
        if (r >= 0.5) {
            if (d.fd == limit - 1) {
                d.fd = 0;
                d.carry(exponentMode);
            } else {
                ++d.fd;
            }
        }
        return;
    }

    double rem = d.w - static_cast<double>(d.ip);
    d.made = 0;
    while (d.made < precision && d.made < kMaxFractionDigits && rem != 0) {
        rem *= 10;
        int digit = static_cast<int>(rem);
        if (digit > 9)
            digit = 9;
        rem -= digit;
        d.digit[d.made++] = static_cast<char>(digit);
    }
    if (d.made == precision && rem >= 0.5) {
        int32_t i = precision - 1;
        while (i >= 0 && d.digit[i] == 9)
            d.digit[i--] = 0;
        if (i >= 0)
            ++d.digit[i];
        else
            d.carry(exponentMode);
    }
}

void fmt_float(Out &o, const Spec &sp, double x)
{
    int32_t precision = sp.precisionWritten ? (sp.precision > 0 ? sp.precision : 0) : 6;
    bool isG = sp.conv == 'g' || sp.conv == 'G';
    char expLetter = sp.conv == 'E' || sp.conv == 'G' ? 'E' : 'e';

    if (std::isinf(x) || std::isnan(x)) {
        const char *text = std::isnan(x) ? "NaN" : precision < 8 ? "Inf" : "Infinity";
        char sign = !(x >= 0) ? '-' : sp.plus ? '+' : sp.space ? ' ' : 0;
        int64_t pad = sp.width - static_cast<int64_t>(std::strlen(text)) - (sign ? 1 : 0);
        if (!sp.left)
            o.repeat(' ', pad);
        if (sign)
            o.put(sign);
        o.text(text);
        if (sp.left)
            o.repeat(' ', pad);
        return;
    }

    Decomposed d;
    bool exponentForm = false;
    bool decided = false;
    if (sp.conv == 'e' || sp.conv == 'E') {
        decompose(x, precision, true, d);
        exponentForm = decided = true;
    } else if (isG) {
        decompose(x, precision, true, d);
        if (d.e > precision || d.e < -4)
            exponentForm = decided = true;
    }
    if (!decided) {
        exponentForm = std::fabs(x) > 2147483647.0;
        decompose(x, precision, exponentForm, d);
    }

    bool fractionZero = d.fractionZero();
    int32_t fractionDigits = d.fractionDigits();
    bool point = !(sp.precisionWritten && precision == 0);
    if (isG && fractionZero)
        point = false;
    if (sp.alt && d.w != 0)
        point = true;
    bool keepZeros = !(isG && !sp.alt);

    char sign;
    if (x < 0)
        sign = sp.plus || d.ip != 0 || !fractionZero ? '-' : 0;
    else
        sign = sp.plus ? '+' : sp.space ? ' ' : 0;

    int32_t absE = d.e < 0 ? -d.e : d.e;
    int64_t length = (sign ? 1 : 0) + decimal_digits(static_cast<uint64_t>(d.ip));
    if (point)
        length += 1 + (precision > fractionDigits ? precision : fractionDigits);
    if (exponentForm) {
        int32_t expDigits = decimal_digits(static_cast<uint64_t>(absE));
        length += 4 + (expDigits > 2 ? expDigits - 2 : 0);
    }
    int64_t pad = sp.width - length;

    bool left = sp.left;
    char padChar = sp.pad == '0' ? '0' : ' ';
    if (padChar == '0')
        left = false;
    if (padChar == '0' && !isG) {
        if (sign)
            o.put(sign);
        o.repeat('0', pad);
    } else {
        if (!left)
            o.repeat(' ', pad);
        if (sign)
            o.put(sign);
    }

    if (isG && d.ip == 0 && !fractionZero) {
        if (!left && precision > fractionDigits)
            o.put('0');
    } else {
        put_decimal(o, static_cast<uint64_t>(d.ip));
    }
    if (point)
        o.put('.');
    if (point && precision >= 1) {
        // Trailing zeros that %g drops are never stored, so a text that fits
        // the buffer succeeds and a cut one is a prefix of the real text.
        int32_t shown = precision;
        if (!keepZeros)
            while (shown > 0 && d.fractionDigit(shown - 1) == '0')
                --shown;
        for (int32_t i = 0; i < shown && !o.failed; ++i)
            o.put(d.fractionDigit(i));
    }
    if (exponentForm) {
        o.put(expLetter);
        o.put(d.e < 0 ? '-' : '+');
        if (absE < 10)
            o.put('0');
        put_decimal(o, static_cast<uint64_t>(absE));
    }
    if (left)
        o.repeat(' ', pad);
}

// Reads one backslash escape at s (after the backslash) and stores its
// result. Returns the position after it; sets *ended when an octal escape
// of value 0 ended the text.
const char *read_escape(const char *s, Out *o, bool *ended)
{
    static const struct {
        char letter;
        char value;
    } named[] = {{'\'', '\''}, {'\\', '\\'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
    *ended = false;
    for (const auto &n : named)
        if (*s == n.letter) {
            if (o)
                o->put(n.value);
            return s + 1;
        }
    if (*s >= '0' && *s <= '7') {
        unsigned value = 0;
        for (int i = 0; i < 3 && *s >= '0' && *s <= '7'; ++i)
            value = value * 8 + static_cast<unsigned>(*s++ - '0');
        if (o)
            o->put(static_cast<char>(value));
        if (static_cast<char>(value) == '\0')
            *ended = true;
        return s;
    }
    if (o)
        o->put('\\');
    if (*s == '\0')
        return s; // a backslash at the end: the terminator follows
    if (o)
        o->put(*s);
    return s + 1;
}

char *vi_format(char *buffer, int32_t size, const char *format, va_list *ap)
{
    if (!buffer || size < 1)
        return nullptr;
    Out o{buffer, buffer, size, false};
    if (!format) {
        o.stop();
        return nullptr;
    }

    const char *s = format;
    for (;;) {
        if (o.failed)
            return nullptr;
        char c = *s++;
        if (c == '\\') {
            bool ended;
            s = read_escape(s, &o, &ended);
            if (ended)
                return o.failed ? nullptr : buffer;
            continue;
        }
        if (c != '%') {
            if (!o.put(c))
                return nullptr;
            if (c == '\0')
                return buffer;
            continue;
        }

        Spec sp;
        s = sp_read_width(s, sp, ap);
        if (sp.width >= o.left) {
            o.stop();
            return nullptr;
        }
        s = sp_read_rest(s, sp, ap);
        switch (sp.conv) {
        case 'd':
        case 'i': {
            int32_t v = va_arg(*ap, int);
            char sign = v < 0 ? '-' : sp.plus ? '+' : sp.space ? ' ' : 0;
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            fmt_integer(o, sp, magnitude, sign, 10, false, nullptr);
            break;
        }
        case 'u':
            fmt_integer(o, sp, va_arg(*ap, unsigned), 0, 10, false, nullptr);
            break;
        case 'o':
            fmt_integer(o, sp, va_arg(*ap, unsigned), 0, 8, false, nullptr);
            break;
        case 'x':
            fmt_integer(o, sp, va_arg(*ap, unsigned), 0, 16, false, sp.alt ? "0x" : nullptr);
            break;
        case 'X':
            fmt_integer(o, sp, va_arg(*ap, unsigned), 0, 16, true, sp.alt ? "0X" : nullptr);
            break;
        case 'p':
            fmt_integer(o, sp, va_arg(*ap, unsigned), 0, 16, false, "0x");
            break;
        case 'c':
            fmt_char(o, sp, static_cast<char>(va_arg(*ap, int)));
            break;
        case 's':
            fmt_string(o, sp, va_arg(*ap, const char *));
            break;
        case 'r':
        case 'R':
            fmt_roman(o, sp, va_arg(*ap, int), sp.conv == 'R');
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            fmt_float(o, sp, va_arg(*ap, double));
            break;
        case '\0':
            // The format ended inside the conversion: the field is padded.
            o.repeat(sp.pad, sp.width);
            return o.put('\0') ? buffer : nullptr;
        default:
            o.put(sp.conv);
            break;
        }
    }
}

bool suits(char conv, int32_t type)
{
    const char *accepted;
    if (type == 9)
        accepted = "s";
    else if (type == 7 || type == 8)
        accepted = "feEgG";
    else if (type != 0)
        accepted = "dicopuxX";
    else
        accepted = "sfeEgGdicopuxX";
    return conv != '\0' && std::strchr(accepted, conv) != nullptr;
}

// Reads format the way VIsprintf does and tells whether its only
// conversion is the one at expected: every other '%' must be a literal
// "%%". Text after an escape that ends the text is never formatted.
bool only_conversion_at(const char *format, const char *expected)
{
    const char *s = format;
    bool found = false;
    for (;;) {
        char c = *s++;
        if (c == '\0')
            return found;
        if (c == '\\') {
            bool ended;
            s = read_escape(s, nullptr, &ended);
            if (ended)
                return found;
            continue;
        }
        if (c != '%')
            continue;
        if (*s == '%') {
            ++s;
            continue;
        }
        if (found || s - 1 != expected)
            return false;
        Spec sp;
        s = sp_read_width(s, sp, nullptr);
        s = sp_read_rest(s, sp, nullptr);
        found = true;
    }
}

} // namespace

extern "C" QN_API char *VIsprintf(char *buffer, int32_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    char *result = vi_format(buffer, size, format, &ap);
    va_end(ap);
    return result;
}

extern "C" QN_API int32_t VIsprintfCheckFormat(const char *format, char *conversion, int32_t *width,
                                               int32_t type, VIsprintfDesc *desc)
{
    if (desc)
        std::memset(desc, 0, sizeof *desc);
    if (!format)
        return 0;

    // The first '%' that is not half of a literal "%%" starts the conversion.
    const char *percent = std::strchr(format, '%');
    while (percent && percent[1] == '%')
        percent = std::strchr(percent + 2, '%');
    Spec sp;
    const char *after = nullptr;
    if (percent) {
        after = sp_read_width(percent + 1, sp, nullptr);
        after = sp_read_rest(after, sp, nullptr);
    }
    if (conversion)
        *conversion = sp.conv;
    if (width)
        *width = sp.widthFromArg ? 0 : sp.width;
    if (desc) {
        desc->type = static_cast<uint32_t>(type);
        desc->format = format;
        if (percent != format) {
            desc->literal = format;
            desc->literalLength = static_cast<uint32_t>(percent ? percent - format + 1 : std::strlen(format));
        }
        desc->leftJustify = sp.left;
        desc->pad = static_cast<uint8_t>(sp.pad);
        desc->sign = static_cast<uint8_t>(sp.plus ? '+' : sp.space ? ' ' : 0);
        desc->alternate = sp.alt;
        desc->widthFromArg = sp.widthFromArg;
        desc->width = sp.widthFromArg ? 0 : static_cast<uint32_t>(sp.width);
        desc->precisionFromArg = sp.precisionFromArg;
        desc->precision = sp.precisionFromArg || sp.precisionMinus ? 0 : static_cast<uint32_t>(sp.precision);
        desc->precisionGiven = sp.precisionFromArg;
        desc->isLong = sp.isLong;
        desc->conversion = static_cast<uint8_t>(sp.conv);
        desc->rest = after && *after ? after : nullptr;
    }
    if (!percent || !suits(sp.conv, type))
        return 0;
    // The caller passes exactly one value: a '*' would take it as a width,
    // and a second conversion would read a value that was never passed.
    if (sp.widthFromArg || sp.precisionFromArg)
        return 0;
    return only_conversion_at(format, percent) ? 1 : 0;
}
