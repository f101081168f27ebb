/* The variable mapping of sub-drawings: entries that bind the mapped
 * variables of a sub-drawing's view to variables of the enclosing view
 * through variable-descriptor objects, applying and undoing them over the
 * users of the inner variables, their stream form, and the post-load
 * fix-up that keeps the stored mappings of a sub-drawing whose file was
 * missing until its view is supplied. The record and the view pool are in
 * subdrawing.cpp. */
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "data_internal.h"
#include "subdrawing_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_rule.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_tables.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

namespace {

const char *const kFixupName = "QN Post_Load Rec Table";

/* One stored mapping of a fix-up record. */
struct StoredMap {
    char *source;
    char *variable;
    VOhandle vd;        /* one reference */
    StoredMap *next;
};

/* What a placeholder sub-drawing keeps until its view is supplied. */
struct FixupRec {
    VOhandle sd;
    int32_t mode;       /* the dynamic mode read for it */
    uint8_t keep;       /* always 0 */
    StoredMap *maps;
};

VTht sd_fixups;         /* sub-drawing handle -> FixupRec, while enabled */

/* The view the entries belong to: the own one, also while a Subdrawing
 * dynamic shows another. */
VIEW *own_view(const SdRecord *r)
{
    return r->ownView ? r->ownView : r->view;
}

/* ---- Entries ---- */

SdMapping *map_new(DSVAR *variable, VOhandle vd)
{
    auto *m = static_cast<SdMapping *>(VUmalloc(sizeof(SdMapping)));
    m->variable = variable;
    m->applied = nullptr;
    m->vd = vd;
    m->next = nullptr;
    return m;
}

/* Gives up the entry's object: the sub-drawing leaves its parents and
 * its reference is dropped. */
void map_drop_object(VOhandle sd, SdMapping *m)
{
    VOhandle vd = m->vd;
    m->vd = 0;
    if (!vd)
        return;
    VOvdDeleteParent(vd, sd);
    VOobDereference(vd);
}

void map_free_list(VOhandle sd, SdMapping *list)
{
    while (list) {
        SdMapping *next = list->next;
        map_drop_object(sd, list);
        VUfree(list);
        list = next;
    }
}

/* An unmatched entry holding the object (one reference taken here). */
void map_add_unmatched(SdRecord *r, VOhandle vd)
{
    SdMapping *m = map_new(nullptr, sh_hold(vd));
    m->next = r->maps;
    r->maps = m;
}

bool map_any_object(const SdRecord *r)
{
    for (SdMapping *m = r->maps; m; m = m->next)
        if (m->vd)
            return true;
    return false;
}

void map_sync_flag(SdRecord *r)
{
    r->flags = map_any_object(r) ? (r->flags | SD_HAS_VD) : (r->flags & ~SD_HAS_VD);
}

bool same_text(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

/* The first entry without object whose variable has these names. */
SdMapping *map_free_by_name(SdRecord *r, const char *source, const char *variable)
{
    for (SdMapping *m = r->maps; m; m = m->next)
        if (m->variable && !m->vd && same_text(sd_variable_name(m->variable), variable) &&
            same_text(sd_source_name(m->variable), source))
            return m;
    return nullptr;
}

/* The enclosing variable a variable-descriptor object reads, or null. */
DSVAR *map_target(VOhandle vd)
{
    VDP *vdp = VOvdGetVdp(vd);
    if (!vdp || VGvd_accmode(vdp) != 3)
        return nullptr;
    auto *v = static_cast<DSVAR *>(VGvdbase(vdp));
    return v && v->check == M_CHK_DSVAR ? v : nullptr;
}

/* ---- Rebinding the users of a variable ---- */

struct Rebind {
    DSVAR *from;
    DSVAR *to;
};

int32_t rebind_one(intptr_t referent, int32_t kind, void *data)
{
    auto *b = static_cast<Rebind *>(data);
    switch (kind) {
    case M_GVC_VD: {
        VDP *vd = reinterpret_cast<VDP *>(referent);
        if (!VIvdvalid(vd, nullptr))
            break;
        bool defaults = VIvdhasdefaccess(vd) != 0;
        VPvdbase(vd, b->to);
        VPvd_accmode(vd, 3);
        if (defaults) {
            VPvdaccess(vd, nullptr, nullptr, 0);
            VIvddefaccess(vd);
        }
        break;
    }
    case M_GVC_ARG: {
        ARG *arg = reinterpret_cast<ARG *>(referent);
        if (arg && arg->check == M_CHK_ARG)
            MPargdsv(arg, b->to);
        break;
    }
    case M_GVC_OBJECT:
        if (referent > 0 && (uintptr_t)referent <= UINT32_MAX)
            VOUruChangeDsv((VOhandle)referent, b->from, b->to);
        break;
    default:
        break;
    }
    return 0;
}

/* Every user of the inner variable now reads `to` (it stays listed on the
 * inner variable, so that undoing finds it again). */
void rebind_users(DSVAR *inner, DSVAR *from, DSVAR *to)
{
    if (!inner || inner->check != M_CHK_DSVAR || from == to)
        return;
    Rebind b = {from, to};
    TdsvForEachRef(inner, rebind_one, &b);
}

/* ---- One sub-drawing ---- */

void map_apply(SdRecord *r)
{
    if ((r->flags & SD_MAPPED) || (r->flags & SD_DUMMY))
        return;
    for (SdMapping *m = r->maps; m; m = m->next) {
        m->applied = nullptr;
        if (!m->variable || !m->vd)
            continue;
        if (DSVAR *e = map_target(m->vd)) {
            rebind_users(m->variable, m->variable, e);
            m->applied = e;
        }
    }
    map_sync_flag(r);
    r->flags |= SD_MAPPED;
}

void map_undo(SdRecord *r)
{
    if ((r->flags & SD_MAPPED) && (r->flags & SD_HAS_VD)) {
        for (SdMapping *m = r->maps; m; m = m->next) {
            if (m->variable && m->vd && m->applied)
                rebind_users(m->variable, m->applied, m->variable);
            m->applied = nullptr;
        }
    }
    r->flags &= ~SD_MAPPED;
}

void map_remove_unmatched(VOhandle sd, SdRecord *r)
{
    for (SdMapping **at = &r->maps; *at;) {
        SdMapping *m = *at;
        if (!m->variable) {
            *at = m->next;
            map_drop_object(sd, m);
            VUfree(m);
        } else {
            at = &m->next;
        }
    }
    r->flags &= ~SD_UNMATCHED;
    map_sync_flag(r);
}

/* ---- Depth-first over nested sub-drawings ---- */

using MapOp = void (*)(VOhandle sd, SdRecord *r);

/* Each sub-drawing is visited once per walk: drawings shared by several
 * sub-drawings would otherwise be walked once per path through them. */
struct Deep {
    MapOp op;
    std::unordered_set<VOhandle> visited;
};

void deep_walk(VOhandle sd, void *data);

void deep_child(VOhandle child, void *data)
{
    deep_walk(child, data);
}

void deep_walk(VOhandle sd, void *data)
{
    auto *d = static_cast<Deep *>(data);
    SdRecord *r = sd_record(sd);
    if (!r || !d->visited.insert(sd).second || !sd_enter(r, SD_BUSY_MAP))
        return;
    d->op(sd, r);
    if ((r = sd_record(sd)) && own_view(r))
        sd_for_each_child(own_view(r), deep_child, data);
    if ((r = sd_record(sd)))
        sd_leave(r, SD_BUSY_MAP);
}

void op_apply(VOhandle, SdRecord *r) { map_apply(r); }
void op_undo(VOhandle, SdRecord *r) { map_undo(r); }
void op_unmatched(VOhandle sd, SdRecord *r)
{
    if (r->flags & SD_UNMATCHED)
        map_remove_unmatched(sd, r);
}

/* ---- Building ---- */

struct Build {
    SdMapping *head;
    SdMapping **tail;
};

int32_t build_step(DATASOURCE *, DSVAR *v, void *data)
{
    auto *b = static_cast<Build *>(data);
    if (v && v->check == M_CHK_DSVAR && v->global == 2) {
        SdMapping *m = map_new(v, 0);
        *b->tail = m;
        b->tail = &m->next;
    }
    return 0;
}

SdMapping *build_list(VIEW *view)
{
    Build b = {nullptr, nullptr};
    b.tail = &b.head;
    if (view && view->check == M_CHK_VIEW && view->dsl)
        TdlForEachVar(view->dsl, build_step, &b);
    return b.head;
}

struct FindVar {
    DSVAR *wanted;
    bool found;
};

int32_t find_var_step(DATASOURCE *, DSVAR *v, void *data)
{
    auto *f = static_cast<FindVar *>(data);
    if (v == f->wanted) {
        f->found = true;
        return 1;
    }
    return 0;
}

bool view_has_var(VIEW *view, DSVAR *v)
{
    if (!view || view->check != M_CHK_VIEW || !view->dsl || !v)
        return false;
    FindVar f = {v, false};
    TdlForEachVar(view->dsl, find_var_step, &f);
    return f.found;
}

/* A new variable-descriptor object on the enclosing variable, with one
 * reference and the sub-drawing as its parent. */
VOhandle map_object_on(VOhandle sd, DSVAR *e)
{
    VOhandle vd = VOvdCreate(e, VO_VD_NUMBER, 0);
    if (!vd)
        return 0;
    VOobReference(vd);
    VOvdAddParent(vd, sd);
    return vd;
}

/* ---- Messages ---- */

/* The two messages of a stored mapping that found no free entry. */
void report_unmatched(bool nonUnique, const std::string &source, const std::string &variable,
                      const char *file)
{
    std::string text = "Sd mapping failed: ";
    if (nonUnique)
        text += "non-unique dsv name '" + source + " : " + variable + "' in '";
    else
        text += "'" + source + " : " + variable + "' dsv not found in '";
    text += file ? file : "";
    text += "'.";
    VEdspmsg(text.c_str());
}

/* ---- Fix-up records ---- */

FixupRec *fixup_find(VOhandle sd)
{
    if (!sd_fixups)
        return nullptr;
    intptr_t value = 0;
    if (!VThtfind(sd_fixups, (intptr_t)sd, &value))
        return nullptr;
    return reinterpret_cast<FixupRec *>(value);
}

void fixup_free(void *word)
{
    auto *f = static_cast<FixupRec *>(word);
    if (!f)
        return;
    for (StoredMap *s = f->maps; s;) {
        StoredMap *next = s->next;
        VUfree(s->source);
        VUfree(s->variable);
        VOobDereference(s->vd);
        VUfree(s);
        s = next;
    }
    VUfree(f);
}

void fixup_destroy()
{
    if (!sd_fixups)
        return;
    VTht t = sd_fixups;
    sd_fixups = nullptr;
    VThtdestroy(t, nullptr, fixup_free);
}

void fixup_store(FixupRec *f, const std::string &source, const std::string &variable, VOhandle vd)
{
    auto *s = static_cast<StoredMap *>(VUmalloc(sizeof(StoredMap)));
    s->source = VIstrclone(source.c_str());
    s->variable = VIstrclone(variable.c_str());
    s->vd = sh_hold(vd);
    s->next = nullptr;
    StoredMap **at = &f->maps;
    while (*at)
        at = &(*at)->next;
    *at = s;
}

} // namespace

/* ---- Shared with subdrawing.cpp ---- */

void sd_map_build(VOhandle, SdRecord *r)
{
    SdMapping *list = build_list(own_view(r));
    if (!r->maps) {
        r->maps = list;
        return;
    }
    SdMapping *last = r->maps;
    while (last->next)
        last = last->next;
    last->next = list;
}

void sd_map_release_all(VOhandle sd, SdRecord *r)
{
    SdMapping *list = r->maps;
    r->maps = nullptr;
    map_free_list(sd, list);
    r->flags &= ~SD_HAS_VD;
}

void sd_map_view_changed(VOhandle sd, SdRecord *r)
{
    SdMapping *old = r->maps;
    r->maps = nullptr;
    if (!sd_view_is_dynamic(own_view(r))) {
        map_free_list(sd, old);
        sd_set_mode(r, 0);
        map_sync_flag(r);
        return;
    }
    r->maps = build_list(own_view(r));
    for (SdMapping *m = old; m; m = m->next) {
        if (!m->vd || !m->variable)
            continue;
        if (SdMapping *to = map_free_by_name(r, sd_source_name(m->variable), sd_variable_name(m->variable))) {
            to->vd = m->vd;
            m->vd = 0;
        }
    }
    map_free_list(sd, old);
    if (sd_mode_of(r) == 0)
        sd_set_mode(r, 1);
    map_sync_flag(r);
}

void sd_map_apply_deep(VOhandle sd)
{
    Deep d = {op_apply, {}};
    try {
        deep_walk(sd, &d);
    } catch (...) {
    }
}

void sd_map_undo_deep(VOhandle sd)
{
    Deep d = {op_undo, {}};
    try {
        deep_walk(sd, &d);
    } catch (...) {
    }
}

void sd_map_remove_unmatched_deep(VOhandle sd)
{
    Deep d = {op_unmatched, {}};
    try {
        deep_walk(sd, &d);
    } catch (...) {
    }
}

void sd_map_recheck(VOhandle, SdRecord *r)
{
    for (SdMapping *m = r->maps; m; m = m->next) {
        if (m->variable && m->vd && m->applied != map_target(m->vd)) {
            map_undo(r);
            map_apply(r);
            return;
        }
    }
}

void sd_map_clone(VOhandle from, VOhandle to)
{
    SdRecord *a = sd_record(from);
    SdRecord *b = sd_record(to);
    if (!a || !b)
        return;
    SdMapping *n = b->maps;
    for (SdMapping *m = a->maps; m && n; m = m->next, n = n->next)
        if (m->vd && n->variable)
            if (DSVAR *e = map_target(m->vd))
                VOsdSetDsvMapping(to, n->variable, e);
}

void sd_map_write(VOhandle stream, SdRecord *r)
{
    int32_t count = 0;
    for (SdMapping *m = r->maps; m; m = m->next)
        if (m->variable && m->vd)
            count++;
    vo_write_i32(stream, count);
    for (SdMapping *m = r->maps; m; m = m->next) {
        if (!m->variable || !m->vd)
            continue;
        VOsmStrWrite(stream, sd_source_name(m->variable));
        VOsmStrWrite(stream, sd_variable_name(m->variable));
        VOobSave(m->vd, stream);
    }
}

/* The count is checked against what the stream still holds (each item
 * takes two strings and an object); an item whose object is missing or of
 * another type damages the stream. */
bool sd_map_read(VOhandle stream, VOhandle sd, SdRecord *r)
{
    const char *routine = "VOsdRetrieve";
    int32_t count = vo_read_i32(stream);
    if (vo_sm_failed(stream))
        return false;
    if (count < 0) {
        vo_sm_damage(stream, "Object stream damaged: negative sub-drawing mapping count.", routine);
        return false;
    }
    if (count > 0 && !vo_sm_can_hold(stream, count, 3, routine))
        return false;
    for (int32_t i = 0; i < count; i++) {
        const char *s1 = VOsmStrRead(stream);
        std::string source = s1 ? s1 : "";
        const char *s2 = VOsmStrRead(stream);
        std::string variable = s2 ? s2 : "";
        if (vo_sm_failed(stream))
            return false;
        bool ok = true;
        VOhandle vd = sh_retrieve_typed(stream, {VO_VARDESC}, &ok);
        if (!ok)
            return false;
        if (!vd)
            continue;
        r = sd_record(sd);
        if (!r)
            return false;
        FixupRec *f = (r->flags & SD_DUMMY) ? fixup_find(sd) : nullptr;
        if (f) {
            fixup_store(f, source, variable, vd);
            map_add_unmatched(r, vd);
        } else if (sd_mode_of(r) != 0) {
            SdMapping *hit = nullptr;
            for (SdMapping *m = r->maps; m && !hit; m = m->next)
                if (m->variable && same_text(sd_variable_name(m->variable), variable.c_str()) &&
                    same_text(sd_source_name(m->variable), source.c_str()))
                    hit = m;
            if (hit && !hit->vd) {
                hit->vd = sh_hold(vd);
                VOvdAddParent(vd, sd);
            } else {
                report_unmatched(hit != nullptr, source, variable, r->file);
                map_add_unmatched(r, vd);
            }
        } else {
            map_add_unmatched(r, vd);
        }
        map_sync_flag(r);
    }
    r = sd_record(sd);
    if (r && sd_config_on(SD_KEY_DEACT_POOL) && sd_retrieve_outermost())
        sd_map_apply_deep(sd);
    return true;
}

bool sd_fixup_enabled()
{
    return sd_fixups != nullptr;
}

void sd_fixup_begin(VOhandle sd)
{
    if (!sd_fixups || fixup_find(sd))
        return;
    auto *f = static_cast<FixupRec *>(VUmalloc(sizeof(FixupRec)));
    f->sd = sd;
    f->mode = 0;
    f->keep = 0;
    f->maps = nullptr;
    VThthninsert(sd_fixups, (intptr_t)sd, reinterpret_cast<intptr_t>(f));
}

void sd_fixup_mode(VOhandle sd, int32_t mode)
{
    if (FixupRec *f = fixup_find(sd))
        f->mode = mode;
}

void sd_fixup_forget(VOhandle sd)
{
    FixupRec *f = fixup_find(sd);
    if (!f)
        return;
    VThtremove(sd_fixups, (intptr_t)sd);
    fixup_free(f);
}

void sd_fixup_cleanup()
{
    fixup_destroy();
}

QN_BEGIN_DECLS

int32_t VOsdGetDsvMapping(VOhandle sd, int32_t n, DSVAR **variable, DSVAR **enclosing)
{
    if (variable)
        *variable = nullptr;
    if (enclosing)
        *enclosing = nullptr;
    SdRecord *r = sd_record(sd);
    if (!r || n < 0)
        return 0;
    int32_t k = 0;
    for (SdMapping *m = r->maps; m; m = m->next) {
        if (++k != n)
            continue;
        if (variable)
            *variable = m->variable;
        if (enclosing)
            *enclosing = m->vd ? map_target(m->vd) : nullptr;
        return 0;
    }
    return n == 0 ? k : 0;
}

int32_t VOsdSetDsvMapping(VOhandle sd, DSVAR *variable, DSVAR *enclosing)
{
    SdRecord *r = sd_record(sd);
    if (!r || !variable || variable->check != M_CHK_DSVAR || !view_has_var(own_view(r), variable))
        return 0;
    SdMapping *entry = nullptr;
    for (SdMapping *m = r->maps; m && !entry; m = m->next)
        if (m->variable == variable)
            entry = m;
    if (!entry)
        return 0;
    bool applied = (r->flags & SD_MAPPED) != 0;
    sd_map_undo_deep(sd);
    if (!(r = sd_record(sd)))
        return 0;
    map_drop_object(sd, entry);
    int32_t answer = 1;
    if (enclosing) {
        answer = 0;
        if (enclosing->check == M_CHK_DSVAR && MGvdstype(enclosing) == MGvdstype(variable) &&
            enclosing->rows >= variable->rows && enclosing->columns >= variable->columns) {
            entry->vd = map_object_on(sd, enclosing);
            answer = entry->vd ? 1 : 0;
        }
    }
    map_sync_flag(r);
    if (applied)
        sd_map_apply_deep(sd);
    return answer;
}

int32_t VOsdMapVars(VOhandle sd)
{
    if (SdRecord *r = sd_record(sd))
        map_apply(r);
    return 0;
}

int32_t VOsdUnMapVars(VOhandle sd)
{
    if (SdRecord *r = sd_record(sd))
        map_undo(r);
    return 0;
}

void VOsdEnablePostLoadFixup(int32_t on)
{
    if (on) {
        if (!sd_fixups)
            sd_fixups = VThtcreate(kFixupName, nullptr, nullptr);
    } else {
        fixup_destroy();
    }
}

/* The view replaced as VOsdViSet does; a placeholder with a record then
 * takes the dynamic mode read for it and the stored mappings whose names
 * match entries of the new view, and the record goes. */
int32_t VOsdPostLoadFixup(VOhandle sd, const char *file, VIEW *view)
{
    SdRecord *r = sd_record(sd);
    if (!r)
        return 0;
    bool dummy = (r->flags & SD_DUMMY) != 0;
    FixupRec *f = dummy ? fixup_find(sd) : nullptr;
    /* The record stays out of the table while the view changes. */
    if (f)
        VThtremove(sd_fixups, (intptr_t)sd);
    VOsdViSet(sd, file, view);
    r = sd_record(sd);
    if (f && r && !(r->flags & SD_DUMMY)) {
        try {
            sd_set_mode(r, sd_view_is_dynamic(own_view(r)) ? (f->mode ? f->mode : 1) : 0);
            r->flags &= ~SD_KEEP;
            if (sd_view_is_dynamic(own_view(r))) {
                bool applied = (r->flags & SD_MAPPED) != 0;
                map_undo(r);
                for (StoredMap *s = f->maps; s; s = s->next) {
                    if (SdMapping *m = map_free_by_name(r, s->source, s->variable)) {
                        m->vd = sh_hold(s->vd);
                        VOvdAddParent(s->vd, sd);
                    }
                }
                /* The unmatched entries that held the stored objects go. */
                map_remove_unmatched(sd, r);
                if (applied)
                    map_apply(r);
            } else {
                map_remove_unmatched(sd, r);
            }
        } catch (...) {
        }
    } else if (f && r && fixup_find(sd) == nullptr && sd_fixups) {
        /* The view could not be read: the record waits for another try. */
        VThthninsert(sd_fixups, (intptr_t)sd, reinterpret_cast<intptr_t>(f));
        f = nullptr;
    }
    fixup_free(f);
    return 0;
}

QN_END_DECLS
