/* Blinking: the blink data of an object (slot "V_BLINK_SLOT" with its own
 * handlers) and the three-level list of active blinkers (rate records ->
 * drawport records -> blinker entries). The display runtime's tick walks
 * the list and flips phases through VOobSwapBlinkColors; the shapes'
 * attribute setters report colour changes through VOobBlinkAtSet so that a
 * new colour becomes the one restored when blinking stops. No timer here:
 * nothing changes between calls. */
#include <cstring>

#include "objects_internal.h"
#include "qn_blink.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_slot.h"
#include "qn_stream.h"

namespace {

// Head of the rate records, newest first. Within it each drawport record has its own entry list,
// and every blinking object's VOblinkData points back to its entry through link.
VOblinkRate *bl_head = nullptr;
// Stands in for a null drawport in bl_enable only, so changing it does not move objects that
// already blink.
void *bl_default_dp = nullptr;
// Stays 0 until VOobRegisterBlinkSlotkey declares the slot, and bl_data answers null while it is
// 0.
VOhandle bl_key = 0;
// The four manager callbacks may each be null, and every call to one is guarded by a test.
VOblinkAddFn bl_add = nullptr;
VOblinkRemoveFn bl_remove = nullptr;
VOblinkUpdateFn bl_update = nullptr;
VOblinkReleaseFn bl_release = nullptr;

constexpr int BL_DEPTH = 64;  /* nesting bound of components and sub-drawings */

/* Colours -13 (none), -2 (keep), -1 and 0 carry no reference. */
bool bl_is_colour(VOhandle c)
{
    return c != 0 && c != VO_KEEP_COLOR && c != VO_UNSET_COLOR && c != VO_NO_COLOR;
}

// Returns its argument so that taking the reference and storing the handle are one expression.
// Each stored result needs one matching bl_unref.
VOhandle bl_ref(VOhandle c)
{
    if (bl_is_colour(c))
        VOobReference(c);
    return c;
}

void bl_unref(VOhandle c)
{
    if (bl_is_colour(c))
        VOobDereference(c);
}

// Looks up the record without declaring the key, so a query on an object that never had blink data
// has no side effect. The record still belongs to the slot.
VOblinkData *bl_data(VOhandle ob)
{
    if (!bl_key)
        return nullptr;
    intptr_t v = 0;
    if (!VOobGetSlot(ob, bl_key, &v, nullptr))
        return nullptr;
    return reinterpret_cast<VOblinkData *>(v);
}

// The record takes its own references to real colours. An unset colour becomes "keep" here because
// a new record has no earlier value to preserve, unlike the update in VOobAddBlinkSlot. A null
// link means not blinking.
VOblinkData *bl_new_data(VOhandle fore, VOhandle back, int32_t rate)
{
    auto *d = static_cast<VOblinkData *>(VUmalloc(sizeof(VOblinkData)));
    d->fore = (fore == VO_KEEP_COLOR || fore == VO_UNSET_COLOR) ? VO_KEEP_COLOR : bl_ref(fore);
    d->back = (back == VO_KEEP_COLOR || back == VO_UNSET_COLOR) ? VO_KEEP_COLOR : bl_ref(back);
    d->rate = rate;
    d->link = nullptr;
    return d;
}

/* Sets the colours of a phase on an entry through its attribute record. */
void bl_set_phase(VOblinkEntry *e, int32_t phase)
{
    // The attribute record is shared by all entries of the drawport, so both colours are written
    // before each use. Otherwise those of the entry handled before would leak into this object.
    VOattr &a = e->drawport->attr;
    a.foreground = phase ? e->blinkFore : e->ownFore;
    a.background = phase ? e->blinkBack : e->ownBack;
    // Setting the attributes may come back through VOobBlinkAtSet. The flag makes that call return
    // at once, so a blink colour is not mistaken for a new own colour.
    e->inBlink = 1;
    VOobAtSet(e->object, &a);
    e->inBlink = 0;
}

/* Takes the object's present colours as its own and applies the current
 * phase again; the add callback's answer is the result. With given
 * colours (a colour change reported while blinking) those replace the own
 * colours and the unset ones are kept: the object may be showing its
 * blink colours at that moment, which must not become its own. */
int32_t bl_renew(VOblinkEntry *e, VOhandle ob, VOblinkData *data, const VOhandle *given = nullptr)
{
    VOhandle fore, back;
    if (given) {
        bool setFore = given[0] != VO_UNSET_COLOR && given[0] != VO_KEEP_COLOR;
        bool setBack = given[1] != VO_UNSET_COLOR && given[1] != VO_KEEP_COLOR;
        fore = setFore ? given[0] : e->ownFore;
        back = setBack ? given[1] : e->ownBack;
    } else {
        VOattr attr;
        VOuAtInit(&attr);
        VOobAtGet(ob, &attr);
        fore = attr.foreground;
        back = attr.background;
    }
    // The old handles are set aside and released only after the new references are taken. An old
    // and a new colour are often the same handle, and releasing first could drop its last
    // reference and free it.
    VOhandle old[4] = {e->ownFore, e->blinkFore, e->ownBack, e->blinkBack};
    e->ownFore = bl_ref(fore);
    e->ownBack = bl_ref(back);
    e->blinkFore = bl_ref(data->fore);
    e->blinkBack = bl_ref(data->back);
    for (VOhandle c : old)
        bl_unref(c);
    e->object = ob;
    e->data = data;
    // Shows the new colours at once in the phase the rate record is in, rather than at the next
    // flip. Phase 0 gives the own colours, any other value the blink colours.
    bl_set_phase(e, e->drawport->rate->phase);
    return bl_add ? bl_add(ob, e) : 0;
}

/* The path search: walks a drawing, descending into sub-drawings, and
 * appends each sub-drawing that leads to the object on the way back. */
struct PathSearch {
    VOhandle target;
    // Created on the first sub-drawing found to lead to the target, so it stays 0 for an object
    // lying directly in the searched drawing.
    VOhandle path;
    // Counts nested sub-drawings only. It stops the search in a drawing that contains itself.
    int depth;
};

int32_t bl_path_step(VOhandle component, intptr_t arg);

bool bl_find(VOhandle drawing, PathSearch &s)
{
    return drawing && VOdrTraverse(drawing, bl_path_step, reinterpret_cast<intptr_t>(&s)) != 0;
}

// Traversal callback that answers 1 once the target is found, here or deeper, and 0 to go on with
// the next component. It calls bl_find again for the drawing of a sub-drawing.
int32_t bl_path_step(VOhandle component, intptr_t arg)
{
    auto &s = *reinterpret_cast<PathSearch *>(arg);
    if (component == s.target)
        return 1;
    if (s.depth >= BL_DEPTH || vo_type(component) != VO_SUBDRAWING || !VO_services.sdValid ||
        !VO_services.sdDrGet || !VO_services.sdValid(component))
        return 0;
    s.depth++;
    bool found = bl_find(VO_services.sdDrGet(component), s);
    s.depth--;
    if (!found)
        return 0;
    if (!s.path)
        s.path = VOdqReference(VOdqCreate(1));
    // Runs while the recursion unwinds, so the innermost sub-drawing is added first. For an object
    // in sub-drawing B, itself inside the drawing of sub-drawing A, B is added and then A.
    VOdqAdd(s.path, 't', (intptr_t)component);
    return 1;
}

// Answers 0 when the services are absent, when the drawport has no view or drawing, when the
// object is not found, and when it lies directly in the drawing. A path that is returned carries a
// reference, which bl_free_entry gives back.
VOhandle bl_path(void *drawport, VOhandle ob)
{
    if (!VO_services.dpGetView || !VO_services.viGetDrawing)
        return 0;
    intptr_t view = VO_services.dpGetView(drawport);
    VOhandle drawing = view ? VO_services.viGetDrawing(view) : 0;
    PathSearch s = {ob, 0, 0};
    if (!bl_find(drawing, s) && s.path) {
        VOdqDereference(s.path);
        s.path = 0;
    }
    return s.path;
}

// Finds or creates the rate, drawport and entry records in turn, then links the data to the entry.
// The answer is the earlier state, not success: 1 if the object was already blinking, 0 if it was
// started now or its rate is below 1.
int32_t bl_enable(VOhandle ob, void *drawport, VOblinkData *data)
{
    if (data->rate < 1)
        return 0;
    if (!drawport)
        drawport = bl_default_dp;
    if (data->link)
        return 1;
    // Objects of equal rate share one record and so flip in step. With rates 5, 5 and 8 there are
    // two rate records, the first serving two objects.
    VOblinkRate *r = bl_head;
    while (r && r->rate != data->rate)
        r = r->next;
    if (!r) {
        r = static_cast<VOblinkRate *>(VUmalloc(sizeof(VOblinkRate)));
        *r = VOblinkRate{data->rate, 0, 0, nullptr, bl_head};
        bl_head = r;
    }
    VOblinkDrawport *d = r->drawports;
    while (d && d->drawport != drawport)
        d = d->next;
    if (!d) {
        d = static_cast<VOblinkDrawport *>(VUmalloc(sizeof(VOblinkDrawport)));
        std::memset(d, 0, sizeof *d);
        d->drawport = drawport;
        // Prepares the record whose two colours bl_set_phase rewrites for each entry; the other
        // attributes keep what this call gives them.
        VOuAtInit(&d->attr);
        d->rate = r;
        d->next = r->drawports;
        r->drawports = d;
    }
    VOblinkEntry *e = d->entries;
    while (e && e->object != ob)
        e = e->next;
    if (!e) {
        e = static_cast<VOblinkEntry *>(VUmalloc(sizeof(VOblinkEntry)));
        std::memset(e, 0, sizeof *e);
        e->object = ob;
        // The path is worked out once, when the entry is created, and is not refreshed if the
        // drawing is rearranged while the object blinks.
        e->path = bl_path(drawport, ob);
        e->drawport = d;
        e->next = d->entries;
        d->entries = e;
    }
    data->link = e;
    bl_renew(e, ob, data);
    return 0;
}

// The caller must have unlinked the entry from its list already. The callbacks run first, while
// the entry is still whole and its colours are still referenced.
void bl_free_entry(VOblinkEntry *e)
{
    if (bl_remove)
        bl_remove(e->object, e);
    if (bl_release)
        bl_release(e, nullptr, nullptr);
    // Cleared before the attributes are restored, so that a colour report arriving from the setter
    // finds no active entry in this data.
    if (e->data && e->data->link == e)
        e->data->link = nullptr;
    VOattr &a = e->drawport->attr;
    a.foreground = e->ownFore;
    a.background = e->ownBack;
    e->inBlink = 1;
    VOobAtSet(e->object, &a);
    e->inBlink = 0;
    // Released only after VOobAtSet has been given the own colours, which might otherwise be freed
    // before the object receives them.
    bl_unref(e->ownFore);
    bl_unref(e->blinkFore);
    bl_unref(e->ownBack);
    bl_unref(e->blinkBack);
    if (e->path)
        VOdqDereference(e->path);
    VUfree(e);
}

/* Stops the object's blinking in the drawport of its entry: every entry of
 * the object there, at every rate, goes. Drawport records stay (they are
 * dropped only when a whole drawport stops); a rate record left without
 * drawport records is freed. */
int32_t bl_disable(VOhandle ob, VOblinkData *data)
{
    if (!data->link)
        return 0;
    // Read before the walk, because the entry that link points to is freed during it.
    void *drawport = data->link->drawport->drawport;
    for (VOblinkRate *r = bl_head; r; r = r->next)
        for (VOblinkDrawport *d = r->drawports; d; d = d->next) {
            if (d->drawport != drawport)
                continue;
            // A pointer to the link rather than to the entry lets the first and later entries be
            // removed alike. After a removal it stays put, since it already refers to the
            // following entry.
            VOblinkEntry **pe = &d->entries;
            while (*pe) {
                VOblinkEntry *e = *pe;
                if (e->object == ob) {
                    *pe = e->next;
                    bl_free_entry(e);
                } else {
                    pe = &e->next;
                }
            }
        }
    data->link = nullptr;
    // A separate pass, because the walk above still reads each rate record's next pointer. The
    // release callback sees the record before it is freed.
    VOblinkRate **pr = &bl_head;
    while (*pr) {
        VOblinkRate *r = *pr;
        if (!r->drawports) {
            *pr = r->next;
            if (bl_release)
                bl_release(nullptr, nullptr, r);
            VUfree(r);
        } else {
            pr = &r->next;
        }
    }
    return 1;
}

struct EnableWalk {
    void *drawport;
    int32_t enable;
    // Becomes 1 if any object visited was already blinking when the walk reached it, both when
    // enabling and when disabling.
    int32_t result;
    int depth;
};

void bl_enable_one(VOhandle ob, EnableWalk &w);

// Answers 0 whatever happened to the component, so that the traversal goes on to the remaining
// ones.
int32_t bl_enable_step(VOhandle component, intptr_t arg)
{
    bl_enable_one(component, *reinterpret_cast<EnableWalk *>(arg));
    return 0;
}

/* The object, its components, and the drawing of a sub-drawing. */
void bl_enable_one(VOhandle ob, EnableWalk &w)
{
    if (w.depth >= BL_DEPTH)
        return;
    // An object without blink data is passed over but still descended into, so a group may hold
    // blinking members without blinking itself. The drawport of the walk matters only for
    // enabling.
    if (VOblinkData *data = bl_data(ob)) {
        if (w.enable) {
            w.result |= data->link ? 1 : bl_enable(ob, w.drawport, data);
        } else if (data->link) {
            w.result |= bl_disable(ob, data);
        }
    }
    w.depth++;
    VOobTraverse(ob, bl_enable_step, reinterpret_cast<intptr_t>(&w));
    if (vo_type(ob) == VO_SUBDRAWING && VO_services.sdValid && VO_services.sdDrGet &&
        VO_services.sdValid(ob)) {
        VOhandle dr = VO_services.sdDrGet(ob);
        if (dr)
            VOdrTraverse(dr, bl_enable_step, reinterpret_cast<intptr_t>(&w));
    }
    w.depth--;
}

/* Slot handlers of "V_BLINK_SLOT". */
void bl_assign(const void *value, intptr_t *stored, int32_t, VOhandle)
{
    *stored = reinterpret_cast<intptr_t>(value);
}

// The copy gets its own colour references and no link, so a cloned object does not blink until it
// is enabled itself.
void bl_clone(const intptr_t *stored, intptr_t *copy, int32_t, VOhandle)
{
    auto *d = reinterpret_cast<const VOblinkData *>(*stored);
    *copy = d ? reinterpret_cast<intptr_t>(bl_new_data(d->fore, d->back, d->rate)) : 0;
}

// Ends the record's life when the slot goes. Blinking is stopped first because the entry points to
// this record, and stopping also gives the owner back its own colours.
void bl_deassign(intptr_t *stored, int32_t, VOhandle owner)
{
    auto *d = reinterpret_cast<VOblinkData *>(*stored);
    if (d) {
        if (d->link)
            bl_disable(owner, d);
        bl_unref(d->fore);
        bl_unref(d->back);
        VUfree(d);
    }
    *stored = 0;
}

// Writes foreground, background and rate, in the order bl_retrieve reads them. Whether the object
// is blinking is not saved.
void bl_save(const intptr_t *stored, VOhandle stream, int32_t, VOhandle)
{
    auto *d = reinterpret_cast<const VOblinkData *>(*stored);
    VOobSave(d ? d->fore : VO_KEEP_COLOR, stream);
    VOobSave(d ? d->back : VO_KEEP_COLOR, stream);
    vo_write_i32(stream, d ? d->rate : 0);
}

void bl_retrieve(VOhandle stream, intptr_t *stored, int32_t, VOhandle)
{
    VOhandle fore = vo_retrieve_typed(stream, VO_COLOR_TYPES, 4);
    VOhandle back = vo_retrieve_typed(stream, VO_COLOR_TYPES, 4);
    int32_t rate = vo_read_i32(stream);
    int32_t version = VOsmGetVersion(stream);
    // In streams before version 31 a colour of 0 is read as "keep"; from 31 on, 0 is kept as it
    // is.
    if (version < 31) {
        if (fore == 0)
            fore = VO_KEEP_COLOR;
        if (back == 0)
            back = VO_KEEP_COLOR;
    }
    *stored = reinterpret_cast<intptr_t>(bl_new_data(fore, back, rate));
}

// A deque qualifies only if all its entries do, nested deques included, so one unsupported member
// rules out the whole group. An empty deque qualifies.
bool bl_blinks(VOhandle ob, int depth)
{
    switch (vo_raw_type(ob)) {
    case VO_ARC: case VO_CIRCLE: case VO_LINE: case VO_POLYGON: case VO_RECTANGLE:
    case VO_SUBDRAWING: case VO_TEXT: case VO_VTEXT: case VO_ELLIPSE: case VO_SFTEXT: case 35:
        return true;
    case VO_DEQUE: {
        if (depth >= BL_DEPTH)
            return false;
        int32_t n = VOdqSize(ob);
        for (int32_t i = 1; i <= n; i++)
            if (!bl_blinks((VOhandle)VOdqGetEntry(ob, i), depth + 1))
                return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOobRegisterBlinkSlotkey(void)
{
    /* Keys are forgotten by name at shutdown (VOskDeleteAll): a key no
     * longer found by its name is declared again. */
    if (bl_key && VOskFind("V_BLINK_SLOT") == bl_key)
        return bl_key;
    // The handlers belong to the declared key, so a key declared anew must be given all five
    // again.
    bl_key = VOskDeclare("V_BLINK_SLOT", 'x');
    if (bl_key) {
        VOskSetAssignFunction(bl_key, bl_assign);
        VOskSetCloneFunction(bl_key, bl_clone);
        VOskSetDeassignFunction(bl_key, bl_deassign);
        VOskSetSaveFunction(bl_key, bl_save);
        VOskSetRetrieveFunction(bl_key, bl_retrieve);
    }
    return bl_key;
}

VOhandle VOobGetBlinkSlotKey(void)
{
    return VOobRegisterBlinkSlotkey();
}

int32_t VOobSupportsBlink(VOhandle ob)
{
    return bl_blinks(ob, 0) ? 1 : 0;
}

VOblinkData *VOobSetBlinkData(VOhandle ob, VOhandle fore, VOhandle back, int32_t rate)
{
    if (!VOobSupportsBlink(ob))
        return nullptr;
    return reinterpret_cast<VOblinkData *>(VOobAddBlinkSlot(ob, fore, back, rate));
}

// Creates, changes or removes the blink data. All three values 0 mean removal, answered with 1 if
// there was data and 0 if not; otherwise the answer is the record as an integer, or 0 if the slot
// could not be set.
intptr_t VOobAddBlinkSlot(VOhandle ob, VOhandle fore, VOhandle back, int32_t rate)
{
    VOhandle key = VOobRegisterBlinkSlotkey();
    VOblinkData *d = bl_data(ob);
    if (fore == 0 && back == 0 && rate == 0) {
        if (!d)
            return 0;
        if (d->link)
            bl_disable(ob, d);
        VOobDeleteSlot(ob, key);
        return 1;
    }
    if (d) {
        // A blinking object is stopped before its data changes, since its entry hangs under the
        // old rate and holds the old colours. The drawport is noted first because bl_disable frees
        // the entry. Going from rate 5 to 8 thus moves the object to another rate record in the
        // same drawport, while a rate below 1 leaves it stopped.
        void *drawport = nullptr;
        bool was = d->link != nullptr;
        if (was) {
            drawport = d->link->drawport->drawport;
            bl_disable(ob, d);
        }
        if (fore != VO_UNSET_COLOR) {
            bl_unref(d->fore);
            d->fore = fore == VO_KEEP_COLOR ? VO_KEEP_COLOR : bl_ref(fore);
        }
        if (back != VO_UNSET_COLOR) {
            bl_unref(d->back);
            d->back = back == VO_KEEP_COLOR ? VO_KEEP_COLOR : bl_ref(back);
        }
        d->rate = rate;
        if (was && rate >= 1)
            bl_enable(ob, drawport, d);
        return reinterpret_cast<intptr_t>(d);
    }
    d = bl_new_data(fore, back, rate);
    if (!VOobSetSlot(ob, key, d, nullptr)) {
        intptr_t stored = reinterpret_cast<intptr_t>(d);
        // The slot did not take the record, so the handler is called directly to release its
        // colours and free it.
        bl_deassign(&stored, 0, ob);
        return 0;
    }
    return reinterpret_cast<intptr_t>(d);
}

intptr_t VOobRemoveBlinkSlot(VOhandle ob)
{
    return VOobAddBlinkSlot(ob, 0, 0, 0);
}

intptr_t VOobRemoveBlinkData(VOhandle ob)
{
    return VOobAddBlinkSlot(ob, 0, 0, 0);
}

// Leaves the outputs untouched when there is no data. The colours are handed out without a new
// reference, so a caller that keeps them must take its own.
int32_t VOobGetBlinkData(VOhandle ob, VOhandle *fore, VOhandle *back, int32_t *rate)
{
    VOblinkData *d = bl_data(ob);
    if (!d)
        return 0;
    if (fore)
        *fore = d->fore;
    if (back)
        *back = d->back;
    if (rate)
        *rate = d->rate;
    return 1;
}

int32_t VOobIsBlinkEnabled(VOhandle ob)
{
    VOblinkData *d = bl_data(ob);
    return (d && d->link) ? 1 : 0;
}

// With an empty rate list nothing can be blinking, so disabling skips the walk over the object
// tree.
int32_t VOobEnableBlink(VOhandle ob, void *drawport, int32_t enable)
{
    if (!ob || (!enable && !bl_head))
        return 0;
    EnableWalk w = {drawport, enable, 0, 0};
    bl_enable_one(ob, w);
    return w.result;
}

void *VOobGetBlinkDrawport(VOhandle ob)
{
    VOblinkData *d = bl_data(ob);
    return (d && d->link) ? d->link->drawport->drawport : nullptr;
}

void *VOobBlinkSetDefaultDrawport(void *drawport)
{
    void *previous = bl_default_dp;
    bl_default_dp = drawport;
    return previous;
}

void *VOobBlinkGetDefaultDrawport(void)
{
    return bl_default_dp;
}

VOblinkRate *VOobGetBlinkRateHead(void)
{
    return bl_head;
}

// Does not store the phase in the rate record. The caller has to keep that field in step, because
// bl_renew reads it when colours change between flips.
int32_t VOobSwapBlinkColors(VOblinkDrawport *record, int32_t phase)
{
    if (!record)
        return 0;
    int32_t set = 0;
    for (VOblinkEntry *e = record->entries; e; e = e->next) {
        // Such entries stay in the list but are not flipped here, and a record holding nothing
        // else answers 0.
        if (vo_raw_type(e->object) == 35)
            continue;
        bl_set_phase(e, phase);
        set = 1;
    }
    return set;
}

// Called for every colour change, so the cheap exits come first. Suppose the own foreground is red
// and the blink foreground blue: a report of green with the background unset makes green the own
// colour and keeps the own background. In phase 1 the object is set to blue again, and phase 0
// then shows green.
int32_t VOobBlinkAtSet(VOhandle ob, VOhandle fore, VOhandle back)
{
    if (!bl_head)
        return 0;
    VOblinkData *d = bl_data(ob);
    if (!d || !d->link)
        return 0;
    VOblinkEntry *e = d->link;
    if (e->inBlink)
        return 0;
    bool foreChanged = fore != VO_UNSET_COLOR && fore != VO_KEEP_COLOR && fore != e->ownFore;
    bool backChanged = back != VO_UNSET_COLOR && back != VO_KEEP_COLOR && back != e->ownBack;
    if (!foreChanged && !backChanged)
        return 0;
    const VOhandle given[2] = {fore, back};
    return bl_renew(e, ob, d, given);
}

// Replaces all four callbacks together, so a null argument switches that one off. The answer is
// the release function just passed in, not the one it replaced.
VOblinkReleaseFn VOobRegisterBlinkManager(VOblinkAddFn add, VOblinkRemoveFn remove,
                                          VOblinkUpdateFn update, VOblinkReleaseFn release)
{
    bl_add = add;
    bl_remove = remove;
    bl_update = update;
    bl_release = release;
    return release;
}

int32_t VOobBlinkManagerUpdate(int32_t elapsed)
{
    if (!bl_update)
        return 0;
    bl_update(elapsed);
    return 1;
}

QN_END_DECLS
