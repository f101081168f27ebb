/* Rules of a view evaluated inside a scene widget: picking the object under
 * the input point through groups and sub-drawings, testing each rule's event
 * against an event mask and its condition against the input and the data,
 * and handing the actions to the library script with the event's context in
 * the global array _rulectxt. Also the path of the picked object for the
 * findobj subcommands. */
#ifndef BRIXA_RULES_H
#define BRIXA_RULES_H

#include <stdint.h>

#include "brixa.h"
#include "qn_rule.h"

struct WinContext;

/* Rule event kinds. Bit k of an event mask stands for kind k. */
enum {
    BX_RU_EV_MOUSE_PICK = 1,
    BX_RU_EV_DONE = 2,
    BX_RU_EV_ACCEPT = 3,
    BX_RU_EV_CANCEL = 4,
    BX_RU_EV_DRAW = 5,
    BX_RU_EV_AFTER_DRAW_NEXT = 6,
    BX_RU_EV_EVENT_USED = 7,
    BX_RU_EV_MFC_EVENT = 8,
    BX_RU_EV_AX_EVENT = 9,
    BX_RU_EV_AFTER_ATTACH = 10,
    BX_RU_EV_AFTER_DETACH = 11,
    BX_RU_EV_AFTER_INITIAL_DRAW = 12,
    BX_RU_EV_AFTER_READ_DATA = 13,
    BX_RU_EV_AFTER_RESIZE = 14,
    BX_RU_EV_BEFORE_ATTACH = 15,
    BX_RU_EV_BEFORE_DETACH = 16,
    BX_RU_EV_BEFORE_DRAW_NEXT = 17,
    BX_RU_EV_BEFORE_READ_DATA = 18,
    BX_RU_EV_CLICK = 19,
    BX_RU_EV_CLICK_ON_OBJECT = 20,
    BX_RU_EV_DBL_CLICK = 21,
    BX_RU_EV_HSCROLL = 22,
    BX_RU_EV_KEY_DOWN = 23,
    BX_RU_EV_KEY_PRESS = 24,
    BX_RU_EV_KEY_UP = 25,
    BX_RU_EV_MOUSE_DOWN = 26,
    BX_RU_EV_MOUSE_MOVE = 27,
    BX_RU_EV_MOUSE_OVER_CHANGED = 28,
    BX_RU_EV_MOUSE_UP = 29,
    BX_RU_EV_VSCROLL = 30,
    BX_RU_EV_KEY_PICK = 31
};

/* The mask bit of an event kind; 0 for a kind outside 0..31, so such a
 * rule never fires. */
#define BX_RU_MASK(kind) (((kind) >= 0 && (kind) <= 31) ? (1u << (unsigned)(kind)) : 0u)

/* Condition kinds, comparison operators and the command action. */
enum {
    BX_RU_COND_ALWAYS = 1,
    BX_RU_COND_PICKBUTTON = 2,
    BX_RU_COND_PICKASCII = 3,
    BX_RU_COND_DPVALUE = 4,
    BX_RU_COND_DPDP = 5,
    BX_RU_COND_OBJDPVALUE = 6,
    BX_RU_COND_SCALEFACTOR = 7,
    BX_RU_COND_SCRIPT = 8
};
enum { BX_RU_OP_EQ = 1, BX_RU_OP_NE = 2, BX_RU_OP_LT = 3, BX_RU_OP_LE = 4, BX_RU_OP_GT = 5, BX_RU_OP_GE = 6 };
enum { BX_RU_ACT_NOP = 12, BX_RU_ACT_COMMAND = 13 };

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the rules of the objects under the context's input point, innermost
 * first. inputResult: the event request answer of the input handling (1
 * accept, 2 done, 4 cancel, 8 event used, 16 not handled). Returns the mask
 * used, kept to its bits 0x2 and 0x80, or 0 when no rule could run. */
BRIXA_API int BHandleRules(Tcl_Interp *interp, struct WinContext *context, int inputResult);

/* Runs the rules of the view's drawing (and, with withSubdrawings, of its
 * rule-flagged sub-drawings and their drawings) for the event mask. */
BRIXA_API void BHandleViewRules(Tcl_Interp *interp, struct WinContext *context, uint32_t eventMask,
                                int withSubdrawings);

/* Lets go of what the view-rule walk keeps of the drawing the context
 * shows; the context calls it when its drawport goes. */
void BxViewRulesForget(struct WinContext *context);

/* Sets the interpreter result to the path of the object under the last
 * input point: /name/name with byName, else {container object} pairs.
 * Empty without a view instance. TCL_OK. */
BRIXA_API int BSelectedObject(Tcl_Interp *interp, struct WinContext *context, int byName);

/* Runs the rules of one object whose event bit is in the mask and whose
 * condition holds. stack: the pick stack (a deque) whose entries lead from
 * the object (first) up to the view's drawing (last). */
BRIXA_API void RuleExecute(Tcl_Interp *interp, struct WinContext *context, VOhandle location, VOhandle object,
                           VOhandle stack, uint32_t eventMask);

/* Whether a rule's condition holds for the input at the location and the
 * data. */
BRIXA_API int RuleCondition(struct WinContext *context, VOhandle location, VOhandle object,
                            const VOruCond *condition);

/* Compares two value texts with an operator (1 == .. 6 >=) by an element
 * type: 1..8 as numbers, 9 as texts; anything else is false. */
BRIXA_API int RuleCompare(const char *text1, const char *text2, int op, int type);

#ifdef __cplusplus
}
#endif

#endif
