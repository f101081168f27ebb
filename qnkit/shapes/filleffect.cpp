/* Fill effects (type 43, VOfe): a device style with two colours and, for
 * the banded styles 101..126, a band count, shared by reference between
 * the filled shapes. Not drawn by itself: the object layer's
 * fill-and-outline drawing calls VOfeDriver (installed as its fill-effect
 * seam) around each fill whose attribute record carries an effect. */
#include "shapes_internal.h"
#include "qn_color.h"
#include "qn_filleffect.h"

namespace {

// One pool record, counted by the references to it. Zero initialisation leaves both colours at 0,
// so a new effect paints with the colours of whichever shape uses it.
struct FillEffect {
    VOheader h;
    int32_t style;
    VOhandle fore;      /* 0: the shape's colour; -1: none; -2: unset */
    VOhandle back;
    uint16_t bands;
};

ShapeKind fe_kind = {VO_FILLEFFECT, sizeof(FillEffect), &feInitialHeapSize,
                     "Out of fill effect heap space.", nullptr, 0};

FillEffect *fe_get(VOhandle h)
{
    return sh_get<FillEffect>(fe_kind, h);
}

bool banded(int32_t style)
{
    return style >= 101 && style <= 126;
}

/* Stores a colour, holding a reference on it; the unset marker takes and
 * gives back none. */
void fe_set_color(VOhandle &field, VOhandle c)
{
    // The new colour is referenced before the old one is released, so storing the colour that is
    // already held cannot drop its last reference in between.
    if (c != VO_UNSET_COLOR && c != 0)
        VOcoReference(c);
    if (field != VO_UNSET_COLOR && field != 0)
        VOcoDereference(field);
    field = c;
}

// Turns a stored colour into the index given to the graphics layer: -1 for no colour, the effect's
// own colour when it has one, and the shape's colour when the effect holds 0.
int32_t fe_index(VOhandle effectColor, VOhandle shapeColor, bool current)
{
    if (effectColor == VO_NO_COLOR)
        return -1;
    if (effectColor != 0)
        return VOcoIndex(effectColor);
    int32_t index = VOcoIndex(shapeColor);
    // VOfeDriver passes current as true for the foreground only. A shape colour of index 0 then
    // gives way to the value GRg_color reports; if that call fails, 0 stays.
    if (index == 0 && current) {
        int device = 0;
        if (GRg_color(&device))
            index = device;
    }
    return index;
}

/* The effect's colours are colour objects (or -1) only. */
VOhandle fe_read_color(VOhandle stream, bool *ok)
{
    return sh_retrieve_typed(stream, {VO_INDEX_COLOR, VO_RGB_COLOR, VO_COLOR_REF}, ok, true);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOfeCreate(void)
{
    FillEffect rec = {};
    rec.h.type = VO_FILLEFFECT;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.style = 1;
    return sh_add(fe_kind, &rec, "VOfeCreate");
}

int32_t VOfeStatistic(int32_t which)
{
    return sh_statistic(fe_kind, which);
}

VOhandle VOfeReference(VOhandle fe)
{
    if (FillEffect *e = fe_get(fe))
        e->h.refCount++;
    return fe;
}

// Gives back one reference. When none is left, both colours are set to 0 through fe_set_color,
// which drops the effect's references on them, and only then is the record released.
void VOfeDereference(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    if (!e || --e->h.refCount >= 1)
        return;
    fe_set_color(e->fore, 0);
    fe_set_color(e->back, 0);
    sh_release(fe_kind, e);
}

int32_t VOfeRefCount(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    return e ? e->h.refCount : -1;
}

VOhandle VOfeClone(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    if (!e)
        return 0;
    VOhandle copy = VOfeCreate();
    if (!copy)
        return 0;
    // The copy shares the colour objects with the original: the setters add references and clone
    // nothing.
    VOfeSetForeColor(copy, e->fore);
    VOfeSetBackColor(copy, e->back);
    // The style goes before the bands. For style 101 with 12 bands, VOfeSetStyle first fills in
    // 64, because the new record has 0, and VOfeSetBands then replaces that with 12.
    VOfeSetStyle(copy, e->style);
    VOfeSetBands(copy, e->bands);
    return copy;
}

int32_t VOfeValid(VOhandle h)
{
    return fe_get(h) ? 1 : 0;
}

int32_t VOfeSave(VOhandle fe, VOhandle stream)
{
    FillEffect *e = fe_get(fe);
    if (!e)
        return 0;
    // The reference is written on each call, the body only while the stream's table has no entry
    // for this effect. VOfeRetrieve reads the same fields in the same order, so the two must
    // change together.
    VOsmObWrite(stream, fe);
    if (VOsmHasEntry(stream, fe))
        return 1;
    vo_write_i32(stream, e->style);
    VOobSave(e->fore, stream);
    VOobSave(e->back, stream);
    if (sh_has_bands(sh_write_version(stream))) {
        // The count goes out low byte first: 300 is 0x012C and gives the bytes 0x2C, 0x01.
        uint16_t b = e->bands;
        uint8_t raw[2] = {(uint8_t)b, (uint8_t)(b >> 8)};
        VOsmWrite(stream, raw, 2);
    }
    return VOsmAddEntry(stream, fe, 0) ? 1 : 0;
}

VOhandle VOfeRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle fe = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_FILLEFFECT, &fe, "VOfeRetrieve") != VO_SM_BODY)
        return fe;
    fe = VOfeCreate();
    FillEffect *e = fe_get(fe);
    if (!e)
        return vo_sm_close(stream, saved, 0);
    e->style = vo_read_i32(stream);
    bool ok = true;
    VOhandle fore = fe_read_color(stream, &ok);
    VOhandle back = fe_read_color(stream, &ok);
    // The setters attach the colours to the effect at once, so discarding the effect after a
    // failed read takes care of them as well.
    if (fore)
        VOfeSetForeColor(fe, fore);
    if (back)
        VOfeSetBackColor(fe, back);
    if (sh_has_bands(VOsmGetVersion(stream)))
        e->bands = (uint16_t)sh_read_i16(stream);
    if (!ok || vo_sm_failed(stream)) {
        sh_discard(stream, {fe});
        fe = 0;
    }
    return vo_sm_close(stream, saved, fe);
}

int32_t VOfeTraverse(VOhandle fe, VOtraverseFn fn, intptr_t arg)
{
    FillEffect *e = fe_get(fe);
    if (!e || !fn)
        return 0;
    // A non-zero answer from the callback ends the walk; the back colour is then not offered.
    if (e->fore && fn(e->fore, arg))
        return 1;
    return (e->back && fn(e->back, arg)) ? 1 : 0;
}

void VOfeSetForeColor(VOhandle fe, VOhandle color)
{
    if (FillEffect *e = fe_get(fe))
        fe_set_color(e->fore, color);
}

void VOfeSetBackColor(VOhandle fe, VOhandle color)
{
    if (FillEffect *e = fe_get(fe))
        fe_set_color(e->back, color);
}

VOhandle VOfeGetForeColor(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    return e ? e->fore : 0;
}

VOhandle VOfeGetBackColor(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    return e ? e->back : 0;
}

void VOfeSetStyle(VOhandle fe, int32_t style)
{
    FillEffect *e = fe_get(fe);
    if (!e)
        return;
    e->style = style;
    // A banded style set while the count is 0 gets 64 bands. A count that is already there is
    // kept.
    if (banded(style) && e->bands == 0)
        e->bands = 64;
}

int32_t VOfeGetStyle(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    return e ? e->style : 0;
}

void VOfeSetBands(VOhandle fe, int32_t bands)
{
    FillEffect *e = fe_get(fe);
    // Zero is ignored while the style is banded, so the count set by VOfeSetStyle survives; with
    // other styles zero is stored.
    if (!e || (bands == 0 && banded(e->style)))
        return;
    e->bands = (uint16_t)bands;
}

int32_t VOfeGetBands(VOhandle fe)
{
    FillEffect *e = fe_get(fe);
    return e ? e->bands : 0;
}

int32_t VOfeDriver(const VOattr *attr, intptr_t argument)
{
    // No attribute record at all is passed on as style 0 without a request. A record without a
    // valid effect answers 0 and never reaches the device call.
    if (!attr)
        return GRfilleffect(0, nullptr);
    FillEffect *e = fe_get(attr->fillEffect);
    if (!e)
        return 0;
    VOfeRequest request = {};
    // The colours are worked out anew on each call, so one effect shared by two shapes can follow
    // each shape's own colours.
    request.fore = fe_index(e->fore, attr->foreground, true);
    request.back = fe_index(e->back, attr->background, false);
    request.argument = argument;
    request.bands = e->bands;
    return GRfilleffect(e->style, &request);
}

QN_END_DECLS

namespace {

const ShapeRow fe_row = {
    VOfeDereference,   /* dereference */
    nullptr,           /* destroy */
    VOfeReference,     /* reference */
    VOfeRefCount,      /* refcount */
    VOfeClone,         /* clone */
    VOfeValid,         /* valid */
    VOfeRetrieve,      /* retrieve */
    VOfeSave,          /* save */
    VOfeTraverse,      /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    nullptr,           /* Box */
    nullptr,           /* XfBox */
    nullptr,           /* XformBox */
    nullptr,           /* intersect */
    nullptr,           /* eval */
    nullptr,           /* GetSlotTable */
    nullptr,           /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

void vo_fe_install()
{
    sh_install(VO_FILLEFFECT, fe_row);
    VO_services.feDriver = VOfeDriver;
}

namespace {
// The constant exists for its initialiser: the comma expression runs vo_fe_install during static
// initialisation and then yields true.
[[maybe_unused]] const bool fe_installed = (vo_fe_install(), true);
}
