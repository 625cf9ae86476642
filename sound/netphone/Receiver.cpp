/*
 * Buffers a speaker's packets as bits and decodes them one frame at a time while rendering. put()
 * fills stream_; render() drains it through frame_, where next_ and valid_ mark the samples still
 * to play, so a frame can span two blocks.
 */
#include "netphone/Receiver.h"

#include "netphone/NetPhonePacket.h"
#include "netphone/NetPhoneVoice.h"

namespace snd {

Receiver::Receiver() : stream_(bitstreamCreate(kStreamBytes)) { format_.set(8000, 1, 16); }

Receiver::~Receiver() { bitstreamDestroy(stream_); }

void Receiver::put(const uint8_t* bytes, int32_t length) {
    playNetPhoneObject();
    if (!stream_ || !bytes) return;
    readPacket(stream_, bytes, length);
}

// Samples already decoded into frame_ are untouched and still play.
void Receiver::reset() { bitstreamReset(stream_); }

int32_t Receiver::render(int32_t* buffer, int32_t count, const AudioFormat* outputFormat) {
    if (!stream_) return -1;
    AudioStream::render(buffer, count, outputFormat);
    for (int32_t i = 0; i < count;) {
        if (next_ < valid_) {
            const int32_t sample = static_cast<int32_t>(frame_[next_++] * 32768.0f);
            // A decoded 0.5 becomes 16384 and is added as 4194304; adding keeps what is already in
            // the buffer.
            buffer[i++] += sample * 256;  // 24.8 fixed point
            continue;
        }
        if (bitstreamCount(stream_) == 0) break;
        if (bitstreamRead(stream_, 1) == 1) {
            next_ = 0;
            valid_ = decodeFrame(stream_, frame_, decoder_);
            if (valid_ == 0) break;  // a broken frame: wait for the next packet
            continue;
        }
        // A silent frame gives no samples; so do the ones after it.
        while (bitstreamCount(stream_) > 0 && bitstreamPeek(stream_, 1, 0) == 0) bitstreamRead(stream_, 1);
    }
    return count;
}

}  // namespace snd
