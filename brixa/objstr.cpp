/* Helpers between the Tcl commands and qnkit's objects: the handle texts
 * of objects, threshold tables, rules and feature sets with their checked
 * parsers, the text of one dynamic in a feature set, the names of the input
 * techniques and display formats, variable values as text, the
 * ready-made input object and graph of the constructor commands, and the
 * counts of live objects per type. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_arc.h"
#include "qn_circle.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_filleffect.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphnode.h"
#include "qn_graphobj.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_input.h"
#include "qn_line.h"
#include "qn_linegraph.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_moin.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_select.h"
#include "qn_sftext.h"
#include "qn_slider.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_tablefile.h"
#include "qn_technique.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"
#include "qn_vtext.h"

namespace {

// A ninth digit makes the whole handle text invalid instead of being dropped, and leading zeros
// count too: go-000000012 reads as 0.
constexpr int bx_object_digits = 8;

/* The types whose live objects BObjectStats counts, in its order, with the
 * counter of each (the live count for the argument 99). */
struct BxStatRow {
    int type;
    int32_t (*count)(int32_t);
};
constexpr BxStatRow bx_stat_rows[] = {
    {1, VOarStatistic},  {3, VOciStatistic},  {7, VOdqStatistic},  {8, VOdgStatistic},  {9, VOdrStatistic},
    {37, VOdyStatistic}, {30, VOedStatistic}, {32, VOelStatistic}, {10, VOhpStatistic}, {13, VOicStatistic},
    {5, VOimStatistic},  {27, VOinStatistic}, {28, VOitStatistic}, {11, VOlnStatistic}, {12, VOloStatistic},
    {31, VOnoStatistic}, {2, VOpmStatistic},  {15, VOptStatistic}, {16, VOpyStatistic}, {17, VOreStatistic},
    {36, VOruStatistic}, {33, VOskStatistic}, {34, VOstStatistic}, {20, VOsmStatistic}, {21, VOsdStatistic},
    {22, VOtxStatistic}, {23, VOttStatistic}, {24, VOvdStatistic}, {25, VOvpStatistic}, {29, VOvtStatistic},
    {26, VOxfStatistic}, {42, VOsfStatistic}, {43, VOfeStatistic},
};
// Adding or removing a row needs the number here changed with it, else the build stops.
static_assert(sizeof bx_stat_rows / sizeof bx_stat_rows[0] == 33, "33 counted types");

Mtab *bx_ih_table = nullptr;

/* The interaction-handler table, loaded on first use the way qnkit loads
 * it (the configured file, else the one on the search path, else the one
 * shipped in share/qnkit); kept once it is there. */
Mtab *bx_ihtab()
{
    // A load that yields no table leaves the pointer null, so the next call tries again; callers
    // have to cope with a null result.
    if (!bx_ih_table) {
        MOin_loadihtab();
        bx_ih_table = Mgetihtab();
    }
    return bx_ih_table;
}

// data must point to a VDP pointer. The caller presets that pointer to null, which is how an
// object without descriptors is told apart.
int32_t bx_first_vdp(VOhandle, VDP *vdp, void *data)
{
    *static_cast<VDP **>(data) = vdp;
    return 1;
}

int32_t bx_append_name(const char *name, Mentry *, void *arg)
{
    // Appending as a list element quotes names with blanks or braces, so each name stays one
    // element of the Tcl list.
    Tcl_DStringAppendElement(static_cast<Tcl_DString *>(arg), name);
    return 0;
}

intptr_t bx_query(alist *list, const char *key, intptr_t defaultValue)
{
    intptr_t value = defaultValue;
    // The default stands in for a null list or an absent key only; a key stored with the value 0
    // yields 0.
    if (!list || !MGalistnode(list, key, &value))
        return defaultValue;
    return value;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, the terminating NUL included; that -1
// is what ends the digit loop in bx_parse_object_word.
int bx_hex_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* An object handle text ("go-", an optional 0x, at most eight hex digits)
 * read the way bx_parse_handle reads it; written out here because every
 * object command reads one. */
uintptr_t bx_parse_object_word(const char *text)
{
    // The tests stop at the first mismatch, so a text shorter than the prefix is not read past its
    // NUL.
    if (!text || text[0] != 'g' || text[1] != 'o' || text[2] != '-')
        return 0;
    const char *p = text + 3;
    // The 0x is skipped only when a hex digit follows. In a bare "go-0x" the 0 counts as the
    // single digit and the result is 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && bx_hex_value(static_cast<unsigned char>(p[2])) >= 0)
        p += 2;
    uintptr_t value = 0;
    int digits = 0;
    for (int v; (v = bx_hex_value(static_cast<unsigned char>(*p))) >= 0; p++) {
        if (++digits > bx_object_digits)
            return 0;
        // For go-1F the value goes 0, 1, then 1 * 16 + 15 = 31. Eight digits at most fill 32 bits,
        // so nothing overflows.
        value = value * 16 + static_cast<uintptr_t>(v);
    }
    return digits ? value : 0;
}

} // namespace

extern "C" {

// The special kinds are tested first and everything else falls through to BObj2Str. The prefixes
// must stay those that BStr2TT, BStr2Ru and BStr2Dfs read, or a text made here no longer converts
// back.
char *BObject2Str(VOhandle object)
{
    if (VOttValid(object))
        return BPtr2Str(reinterpret_cast<void *>((uintptr_t)object), "tt-%lx");
    if (VOcoValid(object))
        return BColor2Str(object);
    if (VOruValid(object))
        return BPtr2Str(reinterpret_cast<void *>((uintptr_t)object), "ru-%lx");
    if (VOdyValid(object))
        return BPtr2Str(reinterpret_cast<void *>((uintptr_t)object), "dfs-%lx");
    return BObj2Str(object);
}

// Tcl copies the text into the new object, so the converted string need not outlive this call.
Tcl_Obj *BTcl_NewOBJECTObj(VOhandle object) { return Tcl_NewStringObj(BObject2Str(object), -1); }

VOhandle BStr2Object(const char *text)
{
    VOhandle h = (VOhandle)bx_parse_object_word(text);
    // The parsed number is only a candidate; qnkit's own check decides whether it names an object.
    // Malformed, null and stale texts all end as 0.
    return h && VOobValid(h) ? h : 0;
}

VOhandle BStr2TT(const char *text)
{
    VOhandle h = (VOhandle)bx_parse_handle(text, "tt-", bx_object_digits);
    // The kind is checked as well as the prefix, so the number of a live rule written behind "tt-"
    // still gives 0.
    return h && VOttValid(h) ? h : 0;
}

VOhandle BStr2Ru(const char *text)
{
    VOhandle h = (VOhandle)bx_parse_handle(text, "ru-", bx_object_digits);
    return h && VOruValid(h) ? h : 0;
}

VOhandle BStr2Dfs(const char *text)
{
    VOhandle h = (VOhandle)bx_parse_handle(text, "dfs-", bx_object_digits);
    return h && VOdyValid(h) ? h : 0;
}

/* "d-<identifier>-<feature set>", the feature set as eight upper-case
 * hexadecimal digits. */
char *BDy2Str(VOhandle featureSet, long identifier)
{
    char *b = BAllocConvertBuffer();
    // Identifier 7 with feature set 0x1A2B becomes "d-7-00001A2B", which BStr2Dy splits again at
    // the dash after the number.
    snprintf(b, B_CONVERT_BUFFER_SIZE, "d-%ld-%08lX", identifier, (unsigned long)featureSet);
    return b;
}

int BStr2Dy(const char *text, VOhandle *featureSet, long *identifier)
{
    if (!text || strncmp(text, "d-", 2) != 0)
        return 0;
    char *end = nullptr;
    long id = strtol(text + 2, &end, 10);
    // end still at the start means strtol found no number; otherwise the number must be followed
    // directly by the dash before the feature set.
    if (end == text + 2 || *end != '-')
        return 0;
    // The first digit is checked before the outputs are written, so a text of the wrong form, such
    // as "d-7-", leaves both untouched.
    const char *digits = end + 1;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits += 2;
    if (!isxdigit((unsigned char)*digits))
        return 0;
    /* More than eight digits name no handle: set stays 0. */
    VOhandle set = (VOhandle)bx_parse_handle(end, "-", bx_object_digits);
    *featureSet = set;
    *identifier = id;
    // An identifier of 0 or a dead feature set also returns 0, but by then both outputs have been
    // overwritten. Callers must go by the return value.
    return id != 0 && set && VOdyValid(set) ? 1 : 0;
}

int BihTypes(intptr_t, Tcl_DString *dstring)
{
    Mtab *t = bx_ihtab();
    if (t)
        Mtabtraverse(t, bx_append_name, dstring);
    return 0;
}

char *Bih2Str(void *function)
{
    // Called for its side effect: the table has to be loaded before MGihname looks for the name.
    bx_ihtab();
    return MGihname(function);
}

void *BStr2ih(const char *name)
{
    Mtab *t = bx_ihtab();
    return t && name ? MGtab_name_addr(t, name) : nullptr;
}

int BihValid(const char *name) { return BStr2ih(name) ? 1 : 0; }

intptr_t BihQuery(void *function, const char *key, intptr_t defaultValue)
{
    Mtab *t = bx_ihtab();
    // A function without an attribute list may pass null on to bx_query, which answers with the
    // default.
    return t ? bx_query(MGtab_addr_alist(t, function), key, defaultValue) : defaultValue;
}

int BdfTypes(intptr_t, Tcl_DString *dstring)
{
    // Unlike the interaction handlers, the display formats have no load step here; without a table
    // the list stays as it was.
    Mtab *t = Mgetdisptab();
    if (t)
        Mtabtraverse(t, bx_append_name, dstring);
    return 0;
}

void *BStr2df(const char *name) { return name ? MGdfaddr(name) : nullptr; }

char *Bdf2Str(void *function) { return MGdfname(function); }

int BdfValid(const char *name) { return BStr2df(name) ? 1 : 0; }

intptr_t BdfQuery(void *function, const char *key, intptr_t defaultValue)
{
    return bx_query(MGdfattrib(function), key, defaultValue);
}

// Appends exactly one list element and returns 1, or returns 0 and leaves dstring unchanged.
int getDsvValue(struct DSVAR *variable, int row, int column, Tcl_DString *dstring)
{
    if (!TdsvLive(variable))
        return 0;
    int32_t type = TdsvGetType(variable);
    if (type == V_T_TYPE) {
        char *text = nullptr;
        if (TdsvGetTypedValue(variable, V_T_TYPE, &text, row, column) != 1)
            return 0;
        // Tcl strings are UTF-8, so the text is converted on the way out and setDsvValue converts
        // it back on the way in. A null text counts as empty and still appends an element.
        std::string utf = bx_to_utf(text ? text : "");
        Tcl_DStringAppendElement(dstring, utf.c_str());
        return 1;
    }
    // Every numeric type is fetched as a double; the type then only decides how it is written.
    double value = 0.0;
    if (TdsvGetValue(variable, &value, row, column) != 1)
        return 0;
    std::string text;
    switch (type) {
    case 1: case 3: case 5:
        text = bx_format("%ld", (long)value);
        break;
    case 2: case 4: case 6:
        // The step through long long matters for negative values: converting a negative double
        // straight to an unsigned type is undefined in C++.
        text = bx_format("%lu", (unsigned long)(long long)value);
        break;
    case 7:
        // Narrowing first makes the text show the float itself, not the extra digits it gains when
        // widened to double.
        text = bx_float_text((float)value);
        break;
    case 8: {
        // Tcl_PrintDouble needs a buffer of at least this size. It keeps a point or an exponent in
        // the text, so 2.0 does not turn into the integer 2.
        char b[TCL_DOUBLE_SPACE];
        Tcl_PrintDouble(nullptr, value, b);
        text = b;
        break;
    }
    default:
        return 0;
    }
    Tcl_DStringAppendElement(dstring, text.c_str());
    return 1;
}

/* A text element goes to qnkit as the address of a word that holds the
 * text pointer, the form its typed access takes. */
int setDsvValue(struct DSVAR *variable, int row, int column, const char *text)
{
    if (!TdsvLive(variable) || !text)
        return 0;
    if (TdsvGetType(variable) == V_T_TYPE) {
        std::string latin1 = bx_from_utf(text);
        // word points into latin1, so that string must live until the set call has returned.
        const char *word = latin1.c_str();
        return TdsvSetTypedValue(variable, V_T_TYPE, &word, row, column) == 1 ? 1 : 0;
    }
    double value = 0.0;
    const char *end = nullptr;
    if (!bx_scan_double(text, &value, &end))
        return 0;
    return TdsvSetValue(variable, value, row, column) == 1 ? 1 : 0;
}

int getObjectVarValue(VOhandle object, int *type, Tcl_DString *dstring)
{
    if (!VOobValid(object))
        return 0;
    VDP *vdp = nullptr;
    TobForEachVdp(object, bx_first_vdp, &vdp);
    if (!vdp)
        return 0;
    // Only in this mode is the descriptor's base taken as a DSVAR; the cast below depends on this
    // test.
    if (VGvd_accmode(vdp) != 3) {
        fputs("No variable-access in DIRECT-/INDIRECT-mode.\n", stderr);
        return 0;
    }
    DSVAR *variable = static_cast<DSVAR *>(VGvdbase(vdp));
    if (!TdsvLive(variable))
        return 0;
    *type = TdsvGetType(variable);
    // Only the element at row 0, column 0 is read. The type has been stored already, even if this
    // read then fails.
    return getDsvValue(variable, 0, 0, dstring);
}

void BTvdpPutDataSourceVariable(struct VDP *descriptor, struct DSVAR *variable)
{
    TvdPutDataSourceVariable(descriptor, variable);
    int32_t rows = 0, columns = 0, samples = 0, d2 = 0, d1 = 0;
    TdsvGetSize(variable, &rows, &columns);
    // Read for the sample count alone, which is kept; the two old dimensions are dropped.
    VGvddim(descriptor, &samples, &d2, &d1);
    // Columns come before rows, and each is raised to at least 1: a variable with 0 rows and 5
    // columns gives 5 and 1.
    VPvddim(descriptor, samples, columns < 2 ? 1 : columns, rows < 2 ? 1 : rows);
}

struct VDP *BvdpCreate(struct DSVAR *variable)
{
    if (!TdsvLive(variable))
        return nullptr;
    VDP *vdp = VPvdcreate(variable, TdsvGetType(variable));
    if (!vdp)
        return nullptr;
    // A starting range of 0 to 1, whatever the variable holds.
    VPvd_drange(vdp, 0.0, 1.0);
    BTvdpPutDataSourceVariable(vdp, variable);
    return vdp;
}

void BTvdPutDataSourceVariable(VOhandle descriptorObject, struct DSVAR *variable)
{
    VDP *vdp = VOvdGetVdp(descriptorObject);
    // The checked form for object handles: without a descriptor or a live variable it does nothing
    // and reports nothing.
    if (vdp && TdsvLive(variable))
        BTvdpPutDataSourceVariable(vdp, variable);
}

VOhandle BInCreate(VOhandle point1, VOhandle point2, struct DSVAR *variable)
{
    VOhandle in = VOinCreate(point1, point2, nullptr);
    VOhandle technique = VOitCreate(VNslider, 0);
    // The descriptor is made only once input and technique exist, so an earlier failure leaves
    // none behind.
    if (in && VOinValid(in) && technique) {
        VDP *vdp = BvdpCreate(variable);
        if (vdp) {
            VDP *list[1] = {vdp};
            VOinPutVarList(in, list, 1);
            VOinTechnique(in, technique);
            MOin_validate(in);
            return in;
        }
    }
    // Every failure ends here and gives up the input object, so the caller gets either a complete
    // input or 0.
    if (in)
        VOinDereference(in);
    return 0;
}

VOhandle BdgCreate(VOhandle point1, VOhandle point2, struct DSVAR *variable)
{
    VOhandle g = VOdgCreate(nullptr, point1, point2, nullptr);
    if (!g)
        return 0;
    QN_DATAGROUP *dg = VOdgGetDgp(g);
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDline));
    VPdgcontext(dg, 0xA050, 1);
    VPdgslots(dg, 10);
    const float start = 1.0f, incr = 1.0f;
    // Both values go by address; the time axis starts at 1 and advances by 1.
    VPdgtime_start_incr(dg, &start, &incr);
    VPdgscroll_amount(dg, 0);
    VDP *vdp = BvdpCreate(variable);
    if (!vdp) {
        // Without a descriptor the graph would have no variable to plot, so it is released and 0
        // returned.
        VOdgDereference(g);
        return 0;
    }
    VPdgvdswitch(dg, 1, vdp);
    return g;
}

Tcl_DString *BObjectStats(Tcl_DString *dstring)
{
    // A null string is handed back as null; otherwise the counts are added behind whatever the
    // string already holds.
    if (!dstring)
        return dstring;
    for (const BxStatRow &row : bx_stat_rows) {
        char code[16];
        snprintf(code, sizeof code, "%d", row.type);
        const char *name = BAttrVal2Str(bobtypetab, row.type, code);
        char count[16];
        snprintf(count, sizeof count, "%d", (int)row.count(99));
        // Start and end must stay paired around the two elements; each type then forms one sublist
        // of name and count.
        Tcl_DStringStartSublist(dstring);
        Tcl_DStringAppendElement(dstring, name);
        Tcl_DStringAppendElement(dstring, count);
        Tcl_DStringEndSublist(dstring);
    }
    return dstring;
}

}
