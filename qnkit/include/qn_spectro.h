/* Spectrograms: a vector variable shown as an intensity picture, one
 * column per time slot and one row per element, each cell in the colour
 * of its value's colour threshold. VDspectro fills whole cells;
 * VDspectrointp interpolates the threshold index between neighbouring
 * elements and columns on devices that move rasters, and emits merged
 * runs of equal colour. Columns are added left to right; at the last slot
 * the picture starts again at the left (continuous mode), scrolls left by
 * the scroll amount (page mode) or clears (whole pages). */
#ifndef QN_SPECTRO_H
#define QN_SPECTRO_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: their values are the addresses of the builders. */
QN_API extern VDbuilder VDspectro;
QN_API extern VDbuilder VDspectrointp;

/* Builders: fill the table given (their own static one when none) with
 * the spectrogram methods and return it. */
QN_API VDformatter *VDspectroFormatter(VDformatter *table);
QN_API VDformatter *VDspectrointpFormatter(VDformatter *table);

/* Methods of both types. Setup: 1, or 0 (nothing kept) for another
 * builder, a guard refusal, a layout that does not fit or more elements
 * than pixel rows. DrContext and DrData: 1. TakeData: 1 when new data was
 * taken. Query: flags 0, 1, 5 and 7 (cell size: column width and row
 * height, two doubles) give 1; others 0 with a warning. Message: 1, does
 * nothing. Cleanup frees a private record (null allowed). */
QN_API int32_t VDspectroSetup(QN_DATAGROUP *dg);
QN_API int32_t VDspectroDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDspectroDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDspectroTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDspectroCleanup(void *record);
QN_API int32_t VDspectroQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDspectroMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

/* Stacked spectrograms: up to 16 vector variables as spectrogram panels
 * stacked from the bottom up (VDspectro or VDspectrointp panels), with a
 * shared title and labels, a colour bar of the last variable and value
 * axes alternating left and right. */
QN_API extern VDbuilder VDspectrostacked;
QN_API extern VDbuilder VDspectrointpstkd;
QN_API VDformatter *VDspectrostackedFormatter(VDformatter *table);
QN_API VDformatter *VDspectrointpstkdFormatter(VDformatter *table);

/* Setup: 1 (also when the value axes do not fit, with a warning), or 0
 * for another builder, a refusal, a variable neither scalar nor vector or
 * a context that does not fit. DrContext: 1, or 0 when a single panel's
 * context fails. TakeData, DrData: 1. Query: flag 0 writes each panel's
 * data box (four doubles each, at most 16) when out is given and the panel
 * count through the argument when it is given; flags 1 and 5 as a single
 * spectrogram; others 0 with a warning. Message: 0, does nothing. */
QN_API int32_t VDspectrostackedSetup(QN_DATAGROUP *dg);
QN_API int32_t VDspectrostackedDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t selector);
QN_API int32_t VDspectrostackedDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t selector);
QN_API int32_t VDspectrostackedTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDspectrostackedCleanup(void *record);
QN_API int32_t VDspectrostackedQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDspectrostackedMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
