/* The variable bindings and tick-label sources of graph objects: titles,
 * axis labels and value labels that show a variable through a format,
 * ranges and colour thresholds driven by variables, tick labels from
 * strings, from the history of a variable's formatted value or from clock
 * times, their refresh on every data take, their copies, their part of the
 * graph object's view-file body, and the string-table tick labels of data
 * groups. The graph object (graphobj.cpp) calls in through
 * graphobj_internal.h; the formatters reach the sources only through the
 * tick-label functions installed on the group. */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "graphobj_internal.h"
#include "graphs_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_fcncall.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphbody.h"
#include "qn_graphobj.h"
#include "qn_init.h"
#include "qn_memory.h"
#include "qn_sprintf.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"

namespace {

/* The room of a label made by a refresh (title, axis and value labels)
 * and of any tick label: what the tick-label interface hands its
 * functions. */
constexpr int32_t GB_ROOM = VX_TICLABEL_ROOM;
/* A text variable whose descriptor gives no length is read up to this. */
constexpr size_t GB_TEXT_LIMIT = 4096;
/* Widths and precisions of a format count up to this. */
constexpr int32_t GB_WIDTH_LIMIT = GB_ROOM - 1;

// The stream checks receive this name as the reporting routine when a count read from a view file
// is refused.
const char *const GB_ROUTINE = "VOdgRetrieve";

// Null stays null, so a record can tell an absent format from an empty one; a time source without
// a format relies on this to fall back to "%X".
char *gb_clone(const char *text)
{
    return text ? VIstrclone(text) : nullptr;
}

void gb_free(void *p)
{
    if (p)
        VUfree(p);
}

/* Copies at most room - 1 characters of text into out and terminates it. */
void gb_copy_text(char *out, int32_t room, const char *text)
{
    if (room < 1)
        return;
    // One byte of room is kept for the terminator, so a room of 1 yields an empty string. Null
    // text is treated as empty, and strnlen keeps the scan from running past the room.
    size_t n = text ? strnlen(text, (size_t)room - 1) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}

/* ---- Variables ---- */

VDP *gb_hold(VDP *v)
{
    // Null passes through, so optional variables can be held without a test at the caller.
    return v ? VPvdreference(v) : nullptr;
}

/* Releases a variable a record held: one bound to a data source variable
 * that nobody else holds is unbound first. */
void gb_release(VDP *&v)
{
    if (!v)
        return;
    // A descriptor that is no longer valid is not touched at all; only the pointer to it is
    // dropped.
    if (VIvdvalid(v, nullptr)) {
        // The count is read before the reference is given back, since the descriptor may not
        // outlast its last holder. Fewer than 2 references means that the record is that last
        // holder.
        if (VGvdrefcount(v) < 2 && VGvd_accmode(v) == 3)
            MRBgphds(v);
        VPvddereference(v);
    }
    v = nullptr;
}

/* A referenced copy through the data model. */
VDP *gb_copy_var(VDP *v)
{
    // The result already carries its reference. Callers store it directly in a record, or pass it
    // to the source makers with hold false, because holding it again would leave one reference too
    // many.
    return v && VIvdvalid(v, nullptr) ? gb_hold(MCvdclone(v)) : nullptr;
}

// An invalid variable, and so also one that went away while still bound, reads as 0.0.
double gb_value(VDP *v)
{
    return VIvdvalid(v, nullptr) ? VGvdDValue(v, 0, 0, 0) : 0.0;
}

/* The text of a text variable (through one more pointer unless it is read
 * directly), limited to its buffer, copied. */
std::string gb_text_of(VDP *v)
{
    if (!VIvdvalid(v, nullptr) || !v->base)
        return std::string();
    const char *t = static_cast<const char *>(v->base);
    // Without direct access, base holds the address of a pointer to the text, so one more pointer
    // is fetched from there. The copy through memcpy asks no alignment of base.
    if (!VGvddirect_access(v))
        std::memcpy(&t, v->base, sizeof t);
    if (!t)
        return std::string();
    // The product is formed in 64 bits so that two large dimensions cannot overflow. A size of 0
    // or 1 counts as no length: dimensions 80 by 1 read at most 80 characters, while 1 by 1 reads
    // up to 4096.
    int64_t size = (int64_t)v->dim1 * v->dim2;
    size_t limit = size > 1 ? (size_t)std::min<int64_t>(size, (int64_t)GB_TEXT_LIMIT) : GB_TEXT_LIMIT;
    return std::string(t, strnlen(t, limit));
}

/* The position (from 1) of v in the group, 0 when it is not there. */
int32_t gb_position(QN_DATAGROUP *dg, const VDP *v)
{
    // Only pointers are compared and v itself is not dereferenced, so the search also works for a
    // descriptor that has left the group and may no longer exist. gb_release_all depends on that.
    int32_t i = 1;
    for (VDP *p = dg ? dg->first : nullptr; p; p = p->next, i++)
        if (p == v)
            return i;
    return 0;
}

// Position 0 of VGdgvd stands for no variable: the pointer it returns is the number of variables
// itself, cast back here.
int32_t gb_count(QN_DATAGROUP *dg)
{
    return (int32_t)reinterpret_cast<intptr_t>(VGdgvd(dg, 0));
}

/* ---- Formats ---- */

int32_t gb_digits(const char *&p)
{
    // The cap of 1000000 is applied after each digit, so the next v * 10 + 9 still fits in 32 bits
    // however many digits the format has. A result of -1 means that no digit was there, which
    // differs from a written 0.
    int32_t v = 0;
    bool any = false;
    while (std::isdigit((unsigned char)*p)) {
        v = std::min(v * 10 + (*p - '0'), 1000000);
        p++;
        any = true;
    }
    return any ? v : -1;
}

// Length prefixes are skipped in any number and order, so "ld", "lld" and "I64d" all leave p at
// the 'd'.
void gb_skip_length(const char *&p)
{
    for (;;) {
        if (*p == 'l' || *p == 'L' || *p == 'h')
            p++;
        else if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
            p += 3;
        else
            return;
    }
}

/* The first conversion of a printf format: the '%' not half of "%%". */
const char *gb_first_conversion(const char *f)
{
    // Pairs are stepped over two characters at a time, so in "%%%d" the first two signs are taken
    // as a pair and the third starts the conversion found.
    for (const char *p = f ? std::strchr(f, '%') : nullptr; p; p = std::strchr(p, '%')) {
        if (p[1] != '%')
            return p;
        p += 2;
    }
    return nullptr;
}

/* The estimated width of the conversion at p (just after its '%') and its
 * end; null when the format ends inside it. */
const char *gb_printf_width(const char *p, int32_t *w)
{
    int32_t add = 0;
    // The test of *p must come first: strchr also finds the terminating null of its list, and the
    // loop would otherwise run past the end of the format. A '#' allows two characters for a
    // prefix, a blank or '+' one for the sign.
    for (; *p && std::strchr(" +#-0", *p); p++)
        add += *p == '#' ? 2 : (*p == ' ' || *p == '+') ? 1 : 0;
    int32_t width = gb_digits(p), precision = -1;
    if (*p == '.') {
        p++;
        precision = gb_digits(p);
    }
    // The larger of width and precision counts, but not less than 6 for integers and characters or
    // 10 for floating values. So "%12d" gives 12, "%+d" gives 1 + 6 = 7, and "%8.3f" gives 10
    // because 8 is below the floor.
    int32_t m = std::max(width, precision);
    gb_skip_length(p);
    if (!*p)
        return nullptr;
    if (std::strchr("CXcdiouxX", *p))
        add += m >= 7 ? m : 6;
    else if (std::strchr("EGSefgs", *p))
        add += m >= 11 ? m : 10;
    else
        add += 6;
    *w = add;
    return p + 1;
}

// This is the strftime counterpart of gb_printf_width, with the same contract, so gb_extent can
// call either one. Widths come from the table by conversion letter, and a letter not in the table
// is given 20. For example "%H:%M" measures 2 + 1 + 2 = 5.
const char *gb_strftime_width(const char *p, int32_t *w)
{
    struct Width {
        const char *letters;
        int32_t width;
    };
    static const Width widths[] = {{"w", 1}, {"dHImMSuUW", 2}, {"abj", 3}, {"pY", 4},
                                   {"AXZz", 8}, {"B", 9},       {"x", 26},  {"c", 38}};
    if (*p == '#')
        p++;
    // The end of the format is caught before the table search, because strchr would find the
    // terminating null in the first entry.
    if (!*p)
        return nullptr;
    *w = 20;
    for (const Width &e : widths)
        if (std::strchr(e.letters, *p)) {
            *w = e.width;
            break;
        }
    return p + 1;
}

// Estimates the room of a label before any value exists. The total starts as the length of the
// format, and each conversion exchanges its own characters for its estimated width. For "%6.2f V"
// that is 7 - 5 + 10 = 12, with one line and a widest line of 12. The ring buffers are later
// allocated from this total, so text beyond it is cut.
GbExtent gb_extent(const char *format, int32_t width, const char *(*conv)(const char *, int32_t *))
{
    const char *f = format ? format : "";
    int64_t total = (int64_t)std::strlen(f);
    int64_t lines = 1, widest = 0, current = 0;
    for (const char *p = f; *p;) {
        // A line break opens a new line only when something follows it. One at the very end is
        // counted as an ordinary character.
        if ((*p == '\n' || *p == '\r') && p[1]) {
            lines++;
            widest = std::max(widest, current);
            current = 0;
            p++;
        } else if (*p == '%' && p[1] == '%') {
            current++;
            p += 2;
        } else if (*p == '%') {
            int32_t w = 0;
            const char *end = conv(p + 1, &w);
            // A format that ends inside a conversion stops the scan; the unfinished characters
            // stay counted in the total, but not in the line.
            if (!end)
                break;
            total += w - (end - p);
            current += w;
            p = end;
        } else {
            current++;
            p++;
        }
    }
    widest = std::max(widest, current);
    // A width given by the caller replaces the estimate for each line. The total then covers every
    // line plus the breaks between them: three lines of width 10 need 3 * 11 - 1 = 32 characters.
    if (width > 0) {
        widest = std::min<int64_t>(width, GB_WIDTH_LIMIT);
        total = lines * (widest + 1) - 1;
    }
    GbExtent e;
    // The upper limit of GB_ROOM - 1 leaves space for the terminator, so total + 1 bytes always
    // fit in a buffer of GB_ROOM. The total is kept in 64 bits until here, so that adding widths
    // cannot wrap.
    e.total = (uint32_t)std::clamp<int64_t>(total, 0, GB_ROOM - 1);
    e.lines = (uint16_t)std::min<int64_t>(lines, 65535);
    e.widest = (uint16_t)std::clamp<int64_t>(widest, 0, GB_ROOM - 1);
    return e;
}

// Answers a size query: the extent structure is put in the buffer that otherwise receives the
// text. It is copied bytewise because out is a plain character buffer with no promised alignment.
void gb_write_extent(char *out, const GbExtent &e)
{
    VXlblextent x;
    x.width = (int32_t)e.total;
    x.lines = e.lines;
    x.perLine = e.widest;
    std::memcpy(out, &x, sizeof x);
}

/* ---- Variable records ---- */

GbVarRec *gb_rec_make(VDP *var, const char *format)
{
    GbVarRec *r = static_cast<GbVarRec *>(VUmalloc(sizeof(GbVarRec)));
    // Clearing the record leaves refreshed at 0 and lastText null, which makes the first
    // gb_rec_refresh of a valid variable yield a text whatever its value.
    std::memset(r, 0, sizeof *r);
    r->var = gb_hold(var);
    r->format = gb_clone(format);
    r->kind = gb_format_kind(format);
    return r;
}

// Accepts a slot that is already empty and leaves it null, so it can be used on any record slot
// without a test.
void gb_rec_free(GbVarRec *&r)
{
    if (!r)
        return;
    gb_free(r->lastText);
    gb_release(r->var);
    gb_free(r->format);
    VUfree(r);
    r = nullptr;
}

GbVarRec *gb_rec_copy(const GbVarRec *r)
{
    if (!r)
        return nullptr;
    // The record is made without a variable because gb_copy_var returns one already held. The last
    // value is not copied, so the copy formats its text anew at its first refresh.
    GbVarRec *c = gb_rec_make(nullptr, r->format);
    c->var = gb_copy_var(r->var);
    return c;
}

/* Whether the record yields a new text (into out, GB_ROOM bytes). */
bool gb_rec_refresh(GbVarRec *r, char *out)
{
    out[0] = '\0';
    bool fresh = false;
    if (r->var && VIvdvalid(r->var, nullptr)) {
        if (VGvdtype(r->var) == 9) {
            std::string text = gb_text_of(r->var);
            // The comparison uses the variable's own text, not the formatted label, so an
            // unchanged variable costs no formatting. lastText belongs to the record and is
            // replaced here.
            if (!r->lastText || text != r->lastText) {
                gb_free(r->lastText);
                r->lastText = VIstrclone(text.c_str());
                gb_format_value(r->var, r->format, r->kind, out, GB_ROOM);
                fresh = true;
            }
        } else {
            double v = gb_value(r->var);
            // The refreshed flag is needed besides the comparison: last starts as 0, and a
            // variable whose first value is 0 would otherwise not get its label.
            if (!r->refreshed || v != r->last) {
                r->last = v;
                gb_format_value(r->var, r->format, r->kind, out, GB_ROOM);
                fresh = true;
            }
        }
    }
    r->refreshed = 1;
    return fresh;
}

/* ---- Rings ---- */

int32_t gb_slots(VOhandle graph)
{
    QN_DATAGROUP *dg = VOdgGetDgp(graph);
    // A graph without a data group still gets one slot, so a ring size derived from this is at
    // least 1.
    return std::max<int32_t>(dg ? VGdgslots(dg) : 1, 1);
}

/* A ring of size slots (at least 1). Its array of texts is made with the
 * first entry, so that a source never filled costs nothing per slot. */
void gb_ring_make(GbRing &ring, int32_t size)
{
    ring.size = std::max<int32_t>(size, 1);
    ring.texts = nullptr;
    // The counter holds the number of the newest entry. It starts at 0 and is raised before each
    // store, so the first entry has number 1.
    ring.counter = 0;
}

void gb_ring_free(GbRing &ring)
{
    if (ring.texts) {
        for (int32_t i = 0; i < ring.size; i++)
            gb_free(ring.texts[i]);
        VUfree(ring.texts);
    }
    ring.texts = nullptr;
    // A size of 0 marks the ring as unusable; gb_ring_put, gb_ring_grow and the label functions
    // all test for it.
    ring.size = 0;
}

// The cleared array matters: a null slot means that no entry has been stored there yet, and tells
// gb_ring_put to allocate its buffer.
char **gb_ring_array(int32_t size)
{
    char **texts = static_cast<char **>(VUmalloc(sizeof(char *) * (size_t)size));
    std::memset(texts, 0, sizeof(char *) * (size_t)size);
    return texts;
}

/* Grows the ring to the group's slot count, keeping the latest entries. */
void gb_ring_grow(GbRing &ring, VOhandle graph)
{
    int32_t slots = gb_slots(graph);
    // Rings only grow. When the group's slot count falls, the larger ring is kept.
    if (ring.size < 1 || slots <= ring.size)
        return;
    // With nothing stored yet there is nothing to move, and the array will be made at the new size
    // by the first put.
    if (!ring.texts) {
        ring.size = slots;
        return;
    }
    char **fresh = gb_ring_array(slots);
    int32_t copied = 0;
    // An entry's slot is its number modulo the ring size, so a new size means a new place for each
    // one. Going from 4 to 8 slots with the counter at 6, entries 6, 5, 4 and 3 move from slots 2,
    // 1, 0 and 3 to slots 6, 5, 4 and 3.
    for (int64_t idx = ring.counter; idx >= 0 && copied < ring.size; idx--, copied++) {
        char *&from = ring.texts[idx % ring.size];
        fresh[idx % slots] = from;
        // The text changes owner, and the old slot must be cleared because gb_ring_free below
        // frees whatever is still there.
        from = nullptr;
    }
    int32_t counter = ring.counter;
    gb_ring_free(ring);
    ring.texts = fresh;
    ring.size = slots;
    ring.counter = counter;
}

/* Stores text (at most total characters) as the newest entry. */
void gb_ring_put(GbRing &ring, const char *text, uint32_t total)
{
    if (ring.size < 1)
        return;
    if (!ring.texts)
        ring.texts = gb_ring_array(ring.size);
    // The counter stops at the largest 32-bit value instead of overflowing; from then on the same
    // slot is overwritten by each new entry.
    if (ring.counter < INT32_MAX)
        ring.counter++;
    // With 4 slots, entry 5 lands in slot 1 and replaces entry 1. A slot's buffer is allocated
    // once and then reused, so total must stay the same for the whole life of a ring; the sources
    // ensure this by fixing their extent when they are made.
    char *&slot = ring.texts[ring.counter % ring.size];
    if (!slot)
        slot = static_cast<char *>(VUmalloc(total + 1));
    gb_copy_text(slot, (int32_t)total + 1, text);
}

// Fetches entry number n; the label functions check beforehand that n does not exceed the counter.
// The result is an empty string when nothing was stored.
void gb_ring_get(GbRing &ring, VOhandle graph, int32_t n, uint32_t total, char *out)
{
    out[0] = '\0';
    // The group may have gained slots since the last put, so the ring is brought up to date before
    // its size is used as the modulus.
    gb_ring_grow(ring, graph);
    if (!ring.texts || n < 0)
        return;
    const char *t = ring.texts[n % ring.size];
    gb_copy_text(out, (int32_t)std::min<uint32_t>(total + 1, GB_ROOM), t ? t : "");
}

/* ---- Tick-label sources ---- */

GbSource *gb_source_new(int32_t kind, void *data)
{
    // The source takes over data, which must be the structure that belongs to kind, since
    // gb_source_free and the label functions cast it by kind alone. Kinds other than strings,
    // variable and time carry null.
    GbSource *s = static_cast<GbSource *>(VUmalloc(sizeof(GbSource)));
    s->kind = kind;
    s->data = data;
    return s;
}

// The strings are copied, so the caller's array may go away afterwards. Missing entries become
// empty strings, and a count of 0 still allocates one pointer so that texts is not an empty
// allocation.
GbSource *gb_strings_make(const char *const *strings, int32_t n)
{
    GbStrings *t = static_cast<GbStrings *>(VUmalloc(sizeof(GbStrings)));
    t->count = std::max<int32_t>(n, 0);
    t->texts = static_cast<char **>(VUmalloc(sizeof(char *) * (size_t)std::max<int32_t>(t->count, 1)));
    for (int32_t i = 0; i < t->count; i++)
        t->texts[i] = VIstrclone(strings && strings[i] ? strings[i] : "");
    return gb_source_new(VO_DG_TICL_STRINGS, t);
}

// Pass hold as true when the caller keeps its own reference to var, as the public setters do, and
// false when the reference is handed over, as after gb_copy_var or a read from a stream. In both
// cases the source ends up with exactly one reference to release.
GbSource *gb_var_make(VOhandle graph, const char *format, VDP *var, int32_t width, bool hold)
{
    GbVarSource *v = static_cast<GbVarSource *>(VUmalloc(sizeof(GbVarSource)));
    std::memset(v, 0, sizeof *v);
    v->graph = graph;
    gb_ring_make(v->ring, gb_slots(graph));
    v->format = gb_clone(format);
    v->kind = gb_format_kind(format);
    v->var = hold ? gb_hold(var) : var;
    v->width = width;
    // The extent is fixed here for the life of the source, because the buffers of the ring are
    // sized from its total.
    v->extent = gb_extent(format, width, gb_printf_width);
    return gb_source_new(VO_DG_TICL_VAR, v);
}

GbSource *gb_time_make(VOhandle graph, const char *format, VDP *var, int32_t increment, int32_t width, bool hold)
{
    GbTimeSource *t = static_cast<GbTimeSource *>(VUmalloc(sizeof(GbTimeSource)));
    std::memset(t, 0, sizeof *t);
    t->graph = graph;
    gb_ring_make(t->ring, gb_slots(graph));
    t->format = gb_clone(format);
    t->var = hold ? gb_hold(var) : var;
    t->width = width;
    t->increment = increment;
    // The default "%X" is used for measuring only, while the stored format stays null. The append
    // and the label function apply the same default, and a save writes the format back as absent.
    t->extent = gb_extent(format ? format : "%X", width, gb_strftime_width);
    return gb_source_new(VO_DG_TICL_TIME, t);
}

// The source's label function must be replaced or removed before this call, since the block
// installed with it leads to the data freed here.
void gb_source_free(GbSource *&s)
{
    if (!s)
        return;
    switch (s->kind) {
    case VO_DG_TICL_STRINGS: {
        GbStrings *t = static_cast<GbStrings *>(s->data);
        for (int32_t i = 0; i < t->count; i++)
            gb_free(t->texts[i]);
        VUfree(t->texts);
        VUfree(t);
        break;
    }
    case VO_DG_TICL_VAR: {
        GbVarSource *v = static_cast<GbVarSource *>(s->data);
        gb_ring_free(v->ring);
        gb_free(v->format);
        gb_release(v->var);
        VUfree(v);
        break;
    }
    case VO_DG_TICL_TIME: {
        GbTimeSource *t = static_cast<GbTimeSource *>(s->data);
        gb_ring_free(t->ring);
        gb_free(t->format);
        gb_release(t->var);
        VUfree(t);
        break;
    }
    // Other kinds have no data, so only the source itself is freed.
    default:
        break;
    }
    VUfree(s);
    s = nullptr;
}

// The copy belongs to graph: its ring is sized for that graph's group and starts empty, so the
// history of earlier labels is not carried over. Variables are cloned, and the clone's reference
// is handed to the new source.
GbSource *gb_source_copy(const GbSource *s, VOhandle graph)
{
    if (!s)
        return nullptr;
    switch (s->kind) {
    case VO_DG_TICL_STRINGS: {
        const GbStrings *t = static_cast<const GbStrings *>(s->data);
        return gb_strings_make(t->texts, t->count);
    }
    case VO_DG_TICL_VAR: {
        const GbVarSource *v = static_cast<const GbVarSource *>(s->data);
        return gb_var_make(graph, v->format, gb_copy_var(v->var), v->width, false);
    }
    case VO_DG_TICL_TIME: {
        const GbTimeSource *t = static_cast<const GbTimeSource *>(s->data);
        return gb_time_make(graph, t->format, gb_copy_var(t->var), t->increment, t->width, false);
    }
    default:
        return gb_source_new(s->kind, nullptr);
    }
}

/* The source's variable (variable and time kinds), else null. */
VDP *gb_source_var(const GbSource *s)
{
    if (!s)
        return nullptr;
    if (s->kind == VO_DG_TICL_VAR)
        return static_cast<GbVarSource *>(s->data)->var;
    if (s->kind == VO_DG_TICL_TIME)
        return static_cast<GbTimeSource *>(s->data)->var;
    return nullptr;
}

/* Installs the source's label function on the axis or variable sel of the
 * group; a source without one clears the function there. */
void gb_install(QN_DATAGROUP *dg, int32_t sel, GbSource *s)
{
    ticlabfcn fn = nullptr;
    if (s && s->kind == VO_DG_TICL_STRINGS) {
        GbStrings *t = static_cast<GbStrings *>(s->data);
        // String labels need no link to the source. The table function works from the text array,
        // which the source owns and which must therefore last as long as the function is
        // installed.
        VUdgticlabtab2(dg, sel, t->texts, t->count);
        return;
    }
    if (s && s->kind == VO_DG_TICL_VAR)
        fn = VOdgticlabvarfcn;
    else if (s && s->kind == VO_DG_TICL_TIME)
        fn = VOdgticlabtimefcn;
    // The block is the pointer to the source, not the source itself: its address and the size of a
    // pointer are passed, and the label functions copy the pointer back out. The source must
    // therefore stay at its address until another function is installed.
    const void *block = fn ? &s : nullptr;
    int32_t size = fn ? (int32_t)sizeof s : 0;
    // Selectors below 21 are positions of variables in the group, counted from 1; 21 and above
    // name an axis.
    if (sel < 21) {
        if (VDP *vd = sel >= 1 ? VGdgvd(dg, sel) : nullptr)
            VPvdticlabfcn(vd, fn, block, size);
    } else {
        VPdgticlabfcn(dg, sel, fn, block, size);
    }
}

/* Appends the current value to a variable or time source; true when the
 * source is of one of those kinds. */
bool gb_source_append(GbSource *s)
{
    if (!s)
        return false;
    if (s->kind == VO_DG_TICL_VAR) {
        GbVarSource *v = static_cast<GbVarSource *>(s->data);
        // Growing comes before the put, so that the new entry is placed by the current ring size.
        gb_ring_grow(v->ring, v->graph);
        char text[GB_ROOM];
        gb_format_value(v->var, v->format, v->kind, text, (int32_t)v->extent.total + 1);
        gb_ring_put(v->ring, text, v->extent.total);
        return true;
    }
    if (s->kind == VO_DG_TICL_TIME) {
        GbTimeSource *t = static_cast<GbTimeSource *>(s->data);
        gb_ring_grow(t->ring, t->graph);
        // A bound variable supplies the time in whole seconds; without one the system clock is
        // read.
        time_t now = t->var ? (time_t)vo_trunc32(gb_value(t->var)) : std::time(nullptr);
        // The time is kept within 32 bits and remembered, because VOdgticlabtimefcn extrapolates
        // future ticks from it.
        t->lastTime = (int32_t)std::clamp<int64_t>((int64_t)now, INT32_MIN, INT32_MAX);
        char text[128] = "";
        struct tm tm;
        time_t at = (time_t)t->lastTime;
        // strftime returns 0 when the result does not fit, and the buffer's content is then
        // undefined, so it is reset. An empty entry is still stored, which keeps entry numbers in
        // step with the data takes.
        if (!localtime_r(&at, &tm) || std::strftime(text, sizeof text, t->format ? t->format : "%X", &tm) == 0)
            text[0] = '\0';
        gb_ring_put(t->ring, text, t->extent.total);
        return true;
    }
    return false;
}

/* ---- Per-variable records ---- */

/* The record of the group's variable n; made (and chained) when make is
 * set. Null when n is not a variable of the group. */
GbPerVar *gb_pervar(DgObject *d, int32_t n, bool make)
{
    // Positions start at 1. The check also keeps 0 from VGdgvd, which would return the count in
    // place of a descriptor.
    if (n < 1 || n > gb_count(d->dg))
        return nullptr;
    VDP *vd = VGdgvd(d->dg, n);
    if (!vd)
        return nullptr;
    GbPerVar **link = &d->perVar;
    // Records are matched by descriptor, not by position, so a record stays with its variable when
    // the order in the group changes.
    for (; *link; link = &(*link)->next)
        if ((*link)->var == vd)
            return *link;
    if (!make)
        return nullptr;
    GbPerVar *p = static_cast<GbPerVar *>(VUmalloc(sizeof(GbPerVar)));
    std::memset(p, 0, sizeof *p);
    p->var = vd;
    // The descriptor points back to its record. gb_release_all clears this again for variables
    // still in the group.
    vd->gorec = p;
    *link = p;
    return p;
}

// The array holds one reference for each entry that is not null, and each is given back before the
// array goes.
void gb_thresh_free(GbThresh *&t)
{
    if (!t)
        return;
    for (int32_t i = 0; i < t->count; i++)
        gb_release(t->vars[i]);
    gb_free(t->vars);
    VUfree(t);
    t = nullptr;
}

// All entries start as null, which means no driving variable. That also lets gb_thresh_free work
// on a record only partly filled by a failed read.
GbThresh *gb_thresh_make(int32_t count)
{
    GbThresh *t = static_cast<GbThresh *>(VUmalloc(sizeof(GbThresh)));
    t->count = std::max<int32_t>(count, 0);
    t->vars = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)std::max<int32_t>(t->count, 1)));
    std::memset(t->vars, 0, sizeof(VDP *) * (size_t)std::max<int32_t>(t->count, 1));
    return t;
}

void gb_range_free(GbRange *&r)
{
    if (!r)
        return;
    gb_release(r->low);
    gb_release(r->high);
    VUfree(r);
    r = nullptr;
}

GbRange *gb_range_make()
{
    GbRange *r = static_cast<GbRange *>(VUmalloc(sizeof(GbRange)));
    std::memset(r, 0, sizeof *r);
    return r;
}

// Neither the list nor the descriptor's back pointer is updated here; gb_release_all does both
// around this call.
void gb_pervar_free_one(GbPerVar *p)
{
    gb_range_free(p->range);
    gb_source_free(p->source);
    gb_rec_free(p->valueLabel);
    gb_thresh_free(p->thresh);
    VUfree(p);
}

int32_t gb_thresh_count(VDP *vd)
{
    int32_t n = 0;
    VIctt *table = nullptr;
    VGvdctt(vd, &n, &table);
    return n;
}

/* The data value of normalised threshold t over the variable's range. */
double gb_threshold_value(VDP *vd, int16_t t)
{
    // The stored threshold runs from 0 to 32767 across the range. With limits 0 and 100, 16384
    // gives about 50; on a logarithmic variable from 1 to 100 it gives about 10. A logarithm needs
    // both limits positive, so other ranges are treated as linear.
    double lo = vd->low, hi = vd->high, f = t / 32767.0;
    if (VGvdlog(vd) && lo > 0 && hi > 0)
        return std::pow(10.0, std::log10(lo) + f * (std::log10(hi) - std::log10(lo)));
    return lo + f * (hi - lo);
}

// Moves the driving variables' values into the raw thresholds and reports whether any differed.
// Existing raw thresholds are edited in place; otherwise a temporary array is filled and handed to
// the variable.
bool gb_thresh_refresh(GbPerVar *p)
{
    GbThresh *t = p->thresh;
    if (!t)
        return false;
    VDP *vd = p->var;
    int32_t count = 0;
    VIctt *table = nullptr;
    VGvdctt(vd, &count, &table);
    double *raw = VGvdrawthresholds(vd);
    double *temp = nullptr;
    if (!raw) {
        /* Entries without a driving variable start from the current
         * thresholds in data units. */
        temp = static_cast<double *>(VUmalloc(sizeof(double) * (size_t)std::max<int32_t>(count, 1)));
        for (int32_t i = 0; i < count; i++)
            temp[i] = table ? gb_threshold_value(vd, table[i].threshold) : 0.0;
        raw = temp;
    }
    bool changed = false;
    // The colour table may have changed size since the variables were bound, so only entries
    // present in both are considered.
    int32_t n = std::min(count, t->count);
    // The last entry is left alone: with 4 entries, only the first 3 can be driven.
    // gb_for_each_vdp applies the same limit.
    for (int32_t i = 0; i + 1 < n; i++) {
        // An entry without a variable keeps its current threshold.
        if (!t->vars[i])
            continue;
        double v = gb_value(t->vars[i]);
        if (v != raw[i]) {
            raw[i] = v;
            changed = true;
        }
    }
    if (temp) {
        VPvdrawthresholds(vd, temp);
        VUfree(temp);
    }
    // This comes after the temporary array has been handed over, so that the normalised thresholds
    // are worked out from the new values.
    if (changed)
        VPvdrenormalize(vd);
    return changed;
}

// Applies the values of the range variables when one of them changed, or at the first refresh
// after binding. Both ends are compared before either is applied, so the range is set once per
// refresh.
bool gb_range_refresh(GbPerVar *p)
{
    GbRange *r = p->range;
    if (!r)
        return false;
    bool changed = false;
    if (r->low) {
        double v = gb_value(r->low);
        if (!r->refreshed || v != r->lastLow) {
            r->lastLow = v;
            changed = true;
        }
    }
    if (r->high) {
        double v = gb_value(r->high);
        if (!r->refreshed || v != r->lastHigh) {
            r->lastHigh = v;
            changed = true;
        }
    }
    r->refreshed = 1;
    if (!changed)
        return false;
    double lo = 0, hi = 0;
    // The current range supplies whichever end has no variable bound to it.
    VGvd_drange(p->var, &lo, &hi);
    if (r->low)
        lo = r->lastLow;
    if (r->high)
        hi = r->lastHigh;
    // Limits that arrive in reverse are exchanged, so low 10 and high 2 give the range 2 to 10.
    if (lo > hi)
        std::swap(lo, hi);
    // An empty range is not applied and the old one stays. The values are already remembered, so
    // the next attempt waits until one of them changes.
    if (lo == hi)
        return false;
    VPvd_drange(p->var, lo, hi);
    return true;
}

/* The slot that holds sel's source (an axis, or variable sel), null when
 * sel names neither. */
GbSource **gb_source_slot(DgObject *d, int32_t sel, bool make)
{
    if (sel < 21) {
        GbPerVar *p = gb_pervar(d, sel, make);
        return p ? &p->source : nullptr;
    }
    // dg_axis_slot gives a negative result when sel is not an axis. Axis slots are part of the
    // object, so make matters only for variables.
    int a = dg_axis_slot(sel);
    return a < 0 ? nullptr : &d->sources[a];
}

GbSource *gb_source_at(DgObject *d, int32_t sel)
{
    GbSource **slot = gb_source_slot(d, sel, false);
    return slot ? *slot : nullptr;
}

/* Puts s in sel's place (installing its function), freeing the source held
 * before; s is freed when sel names no place. */
int32_t gb_source_put(VOhandle g, int32_t sel, GbSource *s)
{
    // Ownership of s passes to this function whether it succeeds or not; callers must not use s
    // after a return of 0.
    DgObject *d = dg_get(g);
    GbSource **slot = d ? gb_source_slot(d, sel, true) : nullptr;
    if (!slot) {
        gb_source_free(s);
        return 0;
    }
    // The order matters: the new function is installed before the old source is freed, so the
    // group at no time has a function whose block leads to freed memory.
    GbSource *old = *slot;
    *slot = s;
    gb_install(d->dg, sel, s);
    gb_source_free(old);
    return 1;
}

/* ---- Stream bodies ---- */

void gb_write_var(VOhandle sm, VDP *v)
{
    // A flag byte comes before the variable, so that an absent one can be stored. gb_read_var
    // expects the same layout.
    sh_write_u8(sm, v ? 1 : 0);
    if (v)
        MAvdsave(v, sm);
}

/* A has-variable byte and the variable; false on a failed read. */
bool gb_read_var(VOhandle sm, VDP **out)
{
    *out = nullptr;
    uint8_t has = sh_read_u8(sm);
    if (vo_sm_failed(sm))
        return false;
    if (has) {
        // What was retrieved is held and stored before the failure test, so even after a failed
        // read the caller owns it and releases it with its record.
        VDP *v = MAvdretrieve(sm);
        *out = gb_hold(v);
        if (vo_sm_failed(sm))
            return false;
    }
    return true;
}

/* A text item copied out of the stream (null stays null). */
char *gb_read_text(VOhandle sm)
{
    return gb_clone(VOsmStrRead(sm));
}

// Writes the kind, 0 for no source, and then a body that depends on it. The order of items must
// match gb_read_source. The variable of a time source is optional and goes through gb_write_var
// with its flag byte, while a variable source writes its variable with no flag. The rings are not
// saved.
void gb_write_source(VOhandle sm, const GbSource *s)
{
    vo_write_i32(sm, s ? s->kind : 0);
    if (!s)
        return;
    switch (s->kind) {
    case VO_DG_TICL_STRINGS: {
        const GbStrings *t = static_cast<const GbStrings *>(s->data);
        vo_write_i32(sm, t->count);
        for (int32_t i = 0; i < t->count; i++)
            VOsmStrWrite(sm, t->texts[i]);
        break;
    }
    case VO_DG_TICL_VAR: {
        const GbVarSource *v = static_cast<const GbVarSource *>(s->data);
        VOsmStrWrite(sm, v->format);
        vo_write_i32(sm, v->width);
        MAvdsave(v->var, sm);
        break;
    }
    case VO_DG_TICL_TIME: {
        const GbTimeSource *t = static_cast<const GbTimeSource *>(s->data);
        VOsmStrWrite(sm, t->format);
        vo_write_i32(sm, t->width);
        gb_write_var(sm, t->var);
        vo_write_i32(sm, t->increment);
        break;
    }
    default:
        break;
    }
}

/* Reads a source body into *out (null for kind 0); false on a failed
 * read or a count the data left cannot hold. */
bool gb_read_source(VOhandle sm, VOhandle graph, GbSource **out)
{
    *out = nullptr;
    // On a failure after the body has begun, *out may hold a partly read source. The callers store
    // it in the object all the same, so that it is released with the object.
    int32_t kind = vo_read_i32(sm);
    if (vo_sm_failed(sm))
        return false;
    switch (kind) {
    case 0:
        return true;
    case VO_DG_TICL_STRINGS: {
        int32_t n = vo_read_i32(sm);
        if (vo_sm_failed(sm))
            return false;
        if (n < 0) {
            vo_sm_damage(sm, "Negative count of tick-label strings.", GB_ROUTINE);
            return false;
        }
        // The count is checked against the data left before the array is allocated, so a damaged
        // count cannot ask for a huge allocation.
        if (!vo_sm_can_hold(sm, n, 2, GB_ROUTINE))
            return false;
        GbSource *s = gb_strings_make(nullptr, 0);
        GbStrings *t = static_cast<GbStrings *>(s->data);
        VUfree(t->texts);
        t->texts = static_cast<char **>(VUmalloc(sizeof(char *) * (size_t)std::max<int32_t>(n, 1)));
        // The count rises with each string read and not in one step, so that gb_source_free sees
        // only filled entries when a read fails halfway.
        t->count = 0;
        *out = s;
        for (int32_t i = 0; i < n; i++) {
            const char *text = VOsmStrRead(sm);
            if (vo_sm_failed(sm))
                return false;
            t->texts[t->count++] = VIstrclone(text ? text : "");
        }
        return true;
    }
    case VO_DG_TICL_VAR: {
        char *format = gb_read_text(sm);
        int32_t width = vo_read_i32(sm);
        // The variable is read only while the stream is sound. It is held here, so the source is
        // made with hold false.
        VDP *var = vo_sm_failed(sm) ? nullptr : gb_hold(MAvdretrieve(sm));
        *out = gb_var_make(graph, format, var, width, false);
        gb_free(format);
        return !vo_sm_failed(sm);
    }
    case VO_DG_TICL_TIME: {
        char *format = gb_read_text(sm);
        int32_t width = vo_read_i32(sm);
        VDP *var = nullptr;
        bool ok = !vo_sm_failed(sm) && gb_read_var(sm, &var);
        // The increment follows the variable in the stream and can be read only when the variable
        // was read completely.
        int32_t increment = ok ? vo_read_i32(sm) : 0;
        *out = gb_time_make(graph, format, var, increment, width, false);
        gb_free(format);
        return ok && !vo_sm_failed(sm);
    }
    // Kinds without a body carry only their number. They are kept as sources, so
    // VOdgGetTickLabelType still reports the kind.
    default:
        *out = gb_source_new(kind, nullptr);
        return true;
    }
}

void gb_write_rec(VOhandle sm, const GbVarRec *r)
{
    sh_write_u8(sm, r ? 1 : 0);
    if (!r)
        return;
    gb_write_var(sm, r->var);
    VOsmStrWrite(sm, r->format);
}

// Counterpart of gb_write_rec. An absent record succeeds with null, while a failure later on
// leaves a valid record in *out for the caller to own.
bool gb_read_rec(VOhandle sm, GbVarRec **out)
{
    *out = nullptr;
    uint8_t present = sh_read_u8(sm);
    if (vo_sm_failed(sm))
        return false;
    if (!present)
        return true;
    VDP *var = nullptr;
    bool ok = gb_read_var(sm, &var);
    // The record is made even when the variable's read failed, so that a variable already held has
    // an owner. The variable is set directly because gb_read_var has taken the reference.
    GbVarRec *r = gb_rec_make(nullptr, nullptr);
    r->var = var;
    *out = r;
    if (!ok)
        return false;
    r->format = gb_read_text(sm);
    // The kind is not stored in the stream but derived again from the format.
    r->kind = gb_format_kind(r->format);
    return !vo_sm_failed(sm);
}

void gb_write_pervar(VOhandle sm, const GbPerVar *p)
{
    sh_write_u8(sm, p ? 1 : 0);
    if (!p)
        return;
    sh_write_u8(sm, p->thresh ? 1 : 0);
    if (p->thresh) {
        // The count itself is not written. The reader takes it from the variable's own colour
        // table, so the writer must use the table's count too, and not that of the record; entries
        // the record lacks are written as absent.
        int32_t count = gb_thresh_count(p->var);
        for (int32_t i = 0; i < count; i++)
            gb_write_var(sm, i < p->thresh->count ? p->thresh->vars[i] : nullptr);
    }
    sh_write_u8(sm, p->range ? 1 : 0);
    if (p->range) {
        gb_write_var(sm, p->range->low);
        gb_write_var(sm, p->range->high);
    }
    gb_write_source(sm, p->source);
    gb_write_rec(sm, p->valueLabel);
}

// Reads what gb_write_pervar wrote for variable n, which must already be in the group with its
// colour table, because the number of threshold entries comes from there.
bool gb_read_pervar(VOhandle sm, DgObject *d, VOhandle g, int32_t n)
{
    uint8_t present = sh_read_u8(sm);
    if (vo_sm_failed(sm))
        return false;
    if (!present)
        return true;
    GbPerVar *p = gb_pervar(d, n, true);
    if (!p)
        return false;
    if (sh_read_u8(sm)) {
        int32_t count = gb_thresh_count(p->var);
        if (!vo_sm_can_hold(sm, count, 1, GB_ROUTINE))
            return false;
        // The record is attached to the variable before its entries are filled, so a failure in
        // the loop leaves nothing without an owner.
        gb_thresh_free(p->thresh);
        p->thresh = gb_thresh_make(count);
        for (int32_t i = 0; i < count; i++)
            if (!gb_read_var(sm, &p->thresh->vars[i]))
                return false;
    }
    if (vo_sm_failed(sm))
        return false;
    if (sh_read_u8(sm)) {
        if (!p->range)
            p->range = gb_range_make();
        if (!gb_read_var(sm, &p->range->low) || !gb_read_var(sm, &p->range->high))
            return false;
    }
    GbSource *s = nullptr;
    bool ok = !vo_sm_failed(sm) && gb_read_source(sm, g, &s);
    // The source is stored and installed before ok is looked at, so a partly read one is still
    // owned by the record.
    if (s) {
        gb_source_free(p->source);
        p->source = s;
        gb_install(d->dg, n, s);
    }
    if (!ok)
        return false;
    return gb_read_rec(sm, &p->valueLabel);
}

/* Whether a version holds the axis-label records (and the data-background
 * colour): 35 on, and 0 (the current release). */
bool gb_has_axis_labels(int32_t v)
{
    return v == 0 || v >= 35;
}

/* ---- Variable-driven texts ---- */

/* The record slot of sel's label: the title (sel 0 stands for it here),
 * an axis label, or variable sel's value label. */
GbVarRec **gb_rec_slot(DgObject *d, int32_t sel, bool title, bool make)
{
    // The title wins over sel, which is why the title setters can pass 0, a value that names
    // neither an axis nor a variable.
    if (title)
        return &d->titleVar;
    int a = dg_axis_slot(sel);
    if (a >= 0)
        return &d->labelVars[a];
    GbPerVar *p = gb_pervar(d, sel, make);
    return p ? &p->valueLabel : nullptr;
}

// With a variable, this binds sel's text to it; the text itself appears with the next gb_refresh.
// Without one, it drops the binding and clears the text shown.
int32_t gb_rec_put(VOhandle g, int32_t sel, bool title, VDP *variable, const char *format)
{
    DgObject *d = dg_get(g);
    if (!d)
        return 0;
    // A per-variable record is created only for a new binding, not for a removal.
    GbVarRec **slot = gb_rec_slot(d, sel, title, variable != nullptr);
    // Clearing the value label of a variable that has no record must still remove the label it may
    // show.
    if (!slot && !variable && sel >= 1 && sel < 21 && sel <= gb_count(d->dg)) {
        VPvdvallabel(VGdgvd(d->dg, sel), nullptr);   /* no binding to drop */
        return 1;
    }
    if (!slot)
        return 0;
    if (variable) {
        // The new record takes its reference before the old one is freed. If the same variable is
        // bound again, it is thus held throughout.
        GbVarRec *r = gb_rec_make(variable, format);
        gb_rec_free(*slot);
        *slot = r;
        return 1;
    }
    if (title)
        VPdgtitle(d->dg, nullptr);
    else if (dg_axis_slot(sel) >= 0)
        VPdgaxlabel(d->dg, sel, nullptr);
    else
        VPvdvallabel(VGdgvd(d->dg, sel), nullptr);
    gb_rec_free(*slot);
    return 1;
}

// The results point into the record and stay owned by it, so they last only until the binding
// changes. Without a binding both are set to null.
void gb_rec_get(VOhandle g, int32_t sel, bool title, VDP **variable, char **format)
{
    DgObject *d = dg_get(g);
    GbVarRec **slot = d ? gb_rec_slot(d, sel, title, false) : nullptr;
    GbVarRec *r = slot ? *slot : nullptr;
    if (variable)
        *variable = r ? r->var : nullptr;
    if (format)
        *format = r ? r->format : nullptr;
}

// A missing variable counts as 0, which lets the walk in gb_for_each_vdp go on.
int32_t gb_visit(VOhandle g, VDP *v, VOvdpFn fn, void *data)
{
    return v ? fn(g, v, data) : 0;
}

} // namespace

/* ---- Called by the graph object ---- */

int32_t gb_format_kind(const char *format)
{
    // Sorts a format by its first conversion into the type of value it takes: "%5ld" gives 5,
    // "%lu" gives 6, "%.2f" gives 8. Text conversions and formats without any conversion give 0,
    // for which gb_format_value goes by the variable's type.
    const char *p = gb_first_conversion(format);
    if (!p)
        return 0;
    p++;
    while (*p && std::strchr(" #+-0", *p))
        p++;
    gb_digits(p);
    if (*p == '.') {
        p++;
        gb_digits(p);
    }
    gb_skip_length(p);
    if (*p && std::strchr("CXcdiox", *p))
        return 5;
    if (*p == 'u')
        return 6;
    if (*p && std::strchr("EGefg", *p))
        return 8;
    return 0;
}

GbExtent gb_printf_extent(const char *format, int32_t width)
{
    return gb_extent(format, width, gb_printf_width);
}

GbExtent gb_strftime_extent(const char *format, int32_t width)
{
    return gb_extent(format ? format : "%X", width, gb_strftime_width);
}

void gb_format_value(VDP *var, const char *format, int32_t kind, char *out, int32_t room)
{
    if (room < 1)
        return;
    // The output is emptied first, so a missing or invalid variable yields an empty text.
    out[0] = '\0';
    if (!var || !VIvdvalid(var, nullptr))
        return;
    /* Formatted into a label's full room, then cut to the room asked. */
    char full[GB_ROOM];
    full[0] = '\0';
    if (VGvdtype(var) == 9) {
        std::string text = gb_text_of(var);
        // A format that does not take exactly one text argument is ignored, and the text is used
        // as it is.
        if (format && VIsprintfCheckFormat(format, nullptr, nullptr, 9, nullptr) == 1)
            VIsprintf(full, GB_ROOM, format, text.c_str());
        else
            gb_copy_text(full, GB_ROOM, text.c_str());
        gb_copy_text(out, room, full);
        return;
    }
    double v = gb_value(var);
    /* The format is used only with the one conversion that suits the value
     * passed for its kind; otherwise the default form of the kind. */
    bool use = false;
    // Signed and unsigned kinds share the check for type 5. For kind 0 no check is made and use
    // stays false, so the format is not applied to a number.
    if (kind == 5 || kind == 6)
        use = VIsprintfCheckFormat(format, nullptr, nullptr, 5, nullptr) == 1;
    else if (kind == 8)
        use = VIsprintfCheckFormat(format, nullptr, nullptr, 8, nullptr) == 1;
    // Kind 0 falls back to the variable's own type. A variable of type 8 with the format "%s" is
    // thus shown with "%g".
    int32_t k = kind ? kind : VGvdtype(var);
    int32_t whole = vo_trunc32(v);
    switch (k) {
    case 5:
        VIsprintf(full, GB_ROOM, use ? format : "%ld", whole);
        break;
    case 6: {
        // The value is brought into range before the cast, because converting a double that does
        // not fit is undefined in C++. Negative values pass through a signed integer and wrap: -1
        // becomes 4294967295, 5000000000 is held at 4294967295, and infinities and NaN become 0.
        double u = std::isfinite(v) ? std::clamp(std::trunc(v), (double)INT32_MIN, 4294967295.0) : 0.0;
        uint32_t w = u < 0 ? (uint32_t)(int32_t)u : (uint32_t)u;
        VIsprintf(full, GB_ROOM, use ? format : "%lu", w);
        break;
    }
    case 7:
    case 8:
        VIsprintf(full, GB_ROOM, use ? format : "%g", v);
        break;
    default:
        VIsprintf(full, GB_ROOM, "%d", whole);
        break;
    }
    gb_copy_text(out, room, full);
}

void gb_release_all(DgObject *d)
{
    for (int a = 0; a < 3; a++) {
        // The axis drops its label function before the source is freed, as the function's block
        // leads to that source.
        if (d->sources[a] && d->dg)
            VPdgticlabfcn(d->dg, dg_axis_sel(a), nullptr, nullptr, 0);
        gb_source_free(d->sources[a]);
        gb_rec_free(d->labelVars[a]);
    }
    gb_rec_free(d->titleVar);
    for (GbPerVar *p = d->perVar; p;) {
        // The link is fetched first because p is freed within the loop.
        GbPerVar *next = p->next;
        // The descriptor is touched only if it is still in the group; one that has left may no
        // longer exist.
        int32_t n = gb_position(d->dg, p->var);
        if (n) {
            if (p->source)
                VPvdticlabfcn(p->var, nullptr, nullptr, 0);
            p->var->gorec = nullptr;
        }
        gb_pervar_free_one(p);
        p = next;
    }
    d->perVar = nullptr;
}

// Rebuilds all bindings in another graph object. The target must not hold any yet, because its
// slots are overwritten without being freed, and its group must already contain its variables.
void gb_copy_all(const DgObject *from, DgObject *to, VOhandle toHandle)
{
    for (int a = 0; a < 3; a++) {
        if (from->sources[a]) {
            to->sources[a] = gb_source_copy(from->sources[a], toHandle);
            gb_install(to->dg, dg_axis_sel(a), to->sources[a]);
        }
        to->labelVars[a] = gb_rec_copy(from->labelVars[a]);
    }
    to->titleVar = gb_rec_copy(from->titleVar);
    for (const GbPerVar *p = from->perVar; p; p = p->next) {
        // Variables correspond by position: the record of the third variable goes to the third
        // variable of the target. Records whose variable has left the group, or has no counterpart
        // there, are skipped.
        int32_t n = gb_position(from->dg, p->var);
        GbPerVar *c = n ? gb_pervar(to, n, true) : nullptr;
        if (!c)
            continue;
        if (p->thresh) {
            c->thresh = gb_thresh_make(p->thresh->count);
            for (int32_t i = 0; i < p->thresh->count; i++)
                c->thresh->vars[i] = gb_copy_var(p->thresh->vars[i]);
        }
        if (p->range) {
            c->range = gb_range_make();
            c->range->low = gb_copy_var(p->range->low);
            c->range->high = gb_copy_var(p->range->high);
        }
        if (p->source) {
            c->source = gb_source_copy(p->source, toHandle);
            gb_install(to->dg, n, c->source);
        }
        c->valueLabel = gb_rec_copy(p->valueLabel);
    }
}

// Run on each data take: appends to the sources, applies thresholds and ranges, and renews changed
// texts. A variable or time source counts as a change each time, since it gains an entry whether
// or not its value moved.
void gb_refresh(DgObject *d)
{
    if (M_runtype == 1)
        return;
    bool changed = false;
    // The operator |= evaluates the call in every pass. A short-circuiting || would skip the
    // appends after the first change, and the rings would fall out of step.
    for (GbSource *s : d->sources)
        changed |= gb_source_append(s);
    char text[GB_ROOM];
    for (GbPerVar *p = d->perVar; p; p = p->next) {
        if (!gb_position(d->dg, p->var))
            continue;   /* the variable left the group */
        changed |= gb_thresh_refresh(p);
        changed |= gb_range_refresh(p);
        changed |= gb_source_append(p->source);
        if (p->valueLabel && gb_rec_refresh(p->valueLabel, text)) {
            VPvdvallabel(p->var, text);
            changed = true;
        }
    }
    if (d->titleVar && gb_rec_refresh(d->titleVar, text)) {
        VPdgtitle(d->dg, text);
        changed = true;
    }
    for (int a = 0; a < 3; a++)
        if (d->labelVars[a] && gb_rec_refresh(d->labelVars[a], text)) {
            VPdgaxlabel(d->dg, dg_axis_sel(a), text);
            changed = true;
        }
    if (changed) {
        // The group is reset only at the first change; while redrawNeeded is still set, further
        // changes add nothing.
        if (!d->redrawNeeded)
            VPdgdfreset(d->dg);
        d->redrawNeeded = 1;
    }
}

// The order is the contract with gb_read: three axis sources, the title, the axis labels if the
// version has them, then one entry for each variable of the group.
void gb_save(const DgObject *d, VOhandle stream)
{
    for (const GbSource *s : d->sources)
        gb_write_source(stream, s);
    gb_write_rec(stream, d->titleVar);
    if (gb_has_axis_labels(sh_write_version(stream)))
        for (const GbVarRec *r : d->labelVars)
            gb_write_rec(stream, r);
    int32_t n = gb_count(d->dg);
    for (int32_t i = 1; i <= n; i++) {
        VDP *vd = VGdgvd(d->dg, i);
        // The list is searched by descriptor. A variable without a record still writes its absent
        // byte, which keeps the entries aligned with the positions.
        const GbPerVar *p = d->perVar;
        while (p && p->var != vd)
            p = p->next;
        gb_write_pervar(stream, p);
    }
}

// Reads the layout of gb_save into an object whose group already has its variables. After a
// failure, whatever was read stays attached to the object, for gb_release_all to free.
bool gb_read(DgObject *d, VOhandle g, VOhandle stream, int32_t version)
{
    for (int a = 0; a < 3; a++) {
        GbSource *s = nullptr;
        bool ok = gb_read_source(stream, g, &s);
        // A partly read source is stored and installed before ok is checked, so that the object
        // owns it.
        if (s) {
            d->sources[a] = s;
            gb_install(d->dg, dg_axis_sel(a), s);
        }
        if (!ok)
            return false;
    }
    if (!gb_read_rec(stream, &d->titleVar))
        return false;
    if (gb_has_axis_labels(version))
        for (GbVarRec *&r : d->labelVars)
            if (!gb_read_rec(stream, &r))
                return false;
    int32_t n = gb_count(d->dg);
    for (int32_t i = 1; i <= n; i++)
        if (!gb_read_pervar(stream, d, g, i))
            return false;
    return !vo_sm_failed(stream);
}

// Visits the driving variables and stops at the first callback that returns something other than
// 0, passing that result on. Per-variable bindings come first, then axis sources, title and axis
// labels. A variable bound in several places is visited once for each.
int32_t gb_for_each_vdp(DgObject *d, VOhandle g, VOvdpFn fn, void *data)
{
    int32_t n = gb_count(d->dg);
    for (int32_t i = 1; i <= n; i++) {
        GbPerVar *p = gb_pervar(d, i, false);
        if (!p)
            continue;
        if (p->thresh)
            for (int32_t k = 0; k + 1 < p->thresh->count; k++)
                if (int32_t r = gb_visit(g, p->thresh->vars[k], fn, data))
                    return r;
        if (p->range) {
            if (int32_t r = gb_visit(g, p->range->low, fn, data))
                return r;
            if (int32_t r = gb_visit(g, p->range->high, fn, data))
                return r;
        }
        if (int32_t r = gb_visit(g, gb_source_var(p->source), fn, data))
            return r;
        if (p->valueLabel)
            if (int32_t r = gb_visit(g, p->valueLabel->var, fn, data))
                return r;
    }
    for (GbSource *s : d->sources)
        if (int32_t r = gb_visit(g, gb_source_var(s), fn, data))
            return r;
    if (d->titleVar)
        if (int32_t r = gb_visit(g, d->titleVar->var, fn, data))
            return r;
    for (GbVarRec *rec : d->labelVars)
        if (rec)
            if (int32_t r = gb_visit(g, rec->var, fn, data))
                return r;
    return 0;
}

QN_BEGIN_DECLS

/* ---- Tick-label sources ---- */

int32_t VOdgSetTickLabelStrings(VOhandle g, int32_t sel, const char *const *strings, int32_t n)
{
    // The arguments are checked before anything is copied. A count of 0 with no array is allowed
    // and gives an empty table.
    if (!dg_get(g) || n < 0 || (n > 0 && !strings))
        return 0;
    return gb_source_put(g, sel, gb_strings_make(strings, n));
}

int32_t VOdgSetTickLabelStringsArray(VOhandle g, int32_t sel, const char *const *strings, int32_t n)
{
    return VOdgSetTickLabelStrings(g, sel, strings, n);
}

int32_t VOdgSetTickLabelVar(VOhandle g, int32_t sel, const char *format, VDP *variable, int32_t width)
{
    // The handle is tested before the source is made, because making it already asks the graph for
    // its slot count.
    if (!dg_get(g))
        return 0;
    return gb_source_put(g, sel, gb_var_make(g, format, variable, width, true));
}

int32_t VOdgSetTickLabelTime(VOhandle g, int32_t sel, const char *format, VDP *variable, int32_t increment,
                             int32_t width)
{
    if (!dg_get(g))
        return 0;
    return gb_source_put(g, sel, gb_time_make(g, format, variable, increment, width, true));
}

// The array handed out is the source's own, not a copy; it must not be freed and lasts until the
// source is replaced or removed.
int32_t VOdgGetTickLabelStrings(VOhandle g, int32_t sel, char ***strings, int32_t *n)
{
    DgObject *d = dg_get(g);
    GbSource *s = d ? gb_source_at(d, sel) : nullptr;
    if (!s || s->kind != VO_DG_TICL_STRINGS)
        return 0;
    GbStrings *t = static_cast<GbStrings *>(s->data);
    if (strings)
        *strings = t->texts;
    if (n)
        *n = t->count;
    return 1;
}

// Returns 0 and leaves the outputs untouched unless sel holds a variable source. The format and
// variable handed out still belong to the source.
int32_t VOdgGetTickLabelVar(VOhandle g, int32_t sel, char **format, VDP **variable, int32_t *width)
{
    DgObject *d = dg_get(g);
    GbSource *s = d ? gb_source_at(d, sel) : nullptr;
    if (!s || s->kind != VO_DG_TICL_VAR)
        return 0;
    GbVarSource *v = static_cast<GbVarSource *>(s->data);
    if (format)
        *format = v->format;
    if (variable)
        *variable = v->var;
    if (width)
        *width = v->width;
    return 1;
}

int32_t VOdgGetTickLabelTime(VOhandle g, int32_t sel, char **format, VDP **variable, int32_t *increment,
                             int32_t *width)
{
    DgObject *d = dg_get(g);
    GbSource *s = d ? gb_source_at(d, sel) : nullptr;
    if (!s || s->kind != VO_DG_TICL_TIME)
        return 0;
    GbTimeSource *t = static_cast<GbTimeSource *>(s->data);
    if (format)
        *format = t->format;
    if (variable)
        *variable = t->var;
    if (increment)
        *increment = t->increment;
    if (width)
        *width = t->width;
    return 1;
}

int32_t VOdgGetTickLabelType(VOhandle g, int32_t sel)
{
    DgObject *d = dg_get(g);
    GbSource *s = d ? gb_source_at(d, sel) : nullptr;
    return s ? s->kind : 0;
}

void VOdgRemoveTickLabels(VOhandle g, int32_t sel)
{
    DgObject *d = dg_get(g);
    GbSource **slot = d ? gb_source_slot(d, sel, false) : nullptr;
    if (!slot || !*slot)
        return;
    // The slot is emptied and the function removed before the source is freed, so nothing can
    // reach it afterwards.
    GbSource *s = *slot;
    *slot = nullptr;
    gb_install(d->dg, sel, nullptr);
    gb_source_free(s);
}

void VOdgSetTickLabelEval(VOhandle g, int32_t axis)
{
    DgObject *d = dg_get(g);
    // Only axes are accepted here; a variable's position is ignored.
    if (!d || dg_axis_slot(axis) < 0)
        return;
    /* An evaluated source carries nothing yet: the axis keeps no label
     * function that could reach the source replaced. */
    gb_source_put(g, axis, gb_source_new(99, nullptr));
}

int32_t VOdgGetTickLabelEval(VOhandle, int32_t)
{
    return 0;
}

// Label function of variable sources. A null value asks for the extent; otherwise the tick value
// is the number of a stored entry, and the answer is that entry's text.
int VOdgticlabvarfcn(void *block, double *value, char *out, VItd *)
{
    if (!out)
        return 0;
    GbSource *s = nullptr;
    if (block)
        std::memcpy(&s, block, sizeof s);
    if (!s || s->kind != VO_DG_TICL_VAR) {
        out[0] = '\0';
        return 0;
    }
    GbVarSource *v = static_cast<GbVarSource *>(s->data);
    if (!value) {
        gb_write_extent(out, v->extent);
        return 1;
    }
    out[0] = '\0';
    if (v->ring.size < 1)
        return 1;
    double x = std::trunc(*value);
    // The range is tested on the double, before the cast to 32 bits, which keeps NaN and huge
    // values out. A tick at 3.7 is cut to entry 3; numbers outside 1 to the counter give an empty
    // label.
    if (x >= 1 && x <= v->ring.counter)
        gb_ring_get(v->ring, v->graph, (int32_t)x, v->extent.total, out);
    return 1;
}

// Works like VOdgticlabvarfcn for stored entries, but can also label ticks beyond the newest entry
// by projecting the time forward.
int VOdgticlabtimefcn(void *block, double *value, char *out, VItd *)
{
    if (!out)
        return 0;
    GbSource *s = nullptr;
    if (block)
        std::memcpy(&s, block, sizeof s);
    if (!s || s->kind != VO_DG_TICL_TIME) {
        out[0] = '\0';
        return 0;
    }
    GbTimeSource *t = static_cast<GbTimeSource *>(s->data);
    if (!value) {
        gb_write_extent(out, t->extent);
        return 1;
    }
    out[0] = '\0';
    // Infinity has to be refused here, since it would pass as a tick beyond the newest entry.
    if (t->ring.size < 1 || !std::isfinite(*value))
        return 1;
    double x = std::trunc(*value);
    if (x > t->ring.counter) {
        if (t->increment < 1)
            return 1;
        // With the last time at 1000, an increment of 5 and 10 entries stored, tick 12 stands for
        // 1000 + 5 * 2 = 1010. Without a positive increment such ticks stay blank.
        double at = (double)t->lastTime + (double)t->increment * (x - t->ring.counter);
        // The bounds keep the conversion to time_t defined, and the negated form refuses NaN as
        // well.
        if (!(at >= -9.0e15 && at <= 9.0e15))
            return 1;
        time_t when = (time_t)at;
        struct tm tm;
        char text[128] = "";
        if (!localtime_r(&when, &tm) || std::strftime(text, sizeof text, t->format ? t->format : "%X", &tm) == 0)
            return 1;
        gb_copy_text(out, (int32_t)t->extent.total + 1, text);
    } else if (x > 0) {
        gb_ring_get(t->ring, t->graph, (int32_t)x, t->extent.total, out);
    }
    return 1;
}

/* ---- Variable-driven texts, ranges and thresholds ---- */

int32_t VOdgSetTitleVar(VOhandle g, VDP *variable, const char *format)
{
    return gb_rec_put(g, 0, true, variable, format);
}

void VOdgGetTitleVar(VOhandle g, VDP **variable, char **format)
{
    gb_rec_get(g, 0, true, variable, format);
}

int32_t VOdgSetLabelVar(VOhandle g, int32_t sel, VDP *variable, const char *format)
{
    return gb_rec_put(g, sel, false, variable, format);
}

void VOdgGetLabelVar(VOhandle g, int32_t sel, VDP **variable, char **format)
{
    gb_rec_get(g, sel, false, variable, format);
}

// Axis selectors are turned away, because gb_rec_put would otherwise bind the axis label in place
// of a value label.
int32_t VOdgSetValueLabelVar(VOhandle g, int32_t n, VDP *variable, const char *format)
{
    if (dg_axis_slot(n) >= 0)
        return 0;
    return gb_rec_put(g, n, false, variable, format);
}

void VOdgGetValueLabelVar(VOhandle g, int32_t n, VDP **variable, char **format)
{
    // The outputs are still set to null for an axis selector, so the caller does not read stale
    // pointers.
    if (dg_axis_slot(n) >= 0) {
        if (variable)
            *variable = nullptr;
        if (format)
            *format = nullptr;
        return;
    }
    gb_rec_get(g, n, false, variable, format);
}

int32_t VOdgSetRangeVars(VOhandle g, int32_t n, VDP *low, VDP *high)
{
    DgObject *d = dg_get(g);
    // A record is made only when there is something to bind. Clearing the range of a variable that
    // has no record returns 0.
    GbPerVar *p = d ? gb_pervar(d, n, low || high) : nullptr;
    if (!p)
        return 0;
    if (!low && !high) {
        gb_range_free(p->range);
        return 1;
    }
    if (!p->range)
        p->range = gb_range_make();
    // The old variables are released only after the new ones are held, so binding the same
    // variable again cannot drop its last reference in between.
    VDP *oldLow = p->range->low, *oldHigh = p->range->high;
    p->range->low = gb_hold(low);
    p->range->high = gb_hold(high);
    // Makes the next refresh apply the range even if the values equal those last seen.
    p->range->refreshed = 0;
    gb_release(oldLow);
    gb_release(oldHigh);
    return 1;
}

void VOdgGetRangeVars(VOhandle g, int32_t n, VDP **low, VDP **high)
{
    DgObject *d = dg_get(g);
    GbPerVar *p = d ? gb_pervar(d, n, false) : nullptr;
    if (low)
        *low = p && p->range ? p->range->low : nullptr;
    if (high)
        *high = p && p->range ? p->range->high : nullptr;
}

// Null for variables removes the binding. Otherwise the array must have as many entries as the
// descriptor's colour table, since that many are read; entries may be null where no variable
// drives the threshold.
int32_t VOdgSetVarThresholds(VOhandle g, VDP *descriptor, VDP *const *variables)
{
    DgObject *d = dg_get(g);
    int32_t n = d && descriptor ? gb_position(d->dg, descriptor) : 0;
    GbPerVar *p = n ? gb_pervar(d, n, variables != nullptr) : nullptr;
    if (!p)
        return 0;
    GbThresh *old = p->thresh;
    p->thresh = nullptr;
    if (variables) {
        GbThresh *t = gb_thresh_make(gb_thresh_count(descriptor));
        for (int32_t i = 0; i < t->count; i++)
            t->vars[i] = gb_hold(variables[i]);
        p->thresh = t;
    }
    // The old record goes last, so variables present in both arrays stay held.
    gb_thresh_free(old);
    return 1;
}

// The array returned is the record's own. It has as many entries as the colour table had when the
// variables were bound.
VDP **VOdgGetVarThresholds(VOhandle g, VDP *descriptor)
{
    DgObject *d = dg_get(g);
    int32_t n = d && descriptor ? gb_position(d->dg, descriptor) : 0;
    GbPerVar *p = n ? gb_pervar(d, n, false) : nullptr;
    return p && p->thresh ? p->thresh->vars : nullptr;
}

/* ---- String tables ---- */

namespace {

// The data block of the string-table label function. It carries the pointer to the strings and not
// their text, so the array must outlive the installation; the measurements are taken once, when
// the block is made.
struct StrTabBlock {
    char **strings;
    int32_t n;
    uint32_t longest;
    uint16_t lines;
    uint16_t widest;
};

// Measures the table so that a size query needs no scan. For "ab\ncde" the length is 6, with 2
// lines and a widest line of 3. Each maximum is taken over all strings on its own, so the three
// figures may come from different strings.
StrTabBlock gb_strtab_block(char **strings, int32_t n)
{
    StrTabBlock b = {strings, std::max<int32_t>(n, 0), 0, 0, 0};
    for (int32_t i = 0; i < b.n && strings; i++) {
        const char *s = strings[i] ? strings[i] : "";
        uint32_t lines = 1, widest = 0, current = 0;
        size_t len = std::strlen(s);
        for (size_t k = 0; k < len; k++) {
            // As in gb_extent, a break at the very end does not start another line.
            if ((s[k] == '\n' || s[k] == '\r') && s[k + 1]) {
                lines++;
                widest = std::max(widest, current);
                current = 0;
            } else {
                current++;
            }
        }
        widest = std::max(widest, current);
        b.longest = std::max<uint32_t>(b.longest, (uint32_t)std::min<size_t>(len, UINT32_MAX));
        b.lines = (uint16_t)std::max<uint32_t>(b.lines, std::min<uint32_t>(lines, 65535));
        b.widest = (uint16_t)std::max<uint32_t>(b.widest, std::min<uint32_t>(widest, 65535));
    }
    return b;
}

} // namespace

void VUdgticlabtab(QN_DATAGROUP *dg, int32_t axis, char **strings, int32_t n)
{
    StrTabBlock b = gb_strtab_block(strings, n);
    VPdgticlabfcn(dg, axis, VUdgticlabstrfcn, &b, (int32_t)sizeof b);
}

// Serves both kinds of selector: from 21 on the table goes to an axis, below that to the variable
// at that position. A position without a variable is ignored.
void VUdgticlabtab2(QN_DATAGROUP *dg, int32_t sel, char **strings, int32_t n)
{
    if (sel >= 21) {
        VUdgticlabtab(dg, sel, strings, n);
        return;
    }
    VDP *vd = sel >= 1 ? VGdgvd(dg, sel) : nullptr;
    if (!vd)
        return;
    StrTabBlock b = gb_strtab_block(strings, n);
    VPvdticlabfcn(vd, VUdgticlabstrfcn, &b, (int32_t)sizeof b);
}

int VUdgticlabstrfcn(void *block, double *value, char *out, VItd *)
{
    if (!out)
        return 0;
    StrTabBlock b = {nullptr, 0, 0, 0, 0};
    if (block)
        std::memcpy(&b, block, sizeof b);
    // The size query is answered from the block alone, before the strings are looked at; without a
    // block the extent is all zero.
    if (!value) {
        GbExtent e = {std::min<uint32_t>(b.longest, INT32_MAX), b.lines, b.widest};
        gb_write_extent(out, e);
        return 1;
    }
    out[0] = '\0';
    double v = *value;
    // The limit of 1.0e15 keeps the value well inside the range where a double still separates
    // whole numbers and the cast to 64 bits is defined.
    if (b.n < 1 || !b.strings || !std::isfinite(v) || std::fabs(v) > 1.0e15)
        return 1;
    double a = std::fabs(v);
    // Only ticks within a millionth of a whole number get a string: 2.0000001 is labelled, 2.5 is
    // not.
    if (std::fabs(a - std::trunc(a + 0.5)) >= 1e-6)
        return 1;
    int64_t k = (int64_t)std::floor(v + 0.5);
    // The strings repeat in both directions. With 3 strings, ticks 1, 2 and 3 use entries 0, 1 and
    // 2, tick 4 starts again at 0, tick 0 gives -1 and so entry 2, and tick -2 gives -3 and so
    // entry 0. The remainder keeps the sign of k, so the index is at least -n and adding n once is
    // enough.
    int64_t i = k % b.n - 1;
    if (i < 0)
        i += b.n;
    gb_copy_text(out, GB_ROOM, b.strings[i] ? b.strings[i] : "");
    return 1;
}

QN_END_DECLS
