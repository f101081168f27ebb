/* The palette picker: draws the current device's colour table as a grid of
 * cells and maps locator positions to colour indexes through the layout of
 * the last grid drawn (process-wide, belonging to no device). Drawing goes
 * through the colour and drawing wrappers, input through the locator. */
#include <algorithm>

#include "qn_grlocator.h"
#include "qn_grpalpick.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// The layout of the last palette drawn; all zero until one is.
struct Layout {
    int32_t colours;  // N; 0 while no palette has been drawn
    int32_t across, down;
    int32_t along;    // colour step from one cell to the next in a row
    int32_t rowStep;  // colour step from one row to the next
    double cellWidth, cellHeight;
    double xmin, ymin, xmax, ymax;
};
Layout layout = {};

bool on_palette(const GRpoint *p) {
    return layout.colours > 0 && p != nullptr && !(p->x < layout.xmin || p->x > layout.xmax || p->y < layout.ymin ||
                                                   p->y > layout.ymax);
}

// The colour of the cell under p, or -1 off the palette.
int cell_under(const GRpoint *p) {
    if (!on_palette(p))
        return -1;
    return gr::trunc32((p->y - layout.ymin) / layout.cellHeight) * layout.rowStep +
           gr::trunc32((p->x - layout.xmin) / layout.cellWidth) * layout.along;
}

void echo_colour(GRpalEchoFunction echo, const GRpoint *rect, int colour) {
    if (echo != nullptr) {
        echo(colour, rect);
    } else if (rect != nullptr) {
        GRcolor(colour);
        GRf_rectangle(&rect[0], &rect[1]);
    }
    GRflush();
}

}  // namespace

extern "C" {

int32_t GRpaldraw(const double *box) {
    GRcolor_table *table = nullptr;
    if (box == nullptr || !GRg_color_table(&table) || table == nullptr || table->count <= 0)
        return 0;
    Layout l = {};
    l.colours = table->count;
    l.xmin = std::min(box[0], box[2]);
    l.xmax = std::max(box[0], box[2]);
    l.ymin = std::min(box[1], box[3]);
    l.ymax = std::max(box[1], box[3]);
    int32_t columns = l.colours > 32 ? 16 : std::min<int32_t>(l.colours, 8);
    int32_t rows = l.colours / columns + (l.colours % columns != 0);
    double w = 1 + l.xmax - l.xmin, h = 1 + l.ymax - l.ymin;
    // The larger of columns and rows runs along the longer side of the box.
    if ((w >= h && columns >= rows) || (w < h && columns < rows)) {
        l.across = columns;
        l.down = rows;
        l.along = 1;
        l.rowStep = columns;
    } else {
        l.across = rows;
        l.down = columns;
        l.along = columns;
        l.rowStep = 1;
    }
    l.cellWidth = w / l.across;
    l.cellHeight = h / l.down;
    l.xmin += gr::trunc32((w - l.across * l.cellWidth) / 2);
    l.xmax = l.across * l.cellWidth + l.xmin - 1;
    l.ymin += gr::trunc32((h - l.down * l.cellHeight) / 2);
    l.ymax = l.down * l.cellHeight + l.ymin - 1;
    layout = l;
    for (int j = 0; j < l.down; j++) {
        for (int i = 0; i < l.across; i++) {
            GRpoint c1{l.xmin + i * l.cellWidth, l.ymin + j * l.cellHeight};
            GRpoint c2{c1.x + l.cellWidth - 1, c1.y + l.cellHeight - 1};
            GRcolor(i * l.along + j * l.rowStep);
            GRf_rectangle(&c1, &c2);
        }
    }
    GRflush();
    return 1;
}

int32_t GRpalloc(const GRpoint *point, int *index) {
    int colour = cell_under(point);
    if (colour >= 0 && index != nullptr)
        *index = colour;
    return colour;
}

int32_t GRpalhas_pt(const GRpoint *point) { return on_palette(point) ? 1 : 0; }

int32_t GRpalpoll(int *index) {
    GRpoint p{0, 0};
    GRcur_point(&p);
    int code = GRcr_poll(&p);
    GRpalloc(&p, index);
    return code;
}

int32_t GRpalpick(int *index) { return GRpalfnpick(nullptr, nullptr, index); }

int32_t GRpalfnpick(GRpalEchoFunction echo, const GRpoint *rect, int *index) {
    if (index == nullptr)
        return 0;
    int start = *index;
    GRpoint p{0, 0};
    GRcur_point(&p);
    int code = 0;
    if (echo == nullptr && rect == nullptr) {
        code = GRlocate(&p);
    } else {
        int oldKind = 0;
        bool restoreKind = true, openedHere = false;
        GRcr_event(1, &oldKind);
        uint8_t polling = 0;
        GRcr_status(&polling, nullptr, 0);
        int (*next)(GRpoint *) = GRcr_poll;
        if (!polling) {
            if (GRcr_open_poll()) {
                openedHere = true;
            } else {
                next = GRlocate;
                restoreKind = false;
            }
        }
        code = next(&p);
        int last = -1;
        for (;;) {
            int current = cell_under(&p);
            if (current < 0)
                current = start;
            if (current != last) {
                echo_colour(echo, rect, current);
                last = current;
            }
            if (code != 0)
                break;
            code = next(&p);
        }
        if (restoreKind)
            GRcr_event(oldKind, nullptr);
        if (openedHere)
            GRcr_close_poll();
    }
    int colour = cell_under(&p);
    if (colour < 0) {
        GRunlocate(code, &p);
        return 0;
    }
    *index = colour;
    return code;
}

int32_t GRpalcrmove(int index) {
    if (index < 0 || layout.colours <= 0)
        return 0;
    int column, row;
    if (layout.along != 1) {
        column = index / layout.down;
        row = index % layout.down;
    } else {
        column = index % layout.across;
        row = index / layout.across;
    }
    GRpoint target{column * layout.cellWidth + layout.xmin + gr::trunc32(layout.cellWidth / 2),
                   row * layout.cellHeight + layout.ymin + gr::trunc32(layout.cellHeight / 2)};
    if (!on_palette(&target))
        return 0;
    uint8_t polling = 0;
    GRcr_status(&polling, nullptr, 0);
    if (polling)
        GRcr_close_poll();
    GRmove(&target);
    if (polling)
        GRcr_open_poll();
    return 1;
}

}  // extern "C"
