// Natives of com.qorvex.sound.BoundsControl.
#include "base/HeldFloats.h"
#include "control/BoundControl.h"
#include "natives/NativeCall.h"

using namespace snd;

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_BoundsControl_jniSet(JNIEnv* env, jclass, jint handle, jfloat p0,
                                                                 jfloat p1, jfloat p2, jfloat p3, jfloat p4,
                                                                 jfloat p5, jfloat p6) {
    static constexpr NativeSite site = NativeSite::numbered("BoundsControl.jniSet", 52);
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        BoundControlSource* s = call.object<BoundControlSource>(handle);
        // An unknown handle is answered first, so non-finite values sent with it are not reported.
        if (!s) return 0;
        // A curve with a non-finite value is refused as seven zeros are.
        if (!allFinite(p0, p1, p2, p3, p4, p5, p6)) {
            // One NaN or infinity among the seven is enough. set is not called, so the source
            // keeps what it had.
            reportNonFinite(site);
            return 0;
        }
        // The order p0 to p6 is what set receives; the array lasts only for this call.
        const float parameters[7] = {p0, p1, p2, p3, p4, p5, p6};
        return s->set(parameters);
    });
}

}  // extern "C"
