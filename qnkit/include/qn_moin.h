/* Interaction-handler attributes (MOin): an input object seen by an
 * editing client as a handler with attributes: its class and template,
 * its list items with labels and values, its keys and key modes and its
 * echo function by name. Handlers are described by the interaction-handler
 * table ("inhandlers.stb" unless QNIHSTB names another file). */
#ifndef QN_MOIN_H
#define QN_MOIN_H

#include "qn_input.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* The default file of the interaction-handler table, looked up along the
 * search path and then in the installation's share/qnkit. */
#define MOIN_TABLE_FILE "inhandlers.stb"
/* Bytes MOin_getitemvalue writes at most, terminator included. */
#define MOIN_VALUE_TEXT 32

/* Template kinds of MOin_templatekind. */
enum {
    MOIN_KIND_OTHER = 0, MOIN_KIND_MENU = 1, MOIN_KIND_OBJMENU = 2, MOIN_KIND_TOGGLE = 3,
    MOIN_KIND_OBJTOGGLE = 4, MOIN_KIND_SLIDER = 5, MOIN_KIND_SCROLLBAR = 6, MOIN_KIND_SLIDER2D = 7,
    MOIN_KIND_TEXT = 8, MOIN_KIND_PALETTE = 9, MOIN_KIND_OBJCHECKLIST = 10, MOIN_KIND_TEXTEDIT = 11,
    MOIN_KIND_CHECKLIST = 12, MOIN_KIND_BUTTON = 13
};

/* Loads the interaction-handler table on first use: the file named by
 * QNIHSTB when set, else MOIN_TABLE_FILE along the search path, else in
 * the installation's share/qnkit. 1 when the table is loaded. */
QN_API int32_t MOin_loadihtab(void);

/* ---- Handler and template ---- */
/* Null key: 1 when the handler has an attribute list. Else the key's value
 * word, 0 when missing. */
QN_API intptr_t MOin_ihattr(VNclassFn handler, const char *key);
QN_API int32_t MOin_compatible(VNclassFn a, VNclassFn b);
/* The class named by the template's "VNtype.flag", or null. */
QN_API VNclassFn MOin_templateclass(VOhandle templ);
/* kind: MOIN_KIND_*; count: the item count found, else left as it was. */
QN_API void MOin_templatekind(VOhandle technique, VOhandle templ, int32_t *kind, int32_t *count);
QN_API VNclassFn MOin_getih(VOhandle ob);
QN_API int32_t MOin_putih(VOhandle ob, VNclassFn handler, int32_t loadTemplate);
QN_API const char *MOin_gettemplate(VOhandle ob);
/* 2 template removed or kept handler, 1 handler changed, 0 no class in the
 * template, -1 combiner or multiplexor template, -2 cannot load. */
QN_API int32_t MOin_puttemplate(VOhandle ob, const char *name);
QN_API int32_t MOin_menutype(VOhandle ob);
QN_API int32_t MOin_validate(VOhandle ob);
QN_API int32_t MOin_ihvalid(VOhandle drawing);
QN_API void cleanup_vdps(VOhandle ob);

/* ---- Items, variables and values ---- */
/* Variable i (0-based); null outside 0..count-1. */
QN_API VDP *MOin_getvdp(VOhandle ob, int32_t i);
QN_API int32_t MOin_getnumitems(VOhandle ob);
QN_API int32_t MOin_getnumvdps(VOhandle ob);
QN_API int32_t MOin_getnum_titems(VOhandle ob);
QN_API int32_t MOin_getnum_litems(VOhandle ob);
QN_API void MOin_putnum_litems(VOhandle ob, int32_t n);
QN_API void MOin_initvalues(VOhandle ob, int32_t n);
QN_API void MOin_putvalues(VOhandle ob, int32_t n);
/* Item numbers are 1-based. Outside 1..the cache count a value reads as 0
 * and a string as "", and nothing is stored. buffer: MOIN_VALUE_TEXT. */
QN_API void MOin_getitemvalue(int32_t item, char *buffer);
QN_API void MOin_putitemvalue(int32_t item, double value);
QN_API void MOin_initstrings(VOhandle ob, int32_t n);
QN_API void MOin_putstrings(VOhandle ob, int32_t n);
QN_API const char *MOin_getitemstring(int32_t item);
QN_API void MOin_putitemstring(int32_t item, const char *text);
QN_API void MOin_fitvars(VOhandle ob, VNclassFn handler);

/* ---- Keys, flags and echo function ---- */
QN_API int32_t MOin_getflag(VOhandle ob, int32_t identifier);
QN_API int32_t MOin_getkeyorigin(VOhandle ob, int32_t type);
QN_API void MOin_putkeyorigin(VOhandle ob, int32_t type, int32_t origin);
QN_API void MOin_initkeymode(VOhandle ob, int32_t type);
QN_API int32_t MOin_getkeymode(int32_t type);
QN_API void MOin_putkeymode(VOhandle ob, int32_t type, int32_t mode);
/* The bytes the printable form of a key string needs: 4 per key byte and
 * the terminator (1 without a string). */
QN_API int32_t MOin_keytextsize(const char *keys);
/* text receives at most MOin_keytextsize(keys) bytes of the key string. */
QN_API void MOin_getkeys(VOhandle ob, int32_t type, char *text, int32_t *button1, int32_t *button2,
                         int32_t *button3);
QN_API void MOin_putkeys(VOhandle ob, int32_t type, const char *text, int32_t button1, int32_t button2,
                         int32_t button3);
QN_API void MOin_erGetKeys(int32_t type, char *text, int32_t *button1, int32_t *button2, int32_t *button3);
QN_API void MOin_erSetKeys(int32_t type, const char *text, int32_t button1, int32_t button2,
                           int32_t button3);
QN_API void MOin_erPutKeys(int32_t type, const char *text);
QN_API int32_t MOin_chkechofcn(const char *name);
QN_API const char *MOin_getechofcn(VOhandle ob);
QN_API int32_t MOin_putechofcn(VOhandle ob, const char *name);

/* ---- Layout and file names ---- */
/* box and result: (x1, y1, x2, y2). 1 when mapped, 0 (reported) else. */
QN_API int32_t MOmapvp(VOhandle layout, const char *name, const double *box, double *result);
QN_API const char *MOstrip_dirname(const char *name);

QN_END_DECLS

#endif
