// Host arrays of the mesh natives (Mesh, SMesh): doubles read after the
// length check, the placement frame of the collision queries, and matrices
// written row by row. For natives only: every function may leave a host
// exception pending and then answers false.
#pragma once

#include "foundation/host/NativeCall.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"

#include <cmath>

// n doubles of a host array (checked) into 'out'.
inline bool ReadDoubles(JNIEnv* env, jdoubleArray array, int n, double* out, const char* what) {
    if (!CheckHostArray(env, array, n, what)) return false;
    env->GetDoubleArrayRegion(array, 0, n, out);
    return true;
}

// A collision placement (x, y, z, azimuth, tangage, kren) as a matrix in the
// frame whose origin is (X0, Y0, Z0): the integer parts of x and y (and of
// z with 'withZ'), unless the origin is given.
struct QueryFrame {
    float x0 = 0.0f, y0 = 0.0f, z0 = 0.0f;
    Matrix4f m;
    // The texts of short arrays.
    const char* placementText = "Mesh placement";
    const char* pointText = "Mesh point";

    bool Read(JNIEnv* env, jdoubleArray placement, bool withZ, const QueryFrame* origin = nullptr) {
        double p[6];
        if (!ReadDoubles(env, placement, 6, p, placementText)) return false;
        if (origin) {
            x0 = origin->x0;
            y0 = origin->y0;
            z0 = origin->z0;
        } else {
            x0 = static_cast<float>(std::trunc(p[0]));
            y0 = static_cast<float>(std::trunc(p[1]));
            z0 = withZ ? static_cast<float>(std::trunc(p[2])) : 0.0f;
        }
        const float azimuth = static_cast<float>(-p[3]), tangage = static_cast<float>(p[4]);
        const float kren = static_cast<float>(-p[5]);
        m.SetIdentity();
        if (kren == 0.0f) {
            m.SetAnglesAT(azimuth, tangage);
        } else {
            m.SetAnglesATK(azimuth, tangage, kren);
        }
        m.m[12] = static_cast<float>(p[0] - x0);
        m.m[13] = static_cast<float>(p[1] - y0);
        m.m[14] = static_cast<float>(p[2] - z0);
        return true;
    }
    // A host point (three doubles) moved into the frame.
    bool Point(JNIEnv* env, jdoubleArray array, Vec3f& out) const {
        double p[3];
        if (!ReadDoubles(env, array, 3, p, pointText)) return false;
        out.SetXYZ(static_cast<float>(p[0] - x0), static_cast<float>(p[1] - y0), static_cast<float>(p[2] - z0));
        return true;
    }
};

// The 16 elements of a matrix row by row into a host array (the
// translation lands in 3, 7 and 11).
inline bool WriteRows(JNIEnv* env, jdoubleArray array, const Matrix4f& m, const char* what) {
    if (!CheckHostArray(env, array, 16, what)) return false;
    double rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = m.m[(i % 4) * 4 + i / 4];
    env->SetDoubleArrayRegion(array, 0, 16, rows);
    return true;
}
