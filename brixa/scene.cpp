/* The scene widget: the "scene" command that makes the widget, its option
 * table and configuration, the idle repaint, the Tk event handler, the
 * update timer that reads and draws the view, the one blink timer of the
 * process, the view and phase callbacks, and destruction. The widget's
 * subcommands are scenecmd.cpp; everything that talks to qnkit goes
 * through the window context (winctx.cpp). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "qn_drawport.h"
#include "qn_environ.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_objects.h"
#include "qn_location.h"
#include "qn_screen.h"
#include "qn_tscreen.h"
#include "rules.h"
#include "scene.h"
#include "winctx_internal.h"

namespace {

/* ---- Custom option converters ------------------------------------------ */

/* A safe interpreter's scene shows only the instances that interpreter
 * made; any other text names no instance. */
int sc_parse_vinst(ClientData, Tcl_Interp *interp, Tk_Window, const char *value, char *rec, int offset)
{
    Vinst *instance = value ? Text2Vinst(value) : nullptr;
    if (instance && !BxVinstReachable(interp, instance))
        instance = nullptr;
    *reinterpret_cast<Vinst **>(rec + offset) = instance;
    // Text that names no usable instance is not an error: the option becomes null and the call
    // succeeds, so the default "vi-0" can go through here as well.
    return TCL_OK;
}

const char *sc_print_vinst(ClientData, Tk_Window, char *rec, int offset, Tcl_FreeProc **freeProc)
{
    /* Tk frees a dynamic text itself and calls any other free procedure,
     * so the ring buffer's text is copied. */
    const char *text = BVinst2Str(*reinterpret_cast<Vinst **>(rec + offset));
    // The copy comes from Tcl_Alloc because TCL_DYNAMIC makes Tk release it with the matching
    // Tcl_Free.
    char *copy = Tcl_Alloc(strlen(text) + 1);
    strcpy(copy, text);
    *freeProc = TCL_DYNAMIC;
    return copy;
}

struct RunModeName {
    const char *name;
    int value;
};
// Read in both directions: sc_parse_runmode turns a name into its value and sc_print_runmode turns
// the value back. Each value therefore needs exactly one row, or the printed name would differ
// from the one that was set.
const RunModeName sc_run_modes[] = {
    {"fastpreview", WIN_RUN_FASTPREVIEW},
    {"preview", WIN_RUN_PREVIEW},
    {"running", WIN_RUN_RUNNING},
    {"plotting", WIN_RUN_PLOTTING},
};

// Takes only a full, exact name, unlike the option names themselves, which may be abbreviated. A
// null or unknown text leaves the field as it was and fails the configure call.
int sc_parse_runmode(ClientData, Tcl_Interp *interp, Tk_Window, const char *value, char *rec, int offset)
{
    for (const RunModeName &m : sc_run_modes)
        if (value && strcmp(value, m.name) == 0) {
            *reinterpret_cast<int *>(rec + offset) = m.value;
            return TCL_OK;
        }
    // Tcl_AppendResult adds to whatever the interpreter already holds, so the result is cleared
    // first to keep the message on its own.
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "unknown RunMode: '", value ? value : "", "'.", (char *)nullptr);
    return TCL_ERROR;
}

// Hands out the table's own static text, so the free procedure is null and Tk must not release it.
// A value that has no row prints as empty text.
const char *sc_print_runmode(ClientData, Tk_Window, char *rec, int offset, Tcl_FreeProc **freeProc)
{
    *freeProc = nullptr;
    int v = *reinterpret_cast<int *>(rec + offset);
    for (const RunModeName &m : sc_run_modes)
        if (m.value == v)
            return m.name;
    return "";
}

/* One bit of a flags word; the bit is the option's client data. */
int sc_parse_flag(ClientData bit, Tcl_Interp *interp, Tk_Window, const char *value, char *rec, int offset)
{
    int on = 0;
    // A null value is passed as empty text, which Tcl_GetBoolean refuses, leaving its message in
    // the interpreter. The flags word is not touched in that case.
    if (Tcl_GetBoolean(interp, value ? value : "", &on) != TCL_OK)
        return TCL_ERROR;
    int &word = *reinterpret_cast<int *>(rec + offset);
    int mask = static_cast<int>(reinterpret_cast<intptr_t>(bit));
    // Several options share one word, so just the option's own bit may change. With the word at
    // 0x5 and a mask of 0x4, "off" gives 0x1 and "on" leaves 0x5.
    word = on ? (word | mask) : (word & ~mask);
    return TCL_OK;
}

// Prints "1" or "0" for its own bit, texts that sc_parse_flag reads back to the same state. Both
// are static, hence the null free procedure.
const char *sc_print_flag(ClientData bit, Tk_Window, char *rec, int offset, Tcl_FreeProc **freeProc)
{
    *freeProc = nullptr;
    int mask = static_cast<int>(reinterpret_cast<intptr_t>(bit));
    return (*reinterpret_cast<int *>(rec + offset) & mask) ? "1" : "0";
}

int sc_parse_lod(ClientData, Tcl_Interp *, Tk_Window, const char *value, char *rec, int offset)
{
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. The number is then held
    // within 0..10: "15" becomes 10, "-3" becomes 0, and text that is no number also gives 0
    // instead of an error.
    long v = value ? strtol(value, nullptr, 0) : 0;
    *reinterpret_cast<int *>(rec + offset) = static_cast<int>(v < 0 ? 0 : v > 10 ? 10 : v);
    return TCL_OK;
}

const char *sc_print_lod(ClientData, Tk_Window, char *rec, int offset, Tcl_FreeProc **freeProc)
{
    // The text is built on each call, so it needs its own allocation, which Tk frees as
    // TCL_DYNAMIC. The longest 32-bit value, "-2147483648", takes 12 bytes with its terminator and
    // fits well within 24.
    char *buf = Tcl_Alloc(24);
    snprintf(buf, 24, "%d", *reinterpret_cast<int *>(rec + offset));
    *freeProc = TCL_DYNAMIC;
    return buf;
}

// Reads the mask with strtoul, not strtol, so that the top bit of the default 0x80000000 survives
// where long has 32 bits. Text that is no number gives an empty mask, not an error.
int sc_parse_mask(ClientData, Tcl_Interp *, Tk_Window, const char *value, char *rec, int offset)
{
    *reinterpret_cast<unsigned int *>(rec + offset) =
        static_cast<unsigned int>(value ? strtoul(value, nullptr, 0) : 0);
    return TCL_OK;
}

const char *sc_print_mask(ClientData, Tk_Window, char *rec, int offset, Tcl_FreeProc **freeProc)
{
    char *buf = Tcl_Alloc(24);
    // The # flag writes the 0x prefix, so the printed text reads back through sc_parse_mask as the
    // same number; an empty mask prints as plain "0".
    snprintf(buf, 24, "%#lx", static_cast<unsigned long>(*reinterpret_cast<unsigned int *>(rec + offset)));
    *freeProc = TCL_DYNAMIC;
    return buf;
}

Tk_CustomOption sc_vinst_option = {sc_parse_vinst, sc_print_vinst, nullptr};
Tk_CustomOption sc_runmode_option = {sc_parse_runmode, sc_print_runmode, nullptr};
Tk_CustomOption sc_lod_option = {sc_parse_lod, sc_print_lod, nullptr};
Tk_CustomOption sc_mask_option = {sc_parse_mask, sc_print_mask, nullptr};
// The bit travels as the option's client data, so a single parse and print pair serves all the
// flag options. A new flag needs one more line here and one row in the table.
#define SC_FLAG(bit) {sc_parse_flag, sc_print_flag, reinterpret_cast<ClientData>(static_cast<intptr_t>(bit))}
Tk_CustomOption sc_ds_notopen = SC_FLAG(WIN_DS_NOTOPEN);
Tk_CustomOption sc_ds_notread = SC_FLAG(WIN_DS_NOTREAD);
Tk_CustomOption sc_ds_notclose = SC_FLAG(WIN_DS_NOTCLOSE);
Tk_CustomOption sc_dp_nostretch = SC_FLAG(WIN_DP_NOSTRETCH);
Tk_CustomOption sc_dp_nobox = SC_FLAG(WIN_DP_NOBOX);
Tk_CustomOption sc_dp_usesize = SC_FLAG(WIN_DP_USESIZE);
Tk_CustomOption sc_dp_newdp = SC_FLAG(WIN_DP_NEWDP);
Tk_CustomOption sc_dp_centervalid = SC_FLAG(WIN_DP_CENTERVALID);
#undef SC_FLAG

} // namespace

// Offset of a field of the widget record itself, where Tk stores the parsed value.
#define SC_OFF(field) Tk_Offset(SceneRecord, field)
// Offset of a field inside the settings embedded in the window context. Tk writes these straight
// into the live settings, before the context has been told of the change; SceneConfigure makes up
// for that with its old and new copies.
#define SC_SET(field) Tk_Offset(SceneRecord, context.settings.field)

extern "C" {

// Tk fills the record from this table, and sc_find_spec and sc_given walk it in the same order, so
// a row's index identifies its option. A row with a null default leaves its field alone when
// nothing else supplies a value: that is how the colour table name put in the record by
// Tk_SceneCmd outlives the first configuration. The TK_CONFIG_END row stops every walk over the
// table.
Tk_ConfigSpec sceneConfigSpecs[] = {
    {TK_CONFIG_STRING, "-class", "class", "Class", "Scene", SC_OFF(className), 0, nullptr},
    {TK_CONFIG_STRING, "-colormap", "colormap", "Colormap", nullptr, SC_OFF(colormapName), TK_CONFIG_NULL_OK,
     nullptr},
    {TK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", SC_OFF(cursor), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_PIXELS, "-height", "height", "Height", "640", SC_OFF(height), 0, nullptr},
    {TK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
     SC_OFF(highlightBgColor), 0, nullptr},
    {TK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black", SC_OFF(highlightColor), 0,
     nullptr},
    {TK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "0",
     SC_SET(highlightthickness), 0, nullptr},
    {TK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "1", SC_OFF(takeFocus), TK_CONFIG_NULL_OK,
     nullptr},
    {TK_CONFIG_STRING, "-visual", "visual", "Visual", nullptr, SC_OFF(visualName), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_PIXELS, "-width", "width", "Width", "800", SC_OFF(width), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-rastersync", "rasterSync", "RasterSync", "0", SC_OFF(rasterSync), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-usedoublebuffering", "useDoubleBuffering", "UseDoubleBuffering", "0",
     SC_OFF(useDoubleBuffering), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-usebackingstore", "useBackingStore", "UseBackingStore", "1", SC_OFF(useBackingStore), 0,
     nullptr},
    {TK_CONFIG_BOOLEAN, "-useprivatecmap", "usePrivateCmap", "UsePrivateCmap", "0", SC_OFF(usePrivateCmap), 0,
     nullptr},
    {TK_CONFIG_BOOLEAN, "-usestdinmode", "useStdinMode", "UseStdinMode", "0", SC_OFF(useStdinMode), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-usesingleplane", "useSinglePlane", "UseSinglePlane", "0", SC_OFF(useSinglePlane), 0,
     nullptr},
    {TK_CONFIG_BOOLEAN, "-usecontiguousplanes", "useContiguousPlanes", "UseContiguousPlanes", "0",
     SC_OFF(useContiguousPlanes), 0, nullptr},
    {TK_CONFIG_INT, "-numberofcolors", "numberOfColors", "numberOfColors", "128", SC_OFF(numberOfColors), 0,
     nullptr},
    {TK_CONFIG_STRING, "-clutfilename", "clutFileName", "ClutFileName", nullptr, SC_OFF(clutFileName),
     TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_BOOLEAN, "-evaluaterules", "evaluateRules", "EvaluateRules", "1", SC_OFF(evaluateRules), 0,
     nullptr},
    {TK_CONFIG_BOOLEAN, "-evaluateviewrules", "evaluateViewRules", "EvaluateViewRules", "1",
     SC_OFF(evaluateViewRules), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-updatedynamics", "updateDynamics", "UpdateDynamics", "1", SC_SET(updatedynamics), 0,
     nullptr},
    {TK_CONFIG_INT, "-updateinterval", "updateInterval", "UpdateInterval", "950", SC_SET(updateinterval), 0,
     nullptr},
    {TK_CONFIG_INT, "-zoom", "zoom", "Zoom", "100", SC_SET(zoom), 0, nullptr},
    {TK_CONFIG_DOUBLE, "-centerx", "centerX", "CenterX", "0", SC_SET(centerx), 0, nullptr},
    {TK_CONFIG_DOUBLE, "-centery", "centerY", "CenterY", "0", SC_SET(centery), 0, nullptr},
    {TK_CONFIG_INT, "-worldwidth", "worldWidth", "WorldWidth", "0", SC_SET(worldwidth), 0, nullptr},
    {TK_CONFIG_INT, "-worldheight", "worldHeight", "WorldHeight", "0", SC_SET(worldheight), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-usedefaultupdate", "useDefaultUpdate", "UseDefaultUpdate", "1", SC_OFF(useDefaultUpdate),
     0, nullptr},
    {TK_CONFIG_BOOLEAN, "-doblink", "doBlink", "DoBlink", "0", SC_OFF(doBlink), 0, nullptr},
    {TK_CONFIG_CUSTOM, "-vinst", "vinst", "Vinst", "vi-0", SC_SET(vinst), 0, &sc_vinst_option},
    {TK_CONFIG_CUSTOM, "-runmode", "runMode", "RunMode", "running", Tk_Offset(SceneRecord, context.runmode), 0,
     &sc_runmode_option},
    {TK_CONFIG_BOOLEAN, "-dousercb", "doUserCb", "DoUserCb", "0", SC_OFF(doUserCb), 0, nullptr},
    {TK_CONFIG_FONT, "-font1", "font1", "Font1", "Courier -8 bold", SC_OFF(font[0]), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_FONT, "-font2", "font2", "Font2", "Courier -12 bold", SC_OFF(font[1]), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_FONT, "-font3", "font3", "Font3", "Courier -14 bold", SC_OFF(font[2]), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_FONT, "-font4", "font4", "Font4", "Courier -18 bold", SC_OFF(font[3]), TK_CONFIG_NULL_OK, nullptr},
    {TK_CONFIG_BOOLEAN, "-adaptivegrid", "adaptiveGrid", "AdaptiveGrid", "0", SC_SET(adaptivegrid), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-drawgrid", "drawGrid", "DrawGrid", "0", SC_SET(drawgrid), 0, nullptr},
    {TK_CONFIG_BOOLEAN, "-snaptogrid", "snapToGrid", "SnapToGrid", "0", SC_SET(snaptogrid), 0, nullptr},
    {TK_CONFIG_INT, "-gridspacing", "gridSpacing", "GridSpacing", "100", SC_SET(gridspacing), 0, nullptr},
    {TK_CONFIG_INT, "-gridminorspacing", "gridMinorSpacing", "GridMinorSpacing", "2", SC_SET(gridminorspacing), 0,
     nullptr},
    {TK_CONFIG_INT, "-gridmiddlespacing", "gridMiddleSpacing", "GridMiddleSpacing", "5", SC_SET(gridmiddlespacing),
     0, nullptr},
    {TK_CONFIG_INT, "-gridmajorspacing", "gridMajorSpacing", "GridMajorSpacing", "10", SC_SET(gridmajorspacing), 0,
     nullptr},
    {TK_CONFIG_INT, "-gridcolor", "gridColor", "GridColor", "1", SC_SET(gridcolor), 0, nullptr},
    {TK_CONFIG_CUSTOM, "-dsnotopen", "dsNotOpen", "DsNotOpen", "0", SC_SET(dataflags), 0, &sc_ds_notopen},
    {TK_CONFIG_CUSTOM, "-dsnotread", "dsNotRead", "DsNotRead", "0", SC_SET(dataflags), 0, &sc_ds_notread},
    {TK_CONFIG_CUSTOM, "-dsnotclose", "dsNotClose", "DsNotClose", "0", SC_SET(dataflags), 0, &sc_ds_notclose},
    {TK_CONFIG_CUSTOM, "-dpnostretch", "dpNoStretch", "DpNoStretch", "0", SC_SET(dpflags), 0, &sc_dp_nostretch},
    {TK_CONFIG_CUSTOM, "-dpnobox", "dpNoBox", "DpNoBox", "0", SC_SET(dpflags), 0, &sc_dp_nobox},
    {TK_CONFIG_CUSTOM, "-dpusesize", "dpUseSize", "DpUseSize", "0", SC_SET(dpflags), 0, &sc_dp_usesize},
    {TK_CONFIG_CUSTOM, "-dpnewdp", "dpNewDp", "DpNewDp", "0", SC_SET(dpflags), 0, &sc_dp_newdp},
    {TK_CONFIG_CUSTOM, "-dpcentervalid", "dpCenterValid", "DpCenterValid", "0", SC_SET(dpflags), 0,
     &sc_dp_centervalid},
    {TK_CONFIG_CUSTOM, "-lod", "levelOfDetail", "LevelOfDetail", "0", SC_SET(lod), 0, &sc_lod_option},
    {TK_CONFIG_CUSTOM, "-layermask", "layerMask", "LayerMask", "0x80000000", SC_SET(layermask), 0,
     &sc_mask_option},
    {TK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

} // extern "C"

#undef SC_OFF
#undef SC_SET

namespace {

Tcl_TimerToken sc_blink_token = nullptr;
// Set by the first "scene" command and not cleared again, so later widgets share the running timer
// instead of starting one each.
int sc_blink_started = 0;

void SceneDisplay(ClientData clientData);
void SceneEventProc(ClientData clientData, XEvent *event);
void SceneDeleteProc(ClientData clientData);
void SceneFreeProc(char *memory);
void SceneUpdateTimer(ClientData clientData);
void SceneBlinkTimer(ClientData clientData);

/* The index of the option that Tk would take for word (an exact name, else
 * the only one it abbreviates), or -1. */
int sc_find_spec(const char *word)
{
    size_t length = strlen(word);
    // A lone dash or empty text has no letter to compare, and the loop below reads word[1].
    if (length < 2)
        return -1;
    int match = -1;
    for (int i = 0; sceneConfigSpecs[i].type != TK_CONFIG_END; i++) {
        const char *name = sceneConfigSpecs[i].argvName;
        if (!name || name[1] != word[1] || strncmp(name, word, length) != 0)
            continue;
        // The whole name matched, which settles the search at once, even if an earlier row was
        // already noted as an abbreviation.
        if (name[length] == '\0')
            return i;
        // A second row fits the same abbreviation, so the word is ambiguous. "-gridmi" fits both
        // -gridminorspacing and -gridmiddlespacing and gives -1, while "-gridmaj" fits just one
        // row and gives its index.
        if (match >= 0)
            return -1;
        match = i;
    }
    return match;
}

/* Which options of the table an argument list names. */
std::vector<bool> sc_given(int argc, const char **argv)
{
    std::vector<bool> given;
    for (int i = 0; sceneConfigSpecs[i].type != TK_CONFIG_END; i++)
        given.push_back(false);
    // Names sit at the even positions, each followed by its value. SceneConfigure calls this after
    // Tk has accepted the list, so unknown or ambiguous names have already been refused there;
    // here they would merely mark nothing.
    for (int i = 0; i < argc; i += 2) {
        int k = sc_find_spec(argv[i]);
        if (k >= 0)
            given[k] = true;
    }
    return given;
}

// The vector must come from sc_given, since it is read by table index. The name has to be spelled
// in full, because it is compared exactly; one that is not in the table counts as not given.
bool sc_is_given(const std::vector<bool> &given, const char *name)
{
    for (int i = 0; sceneConfigSpecs[i].type != TK_CONFIG_END; i++)
        if (strcmp(sceneConfigSpecs[i].argvName, name) == 0)
            return given[i];
    return false;
}

/* A file name in the system encoding. */
std::string sc_external(const char *utf)
{
    Tcl_DString ds;
    Tcl_UtfToExternalDString(nullptr, utf ? utf : "", -1, &ds);
    // The bytes are copied out with their length before the Tcl string is freed, so the result
    // does not depend on Tcl's buffer.
    std::string out(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    return out;
}

/* The number of colour lines (three integers) of a colour table file, at
 * most 256; 0 when the file cannot be found. */
int SceneClutColors(const char *file)
{
    FILE *f = VIfopen(file);
    if (!f)
        return 0;
    int count = 0;
    char line[256];
    // Stops at 256 colours or at the end of the file. Blank lines, remarks and lines with fewer
    // than three leading integers are passed over without counting, so a file with two remarks and
    // 16 colour lines gives 16.
    while (count < 256 && fgets(line, sizeof line, f)) {
        int r, g, b;
        if (sscanf(line, " %d %d %d", &r, &g, &b) == 3)
            count++;
        /* A line longer than the buffer counts once: skip its rest. */
        size_t n = strlen(line);
        // Reads on until the piece that ends in a newline. Without this, the tail of a long line
        // could itself begin with three integers and be counted as another colour. A last line
        // without a newline ends the loop because fgets then returns null.
        while (n > 0 && line[n - 1] != '\n' && fgets(line, sizeof line, f))
            n = strlen(line);
    }
    fclose(f);
    return count;
}

// True for the built-in name as long as neither environment variable is set. A variable that
// spells out "default.clut" makes it false, so sc_open_screen then passes the name on even when no
// such file is found.
bool sc_is_default_clut(const char *name)
{
    return name && strcmp(name, "default.clut") == 0 && !getenv("BCOLORTABLE") && !getenv("QNCOLORTABLE");
}

// Tells a missing file from one without colour lines, a difference SceneClutColors hides by
// answering 0 for both.
bool sc_findable(const char *file)
{
    FILE *f = VIfopen(file);
    if (!f)
        return false;
    fclose(f);
    return true;
}

// Keeps at most one idle repaint queued, however many events ask for it. SceneDisplay clears the
// flag as it starts, so a request made while it paints queues another pass.
void sc_schedule_display(SceneRecord *record)
{
    if (record->tkwin && !(record->flags & SCENE_REDRAW_PENDING)) {
        Tcl_DoWhenIdle(SceneDisplay, record);
        record->flags |= SCENE_REDRAW_PENDING;
    }
}

/* Opens the widget's screen on its Tk window: the device string carries
 * the number of colours, the colour table file may replace it. */
int sc_open_screen(Tcl_Interp *interp, SceneRecord *record)
{
    std::string clut = sc_external(record->clutFileName);
    // A table with colour lines overrides -numberofcolors: 16 lines make the device string below
    // "W:16:n". With a count of 0 the option's own number stands, so the default gives "W:128:n".
    int colours = SceneClutColors(clut.c_str());
    if (colours > 0)
        record->numberOfColors = colours;
    /* The built-in name is no file that comes with the library: when none
     * of that name is found, the device's own colours serve. A file named
     * by the environment or -clutfilename must be there. */
    const char *table = clut.c_str();
    if (colours == 0 && sc_is_default_clut(record->clutFileName) && !sc_findable(table))
        table = nullptr;
    /* ":n": the driver adopts Tk's window without selecting its input on
     * the library's own connection; input arrives through the subcommands,
     * expose and configure through Tk, and nothing piles up unread. */
    std::string device = "W:" + std::to_string(record->numberOfColors) + ":n";
    // Leaves no screen current while the new one is opened and keeps the previous one, so that
    // both the failure path and the end of the function can make it current again for whoever was
    // using it.
    VOhandle previous = TscSetCurrentScreen(0);
    VOhandle screen = TscOpenSet(device.c_str(), table, V_WINDOW_HANDLE,
                                 static_cast<intptr_t>(Tk_WindowId(record->tkwin)), V_EVENT_MODE_ON,
                                 V_BACKING_STORE, static_cast<intptr_t>(record->useDoubleBuffering ? 1 : 0),
                                 static_cast<intptr_t>(0));
    // Nothing has been stored in the context yet, so it still has no screen, and the error ends
    // SceneConfigure.
    if (!screen || !VOobValid(screen)) {
        if (previous)
            TscSetCurrentScreen(previous);
        Tcl_SetResult(interp, const_cast<char *>("Unable to create screen."), TCL_STATIC);
        return TCL_ERROR;
    }
    WinContext *ctx = &record->context;
    ctx->screen = screen;
    // The new screen is current while the size is taken. Afterwards the earlier screen returns; if
    // there was none, the new one stays current.
    TscSetCurrentScreen(screen);
    win_refresh_size(ctx);
    if (previous && previous != screen)
        TscSetCurrentScreen(previous);
    return TCL_OK;
}

/* Puts the Tk fonts of the given slots into the device. The window device
 * takes over a font installed in a slot: it deletes the one it replaces
 * and its own at close, so the widget only remembers which it handed
 * over. An empty font leaves the slot as it is (a slot cannot be
 * emptied). */
void sc_set_fonts(SceneRecord *record, const std::vector<bool> &given)
{
    static const char *const names[4] = {"-font1", "-font2", "-font3", "-font4"};
    for (int i = 0; i < 4; i++) {
        // Handles just the fonts named in this call. The device already owns the others, and
        // installing one again would make it delete the font it replaces.
        if (!sc_is_given(given, names[i]) || !record->font[i])
            continue;
        PLfont *font = BTkFont2Native(record->interp, record->font[i]);
        if (!font)
            continue;
        // The device counts its font slots from 1 while the arrays start at 0, so -font1, held in
        // font[0], goes to slot 1.
        GRset(V_FONT_HANDLE, static_cast<intptr_t>(i + 1), reinterpret_cast<intptr_t>(font),
              static_cast<intptr_t>(0));
        record->nativeFont[i] = font;
    }
}

} // namespace

extern "C" {

// Points into the record, so the context must not be used once the record has been freed. A null
// record gives null, here and in SceneKeyText.
WinContext *SceneWinContext(SceneRecord *record) { return record ? &record->context : nullptr; }

char *SceneKeyText(SceneRecord *record) { return record ? record->keyText : nullptr; }

/* The fonts handed to the device go with its screen (TscClose deletes
 * them); the widget forgets them. */
void SceneFreeNativeFonts(SceneRecord *record)
{
    if (!record)
        return;
    for (PLfont *&f : record->nativeFont)
        f = nullptr;
}

// Switches the periodic update on or off. Calling it twice with "on" leaves a single timer,
// because a pending token blocks the second start. An interval of 0 or less, or a widget whose
// window is gone, starts none, though the setting is still stored.
void SceneSetUpdate(SceneRecord *record, int on)
{
    if (!record)
        return;
    WinContext *ctx = &record->context;
    ctx->settings.updatedynamics = on;
    if (on) {
        if (ctx->settings.updatedynamics && ctx->settings.updateinterval > 0 && !ctx->updateTimer &&
            record->tkwin)
            ctx->updateTimer = Tcl_CreateTimerHandler(ctx->settings.updateinterval, SceneUpdateTimer, record);
    } else if (ctx->updateTimer) {
        // The token is cleared along with the timer; a stale one would make the next "on" believe
        // that a timer is still pending.
        Tcl_DeleteTimerHandler(ctx->updateTimer);
        ctx->updateTimer = nullptr;
    }
}

// Does nothing with -evaluateviewrules off. The rules can run scripts, and a script may destroy
// the widget, so callers test tkwin again before they go on to read or draw.
void SceneCallViewCallback(SceneRecord *record, int eventMask, int withSubdrawings)
{
    if (record && record->interp && record->evaluateViewRules)
        BHandleViewRules(record->interp, &record->context, static_cast<uint32_t>(eventMask), withSubdrawings);
}

// Runs brixa::call-callbacks with the window's name and the phase, if -dousercb is on. The script
// may destroy the widget, so a caller that uses the record afterwards must hold it with
// Tcl_Preserve, as SceneUpdateTimer does.
void SceneCallCallbacks(SceneRecord *record, const char *phase)
{
    if (!record->doUserCb || !record->interp)
        return;
    Tcl_Interp *interp = record->interp;
    // Built as a list, not as joined text, so that a window name with spaces or brackets stays one
    // word and is not evaluated.
    Tcl_Obj *cmd = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(cmd);
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj("brixa::call-callbacks", -1));
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj(getWindowName(&record->context), -1));
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj(phase, -1));
    /* The callback's result and errors are not the caller's. */
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    // Evaluated at global level, so the callback sees global variables and not those of whichever
    // procedure happened to reach this point.
    Tcl_EvalObjEx(interp, cmd, TCL_EVAL_GLOBAL);
    Tcl_RestoreInterpState(interp, state);
    Tcl_DecrRefCount(cmd);
}

// Runs one phase of the data sources and then its user callbacks, so that a callback finds the
// phase's work already done. Reading is also framed by the view rules for before and after; an
// unknown phase does nothing.
void SceneDataStep(Tcl_Interp *, SceneRecord *record, int phase)
{
    WinContext *ctx = &record->context;
    switch (phase) {
    case SCENE_PHASE_OPEN:
        openWindowData(ctx);
        SceneCallCallbacks(record, "open_data");
        break;
    case SCENE_PHASE_READ:
        SceneCallViewCallback(record, WIN_VCB_BEFORE_READ_DATA, 1);
        // The rules run just before may have destroyed the widget, in which case there is no view
        // left to read for.
        if (record->tkwin)
            readWindowData(ctx);
        SceneCallViewCallback(record, WIN_VCB_AFTER_READ_DATA, 1);
        SceneCallCallbacks(record, "read_data");
        break;
    case SCENE_PHASE_CLOSE:
        closeWindowData(ctx);
        SceneCallCallbacks(record, "close_data");
        break;
    }
}

// With draw at 0 neither the drawing nor its view rules run, but the "draw_next" callbacks are
// still called. That is how the update timer reports a frame while -usedefaultupdate is off.
void SceneDrawNext(Tcl_Interp *, SceneRecord *record, int draw)
{
    if (draw) {
        SceneCallViewCallback(record, WIN_VCB_BEFORE_DRAW_NEXT, 1);
        if (record->tkwin)
            drawWindow(&record->context);
        SceneCallViewCallback(record, WIN_VCB_AFTER_DRAW_NEXT, 1);
    }
    SceneCallCallbacks(record, "draw_next");
}

// Serves both creation and later changes. Tk parses the arguments into the record; the first call
// then opens the screen and applies the settings, while a later one passes the changed settings
// through WinContextSet. Options that alter the picture end in a queued SceneDisplay, so several
// configure calls in a row cost one repaint.
int SceneConfigure(Tcl_Interp *interp, SceneRecord *record, int argc, const char **argv, int flags)
{
    WinContext *ctx = &record->context;
    WinSettings oldSettings, newSettings;
    // The settings are copied as raw bytes, padding included, because the memcmp further down
    // compares them that way. A field-by-field copy could leave padding that differs and look like
    // a change.
    memcpy(&oldSettings, &ctx->settings, sizeof oldSettings);
    /* A colour table is a file the library reads: a safe interpreter keeps
     * the built-in one. */
    if (Tcl_IsSafe(interp))
        for (int i = 0; i < argc; i += 2) {
            // Options may be abbreviated, so prefixes are tested too. Four characters suffice:
            // "-clu" fits -clutfilename alone, while "-cl" also fits -class and is refused by Tk
            // as ambiguous.
            size_t n = strlen(argv[i]);
            if (n >= 4 && strncmp(argv[i], "-clutfilename", n) == 0) {
                Tcl_SetResult(interp, const_cast<char *>("Not allowed in a safe interpreter."), TCL_STATIC);
                return TCL_ERROR;
            }
        }
    if (Tk_ConfigureWidget(interp, record->tkwin, sceneConfigSpecs, argc, argv, reinterpret_cast<char *>(record),
                           flags) != TCL_OK)
        return TCL_ERROR;
    memcpy(&newSettings, &ctx->settings, sizeof newSettings);
    std::vector<bool> given = sc_given(argc, argv);
    bool first = (record->flags & SCENE_FIRST_CONFIG) != 0;
    bool redraw = false;

    // The corrected thickness goes into newSettings as well, because that copy was already taken
    // and is written back later; a negative value would otherwise return with it.
    if (first || sc_is_given(given, "-highlightthickness")) {
        if (ctx->settings.highlightthickness < 0)
            ctx->settings.highlightthickness = newSettings.highlightthickness = 0;
        Tk_SetInternalBorder(record->tkwin, ctx->settings.highlightthickness);
        redraw = true;
    }
    if (first || sc_is_given(given, "-width") || sc_is_given(given, "-height")) {
        if (record->width > 0 || record->height > 0)
            Tk_GeometryRequest(record->tkwin, record->width, record->height);
        // The screen is not resized here. The flag makes the idle SceneDisplay call
        // reconfigureWindow, by which time a series of size changes has come together into one.
        record->flags |= SCENE_RESET_SCREEN;
        redraw = true;
    }
    if (sc_is_given(given, "-runmode"))
        redraw = true;

    // Remembered before the screen may be opened below, since afterwards a new screen and an old
    // one can no longer be told apart.
    bool hadScreen = ctx->screen != 0;
    if (!hadScreen) {
        if (sc_open_screen(interp, record) != TCL_OK)
            return TCL_ERROR;
        WinSettings applied;
        memcpy(&applied, &newSettings, sizeof applied);
        WinContextSet(ctx, &applied);
    }
    if (ctx->screen) {
        // The font, blink and colour table calls act on the current screen, so the widget's own is
        // made current for them and the previous one is put back after.
        VOhandle previous = TscSetCurrentScreen(ctx->screen);
        bool fonts = false;
        for (const char *n : {"-font1", "-font2", "-font3", "-font4"})
            fonts = fonts || sc_is_given(given, n);
        if (fonts) {
            sc_set_fonts(record, given);
            redraw = true;
        }
        if (sc_is_given(given, "-doblink"))
            WinSetBlinking(ctx, record->doBlink);
        if (sc_is_given(given, "-clutfilename")) {
            // Loading a table resets the option, after -doblink has been handled: a call that
            // gives both leaves the record's doBlink at 0.
            record->doBlink = 0;
            std::string clut = sc_external(record->clutFileName);
            VUloadclut(clut.c_str());
            redraw = true;
        }
        if (previous && previous != ctx->screen)
            TscSetCurrentScreen(previous);
        /* A widget just given its screen takes the settings as they are:
         * its view is attached by a later change of -vinst (or at once
         * with -dpnewdp). */
        if (hadScreen) {
            // Tk has already overwritten the live settings. The old ones are put back first, so
            // that WinContextSet finds the context in its former state and can tell what changes.
            memcpy(&ctx->settings, &oldSettings, sizeof oldSettings);
            if (memcmp(&oldSettings, &newSettings, sizeof newSettings) != 0)
                WinContextSet(ctx, &newSettings);
            else
                memcpy(&ctx->settings, &newSettings, sizeof newSettings);
        }
    }

    if (redraw)
        record->flags |= SCENE_REPAINT;
    // A call that named none of the repainting options ends here, with its settings already passed
    // on. The first configuration goes on, as it needs its initial paint.
    if (!redraw && !first)
        return TCL_OK;
    if (!(record->flags & SCENE_REDRAW_PENDING)) {
        Tcl_CancelIdleCall(SceneDisplay, record);
        Tcl_DoWhenIdle(SceneDisplay, record);
    }
    record->flags |= SCENE_REDRAW_PENDING;
    return TCL_OK;
}

// Creates the widget in a fixed order: class, visual and colormap are set while the X window does
// not exist yet, then come the record, the command and the event handler, then the window itself,
// and last the configuration, which opens the library's screen on that window. On success the
// result is the path name.
int Tk_SceneCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Tk_Window mainWindow = Tk_MainWindow(interp);
    if (!sc_blink_started) {
        sc_blink_started = 1;
        sc_blink_token = Tcl_CreateTimerHandler(100, SceneBlinkTimer, nullptr);
    }
    if (!mainWindow) {
        Tcl_AppendResult(interp, " - \"scene\" requires Tk (MainWindow)", (char *)nullptr);
        return TCL_ERROR;
    }
    if (argc < 2) {
        Tcl_AppendResult(interp, "wrong # args: should be \"", argv[0], " pathName ?options?\"", (char *)nullptr);
        return TCL_ERROR;
    }
    SceneXInit();

    /* What must be known before the window exists. The -screen pair is no
     * option of the table and is dropped from what is configured. */
    const char *className = nullptr, *colormapName = nullptr, *screenName = nullptr, *visualName = nullptr;
    std::vector<const char *> rest;
    // Takes the arguments in pairs. A last name without a value is still kept in the list, so that
    // Tk_ConfigureWidget reports the missing value instead of it being dropped unnoticed.
    for (int i = 2; i < argc; i += 2) {
        const char *word = argv[i];
        size_t length = strlen(word);
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool isScreen = false;
        if (length >= 2 && value) {
            char c = word[1];
            if (c == 'c' && length >= 3 && strncmp(word, "-class", length) == 0)
                className = value;
            else if (c == 'c' && strncmp(word, "-colormap", length) == 0)
                colormapName = value;
            else if (c == 's' && strncmp(word, "-screen", length) == 0)
                screenName = value, isScreen = true;
            else if (c == 'v' && strncmp(word, "-visual", length) == 0)
                visualName = value;
        }
        if (!isScreen) {
            rest.push_back(word);
            if (value)
                rest.push_back(value);
        }
    }

    Tk_Window tkwin = Tk_CreateWindowFromPath(interp, mainWindow, argv[1], screenName);
    if (!tkwin)
        return TCL_ERROR;
    // The command line comes first, then the option database, then the fixed "Scene". Visual and
    // colormap follow the same order but have no fixed fallback.
    if (!className)
        className = Tk_GetOption(tkwin, "class", "Class");
    Tk_SetClass(tkwin, className ? className : "Scene");

    if (!visualName)
        visualName = Tk_GetOption(tkwin, "visual", "Visual");
    if (!colormapName)
        colormapName = Tk_GetOption(tkwin, "colormap", "Colormap");
    Colormap colormap = None;
    if (visualName) {
        // Tk_GetVisual picks a colormap to suit the visual if it is given somewhere to store it.
        // It is not asked to when a colormap was named, as that one is fetched below and the first
        // would be lost.
        Visual *visual = Tk_GetVisual(interp, tkwin, visualName, nullptr, colormapName ? nullptr : &colormap);
        if (!visual) {
            // The record and the event handler do not exist yet, so destroying the window is all
            // the cleanup there is.
            Tk_DestroyWindow(tkwin);
            return TCL_ERROR;
        }
        Tk_SetWindowVisual(tkwin, visual, Tk_Depth(tkwin), colormap);
    }
    if (colormapName) {
        colormap = Tk_GetColormap(interp, tkwin, colormapName);
        if (colormap == None) {
            Tk_DestroyWindow(tkwin);
            return TCL_ERROR;
        }
        Tk_SetWindowColormap(tkwin, colormap);
    }

    SceneRecord *record = reinterpret_cast<SceneRecord *>(Tcl_Alloc(sizeof(SceneRecord)));
    // Zeroing matters to Tk: it frees a string, colour, font or cursor it finds in a field before
    // storing a new one, so these fields must start out null.
    memset(record, 0, sizeof *record);
    record->tkwin = tkwin;
    record->display = Tk_Display(tkwin);
    record->interp = interp;
    // Command and window each bring the other down: deleting the command runs SceneDeleteProc,
    // which destroys the window, and destroying the window deletes the command in SceneEventProc.
    // A null tkwin marks that the teardown has begun and stops the circle.
    record->widgetCmd = Tcl_CreateCommand(interp, Tk_PathName(tkwin), SceneWidgetCmd, record, SceneDeleteProc);
    record->colormap = colormap;
    record->flags = SCENE_FIRST_CONFIG;
    // BCOLORTABLE wins over QNCOLORTABLE, and the built-in name serves if neither is set. A
    // variable that is set but empty still counts as set.
    const char *clut = getenv("BCOLORTABLE");
    if (!clut)
        clut = getenv("QNCOLORTABLE");
    if (!clut)
        clut = "default.clut";
    // The name must come from Tcl_Alloc, because Tk frees it when -clutfilename replaces it and
    // again in Tk_FreeOptions.
    record->clutFileName = Tcl_Alloc(strlen(clut) + 1);
    strcpy(record->clutFileName, clut);
    record->evaluateRules = record->evaluateViewRules = 1;
    record->useDefaultUpdate = 1;
    InitWinContext(&record->context);
    record->context.name = Bstrclone(Tk_PathName(tkwin));
    record->context.owner = record;
    record->context.runmode = WIN_RUN_RUNNING;
    record->context.location = VOloCreate();
    if (record->context.location)
        VOobReference(record->context.location);

    // Installed before anything below can fail, because the record is released through this
    // handler's DestroyNotify and nowhere else.
    Tk_CreateEventHandler(tkwin, ExposureMask | StructureNotifyMask | FocusChangeMask, SceneEventProc, record);
    Tk_MakeWindowExist(tkwin);
    /* The screen is opened on the window through the library's own
     * connection to the server, which must see it created. */
    XSync(Tk_Display(tkwin), False);

    // Destroying the window is enough on failure: its DestroyNotify takes down the context,
    // deletes the command and frees the record, which must not be touched after that.
    if (SceneConfigure(interp, record, static_cast<int>(rest.size()), rest.data(), 0) != TCL_OK) {
        Tk_DestroyWindow(tkwin);
        return TCL_ERROR;
    }
    record->createWidth = record->width;
    record->createHeight = record->height;
    Tk_ResizeWindow(tkwin, record->width, record->height);
    // TCL_VOLATILE makes Tcl copy the path, since the text belongs to the window.
    Tcl_SetResult(interp, const_cast<char *>(Tk_PathName(tkwin)), TCL_VOLATILE);
    return TCL_OK;
}

} // extern "C"

namespace {

/* Every 100 milliseconds, the blinking of every drawport steps on. */
void SceneBlinkTimer(ClientData)
{
    // The argument is the time passed in milliseconds and must match the timer's period; change
    // one and the blinking runs at the wrong speed.
    TdpUpdateBlink(100);
    // Tcl timers fire once, so each tick orders the next.
    sc_blink_token = Tcl_CreateTimerHandler(100, SceneBlinkTimer, nullptr);
}

/* The idle repaint: a screen reset after a size change, the repair of the
 * exposed area, and the focus ring. */
void SceneDisplay(ClientData clientData)
{
    SceneRecord *record = static_cast<SceneRecord *>(clientData);
    // Cleared before any work, so that a repaint requested by a rule during this pass is queued
    // and not lost.
    record->flags &= ~SCENE_REDRAW_PENDING;
    if (!record->tkwin || !Tk_WindowId(record->tkwin))
        return;
    WinContext *ctx = &record->context;
    // Rules run below may destroy the widget. The hold keeps the record's memory until the
    // matching release, which is why later steps can still read it and test tkwin.
    Tcl_Preserve(record);
    VOhandle previous = ctx->screen ? TscSetCurrentScreen(ctx->screen) : 0;
    // The reset comes before the repaint, so the view is painted at the new size and after the
    // resize rules have run.
    if (record->flags & SCENE_RESET_SCREEN) {
        record->flags &= ~SCENE_RESET_SCREEN;
        reconfigureWindow(ctx);
        SceneCallViewCallback(record, WIN_VCB_AFTER_RESIZE, 1);
    }
    if (record->tkwin && (record->flags & SCENE_REPAINT)) {
        record->flags &= ~SCENE_REPAINT;
        // A null area stands for the whole window. It is passed when no exposed rectangle was
        // collected, as after a configure call or a reset.
        exposeWindow(ctx, record->exposedValid ? record->exposed : nullptr);
        record->exposedValid = 0;
    }
    record->flags &= ~SCENE_FIRST_CONFIG;
    // The rules may have closed the screen that was current before, so it is checked before it is
    // made current again.
    if (previous && previous != ctx->screen && VOobValid(previous))
        TscSetCurrentScreen(previous);
    int thickness = ctx->settings.highlightthickness;
    if (record->tkwin && thickness > 0) {
        // Losing the focus repaints the ring in the background colour and so wipes it out; a
        // thickness of 0 draws none at all.
        XColor *colour = (record->flags & SCENE_GOT_FOCUS) ? record->highlightColor : record->highlightBgColor;
        if (colour) {
            Drawable d = Tk_WindowId(record->tkwin);
            // Tk keeps this graphics context with the colour, so it must not be freed here.
            GC gc = Tk_GCForColor(colour, d);
            Tk_DrawFocusHighlight(record->tkwin, gc, thickness, d);
        }
    }
    Tcl_Release(record);
}

void SceneEventProc(ClientData clientData, XEvent *event)
{
    SceneRecord *record = static_cast<SceneRecord *>(clientData);
    if (event->type == DestroyNotify) {
        // The pointer is still set if the window went first, and then the context and the command
        // are taken down here. If the command went first, SceneDeleteProc has done so and cleared
        // it. Clearing it before the command is deleted makes SceneDeleteProc return at once.
        if (record->tkwin) {
            record->tkwin = nullptr;
            destroyWindow(&record->context);
            Tcl_DeleteCommandFromToken(record->interp, record->widgetCmd);
        }
        // A queued SceneDisplay would otherwise run later with a freed record.
        if (record->flags & SCENE_REDRAW_PENDING)
            Tcl_CancelIdleCall(SceneDisplay, record);
        record->flags &= ~SCENE_REDRAW_PENDING;
        // Frees the record now, or at the last Tcl_Release if SceneDisplay or SceneUpdateTimer is
        // still working with it further up the stack.
        Tcl_EventuallyFree(record, SceneFreeProc);
        return;
    }
    if (!record->context.screen)
        return;
    switch (event->type) {
    case FocusIn:
    case FocusOut:
        // NotifyInferior means the focus moved between this window and one of its children, which
        // leaves the ring as it is.
        if (event->xfocus.detail != NotifyInferior) {
            if (event->type == FocusIn)
                record->flags |= SCENE_GOT_FOCUS;
            else
                record->flags &= ~SCENE_GOT_FOCUS;
            if (record->context.settings.highlightthickness > 0)
                sc_schedule_display(record);
        }
        break;
    case Expose: {
        const XExposeEvent &e = event->xexpose;
        // The area is kept as left, bottom, right, top, with y growing downwards, so the bottom is
        // the larger number. An expose at 10,20 of size 30 by 40 gives 10, 60, 40, 20.
        double x1 = e.x, y1 = e.y + e.height, x2 = e.x + e.width, y2 = e.y;
        if (!record->exposedValid) {
            record->exposed[0] = x1, record->exposed[1] = y1, record->exposed[2] = x2, record->exposed[3] = y2;
            record->exposedValid = 1;
        } else {
            // Widens the area to the smallest rectangle around both. Adding an expose at 0,50 of
            // size 20 by 30, that is 0, 80, 20, 50, to 10, 60, 40, 20 gives 0, 80, 40, 20.
            double *a = record->exposed;
            a[0] = x1 < a[0] ? x1 : a[0];
            a[3] = y2 < a[3] ? y2 : a[3];
            a[1] = y1 > a[1] ? y1 : a[1];
            a[2] = x2 > a[2] ? x2 : a[2];
        }
        record->flags |= SCENE_REPAINT;
        // A new size takes effect with the first expose that follows it. Sizes of 1 are passed
        // over, since a Tk window has that size until its geometry is settled; the waiting flag
        // then stays set for a later expose.
        if ((record->flags & SCENE_SIZE_WAITING) && record->configureEvent.width > 1 &&
            record->configureEvent.height > 1) {
            record->flags |= SCENE_RESET_SCREEN;
            record->flags &= ~SCENE_SIZE_WAITING;
        }
        /* A reset repaints the whole window: the later exposes of the same
         * resize must not narrow it to their own strips. */
        if (record->flags & SCENE_RESET_SCREEN)
            record->exposedValid = 0;
        sc_schedule_display(record);
        break;
    }
    case ConfigureNotify:
        // The event also arrives when the window merely moves. With the size unchanged there is
        // nothing to reset.
        if (event->xconfigure.width == record->configureEvent.width &&
            event->xconfigure.height == record->configureEvent.height)
            break;
        record->configureEvent = event->xconfigure;
        // This flag alone makes SceneDisplay neither reset nor repaint; the Expose case turns it
        // into SCENE_RESET_SCREEN.
        record->flags |= SCENE_SIZE_WAITING;
        sc_schedule_display(record);
        break;
    default: break;
    }
}

/* The widget command was deleted: the window context goes, then the Tk
 * window (whose DestroyNotify releases the record). */
void SceneDeleteProc(ClientData clientData)
{
    SceneRecord *record = static_cast<SceneRecord *>(clientData);
    // Already null when SceneEventProc is the one deleting the command; it has taken the context
    // down and will release the record.
    if (!record->tkwin)
        return;
    Tk_Window tkwin = record->tkwin;
    // Cleared before the window is destroyed, so that the DestroyNotify this causes does not take
    // the context down a second time. The record may be freed by the last call, so nothing may use
    // it after that.
    record->tkwin = nullptr;
    destroyWindow(&record->context);
    Tk_DestroyWindow(tkwin);
}

void SceneFreeProc(char *memory)
{
    SceneRecord *record = reinterpret_cast<SceneRecord *>(memory);
    // The table tells Tk which fields hold strings, colours, fonts and cursors to release. The
    // display comes from the record because the window it belonged to is gone.
    Tk_FreeOptions(sceneConfigSpecs, memory, record->display, 0);
    if (record->colormap != None)
        Tk_FreeColormap(record->display, record->colormap);
    Tcl_Free(memory);
}

/* One pass of the update timer: read the data (not read with
 * -usedefaultupdate off), draw the next frame (only with it on), start
 * again. */
void SceneUpdateTimer(ClientData clientData)
{
    SceneRecord *record = static_cast<SceneRecord *>(clientData);
    WinContext *ctx = &record->context;
    // This timer has fired, so its token is spent. Left in place, it would stop SceneSetUpdate
    // from starting the next one at the end of the pass.
    ctx->updateTimer = nullptr;
    if (!ctx->settings.updatedynamics || !ctx->settings.updateinterval || !record->tkwin)
        return;
    // The next timer starts after the pass, not at its beginning, so the work adds to the period:
    // with an interval of 950 and a pass of 200 milliseconds, passes begin 1150 apart and cannot
    // overlap.
    Tcl_Preserve(record);
    int dataFlags = ctx->settings.dataflags;
    // The flag is borrowed for this one read and the saved word is put back after it. The read
    // phase still runs in full, so its view rules and callbacks are called even though the default
    // read is switched off.
    if (!record->useDefaultUpdate)
        ctx->settings.dataflags |= WIN_DS_NOTREAD;
    SceneDataStep(record->interp, record, SCENE_PHASE_READ);
    ctx->settings.dataflags = dataFlags;
    if (record->tkwin)
        SceneDrawNext(record->interp, record, record->useDefaultUpdate);
    /* A callback may have switched the updates off meanwhile. */
    if (record->tkwin && ctx->settings.updatedynamics)
        SceneSetUpdate(record, 1);
    Tcl_Release(record);
}

} // namespace
