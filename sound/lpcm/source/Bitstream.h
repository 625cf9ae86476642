// A ring of bits read through reader handles: what the voice codec's frames
// travel in. Bits are addressed least significant first (bit p is bit p & 7
// of byte p / 8), and values are written and read least significant bit
// first.
//
// Every stream the library makes has one reader. The module's error flag is
// one for all streams: 0 none, 1 no stream, 2 too few bits. It is sticky:
// while it is set every read gives 0; readFrame clears it.
#pragma once

#include <cstdint>

namespace snd {

struct BitBuffer;

// One reader of a bit buffer.
struct bitstream {
    uint32_t readPosition;
    BitBuffer* buffer;
    bitstream* next;  // the readers sharing the buffer, in a circle
};

enum BitstreamError : int { kBitsOk = 0, kBitsNoStream = 1, kBitsTooFew = 2 };

// A stream over a buffer of 'bytes' rounded up to a power of two, zeroed.
// Null after a line on standard error for a count of 0 or less, or when
// memory runs out.
bitstream* bitstreamCreate(int32_t bytes);
void bitstreamDestroy(bitstream* stream);
// Empties the stream: every reader moves to the write position.
void bitstreamReset(bitstream* stream);
// Unread bits.
int32_t bitstreamCount(const bitstream* stream);
// Capacity in bits (8 x the buffer's bytes).
int32_t bitstreamSize(const bitstream* stream);
// Writes the low n bits of the value, as many as there is room for (one
// bit always stays free); returns the bits written.
int32_t bitstreamWrite(bitstream* stream, uint32_t value, int32_t n);
// The next n bits, or 0 (and the error flag) with no stream or too few.
uint32_t bitstreamRead(bitstream* stream, int32_t n);
// n bits from 'offset' bits past the read position, without moving it.
uint32_t bitstreamPeek(const bitstream* stream, int32_t n, int32_t offset);
// Puts n bits back in front of the unread ones, so that reading gives the
// value's bit 0 first; needs room for n + 1 more bits, else sets the error
// flag and changes nothing.
bool bitstreamPrepend(bitstream* stream, uint32_t value, int32_t n);
// The error flag, cleared.
int bitstreamError();
void bitstreamClearError();

}  // namespace snd
