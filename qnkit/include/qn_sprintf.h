/* The bounded formatter: VIsprintf writes printf-style text into a buffer of
 * a given size and never past it, with backslash escapes in the format,
 * Roman numerals (%r, %R) and its own floating-point digits.
 * VIsprintfCheckFormat decides whether a user's format suits one value. */
#ifndef QN_SPRINTF_H
#define QN_SPRINTF_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* What VIsprintfCheckFormat found in a format; fields in this order. */
typedef struct VIsprintfDesc {
    uint32_t type;             /* value type of the call */
    const char *format;        /* the format examined */
    const char *literal;       /* the format's start when it has a prefix, else null */
    uint32_t literalLength;    /* characters up to and including the '%' */
    uint32_t leftJustify;      /* 1 for '-' */
    uint8_t pad;               /* ' ', or '0' when the width begins with 0 */
    uint8_t sign;              /* '+', ' ' or 0 */
    uint32_t alternate;        /* 1 for '#' */
    uint32_t widthFromArg;     /* 1 for '*' */
    uint32_t width;            /* the width digits (0 with '*') */
    uint32_t precisionFromArg; /* 1 for ".*" */
    uint32_t precision;        /* the precision digits */
    uint32_t precisionGiven;   /* set together with precisionFromArg */
    uint32_t isLong;           /* 1 for 'l' */
    uint8_t conversion;        /* the conversion character */
    const char *rest;          /* text after the conversion, null when none */
} VIsprintfDesc;

/* Formats into buffer, which holds size bytes including the terminator.
 * Integer conversions (d i o u x X p c r R, and '*' widths) read a 32-bit
 * int, s reads a pointer, e E f g G read a double. Returns buffer when the
 * whole text fitted, else 0 with the text that fitted terminated. */
QN_API char *VIsprintf(char *buffer, int32_t size, const char *format, ...);

/* Examines the first conversion of format. Stores its character through
 * conversion and its width digits through width (either may be null) and
 * fills desc when given. Returns 1 when the format holds exactly that one
 * conversion (besides literal "%%"), takes no '*' argument, and the
 * conversion suits a value of the given type; else 0. Types are the
 * element types of data source variables: 0 any, 7 float, 8 double,
 * 9 text, any other an integer type. */
QN_API int32_t VIsprintfCheckFormat(const char *format, char *conversion, int32_t *width,
                                    int32_t type, VIsprintfDesc *desc);

QN_END_DECLS

#endif
