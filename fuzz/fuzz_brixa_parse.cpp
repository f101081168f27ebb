// The text parsers of the Brixa extension on arbitrary text: handle
// strings (forged, overlong, near the addresses of live objects and
// records), points, rectangles, ranges, colours, dynamic texts, function
// arguments and the attribute engine's words. The first byte picks the
// parser; the rest is the text. Runs in a plain Tcl interpreter, no Tk.
#include <cstdint>
#include <cstring>
#include <string>

#include <tcl.h>

#include "brixa_internal.h"
#include "fuzz_support.h"
#include "qn_color.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_point.h"

namespace {

// Null until the first input; that null is what makes fb_setup run once. The interpreter is
// replaced every 1000 inputs, while the handles and records below stay for the whole run.
Tcl_Interp *fb_interp = nullptr;
VOhandle fb_point = 0, fb_dynamic = 0, fb_gone_point = 0;
DATASOURCE *fb_source = nullptr, *fb_gone_source = nullptr;
DSVAR *fb_var = nullptr, *fb_gone_var = nullptr;

// Touches nothing of the object: BAttrSetVar gets only the variable and the name, with a null
// pointer and 0 in place of data.
int fb_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t, const char *var, const char *name)
{
    return BAttrSetVar(interp, var, name, nullptr, 0);
}

// Returns 0 for a number and 1 for other text ("12.5" gives 0, "abc" gives 1). The number is
// dropped, so a write leaves fb_point as it was.
int fb_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t, const char *value, const char *)
{
    double d;
    return Tcl_GetDouble(interp, value, &d) != TCL_OK;
}

const BAttrEnumEntry fb_enum[] = {{"a", 1, 0}, {"b", 2, 1}, {nullptr, 0, 0}};

// The rows differ in what they leave null: type name, enum list, reader, writer or object test.
// The row of nulls ends the table.
const BAttrConverter fb_table[] = {
    {"width", "Double", nullptr, fb_read, fb_write, nullptr, nullptr, nullptr, 0, nullptr},
    {"-hidden", nullptr, fb_enum, fb_read, nullptr, BIsObject, nullptr, nullptr, 0, nullptr},
    {"@^dp[1-9][0-9]*$", nullptr, nullptr, fb_read, fb_write, nullptr, nullptr, nullptr, 0, nullptr},
    {"@(a|b)+c", nullptr, nullptr, nullptr, fb_write, BHasLineAttrs, nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

void fb_setup()
{
    // Has to come before the other Tcl calls, since it prepares the Tcl library itself.
    Tcl_FindExecutable(nullptr);
    fb_interp = Tcl_CreateInterp();
    qnfuzz::quiet_errors();
    fb_point = VOptCreate('w', 1, 2, 0);
    fb_dynamic = VOdyCreate();
    fb_source = TdsCreate();
    fb_var = TdsvCreate();
    /* Released records: their handles must be refused without a read. */
    fb_gone_point = VOptCreate('w', 3, 4, 0);
    // The reference is taken only to be dropped again, which releases the point; fb_gone_point
    // keeps the old number.
    VOobReference(fb_gone_point);
    VOobDereference(fb_gone_point);
    // The live source and variable already exist here, so neither can have been given an address
    // released below.
    fb_gone_source = TdsCreate();
    TdsDestroy(fb_gone_source);
    fb_gone_var = TdsvCreate();
    TdsvDestroy(fb_gone_var);
}

// Handles near the live ones: the text's first number added to them.
void fb_near_live(const char *text)
{
    // Base 0 takes decimal, hex and octal: "0x10" aims 16 past each address, "-8" aims 8 before.
    // Text without a number gives 0, the exact live and released addresses.
    long delta = std::strtol(text, nullptr, 0);
    char b[64];
    snprintf(b, sizeof b, "go-%lx", (unsigned long)(fb_point + (VOhandle)delta));
    BStr2Object(b);
    BIsGraph((intptr_t)(fb_point + (VOhandle)delta), 0);
    snprintf(b, sizeof b, "dfs-%lx", (unsigned long)(fb_dynamic + (VOhandle)delta));
    BStr2Dfs(b);
    snprintf(b, sizeof b, "dp-%lx", (unsigned long)((uintptr_t)fb_var + (uintptr_t)delta));
    BStr2Var(b);
    snprintf(b, sizeof b, "dps-%lx", (unsigned long)((uintptr_t)fb_source + (uintptr_t)delta));
    BStr2DpSeq(b);
    snprintf(b, sizeof b, "go-%lx", (unsigned long)(fb_gone_point + (VOhandle)delta));
    BStr2Object(b);
    BSupportsDfs((intptr_t)(fb_gone_point + (VOhandle)delta), 0);
    snprintf(b, sizeof b, "dp-%lx", (unsigned long)((uintptr_t)fb_gone_var + (uintptr_t)delta));
    // A shifted address may land on a live variable, so acceptance is no failure in itself;
    // reading the value then shows that the accepted record can be read.
    if (DSVAR *v = BStr2Var(b)) {
        Tcl_DString d;
        Tcl_DStringInit(&d);
        getDsvValue(v, 0, 0, &d);
        Tcl_DStringFree(&d);
    }
    snprintf(b, sizeof b, "dps-%lx", (unsigned long)((uintptr_t)fb_gone_source + (uintptr_t)delta));
    BStr2DpSeq(b);
    // The delta serves as the decimal id and the set is written as hex: delta 5 with set
    // 0x1234abcd gives "d-5-1234ABCD".
    snprintf(b, sizeof b, "d-%ld-%08lX", delta, (unsigned long)fb_dynamic);
    VOhandle set;
    long id;
    BStr2Dy(b, &set, &id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fb_interp)
        fb_setup();
    /* Reads store into variables that the input names: a fresh
     * interpreter now and then keeps them from piling up. */
    static unsigned inputs = 0;
    if (++inputs % 1000 == 0) {
        Tcl_DeleteInterp(fb_interp);
        fb_interp = Tcl_CreateInterp();
    }
    if (size == 0)
        return 0;
    // The copy supplies the closing NUL that the raw input lacks. A one-byte input gives empty
    // text, and an embedded NUL ends the text early for the parsers.
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const char *t = text.c_str();
    Tcl_ResetResult(fb_interp);
    switch (data[0] % 8) {
    case 0: {
        BStr2Obj(t);
        BStr2Object(t);
        BStr2TT(t);
        BStr2Ru(t);
        BStr2Dfs(t);
        BStr2Var(t);
        BStr2DpSeq(t);
        BStr2Vinst(t);
        BStr2Dyn(t);
        BStr2Ptr(t, "mf-%lx");
        // The tests get this word even if the text was refused, so they must cope with a failed
        // parse's result too.
        intptr_t word = (intptr_t)(uintptr_t)BStr2Obj(t);
        BIsObject(word, 0);
        BIsGraph(word, 0);
        BIsTextGraph(word, 0);
        BHasLineAttrs(word, 0);
        BSupportsDfs(word, 0);
        break;
    }
    case 1: {
        double p[2];
        BStr2Point(t, p);
        double r[4];
        BStr2Rect(fb_interp, t, r, 1);
        BStr2Rect(fb_interp, t, r, 0);
        break;
    }
    case 2: {
        double lo, hi;
        BStr2Range(fb_interp, t, &lo, &hi);
        break;
    }
    case 3: {
        VOhandle c = BStr2Color(t);
        if (c && VOcoValid(c))
            VOcoDereference(c);
        break;
    }
    case 4: {
        VOhandle set;
        long id;
        BStr2Dy(t, &set, &id);
        break;
    }
    case 5: {
        int type = 0;
        union {
            long l;
            double d;
            const char *s;
            DSVAR *v;
        } value{};
        // Zero means the argument was parsed. Only then do type and value belong together, so only
        // then are they turned back into text.
        if (BAttrStr2FunArg(fb_interp, t, &type, &value) == 0) {
            Tcl_DString d;
            Tcl_DStringInit(&d);
            BAttrFunArg2Str(fb_interp, &d, type, &value);
            Tcl_DStringFree(&d);
        }
        break;
    }
    case 6: {
        int argc = 0;
        const char **argv = nullptr;
        // With a null interpreter a malformed list, such as one with an open brace, is skipped
        // without a message.
        if (Tcl_SplitList(nullptr, t, &argc, &argv) == TCL_OK) {
            // Bit 3 of the first byte plays no part in picking the case, so it varies the last
            // argument: byte 6 passes 0, byte 14 passes 8.
            BAttrDo(fb_interp, fb_table, argc, argv, (intptr_t)fb_point, 0, "thing", data[0] & 8);
            // Tcl_SplitList puts the pointers and their strings in one block, so a single free
            // releases both.
            Tcl_Free(reinterpret_cast<char *>(argv));
        }
        break;
    }
    case 7:
        fb_near_live(t);
        break;
    }
    return 0;
}
