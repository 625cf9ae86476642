// Natives of com.qorvex.sound.SoundPreset: presets and their settings.
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "scene/VGroup.h"
#include "source/SamplePool.h"
#include "source/SoundSource.h"

using namespace snd;

extern "C" {

// Gives the host the handle of a new SoundSource, or 0 when the name yields no text. The text is
// tested before c_str() is read, so no preset is made without a name.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundPreset_jniCreate(JNIEnv* env, jclass, jstring name) {
    static constexpr NativeSite site = NativeSite::message("SoundPreset.jniCreate", "pizdetz!\n").offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        HostString text(call.env(), name);
        if (!text) return 0;
        return handleOf(new SoundSource(text.c_str()));
    });
}

// Any nonzero flag counts as true, so 1 and -1 do the same. A handle that gives no SoundSource
// makes the call do nothing.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetMutable(JNIEnv* env, jclass, jint handle, jint flag) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniSetMutable", 40).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (SoundSource* p = call.object<SoundSource>(handle)) p->setMutable(flag != 0);
    });
}

// One call makes one add to the preset's SPL list. The two levels become floats without scaling,
// so 80 is passed as 80.0. The mask keeps its bit pattern when it turns unsigned: -1 arrives as
// 0xFFFFFFFF, with all 32 bits set.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetSPL(JNIEnv* env, jclass, jint handle, jint level,
                                                                  jint secondLevel, jint environmentMask) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniSetSPL", 50);
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (SoundSource* p = call.object<SoundSource>(handle))
            p->splList().add(static_cast<float>(level), static_cast<float>(secondLevel),
                             static_cast<uint32_t>(environmentMask));
    });
}

// The last jint has no name and is ignored; whatever the host passes there has no effect. The
// flags keep their bits through the cast, so a mask that uses the top bit comes in as a negative
// jint and still arrives intact.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetProperties(JNIEnv* env, jclass, jint handle, jint mode,
                                                                         jint flags, jint) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniSetProperties", 60);
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (SoundSource* p = call.object<SoundSource>(handle)) p->setProperties(mode, static_cast<uint32_t>(flags));
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetEAX(JNIEnv* env, jclass, jint handle, jint v0, jint v1,
                                                                  jint v2, jint v3, jint v4, jint v5) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniSetEAX", 70);
    runNativeVoid(env, site, [&](NativeCall& call) {
        // The order v0 to v5 is the order setEAX receives, and it must stay in step with the Java
        // declaration. Values are converted as whole numbers with no scaling, so a host value of 1
        // becomes 1.0. The array lives on the stack and ends with this call.
        const float values[6] = {static_cast<float>(v0), static_cast<float>(v1), static_cast<float>(v2),
                                 static_cast<float>(v3), static_cast<float>(v4), static_cast<float>(v5)};
        if (SoundSource* p = call.object<SoundSource>(handle)) p->setEAX(values);
    });
}

// A 0 group handle takes the preset out of its group.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniSetVGroup(JNIEnv* env, jclass, jint handle, jint group) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniSetVGroup", 81);
    runNativeVoid(env, site, [&](NativeCall& call) {
        SoundSource* p = call.object<SoundSource>(handle);
        VGroup* g = call.object<VGroup>(group);
        // A null g has two causes: the host passed 0, or a nonzero handle gave no VGroup. Only the
        // first may reach setVGroup as null. Without the test on group, a stale handle would take
        // the preset out of its group instead of leaving it as it was.
        if (p && (g || group == 0)) p->setVGroup(g);
    });
}

// Appends the sample to the preset's pool; gives the preset back. Under the
// render lock: emitters without samples of their own pick from the preset's
// pool on the stream service's thread.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundPreset_jniAddSample(JNIEnv* env, jclass, jint handle, jint sample) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniAddSample", 93).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundSource* p = call.object<SoundSource>(handle);
        SourceInfo* s = call.object<SourceInfo>(sample);
        if (!p || !s) return 0;
        // Taken only after both lookups succeed, so a refused call never waits for the renderer.
        // It is held until the lambda returns, which covers the change to the pool.
        RenderRegion locked;
        p->addSample(s);
        // The preset's own handle tells the host that the sample went in; 0 means that one of the
        // two handles gave no object and the pool is unchanged.
        return handle;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundPreset_jniGetControlList(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniGetControlList", 104).offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        SoundSource* p = call.object<SoundSource>(handle);
        // The handle is the address of the list that controls() refers to, not of a copy, so what
        // is done through it acts on the preset's list.
        return p ? handleOf(&p->controls()) : 0;
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundPreset_jniForceControl(JNIEnv* env, jclass, jint handle, jint value) {
    static constexpr NativeSite site = NativeSite::numbered("SoundPreset.jniForceControl", 116).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // The value is handed on unchanged; nothing is returned to tell the host that the handle
        // gave no preset.
        if (SoundSource* p = call.object<SoundSource>(handle)) p->forceControl(value);
    });
}

}  // extern "C"
