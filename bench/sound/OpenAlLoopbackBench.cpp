// OpenAL Soft's loopback device rendering the same 64 looping sources at the
// same pitches into 16-bit stereo at 44.1 kHz, one 40 ms block per
// iteration: first with the pitches moving every block as in the engine's
// mixing benchmark, then positioned and moving on the ring of the engine's
// path benchmark (ScenePath.h), with OpenAL's own distance attenuation,
// panning and Doppler, its listener turned as the engine's is.
//
// Last, the engine's path and the positioned loopback in turns in one
// benchmark, so that both see the same machine (a shared machine's speed
// moves between two benchmarks run one after the other). A turn is
// kTurnBlocks blocks of one side timed as a whole, by the clock of the
// benchmarks timed apart (compared()), after a few untimed ones: the blocks
// of BM_ScenePath64IntoStereo, of BM_ScenePath64MixedIntoStereo and of
// BM_OpenAlLoopback64PositionedIntoStereo, the same work, warm as there.
// Not block by block: every block would then run after the other side's
// work had taken the caches, which slows both, unequally, and measures
// neither as it runs on its own. A ratio above 1 means the engine is the
// faster. OpenAL mixes the 64 mono voices into one stereo block; the engine
// leaves that to the card (a mono 3-D buffer of its own for each voice), so
// "engine_and_mix_over_openal" puts the stand-in's mix of the 64 buffers on
// the engine's side (like for like), and "engine_share_over_openal" is the
// engine's share alone; "*_us" are each side's microseconds a block.
#include "MixBenchSetup.h"
#include "ScenePath.h"

#include <benchmark/benchmark.h>

#include <al.h>
#include <alc.h>
#include <alext.h>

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
    for (; n < kPrerollBlocks; ++n) loopback.block(n);
    for (auto _ : state) {
        loopback.block(n++);
        benchmark::ClobberMemory();
    }
    realtime(state);
}
void BM_OpenAlLoopback64IntoStereo(benchmark::State& state) { runLoopback(state, false); }
BENCHMARK(BM_OpenAlLoopback64IntoStereo);

void BM_OpenAlLoopback64PositionedIntoStereo(benchmark::State& state) { runLoopback(state, true); }
BENCHMARK(BM_OpenAlLoopback64PositionedIntoStereo)->Apply(compared);

constexpr int64_t kTurnBlocks = 25;

// One side's turn: blocks to bring its data back into the caches (as many as
// the pre-roll), then kTurnBlocks blocks timed; their processor seconds.
template <typename Block>
double turn(Block&& block) {
    for (int64_t k = 0; k < kPrerollBlocks; ++k) block();
    const double start = processSeconds();
    for (int64_t k = 0; k < kTurnBlocks; ++k) block();
    return processSeconds() - start;
}

void BM_ScenePath64AgainstOpenAl(benchmark::State& state) {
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
    int64_t n = 0, m = 0;
    double shareTime = 0.0, mixedTime = 0.0, openAlTime = 0.0;
    for (auto _ : state) {
        shareTime += turn([&] { scene.block(n++, EngineScene::Card::kHardware); });
        mixedTime += turn([&] { scene.block(n++, EngineScene::Card::kMixed); });
        openAlTime += turn([&] {
            loopback.block(m++);
            benchmark::ClobberMemory();
        });
    }
    const double blocks = static_cast<double>(state.iterations() * kTurnBlocks);
    state.counters["engine_share_us"] = 1e6 * shareTime / blocks;
    state.counters["engine_and_mix_us"] = 1e6 * mixedTime / blocks;
    state.counters["openal_us"] = 1e6 * openAlTime / blocks;
    state.counters["engine_share_over_openal"] = openAlTime / shareTime;
    state.counters["engine_and_mix_over_openal"] = openAlTime / mixedTime;
    reportScene(state, scene, n, EngineScene::Card::kHardware);
}
BENCHMARK(BM_ScenePath64AgainstOpenAl)->Apply(compared);

}  // namespace
