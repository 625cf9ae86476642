/*
 * Stores a scale per axis, passing equal axes to Set and otherwise taking the largest as the
 * radius factor.
 */
#include "mesh/draw/MeshScale.h"

void MeshScale::SetXYZ(float sx, float sy, float sz) {
    if (sx == sy && sy == sz) {
        Set(sx);
        return;
    }
    uniform = 0.0f;
    x = sx;
    y = sy;
    z = sz;
    // For (2, 3, 1): 2 <= 3, then 1 < 3, so the factor is 3.
    if (sx <= sy) {
        radiusScale = sz < sy ? sy : sz;
    } else {
        radiusScale = sz < sx ? sx : sz;
    }
}
