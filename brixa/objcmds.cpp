/* The object command table, registered at start-up after the standard
 * commands: the generic object commands, and the technique, display-format
 * and rule commands. Rows keep the table's fixed order; the container,
 * constructor, dynamics and threshold-table commands take their places as
 * they are added. */
#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_set>
#include <vector>
#include <utility>

#include "brixa_internal.h"
#include "dycmds.h"
#include "qn_deque.h"
#include "qn_dynamic.h"
#include "qn_graphobj.h"
#include "qn_input.h"
#include "qn_objects.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rule.h"
#include "qn_arc.h"
#include "qn_circle.h"
#include "qn_ellipse.h"
#include "qn_filleffect.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_line.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_viewapi.h"
#include "qn_vtext.h"
#include "qn_drawing.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_objutil.h"
#include "qn_tscreen.h"
#include "qn_vdobject.h"
#include "qn_sftext.h"

namespace {

/* Sub-operations of the attribute command rows (their client data). */
enum { ATTR_GET = 0, ATTR_SET = 1, ATTR_INFO = 2 };

// The client data pointer carries a small number and is never followed as an address; mode_data
// packs it the same way for the command table.
intptr_t mode_of(ClientData clientData) { return reinterpret_cast<intptr_t>(clientData); }

// The head must end with an opening quote, because the closing quote and the full stop are added
// here: head "Invalid object '" and word "x9" give "Invalid object 'x9'." The reset comes first so
// that text left by an earlier call does not end up in front of the message.
void set_message(Tcl_Interp *interp, const char *head, const char *word)
{
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, head, word, "'.", nullptr);
}

/* The live object that the word names, or 0 after the "Invalid object"
 * message. */
VOhandle object_arg(Tcl_Interp *interp, const char *word)
{
    VOhandle ob = BStr2Object(word);
    if (!ob)
        set_message(interp, "Invalid object '", word);
    return ob;
}

// TCL_VOLATILE makes Tcl copy the text at once, so the buffer that BObject2Str returns need not
// outlive this call.
void set_object_result(Tcl_Interp *interp, VOhandle ob)
{
    Tcl_SetResult(interp, BObject2Str(ob), TCL_VOLATILE);
}

/* Two numbers "x y" read in the C locale. */
bool bx_scan_two(const char *text, double *x, double *y)
{
    // The first scan leaves end just behind the number it read, and the second scan starts from
    // there; when the first fails, y is left untouched.
    const char *end = nullptr;
    if (!bx_scan_double(text, x, &end))
        return false;
    return bx_scan_double(end, y, &end);
}

/* ---- Generic object commands ---------------------------------------------- */

int ObjStatsCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    // Tcl_DStringResult hands the text over to the interpreter and leaves the string empty again,
    // so no Tcl_DStringFree is needed here. The list commands for techniques and formats follow
    // the same pattern.
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    BObjectStats(&ds);
    Tcl_DStringResult(interp, &ds);
    return TCL_OK;
}

// A word that names no live object is the answer false here, not an error as it is in the commands
// that go through object_arg.
int ObjValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, BStr2Object(argv[1]) != 0);
}

// Gives up one reference, the counterpart of obj-reference, so an object that something else still
// refers to lives on. A deque is left as it is: the script gets TCL_OK and only stderr shows the
// warning. The cont-delete row runs this same function.
int ObjDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    if (VOdqValid(ob))
        fputs("warning: deques may not be removed now!\n", stderr);
    else
        VOobDereference(ob);
    return TCL_OK;
}

// The first test that fits decides: a graph and an input object have a reset of their own, and any
// other object is reset through its dynamics, if it has them. An object with none of these is left
// alone and the command still succeeds.
int ObjResetCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    if (VOdgValid(ob))
        VOdgReset(ob);
    else if (VOinValid(ob))
        VOinReset(ob);
    else if (VOhandle dynamics = VOobDyGet(ob))
        VOdyReset(dynamics, ob);
    return TCL_OK;
}

/* ---- Moving and transforming ------------------------------------------------ */

/* The entries of a deque, or of a drawing through its object deque; 0 for
 * any other object. */
VOhandle entries_of(VOhandle ob)
{
    if (VOdqValid(ob))
        return ob;
    if (VOdrValid(ob))
        return VOdrGetObjectDeque(ob);
    return 0;
}

/* Containers met on a walk: each is walked once, so one that holds itself
 * ends instead of recursing without end. */
using Visited = std::unordered_set<VOhandle>;

// Goes down through deques and drawings and moves the objects at the bottom. The set is passed by
// reference through the whole recursion, so that a container met at any depth is remembered.
void move_object(VOhandle ob, bool relative, double x, double y, Visited &seen)
{
    if (VOhandle dq = entries_of(ob)) {
        // The key is the deque and not the handle passed in, so a drawing and its own object deque
        // count as one container.
        if (!seen.insert(dq).second)
            return;
        for (int32_t i = VOdqSize(dq); i >= 1; i--)
            move_object(static_cast<VOhandle>(VOdqGetEntry(dq, i)), relative, x, y, seen);
        return;
    }
    // The two calls use different letters. For a point 'a' is the relative move and 'A' the
    // absolute one, while VOuObMove takes 'r' for relative and 'a' for absolute; mixing them up
    // would turn one kind of move into the other.
    if (VOptValid(ob))
        VOptMoveFloat(ob, relative ? 'a' : 'A', x, y);
    else
        VOuObMove(ob, relative ? 'r' : 'a', x, y);
}

// All words are checked before anything moves, so a bad coordinate or flag leaves the object where
// it was. Without the third argument the move is absolute.
int ObjMoveCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    double x = 0, y = 0;
    if (!bx_scan_two(argv[2], &x, &y)) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid coordinates."), TCL_STATIC);
        return TCL_ERROR;
    }
    int relative = 0;
    // Tcl_GetBoolean gets no interpreter, so it leaves no message of its own and the result holds
    // just the text set below.
    if (argc > 3 && Tcl_GetBoolean(nullptr, argv[3], &relative) != TCL_OK) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid relative move specfication."), TCL_STATIC);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    Visited seen;
    move_object(ob, relative != 0, x, y, seen);
    return TCL_OK;
}

/* The scales change places when the angle, brought into 0..360, lies in
 * 45..135 or 225..315 (exclusive): a quarter turn either way. */
bool swaps_scales(double a)
{
    // Worked values: 450 becomes 90 and gives true; -90 becomes 270 and gives true; 405 becomes 45
    // and gives false, since the bounds are excluded. The second loop also takes -360 itself,
    // which becomes 0, so after both loops one more addition is enough for a negative rest.
    while (a >= 360.0)
        a -= 360.0;
    while (a <= -360.0)
        a += 360.0;
    if (a < 0.0)
        a += 360.0;
    return (a > 45.0 && a < 135.0) || (a > 225.0 && a < 315.0);
}

// The scales given are along the axes of the surrounding drawing, while the sub-drawing keeps its
// scales along its own axes. When it already stands a quarter turn round, its x axis lies along
// the outer y axis, so the two factors trade places. The angle before this transformation counts,
// which is why the test comes ahead of the rotation.
void xform_subdrawing(VOhandle sd, double sx, double sy, double angle)
{
    if (swaps_scales(VOsdRotate(sd, 0.0)))
        std::swap(sx, sy);
    // Zero is not passed on as a scale or an angle: the clone code below calls VOsdScale and
    // VOsdRotate with 0.0 to read the current value, so a zero here means that the property stays
    // as it is.
    if (sx != 0.0)
        VOsdXScale(sd, sx);
    if (sy != 0.0)
        VOsdYScale(sd, sy);
    if (angle != 0.0)
        VOsdRotate(sd, angle);
}

// Gives a size of at least 1, with the fraction cut off: 7 by 1.5 is 10.5 and gives 10, while 3 by
// 0.1 is 0.3, which is cut to 0 and raised to 1. The upper limit is applied before the cast,
// because converting a double too large for int32_t is undefined in C++.
int32_t scaled_size(int32_t value, double scale)
{
    double v = static_cast<double>(value) * scale;
    int32_t n = v >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
    return n < 1 ? 1 : n;
}

// Walks containers as move_object does, then works on a single object in two steps. First its
// points go through the transform xf; then the sizes and angles that points do not express are
// adjusted from sx, sy and angle. The caller must therefore pass scales and an angle that agree
// with xf.
void scale_trans_rot(VOhandle ob, VOhandle xf, double sx, double sy, double angle, Visited &seen)
{
    if (VOhandle dq = entries_of(ob)) {
        if (!seen.insert(dq).second)
            return;
        for (int32_t i = VOdqSize(dq); i >= 1; i--)
            scale_trans_rot(static_cast<VOhandle>(VOdqGetEntry(dq, i)), xf, sx, sy, angle, seen);
        return;
    }
    // Index 0 asks VOobPtGet for the number of points; the points themselves are numbered from 1.
    int32_t n = static_cast<int32_t>(VOobPtGet(ob, 0));
    for (int32_t i = n; i >= 1; i--) {
        VOhandle pt = VOobPtGet(ob, i);
        float at[2] = {0, 0};
        VOptGetFloat(pt, at, nullptr);
        double x = at[0], y = at[1];
        VOxfDpPoint(xf, &x, &y);
        // Rounds to a whole coordinate, halves away from zero: 2.5 becomes 3.0 and is cut to 3,
        // and -2.5 becomes -3.0 and is cut to -3. Adding 0.5 to a negative value would pull it
        // towards zero instead, hence the choice by sign.
        x = static_cast<double>(static_cast<long>(x + (x < 0 ? -0.5 : 0.5)));
        y = static_cast<double>(static_cast<long>(y + (y < 0 ? -0.5 : 0.5)));
        // The transform has already given the final position, so the point is moved absolutely.
        VOptMoveFloat(pt, 'A', x, y);
    }
    int type = VOobType(ob);
    if (type == 13) {
        /* An icon's height follows the y scale and its width the x scale. */
        int32_t height = 0, width = 0;
        VOicGet(ob, VOIC_HEIGHT, &height, VOIC_WIDTH, &width, 0);
        VOicSet(ob, VOIC_HEIGHT, scaled_size(height, sy), VOIC_WIDTH, scaled_size(width, sx), 0);
    } else if (VOsdValid(ob)) {
        xform_subdrawing(ob, sx, sy, angle);
    } else if (VOttValid(ob)) {
        // The loop runs down to 0 inclusive because entry 0 is the table's default datum, which
        // has to be transformed like the others. Data that are not sub-drawings are passed over.
        for (int32_t i = VOttSize(ob); i >= 0; i--) {
            int32_t key = 0;
            intptr_t datum = 0;
            if (VOttGetThresh(ob, i, &key, &datum) && VOsdValid(static_cast<VOhandle>(datum)))
                xform_subdrawing(static_cast<VOhandle>(datum), sx, sy, angle);
        }
    } else if (VOvtValid(ob) || VOsfValid(ob)) {
        // The whole attribute record is read, three text fields are changed and the record is
        // written back, so the object's other attributes keep their values.
        VOattr record;
        memset(&record, 0, sizeof record);
        VOobAtGet(ob, &record);
        double tsx = sx, tsy = sy;
        // Text width and height run along the text's own direction, so a quarter turn swaps the
        // factors as for a sub-drawing. The test needs the old angle and must stay ahead of the
        // line that adds the new one.
        if (swaps_scales(record.textAngle))
            std::swap(tsx, tsy);
        record.textWidth = static_cast<float>(record.textWidth * tsx);
        record.textHeight = static_cast<float>(record.textHeight * tsy);
        // The sum is not brought back into 0..360: 350 plus 20 is stored as 370. swaps_scales
        // reduces the angle itself, so a later call treats it as 10.
        record.textAngle = static_cast<float>(record.textAngle + angle);
        VOobAtSet(ob, &record);
    }
}

// Takes an object list, a fix point, two scales and an angle, and turns them into one transform
// that is applied to each object in the list. The number words are all checked before the list is
// split, so a bad number changes nothing.
int ObjXformCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    double fix[2] = {0, 0};
    if (!BStr2Point(argv[2], fix)) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid fix point."), TCL_STATIC);
        return TCL_ERROR;
    }
    double sx = 0, sy = 0, angle = 0;
    // The result is emptied once here, since Tcl_GetDouble writes its own message into it and the
    // lines below add to that message which of the three numbers was at fault.
    Tcl_ResetResult(interp);
    if (Tcl_GetDouble(interp, argv[3], &sx) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid x scale.", nullptr);
        return TCL_ERROR;
    }
    if (Tcl_GetDouble(interp, argv[4], &sy) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid y scale.", nullptr);
        return TCL_ERROR;
    }
    if (Tcl_GetDouble(interp, argv[5], &angle) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid angle.", nullptr);
        return TCL_ERROR;
    }
    int n = 0;
    const char **elements = nullptr;
    if (Tcl_SplitList(interp, argv[1], &n, &elements) != TCL_OK)
        return TCL_ERROR;
    // The transform is put together from parts: bring the fix point to the origin, rotate there,
    // then scale and move back. This keeps the fix point in place. With fix point 10 20, scales 2
    // and 1 and no rotation, the point 15 20 becomes 5 0, then 10 0, and ends at 20 20.
    VOhandle toOrigin = VOxfStCreate(1.0, -fix[0], -fix[1]);
    VOhandle rotate = VOxfRotCreate(angle, 0.0, 0.0);
    VOhandle first = VOxfCatCreate(toOrigin, rotate);
    // Each part is released as soon as the combined transform has been made from it, so just xf is
    // left to release after the loop.
    VOxfDereference(toOrigin);
    VOxfDereference(rotate);
    VOhandle back = VOxfSxytCreate(sx, sy, fix[0], fix[1]);
    VOhandle xf = VOxfCatCreate(first, back);
    VOxfDereference(first);
    VOxfDereference(back);
    int failed = 0;
    // One set serves the whole list, so a container that is named twice, or that also lies inside
    // another one in the list, is transformed once.
    Visited seen;
    for (int i = 0; i < n; i++) {
        VOhandle ob = BStr2Object(elements[i]);
        // A bad word does not stop the loop. Its message is added to the result, the remaining
        // objects are still transformed, and the command fails at the end; an error from here does
        // not mean that nothing has changed.
        if (!ob) {
            Tcl_AppendResult(interp, " Argument ", elements[i], " not a valid object.", nullptr);
            failed = 1;
            continue;
        }
        scale_trans_rot(ob, xf, sx, sy, angle, seen);
    }
    VOxfDereference(xf);
    // Tcl_SplitList puts the pointer array and the words into one block, so a single Tcl_Free
    // releases everything, and no element may be used afterwards.
    Tcl_Free(reinterpret_cast<char *>(elements));
    return failed ? TCL_ERROR : TCL_OK;
}

/* ---- Clone and affected objects ------------------------------------------------ */

/* A threshold table whose default datum is a sub-drawing: every entry gets
 * a new sub-drawing of its own file and view, placed as the default one. */
VOhandle clone_subdrawing_table(VOhandle table, VOhandle def)
{
    // One cloned point is shared by the new sub-drawings, so they all sit at the same place
    // without being tied to the point of the original table.
    VOhandle point = VOptClone(VOsdPtGet(def, 1));
    double scale = VOsdScale(def, 0.0);
    double rotation = VOsdRotate(def, 0.0);
    VOattr attr;
    memset(&attr, 0, sizeof attr);
    VOsdAtGet(def, &attr);
    // VOsdViKeep is called with 2 to read the setting and, in make below, with 1 to turn it on.
    bool keep = VOsdViKeep(def, 2) == 1;
    auto make = [&](VOhandle from) {
        // File name and view come from the entry being copied, while point, scale and attributes
        // come from the default sub-drawing.
        VOhandle sd = VOsdCreate(VOsdFilename(from), reinterpret_cast<intptr_t>(VOsdViGet(from)), point, scale,
                                 &attr);
        if (sd && keep)
            VOsdViKeep(sd, 1);
        if (sd && rotation != 0.0)
            VOsdRotate(sd, rotation);
        return sd;
    };
    // The default has to exist first because the new table is created around it; without it there
    // is no copy.
    VOhandle first = make(def);
    if (!first)
        return 0;
    // The copy gets a clone of the table's VOttVd handle, so the two tables do not share one.
    VOhandle copy = VOttObCreate(VOvdClone(VOttVd(table)), first);
    if (!copy)
        return 0;
    // Counting starts at 1, as entry 0, the default, already went in when the table was created.
    // An entry whose datum is not a sub-drawing, or for which none can be made, is left out of the
    // copy.
    for (int32_t i = 1; i <= VOttSize(table); i++) {
        int32_t key = 0;
        intptr_t datum = 0;
        if (VOttGetThresh(table, i, &key, &datum) && VOsdValid(static_cast<VOhandle>(datum)))
            if (VOhandle sd = make(static_cast<VOhandle>(datum)))
                VOttAddThresh(copy, key, static_cast<intptr_t>(sd));
    }
    return copy;
}

int ObjCloneCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    // The current screen is changed just for the time of the copy. It is put back before the
    // result is looked at, so that the failure path restores it as well.
    VOhandle previous = TscSetCurrentScreen(LoadSc());
    VOhandle copy = 0;
    int32_t key = 0;
    intptr_t def = 0;
    // Just a table whose default datum is a sub-drawing takes the special route; a table with any
    // other default is cloned by VOobClone like the remaining objects.
    if (VOttValid(ob) && VOttGetThresh(ob, 0, &key, &def) && VOsdValid(static_cast<VOhandle>(def)))
        copy = clone_subdrawing_table(ob, static_cast<VOhandle>(def));
    else
        copy = VOobClone(ob);
    TscSetCurrentScreen(previous);
    if (!copy) {
        Tcl_SetResult(interp, const_cast<char *>("Unable to clone object."), TCL_STATIC);
        return TCL_ERROR;
    }
    set_object_result(interp, copy);
    return TCL_OK;
}

/* Gathers the points of ob (itself when it has none; the entries of a
 * container, each container once); false at the first dead element. */
void collect_points(VOhandle ob, std::unordered_set<VOhandle> &points, Visited &seen)
{
    if (VOhandle dq = entries_of(ob)) {
        if (!seen.insert(dq).second)
            return;
        for (int32_t i = VOdqSize(dq); i >= 1; i--)
            collect_points(static_cast<VOhandle>(VOdqGetEntry(dq, i)), points, seen);
        return;
    }
    int32_t n = static_cast<int32_t>(VOobPtGet(ob, 0));
    // An object without points stands for itself, so that a reference chain that leads to it can
    // still match in point_hits.
    if (n <= 0) {
        points.insert(ob);
        return;
    }
    for (int32_t i = n; i >= 1; i--)
        points.insert(VOobPtGet(ob, i));
}

/* True when pt, or a point it refers to through reference points, is in
 * the set; a chain that comes back on itself ends. */
bool point_hits(VOhandle pt, const std::unordered_set<VOhandle> &points)
{
    // Follows the references one by one: if p refers to q, and q refers to r, which is in the set,
    // the third turn finds it. The walk ends at a point without a reference or at one that the
    // chain has already met.
    std::unordered_set<VOhandle> chain;
    while (pt && chain.insert(pt).second) {
        if (points.count(pt))
            return true;
        VOhandle reference = 0;
        // Null is passed for the values that are not wanted; only the reference point is asked
        // for, and it stays 0 if the call sets none.
        VOptGetParams(pt, nullptr, nullptr, nullptr, nullptr, &reference);
        pt = reference;
    }
    return false;
}

// Collects the objects below ob that depend on one of the points, in the order of the walk. The
// vector keeps that order, while the set beside it makes sure that an object lying in several
// containers is listed once.
void find_affected(VOhandle ob, const std::unordered_set<VOhandle> &points, std::vector<VOhandle> &found,
                   std::unordered_set<VOhandle> &foundSet, Visited &seen)
{
    if (VOhandle dq = entries_of(ob)) {
        if (!seen.insert(dq).second)
            return;
        for (int32_t i = 1; i <= VOdqSize(dq); i++)
            find_affected(static_cast<VOhandle>(VOdqGetEntry(dq, i)), points, found, foundSet, seen);
        return;
    }
    bool hit = false;
    // A threshold table is judged by the first point of its default datum alone; the other entries
    // are not looked at.
    if (VOttValid(ob)) {
        int32_t key = 0;
        intptr_t def = 0;
        if (VOttGetThresh(ob, 0, &key, &def) && def && VOobPtGet(static_cast<VOhandle>(def), 0) > 0)
            hit = point_hits(VOobPtGet(static_cast<VOhandle>(def), 1), points);
    } else {
        // One matching point is enough, so the loop stops at the first hit.
        for (int32_t i = static_cast<int32_t>(VOobPtGet(ob, 0)); i >= 1 && !hit; i--)
            hit = point_hits(VOobPtGet(ob, i), points);
    }
    if (hit && foundSet.insert(ob).second)
        found.push_back(ob);
}

// Lists the objects within a container, or the threshold table itself, that would be touched by a
// change to the given objects. It works in two passes: collect_points turns the list into a set of
// points, then find_affected searches the container for objects that rest on them.
int ObjAffectedCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = object_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    if (!(VOdqValid(c) || VOdrValid(c) || VOttValid(c))) {
        set_message(interp, "Invalid argument '", argv[1]);
        return TCL_ERROR;
    }
    int n = 0;
    const char **elements = nullptr;
    if (Tcl_SplitList(nullptr, argv[2], &n, &elements) != TCL_OK) {
        set_message(interp, "Invalid object list '", argv[2]);
        return TCL_ERROR;
    }
    std::unordered_set<VOhandle> points;
    Visited seen;
    for (int i = 0; i < n; i++) {
        VOhandle ob = BStr2Object(elements[i]);
        if (!ob) {
            // The message has to be made before the block is freed, since the word it quotes lies
            // inside that block.
            set_message(interp, "Invalid parameter '", elements[i]);
            Tcl_Free(reinterpret_cast<char *>(elements));
            return TCL_ERROR;
        }
        collect_points(ob, points, seen);
    }
    Tcl_Free(reinterpret_cast<char *>(elements));
    std::vector<VOhandle> found;
    std::unordered_set<VOhandle> foundSet;
    // The search needs a set of its own. If the container searched was also named in the object
    // list, the first pass has marked it as walked, and with the same set the search would skip it
    // and find nothing.
    Visited walked;
    find_affected(c, points, found, foundSet, walked);
    /* Each find goes to the front: the last found comes first. */
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        Tcl_ListObjAppendElement(nullptr, list, BTcl_NewOBJECTObj(*it));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// Takes one more reference for the script, to be given back with obj-delete. A deque is refused in
// the same way as there: a warning on stderr and TCL_OK.
int ObjReferenceCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    if (VOdqValid(ob))
        fputs("warning: deques may not be referenced now!\n", stderr);
    else
        VOobReference(ob);
    return TCL_OK;
}

// Serves the get, set and info rows, told apart by their client data. The object goes to the table
// functions as a handle with key 0; named_attr_cmd does it the other way round.
int ObjAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t mode = mode_of(clientData);
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, bobjattrtab, ob, 0);
    // The command word and the object word are skipped, so the table functions see just the
    // attribute words; the last argument is true for set and false for get.
    return BAttrDo(interp, bobjattrtab, argc - 2, argv + 2, ob, 0, "object", mode == ATTR_SET);
}

/* The index word of the point commands: lowest..n, or the message. */
bool index_arg(Tcl_Interp *interp, const char *word, int lowest, int n, int *index)
{
    // The order of the tests matters: the number is compared only after it was read successfully.
    // With lowest 1 and an object without points, n is 0 and every index is refused. The caller
    // may use the index only when the function returns true.
    if (Tcl_GetInt(nullptr, word, index) != TCL_OK || *index < lowest || *index > n) {
        Tcl_SetResult(interp, const_cast<char *>("Bad index specified."), TCL_STATIC);
        return false;
    }
    return true;
}

// Replaces one existing point, so the index runs from 1 to the number of points; this command can
// neither add a point nor take one away.
int ObjPtSetCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    int index = 0;
    if (!index_arg(interp, argv[2], 1, static_cast<int>(VOobPtGet(ob, 0)), &index))
        return TCL_ERROR;
    VOhandle point = BStr2Object(argv[3]);
    if (!point || !VOptValid(point)) {
        set_message(interp, "Invalid point '", argv[3]);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    /* The extra reference keeps the point alive when it replaces itself. */
    VOobReference(point);
    VOobPtSet(ob, index, point);
    VOobDereference(point);
    return TCL_OK;
}

// The index is the number of points that come before the new one: 0 puts it in front, and -1
// stands for the end. With four points, -1 is turned into 4, the same as giving 4 directly.
int PyPtAddCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    int n = static_cast<int>(VOobPtGet(ob, 0));
    int index = 0;
    if (!index_arg(interp, argv[2], -1, n, &index))
        return TCL_ERROR;
    VOhandle point = BStr2Object(argv[3]);
    if (!point || !VOptValid(point)) {
        set_message(interp, "Invalid point '", argv[3]);
        return TCL_ERROR;
    }
    if (!VOpyValid(ob)) {
        set_message(interp, "Invalid polyline '", argv[1]);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    VOpyPtAdd(ob, index == -1 ? n : index, point);
    return TCL_OK;
}

// The index is checked against the point count of any object first, and only then is the object
// required to be a polyline, so an index out of range is reported ahead of a wrong type.
int PyPtRemoveCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle ob = object_arg(interp, argv[1]);
    if (!ob)
        return TCL_ERROR;
    int index = 0;
    if (!index_arg(interp, argv[2], 1, static_cast<int>(VOobPtGet(ob, 0)), &index))
        return TCL_ERROR;
    if (!VOpyValid(ob)) {
        set_message(interp, "Invalid polyline '", argv[1]);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    VOpyPtDelete(ob, index);
    return TCL_OK;
}

int PmSaveCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle pm = BStr2Object(argv[1]);
    if (!pm || !VOpmValid(pm)) {
        set_message(interp, "Invalid pixmap '", argv[1]);
        return TCL_ERROR;
    }
    int format = 0;
    if (strcmp(argv[2], "ppm") == 0)
        format = 1;
    else if (strcmp(argv[2], "tiff") == 0)
        format = 3;
    else if (strcmp(argv[2], "bmp") == 0)
        format = 4;
    else {
        set_message(interp, "Invalid format '", argv[2]);
        return TCL_ERROR;
    }
    Tcl_DString name;
    // The file name goes to the library as plain bytes, so it is turned from Tcl's UTF-8 into the
    // system encoding first.
    Tcl_UtfToExternalDString(nullptr, argv[3], -1, &name);
    int32_t written = VOpmWrite(pm, format, Tcl_DStringValue(&name));
    // Both uses of the converted name, the write and the message, must come before Tcl_DStringFree
    // releases it.
    if (!written)
        set_message(interp, "Can't save pixmap to '", Tcl_DStringValue(&name));
    else
        Tcl_ResetResult(interp);
    Tcl_DStringFree(&name);
    return written ? TCL_OK : TCL_ERROR;
}

/* ---- Input techniques and display formats --------------------------------- */

int InTechniquesCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    BihTypes(0, &ds);
    Tcl_DStringResult(interp, &ds);
    return TCL_OK;
}

int ItValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, BihValid(argv[1]) != 0);
}

/* The attribute commands of a technique or format named by argv[1]: the
 * name is checked, then the table's get, set or info runs on it. */
int named_attr_cmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv, bool valid,
                   const BAttrConverter *table, const char *kind)
{
    if (!valid) {
        // The kind becomes part of the message, so a bad technique name gives "Invalid it '...'."
        // and a bad format name "Invalid df '...'." The string is a local variable because its
        // text must last through the set_message call.
        std::string invalid = std::string("Invalid ") + kind + " '";
        set_message(interp, invalid.c_str(), argv[1]);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    // Techniques and formats have no object handle. The table functions get object 0 and the
    // address of the name as key, which stays valid while the command runs because argv does.
    intptr_t name = reinterpret_cast<intptr_t>(argv[1]);
    intptr_t mode = mode_of(clientData);
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, table, 0, name);
    return BAttrDo(interp, table, argc - 2, argv + 2, 0, name, kind, mode == ATTR_SET);
}

int ItAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    return named_attr_cmd(clientData, interp, argc, argv, BihValid(argv[1]) != 0, bihattrtab, "it");
}

int DgFormatsCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    BdfTypes(0, &ds);
    Tcl_DStringResult(interp, &ds);
    return TCL_OK;
}

int DfValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, BdfValid(argv[1]) != 0);
}

int DfAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    return named_attr_cmd(clientData, interp, argc, argv, BdfValid(argv[1]) != 0, bdfattrtab, "df");
}

/* ---- Rules ---------------------------------------------------------------- */

int RuCreateCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    VOhandle rule = VOruCreate();
    if (!rule) {
        Tcl_SetResult(interp, const_cast<char *>("Rule creation failed."), TCL_STATIC);
        return TCL_ERROR;
    }
    set_object_result(interp, rule);
    return TCL_OK;
}

/* The live rule that the word names, or 0 after the "Invalid ru" message. */
VOhandle rule_arg(Tcl_Interp *interp, const char *text)
{
    VOhandle rule = BStr2Ru(text);
    if (!rule)
        set_message(interp, "Invalid ru '", text);
    return rule;
}

// The copy is a new rule with its own handle, which becomes the result; the rule that was named is
// left in place.
int RuCloneCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle rule = rule_arg(interp, argv[1]);
    if (!rule)
        return TCL_ERROR;
    VOhandle copy = VOruClone(rule);
    if (!copy) {
        Tcl_SetResult(interp, const_cast<char *>("Unable to clone rule."), TCL_STATIC);
        return TCL_ERROR;
    }
    set_object_result(interp, copy);
    return TCL_OK;
}

// Gives up one reference, as obj-delete does, but accepts only words that BStr2Ru recognises as a
// rule.
int RuDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle rule = rule_arg(interp, argv[1]);
    if (!rule)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    VOobDereference(rule);
    return TCL_OK;
}

int RuValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, BStr2Ru(argv[1]) != 0);
}

/* The attribute commands of the rule named by argv[1]. */
int RuAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle rule = rule_arg(interp, argv[1]);
    if (!rule)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t mode = mode_of(clientData);
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, bruattrtab, static_cast<intptr_t>(rule), 0);
    return BAttrDo(interp, bruattrtab, argc - 2, argv + 2, static_cast<intptr_t>(rule), 0, "ru", mode == ATTR_SET);
}

/* ---- Constructors ----------------------------------------------------------- */

/* The live point that the word names, or 0 after the "Invalid point"
 * message. */
VOhandle point_arg(Tcl_Interp *interp, const char *word)
{
    VOhandle pt = BStr2Object(word);
    if (!pt || !VOptValid(pt)) {
        set_message(interp, "Invalid point '", word);
        return 0;
    }
    return pt;
}

/* A live variable: the handle text must name one of the registry's live
 * variables, so a junk number is never read through. */
DSVAR *variable_arg(Tcl_Interp *interp, const char *word)
{
    DSVAR *var = BStr2Var(word);
    if (!var || !BVarValid(var)) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "Bad dp '", word, "',", nullptr);
        return nullptr;
    }
    return var;
}

// The common end of the constructor commands: handle 0 becomes an error with the given text,
// anything else becomes the result. The failure text must be a string literal or otherwise
// permanent, since TCL_STATIC makes Tcl keep the pointer instead of copying the text.
int created(Tcl_Interp *interp, VOhandle ob, const char *failure)
{
    if (!ob) {
        Tcl_SetResult(interp, const_cast<char *>(failure), TCL_STATIC);
        return TCL_ERROR;
    }
    set_object_result(interp, ob);
    return TCL_OK;
}

/* A text argument in the system encoding. */
struct External {
    Tcl_DString ds;
    explicit External(const char *utf) { Tcl_UtfToExternalDString(nullptr, utf, -1, &ds); }
    ~External() { Tcl_DStringFree(&ds); }
    const char *c_str() { return Tcl_DStringValue(&ds); }
};

// The optional third word is a point that the new one refers to; such references are what
// point_hits follows later. When that word is bad, point_arg has already left the message, so the
// command just returns the error.
int PtCreateCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    double x = 0, y = 0;
    if (Tcl_GetDouble(nullptr, argv[1], &x) != TCL_OK || Tcl_GetDouble(nullptr, argv[2], &y) != TCL_OK) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid coordinates."), TCL_STATIC);
        return TCL_ERROR;
    }
    VOhandle reference = 0;
    if (argc > 3 && !(reference = point_arg(interp, argv[3])))
        return TCL_ERROR;
    /* No point made is an error, not the text of handle 0. */
    return created(interp, VOptCreate('w', x, y, reference), "Point creation failed.");
}

// Makes a rectangle, line or circle, chosen by the client data 1, 2 or 3 of the table row. The
// second word is looked at only when the first was good, so the message is about the first bad
// word.
int TwoPointCreateCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle p1 = point_arg(interp, argv[1]);
    VOhandle p2 = p1 ? point_arg(interp, argv[2]) : 0;
    if (!p1 || !p2)
        return TCL_ERROR;
    switch (mode_of(clientData)) {
    case 1: return created(interp, VOreCreate(p1, p2, nullptr), "Rectangle creation failed.");
    case 2: return created(interp, VOlnCreate(p1, p2, nullptr), "Line creation failed.");
    case 3: return created(interp, VOciCreate(p1, p2, nullptr), "Circle creation failed.");
    // Reached only if a table row carries a number that has no case here; a new row needs its case
    // as well.
    default:
        Tcl_SetResult(interp, const_cast<char *>("Internal create dispatch mismatch"), TCL_STATIC);
        return TCL_ERROR;
    }
}

int ThreePointCreateCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle p[3] = {0, 0, 0};
    // The loop stops at the first bad point, with the message of point_arg already in the result,
    // and nothing has been created by then.
    for (int i = 0; i < 3; i++)
        if (!(p[i] = point_arg(interp, argv[i + 1])))
            return TCL_ERROR;
    switch (mode_of(clientData)) {
    case 4: return created(interp, VOarCreate(p[0], p[1], p[2], nullptr), "Arc creation failed.");
    case 5: return created(interp, VOelCreate(p[0], p[1], p[2], nullptr), "Ellipsis creation failed.");
    default:
        Tcl_SetResult(interp, const_cast<char *>("p3create internal dispatch error."), TCL_STATIC);
        return TCL_ERROR;
    }
}

/* Client data 0: a graph; 1: an input object. The variable is checked
 * before the points. */
int VarCreateCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    DSVAR *var = variable_arg(interp, argv[3]);
    if (!var)
        return TCL_ERROR;
    VOhandle p1 = point_arg(interp, argv[1]);
    VOhandle p2 = p1 ? point_arg(interp, argv[2]) : 0;
    if (!p1 || !p2)
        return TCL_ERROR;
    if (mode_of(clientData))
        return created(interp, BInCreate(p1, p2, var), "Cannot create input object.");
    return created(interp, BdgCreate(p1, p2, var), "Cannot create graph.");
}

// The first two points create the polyline and the others are added one by one, so the polyline
// already exists while the later words are still being checked.
int PyCreateCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle p1 = point_arg(interp, argv[1]);
    VOhandle p2 = p1 ? point_arg(interp, argv[2]) : 0;
    if (!p1 || !p2)
        return TCL_ERROR;
    VOhandle py = VOpyCreate(p1, p2, nullptr);
    if (!py)
        return created(interp, 0, "Polyline creation failed.");
    for (int k = 3; k < argc; k++) {
        VOhandle pt = BStr2Object(argv[k]);
        if (!pt || VOobType(pt) != 15) {
            // The half-built polyline has not been given to the script yet, so it has to be
            // released here or nothing could ever reach it again.
            VOpyDereference(py);
            Tcl_SetResult(interp, const_cast<char *>("Argument not a point."), TCL_STATIC);
            return TCL_ERROR;
        }
        // k - 1 is the number of points already in place: argv[3] goes in behind point 2, argv[4]
        // behind point 3, which keeps the order of the words.
        VOpyPtAdd(py, k - 1, pt);
    }
    return created(interp, py, "Polyline creation failed.");
}

/* A safe interpreter has the library read no file by name: true after
 * the message there. */
bool refuse_file_in_safe(Tcl_Interp *interp)
{
    if (!Tcl_IsSafe(interp))
        return false;
    Tcl_SetResult(interp, const_cast<char *>("Not allowed in a safe interpreter."), TCL_STATIC);
    return true;
}

// The refusal comes before anything else, so in a safe interpreter the name is not even converted.
// The converted name lives until the return, which covers the VOpmCreate call.
int PmCreateCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    if (refuse_file_in_safe(interp))
        return TCL_ERROR;
    External name(argv[1]);
    return created(interp, VOpmCreate(name.c_str(), nullptr), "Pixmap creation failed.");
}

/* The pixmap of ic-create and im-create, or 0 after its message. */
VOhandle pixmap_arg(Tcl_Interp *interp, const char *word)
{
    // object_arg leaves its own message when the word names no object; the second message is for a
    // live object of another type.
    VOhandle pm = object_arg(interp, word);
    if (pm && VOobType(pm) != 2) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid pixmap argument."), TCL_STATIC);
        return 0;
    }
    return pm;
}

int IcCreateCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle pt = point_arg(interp, argv[1]);
    VOhandle pm = pt ? pixmap_arg(interp, argv[2]) : 0;
    if (!pt || !pm)
        return TCL_ERROR;
    // The script gives the point first and the pixmap second, while the library call takes the
    // pixmap first.
    return created(interp, VOicCreate(pm, pt, nullptr, 0), "Icon creation failed.");
}

// The words are checked from left to right, each only when the one before was good, so exactly one
// message is left. As with the icon, the pixmap comes last in the command but first in the library
// call.
int ImCreateCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle p1 = point_arg(interp, argv[1]);
    VOhandle p2 = p1 ? point_arg(interp, argv[2]) : 0;
    VOhandle pm = p2 ? pixmap_arg(interp, argv[3]) : 0;
    if (!p1 || !p2 || !pm)
        return TCL_ERROR;
    return created(interp, VOimCreate(pm, p1, p2, nullptr, 0), "Image creation failed.");
}

// With a second word the sub-drawing is made from that file; without one it gets a newly created
// view. Only the form with a file is refused in a safe interpreter, so a sub-drawing without a
// file can still be made there.
int SdCreateCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle pt = point_arg(interp, argv[1]);
    if (!pt)
        return TCL_ERROR;
    if (argc > 2) {
        if (refuse_file_in_safe(interp))
            return TCL_ERROR;
        External name(argv[2]);
        return created(interp, VOsdCreate(name.c_str(), 0, pt, 1.0, nullptr), "Subdrawing creation failed.");
    }
    // When no view can be created, handle 0 is passed to created, which turns it into the same
    // error as a failed sub-drawing.
    VIEW *view = TviCreate();
    return created(interp, view ? VOsdCreate(nullptr, reinterpret_cast<intptr_t>(view), pt, 1.0, nullptr) : 0,
                   "Subdrawing creation failed.");
}

// The three text commands differ only in the library call, chosen by the client data. 6 and 7 have
// cases of their own, and the default serves 8, the st-create row. The converted text is held by a
// local variable, so it lasts through the call.
int TextCreateCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle pt = point_arg(interp, argv[1]);
    if (!pt)
        return TCL_ERROR;
    External text(argv[2]);
    switch (mode_of(clientData)) {
    case 6: return created(interp, VOvtCreate(text.c_str(), pt, nullptr), "Text creation failed.");
    case 7: return created(interp, VOtxCreate(text.c_str(), pt, nullptr), "Text creation failed.");
    default: return created(interp, VOsfCreate(text.c_str(), pt, nullptr), "Text creation failed.");
    }
}

int FeCreateCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    return created(interp, VOfeCreate(), "Filleffect creation failed.");
}

/* ---- Containers --------------------------------------------------------------- */

/* The deque or drawing that the word names, or 0 after the message. */
VOhandle container_arg(Tcl_Interp *interp, const char *word)
{
    VOhandle c = BStr2Object(word);
    if (!c || !(VOdqValid(c) || VOdrValid(c))) {
        Tcl_SetResult(interp, const_cast<char *>("Argument not a container."), TCL_STATIC);
        return 0;
    }
    return c;
}

// A negative answer from VOdqSize counts as empty, so loops over the entries do not run and index
// checks get a usable limit.
int32_t entry_count(VOhandle c)
{
    int32_t n = VOdqSize(entries_of(c));
    return n < 0 ? 0 : n;
}

// Entries are numbered from 1 to entry_count, for a drawing as for a deque; c must already have
// passed container_arg.
VOhandle entry_at(VOhandle c, int32_t i) { return static_cast<VOhandle>(VOdqGetEntry(entries_of(c), i)); }

// The handle is tested first, so the type tests run only on an object that BStr2Object has
// accepted; any other word gives false, not an error.
int ContValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = BStr2Object(argv[1]);
    return BTcl_SetBoolResult(interp, c && (VOdqValid(c) || VOdrValid(c)));
}

int ContCreateCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    return created(interp, VOdrCreate(), "Drawing creation failed.");
}

// The optional word picks the end: "first" and "bottom" mean the front, "last" and "top" the back,
// and any other word must be a Tcl boolean where true means the front. Without it the object goes
// to the back.
int ContAddCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    VOhandle ob = object_arg(interp, argv[2]);
    if (!ob)
        return TCL_ERROR;
    int front = 0;
    if (argc > 3) {
        const char *w = argv[3];
        if (strcmp(w, "first") == 0 || strcmp(w, "bottom") == 0)
            front = 1;
        else if (strcmp(w, "last") == 0 || strcmp(w, "top") == 0)
            front = 0;
        else if (Tcl_GetBoolean(nullptr, w, &front) != TCL_OK) {
            Tcl_SetResult(interp, const_cast<char *>("Bad prepend flag specified."), TCL_STATIC);
            return TCL_ERROR;
        }
    }
    Tcl_ResetResult(interp);
    if (VOdqValid(c)) {
        VOdqAdd(c, front ? 'h' : 't', static_cast<intptr_t>(ob));
    } else if (VOdrObAdd(c, ob) && front) {
        // A drawing is not told the place when the object is added, so the object is moved to the
        // bottom in a second step, and only if the add succeeded.
        VOdrObBottom(c, ob);
    }
    return TCL_OK;
}

/* A deque answers 0 when the object was not in it, as a drawing does. */
int ContRemoveCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    VOhandle ob = object_arg(interp, argv[2]);
    if (!ob)
        return TCL_ERROR;
    // Whether the object was there is found out beforehand, because the command's answer must be
    // the same for both kinds of container and does not depend on what the two delete calls
    // return.
    bool present = VOdqHasEntry(entries_of(c), static_cast<intptr_t>(ob)) > 0;
    if (present) {
        if (VOdqValid(c))
            VOdqDelete(c, static_cast<intptr_t>(ob));
        else
            VOdrObDelete(c, ob);
    }
    return BTcl_SetBoolResult(interp, present);
}

int ContClearCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    if (VOdqValid(c)) {
        VOdqDeleteAll(c);
        return TCL_OK;
    }
    // The handles are copied before the first delete. Each VOdrObDelete shortens the list being
    // walked: after entry 1 is gone, the old entry 2 has become entry 1, and a direct walk by
    // index would step over it.
    std::vector<VOhandle> copy;
    for (int32_t i = 1; i <= entry_count(c); i++)
        copy.push_back(entry_at(c, i));
    for (VOhandle ob : copy)
        VOdrObDelete(c, ob);
    return TCL_OK;
}

int ContSizeCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewLongObj(entry_count(c)));
    return TCL_OK;
}

/* Client data 11: every entry; 12: the named entries of a drawing. */
int ContElementsCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    bool named = mode_of(clientData) == 12;
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    // Only a drawing can give names to its entries, so asking a deque for its named elements gives
    // an empty list instead of an error.
    if (!named || VOdrValid(c)) {
        for (int32_t i = 1; i <= entry_count(c); i++) {
            VOhandle ob = entry_at(c, i);
            const char *name = named ? VOdrGetName(c, ob) : nullptr;
            if (!named || (name && *name))
                Tcl_ListObjAppendElement(nullptr, list, BTcl_NewOBJECTObj(ob));
        }
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// One command with three uses: without a name word it reads the object's name, with an empty name
// it removes the name, and with any other name it sets it. A leading -force permits a name that
// would otherwise be refused.
int ContElemNameCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    int i = 1;
    bool force = false;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "-force") != 0) {
            set_message(interp, "Invalid option option '", argv[i]);
            return TCL_ERROR;
        }
        force = true;
    }
    // The argument count in the table includes -force, so two words may be just -force and a
    // container. This check makes sure that both container and object are really there before they
    // are read.
    if (i + 1 >= argc) {
        Tcl_SetResult(interp, const_cast<char *>("Too few arguments."), TCL_STATIC);
        return TCL_ERROR;
    }
    VOhandle c = container_arg(interp, argv[i]);
    if (!c)
        return TCL_ERROR;
    VOhandle ob = object_arg(interp, argv[i + 1]);
    if (!ob)
        return TCL_ERROR;
    // Presence in the drawing is asked of its deque; for a container that is itself a deque this
    // is false, so reading a name there ends in the error below.
    bool inDrawing = VOdrValid(c) && VOdqHasEntry(entries_of(c), static_cast<intptr_t>(ob)) > 0;
    if (i + 2 >= argc) {
        if (!inDrawing) {
            Tcl_SetResult(interp, const_cast<char *>("Object not in container."), TCL_STATIC);
            return TCL_ERROR;
        }
        const char *name = VOdrGetName(c, ob);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(bx_to_utf(name ? name : "").c_str(), -1));
        return TCL_OK;
    }
    // Names are stored in the form that bx_from_utf gives and turned back with bx_to_utf when
    // read, so a name reads back as it was set. The search command converts in the same way, which
    // is needed for a match.
    std::string name = bx_from_utf(argv[i + 2]);
    bool ok = false;
    // A plain deque holds no names, so ok stays false and the command ends with "Naming failed."
    if (VOdrValid(c)) {
        // Without -force a name is set only if no object in the drawing bears it yet and this
        // object has no name so far; with -force both conditions are dropped. An empty old name
        // counts as none.
        const char *old = VOdrGetName(c, ob);
        if (name.empty()) {
            VOdrDeleteName(c, ob);
            ok = true;
        } else if (force || (!VOdrGetNamedObject(c, name.c_str()) && !(old && *old))) {
            VOdrAddName(c, ob, name.c_str());
            ok = true;
        }
    }
    if (!ok) {
        Tcl_SetResult(interp, const_cast<char *>("Naming failed."), TCL_STATIC);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Finding nothing is not an error: an unknown name, or a container that is a plain deque, gives an
// empty result with TCL_OK.
int ContSearchCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    if (VOdrValid(c)) {
        std::string name = bx_from_utf(argv[2]);
        if (VOhandle ob = VOdrGetNamedObject(c, name.c_str()))
            set_object_result(interp, ob);
    }
    return TCL_OK;
}

int ContIdxCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    VOhandle ob = object_arg(interp, argv[2]);
    if (!ob)
        return TCL_ERROR;
    // Positions start at 1, so 0 is free to mean that the object is not in the container.
    int32_t at = VOdqHasEntry(entries_of(c), static_cast<intptr_t>(ob));
    Tcl_SetObjResult(interp, Tcl_NewLongObj(at > 0 ? at : 0));
    return TCL_OK;
}

int ContReplaceCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    VOhandle old = object_arg(interp, argv[2]);
    if (!old)
        return TCL_ERROR;
    VOhandle fresh = object_arg(interp, argv[3]);
    if (!fresh)
        return TCL_ERROR;
    VOhandle dq = entries_of(c);
    int replaced = 0;
    // Nothing happens when the new object is already in the container, so a replacement cannot put
    // the same object in twice. Replacing an object by itself falls under this as well and answers
    // false.
    if (VOdqHasEntry(dq, static_cast<intptr_t>(fresh)) <= 0) {
        int32_t at = VOdqHasEntry(dq, static_cast<intptr_t>(old));
        if (at > 0) {
            if (VOdqValid(c))
                VOdqReplaceEntry(c, at, static_cast<intptr_t>(fresh));
            else
                VOdrObReplace(c, old, fresh);
            replaced = 1;
        }
    }
    return BTcl_SetBoolResult(interp, replaced);
}

/* The command is the script's prefix followed by the entry and the extra
 * argument as one list word each, whatever braces, brackets or semicolons
 * they hold. */
int ContTraverseCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    // The entries are copied before the first script runs, because a script may add or remove
    // entries; the walk keeps to the list as it was at the start.
    std::vector<VOhandle> entries;
    for (int32_t i = 1; i <= entry_count(c); i++)
        entries.push_back(entry_at(c, i));
    for (VOhandle ob : entries) {
        Tcl_Obj *words[2] = {BTcl_NewOBJECTObj(ob), Tcl_NewStringObj(argv[3], -1)};
        Tcl_Obj *tail = Tcl_NewListObj(2, words);
        // A new Tcl object has no owner. The count is held while its text is being read and then
        // dropped, which frees the list and the two words in it.
        Tcl_IncrRefCount(tail);
        // Only the two added words are quoted as list elements; the prefix goes in as it is and
        // may hold several words. Prefix "show -x" and argument "a b" give the text show -x, the
        // entry, and {a b}.
        std::string script = std::string(argv[2]) + " " + Tcl_GetString(tail);
        Tcl_DecrRefCount(tail);
        if (Tcl_EvalEx(interp, script.c_str(), -1, 0) != TCL_OK) {
            // A failing script is reported through BError and the walk goes on with the next
            // entry, so one error does not keep the others from being visited.
            BError(interp);
            continue;
        }
        // The comparison is on the text, so only a result of exactly 0 ends the walk early;
        // "false" or an empty result lets it go on.
        if (strcmp(Tcl_GetStringResult(interp), "0") == 0)
            break;
    }
    return TCL_OK;
}

/* Client data 1: insert; 2: delete; 7: get. */
int ContIndexedCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle c = container_arg(interp, argv[1]);
    if (!c)
        return TCL_ERROR;
    intptr_t op = mode_of(clientData);
    int index = 0;
    int32_t size = entry_count(c);
    // An insert may also name the place just behind the last entry. With three entries, insert
    // takes 1 to 4 while delete and get take 1 to 3; in an empty container only an insert at 1 is
    // possible.
    int32_t limit = op == 1 ? size + 1 : size;
    if (Tcl_GetInt(nullptr, argv[2], &index) != TCL_OK || index < 1 || index > limit) {
        Tcl_SetResult(interp, const_cast<char *>("Invalid index."), TCL_STATIC);
        return TCL_ERROR;
    }
    if (op == 1) {
        VOhandle ob = object_arg(interp, argv[3]);
        if (!ob)
            return TCL_ERROR;
        Tcl_ResetResult(interp);
        // The call is given the number of entries that come before the new one, hence index - 1:
        // the script's index 1 becomes 0, the very front.
        VOdqAddIndexed(entries_of(c), index - 1, static_cast<intptr_t>(ob));
        return TCL_OK;
    }
    if (op == 2) {
        Tcl_ResetResult(interp);
        // A deque deletes by position. A drawing has its delete call by object, so the entry at
        // that position is looked up first.
        if (VOdqValid(c))
            VOdqDeleteIndexed(c, index);
        else
            VOdrObDelete(c, entry_at(c, index));
        return TCL_OK;
    }
    set_object_result(interp, entry_at(c, index));
    return TCL_OK;
}

ClientData mode_data(intptr_t mode) { return reinterpret_cast<ClientData>(mode); }

// The last two numbers of a row are the fewest and the most words after the command word; a
// maximum of 0 beside a larger minimum marks an open end, as in py-create. The functions read argv
// up to the minimum without checking argc, so a minimum must not be lowered without changing the
// function. The row of nulls ends the table and has to stay last.
const CmdSpec bx_obj_cmds[] = {
    {"obj-stats", ObjStatsCmd, nullptr, 0, 0, 0},
    {"obj-valid", ObjValidCmd, nullptr, 0, 1, 1},
    {"obj-delete", ObjDeleteCmd, nullptr, 0, 1, 1},
    {"obj-reset", ObjResetCmd, nullptr, 0, 1, 1},
    {"obj-move", ObjMoveCmd, nullptr, 0, 2, 3},
    {"obj-xform", ObjXformCmd, nullptr, 0, 5, 5},
    {"obj-clone", ObjCloneCmd, nullptr, 0, 1, 1},
    {"obj-reference", ObjReferenceCmd, nullptr, 0, 1, 1},
    {"obj-affected", ObjAffectedCmd, nullptr, 0, 2, 2},
    {"obj-attr-get", ObjAttrCmd, mode_data(ATTR_GET), 0, 1, 0},
    {"obj-attr-set", ObjAttrCmd, mode_data(ATTR_SET), 0, 1, 0},
    {"obj-attr-info", ObjAttrCmd, mode_data(ATTR_INFO), 0, 1, 1},
    {"obj-pt-set", ObjPtSetCmd, nullptr, 0, 3, 3},
    {"py-pt-add", PyPtAddCmd, nullptr, 0, 3, 3},
    {"py-pt-remove", PyPtRemoveCmd, nullptr, 0, 2, 2},
    {"pm-save", PmSaveCmd, nullptr, 0, 3, 3},
    BX_DY_CMD_ROWS
    {"in-techniques", InTechniquesCmd, nullptr, 0, 0, 0},
    {"it-valid", ItValidCmd, nullptr, 0, 1, 1},
    {"it-attr-get", ItAttrCmd, mode_data(ATTR_GET), 0, 1, 0},
    {"it-attr-set", ItAttrCmd, mode_data(ATTR_SET), 0, 1, 0},
    {"it-attr-info", ItAttrCmd, mode_data(ATTR_INFO), 0, 1, 1},
    {"dg-formats", DgFormatsCmd, nullptr, 0, 0, 0},
    {"df-valid", DfValidCmd, nullptr, 0, 1, 1},
    {"df-attr-get", DfAttrCmd, mode_data(ATTR_GET), 0, 1, 0},
    {"df-attr-set", DfAttrCmd, mode_data(ATTR_SET), 0, 1, 0},
    {"df-attr-info", DfAttrCmd, mode_data(ATTR_INFO), 0, 1, 1},
    {"ru-create", RuCreateCmd, nullptr, 0, 0, 0},
    {"ru-clone", RuCloneCmd, nullptr, 0, 1, 1},
    {"ru-delete", RuDeleteCmd, nullptr, 0, 1, 1},
    {"ru-valid", RuValidCmd, nullptr, 0, 1, 1},
    {"ru-attr-get", RuAttrCmd, mode_data(ATTR_GET), 0, 1, 0},
    {"ru-attr-set", RuAttrCmd, mode_data(ATTR_SET), 0, 1, 0},
    {"ru-attr-info", RuAttrCmd, mode_data(ATTR_INFO), 0, 1, 1},
    {"cont-valid", ContValidCmd, mode_data(5), 0, 1, 1},
    {"cont-create", ContCreateCmd, mode_data(4), 0, 0, 1},
    {"cont-delete", ObjDeleteCmd, nullptr, 0, 1, 1},
    {"cont-add", ContAddCmd, mode_data(1), 0, 2, 3},
    {"cont-remove", ContRemoveCmd, mode_data(2), 0, 2, 2},
    {"cont-clear", ContClearCmd, mode_data(3), 0, 1, 1},
    {"cont-size", ContSizeCmd, mode_data(6), 0, 1, 1},
    {"cont-elements", ContElementsCmd, mode_data(11), 0, 1, 1},
    {"cont-named-elements", ContElementsCmd, mode_data(12), 0, 1, 1},
    {"cont-elem-name", ContElemNameCmd, mode_data(14), 0, 2, 4},
    {"cont-search", ContSearchCmd, mode_data(15), 0, 2, 2},
    {"cont-idx", ContIdxCmd, mode_data(16), 0, 2, 2},
    {"cont-replace", ContReplaceCmd, mode_data(17), 0, 3, 3},
    {"cont-traverse", ContTraverseCmd, nullptr, 0, 3, 3},
    {"cont-idx-insert", ContIndexedCmd, mode_data(1), 0, 3, 3},
    {"cont-idx-delete", ContIndexedCmd, mode_data(2), 0, 2, 2},
    {"cont-idx-get", ContIndexedCmd, mode_data(7), 0, 2, 2},
    {"pt-create", PtCreateCmd, nullptr, 0, 2, 3},
    {"re-create", TwoPointCreateCmd, mode_data(1), 0, 2, 2},
    {"ln-create", TwoPointCreateCmd, mode_data(2), 0, 2, 2},
    {"ci-create", TwoPointCreateCmd, mode_data(3), 0, 2, 2},
    {"ar-create", ThreePointCreateCmd, mode_data(4), 0, 3, 3},
    {"el-create", ThreePointCreateCmd, mode_data(5), 0, 3, 3},
    {"dg-create", VarCreateCmd, mode_data(0), 0, 3, 3},
    {"in-create", VarCreateCmd, mode_data(1), 0, 3, 3},
    {"py-create", PyCreateCmd, nullptr, 0, 2, 0},
    {"pm-create", PmCreateCmd, nullptr, 0, 1, 1},
    {"ic-create", IcCreateCmd, nullptr, 0, 2, 2},
    {"im-create", ImCreateCmd, nullptr, 0, 3, 3},
    {"sd-create", SdCreateCmd, nullptr, 0, 1, 2},
    {"vt-create", TextCreateCmd, mode_data(6), 0, 2, 2},
    {"tx-create", TextCreateCmd, mode_data(7), 0, 2, 2},
    {"st-create", TextCreateCmd, mode_data(8), 0, 2, 2},
    {"fe-create", FeCreateCmd, nullptr, 0, 0, 1},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

} // namespace

// Gives code outside this source the walk behind obj-xform for a transform that the caller has
// built. Each call starts with an empty set, so containers are remembered within one call and not
// from one call to the next.
extern "C" void OBJECTScaleTransRot(VOhandle object, VOhandle transform, double sx, double sy, double angle)
{
    Visited seen;
    scale_trans_rot(object, transform, sx, sy, angle, seen);
}

extern "C" int BAddBObjCmds(Tcl_Interp *interp) { return BAddCmdTable(interp, bx_obj_cmds); }
