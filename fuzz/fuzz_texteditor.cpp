// The text editor's engine over a text from the data side and a run of
// keys: the first byte gives the capacity, the text runs to the first
// zero byte, each following byte pair is a key (and, for some, a marked
// region or a shape), every key followed by its end of input.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "qn_memory.h"
#include "qnkit/input/texteditor_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    int32_t capacity = 1 + data[0] * 4;
    size_t i = 1;
    std::string text;
    while (i < size && data[i])
        text += (char)data[i++];
    i++;
    TeInst t{};
    t.direction = (data[0] & 1) ? -1 : 1;
    t.caret = 1;
    t.readOnly = (data[0] & 0x80) ? 1 : 0;
    t.buffer = static_cast<char *>(VUmalloc((size_t)capacity));
    std::snprintf(t.buffer, (size_t)capacity, "%s", text.c_str());
    t.capacity = capacity;
    std::string initial = "initial\ntext";
    t.initial = initial.data();
    t.ed = te_record_create(t.buffer, t.direction);
    t.ed->rows = 4;
    t.ed->columns = 12;
    te_keys_init(&t);
    for (; i + 1 < size; i += 2) {
        uint8_t k = data[i], arg = data[i + 1];
        if (k == 0xFE) {
            /* a region as clicked: anywhere, even outside the text */
            t.ed->region[0] = arg & 7;
            t.ed->region[1] = (arg >> 3) & 7;
            t.ed->region[2] = (arg >> 1) & 7;
            t.ed->region[3] = arg >> 5;
            t.ed->marked = 1;
            t.ed->shape = arg % 3;
            continue;
        }
        int32_t sym = k == 0xFF ? 0xFF51 + (arg & 3) : 0;
        t.refused = 0;
        te_key(&t, 1, k == 0xFF ? 0 : k, sym, 0);
        te_end_input(&t);
        if (!t.ed->helpShown && !t.readOnly && std::strlen(t.buffer) >= (size_t)capacity)
            __builtin_trap();
        if (t.ed->line < 0 || t.ed->line >= te_count(t.ed) || t.ed->column < 0)
            __builtin_trap();
    }
    te_pop_all(&t);
    te_record_free(t.ed);
    VUfree(t.buffer);
    if (t.saved)
        VUfree(t.saved);
    if (t.restore)
        VUfree(t.restore);
    return 0;
}
