/* Font names: plain family names and structured names in the form of the
 * X logical font description (fourteen fields, each introduced by '-').
 * Recognising, taking apart and building such names, testing them for
 * scalability, and the alias and fallback tables by which a driver finds
 * an equivalent or substitute family. */
#ifndef QN_GRFONTNAME_H
#define QN_GRFONTNAME_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* A parsed font name, in the layout of the scalable font description
 * (eight words). The parser sets the two unused words to 0. */
typedef struct GXFontSpec {
    float width;    /* pixels */
    float height;   /* pixels */
    float angle;    /* not set from a name: 0 */
    float slant;    /* degrees: 0 upright, 20 italic */
    int32_t style;  /* not set from a name: 0 */
    int32_t weight; /* 400 normal, 700 bold */
    int32_t size;   /* tenths of a point */
    char *family;   /* VIstrclone copy owned by this record, or null */
} GXFontSpec;

/* 1 when name is non-null, non-empty and begins with '-'. */
QN_API int GXFontIsXLFD(const char *name);
/* Copies the family (a plain name whole, else the field between the second
 * and third '-') into buffer, at most size - 1 characters and always
 * terminated. 1, or 0 for a null or empty name, a null buffer, size 0, or a
 * structured name without a family field. */
QN_API int GXFontGetFamily(const char *name, char *buffer, size_t size);
/* Fills spec (defaults first; an earlier family is not freed). 1 for a
 * structured name with a family, 0 for a plain name (family = a copy of
 * it), -1 otherwise (family "Times New Roman"). */
QN_API int GXFontParseXLFD(const char *name, GXFontSpec *spec);
/* Writes into buffer (at most size - 1 characters and a terminator) the
 * structured name template (null: spec's family) with its size fields
 * replaced from spec. Returns the number of characters written. */
QN_API int GXFontMakeXLFD(const GXFontSpec *spec, const char *templ, char *buffer, size_t size);
/* 1 when name is a complete structured name whose pixel size, point size
 * and average width fields denote a scalable font. */
QN_API int GXis_scaleable(const char *name);
/* The first alias list holding name (compared ignoring case), or null. */
QN_API const char *const *GXFontGetAliasList(const char *name);
/* The fallback lists, a null-terminated list of null-terminated lists. */
QN_API const char *const *const *GXFontGetFallbacks(void);
/* The global font class, a null-terminated list. */
QN_API const char *const *GXFontGetGlobalClass(void);

QN_END_DECLS

#endif
