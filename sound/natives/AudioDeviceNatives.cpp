// Natives of com.qorvex.sound.AudioDevice: the device's life, its control
// codes, the per-frame flush and the net phone's speaking side.
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/AudioDevice.h"
#include "device/DeviceLife.h"
#include "natives/NativeCall.h"

using namespace snd;

extern "C" {

// Only the window reaches initializeDevice; the second integer is ignored. The bool result is
// turned into JNI_TRUE or JNI_FALSE for the host.
JNIEXPORT jboolean JNICALL Java_com_qorvex_sound_AudioDevice_initialize(JNIEnv* env, jclass, jint window, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.initialize", 89);
    return runNative(env, site, jboolean{JNI_FALSE},
                     [&](NativeCall&) -> jboolean { return initializeDevice(window) ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioDevice_done(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::unhandled("AudioDevice.done");
    runNativeVoid(env, site, [](NativeCall&) { deviceDone(); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_AudioDevice_setControl(JNIEnv* env, jclass, jint code, jint value) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.setControl", 61);
    // Code and value pass through unchanged, and the host gets whatever integer setControl
    // returns, so the meaning of both is settled there.
    return runNative(env, site, jint{0}, [&](NativeCall&) -> jint { return setControl(code, value); });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_AudioDevice_getControl(JNIEnv* env, jclass, jint code) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.getControl", 51);
    return runNative(env, site, jint{0}, [&](NativeCall&) -> jint { return getControl(code); });
}

JNIEXPORT jboolean JNICALL Java_com_qorvex_sound_AudioDevice_isControlEnabled(JNIEnv* env, jclass, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.isControlEnabled", 41);
    // Every control code counts as enabled: the argument is not looked at, and no device is needed
    // for the answer.
    return runNative(env, site, jboolean{JNI_FALSE}, [](NativeCall&) -> jboolean { return JNI_TRUE; });
}

JNIEXPORT jint JNICALL Java_com_qorvex_sound_AudioDevice_getAcousticsCaps(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.getAcousticsCaps", 107);
    return runNative(env, site, jint{0}, [](NativeCall&) -> jint { return deviceAcousticsCaps(); });
}

// The frame's flush; the log gathered since the previous call, or null.
JNIEXPORT jstring JNICALL Java_com_qorvex_sound_AudioDevice_jniFlush(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::error("AudioDevice.jniFlush", "exception in audio render\n").offGated();
    return runNative(env, site, static_cast<jstring>(nullptr), [](NativeCall& call) -> jstring {
        // The buffer's size and the limit handed to flushFrame are the same constant and must stay
        // so. The buffer starts uninitialised, so it is read only after flushFrame has returned
        // true.
        char text[kFlushTextSize];
        if (!flushFrame(text, kFlushTextSize)) return nullptr;
        return newHostString(call.env(), text);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioDevice_onMenuEnter(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.onMenuEnter", 144);
    // Entering the menu changes nothing here; the native exists so that the host's call finds its
    // target.
    runNativeVoid(env, site, [](NativeCall&) {});
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioDevice_jniBeginNetPhone(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.jniBeginNetPhone", 185);
    // Begin and end set one flag to true or false and keep no count, so a single end undoes any
    // number of begins.
    runNativeVoid(env, site, [](NativeCall&) { setNetPhoneActive(true); });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioDevice_jniEndNetPhone(JNIEnv* env, jclass) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.jniEndNetPhone", 194);
    runNativeVoid(env, site, [](NativeCall&) { setNetPhoneActive(false); });
}

// The next net-phone packet into the host's array, at most maxLength bytes;
// an array shorter than maxLength is refused.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_AudioDevice_getInputData(JNIEnv* env, jclass, jbyteArray data,
                                                                     jint maxLength) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.getInputData", 211);
    return runNative(env, site, jint{0}, [&](NativeCall& call) -> jint {
        AudioDevice* device = AudioDevice::current();
        // With no device, or a length of zero or less, the answer is 0 and the host's array is not
        // touched. The checks below therefore see only a positive length.
        if (!device || maxLength <= 0) return 0;
        // This must come before the write: getInputData gets a bare pointer and maxLength, and
        // Java's own bounds checks do not apply there. With maxLength 512, an array of 256 bytes
        // gives 0, while one of 1,024 is accepted and the device is still told 512.
        if (!checkHostArray(call.env(), data, maxLength, "AudioDevice.getInputData")) return 0;
        HostArray<jbyteArray> bytes(call.env(), data);
        // The array's elements may not be obtainable; the call then gives 0 and the device is not
        // asked for a packet.
        if (!bytes.data()) return 0;
        // The result is computed before 'bytes' is destroyed, so the elements stay held for the
        // whole write. The cast only changes signed bytes to unsigned ones of the same size.
        return device->getInputData(reinterpret_cast<uint8_t*>(bytes.data()), maxLength);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_AudioDevice_resetInput(JNIEnv* env, jclass, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.resetInput", 221);
    runNativeVoid(env, site, [](NativeCall&) {
        // Without a current device there is nothing to reset and the call does nothing. The host's
        // integer is ignored.
        if (AudioDevice* device = AudioDevice::current()) device->resetInput();
    });
}

JNIEXPORT jstring JNICALL Java_com_qorvex_sound_AudioDevice_jniVMStat(JNIEnv* env, jclass, jint, jint) {
    static constexpr NativeSite site = NativeSite::numbered("AudioDevice.jniVMStat", 236).offGated();
    // The host gets null whatever the two arguments are, so it must accept a missing string here.
    return runNative(env, site, static_cast<jstring>(nullptr), [](NativeCall&) -> jstring { return nullptr; });
}

}  // extern "C"
