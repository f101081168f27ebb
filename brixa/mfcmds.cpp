/* Metafile output objects: a view instance shown on a screen of the
 * metafile device, so that its frames go to a file instead of a window.
 * The first frame is drawn when the object is made, each further update
 * frame on demand; closing the object closes the screen and so completes
 * the file. Records are kept in one process-wide list, and a text names a
 * record only while it is in that list. */
#include <string.h>

#include <string>

#include "qn_drawport.h"
#include "qn_tscreen.h"
#include "vcmds.h"

struct BMf {
    BListItem links;
    char *name;
    Vinst *instance;
    VOhandle screen;
    DRAWPORT *port;
};

namespace {

BListItem &mf_list()
{
    static BListItem head = {&head, &head};
    return head;
}

/* A name placed in a field of the device text: a ':' in it would end the
 * field, so it is escaped with a backslash. */
std::string mf_escape(const char *name)
{
    std::string out;
    for (const char *p = name; *p; p++) {
        if (*p == ':')
            out += '\\';
        out += *p;
    }
    return out;
}

/* The device text reads "<name>" in the description field as a bracketed
 * name, and a backslash before the field's ':' as part of the name: a
 * description name that begins with '<' or ends with a backslash would be
 * read as another name and swallow the output field, so it is refused. */
bool mf_desc_name_ok(const char *name)
{
    size_t n = strlen(name);
    return !(n > 0 && (name[0] == '<' || name[n - 1] == '\\'));
}

int mf_fail(Tcl_Interp *interp, const char *text)
{
    Tcl_SetResult(interp, const_cast<char *>(text), TCL_STATIC);
    return TCL_ERROR;
}

const char mf_bad[] = "Invalid mf specified.";

} // namespace

extern "C" {

BMf *BMfCreate(const char *output, const char *description, Vinst *instance)
{
    if (!output || !description || !VinstValid(instance) || !mf_desc_name_ok(description))
        return nullptr;
    std::string device = "metafile:ascii:" + mf_escape(description) + ":o" + mf_escape(output);
    VOhandle screen = TscOpenSet(device.c_str(), nullptr, 0);
    if (!screen)
        return nullptr;
    DRAWPORT *port = TdpCreate(screen, VinstView(instance), nullptr, nullptr);
    if (!port) {
        TscClose(screen);
        return nullptr;
    }
    auto *mf = reinterpret_cast<BMf *>(Tcl_Alloc(sizeof(BMf)));
    BinitItem(&mf->links);
    mf->name = Bstrclone(output);
    VinstDisplay(instance);
    mf->instance = instance;
    mf->screen = screen;
    mf->port = port;
    BappendItem(&mf_list(), &mf->links);
    BMfDraw(mf);
    return mf;
}

void BMfDelete(BMf *mf)
{
    if (!BMfValid(mf))
        return;
    BoutItem(&mf->links);
    TscSetCurrentScreen(mf->screen);
    TdpDestroy(mf->port);
    TscClose(mf->screen);
    VinstUnDisplay(mf->instance);
    Tcl_Free(mf->name);
    Tcl_Free(reinterpret_cast<char *>(mf));
}

BMf *BMfDraw(BMf *mf)
{
    if (!BMfValid(mf))
        return nullptr;
    TscSetCurrentScreen(mf->screen);
    TdpDraw(mf->port);
    return mf;
}

BMf *BMfDrawNext(BMf *mf)
{
    if (!BMfValid(mf))
        return nullptr;
    TscSetCurrentScreen(mf->screen);
    if (!TdpIsDrawn(mf->port))
        TdpDraw(mf->port);
    TdpDrawNext(mf->port);
    return mf;
}

const char *BMfName(BMf *mf) { return BMfValid(mf) ? mf->name : nullptr; }

Vinst *BMfView(BMf *mf) { return BMfValid(mf) ? mf->instance : nullptr; }

char *BMf2Str(BMf *mf) { return BPtr2Str(mf, "mf-%lx"); }

BMf *BStr2BMf(const char *text) { return static_cast<BMf *>(BStr2Ptr(text, "mf-%lx")); }

/* Compared by address only: a number that is no record is never read. */
int BMfValid(BMf *mf)
{
    if (!mf)
        return 0;
    BListItem *head = &mf_list();
    for (BListItem *i = head->next; i != head; i = i->next)
        if (i == &mf->links)
            return 1;
    return 0;
}

BMf *Text2BMf(const char *text)
{
    BMf *mf = BStr2BMf(text);
    return BMfValid(mf) ? mf : nullptr;
}

/* Closes every metafile object that shows an instance of the interpreter,
 * before the interpreter's instances and their views go. */
void BxMfCleanup(Tcl_Interp *interp)
{
    BListItem *head = &mf_list();
    for (BListItem *i = head->next; i != head;) {
        BListItem *next = i->next;
        auto *mf = reinterpret_cast<BMf *>(i);
        if (VinstInterp(mf->instance) == interp)
            BMfDelete(mf);
        i = next;
    }
}

int MfValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, Text2BMf(argv[1]) != nullptr);
}

int MfOpenCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Vinst *v = Text2Vinst(argv[3]);
    if (!v || !BxVinstReachable(interp, v))
        return mf_fail(interp, "Invalid vinst specified.");
    BMf *mf = BMfCreate(argv[1], argv[2], v);
    if (!mf)
        return mf_fail(interp, "Operation failed.");
    Tcl_SetResult(interp, BMf2Str(mf), TCL_VOLATILE);
    return TCL_OK;
}

int MfCloseCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    BMf *mf = Text2BMf(argv[1]);
    if (!mf)
        return mf_fail(interp, mf_bad);
    Tcl_SetResult(interp, mf->name, TCL_VOLATILE);
    BMfDelete(mf);
    return TCL_OK;
}

int MfVinstCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    BMf *mf = Text2BMf(argv[1]);
    if (!mf)
        return mf_fail(interp, mf_bad);
    Vinst *v = BMfView(mf);
    if (!v)
        return mf_fail(interp, "Operation failed.");
    Tcl_SetObjResult(interp, BTcl_NewVinstObj(v));
    return TCL_OK;
}

int MfNameCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    BMf *mf = Text2BMf(argv[1]);
    if (!mf)
        return mf_fail(interp, mf_bad);
    Tcl_SetResult(interp, mf->name, TCL_VOLATILE);
    return TCL_OK;
}

int MfDrawNextCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    BMf *mf = Text2BMf(argv[1]);
    if (!mf)
        return mf_fail(interp, mf_bad);
    BMfDrawNext(mf);
    Tcl_SetResult(interp, BMf2Str(mf), TCL_VOLATILE);
    return TCL_OK;
}

} // extern "C"
