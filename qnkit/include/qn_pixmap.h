/* Pixmap objects (type 2, VOpm family): an image held in memory as a pixel
 * array, loaded from a graphics file or from data in memory, kept in a
 * reference-counted pool record and in a cache of pixmaps by file name,
 * with image operations, pixel access and the device rasters through
 * which icons and images show it. */
#ifndef QN_PIXMAP_H
#define QN_PIXMAP_H

#include "qn_imagefile.h"
#include "qn_objects.h"

QN_BEGIN_DECLS

/* Keys of VOpmGet and VOpmSet. */
enum {
    VOPM_HEIGHT = 1,
    VOPM_WIDTH = 2,
    VOPM_DEPTH = 3,
    VOPM_COLOR_TABLE = 4,
    VOPM_DETACHED = 5,
    VOPM_FILE_NAME = 6,
    VOPM_DATA = 7,
    VOPM_CHANGES = 10,
    VOPM_PIXARRAY = 11
};

/* ---- Object operations ---- */
QN_API VOhandle VOpmCreate(const char *fileName, const void *data);
QN_API VOhandle VOpmClone(VOhandle pm);
QN_API VOhandle VOpmReference(VOhandle pm);
QN_API void VOpmDereference(VOhandle pm);
QN_API int32_t VOpmRefCount(VOhandle pm);
QN_API int32_t VOpmValid(VOhandle h);
QN_API int32_t VOpmStatistic(int32_t which);
QN_API VOhandle VOpmGetSlotTable(VOhandle pm);
QN_API int32_t VOpmSetSlotTable(VOhandle pm, VOhandle st);
QN_API int32_t VOpmSave(VOhandle pm, VOhandle stream);
QN_API VOhandle VOpmRetrieve(VOhandle stream);

/* 0-terminated lists of (key, value) words. */
QN_API int32_t VOpmGet(VOhandle pm, ...);
QN_API int32_t VOpmSet(VOhandle pm, ...);
QN_API int32_t VOpmWrite(VOhandle pm, int32_t format, const char *path);

/* ---- Rasters for icons and images ---- */
QN_API intptr_t VOpmToRaster(VOhandle pm, ...);
QN_API intptr_t VOpmSetRasterMask(VOhandle mask, intptr_t raster, ...);
QN_API int32_t VOpmUpdateRaster(intptr_t *raster, VOhandle pm, GRcolor_table *translation, VOhandle mask,
                                GRcolor_table *maskTranslation, const double *clip, const double *screenBox,
                                double *previousBox, double *sourceRect, double *destinationRect, int32_t force);
QN_API int32_t VOpmBestXform(VOhandle pm, GRcolor_table *translation);

/* ---- Image operations (each answers the pixmap, 0 when refused) ---- */
QN_API VOhandle VOpmFlip(VOhandle pm, int32_t direction);
QN_API VOhandle VOpmRotate(VOhandle pm, int32_t degrees);
QN_API VOhandle VOpmResize(VOhandle pm, int32_t height, int32_t width);
QN_API VOhandle VOpmClip(VOhandle pm, const double *rect);
QN_API VOhandle VOpmNewColorTable(VOhandle pm, const GRcolor_table *table, int32_t dither);
QN_API VOhandle VOpmMerge(VOhandle source, const double *sourcePosition, VOhandle destination,
                          const GRpoint *destinationPosition, int32_t mode, VOhandle mask, const int32_t *extra);
QN_API int32_t VOpmSetPixel(VOhandle pm, const double *point, uint32_t value);
QN_API uint32_t VOpmGetPixel(VOhandle pm, const double *point);
QN_API int32_t VOpmBestColors(const void *pixmaps, int32_t count, GRcolor_table *out);
QN_API int32_t VOpmHasDummyPixels(VOhandle pm);

/* ---- The named cache "Pixmaps" ---- */
QN_API VOhandle VOpmCacheFind(const char *fileName);
QN_API VOhandle VOpmCacheRemove(const char *fileName);
QN_API void VOpmCacheRemoveAll(void);

QN_END_DECLS

#endif
