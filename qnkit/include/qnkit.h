/* The whole exported interface of the display library, family by family. */
#ifndef QNKIT_H
#define QNKIT_H

#include "qn_types.h"
#include "qn_memory.h"
#include "qn_error.h"

#endif
