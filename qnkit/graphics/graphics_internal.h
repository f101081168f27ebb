/* Internal declarations of the graphics front end, shared by its files:
 * the calling of operation slots, the log seam and the attribute-list
 * gathering of the variadic wrappers. */
#ifndef QNKIT_GRAPHICS_INTERNAL_H
#define QNKIT_GRAPHICS_INTERNAL_H

#include <algorithm>
#include <utility>
#include <cstdarg>
#include <type_traits>

#include "qn_graphics.h"

namespace gr {

// ---- Operation calls ----

// Any argument of an operation travels as one word.
template <typename T>
inline intptr_t word(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<intptr_t>(value);
    else if constexpr (std::is_null_pointer_v<T>)
        return 0;
    else
        return static_cast<intptr_t>(value);
}

// Calls a slot of a table; an empty slot (or no table) answers 0, so a
// driver that leaves out an operation the front end expects cannot crash it.
template <typename... A>
inline intptr_t call_in(GRoperation *table, int slot, A... args) {
    static_assert(sizeof...(A) <= 4, "an operation takes at most four words");
    if (table == nullptr || table[slot] == nullptr)
        return 0;
    intptr_t w[4] = {0, 0, 0, 0};
    int i = 0;
    ((w[i++] = word(args)), ...);
    (void)i;
    return table[slot](w[0], w[1], w[2], w[3]);
}

// The same through the current device's table.
template <typename... A>
inline intptr_t call(int slot, A... args) {
    return call_in(GRlink, slot, args...);
}

inline bool current() { return GRdev_select >= 0; }
inline bool has_slot(int slot) { return GRlink != nullptr && GRlink[slot] != nullptr; }

// ---- Logging ----

extern GRlogHook log_hook;
inline bool logging() { return log_hook != nullptr; }

// A record for the code, acting on the current device.
GRlogRecord record(int code);
inline void log(const GRlogRecord &r) {
    if (log_hook != nullptr)
        log_hook(&r);
}
// The common shapes of records.
void log_code(int code);
void log_points(int code, const GRpoint *p1, const GRpoint *p2 = nullptr, const GRpoint *p3 = nullptr);
void log_values(int code, int v0, int v1 = 0, int v2 = 0, int v3 = 0);

// ---- Attribute lists ----

// A gathered attribute list: the words of a variadic list, codes reduced
// to their 32 bits and ended by 0. Small lists stay inline.
class AttrList {
public:
    AttrList() = default;
    AttrList(const AttrList &) = delete;
    AttrList &operator=(const AttrList &) = delete;
    ~AttrList();
    // Gathers the list that starts with the word first and goes on in ap.
    void gather(intptr_t first, va_list ap);
    // The list of a variadic call: either held by the caller (the word 1,
    // then its address) or gathered from the arguments into this list.
    intptr_t *take(va_list ap);
    intptr_t *words() { return data_; }
    int size() const { return size_; }

private:
    void push(intptr_t w);
    static constexpr int kInline = 64;
    intptr_t inline_[kInline] = {};
    intptr_t *data_ = inline_;
    int size_ = 0;
    int capacity_ = kInline;
};

// Longest list gathered from variadic arguments, in words; a list that has
// not ended by then is cut there with a 0.
constexpr int kMaxAttrWords = 4096;

// Makes the device table, installs the exit hook (device.cpp).
void close_all_devices();

// ---- Geometry helpers (polygon, curves, lines, region tree) ----

// A double cut toward zero to a signed 32-bit integer, saturating at the
// ends of the range (NaN gives 0), so that outside coordinates can never
// make the conversion undefined.
inline int32_t trunc32(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return static_cast<int32_t>(-2147483647 - 1);
    return static_cast<int32_t>(v);
}

}  // namespace gr

// ---- Device names read from files (playback.cpp) ----

namespace gr {

// Cuts a metafile device string read from a log or a screen dump after its
// description file, dropping its options (among them the output file), so
// that a file cannot choose where its device writes; names of other device
// types are left alone. What is dropped is said on the error output,
// prefixed by who.
void drop_output_options(char *name, const char *who);

}  // namespace gr

// ---- Logical devices and colour-table files (logdev.cpp) ----

namespace gr {

// The colour-table file with which a screen opener opens its device: the
// one given, else the value of the configuration key QNCOLORTABLE (null
// when that is unset too, which keeps the device's default table).
const char *colortable_file(const char *given);

}  // namespace gr

// ---- Text areas (textarea.cpp, devtext.cpp) ----

namespace gr {

// Places a w x h box around the anchor (ax, ay) by a text area's placement
// flags: 0x4 anchor at the left edge, 0x8 at the right, else centred; 0x2
// at the bottom edge, 0x1 at the top, else centred.
void anchor_box(double *box, double ax, double ay, double w, double h, uint32_t flags);

// A rectangle of cells in 32-bit numbers, so clipping arithmetic cannot wrap.
struct CellRect {
    int r1, c1, r2, c2;
};

// A text area's rectangle (row1, column1, row2, column2) with its corners
// sorted; the whole grid of rows x columns for a null one.
template <class R>
CellRect cell_rect(int rows, int columns, const R *rect) {
    if (rect == nullptr)
        return CellRect{0, 0, rows - 1, columns - 1};
    CellRect k{rect->row1, rect->column1, rect->row2, rect->column2};
    if (k.r1 > k.r2)
        std::swap(k.r1, k.r2);
    if (k.c1 > k.c2)
        std::swap(k.c1, k.c2);
    return k;
}

// Clips a sorted rectangle to a grid of rows x columns; false when it lies
// wholly outside.
inline bool cell_clip(int rows, int columns, CellRect &k) {
    if (k.r2 < 0 || k.c2 < 0 || k.r1 >= rows || k.c1 >= columns)
        return false;
    k.r1 = std::max(k.r1, 0);
    k.c1 = std::max(k.c1, 0);
    k.r2 = std::min(k.r2, rows - 1);
    k.c2 = std::min(k.c2, columns - 1);
    return true;
}

}  // namespace gr

#endif
