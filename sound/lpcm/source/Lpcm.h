// The net phone's voice codec "lpcm": LPC-10e frames of 180 samples at
// 8,000 samples per second, packed in the library's own form (an explicit
// voicing bit, a short form for unvoiced frames, no synchronisation bit and
// no error protection), carried in bitstreams, with a resonant post-filter
// on the decoded speech.
//
// Frame, in stream order, each field least significant bit first:
//   voicing 1 (1 when both halves are voiced)
//   pitch 7 (voiced: the 7-bit pitch code) or 2 (2 x first half + second)
//   energy 5
//   coefficients 1..4: 5 bits each; voiced frames only: 5..8 4 bits,
//   9 3 bits, 10 2 bits (two's complement in their width)
// 54 bits voiced, 28 unvoiced.
#pragma once

#include "lpcm/source/Bitstream.h"
#include "lpcm/source/LpcVocoder.h"

#include <cstdint>

namespace snd {

constexpr int kLpcmFrameSamples = lpc::kFrame;
constexpr int kLpcmVoicedBits = 54;
constexpr int kLpcmUnvoicedBits = 28;

// Field widths: pitch, energy, then coefficients 1..10.
extern const int32_t kLpcmFieldBits[12];

struct LpcmEncoder {
    lpc::EncoderState analysis;
};

struct LpcmDecoder {
    lpc::DecoderState synthesis;
    float post1 = 0.0f;  // post-filter states
    float post2 = 0.0f;
};

// Writes one frame; returns 54 whatever its length.
int32_t writeFrame(bitstream* stream, int32_t voiced, int32_t pitch, int32_t energy, const int32_t rc[10]);
// Reads one frame (coefficients 5..10 are 0 after an unvoiced one); the
// error flag, cleared: 0 when the frame was whole.
int readFrame(bitstream* stream, int32_t& voiced, int32_t& pitch, int32_t& energy, int32_t rc[10]);
// Encodes 180 samples (-1 to 1) and writes the frame.
int32_t encodeFrame(bitstream* stream, const float* samples, LpcmEncoder& state);
// Reads and decodes one frame into 180 samples (about -1 to 1); 180, or 0
// when no whole frame could be read (nothing is produced then).
int decodeFrame(bitstream* stream, float* samples, LpcmDecoder& state);
// The post-filter: adds a two-pole resonance near 217 Hz, in place.
void postFilter(float* samples, int count, LpcmDecoder& state);

// A frame's codes as the frame format carries them.
void frameFields(const lpc::FrameCodes& codes, int32_t& voiced, int32_t& pitch);

}  // namespace snd
