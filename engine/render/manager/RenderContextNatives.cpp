// Natives of the host class com/qorvex/ux7/engine/RenderContext: the start
// of rendering on the host's context and the render manager's state that the
// host reads and sets.
#include "foundation/host/NativeCall.h"
#include "render/manager/RenderManager.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_Begin(JNIEnv* env, jclass, jint colourBits,
                                                                     jint depthBits) {
    NativeCall(env, "RenderContext_Begin", [&] { RenderManager.Begin(colourBits, depthBits); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_End(JNIEnv* env, jclass) {
    NativeCall(env, "RenderContext_End", [] {});
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_RenderContext_TexGetFlags(JNIEnv* env, jclass) {
    return NativeCall(env, "RenderContext_TexGetFlags", jint(0), [] { return static_cast<jint>(RenderFlags); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_SetPolygonOffset(JNIEnv* env, jclass, jfloat factor,
                                                                                jfloat units) {
    NativeCall(env, "RenderContext_SetPolygonOffset", [&] {
        RenderManager.glState.offsetFactor = factor;
        RenderManager.glState.offsetUnits = units;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_GetPolygonOffset(JNIEnv* env, jclass,
                                                                                jfloatArray out) {
    NativeCall(env, "RenderContext_GetPolygonOffset", [&] {
        const jfloat values[2] = {RenderManager.glState.offsetFactor, RenderManager.glState.offsetUnits};
        WriteHostArray(env, out, values, 2, "RenderContext.GetPolygonOffset");
    });
}

// Kept for the host; it has no effect and leaves the env alone.
JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_SetDrawMesh(JNIEnv*, jclass, jint) {
    NativeCallKeepEnv("RenderContext_SetDrawMesh", [] {});
}

}  // extern "C"
