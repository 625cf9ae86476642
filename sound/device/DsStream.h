// An output stream on a DirectSound secondary buffer: the buffer with its
// format and flags, the 3-D algorithm and mode, and the extensions the card
// offers for it (EAX 1, EAX 2, I3DL2, ZoomFX, MacroFX).
#pragma once

#include "device/PropertySets.h"
#include "stream/OutputStream.h"

#include "platform/DirectSound.h"

namespace snd {

class DsAudioDevice;

class DsStream : public OutputStream {
public:
    // Set up in the cache; throws "init error" when the buffer cannot be
    // made (the flush goes on without).
    DsStream(DsAudioDevice* device, StreamCache* cache, uint32_t streamFlags, int32_t mode3d);
    // Leaves its cache and releases the buffer, under the output stream lock.
    ~DsStream() override;

    bool isPlaying() override;
    void play() override;
    void stop() override;
    bool isPlayingRestoring() override;
    bool createBuffer() override;
    bool duplicateFrom(OutputStream* other) override;
    void releaseBuffer() override;
    uint32_t getPlayPosition() override;
    void setPlayPosition(uint32_t bytes) override;
    void setDistances(float minimum, float maximum) override;
    void set3D(const Object3d* object, bool immediate) override;
    bool setOcclusion(const float (&values)[4]) override;
    bool setObstruction(const float (&values)[2]) override;
    bool hasBuffer() const override { return buffer_ != nullptr; }
    void mute(bool on) override;

    // From the write position; 0 bytes locks the whole buffer. A lost buffer
    // is restored and gives an empty region (nothing written this time).
    bool lock(LockRegion& region, uint32_t bytes) override;
    void unlock(const LockRegion& region) override;

    LPDIRECTSOUNDBUFFER buffer() const { return buffer_; }
    LPDIRECTSOUND3DBUFFER buffer3d() const { return buffer3d_; }
    KSPropertySet& properties() { return properties_; }

private:
    // The buffer's extensions after its caps; false when its property set
    // cannot be had.
    void setupExtensions();
    bool createWithAlgorithm(DSBUFFERDESC& description);

    LPDIRECTSOUNDBUFFER buffer_ = nullptr;
    LPDIRECTSOUND3DBUFFER buffer3d_ = nullptr;
    KSPropertySet properties_;
    DsAudioDevice* device_;
};

}  // namespace snd
