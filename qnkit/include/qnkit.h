/* The whole exported interface of the display library, family by family. */
#ifndef QNKIT_H
#define QNKIT_H

#include "qn_types.h"

/* Core services */
#include "qn_memory.h"
#include "qn_error.h"
#include "qn_string.h"
#include "qn_utility.h"
#include "qn_strlist.h"
#include "qn_tables.h"
#include "qn_random.h"
#include "qn_mbtext.h"
#include "qn_keystring.h"
#include "qn_config.h"
#include "qn_environ.h"
#include "qn_registry.h"
#include "qn_files.h"
#include "qn_sprintf.h"
#include "qn_patmatch.h"

/* Graphics device layer */
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_grmodel.h"

/* Object model */
#include "qn_objects.h"
#include "qn_deque.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "qn_color.h"
#include "qn_stream.h"

#endif
