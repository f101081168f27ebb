/* View files: one model record (a view with its drawing and data side, or
 * a data source list, data source, variable or back reference) written to
 * and read from an object stream, with the release string that names the
 * format's release, the flavour string and the records field by field,
 * gated by the internal version. Files of the older releases are read, and
 * a view can be written back in four of them. */
#ifndef QN_VIEWFILE_H
#define QN_VIEWFILE_H

#include "qn_datarec.h"
#include "qn_tables.h"

QN_BEGIN_DECLS

/* The flavour string written after the release string ("Classic 11.0"). */
QN_API extern const char *QN_release;
/* During one restore: the map from saved pointer ids to the records made
 * for them (key: the id, value: the record); 0 outside a restore. A
 * nested restore keeps the outer table and puts it back when it ends. */
QN_API extern VTht V_read_symbol_table;

/* The internal version of a release string, 0 for an unknown or null one. */
QN_API int32_t MAgetversion(const char *release);

/* The top record of a view file (found along the search path), or 0. */
QN_API void *MArestore(const char *file);
/* The top record read from a reading stream, or 0. Everything made for a
 * restore that fails is released again. */
QN_API void *MArestore_anytype(VOhandle sm);

/* Writes the record to the file in the form the write flag selects; 1 when
 * the record kind is known and nothing failed, else 0. The file is written
 * under a temporary name in its folder and put in place only once the
 * whole write succeeded, so a failed save leaves the previous file. */
QN_API int32_t MAsave(void *record, const char *file);
/* The header and the record on a writing stream, in the current release;
 * 1 when the record kind is known and written, else 0. */
QN_API int32_t MAsave_to_stream(void *record, VOhandle sm);
QN_API int32_t MAsave_anytype(VOhandle sm, void *record);
/* Writes a copy of the view in the text form of an older release: 25
 * ("9.7"), 28 ("9.7mv"), 29 ("9.8") or 130 ("12.0"); 0 for another. */
QN_API int32_t MAsaveback(VIEW *view, const char *file, int32_t version);

/* The write form flag: 0 binary, 1 text. The setter stores 1 for any
 * non-zero flag and returns the flag stored. */
QN_API int32_t MAwrite_flag_get(void);
QN_API int32_t MAwrite_flag_set(int32_t flag);

/* VOsmFOpen and VOsmClose. */
QN_API VOhandle MAOpenStream(const char *file, int32_t access);
QN_API int32_t MACloseStream(VOhandle sm);

/* During a restore, the record of a saved pointer id, made zero-filled on
 * first sight. size names the kind by its record size (sizeof(DSVAR),
 * sizeof(ARG) ...); a size two kinds share names the one that records link
 * to by id (a variable, not a data source; a back reference, not a list).
 * 0 for id 0, outside a restore, for a size of no record kind, and for an
 * id already seen as a record of another kind. */
QN_API void *MAfind_entry(uint32_t id, int32_t size);

/* Readers of one record after its tag; each needs a reading stream whose
 * version is set (a restore sets it). The record, or 0. */
QN_API VIEW *MAviewrst(VOhandle sm);
QN_API DATASOURCELIST *MAdslrst(VOhandle sm);
QN_API DATASOURCE *MAdsrcrst(VOhandle sm);
QN_API DSVAR *MAvdsrst(VOhandle sm);
QN_API GVC *MAgvcrst(VOhandle sm);
QN_API LOCDAT *MAlocdatrst(VOhandle sm);
QN_API FCN *MAfcnrst(VOhandle sm);
QN_API ARG *MAargrst(VOhandle sm);

/* Writers of one record with its tag and what hangs from it (a list
 * writer also writes the record's successors); 1 when written, else 0. */
QN_API int32_t MAviewsav(VIEW *view, VOhandle sm);
QN_API int32_t MAdslsav(DATASOURCELIST *list, VOhandle sm);
QN_API int32_t MAdsrcsav(DATASOURCE *source, intptr_t unused, VOhandle sm);
QN_API int32_t MAvdssav(DSVAR *var, intptr_t unused, VOhandle sm);
QN_API int32_t MAgvcsav(GVC *gvc, intptr_t unused, VOhandle sm);
QN_API int32_t MAlocdatsav(LOCDAT *loc, intptr_t unused, VOhandle sm);
QN_API int32_t MAargsav(ARG *arg, intptr_t unused, VOhandle sm);
QN_API int32_t MAfcnsav(VOhandle sm, FCN *fcn);

QN_END_DECLS

#endif
