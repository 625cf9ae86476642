/*
 * Runs the audio device's life cycle and its two recurring jobs. start() initializes the device,
 * fixes the mix format and starts a multimedia timer, whose ticks call rtTick() to poll the
 * capture device and service the output streams. flushAll() picks the master gain, then updates
 * sound objects, reverb and listener for the elapsed time. Both jobs and the capture methods take
 * the render lock, since the timer's ticks come on another thread.
 */
#include "device/AudioDevice.h"

#include "base/RenderSwitches.h"
#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "device/AudioControls.h"
#include "device/InputDevice.h"
#include "device/RenderLock.h"
#include "io/SampleLoader.h"
#include "reverb/Crossfade.h"
#include "scene/SceneFlush.h"
#include "scene/VGroup.h"
#include "source/AudioSource.h"
#include "stream/StreamCache.h"

#include "platform/Multimedia.h"

namespace snd {

namespace {

AudioDevice* theDevice = nullptr;
int32_t window = 0;
bool netPhone = false;
// Chosen anew by each flushAll(); 1.0 until the first one.
float gain = 1.0f;

constexpr uint32_t kServicePeriodMs = 50;
constexpr uint32_t kServiceFillMs = 40;

void CALLBACK streamServiceCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<AudioDevice*>(user)->rtTick();
}

}  // namespace

AudioDevice* AudioDevice::current() { return theDevice; }

int32_t deviceWindow() { return window; }
void setDeviceWindow(int32_t value) { window = value; }
bool netPhoneOn() { return netPhone; }
void setNetPhone(bool on) { netPhone = on; }
float masterGain() { return gain; }

AudioDevice::AudioDevice() {
    if (theDevice) raiseError(this, "Multiple instances of audio device");
    theDevice = this;
}

AudioDevice::~AudioDevice() {
    // The timer goes first, because a tick would use capture_.
    stopStreamService();
    delete capture_;
    if (theDevice == this) theDevice = nullptr;
}

int32_t AudioDevice::getAcousticsCaps() const {
    if (!isRunning()) return 0;
    int32_t caps = 0;
    if (capabilities_ & kCapEax1) caps |= 2;
    if (capabilities_ & kCapEax2) caps |= 4;
    if (capabilities_ & kCapI3dl2) caps |= 8;
    return caps;
}

bool AudioDevice::start() {
    // Lets start() be called on a running device, which is then restarted.
    stop();
    state_ &= ~1u;
    startLoaderThread();
    if (!init()) return false;
    reportMessage(this, "SIMD render %s\n", simdRenderEnabled() ? "[X]" : "[ ]");
    AudioSettings& s = audioSettings();
    // Replaced after init(), which is thus called with the 0 still in place. From here on code 200
    // reads back as 1.
    if (s.rate == 0) s.rate = 22050;
    const uint32_t rate = static_cast<uint32_t>(s.rate.load());
    // The mix format stops at 44100 Hz: a setting of 48000 mixes at 44100, while 22050 stays as it
    // is.
    mixFormat_.set(rate > 44100 ? 44100 : rate, 2, 16);
    announceMixFormat(&mixFormat_);
    lowerMixerRates(mixFormat_);
    startStreamService();
    state_ |= 1u;
    logVoiceCount();
    // Comes after the running bit is set, since the capture device is opened only while
    // isRunning().
    syncNetPhone();
    return true;
}

void AudioDevice::stop() {
    const bool wasRunning = isRunning();
    state_ &= ~1u;
    // Ticks must end before the output streams are released below, as rtTick() services them.
    stopStreamService();
    syncNetPhone();
    releaseAllOutputStreams();
    clearStreamCaches();
    release();
    stopLoaderThread();
    announceMixFormat(nullptr);
    if (wasRunning) reportMessage(this, "Audio finished.\n");
}

void AudioDevice::startStreamService() {
    stopStreamService();
    timerId_ = timeSetEvent(kServicePeriodMs, 0, streamServiceCallback, reinterpret_cast<DWORD_PTR>(this),
                            TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    if (!timerId_) reportMessage(this, "Cannot initialize stream service !\n");
}

void AudioDevice::stopStreamService() {
    if (!timerId_) return;
    timeKillEvent(timerId_);  // waits for a tick that runs
    timerId_ = 0;
}

void AudioDevice::syncNetPhone() {
    // The stream service's tick polls the capture device.
    CriticalRegion locked(renderLock());
    // setNetPhone() merely stores this flag; a change takes effect at the next call of this
    // method.
    if (!netPhone) {
        if (capture_) capture_->close();
        return;
    }
    if (!capture_) {
        capture_ = createCaptureDevice();
        if (!capture_) return;
    }
    capture_->setCodec(audioSettings().voiceCodec);
    // An open device just gets the codec again, so repeated calls do not restart the capture.
    if (!isRunning() || capture_->isDeviceOpen()) return;
    if (capture_->open()) capture_->startCapture();
}

void AudioDevice::flushAll(uint32_t elapsedMs) {
    // Mute wins over the master group's gain, and without a master group the gain is 1.
    if (audioSettings().mute) gain = 0.0f;
    else if (VGroup* master = VGroup::master()) gain = master->gain();
    else gain = 1.0f;
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    if (isRunning()) {
        {
            CriticalRegion locked(renderLock());
            try {
                flushSoundObjects(elapsedMs, freeHardwareBuffers());
            } catch (...) {
                // Swallowed here so that the reverb crossfade and the listener update still run.
                logError("Exception in flushAll!\n");
            }
        }
        crossfadeReverb(seconds);
    }
    // The listener is updated even while the device is not running.
    updateListener(seconds, audioSettings().mirrorListener ? -1.0f : 1.0f);
}

void AudioDevice::rtTick() {
    CriticalRegion locked(renderLock());
    try {
        if (capture_) capture_->poll();
        serviceOutputStreams(kServiceFillMs);
    } catch (...) {
        // An exception must not escape into the system's timer code that called back.
        logError("Exception in rt tick!\n");
    }
}

int32_t AudioDevice::getInputData(uint8_t* buffer, int32_t length) {
    // The codec's pending bits are written on the stream service's thread.
    CriticalRegion locked(renderLock());
    return capture_ ? capture_->getData(buffer, length) : 0;
}

void AudioDevice::resetInput() {
    CriticalRegion locked(renderLock());
    if (capture_) capture_->resetCodec();
}

}  // namespace snd
