// A recording of the drawing calls a formatter makes, taken through the
// graphics log hook in screen coordinates: lines, filled rectangles and
// polygons, circles, each with the colour (as 0xRRGGBB) current when it was
// drawn. The contour, surface and flow tests read it where pixels are too
// coarse to tell one crossing from its neighbour.
#ifndef QN_TESTS_FORMATTERS_CONTOUR_RECORD_H
#define QN_TESTS_FORMATTERS_CONTOUR_RECORD_H

#include <cmath>
#include <vector>

#include "qn_graphics.h"

namespace ctrec {

struct Prim {
    int32_t code;                  // GR_OP_*
    uint32_t color;
    std::vector<GRpoint> pts;
    int32_t radius = 0;
};

inline std::vector<Prim> prims;
inline uint32_t current_color = 0;

inline void hook(const GRlogRecord *r)
{
    switch (r->code) {
    case GR_OP_COLOR:
        current_color = (uint32_t)(r->value[0] << 16 | r->value[1] << 8 | r->value[2]);
        return;
    case GR_OP_MOVE_AND_VECTOR:
    case GR_OP_LINE:
    case GR_OP_F_RECTANGLE:
        prims.push_back(Prim{r->code == GR_OP_LINE ? GR_OP_MOVE_AND_VECTOR : r->code, current_color,
                             {*r->point[0], *r->point[1]}});
        return;
    case GR_OP_F_POLYGON:
        prims.push_back(Prim{r->code, current_color, std::vector<GRpoint>(r->points, r->points + r->count)});
        return;
    case GR_OP_CIRCLE:
    case GR_OP_F_CIRCLE:
        prims.push_back(Prim{r->code, current_color, {*r->point[0]}, r->value[0]});
        return;
    default:
        return;
    }
}

// Records while it lives.
class Recording {
public:
    Recording()
    {
        prims.clear();
        previous_ = GRsetLogHook(hook);
    }
    ~Recording() { GRsetLogHook(previous_); }
    std::vector<Prim> of(int32_t code) const
    {
        std::vector<Prim> out;
        for (const Prim &p : prims)
            if (p.code == code)
                out.push_back(p);
        return out;
    }

private:
    GRlogHook previous_;
};

inline bool near(const GRpoint &a, const GRpoint &b, double eps = 1e-6)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

// 1 when the segment joins p and q, either way round.
inline bool joins(const Prim &s, const GRpoint &p, const GRpoint &q)
{
    return s.pts.size() == 2 && ((near(s.pts[0], p) && near(s.pts[1], q)) || (near(s.pts[0], q) && near(s.pts[1], p)));
}

}  // namespace ctrec

#endif
