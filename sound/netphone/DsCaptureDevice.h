// The capture device on DirectSound: a looping 32,768-byte capture buffer
// at 8,000 Hz mono 16-bit, read on every stream-service tick, and the
// microphone's recording level through the recording device's mixer
// (device/MixerLevels.h), put back as it was when capture closes.
#pragma once

#include "device/InputDevice.h"
#include "device/MixerLevels.h"

#include "platform/DirectSound.h"

#include <cstdint>

namespace snd {

class DsCaptureDevice : public InputDevice {
public:
    static constexpr uint32_t kBufferBytes = 32768;

    DsCaptureDevice() = default;
    // Closes.
    ~DsCaptureDevice() override;
    DsCaptureDevice(const DsCaptureDevice&) = delete;
    DsCaptureDevice& operator=(const DsCaptureDevice&) = delete;

    // Sets the microphone's level when it differs from the last one set.
    void setInputLevel(float level) override;
    bool isDeviceOpen() const override { return capture_ != nullptr; }
    // Closes first; makes the capture object and reads the microphone's
    // level; false (logged) when DirectSound capture cannot be had.
    bool open() override;
    // Stops capturing, puts the microphone's level back, gives the capture
    // object and the mixer back.
    void close() override;
    bool startCapture() override;
    void stopCapture() override;
    void poll() override;

    LPDIRECTSOUNDCAPTUREBUFFER buffer() const { return buffer_; }
    uint32_t readOffset() const { return readOffset_; }
    float savedInputLevel() const { return savedInputLevel_; }
    float lastLevelSet() const { return lastLevel_; }
    const MixerLevels& mixer() const { return mixer_; }

private:
    LPDIRECTSOUNDCAPTURE capture_ = nullptr;
    LPDIRECTSOUNDCAPTUREBUFFER buffer_ = nullptr;
    uint32_t readOffset_ = 0;
    MixerLevels mixer_;
    float lastLevel_ = 0.0f;
};

}  // namespace snd
