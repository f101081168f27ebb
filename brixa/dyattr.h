/* Shared by the dynamics, threshold-table and command files: the kinds of
 * dynamic and the datum conversions of threshold tables. */
#ifndef BRIXA_DYATTR_H
#define BRIXA_DYATTR_H

#include "brixa.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kinds of dynamic in listing order, and the erase methods. */
extern const BAttrEnumEntry bx_dy_kind_enum[];
extern const BAttrEnumEntry bx_dy_erase_enum[];
/* True for the kinds whose data must be a threshold table (all but the
 * value kinds 30 to 38 and 40 to 44); BDyDirectKind is its negation. */
int BDyNeedsTT(long kind);
int BDyDirectKind(long kind);

/* The datum class of a table's type code: 'f', 'i', 't', 'O' or 'R'. */
int BTTDatumClass(int32_t code);
/* 1 for a threshold or bitset value a script may give: 0 to 32767. */
int BTTThresholdValid(long value);

#ifdef __cplusplus
}

#include <string>

/* Converts text to a datum of the type code; 0, or 1 with a message. A
 * text datum points into *textStore (the text in the library's encoding),
 * which must outlive the datum's use. */
int BStr2TTDatum(Tcl_Interp *interp, const char *text, int32_t code, intptr_t *datum, std::string *textStore);

/* The shortest text that reads back as the same float, written as Tcl
 * writes doubles ("20.0", "0.1", "1e+20"). */
std::string bx_float_plain(float value);
#endif

#endif
