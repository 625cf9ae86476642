// Natives of the host class com/qorvex/ux7/engine/EngineProfile: the render
// manager's frame counters, handed over and zeroed.
#include "foundation/host/NativeCall.h"
#include "render/manager/RenderManager.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_EngineProfile_getLow(JNIEnv* env, jclass, jintArray out) {
    NativeCall(env, "EngineProfile_getLow", [&] {
        jint values[8];
        for (int i = 0; i < 8; ++i) values[i] = FrameStats[i];
        if (!WriteHostArray(env, out, values, 8, "EngineProfile.getLow")) return;
        for (int32_t& counter : FrameStats) counter = 0;
    });
}

}  // extern "C"
