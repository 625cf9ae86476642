// Natives of com.qorvex.sound.Emitter: emitters on a preset's control list.
#include "base/HeldFloats.h"
#include "control/EmitControl.h"
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"

using namespace snd;

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_Emitter_jniCreate(JNIEnv* env, jclass, jint preset) {
    static constexpr NativeSite site = NativeSite::numbered("Emitter.jniCreate", 20).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundSource* p = call.object<SoundSource>(preset);
        return p ? handleOf(new EmitSource(p)) : 0;
    });
}

// A non-finite value leaves all five as they were.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Emitter_jniSet(JNIEnv* env, jclass, jint handle, jfloat rate,
                                                           jfloat intervalSpread, jfloat volumeSpread,
                                                           jfloat pitchSpread, jfloat levelDb) {
    static constexpr NativeSite site = NativeSite::numbered("Emitter.jniSet", 32).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        EmitSource* e = call.object<EmitSource>(handle);
        if (!e) return;
        if (allFinite(rate, intervalSpread, volumeSpread, pitchSpread, levelDb))
            e->set(rate, intervalSpread, volumeSpread, pitchSpread, levelDb);
        else reportNonFinite(site);
    });
}

// Adds the sample to the emitter's own pool; gives the emitter back. Under
// the render lock: the emitter's controllers pick from the pool on the
// stream service's thread.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Emitter_jniAddSample(JNIEnv* env, jclass, jint handle, jint sample) {
    static constexpr NativeSite site = NativeSite::numbered("Emitter.jniAddSample", 44).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        EmitSource* e = call.object<EmitSource>(handle);
        SourceInfo* s = call.object<SourceInfo>(sample);
        if (!e || !s) return 0;
        RenderRegion locked;
        e->addSample(s);
        return handle;
    });
}

}  // extern "C"
