/* Input techniques (type 28, VOit): the record that tells an input object
 * its class, template drawing, echo function, key strings and item list,
 * with its row of the object-type interface and its stream body. The
 * input object (inobject.cpp) holds one technique and is its owner. */
#include <cstring>
#include <string_view>
#include <vector>
#include "input_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"

namespace {

// Items of a menu-like technique. strings and objects share count, and VOitPutList leaves at most
// one of them non-null. values and flags have counts of their own that need not agree with count.
// The counts are 16 bits wide, the same width VOitSave writes to the stream.
struct ItemList {
    char **strings;
    VOhandle *objects;
    int16_t count;
    int16_t start;
    float *values;
    int16_t nvalues;
    uint8_t *flags;
    int16_t nflags;
};

// The heap record. The technique holds a reference on templ and owns the strings in keys and
// templName as well as list. owner is a bare handle without a reference. old keeps the class that
// was in force when a drawn technique was given another one.
struct Technique {
    VOheader h;
    VNclassFn interaction;
    VNclassFn old;
    VOhandle templ;
    VOitEchoFn echo;
    uint32_t echoOwned;     /* bit 0: the client data is a private copy */
    void *echoData;
    uint32_t echoSize;
    VOhandle owner;
    int32_t origins[VOIT_KEY_TYPES];
    char *keys[VOIT_KEY_TYPES];
    char *templName;
    ItemList *list;
    VOhandle slots;
};

ShapeKind it_kind = {VO_TECHNIQUE, sizeof(Technique), &itInitialHeapSize,
                     "Out of INPUT_TECHNIQUE heap space.", nullptr, 0};

// Gives null for a handle that is not a live technique, which is why the entry points below test
// the result before touching a field.
Technique *it_get(VOhandle h)
{
    return sh_get<Technique>(it_kind, h);
}

/* Older class names and the words that stand for them now. */
struct NativeName {
    const char *old;
    const char *current;
};
// Both older families fold into one: "VNmmenu" and "VNolmenu" each become "VNwmenu". The match is
// exact and case-sensitive, see VOitMapNativeName.
constexpr NativeName it_native_names[] = {
    {"VNmmenu", "VNwmenu"},     {"VNolmenu", "VNwmenu"},     {"VNmtoggle", "VNwtoggle"},
    {"VNoltoggle", "VNwtoggle"}, {"VNmtext", "VNwtext"},     {"VNoltext", "VNwtext"},
    {"VNmslider", "VNwslider"}, {"VNolslider", "VNwslider"}, {"VNmcheck", "VNwcheck"},
    {"VNolcheck", "VNwcheck"},  {"VNmradio", "VNwradio"},    {"VNolradio", "VNwradio"},
};

// Makes the list on first need, so a technique without items carries a null pointer and VOitSave
// writes a zero marker for it. Setters and VOitListStart come through here, so even a mere query
// of the start creates the list.
ItemList *it_list(Technique *t)
{
    if (!t->list) {
        t->list = static_cast<ItemList *>(VUmalloc(sizeof(ItemList)));
        std::memset(t->list, 0, sizeof(ItemList));
        // Starts are one-based, so the zero left by memset would not be a valid value.
        t->list->start = 1;
    }
    return t->list;
}

// Releases the item arrays but leaves count alone. count must still describe the arrays on entry,
// and the caller has to set it anew or free the whole list afterwards.
void it_free_items(ItemList *l)
{
    if (l->strings) {
        for (int32_t i = l->count - 1; i >= 0; i--)
            if (l->strings[i])
                VUfree(l->strings[i]);
        VUfree(l->strings);
        l->strings = nullptr;
    }
    if (l->objects) {
        for (int32_t i = l->count - 1; i >= 0; i--)
            VOobDereference(l->objects[i]);
        VUfree(l->objects);
        l->objects = nullptr;
    }
}

// The copy is bytewise and n must be at least 1; callers test both the pointer and the count
// first.
template <class T> T *it_copy(const T *from, int32_t n)
{
    T *p = static_cast<T *>(VUmalloc(sizeof(T) * (size_t)n));
    std::memcpy(p, from, sizeof(T) * (size_t)n);
    return p;
}

// Guards the narrowing to int16_t in ItemList: 32767 passes, while 32768 is refused with a warning
// and the caller leaves the list as it was.
bool it_count_ok(int32_t count, const char *routine)
{
    if (count <= INT16_MAX)
        return true;
    VEerrsignal(VE_WARNING, 4, "Item count above 32767.", routine);
    return false;
}

// Keeps the type usable as an index into keys and origins, whose size is VOIT_KEY_TYPES; the type
// equal to that size is already out of range.
bool it_type_ok(int32_t type, const char *routine)
{
    if (type >= 0 && type < VOIT_KEY_TYPES)
        return true;
    VEerrsignal(VE_WARNING, 4, "Unknown Key type", routine);
    return false;
}

// Frees the client data only if bit 0 marks it as a private copy; a pointer that belongs to the
// caller is just dropped. The echo function itself stays set.
void it_free_echo(Technique *t)
{
    if ((t->echoOwned & 1) && t->echoData)
        VUfree(t->echoData);
    t->echoOwned = 0;
    t->echoData = nullptr;
    t->echoSize = 0;
}

/* An interaction read by name: only an input-class word resolves (a VN
 * name of the graph-name tables); anything else reads as the null class,
 * an empty name too (the class was not registered when it was saved). */
VNclassFn it_class_by_name(const char *name)
{
    void *value = nullptr;
    if (name && *name) {
        // Mapped before the prefix test and the lookup, so a stream that names "VNmtext" finds the
        // class registered as "VNwtext".
        const char *mapped = VOitMapNativeName(name);
        if (std::string_view(mapped).substr(0, 2) == "VN" && VIgetExtGraph(mapped, &value) && value)
            return reinterpret_cast<VNclassFn>(value);
    }
    // The fallback for a missing, foreign or unregistered name. Null comes back only if the null
    // class is not in the tables either.
    if (VIgetExtGraph("VNnull", &value) && value)
        return reinterpret_cast<VNclassFn>(value);
    return nullptr;
}

/* An echo function read by name: only entries of the function tables. */
VOitEchoFn it_echo_by_name(const char *name)
{
    void *fn = nullptr;
    if (name && VIgetExtFcn(name, &fn) && fn)
        return reinterpret_cast<VOitEchoFn>(fn);
    return nullptr;
}

/* A count of the stream that must not be negative and must fit what is
 * left; damages the stream otherwise. */
bool it_read_count(VOhandle stream, int16_t count, int32_t width)
{
    // After a failed read the count means nothing, so it is not judged and no second error is
    // raised.
    if (vo_sm_failed(stream) || vo_sm_damaged(stream))
        return false;
    if (count < 0) {
        vo_sm_damage(stream, "Input technique with a negative count.", "VOitRetrieve");
        return false;
    }
    // width is the least size one item is taken to need. The test comes before the caller
    // allocates, so a damaged count cannot lead to a huge buffer.
    return vo_sm_can_hold(stream, count, width, "VOitRetrieve") != 0;
}

/* Reads the item list of the stream body into t; false on damage. */
bool it_read_list(VOhandle stream, VOhandle tech)
{
    // The order here mirrors VOitSave: strings, objects, start, values, flags, with a count before
    // each array. A change on one side needs the same change on the other.
    int16_t n = sh_read_i16(stream);
    if (!it_read_count(stream, n, 2))
        return false;
    if (n > 0) {
        std::vector<char *> strings;
        // Each string is cloned at once because all of them must outlast the reads that follow.
        for (int16_t i = 0; i < n && !vo_sm_failed(stream); i++)
            strings.push_back(VIstrclone(VOsmStrRead(stream)));
        bool ok = !vo_sm_failed(stream);
        if (ok)
            VOitPutList(tech, 't', strings.data(), n);
        // VOitPutList has made its own copies, so the temporary ones are freed whether or not the
        // read succeeded.
        for (char *s : strings)
            if (s)
                VUfree(s);
        if (!ok)
            return false;
    }
    n = sh_read_i16(stream);
    if (!it_read_count(stream, n, 1))
        return false;
    if (n > 0) {
        std::vector<VOhandle> objects;
        bool ok = true;
        for (int16_t i = 0; i < n; i++) {
            VOhandle ob = vo_retrieve_typed(stream, nullptr, 0);
            // Tested before the object is kept, so the vector holds just objects that were read in
            // full and the clean-up below can release each one.
            if (vo_sm_damaged(stream) || vo_sm_failed(stream)) {
                ok = false;
                break;
            }
            // A temporary reference keeps the object alive until the list has taken its own; the
            // loop after VOitPutList gives it back.
            objects.push_back(VOobReference(ob));
        }
        if (ok)
            VOitPutList(tech, 'o', objects.data(), n);
        for (VOhandle ob : objects)
            VOobDereference(ob);
        if (!ok)
            return false;
    }
    // A failed read needs no test here, since it_read_count checks the stream again for the next
    // count.
    int16_t start = sh_read_i16(stream);
    if (start > 0)
        VOitListStart(tech, start);
    n = sh_read_i16(stream);
    if (!it_read_count(stream, n, 4))
        return false;
    // The count is known to be non-negative and to fit the stream by now; with zero the put below
    // merely clears the values.
    std::vector<float> values((size_t)n);
    for (int16_t i = 0; i < n; i++)
        VOsmNumRead(stream, &values[(size_t)i], 102);
    if (vo_sm_failed(stream))
        return false;
    VOitPutListValues(tech, values.data(), n);
    n = sh_read_i16(stream);
    if (!it_read_count(stream, n, 1))
        return false;
    std::vector<uint8_t> flags((size_t)n);
    for (int16_t i = 0; i < n; i++)
        flags[(size_t)i] = sh_read_u8(stream);
    if (vo_sm_failed(stream))
        return false;
    VOitPutListFlags(tech, flags.data(), n);
    return true;
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOitCreate(VNclassFn interaction, VOhandle templ)
{
    Technique rec = {};
    rec.h.type = VO_TECHNIQUE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.interaction = interaction;
    // 1 is the default key origin, so the zero from the empty initialiser has to be replaced.
    for (int32_t &o : rec.origins)
        o = 1;
    VOhandle h = sh_add(it_kind, &rec, "VOitCreate");
    // The template is referenced only once the record exists, so a failed add leaves the drawing's
    // count unchanged.
    if (h && templ)
        it_get(h)->templ = VOdrReference(templ);
    return h;
}

int32_t VOitStatistic(int32_t which)
{
    return sh_statistic(it_kind, which);
}

// Returns the handle it was given even if it is not a technique, so the result does not tell
// whether a reference was taken.
VOhandle VOitReference(VOhandle t)
{
    if (Technique *r = it_get(t))
        r->h.refCount++;
    return t;
}

// -1 marks an invalid handle, which keeps it apart from a technique with a count of 0.
int32_t VOitRefCount(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->h.refCount : -1;
}

void VOitDereference(VOhandle t)
{
    Technique *r = it_get(t);
    // A count of 2 drops to 1 and the record stays; a count of 1, or a fresh 0, falls below 1 and
    // the record is taken apart.
    if (!r || --r->h.refCount >= 1)
        return;
    if (r->templ)
        VOdrDereference(r->templ);
    r->templ = 0;
    if (r->templName)
        VUfree(r->templName);
    for (char *&k : r->keys)
        if (k) {
            VUfree(k);
            k = nullptr;
        }
    it_free_echo(r);
    if (ItemList *l = r->list) {
        // Detached before its contents go, so code reached while the item objects are dereferenced
        // cannot find a half-freed list through the record.
        r->list = nullptr;
        it_free_items(l);
        if (l->values)
            VUfree(l->values);
        if (l->flags)
            VUfree(l->flags);
        VUfree(l);
    }
    sh_set_slot_table(t, r->slots, 0);
    // Last, since every step above still reads the record.
    sh_release(it_kind, r);
}

// Builds the copy through the public setters, so strings, keys, flags and values are duplicated
// while the template and item objects are shared by reference. Neither owner nor old is carried
// over: the clone starts without an input object.
VOhandle VOitClone(VOhandle t)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    VOhandle c = VOitCreate(r->interaction, r->templ);
    if (!c)
        return 0;
    // Looked up again because VOitCreate has added a record to the same heap; the pointer from
    // before that call is not relied on.
    r = it_get(t);
    // With a size above 0 the client data is copied; with size 0 both techniques point to the same
    // caller-owned data.
    VOitPutEchoFunction(c, r->echo, r->echoData, (int32_t)r->echoSize);
    VOitPutTemplateName(c, r->templName);
    for (int32_t k = 0; k < VOIT_KEY_TYPES; k++) {
        if (r->keys[k])
            VOitPutKeys(c, k, r->keys[k]);
        VOitKeyOrigin(c, k, r->origins[k]);
    }
    if (ItemList *l = r->list) {
        if (l->strings)
            VOitPutList(c, 't', l->strings, l->count);
        else if (l->objects)
            VOitPutList(c, 'o', l->objects, l->count);
        VOitListStart(c, l->start);
        VOitPutListFlags(c, l->flags, l->nflags);
        VOitPutListValues(c, l->values, l->nvalues);
    }
    // The table is cloned for the new object rather than shared, so later slot changes on one
    // technique do not show in the other.
    if (r->slots)
        VOitSetSlotTable(c, VOstCloneForObject(r->slots, c));
    return c;
}

int32_t VOitValid(VOhandle h)
{
    return it_get(h) ? 1 : 0;
}

int32_t VOitTraverse(VOhandle t, VOtraverseFn fn, intptr_t arg)
{
    Technique *r = it_get(t);
    if (!r || !fn)
        return 0;
    // The template is the one part offered to the callback, and fn also runs when the handle is 0,
    // so it must accept that. The callback's result is reduced to 0 or 1.
    return fn(r->templ, arg) ? 1 : 0;
}

VOhandle VOitGetSlotTable(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->slots : 0;
}

int32_t VOitSetSlotTable(VOhandle t, VOhandle st)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    sh_set_slot_table(t, r->slots, st);
    return 1;
}

// The lambda writes the body that VOitRetrieve reads back, in the same order: class name,
// template, echo name, keys, template name, list.
int32_t VOitSave(VOhandle t, VOhandle stream)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    return sh_save(t, &r->h, r->slots, nullptr, stream, [&] {
        // Functions are stored by name, since an address has no meaning in another process;
        // it_class_by_name turns the name back into a class.
        VOsmStrWrite(stream, VIsubrname(reinterpret_cast<const void *>(r->interaction)));
        if (r->templ) {
            sh_write_i16(stream, 1);
            VOdrSave(r->templ, stream);
        } else {
            sh_write_i16(stream, 0);
        }
        // The client data of the echo function is not written, so a retrieved technique has the
        // function with null data.
        VOsmStrWrite(stream, VIsubrname(reinterpret_cast<const void *>(r->echo)));
        for (int32_t k = 0; k < VOIT_KEY_TYPES; k++) {
            sh_write_i16(stream, (int16_t)r->origins[k]);
            VOsmStrWrite(stream, r->keys[k]);
        }
        sh_write_i16(stream, r->templName ? 1 : 0);
        if (r->templName)
            VOsmStrWrite(stream, r->templName);
        ItemList *l = r->list;
        // On reading, this word only tells whether a list follows. The low bit is forced because a
        // 64-bit address may have 32 zero low bits: 0x500000000 would be cut to 0 and read as "no
        // list", but is written as 1.
        VOsmPtrWrite(stream, l ? (uint32_t)(uintptr_t)l | 1u : 0u);
        if (!l)
            return;
        // A count is written as 0 when its array is missing, so the reader does not expect items
        // that are not there. The other arrays below follow the same rule.
        int16_t n = l->strings ? l->count : 0;
        sh_write_i16(stream, n);
        for (int16_t i = 0; i < n; i++)
            VOsmStrWrite(stream, l->strings[i]);
        n = l->objects ? l->count : 0;
        sh_write_i16(stream, n);
        for (int16_t i = 0; i < n; i++)
            VOobSave(l->objects[i], stream);
        sh_write_i16(stream, l->start);
        n = l->values ? l->nvalues : 0;
        sh_write_i16(stream, n);
        for (int16_t i = 0; i < n; i++)
            VOsmNumWrite(stream, &l->values[i], 102);
        n = l->flags ? l->nflags : 0;
        sh_write_i16(stream, n);
        for (int16_t i = 0; i < n; i++)
            sh_write_u8(stream, l->flags[i]);
    });
}

VOhandle VOitRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    // Anything but VO_SM_BODY means there is no body to read here, and found is the answer as it
    // stands.
    if (vo_sm_open(stream, saved, ref.type, VO_TECHNIQUE, &found, "VOitRetrieve") != VO_SM_BODY)
        return found;
    VNclassFn interaction = it_class_by_name(VOsmStrRead(stream));
    int16_t hasTemplate = sh_read_i16(stream);
    VOhandle templ = 0;
    // Just the value 1 announces a template; with another value the body is read on without one.
    if (hasTemplate == 1 && !vo_sm_failed(stream)) {
        templ = VOdrRetrieve(stream);
        if (!templ || vo_sm_damaged(stream)) {
            sh_discard(stream, {templ});
            // Damage already noted is left as it is, so the more precise first message is not
            // followed by this one.
            if (!vo_sm_damaged(stream))
                vo_sm_damage(stream, "Input technique without its template.", "VOitRetrieve");
            return vo_sm_close(stream, saved, 0);
        }
    }
    if (vo_sm_failed(stream)) {
        sh_discard(stream, {templ});
        return vo_sm_close(stream, saved, 0);
    }
    VOhandle t = VOitCreate(interaction, templ);
    if (!t) {
        sh_discard(stream, {templ});
        return vo_sm_close(stream, saved, 0);
    }
    // Recorded as soon as the technique exists and before the rest of the body is read. From here
    // on errors leave through fail, which hands t to the stream instead of discarding it.
    vo_sm_record(stream, saved, t);
    auto fail = [&]() {
        vo_sm_hold(stream, t);
        return vo_sm_close(stream, saved, 0);
    };
    // An echo name that is not in the function tables is no error: the technique simply stays
    // without an echo function.
    if (VOitEchoFn echo = it_echo_by_name(VOsmStrRead(stream)))
        VOitPutEchoFunction(t, echo, nullptr, 0);
    for (int32_t k = 0; k < VOIT_KEY_TYPES; k++) {
        int16_t origin = sh_read_i16(stream);
        const char *keys = VOsmStrRead(stream);
        if (vo_sm_failed(stream))
            return fail();
        // VOitKeyOrigin refuses unknown values with a warning, so the default origin 1 survives an
        // odd number in the stream.
        VOitKeyOrigin(t, k, origin);
        VOitPutKeys(t, k, keys);
    }
    if (sh_read_i16(stream) == 1) {
        const char *name = VOsmStrRead(stream);
        if (vo_sm_failed(stream))
            return fail();
        VOitPutTemplateName(t, name);
    }
    // Not used as an address; a nonzero value means that a list body follows.
    uint32_t list = VOsmPtrRead(stream);
    if (vo_sm_failed(stream))
        return fail();
    if (list && !it_read_list(stream, t))
        return fail();
    // Both bits must be set: flags of 0x40 or 0x80 alone mean no slot table is read.
    if ((ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, t, VOitSetSlotTable, "VOitRetrieve");
    return vo_sm_close(stream, saved, t);
}

VNclassFn VOitGetInteraction(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->interaction : nullptr;
}

VNclassFn VOitPutInteraction(VOhandle t, VNclassFn interaction)
{
    Technique *r = it_get(t);
    if (!r)
        return nullptr;
    VNclassFn previous = r->interaction;
    // Just the first change while drawn is remembered. If A is on screen and is replaced by B and
    // then by C, old stays A, the class that did the drawing, although the second call returns B.
    if (r->owner && VOinIsDrawn(r->owner) && !r->old)
        r->old = previous;
    r->interaction = interaction;
    return previous;
}

VNclassFn VOitGetOldInteraction(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->old : nullptr;
}

// Passing null clears the memory, after which the next change of a drawn technique is recorded
// again by VOitPutInteraction.
VNclassFn VOitPutOldInteraction(VOhandle t, VNclassFn value)
{
    Technique *r = it_get(t);
    if (!r)
        return nullptr;
    VNclassFn previous = r->old;
    r->old = value;
    return previous;
}

VOhandle VOitGetTemplate(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->templ : 0;
}

VOhandle VOitPutTemplate(VOhandle t, VOhandle drawing)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    // Putting the same drawing again leaves its reference count untouched.
    if (drawing == r->templ)
        return drawing;
    VOhandle old = r->templ;
    r->templ = drawing ? VOdrReference(drawing) : 0;
    if (old)
        VOdrDereference(old);
    // The technique's reference on this handle is already gone, so the caller can use the drawing
    // only if something else still holds it.
    return old;
}

const char *VOitGetTemplateName(VOhandle t)
{
    Technique *r = it_get(t);
    return r ? r->templName : nullptr;
}

void VOitPutTemplateName(VOhandle t, const char *name)
{
    Technique *r = it_get(t);
    if (!r || VIstrcmp(name, r->templName) == 0)
        return;
    // Copied before the old string is freed, because name may point into that string.
    char *copy = VIstrclone(name);
    if (r->templName)
        VUfree(r->templName);
    r->templName = copy;
}

VOitEchoFn VOitGetEchoFunction(VOhandle t, void **data, int32_t *size)
{
    Technique *r = it_get(t);
    if (data)
        *data = r ? r->echoData : nullptr;
    // The size is 0 for data that was put without a size, even if the data pointer is set.
    if (size)
        *size = r ? (int32_t)r->echoSize : 0;
    return r ? r->echo : nullptr;
}

void VOitPutEchoFunction(VOhandle t, VOitEchoFn fn, void *data, int32_t size)
{
    Technique *r = it_get(t);
    if (!r)
        return;
    /* The new data may be the block held now (a clone of itself). */
    void *copy = nullptr;
    // A positive size asks for a private copy; otherwise the pointer is kept as given and the
    // caller must keep the data alive as long as the technique uses it.
    if (size > 0 && data) {
        copy = VUmalloc((size_t)size);
        std::memcpy(copy, data, (size_t)size);
    }
    it_free_echo(r);
    r->echo = fn;
    if (copy) {
        r->echoData = copy;
        r->echoSize = (uint32_t)size;
        r->echoOwned = 1;
    } else {
        // echoOwned and echoSize stay 0 from it_free_echo, so this pointer is not freed with the
        // technique.
        r->echoData = data;
    }
}

void VOitPutKeys(VOhandle t, int32_t type, const char *keys)
{
    Technique *r = it_get(t);
    if (!r || !it_type_ok(type, "VOitPutKeys"))
        return;
    // The copy comes first so that a caller may pass back the string it got from VOitGetKeys.
    char *copy = VIstrclone(keys);
    if (r->keys[type])
        VUfree(r->keys[type]);
    r->keys[type] = copy;
}

const char *VOitGetKeys(VOhandle t, int32_t type)
{
    Technique *r = it_get(t);
    if (!r || !it_type_ok(type, "VOitGetKeys"))
        return nullptr;
    return r->keys[type];
}

// Sets an origin and returns the one before it; -2 only asks. On a new technique a call with 0
// returns 1, and a following call with -2 returns 0. An invalid handle, type or origin also gives
// 0, so that result alone is ambiguous.
int32_t VOitKeyOrigin(VOhandle t, int32_t type, int32_t origin)
{
    Technique *r = it_get(t);
    if (!r || !it_type_ok(type, "VOitKeyOrigin"))
        return 0;
    if (origin != 0 && origin != 1 && origin != -2) {
        VEerrsignal(VE_WARNING, 4, "Unknown Key Origin", "VOitKeyOrigin");
        return 0;
    }
    int32_t current = r->origins[type];
    if (origin != -2)
        r->origins[type] = origin;
    return current;
}

// Hands out the technique's own array, not a copy; it is valid until the items are replaced or the
// technique goes. Without items the type is 0, the array null and the count 0.
void VOitGetList(VOhandle t, int32_t *type, void **array, int32_t *count)
{
    Technique *r = it_get(t);
    ItemList *l = r ? r->list : nullptr;
    int32_t ty = 0;
    void *a = nullptr;
    if (l && l->strings) {
        ty = 't';
        a = l->strings;
    } else if (l && l->objects) {
        ty = 'o';
        a = l->objects;
    }
    if (type)
        *type = ty;
    if (array)
        *array = a;
    if (count)
        *count = l ? l->count : 0;
}

// Replaces the items as a whole. Storing strings drops objects held before and the reverse,
// because it_free_items clears both arrays before the new one goes in.
void VOitPutList(VOhandle t, int32_t type, const void *array, int32_t count)
{
    Technique *r = it_get(t);
    if (!r)
        return;
    if (type != 't' && type != 'o') {
        VEerrsignal(VE_WARNING, 4, "ListType must be 't' or 'o'.", "VOitPutList");
        return;
    }
    if (!it_count_ok(count, "VOitPutList"))
        return;
    ItemList *l = it_list(r);
    bool holds = type == 't' ? l->strings != nullptr : l->objects != nullptr;
    // An empty put clears only items of its own type: 't' with no array frees held strings but
    // leaves a list of objects untouched.
    if ((!array || count == 0) && !holds)
        return;
    /* Copy first: the array given may be the one held now. */
    char **strings = nullptr;
    VOhandle *objects = nullptr;
    bool store = array && count >= 1;
    if (store && type == 't') {
        strings = static_cast<char **>(VUmalloc(sizeof(char *) * (size_t)count));
        for (int32_t i = 0; i < count; i++)
            strings[i] = VIstrclone(static_cast<char *const *>(array)[i]);
    } else if (store) {
        objects = static_cast<VOhandle *>(VUmalloc(sizeof(VOhandle) * (size_t)count));
        // Taken before the old list lets go, so an object in both lists does not lose its last
        // reference in between.
        for (int32_t i = 0; i < count; i++)
            objects[i] = VOobReference(static_cast<const VOhandle *>(array)[i]);
    }
    it_free_items(l);
    l->strings = strings;
    l->objects = objects;
    /* No count without the array that it counts. */
    l->count = store ? (int16_t)count : 0;
}

void VOitGetListFlags(VOhandle t, uint8_t **flags, int32_t *count)
{
    Technique *r = it_get(t);
    ItemList *l = r ? r->list : nullptr;
    // The array belongs to the technique and is freed by the next VOitPutListFlags.
    if (flags)
        *flags = l ? l->flags : nullptr;
    if (count)
        *count = l ? l->nflags : 0;
}

void VOitPutListFlags(VOhandle t, const uint8_t *flags, int32_t count)
{
    Technique *r = it_get(t);
    if (!r || !it_count_ok(count, "VOitPutListFlags"))
        return;
    ItemList *l = it_list(r);
    uint8_t *copy = flags && count >= 1 ? it_copy(flags, count) : nullptr;
    if (l->flags)
        VUfree(l->flags);
    l->flags = copy;
    // A positive count with a null array is stored as 0: flags null and count 5 leave nflags at 0,
    // so readers do not run over a missing array.
    l->nflags = (int16_t)(copy || count < 1 ? count : 0);
}

void VOitGetListValues(VOhandle t, float **values, int32_t *count)
{
    Technique *r = it_get(t);
    ItemList *l = r ? r->list : nullptr;
    if (values)
        *values = l ? l->values : nullptr;
    if (count)
        *count = l ? l->nvalues : 0;
}

// Stores a private copy of the values, independent of how many items the list has. As with the
// flags, the copy is made before the old array is freed, so the held array may be passed back in.
void VOitPutListValues(VOhandle t, const float *values, int32_t count)
{
    Technique *r = it_get(t);
    if (!r || !it_count_ok(count, "VOitPutListValues"))
        return;
    ItemList *l = it_list(r);
    float *copy = values && count >= 1 ? it_copy(values, count) : nullptr;
    if (l->values)
        VUfree(l->values);
    l->values = copy;
    l->nvalues = (int16_t)(copy || count < 1 ? count : 0);
}

// Returns the start before the call. A value outside 1 to 32767 changes nothing, so 0 serves as a
// query. The start is not compared with the item count.
int32_t VOitListStart(VOhandle t, int32_t start)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    ItemList *l = it_list(r);
    int32_t current = l->start;
    if (start >= 1 && start <= INT16_MAX)
        l->start = (int16_t)start;
    return current;
}

VOhandle VOitInput(VOhandle t, VOhandle owner)
{
    Technique *r = it_get(t);
    if (!r)
        return 0;
    VOhandle current = r->owner;
    // VO_UNSET_COLOR serves as the "only ask" value because 0 is a real argument that clears the
    // owner. No reference is taken, since the input object already holds the technique.
    if (owner != VO_UNSET_COLOR)
        r->owner = owner;
    return current;
}

const char *VOitMapNativeName(const char *name)
{
    if (!name)
        return nullptr;
    for (const NativeName &n : it_native_names)
        if (std::strcmp(name, n.old) == 0)
            return n.current;
    // An unknown name is returned as the same pointer, so the result lives only as long as the
    // argument; mapped names are literals.
    return name;
}

QN_END_DECLS

namespace {

// The entries are positional, so their order must match the fields of ShapeRow. A null entry marks
// an operation that techniques do not provide.
const ShapeRow it_row = {
    VOitDereference,   /* dereference */
    nullptr,           /* destroy */
    VOitReference,     /* reference */
    VOitRefCount,      /* refcount */
    VOitClone,         /* clone */
    VOitValid,         /* valid */
    VOitRetrieve,      /* retrieve */
    VOitSave,          /* save */
    VOitTraverse,      /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    nullptr,           /* Box */
    nullptr,           /* XfBox */
    nullptr,           /* XformBox */
    nullptr,           /* intersect */
    nullptr,           /* eval */
    VOitGetSlotTable,  /* GetSlotTable */
    VOitSetSlotTable,  /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

// Makes the row known under VO_TECHNIQUE, so that generic object calls can reach the functions
// above.
void vo_it_install()
{
    sh_install(VO_TECHNIQUE, it_row);
}
