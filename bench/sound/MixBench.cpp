// Mixing 64 looping 44.1 kHz mono sources into a stereo 44.1 kHz buffer, one
// 40 ms block per iteration, the pitches moving a little every block (so the
// interpolating loop runs with its ramps). "realtime" is seconds of audio
// per second of one core: how many times faster than real time.
//
// The SIMD switch is on as the library loads on a processor with SSE; it
// picks the pair loop for mono output only. Stereo output runs the
// interpolating loop of this processor (AVX2 or SSE2 where it has them)
// whatever the switch; its implementations are also timed on their own.
//
// Baseline: copying the same sample bytes (64 sources x one block of 16-bit
// mono) once per iteration.
#include "MixBenchSetup.h"

#include "base/RenderSwitches.h"
#include "mix/kernels/SamplerLoops.h"
#include "mix/Mixer.h"
#include "mix/Sampler.h"
#include "source/AudioSource.h"
#include "source/SamplePool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace mixbench;

void reportRealtime(benchmark::State& state, int64_t framesPerIteration) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(framesPerIteration) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

struct Scene {
    snd::Mixer mixer;
    std::vector<std::unique_ptr<snd::SourceInfo>> samples;
    snd::SmallFmt output;

    explicit Scene(uint32_t outputChannels) {
        const Material& m = material();
        snd::SmallFmt mix;
        mix.set(kRate, 2, 16);
        snd::announceMixFormat(&mix);
        output.set(kRate, outputChannels, 16);
        for (int i = 0; i < kSources; ++i) {
            samples.emplace_back(new snd::SourceInfo(m.names[i].c_str(), 0));
            samples.back()->set(snd::kModeLoop, ~0u, ~0u, 0.25f, m.pitches[i], 0.0f, 0.0f);
            snd::AudioStream* stream = samples.back()->createStream();
            stream->play();
            mixer.addStream(stream, false);
        }
        float peak = 1.0f;
        mixer.evaluateChildren(nullptr, nullptr, 1.0f, &peak);
    }

    // The sources go last: the mixer's children are their streams.
    ~Scene() {
        mixer.cancelAll();
        samples.clear();
        snd::AudioSource::deleteAll();
    }

    // Moves every pitch a little, as a flush does from frame to frame.
    void movePitches(int64_t block) {
        const Material& m = material();
        int i = 0;
        for (snd::AudioStream* s = mixer.children().head; s; s = s->nextSibling(), ++i)
            s->setPitch(m.pitches[i] * (1.0f + 0.01f * static_cast<float>((block + i) % 7)));
        float peak = 1.0f;
        mixer.evaluateChildren(nullptr, nullptr, 1.0f, &peak);
    }
};

void BM_Mix64IntoStereo(benchmark::State& state) {
    snd::setSimdRender(true);
    Scene scene(2);
    std::vector<int32_t> buffer(2 * kBlockFrames);
    int64_t block = 0;
    for (auto _ : state) {
        scene.movePitches(block++);
        std::memset(buffer.data(), 0, buffer.size() * 4);
        benchmark::DoNotOptimize(scene.mixer.render(buffer.data(), 2 * kBlockFrames, &scene.output));
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_Mix64IntoStereo);

// The same at unity pitch: the unity loop, no interpolation.
void BM_Mix64IntoStereoUnity(benchmark::State& state) {
    snd::setSimdRender(true);
    Scene scene(2);
    for (snd::AudioStream* s = scene.mixer.children().head; s; s = s->nextSibling()) s->setPitch(1.0f);
    float peak = 1.0f;
    scene.mixer.evaluateChildren(nullptr, nullptr, 1.0f, &peak);
    std::vector<int32_t> buffer(2 * kBlockFrames);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size() * 4);
        benchmark::DoNotOptimize(scene.mixer.render(buffer.data(), 2 * kBlockFrames, &scene.output));
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_Mix64IntoStereoUnity);

// Mono output with the SIMD switch on: the pair loop.
void BM_Mix64IntoMonoPairs(benchmark::State& state) {
    snd::setSimdRender(true);
    Scene scene(1);
    std::vector<int32_t> buffer(kBlockFrames);
    int64_t block = 0;
    for (auto _ : state) {
        scene.movePitches(block++);
        std::memset(buffer.data(), 0, buffer.size() * 4);
        benchmark::DoNotOptimize(scene.mixer.render(buffer.data(), kBlockFrames, &scene.output));
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_Mix64IntoMonoPairs);

// The pair loop's two implementations on one source, 64 blocks.
class Endless final : public snd::SegmentEnd {
public:
    explicit Endless(snd::SamplerCursor& cursor) : cursor_(cursor) {}
    bool reachedEnd() override {
        cursor_.position = 0;
        return true;
    }

private:
    snd::SamplerCursor& cursor_;
};

template <snd::LoopResult (*Loop)(snd::SamplerCursor&, const int16_t*, int32_t*, int32_t, snd::SegmentEnd&)>
void BM_PairLoop(benchmark::State& state) {
    const Material& m = material();
    std::vector<int32_t> buffer(kBlockFrames);
    snd::SamplerCursor cursor;
    cursor.gainNow = 2147418112 / 4;
    cursor.step = (1 << 28) + (1 << 25);
    cursor.endPos = (kSampleFrames - 2) << 10;
    Endless end(cursor);
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i) Loop(cursor, m.samples[i].data(), buffer.data(), kBlockFrames, end);
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_PairLoop<snd::renderPairsPlain>)->Name("BM_PairLoop64/plain");
BENCHMARK(BM_PairLoop<snd::renderPairsSse2>)->Name("BM_PairLoop64/sse2");

// The interpolating loop's implementations, 64 mono sources into one stereo
// block, the pitches ramping within the block as they do when they move;
// the mixers run the widest one this processor has (the AVX2 one is left
// out where it has not).
template <snd::LoopResult (*Loop)(snd::SamplerCursor&, const int16_t*, uint32_t, int32_t*, uint32_t, int32_t,
                                  snd::SegmentEnd&)>
void BM_InterpolatingLoop(benchmark::State& state) {
    if (Loop == snd::renderInterpolatingAvx2 && !snd::framesUseAvx2()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    const Material& m = material();
    std::vector<int32_t> buffer(2 * kBlockFrames);
    std::vector<snd::SamplerCursor> cursors(kSources);
    std::vector<Endless> ends;
    ends.reserve(kSources);
    for (int i = 0; i < kSources; ++i) {
        snd::SamplerCursor& c = cursors[static_cast<size_t>(i)];
        c.gainNow = 2147418112 / 4;
        c.step = static_cast<int32_t>(m.pitches[static_cast<size_t>(i)] * (1 << 28));
        c.stepRamp = 64;
        c.endPos = (kSampleFrames - 2) << 10;
        ends.emplace_back(c);
    }
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i) {
            snd::SamplerCursor& c = cursors[static_cast<size_t>(i)];
            c.step = static_cast<int32_t>(m.pitches[static_cast<size_t>(i)] * (1 << 28));
            Loop(c, m.samples[static_cast<size_t>(i)].data(), 1, buffer.data(), 2, 2 * kBlockFrames,
                 ends[static_cast<size_t>(i)]);
        }
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_InterpolatingLoop<snd::renderInterpolatingPlain>)->Name("BM_InterpolatingLoop64IntoStereo/plain");
BENCHMARK(BM_InterpolatingLoop<snd::renderInterpolatingSse2>)->Name("BM_InterpolatingLoop64IntoStereo/sse2");
BENCHMARK(BM_InterpolatingLoop<snd::renderInterpolatingAvx2>)->Name("BM_InterpolatingLoop64IntoStereo/avx2");

void BM_CopySameBytes(benchmark::State& state) {
    const Material& m = material();
    std::vector<int16_t> out(static_cast<size_t>(kSources) * kBlockFrames);
    uint32_t offset = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i)
            std::memcpy(&out[static_cast<size_t>(i) * kBlockFrames], m.samples[i].data() + offset, kBlockFrames * 2);
        offset = (offset + kBlockFrames) % (kSampleFrames - kBlockFrames);
        benchmark::ClobberMemory();
    }
    reportRealtime(state, kBlockFrames);
}
BENCHMARK(BM_CopySameBytes);

}  // namespace
