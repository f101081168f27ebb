/* The null input-object class: it takes no input and frames the object's
 * box with "Null Input Object" written across it. It stands in for an
 * interaction that is not registered (the technique reader falls back to
 * "VNnull") and for the eighteen native-widget words, none of which has a
 * toolkit behind it here; the native-widget entries of the VNX family are
 * here too and do nothing. */
#include <cstring>
#include "input_internal.h"
#include "qn_graphics.h"
#include "qn_nullclass.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_transform.h"
#include "qn_vtext.h"
#include "qnkit/core/core_internal.h"

namespace {

const char nl_caption_text[] = "Null Input Object";
const char nl_caption_font[] = "italic.vf";
constexpr uint8_t nl_caption_position = 16;     /* centred on its anchor */
constexpr double nl_margin = 2.0;               /* a caption needs more than this on each side */

void nl_release(VOhandle &h)
{
    if (h)
        VOobDereference(h);
    h = 0;
}

/* The caption over a drawing box: centred, in the italic font, fitted to
 * the box and then narrowed to half its width and a quarter its height. */
VOhandle nl_make_caption(const double *box)
{
    VOattr a;
    VOuAtInit(&a);
    a.vectorFont = nl_caption_font;
    a.textPosition = nl_caption_position;
    VOhandle anchor = VOptCreate('w', (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, 0);
    VOhandle vt = VOvtCreate(nl_caption_text, anchor, &a);
    if (!vt)
        return 0;
    VOvtReference(vt);
    VOattr now;
    VOuAtInit(&now);
    VOvtAtGet(vt, &now);
    VOattr set;
    VOuAtInit(&set);
    if (!now.vectorFont || std::strcmp(now.vectorFont, nl_caption_font) != 0)
        set.vectorFont = nl_caption_font;
    if (now.textPosition != nl_caption_position)
        set.textPosition = nl_caption_position;
    VOvtAtSet(vt, &set);
    float sx = now.textWidth, sy = now.textHeight;
    VOvtFitRect(vt, box, &sx, &sy, nullptr);
    VOuAtInit(&set);
    set.textWidth = sx / 2;
    set.textHeight = sy / 4;
    VOvtAtSet(vt, &set);
    return vt;
}

/* One word per native widget and the null word itself; all hold the class. */
struct NullWord {
    const char *name;
    VNclassFn *word;
};

} // namespace

QN_BEGIN_DECLS

VNclassFn VNnull = VNnullClass;
VNclassFn VNwcheck = VNnullClass, VNmcheck = VNnullClass, VNolcheck = VNnullClass;
VNclassFn VNwtoggle = VNnullClass, VNmtoggle = VNnullClass, VNoltoggle = VNnullClass;
VNclassFn VNwmenu = VNnullClass, VNmmenu = VNnullClass, VNolmenu = VNnullClass;
VNclassFn VNwradio = VNnullClass, VNmradio = VNnullClass, VNolradio = VNnullClass;
VNclassFn VNwslider = VNnullClass, VNmslider = VNnullClass, VNolslider = VNnullClass;
VNclassFn VNwtext = VNnullClass, VNmtext = VNnullClass, VNoltext = VNnullClass;

int32_t VNnullSetup(VOhandle ob, VOevalCtx *)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return 1;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    s->className = "VNnull";
    double box[4], offsets[4];
    VOobBox(ob, box, offsets);
    VOuVpSort(box);
    nl_release(s->refTransform);
    VOhandle xf = VOuXfStretchCreate(box, g->screenBox);
    s->refTransform = VOxfReference(xf ? xf : VOxfStCreate(1.0, 0.0, 0.0));
    nl_release(s->caption);
    if (box[2] - box[0] > 2 * nl_margin && box[3] - box[1] > 2 * nl_margin) {
        s->collapsed = 0;
        s->caption = nl_make_caption(box);
    } else {
        s->collapsed = 1;
    }
    s->nativeLayout = 0;
    g->ctx.transform = s->refTransform;
    return 1;
}

void VNnullDraw(VOhandle ob, VOevalCtx *)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    GDP *g = o->gdp;
    GRpoint a = {g->screenBox[0], g->screenBox[1]}, b = {g->screenBox[2], g->screenBox[3]};
    VOgFrame(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
    if (!o->sdp->collapsed && o->sdp->caption) {
        VOevalCtx ctx = g->ctx;
        ctx.clip = g->clipBox;
        VOobEval(o->sdp->caption, 1, &ctx, nullptr);
    }
    if (o->flags & IN_TAKING)
        GRflush();
}

void VNnullUpdate(VOhandle, VOevalCtx *) {}

int32_t VNnullInput(VOhandle, VUerRequest *, intptr_t, VOhandle)
{
    return 0;
}

void VNnullTakeData(VOhandle) {}
void VNnullDataReset(VOhandle) {}
void VNnullUserEcho(VOhandle, int32_t, int32_t) {}

void VNnullCleanup(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return;
    nl_release(o->sdp->refTransform);
    nl_release(o->sdp->caption);
    if (o->gdp)
        o->gdp->ctx.transform = 0;
}

void VNnullFreeData(VOhandle) {}

VNclass *VNnullClass(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{
        VNnullSetup,      /* setup */
        VNnullDraw,       /* draw */
        VNnullUpdate,     /* update */
        VNnullInput,      /* input */
        VNnullTakeData,   /* takedata */
        VNnullDataReset,  /* datareset */
        VNnullUserEcho,   /* userecho */
        VNnullCleanup,    /* cleanup */
        VNnullFreeData,   /* freedata */
    };
    return t;
}

intptr_t VNXArrowButtonCreate(intptr_t, ...) { return 0; }
intptr_t VNXButtonCreate(intptr_t, ...) { return 0; }
intptr_t VNXButtonSetLabel(intptr_t, ...) { return 0; }
intptr_t VNXLabelCreate(intptr_t, ...) { return 0; }
intptr_t VNXLabelSetLabel(intptr_t, ...) { return 0; }
intptr_t VNXLayoutCreate(intptr_t, ...) { return 0; }
intptr_t VNXLayoutDestroy(intptr_t, ...) { return 0; }
intptr_t VNXLayoutHide(intptr_t) { return 0; }
intptr_t VNXLayoutShow(intptr_t, ...) { return 0; }
intptr_t VNXSliderCreate(intptr_t, ...) { return 0; }
intptr_t VNXSliderGetValue(intptr_t, ...) { return 0; }
intptr_t VNXSliderSetValue(intptr_t, ...) { return 0; }
intptr_t VNXTextCreate(intptr_t, ...) { return 0; }
intptr_t VNXTextGetValue(intptr_t, ...) { return 0; }
intptr_t VNXSetSensitive(intptr_t, int32_t) { return 0; }
intptr_t VNXTextSetValue(intptr_t, ...) { return 0; }
intptr_t VNXToggleCreate(intptr_t, ...) { return 0; }
intptr_t VNXToggleSetState(intptr_t, ...) { return 0; }

QN_END_DECLS

namespace {

const NullWord nl_words[] = {
    {"VNnull", &VNnull},
    {"VNwcheck", &VNwcheck},   {"VNmcheck", &VNmcheck},   {"VNolcheck", &VNolcheck},
    {"VNwtoggle", &VNwtoggle}, {"VNmtoggle", &VNmtoggle}, {"VNoltoggle", &VNoltoggle},
    {"VNwmenu", &VNwmenu},     {"VNmmenu", &VNmmenu},     {"VNolmenu", &VNolmenu},
    {"VNwradio", &VNwradio},   {"VNmradio", &VNmradio},   {"VNolradio", &VNolradio},
    {"VNwslider", &VNwslider}, {"VNmslider", &VNmslider}, {"VNolslider", &VNolslider},
    {"VNwtext", &VNwtext},     {"VNmtext", &VNmtext},     {"VNoltext", &VNoltext},
};

// Fills the graph-name table's rows of the nineteen words when the library
// loads, so that techniques read by name find the null class.
[[maybe_unused]] const bool nl_registered = [] {
    for (const NullWord &w : nl_words)
        VI_register_builtin_graph(w.name, w.word);
    return true;
}();

} // namespace
