/* Blinking: an object alternates between its own foreground and background
 * colours and a pair of blink colours at a blink rate. What an object
 * blinks with is its blink data, kept in the slot "V_BLINK_SLOT"; the
 * objects blinking now are kept in a list of rate records, each with the
 * drawports that show objects blinking at that rate, each with its blinker
 * entries. The display runtime's blink tick walks the list from
 * VOobGetBlinkRateHead, flips phases and calls VOobSwapBlinkColors; an
 * application may take the timing over with a blink manager. Drawports
 * belong to the display runtime and are opaque pointers here. */
#ifndef QN_BLINK_H
#define QN_BLINK_H

#include "qn_objects.h"

QN_BEGIN_DECLS

typedef struct VOblinkEntry VOblinkEntry;
typedef struct VOblinkDrawport VOblinkDrawport;
typedef struct VOblinkRate VOblinkRate;

/* The value of the blink slot. */
typedef struct VOblinkData {
    VOhandle fore;          /* blink foreground (referenced), -13 for none */
    VOhandle back;          /* blink background (referenced), -13 for none */
    int32_t rate;           /* tick time units; below 1: does not blink */
    VOblinkEntry *link;     /* the blinker entry while enabled, else null */
} VOblinkData;

struct VOblinkRate {
    int32_t rate;
    int32_t elapsed;        /* time accumulated since the last flip */
    int32_t phase;          /* 0 own colours, 1 blink colours */
    VOblinkDrawport *drawports;
    VOblinkRate *next;
};

struct VOblinkDrawport {
    void *drawport;
    VOattr attr;            /* used to set the colours of a phase */
    VOblinkEntry *entries;
    int32_t changed;        /* the last flip set at least one entry */
    VOblinkRate *rate;
    VOblinkDrawport *next;
};

struct VOblinkEntry {
    VOhandle ownFore;       /* the four colours are referenced */
    VOhandle blinkFore;
    VOhandle ownBack;
    VOhandle blinkBack;
    VOhandle object;
    VOhandle path;          /* deque of sub-drawings, innermost first, or 0 */
    int32_t inBlink;        /* 1 while the blink machinery sets colours */
    VOblinkData *data;
    VOblinkDrawport *drawport;
    VOblinkEntry *next;
};

/* Blink manager callbacks. release gets exactly one non-null argument. */
typedef int32_t (*VOblinkAddFn)(VOhandle ob, VOblinkEntry *entry);
typedef void (*VOblinkRemoveFn)(VOhandle ob, VOblinkEntry *entry);
typedef void (*VOblinkUpdateFn)(int32_t elapsed);
typedef void (*VOblinkReleaseFn)(VOblinkEntry *entry, VOblinkDrawport *drawport,
                                 VOblinkRate *rate);

QN_API VOhandle VOobRegisterBlinkSlotkey(void);
QN_API VOhandle VOobGetBlinkSlotKey(void);
QN_API int32_t VOobSupportsBlink(VOhandle ob);
/* The blink data set, or 0 when ob cannot blink. */
QN_API VOblinkData *VOobSetBlinkData(VOhandle ob, VOhandle fore, VOhandle back, int32_t rate);
/* Sets, changes (-2 keeps a colour) or, with all three 0, removes the blink
 * data. Returns the blink data, or for a removal non-zero when there was
 * some; 0 otherwise. */
QN_API intptr_t VOobAddBlinkSlot(VOhandle ob, VOhandle fore, VOhandle back, int32_t rate);
QN_API intptr_t VOobRemoveBlinkSlot(VOhandle ob);
QN_API intptr_t VOobRemoveBlinkData(VOhandle ob);
/* 1 and the values (null pointers skipped) when ob has blink data. */
QN_API int32_t VOobGetBlinkData(VOhandle ob, VOhandle *fore, VOhandle *back, int32_t *rate);
QN_API int32_t VOobIsBlinkEnabled(VOhandle ob);
/* Switches blinking of ob and all its components on or off. */
QN_API int32_t VOobEnableBlink(VOhandle ob, void *drawport, int32_t enable);
QN_API void *VOobGetBlinkDrawport(VOhandle ob);
QN_API void *VOobBlinkSetDefaultDrawport(void *drawport);
QN_API void *VOobBlinkGetDefaultDrawport(void);
QN_API VOblinkRate *VOobGetBlinkRateHead(void);
/* Sets the colours of phase on every entry of the record (type code 35
 * excepted); 1 when at least one was set. */
QN_API int32_t VOobSwapBlinkColors(VOblinkDrawport *record, int32_t phase);
/* Called by the shapes' attribute setters after a colour change. */
QN_API int32_t VOobBlinkAtSet(VOhandle ob, VOhandle fore, VOhandle back);
QN_API VOblinkReleaseFn VOobRegisterBlinkManager(VOblinkAddFn add, VOblinkRemoveFn remove,
                                                 VOblinkUpdateFn update,
                                                 VOblinkReleaseFn release);
QN_API int32_t VOobBlinkManagerUpdate(int32_t elapsed);

QN_END_DECLS

#endif
