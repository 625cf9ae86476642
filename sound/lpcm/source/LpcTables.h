// The constant tables of the LPC-10e vocoder (2,400 bit/s, 8,000 samples per
// second, frames of 180 samples, prediction order 10).
//
// Arrays are zero-based: what the vocoder calls entry i (counting from 1)
// sits at [i - 1]. Linear coefficient tables are listed in the order the
// quantiser and the dequantiser walk them; each says which coefficient its
// first entry serves.
#pragma once

#include <cstdint>

namespace snd {
namespace lpc {

constexpr int kOrder = 10;          // prediction order
constexpr int kFrame = 180;         // samples per frame (22.5 ms)
constexpr int kMaxPitch = 156;      // longest pitch period
constexpr int kMinPitch = 20;       // shortest pitch period
constexpr int kLagCount = 60;       // lags of the pitch search

// Lags (samples) of the average-magnitude-difference pitch search; the
// pitch index names a lag of this table.
extern const int32_t kLags[kLagCount];
// 7-bit pitch code of a voiced frame, by pitch index.
extern const int32_t kPitchCodes[kLagCount];
// Pitch of a received 7-bit code: above 4 a period in samples, 0 unvoiced,
// 1 a voicing transition, 3 not a code.
extern const int32_t kPitchOfCode[128];

// RMS quantiser levels, strictly decreasing from 1024 to 0.
extern const int32_t kRmsLevels[64];

// Log-area-ratio magnitude code of coefficients 1 and 2, by
// min(|rc x 32768| / 512, 63).
extern const int32_t kLarCodes[64];
// Their 7-bit reconstruction, read at 2 x |code|.
extern const int32_t kLarValues[32];

// Linear quantiser of coefficients 10 down to 3 (entry 0 serves
// coefficient 10): bias, scale and the low bits dropped.
extern const int32_t kLinearBias[8];
extern const float kLinearScale[8];
extern const int32_t kLinearDropBits[8];

// Dequantiser of coefficients 3 up to 10 (entry 0 serves coefficient 3):
// the mid-step offset, the scale and the bias.
extern const int32_t kLinearHalfStep[8];
extern const float kLinearUnscale[8];
extern const int32_t kLinearUnbias[8];
// Coded width of each coefficient as the dequantiser shifts it (1 and 2
// count the sign with the 7-bit magnitude).
extern const int32_t kCodedBits[kOrder];

// Voicing discriminant: 10 coefficients for each of 5 noise levels (the
// coefficients of level l at [l][0..9]; 8 weights, an unused one, the
// constant term), and the level thresholds.
extern const float kVoicingWeights[5][10];
extern const float kVoicingLevels[4];

// 31-tap low-pass filter of the pitch analysis: taps 0..15 (tap k and tap
// 30 - k share one value).
extern const float kLowPassTaps[16];

// Shape of the voiced excitation pulse.
extern const int32_t kPulseShape[25];
// Starting words of the noise generator.
extern const int16_t kNoiseSeeds[5];

}  // namespace lpc
}  // namespace snd
