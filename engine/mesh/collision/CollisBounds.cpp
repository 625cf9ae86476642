/*
 * Measures a set of positions as a box and two sphere radii, and widens one such record by
 * another. Compute sees the positions themselves and gets exact distances; Merge has only the two
 * records, so its centre radius is an upper bound taken from the box.
 */
#include "mesh/collision/CollisBounds.h"

#include <cmath>
#include <cstddef>
#include <cstring>

void CollisBounds::Compute(const float* first, int count, int stride) {
    min.SetXYZ(0, 0, 0);
    max.SetXYZ(0, 0, 0);
    originRadius = centreRadius = 0.0f;
    if (count <= 0) return;
    const char* at = reinterpret_cast<const char*>(first);
    auto position = [&](int i) {
        Vec3f p;
        // Copied bytewise, so the stride need not keep the positions aligned for a Vec3f.
        std::memcpy(&p, at + static_cast<ptrdiff_t>(i) * stride, sizeof p);
        return p;
    };
    // Seeded from a position, not from zero, so the box does not take in the origin needlessly.
    min = max = position(0);
    float originSq = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vec3f p = position(i);
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
        const float d = p.LengthSq();
        if (d > originSq) originSq = d;
    }
    // The centre is known only once the box is complete, hence a second pass over the positions.
    Vec3f centre;
    Centre(centre);
    float centreSq = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float d = position(i).DistanceSq(centre);
        if (d > centreSq) centreSq = d;
    }
    originRadius = std::sqrt(originSq);
    centreRadius = std::sqrt(centreSq);
}

void CollisBounds::Merge(const CollisBounds& other) {
    if (!(other.originRadius > 0.0f)) return;
    if (other.min.x < min.x) min.x = other.min.x;
    if (other.min.y < min.y) min.y = other.min.y;
    if (other.min.z < min.z) min.z = other.min.z;
    if (other.max.x > max.x) max.x = other.max.x;
    if (other.max.y > max.y) max.y = other.max.y;
    if (other.max.z > max.z) max.z = other.max.z;
    if (other.originRadius > originRadius) originRadius = other.originRadius;
    Vec3f centre;
    Centre(centre);
    // The distance to a corner is half the diagonal: a box from (0, 0, 0) to (2, 4, 4) gives
    // sqrt(1 + 4 + 4) = 3.
    centreRadius = std::sqrt(centre.DistanceSq(min));
}

void CollisBounds::Centre(Vec3f& out) const {
    out.SetXYZ((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
}
