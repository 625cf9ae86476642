// Natives of the host class com/qorvex/ux7/engine/Landscape that load and
// unload maps and answer terrain queries, and the two plain C exports for
// the host's other native modules. All are static and take no handle; they
// answer from the layers in memory (empty before the first load, the last
// map's after an unload) and never test LandLoaded. Host arrays are checked
// for length before use.
#include "foundation/host/NativeCall.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainQueries.h"

#include <vector>

namespace {

Vec3f ToVec(const jfloat* v) { return Vec3f{v[0], v[1], v[2]}; }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getSizeXpix(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getSizeXpix", jint{0}, [] { return jint{Landscape.SizeXpix()}; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getSizeYpix(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getSizeYpix", jint{0}, [] { return jint{Landscape.SizeYpix()}; });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cLoadMap(JNIEnv* env, jclass, jstring name,
                                                                         jintArray params, jint mode,
                                                                         jboolean reuse) {
    return NativeCall(env, "Landscape.cLoadMap", jboolean{JNI_FALSE}, [&]() -> jboolean {
        LandLoaded = 0;
        // The loader reads four ints per two points.
        if (params && mode >= 1 && !CheckHostArray(env, params, int64_t{4} * (mode / 2), "Landscape.cLoadMap: params")) {
            return JNI_FALSE;
        }
        HostArray<jintArray> segments(env, params, JNI_ABORT);
        HostString text(env, name);
        // The host's ints as the loader's 32-bit ones (jint is a long on Windows).
        std::vector<int32_t> points;
        if (segments.data()) points.assign(segments.data(), segments.data() + segments.size());
        const int result = Landscape.LoadMap(text ? text.c_str() : "", segments.data() ? points.data() : nullptr,
                                             mode, reuse & 0xFF);
        if (result < 0) return JNI_FALSE;
        LandLoaded = 1;
        LandRebuildPending = 1;
        return JNI_TRUE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_cUnloadMap(JNIEnv* env, jclass) {
    NativeCall(env, "Landscape.cUnloadMap", [] { Landscape.UnloadMap(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getPixelMapT(JNIEnv* env, jclass, jint x, jint y) {
    return NativeCall(env, "Landscape.getPixelMapT", jint{0}, [&] { return jint{GetPixelMapT(x, y)}; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_setPixelMapT(JNIEnv* env, jclass, jint x, jint y,
                                                                         jint value) {
    NativeCall(env, "Landscape.setPixelMapT", [&] { SetPixelMapT(x, y, value); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getPixelMapH(JNIEnv* env, jclass, jint x, jint y) {
    return NativeCall(env, "Landscape.getPixelMapH", jint{0}, [&] { return jint{GetPixelMapH(x, y)}; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_setPixelMapH(JNIEnv* env, jclass, jint x, jint y,
                                                                         jint value) {
    NativeCall(env, "Landscape.setPixelMapH", [&] { SetPixelMapH(x, y, value); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cHmax(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.cHmax", jfloat{0.0f}, [&] { return LandCornerHeightMax(x, y); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cHmin(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.cHmin", jfloat{0.0f}, [&] { return LandCornerHeightMin(x, y); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cH(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.cH", jfloat{0.0f}, [&] { return LandCornerHeightNW(x, y); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cHQ(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.cHQ", jfloat{0.0f}, [&] { return Landscape.TriangleHeightAt(x, y); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cHQ_1Air(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.cHQ_Air", jfloat{0.0f}, [&] { return LandHeightAir(x, y); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_cHQ_1forestHeightHere(JNIEnv* env, jclass, jfloat x,
                                                                                   jfloat y) {
    return NativeCall(env, "Landscape.cHQ_forestHeightHere", jfloat{0.0f},
                      [&] { return LandForestHeightHere(x, y); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_HQRoadTypeHere(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.HQRoadTypeHere", jint{0}, [&] { return jint{HQRoadTypeHere(x, y)}; });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cRayHitHQ(JNIEnv* env, jclass, jfloatArray start,
                                                                          jfloatArray end, jfloatArray hit) {
    return NativeCall(env, "Landscape.cRayHitHQ", jboolean{JNI_FALSE}, [&]() -> jboolean {
        if (!CheckHostArray(env, start, 3, "Landscape.cRayHitHQ: start") ||
            !CheckHostArray(env, end, 3, "Landscape.cRayHitHQ: end") ||
            !CheckHostArray(env, hit, 3, "Landscape.cRayHitHQ: hit")) {
            return JNI_FALSE;
        }
        Vec3f p0, p1;
        {
            HostArray<jfloatArray> a(env, start, JNI_ABORT);
            HostArray<jfloatArray> b(env, end, JNI_ABORT);
            p0 = ToVec(a.data());
            p1 = ToVec(b.data());
        }
        Vec3f out = p0;
        if (!Landscape.RayHitSegment(p0, p1, out, nullptr)) return JNI_FALSE;
        const jfloat point[3] = {out.x, out.y, out.z};
        env->SetFloatArrayRegion(hit, 0, 3, point);
        return JNI_TRUE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_cEQN(JNIEnv* env, jclass, jfloatArray eq) {
    NativeCall(env, "Landscape.cEQN", [&] {
        if (!CheckHostArray(env, eq, 4, "Landscape.cEQN: eq")) return;
        HostArray<jfloatArray> values(env, eq);
        LandPlaneEquation(values.data());
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_isWater(JNIEnv* env, jclass, jfloat x, jfloat y) {
    return NativeCall(env, "Landscape.isWater", jboolean{JNI_FALSE},
                      [&] { return LandIsWater(x, y) ? jboolean{JNI_TRUE} : jboolean{JNI_FALSE}; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_estimateNoWater(JNIEnv* env, jclass, jint x, jint y,
                                                                            jint threshold) {
    return NativeCall(env, "Landscape.estimateNoWater", jint{0},
                      [&] { return jint{LandEstimateNoWater(x, y, threshold)}; });
}

// Height on the map's triangles at (x, y), 0 outside (before any load every
// point is outside).
JNIEXPORT float Landscape_HQ(float x, float y) { return Landscape.TriangleHeightAt(x, y); }

// 1 while a map is loaded.
JNIEXPORT int GetLandState(void) { return LandLoaded ? 1 : 0; }

}  // extern "C"
