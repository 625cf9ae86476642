// The net-phone packet the host carries between players: a 3-bit pad count
// P, the frames (a presence bit 1 and an encoded frame, or 0 alone for a
// silent frame), then P zero bits up to a whole byte; bit i of a byte is the
// i-th bit of the stream, least significant first. At most 64 bytes.
#pragma once

#include "lpcm/source/Bitstream.h"

#include <cstdint>

namespace snd {

// Packets hold frames while they have fewer bits than this.
constexpr int32_t kPacketFrameLimit = 449;
constexpr int32_t kPacketMaxBytes = 64;

// Puts the pad count in front of the stream's bits and the pad after them,
// then copies whole bytes out (at most 'length'); bits not copied stay.
// Returns the bytes copied.
int32_t writePacket(bitstream* packet, uint8_t* out, int32_t length);
// The payload bits of a packet of 'length' bytes; negative for a packet
// shorter than its own pad.
int32_t packetPayloadBits(const uint8_t* bytes, int32_t length);
// Appends the packet's payload to the stream; false (nothing appended) when
// the stream lacks the room or the packet is malformed.
bool readPacket(bitstream* stream, const uint8_t* bytes, int32_t length);

}  // namespace snd
