/* The attribute engine: one table-driven reader, writer and describer of
 * named attributes for every kind of thing scripts see. The get, set and
 * info commands hand their table and words to BAttrDo or
 * BAttrConverterInfo; the tables' readers and writers use the enumeration
 * and value helpers here. */
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_objutil.h"

const char battremptystr[] = "";
const char battrnovalue[] = "empty";
const char battrunknown[] = "unknown";

namespace {

struct FunArgType {
    const char *name;
    int code;
};
constexpr FunArgType bx_funarg_types[] = {
    {"integer", B_FUNARG_INTEGER}, {"double", B_FUNARG_DOUBLE}, {"text", B_FUNARG_TEXT}, {"dp", B_FUNARG_DP}};

/* The text of the last text argument converted: one per process, grown on
 * demand and kept. */
std::string *bx_funarg_text = nullptr;

void bx_append(Tcl_Interp *interp, const char *head, const char *word, const char *tail)
{
    Tcl_AppendResult(interp, head, word, tail, (char *)nullptr);
}

} // namespace

extern "C" {

int BAttrValidArgspec(Tcl_Interp *interp, const char *word)
{
    if (word && word[0] == '-')
        return 0;
    bx_append(interp, "Invalid attribute specifier '", word ? word : "", "'.");
    return 1;
}

int BAttrCallPredicate(const BAttrConverter *row, intptr_t object, intptr_t key)
{
    return !row->predicate || row->predicate(object, key);
}

/* False when a pattern that begins with '^' has a literal head (the
 * characters before the first special one; a head character that a
 * quantifier follows does not count) that text does not start with. */
static bool bx_literal_head_matches(const char *pattern, const char *text)
{
    if (pattern[0] != '^')
        return true;
    const char *p = pattern + 1;
    size_t n = 0;
    while (p[n] && !strchr(".[]()*+?{}|\\$^", p[n]))
        n++;
    if (n > 0 && p[n] && strchr("*?{", p[n]))
        n--;
    return strncmp(p, text, n) == 0;
}

const BAttrConverter *BAttrFindConverter(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object,
                                         intptr_t key, const char *attributeName)
{
    /* The name is compared before the predicate runs (both must hold, so
     * the order does not change the row found), and a pattern anchored by
     * '^' is matched only when the name starts with the pattern's literal
     * head: an exact name never costs a regular-expression match. */
    for (const BAttrConverter *row = table; row && row->name; row++) {
        const char *name = row->name[0] == '-' ? row->name + 1 : row->name;
        if (name[0] == '@') {
            if (!bx_literal_head_matches(name + 1, attributeName) ||
                Tcl_RegExpMatch(interp, attributeName, name + 1) != 1)
                continue;
        } else if (strcmp(name, attributeName) != 0) {
            continue;
        }
        if (BAttrCallPredicate(row, object, key))
            return row;
    }
    return nullptr;
}

int BAttrCallReader(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                    const char *variable, const char *attributeName)
{
    if (!row->reader) {
        bx_append(interp, " Unreadable attribute '", attributeName, "'.");
        return 1;
    }
    if (row->reader(interp, row, object, key, variable, attributeName)) {
        bx_append(interp, " Unable to read attribute '", attributeName, "'.");
        return 1;
    }
    return 0;
}

int BAttrCallWriter(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                    const char *value, const char *attributeName)
{
    if (!row->writer) {
        bx_append(interp, " Unwritable attribute '", attributeName, "'.");
        return 1;
    }
    if (row->writer(interp, row, object, key, value, attributeName)) {
        bx_append(interp, " Unable to set attribute '", attributeName, "'.");
        return 1;
    }
    return 0;
}

int BAttrDo(Tcl_Interp *interp, const BAttrConverter *table, int argc, const char **argv, intptr_t object,
            intptr_t key, const char *kindWord, int write)
{
    if (argc % 2) {
        Tcl_AppendResult(interp, "Invalid odd number of arguments.", (char *)nullptr);
        return 1;
    }
    for (int i = 0; i < argc - 1; i += 2) {
        if (BAttrValidArgspec(interp, argv[i]))
            return 1;
        const char *name = argv[i] + 1;
        const BAttrConverter *row = BAttrFindConverter(interp, table, object, key, name);
        if (!row) {
            Tcl_AppendResult(interp, "Invalid attribute '", argv[i], "' for ", kindWord, ".", (char *)nullptr);
            return 1;
        }
        int failed = write ? BAttrCallWriter(interp, row, object, key, argv[i + 1], name)
                           : BAttrCallReader(interp, row, object, key, argv[i + 1], name);
        if (failed)
            return 1;
    }
    return 0;
}

int BAttrConverterInfo(Tcl_Interp *interp, const BAttrConverter *table, intptr_t object, intptr_t key)
{
    static const char *const access[] = {"--", "r-", "-w", "rw"};
    Tcl_DString d;
    Tcl_DStringInit(&d);
    for (const BAttrConverter *row = table; row && row->name; row++) {
        if (row->name[0] == '-' || !BAttrCallPredicate(row, object, key))
            continue;
        Tcl_DStringStartSublist(&d);
        Tcl_DStringAppendElement(&d, row->name);
        Tcl_DStringAppendElement(&d, access[(row->reader ? 1 : 0) + (row->writer ? 2 : 0)]);
        Tcl_DStringStartSublist(&d);
        if (row->typeName)
            Tcl_DStringAppendElement(&d, row->typeName);
        if (row->enumTable) {
            for (const BAttrEnumEntry *e = row->enumTable; e->name; e++)
                if (e->flag == 0)
                    Tcl_DStringAppendElement(&d, e->name);
        } else if (row->infoProc) {
            row->infoProc(interp, row, object, key, &d);
        }
        Tcl_DStringEndSublist(&d);
        Tcl_DStringEndSublist(&d);
    }
    Tcl_DStringResult(interp, &d);
    return 0;
}

int BAttrStr2Val(const BAttrEnumEntry *table, const char *text, int32_t *value)
{
    for (const BAttrEnumEntry *e = table; e && e->name; e++)
        if (text && strcmp(e->name, text) == 0) {
            *value = e->value;
            return 1;
        }
    return 0;
}

const char *BAttrVal2Str(const BAttrEnumEntry *table, int32_t value, const char *defaultText)
{
    for (const BAttrEnumEntry *e = table; e && e->name; e++)
        if (e->value == value)
            return e->name;
    return defaultText;
}

Tcl_Obj *BAttrVal2Obj(const BAttrEnumEntry *table, int32_t value, const char *defaultText)
{
    const char *text = BAttrVal2Str(table, value, defaultText);
    return Tcl_NewStringObj(text ? text : "", -1);
}

int BAttrSetVar(Tcl_Interp *interp, const char *variable, const char *text, const char *defaultText, int flags)
{
    BTcl_SetVarUtf(interp, variable, text ? text : (defaultText ? defaultText : ""), flags);
    return 0;
}

int BAttr2Bool(Tcl_Interp *interp, const char *text, int *value, const char *what)
{
    if (Tcl_GetBoolean(interp, text, value) == TCL_OK)
        return 0;
    Tcl_AppendResult(interp, "\n", what ? what : "", (char *)nullptr);
    return 1;
}

int BAttrGetName(Tcl_Interp *interp, VOhandle object, const char *variable)
{
    const char *name = VOuObGetNameSlot(object);
    std::string utf = bx_to_utf(name ? name : "");
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewStringObj(utf.c_str(), -1), 0);
    return 0;
}

int BAttrSetName(Tcl_Interp *interp, VOhandle object, const char *name)
{
    (void)interp;
    if (name && *name) {
        std::string latin1 = bx_from_utf(name);
        VOuObSetNameSlot(object, latin1.c_str());
    } else {
        VOuObDeleteNameSlot(object);
    }
    return 0;
}

int BAttrFunArgTypes(Tcl_DString *dstring)
{
    for (const FunArgType &t : bx_funarg_types)
        Tcl_DStringAppendElement(dstring, t.name);
    return 0;
}

/* valuePointer addresses the argument's value: a long for integer, a
 * double, a text pointer, a variable pointer. */
int BAttrFunArg2Str(Tcl_Interp *interp, Tcl_DString *dstring, int type, void *valuePointer)
{
    const char *name = nullptr;
    for (const FunArgType &t : bx_funarg_types)
        if (t.code == type)
            name = t.name;
    Tcl_DStringStartSublist(dstring);
    int failed = 0;
    if (!name) {
        Tcl_AppendResult(interp, " Bad argument type.", (char *)nullptr);
        failed = 1;
    } else {
        Tcl_DStringAppendElement(dstring, name);
    }
    switch (type) {
    case B_FUNARG_INTEGER:
        Tcl_DStringAppendElement(dstring, BLong2Str(*static_cast<long *>(valuePointer)));
        break;
    case B_FUNARG_DOUBLE:
        Tcl_DStringAppendElement(dstring, BDouble2Str(*static_cast<double *>(valuePointer)));
        break;
    case B_FUNARG_TEXT: {
        const char *text = *static_cast<const char **>(valuePointer);
        Tcl_DStringAppendElement(dstring, text ? text : "");
        break;
    }
    case B_FUNARG_DP:
        Tcl_DStringAppendElement(dstring, BVar2Str(*static_cast<DSVAR **>(valuePointer)));
        break;
    default:
        Tcl_DStringAppendElement(dstring, battrunknown);
        Tcl_AppendResult(interp, " Bad argument value.", (char *)nullptr);
        failed = 1;
    }
    Tcl_DStringEndSublist(dstring);
    return failed;
}

int BAttrStr2FunArg(Tcl_Interp *interp, const char *spec, int *type, void *valuePointer)
{
    int n = 0;
    const char **words = nullptr;
    if (Tcl_SplitList(nullptr, spec, &n, &words) != TCL_OK) {
        bx_append(interp, " Cannot parse argument '", spec, "'.");
        return 1;
    }
    int failed = 1;
    const FunArgType *t = nullptr;
    if (n != 2) {
        bx_append(interp, " Bad Argument spec '", spec, "'.");
    } else {
        for (const FunArgType &c : bx_funarg_types)
            if (strcmp(c.name, words[0]) == 0)
                t = &c;
        if (!t)
            bx_append(interp, " Bad parameter type '", words[0], "'.");
    }
    if (t) {
        const char *value = words[1];
        switch (t->code) {
        case B_FUNARG_INTEGER: {
            int v = 0;
            if (Tcl_GetInt(nullptr, value, &v) != TCL_OK)
                bx_append(interp, " Bad integer parameter '", value, "'.");
            else {
                *static_cast<long *>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        case B_FUNARG_DOUBLE: {
            double v = 0.0;
            if (Tcl_GetDouble(nullptr, value, &v) != TCL_OK)
                bx_append(interp, " Bad float parameter '", value, "'.");
            else {
                *static_cast<double *>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        case B_FUNARG_TEXT:
            if (!bx_funarg_text)
                bx_funarg_text = new std::string;
            *bx_funarg_text = value;
            *static_cast<const char **>(valuePointer) = bx_funarg_text->c_str();
            failed = 0;
            break;
        case B_FUNARG_DP: {
            /* Only a live variable: a forged or released handle is
             * refused here rather than stored for later use. */
            DSVAR *v = BStr2Var(value);
            if (!v)
                bx_append(interp, " Bad dp parameter '", value, "'.");
            else {
                *static_cast<DSVAR **>(valuePointer) = v;
                failed = 0;
            }
            break;
        }
        }
        if (!failed)
            *type = t->code;
    }
    Tcl_Free(reinterpret_cast<char *>(words));
    return failed;
}

}
