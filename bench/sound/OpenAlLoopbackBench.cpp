// OpenAL Soft's loopback device rendering the same 64 looping sources at the
// same pitches into 16-bit stereo at 44.1 kHz, one 40 ms block per
// iteration: first with the pitches moving every block as in the engine's
// mixing benchmark, then positioned and moving on the ring of the engine's
// path benchmark (ScenePath.h), with OpenAL's own distance attenuation,
// panning and Doppler, its listener turned as the engine's is. Last, the
// engine's path and the positioned loopback timed alternately in one
// benchmark, block by block, so that both see the same machine; a ratio
// above 1 means the engine is the faster. OpenAL mixes the 64 mono voices
// into one stereo block; the engine leaves that to the card (a mono 3-D
// buffer of its own for each voice), so "engine_and_mix_over_openal" puts
// the stand-in's mix of the 64 buffers on the engine's side (like for like),
// and "engine_share_over_openal" the engine's share alone.
#include "MixBenchSetup.h"
#include "ScenePath.h"

#include <benchmark/benchmark.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

#include <chrono>
#include <vector>

namespace {

using namespace mixbench;

// The loopback device over the 64 sources; 'positioned' places and moves
// them on the ring, else they stay at the listener and their pitches move.
class Loopback {
public:
    explicit Loopback(bool positioned) : positioned_(positioned), out_(2 * kBlockFrames) {
        const Material& m = material();
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !render_) {
            error_ = "no loopback device";
            return;
        }
        device_ = openLoopback(nullptr);
        ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, static_cast<ALCint>(kRate), ALC_MONO_SOURCES, kSources, 0};
        context_ = device_ ? alcCreateContext(device_, attributes) : nullptr;
        if (!context_) {
            error_ = "no loopback context";
            return;
        }
        alcMakeContextCurrent(context_);
        if (positioned_) {
            // The engine's listener: facing +x, +z up (the game's axes, in
            // which ringPlace gives the places), so that both pan alike.
            const ALfloat orientation[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
            alListenerfv(AL_ORIENTATION, orientation);
        }
        alGenBuffers(kSources, buffers_);
        alGenSources(kSources, sources_);
        for (int i = 0; i < kSources; ++i) {
            const size_t k = static_cast<size_t>(i);
            alBufferData(buffers_[i], AL_FORMAT_MONO16, m.samples[k].data(),
                         static_cast<ALsizei>(m.samples[k].size() * 2), static_cast<ALsizei>(kRate));
            alSourcei(sources_[i], AL_BUFFER, static_cast<ALint>(buffers_[i]));
            alSourcei(sources_[i], AL_LOOPING, AL_TRUE);
            alSourcef(sources_[i], AL_GAIN, 0.25f);
            alSourcef(sources_[i], AL_PITCH, m.pitches[k]);
            if (!positioned_) alSourcei(sources_[i], AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcePlay(sources_[i]);
        }
        made_ = true;
    }

    ~Loopback() {
        if (made_) {
            alDeleteSources(kSources, sources_);
            alDeleteBuffers(kSources, buffers_);
        }
        if (context_) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    // Null when the device is there, else why not.
    const char* error() const { return error_; }

    // Block n: the sources moved, 40 ms rendered.
    void block(int64_t n) {
        const Material& m = material();
        for (int i = 0; i < kSources; ++i) {
            if (positioned_) {
                double p[3];
                float v[3];
                ringPlace(i, n, p, v);
                alSource3f(sources_[i], AL_POSITION, static_cast<float>(p[0]), static_cast<float>(p[1]),
                           static_cast<float>(p[2]));
                alSource3f(sources_[i], AL_VELOCITY, v[0], v[1], v[2]);
            } else {
                alSourcef(sources_[i], AL_PITCH,
                          m.pitches[static_cast<size_t>(i)] * (1.0f + 0.01f * static_cast<float>((n + i) % 7)));
            }
        }
        render_(device_, out_.data(), kBlockFrames);
    }

private:
    bool positioned_;
    bool made_ = false;
    const char* error_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint buffers_[kSources] = {};
    ALuint sources_[kSources] = {};
    std::vector<int16_t> out_;
};

void realtime(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlockFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void runLoopback(benchmark::State& state, bool positioned) {
    Loopback loopback(positioned);
    if (loopback.error()) {
        state.SkipWithError(loopback.error());
        return;
    }
    int64_t n = 0;
    for (; n < 8; ++n) loopback.block(n);
    for (auto _ : state) {
        loopback.block(n++);
        benchmark::ClobberMemory();
    }
    realtime(state);
}
void BM_OpenAlLoopback64IntoStereo(benchmark::State& state) { runLoopback(state, false); }
BENCHMARK(BM_OpenAlLoopback64IntoStereo);

void BM_OpenAlLoopback64PositionedIntoStereo(benchmark::State& state) { runLoopback(state, true); }
BENCHMARK(BM_OpenAlLoopback64PositionedIntoStereo);

// One iteration: a block of the engine's path, with the card's work done
// by the stand-in's mix, then the same block of the positioned loopback;
// the engine's share, the mix and the loopback each timed on its own.
void BM_ScenePath64AgainstOpenAl(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    EngineScene scene;
    if (!scene.ok()) {
        state.SkipWithError("the device did not start");
        return;
    }
    Loopback loopback(true);
    if (loopback.error()) {
        state.SkipWithError(loopback.error());
        return;
    }
    std::vector<int16_t> mixed(2 * kBlockFrames);
    int64_t n = 0;
    for (; n < 8; ++n) {
        scene.frame(n);
        scene.mix(mixed.data());
        scene.tick();
        loopback.block(n);
    }
    const int playing = scene.playingBuffers();
    double engineTime = 0.0, mixTime = 0.0, openAlTime = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.frame(n);
        const auto t1 = Clock::now();
        scene.mix(mixed.data());
        const auto t2 = Clock::now();
        scene.tick();
        const auto t3 = Clock::now();
        loopback.block(n);
        const auto t4 = Clock::now();
        benchmark::ClobberMemory();
        ++n;
        engineTime += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
        mixTime += std::chrono::duration<double>(t2 - t1).count();
        openAlTime += std::chrono::duration<double>(t4 - t3).count();
    }
    const double seconds = static_cast<double>(state.iterations()) * kBlockFrames / kRate;
    state.counters["voices"] = playing;
    state.counters["voice_channels"] = scene.voiceChannels();
    state.counters["engine_share_x_real_time"] = seconds / engineTime;
    state.counters["engine_and_mix_x_real_time"] = seconds / (engineTime + mixTime);
    state.counters["openal_x_real_time"] = seconds / openAlTime;
    state.counters["engine_share_over_openal"] = openAlTime / engineTime;
    state.counters["engine_and_mix_over_openal"] = openAlTime / (engineTime + mixTime);
}
BENCHMARK(BM_ScenePath64AgainstOpenAl);

}  // namespace
