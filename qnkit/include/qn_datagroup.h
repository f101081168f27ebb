/* Data groups: one graph without its place in a drawing. Every group sits
 * in the global list VC_dglist until it is deleted; its variable
 * descriptors form an ordered list, and a descriptor taken out of a group
 * goes to the list of unattached descriptors VC_hvdlist. */
#ifndef QN_DATAGROUP_H
#define QN_DATAGROUP_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Heads of the lists of all data groups (newest first) and of unattached
 * variable descriptors; VC_hdglist is used by no operation. */
QN_API extern QN_DATAGROUP *VC_dglist;
QN_API extern VDP *VC_hvdlist;
QN_API extern QN_DATAGROUP *VC_hdglist;

QN_API QN_DATAGROUP *VPdgcreate(void);
QN_API void VPdgdelete(QN_DATAGROUP *dg);
/* A deep copy; not copied: the effective context, the formatter's private
 * record, history buffer and status, and the parent. */
QN_API QN_DATAGROUP *VPdgclone(QN_DATAGROUP *dg);
/* The copy a formatter draws from: context rules applied and RGB colours
 * resolved to indexes of the group's logical device. */
QN_API QN_DATAGROUP *VIdgexpand(QN_DATAGROUP *dg);
QN_API QN_DATAGROUP *VPdgexpand(QN_DATAGROUP *dg);
/* 1 for a live group; else 0, reported under routine when given. */
QN_API int32_t VIdgvalid(QN_DATAGROUP *dg, const char *routine);

/* ---- The variable list (positions from 1) ---- */
QN_API VDP *VPdgvdadd(QN_DATAGROUP *dg, VDP *vd);
QN_API VDP *VPdgvdinsert(QN_DATAGROUP *dg, int32_t n, VDP *vd);
QN_API VDP *VPdgvdremove(QN_DATAGROUP *dg, int32_t n);
QN_API VDP *VPdgvdswitch(QN_DATAGROUP *dg, int32_t n, VDP *vd);
/* n >= 1: the n-th descriptor of the group (of VC_hvdlist for a null dg),
 * null when the list is shorter or n is negative; n = 0: the count, as the
 * pointer-sized result. */
QN_API VDP *VGdgvd(QN_DATAGROUP *dg, int32_t n);
QN_API VDP *VGvdget(QN_DATAGROUP *dg, int32_t n);
/* n >= 1: the n-th group of VC_dglist (1 = newest), null when there are
 * fewer or n is negative; n = 0: the number of groups. */
QN_API QN_DATAGROUP *VGdgget(int32_t n);

/* ---- Context flags ---- */
QN_API void VPdgcontext(QN_DATAGROUP *dg, uint32_t mask, int32_t on);
QN_API uint32_t VGdgcontext(QN_DATAGROUP *dg, uint32_t mask);
QN_API int32_t VGdgcontext_changed(QN_DATAGROUP *dg, uint32_t mask);
QN_API void VIccfinit(QN_DATAGROUP *dg);
QN_API void VIccfcopy(QN_DATAGROUP *from, QN_DATAGROUP *to);
QN_API void VIccffix(QN_DATAGROUP *dg);
QN_API int32_t VPdgcontext_priority(QN_DATAGROUP *dg, const uint32_t *list, int32_t n);
QN_API int32_t VGdgcontext_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t max);
QN_API int32_t VGdgeffective_context_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t max);
QN_API uint32_t *VIcontext_priority_clone(const uint32_t *list, int32_t n);
QN_API void VIcontext_priority_free(uint32_t *list);

/* ---- Slots, buffer number, parent ---- */
QN_API void VPdgslots(QN_DATAGROUP *dg, int32_t n);
QN_API void VPdgdfbuffernum(QN_DATAGROUP *dg, int32_t n);
QN_API void VPdgparent(QN_DATAGROUP *dg, VOhandle parent);
QN_API VOhandle VGdgparent(QN_DATAGROUP *dg);
/* Elements of one iteration of the group's first variable (at least 1). */
QN_API int32_t varsize(QN_DATAGROUP *dg);

QN_END_DECLS

#endif
