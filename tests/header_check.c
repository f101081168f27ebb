/* The exported interface must be usable from C: this file is compiled as C
 * with the library's warnings, and fails the build if any header is not. */
#include "qnkit.h"

int qn_header_check(void) { return VOhpMaxIndex() > 0; }
