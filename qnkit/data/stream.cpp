/* The object stream (save stream, type 20): typed items over a file or a
 * memory block, in the binary form ("OBIN", words least significant byte
 * first) or the text form ("OEXP", short token groups read back by the
 * same item calls). Every object's Save and Retrieve, the view files and
 * in-memory copies of views go through it. A symbol table per stream lets
 * a shared object be written once and read back once. */
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <new>
#include <algorithm>
#include <unordered_map>
#include <vector>
#include "qnkit/objects/objects_internal.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_stream.h"
#include "qn_tables.h"

namespace {

struct PackedTable {
    int32_t last;
    VTht table;
};

/* A saved handle whose body is being read, and the object made for it so
 * far (0 until the reader records it). */
struct Pending {
    uint32_t saved;
    VOhandle ob;
};

/* The symbol table of a stream: every shared object once per stream, by
 * its 32-bit key. A stream holds one entry for every object it carries, so
 * the table is a hash map kept near one entry a bucket rather than one of
 * the library's tables, whose five-entry chains dominated the reading of
 * large drawings. */
using SymbolTable = std::unordered_map<uint32_t, intptr_t>;

struct Stream {
    VOheader h;             /* type 20, flags 'f' while live */
    uint8_t write;
    uint8_t binary;
    uint16_t lineItems;     /* text items on the current line */
    SymbolTable *symbols;   /* saved handle -> object, made on first use */
    uint8_t callerOwned;
    FILE *file;
    uint8_t *block;
    uint8_t *pos;
    int32_t remaining;
    int32_t capacity;
    int32_t step;
    VOsmGrowFn grow;
    int32_t version;
    uint8_t addrFlag;
    uint8_t failed;         /* an item read has failed */
    uint8_t finished;       /* the closing text has been written */
    PackedTable *packed;    /* 128 tables, for the old reference form */
    /* Reading objects back (see objects_internal.h). */
    int64_t fileSize;       /* a reading file stream's size, -1 when unknown */
    uint8_t damaged;        /* a reader found the data inconsistent: reads fail */
    int32_t nesting;        /* objects being read inside one another */
    Pending *pending;       /* bodies being read, innermost last */
    int32_t pendingCount, pendingCap;
    VOhandle *held;         /* objects released when the stream closes */
    int32_t heldCount, heldCap;
};

constexpr int32_t DEFAULT_BLOCK = 4000;
constexpr size_t TOKEN_SIZE = 200;
constexpr int32_t MAX_STRING = 32767;

VOheapPool *sm_pool;
int32_t sm_live;
char *str_buf;
size_t str_size;
uint8_t save_failed;

/* The stream last found: every item read or written checks its stream
 * handle, so the last one is kept until it is released. */
VOhandle sm_last_handle;
Stream *sm_last;

Stream *sm_get(VOhandle h)
{
    if (h != 0 && h == sm_last_handle)
        return sm_last;
    Stream *s = vo_pool_rec<Stream>(sm_pool, h, VO_STREAM);
    if (!s || s->h.flags != 'f')
        return nullptr;
    sm_last_handle = h;
    sm_last = s;
    return s;
}

bool new_form(const Stream *s)
{
    return s->version >= 41 || s->addrFlag;
}

/* Raw output. */
void sm_put(Stream *s, const void *data, size_t n)
{
    if (s->file) {
        size_t w = n ? fwrite(data, 1, n, s->file) : 0;
        if ((w < n || ferror(s->file)) && !save_failed) {
            save_failed = 1;
            VEerrsignal(VE_WARNING, 27, "view is not saved.", "vo_write");
        }
        return;
    }
    int32_t written = (int32_t)(s->pos - s->block);
    if ((size_t)s->remaining <= n) {
        int32_t more = s->step > (int32_t)n ? s->step : (int32_t)n;
        if (s->remaining + more <= (int32_t)n)
            more = (int32_t)n - s->remaining + 1;
        s->capacity += more;
        s->block = static_cast<uint8_t *>(s->grow(s->block, (size_t)s->capacity));
        s->pos = s->block + written;
        s->remaining = s->capacity - written;
    }
    if (n)
        memcpy(s->pos, data, n);
    s->pos += n;
    s->remaining -= (int32_t)n;
    *s->pos = ' ';
}

void sm_puts(Stream *s, const char *text)
{
    sm_put(s, text, strlen(text));
}

void sm_printf(Stream *s, const char *fmt, ...)
{
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0)
        sm_put(s, buf, (size_t)n < sizeof buf ? (size_t)n : sizeof buf - 1);
}

void put_le(Stream *s, uint64_t v, int bytes)
{
    uint8_t b[8];
    for (int i = 0; i < bytes; i++)
        b[i] = (uint8_t)(v >> (8 * i));
    sm_put(s, b, (size_t)bytes);
}

uint64_t get_le(const uint8_t *b, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++)
        v |= (uint64_t)b[i] << (8 * i);
    return v;
}

/* Before every raw item and number of the text form. */
void text_item(Stream *s)
{
    if (s->lineItems >= 6) {
        sm_puts(s, "\n    ");
        s->lineItems = 0;
    } else {
        s->lineItems++;
    }
}

void text_double(Stream *s, double v)
{
    char buf[64];
    buf[0] = ' ';
    auto r = std::to_chars(buf + 1, buf + sizeof buf, v, std::chars_format::general, 25);
    sm_put(s, buf, (size_t)(r.ptr - buf));
}

/* Raw input. */
void read_beyond(const char *routine)
{
    VEerrsignal(VE_SEVERE, 4, "Reading beyond buffer size given.", routine);
}

bool sm_get_bytes(Stream *s, void *buf, size_t n, const char *routine)
{
    if (s->file) {
        if (fread(buf, 1, n, s->file) == n)
            return true;
        s->failed = 1;
        return false;
    }
    if ((size_t)s->remaining < n) {
        read_beyond(routine);
        s->failed = 1;
        return false;
    }
    memcpy(buf, s->pos, n);
    s->pos += n;
    s->remaining -= (int32_t)n;
    return true;
}

/* One character of a text stream, -1 at the end of the data. */
int sm_getc(Stream *s)
{
    if (s->file)
        return fgetc(s->file);
    if (s->remaining <= 0)
        return -1;
    s->remaining--;
    return *s->pos++;
}

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void sm_ungetc(Stream *s, int c)
{
    if (c < 0)
        return;
    if (s->file) {
        ungetc(c, s->file);
    } else {
        s->pos--;
        s->remaining++;
    }
}

/* Reads one whitespace-separated token, leaving the whitespace that ends
 * it unread (or skipping all of it with skipAfter). Fails at the end of
 * the data and for tokens of more than 199 characters. */
bool read_token(Stream *s, char *tok, const char *routine, bool skipAfter = false)
{
    int c;
    do
        c = sm_getc(s);
    while (is_space(c));
    bool memory = !s->file;
    if (c < 0 || (memory && c == 0)) {
        if (memory && c < 0)
            read_beyond(routine);
        s->failed = 1;
        return false;
    }
    size_t n = 0;
    bool overlong = false;
    while (c >= 0 && !is_space(c) && !(memory && c == 0)) {
        if (n < TOKEN_SIZE - 1)
            tok[n++] = (char)c;
        else
            overlong = true;
        c = sm_getc(s);
    }
    tok[n] = 0;
    if (c < 0) {
        if (memory)
            read_beyond(routine);
        s->failed = 1;
        return false;
    }
    if (skipAfter)
        while (is_space(c))
            c = sm_getc(s);
    sm_ungetc(s, c);
    if (overlong) {
        s->failed = 1;
        return false;
    }
    return true;
}

bool seek_literal(Stream *s, const char *lit)
{
    size_t m = 0;
    while (lit[m]) {
        int c = sm_getc(s);
        if (c < 0) {
            s->failed = 1;
            return false;
        }
        if (c == (unsigned char)lit[m])
            m++;
        else
            m = (c == (unsigned char)lit[0]) ? 1 : 0;
    }
    return true;
}

bool read_hex(Stream *s, uint32_t *v, const char *routine)
{
    char tok[TOKEN_SIZE];
    if (!read_token(s, tok, routine))
        return false;
    *v = (uint32_t)strtoul(tok, nullptr, 16);
    return true;
}

bool read_dec(Stream *s, int32_t *v, const char *routine)
{
    char tok[TOKEN_SIZE];
    if (!read_token(s, tok, routine))
        return false;
    *v = (int32_t)strtol(tok, nullptr, 10);
    return true;
}

bool read_real(Stream *s, double *v, const char *routine)
{
    char tok[TOKEN_SIZE];
    if (!read_token(s, tok, routine))
        return false;
    const char *p = tok;
    if (*p == '+')
        p++;
    double d = 0;
    if (std::from_chars(p, tok + strlen(tok), d).ec != std::errc())
        d = 0;
    *v = d;
    return true;
}

/* A raw item of n bytes of the text form; the count read, 0 on failure. */
int32_t text_read_raw(Stream *s, uint8_t *buf, int32_t n, const char *routine)
{
    char tok[TOKEN_SIZE];
    if (!read_token(s, tok, routine, true))
        return 0;
    if (strcmp(tok, "C:") == 0) {
        for (int32_t i = 0; i < n; i++) {
            int c = sm_getc(s);
            if (c < 0) {
                s->failed = 1;
                return 0;
            }
            buf[i] = (uint8_t)c;
        }
        return n;
    }
    if (strcmp(tok, "D:") == 0) {
        int32_t count = 0;
        if (!read_dec(s, &count, routine))
            return 0;
        for (int32_t i = 0; i < count; i++) {
            uint32_t v = 0;
            if (!read_hex(s, &v, routine))
                return 0;
            if (i < n)
                buf[i] = (uint8_t)v;
        }
        return count;
    }
    if (strcmp(tok, "d:") != 0) {
        s->failed = 1;
        return 0;
    }
    uint32_t lo = 0, hi = 0;
    switch (n) {
    case 1:
    case 2:
    case 4:
        if (!read_hex(s, &lo, routine))
            return 0;
        for (int32_t i = 0; i < n; i++)
            buf[i] = (uint8_t)(lo >> (8 * i));
        return n;
    case 8:
        if (!read_hex(s, &lo, routine) || !read_hex(s, &hi, routine))
            return 0;
        for (int i = 0; i < 4; i++) {
            buf[i] = (uint8_t)(lo >> (8 * i));
            buf[4 + i] = (uint8_t)(hi >> (8 * i));
        }
        return n;
    default:
        for (int32_t i = 0; i < n; i++) {
            if (!read_hex(s, &lo, routine))
                return 0;
            buf[i] = (uint8_t)lo;
        }
        return n;
    }
}

int32_t read_raw(Stream *s, void *buf, int32_t n, const char *routine)
{
    if (!s || s->write || s->damaged || n < 0)
        return 0;
    if (!s->binary)
        return text_read_raw(s, static_cast<uint8_t *>(buf), n, routine);
    return sm_get_bytes(s, buf, (size_t)n, routine) ? n : 0;
}

void write_raw(Stream *s, const void *data, int32_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(data);
    if (s->binary) {
        sm_put(s, b, (size_t)n);
        return;
    }
    text_item(s);
    switch (n) {
    case 1:
        sm_printf(s, " d: %x", (unsigned)(int32_t)(int8_t)b[0]);
        return;
    case 2:
        sm_printf(s, " d: %x", (unsigned)(int32_t)(int16_t)get_le(b, 2));
        return;
    case 4:
        sm_printf(s, " d: %x", (unsigned)get_le(b, 4));
        return;
    case 8:
        sm_printf(s, " d: %x %x", (unsigned)get_le(b, 4), (unsigned)get_le(b + 4, 4));
        return;
    }
    bool printable = true;
    for (int32_t i = 0; i < n && printable; i++)
        printable = b[i] >= 33 && b[i] <= 126;
    if (printable) {
        sm_puts(s, " C: ");
        sm_put(s, b, (size_t)n);
        return;
    }
    sm_printf(s, " D: %d\n", n);
    int chars = 0;
    for (int32_t i = 0; i < n; i++) {
        char text[16];
        unsigned v = (unsigned)(int32_t)(int8_t)b[i];
        int len = chars > 70 ? snprintf(text, sizeof text, " %x\n", v)
                             : snprintf(text, sizeof text, " %x", v);
        chars = chars > 70 ? len : chars + len;
        sm_put(s, text, (size_t)len);
    }
}

/* The shared buffer for string results, at least len + 1 and 512 bytes. */
char *string_buffer(size_t len)
{
    size_t need = len + 1 > 512 ? len + 1 : 512;
    if (str_size < need) {
        str_buf = static_cast<char *>(VUrealloc(str_buf, need));
        str_size = need;
    }
    return str_buf;
}

void free_packed(Stream *s)
{
    if (!s->packed)
        return;
    for (int i = 0; i < 128; i++)
        if (s->packed[i].table)
            VThtdestroy(s->packed[i].table, nullptr, nullptr);
    VUfree(s->packed);
    s->packed = nullptr;
}

/* The header type and flags of a handle as written with a reference. */
void ref_bytes(VOhandle ob, uint8_t *type, uint8_t *flags)
{
    *type = *flags = 0;
    if (ob == 0)
        return;
    if ((ob & 3) == 3) {
        *type = (uint8_t)((ob & 0xFF) >> 2);
        return;
    }
    /* Only a word inside the pool range is read as a record. */
    if (VOhpIndexInRange((uintptr_t)ob) && VOhpIndexInRange((uintptr_t)ob + 2)) {
        const uint8_t *p = reinterpret_cast<const uint8_t *>((uintptr_t)ob);
        *type = p[0];
        *flags = p[1];
    }
}

/* Grows an array of n items of the given size to hold at least one more;
 * false when that is impossible. */
template <class T> bool grow_for_one(T *&items, int32_t n, int32_t &cap)
{
    if (n < cap)
        return true;
    if (cap > INT32_MAX / 2 - 8)
        return false;
    int32_t ncap = cap ? cap * 2 : 16;
    items = static_cast<T *>(VUrealloc(items, sizeof(T) * (size_t)ncap));
    cap = ncap;
    return true;
}

/* The bytes a reading stream still holds, -1 when unknown. */
int64_t sm_left(Stream *s)
{
    if (!s->file)
        return s->remaining;
    if (s->fileSize < 0)
        return -1;
    long at = ftell(s->file);
    if (at < 0)
        return -1;
    return s->fileSize > at ? s->fileSize - at : 0;
}

/* Releases the objects handed to the stream; a release may free them and
 * what they hold. */
void release_held(Stream *s)
{
    VOhandle *held = s->held;
    int32_t n = s->heldCount;
    s->held = nullptr;
    s->heldCount = s->heldCap = 0;
    /* Dynamic objects have no reference count: one the stream read that is
     * attached to no object and held by no slot has no other holder, so it
     * is freed (after the others, which may still let it go themselves). */
    std::vector<VOhandle> dynamics;
    for (int32_t i = 0; i < n; i++) {
        if (vo_raw_type(held[i]) == VO_DYNAMIC) {
            if (std::find(dynamics.begin(), dynamics.end(), held[i]) == dynamics.end())
                dynamics.push_back(held[i]);
            continue;
        }
        VOobDereference(held[i]);
    }
    if (held)
        VUfree(held);
    for (VOhandle dyn : dynamics)
        if (vo_raw_type(dyn) == VO_DYNAMIC && !vo_slot_holds_dynamic(dyn) &&
            VO_services.dyDetachObject)
            VO_services.dyDetachObject(dyn, 0);
}

/* A damaged stream gives up what it holds as soon as the outermost read
 * has returned: no reader is then left holding a part of those objects,
 * and no read can name them again. */
void settle(Stream *s)
{
    if (s->damaged && s->pendingCount == 0 && s->nesting == 0)
        release_held(s);
}

/* The symbol table value for a key, when it is a handle: -1 when the key
 * is recorded with a value that is no handle (a refused slot key). */
int64_t symbol_value(Stream *s, uint32_t saved)
{
    if (!s->symbols)
        return 0;
    auto it = s->symbols->find(saved);
    if (it == s->symbols->end())
        return 0;
    intptr_t value = it->second;
    if (value <= 0 || (uintptr_t)value > 0xFFFFFFFFu)
        return -1;
    return (int64_t)value;
}

Pending *find_pending(Stream *s, uint32_t saved)
{
    for (int32_t i = s->pendingCount - 1; i >= 0; i--)
        if (s->pending[i].saved == saved)
            return &s->pending[i];
    return nullptr;
}

void stream_release(Stream *s)
{
    delete s->symbols;
    s->symbols = nullptr;
    release_held(s);
    if (s->pending)
        VUfree(s->pending);
    s->pending = nullptr;
    s->pendingCount = s->pendingCap = 0;
    free_packed(s);
    s->h.flags = 0;
    if (sm_last == s) {
        sm_last = nullptr;
        sm_last_handle = 0;
    }
    VOhpDelete(sm_pool, s);
    if (--sm_live == 0) {
        VOhpDestroy(sm_pool);
        sm_pool = nullptr;
    }
}

void write_closing_text(Stream *s)
{
    if (s->finished || !s->write || s->binary)
        return;
    sm_puts(s, "\n");
    if (!s->file) {
        uint8_t zero = 0;
        sm_put(s, &zero, 1);
    }
    s->finished = 1;
}

} // namespace

int32_t vo_sm_failed(VOhandle sm)
{
    Stream *s = sm_get(sm);
    return (!s || s->failed) ? 1 : 0;
}

int32_t vo_sm_damage(VOhandle sm, const char *message, const char *routine)
{
    Stream *s = sm_get(sm);
    if (s && !s->damaged) {
        s->damaged = 1;
        s->failed = 1;
        VEerrsignal(VE_SEVERE, 4, message, routine);
    }
    return 0;
}

int32_t vo_sm_damaged(VOhandle sm)
{
    Stream *s = sm_get(sm);
    return (!s || s->damaged) ? 1 : 0;
}

int32_t vo_sm_can_hold(VOhandle sm, int64_t count, int32_t width, const char *routine)
{
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged)
        return 0;
    int64_t per = s->binary ? (width > 0 ? width : 1) : 2;
    int64_t left = sm_left(s);
    if (count < 0 || (left >= 0 && count > left / per))
        return vo_sm_damage(sm, "Object stream damaged: a count exceeds the data left.", routine);
    return 1;
}

int32_t vo_sm_nest(VOhandle sm, int32_t delta)
{
    Stream *s = sm_get(sm);
    if (!s)
        return 0;
    if (delta < 0) {
        if (s->nesting > 0)
            s->nesting--;
        settle(s);
        return 1;
    }
    if (s->damaged)
        return 0;
    if (s->nesting >= VO_SM_MAX_NESTING)
        return vo_sm_damage(sm, "Object stream damaged: objects nested too deep.", "VOobRetrieve");
    s->nesting++;
    return 1;
}

void vo_sm_hold(VOhandle sm, VOhandle ob)
{
    Stream *s = sm_get(sm);
    if (!s || !ob)
        return;
    if (!grow_for_one(s->held, s->heldCount, s->heldCap)) {
        /* Cannot happen before memory runs out; keep the object alive. */
        VOobReference(ob);
        return;
    }
    s->held[s->heldCount++] = VOobReference(ob);
}

VOhandle vo_sm_lookup(VOhandle sm, uint32_t saved, int32_t *pending)
{
    if (pending)
        *pending = 0;
    Stream *s = sm_get(sm);
    if (!s || s->damaged)
        return 0;
    if (Pending *p = find_pending(s, saved)) {
        if (pending)
            *pending = 1;
        return p->ob;
    }
    int64_t v = symbol_value(s, saved);
    return v > 0 ? (VOhandle)v : 0;
}

int vo_sm_open(VOhandle sm, uint32_t saved, uint8_t savedType, int type, VOhandle *found,
               const char *routine)
{
    *found = 0;
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged)
        return VO_SM_NONE;
    if (savedType != type) {
        if (savedType != 0 || saved != 0)
            vo_sm_damage(sm, "Object stream damaged: a reference names an object of another type.",
                         routine);
        return VO_SM_NONE;
    }
    if (find_pending(s, saved)) {
        vo_sm_damage(sm, "Object stream damaged: an object refers to itself.", routine);
        return VO_SM_NONE;
    }
    int64_t v = symbol_value(s, saved);
    if (v != 0) {
        if (v < 0 || vo_raw_type((VOhandle)v) != type) {
            vo_sm_damage(sm, "Object stream damaged: a reference names an object of another type.",
                         routine);
            return VO_SM_NONE;
        }
        *found = (VOhandle)v;
        return VO_SM_KNOWN;
    }
    if (s->pendingCount >= VO_SM_MAX_NESTING) {
        vo_sm_damage(sm, "Object stream damaged: objects nested too deep.", routine);
        return VO_SM_NONE;
    }
    if (!grow_for_one(s->pending, s->pendingCount, s->pendingCap)) {
        vo_sm_damage(sm, "Object stream damaged: objects nested too deep.", routine);
        return VO_SM_NONE;
    }
    s->pending[s->pendingCount++] = Pending{saved, 0};
    return VO_SM_BODY;
}

void vo_sm_record(VOhandle sm, uint32_t saved, VOhandle ob)
{
    Stream *s = sm_get(sm);
    if (!s)
        return;
    if (Pending *p = find_pending(s, saved))
        p->ob = ob;
    if (ob)
        VOsmAddEntry(sm, saved, (intptr_t)ob);
}

VOhandle vo_sm_close(VOhandle sm, uint32_t saved, VOhandle ob)
{
    Stream *s = sm_get(sm);
    if (!s)
        return ob;
    /* Bodies end in the reverse order they began. */
    if (s->pendingCount > 0 && s->pending[s->pendingCount - 1].saved == saved) {
        s->pendingCount--;
    } else if (Pending *p = find_pending(s, saved)) {
        int32_t i = (int32_t)(p - s->pending);
        memmove(p, p + 1, sizeof(Pending) * (size_t)(s->pendingCount - i - 1));
        s->pendingCount--;
    }
    if (s->damaged) {
        vo_sm_hold(sm, ob);
        settle(s);
        return 0;
    }
    if (ob)
        VOsmAddEntry(sm, saved, (intptr_t)ob);
    return ob;
}

/* The object is one whose body is still being read. */
static bool is_pending_object(Stream *s, VOhandle ob)
{
    for (int32_t i = 0; i < s->pendingCount; i++)
        if (s->pending[i].ob == ob)
            return true;
    return false;
}

VOhandle vo_retrieve_typed(VOhandle sm, const uint8_t *types, int ntypes)
{
    VOhandle ob = VOobRetrieve(sm);
    Stream *s = sm_get(sm);
    if (!ob || !s)
        return 0;
    if (is_pending_object(s, ob)) {
        vo_sm_damage(sm, "Object stream damaged: an object refers to itself.", "VOobRetrieve");
        return 0;
    }
    if (s->damaged) {
        vo_sm_hold(sm, ob);
        settle(s);
        return 0;
    }
    if (ntypes > 0) {
        int t = vo_raw_type(ob);
        bool ok = false;
        for (int i = 0; i < ntypes && !ok; i++)
            ok = types[i] == t;
        if (!ok) {
            vo_sm_damage(sm, "Object stream damaged: a reference names an object of another type.",
                         "VOobRetrieve");
            vo_sm_hold(sm, ob);
            settle(s);
            return 0;
        }
    }
    return ob;
}

QN_BEGIN_DECLS

VOhandle VOsmCreate(int32_t access, FILE *file, void *block, int32_t size, VOsmGrowFn grow)
{
    if (access != 'r' && access != 'w' && access != 'W') {
        VEerrsignal(VE_SEVERE, 4, "Bad access code: Use 'r', 'W', or 'w'.", "VOsmCreate");
        return 0;
    }
    Stream templ = {};
    templ.h.type = VO_STREAM;
    templ.h.flags = 'f';
    templ.write = access != 'r';
    templ.version = VC_vernum;
    templ.grow = grow ? grow : VUrealloc;
    templ.fileSize = -1;
    if (file) {
        templ.file = file;
        templ.callerOwned = size != 1;
        struct stat st;
        if (access == 'r' && fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
            templ.fileSize = (int64_t)st.st_size;
    } else if (access == 'r') {
        if (!block || size <= 0) {
            VEerrsignal(VE_SEVERE, 5, "No memory block or size given.", "VOsmCreate");
            return 0;
        }
        templ.block = templ.pos = static_cast<uint8_t *>(block);
        templ.remaining = size;
        templ.callerOwned = 1;
    } else if (block) {
        templ.block = templ.pos = static_cast<uint8_t *>(block);
        templ.capacity = templ.step = templ.remaining = size > 0 ? size : 0;
        templ.callerOwned = 1;
    } else {
        templ.block = templ.pos = static_cast<uint8_t *>(VUmalloc(DEFAULT_BLOCK));
        templ.capacity = templ.step = templ.remaining = DEFAULT_BLOCK;
    }
    if (templ.step <= 0)
        templ.step = DEFAULT_BLOCK;
    if (!sm_pool)
        sm_pool = VOhpCreate(sizeof(Stream), smInitialHeapSize);
    Stream *s = static_cast<Stream *>(VOhpAdd(sm_pool, &templ));
    if (!s) {
        VEerrsignal(VE_SEVERE, 5, "Out of FILE heap space.", "VOsmCreate");
        if (!templ.file && !templ.callerOwned)
            VUfree(templ.block);
        return 0;
    }
    sm_live++;
    if (access == 'r') {
        char magic[4] = {0, 0, 0, 0};
        bool ok = s->file ? fread(magic, 1, 4, s->file) == 4
                          : (s->remaining >= 4 && sm_get_bytes(s, magic, 4, "VOsmCreate"));
        if (ok && memcmp(magic, "OBIN", 4) == 0) {
            s->binary = 1;
        } else if (ok && memcmp(magic, "OEXP", 4) == 0) {
            s->binary = 0;
        } else {
            VEerrsignal(VE_SEVERE, 4, "File not of proper type.", "VOsmCreate");
            stream_release(s);
            return 0;
        }
    } else {
        s->binary = access == 'w';
        sm_put(s, s->binary ? "OBIN" : "OEXP", 4);
    }
    return vo_handle(s);
}

VOhandle VOsmFCreate(FILE *file, int32_t access, int32_t)
{
    return VOsmCreate(access, file, nullptr, 0, nullptr);
}

VOhandle VOsmFOpen(const char *name, int32_t access)
{
    if (!name)
        return 0;
    FILE *f = nullptr;
    if (access == 'W' || access == 'w') {
        char path[1024];
        size_t len = strlen(name);
        if (len < sizeof path) {
            memcpy(path, name, len + 1);
            expand_env(path);
            f = fopen(path, "wb");
        }
    } else if (access == 'r') {
        f = VUxopen2(nullptr, name, "rb", VUgetSearchPath2(), nullptr);
    } else {
        VEerrsignal(VE_SEVERE, 4, "Bad access code: Use 'r', 'W', or 'w'.", "VOsmFOpen");
        return 0;
    }
    if (!f) {
        VEerrsignal(VE_SEVERE, 18, name, "VOsmFOpen");
        return 0;
    }
    VOhandle sm = VOsmCreate(access, f, nullptr, 1, nullptr);
    if (!sm)
        fclose(f);
    return sm;
}

int32_t VOsmClose(VOhandle sm)
{
    Stream *s = sm_get(sm);
    if (!s)
        return 0;
    int32_t result = 1;
    write_closing_text(s);
    if (s->file) {
        if (!s->callerOwned) {
            int flushed = fflush(s->file);
            int closed = fclose(s->file);
            if ((flushed || closed) && !save_failed) {
                save_failed = 1;
                VEerrsignal(VE_WARNING, 27, "view is not saved.", "VOsmClose");
            }
            if (flushed || closed)
                result = 0;
        }
    } else if (s->write && !s->callerOwned) {
        VUfree(s->block);
    }
    stream_release(s);
    if (str_buf) {
        VUfree(str_buf);
        str_buf = nullptr;
        str_size = 0;
    }
    return result;
}

/* Hands the block of a writing memory stream to the caller (who frees it
 * with VUfree) and closes the stream. The closing text of the text form is
 * written first, so the block handed out is the final one. */
int32_t VOsmCloseBuf(VOhandle sm, void **block, int32_t *size)
{
    Stream *s = sm_get(sm);
    if (!s)
        return 0;
    write_closing_text(s);
    void *b = nullptr;
    int32_t n = 0;
    if (!s->file && s->write) {
        b = s->block;
        n = (int32_t)(s->pos - s->block);
        s->callerOwned = 1;
    }
    if (block)
        *block = b;
    if (size)
        *size = n;
    return VOsmClose(sm);
}

int32_t VOsmQueryBuf(VOhandle sm, void **block, int32_t *size)
{
    Stream *s = sm_get(sm);
    void *b = nullptr;
    int32_t n = 0;
    if (s && !s->file && s->write) {
        b = s->block;
        n = (int32_t)(s->pos - s->block);
    }
    if (block)
        *block = b;
    if (size)
        *size = n;
    return n;
}

int32_t VOsmStatistic(int32_t which)
{
    return which == 99 ? sm_live : 0;
}

int32_t VOsmValid(VOhandle h)
{
    return sm_get(h) ? 1 : 0;
}

void VOsmSetVersion(VOhandle sm, int32_t version)
{
    if (Stream *s = sm_get(sm))
        s->version = version;
}

int32_t VOsmGetVersion(VOhandle sm)
{
    Stream *s = sm_get(sm);
    return s ? s->version : 0;
}

void VOsmSetObjIsAddr(VOhandle sm, int32_t flag)
{
    if (Stream *s = sm_get(sm))
        s->addrFlag = flag ? 1 : 0;
}

int32_t VOsmGetObjIsAddr(VOhandle sm)
{
    Stream *s = sm_get(sm);
    return (s && new_form(s)) ? 1 : 0;
}

int32_t VOsmWrite(VOhandle sm, const void *data, int32_t n)
{
    Stream *s = sm_get(sm);
    if (!s || !s->write || !data || n < 0)
        return 0;
    write_raw(s, data, n);
    return n;
}

int32_t VOsmRead(VOhandle sm, void *buffer, int32_t n)
{
    return read_raw(sm_get(sm), buffer, n, "VOsmRead");
}

int32_t VOsmNumWrite(VOhandle sm, const void *value, int32_t code)
{
    Stream *s = sm_get(sm);
    if (!s || !s->write || !value)
        return 0;
    double d;
    uint64_t bits;
    if (code == VO_SM_FLOAT) {
        float f;
        memcpy(&f, value, 4);
        d = f;
        uint32_t b32;
        memcpy(&b32, &f, 4);
        bits = b32;
    } else {
        memcpy(&d, value, 8);
        memcpy(&bits, &d, 8);
    }
    if (s->binary) {
        put_le(s, bits, code == VO_SM_FLOAT ? 4 : 8);
    } else {
        text_item(s);
        text_double(s, d);
    }
    return 1;
}

/* A number into buffer at the width of its code; a missing number leaves
 * the buffer as it was. */
void VOsmNumRead(VOhandle sm, void *buffer, int32_t code)
{
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged || !buffer)
        return;
    int width = code == VO_SM_FLOAT ? 4 : 8;
    if (s->binary) {
        uint8_t b[8];
        if (!sm_get_bytes(s, b, (size_t)width, "VOsmNumRead"))
            return;
        uint64_t bits = get_le(b, width);
        if (width == 4) {
            uint32_t b32 = (uint32_t)bits;
            memcpy(buffer, &b32, 4);
        } else {
            memcpy(buffer, &bits, 8);
        }
        return;
    }
    double d;
    if (!read_real(s, &d, "VOsmNumRead"))
        return;
    if (width == 4) {
        float f = (float)d;
        memcpy(buffer, &f, 4);
    } else {
        memcpy(buffer, &d, 8);
    }
}

/* Writes a string. A string longer than the 16-bit length field allows is
 * refused: it is reported, a null string keeps the stream readable, and
 * the save counts as failed, so that a view file holding it is not put in
 * place of the previous one. Returns 0 then. */
int32_t VOsmStrWrite(VOhandle sm, const char *text)
{
    Stream *s = sm_get(sm);
    if (!s || !s->write)
        return 0;
    size_t len = text ? strlen(text) : 0;
    if (len > (size_t)MAX_STRING) {
        VEerrsignal(VE_SEVERE, 4, "String too long for a stream (more than 32767 bytes); not saved.",
                    "VOsmStrWrite");
        save_failed = 1;
        VOsmStrWrite(sm, nullptr);
        return 0;
    }
    int16_t field = !text ? 0 : (len == 0 ? -1 : (int16_t)len);
    if (s->binary) {
        put_le(s, (uint16_t)field, 2);
        if (len)
            sm_put(s, text, len);
        return 1;
    }
    char delim = 0;
    if (text && len > 0 && len < 512) {
        for (const char *d = "\"'$!@"; *d && !delim; d++)
            if (!memchr(text, *d, len))
                delim = *d;
    }
    if (delim) {
        sm_printf(s, "\n    C%c", delim);
        sm_put(s, text, len);
        sm_put(s, &delim, 1);
    } else {
        sm_printf(s, "\n    C: %d ", field);
        if (len)
            sm_put(s, text, len);
    }
    s->lineItems = 0;
    return 1;
}

/* A string in the module's shared buffer (valid until the next string
 * read or close), "" for an empty string, 0 for a null one or a failure. */
char *VOsmStrRead(VOhandle sm)
{
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged)
        return nullptr;
    const char *routine = "VOsmStrRead";
    int32_t len = 0;
    if (s->binary) {
        uint8_t b[2];
        if (!sm_get_bytes(s, b, 2, routine))
            return nullptr;
        len = (int16_t)get_le(b, 2);
    } else {
        if (!seek_literal(s, "C"))
            return nullptr;
        int c = sm_getc(s);
        if (c < 0) {
            s->failed = 1;
            return nullptr;
        }
        if (c != ':') {
            char *buf = string_buffer(512);
            size_t n = 0;
            for (;;) {
                int ch = sm_getc(s);
                if (ch == c)
                    break;
                /* The writer delimits texts of up to 511 bytes. */
                if (ch < 0 || n >= 511) {
                    s->failed = 1;
                    return nullptr;
                }
                buf[n++] = (char)ch;
            }
            buf[n] = 0;
            return buf;
        }
        if (!read_dec(s, &len, routine))
            return nullptr;
        len = (int16_t)len;
        if (sm_getc(s) < 0) { /* the separator */
            s->failed = 1;
            return nullptr;
        }
    }
    if (len == -1) {
        char *buf = string_buffer(0);
        buf[0] = 0;
        return buf;
    }
    if (len < 1)
        return nullptr;
    char *buf = string_buffer((size_t)len);
    if (s->binary) {
        if (!sm_get_bytes(s, buf, (size_t)len, routine))
            return nullptr;
    } else {
        for (int32_t i = 0; i < len; i++) {
            int c = sm_getc(s);
            if (c < 0) {
                s->failed = 1;
                return nullptr;
            }
            buf[i] = (char)c;
        }
    }
    buf[len] = 0;
    return buf;
}

int32_t VOsmPtrWrite(VOhandle sm, uint32_t pointer)
{
    Stream *s = sm_get(sm);
    if (!s || !s->write)
        return 0;
    if (s->binary)
        put_le(s, pointer, 4);
    else if (new_form(s))
        sm_printf(s, "\nP: 0x%08lX", (unsigned long)pointer);
    else
        sm_printf(s, " d: %x", pointer);
    s->lineItems = 0;
    return 1;
}

uint32_t VOsmPtrRead(VOhandle sm)
{
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged)
        return 0;
    const char *routine = "VOsmPtrRead";
    uint32_t v = 0;
    if (s->binary) {
        uint8_t b[4];
        return sm_get_bytes(s, b, 4, routine) ? (uint32_t)get_le(b, 4) : 0;
    }
    if (s->version < 41) {
        if (!seek_literal(s, "d:") || !read_hex(s, &v, routine))
            return 0;
        return v;
    }
    if (!seek_literal(s, "\nP:") || !seek_literal(s, "0x") || !read_hex(s, &v, routine))
        return 0;
    return v;
}

int32_t VOsmObWrite(VOhandle sm, VOhandle ob)
{
    Stream *s = sm_get(sm);
    if (!s || !s->write)
        return 0;
    if (new_form(s)) {
        uint8_t type, flags;
        ref_bytes(ob, &type, &flags);
        if (s->binary) {
            put_le(s, ob, 4);
            sm_put(s, &type, 1);
            sm_put(s, &flags, 1);
        } else {
            sm_printf(s, "\nO: 0x%08lX %d %d", (unsigned long)ob, type, flags);
        }
    } else {
        uint32_t word = VOsmNew2Old(sm, ob);
        if (s->binary)
            put_le(s, word, 4);
        else
            sm_printf(s, "\nO: 0x%08lX", (unsigned long)word);
    }
    s->lineItems = 0;
    return 1;
}

uint32_t VOsmObRead(VOhandle sm, VOsmObRef *ref)
{
    VOsmObRef local = {0, 0, 0};
    if (!ref)
        ref = &local;
    *ref = VOsmObRef{0, 0, 0};
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged)
        return 0;
    const char *routine = "VOsmObRead";
    uint32_t word = 0;
    if (s->binary) {
        uint8_t b[6];
        int n = new_form(s) ? 6 : 4;
        if (!sm_get_bytes(s, b, (size_t)n, routine))
            return 0;
        word = (uint32_t)get_le(b, 4);
        if (n == 6) {
            *ref = VOsmObRef{word, b[4], b[5]};
            return word;
        }
    } else {
        if (!seek_literal(s, "\nO:") || !seek_literal(s, "0x") || !read_hex(s, &word, routine))
            return 0;
        if (new_form(s)) {
            int32_t type = 0, flags = 0;
            if (!read_dec(s, &type, routine) || !read_dec(s, &flags, routine))
                return 0;
            *ref = VOsmObRef{word, (uint8_t)type, (uint8_t)flags};
            return word;
        }
    }
    /* The old packed form: type and flags in the top two bytes. */
    if (word == 0xFFFFFFFFu)
        return word;
    uint8_t type = (uint8_t)(word >> 24), flags = (uint8_t)(word >> 16);
    if (type != VO_INDEX_COLOR && type != VO_RGB_COLOR && (flags & 0xC0) == 0xC0)
        word &= ~(0x40u << 16);
    *ref = VOsmObRef{word, type, flags};
    return word;
}

int32_t VOsmArrayRead(VOhandle sm, void *buffer, int32_t width, int32_t count)
{
    Stream *s = sm_get(sm);
    if (!s || !buffer || width <= 0)
        return 0;
    uint8_t *b = static_cast<uint8_t *>(buffer);
    int32_t i = 0;
    for (; i < count; i++)
        if (read_raw(s, b + (size_t)i * (size_t)width, width, "VOsmArrayRead") != width)
            break;
    return i;
}

int32_t VOsmNumArrayRead(VOhandle sm, void *buffer, int32_t code, int32_t count)
{
    Stream *s = sm_get(sm);
    if (!s || s->write || s->damaged || !buffer)
        return 0;
    int width = code == VO_SM_FLOAT ? 4 : 8;
    uint8_t *b = static_cast<uint8_t *>(buffer);
    int32_t i = 0;
    for (; i < count && !s->failed; i++) {
        if (s->binary) {
            uint8_t raw[8];
            if (!sm_get_bytes(s, raw, (size_t)width, "VOsmNumArrayRead"))
                break;
            memcpy(b + (size_t)i * (size_t)width, raw, (size_t)width);
        } else {
            double d;
            if (!read_real(s, &d, "VOsmNumArrayRead"))
                break;
            if (width == 4) {
                float f = (float)d;
                memcpy(b + (size_t)i * 4, &f, 4);
            } else {
                memcpy(b + (size_t)i * 8, &d, 8);
            }
        }
    }
    return i;
}

void *VOsmAddEntry(VOhandle sm, uint32_t key, intptr_t value)
{
    Stream *s = sm_get(sm);
    if (!s)
        return nullptr;
    try {
        if (!s->symbols)
            s->symbols = new SymbolTable();
        intptr_t &slot = (*s->symbols)[key];
        slot = value;
        return &slot;
    } catch (const std::bad_alloc &) {
        VEerrsignal(VE_SEVERE, 4, "No memory for the stream's symbol table.", "VOsmAddEntry");
        return nullptr;
    }
}

intptr_t VOsmGetEntry(VOhandle sm, uint32_t key)
{
    Stream *s = sm_get(sm);
    if (!s || !s->symbols)
        return 0;
    auto it = s->symbols->find(key);
    return it == s->symbols->end() ? 0 : it->second;
}

int32_t VOsmHasEntry(VOhandle sm, uint32_t key)
{
    Stream *s = sm_get(sm);
    return (s && s->symbols && s->symbols->count(key)) ? 1 : 0;
}

void *VOsmRAddEntry(VOhandle sm, uint32_t key, intptr_t value)
{
    return VOsmAddEntry(sm, key, value);
}

void *VOsmWAddEntry(VOhandle sm, uint32_t key, intptr_t value)
{
    return VOsmAddEntry(sm, key, value);
}

int32_t VOsmRHasEntry(VOhandle sm, uint32_t key)
{
    return VOsmHasEntry(sm, key);
}

int32_t VOsmWHasEntry(VOhandle sm, uint32_t key)
{
    return VOsmHasEntry(sm, key);
}

intptr_t VOsmRGetEntry(VOhandle sm, uint32_t key)
{
    return VOsmGetEntry(sm, key);
}

intptr_t VOsmWGetEntry(VOhandle sm, uint32_t key)
{
    return VOsmGetEntry(sm, key);
}

/* The packed object number of the old reference form: type, flags and a
 * number per type that every reference to one object shares. Immediates
 * outside 1..43 (-1 among them) are written as they are. */
uint32_t VOsmNew2Old(VOhandle sm, VOhandle ob)
{
    Stream *s = sm_get(sm);
    if (!s)
        return 0;
    if (!s->packed) {
        s->packed = static_cast<PackedTable *>(VUmalloc(sizeof(PackedTable) * 128));
        memset(s->packed, 0, sizeof(PackedTable) * 128);
    }
    if (ob == 0)
        return 0;
    if ((ob & 3) == 3) {
        uint32_t type = (ob & 0xFF) >> 2;
        if (type < 1 || type > VO_MAX_TYPE)
            return ob;
        uint32_t word = (ob >> 8) | (type << 24);
        if (type != VO_INDEX_COLOR && type != VO_RGB_COLOR)
            word &= ~0x00FF0000u;
        return word;
    }
    uint8_t type = 0, flags = 0;
    ref_bytes(ob, &type, &flags);
    PackedTable &pt = s->packed[type & 127];
    if (!pt.table)
        pt.table = VThtcreate(nullptr, nullptr, nullptr);
    intptr_t number = 0;
    if (!VThtfind(pt.table, (intptr_t)ob, &number)) {
        if (pt.last + 1 >= 65535) {
            VEerrsignal(VE_SEVERE, 4, "too many objects (exceeds 65K) for saveback",
                        "VOsmNew2Old");
            return 0;
        }
        number = ++pt.last;
        VThthninsert(pt.table, (intptr_t)ob, number);
    }
    return ((uint32_t)type << 24) | ((uint32_t)flags << 16) | (uint32_t)number;
}

int32_t VOsmGetSaveFailed(void)
{
    return save_failed;
}

void VOsmClearSaveFailed(void)
{
    save_failed = 0;
}

QN_END_DECLS
