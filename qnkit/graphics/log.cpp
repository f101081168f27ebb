/* The graphics text log writer: while GRlogfile is set, the front end hands
 * every wrapper's record to lg_write (installed as the log hook), which
 * writes it as one text record: the operation number, then its fields as
 * decimal integers, points converted to virtual coordinates through the
 * current device. Playback and the binary form are in playback.cpp. */
#include <cstdio>
#include <cstring>

#include "qn_grlog.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// Writes " x y" of a screen point in virtual coordinates.
void lg_point(FILE *f, const GRpoint *p) {
    GRpoint v = {0.0, 0.0};
    if (p != nullptr)
        GRscs_to_vcs(p, &v);
    std::fprintf(f, " %d %d", gr::trunc32(v.x), gr::trunc32(v.y));
}

// A radius converts as the x of the point (r, r).
int lg_radius(int r) {
    GRpoint p = {static_cast<double>(r), static_cast<double>(r)};
    GRpoint v = {0.0, 0.0};
    GRscs_to_vcs(&p, &v);
    return gr::trunc32(v.x);
}

void lg_points(FILE *f, const GRpoint *points, int count) {
    for (int i = 0; points != nullptr && i < count; i++)
        lg_point(f, &points[i]);
}

// A text on the rest of its line. A line end inside it would make the rest
// of the text read back as further records, so it is written as a blank.
void lg_text(FILE *f, const char *text) {
    std::fputc(' ', f);
    for (const char *c = text != nullptr ? text : ""; *c != '\0'; c++)
        std::fputc(*c == '\n' || *c == '\r' ? ' ' : *c, f);
    std::fputc('\n', f);
}

void lg_color_table(FILE *f, const GRlogRecord *r) {
    auto table = static_cast<const GRcolor_table *>(r->data);
    if (table == nullptr) {
        std::fprintf(f, " 0\n");
        return;
    }
    // A colour table has room for 256 entries; a count beyond is not read.
    int count = table->count < 0 ? 0 : table->count > 256 ? 256 : table->count;
    std::fprintf(f, " %d\n", count);
    for (int i = 0; i < count; i++)
        std::fprintf(f, "%d %d %d\n", table->entry[i].red, table->entry[i].green, table->entry[i].blue);
}

void lg_raster(FILE *f, const GRlogRecord *r) {
    lg_point(f, r->point[0]);
    char *name = nullptr;
    GRdevname(GRdev_select, &name);
    std::fprintf(f, "\n%s\n", name != nullptr ? name : "");
    // The raster follows in the driver's own saved form.
    gr::call(GR_OP_RASSAVE, r->word[0], f);
}

// Writes one record; the hook installed while a log file is set.
void lg_write(const GRlogRecord *r) {
    FILE *f = GRlogfile;
    if (f == nullptr)
        return;
    std::fprintf(f, "%d", r->code);
    switch (r->code) {
    case GR_OP_OPEN:
    case GR_OP_TEXT:
    case GR_OP_SFTEXT: lg_text(f, r->text); return;
    case GR_OP_S_COLOR_TABLE: lg_color_table(f, r); return;
    case GR_OP_COLOR:
    case GR_OP_BACKCOLOR: std::fprintf(f, " %d %d %d", r->value[0], r->value[1], r->value[2]); break;
    case GR_OP_MOVE:
    case GR_OP_VECTOR: lg_point(f, r->point[0]); break;
    case GR_OP_CONCAT_VECTOR:
    case GR_OP_POLYGON:
    case GR_OP_F_POLYGON:
        std::fprintf(f, " %d", r->count);
        lg_points(f, r->points, r->count);
        break;
    case GR_OP_MOVE_AND_VECTOR:
    case GR_OP_RECTANGLE:
    case GR_OP_F_RECTANGLE:
        lg_point(f, r->point[0]);
        lg_point(f, r->point[1]);
        break;
    case GR_OP_CIRCLE:
    case GR_OP_F_CIRCLE:
        lg_point(f, r->point[0]);
        std::fprintf(f, " %d", lg_radius(r->value[0]));
        break;
    case GR_OP_SECTOR:
    case GR_OP_F_SECTOR:
        lg_point(f, r->point[0]);
        std::fprintf(f, " %d %d %d", lg_radius(r->value[0]), r->value[1], r->value[2]);
        break;
    case GR_OP_FONT:
    case GR_OP_MASKPLANES:
    case GR_OP_CLOSE:
    case GR_OP_SELECT:
    case GR_OP_RESET:
    case GR_OP_SET:
    case GR_OP_GET: std::fprintf(f, " %d", r->value[0]); break;
    case GR_OP_CH_SIZE: std::fprintf(f, " %d %d", r->value[0], r->value[1]); break;
    case GR_OP_LOCATE: std::fprintf(f, " 0"); break;
    case GR_OP_RASDRAW: lg_raster(f, r); return;
    case GR_OP_RASMOVE:
        lg_point(f, r->point[0]);
        lg_point(f, r->point[1]);
        lg_point(f, r->point[2]);
        break;
    case GR_OP_VIEWPORT:
        if (r->point[0] == nullptr || r->point[1] == nullptr) {
            std::fprintf(f, " 0 0 32767 32767");
        } else {
            lg_point(f, r->point[0]);
            lg_point(f, r->point[1]);
        }
        break;
    case GR_OP_LINE:  // width before style
        lg_point(f, r->point[0]);
        lg_point(f, r->point[1]);
        std::fprintf(f, " %d %d", r->value[1], r->value[0]);
        break;
    case GR_OP_WE_MASK:
    case GR_OP_WE_GMASK:
        std::fprintf(f, " %d %ld %ld", r->device, static_cast<long>(r->word[0]), static_cast<long>(r->word[1]));
        break;
    case GR_OP_WE_POLL:
        std::fprintf(f, " %d", r->device);
        if (r->count == 2)
            std::fprintf(f, " %d %d", r->value[0], r->value[1]);
        break;
    case GR_OP_WE_DISPATCH_EVENT:
    case GR_OP_WE_CONVERT: std::fprintf(f, " %d", r->device); break;
    case GR_OP_CONCAT_LINE:  // count width style, then the points on a line
        std::fprintf(f, " %d %d %d\n", r->count, r->value[1], r->value[0]);
        lg_points(f, r->points, r->count);
        break;
    case GR_OP_SFONTFREE: std::fprintf(f, " %ld %d", static_cast<long>(r->word[0]), static_cast<int>(r->word[1])); break;
    case GR_OP_SFONTSET: std::fprintf(f, " %ld", static_cast<long>(r->word[0])); break;
    default: break;  // erase, flush, printing, scalable-font queries: the code alone
    }
    std::fputc('\n', f);
}

}  // namespace

extern "C" {

FILE *GRlogfile = nullptr;

int GRsetlogfio(FILE *file) {
    GRlogfile = file;
    if (file != nullptr) {
        GRsetLogHook(lg_write);
    } else {
        // Only our own hook is taken away; another one stays.
        GRlogHook previous = GRsetLogHook(nullptr);
        if (previous != lg_write)
            GRsetLogHook(previous);
    }
    return 1;
}

int GRgetlogfio(FILE **file) {
    if (file != nullptr)
        *file = GRlogfile;
    return 1;
}

}  // extern "C"
