// The recording test driver: one function per slot, made from a template
// over the slot number, formats its words by the slot's argument kinds.
#include "graphics/recording_driver.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "qn_grmodel.h"

namespace rec {

// Builds a driver operation table whose functions log their calls as text and answer from settings
// held in memory. make_table instantiates op once per slot number; each op turns its four argument
// words into text through kSlots, appends a Call, lets act fill the caller's out words and returns
// the slot's configured result. theSettings and theCalls are single stores shared by all tables,
// so calls of several devices end up in one log in calling order. A test calls reset_frontend
// before opening a device, because that registers the maker and empties both stores.
const char *const kType = "REC";

namespace {

// Argument kinds: p point, l point list (count follows as n), n count,
// i integer, s string, o out pointer, w word, t colour table, L attribute
// list held whole, c code then R rest of a set list / G rest of a get list.
struct SlotInfo {
    const char *name;
    const char *args;
};

// The position in this array is the slot number, so an entry may not be inserted or dropped
// without shifting the text of every later slot. Letter i of args describes argument word i: slot
// 7, {"move", "p"}, reads word 0 as a point.
const SlotInfo kSlots[GR_NUM_OPERATIONS] = {
    {"open", "s"}, {"close", ""}, {"s_color_table", "t"}, {"g_color_table", "o"},
    {"color", "i"}, {"backcolor", "i"}, {"rasspix", "wpi"}, {"move", "p"},
    {"vector", "p"}, {"concat_vector", "ln"}, {"move_and_vector", "pp"}, {"rectangle", "pp"},
    {"f_rectangle", "pp"}, {"circle", "pi"}, {"f_circle", "pi"}, {"polygon", "ln"},
    {"f_polygon", "ln"}, {"sector", "piii"}, {"f_sector", "piii"}, {"erase", "e"},
    {"rasgpix", "wp"}, {"flush", ""}, {"rasrestore", "oo"}, {"text", "s"},
    {"textsize", "soo"}, {"font", "i"}, {"ch_size", "ii"}, {"rassave", "wo"},
    {"vcs_to_scs", "po"}, {"scs_to_vcs", "po"}, {"locate", "o"}, {"setfio", "ww"},
    {"getfio", "ww"}, {"rascreate", "iio"}, {"rasdraw", "wp"}, {"rasget", "piio"},
    {"rasmove", "ppp"}, {"rasfree", "w"}, {"rasquery", "i"}, {"select", "i"},
    {"rgbtoindex", "iiio"}, {"indextorgb", "iooo"}, {"cur_point", "o"}, {"viewport", "pp"},
    {"g_viewport", "oo"}, {"cr_open_poll", ""}, {"cr_close_poll", ""}, {"cr_poll", "o"},
    {"cr_status", "oow"}, {"cr_define", "w"}, {"line", "ppii"}, {"rassize", "wooo"},
    {"end_frame", ""}, {"maskplanes", "i"}, {"reserved54", ""}, {"reset", ""},
    {"set", "cR"}, {"get", "cG"}, {"we_mask", "ww"}, {"we_poll", "iio"},
    {"we_state", "o"}, {"open_set", "sL"}, {"we_gmask", "oo"}, {"rasspixels", "wwi"},
    {"rassmask", "ww"}, {"rasdrawpart", "wpw"}, {"we_dispatch_event", "w"}, {"g_pixel", "i"},
    {"we_convert", "wo"}, {"g_real_color_tab", "o"}, {"rasvalid", "w"}, {"pixeltorgb", "wooo"},
    {"rasspxrp", "www"}, {"rasgpxrp", "wo"}, {"rassmaskpxrp", "www"}, {"unused75", ""},
    {"concat_line", "lnii"}, {"s_index_color", "iw"}, {"s_index_rw", "ww"}, {"drop_color", "i"},
    {"g_ch_size", "oo"}, {"print_start", "w"}, {"print_end", ""}, {"print_set", "oww"},
    {"print_reset", ""}, {"pr_toggle", ""}, {"sfontfree", "ww"}, {"sfontset", "wow"},
    {"sftext", "s"}, {"getsfont", "wo"}, {"getsfontinfo", "wo"}, {"sfpt_to_scs", "wwoo"},
    {"filleffect", "iw"}, {"unused93", ""}, {"unused94", ""}, {"unused95", ""},
    {"unused96", ""}, {"unused97", ""}, {"unused98", ""}, {"unused99", ""},
};

Settings theSettings;
std::vector<Call> theCalls;
// Owns the tables behind the raw pointers that make_table returns. Each table has its own
// allocation, so growth of this vector does not move a table already handed out, and nothing here
// removes one.
std::vector<std::unique_ptr<std::array<GRoperation, GR_NUM_OPERATIONS>>> tables;

std::string num(double v) {
    char buf[64];
    // %g drops trailing zeros and keeps six significant digits: 5.0 logs as 5, but 1234567 logs as
    // 1.23457e+06, so close large values can look equal in the log.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string point(intptr_t w) {
    // Coordinates are read while the call is running, so the log does not depend on the caller's
    // point afterwards.
    if (w == 0)
        return "null";
    auto p = reinterpret_cast<const GRpoint *>(w);
    return "(" + num(p->x) + "," + num(p->y) + ")";
}

std::string hex(intptr_t w) {
    char buf[32];
    // Cutting to 32 bits first drops a sign extension or other high bits, so 0x155572001 prints as
    // 0x55572001. The outer cast only gives the width that PRIxPTR expects.
    std::snprintf(buf, sizeof buf, "0x%" PRIxPTR, static_cast<uintptr_t>(static_cast<uint32_t>(w)));
    return buf;
}

// The words of an attribute list from a code on: codes in hex, values in
// decimal (or "out" for a get list), up to the ending 0 or a malformed word.
std::string list_text(intptr_t code, const intptr_t *rest, bool outs) {
    std::string s = "{";
    // Limits the walk to 256 codes; a list without an ending 0 then closes with a brace but no 0.
    for (int guard = 0; guard < 256; guard++) {
        if (static_cast<uint32_t>(code) == 0) {
            s += "0";
            break;
        }
        s += hex(code);
        // The number of values behind a malformed word cannot be relied on, so the text marks it
        // with "!" and stops instead of reading further.
        if (!GXattr_wellformed(code)) {
            s += "!";
            break;
        }
        for (int i = GXattr_nvalues(code); i > 0; i--)
            s += outs ? " out" : " " + std::to_string(*rest++);
        s += " ";
        code = *rest++;
    }
    return s + "}";
}

std::string format(int slot, const intptr_t w[4]) {
    std::string s = std::to_string(slot) + " " + kSlots[slot].name;
    const char *k = kSlots[slot].args;
    for (int i = 0; k[i] != '\0' && i < 4; i++) {
        s += " ";
        switch (k[i]) {
        case 'p': s += point(w[i]); break;
        // A pointer to two consecutive points, logged as first-second, or null.
        case 'e':
            if (w[i] == 0) {
                s += "null";
            } else {
                auto p = reinterpret_cast<const GRpoint *>(w[i]);
                s += point(w[i]) + "-" + point(reinterpret_cast<intptr_t>(p + 1));
            }
            break;
        case 'l': {
            auto p = reinterpret_cast<const GRpoint *>(w[i]);
            s += "[";
            // The count is the next argument word, so 'l' needs an 'n' right behind it; that
            // letter then prints the count after the bracket, as in "[(0,0) (1,1)] 2".
            for (intptr_t j = 0; j < w[i + 1]; j++)
                s += (j ? " " : "") + point(reinterpret_cast<intptr_t>(p + j));
            s += "]";
            break;
        }
        case 'n':
        case 'i':
        // Words are cut to int, so with 64-bit words a pointer or large handle loses its upper
        // half in the text.
        case 'w': s += std::to_string(static_cast<int>(w[i])); break;
        case 's': s += w[i] ? "\"" + std::string(reinterpret_cast<const char *>(w[i])) + "\"" : "null"; break;
        // Only whether the pointer is null is logged, because an address would differ from run to
        // run.
        case 'o': s += w[i] ? "out" : "null"; break;
        case 't':
            s += w[i] ? "table(" + std::to_string(reinterpret_cast<const GRcolor_table *>(w[i])->count) + ")" : "null";
            break;
        case 'L': {
            auto list = reinterpret_cast<const intptr_t *>(w[i]);
            s += list ? list_text(list[0], list + 1, false) : "null";
            break;
        }
        case 'c': s += hex(w[i]); break;
        // The list's first code travels in the previous word, so list_text gets w[i - 1] plus the
        // pointer to the rest. The first code therefore appears twice, once from 'c' and once
        // inside the braces.
        case 'R':
        case 'G': s += list_text(w[i - 1], reinterpret_cast<const intptr_t *>(w[i]), k[i] == 'G'); break;
        }
    }
    return s;
}

// What a slot does beyond recording: fills its out words like a driver.
void act(int slot, const intptr_t w[4]) {
    Settings &st = theSettings;
    auto pt = [](intptr_t v) { return reinterpret_cast<GRpoint *>(v); };
    auto ip = [](intptr_t v) { return reinterpret_cast<int *>(v); };
    // Slots without a case leave the caller's memory untouched, and the return value comes from
    // op.
    switch (slot) {
    case GR_OP_MOVE:
    case GR_OP_VECTOR: st.current = *pt(w[0]); break;
    case GR_OP_MOVE_AND_VECTOR:
    case GR_OP_LINE: st.current = *pt(w[1]); break;
    case GR_OP_G_COLOR_TABLE:
    case GR_OP_G_REAL_COLOR_TAB:
        // Stores the pointer itself, so the caller sees the same table object as the test.
        if (w[0])
            *reinterpret_cast<GRcolor_table **>(w[0]) = st.table;
        break;
    case GR_OP_INDEXTORGB:
        // A test that sets a table gets real lookups through it; without one the fixed rgb values
        // come back whatever index is asked for.
        if (st.table)
            GXindextorgbct(st.table, static_cast<int>(w[0]), ip(w[1]), ip(w[2]), ip(w[3]));
        else
            *ip(w[1]) = st.rgb[0], *ip(w[2]) = st.rgb[1], *ip(w[3]) = st.rgb[2];
        break;
    case GR_OP_RGBTOINDEX:
        if (st.table)
            GXrgbtoindexct(st.table, static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]), ip(w[3]));
        else
            *ip(w[3]) = st.index;
        break;
    case GR_OP_CUR_POINT: *pt(w[0]) = st.current; break;
    case GR_OP_VCS_TO_SCS: *pt(w[1]) = GRpoint{pt(w[0])->x * st.scale, pt(w[0])->y * st.scale}; break;
    case GR_OP_SCS_TO_VCS: *pt(w[1]) = GRpoint{pt(w[0])->x / st.scale, pt(w[0])->y / st.scale}; break;
    case GR_OP_CR_STATUS:
        *reinterpret_cast<uint8_t *>(w[0]) = st.polling;
        if (w[1])
            *pt(w[1]) = st.current;
        break;
    case GR_OP_PRINT_SET: *reinterpret_cast<intptr_t *>(w[0]) = st.printResult; break;
    // Eight units per byte and a fixed height: "abc" measures 24 by 10.
    case GR_OP_TEXTSIZE:
        *reinterpret_cast<double *>(w[1]) = 8.0 * std::strlen(reinterpret_cast<const char *>(w[0]));
        *reinterpret_cast<double *>(w[2]) = 10.0;
        break;
    // Shares its counter with GR_OP_RASGET, so handles from the two do not collide: a create and
    // then a get give 100 and 101.
    case GR_OP_RASCREATE: *reinterpret_cast<intptr_t *>(w[2]) = st.nextRaster++; break;
    case GR_OP_RASGET: *reinterpret_cast<intptr_t *>(w[3]) = st.nextRaster++; break;
    case GR_OP_RASSIZE:
        // Only the depth is answered; the two out words before it keep their values.
        if (w[3])
            *ip(w[3]) = st.depth;
        break;
    case GR_OP_G_VIEWPORT:
        *pt(w[0]) = st.viewport[0];
        *pt(w[1]) = st.viewport[1];
        break;
    default: break;
    }
}

// A table entry receives four words and no slot number, so the number has to be part of the
// function's type.
template <int Slot>
intptr_t op(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    const intptr_t w[4] = {a, b, c, d};
    // Recorded before the refusal test and before act, so a refused select is logged too and the
    // text shows the arguments as they were before out words are written.
    theCalls.push_back(Call{Slot, format(Slot, w)});
    if (Slot == GR_OP_SELECT && theSettings.refuseSelect.count(static_cast<int>(a)))
        return 0;
    act(Slot, w);
    return theSettings.result[Slot];
}

// The fold expression expands to table[0] = &op<0>, table[1] = &op<1> and so on, so the table
// needs room for the whole sequence.
template <size_t... S>
void fill(GRoperation *table, std::index_sequence<S...>) {
    ((table[S] = &op<static_cast<int>(S)>), ...);
}

}  // namespace

Settings::Settings() {
    // result has no default initializer in the class; without this loop the slots would return
    // indeterminate values.
    for (auto &r : result)
        r = 1;
}

GRoperation *make_table() {
    // A new table per call keeps slots emptied in one table intact in the others.
    tables.push_back(std::make_unique<std::array<GRoperation, GR_NUM_OPERATIONS>>());
    GRoperation *t = tables.back()->data();
    fill(t, std::make_index_sequence<GR_NUM_OPERATIONS>{});
    return t;
}

void reset_frontend() {
    GRsetLogHook(nullptr);
    // Restored before the devices are closed, so the closes do not meet failures set up by a test.
    // The object is assigned in place, so references from settings() stay valid.
    theSettings = Settings();
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened[i])
            GRclose(i);
    GRcleanup();
    GRdev_select = -1;
    GRlink = nullptr;
    GRResetColors();
    GXset_devtype_maker(kType, make_table);
    // Comes last so that driver calls made while closing devices do not show up in the next test's
    // log.
    theCalls.clear();
}

// Returns the live object: a change takes effect from the next driver call on.
Settings &settings() { return theSettings; }
const std::vector<Call> &calls() { return theCalls; }

// Returns copies, which later calls or clear() do not change.
std::vector<std::string> lines() {
    std::vector<std::string> v;
    for (const Call &c : theCalls)
        v.push_back(c.text);
    return v;
}

std::vector<int> slots() {
    std::vector<int> v;
    for (const Call &c : theCalls)
        v.push_back(c.slot);
    return v;
}

std::string joined() {
    std::string s;
    // The last line ends with a newline as well, so an empty log gives an empty string.
    for (const Call &c : theCalls)
        s += c.text + "\n";
    return s;
}

void clear() { theCalls.clear(); }

GRoperation *table_of(int device) {
    if (device < 0 || device >= GRnumdevices || GRlink_table == nullptr)
        return nullptr;
    // This is the table in use, so writing to an entry changes what the device does next.
    return GRlink_table[device];
}

}  // namespace rec
