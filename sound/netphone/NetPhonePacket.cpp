/*
 * Turns a stream of frame bits into whole bytes and back. The pad count in the first byte lets the
 * reader drop the filler bits exactly.
 */
#include "netphone/NetPhonePacket.h"

namespace snd {

int32_t writePacket(bitstream* packet, uint8_t* out, int32_t length) {
    const int32_t n = bitstreamCount(packet);
    // With n = 50, 53 % 8 is 5, so pad is 3 and the packet is 56 bits, or 7 bytes. The outer % 8
    // turns a pad of 8 into 0.
    const int32_t pad = (8 - (n + 3) % 8) % 8;
    bitstreamPrepend(packet, static_cast<uint32_t>(pad), 3);
    if (pad > 0) bitstreamWrite(packet, 0, pad);
    int32_t bytes = bitstreamCount(packet) / 8;
    if (bytes > length) bytes = length;
    for (int32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(bitstreamRead(packet, 8));
    return bytes;
}

int32_t packetPayloadBits(const uint8_t* bytes, int32_t length) {
    if (length <= 0) return -1;
    return 8 * length - (bytes[0] & 7) - 3;
}

bool readPacket(bitstream* stream, const uint8_t* bytes, int32_t length) {
    const int32_t payload = packetPayloadBits(bytes, length);
    if (payload < 0) return false;
    if (bitstreamSize(stream) - 1 - bitstreamCount(stream) < payload) return false;
    int32_t left = payload;
    // The first byte has only five payload bits, above the pad count.
    const int32_t first = left < 5 ? left : 5;
    bitstreamWrite(stream, static_cast<uint32_t>(bytes[0] >> 3), first);
    left -= first;
    for (int32_t i = 1; i < length && left > 0; ++i) {
        const int32_t take = left < 8 ? left : 8;
        bitstreamWrite(stream, bytes[i], take);
        left -= take;
    }
    return true;
}

}  // namespace snd
