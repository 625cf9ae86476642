/*
 * Runs LPC-10 frames of 180 samples through spandsp, or compiles to stubs giving empty results
 * when UX7_HAVE_SPANDSP is not defined. Encoding unpacks spandsp's 7 bytes a frame into
 * parameters, and decoding packs parameters back into such bytes; the round trip and the
 * benchmark's coder pass the bytes straight from encoder to decoder. The coder states carry over
 * from frame to frame, so frames must be fed in stream order.
 */
#include "SpandspOracle.h"

#ifdef UX7_HAVE_SPANDSP
#include <spandsp.h>
#endif

namespace soundtest {

#ifdef UX7_HAVE_SPANDSP

namespace {

// The vocoder's channel order of the 53 parameter bits: which parameter
// gives each bit (1 pitch code, 2 energy, 4..13 coefficients 10 down to
// 1), each parameter least significant bit first. spandsp packs them first
// bit highest, then the synchronisation bit, in 7 bytes.
const int kChannelOrder[53] = {13, 12, 11, 1, 2, 13, 12, 11, 1, 2, 13, 10, 11, 2, 1, 10, 13, 12,
                               11, 10, 2, 13, 12, 11, 10, 2, 1, 12, 7, 6, 1, 10, 9, 8, 7, 4,
                               6, 9, 8, 7, 5, 1, 9, 8, 4, 6, 1, 5, 9, 8, 7, 5, 6};
// Widths of coefficients 1 to 10. Their 41 bits, with 7 of pitch and 5 of energy, make the 53, so
// each width must equal the number of times kChannelOrder names that coefficient.
const int kCoefficientBits[10] = {5, 5, 5, 5, 4, 4, 4, 4, 3, 2};

// The synchronisation bit, the 54th, is not read.
OracleFrame unpack(const uint8_t* bytes) {
    int32_t slot[14] = {};
    int32_t taken[14] = {};
    for (int b = 0; b < 53; ++b) {
        const int bit = (bytes[b / 8] >> (7 - b % 8)) & 1;
        const int s = kChannelOrder[b];
        // taken counts the bits a slot has so far, which is the place of its next, more
        // significant bit.
        slot[s] |= bit << taken[s]++;
    }
    OracleFrame f;
    f.pitchCode = slot[1];
    f.energy = slot[2];
    for (int k = 1; k <= 10; ++k) {
        const int32_t v = slot[14 - k];
        const int bits = kCoefficientBits[k - 1];
        // Sign extension from the coefficient's own width: 5 bits holding 29 have the top bit 16
        // set and give 29 - 32 = -3.
        f.rc[k - 1] = (v & (1 << (bits - 1))) ? v - (1 << bits) : v;
    }
    return f;
}

void pack(const OracleFrame& f, int sync, uint8_t* bytes) {
    int32_t slot[14] = {};
    slot[1] = f.pitchCode;
    slot[2] = f.energy;
    // The mask makes a negative coefficient a non-negative two's complement pattern that can be
    // shifted out: -3 becomes 0x7FFD, whose low five bits are 29 again. Bits above the field's
    // width are never sent.
    for (int k = 1; k <= 10; ++k) slot[14 - k] = f.rc[k - 1] & 0x7FFF;
    for (int i = 0; i < 7; ++i) bytes[i] = 0;
    for (int b = 0; b < 54; ++b) {
        int bit;
        if (b == 53) {
            bit = sync & 1;
        } else {
            int32_t& v = slot[kChannelOrder[b]];
            bit = v & 1;
            v >>= 1;
        }
        bytes[b / 8] = static_cast<uint8_t>(bytes[b / 8] | bit << (7 - b % 8));
    }
}

}  // namespace

bool oracleAvailable() { return true; }

std::vector<int16_t> oracleDecode(const std::vector<OracleFrame>& frames) {
    lpc10_decode_state_t* decoder = lpc10_decode_init(nullptr, 0);
    std::vector<int16_t> out(frames.size() * 180);
    for (size_t i = 0; i < frames.size(); ++i) {
        uint8_t bytes[7];
        // The synchronisation bit alternates 0, 1, 0, ... from frame to frame.
        pack(frames[i], static_cast<int>(i & 1), bytes);
        lpc10_decode(decoder, &out[i * 180], bytes, 7);
    }
    lpc10_decode_free(decoder);
    return out;
}

std::vector<OracleFrame> oracleEncode(const std::vector<int16_t>& samples) {
    std::vector<OracleFrame> frames;
    lpc10_encode_state_t* encoder = lpc10_encode_init(nullptr, 0);
    // Samples after the last whole frame are dropped: 400 samples give 2 frames.
    const size_t count = samples.size() / 180;
    for (size_t i = 0; i < count; ++i) {
        uint8_t bytes[7];
        lpc10_encode(encoder, bytes, &samples[i * 180], 180);
        frames.push_back(unpack(bytes));
    }
    lpc10_encode_free(encoder);
    return frames;
}

std::vector<int16_t> oracleRoundTrip(const std::vector<int16_t>& samples) {
    lpc10_encode_state_t* encoder = lpc10_encode_init(nullptr, 0);
    lpc10_decode_state_t* decoder = lpc10_decode_init(nullptr, 0);
    const size_t count = samples.size() / 180;
    std::vector<int16_t> out(count * 180);
    for (size_t i = 0; i < count; ++i) {
        uint8_t bytes[7];
        lpc10_encode(encoder, bytes, &samples[i * 180], 180);
        lpc10_decode(decoder, &out[i * 180], bytes, 7);
    }
    lpc10_encode_free(encoder);
    lpc10_decode_free(decoder);
    return out;
}

struct OracleCoder {
    lpc10_encode_state_t* encoder;
    lpc10_decode_state_t* decoder;
};

OracleCoder* oracleCoderNew() {
    return new OracleCoder{lpc10_encode_init(nullptr, 0), lpc10_decode_init(nullptr, 0)};
}

// Successive calls continue one stream, as both states live in the coder. Both buffers must hold
// frames * 180 samples.
void oracleCoderRun(OracleCoder* coder, const int16_t* in, int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        uint8_t bytes[7];
        lpc10_encode(coder->encoder, bytes, in + i * 180, 180);
        lpc10_decode(coder->decoder, out + i * 180, bytes, 7);
    }
}

void oracleCoderDelete(OracleCoder* coder) {
    if (!coder) return;
    lpc10_encode_free(coder->encoder);
    lpc10_decode_free(coder->decoder);
    delete coder;
}

#else

// Without the library oracleCoderRun leaves its output untouched, so callers ask oracleAvailable
// first.
bool oracleAvailable() { return false; }
std::vector<OracleFrame> oracleEncode(const std::vector<int16_t>&) { return {}; }
std::vector<int16_t> oracleRoundTrip(const std::vector<int16_t>&) { return {}; }
std::vector<int16_t> oracleDecode(const std::vector<OracleFrame>&) { return {}; }
struct OracleCoder {};
OracleCoder* oracleCoderNew() { return nullptr; }
void oracleCoderRun(OracleCoder*, const int16_t*, int16_t*, int) {}
void oracleCoderDelete(OracleCoder*) {}

#endif

}  // namespace soundtest
