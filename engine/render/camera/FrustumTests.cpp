// Visibility tests: a conservative box test against the frustum planes (world
// or relative to the virtual origin) and a sphere classification by squared
// distances.
#include "render/camera/Camera.h"

namespace {

// The four side planes, then near and far: the box corner farthest along
// each normal decides.
int BoxInside(const FrustumPlane* planes, const Box3f& box) {
    static constexpr int kOrder[6] = {2, 3, 4, 5, 0, 1};
    for (int i : kOrder) {
        const FrustumPlane& p = planes[i];
        const float farthest = p.a * box.v[p.corners[0]] + p.b * box.v[p.corners[1]] + p.c * box.v[p.corners[2]] + p.d;
        if (farthest < 0.0f) return 0;
    }
    return 1;
}

}  // namespace

int TCamera::IsBoxVisible(const Box3f& box) const { return BoxInside(worldPlanes, box); }
int TCamera::IsBoxVisibleRelative(const Box3f& box) const { return BoxInside(virtPlanes, box); }

int TCamera::ClassifySphereSq(const Vec3f& centre, float r2, int classify) const {
    // Relative to the camera, so that only the rotation of the view applies:
    // the far-away world coordinates never meet the matrix's translation.
    const Matrix4f& m = worldView;
    const float dx = centre.x - positionF.x, dy = centre.y - positionF.y, dz = centre.z - positionF.z;
    const float vz = m[2] * dx + m[6] * dy + m[10] * dz;
    const float depth = -vz;
    if (depth > nearDistance) {
        if (depth > farDistance && (depth - farDistance) * (depth - farDistance) > r2) return 0;
    } else if ((nearDistance - depth) * (nearDistance - depth) > r2) {
        return 0;
    }
    const float vx = m[0] * dx + m[4] * dy + m[8] * dz;
    const float vy = m[1] * dx + m[5] * dy + m[9] * dz;
    float side[4];
    if (mode == kCameraPerspective) {
        side[0] = leftNormal[0] * vx + leftNormal[1] * vz;
        side[1] = rightNormal[0] * vx + rightNormal[1] * vz;
        side[2] = bottomNormal[0] * vy + bottomNormal[1] * vz;
        side[3] = topNormal[0] * vy + topNormal[1] * vz;
    } else {
        side[0] = vx - orthoLeft;
        side[1] = orthoRight - vx;
        side[2] = vy - orthoBottom;
        side[3] = orthoTop - vy;
    }
    // Per axis: the first side when the centre is not inside it, else the
    // second when the centre is beyond it.
    for (int axis = 0; axis < 2; ++axis) {
        const float first = side[2 * axis], second = side[2 * axis + 1];
        if (first <= 0.0f) {
            if (first * first > r2) return 0;
        } else if (second < 0.0f && second * second > r2) {
            return 0;
        }
    }
    if (!classify) return 1;
    const float nearGap = depth - nearDistance, farGap = farDistance - depth;
    if (r2 > nearGap * nearGap || r2 > farGap * farGap) return 2;
    for (float s : side) {
        if (r2 > s * s) return 2;
    }
    return 1;
}
