// The placement of a drawn mesh object (static, hierarchical, skinned): its
// world position, its angles and the matrix made from them.
//
// Angles are kept as the drawing uses them: azimuth and kren negated from
// the host's (tangage as given). The rotation of 'matrix' is rebuilt from
// them on the next GetMatrix after they change; its translation is the
// position relative to the camera's virtual origin, which every drawing
// operation refreshes itself (the origin moves with the camera).
#pragma once

#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cstdint>

struct PosATK {
    double position[3] = {0.0, 0.0, 0.0};
    float angles[3] = {0.0f, 0.0f, 0.0f};  // -azimuth, tangage, -kren (degrees)
    int32_t matrixValid = 0;
    Matrix4f matrix;

    // Angles 0, the matrix not valid, its translation 0 and last row
    // (0, 0, 0, 1).
    PosATK();

    void SetPosition(double x, double y, double z) {
        position[0] = x;
        position[1] = y;
        position[2] = z;
    }
    // Stores (-azimuth, tangage, -kren); the matrix stays valid when they
    // equal the stored angles.
    void SetAngles(float azimuth, float tangage, float kren);
    // The matrix's translation becomes (x - origin x, y - origin y, z) for
    // the camera's virtual origin.
    void RefreshTranslation();
    // That translation.
    void RelativePosition(Vec3f& out) const { matrix.GetTranslation(out); }
    // The matrix, its rotation rebuilt from the stored angles when it is not
    // valid (translation untouched).
    const Matrix4f& GetMatrix();
};
