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
#include "qn_names.h"
#include "qn_files.h"
#include "qn_sprintf.h"
#include "qn_patmatch.h"
#include "qn_tablefile.h"

/* Graphics device layer */
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_grmodel.h"
#include "qn_grlocator.h"
#include "qn_grlog.h"
#include "qn_logdev.h"
#include "qn_grgeom.h"
#include "qn_grregion.h"
#include "qn_grdump.h"
#include "qn_grpalpick.h"
#include "qn_vprect.h"
#include "qn_colortable.h"
#include "qn_pixarray.h"
#include "qn_grvfont.h"
#include "qn_grfontname.h"
#include "qn_grtextarea.h"
#include "qn_grmsgpane.h"
#include "qn_grdevtext.h"
#include "qn_metafile.h"

/* Object model */
#include "qn_objects.h"
#include "qn_deque.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "qn_color.h"
#include "qn_stream.h"
#include "qn_drawing.h"
#include "qn_viewport.h"
#include "qn_screen.h"
#include "qn_prim.h"
#include "qn_rectlist.h"
#include "qn_objtext.h"
#include "qn_blink.h"
#include "qn_objutil.h"

/* Graphical object types */
#include "qn_shape.h"
#include "qn_point.h"
#include "qn_line.h"
#include "qn_filleffect.h"
#include "qn_imagefile.h"
#include "qn_pixmap.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_text.h"
#include "qn_vtext.h"
#include "qn_sftext.h"
#include "qn_graphnode.h"
#include "qn_rectangle.h"
#include "qn_polygon.h"
#include "qn_arc.h"
#include "qn_circle.h"
#include "qn_ellipse.h"

/* Data model */
#include "qn_datarec.h"
#include "qn_view.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dstream.h"
#include "qn_fcncall.h"
#include "qn_fdsrandom.h"
#include "qn_fdseval.h"
#include "qn_graphbody.h"
#include "qn_viewfile.h"
#include "qn_viewapi.h"

/* Display runtime */
#include "qn_init.h"
#include "qn_rule.h"

/* Graph objects and layout */
#include "qn_graphrec.h"
#include "qn_datagroup.h"
#include "qn_vardesc.h"
#include "qn_graphattr.h"

/* Window display driver */
#include "qn_ddw.h"

#endif
