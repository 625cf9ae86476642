// Natives of com.qorvex.sound.SoundReceiver: the net phone's listening side.
#include "natives/NativeCall.h"
#include "netphone/NetPhoneVoice.h"
#include "netphone/Receiver.h"

using namespace snd;

extern "C" {

// The host's jint is ignored. By the time the handle is returned, newReceiver has already tried to
// join the receiver to the shared sound object and start it, so no separate start call is needed.
JNIEXPORT jint JNICALL Java_com_qorvex_sound_SoundReceiver_jniInit(JNIEnv* env, jclass, jint) {
    static constexpr NativeSite site = NativeSite::numbered("SoundReceiver.jniInit", 120);
    return runNative(env, site, jint{0}, [](NativeCall&) -> jint { return handleOf(newReceiver()); });
}

// The first 'length' bytes of the host's array; an array shorter than that
// is refused.
JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundReceiver_jniPut(JNIEnv* env, jclass, jint handle, jbyteArray data,
                                                                 jint length) {
    static constexpr NativeSite site = NativeSite::numbered("SoundReceiver.jniPut", 154).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        Receiver* r = call.object<Receiver>(handle);
        // Leaves before the host's array is touched, so an empty packet does not even wake the
        // shared sound object.
        if (!r || length <= 0) return;
        if (!checkHostArray(call.env(), data, length, "SoundReceiver.jniPut")) return;
        HostArray<jbyteArray> bytes(call.env(), data);
        if (!bytes.data()) return;  // not pinned: skipped
        // The bytes belong to the HostArray, so the pointer must not be kept beyond this call.
        // Java's signed bytes are read as unsigned: -1 becomes 0xFF, which the bit arithmetic on
        // packets needs.
        putReceived(r, reinterpret_cast<const uint8_t*>(bytes.data()), length);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundReceiver_jniReset(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("SoundReceiver.jniReset", 166).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        if (Receiver* r = call.object<Receiver>(handle)) resetReceiver(r);
    });
}

JNIEXPORT void JNICALL Java_com_qorvex_sound_SoundReceiver_jniDone(JNIEnv* env, jclass, jint handle) {
    static constexpr NativeSite site = NativeSite::numbered("SoundReceiver.jniDone", 135).offGated();
    runNativeVoid(env, site, [&](NativeCall& call) {
        // Goes through deleteReceiver rather than a plain delete, because the receiver may be in a
        // mixer that another thread is rendering.
        if (Receiver* r = call.object<Receiver>(handle)) deleteReceiver(r);
    });
}

}  // extern "C"
