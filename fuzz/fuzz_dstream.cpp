// Data streams: a file source reads the input through a real stream
// (fmemopen) with Mssfread, iteration after iteration, until its data
// ends. The first bytes choose the layout: ASCII or binary, which of the
// three separators are set and to what, and up to four variables (numeric
// types 1..8, fixed text, delimited text with each kind of delimiter, some
// with a buffer smaller than their dimensions); the rest is the data.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qn_datasource.h"
#include "qn_dstream.h"
#include "fuzz_support.h"

namespace {

// The delimiter kinds of delimited text: quoted forms, white space, the
// two quote characters, and others.
const int kDelimiters[8] = {1, 2, ' ', '"', '\'', ',', '|', 0x7f};
// Separator bytes worth trying, besides the raw byte of the input.
const char kSeparators[6] = {'\n', ';', ',', ' ', '\t', '|'};

struct Cursor {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

char separator(uint8_t pick, uint8_t raw)
{
    if (!(pick & 1))
        return 0;
    return pick & 2 ? (char)raw : kSeparators[(pick >> 2) % 6];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        qnfuzz::quiet_errors();
        return true;
    }();
    (void)ready;
    if (size > (1u << 16))
        return 0;
    Cursor in{data, size};
    uint8_t layout = in.next();
    DATASOURCE *ds = MCdsrcTyped(nullptr, M_DS_FILE);
    MPdsrcformat(ds, layout & 1 ? M_DS_BINARY : M_DS_ASCII);
    uint8_t picks[3] = {in.next(), in.next(), in.next()};
    uint8_t raws[3] = {in.next(), in.next(), in.next()};
    MPdsrciterchar(ds, separator(picks[0], raws[0]));
    MPdsrcvarchar(ds, separator(picks[1], raws[1]));
    MPdsrcelemchar(ds, separator(picks[2], raws[2]));
    int count = 1 + (layout >> 1) % 4;
    std::vector<DSVAR *> vars;
    for (int i = 0; i < count; i++) {
        uint8_t kind = in.next(), dims = in.next();
        DSVAR *v = MCvspc(ds, kind & 0x80 ? "%lf" : "%f", (double)(int8_t)dims);
        int type = kind % 10;   // 0: delimited text, 9: fixed text
        if (type == 9 || type == 0) {
            MPvdsdelimiter(v, type == 9 ? 0 : kDelimiters[(kind >> 4) & 7]);
            MPvdstype(v, 9);
        } else if (type != 7 || !(kind & 0x80)) {
            MPvdstype(v, type);
        }
        MPvdsdim(v, 1 + dims % 5, 1 + (dims >> 3) % 3);
        if (dims & 0x80)
            v->columns += 40;   // beyond its buffer
        vars.push_back(v);
    }
    uint8_t single = in.next();
    std::vector<uint8_t> stream(data + in.at, data + size);
    stream.push_back(0);   // fmemopen wants a nonzero size
    FILE *file = fmemopen(stream.data(), stream.size() - 1 ? stream.size() - 1 : 1, "rb");
    if (file) {
        ds->stream = file;
        ds->state = M_DS_OPEN;
        // Each read either takes a byte or ends the data, except for
        // variables that hold nothing; the cap stops those.
        for (size_t n = 0; ds->state == M_DS_OPEN && n < size + 8; n++) {
            DSVAR *one = (single >> (n % 8)) & 1 ? vars[n % vars.size()] : nullptr;
            Mssfread(ds, one);
        }
        std::fclose(file);
    }
    ds->stream = nullptr;
    ds->state = M_DS_CLOSED;
    for (DSVAR *v : vars)
        MPvdsdim(v, 1, 1);
    MRdsrc(ds);
    return 0;
}
