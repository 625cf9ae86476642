// The description of sample data: rate, channels, bits per sample and the
// wave format tag (1 PCM, 85 MPEG layer 3).
#pragma once

#include "base/BaseObject.h"

#include <cstdint>

namespace snd {

enum WaveFormatTag : uint16_t {
    kWaveFormatPcm = 1,
    kWaveFormatMpegLayer3 = 85
};

// The fields of a Windows WAVEFORMATEX, in its order (18 bytes on disk).
struct WaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

class AudioFormat : public BaseObject {
public:
    virtual bool isValid() const = 0;
    virtual int formatTag() const = 0;
    virtual uint32_t sampleRate() const = 0;
    virtual uint32_t channels() const = 0;
    virtual uint32_t bitsPerSample() const = 0;
    // Bytes of one frame (all channels).
    virtual uint32_t blockAlign() const = 0;
    virtual void setSampleRate(uint32_t rate) = 0;
    virtual void setChannels(uint32_t count) = 0;
    virtual void setBitsPerSample(uint32_t bits) = 0;
    virtual void set(uint32_t rate, uint32_t channels, uint32_t bits) = 0;
    // The stored description.
    virtual uint32_t rawSize() const = 0;
    virtual const void* rawData() const = 0;
    virtual void toWaveFormat(WaveFormatEx& record) const = 0;
    virtual void fromWaveFormat(const WaveFormatEx& record) = 0;
    // The WAVEFORMATEX-shaped bytes the format holds, or null.
    virtual const void* waveFormat() const { return nullptr; }

    bool isPcm() const { return formatTag() == kWaveFormatPcm; }
    // rate x bits x channels (32-bit product) / 8.
    uint32_t bytesPerSecond() const { return (sampleRate() * bitsPerSample() * channels()) >> 3; }
};

}  // namespace snd
