/* Internals of the spectrograms that the tests reach: the interpolated
 * column renderer with its rectangle sink, and the state of a set-up
 * spectrogram. */
#ifndef QN_FORMATTERS_SPECTRO_INTERNAL_H
#define QN_FORMATTERS_SPECTRO_INTERNAL_H

#include <cstdint>

#include "qn_graphrec.h"

/* Receives one filled rectangle of the run renderer: corners (x1, y1) and
 * (x2, y2), both inside, in colour index colour. */
typedef void (*SpEmit)(void *ctx, double x1, double y1, double x2, double y2, int32_t colour);

/* Scratch of the run renderer: per-pixel arrays of the band width,
 * grown (never per row) when a wider band comes. */
struct SpScratch {
    int32_t room;
    int32_t *prev, *row;
    int32_t *start;
};
void sp_scratch_free(SpScratch *s);

/* One interpolated column: screen x of the column, the first row's y,
 * column width and row height, the slot height in rows, the element count
 * with the new and previous threshold indexes, the threshold table. */
struct SpColumn {
    double x, y1, cw, rh;
    int32_t height;
    int32_t n;
    const int16_t *index;
    const int16_t *prev;
    const VIctt *table;
    int32_t entries;
};

/* The first column of a picture (band round(cw) wide from x) and a later
 * column (band round(1.5 cw) wide from x - cw / 2, interpolated from the
 * previous column's indexes), emitted as merged runs of equal colour. */
void sp_interp_first(const SpColumn &c, SpScratch *s, SpEmit emit, void *ctx);
void sp_interp_next(const SpColumn &c, SpScratch *s, SpEmit emit, void *ctx);

/* What a set-up spectrogram holds, for the tests. */
struct SpState {
    int32_t column, last, scroll, kept;
    double cw, rh;
    int32_t rows;
    uint8_t interp, pageDone;
    int16_t cursorW;
    uint8_t timeAxis, timeLabels;   // a time axis is made; its labels are shown
    double axBox[4];                // the box the time axis is drawn in
};
bool sp_state(QN_DATAGROUP *dg, SpState *st);

/* What a set-up stacked spectrogram holds, for the tests: its panels,
 * the colour-bar child and each panel's value-axis side (1 right, 3 left,
 * 0 none). */
struct SpsState {
    int32_t panels;
    QN_DATAGROUP *legend;
    QN_DATAGROUP *panel[16];
    int8_t side[16];
};
bool sps_state(QN_DATAGROUP *dg, SpsState *st);

#endif
