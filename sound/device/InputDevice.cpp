/*
 * Follows the loudness of captured samples, opens and closes the voice gate by it, and passes
 * whole frames to the codec through a ring. process does all of this per block; setCodec sizes the
 * ring and must run before frames can flow, as without a codec only the loudness is tracked.
 */
#include "device/InputDevice.h"

#include "device/AudioControls.h"
#include "netphone/LpcmInputCodec.h"

#include <cmath>

namespace snd {

namespace {

constexpr int32_t kRingFrames = 20;
// What the falling envelope and the level keep of themselves per sample;
// the new value gets the single-precision complement.
constexpr float kEnvelopeKeep = 0.9997f;
constexpr float kLevelKeep = 0.999f;

}  // namespace

InputDevice::InputDevice() = default;

InputDevice::~InputDevice() { delete codec_; }

int32_t InputDevice::getState() const {
    int32_t s = state_.load();
    // The stored state never tells whether a codec is set; that is added here, so a talking
    // capture with codec reads 3 + 16 = 19.
    if (s == kCapturing) s = codec_ ? 3 : 2;
    return talking() ? s + 16 : s;
}

void InputDevice::setTalk(bool on) {
    if (audioSettings().manualTalk) talk_ = on;
}

void InputDevice::resetCodec() {
    if (codec_) codec_->resetStream();
}

void InputDevice::setCodec(int32_t codecId) {
    if (codec_ && codec_->codecId() == codecId) return;
    delete codec_;
    codec_ = nullptr;
    ring_.clear();
    frameSize_ = ringSize_ = writePosition_ = readPosition_ = 0;
    if (codecId == kLpcmCodecId) {
        codec_ = new LpcmInputCodec;
        frameSize_ = codec_->frameSize();
        // A whole number of frames, so a frame read from the ring never wraps and can be passed as
        // one pointer.
        ringSize_ = kRingFrames * frameSize_;
        ring_.assign(static_cast<size_t>(ringSize_), 0.0f);
    }
    resetCodec();
}

int32_t InputDevice::getData(uint8_t* buffer, int32_t length) { return codec_ ? codec_->getData(buffer, length) : 0; }

void InputDevice::process(const int16_t* samples, int32_t count) {
    float envelope = envelope_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(samples[i]) / 32768.0f;
        const float a = std::fabs(x);
        // Rises quickly, by a tenth of the difference per sample, and falls slowly.
        if (envelope < a) envelope = 0.9f * envelope + 0.1f * a;
        else envelope = kEnvelopeKeep * envelope + (1.0f - kEnvelopeKeep) * a;
        level_ = kLevelKeep * level_ + (1.0f - kLevelKeep) * std::fabs(envelope);
        if (!codec_) continue;
        ring_[static_cast<size_t>(writePosition_)] = x;
        if (++writePosition_ >= ringSize_) writePosition_ = 0;
        // Equal positions must mean empty, so a full ring gives up one frame and keeps 19.
        if (writePosition_ == readPosition_) {
            // The ring is full: the oldest frame is dropped.
            readPosition_ += frameSize_;
            if (readPosition_ >= ringSize_) readPosition_ = 0;
            ++overruns_;
        }
    }
    envelope_.store(envelope, std::memory_order_relaxed);

    const AudioSettings& s = audioSettings();
    if (!s.manualTalk) {
        const float gate = static_cast<float>(s.voiceGate.load());
        // Gate 0 gives 0.22 and gate 14 gives 0.02. Opening takes three times the threshold, 0.06
        // at gate 14, so a level hovering near it does not make the gate flutter.
        const float threshold = (14.0f - gate) * 0.2f / 14.0f + 0.02f;
        const bool talk = talk_.load();
        if (!talk && level_ > 3.0f * threshold) talk_ = true;
        else if (talk && level_ < threshold) talk_ = false;
    }

    if (codec_) {
        if (talk_.load()) {
            // Adding ringSize_ keeps the distance positive after the writer has wrapped; a partial
            // frame waits for the next block.
            while ((writePosition_ - readPosition_ + ringSize_) % ringSize_ >= frameSize_) {
                codec_->putFrame(&ring_[static_cast<size_t>(readPosition_)]);
                readPosition_ += frameSize_;
                if (readPosition_ >= ringSize_) readPosition_ = 0;
                overruns_ = 0;
            }
        } else {
            // Each dropped frame is sent as a silent one.
            for (; overruns_ > 0; --overruns_) codec_->putFrame(nullptr);
        }
    }
    // (m + 1) / 15, taken as a float so that no setting overflows.
    setInputLevel((static_cast<float>(s.microphoneLevel.load()) + 1.0f) / 15.0f);
}

}  // namespace snd
