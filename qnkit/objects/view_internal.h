/* Declarations shared by the drawing, viewport, screen, evaluation and
 * background files of the object model: the viewport and screen records,
 * the three viewport passes, the built-in colours and the one call that
 * hooks the viewing layer into the object core and the error module. */
#ifndef QN_VIEW_INTERNAL_H
#define QN_VIEW_INTERNAL_H

#include "objects_internal.h"

/* The viewport record (type 25, letter 'v'). */
struct Viewport {
    VOheader h;
    VOhandle screen;
    intptr_t reservedWord;
    double outer[4];
    double inner[4];
    double centre[2];
    double anchored[4];
    double **obscure;   /* 301 entries once built */
    double **behind;    /* 301 entries once built */
    uint32_t version;   /* screen's viewport-order version last seen */
    VOhandle drawing;
    VOhandle xf[4];     /* drawing, placement, drawing to screen, inverse */
    uint8_t frame;
    uint8_t grid;
    uint8_t autoGrid;
    uint8_t snap;
    uint8_t visible;
    uint8_t boundsKnown;
    uint8_t drawn;
    uint8_t window;
    uint8_t wholeScreen;
    VOhandle gridColor;
    int16_t gridSpacing;    /* requested */
    int16_t effSpacing;     /* effective, set by the spacing check */
    int16_t period[3];
    double virt[4];
    int32_t stretch;
};

constexpr int VP_LIST_ROOM = 301;

/* The record of a live viewport, else null. */
Viewport *vp_get(VOhandle vp);

/* The built-in colours of the viewports, made on the first viewport. */
VOhandle vp_white();
VOhandle vp_black();

/* The drawing's screen bounds under slot 3 (drawing space when the
 * viewport has no drawing transform yet). */
void vp_drawing_bounds(const Viewport *v, double *box);

/* The passes around a drawing pass (vpback.cpp). */
void vp_background_pass(Viewport *v, const double *clip, double **list, bool erase);
void vp_grid_pass(Viewport *v, double *clip, double **list);
void vp_frame_pass(Viewport *v, const double *outer, const double *rect, double **list);
/* The grid spacing check: stores the effective spacing; 1 when the grid
 * can be drawn; with warn, the warning when it cannot. */
int32_t vp_grid_check(Viewport *v, bool warn);

/* Installs the seams of the object core that this layer answers and the
 * error module's screen and frame hooks. Cheap; called at every drawing,
 * viewport and screen creation. */
void vo_view_install();

/* The viewport order of a given screen (screen.cpp); the exported VOsc
 * forms act on the current screen. */
int32_t sc_version(VOhandle screen, int32_t bump);
VOhandle sc_vp_next(VOhandle screen, VOhandle vp);
VOhandle sc_vp_prior(VOhandle screen, VOhandle vp);
void sc_vp_add(VOhandle screen, VOhandle vp);
void sc_vp_remove(VOhandle screen, VOhandle vp, const char *routine);
/* The screen's size (largest x and y), or VOscSize() for no screen. */
const double *sc_size(VOhandle screen);
/* The layer mask and priority mask of the current screen, as
 * VOscGetCurrentLayerMask and VOscGetCurrentPriorityMask answer them; kept
 * by screen.cpp wherever the current screen or a screen's masks change, so
 * that the visibility test of every drawn object reads them directly. */
struct VOscCurrentMasks {
    uint32_t layer;
    int32_t priority;
};
extern VOscCurrentMasks vo_sc_current_masks;

/* Drops a destroyed viewport from a drawing's list (drawing.cpp). */
void dr_forget_vp(VOhandle dr, VOhandle vp);

/* A boolean configuration key by name; dflt when it is not set. */
bool vo_config_flag(const char *name, bool dflt);

#endif
