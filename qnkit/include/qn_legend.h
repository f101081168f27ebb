/* The text and colour pieces of a graph's context: labels placed at a point
 * by a justification, titles and axis labels fitted into a box (split into
 * lines, horizontal, rotated or stacked), boxes framed at a point, the
 * colour of a normalised value from a variable's colour thresholds, and the
 * box and line legends. The context layout places these pieces; display
 * formatters call the label, title and colour routines directly. */
#ifndef QN_LEGEND_H
#define QN_LEGEND_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

typedef struct VXld VXld;

/* Failure codes of VXfmttitle. */
enum {
    VX_TITLE_TOO_TALL = 8,
    VX_TITLE_TOO_WIDE = 9,
    VX_TITLE_NO_SPLIT = 10
};

/* Orientations of a title or label: horizontal lines, each line rotated
 * by 90 degrees (only with a scalable font; otherwise stacked), each line
 * a column of characters. */
enum {
    VX_ORIENT_H = 'h',
    VX_ORIENT_R = 'r',
    VX_ORIENT_V = 'v'
};

/* The display attributes of a variable as a variable descriptor (VDP) and
 * a formatter's per-variable digest (VXdvd) both hold them, from the line
 * width on: line width, line type, style byte, symbol, threshold count,
 * and the single colour (count 0) or the threshold table (count >= 1).
 * VX_DISPATTR(p) gives the run of either record. */
typedef struct VXdispattr {
    uint8_t lwidth;
    uint8_t ltype;
    uint8_t attr;
    uint8_t symbol;
    int16_t nctt;
    union {
        int32_t color;
        VIctt *ctt;
    };
} VXdispattr;
#define VX_DISPATTR(p) ((VXdispattr *)(void *)&(p)->lwidth)

/* Draws text with the corner the justification names at point (screen
 * units); through the scalable-font text operation when useSf is set. */
QN_API void VXsflabel(const double *point, const char *text, int32_t justification, int32_t useSf);
/* VXsflabel in the hardware font. */
QN_API void VXlabel(const double *point, const char *text, int32_t justification);

/* Fits text into box (x0, y0, x1, y1) at the current character size:
 * lines at newlines, split at blanks when split is set, in the orientation
 * *orientation ('h' when null; 'r' becomes 'v' without a font, and the
 * change is written back) with the font when given. outBox gets the
 * placed block (zeroed after a failure). With draw the lines are drawn
 * (without split only when nothing failed) and a failure is reported.
 * Returns 0 or the last failure code (8, 9, 10). */
QN_API int32_t VXfmttitle(const char *text, const double *box, double *outBox, int32_t justification,
                          int32_t draw, int32_t split, VItitlefont *font, int32_t *orientation);
/* VXfmttitle horizontal, without font. */
QN_API int32_t VXtitle(const char *text, const double *box, double *outBox, int32_t justification,
                       int32_t draw, int32_t split);
/* Draws a frame of size (width, height) placed at point by the
 * justification. */
QN_API void VXbox(const double *point, const double *size, int32_t justification);

/* The colour index for a normalised value (0..32767; -1 gives 0) from the
 * display attributes' thresholds or single colour. An RGB colour word is
 * turned into an index of the current device and stored back in its
 * place, so the conversion happens once. */
QN_API int32_t VXclrndx(VXdispattr *attributes, int32_t value);

/* Box legend: measures it into the descriptor (and size: width, height);
 * draws it from start (x, y: the lower-left corner; changed to where the
 * drawing ended) with names in textColor. */
QN_API void VXlegsetup(VXld *ld, double *size);
QN_API void VXlegend(VXld *ld, double *start, int32_t textColor);
/* Line legend: as the box legend, with line samples. */
QN_API void VXlegl_setup(VXld *ld, double *size);
QN_API void VXl_legend(VXld *ld, double *start, int32_t textColor);

QN_END_DECLS

#endif
