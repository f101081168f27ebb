/* The window display driver (DDw family): the operation-table maker behind
 * device types "X" and "W", which the graphics layer calls when it makes
 * the table of such a device, and a picture dump of a device's window. */
#ifndef QN_DDW_H
#define QN_DDW_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

/* A new operation table of GR_NUM_OPERATIONS slots filled with the
 * driver's operations (allocated with VUmalloc; the graphics layer keeps
 * it for as long as its devices use it). */
QN_API GRoperation *DDw_make_table(void);

/* Writes what the window of open device n shows (after a flush of its
 * backing store) to a PNG file; 1 when written, 0 when the device is not
 * open or the file cannot be written. */
QN_API int DDwWriteImage(int n, const char *path);

QN_END_DECLS

#endif
