// OpenAL Soft's loopback device rendering the same 64 looping sources at the
// same pitches into 16-bit stereo at 44.1 kHz, one 40 ms block per
// iteration, the pitches moving every block as in the engine's benchmark.
#include "MixBenchSetup.h"

#include <benchmark/benchmark.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

#include <vector>

namespace {

using namespace mixbench;

void BM_OpenAlLoopback64IntoStereo(benchmark::State& state) {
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
        alSourcePlay(sources[i]);
    }
    std::vector<int16_t> out(2 * kBlockFrames);
    int64_t block = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSources; ++i)
            alSourcef(sources[i], AL_PITCH, m.pitches[i] * (1.0f + 0.01f * static_cast<float>((block + i) % 7)));
        ++block;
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
BENCHMARK(BM_OpenAlLoopback64IntoStereo);

}  // namespace
