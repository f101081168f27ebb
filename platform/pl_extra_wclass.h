/* Window classes for the platform layer: a named record of a window
 * procedure, background and the rest of a class description, registered
 * once per (name, instance) and looked up again by that pair.  The window
 * driver registers its class at its start and makes its windows from it;
 * registering a name twice fails with PL_ERROR_CLASS_EXISTS, as the
 * classic window systems report it.
 */
#ifndef PL_EXTRA_WCLASS_H
#define PL_EXTRA_WCLASS_H

#include "platform/pl_window.h"

#define PL_ERROR_CLASS_EXISTS 1410
#define PL_ERROR_CLASS_INVALID 87

/* Class styles (recorded; windows here always have their own context). */
#define PL_CS_VREDRAW 0x0001
#define PL_CS_HREDRAW 0x0002
#define PL_CS_OWNDC 0x0020

struct PLwindowclass {
    unsigned style;
    PLwndproc proc;
    uintptr_t instance;
    const char *icon;        /* icon name (recorded) */
    intptr_t cursor;         /* cursor handle (recorded) */
    PLbrush *background;     /* the colour of uncovered window areas: a solid brush */
    const char *menu_name;   /* recorded */
    const char *name;        /* the class name: required */
};

/* Registers a copy of the class: 1, or 0 with the last error set
 * (PL_ERROR_CLASS_EXISTS for a name already registered for the instance,
 * PL_ERROR_CLASS_INVALID for a description without a name). */
int PLclass_register(const PLwindowclass *c);
/* 1 and the registered class (its strings stay owned by the registry) when
 * the name is registered for the instance, else 0. */
int PLclass_find(const char *name, uintptr_t instance, PLwindowclass *out);
/* Forgets a class: 1 when it was registered. */
int PLclass_unregister(const char *name, uintptr_t instance);

/* The error code of the last failing class call; PLset_last_error(0)
 * clears it. */
unsigned PLlast_error(void);
void PLset_last_error(unsigned code);

#endif
