/* Rules (type 36, '$'): event-condition-action records kept per object in
 * a deque under the slot key "V_Rule_Key", with the arguments they own,
 * their stored form, the utilities that move rules between objects and
 * variables, and the conversion of rules kept as text in older views. */
#ifndef QN_RULE_H
#define QN_RULE_H

#include "qn_objects.h"
#include "qn_datarec.h"

QN_BEGIN_DECLS

/* The parts of a rule. Argument words are pointer-sized; what a word holds
 * and whether the rule owns it follows from the part's kind (argument
 * types: 0 none, 1..3 integer, 4 word, 5 pointer to a float, 6 text,
 * 7 data source variable, 8 value text). */
typedef struct VOruEvent {
    int8_t kind;            /* 1..31 */
    intptr_t arg;           /* kinds 8 and 9: an integer */
} VOruEvent;

typedef struct VOruCond {
    int8_t kind;            /* 1..8 */
    intptr_t args[3];
} VOruCond;

typedef struct VOruAction {
    int8_t kind;            /* 1..26 */
    intptr_t args[2];
} VOruAction;

/* Highest kind of each part; a kind outside 1..highest is refused. */
enum { VO_RU_EVENT_KINDS = 31, VO_RU_COND_KINDS = 8, VO_RU_ACTION_KINDS = 26 };

/* A selection of rules is an array of VO_RU_SELECTION_SIZE bytes indexed
 * by rule number 1..VO_RU_MAX_SELECTED (index 0 unused); non-zero marks a
 * selected rule. Rules numbered above VO_RU_MAX_SELECTED cannot be
 * selected. */
enum { VO_RU_MAX_SELECTED = 100, VO_RU_SELECTION_SIZE = 101 };

/* ---- The object type ---- */
/* A new rule: event 1, condition 1, action 12, every argument 0; 0 when
 * no record can be had. */
QN_API VOhandle VOruCreate(void);
QN_API int32_t VOruStatistic(int32_t which);
QN_API int32_t VOruValid(VOhandle h);
QN_API VOhandle VOruReference(VOhandle ru);
/* Below one holder the arguments are released and the rule freed. */
QN_API void VOruDereference(VOhandle ru);
QN_API int32_t VOruRefCount(VOhandle ru);
/* A new rule (count 0) with copies and bindings of its own, or 0. */
QN_API VOhandle VOruClone(VOhandle ru);
QN_API int32_t VOruSave(VOhandle ru, VOhandle stream);
QN_API VOhandle VOruRetrieve(VOhandle stream);

/* ---- Reading and setting the parts ----
 * The lists end with 0. Get: code 1 is followed by one pointer (int32_t *
 * event kind; VOruGetRuleData: and an intptr_t * for its argument), code
 * 2 by four (int32_t * condition kind, three intptr_t *), code 3 by three
 * (int32_t * action kind, two intptr_t *); null pointers are skipped and
 * other codes ignored. Set: the same shapes with values: each kind an
 * int, each argument one intptr_t word (cast integers and pointers to
 * intptr_t). An empty list resets the rule. Each answers 1, or 0 for no
 * rule or when an entry was refused (a kind outside its part's range,
 * reported; that part is left as it was). */
QN_API int32_t VOruGetInfo(VOhandle ru, int32_t code, ...);
QN_API int32_t VOruGetRuleData(VOhandle ru, int32_t code, ...);
QN_API int32_t VOruSetInfo(VOhandle ru, int32_t code, ...);
QN_API int32_t VOruSetRuleData(VOhandle ru, int32_t code, ...);
/* part 2: the condition kind and the address of its three arguments;
 * part 3: the action kind and the address of its two. Any other part (or
 * no rule) gives 0 and null and answers 0; else 1. Both outs must be given
 * (answer 0 otherwise). */
QN_API int32_t VOruGetInfoArgs(VOhandle ru, int32_t part, int32_t *kind, intptr_t **args);

/* ---- Rules of an object ---- */
/* The object's rule deque, or 0. */
QN_API VOhandle VOruGetDqFromOb(VOhandle ob);
QN_API int32_t VOruNumInOb(VOhandle ob);
/* Rule n (1-based; 0 when there is none), or for n < 1 the number of
 * rules. */
QN_API VOhandle VOruGetFromOb(VOhandle ob, int32_t n);
/* Inserts a rule, or the rules of a deque in their order, before the
 * 0-based position (-1: at the end); 1, or 0 when the position is beyond
 * the number of rules or the object cannot hold rules. */
QN_API int32_t VOruAddToOb(VOhandle ob, VOhandle item, int32_t position);
/* Removes a rule, or each rule of a deque; the slot goes with the last
 * rule. 1, or 0 when the object has no rules. */
QN_API int32_t VOruDelFromOb(VOhandle ob, VOhandle item);

/* ---- Argument ownership ----
 * index: an argument number from 0, or -1 for all of the part. The types
 * come from the part's kind; an unknown kind or index is reported and
 * changes nothing (answer 0); else 1. */
/* Releases each non-zero argument by its type and sets it to 0. */
QN_API int32_t VOUruFreeCond(VOruCond *part, VOhandle ru, int32_t index);
QN_API int32_t VOUruFreeAction(VOruAction *part, VOhandle ru, int32_t index);
/* Makes each non-zero argument the rule's own (a copy, or bound). */
QN_API int32_t VOUruRefCond(VOruCond *part, VOhandle ru, int32_t index);
QN_API int32_t VOUruRefAction(VOruAction *part, VOhandle ru, int32_t index);
/* Fills the arguments of the destination's kind that are 0: from the
 * source (when given and its argument has the same type) made the rule's
 * own, else with the default of the type. */
QN_API int32_t VOUruCopyCond(VOruCond *destination, const VOruCond *source, VOhandle ru);
QN_API int32_t VOUruCopyAction(VOruAction *destination, const VOruAction *source, VOhandle ru);

/* ---- Utilities ---- */
/* Which of the events pick (1), input used (7), done (2), accept (3) and
 * cancel (4) the object's rules use; null outs are skipped. */
QN_API void VOUruGetEventTypes(VOhandle ob, int32_t *pick, int32_t *inputUsed, int32_t *done,
                               int32_t *accept, int32_t *cancel);
/* Corrects the event kinds of a rule or of a deque's rules to those the
 * object's type allows; 1 when a kind was changed. */
QN_API int32_t VOUruAdjustEvents(VOhandle ob, VOhandle item);
/* n = -1: removes every selected rule, else rule n; the number removed.
 * selection: VO_RU_SELECTION_SIZE bytes (may be null for n >= 1). */
QN_API int32_t VOUruDelete(VOhandle ob, int32_t n, const uint8_t *selection);
/* Moves (or copies) the selected rules of source to the 0-based position
 * of ob (-1: the end) and selects them at their new numbers; 0. A
 * position beyond the rules there changes nothing (warning). */
QN_API int32_t VOUruMove(VOhandle ob, int32_t position, VOhandle source, uint8_t *selection);
QN_API int32_t VOUruCopy(VOhandle ob, int32_t position, VOhandle source, uint8_t *selection);
/* Replaces the variable in the rule's variable arguments, moving the
 * rule's back reference from the old variable to the new one; the number
 * of arguments replaced. */
QN_API int32_t VOUruSwitchDsv(VOhandle ru, DSVAR *oldVar, DSVAR *newVar);
/* The same without touching bindings. */
QN_API int32_t VOUruChangeDsv(VOhandle ru, DSVAR *oldVar, DSVAR *newVar);
/* Binds the variable arguments of every condition of every rule of the
 * drawing's objects to their rules; the walk's answer (0). */
QN_API int32_t VOUruBindDsv(VOhandle drawing);

/* ---- Rules kept as text ---- */
/* Turns the text after the first newline of each object name of the
 * drawing into rules of the object and cuts the name there; the walk's
 * answer (0). */
QN_API int32_t VOUruConvert(VOhandle drawing);

QN_END_DECLS

#endif
