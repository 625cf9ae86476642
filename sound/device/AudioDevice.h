// The sound library's single output device: it owns the mixing format, the
// stream service's timer and the capture device, and runs the library's two
// periodic jobs: the per-frame flush on the host thread (flushAll) and the
// 50 ms tick on the timer thread (rtTick).
//
// AudioDevice is the device interface; a backend fills in the operations
// that talk to the sound system (DsAudioDevice.h for DirectSound).
//
// Threads: the host thread makes, starts, stops and deletes the device and
// runs the flush; the stream service's timer thread runs rtTick. The render
// lock (RenderLock.h) serialises the two; stop kills the timer (waiting for
// a tick that runs) before it detaches the voices.
#pragma once

#include "base/BaseObject.h"
#include "io/SmallFmt.h"

#include <atomic>
#include <cstdint>

namespace snd {

class InputDevice;
class OutputStream;
class StreamCache;

// Capability bits found at start.
enum DeviceCapability : uint32_t {
    kCapEax1 = 1,
    kCapEax2 = 2,
    kCapI3dl2 = 8,
    kCapEax3 = 16,
    kCapMacroFx = 256,
    kCapZoomFx = 512
};

class AudioDevice : public BaseObject {
public:
    // The one device; a second raises "Multiple instances of audio device".
    AudioDevice();
    // Forgets the capture device and the device pointer; a backend stops
    // itself first.
    ~AudioDevice() override;

    virtual bool isPresent() const = 0;
    bool isRunning() const { return (state_.load(std::memory_order_relaxed) & 1) != 0; }
    // Moves the device's listener (the backend's; nothing here).
    virtual void updateListener(float seconds, float sign) {}
    // 0 while not running; else 2 for EAX 1, plus 4 for EAX 2, plus 8 for
    // I3DL2.
    virtual int32_t getAcousticsCaps() const;
    // The per-frame flush with the milliseconds since the previous one.
    virtual void flushAll(uint32_t elapsedMs);
    // The stream service's tick: polls capture, fills the output streams.
    virtual void rtTick();
    virtual int32_t getInputData(uint8_t* buffer, int32_t length);
    virtual void resetInput();
    // Hardware 3-D buffers left for voices; -1 when hardware is not used.
    virtual int32_t freeHardwareBuffers() = 0;
    // A new output stream in the cache; throws "init error" when its
    // buffer cannot be made.
    virtual OutputStream* createStream(StreamCache* cache, uint32_t streamFlags, int32_t mode3d) = 0;
    virtual bool canChangeControl(int32_t code) const = 0;
    virtual bool init() = 0;
    virtual void release() = 0;
    virtual bool resumePrimary() = 0;
    virtual void stopPrimary() = 0;
    // Opens or closes the capture device after the net-phone flag.
    virtual void syncNetPhone();
    virtual int32_t reservedQuery() { return -1; }
    virtual void setDeviceOption(int32_t option) {}
    // A new capture device, or null.
    virtual InputDevice* createCaptureDevice() = 0;

    // Starts the loader thread, the backend, the mixing format and the
    // stream service; false when the backend does not start.
    bool start();
    // Stops everything start started; the device, its settings and the
    // sound objects stay.
    void stop();

    uint32_t capabilities() const { return capabilities_; }
    const SmallFmt& mixFormat() const { return mixFormat_; }
    InputDevice* captureDevice() const { return capture_; }
    // Whether the stream service's timer runs.
    bool streamServiceRunning() const { return timerId_ != 0; }

    // The device, or null.
    static AudioDevice* current();

protected:
    uint32_t capabilities_ = 0;

private:
    void startStreamService();
    void stopStreamService();

    std::atomic<uint32_t> state_{0};
    SmallFmt mixFormat_;
    InputDevice* capture_ = nullptr;
    uint32_t timerId_ = 0;
};

// The window that the device's cooperative level names (0 before any).
int32_t deviceWindow();
void setDeviceWindow(int32_t window);

// The net-phone flag (AudioDevice.jniBeginNetPhone, jniEndNetPhone).
bool netPhoneOn();
void setNetPhone(bool on);

// The master gain that the flush gives every voice: 0 while muted, else the
// master volume group's gain, else 1.0.
float masterGain();

}  // namespace snd
