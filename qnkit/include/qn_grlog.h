/* The graphics text log (one line record per GR call, coordinates in
 * virtual units 0..32767), its compact binary form, the converters between
 * the two and the playback of either onto the open devices. */
#ifndef QN_GRLOG_H
#define QN_GRLOG_H

#include <stdio.h>
#include "qn_graphics.h"

QN_BEGIN_DECLS

/* The text log, null when not logging. */
QN_API extern FILE *GRlogfile;

/* Sets the log (null stops logging); the caller opens and closes the file.
 * Returns 1. */
QN_API int GRsetlogfio(FILE *file);
QN_API int GRgetlogfio(FILE **file);

/* Plays a text or binary log onto the devices. The map, when not null,
 * sends every logged device number n to device map[n]; it holds one entry
 * for every entry of the device table (GRnumdevices). A device name that a
 * log opens keeps no output-file option: such a log cannot choose where a
 * device writes (with a map, the name is the caller's table entry).
 * Returns 1 at the end of the log; 0 for a null file, a raster of another
 * device, or a damaged record (reported through VEerrsignal). */
QN_API int GRlogplayback(FILE *log, const int *map);
QN_API int GRblogplayback(FILE *log, const int *map);

/* Converts a text log into a binary log, and back. Returns 1 at the end of
 * the input, 0 for a null file or a damaged record (reported). */
QN_API int GRcompact(FILE *text, FILE *binary);
QN_API int GRexpand(FILE *binary, FILE *text);

QN_END_DECLS

#endif
