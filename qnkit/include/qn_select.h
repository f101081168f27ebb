/* Selection over a drawing: picking the object under a location, naming
 * objects and finding them by name, and walking an object's sub-objects or
 * every variable descriptor it uses. */
#ifndef QN_SELECT_H
#define QN_SELECT_H

#include "qn_objects.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Callbacks; a non-zero result stops the walk and is handed back. */
typedef int32_t (*TdrNamedObjectFn)(VOhandle ob, const char *name, void *data);
typedef int32_t (*TobSubobjectFn)(VOhandle ob, void *data);
/* The walk of objects of type 40: function(object, fn, data). */
typedef int32_t (*TobAcVdpFn)(VOhandle ob, VOvdpFn fn, void *data);

QN_API int32_t TdrForEachNamedObject(VOhandle drawing, TdrNamedObjectFn fn, void *data);
/* The top-most visible object (any: of all, else of the named ones) that
 * meets the 6-unit box around the location's screen point; 0 for none. */
QN_API VOhandle TdrGetSelectedObject(VOhandle drawing, VOhandle location, int32_t any);
/* As above, descending into a picked sub-drawing. */
QN_API VOhandle TdrGetSelectedSubObject(VOhandle drawing, VOhandle location, int32_t any);
QN_API const char *TdrGetSelectedSubObjectName(VOhandle drawing, VOhandle location);
QN_API const char *TdrGetObjectName(VOhandle drawing, VOhandle ob);
/* 1 when ob is a component of the drawing: names it (a null name removes
 * its name); else 0. */
QN_API int32_t TdrNameObject(VOhandle drawing, VOhandle ob, const char *name);
QN_API VOhandle TdrGetNamedObject(VOhandle drawing, const char *name);
/* ob when it meets the location's selection box, else 0. */
QN_API VOhandle TobWasSelected(VOhandle ob, VOhandle location);
QN_API int32_t TobForEachSubobject(VOhandle ob, TobSubobjectFn fn, void *data);
/* fn over every variable descriptor the object uses, deeply. */
QN_API int32_t TobForEachVdp(VOhandle ob, VOvdpFn fn, void *data);
/* The same without entering the views of sub-drawings. */
QN_API int32_t TobForEachTopVdp(VOhandle ob, VOvdpFn fn, void *data);
/* Stores the walk of objects of type 40 and returns it. */
QN_API TobAcVdpFn TobSetAcVdpFunPtr(TobAcVdpFn fn);

QN_END_DECLS

#endif
