// Natives of the host class com/qorvex/ux7/engine/Renders: the frame
// protocol (PrePreRenders, PostPreRenders, PostRenders) that the host drives
// around each frame's pre-render and render calls.
#include "foundation/host/NativeCall.h"
#include "render/manager/RenderManager.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Renders_PrePreRenders(JNIEnv* env, jclass) {
    return NativeCall(env, "Renders_PrePreRenders", jint(0),
                      [] { return static_cast<jint>(RenderManager.PrePreRenders()); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Renders_PostPreRenders(JNIEnv* env, jclass) {
    NativeCall(env, "Renders_PostPreRenders", [] { RenderManager.PostPreRenders(); });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Renders_PostRenders(JNIEnv* env, jclass) {
    NativeCall(env, "Renders_PostRenders", [] { RenderManager.PostRenders(); });
}

}  // extern "C"
