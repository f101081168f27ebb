/* The attribute tables of input techniques (bihattrtab) and graph formats
 * (bdfattrtab): read-only keys of the interaction-handler and display-format
 * table entries, found by the technique or format name that the it and df
 * attribute commands pass as key word. */
#include "brixa_internal.h"

namespace {

/* The text value that a table key names, or the empty text. */
const char *key_text(intptr_t value) { return value ? reinterpret_cast<const char *>(value) : battremptystr; }

const char *row_key(const BAttrConverter *row) { return reinterpret_cast<const char *>(row->argument); }

int ih_read_int(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    intptr_t value = BihQuery(BStr2ih(reinterpret_cast<const char *>(key)), row_key(row), 1);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(static_cast<long>(value)), 0);
    return 0;
}

int ih_read_text(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                 const char *)
{
    intptr_t value = BihQuery(BStr2ih(reinterpret_cast<const char *>(key)), row_key(row), 0);
    Tcl_SetVar(interp, variable, key_text(value), 0);
    return 0;
}

/* True when the technique's variables are text variables (type 9). */
int ih_read_textvar(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                    const char *)
{
    intptr_t value = BihQuery(BStr2ih(reinterpret_cast<const char *>(key)), row_key(row), 0);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewBooleanObj(value == 9), 0);
    return 0;
}

int df_read_int(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    intptr_t value = BdfQuery(BStr2df(reinterpret_cast<const char *>(key)), row_key(row), 1);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(static_cast<long>(value)), 0);
    return 0;
}

int df_read_text(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                 const char *)
{
    intptr_t value = BdfQuery(BStr2df(reinterpret_cast<const char *>(key)), row_key(row), 0);
    Tcl_SetVar(interp, variable, key_text(value), 0);
    return 0;
}

#define KEY_ROW(name, type, reader, key)                                                                     \
    {name, type, nullptr, reader, nullptr, nullptr, nullptr, nullptr, reinterpret_cast<intptr_t>(key), nullptr}

} // namespace

extern "C" const BAttrConverter bihattrtab[] = {
    KEY_ROW("numvars", "Integer", ih_read_int, "VARS"),
    KEY_ROW("defaulttemplate", "Filename", ih_read_text, "DEF_TEMPLATE"),
    KEY_ROW("icon", "Icon", ih_read_text, "ICON"),
    KEY_ROW("textvar", "Datapoint", ih_read_textvar, "VAR_TYPE"),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

extern "C" const BAttrConverter bdfattrtab[] = {
    KEY_ROW("minvars", "Integer", df_read_int, "MINV"),
    KEY_ROW("maxvars", "Integer", df_read_int, "MAXV"),
    KEY_ROW("icon", "Icon", df_read_text, "ICON"),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};
