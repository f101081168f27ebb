/* Colour objects: immediate index and RGB colours carried whole in the
 * handle, pooled colour references that cache a device index per screen,
 * the current foreground and background of the object layer, and the XOR
 * colour table used while dragging. */
#ifndef QN_COLOR_H
#define QN_COLOR_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* kind 'c' (r, g, b ints), 'i' (index int), 's' (const uint32_t *colour
 * word), 'n' (const char *name), 'r' (VOhandle colour). */
QN_API VOhandle VOcoCreate(int32_t kind, ...);
QN_API VOhandle VOcoReference(VOhandle c);
QN_API void VOcoDereference(VOhandle c);
QN_API int32_t VOcoRefCount(VOhandle c);
QN_API VOhandle VOcoClone(VOhandle c);
QN_API int32_t VOcoValid(VOhandle c);
QN_API int32_t VOcoSubtype(VOhandle c);
QN_API int32_t VOcoRefSwitch(VOhandle ref, VOhandle c);
QN_API VOhandle VOcoRgbGet(VOhandle c);
QN_API VOhandle VOcoNdxGet(VOhandle c);
QN_API void VOcoCsGet(VOhandle c, uint32_t *word);
QN_API int32_t VOcoIndex(VOhandle c);
QN_API VOhandle VOcoForeSet(VOhandle c);
QN_API VOhandle VOcoBackSet(VOhandle c);
QN_API int32_t VOcoSaveIndex(int32_t flag);
QN_API int32_t VOcoConvertOnLoad(int32_t flag);
QN_API int32_t VOcoSave(VOhandle c, VOhandle stream);
QN_API VOhandle VOcoRetrieve(VOhandle stream);

/* Addresses of the words that hold the current foreground and background
 * colour handles (0 = none); a screen points them at its own words. */
QN_API extern VOhandle *V_ScrForeColor;
QN_API extern VOhandle *V_ScrBackColor;

/* The XOR colour table. */
QN_API VOhandle MOxorGetColorOb(VOhandle ob, VOhandle back);
QN_API const char *MOxorGetCurrent(const char *prefix);
QN_API int32_t MOxorSetToNext(void);
QN_API int32_t MOxorSetTableIndex(int32_t i);
QN_API int32_t MOxorGetTableIndex(void);

QN_END_DECLS

#endif
