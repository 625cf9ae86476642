// Collision placements from the host: a location (x, y, z, azimuth,
// tangage, kren; metres and degrees, doubles) as a float matrix relative to
// an integer origin, so that objects far from the world's origin keep their
// precision. The first location of a query sets the origin (x and y, and z
// where asked, truncated toward zero); every other point of the same query
// is moved by it.
#pragma once

#include "foundation/host/NativeCall.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "foundation/math/Vec4f.h"

#include <cmath>

struct QueryFrame {
    double x0 = 0.0, y0 = 0.0, z0 = 0.0;
    Matrix4f m;
    // The texts of short arrays for the forms that take none.
    const char* placementText = "Mesh placement";
    const char* pointText = "Mesh point";

    // Reads a location; with 'origin' its origin is taken over.
    bool Read(JNIEnv* env, jdoubleArray location, bool withZ, const QueryFrame* origin = nullptr) {
        return Read(env, location, withZ, placementText, origin);
    }
    bool Read(JNIEnv* env, jdoubleArray location, bool withZ, const char* what, const QueryFrame* origin = nullptr) {
        double p[6];
        if (!CheckHostArray(env, location, 6, what)) return false;
        env->GetDoubleArrayRegion(location, 0, 6, p);
        if (origin) {
            x0 = origin->x0;
            y0 = origin->y0;
            z0 = origin->z0;
        } else {
            x0 = std::trunc(p[0]);
            y0 = std::trunc(p[1]);
            z0 = withZ ? std::trunc(p[2]) : 0.0;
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
    // A host point (three doubles) moved by the origin.
    bool Point(JNIEnv* env, jdoubleArray array, Vec3f& out) const { return Points(env, array, 1, &out, pointText); }
    // n host points (3 n doubles) moved by the origin.
    bool Points(JNIEnv* env, jdoubleArray array, int n, Vec3f* out, const char* what) const {
        double p[12];
        if (n > 4 || !CheckHostArray(env, array, 3 * n, what)) return false;
        env->GetDoubleArrayRegion(array, 0, 3 * n, p);
        for (int i = 0; i < n; ++i) {
            out[i].SetXYZ(static_cast<float>(p[3 * i] - x0), static_cast<float>(p[3 * i + 1] - y0),
                          static_cast<float>(p[3 * i + 2] - z0));
        }
        return true;
    }
    // A host plane (a, b, c, d) moved by the origin's x and y.
    bool Plane(JNIEnv* env, jdoubleArray array, Vec4f& out, const char* what) const {
        double p[4];
        if (!CheckHostArray(env, array, 4, what)) return false;
        env->GetDoubleArrayRegion(array, 0, 4, p);
        out = Vec4f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                    static_cast<float>(p[3] + p[0] * x0 + p[1] * y0)};
        return true;
    }
};
