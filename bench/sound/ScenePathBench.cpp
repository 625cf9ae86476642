// The engine's path: 64 positioned, pitched, moving sources through the
// scene flush, their mixers and the build buffer into 16-bit mono 3-D
// output buffers of the device, one per voice (ScenePath.h). One iteration
// is one 40 ms block: a host frame (flush), 40 ms of every buffer played,
// one stream-service tick.
//   BM_ScenePath64IntoStereo       the engine's share: the card pans,
//                                  attenuates and sums the buffers in
//                                  hardware (its cursors only move on)
//   BM_ScenePath64MixedIntoStereo  the engine and the stand-in's mix of the
//                                  64 buffers into one stereo block, the
//                                  work OpenAL does on its own
// "realtime" is seconds of audio per second of processor time.
//
// The peers, in OpenAlLoopbackBench.cpp, render the same 64 sources,
// positioned and moving the same way, through OpenAL Soft's loopback device
// into one stereo buffer, and time these blocks and the loopback's
// alternately in one benchmark; all are run alike (compared()).
#include "ScenePath.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mixbench;

void runScene(benchmark::State& state, EngineScene::Card card) {
    EngineScene scene;
    if (!scene.ok()) {
        state.SkipWithError("the device did not start");
        return;
    }
    int64_t n = 0;
    for (; n < kPrerollBlocks; ++n) scene.block(n, card);
    for (auto _ : state) scene.block(n++, card);
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlockFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    reportScene(state, scene, n, card);
}

void BM_ScenePath64IntoStereo(benchmark::State& state) { runScene(state, EngineScene::Card::kHardware); }
BENCHMARK(BM_ScenePath64IntoStereo)->Apply(compared);

void BM_ScenePath64MixedIntoStereo(benchmark::State& state) { runScene(state, EngineScene::Card::kMixed); }
BENCHMARK(BM_ScenePath64MixedIntoStereo)->Apply(compared);

}  // namespace
