/*
 * Packs vocoder frames into a bitstream and unpacks them again. Encoding goes through
 * lpc::encodeSamples, frameFields and writeFrame; decoding goes through readFrame,
 * lpc::decodeSamples and postFilter. Writer and reader walk one width table in the same order, so
 * they must change together. The state records carry memory between frames, so each stream needs
 * its own.
 */
#include "lpcm/source/Lpcm.h"

namespace snd {

const int32_t kLpcmFieldBits[12] = {7, 5, 5, 5, 5, 5, 4, 4, 4, 4, 3, 2};

namespace {

// Two's complement in the given width: with 5 bits, 29 has the top bit (16) set and becomes 29 -
// 32 = -3, while 15 stays 15.
int32_t signExtend(uint32_t value, int32_t bits) {
    const uint32_t top = 1u << (bits - 1);
    return (value & top) ? static_cast<int32_t>(value) - (1 << bits) : static_cast<int32_t>(value);
}

// Keeps the low bits without clamping: -3 in 5 bits is stored as 29, but 16 would read back as
// -16.
uint32_t field(int32_t value, int32_t bits) {
    return static_cast<uint32_t>(value & 0x7FFF) & ((1u << bits) - 1u);
}

}  // namespace

void frameFields(const lpc::FrameCodes& codes, int32_t& voiced, int32_t& pitch) {
    voiced = codes.voiced[0] != 0 && codes.voiced[1] != 0 ? 1 : 0;
    pitch = codes.pitch;
}

int32_t writeFrame(bitstream* stream, int32_t voiced, int32_t pitch, int32_t energy, const int32_t rc[10]) {
    const bool v = voiced != 0;
    bitstreamWrite(stream, v ? 1u : 0u, 1);
    bitstreamWrite(stream, field(pitch, v ? 7 : 2), v ? 7 : 2);
    bitstreamWrite(stream, field(energy, kLpcmFieldBits[1]), kLpcmFieldBits[1]);
    const int count = v ? 10 : 4;
    for (int i = 0; i < count; ++i) bitstreamWrite(stream, field(rc[i], kLpcmFieldBits[2 + i]), kLpcmFieldBits[2 + i]);
    return kLpcmVoicedBits;
}

int readFrame(bitstream* stream, int32_t& voiced, int32_t& pitch, int32_t& energy, int32_t rc[10]) {
    bitstreamClearError();
    voiced = static_cast<int32_t>(bitstreamRead(stream, 1));
    pitch = static_cast<int32_t>(bitstreamRead(stream, voiced ? 7 : 2));
    energy = static_cast<int32_t>(bitstreamRead(stream, kLpcmFieldBits[1]));
    const int count = voiced ? 10 : 4;
    for (int i = 0; i < 10; ++i) {
        const int32_t bits = kLpcmFieldBits[2 + i];
        rc[i] = i < count ? signExtend(bitstreamRead(stream, bits), bits) : 0;
    }
    return bitstreamError();
}

int32_t encodeFrame(bitstream* stream, const float* samples, LpcmEncoder& state) {
    // encodeSamples filters in place, so it gets a copy and the caller's samples stay unchanged.
    float speech[kLpcmFrameSamples];
    for (int i = 0; i < kLpcmFrameSamples; ++i) speech[i] = samples[i];
    lpc::FrameCodes codes;
    lpc::encodeSamples(speech, state.analysis, codes);
    int32_t voiced, pitch;
    frameFields(codes, voiced, pitch);
    return writeFrame(stream, voiced, pitch, codes.energy, codes.rc);
}

int decodeFrame(bitstream* stream, float* samples, LpcmDecoder& state) {
    lpc::FrameCodes codes;
    int32_t voiced;
    // An incomplete frame returns before samples or the synthesis state are touched.
    if (readFrame(stream, voiced, codes.pitch, codes.energy, codes.rc) != 0) return 0;
    lpc::decodeSamples(codes, state.synthesis, samples);
    postFilter(samples, kLpcmFrameSamples, state);
    return kLpcmFrameSamples;
}

void postFilter(float* samples, int count, LpcmDecoder& state) {
    float s1 = state.post1, s2 = state.post2;
    for (int i = 0; i < count; ++i) {
        const float x = samples[i];
        const float b = 0.11109468f * x;
        const float u = s2 + b;
        s2 = 1.7872350f * u + s1;
        s1 = -0.8222480f * u - b;
        samples[i] = x + u;
    }
    // Saved so that the next frame continues the resonance without a break.
    state.post1 = s1;
    state.post2 = s2;
}

}  // namespace snd
