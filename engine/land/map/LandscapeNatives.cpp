// Natives of the host class com/qorvex/ux7/engine/Landscape: maps and
// terrain queries, the frame (pre-render, the two passes, the reflection
// bracket), fog, bridge roads, and the two plain C exports for the host's
// other native modules. All are static; only cRenderBridgeRoad takes a
// handle. They answer from the layers in memory (empty before the first
// load, the last map's after an unload); only the two fog colour answers
// test LandLoaded. Host arrays are checked for length before use.
#include "effects/CloudLayerState.h"
#include "foundation/host/HostFloats.h"
#include "foundation/host/NativeCall.h"
#include "land/LandState.h"
#include "land/map/Landscape.h"
#include "land/query/TerrainQueries.h"
#include "land/roads/Roads.h"
#include "render/manager/RenderManager.h"
#include "texture/materials/Material.h"
#include "texture/pixels/PixelOps.h"

#include <algorithm>
#include <cstdint>

#include <vector>

namespace {

// Reads three floats without a length check, so an array must have passed CheckHostArray for at
// least 3 elements before its data comes here.
Vec3f ToVec(const jfloat* v) { return Vec3f{v[0], v[1], v[2]}; }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getSizeXpix(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getSizeXpix", jint{0}, [] { return jint{Landscape.SizeXpix()}; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getSizeYpix(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getSizeYpix", jint{0}, [] { return jint{Landscape.SizeYpix()}; });
}

// LoadMap takes mode as its point count and reuse as its full argument. With full 1 and the loaded
// map's name it reloads nothing and gives 0, which counts as success here just as 1 does; only a
// negative result makes the answer false.
JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cLoadMap(JNIEnv* env, jclass, jstring name,
                                                                         jintArray params, jint mode,
                                                                         jboolean reuse) {
    return NativeCall(env, "Landscape.cLoadMap", jboolean{JNI_FALSE}, [&]() -> jboolean {
        // Cleared before anything can fail and set again only after LoadMap succeeds, so each
        // early return leaves the landscape marked as not loaded, even while the old map's layers
        // are still in memory.
        LandLoaded = 0;
        // The loader reads four ints per two points.
        if (params && mode >= 1 && !CheckHostArray(env, params, int64_t{4} * (mode / 2), "Landscape.cLoadMap: params")) {
            return JNI_FALSE;
        }
        // The length test above rounds an odd point count down: mode 5 makes 5 / 2 = 2 segments
        // and needs 8 ints, not 10. The array is only read, so JNI_ABORT releases it without
        // copying anything back.
        HostArray<jintArray> segments(env, params, JNI_ABORT);
        HostString text(env, name);
        // The host's ints as the loader's 32-bit ones (jint is a long on Windows).
        std::vector<int32_t> points;
        // Without an array the vector stays empty and LoadMap gets null, its sign that there are
        // no segments to level.
        if (segments.data()) points.assign(segments.data(), segments.data() + segments.size());
        const int result = Landscape.LoadMap(text ? text.c_str() : "", segments.data() ? points.data() : nullptr,
                                             mode, reuse & 0xFF);
        if (result < 0) return JNI_FALSE;
        LandLoaded = 1;
        // Asked for even when LoadMap kept the loaded map, so that BuildLevelGrids refills the
        // classic levels instead of reusing those of the last frame.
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

// Not a pure read: TriangleHeightAt also overwrites QueryCellX, QueryCellY and QueryInside. Code
// that needs these fields from an earlier query has to take them before the next height call, from
// here or from the plain C export, which runs the same query.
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

// Answers true and fills hit only when the segment meets the terrain; on a miss hit keeps what the
// host had in it. The three arrays are checked before the first is opened, so a short one ends the
// call before the search.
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
            // The inner block gives both arrays back to the JVM before the search starts. By then
            // p0 and p1 are copies, so the host may pass the same array as start and as hit.
            HostArray<jfloatArray> a(env, start, JNI_ABORT);
            HostArray<jfloatArray> b(env, end, JNI_ABORT);
            p0 = ToVec(a.data());
            p1 = ToVec(b.data());
        }
        // Gives out a defined value before the search; it reaches the host only after a hit.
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
        // Opened without JNI_ABORT, unlike the arrays that are only read: what LandPlaneEquation
        // writes into values has to go back to the host's array when values is released at the end
        // of the body.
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

// ---- The frame ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_cPreRender(JNIEnv* env, jclass, jfloat altitude,
                                                                       jboolean full, jfloatArray view) {
    // The answer is 0 whether the frame was prepared or the view array was refused, so the host
    // cannot tell the two apart by it.
    return NativeCall(env, "Landscape.cPreRender", jint{0}, [&] {
        if (!CheckHostArray(env, view, 6, "Landscape.cPreRender: view")) return jint{0};
        float directions[6];
        {
            // The six floats are copied and the array released before PreRender runs, so that no
            // host array is held during its work, which with full set includes a whole sky-light
            // cycle.
            HostArray<jfloatArray> values(env, view, JNI_ABORT);
            std::copy(values.data(), values.data() + 6, directions);
        }
        Landscape.PreRender(altitude, full ? 1 : 0, directions);
        return jint{0};
    });
}

// The two passes catch and report their own failures.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_cRender0(JNIEnv* env, jclass, jint skipLand) {
    // 2 tells the host that the secondary colour sum carries the fog. The 1 handed to NativeCall
    // for a failed call is the answer of a pass where it does not.
    return NativeCall(env, "Landscape.cRender0", jint{1}, [&] { return jint{Landscape.CRender0(skipLand)}; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_cRender1(JNIEnv* env, jclass, jint skipLand) {
    NativeCall(env, "Landscape.cRender1", [&] { Landscape.CRender1(skipLand); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cRefBeg(JNIEnv* env, jclass, jboolean open) {
    return NativeCall(env, "Landscape.cRefBeg", jboolean{JNI_FALSE},
                      [&] { return static_cast<jboolean>(Landscape.RefBeg(open ? 1 : 0) ? JNI_TRUE : JNI_FALSE); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cRefEnd(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.cRefEnd", jboolean{JNI_TRUE},
                      [] { return static_cast<jboolean>(Landscape.RefEnd() ? JNI_TRUE : JNI_FALSE); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_cIsCubeUpdated(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.cIsCubeUpdated", jboolean{JNI_TRUE}, [] {
        // The fog colour map is computed step by step, and Face and Row say where the work stands.
        // Only 0, 0 counts as updated, the point between two whole cycles; face 0 with row 5, or
        // face 2 with row 0, is a cycle under way and answers false.
        const FogColorMap& cycle = Landscape.Light.FogMap;
        return static_cast<jboolean>(cycle.Face == 0 && cycle.Row == 0 ? JNI_TRUE : JNI_FALSE);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_setAstronomic(JNIEnv* env, jclass, jfloat a, jfloat b,
                                                                          jfloat c, jfloat d, jfloat e) {
    NativeCall(env, "Landscape.setAstronomic", [&] {
        // The fifth is the moon's phase, whose picture a map load numbers by
        // it: values that are not finite numbers leave all five as they were.
        static NonFiniteWarning warning("Landscape.setAstronomic");
        if (!warning.AllFinite(a, b, c, d, e)) return;
        const float values[5] = {a, b, c, d, e};
        // The values keep their order, so e, the moon's phase, lands in Astronomic[4]. The copy
        // follows the test of all five, so old and new values never mix.
        std::copy(values, values + 5, Landscape.Light.Astronomic);
    });
}

// ---- Fog ----

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getFogRGBA(JNIEnv* env, jclass, jfloat x, jfloat y,
                                                                       jfloat z) {
    // 0x00FFFFFF is white with a top byte of 0, which means fog of no opacity: a host that blends
    // with it changes nothing.
    return NativeCall(env, "Landscape.getFogRGBA", jint{0x00FFFFFF},
                      [&] { return static_cast<jint>(LandFogAt(Vec3f{x, y, z})); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_setFogRange(JNIEnv* env, jclass, jfloat, jfloat, jfloat) {
    // The fog layers are set by SetViewParams and not from these three floats; the call only
    // records the JNI environment, which belongs to the calling thread.
    CurEnv = env;
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getFogAverageRGBA(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getFogAverageRGBA", jint{0x00FFFFFF}, [] {
        if (!LandLoaded) return jint{0x00FFFFFF};
        const float* c = Landscape.Light.AverageFogColor;
        const uint32_t alpha = RenderManager.fogEnabled ? 0u : 255u;
        // Red goes into the low byte, then green, blue and alpha: bytes 16, 32 and 48 with alpha 0
        // give 0x00302010. The alpha is unsigned, so that 255 can be shifted up by 24 bits; the
        // host then sees a negative int.
        return static_cast<jint>(ColorToByte(c[0]) | ColorToByte(c[1]) << 8 | ColorToByte(c[2]) << 16 | alpha << 24);
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Landscape_getDynamicFogAlpha(JNIEnv* env, jclass) {
    // The two opacities are added, the first at three quarters of its strength, and the sum can
    // pass 1: 0.8 and 0.3 give 0.6 + 0.3 = 0.9, while 1 and 0.5 give 1.25, which the clamp cuts to
    // 1.
    return NativeCall(env, "Landscape.getDynamicFogAlpha", jfloat{0.0f},
                      [] { return std::clamp(0.75f * DynamicFogAlpha + InCloudFogAlpha, 0.0f, 1.0f); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Landscape_getDynamicFogRGB(JNIEnv* env, jclass) {
    return NativeCall(env, "Landscape.getDynamicFogRGB", jint{0}, [] { return static_cast<jint>(InCloudFogRGB); });
}

// ---- Roads ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_cRenderBridgeRoad(JNIEnv* env, jclass, jint material,
                                                                              jint unused, jint column, jint row,
                                                                              jint dx, jint dy, jfloat length) {
    NativeCall(env, "Landscape.cRenderBridgeRoad", [&] {
        // A handle that does not lead to a TMaterial gives null, and the bridge road is then left
        // undrawn. The parameter named unused is still passed on to RenderBridgeRoad.
        TMaterial* m = HandleOrComplain<TMaterial>(material, "TMaterial");
        if (!m) return;
        RoadsModule::RenderBridgeRoad(m, unused, column, row, dx, dy, length);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_cSetRoadsFunDrawing(JNIEnv* env, jclass, jboolean on) {
    // Only the value 1 switches the drawing on; another non-zero byte such as 2 switches it off,
    // unlike the flag of cRefBeg, where each non-zero value counts as set.
    NativeCall(env, "Landscape.cSetRoadsFunDrawing", [&] { RoadsModule::RoadsFunDrawing = (on & 0xFF) == 1 ? 1 : 0; });
}

// ---- The host's cells ----

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_Compute2DBoundBoxOfVisibleLand(
    JNIEnv* env, jclass, jfloat range, jint low, jint high, jfloatArray box) {
    return NativeCall(env, "Land2DVis", jboolean{JNI_FALSE}, [&]() -> jboolean {
        if (!CheckHostArray(env, box, 4, "Landscape.Compute2DBoundBoxOfVisibleLand: box")) return JNI_FALSE;
        // The box is built in a local array and copied out only on success, so the host's array
        // keeps its old values when no land is seen. The two heights widen the searched layer: on
        // a map from 10 to 900 m, low -10 and high 100 search from 0 to 1000 m.
        float values[4];
        if (!Landscape.Visible2DBox(range, low, high, values)) return JNI_FALSE;
        env->SetFloatArrayRegion(box, 0, 4, values);
        return JNI_TRUE;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Landscape_ComputeVisibilityOfLandCells(
    JNIEnv* env, jclass, jfloat range, jint x0, jint y0, jint nx, jint ny, jint cell, jint margin, jint zlow,
    jint zhigh, jintArray bits) {
    return NativeCall(env, "ComputeVisibilityOfLandCells", jboolean{JNI_FALSE}, [&]() -> jboolean {
        // Widened before the multiplication: 70000 x 70000 cells are 4900000000, more than 32 bits
        // can hold.
        const int64_t cells = int64_t{nx} * ny;
        // Each side is tested rather than the product, because -4 x -8 would pass as 32 cells.
        if (nx <= 0 || ny <= 0) return JNI_FALSE;
        // One bit per cell, rounded up to whole 32-bit words: 33 cells need (33 + 31) >> 5 = 2
        // words.
        if (!CheckHostArray(env, bits, (cells + 31) >> 5, "Landscape.ComputeVisibilityOfLandCells: bits")) {
            return JNI_FALSE;
        }
        int words = 0;
        const uint32_t* answer =
            Landscape.VisibleLandCells(range, x0, y0, nx, ny, cell, margin, zlow, zhigh, &words);
        // With no visible cell the array is not cleared, so the host has to look at the returned
        // flag before it reads bits.
        if (!answer) return JNI_FALSE;
        // The words are converted one by one because jint need not be the type behind uint32_t;
        // one with its top bit set becomes a negative int with the same bits.
        const std::vector<jint> out(answer, answer + words);
        // In a grid 40 cells wide, cell (5, 2) is bit 2 x 40 + 5 = 85 and so lies in word 85 >> 5
        // = 2. Elements of bits past the last answered word stay as they were.
        env->SetIntArrayRegion(bits, 0, words, out.data());
        return JNI_TRUE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_MarkStaticActorsCells(JNIEnv* env, jclass, jint x0,
                                                                                  jint y0, jint nx, jint ny,
                                                                                  jint cell, jintArray bits) {
    NativeCall(env, "MarkStaticActorsCells", [&] {
        const int64_t cells = int64_t{nx} * ny;
        // Nothing is marked for a missing array or an empty grid. The upper limit keeps every bit
        // number j nx + i within a 32-bit int.
        if (!bits || nx <= 0 || ny <= 0 || cells > INT32_MAX) return;
        // One bit per cell: a shorter array is refused, not read as zeros.
        if (!CheckHostArray(env, bits, (cells + 31) >> 5, "Landscape.MarkStaticActorsCells: bits")) return;
        std::vector<int32_t> words;
        {
            HostArray<jintArray> values(env, bits, JNI_ABORT);
            // The JVM may fail to supply the elements; the call then ends without marking
            // anything.
            if (!values.data()) return;
            words.assign(values.data(), values.data() + values.size());
        }
        // The whole array was copied, even where it is longer than the grid needs, and its true
        // length goes along as the limit for reading bits.
        Landscape.MarkStaticActorsCells(x0, y0, nx, ny, cell, words.data(), static_cast<int>(words.size()));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Landscape_MarkActorCellWithTrees(JNIEnv* env, jclass, jint kind,
                                                                                   jint cx, jint cy, jintArray list,
                                                                                   jint n) {
    NativeCall(env, "MarkStaticActorsCells", [&] {
        // n counts ints, not pairs: 6 stands for three pairs. A pair is taken when the low 15 bits
        // of its first word equal kind, so with kind 5 both 5 and 0x8005 match.
        if (!list || n <= 0) return;
        if (!CheckHostArray(env, list, n, "Landscape.MarkActorCellWithTrees: list")) return;
        std::vector<int32_t> pairs;
        {
            HostArray<jintArray> values(env, list, JNI_ABORT);
            if (!values.data()) return;
            // Only the first n ints are copied, so a host list with spare room at its end adds no
            // stray pairs.
            pairs.assign(values.data(), values.data() + n);
        }
        // The copy lives only until this body ends, so the pointer must not be kept beyond the
        // call.
        Landscape.MarkActorCellWithTrees(kind, cx, cy, pairs.data(), n);
    });
}

// Height on the map's triangles at (x, y), 0 outside (before any load every
// point is outside).
JNIEXPORT float Landscape_HQ(float x, float y) { return Landscape.TriangleHeightAt(x, y); }

// 1 while a map is loaded.
JNIEXPORT int GetLandState(void) { return LandLoaded ? 1 : 0; }

}  // extern "C"
