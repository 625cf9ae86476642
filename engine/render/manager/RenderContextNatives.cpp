// Natives of the host classes com/qorvex/ux7/engine/RenderContext, Renders
// and EngineProfile: the start of rendering and the frame protocol.
#include "foundation/host/NativeCall.h"
#include "render/manager/RenderManager.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_Begin(JNIEnv* env, jclass, jint colourBits,
                                                                     jint depthBits) {
    CurEnv = env;
    RunNativeVoid("RenderContext_Begin", [&] { RenderManager.Begin(colourBits, depthBits); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_End(JNIEnv* env, jclass) { CurEnv = env; }

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_RenderContext_TexGetFlags(JNIEnv* env, jclass) {
    CurEnv = env;
    return static_cast<jint>(RenderFlags);
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_SetPolygonOffset(JNIEnv* env, jclass, jfloat factor,
                                                                                jfloat units) {
    CurEnv = env;
    RenderManager.glState.offsetFactor = factor;
    RenderManager.glState.offsetUnits = units;
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_RenderContext_GetPolygonOffset(JNIEnv* env, jclass,
                                                                                jfloatArray out) {
    CurEnv = env;
    const jfloat values[2] = {RenderManager.glState.offsetFactor, RenderManager.glState.offsetUnits};
    WriteHostArray(env, out, values, 2, "RenderContext.GetPolygonOffset");
}

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Renders_PrePreRenders(JNIEnv* env, jclass) {
    CurEnv = env;
    return RunNative("Renders_PrePreRenders", jint(0), [] { return static_cast<jint>(RenderManager.PrePreRenders()); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Renders_PostPreRenders(JNIEnv* env, jclass) {
    CurEnv = env;
    RunNativeVoid("Renders_PostPreRenders", [] { RenderManager.PostPreRenders(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Renders_PostRenders(JNIEnv* env, jclass) {
    CurEnv = env;
    RunNativeVoid("Renders_PostRenders", [] { RenderManager.PostRenders(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EngineProfile_getLow(JNIEnv* env, jclass, jintArray out) {
    CurEnv = env;
    jint values[8];
    for (int i = 0; i < 8; ++i) values[i] = FrameStats[i];
    if (!WriteHostArray(env, out, values, 8, "EngineProfile.getLow")) return;
    for (int32_t& counter : FrameStats) counter = 0;
}

}  // extern "C"
