// OpenAL Soft's loopback device rendering the same 64 looping sources at the
// same pitches into 16-bit stereo at 44.1 kHz, one 40 ms block per
// iteration: first with the pitches moving every block as in the engine's
// mixing benchmark, then positioned and moving on the ring of the engine's
// whole-path benchmark (ScenePathBench.cpp), with OpenAL's own distance
// attenuation, panning and Doppler.
#include "MixBenchSetup.h"

#include <benchmark/benchmark.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

#include <vector>

namespace {

using namespace mixbench;

// Runs the loopback device over the 64 sources; 'positioned' places and
// moves them on the ring.
void runLoopback(benchmark::State& state, bool positioned) {
    const Material& m = material();
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) {
        state.SkipWithError("no loopback device");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                           ALC_FREQUENCY, static_cast<ALCint>(kRate), ALC_MONO_SOURCES, kSources, 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
    if (!context) {
        state.SkipWithError("no loopback context");
        if (device) alcCloseDevice(device);
        return;
    }
    alcMakeContextCurrent(context);
    ALuint buffers[kSources], sources[kSources];
    alGenBuffers(kSources, buffers);
    alGenSources(kSources, sources);
    for (int i = 0; i < kSources; ++i) {
        alBufferData(buffers[i], AL_FORMAT_MONO16, m.samples[i].data(),
                     static_cast<ALsizei>(m.samples[i].size() * 2), static_cast<ALsizei>(kRate));
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_GAIN, 0.25f);
        alSourcef(sources[i], AL_PITCH, m.pitches[i]);
        if (!positioned) alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcePlay(sources[i]);
    }
    std::vector<int16_t> out(2 * kBlockFrames);
    int64_t block = 0;
    auto move = [&](int64_t n) {
        for (int i = 0; i < kSources; ++i) {
            if (positioned) {
                double p[3];
                float v[3];
                ringPlace(i, n, p, v);
                alSource3f(sources[i], AL_POSITION, static_cast<float>(p[0]), static_cast<float>(p[1]),
                           static_cast<float>(p[2]));
                alSource3f(sources[i], AL_VELOCITY, v[0], v[1], v[2]);
            } else {
                alSourcef(sources[i], AL_PITCH, m.pitches[i] * (1.0f + 0.01f * static_cast<float>((n + i) % 7)));
            }
        }
    };
    for (; block < 8; ++block) {
        move(block);
        render(device, out.data(), kBlockFrames);
    }
    for (auto _ : state) {
        move(block++);
        render(device, out.data(), kBlockFrames);
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlockFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    alDeleteSources(kSources, sources);
    alDeleteBuffers(kSources, buffers);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
void BM_OpenAlLoopback64IntoStereo(benchmark::State& state) { runLoopback(state, false); }
BENCHMARK(BM_OpenAlLoopback64IntoStereo);

void BM_OpenAlLoopback64PositionedIntoStereo(benchmark::State& state) { runLoopback(state, true); }
BENCHMARK(BM_OpenAlLoopback64PositionedIntoStereo);

}  // namespace
