// Natives of com.qorvex.sound.SoundListener: the one listener.
#include "base/HeldFloats.h"
#include "natives/NativeCall.h"
#include "scene/Acoustics.h"
#include "scene/Object3d.h"

using namespace snd;

extern "C" {

// Kept at full precision; the listener object stays at the origin and the
// scene is placed relative to this position. A position, velocity or
// orientation with a non-finite value leaves the listener's as it was; the
// sounds a finite position puts beyond the float range are silent.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetPosition(JNIEnv* env, jclass, jdouble x, jdouble y,
                                                                         jdouble z) {
    static constexpr NativeSite site = NativeSite::unhandled("SoundListener.jniSetPosition").offGated();
    runNativeVoid(env, site, [&](NativeCall&) {
        if (!allFinite(x, y, z)) {
            reportNonFinite(site);
            return;
        }
        double* p = listenerWorldPosition();
        p[0] = x;
        p[1] = y;
        p[2] = z;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetVelocity(JNIEnv* env, jclass, jfloat x, jfloat y,
                                                                         jfloat z) {
    static constexpr NativeSite site = NativeSite::unhandled("SoundListener.jniSetVelocity").offGated();
    runNativeVoid(env, site, [&](NativeCall&) {
        if (allFinite(x, y, z)) listener().setVelocity(x, y, z);
        else reportNonFinite(site);
    });
}

// Front and top together.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetOrientation(JNIEnv* env, jclass, jfloat fx, jfloat fy,
                                                                            jfloat fz, jfloat tx, jfloat ty,
                                                                            jfloat tz) {
    static constexpr NativeSite site = NativeSite::unhandled("SoundListener.jniSetOrientation").offGated();
    runNativeVoid(env, site, [&](NativeCall&) {
        if (!allFinite(fx, fy, fz, tx, ty, tz)) {
            reportNonFinite(site);
            return;
        }
        listener().setFront(fx, fy, fz);
        listener().setTop(tx, ty, tz);
    });
}

// 0 clears the listener's environment.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundListener_jniSetAcoustics(JNIEnv* env, jclass, jint acoustics) {
    static constexpr NativeSite site = NativeSite::unhandled("SoundListener.jniSetAcoustics");
    runNativeVoid(env, site, [&](NativeCall& call) {
        Acoustics* a = call.object<Acoustics>(acoustics);
        if (a || acoustics == 0) setListenerAcoustics(a);
    });
}

}  // extern "C"
