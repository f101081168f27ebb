/* The metafile driver's device side: the records of the open metafile
 * devices, open (device string, description file, header and initial
 * settings), close and select, viewport, coordinate conversion, plane
 * mask, device attributes and the cursor answers, and the shared operation
 * table that the device table's maker for "METAFILE" returns. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qn_environ.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

extern "C" {
// Keeps one heap record per open device in an array indexed by device number, with a shared
// pointer to the current one. Open fills a record with defaults and makes it current. The device
// string then picks the form, the output file and perhaps a description file that replaces size,
// colours and character sizes. Only after that are the header and the initial settings written,
// since both depend on those choices. Later operations act on the current record, so select must
// precede work on another device. An output or description file that fails is reported, and open
// carries on with what it had.
DDmf_device_record **DDmf_device_array = nullptr;
// The length of the array, not the number of open devices: slots without a device hold null.
int32_t DDmf_device_count = 0;
// Null before the first open and again after a close, so an operation that needs a record tests it
// first.
DDmf_device_record *DDmf_device = nullptr;
}

namespace {

// The command letter of each operation that writes one.
struct Letter {
    int slot;
    char letter;
};
// Operations may share a letter: both vector forms write 'v' and both raster forms 'a'. An
// operation missing here, such as move, keeps letter 0, for which mf::begin writes nothing.
constexpr Letter kLetters[] = {
    {GR_OP_COLOR, 'C'},         {GR_OP_BACKCOLOR, 'c'},  {GR_OP_VIEWPORT, 'W'},      {GR_OP_MASKPLANES, 'M'},
    {GR_OP_CH_SIZE, 'z'},       {GR_OP_MOVE_AND_VECTOR, 'v'}, {GR_OP_VECTOR, 'v'},   {GR_OP_CONCAT_VECTOR, 'V'},
    {GR_OP_LINE, 'l'},          {GR_OP_RECTANGLE, 'r'},  {GR_OP_F_RECTANGLE, 'R'},   {GR_OP_CIRCLE, 'o'},
    {GR_OP_F_CIRCLE, 'O'},      {GR_OP_POLYGON, 'p'},    {GR_OP_F_POLYGON, 'P'},     {GR_OP_SECTOR, 's'},
    {GR_OP_F_SECTOR, 'S'},      {GR_OP_ERASE, 'E'},      {GR_OP_TEXT, 't'},          {GR_OP_SFTEXT, 'T'},
    {GR_OP_SFONTSET, 'Z'},      {GR_OP_RASDRAW, 'a'},    {GR_OP_RASDRAWPART, 'a'},   {GR_OP_FLUSH, 'F'},
};

// Tested before a device's output is closed, because the process's own streams must outlive the
// device.
bool is_std_stream(FILE *f) { return f == stdout || f == stderr; }

// Clears the whole record first, so fields not set below start as zero or null, among them the
// font face that close tests before freeing. The result is a complete 640 by 480 device of 8
// planes on stdout.
void fill_defaults(DDmf_device_record *r) {
    std::memset(r, 0, sizeof *r);
    r->device = -1;
    r->output = stdout;
    r->last_color = -1;
    r->last_backcolor = -1;
    // Differs from the full mask of the default 8 planes, so the mask call in open (65535 cut to
    // 255) sees a change and writes its command.
    r->planemask = 4095;
    r->text_form = 1;
    r->extent_x = 639.0;
    r->extent_y = 479.0;
    r->planes = 8;
    r->nchar_sizes = 1;
    // All entries get a size although only one counts yet: raising the number later through
    // V_MF_NUM_CHAR_SIZES then exposes 7 by 9 sizes and not zeros.
    for (DDmf_char_size &s : r->char_size)
        s = {7.0, 9.0};
    for (const Letter &l : kLetters)
        r->letters[l.slot] = l.letter;
    r->color_table.count = DDMF_MAX_COLORS;
    r->cur_char_size = -1;
}

// Grows the array to count slots and never shrinks it. Only the pointers move, so records of open
// devices keep their addresses and DDmf_device stays valid; the new slots are null.
void grow_array(int32_t count) {
    if (count <= DDmf_device_count)
        return;
    auto grown = static_cast<DDmf_device_record **>(VUmalloc(sizeof(DDmf_device_record *) * count));
    for (int32_t i = 0; i < count; i++)
        grown[i] = i < DDmf_device_count ? DDmf_device_array[i] : nullptr;
    if (DDmf_device_array != nullptr)
        VUfree(DDmf_device_array);
    DDmf_device_array = grown;
    DDmf_device_count = count;
}

// ---- Device string ----

// The name of the description file in field 2, which starts at s: "<name>"
// or name up to ':'; a backslash before the terminator makes it part of the
// name. At most DDMF_MAX_NAME characters are kept. Returns the position
// just after the terminator (or the end).
const char *take_desc_name(const char *s, std::string &name) {
    char terminator = ':';
    if (*s == '<') {
        terminator = '>';
        s++;
    }
    while (*s != '\0') {
        // Only the terminator in force can be escaped: a\:b: gives the name a:b, while between
        // angle brackets a ':' needs no backslash.
        if (*s == '\\' && s[1] == terminator) {
            if (name.size() < DDMF_MAX_NAME)
                name += terminator;
            s += 2;
            continue;
        }
        if (*s == terminator)
            return s + 1;
        // Characters past the limit are dropped but still scanned, so the returned position is
        // right for a long name too.
        if (name.size() < DDMF_MAX_NAME)
            name += *s;
        s++;
    }
    return s;
}

// The next ':' not preceded by a backslash, or the end.
const char *next_field(const char *s) {
    for (const char *p = s; *p != '\0'; p++)
        if (*p == ':' && (p == s || p[-1] != '\\'))
            return p;
    return s + std::strlen(s);
}

// The output name of an "O" option starting at s: up to a ':' that is not
// preceded by a backslash, a ':' followed by '[' or '\' (a drive or device
// prefix) staying in the name. Returns the end of the field.
const char *take_output_name(const char *s, std::string &name) {
    const char *p = s;
    for (; *p != '\0'; p++) {
        // With C:\out:next the first ':' stays, as a backslash follows it, and the second ends the
        // name, giving C:\out.
        if (*p == ':' && (p == s || p[-1] != '\\') && p[1] != '[' && p[1] != '\\')
            break;
        name += *p;
    }
    return p;
}

// Opens the new file before letting go of the old one, so a failure leaves the previous output in
// force. The form must be known by now, since it selects text or binary mode.
void open_output(DDmf_device_record *r, const std::string &name) {
    FILE *f = std::fopen(name.c_str(), r->text_form ? "w" : "wb");
    if (f == nullptr) {
        VEerrsignal(2, 18, name.c_str(), "GRopen");
        return;
    }
    if (!is_std_stream(r->output))
        std::fclose(r->output);
    r->output = f;
}

// Reads form and options; returns the description file's name ("" when
// none is named).
std::string parse_device_string(DDmf_device_record *r, const char *s) {
    // For "METAFILE:B:desc:Oout.mf" the form becomes binary, desc is returned as the description
    // name and out.mf is opened as output. A string that ends early leaves the remaining defaults
    // alone.
    std::string desc;
    const char *p = std::strchr(s, ':');
    if (p == nullptr)
        return desc;
    p++;  // field 1: the form
    if (*p == 'B')
        r->text_form = 0;
    // Only the first letter of the form counts; the rest of the field is skipped here.
    p = std::strchr(p, ':');
    if (p == nullptr)
        return desc;
    p++;  // field 2: the description file
    // An empty field 2 names no description file, but its ':' must be stepped over to reach the
    // options.
    if (*p == ':') {
        p++;
    } else if (*p != '\0') {
        bool bracketed = *p == '<';
        p = take_desc_name(p, desc);
        // After "<name>" the field runs on to the next separator.
        if (bracketed) {
            p = next_field(p);
            if (*p == ':')
                p++;
        }
    }
    // Both branches stop at a ':' or at the end, and the ':' is then skipped, so the loop advances
    // over empty fields too. Options with another first letter are ignored, and of several outputs
    // the last one that opens wins.
    while (*p != '\0') {
        if (*p == 'O' || *p == 'o') {
            std::string out;
            p = take_output_name(p + 1, out);
            open_output(r, out);
        } else {
            p = next_field(p);
        }
        if (*p == ':')
            p++;
    }
    return desc;
}

// ---- Description file ----

// What a description file gives, taken over only when the whole file
// reads well.
struct Description {
    // The three flags tell a section that was given from one the file ended before, which a count
    // of zero could not: zero colours given is still acted on.
    bool haveSize = false;
    int width = 0, height = 0, planes = 0;
    bool haveColors = false;
    int ncolors = 0;
    std::vector<GRcolor_entry> colors;
    bool haveSizes = false;
    int nsizes = 0;
    DDmf_char_size sizes[DDMF_MAX_CHAR_SIZES] = {};
};

// The decimal integers at the start of a line, whitespace separated; the
// scan stops at the first token that is not one.
std::vector<long> line_integers(const char *line) {
    // "640 480 8 screen" gives 640, 480, 8. "640x480" gives nothing, because the number must be
    // followed by whitespace or the end of the line.
    std::vector<long> v;
    const char *p = line;
    for (;;) {
        char *end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n' && *end != '\f' &&
            *end != '\v')
            break;
        v.push_back(value);
        p = end;
    }
    return v;
}

// One line of at most DDMF_MAX_NAME characters; the rest of a longer line
// is dropped. False at the end of the file.
bool read_line(FILE *f, char (&buf)[DDMF_MAX_NAME + 1]) {
    if (std::fgets(buf, sizeof buf, f) == nullptr)
        return false;
    size_t n = std::strlen(buf);
    // A full buffer without a line end means the line goes on. Its tail is read away here, or the
    // next call would take it for a line of its own.
    if (n > 0 && buf[n - 1] != '\n' && !std::feof(f)) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

// Only reports; the caller still has to return false so that the description is discarded.
void refuse(const std::string &file, int code, const std::string &why) {
    std::string message = file + ": " + why;
    VEerrsignal(2, code, message.c_str(), "GRopen");
}

// Reads the file; false (with the reason reported) when it is malformed or
// lists more colours or sizes than the record holds.
bool read_description(FILE *f, const std::string &name, Description &d) {
    // The file is read as a fixed sequence: size, colour count, that many colours, size count,
    // that many character sizes. Each state names what the next line with integers must hold, and
    // got counts the entries of the current list.
    enum Want { SIZE, NCOLORS, COLOR, NSIZES, CHAR_SIZE, DONE } want = SIZE;
    char buf[DDMF_MAX_NAME + 1];
    int lineNumber = 0;
    int got = 0;
    while (want != DONE && read_line(f, buf)) {
        lineNumber++;
        std::vector<long> v = line_integers(buf);
        // Lines that don't start with an integer are skipped in every state, so they can serve as
        // remarks. They are counted before this test, which keeps the line number in messages true
        // to the file.
        if (v.empty())
            continue;
        auto bad = [&](const char *what) {
            refuse(name, 3, "line " + std::to_string(lineNumber) + ": " + what);
            return false;
        };
        switch (want) {
        case SIZE:
            if (v.size() < 3)
                return bad("expected width, height and planes");
            // The upper limit of 65536 keeps the extents at 65535 or less, and the plane count
            // fits the record's 16-bit field.
            if (v[0] < 1 || v[1] < 1 || v[0] > 0x10000 || v[1] > 0x10000 || v[2] < 1 || v[2] > 32)
                return bad("width, height or planes out of range");
            d.haveSize = true;
            d.width = static_cast<int>(v[0]);
            d.height = static_cast<int>(v[1]);
            d.planes = static_cast<int>(v[2]);
            want = NCOLORS;
            break;
        case NCOLORS:
            if (v[0] < 0)
                return bad("negative colour count");
            // Checked before any colour is read, because apply_description later copies the list
            // into a table of fixed size.
            if (v[0] > DDMF_MAX_COLORS) {
                refuse(name, 13, std::to_string(v[0]) + " colours, at most " + std::to_string(DDMF_MAX_COLORS));
                return false;
            }
            d.haveColors = true;
            d.ncolors = static_cast<int>(v[0]);
            got = 0;
            // With a count of zero there are no colour lines, so the next line is already the
            // number of character sizes.
            want = d.ncolors > 0 ? COLOR : NSIZES;
            break;
        case COLOR:
            if (v.size() < 3)
                return bad("expected red, green and blue");
            // The line's values are stored in reverse order and cut to 8 bits each: "255 128 0"
            // becomes the entry {0, 128, 255, 0}.
            d.colors.push_back({static_cast<uint8_t>(v[2] & 255), static_cast<uint8_t>(v[1] & 255),
                                static_cast<uint8_t>(v[0] & 255), 0});
            if (++got == d.ncolors)
                want = NSIZES;
            break;
        case NSIZES:
            if (v[0] < 0)
                return bad("negative number of character sizes");
            if (v[0] > DDMF_MAX_CHAR_SIZES) {
                refuse(name, 13,
                       std::to_string(v[0]) + " character sizes, at most " + std::to_string(DDMF_MAX_CHAR_SIZES));
                return false;
            }
            d.haveSizes = true;
            d.nsizes = static_cast<int>(v[0]);
            got = 0;
            want = d.nsizes > 0 ? CHAR_SIZE : DONE;
            break;
        case CHAR_SIZE:
            if (v.size() < 2)
                return bad("expected character width and height");
            d.sizes[got] = {static_cast<double>(v[0]), static_cast<double>(v[1])};
            if (++got == d.nsizes)
                want = DONE;
            break;
        case DONE:
            break;
        }
    }
    // Only an unfinished list is an error. A file may stop before the size, the colour count or
    // the number of character sizes, and the sections it lacks leave the record as it was.
    if (want == COLOR || want == CHAR_SIZE) {
        refuse(name, 3, "ends inside a list of " + std::string(want == COLOR ? "colours" : "character sizes"));
        return false;
    }
    return true;
}

// Takes over just the sections that were given. Runs after the record has become current, since
// the colour table operation is called without a record argument.
void apply_description(DDmf_device_record *r, const Description &d) {
    if (d.haveSize) {
        // Extents are the highest coordinates, not the sizes: a width of 640 gives 639.
        r->extent_x = d.width - 1.0;
        r->extent_y = d.height - 1.0;
        r->planes = static_cast<uint16_t>(d.planes);
    }
    if (d.haveColors) {
        r->ncolors = static_cast<int16_t>(d.ncolors);
        if (d.ncolors > 0) {
            // Built on the heap: the table is larger than a stack frame
            // should carry.
            auto table = static_cast<DDmf_color_table *>(VUmalloc(sizeof(DDmf_color_table)));
            std::memset(table, 0, sizeof *table);
            table->count = d.ncolors;
            for (int i = 0; i < d.ncolors; i++)
                table->entry[i] = d.colors[i];
            // The address travels as an integer to fit the operation signature. The table lives
            // only for this call and is freed right after it.
            DDmf_s_color_table(reinterpret_cast<intptr_t>(table), 0, 0, 0);
            VUfree(table);
        } else {
            DDmf_s_color_table(0, 0, 0, 0);
        }
    }
    if (d.haveSizes) {
        r->nchar_sizes = static_cast<int16_t>(d.nsizes);
        for (int i = 0; i < d.nsizes; i++)
            r->char_size[i] = d.sizes[i];
    }
}

// Whether the file is missing or malformed, the record keeps its previous values and open
// continues; nothing is taken over from a file that fails halfway.
void load_description(DDmf_device_record *r, const std::string &name) {
    FILE *f = VIfopen(name.c_str());
    if (f == nullptr) {
        VEerrsignal(2, 18, name.c_str(), "GRopen");
        return;
    }
    Description d;
    bool ok = read_description(f, name, d);
    std::fclose(f);
    if (ok)
        apply_description(r, d);
}

// ---- Attribute lists ----

int set_one(uint32_t code, intptr_t *values, void *) {
    // Works on the current device, which walk_list has checked before the walk starts. Codes not
    // handled here change nothing and also answer 1.
    DDmf_device_record *r = DDmf_device;
    if (code == static_cast<uint32_t>(V_MF_COLOR_LOOKUP)) {
        r->color_lookup = static_cast<uint8_t>(values[0] & 0xFF);
    } else if (code == static_cast<uint32_t>(V_MF_NUM_CHAR_SIZES)) {
        // The size list has room for DDMF_MAX_CHAR_SIZES entries: a larger
        // number would let ch_size select entries beyond it.
        int n = static_cast<int16_t>(values[0] & 0xFFFF);
        if (n < 0)
            n = 0;
        if (n > DDMF_MAX_CHAR_SIZES)
            n = DDMF_MAX_CHAR_SIZES;
        r->nchar_sizes = static_cast<int16_t>(n);
    }
    return 1;
}

// The value slot holds the caller's address for the answer; a null address is passed over.
void answer_byte(intptr_t *values, uint8_t value) {
    auto out = reinterpret_cast<uint8_t *>(values[0]);
    if (out != nullptr)
        *out = value;
}

// Here values[0] is an address to write to, not a value as in set_one. The width written depends
// on the code: one byte for the flags, 32 bits for the number of character sizes.
int get_one(uint32_t code, intptr_t *values, void *) {
    DDmf_device_record *r = DDmf_device;
    switch (code) {
    case 0x55524001u:  // V_DQ_WINDOW_EVENTS
    case 0x55524021u:
    case 0x55524041u:
        answer_byte(values, 0);
        break;
    case 0x55524011u:
        answer_byte(values, 1);
        break;
    case 0x55524031u:  // V_DQ_MONOCHROME
        answer_byte(values, r->ncolors == 2 ? 1 : 0);
        break;
    case 0x55578011u:  // V_MF_COLOR_LOOKUP
        answer_byte(values, r->color_lookup);
        break;
    case 0x55578021u: {  // V_MF_NUM_CHAR_SIZES
        auto out = reinterpret_cast<int32_t *>(values[0]);
        if (out != nullptr)
            *out = r->nchar_sizes;
        break;
    }
    default:
        break;
    }
    return 1;
}

// Shared by set and get, which differ only in the callback and in the name used in the message.
// The first attribute comes by itself, the others through the address in rest.
intptr_t walk_list(intptr_t first, intptr_t rest, GXattrFunction fn, const char *who) {
    if (DDmf_device == nullptr)
        return 0;
    int result = GXattr_walk(first, reinterpret_cast<intptr_t *>(rest), fn, nullptr);
    if (result < 0) {
        // A negative result carries the position of the attribute that stopped the walk: -1 stands
        // for position 0 and -3 for position 2.
        std::fprintf(stderr, "%s: Unrecognized attribute at position (%d).\n", who, -1 - result);
        return 0;
    }
    return 1;
}

inline const GRpoint *pt(intptr_t w) { return reinterpret_cast<const GRpoint *>(w); }
inline GRpoint *out_pt(intptr_t w) { return reinterpret_cast<GRpoint *>(w); }

// With an extent of 639, 700 becomes 639 and -5 becomes 0.
double clamp(double v, double hi) { return v < 0.0 ? 0.0 : (v > hi ? hi : v); }

// Gives MFflush the four-argument signature that an operation slot needs.
intptr_t DDmf_flush(intptr_t, intptr_t, intptr_t, intptr_t) { return MFflush(); }

}  // namespace

// ---- Operations ----

intptr_t DDmf_open(intptr_t name, intptr_t, intptr_t, intptr_t) {
    const char *s = reinterpret_cast<const char *>(name);
    if (s == nullptr)
        return 0;
    // GRnumdevices may have grown since the last open, so the array is brought up to it before the
    // device number is checked against its length.
    grow_array(GRnumdevices);
    int n = -1;
    if (!GRdevnum(s, &n))
        return 0;
    if (n < 0 || n >= DDmf_device_count) {
        std::fputs("DDopen: Not enough devices in GRconfig.\n", stderr);
        return 0;
    }
    auto r = static_cast<DDmf_device_record *>(VUmalloc(sizeof(DDmf_device_record)));
    fill_defaults(r);
    r->device = n;
    DDmf_device_array[n] = r;
    // Must come before the parsing and the initial settings: the operations called from there find
    // their record through DDmf_device.
    DDmf_device = r;

    std::string desc = parse_device_string(r, s);
    if (!desc.empty())
        load_description(r, desc);
    // Decided once the description can no longer change the extents and before the header is
    // written. 639 by 479 qualifies; a width of 1280, with extent 1279, does not.
    r->ten_bit = r->extent_x < 1024.0 && r->extent_y < 1024.0;
    mf::header(r);
    // These calls write the starting state into the stream, after the header. The mask is cut to
    // the device's planes, and the null corners select the whole device.
    DDmf_maskplanes(65535, 0, 0, 0);
    DDmf_ch_size(2, 2, 0, 0);
    DDmf_backcolor(0, 0, 0, 0);
    DDmf_color(7, 0, 0, 0);
    DDmf_viewport(0, 0, 0, 0);
    return 1;
}

intptr_t DDmf_close(intptr_t, intptr_t, intptr_t, intptr_t) {
    // Closes the current device, whichever it is; another one has to be selected first.
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    // These settings write commands of their own, so they come before the flush, and the flush
    // before the file is closed.
    DDmf_ch_size(1, 1, 0, 0);
    DDmf_viewport(0, 0, 0, 0);
    DDmf_maskplanes(65535, 0, 0, 0);
    int result = MFflush();
    // For a file, the outcome of closing it replaces that of the flush; for a standard stream the
    // flush result is returned.
    if (!is_std_stream(r->output))
        result = std::fclose(r->output) == 0;
    // The slot is cleared only if it still points to this record, so another record under the same
    // number would stay reachable.
    if (r->device >= 0 && r->device < DDmf_device_count && DDmf_device_array[r->device] == r)
        DDmf_device_array[r->device] = nullptr;
    if (r->font.face != nullptr)
        VUfree(const_cast<char *>(r->font.face));
    VUfree(r);
    DDmf_device = nullptr;
    return result;
}

intptr_t DDmf_select(intptr_t device, intptr_t, intptr_t, intptr_t) {
    if (device < 0 || device >= DDmf_device_count)
        return 0;
    DDmf_device_record *r = DDmf_device_array[device];
    // A failed select leaves the current device unchanged.
    if (r == nullptr || r->device != device)
        return 0;
    DDmf_device = r;
    return 1;
}

intptr_t DDmf_vcs_to_scs(intptr_t in, intptr_t out, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || in == 0 || out == 0)
        return 0;
    const GRpoint v = *pt(in);
    GRpoint *s = out_pt(out);
    // Maps 0..32767 to 0..extent, the added 16383 being half a step for rounding. With extent 639,
    // 32767 gives about 639.5, still 639 when truncated. The fraction is kept in the result.
    s->x = (static_cast<double>(mf::trunc32(v.x)) * r->extent_x + 16383.0) / 32767.0;
    s->y = (static_cast<double>(mf::trunc32(v.y)) * r->extent_y + 16383.0) / 32767.0;
    return 1;
}

// A device of one unit has no extent to divide by: its only coordinate
// maps to 0.
static double to_virtual(double screen, double extent) {
    if (extent <= 0.0)
        return 0.0;
    // The product is formed in 64 bits because a 32-bit coordinate times 32767 overflows 32 bits.
    // With extent 639, screen 639 gives (639 * 32767 + 319) / 639, about 32767.5.
    int64_t sum = static_cast<int64_t>(mf::trunc32(screen)) * 32767 + mf::trunc32(extent / 2.0);
    return static_cast<double>(sum) / extent;
}

intptr_t DDmf_scs_to_vcs(intptr_t in, intptr_t out, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr || in == 0 || out == 0)
        return 0;
    const GRpoint s = *pt(in);
    GRpoint *v = out_pt(out);
    v->x = to_virtual(s.x, r->extent_x);
    v->y = to_virtual(s.y, r->extent_y);
    return 1;
}

intptr_t DDmf_viewport(intptr_t lower, intptr_t upper, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    // One null corner is enough to select the whole device; the other corner is then ignored.
    if (lower == 0 || upper == 0) {
        r->viewport_lower = {0.0, 0.0};
        r->viewport_upper = {r->extent_x, r->extent_y};
    } else {
        // Each coordinate is limited by itself, and the corners are not swapped when given in
        // reverse order.
        r->viewport_lower = {clamp(pt(lower)->x, r->extent_x), clamp(pt(lower)->y, r->extent_y)};
        r->viewport_upper = {clamp(pt(upper)->x, r->extent_x), clamp(pt(upper)->y, r->extent_y)};
    }
    r->clip_text = 1;
    mf::begin(GR_OP_VIEWPORT);
    MFaddpoint(&r->viewport_lower);
    MFaddpoint(&r->viewport_upper);
    mf::end();
    return 1;
}

// Either address may be null when the caller wants just one corner.
intptr_t DDmf_g_viewport(intptr_t lower, intptr_t upper, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    if (lower != 0)
        *out_pt(lower) = r->viewport_lower;
    if (upper != 0)
        *out_pt(upper) = r->viewport_upper;
    return 1;
}

intptr_t DDmf_maskplanes(intptr_t mask, intptr_t, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    // One bit per plane: 8 planes give 255. The test avoids shifting by the full width of the
    // type, which is undefined.
    uint64_t all = r->planes >= 63 ? ~0ull : (1ull << r->planes) - 1;
    int32_t m = static_cast<int32_t>(static_cast<uint64_t>(static_cast<int64_t>(mask)) & all);
    uint16_t previous = r->planemask;
    // Only a change is written, judged on the low 16 bits that the record keeps. On a device of 12
    // planes, 65535 is cut to 4095, equal to the default, so open writes no mask command.
    if (static_cast<int16_t>(m) != static_cast<int16_t>(r->planemask)) {
        mf::begin(GR_OP_MASKPLANES);
        MFaddint(m);
        mf::end();
        r->planemask = static_cast<uint16_t>(m);
    }
    // Returns the mask in force before the call. An answer of 0 can therefore mean either an empty
    // mask or no device.
    return previous;
}

intptr_t DDmf_set(intptr_t first, intptr_t rest, intptr_t, intptr_t) {
    return walk_list(first, rest, set_one, "DDset");
}

intptr_t DDmf_get(intptr_t first, intptr_t rest, intptr_t, intptr_t) {
    return walk_list(first, rest, get_one, "DDget");
}

// Answers with zeros wherever an address is given and needs no open device, so it returns 1 even
// before the first open.
intptr_t DDmf_cr_status(intptr_t flag, intptr_t point, intptr_t status, intptr_t) {
    if (flag != 0)
        *reinterpret_cast<uint8_t *>(flag) = 0;
    if (point != 0)
        *out_pt(point) = {0.0, 0.0};
    if (status != 0)
        *reinterpret_cast<int32_t *>(status) = 0;
    return 1;
}

// ---- The table ----

extern "C" {

// Sets only its own slots. The other table functions fill theirs in the same array, so an
// operation added to the driver must be entered in one of them.
void DDmf_table(GRoperation *t) {
    t[GR_OP_OPEN] = DDmf_open;
    t[GR_OP_CLOSE] = DDmf_close;
    t[GR_OP_FLUSH] = DDmf_flush;
    t[GR_OP_VCS_TO_SCS] = DDmf_vcs_to_scs;
    t[GR_OP_SCS_TO_VCS] = DDmf_scs_to_vcs;
    t[GR_OP_SETFIO] = GXfail;
    t[GR_OP_GETFIO] = GXfail;
    t[GR_OP_SELECT] = DDmf_select;
    t[GR_OP_VIEWPORT] = DDmf_viewport;
    t[GR_OP_G_VIEWPORT] = DDmf_g_viewport;
    t[GR_OP_END_FRAME] = GXsucceed;
    t[GR_OP_MASKPLANES] = DDmf_maskplanes;
    t[GR_OP_SET] = DDmf_set;
    t[GR_OP_GET] = DDmf_get;
}

void DDmfcursor_table(GRoperation *t) {
    t[GR_OP_LOCATE] = GXfail;
    t[GR_OP_CR_OPEN_POLL] = GXfail;
    t[GR_OP_CR_CLOSE_POLL] = GXfail;
    t[GR_OP_CR_POLL] = GXfail;
    t[GR_OP_CR_DEFINE] = GXfail;
    t[GR_OP_CR_STATUS] = DDmf_cr_status;
}

// The table is static and zero at first, so a slot that no function fills stays null. Every call
// refills and returns the same array; callers share it and must not free it.
GRoperation *DDmf_make_table(void) {
    static GRoperation table[GR_NUM_OPERATIONS] = {};
    DDmf_table(table);
    DDmfcolor_table(table);
    DDmfcursor_table(table);
    DDmfprim_table(table);
    DDmfraster_table(table);
    DDmftext_table(table);
    return table;
}

}  // extern "C"
