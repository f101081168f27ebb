/* Variable descriptors: one plotted or animated variable, its data (raw,
 * through a pointer, or a data source variable), element type and
 * dimensions, the data range that maps values onto 0..32767 (linear or
 * log10), its colours and thresholds, line and marker attributes, name and
 * value label. Values are read through the descriptor's value-access
 * function; a default accessor for the type is installed on first use. */
#ifndef QN_VARDESC_H
#define QN_VARDESC_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* ---- Creation, release, copies ---- */
QN_API VDP *VPvdcreate(void *base, int32_t type);
QN_API void VPvddelete(VDP *vd);
QN_API VDP *VPvdreference(VDP *vd);
QN_API void VPvddereference(VDP *vd);
QN_API int32_t VGvdrefcount(VDP *vd);
QN_API VDP *VPvdclone(VDP *vd);
QN_API int32_t VIvdvalid(VDP *vd, const char *routine);

/* ---- Data and access ---- */
QN_API void VPvdbase(VDP *vd, void *base);
QN_API void VPvdtype(VDP *vd, int32_t type);
QN_API void VPvddim(VDP *vd, int32_t samples, int32_t d2, int32_t d1);
QN_API void VPvd_accmode(VDP *vd, int32_t mode);
QN_API void VPvdlog(VDP *vd, int32_t on);
QN_API void VPvd_irange(VDP *vd, int32_t low, int32_t high);
QN_API void VPvd_drange(VDP *vd, double low, double high);
QN_API void VPvdaccess(VDP *vd, VIaccessFunction fn, const void *data, int32_t size);
QN_API void VGvdaccess(VDP *vd, VIaccessFunction *fn, void **block);
QN_API void VIvddefaccess(VDP *vd);
QN_API void VIvderraccess(VDP *vd);
QN_API int32_t VIvdhasdefaccess(VDP *vd);
QN_API int32_t VIvdcleardefaccess(VDP *vd);
QN_API intptr_t VGvdValue(VDP *vd, int32_t i, int32_t j, int32_t k);
QN_API intptr_t VGvdNextValue(VDP *vd);
QN_API double VGvdLastValue(VDP *vd);
QN_API double VGvdDValue(VDP *vd, int32_t i, int32_t j, int32_t k);
QN_API intptr_t VGvarValue(VIaccessFunction fn, void *block, int32_t i, int32_t j, int32_t k);
QN_API intptr_t VGvarNextValue(VIaccessFunction fn, void *block);
QN_API double VGvarLastValue(VIaccessFunction fn, void *block);
QN_API int32_t VIvarsize(int32_t type);

/* ---- Writing element 0 ---- */
QN_API void VPvdValue(VDP *vd, const void *value);
QN_API void VPvdIValue(VDP *vd, int32_t v);
QN_API void VPvdDValue(VDP *vd, double v);
QN_API void VPvdSValue(VDP *vd, const char *text);

/* ---- Colours and thresholds ---- */
QN_API void VPvdclrndx(VDP *vd, int32_t index);
QN_API void VPvdrgb(VDP *vd, int32_t r, int32_t g, int32_t b);
QN_API void VPvdctt(VDP *vd, int32_t n, const VIctt *entries);
QN_API void VGvdctt(VDP *vd, int32_t *n, VIctt **table);
QN_API void VPvdcttscale(VDP *vd, int32_t log);
QN_API void VPvdrawthresholds(VDP *vd, const double *values);
QN_API double *VGvdrawthresholds(VDP *vd);
QN_API void VPvdrenormalize(VDP *vd);
QN_API void VIvdndxclrs(VDP *vd);
QN_API void VIvdrgbclrs(VDP *vd);

/* ---- Other attributes ---- */
QN_API void VPvdlwidth(VDP *vd, int32_t w);
QN_API void VPvdltype(VDP *vd, int32_t t);
QN_API void VPvdsymbol(VDP *vd, int32_t c);
QN_API void VPvdvarname(VDP *vd, const char *name);
QN_API void VPvdvallabel(VDP *vd, const char *text);
QN_API void *VPvdticlabfcn(VDP *vd, ticlabfcn fn, const void *args, int32_t size);
QN_API void VPvdparent(VDP *vd, void *parent);

/* ---- Getters ---- */
QN_API int32_t VGvd_accmode(VDP *vd);
QN_API int32_t VGvddirect_access(VDP *vd);
QN_API void *VGvdbase(VDP *vd);
QN_API void VGvddim(VDP *vd, int32_t *samples, int32_t *d2, int32_t *d1);
QN_API void VGvdlwidth(VDP *vd, int32_t *w);
QN_API void VGvdltype(VDP *vd, int32_t *t);
QN_API int32_t VGvdlog(VDP *vd);
QN_API void VGvd_irange(VDP *vd, int32_t *low, int32_t *high);
QN_API void VGvd_drange(VDP *vd, double *low, double *high);
QN_API int32_t VGvdsymbol(VDP *vd);
QN_API int32_t VGvdtype(VDP *vd);
QN_API char *VGvdvarname(VDP *vd);
/* The parent; for a descriptor in a group whose own parent (a graph
 * object) is set, that object's handle. */
QN_API void *VGvdparent(VDP *vd);
/* 1 with the value-axis tick-label function and block; 0 (both null)
 * when there is none. */
QN_API int32_t VGvdticlabfcn(VDP *vd, ticlabfcn *fn, void **args);
QN_API char *VGvdvallabel(VDP *vd);

QN_END_DECLS

#endif
