/*
 * Queues encoded voice frames and packs them for the host. putFrame() writes a presence bit and,
 * for sound, an encoded frame to pending_; getData() moves whole frames into packet_ and lets
 * writePacket() add the padding and copy the bytes out. The encoder's state carries over from
 * frame to frame.
 */
#include "netphone/LpcmInputCodec.h"

#include "base/SoundError.h"
#include "base/SoundLog.h"
#include "netphone/NetPhonePacket.h"

namespace snd {

namespace {

// Bits of the next pending frame with its presence bit; 0 when none.
int32_t nextFrameBits(const bitstream* pending) {
    const int32_t count = bitstreamCount(pending);
    if (count <= 0) return 0;
    if (bitstreamPeek(pending, 1, 0) == 0) return 1;
    // A presence bit with nothing behind it counts as one bit, so the next bit is never peeked at
    // past the end.
    if (count < 2) return 1;
    return 1 + (bitstreamPeek(pending, 1, 1) ? kLpcmVoicedBits : kLpcmUnvoicedBits);
}

}  // namespace

LpcmInputCodec::LpcmInputCodec() : pending_(bitstreamCreate(1024)), packet_(bitstreamCreate(128)) {
    if (!pending_ || !packet_) {
        // C++ runs no destructor for an object whose constructor throws, so a stream that was made
        // has to be freed here.
        bitstreamDestroy(pending_);
        bitstreamDestroy(packet_);
        raiseStdError(this, kErrInvalidParameter);
    }
}

LpcmInputCodec::~LpcmInputCodec() {
    bitstreamDestroy(pending_);
    bitstreamDestroy(packet_);
}

void LpcmInputCodec::resetStream() { bitstreamReset(pending_); }

void LpcmInputCodec::putFrame(const float* frame) {
    if (!frame) {
        bitstreamWrite(pending_, 0, 1);
        return;
    }
    bitstreamWrite(pending_, 1, 1);
    encodeFrame(pending_, frame, encoder_);
}

int32_t LpcmInputCodec::getData(uint8_t* buffer, int32_t length) {
    if (bitstreamCount(pending_) == 0 || length <= 0) return 0;
    // Frames whose packet would not fit the host's buffer stay pending, so
    // that every packet the host gets is whole.
    const int32_t room = 8 * (length < kPacketMaxBytes ? length : kPacketMaxBytes) - 3;
    while (bitstreamCount(pending_) > 0 && bitstreamCount(packet_) < kPacketFrameLimit) {
        if (bitstreamCount(packet_) + nextFrameBits(pending_) > room) break;
        if (bitstreamRead(pending_, 1) == 0) {
            bitstreamWrite(packet_, 0, 1);
            continue;
        }
        bitstreamWrite(packet_, 1, 1);
        int32_t voiced, pitch, energy, rc[10];
        const int error = readFrame(pending_, voiced, pitch, energy, rc);
        if (error != 0) {
            logError("TEST : STREAM CORRUPTED %d %d\n", error, bitstreamCount(pending_));
            continue;
        }
        writeFrame(packet_, voiced, pitch, energy, rc);
    }
    // Reached when even the first frame exceeds the room; it stays pending for a call with a
    // larger buffer.
    if (bitstreamCount(packet_) == 0) return 0;
    return writePacket(packet_, buffer, length);
}

bool LpcmInputCodec::readByte(uint8_t& byte) {
    // These are raw pending bits, without a packet's pad count, and a byte may end inside a frame.
    if (bitstreamCount(pending_) < 8) return false;
    byte = static_cast<uint8_t>(bitstreamRead(pending_, 8));
    return true;
}

}  // namespace snd
