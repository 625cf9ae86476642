// Natives of com.qorvex.sound.VGroup: the host's volume sliders.
#include "natives/NativeCall.h"
#include "scene/VGroup.h"

using namespace snd;

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_VGroup_jniCreate(JNIEnv* env, jclass, jint level, jint steps, jint id) {
    static constexpr NativeSite site = NativeSite::numbered("VGroup.jniCreate", 153);
    // The three numbers go to the constructor in the host's order, without checks or conversion.
    return runNative(env, site, jint{0}, [&](NativeCall&) -> jint { return handleOf(new VGroup(level, steps, id)); });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_VGroup_jniSet(JNIEnv* env, jclass, jint handle, jint level) {
    static constexpr NativeSite site = NativeSite::numbered("VGroup.jniSet", 165);
    runNativeVoid(env, site, [&](NativeCall& call) {
        // A handle that gives no group leaves all levels as they are, and the host is not told.
        if (VGroup* g = call.object<VGroup>(handle)) g->setLevel(level);
    });
}

// Presets that hold the group lose it.
JNIEXPORT void JNICALL Java_com_qorvex_sound_VGroup_jniDestroy(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("VGroup.jniDestroy", 176);
    // Deleting null does nothing in C++, so a handle that gives no group needs no test here.
    runNativeVoid(env, site, [&](NativeCall& call) { delete call.object<VGroup>(handle); });
}

}  // extern "C"
