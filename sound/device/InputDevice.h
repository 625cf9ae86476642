// The capture device of the net phone, as the audio device drives it: made
// on the first net-phone start by the device's backend, opened and started
// while the device runs, polled by the stream service's tick, read by the
// host through the device.
//
// This base follows the microphone's loudness, keeps the voice gate and
// cuts the captured sound into the codec's frames (process); a backend
// (netphone/DsCaptureDevice.h) opens the sound system's capture and feeds
// process from poll.
//
// Threads: process runs on the stream service's thread under the render
// lock; the host's calls (getData, resetCodec, setCodec, setTalk) take the
// same lock where the audio device makes them.
#pragma once

#include "base/BaseObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace snd {

class InputCodec;

class InputDevice : public BaseObject {
public:
    enum State : int32_t { kClosed = 0, kOpen = 1, kCapturing = 2 };

    InputDevice();
    ~InputDevice() override;

    // The microphone's recording level, 0..1 of its range.
    virtual void setInputLevel(float level) = 0;
    // A block of captured 16-bit mono samples: loudness, voice gate, codec
    // frames (with up to 19 frames of what came before the gate opened).
    virtual void process(const int16_t* samples, int32_t count);
    // 0 closed, 1 open, 2 capturing without codec, 3 with codec, plus 16
    // while the voice gate is open (control 511).
    virtual int32_t getState() const;
    // The voice gate, only in manual talk mode (control 521).
    virtual void setTalk(bool on);
    virtual bool isDeviceOpen() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool startCapture() { return false; }
    virtual void stopCapture() {}
    // Reads what was captured since the last poll (stream service tick).
    virtual void poll() {}
    // Empties the codec's pending bits.
    virtual void resetCodec();
    // 0 none, 1 the lpcm codec (control 508); the same codec stays.
    virtual void setCodec(int32_t codecId);
    // A packet for the host; the number of bytes written.
    virtual int32_t getData(uint8_t* buffer, int32_t length);

    // The fast loudness follower (control 510 reads it x 100) and the slow
    // level that drives the gate.
    virtual float envelope() const { return envelope_.load(std::memory_order_relaxed); }
    float level() const { return level_; }
    bool talking() const { return talk_.load(std::memory_order_relaxed); }
    InputCodec* codec() const { return codec_; }
    int32_t frameSize() const { return frameSize_; }
    int32_t ringSize() const { return ringSize_; }
    int32_t writePosition() const { return writePosition_; }
    int32_t readPosition() const { return readPosition_; }
    int32_t overruns() const { return overruns_; }

protected:
    std::atomic<int32_t> state_{kClosed};
    std::atomic<bool> talk_{false};
    float savedInputLevel_ = 1.0f;

private:
    InputCodec* codec_ = nullptr;
    std::vector<float> ring_;
    int32_t frameSize_ = 0;
    int32_t ringSize_ = 0;
    int32_t writePosition_ = 0;
    int32_t readPosition_ = 0;
    std::atomic<float> envelope_{0.0f};
    float level_ = 0.0f;
    int32_t overruns_ = 0;
};

}  // namespace snd
