/* The view-instance commands: create, load, copy, import into, store,
 * merge, search and delete view instances from Tcl, make data sources in
 * them and reach their attributes. Every instance argument must be one the
 * calling interpreter may reach (a safe interpreter only its own), and file
 * names cross to the library as Latin-1. */
#include <string.h>

#include <string>
#include <vector>

#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_objects.h"
#include "qn_select.h"
#include "qn_subdrawing.h"
#include "vcmds.h"

namespace {

// Shared by the handlers that need a usable instance. It covers both a word that names no instance
// and an instance this interpreter may not reach, so the caller cannot tell the two apart.
const char vc_bad_vinst[] = "Invalid vinst specified.";

// TCL_VOLATILE makes Tcl copy the text during the call, so callers may pass the buffer of a
// temporary string.
void vc_set(Tcl_Interp *interp, const char *text) { Tcl_SetResult(interp, const_cast<char *>(text), TCL_VOLATILE); }

int vc_fail(Tcl_Interp *interp, const char *a, const char *b = nullptr, const char *c = nullptr)
{
    // Clears whatever a library call left in the result, so the message stands alone.
    Tcl_ResetResult(interp);
    // The argument list ends at the first null pointer, so an omitted b or c simply stops the
    // message early. The cast matters because a variadic call needs a real pointer as its end
    // mark.
    Tcl_AppendResult(interp, a, b, c, (char *)nullptr);
    return TCL_ERROR;
}

/* The instance named by text when the interpreter may reach it, else 0. */
Vinst *vc_vinst(Tcl_Interp *interp, const char *text)
{
    // The text is resolved first and the access test runs on the resulting pointer. Handlers
    // should get their instance here rather than from Text2Vinst, or a safe interpreter could act
    // on instances outside its own.
    Vinst *v = Text2Vinst(text);
    return v && BxVinstReachable(interp, v) ? v : nullptr;
}

int vc_vinst_result(Tcl_Interp *interp, Vinst *v)
{
    // The creating calls return null when there is no view, for example after a failed load. This
    // turns that into one general error.
    if (!v)
        return vc_fail(interp, "Operation failed.");
    Tcl_SetObjResult(interp, BTcl_NewVinstObj(v));
    return TCL_OK;
}

/* ---- v-store ---- */

/* One option word: the setting it changes (0 form, 1 colours, 2 release)
 * and the value. The older releases are the view writer's codes: 130 for
 * 12.0, 29 for 9.8, 28 for 9.7, 25 for 9.5; the writer has only the text
 * form for them, so they ignore the binary form. */
struct VcStoreOption {
    const char *word;
    // Doubles as an index into the fields array in VinstStoreCmd, so the numbers and the order of
    // that array must change together.
    int field;
    int value;
};

// Several words may set the same field and the last one given wins: "-binary -ascii" ends with
// binary 0. "-back" is the same release as "-9.7". The null word ends the search and must stay
// last.
constexpr VcStoreOption vc_store_options[] = {
    {"-ascii", 0, 0}, {"-ASCII", 0, 0}, {"-binary", 0, 1}, {"-index", 1, 1}, {"-rgb", 1, 0},
    {"-12.0", 2, 130}, {"-9.8", 2, 29}, {"-9.7", 2, 28}, {"-back", 2, 28}, {"-9.5", 2, 25},
    {nullptr, 0, 0},
};

/* ---- v-import ---- */

struct VcWord {
    const char *word;
    int value;
};

// The values are handed on to VinstImport as its mode. When v-import gets no style word it uses 2,
// the same as "exact".
constexpr VcWord vc_match_styles[] = {{"exact", 2}, {"subset", 3}, {"name", 4}, {nullptr, 0}};

/* The on-top words of v-merge (other words are read as booleans) and the
 * scopes of v-dpslist (1: with the sources of the sub-drawings' views). */
constexpr VcWord vc_ontop_words[] = {{"front", 1}, {"top", 1}, {"ontop", 1}, {"back", 0}, {"bottom", 0},
                                     {nullptr, 0}};
constexpr VcWord vc_scopes[] = {{"all", 1}, {"-all", 1}, {"local", 0}, {"-local", 0}, {nullptr, 0}};

/* The entry of table whose word is word, or the end row (null word). */
const VcWord *vc_lookup(const VcWord *table, const char *word)
{
    // The word is compared before the null row is passed, so the result is never null. Callers
    // test the word of the returned row to learn whether anything matched.
    while (table->word && strcmp(table->word, word) != 0)
        table++;
    return table;
}

/* ---- v-findo ---- */

/* The drawing that a found object opens for the next name: a drawing
 * itself, a sub-drawing's drawing, else 0 (the walk ends there). */
VOhandle vc_container_of(VOhandle ob)
{
    if (VOdrValid(ob))
        return ob;
    if (VOsdValid(ob))
        return VOsdDrGet(ob);
    return 0;
}

/* ---- v-searchbydp ---- */

struct VcSearch {
    // Set once by VinstSearchByDpCmd before the walk starts. The two callbacks only read it.
    DSVAR *variable; /* 0: any bound descriptor counts */
    Tcl_Obj *list;
};

int32_t vc_vdp_matches(VOhandle, VDP *vdp, void *data)
{
    auto *s = static_cast<VcSearch *>(data);
    // Returning 1 reports a match, which vc_search_object sees as the nonzero result of
    // TobForEachVdp.
    if (!s->variable)
        return 1;
    return TvdGetDataSourceVariable(vdp) == s->variable ? 1 : 0;
}

int32_t vc_search_object(VOhandle ob, void *data)
{
    auto *s = static_cast<VcSearch *>(data);
    // An object is appended once however many of its descriptors match, because only the outcome
    // of the whole descriptor walk is looked at. The 0 returned below lets the walk go on to the
    // next object.
    if (TobForEachVdp(ob, vc_vdp_matches, s))
        Tcl_ListObjAppendElement(nullptr, s->list, BTcl_NewOBJECTObj(ob));
    return 0;
}

/* ---- v-list ---- */

struct VcList {
    Tcl_Interp *interp;
    Tcl_Obj *list;
};

void vc_list_one(Vinst *v, ClientData data)
{
    auto *l = static_cast<VcList *>(data);
    // Instances the interpreter may not reach are left out silently, so v-list gives a safe
    // interpreter just its own.
    if (BxVinstReachable(l->interp, v))
        Tcl_ListObjAppendElement(nullptr, l->list, BTcl_NewVinstObj(v));
}

} // namespace

extern "C" {

int VinstValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    // An unreachable instance yields false rather than an error, the same answer as for a word
    // that names nothing.
    return BTcl_SetBoolResult(interp, vc_vinst(interp, argv[1]) != nullptr);
}

int VinstCreateCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    return vc_vinst_result(interp, VinstCreate(interp));
}

int VinstLoadCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    std::string file = bx_from_utf(argv[1]);
    return vc_vinst_result(interp, VinstLoad(interp, file.c_str()));
}

int VinstCopyCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    std::string name;
    if (argc > 2)
        name = bx_from_utf(argv[2]);
    // A null name asks for the whole view. With a name, VinstCopy keeps only what lies within that
    // object's box and fails when there is no such object.
    return vc_vinst_result(interp, VinstCopy(interp, v, argc > 2 ? name.c_str() : nullptr));
}

int VinstImportCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    int style = 2;
    if (argc > 3) {
        // The style is checked before the file is touched, so a misspelt word leaves the target
        // unchanged.
        const VcWord *m = vc_lookup(vc_match_styles, argv[3]);
        if (!m->word)
            return vc_fail(interp, "Unknown match style '", argv[3], "'.");
        style = m->value;
    }
    std::string file = bx_from_utf(argv[2]);
    // VinstImport appends its error text to the result, so the result has to be empty beforehand.
    Tcl_ResetResult(interp);
    return VinstImport(interp, v, file.c_str(), style) == TCL_OK ? TCL_OK : TCL_ERROR;
}

int VinstDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    // VinstDelete refuses an instance that is marked displayed, and that refusal is what surfaces
    // here.
    if (!VinstDelete(v))
        return vc_fail(interp, "Cannot delete view.");
    Tcl_ResetResult(interp);
    return TCL_OK;
}

/* v-store [options] instance file [mode]: a mode word is read only when no
 * option word was given. */
int VinstStoreCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    int binary = 0, index = 0, release = 0;
    bool option = false;
    int i = 1;
    // Options end at the first word without a leading dash or just after "--", which is needed
    // when the next word itself begins with a dash.
    while (i < argc && argv[i][0] == '-') {
        const char *w = argv[i++];
        option = true;
        if (strcmp(w, "--") == 0)
            break;
        const VcStoreOption *o = vc_store_options;
        while (o->word && strcmp(o->word, w) != 0)
            o++;
        if (!o->word)
            return vc_fail(interp, "Invalid option '", w, "'.");
        // Ordered by the field numbers of VcStoreOption: 0 binary, 1 index, 2 release.
        int *fields[] = {&binary, &index, &release};
        *fields[o->field] = o->value;
    }
    // The command table's minimum of two words also counts options, so "v-store -binary -rgb" gets
    // this far without an instance and must be caught here.
    if (i >= argc)
        return vc_fail(interp, "no view specified.");
    Vinst *v = vc_vinst(interp, argv[i++]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    if (i >= argc)
        return vc_fail(interp, "no filename specified.");
    std::string file = bx_from_utf(argv[i++]);
    // For "v-store v f binary" argc is 4 and i is 3, so one word is left and is taken as the mode.
    // With "v-store -rgb v f binary" an option was seen, the last word stays unread and the check
    // below rejects it. "--" counts as an option too.
    if (!option && argc - i == 1) {
        const char *mode = argv[i++];
        int flag = 0;
        if (strcmp(mode, "binary") == 0)
            binary = 1;
        else if (strcmp(mode, "ascii") == 0 || strcmp(mode, "ASCII") == 0)
            binary = 0;
        else if (Tcl_GetBoolean(nullptr, mode, &flag) == TCL_OK)
            binary = flag;
        else
            return vc_fail(interp, "Invalid storemode.");
    }
    if (i < argc)
        return vc_fail(interp, "Too many arguments.");
    if (!VinstStore(v, file.c_str(), binary, index, release))
        return vc_fail(interp, "Store failed.");
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int VinstMergeCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *parent = vc_vinst(interp, argv[1]);
    Vinst *child = vc_vinst(interp, argv[2]);
    if (!parent || !child)
        return vc_fail(interp, vc_bad_vinst);
    // Reading argv[3] relies on the minimum of three words in the command table.
    if (!argv[3][0])
        return vc_fail(interp, "Invalid empty merge name specified.");
    int onTop = 0;
    if (argc > 4) {
        // Fixed words are tried first and anything else must be a Tcl boolean. Without the
        // argument the child goes to the back.
        const VcWord *w = vc_lookup(vc_ontop_words, argv[4]);
        if (w->word)
            onTop = w->value;
        else if (Tcl_GetBoolean(nullptr, argv[4], &onTop) != TCL_OK)
            return vc_fail(interp, "ontop argument not a boolean value.");
    }
    std::string name = bx_from_utf(argv[3]);
    const char *merged = VinstMerge(parent, child, name.c_str(), onTop);
    if (!merged)
        return vc_fail(interp, "Merge failed.");
    // The merged name belongs to the merge record, and the converted string lives only until the
    // end of this statement. Both are fine because vc_set copies.
    vc_set(interp, bx_to_utf(merged).c_str());
    return TCL_OK;
}

int VinstUnmergeCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Vinst *parent = vc_vinst(interp, argv[1]);
    if (!parent)
        return vc_fail(interp, vc_bad_vinst);
    std::string name = bx_from_utf(argv[2]);
    Vinst *child = VinstUnMerge(parent, name.c_str());
    if (!child)
        return vc_fail(interp, "Unmerge failed.");
    Tcl_SetObjResult(interp, BTcl_NewVinstObj(child));
    return TCL_OK;
}

int VinstDpsListCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    int all = 0;
    if (argc > 2) {
        const VcWord *w = vc_lookup(vc_scopes, argv[2]);
        if (!w->word)
            return vc_fail(interp, "Invalid option '", argv[2], "'.");
        all = w->value;
    }
    DATASOURCE **items = nullptr;
    int count = VinstDpSeq(v, &items, all);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    // Sources the interpreter may not reach are skipped, so the list can be shorter than count.
    for (int k = 0; k < count; k++)
        if (BxDpsReachable(interp, items[k]))
            Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(BDpSeq2Str(items[k]), -1));
    // VinstDpSeq allocates the array with Tcl's allocator and leaves it to the caller. It stays
    // null when there are no sources. Only the array is released, not the sources in it.
    if (items)
        Tcl_Free(reinterpret_cast<char *>(items));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int VinstDpsCreateCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    // argc includes the command word and the instance, so complete name and value pairs always
    // make it even: one pair gives 4.
    if (argc % 2 != 0)
        return vc_fail(interp, "Invalid number of args specified.");
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    DATASOURCE *before = nullptr;
    std::vector<const char *> words;
    for (int k = 2; k + 1 < argc; k += 2) {
        // This pair sets the position and is kept away from the attribute table. It is resolved
        // before anything is created, so a bad value leaves no new source behind. If it is
        // repeated, the last one counts.
        if (strcmp(argv[k], "-insertbefore") == 0) {
            before = Text2DpSeq(argv[k + 1]);
            if (!before || !BxDpsReachable(interp, before))
                return vc_fail(interp, "Invalid dps for -insertbefore specified.");
            continue;
        }
        words.push_back(argv[k]);
        words.push_back(argv[k + 1]);
    }
    DATASOURCE *ds = BDpSeqCreate(v, before);
    if (!ds)
        return vc_fail(interp, "Cannot create datapoint sequence.");
    Tcl_ResetResult(interp);
    // The closing null is for BAttrDo and is left out of the count: one pair gives three entries
    // and a count of 2.
    words.push_back(nullptr);
    if (BAttrDo(interp, bdpsattrtab, (int)words.size() - 1, words.data(), 0, reinterpret_cast<intptr_t>(ds), "dps",
                1) != TCL_OK) {
        // A rejected attribute removes the new source again, so the command either succeeds
        // completely or adds nothing.
        BDpSeqDelete(ds);
        return TCL_ERROR;
    }
    vc_set(interp, BDpSeq2Str(ds));
    return TCL_OK;
}

int VinstFindoCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    VOhandle container = VinstDrawing(v);
    VOhandle found = container;
    // Each name is looked up in the container left by the one before. For "v-findo v a b", b is
    // searched in the drawing that a opens. Without names the result is the instance's own
    // drawing.
    for (int k = 2; k < argc && container; k++) {
        std::string name = bx_from_utf(argv[k]);
        VOhandle ob = VOdrGetNamedObject(container, name.c_str());
        // A word that names nothing in this container may still be an object handle, so it is
        // tried as one. Failing both, the command succeeds with an empty result.
        if (!ob)
            ob = BStr2Object(argv[k]);
        if (!ob) {
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
        found = ob;
        container = vc_container_of(ob);
    }
    if (!found) {
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, BTcl_NewOBJECTObj(found));
    return TCL_OK;
}

int VinstSearchByDpCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    VcSearch search = {nullptr, nullptr};
    // An empty second argument leaves the variable null, which makes every object with a bound
    // descriptor count.
    if (argv[2][0]) {
        search.variable = BStr2Var(argv[2]);
        if (!search.variable || !BVarValid(search.variable) ||
            !BxDpsReachable(interp, TdsvGetDataSource(search.variable)))
            return vc_fail(interp, "Invalid dp specified.");
    }
    // Created only after the argument checks, so their error returns have no unreferenced list to
    // release.
    search.list = Tcl_NewListObj(0, nullptr);
    if (VOhandle drawing = VinstDrawing(v))
        TobForEachSubobject(drawing, vc_search_object, &search);
    Tcl_SetObjResult(interp, search.list);
    return TCL_OK;
}

int VinstListCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    VcList l = {interp, Tcl_NewListObj(0, nullptr)};
    // VinstTraverse visits instances in the order they were registered, and the list keeps that
    // order.
    VinstTraverse(vc_list_one, &l);
    Tcl_SetObjResult(interp, l.list);
    return TCL_OK;
}

/* Client data: 0 get, 1 set, 2 the converter information. */
int VinstAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    Vinst *v = vc_vinst(interp, argv[1]);
    if (!v)
        return vc_fail(interp, vc_bad_vinst);
    auto mode = reinterpret_cast<intptr_t>(clientData);
    Tcl_ResetResult(interp);
    if (mode == 2)
        return BAttrConverterInfo(interp, bvinstattrtab, 0, reinterpret_cast<intptr_t>(v));
    // Skips the command word and the instance, so BAttrDo sees only attribute words. The mode is
    // passed through as 0 or 1, the same 1 that v-dpscreate uses to set attributes.
    return BAttrDo(interp, bvinstattrtab, argc - 2, argv + 2, 0, reinterpret_cast<intptr_t>(v), "vinst", (int)mode);
}

} // extern "C"
