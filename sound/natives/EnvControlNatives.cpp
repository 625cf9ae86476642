// Natives of com.qorvex.sound.EnvControl.
#include "base/HeldFloats.h"
#include "control/EnvControl.h"
#include "natives/NativeCall.h"

using namespace snd;

extern "C" {

// Gives 0 both for a handle that is no EnvControlSource and for a refused gain; only the refused
// gain is logged. The site is not gated, so gains can be set while the engine is off.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_EnvControl_jniSet(JNIEnv* env, jclass, jint handle, jfloat low,
                                                              jfloat high) {
    static constexpr NativeSite site = NativeSite::numbered("EnvControl.jniSet", 79);
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        EnvControlSource* s = call.object<EnvControlSource>(handle);
        if (!s) return 0;
        // A non-finite gain leaves both as they were.
        if (!allFinite(low, high)) {
            reportNonFinite(site);
            return 0;
        }
        return s->set(low, high);
    });
}

}  // extern "C"
