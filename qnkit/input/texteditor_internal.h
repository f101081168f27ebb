/* Inside the text editor class: the editor record (the part pushed on the
 * mode stack), the instance record kept in the specific part, and the
 * engine that texteditor.cpp (the class methods) and texteditor_cmds.cpp
 * (commands, key tables, modes, help, end of input) share. The engine also
 * runs without an input object or text area, which is how tests drive it. */
#ifndef QN_TEXTEDITOR_INTERNAL_H
#define QN_TEXTEDITOR_INTERNAL_H

#include <cstdint>

#include "qn_grtextarea.h"
#include "qn_strlist.h"
#include "qn_types.h"

struct TeInst;
typedef int (*TeKeyFn)(TeInst *t, int32_t type, int32_t cmd, VOhandle location);
typedef int (*TeCmdFn)(TeInst *t, int32_t type, int32_t cmd);

enum { TE_AREA = 0, TE_RECT = 1, TE_LINES = 2 };
enum { TE_FIRST_CMD = 257, TE_LAST_CMD = 294, TE_HELP_LINES = 42, TE_HELP_WIDTH = 58 };

/* The editor record; a copy of the whole record is pushed per mode. */
struct TeRecord {
    uint8_t normal;
    uint8_t highlight;
    uint8_t insert;
    uint8_t helpShown;
    uint8_t highlightMode;
    uint8_t marked;
    int32_t shape;
    VUsl paste;
    int32_t pasteWidth;
    VUta area;
    int16_t cursorCell[2];
    int16_t regionCells[4];
    uint16_t rows, columns;
    VUsl lines;
    int32_t line, column;
    int32_t region[4];          /* start line, start column, end line, end column */
    int32_t anchor[2];
    int32_t top, left;
    TeRecord *below;
    TeKeyFn key;
    TeCmdFn command;
};

struct TeInst {
    VOhandle ob;                /* 0 when driven without an object */
    TeRecord *ed;
    /* the text of the variable: edit buffer and its capacity */
    char *buffer;
    int32_t capacity;
    char *initial;              /* the text at data reset (not owned) */
    char *saved;                /* edit buffer set aside by the help mode */
    int32_t savedCapacity;
    char *restore;              /* text set aside by restore, or null */
    uint8_t readOnly, bell, flash;
    int32_t direction;          /* 1, or -1 for right to left */
    int32_t caret;              /* 1 or -1 */
    int32_t cursorStyle;
    uint8_t cursorColour;
    int32_t atUpdate[4], afterInput[4], beforeCommand[4];
    double vValue, vShown, hValue, hShown, vStep, hStep;
    int32_t scrollOnUpdate;
    int32_t font, cellWidth, charHeight;
    int16_t normalKeys[256], prefixKeys[256];
    int32_t erase, kill;
    /* per input */
    uint8_t done, cancel, refused, changed, leaveHelp, fullRedraw, markChanged;
    int32_t depth;
    VOhandle barSource;         /* the bar whose scroll is in progress */
};

/* ---- engine (texteditor_cmds.cpp) ---- */
/* A fresh record over the text (lines split), normal handlers, keys set. */
TeRecord *te_record_create(const char *text, int32_t direction);
void te_record_free(TeRecord *r);
void te_keys_init(TeInst *t);
void te_normal_handlers(TeRecord *r);
/* Runs one key (event type, key code, key symbol; location for clicks)
 * through the handlers. */
void te_key(TeInst *t, int32_t type, int32_t key, int32_t keysym, VOhandle location);
/* Runs a command through the command handler with event type 1. */
void te_run(TeInst *t, int32_t cmd);
/* The end-of-input step: the input result (1, 2 done, 4 cancel). */
int32_t te_end_input(TeInst *t);
void te_pop_all(TeInst *t);
/* Line store and view. */
int32_t te_count(const TeRecord *r);
const char *te_line(const TeRecord *r, int32_t i);
int32_t te_widest_shown(const TeRecord *r);
int te_move_line(TeInst *t, int32_t d);
int te_move_column(TeInst *t, int32_t d);
void te_scroll_v(TeInst *t, int32_t d);
void te_scroll_h(TeInst *t, int32_t d);
void te_set_lines(TeInst *t, const char *text);
void te_refill(TeInst *t);
void te_mark_cells(TeInst *t, int on);
void te_save_positions(TeInst *t, int32_t *p);
void te_load_positions(TeInst *t, const int32_t *p);
/* The scroll values and steps (never a division by zero). */
void te_scroll_values(const TeInst *t, double *vValue, double *hValue, double *vStep, double *hStep);
/* The built-in help line i (0-based), 58 characters. */
const char *te_help_line(int32_t i);

#endif
