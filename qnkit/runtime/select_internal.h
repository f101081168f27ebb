/* Shared by the location object, polling and selection files: whether the
 * current device reports window events, and the seams through which the
 * selection walks reach graphs and input objects. Each seam is null until
 * its subsystem installs it; a null seam answers nothing (no
 * descriptors). */
#ifndef QN_SELECT_INTERNAL_H
#define QN_SELECT_INTERNAL_H

#include <cstdint>
#include "qn_graphrec.h"
#include "qn_objects.h"

/* 1 when the current device answers the window-events query with 1; 0
 * when it answers 0, does not answer or no device is current. */
int32_t lo_device_window_events();
/* 1 when cursor polling runs on the current device; the cursor position
 * into position (2 doubles) when it is not null. */
int32_t lo_cursor_polling(double *position = nullptr);

struct SEservices {
    /* fn(graph, descriptor, data) over every descriptor the graph's data
     * group uses; the first non-zero result. */
    int32_t (*dgForEachVdp)(VOhandle graph, VOvdpFn fn, void *data);
    /* The input object's variable descriptors: an array and its count
     * (the array stays the input object's). */
    void (*inGetVarList)(VOhandle input, VDP ***list, int32_t *count);
};

extern SEservices SE_services;

#endif
