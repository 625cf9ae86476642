// The numbered control codes through which the host configures the sound
// library (AudioDevice.setControl and getControl), and the settings they
// hold.
//
// Settings are written by the host thread and read by the stream service's
// and the loader's threads without a lock: each is an atomic word.
#pragma once

#include <atomic>
#include <cstdint>

namespace snd {

enum ControlCode : int32_t {
    kCtlSoundOn = 1,
    kCtlOutputRate = 200,
    kCtlVoiceCount = 201,
    kCtl3dAlgorithm = 202,
    kCtlUnused203 = 203,
    kCtlMirrorListener = 300,
    kCtlHardware = 301,
    kCtlEax = 302,
    kCtlZoomFx = 303,
    kCtlFlag304 = 304,
    kCtlNetPhoneOnly = 305,
    kCtlMute = 306,
    kCtlEax1Only = 307,
    kCtlUnused501 = 501,
    kCtlMicrophoneLevel = 504,
    kCtlVoiceGate = 505,
    kCtlVoiceCodec = 508,
    kCtlCaptureLevel = 510,
    kCtlCaptureState = 511,
    kCtlUnused512 = 512,
    kCtlManualTalk = 520,
    kCtlTalk = 521,
    kCtlFlag522 = 522,
    kCtlFlag523 = 523,
    kCtlDeviceOption = 611,
    kCtlObjectAcoustics = 711,
    kCtlUnused2000 = 2000
};

// The 3-D algorithms of control 202.
enum Algorithm3d : int32_t { kAlgorithmNone = 0, kAlgorithmDefault = 1, kAlgorithmHrtfLight = 2, kAlgorithmHrtfFull = 3 };

struct AudioSettings {
    std::atomic<int32_t> soundOn{0};
    std::atomic<int32_t> rate{44100};      // Hz; 0 keeps the card's own format
    std::atomic<int32_t> channels{2};      // of the playback format, as read back
    std::atomic<int32_t> voiceCount{16};   // 0: the flush uses 16
    std::atomic<int32_t> algorithm{kAlgorithmNone};
    std::atomic<int32_t> mirrorListener{0};
    std::atomic<int32_t> hardware{1};
    std::atomic<int32_t> eax{1};
    std::atomic<int32_t> zoomFx{0};
    std::atomic<int32_t> flag304{1};
    std::atomic<int32_t> netPhoneOnly{0};
    std::atomic<int32_t> mute{0};
    std::atomic<int32_t> eax1Only{0};
    std::atomic<int32_t> microphoneLevel{50};
    std::atomic<int32_t> voiceGate{10};
    std::atomic<int32_t> voiceCodec{0};
    std::atomic<int32_t> manualTalk{0};
    std::atomic<int32_t> flag522{0};
    std::atomic<int32_t> flag523{1};
    std::atomic<int32_t> objectAcoustics{0};
};

// The library's settings.
AudioSettings& audioSettings();
// Every setting back to its value at load (tests).
void resetAudioSettings();

// 1 when the setting was taken (or already held that value), 0 when it was
// refused.
int32_t setControl(int32_t code, int32_t value);
int32_t getControl(int32_t code);

// The voice limit of the flush: the voice count, 16 when it is 0.
int32_t voiceLimit();

}  // namespace snd
