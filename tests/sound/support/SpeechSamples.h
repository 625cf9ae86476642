// Speech for the voice codec's tests, made at test time: a phrase spoken by
// espeak-ng (when it is installed) brought to 8,000 samples per second, and
// synthetic voiced and unvoiced signals that need nothing installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// The phrase spoken by espeak-ng at 8,000 samples per second, 16-bit; empty
// when espeak-ng cannot be run. 'folder' takes the temporary WAV file.
std::vector<int16_t> spokenPhrase(const std::string& text, const std::string& folder);

// A vowel-like buzz: a pitch pulse train (period in samples, gliding from
// 'period' to 'endPeriod') through three formant resonators, at about
// 'level' of full scale.
std::vector<int16_t> voicedSignal(int samples, float period, float endPeriod, float level);
// Noise shaped like a fricative.
std::vector<int16_t> unvoicedSignal(int samples, float level, uint32_t seed);

// Resampling by a windowed sinc, low-passed below the lower rate's Nyquist.
std::vector<int16_t> resample(const std::vector<int16_t>& in, int fromRate, int toRate);
// The 16-bit mono samples and the rate of a RIFF WAVE file's bytes; empty
// when it is not one.
std::vector<int16_t> waveSamples(const std::string& bytes, int& rate);

// The RMS of samples [first, first + count).
double rmsOf(const std::vector<float>& samples, size_t first, size_t count);

}  // namespace soundtest
