// Natives of com.qorvex.sound.BaseObject: the two the host calls first.
#include "natives/NativeCall.h"

#include "platform/Win32.h"

#include <cstdio>
#include <cstdlib>

using namespace snd;

namespace {

constexpr jint kLibraryVersion = 101;
constexpr jint kNewestHost = 102;

}  // namespace

extern "C" {

// A host of version 102 or older gets 101; a newer one is told and the
// process ends with exit code 255.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_BaseObject_libVersion(JNIEnv* env, jclass, jint version) {
    static constexpr NativeSite site = NativeSite::unhandled("BaseObject.libVersion");
    return runNative(env, site, jint{0}, [&](NativeCall&) -> jint {
        if (version <= kNewestHost) return kLibraryVersion;
        char text[64];
        std::snprintf(text, sizeof text, "Wrong engine version (%d).", static_cast<int>(kNewestHost));
        MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
        std::_Exit(255);  // at once: the host is in no state to be unwound
    });
}

// The SIMD render flag: bit 0 of the processor's feature word together
// with bit 5 or bit 9.
JNIEXPORT void JNICALL Java_com_qorvex_sound_BaseObject_libInit(JNIEnv* env, jclass, jint features) {
    static constexpr NativeSite site = NativeSite::unhandled("BaseObject.libInit");
    runNativeVoid(env, site, [&](NativeCall&) { setSimdRender(simdRenderFromFeatures(static_cast<uint32_t>(features))); });
}

}  // extern "C"
