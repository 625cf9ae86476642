// Natives of the host class com/qorvex/ux7/engine/Eff3D: the effects' life
// and placement, and the pending set-up of the next creation.
//
// Every native but the initSet ones stores its env first; the initSet ones
// only read their arguments (and string) with the env they got.
#include "effects/Effect3D.h"
#include "effects/EffectParams.h"
#include "foundation/host/NativeCall.h"

namespace {

// Error label passed by every native here except New, which gives its own.
constexpr const char* kLabel = "Effect3D";

// The effect of a handle, or null after "internal pointer to object
// Effect3D is corrupted".
TEffect3D* Effect(jint handle) { return HandleOrComplain<TEffect3D>(handle, "Effect3D"); }

// Three floats of a host array (not copied back).
bool ReadThree(JNIEnv* env, jfloatArray array, const char* what, jfloat* out) {
    // On false, out is left unwritten, so callers must test the result before they use the values.
    if (!CheckHostArray(env, array, 3, what)) return false;
    env->GetFloatArrayRegion(array, 0, 3, out);
    return true;
}

}  // namespace

extern "C" {

// The initSet calls must come before this one. A successful creation resets the pending set-up, so
// each new effect needs its values set again, apart from the parameter file name.
JNIEXPORT jobject JNICALL Java_com_qorvex_ux7_engine_Eff3D_New(JNIEnv* env, jclass) {
    return NativeCall(env, "Eff3D_New", jobject(nullptr), [&]() -> jobject {
        GObj* effect = NewEffectFromPending();
        // The peer takes the effect's only link; without one nothing holds it.
        jobject peer = effect->MakeJavaObject();
        if (!peer) GObj::SafeDelete(effect);
        return peer;
    });
}

// A handle that resolves to no effect answers 0, the same as an effect that is not visible, so the
// host needs no separate case for it.
JNIEXPORT jint JNICALL Java_com_qorvex_ux7_engine_Eff3D_PreRender(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jint(0), [&]() -> jint {
        TEffect3D* e = Effect(handle);
        return e ? e->PreRender() : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_Render(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, kLabel, [&] {
        TEffect3D* e = Effect(handle);
        if (!e) return;
        // An exception thrown while drawing ends here: it is reported, the effect prints its own
        // state, and the host call returns normally. The effect is neither finished nor deleted,
        // so it can throw again in the next frame.
        try {
            e->Render();
        } catch (...) {
            ErrWarning("Exception in eff->Render()");
            e->DebugPrint("");
        }
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_SetPos(JNIEnv* env, jclass, jint handle, jfloatArray xyz) {
    NativeCall(env, kLabel, [&] {
        TEffect3D* e = Effect(handle);
        jfloat v[3];
        // The order of the tests matters: without an effect the array is not looked at, and v
        // holds values only once ReadThree has succeeded. In the base class the move also feeds
        // the velocity at the next clock step: 2 units in a step of 0.1 s give 20 units per
        // second.
        if (e && ReadThree(env, xyz, "Eff3D.SetPos", v)) e->SetPos(Vec3f{v[0], v[1], v[2]});
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_SetAnglesATK(JNIEnv* env, jclass, jint handle,
                                                                    jfloatArray atk) {
    NativeCall(env, kLabel, [&] {
        TEffect3D* e = Effect(handle);
        jfloat v[3];
        // Host angles (90, 10, 5) reach the effect as (-90, 10, -5). GetAnglesATK of the base
        // class returns these stored values, not the host's.
        if (e && ReadThree(env, atk, "Eff3D.SetAnglesATK", v)) e->SetAnglesATK(-v[0], v[1], -v[2]);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_SetXYZATK(JNIEnv* env, jclass, jint handle, jfloat x,
                                                                 jfloat y, jfloat z, jfloat azimuth, jfloat tangage,
                                                                 jfloat kren) {
    NativeCall(env, kLabel, [&] {
        TEffect3D* e = Effect(handle);
        if (!e) return;
        // Both setters are virtual, so a kind that overrides either one sees this call just as it
        // sees the separate natives. The floats come by value, so there is no array to check.
        e->SetPos(Vec3f{x, y, z});
        e->SetAnglesATK(-azimuth, tangage, -kren);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_Pause(JNIEnv* env, jclass, jint handle, jboolean on) {
    NativeCall(env, kLabel, [&] {
        // Pausing an effect that has not yet had its first PreRender does nothing, because only a
        // running effect can be paused.
        if (TEffect3D* e = Effect(handle)) e->Pause(on == JNI_TRUE);
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Eff3D_IsPaused(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jboolean(JNI_FALSE), [&]() -> jboolean {
        TEffect3D* e = Effect(handle);
        // The && binds tighter than the ?:, so a missing effect answers false.
        return e && e->state == kEffectPaused ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_SetIntesity(JNIEnv* env, jclass, jint handle,
                                                                   jfloat intensity) {
    NativeCall(env, kLabel, [&] {
        // Stored as given, without a clamp; it takes no part in the base class's clock or
        // visibility test.
        if (TEffect3D* e = Effect(handle)) e->intensity = intensity;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Eff3D_GetIntesity(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jfloat(0), [&]() -> jfloat {
        TEffect3D* e = Effect(handle);
        // The 0 for a missing effect differs from the 1 that a new effect starts with.
        return e ? e->intensity : 0.0f;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_Finish(JNIEnv* env, jclass, jint handle) {
    NativeCall(env, kLabel, [&] {
        // The base version only marks the effect finished: the next PreRender returns 0, while the
        // object itself lives on until its owner lets it go.
        if (TEffect3D* e = Effect(handle)) e->Finish();
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Eff3D_TimeLife(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jfloat(0), [&]() -> jfloat {
        TEffect3D* e = Effect(handle);
        // This is the configured length of life, not the time already lived. A value of 1e-5 or
        // less, such as the default -1, means the life has no limit.
        return e ? e->lifeTime : 0.0f;
    });
}

JNIEXPORT jfloat JNICALL Java_com_qorvex_ux7_engine_Eff3D_TimeFinish(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jfloat(0), [&]() -> jfloat {
        TEffect3D* e = Effect(handle);
        // Virtual: a kind that does not override it answers 0, as does a missing effect.
        return e ? e->TimeFinish() : 0.0f;
    });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_ux7_engine_Eff3D_IsTimeReal(JNIEnv* env, jclass, jint handle) {
    return NativeCall(env, kLabel, jboolean(JNI_FALSE), [&]() -> jboolean {
        TEffect3D* e = Effect(handle);
        // Any timer kind other than 0 counts as real time.
        return e && e->timerKind != 0 ? JNI_TRUE : JNI_FALSE;
    });
}

// ---- The pending set-up ----

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetBoundBox(JNIEnv*, jclass, jfloat ax, jfloat ay,
                                                                       jfloat az, jfloat bx, jfloat by, jfloat bz) {
    // The corners are stored as they come; a and b are not sorted into minimum and maximum here.
    NativeCallKeepEnv(kLabel, [&] {
        TEffect3DInit& init = PendingEffect;
        init.boxA[0] = ax;
        init.boxA[1] = ay;
        init.boxA[2] = az;
        init.boxB[0] = bx;
        init.boxB[1] = by;
        init.boxB[2] = bz;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetPos(JNIEnv*, jclass, jfloat x, jfloat y, jfloat z) {
    // The TEffect3D constructor copies this into both the current and the previous position, so
    // being placed does not count as movement in the first clock step.
    NativeCallKeepEnv(kLabel, [&] {
        PendingEffect.position[0] = x;
        PendingEffect.position[1] = y;
        PendingEffect.position[2] = z;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetSize(JNIEnv*, jclass, jfloat size) {
    // Without this call the next effect has size 1.
    NativeCallKeepEnv(kLabel, [&] { PendingEffect.size = size; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetProcessTime(JNIEnv*, jclass, jfloat seconds) {
    // Becomes the effect's lifeTime. With 2 seconds, the phase is 0.25 after half a second, and
    // the effect starts finishing when the phase reaches 1.
    NativeCallKeepEnv(kLabel, [&] { PendingEffect.processTime = seconds; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetAnglesATK(JNIEnv*, jclass, jfloat azimuth,
                                                                        jfloat tangage, jfloat kren) {
    NativeCallKeepEnv(kLabel, [&] {
        // The signs are turned here because the constructor hands the stored angles straight to
        // SetAnglesATK; turning them there as well would undo this.
        PendingEffect.angles[0] = -azimuth;
        PendingEffect.angles[1] = tangage;
        PendingEffect.angles[2] = -kren;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetSubType(JNIEnv*, jclass, jint subType) {
    // The constructor copies it to the effect's kind field.
    NativeCallKeepEnv(kLabel, [&] { PendingEffect.subType = subType; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetTypeTimer(JNIEnv*, jclass, jboolean realTime) {
    // Must be chosen before creation, since the constructor takes its first time stamp from this
    // timer.
    NativeCallKeepEnv(kLabel, [&] { PendingEffect.timerKind = realTime == JNI_TRUE ? 1 : 0; });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetMaterialName(JNIEnv* env, jclass, jstring name) {
    NativeCallKeepEnv(kLabel, [&] {
        // The text need only live until the end of this lambda, because SetMaterialName copies up
        // to 256 characters of it.
        HostString text(env, name);
        PendingEffect.SetMaterialName(text.c_str());
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_ux7_engine_Eff3D_initSetParamFileName(JNIEnv* env, jclass, jstring name) {
    NativeCallKeepEnv(kLabel, [&] {
        HostString text(env, name);
        // Only the name is stored; the file is looked up in New, so a wrong name shows up there
        // and not here. Several effects in a row from one file need this call just once.
        PendingEffect.SetParamFileName(text.c_str());
    });
}

}  // extern "C"
