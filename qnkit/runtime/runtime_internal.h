/* Declarations shared by the files of the display runtime: the seams
 * through which start-up and shutdown reach the services of the event
 * requests, the dynamics, the pixmaps, the view records and the function
 * data sources. Each is null until its subsystem installs it; a null seam
 * is skipped. */
#ifndef QN_RUNTIME_INTERNAL_H
#define QN_RUNTIME_INTERNAL_H

#include <cstdint>

struct TIhooks {
    /* Stores a copy of a key set of the event requests (null clears). */
    void (*erPutKeys)(int32_t type, const char *keys);
    /* Shutdown, in the order TTerminate calls them. */
    void (*pmCacheRemoveAll)(void);   /* the named pixmap cache */
    void (*viewCleanup)(void);        /* the deque kept for view cloning */
    void (*fdsEvalCleanup)(void);     /* the expression-language data source */
    void (*fcnCleanup)(void);         /* the function data source layer */
    void (*dyCleanup)(void);          /* the dynamics' formatted-text buffer */
    void (*pmCleanup)(void);          /* the pixmap format table and cache */
    void (*dyRepairCleanup)(void);    /* the dynamics' repair list */
};

extern TIhooks TI_hooks;

/* The nesting count of TInit (0 when the library is down). */
int32_t ti_nesting();

/* Installers of the runtime's object types and seams. Each file installs
 * itself when it is loaded too; start-up calls them all again, so that a
 * program that links only part of the library finds them in place. */
void vo_dp_install();      /* drawports and screens */
void vo_er_install();      /* event requests and key sets */
void vo_lo_install();      /* the location object */
void vo_tt_install();      /* threshold tables */
void vo_dy_install();      /* dynamic objects and the update */
void vo_dyeval_install();  /* dynamics evaluation and repair */

#endif
