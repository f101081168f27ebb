/* The combiner classes (VNcombine, VNcombiner): clones of the technique's
 * input objects placed in the template's "Input_%d.area" areas and drawn
 * in the combiner's context, their variables owned and restored by the
 * combiner (VNXSetupInObj and the value blocks of support.cpp); VOinEval
 * (inobject.cpp) runs the methods. */
#include <cstring>

#include "input_internal.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_combiner.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_transform.h"
#include "qnkit/core/core_internal.h"

namespace {

const char *const cb_word = "VNcombine";

enum { CB_DONE = 1, CB_CANCEL = 2, CB_RESTORE = 3, CB_COMPLETED = 106 };

/* The template's named objects while bound (one bind at a time). */
struct CbBound {
    VOhandle layout, inputAreas;
    VOhandle restoreArea, doneArea, cancelArea;
    VOhandle restoreButton, doneButton, cancelButton;
    VOhandle restoreText, doneText, cancelText;
};
CbBound cb_bound = {};

// A row names its three objects as member pointers, so the constant table can be applied to
// whatever cb_bound holds at draw time. The label is the one VNcombineInput switches on when the
// button is used.
struct CbButton {
    VOhandle CbBound::*area;
    VOhandle CbBound::*text;
    VOhandle CbBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr CbButton cb_buttons[] = {
    {&CbBound::doneArea, &CbBound::doneText, &CbBound::doneButton, CB_DONE, VUER_DONE_KEYS},
    {&CbBound::cancelArea, &CbBound::cancelText, &CbBound::cancelButton, CB_CANCEL, VUER_CANCEL_KEYS},
    {&CbBound::restoreArea, &CbBound::restoreText, &CbBound::restoreButton, CB_RESTORE, VUER_RESTORE_KEYS},
};

VOhandle cb_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

// Deque positions start at 1. With three entries, positions 0 and 4 give 0 and position 3 gives
// the last entry; a null deque gives 0 as well.
VOhandle cb_entry(VOhandle dq, int32_t i)
{
    if (!dq || i < 1 || i > VOdqSize(dq))
        return 0;
    return (VOhandle)VOdqGetEntry(dq, i);
}

// inputAreas is the one field released here; the other handles are just forgotten. Clearing the
// struct makes a second call do nothing, which the overlapping release paths of the setup method
// depend on.
void cb_release_bound()
{
    if (cb_bound.inputAreas)
        VOdqDereference(cb_bound.inputAreas);
    cb_bound = CbBound{};
}

/* Whether an object's class is a combiner or a multiplexor, by the class
 * word of its technique: a listed object that was never drawn has no
 * specific part whose class name could say so. */
bool cb_is_composite(VOhandle ob)
{
    static const char *const words[] = {"VNcombine", "VNcombiner", "VNmulti", "VNmultiplexor"};
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    const char *word = t ? VIsubrname(reinterpret_cast<const void *>(VOitGetInteraction(t))) : nullptr;
    for (const char *w : words)
        if (word && std::strcmp(word, w) == 0)
            return true;
    return false;
}

void cb_free_saved(VOhandle ob, SDP *s)
{
    if (s->savedValues)
        VNXFreeVariables(ob, s->savedValues);
    s->savedValues = nullptr;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNcombine = VNcombineClass;
VNclassFn VNcombiner = VNcombinerClass;

// The initializers are positional and must follow the field order of VNclass. With a null table,
// as in_class_table passes, the caller's static table is filled again with the same values and
// returned.
static VNclass *cb_fill(VNclass *table, VNclass *own)
{
    VNclass *t = table ? table : own;
    *t = VNclass{VNcombineSetup,     VNcombineDraw,     VNcombineUpdate,  VNcombineInput,  VNcombineTakeData,
                 VNcombineDataReset, VNcombineUserEcho, VNcombineCleanup, VNcombineFreeData};
    return t;
}

VNclass *VNcombineClass(VNclass *table)
{
    static VNclass own;
    return cb_fill(table, &own);
}

VNclass *VNcombinerClass(VNclass *table)
{
    static VNclass own;
    return cb_fill(table, &own);
}

// A null decorations marks the setup's bind, which checks the template type; the draw passes a
// pointer, skips the check and receives a deque it must dereference. Success leaves cb_bound
// filled for the caller to release with cb_release_bound.
int32_t VNcombineBindTemplate(VOhandle ob, VOhandle *decorations)
{
    try {
        cb_release_bound();
        if (decorations)
            *decorations = 0;
        VOhandle templ = cb_templ(ob);
        if (!templ) {
            VEerrsignal(VE_SEVERE, 24, "Template required but missing.", cb_word);
            return 0;
        }
        if (!decorations) {
            VOhandle type = 0;
            VNXtod flags[] = {{"VNtype.flag", &type, 0, 0}, {nullptr, nullptr, 0, 0}};
            VNXExtractObjects(templ, "Flags.area", flags, nullptr);
            if (!VNXCheckTemplateType(type, cb_word)) {
                VEerrsignal(VE_SEVERE, 24, "Supplied template is not a combiner template. Check VNtype.flag",
                            cb_word);
                return 0;
            }
        }
        CbBound &b = cb_bound;
        VNXtod layout[] = {
            {"Layout.area", &b.layout, 0, 0},          {"Input_%d.area", &b.inputAreas, 0, 0},
            {"Restore.area", &b.restoreArea, 0, 0},    {"Done.area", &b.doneArea, 0, 0},
            {"Cancel.area", &b.cancelArea, 0, 0},      {"Restore.button", &b.restoreButton, 0, 0},
            {"Done.button", &b.doneButton, 0, 0},      {"Cancel.button", &b.cancelButton, 0, 0},
            {"Restore.text", &b.restoreText, 0, 0},    {"Done.text", &b.doneText, 0, 0},
            {"Cancel.text", &b.cancelText, 0, 0},      {nullptr, nullptr, 0, 0},
        };
        VNXExtractObjects(templ, "Layout.area", layout, decorations);
        return 1;
    } catch (...) {
        return 0;
    }
}

void VNcombineReadFlags(VOhandle ob, VOhandle templ)
{
    InputObject *o = in_get(ob);
    if (o && o->sdp && templ)
        VNXGetFlagsFromTemplate(templ, o->sdp);
}

void VNcombineDrawButtons(VOhandle ob)
{
    try {
        for (const CbButton &b : cb_buttons) {
            if (!in_get(ob))
                return;
            VNXDrawButton(ob, cb_bound.*b.area, cb_bound.*b.text, cb_bound.*b.button, b.label, b.keyType, 0);
        }
    } catch (...) {
    }
}

// Builds the private data in the order the later steps need it: bind, transform, areas, clones,
// buttons, then VNXSetupInObj. Bit 0 of the result is what in_setup turns into IN_DRAWN, so a 0
// leaves the combiner drawn as an icon.
int32_t VNcombineSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        s->className = cb_word;
        void *list = nullptr;
        int32_t listed = 0;
        if (!VNXitGetList(ob, &list, &listed))
            return 0;
        VNcombineReadFlags(ob, cb_templ(ob));
        if (!VNcombineBindTemplate(ob, nullptr)) {
            cb_release_bound();
            return 0;
        }
        /* On every way out the bind is released; on a failure also what
         * the setup made and posted, since an undrawable object is never
         * cleaned up. */
        struct Release {
            VOhandle ob;
            bool done = false;
            ~Release()
            {
                cb_release_bound();
                if (!done && in_get(ob)) {
                    VUerClearAll(ob);
                    VNcombineCleanup(ob);
                }
            }
        } release{ob};
        CbBound &b = cb_bound;
        GDP *g = o->gdp;
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        // itemAreas keeps the area handles after the bind is released, because VNcombineUpdate
        // pairs area i with clone i when it places the clones.
        s->itemAreas = VOdqReference(VOdqCreate(1));
        int32_t areas = b.inputAreas ? VOdqSize(b.inputAreas) : 0;
        for (int32_t i = 1; i <= areas; i++)
            VOdqAdd(s->itemAreas, 't', (intptr_t)cb_entry(b.inputAreas, i));

        // The shorter side wins: five listed objects and three areas give a count of 3, and the
        // last two objects are not cloned.
        int32_t count = listed < areas ? listed : areas;
        s->itemCount = count;
        s->embedded = VOdqReference(VOdqCreate(count > 0 ? count : 1));
        auto *objects = static_cast<const VOhandle *>(list);
        for (int32_t i = 0; i < count; i++) {
            VOhandle listedOb = objects ? objects[i] : 0;
            // Entries that are not input objects are skipped and the clones close up. With a list
            // of input, other, input and three areas, the two clones take areas 1 and 2.
            if (VOobType(listedOb) != VO_INPUT)
                continue;
            if (cb_is_composite(listedOb)) {
                VEerrsignal(VE_SEVERE, 23, "Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor",
                            cb_word);
                return 0;
            }
            if (VOhandle copy = VOinClone(listedOb))
                VOdqAdd(s->embedded, 't', (intptr_t)copy);
        }
        s->itemCount = VOdqSize(s->embedded);

        g->ctx.transform = s->refTransform;
        VNcombineDrawButtons(ob);
        if (!in_get(ob))
            return 0;
        release.done = VNXSetupInObj(ob) == 1;
        return release.done ? 1 : 0;
    } catch (...) {
        cb_release_bound();
        return 0;
    }
}

void VNcombineDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->gdp)
            return;
        VOhandle decorations = 0;
        if (!VNcombineBindTemplate(ob, &decorations))
            return;
        VNXDrawLayoutBox(ob, cb_templ(ob), cb_bound.layout);
        // The object is looked up again after the layout box is drawn. Decorations come first and
        // the buttons after them, so the buttons are painted over whatever they overlap; the
        // copied context clips the decorations to clipBox.
        if (decorations && (o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval(cb_entry(decorations, i), 1, &c, nullptr);
            VNcombineDrawButtons(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        cb_release_bound();
    } catch (...) {
        cb_release_bound();
    }
}

// Chooses per clone by the combiner's own flags. A new instance is placed and fully drawn; without
// a full draw the clone takes new data and updates; a full draw with IN_UPDATE clear, as mode 4
// arranges, repaints without a new setup; otherwise the clone is set up again and redrawn.
void VNcombineUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || o->sdp->collapsed)
            return;
        o->gdp->ctx.clip = o->gdp->clipBox;
        VOhandle embedded = o->sdp->embedded;
        int32_t n = embedded ? VOdqSize(embedded) : 0;
        for (int32_t i = 1; i <= n; i++) {
            // A clone's methods may take the combiner down. VNcombineCleanup zeroes the embedded
            // field, so a changed handle means the local embedded and n are stale and the loop
            // must end.
            if (!(o = in_get(ob)) || !o->sdp || !o->gdp || o->sdp->embedded != embedded)
                return;
            VOhandle child = cb_entry(embedded, i);
            if (!child)
                continue;
            VOevalCtx c = o->gdp->ctx;
            if (VOinNewDE(ob)) {
                double box[4];
                VNXGetRectangleNoOffset(cb_entry(o->sdp->itemAreas, i), 0, box);
                VNXMoveCtrlPoints(child, box);
                VOinDraw(child, &c);
            } else if (!VOinFullDraw(ob)) {
                VOinUpdate(child);
                InputObject *k = in_get(child);
                // Passes a clone's redraw request up: in_update looks at the combiner's flag after
                // this method returns and carries it on to the outermost parent.
                if (k && k->gdp && k->gdp->redrawRequest && (o = in_get(ob)) && o->gdp)
                    o->gdp->redrawRequest = 1;
            } else if (!VOinGetUpdateState(ob)) {
                VOinSimpleRedraw(child, &c);
            } else {
                VOinRedraw(child, &c);
            }
        }
    } catch (...) {
    }
}

int32_t VNcombineInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return VN_NOT_HANDLED;
        if (!request) {
            // Without a request the label is the address of a VNXmessage. A completed message with
            // label 2, say, continues as if the Cancel button had been pressed.
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m || m->code != CB_COMPLETED || m->label < CB_DONE || m->label > CB_RESTORE)
                return VN_NOT_HANDLED;
            label = m->label;
        }
        int32_t result;
        switch (label) {
        case CB_DONE: result = VN_DONE; break;
        case CB_CANCEL:
        case CB_RESTORE:
            // Cancel and Restore both put back the values saved by VNcombineDataReset; they differ
            // in the result, VN_CANCEL against VN_ACCEPT.
            VNXSetVariables(ob, o->sdp->savedValues);
            result = label == CB_CANCEL ? VN_CANCEL : VN_ACCEPT;
            break;
        default: return VN_NOT_HANDLED;
        }
        if ((o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            // Mode 10 sets IN_UPDATE and mode 2 then runs VNcombineUpdate, so the clones are
            // brought up to date with the variables before the result is returned.
            VOinEval(ob, 10, &c, nullptr);
            VOinEval(ob, 2, &c, nullptr);
        }
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

// Nothing is taken at this level: the clones take their own data in mode 9, when VNcombineUpdate
// calls VOinUpdate or VOinDraw on them.
void VNcombineTakeData(VOhandle) {}

void VNcombineDataReset(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !VOinIsDrawn(ob))
            return;
        // The old copy is freed first, as the allocation replaces the pointer. The values filled
        // in here are the ones Cancel and Restore bring back.
        cb_free_saved(ob, o->sdp);
        VNXAllocVariables(ob, &o->sdp->savedValues);
        VNXFillVariables(ob, o->sdp->savedValues);
    } catch (...) {
    }
}

void VNcombineUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

void VNcombineCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        if (VOhandle embedded = o->sdp->embedded) {
            // Detached before the resets, so a nested call finds no clones to reset a second time
            // and a running VNcombineUpdate loop stops.
            o->sdp->embedded = 0;
            for (int32_t i = 1; i <= VOdqSize(embedded); i++)
                VOinReset(cb_entry(embedded, i));
            VOdqDereference(embedded);
        }
        if (!(o = in_get(ob)) || !o->sdp)
            return;
        SDP *s = o->sdp;
        if (s->varsOwned && s->varList)
            VUfree(s->varList);
        s->varList = nullptr;
        s->varsOwned = 0;
        in_release_ref_transform(o);
        if (s->itemAreas)
            VOdqDereference(s->itemAreas);
        s->itemAreas = 0;
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

// Runs in mode 8 ahead of VNcombineDataReset and also when the data is just dropped. in_datareset
// reinitializes the variable part of the SDP afterwards, so savedValues has to be freed by then.
void VNcombineFreeData(VOhandle ob)
{
    try {
        if (InputObject *o = in_get(ob))
            if (o->sdp)
                cb_free_saved(ob, o->sdp);
    } catch (...) {
    }
}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of the two class words when the
// library loads, so views naming them find the class.
[[maybe_unused]] const bool cb_registered = [] {
    VI_register_builtin_graph("VNcombine", &VNcombine);
    VI_register_builtin_graph("VNcombiner", &VNcombiner);
    return true;
}();

} // namespace
