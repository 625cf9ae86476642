// Natives of com.qorvex.sound.Reverb.
#include "natives/NativeCall.h"
#include "reverb/Reverb.h"

using namespace snd;

extern "C" {

// 0 EAX 1.0, 1 EAX 2.0, 2 I3DL2, 3 EAX 3.0; null, silently, for others.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Reverb_jniCreate(JNIEnv* env, jclass, jint type) {
    static constexpr NativeSite site = NativeSite::silent("Reverb.jniCreate").offGated();
    // A null from create becomes handle 0 in handleOf.
    return runNative(env, site, jint{0}, [&](NativeCall&) -> jint { return handleOf(Reverb::create(type)); });
}

// Not gated, so a reverb can still be destroyed while the engine is off.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Reverb_jniDestroy(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniDestroy", 43);
    // Deleting null does nothing, so a 0, stale or wrong-class handle passes without effect.
    runNativeVoid(env, site, [&](NativeCall& call) { delete call.object<Reverb>(handle); });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_sound_Reverb_jniGet(JNIEnv* env, jclass, jint handle, jint id) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniGet", 55);
    return runNative(env, site, jfloat{0.0f}, [&](NativeCall& call) -> jfloat {
        Reverb* r = call.object<Reverb>(handle);
        // The host cannot tell a parameter that is 0 from a handle without a reverb: both read
        // 0.0, as does a caught exception.
        return r ? r->get(id) : 0.0f;
    });
}

// A non-finite value changes nothing.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Reverb_jniSet(JNIEnv* env, jclass, jint handle, jint id, jfloat value) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniSet", 67);
    runNativeVoid(env, site, [&](NativeCall& call) {
        Reverb* r = call.object<Reverb>(handle);
        // A false from set is taken to mean a non-finite value. A handle without a reverb stops at
        // the first test and logs nothing.
        if (r && !r->set(id, value)) reportNonFinite(site);
    });
}

// The environment number; -1 without a reverb.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Reverb_jniGetType(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniGetType", 78);
    // The neutral value is -1 here, not 0, so a caught exception looks like a missing reverb and
    // not like environment 0.
    return runNative(env, site, jint{-1}, [&](NativeCall& call) -> jint {
        Reverb* r = call.object<Reverb>(handle);
        return r ? r->getType() : -1;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Reverb_jniSetType(JNIEnv* env, jclass, jint handle, jint environment) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniSetType", 90);
    runNativeVoid(env, site, [&](NativeCall& call) {
        // With no reverb behind the handle the call does nothing, and the host is not told.
        if (Reverb* r = call.object<Reverb>(handle)) r->setType(environment);
    });
}

// The device's flush cross-fades to it.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Reverb_jniApply(JNIEnv* env, jclass, jint handle, jint) {
    static constexpr NativeSite site = NativeSite::numbered("Reverb.jniApply", 100);
    runNativeVoid(env, site, [&](NativeCall& call) {
        // Only records the request. A handle without a reverb leaves the earlier request standing,
        // so passing 0 does not clear it. The last jint is ignored.
        if (Reverb* r = call.object<Reverb>(handle)) setRequestedReverb(r);
    });
}

}  // extern "C"
