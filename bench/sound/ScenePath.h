// The engine's whole path over the mixing benchmarks' 64 sources: each a
// positioned, pitched sound object moving on the ring (ringPlace), played
// through the scene flush, its mixer and the build buffer into 16-bit stereo
// output buffers of the device (the memory device of the DirectSound
// stand-in, whose play cursors block() moves as a card would and whose Lock
// hands out the buffers' own bytes, as DirectSound does: the stand-in's
// copies, which the threaded tests need, are no cost of the engine's).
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
    // One 40 ms block: the host's frame (the flush, with the objects placed
    // for block n) and one stream-service tick, the card having played 40 ms
    // of every buffer.
    void block(int64_t n);
    // Device buffers that play.
    int playingBuffers() const;

private:
    void place(int i, int64_t block);

    bool ok_ = false;
    std::vector<std::unique_ptr<snd::SoundSource>> presets_;
    std::vector<std::unique_ptr<snd::SoundObject>> objects_;
};

}  // namespace mixbench
