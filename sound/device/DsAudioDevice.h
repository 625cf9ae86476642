// The audio device on DirectSound: binds DirectSound (and the optional EAX
// library) by name, opens the playback device with the host's window, makes
// the primary buffer and the 3-D listener, sets the playback format, finds
// the card's hardware voices and extensions, moves the listener every frame
// and gives everything back on stop. Its secondary buffers are DsStreams.
//
// Host thread only; the stream service's thread reaches only the output
// streams' buffers.
#pragma once

#include "device/AudioDevice.h"
#include "device/PropertySets.h"

#include "platform/DirectSound.h"

#include <cstdint>

namespace snd {

class DsAudioDevice : public AudioDevice {
public:
    // Takes one reference on DirectSound; raises "Cannot load interface.\n"
    // when it cannot be loaded.
    DsAudioDevice();
    // Stops, then gives the reference back.
    ~DsAudioDevice() override;

    bool isPresent() const override { return true; }
    void updateListener(float seconds, float sign) override;
    int32_t freeHardwareBuffers() override;
    OutputStream* createStream(StreamCache* cache, uint32_t streamFlags, int32_t mode3d) override;
    // False for 200, 202, 203 and 301 while running.
    bool canChangeControl(int32_t code) const override;
    bool init() override;
    void release() override;
    bool resumePrimary() override;
    void stopPrimary() override;
    InputDevice* createCaptureDevice() override;
    virtual bool isAvailable() const { return true; }
    // The listener's property set (on the test buffer), which the reverbs
    // write through.
    virtual KSPropertySet& getPropertySet() { return listenerProperties_; }
    virtual void setGlobalScale(float factor);

    LPDIRECTSOUND directSound() const { return directSound_; }
    LPDIRECTSOUNDBUFFER primaryBuffer() const { return primary_; }
    LPDIRECTSOUND3DLISTENER listener() const { return listener_; }
    int32_t speakerConfig() const { return speakerConfig_; }
    const DSCAPS& deviceCaps() const { return caps_; }
    bool use3d() const { return use3d_ != 0; }
    int32_t freeHardwareCount() const { return freeHardware_; }
    LPDIRECTSOUNDBUFFER testBuffer() const { return testBuffer_; }

private:
    // The extensions the test buffer's property set answers for (0 when
    // none); keeps the test buffer and its property set when any.
    uint32_t probeExtensions();
    void releaseTestBuffer();
    bool initBody();
    void saveListenerReverb();
    void restoreListenerReverb();

    LPDIRECTSOUND directSound_ = nullptr;
    LPDIRECTSOUNDBUFFER primary_ = nullptr;
    LPDIRECTSOUND3DLISTENER listener_ = nullptr;
    int32_t speakerConfig_ = -1;
    DSCAPS caps_{};
    uint8_t use3d_ = 1;
    int32_t freeHardware_ = 0;

    LPDIRECTSOUNDBUFFER testBuffer_ = nullptr;
    LPDIRECTSOUND3DBUFFER testBuffer3d_ = nullptr;
    KSPropertySet& listenerProperties_ = listenerPropertySet();
    uint8_t eax2Saved_[56] = {};
    uint8_t eax1Saved_[16] = {};
    bool eax2IsSaved_ = false;
    bool eax1IsSaved_ = false;
};

}  // namespace snd
