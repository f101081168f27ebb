/* Shared by variable-descriptor objects (vdobject.cpp) and threshold tables
 * (qnkit/runtime/threshold.cpp): the parent field that both keep (0, one
 * parent, or a deque of parents) and the header bits that go with it. */
#ifndef QN_VDOBJECT_INTERNAL_H
#define QN_VDOBJECT_INTERNAL_H

#include <cstdint>
#include "qn_objects.h"
#include "qn_vardesc.h"

/* Bits of the header's type-specific word of both types. */
constexpr uint16_t VD_PARENT_DEQUE = 0x1;  /* the parent field holds a deque */
constexpr uint16_t VD_RELEASING = 0x2;     /* the record is being released */

/* Records parent in field: a 0 or dead parent is ignored (0); the first is
 * stored as it is; a second, different one turns the field into a deque
 * of parents (newest first) and, when M_warn_multiparent is set, warns
 * (severity 1, code 19) with the message and routine. 1 when recorded or
 * already there. Parents are not referenced. */
int32_t vd_parent_add(VOheader &h, VOhandle &field, VOhandle parent, const char *message,
                      const char *routine);
/* Removes parent (an emptied deque is released, the field then 0); 1 when
 * it was there, else 0. */
int32_t vd_parent_delete(VOheader &h, VOhandle &field, VOhandle parent);
/* Releases a deque of parents; the field becomes 0. */
void vd_parent_release(VOheader &h, VOhandle &field);

/* The normalised value 0..32767 of the variable-descriptor object's
 * variable now (-1: none, or no such object), read without recording it
 * as the last value. */
int32_t vd_normalised(VOhandle vd);

/* Checked once, for callers that read one object several ways in a row:
 * the variable descriptor of a valid object (a colour, number or text
 * kind) into *vdp (which may be null), answering true; false for anything
 * else, *vdp then null. */
bool vd_valid_vdp(VOhandle vd, VDP **vdp);
/* What a regular threshold table compares with its keys: -1 for no valid
 * object; for the number kind the value read now and recorded as the last
 * one (as VOvdDvGet), for the other kinds the normalised value as it
 * stands (as vd_normalised). */
int32_t vd_table_norm(VOhandle vd);

#endif
