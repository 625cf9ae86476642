/*
 * Takes numbered control codes from the host and keeps their values in one shared AudioSettings.
 * setControl first tries takeAtOnce, whose codes need no consent from the device; the other codes
 * are compared with the present value, put to the device if there is one, and then stored.
 * getControl translates stored values back into the host's numbering, and answers some codes from
 * the device's live state instead.
 */
#include "device/AudioControls.h"

#include "base/SoundLog.h"
#include "device/AudioDevice.h"
#include "device/InputDevice.h"

namespace snd {

namespace {

// Not deleted here, so the settings stay valid for other threads while static objects are
// destroyed at exit.
AudioSettings* settings = new AudioSettings;

// Indexed by the value of code 200; getControl searches the same table to turn a rate back into
// its index.
constexpr int32_t kRates[] = {0, 22050, 44100, 48000};
// Voice counts double from 8 (index 1) up to the voice table's 4,096
// (index 10).
constexpr int32_t kMaxVoiceIndex = 10;

// Flags are stored as 0 or 1, so a flag set with 5 reads back as 1.
int32_t flag(int32_t value) { return value != 0 ? 1 : 0; }

void unknownCode(int32_t code) { logError("%s %d\n", "Unknown control code", code); }

// Codes that are taken at once; false for the others.
bool takeAtOnce(int32_t code, int32_t value, int32_t& result) {
    AudioSettings& s = *settings;
    AudioDevice* device = AudioDevice::current();
    result = 1;
    switch (code) {
    case kCtlSoundOn:
        s.soundOn = value;
        // The wish is stored, but the device is neither started nor stopped here. The result tells
        // whether its state already agrees: with a running device, 1 gives 1 and 0 gives 0.
        result = device && device->isRunning() ? (value == 1) : (value == 0);
        return true;
    case kCtlMirrorListener:
        s.mirrorListener = flag(value);
        return true;
    case kCtlEax1Only:
        s.eax1Only = flag(value);
        return true;
    case kCtlUnused501:
        return true;
    case kCtlMicrophoneLevel:
        s.microphoneLevel = value;
        return true;
    case kCtlVoiceGate:
        s.voiceGate = value;
        return true;
    case kCtlVoiceCodec:
        s.voiceCodec = flag(value);
        // Called after the store, because syncNetPhone reads the codec from the settings.
        if (device) device->syncNetPhone();
        return true;
    case kCtlManualTalk:
        s.manualTalk = flag(value);
        return true;
    case kCtlTalk:
        // The talk state goes straight to the capture device and is not kept in the settings, so
        // getControl gives 0 for this code.
        if (device && device->captureDevice()) device->captureDevice()->setTalk(value != 0);
        return true;
    case kCtlFlag522:
        s.flag522 = flag(value);
        return true;
    case kCtlFlag523:
        s.flag523 = flag(value);
        return true;
    case kCtlDeviceOption:
        if (!device) {
            result = 0;
            return true;
        }
        device->setDeviceOption(value);
        return true;
    case kCtlObjectAcoustics:
        s.objectAcoustics = flag(value);
        return true;
    default:
        return false;
    }
}

// Stores a code of the second kind; false when the value is refused.
bool store(int32_t code, int32_t value) {
    AudioSettings& s = *settings;
    switch (code) {
    case kCtlOutputRate:
        if (value < 0 || value > 3) return false;  // outside the rate table
        s.rate = kRates[value];
        return true;
    case kCtlVoiceCount:
        if (value < 0 || value > kMaxVoiceIndex) return false;
        // Index 3 gives 8 << 2 = 32 voices and index 10 gives 8 << 9 = 4,096. Index 0 is stored as
        // 0, which voiceLimit() turns into 16.
        s.voiceCount = value == 0 ? 0 : 8 << (value - 1);
        return true;
    case kCtl3dAlgorithm:
        s.algorithm = value;
        return true;
    case kCtlUnused203:
    case kCtlUnused2000:
        return true;
    case kCtlHardware:
        // The hardware switch carries eax with it, so turning it on again also undoes an earlier
        // eax off. flag304 returns to 1 for either value.
        s.hardware = flag(value);
        s.eax = flag(value);
        s.flag304 = 1;
        return true;
    case kCtlEax:
        s.eax = flag(value);
        return true;
    case kCtlZoomFx:
        s.zoomFx = flag(value);
        return true;
    case kCtlFlag304:
        s.flag304 = flag(value);
        return true;
    case kCtlNetPhoneOnly:
        s.netPhoneOnly = flag(value);
        return true;
    case kCtlMute:
        s.mute = flag(value);
        return true;
    default:
        unknownCode(code);
        return true;
    }
}

}  // namespace

AudioSettings& audioSettings() { return *settings; }

void resetAudioSettings() {
    // The defaults come from the member initializers of a fresh object. Atomics cannot be copied
    // as a whole, so a new setting needs its own line below. Other threads may see a mix of old
    // and new values meanwhile.
    AudioSettings fresh;
    AudioSettings& s = *settings;
    s.soundOn = fresh.soundOn.load();
    s.rate = fresh.rate.load();
    s.channels = fresh.channels.load();
    s.voiceCount = fresh.voiceCount.load();
    s.algorithm = fresh.algorithm.load();
    s.mirrorListener = fresh.mirrorListener.load();
    s.hardware = fresh.hardware.load();
    s.eax = fresh.eax.load();
    s.zoomFx = fresh.zoomFx.load();
    s.flag304 = fresh.flag304.load();
    s.netPhoneOnly = fresh.netPhoneOnly.load();
    s.mute = fresh.mute.load();
    s.eax1Only = fresh.eax1Only.load();
    s.microphoneLevel = fresh.microphoneLevel.load();
    s.voiceGate = fresh.voiceGate.load();
    s.voiceCodec = fresh.voiceCodec.load();
    s.manualTalk = fresh.manualTalk.load();
    s.flag522 = fresh.flag522.load();
    s.flag523 = fresh.flag523.load();
    s.objectAcoustics = fresh.objectAcoustics.load();
}

int32_t setControl(int32_t code, int32_t value) {
    int32_t result;
    if (takeAtOnce(code, value, result)) return result;
    // An unchanged value succeeds before the device is asked, so repeating a setting works even
    // when the device would refuse a change. At the default 44100 Hz, code 200 with value 2
    // returns 1 here and stores nothing.
    if (getControl(code) == value) return 1;
    AudioDevice* device = AudioDevice::current();
    if (device && !device->canChangeControl(code)) return 0;
    return store(code, value) ? 1 : 0;
}

int32_t getControl(int32_t code) {
    const AudioSettings& s = *settings;
    AudioDevice* device = AudioDevice::current();
    InputDevice* capture = device ? device->captureDevice() : nullptr;
    switch (code) {
    case kCtlSoundOn:
        // Reports whether the device runs, not the soundOn value that setControl stored.
        return device && device->isRunning() ? 1 : 0;
    case kCtlOutputRate:
        for (int32_t i = 1; i <= 3; ++i)
            if (s.rate == kRates[i]) return i;
        return 0;
    case kCtlVoiceCount:
        // The inverse of store(): 32 voices match at i = 3. A count of 0 matches none and gives
        // index 0.
        for (int32_t i = 1; i <= kMaxVoiceIndex; ++i)
            if (s.voiceCount == 8 << (i - 1)) return i;
        return 0;
    case kCtl3dAlgorithm:
        return s.algorithm;
    case kCtlUnused203:
    case kCtlUnused512:
    case kCtlTalk:
    case kCtlUnused2000:
        return 0;
    case kCtlMirrorListener:
        return s.mirrorListener;
    case kCtlHardware:
        return s.hardware;
    case kCtlEax:
        return s.eax;
    case kCtlZoomFx:
        return s.zoomFx;
    case kCtlFlag304:
        return s.flag304;
    case kCtlNetPhoneOnly:
        return s.netPhoneOnly;
    case kCtlMute:
        return s.mute;
    case kCtlEax1Only:
        return s.eax1Only;
    case kCtlMicrophoneLevel:
        return s.microphoneLevel;
    case kCtlVoiceGate:
        return s.voiceGate;
    case kCtlVoiceCodec:
        return s.voiceCodec;
    case kCtlCaptureLevel:
        // An envelope of 0.5 reads as 50; the fraction is cut off.
        return capture ? static_cast<int32_t>(capture->envelope() * 100.0f) : 0;
    case kCtlCaptureState:
        return capture ? capture->getState() : 0;
    case kCtlManualTalk:
        return s.manualTalk;
    case kCtlFlag522:
        return s.flag522;
    case kCtlFlag523:
        return s.flag523;
    case kCtlDeviceOption:
        return -1;
    case kCtlObjectAcoustics:
        return s.objectAcoustics;
    default:
        unknownCode(code);
        return 0;
    }
}

int32_t voiceLimit() {
    // Read once, so the test and the result use the same value even if the host thread writes in
    // between.
    const int32_t count = settings->voiceCount;
    return count == 0 ? 16 : count;
}

}  // namespace snd
