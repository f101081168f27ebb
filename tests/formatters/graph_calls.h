// The drawing calls a formatter makes, recorded through the graphics log
// hook: each call's operation code, the colour current when it was made
// (as 0xRRGGBB), its points, its number arguments (radius, angles) and its
// text. The tests of the pie, meter, radial, cell, shape, symbol, text and
// vector graphs read angles and corners from it where pixels would be too
// coarse.
#ifndef QN_TESTS_FORMATTERS_GRAPH_CALLS_H
#define QN_TESTS_FORMATTERS_GRAPH_CALLS_H

#include <cmath>
#include <string>
#include <vector>

#include "qn_graphics.h"

namespace gcall {

struct Call {
    int32_t code;              // GR_OP_*
    uint32_t color;            // current colour as 0xRRGGBB
    std::vector<GRpoint> pts;
    int32_t value[4];
    std::string text;
};

inline std::vector<Call> calls;
inline uint32_t current = 0;

inline void hook(const GRlogRecord *r)
{
    Call c{r->code, current, {}, {r->value[0], r->value[1], r->value[2], r->value[3]}, r->text ? r->text : ""};
    switch (r->code) {
    case GR_OP_COLOR:
        current = (uint32_t)(r->value[0] << 16 | r->value[1] << 8 | r->value[2]);
        return;
    case GR_OP_MOVE_AND_VECTOR:
    case GR_OP_LINE:
    case GR_OP_RECTANGLE:
    case GR_OP_F_RECTANGLE:
        c.pts = {*r->point[0], *r->point[1]};
        if (c.code == GR_OP_LINE)
            c.code = GR_OP_MOVE_AND_VECTOR;
        break;
    case GR_OP_MOVE:
    case GR_OP_VECTOR:
    case GR_OP_CIRCLE:
    case GR_OP_F_CIRCLE:
    case GR_OP_SECTOR:
    case GR_OP_F_SECTOR:
        c.pts = {*r->point[0]};
        break;
    case GR_OP_CONCAT_VECTOR:
    case GR_OP_POLYGON:
    case GR_OP_F_POLYGON:
        c.pts.assign(r->points, r->points + r->count);
        break;
    case GR_OP_TEXT:
    case GR_OP_CH_SIZE:
        break;
    default:
        return;
    }
    calls.push_back(c);
}

// Records while it lives.
class Recording {
public:
    Recording()
    {
        calls.clear();
        previous_ = GRsetLogHook(hook);
    }
    ~Recording() { GRsetLogHook(previous_); }
    void clear() { calls.clear(); }
    std::vector<Call> of(int32_t code) const
    {
        std::vector<Call> out;
        for (const Call &c : calls)
            if (c.code == code)
                out.push_back(c);
        return out;
    }
    size_t count(int32_t code) const { return of(code).size(); }

private:
    GRlogHook previous_;
};

inline bool near(const GRpoint &a, double x, double y, double eps = 0.51)
{
    return std::fabs(a.x - x) < eps && std::fabs(a.y - y) < eps;
}

}  // namespace gcall

#endif
