/* Raster wrappers: off-screen images that the driver of a device makes and
 * interprets; the front end passes the raster word on. Drawing a raster
 * while logging hands the raster to the log, which saves it beside the
 * record. None of these sends the pending colours. */
#include "qnkit/graphics/graphics_internal.h"

namespace {

// Returns 0 both when the device has no such operation and when the driver itself answers 0, so a
// caller cannot tell the two apart. Pointers must come through gr::word, and arguments that a
// caller leaves out reach the driver as zeros.
int optional(int slot, intptr_t a, intptr_t b = 0, intptr_t c = 0) {
    if (!gr::current() || !gr::has_slot(slot))
        return 0;
    return static_cast<int>(gr::call(slot, a, b, c));
}

// The raster word goes into the record twice, as the data pointer and as word[0], and the point is
// kept only as a pointer for the length of the log call here.
void log_raster(intptr_t raster, const GRpoint *point) {
    GRlogRecord r = gr::record(GR_OP_RASDRAW);
    r.point[0] = point;
    r.data = reinterpret_cast<const void *>(raster);
    r.word[0] = raster;
    gr::log(r);
}

}  // namespace

extern "C" {

int GRrascreate(int width, int height, intptr_t *raster) {
    // The result pointer is tested before the call, so the driver is never handed a null place to
    // store the new raster.
    if (!gr::current() || raster == nullptr)
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASCREATE, width, height, raster));
}

int GRrasget(const GRpoint *corner, int width, int height, intptr_t *raster) {
    if (!gr::current() || raster == nullptr)
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASGET, corner, width, height, raster));
}

int GRrasdraw(intptr_t raster, const GRpoint *point) {
    if (!gr::current())
        return 0;
    // The record is made before the driver draws, so it exists even when the call below returns 0.
    if (gr::logging())
        log_raster(raster, point);
    return static_cast<int>(gr::call(GR_OP_RASDRAW, raster, point));
}

int GRrasdrawpart(intptr_t raster, const GRpoint *point, void *part) {
    if (!gr::current())
        return 0;
    // Logging comes before the slot test, so a device without the partial operation still gets a
    // record. That record carries the code of a whole draw and does not hold the part.
    if (gr::logging())
        log_raster(raster, point);
    if (!gr::has_slot(GR_OP_RASDRAWPART))
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASDRAWPART, raster, point, part));
}

int GRrasmove(const GRpoint *c1, const GRpoint *c2, const GRpoint *destination) {
    if (!gr::current())
        return 0;
    if (gr::logging())
        gr::log_points(GR_OP_RASMOVE, c1, c2, destination);
    return static_cast<int>(gr::call(GR_OP_RASMOVE, c1, c2, destination));
}

int GRrasfree(intptr_t raster) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASFREE, raster));
}

int GRrasquery(int code) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASQUERY, code));
}

// The three result pointers go to the driver untested. GRdepth relies on this: it passes raster 0
// with null width and height to ask for the depth alone.
int GRrassize(intptr_t raster, int *width, int *height, int *depth) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASSIZE, raster, width, height, depth));
}

int GRrassave(intptr_t raster, FILE *file) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASSAVE, raster, file));
}

int GRrasrestore(FILE *file, intptr_t *raster) {
    // As in GRrascreate, a null result pointer ends the call before the driver can read anything
    // from the file.
    if (!gr::current() || raster == nullptr)
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASRESTORE, file, raster));
}

int GRrasspix(intptr_t raster, const GRpoint *point, int index) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASSPIX, raster, point, index));
}

int GRrasgpix(intptr_t raster, const GRpoint *point) {
    if (!gr::current())
        return 0;
    return static_cast<int>(gr::call(GR_OP_RASGPIX, raster, point));
}

int GRrasspixels(intptr_t raster, void *buffer, int bytesPerPixel) {
    // Unlike the wrappers above, this one and those below it go through optional(), because a
    // device may leave these slots empty; the result is then 0.
    return optional(GR_OP_RASSPIXELS, raster, gr::word(buffer), bytesPerPixel);
}

int GRrassmask(intptr_t raster, uint8_t *mask) { return optional(GR_OP_RASSMASK, raster, gr::word(mask)); }
int GRrasvalid(intptr_t raster) { return optional(GR_OP_RASVALID, raster); }

int GRrasspxrp(intptr_t raster, void *pixelArray, void *presetMap) {
    return optional(GR_OP_RASSPXRP, raster, gr::word(pixelArray), gr::word(presetMap));
}

int GRrasgpxrp(intptr_t raster, void *pixelArray) { return optional(GR_OP_RASGPXRP, raster, gr::word(pixelArray)); }

int GRrassmaskpxrp(intptr_t raster, void *pixelArray, intptr_t word) {
    return optional(GR_OP_RASSMASKPXRP, raster, gr::word(pixelArray), word);
}

}  // extern "C"
