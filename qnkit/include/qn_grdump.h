/* Screen dumps (GR family): a rectangle of the current device saved with
 * the name of the device it came from, and the byte stream of a dot-matrix
 * printer that prints seven pixel rows per pass, made from such a dump by
 * reopening its device and restoring the raster through that device's
 * driver.
 *
 * Dump file: the name length L (unsigned 32-bit, little-endian), the L
 * bytes of the device name (no terminator), then the raster in the form of
 * the driver that wrote it (rassave). */
#ifndef QN_GRDUMP_H
#define QN_GRDUMP_H

#include <stdio.h>
#include "qn_graphics.h"

QN_BEGIN_DECLS

/* Dumps the screen rectangle from corner 1 to corner 2 of the current
 * device into file. Returns 1, or 0 when no device is current, the device
 * cannot read its screen into a raster (raster capability 13), the raster
 * could not be taken or the header could not be written. */
QN_API int GRdumprect(const GRpoint *corner1, const GRpoint *corner2, FILE *file);
/* Dumps the whole current device into the file of that name. Returns 1,
 * or 0 when the file cannot be opened ("Couldn't open <path>" on the error
 * output) or nothing could be dumped (the file is still made). */
QN_API int GRdumpscreen(const char *path);
/* Writes the printer byte stream of a dump to out. The dump's device is
 * opened (or looked up) and stays current afterwards. Returns 1, or 0 when
 * the header is short or names more bytes than the file holds, the device
 * cannot be opened, its raster cannot be restored or out cannot be
 * written; nothing is written to out on the first three. */
QN_API int GRIDSformat(FILE *dump, FILE *out);

QN_END_DECLS

#endif
