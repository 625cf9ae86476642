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
// does it, into one stereo block.
#pragma once

#include "MixBenchSetup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace snd {
class SoundObject;
class SoundSource;
}  // namespace snd

namespace mixbench {

class EngineScene {
public:
    // Starts the device and the 64 objects; ok() tells whether the device
    // started.
    EngineScene();
    ~EngineScene();
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    bool ok() const { return ok_; }
    // One 40 ms block: frame(n), play(), tick().
    void block(int64_t n);
    // The host's frame: the objects placed for block n, the flush.
    void frame(int64_t n);
    // The card plays 40 ms of every buffer in hardware: their cursors move on
    // by 40 ms of the buffer's own frames, as mix() moves them.
    void play();
    // The card plays 40 ms of every buffer as the stand-in's wave-file
    // device mixes them: into kBlockFrames frames of 16-bit stereo 'out'.
    void mix(int16_t* out);
    // One stream-service tick.
    void tick();
    // Device buffers that play.
    int playingBuffers() const;
    // The most channels of a device buffer.
    int voiceChannels() const;

private:
    void place(int i, int64_t block);

    bool ok_ = false;
    std::vector<std::unique_ptr<snd::SoundSource>> presets_;
    std::vector<std::unique_ptr<snd::SoundObject>> objects_;
};

}  // namespace mixbench
