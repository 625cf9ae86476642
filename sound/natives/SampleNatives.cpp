// Natives of com.qorvex.sound.Sample: one use of a sound file's data.
#include "base/HeldFloats.h"
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "source/SamplePool.h"
#include "stream/AudioStream.h"

using namespace snd;

extern "C" {

// Null, silently, when the file does not open.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Sample_jniCreate(JNIEnv* env, jclass, jstring file, jint flags) {
    static constexpr NativeSite site = NativeSite::silent("Sample.jniCreate").offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        HostString name(call.env(), file);
        if (!name) return 0;
        return handleOf(new SourceInfo(name.c_str(), flags));
    });
}

// The play parameters; the third value is not used. The last re-cuts the
// shared source's segments, which its playing streams read on the stream
// service's thread: under the render lock. A volume of +Inf, or a
// non-finite level or segment length, leaves every parameter as it was; a
// NaN or negative volume plays at 0 and any pitch is clamped where it
// becomes a step.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Sample_jniSet(JNIEnv* env, jclass, jint handle, jint streamFlags,
                                                          jint mask1, jint, jint mask2, jfloat volume, jfloat pitch,
                                                          jfloat levelDb, jfloat loadingMode) {
    static constexpr NativeSite site = NativeSite::numbered("Sample.jniSet", 41).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        RenderRegion locked;
        SourceInfo* s = call.object<SourceInfo>(handle);
        if (!s) return;
        if (!volumeTakes(volume) || !allFinite(levelDb, loadingMode)) {
            reportNonFinite(site);
            return;
        }
        s->set(static_cast<uint32_t>(streamFlags), static_cast<uint32_t>(mask1), static_cast<uint32_t>(mask2), volume,
               pitch, levelDb, loadingMode);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_Sample_jniGetControlList(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("Sample.jniGetControlList", 53).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SourceInfo* s = call.object<SourceInfo>(handle);
        return s ? handleOf(&s->controls()) : 0;
    });
}

// Under the render lock: the stream comes off the source's stream cache,
// which the stream service changes when it releases a finished stream.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Sample_jniCreateStream(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("Sample.jniCreateStream", 66).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        RenderRegion locked;
        SourceInfo* s = call.object<SourceInfo>(handle);
        return s ? handleOf(s->createStream()) : 0;
    });
}

}  // extern "C"
