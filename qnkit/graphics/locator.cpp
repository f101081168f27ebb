/* The locator: one pointer position and event code at a time from the
 * current device (locate, slot 30, or cr_poll, slot 47), with a push-back
 * stack in front and process-wide record and playback files of 18-byte
 * events, so that an interactive run can be repeated. Cursor polling and
 * the event kind the driver reports are set here too. */
#include <cstdio>
#include <cstring>

#include "qn_grlocator.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

constexpr int kStackRoom = 4;
constexpr size_t kRecordSize = 18;  // code 2, x 8, y 8

struct Pushed {
    int32_t code;
    GRpoint point;
};

Pushed stack[kStackRoom];
int stacked = 0;
FILE *recordFile = nullptr;
FILE *playbackFile = nullptr;

// Pops the last pushed event into point; 0 when the stack is empty.
int cr_pop(GRpoint *point) {
    if (stacked == 0)
        return 0;
    stacked--;
    *point = stack[stacked].point;
    return stack[stacked].code;
}

void cr_put_double(uint8_t *out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; i++)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double cr_get_double(const uint8_t *in) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Reads the next event of the playback file over code and point. A short
// or failed read drops the file (it stays open: the caller owns it) and
// gives code 0, leaving the point as it was.
void cr_replay(int *code, GRpoint *point) {
    uint8_t buf[kRecordSize];
    if (std::fread(buf, 1, kRecordSize, playbackFile) != kRecordSize) {
        playbackFile = nullptr;
        *code = 0;
        return;
    }
    *code = static_cast<int16_t>(buf[0] | (buf[1] << 8));
    point->x = cr_get_double(buf + 2);
    point->y = cr_get_double(buf + 10);
}

// Appends one event to the record file, field by field.
void cr_record(int code, const GRpoint *point) {
    uint8_t buf[kRecordSize];
    auto c = static_cast<uint16_t>(code);
    buf[0] = static_cast<uint8_t>(c);
    buf[1] = static_cast<uint8_t>(c >> 8);
    cr_put_double(buf + 2, point->x);
    cr_put_double(buf + 10, point->y);
    std::fwrite(buf, 1, kRecordSize, recordFile);
}

}  // namespace

extern "C" {

int16_t GRloc_eventflag = 3;

int GRcr_record(FILE *file) {
    recordFile = file;
    return 1;
}

int GRcr_grecord(FILE **file) {
    if (file != nullptr)
        *file = recordFile;
    return 1;
}

int GRcr_playback(FILE *file) {
    playbackFile = file;
    return 1;
}

int GRcr_gplayback(FILE **file) {
    if (file != nullptr)
        *file = playbackFile;
    return 1;
}

int GRunlocate(int code, const GRpoint *point) {
    if (stacked == kStackRoom)
        return 0;
    stack[stacked].code = code == 0 ? 1 : code;
    stack[stacked].point = point != nullptr ? *point : GRpoint{0.0, 0.0};
    stacked++;
    return 1;
}

int GRlocate(GRpoint *point) {
    if (!gr::current())
        return 0;
    GRpoint local = point != nullptr ? *point : GRpoint{0.0, 0.0};
    if (gr::logging())
        gr::log_values(GR_OP_LOCATE, 0);
    int code = cr_pop(&local);
    if (playbackFile != nullptr)
        cr_replay(&code, &local);
    if (code == 0)
        code = static_cast<int>(gr::call(GR_OP_LOCATE, &local));
    if (recordFile != nullptr)
        cr_record(code, &local);
    GRmove(&local);
    if (point != nullptr)
        *point = local;
    return code;
}

int GRcr_poll(GRpoint *point) {
    if (!gr::current())
        return 0;
    GRpoint local = point != nullptr ? *point : GRpoint{0.0, 0.0};
    int code = cr_pop(&local);
    if (playbackFile != nullptr) {
        cr_replay(&code, &local);
        if (playbackFile != nullptr) {
            // The driver's cursor follows the replayed position.
            GRcr_close_poll();
            GRmove(&local);
            GRcr_open_poll();
        }
    }
    if (code == 0)
        code = static_cast<int>(gr::call(GR_OP_CR_POLL, &local));
    if (code != 0 && recordFile != nullptr)
        cr_record(code, &local);
    if (point != nullptr)
        *point = local;
    return code;
}

int GRcr_open_poll(void) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_CR_OPEN_POLL));
}

int GRcr_close_poll(void) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_CR_CLOSE_POLL));
}

int GRcr_status(uint8_t *polling, GRpoint *point, intptr_t word) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_CR_STATUS, polling, point, word));
}

int GRcr_define(intptr_t word) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_CR_DEFINE, word));
}

int GRcr_event(int kind, int *old) {
    if (old != nullptr)
        *old = GRloc_eventflag;
    if (kind == GRloc_eventflag)
        return 1;
    // The flag is one byte; the word around it keeps a driver that writes
    // more from reaching beyond it.
    intptr_t flagWord = 0;
    GRcr_status(reinterpret_cast<uint8_t *>(&flagWord), nullptr, 0);
    bool polling = *reinterpret_cast<uint8_t *>(&flagWord) != 0;
    if (polling)
        GRcr_close_poll();
    if (kind >= 1 && kind <= 4)
        GRloc_eventflag = static_cast<int16_t>(kind);
    if (polling)
        GRcr_open_poll();
    return 1;
}

}  // extern "C"
