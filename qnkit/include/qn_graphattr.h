/* Attribute access of data groups: axis labels, fonts, tick labels and
 * grids, the colours (each as an index, as components, or from a colour
 * spec), viewports in three coordinate systems, frames, the keyword-list
 * interfaces of groups and variable descriptors, and the data-group
 * utilities. Axis selectors are '1', '2' and 't' ('T' too); variable n
 * counts from 1. Colour outputs are 32-bit colour specs. */
#ifndef QN_GRAPHATTR_H
#define QN_GRAPHATTR_H

#include <stdarg.h>

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* The axis descriptor of a selector (axis record and descriptor made when
 * missing); a bad selector warns under routine and gives null. */
QN_API VIad *VGdgaxisof(QN_DATAGROUP *dg, int32_t axis, const char *routine);
/* Variable n; out of range warns "Invalid index" under routine, null. */
QN_API VDP *VGdgvdpof(QN_DATAGROUP *dg, int32_t n, const char *routine);

/* ---- Data-group getters ---- */
QN_API char *VGdgaxlabel(QN_DATAGROUP *dg, int32_t axis);
QN_API void VGdgaxlabelcolor(QN_DATAGROUP *dg, int32_t axis, int32_t *c);
QN_API VItitlefont *VGdgaxlabelfont(QN_DATAGROUP *dg, int32_t axis);
QN_API ticlabfcn VGdgticlabfcn(QN_DATAGROUP *dg, int32_t axis);
QN_API VItitlefont *VGdgticlfont(QN_DATAGROUP *dg, int32_t axis);
QN_API void VGdgticlcolor(QN_DATAGROUP *dg, int32_t axis, int32_t *c);
QN_API void VGdgvdvallabelcolor(QN_DATAGROUP *dg, int32_t n, int32_t *c);
QN_API VItitlefont *VGdgvdvallabelfont(QN_DATAGROUP *dg, int32_t n);
QN_API void VGdgvdvalticlcolor(QN_DATAGROUP *dg, int32_t n, int32_t *c);
QN_API VItitlefont *VGdgvdvalticlfont(QN_DATAGROUP *dg, int32_t n);
QN_API void VGdgbkcolor(QN_DATAGROUP *dg, int32_t *c);
QN_API void VGdgfrcolor(QN_DATAGROUP *dg, int32_t *c);
QN_API void VGdgtitlecolor(QN_DATAGROUP *dg, int32_t *c);
QN_API void VGdgdatabkcolor(QN_DATAGROUP *dg, int32_t *c);
QN_API int32_t VGdglegend_orientation(QN_DATAGROUP *dg);
QN_API int32_t VGdgYaxislabel_direction(QN_DATAGROUP *dg);
QN_API void VGdgframe(QN_DATAGROUP *dg, VIframe *out);
QN_API void VGdgdataframe(QN_DATAGROUP *dg, VIframe *out);
QN_API int32_t VGdgframetype(QN_DATAGROUP *dg);
QN_API int32_t VGdgdataframetype(QN_DATAGROUP *dg);
QN_API int32_t VGdgbevelbar(QN_DATAGROUP *dg);
QN_API int32_t VGdgdevice(QN_DATAGROUP *dg);
QN_API uint32_t VGdgdfstatus(QN_DATAGROUP *dg, uint32_t mask);
QN_API int32_t VGdgdfbuffernum(QN_DATAGROUP *dg);
QN_API void VGdggrid_attr(QN_DATAGROUP *dg, int32_t *colour, int32_t *type, int32_t *width);
QN_API void VGdgNDCvp(QN_DATAGROUP *dg, float *p1, float *p2);
QN_API void VGdgvp(QN_DATAGROUP *dg, double *box);
QN_API void VGdgscreenvp(QN_DATAGROUP *dg, double *box);
QN_API int32_t VGdgscroll_amount(QN_DATAGROUP *dg);
QN_API int32_t VGdgslots(QN_DATAGROUP *dg);
QN_API char *VGdgtitle(QN_DATAGROUP *dg);
QN_API VItitlefont *VGdgtitlefont(QN_DATAGROUP *dg);
QN_API void VGdgtime_start_incr(QN_DATAGROUP *dg, float *start, float *incr);

/* ---- Data-group setters ---- */
QN_API void VPdgaxlabel(QN_DATAGROUP *dg, int32_t axis, const char *text);
QN_API void VPdgaxlabelclrndx(QN_DATAGROUP *dg, int32_t axis, int32_t index);
QN_API void VPdgaxlabelrgb(QN_DATAGROUP *dg, int32_t axis, int32_t r, int32_t g, int32_t b);
QN_API void VPdgaxlabelcolor(QN_DATAGROUP *dg, int32_t axis, const int32_t *spec);
QN_API void VPdgaxlabelfont(QN_DATAGROUP *dg, int32_t axis, const VItitlefont *font);
QN_API void *VPdgticlabfcn(QN_DATAGROUP *dg, int32_t axis, ticlabfcn fn, const void *args, int32_t size);
QN_API void VPdgticlfont(QN_DATAGROUP *dg, int32_t axis, const VItitlefont *font);
QN_API void VPdgticlclrndx(QN_DATAGROUP *dg, int32_t axis, int32_t index);
QN_API void VPdgticlrgb(QN_DATAGROUP *dg, int32_t axis, int32_t r, int32_t g, int32_t b);
QN_API void VPdgticlcolor(QN_DATAGROUP *dg, int32_t axis, const int32_t *spec);
QN_API void VPdgvdvallabelclrndx(QN_DATAGROUP *dg, int32_t n, int32_t index);
QN_API void VPdgvdvallabelrgb(QN_DATAGROUP *dg, int32_t n, int32_t r, int32_t g, int32_t b);
QN_API void VPdgvdvallabelcolor(QN_DATAGROUP *dg, int32_t n, const int32_t *spec);
QN_API void VPdgvdvallabelfont(QN_DATAGROUP *dg, int32_t n, const VItitlefont *font);
QN_API void VPdgvdvalticlclrndx(QN_DATAGROUP *dg, int32_t n, int32_t index);
QN_API void VPdgvdvalticlrgb(QN_DATAGROUP *dg, int32_t n, int32_t r, int32_t g, int32_t b);
QN_API void VPdgvdvalticlcolor(QN_DATAGROUP *dg, int32_t n, const int32_t *spec);
QN_API void VPdgvdvalticlfont(QN_DATAGROUP *dg, int32_t n, const VItitlefont *font);
QN_API void VPdgbkclrndx(QN_DATAGROUP *dg, int32_t index);
QN_API void VPdgbkrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b);
QN_API void VPdgbkcolor(QN_DATAGROUP *dg, const int32_t *spec);
QN_API void VPdgfrclrndx(QN_DATAGROUP *dg, int32_t index);
QN_API void VPdgfrrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b);
QN_API void VPdgfrcolor(QN_DATAGROUP *dg, const int32_t *spec);
QN_API void VPdgtitleclrndx(QN_DATAGROUP *dg, int32_t index);
QN_API void VPdgtitlergb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b);
QN_API void VPdgtitlecolor(QN_DATAGROUP *dg, const int32_t *spec);
QN_API void VPdgdatabkclrndx(QN_DATAGROUP *dg, int32_t index);
QN_API void VPdgdatabkrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b);
QN_API void VPdgdatabkcolor(QN_DATAGROUP *dg, const int32_t *spec);
QN_API void VPdgtitle(QN_DATAGROUP *dg, const char *text);
QN_API void VPdgtitlefont(QN_DATAGROUP *dg, const VItitlefont *font);
QN_API void VPdglegend_orientation(QN_DATAGROUP *dg, int32_t b);
QN_API void VPdgbevelbar(QN_DATAGROUP *dg, int32_t b);
QN_API void VPdgdevice(QN_DATAGROUP *dg, int32_t d);
QN_API void VPdgscroll_amount(QN_DATAGROUP *dg, int32_t n);
QN_API void VPdgYaxislabel_direction(QN_DATAGROUP *dg, int32_t d);
QN_API void VPdgframe(QN_DATAGROUP *dg, const VIframe *rec);
QN_API void VPdgdataframe(QN_DATAGROUP *dg, const VIframe *rec);
QN_API void VPdgframetype(QN_DATAGROUP *dg, int32_t t);
QN_API void VPdgdataframetype(QN_DATAGROUP *dg, int32_t t);
QN_API void VPdggrid_attr(QN_DATAGROUP *dg, const int32_t *colour, const int32_t *type, const int32_t *width);
QN_API void VPdgtime_start_incr(QN_DATAGROUP *dg, const float *start, const float *incr);
QN_API void VPdgvp(QN_DATAGROUP *dg, double *box);
QN_API void VPdgNDCvp(QN_DATAGROUP *dg, float *p1, float *p2);
QN_API void VPdgscreenvp(QN_DATAGROUP *dg, const double *box);

/* ---- Keyword lists: (code, arguments)... 0; 1 at the end, 0 at a code
 * the direction does not know (the codes before it have taken effect).
 * Integers are passed as int, doubles as double, outputs as pointers to
 * int32_t, double, float or pointer words. ---- */
QN_API int32_t VPdginfo(QN_DATAGROUP *dg, ...);
QN_API int32_t VGdginfo(QN_DATAGROUP *dg, ...);
QN_API int32_t VPdgvainfo(QN_DATAGROUP *dg, va_list list);
QN_API int32_t VGdgvainfo(QN_DATAGROUP *dg, va_list list);
QN_API int32_t VPvdinfo(VDP *vd, ...);
QN_API int32_t VGvdinfo(VDP *vd, ...);
QN_API int32_t VPvdvainfo(VDP *vd, va_list list);
QN_API int32_t VGvdvainfo(VDP *vd, va_list list);

/* ---- Data-group utilities ---- */
QN_API void VUdgtraverse(void *first, void (*fn)(void *element));
QN_API int32_t VUdgvdSameRange(QN_DATAGROUP *dg);
QN_API int32_t VUdgvdSameLogStatus(QN_DATAGROUP *dg);
QN_API void VUdgvdlist(void);

QN_END_DECLS

#endif
