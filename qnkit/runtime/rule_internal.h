/* Declarations shared by the rule files (rule.cpp, ruletext.cpp) and the
 * seams through which rules reach the view file: the records a view file
 * reads are found again by their saved pointer ids, and a variable named
 * by a rule is written under the id the view file gives its record. */
#ifndef QN_RULE_INTERNAL_H
#define QN_RULE_INTERNAL_H

#include <cstdint>
#include "qn_rule.h"

struct RUhooks {
    /* The record read (or to be read) for a saved pointer id, made
     * zero-filled on first sight, 0 for id 0: the view file's record
     * lookup. Null until the view file installs it: a variable id then
     * gives 0 with an error. */
    void *(*findEntry)(uint32_t id, int32_t size);
    /* The pointer id under which the view file writes a record. Null: the
     * low 32 bits of the record's address. */
    uint32_t (*recordId)(const void *record);
};

extern RUhooks RU_hooks;

/* The rule part codes of the list functions and the utilities. */
enum { RU_EVENT = 1, RU_COND = 2, RU_ACTION = 3 };

/* The name of a kind of a part (the extension's attribute names and
 * action descriptions), or null for a kind outside the part's range. */
const char *ru_kind_name(int part, int kind);

/* The variable read for a saved id through the view file's lookup; 0 for
 * id 0, for an id without record and without the lookup (reported once
 * per call with the routine given). */
DSVAR *ru_find_dsvar(uint32_t id, const char *routine);

/* Fills row 36 of the object-type interface and the rules' seam of the
 * data model; rule.cpp does this when it is loaded, start-up and readers
 * that see only the stream may call it again. */
void vo_ru_install();

#endif
