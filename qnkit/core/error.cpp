/* Error reporting. VEerrsignal counts every report, filters it by
 * severity and hands it to the current format function, which builds the
 * text and passes it to the current display function (by default: the
 * standard error stream). VEfiltermsg/VEnofiltermsg are the older short
 * style with its own code texts and repeat suppression. The layers above
 * reach in only through the hooks declared in core_internal.h. */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "qnkit/core/core_internal.h"

extern "C" {
// Turns reports into text along two paths that meet at VEdspmsg, which calls the display function.
// Reports from VEerrsignal pass through the replaceable format function, while the short style
// builds its text in show_short and bypasses the count, the severity filter and the format
// function. The format and display pointers stay callable because their setters turn null into the
// default; the four hooks may be null and are tested before use. Settings, count and remembered
// reports are state shared by all callers, and their initial values work without any set-up call.
int32_t VE_lasterrtime = 0;
}

namespace {

constexpr const char *kInvalidCode = "<<Invalid error code.>>";
constexpr const char *kShortInvalidCode = "Invalid error code";

// Texts of VEmsgget, indexed by code; null = no text of its own.
constexpr const char *codeTexts[] = {
    nullptr,
    "Invalid data group structure.",
    "Invalid variable descriptor structure.",
    "Data value out of range.",
    "Illegal argument in call to routine.",
    "Quarnel internal coding error.",
    "Display formatter cannot handle data group.",
    "Not Implemented. ",
    "Text too tall to fit in viewport.",
    "Text too wide to fit in viewport.",
    "Text cannot be split to fit in viewport.",
    "Data type of variable in descriptor is unknown.",
    "No such device exists.",
    "Data table or array is full.",
    "Display formatter not specified for data group.",
    "Viewport too small for display formatter.",
    "Data group has been deleted already.",
    "Variable descriptor has been deleted already.",
    "Can't open the file.",
    "Invalid action.",
    "AL linking error.",
    "Can't open device.",
    "Ill defined Input Object.",
    "Ill defined Input Technique.",
    "Ill defined Template.",
    nullptr,
    "AL parsing error.",
    "Error writing a file",
    "Can't Start Quarnel",
    nullptr,
};
// Highest index of codeTexts, not its length. The assertion ties the two together, so adding a
// text without raising this constant fails to compile.
constexpr int kLastCode = 29;
static_assert(sizeof codeTexts / sizeof codeTexts[0] == kLastCode + 1);

// Texts of the short style, indexed by code.
constexpr const char *shortTexts[] = {
    nullptr,
    "Invalid data group structure",
    "Invalid variable descriptor structure",
    "Data value out of range",
    "Illegal argument in call to routine",
    "Quarnel coding error",
    "Graph type cannot handle number or shape of variables.",
    "Not Implemented.",
    "Viewport too small.",
    "Viewport too small.",
    "Viewport too small.",
    "Data type of variable in descriptor is unknown",
    "No such device exists",
    "Data Table or Array is full",
    "Graph type not specified for graph.",
    "Viewport too small.",
    "Data group has been deleted already",
    "Variable descriptor has been deleted already",
    "Cannot open file",
    nullptr,
    nullptr,
    nullptr,
    "Problem in input object.",
    "Problem in input object.",
    "Problem in template.",
    nullptr,
    nullptr,
    "Error writing a file",
    nullptr,
};
// The gaps differ from those of codeTexts: code 19 has a text there but null here, so
// short_text(19) gives kShortInvalidCode.
constexpr int kLastShortCode = 28;
static_assert(sizeof shortTexts / sizeof shortTexts[0] == kLastShortCode + 1);

constexpr size_t kShortLimit = 399;   // longest message or routine of the short style

// Declared ahead of their bodies because the pointers below take them as initial values.
int32_t default_format(int severity, int code, const char *message, const char *routine);
int32_t default_display(const char *text);

int32_t errorCount = 0;
// Indexed by severity - 1, so a report of severity 2 reads shown[1].
unsigned char shown[3] = {1, 1, 1};   // warning, severe, fatal
VEformatFunction formatFunction = default_format;
VEdisplayFunction displayFunction = default_display;
intptr_t clientData = 0;
const void *errorViewport = nullptr;
const void *errorClip = nullptr;

VEscreenNoteHook screenNote = nullptr;
VEscreenRestoreHook screenRestore = nullptr;
VEformatterNameHook formatterName = nullptr;
VEframeHook frameHook = nullptr;

// A report remembered by VEfiltermsg.
struct Remembered {
    Remembered *next;
    int16_t severity;
    int16_t code;
    char *message;
    char *routine;
};
Remembered *remembered = nullptr;

// Formats into a VUmalloc'ed buffer sized to fit; the caller frees it.
__attribute__((format(printf, 1, 2))) char *format_text(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken before the
    // first is read.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    size_t size = length > 0 ? size_t(length) + 1 : 1;
    char *text = static_cast<char *>(VUmalloc(size));
    text[0] = '\0';
    if (length > 0) {
        std::vsnprintf(text, size, format, again);
    }
    va_end(again);
    return text;
}

// Severity 2, code 4, message "bad" and routine "f" give "<severe>: Illegal argument in call to
// routine." and a second line "  f: bad". The text ends in a newline, so default_display adds
// none. The result of the display function is dropped.
int32_t default_format(int severity, int code, const char *message, const char *routine) {
    static const char *const words[] = {"warning", "severe", "fatal"};
    // A severity outside 1 to 3 can still arrive through a direct VEformmsg call, which applies no
    // filter; it is shown as a blank word.
    const char *word = severity >= 1 && severity <= 3 ? words[severity - 1] : " ";
    char *text = format_text("<%s>: %s\n  %s: %s\n", word, VEmsgget(code),
                             routine != nullptr ? routine : "(null)",
                             message != nullptr ? message : "(null)");
    VEdspmsg(text);
    VUfree(text);
    return 0;
}

// Stands in for the message box: the whole text on the standard error
// stream, ended by a newline when it has none, with the current screen
// noted before and made current again after, as around a modal box.
int32_t default_display(const char *text) {
    VOhandle screen = screenNote != nullptr ? screenNote() : 0;
    if (text == nullptr) {
        text = "";
    }
    std::fputs(text, stderr);
    size_t length = std::strlen(text);
    // The length test must come first, since an empty text has no last character to look at. A
    // null text thus prints as a bare newline.
    if (length == 0 || text[length - 1] != '\n') {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    // A handle of 0 means no screen was noted, so there is nothing to make current again.
    if (screen != 0 && screenRestore != nullptr) {
        screenRestore(screen);
    }
    return 0;
}

// A VUmalloc'ed copy of at most kShortLimit characters of s (null: "").
char *short_copy(const char *s) {
    if (s == nullptr) {
        s = "";
    }
    size_t length = std::strlen(s);
    if (length > kShortLimit) {
        length = kShortLimit;
    }
    char *copy = static_cast<char *>(VUmalloc(length + 1));
    std::memcpy(copy, s, length);
    copy[length] = '\0';
    return copy;
}

const char *short_text(int code) {
    if (code >= 1 && code <= kLastShortCode && shortTexts[code] != nullptr) {
        return shortTexts[code];
    }
    return kShortInvalidCode;
}

// Builds the short-style text of a report (message and routine already
// cut and never null), frames the error viewport, shows the text and
// notes the time.
void show_short(int code, const char *message, const char *routine) {
    // This may be the generic invalid-code text; cases such as 4, 19 and 25 leave it out and rely
    // on the caller's words.
    const char *t = short_text(code);
    char *text;
    switch (code) {
    case 25:
        // Here the message takes the place of the signal's name and the routine that of its
        // description.
        text = format_text("Signal %s caught: %s     ", message, routine);
        break;
    case 18:
        text = format_text("%s: %s     ", t, message);
        break;
    case 4:
        text = format_text("%s     ", message);
        break;
    case 6: {
        // For this code the routine argument is handed to the hook as the key for a formatter
        // name. Without a hook or a name, the message stands alone.
        const char *name = formatterName != nullptr ? formatterName(routine) : nullptr;
        text = name != nullptr ? format_text("%s: %s", name, message) : format_text("%s", message);
        break;
    }
    case 1:
        if (std::strcmp(message, "Must have at least two variables") == 0) {
            text = format_text("Graph type: %s     ", message);
        } else {
            text = format_text("%s: %s in %s     ", t, message, routine);
        }
        break;
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
        text = format_text("%s     ", t);
        break;
    case 19:
        text = format_text("%s (%s)     ", message, routine);
        break;
    case 22:
    case 23:
    case 24:
        text = format_text("%s: %s in %s", t, message, routine);
        break;
    default:
        text = format_text("%s: %s in %s     ", t, message, routine);
        break;
    }
    // The frame is drawn before the text is shown, so it is already in place if the display
    // function waits for the user. The clip area is passed on even when null.
    if (errorViewport != nullptr && frameHook != nullptr) {
        frameHook(errorViewport, errorClip);
    }
    VEdspmsg(text);
    VUfree(text);

    // Only short-style reports reach this point, and only after their text was shown. The seconds
    // field of the local time is kept: 14:05:37 stores 37.
    time_t now = std::time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr) {
        VE_lasterrtime = local.tm_sec;
    }
}

}  // namespace

VEscreenNoteHook VEsetScreenNoteHook(VEscreenNoteHook hook) {
    VEscreenNoteHook previous = screenNote;
    screenNote = hook;
    return previous;
}

VEscreenRestoreHook VEsetScreenRestoreHook(VEscreenRestoreHook hook) {
    VEscreenRestoreHook previous = screenRestore;
    screenRestore = hook;
    return previous;
}

VEformatterNameHook VEsetFormatterNameHook(VEformatterNameHook hook) {
    VEformatterNameHook previous = formatterName;
    formatterName = hook;
    return previous;
}

VEframeHook VEsetFrameHook(VEframeHook hook) {
    VEframeHook previous = frameHook;
    frameHook = hook;
    return previous;
}

extern "C" {

// The count rises before the filter is consulted, so hidden reports and those with a severity
// outside 1 to 3 are counted too, though the latter are not shown.
void VEerrsignal(int severity, int code, const char *message, const char *routine) {
    ++errorCount;
    if (severity >= 1 && severity <= 3 && shown[severity - 1] != 0) {
        VEformmsg(severity, code, message, routine);
    }
}

int32_t VEformmsg(int severity, int code, const char *message, const char *routine) {
    return formatFunction(severity, code, message, routine);
}

// Returns the replaced function, possibly default_format itself, so a caller can install its own
// for a while and then put the old one back.
VEformatFunction VEformfunset(VEformatFunction fn) {
    VEformatFunction previous = formatFunction;
    formatFunction = fn != nullptr ? fn : default_format;
    return previous;
}

int32_t VEdspmsg(const char *text) {
    return displayFunction(text);
}

VEdisplayFunction VEdspfunset(VEdisplayFunction fn) {
    VEdisplayFunction previous = displayFunction;
    displayFunction = fn != nullptr ? fn : default_display;
    return previous;
}

// Affects VEerrsignal alone; VEformmsg and the short style ignore these switches. Other severities
// leave the settings as they are.
void VEfilter(int severity, int on) {
    if (severity >= 1 && severity <= 3) {
        shown[severity - 1] = static_cast<unsigned char>(on);
    }
}

int32_t VEerrcount(void) {
    return errorCount;
}

// Clears the count only: the filter switches stay, and reports remembered by VEfiltermsg need
// VEresetmsg.
void VEreset(void) {
    errorCount = 0;
}

void VEsetCD(intptr_t word) {
    clientData = word;
}

intptr_t VEgetCD(void) {
    return clientData;
}

// Gaps in the table and codes outside 1 to 29 give the invalid-code text, so the result can go
// straight to a "%s".
const char *VEmsgget(int code) {
    if (code >= 1 && code <= kLastCode && codeTexts[code] != nullptr) {
        return codeTexts[code];
    }
    return kInvalidCode;
}

// Shows a report once until VEresetmsg. The copies are made first so that cut strings are compared
// with cut strings: messages that differ only after character 399 count as the same. Severity
// takes part in the comparison although it is not shown.
void VEfiltermsg(int severity, int code, const char *message, const char *routine) {
    auto *r = static_cast<Remembered *>(VUmalloc(sizeof(Remembered)));
    r->severity = static_cast<int16_t>(severity);
    r->code = static_cast<int16_t>(code);
    r->message = short_copy(message);
    r->routine = short_copy(routine);
    for (const Remembered *old = remembered; old != nullptr; old = old->next) {
        if (old->severity == r->severity && old->code == r->code &&
            std::strcmp(old->routine, r->routine) == 0 &&
            std::strcmp(old->message, r->message) == 0) {
            VUfree(r->message);
            VUfree(r->routine);
            VUfree(r);
            return;
        }
    }
    // Linked in before it is shown, so the same report raised again from within the display
    // function is found in the list and not shown a second time.
    r->next = remembered;
    remembered = r;
    show_short(code, r->message, r->routine);
}

void VEnofiltermsg(int severity, int code, const char *message, const char *routine) {
    (void)severity;   // the short style shows no severity
    char *m = short_copy(message);
    char *r = short_copy(routine);
    show_short(code, m, r);
    VUfree(m);
    VUfree(r);
}

void VEresetmsg(void) {
    while (remembered != nullptr) {
        // The link must be read before the node holding it is freed. Once the list is empty,
        // earlier reports will be shown again.
        Remembered *next = remembered->next;
        VUfree(remembered->message);
        VUfree(remembered->routine);
        VUfree(remembered);
        remembered = next;
    }
}

// Keeps the pointer without copying what it refers to, so the points must stay valid until
// replaced. Null turns the framing off.
void VEseterrvp(const void *points) {
    errorViewport = points;
}

void VEseterrclipvp(const void *area) {
    errorClip = area;
}

}  // extern "C"
