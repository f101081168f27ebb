/* The record of the vertical strip chart and waterfall formatter
 * (vstrip97.cpp), shared with its tests. */
#ifndef QN_FORMATTERS_VSTRIP97_INTERNAL_H
#define QN_FORMATTERS_VSTRIP97_INTERNAL_H

#include <cstdint>

#include "qn_axis.h"
#include "qn_guard.h"
#include "qn_layout.h"

struct Vstrip97Record {
    SAVED_DATA head;
    double box[4];             // the whole graph on the screen
    uint8_t code;              // 54 rows downwards (newest lowest), 55 upwards
    VXld *layout;
    VIaccessFunction *fns;
    void **args;
    int32_t count;             // variables x slots
    uint16_t *values;          // normalised, row by row from the oldest
    int16_t *positions;        // screen x of each value
    VDP *stampVar;             // the time-stamp variable while out of the group
    uint32_t ctx;              // requested context & 0x40052
    int32_t zero;
    int16_t rectErase;
    int16_t rowsDrawn;         // since the last drcontext, up to the slots
    int32_t frame;
    float timeOldest;          // time of the oldest row: the axis' start value
    VUax *grid, *time;
    double extent[2];          // tick-label width and height
    double tickArea[4], labelArea[4];
    uint8_t raster;
    uint8_t stamp;             // time-stamp mode
    int16_t stampLen;
    double stampPos[2];
    char *stampText;           // stampLen + 1 bytes
    int32_t axisDrawn;
    int32_t movedHeight;       // the part of the tick strip a raster scroll keeps
    double labelSpacing, tickSpacing, labelStep, nextValue;
    double nextLabel;          // screen y
    int32_t slots, nvars;      // nvars counts the time-stamp variable
    uint8_t stampIn;           // the time-stamp variable is in the expanded group
    uint8_t stale;             // a raster update was clipped: the next one redraws all
    const double *clip;
    double **obscured;
};

#endif
