/* The extension's shared toolbox: the ring of conversion buffers, the text
 * forms of points, rectangles, ranges, booleans and numbers, the handle
 * strings of records with the registry that checks them, a few Tcl
 * wrappers, the printers of error lines, and number and Latin-1 text
 * helpers. Every other source file of the extension calls into it. */
#include <ctype.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>

#include "brixa_internal.h"
#include "qn_dsapi.h"

namespace {

// Ring shared by the text converters below. A returned text holds only until B_CONVERT_BUFFERS
// more buffers have been handed out, so a caller that keeps one longer has to copy it. There is no
// lock around the ring or its index.
char bx_buffers[B_CONVERT_BUFFERS][B_CONVERT_BUFFER_SIZE];
int bx_next_buffer = 0;

locale_t bx_c_locale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

Tcl_Encoding bx_latin1()
{
    static Tcl_Encoding e = Tcl_GetEncoding(nullptr, "iso8859-1");
    return e;
}

// Holds one set of addresses per kind, indexed by the enumerator's value, so the array size must
// follow BLiveKind when a kind is added. The sets are never deleted and therefore stay usable
// while static destructors run at exit.
std::unordered_set<const void *> &bx_live_set(BLiveKind kind)
{
    static auto *sets = new std::unordered_set<const void *>[3];
    return sets[(int)kind];
}

/* Reads the prefix out of a handle format ("go-%lx" gives "go-"). */
bool bx_format_prefix(const char *format, std::string_view *prefix)
{
    if (!format)
        return false;
    const char *at = strstr(format, "%lx");
    if (!at)
        return false;
    *prefix = std::string_view(format, (size_t)(at - format));
    // The prefix is a view into format, not a copy, so it must not outlive that string.
    return true;
}

// Longest handles accepted, in hexadecimal digits: 8 cover a 32-bit object handle and 16 a 64-bit
// address.
constexpr int bx_object_digits = 8;
constexpr int bx_pointer_digits = 16;

char *bx_handle_text(const char *format, uintptr_t value)
{
    char *b = BAllocConvertBuffer();
    snprintf(b, B_CONVERT_BUFFER_SIZE, format, (unsigned long)value);
    return b;
}

void bx_vprint(const char *head, const char *format, va_list args)
{
    fputs(head, stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    fflush(stderr);
}

} // namespace

// Null is not recorded, and adding the same address twice leaves one entry, so a single
// bx_live_drop removes it.
void bx_live_add(BLiveKind kind, const void *record)
{
    if (record)
        bx_live_set(kind).insert(record);
}

void bx_live_drop(BLiveKind kind, const void *record) { bx_live_set(kind).erase(record); }

// Looks up the address only and never reads the record, so a pointer to a record that is already
// gone may be asked about. A new record of the same kind at that address passes as well.
bool bx_live_has(BLiveKind kind, const void *record)
{
    return record && bx_live_set(kind).count(record) != 0;
}

uintptr_t bx_parse_handle(const char *text, std::string_view prefix, int maxDigits)
{
    if (!text || strncmp(text, prefix.data(), prefix.size()) != 0)
        return 0;
    const char *p = text + prefix.size();
    // "0x" is skipped only when a digit follows it. Otherwise the 0 counts as the number itself
    // and reading stops at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit((unsigned char)p[2]))
        p += 2;
    uintptr_t value = 0;
    int digits = 0;
    for (; isxdigit((unsigned char)*p); p++) {
        // Leading zeros count towards the limit too, so with 8 digits allowed "go-000000001" is
        // refused although its value is 1. The limit also keeps the shift below from overflowing.
        if (++digits > maxDigits)
            return 0;
        int c = (unsigned char)*p;
        // For "go-1f" the value goes from 1 to 1 * 16 + 15 = 31. Upper and lower case digits give
        // the same result.
        value = value * 16 + (uintptr_t)(isdigit(c) ? c - '0' : tolower(c) - 'a' + 10);
    }
    return digits ? value : 0;
}

// Leading white space is skipped, as strtod does, and text after the number is left for the caller
// through end. On failure neither value nor end is written, so a caller's defaults survive.
bool bx_scan_double(const char *text, double *value, const char **end)
{
    if (!text)
        return false;
    char *stop = nullptr;
    double v = strtod_l(text, &stop, bx_c_locale());
    if (stop == text)
        return false;
    *value = v;
    if (end)
        *end = stop;
    return true;
}

std::string bx_format(const char *format, ...)
{
    // uselocale changes the locale of the calling thread only. The old one has to be put back
    // before returning, or the caller's own number formatting would change.
    locale_t old = uselocale(bx_c_locale());
    va_list args;
    va_start(args, format);
    char small[128];
    va_list copy;
    // The first vsnprintf uses up its argument list, so it works on a copy and the original stays
    // fresh for a second pass when the text does not fit in small.
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (n >= 0 && (size_t)n < sizeof small) {
        out.assign(small, (size_t)n);
    } else if (n >= 0) {
        // One extra byte makes room for the terminating NUL that vsnprintf writes; the second
        // resize cuts it off again. A negative n, meaning a format error, leaves out empty.
        out.resize((size_t)n + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize((size_t)n);
    }
    va_end(args);
    uselocale(old);
    return out;
}

std::string bx_float_text(float value)
{
    std::string text;
    int precision = 1;
    // Nine significant digits are enough to tell any two floats apart, so the loop finds a match
    // for every number, 0.1 already at precision 1. NaN equals nothing, runs through all nine and
    // stays "nan".
    for (; precision <= 9; precision++) {
        text = bx_format("%.*g", precision, (double)value);
        double back = 0.0;
        if (bx_scan_double(text.c_str(), &back, nullptr) && (float)back == value)
            break;
    }
    /* The shortest digits may come out with an exponent ("9e+01" for 90);
     * Tcl writes fixed notation for exponents from -4 to 16, so widen the
     * precision until %g does too. */
    size_t e = text.find('e');
    if (e != std::string::npos) {
        int exponent = atoi(text.c_str() + e + 1);
        // %g writes fixed notation once the precision exceeds the exponent. For 90 the text
        // "9e+01" has exponent 1, so precision 2 gives "90", which the step below turns into
        // "90.0".
        if (exponent >= -4 && exponent < 17 && exponent + 1 > precision)
            text = bx_format("%.*g", exponent + 1, (double)value);
    }
    // The letters in the set catch exponents, "inf" and "nan", so only plain whole numbers get the
    // ".0" that marks them as floating point in Tcl.
    if (text.find_first_of(".eninf") == std::string::npos)
        text += ".0";
    return text;
}

std::string bx_to_utf(const char *latin1)
{
    Tcl_DString d;
    Tcl_ExternalToUtfDString(bx_latin1(), latin1 ? latin1 : "", -1, &d);
    std::string out(Tcl_DStringValue(&d), (size_t)Tcl_DStringLength(&d));
    Tcl_DStringFree(&d);
    return out;
}

std::string bx_from_utf(const char *utf)
{
    Tcl_DString d;
    Tcl_UtfToExternalDString(bx_latin1(), utf ? utf : "", -1, &d);
    std::string out(Tcl_DStringValue(&d), (size_t)Tcl_DStringLength(&d));
    Tcl_DStringFree(&d);
    return out;
}

extern "C" {

char *BAllocConvertBuffer(void)
{
    char *b = bx_buffers[bx_next_buffer];
    bx_next_buffer = (bx_next_buffer + 1) % B_CONVERT_BUFFERS;
    b[0] = '\0';
    return b;
}

// A format without "%lx" yields an empty text, never null, so the result can be used as a string
// without a test.
char *BPtr2Str(void *pointer, const char *format)
{
    std::string_view prefix;
    if (!bx_format_prefix(format, &prefix))
        return BAllocConvertBuffer();
    return bx_handle_text(format, (uintptr_t)pointer);
}

// Returns the address as it was written in the text, with no look-up of live records such as
// BStr2Vinst makes. Null stands for a bad format, a wrong prefix and a zero handle alike.
void *BStr2Ptr(const char *text, const char *format)
{
    std::string_view prefix;
    if (!bx_format_prefix(format, &prefix))
        return nullptr;
    return reinterpret_cast<void *>(bx_parse_handle(text, prefix, bx_pointer_digits));
}

const char *BBool2Str(int value) { return value ? "1" : "0"; }

char *BLong2Str(long value)
{
    char *b = BAllocConvertBuffer();
    snprintf(b, B_CONVERT_BUFFER_SIZE, "%ld", value);
    return b;
}

// The cast shows negative values as two's complement, so -1 comes out as all f digits.
char *BLong2XStr(long value)
{
    char *b = BAllocConvertBuffer();
    snprintf(b, B_CONVERT_BUFFER_SIZE, "0x%lx", (unsigned long)value);
    return b;
}

char *BDouble2Str(double value)
{
    static_assert(TCL_DOUBLE_SPACE <= B_CONVERT_BUFFER_SIZE, "a double fits one buffer");
    char *b = BAllocConvertBuffer();
    Tcl_PrintDouble(nullptr, value, b);
    return b;
}

int BStr2Point(const char *text, double *point)
{
    const char *p = text;
    double x = 0.0, y = 0.0;
    if (bx_scan_double(p, &x, &p) && bx_scan_double(p, &y, &p)) {
        point[0] = x;
        point[1] = y;
        return 1;
    }
    point[0] = point[1] = 0.0;
    return 0;
}

// Expects two points such as "{5 1} {2 3}", which normalise turns into 2 1 5 3 by ordering x and y
// separately. When a point fails to parse, rect may already be partly overwritten, so its content
// means nothing after a 0.
int BStr2Rect(Tcl_Interp *interp, const char *text, double *rect, int normalise)
{
    int n = 0;
    const char **parts = nullptr;
    (void)interp; /* no message is left: callers word their own */
    if (!text || Tcl_SplitList(nullptr, text, &n, &parts) != TCL_OK)
        return 0;
    int ok = n == 2 && BStr2Point(parts[0], rect) && BStr2Point(parts[1], rect + 2);
    Tcl_Free(reinterpret_cast<char *>(parts));
    if (!ok)
        return 0;
    if (normalise) {
        if (rect[0] > rect[2]) {
            double t = rect[0];
            rect[0] = rect[2];
            rect[2] = t;
        }
        if (rect[1] > rect[3]) {
            double t = rect[1];
            rect[1] = rect[3];
            rect[3] = t;
        }
    }
    return 1;
}

Tcl_DString *BCoords2Str(Tcl_DString *dstring, double x, double y)
{
    Tcl_DStringAppendElement(dstring, BDouble2Str(x));
    Tcl_DStringAppendElement(dstring, BDouble2Str(y));
    return dstring;
}

Tcl_DString *BRect2Str(Tcl_DString *dstring, const double *rect)
{
    Tcl_DStringStartSublist(dstring);
    Tcl_DStringStartSublist(dstring);
    BCoords2Str(dstring, rect[0], rect[1]);
    Tcl_DStringEndSublist(dstring);
    Tcl_DStringStartSublist(dstring);
    BCoords2Str(dstring, rect[2], rect[3]);
    Tcl_DStringEndSublist(dstring);
    Tcl_DStringEndSublist(dstring);
    Tcl_DStringStartSublist(dstring);
    BCoords2Str(dstring, (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
    Tcl_DStringEndSublist(dstring);
    return dstring;
}

Tcl_Obj *BRange2Obj(double low, double high)
{
    Tcl_Obj *pair[2] = {Tcl_NewDoubleObj(low), Tcl_NewDoubleObj(high)};
    return Tcl_NewListObj(2, pair);
}

Tcl_Obj *BRect2Obj(const double *rect)
{
    Tcl_Obj *corners[2] = {BRange2Obj(rect[0], rect[1]), BRange2Obj(rect[2], rect[3])};
    Tcl_Obj *whole[2] = {Tcl_NewListObj(2, corners),
                         BRange2Obj((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2)};
    return Tcl_NewListObj(2, whole);
}

// Writes low and high only when the whole range is good, and appends its messages to whatever the
// result already holds. Equal limits such as "3 3" are accepted.
int BStr2Range(Tcl_Interp *interp, const char *text, double *low, double *high)
{
    int n = 0;
    const char **parts = nullptr;
    if (Tcl_SplitList(nullptr, text, &n, &parts) != TCL_OK || n != 2) {
        // A list that splits but has the wrong length still owns its array, while a failed split
        // leaves parts null.
        if (parts)
            Tcl_Free(reinterpret_cast<char *>(parts));
        Tcl_AppendResult(interp, "Range spec '", text, "' not a 2-element list.", (char *)nullptr);
        return TCL_ERROR;
    }
    double lo = 0.0, hi = 0.0;
    int code = TCL_ERROR;
    if (Tcl_GetDouble(interp, parts[0], &lo) != TCL_OK)
        Tcl_AppendResult(interp, " Bad lower limit.", (char *)nullptr);
    else if (Tcl_GetDouble(interp, parts[1], &hi) != TCL_OK)
        Tcl_AppendResult(interp, " Bad upper limit.", (char *)nullptr);
    else if (lo > hi)
        Tcl_AppendResult(interp, "Upper limit '", parts[1], "' not less than '", parts[0], "'.", (char *)nullptr);
    else {
        *low = lo;
        *high = hi;
        code = TCL_OK;
    }
    Tcl_Free(reinterpret_cast<char *>(parts));
    return code;
}

/* Object handles are 32-bit words: more than eight digits name none. */
char *BObj2Str(VOhandle object) { return bx_handle_text("go-%lx", object); }

VOhandle BStr2Obj(const char *text) { return (VOhandle)bx_parse_handle(text, "go-", bx_object_digits); }

char *BDyn2Str(void *dynamic) { return bx_handle_text("dyn-%lx", (uintptr_t)dynamic); }

void *BStr2Dyn(const char *text)
{
    return reinterpret_cast<void *>(bx_parse_handle(text, "dyn-", bx_pointer_digits));
}

char *BDpSeq2Str(struct DATASOURCE *source) { return bx_handle_text("dps-%lx", (uintptr_t)source); }

/* Only a data source that qnkit made and has not released comes back. */
struct DATASOURCE *BStr2DpSeq(const char *text)
{
    void *p = reinterpret_cast<void *>(bx_parse_handle(text, "dps-", bx_pointer_digits));
    // The address comes from script text, so it is looked up before the cast and null is returned
    // for anything not found.
    return TdsLive(p) ? static_cast<DATASOURCE *>(p) : nullptr;
}

const char *BVar2Str(struct DSVAR *variable)
{
    // Null gives an empty text instead of "dp-0". This result is a literal and takes no ring
    // buffer.
    if (!variable)
        return "";
    return bx_handle_text("dp-%lx", (uintptr_t)variable);
}

struct DSVAR *BStr2Var(const char *text)
{
    void *p = reinterpret_cast<void *>(bx_parse_handle(text, "dp-", bx_pointer_digits));
    return TdsvLive(p) ? static_cast<DSVAR *>(p) : nullptr;
}

char *BVinst2Str(struct Vinst *instance) { return bx_handle_text("vi-%lx", (uintptr_t)instance); }

struct Vinst *BStr2Vinst(const char *text)
{
    void *p = reinterpret_cast<void *>(bx_parse_handle(text, "vi-", bx_pointer_digits));
    return bx_live_has(BLiveKind::Vinst, p) ? static_cast<Vinst *>(p) : nullptr;
}

Tcl_Obj *BTcl_NewBVarObj(struct DSVAR *variable) { return Tcl_NewStringObj(BVar2Str(variable), -1); }

Tcl_Obj *BTcl_NewVinstObj(struct Vinst *instance) { return Tcl_NewStringObj(BVinst2Str(instance), -1); }

int BError(Tcl_Interp *interp)
{
    // The catch keeps the call going when errorInfo is unset; x then holds the message of that
    // failure instead.
    return Tcl_GlobalEval(interp, "::brixa::error [catch {set ::errorInfo} x; set x]");
}

int BTcl_GlobalEvalErrPrint(Tcl_Interp *interp, const char *script)
{
    int code = Tcl_GlobalEval(interp, script);
    // A script that ends in return counts as success. Other codes, break and continue included,
    // are reported through BError and handed back unchanged.
    if (code == TCL_OK || code == TCL_RETURN)
        return TCL_OK;
    BError(interp);
    return code;
}

const char *BTcl_SetVarUtf(Tcl_Interp *interp, const char *name, const char *value, int flags)
{
    std::string utf = bx_to_utf(value);
    return Tcl_SetVar(interp, name, utf.c_str(), flags);
}

int BTcl_SetBoolResult(Tcl_Interp *interp, int value)
{
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(value != 0));
    return TCL_OK;
}

// The copy comes from Tcl_Alloc, so it must be released with Tcl_Free, not free. Null is copied as
// an empty string, and the result is the caller's own, outside the ring.
char *Bstrclone(const char *text)
{
    if (!text)
        text = "";
    size_t n = strlen(text);
    char *copy = Tcl_Alloc((unsigned)(n + 1));
    memcpy(copy, text, n + 1);
    return copy;
}

void showError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bx_vprint("Error: ", format, args);
    va_end(args);
}

void showWarning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bx_vprint("Warning: ", format, args);
    va_end(args);
}

void message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bx_vprint("", format, args);
    va_end(args);
}

void showFunctionError(const char *function, const char *format, ...)
{
    // The function name goes out first without a newline; bx_vprint with an empty head then
    // completes the same line.
    fprintf(stderr, "Error in %s: ", function ? function : "");
    va_list args;
    va_start(args, format);
    bx_vprint("", format, args);
    va_end(args);
}

}
