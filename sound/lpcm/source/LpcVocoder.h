// The LPC-10e vocoder: analysis of 180-sample frames into quantised
// parameters, and synthesis of speech from them, over explicit state
// records. Error correction is off: no parity in unvoiced frames, no
// smoothing delay in the decoder.
//
// Buffers keep the vocoder's own sample numbering (the index is the
// position the algorithm names), so a few leading entries stay unused.
#pragma once

#include "lpcm/source/LpcTables.h"

#include <cstdint>

namespace snd {
namespace lpc {

// One frame's quantised parameters.
struct FrameCodes {
    int32_t voiced[2] = {0, 0};  // the two half-frames
    int32_t pitch = 0;           // 7-bit code when both halves are voiced, else 2 x v1 + v2
    int32_t energy = 0;          // RMS code 0..31
    int32_t rc[kOrder] = {};     // coefficient codes, signed
};

struct EncoderState {
    EncoderState();

    // 100 Hz high-pass input filter.
    float z11 = 0.0f, z21 = 0.0f, z12 = 0.0f, z22 = 0.0f;

    // Analysis buffers: input and pre-emphasised speech 181..720, low-pass
    // speech 25..720, inverse-filtered speech 1..312 (the pitch window).
    float inbuf[721] = {};
    float pebuf[721] = {};
    float lpbuf[721] = {};
    float ivbuf[313] = {};
    float bias = 0.0f;
    float zpre = 0.0f;
    // Onsets (sample positions) 1..10, the next free slot.
    int32_t osbuf[11] = {};
    int32_t osptr = 1;
    // Per frame 1..3 (3 the one analysed): onset bounds, voicing and
    // analysis windows [frame][1..2]; voicing decisions per frame 0..3 and
    // half 1..2; RMS and coefficients delayed two frames.
    int32_t obound[4] = {};
    int32_t vwin[4][3] = {};
    int32_t awin[4][3] = {};
    int32_t voibuf[4][3] = {};
    float rmsbuf[4] = {};
    float rcbuf[4][kOrder + 1] = {};

    // Onset detector.
    float n = 0.0f, d = 1.0f, fpc = 0.0f;
    float l2buf[17] = {};
    float l2sum1 = 0.0f;
    int32_t l2ptr1 = 1, l2ptr2 = 9;
    int32_t lasti = 0;
    bool hyst = false;

    // Voicing detector: discriminant values per frame 1..3 and half 1..2,
    // and the running energies.
    float dither = 20.0f;
    float maxmin = 0.0f;
    float voice[4][3] = {};
    int32_t lbve = 3000, fbve = 3000;
    int32_t fbue = 187, ofbue = 187, sfbue = 187;
    int32_t lbue = 93, olbue = 93, slbue = 93;
    float snr = 1024.0f;

    // Dynamic pitch tracker.
    float s[kLagCount + 1] = {};
    int32_t p[3][kLagCount + 1] = {};
    int32_t ipoint = 0;
    float alphax = 0.0f;
};

struct DecoderState {
    DecoderState();

    int32_t iptold = 60;  // last voiced pitch

    // Synthesis output: samples made and not yet given out.
    float buf[2 * kFrame] = {};
    int32_t buflen = kFrame;

    // Pitch-synchronous interpolation.
    int32_t ivoico = 0;
    int32_t ipito = 0;
    float rmso = 1.0f;
    float rco[kOrder] = {};
    int32_t jsamp = 0;
    bool firstFrame = true;

    // Excitation and synthesis filters.
    int32_t ipo = 0;
    float exc[kMaxPitch + kOrder] = {};
    float exc2[kMaxPitch + kOrder] = {};
    float lpi1 = 0.0f, lpi2 = 0.0f, lpi3 = 0.0f;
    float hpi1 = 0.0f, hpi2 = 0.0f, hpi3 = 0.0f;
    float rmsoSynth = 0.0f;

    // Noise generator.
    int16_t y[5];
    int32_t j = 2, k = 5;

    // De-emphasis.
    float dei1 = 0.0f, dei2 = 0.0f, deo1 = 0.0f, deo2 = 0.0f, deo3 = 0.0f;
};

// Analyses 180 samples (about -1 to 1; the filter runs in place) and gives
// the quantised parameters of the frame two frames back.
void encodeSamples(float* speech, EncoderState& state, FrameCodes& codes);

// Dequantises a frame and synthesises it; writes 180 samples (about -1 to
// 1) and returns 180. The first frame's output is silence: the synthesis
// runs one frame behind.
int decodeSamples(const FrameCodes& codes, DecoderState& state, float* speech);

// The stages, for the tests and the benchmark.
void highPass100(float* speech, int count, EncoderState& state);
void analyse(const float* speech, EncoderState& state, int32_t voice[2], int32_t& pitchIndex, float& rms,
             float rc[kOrder]);
void quantise(const int32_t voice[2], int32_t pitchIndex, float rms, const float rc[kOrder], FrameCodes& codes);
// Pitch, voicing, RMS and coefficients of the received codes.
void dequantise(const FrameCodes& codes, DecoderState& state, int32_t voice[2], int32_t& pitch, float& rms,
                float rc[kOrder]);
void synthesise(const int32_t voice[2], int32_t pitch, float rms, float rc[kOrder], DecoderState& state,
                float* speech);
// The noise generator's next value.
int32_t nextNoise(DecoderState& state);
// The smoothing of the voicing decisions (voice[frame][half], frames 0 to
// 3) by the decisions around them and the discriminant values, once both
// halves of the analysed frame are decided; onset: an onset lies near.
void smoothVoicing(int32_t (&voice)[4][3], const float (&value)[4][3], bool onset);

}  // namespace lpc
}  // namespace snd
