// Natives of com.qorvex.sound.SamplePool.
#include "natives/NativeCall.h"
#include "source/SamplePool.h"

using namespace snd;

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_SamplePool_jniCreate(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("SamplePool.jniCreate", 77).offGated();
    // The host gets only the handle of the new pool. An exception while making it is logged with
    // number 77 and gives 0.
    return runNative(env, site, jint{0}, [](NativeCall&) -> jint { return handleOf(new SamplePool); });
}

// 1 when the sample was appended; a 0 sample handle does nothing.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SamplePool_jniAddSample(JNIEnv* env, jclass, jint pool, jint sample) {
    static constexpr NativeSite site = NativeSite::numbered("SamplePool.jniAddSample", 91).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SamplePool* p = call.object<SamplePool>(pool);
        SourceInfo* s = call.object<SourceInfo>(sample);
        // Both handles must resolve before the pool is touched; a stale or wrong-class one counts
        // as 0. A result of 1 therefore means that add ran and returned.
        if (!p || !s) return 0;
        p->add(s);
        return 1;
    });
}

}  // extern "C"
