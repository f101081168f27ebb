/* Colour models and device-type names (GX family): nearest-colour and
 * reverse lookups in a colour table, RGB <-> HLS, and the comparison of
 * device names with device-type words ("X", "W", "METAFILE", X2 ...). */
#ifndef QN_GRMODEL_H
#define QN_GRMODEL_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

QN_API int GXrgbtoindexct(const GRcolor_table *table, int r, int g, int b, int *index);
QN_API int GXrgbtoindex(int r, int g, int b, int *index);
QN_API int GXindextorgbct(const GRcolor_table *table, int index, int *r, int *g, int *b);
QN_API int GXindextorgb(int index, int *r, int *g, int *b);
QN_API int GXrgb_to_hls(int r, int g, int b, int16_t *hue, uint8_t *lightness, uint8_t *saturation);
QN_API int GXhls_to_rgb(int hue, int lightness, int saturation, uint8_t *r, uint8_t *g, uint8_t *b);
QN_API int GXdevcomp(const char *name, const char *word);
QN_API int GXmultidevcomp(const char *a, const char *b);
QN_API int GXstrip_devtype(const char *name, const char *word, int *number);

QN_END_DECLS

#endif
