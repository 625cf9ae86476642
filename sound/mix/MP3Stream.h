// Plays an MP3 source by decoding it one frame at a time and letting the
// sampler render the decoded frame. Compressed bytes are read 128 at a time
// as the decoder asks for them, from memory or from the source's open file.
#pragma once

#include "mix/Sampler.h"

#include <cstdint>

namespace snd {

class Mp3Decoder;

class MP3Stream : public Sampler {
public:
    MP3Stream(AudioSource* source, uint32_t mode);
    ~MP3Stream() override;

    const char* className() const override { return "MP3Stream"; }

    // Restarts decoding from byte 0 with a reset decoder.
    void rewind() override;
    uint32_t valueCount() const override { return static_cast<uint32_t>(decodedValues_); }
    const int16_t* sampleData() const override { return pcm_; }
    // Decodes the next frame; at the end of the data a looping stream starts
    // again from byte 0. False when nothing more plays.
    bool atEnd() override;
    bool simdEnabled() const override { return false; }

    uint32_t filePosition() const { return filePos_; }
    bool hasDecoder() const { return decoder_ != nullptr; }

    // Bytes of room offered to the decoder.
    static constexpr uint32_t kDecodeBytes = 8192;

private:
    Mp3Decoder* decoder_;
    uint32_t filePos_ = 0;
    int32_t decodedValues_ = 0;
    // The frame, a copy of its last frame, and room for the sampler to read
    // one more frame past the end.
    int16_t pcm_[kDecodeBytes / 2 + 8] = {};
};

}  // namespace snd
