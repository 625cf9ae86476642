// Bounds of a set of vertex positions: the box, and two spheres (about the
// positions' own origin, and about the box centre). One record per frame of
// a collision part and of a collision block; skins keep the same record for
// their vertex data.
#pragma once

#include "foundation/math/Vec3f.h"

struct CollisBounds {
    Vec3f min;           // componentwise minimum corner
    Vec3f max;           // componentwise maximum corner
    float originRadius;  // largest distance of a position from (0, 0, 0)
    float centreRadius;  // largest distance of a position from the box centre

    // The bounds of 'count' positions (three floats each) lying 'stride'
    // bytes apart from 'first'; no positions give zero corners and radii.
    void Compute(const float* first, int count, int stride);
    // Widens this record to enclose 'other', unless other's origin radius is
    // 0 or less. The centre radius becomes half the new box's diagonal.
    void Merge(const CollisBounds& other);
    // The box centre.
    void Centre(Vec3f& out) const;
};
