/* What the message list (msglist.cpp) shows to its own tests: the text
 * area its pane is shown in. */
#ifndef QN_FORMATTERS_MSGLIST_INTERNAL_H
#define QN_FORMATTERS_MSGLIST_INTERNAL_H

#include "qn_formatter.h"
#include "qn_grtextarea.h"

/* The group's text area, null without a record or without message parts. */
VUta vd_message_area(QN_DATAGROUP *dg);

#endif
