// The engine's share of the path: 64 positioned, pitched, moving sources
// through the scene flush, their mixers and the build buffer into 16-bit
// mono 3-D output buffers of the device, one per voice, which the card pans,
// attenuates and sums (ScenePath.h). One iteration is one 40 ms block: a
// host frame (flush) and one stream-service tick. "realtime" is seconds of
// audio per second of one core.
//
// The peer, in OpenAlLoopbackBench.cpp, renders the same 64 sources,
// positioned and moving the same way, through OpenAL Soft's loopback device
// into one stereo buffer; it also times the two alternately in one
// benchmark, with and without the stand-in's mix of the 64 buffers.
#include "ScenePath.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mixbench;

void BM_ScenePath64IntoStereo(benchmark::State& state) {
    EngineScene scene;
    if (!scene.ok()) {
        state.SkipWithError("the device did not start");
        return;
    }
    int64_t n = 0;
    // Past the pre-roll: every buffer plays.
    for (; n < 8; ++n) scene.block(n);
    const int playing = scene.playingBuffers();
    for (auto _ : state) scene.block(n++);
    state.counters["voices"] = playing;
    state.counters["voice_channels"] = scene.voiceChannels();
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlockFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScenePath64IntoStereo);

}  // namespace
