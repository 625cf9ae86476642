/*
 * Checks the array's length before opening it, then overwrites each triple with its transformed
 * point.
 */
#include "render/camera/HostPoints.h"

#include "foundation/host/NativeCall.h"
#include "foundation/math/Vec3f.h"

void TransformHostPoints(JNIEnv* env, jfloatArray points, jint n, const Matrix4f& m, const char* what) {
    if (n <= 0) return;
    // Widened first, because 3 * n overflows jint once n exceeds 715827882.
    if (!CheckHostArray(env, points, 3 * static_cast<jlong>(n), what)) return;
    HostArray<jfloatArray> p(env, points);
    if (!p.data()) return;
    for (jint i = 0; i < n; ++i) {
        // These jint indices cannot overflow, as they stay below the checked length.
        Vec3f v{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
        Vec3f out;
        m.TransformPoint(v, out);
        p[3 * i] = out.x;
        p[3 * i + 1] = out.y;
        p[3 * i + 2] = out.z;
    }
}
