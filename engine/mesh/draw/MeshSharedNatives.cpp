// Natives of the host class com/qorvex/ux7/engine/MeshShared: arrays of
// placed static meshes drawn in one call, and their ground shadows. More
// than 2048 instances are refused as a whole ("r_arr: too many objs",
// "r_arrsh: too many objs"); the host arrays are checked against the count
// before anything is read.
#include "foundation/host/NativeCall.h"
#include "mesh/draw/SharedArrays.h"

namespace {

// The host's n meshes, 3n positions and 3n angles into SharedArrays; false
// after a host exception.
bool CopyArrays(JNIEnv* env, jint n, jintArray meshes, jdoubleArray positions, jfloatArray angles, const char* who,
                const char* tooMany) {
    if (n > kSharedArrayCapacity) {
        ThrowJavaRuntimeException("%s", tooMany);
        return false;
    }
    if (n < 0) n = 0;
    if (!CheckHostArray(env, meshes, n, who) || !CheckHostArray(env, positions, 3 * jlong{n}, who) ||
        !CheckHostArray(env, angles, 3 * jlong{n}, who))
        return false;
    SharedArrays.count = n;
    if (n == 0) return true;
    static jint handles[kSharedArrayCapacity];
    env->GetIntArrayRegion(meshes, 0, n, handles);
    for (int i = 0; i < n; ++i) SharedArrays.handles[i] = static_cast<int32_t>(handles[i]);
    static double xyz[3 * kSharedArrayCapacity];
    env->GetDoubleArrayRegion(positions, 0, 3 * n, xyz);
    for (int i = 0; i < n; ++i) SharedArrays.positions[i].Set(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    env->GetFloatArrayRegion(angles, 0, 3 * n, SharedArrays.angles);
    return true;
}

// The shadow natives store their env too: the host-array checks need it, and
// on the engine thread it is the env the last native left.
void Shadows(JNIEnv* env, jint n, jintArray meshes, jdoubleArray positions, jfloatArray angles) {
    NativeCall(env, "render array shared meshes shadows", [&] {
        if (!CopyArrays(env, n, meshes, positions, angles, "MeshShared.RenderArrayShadow", "r_arrsh: too many objs"))
            return;
        RenderSharedArrayShadows();
    });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_MeshShared_RenderArray(JNIEnv* env, jclass,
                                                                        jboolean sunElevationOnly, jint n,
                                                                        jintArray meshes, jdoubleArray positions,
                                                                        jfloatArray angles) {
    NativeCall(env, "render array shared meshes", [&] {
        if (!CopyArrays(env, n, meshes, positions, angles, "MeshShared.RenderArray", "r_arr: too many objs")) return;
        RenderSharedArray(sunElevationOnly ? 1 : 0);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_MeshShared_RenderArrayShadowProjective(JNIEnv* env, jclass, jint n,
                                                                                        jintArray meshes,
                                                                                        jdoubleArray positions,
                                                                                        jfloatArray angles) {
    Shadows(env, n, meshes, positions, angles);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_MeshShared_RenderArrayShadowVolume(JNIEnv* env, jclass, jint n,
                                                                                    jintArray meshes,
                                                                                    jdoubleArray positions,
                                                                                    jfloatArray angles) {
    Shadows(env, n, meshes, positions, angles);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_MeshShared_RenderArrayShadowVolumeHQ(JNIEnv* env, jclass, jint,
                                                                                      jintArray, jdoubleArray,
                                                                                      jfloatArray) {
    NativeCall(env, "render array shared meshes shadows",
               [] { ThrowJavaRuntimeException("array volume HQ - not realised"); });
}

}  // extern "C"
