// Helpers of the stream tests: sample files written with the WAVE writer, a
// fixture that leaves no audio source, mixing format or switch behind, and a
// source whose markers and loop the test chooses.
#pragma once

#include "source/AudioSource.h"
#include "support/SoundTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

// Writes a 16-bit PCM WAVE file (through the engine's own writer) in the
// test folder; loops and cue points optional.
void writePcmWave(const std::string& name, uint32_t rate, uint32_t channels, const std::vector<int16_t>& samples,
                  const std::vector<std::pair<uint32_t, uint32_t>>& loops = {},
                  const std::vector<uint32_t>& cues = {});
// n samples counting 0, 1, 2, ... times 'scale'.
std::vector<int16_t> rampSamples(size_t n, int scale = 1);
// n samples of one value.
std::vector<int16_t> constantSamples(size_t n, int16_t value);
// n frames of a sine of 'frequency' Hz at 'rate', amplitude 'amplitude'.
std::vector<int16_t> sineSamples(size_t n, double frequency, uint32_t rate, double amplitude);

// Announces a mixing format of the rate, stereo 16-bit.
void announceRate(uint32_t rate);

class StreamFolder : public SoundFolder {
protected:
    void SetUp() override;
    void TearDown() override;
};

// An audio source over a real file whose markers and first loop come from
// the test instead of the file.
class ScriptedSource : public snd::AudioSource {
public:
    explicit ScriptedSource(const char* name) : snd::AudioSource(name, 0) {}

    std::vector<uint32_t> markers;
    bool loop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;

    uint32_t markerCount() const override { return static_cast<uint32_t>(markers.size()); }
    uint32_t marker(uint32_t index) const override { return markers.at(index); }
    uint32_t nextMarker(int32_t& cursor) const override;
    bool loopRange(uint32_t& start, uint32_t& end) const override;
};

}  // namespace soundtest
