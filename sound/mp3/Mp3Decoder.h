// MPEG audio decoding frame by frame, over the mpg123 library.
//
// decode() takes the next compressed bytes (or none) and gives at most one
// decoded frame of 16-bit values, interleaved, in the channel count the
// decoder was made for. After every reset the first two frames decoded give
// nothing: a restarted stream is heard from its third frame on.
#pragma once

#include <cstdint>

namespace snd {

class Mp3Decoder {
public:
    enum Result {
        kError = -1,
        kFrame = 0,     // a frame was decoded (its values may be 0 after a reset)
        kNeedMore = 1   // more input is needed for the next frame
    };

    // The decoder delivers 'channels' channels (1 or 2) whatever the stream
    // holds. Null when no decoder can be made.
    static Mp3Decoder* create(uint32_t channels);

    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;
    ~Mp3Decoder();

    // Discards every byte and frame held.
    void reset();
    // Adds 'count' bytes of input (none for 0), then asks for a frame into
    // 'out' with room for 'outBytes' bytes (at least 4,608). 'produced' gets
    // the number of 16-bit values written.
    int decode(const uint8_t* input, uint32_t count, int16_t* out, uint32_t outBytes, int32_t* produced);

private:
    struct State;
    explicit Mp3Decoder(State* state) : state_(state) {}

    State* state_;
};

}  // namespace snd
