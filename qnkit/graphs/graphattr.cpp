/* Attribute access of data groups: axis and variable lookups by selector,
 * labels, fonts, tick labels and grids, the three forms of every colour
 * setter, viewports, frames, the keyword lists of groups and variable
 * descriptors, and the data-group utilities. Called by the graph object,
 * the formatters and the Tcl extension. */
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// Null is let through, so callers can pass a slot that was never filled.
void ga_free(void *p)
{
    if (p)
        VUfree(p);
}

// Selectors are character codes. The time axis is accepted as 't' or 'T', while the two data axes
// are the digit characters '1' and '2', not the integers 1 and 2.
bool ga_axis_known(int32_t axis)
{
    return axis == '1' || axis == '2' || axis == 't' || axis == 'T';
}

// Returns the address of the pointer, so a caller can both read the descriptor and fill an empty
// slot. The default arm stands for time, so the selector must have passed ga_axis_known first;
// otherwise a bad one would quietly land on the time axis.
VIad **ga_axis_slot(VIdax *dax, int32_t axis)
{
    switch (axis) {
    case '1': return &dax->d1;
    case '2': return &dax->d2;
    default: return &dax->time;
    }
}

// The axis descriptor of a selector without making anything; a bad
// selector warns under routine.
VIad *ga_axis_peek(QN_DATAGROUP *dg, int32_t axis, const char *routine)
{
    // A null group gives null without a warning; only a bad selector is reported.
    if (!dg)
        return nullptr;
    if (!ga_axis_known(axis)) {
        VEerrsignal(VE_WARNING, 4, "Unknown axis type", routine);
        return nullptr;
    }
    // Null here means either no axes record or an axis never touched. The getters depend on this:
    // reading an attribute leaves the group as it was, and they supply the default themselves.
    return dg->axes ? *ga_axis_slot(dg->axes, axis) : nullptr;
}

// Makes the tick-label record on first use and hangs it on ad, which must not be null. Only
// setters come through here; getters test ticlabels themselves so that they don't allocate.
VItld *ga_tld_of(VIad *ad)
{
    if (!ad->ticlabels)
        ad->ticlabels = VItldcreate();
    return ad->ticlabels;
}

// The value axis of a variable is a VIad like the group's own axes, made on first use. That is why
// ga_tld_of can be applied to the result to reach the value tick labels.
VIad *ga_vallabel_of(VDP *vd)
{
    if (!vd->valLabel)
        vd->valLabel = VIadcreate();
    return vd->valLabel;
}

// ---- Colours with a default ----

void ga_title_index(VItitle **rec, int32_t index)
{
    // The record exists only once a colour has been chosen. Clearing useDefault is what makes
    // ga_title_get return the stored colour instead of the fallback, so it must go with the
    // assignment, also when a record had earlier been put back to its default.
    if (!*rec)
        *rec = VItitlecreate();
    (*rec)->color = index;
    (*rec)->useDefault = 0;
}

// An RGB colour becomes the current device's nearest index when a device
// is selected; without one the RGB spec is kept.
void ga_title_rgb(VItitle **rec, int32_t r, int32_t g, int32_t b)
{
    // Start from the RGB spec, so that a failed or impossible index lookup still leaves a usable
    // colour to store.
    int32_t c = vg_rgb_spec(r, g, b);
    int index = 0;
    // The device test comes first, so the lookup is not tried with nothing selected. Components
    // are cut to their low byte for it, so 300 is looked up as 44. An index found here is fixed at
    // the time of the call: selecting another device later does not convert the stored colour
    // again.
    if (GRdev_select >= 0 && GRrgbtoindex(r & 255, g & 255, b & 255, &index))
        c = index;
    ga_title_index(rec, c);
}

void ga_title_spec(VItitle **rec, const int32_t *spec)
{
    // A null spec means "back to the default". The old colour stays in the record but is no longer
    // read, and where there is no record nothing has to be made, since ga_title_get treats a
    // missing record as default too.
    if (!spec) {
        if (*rec)
            (*rec)->useDefault = 1;
        return;
    }
    // The top bit marks an RGB spec; the cast to unsigned keeps the test away from the sign of the
    // word. With the bit clear, the word is stored unchanged as a colour index.
    if ((uint32_t)*spec & 0x80000000u) {
        int r, g, b;
        vg_spec_rgb(*spec, &r, &g, &b);
        ga_title_rgb(rec, r, g, b);
    } else {
        ga_title_index(rec, *spec);
    }
}

// Resolves a colour on reading: the stored one if the record exists and is not marked default,
// otherwise fallback. As the fallback is passed in by the caller on each read, a defaulted colour
// follows later changes of the group's colours.
void ga_title_get(const VItitle *rec, int32_t fallback, int32_t *c)
{
    if (c)
        *c = rec && !rec->useDefault ? rec->color : fallback;
}

// A null font removes the override: the record is freed and the slot cleared, so the font getters
// return null again instead of a dangling pointer. Otherwise the slot gets a record of its own,
// and the caller's pointer is not put into the slot.
void ga_font_set(VItitlefont **slot, const VItitlefont *font)
{
    if (!font) {
        VItitlefontfree(*slot);
        *slot = nullptr;
        return;
    }
    if (!*slot)
        *slot = VItitlefontcreate();
    VItitlefontassign(*slot, font);
}

void ga_set_text(char **slot, const char *text)
{
    // The copy is made before the old text is freed, so text may be the very string the slot
    // holds, as when a caller passes the result of VGdgtitle back to VPdgtitle.
    char *copy = vg_strdup_nonempty(text);
    ga_free(*slot);
    *slot = copy;
}

// Writes an optional result; a null pointer means the caller does not want it. T is deduced from
// both arguments and must come out the same, which is why some calls cast their value, for example
// (char **)nullptr.
template <typename T> void ga_out(T *p, T v)
{
    if (p)
        *p = v;
}

// The foreground colour is the default for titles, labels, tick labels and the grid. A null group
// gives 0, so the colour getters built on it still write a defined value.
int32_t ga_frame_colour(QN_DATAGROUP *dg)
{
    return dg ? dg->frColor : 0;
}

} // namespace

QN_BEGIN_DECLS

VIad *VGdgaxisof(QN_DATAGROUP *dg, int32_t axis, const char *routine)
{
    // The making counterpart of ga_axis_peek, used by the setters. A null result means a null
    // group or a bad selector, and the setters then do nothing.
    if (!dg)
        return nullptr;
    if (!ga_axis_known(axis)) {
        VEerrsignal(VE_WARNING, 4, "Unknown axis type", routine);
        return nullptr;
    }
    // Reached only with a known selector, so a mistaken call creates neither the axes record nor a
    // descriptor. Both are made on demand and stay with the group.
    if (!dg->axes)
        dg->axes = VIdaxcreate();
    VIad **slot = ga_axis_slot(dg->axes, axis);
    if (!*slot)
        *slot = VIadcreate();
    return *slot;
}

// Finds variable n of the group, counting from 1. Unlike the axis lookups, a null group warns here
// as well, because a null result of whatever cause is reported as an invalid index.
VDP *VGdgvdpof(QN_DATAGROUP *dg, int32_t n, const char *routine)
{
    VDP *vd = nullptr;
    if (dg && n >= 1 && n <= dg->varCount)
        vd = VGdgvd(dg, n);
    if (!vd)
        VEerrsignal(VE_WARNING, 4, "Invalid index", routine);
    return vd;
}

/* ---- Data-group getters ---- */

char *VGdgaxlabel(QN_DATAGROUP *dg, int32_t axis)
{
    // The result is the group's own string, not a copy. The next VPdgaxlabel on this axis frees
    // it, so a caller that needs it longer must copy it.
    VIad *ad = ga_axis_peek(dg, axis, "VGdgaxlabel");
    return ad ? ad->label : nullptr;
}

void VGdgaxlabelcolor(QN_DATAGROUP *dg, int32_t axis, int32_t *c)
{
    VIad *ad = ga_axis_peek(dg, axis, "VGdgaxlabelcolor");
    // The colour is written even when the selector was bad or the group is null: the fallback is
    // then the foreground colour, or 0 without a group.
    ga_title_get(ad ? ad->labelColor : nullptr, ga_frame_colour(dg), c);
}

VItitlefont *VGdgaxlabelfont(QN_DATAGROUP *dg, int32_t axis)
{
    VIad *ad = ga_axis_peek(dg, axis, "VGdgaxlabelfont");
    return ad ? ad->labelFont : nullptr;
}

// Null means that no function is set. The preview in formatter.cpp relies on this answer when it
// decides whether the time axis needs default labels.
ticlabfcn VGdgticlabfcn(QN_DATAGROUP *dg, int32_t axis)
{
    VIad *ad = ga_axis_peek(dg, axis, "VGdgticlabfcn");
    return ad && ad->ticlabels ? ad->ticlabels->fn : nullptr;
}

VItitlefont *VGdgticlfont(QN_DATAGROUP *dg, int32_t axis)
{
    VIad *ad = ga_axis_peek(dg, axis, "VGdgticlfont");
    return ad && ad->ticlabels ? ad->ticlabels->font : nullptr;
}

void VGdgticlcolor(QN_DATAGROUP *dg, int32_t axis, int32_t *c)
{
    VIad *ad = ga_axis_peek(dg, axis, "VGdgticlcolor");
    ga_title_get(ad && ad->ticlabels ? ad->ticlabels->color : nullptr, ga_frame_colour(dg), c);
}

void VGdgvdvallabelcolor(QN_DATAGROUP *dg, int32_t n, int32_t *c)
{
    VDP *vd = VGdgvdpof(dg, n, "VGdgvdvallabelcolor");
    // An index out of range warns through VGdgvdpof and still yields the foreground colour, so c
    // is not left unset.
    ga_title_get(vd && vd->valLabel ? vd->valLabel->labelColor : nullptr, ga_frame_colour(dg), c);
}

VItitlefont *VGdgvdvallabelfont(QN_DATAGROUP *dg, int32_t n)
{
    VDP *vd = VGdgvdpof(dg, n, "VGdgvdvallabelfont");
    return vd && vd->valLabel ? vd->valLabel->labelFont : nullptr;
}

void VGdgvdvalticlcolor(QN_DATAGROUP *dg, int32_t n, int32_t *c)
{
    VDP *vd = VGdgvdpof(dg, n, "VGdgvdvalticlcolor");
    VItld *tld = vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
    ga_title_get(tld ? tld->color : nullptr, ga_frame_colour(dg), c);
}

VItitlefont *VGdgvdvalticlfont(QN_DATAGROUP *dg, int32_t n)
{
    VDP *vd = VGdgvdpof(dg, n, "VGdgvdvalticlfont");
    VItld *tld = vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
    return tld ? tld->font : nullptr;
}

void VGdgbkcolor(QN_DATAGROUP *dg, int32_t *c)
{
    ga_out(c, dg ? dg->bkColor : 0);
}

void VGdgfrcolor(QN_DATAGROUP *dg, int32_t *c)
{
    ga_out(c, ga_frame_colour(dg));
}

void VGdgtitlecolor(QN_DATAGROUP *dg, int32_t *c)
{
    ga_title_get(dg ? dg->titleColor : nullptr, ga_frame_colour(dg), c);
}

void VGdgdatabkcolor(QN_DATAGROUP *dg, int32_t *c)
{
    // The data area falls back to the group's background, not to its foreground as the title does,
    // so an area without a colour of its own blends into the graph.
    ga_title_get(dg ? dg->dataBkColor : nullptr, dg ? dg->bkColor : 0, c);
}

int32_t VGdglegend_orientation(QN_DATAGROUP *dg)
{
    return dg ? dg->legendOrientation : 0;
}

int32_t VGdgYaxislabel_direction(QN_DATAGROUP *dg)
{
    return dg ? dg->ylabelDirection : 0;
}

// Copies the whole frame record out. With a null group, out is left untouched, so the caller
// should initialise it if the group may be missing.
void VGdgframe(QN_DATAGROUP *dg, VIframe *out)
{
    if (dg && out)
        *out = dg->outerFrame;
}

void VGdgdataframe(QN_DATAGROUP *dg, VIframe *out)
{
    if (dg && out)
        *out = dg->dataFrame;
}

int32_t VGdgframetype(QN_DATAGROUP *dg)
{
    return dg ? dg->outerFrame.type : 0;
}

int32_t VGdgdataframetype(QN_DATAGROUP *dg)
{
    return dg ? dg->dataFrame.type : 0;
}

int32_t VGdgbevelbar(QN_DATAGROUP *dg)
{
    return dg ? dg->bevel : 0;
}

int32_t VGdgdevice(QN_DATAGROUP *dg)
{
    return dg ? dg->device : 0;
}

// Returns the chosen V_DF_ bits as they stand, not reduced to 0 or 1. A group without a descriptor
// reads as 0, which is the same as a formatter that has not been set up or drawn yet.
uint32_t VGdgdfstatus(QN_DATAGROUP *dg, uint32_t mask)
{
    return dg && dg->dfd ? dg->dfd->status & mask : 0;
}

int32_t VGdgdfbuffernum(QN_DATAGROUP *dg)
{
    return dg ? dg->bufferNum : 0;
}

void VGdggrid_attr(QN_DATAGROUP *dg, int32_t *colour, int32_t *type, int32_t *width)
{
    // The grid belongs to the time axis only. VI_NO_GRID_COLOR and -1 mark attributes that were
    // not set; they read as the foreground colour, type 0 and width 1, as they do when there is no
    // time axis descriptor at all.
    VIad *t = dg && dg->axes ? dg->axes->time : nullptr;
    ga_out(colour, t && t->gridColor != VI_NO_GRID_COLOR ? t->gridColor : ga_frame_colour(dg));
    ga_out(type, t && t->gridType != -1 ? (int32_t)t->gridType : 0);
    ga_out(width, t && t->gridWidth != -1 ? (int32_t)t->gridWidth : 1);
}

void VGdgNDCvp(QN_DATAGROUP *dg, float *p1, float *p2)
{
    if (!dg)
        return;
    // The viewport is kept as x1, y1, x2, y2 in fractions of the device. Each point is optional.
    if (p1) {
        p1[0] = dg->vp[0];
        p1[1] = dg->vp[1];
    }
    if (p2) {
        p2[0] = dg->vp[2];
        p2[1] = dg->vp[3];
    }
}

void VGdgvp(QN_DATAGROUP *dg, double *box)
{
    if (!dg || !box)
        return;
    // Scales the fractions to the 0..32767 virtual range, rounds to the nearest whole unit and
    // clamps. For example 0.25 gives 8191.75 and becomes 8192, while 1.2 becomes 32767 and -0.1
    // becomes 0.
    for (int i = 0; i < 4; i++) {
        double v = (double)dg->vp[i] * 32767.0;
        box[i] = v > 32767.0 ? 32767.0 : v < 0.0 ? 0.0 : std::floor(v + 0.5);
    }
}

void VGdgscreenvp(QN_DATAGROUP *dg, double *box)
{
    if (!dg || !box)
        return;
    // Starting from 0 keeps the box defined if GRaspect_ratio leaves the sizes unset: the corners
    // then all come out as 0.
    int w = 0, h = 0;
    GRaspect_ratio(&w, &h);
    // Even positions are x and scale by the width, odd ones are y and scale by the height. Adding
    // 0.5 before cutting rounds to whole pixels: 0.5 of a width of 801 is 400.5 and becomes 401.
    // There is no clamping here, so a viewport reaching past the screen gives coordinates past it.
    for (int i = 0; i < 4; i++)
        box[i] = std::trunc((double)dg->vp[i] * (i % 2 ? h : w) + 0.5);
}

int32_t VGdgscroll_amount(QN_DATAGROUP *dg)
{
    return dg ? dg->scroll : 0;
}

int32_t VGdgslots(QN_DATAGROUP *dg)
{
    return dg ? dg->slots : 0;
}

char *VGdgtitle(QN_DATAGROUP *dg)
{
    return dg ? dg->title : nullptr;
}

VItitlefont *VGdgtitlefont(QN_DATAGROUP *dg)
{
    return dg ? dg->titleFont : nullptr;
}

void VGdgtime_start_incr(QN_DATAGROUP *dg, float *start, float *incr)
{
    // Without an axes record the time axis starts at 1 and advances by 1; the getter does not
    // create a record to say so.
    VIdax *dax = dg ? dg->axes : nullptr;
    ga_out(start, dax ? dax->timeStart : 1.0f);
    ga_out(incr, dax ? dax->timeIncr : 1.0f);
}

/* ---- Data-group setters ---- */

void VPdgaxlabel(QN_DATAGROUP *dg, int32_t axis, const char *text)
{
    // In this and the following axis setters a null descriptor means the group was null or the
    // selector was bad; the latter has already been reported under the setter's own name.
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgaxlabel"))
        ga_set_text(&ad->label, text);
}

void VPdgaxlabelclrndx(QN_DATAGROUP *dg, int32_t axis, int32_t index)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgaxlabelclrndx"))
        ga_title_index(&ad->labelColor, index);
}

void VPdgaxlabelrgb(QN_DATAGROUP *dg, int32_t axis, int32_t r, int32_t g, int32_t b)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgaxlabelrgb"))
        ga_title_rgb(&ad->labelColor, r, g, b);
}

void VPdgaxlabelcolor(QN_DATAGROUP *dg, int32_t axis, const int32_t *spec)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgaxlabelcolor"))
        ga_title_spec(&ad->labelColor, spec);
}

void VPdgaxlabelfont(QN_DATAGROUP *dg, int32_t axis, const VItitlefont *font)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgaxlabelfont"))
        ga_font_set(&ad->labelFont, font);
}

void *VPdgticlabfcn(QN_DATAGROUP *dg, int32_t axis, ticlabfcn fn, const void *args, int32_t size)
{
    VIad *ad = VGdgaxisof(dg, axis, "VPdgticlabfcn");
    if (!ad)
        return nullptr;
    VItld *tld = ga_tld_of(ad);
    // The new block is made before the old one is freed, so args may point into the block being
    // replaced. No arguments, or a size below 1, leave the function without a block.
    void *block = args && size >= 1 ? VIargcreate(args, (uint32_t)size) : nullptr;
    VIargfree(tld->args);
    tld->args = block;
    // The function and its block are replaced together, so a new function does not see the old
    // one's arguments. A null fn removes the labels' function, as the preview does before it asks
    // for default labels. The block stays owned by the tick-label record: the returned pointer is
    // good only until the next call for this axis, and null is also the normal result when there
    // were no arguments.
    tld->fn = fn;
    return block;
}

void VPdgticlfont(QN_DATAGROUP *dg, int32_t axis, const VItitlefont *font)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgticlfont"))
        ga_font_set(&ga_tld_of(ad)->font, font);
}

void VPdgticlclrndx(QN_DATAGROUP *dg, int32_t axis, int32_t index)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgticlclrndx"))
        ga_title_index(&ga_tld_of(ad)->color, index);
}

void VPdgticlrgb(QN_DATAGROUP *dg, int32_t axis, int32_t r, int32_t g, int32_t b)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgticlrgb"))
        ga_title_rgb(&ga_tld_of(ad)->color, r, g, b);
}

void VPdgticlcolor(QN_DATAGROUP *dg, int32_t axis, const int32_t *spec)
{
    if (VIad *ad = VGdgaxisof(dg, axis, "VPdgticlcolor"))
        ga_title_spec(&ga_tld_of(ad)->color, spec);
}

void VPdgvdvallabelclrndx(QN_DATAGROUP *dg, int32_t n, int32_t index)
{
    // Value labels belong to the variable, not to the group's axes, so they are chosen by variable
    // number. The value-axis record is made only after the number has been found valid.
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvallabelclrndx"))
        ga_title_index(&ga_vallabel_of(vd)->labelColor, index);
}

void VPdgvdvallabelrgb(QN_DATAGROUP *dg, int32_t n, int32_t r, int32_t g, int32_t b)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvallabelrgb"))
        ga_title_rgb(&ga_vallabel_of(vd)->labelColor, r, g, b);
}

void VPdgvdvallabelcolor(QN_DATAGROUP *dg, int32_t n, const int32_t *spec)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvallabelcolor"))
        ga_title_spec(&ga_vallabel_of(vd)->labelColor, spec);
}

void VPdgvdvallabelfont(QN_DATAGROUP *dg, int32_t n, const VItitlefont *font)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvallabelfont"))
        ga_font_set(&ga_vallabel_of(vd)->labelFont, font);
}

void VPdgvdvalticlclrndx(QN_DATAGROUP *dg, int32_t n, int32_t index)
{
    // The calls nest from the inside out: first the value axis of the variable, then its
    // tick-label record, each made if missing, and only then is the colour stored.
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvalticlclrndx"))
        ga_title_index(&ga_tld_of(ga_vallabel_of(vd))->color, index);
}

void VPdgvdvalticlrgb(QN_DATAGROUP *dg, int32_t n, int32_t r, int32_t g, int32_t b)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvalticlrgb"))
        ga_title_rgb(&ga_tld_of(ga_vallabel_of(vd))->color, r, g, b);
}

void VPdgvdvalticlcolor(QN_DATAGROUP *dg, int32_t n, const int32_t *spec)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvalticlcolor"))
        ga_title_spec(&ga_tld_of(ga_vallabel_of(vd))->color, spec);
}

void VPdgvdvalticlfont(QN_DATAGROUP *dg, int32_t n, const VItitlefont *font)
{
    if (VDP *vd = VGdgvdpof(dg, n, "VPdgvdvalticlfont"))
        ga_font_set(&ga_tld_of(ga_vallabel_of(vd))->font, font);
}

void VPdgbkclrndx(QN_DATAGROUP *dg, int32_t index)
{
    if (dg)
        dg->bkColor = index;
}

void VPdgbkrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b)
{
    // The background keeps the RGB spec itself, without the index lookup ga_title_rgb makes. It is
    // turned into an index only when needed, as vf_index_of in formatter.cpp does for the group's
    // own device.
    if (dg)
        dg->bkColor = vg_rgb_spec(r, g, b);
}

void VPdgbkcolor(QN_DATAGROUP *dg, const int32_t *spec)
{
    // A null spec is ignored here. The background and foreground are plain words without a default
    // flag, so there is nothing to go back to, unlike in ga_title_spec.
    if (dg && spec)
        dg->bkColor = *spec;
}

// Changing the foreground also changes what the getters report for titles, labels, tick labels and
// the grid wherever these have no colour of their own.
void VPdgfrclrndx(QN_DATAGROUP *dg, int32_t index)
{
    if (dg)
        dg->frColor = index;
}

void VPdgfrrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b)
{
    if (dg)
        dg->frColor = vg_rgb_spec(r, g, b);
}

void VPdgfrcolor(QN_DATAGROUP *dg, const int32_t *spec)
{
    if (dg && spec)
        dg->frColor = *spec;
}

void VPdgtitleclrndx(QN_DATAGROUP *dg, int32_t index)
{
    if (dg)
        ga_title_index(&dg->titleColor, index);
}

void VPdgtitlergb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b)
{
    if (dg)
        ga_title_rgb(&dg->titleColor, r, g, b);
}

void VPdgtitlecolor(QN_DATAGROUP *dg, const int32_t *spec)
{
    if (dg)
        ga_title_spec(&dg->titleColor, spec);
}

void VPdgdatabkclrndx(QN_DATAGROUP *dg, int32_t index)
{
    if (dg)
        ga_title_index(&dg->dataBkColor, index);
}

void VPdgdatabkrgb(QN_DATAGROUP *dg, int32_t r, int32_t g, int32_t b)
{
    if (dg)
        ga_title_rgb(&dg->dataBkColor, r, g, b);
}

void VPdgdatabkcolor(QN_DATAGROUP *dg, const int32_t *spec)
{
    if (dg)
        ga_title_spec(&dg->dataBkColor, spec);
}

void VPdgtitle(QN_DATAGROUP *dg, const char *text)
{
    if (dg)
        ga_set_text(&dg->title, text);
}

void VPdgtitlefont(QN_DATAGROUP *dg, const VItitlefont *font)
{
    if (dg)
        ga_font_set(&dg->titleFont, font);
}

void VPdglegend_orientation(QN_DATAGROUP *dg, int32_t b)
{
    // Flags are kept in one byte, so only the low 8 bits survive: 256 would be stored as 0. The
    // bevel flag and the device number below are narrowed in the same way.
    if (dg)
        dg->legendOrientation = (uint8_t)b;
}

void VPdgbevelbar(QN_DATAGROUP *dg, int32_t b)
{
    if (dg)
        dg->bevel = (uint8_t)b;
}

void VPdgdevice(QN_DATAGROUP *dg, int32_t d)
{
    if (dg)
        dg->device = (uint8_t)d;
}

void VPdgscroll_amount(QN_DATAGROUP *dg, int32_t n)
{
    // Kept in 16 bits, so the amount must lie within -32768..32767 to be read back unchanged.
    if (dg)
        dg->scroll = (int16_t)n;
}

void VPdgYaxislabel_direction(QN_DATAGROUP *dg, int32_t d)
{
    if (!dg)
        return;
    // The request is stored before the formatter is asked, so a query method that looks at the
    // group sees the new direction.
    dg->ylabelDirection = d;
    // The formatter has the last word: for a direction other than 'h' it is asked whether it wants
    // horizontal labels, and a nonzero result overrides the request. Only that result counts;
    // answer is just room for the method to write into. Without a formatter VPdgdfquery returns 0
    // and the request stands. Binding a formatter later does not ask again.
    if (d != 'h' && VG_hooks.dfQuery) {
        double answer[4] = {0, 0, 0, 0};
        if (VG_hooks.dfQuery(dg, VG_Q_HORIZ_YLABEL, 0, answer))
            dg->ylabelDirection = 'h';
    }
}

void VPdgframe(QN_DATAGROUP *dg, const VIframe *rec)
{
    if (dg && rec)
        dg->outerFrame = *rec;
}

void VPdgdataframe(QN_DATAGROUP *dg, const VIframe *rec)
{
    if (dg && rec)
        dg->dataFrame = *rec;
}

// Changes the type alone and leaves the other members of the frame as they are, whereas VPdgframe
// replaces the whole record.
void VPdgframetype(QN_DATAGROUP *dg, int32_t t)
{
    if (dg)
        dg->outerFrame.type = t;
}

void VPdgdataframetype(QN_DATAGROUP *dg, int32_t t)
{
    if (dg)
        dg->dataFrame.type = t;
}

void VPdggrid_attr(QN_DATAGROUP *dg, const int32_t *colour, const int32_t *type, const int32_t *width)
{
    VIad *t = VGdgaxisof(dg, 't', "VPdggrid_attr");
    if (!t)
        return;
    // Attributes passed as null keep their value. Storing VI_NO_GRID_COLOR as the colour, or -1 as
    // type or width, returns that attribute to its default in VGdggrid_attr. Type and width are
    // kept in 8 signed bits, so they should stay within -128..127.
    if (colour)
        t->gridColor = *colour;
    if (type)
        t->gridType = (int8_t)*type;
    if (width)
        t->gridWidth = (int8_t)*width;
}

void VPdgtime_start_incr(QN_DATAGROUP *dg, const float *start, const float *incr)
{
    if (!dg)
        return;
    // The time values live in the axes record itself, not in the time axis descriptor, so only the
    // former has to be made.
    if (!dg->axes)
        dg->axes = VIdaxcreate();
    if (start)
        dg->axes->timeStart = *start;
    if (incr)
        dg->axes->timeIncr = *incr;
}

void VPdgvp(QN_DATAGROUP *dg, double *box)
{
    if (!dg || !box)
        return;
    // The corners are put in order in the caller's own array, so box may come back changed.
    // Afterwards the first corner holds the smaller x and y.
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    // The inverse of VGdgvp: 32767 becomes 1.0. Values beyond the range are stored as they are and
    // clamped only when VGdgvp reads them.
    for (int i = 0; i < 4; i++)
        dg->vp[i] = (float)(box[i] / 32767.0);
}

void VPdgNDCvp(QN_DATAGROUP *dg, float *p1, float *p2)
{
    if (!dg || !p1 || !p2)
        return;
    // Each coordinate is ordered on its own, again in the caller's arrays: points (0.8, 0.1) and
    // (0.2, 0.9) swap only their x values and give the viewport 0.2, 0.1, 0.8, 0.9.
    for (int i = 0; i < 2; i++)
        if (p1[i] > p2[i])
            std::swap(p1[i], p2[i]);
    dg->vp[0] = p1[0];
    dg->vp[1] = p1[1];
    dg->vp[2] = p2[0];
    dg->vp[3] = p2[1];
}

// Without a selected device there is no size to divide by: nothing changes.
void VPdgscreenvp(QN_DATAGROUP *dg, const double *box)
{
    if (!dg || !box)
        return;
    int w = 0, h = 0;
    if (!GRaspect_ratio(&w, &h) || w <= 0 || h <= 0)
        return;
    // Even positions are x and divide by the width, odd ones are y and divide by the height. Since
    // box is const the corners are stored in the order given; VPdgdrawnull, for one, orders them
    // itself before it draws.
    for (int i = 0; i < 4; i++)
        dg->vp[i] = (float)(box[i] / (i % 2 ? h : w));
}

/* ---- Keyword lists ---- */

int32_t VPdgvainfo(QN_DATAGROUP *dg, va_list list)
{
    // The list is a run of codes, each followed by its own arguments, and ends with code 0. For
    // example 10, 4, 14, "Rate", 0 sets the scroll amount to 4 and the title to Rate, and returns
    // 1. Nothing checks the argument types, so they must match the va_arg calls exactly. An
    // unknown code returns 0 at once, as the length of its arguments can't be known; entries
    // before it have already taken effect.
    for (;;) {
        int code = va_arg(list, int);
        switch (code) {
        case 0: return 1;
        case 1: {
            int axis = va_arg(list, int);
            const char *text = va_arg(list, const char *);
            VPdgaxlabel(dg, axis, text);
            break;
        }
        case 2: {
            unsigned mask = va_arg(list, unsigned);
            int on = va_arg(list, int);
            VPdgcontext(dg, mask, on);
            break;
        }
        // The arguments are read before the hook is tested. With the hook absent the entry is
        // skipped, yet the list stays in step for the next code; the other hook entries keep the
        // same order.
        case 3: {
            void *f = va_arg(list, void *);
            if (VG_hooks.dfBind)
                VG_hooks.dfBind(dg, reinterpret_cast<intptr_t>(f));
            break;
        }
        case 4: {
            const char *name = va_arg(list, const char *);
            const char *value = va_arg(list, const char *);
            if (VG_hooks.dfAddArg)
                VG_hooks.dfAddArg(dg, name, value);
            break;
        }
        case 6: {
            char *const *pairs = va_arg(list, char *const *);
            int n = va_arg(list, int);
            if (VG_hooks.dfArgs)
                VG_hooks.dfArgs(dg, pairs, n);
            break;
        }
        // This switch is shared by all groups: the hook takes no group, so dg plays no part in
        // this entry.
        case 7: {
            int v = va_arg(list, int);
            if (VG_hooks.dfContextOnly)
                VG_hooks.dfContextOnly(v);
            break;
        }
        case 8: {
            const char *pattern = va_arg(list, const char *);
            if (VG_hooks.dfDelArg)
                VG_hooks.dfDelArg(dg, pattern);
            break;
        }
        case 9: {
            const int32_t *c = va_arg(list, const int32_t *);
            const int32_t *t = va_arg(list, const int32_t *);
            const int32_t *w = va_arg(list, const int32_t *);
            VPdggrid_attr(dg, c, t, w);
            break;
        }
        case 10: VPdgscroll_amount(dg, va_arg(list, int)); break;
        case 11: VPdgslots(dg, va_arg(list, int)); break;
        case 12: {
            int axis = va_arg(list, int);
            ticlabfcn fn = va_arg(list, ticlabfcn);
            const void *args = va_arg(list, const void *);
            int size = va_arg(list, int);
            VPdgticlabfcn(dg, axis, fn, args, size);
            break;
        }
        // Start and increment come by pointer, so that null can leave one of them alone; a float
        // passed by value would arrive here as a double.
        case 13: {
            const float *start = va_arg(list, const float *);
            const float *incr = va_arg(list, const float *);
            VPdgtime_start_incr(dg, start, incr);
            break;
        }
        case 14: VPdgtitle(dg, va_arg(list, const char *)); break;
        case 15: VPdgparent(dg, va_arg(list, VOhandle)); break;
        default: return 0;
        }
    }
}

int32_t VGdgvainfo(QN_DATAGROUP *dg, va_list list)
{
    // Follows the setter's code numbers, with pointers to receive the values; null pointers are
    // skipped. The two sets differ: code 5, one formatter argument by pattern, can only be read,
    // while 4, 7 and 8 can only be set and end this list with 0.
    for (;;) {
        int code = va_arg(list, int);
        switch (code) {
        case 0: return 1;
        case 1: {
            int axis = va_arg(list, int);
            char **text = va_arg(list, char **);
            ga_out(text, VGdgaxlabel(dg, axis));
            break;
        }
        case 2: {
            unsigned mask = va_arg(list, unsigned);
            uint32_t *flags = va_arg(list, uint32_t *);
            ga_out(flags, VGdgcontext(dg, mask));
            break;
        }
        case 3: {
            intptr_t *f = va_arg(list, intptr_t *);
            ga_out(f, VG_hooks.dfGet ? VG_hooks.dfGet(dg) : (intptr_t)0);
            break;
        }
        case 5: {
            const char *pattern = va_arg(list, const char *);
            char **value = va_arg(list, char **);
            ga_out(value, VG_hooks.dfArgValue ? VG_hooks.dfArgValue(dg, pattern) : (char *)nullptr);
            break;
        }
        case 6: {
            char ***pairs = va_arg(list, char ***);
            int32_t *n = va_arg(list, int32_t *);
            // Cleared first, so that both results are defined when no hook is installed.
            ga_out(pairs, (char **)nullptr);
            ga_out(n, 0);
            if (VG_hooks.dfGetArgs)
                VG_hooks.dfGetArgs(dg, pairs, n);
            break;
        }
        case 9: {
            int32_t *c = va_arg(list, int32_t *);
            int32_t *t = va_arg(list, int32_t *);
            int32_t *w = va_arg(list, int32_t *);
            VGdggrid_attr(dg, c, t, w);
            break;
        }
        case 10: ga_out(va_arg(list, int32_t *), VGdgscroll_amount(dg)); break;
        case 11: ga_out(va_arg(list, int32_t *), VGdgslots(dg)); break;
        case 12: {
            int axis = va_arg(list, int);
            ticlabfcn *fn = va_arg(list, ticlabfcn *);
            ga_out(fn, VGdgticlabfcn(dg, axis));
            break;
        }
        case 13: {
            float *start = va_arg(list, float *);
            float *incr = va_arg(list, float *);
            VGdgtime_start_incr(dg, start, incr);
            break;
        }
        case 14: ga_out(va_arg(list, char **), VGdgtitle(dg)); break;
        case 15: ga_out(va_arg(list, VOhandle *), VGdgparent(dg)); break;
        default: return 0;
        }
    }
}

int32_t VPdginfo(QN_DATAGROUP *dg, ...)
{
    va_list list;
    va_start(list, dg);
    // VPdgvainfo consumes the list, so after the call it can only be ended, not read again.
    int32_t r = VPdgvainfo(dg, list);
    va_end(list);
    return r;
}

int32_t VGdginfo(QN_DATAGROUP *dg, ...)
{
    va_list list;
    va_start(list, dg);
    int32_t r = VGdgvainfo(dg, list);
    va_end(list);
    return r;
}

int32_t VPvdvainfo(VDP *vd, va_list list)
{
    // Works like VPdgvainfo, but the codes have a numbering of their own: 1 is the access mode
    // here and an axis label there. Code 9 is missing because direct access can only be queried,
    // through VGvdvainfo.
    for (;;) {
        int code = va_arg(list, int);
        switch (code) {
        case 0: return 1;
        case 1: VPvd_accmode(vd, va_arg(list, int)); break;
        // Both limits must be passed as doubles. A literal 0 instead of 0.0 would put an int in
        // the list and be misread, along with what follows it.
        case 2: {
            double low = va_arg(list, double);
            double high = va_arg(list, double);
            VPvd_drange(vd, low, high);
            break;
        }
        case 3: {
            int low = va_arg(list, int);
            int high = va_arg(list, int);
            VPvd_irange(vd, low, high);
            break;
        }
        case 4: {
            VIaccessFunction fn = va_arg(list, VIaccessFunction);
            const void *data = va_arg(list, const void *);
            int size = va_arg(list, int);
            VPvdaccess(vd, fn, data, size);
            break;
        }
        case 5: VPvdbase(vd, va_arg(list, void *)); break;
        case 6: VPvdclrndx(vd, va_arg(list, int)); break;
        case 7: {
            int n = va_arg(list, int);
            const VIctt *entries = va_arg(list, const VIctt *);
            VPvdctt(vd, n, entries);
            break;
        }
        // The order is samples, then second dimension, then first, and the getter returns them in
        // the same order.
        case 8: {
            int samples = va_arg(list, int);
            int d2 = va_arg(list, int);
            int d1 = va_arg(list, int);
            VPvddim(vd, samples, d2, d1);
            break;
        }
        case 10: VPvdlog(vd, va_arg(list, int)); break;
        case 11: VPvdltype(vd, va_arg(list, int)); break;
        case 12: VPvdlwidth(vd, va_arg(list, int)); break;
        case 13: {
            int r = va_arg(list, int);
            int g = va_arg(list, int);
            int b = va_arg(list, int);
            VPvdrgb(vd, r, g, b);
            break;
        }
        case 14: VPvdsymbol(vd, va_arg(list, int)); break;
        case 15: {
            ticlabfcn fn = va_arg(list, ticlabfcn);
            const void *args = va_arg(list, const void *);
            int size = va_arg(list, int);
            VPvdticlabfcn(vd, fn, args, size);
            break;
        }
        case 16: VPvdtype(vd, va_arg(list, int)); break;
        case 17: VPvdvallabel(vd, va_arg(list, const char *)); break;
        case 18: VPvdvarname(vd, va_arg(list, const char *)); break;
        case 19: VPvdparent(vd, va_arg(list, void *)); break;
        default: return 0;
        }
    }
}

int32_t VGvdvainfo(VDP *vd, va_list list)
{
    // Pairs with VPvdvainfo by code number. The colour entries 6 and 13 exist only on the setting
    // side, so asking for them here ends the list with 0.
    for (;;) {
        int code = va_arg(list, int);
        switch (code) {
        case 0: return 1;
        case 1: ga_out(va_arg(list, int32_t *), VGvd_accmode(vd)); break;
        case 2: {
            double *low = va_arg(list, double *);
            double *high = va_arg(list, double *);
            VGvd_drange(vd, low, high);
            break;
        }
        case 3: {
            int32_t *low = va_arg(list, int32_t *);
            int32_t *high = va_arg(list, int32_t *);
            VGvd_irange(vd, low, high);
            break;
        }
        case 4: {
            VIaccessFunction *fn = va_arg(list, VIaccessFunction *);
            void **data = va_arg(list, void **);
            VGvdaccess(vd, fn, data);
            break;
        }
        case 5: ga_out(va_arg(list, void **), VGvdbase(vd)); break;
        case 7: {
            int32_t *n = va_arg(list, int32_t *);
            VIctt **table = va_arg(list, VIctt **);
            VGvdctt(vd, n, table);
            break;
        }
        case 8: {
            int32_t *samples = va_arg(list, int32_t *);
            int32_t *d2 = va_arg(list, int32_t *);
            int32_t *d1 = va_arg(list, int32_t *);
            VGvddim(vd, samples, d2, d1);
            break;
        }
        case 9: ga_out(va_arg(list, int32_t *), VGvddirect_access(vd)); break;
        case 10: ga_out(va_arg(list, int32_t *), VGvdlog(vd)); break;
        case 11: VGvdltype(vd, va_arg(list, int32_t *)); break;
        case 12: VGvdlwidth(vd, va_arg(list, int32_t *)); break;
        case 14: ga_out(va_arg(list, int32_t *), VGvdsymbol(vd)); break;
        case 15: {
            ticlabfcn *fn = va_arg(list, ticlabfcn *);
            void **args = va_arg(list, void **);
            VGvdticlabfcn(vd, fn, args);
            break;
        }
        case 16: ga_out(va_arg(list, int32_t *), VGvdtype(vd)); break;
        case 17: ga_out(va_arg(list, char **), VGvdvallabel(vd)); break;
        case 18: ga_out(va_arg(list, char **), VGvdvarname(vd)); break;
        case 19: ga_out(va_arg(list, void **), VGvdparent(vd)); break;
        default: return 0;
        }
    }
}

int32_t VPvdinfo(VDP *vd, ...)
{
    va_list list;
    va_start(list, vd);
    int32_t r = VPvdvainfo(vd, list);
    va_end(list);
    return r;
}

int32_t VGvdinfo(VDP *vd, ...)
{
    va_list list;
    va_start(list, vd);
    int32_t r = VGvdvainfo(vd, list);
    va_end(list);
    return r;
}

/* ---- Data-group utilities ---- */

void VUdgtraverse(void *first, void (*fn)(void *element))
{
    while (first) {
        // The link must be the first member of the element, as it is read from the start of the
        // object without knowing its type. It is fetched before fn runs, so fn may free the
        // element it is given.
        void *next = *static_cast<void **>(first);
        if (fn)
            fn(first);
        first = next;
    }
}

int32_t VUdgvdSameRange(QN_DATAGROUP *dg)
{
    VDP *first = dg ? dg->first : nullptr;
    if (!first)
        return 1;
    // Ranges are compared with the first variable's, not with one another, within an absolute
    // tolerance of 5e-5: against 0..1, an upper limit of 1.00004 counts as the same and 1.0001
    // does not. A null group, or one with no variable or just one, answers 1.
    for (VDP *vd = first->next; vd; vd = vd->next)
        if (std::fabs(vd->low - first->low) > 5e-5 || std::fabs(vd->high - first->high) > 5e-5)
            return 0;
    return 1;
}

int32_t VUdgvdSameLogStatus(QN_DATAGROUP *dg)
{
    VDP *first = dg ? dg->first : nullptr;
    if (!first)
        return 1;
    // Only agreement matters: the answer is 1 when all variables are logarithmic and equally when
    // none is.
    for (VDP *vd = first->next; vd; vd = vd->next)
        if (VGvdlog(vd) != VGvdlog(first))
            return 0;
    return 1;
}

void VUdgvdlist(void)
{
    // Groups, and the descriptors within each group, are numbered from 1 in list order for this
    // printout. Descriptors that belong to no group are on a list of their own and appear last,
    // with their heading printed only if there are some.
    int n = 1;
    for (QN_DATAGROUP *dg = VC_dglist; dg; dg = dg->next, n++) {
        std::printf("\nData group#%d: %px\n", n, static_cast<void *>(dg));
        int k = 1;
        for (VDP *vd = dg->first; vd; vd = vd->next, k++)
            std::printf("    Variable descriptor#%d: %px\n", k, static_cast<void *>(vd));
    }
    if (VC_hvdlist) {
        std::printf("\nUnattached\n");
        int k = 1;
        for (VDP *vd = VC_hvdlist; vd; vd = vd->next, k++)
            std::printf("     Variable descriptor#%d: %px\n", k, static_cast<void *>(vd));
    }
    std::printf("\n");
}

QN_END_DECLS
