// Natives of com.qorvex.sound.SoundControl: controller sources on a
// control list.
#include "control/ControlList.h"
#include "device/RenderLock.h"
#include "natives/NativeCall.h"

using namespace snd;

extern "C" {

// Class 1 a bound source, 2 a group source, 3 an environment source; any
// other id is logged and gives null. Under the render lock: an emitter makes
// streams of a sample, and so walks its list, on the stream service's thread.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundControl_jniCreate(JNIEnv* env, jclass, jint inputCode, jint list,
                                                                   jint classId) {
    static constexpr NativeSite site = NativeSite::numbered("SoundControl.jniCreate", 38).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        RenderRegion locked;
        ControlList* l = call.object<ControlList>(list);
        return l ? handleOf(l->createSource(inputCode, classId)) : 0;
    });
}

}  // extern "C"
