/* Playback of graphics logs onto the open devices, and the converters
 * between the text log and its binary form. One table gives the shape of
 * every playable record; a text reader and a binary reader read a record of
 * a shape into one Record, which playback performs through the GR wrappers
 * and the converters write in the other form. Logs come from outside: every
 * count, length and number is checked, and a damaged record stops the
 * reader with a report instead of being played. */
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "qn_error.h"
#include "qn_grlog.h"
#include "qn_grmodel.h"
#include "qn_memory.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// ---- Record shapes ----

enum class Shape {
    Comment,     // -1: the rest of the line
    Name,        // a device name
    Value,       // one 16-bit value
    Table,       // a colour-table count (and, in text, its entries)
    Color,       // red, green, blue
    Point,       // one point
    List,        // count, points
    TwoPoints,   // two points
    Circle,      // point, radius
    Sector,      // point, radius, start, sweep
    None,        // nothing
    Text,        // a text
    Size,        // width, height
    Pause,       // seconds
    Raster,      // point, device name, raster data
    ThreePoints, // three points
    Wide,        // two points, width, style
    ConcatLine   // count, width, style, points
};

struct Row {
    int code;
    Shape shape;
};

// The playable records, the comment and the polyline record 76, which the
// front end writes and which plays back as what it is.
constexpr Row kRows[] = {
    {-1, Shape::Comment},  {0, Shape::Name},        {1, Shape::Value},      {2, Shape::Table},
    {4, Shape::Color},     {5, Shape::Color},       {7, Shape::Point},      {8, Shape::Point},
    {9, Shape::List},      {10, Shape::TwoPoints},  {11, Shape::TwoPoints}, {12, Shape::TwoPoints},
    {13, Shape::Circle},   {14, Shape::Circle},     {15, Shape::List},      {16, Shape::List},
    {17, Shape::Sector},   {18, Shape::Sector},     {19, Shape::None},      {21, Shape::None},
    {23, Shape::Text},     {25, Shape::Value},      {26, Shape::Size},      {30, Shape::Pause},
    {34, Shape::Raster},   {36, Shape::ThreePoints}, {39, Shape::Value},    {43, Shape::TwoPoints},
    {50, Shape::Wide},     {76, Shape::ConcatLine},
};

bool pb_shape(int code, Shape *shape) {
    for (const Row &r : kRows)
        if (r.code == code) {
            *shape = r.shape;
            return true;
        }
    return false;
}

// ---- Limits ----

// Texts and names held by a reader, including room for the terminator.
// Text-form playback keeps 128 bytes of a text line with its separating
// blank and line end, GRcompact 256; binary playback 143 bytes of a text
// or name, GRexpand 255.
constexpr int kPlayTextRoom = 128 - 2 + 1;
constexpr int kCompactTextRoom = 256 - 2 + 1;
constexpr int kBinaryPlayRoom = 143 + 1;
constexpr int kExpandRoom = 255 + 1;
constexpr int kTextRoom = 256;
// Points of one list record; the binary count is a 16-bit value, a text
// count beyond this is taken as damage.
constexpr int32_t kMaxPoints = 1 << 20;
constexpr int32_t kMax16 = 32767;

const char *const kNotImplemented = " Non-default color table, not implemented\n";

// ---- The record read ----

class Record {
public:
    Record() = default;
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;
    ~Record() { release(); }

    int code = 0;
    GRpoint p[3] = {};
    int32_t v[4] = {};  // values in the order of the record's fields
    int32_t count = 0;
    char text[kTextRoom] = {};
    int length = 0;     // bytes of text (a comment may hold a line end)

    GRpoint *points() { return points_; }
    // Room for n points; grows as a list is read, so a count larger than
    // the points that follow costs no more memory than the points do.
    GRpoint *room(int32_t n) {
        if (n > capacity_) {
            int32_t c = capacity_ == 0 ? 64 : capacity_;
            while (c < n)
                c *= 2;
            points_ = static_cast<GRpoint *>(points_ == nullptr ? VUmalloc(sizeof(GRpoint) * c)
                                                                : VUrealloc(points_, sizeof(GRpoint) * c));
            capacity_ = c;
        }
        return points_;
    }

private:
    void release() {
        if (points_ != nullptr)
            VUfree(points_);
    }
    GRpoint *points_ = nullptr;
    int32_t capacity_ = 0;
};

enum class Got { Ok, End, Bad };

// Reports a damaged log through the error module; returns false.
bool pb_bad(const char *routine, const char *message) {
    VEerrsignal(VE_SEVERE, 3, message, routine);
    return false;
}

void pb_unknown(int code) { std::fprintf(stderr, "unknown function %d in metafile\n", code); }

// ---- The text reader ----

class TextIn {
public:
    TextIn(FILE *f, int textRoom, const char *routine) : f_(f), room_(textRoom), routine_(routine) {}
    FILE *file() const { return f_; }

    Got code(int *c) {
        int ch = skip_space();
        if (ch == EOF)
            return Got::End;
        std::ungetc(ch, f_);
        int32_t v;
        if (!integer(&v, "log record code is not a number"))
            return Got::Bad;
        *c = v;
        return Got::Ok;
    }

    // A decimal integer field; false (reported) at the end of the log, on
    // a non-numeric field or one outside the 32-bit range.
    bool integer(int32_t *out, const char *what = "log record field is not a number") {
        char buf[32];
        int n = token(buf, sizeof buf, false);
        if (n <= 0)
            return pb_bad(routine_, n == 0 ? "log ends inside a record" : what);
        long long v = 0;
        auto [end, ec] = std::from_chars(buf, buf + n, v);
        if (ec != std::errc() || end != buf + n || v < INT32_MIN || v > INT32_MAX)
            return pb_bad(routine_, what);
        *out = static_cast<int32_t>(v);
        return true;
    }

    // A coordinate: an integer as the log writes it, or a decimal number.
    bool number(double *out) {
        char buf[64];
        int n = token(buf, sizeof buf, true);
        if (n <= 0)
            return pb_bad(routine_, n == 0 ? "log ends inside a record" : "log coordinate is not a number");
        auto [end, ec] = std::from_chars(buf, buf + n, *out);
        if (ec != std::errc() || end != buf + n)
            return pb_bad(routine_, "log coordinate is not a number");
        return true;
    }

    bool count(int32_t *out, int32_t limit) {
        if (!integer(out))
            return false;
        if (*out < 0)
            return pb_bad(routine_, "negative count in log record");
        if (*out > limit)
            return pb_bad(routine_, "count in log record too large");
        return true;
    }

    bool point(GRpoint *p) { return number(&p->x) && number(&p->y); }

    // A blank-delimited word into buf (room bytes with the terminator).
    bool word(char *buf, int room, int *length) {
        int ch = skip_space();
        int n = 0;
        while (ch != EOF && !is_space(ch)) {
            if (n + 1 >= room)
                return pb_bad(routine_, "device name in log record too long");
            buf[n++] = static_cast<char>(ch);
            ch = std::getc(f_);
        }
        if (ch != EOF)
            std::ungetc(ch, f_);
        if (n == 0)
            return pb_bad(routine_, "log ends inside a record");
        buf[n] = '\0';
        *length = n;
        return true;
    }

    // The rest of the line after the separating blank, without the line
    // end. A longer line is cut to the reader's room; its rest is passed
    // over, so that it cannot read as further records.
    void text(char *buf, int *length) {
        int ch = std::getc(f_);
        if (ch == ' ')
            ch = std::getc(f_);
        int n = 0;
        bool cut = false;
        while (ch != EOF && ch != '\n') {
            if (n + 1 < room_)
                buf[n++] = static_cast<char>(ch);
            else
                cut = true;
            ch = std::getc(f_);
        }
        if (n > 0 && buf[n - 1] == '\r')
            n--;
        buf[n] = '\0';
        *length = n;
        if (cut)
            std::fprintf(stderr, "%s: log text longer than %d bytes cut\n", routine_, room_ - 1);
    }

    // The rest of the line as it stands, separating blank and line end
    // included (a comment), cut to the reader's room with its line end kept.
    void raw_line(char *buf, int *length) {
        int n = 0;
        int ch = std::getc(f_);
        while (ch != EOF && ch != '\n') {
            if (n + 2 < room_)
                buf[n++] = static_cast<char>(ch);
            ch = std::getc(f_);
        }
        if (ch == '\n')
            buf[n++] = '\n';
        buf[n] = '\0';
        *length = n;
    }

    void skip_line() {
        int ch = std::getc(f_);
        while (ch != EOF && ch != '\n')
            ch = std::getc(f_);
    }

    // A colour-table record: entries of a non-zero count are passed over.
    bool table(Record *r) {
        if (!count(&r->count, INT32_MAX))
            return false;
        if (r->count > 0) {
            std::fputs(kNotImplemented, stderr);
            for (int64_t i = 0; i < 3LL * r->count; i++) {
                int32_t skip;
                if (!integer(&skip))
                    return false;
            }
        }
        return true;
    }

    bool value(int32_t *v) { return integer(v); }
    bool byte(int32_t *v) { return integer(v); }

    bool list(Record *r) {
        if (!count(&r->count, kMaxPoints))
            return false;
        for (int32_t i = 0; i < r->count; i++)
            if (!point(&r->room(i + 1)[i]))
                return false;
        r->room(1);  // an empty list still hands out a valid address
        return true;
    }

    bool comment(Record *r) {
        raw_line(r->text, &r->length);
        return true;
    }

    // After a raster record's name, the line end.
    void end_of_name() { skip_line(); }

    // An unknown record is passed over to its line end: its fields are no
    // record codes.
    void unknown() { skip_line(); }

private:
    static bool is_space(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

    int skip_space() {
        int ch = std::getc(f_);
        while (ch != EOF && is_space(ch))
            ch = std::getc(f_);
        return ch;
    }

    // Reads one token of a number into buf: 0 at the end of the file, -1
    // for a character that cannot start a number or a token too long.
    int token(char *buf, int room, bool decimal) {
        int ch = skip_space();
        if (ch == EOF)
            return 0;
        int n = 0;
        if (ch == '+')  // from_chars takes no plus sign
            ch = std::getc(f_);
        else if (ch == '-')
            buf[n++] = '-', ch = std::getc(f_);
        while (ch != EOF && ((ch >= '0' && ch <= '9') ||
                             (decimal && (ch == '.' || ch == 'e' || ch == 'E' ||
                                          ((ch == '-' || ch == '+') && n > 0 && (buf[n - 1] == 'e' || buf[n - 1] == 'E')))))) {
            if (n + 1 >= room)
                return -1;
            buf[n++] = static_cast<char>(ch);
            ch = std::getc(f_);
        }
        if (ch != EOF)
            std::ungetc(ch, f_);
        if (n == 0 || (n == 1 && buf[0] == '-'))
            return -1;
        return n;
    }

    FILE *f_;
    int room_;
    const char *routine_;
};

// ---- The binary reader ----

class BinaryIn {
public:
    BinaryIn(FILE *f, int textRoom, const char *routine) : f_(f), room_(textRoom), routine_(routine) {}
    FILE *file() const { return f_; }

    Got code(int *c) {
        int ch = std::getc(f_);
        if (ch == EOF)
            return Got::End;
        *c = static_cast<int8_t>(ch);
        return Got::Ok;
    }

    bool value(int32_t *v) {
        uint8_t b[2];
        if (!bytes(b, 2))
            return false;
        *v = static_cast<int16_t>(b[0] | (b[1] << 8));
        return true;
    }

    bool byte(int32_t *v) {
        uint8_t b;
        if (!bytes(&b, 1))
            return false;
        *v = b;
        return true;
    }

    bool number(double *out) {
        uint8_t b[8];
        if (!bytes(b, 8))
            return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; i++)
            bits |= static_cast<uint64_t>(b[i]) << (8 * i);
        std::memcpy(out, &bits, sizeof *out);
        return true;
    }

    bool point(GRpoint *p) { return number(&p->x) && number(&p->y); }

    bool count(int32_t *out) {
        if (!value(out))
            return false;
        if (*out < 0)
            return pb_bad(routine_, "negative count in log record");
        return true;
    }

    // A name: a length and that many bytes, one word of printing
    // characters that fits the reader.
    bool word(char *buf, int room, int *length) {
        if (!string(buf, room, length, false))
            return false;
        if (*length == 0)
            return pb_bad(routine_, "empty device name in log record");
        for (int i = 0; i < *length; i++)
            if (static_cast<unsigned char>(buf[i]) <= ' ')
                return pb_bad(routine_, "device name in log record is not one word");
        return true;
    }

    // A text: a longer one is cut to the reader's room, its rest passed over.
    bool text(char *buf, int *length) { return string(buf, room_, length, true); }

    bool table(Record *r) {
        if (!count(&r->count))
            return false;
        if (r->count > 0)
            std::fputs(kNotImplemented, stderr);
        return true;
    }

    bool list(Record *r) {
        if (!count(&r->count))
            return false;
        for (int32_t i = 0; i < r->count; i++)
            if (!point(&r->room(i + 1)[i]))
                return false;
        r->room(1);
        return true;
    }

    bool comment(Record *r) { return string(r->text, room_, &r->length, true); }
    void end_of_name() {}
    void unknown() {}

private:
    bool bytes(uint8_t *out, size_t n) {
        if (std::fread(out, 1, n, f_) != n)
            return pb_bad(routine_, "log ends inside a record");
        return true;
    }

    // A 16-bit length and its bytes; cut (when allowed) to room - 1 bytes.
    bool string(char *buf, int room, int *length, bool mayCut) {
        int32_t n;
        if (!value(&n))
            return false;
        if (n < 0)
            return pb_bad(routine_, "negative length in log record");
        int keep = n < room - 1 ? n : room - 1;
        if (keep < n && !mayCut)
            return pb_bad(routine_, "device name in log record too long");
        if (!bytes(reinterpret_cast<uint8_t *>(buf), static_cast<size_t>(keep)))
            return false;
        for (int i = keep; i < n; i++)
            if (std::getc(f_) == EOF)
                return pb_bad(routine_, "log ends inside a record");
        if (keep < n)
            std::fprintf(stderr, "%s: log text longer than %d bytes cut\n", routine_, room - 1);
        buf[keep] = '\0';
        *length = keep;
        return true;
    }

    FILE *f_;
    int room_;
    const char *routine_;
};

// Reads the fields of a record of the shape. The text of a Text record
// always reads; in the binary form a failed length stops too.
template <typename In>
bool pb_read(In &in, Shape shape, Record *r, int nameRoom) {
    switch (shape) {
    case Shape::Comment: return in.comment(r);
    case Shape::Name: return in.word(r->text, nameRoom, &r->length);
    case Shape::Value:
    case Shape::Pause: return in.value(&r->v[0]);
    case Shape::Table: return in.table(r);
    case Shape::Color: return in.byte(&r->v[0]) && in.byte(&r->v[1]) && in.byte(&r->v[2]);
    case Shape::Point: return in.point(&r->p[0]);
    case Shape::List: return in.list(r);
    case Shape::TwoPoints: return in.point(&r->p[0]) && in.point(&r->p[1]);
    case Shape::ThreePoints: return in.point(&r->p[0]) && in.point(&r->p[1]) && in.point(&r->p[2]);
    case Shape::Circle: return in.point(&r->p[0]) && in.value(&r->v[0]);
    case Shape::Sector: return in.point(&r->p[0]) && in.value(&r->v[0]) && in.value(&r->v[1]) && in.value(&r->v[2]);
    case Shape::None: return true;
    case Shape::Text:
        if constexpr (std::is_same_v<In, BinaryIn>)
            return in.text(r->text, &r->length);
        else
            return in.text(r->text, &r->length), true;
    case Shape::Size: return in.value(&r->v[0]) && in.value(&r->v[1]);
    case Shape::Raster:
        if (!in.point(&r->p[0]) || !in.word(r->text, nameRoom, &r->length))
            return false;
        in.end_of_name();
        return true;
    case Shape::Wide: return in.point(&r->p[0]) && in.point(&r->p[1]) && in.byte(&r->v[0]) && in.byte(&r->v[1]);
    case Shape::ConcatLine: {
        // The count comes first but the points follow width and style.
        int32_t count;
        if constexpr (std::is_same_v<In, BinaryIn>) {
            if (!in.count(&count))
                return false;
        } else {
            if (!in.count(&count, kMaxPoints))
                return false;
        }
        if (!in.byte(&r->v[0]) || !in.byte(&r->v[1]))
            return false;
        r->count = count;
        for (int32_t i = 0; i < count; i++)
            if (!in.point(&r->room(i + 1)[i]))
                return false;
        r->room(1);
        return true;
    }
    }
    return false;
}

// ---- Playback ----

}  // namespace

// A metafile device string read from a file keeps its form and its
// description file, but loses the options after them, among which the
// output file, so that a log or a dump cannot choose a file to write.
// Other device types have no output-file option.
void gr::drop_output_options(char *name, const char *who) {
    if (!GXmultidevcomp(GRdev_name[0], name))
        return;
    char *p = std::strchr(name, ':');  // end of the device name
    if (p == nullptr)
        return;
    p = std::strchr(p + 1, ':');  // end of the form
    if (p == nullptr)
        return;
    char *q = p + 1;
    if (*q == '<') {
        // A bracketed description-file name runs to an unescaped '>'.
        for (q++; *q != '\0' && !(*q == '>' && q[-1] != '\\'); q++) {
        }
    }
    for (; *q != '\0'; q++)
        if (*q == ':' && q[-1] != '\\')
            break;
    if (*q != '\0') {
        std::fprintf(stderr, "%s: options after the description file of %s dropped\n", who, name);
        *q = '\0';
    }
}

namespace {

// Entries of the caller's map: the size of the device table when the
// playback began. A log that opens devices grows the table, never the map.
int32_t pbMapEntries = 0;

// Sends a logged device number through the map; false (reported) when it
// is outside the map.
bool pb_map(const int *map, int32_t logged, int *device) {
    if (map == nullptr) {
        *device = logged;
        return true;
    }
    if (logged < 0 || logged >= pbMapEntries) {
        std::fprintf(stderr, "log playback: device %d is not in the device map\n", static_cast<int>(logged));
        return false;
    }
    *device = map[logged];
    return true;
}

void pb_open(Record *r, const int *map) {
    int n = -1;
    if (map != nullptr && GRdevnum(r->text, &n)) {
        int target;
        char *name = nullptr;
        if (pb_map(map, n, &target) && GRdevname(target, &name) && name != nullptr)
            GRopen(name, &n);
        else
            std::fprintf(stderr, "log playback: device %s has no device in the map\n", r->text);
        return;
    }
    gr::drop_output_options(r->text, "log playback");
    GRopen(r->text, &n);
}

GRpoint pb_screen(const GRpoint &v) {
    GRpoint s = {0.0, 0.0};
    GRvcs_to_scs(&v, &s);
    return s;
}

int pb_radius(int32_t r) {
    GRpoint v = {static_cast<double>(r), static_cast<double>(r)};
    GRpoint s = pb_screen(v);
    if (!(s.x == s.x) || s.x >= 2147483647.0 || s.x <= -2147483648.0)
        return 0;
    return static_cast<int>(s.x);
}

// Raster records: only a raster of the current device can be drawn.
template <typename In>
bool pb_raster(In &in, Record *r) {
    char *current = nullptr;
    if (!gr::current() || !GRdevname(GRdev_select, &current) || current == nullptr ||
        std::strcmp(current, r->text) != 0) {
        std::fprintf(stderr, "The logfile contains a raster for another device.\n");
        std::fprintf(stderr, "Unfortunately, this means that log playback can't continue.\n");
        return false;
    }
    GRpoint at = pb_screen(r->p[0]);
    intptr_t raster = 0;
    if (GRrasrestore(in.file(), &raster)) {
        GRrasdraw(raster, &at);
        GRrasfree(raster);
    }
    return true;
}

// Performs one record; false ends the playback.
template <typename In>
bool pb_perform(In &in, Record *r, const int *map) {
    GRpoint s[3];
    int device;
    switch (r->code) {
    case -1: return true;
    case 0: pb_open(r, map); return true;
    case 1:
        if (pb_map(map, r->v[0], &device))
            GRclose(device);
        return true;
    case 39:
        if (pb_map(map, r->v[0], &device))
            GRselect(device);
        return true;
    case 25: GRfont(r->v[0]); return true;
    case 2:
        if (r->count == 0)
            GRs_color_table(nullptr);
        return true;
    case 4:
    case 5: {
        int index = 0;
        GRrgbtoindex(r->v[0], r->v[1], r->v[2], &index);
        r->code == 4 ? GRcolor(index) : GRbackcolor(index);
        return true;
    }
    case 7:
    case 8:
        s[0] = pb_screen(r->p[0]);
        r->code == 7 ? GRmove(&s[0]) : GRvector(&s[0]);
        return true;
    case 10:
    case 11:
    case 12:
    case 43: {
        s[0] = pb_screen(r->p[0]);
        s[1] = pb_screen(r->p[1]);
        using Fn = int (*)(const GRpoint *, const GRpoint *);
        Fn fn = r->code == 10 ? GRmove_and_vector : r->code == 11 ? GRrectangle : r->code == 12 ? GRf_rectangle : GRviewport;
        fn(&s[0], &s[1]);
        return true;
    }
    case 9:
    case 15:
    case 16: {
        GRpoint *pts = r->points();
        for (int32_t i = 0; i < r->count; i++)
            pts[i] = pb_screen(pts[i]);
        using Fn = int (*)(const GRpoint *, int);
        Fn fn = r->code == 9 ? GRconcat_vector : r->code == 15 ? GRpolygon : GRf_polygon;
        fn(pts, r->count);
        return true;
    }
    case 76: {
        GRpoint *pts = r->points();
        for (int32_t i = 0; i < r->count; i++)
            pts[i] = pb_screen(pts[i]);
        GRconcat_line(pts, r->count, r->v[1], r->v[0]);
        return true;
    }
    case 13:
    case 14:
        s[0] = pb_screen(r->p[0]);
        r->code == 13 ? GRcircle(&s[0], pb_radius(r->v[0])) : GRf_circle(&s[0], pb_radius(r->v[0]));
        return true;
    case 17:
    case 18:
        s[0] = pb_screen(r->p[0]);
        (r->code == 17 ? GRsector : GRf_sector)(&s[0], pb_radius(r->v[0]), r->v[1], r->v[2]);
        return true;
    case 19: GRerase(); return true;
    case 21: GRflush(); return true;
    case 23: GRtext(r->text); return true;
    case 26: GRch_size(r->v[0], r->v[1]); return true;
    case 30:
        if (r->v[0] > 0)
            std::this_thread::sleep_for(std::chrono::seconds(r->v[0]));
        return true;
    case 34: return pb_raster(in, r);
    case 36:
        for (int i = 0; i < 3; i++)
            s[i] = pb_screen(r->p[i]);
        GRrasmove(&s[0], &s[1], &s[2]);
        return true;
    case 50:
        s[0] = pb_screen(r->p[0]);
        s[1] = pb_screen(r->p[1]);
        GRmv_and_line(&s[0], &s[1], r->v[1], r->v[0]);  // logged width, style
        return true;
    }
    return true;
}

// Reads and performs records to the end of the log.
template <typename In>
int pb_play(In &in, const int *map, int nameRoom, const char *routine) {
    struct MapEntries {
        int32_t saved = pbMapEntries;
        MapEntries() { pbMapEntries = GRnumdevices; }
        ~MapEntries() { pbMapEntries = saved; }
    } entries;
    for (;;) {
        Record r;
        Got got = in.code(&r.code);
        if (got == Got::End)
            return 1;
        if (got == Got::Bad)
            return 0;
        Shape shape;
        if (!pb_shape(r.code, &shape)) {
            pb_unknown(r.code);
            in.unknown();
            continue;
        }
        if (!pb_read(in, shape, &r, nameRoom))
            return 0;
        if (shape == Shape::Pause && r.v[0] < 0) {
            pb_bad(routine, "negative pause in log record");
            return 0;
        }
        if (shape == Shape::Pause && r.v[0] > kMax16) {
            pb_bad(routine, "pause in log record too long");
            return 0;
        }
        if (!pb_perform(in, &r, map))
            return 0;
    }
}

// ---- Writers of the two forms ----

class BinaryOut {
public:
    explicit BinaryOut(FILE *f) : f_(f) {}
    void byte(int32_t v) { std::fputc(static_cast<uint8_t>(v), f_); }
    void value(int32_t v) {
        auto u = static_cast<uint16_t>(v);
        std::fputc(static_cast<uint8_t>(u), f_);
        std::fputc(static_cast<uint8_t>(u >> 8), f_);
    }
    void number(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; i++)
            std::fputc(static_cast<uint8_t>(bits >> (8 * i)), f_);
    }
    void point(const GRpoint &p) {
        number(p.x);
        number(p.y);
    }
    void string(const char *s, int length) {
        value(length);
        std::fwrite(s, 1, static_cast<size_t>(length), f_);
    }
    FILE *file() const { return f_; }

private:
    FILE *f_;
};

class TextOut {
public:
    explicit TextOut(FILE *f) : f_(f) {}
    void point(const GRpoint &p) { std::fprintf(f_, "%d %d", gr::trunc32(p.x), gr::trunc32(p.y)); }
    void points(const GRpoint *pts, int count) {
        for (int i = 0; i < count; i++)
            std::fprintf(f_, " %d %d", gr::trunc32(pts[i].x), gr::trunc32(pts[i].y));
    }
    // A text on the rest of its line; a line end inside would start a
    // new record, so it is written as a blank.
    void text(const char *s, int length) {
        for (int i = 0; i < length; i++)
            std::fputc(s[i] == '\n' || s[i] == '\r' ? ' ' : s[i], f_);
    }
    FILE *file() const { return f_; }

private:
    FILE *f_;
};

// Copies a raster through the named device's own operation table.
void cv_raster(const char *name, FILE *from, FILE *to) {
    int n = -1;
    if (!GRdevnum(name, &n) || !GXmakelinktbl(n))
        return;
    GRoperation *table = GRlink_table[n];
    intptr_t raster = 0;
    if (gr::call_in(table, GR_OP_RASRESTORE, from, &raster) != 0) {
        gr::call_in(table, GR_OP_RASSAVE, raster, to);
        gr::call_in(table, GR_OP_RASFREE, raster);
    }
}

// Checks that a count of the text form fits the 16-bit binary field.
bool cv_fits(int32_t count, const char *routine) {
    if (count > kMax16)
        return pb_bad(routine, "count in log record too large for the binary form");
    return true;
}

void cv_write_binary(BinaryOut &out, Shape shape, const Record &r, FILE *text) {
    switch (shape) {
    case Shape::Comment:
    case Shape::Name:
    case Shape::Text: out.string(r.text, r.length); break;
    case Shape::Value:
    case Shape::Pause:
    case Shape::Table: out.value(shape == Shape::Table ? r.count : r.v[0]); break;
    case Shape::Color:
        out.byte(r.v[0]);
        out.byte(r.v[1]);
        out.byte(r.v[2]);
        break;
    case Shape::Point: out.point(r.p[0]); break;
    case Shape::List:
        out.value(r.count);
        for (int32_t i = 0; i < r.count; i++)
            out.point(const_cast<Record &>(r).points()[i]);
        break;
    case Shape::TwoPoints:
        out.point(r.p[0]);
        out.point(r.p[1]);
        break;
    case Shape::ThreePoints:
        for (int i = 0; i < 3; i++)
            out.point(r.p[i]);
        break;
    case Shape::Circle:
    case Shape::Sector:
        out.point(r.p[0]);
        out.value(r.v[0]);
        if (shape == Shape::Sector) {
            out.value(r.v[1]);
            out.value(r.v[2]);
        }
        break;
    case Shape::None: break;
    case Shape::Size:
        out.value(r.v[0]);
        out.value(r.v[1]);
        break;
    case Shape::Raster:
        out.point(r.p[0]);
        out.string(r.text, r.length);
        cv_raster(r.text, text, out.file());
        break;
    case Shape::Wide:
        out.point(r.p[0]);
        out.point(r.p[1]);
        out.byte(r.v[0]);
        out.byte(r.v[1]);
        break;
    case Shape::ConcatLine:
        out.value(r.count);
        out.byte(r.v[0]);
        out.byte(r.v[1]);
        for (int32_t i = 0; i < r.count; i++)
            out.point(const_cast<Record &>(r).points()[i]);
        break;
    }
}

void cv_write_text(TextOut &out, Shape shape, Record &r, FILE *binary) {
    FILE *f = out.file();
    switch (shape) {
    case Shape::Comment:
        // The stored bytes hold the separating blank and the line end.
        std::fwrite(r.text, 1, static_cast<size_t>(r.length), f);
        if (r.length == 0 || r.text[r.length - 1] != '\n')
            std::fputc('\n', f);
        return;
    case Shape::Name:
    case Shape::Text: out.text(r.text, r.length); break;
    case Shape::Value:
    case Shape::Pause: std::fprintf(f, "%d", r.v[0]); break;
    case Shape::Table: std::fprintf(f, "%d", r.count); break;
    case Shape::Color: std::fprintf(f, "%d %d %d", r.v[0], r.v[1], r.v[2]); break;
    case Shape::Point: out.point(r.p[0]); break;
    case Shape::List:
        std::fprintf(f, "%d ", r.count);
        out.points(r.points(), r.count);
        break;
    case Shape::TwoPoints:
        out.point(r.p[0]);
        std::fputc(' ', f);
        out.point(r.p[1]);
        break;
    case Shape::ThreePoints:
        for (int i = 0; i < 3; i++) {
            if (i > 0)
                std::fputc(' ', f);
            out.point(r.p[i]);
        }
        break;
    case Shape::Circle:
        out.point(r.p[0]);
        std::fprintf(f, " %d", r.v[0]);
        break;
    case Shape::Sector:
        out.point(r.p[0]);
        std::fprintf(f, " %d %d %d", r.v[0], r.v[1], r.v[2]);
        break;
    case Shape::None: break;
    case Shape::Size: std::fprintf(f, "%d %d", r.v[0], r.v[1]); break;
    case Shape::Raster:
        out.point(r.p[0]);
        std::fputc('\n', f);
        out.text(r.text, r.length);
        std::fputc('\n', f);
        cv_raster(r.text, binary, f);
        return;
    case Shape::Wide:
        out.point(r.p[0]);
        std::fputc(' ', f);
        out.point(r.p[1]);
        std::fprintf(f, " %d %d", r.v[0], r.v[1]);
        break;
    case Shape::ConcatLine:
        std::fprintf(f, "%d %d %d\n", r.count, r.v[0], r.v[1]);
        out.points(r.points(), r.count);
        break;
    }
    std::fputc('\n', f);
}

}  // namespace

extern "C" {

int GRlogplayback(FILE *log, const int *map) {
    if (log == nullptr)
        return 0;
    TextIn in(log, kPlayTextRoom, "GRlogplayback");
    return pb_play(in, map, kPlayTextRoom, "GRlogplayback");
}

int GRblogplayback(FILE *log, const int *map) {
    if (log == nullptr)
        return 0;
    BinaryIn in(log, kBinaryPlayRoom, "GRblogplayback");
    return pb_play(in, map, kBinaryPlayRoom, "GRblogplayback");
}

int GRcompact(FILE *text, FILE *binary) {
    if (text == nullptr || binary == nullptr)
        return 0;
    const char *routine = "GRcompact";
    TextIn in(text, kCompactTextRoom, routine);
    BinaryOut out(binary);
    for (;;) {
        Record r;
        Got got = in.code(&r.code);
        if (got == Got::End)
            return 1;
        if (got == Got::Bad)
            return 0;
        // A code that does not fit the code byte cannot be carried.
        if (r.code < -128 || r.code > 127) {
            pb_unknown(r.code);
            in.unknown();
            continue;
        }
        out.byte(r.code);
        Shape shape;
        if (!pb_shape(r.code, &shape)) {
            pb_unknown(r.code);
            in.unknown();
            continue;
        }
        if (!pb_read(in, shape, &r, kCompactTextRoom))
            return 0;
        if ((shape == Shape::List || shape == Shape::ConcatLine || shape == Shape::Table) && !cv_fits(r.count, routine))
            return 0;
        cv_write_binary(out, shape, r, text);
    }
}

int GRexpand(FILE *binary, FILE *text) {
    if (binary == nullptr || text == nullptr)
        return 0;
    BinaryIn in(binary, kExpandRoom, "GRexpand");
    TextOut out(text);
    for (;;) {
        Record r;
        if (in.code(&r.code) == Got::End)
            return 1;
        std::fprintf(text, "%d", r.code);
        Shape shape;
        if (!pb_shape(r.code, &shape)) {
            // The code stands on a line of its own, so that the text form
            // passes over it and reads the next record.
            pb_unknown(r.code);
            std::fputc('\n', text);
            continue;
        }
        if (!pb_read(in, shape, &r, kExpandRoom)) {
            std::fputc('\n', text);
            return 0;
        }
        if (shape != Shape::Comment)
            std::fputc(' ', text);
        cv_write_text(out, shape, r, binary);
    }
}

}  // extern "C"
