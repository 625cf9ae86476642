// spandsp's LPC-10 coder as the voice codec's oracle and the benchmark's
// peer (a separate implementation of the same vocoder). Available when
// the build found libspandsp (UX7_HAVE_SPANDSP); the tests that need it are
// skipped otherwise.
#pragma once

#include <cstdint>
#include <vector>

namespace soundtest {

// One frame as spandsp's encoder quantised it.
struct OracleFrame {
    int32_t pitchCode = 0;  // 7 bits: a pitch code, 0 both halves unvoiced, 127 halves differ
    int32_t energy = 0;
    int32_t rc[10] = {};
};

bool oracleAvailable();
// Encodes whole frames of 180 samples; one entry a frame.
std::vector<OracleFrame> oracleEncode(const std::vector<int16_t>& samples);
// Decodes frames through spandsp's decoder (180 samples a frame).
std::vector<int16_t> oracleDecode(const std::vector<OracleFrame>& frames);
// Encodes and decodes through spandsp (samples out, one frame behind in).
std::vector<int16_t> oracleRoundTrip(const std::vector<int16_t>& samples);

// Opaque coder pair for the benchmark: encode then decode 'frames' frames.
struct OracleCoder;
OracleCoder* oracleCoderNew();
void oracleCoderRun(OracleCoder* coder, const int16_t* in, int16_t* out, int frames);
void oracleCoderDelete(OracleCoder* coder);

}  // namespace soundtest
