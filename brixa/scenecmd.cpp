/* The command of a scene widget: configuration, drawing and redrawing the
 * view, overlay figures, coordinate conversion, picking, printing, saving
 * the window, and the input subcommands that turn a script's event fields
 * into an X event for the window context and the rules. */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "qn_init.h"
#include "qn_graphics.h"
#include "qn_objects.h"
#include "qn_tscreen.h"
#include "rules.h"
#include "scene.h"

namespace {

// Carries out one widget command for a script. SceneWidgetCmd holds the record, sc_dispatch turns
// the second word into a Sub through the name tables, and the chosen branch checks its arguments
// and works on the record's window context. Event subcommands fill a zeroed XEvent, which
// SceneHandleInput passes to setupWindow, handleWindowInput, the object rules and the view
// callbacks in that order. Answers and error messages travel back in the interpreter's result. The
// window can go away during such a sequence, so record->tkwin is tested again between steps.
enum Sub {
    S_NONE,
    S_BPRESS, S_BRELEASE, S_CGET, S_CLICK, S_CLUT, S_CONFIGURE, S_CONVERT,
    S_DOUBLECLICK, S_DRAW, S_DRAWNODYNAMIC, S_DRAWNEXT, S_DRAWMODE, S_DRAWRECT, S_DRAWLINE, S_DRAWSELBOX,
    S_FINDOBJ, S_FINDOBJNAME, S_HSCROLL, S_KPRESS, S_KRELEASE, S_MOTION,
    S_OBJDRAW, S_OBJERASE, S_OBJDRAWNEXT, S_OBJBBOX,
    S_PATHBBOX, S_PRINT, S_READDATA, S_REDRAW, S_SCPTOWCP, S_UPDATE, S_VSCROLL, S_WCPTOSCP, S_XORCOL
};

/* Names tried in order for a word: the first whose first letter the word
 * shares, whose minimum length the word reaches and of which the word is
 * a prefix wins. findobj and the obj subcommands are chosen apart. */
struct SubRow {
    const char *name;
    // Fewest characters the word must have; sc_choose reads it, sc_choose_obj does not.
    size_t minLength;
    Sub sub;
};
// Row order decides what an abbreviation means, so moving a row changes scripts that use short
// words. "d" gives doubleclick, "dr" up to "draw" give draw, "drawn" gives drawnodynamic and
// "drawne" gives drawnext. A minimum length keeps ambiguous words out: "re" is refused, while
// "rea" and "red" are told apart.
const SubRow sc_subs[] = {
    {"bpress", 2, S_BPRESS},         {"brelease", 2, S_BRELEASE},     {"cget", 4, S_CGET},
    {"click", 4, S_CLICK},           {"clut", 4, S_CLUT},             {"configure", 4, S_CONFIGURE},
    {"convert", 4, S_CONVERT},       {"doubleclick", 1, S_DOUBLECLICK}, {"draw", 1, S_DRAW},
    {"drawnodynamic", 5, S_DRAWNODYNAMIC}, {"drawnext", 5, S_DRAWNEXT}, {"drawmode", 5, S_DRAWMODE},
    {"drawrect", 5, S_DRAWRECT},     {"drawline", 5, S_DRAWLINE},     {"drawselbox", 5, S_DRAWSELBOX},
    {"hscroll", 1, S_HSCROLL},       {"kpress", 2, S_KPRESS},         {"krelease", 2, S_KRELEASE},
    {"motion", 1, S_MOTION},         {"pathbbox", 1, S_PATHBBOX},     {"print", 1, S_PRINT},
    {"readdata", 3, S_READDATA},     {"redraw", 3, S_REDRAW},         {"scptowcp", 1, S_SCPTOWCP},
    {"update", 1, S_UPDATE},         {"vscroll", 1, S_VSCROLL},       {"wcptoscp", 1, S_WCPTOSCP},
    {"xorcol", 1, S_XORCOL},
};
// objdraw stands before objdrawnext so that the full word objdraw, a prefix of both, picks the
// former. "o" and "obj" give objdraw too, and objdrawnext needs at least "objdrawn".
const SubRow sc_obj_subs[] = {
    {"objdraw", 1, S_OBJDRAW},
    {"objerase", 1, S_OBJERASE},
    {"objdrawnext", 1, S_OBJDRAWNEXT},
    {"objbbox", 1, S_OBJBBOX},
};

// A word longer than the name fails at the name's closing null. An empty word matches any name, so
// callers must rule it out first: sc_choose does so by the first letter, the configure check by
// the length.
bool sc_prefix(const char *word, const char *name) { return strncmp(word, name, strlen(word)) == 0; }

// Returns S_NONE for an unknown, too short or empty word, which sc_dispatch reports as a bad
// option.
Sub sc_choose(const char *word)
{
    size_t length = strlen(word);
    if (word[0] == 'f') {
        if (length < 7 || length > 11 || strncmp(word, "findobj", 7) != 0)
            return S_NONE;
        // The eighth letter makes the difference: "findobj" is the plain form, "findobjn" already
        // means findobjname.
        if (length >= 8 && sc_prefix(word, "findobjname"))
            return S_FINDOBJNAME;
        return S_FINDOBJ;
    }
    for (const SubRow &r : sc_subs)
        if (r.name[0] == word[0] && length >= r.minLength && sc_prefix(word, r.name))
            return r.sub;
    return S_NONE;
}

// Takes the first row that the word is a prefix of. The first letter needs no test here, since
// sc_dispatch sends only words beginning with o.
Sub sc_choose_obj(const char *word)
{
    for (const SubRow &r : sc_obj_subs)
        if (sc_prefix(word, r.name))
            return r.sub;
    return S_NONE;
}

int sc_bad_option(Tcl_Interp *interp, const char *word)
{
    // The message is built by appending, so whatever an earlier call left in the result has to go
    // first.
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "bad option \"", word,
                     "\": must be bpress, brelease, cget, click, clut, configure, convert, doubleclick, draw, "
                     "drawline, drawmode, drawnext, drawnodynamic, drawrect, drawselbox, findobj, findobjname, "
                     "hscroll, kpress, krelease, motion, objdraw, objerase, objdrawnext, objbbox, pathbbox, print, "
                     "readdata, redraw, scptowcp, update, vscroll, wcptoscp or xorcol ",
                     (char *)nullptr);
    return TCL_ERROR;
}

/* "wrong # args: should be "<cmd><text>", the closing quote only with
 * quote set. */
int sc_usage(Tcl_Interp *interp, const char *cmd, const char *text, bool quote = true)
{
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "wrong # args: should be \"", cmd, text, quote ? "\"" : "", (char *)nullptr);
    return TCL_ERROR;
}

// TCL_VOLATILE makes Tcl copy the message, which is why the const can be cast away: the text is
// not written to or kept.
int sc_error(Tcl_Interp *interp, const char *message)
{
    Tcl_SetResult(interp, const_cast<char *>(message), TCL_VOLATILE);
    return TCL_ERROR;
}

/* A colour argument, referenced for the caller, who releases it with
 * sc_release_color. */
int SceneParseColor(Tcl_Interp *interp, const char *text, VOhandle *colour)
{
    // On failure *colour is left as it was and no reference is held, so a caller that gets
    // TCL_ERROR has nothing to release for this colour.
    VOhandle c = BStr2Color(text);
    if (!c) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "Bad color '", text, "'.", (char *)nullptr);
        return TCL_ERROR;
    }
    VOobReference(c);
    *colour = c;
    return TCL_OK;
}

// Accepts 0, so a colour that was never parsed can be passed as well.
void sc_release_color(VOhandle colour)
{
    if (colour)
        VOobDereference(colour);
}

/* Six integers of a button or key event, or five of a motion event, into
 * the fields of Tk's XEvent. */
int SceneParseEvent(Tcl_Interp *interp, const char **words, int count, XEvent *event)
{
    // The words are parsed into v before a field is written, so a bad number leaves the event
    // untouched and Tcl's own message in the interpreter.
    int v[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < count; i++)
        if (Tcl_GetInt(interp, words[i], &v[i]) != TCL_OK)
            return TCL_ERROR;
    if (count == 6) {
        /* Button and key events have the same layout up to the detail. */
        event->xbutton.button = static_cast<unsigned int>(v[0]);
        // The word order is detail, x, y, root x, root y, state: "1 10 20 110 220 0" is button 1
        // at (10, 20) in the window and (110, 220) on the root window. For a key event the first
        // word is the keycode, stored through the button field.
        event->xbutton.x = v[1];
        event->xbutton.y = v[2];
        event->xbutton.x_root = v[3];
        event->xbutton.y_root = v[4];
        event->xbutton.state = static_cast<unsigned int>(v[5]);
    } else {
        // Motion has no detail word, so the coordinates start at the first word and the state is
        // the fifth.
        event->xmotion.x = v[0];
        event->xmotion.y = v[1];
        event->xmotion.x_root = v[2];
        event->xmotion.y_root = v[3];
        event->xmotion.state = static_cast<unsigned int>(v[4]);
    }
    return TCL_OK;
}

/* Input kinds of the input subcommands beside the X event types. */
enum { SC_CLICK = 38, SC_DOUBLECLICK = 39 };

/* Hands one input event to the event requests, the rules of the objects
 * under the point and the view's rules. */
void SceneHandleInput(Tcl_Interp *interp, SceneRecord *record, int kind, XEvent *event)
{
    // With evaluateRules off, or once the window is being destroyed, the event is dropped without
    // an error and the script still gets TCL_OK.
    if (!record->evaluateRules || !record->tkwin)
        return;
    // The script supplies only detail, position and state; the type, display and window are filled
    // in here, before setupWindow reads the event.
    event->type = kind;
    event->xany.display = record->display;
    event->xany.window = Tk_WindowId(record->tkwin);
    // Selects the view callbacks to run at the end. It stays 0 when view rules are off, and then
    // no view callback is made, though the input handling and the object rules still run.
    uint32_t mask = 0;
    if (record->evaluateViewRules) {
        switch (kind) {
        case KeyPress: mask = 0x80800000u; break;
        case KeyRelease: mask = 0x2000000u; break;
        case ButtonPress: mask = 0x4000002u; break;
        case ButtonRelease: mask = 0x20000000u; break;
        case MotionNotify: mask = 0x8000000u; break;
        // 38 is no X event type, so a click travels on as a ButtonPress; its own mask bit keeps it
        // apart from a plain press for the view callback. The double click below works the same
        // way.
        case SC_CLICK: mask = 0x80000u, event->type = ButtonPress; break;
        case SC_DOUBLECLICK: mask = 0x200000u, event->type = ButtonPress; break;
        default: break;
        }
    }
    WinContext *ctx = setupWindow(record, event);
    if (!ctx)
        return;
    int result = handleWindowInput(ctx);
    // Motion skips the object rules and goes straight to the view callback. The window is tested
    // again because handling the input may have led to its destruction. The test uses kind, not
    // event->type, which the switch may have rewritten.
    if (kind != MotionNotify && record->tkwin) {
        // When BHandleRules returns nonzero, the mask for the event kind is replaced: a key press
        // changes from 0x80800000 to 0x4100000. A mask of 0 stays 0, so this cannot turn view
        // callbacks on when view rules are off.
        if (BHandleRules(interp, ctx, result) && mask)
            mask = 0x4100000u;
    }
    // The rules just run may have destroyed the window too, hence one more test.
    if (mask && record->tkwin)
        SceneCallViewCallback(record, static_cast<int>(mask), 0);
}

// Takes the position either as one point word or as two separate numbers; argc counts the command
// and the subcommand, so these are 3 and 4. toScreen picks the direction: 1 for wcptoscp, 0 for
// scptowcp.
int SceneCoordCmd(SceneRecord *record, Tcl_Interp *interp, int toScreen, int argc, const char **argv)
{
    double in[2], out[2];
    if (argc == 3) {
        if (!BStr2Point(argv[2], in))
            return sc_error(interp, "Invalid point parameter.");
    } else if (argc == 4) {
        if (Tcl_GetDouble(interp, argv[2], &in[0]) != TCL_OK || Tcl_GetDouble(interp, argv[3], &in[1]) != TCL_OK)
            return sc_error(interp, "Invalid coordinates.");
    } else {
        return sc_error(interp, "Invalid arguments.");
    }
    if (toScreen)
        WinWcp2Scp(&record->context, in, out);
    else
        WinScp2Wcp(&record->context, in, out);
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    BCoords2Str(&ds, out[0], out[1]);
    // Tcl_DStringResult hands the string over to the interpreter and leaves ds empty, so no
    // Tcl_DStringFree is needed afterwards.
    Tcl_DStringResult(interp, &ds);
    return TCL_OK;
}

// Puts the text of a rectangle into the result; shared by objbbox and pathbbox, which call it only
// after the box has been computed.
int sc_rect_result(Tcl_Interp *interp, const double *rect)
{
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    BRect2Str(&ds, rect);
    Tcl_DStringResult(interp, &ds);
    return TCL_OK;
}

/* Print settings from the words after "print", then one page of the whole
 * screen. The number of copies goes to the driver as a number. */
int ScenePrint(SceneRecord *record, int argc, const char **argv)
{
    WinContext *ctx = &record->context;
    // Without a screen there is nothing to print, and this counts as success.
    if (!ctx->screen)
        return TCL_OK;
    const char *driver = nullptr, *port = nullptr, *device = nullptr;
    // Values used for options the script does not give. Orientation is 1 for portrait and 2
    // otherwise.
    int orientation = 2, quality = -3, scale = 95, copies = 1;
    for (int i = 2; i < argc; i++) {
        const char *w = argv[i];
        // Options come in pairs, so a last word without a value ends the parsing and is ignored.
        // An unknown word is skipped alone, and the word after it is then read as an option.
        if (i + 1 >= argc)
            break;
        const char *v = argv[i + 1];
        if (strcmp(w, "-driver") == 0)
            driver = v, i++;
        else if (strcmp(w, "-port") == 0)
            port = v, i++;
        else if (strcmp(w, "-device") == 0)
            device = v, i++;
        else if (strcmp(w, "-orientation") == 0)
            orientation = strcmp(v, "portrait") == 0 ? 1 : 2, i++;
        else if (strcmp(w, "-scale") == 0) {
            // The null interpreter suppresses Tcl's message, as a bad number is replaced rather
            // than reported. The replacement is 100, not the starting 95: "-scale 0" prints at
            // 100, leaving -scale out prints at 95.
            if (Tcl_GetInt(nullptr, v, &scale) != TCL_OK || scale < 1)
                scale = 100;
            i++;
        } else if (strcmp(w, "-copies") == 0) {
            if (Tcl_GetInt(nullptr, v, &copies) != TCL_OK || copies < 1)
                copies = 1;
            i++;
        } else if (strcmp(w, "-quality") == 0) {
            // A word other than draft, low or high gives -3, the same as leaving the option out.
            quality = strcmp(v, "draft") == 0 ? -1 : strcmp(v, "low") == 0 ? -2 : strcmp(v, "high") == 0 ? -4 : -3;
            i++;
        }
    }
    // Printing needs this widget's screen to be current; the one that was current is kept so it
    // can be put back below.
    VOhandle previous = TscSetCurrentScreen(ctx->screen);
    // A bare "print" passes only scale and copies, leaving driver, port, device, quality and
    // orientation out of the call. With more words the whole set is passed, null for a driver,
    // port or device not given. Each list ends with 0, and each value is cast to intptr_t because
    // a variable argument list converts nothing to the width the callee reads.
    if (argc <= 2)
        TscPrintSet(V_PRINT_SCALE, static_cast<intptr_t>(scale), V_PRINT_COPIES, static_cast<intptr_t>(copies),
                    static_cast<intptr_t>(0));
    else
        TscPrintSet(V_PRINT_DRIVER, reinterpret_cast<intptr_t>(driver), V_PRINT_PORT,
                    reinterpret_cast<intptr_t>(port), V_PRINT_DEVICE, reinterpret_cast<intptr_t>(device),
                    V_PRINT_QUALITY, static_cast<intptr_t>(quality), V_PRINT_ORIENTATION,
                    static_cast<intptr_t>(orientation), V_PRINT_SCALE, static_cast<intptr_t>(scale), V_PRINT_COPIES,
                    static_cast<intptr_t>(copies), static_cast<intptr_t>(0));
    int32_t runtype = M_runtype;
    // M_runtype is global, so it takes this window's run mode only while the page is drawn and is
    // restored before returning.
    M_runtype = ctx->runmode;
    TscPrintStart(ctx->screen, 0);
    TscRedraw(ctx->screen, nullptr);
    TscPrintEnd(ctx->screen);
    M_runtype = runtype;
    // The earlier screen may have been destroyed in the meantime, so it is made current again only
    // if its handle is still valid.
    if (previous && previous != ctx->screen && VOobValid(previous))
        TscSetCurrentScreen(previous);
    return TCL_OK;
}

// The object is checked before the subcommand word, so a bad object is reported first even when
// the word is unknown too.
int sc_obj_cmd(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 3)
        return sc_usage(interp, argv[0], " objdraw/objerase/objdrawnext/objbbox obj ?erase?");
    VOhandle obj = BStr2Obj(argv[2]);
    if (!obj || !VOobValid(obj))
        return sc_error(interp, "Invalid object argument.");
    WinContext *ctx = &record->context;
    switch (sc_choose_obj(argv[1])) {
    // Only the exact text "0" as fourth word switches the flag off: "objdraw obj 0" makes the same
    // call as objerase, while "objdraw obj" and "objdraw obj 1" both pass 1.
    case S_OBJDRAW: WinObjDraw(ctx, obj, !(argc > 3 && strcmp(argv[3], "0") == 0), 0); return TCL_OK;
    case S_OBJERASE: WinObjDraw(ctx, obj, 0, 0); return TCL_OK;
    case S_OBJDRAWNEXT: WinObjDraw(ctx, obj, 1, 1); return TCL_OK;
    case S_OBJBBOX: {
        double rect[4];
        // rect is filled in only on success, so it must not be read when the call returns 0.
        if (!WinObjBbox(ctx, obj, rect))
            return sc_error(interp, "objbbox failed.");
        return sc_rect_result(interp, rect);
    }
    default: return sc_bad_option(interp, argv[1]);
    }
}

// The path is a list of two-element lists, each naming two objects. It is flattened into one array
// of handles, two per element, for WinPathBbox.
int sc_pathbbox(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc != 3)
        return sc_usage(interp, argv[0], " pathbbox pathofobj", false);
    int n = 0;
    const char **elements = nullptr;
    if (Tcl_SplitList(nullptr, argv[2], &n, &elements) != TCL_OK)
        return sc_error(interp, "bad path argument.");
    // Zero filled, with one spare pair at the end. A path of 3 elements gets 8 slots: element 2
    // uses slots 4 and 5, and slots 6 and 7 stay 0. The spare pair also keeps the array from being
    // empty for an empty path.
    std::vector<VOhandle> pairs(2 * static_cast<size_t>(n) + 2, 0);
    for (int i = 0; i < n; i++) {
        int m = 0;
        const char **pair = nullptr;
        // An element that is not a proper list keeps its zero pair and still counts in n, so later
        // elements do not move. Tcl_SplitList allocates nothing when it fails, so there is nothing
        // to free here.
        if (Tcl_SplitList(nullptr, elements[i], &m, &pair) != TCL_OK)
            continue;
        if (m == 2) {
            for (int k = 0; k < 2; k++) {
                VOhandle h = BStr2Obj(pair[k]);
                // An unknown or invalid object becomes 0 without affecting the other half of its
                // pair.
                pairs[2 * i + k] = h && VOobValid(h) ? h : 0;
            }
        }
        // Tcl_SplitList returns the pointers and strings in one block, so a single free releases
        // them; pair[k] must not be used after this.
        Tcl_Free(reinterpret_cast<char *>(pair));
    }
    Tcl_Free(reinterpret_cast<char *>(elements));
    double rect[4];
    if (!WinPathBbox(&record->context, n, pairs.data(), rect))
        return sc_error(interp, "pathbbox failed.");
    return sc_rect_result(interp, rect);
}

int sc_drawrect(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 6 || argc > 8)
        return sc_usage(interp, argv[0], " drawrect rectangle color pattern width ?fillpattern ?fillarg??");
    double rect[4];
    int pattern = 0, width = 0, fillPattern = 0, fill = 0;
    if (!BStr2Rect(interp, argv[2], rect, 1))
        return sc_error(interp, "Invalid rectangle.");
    if (Tcl_GetInt(nullptr, argv[4], &pattern) != TCL_OK)
        return sc_error(interp, "Invalid line pattern.");
    // The width is required here and must lie in 1 to 255; 0 and 256 are both refused.
    if (Tcl_GetInt(nullptr, argv[5], &width) != TCL_OK || width < 1 || width > 255)
        return sc_error(interp, "Invalid line width.");
    if (argc > 6 && Tcl_GetInt(nullptr, argv[6], &fillPattern) != TCL_OK)
        return sc_error(interp, "Invalid fill pattern.");
    if (argc > 7 && Tcl_GetBoolean(nullptr, argv[7], &fill) != TCL_OK)
        return sc_error(interp, "Invalid fill flag.");
    // The colour is parsed last, although it is the second argument, because it takes a reference:
    // the error returns above then have nothing to release.
    VOhandle colour = 0;
    if (SceneParseColor(interp, argv[3], &colour) != TCL_OK)
        return TCL_ERROR;
    BWinDrawRect(&record->context, rect, colour, pattern, width, fillPattern, fill);
    sc_release_color(colour);
    return TCL_OK;
}

// Pattern and width are optional and positional, so giving a width means giving a pattern as well.
int sc_drawline(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 5 || argc > 7)
        return sc_usage(interp, argv[0], " drawline point1 point2 color ?pattern ?width??");
    double p1[2], p2[2];
    int pattern = 0, width = 0;
    if (!BStr2Point(argv[2], p1) || !BStr2Point(argv[3], p2))
        return sc_error(interp, "Invalid point argument.");
    if (argc > 5 && Tcl_GetInt(nullptr, argv[5], &pattern) != TCL_OK)
        return sc_error(interp, "Invalid line pattern.");
    // The range applies only to a width that is given; when it is left out, 0 goes to
    // BWinDrawLine, a value the script cannot pass itself.
    if (argc > 6 && (Tcl_GetInt(nullptr, argv[6], &width) != TCL_OK || width < 1 || width > 255))
        return sc_error(interp, "Invalid line width.");
    VOhandle colour = 0;
    if (SceneParseColor(interp, argv[4], &colour) != TCL_OK)
        return TCL_ERROR;
    BWinDrawLine(&record->context, p1, p2, colour, pattern, width);
    sc_release_color(colour);
    return TCL_OK;
}

int sc_drawselbox(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 3 || argc > 4)
        return sc_usage(interp, argv[0], " drawselbox rectangle ?color?");
    double rect[4];
    if (!BStr2Rect(interp, argv[2], rect, 1))
        return sc_error(interp, "Invalid rectangle.");
    VOhandle colour = 0;
    // Without a colour word the box is white. The default goes through the same parser, so it is
    // referenced and released like a colour from the script.
    if (SceneParseColor(interp, argc > 3 ? argv[3] : "255 255 255", &colour) != TCL_OK)
        return TCL_ERROR;
    BWinDrawSelBox(&record->context, rect, colour);
    sc_release_color(colour);
    return TCL_OK;
}

int sc_xorcol(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc != 4)
        return sc_usage(interp, argv[0], " xorcol fg_col bg_col");
    VOhandle fg = 0, bg = 0;
    if (SceneParseColor(interp, argv[2], &fg) != TCL_OK)
        return TCL_ERROR;
    if (SceneParseColor(interp, argv[3], &bg) != TCL_OK) {
        // The foreground is already referenced at this point and has to be released before
        // leaving.
        sc_release_color(fg);
        return TCL_ERROR;
    }
    VOhandle x = WinCalcXorCol(&record->context, fg, bg);
    sc_release_color(fg);
    sc_release_color(bg);
    if (!x)
        return sc_error(interp, "Cannot calculate xorcol.");
    // The text is copied into the result before x is given up below, since x may not outlive that.
    Tcl_SetResult(interp, BColor2Str(x), TCL_VOLATILE);
    // Taking and dropping a reference discards the colour if nothing else holds it.
    VOobReference(x);
    VOobDereference(x);
    return TCL_OK;
}

// Picks by way of a made-up press of button 1 at the given point. The event goes to setupWindow
// only to prepare the context; it is not sent through SceneHandleInput, so this function runs no
// input rules of its own accord.
int sc_findobj(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv, int byName)
{
    if (argc != 6) {
        Tcl_ResetResult(interp);
        // Echoes the subcommand as typed, so one text serves both findobj and findobjname.
        Tcl_AppendResult(interp, "wrong # args: should be \"", argv[0], " ", argv[1], " x y rootx rooty\"",
                         (char *)nullptr);
        return TCL_ERROR;
    }
    XEvent event;
    // Fields not set below, such as the state, are 0: no modifier keys or buttons held.
    memset(&event, 0, sizeof event);
    int v[4];
    for (int i = 0; i < 4; i++)
        if (Tcl_GetInt(interp, argv[2 + i], &v[i]) != TCL_OK)
            return TCL_ERROR;
    event.xbutton.type = ButtonPress;
    event.xbutton.display = record->display;
    event.xbutton.window = record->tkwin ? Tk_WindowId(record->tkwin) : 0;
    event.xbutton.button = 1;
    event.xbutton.x = v[0];
    event.xbutton.y = v[1];
    event.xbutton.x_root = v[2];
    event.xbutton.y_root = v[3];
    WinContext *ctx = setupWindow(record, &event);
    if (!ctx) {
        // Fails with an empty message when no context can be set up for the event.
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    return BSelectedObject(interp, ctx, byName);
}

int sc_dispatch(SceneRecord *record, Tcl_Interp *interp, int argc, const char **argv)
{
    const char *word = argv[1];
    WinContext *ctx = &record->context;
    // Must come before sc_choose, whose table has no names beginning with o and would report them
    // as bad options.
    if (word[0] == 'o')
        return sc_obj_cmd(record, interp, argc, argv);
    Sub sub = sc_choose(word);
    switch (sub) {
    case S_BPRESS:
    case S_BRELEASE:
    case S_CLICK:
    case S_DOUBLECLICK:
    case S_KPRESS:
    case S_KRELEASE: {
        // Eight words are the command, the subcommand and the six integers that SceneParseEvent
        // expects. The doubleclick form shares the usage text of click.
        if (argc != 8) {
            if (sub == S_BPRESS || sub == S_BRELEASE)
                return sc_usage(interp, argv[0], " b<press|release> button x y rootx rooty state");
            if (sub == S_KPRESS || sub == S_KRELEASE)
                return sc_usage(interp, argv[0], " k<press|release> keycode x y rootx rooty state");
            return sc_usage(interp, argv[0], " click button x y rootx rooty state");
        }
        XEvent event;
        memset(&event, 0, sizeof event);
        if (SceneParseEvent(interp, argv + 2, 6, &event) != TCL_OK)
            return TCL_ERROR;
        int kind = sub == S_BPRESS        ? ButtonPress
                   : sub == S_BRELEASE    ? ButtonRelease
                   : sub == S_CLICK       ? SC_CLICK
                   : sub == S_DOUBLECLICK ? SC_DOUBLECLICK
                   : sub == S_KPRESS      ? KeyPress
                                          : KeyRelease;
        // Nothing comes back from the input handling, so the subcommand succeeds whether or not a
        // rule reacted.
        SceneHandleInput(interp, record, kind, &event);
        return TCL_OK;
    }
    case S_MOTION: {
        if (argc != 7)
            return sc_usage(interp, argv[0], " motion x y rootx rooty state");
        XEvent event;
        memset(&event, 0, sizeof event);
        if (SceneParseEvent(interp, argv + 2, 5, &event) != TCL_OK)
            return TCL_ERROR;
        SceneHandleInput(interp, record, MotionNotify, &event);
        return TCL_OK;
    }
    case S_CGET:
        if (argc != 3)
            return sc_usage(interp, argv[0], " cget option");
        // Tk needs a window to look options up, so during destruction the answer is empty and no
        // error is raised.
        if (!record->tkwin)
            return TCL_OK;
        return Tk_ConfigureValue(interp, record->tkwin, sceneConfigSpecs, reinterpret_cast<char *>(record),
                                 argv[2], 0);
    case S_CONFIGURE:
        if (!record->tkwin)
            return TCL_OK;
        // With no option named, Tk describes the whole table; with one, just that entry. From two
        // words on, the options are being set.
        if (argc <= 3)
            return Tk_ConfigureInfo(interp, record->tkwin, sceneConfigSpecs, reinterpret_cast<char *>(record),
                                    argc == 3 ? argv[2] : nullptr, 0);
        // Options fixed at creation are refused before SceneConfigure is called, so a mixed list
        // changes nothing at all. Abbreviations of six characters or more are caught as well, such
        // as "-scree".
        for (int i = 2; i < argc; i++) {
            const char *w = argv[i];
            if (strlen(w) >= 6 && (sc_prefix(w, "-class") || sc_prefix(w, "-screen") || sc_prefix(w, "-visual"))) {
                Tcl_ResetResult(interp);
                Tcl_AppendResult(interp, "can't modify ", w, " option after widget is created", (char *)nullptr);
                return TCL_ERROR;
            }
        }
        // TK_CONFIG_ARGV_ONLY limits the change to the options given; without it Tk would also
        // apply option database values and defaults to the others.
        return SceneConfigure(interp, record, argc - 2, argv + 2, TK_CONFIG_ARGV_ONLY);
    case S_CLUT:
        Tcl_ResetResult(interp);
        clutOfWindow(ctx, interp);
        return TCL_OK;
    case S_CONVERT: {
        // The script chooses the file name, so a restricted interpreter is turned away before
        // anything is converted.
        if (Tcl_IsSafe(interp))
            return sc_error(interp, "Not allowed in a safe interpreter.");
        if (argc != 4)
            return sc_usage(interp, argv[0], " convert format filename");
        Tcl_DString f, n;
        // Tcl strings are UTF-8; the null encoding selects the system encoding that file names
        // need.
        Tcl_UtfToExternalDString(nullptr, argv[2], -1, &f);
        Tcl_UtfToExternalDString(nullptr, argv[3], -1, &n);
        // The result is kept while both strings are freed, which may happen only after
        // convertWindow has finished reading them.
        int rc = convertWindow(ctx, Tcl_DStringValue(&f), Tcl_DStringValue(&n));
        Tcl_DStringFree(&f);
        Tcl_DStringFree(&n);
        return rc == 0 ? TCL_OK : sc_error(interp, "Conversion failed.");
    }
    case S_DRAW:
        finitialdrawWindow(ctx);
        // The callback must follow the drawing, as it announces that the initial draw is done.
        SceneCallViewCallback(record, WIN_VCB_AFTER_INITIAL_DRAW, 1);
        return TCL_OK;
    case S_DRAWNODYNAMIC:
        finitialdrawWindowNoDyn(ctx);
        SceneCallViewCallback(record, WIN_VCB_AFTER_INITIAL_DRAW, 1);
        return TCL_OK;
    case S_DRAWNEXT: SceneDrawNext(interp, record, 1); return TCL_OK;
    case S_DRAWMODE:
        if (argc != 3)
            return sc_usage(interp, argv[0], " drawmode mode");
        // The mode must be spelled out in full; unlike subcommands, it takes no abbreviations.
        if (strcmp(argv[2], "xor") == 0)
            WinSetDrawMode(ctx, 1);
        else if (strcmp(argv[2], "copy") == 0)
            WinSetDrawMode(ctx, 2);
        else
            return sc_error(interp, "Invalid drawmode.");
        return TCL_OK;
    case S_DRAWRECT: return sc_drawrect(record, interp, argc, argv);
    case S_DRAWLINE: return sc_drawline(record, interp, argc, argv);
    case S_DRAWSELBOX: return sc_drawselbox(record, interp, argc, argv);
    case S_FINDOBJ: return sc_findobj(record, interp, argc, argv, 0);
    case S_FINDOBJNAME: return sc_findobj(record, interp, argc, argv, 1);
    case S_HSCROLL:
    case S_VSCROLL:
        // Scrolling moves nothing here: it only runs the view callbacks, with separate masks for
        // horizontal and vertical, and only when both rule switches are on. Further words are
        // ignored.
        if (record->evaluateRules && record->evaluateViewRules)
            SceneCallViewCallback(record, sub == S_HSCROLL ? 0x400000 : 0x40000000, 0);
        return TCL_OK;
    case S_PATHBBOX: return sc_pathbbox(record, interp, argc, argv);
    case S_PRINT:
        /* Printing writes pages to files. */
        if (Tcl_IsSafe(interp))
            return sc_error(interp, "Not allowed in a safe interpreter.");
        return ScenePrint(record, argc, argv);
    case S_READDATA: SceneDataStep(interp, record, SCENE_PHASE_READ); return TCL_OK;
    // Both arguments are optional: "redraw 1" passes an erase flag of 1 and no area. The rectangle
    // can only be given after the flag.
    case S_REDRAW: {
        int erase = 0;
        double rect[4];
        bool area = false;
        if (argc > 2 && Tcl_GetBoolean(nullptr, argv[2], &erase) != TCL_OK)
            return sc_error(interp, "Invalid erase flag.");
        if (argc > 3) {
            if (!BStr2Rect(interp, argv[3], rect, 1))
                return sc_error(interp, "Invalid rectangle.");
            area = true;
        }
        // rect is uninitialised unless a rectangle was parsed, so area decides whether it or null
        // is passed.
        fdrawWindow(ctx, erase, area ? rect : nullptr);
        SceneCallViewCallback(record, WIN_VCB_DRAW, 1);
        return TCL_OK;
    }
    case S_SCPTOWCP: return SceneCoordCmd(record, interp, 0, argc, argv);
    case S_WCPTOSCP: return SceneCoordCmd(record, interp, 1, argc, argv);
    case S_UPDATE:
        SceneDataStep(interp, record, SCENE_PHASE_READ);
        // The data step may have cost the widget its window, so the draw is made only if the
        // window is still there. Reading comes first so that the frame shows the new data.
        if (record->tkwin)
            SceneDrawNext(interp, record, 1);
        return TCL_OK;
    case S_XORCOL: return sc_xorcol(record, interp, argc, argv);
    default: return sc_bad_option(interp, word);
    }
}

} // namespace

// The entry point Tcl calls, with the record as client data.
extern "C" int SceneWidgetCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    if (argc < 2)
        return sc_usage(interp, argv[0], " option ?arg arg ...?");
    SceneRecord *record = static_cast<SceneRecord *>(clientData);
    // A subcommand can lead to the widget's destruction while sc_dispatch is still using the
    // record. Memory given to Tcl_EventuallyFree then lasts until the matching Tcl_Release, so the
    // record must not be touched after that call.
    Tcl_Preserve(record);
    int code = sc_dispatch(record, interp, argc, argv);
    Tcl_Release(record);
    return code;
}
