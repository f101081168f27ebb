/* The interaction-handler attributes (MOin): what an editing client (the
 * Tcl extension's attribute engine, an interactive builder) reads and
 * changes of an input object through its technique, guided by the
 * interaction-handler table (core/tablefile.cpp, loaded here on first
 * use), plus MOmapvp and MOstrip_dirname. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input_internal.h"
#include "qn_moin.h"
#include "qnkit/core/core_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_fcncall.h"
#include "qn_files.h"
#include "qn_keystring.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_patmatch.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"

namespace {

constexpr int32_t kKeyIhstb = 18;          /* QNIHSTB */
constexpr int32_t kKeyStripSdDirnames = 45; /* QNSTRIP_SD_DIRNAMES */
constexpr int32_t kTextType = 9;
constexpr int32_t kFloatType = 7;
constexpr int32_t kMemorySource = 6;
// This is the upper bound for item lists, descriptor counts and the text size mo_bind_list will
// request; mo_fit_count clamps to it.
constexpr int32_t kMaxItems = 32767;      /* the technique's list limit */
const char *const kMemName = "default.mem";

/* ---- The table ---- */

bool mo_load_failed = false;
/* The folder the table was found in ("" when found along the search
 * path): templates named by the table are also looked for there. */
std::string mo_table_dir;

bool mo_file_exists(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// "/a/b/t.dat" gives "/a/b". A name without a slash gives "", which mo_retrieve takes to mean that
// there is no folder to look in.
std::string mo_dirname(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Each attribute query comes through here, so a failed load is remembered and the search for the
// file is not repeated on every call. A direct call of MOin_loadihtab clears the mark and tries
// again.
Mtab *mo_table()
{
    if (!Mgetihtab() && !mo_load_failed && !MOin_loadihtab())
        mo_load_failed = true;
    return Mgetihtab();
}

alist *mo_alist(VNclassFn handler)
{
    // Leaving early here also keeps a query without a handler from triggering the table load.
    if (!handler)
        return nullptr;
    return MGtab_addr_alist(mo_table(), reinterpret_cast<const void *>(handler));
}

// The value may be a number or a pointer, depending on the key: "VARS" is read as a count,
// "DEF_TEMPLATE" as a string and "COMPATABLE_VNTYPE" as a function address. An absent key and a
// stored 0 look the same to the caller.
intptr_t mo_attr(VNclassFn handler, const char *key)
{
    intptr_t value = 0;
    return MGalistnode(mo_alist(handler), key, &value) ? value : 0;
}

/* ---- Class words ---- */

/* The registered word of a class function, or "". Names are compared
 * rather than addresses so that classes not linked cost no lookup. */
const char *mo_word(VNclassFn fn)
{
    const char *name = fn ? VIsubrname(reinterpret_cast<const void *>(fn)) : nullptr;
    return name ? name : "";
}

bool mo_is(VNclassFn fn, const char *word) { return std::strcmp(mo_word(fn), word) == 0; }

// The word list must end with a null pointer. A null or unregistered class has the word "", so it
// matches none of the lists used here.
bool mo_is_any(VNclassFn fn, const char *const *words)
{
    for (; *words; words++)
        if (mo_is(fn, *words))
            return true;
    return false;
}

const char *const kGroupClasses[] = {"VNcombiner", "VNcombine", "VNmultiplexor", "VNmulti", nullptr};

/* The class function of a word, or null. */
VNclassFn mo_class(const char *word)
{
    void *value = nullptr;
    if (!VIgetExtGraph(word, &value) || !value)
        return nullptr;
    return reinterpret_cast<VNclassFn>(value);
}

/* ---- Templates ---- */

/* The number of objects of the area that the name (a plain name or a "%d"
 * pattern) binds. */
int32_t mo_count(VOhandle templ, const char *area, const char *name)
{
    VOhandle result = 0;
    VNXtod list[] = {{name, &result, 0, 0}, {nullptr, nullptr, 0, 0}};
    VNXExtractObjects(templ, area, list, nullptr);
    if (!result)
        return 0;
    // A plain name binds the object itself, so finding it means exactly one. A "%d" pattern binds
    // a deque instead, and its size is the count.
    if (!std::strchr(name, '%'))
        return 1;
    int32_t n = VOdqSize(result);
    // The extraction leaves the caller with a reference to the deque, so the size is read first
    // and the reference is dropped afterwards.
    VOdqDereference(result);
    return n;
}

VOhandle mo_flag(VOhandle templ, const char *name)
{
    VOhandle flag = 0;
    VNXtod list[] = {{name, &flag, 0, 0}, {nullptr, nullptr, 0, 0}};
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    return flag;
}

// A missing flag, or a flag without a string, counts as no match, so callers can pass the result
// of mo_flag directly.
bool mo_flag_matches(VOhandle flag, const char *pattern)
{
    const char *s = flag ? VNXGetString(flag) : nullptr;
    return s && VIpatmatch(s, pattern, 1) == 1;
}

/* The item patterns in the order in which they count items. */
const char *const kCountPatterns[] = {"Item_%d", "Object_%d.obj", "Item_%d.object", "Item_%d.text",
                                      "Item_%d.button", nullptr};

/* The count of the first item pattern found in the area, or 0. */
int32_t mo_area_items(VOhandle templ, const char *area)
{
    // Counts of different patterns are not added up. With three "Item_%d" objects and two
    // "Item_%d.text" objects the answer is 3, because the first pattern that finds something ends
    // the search.
    for (const char *const *p = kCountPatterns; *p; p++)
        if (int32_t n = mo_count(templ, area, *p))
            return n;
    return 0;
}

/* A template drawing by file name: along the search path, then in the
 * table's folder and its "templates" folder beside it. */
VOhandle mo_retrieve(const char *name)
{
    if (!name || !name[0])
        return 0;
    // The file is opened only to learn whether the search path has it. It is closed at once, and
    // VOuDrRetrieve then reads the drawing by the same name.
    if (FILE *f = VIfopen(name)) {
        std::fclose(f);
        return VOuDrRetrieve(name);
    }
    // An absolute name is not joined to a folder. For a table in "/x", the name "m.v" is tried as
    // "/x/templates/m.v" first and then as "/x/m.v".
    if (name[0] != '/' && !mo_table_dir.empty()) {
        for (const char *sub : {"/templates/", "/"}) {
            std::string path = mo_table_dir + sub + name;
            if (mo_file_exists(path))
                return VOuDrRetrieve(path.c_str());
        }
    }
    return VOuDrRetrieve(name);
}

/* ---- Technique and variables ---- */

VOhandle mo_technique(VOhandle ob)
{
    // The type is checked here so that the exported functions can accept any object handle: one
    // that is not an input object ends up with technique 0, the same as no object.
    return ob && VOobType(ob) == VO_INPUT ? VOinTechnique(ob, VO_UNSET_COLOR) : 0;
}

// Access mode 3 marks a descriptor whose base is a data-source variable. In other modes the base
// must not be read as a DSVAR, so the mode is tested before the cast.
DSVAR *mo_bound(VDP *vd)
{
    return vd && VGvd_accmode(vd) == 3 ? static_cast<DSVAR *>(VGvdbase(vd)) : nullptr;
}

/* The k-th variable of the type in "default.mem" not yet bound to one of
 * the list's descriptors (k advances past bound ones). */
DSVAR *mo_findmemvar(int32_t &k, int32_t type, VDP **list, int32_t count, int32_t *created)
{
    // A list of count descriptors can occupy at most count different variables, so the search
    // needs no more than count + 1 steps to pass them all. The fixed limit also ends the loop if
    // the source keeps returning taken variables.
    for (int32_t tries = 0; tries <= count + 1; tries++) {
        int32_t made = 0;
        DSVAR *v = MGvdsanyTyped(kMemorySource, type, k, kMemName, &made);
        if (created)
            *created = made;
        if (!v)
            return nullptr;
        bool taken = false;
        for (int32_t i = 0; i < count && !taken; i++)
            taken = list[i] && mo_bound(list[i]) == v;
        if (!taken)
            return v;
        // Only a taken variable advances k, and the caller's k moves with it. After a success k
        // still points at the returned variable, so the caller has to put it into the list before
        // searching again; otherwise the next search can return the same one.
        k++;
    }
    return nullptr;
}

/* A new descriptor for a variable of the type, bound when a data-source
 * variable can be found (there is a current view). */
VDP *mo_new_var(int32_t &k, int32_t type, VDP **list, int32_t count)
{
    // MCvd makes a descriptor from the variable that was found. Without one, the new descriptor
    // has the right type but stays unbound, and mo_bind_list can bind it later.
    if (DSVAR *v = mo_findmemvar(k, type, list, count, nullptr))
        return MCvd(v);
    return VPvdcreate(nullptr, type);
}

/* Binds every unbound descriptor of the list to a variable of
 * "default.mem": numbers to floats, texts to texts at least as long. */
void mo_bind_list(VDP **list, int32_t count)
{
    // The index starts at 1 for every list, and a variable counts as taken only against
    // descriptors of this same list. Descriptors of two different objects may therefore share a
    // variable.
    int32_t k = 1;
    for (int32_t i = 0; i < count; i++) {
        VDP *vd = list[i];
        if (!vd || mo_bound(vd))
            continue;
        bool text = VGvdtype(vd) == kTextType;
        DSVAR *v = mo_findmemvar(k, text ? kTextType : kFloatType, list, count, nullptr);
        if (!v)
            continue;
        if (text) {
            int32_t samples = 1, d2 = 1, d1 = 1, columns = 0, rows = 0;
            VGvddim(vd, &samples, &d2, &d1);
            // The product is formed in 64 bits, since 50000 * 50000 would already overflow 32. A
            // text of 1 * 1 * 80 widens a variable of 11 columns to 80, while a size above
            // kMaxItems leaves the variable's dimensions alone.
            int64_t size = (int64_t)samples * d2 * d1;
            MGvdsdim(v, &columns, &rows);
            if (size > columns && size <= kMaxItems)
                MPvdsdim(v, (int32_t)size, rows > 0 ? rows : 1);
            MPvdscformat(v, "9f");
        }
        MBgphds(v, vd);
        // Mode 3 is what mo_bound looks for, so setting it makes the next round's search treat
        // this variable as taken.
        VPvd_accmode(vd, 3);
    }
}

void mo_bind_object(VOhandle ob)
{
    VDP **list = nullptr;
    int32_t count = 0;
    VOinGetVarList(ob, &list, &count);
    mo_bind_list(list, count);
}

/* The embedded objects a combiner or multiplexor lists. */
std::vector<VOhandle> mo_listed_objects(VOhandle ob)
{
    // The handles are copied into a vector, so callers do not walk the technique's own array while
    // they bind variables. A list of another type than 'o' gives an empty result, and null or
    // non-input entries are left out.
    std::vector<VOhandle> out;
    int32_t type = 0, count = 0;
    void *array = nullptr;
    VOitGetList(mo_technique(ob), &type, &array, &count);
    if (type != 'o' || !array)
        return out;
    for (int32_t i = 0; i < count; i++) {
        VOhandle child = static_cast<VOhandle *>(array)[i];
        if (child && VOobType(child) == VO_INPUT)
            out.push_back(child);
    }
    return out;
}

/* ---- Caches ---- */

std::vector<float> mo_values;
// Every entry is a VIstrclone copy that must be released with VUfree. Item numbers in the exported
// functions start at 1, so item i is at index i - 1, here and in mo_values.
std::vector<char *> mo_strings;

void mo_clear_strings()
{
    for (char *s : mo_strings)
        if (s)
            VUfree(s);
    mo_strings.clear();
}

// The string cache owns its copies until the program ends: this guard,
// made after the cache and so destroyed before it, frees what it holds.
struct StringCacheRelease {
    ~StringCacheRelease() { mo_clear_strings(); }
} mo_strings_release;

// Brings a count into 0 to 32767: -5 becomes 0 and 40000 becomes 32767.
int32_t mo_fit_count(int32_t n) { return n < 0 ? 0 : n > kMaxItems ? kMaxItems : n; }

/* Key modes of the key types that have one (0-4 and 8); -1 no cache. */
int32_t mo_keymodes[9] = {0, 0, 0, 0, 0, -1, -1, -1, 0};

// The range test comes first because it protects the array access behind it. Types 5 to 7 hold -1
// and so have no mode.
bool mo_has_mode(int32_t type) { return type >= 0 && type <= 8 && mo_keymodes[type] >= 0; }

// Null keys give mode 0, a non-empty string gives 1 and an empty string gives 2. Null and "" must
// therefore be kept apart wherever keys are stored.
int32_t mo_mode_of(const char *keys) { return !keys ? 0 : keys[0] ? 1 : 2; }

/* The printable form of a key string and its button flags. */
void mo_print_keys(const char *keys, char *text, int32_t *b1, int32_t *b2, int32_t *b3)
{
    // The outputs are cleared before anything else, so they are defined even when there are no
    // keys. Any of the pointers may be null.
    int32_t *flags[3] = {b1, b2, b3};
    for (int32_t *f : flags)
        if (f)
            *f = 0;
    if (text)
        text[0] = 0;
    if (!keys)
        return;
    if (text)
        VIparseKeyArray(keys, text);
    // The codes 1 to 3 inside the string stand for the three buttons and select the flag by
    // position. The string "\001a\003" sets the first and third flags and leaves the second at 0.
    for (const char *p = keys; *p; p++)
        if (*p >= 1 && *p <= 3 && flags[*p - 1])
            *flags[*p - 1] = 1;
}

/* The raw key string of a printable text with the button codes the flags
 * ask for appended; "" when there is nothing. */
std::string mo_parse_keys(const char *text, int32_t b1, int32_t b2, int32_t b3)
{
    std::string raw;
    if (text) {
        // The buffer is as long as the printable text plus its terminator, and zero-filled, so it
        // reads as an empty string if nothing is written.
        std::vector<char> buffer(std::strlen(text) + 1, 0);
        int32_t f1 = 0, f2 = 0, f3 = 0;
        VIparseKeyString(text, buffer.data(), &f1, &f2, &f3);
        raw = buffer.data();
        // Buttons found in the text are merged with those passed as arguments, so a button
        // requested both ways gets a single code appended below. With b1 set and the third button
        // in the text, "\001\003" is appended.
        b1 |= f1;
        b2 |= f2;
        b3 |= f3;
    }
    if (b1)
        raw += '\001';
    if (b2)
        raw += '\002';
    if (b3)
        raw += '\003';
    return raw;
}

// These two spellings, compared with case, mean "no echo function" in MOin_chkechofcn and
// MOin_putechofcn.
bool mo_is_none_name(const char *name)
{
    return name && (std::strcmp(name, "NULL") == 0 || std::strcmp(name, "nil") == 0);
}

/* An echo function by name: only entries of the function tables. */
VOitEchoFn mo_echo_by_name(const char *name)
{
    void *fn = nullptr;
    if (!name || !VIgetExtFcn(name, &fn) || !fn)
        return nullptr;
    return reinterpret_cast<VOitEchoFn>(fn);
}

// A traversal callback: arg carries the address of the caller's int32_t, which is set to 0 when an
// input object has a combiner or multiplexor class. It never sets the value back to 1, so one such
// object decides the result for the whole drawing.
int32_t mo_ih_traverse(VOhandle ob, intptr_t arg)
{
    if (VOobType(ob) == VO_INPUT &&
        mo_is_any(VOitGetInteraction(mo_technique(ob)), kGroupClasses))
        *reinterpret_cast<int32_t *>(arg) = 0;
    return 0;
}

/* Runs the body of an exported function; an exception (memory of the
 * standard containers) gives the fallback instead of leaving the C edge. */
template <class R, class F>
R mo_guard(R fallback, F body)
{
    // Nothing is rolled back when an exception arrives: changes the body made to objects or caches
    // before that point remain.
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace

QN_BEGIN_DECLS

int32_t MOin_loadihtab(void)
{
    return mo_guard<int32_t>(0, [&]() -> int32_t {
        // Clearing the mark first lets an explicit call retry after an earlier failure. A table
        // that is already loaded is kept and not read again.
        mo_load_failed = false;
        if (Mgetihtab())
            return 1;
        const char *keyed = static_cast<const char *>(VUconfigOut[kKeyIhstb]);
        // The places are tried in order: the configured path, the search path, then "share/qnkit"
        // under the registered home. If none applies, the plain file name stays and is still
        // handed to Mloadihtab.
        std::string path = MOIN_TABLE_FILE;
        // A configured path is used without first testing that the file exists, and the later
        // places are not tried when it fails to load.
        if (keyed) {
            path = keyed;
            mo_table_dir = mo_dirname(path);
        } else if (FILE *f = VIfopen(MOIN_TABLE_FILE)) {
            std::fclose(f);
            // An empty folder tells mo_retrieve that the search path alone has to find the
            // templates.
            mo_table_dir.clear();
        } else {
            char *home = nullptr;
            if (VUgetRegHome(&home) == 0 && home) {
                std::string shipped = std::string(home) + "/share/qnkit/" + MOIN_TABLE_FILE;
                if (mo_file_exists(shipped)) {
                    path = shipped;
                    mo_table_dir = mo_dirname(shipped);
                }
            }
            // The home string belongs to this function after the call. Freeing a null pointer does
            // nothing, so this line also covers the case where no home was returned.
            std::free(home);
        }
        return Mloadihtab(path.c_str()) && Mgetihtab() ? 1 : 0;
    });
}

/* ---- Handler and template ---- */

intptr_t MOin_ihattr(VNclassFn handler, const char *key)
{
    // Without a key the question is whether the table knows the handler at all, so the answer is 1
    // or 0 and not an attribute.
    if (!key)
        return mo_alist(handler) ? 1 : 0;
    return mo_attr(handler, key);
}

// Two classes are compatible when they are equal, when either names the other, or when both name
// the same third class. It is enough for one side to name the other, so the order of the arguments
// does not matter.
int32_t MOin_compatible(VNclassFn a, VNclassFn b)
{
    if (a == b)
        return 1;
    intptr_t ca = mo_attr(a, "COMPATABLE_VNTYPE"), cb = mo_attr(b, "COMPATABLE_VNTYPE");
    // The test for a non-null class matters because a missing attribute reads as 0: without it, a
    // null a would match any b that names no class.
    if (a && cb == reinterpret_cast<intptr_t>(a))
        return 1;
    if (b && ca == reinterpret_cast<intptr_t>(b))
        return 1;
    // The test against 0 keeps two handlers that both lack the attribute from passing as
    // compatible.
    return ca != 0 && ca == cb ? 1 : 0;
}

VNclassFn MOin_templateclass(VOhandle templ)
{
    // A longer word stands before the word it begins with, as VNslider2D before VNslider and
    // VNtextedit before VNtext. The first match wins, so this order must be kept when rows are
    // added.
    static const char *const patterns[][2] = {
        {": *VNmenu", "VNmenu"},         {": *VNslider2D", "VNslider2D"},
        {": *VNslider", "VNslider"},     {": *VNtextedit", "VNtextedit"},
        {": *VNtext", "VNtext"},         {": *VNtoggle", "VNtoggle"},
        {": *VNchecklist", "VNchecklist"}, {": *VNobjchecklist", "VNobjchecklist"},
        {": *VNcheck", "VNcheck"},       {": *VNpalette", "VNpalette"},
        {": *VNbutton", "VNbutton"},     {": *VNcombiner", "VNcombiner"},
        {": *VNcombine", "VNcombine"},   {": *VNmultiplexor", "VNmultiplexor"},
        {": *VNmulti", "VNmulti"},
    };
    VOhandle flag = templ ? mo_flag(templ, "VNtype.flag") : 0;
    if (!flag)
        return nullptr;
    // The first matching pattern settles the answer. If its word is not registered the result is
    // null, and the remaining rows are not tried.
    for (const auto &p : patterns)
        if (mo_flag_matches(flag, p[0]))
            return mo_class(p[1]);
    return nullptr;
}

// The template's own class decides the base kind, and the technique's handler steps in when the
// template names none. The items found in the template then refine that kind. Either output may be
// null.
void MOin_templatekind(VOhandle technique, VOhandle templ, int32_t *kind, int32_t *count)
{
    struct KindRow {
        const char *word;
        int32_t kind;
    };
    static const KindRow kinds[] = {
        {"VNmenu", MOIN_KIND_MENU},         {"VNtoggle", MOIN_KIND_TOGGLE},
        {"VNslider", MOIN_KIND_SLIDER},     {"VNslider2D", MOIN_KIND_SLIDER2D},
        {"VNcheck", MOIN_KIND_CHECKLIST},   {"VNchecklist", MOIN_KIND_CHECKLIST},
        {"VNobjchecklist", MOIN_KIND_CHECKLIST}, {"VNtext", MOIN_KIND_TEXT},
        {"VNtextedit", MOIN_KIND_TEXTEDIT}, {"VNpalette", MOIN_KIND_PALETTE},
        {"VNbutton", MOIN_KIND_BUTTON},
    };
    VNclassFn fn = templ ? MOin_templateclass(templ) : nullptr;
    if (!fn)
        fn = VOitGetInteraction(technique);
    int32_t k = MOIN_KIND_OTHER;
    for (const KindRow &r : kinds)
        if (mo_is(fn, r.word))
            k = r.kind;
    if (templ) {
        const char *L = "Layout.area", *O = "Objects.area";
        switch (k) {
        case MOIN_KIND_MENU:
            // Objects in the layout make it an object menu at once. "Objects.area" is consulted
            // only if the layout has neither text nor button items: with "Item_1.text" in the
            // layout it stays a plain menu, whatever the other area holds.
            if (mo_count(templ, L, "Item_%d.object") ||
                (!mo_count(templ, L, "Item_%d.text") && !mo_count(templ, L, "Item_%d.button") &&
                 mo_count(templ, O, "Item_%d.object")))
                k = MOIN_KIND_OBJMENU;
            break;
        case MOIN_KIND_TOGGLE:
            // The areas are weighed the other way round than for menus: "Objects.area" speaks
            // first, and the layout is asked only when that area has no text or button items.
            if (mo_count(templ, O, "Item_%d") || mo_count(templ, O, "Item_%d.object") ||
                (!mo_count(templ, O, "Item_%d.text") && !mo_count(templ, O, "Item_%d.button") &&
                 mo_count(templ, L, "Item_%d.object")))
                k = MOIN_KIND_OBJTOGGLE;
            break;
        case MOIN_KIND_SLIDER:
            if (mo_flag_matches(mo_flag(templ, "Type.flag"), ": *Scrollbar"))
                k = MOIN_KIND_SCROLLBAR;
            break;
        case MOIN_KIND_CHECKLIST: {
            // Any item in the layout, of whichever form, makes the layout decisive. Only a layout
            // without items lets "Objects.area" turn the checklist into an object checklist.
            bool layoutItems = mo_count(templ, L, "Object_%d.obj") || mo_count(templ, L, "Item_%d.object") ||
                               mo_count(templ, L, "Item_%d.text") || mo_count(templ, L, "Item_%d.button");
            if (mo_count(templ, L, "Object_%d.obj") || mo_count(templ, L, "Item_%d.object") ||
                (!layoutItems && (mo_count(templ, O, "Object_%d.obj") || mo_count(templ, O, "Item_%d.object"))))
                k = MOIN_KIND_OBJCHECKLIST;
            break;
        }
        default:
            break;
        }
        if (count) {
            int32_t n = mo_area_items(templ, L);
            if (!n)
                n = mo_area_items(templ, O);
            // A toggle may have a single unnumbered "Item.text", which the "%d" patterns do not
            // find, so it is counted here as one item.
            if (!n && (k == MOIN_KIND_TOGGLE || k == MOIN_KIND_OBJTOGGLE) && mo_count(templ, L, "Item.text"))
                n = 1;
            // When no items are found the caller's value is left as it was, so callers have to set
            // a default before the call.
            if (n)
                *count = n;
        }
    }
    if (kind)
        *kind = k;
}

// The technique holds only the base class for object menus, object toggles and scrollbars, because
// MOin_putih stores it that way. The finer class is worked out again from the current template on
// each call, so replacing the template can change the answer.
VNclassFn MOin_getih(VOhandle ob)
{
    VOhandle t = mo_technique(ob);
    VNclassFn fn = VOitGetInteraction(t);
    if (!mo_is(fn, "VNmenu") && !mo_is(fn, "VNslider") && !mo_is(fn, "VNtoggle"))
        return fn;
    int32_t kind = 0, count = 0;
    MOin_templatekind(t, VOitGetTemplate(t), &kind, &count);
    const char *refined = kind == MOIN_KIND_OBJMENU     ? "VNobjmenu"
                          : kind == MOIN_KIND_OBJTOGGLE ? "VNobjtoggle"
                          : kind == MOIN_KIND_SCROLLBAR ? "VNscrollbar"
                                                        : nullptr;
    VNclassFn r = refined ? mo_class(refined) : nullptr;
    // If the finer class is not registered, the stored base class is returned instead.
    return r ? r : fn;
}

int32_t MOin_putih(VOhandle ob, VNclassFn handler, int32_t loadTemplate)
{
    return mo_guard<int32_t>(0, [&]() -> int32_t {
        VOhandle t = mo_technique(ob);
        if (!handler || !t)
            return 0;
        // This must be read before the template is replaced, since MOin_getih derives the class
        // from the template.
        VNclassFn old = MOin_getih(ob);
        // A named template is kept when the old and new handlers are compatible. Otherwise the
        // handler's default from the table is loaded.
        if (loadTemplate && !(MOin_compatible(handler, old) && VOitGetTemplateName(t))) {
            VOuDrListClear();
            const char *name = reinterpret_cast<const char *>(mo_attr(handler, "DEF_TEMPLATE"));
            VOhandle dr = name ? mo_retrieve(name) : 0;
            // A handler marked "TEMPLATE" cannot work without a drawing, so the call gives up
            // here, before the object's template, variables or handler have been touched.
            if (!dr && mo_attr(handler, "TEMPLATE"))
                return 0;
            VOitPutTemplate(t, dr);
            // The name is stored only together with a drawing, so the technique does not end up
            // naming a default template that could not be retrieved.
            VOitPutTemplateName(t, dr ? name : nullptr);
        }
        // The handler is passed explicitly because the technique still holds the old one at this
        // point. The new template is already in place, so a count taken from its items is the new
        // one.
        MOin_fitvars(ob, handler);
        // Text labels are dropped when the old handler edited them and the new one does not, so no
        // stale list remains on the technique.
        if (mo_attr(old, "EDIT_LIST_LABELS") && !mo_attr(handler, "EDIT_LIST_LABELS"))
            VOitPutList(t, 't', nullptr, 0);
        static const char *const bases[][2] = {
            {"VNscrollbar", "VNslider"}, {"VNobjmenu", "VNmenu"}, {"VNobjtoggle", "VNtoggle"}};
        VNclassFn store = handler;
        // The finer classes are stored as their base class, the reverse of the step in MOin_getih.
        // If the base is not registered, the handler is stored as given.
        for (const auto &b : bases)
            if (mo_is(handler, b[0]))
                if (VNclassFn base = mo_class(b[1]))
                    store = base;
        VOitPutInteraction(t, store);
        return 1;
    });
}

const char *MOin_gettemplate(VOhandle ob) { return VOitGetTemplateName(mo_technique(ob)); }

// Returns 2 when the template was changed or removed and the handler kept, 1 when the handler
// changed too, 0 when there is no technique or the drawing names no known class, -1 for a combiner
// or multiplexor template and -2 when no drawing was found. On 0, -1 and -2 the object keeps its
// template and handler.
int32_t MOin_puttemplate(VOhandle ob, const char *name)
{
    return mo_guard<int32_t>(0, [&]() -> int32_t {
        VOhandle t = mo_technique(ob);
        if (!t)
            return 0;
        if (!name) {
            VOitPutTemplateName(t, nullptr);
            VOitPutTemplate(t, 0);
            return 2;
        }
        // The name is copied first: stripping may hand back the caller's text
        // or a buffer of its own.
        std::string file = MOstrip_dirname(name);
        VOuDrListClear();
        VOhandle dr = mo_retrieve(file.c_str());
        if (!dr)
            return -2;
        VNclassFn cls = MOin_templateclass(dr);
        if (!cls)
            return 0;
        static const char *const families[] = {"VNmenu", "VNslider", "VNtoggle", "VNcheck", "VNchecklist",
                                               "VNobjchecklist", nullptr};
        // Only these families have a variant that depends on the items or the type flag, so other
        // classes skip the inspection of the template.
        if (mo_is_any(cls, families)) {
            int32_t kind = 0, count = 0;
            MOin_templatekind(t, dr, &kind, &count);
            const char *refined = kind == MOIN_KIND_OBJMENU         ? "VNobjmenu"
                                  : kind == MOIN_KIND_OBJTOGGLE     ? "VNobjtoggle"
                                  : kind == MOIN_KIND_SCROLLBAR     ? "VNscrollbar"
                                  : kind == MOIN_KIND_OBJCHECKLIST  ? "VNobjchecklist"
                                                                    : nullptr;
            if (refined)
                if (VNclassFn r = mo_class(refined))
                    cls = r;
        }
        VNclassFn current = MOin_getih(ob);
        // A template made for a compatible class does not replace the handler the user already
        // has; cls then equals current and the shorter path below is taken.
        if (MOin_compatible(cls, current))
            cls = current;
        if (mo_is_any(cls, kGroupClasses))
            return -1;
        VOitPutTemplate(t, dr);
        VOitPutTemplateName(t, file.c_str());
        if (cls == current) {
            // The handler is the same, but its variable count may follow the number of items in
            // the new template.
            MOin_fitvars(ob, cls);
            return 2;
        }
        // The 0 stops MOin_putih from loading the default template over the one just stored.
        MOin_putih(ob, cls, 0);
        return 1;
    });
}

// Gives 0 for a handler the table lacks, 1 for one without list editing, and 2 for the same with a
// "RANGE". Handlers with list editing give 3 for a single variable and 4 for several: "VARS" of 1
// gives 3, while 2 or -1 (one for each item) gives 4.
int32_t MOin_menutype(VOhandle ob)
{
    VNclassFn h = MOin_getih(ob);
    if (!mo_alist(h))
        return 0;
    bool values = mo_attr(h, "EDIT_LIST_VALUES") != 0, labels = mo_attr(h, "EDIT_LIST_LABELS") != 0;
    if (!values && !labels)
        return mo_attr(h, "RANGE") ? 2 : 1;
    intptr_t vars = mo_attr(h, "VARS");
    return vars < 2 && vars != -1 ? 3 : 4;
}

int32_t MOin_validate(VOhandle ob)
{
    return mo_guard<int32_t>(0, [&]() -> int32_t {
        VOhandle t = mo_technique(ob);
        if (!t)
            return 0;
        VNclassFn h = MOin_getih(ob);
        VDP **list = nullptr;
        int32_t count = 0;
        VOinGetVarList(ob, &list, &count);
        int32_t k = 1;
        // A handler that does not work on text must not drive text variables, so each descriptor
        // bound to one is released and given a float variable instead. Unbound descriptors are
        // left as they are.
        if (mo_attr(h, "VAR_TYPE") != kTextType) {
            for (int32_t i = 0; i < count; i++) {
                DSVAR *bound = mo_bound(list[i]);
                if (!bound || MGvdstype(bound) != kTextType)
                    continue;
                MRBgphds(list[i]);
                if (DSVAR *v = mo_findmemvar(k, kFloatType, list, count, nullptr))
                    MBgphds(v, list[i]);
            }
        } else if (count > 0) {
            // For a text handler only the first descriptor is looked at.
            DSVAR *bound = mo_bound(list[0]);
            if (bound && MGvdstype(bound) != kTextType) {
                MRBgphds(list[0]);
                int32_t created = 0;
                if (DSVAR *v = mo_findmemvar(k, kTextType, list, count, &created)) {
                    // Only a variable created by this search gets the format and the size of 11
                    // columns by 1 row. One that already existed may be in use elsewhere, so its
                    // dimensions are not touched. The descriptor is given the matching length
                    // below.
                    if (created) {
                        MPvdscformat(v, "9f");
                        MPvdsdim(v, 11, 1);
                    }
                    MBgphds(v, list[0]);
                    if (created)
                        VPvddim(list[0], 1, 1, 11);
                }
            }
        }
        VNclassFn toggle = mo_class("VNtoggle");
        bool toggleLike = toggle && (h == toggle || MOin_compatible(h, toggle));
        if (!toggleLike) {
            // A handler that edits its list size, needs no template and has none by name gets its
            // items from the list alone, so an empty list is started with two items.
            if (mo_attr(h, "EDIT_LIST_SIZE") && !mo_attr(h, "TEMPLATE") && !VOitGetTemplateName(t) &&
                MOin_getnum_litems(ob) == 0) {
                MOin_putnum_litems(ob, 2);
                MOin_fitvars(ob, h);
            }
        } else if (MOin_getnum_litems(ob) == 0) {
            // A toggle, or a handler compatible with it, gets two items whenever its list is
            // empty, whether or not it has a template.
            MOin_putnum_litems(ob, 2);
        }
        return 0;
    });
}

// A null drawing is valid. Otherwise the traversal clears the value as soon as it meets a combiner
// or multiplexor.
int32_t MOin_ihvalid(VOhandle drawing)
{
    int32_t valid = 1;
    if (drawing)
        VOdrTraverse(drawing, mo_ih_traverse, reinterpret_cast<intptr_t>(&valid));
    return valid;
}

void cleanup_vdps(VOhandle ob)
{
    mo_guard(0, [&] {
        if (!ob || VOobType(ob) != VO_INPUT)
            return 0;
        VNclassFn fn = VOitGetInteraction(mo_technique(ob));
        int32_t own = 0;
        VDP **list = nullptr;
        VOinGetVarList(ob, &list, &own);
        static const char *const combiners[] = {"VNcombiner", "VNcombine", nullptr};
        static const char *const multis[] = {"VNmultiplexor", "VNmulti", nullptr};
        // A combiner without variables of its own works through its embedded objects, so only
        // theirs are bound.
        if (mo_is_any(fn, combiners) && own == 0) {
            for (VOhandle child : mo_listed_objects(ob))
                mo_bind_object(child);
        } else if (mo_is_any(fn, multis) && own == 1) {
            // A multiplexor with exactly one variable needs that one bound as well as those of its
            // embedded objects. With any other number, the last branch binds only the object's own
            // list.
            mo_bind_object(ob);
            for (VOhandle child : mo_listed_objects(ob))
                mo_bind_object(child);
        } else {
            mo_bind_object(ob);
        }
        return 0;
    });
}

/* ---- Items, variables and values ---- */

VDP *MOin_getvdp(VOhandle ob, int32_t i)
{
    VDP **list = nullptr;
    int32_t count = 0;
    if (!ob || VOobType(ob) != VO_INPUT)
        return nullptr;
    VOinGetVarList(ob, &list, &count);
    return list && i >= 0 && i < count ? list[i] : nullptr;
}

int32_t MOin_getnum_litems(VOhandle ob)
{
    int32_t type = 0, count = 0;
    void *array = nullptr;
    VOitGetList(mo_technique(ob), &type, &array, &count);
    return type ? count : 0;
}

int32_t MOin_getnum_titems(VOhandle ob)
{
    VOhandle t = mo_technique(ob);
    VOhandle templ = VOitGetTemplate(t);
    if (!templ)
        return 0;
    // MOin_templatekind leaves the count alone when it finds no items, so a template without
    // recognizable items counts as 1. Only a missing template gives 0.
    int32_t kind = 0, count = 1;
    MOin_templatekind(t, templ, &kind, &count);
    return count;
}

int32_t MOin_getnumitems(VOhandle ob)
{
    VNclassFn h = MOin_getih(ob);
    if (mo_attr(h, "EDIT_LIST_LABELS"))
        return MOin_getnum_litems(ob);
    return mo_attr(h, "EDIT_LIST_VALUES") ? MOin_getnum_titems(ob) : 0;
}

int32_t MOin_getnumvdps(VOhandle ob)
{
    VNclassFn h = MOin_getih(ob);
    // An empty label list does not end the question here as it does in MOin_getnumitems: the count
    // can still come from the template if the handler also edits values.
    if (mo_attr(h, "EDIT_LIST_LABELS"))
        if (int32_t n = MOin_getnum_litems(ob))
            return n;
    return mo_attr(h, "EDIT_LIST_VALUES") ? MOin_getnum_titems(ob) : 0;
}

void MOin_putnum_litems(VOhandle ob, int32_t n)
{
    VOhandle t = mo_technique(ob);
    if (!t || n <= 0)
        return;
    n = mo_fit_count(n);
    // Both caches are filled from the technique's present lists before either list is replaced.
    // Growing from the labels "Low" and "High" to 3 items keeps these two and adds "Item 3" with
    // the value 3. Whatever the caches held before is lost.
    MOin_initvalues(ob, n);
    MOin_initstrings(ob, n);
    VOitPutListValues(t, mo_values.data(), n);
    VOitPutList(t, 't', mo_strings.data(), n);
    MOin_fitvars(ob, MOin_getih(ob));
}

void MOin_initvalues(VOhandle ob, int32_t n)
{
    mo_guard(0, [&] {
        float *values = nullptr;
        int32_t have = 0;
        VOitGetListValues(mo_technique(ob), &values, &have);
        if (!values)
            have = 0;
        n = mo_fit_count(n);
        mo_values.assign((size_t)n, 0.0f);
        // Existing values are kept, and new positions get their own item number as the value.
        for (int32_t i = 0; i < n; i++)
            mo_values[(size_t)i] = i < have ? values[i] : (float)(i + 1);
        return 0;
    });
}

void MOin_putvalues(VOhandle ob, int32_t n)
{
    VOhandle t = mo_technique(ob);
    if (!t)
        return;
    // The count is limited to what the cache holds, so the technique is never given a length
    // beyond the array. A count of 0 passes null and so clears the list.
    n = n < 0 ? 0 : n > (int32_t)mo_values.size() ? (int32_t)mo_values.size() : n;
    VOitPutListValues(t, n ? mo_values.data() : nullptr, n);
}

// The buffer must have room for MOIN_VALUE_TEXT bytes. An item outside the cache is written as 0.
// Six significant digits are kept, so 1234567 becomes "1.23457e+06".
void MOin_getitemvalue(int32_t item, char *buffer)
{
    if (!buffer)
        return;
    double v = item >= 1 && item <= (int32_t)mo_values.size() ? mo_values[(size_t)item - 1] : 0.0;
    std::snprintf(buffer, MOIN_VALUE_TEXT, "%.6g", v);
}

// Only the cache changes; MOin_putvalues has to be called to pass the values on to an object.
// Items outside the cache are ignored.
void MOin_putitemvalue(int32_t item, double value)
{
    if (item >= 1 && item <= (int32_t)mo_values.size())
        mo_values[(size_t)item - 1] = (float)value;
}

void MOin_initstrings(VOhandle ob, int32_t n)
{
    mo_guard(0, [&] {
        int32_t type = 0, have = 0;
        void *array = nullptr;
        VOitGetList(mo_technique(ob), &type, &array, &have);
        // Only a list of type 't' holds strings. The array of any other type must not be read as
        // char pointers, so it counts as having no labels.
        char **strings = type == 't' ? static_cast<char **>(array) : nullptr;
        if (!strings)
            have = 0;
        n = mo_fit_count(n);
        mo_clear_strings();
        for (int32_t i = 0; i < n; i++) {
            // A null label inside the old list is replaced by the default text, just like a
            // position beyond its end.
            if (i < have && strings[i]) {
                mo_strings.push_back(VIstrclone(strings[i]));
                continue;
            }
            char text[256];
            std::snprintf(text, sizeof text, "Item %d", i + 1);
            mo_strings.push_back(VIstrclone(text));
        }
        return 0;
    });
}

void MOin_putstrings(VOhandle ob, int32_t n)
{
    VOhandle t = mo_technique(ob);
    if (!t)
        return;
    n = n < 0 ? 0 : n > (int32_t)mo_strings.size() ? (int32_t)mo_strings.size() : n;
    VOitPutList(t, 't', n ? mo_strings.data() : nullptr, n);
}

// The pointer refers to the cache's own copy. It stays valid only until that item is replaced or
// the cache is refilled by MOin_initstrings or MOin_putnum_litems, so a caller that needs it
// longer must copy it.
const char *MOin_getitemstring(int32_t item)
{
    if (item < 1 || item > (int32_t)mo_strings.size() || !mo_strings[(size_t)item - 1])
        return "";
    return mo_strings[(size_t)item - 1];
}

void MOin_putitemstring(int32_t item, const char *text)
{
    if (item < 1 || item > (int32_t)mo_strings.size())
        return;
    // The copy is made before the old string is freed, because text may be the very pointer that
    // MOin_getitemstring returned for this item.
    char *copy = VIstrclone(text ? text : "");
    char *&slot = mo_strings[(size_t)item - 1];
    if (slot)
        VUfree(slot);
    slot = copy;
}

void MOin_fitvars(VOhandle ob, VNclassFn handler)
{
    mo_guard(0, [&] {
        if (!ob || VOobType(ob) != VO_INPUT)
            return 0;
        intptr_t wanted = mo_attr(handler, "VARS");
        int32_t n = (int32_t)wanted;
        // A "VARS" of -1 asks for one variable per item, counted from the list or, if that is
        // empty, from the template. Values outside the permitted range fall back to 1.
        if (wanted == -1) {
            n = MOin_getnum_litems(ob);
            if (!n)
                n = MOin_getnum_titems(ob);
        } else if (wanted > kMaxItems || wanted < -1) {
            n = 1;
        }
        n = n < 1 ? 1 : mo_fit_count(n);
        VDP **old = nullptr;
        int32_t have = 0;
        VOinGetVarList(ob, &old, &have);
        // Only the number is compared: a list of the right length is left untouched, whatever the
        // types of its variables.
        if (have == n)
            return 0;
        VOobEval(ob, 8, nullptr, nullptr);
        // The list is fetched again after the evaluation, so that the pointers copied below are
        // the ones the object holds now.
        VOinGetVarList(ob, &old, &have);
        int32_t type = mo_attr(handler, "VAR_TYPE") == kTextType ? kTextType : kFloatType;
        std::vector<VDP *> list((size_t)n, nullptr);
        // The first descriptors survive and the rest are added or left out. Going from 2 to 4
        // keeps both and makes two new ones; going from 5 to 2 keeps the first two.
        int32_t keep = have < n ? have : n;
        for (int32_t i = 0; i < keep; i++)
            list[(size_t)i] = old[i];
        int32_t k = 1;
        for (int32_t i = keep; i < n; i++)
            list[(size_t)i] = mo_new_var(k, type, list.data(), i);
        VOinPutVarList(ob, list.data(), n);
        return 0;
    });
}

/* ---- Keys, flags and echo function ---- */

int32_t MOin_getflag(VOhandle ob, int32_t identifier) { return VOinGetFlag(ob, identifier); }

// The value -2 is passed where the origin is only to be read; MOin_putkeyorigin passes the origin
// to set in the same place.
int32_t MOin_getkeyorigin(VOhandle ob, int32_t type) { return VOitKeyOrigin(mo_technique(ob), type, -2); }

void MOin_putkeyorigin(VOhandle ob, int32_t type, int32_t origin)
{
    if (ob)
        VOitKeyOrigin(mo_technique(ob), type, origin);
    // The cached mode depends on the origin, so it is read again after the change. Without an
    // object this step reads the environment's keys.
    MOin_initkeymode(ob, type);
}

void MOin_initkeymode(VOhandle ob, int32_t type)
{
    VOhandle t = mo_technique(ob);
    // A type of -1 refreshes all types from 0 to 8, and any other value runs the loop once. Types
    // without a mode are skipped.
    for (int32_t k = type == -1 ? 0 : type; k <= (type == -1 ? 8 : type); k++) {
        if (!mo_has_mode(k))
            continue;
        // An origin of 1, or no technique at all, means the keys come from the environment and not
        // from the object.
        bool system = !t || VOitKeyOrigin(t, k, -2) == 1;
        mo_keymodes[k] = mo_mode_of(system ? VUerGetKeys(k) : VOitGetKeys(t, k));
    }
}

int32_t MOin_getkeymode(int32_t type) { return mo_has_mode(type) ? mo_keymodes[type] : 0; }

void MOin_putkeymode(VOhandle ob, int32_t type, int32_t mode)
{
    if (!mo_has_mode(type))
        return;
    mo_keymodes[type] = mode;
    if (mode != 0 && mode != 1 && mode != 2)
        return;
    // Mode 2 stores an empty string and modes 0 and 1 store null, so the difference between 0 and
    // 1 is held only in the cached mode until actual keys are put.
    const char *keys = mode == 2 ? "" : nullptr;
    if (VOhandle t = mo_technique(ob))
        VOitPutKeys(t, type, keys);
    else if (!ob)
        VUerPutKeys(type, keys);
}

// Allows four characters of printable text for each key byte plus the terminator, so 3 bytes need
// 13. The limit is tested before multiplying, so the result cannot overflow and stops at
// INT32_MAX.
int32_t MOin_keytextsize(const char *keys)
{
    size_t n = keys ? std::strlen(keys) : 0;
    return n > (size_t)(INT32_MAX - 1) / 4 ? INT32_MAX : (int32_t)(4 * n + 1);
}

void MOin_getkeys(VOhandle ob, int32_t type, char *text, int32_t *button1, int32_t *button2, int32_t *button3)
{
    VOhandle t = mo_technique(ob);
    const char *keys = t && type >= 0 && type < VOIT_KEY_TYPES ? VOitGetKeys(t, type) : nullptr;
    mo_print_keys(keys, text, button1, button2, button3);
}

void MOin_putkeys(VOhandle ob, int32_t type, const char *text, int32_t button1, int32_t button2,
                  int32_t button3)
{
    mo_guard(0, [&] {
        VOhandle t = mo_technique(ob);
        if (!t || type < 0 || type >= VOIT_KEY_TYPES)
            return 0;
        std::string raw = mo_parse_keys(text, button1, button2, button3);
        // An empty result is stored as null, not as "", since an empty string would read back as
        // mode 2.
        VOitPutKeys(t, type, raw.empty() ? nullptr : raw.c_str());
        // Setting the origin to 0 makes the object's own keys count: with an origin of 1,
        // MOin_initkeymode would read the environment's instead.
        VOitKeyOrigin(t, type, 0);
        return 0;
    });
}

void MOin_erGetKeys(int32_t type, char *text, int32_t *button1, int32_t *button2, int32_t *button3)
{
    const char *keys = type >= 0 && type < VOIT_KEY_TYPES ? VUerGetKeys(type) : nullptr;
    mo_print_keys(keys, text, button1, button2, button3);
}

void MOin_erSetKeys(int32_t type, const char *text, int32_t button1, int32_t button2, int32_t button3)
{
    mo_guard(0, [&] {
        if (type < 0 || type >= VOIT_KEY_TYPES)
            return 0;
        std::string raw = mo_parse_keys(text, button1, button2, button3);
        VUerPutKeys(type, raw.empty() ? nullptr : raw.c_str());
        return 0;
    });
}

void MOin_erPutKeys(int32_t type, const char *text)
{
    mo_guard(0, [&] {
        if (type < 0 || type >= VOIT_KEY_TYPES)
            return 0;
        if (!text) {
            VUerPutKeys(type, nullptr);
            return 0;
        }
        // Unlike MOin_erSetKeys, this passes an empty parse result on as an empty string; only a
        // null text stores null.
        std::vector<char> raw(std::strlen(text) + 1, 0);
        VIparseKeyConfig(text, raw.data());
        VUerPutKeys(type, raw.data());
        return 0;
    });
}

// Accepts the same names as MOin_putechofcn, so a name can be checked before it is put. A null
// name gives 0.
int32_t MOin_chkechofcn(const char *name)
{
    return mo_is_none_name(name) || mo_echo_by_name(name) ? 1 : 0;
}

const char *MOin_getechofcn(VOhandle ob)
{
    VOitEchoFn fn = VOitGetEchoFunction(mo_technique(ob), nullptr, nullptr);
    // "NULL" is a name that MOin_putechofcn accepts, so the setting can be read and put back. A
    // function without a registered name gives "" instead.
    if (!fn)
        return "NULL";
    const char *name = VIsubrname(reinterpret_cast<const void *>(fn));
    return name ? name : "";
}

int32_t MOin_putechofcn(VOhandle ob, const char *name)
{
    VOhandle t = mo_technique(ob);
    if (!t || !name)
        return 0;
    if (mo_is_none_name(name)) {
        VOitPutEchoFunction(t, nullptr, nullptr, 0);
        return 1;
    }
    VOitEchoFn fn = mo_echo_by_name(name);
    // An unknown name leaves the present echo function in place.
    if (!fn)
        return 0;
    VOitPutEchoFunction(t, fn, nullptr, 0);
    return 1;
}

/* ---- Layout and file names ---- */

int32_t MOmapvp(VOhandle layout, const char *name, const double *box, double *result)
{
    VOhandle ob = layout && name ? VOdrGetNamedObject(layout, name) : 0;
    if (!ob) {
        char message[300];
        // The name is cut at 256 characters, so that the whole message, 282 characters at most,
        // fits the buffer with its terminator.
        std::snprintf(message, sizeof message, "Object named '%.256s' not found.", name ? name : "(null)");
        VEerrsignal(VE_SEVERE, 4, message, "MOmapvp");
        return 0;
    }
    VOhandle area = VOdrGetNamedObject(layout, "Layout.area");
    if (!area) {
        VEerrsignal(VE_SEVERE, 4, "Layout drawing doesn't have 'Layout.area'.", "MOmapvp");
        return 0;
    }
    double lb[4], ob4[4], offsets[4];
    VOobBox(area, lb, offsets);
    VOobBox(ob, ob4, offsets);
    // Both boxes are sorted so that elements 0 and 1 are the low corner and 2 and 3 the high one,
    // which the sizes and offsets below rely on.
    VOuVpSort(lb);
    VOuVpSort(ob4);
    const double whole[4] = {0, 0, 32768, 32768};
    double target[4];
    std::memcpy(target, box ? box : whole, sizeof target);
    VOuVpSort(target);
    // The edges count as part of a box, hence the + 1, which also keeps the divisor above zero for
    // a box without width. With a layout from 0 to 99 and a target from 100 to 299 the scale is
    // 200 / 100 = 2, and an object from 10 to 49 lands at 120 to 198.
    double sx = (target[2] - target[0] + 1) / (lb[2] - lb[0] + 1);
    double sy = (target[3] - target[1] + 1) / (lb[3] - lb[1] + 1);
    double lowX = box ? target[0] : 0, lowY = box ? target[1] : 0;
    // Without a result array the call still tells whether the object and the layout area exist.
    if (result) {
        result[0] = (ob4[0] - lb[0]) * sx + lowX;
        result[1] = (ob4[1] - lb[1]) * sy + lowY;
        result[2] = (ob4[2] - lb[0]) * sx + lowX;
        result[3] = (ob4[3] - lb[1]) * sy + lowY;
    }
    return 1;
}

// The name is returned unchanged unless the configuration asks for stripping, so the result may be
// the caller's own pointer.
const char *MOstrip_dirname(const char *name)
{
    if (!name)
        return nullptr;
    return VU_config_true(kKeyStripSdDirnames) ? VUstripDirname(name) : name;
}

QN_END_DECLS
