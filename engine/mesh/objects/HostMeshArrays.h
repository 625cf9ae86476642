// Host arrays of the mesh natives (Mesh, SMesh): doubles read after the
// length check, the placement frame of the collision queries (QueryFrame.h),
// and matrices written row by row. For natives only: every function may
// leave a host exception pending and then answers false.
#pragma once

#include "foundation/host/NativeCall.h"
#include "foundation/math/Matrix4f.h"
#include "foundation/math/Vec3f.h"
#include "mesh/objects/QueryFrame.h"

#include <cmath>

// n doubles of a host array (checked) into 'out'.
inline bool ReadDoubles(JNIEnv* env, jdoubleArray array, int n, double* out, const char* what) {
    if (!CheckHostArray(env, array, n, what)) return false;
    env->GetDoubleArrayRegion(array, 0, n, out);
    return true;
}

// The 16 elements of a matrix row by row into a host array (the
// translation lands in 3, 7 and 11).
inline bool WriteRows(JNIEnv* env, jdoubleArray array, const Matrix4f& m, const char* what) {
    if (!CheckHostArray(env, array, 16, what)) return false;
    double rows[16];
    for (int i = 0; i < 16; ++i) rows[i] = m.m[(i % 4) * 4 + i / 4];
    env->SetDoubleArrayRegion(array, 0, 16, rows);
    return true;
}
