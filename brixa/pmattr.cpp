/* The pixmap, image and icon rows of the graphical-object attribute table:
 * a pixmap's file, size, depth, version, kept pixels and in-memory data,
 * and the pixmap and mask that an image or icon shows. */
#include <string.h>

#include "brixa_internal.h"
#include "objattr.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_imagefile.h"
#include "qn_objects.h"
#include "qn_pixmap.h"

namespace {

VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

constexpr int kPixmapType = 2;
constexpr int kImageType = 5;

/* The image or icon key of the shown pixmap (mask false) or the mask. */
int shown_key(VOhandle ob, bool mask)
{
    if (VOobType(ob) == kImageType)
        return mask ? VOIM_MASK : VOIM_PIXMAP;
    return mask ? VOIC_MASK : VOIC_PIXMAP;
}

} // namespace

extern "C" {

int pmFileRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    char *name = nullptr;
    VOpmGet(handle_of(object), VOPM_FILE_NAME, &name, 0);
    BTcl_SetVarUtf(interp, variable, name ? name : battremptystr, 0);
    return 0;
}

/* qnkit loads the new file before it gives up the old pixels, so a file it
 * cannot load fails the write and the pixmap keeps what it showed. */
int pmFileWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    /* A safe interpreter has no file reads by name. */
    if (Tcl_IsSafe(interp)) {
        Tcl_AppendResult(interp, "Not allowed in a safe interpreter.", (char *)nullptr);
        return 1;
    }
    Tcl_DString name;
    Tcl_UtfToExternalDString(nullptr, value, -1, &name);
    int32_t loaded = VOpmSet(handle_of(object), VOPM_FILE_NAME, Tcl_DStringValue(&name), 0);
    Tcl_DStringFree(&name);
    (void)interp;
    return loaded ? 0 : 1;
}

/* The argument is the field key: height, width, depth or version. */
int pmIntegerRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    int32_t value = 0;
    VOpmGet(handle_of(object), static_cast<int>(row->argument), &value, 0);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(value), 0);
    return 0;
}

int pmIncludeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    uint8_t kept = 0;
    VOpmGet(handle_of(object), VOPM_DETACHED, &kept, 0);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewBooleanObj(kept != 0), 0);
    return 0;
}

int pmIncludeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                   const char *)
{
    int keep = 0;
    if (Tcl_GetBoolean(interp, value, &keep) != TCL_OK)
        return 1;
    VOpmSet(handle_of(object), VOPM_DETACHED, keep ? 1 : 0, 0);
    return 0;
}

/* The value is a byte array, one byte a character as a binary read gives
 * it: qnkit is handed the bytes with their count, so NUL bytes pass and
 * nothing past the end is read. */
int pmDataWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    (void)interp;
    Tcl_Obj *text = Tcl_NewStringObj(value, -1);
    Tcl_IncrRefCount(text);
    int length = 0;
    unsigned char *bytes = Tcl_GetByteArrayFromObj(text, &length);
    VOpmGraphicsData data;
    VOpmDataInit(&data, bytes, static_cast<uint32_t>(length));
    int32_t loaded = VOpmSet(handle_of(object), VOPM_DATA, &data, 0);
    Tcl_DecrRefCount(text);
    return loaded ? 0 : 1;
}

/* Argument 0: the shown pixmap; 1: the mask. */
int pmShownRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    VOhandle ob = handle_of(object);
    VOhandle pm = 0;
    int key = shown_key(ob, row->argument != 0);
    if (VOobType(ob) == kImageType)
        VOimGet(ob, key, &pm, 0);
    else
        VOicGet(ob, key, &pm, 0);
    Tcl_SetVar(interp, variable, pm ? BObject2Str(pm) : battremptystr, 0);
    return 0;
}

int pmShownWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    VOhandle ob = handle_of(object);
    bool mask = row->argument != 0;
    VOhandle pm = 0;
    if (!mask || *value) {
        pm = BStr2Object(value);
        if (!pm || VOobType(pm) != kPixmapType) {
            Tcl_AppendResult(interp, "Invalid pixmap '", value, "'.", nullptr);
            return 1;
        }
    }
    int key = shown_key(ob, mask);
    if (VOobType(ob) == kImageType)
        VOimSet(ob, key, pm, 0);
    else
        VOicSet(ob, key, pm, 0);
    return 0;
}

} // extern "C"
