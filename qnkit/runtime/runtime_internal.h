/* Declarations shared by the files of the display runtime: the seams
 * through which start-up and shutdown reach the services of the event
 * requests, the dynamics, the sub-drawings, the pixmaps, the view records
 * and the function data sources. Each is null until its subsystem
 * installs it; a null seam is skipped. */
#ifndef QN_RUNTIME_INTERNAL_H
#define QN_RUNTIME_INTERNAL_H

#include <cstdint>

struct TIhooks {
    /* Stores a copy of a key set of the event requests (null clears). */
    void (*erPutKeys)(int32_t type, const char *keys);
    /* Shutdown, in the order TTerminate calls them. */
    void (*sdCleanup)(void);          /* the sub-drawing view pool */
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

#endif
