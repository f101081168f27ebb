/* The push button and two-state button class of the input objects
 * (VNbutton): its class function and word, the nine class methods, and
 * the parts of the class that choose and run its transition table. */
#ifndef QN_BUTTON_H
#define QN_BUTTON_H

#include "qn_input.h"

QN_BEGIN_DECLS

/* States of a button: 1..3 the off group, 4..6 the on group. */
enum {
    VN_BT_OFF = 1, VN_BT_OFF_HILITE = 2, VN_BT_OFF_PRESS = 3,
    VN_BT_ON = 4, VN_BT_ON_HILITE = 5, VN_BT_ON_PRESS = 6
};
/* Events of the transition tables and their messages. */
enum {
    VN_BT_ENTER = 101, VN_BT_LEAVE = 102, VN_BT_PRESS = 103, VN_BT_RELEASE = 104,
    VN_BT_SET_ON = 108, VN_BT_SET_OFF = 109,
    VN_BT_SELECTED = 106, VN_BT_DESELECTED = 107
};

QN_API VNclass *VNbuttonClass(VNclass *table);
QN_API extern VNclassFn VNbutton;

QN_API int32_t VNbuttonSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNbuttonDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNbuttonUpdate(VOhandle ob, VOevalCtx *ctx);
/* 1 accept, 2 done (the transition carried a message), 16 not handled. */
QN_API int32_t VNbuttonInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNbuttonTakeData(VOhandle ob);
QN_API void VNbuttonDataReset(VOhandle ob);
QN_API void VNbuttonUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNbuttonCleanup(VOhandle ob);
QN_API void VNbuttonFreeData(VOhandle ob);

/* Binds the technique's template: the "Layout.area" names and the state
 * pictures of "Objects.area" (kept for VNbuttonChooseTable). With a
 * decorations argument the other objects of "Layout.area" are collected
 * into a new deque there (the caller releases it); without one the flags
 * are read and checked. 1 when bound, 0 without template or for a
 * template of another class (both reported). */
QN_API int32_t VNbuttonBindTemplate(VOhandle ob, VOhandle *decorations);
/* Reads "Flags.area" into the object's part and the process-wide release
 * flag; returns the "VNtype.flag" test (1 a button template). */
QN_API int32_t VNbuttonReadFlags(VOhandle ob, VOhandle templ);
/* The transition table (1..12) that the pictures of the last binding and
 * the release flag choose, or 0 when none fits. */
QN_API int32_t VNbuttonChooseTable(void);
/* The state after the event in the state; *message (may be null) gets 106,
 * 107 or 0. */
QN_API int32_t VNbuttonTransition(VOhandle ob, int32_t table, int32_t state, int32_t event, int32_t *message);
/* The value (0 or 32767) of a state under the object's table. */
QN_API double VNbuttonStateValue(VOhandle ob, int32_t state);
/* The state a value moves the button to from the state. */
QN_API int32_t VNbuttonStateFromValue(VOhandle ob, double value, int32_t state);
/* 1 for the tables of a two-state button (1..5, 8, 11). */
QN_API int32_t VNbuttonIsTwoState(int32_t table);
/* 1 for the off group, 4 for the on group. */
QN_API int32_t VNbuttonStateGroup(int32_t state);

QN_END_DECLS

#endif
