/* The digital readout VDdigits: up to five variables shown as numbers,
 * one cell per element, one line per variable, formatted by tick-label
 * functions that its setup installs (a fitted "%g" form, or the printf
 * format of the formatter argument "Value Format") and justified by the
 * argument "Justify". The data group's dispatch calls the methods. */
#ifndef QN_READOUT_H
#define QN_READOUT_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the value is the address of its builder. */
QN_API extern VDbuilder VDdigits;

/* Fills the table given (its own static one when none) and returns it. */
QN_API VDformatter *VDdigitsFormatter(VDformatter *table);

/* Methods, as those of the dials (qn_dial.h). */
QN_API int32_t VDdigitsSetup(QN_DATAGROUP *dg);
QN_API int32_t VDdigitsDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdigitsDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdigitsTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDdigitsQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDdigitsMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDdigitsCleanup(void *record);

/* Argument record of VDdigitsDefaultLabel; the first two words are its
 * label extent (width, lines, width again). */
typedef struct VDdigitsDefaultArgs {
    int32_t width;             /* characters */
    int16_t lines;             /* 1 */
    int16_t width2;            /* the width again */
    int8_t precision;          /* index of the "%.Ng" format, 0..14 */
    uint8_t log;               /* 1: the label shows log10 of the value */
} VDdigitsDefaultArgs;

/* Argument record of VDdigitsFormatLabel. room is the size of the label
 * buffer of this label (width + 1, at most VX_TICLABEL_ROOM), kept with
 * the label so that graphs of different widths never share it. */
typedef struct VDdigitsFormatArgs {
    int32_t width;             /* characters */
    int16_t lines;             /* 1 plus the newline characters of the format */
    int16_t width2;            /* the width again */
    uint8_t log;
    char format[32];           /* at most 31 characters and a zero byte */
    int32_t room;
} VDdigitsFormatArgs;

/* The tick-label functions (ticlabfcn) setup installs: with a value they
 * write its text into out (VX_TICLABEL_ROOM bytes); with none, the
 * label extent (VXlblextent). args is the data of the function's VIarg
 * block. */
QN_API int VDdigitsDefaultLabel(void *args, double *value, char *out, VItd *td);
QN_API int VDdigitsFormatLabel(void *args, double *value, char *out, VItd *td);

QN_END_DECLS

#endif
