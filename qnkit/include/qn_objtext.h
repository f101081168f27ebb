/* Text drawing of the object layer (VOg text family): multi-line text laid
 * out at an anchor point in screen coordinates, in the device's own font
 * (VOgText), the current stroke font (VOgvText) or the device's current
 * scalable font (VOgsText, VOgsText2), with the size functions the text
 * object types use for their bounds. Every line reaches the device through
 * VOgGenericDraw, limited to a clip box and kept off an obscuring list.
 *
 * An anchor is two doubles (x, y); a box four doubles xmin, ymin, xmax,
 * ymax. Direction 'h' (104) lays out horizontal lines, any other value
 * vertical columns (characters stacked top to bottom, columns left to
 * right). Position bits: 1 anchor at the top, 2 at the bottom (neither:
 * centred vertically), 4 at the left, 8 at the right (neither: centred
 * horizontally). */
#ifndef QN_OBJTEXT_H
#define QN_OBJTEXT_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Texts up to this many bytes (terminator included) are copied on the
 * stack while they are laid out; longer ones are copied to the heap. */
enum { VO_TEXT_STACK_COPY = 256 };

/* Returns the character size index of device text (2 at start) and, when
 * n is not 0, makes n the index. */
QN_API int32_t VOgChSize(int32_t n);
/* The device size of multi-line text at the current character size index
 * (the device character size is set from it first); (0, 0) for a null or
 * empty text. */
QN_API void VOgTextsize(const char *text, int32_t direction, int32_t *w, int32_t *h);
/* As VOgTextsize in the device's current font, without setting the
 * character size. */
QN_API void VOgpureTextsize(const char *text, int32_t direction, int32_t *w, int32_t *h);
/* Draws device text at the anchor; clip may be null, obscured is an
 * obscuring list or null. */
QN_API void VOgText(const char *text, const double *anchor, int32_t direction, int32_t position,
                    const double *clip, double **obscured);

/* The box of vector text drawn at the anchor, as offsets from the anchor;
 * a zero box for a null or empty text. Uses the current stroke font,
 * transform and spacing. */
QN_API void VOgvTextsize(const char *text, const double *anchor, int32_t direction,
                         int32_t position, double *box);
/* Draws vector text in the current stroke font. */
QN_API void VOgvText(const char *text, const double *anchor, int32_t direction, int32_t position,
                     const double *clip, double **obscured);

/* The box of scalable-font text at the anchor, turned by the current
 * scalable font's angle; a null or empty text leaves box as it is. */
QN_API void VOgsTextsize(const char *text, int32_t direction, const double *anchor, double *box);
/* Draws scalable-font text whose rotation is the font's own. */
QN_API void VOgsText(const char *text, const double *anchor, int32_t direction,
                     const double *clip, double **obscured);
/* Draws scalable-font text whose line positions are turned about the
 * anchor by angle degrees. justification: 8 right, else 16 centred, else
 * left; textbox is the unturned box of the whole text; charwidth and
 * charheight the size of one reference character. */
QN_API void VOgsText2(const char *text, const double *anchor, int32_t direction, double angle,
                      int32_t justification, const double *textbox, double charwidth,
                      double charheight, const double *clip, double **obscured);

QN_END_DECLS

#endif
