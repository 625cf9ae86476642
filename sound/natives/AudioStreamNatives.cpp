// Natives of com.qorvex.sound.AudioStream: any playable stream, or a sound
// object, by its handle.
//
// A stream may sit in a mixer that the stream service renders on its
// thread: it is played, stopped, cancelled, asked whether it plays and set
// under the render lock (a sound object takes it itself where it plays,
// stops or cancels).
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "scene/SoundObject.h"
#include "stream/AudioStream.h"

using namespace snd;

extern "C" {

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniPlay(JNIEnv* env, jclass, jint handle, jint, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniPlay", 24);
    runNativeVoid(env, site, [&](NativeCall& call) {
        RenderRegion locked;
        if (StreamBase* s = call.object<StreamBase>(handle)) s->play(0);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniStop(JNIEnv* env, jclass, jint handle, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniStop", 36);
    runNativeVoid(env, site, [&](NativeCall& call) {
        RenderRegion locked;
        if (StreamBase* s = call.object<StreamBase>(handle)) s->stop();
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniCancel(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniCancel", 48);
    runNativeVoid(env, site, [&](NativeCall& call) {
        RenderRegion locked;
        if (StreamBase* s = call.object<StreamBase>(handle)) s->cancel();
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_sound_AudioStream_jniIsPlaying(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniIsPlaying", 61);
    return runNative(env, site, jboolean{JNI_FALSE}, [&](NativeCall& call) -> jboolean {
        RenderRegion locked;
        StreamBase* s = call.object<StreamBase>(handle);
        return s && s->isPlaying() ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_sound_AudioStream_jniGetControl(JNIEnv* env, jclass, jint handle, jint code) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniGetControl", 75);
    return runNative(env, site, jfloat{0.0f}, [&](NativeCall& call) -> jfloat {
        StreamBase* s = call.object<StreamBase>(handle);
        return s ? s->getControl(code) : 0.0f;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniSetControl(JNIEnv* env, jclass, jint handle, jint code,
                                                                      jfloat value) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniSetControl", 88);
    runNativeVoid(env, site, [&](NativeCall& call) {
        // A sound object hands the code to its mixer and the controllers. A
        // non-finite value that a setting has no reading for leaves it.
        RenderRegion locked;
        StreamBase* s = call.object<StreamBase>(handle);
        if (s && !s->setControl(code, value)) reportNonFinite(site);
    });
}

// Back to its owner: a stream to its source's cache, a sound object to its
// preset (a voice when it ends; the object takes the render lock itself). A
// stream leaves its mixer and loses its controllers under the render lock:
// the stream service may be rendering them.
JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioStream_jniRelease(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniRelease", 100);
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (SoundObject* o = call.object<SoundObject>(handle)) {
            o->release();
        } else if (AudioStream* s = call.object<AudioStream>(handle)) {
            RenderRegion locked;
            s->release();
        }
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_sound_AudioStream_jniGetName(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("AudioStream.jniGetName", 113);
    return runNative(env, site, static_cast<jstring>(nullptr), [&](NativeCall& call) -> jstring {
        StreamBase* s = call.object<StreamBase>(handle);
        return s ? newHostString(call.env(), s->getName()) : nullptr;
    });
}

}  // extern "C"
