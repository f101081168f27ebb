/* The hidden query rows of the graphical-object attribute table (a graph's
 * data box, slot sizes, the value or sample under a point ...) and the
 * parsers of the label, tick-label and time-label specs that the title and
 * label rows of graphs take. */
#include <string.h>

#include "brixa_internal.h"
#include "ptgqattr.h"
#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_graphobj.h"
#include "qn_graphrec.h"
#include "qn_lookup.h"

namespace {

VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

/* Room for the largest answer a formatter gives: sixteen data boxes of a
 * composite graph, or a pick list. Every query is handed a zeroed buffer of
 * this size, so no formatter can write past the answer it was given. */
union QueryAnswer {
    double boxes[16 * 4];
    double pair[2];
    double value;
    int32_t integer;
    uint8_t byte;
    VXpicklist picks;
};

QN_DATAGROUP *group_of(intptr_t object) { return VOdgGetDgp(handle_of(object)); }

Tcl_Obj *pair_obj(const double *p)
{
    Tcl_Obj *two[2] = {Tcl_NewDoubleObj(p[0]), Tcl_NewDoubleObj(p[1])};
    return Tcl_NewListObj(2, two);
}

int store(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

/* Splits the text into exactly want words; on failure appends head, the
 * text and "'." (after Tcl's own message when the text is no list). */
bool split_spec(Tcl_Interp *interp, const char *spec, int want, const char *head, int *count,
                const char ***words)
{
    *words = nullptr;
    if (Tcl_SplitList(interp, spec, count, words) != TCL_OK) {
        Tcl_AppendResult(interp, " ", head, spec, "'.", (char *)nullptr);
        return false;
    }
    if (*count != want) {
        Tcl_Free(reinterpret_cast<char *>(*words));
        *words = nullptr;
        Tcl_AppendResult(interp, head, spec, "'.", (char *)nullptr);
        return false;
    }
    return true;
}

int spec_fail(Tcl_Interp *interp, const char *head, const char *spec, const char **words)
{
    Tcl_Free(reinterpret_cast<char *>(words));
    Tcl_AppendResult(interp, head, spec, "'.", (char *)nullptr);
    return 1;
}

} // namespace

extern "C" {

int BGraphQuery(Tcl_Interp *interp, struct QN_DATAGROUP *group, int flag, intptr_t argument, void *answer)
{
    if (group && VPdgdfquery(group, flag, argument, answer) != 0)
        return 0;
    Tcl_AppendResult(interp, " Graph does not support this query.", (char *)nullptr);
    return 1;
}

int BParseQueryCoords(Tcl_Interp *interp, const char *attrName, double *point)
{
    int count = 0;
    const char **words = nullptr;
    if (Tcl_SplitList(nullptr, attrName, &count, &words) != TCL_OK || count != 3) {
        if (words)
            Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_AppendResult(interp, " Bad attribute specification '", attrName, "'.", (char *)nullptr);
        return 1;
    }
    int x = 0, y = 0;
    if (Tcl_GetInt(nullptr, words[1], &x) != TCL_OK || Tcl_GetInt(nullptr, words[2], &y) != TCL_OK) {
        Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_SetResult(interp, const_cast<char *>("Invalid coordinates."), TCL_STATIC);
        return 1;
    }
    Tcl_Free(reinterpret_cast<char *>(words));
    point[0] = x;
    point[1] = y;
    return 0;
}

int BParseLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format)
{
    static const char head[] = "Bad label spec '";
    int count = 0;
    const char **words = nullptr;
    if (!split_spec(interp, spec, 2, head, &count, &words))
        return 1;
    if (!*words[0]) {
        Tcl_Free(reinterpret_cast<char *>(words));
        *variable = nullptr;
        *format = nullptr;
        return 0;
    }
    DSVAR *v = BStr2Var(words[0]);
    if (!v || !BVarValid(v))
        return spec_fail(interp, head, spec, words);
    *variable = v;
    *format = Bstrclone(words[1]);
    Tcl_Free(reinterpret_cast<char *>(words));
    return 0;
}

int BParseTickLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format, int *length)
{
    static const char head[] = "Bad tick label spec '";
    int count = 0;
    const char **words = nullptr;
    if (!split_spec(interp, spec, 3, head, &count, &words))
        return 1;
    if (!*words[0] && !*words[1]) {
        Tcl_Free(reinterpret_cast<char *>(words));
        *variable = nullptr;
        *format = Bstrclone("");
        *length = 0;
        return 0;
    }
    int n = 0;
    if (Tcl_GetInt(nullptr, words[2], &n) != TCL_OK)
        return spec_fail(interp, head, spec, words);
    DSVAR *v = BStr2Var(words[0]);
    if (!v || !BVarValid(v))
        return spec_fail(interp, head, spec, words);
    *variable = v;
    *format = Bstrclone(words[1]);
    *length = n;
    Tcl_Free(reinterpret_cast<char *>(words));
    return 0;
}

int BParseTimeLabelSpec(Tcl_Interp *interp, const char *spec, struct DSVAR **variable, char **format, int *length,
                        int *increment)
{
    static const char head[] = "Bad Time label spec '";
    int count = 0;
    const char **words = nullptr;
    if (!split_spec(interp, spec, 4, head, &count, &words))
        return 1;
    if (!*words[0]) {
        Tcl_Free(reinterpret_cast<char *>(words));
        *variable = nullptr;
        *format = nullptr;
        *length = 0;
        *increment = 0;
        return 0;
    }
    DSVAR *v = BStr2Var(words[0]);
    if (!v || !BVarValid(v))
        return spec_fail(interp, head, spec, words);
    int n = 0, step = 0;
    if (Tcl_GetInt(nullptr, words[2], &n) != TCL_OK || Tcl_GetInt(nullptr, words[3], &step) != TCL_OK)
        return spec_fail(interp, head, spec, words);
    *variable = v;
    *format = Bstrclone(words[1]);
    *length = n;
    *increment = step;
    Tcl_Free(reinterpret_cast<char *>(words));
    return 0;
}

/* ---- Query readers: the row's argument is the query flag ---------------- */

/* Flag 0 and the title text box: a rectangle. Composite graphs write one
 * box per panel and the panel count through the argument; the reader keeps
 * the first box, the form every graph gives. */
int gqBoxRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
              const char *)
{
    QueryAnswer answer;
    memset(&answer, 0, sizeof answer);
    int32_t panels = 0;
    intptr_t argument = row->argument == V_Q_DATABOX ? reinterpret_cast<intptr_t>(&panels) : 0;
    if (BGraphQuery(interp, group_of(object), static_cast<int>(row->argument), argument, &answer))
        return 1;
    return store(interp, variable, BRect2Obj(answer.boxes));
}

int gqClippingRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    QueryAnswer answer;
    memset(&answer, 0, sizeof answer);
    if (BGraphQuery(interp, group_of(object), static_cast<int>(row->argument), 0, &answer))
        return 1;
    return store(interp, variable, Tcl_NewBooleanObj(answer.byte != 0));
}

int gqSizeRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    QueryAnswer answer;
    memset(&answer, 0, sizeof answer);
    if (BGraphQuery(interp, group_of(object), static_cast<int>(row->argument), 0, &answer))
        return 1;
    return store(interp, variable, pair_obj(answer.pair));
}

int gqIntegerRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    QueryAnswer answer;
    memset(&answer, 0, sizeof answer);
    if (BGraphQuery(interp, group_of(object), static_cast<int>(row->argument), 0, &answer))
        return 1;
    return store(interp, variable, Tcl_NewLongObj(answer.integer));
}

/* Queries at a point: the slot (an integer) or the sample (a double). */
int gqPointRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *attrName)
{
    double point[2] = {0, 0};
    if (BParseQueryCoords(interp, attrName, point))
        return 1;
    VXqpoint where{point[0], point[1]};
    QueryAnswer answer;
    memset(&answer, 0, sizeof answer);
    int flag = static_cast<int>(row->argument);
    if (BGraphQuery(interp, group_of(object), flag, reinterpret_cast<intptr_t>(&where), &answer))
        return 1;
    if (flag == V_Q_SLOTAT)
        return store(interp, variable, Tcl_NewLongObj(answer.integer));
    return store(interp, variable, Tcl_NewDoubleObj(answer.value));
}

/* Queries at a point for each variable of the graph in turn: one double
 * per variable. The first refusal stops; what was gathered is stored in
 * every case. */
int gqPerVariableRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t,
                      const char *variable, const char *attrName)
{
    double point[2] = {0, 0};
    if (BParseQueryCoords(interp, attrName, point))
        return 1;
    QN_DATAGROUP *group = group_of(object);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    int failed = 0;
    intptr_t count = group ? reinterpret_cast<intptr_t>(VGdgvd(group, 0)) : 0;
    for (intptr_t i = 1; i <= count && i <= INT32_MAX; i++) {
        VXpickentry pick{VGdgvd(group, static_cast<int32_t>(i)), static_cast<int32_t>(i)};
        VXqpick where{point[0], point[1], &pick, 0};
        QueryAnswer answer;
        memset(&answer, 0, sizeof answer);
        if (BGraphQuery(interp, group, static_cast<int>(row->argument), reinterpret_cast<intptr_t>(&where),
                        &answer)) {
            failed = 1;
            break;
        }
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewDoubleObj(answer.value));
    }
    if (!group)
        failed = BGraphQuery(interp, group, static_cast<int>(row->argument), 0, nullptr);
    if (!Tcl_SetVar2Ex(interp, variable, nullptr, list, TCL_LEAVE_ERR_MSG))
        failed = 1;
    Tcl_DecrRefCount(list);
    return failed;
}

} // extern "C"
