/*
 * Walks the edges once, emitting kept vertices and crossing points in order.
 */
#include "foundation/math/ClipPolygon.h"

int ClipPolygonByValues(const Vec3f* in, const float* values, int n, Vec3f* out, int capacity) {
    int count = 0;
    for (int i = 0; i < n && count < capacity; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const float vi = values[i], vj = values[j];
        if (vi >= 0.0f) out[count++] = in[i];
        if ((vi >= 0.0f) != (vj >= 0.0f) && count < capacity) {
            // The signs differ, so the divisor is not 0: values 3 and -1 cross at 3/4 of the edge.
            out[count++].Lerp(in[i], in[j], vi / (vi - vj));
        }
    }
    return count;
}
