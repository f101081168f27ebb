/* Logical devices: small stable numbers 1, 2, ... for the devices that
 * screens open, mapped to and from the physical numbers of the device
 * table; opening with a colour-table file and the library's default
 * colours; colour conversion on a device named by its logical number. */
#ifndef QN_LOGDEV_H
#define QN_LOGDEV_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Outcome of the last VUopendev_set. */
enum { VU_OPEN_OK = 0, VU_OPEN_FAILED = 3, VU_OPEN_TABLE_FULL = 4 };
QN_API extern int32_t VUopen_error;

/* Opens the device called name (any name GRopen_set accepts) as a logical
 * device, selects it, loads the colour-table file (null: the device's
 * default table), sets colour indexes 15 (foreground) and 0 (background)
 * and returns the logical number (1 or more), or -1 (VUopen_error says
 * why). A device already open as a logical device gives its number again
 * and is left as it is. The attributes are either the word 1 followed by
 * a pointer to a device attribute list, or the list itself in place
 * (pointer-sized words: code, values..., 0). */
QN_API int VUopendev_set(const char *name, const char *colorTableFile, ...);
QN_API int VUopendev_clut(const char *name, const char *colorTableFile);
QN_API int VUopendevice(const char *name);
/* Closes the device and frees its logical number; nothing for a number
 * that is not open. */
QN_API void VUclosedevice(int logical);
/* The physical number of a logical one, or -1 (reported). */
QN_API int VUgetdevnum(int logical);
/* The logical number of a physical device, or -1 (reported). */
QN_API int VUgetdevindex(int physical);
/* Colour conversion on the device of a logical number, selected for the
 * call; the previously current device is selected again afterwards.
 * VUrgbtoindex returns the colour index, 0 when the conversion fails.
 * VUindextorgb returns 1 when converted; it writes 255, 255, 255 when the
 * conversion fails, and leaves its outputs untouched (returning 0) for a
 * logical number that names no open device. */
QN_API int VUrgbtoindex(int logical, int red, int green, int blue);
QN_API int VUindextorgb(int logical, int index, int *red, int *green, int *blue);
/* Loads a colour-table file (found along the search path) into the current
 * device: line i gives colour i as "red green blue", each 0..255; at most
 * 256 lines count. Null restores the device's default table. The result
 * is that of GRs_color_table, or 0 when the file cannot be opened or holds
 * no line (reported; the device's table is then unchanged). */
QN_API int VUloadclut(const char *colorTableFile);
/* Installs caller-owned tables (physicalToLogical of count entries,
 * logicalToPhysical of count + 1) in place of the current ones, which are
 * not freed; the tables are then only read and written, never freed (a
 * growth copies them into tables of the library's own). Returns
 * physicalToLogical, or null (nothing changed) for a negative count or a
 * null table with a count above 0. */
QN_API uint16_t *VUsetdevtbls(uint16_t *physicalToLogical, uint16_t *logicalToPhysical, int count);
/* Frees the tables; the next open makes new ones for 3 devices. */
QN_API void VUdevcleanup(void);

QN_END_DECLS

#endif
