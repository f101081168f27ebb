/* The function data source "FDSmem": data sources bound to it exchange
 * their variables' values with process-wide memory blocks, one block per
 * data source name and one slot per variable name. Each read publishes a
 * locally changed variable and otherwise takes the slot's value. It is
 * registered at start-up; qnkit calls the four functions below. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"

namespace {

// Shares variable values between data sources of the same name through reference-counted blocks
// and slots. Opening a source finds or creates its block and gives each variable a binding, which
// pairs the shared slot with a private shadow of the bytes last exchanged. Each read compares the
// variable with its shadow to decide whether the value goes to the slot or comes from it. Closing
// does no work of its own: the release functions registered with the auxiliary data drop the
// references and free the memory.
struct MemBlock {
    // Must stay the first member, because list items are cast straight back to the block; the same
    // holds for the links of MemSlot.
    BListItem links;
    BListItem slots;
    char *name;
    // Counts the opens that took this block, not its slots or variables.
    int references;
};

struct MemSlot {
    BListItem links;
    unsigned char *data;
    char *name;
    int32_t size;
    // Counts the bindings that point here; the last one released frees the slot.
    int references;
    int32_t type;
    int32_t rows, columns;
    int32_t elementSize;
};

struct MemBinding {
    MemSlot *slot;
    // Private copy of the slot's size in bytes, or one byte when that size is 0.
    unsigned char *shadow;
};

BListItem &mem_blocks()
{
    // A head linked to itself is the empty circular list, so searches end on reaching the head
    // again and never meet a null link.
    static BListItem head = {&head, &head};
    return head;
}

/* Size, dimensions (0 counts as 1) and element size of a variable; false
 * when the element size is 0. */
bool mem_shape(DSVAR *v, int32_t *size, int32_t *rows, int32_t *columns, int32_t *elementSize)
{
    *rows = *columns = 0;
    *size = TdsvGetSize(v, rows, columns);
    // Raising 0 to 1 also keeps the division below from dividing by zero. For example, 24 bytes in
    // 2 rows and 3 columns give an element size of 4.
    if (*rows < 1)
        *rows = 1;
    if (*columns < 1)
        *columns = 1;
    *elementSize = *size > 0 ? *size / (*rows * *columns) : 0;
    return *elementSize > 0;
}

void mem_release_block(void *data)
{
    auto *b = static_cast<MemBlock *>(data);
    if (!b || --b->references > 0)
        return;
    /* Every binding released its slot before: the list is empty here. */
    while (!BemptyList(&b->slots)) {
        auto *s = reinterpret_cast<MemSlot *>(b->slots.next);
        BoutItem(&s->links);
        s->references = 0;
    }
    Tcl_Free(b->name);
    BoutItem(&b->links);
    Tcl_Free(reinterpret_cast<char *>(b));
}

// The slot goes with its last binding, while the shadow and the binding itself are freed on every
// release.
void mem_release_binding(void *data)
{
    auto *bind = static_cast<MemBinding *>(data);
    if (!bind)
        return;
    MemSlot *s = bind->slot;
    if (s && --s->references < 1) {
        BoutItem(&s->links);
        Tcl_Free(reinterpret_cast<char *>(s->data));
        Tcl_Free(s->name);
        Tcl_Free(reinterpret_cast<char *>(s));
    }
    Tcl_Free(reinterpret_cast<char *>(bind->shadow));
    Tcl_Free(reinterpret_cast<char *>(bind));
}

// Matches the exact name and appends a new block when none fits. A new block starts with no
// references; memOpen adds the caller's.
MemBlock *mem_find_block(const char *name)
{
    for (BListItem *i = mem_blocks().next; i != &mem_blocks(); i = i->next) {
        auto *b = reinterpret_cast<MemBlock *>(i);
        if (strcmp(b->name, name) == 0)
            return b;
    }
    auto *b = reinterpret_cast<MemBlock *>(Tcl_Alloc(sizeof(MemBlock)));
    memset(b, 0, sizeof *b);
    BinitItem(&b->links);
    BinitItem(&b->slots);
    b->name = Bstrclone(name);
    BappendItem(&mem_blocks(), &b->links);
    return b;
}

// The first variable to ask for a name fixes the slot's type, size and dimensions. A later one of
// another shape still gets this slot, but mem_exchange then refuses to copy.
MemSlot *mem_find_slot(MemBlock *b, DSVAR *v)
{
    const char *name = TdsvGetName(v);
    if (!name)
        name = "";
    for (BListItem *i = b->slots.next; i != &b->slots; i = i->next) {
        auto *s = reinterpret_cast<MemSlot *>(i);
        if (strcmp(s->name, name) == 0)
            return s;
    }
    int32_t size = 0, rows = 0, columns = 0, es = 0;
    mem_shape(v, &size, &rows, &columns, &es);
    if (size < 0)
        size = 0;
    auto *s = reinterpret_cast<MemSlot *>(Tcl_Alloc(sizeof(MemSlot)));
    memset(s, 0, sizeof *s);
    BinitItem(&s->links);
    // A size of 0 still gets one zeroed byte, which mem_bind_var copies into the shadow.
    s->data = reinterpret_cast<unsigned char *>(Tcl_Alloc((unsigned)(size > 0 ? size : 1)));
    memset(s->data, 0, (size_t)(size > 0 ? size : 1));
    s->name = Bstrclone(name);
    s->size = size;
    s->type = TdsvGetType(v);
    s->rows = rows;
    s->columns = columns;
    s->elementSize = es;
    BappendItem(&b->slots, &s->links);
    return s;
}

int32_t mem_bind_var(DSVAR *v, void *data)
{
    auto *b = static_cast<MemBlock *>(data);
    MemSlot *s = mem_find_slot(b, v);
    auto *bind = reinterpret_cast<MemBinding *>(Tcl_Alloc(sizeof(MemBinding)));
    bind->slot = s;
    bind->shadow = reinterpret_cast<unsigned char *>(Tcl_Alloc((unsigned)(s->size > 0 ? s->size : 1)));
    // The shadow starts from the slot, not from the variable, so a variable that differs from the
    // slot at its first read counts as changed and publishes its value.
    memcpy(bind->shadow, s->data, (size_t)(s->size > 0 ? s->size : 1));
    s->references++;
    TdsvSetAuxData(v, bind, mem_release_binding);
    return 0;
}

/* Stores the slot's value into the variable through qnkit's typed store.
 * A text goes as the address of a word holding it, read within the slot. */
void mem_store(DSVAR *v, const MemSlot *s)
{
    if (s->type == V_T_TYPE) {
        // The length stops at the first zero byte or at the slot's end, and the string adds the
        // terminator a full slot may lack.
        std::string text(reinterpret_cast<const char *>(s->data),
                         strnlen(reinterpret_cast<const char *>(s->data), (size_t)s->size));
        const char *word = text.c_str();
        TdsvSetTypedValue(v, V_T_TYPE, &word, 0, 0);
        return;
    }
    if (s->rows * s->columns == 1) {
        TdsvSetTypedValue(v, s->type, s->data, 0, 0);
        return;
    }
    for (int32_t r = 0; r < s->rows; r++)
        for (int32_t c = 0; c < s->columns; c++) {
            // Elements lie row by row: with 2 rows, 3 columns and 4-byte elements, row 1, column 2
            // starts at 4 * (1 * 3 + 2) = 20.
            size_t at = (size_t)s->elementSize * (size_t)(r * s->columns + c);
            if (at + (size_t)s->elementSize > (size_t)s->size)
                return;
            TdsvSetTypedValue(v, s->type, s->data + at, r, c);
        }
}

int32_t mem_exchange(DSVAR *v, void *data)
{
    auto *ds = static_cast<DATASOURCE *>(data);
    auto *bind = static_cast<MemBinding *>(TdsvGetAuxData(v));
    if (!bind || !bind->slot)
        return 0;
    MemSlot *s = bind->slot;
    int32_t size = 0, rows = 0, columns = 0, es = 0;
    if (!mem_shape(v, &size, &rows, &columns, &es))
        return 0;
    // Any difference in shape or type leaves both sides untouched, since the copies below use the
    // slot's size for the variable's buffer too.
    if (rows != s->rows || columns != s->columns || size != s->size || TdsvGetType(v) != s->type) {
        const char *vn = TdsvGetName(v), *dn = TdsGetName(ds);
        fprintf(stderr, "no match for variable %s in datasource %s\n", vn ? vn : "", dn ? dn : "");
        return 0;
    }
    auto *buffer = static_cast<unsigned char *>(TdsvGetBuffer(v));
    if (!buffer)
        return 0;
    // With slot and shadow at 5 and the variable at 7, the slot and this shadow become 7; another
    // binding still at 5 takes 7 on its next read. If several variables changed, the last one to
    // be read wins.
    if (memcmp(buffer, bind->shadow, (size_t)s->size) != 0) {
        memcpy(s->data, buffer, (size_t)s->size);
        memcpy(bind->shadow, buffer, (size_t)s->size);
    } else {
        // The shadow takes the slot's bytes so that the value stored next is not mistaken for a
        // local change at the following read.
        memcpy(bind->shadow, s->data, (size_t)s->size);
        mem_store(v, s);
    }
    return 0;
}

// Source names select the block, so two sources with equal names share their slots. An unnamed
// source uses the empty name.
int memOpen(DATASOURCE *source, DSVAR *, int32_t, void **, intptr_t)
{
    if (!BDpSeqValid(source))
        return 1;
    const char *name = TdsGetName(source);
    MemBlock *b = mem_find_block(name ? name : "");
    b->references++;
    TdsSetAuxData(source, b, mem_release_block);
    TdsForEachVar(source, mem_bind_var, b);
    return 1;
}

int memReadWrite(DATASOURCE *source, DSVAR *, int32_t, void **, intptr_t)
{
    // Without auxiliary data the source has no block, so there is nothing to exchange.
    if (!BDpSeqValid(source) || !TdsGetAuxData(source))
        return 1;
    TdsForEachVar(source, mem_exchange, source);
    return 1;
}

int memSelect(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return 1; }

int memClose(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return 1; }

FcnDesc mem_desc(uint32_t type, int (*fn)(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t), const char *name)
{
    FcnDesc d;
    memset(&d, 0, sizeof d);
    d.type = type;
    d.function = reinterpret_cast<void *>(fn);
    d.name = name;
    d.clientData = 0;
    d.callStyle = 1;
    return d;
}

} // namespace

FDS_DESC FDSmem(intptr_t clientData)
{
    (void)clientData;
    static FcnDesc descs[4] = {
        mem_desc(V_FDS_INIT, memOpen, "open global memory"),
        mem_desc(V_FDS_READ, memReadWrite, "read/write global memory"),
        mem_desc(V_FDS_SELECT, memSelect, "select"),
        mem_desc(V_FDS_TERM, memClose, "close global memory"),
    };
    // The null entry ends the table; static storage keeps the descriptors valid after the return.
    static FcnDesc *table[5] = {&descs[0], &descs[1], &descs[2], &descs[3], nullptr};
    return table;
}
