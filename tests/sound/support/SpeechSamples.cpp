/*
 * Makes 16-bit test speech at 8,000 samples per second and measures signal levels. A spoken phrase
 * goes from espeak-ng's WAV file through the chunk reader and, at another rate, through the
 * resampler. The synthetic signals drive resonators with pulses or noise and are then scaled to
 * the wanted peak. Nothing is kept between calls, so equal arguments give equal synthetic signals.
 */
#include "SpeechSamples.h"

#include "support/SoundTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>


namespace soundtest {

namespace {

// The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is signed. The
// caller checks that four bytes are there.
uint32_t u32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Limits before rounding, so that the narrowing cast cannot wrap a loud sample to the other sign.
int16_t clamp16(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(std::lround(v));
}

// A two-pole resonator.
struct Resonator {
    double a1, a2, g, y1 = 0, y2 = 0;
    Resonator(double freq, double bandwidth, double rate) {
        // The pole radius stays below 1 for a positive bandwidth, so the ringing dies away; a
        // wider band dies faster. 130 Hz at 8,000 gives r of about 0.950 and a gain g of about
        // 0.050.
        const double r = std::exp(-kPi * bandwidth / rate);
        a1 = 2 * r * std::cos(2 * kPi * freq / rate);
        a2 = -r * r;
        g = 1 - r;
    }
    double step(double x) {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

std::vector<int16_t> normalised(const std::vector<double>& s, float level) {
    // The tiny starting peak keeps silence from dividing by zero. The level sets the peak, not the
    // RMS: at 0.5 the largest sample comes to about 16,384.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = clamp16(s[i] / peak * level * 32767.0);
    return out;
}

}  // namespace

// The "fmt " chunk must come before "data", since data is taken only once mono and 16 bits are
// known. The rate may be set even when the result is empty.
std::vector<int16_t> waveSamples(const std::string& b, int& rate) {
    rate = 0;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
    size_t at = 12;
    int channels = 0, bits = 0;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        // The loop's condition keeps the subtraction below from going under zero.
        uint32_t size = u32(b, at + 4);
        // espeak-ng writing to a pipe leaves the sizes open.
        if (size > b.size() - at - 8) size = static_cast<uint32_t>(b.size() - at - 8);
        if (id == "fmt " && size >= 16) {
            channels = u16(b, at + 10);
            rate = static_cast<int>(u32(b, at + 12));
            bits = u16(b, at + 22);
        } else if (id == "data" && channels == 1 && bits == 16) {
            std::vector<int16_t> out(size / 2);
            for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(u16(b, at + 8 + 2 * i));
            return out;
        }
        // Chunks start at even offsets: a 5-byte payload moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return {};
}

// Both rates must be positive. From 22,050 to 8,000, step is about 2.756 input samples, the cutoff
// 0.9 x 8,000 / 22,050 = 0.327 and the kernel reaches 24 x 3 = 72 input samples to either side.
// Samples beyond the ends count as silence.
std::vector<int16_t> resample(const std::vector<int16_t>& in, int fromRate, int toRate) {
    const double step = static_cast<double>(fromRate) / toRate;
    const double cutoff = 0.9 * std::min(1.0, static_cast<double>(toRate) / fromRate);  // of the input's Nyquist
    const int half = 24;
    const size_t n = static_cast<size_t>(static_cast<double>(in.size()) / step);
    std::vector<int16_t> out(n);
    for (size_t k = 0; k < n; ++k) {
        const double centre = static_cast<double>(k) * step;
        const long c = static_cast<long>(std::floor(centre));
        double sum = 0.0;
        for (long i = c - half * static_cast<long>(std::ceil(step)); i <= c + half * static_cast<long>(std::ceil(step)); ++i) {
            if (i < 0 || i >= static_cast<long>(in.size())) continue;
            const double x = (static_cast<double>(i) - centre) * cutoff;
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = static_cast<double>(i) - centre;
            const double span = half * std::ceil(step);
            // The cosine window is zero at the span and would rise again past it; the loop's first
            // index can lie there when centre is fractional.
            if (std::fabs(w) >= span) continue;
            const double window = 0.5 + 0.5 * std::cos(kPi * w / span);
            // The factor cutoff makes up for the wider sinc, whose weights sum to about 1 /
            // cutoff, and so keeps the level.
            sum += in[static_cast<size_t>(i)] * sinc * window * cutoff;
        }
        out[k] = clamp16(sum);
    }
    return out;
}

std::vector<int16_t> spokenPhrase(const std::string& text, const std::string& folder) {
    const std::string path = folder + "/phrase.wav";
    const std::string command = "espeak-ng -s 150 -w '" + path + "' '" + text + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::stringstream bytes;
    bytes << file.rdbuf();
    int rate = 0;
    std::vector<int16_t> samples = waveSamples(bytes.str(), rate);
    // A file that cannot be read as mono 16-bit also counts as no phrase.
    if (samples.empty() || rate <= 0) return {};
    return rate == 8000 ? samples : resample(samples, rate, 8000);
}

std::vector<int16_t> voicedSignal(int samples, float period, float endPeriod, float level) {
    std::vector<double> s(static_cast<size_t>(samples));
    Resonator f1(700, 130, 8000), f2(1220, 70, 8000), f3(2600, 160, 8000);
    double phase = 0.0;
    for (int i = 0; i < samples; ++i) {
        // The period glides linearly: from 80 to 40 over 161 samples it is 60 at sample 80. The
        // max avoids dividing by zero for a single sample.
        const double p = period + (endPeriod - period) * i / std::max(1, samples - 1);
        phase += 1.0 / p;
        double x = 0.0;
        if (phase >= 1.0) {
            // Keeping the remainder lets fractional periods average out: 62.5 gives gaps of 62 and
            // 63 samples.
            phase -= 1.0;
            x = 1.0;
        }
        const double v = f1.step(x) + 0.6 * f2.step(x) + 0.3 * f3.step(x);
        s[static_cast<size_t>(i)] = v;
    }
    return normalised(s, level);
}

std::vector<int16_t> unvoicedSignal(int samples, float level, uint32_t seed) {
    // The test's own generator, so that other users of the run time's one
    // sequence do not change the signal.
    uint32_t state = seed;
    std::vector<double> s(static_cast<size_t>(samples));
    Resonator f(3000, 800, 8000);
    for (int i = 0; i < samples; ++i) {
        state = state * 214013u + 2531011u;
        // Fifteen bits, 0 to 32,767, become noise from -1 to just below 1.
        s[static_cast<size_t>(i)] = f.step(static_cast<double>((state >> 16) & 0x7FFF) / 16384.0 - 1.0);
    }
    return normalised(s, level);
}

// A range reaching past the end is averaged over the samples there are: 20 from index 90 of 100
// averages 10. With none the result is 0.
double rmsOf(const std::vector<float>& samples, size_t first, size_t count) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = first; i < first + count && i < samples.size(); ++i, ++n) sum += samples[i] * samples[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace soundtest
