/* Character-cell text areas (VUta family): a grid of cells over a rectangle
 * of the current device, each cell a character and an attribute naming two
 * of sixteen colour slots. Writers change cells in memory and mark, row by
 * row, the span of columns that changed; VUtaDraw draws only those spans,
 * VUtaRedraw everything. The area keeps a cursor and converts between
 * screen points and cells, optionally right to left. */
#ifndef QN_GRTEXTAREA_H
#define QN_GRTEXTAREA_H

#include "qn_graphics.h"
#include "qn_strlist.h"

QN_BEGIN_DECLS

/* A cell position: row 0 is the top row, column 0 the left column. */
typedef struct VUtaPos {
    int16_t row;
    int16_t column;
} VUtaPos;

/* A cell rectangle: two corners, inclusive. */
typedef struct VUtaRect {
    int16_t row1;
    int16_t column1;
    int16_t row2;
    int16_t column2;
} VUtaRect;

/* A cursor: style 1 underline, 2 reverse video, 3 the colours of the
 * attribute byte (high four bits foreground slot, low four background);
 * any other style draws nothing. */
typedef struct VUtaCursor {
    uint32_t style;
    uint8_t attribute;
    int16_t row;
    int16_t column;
} VUtaCursor;

/* Creation flags. */
#define VUTA_TOP 0x1           /* the anchor is the top edge (alone) */
#define VUTA_BOTTOM 0x2        /* the anchor is the bottom edge (alone) */
#define VUTA_LEFT 0x4          /* the anchor is the left edge (alone) */
#define VUTA_RIGHT 0x8         /* the anchor is the right edge (alone) */
#define VUTA_MAX_WIDTH 0x10    /* size and cells: the larger width */
#define VUTA_MAX_HEIGHT 0x20   /* size and cells: the larger height */
#define VUTA_TRIM_COLUMNS 0x40 /* size: grid width whole columns */
#define VUTA_TRIM_ROWS 0x80    /* size: grid height whole rows */
#define VUTA_ADD_COLUMN 0x100  /* size: one column more, whole columns */
#define VUTA_ADD_ROW 0x200     /* size: one row more, whole rows */

/* The area record. Cells are rows x columns pairs (character, attribute)
 * in row order; changed holds (first, last) changed column per row, a row
 * without changes (255, 0). Boxes are x1, y1, x2, y2. */
typedef struct VUta_s {
    uint8_t *cells;
    uint8_t *changed;
    int16_t rows;
    int16_t columns;
    int32_t colors[16];
    double charWidth;
    double charHeight;
    int32_t charSize;
    double grid[4];
    double box[4];
    GRpoint corner;
    uint32_t flags;
    uint32_t state;        /* bit 0: margins painted */
    uint8_t cursorChanged;
    VUtaCursor previous;   /* the cursor as last drawn */
    VUtaCursor cursor;
} VUta_s;
typedef VUta_s *VUta;

/* anchor, size (width, height), cells (rows, columns) and colors (sixteen
 * device indexes) may each be null. Null when the area would have no cells
 * or more than 255 columns. */
QN_API VUta VUtaCreate(uint32_t flags, const GRpoint *anchor, const double *size, const int16_t *cells,
                       int32_t charSize, const int32_t *colors);
QN_API int VUtaDestroy(VUta area);

/* Writers: a null position is (0, 0); a null rectangle the whole area. */
QN_API int VUtaFillRect(VUta area, const VUtaRect *rect, int character, int attribute);
QN_API int VUtaPutChar(VUta area, int character, int attribute, const VUtaPos *pos, int count);
QN_API int VUtaPutString(VUta area, const char *string, int attribute, const VUtaPos *pos, int count);
QN_API int VUtaSwapColor(VUta area, const VUtaPos *pos, int count);
QN_API int VUtaRecolor(VUta area, int attribute, const VUtaPos *pos, int count);
/* range: two positions; mode 1 a rectangle, other modes a running range. */
QN_API int VUtaRecolorArea(VUta area, int attribute, const VUtaPos *range, int mode);
QN_API int VUtaMoveRect(VUta area, const VUtaRect *rect, int rowOffset, int columnOffset);
QN_API int VUtaCopyRect(VUta destination, const VUtaRect *destinationRect, VUta source, const VUtaRect *sourceRect);
QN_API int VUtaFillWithStringList(VUta area, VUsl list, const VUtaPos *pos, int firstIndex, int offset,
                                  int attribute);

/* buffer needs room for count + 1 bytes. */
QN_API char *VUtaGetString(VUta area, char *buffer, uint8_t *attribute, const VUtaPos *pos, int count);

/* clipList: null-terminated list of screen rectangles, or null. */
QN_API int VUtaDraw(VUta area, const double *const *clipList);
QN_API int VUtaRedraw(VUta area, const double *const *clipList);
QN_API int VUtaDrawReversed(VUta area, const double *const *clipList);
QN_API int VUtaRedrawReversed(VUta area, const double *const *clipList);

QN_API int VUtaScreenToChar(VUta area, const GRpoint *point, VUtaPos *pos);
QN_API int VUtaScreenToCharReversed(VUta area, const GRpoint *point, VUtaPos *pos);
QN_API int VUtaCharToScreen(VUta area, const VUtaRect *rect, double *screen);
QN_API int VUtaBox(VUta area, double *screen);

QN_API int VUtaGetHeight(VUta area);
QN_API int VUtaGetWidth(VUta area);
QN_API int VUtaGetMaxWidth(void);
QN_API int32_t VUtaGetCharSize(VUta area);
QN_API int32_t VUtaGetColor(VUta area, int slot);
QN_API int32_t VUtaSetColor(VUta area, int slot, int32_t color);

QN_API int VUtaSetCursorStyle(VUta area, uint32_t style, int attribute);
QN_API uint32_t VUtaGetCursorStyle(VUta area, uint8_t *attribute);
QN_API int VUtaSetCursorPos(VUta area, const VUtaPos *pos);
QN_API VUtaPos *VUtaGetCursorPos(VUta area, VUtaPos *pos);

QN_API VUtaRect *VUtaCrSort(VUtaRect *rect);
QN_API VUtaPos *VUtaCrAreaSort(VUtaPos *range);

QN_END_DECLS

#endif
