/* Device attribute lists: the rule by which a code is well formed (and so
 * skipped by a driver that does not know it), the walk that drivers share,
 * and the gathering of the variadic lists of GRopen_set, GRset and GRget
 * into words that are handed to the driver unchanged. */
#include <cstring>

#include "qn_memory.h"
#include "qnkit/graphics/graphics_internal.h"

namespace gr {

AttrList::~AttrList() {
    if (data_ != inline_)
        VUfree(data_);
}

void AttrList::push(intptr_t w) {
    if (size_ == capacity_) {
        int grown = capacity_ * 2;
        auto bigger = static_cast<intptr_t *>(VUmalloc(sizeof(intptr_t) * grown));
        std::memcpy(bigger, data_, sizeof(intptr_t) * size_);
        if (data_ != inline_)
            VUfree(data_);
        data_ = bigger;
        capacity_ = grown;
    }
    data_[size_++] = w;
}

// The variadic words are read one code at a time: a code says how many
// value words follow it, so a value 0 is not taken for the end. A code is
// read from its low 32 bits (callers may pass it as an int); the gathering
// stops after a malformed word, which the driver will refuse, and after
// kMaxAttrWords words, so that a list without its ending 0 cannot run on.
intptr_t *AttrList::take(va_list ap) {
    intptr_t first = va_arg(ap, intptr_t);
    if (static_cast<uint32_t>(first) == 1)
        return va_arg(ap, intptr_t *);
    gather(first, ap);
    return words();
}

void AttrList::gather(intptr_t first, va_list ap) {
    intptr_t code = first;
    for (;;) {
        uint32_t c = static_cast<uint32_t>(code);
        if (c == 0 || size_ >= kMaxAttrWords - 4) {
            push(0);
            return;
        }
        if (!GXattr_wellformed(c)) {
            push(code);
            push(0);
            return;
        }
        push(static_cast<intptr_t>(c));
        for (int i = GXattr_nvalues(c); i > 0; i--)
            push(va_arg(ap, intptr_t));
        code = va_arg(ap, intptr_t);
    }
}

}  // namespace gr

extern "C" {

int GXattr_wellformed(intptr_t word) {
    uint32_t c = static_cast<uint32_t>(word);
    return (c >> 20) == 0x555 && ((c >> 16) & 0xF) != 0 && ((c >> 4) & 0xFFF) < 0xA00 && (c & 0xF) < 3;
}

int GXattr_nvalues(intptr_t code) { return static_cast<int>(static_cast<uint32_t>(code) & 0xF); }

int GXattr_walk(intptr_t first, intptr_t *rest, GXattrFunction fn, void *data) {
    intptr_t code = first;
    intptr_t *p = rest;
    int position = 0;
    for (;;) {
        uint32_t c = static_cast<uint32_t>(code);
        if (c == 0)
            return 1;
        if (!GXattr_wellformed(c))
            return -1 - position;
        if (fn != nullptr && fn(c, p, data) == 0)
            return 0;
        int n = GXattr_nvalues(c);
        p += n;
        position += n + 1;
        code = *p++;
    }
}

}  // extern "C"
