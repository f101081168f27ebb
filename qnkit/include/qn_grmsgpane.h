/* Message panes (VUmsg family): a list of coloured text lines kept for one
 * VUta text area and shown in it, either a page from a given line on or the
 * newest lines at the bottom like a log; long lines wrap onto further rows.
 * Panes live in a process-wide registry keyed by their text area; a pane's
 * handle is its registry slot. Every operation takes the text area (or a
 * handle cast to it) and the writers create the pane on first use. */
#ifndef QN_GRMSGPANE_H
#define QN_GRMSGPANE_H

#include "qn_grtextarea.h"

QN_BEGIN_DECLS

/* A line: an owned text (null for an empty slot) and a VUta attribute. */
typedef struct VUmsgLine {
    char *text;
    uint8_t attribute;
} VUmsgLine;

typedef struct VUmsgPane {
    VUta area;
    int16_t reserved[2];
    VUmsgLine *lines;
    int32_t capacity;
    int32_t growth;
    int32_t count;
} VUmsgPane;

/* A key below the slot count is a handle and is returned as it is; any
 * other key is looked up as a text area; -1 when no slot has it. */
QN_API int32_t VUmsgHandle(intptr_t key);
/* Creates or reconfigures the area's pane; returns its handle (-1 for a
 * null area). */
QN_API int32_t VUmsgInit(VUta area, int32_t capacity, int32_t count, int32_t growth);
QN_API int VUmsgAdd(VUta area, const char *text, int attribute);
QN_API int VUmsgDelete(VUta area, int32_t from, int32_t to);
QN_API int VUmsgClear(VUta area);
QN_API int VUmsgDisplay(VUta area, int32_t first, int newestAtBottom, const double *const *clipList);
QN_API int VUmsgTerm(VUta area);

QN_END_DECLS

#endif
