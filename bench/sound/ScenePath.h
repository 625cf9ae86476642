// The engine's path over the mixing benchmarks' 64 sources: each a
// positioned, pitched sound object moving on the ring (ringPlace), played
// through the scene flush, its mixer and the build buffer into 16-bit 3-D
// output buffers of the device, mono as the game's voices of mono samples
// are (the mixer takes its sample's format). The device is the memory device
// of the DirectSound stand-in, whose Lock hands out the buffers' own bytes,
// as DirectSound does: the stand-in's copies, which the threaded tests need,
// are no cost of the engine's. It answers as a card with 256 free hardware
// 3-D buffers, so each voice has a buffer of its own and the card pans,
// attenuates and sums them: play() only moves the play cursors on, as such
// a card would; mix() does that work as the stand-in's wave-file device
// does it, into one stereo block. Either way every buffer plays 40 ms of its
// audio a block, as OpenAL's loopback renders 40 ms a block in its peer.
#pragma once

#include "MixBenchSetup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace snd {
class SoundObject;
class SoundSource;
}  // namespace snd

namespace benchmark {
class State;
namespace internal {
class Benchmark;
}
}  // namespace benchmark

namespace mixbench {

// Blocks played before timing: past them every buffer plays.
constexpr int64_t kPrerollBlocks = 8;

class EngineScene {
public:
    // Who plays the device buffers: the card in hardware (play()), or the
    // stand-in's mix, which does the card's work in software (mix()).
    enum class Card { kHardware, kMixed };

    // Starts the device and the 64 objects; ok() tells whether the device
    // started.
    EngineScene();
    ~EngineScene();
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    bool ok() const { return ok_; }
    // One 40 ms block: frame(n), play() or mix(), tick().
    void block(int64_t n, Card card);
    // The host's frame: the objects placed for block n, the flush.
    void frame(int64_t n);
    // The card plays 40 ms of every buffer in hardware: their cursors move on
    // by 40 ms of the buffer's own frames, as mix() moves them.
    void play();
    // The card plays 40 ms of every buffer as the stand-in's wave-file
    // device mixes them: into kBlockFrames frames of 16-bit stereo.
    void mix();
    // One stream-service tick.
    void tick();
    // Device buffers that play.
    int playingBuffers() const;
    // Where the play cursors of the device buffers stand.
    std::vector<uint32_t> cursors() const;
    // Milliseconds of audio the device buffers played since 'before' (a
    // cursors() of the same buffers), the least and the most of them: both
    // 40 after one block, whether play() or mix() played it.
    void playedSince(const std::vector<uint32_t>& before, double& least, double& most) const;
    // The most channels of a device buffer.
    int voiceChannels() const;

private:
    void place(int i, int64_t block);

    bool ok_ = false;
    std::vector<int16_t> mixed_;
    std::vector<std::unique_ptr<snd::SoundSource>> presets_;
    std::vector<std::unique_ptr<snd::SoundObject>> objects_;
};

// How the benchmarks compared with OpenAL are run, all alike, so that their
// figures can be divided: timed by the processor time of the whole process
// (every thread of the engine's and of OpenAL's; not the wall clock, which
// also counts what other programs on the core take), and repeated, the
// mean, median, standard deviation and coefficient of variation of every
// figure reported.
void compared(benchmark::internal::Benchmark* b);
// That clock, in seconds, for the turns a benchmark times itself.
double processSeconds();

// Plays block n untimed and reports what every benchmark of the scene
// does: "voices" (buffers that play), "voice_channels" and "played_ms", the
// audio every buffer played in that block; an error when the buffers played
// unequal lengths.
void reportScene(benchmark::State& state, EngineScene& scene, int64_t n, EngineScene::Card card);

}  // namespace mixbench
