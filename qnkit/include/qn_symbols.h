/* Small drawing and text routines that graphs and input objects share:
 * marker symbols at data points, a justified filled rectangle, padding,
 * stripping and fitting of label text, plain and bevelled frames around a
 * viewport, the light and dark shades of a colour, and moving a viewport's
 * edges in or out. Everything draws on the current device in the current
 * colour, in screen coordinates (doubles, y growing upward). */
#ifndef QN_SYMBOLS_H
#define QN_SYMBOLS_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Frame types of a VIframe. */
enum {
    VX_FRAME_NONE = 0,
    VX_FRAME_PLAIN = 1,
    VX_FRAME_SUNKEN = 2, /* dark on the left and top */
    VX_FRAME_RAISED = 3  /* light on the left and top */
};

/* ---- Markers and rectangles ---- */

/* Draws the marker of code (a character: '*', '+', 'x', '-', '|', '.',
 * 'o', 'O', 'r', 'd', 'D', 't', 'T', 'v', 'V', '(', '<', ')', '>'; any
 * other code a filled rectangle) centred on point (x, y) within size
 * (width, height). */
QN_API void VXsymbol(int32_t code, const double *point, const double *size);
/* Fills the rectangle of size (width, height) placed against point by the
 * justification bits (bits 0-1: 2 centred, 3 right, else left; bits 2-3:
 * 8 centred, 4 top, else bottom). */
QN_API void VXrect(const double *point, const double *size, int32_t bits);

/* ---- Label text; every text has room for width + 1 bytes ---- */

/* Pads text with blanks on the right to exactly width characters (a longer
 * text is cut to width). */
QN_API void VXstrLpad(char *text, int32_t width);
/* Right-justifies text in width characters (a longer text keeps its last
 * width characters). */
QN_API void VXstrRpad(char *text, int32_t width);
/* Centres text in width characters (a longer text keeps its middle
 * width characters). */
QN_API void VXstrCpad(char *text, int32_t width);
/* Places the length characters of text at positions first..last of a text
 * of width characters, blanks elsewhere; when width is not more than
 * length, keeps the width characters from position -first. */
QN_API void VXstrjustify(char *text, int32_t length, int32_t width, int32_t first, int32_t last);
/* Removes leading and trailing blanks in place. */
QN_API void VXstrstrip(char *text);
/* Returns the largest character size from start down to 1 at which n
 * blanks fit width and lines lines fit height (start itself when n < 1;
 * 0 when none fits). Leaves the hardware character size at the last size
 * tried. */
QN_API int32_t VXstrscale(int32_t n, int32_t lines, int32_t start, int32_t width, int32_t height);

/* ---- Frames ---- */

/* Draws the outline 1 unit outside the viewport (x1, y1, x2, y2; a frame
 * record may be passed, its box comes first). */
QN_API void VXvpframe(const double *viewport);
/* Draws a plain, sunken or raised frame around the frame's box; leaves the
 * frame's base colour current. */
QN_API void VXvpbevelframe(const VIframe *frame);

/* ---- Shades ---- */

/* A lighter colour index than index on the current device (index itself
 * when nothing lighter exists). */
QN_API int32_t VXLighten(int32_t index);
/* A darker colour index than index on the current device. */
QN_API int32_t VXDarken(int32_t index);

/* ---- Moving a viewport's edges ---- */

/* Moves every edge of vp inward by n (outward for negative n); returns 1
 * when x2 >= x1 and y2 >= y1 afterwards, else 0. */
QN_API int32_t VXvpshrink(double *vp, int32_t n);
/* Moves every edge of vp outward by n; returns 1 when vp is then at least
 * 2 units wide and high, else 0. */
QN_API int32_t VXvpexpand(double *vp, int32_t n);

QN_END_DECLS

#endif
