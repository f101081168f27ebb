/* Variable-descriptor objects (type 24, VOvd): one variable descriptor
 * wrapped as an object with a kind letter ('c' colour, 'n' number, 't'
 * text), a datum (default colour, number or text) and the last value seen.
 * They drive dynamics and threshold tables and give colours that follow
 * data; the object records the objects that use it as its parents. */
#ifndef QN_VDOBJECT_H
#define QN_VDOBJECT_H

#include "qn_objects.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Non-zero: giving a variable-descriptor object or a threshold table (and
 * a drawing) a second, different parent is warned about. 0 at load. */
QN_API extern int32_t M_warn_multiparent;

/* Kinds of variable-descriptor object. */
enum { VO_VD_COLOR = 'c', VO_VD_NUMBER = 'n', VO_VD_TEXT = 't' };

/* A new object (count 0) or 0. variable is a data source variable (DSVAR,
 * check code 444: a descriptor bound to it is made) or a variable
 * descriptor (VDP) that has no parent yet. datum: kind 't' a text (copied),
 * kind 'c' a colour handle (referenced), other kinds a plain word. */
QN_API VOhandle VOvdCreate(void *variable, int32_t kind, intptr_t datum);
/* The live count for which = 99, else 0. */
QN_API int32_t VOvdStatistic(int32_t which);
QN_API VOhandle VOvdReference(VOhandle ob);
QN_API void VOvdDereference(VOhandle ob);
QN_API int32_t VOvdRefCount(VOhandle ob);
/* 1 for a live variable-descriptor object of kind 'c', 'n' or 't'. */
QN_API int32_t VOvdValid(VOhandle ob);
/* A new object of the same kind on a clone of the descriptor, with the
 * same datum (a text copied, a colour shared); 0 on failure. */
QN_API VOhandle VOvdClone(VOhandle ob);
QN_API int32_t VOvdSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOvdRetrieve(VOhandle stream);

/* The wrapped descriptor (both names). */
QN_API VDP *VOvdGetVdp(VOhandle ob);
QN_API VDP *VOvdAddress(VOhandle ob);
/* Pass a (code, values ...) ... 0 list, the code first, to the
 * descriptor's list setter / getter (VPvdvainfo, VGvdvainfo); their
 * result, 0 for no object. */
QN_API int32_t VOvdSetInfo(VOhandle ob, ...);
QN_API int32_t VOvdGetInfo(VOhandle ob, ...);
/* Makes the object wrap vdp (which must have no parent), releasing the
 * descriptor it wrapped; 1 when done, 0 when refused. */
QN_API int32_t VOvdSwitch(VOhandle ob, VDP *vdp);
/* Forgets the last value; returns the object. */
QN_API VOhandle VOvdReset(VOhandle ob);
/* 1 when the variable's value (kind 'c': its colour index) changed since
 * the last VOvdDvGet, else 0. */
QN_API int32_t VOvdChanged(VOhandle ob);
/* The kind letter (0 for no object). */
QN_API int32_t VOvdType(VOhandle ob);
/* Always 0. */
QN_API int32_t VOvdColor(VOhandle ob);
QN_API int32_t VOvdDigits(VOhandle ob);
/* The datum (a text pointer for kind 't', a colour handle for 'c'). */
QN_API intptr_t VOvdSvGet(VOhandle ob);
/* Replaces the datum (texts copied, colours referenced); the datum now
 * stored. */
QN_API intptr_t VOvdSvPut(VOhandle ob, intptr_t value);
/* The current value, read now: kind 'c' a colour handle (the datum when
 * the variable has no value), kind 'n' the normalised value 0..32767 (-1
 * none); kind 't' 0. */
QN_API intptr_t VOvdDvGet(VOhandle ob);
/* Parents: the objects that use this one. A 0 or dead parent is ignored;
 * a second one turns the field into a deque (type 7). */
QN_API int32_t VOvdAddParent(VOhandle ob, VOhandle parent);
QN_API int32_t VOvdDeleteParent(VOhandle ob, VOhandle parent);
/* 0, the one parent, or the deque of parents. */
QN_API VOhandle VOvdGetParent(VOhandle ob);
/* fn(ob, descriptor, data); its result (0 for no object). */
QN_API int32_t VOvdForEachVdp(VOhandle ob, VOvdpFn fn, void *data);

QN_END_DECLS

#endif
