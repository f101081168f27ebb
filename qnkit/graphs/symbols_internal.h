/* Helpers shared by the symbol, frame and colour-threshold files: moving a
 * box's edges with its own orientation (a mirrored box, x2 < x1 or
 * y2 < y1, keeps its edges' roles). */
#ifndef QN_GRAPHS_SYMBOLS_INTERNAL_H
#define QN_GRAPHS_SYMBOLS_INTERNAL_H

/* Moves every edge of the box (x1, y1, x2, y2) by n away from its middle
 * (toward it for negative n), whichever way round its corners are. */
inline void vx_outward(double *box, double n)
{
    const double sx = box[2] >= box[0] ? 1.0 : -1.0;
    const double sy = box[3] >= box[1] ? 1.0 : -1.0;
    box[0] -= sx * n;
    box[2] += sx * n;
    box[1] -= sy * n;
    box[3] += sy * n;
}

#endif
