/* The stream form of the graph records: a data group with its variable
 * descriptors, a single descriptor, and the small records inside them;
 * object bodies call these inside their own Save and Retrieve. */
#ifndef QN_GRAPHBODY_H
#define QN_GRAPHBODY_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Writers return 1 when everything was written as it stands, 0 when the
 * stream is not a writing one or something was refused (a string too
 * long for the stream is written as a null string and reported). Readers
 * return what they read, or 0/null: for a stored "none", and for a body
 * that is malformed or cut short (reported; the stream then refuses
 * further reads and nothing made on the way is left behind). */

/* A data group with its descriptors; none writes only a 0 pointer id. */
QN_API int32_t MAdgsave(QN_DATAGROUP *dg, VOhandle sm);
/* A new data group, or null for a stored 0 pointer id. */
QN_API QN_DATAGROUP *MAdgretrieve(VOhandle sm);

/* A variable descriptor; none writes only a 0 pointer id. */
QN_API int32_t MAvdsave(VDP *vd, VOhandle sm);
/* The descriptor of the stored id: a new one, or the one already read
 * under that id during the same restore, filled again. */
QN_API VDP *MAvdretrieve(VOhandle sm);

/* A group's axis record: from version 7 a presence byte and the block;
 * below, the old label block (the caller writes the presence word). */
QN_API int32_t MAsavaxinfo(VOhandle sm, VIdax *axes);
QN_API VIdax *MArstaxinfo(VOhandle sm);

/* One axis descriptor with its presence byte. Writing at version 39 or
 * above gives a descriptor without tick-label descriptor a new one. */
QN_API int32_t MAsavaxdesc(VOhandle sm, VIad *ad);
QN_API VIad *MArstaxdesc(VOhandle sm);

/* The drawing attributes of a descriptor: line width and type, the
 * attribute byte, symbol, colour or colour thresholds. MArstattr changes
 * the descriptor only when the whole block was read; 1 then, else 0. */
QN_API int32_t MAsavattr(VOhandle sm, VDP *vd);
QN_API int32_t MArstattr(VOhandle sm, VDP *vd);

/* The formatter binding of a group: its name and its arguments. MArstpdfd
 * binds the formatter named (a null name: "Bar Chart") and stores the
 * arguments; 1 when the block was read, else 0. */
QN_API int32_t MAsavpdfd(VOhandle sm, QN_DATAGROUP *dg);
QN_API int32_t MArstpdfd(VOhandle sm, QN_DATAGROUP *dg);

QN_END_DECLS

#endif
