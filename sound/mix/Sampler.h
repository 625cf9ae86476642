// Plays the 16-bit PCM data of one AudioSource into a mixing buffer:
// resampling to the output rate and the stream's pitch by linear
// interpolation in fixed point (SamplerLoops.h), gain and pitch ramps per
// block, mono/stereo conversion, and the source's loops and markers.
//
// Positions are 22.10 in a signed 32-bit integer: data beyond 2,097,088
// frames (about 47 s at 44,100 Hz) is not addressed; playing ends there.
#pragma once

#include "mix/kernels/SamplerLoops.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

class AudioSource;

constexpr int32_t kUnityStep = 1 << 28;
// Gain 1.0: 32,767 in the upper 16 bits.
constexpr double kUnityGain = 2147418112.0;
// The highest position (and end) the sampler uses.
constexpr uint32_t kPositionLimit = 0x7FFF0000u;

class Sampler : public AudioStream, protected SegmentEnd {
public:
    // In the source's stream cache (on its free list); start marker handed
    // out by the source when it has markers.
    Sampler(AudioSource* source, uint32_t mode);

    int kind() const override { return kKindSampler; }
    const char* className() const override { return "Sampler"; }
    const char* getName() const override;

    void setSourceFormat(int32_t selector) override;
    bool usesSource(const AudioSource* source) const override { return source == source_; }
    float rms() const override;
    void rewind() override;
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) override;

    // 16-bit values of the data, and the data.
    virtual uint32_t valueCount() const;
    virtual const int16_t* sampleData() const;
    // At the end of the segment: decides what comes next; false ends playing.
    virtual bool atEnd();
    virtual bool simdEnabled() const;

    AudioSource* source() const { return source_; }
    const SamplerCursor& cursor() const { return cursor_; }
    SamplerCursor& cursor() { return cursor_; }
    int32_t startMarker() const { return startMarker_; }
    int32_t markerCursor() const { return markerCursor_; }

protected:
    // (valueCount x 1,024) / channels, at most kPositionLimit.
    uint32_t frameLimit() const;
    bool reachedEnd() override;

    SamplerCursor cursor_;
    int32_t startMarker_ = 0;
    int32_t markerCursor_ = 0;
    AudioSource* source_;
};

}  // namespace snd
