/* The attribute record: initialising a record to "unset", filling unset
 * fields with defaults, building a record from (code, value) pairs, heap
 * records with field copies in and out, and the two-float point record. */
#include <cstdarg>
#include "objects_internal.h"

namespace {

// Kept apart from pairs_record so that the result of VOuAttr can be handed to VOuAtDefault without
// one record overwriting the other.
VOattr default_record;
VOattr pairs_record;

// A null value pointer means "leave the field as it is", which lets VUattrPutFields change a few
// fields out of many.
template <class T> void put(T &field, const T *value)
{
    if (value)
        field = *value;
}

// The counterpart for reading: a null out-pointer skips a field the caller does not want.
template <class T> void get(const T &field, T *out)
{
    if (out)
        *out = field;
}

} // namespace

QN_BEGIN_DECLS

void VOuAtInit(VOattr *attr)
{
    if (!attr)
        return;
    attr->foreground = VO_UNSET_COLOR;
    attr->background = VO_UNSET_COLOR;
    // Each kind of field has its own "unset" mark, and VOuAtDefault must test for the same one. A
    // mark changed here alone would pass through there as a real value.
    attr->lineWidth = attr->lineType = attr->fillStatus = VO_UNSET_BYTE;
    attr->textDirection = attr->textPosition = attr->font = VO_UNSET_BYTE;
    attr->textSize = attr->arcDirection = attr->curveType = VO_UNSET_BYTE;
    attr->vectorFont = nullptr;
    attr->textWidth = attr->textHeight = attr->textAngle = VO_UNSET_FLOAT;
    attr->textSlant = attr->charSpacing = attr->lineSpacing = VO_UNSET_FLOAT;
    // These fields are ints, where -2 is the mark; fillEffect uses the same number cast to a
    // handle.
    attr->scalableFont = attr->fontWeight = attr->fontSize = attr->justification = -2;
    attr->label = nullptr;
    attr->data = nullptr;
    attr->edgeDirection = attr->propFillDirection = VO_UNSET_BYTE;
    attr->propFillAmount = VO_UNSET_AMOUNT;
    attr->fillEffect = (VOhandle)-2;
}

/* A record of the process, overwritten by the next call: attr's set
 * fields, the defaults elsewhere. */
VOattr *VOuAtDefault(const VOattr *attr)
{
    VOattr unset;
    VOuAtInit(&unset);
    // A null attr reads from the unset record, so the result is then the defaults throughout.
    const VOattr &a = attr ? *attr : unset;
    VOattr &d = default_record;
    // An unset colour becomes handle 0. Like the helpers below, this cannot tell a field
    // deliberately set to its mark from one never set.
    auto colour = [](VOhandle c) { return c == VO_UNSET_COLOR ? (VOhandle)0 : c; };
    auto byte = [](uint8_t v, uint8_t def) { return v == VO_UNSET_BYTE ? def : v; };
    auto real = [](float v, float def) { return v == VO_UNSET_FLOAT ? def : v; };
    auto word = [](int32_t v, int32_t def) { return v == -2 ? def : v; };
    d.foreground = colour(a.foreground);
    d.background = colour(a.background);
    d.lineWidth = byte(a.lineWidth, 1);
    d.lineType = byte(a.lineType, 1);
    d.fillStatus = byte(a.fillStatus, 'u');
    d.textDirection = byte(a.textDirection, 'h');
    d.textPosition = byte(a.textPosition, 16);
    d.font = byte(a.font, 0);
    d.textSize = byte(a.textSize, 2);
    d.arcDirection = byte(a.arcDirection, 'l');
    d.curveType = byte(a.curveType, 0);
    // The font name is stored as a pointer, either the caller's or the literal, so the caller's
    // string must outlive the use of the record.
    d.vectorFont = a.vectorFont ? a.vectorFont : "roman.vf";
    d.textWidth = real(a.textWidth, 1.0f);
    d.textHeight = real(a.textHeight, 1.0f);
    d.textAngle = real(a.textAngle, 0.0f);
    d.textSlant = real(a.textSlant, 0.0f);
    d.charSpacing = real(a.charSpacing, 0.0f);
    d.lineSpacing = real(a.lineSpacing, 0.0f);
    d.scalableFont = word(a.scalableFont, 0);
    d.fontWeight = word(a.fontWeight, 400);
    d.fontSize = word(a.fontSize, 120);
    d.justification = word(a.justification, 4);
    // Label and data have no default: they are copied as they are, and null stays null.
    d.label = a.label;
    d.data = a.data;
    d.edgeDirection = byte(a.edgeDirection, 'u');
    d.propFillDirection = byte(a.propFillDirection, 0);
    // The amount is a 16-bit field with a mark of its own, so it cannot go through the byte
    // helper.
    d.propFillAmount = a.propFillAmount == VO_UNSET_AMOUNT ? 32767 : a.propFillAmount;
    d.fillEffect = a.fillEffect == (VOhandle)-2 ? 0 : a.fillEffect;
    return &d;
}

/* A record of the process set from (code, value) pairs up to code 0.
 * Codes 13..18 take doubles, 12, 19 and 20 pointers, the rest ints; an
 * unknown code takes no value. */
VOattr *VOuAttr(int32_t code, ...)
{
    // For example, VOuAttr(3, 2, 13, 1.5, 0) gives lineWidth 2 and textWidth 1.5 and leaves the
    // rest unset.
    VOattr &r = pairs_record;
    VOuAtInit(&r);
    va_list ap;
    va_start(ap, code);
    // The closing 0 is required, since nothing else ends the reading of arguments.
    for (; code != 0; code = va_arg(ap, int32_t)) {
        if (code >= 13 && code <= 18) {
            // A float passed through "..." arrives as a double, so it is read as one and narrowed.
            float v = (float)va_arg(ap, double);
            // The array follows the order of the codes, so code 15 picks entry 2, textAngle.
            // Reordering it would send values to the wrong fields.
            float *fields[] = {&r.textWidth, &r.textHeight, &r.textAngle,
                               &r.textSlant, &r.charSpacing, &r.lineSpacing};
            *fields[code - 13] = v;
            continue;
        }
        if (code == 12 || code == 19 || code == 20) {
            // Read as a pointer, so a caller must pass a null as a pointer and not as a plain 0.
            // The record keeps the address and does not copy the text.
            void *p = va_arg(ap, void *);
            if (code == 12)
                r.vectorFont = static_cast<const char *>(p);
            else if (code == 19)
                r.label = static_cast<const char *>(p);
            else
                r.data = p;
            continue;
        }
        // The argument after an unknown code is taken as the next code: after 30, a 5 would be
        // read as fillStatus and not as the value for 30.
        if (code < 1 || code > 27)
            continue;
        int v = va_arg(ap, int);
        // Only codes 1 to 11 and 21 to 27 get here. The byte fields keep the low 8 bits, so 256 is
        // stored as 0, and propFillAmount keeps the low 16.
        switch (code) {
        case 1: r.foreground = (VOhandle)v; break;
        case 2: r.background = (VOhandle)v; break;
        case 3: r.lineWidth = (uint8_t)v; break;
        case 4: r.lineType = (uint8_t)v; break;
        case 5: r.fillStatus = (uint8_t)v; break;
        case 6: r.textDirection = (uint8_t)v; break;
        case 7: r.textPosition = (uint8_t)v; break;
        case 8: r.font = (uint8_t)v; break;
        case 9: r.textSize = (uint8_t)v; break;
        case 10: r.arcDirection = (uint8_t)v; break;
        case 11: r.curveType = (uint8_t)v; break;
        case 21: r.edgeDirection = (uint8_t)v; break;
        case 22: r.propFillDirection = (uint8_t)v; break;
        case 23: r.propFillAmount = (uint16_t)v; break;
        case 24: r.scalableFont = v; break;
        case 25: r.fontWeight = v; break;
        case 26: r.fontSize = v; break;
        case 27: r.fillEffect = (VOhandle)v; break;
        }
    }
    va_end(ap);
    return &r;
}

// The new record starts with its fields unset. If the allocation gives null, VOuAtInit ignores it
// and null is returned.
VOattr *VUattrCreate(void)
{
    VOattr *a = static_cast<VOattr *>(VUmalloc(sizeof(VOattr)));
    VOuAtInit(a);
    return a;
}

// Frees the record alone. The font name, label and data were stored as pointers and stay with
// whoever supplied them.
void VUattrDelete(VOattr *attr)
{
    if (attr)
        VUfree(attr);
}

// Changes only the fields whose argument is not null; the others keep their value, set or unset.
void VUattrPutFields(VOattr *attr, const VOhandle *fore, const VOhandle *back,
    const uint8_t *lineWidth, const uint8_t *lineType, const uint8_t *fillStatus,
    const uint8_t *textDirection, const uint8_t *textPosition, const uint8_t *font,
    const uint8_t *textSize, const uint8_t *arcDirection, const uint8_t *curveType,
    const char *vectorFont, const float *textWidth, const float *textHeight,
    const float *textAngle, const float *textSlant, const float *charSpacing,
    const float *lineSpacing, const char *label, void *data,
    const uint8_t *edgeDirection, const uint8_t *propFillDirection,
    const uint16_t *propFillAmount)
{
    if (!attr)
        return;
    put(attr->foreground, fore);
    put(attr->background, back);
    put(attr->lineWidth, lineWidth);
    put(attr->lineType, lineType);
    put(attr->fillStatus, fillStatus);
    put(attr->textDirection, textDirection);
    put(attr->textPosition, textPosition);
    put(attr->font, font);
    put(attr->textSize, textSize);
    put(attr->arcDirection, arcDirection);
    put(attr->curveType, curveType);
    // The font name, label and data are passed directly, not through a pointer to them, so put
    // does not fit. Null means "keep" here too, so this call cannot set them back to null.
    if (vectorFont)
        attr->vectorFont = vectorFont;
    put(attr->textWidth, textWidth);
    put(attr->textHeight, textHeight);
    put(attr->textAngle, textAngle);
    put(attr->textSlant, textSlant);
    put(attr->charSpacing, charSpacing);
    put(attr->lineSpacing, lineSpacing);
    if (label)
        attr->label = label;
    if (data)
        attr->data = data;
    put(attr->edgeDirection, edgeDirection);
    put(attr->propFillDirection, propFillDirection);
    put(attr->propFillAmount, propFillAmount);
}

// Gives the fields out as stored: unset ones come out as their marks, not as defaults, and the
// font name, label and data as the record's own pointers. With a null attr the out-parameters are
// not written.
void VUattrGetFields(const VOattr *attr, VOhandle *fore, VOhandle *back,
    uint8_t *lineWidth, uint8_t *lineType, uint8_t *fillStatus,
    uint8_t *textDirection, uint8_t *textPosition, uint8_t *font,
    uint8_t *textSize, uint8_t *arcDirection, uint8_t *curveType,
    const char **vectorFont, float *textWidth, float *textHeight,
    float *textAngle, float *textSlant, float *charSpacing,
    float *lineSpacing, const char **label, void **data,
    uint8_t *edgeDirection, uint8_t *propFillDirection,
    uint16_t *propFillAmount)
{
    if (!attr)
        return;
    get(attr->foreground, fore);
    get(attr->background, back);
    get(attr->lineWidth, lineWidth);
    get(attr->lineType, lineType);
    get(attr->fillStatus, fillStatus);
    get(attr->textDirection, textDirection);
    get(attr->textPosition, textPosition);
    get(attr->font, font);
    get(attr->textSize, textSize);
    get(attr->arcDirection, arcDirection);
    get(attr->curveType, curveType);
    get(attr->vectorFont, vectorFont);
    get(attr->textWidth, textWidth);
    get(attr->textHeight, textHeight);
    get(attr->textAngle, textAngle);
    get(attr->textSlant, textSlant);
    get(attr->charSpacing, charSpacing);
    get(attr->lineSpacing, lineSpacing);
    get(attr->label, label);
    get(attr->data, data);
    get(attr->edgeDirection, edgeDirection);
    get(attr->propFillDirection, propFillDirection);
    get(attr->propFillAmount, propFillAmount);
}

// Sets no coordinates; VUfloat_ptPutFields has to fill them before they are read.
VUfloat_pt *VUfloat_ptCreate(void)
{
    return static_cast<VUfloat_pt *>(VUmalloc(sizeof(VUfloat_pt)));
}

void VUfloat_ptDelete(VUfloat_pt *pt)
{
    if (pt)
        VUfree(pt);
}

void VUfloat_ptPutFields(VUfloat_pt *pt, double x, double y)
{
    if (!pt)
        return;
    // The doubles are narrowed to float, so 0.1 reads back as the nearest float rather than the
    // same double.
    pt->x = (float)x;
    pt->y = (float)y;
}

/* Copies the stored floats out as they are: the out-pointers are floats,
 * like the float fields of VUattrGetFields. */
void VUfloat_ptGetFields(const VUfloat_pt *pt, float *x, float *y)
{
    if (!pt)
        return;
    get(pt->x, x);
    get(pt->y, y);
}

QN_END_DECLS
