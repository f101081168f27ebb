/* Text areas on a device (GRta family): a grid of cells over a box of the
 * current device in which every write is drawn at once. Cells are
 * (attribute, character) pairs; the attribute's bits 4-6 name the
 * foreground slot and bits 0-2 the background slot of eight colours. The
 * cursor is a reverse-video cell toggled on and off. With a clip box or
 * obscuring rectangles set, text goes through the object layer's clipped
 * text, which that layer installs here as a hook. */
#ifndef QN_GRDEVTEXT_H
#define QN_GRDEVTEXT_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

/* A cell rectangle: row 1, column 1, row 2, column 2 (inclusive). */
typedef struct GRtaRect {
    int16_t row1;
    int16_t column1;
    int16_t row2;
    int16_t column2;
} GRtaRect;

typedef struct GRta {
    intptr_t reserved;
    uint32_t charSize;
    double charWidth;   /* width of "MM" less the width of "M" */
    double charHeight;  /* height of "MM" */
    double box[4];      /* x1, y1, x2, y2 */
    int16_t rows;
    int16_t columns;
    int16_t cursorRow;
    int16_t cursorColumn;
    uint8_t cursorShown;
    uint32_t colors[8];
    uint8_t *cells;     /* rows x columns (attribute, character) pairs */
    const double *clip; /* clip box or null */
    double **obscured;  /* null-terminated obscuring rectangles or null */
} GRta;

/* Slide directions; any other value moves right. */
#define GRTA_UP 2
#define GRTA_LEFT 3
#define GRTA_DOWN 4

/* The object layer's device text and character size index, installed by
 * that layer (VOgText and VOgChSize); null hooks do nothing, so until they
 * are installed a clipped area draws no text. */
typedef void (*GRtaTextHook)(const char *text, const GRpoint *anchor, int direction, int32_t position,
                             const double *clip, double **obscured);
typedef int32_t (*GRtaChSizeHook)(int32_t index);
QN_API void GRtaSetObjectHooks(GRtaTextHook text, GRtaChSizeHook chSize);

/* The number of the font the current device measures device text in, as
 * the last GRch_size left it: set by a driver that can vouch for it until
 * the device's next operation, 0 when it gives none. A text measured just
 * after that selection has the size it had in the same number before, so
 * the object layer keeps the sizes of short texts under it. */
QN_API extern unsigned long long GRch_size_font;

/* flags: placement 0x1 top, 0x2 bottom, 0x4 left, 0x8 right (alone; none or
 * both centre); 0x10, 0x20 the larger width, height of size and cells;
 * 0x80 (without 0x40) whole cells, 0x40 (without 0x80) one cell more.
 * anchor, size (width, height), cells (rows, columns) and colors (eight)
 * may be null. Null when the area would have no cells. */
QN_API GRta *GRtaCreate(uint32_t flags, const GRpoint *anchor, const double *size, const int16_t *cells,
                        uint32_t charSize, const uint32_t *colors);
QN_API int GRtaDestroy(GRta *area);
QN_API int GRtaGetWidth(GRta *area);
QN_API int GRtaGetHeight(GRta *area);
QN_API int GRtaBox(GRta *area, double *rect);
QN_API int GRtaGetSize(GRta *area, double *rect);
QN_API int GRtaGetDim(GRta *area, double *dim);
QN_API int GRtaGetPosition(GRta *area, const GRpoint *point, int *row, int *column);
QN_API int GRtaGetCursorPosition(GRta *area, int *row, int *column);
QN_API int GRtaShowCursor(GRta *area, int on);
QN_API int GRtaMoveCursor(GRta *area, int row, int column);
QN_API int GRtaWrite(GRta *area, int row, int column, int count, const char *text, int attribute);
QN_API int GRtaWrtCells(GRta *area, int row, int column, const uint8_t *cells, int count);
QN_API int GRtaGetCells(GRta *area, int row, int column, uint8_t *cells, int count);
QN_API int GRtaCharFill(GRta *area, const GRtaRect *rect, int character, int attribute);
QN_API int GRtaSlide(GRta *area, const GRtaRect *rect, int direction, int amount);
QN_API int GRtaGetScreenVp(GRta *area, const GRtaRect *rect, double *out);
QN_API int GRtaGetString(GRta *area, char *buffer, int size, int row1, int column1, int row2, int column2);
QN_API int GRtaMove(GRta *area, double dx, double dy);
QN_API int GRtaRefresh(GRta *area, const GRtaRect *rect);
QN_API double **GRtaClip(GRta *area, const double *clip, double **obscured);

QN_END_DECLS

#endif
