/* Text of the metafile driver: hardware-font text and scalable-font text
 * written as runs of single-byte and multi-byte characters, measured with
 * the device's character cells, the character size, and the scalable font
 * description written by "Z". */
#include <cstring>
#include <string_view>
#include <vector>

#include "qn_grclip.h"
#include "qn_mbtext.h"
#include "qn_memory.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

// The boundaries of the runs of a text, shared by every metafile device and
// kept between calls: run k is [runs[k], runs[k + 1]).
std::vector<size_t> &run_bounds() {
    static std::vector<size_t> bounds;
    return bounds;
}

// Splits the text into runs: a multi-byte character starts a multi-byte run
// after single-byte ones, a byte below 128 a single-byte run after
// multi-byte ones (other single bytes stay in a multi-byte run).
void split_runs(std::string_view text, std::vector<size_t> &bounds) {
    bounds.clear();
    if (text.empty())
        return;
    if (bounds.capacity() < 513)
        bounds.reserve(513);
    bounds.push_back(0);
    bool multi = false;
    size_t i = 0;
    while (i < text.size()) {
        int32_t size = mb_char_size(text.data() + i);
        if (size < 1)
            size = 1;
        if (static_cast<size_t>(size) > text.size() - i)
            size = static_cast<int32_t>(text.size() - i);
        bool isMulti = size > 1;
        if (i == 0) {
            multi = isMulti;
        } else if (isMulti && !multi) {
            bounds.push_back(i);
            multi = true;
        } else if (!isMulti && multi && static_cast<unsigned char>(text[i]) < 128) {
            bounds.push_back(i);
            multi = false;
        }
        i += static_cast<size_t>(size);
    }
    bounds.push_back(text.size());
}

const DDmf_char_size &cell(const DDmf_device_record *r) {
    int k = r->cur_char_size;
    if (k < 0 || k >= DDMF_MAX_CHAR_SIZES)
        k = 0;
    return r->char_size[k];
}

void run_size(const DDmf_device_record *r, size_t length, double *w, double *h) {
    const DDmf_char_size &c = cell(r);
    *w = static_cast<double>(mf::trunc32(static_cast<double>(length) * c.width));
    *h = static_cast<double>(mf::trunc32(c.height));
}

// Writes each run as a text command at the current point, dropping the runs
// that fall outside the viewport, and moves on by each run's width.
intptr_t draw_text(int slot, intptr_t word) {
    DDmf_device_record *r = DDmf_device;
    const char *text = reinterpret_cast<const char *>(word);
    if (r == nullptr || text == nullptr)
        return 0;
    std::string_view s(text);
    std::vector<size_t> &bounds = run_bounds();
    split_runs(s, bounds);
    for (size_t k = 0; k + 1 < bounds.size(); k++) {
        size_t length = bounds[k + 1] - bounds[k];
        double w, h;
        run_size(r, length, &w, &h);
        GRpoint at = r->current;
        if (r->clip_text) {
            double box[4] = {at.x, at.y, at.x + w - 1.0, at.y + h - 1.0};
            const double view[4] = {r->viewport_lower.x, r->viewport_lower.y, r->viewport_upper.x,
                                    r->viewport_upper.y};
            if (!GXcliprect(box, view))
                continue;
        }
        mf::begin(slot);
        MFaddpoint(&at);
        mf::bytes("\"", 1);
        mf::bytes(s.data() + bounds[k], length);
        mf::end();
        GRpoint next = {at.x + w, at.y};
        DDmf_move(reinterpret_cast<intptr_t>(&next), 0, 0, 0);
    }
    return 1;
}

intptr_t DDmf_text(intptr_t text, intptr_t, intptr_t, intptr_t) { return draw_text(GR_OP_TEXT, text); }
intptr_t DDmf_sftext(intptr_t text, intptr_t, intptr_t, intptr_t) { return draw_text(GR_OP_SFTEXT, text); }

intptr_t DDmf_g_ch_size(intptr_t width, intptr_t height, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    int k = r->cur_char_size + 1;
    if (width != 0)
        *reinterpret_cast<int *>(width) = k;
    if (height != 0)
        *reinterpret_cast<int *>(height) = k;
    return 1;
}

bool same_face(const char *a, const char *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

bool same_font(const DDmf_font_description &a, const DDmf_font_description &b) {
    return std::memcmp(&a.width, &b.width, sizeof(float)) == 0 && std::memcmp(&a.height, &b.height, sizeof(float)) == 0 &&
           std::memcmp(&a.angle, &b.angle, sizeof(float)) == 0 && std::memcmp(&a.slant, &b.slant, sizeof(float)) == 0 &&
           a.underline == b.underline && a.weight == b.weight && a.size == b.size && same_face(a.face, b.face);
}

char *copy_face(const char *face) {
    if (face == nullptr)
        return nullptr;
    size_t n = std::strlen(face);
    auto copy = static_cast<char *>(VUmalloc(n + 1));
    std::memcpy(copy, face, n + 1);
    return copy;
}

// The record keeps its own copy of the face name: the caller's text need
// not outlive the call, and a name changed in place is still told apart.
intptr_t DDmf_sfontset(intptr_t, intptr_t state, intptr_t description, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    if (description != 0) {
        const auto &d = *reinterpret_cast<const DDmf_font_description *>(description);
        if (!same_font(d, r->font)) {
            if (r->font.face != nullptr)
                VUfree(const_cast<char *>(r->font.face));
            r->font = d;
            r->font.face = copy_face(d.face);
            mf::begin(GR_OP_SFONTSET);
            MFaddint(mf::trunc32(d.slant * 10.0));
            MFaddint(mf::trunc32(d.angle * 10.0));
            MFaddint(d.underline);
            MFaddint(d.weight);
            MFaddint(d.size);
            MFaddint(mf::trunc32(d.height * 10.0));
            MFaddint(mf::trunc32(d.width * 10.0));
            mf::bytes("\"", 1);
            if (d.face != nullptr)
                mf::bytes(d.face, std::strlen(d.face));
            mf::end();
        }
    }
    if (state != 0)
        *reinterpret_cast<intptr_t *>(state) = 1;
    return 1;
}

}  // namespace

intptr_t DDmf_textsize(intptr_t word, intptr_t width, intptr_t height, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    const char *text = reinterpret_cast<const char *>(word);
    if (r == nullptr || text == nullptr)
        return 0;
    std::string_view s(text);
    std::vector<size_t> &bounds = run_bounds();
    split_runs(s, bounds);
    double total = 0.0, tallest = 0.0;
    for (size_t k = 0; k + 1 < bounds.size(); k++) {
        double w, h;
        run_size(r, bounds[k + 1] - bounds[k], &w, &h);
        total += w;
        if (h > tallest)
            tallest = h;
    }
    if (width != 0)
        *reinterpret_cast<double *>(width) = total;
    if (height != 0)
        *reinterpret_cast<double *>(height) = tallest;
    return 1;
}

intptr_t DDmf_ch_size(intptr_t width, intptr_t height, intptr_t, intptr_t) {
    DDmf_device_record *r = DDmf_device;
    if (r == nullptr)
        return 0;
    intptr_t k = width < height ? width : height;
    if (k > r->nchar_sizes)
        k = r->nchar_sizes;
    if (k < 1)
        k = 1;
    if (k > DDMF_MAX_CHAR_SIZES)
        k = DDMF_MAX_CHAR_SIZES;
    if (r->cur_char_size != k - 1) {
        r->cur_char_size = static_cast<int16_t>(k - 1);
        mf::begin(GR_OP_CH_SIZE);
        MFaddint(static_cast<int32_t>(k));
        MFaddint(static_cast<int32_t>(k));
        mf::end();
    }
    return 1;
}

extern "C" void DDmftext_table(GRoperation *t) {
    t[GR_OP_TEXT] = DDmf_text;
    t[GR_OP_TEXTSIZE] = DDmf_textsize;
    t[GR_OP_FONT] = GXsucceed;
    t[GR_OP_CH_SIZE] = DDmf_ch_size;
    t[GR_OP_G_CH_SIZE] = DDmf_g_ch_size;
    t[GR_OP_SFONTFREE] = GXfail;
    t[GR_OP_GETSFONT] = GXfail;
    t[GR_OP_GETSFONTINFO] = GXfail;
    t[GR_OP_SFPT_TO_SCS] = GXfail;
    t[GR_OP_SFONTSET] = DDmf_sfontset;
    t[GR_OP_SFTEXT] = DDmf_sftext;
}
