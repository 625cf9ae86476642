/*
 * Splits the upkeep of the matrix: SetAngles clears the valid flag, GetMatrix then rebuilds the
 * rotation on demand, and RefreshTranslation writes elements 12 to 14 directly without touching
 * that flag.
 */
#include "mesh/objects/PosATK.h"

#include "render/camera/Camera.h"

PosATK::PosATK() { matrix.SetIdentity(); }

void PosATK::SetAngles(float azimuth, float tangage, float kren) {
    const float a = -azimuth, t = tangage, k = -kren;
    // The comparison is exact, and equal angles save the rebuild only while the matrix is valid.
    if (matrixValid == 1 && angles[0] == a && angles[1] == t && angles[2] == k) return;
    matrixValid = 0;
    angles[0] = a;
    angles[1] = t;
    angles[2] = k;
}

void PosATK::RefreshTranslation() {
    // The subtraction runs in double and only the difference is narrowed, so far positions keep
    // their fraction.
    matrix.m[12] = static_cast<float>(position[0] - Camera.virtOrigin.x);
    matrix.m[13] = static_cast<float>(position[1] - Camera.virtOrigin.y);
    matrix.m[14] = static_cast<float>(position[2]);
}

const Matrix4f& PosATK::GetMatrix() {
    if (!matrixValid) {
        matrixValid = 1;
        const Vec3f stored{angles[0], angles[1], angles[2]};
        matrix.SetOrientation(&stored);
    }
    return matrix;
}
