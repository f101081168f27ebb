/* Text drawing of the object layer: multi-line device, vector (stroke
 * font) and scalable-font text laid out at an anchor point, and the size
 * functions the text object types use for their bounds. Called by the
 * text object types, graphs, input objects and device text areas; draws
 * every line through VOgGenericDraw with a small callback that moves to
 * the line's point and hands the string to GRtext, GRvtext or GRsftext.
 *
 * Each function lays out its own copy of the text and cuts lines in place
 * by writing a zero over each newline (and putting it back). Short texts
 * are copied on the stack; texts longer than VO_TEXT_STACK_COPY bytes go
 * to the heap, so a long caller-supplied text cannot exhaust the stack.
 * Device text without a newline is one line and is drawn from the text
 * itself, measured once. Device text measured just after its character
 * size is selected takes the size of a short text from the sizes kept
 * under the number of the font the device measures in. */
#include <cmath>
#include <cstring>
#include <utility>

#include "objects_internal.h"
#include "qn_grdevtext.h"
#include "qn_grvfont.h"
#include "qn_mbtext.h"
#include "qn_objtext.h"
#include "qn_prim.h"
#include "qn_transform.h"

namespace {

int32_t tx_char_index = 2;   /* the character size index of device text */
int32_t tx_heap_copies = 0;  /* copies that went to the heap, for tests */

/* A private, writable copy of a text: on the stack when it is short. */
class TextCopy {
public:
    explicit TextCopy(const char *text)
    {
        size_t n = std::strlen(text) + 1;
        if (n <= sizeof small_) {
            p_ = small_;
        } else {
            p_ = static_cast<char *>(VUmalloc(n));
            tx_heap_copies++;
        }
        std::memcpy(p_, text, n);
        len_ = n - 1;
    }
    ~TextCopy()
    {
        if (p_ != small_)
            VUfree(p_);
    }
    TextCopy(const TextCopy &) = delete;
    TextCopy &operator=(const TextCopy &) = delete;
    char *data() { return p_; }
    size_t size() const { return len_; }

private:
    char small_[VO_TEXT_STACK_COPY];
    char *p_;
    size_t len_;
};

/* The size of the character at s, at least 1 and never past the end. */
size_t tx_step(const char *s, size_t remaining)
{
    int32_t n = mb_char_size(s);
    size_t step = n < 1 ? 1 : (size_t)n;
    return step > remaining ? remaining : step;
}

/* Calls fn(line, endedWithNewline) for every line of the copy, the line
 * zero-terminated in place for the length of the call. */
template <class Fn> void tx_lines(TextCopy &copy, const Fn &fn)
{
    char *s = copy.data();
    size_t n = copy.size(), start = 0, i = 0;
    while (i < n) {
        if (s[i] == '\n') {
            s[i] = 0;
            fn(s + start, true);
            s[i] = '\n';
            i++;
            start = i;
            continue;
        }
        i += tx_step(s + i, n - i);
    }
    fn(s + start, false);
}

/* Whether text holds a newline, and its length: a short text looked at
 * byte by byte (most texts are short, and for them the library's calls
 * cost more than the looking). */
inline bool tx_has_newline(const char *text)
{
    for (int i = 0; i < 16; i++) {
        if (text[i] == 0)
            return false;
        if (text[i] == '\n')
            return true;
    }
    return std::strchr(text + 16, '\n') != nullptr;
}

inline size_t tx_scan(const char *text, bool *newline)
{
    for (size_t i = 0; i < 16; i++) {
        if (text[i] == 0) {
            *newline = false;
            return i;
        }
        if (text[i] == '\n') {
            *newline = true;
            return i + std::strlen(text + i);
        }
    }
    size_t n = 16 + std::strlen(text + 16);
    *newline = std::memchr(text + 16, '\n', n - 16) != nullptr;
    return n;
}

/* Number of lines: newlines + 1. */
int32_t tx_count_lines(const char *s)
{
    int32_t n = 1;
    size_t len = std::strlen(s);
    for (size_t i = 0; i < len;) {
        if (s[i] == '\n') {
            n++;
            i++;
        } else {
            i += tx_step(s + i, len - i);
        }
    }
    return n;
}

/* A measure in whole pixels: the double truncated, held in 32 bits (0 for
 * no number), as vo_trunc32 has it; here for the measures taken for every
 * drawing. */
inline int32_t tx_trunc(double v)
{
    if (v > -2147483648.0 && v < 2147483647.0)
        return (int32_t)v;
    return vo_trunc32(v);
}

void tx_device_size(const char *s, int32_t *w, int32_t *h)
{
    double dw = 0, dh = 0;
    GRtextsize(s, &dw, &dh);
    *w = tx_trunc(dw);
    *h = tx_trunc(dh);
}

/* The sizes of short texts measured lately, under the number of the font
 * the device measured them in (GRch_size_font): a text in the same font
 * has the same size, so the text drawn again, and the blank measured with
 * it, are not sent to the device to be measured once more. A text of up to
 * eight bytes is its key, the bytes packed into one word (no byte of a
 * text is 0, so the word tells the length too). */
struct KeptSize {
    unsigned long long font = 0;  /* 0: an empty entry */
    uint64_t text = 0;
    int32_t w = 0, h = 0;
};
constexpr int kKeptSizes = 4;
KeptSize tx_kept[kKeptSizes];
int tx_kept_next = 0;
/* The entry found or made last, and the one before it (a text is measured
 * with its blank, the two in turn). */
int tx_kept_last = 0;
int tx_kept_prev = 0;

/* The character size selected for device text (GRch_size of the index),
 * and the number of the font the device then measures in, 0 for none. */
inline unsigned long long tx_select(int32_t index)
{
    GRch_size(index, index);
    return GRch_size_font;
}

/* Makes entry i the one found last. */
inline void tx_kept_found(int i)
{
    if (i != tx_kept_last) {
        tx_kept_prev = tx_kept_last;
        tx_kept_last = i;
    }
}

/* tx_font_size past the last two entries: the others, else the text
 * measured by the device (and kept when it is short). n is the length of s
 * up to 8, key its bytes. */
[[gnu::noinline]] void tx_font_size_other(unsigned long long font, const char *s, int n, uint64_t key, int32_t *w,
                                          int32_t *h)
{
    if (font == 0 || s[n] != 0) {
        tx_device_size(s, w, h);
        return;
    }
    for (int i = 0; i < kKeptSizes; i++) {
        const KeptSize &k = tx_kept[i];
        if (k.font == font && k.text == key) {
            tx_kept_found(i);
            *w = k.w;
            *h = k.h;
            return;
        }
    }
    double dw = 0, dh = 0;
    int ok = GRtextsize(s, &dw, &dh);
    *w = tx_trunc(dw);
    *h = tx_trunc(dh);
    if (ok) {
        KeptSize &k = tx_kept[tx_kept_next];
        tx_kept_found(tx_kept_next);
        tx_kept_next = (tx_kept_next + 1) % kKeptSizes;
        k.font = font;
        k.text = key;
        k.w = *w;
        k.h = *h;
    }
}

/* tx_device_size just after the selection that gave font (0: no font
 * vouched for, measured by the device); the last two sizes found are
 * looked at first, in line. */
inline void tx_font_size(unsigned long long font, const char *s, int32_t *w, int32_t *h)
{
    uint64_t key = 0;
    int n = 0;
    if (font != 0) {
        for (; n < 8 && s[n] != 0; n++)
            key |= static_cast<uint64_t>(static_cast<uint8_t>(s[n])) << (8 * n);
        if (s[n] == 0) {
            const KeptSize &last = tx_kept[tx_kept_last];
            if (last.font == font && last.text == key) {
                *w = last.w;
                *h = last.h;
                return;
            }
            const KeptSize &prev = tx_kept[tx_kept_prev];
            if (prev.font == font && prev.text == key) {
                std::swap(tx_kept_last, tx_kept_prev);
                *w = prev.w;
                *h = prev.h;
                return;
            }
        }
    }
    tx_font_size_other(font, s, n, key, w, h);
}

/* The drawing record handed through VOgGenericDraw. */
struct DrawRec {
    const char *text;
    double x;
    double y;
};

void tx_draw_device(void *arg)
{
    auto *r = static_cast<DrawRec *>(arg);
    GRpoint p = {r->x, r->y};
    GRmove(&p);
    GRtext(r->text);
}

void tx_draw_vector(void *arg)
{
    auto *r = static_cast<DrawRec *>(arg);
    GRpoint p = {r->x, r->y};
    GRmove(&p);
    GRvtext(r->text);
}

void tx_draw_scalable(void *arg)
{
    auto *r = static_cast<DrawRec *>(arg);
    GRpoint p = {r->x, r->y};
    GRmove(&p);
    GRsftext(r->text);
}

void tx_draw(VOgDrawFn fn, const char *text, double x, double y, const double *box,
             const double *clip, double **obscured)
{
    DrawRec r = {text, x, y};
    VOgGenericDraw(fn, &r, box, clip, obscured);
}

/* 1 when box lies wholly outside clip. */
bool tx_outside(const double *box, const double *clip)
{
    return clip && (box[2] < clip[0] || box[0] > clip[2] || box[3] < clip[1] || box[1] > clip[3]);
}

/* Adds one line (ended by a newline or not) to the running multi-line
 * size (tw, th): a column of characters side by side with the others for
 * direction 'v', a row below the others for 'h'. */
void tx_size_line(const char *line, bool newline, int32_t direction, int32_t &tw, int32_t &th,
                  unsigned long long font)
{
    if (direction == 'v') {
        if (!*line && !newline)
            return;
        int32_t colw = 0, chh = 0, count = 0;
        if (!*line) {
            tx_font_size(font, " ", &colw, &chh);
            count = 1;
        }
        size_t len = std::strlen(line);
        for (size_t i = 0; i < len;) {
            char one[8];
            mb_make_charstr(one, line + i);
            int32_t cw, ch;
            tx_font_size(font, one, &cw, &ch);
            if (cw > colw)
                colw = cw;
            chh = ch;
            count++;
            i += tx_step(line + i, len - i);
        }
        tw += colw;
        int32_t colh = chh * count;
        if (colh > th)
            th = colh;
    } else {
        int32_t lw, lh;
        tx_font_size(font, (!*line && newline) ? " " : line, &lw, &lh);
        if (lw > tw)
            tw = lw;
        th += lh;
    }
}

/* Multi-line device size of an already private copy; font as for
 * tx_font_size. */
void tx_size_copy(TextCopy &copy, int32_t direction, int32_t *w, int32_t *h, unsigned long long font = 0)
{
    int32_t tw = 0, th = 0;
    tx_lines(copy, [&](char *line, bool newline) { tx_size_line(line, newline, direction, tw, th, font); });
    *w = tw;
    *h = th;
}

void tx_size(const char *text, int32_t direction, int32_t *w, int32_t *h, unsigned long long font = 0)
{
    int32_t tw = 0, th = 0;
    if (text && *text) {
        /* A short text without a newline is its one line, measured as it
         * is; others are cut into lines in a copy. */
        bool newline;
        size_t n = tx_scan(text, &newline);
        if (n < VO_TEXT_STACK_COPY && !newline) {
            tx_size_line(text, false, direction, tw, th, font);
        } else {
            TextCopy copy(text);
            tx_size_copy(copy, direction, &tw, &th, font);
        }
    }
    if (w)
        *w = tw;
    if (h)
        *h = th;
}

/* An integer vector of the stroke-font measures. */
struct Vec {
    int32_t x = 0;
    int32_t y = 0;
};

Vec vt_height(int32_t lines)
{
    Vec v;
    GRgetvheight(lines, &v.x, &v.y);
    return v;
}

Vec vt_width(const char *s, int32_t *flag = nullptr)
{
    Vec v;
    int32_t f = GRgetvwidth(s, &v.x, &v.y);
    if (flag)
        *flag = f;
    return v;
}

Vec vt_maxwidth(const char *s)
{
    Vec v;
    GRgetvmaxwidth(s, &v.x, &v.y);
    return v;
}

/* Puts a line box into order and widens the result by it. */
void vt_merge(double *lb, double *box, bool &first)
{
    if (lb[2] < lb[0])
        std::swap(lb[0], lb[2]);
    if (lb[3] < lb[1])
        std::swap(lb[1], lb[3]);
    if (first) {
        std::memcpy(box, lb, 4 * sizeof(double));
        first = false;
        return;
    }
    if (lb[0] < box[0])
        box[0] = lb[0];
    if (lb[1] < box[1])
        box[1] = lb[1];
    if (lb[2] > box[2])
        box[2] = lb[2];
    if (lb[3] > box[3])
        box[3] = lb[3];
}

/* Lays out vector text: fills box with the absolute box of all lines and,
 * when draw is set, draws the lines that meet clip. */
void vt_layout(const char *text, const double *anchor, int32_t direction, int32_t position,
               double *box, bool draw, const double *clip, double **obscured)
{
    box[0] = box[1] = box[2] = box[3] = 0;
    if (!text || !*text)
        return;
    int32_t n = tx_count_lines(text);
    double ox = anchor[0], oy = anchor[1];
    bool horizontal = direction == 'h';
    Vec P, D, G, S;
    Vec L1 = vt_height(1);
    if (horizontal) {
        Vec Hn = vt_height(n);
        if (position & 2) {
            ox += Hn.x;
            oy += Hn.y;
        } else if (!(position & 1)) {
            ox += Hn.x / 2;
            oy += Hn.y / 2;
        }
        ox -= L1.x;
        oy -= L1.y;
        P = vt_height(-1);
    } else {
        D = vt_width(nullptr);
        G = vt_height(0);
        int32_t bx = D.x * n + (n - 1) * G.y, by = D.y * n - (n - 1) * G.x;
        if (position & 8) {
            ox -= bx;
            oy -= by;
        } else if (!(position & 4)) {
            ox -= bx / 2;
            oy -= by / 2;
        }
        S = vt_width("\t");
    }
    int32_t slant = 0;
    Vec B;
    if (draw)
        B = vt_width("", &slant);
    bool first = true;
    TextCopy copy(text);
    tx_lines(copy, [&](char *line, bool newline) {
        double sx = ox, sy = oy;
        double lb[4];
        if (horizontal) {
            Vec Wl = vt_width(line);
            if (newline && Wl.x == 0 && Wl.y == 0)
                Wl = vt_width(" ");
            if (position & 8) {
                sx -= Wl.x;
                sy -= Wl.y;
            } else if (!(position & 4)) {
                sx -= Wl.x / 2;
                sy -= Wl.y / 2;
            }
            Vec Hl = L1;
            if ((Hl.x < 1 && Hl.y > 0) || (Hl.x > -1 && Hl.y < 0)) {
                lb[0] = sx + Hl.x; lb[1] = sy;
                lb[2] = sx + Wl.x; lb[3] = sy + Hl.y + Wl.y;
            } else {
                lb[0] = sx; lb[1] = sy + Hl.y;
                lb[2] = sx + Wl.x + Hl.x; lb[3] = sy + Wl.y;
            }
        } else {
            size_t bytes = std::strlen(line);
            int32_t k = (bytes == 0 && newline) ? 1 : vo_trunc32((double)bytes);
            Vec step = {L1.x - S.y, L1.y + S.x};
            Vec K = {k * step.x, k * step.y};
            if (!(position & 2)) {
                if (position & 1) {
                    sx -= K.x;
                    sy -= K.y;
                } else {
                    sx -= K.x / 2;
                    sy -= K.y / 2;
                }
            }
            Vec M = vt_maxwidth(line);
            if (newline && M.x == 0 && M.y == 0)
                M = vt_maxwidth(" ");
            if ((K.x < 1 && K.y > 0) || (K.x > -1 && K.y < 0)) {
                lb[0] = sx + K.x - M.x; lb[1] = sy;
                lb[2] = sx + M.x; lb[3] = sy + K.y + M.y;
            } else {
                lb[0] = sx; lb[1] = sy + K.y;
                lb[2] = sx + K.x + M.x; lb[3] = sy + M.y;
            }
        }
        vt_merge(lb, box, first);
        bool meets = !clip || (clip[0] <= lb[2] && lb[0] <= clip[2] && clip[1] <= lb[3] &&
                               lb[1] <= clip[3]);
        if (draw && meets && *line) {
            if (horizontal) {
                double dx = sx, dy = sy;
                if (slant) {
                    dx += B.x;
                    dy += B.y;
                }
                tx_draw(tx_draw_vector, line, dx, dy, lb, clip, obscured);
            } else {
                /* last character first: the cell point climbs from the
                 * column start, so the first character ends on top */
                Vec step = {L1.x - S.y, L1.y + S.x};
                double cx = sx, cy = sy;
                for (size_t i = std::strlen(line); i-- > 0;) {
                    char one[2] = {line[i], 0};
                    Vec Wc = vt_width(one);
                    double px = cx + (D.x / 2 - Wc.x / 2), py = cy + (D.y / 2 - Wc.y / 2);
                    if (slant) {
                        px += B.x;
                        py += B.y;
                    }
                    tx_draw(tx_draw_vector, one, px, py, lb, clip, obscured);
                    cx += step.x;
                    cy += step.y;
                }
            }
        }
        if (horizontal) {
            ox -= P.x;
            oy -= P.y;
        } else {
            ox += D.x + G.y;
            oy += D.y - G.x;
        }
    });
}

/* The current scalable font's rotation in degrees: 1 and the angle when a
 * font and its metrics are known, else 0. The metrics record the driver
 * fills is the scalable font description. */
struct SfontInfo {
    float width;
    float height;
    float angle;
    float slant;
    int32_t underline;
    int32_t weight;
    int32_t size;
    const char *face;
};

bool sf_angle(double *angle)
{
    intptr_t font = 0, id = 0;
    if (!GRgetsfont(&font, &id))
        return false;
    SfontInfo info = {};
    if (!GRgetsfontinfo(font, &info))
        return false;
    *angle = info.angle > 0.5f ? (double)info.angle : 0.0;
    return true;
}

/* The scalable-font box of a non-empty text; w and h the unturned size. */
void sf_box(const char *text, int32_t direction, const double *anchor, double *box, int32_t *w,
            int32_t *h)
{
    int32_t tw = 0, th = 0;
    VOgpureTextsize(text, direction, &tw, &th);
    if (w)
        *w = tw;
    if (h)
        *h = th;
    double x = anchor[0], y = anchor[1];
    double angle = 0;
    if (!sf_angle(&angle)) {
        box[0] = x;
        box[1] = y;
        box[2] = x + tw;
        box[3] = y + th;
        VOgVpSort(box);
        return;
    }
    VOhandle xf = VOxfReference(VOxfRotCreate(angle, x, y));
    double corners[3][2] = {{x + tw, y + th}, {x, y + th}, {x + tw, y}};
    box[0] = box[2] = x;
    box[1] = box[3] = y;
    for (auto &c : corners) {
        VOxfPoint(xf, c);
        box[0] = std::fmin(box[0], c[0]);
        box[1] = std::fmin(box[1], c[1]);
        box[2] = std::fmax(box[2], c[0]);
        box[3] = std::fmax(box[3], c[1]);
    }
    VOxfDereference(xf);
}

/* Turns (px, py) about the anchor by angle degrees. */
void sf_turn(const double *anchor, double angle, double &px, double &py)
{
    double r = angle * 3.1415926535 / 180.0;
    double dx = px - anchor[0], dy = py - anchor[1];
    px = anchor[0] + std::cos(r) * dx - std::sin(r) * dy;
    py = anchor[1] + std::sin(r) * dx + std::cos(r) * dy;
}

bool sf_drawable(const double *b, const double *clip)
{
    return b[0] != b[2] && b[1] != b[3] && !tx_outside(b, clip);
}

/* Draws one line of device text at (x, y), the line's top left for 'h'
 * (its first character's cell for 'v'), lw x lh its size; sh is the
 * height of a blank. */
void tx_draw_line(const char *line, double x, double y, int32_t lw, int32_t lh, int32_t sh,
                  int32_t direction, int32_t position, const double *clip, double **obscured)
{
    if (lw < 1 || lh < 1)
        return;
    bool horizontal = direction == 'h';
    double lx = x, ly = y;
    if (horizontal) {
        if (position & 8)
            lx -= lw;
        else if (!(position & 4))
            lx -= lw / 2;
    } else {
        if (position & 1)
            ly -= lh;
        else if (!(position & 2))
            ly -= lh / 2;
    }
    double box[4] = {lx, ly, lx + lw - 1, ly + lh - 1};
    if (tx_outside(box, clip))
        return;
    if (horizontal) {
        if ((!clip || (box[0] >= clip[0] && box[2] <= clip[2] && box[1] >= clip[1] && box[3] <= clip[3])) &&
            (!obscured || !*obscured)) {
            /* Inside the clip and nothing obscures it: the generic drawing
             * would draw the line at once, so it is drawn here directly. */
            GRpoint p = {lx, ly};
            GRmove(&p);
            GRtext(line);
            return;
        }
        tx_draw(tx_draw_device, line, lx, ly, box, clip, obscured);
        return;
    }
    double yc = box[3] - sh;
    size_t len = std::strlen(line);
    for (size_t i = 0; i < len;) {
        char one[8];
        mb_make_charstr(one, line + i);
        tx_draw(tx_draw_device, one, lx, yc, box, clip, obscured);
        yc -= sh;
        i += tx_step(line + i, len - i);
    }
}

} // namespace

int32_t vo_text_heap_copies()
{
    return tx_heap_copies;
}

namespace {

/* vo_text_draw and vo_text_draw_kept: size as for vo_text_draw, else kept
 * when the selection made here measures in the font of number keptFont. */
void tx_draw_text(const char *text, const double *anchor, int32_t direction, int32_t position,
                  const double *clip, double **obscured, const int32_t *size, const int32_t *kept,
                  unsigned long long keptFont)
{
    if (!text || !*text || !anchor)
        return;
    const unsigned long long font = tx_select(tx_char_index);
    if (!size && kept && font != 0 && font == keptFont)
        size = kept;
    int32_t sw, sh;
    tx_font_size(font, " ", &sw, &sh);
    /* A text without a newline is one line: it is laid out as it is,
     * without a private copy, and the line's size is the text's. */
    bool one_line = !tx_has_newline(text);
    int32_t W = 0, H = 0;
    if (size) {
        W = size[0];
        H = size[1];
    } else if (one_line) {
        tx_size_line(text, false, direction, W, H, font);
    }
    double x = anchor[0], y = anchor[1];
    bool horizontal = direction == 'h';
    auto place = [&] {
        if (horizontal) {
            if (position & 2)
                y += H;
            else if (!(position & 1))
                y += H / 2;
            y -= sh;
        } else {
            if (position & 8)
                x -= W;
            else if (!(position & 4))
                x -= W / 2;
        }
    };
    if (one_line) {
        place();
        /* The line measured again would select the same character size
         * and give the same size: only the selection is made again. */
        GRch_size(tx_char_index, tx_char_index);
        tx_draw_line(text, x, y, W, H, sh, direction, position, clip, obscured);
        return;
    }
    TextCopy copy(text);
    if (!size)
        tx_size_copy(copy, direction, &W, &H, font);
    place();
    tx_lines(copy, [&](char *line, bool newline) {
        int32_t lw, lh;
        VOgTextsize(line, direction, &lw, &lh);
        tx_draw_line(line, x, y, lw, lh, sh, direction, position, clip, obscured);
        if (!*line && newline)
            VOgTextsize("\n", direction, &lw, &lh);
        if (horizontal)
            y -= lh;
        else
            x += lw;
    });
}

} // namespace

void vo_text_draw(const char *text, const double *anchor, int32_t direction, int32_t position,
                  const double *clip, double **obscured, const int32_t *size)
{
    tx_draw_text(text, anchor, direction, position, clip, obscured, size, nullptr, 0);
}

void vo_text_draw_kept(const char *text, const double *anchor, int32_t direction, int32_t position,
                       const double *clip, double **obscured, const int32_t *kept, unsigned long long keptFont)
{
    tx_draw_text(text, anchor, direction, position, clip, obscured, nullptr, kept, keptFont);
}

unsigned long long vo_text_select()
{
    return tx_select(tx_char_index);
}

void vo_text_size_in(unsigned long long font, const char *text, int32_t direction, int32_t *w, int32_t *h)
{
    tx_size(text, direction, w, h, font);
}

QN_BEGIN_DECLS

int32_t VOgChSize(int32_t n)
{
    int32_t previous = tx_char_index;
    if (n != 0)
        tx_char_index = n;
    return previous;
}

void VOgTextsize(const char *text, int32_t direction, int32_t *w, int32_t *h)
{
    const unsigned long long font = tx_select(tx_char_index);
    tx_size(text, direction, w, h, font);
}

void VOgpureTextsize(const char *text, int32_t direction, int32_t *w, int32_t *h)
{
    tx_size(text, direction, w, h);
}

void VOgText(const char *text, const double *anchor, int32_t direction, int32_t position,
             const double *clip, double **obscured)
{
    vo_text_draw(text, anchor, direction, position, clip, obscured, nullptr);
}

void VOgvTextsize(const char *text, const double *anchor, int32_t direction, int32_t position,
                  double *box)
{
    if (!box)
        return;
    if (!anchor) {
        box[0] = box[1] = box[2] = box[3] = 0;
        return;
    }
    vt_layout(text, anchor, direction, position, box, false, nullptr, nullptr);
    if (!text || !*text)
        return;
    box[0] -= anchor[0];
    box[2] -= anchor[0];
    box[1] -= anchor[1];
    box[3] -= anchor[1];
}

void VOgvText(const char *text, const double *anchor, int32_t direction, int32_t position,
              const double *clip, double **obscured)
{
    if (!text || !*text || !anchor)
        return;
    double box[4];
    vt_layout(text, anchor, direction, position, box, true, clip, obscured);
}

void VOgsTextsize(const char *text, int32_t direction, const double *anchor, double *box)
{
    if (!text || !*text || !anchor || !box)
        return;
    sf_box(text, direction, anchor, box, nullptr, nullptr);
}

void VOgsText(const char *text, const double *anchor, int32_t direction, const double *clip,
              double **obscured)
{
    if (!text || !*text || !anchor)
        return;
    int32_t sw, sh, W, H;
    tx_device_size(" ", &sw, &sh);
    double x = anchor[0], y = anchor[1];
    bool horizontal = direction == 'h';
    TextCopy copy(text);
    tx_size_copy(copy, direction, &W, &H);
    if (horizontal)
        y += H - sh;
    tx_lines(copy, [&](char *line, bool) {
        if (!*line) {
            int32_t nw, nh;
            tx_device_size("\n", &nw, &nh);
            if (horizontal)
                y -= nh;
            else
                x += nw;
            return;
        }
        double at[2] = {x, y};
        double box[4] = {0, 0, 0, 0};
        sf_box(line, direction, at, box, nullptr, nullptr);
        double bh = (double)vo_trunc32(box[3] - box[1]);
        double bw = box[2] - box[0];
        if (sf_drawable(box, clip)) {
            if (horizontal) {
                tx_draw(tx_draw_scalable, line, x, y, box, clip, obscured);
            } else {
                double py = y + bh;
                for (size_t i = 0; line[i]; i++) {
                    char one[2] = {line[i], 0};
                    int32_t cw, ch;
                    tx_device_size(one, &cw, &ch);
                    py -= ch;
                    tx_draw(tx_draw_scalable, one, x, py, box, clip, obscured);
                }
            }
        }
        if (horizontal)
            y -= bh;
        else
            x += bw;
    });
}

void VOgsText2(const char *text, const double *anchor, int32_t direction, double angle,
               int32_t justification, const double *textbox, double charwidth,
               double charheight, const double *clip, double **obscured)
{
    if (!text || !*text || !anchor || !textbox)
        return;
    double x = anchor[0], y = anchor[1];
    double tbh = textbox[3] - textbox[1];
    bool horizontal = direction == 'h';
    if (horizontal)
        y += tbh - charheight;
    int32_t tw = vo_trunc32(1.0 + textbox[2] - textbox[0]);
    TextCopy copy(text);
    tx_lines(copy, [&](char *line, bool) {
        if (*line) {
            double at[2] = {x, y};
            double box[4] = {0, 0, 0, 0};
            int32_t lw = 0;
            sf_box(line, direction, at, box, &lw, nullptr);
            if (sf_drawable(box, clip)) {
                if (horizontal) {
                    double px = x, py = y;
                    if (justification & 8)
                        px = x + (tw - lw);
                    else if (justification & 16)
                        px = x + (tw - lw) / 2;
                    sf_turn(anchor, angle, px, py);
                    tx_draw(tx_draw_scalable, line, px, py, box, clip, obscured);
                } else {
                    double cy = y + tbh;
                    for (size_t i = 0; line[i]; i++) {
                        char one[2] = {line[i], 0};
                        cy -= charheight;
                        double px = x, py = cy;
                        sf_turn(anchor, angle, px, py);
                        tx_draw(tx_draw_scalable, one, px, py, box, clip, obscured);
                    }
                }
            }
        }
        if (horizontal)
            y -= charheight;
        else
            x += 1.5 * charwidth;
    });
}

QN_END_DECLS

/* Device text areas with a clip draw their runs through the object layer's
 * clipped text; the graphics layer reaches it through this hook. */
static void ta_text(const char *text, const GRpoint *anchor, int direction, int32_t position,
                    const double *clip, double **obscured)
{
    double at[2] = {anchor->x, anchor->y};
    VOgText(text, at, direction, position, clip, obscured);
}

void vo_text_install()
{
    GRtaSetObjectHooks(ta_text, VOgChSize);
}
