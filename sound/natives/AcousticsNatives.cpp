// Natives of com.qorvex.sound.Acoustics: acoustic environments. They live
// until the library unloads; position, orientation, parent and controls
// have no effect.
#include "natives/NativeCall.h"
#include "scene/Acoustics.h"

using namespace snd;

extern "C" {

// The new object leaves this call only as its handle, and jniDestroy does nothing with it, so each
// call adds one more object.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_Acoustics_jniCreate(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("Acoustics.jniCreate", 23).offGated();
    return runNative(env, site, jint{0}, [](NativeCall&) -> jint { return handleOf(new Acoustics); });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetup(JNIEnv* env, jclass, jint handle, jint environment) {
    static constexpr NativeSite site = NativeSite::unhandled("Acoustics.jniSetup").offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // A handle that yields no Acoustics makes the call do nothing. The environment number goes
        // on as the host gave it; its range is left to setEnvironment.
        if (Acoustics* a = call.object<Acoustics>(handle)) a->setEnvironment(environment);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetEAX(JNIEnv* env, jclass, jint handle, jint v0, jint v1,
                                                                jint v2, jint v3, jint v4, jint v5) {
    static constexpr NativeSite site = NativeSite::unhandled("Acoustics.jniSetEAX").offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // The six integers become floats in argument order: 1, 2, 3, 4, 5, 6 arrive as 1.0f to
        // 6.0f. The array ends with this call.
        const float values[6] = {static_cast<float>(v0), static_cast<float>(v1), static_cast<float>(v2),
                                 static_cast<float>(v3), static_cast<float>(v4), static_cast<float>(v5)};
        if (Acoustics* a = call.object<Acoustics>(handle)) a->setEAX(values);
    });
}

// Gives 0 for every handle and code without looking the handle up, in step with jniSetControl,
// which keeps no value to read back.
JNIEXPORT jfloat JNICALL Java_com_qorvex_sound_Acoustics_jniGetControl(JNIEnv* env, jclass, jint, jint) {
    static constexpr NativeSite site = NativeSite::unhandled("Acoustics.jniGetControl");
    return runNative(env, site, jfloat{0.0f}, [](NativeCall&) -> jfloat { return 0.0f; });
}

// The empty natives must stay exported: the Java VM binds them by name, and a call to one it
// cannot find throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetPosition(JNIEnv*, jclass, jint, jdouble, jdouble, jdouble) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetOrientation(JNIEnv*, jclass, jint, jdouble, jdouble,
                                                                        jdouble) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetVelocity(JNIEnv*, jclass, jint, jfloat, jfloat, jfloat) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetParent(JNIEnv*, jclass, jint, jint) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniSetControl(JNIEnv*, jclass, jint, jint, jfloat) {}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Acoustics_jniDestroy(JNIEnv*, jclass, jint) {}

}  // extern "C"
