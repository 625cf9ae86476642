// Natives of com.qorvex.sound.ModControl: a group source's modulation table.
#include "control/GroupControl.h"
#include "natives/NativeCall.h"

using namespace snd;

extern "C" {

// The unnamed jint after the file is ignored.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_ModControl_jniSet(JNIEnv* env, jclass, jint handle, jstring file, jint,
                                                              jint a, jint b) {
    static constexpr NativeSite site = NativeSite::numbered("ModControl.jniSet", 66);
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        GroupControlSource* s = call.object<GroupControlSource>(handle);
        if (!s) return 0;
        HostString name(call.env(), file);
        // The casts round ints beyond 24 bits to the nearest float: 16777217 arrives as 16777216.
        // What loadTable returns goes to the host unchanged; 0 also stands for a missing source or
        // a caught exception.
        return s->loadTable(name.c_str(), static_cast<float>(a), static_cast<float>(b));
    });
}

}  // extern "C"
