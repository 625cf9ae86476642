// Natives of com.qorvex.sound.Preset: sources found by name (sample files
// or presets), and the sound objects or streams made from them.
#include "base/GlobName.h"
#include "device/RenderLock.h"
#include "natives/NativeCall.h"
#include "scene/SoundObject.h"
#include "source/CommonSource.h"

using namespace snd;

namespace {

// A sound object leaves its preset's free list for the active one; a
// stream of a sample file is handed out as it is. Both natives that hand
// out run under the render lock: a sample file's streams live in its stream
// cache, which the stream service changes when it releases a finished one.
jint handOut(StreamBase* made) {
    if (auto* object = dynamic_cast<SoundObject*>(made)) object->acquire();
    return made ? handleOf(made) : 0;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_qorvex_sound_Preset_jniGet(JNIEnv* env, jclass, jstring name) {
    static constexpr NativeSite site = NativeSite::unhandled("Preset.jniGet").offGated();
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        HostString text(call.env(), name);
        if (!text) return 0;
        auto* source = dynamic_cast<CommonSource*>(findSourceByName(text.c_str()));
        if (!source) return 0;
        source->addUse();
        return handleOf(source);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_Preset_jniDestroy(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::unhandled("Preset.jniDestroy");
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (CommonSource* s = call.object<CommonSource>(handle)) s->dropUse();
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_Preset_jniCreateObject(JNIEnv* env, jclass, jint handle, jint flags) {
    static constexpr NativeSite site = NativeSite::unhandled("Preset.jniCreateObject");
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        RenderRegion locked;
        CommonSource* s = call.object<CommonSource>(handle);
        return s ? handOut(s->newObject(static_cast<uint32_t>(flags))) : 0;
    });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_Preset_jniGetFreeObject(JNIEnv* env, jclass, jint handle, jint flags) {
    static constexpr NativeSite site = NativeSite::unhandled("Preset.jniGetFreeObject");
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        RenderRegion locked;
        CommonSource* s = call.object<CommonSource>(handle);
        return s ? handOut(s->getFreeObject(static_cast<uint32_t>(flags))) : 0;
    });
}

}  // extern "C"
