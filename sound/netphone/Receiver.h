// The listening side of the net phone: one Receiver per remote speaker takes
// the host's packets into its bit stream and, rendered by the shared net-
// phone sound object's mixer, decodes the frames as it plays them.
//
// Receivers are fed on the host thread and rendered on the stream service's
// thread; the host's calls take the render lock (NetPhoneVoice.h).
#pragma once

#include "lpcm/source/Lpcm.h"
#include "stream/AudioStream.h"

#include <cstdint>

namespace snd {

class Receiver : public AudioStream {
public:
    static constexpr int32_t kStreamBytes = 2048;

    // 8,000 Hz mono 16-bit, with a fresh decoder and an empty stream.
    Receiver();
    ~Receiver() override;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    const char* getName() const override { return "$npstr"; }
    const char* className() const override { return "Receiver"; }

    // Appends a packet's frames; a packet larger than the free room is
    // dropped whole.
    void put(const uint8_t* bytes, int32_t length);
    // Empties the bit stream.
    void reset();
    // Adds the decoded samples; silent frames give nothing, and rendering
    // stops where the stream runs dry. The block's length, or -1 without a
    // bit stream.
    int32_t render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) override;

    bitstream* stream() const { return stream_; }
    int32_t samplesLeft() const { return valid_ - next_; }

private:
    bitstream* stream_;
    LpcmDecoder decoder_;
    float frame_[kLpcmFrameSamples] = {};
    int32_t next_ = 0;
    int32_t valid_ = 0;
};

}  // namespace snd
