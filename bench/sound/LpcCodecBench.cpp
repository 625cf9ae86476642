// The voice codec: encoding and decoding 60 s of speech (espeak-ng's voice
// when it is installed, else a synthetic one), through the library's frames
// and bit stream, as times faster than real time; next to spandsp's LPC-10
// on the same input in the same run where libspandsp is installed, and the
// two timed alternately in one benchmark for their ratio.
#include "lpcm/source/Lpcm.h"

#include "support/SpandspOracle.h"
#include "support/SpeechSamples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 60.0;
constexpr size_t kSamples = static_cast<size_t>(kSeconds * 8000);

// 60 s of speech at 8,000 samples per second.
const std::vector<int16_t>& speech() {
    static const std::vector<int16_t> samples = [] {
        // espeak-ng speaks into a folder of its own, removed at once.
        std::string folder = (std::filesystem::temp_directory_path() / "ux7-codecbench-XXXXXX").string();
        std::vector<int16_t> phrase;
        if (mkdtemp(folder.data())) {
            phrase = soundtest::spokenPhrase(
                "Bandits at twelve o clock high, break left now. Mayday, engine on fire, bailing out over the "
                "channel. Roger, returning to base, fuel is low.",
                folder);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        if (phrase.empty()) {
            for (int s = 0; s < 20; ++s) {
                const std::vector<int16_t> v = soundtest::voicedSignal(2400, 50.0f + 3.0f * s, 70.0f, 0.6f);
                phrase.insert(phrase.end(), v.begin(), v.end());
                const std::vector<int16_t> u = soundtest::unvoicedSignal(800, 0.2f, static_cast<uint32_t>(s + 1));
                phrase.insert(phrase.end(), u.begin(), u.end());
            }
        }
        std::vector<int16_t> out;
        while (out.size() < kSamples) out.insert(out.end(), phrase.begin(), phrase.end());
        out.resize(kSamples);
        return out;
    }();
    return samples;
}

// Encodes and decodes the whole input through the library's frames.
void lpcmRoundTrip(const std::vector<int16_t>& in, std::vector<float>& out) {
    snd::LpcmEncoder encoder;
    snd::LpcmDecoder decoder;
    std::unique_ptr<snd::bitstream, void (*)(snd::bitstream*)> stream(snd::bitstreamCreate(128), snd::bitstreamDestroy);
    float frame[180];
    for (size_t at = 0; at + 180 <= in.size(); at += 180) {
        for (int i = 0; i < 180; ++i) frame[i] = static_cast<float>(in[at + static_cast<size_t>(i)]) / 32768.0f;
        snd::encodeFrame(stream.get(), frame, encoder);
        snd::decodeFrame(stream.get(), &out[at], decoder);
    }
}

void realTime(benchmark::State& state) {
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LpcmEncodeDecode(benchmark::State& state) {
    const std::vector<int16_t>& in = speech();
    std::vector<float> out(in.size());
    for (auto _ : state) {
        lpcmRoundTrip(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    realTime(state);
}
BENCHMARK(BM_LpcmEncodeDecode)->Unit(benchmark::kMillisecond);

void BM_SpandspLpc10EncodeDecode(benchmark::State& state) {
    if (!soundtest::oracleAvailable()) {
        state.SkipWithError("spandsp is not installed");
        return;
    }
    const std::vector<int16_t>& in = speech();
    std::vector<int16_t> out(in.size());
    for (auto _ : state) {
        soundtest::OracleCoder* coder = soundtest::oracleCoderNew();
        soundtest::oracleCoderRun(coder, in.data(), out.data(), static_cast<int>(in.size() / 180));
        soundtest::oracleCoderDelete(coder);
        benchmark::DoNotOptimize(out.data());
    }
    realTime(state);
}
BENCHMARK(BM_SpandspLpc10EncodeDecode)->Unit(benchmark::kMillisecond);

// Both, alternately, on the same input: "lpcm_over_spandsp" above 1 means
// the library's codec is the faster.
void BM_LpcmAgainstSpandsp(benchmark::State& state) {
    if (!soundtest::oracleAvailable()) {
        state.SkipWithError("spandsp is not installed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const std::vector<int16_t>& in = speech();
    std::vector<float> ours(in.size());
    std::vector<int16_t> theirs(in.size());
    double oursTime = 0.0, theirsTime = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lpcmRoundTrip(in, ours);
        const auto t1 = Clock::now();
        soundtest::OracleCoder* coder = soundtest::oracleCoderNew();
        soundtest::oracleCoderRun(coder, in.data(), theirs.data(), static_cast<int>(in.size() / 180));
        soundtest::oracleCoderDelete(coder);
        const auto t2 = Clock::now();
        oursTime += std::chrono::duration<double>(t1 - t0).count();
        theirsTime += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lpcm_x_real_time"] = kSeconds * n / oursTime;
    state.counters["spandsp_x_real_time"] = kSeconds * n / theirsTime;
    state.counters["lpcm_over_spandsp"] = theirsTime / oursTime;
}
BENCHMARK(BM_LpcmAgainstSpandsp)->Unit(benchmark::kMillisecond);

}  // namespace
