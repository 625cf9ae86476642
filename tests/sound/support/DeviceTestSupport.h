// Helpers of the device and scene tests: a fixture that runs the engine
// against the memory device of the DirectSound stand-in and leaves nothing
// behind (device, voices, caches, settings, modules, timers, clock), and
// ways to look at what the engine wrote into the device.
#pragma once

#include "support/StreamTestSupport.h"

#include "platform/DirectSoundTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace snd {
class DsAudioDevice;
}

namespace soundtest {

class DeviceFolder : public StreamFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // The memory device's script for the next start (edit before starting).
    dsx::Script& script() { return dsx::NextScript(); }
    // A card with 32 free hardware 3-D buffers and no extensions.
    static dsx::Script plainCard();
    // Starts the engine as the host does (control 1 on, a window); the
    // stream service's timer only when 'timer' is set, so that a test runs
    // the ticks itself.
    snd::DsAudioDevice* startDevice(bool timer = false);
    // The memory device made by the last start.
    dsx::Device* memory() const { return dsx::MemoryDevice(); }
    // Lines of the log since the last call, split at newlines.
    std::vector<std::string> logLines();
};

// The bytes of a memory buffer as 16-bit samples.
std::vector<int16_t> bufferSamples(const dsx::Buffer& buffer);

}  // namespace soundtest
