// The current object of the render manager: where it is, how large and how
// far, which material it uses and which matrix places it.
#include "foundation/math/FastMath.h"
#include "render/camera/Camera.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"

#include <cmath>

void TRenderManager::SetObjectPos(const Vec3f& position, float radius, float distance, int clip) {
    drawPos = position;
    drawRadius = radius;
    clipNeeded = clip;
    // Only a negative distance is measured from the camera; a distance of exactly 0 is kept, so a
    // caller can place an object at the eye.
    drawDistance = distance < 0.0f ? FastSqrt(position.DistanceSq(Camera.positionF)) : distance;
}

int TRenderManager::SetMaterial(TMaterial* m) {
    // Cleared before both tests, so a refused material leaves none current. Call SetObjectPos
    // first: its distance and radius decide which layers count as visible.
    material = nullptr;
    if (!m) return 0;
    if (m->VisibleLayers(drawDistance, drawRadius, false) == 0) return 0;
    material = m;
    return 1;
}

namespace {

// 1 identity, 2 linear without translation, 3 affine, 4 projective.
int ClassifyMatrix(const float* m) {
    const float eps = 1e-30f;
    // The tests run from the most general class down, and the first deviation decides. A
    // translation m[12] = 5 over a plain bottom row gives 3, even when the linear part is
    // identity.
    if (std::fabs(m[15] - 1.0f) + std::fabs(m[11]) + std::fabs(m[7]) + std::fabs(m[3]) >= eps) return 4;
    if (std::fabs(m[14]) + std::fabs(m[13]) + std::fabs(m[12]) >= eps) return 3;
    if (std::fabs(m[10] - 1.0f) + std::fabs(m[5] - 1.0f) + std::fabs(m[0] - 1.0f) >= eps) return 2;
    if (std::fabs(m[9]) + std::fabs(m[8]) + std::fabs(m[6]) + std::fabs(m[4]) + std::fabs(m[2]) + std::fabs(m[1]) >=
        eps) {
        return 2;
    }
    return 1;
}

}  // namespace

int MatrixClass(const Matrix4f& m) { return ClassifyMatrix(m.m); }

void TRenderManager::SetObjectMatrix(const Matrix4f* matrix, const float* scale, const Vec3f* offset) {
    if (scale || offset) {
        Matrix4f identity;
        identity.SetIdentity();
        Matrix4f::ApplyScaleOffset(matrix ? *matrix : identity, DrawMatrix, scale, offset);
    } else if (matrix) {
        DrawMatrix = *matrix;
    } else {
        // Only the class changes here, so DrawMatrix may still hold an earlier object's values.
        drawMatrixClass = 1;
        return;
    }
    drawMatrixClass = ClassifyMatrix(DrawMatrix.m);
}
