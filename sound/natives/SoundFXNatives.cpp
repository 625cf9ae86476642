// Natives of com.qorvex.sound.SoundFX: sound objects in the 3-D scene.
#include "base/HeldFloats.h"
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "scene/Acoustics.h"
#include "scene/SoundObject.h"
#include "source/SamplePool.h"

using namespace snd;

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniGetCaps(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniGetCaps", 23).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundObject* o = call.object<SoundObject>(handle);
        // 0 is given for a missing object too, so it does not prove that the object exists without
        // caps.
        return o ? o->getCaps() : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetAuto(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetAuto", 35).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // This native can only switch auto on; none in this class passes false.
        if (SoundObject* o = call.object<SoundObject>(handle)) o->setAuto(true);
    });
}

// A 0 acoustics handle takes the object out of any environment.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetAcoustics(JNIEnv* env, jclass, jint handle, jint acoustics) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetAcoustics", 47).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        Acoustics* a = call.object<Acoustics>(acoustics);
        // object() gives null for a dead handle as well as for 0, so the raw handle is tested too.
        // Only a real 0 clears the acoustics; a stale or wrong-class handle leaves the present
        // ones in place.
        if (o && (a || acoustics == 0)) o->setAcoustics(a);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetParent(JNIEnv* env, jclass, jint handle, jint parent) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetParent", 60).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        Object3d* p = call.object<Object3d>(parent);
        // A parent of 0 detaches the object, while a parent handle that no longer resolves changes
        // nothing. An object is refused as its own parent; the comparison converts o to Object3d*,
        // so both sides point to the same kind of base.
        if (o && (p || parent == 0) && p != o) o->setParent(p);
    });
}

// Under the render lock: the object's emitters test their samples against
// its masks on the stream service's thread.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetUsrFlag(JNIEnv* env, jclass, jint handle, jint n) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetUsrFlag", 71).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // Taken before the handle is looked up, so that the lookup and the change of the flag fall
        // in one locked stretch.
        RenderRegion locked;
        if (SoundObject* o = call.object<SoundObject>(handle)) o->setUserFlag(n);
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniAdd(JNIEnv* env, jclass, jint handle, jint stream) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniAdd", 83).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundObject* o = call.object<SoundObject>(handle);
        AudioStream* s = call.object<AudioStream>(stream);
        if (o && s) o->addStream(s);
        // The result is 0 whether or not the stream was added, so the host cannot read success
        // from it.
        return 0;
    });
}

// Cancels, then releases the stream; the object's handle is only tested
// for 0. Under the render lock: the stream leaves its mixer, whose children
// the stream service may be rendering.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniRemove(JNIEnv* env, jclass, jint handle, jint stream) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniRemove", 96).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        if (handle == 0) return 0;
        if (AudioStream* s = call.object<AudioStream>(stream)) {
            // Locked only once a stream is found, and held to the end of this block, so that
            // cancel and release happen as one step for the stream service's thread. Nothing
            // touches s after release.
            RenderRegion locked;
            s->cancel();
            s->release();
        }
        return 0;
    });
}

// Does nothing and gives 0, whatever the handle; the argument is not even looked up.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniClear(JNIEnv* env, jclass, jint) {
    static constexpr NativeSite site = NativeSite::unhandled("SoundFX.jniClear");
    return runNative(env, site, jint{0}, [](NativeCall&) -> jint { return 0; });
}

// A volume of +Inf starts nothing; a NaN or negative one plays at 0, any
// pitch is clamped where it becomes a step.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniAddSample(JNIEnv* env, jclass, jint handle, jint sample,
                                                                 jint delay, jfloat volume, jfloat pitch) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniAddSample", 115).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundObject* o = call.object<SoundObject>(handle);
        SourceInfo* s = call.object<SourceInfo>(sample);
        // The order of the tests matters: a missing object or sample ends the expression before
        // addSample, and so is not reported as a bad value. A false from addSample is logged only
        // the first time for this native; the host gets 0 either way.
        if (o && s && !o->addSample(s, delay, volume, pitch)) reportNonFinite(site);
        return 0;
    });
}

// Works as jniAddSample does, with a pool in place of the single sample. Its label differs, so
// each of the two natives logs its own first refused value.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundFX_jniPlayPool(JNIEnv* env, jclass, jint handle, jint pool,
                                                                jint delay, jfloat volume, jfloat pitch) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniPlayPool", 127).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundObject* o = call.object<SoundObject>(handle);
        SamplePool* p = call.object<SamplePool>(pool);
        // playPool is reached only with both an object and a pool; its false is the sign of a
        // refused value.
        if (o && p && !o->playPool(p, delay, volume, pitch)) reportNonFinite(site);
        return 0;
    });
}

// A NaN leaves the position as it was; a coordinate beyond the float range
// (an infinity too) silences the object until another position is set.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetPosition(JNIEnv* env, jclass, jint handle, jdouble x,
                                                                   jdouble y, jdouble z) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetPosition", 139).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        // No allFinite test comes first, unlike for the vectors below, because an infinite
        // coordinate has a meaning here and must reach setPosition. Only what setPosition itself
        // refuses is reported.
        if (o && !o->setPosition(x, y, z)) reportNonFinite(site);
    });
}

// Velocity, front and top: a vector with a non-finite value leaves the
// one the object has.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetVelocity(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                   jfloat y, jfloat z) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetVelocity", 151).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        // Tested before the values, so that a dead handle with a bad vector logs nothing and does
        // not use up this native's single report.
        if (!o) return;
        // All three are checked before any is handed on: (1, NaN, 0) keeps the whole old velocity,
        // not just its y.
        if (allFinite(x, y, z)) o->setVelocity(x, y, z);
        else reportNonFinite(site);
    });
}

// Sets the front only; the top has its own native, jniSetTop. A host that turns an object on both
// axes makes two calls, and between them the object has the new front with the old top. If one
// vector is refused, the other call still takes effect.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetOrientation(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                      jfloat y, jfloat z) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetOrientation", 163).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        if (!o) return;
        if (allFinite(x, y, z)) o->setFront(x, y, z);
        else reportNonFinite(site);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundFX_jniSetTop(JNIEnv* env, jclass, jint handle, jfloat x, jfloat y,
                                                              jfloat z) {
    static constexpr NativeSite site = NativeSite::numbered("SoundFX.jniSetTop", 174).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundObject* o = call.object<SoundObject>(handle);
        if (!o) return;
        // Only finiteness is tested here; the vector is passed on as given, without being scaled
        // or compared with the front.
        if (allFinite(x, y, z)) o->setTop(x, y, z);
        else reportNonFinite(site);
    });
}

}  // extern "C"
