/* Image files of the pixmaps (VOpm family, file side): the table of the six
 * graphics formats, the recognition of a format from its first bytes, the
 * readers for GIF, PNM and BMP that turn a file into an indexed pixel array
 * of 8 bits per pixel, and the writers for PNM (P6) and 8-bit BMP. */
#ifndef QN_IMAGEFILE_H
#define QN_IMAGEFILE_H

#include "qn_pixarray.h"

QN_BEGIN_DECLS

/* Format ids. */
enum {
    VOPM_FORMAT_UNKNOWN = -1,
    VOPM_FORMAT_GIF = 0,
    VOPM_FORMAT_PNM = 1,
    VOPM_FORMAT_RASTER = 2,
    VOPM_FORMAT_TIFF = 3,
    VOPM_FORMAT_BMP = 4,
    VOPM_FORMAT_PIXARRAY = 5
};

/* Graphics data handed over in memory: the bytes of a file and their
 * count, so that every read is bounded by what is there. Pass a pointer to
 * this record wherever "graphics data in memory" is taken (VOpmCreate,
 * VOpmSet key 7, VOpmPixrepFromFormat with a length of 0). */
#define VOPM_DATA_SIGNATURE "QNGDATA"
typedef struct VOpmGraphicsData {
    char signature[8];   /* VOPM_DATA_SIGNATURE, 0-terminated */
    const void *bytes;
    uint32_t length;
} VOpmGraphicsData;

/* Fills the record for bytes of length n. */
QN_API void VOpmDataInit(VOpmGraphicsData *record, const void *bytes, uint32_t n);

/* Reader and writer of a row of the format table. */
typedef int (*VOpmReaderFn)(VUpixarray *array, const void *data, int32_t length);
typedef int (*VOpmWriterFn)(VUpixarray *array);

/* Makes the pixel array from data of length bytes in the format the data
 * shows; bytes given with a length are file bytes, never a record. A
 * length of 0 takes data as the raw bytes of a GIF or PNM file (read only
 * as far as their own header and blocks say), a VOpmGraphicsData record, a
 * device raster or a pixel array. Answers 1 or 0 (errors reported with
 * routine). */
QN_API int VOpmPixrepFromFormat(VUpixarray *array, const void *data, int32_t length, const char *routine);
/* Writes the pixel array to path in the format of the id. 1 or 0. */
QN_API int VOpmWriteInFormat(VUpixarray *array, const char *path, int32_t format, const char *routine);
/* The format id of the first 18 bytes of a file, or of a device raster.
 * The bytes are never taken for a record, a pixel array or a pointer. */
QN_API int VOpmGraphicsFormat(const void *data);
/* Empties the named pixmap cache and frees the format table. */
QN_API void VOpmCleanup(void);

/* The readers (length: bytes of data) and writers of the table. */
QN_API int VOpmReadGIF(VUpixarray *array, const void *data, int32_t length);
QN_API int VOpmReadPNM(VUpixarray *array, const void *data, int32_t length);
QN_API int VOpmReadBMP(VUpixarray *array, const void *data, int32_t length);
QN_API int VOpmReadRaster(VUpixarray *array, const void *data, int32_t length);
QN_API int VOpmCopyPixrep(VUpixarray *array, const void *data, int32_t length);
QN_API int VOpmWriteGIF(VUpixarray *array);
QN_API int VOpmWritePNM(VUpixarray *array);
QN_API int VOpmWriteBMP(VUpixarray *array);

QN_END_DECLS

#endif
